/*
 * Computes the height of a grain envelope at one point across the plot for the EnvelopeShapeScreen
 * base. Level() forwards to the static ShapeLevel(), which depends on nothing but its arguments
 * and so can be evaluated without a screen. ComputeMargins() shares the shape numbering used
 * there, because shape 4 needs its own margins.
 */
#include "jucecorvanelib/src/widgets/screens/GrainShapeScreen.h"

#include <cmath>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

const EnvelopeShapeScreen::Family GrainShapeScreen::kFamily{"GrainShapeScreen", "grainshapescreen", kShapeCount,
                                                            76};

GrainShapeScreen::GrainShapeScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<std::int32_t>& paramIds, std::vector<int> order)
    : EnvelopeShapeScreen(name, generator, paramIds, std::move(order), kFamily)
{
}

float GrainShapeScreen::ShapeLevel(int shape, float p, float d, float r)
{
    // g runs from 0.01 at p = 0 to 10 at p = 1; the offset keeps exp(g) - 1, the divisor, above
    // zero.
    const float g = 9.99f * p + 0.010000001f;
    const auto exponential = [g](float x) { return (std::exp(g * x) - 1.0f) / (std::exp(g) - 1.0f); };
    switch (shape)
    {
    case 0:
    {
        // The peak stays between 0.001 and 0.999, so neither slope divides by zero.
        const float q = 0.998f * p + 0.001f;
        return d <= q ? d / q : (d - 1.0f) / (q - 1.0f);
    }
    case 1:
    {
        const float q = p / 2.0f;
        // At p = 0 both ramps have no width, and the tests skip both divisions.
        if (d < q)
            return d / q;
        return r >= q ? 1.0f : r / q;
    }
    case 2:
    {
        const float q = p;
        const auto edge = [q](float x) {
            // The sine is at -1 for x = 0 and at +1 for x = q / 2, so the edge rises from 0 to 1.
            return (std::sin((2.0f * x / q - 1.0f) * juce::MathConstants<float>::pi + 7.853982f) + 1.0f) / 2.0f;
        };
        if (d < q / 2.0f)
            return edge(d);
        return r >= q / 2.0f ? 1.0f : edge(r);
    }
    case 3:
    {
        const float s = 0.24975f * p + 0.00025f;
        const float h = d - 0.5f;
        return std::exp(-h * h / (2.0f * s * s));
    }
    case 4:
    {
        const float h = d - 0.5f;
        // The centre would be 0 / 0 below.
        if (h == 0.0f)
            return 1.0f;
        const float a = (28.274334f * p + 3.1415927f) * h;
        float w = 1.0f;
        if (d < 0.1f)
            w = (std::sin(d * 31.415928f + 4.712389f) + 1.0f) / 2.0f;
        else if (r < 0.1f)
            w = (std::sin(r * 31.415928f + 4.712389f) + 1.0f) / 2.0f;
        return std::sin(a + 31.415928f) * w / a;
    }
    case 5:
        return exponential(d);
    case 6:
        return exponential(r);
    case 7:
        if (d < 0.25f)
            return 4.0f * d;
        // Ramp and decay both give 1 at d = 0.25, so they join without a step.
        return d < 1.0f ? exponential(1.0f - (d - 0.25f) * 1.3333334f) : 0.0f;
    case 8:
        if (r < 0.25f)
            return 4.0f * r;
        return r < 1.0f ? exponential(1.0f - (r - 0.25f) * 1.3333334f) : 0.0f;
    default:
        return 0.0f;
    }
}

float GrainShapeScreen::Level(int shape, float p, float d, float r, int, float) const
{
    return ShapeLevel(shape, p, d, r);
}

void GrainShapeScreen::ComputeMargins()
{
    const float h = static_cast<float>(getHeight());
    // The windowed sinc dips below zero: its zero line sits higher.
    if (GetShapeIndex() == 4)
        SetMargins(0.2f * h, h - 0.3f * h);
    else
        EnvelopeShapeScreen::ComputeMargins();
}

} // namespace Corvane::JuceCorvaneLib
