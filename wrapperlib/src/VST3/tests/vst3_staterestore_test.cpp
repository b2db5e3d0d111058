// A host state restored as a preset load: the restored values reach the listeners of the
// parameters, the parts' values come back, and a state saved by this build restores the same
// values. Beside it the small services read at start-up and at a part's load.

#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/controller/ControllerTestSupport.h"
#include "helpers/controller/PartInstrument.h"
#include "helpers/controller/ProductTreeRestorer.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/GUI/StateStream.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;
using Corvane::JuceCorvaneLib::PresetData;
using Access = Corvane::WrapperLib::BaseControllerTestAccess;
namespace fs = std::filesystem;

// Id under which both fixtures of this file register the test part, together with the description
// name "staterestore_part". The tests put the part into slot 1 by passing this id to ReloadParams,
// and PartLevel() builds its parameter id from the same pair of id and slot.
constexpr uint32_t kPartId = 7101;

// Two initialised controllers over one product tree: mFirst is edited and saved, mSecond receives
// the state. The parameter ids in mSaved are picked from mFirst but used on both, which works
// because both read the same descriptions.
class StateRestoreTest : public HostedTest
{
protected:
    void SetUp() override
    {
        // Both descriptions have to be on disk before Make() runs, because it looks them up and
        // initialises from them; without the GUI description its browser check fails.
        const TempTree& tree = ProductTree::Get().Tree();
        // A GUI description gives the controllers their preset browser.
        tree.Touch("strikefront_gui.xml", "<?xml version=\"1.0\"?><rootnode/>");
        tree.Touch("staterestore_part.xml", PartInstrumentDescription());
        mFirst = Make();
        mSecond = Make();
        // An empty list would let the loops over the saved values pass without checking anything,
        // hence the assertion that follows.
        mSaved = RestoredHostParams(*mFirst, 4);
        ASSERT_FALSE(mSaved.empty());
    }
    void TearDown() override
    {
        // EXPECT rather than ASSERT, so a failing first controller does not keep the second from
        // being terminated.
        EXPECT_EQ(mFirst->terminate(), Steinberg::kResultOk);
        EXPECT_EQ(mSecond->terminate(), Steinberg::kResultOk);
    }

    // The checks inside are EXPECTs because gtest's ASSERT macros need a void function. A failed
    // step is therefore reported, but the controller is still returned.
    ControllerPtr Make()
    {
        ControllerPtr controller(new NamedPartController(kPartId, "staterestore_part"));
        controller->FindDescriptionFiles("strikefront.so");
        EXPECT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        EXPECT_NE(controller->GetBrowserController(), nullptr);
        return controller;
    }

    static std::string StateOf(BaseController& controller) { return SavedState(controller); }
    static ParamId PartLevel() { return PartParamId(kPartId, 1, "Part Level"); }

    ControllerPtr mFirst;
    ControllerPtr mSecond;
    std::vector<ParamId> mSaved;
};

TEST_F(StateRestoreTest, RestoredValuesReachTheirListenersAndThePartsComeBack)
{
    // Held to the end of the test body, so it covers the loads, the edits and the restore, and is
    // released before TearDown terminates the controllers.
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(lock.LockWasGained());
    // The part is loaded into both controllers before the state is taken. What the restore has to
    // show is therefore the part's value coming back, not the part itself being loaded.
    mFirst->ReloadParams(1, static_cast<int32_t>(kPartId));
    mSecond->ReloadParams(1, static_cast<int32_t>(kPartId));
    ASSERT_EQ(mSecond->GetSlotInstrumentId(1), kPartId);
    EditHostParams(*mFirst, mSaved, 0.3);
    // 0.875 is exactly representable as a float, so the tolerance further down only has to cover
    // the trip through the state. The level is checked apart from the map, which is built from
    // mSaved alone.
    mFirst->SetParam(OriginCode(EditOrigin::kEdit), PartLevel(), 0.875f);
    // The expectation is read back from the controller instead of being assumed from the 0.3 edit,
    // so whatever a parameter made of that edit is what the second controller must show.
    const std::map<ParamId, double> expected = HostParamValues(*mFirst, mSaved);
    const std::string state = StateOf(*mFirst);

    NotedValues listener;
    std::vector<ParamId> heard = mSaved;
    heard.push_back(PartLevel());
    // A fatal failure inside a helper only leaves the helper; this wrapper makes it end the test
    // too.
    ASSERT_NO_FATAL_FAILURE(RestoreListening(*mSecond, state, heard, listener));

    for (const auto& [id, value] : expected)
    {
        EXPECT_NEAR(mSecond->getParamNormalized(static_cast<Steinberg::Vst::ParamID>(id)), value, 1e-6) << id;
        ASSERT_TRUE(listener.mHeard.count(id) != 0) << "the listener of " << id << " heard the restored value";
    }
    EXPECT_NEAR(mSecond->GetParamValue(PartLevel()), 0.875f, 1e-6) << "the part's value is restored";
    EXPECT_NEAR(listener.mHeard[PartLevel()], 0.875f, 1e-6);
    // The restored record is the preset manager's current one.
    EXPECT_EQ(mSecond->GetCurrentPresetData().id.name, "STATE");
}

TEST_F(StateRestoreTest, AStateSavedByThisBuildRestoresTheSameValues)
{
    EditHostParams(*mFirst, mSaved, 0.55);
    const std::string state = StateOf(*mFirst);
    // The comparison is made on the parsed parameter values and not on the archive's bytes, so
    // other contents of the record may differ.
    PresetData saved;
    ParseStateArchive(state, 0, saved);
    // The first pass restores over the second controller's own values, the second pass over values
    // that are already restored. A conversion that drifts with each save and load would show up in
    // pass 1.
    for (int pass = 0; pass < 2; ++pass)
    {
        BytesStream stream(state);
        ASSERT_EQ(mSecond->setState(&stream), Steinberg::kResultOk);
        // Compared exactly, without the tolerance used in the test above.
        EXPECT_EQ(HostParamValues(*mSecond, mSaved), HostParamValues(*mFirst, mSaved));
        PresetData again;
        ParseStateArchive(StateOf(*mSecond), 0, again);
        EXPECT_EQ(again.paramValues, saved.paramValues) << "pass " << pass;
    }
}

TEST_F(StateRestoreTest, TheStandaloneStateCarriesOnlyAnEditedMidiConfiguration)
{
    Access::SetHostName(*mFirst, "Standalone Corvane");
    PresetData record;
    ParseStateArchive(StateOf(*mFirst), 0, record);
    EXPECT_EQ(record.textValues.count("__STATE__RESERVED__MIDICONFIG"), 0u);
    mFirst->GetMidiAssignmentManager()->MarkMidiConfigModified(false);
    ASSERT_TRUE(mFirst->GetMidiAssignmentManager()->GetCurrentMidiConfig(false).mModified);
    // The same record is read into again. It had no such entry after the first archive, so the
    // entry found now comes from the second one.
    ParseStateArchive(StateOf(*mFirst), 0, record);
    EXPECT_EQ(record.textValues.count("__STATE__RESERVED__MIDICONFIG"), 1u);
}

TEST_F(StateRestoreTest, AnArchiveAfterAPrefixThatDoesNotReadEndsTheReadAsAFailure)
{
    const std::string state = StateOf(*mFirst);
    // Six characters stand before the archive, and only its first 60 bytes follow, so the data
    // neither starts with the archive nor holds all of a longer one.
    BytesStream broken("prefix" + state.substr(0, 60));
    LogCapture capture({"state"});
    EXPECT_EQ(mSecond->setState(&broken), Steinberg::kResultFalse);
    // The expected text stops at the colon after the file name, so the test does not depend on
    // what the log prints behind it.
    EXPECT_TRUE(capture.Contains("Condition failed  => false\nin file : BaseControllerState.cpp:"));
    EXPECT_FALSE(mSecond->IsStateReceived());
}

// ---- Services read at start-up and at a part's load ----------------------------------------

class ControllerServicesTest : public HostedTest
{
protected:
    void SetUp() override
    {
        ProductTree::Get().Tree().Touch("staterestore_part.xml", PartInstrumentDescription());
        mController.reset(new NamedPartController(kPartId, "staterestore_part"));
        mController->FindDescriptionFiles("strikefront.so");
        ASSERT_EQ(mController->initialize(mHost), Steinberg::kResultOk);
    }
    // gtest runs this even after a fatal failure in SetUp; mController is already set before the
    // ASSERT there, so it is not null here.
    void TearDown() override { EXPECT_EQ(mController->terminate(), Steinberg::kResultOk); }
    ControllerPtr mController;
};

TEST_F(ControllerServicesTest, TheAccessibilityFileReadsItsFirstLine)
{
    const fs::path file = mController->GetAccessibilityStatePath();
    // An ofstream creates the file but not its directories.
    fs::create_directories(file.parent_path());
    // Only a first line that is exactly "1" means on, with or without a line end and also with
    // "\r\n". "11" is off although it begins with 1, and "\n1\n" is off because its first line is
    // empty.
    for (const auto& [text, on] : {std::tuple{"1\n", true}, std::tuple{"1", true}, std::tuple{"1\r\n", true},
                                   std::tuple{"0\n", false}, std::tuple{"1\n0\n", true}, std::tuple{"11\n", false},
                                   std::tuple{"\n1\n", false}})
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // it is read. Binary mode keeps the line ends as written, and truncation removes the
        // previous case.
        std::ofstream(file, std::ios::trunc | std::ios::binary) << text;
        const auto [value, found] = mController->ReadAccessibilityState();
        EXPECT_TRUE(found);
        EXPECT_EQ(value, on) << '"' << text << '"';
    }
    fs::remove(file);
    // The second member tells a missing file from one that says off.
    EXPECT_FALSE(mController->ReadAccessibilityState().second);
}

TEST_F(ControllerServicesTest, ACachedPartDescriptionKeepsItsMidiLearnFlags)
{
    const platform::vst3::HostCallLock lock;
    mController->ReloadParams(1, static_cast<int32_t>(kPartId));
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Get(kPartId);
    ParamDescriptor& level = table.GetDescriptorForCorvaneMandatoryParameter(
        *ParameterDescriptors::GetParamIdxFromName(kPartId, "Part Level"));
    EXPECT_FALSE(level.HasFlag(kFlagMidiAssignable)) << "the first read clears it";
    // Set again after that read (as another road may): a later load answers from the cache.
    level.SetFlag(kFlagMidiAssignable, true);
    // Id 0 goes into slot 1 in between, so that the next call loads the part anew.
    mController->ReloadParams(1, 0);
    mController->ReloadParams(1, static_cast<int32_t>(kPartId));
    EXPECT_EQ(mController->GetSlotInstrumentId(1), kPartId);
    // A fresh read would have cleared the flag, as the first one did; finding it set shows that
    // the table was taken as it stood.
    EXPECT_TRUE(level.HasFlag(kFlagMidiAssignable));
    // The table belongs to a process-wide instance, so the flag is put back to what the first read
    // left.
    level.SetFlag(kFlagMidiAssignable, false);
    mController->ReloadParams(1, 0);
}

/// A preset manager that is still processing its asynchronous load.
class ProcessingPresetManager : public Corvane::JuceCorvaneLib::IPresetManager
{
public:
    bool GetProcessingFlag() const override { return true; }
};

TEST_F(ControllerServicesTest, ADeferredEngineSwapIsLeftToTheAudioRoad)
{
    const platform::vst3::HostCallLock lock;
    PlugInsManager& manager = *mController->GetPlugInsManager();
    const PlugInHandler* playing = manager.GetActiveSlot(0).mHandler.get();
    const PlugInHandler* prepared = PrepareMainEngine(*mController);
    // If both slots held the same handler, the pointer comparisons below could not tell a swap
    // from none.
    ASSERT_NE(prepared, playing);
    IPresetManager* own = mController->GetPresetManager();
    ProcessingPresetManager processing;
    Access::SetPresetManager(*mController, &processing);
    manager.SetWaitForAsyncLoad(true);

    mController->SwapSlotSets({false, false}, 0);
    EXPECT_EQ(manager.GetActiveSlot(0).mHandler.get(), playing) << "the swap waits for the load";
    EXPECT_EQ(manager.GetPreparedSlot(0).mHandler.get(), prepared);
    EXPECT_FALSE(mController->GetSlotInfo(0).mEngineSwap) << "the exchange no longer owns the swap";

    // The load finished: a later exchange does not swap the engine a second time.
    Access::SetPresetManager(*mController, own);
    manager.SetWaitForAsyncLoad(false);
    // The manager no longer waits, yet nothing moves: the first exchange already cleared
    // mEngineSwap, and this one finds no swap of its own to do.
    mController->SwapSlotSets({false, false}, 0);
    EXPECT_EQ(manager.GetActiveSlot(0).mHandler.get(), playing);
    // The prepared slot still holds the engine that was not swapped in; it is given processor id
    // -1 and instrument id 0 before the controller is terminated.
    manager.PutProcessorInstanceInSlot(manager.GetPreparedSlot(0), -1, 0);
}

TEST_F(HostedTest, TheVariationDefaultSetsTheVariationsParameterAndTellsItsListeners)
{
    // The block is added before the controller is made, since initialisation is what reads the
    // description. This is also why the test uses the plain fixture and builds its own controller.
    ASSERT_TRUE(AddToProductKeyboardBlock("<param name=\"Variations\" transmittedtoprocessor=\"0\"/>\n"));
    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    {
        // The lock and the listener both end with this block, before the controller is terminated.
        const platform::vst3::HostCallLock lock;
        const ParamId id = ProductParamId("Variations");
        ASSERT_TRUE(IsInternalParamId(id));
        NotedValues listener;
        // Attached only around the one call, so what the listener hears comes from
        // ApplyVariationDefault, and it is detached before it goes out of scope.
        controller->AttachParamAction(id, &listener);
        controller->ApplyVariationDefault(0.5f);
        controller->DetachParamAction(id, &listener);
        EXPECT_FLOAT_EQ(controller->GetParamValue(id), 0.5f);
        ASSERT_EQ(listener.mHeard.count(id), 1u);
        EXPECT_FLOAT_EQ(listener.mHeard[id], 0.5f);
    }
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

} // namespace
#endif
