// The controller with its own preset manager: host state saved and restored through the
// manager's wrapper and load, the wrapper's selection left as it was, a broken state refused,
// and a preset load reaching the live parameters.

#include "helpers/controller/ControllerTestSupport.h"

#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/GUI/StateStream.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/Presets/PresetParamWrapper.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;
using Corvane::JuceCorvaneLib::PresetData;
using Corvane::JuceCorvaneLib::PresetLoadRequest;

/// A memory stream holding `bytes`, positioned at its start.
class PresetManagerStateTest : public HostedTest
{
protected:
    // Sorts the product's float parameters into the ids the tests work with: up to six host ones
    // that state keeps, the first host one it leaves out, and up to eight internal ones that state
    // keeps. A host parameter's id is its index in the descriptor table, so the cast in the loop
    // is enough; internal ids have to be built with MakeParamId.
    void SetUp() override
    {
        // A GUI description without a "database" element: the browser works for the product.
        ProductTree::Get().Tree().Touch("strikefront_gui.xml", "<?xml version=\"1.0\"?><rootnode/>");
        mFirst = Make();
        mSecond = Make();
        const auto& host = mFirst->GetProductParamDesc().GetVstParamDescriptors();
        for (uint32_t index = 0; index < host.size(); ++index)
        {
            const ParamDescriptor& descriptor = host[index];
            // Only plain float parameters qualify: the tests write a number and expect to read it
            // back after a load, which the other kinds need not allow.
            if (!descriptor.mDefaultValue.IsFloat() || descriptor.HasFlag(kFlagResetOnLoad) || descriptor.mHasStream)
                continue;
            // A saved parameter that fails the other conditions, or comes seventh, falls through
            // to the second branch and is turned away there by its flag. So mUnsaved only ever
            // gets an id without kFlagSavedInState, and just the first such one.
            if (descriptor.HasFlag(kFlagSavedInState) && !descriptor.HasFlag(kFlagOptimizeSave) &&
                !descriptor.mDiscrete && mSaved.size() < 6)
                mSaved.push_back(static_cast<ParamId>(index));
            else if (!descriptor.HasFlag(kFlagSavedInState) && mUnsaved == kInvalidParamId)
                mUnsaved = static_cast<ParamId>(index);
        }
        // Tests take front() and back() of this list, which must not be empty. A fatal failure
        // here makes gtest skip the test body, while TearDown still runs.
        ASSERT_FALSE(mSaved.empty());
        // Internal floats saved in state, taken from the front (the reserved ones come last).
        const auto& internal = mFirst->GetProductParamDesc().GetInternalParamDescriptors();
        for (uint32_t index = 0; index < internal.size() && mSavedInternal.size() < 8; ++index)
        {
            const ParamDescriptor& descriptor = internal[index];
            // Parameters with an item list are left out besides the discrete ones, as the state
            // test writes 0.25 or 0.75 and needs most such values to be taken as they are.
            if (descriptor.mDefaultValue.IsFloat() && descriptor.HasFlag(kFlagSavedInState) &&
                !descriptor.HasFlag(kFlagResetOnLoad) && !descriptor.HasFlag(kFlagOptimizeSave) && !descriptor.mHasStream &&
                !descriptor.mDiscrete && descriptor.mItemList == nullptr)
                mSavedInternal.push_back(MakeParamId(0, index, true));
        }
        ASSERT_FALSE(mSavedInternal.empty());
    }
    void TearDown() override
    {
        // Goes through pointers to the two members, so the holders themselves are used and not
        // copied. One may still be empty when SetUp stopped early.
        for (ControllerPtr* controller : {&mFirst, &mSecond})
            if (*controller)
            {
                // A posted second step works with the manager, and terminate takes the manager
                // away, as the checks below show. The wait therefore has to come first.
                WaitForLoads(**controller);
                EXPECT_EQ((*controller)->terminate(), Steinberg::kResultOk);
                EXPECT_EQ((*controller)->GetPresetManager(), nullptr);
                EXPECT_EQ((*controller)->GetBrowserController(), nullptr);
            }
    }

    // Checks with EXPECT since gtest's fatal ASSERT cannot be used in a function that returns a
    // value. TearDown ends only mFirst and mSecond; a test that makes a further controller has to
    // terminate it itself.
    ControllerPtr Make()
    {
        ControllerPtr controller = MakeController();
        EXPECT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        return controller;
    }

    // Needs a controller that is initialised and not yet terminated, as the manager exists only in
    // between. The reference must not be kept past terminate.
    static PresetManager& Manager(BaseController& controller)
    {
        auto* manager = dynamic_cast<PresetManager*>(controller.GetPresetManager());
        EXPECT_NE(manager, nullptr);
        return *manager;
    }

    /// Waits until a posted second step of a load has run.
    static void WaitForLoads(BaseController& controller)
    {
        auto* manager = dynamic_cast<PresetManager*>(controller.GetPresetManager());
        // Gives up after 400 naps of 5 ms, about two seconds, without reporting it; the caller's
        // next check then fails instead. With no manager or no step outstanding it returns at
        // once, so it cannot wait for a load whose second step has not been posted yet.
        for (int wait = 0; manager != nullptr && wait < 400 && (manager->IsStep2Pending() || manager->IsStep2Running());
             ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    void Edit(BaseController& controller, double base) { EditHostParams(controller, mSaved, base); }
    // Keyed by id, so two results can be compared as a whole; that comparison is exact, with no
    // tolerance.
    std::map<ParamId, double> Values(BaseController& controller) { return HostParamValues(controller, mSaved); }

    static std::string StateOf(BaseController& controller)
    {
        Steinberg::MemoryStream stream;
        EXPECT_EQ(controller.getState(&stream), Steinberg::kResultOk);
        // Built from pointer and size, as the archive may hold zero bytes that would cut a plain C
        // string short.
        return std::string(stream.getData(), static_cast<size_t>(stream.getSize()));
    }

    // Takes host ids only, since the id is used directly as the index. Names read from mFirst
    // serve for presets loaded into mSecond too, both being controllers of the same product.
    std::string NameOf(ParamId id) const
    {
        return mFirst->GetProductParamDesc().GetVstParamDescriptors()[static_cast<size_t>(id)].mName;
    }

    ControllerPtr mFirst;
    ControllerPtr mSecond;
    std::vector<ParamId> mSaved;
    std::vector<ParamId> mSavedInternal;
    // Stays kInvalidParamId when every suitable host parameter is saved in state; a test that uses
    // it has to check first.
    ParamId mUnsaved = kInvalidParamId;
};

TEST_F(PresetManagerStateTest, InitialiseWiresTheManagerAndItsBrowser)
{
    PresetManager& manager = Manager(*mFirst);
    ASSERT_NE(mFirst->GetBrowserController(), nullptr);
    EXPECT_EQ(manager.FindPresetBrowserController(), mFirst->GetBrowserController());
    EXPECT_NE(manager.GetPresetParamWrapper(), nullptr);
    EXPECT_NE(&Manager(*mSecond), &manager);
}

// The browser keeps its result-list choices as slot values: each slot and each controller
// has its own.
TEST_F(PresetManagerStateTest, SlotValuesAreKeptPerSlotAndController)
{
    PresetManager& manager = Manager(*mFirst);
    float value = -1.0f;
    // A miss returns false and leaves the output alone, which the -1 set beforehand makes visible.
    EXPECT_FALSE(manager.FindSlotValue("Column3", value, 0));
    EXPECT_EQ(value, -1.0f);
    manager.SetSlotValue("Column3", 2.0f, false, 0);
    ASSERT_TRUE(manager.FindSlotValue("Column3", value, 0));
    EXPECT_EQ(value, 2.0f);
    // The third argument differs from the first call, yet the value is replaced either way: 2
    // becomes 1.
    manager.SetSlotValue("Column3", 1.0f, true, 0);
    ASSERT_TRUE(manager.FindSlotValue("Column3", value, 0));
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(manager.FindSlotValue("Column3", value, 1));
    EXPECT_FALSE(Manager(*mSecond).FindSlotValue("Column3", value, 0));
    // Slots outside the range are ignored: nothing can be read back for 99, and slot 0 keeps its 1
    // instead of taking the 4.
    manager.SetSlotValue("Column3", 4.0f, false, -1);
    manager.SetSlotValue("Column3", 4.0f, false, 99);
    EXPECT_FALSE(manager.FindSlotValue("Column3", value, 99));
    ASSERT_TRUE(manager.FindSlotValue("Column3", value, 0));
    EXPECT_EQ(value, 1.0f);
}

TEST_F(PresetManagerStateTest, StateTravelsThroughTheManager)
{
    Edit(*mFirst, 0.3);
    const std::map<ParamId, double> expected = Values(*mFirst);
    // Were the two controllers equal already, the restore below would prove nothing.
    ASSERT_NE(Values(*mSecond), expected);
    // Internal values travel too, not only the host's.
    std::map<ParamId, float> internalExpected;
    for (const ParamId id : mSavedInternal)
    {
        const platform::vst3::HostCallLock lock; // edits run on the message thread
        const float before = mFirst->GetParamValue(id);
        // Picks the value on the far side of the middle, so the edit is a real move: 0.2 goes to
        // 0.75, and 0.6 goes to 0.25.
        mFirst->SetParam(OriginCode(EditOrigin::kEdit), id, ParamValue(before < 0.5f ? 0.75f : 0.25f));
        // Zero is left out because the lookup by operator[] below yields 0 for a name the state
        // lacks, and a missing value would then pass as a match.
        if (const float after = mFirst->GetParamValue(id); after != before && after != 0.0f)
            internalExpected[id] = after; // a value the parameter's range lets move
    }
    // With an empty map the loops over it would check nothing and still pass.
    ASSERT_FALSE(internalExpected.empty());
    const std::string state = StateOf(*mFirst);
    PresetData parsed;
    ParseStateArchive(state, 0, parsed);
    const auto& internal = mFirst->GetProductParamDesc().GetInternalParamDescriptors();
    // The archive is keyed by parameter name, so each internal id is turned back into its table
    // index to find the name.
    for (const auto& [id, value] : internalExpected)
        EXPECT_EQ(parsed.paramValues[internal[GetParamIndexFromParamId(id)].mName], value) << id;
    EXPECT_EQ(parsed.id.name, "STATE");
    EXPECT_EQ(parsed.id.pack, "STATE");
    EXPECT_EQ(parsed.textValues.count("__STATE__RESERVED__MODIFIED"), 1u);
    if (mUnsaved != kInvalidParamId)
    {
        EXPECT_EQ(parsed.paramValues.count(NameOf(mUnsaved)), 0u) << "only parameters saved in state";
    }

    // The second pass restores over a controller that already holds this state, which must succeed
    // with the same outcome. Each pass needs its own stream, as reading moves the position to the
    // end.
    for (int pass = 0; pass < 2; ++pass)
    {
        BytesStream stream(state);
        ASSERT_EQ(mSecond->setState(&stream), Steinberg::kResultOk);
        WaitForLoads(*mSecond);
        // Host values are compared as normalised doubles and get a tolerance; the internal ones
        // below are floats on both sides and must match exactly.
        for (const auto& [id, value] : expected)
            EXPECT_NEAR(mSecond->getParamNormalized(static_cast<Steinberg::Vst::ParamID>(id)), value, 1e-6) << id;
        for (const auto& [id, value] : internalExpected)
            EXPECT_EQ(mSecond->GetParamValue(id), value) << id;
    }
    // The manager made the restored record its current preset; the loader is idle again.
    EXPECT_EQ(Manager(*mSecond).GetEditedPreset().id.name, "STATE");
    EXPECT_FALSE(Manager(*mSecond).IsLoaderBusy());
    EXPECT_FALSE(mSecond->IsRestoringState());
}

TEST_F(PresetManagerStateTest, SavingStateLeavesTheWrapperSelectionAsItWas)
{
    ASSERT_NE(mUnsaved, kInvalidParamId) << "the description has a parameter not saved in state";
    // The wrapper belongs to the message thread: the case works on it as a host call does, so
    // that nothing the controllers posted while starting runs between its steps.
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(lock.LockWasGained());
    auto* wrapper = dynamic_cast<PresetParamWrapper*>(Manager(*mFirst).GetPresetParamWrapper());
    ASSERT_NE(wrapper, nullptr);
    const uint32_t mask = 0;
    {
        wrapper->SetMask(mask);
        // The mask and this origin are set by hand so that a save which switched the wrapper and
        // did not put it back would show in the two checks after it.
        wrapper->SetOrigin(OriginCode(EditOrigin::kLockedValues));
        const std::string state = StateOf(*mFirst);
        EXPECT_FALSE(state.empty());
        EXPECT_EQ(wrapper->GetMask(), mask);
        EXPECT_EQ(wrapper->GetOrigin(), OriginCode(EditOrigin::kLockedValues));
        // A preset built afterwards still holds the parameter that state leaves out.
        PresetData preset;
        // State mode would drop mUnsaved, so finding it here shows that the save's own filter did
        // not stay behind in the wrapper.
        wrapper->BuildPresetFromParameters(preset, 0);
        EXPECT_EQ(preset.paramValues.count(NameOf(mUnsaved)), 1u) << "mask " << mask;
    }
    // The bytes are those of a state built in state mode.
    wrapper->SetStateMode();
    // Saves once with the wrapper in state mode and once without a filter. Equal bytes mean the
    // saved state does not depend on the mode the wrapper happens to be in.
    const std::string inStateMode = StateOf(*mFirst);
    wrapper->SetNoFilterMode();
    EXPECT_EQ(StateOf(*mFirst), inStateMode);
}

TEST_F(PresetManagerStateTest, BrokenStateChangesNothing)
{
    // The target gets 0.6 and the source 0.2 as base, so even a partly applied state would change
    // the values compared below.
    Edit(*mSecond, 0.6);
    const std::map<ParamId, double> before = Values(*mSecond);
    const std::string name = Manager(*mSecond).GetEditedPreset().id.name;
    Edit(*mFirst, 0.2);
    const std::string state = StateOf(*mFirst);
    // Two kinds of damage: an archive cut off halfway, 500 of 1000 bytes for instance, and a
    // correct signature followed by bytes that are no archive.
    for (const std::string& broken : {state.substr(0, state.size() / 2), std::string(kStateArchiveSignature) + "!!"})
    {
        BytesStream stream(broken);
        EXPECT_EQ(mSecond->setState(&stream), Steinberg::kResultFalse);
        // Gives a second step that should not have been posted the time to run, so its effect
        // would be caught by the comparison.
        WaitForLoads(*mSecond);
        EXPECT_EQ(Values(*mSecond), before);
        EXPECT_EQ(Manager(*mSecond).GetEditedPreset().id.name, name);
    }
}

// A load refused after its request was taken leaves the loader loading, which refuses the
// single/multi conversions; a restored host state ends that.
TEST_F(PresetManagerStateTest, RestoredStateEndsARefusedLoad)
{
    const std::string state = StateOf(*mFirst);
    PresetManager& manager = Manager(*mSecond);
    const platform::vst3::HostCallLock lock; // the conversions notify the editor's listeners
    ASSERT_TRUE(lock.LockWasGained());
    PresetLoadRequest missing;
    // Nothing exists at this path, so the request is taken but the load cannot complete, and
    // IsLoading stays true.
    missing.path = ProductTree::Get().Tree().Path("absent/Gone");
    manager.GetPresetLoader()->RequestLoad(missing);
    ASSERT_TRUE(manager.GetPresetLoader()->IsLoading());
    EXPECT_FALSE(manager.ConvertToMulti());
    EXPECT_FALSE(manager.ConvertToSingle(2));

    BytesStream stream(state);
    ASSERT_EQ(mSecond->setState(&stream), Steinberg::kResultOk);
    // Checked without WaitForLoads while this thread still holds the lock: the restore has to
    // finish both steps inside setState itself.
    EXPECT_FALSE(manager.GetPresetLoader()->IsLoading());
    EXPECT_FALSE(manager.IsStep2Pending());
    EXPECT_FALSE(manager.IsStep2Running());
    EXPECT_TRUE(manager.ConvertToMulti());
    // Mode 1 is the multi and 0 the single, so the two conversions that were refused above now go
    // there and back.
    EXPECT_EQ(manager.GetEditedPreset().id.mode, 1);
    EXPECT_TRUE(manager.ConvertToSingle(2));
    EXPECT_EQ(manager.GetEditedPreset().id.mode, 0);
}

TEST_F(PresetManagerStateTest, PresetLoadReachesTheLiveParameters)
{
    const ParamId id = mSaved.front();
    PresetData preset;
    preset.id.name = "Bright";
    preset.id.pack = "User";
    preset.id.instrumentId = static_cast<int32_t>(BaseController::kProductInstrumentId);
    // The preset holds this one value, so the check after the load looks at exactly what the
    // preset brought.
    preset.paramValues[NameOf(id)] = 0.75f;
    PresetManager& manager = Manager(*mFirst);
    EXPECT_TRUE(manager.LoadPreset(preset, PresetLoadRequest{}));
    WaitForLoads(*mFirst);
    EXPECT_NEAR(mFirst->GetParamValue(id), 0.75f, 1e-6);
    EXPECT_EQ(manager.GetEditedPreset().id.name, "Bright");
}

// A preset chosen in the browser loads into the staging set, which is then swapped in: what no
// preset holds (the editor's page, kept in the preferences) keeps its live value.
TEST_F(PresetManagerStateTest, ABrowserLoadKeepsTheEditorPage)
{
    const std::optional<ParamId> page =
        ParameterDescriptors::GetParamIdxFromName(BaseController::kProductInstrumentId, "Editor Page");
    ASSERT_TRUE(page.has_value());
    const ParamId id = mSaved.front();
    const std::filesystem::path folder = ProductTree::Get().Tree().MakeDir("browser-load/User");
    // Two presets with different values are loaded in turn; the second has to replace 0.75 with
    // 0.25, so a value left from the first round cannot pass.
    for (const auto& [name, value] : {std::make_pair("Bright", 0.75f), std::make_pair("Dark", 0.25f)})
    {
        SCOPED_TRACE(name);
        const std::filesystem::path file = folder / name;
        PresetData preset;
        preset.id.name = name;
        preset.id.pack = "User";
        preset.id.instrumentId = static_cast<int32_t>(BaseController::kProductInstrumentId);
        preset.paramValues[NameOf(id)] = value;
        ASSERT_TRUE(PresetData::WritePresetFile(file, preset));
        // Set again before each load, so each round starts from a known page value that the swap
        // could lose.
        ASSERT_TRUE(mFirst->SetParam(OriginCode(EditOrigin::kEdit), *page, ParamValue(0.5f)));
        ASSERT_TRUE(mFirst->GetBrowserController()->LoadPresetFromPath(true, 0, file.string(), 1));
        // Waits for the name first, because the second step may not be posted yet when the call
        // returns and WaitForLoads would then see nothing to wait for. After about two seconds it
        // gives up, and the ASSERT below ends the test.
        for (int wait = 0; wait < 400 && Manager(*mFirst).GetEditedPreset().id.name != name; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        WaitForLoads(*mFirst);
        ASSERT_EQ(Manager(*mFirst).GetEditedPreset().id.name, name);
        EXPECT_NEAR(mFirst->GetParamValue(id), value, 1e-6);
        EXPECT_NEAR(mFirst->GetParamValue(*page), 0.5f, 1e-6);
    }
}

TEST_F(PresetManagerStateTest, CurrentPresetIsTheLoadedOneWithTheLiveValues)
{
    const ParamId id = mSaved.front();
    const ParamId edited = mSaved.back();
    // Needs two different saved parameters: one keeps the preset's value, the other is edited
    // after the load.
    ASSERT_NE(id, edited);
    PresetData preset;
    preset.id.name = "Concert Hall";
    preset.id.pack = "Concert";
    preset.id.isFactory = true;
    preset.id.comment = "From the stalls";
    preset.id.instrumentId = static_cast<int32_t>(BaseController::kProductInstrumentId);
    preset.paramValues[NameOf(id)] = 0.75f;
    ASSERT_TRUE(Manager(*mFirst).LoadPreset(preset, PresetLoadRequest{}));
    WaitForLoads(*mFirst);
    // Edited once the load is done, so the loaded preset and the live values now differ in this
    // parameter and the test can tell which of them is returned.
    EditHostParams(*mFirst, {edited}, 0.4);
    const float live = mFirst->GetParamValue(edited);

    // The controller's current preset: the loaded identity, the live values.
    const PresetData current = mFirst->GetCurrentPresetData();
    EXPECT_EQ(current.id.name, "Concert Hall");
    EXPECT_EQ(current.id.pack, "Concert");
    EXPECT_TRUE(current.id.isFactory);
    EXPECT_EQ(current.id.comment, "From the stalls");
    EXPECT_FLOAT_EQ(current.paramValues.at(NameOf(id)), 0.75f);
    EXPECT_FLOAT_EQ(current.paramValues.at(NameOf(edited)), live);

    // What the opening preset's "Overwrite" writes loads back to the live values.
    const std::filesystem::path file = ProductTree::Get().Tree().Path("opening.pref");
    PresetData written = current;
    ASSERT_TRUE(PresetData::WritePresetFile(file, written));
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(file, read, 0));
    EXPECT_EQ(read.id.name, "Concert Hall");
    EXPECT_FLOAT_EQ(read.paramValues.at(NameOf(edited)), live);
    // The second controller never saw the edit, so the live value can only reach it through the
    // file.
    ASSERT_TRUE(Manager(*mSecond).LoadPreset(read, PresetLoadRequest{}));
    WaitForLoads(*mSecond);
    EXPECT_FLOAT_EQ(mSecond->GetParamValue(edited), live);
    EXPECT_FLOAT_EQ(mSecond->GetParamValue(id), 0.75f);

    // A host state keeps the preset's name: a new instance restored from it shows it.
    const std::string state = StateOf(*mFirst);
    // A fresh controller with no preset loaded, so the name it shows can only come from the state.
    ControllerPtr third = Make();
    BytesStream stream(state);
    ASSERT_EQ(third->setState(&stream), Steinberg::kResultOk);
    WaitForLoads(*third);
    EXPECT_EQ(Manager(*third).GetEditedPreset().id.name, "Concert Hall");
    EXPECT_EQ(third->GetCurrentPresetData().id.name, "Concert Hall");
    EXPECT_FLOAT_EQ(third->GetParamValue(edited), live);
    // This controller is not a member of the fixture, so TearDown does not end it.
    EXPECT_EQ(third->terminate(), Steinberg::kResultOk);
}

} // namespace
#endif
