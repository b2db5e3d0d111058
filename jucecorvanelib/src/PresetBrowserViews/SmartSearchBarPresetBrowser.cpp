// The preset browser's search field with its drop-down of filter values.

#include "jucecorvanelib/src/PresetBrowserViews/SmartSearchBarPresetBrowser.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowserViews/ActiveFiltersComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowserViews/SearchResultDialog.h"
#include "jucecorvanelib/src/PresetBrowserViews/ViewGuard.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{

// True when none of Shift, Ctrl and Alt is held, so Shift+Left at the start of the text does not
// jump to the active filters.
bool IsPlain(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    return !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
}

} // namespace

SmartSearchBarPresetBrowser::SmartSearchBarPresetBrowser(const std::string& name, const TextBoxAttribute& attributes,
                                                         PresetBrowserController& controller,
                                                         DeclarativeUI::SShared& shared)
    : SmartSearchBar(name, attributes), mController(controller), mShared(&shared),
      mDialogParent(shared.mRootComponent)
{
    RegisterSignal<void()>("FilterValidatedVoid", &mFilterValidatedVoid);
    RegisterSignal<void(int)>("FilterValidated", &mFilterValidated);
    RegisterSignal<void()>("DeleteKeyPressed", &mDeleteKeyPressed);
    // Tab in the text hands the focus to the bar itself, where the arrows walk the filters.
    setWantsKeyboardFocus(true);
    SetFocusForwarding(false);
}

SmartSearchBarPresetBrowser* SmartSearchBarPresetBrowser::Create(const XmlNode* element, const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    TextBoxAttribute attributes = GetTextBoxAttribute(element, shared);
    attributes.mEditable = true;
    PresetBrowserController& controller = RequireBrowserController(shared);
    // Built only once the controller has been found, since the bar keeps a reference to it for
    // life.
    auto bar = std::make_unique<SmartSearchBarPresetBrowser>(name, attributes, controller, shared);
    bar->SetRefreshDelay(ReadRefreshDelay(element));
    return bar.release();
}

void SmartSearchBarPresetBrowser::NotifyPresetChosen(bool chosen)
{
    if (chosen && mResultDialog != nullptr && mResultDialog->IsShown())
        mResultDialog->HideResults();
    mPresetChosen = chosen;
}

void SmartSearchBarPresetBrowser::InitAfterAllGUILoaded()
{
    // The dialog is bound only here, so whatever can run earlier has to cope with a null
    // mResultDialog.
    mResultDialog = mShared->GetRequiredComponentAs<SearchResultDialog>(kDialogName, "", "");
    // Under the root the drop-down is drawn over whatever lies below the bar.
    if (mDialogParent != nullptr && mResultDialog->getParentComponent() != mDialogParent)
        mDialogParent->addChildComponent(mResultDialog);
    mResultDialog->SetSearchBar(this);
    UpdateChildrenBounds();
    SmartSearchBar::InitAfterAllGUILoaded();
}

ActiveFiltersComponent* SmartSearchBarPresetBrowser::ActiveFilters() const
{
    // A view of another class gives null just as a missing view does, and callers treat both as
    // having no filters.
    return dynamic_cast<ActiveFiltersComponent*>(mController.GetActiveFilters().view);
}

// Counts an item only when it is visible and its text is among the strip's shown names. Two such
// items, Bass and Warm, give "Currently 2 Active filters : Bass, Warm, ", with the separator after
// the last name too, because the callers put this text into longer spoken ones.
std::string SmartSearchBarPresetBrowser::GetActiveFiltersText() const
{
    const ActiveFiltersComponent* strip = ActiveFilters();
    if (strip == nullptr)
        return "Currently no active filters.";
    const std::set<std::string> shown = strip->GetShownNames();
    std::string names;
    std::size_t count = 0;
    // In the strip's order, which is the order the filters were chosen in.
    for (std::size_t i = 0; i < strip->GetItemCount(); ++i)
    {
        const EditableButton* item = strip->GetItem(i);
        if (item == nullptr || !item->isVisible() || shown.count(item->GetText()) == 0)
            continue;
        names += item->GetText() + ", ";
        ++count;
    }
    if (count == 0)
        return "Currently  no active filters.";
    return "Currently " + std::to_string(count) + " Active filters : " + names;
}

void SmartSearchBarPresetBrowser::UpdateEditorTitle()
{
    const std::string text = GetText();
    std::string title = "Search editor, " + GetActiveFiltersText();
    if (text.empty())
        title += " Type in to search presets then press Enter to apply filter, use arrow keys to select filters or "
                 "tab to exit the editor. ";
    else
        title += " Press Enter to filter by current name : " + text +
                 ", type in to change it, use arrow keys to select filters or tab to exit the editor. ";
    GetEditor().setTitle(Utf8ToJuce(title));
}

void SmartSearchBarPresetBrowser::OnSearchTextSettled()
{
    if (mResultDialog == nullptr)
        return;
    const std::string text = GetText();
    if (text.empty())
    {
        mResultDialog->HideResults();
        return;
    }
    // The dialog takes its position in its parent's coordinates, so the bar's lower left corner is
    // converted first. A bar 24 high lying at 100, 10 in that parent puts the dialog at 100, 34,
    // as wide as the bar.
    juce::Point<int> corner(0, getHeight());
    if (mDialogParent != nullptr)
        corner = mDialogParent->getLocalPoint(this, corner);
    mResultDialog->ShowResults(text, corner.x, corner.y, getWidth());
}

void SmartSearchBarPresetBrowser::mouseDown(const juce::MouseEvent& event)
{
    // A click on a bar that already holds text offers the values again without waiting for the
    // refresh delay. The base handler runs afterwards even if that fails with a std::exception.
    if (!GetText().empty())
        RunGuarded(ADrawable::GetName(), [this] { OnSearchTextSettled(); });
    SmartSearchBar::mouseDown(event);
}

void SmartSearchBarPresetBrowser::EmitValidated()
{
    // The flag is a pulse: listeners see 1 and then 0 within the same call, before the plain
    // signal follows.
    mFilterValidated(1);
    mFilterValidated(0);
    mFilterValidatedVoid();
}

void SmartSearchBarPresetBrowser::FocusResults()
{
    IPresetBrowserView* view = mController.GetBrowserView();
    if (view != nullptr && view->HasResultList())
        view->FocusResultListFirstRow();
}

bool SmartSearchBarPresetBrowser::ApplyResult(std::int64_t index)
{
    // All checks come before the first change, so a false result means that the dialog, the
    // signals and the filters were left alone.
    if (mResultDialog == nullptr || index < 0 || static_cast<std::size_t>(index) >= mResultDialog->GetItems().size())
        return false;
    const SearchResultComponent* item = mResultDialog->GetItems()[static_cast<std::size_t>(index)];
    if (item == nullptr)
        return false;
    // A copy: toggling the filter refreshes the lists, and the item's dialog with them.
    const ActiveFilter entry = item->GetEntry();
    mResultDialog->ClearSelection();
    mResultDialog->RefreshItemColours();
    mResultDialog->HideResults();
    // The signals and the toggle may both lead to the bar's deletion. From here on, members are
    // used only after a check, while entry is a local copy and outlives the bar. The result stays
    // true because the item itself was valid.
    const juce::Component::SafePointer<SmartSearchBarPresetBrowser> self(this);
    EmitValidated();
    if (self == nullptr)
        return true;
    entry.Toggle();
    if (self == nullptr)
        return true;
    // The typed text served to find the filter, so it is emptied and reported at once instead of
    // staying in force as a text search beside the new filter. The listeners of that report may
    // delete the bar too, hence one more check.
    ClearAndSettleNow();
    if (self != nullptr)
        FocusResults();
    return true;
}

// Return has three outcomes. With the dialog shown and a value selected, that value is applied and
// nothing else happens. With the dialog shown but nothing selected, it is hidden and the typed
// text counts. With no dialog shown, the typed text counts directly.
void SmartSearchBarPresetBrowser::OnSearchValidated()
{
    if (mResultDialog != nullptr && mResultDialog->IsShown())
    {
        if (mResultDialog->HasSelection())
        {
            ApplyResult(static_cast<std::int64_t>(mResultDialog->GetSelectedIndex()));
            return;
        }
        mResultDialog->HideResults();
    }
    const juce::Component::SafePointer<SmartSearchBarPresetBrowser> self(this);
    EmitValidated();
    if (self == nullptr)
        return;
    // The controller is reached through a member reference, so this may run only while the bar
    // still exists.
    mController.SelectFirstResult();
    FocusResults();
}

void SmartSearchBarPresetBrowser::MoveToActiveFilters(bool right)
{
    ActiveFiltersComponent* strip = ActiveFilters();
    // A missing strip and one without shown names are answered alike: the message is spoken and
    // the focus stays where it was.
    if (strip == nullptr || strip->GetShownNames().empty())
        mController.SpeakText("No active filter");
    else
        strip->FocusFirstButton(right);
}

// Serves two sources: the editor's keys, which arrive through the listener overload of the base
// class, and the bar's own keys while it holds the focus itself. The guarded body sets answered
// when it has dealt with a key; otherwise, also after a caught exception, the key goes on to the
// base handler.
bool SmartSearchBarPresetBrowser::keyPressed(const juce::KeyPress& key)
{
    IPresetBrowserView* view = mController.GetBrowserView();
    if (mResultDialog == nullptr || view == nullptr || !view->HasResultList())
    {
        CLog::GetInstance().Log("gui", CLog::kError, "Missing components in SmartSearchBarPresetBrowser::keyPressed.");
        return false;
    }
    const int code = key.getKeyCode();
    const bool plain = IsPlain(key);
    bool answered = false;
    bool result = false;
    RunGuarded(ADrawable::GetName(), [&] {
        juce::TextEditor& editor = GetEditor();
        if (editor.hasKeyboardFocus(false))
        {
            const int caret = editor.getCaretPosition();
            // With "Bass" in the editor the length is 4, so Left leaves the text at caret 0 and
            // Right at caret 3 or 4. In an empty editor both leave at once.
            const int length = editor.getTotalNumChars();
            // Right already leaves the text from before its last character.
            if (plain && ((code == juce::KeyPress::leftKey && caret == 0) ||
                          (code == juce::KeyPress::rightKey && (length == 0 || caret >= length - 1))))
                MoveToActiveFilters(code == juce::KeyPress::rightKey);
            else if (code == juce::KeyPress::tabKey)
            {
                editor.giveAwayKeyboardFocus();
                // When the bar takes the focus, focusGained hides the offered values and renews
                // the spoken texts.
                grabKeyboardFocus();
                answered = result = true;
                return;
            }
        }
        else if (hasKeyboardFocus(false))
        {
            if (plain && (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey))
            {
                MoveToActiveFilters(code == juce::KeyPress::rightKey);
                answered = result = true;
                return;
            }
            // Taken with or without modifiers, unlike the arrows and Return around it. While the
            // editor has the focus this branch is not reached, so there the keys go on editing the
            // text.
            if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
            {
                mDeleteKeyPressed();
                answered = result = true;
                return;
            }
            if (plain && code == juce::KeyPress::returnKey)
            {
                FocusAndSelectAll();
                answered = result = true;
                return;
            }
        }
        // The keys below act alike whether the editor or the bar has the focus; combinations with
        // a modifier are left to the base handler.
        if (!plain)
            return;
        if (code == juce::KeyPress::downKey)
        {
            if (mResultDialog->IsShown())
                mResultDialog->SelectNextRow();
            else if (GetEditor().hasKeyboardFocus(false))
                mController.SpeakText("No filter found");
            // Taken even when there was no row to move to, so that the editor does not act on the
            // key as well.
            answered = result = true;
        }
        else if (code == juce::KeyPress::upKey)
            answered = result = true;
        else if (code == juce::KeyPress::escapeKey)
        {
            if (mResultDialog->IsShown())
            {
                mResultDialog->HideResults();
                FocusAndSelectAll();
            }
            answered = result = true;
        }
    });
    if (answered)
        return result;
    return DeclarativeUI::SmartComponent::keyPressed(key);
}

void SmartSearchBarPresetBrowser::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    RunGuarded(ADrawable::GetName(), [this, &editor] {
        if (mResultDialog != nullptr)
            mResultDialog->HideResults();
        FocusAndSelectAll();
        SmartSearchBar::textEditorEscapeKeyPressed(editor);
    });
}

void SmartSearchBarPresetBrowser::focusGained(FocusChangeType cause)
{
    RunGuarded(ADrawable::GetName(), [this] {
        if (mResultDialog != nullptr && mResultDialog->IsShown())
            mResultDialog->HideResults();
        // Built anew on every focus, because the filters may have changed since the last time.
        SetAccessibilityTexts("Preset Searchbar : " + GetActiveFiltersText(), "", "", false);
        UpdateEditorTitle();
    });
    SmartSearchBar::focusGained(cause);
}

void SmartSearchBarPresetBrowser::focusLost(FocusChangeType cause)
{
    // JUCE has already recorded the new focus owner when this runs. Moving from the bar into its
    // own editor offers the values for the present text again, which focusGained had hidden; a
    // move to any other component shows nothing.
    if (juce::Component::getCurrentlyFocusedComponent() == &GetEditor())
        RunGuarded(ADrawable::GetName(), [this] { OnSearchTextSettled(); });
    SmartSearchBar::focusLost(cause);
}

} // namespace Corvane::JuceCorvaneLib
