#pragma once

// The browser's editable drop-down: a text box and a button whose menu lists the banks (flat) or
// the types with their subtypes (one sub-menu per type, each ending with " + New" to type a new
// subtype under it). For types it remembers the type of the chosen subtype. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/dialogs/IBrowserCombobox.h"

#include <cstdint>
#include <string>
#include <vector>

namespace juce
{
class PopupMenu;
}

namespace Corvane::JuceCorvaneLib
{

class ButtonBase;
class IPresetManager;
class PresetLibraryController;

namespace DeclarativeUI
{
class SShared;
}

class BrowserCombobox : public DeclarativeUI::SmartComponent,
                        public DeclarativeUI::ISmartComponentListener,
                        public IBrowserCombobox
{
public:
    enum Kind : std::int32_t
    {
        kTypes = 0,
        kPacks = 1,
        kOther = 2
    };
    static constexpr const char* kNewEntryText = " + New";

    BrowserCombobox(const std::string& name, IPresetManager& manager, PresetLibraryController& controller);

    /// Reads "fixed-button-w" and the required "item-type" ("Types", "Packs" or another kind).
    static BrowserCombobox* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// Binds the child named with "text" (a text box) and the one named with "button".
    void UpdateAfterChildrenLoading() override;

    /// Editable or read-only text; a type box starts editing with the focus when made editable.
    void SetTextEditable(bool editable);
    /// Refills the entries from the database (types: the built-in taxonomy).
    void ReloadItems();
    /// The menu as it would be shown now (ids: flat entries 1..n; types: subtypes from 1 across
    /// the sub-menus, then one " + New" per type).
    juce::PopupMenu BuildMenu();
    /// The menu's answer (0: dismissed).
    void ApplyMenuChoice(int id);

    TextBox* GetTextBox() const override { return mTextBox; }
    ButtonBase* GetButton() const noexcept { return mButton; }
    Kind GetKind() const noexcept { return mKind; }
    const std::vector<std::string>& GetItems() const noexcept { return mItems; }
    const std::string& GetSelectedType() const noexcept { return mSelectedType; }
    void SetSelectedType(std::string type) { mSelectedType = std::move(type); }
    const std::string& GetPreviousType() const noexcept { return mPreviousType; }
    void SetPreviousType(std::string type) { mPreviousType = std::move(type); }
    bool IsNewEntryPending() const noexcept { return mNewEntryPending; }
    void SetNewEntryPending(bool pending) noexcept { mNewEntryPending = pending; }
    bool HasFixedButtonWidth() const noexcept { return mFixedButtonWidth; }

    /// The box's text.
    std::string GetText() const override;
    void SetText(const std::string& text) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentTextValidated(DeclarativeUI::SmartComponent* component, bool success) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    /// The down arrow on the button clicks it.
    bool onSmartComponentArrowKey(DeclarativeUI::SmartComponent* component, bool up) override;
    /// The down arrow clicks the button.
    bool keyPressed(const juce::KeyPress& key) override;
    /// Disabled, the button hides and the text box gives up editing; enabled, both come back.
    void enablementChanged() override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

    /// The slots "SetEllipsis" and "SetNoEllipsis": an ellipsizing text box gives up (or takes
    /// back) the button's width, the combo box's height.
    void SetEllipsis(bool narrow);
    bool IsNarrowed() const noexcept { return mNarrowed; }

private:
    void OpenMenu();
    /// A press and release on the button, as a mouse would make them.
    void ClickButton();

    IPresetManager& mManager;
    PresetLibraryController& mController;
    TextBox* mTextBox = nullptr;
    ButtonBase* mButton = nullptr;
    Kind mKind = kOther;
    bool mFixedButtonWidth = false;
    bool mNarrowed = false;
    boost::signals2::signal<void(int)> mTextIsEditable;
    std::int32_t mSelectedIndex = -1;
    bool mNewEntryPending = false;
    std::vector<std::string> mItems;
    std::vector<std::string> mSubItems;
    /// The type of each of mSubItems, as the menu was built.
    std::vector<std::string> mSubItemTypes;
    std::string mSelectedType;
    std::string mPreviousType;
};

} // namespace Corvane::JuceCorvaneLib
