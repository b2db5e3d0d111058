#pragma once

// The ghost feature: a span from the current value to the slider's ghost value, a second value
// another part of the system hands to the slider (-1: none).

#include "jucecorvanelib/src/widgets/sliders/features/SliderFeature.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/AttributeValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Corvane::JuceCorvaneLib
{

class WithGhost : public SliderFeature
{
public:
    /// A new ghost value repaints the slider.
    static constexpr bool kRepaintsOnGhostValue = true;

    static void DescribeAttributes(AttributesDescription& description);
    void InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                     DeclarativeUI::ParametersAttributes& parameters);
    /// The span from the main value to the ghost value, nothing while there is none.
    void Draw(juce::Graphics& g);

    juce::Colour mColour{0x3fffffffu}; ///< "ghost-color"
};

} // namespace Corvane::JuceCorvaneLib
