#include "jucecorvanelib/src/widgets/sliders/features/WithCustomResetValue.h"

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"

namespace Corvane::JuceCorvaneLib
{

void WithCustomResetValue::DescribeAttributes(AttributesDescription& d)
{
    SliderFeatures::AddFeatureMember(d, "custom-reset-value", AttributeValue(0.5f), &WithCustomResetValue::mResetValue);
}

void WithCustomResetValue::InitFromXml(const XmlNode* element, const std::string& /*name*/,
                                       DeclarativeUI::SShared& shared,
                                       DeclarativeUI::ParametersAttributes& /*parameters*/)
{
    mResetValue = SliderFeatures::FeatureXml(element, shared).Float("custom-reset-value", 0.5f);
    GetSlider().RegisterSlot<void(int)>("UseCustomReset", [this](int use) { mUseCustomReset = use > 0; });
}

bool WithCustomResetValue::OnMouseEvent(int type, const juce::MouseEvent& event, int& paramId)
{
    ISlider& slider = GetSlider();
    if (type != kSliderDoubleClick || !mUseCustomReset || event.mods.isCtrlDown() ||
        !slider.GetParameterController(paramId).CanReset())
        return false;
    (void)slider.ApplyValueForParam(mResetValue, paramId, true, false);
    return true;
}

} // namespace Corvane::JuceCorvaneLib
