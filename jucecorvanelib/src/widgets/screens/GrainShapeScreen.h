#pragma once

// The grain envelope screen ("grainshapescreen"): nine grain envelope shapes, the chosen one
// shaped by its amount.

#include "jucecorvanelib/src/widgets/screens/EnvelopeShapeScreen.h"

namespace Corvane::JuceCorvaneLib
{

class GrainShapeScreen : public EnvelopeShapeScreen
{
public:
    static constexpr int kShapeCount = 9;
    static const Family kFamily;

    static GrainShapeScreen* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
    {
        return CreateScreen<GrainShapeScreen>(element, name, shared);
    }

    GrainShapeScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<std::int32_t>& paramIds, std::vector<int> order);

    /// The level of a grain shape at d across the plot (r = 1 - d).
    static float ShapeLevel(int shape, float p, float d, float r);

protected:
    float Level(int shape, float p, float d, float r, int i, float plotWidth) const override;
    void ComputeMargins() override;
    bool MarginsFollowShape() const override { return true; }
};

} // namespace Corvane::JuceCorvaneLib
