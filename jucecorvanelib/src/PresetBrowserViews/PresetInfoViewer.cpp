/*
 * Shows the details of the current preset, or of several selected ones, in editors and writes the
 * user's changes back to the library. UpdateInfo loads mQuery.shown and ShowInfo puts it in the
 * fields; ApplyChanges reads the fields, validates them, writes each key of mQuery.shown and
 * refreshes the results. Since mQuery.shown is both what is displayed and what is written, it has
 * to be loaded before an edit can be applied. CanEdit decides whether the editors open and is
 * asked again before writing. The children are bound in UpdateAfterChildrenLoading, then the popup
 * and the characteristic sets, and only then is the first preset shown.
 */
#include "jucecorvanelib/src/PresetBrowserViews/PresetInfoViewer.h"

#include "basictools/common/CException.h"
#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/TextValidation.h"
#include "jucecorvanelib/src/PresetBrowser/IPlaylistController.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModel.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowserViews/BrowserCombobox.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetBrowserPanel.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetsResultList.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/ViewGuard.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"

#include <algorithm>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IMessagePopup;
using DeclarativeUI::SmartComponent;

namespace
{

constexpr const char* kNoController = kNoBrowserControllerText;

// The full set of characters a field accepts. Comments and the type selector get the extra ones;
// names, packs, designer and artist do not.
std::string Characters(bool extra)
{
    return std::string(kAllowedNameCharacters) + (extra ? std::string(kPresetTextExtraCharacters) : std::string());
}

// Null is accepted because the artist editor is optional and a selector may have no text box, so
// callers can pass their whole list unchecked.
void CommitIfEditing(TextBox* box)
{
    if (box != nullptr)
        box->CommitIfEditing();
}

/// The instrument a preset is filed under: its own, or its first part's for a two-part preset.
std::int32_t EffectiveInstrument(const PresetDataId& id)
{
    // With mode 1, instrumentId 3 and instrumentPart1 7 the answer is 7. With instrumentPart1 0,
    // or any other mode, it is 3.
    return id.mode == 1 && id.instrumentPart1 != 0 ? id.instrumentPart1 : id.instrumentId;
}

// Flattens the categories into one list. A name found in two categories stays in twice. The order
// is that of std::string comparison, so "Zed" comes before "airy".
std::vector<std::string> SortedNames(const PresetInfoViewer::CharacteristicsMap& byCategory)
{
    std::vector<std::string> names;
    for (const auto& [category, list] : byCategory)
        names.insert(names.end(), list.begin(), list.end());
    std::stable_sort(names.begin(), names.end());
    return names;
}

/// A field the shown rows differ in and the edit leaves empty stays as each row has it.
void MarkMixedFields(const PresetInfo& shown, PresetInfo& edited)
{
    using F = PresetInfoField;
    // A new field needs an entry in this list and a case in the switch below. Without the case it
    // would fall to the default and be judged by the comment's text.
    for (const F field : {F::name, F::typeKey, F::typeName, F::subtypeKey, F::subtypeName, F::packKey, F::bankName,
                          F::soundDesigner, F::artist, F::comment})
    {
        const int bit = static_cast<int>(field);
        const std::string* value = nullptr;
        switch (field)
        {
        case F::name: value = &edited.name; break;
        case F::typeKey: value = &edited.typeKey; break;
        case F::typeName: value = &edited.typeName; break;
        case F::subtypeKey: value = &edited.subtypeKey; break;
        case F::subtypeName: value = &edited.subtypeName; break;
        case F::packKey: value = &edited.packKey; break;
        case F::bankName: value = &edited.bankName; break;
        case F::soundDesigner: value = &edited.soundDesigner; break;
        case F::artist: value = &edited.artist; break;
        default: value = &edited.comment; break;
        }
        // The enum value is the position of the field's bit. Say three presets have different
        // artists: an artist left empty sets the bit, while a typed artist leaves it clear and is
        // meant for all three. A field that was not mixed is never marked, even when empty.
        if (shown.IsMixed(field) && value->empty())
            edited.mixed |= 1u << bit;
    }
}

} // namespace

// Wires the viewer to the manager and to its signals and slots. The editors are not bound yet at
// this point, so a callback from the manager can arrive while the editor pointers are still null.
PresetInfoViewer::PresetInfoViewer(const std::string& name, IPresetManager& manager)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mManager(manager)
{
    // Library() throws when there is no browser controller, so it is called before AddListener.
    // The destructor does not run for an object whose constructor threw, and the manager would be
    // left with a dangling listener.
    PresetLibraryController& library = Library();
    mQuery.controller = &library;
    mQuery.presetManager = &manager;
    mManager.AddListener(this);
    RegisterSignal<void()>("Save", &mSave);
    RegisterSignal<void()>("SaveAs", &mSaveAs);
    RegisterSignal<void()>("DisableEdit", &mDisableEdit);
    // Each slot takes its own copy of this lambda, because the slots run long after the
    // constructor's locals are gone.
    const auto guarded = [this](const std::function<void()>& body) { RunGuarded(getName().toStdString(), body); };
    RegisterSlot<void(const std::string&, int)>("AddOrRemoveCharacteristicsView",
                                                [this, guarded](const std::string& item, int count) {
                                                    // The toggle comes first: ApplyChanges reads the
                                                    // selected names of the lists, so the lists must
                                                    // already agree with the click.
                                                    guarded([&] {
                                                        ToggleCharacteristicView(item, count);
                                                        ApplyChanges();
                                                    });
                                                });
    RegisterSlot<void(const std::string&, int)>("AddOrRemoveCharacteristicsSet",
                                                [this, guarded](const std::string& item, int count) {
                                                    guarded([&] {
                                                        ToggleCharacteristicSet(item, count);
                                                        ApplyChanges();
                                                    });
                                                });
    RegisterSlot<void()>("UpdateInfo", [this, guarded] { guarded([this] { UpdateInfo(); }); });
    RegisterSlot<void(const std::string&, int)>("component-event", [this, guarded](const std::string&, int) {
        guarded([this] { UpdateInfo(); });
    });
    RegisterSlot<void()>("SaveChanges", [this, guarded] { guarded([this] { ApplyChanges(); }); });
    RegisterSlot<void(int)>("SavePreset", [this, guarded](int value) { guarded([&] { SavePreset(value); }); });
    RegisterSlot<void()>("delete-preset", [this, guarded] { guarded([this] { ConfirmDelete(); }); });
    // The edit is applied before the load, since ApplyChanges works on the manager's edited
    // preset. Its answer is not looked at, so the next preset is loaded even when nothing was
    // written.
    RegisterSlot<void()>("SaveAndLoadNextPreset", [this, guarded] {
        guarded([this] {
            ApplyChanges();
            Library().LoadPresetAtOffset(1);
        });
    });
    RegisterSlot<void(int)>("ToggleEdit", [this, guarded](int value) { guarded([&] { SetEditMode(value != 0); }); });
}

// Pairs with AddListener in the constructor. The manager is held by reference, so it has to
// outlive the viewer.
PresetInfoViewer::~PresetInfoViewer()
{
    mManager.RemoveListener(this);
}

// Hands ownership to the caller as a raw pointer; until then the unique_ptr frees the viewer if
// reading the attribute throws. mShared is set here and not in the constructor, so a viewer made
// another way skips the work in InitAfterAllGUILoaded.
PresetInfoViewer* PresetInfoViewer::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    IPresetManager* manager =
        shared.mParameterControllerGenerator != nullptr ? shared.mParameterControllerGenerator->GetPresetManager() : nullptr;
    if (manager == nullptr)
        throw std::runtime_error(kNoController);
    auto viewer = std::make_unique<PresetInfoViewer>(name, *manager);
    viewer->mShared = &shared;
    viewer->mEditableCharacteristics = GetOptionalBoolAttributeOrConstant(
        "editable-characteristics", element, shared.GetStyleNode(element), true, shared.mDoubleConstants);
    return viewer.release();
}

// Asks the manager at each call and accepts only a PresetLibraryController. Another kind of
// controller, or none, ends in the same exception, so callers use the reference without a check.
PresetLibraryController& PresetInfoViewer::Library() const
{
    auto* library = dynamic_cast<PresetLibraryController*>(mManager.FindPresetBrowserController());
    if (library == nullptr)
        throw std::runtime_error(kNoController);
    return *library;
}

// Finds an editor by name, limits its length and characters, and listens to it so that
// onSmartComponentTextValidated is told of a finished entry. A missing editor gives null when it
// is optional and throws when it is mandatory; other code relies on this by checking only the
// artist editor for null.
TextBox* PresetInfoViewer::BindTextEditor(const std::string& name, int maximum, bool editable, bool extraCharacters,
                                          bool mandatory)
{
    auto* box = dynamic_cast<TextBox*>(GetChild(name, true));
    if (box == nullptr)
    {
        if (mandatory)
            throw std::runtime_error("Mandatory component " + name + " not found");
        return nullptr;
    }
    box->SetInputRestriction(maximum, Characters(extraCharacters));
    box->SetEditable(editable);
    box->setEnabled(editable);
    box->AddListener(this);
    return box;
}

// Selectors are mandatory, so later code uses them unchecked, though their text box may be null.
// They start disabled and stay so until SetEditMode opens them.
BrowserCombobox* PresetInfoViewer::BindSelector(const std::string& name, int maximum, bool extraCharacters)
{
    auto* selector = dynamic_cast<BrowserCombobox*>(GetChild(name, true));
    if (selector == nullptr)
        throw std::runtime_error("Mandatory component " + name + " not found");
    selector->AddListener(this);
    selector->setEnabled(false);
    if (TextBox* box = selector->GetTextBox())
        box->SetInputRestriction(maximum, Characters(extraCharacters));
    return selector;
}

void PresetInfoViewer::UpdateAfterChildrenLoading()
{
    mCharacteristicsView = dynamic_cast<SmartFilledComponent*>(GetChild("preset_viewer_characteristics", true));
    if (mCharacteristicsView == nullptr)
        throw std::runtime_error("Mandatory component preset_viewer_characteristics for the characteristics not found");
    mCommentsEditor = BindTextEditor("Preset Comments Editor", 250, true, true, true);
    mNameEditor = BindTextEditor("Preset Name Editor", 32, true, false, true);
    mSoundDesignerEditor = BindTextEditor("Preset Sound Designer Editor", 21, true, false, true);
    // The artist editor is the only optional one. Whether it is editable is decided here from the
    // sound design mode at load time; SetEditMode later changes only its enabled state.
    mArtistEditor = BindTextEditor("Preset Artist Editor", 21, mManager.IsSoundDesignMode(), false, false);
    mTypeSelector = BindSelector("Preset Type Selector", 20, true);
    mPackSelector = BindSelector("Preset Pack Selector", 24, false);
    mPlaylistTitle = GetChild("Preset Playlist Title", true);
    SmartComponent::UpdateAfterChildrenLoading();
}

void PresetInfoViewer::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    if (mShared == nullptr)
        return;
    mMessagePopup = mShared->GetRequiredComponentAs<MessagePopup>("MessagePopup", "", "");
    // The list is emptied first because the loop below appends; a second run would otherwise hold
    // each set twice.
    mCharacteristicSets.clear();
    mCharacteristicValues = Library().GetCharacteristicsByType();
    // With hidden sets mCharacteristicSets stays empty. ApplyCharacteristicChanges then reports
    // nothing handled and ToggleCharacteristicSet does nothing.
    if (mManager.AreCharacteristicSetsHidden())
        return;
    // Each pair gives the component's name and the category it shows. The category is the key into
    // mCharacteristicValues, so its spelling must match what GetCharacteristicsByType returns.
    static constexpr std::pair<const char*, const char*> kSets[] = {
        {"Characteristics Set Styles", "Styles"},
        {"Characteristics Set Genres", "Genres"},
        {"Characteristics Set Characteristics", "Characteristics"},
    };
    for (const auto& [listName, category] : kSets)
    {
        auto* list = mShared->GetRequiredComponentAs<SmartFilledComponent>(listName, "preset-viewer", "");
        list->SetItemInputRestriction(std::string(kAllowedNameCharacters));
        mCharacteristicSets.emplace_back(category, list);
    }
}

void PresetInfoViewer::InitAsynchronouslyAtTheEnd()
{
    SmartComponent::InitAsynchronouslyAtTheEnd();
    // UpdateInfo sets the edit state itself, but returns early while there is no browser view. The
    // second call makes sure the editors get a defined state in that case too.
    RunGuarded(getName().toStdString(), [this] {
        UpdateInfo();
        UpdateEditState();
    });
}

// Without a browser view the answer is empty, which callers treat like a single selection, since
// they only test for two rows or more.
std::vector<std::int32_t> PresetInfoViewer::SelectedRows() const
{
    IPresetBrowserView* view = Library().GetBrowserView();
    return view != nullptr ? view->GetSelectedRows() : std::vector<std::int32_t>{};
}

bool PresetInfoViewer::IsPlaylistEntry() const
{
    return mManager.GetEditedPreset().id.playlistPreset != 0;
}

// Fills the fields from one of two sources. With no row or one row it describes the manager's
// edited preset, whatever row is selected; from two rows on it loads the presets of those rows
// from the result list. Without a browser view the fields stay as they are.
void PresetInfoViewer::UpdateInfo()
{
    PresetLibraryController& library = Library();
    if (library.GetBrowserView() == nullptr)
        return;
    const std::vector<std::int32_t> rows = SelectedRows();
    PresetBrowserModel& model = library.GetModel();
    if (rows.size() < 2)
    {
        const PresetDataId& id = mManager.GetEditedPreset().id;
        PresetInfo info;
        info.name = id.name;
        info.comment = id.comment;
        info.soundDesigner = id.soundDesigner;
        info.artist = id.artist;
        info.typeName = id.type;
        info.subtypeName = id.subtype;
        info.bankName = id.pack;
        info.instrumentKey = std::to_string(EffectiveInstrument(id));
        info.factory = id.isFactory;
        info.hidden = id.playlistPreset != 0;
        info.liked = id.isFavorite ? "1" : "0";
        info.characteristics = id.characteristics;
        info.typeKey = model.GetTypeKey(id.type);
        info.subtypeKey = model.GetSubtypeKey(id.subtype, id.type);
        info.packKey = model.GetPackKey(id.pack, id.isFactory || mManager.IsSoundDesignMode());
        // The current playlist entry of this preset: its own copy, with the song in the title.
        if (const IPlaylistController* playlists = library.GetPlaylistController())
        {
            // The entry counts as this preset's only if it has a file and the same name. Otherwise
            // the file path stays empty and the playlist title keeps its earlier text.
            const PlaylistPresetInfo entry = playlists->GetCurrentEntryPreset();
            if (!entry.filePath.empty() && entry.name == info.name)
            {
                info.filePath = entry.filePath;
                if (mPlaylistTitle != nullptr)
                {
                    const auto [song, preset] = playlists->GetCurrentSongAndPresetNames();
                    mPlaylistTitle->SetText(song + ": " + preset);
                }
            }
        }
        // The display uses mQuery.shown after the look-up and not the local info, so the fields
        // agree with what ApplyChanges later compares against and writes to.
        mQuery.FindKeyIds(info);
        ShowInfo(mQuery.shown);
    }
    else if (!model.results.empty())
    {
        std::vector<std::int64_t> keys;
        // Rows outside the results are dropped: with 5 results, the rows 1, 4 and 7 give the keys
        // of 1 and 4. The check for a negative row must come before the cast, which would turn it
        // into a huge index.
        for (const std::int32_t row : rows)
            if (row >= 0 && static_cast<std::size_t>(row) < model.results.size())
                keys.push_back(model.results[static_cast<std::size_t>(row)].presetKey);
        mQuery.shown.LoadFromKeys(keys, library);
        ShowInfo(mQuery.shown);
    }
    // CanEdit looks at the keys and the factory flag of mQuery.shown, so this has to follow the
    // loading above.
    mEditing = CanEdit();
    UpdateEditState();
}

// Puts a preset's details into the fields. The info passed in has to be mQuery.shown itself,
// because the characteristic helpers read the key count and, for several presets, the names from
// there.
void PresetInfoViewer::ShowInfo(const PresetInfo& info)
{
    const bool several = info.keys.size() >= 2;
    // The placeholder appears where a field has no text, which is how a value that differs between
    // the presets looks. With 3 keys the name editor shows "Multiple Selection (3)" and the others
    // "Multiple Selection". For a single preset the empty string removes an earlier placeholder.
    const std::string placeholder = several ? "Multiple Selection" : "";
    for (TextBox* box : {mSoundDesignerEditor, mArtistEditor, mCommentsEditor, mTypeSelector->GetTextBox(),
                         mPackSelector->GetTextBox()})
        if (box != nullptr)
            box->SetEmptyText(placeholder);
    mNameEditor->SetEmptyText(several ? placeholder + " (" + std::to_string(info.keys.size()) + ")" : placeholder);
    const CharacteristicsMap characteristics = several ? ShownCharacteristics() : info.characteristics;
    ShowCharacteristics(characteristics);
    ShowCharacteristicSets(characteristics);

    mNameEditor->SetTextBoxText(info.name);
    mSoundDesignerEditor->SetTextBoxText(info.soundDesigner);
    if (mArtistEditor != nullptr)
        mArtistEditor->SetTextBoxText(info.artist);
    mCommentsEditor->SetTextBoxText(info.comment);
    // All three values are cleared together. A type left over from the preset shown before would
    // be read by CommitTypeAndSubtype and written to every selected preset.
    if (info.IsMixed(PresetInfoField::typeKey) || info.IsMixed(PresetInfoField::subtypeKey))
    {
        mTypeSelector->SetText("");
        mTypeSelector->SetSelectedType("");
        mTypeSelector->SetPreviousType("");
    }
    else
    {
        // The selector shows the subtype when there is one, while the selected type keeps the main
        // type. Type "Bass" with subtype "Sub" reads "Sub", and CommitTypeAndSubtype takes the
        // pair apart again.
        mTypeSelector->SetText(info.subtypeName.empty() ? info.typeName : info.subtypeName);
        mTypeSelector->SetSelectedType(info.typeName);
        mTypeSelector->SetPreviousType(info.typeName);
    }
    mPackSelector->SetText(info.IsMixed(PresetInfoField::packKey) ? std::string() : info.bankName);
}

// A single preset carries its characteristics in mQuery.shown; for two or more they are queried at
// each call.
PresetInfoViewer::CharacteristicsMap PresetInfoViewer::ShownCharacteristics()
{
    if (mQuery.shown.keys.size() < 2)
        return mQuery.shown.characteristics;
    CharacteristicsMap all;
    mQuery.GetCharacteristics(all, -1);
    return all;
}

// The view lists only the names the presets have, so everything it is filled with is also
// selected.
void PresetInfoViewer::ShowCharacteristics(const CharacteristicsMap& byCategory)
{
    const std::vector<std::string> names = SortedNames(byCategory);
    mCharacteristicsView->FillWithNames(names, mQuery.shown.keys.size() >= 2, true);
    mCharacteristicsView->SetSelectedNames(names, true);
}

// Offers every known value of a category and marks those the presets have. A category without an
// entry in mCharacteristicValues leaves its list untouched.
void PresetInfoViewer::ShowCharacteristicSets(const CharacteristicsMap& byCategory)
{
    std::vector<std::string> selected;
    for (const auto& [category, names] : byCategory)
        selected.insert(selected.end(), names.begin(), names.end());
    for (const auto& [category, list] : mCharacteristicSets)
    {
        const auto values = mCharacteristicValues.find(category);
        if (values == mCharacteristicValues.end())
            continue;
        const std::string add = list->GetAddElementText();
        // The values are kept between calls, so the entry for adding a name is appended only when
        // it is not already last. {"Ambient", "Pop"} gains it on the first call and is unchanged
        // on the second. The test for empty must come first, since back() on an empty vector is
        // undefined.
        if (mEditableCharacteristics && (values->second.empty() || values->second.back() != add))
            values->second.push_back(add);
        list->FillWithNames(values->second, mQuery.shown.keys.size() >= 2, true);
        list->SetSelectedNames(selected, false);
    }
}

// Several presets flagged as factory are refused outside sound design mode before the library is
// asked. In the other cases the answer is the library's, and it concerns the current preset.
bool PresetInfoViewer::CanEdit()
{
    if (mQuery.shown.keys.size() >= 2 && mQuery.shown.factory && !mManager.IsSoundDesignMode())
        return false;
    return Library().CanOverwriteCurrentPreset();
}

void PresetInfoViewer::UpdateEditState()
{
    // Edit mode follows what may be edited now: after a delete question or an applied edit the
    // editors open again for a preset the user may change.
    SetEditMode(CanEdit() && !mManager.GetEditedPreset().id.editLocked);
    if (IsPlaylistEntry())
        mPackSelector->setEnabled(false);
}

// Opens or closes the editors without asking CanEdit, which is why ApplyChanges checks again. The
// name needs exactly one shown key, since one name cannot go to several presets, and neither name
// nor pack can be changed on a playlist entry.
void PresetInfoViewer::SetEditMode(bool on)
{
    mEditing = on;
    const bool playlist = IsPlaylistEntry();
    mNameEditor->setEnabled(on && mQuery.shown.keys.size() == 1 && !playlist);
    mPackSelector->setEnabled(on && !playlist);
    for (juce::Component* editor : std::initializer_list<juce::Component*>{
             mCommentsEditor, mTypeSelector, mCharacteristicsView, mSoundDesignerEditor, mArtistEditor})
        if (editor != nullptr)
            editor->setEnabled(on);
    // The lists are rebuilt only when the mode really changes, so repeated calls with the same
    // value leave them alone.
    if (mCharacteristicsEditing != on)
    {
        mCharacteristicsEditing = on;
        const CharacteristicsMap characteristics = ShownCharacteristics();
        ShowCharacteristics(characteristics);
        ShowCharacteristicSets(characteristics);
    }
    if (on)
    {
        // This also takes back the extra character and the asterisk that OnPresetStateChanged
        // allows, so a user may type 32 characters, or 13 for the short-name instrument.
        const bool shortName = mManager.GetEditedPreset().id.instrumentId == kShortNameInstrumentId;
        mNameEditor->SetInputRestriction(shortName ? 13 : 32, Characters(false));
        if (TextBox* box = mPackSelector->GetTextBox())
            box->SetInputRestriction(24, Characters(false));
    }
    else
        mDisableEdit();
}

// Turns the selector's state into a type and a subtype and adds missing ones to the model. When
// the text belongs to no known type, the type comes back empty, nothing is added and the selector
// is left as it is.
std::pair<std::string, std::string> PresetInfoViewer::CommitTypeAndSubtype(PresetBrowserModel& model)
{
    std::string typeText = mTypeSelector->GetSelectedType();
    std::string subtypeText = mTypeSelector->GetText();
    // Text typed without a chosen type may still be a built-in subtype; its type is then looked up
    // and stored in the selector, so that a later call starts from it.
    if (typeText.empty() && !subtypeText.empty())
        if (const auto type = FindBuiltInTypeOfSubtype(kProductInstrumentId, subtypeText))
        {
            typeText = *type;
            mTypeSelector->SetSelectedType(typeText);
            mTypeSelector->SetPreviousType(typeText);
        }
    // The selector shows the type's own name when there is no subtype. "Bass" with the text "Bass"
    // means no subtype, while "Bass" with "Sub" keeps "Sub".
    if (subtypeText == typeText)
        subtypeText.clear();
    if (!typeText.empty())
    {
        // The type is added before the subtype, which is filed under it. Reloading comes after
        // both so that the new names are in the list, and the text is set last so that it names
        // the final choice.
        model.GetOrAddTypeKey(typeText);
        if (!subtypeText.empty())
            model.GetOrAddSubtypeKey(subtypeText, typeText);
        CommitIfEditing(mTypeSelector->GetTextBox());
        mTypeSelector->ReloadItems();
        mTypeSelector->SetText(subtypeText.empty() ? typeText : subtypeText);
    }
    return {typeText, subtypeText};
}

// Builds the edited info from the fields. It has effects of its own: it trims the name and pack
// fields, and it can add a pack, type or subtype to the model.
PresetInfo PresetInfoViewer::ReadEditedInfo(PresetBrowserModel& model, bool several)
{
    const PresetInfo& shown = mQuery.shown;
    const bool soundDesign = mManager.IsSoundDesignMode();
    const std::string packText = TrimSpaces(mPackSelector->GetText());
    std::string nameText = mNameEditor->GetText();
    // OnPresetStateChanged lets the field hold a trailing asterisk, which is not part of the name.
    // One is removed before trimming, so "Lead *" becomes "Lead " and then "Lead".
    if (!nameText.empty() && nameText.back() == '*')
        nameText.pop_back();
    nameText = TrimSpaces(nameText);
    mPackSelector->SetText(packText);
    // Zero stands for no pack and becomes an empty key below, so an empty field adds no row to the
    // model.
    const std::int32_t packKey = packText.empty() ? 0 : model.GetOrAddPackKey(packText, soundDesign);
    mPackSelector->ReloadItems();

    const auto [typeText, subtypeText] = CommitTypeAndSubtype(model);

    PresetInfo edited;
    edited.name = nameText;
    mNameEditor->SetTextBoxText(nameText);
    edited.comment = mCommentsEditor->GetText();
    edited.typeName = typeText;
    edited.typeKey = model.GetTypeKey(typeText);
    edited.subtypeName = subtypeText;
    edited.subtypeKey = model.GetSubtypeKey(subtypeText, typeText);
    if (edited.subtypeKey.empty())
    {
        // No subtype is the type's row of the empty name, made when missing so that it can be written.
        edited.subtypeName.clear();
        const std::int32_t none = typeText.empty() ? 0 : model.GetOrAddSubtypeKey("", typeText);
        edited.subtypeKey = none > 0 ? std::to_string(none) : std::string();
    }
    // With several presets and no subtype key, the type is dropped as well. MarkMixedFields only
    // marks empty fields, so a differing type can then stay as each preset has it.
    if (several && edited.subtypeKey.empty())
    {
        edited.typeName.clear();
        edited.typeKey.clear();
    }
    edited.bankName = packText;
    edited.packKey = packKey > 0 ? std::to_string(packKey) : std::string();
    edited.soundDesigner = mSoundDesignerEditor->GetText();
    if (mArtistEditor != nullptr)
        edited.artist = mArtistEditor->GetText();
    // Reading the flag also resets it, so an emptied artist counts for one edit only.
    edited.artistCleared = std::exchange(mArtistCleared, false);
    edited.liked = mManager.GetEditedPreset().id.isFavorite ? "1" : "0";
    edited.keys = shown.keys;
    edited.factory = shown.factory;
    return edited;
}

// Collects the choices from the set lists and hands them to the query. The result tells the caller
// whether the characteristics are already stored, which UpdatePresetInfo passes on.
bool PresetInfoViewer::ApplyCharacteristicChanges(PresetLibraryController& library, bool several)
{
    PresetInfoQuery::Changes changes;
    std::size_t changeCount = 0;
    for (const auto& [category, list] : mCharacteristicSets)
    {
        const auto& listChanges = list->GetNameChanges();
        changes[category] = listChanges;
        changeCount += listChanges.size();
    }
    bool characteristicsHandled = false;
    // With several presets and no change in the lists nothing is written, so each preset keeps its
    // own characteristics. A single preset goes through even without changes.
    if (!several || changeCount != 0)
    {
        CharacteristicsMap chosen;
        // The text of the first list's add entry is used to filter all lists, so that the entry is
        // never stored as a characteristic.
        const std::string add = mCharacteristicSets.empty() ? "" : mCharacteristicSets.front().second->GetAddElementText();
        for (const auto& [category, list] : mCharacteristicSets)
        {
            std::vector<std::string>& names = chosen[category];
            for (const std::string& name : list->GetSelectedNames())
                if (name != add)
                    names.push_back(name);
        }
        if (!mCharacteristicSets.empty() && mQuery.ApplyCharacteristics(chosen, changes))
        {
            // The known values are read again because the edit may have brought new names. This
            // drops the appended add entries, which ShowCharacteristicSets puts back.
            mCharacteristicValues = library.GetCharacteristicsByType();
            ShowCharacteristics(chosen);
            ShowCharacteristicSets(chosen);
            characteristicsHandled = true;
        }
    }
    return characteristicsHandled;
}

void PresetInfoViewer::RefreshAfterInfoChange(PresetLibraryController& library, const PresetInfo& edited,
                                              bool several)
{
    // The filter lists are queried again without a refresh of their own: the refresh below
    // decides whether the current preset's row is selected again.
    library.UpdateSmartFilledControllers(false);
    // The name is still mixed only when several presets kept their different names; the current
    // row is then not selected again, so the group stays selected.
    if (edited.IsMixed(PresetInfoField::name))
        library.RefreshResults(true, !several);
    else
    {
        // The flag covers just the refresh. It is cleared on the exception path too, and before
        // the notification, so listeners are told of the change with the flag off.
        mManager.SetEditingPresetInfo(true);
        try
        {
            library.RefreshResults(true, true);
        }
        catch (...)
        {
            mManager.SetEditingPresetInfo(false);
            throw;
        }
        mManager.SetEditingPresetInfo(false);
        mManager.NotifyCurrentPresetChangedNow();
    }
    if (IsPlaylistEntry())
    {
        mManager.SetModified(true);
        if (mManager.HasListeners())
            mManager.ShowPresetState(mManager.GetEditedPreset().id, 0, -1);
    }
}

// Writes the fields to every shown preset. It returns false without writing presets when there is
// no view, no key, no right to edit or a refused change; in the last two cases the fields go back
// to the stored values.
bool PresetInfoViewer::ApplyChanges()
{
    PresetLibraryController& library = Library();
    const PresetInfo& shown = mQuery.shown;
    if (library.GetBrowserView() == nullptr || shown.keys.empty())
        return false;
    // A slot or a forced edit mode must not write what the user may not edit (factory presets).
    if (!CanEdit())
    {
        ShowInfo(shown);
        return false;
    }
    // Text still being typed is committed first, since ReadEditedInfo takes what the fields hold.
    for (TextBox* box : {mNameEditor, mTypeSelector->GetTextBox(), mPackSelector->GetTextBox(), mSoundDesignerEditor,
                         mArtistEditor, mCommentsEditor})
        CommitIfEditing(box);

    const bool several = SelectedRows().size() >= 2;
    PresetInfo edited = ReadEditedInfo(library.GetModel(), several);
    MarkMixedFields(shown, edited);

    std::string refusal;
    if (!library.ValidatePresetInfoChange(edited, shown, refusal))
    {
        ShowRefusal("Operation canceled", refusal);
        ShowInfo(shown);
        return false;
    }

    const bool characteristicsHandled = ApplyCharacteristicChanges(library, several);
    // The loop runs over a copy, because mQuery.shown belongs to the query and a reload during the
    // loop would invalidate iterators into its own vector.
    const std::vector<std::string> keys = shown.keys;
    for (const std::string& key : keys)
        UpdatePresetInfo(edited, key, characteristicsHandled);
    // The cleaning waits until all presets are written. A pack or type that ReadEditedInfo just
    // added is used by no preset before that.
    library.GetIndex().CleanUnusedEntries(false);
    RefreshAfterInfoChange(library, edited, several);
    ReturnFocusToResultList();
    return true;
}

// Copies the edit into the library's form and writes it to one preset. Only a successful change
// with a single key goes on to update the manager's current preset.
void PresetInfoViewer::UpdatePresetInfo(const PresetInfo& info, const std::string& key, bool characteristicsHandled)
{
    PresetInfoEdit edit;
    edit.name = info.name;
    edit.comment = info.comment;
    edit.soundDesigner = info.soundDesigner;
    edit.artist = info.artist;
    edit.artistCleared = info.artistCleared;
    edit.type = info.typeName;
    edit.typeKey = info.typeKey;
    edit.subtype = info.subtypeName;
    edit.subtypeKey = info.subtypeKey;
    edit.bank = info.bankName;
    edit.bankKey = info.packKey;
    edit.favorite = info.liked;
    if (!Library().ChangePresetInfo(edit, key, characteristicsHandled) || mQuery.shown.keys.size() != 1)
        return;
    // The shown preset is the current one: its identity follows, so that the next look-up finds it.
    PresetDataId& current = mManager.GetEditedPreset().id;
    // These four keep their old value when the edit is empty. Subtype and comment below are copied
    // even when empty, since an empty one is a valid choice.
    for (const auto& [target, value] : {std::pair{&current.name, &edit.name}, std::pair{&current.soundDesigner, &edit.soundDesigner},
                                        std::pair{&current.type, &edit.type}, std::pair{&current.pack, &edit.bank}})
        if (!value->empty())
            *target = *value;
    current.subtype = edit.subtype;
    current.comment = edit.comment;
    // An empty artist has two meanings. Marked as cleared it empties the current one; otherwise it
    // is ignored, except in sound design mode, where the field is taken as it stands.
    if (edit.artistCleared)
        current.artist.clear();
    else if (!edit.artist.empty() || mManager.IsSoundDesignMode())
        current.artist = edit.artist;
    if (characteristicsHandled)
    {
        CharacteristicsMap stored;
        mQuery.GetCharacteristics(stored, -1);
        current.characteristics = stored;
    }
}

// The popup is bound late, so a refusal before that shows no message.
void PresetInfoViewer::ShowRefusal(const std::string& title, const std::string& text)
{
    if (mMessagePopup != nullptr)
        DeclarativeUI::ShowInfoPopup(*mMessagePopup, title, text);
}

// Drops unsaved field changes, then asks before deleting. The deletion itself happens only in the
// Ok button's callback, after this method has returned.
void PresetInfoViewer::ConfirmDelete()
{
    if (Library().GetBrowserView() == nullptr)
        return;
    if (mEditing)
    {
        ShowInfo(mQuery.shown);
        mEditing = false;
        UpdateEditState();
    }
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->SetType(IMessagePopup::kDelete);
    if (CanEdit())
    {
        const std::size_t count = mQuery.shown.keys.size();
        // With no key there is nothing to ask about, so the popup is left closed.
        if (count == 0)
            return;
        mMessagePopup->SetMessage("Are you sure you want to delete " + std::to_string(count) + " preset" +
                                  (count >= 2 ? "s" : "") + "?");
        // The callback captures the controller and not the viewer, so the controller has to live
        // until the click. It deletes what is selected at that moment.
        PresetLibraryController* library = &Library();
        mMessagePopup->SetButton(0, "Ok", true, [library] {
            library->DeleteSelectedPresets();
            return true;
        }, true);
        mMessagePopup->SetButton(1, "Cancel", true, [] { return true; }, true);
    }
    else
    {
        mMessagePopup->SetMessage("You are not allowed to delete the selected presets");
        mMessagePopup->SetButton(0, "Ok", true, {}, true);
        // The popup is a shared component, so its second button is emptied here; it could still
        // hold Cancel from an earlier question.
        mMessagePopup->SetButton(1, "", false, {}, true);
    }
    mMessagePopup->OpenPopup();
}

// A value of 0 is ignored. Outside edit mode the save signal goes out at once; in edit mode the
// fields are applied first, and a refused edit stops the save.
void PresetInfoViewer::SavePreset(int value)
{
    if (value == 0)
        return;
    if (!mEditing)
    {
        mManager.SetSavingWithInfo(false);
        mSave();
        return;
    }
    if (!ApplyChanges())
        return;
    // The signal calls its slots before returning, so the flag is on exactly while they run.
    mManager.SetSavingWithInfo(true);
    mSave();
    mManager.SetSavingWithInfo(false);
}

// Once there are set lists, they decide: the view is filled again with the names selected in them,
// and the toggle above lasts only if they agree. Without sets the toggle alone counts.
void PresetInfoViewer::ToggleCharacteristicView(const std::string& name, int count)
{
    mCharacteristicsView->OnNameToggled(count > 0, name, false, true);
    if (mCharacteristicSets.empty())
        return;
    std::vector<std::string> names;
    for (const auto& [category, list] : mCharacteristicSets)
        for (const std::string& selected : list->GetSelectedNames())
            names.push_back(selected);
    std::stable_sort(names.begin(), names.end());
    mCharacteristicsView->FillWithNames(names, false, true);
    mCharacteristicsView->SetSelectedNames(names, false);
}

// Carries the view's selection over to the set lists, with the clicked name switched by count. For
// the items Ambient, Pop and Rock, with Pop selected in the view and Rock toggled with count 1,
// the list ends with Pop and Rock selected.
void PresetInfoViewer::ToggleCharacteristicSet(const std::string& name, int count)
{
    if (mCharacteristicSets.empty())
        return;
    const std::vector<std::string> selected = mCharacteristicsView->GetSelectedNames();
    for (const auto& [category, list] : mCharacteristicSets)
    {
        const std::vector<std::string> items = list->GetAllNames();
        if (std::find(items.begin(), items.end(), name) != items.end())
            list->OnNameToggled(count > 0, name, false, false);
        std::vector<std::string> shownOn;
        for (const std::string& item : items)
            if (std::find(selected.begin(), selected.end(), item) != selected.end() || (item == name && count > 0))
                shownOn.push_back(item);
        list->SetSelectedNames(shownOn, false);
    }
}

void PresetInfoViewer::ReturnFocusToResultList()
{
    PresetLibraryController& library = Library();
    IPresetBrowserView* view = library.GetBrowserView();
    if (view == nullptr)
        return;
    // Only the focus moves: refreshing the results here would put the selection back on the
    // current preset and drop the presets that were just edited together.
    auto* panel = dynamic_cast<PresetBrowser*>(view);
    if (panel == nullptr || panel->GetResultList() == nullptr)
        return;
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // The focus is moved only if it lies in the viewer or one of its descendants, so a user who
    // has already clicked elsewhere keeps it.
    if (focused != nullptr && (focused == this || isParentOf(focused)))
    {
        panel->GetResultList()->grabKeyboardFocus();
    }
}

// Three lower-case keys for sound design mode: q opens the editors again when editing is allowed,
// z applies the changes and d loads the next preset. They count as handled even if nothing
// changed; other keys go to the base class.
bool PresetInfoViewer::keyPressed(const juce::KeyPress& key)
{
    const juce::juce_wchar character = key.getTextCharacter();
    if (!mManager.IsSoundDesignMode() || !isVisible() || (character != 'q' && character != 'z' && character != 'd'))
        return SmartComponent::keyPressed(key);
    RunGuarded(getName().toStdString(), [&] {
        if (character == 'q')
        {
            if (const bool allowed = CanEdit(); allowed != mEditing)
            {
                mEditing = allowed;
                UpdateEditState();
            }
            CommitIfEditing(mPackSelector->GetTextBox());
        }
        else if (character == 'z')
        {
            ApplyChanges();
            if (mEditing || CanEdit())
            {
                mEditing = false;
                UpdateEditState();
            }
        }
        else
            Library().LoadPresetAtOffset(1);
    });
    return true;
}

// An entry that ended without success only gives the focus back to the result list. A successful
// one applies all fields, not just the one that was finished.
void PresetInfoViewer::onSmartComponentTextValidated(SmartComponent* component, bool success)
{
    RunGuarded(getName().toStdString(), [&] {
        if (!success)
        {
            ReturnFocusToResultList();
            return;
        }
        // Only an empty entry confirmed in the artist editor itself counts as clearing. An artist
        // field that is empty while another field is confirmed leaves the stored artist alone.
        mArtistCleared = component != nullptr && component == mArtistEditor && mArtistEditor->GetText().empty();
        ApplyChanges();
    });
}

// Keeps the name field in step with the current preset. Nothing is done before the editors are
// bound, or while several presets are selected, when the field describes the group.
void PresetInfoViewer::OnPresetStateChanged(const PresetDataId& shown, std::int32_t, std::int32_t)
{
    RunGuarded(getName().toStdString(), [&] {
        if (mNameEditor == nullptr || SelectedRows().size() >= 2)
            return;
        // The limits are one above the 13 and 32 of SetEditMode, and the asterisk is allowed, so a
        // name of full length still has room for the marker.
        mNameEditor->SetInputRestriction(shown.instrumentId == kShortNameInstrumentId ? 14 : 33, Characters(false) + "*");
        mNameEditor->SetTextBoxText(mManager.GetEditedPreset().id.name);
        mNameEditor->repaint();
    });
}

} // namespace Corvane::JuceCorvaneLib
