// The preset-load flags, default macros from the hardware controls, the macro repair, the
// located load messages, the migrations of old ids, and the mapping-mode notifications.

#include "helpers/MacroEngineFixture.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "wrapperlib/src/Macros/MappingViews.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/Params/ReservedParameters.h"

#include <cmath>
#include <tuple>

namespace Corvane::WrapperLib::MacroEngineTesting
{
namespace
{

using JuceCorvaneLib::PresetData;

ParamValue TargetRaw(int32_t stored)
{
    ParamValue value;
    value.SetData(&stored, sizeof(stored));
    return value;
}

std::string TargetBytes(int32_t stored)
{
    return std::string(reinterpret_cast<const char*>(&stored), sizeof(stored));
}

/// Eight hardware controls on the first entries of the reserved hardware pool; the mapping
/// file gives each entry k a default "Extra<k+1>" (entries 0 .. 7) for the current slot.
std::string HardwareDescription()
{
    std::string knobs;
    for (int k = 0; k < 8; ++k)
        knobs += "<param name=\"HwKnob" + S(k + 1) + "\" mappable=\"1\" nb_mapping=\"1\" mapping_param=\"__HW_Mapped__" +
                 S(k) + "\"/>";
    return EngineDescription(4, kEntries + 8, knobs);
}

class PresetLoadTest : public MacroEngineTest
{
protected:
    std::string CaseDescription() const override { return HardwareDescription(); }
    std::string MappingFile() const override
    {
        std::string dests;
        for (int k = 0; k < 8; ++k)
            dests += "<dest name=\"Extra" + S(k + 1) + "\"/>";
        return "<?xml version=\"1.0\"?><rootnode><param name=\"__HW_Mapped__\" dest_slot=\"-1\">" + dests + "</param></rootnode>";
    }

    void SetUp() override
    {
        MacroEngineTest::SetUp();
        mManager->mInitialized = true;
    }

    int32_t Stored(ParamId holder) { return mManager->ReadMappedTargetId(holder, kDestinationSlotAny); }
    PresetData& Preset() { return mPresets.GetEditedPreset(); }
    MappingFamily& Pool(uint32_t slot = 0)
    {
        return mManager->mSlots[slot].families.at(std::string(kHardwareMappedPoolName));
    }
    /// The message part of the first captured line that ends with `message`, "" when none.
    std::string LineEndingWith(const std::string& message)
    {
        for (const std::string& line : mLog.Lines())
            if (line.size() > message.size() + 1 &&
                line.compare(line.size() - message.size() - 1, message.size(), message) == 0)
                return line.substr(line.rfind(" | ") + 3, line.size() - line.rfind(" | ") - 4);
        return {};
    }
};

TEST_F(PresetLoadTest, LoadMessagesCarryTheSourceLocation)
{
    struct Case
    {
        const char* what;
        int32_t kind; ///< -1: a family without configuration
        int level;
        const char* message;
    };
    const Case cases[] = {
        {"family without configuration", -1, CLog::kNotice, "Can't find mapping family Stray_Mapped"},
        {"no page for the slot", MappingKindPerSlot, CLog::kError, "No mapping for param Macro1_Mapped in slot 0"},
        {"no page for the instrument", MappingKindPerInstrument, CLog::kError,
         "No mapping for param Macro1_Mapped in instrument "},
        {"no default page", MappingKindDefault, CLog::kError, "No mapping for param Macro1_Mapped"},
    };
    MappingFamilyConfig* macro1 = nullptr;
    for (MappingFamilyConfig& config : mManager->mFamilyConfigs)
        if (config.name == MacroFamilyName(0))
            macro1 = &config;
    ASSERT_NE(macro1, nullptr);
    const MappingFamilyConfig saved = *macro1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mLog.Clear();
        *macro1 = saved;
        if (c.kind == -1)
            mManager->mSlots[0].families["Stray_Mapped"] = MappingFamily{};
        else
        {
            macro1->kind = c.kind;
            macro1->pages.clear();
        }
        mManager->LoadCurrentSlot(2, false, false, false, 0);
        mManager->mSlots[0].families.erase("Stray_Mapped");
        EXPECT_TRUE(mLog.HasLocatedMessage("parameters", c.level, "LoadFamilyEntries", c.message));
        EXPECT_EQ(LineEndingWith(c.message).rfind("MappingSlotLoad.cpp:", 0), 0u) << LineEndingWith(c.message);
    }
    *macro1 = saved;

    mLog.Clear();
    EXPECT_THROW(mManager->GetCurrentMappingPage(3), std::out_of_range);
    EXPECT_TRUE(mLog.HasLocatedMessage("parameters", CLog::kError, "GetCurrentMappingPage", "unknown param mapping type 3"));
    EXPECT_EQ(LineEndingWith("unknown param mapping type 3").rfind("MacroEngine.cpp:", 0), 0u);
}

TEST_F(PresetLoadTest, PresetLoadFlagsOfMarkedPresetsAndPartSlots)
{
    const std::optional<ParamId> changed = mParams.GetReservedInternalParamId(kReservedHardwareMappingChanged, 0);
    ASSERT_TRUE(changed.has_value());
    struct Case
    {
        const char* what;
        bool factory;
        bool fromHost;
        int32_t playlist;
        const char* versionFirst;
        bool hwChanged;    ///< slot 0's "HardwareMappingChanged" above 0
        int32_t mode;
        uint32_t loadSlot;
        uint32_t slot;
        bool partFlag1, partFlag2;
        bool hardwareContent;
        bool hw, macros, partial;
    };
    const Case cases[] = {
        {"changed hardware of a fresh factory preset is kept", true, false, 0, "", true, 0, 0, 0, false, false, false,
         false, true, false},
        {"changed hardware of a plain user preset gets the defaults", false, false, 0, "", true, 0, 0, 0, false, false,
         false, true, true, true},
        {"changed hardware of a playlist preset is kept", false, false, 1, "", true, 0, 0, 0, false, false, false, false,
         true, true},
        {"changed hardware of a preset with a first version is kept", false, false, 0, "5.0.0", true, 0, 0, 0, false,
         false, false, false, true, true},
        {"changed hardware from the host state", false, true, 0, "", true, 0, 0, 0, false, false, false, false, true,
         false},
        {"fresh factory playlist part with hardware: no default macros", true, false, 1, "", false, 0, 0, 1, false,
         false, true, true, false, false},
        {"the same with a first version keeps the default macros", true, false, 1, "5.0.0", false, 0, 0, 1, false,
         false, true, true, true, false},
        {"factory part with hardware from the host state: no default macros", true, true, 0, "", false, 0, 0, 1, false,
         false, true, false, false, false},
        {"two-part preset into part 1: slot 0 keeps its mappings", false, false, 0, "", false, 1, 1, 0, false, false,
         false, false, false, true},
        {"the same with the first part-slot flag: slot 0 gets defaults", false, false, 0, "", false, 1, 1, 0, true,
         false, false, true, true, true},
        {"the same with the second part-slot flag", false, false, 0, "", false, 1, 1, 0, false, true, false, true, true,
         true},
        {"two-part preset into part 2: slot 1 keeps its mappings", false, false, 0, "", false, 1, 2, 1, true, true,
         false, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(*changed, c.hwChanged ? 1.0f : 0.0f);
        PresetData preset;
        preset.id.isFactory = c.factory;
        preset.id.auxFlag0 = c.fromHost ? 1 : 0;
        preset.id.playlistPreset = c.playlist;
        preset.id.snVersionFirst = c.versionFirst;
        preset.id.mode = c.mode;
        preset.id.auxFlag1 = c.partFlag1;
        preset.id.auxFlag2 = c.partFlag2;
        if (c.hardwareContent)
            preset.textValues["_Slot" + S(static_cast<int>(c.slot)) + "___HW_Mapped__0"] = TargetBytes(3);
        bool hw = false, macros = false, modified = false, partial = false;
        mManager->ComputePresetLoadFlags(preset, c.loadSlot, c.slot, hw, macros, modified, partial);
        EXPECT_EQ(hw, c.hw);
        EXPECT_EQ(macros, c.macros);
        EXPECT_EQ(partial, c.partial);
    }
    Set(*changed, 0.0f);
}

TEST_F(PresetLoadTest, PartialHardwareDefaultsReachTheOddEntriesOnly)
{
    MappingFamily& pool = Pool();
    ASSERT_GE(pool.mappingIds.size(), 8u);
    for (size_t k = 0; k < 8; ++k)
        mParams.SetQuietly(pool.mappingIds[k], TargetRaw(static_cast<int32_t>(mTarget)));
    Set(mTarget, 0.4f);
    mManager->LoadCurrentSlot(4, false, false, true, 0);
    for (size_t k = 0; k < 8; ++k)
    {
        SCOPED_TRACE(k);
        const bool odd = k % 2 == 1;
        EXPECT_EQ(Stored(pool.mappingIds[k]), odd ? Id("Extra" + S(static_cast<int>(k) + 1)) : mTarget);
    }
    // Every control takes the value of what it drives, as a resulting value (origin 9).
    const std::vector<FakeParamManager::Write> knob = mParams.WritesTo(Id("HwKnob1"));
    ASSERT_FALSE(knob.empty());
    EXPECT_EQ(knob.back().mOrigin, 9);
    EXPECT_FLOAT_EQ(knob.back().mValue.GetFloat(), 0.4f);
}

TEST_F(PresetLoadTest, DefaultMacrosComeFromWhatThePartsHardwareControlsDrive)
{
    AddPart(1);
    AddPart(2);
    // Control 0 of the main slot drives macro 1; in each part, control 0 drives control 1,
    // which drives "Target" in part 1 and "Other" in part 2.
    mParams.SetQuietly(Pool(0).mappingIds[0], TargetRaw(static_cast<int32_t>(Macro(1))));
    for (uint32_t slot : {1u, 2u})
    {
        MappingFamily& pool = Pool(slot);
        ASSERT_GE(pool.owners.size(), 2u);
        ASSERT_EQ(pool.owners[0], AddSlotToParamId(Id("HwKnob1"), slot));
        mParams.SetQuietly(pool.mappingIds[0], TargetRaw(static_cast<int32_t>(Id("HwKnob2"))));
        mParams.SetQuietly(pool.mappingIds[1], TargetRaw(static_cast<int32_t>(slot == 1 ? mTarget : mOther)));
    }
    const ParamId target1 = AddSlotToParamId(mTarget, 1);
    const ParamId target2 = AddSlotToParamId(mOther, 2);
    mManager->mCurrentSlot = 1;
    EXPECT_EQ(mManager->DefaultTargetForMacro(0), target1);
    mManager->mCurrentSlot = 2;
    EXPECT_EQ(mManager->DefaultTargetForMacro(0), target2);
    EXPECT_EQ(mManager->DefaultTargetForMacro(1), -1) << "no control drives macro 2";
    mManager->mCurrentSlot = 0;

    // Both parts for a macro without destinations, part 1 first.
    ASSERT_TRUE(mManager->GenerateDefaultMacros(0));
    EXPECT_EQ(Stored(Family(1).mappingIds[0]), target1);
    EXPECT_EQ(Stored(Family(1).mappingIds[1]), target2);

    // A macro with a destination gets only the named part's default, or nothing.
    mManager->SetMappingTarget(static_cast<uint32_t>(Macro(1)), static_cast<uint32_t>(-1), 1);
    ASSERT_TRUE(mManager->GenerateDefaultMacros(0));
    EXPECT_EQ(Stored(Family(1).mappingIds[1]), -1);
    ASSERT_TRUE(mManager->GenerateDefaultMacros(2, 0));
    EXPECT_EQ(Stored(Family(1).mappingIds[1]), target2);
    EXPECT_EQ(mManager->mSelectedSlot, 0u);

    // Generating for the first part adds its default to a mapped macro and names it; without a
    // part, a mapped macro is neither added to nor renamed.
    mManager->SetMappingTarget(static_cast<uint32_t>(Macro(1)), static_cast<uint32_t>(-1), 0);
    const ParamId name = mManager->mSlots[0].macroNameIds[0];
    ASSERT_NE(name, -1);
    struct Case
    {
        int32_t part;
        std::vector<int32_t> stored; ///< entries 0 .. 2 of macro 1
        size_t nameWrites;
    };
    for (const Case& c : {Case{0, {-1, target2, -1}, 0}, Case{1, {-1, target2, target1}, 1}})
    {
        SCOPED_TRACE(c.part);
        mParams.mWrites.clear();
        ASSERT_TRUE(mManager->GenerateDefaultMacros(c.part, 0));
        for (size_t i = 0; i < c.stored.size(); ++i)
        {
            EXPECT_EQ(Stored(Family(1).mappingIds[i]), c.stored[i]) << i;
        }
        const std::vector<FakeParamManager::Write> names = mParams.WritesTo(name);
        ASSERT_EQ(names.size(), c.nameWrites);
        if (!names.empty())
        {
            EXPECT_EQ(names[0].mOrigin, 2);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(names[0].mValue.GetData()), names[0].mValue.GetSize()),
                      "Brightness");
        }
    }
}

/// Notes the selected macro and the manager's selected slot at every selection change.
class SelectionTrail : public IParamListener
{
public:
    explicit SelectionTrail(const ParamMappingMgr& manager) : mManager(manager) {}
    void ParamChangedNotification(ParamId, const ParamValue& value, int32_t origin) override
    {
        if (origin == 11 && value.IsFloat())
            mTrail.emplace_back(static_cast<int>(std::lround(value.GetFloat() * 3.0f)), mManager.mSelectedSlot);
    }
    const ParamMappingMgr& mManager;
    std::vector<std::pair<int, uint32_t>> mTrail; ///< (macro index of four, selected slot)
};

TEST_F(PresetLoadTest, MacroRepairGoesMacroByMacroPartsFirst)
{
    AddPart(1);
    AddPart(2);
    const ParamId edited = Id("Macro Edited");
    struct Case
    {
        int32_t instrument;
        std::vector<uint32_t> slots; ///< visited for each macro, in order
    };
    for (const Case& c : {Case{JuceCorvaneLib::kHostMultiInstrumentId, {1, 2, 0}}, Case{7, {0}}})
    {
        SCOPED_TRACE(c.instrument);
        Preset().id.instrumentId = c.instrument;
        mManager->mSelectedSlot = mManager->mCurrentSlot = 1;
        mManager->SetSelectedMacroIndex(1);
        SelectionTrail trail(*mManager);
        LogCapture trace{mTree.Path("trace.conf"), {"timing"}};
        mParams.mNotifier.AddListener(edited, &trail);
        EXPECT_FALSE(mManager->RepairMacroMappings());
        mParams.mNotifier.RemoveListener(edited, &trail);

        std::vector<std::pair<int, uint32_t>> expected;
        for (int macro = 0; macro < 4; ++macro)
            for (uint32_t slot : c.slots)
                expected.emplace_back(macro, slot);
        EXPECT_EQ(trail.mTrail, expected);
        // Every change of slot loads the newly selected slot's mappings, and so does the return
        // to the slot the GUI shows.
        size_t changes = 0;
        uint32_t previous = 1;
        for (const auto& [macro, slot] : expected)
        {
            changes += slot != previous ? 1 : 0;
            previous = slot;
        }
        changes += previous != 1 ? 1 : 0;
        size_t reloads = 0;
        for (const std::string& line : trace.Lines())
        {
            reloads += line.find("LoadCurrentSlot ") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(reloads, changes);
        // The slot the GUI shows is selected again; the last macro repaired stays selected.
        EXPECT_EQ(mManager->mSelectedSlot, 1u);
        EXPECT_EQ(mManager->mCurrentSlot, 1u);
        EXPECT_EQ(mManager->GetSelectedMacroIndex(), 3);
    }
}

TEST_F(PresetLoadTest, OldMacroIdsOfTheSequencerMoveToItsMacrosButInternalIdsStay)
{
    // The sequencer's description, with its macros at indices 2 .. 5, runs in part 1.
    const LoadResult sequencer = Load(Corvane::WrapperLib::DescriptionTesting::Description(
        "<param name=\"__Macro1\"/><param name=\"__Macro2\"/><param name=\"__Macro3\"/><param name=\"__Macro4\"/>"));
    ASSERT_TRUE(sequencer.Loaded()) << sequencer.mError;
    InstrumentParamDescArray& tables = InstrumentParamDescArray::GetInstance();
    uint32_t loadedId = 0;
    for (uint32_t id = 5000; id < 6000 && loadedId == 0; ++id)
        if (tables.Contains(id) && &tables.Get(id) == sequencer.mTable)
            loadedId = id;
    ASSERT_NE(loadedId, 0u);
    constexpr auto kSequencer = static_cast<uint32_t>(JuceCorvaneLib::kSequencerInstrumentId);
    std::unique_ptr<InstrumentParamDesc> saved =
        tables.Exchange(kSequencer, tables.Exchange(loadedId, std::make_unique<InstrumentParamDesc>()));
    mParams.mSlotInstruments[1] = kSequencer;

    PresetData& preset = Preset();
    preset.id.mode = 1;
    preset.id.snVersionLast = "5.1.0";
    preset.id.instrumentPart1 = JuceCorvaneLib::kSequencerInstrumentId;
    preset.parts.assign(2, {});
    preset.parts[0].instrumentId = JuceCorvaneLib::kSequencerInstrumentId;
    const MappingFamily& family = Family(1);
    const auto internal = static_cast<int32_t>(0x80000000u | 1001181u);
    mParams.SetQuietly(family.mappingIds[0], TargetRaw(1001181));
    mParams.SetQuietly(family.mappingIds[1], TargetRaw(internal));

    mManager->LoadCurrentSlot(2, false, false, false, 0);

    EXPECT_EQ(Stored(family.mappingIds[0]), 1000003) << "old macro 2 of the sequencer becomes __Macro2";
    // An internal parameter at the same index is no old macro id: it is not rewritten (and,
    // the sequencer having no such parameter, is cleared as a missing target).
    EXPECT_TRUE(mLog.HasMessage("common", CLog::kError, "Mapped Param Id not found " + std::to_string(internal)));
    EXPECT_EQ(Stored(family.mappingIds[1]), -1);

    mManager->Terminate();
    mManager.reset();
    mParams.mSlotInstruments[1] = 0;
    tables.Exchange(kSequencer, std::move(saved));
}

TEST_F(PresetLoadTest, OldInternalMacroIdsMoveToThePartsMacrosInTwoPartPresetsOfMain)
{
    // An instrument whose macros used to be internal parameters 142 .. 145 runs in part 1; its
    // description has its macros at indices 2 .. 5.
    const LoadResult described = Load(Corvane::WrapperLib::DescriptionTesting::Description(
        "<param name=\"__Macro1\"/><param name=\"__Macro2\"/><param name=\"__Macro3\"/><param name=\"__Macro4\"/>"));
    ASSERT_TRUE(described.Loaded()) << described.mError;
    InstrumentParamDescArray& tables = InstrumentParamDescArray::GetInstance();
    uint32_t loadedId = 0;
    for (uint32_t id = 5000; id < 6000 && loadedId == 0; ++id)
        if (tables.Contains(id) && &tables.Get(id) == described.mTable)
            loadedId = id;
    ASSERT_NE(loadedId, 0u);
    constexpr uint32_t kOldMacros = JuceCorvaneLib::kInternalMacroInstrumentIds[0];
    std::unique_ptr<InstrumentParamDesc> saved =
        tables.Exchange(kOldMacros, tables.Exchange(loadedId, std::make_unique<InstrumentParamDesc>()));
    mParams.mSlotInstruments[1] = kOldMacros;

    const ParamId holder = Family(1).mappingIds[0];
    const auto oldSecondMacro = static_cast<int32_t>(0x80000000u | 1000143u);
    constexpr int32_t kMigrated = 1000003; // __Macro2 of part 1
    struct Case
    {
        const char* version;
        bool partSlotFlag;
        uint32_t slot;
        bool migrated;
    };
    const Case cases[] = {
        {"5.8.4", false, 0, true},  {"", false, 0, true},     {"5.8.5", false, 0, false},
        {"6.0.0", false, 0, false}, {"5.8.4", true, 0, false}, {"5.8.4", false, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.version) + (c.partSlotFlag ? " part-slot flag" : "") + " slot " + S(c.slot));
        PresetData& preset = Preset();
        preset.id.mode = 1;
        preset.id.snVersionLast = c.version;
        preset.id.auxFlag1 = c.partSlotFlag;
        preset.id.instrumentPart1 = static_cast<int32_t>(kOldMacros);
        preset.parts.assign(2, {});
        preset.parts[0].instrumentId = static_cast<int32_t>(kOldMacros);
        mParams.SetQuietly(holder, TargetRaw(oldSecondMacro));
        mManager->LoadCurrentSlot(2, false, false, false, c.slot);
        // Left alone, the old id names no parameter of the part and is cleared as missing.
        EXPECT_EQ(Stored(holder), c.migrated ? kMigrated : -1);
    }

    mManager->Terminate();
    mManager.reset();
    mParams.mSlotInstruments[1] = 0;
    tables.Exchange(kOldMacros, std::move(saved));
}

TEST_F(PresetLoadTest, TheListingFollowsHardwareChainsAndGivesOtherEntriesTheirStoredValues)
{
    // Control 1 drives control 2, which drives "Target"; control 3 drives nothing.
    mParams.SetQuietly(Pool().mappingIds[0], TargetRaw(static_cast<int32_t>(Id("HwKnob2"))));
    mParams.SetQuietly(Pool().mappingIds[1], TargetRaw(static_cast<int32_t>(mTarget)));
    mParams.SetQuietly(Family(1).mappingIds[1], TargetRaw(1000005)); // raw, as stored

    const std::vector<MappingListItem> items = mManager->ListMappings();
    using Item = std::tuple<int32_t, int32_t, int32_t, int32_t>;
    std::vector<Item> listed;
    for (const MappingListItem& item : items)
        listed.emplace_back(item.sourceId, item.targetId, item.secondTargetId, item.position);
    const auto has = [&](const Item& item) { return std::find(listed.begin(), listed.end(), item) != listed.end(); };
    EXPECT_TRUE(has({Id("HwKnob1"), Id("HwKnob2"), mTarget, 0}));
    EXPECT_TRUE(has({Id("HwKnob2"), mTarget, -1, 0}));
    EXPECT_TRUE(has({Id("HwKnob3"), -1, -1, 0})) << "each control is a group of its own";
    EXPECT_TRUE(has({Macro(1), 1000005, -1, 1}));
    EXPECT_TRUE(has({Macro(1), -1, -1, 2}));
    // Families in name order: the macros before the hardware pool.
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(std::get<0>(listed.front()), Macro(1));
    const auto at = [&](const Item& item) { return std::find(listed.begin(), listed.end(), item) - listed.begin(); };
    const auto lastMacro = std::find_if(listed.rbegin(), listed.rend(),
                                        [&](const Item& item) { return std::get<0>(item) == Macro(4); });
    ASSERT_NE(lastMacro, listed.rend());
    EXPECT_GT(at({Id("HwKnob1"), Id("HwKnob2"), mTarget, 0}), listed.rend() - lastMacro - 1);
}

/// A selector that manages its click state or not, and records what it is told.
class ClickSelector : public IParamSelectorView
{
public:
    explicit ClickSelector(bool managesClicks) : mManagesClicks(managesClicks) {}
    void SetText(const std::string&) override {}
    void Repaint() override {}
    void Emit(SelectorSignal signal, int32_t value) override { mSignals.emplace_back(signal, value); }
    int32_t GetMappingIndex() const override { return -1; }
    bool ShowsPrefix() const override { return false; }
    bool IsParamDefined() const override { return true; }
    void SetParamDefined(bool) override {}
    bool ManagesClickState() const override { return mManagesClicks; }
    void SetClickable(bool clickable) override { mClickable.push_back(clickable); }

    /// The values emitted with `signal`, in order.
    std::vector<int32_t> Values(SelectorSignal signal) const
    {
        std::vector<int32_t> values;
        for (const auto& [emitted, value] : mSignals)
            if (emitted == signal)
                values.push_back(value);
        return values;
    }

    bool mManagesClicks;
    std::vector<std::pair<SelectorSignal, int32_t>> mSignals;
    std::vector<bool> mClickable;
};

TEST_F(PresetLoadTest, AMidiAssignedControlShowsWhatItsChainEndsAt)
{
    // Control 1 drives control 2, which drives the chain's end.
    constexpr int32_t kInstrument = 7;
    mManager->mSlots[0].instrumentId = kInstrument;
    mManager->mInstrumentData[kInstrument].bipolarParams = {"Switch"};
    MidiConfigManager midi;
    mManager->mMidiConfig = &midi;
    const ParamId knob = Id("HwKnob1");
    mParams.SetQuietly(Pool().mappingIds[0], TargetRaw(static_cast<int32_t>(Id("HwKnob2"))));

    struct Case
    {
        const char* what;
        bool assigned;
        const char* end;
        bool managesClicks;
        int32_t instrument;
        std::vector<int32_t> bipolar, steps, enable;
        std::vector<bool> clickable;
    };
    const Case cases[] = {
        {"a bipolar two-state end", true, "Switch", true, kInstrument, {0, 1}, {0, 2}, {1}, {true}},
        {"a plain end", true, "Target", true, kInstrument, {0}, {0}, {1}, {true}},
        {"a selector without click state", true, "Switch", false, kInstrument, {0, 1}, {0, 2}, {}, {}},
        {"no MIDI assignment", false, "Switch", true, kInstrument, {0}, {0}, {}, {}},
        {"an instrument beyond the tables", true, "Switch", true, 200, {0}, {0}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ClickSelector selector(c.managesClicks);
        mManager->mSlots[0].selectors[knob] = {&selector};
        mManager->mSlots[0].instrumentId = c.instrument;
        mParams.SetQuietly(Pool().mappingIds[1], TargetRaw(static_cast<int32_t>(Id(c.end))));
        midi.SetMIDICCAssigned(static_cast<int>(knob), c.assigned ? 20 : -1, 1, false, false);
        ASSERT_EQ(midi.GetAssignmentsOfParam(static_cast<int>(knob), false, false).empty(), !c.assigned);
        mManager->RefreshSelectorHighlights();
        EXPECT_EQ(selector.Values(SelectorSignal::SetBipolar), c.bipolar);
        EXPECT_EQ(selector.Values(SelectorSignal::SetNbDiscretizationSteps), c.steps);
        EXPECT_EQ(selector.Values(SelectorSignal::EnableClick), c.enable);
        EXPECT_EQ(selector.mClickable, c.clickable);
        mManager->mSlots[0].selectors[knob].clear();
    }
    mManager->mMidiConfig = nullptr;
}

/// A MIDI-learn manager that notes what it is told.
class LearnRecorder : public IMidiAssignmentManager
{
public:
    bool IsAftertouchController(int) const override { return false; }
    bool IsPitchBendController(int) const override { return false; }
    bool AreDimensionsLinked(int, int) const override { return true; }
    bool IsMidiLearnActive() const override { return mActive; }
    void SetMidiLearnActive(bool on) override { mActive = on; ++mLearnCalls; }
    int GetCurrentParamIdSelectedForMidiCCAssignment() const override { return mSelected; }
    void SetCurrentParamIdSelectedForMidiCCAssignment(int paramId, bool) override { mSelected = paramId; }
    int GetMidiLearnModeParamId() const override { return -1; }
    int GetReservedLearnParamId() const override { return -1; }
    std::string GetParamName(int) const override { return {}; }

    bool mActive = true;
    int mSelected = 42;
    int mLearnCalls = 0;
};

class CountingPanel : public IMacroPanelView
{
public:
    void Refresh() override { ++mRefreshes; }
    void UpdateMacroEnables() override { ++mEnableUpdates; }
    void OnSlotCleared(uint32_t) override {}
    void Repaint() override {}
    bool IsAddDestinationOn() const override { return false; }
    void SetAddDestinationOn(bool) override {}

    int mRefreshes = 0;
    int mEnableUpdates = 0;
};

TEST_F(PresetLoadTest, MappingModeAndMidiLearnExcludeEachOther)
{
    LearnRecorder learn;
    mManager->Terminate();
    mManager = std::make_unique<ParamMappingMgr>(mParams, mProxy, &learn);
    mManager->SetResourcesFolder(mTree.Path("res"));
    ASSERT_TRUE(mManager->Init(&mPresets, mInstrumentId));
    ASSERT_TRUE(mManager->InitializeSlot(0, mInstrumentId, static_cast<uint32_t>(mInstrumentId)));
    mManager->SwapSlotData(0);
    const ParamId mappingMode = Id("MapAssignModeOn");
    const ParamId published = Id("CurrentMapAssignTargetParamId");
    const std::optional<ParamId> midiAssign = mParams.GetReservedInternalParamId(kReservedMidiAssign, 0);
    ASSERT_TRUE(midiAssign.has_value());

    // Mapping mode off tells MIDI learn nothing.
    mParams.Edit(mappingMode, FloatValue(0.0f), 13);
    EXPECT_EQ(learn.mLearnCalls, 0);
    // Mapping mode on ends MIDI learn and the source being chosen.
    mManager->mAssignmentSource = Macro(1);
    Set(published, 5.0f);
    mParams.Edit(mappingMode, FloatValue(1.0f), 13);
    EXPECT_FALSE(learn.mActive);
    EXPECT_EQ(learn.mSelected, -1);
    EXPECT_EQ(mManager->mAssignmentSource, -1);
    EXPECT_FLOAT_EQ(mParams.FloatOf(published), -1.0f);
    EXPECT_TRUE(mManager->mMappingInProgress);

    // MIDI learn on ends mapping mode; off leaves it alone. The panel's enables follow both.
    CountingPanel panel;
    mManager->mMacroPanel = &panel;
    mParams.Edit(*midiAssign, FloatValue(0.0f), 13);
    EXPECT_FLOAT_EQ(mParams.FloatOf(mappingMode), 1.0f);
    mParams.Edit(*midiAssign, FloatValue(1.0f), 13);
    const std::vector<FakeParamManager::Write> writes = mParams.WritesTo(mappingMode);
    ASSERT_FALSE(writes.empty());
    EXPECT_FLOAT_EQ(writes.back().mValue.GetFloat(), 0.0f);
    EXPECT_EQ(writes.back().mOrigin, 2);
    EXPECT_FALSE(mManager->mMappingInProgress);
    EXPECT_EQ(panel.mEnableUpdates, 2);
    mManager->mMacroPanel = nullptr;

    mManager->Terminate();
    mManager.reset();
}

TEST_F(PresetLoadTest, AMacroChosenInTheGuiEndsTheTargetChoice)
{
    CountingPanel panel;
    mManager->mMacroPanel = &panel;
    const ParamId published = Id("CurrentMapAssignTargetParamId");
    struct Case
    {
        int32_t origin;
        float published;
        int refreshes;
    };
    for (const Case& c : {Case{2, 5.0f, 0}, Case{10, 5.0f, 0}, Case{11, -1.0f, 1}, Case{13, -1.0f, 1}})
    {
        SCOPED_TRACE(c.origin);
        panel.mRefreshes = 0;
        Set(published, 5.0f);
        mParams.Edit(Id("Macro Edited"), FloatValue(1.0f / 3.0f), c.origin);
        EXPECT_FLOAT_EQ(mParams.FloatOf(published), c.published);
        EXPECT_EQ(panel.mRefreshes, c.refreshes);
    }
    mManager->mMacroPanel = nullptr;
}

TEST_F(PresetLoadTest, AGuiEditOfATargetOfAPartMacroResetsTheEnvelopeOfADiscreteTarget)
{
    AddPart(1);
    struct Case
    {
        const char* what;
        const char* target;
        uint32_t macroSlot;
        int32_t origin;
        bool reset;
        size_t resultWrites; ///< writes of the target with origin 9
    };
    const Case cases[] = {
        {"a part macro on a discrete target, GUI edit", "Switch", 1, 13, true, 1},
        {"the same edited by the host", "Switch", 1, 0, false, 0},
        {"a part macro on a continuous target", "Target", 1, 13, false, 1},
        {"a main macro on a discrete target", "Switch", 0, 13, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ParamId target = AddSlotToParamId(Id(c.target), 1);
        for (uint32_t slot : {0u, 1u})
            Assign(1, 1, slot == c.macroSlot ? target : -1, 1.0f, slot);
        mManager->mSlots[0].listenedTargets.insert(target);
        const MappingEnvelope& envelope = Family(1, c.macroSlot).envelopes[0];
        Set(envelope.countParam, 0.5f);
        mParams.mWrites.clear();

        mManager->OnTargetChanged(c.origin, target, FloatValue(1.0f));

        const float x1 = mParams.FloatOf(envelope.xParams[1]);
        const float y1 = mParams.FloatOf(envelope.yParams[1]);
        EXPECT_FLOAT_EQ(x1, c.reset ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(y1, c.reset ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(mParams.FloatOf(envelope.countParam), c.reset ? 1.0f / 4.0f : 0.5f);
        if (c.reset)
        {
            for (ParamId written : {envelope.xParams[0], envelope.yParams[1], envelope.countParam})
                for (const FakeParamManager::Write& write : mParams.WritesTo(written))
                {
                    EXPECT_EQ(write.mOrigin, 8);
                }
        }
        size_t results = 0;
        for (const FakeParamManager::Write& write : mParams.WritesTo(target))
            results += write.mOrigin == 9 ? 1 : 0;
        EXPECT_EQ(results, c.resultWrites);
        mManager->mSlots[0].listenedTargets.erase(target);
    }
}

TEST_F(PresetLoadTest, AssignByNamesFollowsSingleSourcesAndMarksTheHardwareChanged)
{
    // HwKnob1 drives "Target"; HwKnob2 drives nothing.
    mParams.SetQuietly(Pool().mappingIds[0], TargetRaw(static_cast<int32_t>(mTarget)));
    const std::optional<ParamId> changed = mParams.GetReservedInternalParamId(kReservedHardwareMappingChanged, 0);
    ASSERT_TRUE(changed.has_value());
    struct Case
    {
        const char* target;
        int32_t depth;
        bool found;
        int32_t expected;
    };
    for (const Case& c : {Case{"HwKnob1", 0, true, Id("HwKnob1")}, Case{"HwKnob1", 1, true, mTarget},
                          Case{"HwKnob1", 3, true, mTarget}, Case{"HwKnob2", 1, true, -1},
                          Case{"Other", 2, true, mOther}})
    {
        SCOPED_TRACE(std::string(c.target) + " " + S(c.depth));
        Set(*changed, 0.0f);
        mParams.mWrites.clear();
        EXPECT_EQ(mManager->AssignMappingByNames("Macro2_Value", c.target, 0, c.depth), c.found);
        EXPECT_EQ(Stored(Family(2).mappingIds[0]), c.expected);
        const std::vector<FakeParamManager::Write> marks = mParams.WritesTo(*changed);
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_FLOAT_EQ(marks[0].mValue.GetFloat(), 1.0f);
        EXPECT_EQ(marks[0].mOrigin, 11);
    }
    Set(*changed, 0.0f);
}

TEST_F(PresetLoadTest, SelectByNamePublishesThePlainTargetOfASingleSource)
{
    // HwKnob1 drives "Target", HwKnob2 drives macro 1.
    mParams.SetQuietly(Pool().mappingIds[0], TargetRaw(static_cast<int32_t>(mTarget)));
    mParams.SetQuietly(Pool().mappingIds[1], TargetRaw(static_cast<int32_t>(Macro(1))));
    const ParamId published = Id("CurrentMapAssignTargetParamId");
    const std::optional<ParamId> midi = mParams.GetReservedInternalParamId(kReservedCurrentParamIdForMidiCC, 0);
    ASSERT_TRUE(midi.has_value());

    EXPECT_EQ(mManager->SelectParamByName("HwKnob1"), -1);
    EXPECT_EQ(mManager->mAssignmentSource, Id("HwKnob1"));
    EXPECT_FLOAT_EQ(mParams.FloatOf(published), static_cast<float>(mTarget));
    EXPECT_FLOAT_EQ(mParams.FloatOf(*midi), static_cast<float>(mTarget));
    EXPECT_FLOAT_EQ(mParams.FloatOf(Id("MapAssignModeOn")), 1.0f);

    // A source on a macro selects nothing for MIDI learn.
    Set(*midi, -1.0f);
    EXPECT_EQ(mManager->SelectParamByName("HwKnob2"), -1);
    EXPECT_EQ(mManager->mAssignmentSource, -1);
    EXPECT_FLOAT_EQ(mParams.FloatOf(*midi), -1.0f);
}

TEST_F(PresetLoadTest, ABrokenFormulaIsLoggedWithItsText)
{
    const std::map<std::string, float> variables{{"_CUR_", 0.3f}};
    for (const char* text : {"0.5 0.5", "_NOPE_ +"})
    {
        EXPECT_FLOAT_EQ(EvaluateMappingFormula(text, 0.0f, variables), -1.0f);
        EXPECT_TRUE(mLog.HasMessage("parameters", CLog::kError, std::string("Invalid formula ") + text)) << text;
    }
}

} // namespace
} // namespace Corvane::WrapperLib::MacroEngineTesting
