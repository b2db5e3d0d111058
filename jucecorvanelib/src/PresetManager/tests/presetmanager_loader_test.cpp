/*
 * Tests how a loader turns a load request into the manager's current preset. InitPresetToLoad
 * reads and checks the file and fills a record, FinishLoad or Execute hands that record on, and
 * RequestLoad runs the whole path. The fixture gives each test an empty folder, a manager with
 * recording doubles, and mBound, a loader tied to that manager. A test usually writes a preset
 * file, requests it by path, then checks the return code, the log, the edited preset and the lists
 * kept by the doubles.
 */
#include "helpers/PresetManagerDoubles.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetSlots.h"
#include "jucecorvanelib/src/PresetManager/PresetLoader.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace PresetManagerTesting;
using Corvane::CLog;
using Corvane::LogCapture;

namespace
{

/// The loader with its hand-over step open to the tests.
class OpenLoader : public PresetLoader
{
public:
    using PresetLoader::FinishLoad;
    using PresetLoader::PresetLoader;
};

/// A browser that also records the paths whose last-open time it is asked to update.
class OpenTimeBrowser : public RecordingBrowser
{
public:
    using RecordingBrowser::RecordingBrowser;
    void UpdateTimeLastOpen(const std::string& path) override { mOpened.push_back(path); }
    std::vector<std::string> mOpened;
};

/// Records the manager's notifications.
class RecordingListener : public IPresetManager::IListener
{
public:
    void OnPresetListChanged() override { mEvents.push_back("list"); }
    void OnCurrentPresetChanged() override { mEvents.push_back("current"); }
    // Joins the three arguments into one string, as in "state Current 2 -1", so that one vector
    // comparison covers both the order and the content of the events.
    void OnPresetStateChanged(const PresetDataId& shown, std::int32_t slot, std::int32_t child) override
    {
        mEvents.push_back("state " + shown.name + " " + std::to_string(slot) + " " + std::to_string(child));
    }
    std::vector<std::string> mEvents;
};

// The manager takes over the browser and the wrapper; mBrowser and mWrapper are plain pointers to
// them. A test that installs another browser must not use mBrowser afterwards.
class Loader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        // Clearing the folder first removes what an earlier process with the same id may have
        // left.
        mRoot = fs::temp_directory_path() / ("presetmanager_loader_" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
        // The manager wants its loader in the constructor, before there is a manager to bind to,
        // hence the null pointer.
        auto loader = std::make_unique<PresetLoader>(nullptr);
        mManager = std::make_unique<TestManager>(std::move(loader));
        mLoader = mManager->GetPresetLoader();
        // The loader keeps its manager; build a second one bound to the manager.
        mBound = std::make_unique<PresetLoader>(mManager.get());
        auto browser = std::make_unique<RecordingBrowser>(mRoot);
        // Taken before the move, which leaves the unique_ptr empty.
        mBrowser = browser.get();
        mManager->SetPresetBrowserController(std::move(browser));
        auto wrapper = std::make_unique<TableParamWrapper>();
        // Gain starts at 0 while Preset() stores 0.75, so reading 0.75 here after a load proves
        // that the record reached the wrapper.
        wrapper->mParams[1] = {"Gain", -1, 0.0f};
        mWrapper = wrapper.get();
        mManager->SetPresetParamWrapper(std::move(wrapper));
    }
    void TearDown() override
    {
        // mBound was built with a raw pointer to the manager, so it goes first.
        mBound.reset();
        mManager.reset();
        fs::remove_all(mRoot);
    }

    // A failed write marks the test as failed but still returns the path. No folder is made here
    // for a name such as "Bank/Song", so WritePresetFile has to create it.
    fs::path Write(const std::string& file, PresetData preset)
    {
        const fs::path path = mRoot / file;
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        return path;
    }

    /// A playlist preset of the host multi whose part 1 is a single preset of `partInstrument`.
    static PresetData PlaylistPreset(std::int32_t partInstrument)
    {
        PresetData preset = Preset("Part", partInstrument, "");
        // Name, bank and playlist mark are set after the conversion, so the record ends as
        // "Playlist" in "Bank" whatever the conversion does to the id.
        EXPECT_TRUE(preset.ConvertPresetToSonariumSlot(1, 0));
        preset.id.name = "Playlist";
        preset.id.pack = "Bank";
        preset.id.playlistPreset = 1;
        return preset;
    }

    // A small record that passes the loader's checks: name, bank, instrument and one parameter. An
    // empty version is accepted by the loader. 0.75 has an exact float form, so the tests may
    // compare it with EXPECT_EQ.
    static PresetData Preset(std::string name, std::int32_t instrument, std::string version)
    {
        PresetData preset;
        preset.id.name = std::move(name);
        preset.id.pack = "Bank";
        preset.id.instrumentId = instrument;
        preset.id.instrumentVersion = std::move(version);
        preset.paramValues["Gain"] = 0.75f;
        return preset;
    }

    // Declared first and so destroyed last, which keeps JUCE initialised while the members below
    // are torn down.
    juce::ScopedJuceInitialiser_GUI mJuce;
    fs::path mRoot;
    std::unique_ptr<TestManager> mManager;
    PresetLoader* mLoader = nullptr;
    std::unique_ptr<PresetLoader> mBound;
    RecordingBrowser* mBrowser = nullptr;
    TableParamWrapper* mWrapper = nullptr;
};

} // namespace

// Takes three kinds of absence in turn: a whole preset without a file, a part without a file, and
// a link without a target.
TEST_F(Loader, MissingFiles)
{
    PresetLoadRequest request;
    request.path = mRoot / "absent";
    PresetData preset;
    EXPECT_EQ(mBound->InitPresetToLoad(request, preset, true), PresetLoader::kMissingFile);
    // InitPresetToLoad sets the loading mark, and a missing file does not clear it.
    EXPECT_TRUE(mBound->IsLoading());
    mBound->RequestLoad(request);
    EXPECT_TRUE(mBrowser->mFinished.empty());

    // A part request without a file removes that part from the current preset, named "Tmp".
    request.slot = 2;
    // The absent path that gave kMissingFile for slot 0 gives kReady for slot 2, with a record
    // made up in place of the file.
    PresetData part;
    EXPECT_EQ(mBound->InitPresetToLoad(request, part, true), PresetLoader::kReady);
    EXPECT_EQ(part.id.name, "Tmp");
    EXPECT_EQ(part.id.mode, 1);
    EXPECT_TRUE(mManager->IsModified());
    // The current preset has no bank: the request ends there and nothing is written.
    mBound->RequestLoad(request);
    EXPECT_TRUE(mBrowser->mFinished.empty());
    // No mode switch at all shows that the request stopped before PresetLoader::LoadPreset, which
    // switches the mode even when it refuses a nameless preset.
    EXPECT_TRUE(mWrapper->mModes.empty());

    // A link whose target is gone is a missing file.
    request.slot = 0;
    request.path = mRoot / "dangling";
    // A symbolic link can be created without its target, so the link itself is there while
    // following it finds nothing.
    fs::create_symlink(mRoot / "gone", request.path);
    EXPECT_EQ(mBound->InitPresetToLoad(request, preset, true), PresetLoader::kMissingFile);
}

TEST_F(Loader, EachRefusalLogsItsText)
{
    LogCapture log({"preset"});
    // Read from the table at run time, so the "too new" row stays exactly one above it when the
    // table changes.
    const int version = GetInstrumentInfo(12).version;
    const fs::path broken = mRoot / "broken";
    std::ofstream(broken) << "not a preset";
    PresetData forbidden = Preset("F", 12, "");
    ASSERT_TRUE(forbidden.ConvertPresetToSonariumSlot(1, 0));
    // Builds the list that the log is expected to show: the table names joined by a comma and a
    // space, with no separator before the first.
    std::string forbiddenNames;
    for (const std::int32_t id : forbidden.GetInstrumentIds())
        forbiddenNames += (forbiddenNames.empty() ? "" : ", ") + GetInstrumentTableName(static_cast<std::uint32_t>(id));
    ASSERT_NE(forbiddenNames.find(", "), std::string::npos) << "the multi names its parts' instruments too";

    struct Line
    {
        int level;
        std::string message;
    };
    struct Case
    {
        const char* label;
        fs::path path;
        std::int32_t target;
        int result;
        // Each of these must have been logged. Further messages are tolerated, and the order is
        // not checked.
        std::vector<Line> lines;
    };
    // In the "bad version" row the text before the dot of ".5" is empty, which std::stoi rejects
    // by throwing. The two adjacent literals join without a space, so the expected message ends in
    // "versionstoi".
    const std::vector<Case> cases = {
        {"missing", mRoot / "absent", 12, PresetLoader::kMissingFile,
         {{CLog::kError, "Error preset file does not exist at path: " + (mRoot / "absent").string()}}},
        {"unreadable", broken, 12, PresetLoader::kRefused, {{CLog::kError, "Error could not read preset file"}}},
        {"too new", Write("new", Preset("N", 12, std::to_string(version + 1) + ".0.1")), 12, PresetLoader::kRefused,
         {{CLog::kError, "Error instrument preset version mismatch: " + std::to_string(version + 1) + " > " +
                             std::to_string(version)}}},
        {"bad version", Write("bad", Preset("B", 12, ".5")), 12, PresetLoader::kRefused,
         {{CLog::kError,
           "Error while checking if the current plugin's version is compatible with the preset's version" "stoi"}}},
        {"playlist of another instrument", Write("playlist", PlaylistPreset(12)), kProductInstrumentId,
         PresetLoader::kRefused,
         {{CLog::kWarning, "Loading a playlist Sonarium preset into a single product: automatic conversion done"},
          {CLog::kError, "Preset converted coming from instrument " + GetInstrumentTableName(12)}}},
        // Last: it leaves instrument 12 forbidden.
        {"forbidden", Write("forbidden", forbidden), 60, PresetLoader::kRefused,
         {{CLog::kError, "Error preset includes forbidden instrument: " + forbiddenNames}}},
    };
    for (const Case& c : cases)
    {
        // Done as late as this because earlier rows also use instrument 12 and have to reach their
        // own refusals.
        if (std::string(c.label) == "forbidden")
            mBound->AddForbiddenInstrument(12);
        // Without this, a message left by an earlier row could satisfy the checks of the current
        // one.
        log.Clear();
        PresetLoadRequest request;
        request.path = c.path;
        request.instrumentId = static_cast<std::uint32_t>(c.target);
        PresetData preset;
        EXPECT_EQ(mBound->InitPresetToLoad(request, preset, false), c.result) << c.label;
        for (const Line& line : c.lines)
        {
            EXPECT_TRUE(log.HasMessage("preset", line.level, line.message)) << c.label << ": " << line.message;
        }
    }
}

// Converting the single into slot 1 stores its parameter under a slot prefix. Loading into a
// single product lifts that part out again, so "Gain" is found by its plain name and no parts
// remain. With a part of instrument 12 the same conversion ends in a refusal, as the previous test
// shows.
TEST_F(Loader, APlaylistPresetLoadsItsFirstPartIntoASingleProduct)
{
    PresetLoadRequest request;
    request.path = Write("playlist", PlaylistPreset(kProductInstrumentId));
    request.instrumentId = kProductInstrumentId;
    PresetData preset;
    ASSERT_EQ(mBound->InitPresetToLoad(request, preset, false), PresetLoader::kReady);
    EXPECT_EQ(preset.id.instrumentId, kProductInstrumentId);
    EXPECT_TRUE(preset.parts.empty());
    EXPECT_EQ(preset.paramValues.at("Gain"), 0.75f) << "the part's parameters, unprefixed";
}

TEST_F(Loader, AWholePresetUpdatesItsLastOpenTime)
{
    // Takes the place of the fixture's browser, so recorder is used from here on instead of
    // mBrowser.
    auto browser = std::make_unique<OpenTimeBrowser>(mRoot);
    OpenTimeBrowser* recorder = browser.get();
    mManager->SetPresetBrowserController(std::move(browser));
    PresetLoadRequest request;
    request.path = Write("Bank/Song", Preset("Song", kProductInstrumentId, ""));
    request.instrumentId = kProductInstrumentId;
    PresetData preset;
    ASSERT_EQ(mBound->InitPresetToLoad(request, preset, false), PresetLoader::kReady);
    EXPECT_EQ(recorder->mOpened, std::vector<std::string>{request.path.generic_string()});
    // Slot 0 means the whole preset and slots from 1 up mean its parts, so this repeats the same
    // request as a part load.
    request.slot = 1;
    ASSERT_EQ(mBound->InitPresetToLoad(request, preset, false), PresetLoader::kReady);
    EXPECT_EQ(recorder->mOpened.size(), 1u) << "a part load is not a preset opened";
}

TEST_F(Loader, APartLoadMarksTheCurrentPresetModifiedAndShowsThatPart)
{
    RecordingListener listener;
    mManager->AddListener(&listener);
    // Named so that the event can be seen to show the current preset and not the arriving "Part".
    mManager->GetEditedPreset().id.name = "Current";
    mManager->GetEditedPreset().id.pack = "Bank";
    const struct
    {
        const char* label;
        bool fromFile;
        std::uint32_t slot;
    } cases[] = {{"from a file", true, 2}, {"without a file", false, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Clears the mark and the events of the previous row, which would otherwise let this row
        // pass without doing anything.
        mManager->SetModified(false);
        listener.mEvents.clear();
        PresetLoadRequest request;
        request.path = c.fromFile ? Write("Bank/Part", Preset("Part", kProductInstrumentId, "")) : mRoot / "absent";
        request.instrumentId = kProductInstrumentId;
        request.slot = c.slot;
        PresetData preset;
        ASSERT_EQ(mBound->InitPresetToLoad(request, preset, false), PresetLoader::kReady);
        EXPECT_TRUE(mManager->IsModified());
        EXPECT_EQ(listener.mEvents, std::vector<std::string>{"state Current " + std::to_string(c.slot) + " -1"});
        if (c.fromFile)
        {
            EXPECT_EQ(preset.id.instrumentId, kHostMultiInstrumentId);
            EXPECT_EQ(preset.id.mode, 1) << "a multi";
            // Slots count from 1 and the vector from 0: slot 2 is parts[1], and parts[0] is there
            // just to fill the place before it.
            ASSERT_EQ(preset.parts.size(), 2u);
            EXPECT_EQ(preset.parts[c.slot - 1].name, "Part");
            EXPECT_TRUE(preset.parts[0].name.empty()) << "only the requested part";
        }
    }
    // The manager lives on until TearDown while the listener ends with this function, so its
    // pointer has to be taken out here.
    mManager->RemoveListener(&listener);
}

// FinishLoad applies the preset first and asks for the browser controller afterwards, so the
// exception arrives when the wrapper and the edited preset have already changed. It is called
// directly because RequestLoad would catch the error and log it.
TEST_F(Loader, ASynchronousLoadWithoutABrowserControllerThrowsAfterLoading)
{
    TestManager manager(std::make_unique<PresetLoader>(nullptr));
    auto wrapper = std::make_unique<TableParamWrapper>();
    wrapper->mParams[1] = {"Gain", -1, 0.0f};
    TableParamWrapper* table = wrapper.get();
    manager.SetPresetParamWrapper(std::move(wrapper));
    OpenLoader loader(&manager);
    PresetLoadRequest request;
    // Nothing is written at this path: the hand-over works from the record, which is already
    // filled.
    request.path = mRoot / "Bank" / "Song";
    PresetData preset = Preset("Song", kProductInstrumentId, "");
    try
    {
        loader.FinishLoad(request, preset);
        // Records the failure without leaving the test, so the checks after the catch block still
        // run.
        ADD_FAILURE() << "no error";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "The preset Browser Controller hasn't been created yet");
    }
    EXPECT_EQ(table->mParams[1].value, 0.75f) << "the preset is loaded first";
    EXPECT_EQ(manager.GetEditedPreset().id.name, "Song");
}

TEST_F(Loader, VersionCases)
{
    // Instrument 12's table version decides; a text without '.' is not compared.
    const int instrumentVersion = GetInstrumentInfo(12).version;
    struct Case
    {
        std::string version;
        int expected;
    };
    // The number before the first dot decides. If the table says 3, "4.0.1" is refused because 4 >
    // 3, while "3.9" passes because its 9 is not compared. ".5" has no number there and is
    // refused.
    const std::vector<Case> cases = {
        {std::to_string(instrumentVersion + 1) + ".0.1", PresetLoader::kRefused},
        {std::to_string(instrumentVersion) + ".9", PresetLoader::kReady},
        {"9", PresetLoader::kReady},
        {".5", PresetLoader::kRefused},
    };
    for (const Case& c : cases)
    {
        PresetLoadRequest request;
        request.path = Write("v", Preset("V", 12, c.version));
        request.instrumentId = 12;
        PresetData preset;
        EXPECT_EQ(mBound->InitPresetToLoad(request, preset, false), c.expected) << c.version;
        if (c.expected == PresetLoader::kRefused)
        {
            EXPECT_TRUE(preset.id.name.empty()) << c.version; // record emptied
        }
    }
    // An instrument without a table row counts as version 0.
    PresetLoadRequest request;
    // The major number 1 is above that 0, so the preset is refused as too new.
    request.path = Write("w", Preset("W", 200, "1.0"));
    PresetData preset;
    EXPECT_EQ(mBound->InitPresetToLoad(request, preset, false), PresetLoader::kRefused);
}

// File, request and loader stay the same, so the call between the two loads is the only
// difference. It also shows that the list is consulted at each load, not just at the first.
TEST_F(Loader, ForbiddenInstruments)
{
    PresetLoadRequest request;
    request.path = Write("f", Preset("F", 12, ""));
    PresetData preset;
    EXPECT_EQ(mBound->InitPresetToLoad(request, preset, false), PresetLoader::kReady);
    mBound->AddForbiddenInstrument(12);
    EXPECT_EQ(mBound->InitPresetToLoad(request, preset, false), PresetLoader::kRefused);
}

// The request does not ask for an asynchronous load, so reading, applying and handing over are
// finished when RequestLoad returns and the effects can be checked at once.
TEST_F(Loader, SynchronousLoadReachesTheManager)
{
    PresetLoadRequest request;
    request.path = Write("Bank/Song", Preset("Song", kProductInstrumentId, ""));
    request.instrumentId = kProductInstrumentId;
    // A plain load clears the modified mark. This flag sets it again after the load, which
    // explains the second "current" event.
    request.markModified = true;
    RecordingListener listener;
    mManager->AddListener(&listener);
    mBound->RequestLoad(request);
    mManager->RemoveListener(&listener);
    EXPECT_EQ(std::count(listener.mEvents.begin(), listener.mEvents.end(), "current"), 2)
        << "once by the manager's load, once more for the modification";
    EXPECT_EQ(mManager->GetEditedPreset().id.name, "Song");
    EXPECT_EQ(mWrapper->mParams[1].value, 0.75f);
    EXPECT_TRUE(mManager->IsModified());
    EXPECT_FALSE(mBound->IsLoading());
    EXPECT_EQ(mBound->GetLastLoadedPath(), request.path);
    // One entry with the value false: the browser was told once, about a whole preset and not a
    // part.
    EXPECT_EQ(mBrowser->mFinished, std::vector<bool>{false});
    EXPECT_EQ(mWrapper->mModes.back(), "load");
}

TEST_F(Loader, FinishLoadNeedsAWholePresetsPathAndAnAsynchronousLoadEndsAtTheManager)
{
    // An empty path stops a whole preset before the hand-over and leaves the loading mark set. The
    // other two rows both reach the manager and clear the mark, but only the synchronous one also
    // tells the browser that the load has finished.
    const struct
    {
        const char* label;
        bool emptyPath;
        std::uint32_t asynchronous;
        bool handedOver;
        bool stillLoading;
        std::vector<bool> finished;
    } cases[] = {
        {"whole preset without a path", true, 0, false, true, {}},
        {"asynchronous", false, 1, true, false, {}},
        {"synchronous", false, 0, true, false, {false}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A new loader for each row, because the first row leaves its loader in the loading state.
        OpenLoader loader(mManager.get());
        PresetLoadRequest request;
        request.path = Write("Bank/Song", Preset("Song", kProductInstrumentId, ""));
        request.instrumentId = kProductInstrumentId;
        request.asynchronous = c.asynchronous;
        PresetData preset;
        ASSERT_EQ(loader.InitPresetToLoad(request, preset, false), PresetLoader::kReady);
        ASSERT_TRUE(loader.IsLoading());
        if (c.emptyPath)
        {
            // Cleared after the preparation, which still needed the path to read the file.
            request.path.clear();
        }
        // Emptied so that the name "Song" can come from this row's hand-over and not from the
        // previous one.
        mManager->GetEditedPreset() = PresetData();
        mBrowser->mFinished.clear();
        EXPECT_EQ(loader.FinishLoad(request, preset), c.handedOver);
        EXPECT_EQ(mManager->GetEditedPreset().id.name, c.handedOver ? "Song" : "");
        EXPECT_EQ(loader.IsLoading(), c.stillLoading);
        EXPECT_EQ(mBrowser->mFinished, c.finished);
    }
}

// The last path is set by a successful whole load and emptied by a later refusal, although the
// earlier preset stays current. A caller may therefore not take an empty path to mean that no
// preset is loaded.
TEST_F(Loader, ALaterWholeLoadThatIsRefusedForgetsTheLastPath)
{
    OpenLoader loader(mManager.get());
    PresetLoadRequest request;
    request.path = Write("Bank/Song", Preset("Song", kProductInstrumentId, ""));
    request.instrumentId = kProductInstrumentId;
    loader.RequestLoad(request);
    ASSERT_EQ(loader.GetLastLoadedPath(), request.path);

    // The next preset is prepared, then refused at the hand-over for its missing bank.
    request.path = Write("Bank/Loose", Preset("Loose", kProductInstrumentId, ""));
    PresetData preset;
    ASSERT_EQ(loader.InitPresetToLoad(request, preset, true), PresetLoader::kReady);
    // The file keeps its bank; removing it from the record lets the preparation succeed and leaves
    // the refusal to FinishLoad.
    preset.id.pack.clear();
    EXPECT_FALSE(loader.FinishLoad(request, preset));
    EXPECT_EQ(mManager->GetEditedPreset().id.name, "Song") << "nothing handed on";
    EXPECT_TRUE(loader.GetLastLoadedPath().empty()) << loader.GetLastLoadedPath();
}

// Execute returns 0 on success and 1 on a refusal, the reverse of LoadPreset's bool.
TEST_F(Loader, ExecuteTellsWhetherTheManagerLoadedThePreset)
{
    const struct
    {
        const char* label;
        const char* bank;
        int result;
        float gain;
        const char* current;
    } cases[] = {
        {"complete preset", "Bank", 0, 0.75f, "Song"},
        {"preset without a bank", "", 1, 0.0f, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Both rows share the fixture, so the name and the value that the first row loads are
        // reset before the second expects to find neither.
        mManager->GetEditedPreset() = PresetData();
        mWrapper->mParams[1].value = 0.0f;
        PresetLoadRequest request;
        request.path = mRoot / "Bank" / "Song";
        PresetData preset = Preset("Song", kProductInstrumentId, "");
        preset.id.pack = c.bank;
        EXPECT_EQ(mBound->Execute(preset, request, nullptr), c.result);
        EXPECT_EQ(mWrapper->mParams[1].value, c.gain);
        EXPECT_EQ(mManager->GetEditedPreset().id.name, c.current);
    }
}

TEST_F(Loader, ALoadIsTimedUnderThePresetAndItsParts)
{
    LogCapture log({"timing"});
    PresetData multi = Preset("Duo", 60, "");
    // The label checked below has one "Single" line for each of these two parts.
    multi.parts = {PresetDataId("Bank", "Left", "Lead", ""), PresetDataId("Bank", "Right", "Lead", "")};
    PresetLoader::LoadPreset(multi, 0, *mWrapper, false, 0);
    const std::string label = "PresetLoader::LoadPreset " + multi.id.ToString() + "\n Single - " +
                              multi.parts[0].ToString() + "\n Single - " + multi.parts[1].ToString();
    EXPECT_TRUE(log.Contains(label));

    // The line is "<label> : <whole milliseconds> ms" on "timing" at info level.
    std::string elapsed;
    // The elapsed time differs from run to run, so it is cut out of the logged line and put back
    // into the expected message for an exact comparison.
    for (const std::string& line : log.Lines())
    {
        const std::size_t start = line.find(label + " : ");
        if (start != std::string::npos)
        {
            // The 3 skips the " : " after the label. The digits end at the first other character,
            // so a line ending in " : 12 ms" gives "12".
            const std::size_t digits = start + label.size() + 3;
            elapsed = line.substr(digits, line.find_first_not_of("0123456789", digits) - digits);
        }
    }
    ASSERT_FALSE(elapsed.empty()) << "no elapsed time after the label";
    EXPECT_TRUE(log.HasMessage("timing", CLog::kInfo, label + " : " + elapsed + " ms"));
}

TEST_F(Loader, NamelessPresetIsNotLoaded)
{
    PresetData nameless = Preset("", kProductInstrumentId, "");
    EXPECT_FALSE(PresetLoader::LoadPreset(nameless, 0, *mWrapper, true, 0));
    EXPECT_EQ(mWrapper->mModes.back(), "state"); // the mode is still switched
    EXPECT_EQ(mWrapper->mParams[1].value, 0.0f);

    // A preset without its name or without its bank is refused with the preset it names.
    const struct
    {
        const char* name;
        const char* bank;
    } cases[] = {{"", "Bank"}, {"Song", ""}};
    for (const auto& c : cases)
    {
        PresetData preset = Preset(c.name, kProductInstrumentId, "");
        preset.id.pack = c.bank;
        // A capture for each row, so the first refusal's message cannot satisfy the second check.
        LogCapture log({"preset"});
        EXPECT_FALSE(PresetLoader::LoadPreset(preset, 0, *mWrapper, false, 0)) << c.name << "/" << c.bank;
        EXPECT_TRUE(log.HasMessage("preset", CLog::kError,
                                   "can not load a preset that has no bank nor preset name : " + preset.id.ToString()))
            << c.name << "/" << c.bank;
        // The record holds 0.75, so a value still at 0 shows that the refusal came before any
        // parameter was applied.
        EXPECT_EQ(mWrapper->mParams[1].value, 0.0f) << c.name << "/" << c.bank;
    }
}

// The counterpart of the earlier test in which FinishLoad throws: RequestLoad meets the same
// error, puts "preset load failed: " before its text and returns normally.
TEST_F(Loader, ALoadRequestThatFailsIsLoggedAndGoesNoFurther)
{
    // Without a browser controller a synchronous load fails after loading; the request itself
    // must not let the error out into its caller's event loop.
    TestManager manager(std::make_unique<PresetLoader>(nullptr));
    auto wrapper = std::make_unique<TableParamWrapper>();
    wrapper->mParams[1] = {"Gain", -1, 0.0f};
    manager.SetPresetParamWrapper(std::move(wrapper));
    PresetLoader loader(&manager);
    PresetLoadRequest request;
    request.path = Write("Bank/Song", Preset("Song", kProductInstrumentId, ""));
    request.instrumentId = kProductInstrumentId;
    LogCapture log({"preset"});
    EXPECT_NO_THROW(loader.RequestLoad(request));
    EXPECT_TRUE(log.Contains("preset load failed: The preset Browser Controller hasn't been created yet"));
}

// A single of instrument 12 requested for instrument 60 comes back as a container, with the single
// as its first part and effect selectors added to the parameters.
TEST_F(Loader, SingleIntoAContainerProduct)
{
    PresetLoadRequest request;
    request.path = Write("c", Preset("Single", 12, ""));
    request.instrumentId = 60;
    PresetData preset;
    ASSERT_EQ(mBound->InitPresetToLoad(request, preset, false), PresetLoader::kReady);
    // Stops the test here if the list is empty, since front() below would then be undefined.
    ASSERT_FALSE(preset.parts.empty());
    EXPECT_EQ(preset.parts.front().instrumentId, 12);
    // Instrument 12's effect selectors.
    EXPECT_EQ(preset.paramValues.at(kFx1SelectorKey), 0.5f);
    // 4/12 has no exact float form, hence the tolerant comparison; 0.5 above is exact.
    EXPECT_FLOAT_EQ(preset.paramValues.at(kFx2SelectorKey), 4.0f / 12.0f);
}
