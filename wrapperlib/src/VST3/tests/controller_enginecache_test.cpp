// The engine-cache settings of the actions file as processing set-up hands them to the processor
// manager: counts and capacity, the cache filled to the (lowered) minimums, the transition
// settings, and only the main slot's settings.

#include "helpers/controller/ActionsFile.h"
#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/ActionsTestHarness.h"
#include "helpers/mixer/FakeLibrary.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "platform/vst3/MessageThread.h"

#include <gtest/gtest.h>

namespace
{
using namespace Corvane::WrapperLib::ActionsTesting;
using namespace Corvane::WrapperLib::ControllerTesting;
using namespace Corvane::WrapperLib;
using Access = BaseControllerTestAccess;
using MixerTesting::FileName;

/// A bare controller over two test processors: the main one (id 0) and "Cached" (id 1).
class EngineCacheSetUpTest : public ::testing::Test
{
protected:
    EngineCacheSetUpTest()
    {
        MixerTesting::AddLibraryFolder(FAKE_PROCESSOR_LIBRARY);
        MixerTesting::AddLibraryFolder(FAKE_PREPROCESSOR_LIBRARY);
        mControl.Reset();
        ProcessorDescriptors::DestroyInstance();
        ProcessorDescriptors::GetInstance().Add(FileName(FAKE_PREPROCESSOR_LIBRARY), "Main", true);
        ProcessorDescriptors::GetInstance().Add(FileName(FAKE_PROCESSOR_LIBRARY), "Cached", false);
    }
    ~EngineCacheSetUpTest() override
    {
        // Released outside the host lock, as a host releases it, so the message thread it made ends.
        mController = nullptr;
        mControl.Reset();
    }

    void LoadMainActions(const std::string& body)
    {
        mTree.Touch("main_actions.xml", ActionsXml(body));
        Access::SetActionsPath(*mController, mTree.Path("main_actions.xml"));
        SlotContext context = mController->GetSlotContext(0);
        mController->LoadActionsXml(context, {});
    }

    /// A part slot's actions file is found by its base name, first in the resources folder.
    void LoadPartActions(const std::string& body)
    {
        mTree.Touch("cachepart_actions.xml", ActionsXml(body));
        Corvane::Resources& resources = Corvane::Resources::GetInstance();
        const std::string previous = resources.GetResourcesFolder();
        resources.SetResourcesFolder(mTree.Path(""));
        SlotContext context = mController->GetSlotContext(1);
        mController->LoadActionsXml(context, "cachepart");
        resources.SetResourcesFolder(previous);
    }

    PlugInsManager& SetUpProcessing()
    {
        const platform::vst3::HostCallLock lock;
        EXPECT_TRUE(mController->InitProcessing());
        return *mController->GetPlugInsManager();
    }

    DescriptionTesting::ProcessorRecordsScope mProcessorRecords;
    FakeProcessor::Control& mControl = MixerTesting::FakeControl(FAKE_PROCESSOR_LIBRARY);
    TempTree mTree;
    Steinberg::IPtr<BaseController> mController = Steinberg::owned(new BaseController());
};

const char* const kCache = "<engine_cache max_count=\"5\" smooth_transition=\"1\" transition_kind=\"play_both\" "
                           "wait_for_async_load=\"1\"><instrument name=\"Cached\" min_count=\"4\" max_count=\"2\"/>"
                           "</engine_cache>";
} // namespace

TEST_F(EngineCacheSetUpTest, TheMainSlotsSettingsReachTheManager)
{
    LoadMainActions(kCache);
    PlugInsManager& manager = SetUpProcessing();

    EXPECT_EQ(manager.GetEngineCacheCapacity(), 5u);
    const std::map<int32_t, PlugInsManager::EngineCacheSetting>& settings = manager.GetEngineCacheSettings();
    ASSERT_EQ(settings.size(), 1u);
    ASSERT_EQ(settings.count(1), 1u);
    // A minimum of 4 over a maximum of 2: the manager applies 2.
    EXPECT_EQ(settings.at(1).mPreloadCount, 2u);
    EXPECT_EQ(settings.at(1).mMaximum, 2u);
    // The processors were loaded before the settings came: the cache is filled afterwards.
    EXPECT_EQ(manager.GetCache().CountOf(1), 2u);
    EXPECT_EQ(mControl.created.load(), 2u);
    EXPECT_EQ(manager.GetPresetTransitionKind(), PlugInsManager::kTransitionPlayBoth);
    EXPECT_TRUE(manager.GetWaitForAsyncLoad());
}

TEST_F(EngineCacheSetUpTest, APartSlotsSettingsHaveNoEffect)
{
    LoadPartActions(kCache);
    ASSERT_NE(mController->GetSlotInfo(1).mEngineCache, nullptr) << "the part slot keeps its own";
    ASSERT_EQ(mController->GetSlotInfo(0).mEngineCache, nullptr);
    PlugInsManager& manager = SetUpProcessing();

    EXPECT_EQ(manager.GetEngineCacheCapacity(), 0u);
    EXPECT_TRUE(manager.GetEngineCacheSettings().empty());
    EXPECT_EQ(manager.GetCache().Count(), 0u);
    EXPECT_EQ(mControl.created.load(), 0u);
    EXPECT_EQ(manager.GetPresetTransitionKind(), PlugInsManager::kTransitionNone);
    EXPECT_FALSE(manager.GetWaitForAsyncLoad());
}
