// The processor manager's slots: table sizes from the descriptors, the descriptor checks,
// loading processor libraries by path (and refusing paths outside the product's folders), the
// main processor in slot 0, reuse of the same processor, emptying a slot, and the shared
// pre-processor of libraries that have one.

#include "helpers/mixer/FakeLibrary.h"
#include "helpers/mixer/MixerTestSupport.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/performance/PerformanceManagerImpl.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace
{
using namespace Corvane::WrapperLib::MixerTesting;

ProcessorDescriptor Descriptor(const std::string& path, const std::string& name, int32_t id, bool main)
{
    return ProcessorDescriptor{path, name, id, main};
}

int CountCalls(FakeProcessor::Control& control, uint32_t op, float value)
{
    int count = 0;
    for (uint32_t i = 0; i < std::min(control.callCount.load(), FakeProcessor::kMaxCalls); ++i)
        if (control.calls[i].op == op && control.calls[i].value == value)
            ++count;
    return count;
}

class ManagerLoading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddLibraryFolder(FAKE_PROCESSOR_LIBRARY);
        control.Reset();
        control.main.paramCount = 1;
        std::snprintf(control.main.params[0].name, sizeof(control.main.params[0].name), "Gain");
    }

    bool LoadMain()
    {
        if (!manager.Init(&controller, nullptr, {Descriptor(FileName(FAKE_PROCESSOR_LIBRARY), "Fake", 0, true)}))
            return false;
        return manager.LoadPlugInsFactories();
    }

    FakeProcessor::Control& control = FakeControl(FAKE_PROCESSOR_LIBRARY);
    FakeController controller;
    PlugInsManager manager;
};

TEST(ManagerInit, OneProcessorGivesOneSlotAndMoreGiveThree)
{
    FakeController controller;
    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&controller, nullptr, {Descriptor("a.so", "A", 0, true)}));
    EXPECT_EQ(manager.GetSlotCount(), 1u);
    ASSERT_TRUE(manager.Init(&controller, nullptr, {Descriptor("a.so", "A", 0, true), Descriptor("b.so", "B", 1, false)}));
    EXPECT_EQ(manager.GetSlotCount(), 3u);
    EXPECT_NO_THROW(manager.GetOutgoingSlot(2));
    EXPECT_NO_THROW(manager.GetPreparedSlot(2));
    EXPECT_NO_THROW(manager.GetFrontOutputRecord(2));
}

TEST(ManagerInit, RejectsDescriptorsOutOfOrderOrWithoutName)
{
    struct Case
    {
        std::vector<ProcessorDescriptor> descriptors;
        bool valid;
    };
    const Case cases[] = {
        {{Descriptor("a.so", "A", 0, true), Descriptor("b.so", "B", 1, false), Descriptor("c.so", "C", 2, false)}, true},
        {{Descriptor("a.so", "A", 0, true), Descriptor("c.so", "C", 2, false)}, false},
        {{Descriptor("a.so", "", 0, true)}, false},
    };
    LogCapture log({"description"});
    for (const Case& test : cases)
    {
        log.Clear();
        FakeController controller;
        PlugInsManager manager;
        EXPECT_EQ(manager.Init(&controller, nullptr, test.descriptors), test.valid);
        EXPECT_EQ(log.Contains("one of the processor is bad"), !test.valid);
    }
}

TEST_F(ManagerLoading, PutsTheMainProcessorIntoSlotZeroSetUpForTheRate)
{
    manager.SetSampleRate(48000.0f);
    ASSERT_TRUE(LoadMain());
    PluginSlot& slot = manager.GetActiveSlot(0);
    ASSERT_TRUE(slot.HasHandler());
    EXPECT_EQ(slot.mProcessorId, 0);
    EXPECT_EQ(slot.mHandler->GetName(), "FakeProcessor");
    EXPECT_TRUE(slot.mHandler->IsInitialized());
    EXPECT_FLOAT_EQ(slot.mAppliedSampleRate, 48000.0f);
    EXPECT_EQ(slot.mHandler->FindParamId("Gain"), std::optional<uint32_t>(0));
    EXPECT_EQ(control.created.load(), 1u);
    EXPECT_EQ(CountCalls(control, FakeProcessor::kOpSetSampleRate, 48000.0f), 1);
}

TEST_F(ManagerLoading, ASlotIsSetUpForTheDefaultRateUntilTheHostsAndOncePerRate)
{
    // Before the host's set-up the manager's rate is 44100: the new processor is set up for it.
    ASSERT_TRUE(LoadMain());
    PluginSlot& slot = manager.GetActiveSlot(0);
    ASSERT_TRUE(slot.HasHandler());
    EXPECT_FLOAT_EQ(slot.mAppliedSampleRate, 44100.0f);
    EXPECT_EQ(CountCalls(control, FakeProcessor::kOpSetSampleRate, 44100.0f), 1);

    // The same rate again calls the handler no more; a new one once.
    manager.SetSampleRate(44100.0f);
    EXPECT_TRUE(manager.SetUpPluginSlot(slot));
    EXPECT_EQ(CountCalls(control, FakeProcessor::kOpSetSampleRate, 44100.0f), 1);
    manager.SetSampleRate(48000.0f);
    EXPECT_TRUE(manager.SetUpPluginSlot(slot));
    EXPECT_TRUE(manager.SetUpPluginSlot(slot));
    EXPECT_FLOAT_EQ(slot.mAppliedSampleRate, 48000.0f);
    EXPECT_EQ(CountCalls(control, FakeProcessor::kOpSetSampleRate, 48000.0f), 1);
}

TEST_F(ManagerLoading, SecondLoadChangesNothing)
{
    ASSERT_TRUE(LoadMain());
    PlugInHandler* first = manager.GetActiveHandler(0);
    LogCapture log({"internal"});
    EXPECT_TRUE(manager.LoadPlugInsFactories());
    EXPECT_TRUE(log.Contains("Plugins already loaded, no need to reload"));
    EXPECT_EQ(manager.GetActiveHandler(0), first);
    EXPECT_EQ(control.created.load(), 1u);
}

TEST_F(ManagerLoading, ALibraryWhoseFactoryThrowsIsReportedAndGivesNoEngine)
{
    control.factoryThrows = true;
    LogCapture log({"process", "internal", "init"});
    EXPECT_FALSE(LoadMain());
    control.factoryThrows = false;
    EXPECT_TRUE(log.HasMessage("process", CLog::kNotice, "Loading PlugIn " + std::string(FAKE_PROCESSOR_LIBRARY) + "..."));
    EXPECT_TRUE(log.HasMessage("process", CLog::kError, "ERROR : exception caught"));
    EXPECT_TRUE(log.HasMessage("internal", CLog::kError,
                               "could not load the engine \n[LOG] ## processor_name.c_str() = Fake"));
    EXPECT_FALSE(manager.GetActiveSlot(0).HasHandler());
    log.Clear();
    EXPECT_FALSE(manager.PutProcessorInstanceInSlot(manager.GetActiveSlot(0), 0, 73));
    EXPECT_TRUE(log.HasMessage("process", CLog::kError, "invalid handler 0 for mPlugInFactories"));

    // The engine-cache task names the processor it could not create.
    PluginSlot entry;
    manager.CreateProcessor(0, entry);
    EXPECT_FALSE(entry.HasHandler());
    EXPECT_TRUE(log.HasMessage("init", CLog::kError, "Failed to create processor for Fake"));
    EXPECT_EQ(control.created.load(), 0u);

    // An index past the descriptors loads nothing.
    EXPECT_FALSE(manager.LoadProcessorFactory(1));
    EXPECT_TRUE(log.HasMessage("process", CLog::kError, "invalid processor id"));
}

TEST_F(ManagerLoading, SameProcessorIsReusedAndAnEmptiedSlotsEngineIsKept)
{
    ASSERT_TRUE(LoadMain());
    PluginSlot& slot = manager.GetActiveSlot(0);
    PlugInHandler* engine = slot.mHandler.get();

    // The same id only applies the set-up again: a new rate once, the same rate not at all.
    manager.SetSampleRate(96000.0f);
    EXPECT_TRUE(manager.PutProcessorInstanceInSlot(slot, 0, PlugInsManager::kMainInstrumentId));
    EXPECT_TRUE(manager.SetUpPluginSlot(slot));
    EXPECT_EQ(slot.mHandler.get(), engine);
    EXPECT_EQ(CountCalls(control, FakeProcessor::kOpSetSampleRate, 96000.0f), 1);
    EXPECT_EQ(control.created.load(), 1u);

    // -1 empties the slot; the main processor's engine stays in the cache (capacity 0 or not).
    EXPECT_TRUE(manager.PutProcessorInstanceInSlot(slot, -1, PlugInsManager::kMainInstrumentId));
    EXPECT_FALSE(slot.HasHandler());
    EXPECT_EQ(slot.mProcessorId, -1);
    EXPECT_EQ(manager.GetCache().Count(), 1u);
    EXPECT_EQ(manager.CountInstances(0), 1u);
    EXPECT_EQ(manager.CountAllInstances(), 1u);

    // Asking for it again takes it back from the cache instead of creating one.
    EXPECT_TRUE(manager.PutProcessorInstanceInSlot(slot, 0, PlugInsManager::kMainInstrumentId));
    EXPECT_EQ(slot.mHandler.get(), engine);
    EXPECT_EQ(manager.GetCache().Count(), 0u);
    EXPECT_EQ(control.created.load(), 1u);
}

TEST_F(ManagerLoading, LibraryPathsOutsideTheProductFoldersOrMissingAreRefused)
{
    struct Case
    {
        std::string path;
        std::string message;
    };
    const std::string absolute = FAKE_PROCESSOR_LIBRARY;
    const Case cases[] = {
        {"missing_engine.so", "unable to find lib: missing_engine.so"},
        {absolute, "refused processor library path"},
        {"../testlibs/" + FileName(absolute), "refused processor library path"},
        {"", ""},
    };
    for (const Case& test : cases)
    {
        LogCapture log({"process", "internal"});
        PlugInsManager refused;
        ASSERT_TRUE(refused.Init(&controller, nullptr, {Descriptor(test.path, "Fake", 0, true)}));
        EXPECT_FALSE(refused.LoadPlugInsFactories()) << test.path;
        if (!test.message.empty())
        {
            EXPECT_TRUE(log.Contains(test.message)) << test.path;
        }
        EXPECT_TRUE(log.HasMessage("internal", CLog::kError,
                                   "could not load the engine \n[LOG] ## processor_name.c_str() = Fake"))
            << test.path;
        EXPECT_EQ(refused.FindFactories(0), nullptr);
        EXPECT_FALSE(refused.GetActiveSlot(0).HasHandler());
        log.Clear();
        EXPECT_FALSE(refused.PutProcessorInstanceInSlot(refused.GetActiveSlot(0), 0, 73));
        EXPECT_TRUE(log.Contains("invalid processorid 0 for mPlugInFactories")) << test.path;
    }
    EXPECT_EQ(control.created.load(), 0u);
}

TEST_F(ManagerLoading, AnAsyncLoadsDurationReachesThePerformanceRecorderOffTheAudioThread)
{
    Corvane::JuceCorvaneLib::Performance::PerformanceManagerImpl performance;
    ASSERT_TRUE(manager.Init(&controller, &performance, {Descriptor(FileName(FAKE_PROCESSOR_LIBRARY), "Fake", 0, true)}));
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    PlugInHandler& handler = *manager.GetActiveHandler(0);
    control.loading = true;
    EXPECT_TRUE(handler.CheckAsyncLoad());
    control.loading = false;
    EXPECT_FALSE(handler.CheckAsyncLoad());

    const char* unit = nullptr;
    float value = -1.0f;
    const std::string name = "FakeProcessor: async load duration";
    EXPECT_FALSE(performance.GetNamedValue(name, unit, value)); // the audio thread only parks it
    manager.FlushPerformanceMeasures();
    ASSERT_TRUE(performance.GetNamedValue(name, unit, value));
    EXPECT_EQ(std::string(unit, 2), "ms");
    EXPECT_GE(value, 0.0f);
    // Recorded once per load.
    performance.ClearNamedValues();
    manager.FlushPerformanceMeasures();
    EXPECT_FALSE(performance.GetNamedValue(name, unit, value));
}

TEST_F(ManagerLoading, APartProcessorTakesItsInstrumentFromItsLibraryPath)
{
    // The first folder or file name of the library path that names an instrument of the table
    // gives its id: by the display name with its generation, else by the table name of the
    // instrument's first row. The main processor is always the main instrument; a path naming
    // none gives 0.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("manager_instrument_paths." + std::to_string(getpid()));
    const std::string plain = FileName(FAKE_PROCESSOR_LIBRARY);
    const struct
    {
        std::string path;
        uint32_t instrumentId;
    } cases[] = {
        {"Tessaro/" + plain, 16u},         {"Tessaro3/" + plain, 73u}, {"Tessaro2/" + plain, 28u},
        {"Brandel/" + plain, 2u},          {"Lumeno K/" + plain, 37u}, {"Engines/Cavernis Reverb.so", 24u},
        {"Nebrix/Brandel/" + plain, 36u}, {plain, 0u},
    };
    std::vector<ProcessorDescriptor> descriptors{Descriptor(plain, "Main", 0, true)};
    for (const auto& test : cases)
    {
        const std::filesystem::path link = root / test.path;
        std::filesystem::create_directories(link.parent_path());
        std::filesystem::remove(link);
        if (test.path != plain)
            std::filesystem::create_symlink(FAKE_PROCESSOR_LIBRARY, link);
        descriptors.push_back(Descriptor(test.path, "Part", static_cast<int32_t>(descriptors.size()), false));
    }
    Corvane::Resources::GetInstance().AddNewResourcesPath(root.string() + "/");
    ASSERT_TRUE(manager.Init(&controller, nullptr, descriptors));
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    EXPECT_EQ(manager.GetActiveHandler(0)->GetInstrumentId(), static_cast<uint32_t>(PlugInsManager::kMainInstrumentId));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        PluginSlot entry;
        manager.CreateProcessor(static_cast<int32_t>(i + 1), entry);
        ASSERT_TRUE(entry.HasHandler()) << cases[i].path;
        EXPECT_EQ(entry.mHandler->GetInstrumentId(), cases[i].instrumentId) << cases[i].path;
    }
    std::filesystem::remove_all(root);
}

TEST_F(ManagerLoading, AnEngineThatFailsToInitialiseIsReported)
{
    LogCapture log({"internal"});
    control.main.refuseSetHandler = true;
    EXPECT_FALSE(LoadMain());
    EXPECT_TRUE(log.HasMessage("internal", CLog::kError, "could not init the engine FakeProcessor"));
}

TEST_F(ManagerLoading, SetUpFailuresNameTheHandlerAndTheirStep)
{
    ASSERT_TRUE(LoadMain());
    LogCapture log({"init"});
    PluginSlot& slot = manager.GetActiveSlot(0);
    manager.SetBlockSize(PlugInHandler::kMaxBlockSize); // refused for rebuffering
    EXPECT_FALSE(manager.SetUpPluginSlot(slot));
    EXPECT_FALSE(slot.mAppliedBlockSize.has_value());
    EXPECT_TRUE(log.HasMessage("init", CLog::kError,
                               "error when setting processor::setup on plug in handler FakeProcessor "
                               "PlugInsManager:473 [SetUpPluginSlot] "));

    // An engine whose own block is too large refuses any rate.
    manager.SetBlockSize(std::nullopt);
    control.main.blockSize = PlugInHandler::kMaxBlockSize;
    PluginSlot entry;
    manager.CreateProcessor(0, entry);
    ASSERT_TRUE(entry.HasHandler());
    EXPECT_EQ(entry.mAppliedSampleRate, 0.0f);
    EXPECT_TRUE(log.HasMessage("init", CLog::kError,
                               "error when setting processor::setup on plug in handler FakeProcessor "
                               "PlugInsManager:464 [SetUpPluginSlot] "));
}

TEST_F(ManagerLoading, PuttingAnEngineInASlotIsTimed)
{
    LogCapture log({"timing"});
    ASSERT_TRUE(LoadMain());
    EXPECT_TRUE(log.Contains(" | PutProcessorInstanceInSlot Tessaro : "));
    // The label carries the instrument's table name, without suffix or generation; no name for
    // id 0 or an id past the table.
    const struct
    {
        int32_t instrumentId;
        const char* label;
    } cases[] = {{2, "Brandel"}, {28, "Tessaro"}, {104, "Throbel Gate"}, {0, ""}, {105, ""}, {-1, ""}};
    for (const auto& test : cases)
    {
        log.Clear();
        PluginSlot entry;
        manager.PutProcessorInstanceInSlot(entry, 0, test.instrumentId);
        EXPECT_TRUE(log.Contains(std::string(" | PutProcessorInstanceInSlot ") + test.label + " : ")) << test.instrumentId;
    }
}

TEST_F(ManagerLoading, ADotSlashPathLoadsTheLibraryOfTheFolder)
{
    LogCapture log({"process"});
    ASSERT_TRUE(manager.Init(&controller, nullptr, {Descriptor("./" + FileName(FAKE_PROCESSOR_LIBRARY), "Fake", 0, true)}));
    EXPECT_TRUE(manager.LoadPlugInsFactories());
    EXPECT_FALSE(log.Contains("unable to find lib: "));
    EXPECT_TRUE(manager.GetActiveSlot(0).HasHandler());
}

TEST_F(ManagerLoading, LoadedFactoriesRefuseTheSameDescriptorsAgain)
{
    ASSERT_TRUE(LoadMain());
    LogCapture log({"description"});
    EXPECT_FALSE(manager.Init(&controller, nullptr, {Descriptor(FileName(FAKE_PROCESSOR_LIBRARY), "Fake", 0, true)}));
    EXPECT_TRUE(log.Contains("twice the same \n[LOG] ## desc.mProcessorId = 0\n[LOG] ## desc.mProcessorInstanceName = Fake"));
}

TEST_F(ManagerLoading, NothingIsPutWithoutAController)
{
    ASSERT_TRUE(manager.Init(nullptr, nullptr, {Descriptor(FileName(FAKE_PROCESSOR_LIBRARY), "Fake", 0, true)}));
    EXPECT_FALSE(manager.LoadPlugInsFactories());
    EXPECT_FALSE(manager.GetActiveSlot(0).HasHandler());
}

TEST(ManagerPreProcessor, SlotsShareOnePreProcessorEnabledOnTheFirst)
{
    AddLibraryFolder(FAKE_PREPROCESSOR_LIBRARY);
    FakeProcessor::Control& control = FakeControl(FAKE_PREPROCESSOR_LIBRARY);
    control.Reset();
    const std::string path = FileName(FAKE_PREPROCESSOR_LIBRARY);
    FakeController controller;
    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&controller, nullptr, {Descriptor(path, "Main", 0, true), Descriptor(path, "Part", 1, false)}));
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    ASSERT_NE(manager.GetSharedPreHandler(), nullptr);
    ASSERT_TRUE(manager.GetActiveSlot(0).HasHandler());
    EXPECT_TRUE(manager.GetActiveHandler(0)->HasPreProcessor());

    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(manager.GetActiveSlot(1), 1, 0));
    EXPECT_FALSE(manager.GetActiveHandler(1)->HasPreProcessor());
    // One pre-processor for the whole instance, beside the two processors.
    EXPECT_EQ(control.created.load(), 3u);
}

} // namespace
