/*
 * Tests the preset manager itself: how it tells its listeners about changes, and how it edits,
 * converts and checks the current preset. An editing test usually installs a record with
 * SetCurrentPreset, calls one operation, then compares the edited preset, the listeners' calls and
 * the log. Slot 0 is the whole preset and slots from 1 up are its parts, while children count from
 * 0. Each test but the last starts JUCE first, because a notification from another thread is
 * delivered through JUCE's message loop.
 */
#include "helpers/PresetManagerDoubles.h"

#include "basictools/common/CException.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

using namespace PresetManagerTesting;

namespace
{

/// Records the calls it receives; may remove listeners while it is called.
class Listener : public IPresetManager::IListener
{
public:
    // Holds a reference to the log, which must outlive the listener. Several listeners can share
    // one log, which then shows the order in which they were called.
    Listener(std::vector<std::string>& log, std::string name) : mLog(log), mName(std::move(name)) {}
    void OnPresetListChanged() override { Record("list"); }
    void OnCurrentPresetChanged() override { Record("current"); }
    void OnPresetStateChanged(const PresetDataId& shown, std::int32_t slot, std::int32_t child) override
    {
        Record("state " + shown.name + " " + std::to_string(slot) + " " + std::to_string(child));
    }

    // When set, each call received removes the listeners in mToRemove from this manager while its
    // dispatch is still running.
    IPresetManager* mRemoveFrom = nullptr;
    std::vector<Listener*> mToRemove;
    // The thread of the latest call; it matches no running thread until a call arrives.
    std::thread::id mThread;

private:
    void Record(const std::string& what)
    {
        mThread = std::this_thread::get_id();
        // Logged before the removal below, so a listener that removes itself still leaves its
        // entry.
        mLog.push_back(mName + " " + what);
        if (mRemoveFrom != nullptr)
            for (Listener* listener : mToRemove)
                mRemoveFrom->RemoveListener(listener);
    }

    std::vector<std::string>& mLog;
    std::string mName;
};

// Mode 0 is a single and 1 a multi. The bank is the same for every id, so tests that need another
// one change it afterwards.
PresetDataId Id(std::string name, std::int32_t instrument = kProductInstrumentId, std::int32_t mode = 0)
{
    PresetDataId id;
    id.name = std::move(name);
    id.pack = "Bank";
    id.instrumentId = instrument;
    id.mode = mode;
    return id;
}

} // namespace

TEST(PresetManagerListeners, DispatchOnTheMessageThreadAndFromAWorker)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TestManager manager;
    std::vector<std::string> log;
    // The listener set is ordered by pointer value: keep them in one array so the order is known.
    std::vector<Listener> listeners{{log, "a"}, {log, "b"}, {log, "c"}};
    for (Listener& listener : listeners)
    {
        manager.AddListener(&listener);
        manager.AddListener(&listener); // kept once
    }

    // Code 1 reports the current preset and code 2 the list. On the message thread the listeners
    // have been called by the time NotifyListeners returns.
    manager.NotifyListeners(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a current", "b current", "c current"}));

    log.clear();
    std::thread worker([&] { manager.NotifyListeners(2); });
    // After the join the worker's call is complete, so the empty log below cannot be a matter of
    // timing.
    worker.join();
    EXPECT_TRUE(log.empty()); // posted, not yet dispatched
    // Runs the message loop for 200 ms, during which the posted message is delivered on this
    // thread.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    EXPECT_EQ(log, (std::vector<std::string>{"a list", "b list", "c list"}));
    // The worker made the request, yet the callbacks ran on the thread that runs the message loop.
    for (const Listener& listener : listeners)
        EXPECT_EQ(listener.mThread, std::this_thread::get_id());

    log.clear();
    manager.NotifyListeners(7); // unknown codes are ignored
    EXPECT_TRUE(log.empty());
}

// While "a" is being called it removes itself and "b". Since "b" comes later in the order it must
// be skipped, and "c" must still be reached. The second notification then finds "c" alone.
TEST(PresetManagerListeners, AListenerRemovingItselfAndAnotherMidDispatch)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TestManager manager;
    std::vector<std::string> log;
    // The manager keeps pointers to these elements, so the vector must not grow once they have
    // been added.
    std::vector<Listener> listeners{{log, "a"}, {log, "b"}, {log, "c"}};
    listeners[0].mRemoveFrom = &manager;
    listeners[0].mToRemove = {&listeners[0], &listeners[1]};
    for (Listener& listener : listeners)
        manager.AddListener(&listener);

    manager.NotifyListeners(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a current", "c current"}));
    log.clear();
    manager.NotifyCurrentPresetChangedNow();
    EXPECT_EQ(log, (std::vector<std::string>{"c current"}));
}

TEST(PresetManagerListeners, MessagesPostedBeforeDestructionAreDropped)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::vector<std::string> log;
    Listener listener(log, "a");
    {
        // This block ends the manager's life before the loop runs. The listener and the log
        // outlive it, so a message delivered late would show up in the log.
        TestManager manager;
        manager.AddListener(&listener);
        // Joined at once, so the message is already posted when the manager is destroyed.
        std::thread([&] { manager.NotifyListeners(1); }).join();
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    EXPECT_TRUE(log.empty());
}

TEST(PresetManagerEditing, ParameterEditWithAndWithoutListeners)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TestManager manager;
    PresetData preset;
    preset.id = Id("Whole", 60, 1);
    preset.parts = {Id("Part1"), Id("Part2", kProductInstrumentId, 1)};
    // partParts runs parallel to parts: the first list belongs to Part1, which has no children,
    // and the second to Part2.
    preset.partParts = {{}, {Id("ChildA"), Id("ChildB")}};
    manager.SetCurrentPreset(preset, "/x/y", 0);
    EXPECT_FALSE(manager.IsModified());

    // Without a listener the edit still marks the preset, but the shown id and child keep their
    // initial values.
    manager.OnPresetParameterEdited(5, 0, 1);
    EXPECT_TRUE(manager.IsModified());
    EXPECT_EQ(manager.GetShownId().name, "");
    EXPECT_EQ(manager.GetShownChild(), -1);

    std::vector<std::string> log;
    Listener listener(log, "l");
    manager.AddListener(&listener);
    struct Case
    {
        std::uint32_t slot;
        std::int32_t child;
        std::string expected;
    };
    // With slot 0 the child picks a part: 1 is parts[1], Part2, while 9 is out of range and falls
    // back to Whole with child -1. Slot 2 looks in partParts[1], where child 1 is ChildB. Slot 1
    // has no children, so child 0 falls back to Part1 with -1.
    for (const Case& c : {Case{0, 1, "l state Part2 0 1"}, Case{0, 9, "l state Whole 0 -1"},
                          Case{2, 1, "l state ChildB 2 1"}, Case{1, 0, "l state Part1 1 -1"}})
    {
        log.clear();
        manager.OnPresetParameterEdited(5, c.slot, c.child);
        EXPECT_EQ(log, std::vector<std::string>{c.expected}) << c.slot << " " << c.child;
    }
    log.clear();
    manager.OnPresetParameterEdited(5, 3, 0); // no part 3: nothing more
    EXPECT_TRUE(log.empty());
}

TEST(PresetManagerEditing, SetCurrentPresetCases)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // The folder is not created, as this test is about building paths and not about files.
    const auto folder = std::filesystem::temp_directory_path() / "presetmanager_current";
    TestManager manager;
    manager.SetPresetBrowserController(std::make_unique<RecordingBrowser>(folder));

    PresetData single;
    single.id = Id("Lead");
    Corvane::LogCapture log({"preset"});
    manager.SetCurrentPreset(single, {}, 0);
    // An empty path is replaced by one derived from the id: the browser's folder, then the
    // instrument's name, then the place that the id gives itself below it.
    const std::string expected =
        single.id.GetPresetPath(folder / GetInstrumentName(kProductInstrumentId, true), false).string();
    EXPECT_EQ(manager.GetCurrentPath().string(), expected);
    EXPECT_TRUE(log.HasMessage("preset", Corvane::CLog::kInfo,
                               "SetCurrentPreset -> Got an empty path, set path to " + expected));
    EXPECT_TRUE(manager.GetCurrentPath().is_absolute());

    // A part in container form into an edited preset without parts: it becomes a container;
    // an arriving part of instrument 0 makes the edited preset multi.
    PresetData arriving;
    arriving.id = Id("Box", 60, 1);
    // The arriving part sits where slot 2 belongs, at index 1 behind an empty entry, and its
    // parameter carries the matching "_Slot2_" prefix.
    arriving.parts = {PresetDataId{}, Id("Empty", 0)};
    arriving.paramValues["_Slot2_Gain"] = 0.5f;
    // Set beforehand, because a whole load would clear the mark and a part load must not.
    manager.SetModified(true);
    manager.SetCurrentPreset(arriving, "/p", 2);
    const PresetData& edited = manager.GetEditedPreset();
    // The edited preset was a single without parts, so it had to grow to at least two entries to
    // take slot 2.
    EXPECT_GE(edited.parts.size(), 2u);
    EXPECT_EQ(edited.parts[1].name, "Empty");
    EXPECT_EQ(edited.id.instrumentPart2, 0);
    EXPECT_EQ(edited.id.mode, 1);
    EXPECT_EQ(edited.paramValues.at("_Slot2_Gain"), 0.5f);
    EXPECT_TRUE(manager.IsModified()); // a part load leaves the mark as it was
}

TEST(PresetManagerEditing, PresetFileExistsLooksInTheUserOrFactoryFolderOfTheBank)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto folder =
        std::filesystem::temp_directory_path() / ("presetmanager_exists_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const auto instrument = folder / GetInstrumentName(kProductInstrumentId, true);
    // Both folders have the bank but just the user one gets a preset, so the two can be told
    // apart.
    std::filesystem::create_directories(instrument / "User" / "Bank");
    std::filesystem::create_directories(instrument / "Factory" / "Bank");
    std::ofstream(instrument / "User" / "Bank" / "Lead") << "x";
    TestManager manager;
    manager.SetPresetBrowserController(std::make_unique<RecordingBrowser>(folder));

    struct Case
    {
        const char* name;
        bool factory;
        bool exists;
    };
    // "Lead" exists as a user preset and not as a factory one. An empty name asks for the bank's
    // folder alone, which exists on both sides.
    for (const Case& c : {Case{"Lead", false, true}, Case{"Lead", true, false}, Case{"Pad", false, false},
                          Case{"", false, true}, Case{"", true, true}})
    {
        PresetDataId id = Id(c.name);
        id.isFactory = c.factory;
        EXPECT_EQ(manager.PresetFileExists(id), c.exists) << c.name << " factory " << c.factory;
    }
    PresetDataId otherBank = Id("");
    // With an empty name the bank's folder decides, and this bank has none.
    otherBank.pack = "Missing";
    EXPECT_FALSE(manager.PresetFileExists(otherBank));
    std::filesystem::remove_all(folder);
}

TEST(PresetManagerEditing, PartNamesAndSingleConversion)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TestManager manager;
    PresetData preset;
    preset.id = Id("Whole", 60, 1);
    preset.parts = {Id("First"), Id("Second")};
    manager.SetCurrentPreset(preset, "/p", 0);

    // With slot 0 the last argument is an index into the parts, so 1 renames "Second".
    manager.SetPartName("Renamed", 0, 1);
    EXPECT_EQ(manager.GetEditedPreset().parts[1].name, "Renamed");
    EXPECT_TRUE(manager.IsModified());
    manager.SetPartName("Nothing", 0, 5); // out of range: unchanged

    // Removes slot 2. One of the two parts is left, and the preset takes over its name, "First".
    EXPECT_TRUE(manager.ConvertToSingle(2));
    EXPECT_EQ(manager.GetEditedPreset().id.name, "First");
    EXPECT_EQ(manager.GetEditedPreset().id.mode, 0);

    // The local record was not touched by the conversions, so loading it again restores the multi,
    // now with a third part.
    preset.parts.push_back(Id("Third"));
    manager.SetCurrentPreset(preset, "/p", 0);
    manager.ConvertToSingle(2);
    EXPECT_EQ(manager.GetEditedPreset().id.name, "Whole"); // three parts: the name stays

    EXPECT_TRUE(manager.ConvertToMulti());
    EXPECT_EQ(manager.GetEditedPreset().id.mode, 1);
    EXPECT_TRUE(manager.GetEditedPreset().id.auxFlag1);
}

TEST(PresetManagerEditing, SetCurrentPresetDataWrapsASingleIntoAContainer)
{
    juce::ScopedJuceInitialiser_GUI juce;
    PresetDataId single = Id("Lead", kProductInstrumentId, 1);
    single.instrumentVersion = "3.1";
    single.snVersionLast = "7.2";
    PresetDataId container = Id("Box", 50, 1);
    container.instrumentVersion = "2.0";
    container.snVersionLast = "7.3";
    struct Case
    {
        const char* what;
        PresetDataId id;
        int containerInstrument;
        std::int32_t instrument, mode, part1;
        const char* version;
        const char* versionPart1;
        std::size_t parts;
    };
    // When the target instrument differs from the id's own, the id's instrument and version move
    // to the Part1 fields and snVersionLast becomes the version: "3.1" goes to instVersionPart1
    // and "7.2" takes its place. Wrapping into 60 also makes the mode 0 and creates two parts, the
    // id itself and an empty one; the second row gets none. In the third row the instruments
    // agree, so the id stays as it is.
    for (const Case& c : {Case{"single into 60", single, 60, 60, 0, kProductInstrumentId, "7.2", "3.1", 2},
                          Case{"container into 1", container, 1, 1, 1, 50, "7.3", "2.0", 0},
                          Case{"no container", single, kProductInstrumentId, kProductInstrumentId, 1, 0, "3.1", "", 0}})
    {
        // A new manager for each row, so no field from the previous row can remain in the edited
        // preset.
        TestManager manager;
        manager.SetCurrentPresetData(c.id, c.containerInstrument);
        const PresetData& edited = manager.GetEditedPreset();
        EXPECT_EQ(edited.id.name, c.id.name) << c.what;
        EXPECT_EQ(edited.id.instrumentId, c.instrument) << c.what;
        EXPECT_EQ(edited.id.mode, c.mode) << c.what;
        EXPECT_EQ(edited.id.instrumentPart1, c.part1) << c.what;
        EXPECT_EQ(edited.id.instrumentVersion, c.version) << c.what;
        EXPECT_EQ(edited.id.instVersionPart1, c.versionPart1) << c.what;
        ASSERT_EQ(edited.parts.size(), c.parts) << c.what;
        if (c.parts == 2)
        {
            EXPECT_TRUE(edited.parts[0] == c.id) << c.what;
            EXPECT_TRUE(edited.parts[1] == PresetDataId{}) << c.what;
        }
    }
}

TEST(PresetManagerEditing, ConversionsLogTheirTargetAndTellTheListeners)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TestManager manager;
    std::vector<std::string> calls;
    Listener listener(calls, "l");
    manager.AddListener(&listener);
    Corvane::LogCapture log({"preset"});

    // The whole preset, then part 2 of a container.
    PresetData multi;
    multi.id = Id("Whole", kProductInstrumentId, 1);
    manager.SetCurrentPreset(multi, "/p", 0);
    calls.clear();
    // Read before the conversion, as the log names the preset as it was and the conversion changes
    // its mode.
    const std::string whole = manager.GetEditedPreset().id.ToString();
    manager.ConvertCurrentEditedPresetFromMultiToSingle();
    EXPECT_EQ(manager.GetEditedPreset().id.mode, 0);
    EXPECT_TRUE(log.HasLocatedMessage("preset", Corvane::CLog::kError, "ConvertCurrentEditedPresetFromMultiToSingle",
                                      "Convert Multi To Single " + whole));
    EXPECT_EQ(calls, std::vector<std::string>{"l current"});

    PresetData box;
    box.id = Id("Box", 60, 1);
    box.parts = {Id("First"), Id("Second", kProductInstrumentId, 1)};
    manager.SetCurrentPreset(box, "/p", 0);
    // From here the two conversions work on parts[1] and leave the container itself alone.
    manager.SetCurrentSlot(2);
    const std::string second = manager.GetEditedPreset().parts[1].ToString();
    manager.ConvertCurrentEditedPresetFromMultiToSingle();
    EXPECT_EQ(manager.GetEditedPreset().parts[1].mode, 0);
    EXPECT_EQ(manager.GetEditedPreset().id.mode, 1) << "only the part of the current slot";
    EXPECT_TRUE(log.HasLocatedMessage("preset", Corvane::CLog::kError, "ConvertCurrentEditedPresetFromMultiToSingle",
                                      "Convert Multi To Single " + second));

    // Read again because the part is a single now, and the next message names it in that state.
    const std::string secondSingle = manager.GetEditedPreset().parts[1].ToString();
    manager.ConvertCurrentEditedPresetFromSingleToMulti(false);
    EXPECT_TRUE(log.HasLocatedMessage("preset", Corvane::CLog::kError, "ConvertCurrentEditedPresetFromSingleToMulti",
                                      "Convert Single To Multi " + secondSingle));
    EXPECT_EQ(manager.GetEditedPreset().parts[1].mode, 1);

    // Back to the whole preset, which is the one converted below.
    manager.SetCurrentSlot(0);
    manager.ConvertToSingle(2);
    EXPECT_TRUE(log.HasMessage("preset", Corvane::CLog::kNotice, "Turn Multi to Single By removing slot 2"));
    // Taken between the two conversions: the next message names the single that the first one
    // produced.
    const std::string single = manager.GetEditedPreset().id.ToString();
    manager.ConvertToMulti();
    EXPECT_TRUE(log.HasMessage("preset", Corvane::CLog::kNotice, "Convert Single On Slot 1 To Multi " + single));
    manager.RemoveListener(&listener);
}

TEST(PresetManagerEditing, SingleToMultiFillsTheSlotListWithCopiesOfTheTarget)
{
    juce::ScopedJuceInitialiser_GUI juce;
    struct Case
    {
        const char* what;
        PresetData preset;
        std::int32_t slot;
        // The length expected for the list: 12 for instrument 13 and 10 for instrument 26.
        std::size_t children;  ///< child count of the target's instrument
        bool partPartsRebuilt; ///< parts and partParts differ in length after the fill
    };
    PresetData drums;
    drums.id = Id("Drums", 13);
    drums.parts = {Id("P0")};
    drums.partParts = {{Id("X")}};
    PresetData box;
    box.id = Id("Box", 60, 1);
    box.parts = {Id("First"), Id("Second", 26)};
    box.partParts = {{Id("A")}, {Id("B0")}};
    const Case cases[] = {
        {"the whole preset", drums, 0, 12, true},
        {"part 2 of a container", box, 2, 10, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestManager manager;
        manager.SetCurrentPreset(c.preset, "/p", 0);
        manager.SetCurrentSlot(c.slot);
        // Taken from the input and not from the manager, so it shows the target as it was before
        // its mode became 1. The copies are compared with this state.
        const PresetDataId target = c.slot == 0 ? c.preset.id : c.preset.parts[1];
        manager.ConvertCurrentEditedPresetFromSingleToMulti(false);

        const PresetData& edited = manager.GetEditedPreset();
        // The list that gets filled belongs to the target: the parts for the whole preset, the
        // children of part 2 for slot 2.
        const std::vector<PresetDataId>& list = c.slot == 0 ? edited.parts : edited.partParts[1];
        EXPECT_EQ(list, std::vector<PresetDataId>(c.children, target));
        EXPECT_EQ((c.slot == 0 ? edited.id : edited.parts[1]).mode, 1);
        // In the first row parts grows from 1 entry to 12, so partParts is rebuilt as 12 empty
        // lists and the child "X" is gone. In the second row parts keeps its length, and the child
        // "A" of the first part survives.
        if (c.partPartsRebuilt)
            EXPECT_EQ(edited.partParts, std::vector<std::vector<PresetDataId>>(c.children))
                << "cleared, not kept";
        else
            EXPECT_EQ(edited.partParts[0], c.preset.partParts[0]);
    }
}

// Passing true makes the conversion need the parameter wrapper, which was not set. The exception
// has to come before the first change: the edited preset stays equal to the copy and no listener
// is called.
TEST(PresetManagerEditing, SingleToMultiWithChildrenAndNoWrapperChangesNothing)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TestManager manager;
    std::vector<std::string> calls;
    Listener listener(calls, "l");
    manager.AddListener(&listener);
    PresetData drums;
    drums.id = Id("Drums", 13);
    drums.parts = {Id("P0")};
    drums.partParts = {{Id("X")}};
    manager.SetCurrentPreset(drums, "/p", 0);
    calls.clear();
    // A copy, because a reference would compare the edited preset with itself.
    const PresetData before = manager.GetEditedPreset();

    ExpectCExceptionInFile([&] { manager.ConvertCurrentEditedPresetFromSingleToMulti(true); },
                           "You need to define a mPresetParamWrapper to use this function ",
                           "IPresetManager.cpp");
    EXPECT_FALSE(manager.GetEditedPreset().IsDifferentFrom(before));
    EXPECT_TRUE(calls.empty());
    manager.RemoveListener(&listener);
}

TEST(PresetManagerEditing, PartListsAndNamesOfASlot)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TestManager manager;
    PresetData box;
    box.id = Id("Box", 60, 1);
    box.parts = {Id("First"), Id("Second", kProductInstrumentId, 1)};
    box.partParts = {{Id("A")}, {Id("B0"), Id("B1")}};
    manager.SetCurrentPreset(box, "/p", 0);

    // Compares addresses, not contents: the call must return the list inside the edited preset, so
    // that a change made through it reaches the preset.
    EXPECT_EQ(&manager.GetCurrentSlotParts(), &manager.GetEditedPreset().parts);
    manager.SetCurrentSlot(2);
    EXPECT_EQ(&manager.GetCurrentSlotParts(), &manager.GetEditedPreset().partParts[1]);

    std::vector<std::string> calls;
    Listener listener(calls, "l");
    manager.AddListener(&listener);
    manager.SetModified(false);
    // Cleared after SetModified, so that the log holds just what SetPartName causes.
    calls.clear();
    // Slot 2 and child 1 lead to partParts[1][1], "B1"; its neighbour "B0" must keep its name.
    manager.SetPartName("Renamed", 2, 1);
    EXPECT_EQ(manager.GetEditedPreset().partParts[1][1].name, "Renamed");
    EXPECT_EQ(manager.GetEditedPreset().partParts[1][0].name, "B0");
    EXPECT_TRUE(manager.IsModified());
    EXPECT_EQ(calls, std::vector<std::string>{"l state Second 2 1"}) << "the part of the slot is shown";
    calls.clear();
    // The slot has children 0 and 1, so 2 is the first index out of range.
    manager.SetPartName("Nothing", 2, 2); // no such child
    EXPECT_TRUE(calls.empty());
    manager.RemoveListener(&listener);

    // Not a container: the slot's list is the preset's own parts.
    PresetData plain;
    plain.id = Id("Plain", kProductInstrumentId, 1);
    plain.parts = {Id("P0")};
    plain.partParts = {{Id("X")}};
    manager.SetCurrentPreset(plain, "/p", 0);
    EXPECT_EQ(&manager.GetCurrentSlotParts(), &manager.GetEditedPreset().parts);
}

// LoadPreset writes the parameters to the wrapper, makes the record current with the request's
// path, clears the modified mark and tells the browser. If the record is refused, none of the last
// three happens.
TEST(PresetManagerEditing, TheDefaultLoadAppliesThePresetThenMakesItCurrent)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TestManager manager;
    auto wrapper = std::make_unique<TableParamWrapper>();
    TableParamWrapper& table = *wrapper;
    table.mParams[1] = {"Gain", -1, 0.1f};
    manager.SetPresetParamWrapper(std::move(wrapper));
    auto browser = std::make_unique<RecordingBrowser>("/presets");
    RecordingBrowser& recording = *browser;
    manager.SetPresetBrowserController(std::move(browser));

    PresetData preset;
    preset.id = Id("Lead");
    preset.paramValues["Gain"] = 0.8f;
    PresetLoadRequest request;
    request.path = "/presets/Lead";
    // Set first, so the check after the load shows that the load cleared it.
    manager.SetModified(true);
    ASSERT_TRUE(manager.LoadPreset(preset, request));
    EXPECT_EQ(table.mParams[1].value, 0.8f);
    EXPECT_EQ(table.mModes.back(), "load");
    EXPECT_EQ(manager.GetEditedPreset().id.name, "Lead");
    EXPECT_EQ(manager.GetCurrentPath(), request.path);
    EXPECT_FALSE(manager.IsModified());
    EXPECT_EQ(recording.mLoaded, std::vector<std::string>{"Lead"});

    PresetData nameless;
    // Without a name the load is refused. The earlier preset and its path stay current, and the
    // browser's list does not grow.
    nameless.id = Id("");
    nameless.paramValues["Gain"] = 0.3f;
    request.path = "/presets/Nameless";
    EXPECT_FALSE(manager.LoadPreset(nameless, request));
    EXPECT_EQ(manager.GetEditedPreset().id.name, "Lead");
    EXPECT_EQ(manager.GetCurrentPath(), "/presets/Lead");
    EXPECT_EQ(recording.mLoaded.size(), 1u);
}

TEST(PresetManagerEditing, VersionChecksAndTheMissingWrapper)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TestManager manager;
    PresetData preset;
    preset.id = Id("Lead", 12);
    preset.id.instrumentVersion = "1.10";

    // The calls below fail for lack of a wrapper. This copy shows that they leave the edited
    // preset as it was.
    const PresetData before = manager.GetEditedPreset();
    EXPECT_THROW(manager.CanLoadPresetVersion(preset, 12), Corvane::CException);
    EXPECT_THROW(manager.ConvertChildOfCurrentSlot(0, 1), Corvane::CException);
    EXPECT_FALSE(manager.CopyPresetChild(0, 1)) << "a GUI action's copy is refused without throwing";
    EXPECT_FALSE(manager.GetEditedPreset().IsDifferentFrom(before));
    try
    {
        manager.BuildPresetFromParameters(0);
        FAIL();
    }
    catch (const Corvane::CException& e)
    {
        EXPECT_NE(std::string(e.what()).find("You need to define a mPresetParamWrapper to use this function "),
                  std::string::npos);
    }

    auto wrapper = std::make_unique<TableParamWrapper>();
    TableParamWrapper& table = *wrapper;
    manager.SetPresetParamWrapper(std::move(wrapper));
    // The parts of a version are compared as numbers: 10 is above 9, so "1.10" is newer than
    // "1.9", although it sorts before it as text.
    table.mVersions[12] = "1.9";
    EXPECT_FALSE(manager.CanLoadPresetVersion(preset, 12));
    // An empty version on the product's side sets no limit.
    table.mVersions[12] = "";
    EXPECT_TRUE(manager.CanLoadPresetVersion(preset, 12));
    table.mVersions[12] = "2.0";
    EXPECT_TRUE(manager.CanLoadPresetVersion(preset, 12));
    EXPECT_TRUE(manager.CanLoadPresetVersion(preset, 0));
    // A version without a dot reads as (0, 0), not as a major of its own.
    preset.id.instrumentVersion = "2";
    // Read as a major, "2" would be above "1.5" and refused; as (0, 0) it is below and passes.
    table.mVersions[12] = "1.5";
    EXPECT_TRUE(manager.CanLoadPresetVersion(preset, 12));
    preset.id.instrumentVersion = "1.10";

    PresetData multi;
    multi.id = Id("Multi", 60);
    // The multi has no version of its own, so the refusal comes from its second part: "1.10"
    // against "1.9" for instrument 12.
    multi.parts = {Id("Empty", 0), Id("P", 12)};
    multi.parts[1].instrumentVersion = "1.10";
    table.mVersions[12] = "1.9";
    EXPECT_FALSE(manager.CanLoadPresetVersion(multi, 60));

    // The interface default: the product's own text, the table row's number below 105, "0" above.
    EXPECT_EQ(table.GetInstrumentVersion(kProductInstrumentId), "3.3.4.6366");
    // mVersions has a row for instrument 12 alone, so these calls fall through to the interface.
    EXPECT_EQ(table.GetInstrumentVersion(60), std::to_string(GetInstrumentInfo(60).version));
    EXPECT_EQ(table.GetInstrumentVersion(105), "0");
    EXPECT_EQ(table.GetInstrumentVersion(-1), "0");
}

TEST(PresetManagerEditing, GetPresetDataFromIdReadsWithThePlaceAndTheRepairs)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TempTree tree;
    const std::filesystem::path file = tree.MakeDir("Bank") + "/Lead";
    // Stored under another name and bank, with a part that an instrument 58 never keeps.
    PresetData stored;
    stored.id = Id("Stored", kPresetWithoutPartsInstrumentId);
    stored.id.pack = "Other";
    stored.parts = {Id("Part", kProductInstrumentId)};
    ASSERT_TRUE(PresetData::WritePresetFile(file, stored));
    PresetData plain;
    // A plain read keeps the part and the stored name. The differences found below are therefore
    // made by GetPresetDataFromId and not by writing or reading the file.
    ASSERT_TRUE(PresetData::ReadPresetFile(file, plain, 0));
    ASSERT_EQ(plain.parts.size(), 1u);
    ASSERT_EQ(plain.id.name, "Stored");

    TestManager manager;
    auto browser = std::make_unique<RecordingBrowser>(tree.Root());
    // The browser maps the requested bank and name to the file, whatever name and bank are stored
    // inside it.
    browser->mFiles["Bank/Lead"] = file;
    manager.SetPresetBrowserController(std::move(browser));
    // Name and bank are taken from the requested id, and the part is dropped because of the
    // preset's instrument.
    const auto [preset, valid] = manager.GetPresetDataFromId(Id("Lead"));
    ASSERT_TRUE(valid);
    EXPECT_EQ(preset.id.name, "Lead");
    EXPECT_EQ(preset.id.pack, "Bank");
    EXPECT_TRUE(preset.parts.empty());
    // No entry in the browser's map means an empty path, reported through the bool and not by an
    // exception.
    EXPECT_FALSE(manager.GetPresetDataFromId(Id("Missing")).second);
}

TEST(PresetManagerEditing, BrowserControllerRequiredWhereTheOperationNeedsIt)
{
    TestManager manager;
    try
    {
        manager.GetPresetBrowserController();
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "The preset Browser Controller hasn't been created yet");
    }
    // Needs the controller too, but reports its absence as an invalid result where the getter
    // above throws.
    EXPECT_FALSE(manager.GetPresetDataFromId(Id("x")).second);
    EXPECT_EQ(manager.GetModifiedMarker(), "");
    manager.SetModified(true);
    EXPECT_EQ(manager.GetModifiedMarker(), "*");
}
