#include "wrapperlib/src/GUI/EditorShortcuts.h"

namespace Corvane::WrapperLib
{
namespace
{

bool IsLetter(int keyCode, char upper) noexcept
{
    return keyCode == upper || keyCode == upper - 'A' + 'a';
}

} // namespace

ShortcutMatch MatchEditorShortcut(const juce::KeyPress& key) noexcept
{
    using M = juce::ModifierKeys;
    const int code = key.getKeyCode();
    const M mods = key.getModifiers();
    const int flags = mods.getRawFlags() & (M::shiftModifier | M::ctrlModifier | M::altModifier);
    const bool shift = mods.isShiftDown();
    const bool ctrl = mods.isCtrlDown();
    const bool alt = mods.isAltDown();

    if (IsLetter(code, 'F') && flags == M::ctrlModifier)
        return {EditorShortcut::OpenBrowserSearch};
    if (ctrl && alt)
    {
        if (IsLetter(code, 'L'))
            return {EditorShortcut::ShowLikedSounds};
        if (code >= '1' && code <= '9')
            return {EditorShortcut::SelectTag, code - '1'};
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
    if ((code == '+' && (flags == M::ctrlModifier || flags == (M::ctrlModifier | M::shiftModifier))) ||
        (code == '=' && flags == (M::ctrlModifier | M::shiftModifier)))
        return {EditorShortcut::ZoomIn};
    if (code == '-' && flags == M::ctrlModifier)
        return {EditorShortcut::ZoomOut};
    return {};
}

} // namespace Corvane::WrapperLib
