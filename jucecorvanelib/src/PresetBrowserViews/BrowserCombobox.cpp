/*
 * Couples a text box and a button into a drop-down fed by the preset library, with banks in a flat
 * menu and types as submenus of their subtypes. Create settles the kind from an attribute, and
 * UpdateAfterChildrenLoading must then find the two children before clicks and edits have any
 * effect. Each opening builds the menu afresh, and ApplyMenuChoice decodes the chosen id from the
 * lists that BuildMenu left behind, so the numbering in the two must change together. Validated
 * text is passed to this component's own listeners.
 */
#include "jucecorvanelib/src/PresetBrowserViews/BrowserCombobox.h"

#include "basictools/common/CException.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/Preset/TextValidation.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowserViews/SearchResultDialog.h"
#include "jucecorvanelib/src/PresetBrowserViews/ViewGuard.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"

#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{

constexpr const char* kLocation = "jucecorvanelib/src/PresetBrowserViews/BrowserCombobox";

// Casting the address instead of the reference gives null on a mismatch, so the failure carries
// the browser's own error text and not std::bad_cast.
PresetLibraryController& RequireLibrary(DeclarativeUI::SShared& shared)
{
    auto* library = dynamic_cast<PresetLibraryController*>(&RequireBrowserController(shared));
    if (library == nullptr)
        throw std::runtime_error(kNoBrowserControllerText);
    return *library;
}

} // namespace

BrowserCombobox::BrowserCombobox(const std::string& name, IPresetManager& manager, PresetLibraryController& controller)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mManager(manager), mController(controller)
{
    // A slot of type void() cannot carry a flag, so each value of SetEllipsis gets a slot of its
    // own.
    RegisterSlot<void()>("SetEllipsis", [this] { SetEllipsis(true); });
    RegisterSlot<void()>("SetNoEllipsis", [this] { SetEllipsis(false); });
    RegisterSignal<void(int)>("TextIsEditable", &mTextIsEditable);
}

BrowserCombobox* BrowserCombobox::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const bool fixedButtonWidth =
        GetOptionalBoolAttributeOrConstant("fixed-button-w", element, style, false, shared.mDoubleConstants);
    PresetLibraryController& library = RequireLibrary(shared);
    // Held by a unique_ptr because the missing attribute below throws; ownership passes to the
    // caller at the release.
    auto combobox = std::make_unique<BrowserCombobox>(name, *library.GetPresetManager(), library);
    combobox->mFixedButtonWidth = fixedButtonWidth;
    const XmlAttribute* itemType = FindAttribute("item-type", element, style);
    if (itemType == nullptr)
        throw CException(MissingAttributeMessage("item-type"), kLocation, __LINE__);
    const std::string kind(AttributeText(itemType));
    // The match is exact and case-sensitive: "types" gives kOther, for which ReloadItems fills in
    // nothing.
    combobox->mKind = kind == "Types" ? kTypes : kind == "Packs" ? kPacks : kOther;
    return combobox.release();
}

void BrowserCombobox::UpdateAfterChildrenLoading()
{
    for (int k = 0; k < GetNumChildRecords(); ++k)
    {
        SmartComponent* child = GetChildAt(k);
        if (child == nullptr)
            continue;
        const std::string childName = child->getName().toStdString();
        // "text" is tested before "button", so a name with both counts as the text box. If several
        // children match, the last one wins.
        if (childName.find("text") != std::string::npos)
        {
            // A matching name on the wrong class throws, but a child that is absent altogether
            // does not. That is why the other methods test mTextBox and mButton for null.
            mTextBox = dynamic_cast<TextBox*>(child);
            if (mTextBox == nullptr)
                throw CException("[BrowserCombobox] Missing mandatory component <textbox> in BrowserCombobox", kLocation,
                                 __LINE__);
            mTextBox->SetInputRestriction(0, std::string(kAllowedNameCharacters));
            mTextBox->SetSelectAllOnEdit(false);
            mTextBox->setEnabled(true);
            mTextBox->AddListener(this);
        }
        else if (childName.find("button") != std::string::npos)
        {
            mButton = dynamic_cast<ButtonBase*>(child);
            if (mButton == nullptr)
                throw CException("[BrowserCombobox] Missing mandatory component <button> or <ibutton> in BrowserCombobox",
                                 kLocation, __LINE__);
            mButton->AddListener(this);
        }
    }
    SetHandlesKeys(false);
    if (mTextBox != nullptr)
        mTextBox->SetHandlesKeys(false);
    SmartComponent::UpdateAfterChildrenLoading();
}

std::string BrowserCombobox::GetText() const
{
    return mTextBox != nullptr ? mTextBox->GetText() : SmartComponent::GetText();
}

void BrowserCombobox::SetText(const std::string& text)
{
    if (mTextBox == nullptr)
    {
        SmartComponent::SetText(text);
        return;
    }
    mTextBox->SetTextBoxText(text);
    mTextBox->repaint();
}

// Signals 1 or 0 to whatever is connected to TextIsEditable. Types go straight into edit mode with
// the text selected, whereas the other kinds merely become editable and wait for the user.
void BrowserCombobox::SetTextEditable(bool editable)
{
    if (mTextBox == nullptr)
        return;
    mTextBox->SetEditable(editable);
    mTextIsEditable(editable ? 1 : 0);
    if (mKind == kTypes && editable)
    {
        mTextBox->SetEditMode(true);
        mTextBox->FocusAndSelectAll();
    }
}

// Replaces mItems for types and packs; for kOther the list stays as it was.
void BrowserCombobox::ReloadItems()
{
    if (mKind == kTypes)
    {
        mItems.clear();
        for (const auto& [type, subtypes] : TypeSubtypesFor(kProductInstrumentId))
            mItems.push_back(type);
    }
    else if (mKind == kPacks)
    {
        // Sound design offers every bank that holds this instrument's visible presets.
        mItems = mManager.IsSoundDesignMode() ? mController.GetFilteredPackNames(2, 2, kProductInstrumentId)
                                              : mController.ListPackNames(1);
    }
}

juce::PopupMenu BrowserCombobox::BuildMenu()
{
    ReloadItems();
    juce::PopupMenu menu;
    // Ids start at 1 because a JUCE menu reports 0 when it is dismissed. The entry equal to the
    // current text is ticked.
    if (mKind != kTypes)
    {
        const std::string current = GetText();
        for (std::size_t k = 0; k < mItems.size(); ++k)
            menu.addItem(static_cast<int>(k) + 1, mItems[k], true, mItems[k] == current);
        return menu;
    }
    // Both lists grow in step, so one id finds a subtype and the type it belongs to. They must be
    // emptied first, or the ids of this menu would point at entries of the last one.
    mSubItems.clear();
    mSubItemTypes.clear();
    std::vector<juce::PopupMenu> subMenus(mItems.size());
    for (std::size_t t = 0; t < mItems.size(); ++t)
        for (const std::string& subtype :
             mController.GetModel().GetSubtypeNames(mItems[t], static_cast<std::uint32_t>(kProductInstrumentId)))
        {
            mSubItems.push_back(subtype);
            mSubItemTypes.push_back(mItems[t]);
            subMenus[t].addItem(static_cast<int>(mSubItems.size()), subtype);
        }
    // Ids run on across the submenus. With type A holding two subtypes and type B three, A has 1
    // and 2, B has 3 to 5, and firstFree is 6; the new-entry items then get 6 for A and 7 for B.
    const int firstFree = static_cast<int>(mSubItems.size()) + 1;
    for (std::size_t t = 0; t < mItems.size(); ++t)
    {
        // Has to be added before addSubMenu, which takes the submenu by value: later additions
        // would not show.
        subMenus[t].addItem(firstFree + static_cast<int>(t), kNewEntryText);
        menu.addSubMenu(mItems[t], subMenus[t]);
    }
    // getLookAndFeel: this combobox's own, else the nearest ancestor's, else the default.
    menu.setLookAndFeel(&getLookAndFeel());
    return menu;
}

// Reverses the numbering of BuildMenu. Ids of 0 or less, or beyond the last entry, change nothing.
void BrowserCombobox::ApplyMenuChoice(int id)
{
    if (id <= 0 || mTextBox == nullptr)
        return;
    if (mKind != kTypes)
    {
        if (static_cast<std::size_t>(id) > mItems.size())
            return;
        mSelectedIndex = id - 1;
        mTextBox->SetTextBoxText(mItems[static_cast<std::size_t>(mSelectedIndex)]);
        mTextBox->NotifyValidated(true);
        return;
    }
    const std::size_t subCount = mSubItems.size();
    if (static_cast<std::size_t>(id) <= subCount)
    {
        // The type as the menu showed it: the database may have changed while the menu was open.
        mSelectedType = mSubItemTypes[static_cast<std::size_t>(id) - 1];
        // Ends a new entry begun earlier, so the next click on the text box opens the menu again.
        mNewEntryPending = false;
        mTextBox->SetTextBoxText(mSubItems[static_cast<std::size_t>(id) - 1]);
        mTextBox->NotifyValidated(true);
        return;
    }
    // With five subtypes, id 7 gives 7 - 5 - 1 = 1, the second type.
    const std::size_t typeIndex = static_cast<std::size_t>(id) - subCount - 1;
    if (typeIndex >= mItems.size())
        return;
    // Kept so that an entry left blank can fall back on the type chosen before.
    mPreviousType = mSelectedType;
    mSelectedType = mItems[typeIndex];
    mTextBox->SetTextBoxText("");
    SetTextEditable(true);
    // While this is set, a click on the text box resumes typing instead of opening the menu.
    mNewEntryPending = true;
}

void BrowserCombobox::OpenMenu()
{
    // Building at this point also refreshes the lists that the callback reads, so the chosen id
    // fits the menu on screen.
    const juce::PopupMenu menu = BuildMenu();
    const juce::PopupMenu::Options options = juce::PopupMenu::Options()
                                                 .withTargetComponent(this)
                                                 .withMaximumNumColumns(1)
                                                 .withMinimumWidth(getWidth());
    MenuRunner::Show(menu, *this, [this](int id) { RunGuarded(getName().toStdString(), [&] { ApplyMenuChoice(id); }); },
                     options);
}

void BrowserCombobox::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    mouseUp(event);
    // For types the text box acts as a second button until a new entry is being typed. For the
    // other kinds a click on it opens nothing, as it is there for typing.
    const bool typeBoxClick = component == mTextBox && mKind == kTypes && !mNewEntryPending;
    if (component == mButton || typeBoxClick)
        OpenMenu();
    if (component == mTextBox && mKind == kTypes && mNewEntryPending)
        SetTextEditable(true);
}

void BrowserCombobox::onSmartComponentTextValidated(SmartComponent*, bool success)
{
    // Choosing a new entry under B after A and leaving it blank brings A back. This comes before
    // the listeners are told, so they find the restored type.
    if (mKind == kTypes && mTextBox != nullptr && mTextBox->GetText().empty() && !mPreviousType.empty())
        mSelectedType = mPreviousType;
    // Listeners are given the combobox as the source, not the inner text box that reported the
    // change.
    ForEachListener([&](ISmartComponentListener& listener) { listener.onSmartComponentTextValidated(this, success); });
    if (mKind == kTypes && mTextBox != nullptr)
        SetTextEditable(false);
}

void BrowserCombobox::onSmartComponentDoubleClicked(SmartComponent*, const juce::MouseEvent& event)
{
    mouseDoubleClick(event);
}

bool BrowserCombobox::onSmartComponentArrowKey(SmartComponent* component, bool up)
{
    // The null test is needed because mButton may be null too, and the two would then compare
    // equal. Up is left to others; Down on the button acts as a click.
    if (component == nullptr || component != mButton || up)
        return false;
    ClickButton();
    return true;
}

void BrowserCombobox::ClickButton()
{
    if (mButton != nullptr)
        SimulateClick(*mButton);
}

void BrowserCombobox::enablementChanged()
{
    const bool enabled = isEnabled();
    // A component that still reacts when disabled keeps its children as they are.
    if (!enabled && IsReactingWhenDisabled())
    {
        SmartComponent::enablementChanged();
        return;
    }
    if (mTextBox != nullptr)
    {
        if (enabled)
        {
            // Types stay closed to typing even when enabled; their text box opens through the
            // new-entry item.
            SetTextEditable(mKind != kTypes);
            mTextBox->setEnabled(true);
            mTextBox->ApplyEditModeColours(true);
        }
        else
        {
            mTextBox->setEnabled(false);
            mTextBox->SetEditMode(false);
        }
    }
    if (mButton != nullptr)
    {
        mButton->setEnabled(enabled);
        mButton->setVisible(enabled);
    }
    if (mTextBox != nullptr && mTextBox->Text().GetEllipsize())
    {
        // The hidden button's space goes to the text box, with the height standing for the
        // button's width. At height 20, a box of 180 grows to 200 when disabled and returns to 180
        // when enabled. The change is relative, so the two must alternate.
        const int change = enabled ? -getHeight() : getHeight();
        mTextBox->setSize(mTextBox->getWidth() + change, mTextBox->getHeight());
        if (!mFixedButtonWidth && mButton != nullptr)
            mButton->setSize(getHeight(), mButton->getHeight());
        mNarrowed = mTextBox->IsEditing();
    }
    SmartComponent::enablementChanged();
}

void BrowserCombobox::SetEllipsis(bool narrow)
{
    // The comparison with mNarrowed stops a repeated call from shifting the width twice, since the
    // step below is relative too.
    if (mTextBox == nullptr || narrow == mNarrowed || !mTextBox->Text().GetEllipsize())
        return;
    mNarrowed = narrow;
    const int change = narrow ? -getHeight() : getHeight();
    mTextBox->setSize(mTextBox->getWidth() + change, mTextBox->getHeight());
    if (!mFixedButtonWidth && mButton != nullptr)
        mButton->setSize(getHeight(), mButton->getHeight());
}

void BrowserCombobox::focusGained(FocusChangeType cause)
{
    if (mTextBox != nullptr)
        mTextBox->FocusAndSelectAll();
    SmartComponent::focusGained(cause);
}

void BrowserCombobox::focusLost(FocusChangeType cause)
{
    // Commits before the base class handles the loss, so text still being typed is not dropped.
    if (mTextBox != nullptr)
        mTextBox->CommitIfEditing();
    SmartComponent::focusLost(cause);
}

bool BrowserCombobox::keyPressed(const juce::KeyPress& key)
{
    // A KeyPress made from a key code alone has no modifiers, so Shift+Down goes to the base
    // class. Plain Down counts as handled even if there is no button to click.
    if (key == juce::KeyPress(juce::KeyPress::downKey))
    {
        ClickButton();
        return true;
    }
    return SmartComponent::keyPressed(key);
}

} // namespace Corvane::JuceCorvaneLib
