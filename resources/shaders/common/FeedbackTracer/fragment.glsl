// The feedback trace: a line of "thickness" pixels with a glow of "glow_size" through up to 64
// polyline points of this batch ("segments", pixels, y up). "white_right" whitens the line
// towards the newest samples at the right edge, "curve_gradient_opacity" fades the line out
// towards the oldest ones; "fill_with_alpha" fills the area between the line and the zero line
// (the middle when "bipolar", else the bottom), "fill_gradient_opacity" fading that fill towards
// the zero line; "pulse" makes the whole trace breathe with "time".
varying vec2 uv;

uniform vec2 segments[64];
uniform int nb_segments;
uniform float width;
uniform float total_width;
uniform float offset_x;
uniform float height;
uniform int iter;

uniform float time;
uniform float thickness;
uniform float glow_size;
uniform int white_right;
uniform int curve_gradient_opacity;
uniform int fill_with_alpha;
uniform int fill_gradient_opacity;
uniform int pulse;
uniform int bipolar;
uniform vec4 color;

void main()
{
    vec2 p = vec2(offset_x + uv.x * width, uv.y * height);
    float distance_to_curve = 1.0e6;
    float curve_y = nb_segments > 0 ? segments[0].y : 0.0;
    bool covered = false;
    for (int i = 0; i < 63; ++i)
    {
        if (i + 1 >= nb_segments)
            break;
        vec2 a = segments[i];
        vec2 b = segments[i + 1];
        vec2 ab = b - a;
        float t = clamp(dot(p - a, ab) / max(dot(ab, ab), 1.0e-6), 0.0, 1.0);
        distance_to_curve = min(distance_to_curve, length(p - (a + t * ab)));
        if (p.x >= a.x && p.x <= b.x)
        {
            curve_y = b.x > a.x ? mix(a.y, b.y, (p.x - a.x) / (b.x - a.x)) : b.y;
            covered = true;
        }
    }

    float across = clamp(p.x / max(total_width, 1.0), 0.0, 1.0);
    float line = clamp(thickness * 0.5 + 0.5 - distance_to_curve, 0.0, 1.0);
    float glow = glow_size > 0.0 ? exp(-distance_to_curve / glow_size) * 0.35 : 0.0;
    if (curve_gradient_opacity == 1)
    {
        line *= across;
        glow *= across;
    }

    float fill = 0.0;
    if (fill_with_alpha == 1 && covered)
    {
        float base = bipolar == 1 ? height * 0.5 : 0.0;
        float low = min(base, curve_y);
        float high = max(base, curve_y);
        if (p.y >= low && p.y <= high)
        {
            fill = 0.3;
            if (fill_gradient_opacity == 1)
                fill *= high > low ? abs(p.y - base) / (high - low) : 0.0;
        }
    }

    vec3 rgb = color.rgb;
    if (white_right == 1)
        rgb = mix(rgb, vec3(1.0), line * across * across * 0.6);
    float alpha = max(line, max(glow, fill)) * color.a;
    if (pulse == 1)
        alpha *= 0.8 + 0.2 * sin(time * 4.0);
    gl_FragColor = vec4(rgb, alpha);
}
