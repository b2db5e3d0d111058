// The mapping arithmetic: contributions of amounts and envelopes, composition of targets from
// base values, target edits and the lookups they rest on, assignments, range edits, change
// notifications and the offline computation, over a loaded description.

#include "helpers/MacroEngineFixture.h"

#include "basictools/log/AudioThreadLog.h"

#include <algorithm>
#include <functional>
#include <utility>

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
        // The base is planted straight in the manager's list, so a passing result shows that the
        // macro move starts from the stored base and not from the target's current value, which
        // the previous case left behind.
        SetBaseValueInList(mManager->mBaseValues, mTarget, 0.2f);
        // Earlier writes are dropped so that the origin checks below, and the one after the loop,
        // look at writes of the current move alone.
        mParams.mWrites.clear();
        mManager->OnMacroChanged(Macro(1), FloatValue(0.6f));
        EXPECT_FLOAT_EQ(mParams.FloatOf(Macro(1)), 0.6f);
        EXPECT_NEAR(mParams.FloatOf(mTarget), c.expected, 1e-6);
        EXPECT_FLOAT_EQ(Base(mTarget), 0.2f);
        // The entry's values follow: base, total, min and max = base + A.
        EXPECT_FLOAT_EQ(mParams.FloatOf(Family(1).baseIds[0]), 0.2f);
        // The total parameter carries the clamped result, while the max parameter is base + A
        // unclamped: for amount 0.0 the total is 0 but the max is 0.2 - 1.0 = -0.8.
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

// Several macros on one target add up before a single clamp. The first two give 0.3 + 0.2 + 0.4 =
// 0.9; the third brings the sum to 1.2, which is cut to 1.0 while the stored base stays 0.3.
// Clamping must not leak into the base, or the target could not come back down to its place when a
// macro is lowered.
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
    // The same base is applied again to force a new composition after the third driver was added.
    // The entry used here is number 2 of macro 3, which is index 1 in its arrays.
    mManager->ApplyBaseValue(2, mTarget, FloatValue(0.3f));
    EXPECT_FLOAT_EQ(mParams.FloatOf(mTarget), 1.0f);
    EXPECT_FLOAT_EQ(Base(mTarget), 0.3f);

    // A host edit of the base (origin 0) writes the result with 9 inside its own gesture.
    mParams.mGestures.clear();
    // The new base composes to 0.1 + 0.2 + 0.4 + 0.3 = 1.0. Unlike the two calls with origin 2
    // above, this one has to open and close a gesture, which makes the two records, and to tell
    // the presets that the target was modified.
    mManager->ApplyBaseValue(0, mTarget, FloatValue(0.1f));
    EXPECT_EQ(mParams.WritesTo(mTarget).back().mOrigin, 9);
    ASSERT_EQ(mParams.mGestures.size(), 2u);
    EXPECT_EQ(mParams.mGestures[0].mOrigin, 11);
    ASSERT_FALSE(mPresets.mModified.empty());
    EXPECT_EQ(mPresets.mModified.back().mId, mTarget);

    DrivingMappingList list;
    // Drivers come out in macro order, so index 0 is macro 1 and index 2 is macro 3. The last one
    // has to name the amount parameter of its second entry, since that is where the assignment
    // sits.
    mManager->CollectDrivingMappings(mTarget, list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].source, Macro(1));
    EXPECT_EQ(list[2].amountParam, Family(3).amountIds[1]);
}

// An edit of a driven target is turned back into a base by subtracting the contributions. With the
// macro adding 0.5, an edit to 0.8 stores 0.3, and an edit to 0.2 stores -0.3. The base may leave
// 0..1: clamping it to 0 would make the next composition give 0.5 and the edited value would jump.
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
    // Min and max follow the unclamped base: -0.3 and -0.3 + 1.0 = 0.7. The total is the edited
    // value itself, 0.2.
    EXPECT_NEAR(mParams.FloatOf(Family(1).maxIds[0]), 0.7f, 1e-6);
    EXPECT_NEAR(mParams.FloatOf(Family(1).totalIds[0]), 0.2f, 1e-6);
}

// An amount parameter of 1.0 means A = 1, so the contribution equals what the envelope gives for
// the source value and the expected column can be read as the envelope's output.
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
    // Count 0.0 leaves no segment active and the source value passes through unshaped, as it does
    // for a segment whose x ends are equal. The y values in those two rows differ from 0.4 so that
    // using them by mistake would show. The interpolated row is 0.2 + 0.5 x (0.6 - 0.2) = 0.4. A
    // boolean target is not interpolated: it takes the y of the segment's start.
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
        // The kind of target alone selects between interpolation and the start value; the mapping
        // and its envelope are the same objects in each case, and just the parameter values
        // change.
        const ParamInterface& target = mParams.GetParam(c.boolean ? Id("Switch") : mTarget);
        EXPECT_NEAR(mManager->ComputeMappingContribution(mapping, target), c.expected, 1e-6);
    }
    // A mapping with no amount parameter contributes exactly nothing, whatever its source and
    // envelope hold.
    mapping.amountParam = -1;
    EXPECT_EQ(mManager->ComputeMappingContribution(mapping, mParams.GetParam(mTarget)), 0.0f);
}

// Entry indexes are zero-based here: Assign's entry 2 is index 1. A lookup fails for an entry
// holding -1, for an index past the entries, and for the single-target lookup on a macro, which
// has more than one entry.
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
    // A mapped target is stored as the four raw bytes of an int32, not as a float, so the value
    // has to be built with SetData.
    raw.SetData(&stored, sizeof(stored));
    mParams.SetQuietly(Family(2).mappingIds[0], raw);
    // The second argument is the slot the stored id is read for. With -2 the id comes back as
    // stored, 7; with slot 1 it is moved into that slot's id range, 1000000 + 7.
    EXPECT_EQ(mManager->ReadMappedTargetId(Family(2).mappingIds[0], -2), 7);
    EXPECT_EQ(mManager->ReadMappedTargetId(Family(2).mappingIds[0], 1), 1000007);

    // A current slot beyond the loaded ones makes the lookup fail even though the entry is still
    // mapped. Slot 0 is put back for the checks that follow.
    mManager->mCurrentSlot = 3;
    EXPECT_FALSE(mManager->GetMappedTarget(Macro(2), target, 1));
    mManager->mCurrentSlot = 0;

    int32_t number = 0;
    EXPECT_TRUE(mManager->GetMacroNumberOfParam(Macro(3), number));
    EXPECT_EQ(number, 3);
    // Macro 2 drives a plain parameter here, so it does not count as driving a macro.
    EXPECT_FALSE(mManager->DrivesMacro(Macro(2)));
}

// Being mapped and having a mapped value are separate questions. Any source in the slot makes a
// parameter mapped, but a value is given just when exactly one macro drives it, and that value is
// the macro's own. With two macros there is no single value to show, so the result is empty and
// not a sum or the first one found.
TEST_F(MacroEngineTest, OnlyTheOneMacroDrivingATargetGivesItsValue)
{
    EXPECT_FALSE(mManager->IsParamMappedInSlot(mTarget));
    EXPECT_FALSE(mManager->GetMappedValue(mTarget).has_value());

    // A single-mapping source maps the target, but it is no macro.
    MappingFamilyConfig config;
    config.name = "Chain";
    // The second entry is left at -1, so of the two borrowed sources just the first has a target.
    SingleSourceChain(config, {mTarget, -1});
    EXPECT_TRUE(mManager->IsParamMappedInSlot(mTarget));
    EXPECT_FALSE(mManager->GetMappedValue(mTarget).has_value());

    Assign(1, 1, mTarget, 1.0f);
    Set(Macro(1), 0.3f);
    ASSERT_TRUE(mManager->GetMappedValue(mTarget).has_value());
    // The single-mapping source still targets the same parameter at this point. It must not count
    // as a second driver, or the value 0.3 would be withheld.
    EXPECT_FLOAT_EQ(*mManager->GetMappedValue(mTarget), 0.3f);
    EXPECT_FALSE(mManager->IsParamMappedInSlot(mOther));
    EXPECT_FALSE(mManager->GetMappedValue(mOther).has_value());

    mManager->mCurrentSlot = 3;
    EXPECT_FALSE(mManager->GetMappedValue(mTarget).has_value()) << "no slot is current";
    mManager->mCurrentSlot = 0;

    Assign(2, 1, mTarget, 1.0f);
    EXPECT_TRUE(mManager->IsParamMappedInSlot(mTarget));
    EXPECT_FALSE(mManager->GetMappedValue(mTarget).has_value()) << "two macros";

    // The id -1 means no parameter and must be accepted by both lookups. Free entries hold -1 too,
    // so a plain search for it would wrongly find them.
    EXPECT_FALSE(mManager->IsParamMappedInSlot(-1));
    EXPECT_FALSE(mManager->GetMappedValue(-1).has_value());
}

// The slot is taken from the parameter's id, and that slot's entries decide. An entry of the main
// slot naming a part parameter does not make it mapped, and the part's entry does not mark the
// main parameter with the same name.
TEST_F(MacroEngineTest, AParameterIsMappedInItsOwnSlotOnly)
{
    AddPart(1);
    Assign(1, 1, Part(mTarget), 1.0f, 1); // a part macro maps the part's target
    Assign(1, 2, Part(mOther), 1.0f, 0);  // an entry of the main slot names a part parameter
    EXPECT_TRUE(mManager->IsParamMappedInSlot(Part(mTarget)));
    EXPECT_FALSE(mManager->IsParamMappedInSlot(Part(mOther)));
    EXPECT_FALSE(mManager->IsParamMappedInSlot(mTarget));
}

// Mapping types 0 and 2 have page 0 and type 1 uses the instrument id as its page. A type outside
// these is an error and not a default page.
TEST_F(MacroEngineTest, PagesAndSelectedMacro)
{
    EXPECT_EQ(mManager->GetCurrentMappingPage(0), 0u);
    EXPECT_EQ(mManager->GetCurrentMappingPage(1), static_cast<uint32_t>(mInstrumentId));
    EXPECT_EQ(mManager->GetCurrentMappingPage(2), 0u);
    try
    {
        // A hand-written try block is used because the message is checked as well as the exception
        // type; the unknown type's number is appended directly to the text.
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
    // While this flag is up the parameter counts as listened although nothing has registered it,
    // as the check just before shows.
    mManager->mLoadingAfterPreset = true;
    EXPECT_TRUE(mManager->IsParamListened(mTarget));
}

// The list of drivers has a fixed cap of 36. The 40 added entries overrun it, so the list has to
// stop at the cap without failing, and a second collection must not log the same parameter again.
TEST_F(MacroEngineTest, DriversBeyondTheCapAreIgnoredAndLoggedOnce)
{
    MappingFamily& family = *FindMacroFamily(mManager->mSlots[0], 0);
    for (int i = 0; i < 40; ++i)
    {
        // Targets and owners are parallel arrays: index i of one belongs to index i of the other,
        // so both grow together here and are cut back together at the end.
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

// What is recorded depends on what the source drives. For a plain target the step names the target
// and is not forced; for a source that drives a macro it names the source itself and is forced. In
// both cases the value is the source's new value, 0.4, and origins 0 and 2 leave no record at all.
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
            // The early exit is needed because the checks below index the first record, which does
            // not exist for these origins.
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
    // Both dumps go into one capture, so the expected text is the two outputs in a row. The macro
    // behind ChainB has two entries and therefore no single target, which is why its line ends in
    // NONE; the plain parameter is not mappable and gives one line.
    mManager->DumpMappingInfo(b);
    mManager->DumpMappingInfo(mTarget);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ParamName: ChainB mappable : 1\nMapped: Macro1_Value\nMapped - NbMapping: 2\nMapped - Mappable:1\n"
              "MappedMapped: NONE\nParamName: Target mappable : 0\n");
    data.sources.erase(a);
    data.sources.erase(b);
    data.families.erase("Chain");
}

// A rule fires when the edited target has the rule's name. It then sets up to two linked
// parameters in order, each with its own condition, where -1 means no condition. The first pair
// acts as a gate: if its parameter is unknown or its condition fails, the second pair is skipped.
// A failing second condition does not take back the first write.
TEST_F(MacroEngineTest, DependentRulesSetTheLinkedParametersOfAnEditedTarget)
{
    // ChainA drives the plain "Target"; the rules are those of the slot's instrument.
    MappingFamilyConfig config;
    config.name = "Chain";
    const ParamId a = Id("ChainA");
    SingleSourceChain(config, {mTarget, -1});
    SlotMappingData& data = mManager->mSlots[0];
    constexpr int32_t kRuleInstrument = 7;
    // The rules are looked up through the slot's instrument id, so this number has to match the
    // key under which the loop stores them.
    data.instrumentId = kRuleInstrument;
    const ParamId toggle = Id("Switch");

    struct Case
    {
        const char* what;
        const char* name;
        const char* linked;
        float ifValue;
        float ifValue2;
        float other;
        float toggled;
    };
    // In the second row the condition 0.25 matches the value that Other is given at the top of the
    // loop, so the pair applies; 0.5 in the third row does not match. Other then keeps 0.25 and
    // the switch keeps 0.
    const Case cases[] = {
        {"both pairs", "Target", "Other", -1.0f, -1.0f, 0.75f, 1.0f},
        {"the first condition holds", "Target", "Other", 0.25f, -1.0f, 0.75f, 1.0f},
        {"the first condition fails: the second pair is not looked at", "Target", "Other", 0.5f, -1.0f, 0.25f, 0.0f},
        {"an unknown first parameter: the second pair is not looked at", "Target", "NoSuchParam", -1.0f, -1.0f, 0.25f,
         0.0f},
        {"the second condition fails", "Target", "Other", -1.0f, 0.5f, 0.75f, 0.0f},
        {"a rule of another parameter", "Other", "Other", -1.0f, -1.0f, 0.25f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both linked parameters start from known values in each case, since a rule that fired in
        // the case before has changed them and the conditions depend on them.
        Set(mOther, 0.25f);
        Set(toggle, 0.0f);
        mParams.mWrites.clear();
        DependentParamRule rule;
        rule.name = c.name;
        rule.linkedParam = c.linked;
        rule.linkedValue = 0.75f;
        rule.linkedIfValue = c.ifValue;
        rule.linkedParam2 = "Switch";
        rule.linkedValue2 = 1.0f;
        rule.linkedIfValue2 = c.ifValue2;
        mManager->mInstrumentData[kRuleInstrument].dependentRules = {rule};
        // The edit goes to the source and not to the target: the rules have to run for a target
        // that is moved through its single-mapping source as well.
        mManager->OnSingleSourceChanged(0, a, FloatValue(0.4f));
        EXPECT_FLOAT_EQ(mParams.FloatOf(mOther), c.other);
        EXPECT_FLOAT_EQ(mParams.FloatOf(toggle), c.toggled);
        for (ParamId id : {mOther, toggle})
            for (const FakeParamManager::Write& write : mParams.WritesTo(id))
                EXPECT_EQ(write.mOrigin, 2);
    }
    mManager->mInstrumentData[kRuleInstrument].dependentRules.clear();
    data.sources.erase(a);
    data.sources.erase(Id("ChainB"));
    data.families.erase("Chain");
}

// With a second target on the macro, moving the macro would drag that target along, so the
// envelope is bent instead. For the rising envelope the end of the first segment moves to (0.3,
// 0.6), which makes the entry give 0.6 at the macro's present position. For the flat one both ends
// of the first segment are raised to 0.6 and it ends at x 0.5, so position 0.3 gives 0.6 too.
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
        // With the range 0 to 1 the target's value and the envelope's y are the same number, so
        // the total 0.6 can be compared with the y parameters directly.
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

// Each source targets the other, so following the chain has no natural end. The hop limit turns
// this into one logged error and a normal return; without it the call would not finish.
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
    // The search for a macro at the end of the chain has to give up on the same loop and report
    // that there is none.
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
    // The two functions are kept and not run: the edit has already been made when it is recorded,
    // and running redo here would apply it twice.
    void AddLambdaChange(std::function<void()> undo, std::function<void()> redo, const std::string& description) override
    {
        mChanges.push_back({std::move(undo), std::move(redo), description});
    }
    // The manager asks this before it records. While a replay is going on the answer is true, so
    // the edits made by the replay do not become new steps; the assignment test checks that one
    // step is still one step after an undo.
    bool IsApplying() const override { return mApplying; }
    void Undo(size_t index)
    {
        mApplying = true;
        // The recorded function calls back into the manager, so the flag has to be up before this
        // call and down after it. An index that does not exist throws through at() and does not
        // read past the list.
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

// Adds the undo recorder to the engine fixture, so that assignments can be checked for the steps
// they record and these steps can be replayed.
class MappingAssignmentTest : public MacroEngineTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, as the manager is used on the next line.
        MacroEngineTest::SetUp();
        mManager->mUndo = &mUndo;
    }
    RecordingUndo mUndo;
};

// A new assignment must not make the target jump. The entry gets the whole range, with base 0 and
// amount 1, and the macro is moved to the target's value: 0 + 0.3 x 1 = 0.3. Clearing the entry
// works the other way round: with no contribution left, the present value 0.3 has to become the
// base.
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
    // Assigning also starts listening to the target, so that later edits of it from outside reach
    // the manager.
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

// Assigning a target that another macro holds also frees the old entry. If both stayed, their
// contributions would add and the target would leave its value of 0.4.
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
    // The first step is the original assignment. The second call records two: the new entry first,
    // then the release of the old one.
    ASSERT_EQ(mUndo.mChanges.size(), 3u);
    EXPECT_EQ(mUndo.mChanges[1].description, "Macro2_Value :  --> Target");
    EXPECT_EQ(mUndo.mChanges[2].description, "Macro1_Value : Target --> ");
}

// Editing an end of the range recomputes the amount from its width: (0.6 - 0.2 + 1) / 2 = 0.7, the
// inverse of A = 2 x (param - 0.5). An edit of the min also moves the base, in the entry's
// parameter and in the stored list, because min and base are the same point of the range.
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

// A switch cannot sit between its states, so the macro is moved to a position where the envelope
// gives the present state. Since a two-state target takes the y of a segment's start, state 0 with
// a segment starting at (0.2, 0) is reached from 0.2 on. With two entries on the switch both have
// to agree, which is the case from the larger start, 0.4.
TEST_F(MappingAssignmentTest, RepositioningForTwoStateTargetsKeepsTheirStates)
{
    const ParamId toggle = Id("Switch");
    struct Case
    {
        const char* what;
        float state;
        float x0, y0, y1;
        float secondX0; // entry 2 on the switch too, reaching 0 from there to 1; -1: entry 2 free
        float macro;
        float y1After;
    };
    // In the last row the state is 1 but the segment starts at 0 and ends at 0.3, so no position
    // gives it. The end is then raised to 1 and the macro is sent to 1.0, where the end value
    // counts.
    const Case cases[] = {
        {"the state is reached from x0 on", 0.0f, 0.2f, 0.0f, 1.0f, -1.0f, 0.2f, 1.0f},
        {"two entries: where both reach their states", 0.0f, 0.2f, 0.0f, 1.0f, 0.4f, 0.4f, 1.0f},
        {"no segment reaches the state", 1.0f, 0.0f, 0.0f, 0.3f, -1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(toggle, c.state);
        Assign(1, 1, toggle, 0.2f);
        // An entry given the target -1 stays free. This keeps the one-entry cases independent of
        // the case before them, which may have used entry 2.
        Assign(1, 2, c.secondX0 < 0.0f ? -1 : toggle, 1.0f);
        const MappingFamily& family = Family(1);
        const MappingEnvelope& envelope = family.envelopes[0];
        Set(envelope.xParams[0], c.x0);
        Set(envelope.yParams[0], c.y0);
        Set(envelope.yParams[1], c.y1);
        if (c.secondX0 >= 0.0f)
            Set(family.envelopes[1].xParams[0], c.secondX0);
        Set(family.minIds[0], 0.3f);
        Set(family.maxIds[0], 0.6f);
        // The start position 0.5 is none of the expected ones, so a macro that was not moved would
        // fail in each case. The range 0.3 to 0.6 set above likewise has to be replaced by the
        // whole range.
        Set(Macro(1), 0.5f);
        mManager->RepositionMacroForTarget(2, 0, 0);
        EXPECT_FLOAT_EQ(mParams.FloatOf(Macro(1)), c.macro);
        EXPECT_FLOAT_EQ(mParams.FloatOf(envelope.yParams[1]), c.y1After);
        EXPECT_FLOAT_EQ(mParams.FloatOf(family.minIds[0]), 0.0f);
        EXPECT_FLOAT_EQ(mParams.FloatOf(family.maxIds[0]), 1.0f);
        EXPECT_FLOAT_EQ(mParams.FloatOf(family.amountIds[0]), 1.0f);
        EXPECT_EQ(mParams.WritesTo(Macro(1)).back().mOrigin, 8);
    }
}

// A narrowed range makes no sense for a switch, so an edit of either end is answered by writing
// back min 0, max 1 and amount 1.0. The case for max shows that the end which was not edited is
// restored as well.
TEST_F(MappingAssignmentTest, ATwoStateTargetKeepsTheWholeRangeOnRangeEdits)
{
    const ParamId toggle = Id("Switch");
    Assign(1, 1, toggle, 0.5f);
    const MappingFamily& family = Family(1);
    for (const ParamId edited : {family.maxIds[0], family.minIds[0]})
    {
        SCOPED_TRACE(edited == family.minIds[0] ? "min" : "max");
        Set(family.minIds[0], 0.3f);
        Set(family.maxIds[0], 0.6f);
        // The values set above must not be in the list, because the first write to the min is
        // checked below: it has to be the correction itself, with origin 8 and the value 0, and
        // not an intermediate value.
        mParams.mWrites.clear();
        mManager->OnEntryRangeChanged(0, edited);
        EXPECT_FLOAT_EQ(mParams.FloatOf(family.minIds[0]), 0.0f);
        EXPECT_FLOAT_EQ(mParams.FloatOf(family.maxIds[0]), 1.0f);
        EXPECT_FLOAT_EQ(mParams.FloatOf(family.amountIds[0]), 1.0f);
        ASSERT_FALSE(mParams.WritesTo(family.minIds[0]).empty());
        EXPECT_EQ(mParams.WritesTo(family.minIds[0]).front().mOrigin, 8);
        EXPECT_FLOAT_EQ(mParams.WritesTo(family.minIds[0]).front().mValue.GetFloat(), 0.0f);
    }
}

// The refusal must come before anything is changed: no parameter write, no undo step, and the part
// macro's entry still holds -1. The selected and the current slot are both set to the part, so the
// macro in question is the part's.
TEST_F(MappingAssignmentTest, AMainParameterIsNotAssignedToAPartsMacro)
{
    AddPart(1);
    mManager->SetSelectedMacroIndex(0);
    mManager->mSelectedSlot = 1;
    mManager->mCurrentSlot = 1;
    const size_t writes = mParams.mWrites.size();
    mManager->AssignToSelectedMacro(mTarget);
    EXPECT_TRUE(mLog.HasMessage("macro", CLog::kWarning, "Cannot assign main parameter on a macro of a part."));
    EXPECT_EQ(mParams.mWrites.size(), writes);
    EXPECT_TRUE(mUndo.mChanges.empty());
    EXPECT_EQ(mManager->ReadMappedTargetId(Family(1, 1).mappingIds[0], -2), -1);
    mManager->mSelectedSlot = 0;
    mManager->mCurrentSlot = 0;
}

// Whether a target is accepted depends on the slot the mapping parameter is written for. Slot 1
// takes its own parameters and those of the main slot, and refuses those of part 2. Slot 0 and the
// value -2 do no such check, and -1 clears the entry in any case.
TEST_F(MacroEngineTest, AMappingParameterTakesOnlyATargetOfItsSlot)
{
    AddPart(1);
    AddPart(2);
    MappingFamily& family = *FindMacroFamily(mManager->mSlots[0], 0);
    const ParamId holder = family.mappingIds[0];
    const ParamId inPart2 = AddSlotToParamId(mTarget, 2);
    struct Case
    {
        const char* what;
        int32_t target;
        int32_t slot;
        bool refused;
        int32_t stored;
    };
    // For a target of the writing slot the id is stored without its slot offset, so Part(mTarget)
    // is kept as plain mTarget and becomes a part id again when it is read for slot 1. Ids taken
    // without a check are stored as they are, offset included.
    const Case cases[] = {
        {"a target of another part", inPart2, 1, true, 777},
        {"a target of the slot", Part(mTarget), 1, false, mTarget},
        {"a main-slot target", mOther, 1, false, mOther},
        {"no slot to check", inPart2, -2, false, inPart2},
        {"the main slot takes any id", inPart2, 0, false, inPart2},
        {"cleared", -1, 1, false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ParamValue before;
        // The value 777 marks the state before the call. It has to survive a refusal in both
        // places, the stored parameter and the resolved target list.
        const int32_t previous = 777;
        before.SetData(&previous, sizeof(previous));
        mParams.SetQuietly(holder, before);
        family.targets[0] = 777;
        mManager->mMappingsChanged = false;
        mLog.Clear();
        mManager->WriteMappingParam(holder, c.slot, c.target, family, 0u);
        // The flag goes up in the refused case as well, so a raised flag does not prove that a
        // mapping was really changed.
        EXPECT_TRUE(mManager->mMappingsChanged.load());
        EXPECT_EQ(mManager->ReadMappedTargetId(holder, -2), c.stored);
        if (c.refused)
        {
            EXPECT_EQ(family.targets[0], 777);
        }
        EXPECT_EQ(mLog.HasMessage("parameters", CLog::kError,
                                  "Can't set mapping: paramid " + S(inPart2) + " doesn't belong to slot 1"),
                  c.refused);
    }
}

// The written list is compared as a whole, so it covers order, values and count: each of the ten
// parameters is written once. The identity envelope is the segment from (0, 0) to (1, 1) with the
// count at 0.5, which is one active segment.
TEST_F(MappingAssignmentTest, ClearingAMacroEntryResetsItsRangeAndEnvelope)
{
    Set(mTarget, 0.4f);
    mManager->SetMappingTarget(static_cast<uint32_t>(Macro(1)), static_cast<uint32_t>(mTarget), 0);
    const MappingFamily& family = Family(1);
    const MappingEnvelope& envelope = family.envelopes[0];
    // In the order of the reset, with the values it writes: the whole range, an identity envelope.
    const std::vector<std::pair<ParamId, float>> reset{
        {family.amountIds[0], 1.0f}, {family.baseIds[0], 0.0f},  {family.totalIds[0], 0.0f},
        {family.minIds[0], 0.0f},    {family.maxIds[0], 1.0f},   {envelope.xParams[0], 0.0f},
        {envelope.yParams[0], 0.0f}, {envelope.xParams[1], 1.0f}, {envelope.yParams[1], 1.0f},
        {envelope.countParam, 0.5f}};
    for (const auto& [id, value] : reset)
        Set(id, 0.3f);
    mParams.mWrites.clear();
    // The target is passed as an unsigned number, so clearing an entry means passing -1 through
    // the cast.
    mManager->SetMappingTarget(static_cast<uint32_t>(Macro(1)), static_cast<uint32_t>(-1), 0);
    std::vector<std::pair<ParamId, float>> written;
    // The call also writes parameters that are not part of the reset, such as the mapping itself,
    // so the writes are filtered by id before the comparison.
    for (const FakeParamManager::Write& write : mParams.mWrites)
        if (std::any_of(reset.begin(), reset.end(), [&](const auto& entry) { return entry.first == write.mId; }))
        {
            EXPECT_EQ(write.mOrigin, 8);
            written.emplace_back(write.mId, write.mValue.GetFloat());
        }
    EXPECT_EQ(written, reset);
    EXPECT_NEAR(mParams.FloatOf(mTarget), 0.4f, 1e-6);

    // An entry without an amount parameter (a single-mapping source's) is left as it is.
    DrivingMapping single;
    single.minParam = family.minIds[1];
    Set(family.minIds[1], 0.3f);
    mManager->ResetEntryParams(single);
    EXPECT_FLOAT_EQ(mParams.FloatOf(family.minIds[1]), 0.3f);
}

/// Two assignable single-mapping sources, "PadA" for the main slot and "PadB" for part 1, and
/// "Strip", a single-mapping source that is not assignable.
class SourceSelectionTest : public MacroEngineTest
{
protected:
    // The test sources are part of the loaded description, so their ids and attributes exist like
    // those of real parameters. The mapped_slot attribute ties a pad to a slot; Strip has none and
    // is entered below with -1 for it.
    std::string CaseDescription() const override
    {
        return EngineDescription(2, kEntries,
                                 "<param name=\"PadA\" mappable=\"1\" nb_mapping=\"1\" map_assignable=\"1\" "
                                 "mapped_slot=\"0\" mapping_param=\"Pad_Mapped1\"/>"
                                 "<param name=\"PadB\" mappable=\"1\" nb_mapping=\"1\" map_assignable=\"1\" "
                                 "mapped_slot=\"1\" mapping_param=\"Pad_Mapped2\"/>"
                                 "<param name=\"Strip\" mappable=\"1\" nb_mapping=\"1\" map_assignable=\"0\" "
                                 "mapping_param=\"Strip_Mapped1\"/>");
    }
};

// When the chosen source is not assignable, the search goes for an assignable single-mapping
// source with no target that belongs to the selected slot. The chosen source is then mapped to the
// one found, and that one becomes the source for the assignment. An assignable source is used
// directly, and a macro gives -1.
TEST_F(SourceSelectionTest, ASourceWithoutTargetTakesTheFirstFreeAssignableSourceOfTheSelectedSlot)
{
    MappingFamilyConfig stripConfig;
    stripConfig.name = "Strips";
    MappingFamilyConfig padConfig;
    padConfig.name = "Pads";
    const ParamId strip = Id("Strip");
    const ParamId padA = Id("PadA");
    const ParamId padB = Id("PadB");
    // The families borrow the data parameters of macros 3 and 4; nothing has a target.
    SlotMappingData& data = mManager->mSlots[0];
    data.sources[strip] = MappingSourceInfo{&stripConfig, "Strip", "Strip_Mapped1", 1, -1};
    data.sources[padA] = MappingSourceInfo{&padConfig, "PadA", "Pad_Mapped1", 1, 0};
    data.sources[padB] = MappingSourceInfo{&padConfig, "PadB", "Pad_Mapped2", 1, 1};
    MappingFamily& strips = data.families["Strips"];
    strips.mappingIds = {Family(4).mappingIds[0]};
    strips.owners = {strip};
    strips.targets = {-1};
    MappingFamily& pads = data.families["Pads"];
    // Owners, targets and mapping ids run in parallel: macro 3's first mapping parameter now
    // belongs to PadA and its second to PadB.
    pads.mappingIds = Family(3).mappingIds;
    pads.owners = {padA, padB};
    pads.targets = {-1, -1};
    ParamValue none;
    const int32_t unassigned = -1;
    none.SetData(&unassigned, sizeof(unassigned));
    for (const ParamId holder : {pads.mappingIds[0], pads.mappingIds[1], strips.mappingIds[0]})
        mParams.SetQuietly(holder, none);
    const ParamId shown = Id("CurrentMapAssignTargetParamId");

    struct Case
    {
        const char* what;
        uint32_t selectedSlot;
        ParamId selected;
        int32_t expected;
        int32_t stripTarget; // afterwards
    };
    const Case cases[] = {
        {"the main slot's pad", 0, strip, padA, padA},
        {"part 1's pad", 1, strip, padB, padB},
        {"an assignable source is its own", 0, padA, padA, -1},
        {"a macro is no single-mapping source", 0, Macro(1), -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The case before may have mapped Strip to a pad. It is freed here, since a source that
        // already has a target would not search for a free one.
        mManager->SetMappingTarget(static_cast<uint32_t>(strip), static_cast<uint32_t>(-1), 0);
        mManager->mSelectedSlot = c.selectedSlot;
        // A value that cannot be the answer is set first, so that the -1 read below must have been
        // written by the selection.
        Set(shown, 5.0f);
        EXPECT_EQ(mManager->SelectMappingSource(c.selected), c.expected);
        EXPECT_EQ(mManager->mAssignmentSource, c.expected);
        EXPECT_EQ(mManager->ReadMappedTargetId(strips.mappingIds[0], -2), c.stripTarget);
        EXPECT_EQ(strips.targets[0], c.stripTarget);
        EXPECT_FLOAT_EQ(mParams.FloatOf(shown), -1.0f) << "the chosen source has no target";
    }
    mManager->mSelectedSlot = 0;
    // The source entries hold pointers to the two local configurations, so they have to leave the
    // slot's tables before this function returns.
    for (const ParamId source : {strip, padA, padB})
        data.sources.erase(source);
    data.families.erase("Strips");
    data.families.erase("Pads");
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

// An edit from outside goes through the same subtraction as a direct one: 0.75 minus the macro's
// 0.25 stores the base 0.5. If bookkeeping writes were treated alike, the manager's own results
// would be fed back into the base.
TEST_F(MacroEngineTest, ExternalTargetEditsFeedTheBase)
{
    Assign(1, 1, mTarget, 1.0f);
    Set(Macro(1), 0.25f);
    // SetMappingTarget starts listening by itself; here the test asks for it, as the entry was not
    // made through that call.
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

// The target is set to 0.8 although the macro adds just 0.3, so the value kept after clearing has
// to come from the target's present value and not from a new composition.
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
    // The tables are taken after the values above are set, because the walk reads the macro's
    // parameters from them and not from the controller.
    ValueCaches tables = Tables();

    MappedParamValues base;
    // The walk adds pairs to this list but does not go beyond the room reserved here, so the
    // caller has to reserve before the call.
    base.reserve(100);
    base.push_back({mTarget, 0.2f});
    MappedParamValues targets;
    targets.reserve(100);
    MacroScratchMap map1;
    MacroScratchMap map2;
    // Target has a pair in the base copy, so it becomes 0.2 + 0.5 x 1 = 0.7. For Other the amount
    // parameter 0.75 means A = 0.5.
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
    // The copy replaces the caller's list: the pair that the walk had added for Other is gone, and
    // just the published one is left.
    mManager->CopyBaseValues(base);
    ASSERT_EQ(base.size(), 1u);
    EXPECT_FLOAT_EQ(base[0].value, 0.4f);

    // A mapping change is flagged once and republished.
    mManager->TakeMappingsChanged();
    mManager->SetMappingTarget(static_cast<uint32_t>(Macro(1)), static_cast<uint32_t>(-1), 1);
    EXPECT_TRUE(mManager->TakeMappingsChanged());
    EXPECT_FALSE(mManager->TakeMappingsChanged());
    targets.clear();
    // No snapshot is published by the test after the change, so the walk sees the cleared entry
    // just because the assignment published the new tables itself.
    mManager->ComputeMappedTargets(Macro(1), FloatValue(0.5f), Tables(), targets, base, map1, map2);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].id, mTarget);

    MacroDrivers drivers;
    mManager->FindMacroOfParam(mTarget, drivers);
    ASSERT_EQ(drivers.count, 1u);
    EXPECT_EQ(drivers.drivers[0].macroId, Macro(1));
}

// The base list starts empty, so the walk wants to add one pair for each of the two targets. With
// room for one, the second pair is dropped and the list does not grow; both targets are still
// computed, so what is lost is a pair in the caller's copy and not a result.
TEST_F(MacroEngineTest, OfflineBasePairsBeyondTheCallersRoomAreReported)
{
    Assign(1, 1, mTarget, 1.0f);
    Assign(1, 2, mOther, 1.0f);
    mManager->PublishSnapshot();
    Corvane::AudioThreadLog& audioLog = Corvane::AudioThreadLog::GetInstance();
    // Draining passes waiting messages on to the normal log, so it comes before the clear. The
    // rate limits are reset as well, since a message that was said shortly before could otherwise
    // be held back.
    audioLog.Drain();
    audioLog.ResetRateLimits();
    mLog.Clear();
    const std::string text = "Base values beyond the list's room are ignored: 1 of 2";
    for (const size_t room : {size_t{2}, size_t{1}})
    {
        SCOPED_TRACE(room);
        MappedParamValues base;
        base.reserve(room);
        MappedParamValues targets;
        targets.reserve(8);
        MacroScratchMap map1;
        MacroScratchMap map2;
        mManager->ComputeMappedTargets(Macro(1), FloatValue(0.5f), Tables(), targets, base, map1, map2);
        audioLog.Drain();
        // The walk added a pair for each target; what does not fit is said, not lost silently.
        EXPECT_EQ(base.size(), std::min<size_t>(room, 2));
        EXPECT_EQ(targets.size(), 2u);
        EXPECT_EQ(mLog.HasMessage("parameters", CLog::kError, text), room < 2);
    }
}

// The list sizes are chosen around the publication constant: far below it, exactly full, one pair
// over, and a long list. The wanted pair is last, so any cut would lose it first; the walk would
// then fall back to another base and miss 0.7.
TEST_F(MacroEngineTest, EveryBaseValueReachesTheAudioSideAndTheOfflineWalk)
{
    // Macro 1 at 0.5 drives "Target" by +0.5 on top of its base 0.2: 0.7 only when the walk
    // finds the base, which comes last in the list.
    Assign(1, 1, mTarget, 1.0f);
    mManager->PublishSnapshot();
    Corvane::AudioThreadLog& audioLog = Corvane::AudioThreadLog::GetInstance();
    const BaseValueList saved = mManager->mBaseValues;
    for (const size_t before : {size_t{0}, kMaxPublishedBaseValues - 1, kMaxPublishedBaseValues, size_t{1000}})
    {
        SCOPED_TRACE(before);
        audioLog.Drain();
        audioLog.ResetRateLimits();
        mLog.Clear();
        mManager->mBaseValues.clear();
        for (size_t i = 0; i < before; ++i)
            mManager->mBaseValues.emplace_back(static_cast<int32_t>(5000 + i), 0.5f);
        mManager->mBaseValues.emplace_back(mTarget, 0.2f);
        mManager->PublishBaseValues();

        // The process data's own room, as it reserves it.
        MappedParamValues base;
        base.reserve(kMappedValuesCapacity);
        mManager->CopyBaseValues(base);
        ASSERT_EQ(base.size(), before + 1);
        for (size_t i = 0; i < before; ++i)
            ASSERT_EQ(base[i].id, static_cast<int32_t>(5000 + i)) << i;
        EXPECT_EQ(base[before].id, mTarget);
        EXPECT_FLOAT_EQ(base[before].value, 0.2f);

        MappedParamValues targets;
        targets.reserve(kMappedValuesCapacity);
        MacroScratchMap map1;
        MacroScratchMap map2;
        mManager->ComputeMappedTargets(Macro(1), FloatValue(0.5f), Tables(), targets, base, map1, map2);
        ASSERT_EQ(targets.size(), 1u);
        EXPECT_NEAR(targets[0].value, 0.7f, 1e-6);
        // The base was found, so the walk had no reason to add a pair of its own.
        EXPECT_EQ(base.size(), before + 1);
        audioLog.Drain();
        EXPECT_FALSE(mLog.Contains("Base Value size change during the process"));
        EXPECT_FALSE(mLog.Contains("Base values beyond the list's room are ignored"));
    }
    mManager->mBaseValues = saved;
    mManager->PublishBaseValues();
}

/// A pair whose making runs a test's publication in the middle of a copy, as a message thread
/// publishing at that moment would.
struct PublishingPair
{
    PublishingPair(int32_t pairId, float pairValue) : id(pairId), value(pairValue)
    {
        // The copy builds its pairs through this constructor, which makes it a hook into the
        // middle of a copy. The function is taken out before it runs, so it fires once; a copy
        // that starts over would otherwise meet a new publication with every pair.
        if (duringCopy)
            std::exchange(duringCopy, nullptr)();
    }
    int32_t id;
    float value;
    inline static std::function<void()> duringCopy;
};

// The publication lands while the copy of the first list is under way, so the copy has to notice
// it and start again. The message depends on the sizes alone: 3 to 5 and 3 to 1 are reported,
// while new values in a list of the same length are taken over without a word.
TEST_F(MacroEngineTest, ACopyThatMeetsAPublicationOfAnotherSizeSaysSo)
{
    Corvane::AudioThreadLog& audioLog = Corvane::AudioThreadLog::GetInstance();
    struct Case
    {
        BaseValueList first;
        BaseValueList during;
        const char* log; ///< "" when nothing is said
    };
    const BaseValueList three{{1, 0.1f}, {2, 0.2f}, {3, 0.3f}};
    const std::vector<Case> cases{
        {three, {{1, 0.5f}, {2, 0.5f}, {3, 0.5f}, {4, 0.5f}, {5, 0.5f}},
         "Base Value size change during the process. Previous size was:'3', new size is:'5'"},
        {three, {{7, 0.7f}}, "Base Value size change during the process. Previous size was:'3', new size is:'1'"},
        {three, {{1, 0.9f}, {2, 0.9f}, {3, 0.9f}}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.during.size());
        audioLog.Drain();
        audioLog.ResetRateLimits();
        mLog.Clear();
        PublishedBaseValues published(8);
        published.Publish(c.first);
        PublishingPair::duringCopy = [&] { published.Publish(c.during); };
        std::vector<PublishingPair> out;
        out.reserve(8);
        // Being interrupted is not a failure: as long as a later attempt gets a whole list, the
        // copy returns true.
        ASSERT_TRUE(published.CopyInto(out));
        audioLog.Drain();
        // The copy is the new list whole, never a mix of the two.
        ASSERT_EQ(out.size(), c.during.size());
        for (size_t i = 0; i < out.size(); ++i)
        {
            EXPECT_EQ(out[i].id, c.during[i].first) << i;
            EXPECT_FLOAT_EQ(out[i].value, c.during[i].second) << i;
        }
        if (*c.log != '\0')
            EXPECT_EQ(mLog.CountMessage("parameters", CLog::kError, c.log), 1u);
        else
            EXPECT_FALSE(mLog.Contains("Base Value size change during the process"));
    }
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
    // The order is checked along with the values: the part macro comes before the two parameters
    // that depend on it.
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(targets[i].id, expected[i].first) << i;
        EXPECT_NEAR(targets[i].value, expected[i].second, 1e-5f) << i;
    }
    EXPECT_TRUE(mParams.WritesTo(partTarget).empty());

    // Live, through the edit road: the part macro moves, and its targets follow it.
    Set(Macro(1), 0.6f);
    // The new value is stored before the edit is reported, as it would be when a real edit
    // arrives. The results have to be the same as those of the offline walk above.
    mManager->OnParamEdited(0, Macro(1), FloatValue(0.6f));
    for (const auto& [id, value] : expected)
        EXPECT_NEAR(mParams.FloatOf(id), value, 1e-5f) << id;
    EXPECT_FLOAT_EQ(Base(partMacro), 0.2f);
    EXPECT_FLOAT_EQ(Base(partTarget), 0.1f);
    // The part entries' values follow the part macro's new value.
    EXPECT_NEAR(mParams.FloatOf(Family(2, 1).totalIds[1]), 0.55f, 1e-5f);
    EXPECT_NEAR(mParams.FloatOf(Family(1).totalIds[0]), 0.5f, 1e-5f);
}

// A single-mapping source does not add to a base, it replaces it. The target gets the source's
// value clamped, 1.5 to 1.0, while the base copy keeps 1.5 as it is. A pair that is already there
// is overwritten, a missing one is appended, and pairs of other parameters are left alone.
TEST_F(MacroEngineTest, OfflineASingleMappingSourceSetsItsTargetsBaseCopy)
{
    MappingFamilyConfig config;
    config.name = "Chain";
    const ParamId a = Id("ChainA");
    SingleSourceChain(config, {mTarget, -1});
    mManager->PublishSnapshot();
    struct Case
    {
        float value;
        bool baseBefore; ///< the caller's copy already holds a pair for the target
        float result;
    };
    for (const Case& c : {Case{0.3f, false, 0.3f}, Case{0.3f, true, 0.3f}, Case{1.5f, true, 1.0f}})
    {
        SCOPED_TRACE(std::to_string(c.value) + (c.baseBefore ? " with a base pair" : " without"));
        MappedParamValues base;
        base.reserve(8);
        base.push_back({mOther, 0.9f});
        if (c.baseBefore)
            base.push_back({mTarget, 0.2f});
        MappedParamValues targets;
        targets.reserve(8);
        MacroScratchMap map1;
        MacroScratchMap map2;
        mManager->ComputeMappedTargets(a, FloatValue(c.value), Tables(), targets, base, map1, map2);
        // The target from the source's value, clamped; then the source itself with the base.
        ASSERT_EQ(targets.size(), 2u);
        EXPECT_EQ(targets[0].id, mTarget);
        EXPECT_FLOAT_EQ(targets[0].value, c.result);
        EXPECT_EQ(targets[1].id, a);
        EXPECT_FLOAT_EQ(targets[1].value, c.value);
        ASSERT_EQ(base.size(), 2u);
        EXPECT_EQ(base[0].id, mOther);
        EXPECT_FLOAT_EQ(base[0].value, 0.9f);
        EXPECT_EQ(base[1].id, mTarget);
        EXPECT_FLOAT_EQ(base[1].value, c.value) << "the base copy takes the source's value";
    }
    EXPECT_TRUE(mParams.WritesTo(mTarget).empty());
}

// A source can be listed in the tables of more than one slot, so the walk must not stop at the
// first slot that knows it.
TEST_F(MacroEngineTest, OfflineASourceListedByTwoSlotsDrivesTheTargetsOfBoth)
{
    AddPart(1);
    MappingFamilyConfig config;
    config.name = "Chain";
    const ParamId a = Id("ChainA");
    SingleSourceChain(config, {mTarget, -1});
    // Part 1's tables list the same source, with an entry of their own on part 1's "Other".
    SlotMappingData& part = mManager->mSlots[1];
    part.sources[a] = MappingSourceInfo{&config, "ChainA", "Chain_Mapped1", 1, 1};
    MappingFamily& chain = part.families["Chain"];
    chain.mappingIds = {Family(4, 1).mappingIds[0]};
    chain.owners = {a};
    chain.targets = {Part(mOther)};
    ParamValue raw;
    // The main id is stored, and part 1 reads it as its own parameter: the walk has to give
    // Part(mOther) and not mOther.
    const int32_t stored = mOther;
    raw.SetData(&stored, sizeof(stored));
    mParams.SetQuietly(chain.mappingIds[0], raw);
    mManager->PublishSnapshot();

    MappedParamValues base;
    base.reserve(8);
    MappedParamValues targets;
    targets.reserve(8);
    MacroScratchMap map1;
    MacroScratchMap map2;
    mManager->ComputeMappedTargets(a, FloatValue(0.3f), Tables(), targets, base, map1, map2);
    std::vector<int32_t> driven;
    for (const auto& pair : targets)
        if (pair.id != a)
            driven.push_back(pair.id);
    EXPECT_EQ(driven, (std::vector<int32_t>{mTarget, Part(mOther)})) << "slot 0's targets, then slot 1's";
    part.sources.erase(a);
    part.families.erase("Chain");
}

// The limit counts entries and not different parameters: all entries name the same target, and the
// result still holds 108 pairs. With 109 entries the last one is dropped.
TEST_F(MacroEngineTest, ASourceDrivesAtMost108TargetsOffline)
{
    MappingFamilyConfig config;
    config.name = "Chain";
    const ParamId a = Id("ChainA");
    const ParamId b = Id("ChainB");
    SlotMappingData& data = mManager->mSlots[0];
    const int32_t mapping = Family(4).mappingIds[0];
    ParamValue raw;
    const int32_t stored = mTarget;
    raw.SetData(&stored, sizeof(stored));
    mParams.SetQuietly(mapping, raw);
    MappingFamily& chain = data.families["Chain"];
    const std::string text = "A mapping source drives more than 108 targets; the others are ignored.";
    for (const uint64_t entries : {uint64_t{108}, uint64_t{109}})
    {
        SCOPED_TRACE(entries);
        mLog.Clear();
        // Every entry of "ChainA" stores "Target"; "ChainB" owns no entry.
        data.sources[a] = MappingSourceInfo{&config, "ChainA", "Chain_Mapped1", entries, -1};
        data.sources[b] = MappingSourceInfo{&config, "ChainB", "Chain_Mapped2", 1, -1};
        chain.mappingIds.assign(entries, mapping);
        chain.owners.assign(entries, a);
        mManager->PublishSnapshot();
        // The overflow is reported when the snapshot is published, before any walk has run;
        // exactly 108 entries must pass without a message.
        EXPECT_EQ(mLog.CountMessage("parameters", CLog::kError, text), entries > 108 ? 1u : 0u);
        MappedParamValues base;
        base.reserve(kMappedValuesCapacity);
        MappedParamValues targets;
        targets.reserve(kMappedValuesCapacity);
        MacroScratchMap map1;
        MacroScratchMap map2;
        mManager->ComputeMappedTargets(a, FloatValue(0.5f), Tables(), targets, base, map1, map2);
        EXPECT_EQ(targets.size(), 108u);
        EXPECT_TRUE(std::all_of(targets.begin(), targets.end(), [&](const MappedParamValue& t) { return t.id == mTarget; }));
    }
}

/// Base values whose publication can be held open, as a message thread stalled mid-write would.
class HeldPublication : public PublishedBaseValues
{
public:
    using PublishedBaseValues::BeginWrite;
    using PublishedBaseValues::EndWrite;
};

// The reader keeps the last list it copied whole. When a publication is open through all its
// attempts it returns false but still fills the caller's list with that older copy, so the caller
// computes with slightly old bases and not with none.
TEST_F(MacroEngineTest, AReadThatAlwaysMeetsAPublicationUsesTheLastConsistentCopy)
{
    Corvane::AudioThreadLog& audioLog = Corvane::AudioThreadLog::GetInstance();
    audioLog.Drain();
    audioLog.ResetRateLimits();
    mLog.Clear();
    const std::string text = "Base values were being published through every read; the last consistent copy is used";
    HeldPublication published;
    BaseValuesReader reader;
    // Turning a list into text lets ids, values, order and length be compared in a single check.
    const auto ids = [](const MappedParamValues& values) {
        std::string text;
        for (const MappedParamValue& pair : values)
            text += std::to_string(pair.id) + "=" + std::to_string(pair.value) + " ";
        return text;
    };
    MappedParamValues out;
    out.reserve(8);
    published.Publish({{mTarget, 0.25f}, {mOther, 0.5f}});
    ASSERT_TRUE(reader.CopyInto(published, out));
    const std::string good = ids(out);
    ASSERT_EQ(out.size(), 2u);

    // The caller clears its list first; the held publication would leave it empty.
    published.BeginWrite();
    // A write that has begun and not ended makes any read look disturbed, so retrying cannot help.
    // This is the state in which the plain copy and the reader behave differently.
    out.clear();
    EXPECT_FALSE(published.CopyInto(out));
    EXPECT_TRUE(out.empty()) << "the plain copy hands out nothing rather than a mix";
    EXPECT_FALSE(reader.CopyInto(published, out));
    EXPECT_EQ(ids(out), good);
    audioLog.Drain();
    EXPECT_EQ(mLog.CountMessage("parameters", CLog::kError, text), 1u);
    // The held write has to be ended before the next publication, which begins and ends one of its
    // own.
    published.EndWrite();

    published.Publish({{mOther, 0.75f}});
    out.clear();
    // The fallback is not permanent: once a read succeeds again, the reader hands out the new list
    // and no longer the kept one.
    EXPECT_TRUE(reader.CopyInto(published, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FLOAT_EQ(out[0].value, 0.75f);
}

} // namespace
