/*
 * Lets the user pick, step through, save and remove the presets of a local preset manager for one
 * target. A click has BuildMenu refresh the manager's lists and give the entries consecutive ids;
 * ApplyMenuResult then turns the returned id into a load, a removal question, a save or a signal.
 * The current preset is kept as an index that counts the factory list first and the user list
 * after it, beside a name that UpdateDisplayedName reads back from the manager.
 * InitAfterAllGUILoaded has to run before the popups can open. The controlled variant adds a
 * target that is read from a parameter.
 */
#include "jucecorvanelib/src/PresetBrowserViews/LocalPresetComboboxBrowser.h"

#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Preset/TextValidation.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kSource = "widgets/LocalPresetComboboxBrowser";
constexpr int kLocalPresetComboboxBrowserLineNoManager = 229;
constexpr int kLocalPresetComboboxBrowserLineNotDiscrete = 520;
constexpr const char* kRequester = "localpresetcombobrowser";
constexpr int kSaveAsMaxLength = 256;

// Gives the position of the first exact match, or -1 when the name is absent. Callers add
// FactoryCount() to a user list position to get an index into the combined list.
int PositionIn(const std::vector<std::string>& list, const std::string& name)
{
    const auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}
} // namespace

// ---- the menu's preset entries ------------------------------------------------------------------

LocalPresetPopupItem::LocalPresetPopupItem(const std::string& text, bool removable, bool current, MenuStyle& style)
    : SmartComponent(text), mText(text), mRemovable(removable), mCurrent(current), mStyle(style),
      mIconFont(Glyphs::IconFont())
{
    // The current entry's background is set once, here. The item keeps a reference to `style`, so
    // that record has to outlive it; Menu declares `style` before `items`, which destroys the
    // items first.
    if (current)
    {
        SetBackgroundColour(Lighten(style.hoverColour));
    }
    HoverDrawable().SetBackgroundColour(style.hoverColour);
    SetRepaintOnMouseActivity(true);
}

// Moves each channel a sixth of the way to white and keeps the alpha: 0 becomes 42, 135 becomes
// 155 and 255 stays 255. The result never passes 255, so the cast cannot wrap.
juce::Colour LocalPresetPopupItem::Lighten(juce::Colour colour)
{
    const auto lift = [](juce::uint8 c) { return static_cast<juce::uint8>(255 - (255 - c) * 0.8333333); };
    return juce::Colour(lift(colour.getRed()), lift(colour.getGreen()), lift(colour.getBlue()), colour.getAlpha());
}

// The menu wraps the item in a CustomComponent of its own, and that wrapper knows the highlight.
// Outside a menu the parent is another type or null, the cast gives null and the item counts as
// not highlighted.
bool LocalPresetPopupItem::IsHighlighted() const
{
    const auto* wrapper = dynamic_cast<const juce::PopupMenu::CustomComponent*>(getParentComponent());
    return wrapper != nullptr && wrapper->isItemHighlighted();
}

void LocalPresetPopupItem::mouseDown(const juce::MouseEvent& event)
{
    // The menu reports just the id of the entry, so a click on the cross is told apart by this
    // flag in the shared record, which ApplyMenuResult reads. The zone is the right 15% of the
    // width: in an entry 200 wide, an x of 171 or more asks for removal.
    if (mRemovable && juce::roundToInt(event.position.x) > 0.85 * getWidth())
        mStyle.removeRequested = true;
    SmartComponent::mouseDown(event);
}

void LocalPresetPopupItem::resized()
{
    SmartComponent::resized();
    // The background fills the whole entry, whatever size the menu gives it.
    ADrawable::SetBounds(getLocalBounds().toFloat());
}

// Splits the entry into a left margin, the text and the cross. With a width of 200 and a height of
// 22, w is 198, h is 20, the margin 25 and the cross 27, so the text gets 146 from x = 26 and the
// cross starts at x = 172, inside the zone that mouseDown tests.
void LocalPresetPopupItem::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    const bool highlighted = IsHighlighted();
    const int w = std::max(getWidth() - 2, 0);
    const int h = std::max(getHeight() - 2, 0);
    const int left = std::min(w, (5 * h) / 4);
    // Limiting the cross to what the margin leaves keeps the text width at zero or more in a very
    // narrow entry. An entry without a cross still gives up 3 pixels at the right.
    const int cross = std::min(mRemovable ? static_cast<int>(0.12 * getWidth()) + 3 : 3, w - left);
    g.setColour(highlighted || mCurrent ? mStyle.highlightedTextColour : mStyle.textColour);
    g.setFont(mStyle.font);
    g.drawFittedText(mText, left + 1, 1, w - left - cross, h, juce::Justification::centredLeft, 1);
    if (!mRemovable)
        return;
    g.setFont(mIconFont.withHeight(0.75f * static_cast<float>(mStyle.itemHeight)));
    g.drawFittedText(Glyphs::GlyphText(Glyphs::kClose), w - cross + 1, 1, cross, h, juce::Justification::centred, 1);
}

// ---- the drop-down --------------------------------------------------------------------------------

LocalPresetComboboxBrowser::LocalPresetComboboxBrowser(const std::string& name) : ComboboxView(name)
{
    // The index is cleared before the display is updated; otherwise UpdateDisplayedName would find
    // an empty name, fall back on the old index and show the preset that was just unselected.
    RegisterSlot<void()>("UnselectPreset", [this] {
        mCurrentIndex = -1;
        if (LocalPresetManager* manager = GetLocalPresetManager())
            manager->SetTargetPresetName(mTarget, "");
        UpdateDisplayedName(false);
    });
    RegisterSlot<void()>("CloseSavePopup", [this] {
        if (mTextInputPopup != nullptr)
            mTextInputPopup->CloseComponent();
    });
    RegisterSlot<void()>("ReloadCurrentPreset", [this] {
        if (mCurrentIndex != -1 && GetLocalPresetManager() != nullptr)
            GetLocalPresetManager()->LoadPreset(mCurrentIndex, mTarget);
    });
    // The last argument says whether the preset must be new: true for the first save of "Global",
    // false once it is in the user list, so that later saves may overwrite it.
    RegisterSlot<void()>("SaveGlobal", [this] {
        if (mUseGlobal)
            SaveCurrentPreset(kGlobalName, GlobalPosition() < 0);
    });
    RegisterSlot<void()>("LoadGlobal", [this] {
        if (!mUseGlobal || GetLocalPresetManager() == nullptr)
            return;
        // GlobalPosition counts within the user list, while LoadPreset takes an index into both
        // lists. With 10 factory presets and "Global" second among the user presets, the index is
        // 10 + 1 = 11. Without a saved "Global" nothing is loaded.
        if (const int position = GlobalPosition(); position >= 0)
            GetLocalPresetManager()->LoadPreset(FactoryCount() + position, mTarget);
    });
    RegisterSlot<void()>("SetNextItem", [this] { Step(1); });
    RegisterSlot<void()>("SetPreviousItem", [this] { Step(-1); });
}

LocalPresetComboboxBrowser::~LocalPresetComboboxBrowser()
{
    mGlobalPresetClicked.reset();
    mCustomItemClicked.reset();
}

// The caller takes ownership of the returned pointer. Until then the unique_ptr frees the browser
// if reading an attribute throws.
LocalPresetComboboxBrowser* LocalPresetComboboxBrowser::Create(const XmlNode* element, const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    auto browser = std::make_unique<LocalPresetComboboxBrowser>(name);
    browser->ReadAttributes(element, shared);
    return browser.release();
}

void LocalPresetComboboxBrowser::ReadAttributes(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    SetComboboxViewAttributes(element, style, shared);
    const ActionAttributes attributes(element, shared, true);
    if (const XmlAttribute* a = FindAttribute("browser-text-color", element, style))
        mBrowserTextColour = GetColourFromAttribute(a, shared);
    if (const XmlAttribute* a = FindAttribute("browser-hover-color", element, style))
        mBrowserHoverColour = GetColourFromAttribute(a, shared);
    mBrowserHeader = attributes.Text("browser-header");
    mNoneText = attributes.Text("none-text", "None");
    mShowPresetName = attributes.FlagOrConstant("show-preset-name", false);
    mShowSave = attributes.FlagOrConstant("show-save", false);
    mCustomItem = attributes.Text("custom-item");
    mTarget = XMLUtils::GetAttributeInt("target-id", element, style, 0, shared.mDoubleConstants, INT_MAX);
    mUseGlobal = attributes.FlagOrConstant("use-global", false);
    // Kept for InitAfterAllGUILoaded, which looks up the popups when the other components exist
    // and then drops the pointer.
    mShared = &shared;
}

// Starts from no preset. The name is filled in later by InitAfterAllGUILoaded, since a manager
// need not be linked yet at this point.
void LocalPresetComboboxBrowser::UpdateAfterChildrenLoading()
{
    mCurrentName.clear();
    mCurrentIndex = -1;
    ComboboxView::UpdateAfterChildrenLoading();
}

void LocalPresetComboboxBrowser::InitAfterAllGUILoaded()
{
    // A missing manager is reported here as an error. The other methods test for null and do
    // nothing, which would leave a drop-down that silently stays empty.
    if (GetLocalPresetManager() == nullptr)
        throw CException("Local Preset Combo Browser : no manager linked.", kSource,
                         kLocalPresetComboboxBrowserLineNoManager);
    if (mShared != nullptr)
    {
        mTextInputPopup = mShared->GetRequiredComponentAs<TextInputPopup>("TextInputPopup", kRequester, "");
        mMessagePopup = mShared->GetRequiredComponentAs<DeclarativeUI::IMessagePopup>("MessagePopup", kRequester, "");
    }
    mShared = nullptr;
    UpdateDisplayedName(false);
}

// The two signals of this class are made when something asks for them by name, and stay null until
// then. Any other name is passed to the base class.
bool LocalPresetComboboxBrowser::CreateSignal(const std::string& name)
{
    if (name == "CustomItemClicked")
        return RegisterOwnedSignal(name, mCustomItemClicked);
    if (name == "GlobalPresetClicked")
        return RegisterOwnedSignal(name, mGlobalPresetClicked);
    return ComboboxView::CreateSignal(name);
}

// This is the offset of the first user preset in the combined index, and 0 without a manager.
int LocalPresetComboboxBrowser::FactoryCount() const
{
    const LocalPresetManager* manager = GetLocalPresetManager();
    return manager == nullptr ? 0 : static_cast<int>(manager->GetFactoryList().size());
}

int LocalPresetComboboxBrowser::GlobalPosition() const
{
    const LocalPresetManager* manager = GetLocalPresetManager();
    return manager == nullptr ? -1 : PositionIn(manager->GetUserList(), kGlobalName);
}

// Moves through the factory and user presets as one ring and loads the new one. With 5 presets, a
// step forward from 4 gives 0 and a step back from 0 gives 4; with nothing selected (-1), a step
// forward gives 0.
void LocalPresetComboboxBrowser::Step(int delta)
{
    LocalPresetManager* manager = GetLocalPresetManager();
    // Besides the null test, this keeps the modulo below from dividing by zero when there are no
    // presets.
    if (manager == nullptr || manager->GetPresetCount() <= 0)
        return;
    const int count = manager->GetPresetCount();
    mCurrentIndex = delta > 0 ? (mCurrentIndex + 1) % count : (mCurrentIndex + count - 1) % count;
    manager->LoadPreset(mCurrentIndex, mTarget);
    UpdateDisplayedName(false);
}

// Called with a name for a target; names for other targets are ignored. The index is looked up
// again from the name, and stays -1 when the name is in neither list.
void LocalPresetComboboxBrowser::OnPresetNameChanged(int target, const std::string& name)
{
    if (target != mTarget)
        return;
    mCurrentName = name;
    const LocalPresetManager* manager = GetLocalPresetManager();
    mCurrentIndex = -1;
    if (manager != nullptr)
    {
        // The factory list is searched first, so a user preset with the same name as a factory one
        // resolves to the factory index. A user preset at position 2 behind 10 factory presets
        // gets index 12.
        if (const int factory = PositionIn(manager->GetFactoryList(), name); factory >= 0)
            mCurrentIndex = factory;
        else if (const int user = PositionIn(manager->GetUserList(), name); user >= 0)
            mCurrentIndex = FactoryCount() + user;
    }
    ShowPresetName(name);
}

void LocalPresetComboboxBrowser::UpdateDisplayedName(bool targetChanged)
{
    LocalPresetManager* manager = GetLocalPresetManager();
    if (manager == nullptr)
        return;
    std::string name = manager->GetTargetPresetName(mTarget);
    // With the target unchanged, an empty name from the manager is replaced by the name at the
    // current index. After a change of target that index still belongs to the former target, so
    // using it would show the wrong preset.
    if (!targetChanged && name.empty() && mCurrentIndex != -1)
        name = manager->GetPresetNameFromIdx(mCurrentIndex);
    mCurrentName = name;
    ShowPresetName(name);
}

void LocalPresetComboboxBrowser::ShowPresetName(const std::string& name)
{
    // With "show-preset-name" off, the displayed text is left as it is; mCurrentName is still kept
    // up to date by the callers, because "Save" and the "Save As" entry use it.
    if (!mShowPresetName)
        return;
    std::string text = name.empty() ? mNoneText : name;
    SetDisplayedText(text);
}

// ---- the menu ---------------------------------------------------------------------------------------

std::shared_ptr<LocalPresetComboboxBrowser::Menu> LocalPresetComboboxBrowser::BuildMenu()
{
    auto menu = std::make_shared<Menu>();
    menu->style = std::make_shared<LocalPresetPopupItem::MenuStyle>();
    LocalPresetPopupItem::MenuStyle& style = *menu->style;
    juce::LookAndFeel& lnf = getLookAndFeel();
    style.font = lnf.getPopupMenuFont();
    style.textColour = lnf.findColour(juce::PopupMenu::textColourId);
    // A colour attribute that was not given still equals kUnsetColour, and the look-and-feel's own
    // menu colour is used in its place.
    style.hoverColour = mBrowserHoverColour != juce::Colour(kUnsetColour)
                            ? mBrowserHoverColour
                            : lnf.findColour(juce::PopupMenu::highlightedBackgroundColourId);
    style.highlightedTextColour = mBrowserTextColour != juce::Colour(kUnsetColour)
                                      ? mBrowserTextColour
                                      : lnf.findColour(juce::PopupMenu::highlightedTextColourId);
    // One row height serves all the preset entries: 1.4 times the font height, scaled by the
    // typeface's height-to-points factor, or by 1 when the font has no typeface.
    const juce::Typeface::Ptr typeface = style.font.getTypefacePtr();
    style.itemHeight = juce::roundToInt(1.4f * style.font.getHeight() *
                                        (typeface != nullptr ? typeface->getHeightToPointsFactor() : 1.0f));

    LocalPresetManager* manager = GetLocalPresetManager();
    if (manager == nullptr)
        return menu;
    // The lists are refreshed before any index is used, because a refresh can shift the positions
    // of the presets.
    manager->RefreshPresetLists();
    juce::PopupMenu& popup = menu->menu;
    if (!mBrowserHeader.empty())
        popup.addSectionHeader(mBrowserHeader);
    // After the refresh the index may point at another preset. If the name there is no longer the
    // current one, the index is dropped, so that no wrong entry is marked and "Save" is not
    // offered for it.
    if (mCurrentIndex != -1 && manager->GetPresetNameFromIdx(mCurrentIndex) != mCurrentName)
        mCurrentIndex = -1;

    // A preset's id is its combined index plus 1, since 0 means a dismissed menu. Headers and
    // separators take no id. With 3 factory and 2 user presets, the presets get 1 to 5, "Save" 6,
    // "Save As" 7 and the custom entry 8, or 6 when saving is not shown.
    int id = 1;
    std::string folder;
    const auto addPreset = [&](const std::string& entry, bool removable) {
        std::string shown = entry;
        // Only the first slash splits the entry: "Bass/Sub/Deep" goes under "Bass" as "Sub/Deep".
        // A header is added when the folder differs from the last one seen, so a folder whose
        // entries are not adjacent gets its header more than once.
        if (const std::size_t slash = entry.find('/'); slash != std::string::npos)
        {
            if (entry.substr(0, slash) != folder)
            {
                folder = entry.substr(0, slash);
                popup.addSectionHeader(folder);
            }
            shown = entry.substr(slash + 1);
        }
        auto item = std::make_unique<LocalPresetPopupItem>(shown, removable, id == mCurrentIndex + 1, style);
        // The item has no parent while the menu is built, so its own scale is the one it gets.
        const int width = juce::roundToInt(50.0f * item->GetScale()) +
                          static_cast<int>(std::ceil(style.font.getStringWidthFloat(shown)));
        // The menu refers to the item without owning it. The item is kept in menu->items, and the
        // whole Menu must stay alive while the popup is open.
        popup.addCustomItem(id++, *item, width, style.itemHeight, true);
        menu->items.push_back(std::move(item));
    };
    for (const std::string& entry : manager->GetFactoryList())
        addPreset(entry, false);
    popup.addSeparator();
    // Forgetting the last factory folder makes the user list print its own header even when it
    // begins with the same folder.
    folder.clear();
    // With "use-global" on, "Global" gets no cross, so it cannot be removed from the menu.
    for (const std::string& entry : manager->GetUserList())
        addPreset(entry, !(mUseGlobal && entry == kGlobalName));
    if (mShowSave)
    {
        popup.addSeparator();
        menu->saveId = id++;
        // "Save" overwrites the current preset, so it is enabled for user presets alone. An index
        // of -1 is below any factory count and disables it too.
        popup.addItem(menu->saveId, "Save", mCurrentIndex >= FactoryCount());
        menu->saveAsId = id++;
        popup.addItem(menu->saveAsId, "Save As", true);
    }
    if (!mCustomItem.empty())
    {
        popup.addSeparator();
        menu->customId = id++;
        popup.addItem(menu->customId, mCustomItem, true);
    }
    return menu;
}

void LocalPresetComboboxBrowser::mouseDown(const juce::MouseEvent&)
{
    std::shared_ptr<Menu> menu = BuildMenu();
    // The callback holds the shared pointer, which keeps the items and their style alive until the
    // result has been handled.
    MenuRunner::Show(menu->menu, *this, [this, menu](int id) { ApplyMenuResult(*menu, id); });
}

// The ids of the extra entries are compared first, and what remains above 0 is a preset. An entry
// the menu does not have keeps kUnassignedId, which no built entry reaches, so its branch is not
// taken.
void LocalPresetComboboxBrowser::ApplyMenuResult(Menu& menu, int id)
{
    LocalPresetManager* manager = GetLocalPresetManager();
    if (id == menu.saveId)
        SaveCurrentPreset(mCurrentName, false);
    else if (id == menu.saveAsId)
        OpenSaveAs();
    else if (id == menu.customId)
        Emit(mCustomItemClicked);
    else if (id > 0 && manager != nullptr)
    {
        const int index = id - 1;
        // The flag belongs to this menu's own record and BuildMenu makes a fresh one for each
        // click, so it needs no reset. It is tested before loading, so a click on the cross does
        // not load the preset.
        if (menu.style->removeRequested)
            AskRemoval(index);
        else if (!manager->LoadPreset(index, mTarget))
        {
            ShowManagerError();
            return;
        }
        else
        {
            mCurrentIndex = index;
            UpdateDisplayedName(false);
            // The signal carries 1 when the preset just loaded is "Global" and 0 for another one.
            // It is read from the manager, so it follows the name held for this target.
            Emit(mGlobalPresetClicked, manager->GetTargetPresetName(mTarget) == kGlobalName ? 1 : 0);
        }
    }
    // The open menu took the mouse, so an exit event is made up here to let the combobox leave its
    // hover state.
    juce::MouseEvent exit = DeclarativeUI::MakeDefaultMouseEvent(*this);
    ComboboxView::mouseExit(exit);
}

void LocalPresetComboboxBrowser::OpenSaveAs()
{
    if (mTextInputPopup == nullptr)
        return;
    mTextInputPopup->SetTitle("Save As");
    mTextInputPopup->SetTitleIcon(Glyphs::GlyphText(Glyphs::kSave));
    if (TextBox* entry = mTextInputPopup->GetTextEntry())
    {
        // The restriction is set before the text, and limits both the length and the characters of
        // a name typed here.
        entry->SetInputRestriction(kSaveAsMaxLength, std::string(kAllowedNameCharacters));
        entry->SetTextBoxText(mCurrentName);
    }
    // Saving under a typed name must not overwrite, hence `true` for a new preset. The callback
    // returns true even when the save fails; SaveCurrentPreset has then already shown the
    // manager's error.
    mTextInputPopup->SetValidateCallback([this](const std::string& text) {
        SaveCurrentPreset(text, true);
        return true;
    });
    mTextInputPopup->SetCancelCallback({});
    mTextInputPopup->OpenPopup();
}

// The removal waits for the user's answer, so the index is stored in mPendingRemoval for
// RemovePendingPreset. It is the combined index, as the manager's RemovePreset gets it.
void LocalPresetComboboxBrowser::AskRemoval(int index)
{
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->SetType(DeclarativeUI::IMessagePopup::kDelete);
    mMessagePopup->SetMessage("Are you sure you want to remove this preset ?");
    mMessagePopup->SetButton(0, "Ok", true, [this] { return RemovePendingPreset(); }, true);
    mMessagePopup->SetButton(1, "Cancel", true, [] { return true; }, true);
    mMessagePopup->OpenPopup();
    mPendingRemoval = index;
}

// Saves for the current target and returns false without a manager or when the manager refuses.
// `mustBeNew` is passed on, and the refusal is shown with the manager's own error text.
bool LocalPresetComboboxBrowser::SaveCurrentPreset(const std::string& name, bool mustBeNew)
{
    LocalPresetManager* manager = GetLocalPresetManager();
    if (manager == nullptr)
        return false;
    if (!manager->SavePreset(name, mTarget, mustBeNew))
    {
        ShowManagerError();
        return false;
    }
    // The user list is searched again after the save, because a new name can land anywhere in it.
    // If the name is not found, the index stays as it was.
    if (const int position = PositionIn(manager->GetUserList(), name); position >= 0)
        mCurrentIndex = FactoryCount() + position;
    UpdateDisplayedName(false);
    return true;
}

// Runs from the "Ok" button of the question. The negative start value of mPendingRemoval stands
// for no request and is refused.
bool LocalPresetComboboxBrowser::RemovePendingPreset()
{
    LocalPresetManager* manager = GetLocalPresetManager();
    if (mPendingRemoval < 0 || manager == nullptr)
        return false;
    if (manager->RemovePreset(mPendingRemoval))
        return true;
    ShowManagerError();
    return false;
}

// The text is read from the manager at this moment, so this has to follow the failed call
// directly, before another call can replace the error.
void LocalPresetComboboxBrowser::ShowManagerError()
{
    const LocalPresetManager* manager = GetLocalPresetManager();
    if (mMessagePopup == nullptr || manager == nullptr)
        return;
    mMessagePopup->SetType(DeclarativeUI::IMessagePopup::kError);
    mMessagePopup->SetMessage(manager->GetErrorText());
    mMessagePopup->SetButton(0, "Ok", true, [] { return true; }, true);
    mMessagePopup->OpenPopup();
}

// ---- the controlled variant ------------------------------------------------------------------------

LocalPresetComboboxBrowserControlled::LocalPresetComboboxBrowserControlled(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId)
    : LocalPresetComboboxBrowser(name), IViewControlled(generator, paramId, this)
{
}

// The parameter is checked once the browser exists, since the controller is reached through it; on
// a throw the unique_ptr frees it. The target comes from the parameter's item index, which is why
// a continuous parameter is refused.
LocalPresetComboboxBrowserControlled* LocalPresetComboboxBrowserControlled::Create(const XmlNode* element,
                                                                                   const std::string& name,
                                                                                   DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters = GetParametersAttributes(element, name, shared, "param");
    auto browser = std::make_unique<LocalPresetComboboxBrowserControlled>(name, shared.mParameterControllerGenerator,
                                                                          parameters.mParamId);
    if (!browser->GetParameterController(parameters.mParamId).IsDiscrete())
        throw CException("Local Preset Combo Browser Controlled: parameter must be discrete.", kSource,
                         kLocalPresetComboboxBrowserLineNotDiscrete);
    browser->ReadAttributes(element, shared);
    browser->mTargetOffset = ActionAttributes(element, shared, true).PlainInt("target-id-offset", 0);
    return browser.release();
}

void LocalPresetComboboxBrowserControlled::InitAfterAllGUILoaded()
{
    // The base class goes first: it checks the manager and finds the popups. The parameter then
    // replaces the target read from the attributes.
    LocalPresetComboboxBrowser::InitAfterAllGUILoaded();
    UpdateViewFromAllParams();
}

void LocalPresetComboboxBrowserControlled::UpdateViewFromModel(std::int32_t paramId)
{
    // With an offset of 2, item 5 selects target 3, while items 0 to 2 all give target 0 because
    // the result is held at 0 or above.
    const int target = std::max(GetParameterController(paramId).GetItemIndex() - mTargetOffset, 0);
    const bool changed = target != mTarget;
    mTarget = target;
    // Passing whether the target changed lets a new target without a preset show the "none" text
    // instead of the name left from the former one.
    UpdateDisplayedName(changed);
}

} // namespace Corvane::JuceCorvaneLib
