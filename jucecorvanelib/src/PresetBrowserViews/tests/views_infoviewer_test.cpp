// The preset information viewer over a real preset library: what it shows for one or several
// presets, who may edit, what an edit writes to the files and rows, and its popups and signals.

#include "jucecorvanelib/src/PresetBrowserViews/BrowserCombobox.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetInfoViewer.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetsResultList.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/BrowserPageGui.h"
#include "jucecorvanelib/src/UserPresets/PlaylistController.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

namespace fs = std::filesystem;

// Adds a factory preset named "Grand" to the page's presets and gives short ways to reach the
// viewer's editors. A preset can be read back in two ways, from its file with File() and from the
// library with Row(), so that tests can check that an edit reached both.
class InfoViewer : public BrowserPageGui
{
protected:
    // The factory preset is written before the library is initialised, so that it is found and
    // gets a row. The timer is stopped so that its work does not run in the middle of a test, and
    // the rows are refreshed last, once the page that shows them exists.
    void SetUp() override
    {
        factoryPath = Testing::WritePresetFile(root, "Factory", "Grand", true).string();
        library->Init(false);
        library->stopTimer(0);
        ASSERT_EQ(BuildPage("", InfoViewerXml()), "");
        library->RefreshResults(true, true);
    }

    PresetInfoViewer& Viewer() { return Find<PresetInfoViewer>("Viewer"); }
    TextBox& Box(const std::string& name) { return Find<TextBox>(name); }
    BrowserCombobox& Selector(const std::string& name) { return Find<BrowserCombobox>(name); }
    std::string Key(const std::string& path) { return library->GetModel().GetPresetKeyIdFromPath(path); }
    // The library's key is a number in text form, so it is parsed back to ask for the stored info.
    // Unlike File(), this does not read the preset file itself.
    PresetInfo Row(const std::string& path) { return PresetInfo(std::stoll(Key(path)), *library); }
    // Reads the file anew on each call, so it shows what has really been written. A failed read is
    // reported but does not stop the test.
    static PresetDataId File(const fs::path& path)
    {
        PresetData preset;
        EXPECT_TRUE(PresetData::ReadPresetFile(path, preset, 0)) << path;
        return preset.id;
    }
    /// Makes the preset of `path` current and shows it.
    void ShowCurrent(const std::string& path)
    {
        // With no row selected the viewer falls back on the manager's current preset, which is why
        // the selection is cleared after the preset is set.
        manager.SetCurrent(File(path), path);
        Select({});
    }
    // Selects the rows of the given names, then calls UpdateInfo itself to make the viewer take up
    // the selection. An empty list clears the selection and so shows the current preset.
    void Select(const std::vector<std::string>& names)
    {
        std::vector<int> rows;
        for (const std::string& name : names)
            rows.push_back(RowOf(name));
        List().SetSelectedRows(rows, false);
        CallSlot(Viewer(), "UpdateInfo");
    }
    /// Types `text` into the box and presses Return.
    static void Type(TextBox& box, const std::string& text)
    {
        // The text is inserted at the caret of an emptied editor, because insertion passes through
        // the editor's input filter as typing does. The Return handler is then called directly,
        // which applies the edit.
        box.SetEditMode(true);
        box.GetEditor().setText("");
        box.GetEditor().insertTextAtCaret(text);
        box.textEditorReturnKeyPressed(box.GetEditor());
    }
    /// The id of " + New" under `type` in the selector's menu.
    static int NewEntryId(BrowserCombobox& selector, const std::string& type)
    {
        // The same " + New" text can stand under several types, so the parent entry is matched
        // first and then its submenu is searched. The result is 0, which juce never uses for a
        // choosable item, when the type or the entry is missing.
        const juce::PopupMenu menu = selector.BuildMenu();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (it.getItem().text.toStdString() == type && it.getItem().subMenu)
                for (juce::PopupMenu::MenuItemIterator sub(*it.getItem().subMenu); sub.next();)
                    if (sub.getItem().text == BrowserCombobox::kNewEntryText)
                        return sub.getItem().itemID;
        return 0;
    }
    std::string PopupMessage() { return Find<DeclarativeUI::SmartComponent>("MessagePopup Message").GetText(); }

    std::string factoryPath;
};

// Each mandatory child is left out in turn and the build has to name it in its error. The artist
// editor may be missing, the message popup may not.
TEST_F(InfoViewer, MissingChildrenStopTheBuild)
{
    struct Case
    {
        const char* skip;
        const char* error;
    };
    // The error is searched for as a part of the build's message, so other text around it does not
    // matter.
    for (const Case& c :
         {Case{"preset_viewer_characteristics", "Mandatory component preset_viewer_characteristics for the characteristics not found"},
          Case{"Preset Name Editor", "Mandatory component Preset Name Editor not found"},
          Case{"Preset Pack Selector", "Mandatory component Preset Pack Selector not found"},
          Case{"Preset Comments Editor", "Mandatory component Preset Comments Editor not found"},
          Case{"Preset Sound Designer Editor", "Mandatory component Preset Sound Designer Editor not found"},
          Case{"Preset Type Selector", "Mandatory component Preset Type Selector not found"},
          Case{"Characteristics Set Genres", "[preset-viewer] Mandatory component Characteristics Set Genres not found."}})
        EXPECT_NE(BuildPage("", InfoViewerXml(c.skip)).find(c.error), std::string::npos) << c.skip;
    EXPECT_EQ(BuildPage("", InfoViewerXml("Preset Artist Editor")), "") << "the artist editor is optional";
    // The popup lies outside the viewer's own XML, so a flag of the page leaves it out. The flag
    // is set back before the check, so that later builds have the popup again.
    mWithMessagePopup = false;
    const std::string noPopup = Build(InfoViewerXml());
    mWithMessagePopup = true;
    EXPECT_NE(noPopup.find("Mandatory component MessagePopup not found."), std::string::npos) << noPopup;

    // A builder for slot 1 gets the XML without the characteristics list, which fails for the
    // page's own slot above. Here the build must succeed, since the placeholder looks for no
    // children. The old children are deleted first, so that "Viewer" is found in the new build.
    mBuilder = std::make_unique<WidgetTestBuilder>(mPresetManager, nullptr, &mRoot, 1);
    AddPresetBrowserViewCreators(*mBuilder);
    mRoot.DeleteAllChildren();
    ASSERT_TRUE(mBuilder->BuildText("<?xml version=\"1.0\"?><rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" "
                                    "w=\"400\" h=\"300\">" + InfoViewerXml("preset_viewer_characteristics") +
                                    "</components></rootnode>"))
        << mBuilder->GetLastErrorMessage();
    auto* placeholder = mBuilder->FindComponent("Viewer");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(dynamic_cast<PresetInfoViewer*>(placeholder), nullptr) << "another slot gets a placeholder";
    EXPECT_EQ(placeholder->getNumChildComponents(), 0);
}

TEST_F(InfoViewer, TheSetListsEndWithTheAddItemUnlessTold)
{
    // The page is rebuilt in each round, so the components must be looked up again; pointers from
    // the round before would refer to deleted ones.
    for (const bool editable : {true, false})
    {
        ASSERT_EQ(BuildPage("", InfoViewerXml("", editable ? "" : "editable-characteristics=\"0\"")), "");
        ShowCurrent(paths[0]);
        auto& styles = Find<SmartFilledComponent>("Characteristics Set Styles");
        const std::vector<std::string> names = styles.GetAllNames();
        ASSERT_FALSE(names.empty());
        // The add item has to be last when the sets are editable and absent when they are not; the
        // count below also rules out a second one elsewhere in the list.
        EXPECT_EQ(names.back() == styles.GetAddElementText(), editable) << editable;
        EXPECT_EQ(std::count(names.begin(), names.end(), styles.GetAddElementText()), editable ? 1 : 0);
        EXPECT_EQ(styles.GetSelectedNames(), (std::vector<std::string>{"Warm"})) << "the preset's own characteristic";
        EXPECT_EQ(Find<SmartFilledComponent>("preset_viewer_characteristics").GetAllNames(),
                  (std::vector<std::string>{"Warm"}));
    }
}

// Three presets share the sound designer and differ in the comment. Typing a new designer must
// change that field in all three files and rows and leave the comments alone.
TEST_F(InfoViewer, SeveralPresetsShowWhatTheyShareAndAnEditWritesOnlyTypedFields)
{
    PresetInfoEdit comment;
    comment.comment = "Bright one";
    // Just the first preset gets a comment, which makes the comment differ within the selection
    // while the designer stays "Designer" for all three.
    ASSERT_TRUE(library->ChangePresetInfo(comment, Key(paths[0]), false));
    Select({"Alpha", "Beta", "Gamma"});
    EXPECT_EQ(Viewer().GetShownInfo().keys.size(), 3u);
    // The number of presets is shown as the empty text of the name box, not as its text, so it
    // cannot be taken for a name and saved.
    EXPECT_EQ(Box("Preset Name Editor").GetEmptyText(), "Multiple Selection (3)");
    EXPECT_EQ(Box("Preset Comments Editor").GetEmptyText(), "Multiple Selection");
    EXPECT_EQ(Box("Preset Comments Editor").GetText(), "") << "a field on which they differ is empty";
    EXPECT_EQ(Box("Preset Sound Designer Editor").GetText(), "Designer");
    EXPECT_FALSE(Box("Preset Name Editor").isEnabled()) << "several presets are never renamed at once";
    ASSERT_TRUE(Box("Preset Sound Designer Editor").isEnabled());

    // The comment box is still empty when this edit is applied. That must not be read as a wish to
    // clear the comment: the first preset keeps "Bright one".
    Type(Box("Preset Sound Designer Editor"), "Zed");
    for (int k = 0; k < 3; ++k)
    {
        const std::string& path = paths[static_cast<std::size_t>(k)];
        const std::string expectedComment = k == 0 ? "Bright one" : "";
        EXPECT_EQ(File(path).soundDesigner, "Zed") << path;
        EXPECT_EQ(Row(path).soundDesigner, "Zed") << path;
        EXPECT_EQ(File(path).comment, expectedComment) << "a field left empty keeps each preset's own value";
        EXPECT_EQ(Row(path).comment, expectedComment) << path;
        // The name still equals the file name, so the edit of several presets has renamed none of
        // them.
        EXPECT_EQ(File(path).name, fs::path(path).filename().string());
    }
    EXPECT_EQ(File(paths[3]).soundDesigner, "Designer") << "an unselected preset stays";
}

TEST_F(InfoViewer, CharacteristicsSwitchedInTheSetListsReachTheFilesAndRows)
{
    using Names = std::map<std::string, std::vector<std::string>>;
    // Asks the library for the characteristics of one preset through a query that holds its key
    // alone, whatever the viewer is showing at the time.
    const auto stored = [&](const std::string& path) {
        PresetInfoQuery query{library, &manager, {}};
        query.shown.keys.push_back(Key(path));
        Names found;
        query.GetCharacteristics(found, -1);
        return found;
    };
    ShowCurrent(paths[0]);
    // The last argument switches the characteristic on with 1 and off with 0. The argument types
    // are spelled out because the slot is looked up by its exact signature.
    CallSlot<const std::string&, int>(Viewer(), "AddOrRemoveCharacteristicsSet", std::string("Bright"), 1);
    EXPECT_EQ(stored(paths[0]), (Names{{"Styles", {"Bright", "Warm"}}}));
    std::vector<std::string> inFile = File(paths[0]).characteristics["Styles"];
    // The order within the file is not part of what is tested, so the names are sorted before the
    // comparison.
    std::sort(inFile.begin(), inFile.end());
    EXPECT_EQ(inFile, (std::vector<std::string>{"Bright", "Warm"}));
    EXPECT_EQ(Find<SmartFilledComponent>("preset_viewer_characteristics").GetAllNames(),
              (std::vector<std::string>{"Bright", "Warm"}));

    Select({"Alpha", "Beta", "Gamma"});
    // Of the three, the first has Bright and Warm and the others have Warm. Switching Warm off
    // must leave Bright on the first, so the change is applied to each preset's own set and does
    // not replace it with a common one.
    CallSlot<const std::string&, int>(Viewer(), "AddOrRemoveCharacteristicsSet", std::string("Warm"), 0);
    EXPECT_EQ(stored(paths[0]), (Names{{"Styles", {"Bright"}}})) << "what was switched off goes";
    // A preset without characteristics has no "Styles" entry at all in the library's answer,
    // whereas indexing the map read from the file yields an empty list.
    EXPECT_EQ(stored(paths[1]), Names{}) << paths[1];
    EXPECT_EQ(File(paths[1]).characteristics["Styles"], std::vector<std::string>{}) << paths[1];
    EXPECT_EQ(stored(paths[3]), (Names{{"Styles", {"Warm"}}})) << "an unselected preset keeps its own";
}

// Tries the ways to change a factory preset one after another: the editors, a mixed selection,
// deletion, a forced edit mode and the save slot. The sound-design mode then opens the same
// selections for editing.
TEST_F(InfoViewer, FactoryPresetsAreReadOnlyOutsideSoundDesign)
{
    ShowCurrent(factoryPath);
    EXPECT_FALSE(Viewer().IsEditing());
    EXPECT_FALSE(Box("Preset Comments Editor").isEnabled());
    Select({"Alpha", "Grand"});
    EXPECT_FALSE(Viewer().IsEditing()) << "one factory preset in the selection blocks it";
    // The refusal comes as a message in the popup, and the mixed selection is refused as a whole
    // although Alpha alone could be deleted.
    CallSlot(Viewer(), "delete-preset");
    EXPECT_EQ(PopupMessage(), "You are not allowed to delete the selected presets");
    ShowCurrent(factoryPath);
    // Edit mode is forced on so that the write is tried twice, by Return and by the slot. The
    // file, the row and the box must all still hold the empty comment.
    CallSlot(Viewer(), "ToggleEdit", 1);
    Type(Box("Preset Comments Editor"), "Changed");
    CallSlot(Viewer(), "SaveChanges");
    EXPECT_EQ(File(factoryPath).comment, "") << "neither a forced edit mode nor a slot writes a factory preset";
    EXPECT_EQ(Row(factoryPath).comment, "");
    EXPECT_EQ(Box("Preset Comments Editor").GetText(), "");

    manager.soundDesign = true;
    // Selecting again makes the viewer work out anew whether it may edit, since the flag on the
    // manager has just been changed directly.
    Select({"Alpha", "Grand"});
    EXPECT_TRUE(Viewer().IsEditing());
    ShowCurrent(factoryPath);
    EXPECT_TRUE(Viewer().IsEditing());
}

TEST_F(InfoViewer, AnEditLockedCurrentPresetIsShownButNotEdited)
{
    // The lock is set on a copy of the id that is handed to the manager; the file itself is not
    // locked.
    PresetDataId locked = File(paths[0]);
    locked.editLocked = true;
    manager.SetCurrent(locked, paths[0]);
    Select({});
    EXPECT_EQ(Box("Preset Name Editor").GetText(), "Alpha");
    EXPECT_FALSE(Viewer().IsEditing()) << "a preset the viewer may edit otherwise";
    for (const char* editor : {"Preset Name Editor", "Preset Comments Editor", "Preset Sound Designer Editor"})
        EXPECT_FALSE(Box(editor).isEnabled()) << editor;
    EXPECT_FALSE(Selector("Preset Pack Selector").isEnabled());

    // Clearing the lock on the manager's edited preset and refreshing is enough to open the
    // editors, which shows that the lock alone had closed them.
    manager.GetEditedPreset().id.editLocked = false;
    Select({});
    EXPECT_TRUE(Viewer().IsEditing());
    EXPECT_TRUE(Box("Preset Comments Editor").isEnabled());
}

TEST_F(InfoViewer, HiddenCharacteristicSetsNeedNoSetLists)
{
    // The flag has to be set before the page is built, because it decides whether a missing set
    // list is an error. The same XML without the Genres list fails to build when the sets are
    // shown.
    manager.characteristicSetsHidden = true;
    ASSERT_EQ(BuildPage("", InfoViewerXml("Characteristics Set Genres")), "") << "a missing set list is no fault";
    ASSERT_EQ(BuildPage("", InfoViewerXml()), "");
    ShowCurrent(paths[0]);
    EXPECT_TRUE(Find<SmartFilledComponent>("Characteristics Set Styles").GetAllNames().empty()) << "left unfilled";
    EXPECT_EQ(Find<SmartFilledComponent>("preset_viewer_characteristics").GetAllNames(),
              (std::vector<std::string>{"Warm"}));
    ASSERT_TRUE(Viewer().IsEditing());
    Type(Box("Preset Comments Editor"), "Edited");
    EXPECT_EQ(File(paths[0]).comment, "Edited") << "an edit writes without the set lists";
    // The set lists are empty here, and an edit must not take that as "everything switched off":
    // Warm stays in the file.
    EXPECT_EQ(File(paths[0]).characteristics["Styles"], (std::vector<std::string>{"Warm"}));
}

TEST_F(InfoViewer, ASingleEditCleansTheNameAndTheTypes)
{
    ShowCurrent(paths[0]);
    ASSERT_EQ(Viewer().GetShownInfo().keys.size(), 1u);
    ASSERT_TRUE(Viewer().IsEditing());
    // The key is taken before the rename, since afterwards the old path no longer exists. It still
    // finds the preset later on, so a rename keeps the preset's identity in the library.
    const std::string key = Key(paths[0]);

    // The leading blank and the trailing mark are both removed, so " Alpha Two*" is saved as
    // "Alpha Two", and the file is renamed along with it.
    Type(Box("Preset Name Editor"), " Alpha Two*");
    const fs::path renamed = fs::path(paths[0]).parent_path() / "Alpha Two";
    ASSERT_TRUE(fs::exists(renamed)) << "the trailing mark and the blanks are dropped";
    EXPECT_EQ(Box("Preset Name Editor").GetText(), "Alpha Two") << "the editor shows what was saved";
    EXPECT_FALSE(fs::exists(paths[0]));
    EXPECT_EQ(PresetInfo(std::stoll(key), *library).name, "Alpha Two");
    EXPECT_NE(RowOf("Alpha Two"), -1) << "the result row follows";

    BrowserCombobox& types = Selector("Preset Type Selector");
    // Choosing the new entry under Lead opens the selector's text box for a subtype. Typing "Lead"
    // again gives type "Lead" with an empty subtype.
    types.ApplyMenuChoice(NewEntryId(types, "Lead"));
    ASSERT_TRUE(types.GetTextBox()->IsEditable());
    Type(*types.GetTextBox(), "Lead");
    EXPECT_EQ(File(renamed).type, "Lead");
    EXPECT_EQ(File(renamed).subtype, "") << "a subtype equal to its type is none";
    EXPECT_EQ(PresetInfo(std::stoll(key), *library).subtypeName, "");

    // SetText only fills the selector and applies nothing, so the slot has to save. With the type
    // cleared, "Evolving Pad" must bring back "Pad" as its type.
    types.SetSelectedType("");
    types.SetText("Evolving Pad");
    CallSlot(Viewer(), "SaveChanges");
    EXPECT_EQ(File(renamed).type, "Pad") << "a lone subtype takes its type from the taxonomy";
    EXPECT_EQ(File(renamed).subtype, "Evolving Pad");
    EXPECT_EQ(PresetInfo(std::stoll(key), *library).typeName, "Pad");
}

// Goes through a refused rename, a deletion with its question, and saving. The parts build on each
// other: the deletion removes the first three presets, so saving is tried on the fourth.
TEST_F(InfoViewer, RefusalsDeletionsAndSaving)
{
    ShowCurrent(paths[0]);
    // "Beta" is the name of the second preset, so the rename must be refused, the file kept and
    // the old name shown again.
    Type(Box("Preset Name Editor"), "Beta");
    EXPECT_EQ(Find<DeclarativeUI::SmartComponent>("MessagePopup Title").GetText(), "Operation canceled");
    EXPECT_FALSE(PopupMessage().empty());
    EXPECT_TRUE(fs::exists(paths[0])) << "nothing written";
    EXPECT_EQ(Box("Preset Name Editor").GetText(), "Alpha") << "the shown values come back";

    // The text is set without Return, so it is an edit that has not been applied when the deletion
    // is asked for.
    Box("Preset Comments Editor").GetEditor().setText("Not applied");
    CallSlot(Viewer(), "delete-preset");
    EXPECT_EQ(PopupMessage(), "Are you sure you want to delete 1 preset?");
    EXPECT_EQ(Box("Preset Comments Editor").GetText(), Row(paths[0]).comment) << "an edit in progress is dropped";
    EXPECT_TRUE(Viewer().IsEditing()) << "the editors stay open for a preset that may be changed";
    Select({"Alpha", "Beta", "Gamma"});
    CallSlot(Viewer(), "delete-preset");
    EXPECT_EQ(PopupMessage(), "Are you sure you want to delete 3 presets?");
    // The files are still there while the question is open; the first button confirms and lets the
    // deletion run.
    ClickPopupButton(0);
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(fs::exists(paths[static_cast<std::size_t>(k)])) << paths[static_cast<std::size_t>(k)];
    EXPECT_TRUE(fs::exists(paths[3]));

    ShowCurrent(paths[3]);
    Record<>(Viewer(), "Save");
    // A second listener notes the manager's state at the moment Save is emitted. It cannot be read
    // afterwards, because the flag is already down again when the slot returns.
    std::vector<bool> savingWithInfo;
    mConnections.emplace_back(
        boost::any_cast<boost::signals2::signal<void()>*>([&] {
            // The signal is handed out as a pointer inside the entry, so the copied entry value
            // still refers to the viewer's own signal.
            DeclarativeUI::SignalSlotEntry entry;
            Viewer().GetSignal("Save", entry);
            return entry.value;
        }())->connect([&] { savingWithInfo.push_back(manager.IsSavingWithInfo()); }));
    // With 0 the slot emits nothing; only the call with 1 leads to a Save.
    CallSlot(Viewer(), "SavePreset", 0);
    EXPECT_TRUE(TakeEmitted().empty());
    CallSlot(Viewer(), "SavePreset", 1);
    EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"Save"}));
    EXPECT_EQ(savingWithInfo, (std::vector<bool>{true})) << "an edit in progress is applied first";
    EXPECT_FALSE(manager.IsSavingWithInfo());
    // With the edit mode off there is no edit to apply, so the second Save reports false where the
    // first reported true.
    CallSlot(Viewer(), "ToggleEdit", 0);
    CallSlot(Viewer(), "SavePreset", 1);
    EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"Save"}));
    EXPECT_EQ(savingWithInfo, (std::vector<bool>{true, false}));
}

TEST_F(InfoViewer, SoundDesignKeysAndTheModifiedMark)
{
    ShowCurrent(paths[0]);
    // The character serves as both the key code and the text character of the press. The return
    // value tells whether the viewer took the key.
    const auto press = [&](char key) { return Viewer().keyPressed(juce::KeyPress(key, {}, static_cast<juce::juce_wchar>(key))); };
    EXPECT_FALSE(press('q')) << "only in sound-design mode";
    manager.soundDesign = true;
    // Edit mode is switched off first, so that the "q" below visibly switches it on.
    CallSlot(Viewer(), "ToggleEdit", 0);
    ASSERT_FALSE(Viewer().IsEditing());
    EXPECT_TRUE(press('q'));
    EXPECT_TRUE(Viewer().IsEditing());
    EXPECT_TRUE(press('z'));
    EXPECT_TRUE(Viewer().IsEditing()) << "after the apply the editors open again for a preset that may be changed";
    EXPECT_FALSE(press('x'));

    // "d" and "SaveAndLoadNextPreset" each ask for the next preset of the list.
    manager.requests.clear();
    EXPECT_TRUE(press('d'));
    ASSERT_EQ(manager.requests.size(), 1u);
    // The requested path must differ from the current preset's, since asking for the same one
    // again would also count as a request.
    EXPECT_NE(manager.requests[0].path.string(), paths[0]);
    CallSlot(Viewer(), "SaveAndLoadNextPreset");
    EXPECT_EQ(manager.requests.size(), 2u);

    // While showing, the name takes one more character for the modified mark (14 for the
    // instrument whose names are short).
    TextBox& name = Box("Preset Name Editor");
    // Of 40 letters and a mark, 14 letters remain for instrument 66 and 33 for instrument 73. The
    // mark is cut off with the rest, as it comes after the limit.
    for (const auto& [instrument, longest] : {std::pair{66, 14}, std::pair{73, 33}})
    {
        PresetDataId shown = manager.GetEditedPreset().id;
        shown.instrumentId = instrument;
        // The state change is sent straight to the viewer, which must take its new length limit
        // from the instrument of the preset it is told about.
        Viewer().OnPresetStateChanged(shown, 0, -1);
        name.GetEditor().setText("");
        name.GetEditor().insertTextAtCaret(std::string(40, 'a') + "*");
        EXPECT_EQ(name.GetEditor().getText().toStdString(), std::string(static_cast<std::size_t>(longest), 'a'))
            << instrument;
    }
    name.GetEditor().setText("");
    // A short name keeps its mark, so the limit cuts by length and does not filter the character
    // out.
    name.GetEditor().insertTextAtCaret("Alpha*");
    EXPECT_EQ(name.GetEditor().getText().toStdString(), "Alpha*");
}

// The flag is set by hand to reproduce the state during such a refresh. The load must return
// false, send no request to the manager and leave a line in the log.
TEST_F(InfoViewer, ALoadAskedDuringTheRefreshAfterAnEditIsRefused)
{
    LogCapture log({"preset"});
    manager.SetEditingPresetInfo(true);
    EXPECT_FALSE(library->LoadPresetFromPath(false, 0, paths[1], 0));
    manager.SetEditingPresetInfo(false);
    EXPECT_TRUE(manager.requests.empty());
    EXPECT_TRUE(log.Contains("Do not load the preset when we changed its info through the info panel"));
}

// The viewer while the current preset is the live playlist's current entry: the playlist's own copy
// of a browser preset.
class PlaylistEntryViewer : public BrowserPageGui
{
protected:
    // The base is given a factory for the playlist controller, which the library needs before
    // SetUp uses it.
    PlaylistEntryViewer() : BrowserPageGui(&MakePlaylistController) {}
    // The playlist is filled and made current before the page is built. It holds one song followed
    // by two entries made from the same preset.
    void SetUp() override
    {
        IPlaylistController& playlists = *library->GetPlaylistController();
        std::string playlist = "Gig";
        std::string song = "Intro";
        std::string error;
        ASSERT_TRUE(playlists.CreatePlaylist(playlist, error, false, {})) << error;
        ASSERT_TRUE(playlists.AddSong(playlist, song, error, false)) << error;
        playlists.AddPresets({paths[1]}, playlist, -1); // Beta, twice: two copies of one name in one bank
        playlists.AddPresets({paths[1]}, playlist, -1);
        ASSERT_TRUE(playlists.SetCurrentPlaylist(playlist));
        std::string viewer = InfoViewerXml();
        // The title label has to be a child of the viewer, so it is inserted just before the
        // viewer's closing tag. The search runs from the end of the XML.
        viewer.insert(viewer.rfind("</preset-viewer>"),
                      "<label title=\"Preset Playlist Title\" x=\"0\" y=\"280\" w=\"200\" h=\"20\"/>");
        ASSERT_EQ(BuildPage("", viewer), "");
        library->RefreshResults(true, true);
    }
    // Keeps each state change as "name slot child", oldest first, so that a test can compare the
    // last one as plain text.
    struct StateRecorder : IPresetManager::IListener
    {
        void OnPresetListChanged() override {}
        void OnCurrentPresetChanged() override {}
        void OnPresetStateChanged(const PresetDataId& shown, std::int32_t slot, std::int32_t child) override
        {
            states.push_back(shown.name + " " + std::to_string(slot) + " " + std::to_string(child));
        }
        std::vector<std::string> states;
    };
    std::string Text(const std::string& name) { return Find<DeclarativeUI::SmartComponent>(name).GetText(); }
};

// An edit of the playlist entry goes to the playlist's copy, with the song in the title; the bank
// and the name stay the browser preset's, and the edit marks the current preset modified.
TEST_F(PlaylistEntryViewer, AnEditOfThePlaylistEntryChangesTheCopyAndMarksThePresetModified)
{
    IPlaylistController& playlists = *library->GetPlaylistController();
    // The song is an entry too: index 0 is "Intro", and 1 and 2 are the two copies of Beta.
    ASSERT_EQ(playlists.entries.size(), 3u);
    const std::string other = playlists.entries[1].preset.filePath;
    ASSERT_TRUE(playlists.LoadEntry(2, true));
    const std::string copy = playlists.GetCurrentEntryPreset().filePath;
    ASSERT_FALSE(copy.empty());
    // The loaded copy, the browser preset and the other copy must be three different files;
    // otherwise the check below that the other two keep their comments would prove nothing. They
    // are compared as paths, so a mere difference in separators does not count.
    ASSERT_NE(fs::u8path(copy), fs::u8path(paths[1]));
    ASSERT_NE(fs::u8path(copy), fs::u8path(other));
    PresetData preset;
    ASSERT_TRUE(PresetData::ReadPresetFile(copy, preset, 0));
    ASSERT_EQ(preset.id.name, "Beta");
    if (preset.id.playlistPreset == 0)
    {
        preset.id.playlistPreset = 1; // as the loader marks a playlist's copy
    }
    manager.SetCurrent(preset.id, copy);
    StateRecorder recorder;
    manager.AddListener(&recorder);
    manager.SetModified(false);

    // Without a selection the viewer shows the current preset, here the playlist's copy.
    List().SetSelectedRows({}, false);
    auto& viewer = Find<PresetInfoViewer>("Viewer");
    CallSlot(viewer, "UpdateInfo");
    EXPECT_EQ(Text("Preset Playlist Title"), "Intro: Beta");
    // The bank and the name are closed while the comment stays open, so the entry is editable in
    // part and not simply read-only.
    EXPECT_FALSE(Find<BrowserCombobox>("Preset Pack Selector").isEnabled());
    EXPECT_FALSE(Find<TextBox>("Preset Name Editor").isEnabled());
    ASSERT_TRUE(Find<TextBox>("Preset Comments Editor").isEnabled());

    TextBox& comments = Find<TextBox>("Preset Comments Editor");
    comments.SetEditMode(true);
    comments.GetEditor().setText("");
    comments.GetEditor().insertTextAtCaret("warm");
    comments.textEditorReturnKeyPressed(comments.GetEditor());

    PresetData written;
    ASSERT_TRUE(PresetData::ReadPresetFile(copy, written, 0));
    EXPECT_EQ(written.id.comment, "warm") << "the playlist's copy takes the edit";
    // The same PresetData is read into again, and both the browser preset and the other copy must
    // lack the new comment.
    for (const std::string& kept : {paths[1], other})
    {
        ASSERT_TRUE(PresetData::ReadPresetFile(kept, written, 0));
        EXPECT_NE(written.id.comment, "warm") << kept << " keeps its comment";
    }
    EXPECT_FALSE(Find<BrowserCombobox>("Preset Pack Selector").isEnabled()) << "after the edit too";
    EXPECT_TRUE(manager.IsModified());
    ASSERT_FALSE(recorder.states.empty());
    // Only the last notification is compared, because resetting the modified flag after the
    // listener was added may have sent earlier ones.
    EXPECT_EQ(recorder.states.back(), "Beta 0 -1");
    // The recorder is a local and the manager is not, so it must be taken off the list before it
    // goes out of scope.
    manager.RemoveListener(&recorder);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
