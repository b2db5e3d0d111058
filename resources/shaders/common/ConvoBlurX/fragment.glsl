// Gaussian glow, second pass: blurs "sourceTexture" along x with a Gaussian of "sigma" pixels
// (at most 32 pixels either side) and scales the result by "glowMultiplier".
varying vec2 uv;
uniform sampler2D sourceTexture;
uniform float width;
uniform float sigma;
uniform float glowMultiplier;

void main()
{
    float s = max(sigma, 0.001);
    float reach = min(ceil(3.0 * s), 32.0);
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -32; i <= 32; ++i)
    {
        float d = float(i);
        if (abs(d) <= reach)
        {
            float w = exp(-0.5 * d * d / (s * s));
            sum += w * texture2D(sourceTexture, uv + vec2(d / width, 0.0));
            total += w;
        }
    }
    gl_FragColor = glowMultiplier * sum / total;
}
