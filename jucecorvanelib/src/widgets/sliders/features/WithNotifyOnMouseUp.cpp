/*
 * Passes a slider's value on to the parameter titled "secondary" when the mouse is released, not
 * during the drag. InitFromXml stores that parameter's position and throws without one, and
 * OnMouseEvent does the writing.
 */
#include "jucecorvanelib/src/widgets/sliders/features/WithNotifyOnMouseUp.h"

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"

#include "basictools/common/CException.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kWithNotifyOnMouseUpSource = "jucecorvanelib/src/widgets/sliders/features/WithNotifyOnMouseUp";
constexpr int kWithNotifyOnMouseUpLineNoTitle = 27;
} // namespace

void WithNotifyOnMouseUp::InitFromXml(const XmlNode* /*element*/, const std::string& name,
                                      DeclarativeUI::SShared& /*shared*/, DeclarativeUI::ParametersAttributes& parameters)
{
    mSecondaryIndex = SliderFeatures::TitlePosition(parameters, "secondary");
    if (mSecondaryIndex < 0)
        throw CException(SliderFeatures::ComponentMessage(
                             name, "WithNotifyOnMouseUp requires a multiple-param with title \"secondary\" "),
                         kWithNotifyOnMouseUpSource, kWithNotifyOnMouseUpLineNoTitle);
}

bool WithNotifyOnMouseUp::OnMouseEvent(int type, const juce::MouseEvent& /*event*/, int& paramId)
{
    ISlider& slider = GetSlider();
    const std::int32_t secondary = slider.GetParamIdFromIdx(mSecondaryIndex);
    // The writes happen inside the press, so each is one gesture of its own parameter, ended
    // with the press.
    if (type == kSliderMouseUp)
    {
        (void)slider.ApplyValueForParam(slider.GetViewValue(paramId), secondary, true, false);
        // Claims the release, unlike the double click below, which is reported as unclaimed after
        // its write.
        return true;
    }
    if (type == kSliderDoubleClick)
    {
        // The default is written directly, so the result does not depend on whether the slider has
        // already been reset. It is mirrored on a reversed slider to match the view value used at
        // the release: a default of 0.2 is passed as 0.8.
        const float defaultValue = slider.GetParameterController(paramId).GetDefaultValue();
        (void)slider.ApplyValueForParam(slider.mReverse ? 1.0f - defaultValue : defaultValue, secondary, true, false);
    }
    return false;
}

} // namespace Corvane::JuceCorvaneLib
