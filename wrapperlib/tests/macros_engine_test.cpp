// The mapping arithmetic: contributions of amounts and envelopes, composition of targets from
// base values, target edits and the lookups they rest on, over a loaded description.

#include "ActionsTestHarness.h"
#include "DescriptionFixture.h"

#include "basictools/tests/LogCapture.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using ActionsTesting::FakeParamManager;
using ActionsTesting::FakePresetManager;
using DescriptionTesting::LoadResult;

// Builds an instrument description as XML, loads it and runs a ParamMappingMgr over fake parameter
// and preset managers. Tests bring parameters into a state with quiet writes, call the manager
// directly or through a notifying Edit, and then compare the written values, their origins, the
// stored base values and the log. The rule behind most numbers is target = base + sum of
// contributions, clamped to 0..1, with a contribution of A times the envelope's output and A = 2 *
// (amount parameter - 0.5). The assignment tests add a recorder for undo.
constexpr int kMacros = 4;
constexpr int kEntries = 2;

std::string S(int n)
{
    return std::to_string(n);
}

/// Four macros of two entries; each entry has an amount, a two-step envelope and base, total,
/// min and max parameters. "Target" and "Other" are plain targets, "Switch" a two-state one.
std::string EngineDescription()
{
    std::string vst = "<param name=\"Macro Edited\"><item text=\"1\"/><item text=\"2\"/><item text=\"3\"/>"
                      "<item text=\"4\"/></param><param name=\"MapAssignModeOn\"/><param name=\"MapControllerTab\"/>"
                      "<param name=\"CurrentMapAssignTargetParamId\"/><param name=\"Target\"/><param name=\"Other\"/>"
                      "<param name=\"Switch\"><item text=\"off\"/><item text=\"on\"/></param>"
                      "<param name=\"ChainA\" mappable=\"1\" nb_mapping=\"1\" mapping_param=\"Chain_Mapped1\"/>"
                      "<param name=\"ChainB\" mappable=\"1\" nb_mapping=\"1\" mapping_param=\"Chain_Mapped2\"/>";
    std::string internal;
    for (int m = 1; m <= kMacros; ++m)
    {
        const std::string macro = "Macro" + S(m);
        // mapping_param names the first entry's parameter and nb_mapping says how many follow on
        // from it.
        vst += "<param name=\"" + macro + "_Value\" mappable=\"1\" mapping_param=\"" + macro +
               "_Mapped1\" nb_mapping=\"" + S(kEntries) + "\"/>";
        internal += "<param name=\"" + macro + "_Name\" datasize=\"16\" is_macro_name_param=\"1\"/>";
        for (int e = 1; e <= kEntries; ++e)
        {
            // Names count entries from 1, mapping_index from 0: Macro1_Amount2 carries index 1.
            const std::string owner = " mappable_param=\"" + macro + "_Value\" mapping_index=\"" + S(e - 1) + "\"";
            internal += "<param name=\"" + macro + "_Mapped" + S(e) + "\" is_mapping_param=\"1\" mappable_param=\"" +
                        macro + "_Value\"/>";
            internal += "<param name=\"" + macro + "_Amount" + S(e) + "\" is_mapping_amount_param=\"1\"" + owner + "/>";
            for (const char* role : {"basevalue", "totalvalue", "minvalue", "maxvalue"})
                internal += "<param name=\"" + macro + "_" + role + S(e) + "\" is_mapping_" + role + "_param=\"1\"" +
                            owner + "/>";
            // Five per entry, matching what the tests set through MappingEnvelope: one count, two
            // x and two y values.
            for (int k = 0; k < 5; ++k)
                internal += "<param name=\"" + macro + "_Env" + S(e) + "_" + S(k) +
                            "\" is_mapping_amount_env_param=\"1\"" + owner +
                            "><item text=\"a\"/><item text=\"b\"/></param>";
        }
    }
    return DescriptionTesting::Description(vst, internal);
}

class MacroEngineTest : public DescriptionTesting::DescriptionTest
{
protected:
    void SetUp() override
    {
        const LoadResult loaded = Load(EngineDescription());
        ASSERT_TRUE(loaded.Loaded()) << loaded.mError;
        // The load result gives the table but not its id, so the id is found by comparing
        // addresses in the range 5000 to 5999. The loop ends at the first match, and 0 remains as
        // "not found".
        for (uint32_t id = 5000; id < 6000 && mInstrumentId == 0; ++id)
            if (InstrumentParamDescArray::GetInstance().Contains(id) &&
                &InstrumentParamDescArray::GetInstance().Get(id) == loaded.mTable)
                mInstrumentId = static_cast<int32_t>(id);
        ASSERT_NE(mInstrumentId, 0);
        mParams.mSlotInstruments[0] = static_cast<uint32_t>(mInstrumentId);
        mManager = std::make_unique<ParamMappingMgr>(mParams, mProxy);
        const std::string folder = mTree.MakeDir("res");
        // An empty but well-formed preferences file, present before Init is called.
        mTree.Touch("res/mapping.pref.xml", "<rootnode/>");
        mManager->SetResourcesFolder(folder);
        ASSERT_TRUE(mManager->Init(&mPresets, mInstrumentId));
        ASSERT_TRUE(mManager->InitializeSlot(0, mInstrumentId, static_cast<uint32_t>(mInstrumentId)));
        mManager->SwapSlotData(0);
        mTarget = Id("Target");
        mOther = Id("Other");
    }

    void TearDown() override
    {
        // Null when an assertion in SetUp failed before the manager was made; TearDown runs even
        // then.
        if (mManager)
            mManager->Terminate();
    }

    // An unknown name is reported as a failure and gives -1, so the test goes on instead of
    // throwing on an empty optional.
    ParamId Id(const std::string& name) const
    {
        const std::optional<ParamId> id = ParameterDescriptors::GetParamIdxFromName(mInstrumentId, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(-1);
    }

    // Writes without notifying the manager, so a test can prepare several parameters and then
    // trigger one calculation itself. Where the notification matters, tests use mParams.Edit.
    void Set(ParamId id, float value) { mParams.SetQuietly(id, FloatValue(value)); }
    static ParamValue FloatValue(float value)
    {
        ParamValue result;
        result.SetFloat(value);
        return result;
    }

    /// Points entry `entry` of macro `macro` (from 1) at `target` with the given amount
    /// parameter and an identity envelope.
    void Assign(int macro, int entry, ParamId target, float amountParam)
    {
        // Macros and entries count from 1 here and from 0 in the manager. The lookup result is
        // dereferenced unchecked, so the macro must be one of the four described.
        MappingFamily& family = *FindMacroFamily(mManager->mSlots[0], static_cast<size_t>(macro - 1));
        const size_t i = static_cast<size_t>(entry - 1);
        ParamValue raw;
        // A mapping parameter holds the target's id as the raw bytes of an int32, not as a float.
        const int32_t stored = target;
        raw.SetData(&stored, sizeof(stored));
        mParams.SetQuietly(family.mappingIds[i], raw);
        // The quiet write does not refresh the resolved targets, so the family's copy is set by
        // hand. Lookups that read the parameter and code that walks the family then agree.
        family.targets[i] = target;
        Set(family.amountIds[i], amountParam);
        const MappingEnvelope& envelope = family.envelopes[i];
        // Makes the one segment active; with a count of 0 the envelope is passed over. The points
        // (0,0) and (1,1) hand the source through unchanged, so the contribution is macro value
        // times A.
        Set(envelope.countParam, 0.5f);
        Set(envelope.xParams[0], 0.0f);
        Set(envelope.yParams[0], 0.0f);
        Set(envelope.xParams[1], 1.0f);
        Set(envelope.yParams[1], 1.0f);
    }

    const MappingFamily& Family(int macro) { return *FindMacroFamily(mManager->mSlots[0], static_cast<size_t>(macro - 1)); }
    ParamId Macro(int macro) { return Id("Macro" + S(macro) + "_Value"); }
    // Searches the manager's list of bases. A missing entry is a failure, and -9 is a result that
    // none of the tests expects.
    float Base(ParamId id)
    {
        for (const auto& [key, value] : mManager->mBaseValues)
            if (key == id)
                return value;
        ADD_FAILURE() << "no base value for " << id;
        return -9.0f;
    }

    LogCapture mLog{mTree.Path("log.conf"), {"parameters"}};
    FakeParamManager mParams;
    FakePresetManager mPresets;
    InstrumentParamDescProxy mProxy;
    // Declared after the objects it is constructed with, and so destroyed before them.
    std::unique_ptr<ParamMappingMgr> mManager;
    int32_t mInstrumentId = 0;
    ParamId mTarget = -1;
    ParamId mOther = -1;
};

TEST_F(MacroEngineTest, MacroMovesItsTargetFromTheStoredBase)
{
    struct Case
    {
        float amountParam;
        float expected;
    };
    // With base 0.2 and the macro at 0.6, 0.75 means A = 0.5 and gives 0.2 + 0.3 = 0.5; 0.0 means
    // A = -1 and gives -0.4, clamped to 0; 1.0 means A = 1 and gives 0.8.
    for (const Case& c : {Case{0.75f, 0.5f}, Case{0.0f, 0.0f}, Case{1.0f, 0.8f}})
    {
        SCOPED_TRACE(c.amountParam);
        Assign(1, 1, mTarget, c.amountParam);
        // The rounds share one target, so its base is set again and the old writes are dropped
        // before each move.
        SetBaseValueInList(mManager->mBaseValues, mTarget, 0.2f);
        mParams.mWrites.clear();
        mManager->OnMacroChanged(Macro(1), FloatValue(0.6f));
        EXPECT_FLOAT_EQ(mParams.FloatOf(Macro(1)), 0.6f);
        EXPECT_NEAR(mParams.FloatOf(mTarget), c.expected, 1e-6);
        EXPECT_FLOAT_EQ(Base(mTarget), 0.2f);
        // The entry's values follow: base, total, min and max = base + A.
        EXPECT_FLOAT_EQ(mParams.FloatOf(Family(1).baseIds[0]), 0.2f);
        EXPECT_NEAR(mParams.FloatOf(Family(1).totalIds[0]), c.expected, 1e-6);
        EXPECT_FLOAT_EQ(mParams.FloatOf(Family(1).minIds[0]), 0.2f);
        // Unlike the target, max is not clamped: amounts of 1.0 and 0.0 give 1.2 and -0.8, the
        // latter below min.
        EXPECT_NEAR(mParams.FloatOf(Family(1).maxIds[0]), 0.2f + 2.0f * (c.amountParam - 0.5f), 1e-6);
        // A macro move writes the result as bookkeeping only: no gesture, no undo record.
        const auto writes = mParams.WritesTo(mTarget);
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.back().mOrigin, 8);
        EXPECT_TRUE(mParams.mGestures.empty());
    }
    // The list was cleared at the start of the last round, so this is that round's first write to
    // the macro.
    EXPECT_EQ(mParams.WritesTo(Macro(1)).front().mOrigin, 8);
}

TEST_F(MacroEngineTest, ContributionsAddAndTheSumIsClamped)
{
    Assign(1, 1, mTarget, 1.0f);
    Assign(2, 1, mTarget, 1.0f);
    Set(Macro(1), 0.2f);
    Set(Macro(2), 0.4f);
    // 0.3 + 0.2 + 0.4 = 0.9, still inside the range.
    mManager->ApplyBaseValue(2, mTarget, FloatValue(0.3f));
    EXPECT_NEAR(mParams.FloatOf(mTarget), 0.9f, 1e-6);

    Assign(3, 2, mTarget, 1.0f);
    Set(Macro(3), 0.3f);
    // The third macro adds 0.3 and makes the sum 1.2. The target is clamped to 1.0 while the base
    // stays at 0.3, so nothing is lost when a macro goes back down.
    mManager->ApplyBaseValue(2, mTarget, FloatValue(0.3f));
    EXPECT_FLOAT_EQ(mParams.FloatOf(mTarget), 1.0f);
    EXPECT_FLOAT_EQ(Base(mTarget), 0.3f);

    // A host edit of the base (origin 0) writes the result with 9 inside its own gesture.
    mParams.mGestures.clear();
    mManager->ApplyBaseValue(0, mTarget, FloatValue(0.1f));
    EXPECT_EQ(mParams.WritesTo(mTarget).back().mOrigin, 9);
    ASSERT_EQ(mParams.mGestures.size(), 2u);
    EXPECT_EQ(mParams.mGestures[0].mOrigin, 11);
    ASSERT_FALSE(mPresets.mModified.empty());
    EXPECT_EQ(mPresets.mModified.back().mId, mTarget);

    DrivingMappingList list;
    mManager->CollectDrivingMappings(mTarget, list);
    // The drivers come in macro order. The third is entry 2 of macro 3, hence index 1 in its
    // amount ids.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].source, Macro(1));
    EXPECT_EQ(list[2].amountParam, Family(3).amountIds[1]);
}

TEST_F(MacroEngineTest, EditingTheTargetStoresTheBaseBelowTheContributions)
{
    Assign(1, 1, mTarget, 1.0f);
    Set(Macro(1), 0.5f);
    // The macro contributes 0.5, so a target edited to 0.8 leaves a base of 0.3.
    mManager->OnTargetChanged(0, mTarget, FloatValue(0.8f));
    EXPECT_NEAR(Base(mTarget), 0.3f, 1e-6);

    mManager->OnTargetChanged(0, mTarget, FloatValue(0.2f));
    // 0.2 - 0.5 = -0.3. The base may leave 0..1, because a clamped base of 0 would put the target
    // at 0.5 instead of the edited 0.2.
    EXPECT_NEAR(Base(mTarget), -0.3f, 1e-6);
    EXPECT_NEAR(mParams.FloatOf(Family(1).baseIds[0]), -0.3f, 1e-6);
    EXPECT_NEAR(mParams.FloatOf(Family(1).minIds[0]), -0.3f, 1e-6);
    // min is the base and max is base + A, here -0.3 + 1 = 0.7; the total is the edited value
    // again.
    EXPECT_NEAR(mParams.FloatOf(Family(1).maxIds[0]), 0.7f, 1e-6);
    EXPECT_NEAR(mParams.FloatOf(Family(1).totalIds[0]), 0.2f, 1e-6);
}

TEST_F(MacroEngineTest, EnvelopeSegmentsShapeTheContribution)
{
    Assign(1, 1, mTarget, 1.0f);
    const MappingEnvelope& envelope = Family(1).envelopes[0];
    DrivingMapping mapping;
    mapping.source = Macro(1);
    mapping.amountParam = Family(1).amountIds[0];
    // A copy of the parameter ids, not of the values, so the Set calls in the loop still reach the
    // calculation.
    mapping.envelope = envelope;
    struct Case
    {
        const char* what;
        float count, x0, y0, x1, y1, source;
        bool boolean;
        float expected;
    };
    // A is 1 throughout, so the result is the envelope's output. Interpolated: 0.2 + 0.5 * (0.6 -
    // 0.2) = 0.4. In the two cases without a usable segment the source's 0.4 passes through, where
    // the y values would have given 0.5 or 0.9. The boolean case has the interpolated case's
    // numbers but takes the start value, 0.2.
    const Case cases[] = {
        {"identity", 0.5f, 0.0f, 0.0f, 1.0f, 1.0f, 0.4f, false, 0.4f},
        {"no active segment", 0.0f, 0.0f, 0.5f, 1.0f, 0.5f, 0.4f, false, 0.4f},
        {"equal x ends are ignored", 0.5f, 0.5f, 0.9f, 0.5f, 0.9f, 0.4f, false, 0.4f},
        {"interpolated", 0.5f, 0.0f, 0.2f, 1.0f, 0.6f, 0.5f, false, 0.4f},
        {"source at 1.0 takes the end", 0.5f, 0.0f, 0.2f, 1.0f, 0.6f, 1.0f, false, 0.6f},
        {"boolean takes the start", 0.5f, 0.0f, 0.2f, 1.0f, 0.6f, 0.5f, true, 0.2f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(envelope.countParam, c.count);
        Set(envelope.xParams[0], c.x0);
        Set(envelope.yParams[0], c.y0);
        Set(envelope.xParams[1], c.x1);
        Set(envelope.yParams[1], c.y1);
        Set(Macro(1), c.source);
        // The target's value plays no part in the expected results; what matters is whether it has
        // two states.
        const ParamInterface& target = mParams.GetParam(c.boolean ? Id("Switch") : mTarget);
        EXPECT_NEAR(mManager->ComputeMappingContribution(mapping, target), c.expected, 1e-6);
    }
    // An entry without an amount parameter contributes exactly nothing.
    mapping.amountParam = -1;
    EXPECT_EQ(mManager->ComputeMappingContribution(mapping, mParams.GetParam(mTarget)), 0.0f);
}

TEST_F(MacroEngineTest, LookupsFollowTheMappingParameters)
{
    Assign(2, 2, mOther, 1.0f);
    int32_t target = -1;
    EXPECT_TRUE(mManager->GetMappedTarget(Macro(2), target, 1));
    EXPECT_EQ(target, mOther);
    EXPECT_FALSE(mManager->GetMappedTarget(Macro(2), target, 0)); // entry 0 holds -1
    EXPECT_FALSE(mManager->GetMappedTarget(Macro(2), target, 2)); // beyond nb_mapping
    // Refused even though just one entry is set: the macro is declared with two. A source declared
    // with one gets an answer, as the chain test shows.
    EXPECT_FALSE(mManager->GetSingleMappedTarget(Macro(2), target));
    EXPECT_EQ(mManager->GetSourcesTargeting(mOther), std::vector<int32_t>{Macro(2)});

    ParamValue raw;
    const int32_t stored = 7;
    raw.SetData(&stored, sizeof(stored));
    mParams.SetQuietly(Family(2).mappingIds[0], raw);
    // With -2 the stored id comes back as it is; with 1 the result is 1 * 1000000 + 7.
    EXPECT_EQ(mManager->ReadMappedTargetId(Family(2).mappingIds[0], -2), 7);
    EXPECT_EQ(mManager->ReadMappedTargetId(Family(2).mappingIds[0], 1), 1000007);

    // The lookup that succeeded above fails for another current slot. The slot is put back because
    // the checks below need slot 0.
    mManager->mCurrentSlot = 3;
    EXPECT_FALSE(mManager->GetMappedTarget(Macro(2), target, 1));
    mManager->mCurrentSlot = 0;

    int32_t number = 0;
    EXPECT_TRUE(mManager->GetMacroNumberOfParam(Macro(3), number));
    EXPECT_EQ(number, 3);
    // Macro 2 does have a target, but that is a plain parameter and not another macro.
    EXPECT_FALSE(mManager->DrivesMacro(Macro(2)));
}

TEST_F(MacroEngineTest, PagesAndSelectedMacro)
{
    EXPECT_EQ(mManager->GetCurrentMappingPage(0), 0u);
    EXPECT_EQ(mManager->GetCurrentMappingPage(1), static_cast<uint32_t>(mInstrumentId));
    EXPECT_EQ(mManager->GetCurrentMappingPage(2), 0u);
    // Caught by hand to compare the text as well; the number follows "type" without a space. The
    // failure line is reached when nothing is thrown.
    try
    {
        mManager->GetCurrentMappingPage(3);
        ADD_FAILURE() << "no throw";
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "unknown param mapping type3");
    }
    mManager->SetSelectedMacroIndex(2);
    EXPECT_EQ(mManager->GetSelectedMacroIndex(), 2);
    EXPECT_EQ(mParams.WritesTo(Id("Macro Edited")).back().mOrigin, 11);

    EXPECT_FALSE(mManager->IsParamListened(mTarget));
    // The target was never registered as listened to, so the answer turns true through this flag
    // alone.
    mManager->mLoadingAfterPreset = true;
    EXPECT_TRUE(mManager->IsParamListened(mTarget));
}

TEST_F(MacroEngineTest, DriversBeyondTheCapAreIgnoredAndLoggedOnce)
{
    MappingFamily& family = *FindMacroFamily(mManager->mSlots[0], 0);
    // Grows targets and owners in step, since entry i of one belongs to entry i of the other.
    // Forty drivers exceed the cap of 36 by four.
    for (int i = 0; i < 40; ++i)
    {
        family.targets.push_back(mTarget);
        family.owners.push_back(Macro(1));
    }
    DrivingMappingList list;
    mManager->CollectDrivingMappings(mTarget, list);
    EXPECT_EQ(list.size(), kMaxDrivingMappings);
    list.clear();
    // Collects a second time over the same excess; the log must still hold a single message.
    mManager->CollectDrivingMappings(mTarget, list);
    EXPECT_EQ(mLog.CountMessage("parameters", CLog::kError,
                               "Parameter " + S(mTarget) + " is driven by more than 36 mappings; the others are ignored."),
              1u);
    // Back to the two entries that the family's other lists have, before TearDown terminates the
    // manager.
    family.targets.resize(2);
    family.owners.resize(2);
}

TEST_F(MacroEngineTest, LoopingSingleMappingChainStopsAfterEightHops)
{
    // Two single-mapping sources that target each other, borrowing two data parameters.
    MappingFamilyConfig config;
    // A local object whose address goes into the two sources below; they are erased at the end of
    // the test so that the manager does not keep a pointer to it.
    config.name = "Chain";
    const ParamId a = Id("ChainA");
    const ParamId b = Id("ChainB");
    SlotMappingData& data = mManager->mSlots[0];
    data.sources[a] = MappingSourceInfo{&config, "ChainA", "Chain_Mapped1", 1, -1};
    data.sources[b] = MappingSourceInfo{&config, "ChainB", "Chain_Mapped2", 1, -1};
    MappingFamily& chain = data.families["Chain"];
    // Macro 4's two mapping parameters serve as storage. The parameters and the resolved targets
    // are given the same ids: a points to b and b to a.
    chain.mappingIds = Family(4).mappingIds;
    chain.owners = {a, b};
    chain.targets = {b, a};
    for (size_t i = 0; i < 2; ++i)
    {
        ParamValue raw;
        const int32_t stored = i == 0 ? b : a;
        raw.SetData(&stored, sizeof(stored));
        mParams.SetQuietly(chain.mappingIds[i], raw);
    }

    int32_t target = -1;
    ASSERT_TRUE(mManager->GetSingleMappedTarget(a, target));
    EXPECT_EQ(target, b);
    // Following a to b to a would never end, so the hop limit is what lets this call return, with
    // one message in the log.
    mManager->OnSingleSourceChanged(0, a, FloatValue(0.4f));
    EXPECT_EQ(mLog.CountMessage("parameters", CLog::kError,
                                "Mapping chain from parameter " + S(a) + " exceeds 8 hops; it is stopped there."),
              1u);
    int32_t number = 0;
    // A mapping source outside the macro families has no macro number.
    EXPECT_FALSE(mManager->GetMacroNumberOfParam(a, number));
    data.sources.erase(a);
    data.sources.erase(b);
    data.families.erase("Chain");
}

// ---- Assignment and range edits ---------------------------------------------------------------

/// Records the changes; Undo and Redo replay them as the undo system would.
class RecordingUndo : public IMappingUndo
{
public:
    struct Change
    {
        std::function<void()> undo;
        std::function<void()> redo;
        std::string description;
    };
    // Stores the two functions without running them; the edit itself is the manager's work.
    void AddLambdaChange(std::function<void()> undo, std::function<void()> redo, const std::string& description) override
    {
        mChanges.push_back({std::move(undo), std::move(redo), description});
    }
    bool IsApplying() const override { return mApplying; }
    // The flag is up while the change replays, so IsApplying can tell a replay from a fresh edit.
    // The change stays in the list, which keeps indices valid for a later Redo; an index out of
    // range throws.
    void Undo(size_t index)
    {
        mApplying = true;
        mChanges.at(index).undo();
        mApplying = false;
    }
    void Redo(size_t index)
    {
        mApplying = true;
        mChanges.at(index).redo();
        mApplying = false;
    }
    std::vector<Change> mChanges;
    bool mApplying = false;
};

class MappingAssignmentTest : public MacroEngineTest
{
protected:
    void SetUp() override
    {
        MacroEngineTest::SetUp();
        // Set after the base SetUp, so the recorder starts empty and sees just the test's own
        // edits.
        mManager->mUndo = &mUndo;
    }
    RecordingUndo mUndo;
};

TEST_F(MappingAssignmentTest, AssignedTargetKeepsItsValueAndTheMacroMoves)
{
    Set(mTarget, 0.3f);
    // A new assignment spans the full range: min 0, max 1, amount parameter 1.0, so A = 1 and the
    // base becomes 0. The macro then has to move to 0.3 for the target to keep its 0.3.
    mManager->SetMappingTarget(static_cast<uint32_t>(Macro(1)), static_cast<uint32_t>(mTarget), 0);
    const MappingFamily& family = Family(1);
    EXPECT_EQ(family.targets[0], mTarget);
    EXPECT_EQ(mManager->ReadMappedTargetId(family.mappingIds[0], -2), mTarget);
    EXPECT_FLOAT_EQ(mParams.FloatOf(family.amountIds[0]), 1.0f);
    EXPECT_FLOAT_EQ(mParams.FloatOf(family.minIds[0]), 0.0f);
    EXPECT_FLOAT_EQ(mParams.FloatOf(family.maxIds[0]), 1.0f);
    EXPECT_FLOAT_EQ(mParams.FloatOf(family.baseIds[0]), 0.0f);
    EXPECT_NEAR(mParams.FloatOf(Macro(1)), 0.3f, 1e-6);
    EXPECT_NEAR(mParams.FloatOf(mTarget), 0.3f, 1e-6);
    EXPECT_FLOAT_EQ(Base(mTarget), 0.0f);
    EXPECT_EQ(mManager->mSlots[0].listenedTargets.count(mTarget), 1u);
    EXPECT_TRUE(mManager->IsRegisteredFor(mTarget));

    ASSERT_EQ(mUndo.mChanges.size(), 1u);
    // No target was set before, so the old name is empty and two spaces stand in front of the
    // arrow.
    EXPECT_EQ(mUndo.mChanges[0].description, "Macro1_Value :  --> Target");

    // Undo clears the entry; the target keeps its value, now as its base.
    mUndo.Undo(0);
    // Still one change: the edits made during the replay are not recorded as new ones.
    EXPECT_EQ(mUndo.mChanges.size(), 1u);
    EXPECT_EQ(Family(1).targets[0], -1);
    EXPECT_NEAR(mParams.FloatOf(mTarget), 0.3f, 1e-6);
    EXPECT_NEAR(Base(mTarget), 0.3f, 1e-6);
    mUndo.Redo(0);
    EXPECT_EQ(Family(1).targets[0], mTarget);
    EXPECT_NEAR(mParams.FloatOf(mTarget), 0.3f, 1e-6);

    // A macro entry needs its ordinal.
    mManager->SetMappingTarget(static_cast<uint32_t>(Macro(2)), static_cast<uint32_t>(mOther), -1);
    // An ordinal of -1 does not say which of the two entries is meant, so nothing is assigned.
    EXPECT_EQ(Family(2).targets[0], -1);
}

TEST_F(MappingAssignmentTest, TargetStolenFromAnotherMacroHasOneDriver)
{
    Set(mTarget, 0.4f);
    mManager->SetMappingTarget(static_cast<uint32_t>(Macro(1)), static_cast<uint32_t>(mTarget), 0);
    // The target already belongs to macro 1. That entry is emptied first or last, but in the end a
    // single driver is left and the value stays at 0.4.
    mManager->SetMappingTarget(static_cast<uint32_t>(Macro(2)), static_cast<uint32_t>(mTarget), 1);
    EXPECT_EQ(Family(1).targets[0], -1);
    EXPECT_EQ(Family(2).targets[1], mTarget);
    DrivingMappingList list;
    mManager->CollectDrivingMappings(mTarget, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].source, Macro(2));
    EXPECT_NEAR(mParams.FloatOf(mTarget), 0.4f, 1e-6);
    // One change for the first assignment and two for the second: the new entry, then the clearing
    // of the old one.
    ASSERT_EQ(mUndo.mChanges.size(), 3u);
    EXPECT_EQ(mUndo.mChanges[1].description, "Macro2_Value :  --> Target");
    EXPECT_EQ(mUndo.mChanges[2].description, "Macro1_Value : Target --> ");
}

TEST_F(MappingAssignmentTest, RangeEditsRecomputeTheAmount)
{
    Set(mTarget, 0.5f);
    mManager->SetMappingTarget(static_cast<uint32_t>(Macro(1)), static_cast<uint32_t>(mTarget), 0);
    const MappingFamily& family = Family(1);
    Set(family.minIds[0], 0.2f);
    Set(family.maxIds[0], 0.6f);
    mManager->OnEntryRangeChanged(0, family.maxIds[0]);
    // The range 0.2 to 0.6 means A = 0.4, and 0.5 + 0.4 / 2 = 0.7 is the parameter value for it.
    EXPECT_NEAR(mParams.FloatOf(family.amountIds[0]), 0.7f, 1e-6);

    Set(family.minIds[0], 0.1f);
    mManager->OnEntryRangeChanged(0, family.minIds[0]);
    // Moving min moves the base with it, both in the entry's parameter and in the manager's list.
    EXPECT_NEAR(mParams.FloatOf(family.baseIds[0]), 0.1f, 1e-6);
    EXPECT_NEAR(Base(mTarget), 0.1f, 1e-6);

    // Not an entry range parameter: nothing.
    const size_t writes = mParams.mWrites.size();
    mManager->OnEntryRangeChanged(0, mOther);
    EXPECT_EQ(mParams.mWrites.size(), writes);
}

// ---- Change notifications ------------------------------------------------------------------------

TEST_F(MacroEngineTest, MappingParameterChangesKeepTheResolvedTargets)
{
    const ParamId holder = Family(3).mappingIds[1];
    ParamValue raw;
    const int32_t stored = mOther;
    raw.SetData(&stored, sizeof(stored));
    // An edit with origin 8, which macro moves also use for their writes, leaves the resolved
    // target alone. The same value with origin 0 is taken over.
    mParams.Edit(holder, raw, 8);
    EXPECT_EQ(Family(3).targets[1], -1);
    mParams.Edit(holder, raw, 0);
    EXPECT_EQ(Family(3).targets[1], mOther);
}

TEST_F(MacroEngineTest, ExternalTargetEditsFeedTheBase)
{
    Assign(1, 1, mTarget, 1.0f);
    Set(Macro(1), 0.25f);
    // Assign does not register the target; without this call the edits below would not be tied to
    // a listener set up by the test.
    mManager->ListenToParam(mTarget);
    mParams.Edit(mTarget, FloatValue(0.75f), 0);
    // 0.75 minus the macro's contribution of 0.25.
    EXPECT_NEAR(Base(mTarget), 0.5f, 1e-6);
    // Taken as an edit, 0.9 would have moved the base to 0.65.
    mParams.Edit(mTarget, FloatValue(0.9f), 6); // bookkeeping: ignored
    EXPECT_NEAR(Base(mTarget), 0.5f, 1e-6);
    ParamValue data;
    const int32_t bytes = 1;
    data.SetData(&bytes, sizeof(bytes));
    mParams.Edit(mTarget, data, 0); // not a float: ignored
    EXPECT_NEAR(Base(mTarget), 0.5f, 1e-6);
}

TEST_F(MacroEngineTest, MapControllerTabSelectsTheSlot)
{
    const ParamId tab = Id("MapControllerTab");
    struct Case
    {
        float value;
        int32_t origin;
        uint32_t slot;
        bool held;
    };
    // The cases run in sequence on one manager, so state carries over. Origin 0 selects a slot:
    // 0.5 gives 1, while 0.9 and 1.0 give 2. Origins 5 and 4 leave the slot at 2 whatever the
    // value, and the button counts as held after origin 5 and still after origin 4.
    for (const Case& c : {Case{0.5f, 0, 1, false}, Case{1.0f, 0, 2, false}, Case{0.9f, 0, 2, false},
                          Case{0.6f, 5, 2, true}, Case{0.0f, 4, 2, true}})
    {
        SCOPED_TRACE(c.value);
        // No ListenToParam call comes first: the manager follows this parameter from its own
        // set-up.
        mParams.Edit(tab, FloatValue(c.value), c.origin);
        EXPECT_EQ(mManager->mSelectedSlot, c.slot);
        EXPECT_EQ(mManager->mSlots[0].selectButtonHeld, c.held);
    }
}

} // namespace
