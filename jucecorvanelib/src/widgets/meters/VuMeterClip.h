#pragma once

// The clip light of a level meter ("vumeterclip"): a toggle button lit while the peak
// parameter has reached full scale, dark again after a reset delay (from "reset-time" or the
// reset-mode parameter), on a click or on the "ResetClip" slot. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// A level at or above this reads as full scale.
inline constexpr float kVuClipLevel = 0.999f;

/// The discrete index of a reset-mode parameter (-1 without one).
int ReadResetModeIndex(DeclarativeUI::IViewControlled& view, std::int32_t paramId);

class VuMeterClip : public Button, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    VuMeterClip(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                const std::vector<std::int32_t>& paramIds);
    ~VuMeterClip() override;

    /// "vumeterclip": the "param" binding (entries titled "Peak" and "Reset Mode"), the toggle
    /// looks, "reset-time" and the glow margins.
    static VuMeterClip* Create(const XmlNode* element, const std::string& componentName,
                               DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(std::int32_t paramId) override;
    std::int32_t GetMainParamId() override { return mMainParamId; }
    /// The reset delay is over: dark again.
    void timerCallback() override;
    /// Dark again.
    void ResetClip();
    /// Auto reset after `delayMs` (restarting the timer), or none for 0 or less.
    void SetResetDelay(int delayMs);

    void DrawComponent(juce::Graphics& g) override;
    bool CreateSlot(const std::string& name) override;
    /// A press darkens the light and goes on as a plain element's press; a release does nothing.
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    bool IsClipped() const noexcept { return mClipped; }
    bool IsAutoReset() const noexcept { return mAutoReset; }
    int GetResetDelay() const noexcept { return mResetDelay; }

private:
    std::int32_t mMainParamId = -1;
    std::int32_t mPeakParamId = -1;
    std::int32_t mResetModeParamId = -1;
    int mResetMode = 0;
    int mResetDelay = 0;
    bool mClipped = false;
    bool mAutoReset = false;
    float mGlowMarginVertical = 0.0f;
    float mGlowMarginHorizontal = 0.0f;
};

} // namespace Corvane::JuceCorvaneLib
