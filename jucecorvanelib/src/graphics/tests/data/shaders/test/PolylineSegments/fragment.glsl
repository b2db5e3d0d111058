// White within 1.5 pixels of the batch's polyline, clear elsewhere.
varying vec2 uv;
uniform vec2 segments[64];
uniform int nb_segments;
uniform float width;
uniform float offset_x;
uniform float height;

void main()
{
    vec2 p = vec2(offset_x + uv.x * width, uv.y * height);
    float best = 1.0e9;
    for (int i = 0; i < 63; ++i)
    {
        if (i + 1 >= nb_segments)
            break;
        vec2 a = segments[i];
        vec2 ab = segments[i + 1] - a;
        float t = clamp(dot(p - a, ab) / max(dot(ab, ab), 1.0e-6), 0.0, 1.0);
        best = min(best, length(p - (a + t * ab)));
    }
    float on = best < 1.5 ? 1.0 : 0.0;
    gl_FragColor = vec4(on, on, on, 1.0);
}
