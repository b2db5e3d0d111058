/*
 * Maps a key press to one editor shortcut without keeping state or acting on it.
 * MatchEditorShortcut tests the combinations in a fixed order and returns the first hit, using
 * IsLetter and DigitOf to accept the different codes one key can arrive with. Some tests want an
 * exact set of modifiers and others only that certain ones are down, so reordering them can change
 * results.
 */
#include "wrapperlib/src/GUI/EditorShortcuts.h"

namespace Corvane::WrapperLib
{
namespace
{

// Pass the capital letter: for 'F' (70) the lower-case form is 70 - 65 + 97 = 102, which is 'f'.
bool IsLetter(int keyCode, char upper) noexcept
{
    return keyCode == upper || keyCode == upper - 'A' + 'a';
}

/// The digit 1 to 9 of the main keyboard or of the numeric keypad (key codes 65633 to 65641);
/// 0 for any other key.
int DigitOf(int keyCode) noexcept
{
    if (keyCode >= '1' && keyCode <= '9')
        return keyCode - '0';
    if (keyCode >= 65633 && keyCode <= 65641)
        return keyCode - 65632;
    return 0;
}

constexpr int kKeypadPlus = 65643;
constexpr int kKeypadMinus = 65645;

} // namespace

ShortcutMatch MatchEditorShortcut(const juce::KeyPress& key) noexcept
{
    using M = juce::ModifierKeys;
    const int code = key.getKeyCode();
    const M mods = key.getModifiers();
    // Raw flags also hold mouse buttons; masking them off keeps the exact comparisons below true
    // while a button is pressed.
    const int flags = mods.getRawFlags() & (M::shiftModifier | M::ctrlModifier | M::altModifier);
    const bool shift = mods.isShiftDown();
    const bool ctrl = mods.isCtrlDown();
    const bool alt = mods.isAltDown();

    if (IsLetter(code, 'F') && flags == M::ctrlModifier)
        return {EditorShortcut::OpenBrowserSearch};
    // Has to precede the Alt+L test, which would otherwise claim Ctrl+Alt+L. Combinations not
    // matched here fall through, so Ctrl+Alt+Z still gives Undo.
    if (ctrl && alt)
    {
        if (IsLetter(code, 'L'))
            return {EditorShortcut::ShowLikedSounds};
        if (const int digit = DigitOf(code); digit != 0)
            return {EditorShortcut::SelectTag, digit - 1};
        if (IsLetter(code, 'S'))
            return {EditorShortcut::SavePreset};
    }
    if (IsLetter(code, 'L') && alt)
        return {EditorShortcut::EnableSessionLogs};
    if (IsLetter(code, 'R') && shift)
        return {EditorShortcut::RebuildGui};
    if (IsLetter(code, 'D') && shift)
        return {EditorShortcut::ToggleDebugWindow};
    if (code == juce::KeyPress::escapeKey && flags == 0 &&
        (key.getTextCharacter() == 0 || key.getTextCharacter() == juce::KeyPress::escapeKey))
        return {EditorShortcut::Escape};
    if (ctrl && IsLetter(code, 'Z'))
        return {shift ? EditorShortcut::Redo : EditorShortcut::Undo};
    if (ctrl && IsLetter(code, 'Y'))
        return {EditorShortcut::Redo};
    const bool keypadPlus = code == kKeypadPlus || code == juce::KeyPress::numberPadAdd;
    const bool keypadMinus = code == kKeypadMinus || code == juce::KeyPress::numberPadSubtract;
    if (((code == '+' || keypadPlus) && flags == M::ctrlModifier) ||
        (code == '+' && flags == (M::ctrlModifier | M::shiftModifier)) ||
        (code == '=' && flags == (M::ctrlModifier | M::shiftModifier)))
        return {EditorShortcut::ZoomIn};
    if ((code == '-' || keypadMinus) && flags == M::ctrlModifier)
        return {EditorShortcut::ZoomOut};
    // The defaults give None with tag index -1.
    return {};
}

} // namespace Corvane::WrapperLib
