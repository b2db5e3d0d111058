// Slot loading, the preset-load sequence, default macros, macro repair, labels and the
// assignment operations of the mapping manager, over the engine fixture's description.

#include "helpers/MacroEngineFixture.h"

#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "wrapperlib/src/Macros/MappingViews.h"
#include "wrapperlib/src/Params/ReservedParameters.h"

#include <gmock/gmock.h>

namespace Corvane::WrapperLib::MacroEngineTesting
{
namespace
{

using JuceCorvaneLib::PresetData;

/// A selector that records what the manager writes into it.
class RecordingSelector : public IParamSelectorView
{
public:
    // An index from 0 up stands for that entry of the source and shows its target; -1 stands for
    // the source as a whole and shows the source's own name.
    explicit RecordingSelector(int32_t mappingIndex, bool prefix = false) : mIndex(mappingIndex), mPrefix(prefix) {}
    void SetText(const std::string& text) override { mText = text; }
    void Repaint() override { ++mRepaints; }
    void Emit(SelectorSignal signal, int32_t value) override { mSignals.emplace_back(signal, value); }
    int32_t GetMappingIndex() const override { return mIndex; }
    bool ShowsPrefix() const override { return mPrefix; }
    bool IsParamDefined() const override { return mDefined; }
    void SetParamDefined(bool defined) override { mDefined = defined; }
    bool ManagesClickState() const override { return false; }
    void SetClickable(bool) override {}

    int32_t mIndex;
    bool mPrefix;
    // Starts true so that a test can tell "left alone" from "cleared by the manager".
    bool mDefined = true;
    // Differs from the empty string on purpose: the manager does write an empty text when it
    // clears a label, and the two must not look the same.
    std::string mText = "unset";
    int mRepaints = 0;
    std::vector<std::pair<SelectorSignal, int32_t>> mSignals;
};

/// A macro panel that counts what the manager asks of it.
class RecordingPanel : public IMacroPanelView
{
public:
    void Refresh() override { ++mRefreshes; }
    void UpdateMacroEnables() override { ++mEnableUpdates; }
    void OnSlotCleared(uint32_t slot) override { mCleared.push_back(slot); }
    void Repaint() override { ++mRepaints; }
    bool IsAddDestinationOn() const override { return mAddDestination; }
    void SetAddDestinationOn(bool on) override { mAddDestination = on; }

    int mRefreshes = 0;
    int mEnableUpdates = 0;
    int mRepaints = 0;
    // Starts on, so that an assignment which ends assign mode has something to switch off.
    bool mAddDestination = true;
    std::vector<uint32_t> mCleared;
};

using Corvane::WrapperLib::ActionsTesting::QuietBrowser;

// The stored form of a mapping parameter: the four bytes of the target id, with -1 for an empty
// entry.
ParamValue Raw(int32_t stored)
{
    ParamValue value;
    value.SetData(&stored, sizeof(stored));
    return value;
}

// The size is that of the text without a terminating zero, so an empty text becomes a value of
// zero bytes.
ParamValue Text(const std::string& text)
{
    ParamValue value;
    value.SetData(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return value;
}

// The preset keeps raw parameter values in strings. The length has to be given, because ids
// contain zero bytes: a small id such as 5 has three of them, and a constructor from a plain
// character pointer would cut the string there.
std::string RawBytes(int32_t stored)
{
    return std::string(reinterpret_cast<const char*>(&stored), sizeof(stored));
}

/// Four-point envelopes, so that a default macro can write three steps.
class MappingLoadingTest : public MacroEngineTest
{
protected:
    std::string CaseDescription() const override { return EngineDescription(4); }

    void SetUp() override
    {
        MacroEngineTest::SetUp();
        mManager->mInitialized = true;
    }

    // Reads the mapping parameter itself. Checked next to a family's targets, it tells the stored
    // id from the copy the manager works with; the two have to agree after a load.
    int32_t Stored(ParamId holder) { return mManager->ReadMappedTargetId(holder, kDestinationSlotAny); }
    // The edited preset by reference, so a change made here is what the next load finds.
    PresetData& Preset() { return mPresets.GetEditedPreset(); }
};

} // namespace

TEST(MappingFormulaTest, EmptyGivesTheDefaultAndBrokenGivesMinusOne)
{
    const std::map<std::string, float> variables{{"_CUR_", 0.3f}};
    EXPECT_FLOAT_EQ(EvaluateMappingFormula("", 0.25f, variables), 0.25f);
    EXPECT_NEAR(EvaluateMappingFormula("_CUR_ * 2", 0.0f, variables), 0.6f, 1e-6);
    // Two numbers without an operator, and an operator without a right side, both fail to
    // evaluate. The answer is then -1 and not the default passed in, which is 0 here.
    EXPECT_FLOAT_EQ(EvaluateMappingFormula("0.5 0.5", 0.0f, variables), -1.0f);
    EXPECT_FLOAT_EQ(EvaluateMappingFormula("_NOPE_ +", 0.0f, variables), -1.0f);
}

TEST(MappingFormulaTest, DefaultMacroNames)
{
    // The first four indices have names of their own; from index 4 on the name is "Macro " and the
    // index plus one, so 4 gives "Macro 5" and 11 gives "Macro 12".
    const std::vector<std::string> expected{"Brightness", "Timbre", "Time", "Movement", "Macro 5", "Macro 12"};
    const std::vector<size_t> indices{0, 1, 2, 3, 4, 11};
    for (size_t i = 0; i < indices.size(); ++i)
        EXPECT_EQ(DefaultMacroName(indices[i]), expected[i]);
}

TEST(StoredPresetQueryTest, MacroContentAndHardwareMappings)
{
    // Has the keys of four macros but nothing in them: positions of 0 and first entries of -1. The
    // mere presence of a key must not count as content.
    PresetData empty;
    for (int macro = 1; macro <= 4; ++macro)
    {
        empty.paramValues["__Macro" + std::to_string(macro)] = 0.0f;
        empty.textValues["Macro" + std::to_string(macro) + "_Mapped1"] = RawBytes(-1);
    }
    EXPECT_FALSE(PresetSlotHasMacroContent(empty, 0));
    EXPECT_FALSE(PresetSlotHasMacroContent(empty, 1));

    PresetData valued = empty;
    // The key is the slot prefix "_Slot1_" followed by "__Macro3", which explains the three
    // underscores. A position other than 0 is enough to count as content, and for that slot alone.
    valued.paramValues["_Slot1___Macro3"] = 0.2f;
    EXPECT_TRUE(PresetSlotHasMacroContent(valued, 1));
    EXPECT_FALSE(PresetSlotHasMacroContent(valued, 2));

    PresetData mapped = empty;
    // Entry 7 has no empty entries before it in the preset, so the query has to look beyond the
    // first mapping key of a macro.
    mapped.textValues["Macro2_Mapped7"] = RawBytes(5);
    EXPECT_TRUE(PresetSlotHasMacroContent(mapped, 0));

    PresetData hardware;
    hardware.textValues["_Slot2___HW_Mapped__3"] = RawBytes(12);
    hardware.textValues["__HW_Mapped__3"] = RawBytes(12);
    EXPECT_TRUE(PresetSlotHasHardwareMapping(hardware, 2));
    EXPECT_FALSE(PresetSlotHasHardwareMapping(hardware, 1));
    // The key without a prefix holds 12, yet slot 0 answers false: a hardware mapping is looked
    // for in the part slots 1 and 2, not in the main one.
    EXPECT_FALSE(PresetSlotHasHardwareMapping(hardware, 0));
    // A key that stores -1 is an empty entry and counts as no mapping.
    hardware.textValues["_Slot1___HW_Mapped__0"] = RawBytes(-1);
    EXPECT_FALSE(PresetSlotHasHardwareMapping(hardware, 1));
}

// Each row builds a preset from its content marks, asks for the flags of one slot and compares all
// four outputs. Content is written under the key prefix of the slot asked about, so a row never
// tests content that sits in another slot.
TEST_F(MappingLoadingTest, PresetLoadFlags)
{
    struct Case
    {
        const char* what;
        bool factory;
        bool fromHost;
        int32_t mode;
        uint32_t loadSlot;
        uint32_t slot;
        bool macroContent;
        bool hardwareContent;
        bool hw, macros, partial;
    };
    // Default macros are asked for when the slot has neither macro content nor, for a part, a
    // stored hardware mapping; row 4 shows the latter. The partial flag is false for a factory
    // preset and for host state and true in the other rows. Loading into part 1 asks for no
    // defaults in slot 2, because that part is not being replaced.
    const Case cases[] = {
        {"fresh factory single without macros", true, false, 0, 0, 0, false, false, true, true, false},
        {"fresh user single without macros", false, false, 0, 0, 0, false, false, true, true, true},
        {"single with macro content", false, false, 0, 0, 0, true, false, true, false, true},
        {"fresh user container part with hardware mappings", false, false, 0, 0, 1, false, true, true, false, true},
        {"host state single", false, true, 0, 0, 0, false, false, true, true, false},
        {"two-part preset into part 1: slot 2 keeps its mappings", false, false, 1, 1, 2, false, false, false, false,
         true},
        {"two-part preset into part 1: slot 1 gets defaults", false, false, 1, 1, 1, false, false, true, true, true},
        {"whole two-part preset", false, false, 1, 0, 2, false, false, true, true, true},
    };
    for (const Case& c : cases)
    {
        PresetData preset;
        preset.id.isFactory = c.factory;
        // auxFlag0 is what marks a preset as coming from host state.
        preset.id.auxFlag0 = c.fromHost ? 1 : 0;
        preset.id.mode = c.mode;
        // The main slot's keys carry no prefix at all, not "_Slot0_".
        const std::string prefix = c.slot != 0 ? "_Slot" + std::to_string(c.slot) + "_" : std::string();
        if (c.macroContent)
            preset.paramValues[prefix + "__Macro1"] = 0.5f;
        if (c.hardwareContent)
            preset.textValues[prefix + "__HW_Mapped__0"] = RawBytes(3);
        bool hw = false, macros = false, modified = false, partial = false;
        mManager->ComputePresetLoadFlags(preset, c.loadSlot, c.slot, hw, macros, modified, partial);
        EXPECT_EQ(hw, c.hw) << c.what;
        EXPECT_EQ(macros, c.macros) << c.what;
        EXPECT_EQ(partial, c.partial) << c.what;
        // Follows macro content alone: the row with just a hardware mapping leaves it false.
        EXPECT_EQ(modified, c.macroContent) << c.what;
    }
}

// Two of the four macros get a default: the first with envelope steps and a name, the second with
// a range. The load has to write the entries, move the macros to fit their targets, and empty the
// macros that have no default.
TEST_F(MappingLoadingTest, DefaultMacroWritesStepsRangeAndName)
{
    Preset().id.instrumentId = 7;
    DefaultMacro first;
    first.name = "Bright";
    MappingDestination stepped;
    stepped.name = "Target";
    stepped.range.envSteps = {"0", "0.5", "1"};
    first.destinations.push_back(stepped);
    DefaultMacro second;
    MappingDestination ranged;
    ranged.name = "Other";
    ranged.range.min = "0.2";
    ranged.range.max = "0.8";
    second.destinations.push_back(ranged);
    // The table is indexed by the instrument id of the edited preset, hence the 7 on both sides.
    mManager->mDefaultMacros[7] = {first, second};
    Set(mTarget, 0.3f);
    // Lies above the default's upper limit of 0.8, which is what the check of the range's upper
    // end below depends on.
    Set(mOther, 0.9f);

    mManager->LoadCurrentSlot(2, false, true, false, 0);

    const MappingFamily& one = Family(1);
    EXPECT_EQ(Stored(one.mappingIds[0]), mTarget);
    const MappingEnvelope& envelope = one.envelopes[0];
    // Three steps start at 0, 1/3 and 2/3. The fourth point closes the envelope at x = 1 and
    // repeats the last step's height, so the last step keeps its value to the end.
    const float xs[] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    const float ys[] = {0.0f, 0.5f, 1.0f, 1.0f};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(mParams.FloatOf(envelope.xParams[k]), xs[k], 1e-6) << k;
        EXPECT_NEAR(mParams.FloatOf(envelope.yParams[k]), ys[k], 1e-6) << k;
    }
    // The count is stored as a fraction of the envelope's points: three used out of four is 0.75.
    EXPECT_NEAR(mParams.FloatOf(envelope.countParam), 3.0f / 4.0f, 1e-6);
    ASSERT_TRUE(mParams.FindParamData(Id("Macro1_Name")));
    EXPECT_EQ(mManager->mSlots[0].macroNames[0], "Bright");

    const MappingFamily& two = Family(2);
    EXPECT_EQ(Stored(two.mappingIds[0]), mOther);
    EXPECT_NEAR(mParams.FloatOf(two.minIds[0]), 0.2f, 1e-6);
    // The default says 0.2 to 0.8, but "Other" stands at 0.9. The upper end comes out as 0.9, so
    // the range takes in the value the target already has.
    EXPECT_NEAR(mParams.FloatOf(two.maxIds[0]), 0.9f, 1e-6);
    // Macros without a default lose their first entry and go to 0.
    EXPECT_EQ(Stored(Family(3).mappingIds[0]), -1);
    EXPECT_FLOAT_EQ(mParams.FloatOf(Macro(3)), 0.0f);

    // Each macro that got a destination hands its new position to the preset manager's cache.
    const std::vector<std::pair<int32_t, float>> cached{{Macro(1), mParams.FloatOf(Macro(1))},
                                                        {Macro(2), mParams.FloatOf(Macro(2))}};
    // The comparison is exact, so macros 3 and 4, which were only reset, must not appear, and the
    // order is that of the macros.
    EXPECT_EQ(mPresets.mCached, cached);
}

// Ids stored by presets saved before 5.2.0 number part 1 differently and are converted while
// loading. The same stored id is loaded under two versions, which pins the boundary: 5.1.9 is
// converted, 5.2.0 is not.
TEST_F(MappingLoadingTest, OldTwoPartPresetIdsAreMigrated)
{
    // Macro 1's family addresses slot 0 explicitly; part 1 runs the same instrument.
    for (MappingFamilyConfig& config : mManager->mFamilyConfigs)
        if (config.name == MacroFamilyName(0))
            config.destinationSlot = 0;
    mParams.mSlotInstruments[1] = static_cast<uint32_t>(mInstrumentId);
    Preset().id.mode = 1;
    const ParamId holder = Family(1).mappingIds[0];

    Preset().id.snVersionLast = "5.1.9";
    mParams.SetQuietly(holder, Raw(60005));
    mManager->LoadCurrentSlot(2, false, false, false, 0);
    // 60005 has become 1000005: the 5 is kept and the base in front of it changes. The new id has
    // to reach both the parameter and the family's targets.
    EXPECT_EQ(Stored(holder), 1000005);
    EXPECT_EQ(Family(1).targets[0], 1000005);

    Preset().id.snVersionLast = "5.2.0";
    // Stored again because the first load replaced the old id with the converted one.
    mParams.SetQuietly(holder, Raw(60005));
    mManager->LoadCurrentSlot(2, false, false, false, 0);
    EXPECT_NE(Stored(holder), 1000005);
    // From 5.2.0 on the id is taken as it stands, and the slot has no such parameter.
    EXPECT_TRUE(mLog.HasMessage("common", CLog::kError, "Mapped Param Id not found 60005"));
}

TEST_F(MappingLoadingTest, LoadingRecomposesTargetsAndLabelsSelectors)
{
    // One selector for entry 0 and one for the whole macro, registered under the same source, so
    // one load shows both kinds of label.
    RecordingSelector entry(0);
    RecordingSelector whole(-1);
    mManager->RecordParamSelector("Macro1_Value", &entry);
    mManager->RecordParamSelector("Macro1_Value", &whole);
    // An unknown name is logged and nothing else happens; the registrations made before it still
    // work below.
    mManager->RecordParamSelector("NoSuchParam", &whole);
    EXPECT_TRUE(mLog.HasMessage("parameters", CLog::kError,
                                "ParamMappingMgr::RecordParamSelector : No ParamId found for parameter: NoSuchParam"));

    // The amount 0.75 fits the range 0.2 to 0.7, as (0.7 - 0.2 + 1) x 0.5 = 0.75. With the macro
    // at 0.6 the target moves 0.6 x 0.5 = 0.3 above its base of 0.2, which gives the 0.5 expected
    // after the load.
    Assign(1, 1, mTarget, 0.75f);
    Set(Macro(1), 0.6f);
    Set(Family(1).minIds[0], 0.2f);
    Set(Family(1).maxIds[0], 0.7f);
    Set(Family(1).baseIds[0], 0.2f);
    mParams.SetQuietly(Id("Macro1_Name"), Text("Bright"));
    mManager->LoadCurrentSlot(4, false, false, false, 0);

    EXPECT_NEAR(Base(mTarget), 0.2f, 1e-6);
    EXPECT_NEAR(mParams.FloatOf(mTarget), 0.5f, 1e-6);
    EXPECT_EQ(entry.mText, "Target");
    EXPECT_TRUE(entry.mDefined);
    EXPECT_EQ(whole.mText, "Bright");
    EXPECT_EQ(mManager->GetParamDisplayName(Macro(1), false), "Bright");
    // The load fills this set, and OnTargetChanged ignores a target that is not in it, so without
    // this entry later edits of the target would not reach the macro.
    EXPECT_EQ(mManager->mSlots[0].listenedTargets.count(mTarget), 1u);

    mManager->UnregisterParamSelector("Macro1_Value", &entry);
    // The id -1 empties entry 0. The selector has already left, so its text stays, and the target
    // keeps the 0.5 the macro gave it instead of falling back to its base of 0.2.
    mManager->SetMappingTarget(static_cast<uint32_t>(Macro(1)), static_cast<uint32_t>(-1), 0);
    EXPECT_EQ(entry.mText, "Target");
    EXPECT_NEAR(mParams.FloatOf(mTarget), 0.5f, 1e-6);
    // A selector leaves the manager before it goes, as the GUI's selectors do.
    mManager->UnregisterParamSelector("Macro1_Value", &whole);
}

// FixMacroMappings counts macros from 0 while Family counts them from 1, so index 0 here is
// Family(1). It returns whether it changed anything, and logs a warning when it did not.
TEST_F(MappingLoadingTest, FixMacroMappingsReappliesEntriesOutOfRange)
{
    Set(mTarget, 0.4f);
    mManager->SetMappingTarget(static_cast<uint32_t>(Macro(1)), static_cast<uint32_t>(mTarget), 0);
    // The assignment has just written a range inside 0 to 1, so there is nothing to repair.
    EXPECT_FALSE(mManager->FixMacroMappings(0, 0));
    EXPECT_TRUE(mLog.HasMessage("gui", CLog::kWarning, "No changes."));
    // A macro family without entries changes nothing either.
    mManager->mSlots[0].families[MacroFamilyName(3)] = MappingFamily{};
    EXPECT_FALSE(mManager->FixMacroMappings(0, 3));
    EXPECT_EQ(mLog.CountMessage("gui", CLog::kWarning, "No changes."), 2u);

    // One end out of bounds is enough. The first pair breaks the lower limit, the second the upper
    // one.
    for (const auto& [lo, hi] : {std::pair{-0.1f, 0.9f}, std::pair{0.1f, 1.2f}})
    {
        Set(Family(1).minIds[0], lo);
        Set(Family(1).maxIds[0], hi);
        // The repair takes the target off the entry and assigns it again, which resets the range
        // to 0 to 1. The target id and the target's value of 0.4 have to survive both steps.
        EXPECT_TRUE(mManager->FixMacroMappings(0, 0)) << lo << " " << hi;
        EXPECT_FLOAT_EQ(mParams.FloatOf(Family(1).minIds[0]), 0.0f);
        EXPECT_FLOAT_EQ(mParams.FloatOf(Family(1).maxIds[0]), 1.0f);
        EXPECT_EQ(Family(1).targets[0], mTarget);
        EXPECT_NEAR(mParams.FloatOf(mTarget), 0.4f, 1e-6);
    }
    EXPECT_TRUE(mLog.HasMessage("gui", CLog::kWarning, "Unmap - remap parameter at idx 0"));
    EXPECT_FALSE(mManager->FixMacroMappings(0, 3)); // no entry with a target
}

// A target may be driven by one macro entry after defaults are written. The first load checks that
// the entry being written does not count as a rival of itself, the second that a real rival is
// emptied and logged.
TEST_F(MappingLoadingTest, ADefaultMacrosTargetIsTakenFromEveryOtherEntryThatHeldIt)
{
    Preset().id.instrumentId = 7;
    DefaultMacro first;
    MappingDestination target;
    target.name = "Target";
    first.destinations.push_back(target);
    mManager->mDefaultMacros[7] = {first};
    const std::string safety = "Safety handling of parameters shared between multiple macros - should never happen";

    // The entry being written may already hold its own target.
    mParams.SetQuietly(Family(1).mappingIds[0], Raw(static_cast<int32_t>(mTarget)));
    mManager->LoadCurrentSlot(2, false, true, false, 0);
    EXPECT_FALSE(mLog.HasMessage("macro", CLog::kError, safety));
    EXPECT_EQ(Stored(Family(1).mappingIds[0]), mTarget);

    // Another macro's entry that drives the same target loses it.
    mParams.SetQuietly(Family(2).mappingIds[1], Raw(static_cast<int32_t>(mTarget)));
    mManager->LoadCurrentSlot(2, false, true, false, 0);
    EXPECT_TRUE(mLog.HasMessage("macro", CLog::kError, safety));
    EXPECT_EQ(Stored(Family(1).mappingIds[0]), mTarget);
    // The rival is in the second entry on purpose. A macro without a default loses its first entry
    // in any case, so a rival there would prove nothing about this handling.
    EXPECT_EQ(Stored(Family(2).mappingIds[1]), -1);
    EXPECT_EQ(Family(2).targets[1], -1);
}

// The argument 4 is the first index beyond the four macros. A refused call has to leave the
// selected and the current slot as they were.
TEST_F(MappingLoadingTest, GenerateDefaultMacrosRefusesASelectionBeyondTheMacros)
{
    // Two different slots, neither of them 0, so a call that overwrites one with the other or
    // resets them is noticed.
    mManager->mSelectedSlot = 1;
    mManager->mCurrentSlot = 2;
    EXPECT_FALSE(mManager->GenerateDefaultMacros(0, 4));
    EXPECT_TRUE(mLog.HasMessage("common", CLog::kError, "Trying to generate macro at 4"));
    EXPECT_EQ(mManager->mSelectedSlot, 1u);
    EXPECT_EQ(mManager->mCurrentSlot, 2u);

    // Without hardware defaults nothing is assigned, but every macro gets its name.
    EXPECT_TRUE(mManager->GenerateDefaultMacros(0));
    // Gives an empty text when the parameter holds no data. The size is passed along because the
    // stored bytes need not end in a zero.
    const auto name = [&](int macro) {
        const auto data = mParams.FindParamData(Id("Macro" + S(macro) + "_Name"));
        return data ? std::string(reinterpret_cast<const char*>(data->data()), data->size()) : std::string();
    };
    EXPECT_EQ(name(1), "Brightness");
    EXPECT_EQ(name(4), "Movement");
    // The successful call for slot 0 also leaves the selection on slot 1.
    EXPECT_EQ(mManager->mSelectedSlot, 1u);
}

// New targets go to the free entries after the last assigned one. With two entries per macro the
// test fills both, tries a third target, and then frees the first entry to show that a gap is not
// filled.
TEST_F(MappingLoadingTest, AssignToSelectedMacroUsesTheTrailingFreeEntries)
{
    RecordingPanel panel;
    // The manager keeps a plain pointer to a local object, so it has to be cleared at the end,
    // before the panel is destroyed.
    mManager->mMacroPanel = &panel;
    mManager->SetSelectedMacroIndex(0);
    Set(mTarget, 0.3f);
    mManager->AssignToSelectedMacro(mTarget);
    EXPECT_EQ(Stored(Family(1).mappingIds[0]), mTarget);
    // The macro moves to the target's 0.3, so the assignment does not make the target jump.
    EXPECT_NEAR(mParams.FloatOf(Macro(1)), 0.3f, 1e-6);
    EXPECT_EQ(mManager->mAssignmentSource, Macro(1));
    // The assignment leaves assign mode and refreshes the panel.
    EXPECT_FALSE(panel.mAddDestination);
    EXPECT_EQ(panel.mEnableUpdates, 1);
    EXPECT_GE(panel.mRefreshes, 1);
    // Both parameters go back to their idle values: 0 for the mode and -1 for no target awaiting
    // assignment.
    EXPECT_FLOAT_EQ(mParams.FloatOf(Id("MapAssignModeOn")), 0.0f);
    EXPECT_FLOAT_EQ(mParams.FloatOf(Id("CurrentMapAssignTargetParamId")), -1.0f);

    // Entry 1 is the trailing free one; once it is used the macro is full.
    mManager->AssignToSelectedMacro(mOther);
    EXPECT_EQ(Stored(Family(1).mappingIds[1]), mOther);
    // No entry is free any more, so the call changes neither of the two.
    mManager->AssignToSelectedMacro(Id("Switch"));
    EXPECT_EQ(Stored(Family(1).mappingIds[0]), mTarget);
    EXPECT_EQ(Stored(Family(1).mappingIds[1]), mOther);

    // A free entry before an assigned one is not used.
    mManager->SetMappingTarget(static_cast<uint32_t>(Macro(1)), static_cast<uint32_t>(-1), 0);
    mManager->AssignToSelectedMacro(Id("Switch"));
    EXPECT_EQ(Stored(Family(1).mappingIds[0]), -1);

    // The panel hears which slot was cleared and can drop what it shows for it.
    mManager->ClearSlot(1, false);
    EXPECT_EQ(panel.mCleared, std::vector<uint32_t>{1});
    mManager->mMacroPanel = nullptr;
}

TEST_F(MappingLoadingTest, AssignByNamesAndSelectByName)
{
    // The last two arguments are the entry, counted from 0, and the slot, so this fills the second
    // entry of macro 2.
    EXPECT_TRUE(mManager->AssignMappingByNames("Macro2_Value", "Other", 1, 0));
    EXPECT_EQ(Stored(Family(2).mappingIds[1]), mOther);
    ASSERT_FALSE(mPresets.mModified.empty());
    EXPECT_EQ(mPresets.mModified.back().mId, -1);
    // "-" empties the entry. The call returns false although it did its work: the result tells
    // whether a target was assigned, not whether the call succeeded.
    EXPECT_FALSE(mManager->AssignMappingByNames("Macro2_Value", "-", 1, 0));
    EXPECT_EQ(Stored(Family(2).mappingIds[1]), -1);
    EXPECT_FALSE(mManager->AssignMappingByNames("NoSource", "Other", 0, 0));
    EXPECT_EQ(mManager->SelectParamByName("NoSource"), -1);
    // Both a known and an unknown name give -1 here, so the return value does not tell them apart;
    // the assign mode found on afterwards shows that a selection was started.
    EXPECT_EQ(mManager->SelectParamByName("Macro2_Value"), -1);
    EXPECT_FLOAT_EQ(mParams.FloatOf(Id("MapAssignModeOn")), 1.0f);
}

// The mappings are loaded before the browser is needed, so its absence ends the call with an
// exception but does not undo the load. Called directly the exception reaches the caller; through
// a parameter notification it ends up in the log.
TEST_F(MappingLoadingTest, PresetLoadWithoutBrowserKeepsWhatWasLoaded)
{
    Assign(1, 1, mTarget, 0.75f);
    Set(Macro(1), 0.6f);
    mParams.SetQuietly(Family(1).minIds[0], FloatValue(0.2f));
    mParams.SetQuietly(Family(1).maxIds[0], FloatValue(0.7f));
    EXPECT_THROW(mManager->LoadMappingsAfterPresetLoad(0), std::runtime_error);
    // Cleared on the way out of the exception too.
    EXPECT_FALSE(mManager->mLoadingAfterPreset);
    // 0.2 + 0.6 x (0.7 - 0.2) = 0.5, so the stored range was applied before the exception.
    EXPECT_NEAR(mParams.FloatOf(mTarget), 0.5f, 1e-6);

    // Through the notification the error is caught and logged; the slot change stays.
    mManager->ParamChangedNotification(Id("MapControllerTab"), FloatValue(0.5f), 13);
    EXPECT_EQ(mManager->mSelectedSlot, 1u);
    EXPECT_TRUE(mLog.Contains("The preset Browser Controller hasn't been created yet"));

    mPresets.SetPresetBrowserController(std::make_unique<QuietBrowser>());
    // With a browser in place the same call completes, which takes the selection back from slot 1
    // to slot 0 and writes the tab to match.
    mManager->LoadMappingsAfterPresetLoad(0);
    EXPECT_EQ(mManager->mSelectedSlot, 0u);
    EXPECT_FLOAT_EQ(mParams.FloatOf(Id("MapControllerTab")), 0.0f);
}

TEST_F(MappingLoadingTest, EditRoadAndAudioOffset)
{
    Assign(1, 1, mTarget, 0.75f);
    Set(Macro(1), 0.0f);
    // The macro stands at 0, so the target's base is its resting value: an edit of the macro adds
    // to this 0.2.
    mManager->mBaseValues = {{mTarget, 0.2f}};
    mManager->PublishSnapshot();

    // What the controller's edit path does after storing a host edit of the macro.
    Set(Macro(1), 0.6f);
    mManager->OnParamEdited(0, Macro(1), FloatValue(0.6f));
    EXPECT_NEAR(mParams.FloatOf(mTarget), 0.5f, 1e-6);
    // Acting on this value of 0 would take the target back to 0.2. Origin 8 marks the manager's
    // own writes, and reacting to them would make it answer itself.
    mManager->OnParamEdited(8, Macro(1), FloatValue(0.0f)); // bookkeeping writes set off nothing
    EXPECT_NEAR(mParams.FloatOf(mTarget), 0.5f, 1e-6);

    MacroDrivers drivers;
    mManager->FindMacroOfParam(mTarget, drivers);
    ASSERT_EQ(drivers.count, 1u);
    // The macro at 0.6 with an amount of 0.75 gives 0.6 x (2 x 0.75 - 1) = 0.3, which is the
    // distance from the base 0.2 to the 0.5 above. A target of -1 has no offset.
    EXPECT_NEAR(mManager->TotalMacroOffset(drivers, mTarget), 0.3f, 1e-6);
    EXPECT_FLOAT_EQ(mManager->TotalMacroOffset(drivers, -1), 0.0f);
}

TEST_F(MappingLoadingTest, EnvelopeMidPointInsertion)
{
    Assign(1, 1, mTarget, 1.0f);
    const MappingEnvelope& envelope = Family(1).envelopes[0];
    Set(envelope.countParam, 0.25f); // one active segment of the four points
    // On the active segment already: nothing written.
    const size_t writes = mParams.mWrites.size();
    // The segment runs from (0, 0) to (1, 1), and (0.5, 0.5) lies on it. Comparing the number of
    // writes also catches a write that repeats the old value.
    EXPECT_FALSE(mManager->InsertEnvelopeMidPoint(envelope, 0.5f, 0.5f));
    EXPECT_EQ(mParams.mWrites.size(), writes);

    // Off the segment: point 1 moves to point 2, the new point becomes point 1.
    EXPECT_TRUE(mManager->InsertEnvelopeMidPoint(envelope, 0.4f, 0.8f));
    EXPECT_FLOAT_EQ(mParams.FloatOf(envelope.countParam), 0.5f);
    EXPECT_FLOAT_EQ(mParams.FloatOf(envelope.xParams[2]), 1.0f);
    EXPECT_FLOAT_EQ(mParams.FloatOf(envelope.yParams[2]), 1.0f);
    EXPECT_FLOAT_EQ(mParams.FloatOf(envelope.xParams[1]), 0.4f);
    EXPECT_FLOAT_EQ(mParams.FloatOf(envelope.yParams[1]), 0.8f);
    // The writes carry the manager's own origin, the one OnParamEdited does not act on.
    for (const FakeParamManager::Write& write : mParams.WritesTo(envelope.xParams[1]))
        EXPECT_EQ(write.mOrigin, 8);

    // Two active segments: only point 1 is replaced.
    EXPECT_TRUE(mManager->InsertEnvelopeMidPoint(envelope, 0.2f, 0.1f));
    EXPECT_FLOAT_EQ(mParams.FloatOf(envelope.xParams[1]), 0.2f);
    // Point 2 stays at the end: with a middle point already present nothing is shifted a second
    // time.
    EXPECT_FLOAT_EQ(mParams.FloatOf(envelope.xParams[2]), 1.0f);

    // An envelope of fewer than two points has nothing to insert into but is not on a segment.
    MappingEnvelope single = envelope;
    single.xCount = single.yCount = 1;
    EXPECT_TRUE(mManager->InsertEnvelopeMidPoint(single, 0.3f, 0.3f));
}

// Two repairs that happen while loading: an id that belongs to no parameter range is emptied and
// logged, and an amount that does not fit its range is recomputed, the latter after a preset load
// alone.
TEST_F(MappingLoadingTest, InvalidStoredTargetsAreClearedAndPresetLoadRepairsRanges)
{
    const MappingFamily& family = Family(1);
    // This id is reported as incorrect, unlike the 60005 of other tests, which is reported as not
    // found. Both end as an empty entry.
    mParams.SetQuietly(family.mappingIds[0], Raw(3000001));
    mManager->LoadCurrentSlot(2, false, false, false, 0);
    EXPECT_TRUE(mLog.HasMessage("common", CLog::kError, "Incorrect mapped id 3000001 on slot 0 mapping_family Macro1_Mapped idx 0"));
    EXPECT_EQ(Stored(family.mappingIds[0]), -1);
    EXPECT_EQ(family.targets[0], -1);

    // After a preset load an amount of exactly 0.5 or 1.0 becomes (max - min + 1) x 0.5.
    struct Case
    {
        float amount;
        float repaired;
    };
    // With the range 0.2 to 0.7 the repaired amount is (0.7 - 0.2 + 1) x 0.5 = 0.75. The third row
    // shows that an amount of 0.6 is kept, although it does not fit the range either.
    for (const Case& c : {Case{0.5f, 0.75f}, Case{1.0f, 0.75f}, Case{0.6f, 0.6f}})
    {
        SCOPED_TRACE(c.amount);
        Assign(2, 1, mTarget, c.amount);
        Set(Family(2).minIds[0], 0.2f);
        Set(Family(2).maxIds[0], 0.7f);
        // The first argument is the origin of the load, and 4 is the one that counts as a preset
        // load; the same load with 2 repairs nothing.
        mManager->LoadCurrentSlot(4, false, false, false, 0);
        EXPECT_FLOAT_EQ(mParams.FloatOf(Family(2).amountIds[0]), c.repaired);
    }
    // Not after other loads.
    Assign(2, 1, mTarget, 0.5f);
    mManager->LoadCurrentSlot(2, false, false, false, 0);
    EXPECT_FLOAT_EQ(mParams.FloatOf(Family(2).amountIds[0]), 0.5f);
}

// Runs a preset load for each kind of preset and target index. The hook notes the slot being
// handled, which gives both the number of slots loaded and their order; afterwards the selected
// slot, the current slot and the tab parameter must agree.
TEST_F(MappingLoadingTest, PresetLoadChoosesTheSlotsToLoad)
{
    mPresets.SetPresetBrowserController(std::make_unique<QuietBrowser>());
    const ParamId tab = Id("MapControllerTab");
    struct Case
    {
        const char* name;
        int32_t instrument;
        int32_t mode;
        int32_t part1;
        int32_t part2;
        uint32_t index;
        int emptyPart;       ///< the part entry (from 1) whose instrument is 0, 0 for none
        bool fromHostState;
        float tab;
        int loaded;          ///< slots loaded by the first pass
        uint32_t selected;
    };
    // When one slot of a preset with parts is loaded, the part that has an instrument is the one
    // selected: parts 5 and 0 select slot 1, parts 0 and 6 select slot 2. Loading into a part
    // while both are filled reloads all three slots. The tab decides the selection for host state
    // alone: the last row has it at 1.0 and still selects slot 0.
    for (const Case& c : {
             Case{"single", 7, 0, 0, 0, 0, 0, false, 0.0f, 1, 0},
             Case{"two parts", 60, 1, 5, 6, 0, 0, false, 0.0f, 3, 0},
             Case{"part 2 into an empty part", 60, 1, 5, 0, 2, 2, false, 0.0f, 1, 1},
             Case{"part 1 into an empty part", 60, 1, 0, 6, 1, 1, false, 0.0f, 1, 2},
             Case{"part 2 into a full part", 60, 1, 5, 6, 2, 0, false, 0.0f, 3, 0},
             Case{"container with part 1 only", 1, 0, 5, 0, 0, 0, false, 0.0f, 1, 1},
             Case{"container with part 2 only", 1, 0, 0, 6, 0, 0, false, 0.0f, 1, 2},
             Case{"host state, tab 0.5", 60, 1, 5, 6, 0, 0, true, 0.5f, 3, 1},
             Case{"host state, tab 1.0", 60, 1, 5, 6, 0, 0, true, 1.0f, 3, 2},
             Case{"tab read only from host state", 60, 1, 5, 6, 0, 0, false, 1.0f, 3, 0},
         })
    {
        SCOPED_TRACE(c.name);
        PresetData& preset = Preset();
        preset.id.instrumentId = c.instrument;
        preset.id.mode = c.mode;
        preset.id.instrumentPart1 = c.part1;
        preset.id.instrumentPart2 = c.part2;
        preset.id.auxFlag0 = c.fromHostState ? 1 : 0;
        preset.parts.assign(2, {});
        preset.parts[0].instrumentId = c.part1;
        preset.parts[1].instrumentId = c.part2;
        // emptyPart counts from 1 and the parts vector from 0.
        if (c.emptyPart != 0)
            preset.parts[static_cast<size_t>(c.emptyPart - 1)].instrumentId = 0;
        Set(tab, c.tab);
        // Reset per row, so that a selection of 0 is the result of the load and not left from the
        // row before.
        mManager->mSelectedSlot = 0;
        int loaded = 0;
        std::vector<uint32_t> order;
        mManager->LoadMappingsAfterPresetLoad(c.index, [&] {
            ++loaded;
            order.push_back(mManager->mCurrentSlot);
        });
        EXPECT_EQ(loaded, c.loaded);
        if (c.loaded == 3)
        {
            // The parts come before the main slot.
            EXPECT_EQ(order, (std::vector<uint32_t>{1, 2, 0}));
        }
        EXPECT_EQ(mManager->mSelectedSlot, c.selected);
        EXPECT_EQ(mManager->mCurrentSlot, c.selected);
        // Slot n is written as n x 0.33333334, a hair above n/3: slot 1 gives 0.33333334 and slot
        // 2 about 0.6667.
        EXPECT_FLOAT_EQ(mParams.FloatOf(tab), static_cast<float>(c.selected) * 0.33333334f);
    }

    // Modified tells whether a loaded slot holds macro content.
    PresetData& preset = Preset();
    // The loop leaves its last row in the preset, a whole preset with two filled parts, so slot 2
    // is among the slots loaded here.
    preset.paramValues["_Slot2___Macro1"] = 0.5f;
    mManager->LoadMappingsAfterPresetLoad(0, {});
    EXPECT_TRUE(mManager->mModified);
    preset.paramValues.erase("_Slot2___Macro1");
    mManager->LoadMappingsAfterPresetLoad(0, {});
    // The flag is worked out anew by each load and does not stay set from the one before.
    EXPECT_FALSE(mManager->mModified);
}

// Two ways for default macros to leave the tables: the preset's instrument and a family's macro
// index. Both end the load with std::out_of_range, and in the first case before the stored entry
// is touched.
TEST_F(MappingLoadingTest, DefaultMacrosOutsideTheTablesEndTheLoad)
{
    // Default macros of an instrument beyond the table: out of range, the entry keeps what it stores.
    Assign(1, 1, mTarget, 0.75f);
    Preset().id.instrumentId = 200;
    EXPECT_THROW(mManager->LoadCurrentSlot(2, false, true, false, 0), std::out_of_range);
    EXPECT_EQ(Stored(Family(1).mappingIds[0]), mTarget);

    // A default-macro family whose index is beyond the macros.
    Preset().id.instrumentId = 7;
    for (MappingFamilyConfig& config : mManager->mFamilyConfigs)
        if (config.name == MacroFamilyName(3))
            config.index = 9;
    EXPECT_THROW(mManager->LoadCurrentSlot(2, false, true, false, 0), std::out_of_range);

    // Display names of a slot whose instrument is outside the table.
    mManager->mSlots[0].instrumentId = 200;
    // Asking for a name does not throw for such an instrument, unlike the default macros above; it
    // falls back to the descriptor's name.
    EXPECT_EQ(mManager->GetParamDisplayName(mTarget, true), mParams.GetParamDescriptor(mTarget).mDisplayName);
}

/// Two hardware controls on the first entries of the reserved hardware pool, whose defaults
/// name "Target" and a parameter the instrument lacks.
class HardwareDefaultTest : public MappingLoadingTest
{
protected:
    std::string CaseDescription() const override
    {
        std::string text = EngineDescription(4);
        const std::string vst = "<param name=\"Target\"/>";
        // The controls are added behind "Target" in the same section, and the number at the end of
        // the mapping parameter is the control's entry in the pool. If the text is not found,
        // replace throws std::out_of_range.
        text.replace(text.find(vst), vst.size(),
                     vst + "<param name=\"HwKnob1\" mappable=\"1\" nb_mapping=\"1\" mapping_param=\"__HW_Mapped__0\"/>"
                           "<param name=\"HwKnob2\" mappable=\"1\" nb_mapping=\"1\" mapping_param=\"__HW_Mapped__1\"/>");
        return text;
    }
    std::string MappingFile() const override
    {
        // The destinations are matched to the pool by position: "Target" is the default of the
        // first control, "Missing" that of the second.
        return "<?xml version=\"1.0\"?><rootnode><param name=\"__HW_Mapped__\" dest_slot=\"0\">"
               "<dest name=\"Target\"/><dest name=\"Missing\"/></param></rootnode>";
    }
};

TEST_F(HardwareDefaultTest, DefaultsWriteTheTargetAndTheControlsCacheEntry)
{
    const MappingFamily& pool = mManager->mSlots[0].families.at(std::string(kHardwareMappedPoolName));
    ASSERT_GE(pool.owners.size(), 2u);
    // The owners have to be in place before the load, since the value of a driven target is passed
    // on to the owner of the entry.
    ASSERT_EQ(pool.owners[0], Id("HwKnob1"));
    ASSERT_EQ(pool.owners[1], Id("HwKnob2"));
    // Gives the second entry a target, so that a default which cannot be resolved has something it
    // could wrongly erase.
    mParams.SetQuietly(pool.mappingIds[1], Raw(static_cast<int32_t>(mOther)));
    Set(mTarget, 0.35f);

    // The second argument asks for the hardware defaults; default macros stay off.
    mManager->LoadCurrentSlot(4, true, false, false, 0);

    EXPECT_EQ(Stored(pool.mappingIds[0]), mTarget);
    // The control, not its mapping parameter, gets the value of what it drives.
    const std::vector<std::pair<int32_t, float>> cached{{Id("HwKnob1"), 0.35f}};
    EXPECT_EQ(mPresets.mCached, cached);
    EXPECT_FLOAT_EQ(mParams.FloatOf(Id("HwKnob1")), 0.35f);
    // A default the instrument lacks leaves the stored target.
    EXPECT_EQ(Stored(pool.mappingIds[1]), mOther);
    EXPECT_TRUE(mLog.Contains("ParamMappingMgr: Can't find parameter 'Missing' in slot 0"));
}

/// A browser controller that records the mapping manager's slot hooks.
class SlotBrowser : public QuietBrowser
{
public:
    // Notes the slot selected at that moment together with the button. The result says whether the
    // browser lets the selection go ahead, and mAccept makes it refuse unless a test decides
    // otherwise.
    bool ProcessHwEventToSelectSlot(uint32_t selected, int32_t button) override
    {
        mOffers.emplace_back(selected, button);
        return mAccept;
    }
    bool OnSlotSelected(uint32_t slot) override
    {
        mSelected.push_back(slot);
        return true;
    }

    bool mAccept = false;
    std::vector<std::pair<uint32_t, int32_t>> mOffers;
    std::vector<uint32_t> mSelected;
};

/// A keyboard output that counts its part-indication updates.
class PartLights : public JuceCorvaneLib::IOutputHWManager
{
public:
    void ShowPreset(const JuceCorvaneLib::PresetDataId&) override {}
    void ShowCurrentPreset(bool) override {}
    void ShowBrowseTexts(const std::string&, const std::string&, const std::string&, bool) override {}
    void SelectPart(int32_t) override {}
    void UpdatePartLights() override { ++mUpdates; }
    void CheckPlaylistSelection() override {}
    void SetLikedView(bool) override {}
    void SetResultsShown(bool) override {}
    bool StaysAtTopLevel() const override { return false; }
    std::string GetLikedMarker() const override { return {}; }
    void RefreshBrowserLists() override {}

    int mUpdates = 0;
};

class KeyboardPresets : public FakePresetManager
{
public:
    // Lends a pointer to a member, so the output lives as long as this preset manager and the
    // caller must not delete it.
    JuceCorvaneLib::IOutputHWManager* GetOutputHWManager() override { return &mLights; }
    PartLights mLights;
};

/// The engine description with the three hardware select buttons, "SplitPointMode" and
/// "MacroAssignedParamIdChanged"; the preset manager has a keyboard and a recording browser.
class SlotSelectionTest : public MappingLoadingTest
{
protected:
    std::string CaseDescription() const override
    {
        std::string text = EngineDescription(4);
        const std::string vst = "<param name=\"Target\"/>";
        // The three select parameters are declared in a row because Button reaches them as the
        // first id plus an index.
        text.replace(text.find(vst), vst.size(),
                     vst + "<param name=\"ControllerTabSelect1\"/><param name=\"ControllerTabSelect2\"/>"
                           "<param name=\"ControllerTabSelect3\"/><param name=\"SplitPointMode\"/>");
        const std::string internal = "<param name=\"Macro1_Name\" datasize=\"16\" is_macro_name_param=\"1\"/>";
        // Eight bytes, for the two 32-bit words of the notice: the parameter id and a flag.
        text.replace(text.find(internal), internal.size(),
                     internal + "<param name=\"MacroAssignedParamIdChanged\" datasize=\"8\"/>");
        return text;
    }

    void SetUp() override
    {
        MappingLoadingTest::SetUp();
        auto browser = std::make_unique<SlotBrowser>();
        // The plain pointer is taken before the move hands ownership to mKeyboard; afterwards the
        // local unique_ptr is empty.
        mBrowser = browser.get();
        mKeyboard.SetPresetBrowserController(std::move(browser));
        mManager->mPresetManager = &mKeyboard;
    }

    void TearDown() override
    {
        // mKeyboard is a member of this class and is destroyed before the base fixture's members,
        // so the manager must be pointed back at mPresets first.
        mManager->mPresetManager = &mPresets;
        MappingLoadingTest::TearDown();
    }

    // Index 0 is the button of the main slot, 1 and 2 are those of the parts. Origin 5 is the
    // keyboard's.
    void Button(int index, float value) { mParams.Edit(Id("ControllerTabSelect1") + index, FloatValue(value), 5); }
    size_t TabWrites() { return mParams.WritesTo(Id("MapControllerTab")).size(); }

    KeyboardPresets mKeyboard;
    SlotBrowser* mBrowser = nullptr;
};

TEST_F(SlotSelectionTest, GuiSlotChangeTellsTheBrowserAndTheKeyboard)
{
    std::vector<uint32_t> changes; // the selected slot each time the controller hears of a change
    // The callback refers to a local vector, so it has to be removed before the test ends. It
    // reads the selected slot when called, which shows that the selection is already updated by
    // then.
    mManager->mControlledPartChanged = [&] { changes.push_back(mManager->mSelectedSlot); };
    mParams.Edit(Id("MapControllerTab"), FloatValue(0.5f), 13);
    EXPECT_EQ(mManager->mSelectedSlot, 1u);
    EXPECT_EQ(mBrowser->mSelected, (std::vector<uint32_t>{1}));
    EXPECT_EQ(changes, (std::vector<uint32_t>{1})) << "the keyboard manager shows the new part";
    // The same slot again: nothing.
    mParams.Edit(Id("MapControllerTab"), FloatValue(0.4f), 13);
    EXPECT_EQ(mBrowser->mSelected.size(), 1u);
    EXPECT_EQ(changes.size(), 1u);
    // A change from the automation or the console reaches the keyboard too; the keyboard's own
    // tab button (held for the split point) does not select.
    mParams.Edit(Id("MapControllerTab"), FloatValue(1.0f), 2);
    EXPECT_EQ(changes, (std::vector<uint32_t>{1, 2}));
    mParams.Edit(Id("MapControllerTab"), FloatValue(0.0f), 5);
    EXPECT_EQ(changes.size(), 2u);
    mManager->mControlledPartChanged = nullptr;
}

// A button selects on release, not on press: while it is down it is held for the split point, and
// with both part buttons down nothing is selected. The steps build on each other, as the offers
// and tab writes are counted from the start of the test.
TEST_F(SlotSelectionTest, SelectButtons)
{
    const ParamId split = Id("SplitPointMode");
    Set(Id("MapControllerTab"), 0.0f);

    // Press and release of button 1: held while pressed, then offered to the browser (refused).
    Button(1, 1.0f);
    EXPECT_TRUE(mManager->mSlots[1].selectButtonHeld);
    EXPECT_FLOAT_EQ(mParams.FloatOf(split), 1.0f);
    EXPECT_EQ(TabWrites(), 1u);
    Button(1, 0.0f);
    EXPECT_FALSE(mManager->mSlots[1].selectButtonHeld);
    EXPECT_FLOAT_EQ(mParams.FloatOf(split), 0.0f);
    // The pair is the slot selected so far, 0, and the button released, 1.
    EXPECT_EQ(mBrowser->mOffers, (std::vector<std::pair<uint32_t, int32_t>>{{0, 1}}));
    // The release writes the tab even though the browser refused the selection.
    EXPECT_EQ(TabWrites(), 2u);
    EXPECT_FALSE(mLog.Contains("Process hw event to select slot - idx"));
    EXPECT_FALSE(mManager->mSelectingSlot);

    // A release of a button not held does nothing at all.
    const size_t writes = mParams.mWrites.size();
    // The check on all writes, not just those to the tab, also covers "SplitPointMode".
    Button(2, 0.0f);
    EXPECT_EQ(mParams.mWrites.size(), writes);

    // Both part buttons together select nothing; the chord mark clears on the last release.
    Button(1, 1.0f);
    Button(2, 1.0f);
    EXPECT_TRUE(mManager->mPartButtonsChord);
    Button(1, 0.0f);
    EXPECT_TRUE(mManager->mPartButtonsChord);
    Button(2, 0.0f);
    EXPECT_FALSE(mManager->mPartButtonsChord);
    // Still the single offer of the first press and release: neither release of the chord was
    // offered.
    EXPECT_EQ(mBrowser->mOffers.size(), 1u);

    // A browser that takes the selection: logged and "MapControllerTab" set to button x 0.5.
    mBrowser->mAccept = true;
    Button(2, 1.0f);
    Button(2, 0.0f);
    EXPECT_TRUE(mLog.HasMessage("gui", CLog::kInfo, "Process hw event to select slot - idx = 2"));
    const std::vector<FakeParamManager::Write> tab = mParams.WritesTo(Id("MapControllerTab"));
    ASSERT_GE(tab.size(), 2u);
    // The write before the last one is the selection, 2 x 0.5 = 1.0; the release re-sends the tab
    // after it. The size check above keeps the index from wrapping below 0.
    EXPECT_FLOAT_EQ(tab[tab.size() - 2].mValue.GetFloat(), 1.0f);
    EXPECT_EQ(mManager->mSelectedSlot, 2u);

    // Mapping mode refuses hardware selection but still re-sends "MapControllerTab".
    mManager->mMappingInProgress = true;
    const size_t before = TabWrites();
    Button(0, 1.0f);
    // The refusal comes on the press, so the button is not marked as held and its later release
    // has nothing to act on.
    EXPECT_FALSE(mManager->mSlots[0].selectButtonHeld);
    EXPECT_TRUE(mLog.HasMessage("gui", CLog::kNotice, "Cannot process hw event to select slot : mapping in progress"));
    EXPECT_EQ(TabWrites(), before + 1);
}

// IsMacroMapped counts macros from 0 and Assign from 1, so the assignment to macro 2 is seen at
// index 1. It is made in the second entry, which shows that the query does not stop at the first.
TEST_F(SlotSelectionTest, MacroQueriesAndAssignmentNotice)
{
    EXPECT_FALSE(mManager->IsMacroMapped(1));
    EXPECT_FALSE(mManager->HasMacroMappedToInternalParam());
    Assign(2, 2, mTarget, 1.0f);
    EXPECT_TRUE(mManager->IsMacroMapped(1));
    EXPECT_FALSE(mManager->IsMacroMapped(0));
    // An index beyond the four macros is answered with false and does not throw.
    EXPECT_FALSE(mManager->IsMacroMapped(4)); // beyond the macros
    EXPECT_FALSE(mManager->HasMacroMappedToInternalParam());
    Assign(3, 1, Family(1).amountIds[0], 1.0f); // an internal parameter (bit 31)
    EXPECT_TRUE(mManager->HasMacroMappedToInternalParam());

    mManager->NotifyMacroAssignedParamChanged(1234, true);
    const std::vector<FakeParamManager::Write> notices = mParams.WritesTo(Id("MacroAssignedParamIdChanged"));
    ASSERT_EQ(notices.size(), 1u);
    int32_t words[2] = {0, 0};
    // Checked before the copy below, which reads exactly eight bytes. The first word is the id,
    // the second the flag as 0 or 1.
    ASSERT_EQ(notices[0].mValue.GetSize(), 8u);
    std::memcpy(words, notices[0].mValue.GetData(), 8);
    EXPECT_EQ(words[0], 1234);
    EXPECT_EQ(words[1], 1);
}

// A changed controller name leads to a reload of the mappings, except when the preset code wrote
// it or a preset is being loaded. Each of the three edits differs in one of these conditions.
TEST_F(MappingLoadingTest, ControllerNameChangeReloadsTheMappings)
{
    // The description loader adds the reserved MidiControllerName to every instrument.
    const std::optional<ParamId> name = mParams.GetReservedInternalParamId(kReservedMidiControllerName, 0);
    ASSERT_TRUE(name.has_value());
    // The reload ends with an exception when there is no browser.
    mPresets.SetPresetBrowserController(std::make_unique<QuietBrowser>());
    const ParamId tab = Id("MapControllerTab");
    // A reload writes the tab with the manager's own origin 8, so counting those writes counts the
    // reloads.
    const auto reloads = [&] {
        size_t count = 0;
        for (const FakeParamManager::Write& write : mParams.WritesTo(tab))
            count += write.mOrigin == 8 ? 1 : 0;
        return count;
    };
    mParams.Edit(*name, Text("Keyboard"), 4); // the preset code's own writes do not reload
    EXPECT_EQ(reloads(), 0u);
    mParams.Edit(*name, Text("Other"), 2);
    EXPECT_EQ(reloads(), 1u);
    // A preset load re-sends the name before its preset is the edited one; the load rebuilds
    // the mappings itself afterwards.
    mPresets.mPresetLoading = true;
    mParams.Edit(*name, Text("Other"), 0);
    mPresets.mPresetLoading = false;
    EXPECT_EQ(reloads(), 1u);
    EXPECT_FALSE(mManager->mReloadingForController);
    // Both marks have to be down again after the reload; otherwise the manager would still take
    // itself to be loading.
    EXPECT_FALSE(mManager->mLoadingAfterPreset);
}

// While assign mode is on, a selector is shown as defined whatever its own state; when the mode
// ends it gets its own state back.
TEST_F(MappingLoadingTest, MappingModeAndHighlightsReachTheSelectors)
{
    RecordingSelector selector(1);
    mManager->RecordParamSelector("Macro2_Value", &selector);
    // Set to false so that the forced 1 differs from the selector's own state; with true both
    // signals would look alike.
    selector.mDefined = false;
    const auto last = [&](SelectorSignal signal) {
        int32_t value = -9;
        for (const auto& [emitted, v] : selector.mSignals)
            if (emitted == signal)
                value = v;
        return value;
    };
    mParams.Edit(Id("MapAssignModeOn"), FloatValue(1.0f), 13);
    EXPECT_EQ(last(SelectorSignal::SetParamDefined), 1);
    EXPECT_TRUE(mManager->mMappingInProgress);
    mParams.Edit(Id("MapAssignModeOn"), FloatValue(0.0f), 13);
    EXPECT_EQ(last(SelectorSignal::SetParamDefined), 0); // back to its own state

    mManager->RefreshSelectorHighlights();
    // A 0 here was really emitted, since a missing signal would give -9. The entry has no target.
    EXPECT_EQ(last(SelectorSignal::SetNbDiscretizationSteps), 0);
    EXPECT_EQ(last(SelectorSignal::SetBipolar), 0);
    mManager->UnregisterParamSelector("Macro2_Value", &selector);
}

/// The "Chain" sources of the main slot with a selector each (entry ordinal `index`).
class SourceLabelTest : public MappingLoadingTest
{
protected:
    // Puts two single-mapping sources into the main slot, ChainA and ChainB, with the given
    // targets in that order; -1 leaves a source unmapped. The selectors are entered directly into
    // the slot's table as plain pointers, while this fixture owns them.
    void Chain(const std::vector<int32_t>& targets, int32_t index = 0)
    {
        mConfig.name = "Chain";
        SingleSourceChain(mConfig, targets);
        mSelectorA = std::make_unique<RecordingSelector>(index);
        mSelectorB = std::make_unique<RecordingSelector>(index);
        mManager->mSlots[0].selectors[Id("ChainA")] = {mSelectorA.get()};
        mManager->mSlots[0].selectors[Id("ChainB")] = {mSelectorB.get()};
    }
    void TearDown() override
    {
        // The sources, selectors and family go before the base fixture is torn down: the table
        // holds plain pointers to selectors that this class owns and destroys first.
        SlotMappingData& data = mManager->mSlots[0];
        for (const char* name : {"ChainA", "ChainB"})
        {
            data.sources.erase(Id(name));
            data.selectors.erase(Id(name));
        }
        data.families.erase("Chain");
        MappingLoadingTest::TearDown();
    }
    /// The last value a selector emitted with `signal`; -9 when it emitted none.
    static int32_t Last(const RecordingSelector& selector, SelectorSignal signal)
    {
        int32_t value = -9;
        for (const auto& [emitted, v] : selector.mSignals)
            if (emitted == signal)
                value = v;
        return value;
    }

    MappingFamilyConfig mConfig;
    std::unique_ptr<RecordingSelector> mSelectorA;
    std::unique_ptr<RecordingSelector> mSelectorB;
};

// An edit of a target travels back to the source that drives it: the source takes the target's
// value, its selector is relabelled and marked as defined, and the parameter manager gets the new
// name.
TEST_F(SourceLabelTest, ATargetEditRelabelsTheSingleSourcesThatDriveIt)
{
    Chain({mTarget, -1});
    const ParamId a = Id("ChainA");
    mSelectorA->mDefined = false;
    mManager->OnTargetChanged(0, mTarget, FloatValue(0.4f));
    EXPECT_EQ(mSelectorA->mText, "unset") << "a target nobody listens to changes nothing";

    // A load would fill this set; here the chain is built by hand, so the target is entered by
    // hand as well.
    mManager->mSlots[0].listenedTargets.insert(mTarget);
    mManager->OnTargetChanged(0, mTarget, FloatValue(0.4f));
    EXPECT_FLOAT_EQ(mParams.FloatOf(a), 0.4f);
    EXPECT_EQ(mSelectorA->mText, "Target");
    // It was set to false above, so the relabelling has turned it on.
    EXPECT_TRUE(mSelectorA->mDefined);
    EXPECT_EQ(Last(*mSelectorA, SelectorSignal::SetParamDefined), 1);
    EXPECT_EQ(mParams.mNames[a], "Target");
}

// For a source that drives a macro the selector also shows whether that macro leads anywhere. The
// macro is first emptied, then given a destination; the source's own mapping stays the same
// throughout.
TEST_F(SourceLabelTest, ASourceOnAMacroShowsWhetherTheMacroHasDestinations)
{
    Chain({mTarget, Macro(1)});
    const ParamId a = Id("ChainA");
    const ParamId b = Id("ChainB");
    // Both entries are emptied, since one target left in either would make the indicator 1.
    Assign(1, 1, -1, 1.0f);
    Assign(1, 2, -1, 1.0f);
    mManager->RefreshSourceLabels(b, Macro(1), 0);
    EXPECT_EQ(Last(*mSelectorB, SelectorSignal::SetAssociatedMacroDefined), 0);
    Assign(1, 1, mOther, 1.0f);
    mManager->RefreshSourceLabels(b, Macro(1), 0);
    EXPECT_EQ(Last(*mSelectorB, SelectorSignal::SetAssociatedMacroDefined), 1);
    // The macro has no name of its own in this test, so the label is its parameter name.
    EXPECT_EQ(mSelectorB->mText, "Macro1_Value");

    mManager->RefreshSourceLabels(a, mTarget, 0);
    EXPECT_EQ(Last(*mSelectorA, SelectorSignal::SetAssociatedMacroDefined), -9) << "a plain target has no macro";
}

// The macro belongs to part 1 and the sources to the main slot, so the rename has to look beyond
// the slot it happened in and follow the chain back over two links.
TEST_F(SourceLabelTest, RenamingAPartMacroRelabelsTheMainSourcesThatDriveIt)
{
    AddPart(1);
    const ParamId partMacro = Part(Macro(1));
    // ChainA drives ChainB, which drives part 1's first macro; both sources live in the main slot.
    Chain({Id("ChainB"), partMacro}, -1);
    // Both sources are marked as living in slot 0, although the macro they lead to is in slot 1.
    for (const char* name : {"ChainA", "ChainB"})
        mManager->mSlots[0].sources[Id(name)].slot = 0;
    const ParamId name = Part(Id("Macro1_Name"));
    mParams.SetQuietly(name, Text("Growl"));
    // The name belongs to part 1, so that part is made the current one for the change.
    mManager->mCurrentSlot = 1;

    mManager->mGuiSuspended = true;
    mManager->OnMacroNameChanged(name);
    EXPECT_EQ(mSelectorB->mText, "unset") << "nothing while the GUI is being built";
    mManager->mGuiSuspended = false;

    mManager->OnMacroNameChanged(name);
    // The name is kept under the macro's own slot, not under that of the sources which show it.
    EXPECT_EQ(mManager->mSlots[1].macroNames[0], "Growl");
    EXPECT_EQ(mSelectorB->mText, "Growl");
    // ChainA does not drive the macro itself; it gets the name through ChainB.
    EXPECT_EQ(mSelectorA->mText, "Growl");
    mManager->mCurrentSlot = 0;
}

// Three sources of a name compete: the instrument's rename, its display rule and the descriptor. A
// rename that matches the parameter shuts out the display rule even when it yields no name, and
// the descriptor's name is used then, as the last two rows show.
TEST_F(MappingLoadingTest, AnInstrumentsRenameTakesItsNameFromTheNameParameter)
{
    constexpr int32_t kRenamingInstrument = 7;
    mManager->mSlots[0].instrumentId = kRenamingInstrument;
    ParamMappingInstrumentData& data = mManager->mInstrumentData[kRenamingInstrument];
    ParamDisplayRule rule;
    rule.param = "Target";
    rule.displayName = "Rule name";
    data.displayRules = {rule};
    struct Case
    {
        const char* what;
        const char* renamed; // nullptr: no rename
        const char* holder;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"no rename: the display rule", nullptr, "", "", "Rule name"},
        {"a rename of another parameter", "Other", "Macro2_Name", "Cutoff", "Rule name"},
        {"a rename with a name", "Target", "Macro2_Name", "Cutoff", "Cutoff"},
        {"a rename with an empty name keeps the descriptor's", "Target", "Macro2_Name", "", "Target"},
        {"a rename whose name parameter is unknown", "Target", "NoSuchName", "Cutoff", "Target"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Emptied per case, because the push_back below would otherwise add to the renames of the
        // earlier rows.
        data.nameOverrides.clear();
        if (c.renamed != nullptr)
            data.nameOverrides.push_back(ParamNameOverride{c.renamed, c.holder});
        // Written in each case, so that a text from the previous row cannot serve as the name.
        mParams.SetQuietly(Id("Macro2_Name"), Text(c.text));
        EXPECT_EQ(mManager->GetParamDisplayName(mTarget, false), c.expected);
    }
    data.nameOverrides.clear();
    data.displayRules.clear();
}

// The id is met twice during one load, once when the entry is listed and once when its target is
// recomposed, and each logs a line. The entry is emptied and skipped from there on.
TEST_F(MappingLoadingTest, AMissingTargetIsReportedTwiceAndLeavesItsSelectorsAlone)
{
    RecordingSelector selector(0);
    mManager->RecordParamSelector("Macro1_Value", &selector);
    const ParamId holder = Family(1).mappingIds[0];
    constexpr int32_t kMissing = 60005; // beyond the slot's parameters
    mParams.SetQuietly(holder, Raw(kMissing));

    mManager->LoadCurrentSlot(2, false, false, false, 0);

    EXPECT_EQ(mLog.CountMessage("common", CLog::kError, "Mapped Param Id not found " + std::to_string(kMissing)), 2u);
    EXPECT_EQ(Stored(holder), -1);
    EXPECT_EQ(Family(1).targets[0], -1);
    const std::vector<FakeParamManager::Write> writes = mParams.WritesTo(holder);
    ASSERT_FALSE(writes.empty());
    // The clearing write carries the origin the load was called with, 2.
    EXPECT_EQ(writes.back().mOrigin, 2);
    // The entry goes no further: its selector keeps the cleared text and its defined state.
    EXPECT_EQ(selector.mText, "");
    EXPECT_TRUE(selector.mDefined);
    mManager->UnregisterParamSelector("Macro1_Value", &selector);
}

TEST_F(MappingLoadingTest, ALaterEntryOnAMissingTargetStillRefreshesItsLabels)
{
    // Both entries of macro 1 store the same missing id: the recomposition reports the target
    // once, for the first entry, and the second entry's selector is relabelled as usual.
    RecordingSelector first(0);
    RecordingSelector second(1);
    mManager->RecordParamSelector("Macro1_Value", &first);
    mManager->RecordParamSelector("Macro1_Value", &second);
    const MappingFamily& family = Family(1);
    constexpr int32_t kMissing = 60005; // beyond the slot's parameters
    for (const ParamId holder : family.mappingIds)
        mParams.SetQuietly(holder, Raw(kMissing));

    mManager->LoadCurrentSlot(2, false, false, false, 0);

    // One line per entry while listing, one for the target while recomposing.
    EXPECT_EQ(mLog.CountMessage("common", CLog::kError, "Mapped Param Id not found " + std::to_string(kMissing)), 3u);
    // Both entries are emptied, although the recomposition reported the target for the first one
    // alone.
    for (const ParamId holder : family.mappingIds)
        EXPECT_EQ(Stored(holder), -1);
    EXPECT_TRUE(first.mDefined) << "the first entry's selector is left alone";
    const auto definedSignals = [](const RecordingSelector& selector) {
        return std::count_if(selector.mSignals.begin(), selector.mSignals.end(),
                             [](const auto& signal) { return signal.first == SelectorSignal::SetParamDefined; });
    };
    // Counting the signals shows that the first selector was not touched at all, which its
    // unchanged state alone would not prove.
    EXPECT_EQ(definedSignals(first), 0);
    EXPECT_EQ(second.mText, "");
    EXPECT_FALSE(second.mDefined) << "the second entry's selector shows a target without a name";
    EXPECT_EQ(definedSignals(second), 1);
    mManager->UnregisterParamSelector("Macro1_Value", &second);
    mManager->UnregisterParamSelector("Macro1_Value", &first);
}

TEST_F(HardwareDefaultTest, ATargetDrivenByTwoEntriesIsRecomposedOnce)
{
    // Both controls drive macro 3; recomposing the macro moves the control of the first entry
    // that drives it to the macro's base value.
    const MappingFamily& pool = mManager->mSlots[0].families.at(std::string(kHardwareMappedPoolName));
    // Both entries of the pool store the same macro, so the load meets one target twice and has to
    // treat the second meeting as done.
    mParams.SetQuietly(pool.mappingIds[0], Raw(static_cast<int32_t>(Macro(3))));
    mParams.SetQuietly(pool.mappingIds[1], Raw(static_cast<int32_t>(Macro(3))));
    Set(Macro(3), 0.3f);

    mManager->LoadCurrentSlot(2, false, false, false, 0);

    // Counts the writes with the manager's own origin 8, which leaves out the ones the test makes
    // itself.
    const auto mappingWrites = [&](const char* name) {
        size_t count = 0;
        for (const FakeParamManager::Write& write : mParams.WritesTo(Id(name)))
            count += write.mOrigin == 8 ? 1 : 0;
        return count;
    };
    EXPECT_EQ(mappingWrites("HwKnob1"), 1u);
    EXPECT_EQ(mappingWrites("HwKnob2"), 0u) << "the second entry on the macro recomposes nothing";
}

// A default may differ by connected controller. The controller parameter's value picks an item,
// the item's text is looked up in the layouts of the pool's first entry, and a match replaces the
// destination of the page.
TEST_F(HardwareDefaultTest, TheConnectedControllersLayoutRenamesTheDefault)
{
    const std::optional<ParamId> controller = mParams.GetReservedInternalParamId(kReservedMidiController, 0);
    ASSERT_TRUE(controller.has_value());
    // The reserved parameter's items, as the controller list gives them.
    auto& items = const_cast<ItemList&>(mParams.GetParamDescriptor(*controller).GetItemList());
    const std::vector<std::string> loadedItems = items.texts;
    MappingFamilyConfig* pool = nullptr;
    for (MappingFamilyConfig& config : mManager->mFamilyConfigs)
        if (config.name == kHardwareMappedPoolName)
            pool = &config;
    ASSERT_NE(pool, nullptr);
    // The last two layouts share a controller and name different parameters, which lets the test
    // tell that the later match wins.
    pool->pages[0][0].layouts = {{"KeyLab", "Other"}, {"MiniLab", "Other"}, {"MiniLab", "Switch"}};
    const MappingFamily& family = mManager->mSlots[0].families.at(std::string(kHardwareMappedPoolName));

    struct Case
    {
        const char* what;
        std::vector<std::string> items;
        float value;
        const char* expected;
    };
    // With three items 0.5 gives trunc(1.5) = 1, the second item. 1.0 would give 3, beyond the
    // list, and is held at the last index, 2. 0.0 gives the first item, which has no layout, so
    // the page's "Target" stays. An empty list must not be indexed at all.
    const Case cases[] = {
        {"the item at trunc(3 x 0.5)", {"None", "KeyLab", "MiniLab"}, 0.5f, "Other"},
        {"the last item for 1.0, the last matching layout", {"None", "KeyLab", "MiniLab"}, 1.0f, "Switch"},
        {"a controller without a layout", {"None", "KeyLab", "MiniLab"}, 0.0f, "Target"},
        {"no items: no layout", {}, 1.0f, "Target"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        items.texts = c.items;
        Set(*controller, c.value);
        // Emptied first, so the id found afterwards was written by this load and not by the
        // previous row.
        mParams.SetQuietly(family.mappingIds[0], Raw(-1));
        mManager->LoadCurrentSlot(2, true, false, false, 0);
        EXPECT_EQ(Stored(family.mappingIds[0]), Id(c.expected));
    }
    items.texts = loadedItems;
}

/// Three sources on the reserved free-mapping pool, whose page offers "Target" to entry 0 only.
class MappedPoolTest : public MappingLoadingTest
{
protected:
    std::string CaseDescription() const override
    {
        std::string text = EngineDescription(4);
        const std::string vst = "<param name=\"Target\"/>";
        std::string sources;
        // The sources count from 1 and the pool entries from 0, so "Src2" sits on entry 1.
        for (int k = 1; k <= 3; ++k)
            sources += "<param name=\"Src" + S(k) + "\" mappable=\"1\" nb_mapping=\"1\" mapping_param=\"__Mapped__" +
                       S(k - 1) + "\"/>";
        text.replace(text.find(vst), vst.size(), vst + sources);
        return text;
    }
    std::string MappingFile() const override
    {
        // One destination means one default: entry 0 gets "Target", and the entries after it lie
        // beyond the page.
        return "<?xml version=\"1.0\"?><rootnode><param name=\"__Mapped__\" dest_slot=\"0\">"
               "<dest name=\"Target\"/></param></rootnode>";
    }
    // By reference into the slot's table, so the tests see the labels a later load writes.
    MappingFamily& Pool() { return mManager->mSlots[0].families.at(std::string(kMappedPoolName)); }
};

// The same pool is loaded three times: with hardware defaults, without them, and with defaults
// asked for but switched off in the family. The stored targets are set anew before each load,
// since loads may rewrite them.
TEST_F(MappedPoolTest, DefaultsDashesAndLabels)
{
    MappingFamily& pool = Pool();
    ASSERT_GE(pool.owners.size(), 3u);
    ASSERT_EQ(pool.owners[1], Id("Src2"));
    // Entry 0 of the source "Src2", which is entry 1 of the pool, so this selector shows an entry
    // beyond the page.
    RecordingSelector second(0);
    mManager->RecordParamSelector("Src2", &second);
    const ParamId sw = Id("Switch");
    const auto store = [&](std::vector<ParamId> targets) {
        for (size_t k = 0; k < targets.size(); ++k)
            mParams.SetQuietly(pool.mappingIds[k], Raw(static_cast<int32_t>(targets[k])));
    };

    // With hardware defaults: entry 0 takes its page's destination; the entries beyond the page
    // show "-" and are neither watched nor relabelled.
    store({-1, sw, mOther});
    mManager->LoadCurrentSlot(2, true, false, false, 0);
    EXPECT_EQ(Stored(pool.mappingIds[0]), mTarget);
    EXPECT_EQ(second.mText, "-");
    // The "-" concerns the label alone: the stored target is kept.
    EXPECT_EQ(Stored(pool.mappingIds[1]), sw);
    EXPECT_EQ(mManager->mSlots[0].listenedTargets.count(sw), 0u);
    EXPECT_TRUE(pool.labels.empty());

    // Without: a target its page does not offer becomes one of the family's labels.
    store({mTarget, sw, mOther});
    mManager->LoadCurrentSlot(2, false, false, false, 0);
    // "Target" is missing from the labels because the page already offers it; the set gives the
    // other two in alphabetical order.
    EXPECT_EQ(pool.labels, (std::set<std::string>{"Other", "Switch"}));
    EXPECT_EQ(second.mText, "Switch");

    // A family that does not give its defaults clears entry 0 no more.
    for (MappingFamilyConfig& config : mManager->mFamilyConfigs)
        if (config.name == kMappedPoolName)
            config.defaultMapping = false;
    store({mOther, -1, -1});
    mManager->LoadCurrentSlot(2, true, false, false, 0);
    // Without the switch this load would have put the page's "Target" here, as the first one did.
    EXPECT_EQ(Stored(pool.mappingIds[0]), mOther);

    // The listing leaves the pool out.
    for (const MappingListItem& item : mManager->ListMappings())
        for (const char* name : {"Src1", "Src2", "Src3"})
            EXPECT_NE(item.sourceId, Id(name)) << name;
    mManager->UnregisterParamSelector("Src2", &second);
}

// A label is the name of a stored target the page does not offer. An id without a parameter has no
// name, so it must not add an empty label next to "Switch".
TEST_F(MappedPoolTest, AMissingStoredTargetAddsNoLabel)
{
    MappingFamily& pool = Pool();
    ASSERT_GE(pool.owners.size(), 3u);
    constexpr int32_t kMissing = 60005; // beyond the slot's parameters
    mParams.SetQuietly(pool.mappingIds[0], Raw(kMissing));
    mParams.SetQuietly(pool.mappingIds[1], Raw(static_cast<int32_t>(Id("Switch"))));
    mParams.SetQuietly(pool.mappingIds[2], Raw(-1));

    mManager->LoadCurrentSlot(2, false, false, false, 0);

    EXPECT_EQ(pool.labels, (std::set<std::string>{"Switch"}));
    EXPECT_EQ(Stored(pool.mappingIds[0]), -1);
}

/// A hardware control that is an internal parameter (bit 31 set) next to a plain one.
class InternalSourceTest : public MappingLoadingTest
{
protected:
    std::string CaseDescription() const override
    {
        std::string text = EngineDescription(4);
        const std::string vst = "<param name=\"Target\"/>";
        text.replace(text.find(vst), vst.size(),
                     vst + "<param name=\"HwKnob2\" mappable=\"1\" nb_mapping=\"1\" mapping_param=\"__HW_Mapped__1\"/>");
        // Declaring the control in the internal section is what sets bit 31 of its id.
        text.insert(text.find("</internal>"),
                    "<param name=\"InnerKnob\" mappable=\"1\" nb_mapping=\"1\" mapping_param=\"__HW_Mapped__0\"/>");
        return text;
    }
    std::string MappingFile() const override
    {
        return "<?xml version=\"1.0\"?><rootnode><param name=\"__HW_Mapped__\" dest_slot=\"0\">"
               "<dest name=\"Target\"/></param></rootnode>";
    }
};

// An id with bit 31 set is negative as a signed number and would come first in signed order. Read
// as unsigned it is larger than the plain ids and comes last, and the names have to be refreshed
// in that order.
TEST_F(InternalSourceTest, SourceNamesAreRefreshedInIncreasingUnsignedIdOrder)
{
    const ParamId inner = Id("InnerKnob");
    ASSERT_NE(static_cast<uint32_t>(inner) & 0x80000000u, 0u);
    const MappingFamily& pool = mManager->mSlots[0].families.at(std::string(kHardwareMappedPoolName));
    ASSERT_GE(pool.owners.size(), 2u);
    ASSERT_EQ(pool.owners[0], inner);
    // Drops the names set while the fixture was built, so the order is that of this load.
    mParams.mNameOrder.clear();

    mManager->LoadCurrentSlot(2, false, false, false, 0);

    const std::vector<ParamId>& order = mParams.mNameOrder;
    const auto first = [&](ParamId id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
    // An id that was not refreshed gives the size of the list. Without this check the comparisons
    // below would pass for an internal control that was left out altogether.
    ASSERT_LT(first(inner), static_cast<std::ptrdiff_t>(order.size()));
    for (const char* name : {"HwKnob2", "Macro1_Value", "Macro4_Value"})
        EXPECT_LT(first(Id(name)), first(inner)) << name;
}

} // namespace Corvane::WrapperLib::MacroEngineTesting
