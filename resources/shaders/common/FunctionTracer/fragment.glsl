// The curve tracer: a line of "thickness" pixels with a glow of "glow_size" through up to 64
// polyline points of this batch ("segments", pixels, y up), the area under it filled (from the
// centre line when "bipolar"), and the playing position at "feedback_x0" (and "feedback_x1" in
// stereo) drawn "feedback_width" wide as a smooth scanner (0), a hard scanner (1) or a vertical
// bar (2). "time" makes the scanners breathe.
varying vec2 uv;

uniform vec2 segments[64];
uniform int nb_segments;
uniform float width;
uniform float offset_x;
uniform float height;
uniform int iter;

uniform float time;
uniform int looped;
uniform float thickness;
uniform float glow_size;
uniform int fill_under_curve;
uniform int alpha_fill;
uniform int bipolar;
uniform vec4 color;
uniform int curve_feedback;
uniform int fill_feedback;
uniform float feedback_width;
uniform float feedback_x0;
uniform float feedback_x1;
uniform vec4 feedback_color;
uniform int feedback_type;
uniform int stereo;
uniform float margin_bottom;

float Highlight(float x, float centre)
{
    float half_width = max(feedback_width * 0.5, 0.5);
    float d = abs(x - centre);
    if (feedback_type == 2)
        return 1.0 - step(1.5, d);
    if (feedback_type == 1)
        return 1.0 - step(half_width, d);
    float k = clamp(1.0 - d / half_width, 0.0, 1.0);
    return k * k * (0.85 + 0.15 * sin(time * 6.0));
}

void main()
{
    vec2 p = vec2(offset_x + uv.x * width, uv.y * height);
    float distance_to_curve = 1.0e6;
    float curve_y = nb_segments > 0 ? segments[0].y : 0.0;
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
            curve_y = b.x > a.x ? mix(a.y, b.y, (p.x - a.x) / (b.x - a.x)) : b.y;
    }

    float line = clamp(thickness * 0.5 + 0.5 - distance_to_curve, 0.0, 1.0);
    float glow = glow_size > 0.0 ? exp(-distance_to_curve / glow_size) * 0.35 : 0.0;

    float base = bipolar == 1 ? height * 0.5 : margin_bottom;
    float low = min(base, curve_y);
    float high = max(base, curve_y);
    float inside = (fill_under_curve == 1 && p.y >= low && p.y <= high) ? 1.0 : 0.0;
    float fill_alpha = alpha_fill == 1 ? 0.35 * (high > low ? abs(p.y - base) / (high - low) : 0.0) + 0.1 : 0.25;
    float fill = inside * fill_alpha;

    float lit = 0.0;
    if (curve_feedback == 1 || fill_feedback == 1)
    {
        lit = Highlight(p.x, feedback_x0);
        if (stereo == 1)
            lit = max(lit, Highlight(p.x, feedback_x1));
    }
    vec3 rgb = color.rgb;
    float alpha = max(line, max(glow, fill)) * color.a;
    if (curve_feedback == 1)
        rgb = mix(rgb, feedback_color.rgb, lit * line);
    if (fill_feedback == 1 && inside > 0.0)
    {
        rgb = mix(rgb, feedback_color.rgb, lit);
        alpha = max(alpha, lit * feedback_color.a * 0.6);
    }
    gl_FragColor = vec4(rgb, alpha);
}
