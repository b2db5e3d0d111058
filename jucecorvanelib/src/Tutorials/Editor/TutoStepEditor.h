#pragma once

// The tutorial editor's step panel: the current step's title, preloaded preset, text blocks
// (one row each, a text and a style), the six signal slots (a component picked on the
// instrument's GUI and the slot driven on it), the picking and zone-drawing modes and a spell
// check of the texts. Every edit goes straight into the controller's model; the panel rebuilds
// itself from the model whenever the controller notifies it. Message thread only.

#include "jucecorvanelib/src/Preset/TextValidation.h"
#include "jucecorvanelib/src/Tutorials/Editor/TutoEditorController.h"
#include "jucecorvanelib/src/Tutorials/Editor/TutoEditorLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib::TutoEditor
{

/// The characters a step's title or a tutorial's name may hold.
inline constexpr const char* kAllowedNameCharacters = JuceCorvaneLib::kAllowedNameCharacters.data();
/// Whether every character of `text` is one of kAllowedNameCharacters (the empty text passes).
bool HasOnlyAllowedNameCharacters(const juce::String& text);

/// One text block of the current step: its text, its style and "Remove".
class SubstepComponent : public juce::Component,
                         public juce::Button::Listener,
                         public juce::TextEditor::Listener,
                         public juce::ComboBox::Listener,
                         public TutoCompObserver
{
public:
    SubstepComponent(int index, TutoEditorController* controller);
    ~SubstepComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void comboBoxChanged(juce::ComboBox* combo) override;
    void OnTutoChanged() override {}

    int GetIndex() const noexcept { return mIndex; }
    juce::TextEditor& GetTextEditor() noexcept { return mText; }
    juce::ComboBox& GetStyleChooser() noexcept { return mStyle; }
    juce::TextButton& GetRemoveButton() noexcept { return mRemove; }

private:
    /// The current step's block list, when a tutorial is open and a step is current.
    std::vector<StepTextBlock>* Blocks() const;

    TELookAndFeel mLook;
    int mIndex;
    juce::TextEditor mText;
    juce::ComboBox mStyle;
    juce::TextButton mRemove{"Remove"};
    TutoEditorController* mController;
};

class TutoStepEditor : public juce::Component,
                       public juce::Button::Listener,
                       public juce::TextEditor::Listener,
                       public juce::ComboBox::Listener,
                       public TutoCompObserver
{
public:
    static constexpr int kSlotCount = 6;
    static constexpr const char* kWrongTitleText = "Wrong character in step name !";

    explicit TutoStepEditor(TutoEditorController* controller);
    ~TutoStepEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void comboBoxChanged(juce::ComboBox* combo) override;
    void OnTutoChanged() override;

    // ---- what the window and the tests reach ----
    juce::Label& GetTitleLabel() noexcept { return mTitleLabel; }
    juce::TextEditor& GetTitleEditor() noexcept { return mTitleEditor; }
    juce::Label& GetPresetLabel() noexcept { return mPresetLabel; }
    juce::TextButton& GetPresetButton() noexcept { return mPresetButton; }
    juce::TextButton& GetAddButton() noexcept { return mAddButton; }
    juce::TextButton& GetComponentButton() noexcept { return mComponentButton; }
    juce::TextButton& GetZonesButton() noexcept { return mZonesButton; }
    juce::TextButton& GetSpellButton() noexcept { return mSpellButton; }
    juce::TextButton& GetSlotButton(int slot) { return *mSlotButtons.at(slot); }
    juce::ComboBox& GetSlotCombo(int slot) { return *mSlotCombos.at(slot); }
    juce::Component& GetTextList() noexcept { return mTextList; }
    juce::Viewport& GetTextViewport() noexcept { return mTextViewport; }
    juce::Component& GetWarningsList() noexcept { return mWarnings; }
    juce::Viewport& GetWarningsViewport() noexcept { return mWarningsViewport; }
    juce::Label& GetWarningsLabel() noexcept { return mWarningsLabel; }
    /// The text-block rows, in child order.
    std::vector<SubstepComponent*> GetRows() const;

private:
    void UpdateSignalSlots();
    void EndZoneEditing();
    void ReleaseSlotButtons();
    void DeleteRows();
    void DeleteWarnings();
    bool HasCurrentStep() const;

    TELookAndFeel mLook;
    TutoEditorController* mController;
    juce::Label mTitleLabel;
    juce::TextEditor mTitleEditor;
    juce::Label mPresetLabel;
    juce::TextButton mPresetButton{"Save current state as preloaded preset"};
    juce::Component mTextList;
    juce::Viewport mTextViewport;
    juce::TextButton mAddButton{"Add Text"};
    juce::Component mWarnings;
    juce::Viewport mWarningsViewport;
    juce::Label mWarningsLabel;
    juce::TextButton mComponentButton{"Component Selection"};
    juce::TextButton mZonesButton{"Zones Editor"};
    juce::TextButton mSpellButton{"Check Spell"};
    std::map<int, std::unique_ptr<juce::TextButton>> mSlotButtons;
    std::map<int, std::unique_ptr<juce::ComboBox>> mSlotCombos;
    std::int32_t mButtonWidth = 50;
    juce::Colour mBackground = juce::Colour::fromString("FF27272d");
    std::int32_t mButtonHeight = 30;
    std::int32_t mLabelWidth = 250;
    std::int32_t mRowHeight = 30;
    std::int32_t mWarningHeight = 16;
    std::int32_t mTextRowHeight = 60;
    std::int32_t mSpacing = 5;
    std::int32_t mMargin = 10;
};

} // namespace Corvane::JuceCorvaneLib::TutoEditor
