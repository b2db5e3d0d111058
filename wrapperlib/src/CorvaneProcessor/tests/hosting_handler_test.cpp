// The processor handler against the test processor library loaded at run time: library loading,
// parameter discovery, set-up, value scaling and the processor's callbacks.
#include "helpers/hosting/FakeLibrary.h"

#include "basictools/common/CException.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Corvane;
using namespace Corvane::WrapperLib;
using HostingTest::FakeLibrary;
using HostingTest::FlushAudioLog;

namespace
{
/// libm's absolute path: a real shared library without the processor export.
std::string LibraryWithoutFactory()
{
    // The cast picks the double overload of cos, since an overloaded name has no single address to
    // take. The result of dladdr is not checked: info starts zeroed, so a failed lookup leaves
    // dli_fname null and the function returns an empty string.
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&std::cos)), &info);
    return info.dli_fname != nullptr ? info.dli_fname : "";
}

/// True when a captured line's message is `before`, this file's source position
/// ("PlugInHandler.cpp:<line> [<function>] ") and `after`, and nothing else.
bool HasPositionedMessage(LogCapture& log, const std::string& before, const std::string& function,
                          const std::string& after)
{
    // The leading "| " anchors the message to the start of its field, so text that merely precedes
    // `before` inside a longer message does not match.
    const std::string head = "| " + before + "PlugInHandler.cpp:";
    const std::string tail = " [" + function + "] " + after + "\n";
    for (const std::string& line : log.Lines())
    {
        const size_t at = line.find(head);
        // The size test comes first because it keeps the later subtraction from wrapping below
        // zero. It also keeps head and tail from overlapping, so whatever lies between them can
        // only be the line number. A captured entry can hold several text lines, so the tail is
        // compared at the end of the whole entry.
        if (at == std::string::npos || line.size() < at + head.size() + tail.size() ||
            line.compare(line.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        const size_t digits = at + head.size();
        const size_t end = line.size() - tail.size();
        // Between head and tail there must be at least one character and nothing but digits. For
        // "PlugInHandler.cpp:214 [Init] ..." the scan starts at the 2 and must stop exactly at the
        // space that opens the tail. Leaving the number itself free lets the source lines move
        // without breaking the tests.
        if (end > digits && line.find_first_not_of("0123456789", digits) == end)
            return true;
    }
    return false;
}

// The descriptor keeps a pointer to the list, not a copy, so `items` must outlive every use of the
// result. With `discrete` false the list is still attached, which lets a test show that the flag
// alone decides whether a value is mapped.
ParamDescriptor Discrete(const ItemList& items, bool discrete = true)
{
    ParamDescriptor descriptor;
    descriptor.mName = "Choice";
    descriptor.mDiscrete = discrete;
    descriptor.mItemList = &items;
    return descriptor;
}

// Builds one text for each value, "item0", "item1" and so on, so both vectors have the same
// length.
ItemList MakeItems(std::vector<int32_t> values, bool automatic)
{
    ItemList items;
    for (size_t i = 0; i < values.size(); ++i)
        items.texts.push_back("item" + std::to_string(i));
    // Moved only after the loop, which still needs the size of `values`.
    items.processorValues = std::move(values);
    items.automaticValues = automatic;
    return items;
}
} // namespace

// Each case stops the load at a later stage: no file at the path, a file that is no library, and a
// real library that lacks the export. All three must end with both pointers null and a message of
// their own, which is why one log capture can serve the whole loop.
TEST(ProcessorLibraryLoading, FailuresGiveTwoNullFactoriesWithTheirMessage)
{
    LogCapture log({"process"});
    const std::string notLibrary = (std::filesystem::temp_directory_path() / "hosting_not_a_library.so").string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // text is on disk before the load is tried.
    std::ofstream(notLibrary) << "not an ELF file";

    struct Case
    {
        std::string path;
        std::string message;
    };
    for (const Case& c : {Case{"/nonexistent/folder/processor.so", "Library not found - Path = /nonexistent"},
                          Case{notLibrary, "Library not loaded - Path = " + notLibrary + " Error : "},
                          Case{LibraryWithoutFactory(), "Factory Create Error : "}})
    {
        // Declared before the factories so that it is destroyed after them, as their code lives in
        // the loaded library.
        SharedLibrary library;
        const ProcessorFactories factories = PlugInHandler::LoadProcessorLibrary(library, c.path);
        EXPECT_EQ(factories.processorFactory, nullptr) << c.path;
        EXPECT_EQ(factories.preProcessorFactory, nullptr) << c.path;
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
    }
}

// Here the library loads and its export is found, but the call for a factory yields nothing. The
// variant with a pre-processor must give up both factories, not just the failing one.
TEST(ProcessorLibraryLoading, ANullFactoryIsReported)
{
    LogCapture log({"process"});
    for (const char* path : {FAKE_PROCESSOR_LIBRARY, FAKE_PREPROCESSOR_LIBRARY})
    {
        // Compared as std::string because the paths are C strings, where == would compare
        // addresses.
        FakeLibrary fake(std::string(path) == FAKE_PREPROCESSOR_LIBRARY);
        // Must be set before the load, since the factories are requested during it.
        fake.Control().factoryFails = true;
        SharedLibrary library;
        const ProcessorFactories factories = PlugInHandler::LoadProcessorLibrary(library, path);
        EXPECT_EQ(factories.processorFactory, nullptr) << path;
        EXPECT_EQ(factories.preProcessorFactory, nullptr) << path; // the pre-processor's is destroyed
        fake.Control().factoryFails = false;
    }
    // One error for each of the two loads: the pre-processor variant does not add a second one for
    // its other factory.
    EXPECT_EQ(log.CountMessage("process", CLog::kError, "ERROR : Factory could not be created"), 2u);
}

// A library without a pre-processor is a normal case and gives a null second factory next to a
// valid first one. The asserts stop the test before a null factory would be dereferenced.
TEST(ProcessorLibraryLoading, FindsTheFactoriesAndReadsTheirTexts)
{
    LogCapture log({"process"});
    SharedLibrary plain;
    const ProcessorFactories single = PlugInHandler::LoadProcessorLibrary(plain, FAKE_PROCESSOR_LIBRARY);
    ASSERT_NE(single.processorFactory, nullptr);
    EXPECT_EQ(single.preProcessorFactory, nullptr);
    EXPECT_STREQ(Processor::GetFactoryProductText(*single.processorFactory), "FakeProcessor");
    EXPECT_TRUE(log.Contains(" -- Name    : FakeProcessor"));
    EXPECT_TRUE(log.Contains(" -- Version : 1.2.3"));

    // A second SharedLibrary leaves the first one loaded, so its factory stays usable until the
    // end of the test.
    SharedLibrary withPre;
    const ProcessorFactories both = PlugInHandler::LoadProcessorLibrary(withPre, FAKE_PREPROCESSOR_LIBRARY);
    ASSERT_NE(both.processorFactory, nullptr);
    ASSERT_NE(both.preProcessorFactory, nullptr);
    EXPECT_STREQ(Processor::GetFactoryProductText(*both.preProcessorFactory), "FakePre");
}

// Parameters get their ids in the order they are added: Volume is 0, Mode is 1 and Table is 2. The
// lookups below rely on that order.
TEST(PlugInHandlerInit, DiscoversParametersAndTheirValueCounts)
{
    FakeLibrary library;
    FakeLibrary::AddParam(library.Control().main, "Volume");
    FakeLibrary::AddParam(library.Control().main, "Mode", 5);
    FakeLibrary::AddParam(library.Control().main, "Table", 0, true, 64);
    auto handler = library.MakeHandler();

    EXPECT_TRUE(handler->IsInitialized());
    EXPECT_EQ(handler->GetParamInfoMap(0).size(), 3u);
    EXPECT_EQ(handler->FindParamId("Mode"), std::optional<uint32_t>(1));
    EXPECT_FALSE(handler->FindParamId("Missing").has_value());
    EXPECT_FALSE(handler->AreAllParamsContinuous());
    EXPECT_EQ(handler->GetOwnParamValueCount(1), 5u);
    // A count of 0 means the parameter has no discrete steps. An unknown id such as 99 gives the
    // same answer instead of an error, so the count cannot be used to test whether a parameter
    // exists.
    EXPECT_EQ(handler->GetOwnParamValueCount(0), 0u);
    EXPECT_EQ(handler->GetOwnParamValueCount(99), 0u);
    const ProcessorParamInfo& table = handler->GetParamInfoMap(0).at(2);
    EXPECT_EQ(table.kind, ProcessorParamInfo::kKindData);
    EXPECT_EQ(table.dataSize, 64u);
    EXPECT_FLOAT_EQ(table.secondValue, 1.0f); // the host's default, untouched by the processor
}

// Every field of the fake is set to something other than the host's default, so a field that a
// generation does not provide shows up as that default. Generation 5, for instance, has a maximum
// rate of 96000 in the fake but must report 384000.
TEST(PlugInHandlerInit, ReadsTheDescriptionTheWayItsGenerationProvidesIt)
{
    struct Case
    {
        // What the fake is built as, which differs from the reported generation only in the legacy
        // row: there a generation 9 processor is read as generation 1 and yields the counts alone.
        int32_t generation;
        bool legacy;
        int32_t expectedGeneration;
        int32_t expectedSideChains;
        float expectedMaxRate;
        // Defaults for the rows that leave out the last columns: no MIDI ports and the host's own
        // minimum rate.
        int32_t expectedMidiPorts = 0;
        float expectedMinRate = 44100.0f;
    };
    // 0-1 the counts, 2-3 with feedback and block size, 4 side chains, 5 the flag byte, 6-8 the
    // MIDI outputs, 9 the sample-rate range too.
    for (const Case& c : {Case{9, false, 9, 2, 96000.0f, 3, 22050.0f}, Case{8, false, 8, 2, 384000.0f, 3},
                          Case{7, false, 7, 2, 384000.0f, 3}, Case{6, false, 6, 2, 384000.0f, 3},
                          Case{5, false, 5, 2, 384000.0f}, Case{4, false, 4, 2, 384000.0f},
                          Case{3, false, 3, 0, 384000.0f}, Case{2, false, 2, 0, 384000.0f},
                          Case{0, false, 0, 0, 384000.0f}, Case{9, true, 1, 0, 384000.0f}})
    {
        FakeLibrary library;
        FakeProcessor::ProcessorSpec& processorLayout = library.Control().main;
        // The layout has to be complete before MakeHandler, because the description is read while
        // the handler initialises.
        processorLayout.generation = c.generation;
        processorLayout.sideChains = 2;
        processorLayout.feedback = 1;
        processorLayout.midiPorts = 3;
        processorLayout.minRate = 22050.0f;
        processorLayout.maxRate = 96000.0f;
        FakeLibrary::AddParams(processorLayout, 2);
        auto handler = library.MakeHandler(true, c.legacy);
        const Processor::Info_V6& info = handler->GetInfo();
        EXPECT_EQ(info.mVersion, c.expectedGeneration) << c.generation;
        EXPECT_EQ(info.mNbSideChainInputs, c.expectedSideChains) << c.generation;
        EXPECT_FLOAT_EQ(info.mMaxSampleRate, c.expectedMaxRate) << c.generation;
        EXPECT_FLOAT_EQ(info.mMinSampleRate, c.expectedMinRate) << c.generation;
        EXPECT_EQ(info.mNbMidiOutputPorts, c.expectedMidiPorts) << c.generation;
        // The counts are read whatever the generation, so these two have no column in the table.
        EXPECT_EQ(info.mNbOutputs, 2);
        EXPECT_EQ(info.mParameterNumber, 2);
        // Generations 0 and 1 describe the counts only (12 bytes).
        EXPECT_EQ(handler->GetFeedbackCount(), c.expectedGeneration <= 1 ? 0u : 1u) << c.generation;
    }
}

// Each block has its own library and handler but shares the log, which works because each one
// looks for a different message.
TEST(PlugInHandlerInit, RefusalsAndEmptyProcessors)
{
    LogCapture log({"process"});
    {
        FakeLibrary library;
        library.Control().main.refuseSetHandler = true;
        // MakeHandler(false) leaves the handler uninitialised so that the result of Initialize can
        // be checked here.
        EXPECT_FALSE(library.MakeHandler(false)->Initialize(false));
        EXPECT_TRUE(log.Contains("Processor init failed"));
    }
    {
        FakeLibrary library;
        FakeLibrary::AddParams(library.Control().main, 4);
        // Two of the four parameters are read before the failure at index 2. Partial success does
        // not count: the handler must stay uninitialised.
        library.Control().main.failParamInfoAt = 2;
        auto handler = library.MakeHandler(false);
        EXPECT_FALSE(handler->Initialize(false));
        EXPECT_FALSE(handler->IsInitialized());
        EXPECT_TRUE(log.Contains("ERROR : Processor Parameters info can not be accessed for idx 2"));
    }
    {
        FakeLibrary library; // no parameters: initialises after the condition report
        EXPECT_TRUE(library.MakeHandler()->IsInitialized());
        EXPECT_TRUE(log.Contains("ERROR : inProcessor.GetInfo().mParameterNumber empty !"));
    }
    {
        // A handler may be built around a null processor. Initialize, SetUpProcessing, Process and
        // Terminate must then each return false instead of reaching through the pointer.
        PlugInHandler withoutProcessor("none", 0, nullptr);
        EXPECT_FALSE(withoutProcessor.Initialize(false));
        EXPECT_TRUE(log.Contains("Processor has not been initialized"));
        float rate = 48000.0f;
        EXPECT_FALSE(withoutProcessor.SetUpProcessing(rate));
        Processor::CorvaneProcessData data;
        EXPECT_FALSE(withoutProcessor.Process(data));
        EXPECT_FALSE(withoutProcessor.Terminate());
        EXPECT_TRUE(log.Contains("ERROR : Handler is not initialized, always call initialize first"));
    }
}

// Names and ids are treated differently: a repeated name makes initialisation throw, while a
// repeated id is logged and initialisation goes on.
TEST(PlugInHandlerInit, DuplicateNamesThrowAfterTheLoopDuplicateIdsOnlyLog)
{
    LogCapture log({"process"});
    {
        FakeLibrary library;
        FakeLibrary::AddParam(library.Control().main, "Same");
        FakeLibrary::AddParam(library.Control().main, "Same");
        FakeLibrary::AddParam(library.Control().main, "Last");
        auto handler = library.MakeHandler(false);
        ExpectCException([&] { handler->Initialize(false); },
                         "[PluginHandler] Duplicate param name found in processor during initialisation",
                         "Corvane::WrapperLib::PlugInHandler::Init");
        // The index reported is that of the second occurrence, as the first "Same" was still
        // unique when it was read.
        EXPECT_TRUE(log.Contains("Duplicate param name: Same, idx: 1, paramId:1"));
        EXPECT_EQ(handler->GetParamInfoMap(0).size(), 3u); // every parameter was read first
    }
    {
        FakeLibrary library;
        FakeLibrary::AddParam(library.Control().main, "First");
        FakeLibrary::AddParam(library.Control().main, "Second");
        // Gives the second parameter the id of the first, so both compete for one entry in the
        // map.
        library.Control().main.params[1].id = 0;
        auto handler = library.MakeHandler();
        EXPECT_TRUE(log.Contains("Duplicate param id: 0 for param: Second, idx: 1"));
        // The later parameter has replaced the earlier one under the shared id.
        EXPECT_STREQ(handler->GetParamInfoMap(0).at(0).name, "Second");
    }
}

// A block size asked for by the processor must reach the rebufferizer and be written back into the
// processor's own record. A refused size must stop the set-up before the processor is told a
// sample rate.
TEST(PlugInHandlerSetUp, BlockSizeRulesAndTheDescriptionWriteBack)
{
    LogCapture log({"process"});
    FakeLibrary library;
    FakeLibrary::AddParams(library.Control().main, 1);
    library.Control().main.blockSize = 128;
    auto handler = library.MakeHandler();
    float rate = 96000.0f;
    ASSERT_TRUE(handler->SetUpProcessing(rate));
    // An unchecked downcast, valid only while the fake processor implements this interface.
    auto* processor = static_cast<Processor::IProcessor_V9*>(handler->GetProcessor());
    EXPECT_EQ(processor->GetInfoRecordV6()->mBlockSize, 128);
    EXPECT_EQ(handler->GetRebufferizer().GetInternalBlockSize(), 128u);
    ASSERT_EQ(library.Calls(FakeProcessor::kOpSetSampleRate).size(), 1u);
    EXPECT_FLOAT_EQ(library.Calls(FakeProcessor::kOpSetSampleRate)[0].value, 96000.0f);

    FakeLibrary tooLarge;
    FakeLibrary::AddParams(tooLarge.Control().main, 1);
    tooLarge.Control().main.blockSize = 4096;
    auto refused = tooLarge.MakeHandler();
    // Drops the calls made during initialisation, so the check below sees only what the set-up
    // did.
    tooLarge.ClearCalls();
    // A size of 4096 gets through initialisation and is refused only here.
    EXPECT_FALSE(refused->SetUpProcessing(rate));
    EXPECT_TRUE(log.Contains("New buffer size (4096) is bigger than max allowed (4096)"));
    EXPECT_TRUE(tooLarge.Calls(FakeProcessor::kOpSetSampleRate).empty());
}

// The limit counts only while rebuffering is enabled: 4095 is accepted, 4096 is refused, and 9000
// passes because it is disabled. The cases share one handler and their order matters. The first
// leaves rebuffering on, so the second shows that a refused request switches it off instead of
// keeping the earlier setting.
TEST(PlugInHandlerSetUp, FixedRebufferingSizeLimit)
{
    FakeLibrary library;
    auto handler = library.MakeHandler();
    struct Case
    {
        uint32_t size;
        bool enabled;
        bool accepted;
        bool storedEnabled;
    };
    for (const Case& c : {Case{4095, true, true, true}, Case{4096, true, false, false}, Case{9000, false, true, false}})
    {
        EXPECT_EQ(handler->SetRebufferizing({c.size, c.enabled}), c.accepted) << c.size;
        EXPECT_EQ(handler->GetRebufferizer().GetRebufferingSettings().enabled, c.storedEnabled) << c.size;
    }
}

// A normalised value picks an item, and that item's processor value is normalised again over the
// processor's own range. With five items and nine processor values, 0.5 picks item 0.5 * 4 = 2,
// whose value is 4, and 4 / 8 gives 0.5. The automatic list is used with a processor count of 0
// and its values come out unchanged.
TEST(PlugInHandlerScaling, DiscreteValuesBothWays)
{
    const ItemList automatic = MakeItems({0, 1, 2}, true);
    const ItemList explicitValues = MakeItems({0, 2, 4, 6, 8}, false);
    struct Case
    {
        const ItemList* items;
        uint32_t processorCount;
        float in;
        float out;
    };
    for (const Case& c : {Case{&automatic, 0, 1.0f, 1.0f}, Case{&automatic, 0, 0.5f, 0.5f},
                          Case{&automatic, 0, 0.0f, 0.0f}, Case{&explicitValues, 9, 0.5f, 0.5f},
                          Case{&explicitValues, 9, 1.0f, 1.0f}})
    {
        // Starts outside the range 0 to 1, so a result that was never written cannot pass for a
        // scaled one.
        float result = -1.0f;
        EXPECT_TRUE(PlugInHandler::ScaleParamValueToIProcessor(Discrete(*c.items), c.in, c.processorCount, result));
        EXPECT_FLOAT_EQ(result, c.out) << c.in;
    }
    // The way back: processor value 4 of 9 (x = 0.5) is item 2 of 5.
    EXPECT_FLOAT_EQ(PlugInHandler::ScaleIProcessorValueToParam(Discrete(explicitValues), 0.5f, 9), 0.5f);
    // Continuous descriptors pass through both ways.
    float passed = 0.0f;
    // 0.37 lies on none of the three items' steps, so any mapping through the list would change
    // it.
    EXPECT_TRUE(PlugInHandler::ScaleParamValueToIProcessor(Discrete(automatic, false), 0.37f, 0, passed));
    EXPECT_FLOAT_EQ(passed, 0.37f);
    EXPECT_FLOAT_EQ(PlugInHandler::ScaleIProcessorValueToParam(Discrete(automatic, false), 0.37f, 0), 0.37f);
}

// The two directions report failure differently. Towards the processor, 1.0 picks the item with
// value 7, which is outside 0 to 2, and the call returns false. On the way back, 0.5 * 2 gives
// index 1, which is not in {0, 7}; that call has no status to return, so it yields 0 and only the
// log tells.
TEST(PlugInHandlerScaling, UnmappableValuesAreReported)
{
    LogCapture log({"parameters"});
    const ItemList shortList = MakeItems({0, 7}, false);
    float result = 0.0f;
    // Processor value 7 does not fit 3 processor values.
    EXPECT_FALSE(PlugInHandler::ScaleParamValueToIProcessor(Discrete(shortList), 1.0f, 3, result));
    // Processor index 1 of 3 is no item's value.
    EXPECT_FLOAT_EQ(PlugInHandler::ScaleIProcessorValueToParam(Discrete(shortList), 0.5f, 3), 0.0f);
    // The messages have to be flushed out of the audio log before the capture is searched.
    FlushAudioLog();
    EXPECT_TRUE(HasPositionedMessage(log, "", "ScaleParamValueToIProcessor",
                                     "wrong value to map\n[LOG] ## desc.mName = Choice\n"
                                     "[LOG] ## desc_value_mapped = 7\n[LOG] ## inProcessorValueNb = 3"));
    EXPECT_TRUE(HasPositionedMessage(log, "", "ScaleIProcessorValueToParam",
                                     "wrong value to map\n[LOG] ## inDesc.mName = Choice\n"
                                     "[LOG] ## processor_values_size = 2\n[LOG] ## processor_int = 1\n"
                                     "[LOG] ## inProcessorValueNb = 3"));
}

// A packet is refused for an id that is not in the handler's map and for a handler that was never
// initialised, and each refusal has its own message.
TEST(PlugInHandlerPackets, PacketsCarryTheScaledValueOrTheirFailure)
{
    LogCapture log({"internal", "parameters"});
    FakeLibrary library;
    FakeLibrary::AddParam(library.Control().main, "Mode", 5);
    auto handler = library.MakeHandler();
    const ItemList items = MakeItems({0, 1, 2, 3, 4}, true);
    ParamDescriptor descriptor = Discrete(items);
    descriptor.mProcessorParamIndex = 0;

    ParamPacket packet;
    ASSERT_TRUE(handler->CreateParameterPacket(descriptor, 0.5f, packet));
    EXPECT_EQ(packet.index, 0u);
    EXPECT_EQ(packet.reserved, 0);
    EXPECT_FLOAT_EQ(packet.value, 0.5f); // item 2 of 5 = processor value 2 of 5

    // Only Mode exists, under id 0, so 42 is unknown and the message gives a map size of 1.
    descriptor.mProcessorParamIndex = 42;
    EXPECT_FALSE(handler->CreateParameterPacket(descriptor, 0.5f, packet));
    FlushAudioLog();
    EXPECT_TRUE(log.Contains("processor param id 42 (Choice) not found on audio engine (map size is 1) 'FakeProcessor'"));

    auto notInitialised = library.MakeHandler(false);
    // Back to the valid id, so that the missing initialisation is the only reason left for a
    // refusal.
    descriptor.mProcessorParamIndex = 0;
    EXPECT_FALSE(notInitialised->CreateParameterPacket(descriptor, 0.5f, packet));
    FlushAudioLog();
    // Here the text stands in front of the source position, so nothing is expected after it.
    EXPECT_TRUE(HasPositionedMessage(log, " The Pluginhandler is not initialized ", "CreateParameterPacket", ""));
}

// The handler is terminated by hand, initialised again and then destroyed while still initialised,
// so the destructor has a processor to end.
TEST(PlugInHandlerLifecycle, TerminateClearsAndTheDestructorTerminates)
{
    FakeLibrary library;
    FakeLibrary::AddParams(library.Control().main, 3);
    {
        auto handler = library.MakeHandler();
        ASSERT_TRUE(handler->Terminate());
        EXPECT_FALSE(handler->IsInitialized());
        EXPECT_TRUE(handler->GetParamInfoMap(0).empty());
        EXPECT_TRUE(handler->Initialize(false)); // a second Initialize rebuilds the maps
        EXPECT_EQ(handler->GetParamInfoMap(0).size(), 3u);
        // Leaves only the calls made by the destructor, which runs at the closing brace.
        library.ClearCalls();
    }
    const auto calls = library.Calls();
    // Guards the access to the first and last call. The processor must be terminated before it is
    // destroyed.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, FakeProcessor::kOpTerminate);
    EXPECT_EQ(calls.back().op, FakeProcessor::kOpDestroyed);
}

// Level 1 maps to a warning and 2 to an error; the other levels tried, 0 and 7, become notices.
// Logging and dumping need no processor, so the handler here has none and is never initialised.
TEST(PlugInHandlerCallbacks, LogLevelsAndDumpFiles)
{
    LogCapture log({"external"});
    PlugInHandler handler("callbacks", 0, nullptr);
    handler.LogMessage("careful", 1);
    handler.LogMessage("broken", 2);
    handler.LogMessage("fyi", 7);
    handler.LogMessage("plain", 0);
    EXPECT_TRUE(log.HasMessage("external", CLog::kWarning, "careful"));
    EXPECT_TRUE(log.HasMessage("external", CLog::kError, "broken"));
    EXPECT_TRUE(log.HasMessage("external", CLog::kNotice, "fyi"));
    EXPECT_TRUE(log.HasMessage("external", CLog::kNotice, "plain"));

    const TempTree tree;
    const std::filesystem::path folder = tree.Root();
    const std::filesystem::path previous = std::filesystem::current_path();
    // The dump is written to the current working folder, so the process moves into an empty one
    // where the file is easy to find. The old folder is restored before the first assert, as a
    // failing assert leaves the function and would strand later tests there.
    std::filesystem::current_path(folder);
    // The zero byte in the middle shows where a dump ends: all 14 bytes are passed in, but only
    // the 6 before the zero reach the file.
    const char bytes[] = "dumped\0hidden";
    handler.DumpData(bytes, sizeof(bytes));
    std::filesystem::current_path(previous);

    std::vector<std::filesystem::path> dumps;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        dumps.push_back(entry.path());
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].extension(), ".dumplog");
    EXPECT_EQ(dumps[0].filename().string().find(' '), std::string::npos);
    std::ifstream file(dumps[0]);
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "dumped");
    EXPECT_TRUE(log.HasMessage("external", CLog::kNotice, "Dump data in file " + dumps[0].filename().string()));

    // A working folder that is gone: the file cannot be opened, and that is reported with its name.
    log.Clear();
    const std::filesystem::path gone = folder / "gone";
    std::filesystem::create_directory(gone);
    std::filesystem::current_path(gone);
    // Linux lets a process remove its own working folder. It then stays in a folder where no file
    // can be created, which makes the open fail.
    std::filesystem::remove(gone);
    handler.DumpData(bytes, sizeof(bytes));
    std::filesystem::current_path(previous);
    // The file name is not known in advance, so it is taken from the announcement, which is logged
    // even when the open fails. The log was cleared above, so the name of the first dump cannot be
    // found by mistake.
    std::string name;
    for (const std::string& line : log.Lines())
        if (const size_t at = line.find("Dump data in file "); at != std::string::npos)
            name = line.substr(at + 18, line.size() - at - 19);
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(log.HasMessage("external", CLog::kError, "File failed to open" + name));
}

// CheckAsyncLoad is polled and returns true while a load is running. The duration is logged once a
// poll finds that a load seen earlier has ended, so a load must be polled at least once while it
// runs.
TEST(PlugInHandlerAsyncLoad, ReportsTheEndOfALoad)
{
    LogCapture log({"timing"});
    FakeLibrary library;
    auto handler = library.MakeHandler();
    EXPECT_FALSE(handler->CheckAsyncLoad());
    library.Control().loading = true;
    EXPECT_TRUE(handler->CheckAsyncLoad());
    library.Control().loading = false;
    EXPECT_FALSE(handler->CheckAsyncLoad());
    FlushAudioLog();
    EXPECT_TRUE(log.Contains("FakeProcessor: async load duration: "));

    FakeLibrary older;
    older.Control().main.generation = 6;
    older.Control().loading = true;
    EXPECT_FALSE(older.MakeHandler()->CheckAsyncLoad()); // generation 6 has no asynchronous load
}
