#pragma once

#include <map>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::JuceCorvaneLib
{

class PresetLibraryController;
class TextInputPopup;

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

/// The "Copy To Bank" submenu for the presets of `paths`: one item per user bank, which copies
/// them there, then "+ New Bank", which asks `popup` for the name of a bank to create and copy
/// them into (nothing when the popup is gone by then).
PresetMenuAdditions BuildBanksMenu(const std::vector<std::string>& paths, PresetLibraryController& controller,
                                   TextInputPopup* popup);

} // namespace Corvane::JuceCorvaneLib
