// The controller's parameter registration, actions file, units and slot preferences, on test
// instruments whose descriptor tables the cases fill themselves.

#include "helpers/controller/ActionsFile.h"
#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/ActionsTestHarness.h"
#include "helpers/mixer/FakeLibrary.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetBundle.h"
#include "platform/linux/KnownFolders.h"
#include "wrapperlib/src/CorvaneProcessor/AudioSampleRecord.h"
#include "wrapperlib/src/VST3/ControllerPresetAdapter.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/actions/ParamForcer.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/ProxyParam.h"

#include <base/source/fstring.h>
#include "platform/vst3/MessageThread.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using namespace Corvane::WrapperLib::ActionsTesting;
using namespace Corvane::WrapperLib::ControllerTesting;
using namespace Corvane::WrapperLib;
using Access = BaseControllerTestAccess;

/// A controller whose slot 0 holds a test instrument. The cases act as a host entry point does:
/// under the message lock.
class ControllerRig : public ::testing::Test
{
protected:
    // The second argument of AddFloat makes a parameter internal. Volume is therefore the one
    // parameter the host sees, while the other two get internal ids and stay out of the host's
    // count.
    ControllerRig()
    {
        mVolume = mInstrument.AddFloat("Volume", false, 0.5f);
        mA = mInstrument.AddFloat("A", true, 0.1f);
        mB = mInstrument.AddFloat("B", true, 0.2f);
    }

    // The slot context is fetched anew for each registration. Passing instrument 0 empties the
    // slot, which some cases use to force a full rebuild.
    void Register(uint32_t instrument)
    {
        SlotContext block = mController->GetSlotContext(0);
        mController->AddParameters(block, Access::Tables(*mController), instrument);
    }

    /// Loads an actions file for slot 0; the exception's text, or empty.
    std::string LoadActions(const std::string& relative)
    {
        return LoadSlotActions(*mController, mTree.Path(relative));
    }

    TempTree mTree;
    // Declared before the controller, so the instrument and its descriptors are destroyed after
    // it.
    TestInstrument mInstrument;
    ParamId mVolume = 0;
    ParamId mA = 0;
    ParamId mB = 0;
    Steinberg::IPtr<BaseController> mController = Steinberg::owned(new BaseController());
    // Declared last, so the lock is taken once the controller exists and released before the
    // controller is destroyed. Constructor bodies, derived fixtures and test bodies all run while
    // it is held.
    const platform::vst3::HostCallLock mLock;
};

/// A float parameter kept in the slot's preference file, 0.0 by default.
ParamDescriptor PreferenceFloat(const std::string& name)
{
    ParamDescriptor descriptor;
    descriptor.mName = name;
    descriptor.mDisplayName = name;
    descriptor.mDefaultValue.SetFloat(0.0f);
    // The processor index keeps its default, so a case that wants the value sent to an engine has
    // to set mProcessorParamIndex itself.
    descriptor.SetFlag(kFlagSavedInPrefFile);
    return descriptor;
}

// Follows one slot through its life: first registration, the same instrument again, another
// instrument, and none.
TEST_F(ControllerRig, RegistrationGivesIdsAndTables)
{
    Register(mInstrument.Id());
    EXPECT_EQ(mController->getParameterCount(), 1);
    EXPECT_EQ(mController->GetParam(mA).GetId(), mA);
    EXPECT_TRUE(IsInternalParamId(mA));
    EXPECT_FLOAT_EQ(mController->GetParamValue(mB), 0.2f);
    EXPECT_FLOAT_EQ(mController->GetParamValue(mVolume), 0.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(mController->getParamNormalized(0)), 0.5f);
    // An unknown id reads as -1, which no normalised value can be. GetParam on an unknown id
    // throws instead, as the last check shows.
    EXPECT_EQ(mController->GetParamValue(kInvalidParamId), -1.0f);

    // Registering the same instrument again keeps the parameters and their values.
    mController->SetParam(2, mB, 0.7f);
    Register(mInstrument.Id());
    // The value 0.7 was picked to differ from the default of 0.2, so a registration that reset the
    // parameter would show.
    EXPECT_FLOAT_EQ(mController->GetParamValue(mB), 0.7f);

    // Registering instrument 0 empties the slot; its reserved rows become none.
    mInstrument.AddFloat("MIDI Channel", true);
    TestInstrument other;
    other.AddFloat("MIDI Channel", true);
    Register(other.Id());
    // The reserved row is found because the new instrument has a parameter named "MIDI Channel".
    // The same row must be gone after instrument 0 is registered.
    EXPECT_TRUE(mController->GetReservedInternalParamId(kReservedMidiChannel, 0));
    EXPECT_FALSE(mController->SetMono(true, true)) << "no Mono parameters";
    Register(0);
    EXPECT_FALSE(mController->GetReservedInternalParamId(kReservedMidiChannel, 0));
    EXPECT_EQ(mController->getParameterCount(), 0);
    EXPECT_THROW(mController->GetParam(mA), std::out_of_range);
}

TEST_F(ControllerRig, ActionsFileDispatchAndIncludes)
{
    // C is added before the registration, so that it is created together with the fixture's own
    // parameters.
    const ParamId c = mInstrument.AddFloat("C", true, 0.3f);
    Register(mInstrument.Id());
    // The forcer sits two includes down, so finding it in the slot's actions proves that includes
    // are followed through more than one file.
    mTree.Touch("inner.xml", ActionsXml("<param_forcer val=\"1.0\"><multiple_params param=\"A\"/></param_forcer>"));
    mTree.Touch("middle.xml", ActionsXml("<xmlfile_actions filename=\"inner.xml\"/>"));
    // Mixes a node that creates no action, a working include, an include of a file that does not
    // exist and a proxy. The load must still give no error, so a missing include is tolerated,
    // unlike the broken files of the next case.
    mTree.Touch("main.xml", ActionsXml("<constants/>\n<xmlfile_actions filename=\"middle.xml\"/>\n"
                                    "<xmlfile_actions filename=\"missing.xml\"/>\n"
                                    "<proxy_param><multiple_params param=\"Volume\"/><multiple_params param=\"B\"/>"
                                    "<multiple_params param=\"C\"/></proxy_param>"));
    ASSERT_EQ(LoadActions("main.xml"), "");
    const SlotInfo& slot = mController->GetSlotInfo(0);
    ASSERT_EQ(slot.mActions.size(), 2u) << "the nested forcer and the proxy";

    // The forced value comes back whatever writes the parameter.
    mController->SetParam(2, mA, 0.25f);
    EXPECT_FLOAT_EQ(mController->GetParamValue(mA), 1.0f);
    // The proxy keeps its host parameter and its two internal ones equal, whichever moves.
    struct Move
    {
        int32_t origin;
        ParamId moved;
        float value;
    };
    // The three rounds write 0.35, 0.8 and 0.45 through a different member of the link each time.
    // No value repeats, so equality left over from the round before cannot pass.
    for (const Move& move : {Move{2, mB, 0.35f}, Move{0, mVolume, 0.8f}, Move{2, c, 0.45f}})
    {
        mController->SetParam(move.origin, move.moved, move.value);
        for (const ParamId linked : {mVolume, mB, c})
            EXPECT_FLOAT_EQ(mController->GetParamValue(linked), move.value) << move.moved << " moved, " << linked;
    }
}

TEST_F(ControllerRig, ActionsFileErrors)
{
    Register(mInstrument.Id());
    // Source paths carry no extension or line; the error text ends with them in the form
    // "(source:line)".
    const std::string controller = "wrapperlib/src/VST3/BaseController";
    const std::string forcer = "actions/ParamForcer";
    const std::string proxy = "actions/ProxyParam";
    struct Case
    {
        const char* file;
        std::string content;
        std::string error;
        std::string source;
        int line; ///< 0: the thrower's line is not fixed
    };
    // Each row is a whole actions file with the text its load must fail with. The forcer limits
    // are probed just outside the range, at 1.01 and -0.1, and proxy.xml fails because it links
    // two host parameters, Volume and Volume2.
    const Case cases[] = {
        {"bogus.xml", ActionsXml("<bogus/>"), "Unknown action: bogus", controller, 0},
        {"noroot.xml", "<?xml version=\"1.0\"?>\n<other/>\n", "Node (rootnode) required not defined ",
         controller, 0},
        {"self.xml", ActionsXml("<xmlfile_actions filename=\"self.xml\"/>"),
         "xmlfile_actions: file includes itself: " + mTree.Path("self.xml"), controller, 0},
        {"nofile.xml", ActionsXml("<xmlfile_actions/>"), "Attribute (filename) required not defined", controller,
         0},
        {"forcer1.xml", ActionsXml("<param_forcer val=\"1.01\"><multiple_params param=\"A\"/></param_forcer>"),
         "ParamForcer: val attribute's value must be 0 <= x <= 1, but is 1.01", forcer, 0},
        {"forcer2.xml", ActionsXml("<param_forcer val=\"-0.1\"><multiple_params param=\"A\"/></param_forcer>"),
         "ParamForcer: val attribute's value must be 0 <= x <= 1, but is -0.1", forcer, 0},
        {"forcer3.xml", ActionsXml("<param_forcer><multiple_params param=\"A\"/></param_forcer>"),
         "ParamForcer: you must specify a val ", forcer, 0},
        {"forcer4.xml", ActionsXml("<param_forcer val=\"0\"><multiple_params param=\"Nope\"/></param_forcer>"),
         "ParamForcer: unknown param ", forcer, 66},
        {"proxy.xml",
         ActionsXml("<proxy_param><multiple_params param=\"Volume\"/><multiple_params "
                 "param=\"Volume2\"/></proxy_param>"),
         "ParamForcer: Only one param should be vst(usualy the param used by engine) , others should be "
         "internal ",
         proxy, 0},
        {"proxy2.xml", ActionsXml("<proxy_param><multiple_params param=\"Nope\"/></proxy_param>"),
         "ParamForcer: unknown param ", proxy, 85},
    };
    mInstrument.AddFloat("Volume2", false);
    // Registering the same instrument again keeps its existing parameters, so the slot is emptied
    // first. Without this step Volume2 would not be created and proxy.xml would fail for a
    // different reason.
    Register(0);
    Register(mInstrument.Id());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        mTree.Touch(c.file, c.content);
        const std::string error = LoadActions(c.file);
        // Rows with a line number pin the exact place of the throw, 66 in ParamForcer and 85 in
        // ProxyParam. Moving those statements means updating the rows.
        if (c.line != 0)
            EXPECT_EQ(error, c.error + "(" + c.source + ":" + std::to_string(c.line) + ")");
        else
            ExpectLocatedText(error, c.error, c.source);
    }
    // A chain deeper than the cap stops with the error naming the file.
    for (int depth = 0; depth <= BaseController::kMaxActionIncludeDepth + 1; ++depth)
        mTree.Touch("deep" + std::to_string(depth) + ".xml",
                    ActionsXml("<xmlfile_actions filename=\"deep" + std::to_string(depth + 1) + ".xml\"/>"));
    // The loop wrote the cap plus two files, each including the next under a new name. The
    // self-include check therefore cannot fire first, and the depth limit is what ends the chain.
    EXPECT_NE(LoadActions("deep0.xml").find("xmlfile_actions: includes nested too deep at "), std::string::npos);
}

// The two limiters differ in their voice count, so reading 10 proves that the first one stayed.
// The second is dropped without an error.
TEST_F(ControllerRig, SecondPolyLimiterIsIgnored)
{
    Register(mInstrument.Id());
    mTree.Touch("limiters.xml", ActionsXml("<poly_limiter><instrument name=\"Tessaro3\" max_voices=\"10\"/></poly_limiter>\n"
                                        "<poly_limiter><instrument name=\"Tessaro3\" max_voices=\"20\"/></poly_limiter>"));
    ASSERT_EQ(LoadActions("limiters.xml"), "");
    const PolyLimiter* limiter = mController->GetSlotInfo(0).mPolyLimiter.get();
    ASSERT_NE(limiter, nullptr);
    EXPECT_EQ(limiter->GetPolyConfigs().at(BaseController::kProductInstrumentId)[0].mMaxVoices, 10);
}

TEST_F(ControllerRig, APolyLimitersOverriddenValuesLastUntilAnInstrumentIsInstalled)
{
    Register(mInstrument.Id());
    mTree.Touch("limiter.xml", ActionsXml("<poly_limiter><instrument name=\"Tessaro3\" max_voices=\"10\"/></poly_limiter>"));
    ASSERT_EQ(LoadActions("limiter.xml"), "");
    // A plain pointer into the slot, which keeps ownership. It stays usable because the case loads
    // no other file afterwards.
    PolyLimiter* limiter = mController->GetSlotInfo(0).mPolyLimiter.get();
    ASSERT_NE(limiter, nullptr);
    // A record holds an enabled flag, a parameter id and a value. Record 0 is disabled, and
    // records 1 and 2 share an id with different values, so the lookups show both that disabled
    // records are skipped and that the lowest index wins.
    limiter->SetOverriddenParam(0, {false, mA, 0.9f});
    limiter->SetOverriddenParam(1, {true, mB, 0.25f});
    limiter->SetOverriddenParam(2, {true, mB, 0.75f});
    limiter->SetOverriddenParam(3, {true, mA, 0.5f}); // no fourth record
    EXPECT_EQ(limiter->FindOverriddenValue(mA), std::nullopt) << "a disabled record overrides nothing";
    EXPECT_EQ(limiter->FindOverriddenValue(mB), std::optional<float>(0.25f)) << "the first record of the id";
    EXPECT_EQ(limiter->FindOverriddenValue(mVolume), std::nullopt);
    // The lookup repeated after this call is the one that succeeded before, so its empty result
    // comes from the installation.
    limiter->SetInstrument(0, false);
    EXPECT_EQ(limiter->FindOverriddenValue(mB), std::nullopt);
}

TEST_F(ControllerRig, SlotPreferencesApplyOnlyPreferenceParameters)
{
    ParamDescriptor channel;
    channel.mName = "MIDI Channel";
    channel.mDisplayName = channel.mName;
    channel.mDiscrete = true;
    // The list is created by the instrument's table because the descriptor holds just a pointer to
    // it, and the list must outlive this function's local descriptor.
    ItemList& items = mInstrument.Table().NewItemList();
    for (int index = 0; index < 16; ++index)
        items.texts.push_back(std::to_string(index + 1));
    channel.mItemList = &items;
    channel.mDefaultValue.SetFloat(0.0f);
    channel.SetFlag(kFlagSavedInPrefFile);
    const ParamId channelId = mInstrument.Add(channel, true);
    mInstrument.Add(PreferenceFloat("MPE_Enabled"), false);
    Register(mInstrument.Id());

    Preferences& preferences = mController->GetSlotInfo(0).mPreferences;
    // Covers the possible matches: two flagged preferences, a parameter without the flag and a
    // name no parameter has. The last two are passed over, and the call still returns true.
    preferences.mParamValues = {{"MIDI Channel", 0.5f}, {"A", 0.9f}, {"Unknown", 0.4f}, {"MPE_Enabled", 1.0f}};
    // Checked beforehand, so that the enabled state seen later can come from the stored preference
    // alone.
    ASSERT_FALSE(mController->GetMpeSettings().mEnabled);
    EXPECT_TRUE(mController->ApplySlotPreferences(0));
    EXPECT_TRUE(mController->GetMpeSettings().mEnabled) << "the MPE settings follow a stored preference";
    // With sixteen items, 0.5 selects index 8 and, further down, 1.0 selects the last index, 15,
    // not 16.
    EXPECT_EQ(mController->GetMidiChannelIndex(), 8);
    EXPECT_FLOAT_EQ(mController->GetParamValue(channelId), 0.5f);
    EXPECT_FLOAT_EQ(mController->GetParamValue(mA), 0.1f) << "not a preference parameter";
    preferences.mParamValues = {{"MIDI Channel", 1.0f}};
    mController->ApplySlotPreferences(0);
    EXPECT_EQ(mController->GetMidiChannelIndex(), 15);
    EXPECT_TRUE(mController->SaveSlotPreferences(2)) << "an empty slot writes nothing";
}

// Before initialisation the stored preferences also go straight to slot 0's engine: a float one
// to its processor parameter, a data one as its bytes; one without processor parameter is not sent.
TEST_F(ControllerRig, StoredPreferencesReachTheMainEngineBeforeInitialisation)
{
    FakeProcessor::Control& control = MixerTesting::FakeControl(FAKE_PROCESSOR_LIBRARY);
    // The control block belongs to the fake library and not to the fixture. It is cleared here and
    // again at the end so that settings and recorded calls do not leak between cases.
    control.Reset();
    // The engine's parameters are described before ReplaceProcessing puts the fake processor in
    // place, so it has both of them from the start.
    control.main.paramCount = 2;
    std::snprintf(control.main.params[0].name, sizeof(control.main.params[0].name), "Pref Float");
    std::snprintf(control.main.params[1].name, sizeof(control.main.params[1].name), "Pref Data");
    control.main.params[1].isData = true;
    control.main.params[1].dataSize = 4;
    MixerTesting::AddLibraryFolder(FAKE_PROCESSOR_LIBRARY);
    PlugInsManager& manager = Access::ReplaceProcessing(
        *mController, {ProcessorDescriptor{MixerTesting::FileName(FAKE_PROCESSOR_LIBRARY), "Main", 0, true}});
    ASSERT_NE(manager.GetActiveHandler(0), nullptr);

    ParamDescriptor level = PreferenceFloat("Pref Float");
    // The index must match the position in the fake's parameter table: 0 is "Pref Float" and 1,
    // set below, is "Pref Data".
    level.mProcessorParamIndex = 0;
    const ParamId levelId = mInstrument.Add(level, true);
    ParamDescriptor data = PreferenceFloat("Pref Data");
    // The default has four bytes and the stored preference three, so the size checks can tell
    // which of the two was sent and kept.
    const uint8_t zeros[4] = {};
    data.mDefaultValue = ParamValue(zeros, sizeof(zeros));
    data.mProcessorParamIndex = 1;
    const ParamId dataId = mInstrument.Add(data, true);
    const ParamId quietId = mInstrument.Add(PreferenceFloat("Not Sent"), true);
    Register(mInstrument.Id());

    Preferences& preferences = mController->GetSlotInfo(0).mPreferences;
    preferences.mParamValues = {{"Pref Float", 0.7f}, {"Not Sent", 0.4f}};
    preferences.mDataValues = {{"Pref Data", {9, 8, 7}}};
    // Set to zero after the registration, so calls made while the parameters were created are not
    // counted.
    control.callCount = 0;
    EXPECT_TRUE(mController->ApplySlotPreferences(0));

    std::vector<FakeProcessor::Call> sent;
    // The count is capped at kMaxCalls so that the loop stays within the recorded calls. Other
    // operations are filtered out, as the case is about the two kinds of parameter send.
    for (uint32_t i = 0; i < std::min(control.callCount.load(), FakeProcessor::kMaxCalls); ++i)
        if (control.calls[i].op == FakeProcessor::kOpSetParamValue || control.calls[i].op == FakeProcessor::kOpSetParamData)
            sent.push_back(control.calls[i]);
    // An assertion and not an expectation, because the checks below index into the list. They also
    // fix the order: the float value goes first, then the data.
    ASSERT_EQ(sent.size(), 2u) << "one send per preference with a processor parameter";
    EXPECT_EQ(sent[0].op, FakeProcessor::kOpSetParamValue);
    EXPECT_EQ(sent[0].a, 0u);
    EXPECT_FLOAT_EQ(sent[0].value, 0.7f);
    EXPECT_EQ(sent[1].op, FakeProcessor::kOpSetParamData);
    EXPECT_EQ(sent[1].a, 1u);
    EXPECT_EQ(sent[1].b, 3u) << "the stored bytes, not the default's size";
    EXPECT_EQ(sent[1].c, 9u);
    EXPECT_FLOAT_EQ(mController->GetParamValue(levelId), 0.7f);
    // A preference without a processor parameter still changes the controller's value; it is just
    // absent from the sends above.
    EXPECT_FLOAT_EQ(mController->GetParamValue(quietId), 0.4f);
    size_t size = 0;
    const uint8_t* bytes = nullptr;
    mController->GetParamDataInfo(dataId, size, bytes);
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(bytes[0], 9u);
    control.Reset();
}

TEST_F(ControllerRig, SavingPreferencesOfAnInstrumentThatNeverLoadedKeepsTheStoredValues)
{
    mInstrument.Add(PreferenceFloat("MIDI Channel"), true);
    // The slot names the instrument, but its parameters were never made.
    mController->GetSlotInfo(0).mInstrumentId = mInstrument.Id();

    Preferences& preferences = mController->GetSlotInfo(0).mPreferences;
    preferences.SetResourcesFolder(mTree.Path("resources"));
    std::filesystem::create_directories(mTree.Path("tmp"));
    preferences.mParamValues = {{"MIDI Channel", 0.25f}};
    // The file is written first by the preferences themselves, so there is a stored value that the
    // slot's save could damage.
    ASSERT_TRUE(preferences.Save());
    ASSERT_TRUE(mController->SaveSlotPreferences(0));

    // A fresh object reads the file from disk; checking the slot's own preferences would just show
    // what is in memory.
    Preferences stored;
    stored.SetResourcesFolder(mTree.Path("resources"));
    ASSERT_TRUE(stored.Load());
    ASSERT_EQ(stored.mParamValues.size(), 1u);
    EXPECT_FLOAT_EQ(stored.mParamValues[0].second, 0.25f);
}

TEST_F(ControllerRig, UnitsProgramListsAndBusUnits)
{
    TestInstrument units;
    // Added first, so the program change parameters get the ids 0 to 15 that the unit checks below
    // use directly.
    for (int channel = 0; channel < 16; ++channel)
    {
        ParamDescriptor program;
        program.mName = "VST_ProgramChange_" + std::to_string(channel);
        program.mDisplayName = program.mName;
        program.SetFlag(kFlagSavedInState, false);
        program.SetFlag(kFlagSavedInPreset, false);
        units.Add(program, false);
    }
    const auto add = [&](const char* parent, const char* group, const char* name) {
        ParamDescriptor descriptor;
        descriptor.mName = name;
        descriptor.mDisplayName = name;
        descriptor.mParentGroupName = parent;
        descriptor.mGroupName = group;
        return units.Add(descriptor, false);
    };
    // Parent "One" has a single group and parent "Two" has three, which are the two shapes the
    // unit tree treats differently.
    const ParamId first = add("One", "Only", "p1");
    const ParamId x = add("Two", "X", "p2");
    const ParamId y = add("Two", "Y", "p3");
    const ParamId z = add("Two", "Z", "p4");
    Register(units.Id());
    mController->BuildUnitsAndProgramLists();

    // The root and sixteen channel units make 17, the parents add 2, and the three groups of "Two"
    // add 3, giving 22. "One" gets no unit for its single group. The parents are units 17 and 18,
    // and the groups are 19 to 21.
    ASSERT_EQ(mController->getUnitCount(), 17 + 2 + 3);
    Steinberg::Vst::UnitInfo info{};
    ASSERT_EQ(mController->getUnitInfo(0, info), Steinberg::kResultOk);
    EXPECT_EQ(info.id, 0);
    EXPECT_EQ(info.parentUnitId, -1);
    ASSERT_EQ(mController->getUnitInfo(16, info), Steinberg::kResultOk);
    EXPECT_EQ(info.id, 16);
    // Units count channels from 1 because the root takes id 0, while program lists count from 0.
    // Channel 16 is therefore unit 16 with list 15.
    EXPECT_EQ(info.programListId, 15);
    EXPECT_EQ(Steinberg::String(info.name), Steinberg::String("Program Ch16"));
    for (int index = 19; index <= 21; ++index)
    {
        ASSERT_EQ(mController->getUnitInfo(index, info), Steinberg::kResultOk);
        EXPECT_EQ(info.parentUnitId, 18);
    }

    ASSERT_EQ(mController->getProgramListCount(), 16);
    Steinberg::Vst::ProgramListInfo list{};
    ASSERT_EQ(mController->getProgramListInfo(15, list), Steinberg::kResultOk);
    EXPECT_EQ(list.id, 15);
    EXPECT_EQ(list.programCount, 128);
    EXPECT_EQ(Steinberg::String(list.name), Steinberg::String("ProgramList Ch16"));
    Steinberg::Vst::String128 program{};
    // The last index, 127, shows as "ProgramChange 128": names count from 1, indices from 0.
    ASSERT_EQ(mController->getProgramName(15, 127, program), Steinberg::kResultOk);
    EXPECT_EQ(Steinberg::String(program), Steinberg::String("ProgramChange 128"));

    Steinberg::Vst::ParameterInfo parameter{};
    // The VST3 call takes a parameter index. The ids can be passed as one here because these host
    // parameters sit in slot 0 and were added in order.
    const auto unitOf = [&](ParamId id) {
        mController->getParameterInfo(id, parameter);
        return parameter.unitId;
    };
    EXPECT_EQ(unitOf(0), 1);
    EXPECT_EQ(unitOf(15), 16);
    // p1 belongs directly to its parent's unit, since the only group there has no unit of its own.
    // The parameters of "Two" go to their group units instead.
    EXPECT_EQ(unitOf(first), 17);
    EXPECT_EQ(unitOf(x), 19);
    EXPECT_EQ(unitOf(y), 20);
    EXPECT_EQ(unitOf(z), 21);

    // The value -5 is no valid unit, so it shows whether a call wrote its output.
    Steinberg::Vst::UnitID unit = -5;
    using namespace Steinberg::Vst;
    EXPECT_EQ(mController->getUnitByBus(kEvent, kInput, 0, 15, unit), Steinberg::kResultOk);
    EXPECT_EQ(unit, 16);
    unit = -5;
    // The four failing calls each change one argument of the good call: a channel one past the
    // last, the output direction, a second bus and the audio type. None of them may touch the
    // output, which is why -5 is checked after the last one.
    EXPECT_EQ(mController->getUnitByBus(kEvent, kInput, 0, 16, unit), Steinberg::kResultFalse);
    EXPECT_EQ(mController->getUnitByBus(kEvent, kOutput, 0, 1, unit), Steinberg::kResultFalse);
    EXPECT_EQ(mController->getUnitByBus(kEvent, kInput, 1, 1, unit), Steinberg::kResultFalse);
    EXPECT_EQ(mController->getUnitByBus(kAudio, kInput, 0, 1, unit), Steinberg::kResultFalse);
    EXPECT_EQ(unit, -5);

    mController->ClearUnits();
    EXPECT_EQ(mController->getUnitCount(), 0);
    EXPECT_EQ(mController->getProgramListCount(), 0);
}

} // namespace

namespace
{
// The second task records its number before it throws, so "1, 2" proves that it started and that
// the third did not run. The count of 2 shows that the throwing task stays queued.
TEST_F(ControllerRig, EditorTasksRunInOrderAndAThrowingTaskStays)
{
    std::vector<int> ran;
    mController->PostEditorTask([&](BaseController&) { ran.push_back(1); });
    mController->PostEditorTask([&](BaseController&) {
        ran.push_back(2);
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    });
    mController->PostEditorTask([&](BaseController&) { ran.push_back(3); });
    EXPECT_THROW(mController->RunPendingEditorTasks(), std::runtime_error);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(mController->GetPendingEditorTaskCount(), 2u) << "the task that threw and the one behind it";
    ran.clear();
    // The queued tasks refer to the local vector, which is gone by the time the fixture destroys
    // the controller. Running them during destruction would write to dead memory.
    mController->PostEditorTask([&](BaseController&) { ran.push_back(4); });
    // A controller destroyed with tasks queued discards them without running them.
}

TEST_F(ControllerRig, NameResolverFollowsTheSlotInstrument)
{
    Register(mInstrument.Id());
    const ParamNameResolver slot0 = mController->MakeParamNameResolver(0);
    // Made while slot 1 is still empty. It must answer for the instrument set later, so a resolver
    // has to look up the slot's instrument when it is called, not when it is made.
    const ParamNameResolver slot1 = mController->MakeParamNameResolver(1);
    EXPECT_EQ(slot0("B"), mB);
    EXPECT_EQ(slot0("Nope"), kInvalidParamId);
    EXPECT_EQ(slot1("B"), kInvalidParamId) << "slot 1 holds no instrument";

    // A name of slot 1's instrument only: slot 1 answers with its id, slot 0 with none.
    TestInstrument part;
    part.AddFloat("Other", false);
    const ParamId partOnly = part.AddFloat("PartOnly", false);
    Access::SetSlotInstrumentId(*mController, 1, part.Id());
    // Slot 1 ids are 1000000 plus the parameter's index in its instrument, so index 1 becomes
    // 1000001.
    EXPECT_EQ(slot1("PartOnly"), static_cast<ParamId>(1000000 + GetParamIndexFromParamId(partOnly)));
    EXPECT_EQ(slot0("PartOnly"), kInvalidParamId);
    // The instrument is local and dies before the controller, so the slot lets go of it first.
    Access::SetSlotInstrumentId(*mController, 1, 0);
}
} // namespace

namespace
{
/// An instrument with samples (15) whose actions file declares two sample parameters; the
/// resources and the known folders live in the case's tree.
class PresetSamplesRig : public ControllerRig
{
protected:
    // The body runs after the members are initialised, so mSavedResources has already kept the old
    // folder and mName is ready for the file name. "Sample A" has an export subfolder and "Sample
    // B" has none, which makes their bundle paths differ.
    PresetSamplesRig()
    {
        Corvane::Resources::GetInstance().SetResourcesFolder(mTree.MakeDir("res") + "/");
        mTree.Touch("res/" + mName + "_actions.xml",
                    "<rootnode><samplesmanager extension=\".wav\">"
                    "<sample param=\"Sample A\" processor_param=\"Path A\" export-subfolder=\"Drums\"/>"
                    "<sample param=\"Sample B\" processor_param=\"Path B\"/>"
                    "</samplesmanager></rootnode>");
        mPreset.id.instrumentId = 15;
        mPreset.id.pack = "P";
        mPreset.id.name = "Kick";
    }
    // The resources folder is a setting of the whole process, so it is put back for the cases that
    // run afterwards.
    ~PresetSamplesRig() override { Corvane::Resources::GetInstance().SetResourcesFolder(mSavedResources); }

    // The serialised sample is binary data kept in a string. It is built from iterators, so a zero
    // byte inside does not cut it short.
    void SetRecord(const std::string& name, const std::string& path)
    {
        const std::vector<uint8_t> bytes = Corvane::WrapperLib::SerializeAudioSample(Corvane::ISamplesManager::AudioSample(path, 0));
        mPreset.textValues[name] = std::string(bytes.begin(), bytes.end());
    }
    // Joins path and folder index into one text, so a single comparison covers both. A name
    // without a record is inserted as an empty one by the map's operator.
    std::string Record(const std::string& name)
    {
        const std::string& text = mPreset.textValues[name];
        const Corvane::ISamplesManager::AudioSample sample = Corvane::WrapperLib::DeserializeAudioSample(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        return std::string(sample.mPath.View()) + " @" + std::to_string(sample.mFolderIndex);
    }

    const std::string mSavedResources = Corvane::Resources::GetInstance().GetResourcesFolder();
    // Must come before mSamples, whose path lies under the folder this variable points to.
    ScopedEnv mKnown{platform::kKnownFoldersRootVariable, mTree.MakeDir("known")};
    const std::string mName = Corvane::JuceCorvaneLib::GetInstrumentName(15, true);
    const std::filesystem::path mSamples = std::filesystem::path(mTree.Root()) / "known" / "ProgramData" / "Corvane" /
                                           "Samples" / mName;
    Corvane::JuceCorvaneLib::PresetData mPreset;
};

TEST_F(PresetSamplesRig, ASamplesFileGoesIntoTheBundleAndComesBackUnderTheSamplesFolder)
{
    const std::string kick = mTree.Touch("elsewhere/kick.wav", "RIFF");
    SetRecord("Sample A", kick);
    ControllerPresetAdapter adapter(*mController);
    std::vector<Corvane::JuceCorvaneLib::FileToExport> exported;
    adapter.CollectExportFiles(mPreset, exported, 0);
    ASSERT_EQ(exported.size(), 1u);
    EXPECT_EQ(exported[0].sourcePath, std::filesystem::path(kick));
    // The bundle path is made of "User", the sample's export subfolder, the preset's pack and the
    // file name.
    EXPECT_EQ(exported[0].bundlePath, std::filesystem::path("User/Drums/P/kick.wav"));
    EXPECT_EQ(Record("Sample A"), "User/Drums/P/kick.wav @0") << "the bundled preset finds its file in the bundle";

    // The first path matches the record as the export rewrote it, so the import can place that
    // file. The second matches no record.
    std::vector<Corvane::JuceCorvaneLib::FileToImport> imported{{"User/Drums/P/kick.wav", "RIFF"}, {"other.txt", "x"}};
    adapter.CollectImportFiles(mPreset, imported, 0);
    ASSERT_EQ(imported.size(), 2u);
    EXPECT_EQ(imported[0].path, mSamples / "User/Drums/P/kick.wav");
    EXPECT_EQ(imported[0].content, "RIFF");
    EXPECT_EQ(imported[1].path, std::filesystem::path("other.txt")) << "a file no record names stays as it is";

    // An instrument without a samples description: nothing collected, the record untouched.
    mPreset.id.instrumentId = 16;
    // The record is set back to the outside path, because the export above changed it to the
    // bundle path.
    SetRecord("Sample A", kick);
    exported.clear();
    EXPECT_FALSE(mController->WithInstrumentSamplesInfo(mPreset, false, [](auto&, auto&, auto&, bool) {}));
    adapter.CollectExportFiles(mPreset, exported, 1);
    EXPECT_TRUE(exported.empty());
    // SetRecord passes folder index 0, yet a path outside the samples folder reads back with -1.
    // The rewritten bundle paths above read back with 0.
    EXPECT_EQ(Record("Sample A"), kick + " @-1");
}

TEST_F(PresetSamplesRig, APresetForTheKeyboardIsConvertedFirstAndListsEachSampleFileOnce)
{
    // The folder has to exist because std::filesystem::canonical, used in a check below, throws
    // for a missing path.
    std::filesystem::create_directories(mSamples);
    const std::string kick = mTree.Touch("elsewhere/kick.wav", "RIFF");
    SetRecord("Sample A", kick);
    // Both samples point to the same file, which is what makes the single list entry below a real
    // check.
    SetRecord("Sample B", kick);
    LogCapture log({"pc_comm"});
    std::vector<Corvane::JuceCorvaneLib::FileToExport> list;
    mController->PrepareToSendToHardware(mPreset, list, false);
    EXPECT_FALSE(log.Contains("[PrepareToSendToHardware]"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].sourcePath, std::filesystem::path(kick));
    // "Drums" is missing although Sample A declares it: this route uses the pack alone, unlike the
    // bundle export in the case before.
    EXPECT_EQ(list[0].bundlePath, std::filesystem::path("User/P/kick.wav"));
    EXPECT_EQ(list[0].thirdPath, std::filesystem::canonical(mSamples));
    EXPECT_EQ(Record("Sample B"), "User/P/kick.wav @0");

    // The first call rewrote both records, so they are restored to give the second call the same
    // work. The list is kept on purpose, to show that an entry from an earlier call is not added
    // twice.
    SetRecord("Sample A", kick);
    SetRecord("Sample B", kick);
    mController->PrepareToSendToHardware(mPreset, list, true);
    EXPECT_TRUE(log.Contains("[PrepareToSendToHardware] Need to convert preset before sending -> Kick"));
    EXPECT_EQ(list.size(), 1u) << "the file is in the list already";
}

TEST_F(ControllerRig, TheAttachedObjectAnswersTheStateQuery)
{
    IParamManager& manager = *mController;
    EXPECT_FALSE(manager.IsAttachedStateChangePending()) << "nothing attached";
    bool pending = true;
    // The query captures the flag by reference, so changing the flag between calls shows that the
    // answer is asked for anew and not stored.
    mController->AttachStateQuery([&pending] { return pending; });
    EXPECT_TRUE(manager.IsAttachedStateChangePending());
    pending = false;
    EXPECT_FALSE(manager.IsAttachedStateChangePending());
    pending = true;
    // An empty function detaches the query. The flag is set to true just before, so a false answer
    // must come from the detachment.
    mController->AttachStateQuery({});
    EXPECT_FALSE(manager.IsAttachedStateChangePending());
}

TEST_F(ControllerRig, NamesDescriptorsAndRegistrations)
{
    Register(mInstrument.Id());
    mController->SetParamName(mVolume, "Loudness");
    EXPECT_EQ(mController->GetParam(mVolume).GetName(), "Loudness");
    mController->SetParamName(mVolume, "");
    EXPECT_EQ(mController->GetParam(mVolume).GetName(), "Volume") << "the descriptor's name comes back";
    mController->SetParamName(kInvalidParamId, "x"); // ignored

    EXPECT_EQ(mController->GetParamDescriptor(mVolume).mName, "Volume");
    // Descriptor lookups answer unknown ids with an empty descriptor, while attaching a listener
    // to an unknown id throws, as checked further down.
    EXPECT_TRUE(mController->GetParamDescriptor(MakeParamId(4, 0, false)).mName.empty()) << "slot 4: default";
    EXPECT_TRUE(mController->GetParamDescriptor(kInvalidParamId).mName.empty());

    struct Listener : IParamListener
    {
        void ParamChangedNotification(ParamId, const ParamValue&, int32_t) override { ++calls; }
        int calls = 0;
    } listener;
    mController->AttachParamAction(mA, &listener);
    mController->SetParam(2, mA, 0.6f);
    EXPECT_EQ(listener.calls, 1);
    // The listener is a local object and the controller outlives it, so it has to be detached
    // before the case ends. The count staying at 1 shows that the detachment worked.
    mController->DetachParamAction(mA, &listener);
    mController->SetParam(2, mA, 0.7f);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_THROW(mController->AttachParamAction(MakeParamId(0, 99, true), &listener), std::out_of_range);
    EXPECT_FALSE(mController->AttachReservedInternalAction(5, 0, &listener)) << "no MIDI Channel here";
    EXPECT_FALSE(mController->SetParam(2, MakeParamId(3, 0, false), 0.5f)) << "an id of no slot";
}
} // namespace

namespace
{
// Input and output are set separately, and "Mono" becomes 1 when both are on: input alone gives 0,
// 1, 0 for the three parameters.
TEST_F(ControllerRig, MonoHelpersAndControllerSelection)
{
    const ParamId mono = mInstrument.AddFloat("Mono", false);
    const ParamId monoInput = mInstrument.AddFloat("MonoInput", false);
    const ParamId monoOutput = mInstrument.AddFloat("MonoOutput", false);
    const ParamId controller = mInstrument.AddFloat("MIDI Controller", true, 0.5f);
    Register(mInstrument.Id());
    EXPECT_TRUE(mController->SetMono(true, false));
    EXPECT_FLOAT_EQ(mController->GetParamValue(mono), 0.0f);
    EXPECT_FLOAT_EQ(mController->GetParamValue(monoInput), 1.0f);
    EXPECT_FLOAT_EQ(mController->GetParamValue(monoOutput), 0.0f);
    EXPECT_TRUE(mController->SetMono(true, true));
    EXPECT_FLOAT_EQ(mController->GetParamValue(mono), 1.0f);
    mController->ResetMidiControllerSelection();
    // The parameter starts at 0.5, so reading 0 shows that the reset goes to zero and not to the
    // default.
    EXPECT_FLOAT_EQ(mController->GetParamValue(controller), 0.0f);
}
} // namespace
