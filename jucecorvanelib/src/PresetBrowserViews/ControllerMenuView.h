#pragma once

// The browser controller's menus as JUCE popup menus.

#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// The entries as a popup menu; an entry's action runs when it is chosen.
inline juce::PopupMenu ToPopupMenu(const std::vector<ControllerMenuEntry>& entries)
{
    juce::PopupMenu menu;
    for (const ControllerMenuEntry& entry : entries)
    {
        if (entry.separator)
            menu.addSeparator();
        else if (!entry.subEntries.empty())
            menu.addSubMenu(Utf8ToJuce(entry.text), ToPopupMenu(entry.subEntries), entry.enabled);
        else
            menu.addItem(Utf8ToJuce(entry.text), entry.enabled, false, entry.action);
    }
    return menu;
}

/// Whether the entries hold one that is no separator (a sub-menu entry always has entries).
inline bool HasMenuEntry(const std::vector<ControllerMenuEntry>& entries)
{
    for (const ControllerMenuEntry& entry : entries)
        if (!entry.separator)
            return true;
    return false;
}

} // namespace Corvane::JuceCorvaneLib
