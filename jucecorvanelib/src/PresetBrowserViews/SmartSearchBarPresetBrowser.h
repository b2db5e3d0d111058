#pragma once

// The preset browser's search field: while the user types it offers the matching filter values
// in the result dialog below itself; Return or a click applies the chosen value as a filter, or,
// without one, takes the typed text as the browser's text search; the arrows lead between the
// text, the offered values and the strip of active filters; the spoken texts of the search follow
// the filters in effect. Message thread only.

#include "jucecorvanelib/src/PresetBrowserViews/SmartSearchBar.h"

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class ActiveFiltersComponent;
class PresetBrowserController;
class SearchResultDialog;

class SmartSearchBarPresetBrowser : public SmartSearchBar
{
public:
    /// The shared component the bar binds its result dialog under.
    static constexpr const char* kDialogName = "SearchResultDialog";

    SmartSearchBarPresetBrowser(const std::string& name, const TextBoxAttribute& attributes,
                                PresetBrowserController& controller, DeclarativeUI::SShared& shared);

    /// The "smartsearchbarpresetbrowser" element: the text-box attributes (always editable) and
    /// "refresh-delay". Throws std::runtime_error without the preset manager's browser controller.
    static SmartSearchBarPresetBrowser* Create(const XmlNode* element, const std::string& name,
                                               DeclarativeUI::SShared& shared);

    /// Applies the value of the dialog's item `index` as a filter; false for no such item.
    bool ApplyResult(std::int64_t index);
    /// What the spoken texts say of the filters in effect.
    std::string GetActiveFiltersText() const;

    SearchResultDialog* GetResultDialog() const noexcept { return mResultDialog; }

    /// A preset was chosen (a result row loaded): the offered values go away first.
    void NotifyPresetChosen(bool chosen);
    bool IsPresetChosen() const noexcept { return mPresetChosen; }
    void InitAfterAllGUILoaded() override;
    void mouseDown(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    using SmartSearchBar::keyPressed;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void UpdateEditorTitle() override;
    void OnSearchTextSettled() override;
    void OnSearchValidated() override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;

private:
    using VoidSignal = boost::signals2::signal<void()>;
    /// The validated flag travels as 1 and 0, as the other flags of the bar do.
    using FlagSignal = boost::signals2::signal<void(int)>;

    /// The strip of active filters the controller shows them on, or null.
    ActiveFiltersComponent* ActiveFilters() const;
    /// Left or Right towards the strip: its last (Left) or first (Right) filter, or the spoken
    /// "No active filter".
    void MoveToActiveFilters(bool right);
    void EmitValidated();
    /// The browser's result list takes the focus on its first row.
    void FocusResults();

    PresetBrowserController& mController;
    DeclarativeUI::SShared* mShared;
    DeclarativeUI::SmartComponent* mDialogParent;
    SearchResultDialog* mResultDialog = nullptr;
    VoidSignal mFilterValidatedVoid;
    FlagSignal mFilterValidated;
    VoidSignal mDeleteKeyPressed;
    bool mPresetChosen = false;
};

} // namespace Corvane::JuceCorvaneLib
