#include "jucecorvanelib/src/widgets/sequencing/VelocityRollWithFloatParams.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/widgets/sliders/ISlider.h"

#include "basictools/common/CException.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kVelocityRollWithFloatParamsSource =
    "jucecorvanelib/src/widgets/VelocityRollWithFloatParams";
constexpr int kVelocityRollWithFloatParamsLineMandatoryParameters = 161;
constexpr int kVelocityRollWithFloatParamsLineMissingSliders = 61;
/// Sets a named attribute of a slider when its features have it.
void SetSliderAttribute(ISlider& slider, const std::string& name, const AttributeValue& value)
{
    const AttributesDescription& table = slider.GetAttributesDescription();
    const auto found = table.GetAttributes().find(name);
    if (found != table.GetAttributes().end())
        found->second.mSetter(static_cast<ADrawable&>(slider), value);
}
} // namespace

VelocityRollWithFloatParams::VelocityRollWithFloatParams(const std::string& name,
                                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                                         DeclarativeUI::ParamListInfo&& parameters,
                                                         std::int32_t steps, std::int32_t voices, bool edit,
                                                         const ParamLayout& layout)
    : RivozRoll(Unchecked{}, name, generator, std::move(parameters), 128, steps, edit),
      ISmartComponentListener(name),
      mLayout(layout)
{
    for (int i = 0; i < 9; ++i)
        if (!Bound(i))
            throw CException(
                "Velocity Roll : unable to find mandatory parameter : IsRunning, "
                "PositionPointerCurrentStep, PositionPointerInStep, Pitch_Sx, Length_Sx, and Velocity_Sx",
                kVelocityRollWithFloatParamsSource, kVelocityRollWithFloatParamsLineMandatoryParameters);
    RegisterSlot<void(int, int)>("SetEditedNote", [this](int step, int voice) { SetEditedNote(step, voice); });
    mNotes.Reset(mRows, steps, 0.0f);
    mParam1.Reset(mRows, steps, 1.0f);
    mParam2.Reset(mRows, steps, 0.8f);
    RegisterSignal<void(int, int)>("CurentNoteChanged", &mNoteChanged);
    mAttributes.mMaxStepsPerColumn = voices;
}

VelocityRollWithFloatParams::~VelocityRollWithFloatParams()
{
    for (ISlider* slider : mSliders)
        slider->RemoveListener(this);
}

DeclarativeUI::SmartComponent* VelocityRollWithFloatParams::Create(const XmlNode* element, const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    // The parameter bindings are read before the sizes, so a bad binding is reported first.
    DeclarativeUI::ParamListInfo info(DeclarativeUI::GetParametersAttributes(element, name, shared, "param"));
    const XmlNode* style = shared.GetStyleNode(element);
    const FloatRollSize size = FloatRollSize::Read(element, style, shared, false);
    const ParamLayout layout = ParamLayout::For(size.mSteps, size.mVoices);
    const bool edit = GetOptionalBoolAttribute("edit", element, style, false);
    info.mRoleNames = layout.Names();
    auto roll = std::make_unique<VelocityRollWithFloatParams>(name, shared.mParameterControllerGenerator,
                                                              std::move(info), size.mSteps, size.mVoices, edit,
                                                              layout);
    roll->ReadRollAttributes(element, style, shared);
    roll->mAttributes.mMaxStepsPerColumn = size.mVoices;
    return roll.release();
}

void VelocityRollWithFloatParams::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    std::vector<ISlider*> found;
    for (std::int32_t s = 0; s < mLayout.mSteps; ++s)
        for (std::int32_t v = 0; v < mLayout.mVoices; ++v)
        {
            auto* slider = dynamic_cast<ISlider*>(
                GetChild(name + "_Slider_S" + std::to_string(s) + "_I" + std::to_string(v), true));
            if (slider == nullptr)
                throw CException("Missing sliders", kVelocityRollWithFloatParamsSource,
                                 kVelocityRollWithFloatParamsLineMissingSliders);
            found.push_back(slider);
        }
    mSliders = std::move(found);
    for (std::size_t i = 0; i < mSliders.size(); ++i)
    {
        mSliders[i]->AddListener(this);
        LayoutSlider(static_cast<std::int32_t>(i));
    }
    for (const std::int32_t i : {mLayout.mIsRunning, mLayout.mCurrentStep, mLayout.mInStep})
        RivozRoll::UpdateViewFromModel(GetParamIdFromIdx(i));
    ApplySwitchEntry(mLayout.mOnOff, mLayout.mOnOff, mLayout.mTrackLength);
    ApplySwitchEntry(mLayout.mTrackLength, mLayout.mOnOff, mLayout.mTrackLength);
}

void VelocityRollWithFloatParams::LayoutSlider(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mSliders.size())
        return;
    ISlider& slider = *mSliders[static_cast<std::size_t>(index)];
    const std::int32_t step = index / mLayout.mVoices;
    const std::int32_t voice = index % mLayout.mVoices;
    const int pitch = ItemAtIndex(mLayout.Pitch(step, voice));
    if (pitch > 127 || ValueAtIndex(mLayout.StepState(step)) == 0.0f)
    {
        slider.CloseComponent();
        return;
    }
    slider.OpenComponent();
    SetSliderAttribute(slider, "fader-color", AttributeValue(GetNoteColour(ValueAtIndex(mLayout.Velocity(step, voice)))));
    const int code = ItemAtIndex(mLayout.Length(step, voice));
    slider.SetWidth(static_cast<int>(static_cast<float>(code + 1) * 0.5f * static_cast<float>(getWidth()) /
                                     static_cast<float>(mStepCount)));
}

void VelocityRollWithFloatParams::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    for (std::size_t i = 0; i < mSliders.size(); ++i)
        LayoutSlider(static_cast<std::int32_t>(i));
}

void VelocityRollWithFloatParams::UpdateViewFromModel(std::int32_t paramId)
{
    const int i = GetParamIdxFromId(paramId);
    if (i < 0)
        return;
    if (i <= 2)
    {
        RivozRoll::UpdateViewFromModel(paramId);
        return;
    }
    if (ApplySwitchEntry(i, mLayout.mOnOff, mLayout.mTrackLength))
    {
    }
    else if (i >= mLayout.mFirstStepState)
        LayoutSlider((i - mLayout.mFirstStepState) * mLayout.mVoices);
    else
        LayoutSlider(mLayout.EntryOf(i));
    repaint();
}

void VelocityRollWithFloatParams::PushToParameters()
{
    const std::int32_t id = GetParamIdFromIdx(mLayout.mTrackLength);
    if (id == -1)
        return;
    if (GetParameterController(id).IsData())
    {
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(mTrackLengths.data()),
                                                  mTrackLengths.size() * sizeof(float));
        GetPressEditScope().Edit(id, [&] { SetParamData(id, bytes, true); });
        return;
    }
    const float value = mStepCount <= 1 ? 0.0f
                                        : (mTrackLengths.front() - 1.0f) / static_cast<float>(mStepCount - 1);
    if (GetParameterController(id).GetNormalizedValue() != value)
        GetPressEditScope().SetParamValue(id, value, true);
}

juce::Colour VelocityRollWithFloatParams::GetNoteColour(float value) const
{
    return FloatRollNoteColour(mAttributes.mSteps, value);
}

int VelocityRollWithFloatParams::IndexOf(const DeclarativeUI::SmartComponent* component) const
{
    const auto found = std::find(mSliders.begin(), mSliders.end(), component);
    return found == mSliders.end() ? -1 : static_cast<int>(found - mSliders.begin());
}

void VelocityRollWithFloatParams::SetEditedNote(std::int32_t step, std::int32_t voice)
{
    if (step == -1 && voice == -1)
        ClearSliderHighlights();
    else
        HighlightSlider(step, voice);
}

void VelocityRollWithFloatParams::HighlightSlider(std::int32_t step, std::int32_t voice)
{
    if (mSliders.empty() || step < 0 || voice < 0 || step >= mLayout.mSteps || voice >= mLayout.mVoices)
        return;
    ISlider& slider = *mSliders[static_cast<std::size_t>(step * mLayout.mVoices + voice)];
    SetSliderAttribute(slider, "fader-border-color", AttributeValue(mAttributes.mEditedNote));
    SetSliderAttribute(slider, "fader-border-thickness", AttributeValue(2.0f));
    slider.toFront(false);
    mHighlighted.emplace_back(step, voice);
}

void VelocityRollWithFloatParams::ClearSliderHighlights()
{
    for (const auto& [step, voice] : mHighlighted)
    {
        ISlider& slider = *mSliders[static_cast<std::size_t>(step * mLayout.mVoices + voice)];
        SetSliderAttribute(slider, "fader-border-thickness", AttributeValue(0.0f));
        slider.repaint();
    }
    mHighlighted.clear();
}

void VelocityRollWithFloatParams::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                          const juce::MouseEvent&)
{
    const int q = IndexOf(component);
    if (q < 0)
        return;
    const std::pair<std::int32_t, std::int32_t> voice{q / mLayout.mVoices, q % mLayout.mVoices};
    if (std::find(mHighlighted.begin(), mHighlighted.end(), voice) != mHighlighted.end())
        return;
    mNoteChanged(-1, -1);
    mNoteChanged(voice.first, voice.second);
    ClearSliderHighlights();
    HighlightSlider(voice.first, voice.second);
}

std::vector<ISlider*> VelocityRollWithFloatParams::Followers(const DeclarativeUI::SmartComponent* pressed) const
{
    std::vector<ISlider*> followers;
    for (const auto& [step, voice] : mHighlighted)
    {
        ISlider* slider = mSliders[static_cast<std::size_t>(step * mLayout.mVoices + voice)];
        if (slider != pressed)
            followers.push_back(slider);
    }
    return followers;
}

void VelocityRollWithFloatParams::onSmartComponentMouseDown(DeclarativeUI::SmartComponent* component,
                                                            const juce::MouseEvent& event)
{
    if (mForwarding || IndexOf(component) < 0)
        return;
    const juce::ScopedValueSetter<bool> forwarding(mForwarding, true);
    mStartPositions.clear();
    for (ISlider* slider : Followers(component))
    {
        float value = slider->GetParameterController(-1).GetNormalizedValue();
        if (slider->mReverse)
            value = 1.0f - value;
        const juce::Point<float> start = slider->GetSpanBounds(value, 1.0f).getCentre();
        mStartPositions.push_back(start);
        slider->mouseDown(juce::MouseEvent(event.source, start, event.mods, event.pressure, event.orientation,
                                           event.rotation, event.tiltX, event.tiltY, slider, slider, event.eventTime,
                                           start, event.mouseDownTime, event.getNumberOfClicks(), false));
    }
}

void VelocityRollWithFloatParams::Forward(const DeclarativeUI::SmartComponent* pressed, const juce::MouseEvent& event,
                                          bool up)
{
    if (mForwarding || IndexOf(pressed) < 0)
        return;
    const juce::ScopedValueSetter<bool> forwarding(mForwarding, true);
    const juce::Point<float> travel = (event.position - event.mouseDownPosition).roundToInt().toFloat();
    const std::vector<ISlider*> followers = Followers(pressed);
    for (std::size_t i = 0; i < followers.size() && i < mStartPositions.size(); ++i)
    {
        ISlider* slider = followers[i];
        const juce::Point<float> start = mStartPositions[i];
        const juce::MouseEvent moved(event.source, start + travel, event.mods, event.pressure, event.orientation,
                                     event.rotation, event.tiltX, event.tiltY, slider, slider, event.eventTime, start,
                                     event.mouseDownTime, event.getNumberOfClicks(), true);
        if (up)
            slider->mouseUp(moved);
        else
            slider->mouseDrag(moved);
    }
}

void VelocityRollWithFloatParams::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                                            const juce::MouseEvent& event)
{
    Forward(component, event, false);
}

void VelocityRollWithFloatParams::onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                                          const juce::MouseEvent& event)
{
    Forward(component, event, true);
}

} // namespace Corvane::JuceCorvaneLib
