#pragma once

// The strip at the bottom of the sound-design window: the status line in its kind's colour, the
// running job's progress with "CANCEL", and a validation group's help text. Its 3 ms timer polls
// the controller and announces the end of background jobs.

#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"
#include "jucecorvanelib/src/sounddesign/window/SDLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

/// The colour of a status kind (0 to 4; 4 is the help text's); black for any other.
juce::Colour StatusKindColour(int kind) noexcept;

class BottomInfoBar : public juce::Component,
                      public juce::Button::Listener,
                      public juce::Timer,
                      public ISoundDesignInfoBar
{
public:
    /// Registers itself as the controller's information bar.
    explicit BottomInfoBar(SoundDesignerModeController* controller);
    /// Unregisters itself first.
    ~BottomInfoBar() override;

    /// Shows a status line of kind 0 to 4; any other kind changes nothing.
    void SetMessage(int kind, const std::string& text);
    /// Puts back a saved line.
    void RestoreMessage(juce::Colour colour, const std::string& text);

    // ---- ISoundDesignInfoBar ----
    /// Shows the cancel button, lays the bar out for a running job, resets the fade and
    /// restarts the timer.
    void Refresh() override;
    void ShowHelp(const std::string& text) override;
    void HideHelp() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void buttonClicked(juce::Button* button) override;

    static constexpr int kTimerIntervalMs = 3;

    juce::Colour mSavedColour{0xFF000000};
    std::string mSavedText;
    bool mHelpShown = false;
    SDLookAndFeel mLookAndFeel;
    float mFade = 0.0f;
    juce::Label mMessageLabel;
    SoundDesignerModeController* mController;
    juce::Colour mMessageColour{0xFF000000};
    juce::TextButton mCancelButton;
    juce::Colour mProgressColour;
};

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
