// The multi-part loader of four voices on a preset manager with a parameter table (one cut
// parameter per voice) and preset files in a temporary folder, built by the real builder: the
// groups from the part names, a load into a whole group under one undo group, stepping, the
// group menu and assignments, renaming, reset, saving a voice and the build errors.

#include "jucecorvanelib/src/PresetBrowserViews/PresetMultiLoaderComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/BrowserPageGui.h"

#include "jucecorvanelib/src/PresetManager/tests/helpers/PresetManagerDoubles.h"
#include "jucecorvanelib/src/actions/tests/helpers/UndoFakes.h"

#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using PresetManagerTesting::TableParamWrapper;
using Strings = std::vector<std::string>;

// The value is used as an instrument id, in Id() and in the menu's mInstrument. It is not the size
// of the loader under test, which is built with four voices.
constexpr std::int32_t kVoices = 13; // an instrument of twelve voices, "Voice1_" to "Voice12_"

/// Records the undo group open while each load runs.
class MultiManager : public IPresetManager
{
public:
    // Hands out the member, so tests can read the steps the widget registers through
    // manager.undo.mChanges.
    IUndoSystem* GetUndoSystem() override { return &undo; }
    void SetPresetLoading(bool loading, std::int32_t) override
    {
        // Only the start of a load is recorded; the closing call with false is ignored. One load
        // therefore adds one entry, and a load into a group of two voices adds two.
        if (loading)
            loadGroups.push_back(undo.mTransaction);
    }
    KeptUndo undo;
    Strings loadGroups;
};

// Mode 0 is a single preset and mode 1 a multi-part one. The pack is fixed to "Bank", so two calls
// with the same name and mode give equal identities, which lets a part match a preset file or a
// menu entry.
PresetDataId Id(const std::string& name, std::int32_t mode = 0)
{
    PresetDataId id("Bank", name, "", "");
    id.instrumentId = kVoices;
    id.mode = mode;
    return id;
}

/// Voice n's children: its loader, its group component, and the buttons `buttons` names
/// ("previous", "next", "save", "reset", "Single").
std::string Voice(int n, const Strings& buttons = {}, bool group = true)
{
    // The number in the titles starts at 1, while GetVoices() and the loader's methods count from
    // 0: the widgets of Voice(2) are found at GetVoices()[1].
    const std::string number = std::to_string(n);
    // Rows are 24 apart and 20 high, so voices do not overlap. Voice 4 starts at 96 and ends at
    // 116, inside the loader's height of 140.
    const std::string y = std::to_string(n * 24);
    std::string xml = "<presetloader title=\"PresetMultiLoader_Preset_Single" + number + "\" mode=\"single\" x=\"0\" y=\"" +
                      y + "\" w=\"120\" h=\"20\"/>";
    // Leaving the label out leaves the voice's groupComponent null, which GroupTexts() reports as
    // "-".
    if (group)
        xml += "<label title=\"PresetMultiLoader_SC_Group" + number + "\" x=\"130\" y=\"" + y + "\" w=\"20\" h=\"20\"/>";
    int x = 160;
    for (const std::string& button : buttons)
    {
        // "Single" gets no monostable attribute because its on/off state says whether the voice
        // takes part in group stepping; the other buttons are plain push buttons.
        xml += "<button title=\"PresetMultiLoader_Button_" + button + number + "\" x=\"" + std::to_string(x) +
               "\" y=\"" + y + "\" w=\"20\" h=\"20\"" + (button == "Single" ? "" : " monostable=\"1\"") + "/>";
        x += 24;
    }
    return xml;
}

// Fixture that wires a real manager, parameter table and preset library together before a test
// builds the widget. A test normally calls Edit() first, then BuildLoader(), then works through
// Loader(). The manager owns the table and the library; the fixture keeps raw pointers to both so
// that tests can change values and look up paths.
class MultiLoader : public ViewsGui
{
protected:
    MultiLoader()
    {
        auto wrapper = std::make_unique<TableParamWrapper>();
        // The raw pointer has to be taken before the wrapper is moved into the manager, which owns
        // it from then on.
        table = wrapper.get();
        // Ids run from 1 to 4 and the voice index from 0 to 3. Id 2 is "Voice2_Cut", voice index
        // 1, value 0.2. The different start values let a test see which voices a load or reset
        // touched.
        for (unsigned k = 1; k <= 4; ++k)
            table->mParams[k] = {"Voice" + std::to_string(k) + "_Cut", static_cast<int>(k) - 1, 0.1f * k};
        manager.SetPresetParamWrapper(std::move(wrapper));
        // The database lies under the same temporary root that FilesNamed() searches.
        auto owned = std::make_unique<PresetLibraryController>((root / "db.db3").string(), &manager,
                                                               std::vector<std::string>{GetProductInstrumentName()});
        library = owned.get();
        manager.SetPresetBrowserController(std::move(owned));
        library->Init(false);
        // Comes after Init(), so that a timer started there is stopped as well and no timer
        // callback changes the library in the middle of a test.
        library->stopTimer(0);
        mPresetManager = &manager;
    }
    // The widgets must go first. The manager is a member of this class and is destroyed before the
    // base class part that holds mRoot, so widgets left there would outlive the manager they refer
    // to.
    ~MultiLoader() override { mRoot.DeleteAllChildren(); }

    /// The edited preset: multi, its parts named `names`.
    void Edit(const Strings& names, std::int32_t mode = 1)
    {
        // Changes the edited preset in place and does not touch a widget that already exists.
        // Tests build the loader again after each call so that its groups are worked out from the
        // new names. Mode 0 still fills the parts and only marks the preset as a single.
        PresetData& edited = manager.GetEditedPreset();
        edited.id = Id("Multi", mode);
        // Dropping the old parts lets a test call this more than once; an empty list of names
        // leaves a multi without parts.
        edited.parts.clear();
        for (const std::string& name : names)
            edited.parts.push_back(Id(name));
    }
    /// A preset file whose first voice sets "Cut" to `cut`, in the library.
    PresetDataId WritePreset(const std::string& name, float cut, const std::string& pack = "Bank")
    {
        PresetData preset;
        preset.id = Id(name);
        // Id() has filled in "Bank"; the pack must be replaced before the path is worked out,
        // because the path is looked up from the whole identity.
        preset.id.pack = pack;
        // The file holds values for voice 1 alone. A load into another voice has to carry them
        // over, so 0.9 under "Voice1_Cut" arrives as Cut(2) when the target is voice index 1.
        preset.paramValues["Voice1_Cut"] = cut;
        // Where the browser looks for the file of an identity.
        const std::filesystem::path path = library->GetPresetFilePath(preset.id);
        // The folder for the pack may not exist yet, and writing a file does not create its parent
        // folders.
        std::filesystem::create_directories(path.parent_path());
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        // The file alone is not enough for the browser; it also has to be entered in the index
        // under the same identity.
        library->GetIndex().AddPresetFromFile(preset.id, path.string(), 0, true);
        return preset.id;
    }
    /// The preset files under the library's root whose name starts with `stem`.
    std::vector<std::filesystem::path> FilesNamed(const std::string& stem)
    {
        // The match is on the start of the file name, so callers need not know the extension.
        // Searching the whole tree also finds a file saved into an unexpected folder, which gives
        // weight to the checks that expect none.
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.is_regular_file() && entry.path().filename().string().rfind(stem, 0) == 0)
                found.push_back(entry.path());
        return found;
    }
    // Returns an empty string on success and the error text otherwise. The popups in `extra` come
    // before the loader in the markup. Passing `attributes` replaces the default, so a caller that
    // adds one must repeat nb-child.
    std::string BuildLoader(const std::string& voices, const std::string& extra = SharedPopupsXml() + SavePopupXml(),
                            const std::string& attributes = "nb-child=\"4\"")
    {
        return Build(extra + "<presetmultiloader title=\"Multi\" " + attributes + " x=\"0\" y=\"0\" w=\"300\" h=\"140\">" +
                     voices + "</presetmultiloader>");
    }
    // Looked up on each call, so it gives the current widget after a rebuild. References taken
    // from GetVoices() before a rebuild must not be used afterwards.
    PresetMultiLoaderComponent& Loader() { return Find<PresetMultiLoaderComponent>("Multi"); }
    // Zero-based group of each voice, in voice order; the labels read by GroupTexts() show the
    // same groups counted from 1.
    std::vector<int> Groups()
    {
        std::vector<int> groups;
        for (const auto& voice : Loader().GetVoices())
            groups.push_back(voice.group);
        return groups;
    }
    Strings GroupTexts()
    {
        Strings texts;
        for (const auto& voice : Loader().GetVoices())
            texts.push_back(voice.groupComponent != nullptr ? voice.groupComponent->GetText() : "-");
        return texts;
    }
    // Takes the parameter id, which counts from 1: Cut(2) belongs to GetVoices()[1]. An id outside
    // 1 to 4 throws from at().
    float Cut(unsigned id) const { return table->mParams.at(id).value; }
    // Gives "id text" for each entry, such as "1 G1: A", so one comparison checks both the order
    // and the ids. Separators are skipped.
    static Strings MenuTexts(const juce::PopupMenu& menu)
    {
        Strings texts;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (!it.getItem().isSeparator)
                texts.push_back(std::to_string(it.getItem().itemID) + " " + it.getItem().text.toStdString());
        return texts;
    }

    // Members are initialised in the order they are declared, so the variable is set and the root
    // folder exists before the manager is created and the constructor body opens the library.
    ScopedEnv knownFolders{platform::kKnownFoldersRootVariable, mTree.Path("known")};
    std::filesystem::path root = mTree.MakeDir("lib");
    // Holds the objects that `table` and `library` point to; those two pointers own nothing and
    // are valid only as long as the manager keeps its objects.
    MultiManager manager;
    TableParamWrapper* table = nullptr;
    PresetLibraryController* library = nullptr;
};

// Groups are numbered by the first appearance of a name. With A, B, A, C the second A returns to
// group 0 and C takes the next number, 2.
TEST_F(MultiLoader, GroupsComeFromThePartNames)
{
    Edit({"A", "B", "A", "C"});
    ASSERT_EQ(BuildLoader(Voice(1) + Voice(2) + Voice(3) + Voice(4)), "");
    EXPECT_EQ(Groups(), (std::vector<int>{0, 1, 0, 2}));
    EXPECT_EQ(GroupTexts(), (Strings{"1", "2", "1", "3"}));
    EXPECT_EQ(Loader().GetVoices()[2].loader->GetText(), "A");
    EXPECT_EQ(Loader().GetCurrentGroup(), 0);

    // A voice without a group component forms a group of its own.
    ASSERT_EQ(BuildLoader(Voice(1) + Voice(2) + Voice(3, {}, false) + Voice(4)), "");
    // Voice 3 is also named A but does not join voice 1, so C moves on to group 3.
    EXPECT_EQ(Groups(), (std::vector<int>{0, 1, 2, 3}));

    // A single preset: every voice in group 0, only voice 0 reported on.
    Edit({"A", "B", "A", "C"}, 0);
    ASSERT_EQ(BuildLoader(Voice(1) + Voice(2) + Voice(3) + Voice(4)), "");
    Record<int, int>(Loader(), "Children_State_Changed");
    Loader().EditNextGroup();
    EXPECT_EQ(Groups(), (std::vector<int>{0, 0, 0, 0}));
    // The second number is 1 for the active voice. All four voices are in group 0, yet only voice
    // 0 is reported as active.
    EXPECT_EQ(TakeEmitted(), (Strings{"Children_State_Changed 0 1", "Children_State_Changed 1 0",
                                      "Children_State_Changed 2 0", "Children_State_Changed 3 0"}));

    // No parts: the loaders are off, the buttons closed, each voice shows the edited name.
    Edit({});
    ASSERT_EQ(BuildLoader(Voice(1, {"next", "reset"}) + Voice(2) + Voice(3) + Voice(4)), "");
    const auto& first = Loader().GetVoices()[0];
    EXPECT_FALSE(first.loader->isEnabled());
    EXPECT_FALSE(first.nextButton->isVisible());
    EXPECT_FALSE(first.groupComponent->isVisible());
    EXPECT_EQ(first.loader->GetText(), "Multi");
}

// The load goes in through voice index 1 and must also reach index 3, since both parts are named
// B. Voices 1 and 3 keep 0.1 and 0.3, which shows that nothing spilled over into other groups.
TEST_F(MultiLoader, ALoadReachesEveryVoiceOfTheGroupUnderOneUndoGroup)
{
    const PresetDataId bright = WritePreset("Bright", 0.9f);
    Edit({"A", "B", "C", "B"});
    ASSERT_EQ(BuildLoader(Voice(1) + Voice(2) + Voice(3) + Voice(4)), "");
    ASSERT_EQ(Groups(), (std::vector<int>{0, 1, 2, 1}));
    Record<const std::string&>(Loader(), "CurrentGroupChanged_PresetName");
    PresetLoaderComponent& loader = *Loader().GetVoices()[1].loader;
    loader.SetSelectedPreset({bright, 0}, true);

    // The undo label counts groups from 1, so group 1 reads "Group 2". Seeing the same name at
    // both loads shows that the group stayed open from the first voice to the last.
    EXPECT_EQ(manager.loadGroups, (Strings{"Group 2 Load : Bright", "Group 2 Load : Bright"}));
    EXPECT_FALSE(manager.undo.IsNamedTransactionOpen());
    EXPECT_FLOAT_EQ(Cut(2), 0.9f);
    EXPECT_FLOAT_EQ(Cut(4), 0.9f);
    EXPECT_FLOAT_EQ(Cut(1), 0.1f);
    EXPECT_FLOAT_EQ(Cut(3), 0.3f);
    // A reference into the edited preset, so the checks further down see later changes without
    // fetching it again.
    const auto& parts = manager.GetEditedPreset().parts;
    EXPECT_EQ(parts[1].name, "Bright");
    EXPECT_EQ(parts[3].name, "Bright");
    EXPECT_EQ(parts[2].name, "C");
    EXPECT_EQ(Loader().GetVoices()[3].loader->GetText(), "Bright");
    EXPECT_EQ(TakeEmitted(), (Strings{"CurrentGroupChanged_PresetName A*"}))
        << "the current group is still group 1, now modified";

    // A whole multi-part preset from the results is refused.
    LogCapture log({"gui"});
    // Mode 1 with part -1 stands for the whole multi-part preset instead of one of its parts.
    PresetDataId multi = Id("Stack", 1);
    loader.SetSelectedPreset({multi, -1}, false);
    loader.mPopupMenu.mCurrent.part = -1;
    // Called by hand because the selection above was made with the flag false; the refusal is
    // checked on the handler itself.
    Loader().OnPresetChanged(loader.getName().toStdString());
    EXPECT_TRUE(log.Contains("Cannot copy a complete multi into a part of a multi"));
    EXPECT_EQ(parts[1].name, "Bright");
}

TEST_F(MultiLoader, SteppingStopsAtTheEndsOfTheLoadersList)
{
    const PresetDataId first = WritePreset("First", 0.5f);
    const PresetDataId second = WritePreset("Second", 0.6f);
    Edit({"First", "B", "C", "D"});
    ASSERT_EQ(BuildLoader(Voice(1, {"previous", "next"}) + Voice(2) + Voice(3) + Voice(4)), "");
    PresetPopupMenu& menu = Loader().GetVoices()[0].loader->mPopupMenu;
    // The list is filled by hand. The part named "First" has the same identity as the first entry,
    // so stepping starts from index 0.
    menu.mEntries = {{first, 0}, {second, 0}};
    Loader().StepVoice(0, -1);
    EXPECT_EQ(manager.GetEditedPreset().parts[0].name, "First") << "nothing before the first entry";
    EXPECT_TRUE(manager.loadGroups.empty());
    Loader().StepVoice(0, 1);
    EXPECT_EQ(manager.GetEditedPreset().parts[0].name, "Second");
    EXPECT_FLOAT_EQ(Cut(1), 0.6f);
    Loader().StepVoice(0, 1);
    EXPECT_EQ(manager.loadGroups.size(), 1u) << "nothing after the last entry";
}

// In a single menu the twelve parts of one multi-part preset count as one stop. A step from the
// middle of them must land on the neighbouring preset, not on the next part.
TEST_F(MultiLoader, SteppingInASingleMenuMovesAcrossAllPartsOfAMultiPartPreset)
{
    const PresetDataId first = WritePreset("First", 0.5f);
    const PresetDataId second = WritePreset("Second", 0.6f);
    const PresetDataId stack = Id("Stack", 1);
    Edit({"Stack", "B", "C", "D"});
    ASSERT_EQ(BuildLoader(Voice(1, {"previous", "next"}) + Voice(2) + Voice(3) + Voice(4)), "");
    PresetPopupMenu& menu = Loader().GetVoices()[0].loader->mPopupMenu;
    ASSERT_EQ(menu.mMode, 0);
    menu.mInstrument = kVoices; // twelve parts: 0 to 11
    struct Case
    {
        int direction;
        const char* name;
    };
    for (const Case& c : {Case{-1, "First"}, Case{1, "Second"}})
    {
        SCOPED_TRACE(c.name);
        // Gives First at index 0, Stack parts 0 to 11 at 1 to 12, and Second at 13. The current
        // entry, part 5, is at index 6; a step by -1 has to reach 0 and a step by +1 has to reach
        // 13. The list and the current entry are set again for each case because a step moves the
        // current entry.
        menu.mEntries = {{first, 0}};
        for (std::int32_t part = 0; part < 12; ++part)
            menu.mEntries.push_back({stack, part});
        menu.mEntries.push_back({second, 0});
        menu.mCurrent = {stack, 5};
        Loader().StepVoice(0, c.direction);
        EXPECT_EQ(manager.GetEditedPreset().parts[0].name, c.name);
        EXPECT_EQ(menu.mCurrent.id, c.direction < 0 ? first : second);
    }
}

TEST_F(MultiLoader, TheModifiedMarkerReachesTheGroupAndTheCurrentGroupName)
{
    Edit({"A", "B", "A", "C"});
    ASSERT_EQ(BuildLoader(Voice(1) + Voice(2) + Voice(3) + Voice(4)), "");
    ASSERT_FALSE(manager.IsModified());
    Record<const std::string&>(Loader(), "CurrentGroupChanged_PresetName");
    // Reads the texts anew on each call, so the same lambda can be compared before and after a
    // message.
    const auto texts = [this]
    {
        Strings shown;
        for (const auto& voice : Loader().GetVoices())
            shown.push_back(voice.loader->GetText());
        return shown;
    };

    // Voice 1 of the current group: both voices of group 0 show the marker, the name is sent once.
    CallSlot<int>(Loader(), "presetmodified", 0);
    EXPECT_TRUE(manager.IsModified());
    EXPECT_EQ(manager.GetShownId().name, "Multi");
    EXPECT_EQ(manager.GetShownSlot(), 0);
    EXPECT_EQ(manager.GetShownChild(), -1);
    EXPECT_EQ(texts(), (Strings{"A*", "B", "A*", "C"}));
    EXPECT_EQ(TakeEmitted(), (Strings{"CurrentGroupChanged_PresetName A*"}));
    // A repeated message finds the marker in place and must not send the name again.
    CallSlot<int>(Loader(), "presetmodified", 0);
    EXPECT_EQ(TakeEmitted(), Strings{}) << "the marker was already shown";

    // A state message for a voice of another group: its marker, nothing sent; another slot's: nothing.
    const PresetDataId shown = manager.GetEditedPreset().parts[1];
    // The second argument is the slot. The loader works on slot 0, so a message for slot 2 leaves
    // its texts alone.
    manager.ShowPresetState(shown, 2, 1);
    EXPECT_EQ(texts(), (Strings{"A*", "B", "A*", "C"}));
    // Same voice, now in slot 0: the marker appears on B, but no name is sent because group 1 is
    // not the current group.
    manager.ShowPresetState(shown, 0, 1);
    EXPECT_EQ(texts(), (Strings{"A*", "B*", "A*", "C"}));
    EXPECT_EQ(TakeEmitted(), Strings{});
}

TEST_F(MultiLoader, TheGroupMenuAssignsAndADismissalStillLeavesItsUndoStep)
{
    Edit({"A", "A", "B", "B"});
    ASSERT_EQ(BuildLoader(Voice(1) + Voice(2) + Voice(3) + Voice(4)), "");
    // Menu ids are one above the group index: id 1 is group 0, and the last id, 3, is the new
    // group 2. Id 0 is the heading and also what JUCE returns for a dismissed menu, which becomes
    // group -1.
    EXPECT_EQ(MenuTexts(Loader().BuildGroupMenu()), (Strings{"0 Assign To", "1 G1: A", "2 G2: B", "3 Create New group"}));

    Loader().AssignVoiceToGroup(1, -1);
    ASSERT_EQ(manager.undo.mChanges.size(), 1u) << "the step is registered before the group is checked";
    EXPECT_EQ(manager.undo.mChanges[0].name, "Assign Voice 2 to Group : 1 --> 0");
    // Group 9 is beyond the next free index, 2, so it neither exists nor can be created. The undo
    // step is still registered, with the group written as 10.
    Loader().AssignVoiceToGroup(1, 9);
    ASSERT_EQ(manager.undo.mChanges.size(), 2u);
    EXPECT_EQ(manager.undo.mChanges[1].name, "Assign Voice 2 to Group : 1 --> 10");
    EXPECT_EQ(Groups(), (std::vector<int>{0, 0, 1, 1})) << "neither changes a group";
    manager.undo.mChanges.clear();

    // With groups 0 and 1 in use, index 2 is the next free one and creates a group. The suffix in
    // "A (2)" is that zero-based index, while the label counts from 1 and shows 3.
    Loader().AssignVoiceToGroup(1, 2);
    ASSERT_EQ(manager.undo.mChanges.size(), 1u);
    EXPECT_EQ(manager.undo.mChanges[0].name, "Assign Voice 2 to Group : 1 --> 3");
    EXPECT_EQ(Groups(), (std::vector<int>{0, 2, 1, 1}));
    EXPECT_EQ(GroupTexts()[1], "3");
    EXPECT_EQ(manager.GetEditedPreset().parts[1].name, "A (2)");
    EXPECT_EQ(Loader().GetVoices()[1].loader->GetText(), "A (2)");

    // Into an existing group: voice 3 takes the first voice's preset and its parameters.
    table->mParams.at(1).value = 0.77f;
    Loader().AssignVoiceToGroup(3, 0);
    EXPECT_EQ(manager.GetEditedPreset().parts[3].name, "A");
    EXPECT_FLOAT_EQ(Cut(4), 0.77f);

    // Undo of the last step puts voice 3 back into group 1.
    manager.undo.Undo();
    EXPECT_EQ(Groups()[3], 1);
}

// The voice that was renamed comes first in the history: index 1 gives "Single 2", ahead of the
// change for the other voice in its group.
TEST_F(MultiLoader, ARenameReachesTheWholeGroupWithOneUndoChangeEach)
{
    Edit({"A", "A", "B", "C"});
    ASSERT_EQ(BuildLoader(Voice(1) + Voice(2) + Voice(3) + Voice(4)), "");
    CallSlot<const std::string&, int>(Loader(), "SetSingleName", std::string("Lead"), 1);
    const auto& parts = manager.GetEditedPreset().parts;
    EXPECT_EQ(parts[0].name, "Lead");
    EXPECT_EQ(parts[1].name, "Lead");
    EXPECT_EQ(parts[2].name, "B");
    ASSERT_EQ(manager.undo.mChanges.size(), 2u);
    EXPECT_EQ(manager.undo.mChanges[0].name, "Single 2 rename : A --> Lead");
    EXPECT_TRUE(manager.IsModified());
}

TEST_F(MultiLoader, AResetWithoutAResetPresetEmitsAndNeedsTheMessagePopup)
{
    Edit({"A", "B", "C", "D"});
    ASSERT_EQ(BuildLoader(Voice(1) + Voice(2, {"reset"}) + Voice(3) + Voice(4)), "");
    Record<int>(Loader(), "SingleWasReset");
    // Clears the modes recorded while the widget was built, so the comparison below sees just the
    // ones from the reset.
    table->mModes.clear();
    Loader().ResetVoice(1);
    EXPECT_EQ(TakeEmitted(), (Strings{"SingleWasReset 1"}));
    EXPECT_EQ(table->mModes, (Strings{"multi"}));
    EXPECT_EQ(Loader().GetVoices()[1].loader->GetText(), "");

    mWithMessagePopup = false;
    // With a reset button in the markup, the missing message popup already stops the build.
    // Without such a button the build succeeds and the error comes later, from ConfirmReset().
    const std::string error = BuildLoader(Voice(1) + Voice(2, {"reset"}) + Voice(3) + Voice(4), SavePopupXml());
    EXPECT_NE(error.find("[PresetMultiLoaderComponent]"), std::string::npos) << error;
    EXPECT_NE(error.find("Required if you have Reset buttons."), std::string::npos) << error;
}

TEST_F(MultiLoader, ASavedVoiceBecomesAPresetFileAndARefusedConversionSavesNothing)
{
    Edit({"A", "B", "C", "D"});
    ASSERT_EQ(BuildLoader(Voice(1) + Voice(2, {"save"}) + Voice(3) + Voice(4)), "");
    auto& save = *Loader().GetVoices()[1].saveButton;
    // The click tells the loader which voice is to be saved; PopupSaveOk() receives only the new
    // identity, so it relies on this earlier step.
    Loader().onSmartComponentClicked(&save, DeclarativeUI::MakeDefaultMouseEvent(save));
    // Changed after the click, so finding 0.66 in the file shows that the values are read on
    // confirmation and not when the popup opens.
    table->mParams.at(2).value = 0.66f;
    PresetDataId confirmed("Mine", "Voice Two", "Lead", "Me");
    confirmed.instrumentId = kVoices;
    Loader().PopupSaveOk(confirmed, true);
    const auto files = FilesNamed("Voice Two");
    ASSERT_EQ(files.size(), 1u);
    PresetData written;
    ASSERT_TRUE(PresetData::ReadPresetFile(files[0], written, 0));
    EXPECT_FLOAT_EQ(written.paramValues.at("Voice1_Cut"), 0.66f) << "voice 2's values as a single preset's";
    EXPECT_EQ(manager.GetEditedPreset().parts[1].name, "Voice Two") << "loaded into its group";

    LogCapture log({"gui"});
    // Moves the manager to another slot before confirming again. The new name keeps a file from
    // this attempt apart from the one saved above.
    manager.SetCurrentSlot(2);
    confirmed.name = "Voice Three";
    Loader().PopupSaveOk(confirmed, true);
    EXPECT_TRUE(FilesNamed("Voice Three").empty()) << "nothing saved";
    EXPECT_TRUE(log.Contains("not saved: its slot cannot be converted"));
}

TEST_F(MultiLoader, SingleButtonsOffMoveTheCurrentGroupOrLeaveANotice)
{
    Edit({"A", "B", "A", "C"});
    ASSERT_EQ(BuildLoader(Voice(1, {"Single"}) + Voice(2, {"Single"}) + Voice(3, {"Single"}) + Voice(4, {"Single"})), "");
    // The buttons start switched off, so they are turned on first to make the voices available for
    // stepping.
    for (const auto& voice : Loader().GetVoices())
        voice.singleButton->SetToggleState(true);
    ASSERT_EQ(Loader().GetCurrentGroup(), 0);
    Record<const std::string&>(Loader(), "CurrentGroupChanged_Id");
    // Calls the click handler directly. It does not flip the button, so the toggle state has to be
    // set before each call.
    const auto click = [this](std::size_t voice) {
        Button& single = *Loader().GetVoices()[voice].singleButton;
        Loader().onSmartComponentClicked(&single, DeclarativeUI::MakeDefaultMouseEvent(single));
    };

    Loader().GetVoices()[0].singleButton->SetToggleState(false);
    click(0);
    EXPECT_EQ(Loader().GetCurrentGroup(), 0) << "voice 2 of group 0 is still on";
    Loader().GetVoices()[2].singleButton->SetToggleState(false);
    LogCapture log({"gui"});
    // Voices 0 and 2 were the members of group 0. With both off, the loader moves on to group 1,
    // whose voice is still on.
    click(2);
    EXPECT_EQ(Loader().GetCurrentGroup(), 1);
    EXPECT_TRUE(log.Contains("No enabled voice with current group id - we have to change the active one's"));
    // The first click also sends an id although the group did not change. The ids count from 1, so
    // group 0 is sent as 1 and group 1 as 2.
    EXPECT_EQ(TakeEmitted(), (Strings{"CurrentGroupChanged_Id 1", "CurrentGroupChanged_Id 2"}));

    // Every voice off: the current group stays, nothing is sent.
    for (std::size_t voice : {1u, 3u})
        Loader().GetVoices()[voice].singleButton->SetToggleState(false);
    click(1);
    EXPECT_EQ(Loader().GetCurrentGroup(), 1);
    EXPECT_EQ(TakeEmitted(), Strings{});
}

TEST_F(MultiLoader, GroupSteppingGoesBothWaysAndWraps)
{
    Edit({"A", "B", "A", "C"});
    ASSERT_EQ(BuildLoader(Voice(1) + Voice(2) + Voice(3) + Voice(4)), "");
    ASSERT_EQ(Loader().GetCurrentGroup(), 0);
    Record<const std::string&>(Loader(), "CurrentGroupChanged_Id");
    Record<int, int>(Loader(), "Children_State_Changed");
    Loader().EditNextGroup();
    EXPECT_EQ(Loader().GetCurrentGroup(), 1);
    // The state of every voice is sent before the new group id, and the flag is 1 for the voice in
    // group 1.
    EXPECT_EQ(TakeEmitted(), (Strings{"Children_State_Changed 0 0", "Children_State_Changed 1 1",
                                      "Children_State_Changed 2 0", "Children_State_Changed 3 0",
                                      "CurrentGroupChanged_Id 2"}));
    struct Step
    {
        bool next;
        int group;
    };
    // Starts from group 1. Forward gives 2 and then wraps to 0; backward wraps from 0 to 2 and
    // then gives 1 and 0.
    for (const Step& step : {Step{true, 2}, Step{true, 0}, Step{false, 2}, Step{false, 1}, Step{false, 0}})
    {
        step.next ? Loader().EditNextGroup() : Loader().EditPreviousGroup();
        EXPECT_EQ(Loader().GetCurrentGroup(), step.group) << (step.next ? "next" : "previous");
    }
}

TEST_F(MultiLoader, NoGroupToStepToLeavesANoticeAndSendsNothing)
{
    // The current group loses its only voice; every other voice is switched off.
    Edit({"A", "B", "C", "D"});
    ASSERT_EQ(BuildLoader(Voice(1, {"Single"}) + Voice(2, {"Single"}) + Voice(3, {"Single"}) + Voice(4, {"Single"})), "");
    Loader().AssignVoiceToGroup(0, 1);
    // Group 0 is now empty but keeps its number: the others are not renumbered, and the current
    // group still points at it.
    ASSERT_EQ(Groups(), (std::vector<int>{1, 1, 2, 3}));
    ASSERT_EQ(Loader().GetCurrentGroup(), 0);
    Record<const std::string&>(Loader(), "CurrentGroupChanged_Id");
    LogCapture log({"gui"});
    for (const bool next : {true, false})
    {
        next ? Loader().EditNextGroup() : Loader().EditPreviousGroup();
        EXPECT_EQ(Loader().GetCurrentGroup(), 0);
        EXPECT_EQ(TakeEmitted(), Strings{});
    }
    // One notice for each direction tried.
    EXPECT_EQ(log.CountMessage("gui", CLog::kNotice,
                               "PresetMultiLoaderComponent : No free group - dont change the active one's"),
              2u);
}

TEST_F(MultiLoader, ASecondNewGroupReplacesTheNameSuffix)
{
    Edit({"A", "A", "B", "B"});
    ASSERT_EQ(BuildLoader(Voice(1) + Voice(2) + Voice(3) + Voice(4)), "");
    Loader().AssignVoiceToGroup(1, 2);
    ASSERT_EQ(manager.GetEditedPreset().parts[1].name, "A (2)");
    Loader().AssignVoiceToGroup(3, 2); // voice 4 joins it and takes its name
    ASSERT_EQ(manager.GetEditedPreset().parts[3].name, "A (2)");
    // Groups 0, 1 and 2 are in use, so 3 creates a new one. Voice index 3 stays behind in group 2
    // under the old name. The suffix is replaced, giving "A (3)" and not "A (2) (3)".
    Loader().AssignVoiceToGroup(1, 3);
    EXPECT_EQ(manager.GetEditedPreset().parts[1].name, "A (3)");
    EXPECT_EQ(Loader().GetVoices()[1].loader->GetText(), "A (3)");
    EXPECT_EQ(GroupTexts()[1], "4");
}

TEST_F(MultiLoader, AResetReturnsTheVoicesParametersToTheirDefaults)
{
    Edit({"A", "B", "C", "D"});
    ASSERT_EQ(BuildLoader(Voice(1) + Voice(2) + Voice(3) + Voice(4)), "");
    // Set after the build and different from all start values, 0.1 to 0.4, so a voice that was
    // reset can be told from one that was not.
    for (unsigned k = 1; k <= 4; ++k)
        table->mParams.at(k).defaultValue = 0.5f;
    Loader().ResetVoice(1);
    EXPECT_FLOAT_EQ(Cut(2), 0.5f);
    EXPECT_FLOAT_EQ(Cut(1), 0.1f);
    EXPECT_FLOAT_EQ(Cut(3), 0.3f);
    EXPECT_TRUE(manager.IsModified());
}

TEST_F(MultiLoader, AResetPresetNameLoadsThatFactoryPresetIntoTheVoice)
{
    // The pack matters here: the reset looks for the named preset in "Factory", not in the "Bank"
    // used by the other files.
    WritePreset("Init", 0.42f, "Factory");
    Edit({"A", "B", "C", "D"});
    ASSERT_EQ(BuildLoader(Voice(1) + Voice(2) + Voice(3) + Voice(4), SharedPopupsXml() + SavePopupXml(),
                          "nb-child=\"4\" reset-preset-name=\"Init\""),
              "");
    Record<int>(Loader(), "SingleWasReset");
    Loader().ResetVoice(1);
    EXPECT_EQ(TakeEmitted(), (Strings{"SingleWasReset 1"}));
    EXPECT_FLOAT_EQ(Cut(2), 0.42f) << "child 0 of the file moved to voice 2";
    EXPECT_FLOAT_EQ(Cut(1), 0.1f);
    const PresetDataId& part = manager.GetEditedPreset().parts[1];
    EXPECT_EQ(part.pack, "Factory");
    EXPECT_EQ(part.name, "Init");
    EXPECT_EQ(Loader().GetVoices()[1].id.name, "Init");
    EXPECT_EQ(Loader().GetVoices()[1].loader->GetText(), "Init");
}

TEST_F(MultiLoader, TheResetButtonAsksFirst)
{
    Edit({"A", "B", "C", "D"});
    // The single-type attribute supplies the word "voice" in the question checked below.
    ASSERT_EQ(BuildLoader(Voice(1) + Voice(2, {"reset"}) + Voice(3) + Voice(4), SharedPopupsXml() + SavePopupXml(),
                          "nb-child=\"4\" single-type=\"voice\""),
              "");
    Record<int>(Loader(), "SingleWasReset");
    MessagePopup& popup = Find<MessagePopup>("MessagePopup");
    // Runs the whole exchange for one answer: button 0 confirms, button 1 cancels, and both must
    // close the popup.
    const auto press = [&](int index) {
        Button& reset = *Loader().GetVoices()[1].resetButton;
        Loader().onSmartComponentClicked(&reset, DeclarativeUI::MakeDefaultMouseEvent(reset));
        EXPECT_TRUE(popup.isVisible());
        EXPECT_EQ(popup.GetTitle(), "Reset");
        EXPECT_EQ(popup.GetMessageComponent()->GetText(), "Are you sure you want to reset this voice?");
        EXPECT_EQ(popup.GetButtonComponent(0)->GetText(), "Reset");
        EXPECT_EQ(popup.GetButtonComponent(1)->GetText(), "Cancel");
        popup.OnButtonClicked(popup.GetButtonComponent(index));
        EXPECT_FALSE(popup.isVisible());
    };
    // Cancel goes first, so the empty record cannot be confused with a reset that was already
    // reported.
    press(1);
    EXPECT_EQ(TakeEmitted(), Strings{}) << "cancelled";
    press(0);
    EXPECT_EQ(TakeEmitted(), (Strings{"SingleWasReset 1"}));
}

TEST_F(MultiLoader, AResetWithoutAMessagePopupThrows)
{
    Edit({"A", "B", "C", "D"});
    // No voice has a reset button, so the build accepts the missing message popup and the error
    // can be checked on ConfirmReset() itself.
    ASSERT_EQ(BuildLoader(Voice(1) + Voice(2) + Voice(3) + Voice(4), SavePopupXml()), "");
    try
    {
        Loader().ConfirmReset(1);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "PresetMultiLoaderComponent: MessagePopup not found. (Required if you have Reset buttons)");
    }
}

TEST_F(MultiLoader, UndoStepsOutliveTheWidgetHarmlessly)
{
    Edit({"A", "A", "B", "B"});
    ASSERT_EQ(BuildLoader(Voice(1) + Voice(2) + Voice(3) + Voice(4)), "");
    Loader().AssignVoiceToGroup(1, 2);
    CallSlot<const std::string&, int>(Loader(), "SetSingleName", std::string("Lead"), 2);
    // One step from the assignment and two from the rename, since voice indexes 2 and 3 share
    // group B.
    ASSERT_EQ(manager.undo.mChanges.size(), 3u);
    mRoot.DeleteAllChildren(); // the editor closes; the history stays with the controller
    // A copy, not a reference, so it keeps the state from before the steps are replayed. Loader()
    // cannot be used from here on because the widget is gone.
    const PresetData before = manager.GetEditedPreset();
    for (const auto& change : manager.undo.mChanges)
    {
        // Undo and redo must both report success without a widget, and each pair must leave the
        // edited preset as it was.
        EXPECT_TRUE(change.undo()) << change.name;
        EXPECT_TRUE(change.redo()) << change.name;
    }
    EXPECT_FALSE(manager.GetEditedPreset().IsDifferentFrom(before));
}

TEST_F(MultiLoader, AMissingVoiceCountFailsTheBuild)
{
    // Passing an empty attribute string removes the default nb-child, which has no fallback value.
    ExpectLocatedText(BuildLoader(Voice(1), SharedPopupsXml() + SavePopupXml(), ""),
                      "Multi: Attribute (nb-child) required not defined", "jucecorvanelib\\src\\Utils/XMLUtils");
}

TEST_F(MultiLoader, AMissingLoaderFailsTheBuild)
{
    // The count is 4 but voice 2 is left out. The build looks for each number in turn and names
    // the title it could not find.
    const std::string error = BuildLoader(Voice(1) + Voice(3) + Voice(4));
    ExpectLocatedText(error, "The PresetLoaderComponent has not been defined - PresetMultiLoader_Preset_Single2",
                      "jucecorvanelib/src/Preset/PresetMultiLoaderComponent");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
