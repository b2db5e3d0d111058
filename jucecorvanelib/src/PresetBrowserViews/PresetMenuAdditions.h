#pragma once

#include <map>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::JuceCorvaneLib
{

/// What the browser adds to the result list's context menu: a titled menu, submenus by title
/// and a flag; the result list merges it into its menu.
struct PresetMenuAdditions
{
    juce::String title;
    juce::PopupMenu menu;
    std::map<juce::String, juce::PopupMenu> submenus;
    bool flag = false;
};

/// Nothing to add.
PresetMenuAdditions GetEmptyMenuAdditions();

/// Clicks `button` as the mouse would (down, then up at its origin, no modifier keys) when it
/// exists and is not toggled on; used by the editor's keyboard shortcuts.
void PressToggleButton(juce::Button* button);

} // namespace Corvane::JuceCorvaneLib
