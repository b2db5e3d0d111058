#pragma once

// A row of per-voice lights ("voicemodulator"): its children are the voices, in child order.
// Whenever a bound parameter says a voice was triggered, that child's foreground colour becomes
// the active colour for 300 ms after the last trigger. Bound either to one parameter (the voice
// index as a value) or to one parameter per voice. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class VoiceModulator : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    static constexpr int kLightMs = 300;

    VoiceModulator(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<std::int32_t>& paramIds, bool listMode, juce::Colour activeColour);
    ~VoiceModulator() override;

    /// "voicemodulator": a parameter list (one per voice) or one parameter, and "active-color".
    static VoiceModulator* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    /// Ignored while the modulator is not showing, and without voices.
    void UpdateViewFromModel(std::int32_t paramId) override;
    /// The light's end: every lit voice goes dark.
    void timerCallback() override;

    bool IsLit(int voice) const;
    int GetLastLitVoice() const noexcept { return mLastLit; }
    bool IsListMode() const noexcept { return mListMode; }

private:
    void TurnOn(int voice);
    void TurnOff(int voice);
    void SetVoiceColour(int voice, juce::Colour colour);

    juce::Colour mActiveColour;
    juce::Colour mSavedColour{0x00000000u};
    std::int32_t mFirstParamId = 0;
    bool mListMode = false;
    int mLastLit = -1;
    std::vector<bool> mLit;
};

} // namespace Corvane::JuceCorvaneLib
