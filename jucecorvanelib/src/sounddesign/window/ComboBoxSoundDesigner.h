#pragma once

// The pack selector of the sound-design toolbar: a combo box that refills its packs each time it
// is pressed, before its popup opens.

#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

class ComboBoxSoundDesigner : public juce::ComboBox
{
public:
    ComboBoxSoundDesigner(const juce::String& name, SoundDesignerModeController* controller);

    /// Refills the list and opens the popup, whatever the button or the enabled state.
    void mouseDown(const juce::MouseEvent& event) override;
    /// The pack names (ids 1..n, empty names skipped), a separator, "Full Result List" (n + 1)
    /// and "From Selection" (n + 2). Without a browser controller the status says so.
    void RefreshPackItems();
    /// Replaces the items of `box` by `packNames` and the two result-list entries, as above.
    static void FillPackItems(juce::ComboBox& box, const std::vector<std::string>& packNames);

    SoundDesignerModeController* mController;
};

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
