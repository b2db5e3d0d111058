#include "wrapperlib/src/GUI/EditorShortcuts.h"

#include "helpers/KeyModifiers.h"

#include <gtest/gtest.h>

using namespace Corvane::WrapperLib;

namespace
{

using Corvane::WrapperLib::KeyTesting::kAlt;
using Corvane::WrapperLib::KeyTesting::kCtrl;
using Corvane::WrapperLib::KeyTesting::kShift;

TEST(EditorShortcutsTest, LinuxKeyFormsMatchInTheEditorsOrder)
{
    struct Row
    {
        int keyCode;
        int modifiers;
        EditorShortcut expected;
        int tagIndex = -1;
        juce::juce_wchar text = 0;
    };
    using S = EditorShortcut;
    const Row rows[] = {
        {'f', kCtrl, S::OpenBrowserSearch},
        {'F', kCtrl, S::OpenBrowserSearch},
        {'f', kCtrl | kShift, S::None},
        {'l', kCtrl | kAlt, S::ShowLikedSounds},
        {'3', kCtrl | kAlt, S::SelectTag, 2}, // main row and keypad both arrive as '3'
        {'1', kCtrl | kAlt | kShift, S::SelectTag, 0},
        {65635, kCtrl | kAlt, S::SelectTag, 2}, // numeric-keypad 3
        {65641, kCtrl | kAlt, S::SelectTag, 8},
        {65632, kCtrl | kAlt, S::None},
        {65643, kCtrl, S::ZoomIn}, // numeric-keypad plus and minus
        {65643, kCtrl | kShift, S::None},
        {65645, kCtrl, S::ZoomOut},
        {'9', kCtrl, S::None},
        {'s', kCtrl | kAlt, S::SavePreset},
        {'S', kCtrl | kAlt | kShift, S::SavePreset},
        {'l', kAlt, S::EnableSessionLogs},
        {'L', kAlt | kShift, S::EnableSessionLogs},
        {'R', kShift, S::RebuildGui},
        {'d', kShift | kCtrl, S::ToggleDebugWindow},
        {juce::KeyPress::escapeKey, 0, S::Escape},
        {juce::KeyPress::escapeKey, 0, S::Escape, -1, juce::KeyPress::escapeKey},
        {juce::KeyPress::escapeKey, kShift, S::None},
        {'z', kCtrl, S::Undo}, // Ctrl+letter arrives lower case
        {'Z', kCtrl | kAlt, S::Undo},
        {'z', kCtrl | kShift, S::Redo},
        {'y', kCtrl, S::Redo},
        {'Y', kCtrl, S::Redo},
        {'z', 0, S::None},
        {'+', kCtrl, S::ZoomIn}, // also keypad plus
        {'+', kCtrl | kShift, S::ZoomIn}, // '=' with Shift arrives as '+'
        {'=', kCtrl | kShift, S::ZoomIn},
        {'=', kCtrl, S::None},
        {'+', kCtrl | kAlt, S::None},
        {'-', kCtrl, S::ZoomOut},
        {'-', kCtrl | kShift, S::None},
        {'a', 0, S::None},
    };
    for (const Row& row : rows)
    {
        const ShortcutMatch match =
            MatchEditorShortcut(juce::KeyPress(row.keyCode, juce::ModifierKeys(row.modifiers), row.text));
        EXPECT_EQ(match.shortcut, row.expected) << "key " << row.keyCode << " modifiers " << row.modifiers;
        EXPECT_EQ(match.tagIndex, row.tagIndex) << "key " << row.keyCode;
    }
}

} // namespace
