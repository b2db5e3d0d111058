#include "jucecorvanelib/src/widgets/meters/VuMeterClip.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <algorithm>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

int ReadResetModeIndex(DeclarativeUI::IViewControlled& view, std::int32_t paramId)
{
    if (paramId < 0)
        return -1;
    const DeclarativeUI::IParameterController& controller = view.GetParameterController(paramId);
    return DeclarativeUI::NormalizedToStepIndex(controller.GetNormalizedValue(), controller.GetItemCount());
}

VuMeterClip::VuMeterClip(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<std::int32_t>& paramIds)
    : Button(name, true), IViewControlled(generator, paramIds, this)
{
}

VuMeterClip::~VuMeterClip()
{
    stopTimer();
}

VuMeterClip* VuMeterClip::Create(const XmlNode* element, const std::string& componentName,
                                 DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, componentName, shared, "param");
    std::vector<std::int32_t> ids = parameters.mParamIds;
    if (parameters.mParamId >= 0 && std::find(ids.begin(), ids.end(), parameters.mParamId) == ids.end())
        ids.insert(ids.begin(), parameters.mParamId);
    auto clip = std::make_unique<VuMeterClip>(componentName, shared.mParameterControllerGenerator, ids);
    clip->mMainParamId = parameters.mParamId;
    for (std::size_t i = 0; i < parameters.mParamNames.size() && i < parameters.mParamIds.size(); ++i)
    {
        if (parameters.mParamNames[i] == "Peak")
            clip->mPeakParamId = parameters.mParamIds[i];
        else if (parameters.mParamNames[i] == "Reset Mode")
            clip->mResetModeParamId = parameters.mParamIds[i];
    }
    clip->SetToggleAttributes(GetToggleAttribute(element, shared));

    const XmlNode* style = shared.GetStyleNode(element);
    const auto number = [&](const char* name) {
        return XMLUtils::EvaluateAttribute(name, element, style, shared.mDoubleConstants).value_or(0.0);
    };
    clip->SetResetDelay(static_cast<int>(number("reset-time")));
    clip->mGlowMarginVertical = static_cast<float>(number("glow-margin-vertical"));
    clip->mGlowMarginHorizontal = static_cast<float>(number("glow-margin-horizontal"));
    return clip.release();
}

void VuMeterClip::SetResetDelay(int delayMs)
{
    mAutoReset = delayMs > 0;
    mResetDelay = std::max(delayMs, 0);
    if (mAutoReset)
        startTimer(mResetDelay);
    else
        stopTimer();
}

void VuMeterClip::UpdateViewFromModel(std::int32_t paramId)
{
    if (!HasControllers())
        return;
    if (paramId == mResetModeParamId && mResetModeParamId >= 0)
    {
        static constexpr int kDelays[] = {200, 0, 1500, 3000};
        mResetMode = ReadResetModeIndex(*this, paramId);
        SetResetDelay(mResetMode >= 0 && mResetMode < 4 ? kDelays[mResetMode] : 0);
        return;
    }
    const std::int32_t peakId = mPeakParamId >= 0 ? mPeakParamId : mMainParamId;
    if (peakId < 0)
        return;
    if (GetParameterController(peakId).GetNormalizedValue() >= kVuClipLevel)
    {
        stopTimer();
        mClipped = true;
        SetToggleState(true);
    }
    else if (mClipped && mAutoReset && !isTimerRunning())
        startTimer(mResetDelay);
}

void VuMeterClip::ResetClip()
{
    mClipped = false;
    SetToggleState(false);
}

void VuMeterClip::timerCallback()
{
    stopTimer();
    ResetClip();
}

bool VuMeterClip::CreateSlot(const std::string& name)
{
    if (name != "ResetClip")
        return Button::CreateSlot(name);
    RegisterSlot<void()>(name, [this] { ResetClip(); });
    return true;
}

void VuMeterClip::mouseDown(const juce::MouseEvent& event)
{
    ResetClip();
    SmartComponent::mouseDown(event);
}

void VuMeterClip::mouseUp(const juce::MouseEvent&) {}

void VuMeterClip::DrawComponent(juce::Graphics& g)
{
    // The light's glow may spread into the margins; the content itself is drawn narrower.
    const auto squeezed = [](float margin, int length) {
        const int inner = static_cast<int>((1.0f - 2.0f * margin) * static_cast<float>(length));
        return std::make_pair(length > 0 ? static_cast<float>(inner) / static_cast<float>(length) : 1.0f,
                              static_cast<float>((length - inner) / 2));
    };
    const juce::Graphics::ScopedSaveState saved(g);
    if (mGlowMarginVertical > 0.0f)
    {
        const auto [scale, shift] = squeezed(mGlowMarginVertical, getWidth());
        g.addTransform(juce::AffineTransform::scale(scale, 1.0f).translated(shift, 0.0f));
    }
    else if (mGlowMarginHorizontal > 0.0f)
    {
        const auto [scale, shift] = squeezed(mGlowMarginHorizontal, getHeight());
        g.addTransform(juce::AffineTransform::scale(1.0f, scale).translated(0.0f, shift));
    }
    Button::DrawComponent(g);
}

} // namespace Corvane::JuceCorvaneLib
