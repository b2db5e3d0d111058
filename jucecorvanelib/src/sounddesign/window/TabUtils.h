#pragma once

// The "Utilities" page: batch tools over the presets to work on (affixes, name format, macros,
// instrument id, parameter filters and values, variations, sound designers). Each click copies
// its inputs from the controls and hands a job to the controller.

#include "jucecorvanelib/src/sounddesign/window/JobStarter.h"
#include "jucecorvanelib/src/sounddesign/window/SDLookAndFeel.h"
#include "jucecorvanelib/src/sounddesign/window/TypeaheadEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

/// The comparison code of a filter operator ("==" 0, "<=" 1, ">=" 2, "<" 3, ">" 4, "!=" 5); -1
/// for any other text.
int ComparisonCode(const std::string& op) noexcept;

class TabUtils : public juce::Component,
                 public juce::Button::Listener,
                 public juce::ComboBox::Listener,
                 public ObserverSoundDesigner,
                 public JobStarter
{
public:
    explicit TabUtils(SoundDesignerModeController* controller);
    /// Leaves the controller's observers first.
    ~TabUtils() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;

    void OnPackChanged() override;
    void OnTaskEnded(int&) override {}

    SDLookAndFeel mLookAndFeel;
    SoundDesignerModeController* mController;
    juce::Label mAffixLabel;
    juce::TextEditor mAffixEditor;
    juce::ComboBox mAffixPositionBox;
    juce::ComboBox mAffixActionBox;
    juce::TextButton mAffixButton;
    juce::Label mFormatLabel;
    juce::TextButton mFormatButton;
    juce::TextButton mCheckButton;
    juce::Label mParameterLabel;
    TypeaheadEditor mParameterNameEditor;
    juce::ComboBox mOperatorBox;
    juce::TextEditor mValueEditor;
    juce::TextButton mGetSetButton;
    juce::TextButton mResetResultListButton;
    juce::Label mInstrumentLabel;
    juce::ComboBox mInstrumentBox;
    juce::TextButton mSetInstrumentButton;
    juce::Label mResetMacrosLabel;
    std::array<juce::TextButton, 5> mResetMacroButtons;
    juce::Label mRenameMacrosLabel;
    std::array<juce::TextButton, 5> mRenameMacroButtons;
    juce::TextButton mReformatButton;
    std::vector<std::string> mBasePresetNames;
    juce::Label mVariationLabel;
    juce::ComboBox mVariationBox;
    juce::TextButton mConvertToVariationButton;
    juce::Label mDesignersLabel;
    juce::ComboBox mDesignersBox;
    juce::Colour mBackgroundColour;
    int mLineThickness = 2;

private:
    // The rows of the tab, built in this order by the constructor.
    void BuildAffixAndFormatRows();
    void BuildParameterRow();
    void BuildInstrumentRows();
    void BuildMacroRows();
    void StyleButtons();
    void BuildDesignersRow();
    void ApplyOperator();
    void ClickGetSet();
};

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
