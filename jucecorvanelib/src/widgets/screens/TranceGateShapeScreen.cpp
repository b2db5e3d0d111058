/*
 * Computes a gate step's level column by column; the Level override forwards to the static
 * ShapeLevel, which depends on its arguments alone.
 */
#include "jucecorvanelib/src/widgets/screens/TranceGateShapeScreen.h"

#include <cmath>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

const EnvelopeShapeScreen::Family TranceGateShapeScreen::kFamily{"TranceGateShapeScreen", "TranceGateShapeScreen",
                                                                 kShapeCount, 50};

TranceGateShapeScreen::TranceGateShapeScreen(const std::string& name,
                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                             const std::vector<std::int32_t>& paramIds, std::vector<int> order)
    : EnvelopeShapeScreen(name, generator, paramIds, std::move(order), kFamily)
{
}

float TranceGateShapeScreen::ShapeLevel(int shape, float p, float d, float r, int i, float plotWidth)
{
    // Maps p in 0..1 to about 0.001..0.991, so neither d / c nor the division by c - 1 meets zero.
    const float c = 0.99f * p + 0.001f;
    const float k = 7.0f - 14.0f * c;
    // At k = 0 the quotient would be 0/0, so the straight line, its limit, is returned.
    const auto curved = [k](float x) { return k == 0.0f ? x : std::expm1(k * x) / std::expm1(k); };
    switch (shape)
    {
    case 0:
        return d < c ? d / c : (d - 1.0f) / (c - 1.0f);
    case 1:
        return curved(r);
    case 2:
        return curved(d);
    case 3:
    {
        // Ramp width: 0.5 at p = 0 gives a triangle, 0.1 at p = 1 a wide plateau.
        const float q = (1.0f - p) * 0.4f + 0.1f;
        if (d < q)
            return d / q;
        return r >= q ? 1.0f : r / q;
    }
    case 4:
        // With p = 0 and plotWidth 200, columns 0 to 19 are open.
        return static_cast<float>(i) < (0.75f * p + 0.1f) * plotWidth ? 1.0f : 0.0f;
    default:
        return 0.0f;
    }
}

float TranceGateShapeScreen::Level(int shape, float p, float d, float r, int i, float plotWidth) const
{
    return ShapeLevel(shape, p, d, r, i, plotWidth);
}

} // namespace Corvane::JuceCorvaneLib
