/*
 * Runs the save popup: fills its editors from a preset, rebuilds a preset identity from them and
 * hands it to the listener once the checks let it pass. InitAfterAllGUILoaded binds the children
 * by name, SetPresetToSave fills them, and Ok or the Return key leads to TrySave. There the checks
 * run in turn, and the first that objects shows a message or an overwrite question instead of
 * saving. The editors keep their content while the popup is closed, which the overwrite question
 * relies on. An unbound popup has a null mNameEditor, which several methods test.
 */
#include "jucecorvanelib/src/PresetBrowserViews/PresetSavePopup.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/Preset/TextValidation.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModel.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowserViews/BrowserCombobox.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledComponent.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"
#include "jucecorvanelib/src/widgets/buttons/IButton.h"

#include <algorithm>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IMessagePopup;
using DeclarativeUI::SmartComponent;

namespace
{

constexpr const char* kLocation = "jucecorvanelib/src/PresetBrowserViews/PresetSavePopup";

const std::string& NameCharacters()
{
    static const std::string characters(kAllowedNameCharacters);
    return characters;
}

const std::string& TypeCharacters()
{
    static const std::string characters = std::string(kAllowedNameCharacters) + std::string(kPresetTextExtraCharacters);
    return characters;
}

struct CharacteristicsList
{
    const char* category;
    const char* suffix;
};
// The category is the key under which the library returns its names and under which the choice is
// saved; the suffix is appended to the popup's own name to find the child.
constexpr CharacteristicsList kCharacteristicsLists[] = {
    {"Styles", " Save Viewer Characteristics Styles"},
    {"Genres", " Save Viewer Characteristics Genres"},
    {"Characteristics", " Save Viewer Characteristics Characteristics"},
};

} // namespace

PresetSavePopup::PresetSavePopup(const std::string& name, IPresetManager& manager, DeclarativeUI::SShared& shared)
    : ATopLevelComponent(name, kPopupFlags), PresetSaveAsHelper(manager), mShared(shared)
{
}

PresetSavePopup* PresetSavePopup::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    IPresetManager* manager =
        shared.mParameterControllerGenerator != nullptr ? shared.mParameterControllerGenerator->GetPresetManager() : nullptr;
    if (manager == nullptr)
        throw std::runtime_error(kNoBrowserControllerText);
    // Held by a unique_ptr until the attributes are read, so an exception there does not leak the
    // popup. After the release the caller owns it.
    auto popup = std::make_unique<PresetSavePopup>(name, *manager, shared);
    popup->SmartComponent::SetLayoutMode(2);
    popup->ReadTopLevelAttributes(element, name, shared);
    popup->mEditableCharacteristics = GetOptionalBoolAttributeOrConstant(
        "editable-characteristics", element, shared.GetStyleNode(element), true, shared.mDoubleConstants);
    return popup.release();
}

// Treats a missing controller and one of another class alike. Through GetBankNames and
// GetCharacteristicsByCategory the exception can also leave SetPresetToSave on a bound popup.
PresetLibraryController& PresetSavePopup::RequireLibrary() const
{
    auto* library = dynamic_cast<PresetLibraryController*>(mManager.FindPresetBrowserController());
    if (library == nullptr)
        throw std::runtime_error(kNoBrowserControllerText);
    return *library;
}

void PresetSavePopup::InitAfterAllGUILoaded()
{
    ATopLevelComponent::InitAfterAllGUILoaded();
    // A part's GUI saves through the main GUI's popup: nothing to bind here.
    if (mShared.mSlotIndex != 0)
        return;
    const std::string name = getName().toStdString();
    const auto child = [&](const char* suffix) { return GetChild(name + suffix, true); };
    mNameEditor = dynamic_cast<TextBox*>(child(" Save Preset Name Editor"));
    mAuthorEditor = dynamic_cast<TextBox*>(child(" Save Author Name Editor"));
    mArtistEditor = dynamic_cast<TextBox*>(child(" Save Artist Name Editor"));
    mBankSelector = dynamic_cast<BrowserCombobox*>(child(" Save Pack Selector"));
    mTypeSelector = dynamic_cast<BrowserCombobox*>(child(" Save Type Selector"));
    mCommentEditor = dynamic_cast<TextBox*>(child(" Save Comment Name Editor"));
    mCharacteristicsLists.clear();
    // A list absent from the layout is left out here, and its category is then missing from the
    // characteristics that BuildPresetToSave returns.
    for (const CharacteristicsList& list : kCharacteristicsLists)
        if (auto* found = dynamic_cast<SmartFilledComponent*>(child(list.suffix)))
        {
            found->SetItemInputRestriction(NameCharacters());
            mCharacteristicsLists.emplace_back(list.category, found);
        }
    mCancelButton = dynamic_cast<IButton*>(child(" Save Buttons Cancel"));
    mOkButton = dynamic_cast<IButton*>(child(" Save Buttons Ok"));
    mTitle = child(" Toolbar_Save Title");
    // The artist editor and the characteristics lists may be absent. The rest is required, so once
    // this has passed, a non-null mNameEditor stands for all the required children.
    if (mNameEditor == nullptr || mAuthorEditor == nullptr || mBankSelector == nullptr || mTypeSelector == nullptr ||
        mCommentEditor == nullptr || mCancelButton == nullptr || mOkButton == nullptr || mTitle == nullptr ||
        mBankSelector->GetTextBox() == nullptr || mTypeSelector->GetTextBox() == nullptr)
        throw CException("Missing mandatory components in PresetSavePopup", kLocation, __LINE__);

    mTypeSelector->SetTextEditable(false);
    // The name limit of 21 here and the bank limit of 0 below are starting values: SetPresetToSave
    // replaces them with 13 or 32 and with 24.
    mNameEditor->SetInputRestriction(21, NameCharacters());
    if (mArtistEditor != nullptr)
        mArtistEditor->SetInputRestriction(21, NameCharacters());
    mBankSelector->GetTextBox()->SetInputRestriction(0, NameCharacters());
    mTypeSelector->GetTextBox()->SetInputRestriction(20, TypeCharacters());
    mCommentEditor->SetInputRestriction(250, TypeCharacters());

    for (SmartComponent* watched : std::initializer_list<SmartComponent*>{
             mArtistEditor, mNameEditor, mAuthorEditor, mBankSelector, mTypeSelector, mCommentEditor, mCancelButton,
             mOkButton})
        if (watched != nullptr)
            watched->AddListener(this);
    PopupsHelper::Init(mShared);
}

void PresetSavePopup::OpenComponent()
{
    ATopLevelComponent::OpenComponent();
    startTimer(kFocusDelayMs);
}

void PresetSavePopup::CloseComponent()
{
    // Stopped first so that a focus still pending from OpenComponent does not reach the name
    // editor of a closed popup.
    stopTimer();
    ATopLevelComponent::CloseComponent();
    // Sent at each close, whatever caused it: after PopupSaveOk on a direct save, but before it
    // when an overwrite is confirmed, because AskOverwrite closes first. mListener is kept, so it
    // must stay alive until SetPresetToSave replaces it.
    if (mListener != nullptr)
        mListener->PopupSaveClosed();
    if (mTypeSelector != nullptr)
        mTypeSelector->SetTextEditable(false);
}

void PresetSavePopup::SetPresetToSave(const PresetDataId& id, SavePopupListener* listener, std::int32_t part)
{
    mListener = listener;
    mSource = id;
    mSource.playlistPreset = 0;
    if (mNameEditor == nullptr)
        return;

    mNameEditor->SetInputRestriction(id.instrumentId == kShortNameInstrumentId ? 13 : 32, NameCharacters());
    mBankSelector->GetTextBox()->SetInputRestriction(24, NameCharacters());
    mAuthorEditor->SetTextBoxText(id.soundDesigner);
    if (mArtistEditor != nullptr)
        mArtistEditor->SetTextBoxText(id.artist);

    std::vector<std::string> banks;
    GetBankNames(banks);
    // Outside sound design mode a preset of the main factory bank is offered under User, even if
    // that bank is listed. So is a preset whose pack is not in the list; other listed packs are
    // kept.
    const bool listed = std::find(banks.begin(), banks.end(), id.pack) != banks.end();
    if (listed && !IsMainFactoryBank(id.pack))
        mBankSelector->SetText(id.pack);
    else if (IsMainFactoryBank(id.pack) && mManager.IsSoundDesignMode())
        mBankSelector->SetText(kFactoryBankName);
    else
        mBankSelector->SetText("User");

    // `part` counts from 1 while GetSlotName counts from 0: part 2 shows the name of slot 1. Zero
    // or less means the preset as a whole.
    if (part > 0)
        mTitle->SetText("Save As (" +
                        GetSlotName(part - 1, static_cast<std::uint32_t>(id.instrumentId)).displayName + ")");
    else if (id.instrumentId == kHostMultiInstrumentId && id.mode == 1)
        mTitle->SetText("Save As Sonarium Preset");
    else
        mTitle->SetText("Save As");

    if (!id.subtype.empty())
        mTypeSelector->SetText(id.subtype);
    else
    {
        mTypeSelector->SetSelectedType("Template");
        mTypeSelector->SetPreviousType("Template");
        mTypeSelector->SetText("Default");
    }
    mTypeSelector->SetNewEntryPending(false);
    // Cleared after the text is set, so that BuildPresetToSave derives the type from the subtype
    // shown unless a type gets selected in between.
    mTypeSelector->SetSelectedType("");

    mCommentEditor->SetTextBoxText(id.comment);
    mNameEditor->SetTextBoxText(id.name);

    std::map<std::string, std::vector<std::string>> byCategory;
    GetCharacteristicsByCategory(byCategory);
    // The preset's names are pooled across categories, so a name is selected in whichever list
    // offers it. A name that no list offers is not selected.
    std::vector<std::string> chosen;
    for (const auto& [category, names] : id.characteristics)
        chosen.insert(chosen.end(), names.begin(), names.end());
    for (const auto& [category, list] : mCharacteristicsLists)
    {
        const auto found = byCategory.find(category);
        if (found == byCategory.end())
            continue;
        std::vector<std::string> values = found->second;
        if (mEditableCharacteristics)
            values.push_back(list->GetAddElementText());
        list->FillWithNames(values, false, true);
        list->ClearSelection(false);
        std::vector<std::string> selected;
        for (const std::string& value : values)
            if (std::find(chosen.begin(), chosen.end(), value) != chosen.end())
                selected.push_back(value);
        list->SetSelectedNames(selected, false);
    }
    mNameEditor->SetEditMode(true);
}

// Not a pure read: a type found from the subtype is written back to the type selector. The base
// helper supplies the starting identity, which is returned as it is when the popup is unbound.
PresetDataId PresetSavePopup::BuildPresetToSave()
{
    PresetDataId id = PresetSaveAsHelper::BuildPresetToSave();
    if (mNameEditor == nullptr)
        return id;
    id.name = TrimSpaces(mNameEditor->GetText());
    id.soundDesigner = TrimSpaces(mAuthorEditor->GetText());
    if (mArtistEditor != nullptr)
        id.artist = TrimSpaces(mArtistEditor->GetText());
    id.pack = TrimSpaces(mBankSelector->GetTextBox()->GetText());
    id.subtype = TrimSpaces(mTypeSelector->GetTextBox()->GetText());
    id.type = mTypeSelector->GetSelectedType();
    // Without a selected type, the built-in type that owns the subtype is used. An unknown subtype
    // gives "Custom", which is not stored in the selector, so the next call looks it up again.
    if (id.type.empty())
    {
        if (const auto type = FindBuiltInTypeOfSubtype(id.instrumentId, id.subtype))
        {
            id.type = *type;
            mTypeSelector->SetSelectedType(*type);
            mTypeSelector->SetPreviousType(*type);
        }
        else
            id.type = "Custom";
    }
    id.comment = mCommentEditor->GetText();
    id.characteristics.clear();
    for (const auto& [category, list] : mCharacteristicsLists)
        id.characteristics[category] = list->GetSelectedNames();
    return id;
}

void PresetSavePopup::TrySave()
{
    const PresetDataId id = BuildPresetToSave();
    // The first check to return true ends the chain, so one message appears at a time. The factory
    // question must come before the general one, which stops on any preset already in the database
    // and would hide it.
    if (StopOnInvalidPreset(id) || StopOnCaseConflict(id) || StopOnFactoryOverwrite(id) || StopOnOverwrite(id))
        return;
    if (mListener != nullptr)
        mListener->PopupSaveOk(id, true);
    CloseComponent();
}

bool PresetSavePopup::IsPresetInDatabase(const PresetDataId& id)
{
    // Without a controller the answer is no, in contrast to RequireLibrary, which throws.
    IPresetBrowserController* controller = mManager.FindPresetBrowserController();
    return controller != nullptr && controller->PresetExists(id, true);
}

void PresetSavePopup::GetBankNames(std::vector<std::string>& names)
{
    names = RequireLibrary().ListPackNames(mManager.IsSoundDesignMode() ? 2 : 1);
}

void PresetSavePopup::GetCharacteristicsByCategory(std::map<std::string, std::vector<std::string>>& byCategory)
{
    byCategory = RequireLibrary().ListCharacteristicsByCategory();
}

bool PresetSavePopup::StopOnInvalidPreset(const PresetDataId& id)
{
    const IPresetManager::SaveCheck check = mManager.CheckPresetSaveInfo(id);
    if (check.ok)
        return false;
    ShowMessage(check.title, check.message);
    return true;
}

bool PresetSavePopup::StopOnCaseConflict(const PresetDataId& id)
{
    // The file is there, but the database does not know this identity. That can happen on a file
    // system that ignores case, when "Warm Pad" is on disk and "warm pad" is typed.
    if (!mManager.PresetFileExists(id) || IsPresetInDatabase(id))
        return false;
    ShowMessage("Overwriting (Case-Sensitive)", "You are trying to update to an existing preset.\nOperation not permitted.");
    return true;
}

bool PresetSavePopup::StopOnFactoryOverwrite(const PresetDataId& id)
{
    // mSource is the preset given to SetPresetToSave, not the target. If it was already a factory
    // preset, the plain question of StopOnOverwrite follows instead.
    if (!mManager.IsSoundDesignMode() || mSource.isFactory || !IsPresetInDatabase(id))
        return false;
    AskOverwrite("You are trying to save a modified USER preset under a FACTORY preset with the SAME PRESET and BANK "
                 "name. This will erase the FACTORY preset. Are you sure you want to overwrite it ? This operation "
                 "cannot be reverted.");
    return true;
}

bool PresetSavePopup::StopOnOverwrite(const PresetDataId& id)
{
    if (!IsPresetInDatabase(id))
        return false;
    const std::string kind =
        mManager.IsSoundDesignMode() ? std::string(" (") + (id.isFactory ? "FACTORY" : "USER") + ")" : std::string();
    AskOverwrite("The preset you chose already exists" + kind +
                 ". Are you sure you want to overwrite it ? This operation cannot be reverted.");
    return true;
}

void PresetSavePopup::AskOverwrite(const std::string& question)
{
    // Closes before the question opens, so the listener hears PopupSaveClosed first. If there is
    // no message popup, nothing is saved and this popup stays closed.
    CloseComponent();
    MessagePopup* popup = GetMessagePopup();
    if (popup == nullptr)
        return;
    popup->SetType(IMessagePopup::kSave);
    popup->SetMessage(question);
    // The button callbacks may run after this popup has been deleted; the SafePointer is then null
    // and they skip their work.
    const juce::Component::SafePointer<juce::Component> self(this);
    popup->SetButton(0, "Ok", true, [self] {
        if (auto* owner = dynamic_cast<PresetSavePopup*>(self.getComponent()))
        {
            // Read again from the closed popup's editors. The checks of TrySave are not repeated,
            // or the same question would come up again.
            const PresetDataId id = owner->BuildPresetToSave();
            if (owner->mListener != nullptr)
                owner->mListener->PopupSaveOk(id, true);
        }
        return true;
    }, true);
    popup->SetButton(1, "Cancel", true, [self] {
        if (auto* owner = dynamic_cast<PresetSavePopup*>(self.getComponent()))
        {
            // Reopens with what the user had entered, since SetPresetToSave is not called again.
            // The identity built next serves the log entry.
            owner->OpenComponent();
            const PresetDataId id = owner->BuildPresetToSave();
            CLog::GetInstance().Log("preset", CLog::kInfo,
                                    "save action canceled by the user to not overwrite another preset " + id.ToString());
        }
        return true;
    }, true);
    popup->OpenPopup();
}

void PresetSavePopup::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    // The null tests matter on an unbound popup, whose button pointers are null: a null component
    // would otherwise match Cancel.
    if (component != nullptr && component == mCancelButton)
        CloseComponent();
    else if (component != nullptr && component == mOkButton)
        TrySave();
    else
        ATopLevelComponent::onSmartComponentClicked(component, event);
}

void PresetSavePopup::onSmartComponentTextValidated(SmartComponent* component, bool success)
{
    if (!success || component == nullptr)
        return;
    // The trimmed text is written back, so the user sees what BuildPresetToSave will store. The
    // type is trimmed only there, and the comment is kept as typed.
    if (component == mBankSelector)
        mBankSelector->SetText(TrimSpaces(mBankSelector->GetTextBox()->GetText()));
    else if (component == mNameEditor || component == mAuthorEditor ||
             (mArtistEditor != nullptr && component == mArtistEditor))
        static_cast<TextBox*>(component)->SetTextBoxText(TrimSpaces(component->GetText()));
}

void PresetSavePopup::onSmartComponentReturnKey(SmartComponent* component)
{
    // Return acts like Ok whichever component sent it. The type text is made read-only again
    // afterwards, even when a check stopped the save.
    TrySave();
    if (component != nullptr && component == mTypeSelector)
        mTypeSelector->SetTextEditable(false);
}

void PresetSavePopup::timerCallback()
{
    // A juce::Timer repeats until it is stopped, so stopping it here gives one delayed focus per
    // opening.
    stopTimer();
    if (mNameEditor == nullptr)
        return;
    mNameEditor->SetEditMode(true);
    mNameEditor->FocusAndSelectAll();
}

} // namespace Corvane::JuceCorvaneLib
