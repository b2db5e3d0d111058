#pragma once

// Snaps dragged values to a grid of "steps" values over the plain range of the main
// parameter, counted from zero; optionally only while one of the given modifiers is held.

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/features/SliderFeature.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/AttributeValue.h"

#include <string>

namespace Corvane::JuceCorvaneLib
{

class WithDiscretization : public SliderFeature
{
public:
    static void DescribeAttributes(AttributesDescription& description);
    /// "steps", "apply-discretization-only-on"; registers "SetNbDiscretizationSteps".
    void InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                     DeclarativeUI::ParametersAttributes& parameters);
    /// The grid value nearest to the sum (restarting the drag there); the start value for a
    /// zero delta; no opinion below 2 steps or without the asked modifiers (global state).
    AdjustedValue AdjustValue(float value, float delta, int paramId);

    int mSteps = -1;
    int mOnlyOn = 0; ///< modifier mask; 0: always
};

} // namespace Corvane::JuceCorvaneLib
