// The preset toolbar's settings and preset-information menus, and the simple toolbar's chooser,
// over a real preset library.

#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/ToolbarGui.h"

#include "jucecorvanelib/src/builder/BaseView.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/UserPresets/PlaylistController.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"

#include <algorithm>
#include <filesystem>
#include <functional>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

namespace fs = std::filesystem;

// Exercises the toolbar's menus without a screen. Each menu the toolbar shows is captured in menus
// with its options in menuOptions, and a test finds an entry by its text and runs that entry's
// action directly. State such as the edited preset, the selected rows or a marker is set before
// the menu is shown, because ticks and enabled entries are fixed when the menu is built. To see a
// change, a test shows the menu again.
class ToolbarMenus : public ToolbarGui
{
protected:
    /// Whether the menu (at its own level) holds two separators in a row.
    static bool HasDoubledSeparator(const juce::PopupMenu& menu)
    {
        // Remembers whether the item just passed was a separator, so a run of two is found on its
        // second one. A single separator at the start or end of the menu does not count as
        // doubled.
        bool previous = false;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            if (it.getItem().isSeparator && previous)
                return true;
            previous = it.getItem().isSeparator;
        }
        return false;
    }
    // Compares whole lines, so the caller must give the text with its indentation and marks, as in
    // "  Zoom In" or "Theme >".
    static bool Has(const std::vector<std::string>& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

// The host is described by the standalone flag and the family number, both given when the toolbar
// is made, while the save switch is a field set afterwards.
TEST_F(ToolbarMenus, TheSettingsMenuFollowsSaveSwitchAndHost)
{
    struct Case
    {
        const char* label;
        bool standalone;
        std::int32_t hostFamily;
        bool enableSave;
        bool saveEntries;
        bool openingPreset;
        const char* zoomIn;
    };
    // The rows vary the save entries, the opening-preset entry and the zoom text separately. Pro
    // Tools keeps the save entries but loses the opening preset, and Live shows the zoom shortcut
    // although it is not standalone.
    const Case cases[] = {
        {"plain host", false, 0, true, true, true, "Zoom In"},
        {"save switched off", false, 0, false, false, false, "Zoom In"},
        {"standalone", true, 0, true, true, false, "Zoom In (Ctrl +)"},
        {"Live", false, 1, true, true, true, "Zoom In (Ctrl +)"},
        {"Pro Tools", false, 7, true, true, false, "Zoom In"},
    };
    for (const Case& c : cases)
    {
        // A new toolbar is made for each row, since the standalone flag and host family are
        // construction arguments.
        MakeToolbar(c.standalone, c.hostFamily);
        toolbar->mEnableSave = c.enableSave;
        const juce::PopupMenu& menu = SettingsMenu();
        const std::vector<std::string> texts = Texts(menu);
        EXPECT_EQ(Has(texts, "Save Preset"), c.saveEntries) << c.label;
        EXPECT_EQ(Has(texts, "Import..."), c.saveEntries) << c.label;
        EXPECT_EQ(Has(texts, "Save as Opening Preset"), c.openingPreset) << c.label;
        // Texts indents an entry by two spaces for each submenu level, so the two leading spaces
        // also prove that the zoom entry sits inside a submenu.
        EXPECT_TRUE(Has(texts, std::string("  ") + c.zoomIn)) << c.label;
        // With saving switched off a whole group of entries disappears, and the separators around
        // it must not end up next to each other.
        EXPECT_FALSE(HasDoubledSeparator(menu)) << c.label;
        EXPECT_FALSE(Has(texts, "Theme >")) << c.label << ": the builder has no skins";
    }
}

TEST_F(ToolbarMenus, TheOpeningPresetIsDisabledForTwoRowsAndOverwriteWritesTheFile)
{
    MakeToolbar();
    manager.GetEditedPreset() = PresetData(PresetDataId("Bank A", "Alpha", "Lead", "Designer"));
    manager.GetEditedPreset().paramValues["Volume"] = 0.25f;
    // Two selected rows leave the target of an opening preset ambiguous, so the entry stays in the
    // menu but is disabled. "Save Preset As..." is checked in the same menu.
    List().SetSelectedRows({0, 1}, false);
    EXPECT_FALSE(FindItem(SettingsMenu(), "Save as Opening Preset")->isEnabled);
    EXPECT_FALSE(FindItem(menus.back(), "Save Preset As...")->isEnabled);

    List().SetSelectedRows({0}, false);
    ASSERT_TRUE(Choose(SettingsMenu(), "Save as Opening Preset"));
    EXPECT_EQ(Popup().GetTitle(), "Default Preset");
    EXPECT_EQ(Popup().GetTitleIconComponent()->GetText(), Glyphs::GlyphText(Glyphs::kSave)) << "the Save kind";
    EXPECT_EQ(ShownMessage(), "Are you sure you want to change the opening preset?");
    // Button 0 of the question confirms and button 1, used further down, cancels.
    ClickPopupButton(0);
    PresetData written;
    // The preset is read back from disk, so the check covers the file itself and not just the
    // edited copy in memory.
    ASSERT_TRUE(PresetData::ReadPresetFile(GetDefaultPresetFilePath(""), written, 0));
    EXPECT_EQ(written.id.name, "Alpha");
    EXPECT_FALSE(Popup().isVisible());

    // Cancel writes nothing; a write that fails (a folder where the file goes) keeps the question open.
    const fs::path file = fs::u8path(GetDefaultPresetFilePath(""));
    // The file from the confirmed save has to go first. Otherwise it would still exist after the
    // cancel and the check below could not tell whether cancelling wrote anything.
    fs::remove(file);
    ASSERT_TRUE(Choose(SettingsMenu(), "Save as Opening Preset"));
    ClickPopupButton(1);
    EXPECT_FALSE(Popup().isVisible());
    EXPECT_FALSE(fs::exists(file));
    // A folder at the file's own path makes the write fail on every platform without touching
    // permissions.
    fs::create_directories(file);
    ASSERT_TRUE(Choose(SettingsMenu(), "Save as Opening Preset"));
    ClickPopupButton(0);
    // The popup closes on success, as checked above, so its staying visible with the same question
    // is how the failure shows.
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(ShownMessage(), "Are you sure you want to change the opening preset?");
    // Removes the folder that stood in for the file; this works because the folder is empty.
    fs::remove(file);
}

TEST_F(ToolbarMenus, NewPresetLoadsTheTemplateThenUnlikesTheCurrentPresetInItsFile)
{
    MakeToolbar();
    EXPECT_EQ(FindItem(SettingsMenu(), "New Preset"), nullptr) << "no template";
    // Setting a path is not enough for the entry to appear: the template has to exist on disk when
    // the menu is built.
    library->newPresetTemplate = root / "missing.preset";
    EXPECT_EQ(FindItem(SettingsMenu(), "New Preset"), nullptr) << "a template that does not exist";

    PresetData current;
    ASSERT_TRUE(PresetData::ReadPresetFile(paths[0], current, 0));
    // The edited preset has to be the one stored in paths[0] before the mark is set, so that the
    // mark reaches the library, the file and the edited copy alike. The second assertion below
    // confirms the edited copy.
    manager.GetEditedPreset() = current;
    const std::string key = library->GetModel().GetPresetKeyIdFromPath(paths[0]);
    ASSERT_TRUE(library->SetFavorite(key, true, true, -1, true));
    ASSERT_TRUE(manager.GetEditedPreset().id.isFavorite);

    library->newPresetTemplate = paths[4];
    // Drops earlier load requests, so the count of one below belongs to "New Preset" alone.
    manager.requests.clear();
    ASSERT_TRUE(Choose(SettingsMenu(), "New Preset"));
    ASSERT_EQ(manager.requests.size(), 1u);
    EXPECT_EQ(manager.requests[0].path, fs::path(paths[4]));
    // The template is requested synchronously. The favourite mark is then checked straight after
    // the entry's action, with no waiting in between.
    EXPECT_EQ(manager.requests[0].asynchronous, 0u);
    EXPECT_FALSE(manager.GetEditedPreset().id.isFavorite);
    // The mark is cleared where it is kept, not only on the edited copy.
    PresetData reread;
    // Reads into a fresh object, so a mark left in current cannot hide what the file holds.
    ASSERT_TRUE(PresetData::ReadPresetFile(paths[0], reread, 0));
    EXPECT_FALSE(reread.id.isFavorite);
    // The third place that holds the mark is the row in the library's result list, which would
    // otherwise still show the preset as a favourite.
    EXPECT_FALSE(library->GetModel().results[static_cast<std::size_t>(RowOf("Alpha"))].preset.isFavorite);
}

// A factory preset may be overwritten in sound design or when it belongs to a playlist. The
// deletion of a playlist's preset goes out under a signal of its own, so the two kinds of delete
// cannot be confused.
TEST_F(ToolbarMenus, SaveAndDeleteFollowWhetherTheCurrentPresetMayBeOverwritten)
{
    const struct
    {
        const char* label;
        bool factory;
        bool soundDesign;
        std::int32_t playlist;
        const char* saveText;
        bool saveEnabled;
        const char* deleteSignal; ///< none: no "Delete Preset" entry
    } cases[] = {
        {"user preset", false, false, 0, "Save Preset", true, "DeletePreset"},
        {"factory preset", true, false, 0, "Save Preset", false, nullptr},
        {"factory preset in sound design", true, true, 0, "Save (SD)", true, "DeletePreset"},
        {"factory preset of a playlist", true, false, 3, "Save Preset", true, "DeletePlaylistPreset"},
    };
    MakeToolbar();
    // The Save signal carries a number, which is recorded after its name, hence the "Save 1"
    // expected below.
    Record<int>(*toolbar, "Save");
    Record<>(*toolbar, "DeletePreset");
    Record<>(*toolbar, "DeletePlaylistPreset");
    // One toolbar serves all the rows, because these three values are read each time the menu is
    // shown.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        manager.GetEditedPreset().id.isFactory = c.factory;
        manager.GetEditedPreset().id.playlistPreset = c.playlist;
        manager.soundDesign = c.soundDesign;
        toolbar->ShowPresetInfoMenu();
        const juce::PopupMenu menu = menus.back();
        const juce::PopupMenu::Item* save = FindItem(menu, c.saveText);
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->isEnabled, c.saveEnabled);
        save->action(); // a disabled entry's action does nothing
        const juce::PopupMenu::Item* remove = FindItem(menu, "Delete Preset");
        // Where deleting is not allowed the entry is left out altogether, whereas a forbidden save
        // stays visible but disabled.
        ASSERT_EQ(remove != nullptr, c.deleteSignal != nullptr);
        if (remove != nullptr)
        {
            remove->action();
        }
        // The expected list follows the order in which the actions ran, save first. For the plain
        // factory preset it stays empty, which also proves that running the disabled save entry
        // emitted nothing.
        std::vector<std::string> expected;
        if (c.saveEnabled)
        {
            expected.push_back("Save 1");
        }
        if (c.deleteSignal != nullptr)
        {
            expected.push_back(c.deleteSignal);
        }
        // TakeEmitted empties the record as it returns it, so the next row starts from nothing.
        EXPECT_EQ(TakeEmitted(), expected);
    }
}

// The bank list is checked twice on the same toolbar, first outside and then inside sound design,
// where the factory bank joins it.
TEST_F(ToolbarMenus, ImportAsksWithTheLibrarysPatternAndExportBankListsTheUserBanksOutsideSoundDesign)
{
    // Another instrument's bank and an empty pack cannot be exported; "alpha", made last, sorts first.
    const fs::path factory = Testing::WritePresetFile(root, "Bank F", "Zeta", true);
    Testing::WritePresetFile(root, "another", "Other", false, Testing::kOtherInstrument);
    Testing::WritePresetFile(root, "alpha", "First", false);
    // The presets above were written straight to disk, so the library is initialised again to pick
    // them up before the toolbar is made.
    library->Init(false);
    library->stopTimer(0);
    fs::path folder;
    ASSERT_TRUE(library->CreatePack("Empty", folder));
    MakeToolbar();
    // Shows the settings menu and collects the lines directly below "  Export Bank >". Those lines
    // are one level deeper, so they start with four spaces; the first line with less indentation
    // ends the list. For example "    Bank A" becomes "Bank A".
    const auto bankEntries = [this] {
        toolbar->ShowSettingsMenu();
        const std::vector<std::string> texts = Texts(menus.back());
        const auto first = std::find(texts.begin(), texts.end(), "  Export Bank >");
        std::vector<std::string> banks;
        // When there is no export entry, first equals the end and must not be advanced; the loop
        // then does not run and the result is empty.
        for (auto it = first == texts.end() ? first : first + 1; it != texts.end() && it->rfind("    ", 0) == 0; ++it)
        {
            banks.push_back(it->substr(4));
        }
        return banks;
    };
    // "alpha" comes before "Bank A", so the order ignores case; a plain byte comparison would put
    // the capital letters first. The factory bank "Bank F" is absent here.
    EXPECT_EQ(bankEntries(), (std::vector<std::string>{"alpha", "Bank A", "Bank B"}));
    // No chosen file means that the file dialog is cancelled, so the entry's request can be
    // examined without importing anything.
    chosenFiles.reset();
    ASSERT_TRUE(Choose(menus.back(), "Import..."));
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().mTitle, "Import");
    // The patterns are the library's own import pattern followed by a semicolon.
    EXPECT_EQ(requests.back().mPatterns, library->GetImportFilePattern() + ";");
    // No new toolbar is needed, as the sound design state is read when the menu is built.
    manager.soundDesign = true;
    EXPECT_EQ(bankEntries(), (std::vector<std::string>{"alpha", "Bank A", "Bank B", "Bank F"}));
}

// Needs no fixture, since the name is worked out by a static function from the list and the index
// alone.
TEST(ToolbarOpeningPreset, TheFileIsNamedByTheVariationIndexInTheNameList)
{
    VariationInfo variations;
    variations.names = {"Grand", "Upright"};
    struct Case
    {
        const VariationInfo* list;
        std::int32_t index;
        const char* name;
    };
    // Of the two names, 0 and 1 are valid. Index 2 is one past the end, -1 is below the start and
    // the last case has no list at all; these three give an empty name instead of reading outside
    // the list.
    for (const Case& c : {Case{&variations, 0, "Grand"}, Case{&variations, 1, "Upright"}, Case{&variations, 2, ""},
                          Case{&variations, -1, ""}, Case{nullptr, 0, ""}})
        EXPECT_EQ(BrowserToolbarPreset::VariationName(c.list, c.index), c.name) << c.index;
}

TEST_F(ToolbarMenus, TheResizeEntriesTickTheCurrentResolutionAndSwitchToTheChosenOne)
{
    MakeToolbar();
    DeclarativeUI::SShared& shared = mBuilder->GetShared();
    // The menu takes its resize entries from the builder's shared state, so the list and the
    // current name are set before the menu is shown.
    shared.mResolutions = {{"Small", "", 200, 100}, {"Large", "", 400, 200}};
    shared.mCurrentResolution = "Small";
    const juce::PopupMenu& menu = SettingsMenu();
    ASSERT_NE(FindItem(menu, "Small"), nullptr);
    ASSERT_NE(FindItem(menu, "Large"), nullptr);
    EXPECT_TRUE(FindItem(menu, "Small")->isTicked);
    EXPECT_FALSE(FindItem(menu, "Large")->isTicked);
    // Choosing an entry writes its name to the shared state. The tick follows in the next menu,
    // which is why the last check builds a new one.
    ASSERT_TRUE(Choose(menu, "Large"));
    EXPECT_EQ(shared.mCurrentResolution, "Large");
    EXPECT_TRUE(FindItem(SettingsMenu(), "Large")->isTicked);
}

// The slot takes a number, not a flag, so values other than 0 and 1 are tried as well.
TEST_F(ToolbarMenus, AudioMidiSettingsAppearOnlyOnceSwitchedOnAndAskToOpen)
{
    MakeToolbar();
    Record<>(*toolbar, "OpenAudioSettings");
    EXPECT_EQ(FindItem(SettingsMenu(), "Audio Midi Settings"), nullptr) << "off at first";
    const struct
    {
        int value;
        bool shown;
    } cases[] = {{1, true}, {0, false}, {3, true}, {-1, false}};
    for (const auto& c : cases)
    {
        CallSlot<int>(*toolbar, "SetAudioSettingsEnabled", c.value);
        EXPECT_EQ(FindItem(SettingsMenu(), "Audio Midi Settings") != nullptr, c.shown) << c.value;
    }
    // The loop ends with -1, which hides the entry, so it has to be switched on again before it
    // can be chosen.
    CallSlot<int>(*toolbar, "SetAudioSettingsEnabled", 1);
    ASSERT_TRUE(Choose(SettingsMenu(), "Audio Midi Settings"));
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"OpenAudioSettings"});
}

// Tags and playlists depend on different conditions. Each row after the first changes one value of
// the first, so a failing row points at the condition that broke.
TEST_F(ToolbarMenus, TagsAndPlaylistsAreOfferedOnlyForPresetsThatTakeThem)
{
    MakeToolbar();
    const std::vector<TagRecord> tags = library->GetModel().GetTags(false);
    // The first tag stands for all tag entries below, so the list must hold at least one.
    ASSERT_FALSE(tags.empty());
    const struct
    {
        const char* label;
        std::int32_t playlistPreset;
        std::int32_t instrumentId;
        bool usingPlaylists;
        bool tagEntries;
        // Belonging to a playlist removes both offers. Another instrument id removes the tags but
        // keeps the playlists, and switching playlists off removes just the playlist menu.
        bool playlistMenu;
    } cases[] = {
        {"a preset of the product", 0, kProductInstrumentId, true, true, true},
        {"a playlist preset", 2, kProductInstrumentId, true, false, false},
        {"an effect's preset", 0, 20, true, false, true},
        {"playlists not used", 0, kProductInstrumentId, false, true, false},
    };
    for (const auto& c : cases)
    {
        toolbar->mUsingPlaylists = c.usingPlaylists;
        PresetDataId id("Bank A", "Alpha", "Lead", "Designer");
        id.instrumentId = c.instrumentId;
        id.playlistPreset = c.playlistPreset;
        manager.GetEditedPreset() = PresetData(id);
        toolbar->ShowPresetInfoMenu();
        const std::vector<std::string> texts = Texts(menus.back());
        EXPECT_EQ(FindItem(menus.back(), tags.front().displayName) != nullptr, c.tagEntries) << c.label;
        EXPECT_EQ(Has(texts, "Add To Playlist >"), c.playlistMenu) << c.label;
    }
}

TEST_F(ToolbarMenus, AnotherThemeIsStoredAndRebuildsOneThemeHasNoMenu)
{
    MakeToolbar();
    DeclarativeUI::SShared& shared = mBuilder->GetShared();
    // A single theme leaves nothing to choose, so the menu has to be absent even though the skin
    // list is not empty.
    shared.mSkins = {{"dark", "Dark", ""}};
    EXPECT_EQ(FindItem(SettingsMenu(), "Theme"), nullptr);

    shared.mSkins.push_back({"light", "Light", ""});
    shared.mCurrentSkin = "dark";
    DeclarativeUI::BaseView view(mBuilder.get(), nullptr, true);
    // The builder is given a view so that there is something to mark for rebuilding. The view is
    // local to the test, so it is taken out of the builder again at the end, before it is
    // destroyed.
    mBuilder->SetBaseView(&view);
    ASSERT_TRUE(FindItem(SettingsMenu(), "Dark")->isTicked);
    ASSERT_TRUE(Choose(menus.back(), "Dark"));
    // Must come before the lookup by key below, which would itself add an entry to the map.
    EXPECT_TRUE(manager.slotTexts.empty()) << "the current theme changes nothing";
    // The same captured menu is used again, as choosing the current theme showed no other one.
    ASSERT_TRUE(Choose(menus.back(), "Light"));
    EXPECT_EQ(manager.slotTexts["__SKIN__"], "light");
    EXPECT_TRUE(view.IsRebuildPending());
    // Sets this apart from the sound design switch, which marks both the view and the manager.
    EXPECT_FALSE(manager.IsGuiRebuildPending()) << "a theme rebuilds without the manager's flag";
    mBuilder->SetBaseView(nullptr);
}

TEST_F(ToolbarMenus, ATagOnOneOfThreeSelectedPresetsIsTickedAndLeavesAllThree)
{
    MakeToolbar();
    const std::vector<TagRecord> tags = library->GetModel().GetTags(false);
    ASSERT_FALSE(tags.empty());
    const std::vector<std::string> selected = {paths[0], paths[1], paths[2]};
    // Just the second of the three presets gets the tag, so the tick below proves that one tagged
    // preset in the selection is enough.
    library->GetTags().AddPresetsToTag({paths[1]}, tags.front().name);
    List().SetSelectedRows({RowOf("Alpha"), RowOf("Beta"), RowOf("Gamma")}, false);

    toolbar->ShowPresetInfoMenu();
    const juce::PopupMenu::Item* item = FindItem(menus.back(), tags.front().displayName);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isTicked);
    EXPECT_NE(item->image, nullptr) << "the colour swatch";
    // Choosing a ticked tag takes it away, so the two untagged presets must not gain it. Had the
    // entry toggled each preset separately, the first and third would now carry the tag.
    item->action();
    // Asks for the tags of all three presets together; a count of 0 means that none of them still
    // has this one.
    EXPECT_EQ(library->GetModel().GetTagsOfPresets(selected).count(tags.front().name), 0u);

    // Without playlists the playlist menu offers only a new one.
    const std::vector<std::string> texts = Texts(menus.back());
    const auto entry = std::find(texts.begin(), texts.end(), "Add To Playlist >");
    ASSERT_NE(entry, texts.end());
    // Checked before the next line is read, as the playlist heading could otherwise be the last
    // line.
    ASSERT_NE(entry + 1, texts.end());
    EXPECT_EQ(*(entry + 1), "  + New Playlist");
    int created = 0;
    mConnections.emplace_back(toolbar->mCreateNewPlaylist.connect([&created] { ++created; }));
    ASSERT_TRUE(Choose(menus.back(), "+ New Playlist"));
    EXPECT_EQ(created, 1);

    // The controller's row menu follows after a separator once it holds an entry.
    EXPECT_EQ(FindItem(menus.back(), "Extra"), nullptr);
    // The row menu is supplied by the controller: a title and its entries. It is asked for again
    // when the menu is shown, so no new toolbar is needed.
    library->rowMenu = {"Extra", {{"Do It", [] {}, {}, true, false}}};
    toolbar->ShowPresetInfoMenu();
    EXPECT_NE(FindItem(menus.back(), "Extra"), nullptr);
    EXPECT_EQ(library->hooks.back(), "row menu none");
}

// The addresses come from the product record and not from constants, so their scheme is checked
// before one is opened.
TEST_F(ToolbarMenus, HelpOpensOnlyTheProductsWebAddresses)
{
    MakeToolbar();
    std::vector<std::string> opened;
    // Collects the addresses in place of starting a browser, which makes "nothing opened" a result
    // that can be tested.
    toolbar->SetUrlLauncher([&opened](const juce::URL& url) { opened.push_back(url.toString(false).toStdString()); });
    struct Case
    {
        const char* manual;
        const char* faq;
        bool opens;
    };
    // The source below is installed once and reads through this pointer, so it has to point at a
    // case before an entry is chosen.
    const Case* current = nullptr;
    toolbar->SetProductInfoSource([&current](juce::var& record, std::int32_t kind) {
        auto* object = new juce::DynamicObject();
        object->setProperty("ResourcesUrl", juce::String(current->manual));
        object->setProperty("FAQUrl", juce::String(current->faq));
        // The var takes a counted reference to the object, which is therefore not deleted here.
        record = juce::var(object);
        return kind == 73;
    });
    // Each entry opens its own address of the product record.
    const Case cases[] = {
        {"https://example.com/manual", "https://example.com/faq", true},
        {"http://example.com/manual", "http://example.com/faq", true},
        {"file:///etc/passwd", "file:///etc/hosts", false},
        {"javascript:alert(1)", "javascript:alert(2)", false},
        {"", "", false},
    };
    for (const Case& c : cases)
    {
        current = &c;
        opened.clear();
        ASSERT_TRUE(Choose(SettingsMenu(), "User Manual"));
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.manual} : std::vector<std::string>{}) << c.manual;
        // Cleared between the two entries, so each list holds what one entry opened.
        opened.clear();
        ASSERT_TRUE(Choose(SettingsMenu(), "FAQ"));
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.faq} : std::vector<std::string>{}) << c.faq;
    }
}

// All three signals are recorded before any entry is chosen, so an entry that emits a neighbour's
// signal, or a second one, fails as well.
TEST_F(ToolbarMenus, ZoomAndAboutEntriesEmitTheirOwnSignals)
{
    MakeToolbar();
    for (const char* signal : {"ZoomOut", "ZoomIn", "OpenAbout"})
        Record<>(*toolbar, signal);
    const std::pair<const char*, const char*> cases[] = {
        {"Zoom Out", "ZoomOut"}, {"Zoom In", "ZoomIn"}, {"About", "OpenAbout"}};
    for (const auto& [entry, signal] : cases)
    {
        // Discards whatever is still recorded, so the comparison covers this entry alone.
        TakeEmitted();
        ASSERT_TRUE(Choose(SettingsMenu(), entry)) << entry;
        EXPECT_EQ(TakeEmitted(), std::vector<std::string>{signal}) << entry;
    }
}

/// Records which conversion the toolbar asks for.
class ConvertRecordingManager : public Testing::RecordingPresetManager
{
public:
    // The flag alone tells the two ways to a multi preset apart, so it is turned into text that
    // the test can compare.
    void ConvertCurrentEditedPresetFromSingleToMulti(bool applyChildren) override
    {
        conversions.push_back(applyChildren ? "to multi, children duplicated" : "to multi, child kept");
    }
    void ConvertCurrentEditedPresetFromMultiToSingle() override { conversions.push_back("to single"); }
    std::vector<std::string> conversions;
};

TEST_F(ToolbarMenus, EachConversionSlotAsksForItsOwnConversion)
{
    // Declared before the toolbar that holds its address, so it is destroyed after it.
    ConvertRecordingManager converter;
    ToolbarUnderTest bar("Converting toolbar", &converter, "", false, 0, 0);
    const std::pair<const char*, const char*> cases[] = {
        {"ConvertSingleToMulti", "to multi, children duplicated"},
        {"ConvertSingleToMultiWithoutDuplicatingChild", "to multi, child kept"},
        {"ConvertMultiToSingle", "to single"},
    };
    // Each slot is called by its name, and comparing the whole list shows that it asked for one
    // conversion and no other.
    for (const auto& [slot, conversion] : cases)
    {
        converter.conversions.clear();
        CallSlot<>(bar, slot);
        EXPECT_EQ(converter.conversions, std::vector<std::string>{conversion}) << slot;
    }
}

// The markers appear after the toolbar was made and still take effect, so they are looked up when
// the menu is built. The texts looked for end in a space, which is part of the entry's name.
TEST_F(ToolbarMenus, DeveloperEntriesFollowTheirMarkerFiles)
{
    MakeToolbar();
    EXPECT_EQ(FindItem(SettingsMenu(), "Sound Designer Mode "), nullptr);
    EXPECT_EQ(FindItem(menus.back(), "NKS2 Viewer "), nullptr);

    manager.soundDesignMarker = true;
    // Creates the marker inside the test's own folder tree.
    mTree.Touch("known/ProgramData/Corvane/nks2mode.txt", "1");
    const juce::PopupMenu::Item* mode = FindItem(SettingsMenu(), "Sound Designer Mode ");
    ASSERT_NE(mode, nullptr);
    EXPECT_FALSE(mode->isTicked);
    const juce::PopupMenu::Item* nks = FindItem(menus.back(), "NKS2 Viewer ");
    ASSERT_NE(nks, nullptr);
    nks->action();
    EXPECT_EQ(manager.nksDumps, 1) << "the pages are asked of the preset manager";
    EXPECT_EQ(FindItem(menus.back(), "Open Debug Window "), nullptr) << "no developer windows in this build";
    DeclarativeUI::BaseView view(mBuilder.get(), nullptr, true);
    mBuilder->SetBaseView(&view);
    // Makes sure that no rebuild is pending yet, so the flag checked below can be traced to the
    // mode switch.
    ASSERT_FALSE(manager.IsGuiRebuildPending());
    // Runs the entry of the menu shown earlier. Its own tick cannot change any more, so the new
    // state is checked in a newly built menu further down.
    mode->action();
    EXPECT_TRUE(manager.soundDesign);
    EXPECT_TRUE(manager.IsGuiRebuildPending()) << "the mode switch rebuilds with the manager's flag";
    EXPECT_TRUE(view.IsRebuildPending());
    mBuilder->SetBaseView(nullptr);
    EXPECT_TRUE(FindItem(SettingsMenu(), "Sound Designer Mode ")->isTicked);
    // The mode also renames the save entry, which is "Save Preset" outside sound design.
    EXPECT_NE(FindItem(menus.back(), "Save (SD)"), nullptr);
}

// The settings menu hangs under its button at least as wide as it; the information menu opens at
// the mouse.
TEST_F(ToolbarMenus, TheSettingsMenuHangsUnderItsButtonTheInformationMenuAtTheMouse)
{
    MakeToolbar();
    Button settings("Toolbar_Settings_Button", true);
    // The button is 30 wide, and the same number is expected as the menu's minimum width.
    settings.setBounds(0, 0, 30, 30);
    toolbar->addAndMakeVisible(settings);
    toolbar->mSettingsButton = &settings;
    SettingsMenu();
    ASSERT_FALSE(menuOptions.empty());
    EXPECT_EQ(menuOptions.back().getTargetComponent(), &settings);
    EXPECT_EQ(menuOptions.back().getMinimumWidth(), 30);
    // The button lives in this test, so the toolbar has to let go of both the pointer and the
    // child before the button is destroyed.
    toolbar->mSettingsButton = nullptr;
    toolbar->removeChildComponent(&settings);

    // Read just before the menu is shown, so that both see the same position; the menu's target is
    // the 1 by 1 area there.
    const juce::Point<int> mouse = juce::Desktop::getMousePosition();
    toolbar->ShowPresetInfoMenu();
    EXPECT_EQ(menuOptions.back().getTargetComponent(), toolbar.get());
    EXPECT_EQ(menuOptions.back().getTargetScreenArea(), juce::Rectangle<int>(mouse.x, mouse.y, 1, 1));
}

// After an import, even a cancelled one, the active filters follow the lists again.
TEST_F(ToolbarMenus, TheImportEntryRefreshesTheActiveFilters)
{
    MakeToolbar();
    chosenFiles.reset();
    ActiveFiltersModel& filters = library->GetActiveFilters();
    filters.owner = library; // as an active-filters view would bind it
    // Adds a filter for a bank that is not selected in its list. The two are deliberately out of
    // step, so the refresh has something to remove.
    filters.Add(ActiveFilter(4, "Bank A", library, nullptr));
    ASSERT_EQ(filters.GetNames(), std::vector<std::string>{"Bank A"});
    const juce::PopupMenu::Item* import = FindItem(SettingsMenu(), "Import...");
    ASSERT_NE(import, nullptr);
    import->action();
    // The dialog was cancelled, so the empty list comes from the refresh and not from a finished
    // import.
    EXPECT_TRUE(filters.GetNames().empty()) << "Bank A is not selected in its list";
}

// Neither menu is built without a browser controller.
TEST_F(ToolbarMenus, BothMenusNeedTheBrowserController)
{
    Testing::RecordingPresetManager empty;
    // This manager was given no browser controller. Constructing the toolbar still works; the
    // refusal comes when a menu is asked for.
    ToolbarUnderTest orphan("Orphan", &empty, "", false, 0, 0);
    const std::vector<std::pair<const char*, std::function<void()>>> menusToShow = {
        {"settings", [&orphan] { orphan.ShowSettingsMenu(); }},
        {"information", [&orphan] { orphan.ShowPresetInfoMenu(); }},
    };
    for (const auto& [label, show] : menusToShow)
    {
        SCOPED_TRACE(label);
        // The exception is caught by hand because its text matters as well as its type.
        try
        {
            show();
            ADD_FAILURE() << "no refusal";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "The preset Browser Controller hasn't been created yet");
        }
    }
    // The refusal has to come before anything is shown, so neither call may have left a menu
    // behind.
    EXPECT_TRUE(menus.empty()) << "no menu shown";
}

TEST_F(ToolbarMenus, TheSoundDesignWindowEntryInSoundDesignMode)
{
    MakeToolbar();
    EXPECT_EQ(FindItem(SettingsMenu(), "Open Sound Design Window "), nullptr);
    // The sound design state is enough to bring up this entry; no marker is set here.
    manager.soundDesign = true;
    const juce::PopupMenu::Item* entry = FindItem(SettingsMenu(), "Open Sound Design Window ");
    ASSERT_NE(entry, nullptr);
    // Without a main display (no display at all here) the entry opens nothing.
    entry->action();
    EXPECT_EQ(toolbar->mSoundDesignerWindow, nullptr);
}

TEST_F(ToolbarMenus, OpenDebugWindowFollowsItsMarkerAndOpensWithoutTheWidgetEditor)
{
    MakeToolbar();
    std::vector<bool> opened;
    // Stands in for the real window: it notes whether the widget editor was asked for and returns
    // empty parts.
    mBuilder->SetDebugWindowOpener([&opened](DeclarativeUI::UIBuilder&, bool widgetEditor) {
        opened.push_back(widgetEditor);
        return DeclarativeUI::UIBuilder::DebugWindowParts{};
    });
    EXPECT_EQ(FindItem(SettingsMenu(), "Open Debug Window "), nullptr);
    // An empty marker file is enough, so its presence counts and not its content.
    mTree.Touch("known/ProgramData/Corvane/debugmode.txt", "");
    const juce::PopupMenu::Item* entry = FindItem(SettingsMenu(), "Open Debug Window ");
    ASSERT_NE(entry, nullptr);
    entry->action();
    // One element, false: the opener was called once and without the widget editor.
    EXPECT_EQ(opened, std::vector<bool>{false});
    EXPECT_EQ(mBuilder->GetDebugWindow(), nullptr) << "an opener that makes no window leaves none";
}

// The preset-information menu with the library's playlists.
class ToolbarPlaylistMenus : public ToolbarGui
{
protected:
    // Hands the base fixture a function that makes the playlist controller, so the library has one
    // from the start.
    ToolbarPlaylistMenus() : ToolbarGui(&MakePlaylistController) {}
};

TEST_F(ToolbarPlaylistMenus, APlaylistEntryAddsTheMenuTargetsToThatPlaylist)
{
    MakeToolbar();
    IPlaylistController& playlists = *library->GetPlaylistController();
    // Two playlists are made, so that the one not chosen can show that nothing was added to it.
    for (std::string name : {"Gig", "Rehearsal"})
    {
        std::string error;
        ASSERT_TRUE(playlists.CreatePlaylist(name, error, false, {})) << error;
    }
    toolbar->mUsingPlaylists = true;
    const int beta = RowOf("Beta");
    // RowOf must have found the preset, since its result is used as a row number next.
    ASSERT_GE(beta, 0);
    List().SetSelectedRows({beta}, false);
    PresetDataId id("Bank A", "Beta", "Lead", "Designer");
    id.instrumentId = kProductInstrumentId;
    manager.GetEditedPreset() = PresetData(id);
    toolbar->ShowPresetInfoMenu();
    ASSERT_TRUE(Choose(menus.back(), "Rehearsal"));
    // Loads a playlist from the controller and keeps the names of its presets. Entries that are
    // song headings are skipped, as they stand for no preset.
    const auto presetsOf = [&](const std::string& name) {
        std::vector<PlaylistSong> songs;
        std::vector<PlaylistEntry> entries;
        playlists.LoadEntries(name, songs, entries);
        std::vector<std::string> names;
        for (const PlaylistEntry& entry : entries)
            if (!entry.isSongHeader)
                names.push_back(entry.preset.name);
        return names;
    };
    EXPECT_EQ(presetsOf("Rehearsal"), std::vector<std::string>{"Beta"});
    EXPECT_TRUE(presetsOf("Gig").empty()) << "only the chosen playlist";
}

// ---- the simple toolbar's chooser ----

using SimpleToolbar = ToolbarMenus;

// The chooser's items are numbered through: the banks start at 2 and the types follow the last
// bank. With two banks, 2 is "Bank A", 3 is "Bank B" and 4 is "Lead".
TEST_F(SimpleToolbar, ABankAfterATypeClearsTheTypeAndAllClearsBoth)
{
    MakeToolbar();
    toolbar->ShowChooser(nullptr);
    const std::vector<std::string> texts = Texts(menus.back());
    // The types show "Lead" once, although several presets share it.
    EXPECT_EQ(texts, (std::vector<std::string>{"ALL [x]", "Banks >", "  Bank A", "  Bank B", "Types >", "  Lead"}));

    toolbar->ApplyChoice(2, {"Bank A", "Bank B"}, {"Lead"});
    ASSERT_EQ(library->banks.GetSelectedNames(), std::vector<std::string>{"Bank A"});
    // The item number is resolved against the lists passed in, so these have to be the same ones,
    // in the same order, as in the menu.
    toolbar->ApplyChoice(4, {"Bank A", "Bank B"}, {"Lead"});
    EXPECT_EQ(library->types.GetSelectedNames(), std::vector<std::string>{"Lead"});
    EXPECT_TRUE(library->banks.GetSelectedNames().empty()) << "a type clears the bank";
    toolbar->ApplyChoice(3, {"Bank A", "Bank B"}, {"Lead"});
    EXPECT_EQ(library->banks.GetSelectedNames(), std::vector<std::string>{"Bank B"});
    EXPECT_TRUE(library->types.GetSelectedNames().empty());
    toolbar->ShowChooser(nullptr);
    EXPECT_TRUE(FindItem(menus.back(), "Bank B")->isTicked);
    EXPECT_FALSE(FindItem(menus.back(), "ALL")->isTicked);

    // menuChoice is the item number that the captured menu reports back, as if the user had picked
    // it.
    menuChoice = SimpleBrowserToolbarPreset::kAllItem;
    toolbar->ShowChooser(nullptr);
    EXPECT_TRUE(library->banks.GetSelectedNames().empty());
    EXPECT_TRUE(library->types.GetSelectedNames().empty());
    // 0 is what a menu closed without a choice reports, so this call shows the state without
    // changing it.
    menuChoice = 0;
    toolbar->ShowChooser(nullptr);
    EXPECT_TRUE(FindItem(menus.back(), "ALL")->isTicked);
}

// The preset name button is on exactly while its chooser is open; a chosen type is ticked the next time.
TEST_F(SimpleToolbar, ThePresetButtonIsOnWhileTheChooserIsOpenAndATypeIsTickedNextTime)
{
    MakeToolbar();
    Button button("Toolbar_Preset_Preset", true);
    button.setSize(120, 20);
    toolbar->mPresetButton = &button;
    std::vector<bool> onWhileShown;
    // Replaces the fixture's shower to look at the button while the menu is open, and keeps the
    // old one for later. This one refers to local variables, so the old one has to be put back
    // before the test ends.
    const MenuRunner::Shower fixtureShower = MenuRunner::SetShower(
        [&](const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void(int)> done) {
            // Taken before done is called, as the button is off again once the chooser has closed.
            onWhileShown.push_back(button.GetToggleState());
            menus.push_back(menu);
            menuOptions.push_back(options);
            // Reports the choice at once, so it has been applied by the time ShowChooser returns.
            done(menuChoice);
        });
    menuChoice = 4; // "Lead", after the two banks
    toolbar->ShowChooser(nullptr);
    EXPECT_EQ(onWhileShown, std::vector<bool>{true});
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_EQ(menuOptions.back().getTargetComponent(), &button);
    // As with the settings menu, the menu is at least as wide as its button, here 120.
    EXPECT_EQ(menuOptions.back().getMinimumWidth(), 120);
    EXPECT_EQ(menuOptions.back().getMaximumNumColumns(), 5);
    ASSERT_EQ(toolbar->GetChooserState(), SimpleBrowserToolbarPreset::kOneType);

    menuChoice = 0;
    toolbar->ShowChooser(nullptr);
    EXPECT_TRUE(FindItem(menus.back(), "Lead")->isTicked);
    EXPECT_FALSE(FindItem(menus.back(), "ALL")->isTicked);
    EXPECT_FALSE(FindItem(menus.back(), "Bank A")->isTicked);
    EXPECT_EQ(toolbar->GetChooserState(), SimpleBrowserToolbarPreset::kOneType) << "a dismissed chooser changes nothing";
    MenuRunner::SetShower(fixtureShower);
    toolbar->mPresetButton = nullptr;
}

// The chooser's state decides which entry is ticked. If it changed before the controller was
// found, the tick would claim a filter that was never set.
TEST_F(SimpleToolbar, AChoiceWithoutAControllerKeepsTheTick)
{
    Testing::RecordingPresetManager empty;
    ToolbarUnderTest orphan("Orphan", &empty, "", false, 0, 0);
    EXPECT_THROW(orphan.ApplyChoice(2, {"Bank A"}, {}), std::runtime_error);
    EXPECT_EQ(orphan.GetChooserState(), SimpleBrowserToolbarPreset::kAllPresets) << "no filter was set";
}

TEST_F(SimpleToolbar, WithoutBanksOrTypesAllIsTicked)
{
    MakeToolbar();
    // A bank is chosen first, so the chooser holds a choice that will no longer exist once the
    // presets are gone.
    toolbar->ApplyChoice(2, {"Bank A", "Bank B"}, {"Lead"});
    ASSERT_EQ(toolbar->GetChooserState(), SimpleBrowserToolbarPreset::kOneBank);
    for (const std::string& path : paths)
        library->DeletePreset(library->GetModel().GetPresetKeyIdFromPath(path), path);
    toolbar->ShowChooser(nullptr);
    // Both lists are empty but their headings stay. The tick falls back to "ALL", because the
    // chosen bank has no entry left to carry it.
    EXPECT_EQ(Texts(menus.back()), (std::vector<std::string>{"ALL [x]", "Banks >", "Types >"}));
}

TEST_F(SimpleToolbar, TheTypesFollowTheControllersExtraCondition)
{
    MakeToolbar();
    // A condition that no preset meets empties the type list; the banks do not take it.
    library->SetExtraQueryCondition(SqlFragment(" pi.type_v2 < 0 "));
    toolbar->ShowChooser(nullptr);
    EXPECT_EQ(Texts(menus.back()), (std::vector<std::string>{"ALL [x]", "Banks >", "  Bank A", "  Bank B", "Types >"}));
}

// The popup may close just when the delete has worked; otherwise the user would take a preset that
// is still there for deleted.
TEST_F(SimpleToolbar, ADeleteThatFailsKeepsTheQuestionOpen)
{
    MakeToolbar();
    toolbar->mInlineDelete = true;
    PresetData current(PresetDataId("Bank A", "Nowhere", "Lead", "Designer"));
    current.id.instrumentId = 73;
    manager.GetEditedPreset() = current;
    // A folder that is not empty stands where the preset's file would be: it cannot be removed.
    const fs::path blocked = library->GetPresetFilePath(current.id);
    fs::create_directories(blocked / "inside");
    toolbar->ApplyChoice(SimpleBrowserToolbarPreset::kDeleteItem, {}, {});
    ASSERT_EQ(ShownMessage(), "Are you sure you want to delete preset Nowhere?");
    ClickPopupButton(0);
    EXPECT_TRUE(Popup().isVisible()) << "a failed delete is not shown as done";
    EXPECT_TRUE(fs::exists(blocked / "inside"));
}

// One preset goes through the refusal and then, in sound design, through the delete, so the mode
// is the single difference between the two.
TEST_F(SimpleToolbar, DeleteCurrentRefusesAFactoryPresetOutsideSoundDesign)
{
    const fs::path factory = Testing::WritePresetFile(root, "Bank F", "Zeta", true);
    library->Init(false);
    library->stopTimer(0);
    MakeToolbar();
    toolbar->mInlineDelete = true;
    PresetData current(PresetDataId("Bank F", "Zeta", "Lead", "Designer"));
    current.id.isFactory = true;
    current.id.instrumentId = 73;
    manager.GetEditedPreset() = current;
    // The comma makes the chooser appear first and then passes on the menu it just added. The
    // delete entry is offered even for a preset that may not be deleted; the refusal comes after
    // the choice.
    ASSERT_NE(FindItem((toolbar->ShowChooser(nullptr), menus.back()), "Delete current"), nullptr);

    toolbar->ApplyChoice(SimpleBrowserToolbarPreset::kDeleteItem, {}, {});
    EXPECT_EQ(ShownMessage(), "You are not allowed to delete the selected preset");
    // The refusal uses the same popup, and its first button just closes it, so the file must still
    // be there.
    ClickPopupButton(0);
    EXPECT_TRUE(fs::exists(factory));

    manager.soundDesign = true;
    toolbar->ApplyChoice(SimpleBrowserToolbarPreset::kDeleteItem, {}, {});
    EXPECT_EQ(ShownMessage(), "Are you sure you want to delete preset Zeta?");
    ClickPopupButton(0);
    EXPECT_FALSE(fs::exists(factory));
    // The preset has to leave the library's records too, not only the disk.
    EXPECT_EQ(library->GetModel().GetPresetKeyIdFromPath(factory.string()), "");

    // A user preset is deleted after the question outside sound design too.
    manager.soundDesign = false;
    const std::string user = paths[0];
    PresetData own(PresetDataId("Bank A", "Alpha", "Lead", "Designer"));
    own.id.instrumentId = 73;
    manager.GetEditedPreset() = own;
    // Confirms that the id leads to the file watched below; if it did not, the last check would
    // look at the wrong file.
    ASSERT_EQ(library->GetPresetFilePath(own.id).string(), user);
    toolbar->ApplyChoice(SimpleBrowserToolbarPreset::kDeleteItem, {}, {});
    EXPECT_EQ(ShownMessage(), "Are you sure you want to delete preset Alpha?");
    ClickPopupButton(0);
    EXPECT_FALSE(fs::exists(user));
}

// Both of the chooser's steps refuse to run without a browser controller, with the same text.
TEST_F(SimpleToolbar, TheChooserNeedsTheBrowserController)
{
    Testing::RecordingPresetManager empty;
    ToolbarUnderTest orphan("Orphan", &empty, "", false, 0, 0);
    // Applying a choice is tried on its own as well, because it can be called without the chooser
    // having been shown.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"show", [&orphan] { orphan.ShowChooser(nullptr); }},
        {"apply", [&orphan] { orphan.ApplyChoice(2, {"Bank A"}, {}); }},
    };
    for (const auto& [step, run] : steps)
    {
        SCOPED_TRACE(step);
        try
        {
            run();
            ADD_FAILURE() << "no refusal";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "The preset Browser Controller hasn't been created yet");
        }
    }
    EXPECT_TRUE(menus.empty()) << "no menu shown";
}

// The simple toolbar as the layout names it: its preset button opens the chooser, not the preset menu.
TEST_F(SimpleToolbar, TheLayoutElementOpensTheChooserFromItsPresetButton)
{
    std::string xml = "<simple_browser_toolbar_preset title=\"Toolbar\" x=\"0\" y=\"0\" w=\"400\" h=\"30\">";
    int x = 0;
    // The five buttons stand side by side, 60 wide, at 0, 60, 120, 180 and 240, and so fit within
    // the toolbar's 400.
    for (const char* name : {"Toolbar_Preset_Preset", "Toolbar_Settings_Button", "Toolbar_Preset_Previous",
                             "Toolbar_Preset_Next", "Toolbar_Preset_Favorite"})
    {
        xml += std::string("<button title=\"") + name + "\" x=\"" + std::to_string(x) +
               "\" y=\"0\" w=\"60\" h=\"20\" text-font=\"DejaVu Sans\" text-fontsize=\"12\"/>";
        x += 60;
    }
    xml += "</simple_browser_toolbar_preset>";
    ASSERT_EQ(Build(SharedPopupsXml() + SavePopupXml() + xml), "");
    // Proves that the element's name creates the simple toolbar and not just its base class.
    ASSERT_NE(dynamic_cast<SimpleBrowserToolbarPreset*>(&Find<DeclarativeUI::SmartComponent>("Toolbar")), nullptr);
    auto& button = Find<Button>("Toolbar_Preset_Preset");
    const std::size_t shown = menus.size();
    // The click is sent through the base type, so it is the simple toolbar's own handling that
    // must open the chooser.
    Find<BrowserToolbarPreset>("Toolbar").onSmartComponentClicked(&button, DeclarativeUI::MakeDefaultMouseEvent(button));
    ASSERT_EQ(menus.size(), shown + 1);
    const std::vector<std::string> texts = Texts(menus.back());
    ASSERT_FALSE(texts.empty());
    // "ALL" is the chooser's first entry, which tells it apart from the preset information menu.
    EXPECT_EQ(texts.front(), "ALL [x]");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
