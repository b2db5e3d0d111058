// Sequences through the mapping manager: hardware select buttons around a slot transfer, the
// reloads a slot change and a preset load make, the closing steps of the macro repair, the
// edit road of entry values, per-slot families and the assignment edge cases.

#include "helpers/MacroEngineFixture.h"

#include "jucecorvanelib/src/Preset/PresetData.h"

#include <iomanip>
#include <sstream>

namespace Corvane::WrapperLib::MacroEngineTesting
{
namespace
{

using JuceCorvaneLib::PresetData;
using Corvane::WrapperLib::ActionsTesting::QuietBrowser;

/// A browser controller that notes the slot notices and offers it gets.
class NotingBrowser : public QuietBrowser
{
public:
    bool ProcessHwEventToSelectSlot(uint32_t selected, int32_t button) override
    {
        mOffers.emplace_back(selected, button);
        return false;
    }
    bool OnSlotSelected(uint32_t slot) override
    {
        mSelected.push_back(slot);
        return true;
    }
    bool OnSlotSelectedAfterPresetLoad(uint32_t slot) override
    {
        mAfterLoad.push_back(slot);
        return true;
    }

    std::vector<std::pair<uint32_t, int32_t>> mOffers;
    std::vector<uint32_t> mSelected;
    std::vector<uint32_t> mAfterLoad;
};

/// The engine description with the three hardware select buttons and "SplitPointMode"; the
/// preset manager has a noting browser; the log also captures the timing lines.
class SequenceTest : public MacroEngineTest
{
protected:
    std::string CaseDescription() const override
    {
        std::string text = EngineDescription();
        const std::string vst = "<param name=\"Target\"/>";
        text.replace(text.find(vst), vst.size(),
                     vst + "<param name=\"ControllerTabSelect1\"/><param name=\"ControllerTabSelect2\"/>"
                           "<param name=\"ControllerTabSelect3\"/><param name=\"SplitPointMode\"/>");
        return text;
    }

    void SetUp() override
    {
        MacroEngineTest::SetUp();
        mManager->mInitialized = true;
        auto browser = std::make_unique<NotingBrowser>();
        mBrowser = browser.get();
        mPresets.SetPresetBrowserController(std::move(browser));
    }

    void Button(int index, float value) { mParams.Edit(Id("ControllerTabSelect1") + index, FloatValue(value), 5); }
    int32_t Stored(ParamId holder) { return mManager->ReadMappedTargetId(holder, kDestinationSlotAny); }
    PresetData& Preset() { return mPresets.GetEditedPreset(); }

    /// The messages of the info lines of "timing" that start with `start`, in order.
    std::vector<std::string> Timings(const std::string& start)
    {
        std::ostringstream columns;
        columns << std::left << " | " << std::setw(CLog::kCategoryWidth) << "timing" << " | " << std::setw(7)
                << CLog::LevelName(CLog::kInfo) << " | ";
        std::vector<std::string> found;
        for (const std::string& line : mTrace.Lines())
        {
            const std::size_t at = line.find(columns.str());
            if (at == std::string::npos)
                continue;
            std::string message = line.substr(at + columns.str().size());
            if (!message.empty() && message.back() == '\n')
                message.pop_back();
            if (message.rfind(start, 0) == 0)
                found.push_back(message);
        }
        return found;
    }

    std::optional<float> BaseOf(ParamId id) const
    {
        for (const auto& [key, value] : mManager->mBaseValues)
            if (key == id)
                return value;
        return std::nullopt;
    }

    LogCapture mTrace{mTree.Path("trace.conf"), {"parameters", "common", "gui", "macro", "timing"}};
    NotingBrowser* mBrowser = nullptr;
};

TEST_F(SequenceTest, ATransferDuringAHoldSelectsNoSlotAndClearsOnTheLastRelease)
{
    Set(Id("MapControllerTab"), 0.0f);
    Button(0, 1.0f);
    Button(1, 1.0f);
    EXPECT_TRUE(mManager->AddTransferredParam(42));
    EXPECT_TRUE(mManager->mSlotTransferDone);

    // The first release offers nothing and keeps the mark while button 1 is held; every
    // release forgets the items transferred.
    Button(0, 0.0f);
    EXPECT_TRUE(mBrowser->mOffers.empty());
    EXPECT_TRUE(mManager->mSlotTransferDone);
    EXPECT_TRUE(mManager->mTransferredItems.empty());
    // The last release clears the mark, still without an offer.
    Button(1, 0.0f);
    EXPECT_TRUE(mBrowser->mOffers.empty());
    EXPECT_FALSE(mManager->mSlotTransferDone);
    EXPECT_FLOAT_EQ(mParams.FloatOf(Id("SplitPointMode")), 0.0f);

    // The next press and release selects again.
    Button(1, 1.0f);
    Button(1, 0.0f);
    EXPECT_EQ(mBrowser->mOffers, (std::vector<std::pair<uint32_t, int32_t>>{{0, 1}}));
}

TEST_F(SequenceTest, AGuiSlotChangeReloadsTheSlotOnlyWhenTheControllerIsIdle)
{
    struct Case
    {
        const char* what;
        bool busy;
        bool presetManager;
        size_t loads;
        size_t notices;
    };
    for (const Case& c : {Case{"idle", false, true, 1, 1}, Case{"busy", true, true, 0, 1},
                          Case{"no preset manager", false, false, 0, 0}})
    {
        SCOPED_TRACE(c.what);
        mTrace.Clear();
        mBrowser->mSelected.clear();
        mManager->mSelectedSlot = mManager->mCurrentSlot = 0;
        mManager->mPresetManager = c.presetManager ? &mPresets : nullptr;
        mParams.mBusy = c.busy;
        mParams.Edit(Id("MapControllerTab"), FloatValue(0.5f), 13);
        mParams.mBusy = false;
        mManager->mPresetManager = &mPresets;

        EXPECT_EQ(mManager->mSelectedSlot, 1u);
        EXPECT_EQ(mManager->mCurrentSlot, 1u);
        EXPECT_EQ(Timings("LoadCurrentSlot 1 Mappings (0) and macros (0) : ").size(), c.loads);
        EXPECT_EQ(Timings("LoadCurrentSlot ").size(), c.loads);
        EXPECT_EQ(mBrowser->mSelected.size(), c.notices);
    }
}

TEST_F(SequenceTest, TheMacroRepairReportsAChangedTargetAndResetsTheMacro)
{
    Set(mTarget, 0.25f);
    mManager->SetMappingTarget(static_cast<uint32_t>(Macro(1)), static_cast<uint32_t>(mTarget), 0);
    ASSERT_NEAR(mParams.FloatOf(Macro(1)), 0.25f, 1e-6);

    // A family that is no macro family also drives the target, through macro 2 (0.5 with a
    // bipolar amount of 0.5): the re-applied entry gives the target 0.25 more.
    Assign(2, 1, -1, 0.75f);
    const MappingFamily& macro2 = Family(2);
    MappingFamily& extra = mManager->mSlots[0].families["Extra"];
    extra.mappingIds = {macro2.mappingIds[0]};
    extra.targets = {mTarget};
    extra.owners = {Macro(2)};
    extra.amountIds = {macro2.amountIds[0]};
    extra.baseIds = {macro2.baseIds[0]};
    extra.totalIds = {macro2.totalIds[0]};
    extra.minIds = {macro2.minIds[0]};
    extra.maxIds = {macro2.maxIds[0]};
    extra.envelopes = {macro2.envelopes[0]};
    Set(Macro(2), 0.5f);

    Set(Family(1).minIds[0], -0.1f);
    std::erase_if(mManager->mBaseValues, [&](const auto& pair) { return pair.first == Macro(1); });
    mTrace.Clear();

    EXPECT_TRUE(mManager->FixMacroMappings(0, 0));

    EXPECT_TRUE(mTrace.HasMessage("gui", CLog::kWarning, "Unmap - remap parameter at idx 0"));
    EXPECT_NEAR(mParams.FloatOf(mTarget), 0.5f, 1e-6);
    EXPECT_EQ(mTrace.CountMessage("gui", CLog::kError, "Invalid fix changing value from 0.25 to 0.5"), 1u);
    EXPECT_EQ(mTrace.CountMessage("gui", CLog::kWarning,
                                  "Reset the macro value (to force update of slot 0 parameter) to 0.25"),
              1u);
    // The macro's own value came back as a target change: it is now the macro's base.
    const std::optional<float> base = BaseOf(Macro(1));
    ASSERT_TRUE(base.has_value());
    EXPECT_NEAR(*base, 0.25f, 1e-6);
    EXPECT_FALSE(mTrace.Contains("No changes."));
    mManager->mSlots[0].families.erase("Extra");
}

TEST_F(SequenceTest, APresetLoadReloadsTheSelectedSlotAfterDefaultMacrosOrAHostTab)
{
    const ParamId tab = Id("MapControllerTab");
    struct Case
    {
        const char* name;
        int32_t instrument;
        int32_t mode;
        uint32_t index;
        bool fromHostState;
        float tab;
        size_t loads; ///< every load, the reload of the selected slot included
        uint32_t selected;
    };
    for (const Case& c : {
             Case{"single", 7, 0, 0, false, 0.0f, 1, 0},
             Case{"two parts", 60, 1, 0, false, 0.0f, 3, 0},
             Case{"part 2 into a full part: default macros", 60, 1, 2, false, 0.0f, 4, 0},
             Case{"host state, tab 0.5", 60, 1, 0, true, 0.5f, 4, 1},
             Case{"host state, tab 1.0", 60, 1, 0, true, 1.0f, 4, 2},
             Case{"host state, tab of the selected slot", 60, 1, 0, true, 0.0f, 3, 0},
             Case{"single, host state, tab 0.5", 7, 0, 0, true, 0.5f, 1, 0},
         })
    {
        SCOPED_TRACE(c.name);
        PresetData& preset = Preset();
        preset.id.instrumentId = c.instrument;
        preset.id.mode = c.mode;
        preset.id.instrumentPart1 = c.mode == 1 ? 5 : 0;
        preset.id.instrumentPart2 = c.mode == 1 ? 6 : 0;
        preset.id.auxFlag0 = c.fromHostState ? 1 : 0;
        preset.parts.assign(2, {});
        preset.parts[0].instrumentId = preset.id.instrumentPart1;
        preset.parts[1].instrumentId = preset.id.instrumentPart2;
        Set(tab, c.tab);
        mManager->mSelectedSlot = 0;
        mTrace.Clear();

        std::vector<uint32_t> passes;
        mManager->LoadMappingsAfterPresetLoad(c.index, [&] { passes.push_back(mManager->mCurrentSlot); });

        const std::vector<std::string> loads = Timings("LoadCurrentSlot ");
        EXPECT_EQ(loads.size(), c.loads);
        if (c.loads == 4)
        {
            // The reload comes last, for slot 0's tables without defaults.
            EXPECT_EQ(passes, (std::vector<uint32_t>{1, 2, 0}));
            EXPECT_EQ(loads.back().rfind("LoadCurrentSlot 0 Mappings (0) and macros (0) : ", 0), 0u) << loads.back();
        }
        EXPECT_EQ(mManager->mSelectedSlot, c.selected);
        EXPECT_EQ(mManager->mCurrentSlot, c.selected);
    }
}

TEST_F(SequenceTest, AHardwareSlotSelectionInProgressKeepsTheTabAndTheBrowserQuiet)
{
    const ParamId tab = Id("MapControllerTab");
    FakePresetManager bare; // no browser controller
    struct Case
    {
        const char* what;
        bool selecting;
        IPresetManager* presets;
        size_t tabWrites;
        size_t notices;
    };
    for (const Case& c : {Case{"no selection in progress", false, &mPresets, 1, 1},
                          Case{"selection in progress", true, &mPresets, 0, 0},
                          Case{"selection in progress, no browser", true, &bare, 0, 0}})
    {
        SCOPED_TRACE(c.what);
        Preset().id.instrumentId = 7;
        Set(tab, 0.5f);
        mParams.mWrites.clear();
        mBrowser->mAfterLoad.clear();
        mManager->mPresetManager = c.presets;
        mManager->mSelectingSlot = c.selecting;
        EXPECT_NO_THROW(mManager->LoadMappingsAfterPresetLoad(0));
        mManager->mSelectingSlot = false;
        mManager->mPresetManager = &mPresets;

        const std::vector<FakeParamManager::Write> writes = mParams.WritesTo(tab);
        ASSERT_EQ(writes.size(), c.tabWrites);
        if (c.tabWrites == 1)
        {
            EXPECT_EQ(writes[0].mOrigin, 8);
            EXPECT_FLOAT_EQ(writes[0].mValue.GetFloat(), 0.0f);
        }
        else
        {
            EXPECT_FLOAT_EQ(mParams.FloatOf(tab), 0.5f);
        }
        EXPECT_EQ(mBrowser->mAfterLoad.size(), c.notices);
        EXPECT_EQ(mManager->mSelectedSlot, 0u);
        EXPECT_FALSE(mManager->mLoadingAfterPreset);
    }
}

TEST_F(SequenceTest, EditedBaseAndTotalValuesOfAnEntryReachItsTarget)
{
    // Macro 1 at 0.6 drives "Target" through entry 0 with a bipolar amount of 0.5.
    Assign(1, 1, mTarget, 0.75f);
    Set(Macro(1), 0.6f);
    struct Case
    {
        const char* param;
        float value;
        int32_t origin;
        float target; ///< value written to "Target", < 0 for none
        int32_t targetOrigin;
        float base; ///< base of "Target" afterwards, < -1 for none
    };
    const Case cases[] = {
        {"Macro1_basevalue1", 0.1f, 13, 0.4f, 9, 0.1f},
        {"Macro1_basevalue1", 0.3f, 2, 0.6f, 8, 0.3f}, // an edit by the manager: no resulting write of its own
        {"Macro1_totalvalue1", 0.7f, 13, 0.7f, 13, -2.0f},
        {"Macro1_basevalue2", 0.2f, 13, -1.0f, 0, -2.0f}, // entry 1 has no target
        {"Macro1_totalvalue2", 0.2f, 13, -1.0f, 0, -2.0f},
        {"Macro1_basevalue1", 0.2f, 8, -1.0f, 0, -2.0f}, // a bookkeeping write is not an edit
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.param) + " origin " + S(c.origin));
        mManager->mBaseValues.clear();
        Set(mTarget, 0.9f);
        mParams.mWrites.clear();
        mManager->OnParamEdited(c.origin, Id(c.param), FloatValue(c.value));
        const std::vector<FakeParamManager::Write> writes = mParams.WritesTo(mTarget);
        if (c.target < 0.0f)
        {
            EXPECT_TRUE(writes.empty());
            EXPECT_FLOAT_EQ(mParams.FloatOf(mTarget), 0.9f);
        }
        else
        {
            ASSERT_FALSE(writes.empty());
            EXPECT_EQ(writes.back().mOrigin, c.targetOrigin);
            EXPECT_NEAR(writes.back().mValue.GetFloat(), c.target, 1e-6);
        }
        const std::optional<float> base = BaseOf(mTarget);
        EXPECT_EQ(base.has_value(), c.base > -1.0f);
        if (base && c.base > -1.0f)
        {
            EXPECT_NEAR(*base, c.base, 1e-6);
        }
    }
}

TEST_F(SequenceTest, PerSlotFamiliesDriveOnlyFromTheSelectedSlot)
{
    // A per-slot family of part 1 whose entries all drive "Target": ChainA belongs to part 1,
    // ChainB to the slot of the family (part 1), "Switch" to part 2, and "Other" is no source
    // of the main slot.
    MappingFamilyConfig config;
    config.name = "PerSlot";
    const ParamId a = Id("ChainA");
    const ParamId b = Id("ChainB");
    const ParamId sw = Id("Switch");
    SlotMappingData& main = mManager->mSlots[0];
    main.sources[a] = MappingSourceInfo{&config, "ChainA", "PerSlot_Mapped1", 1, 1};
    main.sources[b] = MappingSourceInfo{&config, "ChainB", "PerSlot_Mapped2", 1, -1};
    main.sources[sw] = MappingSourceInfo{&config, "Switch", "PerSlot_Mapped3", 1, 2};
    MappingFamily& family = mManager->mSlots[1].families["PerSlot"];
    family.kind = MappingKindPerSlot;
    family.owners = {a, b, sw, mOther};
    family.targets = std::vector<int32_t>(4, mTarget);

    struct Case
    {
        uint32_t selected;
        std::vector<int32_t> drivers;
    };
    for (const Case& c : {Case{1, {a, b}}, Case{2, {sw}}, Case{0, {}}})
    {
        SCOPED_TRACE(c.selected);
        mManager->mSelectedSlot = c.selected;
        DrivingMappingList list;
        mManager->CollectDrivingMappings(mTarget, list);
        std::vector<int32_t> drivers;
        for (const DrivingMapping& mapping : list)
            drivers.push_back(mapping.source);
        EXPECT_EQ(drivers, c.drivers);
    }

    // Any other kind takes every entry with an owner.
    mManager->mSelectedSlot = 0;
    family.kind = MappingKindDefault;
    DrivingMappingList list;
    mManager->CollectDrivingMappings(mTarget, list);
    EXPECT_EQ(list.size(), 4u);

    mManager->mSlots[1].families.erase("PerSlot");
    for (ParamId id : {a, b, sw})
        main.sources.erase(id);
}

TEST_F(SequenceTest, EntryMinusOneAddressesTheOnlyEntryOfASingleSource)
{
    MappingFamilyConfig config;
    config.name = "Chain";
    const MappingFamily& chain = SingleSourceChain(config, {-1, -1});
    struct Case
    {
        ParamId source;
        int32_t entry;
        int32_t stored0;
        int32_t stored1;
    };
    for (const Case& c : {Case{Id("ChainA"), -1, mTarget, -1}, Case{Id("ChainB"), -1, mTarget, mOther},
                          Case{Id("ChainA"), 1, mTarget, mOther}})
    {
        SCOPED_TRACE(std::to_string(c.source) + " entry " + S(c.entry));
        const ParamId target = c.source == Id("ChainA") ? mTarget : mOther;
        mManager->SetMappingTarget(static_cast<uint32_t>(c.source), static_cast<uint32_t>(target), c.entry);
        EXPECT_EQ(Stored(chain.mappingIds[0]), c.stored0);
        EXPECT_EQ(Stored(chain.mappingIds[1]), c.stored1);
    }
    mManager->mSlots[0].sources.erase(Id("ChainA"));
    mManager->mSlots[0].sources.erase(Id("ChainB"));
    mManager->mSlots[0].families.erase("Chain");
}

TEST_F(SequenceTest, RepositioningAMacroAtFullWithTwoTargetsMakesOneSegmentToTheTarget)
{
    // Macro 1 drives "Target" and "Other"; the target's recorded total is 0.6.
    Assign(1, 1, mTarget, 1.0f);
    Assign(1, 2, mOther, 1.0f);
    const MappingFamily& family = Family(1);
    const MappingEnvelope& envelope = family.envelopes[0];
    ASSERT_EQ(envelope.xCount, 2u);
    Set(envelope.countParam, 0.7f); // one active segment, but not the count a reset writes
    Set(family.totalIds[0], 0.6f);
    Set(family.minIds[0], 0.0f);
    Set(family.maxIds[0], 1.0f);
    Set(mOther, 0.2f);
    mManager->SetSelectedMacroIndex(0);

    Set(Macro(1), 1.0f);

    mManager->RepositionMacroForTarget(2, -1, 0);

    EXPECT_FLOAT_EQ(mParams.FloatOf(envelope.countParam), 0.5f);
    EXPECT_FLOAT_EQ(mParams.FloatOf(envelope.xParams[0]), 0.0f);
    EXPECT_FLOAT_EQ(mParams.FloatOf(envelope.yParams[0]), 0.0f);
    EXPECT_FLOAT_EQ(mParams.FloatOf(envelope.xParams[1]), 1.0f);
    EXPECT_FLOAT_EQ(mParams.FloatOf(envelope.yParams[1]), 0.6f);
    // The macro stays at full; the target is recomposed from its minimum and keeps 0.6.
    EXPECT_FLOAT_EQ(mParams.FloatOf(Macro(1)), 1.0f);
    EXPECT_FLOAT_EQ(mParams.FloatOf(family.amountIds[0]), 1.0f);
    EXPECT_NEAR(mParams.FloatOf(mTarget), 0.6f, 1e-6);
    EXPECT_FLOAT_EQ(mParams.FloatOf(mOther), 0.2f);
}

TEST_F(SequenceTest, ARangeEditStopsAtADriverWithoutARangeAndAppliesTheBaseToItsSource)
{
    // ChainA (a single source, no range) and entry 0 of macro 1 both drive "Target", whose
    // base is 0.3.
    MappingFamilyConfig config;
    config.name = "Chain";
    const ParamId a = Id("ChainA");
    SingleSourceChain(config, {mTarget, -1});
    Assign(1, 1, mTarget, 0.75f);
    const MappingFamily& family = Family(1);
    Set(family.minIds[0], 0.2f);
    Set(family.maxIds[0], 0.8f);
    Set(family.baseIds[0], 0.9f);
    Set(a, 0.0f);
    mManager->mBaseValues = {{mTarget, 0.3f}};
    mParams.mWrites.clear();

    mManager->OnEntryRangeChanged(13, family.minIds[0]);

    // The chain comes first (its family sorts before the macro's): its source gets the base.
    const std::vector<FakeParamManager::Write> source = mParams.WritesTo(a);
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(source.back().mOrigin, 9);
    EXPECT_FLOAT_EQ(source.back().mValue.GetFloat(), 0.3f);
    const std::optional<float> base = BaseOf(a);
    ASSERT_TRUE(base.has_value());
    EXPECT_FLOAT_EQ(*base, 0.3f);
    // ... and the macro's entry is left as it was.
    EXPECT_FLOAT_EQ(mParams.FloatOf(family.amountIds[0]), 0.75f);
    EXPECT_FLOAT_EQ(mParams.FloatOf(family.baseIds[0]), 0.9f);
    EXPECT_TRUE(mParams.WritesTo(family.amountIds[0]).empty());

    mManager->mSlots[0].sources.erase(a);
    mManager->mSlots[0].sources.erase(Id("ChainB"));
    mManager->mSlots[0].families.erase("Chain");
}

/// The sequence fixture with "ChainA" declared for slot 1: a single source that is not the
/// main instrument's own.
class SlotChainTest : public SequenceTest
{
protected:
    std::string CaseDescription() const override
    {
        std::string text = SequenceTest::CaseDescription();
        const std::string chain = "<param name=\"ChainA\" mappable=\"1\"";
        text.replace(text.find(chain), chain.size(), chain + " mapped_slot=\"1\"");
        return text;
    }
};

/// What one edit of a single source does to the parameter it drives.
struct SingleSourceCase
{
    const char* what;
    bool toMacro; ///< ChainB drives macro 1, else ChainA drives "Target"
    int32_t origin;
    bool inEdition;                ///< a gesture is already open in the controller
    std::vector<int32_t> writes;   ///< origins of the writes the target gets, in order
    std::vector<float> values;     ///< the values of those writes
    std::vector<int32_t> gestures; ///< origins of the gestures on the target (begin, end)
    bool notice;                   ///< the preset of the target's slot is told it was modified through it
    bool ownBase;                  ///< the source keeps its own base pair
};

void ExpectSingleSourceEdit(const SingleSourceCase& c, FakeParamManager& params, FakePresetManager& presets,
                            ParamMappingMgr& manager, ParamId source, ParamId target)
{
    SCOPED_TRACE(c.what);
    manager.mBaseValues.clear();
    params.mWrites.clear();
    params.mGestures.clear();
    presets.mModified.clear();
    params.mParamInEdition = c.inEdition;
    ParamValue value;
    value.SetFloat(0.4f);
    manager.OnSingleSourceChanged(c.origin, source, value);
    params.mParamInEdition = false;

    std::vector<int32_t> writes;
    std::vector<float> values;
    for (const FakeParamManager::Write& write : params.WritesTo(target))
    {
        writes.push_back(write.mOrigin);
        values.push_back(write.mValue.GetFloat());
    }
    EXPECT_EQ(writes, c.writes);
    EXPECT_EQ(values, c.values);
    std::vector<int32_t> gestures;
    for (const FakeParamManager::Gesture& gesture : params.mGestures)
    {
        EXPECT_EQ(gesture.mId, target);
        gestures.push_back(gesture.mOrigin);
    }
    EXPECT_EQ(gestures, c.gestures);
    ASSERT_EQ(presets.mModified.size(), c.notice ? 1u : 0u);
    if (c.notice)
    {
        EXPECT_EQ(presets.mModified[0].mId, target);
        EXPECT_EQ(presets.mModified[0].mSlot, 0u);
        EXPECT_EQ(presets.mModified[0].mSubIndex, -1);
    }
    // The driven parameter always gets the value as its base.
    std::optional<float> targetBase;
    std::optional<float> sourceBase;
    for (const auto& [key, base] : manager.mBaseValues)
    {
        if (key == target)
        {
            targetBase = base;
        }
        if (key == source)
        {
            sourceBase = base;
        }
    }
    EXPECT_EQ(targetBase, std::optional<float>(0.4f));
    EXPECT_EQ(sourceBase, c.ownBase ? std::optional<float>(0.4f) : std::nullopt);
}

TEST_F(SequenceTest, ASingleSourceEditReachesItsTargetWithTheOriginOfItsCase)
{
    MappingFamilyConfig config;
    config.name = "Chain";
    SingleSourceChain(config, {mTarget, Macro(1)});
    // A plain target: a user edit writes it (origin 9) inside a macro gesture unless one is
    // open; MIDI and the host leave the write to the manager's own bookkeeping. A macro: its
    // value is written after its targets, with 9, or 8 for MIDI, and never for the host: the
    // value it holds then (0.1), not the one edited.
    const std::vector<SingleSourceCase> cases = {
        {"plain, user edit", false, 13, false, {9}, {0.4f}, {11, 11}, true, false},
        {"plain, user edit under a gesture", false, 13, true, {9}, {0.4f}, {}, true, false},
        {"plain, MIDI", false, 5, false, {}, {}, {}, false, false},
        {"plain, host", false, 0, false, {}, {}, {}, false, false},
        {"macro, user edit", true, 13, false, {8, 9}, {0.1f, 0.1f}, {11, 11}, true, false},
        {"macro, user edit under a gesture", true, 13, true, {8, 9}, {0.1f, 0.1f}, {}, true, false},
        {"macro, MIDI", true, 5, false, {8, 8}, {0.1f, 0.1f}, {}, true, false},
        {"macro, host", true, 0, false, {8}, {0.1f}, {}, false, false},
    };
    for (const SingleSourceCase& c : cases)
    {
        Set(mTarget, 0.9f);
        Set(Macro(1), 0.1f);
        ExpectSingleSourceEdit(c, mParams, mPresets, *mManager, Id(c.toMacro ? "ChainB" : "ChainA"),
                               c.toMacro ? Macro(1) : mTarget);
    }
    mManager->mSlots[0].sources.erase(Id("ChainA"));
    mManager->mSlots[0].sources.erase(Id("ChainB"));
    mManager->mSlots[0].families.erase("Chain");
}

TEST_F(SequenceTest, AUserEditRunsDownASingleSourceChainAndClosesOnItsNextLink)
{
    // ChainA drives ChainB, a single source itself, which drives the plain "Target".
    MappingFamilyConfig config;
    config.name = "Chain";
    const ParamId a = Id("ChainA");
    const ParamId b = Id("ChainB");
    SingleSourceChain(config, {b, mTarget});
    using Step = std::pair<int32_t, float>; // origin and value of a write
    struct Case
    {
        const char* what;
        int32_t origin;
        std::vector<Step> linkWrites;   ///< writes ChainB gets
        std::vector<Step> targetWrites; ///< writes "Target" gets
    };
    // Each link gets its undo step; the end of the chain is reached; ChainB is closed with the
    // value edited (9 for the user, 8 for MIDI), not with what it held.
    const std::vector<Case> cases = {
        {"chain, user edit", 13, {{9, 0.4f}}, {{9, 0.4f}}},
        {"chain, MIDI", 5, {{8, 0.4f}}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(b, 0.1f);
        Set(mTarget, 0.9f);
        mManager->mBaseValues.clear();
        mParams.mWrites.clear();
        mParams.mUndoRecords.clear();
        mManager->OnSingleSourceChanged(c.origin, a, FloatValue(0.4f));

        ASSERT_EQ(mParams.mUndoRecords.size(), 2u);
        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ(mParams.mUndoRecords[i].mId, i == 0 ? b : mTarget);
            EXPECT_EQ(mParams.mUndoRecords[i].mOrigin, c.origin);
            EXPECT_FLOAT_EQ(mParams.mUndoRecords[i].mValue.GetFloat(), 0.4f);
            EXPECT_FALSE(mParams.mUndoRecords[i].mForce);
        }
        const auto steps = [&](ParamId id) {
            std::vector<Step> found;
            for (const FakeParamManager::Write& write : mParams.WritesTo(id))
            {
                found.emplace_back(write.mOrigin, write.mValue.GetFloat());
            }
            return found;
        };
        EXPECT_EQ(steps(b), c.linkWrites);
        EXPECT_EQ(steps(mTarget), c.targetWrites);
        EXPECT_EQ(BaseOf(mTarget), std::optional<float>(0.4f));
    }
    mManager->mSlots[0].sources.erase(a);
    mManager->mSlots[0].sources.erase(b);
    mManager->mSlots[0].families.erase("Chain");
}

TEST_F(SlotChainTest, ASingleSourceOfAnotherSlotKeepsItsOwnBaseAndMakesNoEdit)
{
    MappingFamilyConfig config;
    config.name = "Chain";
    SingleSourceChain(config, {mTarget, Macro(1)});
    for (const SingleSourceCase& c : {SingleSourceCase{"user edit", false, 13, false, {}, {}, {}, false, true},
                                      SingleSourceCase{"host", false, 0, false, {}, {}, {}, false, true}})
    {
        Set(mTarget, 0.9f);
        ExpectSingleSourceEdit(c, mParams, mPresets, *mManager, Id("ChainA"), mTarget);
    }
    mManager->mSlots[0].sources.erase(Id("ChainA"));
    mManager->mSlots[0].sources.erase(Id("ChainB"));
    mManager->mSlots[0].families.erase("Chain");
}

ParamValue TextValue(const std::string& text)
{
    ParamValue value;
    value.SetData(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return value;
}

TEST_F(SequenceTest, ASuspendedGuiNeitherReloadsForANewControllerNorSelectsASlot)
{
    const std::optional<ParamId> name = mParams.GetReservedInternalParamId(kReservedMidiControllerName, 0);
    ASSERT_TRUE(name.has_value());
    const ParamId tab = Id("MapControllerTab");
    struct Case
    {
        const char* what;
        bool controllerName; ///< a new controller name, else a slot chosen on the tab
        bool suspended;
        size_t reloads;      ///< mapping reloads (each ends with the origin-8 tab write)
        uint32_t selected;
        size_t notices;      ///< slot notices the browser gets
    };
    for (const Case& c : {Case{"new controller", true, false, 1, 0, 0}, Case{"new controller, suspended", true, true, 0, 2, 0},
                          Case{"tab", false, false, 0, 1, 1}, Case{"tab, suspended", false, true, 0, 2, 0}})
    {
        SCOPED_TRACE(c.what);
        mParams.mWrites.clear();
        mBrowser->mSelected.clear();
        mBrowser->mAfterLoad.clear();
        Preset().id.auxFlag0 = 0;
        mManager->mSelectedSlot = mManager->mCurrentSlot = 2;
        mManager->mGuiSuspended = c.suspended;
        if (c.controllerName)
        {
            mParams.Edit(*name, TextValue(std::string("Controller ") + c.what), 2);
        }
        else
        {
            mParams.Edit(tab, FloatValue(0.5f), 13);
        }
        mManager->mGuiSuspended = false;

        size_t reloads = 0;
        for (const FakeParamManager::Write& write : mParams.WritesTo(tab))
        {
            reloads += write.mOrigin == 8 ? 1 : 0;
        }
        EXPECT_EQ(reloads, c.reloads);
        EXPECT_EQ(mBrowser->mAfterLoad.size(), c.reloads);
        EXPECT_EQ(mManager->mSelectedSlot, c.selected);
        EXPECT_EQ(mBrowser->mSelected.size(), c.notices);
    }
}

TEST_F(SequenceTest, APresetLoadRebuildsNothingBeforeInitialisationOrDuringAStateRestore)
{
    const ParamId tab = Id("MapControllerTab");
    struct Case
    {
        const char* what;
        bool initialized;
        bool restoring;
        bool runs;
    };
    for (const Case& c : {Case{"initialised", true, false, true}, Case{"not initialised", false, false, false},
                          Case{"restoring the host state", true, true, false}})
    {
        SCOPED_TRACE(c.what);
        mTrace.Clear();
        mParams.mWrites.clear();
        mBrowser->mAfterLoad.clear();
        mManager->mSelectedSlot = mManager->mCurrentSlot = 2;
        mManager->mInitialized = c.initialized;
        mManager->mRestoringControllerState = c.restoring;
        mManager->mLoadingAfterPreset = true; // a load already under way keeps its mark
        mManager->LoadMappingsAfterPresetLoad(0);
        mManager->mInitialized = true;
        mManager->mRestoringControllerState = false;

        EXPECT_EQ(Timings("LoadCurrentSlot ").empty(), !c.runs);
        EXPECT_EQ(mParams.WritesTo(tab).empty(), !c.runs);
        EXPECT_EQ(mBrowser->mAfterLoad.empty(), !c.runs);
        EXPECT_EQ(mManager->mSelectedSlot, c.runs ? 0u : 2u);
        EXPECT_EQ(mManager->mLoadingAfterPreset, !c.runs);
        mManager->mLoadingAfterPreset = false;
    }
}

/// A selector that keeps the last text it was given.
class TextSelector : public IParamSelectorView
{
public:
    void SetText(const std::string& text) override { mText = text; }
    void Repaint() override {}
    void Emit(SelectorSignal, int32_t) override {}
    int32_t GetMappingIndex() const override { return 0; }
    bool ShowsPrefix() const override { return false; }
    bool IsParamDefined() const override { return true; }
    void SetParamDefined(bool) override {}
    bool ManagesClickState() const override { return false; }
    void SetClickable(bool) override {}

    std::string mText = "unset";
};

/// Counts the assignment undo steps.
class CountingUndo : public IMappingUndo
{
public:
    void AddLambdaChange(std::function<void()>, std::function<void()>, const std::string& description) override
    {
        mChanges.push_back(description);
    }
    bool IsApplying() const override { return false; }

    std::vector<std::string> mChanges;
};

TEST_F(SequenceTest, ReassigningAChainedSourceRelabelsItsDriverAndTheSameTargetAddsNoUndoStep)
{
    CountingUndo mUndo;
    mManager->mUndo = &mUndo;
    // ChainA drives ChainB, which drives "Target".
    MappingFamilyConfig config;
    config.name = "Chain";
    const ParamId a = Id("ChainA");
    const ParamId b = Id("ChainB");
    SingleSourceChain(config, {b, mTarget});
    TextSelector selectorA;
    TextSelector selectorB;
    mManager->mSlots[0].selectors[a] = {&selectorA};
    mManager->mSlots[0].selectors[b] = {&selectorB};
    ASSERT_EQ(Stored(mManager->mSlots[0].families["Chain"].mappingIds[1]), mTarget);

    struct Case
    {
        const char* what;
        ParamId target;
        size_t undoSteps;
        const char* driverText;
    };
    const ParamId other = Id("Other");
    for (const Case& c : {Case{"another target", other, 1, "Other"}, Case{"the same target again", other, 0, "Other"},
                          Case{"back to the first", mTarget, 1, "Target"}})
    {
        SCOPED_TRACE(c.what);
        mUndo.mChanges.clear();
        selectorA.mText = "unset";
        mManager->SetMappingTarget(static_cast<uint32_t>(b), static_cast<uint32_t>(c.target), -1);
        EXPECT_EQ(Stored(mManager->mSlots[0].families["Chain"].mappingIds[1]), c.target);
        EXPECT_EQ(mUndo.mChanges.size(), c.undoSteps);
        EXPECT_EQ(selectorA.mText, c.driverText) << "the source that drives the reassigned one";
    }

    mManager->mUndo = nullptr;
    mManager->mSlots[0].selectors.erase(a);
    mManager->mSlots[0].selectors.erase(b);
    mManager->mSlots[0].sources.erase(a);
    mManager->mSlots[0].sources.erase(b);
    mManager->mSlots[0].families.erase("Chain");
}

} // namespace
} // namespace Corvane::WrapperLib::MacroEngineTesting
