// Motion blur along x: a Gaussian reaching "blurSize" pixels either side (three standard
// deviations; at most 65 taps, spread out for longer reaches) over "texture0", whose colours
// are premultiplied by their alpha. "bloom" brightens the result, kept below its alpha.
varying vec2 uv;
uniform sampler2D texture0;
uniform float width;
uniform float blurSize;
uniform float bloom;

void main()
{
    float reach = max(blurSize, 1.0);
    float sigma = reach / 3.0;
    float stride = max(1.0, reach / 32.0);
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -32; i <= 32; ++i)
    {
        float d = float(i) * stride;
        if (abs(d) <= reach)
        {
            float w = exp(-0.5 * d * d / (sigma * sigma));
            sum += w * texture2D(texture0, uv + vec2(d / width, 0.0));
            total += w;
        }
    }
    vec4 c = sum / total;
    gl_FragColor = vec4(min(c.rgb * bloom, vec3(c.a)), c.a);
}
