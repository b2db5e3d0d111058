// The controller's actions files and slot preferences on a test instrument: the main slot
// without an actions file, include folders, the internal ids of the last slot, the samples
// description of an instrument, and which preference values a save keeps.

#include "helpers/controller/ActionsFile.h"
#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/ActionsTestHarness.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/SampleExportHelper.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace RegistrationTests
{
using namespace Corvane::WrapperLib::ActionsTesting;
using namespace Corvane::WrapperLib::ControllerTesting;
using namespace Corvane::WrapperLib;
using Access = BaseControllerTestAccess;

class RegistrationRig : public ::testing::Test
{
    // Taken once the controller made the message thread; released before the controller goes, as a
    // host releases it, so the message thread it made ends.
    std::optional<platform::vst3::HostCallLock> mLock;

protected:
    ~RegistrationRig() override { mLock.reset(); }
    RegistrationRig()
    {
        mLock.emplace();
        mA = mInstrument.AddFloat("A", true, 0.1f);
        mInstrument.AddFloat("Volume", false, 0.5f);
    }
    void Register(uint32_t slot = 0)
    {
        SlotContext block = mController->GetSlotContext(slot);
        mController->AddParameters(block, Access::Tables(*mController), mInstrument.Id());
    }
    /// Loads slot 0's actions file (none for an empty path); the exception's text, or empty.
    std::string LoadActions(const std::string& path)
    {
        return LoadSlotActions(*mController, path);
    }

    TempTree mTree;
    TestInstrument mInstrument;
    ParamId mA = 0;
    Steinberg::IPtr<BaseController> mController = Steinberg::owned(new BaseController());
};

TEST_F(RegistrationRig, TheMainSlotWithoutAnActionsFileFailsWithTheMissingRootNode)
{
    Register();
    LogCapture log({"description"});
    const std::string error = LoadActions("");
    ExpectLocatedText(error, "Node (rootnode) required not defined ", "wrapperlib/src/VST3/BaseController");
    EXPECT_TRUE(log.Contains("[XML] Error on parse file "));
}

TEST_F(RegistrationRig, IncludesResolveAgainstTheOutermostFilesFolder)
{
    Register();
    // The nested include names a file that exists both beside the outer file and beside the
    // including one; the outer folder's wins.
    const auto limiter = [](int voices) {
        return ActionsXml("<poly_limiter><instrument name=\"Tessaro3\" max_voices=\"" + std::to_string(voices) +
                       "\"/></poly_limiter>");
    };
    mTree.Touch("top/inner.xml", limiter(10));
    mTree.Touch("top/sub/inner.xml", limiter(20));
    mTree.Touch("top/sub/middle.xml", ActionsXml("<xmlfile_actions filename=\"inner.xml\"/>"));
    mTree.Touch("top/main.xml", ActionsXml("<xmlfile_actions filename=\"sub/middle.xml\"/>"));
    ASSERT_EQ(LoadActions(mTree.Path("top/main.xml")), "");
    const PolyLimiter* limits = mController->GetSlotInfo(0).mPolyLimiter.get();
    ASSERT_NE(limits, nullptr);
    EXPECT_EQ(limits->GetPolyConfigs().at(BaseController::kProductInstrumentId)[0].mMaxVoices, 10);
}

TEST_F(RegistrationRig, TheLastSlotsInternalIdsStartAtItsMillionWithTheInternalBit)
{
    Register(2);
    const SlotInfo& slot = mController->GetSlotInfo(2);
    ASSERT_EQ(slot.mInternalParameters.size(), 1u);
    EXPECT_EQ(slot.mInternalParameters[0]->GetId(), static_cast<ParamId>(2000000u | 0x80000000u));
    EXPECT_FLOAT_EQ(mController->GetParamValue(static_cast<ParamId>(2000000u | 0x80000000u)), 0.1f);
}

TEST_F(RegistrationRig, TheSamplesDescriptionComesFromTheLiveManagerOrTheInstrumentsFile)
{
    const std::string saved = Corvane::Resources::GetInstance().GetResourcesFolder();
    struct Restore
    {
        std::string folder;
        ~Restore() { Corvane::Resources::GetInstance().SetResourcesFolder(folder); }
    } restore{saved};
    Corvane::Resources::GetInstance().SetResourcesFolder(mTree.MakeDir("res") + "/");
    const std::string name = Corvane::JuceCorvaneLib::GetInstrumentName(15, true);
    ASSERT_FALSE(name.empty());

    // Not loaded anywhere: the instrument's own actions file.
    SampleExportInfo info;
    EXPECT_FALSE(mController->ReadSamplesManagerInfo(15, info)) << "no file";
    mTree.Touch("res/" + name + "_actions.xml",
                ActionsXml("<samplesmanager extension=\".wav\"><sample param=\"Sample A\" processor_param=\"Path A\"/>"
                        "<sample param=\"Sample B\" processor_param=\"Path B\"/></samplesmanager>"));
    ASSERT_TRUE(mController->ReadSamplesManagerInfo(15, info));
    EXPECT_EQ(info.mSampleParamNames, (std::vector<std::string>{"Sample A", "Sample B"}));
    EXPECT_EQ(info.mProcessorParamNames, (std::vector<std::string>{"Path A", "Path B"}));
    mTree.Touch("res/" + name + "_actions.xml", "<?xml version=\"1.0\"?>\n<other/>\n");
    LogCapture log({"description"});
    EXPECT_FALSE(mController->ReadSamplesManagerInfo(15, info));
    EXPECT_TRUE(log.Contains("[XML] Error on parse file " + mTree.Path("res/" + name + "_actions.xml")));

    // Loaded in a slot without a samples manager: no description, the file is not read.
    mTree.Touch("res/" + name + "_actions.xml",
                ActionsXml("<samplesmanager extension=\".wav\"><sample param=\"Sample A\" processor_param=\"Path A\"/>"
                        "</samplesmanager>"));
    ASSERT_TRUE(mController->ReadSamplesManagerInfo(15, info));
    Register();
    Access::SetSlotInstrumentId(*mController, 0, 15);
    EXPECT_FALSE(mController->ReadSamplesManagerInfo(15, info));
}

/// A float preference, with or without the optimised save.
ParamDescriptor PreferenceFloat(const std::string& name, float value, bool optimized)
{
    ParamDescriptor descriptor;
    descriptor.mName = name;
    descriptor.mDisplayName = name;
    descriptor.mDefaultValue.SetFloat(value);
    descriptor.SetFlag(kFlagSavedInPrefFile);
    if (optimized)
        descriptor.SetFlag(kFlagOptimizeSave);
    return descriptor;
}

ParamDescriptor PreferenceData(const std::string& name, size_t size, bool variable)
{
    ParamDescriptor descriptor;
    descriptor.mName = name;
    descriptor.mDisplayName = name;
    const std::vector<uint8_t> zeros(size, 0);
    descriptor.mDefaultValue = ParamValue(zeros.data(), zeros.size());
    descriptor.SetFlag(kFlagSavedInPrefFile);
    if (variable)
        descriptor.SetFlag(kFlagVariableSize);
    return descriptor;
}

float StoredFloat(const Preferences& preferences, const std::string& name, float none = -9.0f)
{
    for (const auto& [key, value] : preferences.mParamValues)
        if (key == name)
            return value;
    return none;
}

TEST_F(RegistrationRig, AnOptimisedFullSaveKeepsTheStoredValueOfADefaultButASingleSaveWritesIt)
{
    const ParamId optimized = mInstrument.Add(PreferenceFloat("Opt", 0.5f, true), true);
    const ParamId plain = mInstrument.Add(PreferenceFloat("Plain", 0.5f, false), true);
    Register();
    Preferences& preferences = mController->GetSlotInfo(0).mPreferences;
    preferences.SetResourcesFolder(mTree.Path("resources"));
    std::filesystem::create_directories(mTree.Path("tmp"));
    preferences.mParamValues = {{"Opt", 0.9f}, {"Plain", 0.9f}};

    // Both at their default: the optimised one keeps what was stored, the other is written.
    ASSERT_TRUE(mController->SaveSlotPreferences(0));
    EXPECT_FLOAT_EQ(StoredFloat(preferences, "Opt"), 0.9f);
    EXPECT_FLOAT_EQ(StoredFloat(preferences, "Plain"), 0.5f);
    // Away from the default the optimised one is written too.
    mController->SetParam(2, optimized, 0.7f);
    mController->SetParam(2, plain, 0.6f);
    ASSERT_TRUE(mController->SaveSlotPreferences(0));
    EXPECT_FLOAT_EQ(StoredFloat(preferences, "Opt"), 0.7f);
    // Back at the default, a save of that one id writes it whatever the flag says.
    mController->SetParam(2, optimized, 0.5f);
    ASSERT_TRUE(mController->SaveSlotPreferences(0));
    EXPECT_FLOAT_EQ(StoredFloat(preferences, "Opt"), 0.7f);
    ASSERT_TRUE(mController->SaveSlotPreferences(0, optimized));
    EXPECT_FLOAT_EQ(StoredFloat(preferences, "Opt"), 0.5f);
}

TEST_F(RegistrationRig, AStoredBlockLongerThanTheDefaultNeedsTheVariableSize)
{
    const ParamId fixed = mInstrument.Add(PreferenceData("Fixed", 2, false), true);
    const ParamId variable = mInstrument.Add(PreferenceData("Variable", 2, true), true);
    Register();
    Preferences& preferences = mController->GetSlotInfo(0).mPreferences;
    preferences.mDataValues = {{"Fixed", {1, 2, 3}}, {"Variable", {4, 5, 6}}};
    EXPECT_TRUE(mController->ApplySlotPreferences(0));
    size_t size = 0;
    const uint8_t* bytes = nullptr;
    mController->GetParamDataInfo(fixed, size, bytes);
    EXPECT_EQ(size, 2u) << "the longer block is not applied";
    mController->GetParamDataInfo(variable, size, bytes);
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(bytes[2], 6u);
    // A block no longer than the default is applied without the flag.
    preferences.mDataValues = {{"Fixed", {7}}};
    mController->ApplySlotPreferences(0);
    mController->GetParamDataInfo(fixed, size, bytes);
    ASSERT_EQ(size, 1u);
    EXPECT_EQ(bytes[0], 7u);
}

} // namespace RegistrationTests
