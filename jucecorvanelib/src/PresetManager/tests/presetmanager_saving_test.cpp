/*
 * Drives the preset manager's saving, naming, import, export and temporary-file paths and compares
 * the results with files on disk, recorded browser calls and captured log lines. The fixture hands
 * the manager a browser and a parameter wrapper that are test doubles, and keeps raw pointers to
 * both so that tests can seed them and read them back. Live parameter values come from the
 * wrapper, while files go under a temporary root. Later steps in a test often build on the rows,
 * refreshes and current preset left by earlier ones, so the order of statements matters.
 */
#include "helpers/PresetManagerDoubles.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetBundle.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/Preset/PresetSlots.h"
#include "platform/linux/KnownFolders.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace PresetManagerTesting;

namespace
{

// Fills the fields that the save check asks for, so a test can blank a single one and reach a
// single refusal. The defaults pass the check as long as name and pack are acceptable.
PresetDataId Complete(std::string name, std::string pack)
{
    PresetDataId id;
    id.name = std::move(name);
    id.pack = std::move(pack);
    id.soundDesigner = "Me";
    id.type = "Keys";
    id.instrumentId = kProductInstrumentId;
    return id;
}

// The temporary root is rebuilt before a test and deleted after it. TearDown runs before the
// members are destroyed, so the manager outlives its folder.
class PresetSaving : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time apart. A leftover folder
        // with the same id is cleared first, so existence checks start from an empty tree.
        mRoot = fs::temp_directory_path() / ("presetmanager_saving_" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
        auto browser = std::make_unique<RecordingBrowser>(mRoot / "Presets");
        // The pointer has to be taken before the move, because the local unique_ptr is empty
        // afterwards. It stays usable while the manager keeps the browser.
        mBrowser = browser.get();
        mManager.SetPresetBrowserController(std::move(browser));
        auto wrapper = std::make_unique<TableParamWrapper>();
        // This is the live value that later tests expect in saved files. 0.25 is exact in binary
        // floating point, so they can compare it with plain equality.
        wrapper->mParams[1] = {"Gain", -1, 0.25f};
        mWrapper = wrapper.get();
        mManager.SetPresetParamWrapper(std::move(wrapper));
    }
    void TearDown() override { fs::remove_all(mRoot); }

    // Declared first so that JUCE is initialised before the manager is constructed and shut down
    // after it is destroyed.
    juce::ScopedJuceInitialiser_GUI mJuce;
    fs::path mRoot;
    TestManager mManager;
    RecordingBrowser* mBrowser = nullptr;
    TableParamWrapper* mWrapper = nullptr;
};

} // namespace

TEST_F(PresetSaving, CheckPresetSaveInfoTable)
{
    struct Case
    {
        PresetDataId id;
        bool soundDesign;
        bool ok;
        std::string title;
        std::string message;
    };
    // Name and bank are both empty, yet the expected message is about the name, which fixes the
    // order of the checks: name before bank.
    PresetDataId noName = Complete("", "");
    PresetDataId noAuthor = Complete("n", "p");
    noAuthor.soundDesigner.clear();
    PresetDataId noType = Complete("n", "p");
    noType.type.clear();
    // The two FACTORY rows differ just in the sound design flag: false refuses the reserved bank,
    // true accepts it. An accepted row expects an empty title and message.
    const std::vector<Case> cases = {
        {noName, false, false, "Missing information", "Preset's name is mandatory"},
        {noAuthor, false, false, "Missing information", "Author's name is mandatory"},
        {Complete("n", ""), false, false, "Missing information", "Bank's name is mandatory"},
        {noType, false, false, "Missing information", "Type's name is mandatory"},
        {Complete("n", "FACTORY"), false, false, "Reserved bank name", "FACTORY is a reserved bank name"},
        {Complete("n", "FACTORY"), true, true, "", ""},
        {Complete("n", "Pop/Rock"), false, false, "Action canceled", "This bank name is not allowed."},
        {Complete("Pop/Rock", "p"), false, false, "Action canceled", "This preset name is not allowed."},
        {Complete(" n", "p"), false, false, "Action canceled", "This preset name cannot start or end with a space."},
        {Complete("n", "p"), false, true, "", ""},
    };
    for (const Case& c : cases)
    {
        // One manager serves all rows, so the flag is set again for each row; otherwise the true
        // of the FACTORY row would leak into the rows after it.
        mManager.mSoundDesign = c.soundDesign;
        const auto check = mManager.CheckPresetSaveInfo(c.id);
        // The label does not identify a row uniquely: the missing author, the missing type and the
        // valid row all print n/p.
        EXPECT_EQ(check.ok, c.ok) << c.id.name << "/" << c.id.pack;
        EXPECT_EQ(check.title, c.title) << c.id.name << "/" << c.id.pack;
        EXPECT_EQ(check.message, c.message) << c.id.name << "/" << c.id.pack;
    }
}

TEST_F(PresetSaving, SavePresetRecordsOneUndoStepOnlyWhenTheIdentityChanges)
{
    PresetData preset;
    preset.id = Complete("Lead", "Bank");
    // The current preset gets the same identity as the one about to be saved but another path. The
    // first save therefore changes the path alone, and that must not create an undo step.
    mManager.SetCurrentPreset(preset, "/old", 0);

    ASSERT_TRUE(mManager.SavePreset(preset, 0, true));
    EXPECT_TRUE(mManager.mUndo.empty());
    const fs::path saved = mManager.GetCurrentPath();
    EXPECT_TRUE(saved.is_absolute());
    EXPECT_TRUE(fs::exists(saved));
    // The preset handed in has no parameter values, so 0.25 can come just from the wrapper: saving
    // captures the live state.
    EXPECT_EQ(mManager.GetEditedPreset().paramValues.at("Gain"), 0.25f);

    // A new name alone counts as a change of identity, and the save is then wrapped in exactly one
    // start and finish pair.
    preset.id.name = "Lead 2";
    ASSERT_TRUE(mManager.SavePreset(preset, 0, true));
    EXPECT_EQ(mManager.mUndo, (std::vector<std::string>{"start0", "finish"}));
    EXPECT_EQ(mManager.GetEditedPreset().id.name, "Lead 2");

    // Every path recorded in the database lies under the browser's preset folder.
    ASSERT_EQ(mBrowser->mAdded.size(), 2u);
    for (const fs::path& path : mBrowser->mAdded)
    {
        // Searching backwards from position 0 can match at the very start and nowhere else, so a
        // result of 0 means that the path begins with the presets folder.
        EXPECT_TRUE(path.is_absolute()) << path;
        EXPECT_EQ(path.string().rfind((mRoot / "Presets").string(), 0), 0u) << path;
    }
    EXPECT_EQ(mBrowser->mRefreshes, (std::vector<std::string>{"filters", "results1", "filters", "results1"}));

    // Saved without becoming current: the browser refreshes without selecting it.
    mBrowser->mRefreshes.clear();
    // The third argument is now false: the file is still saved and the lists refreshed, but the
    // edited preset stays Lead 2 and the results refresh is recorded as results0 instead of
    // results1.
    preset.id.name = "Lead 3";
    ASSERT_TRUE(mManager.SavePreset(preset, 0, false));
    EXPECT_EQ(mBrowser->mRefreshes, (std::vector<std::string>{"filters", "results0"}));
    EXPECT_EQ(mManager.GetEditedPreset().id.name, "Lead 2");
}

TEST_F(PresetSaving, AFailedWriteReportsFailureAndChangesNothing)
{
    PresetData preset;
    // The name contains a step to the parent folder, so the write is refused. Database and current
    // path must then stay as they were, which means they may change only after a successful write.
    preset.id = Complete("../escape", "Bank");
    mManager.SetCurrentPreset(preset, "/old", 0);
    EXPECT_FALSE(mManager.SavePreset(preset, 0, true));
    EXPECT_TRUE(mBrowser->mAdded.empty());
    EXPECT_EQ(mManager.GetCurrentPath(), fs::path("/old"));
    EXPECT_FALSE(fs::exists(mRoot / "escape"));
}

TEST_F(PresetSaving, APlaylistPresetIsSavedIntoTheCurrentPlaylistEntry)
{
    PresetData preset;
    preset.id = Complete("Live Lead", "Bank");
    // This flag redirects the save from the bank folder to the browser's current playlist entry.
    preset.id.playlistPreset = 1;
    mManager.SetCurrentPreset(preset, "/old", 0);

    // Without a current entry the target is empty: the full-path save refuses it, nothing is
    // written or recorded.
    {
        // The capture lives in its own block, so it covers the refused save and not the successful
        // one further down.
        Corvane::LogCapture log({"preset"});
        EXPECT_FALSE(mManager.SavePreset(preset, 0, true));
        EXPECT_TRUE(log.HasLocatedMessage("preset", Corvane::CLog::kError, "SaveToFileFromFullPath",
                                          "can not save a preset with an empty path"));
        const std::vector<std::string> lines = log.Lines();
        // Looks for a fragment, since a captured line carries more text around the message.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find(" [SavePresetFileAndUpdatePresetList] could not save to file p : Live Lead ") !=
                   std::string::npos;
        }));
    }
    EXPECT_TRUE(mBrowser->mAdded.empty());
    EXPECT_EQ(mManager.GetCurrentPath(), fs::path("/old"));

    // The entry's own copy is overwritten in place, and that path goes into the database.
    fs::create_directories(mRoot / "Playlists" / "Gig");
    // Just the folder exists at this point; the save itself has to create the file.
    mBrowser->mPlaylistEntry = mRoot / "Playlists" / "Gig" / "copy.preset";
    ASSERT_TRUE(mManager.SavePreset(preset, 0, true));
    EXPECT_TRUE(fs::exists(mBrowser->mPlaylistEntry));
    EXPECT_EQ(mBrowser->mAdded, (std::vector<fs::path>{mBrowser->mPlaylistEntry}));
    EXPECT_EQ(mManager.GetCurrentPath(), mBrowser->mPlaylistEntry);
    // The playlist save replaces the normal one, so no bank folder may appear beside it.
    EXPECT_FALSE(fs::exists(mRoot / "Presets" / "Bank"));
    PresetDataId reread;
    ASSERT_TRUE(PresetData::ReadPresetId(mBrowser->mPlaylistEntry, reread, 0));
    EXPECT_EQ(reread.name, "Live Lead");
}

TEST_F(PresetSaving, AddPresetsToDataBase)
{
    std::vector<PresetData> none;
    // An empty series returns before any refresh, so the browser sees nothing at all.
    mManager.AddPresetsToDataBase(none, false);
    EXPECT_TRUE(mBrowser->mRefreshes.empty());
    EXPECT_TRUE(mBrowser->mAdded.empty());

    std::vector<PresetData> series(2);
    series[0].id = Complete("One", "Imported");
    series[1].id = Complete("Two", "Other");
    // The bank is taken from the first element: Two arrives with Other and is stored under
    // Imported.
    mManager.AddPresetsToDataBase(series, false);
    ASSERT_EQ(mBrowser->mRows.size(), 2u);
    EXPECT_EQ(mBrowser->mRows[0].pack, "Imported");
    EXPECT_EQ(mBrowser->mRows[1].pack, "Imported"); // the whole series goes into the first bank
    EXPECT_EQ(mBrowser->mRefreshes, std::vector<std::string>{"filters+"}); // bulk: one refresh
    // The bulk state has to be off again when the call returns, or later single saves would still
    // count as part of a series.
    EXPECT_FALSE(mManager.IsBulkSave());

    // A clash moves the whole series to a new bank.
    std::vector<PresetData> again(2);
    again[0].id = Complete("Three", "Imported");
    // One clashes with the row stored above while Three is free, yet both move to Imported_1. A
    // series is kept together rather than split over two banks.
    again[1].id = Complete("One", "Imported");
    mManager.AddPresetsToDataBase(again, false);
    ASSERT_EQ(mBrowser->mRows.size(), 4u);
    EXPECT_EQ(mBrowser->mRows[2].pack, "Imported_1");
    EXPECT_EQ(mBrowser->mRows[3].pack, "Imported_1");
    EXPECT_EQ(mBrowser->mRows[3].name, "One"); // not taken in the new bank

    // A preset that cannot be written is reported; the next one is still saved.
    std::vector<PresetData> broken(2);
    broken[0].id = Complete("../escape", "Broken");
    broken[1].id = Complete("Fine", "Broken");
    Corvane::LogCapture log({"preset"});
    mManager.AddPresetsToDataBase(broken, false);
    // The expected text is built after the call, so it uses the identity as the import left it.
    EXPECT_TRUE(log.HasLocatedMessage("preset", Corvane::CLog::kError, "AddPresetsToDataBase",
                                      "Import : could not save to file " + broken[0].id.ToString()));
    // Four rows were there before; of the two new presets one fails, which gives five.
    ASSERT_EQ(mBrowser->mRows.size(), 5u);
    EXPECT_EQ(mBrowser->mRows[4].name, "Fine");
    EXPECT_FALSE(fs::exists(mRoot / "escape"));
}

TEST_F(PresetSaving, UniqueNames)
{
    mBrowser->mRows.push_back(Complete("Pad_3", "x"));
    mBrowser->mRows.push_back(Complete("Pad", "x"));
    // The existing suffix is dropped before counting: Pad_3 becomes Pad, Pad is taken, and Pad_1
    // is the first free name, not Pad_3_1. The rows lie in bank x and this preset in y, so being
    // in another bank does not spare it the new name.
    PresetDataId id = Complete("Pad_3", "y");
    mManager.MakeUniquePresetName(id);
    EXPECT_EQ(id.name, "Pad_1");

    // 22 bytes and a two-byte character: the cut steps back to a character boundary.
    const std::string pack = std::string(22, 'a') + "\xC3\xA9";
    mBrowser->mExtraPacks.insert(pack);
    std::string name = pack;
    mManager.MakeUniquePackName(name);
    // The taken name is 24 bytes long, the most a pack name may have here. Appending _1 would give
    // 26, so the whole two-byte character goes: 22 + 2 = 24.
    EXPECT_EQ(name, std::string(22, 'a') + "_1");
    EXPECT_LE(name.size(), 24u);

    const std::string threeByte = std::string(21, 'b') + "\xE2\x82\xAC"; // 24 bytes ending in a euro sign
    mBrowser->mExtraPacks.insert(threeByte);
    name = threeByte;
    mManager.MakeUniquePackName(name);
    // Two bytes for the suffix leave 22, which would keep the first byte of the three-byte
    // character. The cut goes back to 21, and the result is 23 bytes long.
    EXPECT_EQ(name, std::string(21, 'b') + "_1");

    // The limit of 2 falls between the two bytes of the second character, so that character is
    // dropped whole. A limit beyond the end, as in the next check, returns the text unchanged.
    EXPECT_EQ(CutUtf8("a\xC3\xA9", 2), "a");
    EXPECT_EQ(CutUtf8("abc", 5), "abc");
}

TEST_F(PresetSaving, TemporaryPresetFiles)
{
    PresetData preset;
    preset.id = Complete("Temp", "Bank");
    fs::path out;
    ASSERT_TRUE(mManager.SavePresetDataToFile(out, preset));
    // This way of saving keeps the bank as a folder below tmp, unlike the live-parameter saves
    // tested further down, which write straight into tmp.
    EXPECT_EQ(out, fs::path((mRoot / "Presets" / "tmp" / "Bank" / "Temp").generic_string()));
    EXPECT_TRUE(fs::exists(out));

    fs::path extracted;
    // The source does not exist: the call reports failure and leaves the output path empty, so a
    // caller has no path to a file that was not written.
    EXPECT_FALSE(mManager.ExtractPartToPresetFile(extracted, 1, mRoot / "missing", false));
    EXPECT_TRUE(extracted.empty());

    // From tmp/Bank this name would lead to tmp/up, the place checked below.
    preset.id.name = "../up";
    EXPECT_FALSE(mManager.SavePresetDataToFile(out, preset));
    EXPECT_FALSE(fs::exists(mRoot / "Presets" / "tmp" / "up"));

    // An unnamed preset (no default preset at start) gets a file name of its own; its record stays unnamed.
    PresetData unnamed;
    // The pack is empty too, so no bank folder is added and the file lies directly in tmp.
    unnamed.id = Complete("", "");
    ASSERT_TRUE(mManager.SavePresetDataToFile(out, unnamed));
    EXPECT_EQ(out, fs::path((mRoot / "Presets" / "tmp" / "Unnamed").generic_string()));
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(out, read, 0));
    EXPECT_EQ(read.id.name, "");
}

TEST_F(PresetSaving, ExtractPartWritesTheSinglePresetOfTheSlot)
{
    PresetData box;
    box.id = Complete("Box", "Multis");
    box.id.instrumentId = kHostMultiInstrumentId;
    box.id.mode = 1;
    box.parts = {Complete("Empty", "Bank"), Complete("Second", "Other")};
    box.parts[0].instrumentId = 0; // slot 1 empty: not a two-part multi, so the name can be kept
    // Slot 1 gets a different value although it is empty. If the extraction read the wrong slot,
    // 0.1 would show up instead of 0.7.
    box.paramValues[GetHostSlotPrefix(1) + "Gain"] = 0.1f;
    box.paramValues[GetHostSlotPrefix(2) + "Gain"] = 0.7f;
    const fs::path source = mRoot / "Multis" / "Box"; // a preset file's name and folder are its name and pack
    fs::create_directories(source.parent_path());
    ASSERT_TRUE(PresetData::WritePresetFile(source, box));

    struct Case
    {
        bool keepName;
        const char* pack;
        const char* name;
    };
    // Without keepName the file takes name and bank from part 2, giving Other/Second; with it they
    // come from the container, giving Multis/Box. The content is slot 2 both times.
    for (const Case& c : {Case{false, "Other", "Second"}, Case{true, "Multis", "Box"}})
    {
        SCOPED_TRACE(c.keepName ? "keep name" : "part's name");
        fs::path out;
        // Slots count from 1, so 2 means parts[1].
        ASSERT_TRUE(mManager.ExtractPartToPresetFile(out, 2, source, c.keepName));
        EXPECT_EQ(out, fs::path((mRoot / "Presets" / "tmp" / c.pack / c.name).generic_string()));
        PresetData part;
        ASSERT_TRUE(PresetData::ReadPresetFile(out, part, 0));
        EXPECT_EQ(part.id.name, c.name);
        EXPECT_EQ(part.id.pack, c.pack);
        EXPECT_EQ(part.id.instrumentId, kProductInstrumentId);
        // Comparing the whole map also proves that the slot prefix was removed and that nothing
        // from slot 1 came along. The equality is exact, so the value must survive the file
        // without rounding.
        EXPECT_EQ(part.paramValues, (std::map<std::string, float>{{"Gain", 0.7f}}));
    }
}

TEST_F(PresetSaving, SaveAsHelperBuildsTheIdentityForTheMode)
{
    // Answers false to the four stop questions, so none of them can halt a save. The test then
    // looks at the identity that is built and nothing else.
    class Helper : public PresetSaveAsHelper
    {
    public:
        using PresetSaveAsHelper::PresetSaveAsHelper;
        bool StopOnInvalidPreset(const PresetDataId&) override { return false; }
        bool StopOnCaseConflict(const PresetDataId&) override { return false; }
        bool StopOnFactoryOverwrite(const PresetDataId&) override { return false; }
        bool StopOnOverwrite(const PresetDataId&) override { return false; }
    };
    PresetDataId source = Complete("Factory Lead", "Factory Bank");
    source.isFactory = true;
    Helper helper(mManager, source);
    Corvane::LogCapture log({"preset"});
    const PresetDataId user = helper.BuildPresetToSave();
    EXPECT_EQ(log.LineCount(), 0u);
    EXPECT_FALSE(user.isFactory);
    // A factory preset saved by a user becomes a user preset that remembers its origin: the flag
    // and the original bank and preset names are recorded.
    EXPECT_TRUE(user.originalFactory);
    EXPECT_EQ(user.originalPackName, "Factory Bank");
    EXPECT_EQ(user.originalPresetName, "Factory Lead");
    EXPECT_GT(user.timeLastSave, 1600000000u);

    // The helper was constructed before this change and still gives another result, so the mode is
    // read when the identity is built, not in the constructor.
    mManager.mSoundDesign = true;
    const PresetDataId factory = helper.BuildPresetToSave();
    // The first build logged nothing, so this single line belongs to the second one.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.HasMessage("preset", Corvane::CLog::kNotice, "Sound Design Mode : save into Factory"));
    EXPECT_TRUE(factory.isFactory);
    EXPECT_FALSE(factory.originalFactory);
}

TEST_F(PresetSaving, ExportCarriesTheLiveValuesOfTheEditedPreset)
{
    PresetData edited;
    edited.id = Complete("Live", "Bank");
    // Differs on purpose from the wrapper's 0.25, so the exported number tells which source was
    // used.
    edited.paramValues["Gain"] = 0.9f; // the file's value
    mManager.SetCurrentPreset(edited, "/p", 0);
    PresetData other;
    other.id = Complete("Other", "Bank");
    other.paramValues["Gain"] = 0.6f;

    const fs::path bundle = mRoot / "export.zip";
    ASSERT_TRUE(mManager.ExportPresets(bundle, {edited, other}).first);
    EXPECT_EQ(mWrapper->mModes.back(), "save");
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    ASSERT_TRUE(Import(bundle, imported, failed, {}, {}, {}));
    ASSERT_EQ(imported.size(), 2u);
    // Looks presets up by name because the order after import is not part of the check. An unknown
    // name gives -1, which matches neither expected value, so the test fails with a readable
    // number.
    const auto value = [&](const std::string& name) {
        for (const PresetData& preset : imported)
            if (preset.id.name == name)
                return preset.paramValues.at("Gain");
        return -1.0f;
    };
    // The preset being edited is exported with its live 0.25 instead of the 0.9 handed in, while
    // the other one keeps its own 0.6.
    EXPECT_EQ(value("Live"), 0.25f) << "the live value, not the file's";
    EXPECT_EQ(value("Other"), 0.6f);
}

TEST_F(PresetSaving, LiveParametersAndPartsAsTemporaryFiles)
{
    PresetData edited;
    edited.id = Complete("Whole", "Bank");
    mManager.SetCurrentPreset(edited, "/p", 0);
    fs::path out;
    ASSERT_TRUE(mManager.SaveParametersToPresetFile(out));
    EXPECT_EQ(out, fs::path((mRoot / "Presets" / "tmp" / "Whole").generic_string()));
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(out, read, 0));
    EXPECT_EQ(read.id.name, "Whole");
    EXPECT_EQ(read.paramValues.at("Gain"), 0.25f);

    // Part 1 of a container: the part's single preset, its values without the slot's prefix.
    PresetData box;
    box.id = Complete("Box", "Multis");
    box.id.instrumentId = kHostMultiInstrumentId;
    box.id.mode = 1;
    box.parts = {Complete("Inner", "Bank"), Complete("Second", "Bank")};
    mManager.SetCurrentPreset(box, "/p", 0);
    // The live parameter now carries the prefix of slot 1. Saving part 1 must strip it, so the
    // file holds plain Gain with 0.75.
    mWrapper->mParams[1].name = GetHostSlotPrefix(1) + "Gain";
    mWrapper->mParams[1].value = 0.75f;
    ASSERT_TRUE(mManager.SavePartAsPresetFile(out, 1));
    EXPECT_EQ(out, fs::path((mRoot / "Presets" / "tmp" / "Inner").generic_string()));
    PresetData part;
    ASSERT_TRUE(PresetData::ReadPresetFile(out, part, 0));
    EXPECT_EQ(part.id.name, "Inner");
    // The container has the host's instrument id, but the extracted part is a preset of the
    // product itself and has to carry that id.
    EXPECT_EQ(part.id.instrumentId, kProductInstrumentId);
    EXPECT_EQ(part.paramValues.at("Gain"), 0.75f);
}

namespace
{
/// Known folders inside a temporary tree, so the presets folder and the shared folder are the test's own.
struct KnownFoldersTree
{
    // Members are initialised before this body runs, so the tree already exists when the folder is
    // created.
    KnownFoldersTree() { fs::create_directories(Packs()); }
    fs::path Packs() const { return fs::path(tree.Path("known/ProgramData/Corvane/Shared/images/qm8_images/packs")); }

    // Must stay above knownFolders, whose initialiser asks the tree for a path. Destruction runs
    // in reverse, so the environment setting ends before the tree goes.
    TempTree tree;
    ScopedEnv knownFolders{platform::kKnownFoldersRootVariable, tree.Path("known")};
};
} // namespace

TEST_F(PresetSaving, RemoveTempPresetFolderRemovesTheTemporaryFolder)
{
    // Has to exist before the presets folder is asked for, because it redirects the known folders
    // into the test's tree.
    KnownFoldersTree known;
    const fs::path presets = GetPresetsFolder();
    // An assertion rather than an expectation: if the folder were outside the test's tree, the
    // test stops here, before anything is removed.
    ASSERT_EQ(presets.string().rfind(known.tree.Root(), 0), 0u) << presets;
    EXPECT_FALSE(RemoveTempPresetFolder()) << "nothing to remove";
    fs::create_directories(presets / "tmp" / "Bank");
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // next step. With content inside, tmp can go only by a recursive removal.
    std::ofstream(presets / "tmp" / "Bank" / "Temp") << "x";
    std::ofstream(presets / "Kept") << "x";
    EXPECT_TRUE(RemoveTempPresetFolder());
    EXPECT_FALSE(fs::exists(presets / "tmp"));
    EXPECT_TRUE(fs::exists(presets / "Kept"));
}

TEST_F(PresetSaving, AnImportedBankImageTakesTheBankName)
{
    KnownFoldersTree known;
    // The image waits in the packs folder under a fixed name. Importing a series moves it to the
    // name of that series' bank, here Imported.png, with its bytes unchanged.
    std::ofstream(known.Packs() / kBankImageFileName, std::ios::binary) << "image bytes";
    std::vector<PresetData> series(1);
    series[0].id = Complete("One", "Imported");
    mManager.AddPresetsToDataBase(series, false);
    EXPECT_FALSE(fs::exists(known.Packs() / kBankImageFileName));
    std::ifstream in(known.Packs() / "Imported.png", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "image bytes");

    // A rename that fails is logged; the import goes on.
    std::ofstream(known.Packs() / kBankImageFileName, std::ios::binary) << "second image";
    // A directory that is not empty already holds the target name, and a file cannot be renamed
    // over it. That forces the failure without relying on access rights.
    fs::create_directories(known.Packs() / "Later.png" / "not empty");
    Corvane::LogCapture log({"preset"});
    series[0].id = Complete("Two", "Later");
    mManager.AddPresetsToDataBase(series, false);
    const std::string text = " [AddPresetsToDataBase] could not rename bank png file to Later.png ";
    const std::vector<std::string> lines = log.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.find(text) != std::string::npos; }))
        << "no line with" << text;
    // Stops the test if no row exists, since calling back() on an empty vector is undefined.
    ASSERT_FALSE(mBrowser->mRows.empty());
    EXPECT_EQ(mBrowser->mRows.back().name, "Two");
}
