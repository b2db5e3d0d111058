// The reserved, mandatory and MIDI CC helper parameters that every instrument gets.
#include "helpers/DescriptionFixture.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"
#include "wrapperlib/src/Params/ReservedParameters.h"

#include "basictools/common/CException.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace Corvane;

namespace
{
ParamDescriptor Declared(const std::string& name, int32_t hostFlags = HostFlags::kAutomatable)
{
    ParamDescriptor descriptor;
    descriptor.mName = name;
    descriptor.mHostFlags = hostFlags;
    return descriptor;
}

std::set<unsigned> SetFlags(const ParamDescriptor& descriptor)
{
    std::set<unsigned> flags;
    for (unsigned bit = 0; bit < kDescriptorFlagCount; ++bit)
        if (descriptor.HasFlag(bit))
            flags.insert(bit);
    return flags;
}

/// A description read into a fresh table: a few declared host and internal parameters, then the
/// reserved ones, as the description loader does it.
class ReservedParametersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProcessorDescriptors::DestroyInstance();
        ProcessorDescriptors::GetInstance().Add("lib/hammerCore.so", "Rivoz", true);
    }
    Corvane::WrapperLib::DescriptionTesting::ProcessorRecordsScope mProcessorRecords; ///< gives the program's records back

    InstrumentParamDesc& Read(uint32_t instrumentId, bool readProcessors, const ReservedParameterOptions& options,
                              const std::vector<std::string>& declaredHost = {"Volume", "VST3_PitchBend"},
                              const std::vector<std::string>& declaredInternal = {})
    {
        InstrumentParamDescArray::GetInstance().AddInstrument(instrumentId);
        InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Get(instrumentId);
        ParametersParsingHelper helper(table, "Rivoz");
        for (const std::string& name : declaredHost)
            helper.InsertDescriptor(Declared(name));
        InitVstReservedParameters(helper, readProcessors, options);
        helper.SetSection(ParametersParsingHelper::Section::kInternal);
        for (const std::string& name : declaredInternal)
            helper.InsertDescriptor(Declared(name, HostFlags::kNone));
        InitInternalReservedParameters(helper, options);
        return table;
    }

    static const ParamDescriptor& ByName(const InstrumentParamDesc& table, const std::string& name)
    {
        const std::optional<ParamId> id = table.GetParamIdxFromName(name);
        EXPECT_TRUE(id.has_value()) << name;
        return id ? table.GetDescriptor(*id) : table.GetDefaultDescriptor();
    }
};
} // namespace

TEST(ReservedParameterNames, NumberedNamesAreWhereOtherPartsLookAndNoNameIsTwice)
{
    EXPECT_EQ(kPluginHostTypeNames[38], "Studio One");
    EXPECT_EQ(kReservedInternalParamNames[kReservedPolyLimiter], "PolyLimiter");
    EXPECT_EQ(kReservedInternalParamNames[kReservedPolyBudget], "PolyBudget");
    EXPECT_EQ(kReservedInternalParamNames[kReservedPolyMaxAllowedCPU], "PolyMaxAllowedCPU");
    EXPECT_EQ(kVst3ControllerParams.front().mName, "VST3_PitchBend");
    EXPECT_EQ(kVst3ControllerParams.back().mName, "VST3_CtrlPolyModeOn");

    std::set<std::string_view> all;
    for (std::string_view name : kReservedVstParamNames)
        EXPECT_TRUE(all.insert(name).second) << name;
    for (std::string_view name : kReservedInternalParamNames)
        EXPECT_TRUE(all.insert(name).second) << name;
    for (std::string_view name : kHelperParamNames)
        EXPECT_TRUE(all.insert(name).second) << name;
    EXPECT_EQ(GetMIDICCHelperName(7, 2), "MIDI CC helper 7 [2]");
}

TEST_F(ReservedParametersTest, HostParametersWithProcessors)
{
    ReservedParameterOptions options;
    options.mDescriptionPath = "/data/Rivoz.xml";
    const InstrumentParamDesc& table = Read(2001, true, options);

    constexpr size_t kDeclared = 2;
    for (std::string_view name : kReservedVstParamNames)
        EXPECT_TRUE(table.GetParamIdxFromName(name).has_value()) << name;

    // The helpers close the host list: every controller of the 16 channels, after all others.
    const uint32_t first = table.GetFirstMIDICCHelperVstIndex();
    ASSERT_GT(first, kDeclared);
    EXPECT_EQ(table.GetNbVstParams() - first, 16u * kMIDICCHelperControllersPerChannel);
    for (uint32_t index = 0; index < table.GetNbVstParams(); ++index)
    {
        const bool isHelper = table.GetDescriptor(static_cast<ParamId>(index)).mName.starts_with("MIDI CC helper ");
        EXPECT_EQ(isHelper, index >= first) << index;
    }
    EXPECT_EQ(table.GetDescriptor(static_cast<ParamId>(first)).mName, "MIDI CC helper 0 [1]");

    // The helper of controller 7 on channel 2.
    const ParamDescriptor& helper = table.GetDescriptor(static_cast<ParamId>(first + 137));
    EXPECT_EQ(helper.mName, "MIDI CC helper 7 [2]");
    EXPECT_EQ(helper.mHostFlags, HostFlags::kMidiCCHelper);
    EXPECT_EQ(helper.mDefaultValue.GetFloat(), -1.0f);
    EXPECT_EQ(helper.mResetValue, -1.0f);
    EXPECT_TRUE(SetFlags(helper).empty());
    EXPECT_EQ(helper.mTransmission, kNotTransmitted);
    EXPECT_EQ(table.GetDescriptor(static_cast<ParamId>(first + 2079)).mName, "MIDI CC helper 129 [16]");

    // Every reserved host parameter is non-automatable and ignored on preset load.
    for (size_t index = kDeclared; index < table.GetNbVstParams(); ++index)
    {
        const ParamDescriptor& descriptor = table.GetDescriptor(static_cast<ParamId>(index));
        EXPECT_EQ(descriptor.mHostFlags & HostFlags::kAutomatable, 0) << descriptor.mName;
        if (!IsMIDICCHelperIndex(first, static_cast<uint32_t>(index)))
        {
            EXPECT_TRUE(descriptor.HasFlag(kFlagIgnoreOnLoad)) << descriptor.mName;
        }
    }

    const ParamDescriptor& program = ByName(table, "VST_ProgramChange_15");
    EXPECT_EQ(program.mHostFlags, HostFlags::kProgramChange);
    EXPECT_TRUE(program.mDiscrete);
    ASSERT_EQ(program.GetItemList().texts.size(), 128u);
    EXPECT_EQ(program.GetItemList().texts[127], "127");
    EXPECT_EQ(program.mDefaultValue.GetFloat(), 0.0f);
    EXPECT_EQ(program.mDisplayName, "VST_ProgramChange_15");
}

TEST_F(ReservedParametersTest, BrowsingRowsInOrderWithTheirSettings)
{
    const InstrumentParamDesc& table = Read(2002, true, {});
    struct Row
    {
        const char* name;
        const char* displayName;
        bool midiAssignable;
        float value;
    };
    const Row rows[] = {
        {"Select Preset Timeout", "Select Preset Timeout", false, 0.5f},
        {"Browse Preset", "Navigate through presets", true, 0.5f},
        {"Validate Preset", "Select Preset", true, 0.5f},
        {"Browse Filter", "Navigate through filters", true, 0.5f},
        {"Validate Filter", "Add/Remove selected filter", true, 0.5f},
        {"Select Multi Filter", "Select Multi Filter", false, 0.5f},
        {"Clear Filters", "Clear Filters", false, 0.5f},
        {"Active Filter Preset", "Active Filter Preset", false, 0.5f},
        {"Active Filter Category", "Active Filter Category", false, 0.5f},
        {"Browse Back", "Browse Back", false, 0.5f},
        {"SendValuesToMIDIController", "SendValuesToMIDIController", false, 0.5f},
        {"Previous Preset", "Previous Preset", true, 0.0f},
        {"Next Preset", "Next Preset", true, 0.0f},
        {"HW Controller Shift", "HW Controller Shift", false, 0.0f},
        {"Select DorvelMk2 Filter", "Select DorvelMk2 Filter", false, 0.0f},
        {"Oct Minus", "Oct Minus", false, 0.0f},
        {"Oct Plus", "Oct Plus", false, 0.0f},
        {"HardwareSaveControl", "Saves the current preset", true, 0.0f},
        {"HardwareUndoControl", "Undo the last action", true, 0.0f},
        {"HardwareRedoControl", "Redo the last action", true, 0.0f},
        {"HardwareDisplayControl1", "HardwareDisplayControl1", false, 0.0f},
        {"HardwareDisplayControl8", "HardwareDisplayControl8", false, 0.0f},
        {"HardwareBackControl", "HardwareBackControl", false, 0.0f},
    };
    const ParamId firstRow = *table.GetParamIdxFromName("Select Preset Timeout");
    EXPECT_EQ(firstRow, 2 + 16);
    EXPECT_EQ(*table.GetParamIdxFromName("HardwareBackControl"), firstRow + 28);
    EXPECT_EQ(*table.GetParamIdxFromName("Select DorvelMk2 Filter"), firstRow + 14);
    for (const Row& row : rows)
    {
        const ParamDescriptor& descriptor = ByName(table, row.name);
        EXPECT_EQ(descriptor.mDisplayName, row.displayName) << row.name;
        EXPECT_EQ(descriptor.HasFlag(kFlagMidiAssignable), row.midiAssignable) << row.name;
        EXPECT_EQ(descriptor.mDefaultValue.GetFloat(), row.value) << row.name;
        EXPECT_EQ(descriptor.mHostFlags, HostFlags::kReadOnly) << row.name;
        EXPECT_EQ(descriptor.mTransmission, kNotTransmitted) << row.name;
    }
}

TEST_F(ReservedParametersTest, TheProductLeavesPresetStepsUnused)
{
    ReservedParameterOptions options;
    options.mDescriptionPath = "/opt/Tessaro/resources/Tessaro.xml";
    const InstrumentParamDesc& table = Read(2003, true, options);
    EXPECT_FALSE(table.GetParamIdxFromName("Previous Preset").has_value());
    EXPECT_FALSE(table.GetParamIdxFromName("Next Preset").has_value());
    EXPECT_FALSE(ByName(table, "Unused").HasFlag(kFlagMidiAssignable));
    EXPECT_FALSE(ByName(table, "Unused2").HasFlag(kFlagMidiAssignable));
    EXPECT_EQ(ByName(table, "Unused2").mDefaultValue.GetFloat(), 0.0f);
}

TEST_F(ReservedParametersTest, MpeParametersGoToTheMainProcessor)
{
    const InstrumentParamDesc& table = Read(2004, true, {});
    const ParamId pitchBend0 = *table.GetParamIdxFromName("MPE_PitchBend_0");
    EXPECT_EQ(*table.GetParamIdxFromName("MPE_PitchBend_15"), pitchBend0 + 15);
    EXPECT_EQ(*table.GetParamIdxFromName("MPE_Aftertouch_0"), pitchBend0 + 16);
    EXPECT_EQ(*table.GetParamIdxFromName("MPE_Brightness_0"), pitchBend0 + 32);
    EXPECT_EQ(*table.GetParamIdxFromName("MPE_GlobalBrightness"), pitchBend0 + 48);

    const ParamDescriptor& bend = ByName(table, "MPE_PitchBend_3");
    EXPECT_EQ(bend.mTransmission, kTransmitToMainProcessor);
    EXPECT_EQ(bend.mProcessorId, 0);
    EXPECT_EQ(bend.mProcessorParamName, "MPE_PitchBend_3");
    EXPECT_EQ(bend.mHostFlags, HostFlags::kMidiCCHelper);
    EXPECT_EQ(bend.mMapping.NormalizedToValue(0.0f), -1.0f);
    EXPECT_EQ(bend.mMapping.NormalizedToValue(1.0f), 1.0f);
    EXPECT_EQ(ByName(table, "MPE_Brightness_3").mMapping.NormalizedToValue(0.0f), 0.0f);

    struct Event
    {
        int32_t channel;
        int32_t controller;
        const char* name;
    };
    for (const Event& e : {Event{3, 129, "MPE_PitchBend_3"}, Event{15, 128, "MPE_Aftertouch_15"},
                           Event{0, 74, "MPE_Brightness_0"}, Event{-1, 74, "MPE_GlobalBrightness"},
                           Event{-1, 129, "VST3_PitchBend"}})
        EXPECT_EQ(table.GetMidiEventParam(e.channel, e.controller), table.GetParamIdxFromName(e.name)) << e.name;
    EXPECT_FALSE(table.GetMidiEventParam(-1, 128).has_value()); // "VST3_AfterTouch" is not declared
}

TEST_F(ReservedParametersTest, WithoutProcessorsThereAreNoMIDICCHelpers)
{
    const InstrumentParamDesc& table = Read(2005, false, {});
    EXPECT_FALSE(table.HasMIDICCHelpers());
    // The same host parameters as with processors, less the helpers.
    const InstrumentParamDesc& withProcessors = Read(2010, true, {});
    EXPECT_EQ(table.GetNbVstParams(), withProcessors.GetFirstMIDICCHelperVstIndex());
    for (uint32_t index = 0; index < table.GetNbVstParams(); ++index)
        EXPECT_EQ(table.GetDescriptor(static_cast<ParamId>(index)).mName,
                  withProcessors.GetDescriptor(static_cast<ParamId>(index)).mName);
}

TEST_F(ReservedParametersTest, InternalParametersWithTheirSettings)
{
    ReservedParameterOptions options;
    options.mControllerTypeNames = {"Generic", "Dorvel"};
    const InstrumentParamDesc& table = Read(2006, true, options);
    for (std::string_view name : kReservedInternalParamNames)
        EXPECT_TRUE(table.GetParamIdxFromName(name).has_value()) << name;
    EXPECT_TRUE(table.GetParamIdxFromName("__HW_Mapped__19").has_value());

    struct Row
    {
        const char* name;
        std::set<unsigned> flags;
        size_t items;
        int32_t hostFlags;
        bool transmitted;
    };
    const Row rows[] = {
        {"CPU", {3}, 0, HostFlags::kNone, false},
        {"MIDI Channel", {0, 2, 3}, 17, HostFlags::kNone, false},
        {"MIDI Assign", {3, 4}, 2, HostFlags::kNone, false},
        {"CurrentParamIdSelectedForMidiCCAssignment", {3, 4}, 0, HostFlags::kNone, false},
        {"__Mapped__0", {0, 1}, 0, HostFlags::kNone, false},
        {"MIDI Controller", {4}, 2, HostFlags::kReadOnly, false},
        {"MidiControllerName", {0, 3}, 0, HostFlags::kReadOnly, false},
        {"Hardware DorvelMk2 Filter Display", {3}, 10, HostFlags::kNone, false},
        {"Hardware DorvelMk2 Filter Mode", {3}, 2, HostFlags::kNone, false},
        {"MIDITakeOverMode", {2, 3}, 3, HostFlags::kNone, false},
        {"GUI Visible", {3}, 2, HostFlags::kNone, true},
        {"PluginHostType", {3}, 48, HostFlags::kNone, false},
        {"PolyLimiter", {3}, 513, HostFlags::kNone, true},
        {"PolyBudget", {3}, 1001, HostFlags::kNone, true},
        {"PolyMaxAllowedCPU", {3}, 0, HostFlags::kNone, true},
        {"HardwareMappingChanged", {1}, 2, HostFlags::kNone, false},
        {"EnableAccessibility", {3, 4}, 2, HostFlags::kNone, false},
        {"HardwareReceiveSoftConnect", {3, 4}, 2, HostFlags::kReadOnly, false},
        {"HardwareSendSoftConnect", {3, 4}, 2, HostFlags::kReadOnly, false},
        {"WarnSafetyClip", {3}, 0, HostFlags::kNone, false},
        {"GlobalInputMidiChannel", {0, 2, 3}, 17, HostFlags::kNone, false},
    };
    for (const Row& row : rows)
    {
        const ParamDescriptor& descriptor = ByName(table, row.name);
        EXPECT_EQ(SetFlags(descriptor), row.flags) << row.name;
        EXPECT_EQ(descriptor.GetItemList().texts.size(), row.items) << row.name;
        EXPECT_EQ(descriptor.mDiscrete, row.items > 0) << row.name;
        EXPECT_EQ(descriptor.mHostFlags, row.hostFlags) << row.name;
        EXPECT_EQ(descriptor.mTransmission == kTransmitToMainProcessor, row.transmitted) << row.name;
        if (row.transmitted)
        {
            EXPECT_EQ(descriptor.mProcessorParamName, row.name);
        }
    }

    EXPECT_EQ(ByName(table, "MIDI Channel").GetItemList().texts.front(), "All");
    EXPECT_EQ(ByName(table, "MIDI Channel").mTextDescription, "Defines the instrument input MIDI channel");
    EXPECT_EQ(ByName(table, "MIDI Controller").GetItemList().texts, (std::vector<std::string>{"Generic", "Dorvel"}));
    EXPECT_EQ(ByName(table, "MIDITakeOverMode").mDisplayName, "Fader Pick-Up Mode");
    EXPECT_EQ(ByName(table, "MIDITakeOverMode").mDefaultValue.GetFloat(), 1.0f);
    EXPECT_EQ(ByName(table, "HardwareSendSoftConnect").mDisplayName, "Hardware Send Soft Connect");
    EXPECT_EQ(ByName(table, "CPU").mDisplayName, "CPU");

    const ItemList& poly = ByName(table, "PolyLimiter").GetItemList();
    EXPECT_EQ(poly.texts[0], "None");
    EXPECT_EQ(poly.texts[512], "512");
    EXPECT_EQ(poly.processorValues[512], 512);
    EXPECT_FALSE(poly.automaticValues);
    EXPECT_EQ(ByName(table, "PluginHostType").GetItemList().texts[38], "Studio One");

    struct DataRow
    {
        const char* name;
        size_t size;
        uint8_t fill;
    };
    for (const DataRow& row : {DataRow{"ParamIdMidiAssignmentChanged", 24, 0}, DataRow{"MidiControllerName", 32, 0},
                               DataRow{"Hardware Display", 1024, 0}, DataRow{"__HW_Mapped__7", 4, 0xff}})
    {
        const ParamValue& value = ByName(table, row.name).mDefaultValue;
        ASSERT_TRUE(value.IsData()) << row.name;
        EXPECT_EQ(value.GetSize(), row.size) << row.name;
        EXPECT_EQ(value.GetData()[row.size - 1], row.fill) << row.name;
    }
    EXPECT_TRUE(ByName(table, "__Mapped__3").HasMappingRole(kRoleMappingParam));
    EXPECT_EQ(table.GetMappingRoleParams().size(), 40u);
}

TEST_F(ReservedParametersTest, SonariumSwitchAndControllerDefault)
{
    ReservedParameterOptions options;
    options.mSonariumParams = false;
    const InstrumentParamDesc& table = Read(2007, true, options);
    // Exactly the mapping parameters go.
    const InstrumentParamDesc& withSonarium = Read(2011, true, {});
    EXPECT_EQ(table.GetNbInternalParams(),
              withSonarium.GetNbInternalParams() - withSonarium.GetMappingRoleParams().size());
    EXPECT_TRUE(table.GetMappingRoleParams().empty());
    EXPECT_FALSE(table.GetParamIdxFromName("__Mapped__0").has_value());
    EXPECT_EQ(ByName(table, "MIDI Controller").GetItemList().texts, (std::vector<std::string>{"None"}));
}

TEST_F(ReservedParametersTest, DeclaredReservedNames)
{
    LogCapture log({"description"});
    const InstrumentParamDesc& table = Read(2008, true, {}, {"Volume"}, {"CPU"});
    EXPECT_TRUE(log.Contains("Internal parameter CPU is automatically added on the ContentLoader - please remove it "
                             "from the param xml file"));
    EXPECT_EQ(*table.GetParamIdxFromName("CPU"), MakeParamId(0, 0, true)); // the declared one is kept
    EXPECT_EQ(table.GetNbInternalParams(), Read(2012, true, {}, {"Volume"}, {}).GetNbInternalParams()); // not twice

    // Other reserved names may not be declared.
    EXPECT_THROW(Read(2009, true, {}, {"Volume"}, {"Preview Mode"}), CException);
}

TEST_F(ReservedParametersTest, NoMainProcessorIsAnError)
{
    ProcessorDescriptors::DestroyInstance();
    InstrumentParamDescArray::GetInstance().AddInstrument(2010);
    ParametersParsingHelper helper(InstrumentParamDescArray::GetInstance().Get(2010), "Rivoz");
    try
    {
        InitVstReservedParameters(helper, true, {});
        FAIL();
    }
    catch (const CException& error)
    {
        EXPECT_EQ(std::string(error.what()).rfind("No main processor !(", 0), 0u);
    }
    helper.SetSection(ParametersParsingHelper::Section::kInternal);
    EXPECT_THROW(InitInternalReservedParameters(helper, {}), CException);
}

TEST_F(ReservedParametersTest, AShortKeyboardFamilyAtTheEndOfItsListIsReportedNotThrown)
{
    InstrumentParamDescArray::GetInstance().AddInstrument(2199);
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Get(2199);
    uint32_t index = 0;
    for (const char* name :
         {"VST3_CtrlAllSoundsOff", "VST3_CtrlAllNotesOff", "PresetLoading", "KeyboardNote1", "KeyboardNote2"})
        table.AddDescriptor(Declared(name), static_cast<ParamId>(index++));
    LogCapture log({"description"});
    bool passes = true;
    EXPECT_NO_THROW(passes = CheckCorvaneMandatoryParameterDescriptors(table, true));
    EXPECT_FALSE(passes);
    EXPECT_TRUE(log.Contains("[XML] One parameter KeyboardNote is defined - 128 need to be defined"));
}

TEST_F(ReservedParametersTest, MandatoryParameterCheck)
{
    const auto declareFamily = [](const std::string& family, int count) {
        std::vector<std::string> names;
        for (int i = 1; i <= count; ++i)
            names.push_back(family + std::to_string(i));
        return names;
    };
    const auto with = [](std::vector<std::string> names, std::initializer_list<const char*> more) {
        names.insert(names.end(), more.begin(), more.end());
        return names;
    };
    const std::vector<std::string> noteOffs{"VST3_CtrlAllSoundsOff", "VST3_CtrlAllNotesOff"};
    struct Case
    {
        std::vector<std::string> declared;
        bool readProcessors;
        bool passes;
        const char* logged;
    };
    const Case cases[] = {
        {noteOffs, true, true, nullptr},
        {with(declareFamily("KeyboardNote", 128), {"VST3_CtrlAllSoundsOff", "VST3_CtrlAllNotesOff"}), true, true,
         nullptr},
        {with(declareFamily("KeyboardNote", 127), {"VST3_CtrlAllSoundsOff", "VST3_CtrlAllNotesOff"}), true, false,
         "[XML] One parameter KeyboardNote is defined - 128 need to be defined"},
        {with(declareFamily("NoteColor", 12), {"VST3_CtrlAllSoundsOff", "VST3_CtrlAllNotesOff"}), true, false,
         "[XML] One parameter NoteColor is defined"},
        {{"VST3_CtrlAllNotesOff"}, true, false, "[XML] Cannot find mandatory parameter VST3_CtrlAllSoundsOff"},
        {{"VST3_CtrlAllSoundsOff"}, true, false, "[XML] Cannot find mandatory parameter VST3_CtrlAllNotesOff"},
        {{"Volume"}, false, true, nullptr},
    };
    uint32_t instrument = 2100;
    for (const Case& c : cases)
    {
        LogCapture log({"description"});
        InstrumentParamDesc& table = Read(instrument++, c.readProcessors, {}, with(c.declared, {"PresetLoading"}));
        EXPECT_EQ(CheckCorvaneMandatoryParameterDescriptors(table, c.readProcessors), c.passes)
            << (c.logged ? c.logged : "passes");
        if (c.logged)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        }
        const ParamDescriptor& presetLoading = ByName(table, "PresetLoading");
        EXPECT_FALSE(presetLoading.HasFlag(kFlagSavedInState));
        EXPECT_FALSE(presetLoading.HasFlag(kFlagSavedInPreset));
        EXPECT_TRUE(presetLoading.HasFlag(kFlagIgnoreOnLoad));
        EXPECT_TRUE(presetLoading.HasFlag(kFlagMidiAssignable)); // other flags kept
        if (c.passes && c.readProcessors)
        {
            EXPECT_TRUE(ByName(table, "VST3_CtrlAllNotesOff").HasFlag(kFlagIgnoreOnLoad));
            EXPECT_FALSE(ByName(table, "VST3_CtrlAllSoundsOff").HasFlag(kFlagSavedInPreset));
        }
    }
}
