#pragma once

// Recolours the slider's background with its value: a blend from a neutral colour towards a
// positive or a negative one (colour mode, when any of the three is given), or the background
// colour with an alpha growing with the distance from an origin value (alpha mode).

#include "jucecorvanelib/src/widgets/sliders/features/SliderFeature.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/AttributeValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class WithVaryingColor : public SliderFeature
{
public:
    static void DescribeAttributes(AttributesDescription& description);
    /// The alphas must lie within 0..1, the maximum not below the minimum.
    void InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                     DeclarativeUI::ParametersAttributes& parameters);
    /// Sets the background colour from the painted value.
    void UpdateViewFromModel(std::int32_t paramId);
    /// The colour of display value `value` over the background colour `background`.
    juce::Colour ColourAt(float value, juce::Colour background) const;

    float mAlphaOrigin = 0.5f;
    float mMinAlpha = 0.5f;
    float mMaxAlpha = 1.0f;
    float mRange = 1.0f; ///< the larger distance from the origin to an end alpha
    juce::Colour mPositiveColour{0x00ffffffu};
    juce::Colour mNeutralColour{0x00ffffffu};
    juce::Colour mNegativeColour{0x00ffffffu};
};

} // namespace Corvane::JuceCorvaneLib
