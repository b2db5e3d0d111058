#pragma once

// A one-line field that proposes the plug-in's parameter names while the user types: the names
// are read on a click into the field, and every one containing the typed text (any case) is
// listed in a temporary window below the field.

#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

/// The candidates that contain `text`, both lower-cased in the current locale, in candidate
/// order; an empty text matches every one.
std::vector<std::string> MatchCandidates(const std::vector<std::string>& candidates, const std::string& text);

/// The suggestion list: a temporary, always-on-top desktop window.
class TypeaheadPopupMenu : public juce::Component, public juce::ListBoxModel
{
public:
    /// `ignoredText`: a clicked suggestion equal to it is not passed on.
    explicit TypeaheadPopupMenu(std::string ignoredText);
    ~TypeaheadPopupMenu() override;

    void resized() override;
    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent& event) override;
    void returnKeyPressed(int lastRowSelected) override;

    std::function<void(const std::string&)> mOnChoose;
    juce::ListBox mList;
    std::vector<std::string> mItems;
    std::string mIgnoredText;
};

class TypeaheadEditor : public juce::Component,
                        public juce::TextEditor::Listener,
                        public juce::KeyListener,
                        public juce::Timer,
                        public ObserverSoundDesigner
{
public:
    explicit TypeaheadEditor(SoundDesignerModeController* controller);
    /// Closes the suggestions and leaves the controller's observers.
    ~TypeaheadEditor() override;

    void resized() override;
    /// A press on the field, or anywhere while the suggestions are open: reads the candidates,
    /// and closes the list when the press was outside the typeahead.
    void mouseDown(const juce::MouseEvent& event) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    using juce::Component::keyPressed;
    void focusLost(FocusChangeType cause) override;
    /// The field's own focus loss, handled as the typeahead's.
    void textEditorFocusLost(juce::TextEditor& editor) override;
    void timerCallback() override;

    void OnPackChanged() override {}
    /// On the utilities page with one shared instrument: loads the first preset to work on
    /// when it is not current, so that the next click lists its parameters.
    void OnTaskEnded(int& currentTab) override;

    void UpdateSuggestions();
    void HideSuggestions();
    void CommitSuggestion(const std::string& text);

    /// Rows shown at once.
    static constexpr int kMaxVisibleRows = 15;
    static constexpr int kTimerIntervalMs = 200;

    std::vector<std::string> mMatches;
    std::unique_ptr<TypeaheadPopupMenu> mPopup;
    std::vector<std::string> mCandidates;
    juce::TextEditor mEditor;
    SoundDesignerModeController* mController;
    std::string mNoInstrumentMessage = "Press Check ! The instrument must be the same for all presets";
    int mSlotSelector = 1;
    /// Whether one of this process's windows is the desktop's foreground window.
    std::function<bool()> mIsForegroundProcess = [] { return juce::Process::isForegroundProcess(); };

    /// Whether the typeahead listens to every mouse press of the desktop.
    bool IsGlobalMouseListener() const noexcept { return mGlobalListener; }

private:
    /// Whether `component` is `root` or inside it.
    static bool IsWithin(const juce::Component* component, const juce::Component* root);
    bool mGlobalListener = false;
};

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
