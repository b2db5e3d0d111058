// The undo history: grouping by time and gesture on an injected clock, walk order, preset
// loads, and walks that continue through the message queue or fail.
#include "helpers/ActionsTestHarness.h"

#include "wrapperlib/src/GUI/UndoSystem.h"
#include "wrapperlib/src/Params/VstParam.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using Corvane::WrapperLib::ActionsTesting::FakeParamManager;
using Corvane::WrapperLib::ActionsTesting::FakePresetManager;

constexpr int64_t kNanosPerMs = 1'000'000;

class UndoTest : public ::testing::Test, public IUndoSystem::Listener
{
protected:
    void SetUp() override
    {
        mParams.mSlotInstruments[0] = mInstrument.Id();
        mParams.mPresetManager = &mPresets;
        mUndo.AddListener(this);
    }
    void OnUndoSystemChanged() override { ++mNotified; }

    /// Sets the parameter quietly and records the edit as the controller does.
    void Edit(ParamId id, float before, float after)
    {
        mUndo.AddChange(std::make_unique<ParameterUndoableChange>(id, before, after, mParams));
    }
    /// A change that logs its name into mCalls.
    void Record(const std::string& name)
    {
        mUndo.AddLambdaChange([this, name] { return mCalls.push_back("redo " + name), true; },
                              [this, name] { return mCalls.push_back("undo " + name), true; }, name);
    }
    void Advance(int64_t ms) { mNow += ms * kNanosPerMs; }
    std::vector<float> Writes(ParamId id)
    {
        std::vector<float> values;
        for (const auto& write : mParams.WritesTo(id))
            values.push_back(write.mValue.GetFloat());
        return values;
    }

    int64_t mNow = 10'000 * kNanosPerMs; // past the quiet time that follows the (never made) last clear
    UndoSystem mUndo{[this] { return mNow; }};
    Corvane::WrapperLib::ActionsTesting::TestInstrument mInstrument;
    FakeParamManager mParams;
    FakePresetManager mPresets;
    ParamId mGain = mInstrument.AddFloat("Gain", true, 0.25f);
    ParamId mMode = mInstrument.AddDiscrete("Mode", false, {"Soft", "Hard", "Warm"});
    ParamId mCurve = mInstrument.AddData("Curve", 8);
    std::vector<std::string> mCalls;
    int mNotified = 0;
};

TEST_F(UndoTest, ChangesGroupByTimeAndGesture)
{
    Edit(mGain, 0.25f, 0.5f);
    Advance(100); // inside the window: joins and merges with the first change
    Edit(mGain, 0.5f, 0.75f);
    ASSERT_EQ(mUndo.GetTransactionCount(), 1);
    EXPECT_EQ(mUndo.GetTransactionName(1), "Gain : 0.250 > 0.750");
    Advance(120); // at the window's end: a new transaction
    Edit(mMode, 0.0f, 0.5f);
    EXPECT_EQ(mUndo.GetTransactionCount(), 2);
    EXPECT_EQ(mUndo.GetTransactionName(2), "Mode : Soft > Hard");

    // One gesture joins its changes whatever the time between them.
    mUndo.BeginGesture(mMode);
    Advance(500);
    Edit(mMode, 0.5f, 0.9f);
    Advance(2000);
    Edit(mGain, 0.75f, 0.1f);
    mUndo.EndGesture(mMode);
    ASSERT_EQ(mUndo.GetTransactionCount(), 3);
    EXPECT_EQ(mUndo.GetTransactionName(3), "Mode : Hard > Warm | Gain : 0.750 > 0.100");

    // A gesture that goes away and back leaves nothing once it ends.
    Advance(500);
    mUndo.BeginGesture(mGain);
    Edit(mGain, 0.1f, 0.3f);
    Advance(300);
    Edit(mGain, 0.3f, 0.1f);
    EXPECT_EQ(mUndo.GetTransactionCount(), 4);
    EXPECT_EQ(mUndo.GetTransactionName(4), "<Empty Transaction>");
    mUndo.EndGesture(mGain);
    EXPECT_EQ(mUndo.GetTransactionCount(), 3);
    EXPECT_EQ(mUndo.GetPosition(), 3);

    // A hint names the next transaction when it opens within 120 ms.
    Advance(500);
    mUndo.SetNextTransactionName("Sequencer Regen");
    EXPECT_TRUE(mUndo.HasPendingTransactionName());
    Advance(50);
    Record("a");
    EXPECT_EQ(mUndo.GetTransactionName(4), "Sequencer Regen");
    EXPECT_EQ(mUndo.GetTransactionName(0), "Initial State");
}

TEST_F(UndoTest, RefusedChangesAndTheRedoFuture)
{
    Record("a");
    Advance(200);
    Record("b");
    mUndo.Undo();
    EXPECT_EQ(mCalls, (std::vector<std::string>{"undo b"}));
    // The walk's own echoes within 120 ms are not recorded.
    Advance(100);
    Record("echo");
    EXPECT_EQ(mUndo.GetTransactionCount(), 2);
    // A new change drops what could be redone.
    Advance(20);
    Record("c");
    ASSERT_EQ(mUndo.GetTransactionCount(), 2);
    EXPECT_EQ(mUndo.GetTransactionName(2), "c");
    EXPECT_FALSE(mUndo.CanRedo());

    mUndo.SetEnabled(false);
    Advance(200);
    Record("disabled");
    mUndo.SetEnabled(true);
    EXPECT_EQ(mUndo.GetTransactionCount(), 2);

    mUndo.Clear();
    EXPECT_EQ(mUndo.GetTransactionCount(), 0);
    Advance(2999);
    Record("too soon");
    EXPECT_EQ(mUndo.GetTransactionCount(), 0);
    Advance(1);
    Record("d");
    EXPECT_EQ(mUndo.GetTransactionCount(), 1);

    // Beyond the history, or before its start, nothing moves.
    mCalls.clear();
    mUndo.GoTo(5);
    mUndo.GoTo(-1);
    mUndo.Redo();
    EXPECT_TRUE(mCalls.empty());
    EXPECT_EQ(mUndo.GetPosition(), 1);
}

// Whether a change offered now would open a transaction of its own: accepted at all, and then
// the opening rule, without the hint of a pending transaction name.
TEST_F(UndoTest, WouldStartNewTransactionFollowsTheAcceptAndOpeningRules)
{
    EXPECT_TRUE(mUndo.WouldStartNewTransaction()) << "an empty history";
    Record("a");
    EXPECT_FALSE(mUndo.WouldStartNewTransaction()) << "within 120 ms: joins";
    Advance(119);
    EXPECT_FALSE(mUndo.WouldStartNewTransaction());
    Advance(1);
    EXPECT_TRUE(mUndo.WouldStartNewTransaction()) << "120 ms after the last change";

    // A gesture whose start was consumed keeps its changes together whatever the time.
    mUndo.BeginGesture(mGain);
    EXPECT_TRUE(mUndo.WouldStartNewTransaction()) << "the gesture has just started";
    Record("b");
    Advance(500);
    EXPECT_FALSE(mUndo.WouldStartNewTransaction()) << "inside the gesture";
    mUndo.BeginNamedTransaction("Named", true);
    EXPECT_TRUE(mUndo.WouldStartNewTransaction()) << "a named transaction forces a new one";
    mUndo.EndNamedTransaction(true);
    EXPECT_FALSE(mUndo.WouldStartNewTransaction()) << "it may continue";
    mUndo.EndGesture(mGain);

    // A pending name would open a transaction when the change comes, but it is not counted here.
    Advance(500);
    Record("c");
    mUndo.SetNextTransactionName("Hint");
    EXPECT_TRUE(mUndo.HasPendingTransactionName());
    EXPECT_FALSE(mUndo.WouldStartNewTransaction());

    // Refused changes open nothing: disabled, right after a walk step, within 3 s of a clear.
    Advance(500);
    mUndo.SetEnabled(false);
    EXPECT_FALSE(mUndo.WouldStartNewTransaction()) << "disabled";
    mUndo.SetEnabled(true);
    mUndo.Undo();
    ASSERT_TRUE(mUndo.CanRedo());
    EXPECT_FALSE(mUndo.WouldStartNewTransaction()) << "the walk's own echo";
    Advance(120);
    EXPECT_TRUE(mUndo.WouldStartNewTransaction()) << "redo steps exist";
    mUndo.Clear();
    Advance(2999);
    EXPECT_FALSE(mUndo.WouldStartNewTransaction()) << "just cleared";
    Advance(1);
    EXPECT_TRUE(mUndo.WouldStartNewTransaction());
}

TEST_F(UndoTest, WalkOrderFollowsEachTransactionsUndoOrder)
{
    for (const bool reverse : {true, false})
    {
        mCalls.clear();
        mUndo.Clear();
        Advance(3000);
        mUndo.BeginNamedTransaction("Convert", reverse);
        for (const char* name : {"1", "2", "3"})
        {
            Record(name);
            Advance(500);
        }
        mUndo.EndNamedTransaction(false);
        Record("after");
        ASSERT_EQ(mUndo.GetTransactionCount(), 2);
        EXPECT_EQ(mUndo.GetTransactionName(1), "Convert");
        mUndo.GoTo(0);
        Advance(200);
        mUndo.GoTo(2);
        const std::vector<std::string> undone =
            reverse ? std::vector<std::string>{"undo after", "undo 3", "undo 2", "undo 1"}
                    : std::vector<std::string>{"undo after", "undo 1", "undo 2", "undo 3"};
        std::vector<std::string> expected = undone;
        for (const char* redo : {"redo 1", "redo 2", "redo 3", "redo after"})
            expected.push_back(redo);
        EXPECT_EQ(mCalls, expected) << reverse;
        EXPECT_EQ(mUndo.GetPosition(), 2);
    }
}

TEST_F(UndoTest, TheStepFlagChangesOnlyAfterTheQuietTimes)
{
    mUndo.BeginNamedTransaction("Link", true);
    Record("a");
    mUndo.EndNamedTransaction(true); // no group pending: the flag goes to this step
    mUndo.Undo();
    mUndo.Redo();
    Advance(100); // 100 ms after the last walk step: too soon
    mUndo.SetUndoOrder(false);
    EXPECT_TRUE(mUndo.GetTransaction(0)->undoInReverse);
    Advance(100);
    mUndo.SetUndoOrder(false);
    EXPECT_FALSE(mUndo.GetTransaction(0)->undoInReverse) << "the most recent step";

    // A group about to open takes the flag; within 3 s of a clear nothing does.
    Advance(200);
    mUndo.BeginNamedTransaction("Next", true);
    mUndo.SetUndoOrder(false);
    Record("b");
    mUndo.EndNamedTransaction(false);
    EXPECT_FALSE(mUndo.GetTransaction(1)->undoInReverse);
    mUndo.Clear();
    Advance(2900);
    mUndo.BeginNamedTransaction("Quiet", true);
    mUndo.SetUndoOrder(false);
    Advance(200);
    Record("c");
    mUndo.EndNamedTransaction(false);
    ASSERT_NE(mUndo.GetTransaction(0), nullptr);
    EXPECT_TRUE(mUndo.GetTransaction(0)->undoInReverse);
}

TEST_F(UndoTest, ParameterChangesReplayAsGesturesAndDescribeThemselves)
{
    Edit(mGain, 0.25f, 0.5f);
    mUndo.Undo();
    Advance(200);
    mUndo.Redo();
    EXPECT_EQ(Writes(mGain), (std::vector<float>{0.25f, 0.5f}));
    ASSERT_EQ(mParams.mGestures.size(), 4u);
    EXPECT_TRUE(mParams.mGestures[0].mBegin);
    EXPECT_EQ(mParams.mGestures[0].mOrigin, 2);
    EXPECT_EQ(mParams.WritesTo(mGain)[0].mOrigin, 2);
    ASSERT_EQ(mPresets.mModified.size(), 2u);
    EXPECT_EQ(mPresets.mModified[0].mId, -1);

    const uint8_t bytes[8] = {1};
    const ParameterUndoableChange data(mCurve, ParamValue(nullptr, 8), ParamValue(bytes, 8), mParams);
    EXPECT_EQ(data.GetDescription(), "Curve modified");

    // Back where it started within one transaction: the merged change is dropped.
    Advance(200);
    Edit(mMode, 0.0f, 0.5f);
    Advance(50);
    Edit(mMode, 0.5f, 0.0f);
    EXPECT_EQ(mUndo.GetTransactionCount(), 1);
}

/// Records what a preset load of the history asks of the preset manager.
class RecordingPresets : public IPresetUndoTarget
{
public:
    bool WriteTemporaryPreset(const PresetData& preset, std::filesystem::path& out) override
    {
        written.push_back(preset.id.name);
        out = "/tmp/history/" + preset.id.name;
        return true;
    }
    void SetLoadingFromHistory(bool on) override { calls.push_back(on ? "flag on" : "flag off"); }
    void LoadPresetFromHistory(const std::filesystem::path& path) override
    {
        if (!browser)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        calls.push_back("load " + path.string());
    }
    void RemoveTemporaryPresets() override { calls.push_back("remove"); }
    void MarkPresetModified() override { calls.push_back("modified"); }

    bool browser = true;
    std::vector<std::string> written;
    std::vector<std::string> calls;
};

PresetData Preset(const std::string& name)
{
    PresetData preset;
    preset.id.name = name;
    return preset;
}

TEST_F(UndoTest, UndoingAcrossAPresetLoadRestoresThePreviousPreset)
{
    RecordingPresets presets;
    Record("before");
    Advance(200);
    mUndo.AddChange(std::make_unique<PresetUndoableChange>(presets, true, Preset("Old"), Preset("New"), 0, "", "",
                                                           "", false));
    Advance(50); // joins the load's transaction
    Record("with the load");
    Advance(200);
    Record("after");
    ASSERT_EQ(mUndo.GetTransactionCount(), 3);
    EXPECT_EQ(mUndo.GetTransactionName(2), "Preset Load : New | with the load");

    // Restoring the old preset restores what came after it: only the load is undone.
    mUndo.GoTo(1);
    EXPECT_EQ(mUndo.GetPosition(), 1);
    EXPECT_TRUE(mCalls.empty());
    EXPECT_EQ(presets.written, (std::vector<std::string>{"Old"}));
    EXPECT_EQ(presets.calls, (std::vector<std::string>{"flag on", "load /tmp/history/Old", "remove", "flag off",
                                                       "modified"}));
    // Redoing to the end loads the new preset, then replays what followed it.
    Advance(200);
    mUndo.GoTo(3);
    EXPECT_EQ(presets.written.back(), "New");
    EXPECT_EQ(mCalls, (std::vector<std::string>{"redo with the load", "redo after"}));

    const PresetUndoableChange part(presets, false, Preset("A"), [] {
        PresetData two = Preset("Duo");
        two.parts.resize(2);
        two.parts[1].name = "Soft Felt";
        return two;
    }(), 2, "", "", "", false);
    EXPECT_EQ(part.GetDescription(), "Preset Load (Part 2) : Soft Felt");
}

// Undone first-first, a transaction is restored from its last preset load on: that load and
// what followed it are undone, the earlier ones are not.
TEST_F(UndoTest, AFirstFirstTransactionIsUndoneFromItsLastPresetLoad)
{
    RecordingPresets presets;
    const auto load = [&](const char* before, const char* after) {
        mUndo.AddChange(std::make_unique<PresetUndoableChange>(presets, false, Preset(before), Preset(after), 0, "",
                                                               "", "", false));
    };
    Record("before");
    Advance(200);
    mUndo.BeginNamedTransaction("Group", false);
    Record("a");
    load("Old1", "New1");
    Record("b");
    load("Old2", "New2");
    Record("c");
    mUndo.EndNamedTransaction(false);
    ASSERT_EQ(mUndo.GetTransactionCount(), 2);
    ASSERT_EQ(mUndo.GetTransaction(1)->changes.size(), 5u);

    mUndo.GoTo(1);
    EXPECT_EQ(mUndo.GetPosition(), 1);
    EXPECT_EQ(presets.written, (std::vector<std::string>{"Old2"}));
    EXPECT_EQ(mCalls, (std::vector<std::string>{"undo c"}));
}

/// A parameter manager whose one host parameter is the plug-in's own host parameter.
class HostParamManager : public FakeParamManager
{
public:
    ParamInterface& GetParam(ParamId id) override
    {
        if (mHost && id == mHost->GetId())
            return *mHost;
        return FakeParamManager::GetParam(id);
    }
    Steinberg::IPtr<VstParam> mHost;
};

TEST_F(UndoTest, AHostParameterShowsItsValueTextAndUnit)
{
    struct Case
    {
        const char* unit;
        const char* description;
    };
    for (const Case& c : {Case{"dB", "Drive : 25.0 dB > 75.0 dB"}, Case{"", "Drive : 25.0 > 75.0"}})
    {
        ActionsTesting::TestInstrument instrument;
        ParamDescriptor descriptor;
        descriptor.mName = descriptor.mDisplayName = "Drive";
        descriptor.mDefaultValue.SetFloat(0.0f);
        descriptor.mUnit = c.unit;
        const ParamId drive = instrument.Add(std::move(descriptor), false);
        HostParamManager params;
        params.mSlotInstruments[0] = instrument.Id();
        ParameterNotifier notifier;
        static const std::vector<std::string> kNoItems;
        params.mHost = Steinberg::owned(new VstParam(drive, false, "Drive", c.unit, 0.0f, HostFlags::kAutomatable,
                                                     kNoItems, 0,
                                                     MappingTools::PotardMapper(0.0f, 100.0f,
                                                                                MappingTools::kMappingLinear, 1.0f),
                                                     notifier));
        const ParameterUndoableChange change(drive, 0.25f, 0.75f, params);
        EXPECT_EQ(change.GetDescription(), c.description);
    }
}

class UndoWalkTest : public UndoTest
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
};

TEST_F(UndoWalkTest, AnUnfinishedChangeContinuesThroughTheMessageQueue)
{
    Record("first");
    Advance(200);
    int attempts = 0;
    mUndo.AddLambdaChange([] { return true; }, [&] { return ++attempts >= 3; }, "slow");
    Advance(200);
    Record("last");
    mUndo.GoTo(0);
    // The walk returned at once and goes on from the queue.
    EXPECT_TRUE(mUndo.IsApplying());
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(mCalls, (std::vector<std::string>{"undo last"}));
    // While the walk runs, other requests are ignored: it still ends at its own target.
    mUndo.GoTo(3);
    mUndo.Redo();
    mUndo.Undo();
    EXPECT_EQ(mCalls, (std::vector<std::string>{"undo last"}));
    const int notified = mNotified;
    for (int i = 0; i < 50 && mUndo.IsApplying(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    EXPECT_FALSE(mUndo.IsApplying());
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(mCalls, (std::vector<std::string>{"undo last", "undo first"}));
    EXPECT_EQ(mUndo.GetPosition(), 0);
    EXPECT_GT(mNotified, notified);
}

TEST_F(UndoWalkTest, AWalkThatThrowsLeavesUndoUsable)
{
    RecordingPresets presets;
    presets.browser = false;
    Record("first");
    Advance(200);
    mUndo.AddChange(std::make_unique<PresetUndoableChange>(presets, false, Preset("Old"), Preset("New"), 0, "", "",
                                                           "", false));
    const int notified = mNotified;
    mUndo.Undo();
    EXPECT_FALSE(mUndo.IsApplying());
    EXPECT_GT(mNotified, notified);
    // The flag and the temporary file were cleaned up on the way out.
    EXPECT_EQ(presets.calls, (std::vector<std::string>{"flag on", "remove", "flag off"}));
    presets.browser = true;
    Advance(200);
    mUndo.Undo();
    EXPECT_EQ(mUndo.GetPosition(), 1);
    mUndo.Undo();
    Advance(200);
    mUndo.Undo();
    EXPECT_EQ(mUndo.GetPosition(), 0);
    EXPECT_EQ(mCalls, (std::vector<std::string>{"undo first"}));
}

} // namespace
