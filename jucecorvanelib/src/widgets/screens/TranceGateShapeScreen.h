#pragma once

// The trance-gate step screen ("trancegateshapescreen"): five gate-step shapes, the chosen one
// shaped by its amount.

#include "jucecorvanelib/src/widgets/screens/EnvelopeShapeScreen.h"

namespace Corvane::JuceCorvaneLib
{

class TranceGateShapeScreen : public EnvelopeShapeScreen
{
public:
    static constexpr int kShapeCount = 5;
    static const Family kFamily;

    static TranceGateShapeScreen* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
    {
        return CreateScreen<TranceGateShapeScreen>(element, name, shared);
    }

    TranceGateShapeScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                          const std::vector<std::int32_t>& paramIds, std::vector<int> order);

    /// The level of a gate shape at d across the plot (r = 1 - d), column i of plotWidth.
    static float ShapeLevel(int shape, float p, float d, float r, int i, float plotWidth);

protected:
    float Level(int shape, float p, float d, float r, int i, float plotWidth) const override;
};

} // namespace Corvane::JuceCorvaneLib
