/*
 * Looks up a second parameter by its title at set-up, then writes it from the press and release
 * events. InitFromXml throws when the title is missing, so OnMouseEvent can use the stored
 * position without checking it again.
 */
#include "jucecorvanelib/src/widgets/sliders/features/WithMouseDownParam.h"

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"

#include "basictools/common/CException.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kWithMouseDownParamSource = "jucecorvanelib/src/widgets/sliders/features/WithMouseDownParam";
// Given to the exception where other features pass __LINE__, so the reported number does not move
// when this code is edited.
constexpr int kWithMouseDownParamLineNoTitle = 8;
} // namespace

void WithMouseDownParam::InitFromXml(const XmlNode* /*element*/, const std::string& name,
                                     DeclarativeUI::SShared& /*shared*/, DeclarativeUI::ParametersAttributes& parameters)
{
    mMouseDownIndex = SliderFeatures::TitlePosition(parameters, "mouse-down-param");
    if (mMouseDownIndex < 0)
        throw CException(
            SliderFeatures::ComponentMessage(
                name, "WithMouseDownParam requires a multiple-param with title \"mouse-down-param\" "),
            kWithMouseDownParamSource, kWithMouseDownParamLineNoTitle);
}

bool WithMouseDownParam::OnMouseEvent(int type, const juce::MouseEvent& /*event*/, int& /*paramId*/)
{
    ISlider& slider = GetSlider();
    // Drags and double clicks fall out here too; only the two ends of a press write, so each 1 is
    // paired with a 0 at the release.
    if (slider.GetEntries().size() <= 1 || (type != kSliderMouseDown && type != kSliderMouseUp))
        return false;
    // The titled parameter, written inside the press: one gesture from press to release.
    slider.SetAdjustedValue(type == kSliderMouseDown ? 1.0f : 0.0f, slider.GetParamIdFromIdx(mMouseDownIndex));
    return false;
}

} // namespace Corvane::JuceCorvaneLib
