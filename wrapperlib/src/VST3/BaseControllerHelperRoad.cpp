// The MIDI controller helpers' side roads: bank select through the preset browser, and the
// steps of relative controllers that the helper road and the controller keyboards share.

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "wrapperlib/src/Midi/KnownMidiControllers.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/Params/HostDetection.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace Corvane::WrapperLib
{

namespace
{
/// 64/127: the centre value of a relative controller.
constexpr float kRelativeCentre = 0.503937f;
/// The controller whose encoders send relative steps that are accumulated.
constexpr std::string_view kRelativeEncoderController = kVirelo3Name;
/// The maker's smallest keyboard, whose buttons send a value and its release alike.
constexpr std::string_view kSmallKeyboardController = kDorvelMarletMk3Name;
/// The host type whose small-keyboard messages are filtered.
constexpr int32_t kSmallKeyboardHostType = 10;

int RoundHalfAway(double value) noexcept
{
    return static_cast<int>(std::lround(value));
}
} // namespace

JuceCorvaneLib::PresetBrowserController& BaseController::RequireBrowserController()
{
    auto* browser = dynamic_cast<JuceCorvaneLib::PresetBrowserController*>(
        mPresetManager != nullptr ? mPresetManager->FindPresetBrowserController() : nullptr);
    if (browser == nullptr)
        throw std::runtime_error(JuceCorvaneLib::kNoBrowserControllerText);
    return *browser;
}

std::optional<Steinberg::tresult> BaseController::HandleBankSelect(int cc, int channel, float value)
{
    if (cc != 0 && cc != 32)
        return std::nullopt;
    CLog::GetInstance().Log("midi", CLog::kNotice,
                            cc == 0 ? "Midi message catch to select a playlist " : "Midi message catch to select a song ",
                            cc, " chan ", channel, " val ", value);
    if (mMidiChannelIndex != 0 && mMidiChannelIndex != channel + 1)
        return Steinberg::kResultOk;
    const int index = RoundHalfAway(static_cast<double>(value) * 127.0);
    JuceCorvaneLib::PresetBrowserController& browser = RequireBrowserController();
    if (cc == 0)
        browser.OpenPlaylistAt(index);
    else
        browser.SetLiveSongIndex(index);
    return Steinberg::kResultOk;
}

const std::string& BaseController::CurrentControllerName() const
{
    static const std::string kNone;
    return mOutputMidiManager ? mOutputMidiManager->GetCurrentControllerName() : kNone;
}

BaseController::RelativeStep BaseController::AccumulateRelativeEncoder(int direction)
{
    direction = std::clamp(direction, -1, 1);
    if (CurrentControllerName() != kRelativeEncoderController)
        return {direction, 0.0f};
    if ((direction > 0 && mRelativeAccumulator < 0.0f) || (direction < 0 && mRelativeAccumulator > 0.0f))
        mRelativeAccumulator = 0.0f;
    mRelativeAccumulator += static_cast<float>(direction) * 0.2f;
    if (mRelativeAccumulator >= 1.0f || mRelativeAccumulator <= -1.0f)
    {
        const int step = static_cast<int>(std::lround(mRelativeAccumulator));
        mRelativeAccumulator = 0.0f;
        return {step, 0.0f};
    }
    return {0, 0.0f};
}

BaseController::RelativeStep BaseController::DetectRelativeKnobDirection(int key, float value)
{
    const std::string& name = CurrentControllerName();
    if (IsGenericMidiControllerName(name))
    {
        static std::map<int, float> lastValues;
        const auto found = lastValues.find(key);
        if (found == lastValues.end())
        {
            lastValues.emplace(key, value);
            return {0, 0.0f};
        }
        int step = value > found->second ? 1 : value < found->second ? -1 : (value > 0.5f ? 1 : -1);
        found->second = value;
        return {step, 0.0f};
    }
    if (value == kRelativeCentre || value == 0.0f)
        return {0, 0.0f};
    SetParam(OriginCode(EditOrigin::kEdit), static_cast<ParamId>(key), kRelativeCentre);
    // Half steps round away from zero, those that float arithmetic leaves a hair below the half
    // too: the first turn from the default 0.5 arrives as 64.5/127, which gives 64.4999...
    return AccumulateRelativeEncoder(RoundHalfAway(static_cast<double>(value) * 127.0 + 1e-3) - 64);
}

void BaseController::StepParamByRelativeValue(ParamId id, RelativeStep step)
{
    // The keyboard's relative change is the same step.
    ApplyRelativeChange(id, step.mValue, step.mOffset);
}

double BaseController::FilterSmallKeyboardValue(int key, double value)
{
    // The host code initialize read from the process.
    if (CurrentControllerName() != kSmallKeyboardController || mHostType != kSmallKeyboardHostType)
        return value;
    static std::map<int, int> passed;
    int& mark = passed[key];
    if (mark != 0)
    {
        mark = 0;
        return 0.0;
    }
    mark = 1;
    return 127.0 / 128.0;
}

} // namespace Corvane::WrapperLib
