#pragma once

// Which editor-wide shortcut a key press is, in JUCE's Linux forms: Ctrl+letter arrives in lower
// case, keypad digits and plus arrive as '1'-'9' and '+', and '=' with Shift arrives as '+'. The
// editor view checks the shortcut's further conditions (debug mode, undo history, host) itself.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::WrapperLib
{

enum class EditorShortcut
{
    None,
    OpenBrowserSearch, ///< Ctrl+F
    ShowLikedSounds, ///< Ctrl+Alt+L
    SelectTag, ///< Ctrl+Alt+1..9
    SavePreset, ///< Ctrl+Alt+S (Shift: save as)
    EnableSessionLogs, ///< Alt+L
    RebuildGui, ///< Shift+R
    ToggleDebugWindow, ///< Shift+D
    Escape, ///< Escape alone
    Undo, ///< Ctrl+Z
    Redo, ///< Ctrl+Y, Ctrl+Shift+Z
    ZoomIn, ///< Ctrl+'+', Ctrl+Shift+'=' (arrives as '+')
    ZoomOut, ///< Ctrl+'-'
};

struct ShortcutMatch
{
    EditorShortcut shortcut = EditorShortcut::None;
    /// Tag index (digit − 1) for SelectTag; -1 otherwise.
    int tagIndex = -1;
};

/// The first shortcut, in the editor's order, that the key press matches.
ShortcutMatch MatchEditorShortcut(const juce::KeyPress& key) noexcept;

} // namespace Corvane::WrapperLib
