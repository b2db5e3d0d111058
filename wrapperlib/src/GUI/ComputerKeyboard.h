#pragma once

// Playing the instrument from the computer keyboard in the maker's standalone application.
// Keys are recognised by their scan code (the physical key), so every layout plays the same
// notes. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace Corvane::WrapperLib
{

class IEditorController;

class ComputerKeyboard : public juce::Timer
{
public:
    /// Sends a note: (note number, on, force).
    using NoteSink = std::function<void(int, bool, bool)>;
    /// Whether a key code is currently down.
    using KeyDownQuery = std::function<bool(int)>;

    static constexpr int kLowestOctave = -3;
    static constexpr int kHighestOctave = 2;
    static constexpr int kOctaveDownScanCode = 44;
    static constexpr int kOctaveUpScanCode = 45;

    /// Notes go to the controller's keyboard notes; enabled in the standalone application for
    /// a product that is not an effect. `controller` may be null (never enabled).
    explicit ComputerKeyboard(IEditorController* controller);
    /// The same with the note sink and the two enabling conditions given.
    ComputerKeyboard(NoteSink sink, bool enabledByHost, bool enabledForProduct);
    ~ComputerKeyboard() override;

    ComputerKeyboard(const ComputerKeyboard&) = delete;
    ComputerKeyboard& operator=(const ComputerKeyboard&) = delete;

    /// Plays or shifts the octave for a key press; answers whether the key was consumed.
    bool HandleKeyPress(int keyCode, int scanCode);
    /// Note off for every held key whose key is no longer down.
    void ReleaseReleasedKeys();
    /// Note off for every held key.
    void ReleaseAllNotes();

    /// The editor's component: the focus leaving it (and its children) releases every note.
    void SetEditor(juce::Component* editor) noexcept { mEditor = editor; }
    /// A change of keyboard focus (the desktop's focus listener): releases every note unless
    /// the focus stays in the editor.
    void OnFocusChanged(juce::Component* focused);
    /// Replaces JUCE's key-down test (KeyPress::isKeyCurrentlyDown).
    void SetKeyDownQuery(KeyDownQuery query) { mIsKeyDown = std::move(query); }

    bool IsEnabled() const noexcept { return mEnabledByHost && mEnabledForProduct; }
    int GetOctaveOffset() const noexcept { return mOctaveOffset; }

    void timerCallback() override;

private:
    struct Key
    {
        int scanCode;
        int note;
        bool held = false;
        int keyCode = -1;
    };

    class FocusListener : public juce::FocusChangeListener
    {
    public:
        explicit FocusListener(ComputerKeyboard& owner) noexcept : mOwner(owner) {}
        void globalFocusChanged(juce::Component* focused) override;

    private:
        ComputerKeyboard& mOwner;
    };

    /// Enabled and no Shift, Ctrl or Alt held (JUCE's global modifier state).
    bool IsActive() const noexcept;
    void Send(const Key& key, bool on);

    NoteSink mSink;
    int mOctaveOffset = 0;
    std::vector<Key> mKeys;
    bool mEnabledByHost = false;
    bool mEnabledForProduct = false;
    KeyDownQuery mIsKeyDown;
    juce::Component* mEditor = nullptr;
    FocusListener mFocusListener{*this};
};

} // namespace Corvane::WrapperLib
