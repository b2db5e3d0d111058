// The console's preset and bank commands over a real preset library: a temporary SQLite
// database filled from preset files, the preset manager that loads, saves, imports and exports.

#include "helpers/RecordingBrowserToolbar.h"
#include "helpers/remote/ConsoleFixture.h"

#include "basictools/log/CLog.h"
#include "basictools/tests/helpers/LogCapture.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/UserPresets/PlaylistController.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/BrowserTestHelpers.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/PresetTreeHelpers.h"
#include "jucecorvanelib/src/PresetManager/tests/helpers/PresetManagerDoubles.h"
#include "platform/linux/KnownFolders.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/CorvaneProcessor/SShared.h"
#include "wrapperlib/src/actions/EngineCache.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <cctype>

using namespace Corvane::WrapperLib::ConsoleTesting;

namespace
{
namespace fs = std::filesystem;
using JuceCorvaneLib::PresetData;
using JuceCorvaneLib::PresetDataId;
using JuceCorvaneLib::Testing::WritePresetFile;

/// The product's folders (with the shared data folder of bank images) in a tree of the
/// program's own, set before anything resolves them.
const TempTree& KnownFolders()
{
    // Built on the first call and kept until the program ends, so all tests share one tree. It
    // stands before the flag because the flag's initialiser reads its root.
    static TempTree tree;
    // A static initialiser runs once, so later calls skip the environment change and only return
    // the tree.
    static const bool set = [] {
        ::setenv(platform::kKnownFoldersRootVariable, tree.Root().c_str(), 1);
        tree.MakeDir("ProgramData/Corvane/Shared");
        return true;
    }();
    (void)set;
    return tree;
}

/// The preset manager with its loads recorded, a loading flag and a system-exclusive reader
/// that makes one preset of any file and adds it to the database, as the product's does.
class ConsolePresetManager : public JuceCorvaneLib::Testing::RecordingPresetManager
{
public:
    // The three state queries answer from plain flags, so a test can raise one state without
    // starting a real load.
    bool IsPresetLoading() const override { return loading; }
    bool IsPresetTransitionInProgress() const override { return transition; }
    bool IsCurrentPresetLocked() const override { return locked; }
    // Only the file's stem is used, its contents are not read. For song.SYX and the bank "User"
    // the result is a preset "song" in the bank "User_Sysex".
    void ImportSysExPresets(const fs::path& file, std::vector<PresetData>& presets, const std::wstring& bank) override
    {
        // The bank name is narrowed character by character, which keeps ASCII names intact but not
        // others.
        PresetData preset(PresetDataId(std::string(bank.begin(), bank.end()) + "_Sysex", file.stem().string(), "Lead",
                                       "Designer"));
        // The product's id makes the row appear under the product's name when the bank is listed.
        preset.id.instrumentId = JuceCorvaneLib::kProductInstrumentId;
        preset.id.subtype = "Solo Lead";
        presets.push_back(std::move(preset));
        // The product's reader enters what it converted into the database itself (here without
        // stamping instrument versions, which needs the product's parameter wrapper).
        AddPresetsToDataBase(presets, true);
    }
    /// Puts a loader in place that reports a load in progress (or not).
    void SetLoaderBusy(bool busy) { mPresetLoader = std::make_unique<FixedLoader>(this, busy); }
    bool loading = false;
    bool transition = false;
    bool locked = false;

private:
    // A loader whose only behaviour here is a fixed busy answer. Changing the answer means putting
    // a new loader in place.
    struct FixedLoader : JuceCorvaneLib::PresetLoader
    {
        FixedLoader(IPresetManager* manager, bool busy) : PresetLoader(manager), busy(busy) {}
        bool IsBusy() const override { return busy; }
        bool busy;
    };
};

/// A library of the product and of the sample-library host (instrument 60): "Bank A" and
/// "Bank B" both hold a "Foo", "Factory Bank" a factory preset, "Host Bank" a preset of 60.
class ConsolePresetsTest : public ::testing::Test
{
protected:
    // Runs once, ahead of the first SetUp. The folders are redirected first; getInstance then
    // creates JUCE's message manager on this thread, before a controller with timers is built.
    static void SetUpTestSuite()
    {
        KnownFolders();
        juce::MessageManager::getInstance();
    }

    // The order matters: preset files are written first, the library is initialised over them, and
    // only then does the manager take ownership of it.
    void SetUp() override
    {
        // These paths are kept in generic form because the tests compare them with recorded
        // requests and with the paths printed in replies.
        mFooA = WritePresetFile(mRoot, "Bank A", "Foo").generic_string();
        mFooB = WritePresetFile(mRoot, "Bank B", "Foo").generic_string();
        WritePresetFile(mRoot, "Bank A", "Bar");
        // The last argument makes this a factory preset, the one row that "list factory_only"
        // returns.
        WritePresetFile(mRoot, "Factory Bank", "Grand", true);
        mHostPreset = WritePresetFile(mRoot, "Host Bank", "Lib", false, 60).generic_string();
        // The library holds just the two instruments named here, so a query for another known
        // instrument finds nothing.
        auto library = std::make_unique<JuceCorvaneLib::PresetLibraryController>(
            (mRoot / "db.db3").string(), &mManager,
            std::vector<std::string>{JuceCorvaneLib::GetProductInstrumentName(), JuceCorvaneLib::GetInstrumentName(60, true)},
            JuceCorvaneLib::MakePlaylistController);
        library->SetPackImagesFolder(mTree.MakeDir("images"));
        library->Init(false);
        // Timer 0 is stopped so that it cannot fire in the middle of a test.
        library->stopTimer(0);
        // The plain pointer is taken before the move. It stays valid because the manager then owns
        // the same object.
        mLibrary = library.get();
        mManager.SetPresetBrowserController(std::move(library));
        // This is the preset that get_preset reports, as "Current" and "Bank A".
        mManager.GetEditedPreset().id = PresetDataId("Bank A", "Current", "Lead", "Designer");
        mManager.GetEditedPreset().id.instrumentId = JuceCorvaneLib::kProductInstrumentId;
        mParams.mPresetManager = &mManager;
        // The links carry only the parameter manager; the console gets to the preset manager, and
        // from there to the library, through it.
        mConsole = std::make_unique<RemoteController>(RemoteControllerLinks{&mParams}, NextServerName());
    }

    std::string Run(const std::string& line) { return mConsole->HandleRequest(line); }
    // Gives the recorded list itself, not a copy, so a test can clear it between commands.
    std::vector<JuceCorvaneLib::PresetLoadRequest>& Requests() { return mManager.requests; }

    // Declaration order is a rule here. mRoot is initialised from mTree, and members are destroyed
    // in reverse, so the console goes first, then the parameters, the manager with its library,
    // and the folders last.
    RuntimeFolder mRuntime;
    TempTree mTree;
    fs::path mRoot = mTree.MakeDir("lib");
    ConsolePresetManager mManager;
    // Not owned; the manager holds the library.
    JuceCorvaneLib::PresetLibraryController* mLibrary = nullptr;
    Corvane::WrapperLib::ActionsTesting::FakeParamManager mParams;
    std::unique_ptr<RemoteController> mConsole;
    std::string mFooA, mFooB, mHostPreset;
};

// Builds one row of a list reply, for example "Foo" "Bank A" and the instrument name, each in
// quotes, separated by spaces and ended by a line feed.
std::string Line(const std::string& name, const std::string& bank, const std::string& instrument)
{
    return "\"" + name + "\" \"" + bank + "\" \"" + instrument + "\"\n";
}
} // namespace

TEST_F(ConsolePresetsTest, LoadByNameTable)
{
    // One command line with its reply and the load request it should leave behind.
    struct Case
    {
        std::string line;
        std::string reply;
        std::string loadedPath; ///< "-": nothing asked
        uint32_t slot = 0;
    };
    // The digit after "load" is the part slot, and plain "load" means slot 0. An empty name with a
    // slot is a request with an empty path, which empties that part. "Lib" belongs to instrument
    // 60, so it loads into slot 0 but is refused for slot 2.
    const std::vector<Case> cases = {
        {"load Foo \"Bank A\"", "", mFooA, 0},
        {"load1 Foo \"Bank B\" " + JuceCorvaneLib::GetProductInstrumentName(), "", mFooB, 1},
        {"load Foo Nowhere", "Error: unknown bank Nowhere", "-"},
        {"load Foo \"Bank A\" Nothing", "Error: unknown instrument Nothing", "-"},
        {"load Missing", "Error: preset not found.", "-"},
        {"load1 \"\"", "", "", 1},
        {"load2 Lib", "Error: can't load an Sonarium preset in a part.", "-"},
        {"load Lib", "", mHostPreset, 0},
        {"load", "Error: incorrect number of arguments in command 'load'.\nusage: load preset [bank] [instrument]", "-"},
        {"load2 a b c d", "Error: incorrect number of arguments in command 'load2'.\nusage: load2 preset [bank] [instrument]",
         "-"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // Requests pile up in the manager, so each case starts from an empty list.
        Requests().clear();
        EXPECT_EQ(Run(c.line), c.reply);
        if (c.loadedPath == "-")
        {
            EXPECT_TRUE(Requests().empty());
            continue;
        }
        // Stops the test here if the count is wrong, since the next lines index the first request.
        ASSERT_EQ(Requests().size(), 1u);
        EXPECT_EQ(Requests()[0].path.generic_string(), c.loadedPath);
        EXPECT_EQ(Requests()[0].slot, c.slot);
        EXPECT_EQ(Requests()[0].asynchronous, 0u) << "the console loads at once";
    }

    Requests().clear();
    const std::string ambiguous = Run("load Foo");
    const std::string prefix = "Error: ambiguous preset. Could be:\n";
    // The order of the two candidates is not fixed, so both are accepted. The second path has no
    // line feed after it.
    EXPECT_TRUE(ambiguous == prefix + mFooA + "\n" + mFooB || ambiguous == prefix + mFooB + "\n" + mFooA) << ambiguous;
    EXPECT_TRUE(Requests().empty());
}

// The browser refuses loads while the preset's info is being edited.
TEST_F(ConsolePresetsTest, ALoadTheBrowserRefusesFailsExceptAnEmptyPart)
{
    // The flag stays up for the whole test, so neither command may reach the recorded list. "Foo"
    // in "Bank A" does exist, which makes the error one of loading and not of lookup.
    mManager.SetEditingPresetInfo(true);
    EXPECT_EQ(Run("load Foo \"Bank A\""), "Error: failed to load preset");
    EXPECT_EQ(Run("load1 \"\""), "") << "emptying a part replies nothing whatever the browser answers";
    EXPECT_TRUE(Requests().empty());
}

// The number after --complete picks the argument to complete: 1 preset, 2 bank, 3 instrument, and
// 4 lies past the end and gives nothing. The text at that position is a prefix, and the other
// arguments narrow the candidates when they are known.
TEST_F(ConsolePresetsTest, LoadArgumentsComplete)
{
    EXPECT_EQ(Run("load F --complete 1"), "Foo");
    EXPECT_EQ(Run("load \"\" \"Bank A\" --complete 1"), "Bar\nFoo");
    EXPECT_EQ(Run("load Foo B --complete 2"), "Bank A\nBank B");
    EXPECT_EQ(Run("load Unknown B --complete 2"), "Bank A\nBank B") << "an unknown preset name is no filter";
    EXPECT_EQ(Run("load F Nowhere --complete 1"), "Foo") << "an unknown bank is no filter";
    // A known bank does filter: it holds only "Grand", so nothing starts with F. With the unknown
    // bank above, the same prefix still finds "Foo".
    EXPECT_EQ(Run("load F \"Factory Bank\" --complete 1"), "");
    EXPECT_EQ(Run("load Foo \"Bank A\" --complete 3"), JuceCorvaneLib::GetProductInstrumentName());
    EXPECT_EQ(Run("load Foo \"Bank A\" x --complete 4"), "");
}

TEST_F(ConsolePresetsTest, ListsAndCurrentPreset)
{
    const std::string product = JuceCorvaneLib::GetProductInstrumentName();
    EXPECT_EQ(Run("list factory_only"), Line("Grand", "Factory Bank", product));
    // The two "Foo" tie under the default sort (name, then sound designer): either comes first.
    const std::string all = Run("list anything");
    const std::string fooA = Line("Foo", "Bank A", product), fooB = Line("Foo", "Bank B", product);
    const std::string rest = Line("Grand", "Factory Bank", product) +
                             Line("Lib", "Host Bank", JuceCorvaneLib::GetInstrumentName(60, true));
    EXPECT_TRUE(all == Line("Bar", "Bank A", product) + fooA + fooB + rest ||
                all == Line("Bar", "Bank A", product) + fooB + fooA + rest)
        << all;
    // Naming the bank leaves one "Foo", so this order is fixed and needs no alternative.
    EXPECT_EQ(Run("list_presets user \"Bank A\""), Line("Bar", "Bank A", product) + Line("Foo", "Bank A", product));
    EXPECT_EQ(Run("list_presets factory \"Bank A\""), "");
    // The unknown instrument decides the reply, although no bank "MyBank" exists either.
    EXPECT_EQ(Run("list_presets user MyBank 999"), "Could not find instrument 999");
    // A known key whose instrument this product does not hold lists nothing ("Sonarium" is the
    // key of instrument 1 first).
    EXPECT_EQ(Run("list_presets all \"\" Sonarium"), "");
    EXPECT_EQ(Run("list_presets all \"\" \"\""), Run("list anything")) << "an empty instrument filters nothing";

    PresetData& current = mManager.GetEditedPreset();
    // One part is filled. get_preset1 reads this first entry, while get_preset2 points past the
    // end and gets an empty reply, not an error.
    current.parts = {PresetDataId("Part Bank", "First", "Lead", "Designer")};
    EXPECT_EQ(Run("get_preset"), "Current\nBank A");
    EXPECT_EQ(Run("get_preset1"), "First\nPart Bank");
    EXPECT_EQ(Run("get_preset2"), "");
    EXPECT_EQ(Run("get_preset extra"), "Error: You don't need to provide arguments to this command.\n");
}

// The lists come in the browser's sort order: here names descending, then banks descending.
TEST_F(ConsolePresetsTest, ListsFollowTheBrowsersSortOrder)
{
    auto& model = mLibrary->GetModel();
    model.primarySortKind = 1;
    model.primaryDescending = true;
    // The second key decides only between equal names: the two "Foo" come out as "Bank B", then
    // "Bank A".
    model.secondarySortKind = 5;
    model.secondaryDescending = true;
    const std::string product = JuceCorvaneLib::GetProductInstrumentName();
    // "Lib" stays last although descending names alone would put it first. The rows are grouped by
    // instrument, the product before the host, and sorted within each group.
    EXPECT_EQ(Run("list anything"),
              Line("Grand", "Factory Bank", product) + Line("Foo", "Bank B", product) +
                  Line("Foo", "Bank A", product) + Line("Bar", "Bank A", product) +
                  Line("Lib", "Host Bank", JuceCorvaneLib::GetInstrumentName(60, true)));
    EXPECT_EQ(Run("list_presets user \"Bank A\""),
              Line("Foo", "Bank A", product) + Line("Bar", "Bank A", product));
}

TEST_F(ConsolePresetsTest, NextAndPrevWrapAround)
{
    // Fills the result rows that next and prev step through; the test then works on that list
    // directly.
    mLibrary->RefreshResults(true, false);
    auto& model = mLibrary->GetModel();
    ASSERT_GE(model.results.size(), 2u);
    // The subtraction is unsigned and relies on the size check above. With n rows the last index
    // is n - 1.
    const std::size_t last = model.results.size() - 1;

    // Starting on the last row makes next wrap to row 0, and prev then wraps back to the last row.
    model.currentIndex = static_cast<int32_t>(last);
    EXPECT_EQ(Run("next"), "Loaded preset: " + model.results[0].preset.name);
    EXPECT_EQ(model.currentIndex, 0);
    EXPECT_EQ(Run("prev"), "Loaded preset: " + model.results[last].preset.name);
    ASSERT_EQ(Requests().size(), 2u);
    EXPECT_EQ(Requests()[1].path.generic_string(), model.results[last].filePath);

    // A row without a preset file cannot be loaded.
    model.results[0].filePath.clear();
    // Back on the last row, so next lands on row 0, whose path is now empty. The request count
    // stays at 2, so the failure comes before a load is asked for.
    model.currentIndex = static_cast<int32_t>(last);
    EXPECT_EQ(Run("next"), "Error: failed to load preset");
    EXPECT_EQ(Requests().size(), 2u);

    // With no rows there is no index to wrap to, and both directions must fail cleanly.
    model.results.clear();
    EXPECT_EQ(Run("next"), "Error: failed to load preset");
    EXPECT_EQ(Run("prev"), "Error: failed to load preset");
}

TEST_F(ConsolePresetsTest, ExportAndImport)
{
    const std::string bundle = mTree.Path("out.bundle");
    {
        // The capture is limited to this block and to the "preset" channel. The expected count of
        // 2 is "Foo" and "Bar".
        Corvane::LogCapture log({"preset"});
        EXPECT_EQ(Run("export \"Bank A\" " + bundle), "Export ok !");
        EXPECT_TRUE(log.HasMessage("preset", Corvane::CLog::kInfo, "Exporting bank Bank A with 2 presets to -> " + bundle))
            << ::testing::PrintToString(log.Lines());
    }
    // The import further down reads this bundle, so the test ends here without it.
    ASSERT_TRUE(fs::exists(bundle));
    // An unknown bank is not refused by name. It yields no presets, and the empty list is what the
    // export reports.
    EXPECT_EQ(Run("export Nothing " + mTree.Path("empty.bundle")),
              "Error : Something went wrong during the export of bank Nothing : Cannot export an empty preset list");
    EXPECT_EQ(Run("export \"Bank A\""), "Error: incorrect number of arguments in command 'export'.\nusage:\n"
                                        "export bank_name path_to_file :");
    {
        // A relative path is used as given: from the working folder, not moved to an exports folder.
        const fs::path previous = fs::current_path();
        fs::create_directories(mTree.Path("work/sub"));
        // The working folder belongs to the whole process, so the reply is stored and the old
        // folder restored before anything is checked.
        fs::current_path(mTree.Path("work"));
        const std::string reply = Run("export \"Bank A\" sub/relative.bundle");
        fs::current_path(previous);
        EXPECT_EQ(reply, "Export ok !");
        EXPECT_TRUE(fs::exists(mTree.Path("work/sub/relative.bundle")));
    }

    // A bank of that name exists: the import arrives as a bank of its own.
    EXPECT_EQ(Run("import " + bundle), "");

    const std::string product = JuceCorvaneLib::GetProductInstrumentName();
    // The imported bank takes the suffix "_1", and both presets arrive under the new name.
    EXPECT_EQ(Run("list_presets user \"Bank A_1\""), Line("Bar", "Bank A_1", product) + Line("Foo", "Bank A_1", product));

    // The upper-case extension takes the same route as ".syx", so case does not matter for
    // system-exclusive files.
    const std::string sysex = mTree.Touch("song.SYX", "F0 F7");
    EXPECT_EQ(Run("import " + sysex), "");
    EXPECT_EQ(Run("list_presets user User_Sysex"), Line("song", "User_Sysex", product));
    EXPECT_EQ(Run("list_presets user User_Sysex_1"), "") << "entered once, not copied into a second bank";
    EXPECT_EQ(Run("import " + mTree.Path("missing.syx")), "Error: The Sysex file could not be converted.");
    EXPECT_EQ(Run("import /x/noextension"), "Error: invalid string_view position");
    // Other extensions are treated as preset bundles, so the content is what fails here.
    const std::string garbage = mTree.Touch("garbage.bin", "not a bundle");
    EXPECT_EQ(Run("import " + garbage), "Error: An error occured while importing " + garbage);
}

TEST_F(ConsolePresetsTest, APlaylistFileIsImportedByThePlaylistController)
{
    // The browser hands out a base pointer; creating and exporting playlists needs the concrete
    // type that SetUp's factory made.
    auto* playlists = dynamic_cast<JuceCorvaneLib::PlaylistController*>(mLibrary->GetPlaylistController());
    ASSERT_NE(playlists, nullptr);
    std::string name = "Stage", error;
    ASSERT_TRUE(playlists->CreatePlaylist(name, error, false, {mFooA})) << error;
    const std::string bundle = mTree.Path("Stage" + playlists->GetBundleExtension());
    // "Stage" still exists when its own bundle is imported, which forces the new name "Stage (1)".
    ASSERT_TRUE(playlists->Export("Stage", bundle, "Stage"));

    EXPECT_EQ(Run("import " + bundle), "");
    EXPECT_TRUE(playlists->PlaylistExists("Stage (1)")) << "imported beside the playlist of the same name";
    // The wording is that of the playlist import even though the file does not exist, so the
    // extension alone chose the route.
    EXPECT_EQ(Run("import " + mTree.Path("missing" + playlists->GetBundleExtension())),
              "Error: Couldn't import playlist");
    // The extension compares byte for byte: another case is a preset bundle.
    std::string upper = playlists->GetBundleExtension();
    // The cast to unsigned char is needed because toupper is undefined for negative values.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string other = mTree.Touch("Other" + upper, "not a bundle");
    EXPECT_EQ(Run("import " + other), "Error: An error occured while importing " + other);
}

TEST_F(ConsolePresetsTest, SavingAndDeletingBanks)
{
    auto wrapper = std::make_unique<PresetManagerTesting::TableParamWrapper>();
    // Gives the manager one parameter, Volume at 0.25, before the first command that writes a
    // preset.
    wrapper->mParams[0] = {"Volume", -1, 0.25f};
    mManager.SetPresetParamWrapper(std::move(wrapper));

    EXPECT_EQ(Run("saveas Bank"), "Error: incorrect number of arguments in command 'saveas'.\nusage: saveas bank name");
    // Bank and name are required, and a further argument is ignored.
    EXPECT_EQ(Run("saveas \"My Saves\" Keep extra"), "saved");
    EXPECT_TRUE(fs::exists(mRoot / JuceCorvaneLib::GetProductInstrumentName() / "User" / "My Saves" / "Keep"));
    EXPECT_TRUE(mLibrary->PackNameExists("My Saves"));
    // From the "User" folder this bank name would resolve to "escape" directly below the
    // instrument folder, which is the place checked next.
    EXPECT_EQ(Run("saveas \"../escape\" Keep"), "Error: could not save preset");
    EXPECT_FALSE(fs::exists(mRoot / JuceCorvaneLib::GetProductInstrumentName() / "escape"));

    EXPECT_EQ(Run("saveto"), "Error: missing argument for command 'saveto'.\nusage: saveto filepath");
    // The file gets exactly the given path, with no extension added.
    EXPECT_EQ(Run("saveto " + mTree.Path("copy")), "");
    EXPECT_TRUE(fs::exists(mTree.Path("copy")));
    {
        // A relative path is used as given, from the working folder.
        const fs::path previous = fs::current_path();
        fs::create_directories(mTree.Path("work/sub"));
        // From work/sub the path "../Extracted Preset" resolves to work/Extracted Preset.
        fs::current_path(mTree.Path("work/sub"));
        const std::string reply = Run("saveto \"../Extracted Preset\"");
        fs::current_path(previous);
        EXPECT_EQ(reply, "");
        EXPECT_TRUE(fs::exists(mTree.Path("work/Extracted Preset")));
    }
    // "save" asks the editor's preset toolbar for a plain save (without a toolbar, or while the
    // current preset is locked, nothing happens).
    EXPECT_EQ(Run("save"), "");
    Corvane::WrapperLib::ControllerTesting::RecordingBrowserToolbar toolbar;
    // From here on save has a toolbar to ask. Of the three save commands only the middle one
    // counts: the first has no toolbar and the third meets a locked preset.
    mLibrary->setToolbarComponent(&toolbar);
    EXPECT_EQ(Run("save"), "");
    mManager.locked = true;
    EXPECT_EQ(Run("save"), "");
    mManager.locked = false;
    // The toolbar is a local and ends before the library, so it has to be taken out again.
    mLibrary->resetToolbarComponent(&toolbar);
    ASSERT_EQ(toolbar.saves.size(), 1u) << "one save asked of the toolbar";
    EXPECT_FALSE(toolbar.saves[0].forceSaveAs);
    EXPECT_EQ(toolbar.saves[0].part, 0);

    EXPECT_EQ(Run("deletebank Factory"), "Error: could not delete bank Factory");
    EXPECT_EQ(Run("deletebank Nowhere"), "Error: could not delete bank Nowhere");
    EXPECT_EQ(Run("deletebank"), "Error: incorrect number of arguments in command 'deletebank'.\n");
    // Deleting removes the bank from the library and its files from disk, which the next two
    // checks confirm separately.
    EXPECT_EQ(Run("deletebank \"Bank B\""), "Deleted bank Bank B");
    EXPECT_FALSE(mLibrary->PackNameExists("Bank B"));
    EXPECT_FALSE(fs::exists(mFooB));
    EXPECT_EQ(Run("load Foo"), "") << "the other Foo is no longer ambiguous";
}

TEST_F(ConsolePresetsTest, LoadingStateAndTransitions)
{
    // Each state is raised alone and lowered again, which shows that any one of the three is
    // enough for "true".
    EXPECT_EQ(Run("is_loading_preset"), "false");
    mManager.loading = true;
    EXPECT_EQ(Run("is_loading_preset"), "true");
    mManager.loading = false;
    mManager.transition = true;
    EXPECT_EQ(Run("is_loading_preset"), "true") << "a slot transition counts as loading";
    mManager.transition = false;
    mManager.SetLoaderBusy(true);
    EXPECT_EQ(Run("is_loading_preset"), "true") << "the asynchronous loader at work";
    mManager.SetLoaderBusy(false);
    EXPECT_EQ(Run("is_loading_preset"), "false");

    PlugInsManager processors;
    // Starts on a kind other than the one "off" should set, so the change is visible. The wait
    // flag is raised below for the same reason.
    processors.SetPresetTransitionKind(PlugInsManager::kTransitionPlayBoth);
    RemoteControllerLinks links{&mParams};
    // The link is a function returning a local object, so the consoles using it must end before
    // processors does.
    links.processors = [&processors] { return &processors; };
    RemoteController console(links, NextServerName());
    processors.SetWaitForAsyncLoad(true);
    EXPECT_EQ(console.ExecuteCommandLine("smooth_preset_transition off"), "Successfully disabled smooth preset transition");
    EXPECT_EQ(processors.GetPresetTransitionKind(), PlugInsManager::kTransitionNone);
    EXPECT_FALSE(processors.GetWaitForAsyncLoad()) << "off stops waiting for the asynchronous load";
    EXPECT_EQ(console.ExecuteCommandLine("smooth_preset_transition on"), "Successfully enabled smooth preset transition");
    EXPECT_EQ(processors.GetPresetTransitionKind(), PlugInsManager::kTransitionAuto) << "no engine-cache settings";
    EXPECT_FALSE(processors.GetWaitForAsyncLoad());
    // The argument is compared with its case, so "ON" is as invalid as no argument.
    EXPECT_EQ(console.ExecuteCommandLine("smooth_preset_transition ON"),
              "Error: invalid parameter, please use 'on' or 'off'");
    EXPECT_EQ(console.ExecuteCommandLine("smooth_preset_transition"), "Error: invalid parameter, please use 'on' or 'off'");

    // With the instrument's engine-cache settings: their kind (none declared: auto) and wait flag.
    struct Case
    {
        const char* attributes;
        uint32_t kind;
        bool wait;
    };
    // The last row declares a kind but no smooth_transition, and the kind is then not used: "on"
    // falls back to auto. The second row is the only one that asks for waiting.
    const Case cases[] = {
        {"smooth_transition=\"1\" transition_kind=\"switch_at_first_note\"", PlugInsManager::kTransitionSwitchAtFirstNote,
         false},
        {"smooth_transition=\"1\" transition_kind=\"play_both\" wait_for_async_load=\"1\"",
         PlugInsManager::kTransitionPlayBoth, true},
        {"transition_kind=\"play_both\"", PlugInsManager::kTransitionAuto, false},
    };
    Corvane::SShared shared;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // The attributes are placed into one element, for example <engine_cache max_count="1"
        // transition_kind="play_both"/>.
        Corvane::WrapperLib::ActionsTesting::ActionElement element(std::string("<engine_cache max_count=\"1\" ") +
                                                                    c.attributes + "/>");
        const std::unique_ptr<EngineCache> cache = EngineCache::Create(element.Node(), mParams, shared);
        ASSERT_NE(cache, nullptr);
        // A copy keeps the processors link and adds this round's cache, leaving the shared links
        // without one for the next case.
        RemoteControllerLinks withCache = links;
        withCache.engineCache = [&cache] { return cache.get(); };
        RemoteController cached(withCache, NextServerName());
        // Both settings start away from the expected result, the wait flag as its exact opposite,
        // so a command that changed nothing would fail.
        processors.SetPresetTransitionKind(PlugInsManager::kTransitionNone);
        processors.SetWaitForAsyncLoad(!c.wait);
        EXPECT_EQ(cached.ExecuteCommandLine("smooth_preset_transition on"), "Successfully enabled smooth preset transition");
        EXPECT_EQ(processors.GetPresetTransitionKind(), c.kind);
        EXPECT_EQ(processors.GetWaitForAsyncLoad(), c.wait);
    }
}

TEST(ConsolePresetsWithoutLibrary, RepliesNameWhatIsMissing)
{
    // This test has no fixture, so it must redirect the folders itself.
    KnownFolders();
    RuntimeFolder runtime;
    Corvane::WrapperLib::ActionsTesting::FakeParamManager params;
    RemoteController console(RemoteControllerLinks{&params}, NextServerName());
    const std::string noBrowser = "Error: The preset Browser Controller hasn't been created yet";
    // The completion request gets the same error text as the commands do, not an empty list.
    for (const char* line : {"list", "next", "load Foo", "deletebank X", "save", "load F --complete 1"})
        EXPECT_EQ(console.HandleRequest(line), noBrowser) << line;
    EXPECT_EQ(console.HandleRequest("is_loading_preset"), "Error: no access to preset manager.");
    EXPECT_EQ(console.HandleRequest("import a.syx"), "Error: no preset manager");
    EXPECT_EQ(console.HandleRequest("export A /tmp/x"), "Error: no preset manager");

    // A browser without the library operations.
    JuceCorvaneLib::Testing::RecordingPresetManager manager;
    TempTree tree;
    // This is the plain browser class, which the console can list from but not load through.
    manager.SetPresetBrowserController(std::make_unique<JuceCorvaneLib::PresetBrowserController>(
        tree.Path("db.db3"), &manager, std::vector<std::string>{JuceCorvaneLib::GetProductInstrumentName()}));
    // Set after the console was built and still picked up by the next request, so the console
    // looks the manager up each time.
    params.mPresetManager = &manager;
    EXPECT_EQ(console.HandleRequest("load Foo"), "Error: The preset library hasn't been created yet");
    EXPECT_EQ(console.HandleRequest("list"), "");
}
