// The mapping arithmetic: contributions of amounts and envelopes, composition of targets from
// base values, target edits and the lookups they rest on, assignments, range edits, change
// notifications and the offline computation, over a loaded description.

#include "helpers/MacroEngineFixture.h"

#include "basictools/log/AudioThreadLog.h"

namespace
{
using namespace Corvane::WrapperLib::MacroEngineTesting;

TEST_F(MacroEngineTest, MacroMovesItsTargetFromTheStoredBase)
{
    struct Case
    {
        float amountParam;
        float expected;
    };
    for (const Case& c : {Case{0.75f, 0.5f}, Case{0.0f, 0.0f}, Case{1.0f, 0.8f}})
    {
        SCOPED_TRACE(c.amountParam);
        Assign(1, 1, mTarget, c.amountParam);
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
        EXPECT_NEAR(mParams.FloatOf(Family(1).maxIds[0]), 0.2f + 2.0f * (c.amountParam - 0.5f), 1e-6);
        // A macro move writes the result as bookkeeping only: no gesture, no undo record.
        const auto writes = mParams.WritesTo(mTarget);
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.back().mOrigin, 8);
        EXPECT_TRUE(mParams.mGestures.empty());
    }
    EXPECT_EQ(mParams.WritesTo(Macro(1)).front().mOrigin, 8);
}

TEST_F(MacroEngineTest, ContributionsAddAndTheSumIsClamped)
{
    Assign(1, 1, mTarget, 1.0f);
    Assign(2, 1, mTarget, 1.0f);
    Set(Macro(1), 0.2f);
    Set(Macro(2), 0.4f);
    mManager->ApplyBaseValue(2, mTarget, FloatValue(0.3f));
    EXPECT_NEAR(mParams.FloatOf(mTarget), 0.9f, 1e-6);

    Assign(3, 2, mTarget, 1.0f);
    Set(Macro(3), 0.3f);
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
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].source, Macro(1));
    EXPECT_EQ(list[2].amountParam, Family(3).amountIds[1]);
}

TEST_F(MacroEngineTest, EditingTheTargetStoresTheBaseBelowTheContributions)
{
    Assign(1, 1, mTarget, 1.0f);
    Set(Macro(1), 0.5f);
    mManager->OnTargetChanged(0, mTarget, FloatValue(0.8f));
    EXPECT_NEAR(Base(mTarget), 0.3f, 1e-6);

    mManager->OnTargetChanged(0, mTarget, FloatValue(0.2f));
    EXPECT_NEAR(Base(mTarget), -0.3f, 1e-6);
    EXPECT_NEAR(mParams.FloatOf(Family(1).baseIds[0]), -0.3f, 1e-6);
    EXPECT_NEAR(mParams.FloatOf(Family(1).minIds[0]), -0.3f, 1e-6);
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
    mapping.envelope = envelope;
    struct Case
    {
        const char* what;
        float count, x0, y0, x1, y1, source;
        bool boolean;
        float expected;
    };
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
        const ParamInterface& target = mParams.GetParam(c.boolean ? Id("Switch") : mTarget);
        EXPECT_NEAR(mManager->ComputeMappingContribution(mapping, target), c.expected, 1e-6);
    }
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
    EXPECT_FALSE(mManager->GetSingleMappedTarget(Macro(2), target));
    EXPECT_EQ(mManager->GetSourcesTargeting(mOther), std::vector<int32_t>{Macro(2)});

    ParamValue raw;
    const int32_t stored = 7;
    raw.SetData(&stored, sizeof(stored));
    mParams.SetQuietly(Family(2).mappingIds[0], raw);
    EXPECT_EQ(mManager->ReadMappedTargetId(Family(2).mappingIds[0], -2), 7);
    EXPECT_EQ(mManager->ReadMappedTargetId(Family(2).mappingIds[0], 1), 1000007);

    mManager->mCurrentSlot = 3;
    EXPECT_FALSE(mManager->GetMappedTarget(Macro(2), target, 1));
    mManager->mCurrentSlot = 0;

    int32_t number = 0;
    EXPECT_TRUE(mManager->GetMacroNumberOfParam(Macro(3), number));
    EXPECT_EQ(number, 3);
    EXPECT_FALSE(mManager->DrivesMacro(Macro(2)));
}

TEST_F(MacroEngineTest, PagesAndSelectedMacro)
{
    EXPECT_EQ(mManager->GetCurrentMappingPage(0), 0u);
    EXPECT_EQ(mManager->GetCurrentMappingPage(1), static_cast<uint32_t>(mInstrumentId));
    EXPECT_EQ(mManager->GetCurrentMappingPage(2), 0u);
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
    mManager->mLoadingAfterPreset = true;
    EXPECT_TRUE(mManager->IsParamListened(mTarget));
}

TEST_F(MacroEngineTest, DriversBeyondTheCapAreIgnoredAndLoggedOnce)
{
    MappingFamily& family = *FindMacroFamily(mManager->mSlots[0], 0);
    for (int i = 0; i < 40; ++i)
    {
        family.targets.push_back(mTarget);
        family.owners.push_back(Macro(1));
    }
    DrivingMappingList list;
    mManager->CollectDrivingMappings(mTarget, list);
    EXPECT_EQ(list.size(), kMaxDrivingMappings);
    list.clear();
    mManager->CollectDrivingMappings(mTarget, list);
    EXPECT_EQ(mLog.CountMessage("parameters", CLog::kError,
                               "Parameter " + S(mTarget) + " is driven by more than 36 mappings; the others are ignored."),
              1u);
    family.targets.resize(2);
    family.owners.resize(2);
}

TEST_F(MacroEngineTest, SingleSourceEditsRecordUndoSteps)
{
    // ChainA drives the plain "Target", ChainB drives macro 1.
    MappingFamilyConfig config;
    config.name = "Chain";
    const ParamId a = Id("ChainA");
    const ParamId b = Id("ChainB");
    SingleSourceChain(config, {mTarget, Macro(1)});
    SlotMappingData& data = mManager->mSlots[0];

    struct Case
    {
        ParamId source;
        int32_t origin;
        bool recorded;
        ParamId recordedId;
        bool forced;
    };
    for (const Case& c : {Case{a, 13, true, mTarget, false}, Case{a, 5, true, mTarget, false}, Case{a, 0, false, -1, false},
                          Case{a, 2, false, -1, false}, Case{b, 13, true, b, true}, Case{b, 5, true, b, true},
                          Case{b, 0, false, -1, false}})
    {
        SCOPED_TRACE(std::to_string(c.source) + " origin " + std::to_string(c.origin));
        mParams.mUndoRecords.clear();
        mManager->OnSingleSourceChanged(c.origin, c.source, FloatValue(0.4f));
        if (!c.recorded)
        {
            EXPECT_TRUE(mParams.mUndoRecords.empty());
            continue;
        }
        ASSERT_EQ(mParams.mUndoRecords.size(), 1u);
        EXPECT_EQ(mParams.mUndoRecords[0].mOrigin, c.origin);
        EXPECT_EQ(mParams.mUndoRecords[0].mId, c.recordedId);
        EXPECT_FLOAT_EQ(mParams.mUndoRecords[0].mValue.GetFloat(), 0.4f);
        EXPECT_EQ(mParams.mUndoRecords[0].mForce, c.forced);
    }

    // The diagnostic of a source: what it drives and, for a macro, the macro's own single target.
    testing::internal::CaptureStdout();
    mManager->DumpMappingInfo(b);
    mManager->DumpMappingInfo(mTarget);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ParamName: ChainB mappable : 1\nMapped: Macro1_Value\nMapped - NbMapping: 2\nMapped - Mappable:1\n"
              "MappedMapped: NONE\nParamName: Target mappable : 0\n");
    data.sources.erase(a);
    data.sources.erase(b);
    data.families.erase("Chain");
}

TEST_F(MacroEngineTest, RepositioningAMacroOfTwoTargetsInsertsAMidPoint)
{
    struct Case
    {
        const char* name;
        float y0;
        float y1;
        float expectedY0;
        float expectedX1;
    };
    for (const Case& c : {Case{"rising envelope", 0.0f, 1.0f, 0.0f, 0.3f}, Case{"flat envelope", 0.5f, 0.5f, 0.6f, 0.5f}})
    {
        SCOPED_TRACE(c.name);
        Assign(1, 1, mTarget, 1.0f);
        Assign(1, 2, mOther, 1.0f);
        const MappingFamily& family = Family(1);
        const MappingEnvelope& envelope = family.envelopes[0];
        Set(envelope.yParams[0], c.y0);
        Set(envelope.yParams[1], c.y1);
        Set(family.totalIds[0], 0.6f);
        Set(family.minIds[0], 0.0f);
        Set(family.maxIds[0], 1.0f);
        Set(Macro(1), 0.3f);
        mManager->RepositionMacroForTarget(2, 0, 0);
        // The target's value 0.6 is placed at the macro's position 0.3.
        EXPECT_FLOAT_EQ(mParams.FloatOf(envelope.yParams[1]), 0.6f);
        EXPECT_FLOAT_EQ(mParams.FloatOf(envelope.yParams[0]), c.expectedY0);
        EXPECT_FLOAT_EQ(mParams.FloatOf(envelope.xParams[1]), c.expectedX1);
        EXPECT_FLOAT_EQ(mParams.FloatOf(Macro(1)), 0.3f);
    }
}

TEST_F(MacroEngineTest, LoopingSingleMappingChainStopsAfterEightHops)
{
    // Two single-mapping sources that target each other, borrowing two data parameters.
    MappingFamilyConfig config;
    config.name = "Chain";
    const ParamId a = Id("ChainA");
    const ParamId b = Id("ChainB");
    SingleSourceChain(config, {b, a});
    SlotMappingData& data = mManager->mSlots[0];

    int32_t target = -1;
    ASSERT_TRUE(mManager->GetSingleMappedTarget(a, target));
    EXPECT_EQ(target, b);
    mManager->OnSingleSourceChanged(0, a, FloatValue(0.4f));
    EXPECT_EQ(mLog.CountMessage("parameters", CLog::kError,
                                "Mapping chain from parameter " + S(a) + " exceeds 8 hops; it is stopped there."),
              1u);
    int32_t number = 0;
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
    void AddLambdaChange(std::function<void()> undo, std::function<void()> redo, const std::string& description) override
    {
        mChanges.push_back({std::move(undo), std::move(redo), description});
    }
    bool IsApplying() const override { return mApplying; }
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
        mManager->mUndo = &mUndo;
    }
    RecordingUndo mUndo;
};

TEST_F(MappingAssignmentTest, AssignedTargetKeepsItsValueAndTheMacroMoves)
{
    Set(mTarget, 0.3f);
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
    EXPECT_EQ(mUndo.mChanges[0].description, "Macro1_Value :  --> Target");

    // Undo clears the entry; the target keeps its value, now as its base.
    mUndo.Undo(0);
    EXPECT_EQ(mUndo.mChanges.size(), 1u);
    EXPECT_EQ(Family(1).targets[0], -1);
    EXPECT_NEAR(mParams.FloatOf(mTarget), 0.3f, 1e-6);
    EXPECT_NEAR(Base(mTarget), 0.3f, 1e-6);
    mUndo.Redo(0);
    EXPECT_EQ(Family(1).targets[0], mTarget);
    EXPECT_NEAR(mParams.FloatOf(mTarget), 0.3f, 1e-6);

    // A macro entry needs its ordinal.
    mManager->SetMappingTarget(static_cast<uint32_t>(Macro(2)), static_cast<uint32_t>(mOther), -1);
    EXPECT_EQ(Family(2).targets[0], -1);
}

TEST_F(MappingAssignmentTest, TargetStolenFromAnotherMacroHasOneDriver)
{
    Set(mTarget, 0.4f);
    mManager->SetMappingTarget(static_cast<uint32_t>(Macro(1)), static_cast<uint32_t>(mTarget), 0);
    mManager->SetMappingTarget(static_cast<uint32_t>(Macro(2)), static_cast<uint32_t>(mTarget), 1);
    EXPECT_EQ(Family(1).targets[0], -1);
    EXPECT_EQ(Family(2).targets[1], mTarget);
    DrivingMappingList list;
    mManager->CollectDrivingMappings(mTarget, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].source, Macro(2));
    EXPECT_NEAR(mParams.FloatOf(mTarget), 0.4f, 1e-6);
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
    EXPECT_NEAR(mParams.FloatOf(family.amountIds[0]), 0.7f, 1e-6);

    Set(family.minIds[0], 0.1f);
    mManager->OnEntryRangeChanged(0, family.minIds[0]);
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
    mParams.Edit(holder, raw, 8);
    EXPECT_EQ(Family(3).targets[1], -1);
    mParams.Edit(holder, raw, 0);
    EXPECT_EQ(Family(3).targets[1], mOther);
}

TEST_F(MacroEngineTest, ExternalTargetEditsFeedTheBase)
{
    Assign(1, 1, mTarget, 1.0f);
    Set(Macro(1), 0.25f);
    mManager->ListenToParam(mTarget);
    mParams.Edit(mTarget, FloatValue(0.75f), 0);
    EXPECT_NEAR(Base(mTarget), 0.5f, 1e-6);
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
    for (const Case& c : {Case{0.5f, 0, 1, false}, Case{1.0f, 0, 2, false}, Case{0.9f, 0, 2, false},
                          Case{0.6f, 5, 2, true}, Case{0.0f, 4, 2, true}})
    {
        SCOPED_TRACE(c.value);
        mParams.Edit(tab, FloatValue(c.value), c.origin);
        EXPECT_EQ(mManager->mSelectedSlot, c.slot);
        EXPECT_EQ(mManager->mSlots[0].selectButtonHeld, c.held);
    }
}

TEST_F(MacroEngineTest, ClearingMainMacrosKeepsTheFormerTargetsValue)
{
    Assign(1, 1, mTarget, 1.0f);
    Set(Macro(1), 0.3f);
    Set(mTarget, 0.8f);
    EXPECT_TRUE(mManager->ClearSlot(1, true));
    EXPECT_EQ(Family(1).targets[0], -1);
    EXPECT_NEAR(Base(mTarget), 0.8f, 1e-6);
    EXPECT_NEAR(mParams.FloatOf(mTarget), 0.8f, 1e-6);
}

// ---- Offline computation ---------------------------------------------------------------------------

TEST_F(MacroEngineTest, OfflineValuesFollowTheTablesAndTheBaseCopy)
{
    Assign(1, 1, mTarget, 1.0f);
    Assign(1, 2, mOther, 0.75f);
    mManager->PublishSnapshot();
    Set(Macro(1), 0.5f);
    Set(Family(1).minIds[1], 0.1f);
    ValueCaches tables = Tables();

    MappedParamValues base;
    base.reserve(100);
    base.push_back({mTarget, 0.2f});
    MappedParamValues targets;
    targets.reserve(100);
    MacroScratchMap map1;
    MacroScratchMap map2;
    mManager->ComputeMappedTargets(Macro(1), FloatValue(0.5f), tables, targets, base, map1, map2);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].id, mTarget);
    EXPECT_NEAR(targets[0].value, 0.7f, 1e-6);
    // No base copy for Other: its entry's min parameter (0.1) is the base; 0.5 x 0.5 on top.
    EXPECT_EQ(targets[1].id, mOther);
    EXPECT_NEAR(targets[1].value, 0.35f, 1e-6);
    // Nothing written to the controller.
    EXPECT_TRUE(mParams.WritesTo(mTarget).empty());
    // The caller's base copy keeps its pair and gains the one the walk added for Other.
    ASSERT_EQ(base.size(), 2u);
    EXPECT_EQ(base[0].id, mTarget);
    EXPECT_FLOAT_EQ(base[0].value, 0.2f);
    EXPECT_EQ(base[1].id, mOther);
    EXPECT_NEAR(base[1].value, 0.1f, 1e-6);

    // The base values reach the audio side through the published copy.
    SetBaseValueInList(mManager->mBaseValues, mTarget, 0.4f);
    mManager->PublishBaseValues();
    mManager->CopyBaseValues(base);
    ASSERT_EQ(base.size(), 1u);
    EXPECT_FLOAT_EQ(base[0].value, 0.4f);

    // A mapping change is flagged once and republished.
    mManager->TakeMappingsChanged();
    mManager->SetMappingTarget(static_cast<uint32_t>(Macro(1)), static_cast<uint32_t>(-1), 1);
    EXPECT_TRUE(mManager->TakeMappingsChanged());
    EXPECT_FALSE(mManager->TakeMappingsChanged());
    targets.clear();
    mManager->ComputeMappedTargets(Macro(1), FloatValue(0.5f), Tables(), targets, base, map1, map2);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].id, mTarget);

    MacroDrivers drivers;
    mManager->FindMacroOfParam(mTarget, drivers);
    ASSERT_EQ(drivers.count, 1u);
    EXPECT_EQ(drivers.drivers[0].macroId, Macro(1));
}

TEST_F(MacroEngineTest, BaseValuesBeyondWhatTheAudioSideHoldsAreReported)
{
    Corvane::AudioThreadLog& audioLog = Corvane::AudioThreadLog::GetInstance();
    audioLog.Drain();
    audioLog.ResetRateLimits();
    const BaseValueList saved = mManager->mBaseValues;
    const std::string text = "Base Value size change during the process. Previous size was:'";
    for (size_t count : {kMaxPublishedBaseValues, kMaxPublishedBaseValues + 44})
    {
        SCOPED_TRACE(count);
        mLog.Clear();
        audioLog.ResetRateLimits();
        mManager->mBaseValues.clear();
        for (size_t i = 0; i < count; ++i)
            mManager->mBaseValues.emplace_back(static_cast<int32_t>(5000 + i), 0.5f);
        mManager->PublishBaseValues();
        audioLog.Drain();
        MappedParamValues base;
        base.reserve(kMappedValuesCapacity);
        mManager->CopyBaseValues(base);
        EXPECT_EQ(base.size(), kMaxPublishedBaseValues);
        if (count == kMaxPublishedBaseValues)
            EXPECT_FALSE(mLog.Contains(text));
        else
            EXPECT_TRUE(mLog.HasMessage("parameters", CLog::kError,
                                        text + std::to_string(count) + "', new size is:'" +
                                            std::to_string(kMaxPublishedBaseValues) + "'"));
    }
    mManager->mBaseValues = saved;
    mManager->PublishBaseValues();
}

TEST_F(MacroEngineTest, MainMacroDrivesAPartMacroWhoseTargetsFollow)
{
    AddPart();
    const ParamId partMacro = Part(Macro(2));
    const ParamId partTarget = Part(mTarget);
    const ParamId partOther = Part(mOther);
    // Main macro 1 (amount +0.5) drives part macro 2 from 0.2; the part macro drives the part's
    // "Target" (amount +1, from 0.1) and "Other" (amount -0.5, from 0.8).
    Assign(1, 1, partMacro, 0.75f);
    Assign(2, 1, partTarget, 1.0f, 1);
    Assign(2, 2, partOther, 0.25f, 1);
    for (const auto& [id, base] : {std::pair{partMacro, 0.2f}, std::pair{partTarget, 0.1f}, std::pair{partOther, 0.8f}})
        SetBaseValueInList(mManager->mBaseValues, id, base);
    Set(partMacro, 0.9f); // what the tables hold before the change
    mManager->PublishSnapshot();

    // Offline: the part macro first, then its targets from its new value; nothing written.
    MappedParamValues base;
    base.reserve(kMappedValuesCapacity);
    mManager->CopyBaseValues(base);
    MappedParamValues targets;
    targets.reserve(kMappedValuesCapacity);
    MacroScratchMap map1;
    MacroScratchMap map2;
    mManager->ComputeMappedTargets(Macro(1), FloatValue(0.6f), Tables(), targets, base, map1, map2);
    const std::vector<std::pair<ParamId, float>> expected{{partMacro, 0.5f}, {partTarget, 0.6f}, {partOther, 0.55f}};
    ASSERT_EQ(targets.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(targets[i].id, expected[i].first) << i;
        EXPECT_NEAR(targets[i].value, expected[i].second, 1e-5f) << i;
    }
    EXPECT_TRUE(mParams.WritesTo(partTarget).empty());

    // Live, through the edit road: the part macro moves, and its targets follow it.
    Set(Macro(1), 0.6f);
    mManager->OnParamEdited(0, Macro(1), FloatValue(0.6f));
    for (const auto& [id, value] : expected)
        EXPECT_NEAR(mParams.FloatOf(id), value, 1e-5f) << id;
    EXPECT_FLOAT_EQ(Base(partMacro), 0.2f);
    EXPECT_FLOAT_EQ(Base(partTarget), 0.1f);
    // The part entries' values follow the part macro's new value.
    EXPECT_NEAR(mParams.FloatOf(Family(2, 1).totalIds[1]), 0.55f, 1e-5f);
    EXPECT_NEAR(mParams.FloatOf(Family(1).totalIds[0]), 0.5f, 1e-5f);
}

} // namespace
