#include "jucecorvanelib/src/sounddesign/window/BottomInfoBar.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{
namespace
{
constexpr float kFadeStep = 0.0075f;
constexpr float kFadeEnd = 0.75f;
} // namespace

juce::Colour StatusKindColour(int kind) noexcept
{
    switch (kind)
    {
    case 0: return juce::Colour(0xFFFF0000);
    case 1: return juce::Colour(0xFF008000);
    case 2: return juce::Colour(0xFFFF8C00);
    case 3: return juce::Colour(0xFF0000FF);
    case 4: return juce::Colour(0xFFDAA520);
    default: return juce::Colour(0xFF000000);
    }
}

BottomInfoBar::BottomInfoBar(SoundDesignerModeController* controller)
    : mController(controller), mProgressColour(juce::Colour::fromString("FF03bcfa"))
{
    const juce::Font font(20.0f, juce::Font::plain);
    mMessageLabel.setText("Please select a Pack and press Validate", juce::dontSendNotification);
    mMessageLabel.setJustificationType(juce::Justification::centred);
    mMessageLabel.setFont(font);
    addAndMakeVisible(mMessageLabel);
    addAndMakeVisible(mCancelButton);
    mCancelButton.setButtonText("CANCEL");
    mCancelButton.setVisible(false);
    mCancelButton.setColour(juce::TextButton::buttonColourId, mProgressColour);
    mCancelButton.setColour(juce::TextButton::buttonOnColourId, mProgressColour);
    mCancelButton.setColour(juce::TextButton::textColourOnId, juce::Colour(0xFFFFFFFF));
    mCancelButton.setLookAndFeel(&mLookAndFeel);
    mCancelButton.addListener(this);
    if (mController != nullptr)
        mController->mInfoBar = this;
}

BottomInfoBar::~BottomInfoBar()
{
    stopTimer();
    if (mController != nullptr && mController->mInfoBar == this)
        mController->mInfoBar = nullptr;
    mCancelButton.setLookAndFeel(nullptr);
}

void BottomInfoBar::SetMessage(int kind, const std::string& text)
{
    if (kind < 0 || kind > 4)
        return;
    mMessageLabel.setText(Utf8ToJuce(text), juce::dontSendNotification);
    mMessageColour = StatusKindColour(kind);
}

void BottomInfoBar::RestoreMessage(juce::Colour colour, const std::string& text)
{
    mMessageLabel.setText(Utf8ToJuce(text), juce::dontSendNotification);
    mMessageColour = colour;
}

void BottomInfoBar::Refresh()
{
    mCancelButton.setVisible(true);
    resized();
    mFade = 0.0f;
    startTimer(kTimerIntervalMs);
}

void BottomInfoBar::ShowHelp(const std::string& text)
{
    mSavedColour = mMessageColour;
    mSavedText = mMessageLabel.getText().toStdString();
    SetMessage(4, text);
    mHelpShown = true;
    repaint();
}

void BottomInfoBar::HideHelp()
{
    mHelpShown = false;
    RestoreMessage(mSavedColour, mSavedText);
    repaint();
}

void BottomInfoBar::paint(juce::Graphics& g)
{
    const bool running = mController != nullptr && mController->GetTaskState() == Running;
    if (running)
    {
        g.fillAll(juce::Colour(0xFF000000));
        const int limit = juce::roundToInt(0.75 * getWidth());
        const double progress = mController->GetProgress();
        const int fill = std::clamp(static_cast<int>(std::lround(progress * 0.75 * getWidth())), 0, limit);
        g.setColour(mProgressColour);
        g.fillRect(0, 0, fill, getHeight());
        return;
    }
    const juce::Colour idle = mHelpShown ? StatusKindColour(4) : juce::Colour(0xFF000000);
    const juce::uint8 alpha = mFade <= 0.0f   ? 0
                              : mFade >= 1.0f ? 255
                                              : static_cast<juce::uint8>(juce::roundToInt(mFade * 255.0f));
    // An overlay of alpha 0 leaves the message colour exactly as it is.
    g.fillAll(alpha == 0 ? mMessageColour : mMessageColour.overlaidWith(idle.withAlpha(alpha)));
}

void BottomInfoBar::resized()
{
    const bool running = mController != nullptr && mController->GetTaskState() == Running;
    if (running)
    {
        const int label = static_cast<int>(std::floor(0.75 * getWidth()));
        mMessageLabel.setBounds(0, 0, label, getHeight());
        mCancelButton.setBounds(label, 0, static_cast<int>(std::floor(0.25 * getWidth())), getHeight());
    }
    else
        mMessageLabel.setBounds(0, 0, getWidth(), getHeight());
}

void BottomInfoBar::timerCallback()
{
    if (mController == nullptr)
    {
        stopTimer();
        return;
    }
    const SoundDesignStatus status = mController->GetStatus();
    SetMessage(status.kind, status.text);
    switch (mController->GetTaskState())
    {
    case Running:
        repaint();
        break;
    case Finished:
    {
        // The announcement may delete parts of the window, never this bar.
        mController->AnnounceTaskEnd();
        repaint();
        break;
    }
    default:
        mCancelButton.setVisible(false);
        mMessageLabel.setBounds(0, 0, getWidth(), getHeight());
        mFade += kFadeStep;
        if (mFade >= kFadeEnd)
        {
            mFade = 1.0f;
            stopTimer();
        }
        repaint();
        break;
    }
}

void BottomInfoBar::buttonClicked(juce::Button* button)
{
    if (button == &mCancelButton && mController != nullptr)
        mController->RequestCancel();
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
