#pragma once

// The strip at the top of the sound-design window: the pack selector and the validate button.
// Choosing a pack loads it; on the validation page it is then validated.

#include "jucecorvanelib/src/sounddesign/window/ComboBoxSoundDesigner.h"
#include "jucecorvanelib/src/sounddesign/window/SDLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

class ToolbarSoundDesigner : public juce::Component, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    explicit ToolbarSoundDesigner(SoundDesignerModeController* controller);
    ~ToolbarSoundDesigner() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;

    SDLookAndFeel mLookAndFeel;
    SoundDesignerModeController* mController;
    ComboBoxSoundDesigner mPackBox;
    juce::TextButton mValidateButton;

private:
    /// On the validation page: the pack's validation in the background.
    void StartValidation();
};

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
