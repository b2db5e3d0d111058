#pragma once

// A double-click resets the parameter to the feature's own value ("custom-reset-value"),
// switched off and on again by the slot "UseCustomReset".

#include "jucecorvanelib/src/widgets/sliders/features/SliderFeature.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/AttributeValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Corvane::JuceCorvaneLib
{

class WithCustomResetValue : public SliderFeature
{
public:
    static void DescribeAttributes(AttributesDescription& description);
    void InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                     DeclarativeUI::ParametersAttributes& parameters);
    /// Takes a double-click without control while active and the parameter may be reset.
    bool OnMouseEvent(int type, const juce::MouseEvent& event, int& paramId);

    float mResetValue = 0.5f;    ///< "custom-reset-value" (view space)
    bool mUseCustomReset = true; ///< slot "UseCustomReset"
};

} // namespace Corvane::JuceCorvaneLib
