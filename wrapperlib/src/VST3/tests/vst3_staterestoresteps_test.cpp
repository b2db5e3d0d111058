// A state restored without a preset browser still reaches the listeners of its values and its
// parts; the steps around a restore's load: the controller keyboard hears every restore, the
// modified mark is shown only for a current preset, a failure while applying is logged and the
// kept state answered as received.

#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/controller/ControllerTestSupport.h"
#include "helpers/controller/PartInstrument.h"
#include "helpers/controller/ProductTreeRestorer.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/GUI/StateStream.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/IPresetManager.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Presets/PresetParamWrapper.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ControllerPresetAdapter.h"

#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
namespace restoresteps
{
using namespace Corvane::WrapperLib::ControllerTesting;
using Corvane::JuceCorvaneLib::PresetData;

// Id of this fixture's part, registered under "staterestoresteps_part"; the tests that load it use
// slot 1, the slot PartLevel() names as well.
constexpr uint32_t kPartId = 7102;

// There is no SetUp here: each test calls Make() itself, because having a browser or not is its
// own choice. A test that leaves Make() out has null members, which TearDown allows for.
class RestoreStepsTest : public HostedTest
{
protected:
    /// With `browser` the product has a GUI description, which gives the controllers their
    /// preset browser.
    void Make(bool browser)
    {
        const TempTree& tree = ProductTree::Get().Tree();
        if (browser)
            tree.Touch("strikefront_gui.xml", "<?xml version=\"1.0\"?><rootnode/>");
        // Written before the loop, because the controllers look up their descriptions as they are
        // made.
        tree.Touch("staterestoresteps_part.xml", PartInstrumentDescription());
        for (ControllerPtr* controller : {&mFirst, &mSecond})
        {
            // Resetting drops the previous controller without terminating it, so a test that calls
            // Make() again has to run TearDown first.
            controller->reset(new NamedPartController(kPartId, "staterestoresteps_part"));
            (*controller)->FindDescriptionFiles("strikefront.so");
            ASSERT_EQ((*controller)->initialize(mHost), Steinberg::kResultOk);
            // Checked in both directions: a GUI description left in the tree would give a browser
            // where the test asked for none.
            ASSERT_EQ((*controller)->GetBrowserController() != nullptr, browser);
        }
        mSaved = RestoredHostParams(*mFirst, 4);
        ASSERT_FALSE(mSaved.empty());
    }
    void TearDown() override
    {
        // The members keep their pointers after termination. After an explicit TearDown, the next
        // Make() replaces them, and gtest's own TearDown then terminates the new pair.
        for (ControllerPtr* controller : {&mFirst, &mSecond})
            if (*controller)
            {
                EXPECT_EQ((*controller)->terminate(), Steinberg::kResultOk);
            }
    }

    static std::string StateOf(BaseController& controller) { return SavedState(controller); }
    static ParamId PartLevel() { return PartParamId(kPartId, 1, "Part Level"); }

    ControllerPtr mFirst;
    ControllerPtr mSecond;
    std::vector<ParamId> mSaved;
};

TEST_F(RestoreStepsTest, WithoutABrowserTheRestoredValuesAndPartsStillReachTheirListeners)
{
    ASSERT_NO_FATAL_FAILURE(Make(false));
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(lock.LockWasGained());
    mFirst->ReloadParams(1, static_cast<int32_t>(kPartId));
    mSecond->ReloadParams(1, static_cast<int32_t>(kPartId));
    EditHostParams(*mFirst, mSaved, 0.3);
    mFirst->SetParam(OriginCode(EditOrigin::kEdit), PartLevel(), 0.875f);
    const std::map<ParamId, double> expected = HostParamValues(*mFirst, mSaved);
    // Taken after both edits, since the string holds only what the controller had at this moment.
    const std::string state = StateOf(*mFirst);

    NotedValues listener;
    std::vector<ParamId> heard = mSaved;
    // The part's parameter is listened to along with the host's, so one restore has to reach both
    // kinds.
    heard.push_back(PartLevel());
    ASSERT_NO_FATAL_FAILURE(RestoreListening(*mSecond, state, heard, listener));

    // The same checks as with a browser, apart from the current preset's name: no browser means no
    // current preset to look at.
    for (const auto& [id, value] : expected)
    {
        EXPECT_NEAR(mSecond->getParamNormalized(static_cast<Steinberg::Vst::ParamID>(id)), value, 1e-6) << id;
        EXPECT_TRUE(listener.mHeard.count(id) != 0) << "the listener of " << id << " heard the restored value";
    }
    EXPECT_NEAR(mSecond->GetParamValue(PartLevel()), 0.875f, 1e-6) << "the part's value is restored";
    EXPECT_NEAR(listener.mHeard[PartLevel()], 0.875f, 1e-6);
}

TEST_F(RestoreStepsTest, WithoutAPresetManagerARestoreAppliesNothing)
{
    // Before initialisation the controller has no preset manager.
    const TempTree& tree = ProductTree::Get().Tree();
    (void)tree;
    // Neither initialised nor terminated: the missing initialisation is exactly the condition
    // under test.
    ControllerPtr bare(new NamedPartController(kPartId, "staterestoresteps_part"));
    bare->FindDescriptionFiles("strikefront.so");
    ASSERT_EQ(bare->GetPresetManager(), nullptr);
    PresetData record;
    // The record has a name and a pack, so an unnamed record is not what gets refused.
    record.id.name = "Restored";
    record.id.pack = "Bank";
    const platform::vst3::HostCallLock lock;
    EXPECT_FALSE(bare->setStateFromPresetData(record, false));
}

TEST_F(RestoreStepsTest, TheControllerKeyboardHearsARestoreWhoseLoadFails)
{
    ASSERT_NO_FATAL_FAILURE(Make(true));
    OutputHWManager* keyboard = mSecond->GetOutputHWManager();
    ASSERT_NE(keyboard, nullptr);
    PresetData record;
    // Starting from a really saved state leaves the name and the version as the only differences
    // from a record that loads.
    ParseStateArchive(StateOf(*mFirst), 0, record);
    record.id.name = "FromTheFuture";
    record.id.instrumentVersion = "999.0.0"; // the preset manager refuses to load it
    const platform::vst3::HostCallLock lock;
    EXPECT_FALSE(mSecond->setStateFromPresetData(record, false));
    // The load returned false, yet the keyboard has the record's name: it is told of the restore
    // whether or not the values were applied.
    EXPECT_EQ(keyboard->GetCurrentPreset().id.name, "FromTheFuture");
}

/// Counts the preset manager's "preset state changed" messages.
class PresetStateMessages : public Corvane::JuceCorvaneLib::IPresetManager::IListener
{
public:
    void OnPresetListChanged() override {}
    void OnCurrentPresetChanged() override {}
    void OnPresetStateChanged(const Corvane::JuceCorvaneLib::PresetDataId&, std::int32_t, std::int32_t) override
    {
        // A plain int is enough, because the test reads it only after the message thread has been
        // passed through and the listener removed.
        ++mCount;
    }
    int mCount = 0;
};

TEST_F(RestoreStepsTest, TheRestoredModifiedMarkIsShownOnlyForACurrentPreset)
{
    // The pass without a browser has to come first: Make(true) writes the GUI description, and
    // Make(false) does not delete it.
    for (const bool browser : {false, true})
    {
        SCOPED_TRACE(browser ? "with a browser" : "without a browser");
        // Does nothing on the first pass, where both members are still null; on the second it
        // terminates the first pass's pair before Make() replaces them.
        TearDown();
        mSaved.clear();
        ASSERT_NO_FATAL_FAILURE(Make(browser));
        IPresetManager* presets = mSecond->GetPresetManager();
        ASSERT_NE(presets, nullptr);
        PresetData record;
        ParseStateArchive(StateOf(*mFirst), 0, record);
        // The mark is written into the record by hand, so no preset has to be loaded and edited to
        // get a modified state.
        record.textValues["__STATE__RESERVED__MODIFIED"] = "1";
        PresetStateMessages messages;
        presets->AddListener(&messages);
        {
            // The lock ends with this block, before the blocking call to the message thread that
            // follows.
            const platform::vst3::HostCallLock lock;
            // With no current preset beforehand, whatever is shown afterwards was made current by
            // the restore.
            ASSERT_TRUE(presets->GetCurrentPath().empty());
            EXPECT_TRUE(mSecond->setStateFromPresetData(record, true));
        }
        // The manager's messages reach the message thread in order: once this call returned,
        // any message the restore posted has been delivered.
        juce::MessageManager::getInstance()->callFunctionOnMessageThread([](void*) -> void* { return nullptr; },
                                                                          nullptr);
        presets->RemoveListener(&messages);
        // The mark itself is kept in both passes; only the message and the shown name depend on
        // the browser.
        EXPECT_TRUE(presets->IsModified());
        // A browser's load makes the state the current preset; without one there is none to show.
        EXPECT_EQ(messages.mCount, browser ? 1 : 0);
        EXPECT_EQ(presets->GetShownId().name, browser ? "STATE" : "");
    }
}

/// A preset manager whose load fails with an exception.
class FailingPresetManager : public Corvane::JuceCorvaneLib::IPresetManager
{
public:
    // The loader is built on this manager, so a load that goes through it ends in the throwing
    // LoadPreset below.
    FailingPresetManager() { mPresetLoader = std::make_unique<Corvane::JuceCorvaneLib::PresetLoader>(this); }
    bool LoadPreset(PresetData&, const Corvane::JuceCorvaneLib::PresetLoadRequest&) override
    {
        throw std::runtime_error("the load failed");
    }
};

class FailingLoadController : public BaseController
{
public:
    // Puts the manager in place before initialisation. Only its address is kept, so the manager
    // has to outlive the controller.
    explicit FailingLoadController(Corvane::IPresetManager& manager) { mPresetManager = &manager; }
};

TEST_F(RestoreStepsTest, AStateKeptWhileItsApplyingFailsIsAnsweredAsReceived)
{
    // Supplies the state to restore and writes the GUI description from which the failing
    // controller gets its browser as well.
    ASSERT_NO_FATAL_FAILURE(Make(true));
    const std::string state = StateOf(*mFirst);
    // Declared before the controller that points to it, and so destroyed after it.
    FailingPresetManager manager;
    ControllerPtr failing(new FailingLoadController(manager));
    ControllerPresetAdapter adapter(*failing);
    manager.SetPresetParamWrapper(
        std::make_unique<PresetParamWrapper>(&manager, &adapter, OriginCode(EditOrigin::kLockedValues), 0));
    failing->FindDescriptionFiles("strikefront.so");
    ASSERT_EQ(failing->initialize(mHost), Steinberg::kResultOk);
    ASSERT_NE(failing->GetBrowserController(), nullptr);
    {
        LogCapture capture({"message"});
        BytesStream stream(state);
        // The host still gets kResultOk: the exception from applying the state ends in the log,
        // with its own text, and does not leave setState.
        EXPECT_EQ(failing->setState(&stream), Steinberg::kResultOk);
        EXPECT_TRUE(capture.Contains("Controller message 2: the load failed"));
    }
    EXPECT_TRUE(failing->IsStateReceived());
    // The received state stays stored although none of its values could be applied through the
    // manager.
    EXPECT_EQ(failing->GetStoredHostState().id.name, "STATE");
    // This controller is not a member of the fixture, so TearDown does not terminate it.
    EXPECT_EQ(failing->terminate(), Steinberg::kResultOk);
}

} // namespace restoresteps
} // namespace
#endif
