#pragma once

// Hides the slider while its painted value is the parameter's default: a cover colour painted
// inside the border ("hidding-color", spelled so), or, in component mode, the whole component
// made transparent. A press on the slider or the focus inside it shows it again.

#include "jucecorvanelib/src/widgets/sliders/features/SliderFeature.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/AttributeValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class WithHideOnDefaultValue : public SliderFeature
{
public:
    static void DescribeAttributes(AttributesDescription& description);
    void InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                     DeclarativeUI::ParametersAttributes& parameters);
    /// Component mode: alpha 0 at the default, else 1.
    void UpdateViewFromModel(std::int32_t paramId);
    /// Cover mode: the cover colour inside the border at the default.
    void Draw(juce::Graphics& g);

    /// The painted value equals the parameter's default (compared exactly, the default not reversed).
    bool IsAtDefault();
    /// A mouse button is held on the slider, or a component inside it has the focus.
    bool IsInUse();

    juce::Colour mColour{0xff555555u}; ///< "hidding-color"
    bool mComponentMode = false;       ///< "hide-component-mode"
};

} // namespace Corvane::JuceCorvaneLib
