#include "jucecorvanelib/src/sounddesign/window/ToolbarSoundDesigner.h"

#include "jucecorvanelib/src/sounddesign/window/HandlerGuard.h"

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

ToolbarSoundDesigner::ToolbarSoundDesigner(SoundDesignerModeController* controller)
    : mController(controller), mPackBox({}, controller)
{
    mPackBox.setTextWhenNothingSelected("Select Bank");
    mPackBox.setJustificationType(juce::Justification::centred);
    mValidateButton.setButtonText("Refresh Validation");
    mValidateButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF0000FF));
    mValidateButton.addListener(this);
    addAndMakeVisible(mValidateButton);
    addAndMakeVisible(mPackBox);
    mPackBox.addListener(this);
    mValidateButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF008000));
    mValidateButton.setColour(juce::TextButton::textColourOffId, juce::Colour(0xFFFFFFFF));
    mValidateButton.setLookAndFeel(&mLookAndFeel);
    mPackBox.setLookAndFeel(&ALookAndFeel::GetInstance());
}

ToolbarSoundDesigner::~ToolbarSoundDesigner()
{
    mValidateButton.setLookAndFeel(nullptr);
    mPackBox.setLookAndFeel(nullptr);
}

void ToolbarSoundDesigner::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0x00000000));
}

void ToolbarSoundDesigner::resized()
{
    const int half = getWidth() / 2;
    mPackBox.setBounds(0, 0, half, getHeight());
    mValidateButton.setBounds(half, 0, half, getHeight());
}

void ToolbarSoundDesigner::StartValidation()
{
    if (mController == nullptr || mController->mCurrentTab != 0)
        return;
    SoundDesignerModeController* controller = mController;
    controller->RunTask([controller] { controller->ValidatePack(); }, true);
}

void ToolbarSoundDesigner::buttonClicked(juce::Button* button)
{
    if (button == &mValidateButton)
        StartValidation();
}

void ToolbarSoundDesigner::comboBoxChanged(juce::ComboBox* box)
{
    if (box != &mPackBox || mController == nullptr)
        return;
    const std::string pack = mPackBox.getText().toStdString();
    if (RunHandlerGuarded(*mController, [&] { mController->LoadPack(pack); }))
        StartValidation();
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
