// Parameter identifiers, the instrument descriptor tables and their lookups.
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Params/ParametersParsingHelper.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"

#include "basictools/common/CException.h"
#include "basictools/math/mapping/PotardMapping.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>

using namespace Corvane;

namespace
{
// Checks the parameter identifier arithmetic, the descriptor table kept for an instrument with its
// lookups by name, category, MIDI controller and processor index, and the list of processors. A
// descriptor built here goes through ParametersParsingHelper, host section first and internal
// section after SetSection, into a table, and is read back through that table or through free
// functions that take the instrument id. The tables sit in a process-wide array and outlive the
// test that fills them, so a new test needs an unused instrument id. Where a log message is
// checked, the LogCapture has to exist before the call that writes it.
ParamDescriptor Named(const std::string& name, int32_t hostFlags = HostFlags::kAutomatable)
{
    ParamDescriptor descriptor;
    descriptor.mName = name;
    descriptor.mHostFlags = hostFlags;
    return descriptor;
}

/// A fresh table for an instrument id used by one test only.
InstrumentParamDesc& NewTable(uint32_t instrumentId)
{
    // The id has to be added before the lookup, because Get throws std::out_of_range for an
    // instrument the array does not hold.
    InstrumentParamDescArray::GetInstance().AddInstrument(instrumentId);
    return InstrumentParamDescArray::GetInstance().Get(instrumentId);
}

/// A fresh table with the given host descriptors, then the given internal ones.
InstrumentParamDesc& NewTable(uint32_t instrumentId, const std::vector<std::string>& host,
                              const std::vector<std::string>& internal)
{
    // A new helper files descriptors in the host section, so the first loop needs no SetSection.
    InstrumentParamDesc& table = NewTable(instrumentId);
    ParametersParsingHelper helper(table);
    for (const std::string& name : host)
        helper.InsertDescriptor(Named(name));
    // From here the index starts again at 0 and the ids carry bit 31. With one host name and two
    // internal ones, the last descriptor gets MakeParamId(0, 1, true).
    helper.SetSection(ParametersParsingHelper::Section::kInternal);
    for (const std::string& name : internal)
        helper.InsertDescriptor(Named(name));
    return table;
}
} // namespace

// An id is slot * 1000000 + index, with bit 31 set for an internal parameter. Slot 2 and index 5
// give 2000005, and the internal form adds 0x80000000 to that. Index 999999 is the last one a slot
// can hold: one more would turn 2999999 into 3000000, which reads as slot 3, index 0.
TEST(ParamIdArithmetic, SlotsIndicesAndInternalBit)
{
    struct Case
    {
        uint32_t slot;
        uint32_t index;
        bool internal;
        uint32_t bits;
    };
    for (const Case& c : {Case{0, 0, false, 0u}, Case{0, 17, false, 17u}, Case{1, 5, false, 1000005u},
                          Case{2, 5, true, 0x80000000u | 2000005u}, Case{2, 999999, false, 2999999u},
                          Case{0, 3, true, 0x80000003u}})
    {
        const ParamId id = MakeParamId(c.slot, c.index, c.internal);
        // The cast compares bit patterns, so bit 31 counts as 0x80000000 whatever the signedness
        // of ParamId.
        EXPECT_EQ(static_cast<uint32_t>(id), c.bits);
        EXPECT_EQ(GetSlotFromParamId(id), c.slot);
        EXPECT_EQ(IsInternalParamId(id), c.internal);
        EXPECT_EQ(GetParamIndexFromParamId(id), c.index);
        // Removing the slot must keep the internal bit: 0x80000000 | 2000005 becomes 0x80000000 |
        // 5, not plain 5. Adding the slot again then restores the exact id.
        EXPECT_EQ(RemoveSlotFromParamId(id), MakeParamId(0, c.index, c.internal));
        EXPECT_EQ(AddSlotToParamId(RemoveSlotFromParamId(id), c.slot), id);
    }
    // Slot 0 has no prefix, so its names are the same as those stored in the table.
    EXPECT_EQ(GetSlotParamName(0, "Gain"), "Gain");
    EXPECT_EQ(GetSlotParamName(1, "Gain"), "_Slot1_Gain");
    EXPECT_EQ(GetSlotParamName(2, "Gain"), "_Slot2_Gain");
}

TEST(ParamIdArithmetic, MIDICCHelperRange)
{
    EXPECT_TRUE(IsMIDICCHelperIndex(100, 100));
    // The helper range holds 2080 indices counted from the first one, so with a first index of 100
    // it ends at 2179.
    EXPECT_TRUE(IsMIDICCHelperIndex(100, 2179));
    EXPECT_FALSE(IsMIDICCHelperIndex(100, 2180));
    EXPECT_FALSE(IsMIDICCHelperIndex(100, 99));
    // ~0u stands for a first index that was not set, and nothing may count as a helper then. This
    // needs its own check: in unsigned arithmetic 5 - ~0u wraps to 6, which would look like a
    // place inside the range.
    EXPECT_FALSE(IsMIDICCHelperIndex(~0u, 5));
}

// Gives its tests one shared table with three host and six internal descriptors. The table stays
// in the process-wide array between tests, so whatever a test inserts is seen by the ones that run
// after it. Several checks rely on there being exactly three host parameters.
class InstrumentParamDescTest : public ::testing::Test
{
protected:
    static constexpr uint32_t kInstrument = 1001;

    void SetUp() override
    {
        // SetUp runs before each test of the fixture, but inserting a name twice into a table
        // throws, so the filling is done only when the instrument is not in the array yet.
        if (InstrumentParamDescArray::GetInstance().Contains(kInstrument))
            return;
        InstrumentParamDesc& table = NewTable(kInstrument);
        ParametersParsingHelper helper(table);
        helper.InsertDescriptor(Named("Gain"));
        helper.InsertDescriptor(Named("Tone"));
        helper.InsertDescriptor(Named("Meter", HostFlags::kMeterValue));
        helper.SetSection(ParametersParsingHelper::Section::kInternal);
        for (int i = 0; i < 6; ++i)
            helper.InsertDescriptor(Named("Internal" + std::to_string(i), HostFlags::kNone));
    }

    static InstrumentParamDesc& Table() { return InstrumentParamDescArray::GetInstance().Get(kInstrument); }
};

TEST_F(InstrumentParamDescTest, InsertionAssignsIdentifiersAndDisplayNames)
{
    EXPECT_EQ(GetNbVstParams(kInstrument), 3u);
    EXPECT_EQ(GetNbInternalParams(kInstrument), 6u);
    EXPECT_EQ(Table().GetParamIdxFromName("Tone"), 1);
    EXPECT_EQ(Table().GetParamIdxFromName("Internal5"), MakeParamId(0, 5, true));
    // Named sets no display name. Insertion fills it with the parameter's name.
    EXPECT_EQ(Table().GetDescriptor(1).mDisplayName, "Tone");
    EXPECT_EQ(Table().GetDescriptor(MakeParamId(0, 2, true)).mName, "Internal2");
    EXPECT_EQ(GetInstrumentParamDesc(kInstrument), &Table());
    // For an instrument without a table the free functions answer with nullptr or 0, while Get on
    // the array throws. Code that cannot be sure of the id should use the former.
    EXPECT_EQ(GetInstrumentParamDesc(0), nullptr);
    EXPECT_EQ(GetInstrumentParamDesc(4242), nullptr);
    EXPECT_EQ(GetNbVstParams(4242), 0u);
    EXPECT_THROW(InstrumentParamDescArray::GetInstance().Get(4242), std::out_of_range);
}

TEST_F(InstrumentParamDescTest, NameLookupsWithSlotPrefixes)
{
    struct Case
    {
        const char* name;
        std::optional<ParamId> id;
    };
    // When a prefix parses, the rest is looked up and the slot is added to the id: "_Slot2_Tone"
    // splits into slot 2 and "Tone", which has index 1, and gives 2000001. When it does not parse,
    // the whole text is looked up as a name, and no descriptor here has such a name.
    const Case cases[] = {
        {"Tone", 1},
        {"_Slot2_Tone", 2000001},
        {"_Slot1_Internal5", MakeParamId(1, 5, true)},
        {"_Slot2xTone", std::nullopt},       // no "_" after the number: the whole text is the name
        {"_SlotX_Tone", std::nullopt},       // no number
        {"_Slot2", std::nullopt},            // the number ends the text
        {"_Slot99999999999_Tone", std::nullopt}, // too large
        {"Missing", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParameterDescriptors::GetParamIdFromName(kInstrument, c.name), c.id) << c.name;
    EXPECT_EQ(ParameterDescriptors::GetSlotParamIdFromName(kInstrument, 2, "Tone"), 2000001);
    EXPECT_EQ(ParameterDescriptors::GetParamIdxFromName(4242, "Tone"), std::nullopt);

    // A descriptor whose own name looks like a slot prefix is still found when no slot parses.
    ParamDescriptor odd = Named("_Slot2xOdd", HostFlags::kNone);
    ParametersParsingHelper helper(Table());
    helper.SetSection(ParametersParsingHelper::Section::kInternal);
    // Goes into the internal section, so the host count of 3 that other tests check does not
    // change. The lookup below finds it because the "x" after the number keeps the text from being
    // read as slot 2.
    const ParamId oddId = helper.InsertDescriptor(odd);
    EXPECT_EQ(ParameterDescriptors::GetParamIdFromName(kInstrument, "_Slot2xOdd"), oddId);
}

TEST_F(InstrumentParamDescTest, FailedLookupsLogAndGiveTheDefaultDescriptor)
{
    LogCapture log(SystemTempPath("params_tables_log.conf"), {"internal", "parameters"});
    // An id out of range does not throw here: the caller gets a default descriptor, recognisable
    // by its empty name, and the log tells what went wrong.
    EXPECT_TRUE(Table().GetDescriptor(50).mName.empty());
    EXPECT_TRUE(log.HasLocatedMessage("internal", CLog::kError, "GetDescriptor",
                                      "out of range vst param id \n[LOG] ## inId = 50\n"
                                      "[LOG] ## mVstParamDescriptors.size() = 3"));
    EXPECT_TRUE(Table().GetDescriptor(MakeParamId(0, 60, true)).mName.empty());
    // Another case of this fixture adds an internal descriptor to the shared table.
    EXPECT_TRUE(log.HasLocatedMessage("internal", CLog::kError, "GetDescriptor",
                                      "out of range internal param idx \n[LOG] ## param_idx = 60\n"
                                      "[LOG] ## mInternalParamDescriptors.size() = " +
                                          std::to_string(GetNbInternalParams(kInstrument))));

    // A proxy built with 3 accepts slots 0 to 2.
    const InstrumentParamDescProxy proxy(3);
    uint32_t slot = 0;
    EXPECT_TRUE(proxy.GetSlotIdFromParamId(MakeParamId(2, 1, false), slot));
    EXPECT_EQ(slot, 2u);
    // The slot is written even when the call fails, so the caller must look at the result before
    // using it. The internal bit does not disturb the value: the slot still reads as 3.
    EXPECT_FALSE(proxy.GetSlotIdFromParamId(MakeParamId(3, 1, true), slot));
    EXPECT_EQ(slot, 3u);
    EXPECT_TRUE(log.HasLocatedMessage("internal", CLog::kError, "GetSlotIdFromParamId",
                                      "out of range slot id \n[LOG] ## outSlotId = 3\n[LOG] ## mSlotNb = 3"));
    EXPECT_EQ(proxy.GetDescriptor(MakeParamId(2, 1, false), kInstrument).mName, "Tone");
    EXPECT_EQ(proxy.GetDescriptor(MakeParamId(2, 4, true), kInstrument).mName, "Internal4");
    // Index 1 exists in the table, but slot 3 does not exist in the proxy, so the default
    // descriptor comes back, with an empty display name and a default value of 0.5.
    const ParamDescriptor& fallback = proxy.GetDescriptor(MakeParamId(3, 1, false), kInstrument);
    EXPECT_TRUE(fallback.mDisplayName.empty());
    EXPECT_EQ(fallback.mDefaultValue.GetFloat(), 0.5f);
    EXPECT_TRUE(log.HasLocatedMessage("internal", CLog::kError, "GetDescriptor",
                                      "out of range param id 3000001. Deduced slot id :3"));
    EXPECT_TRUE(ParameterDescriptors::GetDescriptor(proxy, 4242, 0).mName.empty());

    // An id past the instrument table has no name to show: its number stands for it.
    EXPECT_TRUE(IsParamIndexOutOfRange(kInstrument, 3, true));
    EXPECT_TRUE(log.HasLocatedMessage("parameters", CLog::kError, "IsParamIndexOutOfRange",
                                      "InstrumentParamDescProxy: out of range vst param index \n"
                                      "[LOG] ## inSlotParamIdx = 3\n[LOG] ## inInstrumentId = 1001"));
    // The last argument chooses the list to check against: true for host, false for internal. With
    // three host parameters 2 is the last valid index, whereas 5 is valid only among the internal
    // ones.
    EXPECT_FALSE(IsParamIndexOutOfRange(kInstrument, 2, true));
    EXPECT_FALSE(IsParamIndexOutOfRange(kInstrument, 5, false));
    EXPECT_TRUE(IsParamIndexOutOfRange(4242, 0, true));
}

TEST(InstrumentParamDesc, OutOfRangeIndexLogNamesTheInstrument)
{
    // Instrument 73's place in the process-wide array is borrowed for this case and given back.
    constexpr uint32_t kNamed = 73;
    InstrumentParamDescArray& array = InstrumentParamDescArray::GetInstance();
    // Exchange puts the new table in the array and hands the previous one to the caller, who owns
    // it until it is given back.
    std::unique_ptr<InstrumentParamDesc> held =
        array.Exchange(kNamed, std::make_unique<InstrumentParamDesc>());
    {
        // The helper works on the borrowed table, so its scope ends before that table is taken out
        // of the array again.
        ParametersParsingHelper helper(array.Get(kNamed));
        helper.InsertDescriptor(Named("Host0"));
        helper.SetSection(ParametersParsingHelper::Section::kInternal);
        helper.InsertDescriptor(Named("Internal0", HostFlags::kNone));
    }
    LogCapture log(SystemTempPath("params_named_log.conf"), {"parameters"});
    // The results are kept in variables because the checks come after the table has been given
    // back.
    const bool hostOut = IsParamIndexOutOfRange(kNamed, 1, true);
    const bool internalOut = IsParamIndexOutOfRange(kNamed, 4, false);
    // The temporary table comes back from this call and is destroyed at once, since nobody keeps
    // it. Nothing may refer to its descriptors after this line.
    array.Exchange(kNamed, std::move(held));

    EXPECT_TRUE(hostOut);
    EXPECT_TRUE(internalOut);
    // The log shows a name for this instrument, while instrument 1001 in the fixture's test
    // appears as its number.
    EXPECT_TRUE(log.HasLocatedMessage("parameters", CLog::kError, "IsParamIndexOutOfRange",
                                      "InstrumentParamDescProxy: out of range vst param index \n"
                                      "[LOG] ## inSlotParamIdx = 1\n[LOG] ## inInstrumentId = Tessaro3"));
    EXPECT_TRUE(log.HasLocatedMessage("parameters", CLog::kError, "IsParamIndexOutOfRange",
                                      "InstrumentParamDescProxy: out of range internal param index \n"
                                      "[LOG] ## inSlotParamIdx = 4\n[LOG] ## inInstrumentId = Tessaro3"));
}

TEST_F(InstrumentParamDescTest, DuplicateNamesAndMandatoryLookupsThrow)
{
    try
    {
        ParametersParsingHelper helper(Table());
        helper.InsertDescriptor(Named("Gain"));
        FAIL() << "a duplicate name must throw";
    }
    catch (const CException& error)
    {
        // Searching backwards from position 0 can match only at the start, so this checks the
        // beginning of the message and leaves the text after the bracket open.
        EXPECT_EQ(std::string(error.what()).rfind("Gain: duplicate parameter name.(", 0), 0u) << error.what();
    }
    // The refused descriptor has left no trace: the host count is still 3.
    EXPECT_EQ(GetNbVstParams(kInstrument), 3u);
    // Index 3 is one past the last host parameter. GetDescriptor would log and return a default,
    // but the mandatory lookup throws.
    EXPECT_THROW(Table().GetDescriptorForCorvaneMandatoryParameter(3), CException);
    EXPECT_EQ(Table().GetDescriptorForCorvaneMandatoryParameter(0).mName, "Gain");
}

TEST(InstrumentParamDesc, AutomatableHostParametersMustComeFirst)
{
    InstrumentParamDesc& table = NewTable(1002);
    ParametersParsingHelper helper(table);
    helper.InsertDescriptor(Named("A"));
    helper.InsertDescriptor(Named("B", HostFlags::kBypass)); // bit 0 set: automatable
    helper.InsertDescriptor(Named("C", HostFlags::kReadOnly));
    try
    {
        helper.InsertDescriptor(Named("D"));
        FAIL() << "an automatable parameter after a read-only one must throw";
    }
    catch (const CException& error)
    {
        // The double space before "is" belongs to the message. Only this part is searched for, so
        // text around it may vary.
        EXPECT_NE(std::string(error.what())
                      .find("Parameter D can't be automatable because the previous parameter  is non automatable."),
                  std::string::npos);
    }
    // The helper remains usable after the exception, and the internal list counts its own indices
    // from 0.
    helper.SetSection(ParametersParsingHelper::Section::kInternal);
    EXPECT_EQ(helper.InsertDescriptor(Named("E")), MakeParamId(0, 0, true)); // internal list: no order rule
}

TEST(InstrumentParamDesc, CategoryListsFollowTheFlags)
{
    InstrumentParamDesc& table = NewTable(1003);
    ParametersParsingHelper helper(table);

    ParamDescriptor stateOnly = Named("StateOnly");
    // A new descriptor is saved both in state and in preset. Clearing only the preset flag puts id
    // 0 in the state-only list and in the host list restored from state.
    stateOnly.SetFlag(kFlagSavedInPreset, false);
    stateOnly.mEngineListener = true;
    helper.InsertDescriptor(stateOnly);

    ParamDescriptor unsaved = Named("Unsaved");
    // Without any flag left, id 1 is saved nowhere and is expected among the unsaved parameters.
    // The load flag and the stream then add it to two further lists.
    unsaved.ClearFlags();
    unsaved.SetFlag(kFlagOptimizeLoad);
    unsaved.mHasStream = true;
    helper.InsertDescriptor(unsaved);

    ParamDescriptor ignored = Named("Ignored");
    // Id 2 keeps its default save flags, but ignoring it on load keeps it out of both host restore
    // lists. The mapping role is filed independently of that.
    ignored.SetFlag(kFlagIgnoreOnLoad);
    ignored.SetMappingRole(kRoleMappable);
    helper.InsertDescriptor(ignored);

    ParamDescriptor samplePath = Named("SamplePath");
    samplePath.ClearFlags();
    // Id 3 has no save flag and is listed as unsaved, yet the sample path flag still places it in
    // both restore lists.
    samplePath.SetFlag(kFlagAudioSamplePath);
    helper.InsertDescriptor(samplePath);

    ParamDescriptor notSent = Named("NotSent");
    // Id 4 has the default save flags and asks for an engine listener, yet it is expected in
    // neither the restore lists nor the listener list. One empty versioned mapping is enough to
    // get it listed there.
    notSent.mTransmission = kNotTransmitted;
    notSent.mEngineListener = true;
    notSent.mVersionedMappings.emplace_back();
    helper.InsertDescriptor(notSent);

    helper.SetSection(ParametersParsingHelper::Section::kInternal);
    ParamDescriptor pref = Named("Pref", HostFlags::kNone);
    pref.SetFlag(kFlagSavedInPrefFile);
    helper.InsertDescriptor(pref);
    ParamDescriptor data = Named("Data", HostFlags::kNone);
    // The kind of default value selects the internal restore list: this descriptor, internal index
    // 1, goes to the data list, and Pref, with its untouched default, to the float list.
    data.mDefaultValue.SetData(nullptr, 8);
    helper.InsertDescriptor(data);

    // Reduces the entries to their ids, so that both content and order are compared.
    const auto ids = [](const std::vector<InstrumentParamDesc::IdAndDescriptor>& list) {
        std::vector<ParamId> result;
        for (const auto& entry : list)
            result.push_back(entry.mId);
        return result;
    };
    using Ids = std::vector<ParamId>;
    const ParamId prefId = MakeParamId(0, 0, true);
    EXPECT_EQ(table.GetStateOnlyParams(), Ids({0}));
    EXPECT_EQ(table.GetUnsavedParams(), Ids({1, 3}));
    EXPECT_EQ(table.GetOptimizedLoadParams(), Ids({1}));
    EXPECT_EQ(ids(table.GetMappingRoleParams()), Ids({2}));
    EXPECT_EQ(ids(table.GetPrefFileParams()), Ids({prefId}));
    EXPECT_EQ(ids(table.GetEngineListenerParams()), Ids({0}));
    EXPECT_EQ(table.GetVersionedMappingParams().size(), 1u);
    // This list is a set, so it is ordered by id and not by insertion.
    EXPECT_EQ(table.GetStreamParams(), std::set<ParamId>({1}));

    const auto& host = table.GetRestoreLists(InstrumentParamDesc::kRestoreHost);
    EXPECT_EQ(ids(host.mFromState), Ids({0, 3}));
    EXPECT_EQ(ids(host.mFromPreset), Ids({3}));
    // Internal restore entries are filed without bit 31.
    EXPECT_EQ(ids(table.GetRestoreLists(InstrumentParamDesc::kRestoreInternalFloat).mFromState), Ids({0}));
    EXPECT_EQ(ids(table.GetRestoreLists(InstrumentParamDesc::kRestoreInternalData).mFromPreset), Ids({1}));
    // References stay valid however long the lists grow.
    EXPECT_EQ(table.GetPrefFileParams().front().mDescriptor, &table.GetDescriptor(prefId));
}

TEST(InstrumentParamDesc, SaveFlagsDecideTheIdListsAndTheHostPair)
{
    InstrumentParamDesc& table = NewTable(1009);
    ParametersParsingHelper helper(table);
    // Saved in state and in preset: both lists of the host pair, neither id list.
    ParamDescriptor both = Named("Both");
    // The expectations for id 0 rest on these default flags, so the test stops here if they ever
    // change.
    ASSERT_TRUE(both.HasFlag(kFlagSavedInState) && both.HasFlag(kFlagSavedInPreset));
    helper.InsertDescriptor(both);
    // Saved in neither but reset on load: not an unsaved parameter.
    ParamDescriptor reset = Named("Reset");
    reset.ClearFlags();
    reset.SetFlag(kFlagResetOnLoad);
    helper.InsertDescriptor(reset);
    ParamDescriptor unsaved = Named("Unsaved");
    unsaved.ClearFlags();
    helper.InsertDescriptor(unsaved);

    const auto ids = [](const std::vector<InstrumentParamDesc::IdAndDescriptor>& list) {
        std::vector<ParamId> result;
        for (const auto& entry : list)
            result.push_back(entry.mId);
        return result;
    };
    using Ids = std::vector<ParamId>;
    EXPECT_EQ(table.GetStateOnlyParams(), Ids({}));
    // Id 1 also lacks both save flags, but its reset on load keeps it out, which leaves only id 2.
    EXPECT_EQ(table.GetUnsavedParams(), Ids({2}));
    const auto& host = table.GetRestoreLists(InstrumentParamDesc::kRestoreHost);
    EXPECT_EQ(ids(host.mFromState), Ids({0}));
    EXPECT_EQ(ids(host.mFromPreset), Ids({0}));
}

TEST(InstrumentParamDesc, MidiControllerTargetsWithChannelVariants)
{
    InstrumentParamDesc& table = NewTable(1004);
    ParametersParsingHelper helper(table);
    // The insertion order fixes the ids used below: ModWheel is 0, its channel variants are 1 to
    // 16, Sustain is 17, Breath is 18 and Channel1_Breath is 19.
    helper.InsertDescriptor(Named("ModWheel"));
    for (int channel = 1; channel <= 16; ++channel)
        helper.InsertDescriptor(Named("Channel" + std::to_string(channel) + "_ModWheel"));
    helper.InsertDescriptor(Named("Sustain"));
    helper.InsertDescriptor(Named("Breath"));
    helper.InsertDescriptor(Named("Channel1_Breath"));

    LogCapture log(SystemTempPath("params_midi_log.conf"), {"parameters"});
    // Registration builds a list for the controller, with the base parameter as element 0 and the
    // variants of channels 1 and up after it. Controller 1 gets 17 elements, controller 64 only
    // Sustain, and controller 2 gets 18 and 19, with a log entry because the variants stop after
    // the first.
    table.AddMidiControllerParam("ModWheel", 1);
    table.AddMidiControllerParam("Sustain", 64);
    table.AddMidiControllerParam("Breath", 2);
    // No descriptor has this name, so controller 3 gets no target and its lookup returns nullopt.
    table.AddMidiControllerParam("Unknown", 3);
    EXPECT_TRUE(log.Contains("A MIDI channel VST3 param is missing: Channel2_Breath"));

    // Channels passed to the lookup count from 0, while names count from 1, so channel c takes
    // element c + 1. If the list has no such element, the base parameter answers.
    EXPECT_EQ(GetMidiControllerParam(1004, 1, 4), 5);  // channel 4 takes the variant of channel 5
    EXPECT_EQ(GetMidiControllerParam(1004, 1, 17), 0); // all channels: the base parameter
    EXPECT_EQ(GetMidiControllerParam(1004, 1, 15), 16);
    EXPECT_EQ(GetMidiControllerParam(1004, 1, 16), 0); // no element 17
    for (int channel : {0, 5, 17})
        EXPECT_EQ(GetMidiControllerParam(1004, 64, channel), 17);
    // The list of controller 2 is 18, 19: channel 0 takes element 1, and channel 3 would need
    // element 4 and falls back to 18.
    EXPECT_EQ(GetMidiControllerParam(1004, 2, 0), 19);
    EXPECT_EQ(GetMidiControllerParam(1004, 2, 3), 18);
    EXPECT_EQ(GetMidiControllerParam(1004, 3, 0), std::nullopt);

    // A second registration of a controller appends to its list: element 0 stays the first one's.
    table.AddMidiControllerParam("Sustain", 2);
    // The list is now 18, 19, 17. Channel 1 therefore reaches element 2, which is Sustain,
    // although that is no channel variant, and channel 2 finds no element 3 and falls back to 18.
    EXPECT_EQ(GetMidiControllerParam(1004, 2, 17), 18);
    EXPECT_EQ(GetMidiControllerParam(1004, 2, 0), 19);
    EXPECT_EQ(GetMidiControllerParam(1004, 2, 1), 17);
    EXPECT_EQ(GetMidiControllerParam(1004, 2, 2), 18);

    // Binding changes the descriptors themselves, for base parameters and channel variants alike:
    // the host flags they were created with are gone and they can no longer be assigned to MIDI.
    for (ParamId bound : {0, 5, 16, 17})
    {
        const ParamDescriptor& descriptor = table.GetDescriptor(bound);
        EXPECT_EQ(descriptor.mHostFlags, HostFlags::kNone) << bound;
        EXPECT_FALSE(descriptor.HasFlag(kFlagMidiAssignable)) << bound;
        EXPECT_TRUE(descriptor.mBoundToMidiController) << bound;
    }

    table.AddMidiEventParam("Sustain", 3, 74);
    table.AddMidiEventParam("Breath", 3, 74); // replaces
    ParamId id = -1;
    // Here 0 means found and 1 not found, the reverse of a bool, so the result must not be tested
    // as if it were one.
    EXPECT_EQ(GetMidiEventParam(1004, 3, 74, id), 0);
    EXPECT_EQ(id, 18);
    EXPECT_EQ(GetMidiEventParam(1004, 4, 74, id), 1);
    EXPECT_EQ(GetMidiEventParam(4242, 3, 74, id), 1);
}

TEST(InstrumentParamDesc, ProcessorBindingsAndTransmission)
{
    InstrumentParamDesc& table = NewTable(1005, {"Host0"}, {"Internal0", "Internal1"});

    EXPECT_TRUE(table.SetDescriptorPlugInsBinding(0, std::nullopt, 7));
    // The second argument is the optional index in the pre-processor and the third the index in
    // the main processor. This parameter answers to both 9 and 8 in the reverse lookup below.
    EXPECT_TRUE(table.SetDescriptorPlugInsBinding(MakeParamId(0, 1, true), 9u, 8));
    EXPECT_EQ(table.GetDescriptor(0).mProcessorParamIndex, 7);
    EXPECT_EQ(table.GetDescriptor(MakeParamId(0, 1, true)).mSecondProcessorParamIndex, 9u);

    LogCapture log(SystemTempPath("params_binding_log.conf"), {"parameters"});
    EXPECT_FALSE(table.SetDescriptorPlugInsBinding(1, std::nullopt, 1));
    EXPECT_TRUE(log.HasLocatedMessage("parameters", CLog::kError, "SetDescriptorPlugInsBinding",
                                      "out of range vst param index \n[LOG] ## inParamId = 1"));
    EXPECT_FALSE(table.SetShouldBeSentToEngine(MakeParamId(0, 2, true)));
    EXPECT_TRUE(log.HasLocatedMessage("parameters", CLog::kError, "SetShouldBeSentToEngine",
                                      "out of range internal param index \n[LOG] ## param_index = 2"));
    EXPECT_FALSE(table.SetShouldBeSentToEngine(1));
    EXPECT_TRUE(log.HasLocatedMessage("parameters", CLog::kError, "SetShouldBeSentToEngine",
                                      "out of range vst param index \n[LOG] ## inParamId = 1"));
    // Whatever the name suggests, a successful call leaves the parameter marked as not
    // transmitted.
    EXPECT_TRUE(table.SetShouldBeSentToEngine(0));
    EXPECT_EQ(table.GetDescriptor(0).mTransmission, kNotTransmitted);

    ParamId id = 0;
    // The reverse lookup finds the parameter bound to a processor index and adds the slot asked
    // for: index 7 belongs to host parameter 0, so slot 2 gives 2000000.
    EXPECT_TRUE(GetParamIdFromProcessorParamIndex(1005, 2, 7, id));
    EXPECT_EQ(id, 2000000);
    EXPECT_TRUE(GetParamIdFromProcessorParamIndex(1005, 1, 9, id)); // the pre-processor's index
    EXPECT_EQ(id, MakeParamId(1, 1, true));
    EXPECT_TRUE(GetParamIdFromProcessorParamIndex(1005, 0, 8, id));
    EXPECT_EQ(id, MakeParamId(0, 1, true));
    EXPECT_FALSE(GetParamIdFromProcessorParamIndex(1005, 0, 99, id));
    EXPECT_FALSE(GetParamIdFromProcessorParamIndex(4242, 0, 7, id));
}

TEST(InstrumentParamDesc, FirstMIDICCHelperAndMappingTables)
{
    InstrumentParamDesc& table = NewTable(1006);
    LogCapture log(SystemTempPath("params_helper_log.conf"), {"internal"});
    // Reading the index before it is set does not throw. It returns ~0u and logs a failed
    // condition.
    EXPECT_EQ(table.GetFirstMIDICCHelperVstIndex(), ~0u);
    // The assertion form, whole: the check, its file and line, then the located message.
    const std::regex assertion(
        R"(.* \| internal +\| error +\| Condition failed  => mFirstMIDIHelper != static_cast<uint32_t>\(~0\))"
        R"(\nin file : InstrumentParamDesc\.cpp:[0-9]+\n)"
        R"(First midi helper index is not initialized InstrumentParamDesc\.cpp:[0-9]+ \[GetFirstMIDICCHelperVstIndex\] \n)");
    const std::vector<std::string> lines = log.Lines();
    // The pattern contains line breaks and must match an entry entirely, so one log entry has to
    // hold the whole three-line message. The count also rules out a repeated report.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return std::regex_match(line, assertion); }),
              1)
        << ::testing::PrintToString(lines);
    table.SetFirstMIDICCHelperVstIndex(42);
    EXPECT_EQ(GetFirstMIDICCHelperVstIndex(1006), 42);
    // An unknown instrument gives -1 here, without a table to ask.
    EXPECT_EQ(GetFirstMIDICCHelperVstIndex(4242), -1);

    EXPECT_TRUE(table.AddMappingTable("curve", std::make_unique<MappingTools::TablePotardMapping>(
                                                   std::vector<float>{1.0f, 2.0f, 4.0f})));
    // A name already taken is refused and the first table stays, which the maximum of 4 rather
    // than 6 confirms.
    EXPECT_FALSE(table.AddMappingTable("curve", std::make_unique<MappingTools::TablePotardMapping>(
                                                    std::vector<float>{5.0f, 6.0f})));
    ASSERT_NE(table.FindMappingTable("curve"), nullptr);
    EXPECT_EQ(table.FindMappingTable("curve")->GetMax(), 4.0f);
    EXPECT_EQ(table.FindMappingTable("other"), nullptr);
}

TEST(InstrumentParamDesc, DumpParamNamesSkipsTheMIDICCHelpers)
{
    InstrumentParamDesc& table = NewTable(1007);
    ParametersParsingHelper helper(table);
    ParamDescriptor gain = Named("Gain");
    // A display name set beforehand survives insertion, unlike an empty one, which is replaced by
    // the name.
    gain.mDisplayName = "Gain & Level";
    helper.InsertDescriptor(gain);
    helper.InsertDescriptor(Named("MIDI CC helper 0 [1]", HostFlags::kMidiCCHelper));
    helper.SetSection(ParametersParsingHelper::Section::kInternal);
    helper.InsertDescriptor(Named("CPU"));

    const std::string path = SystemTempPath("params_dump_names.xml");
    ASSERT_TRUE(DumpParamNames(path, 1007));
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "<rootnode>\n<vst>\n<param name=\"Gain\" display_name=\"Gain & Level\"/>\n</vst>\n"
                          "<internal>\n<param name=\"CPU\" display_name=\"CPU\"/>\n</internal>\n</rootnode>\n\n");
    // A path that cannot be opened is reported by the return value, but an unknown instrument
    // throws.
    EXPECT_FALSE(DumpParamNames("/nonexistent-folder/x.xml", 1007));
    EXPECT_THROW(DumpParamNames(path, 4242), std::out_of_range);
    std::filesystem::remove(path);
}

TEST(InstrumentParamDesc, ReadParamNamesGivesKnownNamesTheirDisplayNames)
{
    InstrumentParamDesc& table = NewTable(1008, {"Gain"}, {"CPU"});

    const std::string path = SystemTempPath("params_read_names.xml");
    // The unnamed stream is closed at the end of the statement, so the file is complete before it
    // is read. "Gone" matches no descriptor and must be passed over without making the read fail.
    std::ofstream(path) << "<?xml version=\"1.0\"?><rootnode><vst><param name=\"Gain\" display_name=\"Level\"/>"
                           "<param name=\"Gone\" display_name=\"Old\"/></vst>"
                           "<internal><param name=\"CPU\" display_name=\"Load\"/></internal></rootnode>";
    ASSERT_TRUE(ReadParamNames(path, 1008));
    EXPECT_EQ(table.GetVstParamDescriptors()[0].mDisplayName, "Level");
    EXPECT_EQ(table.GetInternalParamDescriptors()[0].mDisplayName, "Load");

    // What is not a names file leaves the names as they are.
    LogCapture log(SystemTempPath("params_read_names_log.conf"), {"parameters"});
    const std::string broken = SystemTempPath("params_read_names_broken.xml");
    struct Case
    {
        std::string text; // empty: no file
        uint32_t instrument;
    };
    // The cases are a file that does not exist, XML that breaks off, a wrong root element, and an
    // acceptable root for an instrument without a table.
    for (const Case& c : {Case{"", 1008}, Case{"<rootnode><vst><param name=", 1008},
                          Case{"<other><vst><param name=\"Gain\" display_name=\"X\"/></vst></other>", 1008},
                          Case{"<rootnode/>", 4243}})
    {
        // Removes what the previous case wrote, since otherwise an empty text would not mean a
        // missing file.
        std::filesystem::remove(broken);
        if (!c.text.empty())
            std::ofstream(broken) << c.text;
        EXPECT_FALSE(ReadParamNames(broken, c.instrument)) << c.text;
    }
    // The file with the wrong root named Gain "X", so "Level" shows that its content was not
    // applied.
    EXPECT_EQ(table.GetVstParamDescriptors()[0].mDisplayName, "Level");
    EXPECT_TRUE(log.Contains("Parameter names file"));
    std::filesystem::remove(path);
    std::filesystem::remove(broken);
}

TEST(ProcessorDescriptorTable, AddFindAndDump)
{
    // Starts from an empty list, so that ids count from 0. The reference is taken only afterwards,
    // because destroying the instance would leave an earlier one dangling.
    ProcessorDescriptors::DestroyInstance();
    ProcessorDescriptors& processors = ProcessorDescriptors::GetInstance();
    LogCapture log(SystemTempPath("params_processors_log.conf"), {"description"});
    EXPECT_TRUE(processors.Add("lib/a.so", "Main", true));
    EXPECT_TRUE(processors.Add("lib/b.so", "Pre", false));
    // An entry with an empty type or name is refused and uses up no id, so the count stays at 2.
    EXPECT_FALSE(processors.Add("lib/c.so", "", false));
    EXPECT_FALSE(processors.Add("", "Other", false));
    EXPECT_TRUE(log.Contains("empty id or type of descriptor"));
    EXPECT_EQ(processors.GetCount(), 2u);

    EXPECT_EQ(processors.Find("Pre").mId, 1);
    EXPECT_TRUE(processors.Find("Main").mIsMain);
    // Names are case-sensitive. A failed search returns a descriptor with id -1 and logs the name.
    EXPECT_EQ(processors.Find("main").mId, -1);
    EXPECT_TRUE(log.Contains("ProcessorDescriptors: processor not found: main"));
    EXPECT_EQ(processors.GetByIndex(1).mName, "Pre");
    // Index 2 equals the count, one past the end, and gives an empty descriptor instead of
    // failing.
    EXPECT_TRUE(processors.GetByIndex(2).mName.empty());
    EXPECT_EQ(processors.Dump(), "ProcessorDescriptor idx0 Type:lib/a.so Name:Main Id:0\n"
                                 "ProcessorDescriptor idx1 Type:lib/b.so Name:Pre Id:1\n");
    // Leaves no entries behind for other tests. The reference above must not be used after this.
    ProcessorDescriptors::DestroyInstance();
}
