// The preset toolbar's two menus: the settings menu and the preset-information menu. Every entry
// carries its action, which captures copies of what it acts on and runs only while the toolbar
// still exists (a GUI rebuild may delete it while the menu is open).

#include "jucecorvanelib/src/PresetBrowserViews/BrowserToolbarPreset.h"
#include "jucecorvanelib/src/PresetBrowserViews/ControllerMenuView.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/builder/BaseView.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/sounddesign/window/SoundDesignerWindow.h"
#include "jucecorvanelib/src/sounddesign/window/TabPresetValidator.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace fs = std::filesystem;
using DeclarativeUI::IMessagePopup;

namespace
{

// AddThemeEntries stores the chosen skin's internal name under this key in the preset manager's
// slot text.
constexpr const char* kSkinKey = "__SKIN__";
// AddOpeningPresetEntry leaves its entry out for this host family.
constexpr std::int32_t kProToolsFamily = 7;
// AddResizeEntries shows the Ctrl shortcuts in its zoom labels for this host family, as it does
// for the standalone application.
constexpr std::int32_t kLiveFamily = 1;

/// An entry's action on the toolbar: nothing once the toolbar is gone; a failure is logged, never
/// thrown into the menu's callback.
template <class Action> std::function<void()> Guarded(BrowserToolbarPreset& toolbar, Action action)
{
    // The closure outlives the function that builds the menu, so an action must own copies of what
    // it needs and must not capture references to locals. It should not capture the toolbar
    // either: it receives it as an argument, which is what makes the null test below cover it.
    return [self = juce::Component::SafePointer<BrowserToolbarPreset>(&toolbar), action = std::move(action)] {
        if (self == nullptr)
            return;
        // RequireController can still throw at click time, when the controller has gone since the
        // menu was built. The handler reads only the exception and not the toolbar, so it also
        // holds when the action itself led to the toolbar's deletion.
        try
        {
            action(*self);
        }
        catch (const std::exception& e)
        {
            CLOG("gui", CLog::kError, "[BrowserToolbarPreset] menu entry failed: ", e.what());
        }
    };
}

} // namespace

// ---- the groups of entries ------------------------------------------------------------------------

bool BrowserToolbarPreset::AddNewPresetEntry(juce::PopupMenu& menu)
{
    // Without a controller this throws, so ShowSettingsMenu ends before it shows anything. The
    // path is copied into the action and not looked up again on the click.
    const fs::path path = RequireController().GetNewPresetTemplatePath();
    // With an error code, exists reports a file system failure as false instead of throwing, so an
    // unreadable location just leaves the entry out.
    std::error_code error;
    if (path.empty() || !fs::exists(path, error))
        return false;
    // The hook runs before the load, while the old preset is still current. It does nothing in
    // this class and lets a derived toolbar prepare.
    menu.addItem("New Preset", Guarded(*this, [path](BrowserToolbarPreset& toolbar) {
                     toolbar.OnBeforeNewPreset();
                     toolbar.RequireController().LoadPresetFromPath(false, 0, path.string(), 3);
                     // Through the controller: the file, its row and the like button follow.
                     toolbar.RequireController().SetCurrentPresetFavorite(false);
                 }));
    return true;
}

// Both menus use these entries. An entry that does not apply stays visible but greyed, whereas
// AddDeleteEntry leaves its entry out.
void BrowserToolbarPreset::AddSaveEntries(juce::PopupMenu& menu)
{
    PresetBrowserController& controller = RequireController();
    // The enabled state is captured: a disabled entry's action does nothing.
    const bool canSave = controller.CanOverwriteCurrentPreset();
    menu.addItem(mPresetManager->IsSoundDesignMode() ? "Save (SD)" : "Save Preset", canSave, false,
                 Guarded(*this, [canSave](BrowserToolbarPreset& toolbar) {
                     if (canSave)
                         toolbar.EmitSave();
                 }));
    // A save-as works on one preset, so it is greyed while several rows are selected.
    const bool canSaveAs = controller.IsSingleSelection();
    menu.addItem("Save Preset As...", canSaveAs, false, Guarded(*this, [canSaveAs](BrowserToolbarPreset& toolbar) {
                     if (!canSaveAs)
                         return;
                     // The request is a local passed by address, so it is valid only during the
                     // call and RequestSave must not keep the pointer. Its first member asks for
                     // the save-as, which goes through the save popup.
                     const SaveRequest request{true, 0};
                     toolbar.RequestSave(&request);
                 }));
}

void BrowserToolbarPreset::AddDeleteEntry(juce::PopupMenu& menu)
{
    if (!RequireController().CanOverwriteCurrentPreset())
        return;
    // The two signals carry no preset. Only the choice between them is fixed when the menu is
    // built, from the edited preset's playlist flag; what gets deleted is up to the connected
    // slots.
    const bool playlistPreset = mPresetManager->GetEditedPreset().id.playlistPreset != 0;
    menu.addItem("Delete Preset", Guarded(*this, [playlistPreset](BrowserToolbarPreset& toolbar) {
                     if (playlistPreset)
                         toolbar.mDeletePlaylistPreset();
                     else
                         toolbar.mDeletePreset();
                 }));
}

void BrowserToolbarPreset::AddOpeningPresetEntry(juce::PopupMenu& menu)
{
    // The controller is asked before the host test, so a missing controller throws even where the
    // entry would be left out.
    const bool single = RequireController().IsSingleSelection();
    if (mStandalone || mHostFamily == kProToolsFamily)
        return;
    // The selection greys the entry when the menu is built and is tested again on the click,
    // because it may have changed while the menu was open.
    menu.addItem("Save as Opening Preset", single, false, Guarded(*this, [](BrowserToolbarPreset& toolbar) {
                     if (toolbar.RequireController().IsSingleSelection())
                         toolbar.ShowOpeningPresetConfirmation();
                 }));
}

void BrowserToolbarPreset::AddImportExportEntries(juce::PopupMenu& menu)
{
    // The file pattern comes from the library controller alone. With another kind of controller it
    // stays empty, and ImportFiles receives it that way.
    auto* library = dynamic_cast<PresetLibraryController*>(&RequireController());
    const std::string pattern = library != nullptr ? library->GetImportFilePattern() : std::string();
    menu.addItem("Import...", Guarded(*this, [pattern](BrowserToolbarPreset& toolbar) {
                     toolbar.ImportFiles(pattern);
                     toolbar.RequireController().RefreshActiveFilters();
                 }));

    // addSubMenu takes its menu by value, so the order matters: banks must be full before it is
    // added to exports, and exports before it is added to the main menu. Entries added afterwards
    // would not appear.
    juce::PopupMenu exports;
    exports.addItem("Export Preset...",
                    Guarded(*this, [](BrowserToolbarPreset& toolbar) { toolbar.ExportCurrentPreset(); }));
    // Only banks holding visible presets of this instrument can be exported; all of them in sound
    // design, the user's otherwise, by name regardless of case.
    juce::PopupMenu banks;
    const std::vector<std::string> bankNames =
        RequireController().GetFilteredPackNames(mPresetManager->IsSoundDesignMode() ? 2 : 1, 2, kProductInstrumentId);
    // Each action holds its own copy of the bank name, since the list is gone by the time of the
    // click. The converted text is for display; ExportBank gets the original string.
    for (const std::string& bank : bankNames)
    {
        banks.addItem(Utf8ToJuce(bank),
                      Guarded(*this, [bank](BrowserToolbarPreset& toolbar) { toolbar.ExportBank(bank); }));
    }
    // JUCE greys a submenu that has no items, so with no exportable bank the line stays visible
    // but cannot be opened.
    exports.addSubMenu("Export Bank", banks);
    menu.addSubMenu("Export", exports);
}

void BrowserToolbarPreset::AddResizeEntries(juce::PopupMenu& menu)
{
    juce::PopupMenu resize;
    // For example, a plug-in in host family 1 shows "Zoom Out (Ctrl -)", while one in family 7
    // shows "Zoom Out". Only the label changes; both entries emit the same signals.
    const bool withShortcuts = mStandalone || mHostFamily == kLiveFamily;
    resize.addItem(withShortcuts ? "Zoom Out (Ctrl -)" : "Zoom Out",
                   Guarded(*this, [](BrowserToolbarPreset& toolbar) { toolbar.mZoomOut(); }));
    resize.addItem(withShortcuts ? "Zoom In (Ctrl +)" : "Zoom In",
                   Guarded(*this, [](BrowserToolbarPreset& toolbar) { toolbar.mZoomIn(); }));
    // The resolutions come from the builder, so without one the submenu holds just the two zoom
    // entries.
    if (mUiBuilder != nullptr)
    {
        const DeclarativeUI::SShared& shared = mUiBuilder->GetShared();
        // The current resolution is ticked by comparing names. The action copies the name rather
        // than the entry's address, so it does not depend on this list staying unchanged while the
        // menu is open.
        for (const DeclarativeUI::ResolutionEntry& resolution : shared.mResolutions)
            resize.addItem(Utf8ToJuce(resolution.mName), true, resolution.mName == shared.mCurrentResolution,
                           Guarded(*this, [name = resolution.mName](BrowserToolbarPreset& toolbar) {
                               if (toolbar.mUiBuilder != nullptr)
                                   toolbar.mUiBuilder->SetResolution(name);
                           }));
    }
    menu.addSubMenu("Resize Window", resize);
}

void BrowserToolbarPreset::AddThemeEntries(juce::PopupMenu& menu)
{
    // A choice needs at least two skins: with one, the size 1 is below 2 and no Theme submenu is
    // added.
    if (mUiBuilder == nullptr || mUiBuilder->GetShared().mSkins.size() < 2)
        return;
    const DeclarativeUI::SShared& shared = mUiBuilder->GetShared();
    juce::PopupMenu themes;
    // The display name is only shown. The internal name identifies the skin: it sets the tick, is
    // captured by the action and is what gets stored.
    for (const DeclarativeUI::SkinInfo& skin : shared.mSkins)
        themes.addItem(Utf8ToJuce(skin.mDisplayName), true, skin.mName == shared.mCurrentSkin,
                       Guarded(*this, [id = skin.mName](BrowserToolbarPreset& toolbar) {
                           if (toolbar.mUiBuilder == nullptr)
                               return;
                           const DeclarativeUI::SShared& current = toolbar.mUiBuilder->GetShared();
                           // The skins are read again on the click. Choosing the current skin, or
                           // one no longer listed, stores nothing and rebuilds nothing.
                           const bool listed =
                               std::any_of(current.mSkins.begin(), current.mSkins.end(),
                                           [&id](const DeclarativeUI::SkinInfo& entry) { return entry.mName == id; });
                           if (id == current.mCurrentSkin || !listed)
                               return;
                           // The name is stored before the rebuild is requested, so that it is
                           // already in place when the GUI is built again.
                           toolbar.mPresetManager->SetSlotText(kSkinKey, id, true,
                                                               static_cast<std::int32_t>(current.mSlotIndex));
                           // This comes last because a rebuild may delete the toolbar. Passing
                           // false leaves the preset manager's rebuild flag as it is, unlike the
                           // switch of sound designer mode.
                           if (toolbar.mUiBuilder->GetBaseView() != nullptr)
                               toolbar.RequestGuiRebuild(false);
                       }));
    menu.addSubMenu("Theme", themes);
}

void BrowserToolbarPreset::AddAudioMidiSettingsEntry(juce::PopupMenu& menu)
{
    // The flag is false by default, and the entry is then missing rather than greyed.
    if (mAudioSettingsEnabled)
        menu.addItem("Audio Midi Settings",
                     Guarded(*this, [](BrowserToolbarPreset& toolbar) { toolbar.mOpenAudioSettings(); }));
}

void BrowserToolbarPreset::AddTutorialsEntry(juce::PopupMenu& menu)
{
    menu.addItem("Tutorials", Guarded(*this, [](BrowserToolbarPreset& toolbar) { toolbar.mTutoClicked(); }));
}

void BrowserToolbarPreset::AddHelpEntries(juce::PopupMenu& menu)
{
    // Only the product record's web addresses are opened.
    const auto opener = [](const char* key) {
        // The inner lambda keeps a bare pointer to the key. That works because the keys passed in
        // are string literals, which live as long as the program; a temporary string's text would
        // be gone by the click.
        return [key](BrowserToolbarPreset& toolbar) {
            // The address is looked up on the click, so a source set after the menu was built
            // still counts. When there is no address, the entry stays enabled but does nothing.
            const std::optional<juce::URL> url = GetMetadataUrl(toolbar.mProductInfo, kProductInstrumentId, key);
            if (!url)
                return;
            // A launcher given through SetUrlLauncher replaces the default browser.
            if (toolbar.mLaunchUrl)
                toolbar.mLaunchUrl(*url);
            else
                url->launchInDefaultBrowser();
        };
    };
    juce::PopupMenu help;
    help.addItem("User Manual", Guarded(*this, opener("ResourcesUrl")));
    help.addItem("FAQ", Guarded(*this, opener("FAQUrl")));
    menu.addSubMenu("Help", help);
}

void BrowserToolbarPreset::AddAboutEntry(juce::PopupMenu& menu)
{
    menu.addItem("About", Guarded(*this, [](BrowserToolbarPreset& toolbar) { toolbar.mOpenAbout(); }));
}

void BrowserToolbarPreset::AddDeveloperEntries(juce::PopupMenu& menu)
{
    // The marker governs just the mode switch and its separator. The entries after it have their
    // own conditions and can appear without it.
    if (mPresetManager->HasSoundDesignMarker())
    {
        menu.addSeparator();
        menu.addItem("Sound Designer Mode ", true, mPresetManager->IsSoundDesignMode(),
                     Guarded(*this, [](BrowserToolbarPreset& toolbar) {
                         // The mode is read again and inverted on the click, so the switch acts on
                         // the state at that moment and not on the tick shown. The rebuild sets
                         // the pending flag and comes last, as it may delete the toolbar.
                         toolbar.mPresetManager->SetSoundDesignMode(!toolbar.mPresetManager->IsSoundDesignMode());
                         toolbar.RequestGuiRebuild(true);
                     }));
    }
    // Validator mode is enough to offer the window, even when sound design mode is off.
    if (mPresetManager->IsSoundDesignMode() || mPresetManager->IsValidatorMode())
        menu.addItem("Open Sound Design Window ",
                     Guarded(*this, [](BrowserToolbarPreset& toolbar) { toolbar.OpenSoundDesignerWindow(); }));
    // The mode files are consulted each time the menu is built, so a change shows the next time it
    // opens.
    if (mUiBuilder != nullptr && DeclarativeUI::UIBuilder::ReadGuiModeFile("tutoeditor"))
        menu.addItem("Open Tuto Editor Window ",
                     Guarded(*this, [](BrowserToolbarPreset& toolbar) { toolbar.OpenTutorialEditorWindow(); }));
    if (mUiBuilder != nullptr && DeclarativeUI::UIBuilder::ReadGuiModeFile("nks2"))
        menu.addItem("NKS2 Viewer ", Guarded(*this, [](BrowserToolbarPreset& toolbar) {
                         if (!toolbar.mPresetManager->DumpNKSPages())
                             CLOG("gui", CLog::kError, "[BrowserToolbarPreset] the NKS pages file was not written");
                     }));
    // The same mode name, "debug" unless changed, also gives the migration flag passed to the
    // tutorial editor's window.
    if (mUiBuilder != nullptr && DeclarativeUI::UIBuilder::ReadGuiModeFile(mDebugModeName))
        menu.addItem("Open Debug Window ", Guarded(*this, [](BrowserToolbarPreset& toolbar) {
                         if (toolbar.mUiBuilder != nullptr)
                             toolbar.mUiBuilder->OpenDebugWindow(false);
                     }));
}

void BrowserToolbarPreset::AddTagEntries(juce::PopupMenu& menu, const PresetDataId& preset)
{
    PresetBrowserController& controller = RequireController();
    // Playlist presets and effect presets get no tag entries, not even the separator. Returning
    // here also avoids querying the model for them.
    if (preset.playlistPreset != 0 ||
        GetInstrumentInfo(static_cast<std::uint32_t>(preset.instrumentId)).category == kCategoryEffect)
        return;
    PresetBrowserModel& model = controller.GetModel();
    // The targets are looked up together, so with several rows selected one tick stands for the
    // whole selection.
    const std::set<std::string> tagged = model.GetTagsOfPresets(GetMenuTargets(preset));
    menu.addSeparator();
    for (const TagRecord& tag : model.GetTags(false))
    {
        const bool ticked = tagged.count(tag.name) != 0;
        juce::PopupMenu::Item item(Utf8ToJuce(tag.displayName));
        item.setTicked(ticked);
        item.setImage(std::make_unique<juce::DrawableImage>(TagsListModel::MakeTagColourImage(tag.color, ticked)));
        // The tick seen in the menu decides the direction for the whole selection: a ticked tag is
        // removed from the targets, an unticked one is added to them. The targets themselves are
        // worked out again on the click. The tag is addressed by its internal name, not by the
        // display name.
        item.setAction(Guarded(*this, [preset, name = tag.name, ticked](BrowserToolbarPreset& toolbar) {
            const std::vector<std::string> targets = toolbar.GetMenuTargets(preset);
            TagsListModel& tags = toolbar.RequireController().GetTags();
            if (ticked)
                tags.RemovePresetsFromTag(targets, name);
            else
                tags.AddPresetsToTag(targets, name);
        }));
        menu.addItem(std::move(item));
    }
}

void BrowserToolbarPreset::AddPlaylistEntries(juce::PopupMenu& menu, const PresetDataId& preset)
{
    // A playlist preset is not offered for another playlist, and a toolbar that does not use
    // playlists never shows the submenu.
    if (!mUsingPlaylists || preset.playlistPreset != 0)
        return;
    PresetBrowserController& controller = RequireController();
    // Unlike the tag entries, these fix their targets when the menu is built, and each playlist's
    // action carries its own copy of the list.
    const std::vector<std::string> targets = GetMenuTargets(preset);
    const std::vector<std::string> names = controller.GetModel().GetPlaylistNames(std::to_string(kProductInstrumentId));
    juce::PopupMenu playlists;
    for (const std::string& name : names)
        playlists.addItem(Utf8ToJuce(name), Guarded(*this, [targets, name](BrowserToolbarPreset& toolbar) {
                              // A controller may have no playlist controller; the click then does
                              // nothing.
                              if (IPlaylistController* playlist = toolbar.RequireController().GetPlaylistController())
                                  playlist->AddPresets(targets, name, -1);
                          }));
    // JUCE ignores a separator at the start of a menu, so with no playlists the submenu begins
    // directly with the new playlist entry.
    playlists.addSeparator();
    // The signal has no argument, so the captured targets are not handed on to whoever creates the
    // playlist.
    playlists.addItem("+ New Playlist",
                      Guarded(*this, [](BrowserToolbarPreset& toolbar) { toolbar.mCreateNewPlaylist(); }));
    menu.addSeparator();
    menu.addSubMenu("Add To Playlist", playlists);
}

// ---- the menus ------------------------------------------------------------------------------------

void BrowserToolbarPreset::ShowSettingsMenu()
{
    juce::PopupMenu menu;
    if (AddNewPresetEntry(menu))
        menu.addSeparator();
    // Saving, the opening preset and import and export go together: turning saving off removes all
    // three groups and their separator.
    if (mEnableSave)
    {
        AddSaveEntries(menu);
        AddOpeningPresetEntry(menu);
        AddImportExportEntries(menu);
        menu.addSeparator();
    }
    AddResizeEntries(menu);
    AddThemeEntries(menu);
    AddAudioMidiSettingsEntry(menu);
    menu.addSeparator();
    AddTutorialsEntry(menu);
    AddHelpEntries(menu);
    AddAboutEntry(menu);
    // JUCE drops a separator that follows another, so the one AddDeveloperEntries may add does not
    // double this one.
    menu.addSeparator();
    AddDeveloperEntries(menu);
    AddCustomEntries(menu);

    // Without a settings button the toolbar itself is the anchor, which places the menu and sets
    // its minimum width.
    juce::Component& anchor = mSettingsButton != nullptr ? static_cast<juce::Component&>(*mSettingsButton) : *this;
    // The button looks pressed while the menu is open, and the callback below releases it.
    if (mSettingsButton != nullptr)
        mSettingsButton->SetToggleState(true);
    // The callback holds a weak pointer to the button and nothing of the toolbar, because a
    // rebuild started from the menu may delete both before it runs. The chosen item's number is
    // ignored, as the entries carry their own actions.
    const juce::Component::SafePointer<Button> button(mSettingsButton);
    MenuRunner::Show(
        menu, anchor,
        [button](int) {
            if (button != nullptr)
                button->SetToggleState(false);
        },
        juce::PopupMenu::Options().withTargetComponent(&anchor).withMinimumWidth(anchor.getWidth()));
}

void BrowserToolbarPreset::ShowPresetInfoMenu()
{
    // The result is unused: the call makes a missing controller throw before the preset manager is
    // dereferenced.
    RequireController();
    // This is a copy, so the tag entries keep referring to the preset the menu was opened on even
    // if another one is loaded meanwhile.
    const PresetDataId preset = mPresetManager->GetEditedPreset().id;
    juce::PopupMenu menu;
    AddSaveEntries(menu);
    AddDeleteEntry(menu);
    AddTagEntries(menu, preset);
    AddPlaylistEntries(menu, preset);
    const ControllerMenu rowMenu = RequireController().BuildRowMenu(std::nullopt);
    // Without an entry in the row menu, both its separator and its submenu are left out.
    if (HasMenuEntry(rowMenu.entries))
    {
        menu.addSeparator();
        menu.addSubMenu(Utf8ToJuce(rowMenu.name), ToPopupMenu(rowMenu.entries));
    }
    const juce::Point<int> mouse = juce::Desktop::getMousePosition();
    // The order of the options matters: withTargetComponent sets the target area to the toolbar's
    // bounds, and the one-pixel area at the mouse then replaces it. The other way round, the menu
    // would open against the whole toolbar.
    MenuRunner::Show(menu, *this, {},
                     juce::PopupMenu::Options().withTargetComponent(this).withTargetScreenArea({mouse.x, mouse.y, 1, 1}));
}

std::vector<std::string> BrowserToolbarPreset::GetMenuTargets(const PresetDataId& preset)
{
    PresetBrowserController& controller = RequireController();
    // With three rows selected this returns their three paths and the given preset is not used.
    // Without a browser view there are no rows to ask for, so the given preset is taken even then.
    if (!controller.IsSingleSelection() && controller.GetBrowserView() != nullptr)
        return controller.GetModel().GetFilePaths(controller.GetBrowserView()->GetSelectedRows());
    // A preset without a file gives an empty list, not a list holding an empty path.
    const fs::path path = controller.GetPresetFilePath(preset);
    if (path.empty())
        return {};
    return {path.string()};
}

// ---- the opening preset ---------------------------------------------------------------------------

void BrowserToolbarPreset::ShowOpeningPresetConfirmation()
{
    // Without a message popup the question cannot be asked, so nothing is written.
    MessagePopup* popup = GetMessagePopup();
    if (popup == nullptr)
        return;
    popup->SetType(IMessagePopup::kSave);
    popup->SetTitle("Default Preset");
    popup->SetMessage("Are you sure you want to change the opening preset?");
    // The popup runs its buttons after this function has returned, so the callback tests the
    // toolbar before using it.
    const juce::Component::SafePointer<BrowserToolbarPreset> self(this);
    // A failed write keeps the popup open.
    popup->SetButton(0, "Overwrite", true, [self] { return self != nullptr && self->WriteOpeningPreset(); }, true);
    // A button's result tells the popup whether to close; true closes it here with nothing
    // written.
    popup->SetButton(1, "Cancel", true, [] { return true; }, true);
    popup->OpenPopup();
}

bool BrowserToolbarPreset::WriteOpeningPreset()
{
    PresetData preset = mPresetManager->GetCurrentPresetData();
    // The variation's name selects the file. Without a table, or with an index outside it, the
    // name is empty and the path is asked for with that.
    const std::string variation =
        VariationName(FindVariationInfo(kProductInstrumentId), preset.id.instrumentVariation);
    // The path arrives as UTF-8, and u8path keeps its non-ASCII characters intact where the native
    // narrow encoding differs.
    const fs::path path = fs::u8path(GetDefaultPresetFilePath(variation));
    std::error_code error;
    // The error is deliberately not examined here: a folder that could not be made shows up as a
    // failed write just below.
    fs::create_directories(path.parent_path(), error);
    if (!PresetData::WritePresetFile(path, preset))
    {
        CLOG("preset", CLog::kError, "[BrowserToolbarPreset] the opening preset could not be written to ",
             path.string());
        // The confirmation popup's button returns this value, so it also decides whether the popup
        // stays open.
        return false;
    }
    return true;
}

std::string BrowserToolbarPreset::VariationName(const VariationInfo* variations, std::int32_t index)
{
    // With three names, index 2 gives the last one, while 3 and -1 give an empty string.
    if (variations == nullptr || index < 0 || static_cast<std::size_t>(index) >= variations->names.size())
        return {};
    return variations->names[static_cast<std::size_t>(index)];
}

// ---- tool windows and rebuilds ----------------------------------------------------------------------

std::unique_ptr<juce::DocumentWindow> BrowserToolbarPreset::CreateSoundDesignerWindow(int width, int height)
{
    // Over a host the window stays on top of the editor; the standalone application keeps it
    // off the top.
    return std::make_unique<SoundDesignManager::SoundDesignerWindow>(
        "Sound Design Manager", juce::Colour(0xFFF0F0F0),
        juce::DocumentWindow::minimiseButton | juce::DocumentWindow::maximiseButton |
            juce::DocumentWindow::closeButton,
        true, mPresetManager, mStandalone, static_cast<float>(width), static_cast<float>(height));
}

void BrowserToolbarPreset::OpenSoundDesignerWindow()
{
    const juce::Rectangle<int> area = SoundDesignManager::MainDisplayUserArea();
    // An empty area means there is no usable display size. Returning before the reset leaves a
    // window that is already open untouched.
    if (area.isEmpty())
        return;
    const int width = area.getWidth(), height = area.getHeight();
    // A window already open goes first, with its controller and reports.
    mSoundDesignerWindow.reset();
    mSoundDesignerWindow = CreateSoundDesignerWindow(width, height);
    auto* window = dynamic_cast<SoundDesignManager::SoundDesignerWindow*>(mSoundDesignerWindow.get());
    // A derived toolbar may return another kind of window. It is then kept, but the set-up below
    // is skipped, so that class must initialise and show it itself.
    if (window == nullptr)
        return;
    window->Initialise();
    juce::Component::SafePointer<BrowserToolbarPreset> self(this);
    // Resetting the owning pointer destroys the window from within its own callback, so the window
    // must not touch its members after calling this.
    window->mOnClose = [self] {
        if (self != nullptr)
            self->mSoundDesignerWindow.reset();
    };
    window->setBounds(SoundDesignManager::SoundDesignerWindowBounds(width, height));
    window->setUsingNativeTitleBar(true);
    window->setVisible(true);
}

namespace
{
BrowserToolbarPreset::TutorialEditorWindowMaker& TutorialEditorMaker()
{
    // Being local to the function, the maker is constructed on first use, so another library can
    // register one during static initialisation whatever the order. All toolbars in the process
    // share it.
    static BrowserToolbarPreset::TutorialEditorWindowMaker maker;
    return maker;
}
} // namespace

void BrowserToolbarPreset::SetTutorialEditorWindowMaker(TutorialEditorWindowMaker maker)
{
    TutorialEditorMaker() = std::move(maker);
}

void BrowserToolbarPreset::OpenTutorialEditorWindow()
{
    // A window already open is kept as it is, whereas the sound designer's window is replaced. The
    // menu entry does not depend on a maker, so without one the click does nothing.
    if (mTutorialEditorWindow != nullptr || mUiBuilder == nullptr || !TutorialEditorMaker())
        return;
    const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
        return;
    const juce::Rectangle<int> area = display->userArea;
    // With a user area of 1920 x 1080, the bounds below come to x = 960 - 720 = 240, y = 540 - 432
    // = 108, width 1440 and height 864.
    const int w = area.getWidth(), h = area.getHeight();
    const juce::Component::SafePointer<BrowserToolbarPreset> toolbar(this);
    mTutorialEditorWindow = TutorialEditorMaker()(
        *mUiBuilder, mPresetManager, DeclarativeUI::UIBuilder::ReadGuiModeFile(mDebugModeName), [toolbar] {
            if (toolbar == nullptr)
                return;
            // The listener is cleared before the window goes, since the window's controller is
            // registered with the builder, which would otherwise keep a pointer to a destroyed
            // object.
            if (toolbar->mUiBuilder != nullptr)
                toolbar->mUiBuilder->SetTutoEditorListener(nullptr);
            // This destroys the window whose close button is running the callback, so it has to be
            // the last step. The null pointer it leaves lets the menu entry open a new window.
            toolbar->mTutorialEditorWindow.reset();
        });
    if (mTutorialEditorWindow == nullptr)
        return;
    mTutorialEditorWindow->setUsingNativeTitleBar(true);
    // The second argument turns off the corner grip, so the window is resized by its borders.
    mTutorialEditorWindow->setResizable(true, false);
    // Three quarters of the user area's width and four fifths of its height, centred on the
    // area's size (no origin added), as the sound-design window is.
    mTutorialEditorWindow->setBounds(w / 2 - 3 * w / 8, h / 2 - 2 * h / 5, 3 * w / 4, 4 * h / 5);
    mTutorialEditorWindow->setVisible(true);
}

void BrowserToolbarPreset::RequestGuiRebuild(bool withFlag)
{
    // Without a view to rebuild the pending flag is not set either, so no flag is left behind for
    // a rebuild that was never requested.
    if (mUiBuilder == nullptr || mUiBuilder->GetBaseView() == nullptr)
        return;
    // The flag is set before the request, so it is already there when the rebuild is handled.
    if (withFlag)
        mPresetManager->SetGuiRebuildPending(true);
    mUiBuilder->GetBaseView()->RequestRebuild();
}

} // namespace Corvane::JuceCorvaneLib
