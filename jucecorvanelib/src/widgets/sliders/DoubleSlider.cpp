#include "jucecorvanelib/src/widgets/sliders/DoubleSlider.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/widgets/sliders/composer/SliderCreation.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IParameterController;
using DeclarativeUI::ParametersAttributes;
using DeclarativeUI::SShared;

namespace
{
constexpr const char* kSource = "jucecorvanelib/src/widgets/DoubleSlider";
}

std::unique_ptr<DoubleSlider> DoubleSlider::Create(const XmlNode* element, const std::string& name,
                                                   IMidiAssignmentLookup* midi, SShared& shared)
{
    const ParametersAttributes parameters = ReadSliderParameters(element, name, shared);
    const SliderAttributes attributes = ReadCreationAttributes(element, shared);
    auto slider = std::make_unique<DoubleSlider>(name, attributes, shared.mParameterControllerGenerator,
                                                 parameters.mParamId);
    const std::string& path = attributes.mImagePath;
    if (!path.empty())
    {
        if (attributes.mImageCount < 2)
        {
            if (!slider->SetImagePath("image", path, true))
            {
                throw CException("Can't find image " + path + " for double slider " + name, kSource, __LINE__);
            }
        }
        else if (!slider->SetAndLoadImagePath("image", path))
        {
            throw CException("Can't find image strip " + path + " for double slider " + name, kSource, __LINE__);
        }
    }
    slider->SetSizeFromImage("image");
    slider->Bind(element, name, midi, shared, parameters, true);
    // The second parameter meets the same check as the first; the first's step count stays.
    if (slider->GetEntries().size() > 1 && slider->GetEntries()[1].mController)
        slider->RefreshStepCount(*slider->GetEntries()[1].mController, kSource);
    slider->RefreshStepCount(slider->GetParameterControllerAt(0), kSource);
    return slider;
}

void DoubleSlider::SelectParam(int index)
{
    auto& entries = GetEntries();
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size() || !entries[static_cast<std::size_t>(index)].mController)
    {
        // No parameter there (a double slider bound to one): logged, and the gesture writes nothing.
        if (index < 0 || static_cast<std::size_t>(index) >= entries.size())
        {
            GetParamIdFromIdx(index);
        }
        else
        {
            SelectParamIndex(index);
        }
        for (DeclarativeUI::ParamControllerEntry& entry : entries)
            entry.mNotify = false;
        return;
    }
    SelectParamIndex(index);
    DeclarativeUI::IParameterController& controller = *entries[static_cast<std::size_t>(index)].mController;
    // Both parameters passed the offset check at creation, so this cannot fail any more.
    mStepCount = controller.IsDiscrete() ? controller.GetItemCount() : -1;
}

void DoubleSlider::SelectFromModifiers(const juce::MouseEvent& event)
{
    if (!HasControllers())
        return;
    const bool right = event.mods.isRightButtonDown();
    if (right)
    {
        (void)GetParameterController(-1).SelectForMidiAssignment(true, false);
        SelectParam(1);
    }
    if (event.mods.isShiftDown())
    {
        SelectParam(1);
        // Bound to one parameter there is no second one to offer for MIDI learn.
        const auto& entries = GetEntries();
        if (entries.size() > 1 && entries[1].mController)
        {
            (void)GetParameterController(-1).SelectForMidiAssignment(right, false);
        }
    }
}

void DoubleSlider::mouseDown(const juce::MouseEvent& event)
{
    SelectFromModifiers(event);
    Slider::mouseDown(event);
}

void DoubleSlider::mouseUp(const juce::MouseEvent& event)
{
    SelectFromModifiers(event);
    Slider::mouseUp(event);
    SelectParam(0);
}

void DoubleSlider::mouseDoubleClick(const juce::MouseEvent& /*event*/)
{
    // Both parameters to their defaults, whatever the learn state or enablement.
    // Each entry's own controller: the widget's value setter would address the selected one.
    for (const DeclarativeUI::ParamControllerEntry& entry : GetEntries())
        if (entry.mController)
        {
            IParameterController& controller = *entry.mController;
            GetPressEditScope().Edit(entry.mParamId, [&] { controller.SetValue(controller.GetDefaultValue(), true); });
        }
}

float DoubleSlider::GetDragRange(const juce::MouseEvent& event)
{
    if (event.mods.isCtrlDown())
        return Slider::GetDragRange(event);
    mFineActive = false;
    return 250.0f;
}

} // namespace Corvane::JuceCorvaneLib
