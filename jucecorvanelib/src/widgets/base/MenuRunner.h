#pragma once

// The one way a widget shows a popup menu. Inside a plug-in the menu is asynchronous (no nested
// loop on the host's UI thread): the chosen item id, 0 when the menu was dismissed, reaches the
// widget's callback later, and only while the widget still exists. Tests replace the showing
// with a chooser of their own.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Corvane::JuceCorvaneLib
{

class MenuRunner
{
public:
    /// Receives the chosen item id; 0 when the menu was dismissed.
    using Callback = std::function<void(int itemId)>;
    /// Shows the menu and hands the result to `done`, now or later (the test seam).
    using Shower = std::function<void(const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                                      std::function<void(int)> done)>;

    /// Shows `menu` for `owner` (its target component unless the options name one); `callback`
    /// runs with the result only when `owner` was not deleted meanwhile.
    static void Show(const juce::PopupMenu& menu, juce::Component& owner, Callback callback,
                     juce::PopupMenu::Options options = juce::PopupMenu::Options());
    /// Shows `menu` with no owner: at the mouse position unless the options name a target
    /// component. `callback` always runs with the result, so it must guard what it reaches.
    static void Show(const juce::PopupMenu& menu, Callback callback,
                     juce::PopupMenu::Options options = juce::PopupMenu::Options());

    /// Replaces the showing (empty restores JUCE's asynchronous menu); returns the previous one.
    static Shower SetShower(Shower shower);
};

} // namespace Corvane::JuceCorvaneLib
