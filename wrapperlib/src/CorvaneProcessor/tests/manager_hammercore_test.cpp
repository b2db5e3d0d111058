// End to end through the processor manager: an instrument description that names the processor
// library is read, the library is loaded by path the way the plug-in loads it, the main
// processor lands in slot 0 and every parameter binds to the engine parameter of its name; a
// name the engine does not know is reported and leaves the rest bound. With hammerCore built,
// this is the product's own description and engine; otherwise the fake processor library.

#include "helpers/DescriptionFixture.h"
#include "helpers/mixer/FakeLibrary.h"
#include "helpers/mixer/MixerTestSupport.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "wrapperlib/src/CorvaneProcessor/ContentLoader.h"
#include "wrapperlib/src/CorvaneProcessor/Mixer/PlugInsMixer.h"

#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
using namespace Corvane::WrapperLib::MixerTesting;

constexpr const char* kGhostEngineName = "Orro_NO_SUCH_PARAM";

/// The description with one more parameter, whose engine name no engine knows.
std::string DescriptionWithGhost(std::string text)
{
    const std::string ghost = "<vst>\n    <param name=\"Ghost Param\" processor_paramname=\"" +
                              std::string(kGhostEngineName) + "\"/>";
    const size_t at = text.find("<vst>");
    if (at != std::string::npos)
        text.replace(at, 5, ghost);
    return text;
}

#if defined(HAMMERCORE_LIBRARY)
constexpr const char* kEngineLibrary = HAMMERCORE_LIBRARY;

std::string Description()
{
    std::ifstream file(std::string(TESSARO_RESOURCES_DIR) + "/strikefront.xml");
    std::stringstream text;
    text << file.rdbuf();
    return DescriptionWithGhost(text.str());
}
#else
constexpr const char* kEngineLibrary = FAKE_PROCESSOR_LIBRARY;

/// A small instrument over the fake library, whose parameters the control block names.
std::string Description()
{
    FakeProcessor::Control& control = FakeControl(FAKE_PROCESSOR_LIBRARY);
    control.Reset();
    const char* names[] = {"Orro_VOLUME", "Orro_DYNAMICS", "Orro_UNISON"};
    control.main.paramCount = 3;
    for (uint32_t i = 0; i < 3; ++i)
        std::snprintf(control.main.params[i].name, sizeof(control.main.params[i].name), "%s", names[i]);
    return DescriptionWithGhost(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode version=\"1.0.0\">\n"
        "<processor instance=\"Fake\" libname=\"fakeprocessor\" libpath=\".\" libpath64=\".\" is_main=\"1\"/>\n"
        "<vst><param name=\"VST3_CtrlAllNotesOff\" transmittedtoprocessor=\"0\"/><param name=\"VST3_CtrlAllSoundsOff\" transmittedtoprocessor=\"0\"/>"
        "<param name=\"Volume\" processor_paramname=\"Orro_VOLUME\"/>"
        "<param name=\"Dynamics\" processor_paramname=\"Orro_DYNAMICS\"/>"
        "<param name=\"Unison\" processor_paramname=\"Orro_UNISON\"/></vst>\n<internal/>\n</rootnode>\n");
}
#endif

TEST(ManagerEngineLibrary, DescriptionNamingTheLibraryYieldsBoundProcessors)
{
    // The manager reads the product's id: the case loads into a table of its own there and
    // leaves the processor records as it found them.
    const DescriptionTesting::ProcessorRecordsScope records;
    const DescriptionTesting::InstrumentTableScope productTable(PlugInsManager::kMainInstrumentId);
    TempTree tree;
    const std::string path = tree.Touch("Tessaro.xml", Description());
    ContentLoader loader(PlugInsManager::kMainInstrumentId, true, {"None", "Keyboard"});
    ASSERT_EQ(loader.Load(path, nullptr), MultiThreadLoader::kLoaded) << loader.GetErrorMessage();
    InstrumentParamDesc& table =
        InstrumentParamDescArray::GetInstance().Get(static_cast<uint32_t>(PlugInsManager::kMainInstrumentId));

    AddLibraryFolder(kEngineLibrary);
    FakeController controller;
    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&controller, nullptr));
    ASSERT_EQ(manager.GetSlotCount(), 1u);
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    PluginSlot& slot = manager.GetActiveSlot(0);
    ASSERT_TRUE(slot.HasHandler());
    ASSERT_TRUE(slot.mHandler->IsInitialized());
    EXPECT_EQ(slot.mHandler->GetGeneration(), 9);

    TestSlotSource source(table);
    const std::string conf = (std::filesystem::temp_directory_path() / "manager_engine_log.conf").string();
    LogCapture log(conf, {"parameters"});
    EXPECT_FALSE(manager.SetUpSlotParameters(slot, false, source));
    EXPECT_TRUE(log.Contains("param `" + std::string(kGhostEngineName) + "` not found in the engine `" +
                             slot.mHandler->GetName() + "`. Meaning VST not recognized"));

    size_t bound = 0;
    const auto check = [&](const std::deque<ParamDescriptor>& descriptors) {
        for (const ParamDescriptor& descriptor : descriptors)
        {
            if (descriptor.mTransmission == kNotTransmitted || descriptor.mProcessorParamName.empty() ||
                descriptor.mProcessorParamName == kGhostEngineName)
                continue;
            const std::optional<uint32_t> engineId = slot.mHandler->FindParamId(descriptor.mProcessorParamName);
            ASSERT_TRUE(engineId.has_value()) << descriptor.mName;
            EXPECT_EQ(descriptor.mProcessorParamIndex, static_cast<int32_t>(*engineId)) << descriptor.mName;
            ++bound;
        }
    };
    check(table.GetVstParamDescriptors());
    check(table.GetInternalParamDescriptors());
#if defined(HAMMERCORE_LIBRARY)
    EXPECT_GE(bound, 50u) << "the product's description binds most of its parameters";
#else
    EXPECT_EQ(bound, 3u);
#endif
    EXPECT_EQ(table.GetDescriptor(*table.GetParamIdxFromName("Ghost Param")).mProcessorParamIndex, -1);

    // The bound engine plays through the mixer.
    TestRoad road;
    PlugInsMixer mixer(road, manager);
    mixer.SetUp(44100.0f, {});
    SlotTransitionState state;
    TestHostBlock block(256);
    EXPECT_TRUE(mixer.Process(block.data, state));
}

} // namespace
