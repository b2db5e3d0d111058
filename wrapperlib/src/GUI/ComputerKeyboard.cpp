#include "wrapperlib/src/GUI/ComputerKeyboard.h"

#include "wrapperlib/src/Params/IEditorController.h"

namespace Corvane::WrapperLib
{

ComputerKeyboard::ComputerKeyboard(IEditorController* controller)
    : ComputerKeyboard(
          [controller](int note, bool on, bool force) {
              if (controller != nullptr)
                  controller->PressKeyboardNote(note, on, force);
          },
          controller != nullptr && controller->IsStandaloneHost(), controller != nullptr && !controller->IsEffect())
{
}

ComputerKeyboard::ComputerKeyboard(NoteSink sink, bool enabledByHost, bool enabledForProduct)
    : mSink(std::move(sink)),
      mKeys{{30, 48}, {17, 49}, {31, 50}, {18, 51}, {32, 52}, {33, 53}, {20, 54}, {34, 55},
            {21, 56}, {35, 57}, {22, 58}, {36, 59}, {37, 60}, {24, 61}, {38, 62}},
      mEnabledByHost(enabledByHost),
      mEnabledForProduct(enabledForProduct),
      mIsKeyDown([](int keyCode) { return juce::KeyPress::isKeyCurrentlyDown(keyCode); })
{
    juce::Desktop::getInstance().addFocusChangeListener(&mFocusListener);
    startTimer(50);
}

ComputerKeyboard::~ComputerKeyboard()
{
    juce::Desktop::getInstance().removeFocusChangeListener(&mFocusListener);
    stopTimer();
}

bool ComputerKeyboard::IsActive() const noexcept
{
    return IsEnabled() && !juce::ModifierKeys::currentModifiers.isAnyModifierKeyDown();
}

void ComputerKeyboard::Send(const Key& key, bool on)
{
    const int note = key.note + 12 * mOctaveOffset;
    if (mSink)
        mSink(note, on, !on);
}

bool ComputerKeyboard::HandleKeyPress(int keyCode, int scanCode)
{
    if (!IsActive() || scanCode == -1)
        return false;
    if (scanCode == kOctaveDownScanCode && mOctaveOffset != kLowestOctave)
    {
        ReleaseAllNotes();
        --mOctaveOffset;
        return true;
    }
    if (scanCode == kOctaveUpScanCode && mOctaveOffset != kHighestOctave)
    {
        ReleaseAllNotes();
        ++mOctaveOffset;
        return true;
    }
    for (Key& key : mKeys)
    {
        if (key.scanCode != scanCode)
            continue;
        if (!key.held)
        {
            key.held = true;
            key.keyCode = keyCode;
            Send(key, true);
        }
        return true;
    }
    return false;
}

// Releases do not wait for the modifiers to go up: a note held while Shift, Ctrl or Alt is
// pressed would otherwise hang until the next key.
void ComputerKeyboard::ReleaseReleasedKeys()
{
    if (!IsEnabled())
        return;
    for (Key& key : mKeys)
        if (key.held && !(mIsKeyDown && mIsKeyDown(key.keyCode)))
        {
            key.held = false;
            Send(key, false);
        }
}

void ComputerKeyboard::ReleaseAllNotes()
{
    if (!IsEnabled())
        return;
    for (Key& key : mKeys)
        if (key.held)
        {
            key.held = false;
            Send(key, false);
        }
}

void ComputerKeyboard::timerCallback()
{
    // Key-up events do not reach the editor while a modal component has the focus.
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        ReleaseReleasedKeys();
}

void ComputerKeyboard::OnFocusChanged(juce::Component* focused)
{
    if (focused == nullptr || mEditor == nullptr || (focused != mEditor && !mEditor->isParentOf(focused)))
        ReleaseAllNotes();
}

void ComputerKeyboard::FocusListener::globalFocusChanged(juce::Component* focused)
{
    mOwner.OnFocusChanged(focused);
}

} // namespace Corvane::WrapperLib
