// The controller as a host meets it: created, initialised in process with the SDK's host
// application, the product's own description and the real sound-processing library, asked for
// its parameters, units and reserved tables, terminated and initialised again. Also the
// failures (no description, an unknown instrument in the GUI file) and two instances at once.

#include "helpers/HammerCoreInTree.h"
#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/controller/ControllerTestSupport.h"
#include "helpers/controller/ProductTreeRestorer.h"
#include "helpers/midi/RecordingMidiPort.h"

#include "basictools/log/LogUsers.h"
#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/GUI/DevazBaseView.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Params/ReservedParameters.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/JuceGuiRuntime.h"

#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>

#if defined(HAMMERCORE_LIBRARY)

namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;

// Adds nothing to HostedTest and only names the suite. The plain TEST at the end uses the same
// suite name, which gtest would refuse beside TEST_F in one program; the two stand in opposite
// branches of the #if and are never built together.
class ControllerTest : public HostedTest
{
};

TEST_F(ControllerTest, InitialisesWithTheProductDescriptionAndEngine)
{
    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    EXPECT_TRUE(controller->IsInitialized());
    EXPECT_TRUE(controller->IsPlainVST3Host());
    EXPECT_EQ(controller->GetSlotInstrumentId(0), BaseController::kProductInstrumentId);

    // Host ids are positions in the container; internal ids carry bit 31.
    const InstrumentParamDesc& table = controller->GetProductParamDesc();
    ASSERT_EQ(static_cast<size_t>(controller->getParameterCount()), table.GetNbVstParams());
    // Every 97th parameter is enough of a sample to show that the id equals the position, without
    // asking for the whole table.
    for (Steinberg::int32 index = 0; index < controller->getParameterCount(); index += 97)
    {
        Steinberg::Vst::ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(index, info), Steinberg::kResultOk);
        EXPECT_EQ(info.id, static_cast<Steinberg::Vst::ParamID>(index));
    }
    SlotContext slot0 = controller->GetSlotContext(0);
    ASSERT_EQ(slot0.mSlot->mInternalParameters.size(), table.GetNbInternalParams());
    for (const auto& param : slot0.mSlot->mInternalParameters)
        EXPECT_TRUE(IsInternalParamId(param->GetId()));
    // The first internal parameter has position 0, so its id is the marker bit alone.
    EXPECT_EQ(slot0.mSlot->mInternalParameters.front()->GetId(), static_cast<ParamId>(kInternalParamBit));

    // Reserved rows hold the ids of the declared names, -1 (none) for the others.
    for (uint32_t index = 0; index < kReservedInternalParamNames.size(); ++index)
    {
        const std::optional<ParamId> expected = table.GetParamIdxFromName(kReservedInternalParamNames[index]);
        // Both sides are optionals: a name the description does not declare has to give an empty
        // id here as well, so the loop covers declared and undeclared names alike.
        EXPECT_EQ(controller->GetReservedInternalParamId(index, 0), expected) << kReservedInternalParamNames[index];
    }
    for (uint32_t index = 0; index < kHelperParamNames.size(); ++index)
        EXPECT_EQ(controller->GetHelperParamId(index, 0), table.GetParamIdxFromName(kHelperParamNames[index]))
            << kHelperParamNames[index];
    ASSERT_TRUE(controller->GetReservedVstParamId(kVstProgramChange0, 0));
    // An index one past the last reserved name gives an empty optional, and so does slot 3 on the
    // next line. The id lookups never throw here, unlike the parameter lookups further down.
    EXPECT_EQ(controller->GetReservedVstParamId(kReservedVstParamCount, 0), std::nullopt);
    EXPECT_EQ(controller->GetReservedVstParamId(kVstMpePitchBend0, 3), std::nullopt);
    EXPECT_FALSE(controller->GetReservedInternalParamId(kReservedMapped, 1)) << "slot 1 holds no instrument";
    EXPECT_EQ(controller->GetControllerParamId(2, 0), table.GetParamIdxFromName("VST3_CtrlSustainOnOff"));

    // Lookup errors give their texts.
    try
    {
        controller->GetParam(kInvalidParamId);
        // Without this line a lookup that returned normally would pass unnoticed. An exception of
        // another type is not caught below and fails the test too.
        FAIL() << "no exception";
    }
    catch (const std::out_of_range& error)
    {
        // The invalid id is printed as a signed number, hence -1 although ids use bit 31 as a
        // marker.
        EXPECT_STREQ(error.what(), "ParamInterface -1 not found");
    }
    // Finds the first helper name the description leaves out. Were all of them declared, it would
    // fall back to 0, a helper that exists, and the null check below would fail instead of testing
    // nothing.
    const uint32_t missingHelper = [&] {
        for (uint32_t index = 0; index < kHelperParamNames.size(); ++index)
            if (!controller->GetHelperParamId(index, 0))
                return index;
        return 0u;
    }();
    // A helper that is not declared gives a null pointer, where the reserved lookups below throw;
    // callers of GetHelperParam have to check the result.
    EXPECT_EQ(controller->GetHelperParam(missingHelper, 0), nullptr);
    try
    {
        controller->GetReservedVstParam(0, 1);
        FAIL() << "no exception";
    }
    catch (const std::out_of_range& error)
    {
        // The text gives the reserved name for index 0; the slot asked for, 1, does not appear in
        // it.
        EXPECT_STREQ(error.what(), "ParamInterface for reserved vst MPE_PitchBend_0 not found");
    }
    try
    {
        controller->GetReservedInternalParam(kReservedMapped, 1);
        FAIL() << "no exception";
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "ParamInterface for reserved internal __Mapped__0 not found");
    }

    // Processing is set up: the engine sits in slot 0 and the buses are declared.
    ASSERT_NE(controller->GetPlugInsManager(), nullptr);
    EXPECT_TRUE(controller->GetPlugInsManager()->GetActiveSlot(0).HasHandler());
    EXPECT_EQ(controller->getBusCount(Steinberg::Vst::kAudio, Steinberg::Vst::kOutput), 1);
    EXPECT_EQ(controller->getBusCount(Steinberg::Vst::kEvent, Steinberg::Vst::kInput), 1);
    EXPECT_EQ(controller->GetMinSampleRate(), 44100.0f);
    EXPECT_EQ(controller->GetMaxSampleRate(), 192000.0f);
    EXPECT_NE(controller->GetPanicParamId(), kInvalidParamId);

    // Units: root, 16 channel units with their program lists, then the groups from 17.
    EXPECT_EQ(controller->getProgramListCount(), 16);
    // The root and the 16 channel units make 17, so a larger count means that at least one
    // parameter group became a unit.
    EXPECT_GT(controller->getUnitCount(), 17);
    // A start value that is no expected unit, so the 16 checked below can only have been written
    // by the call.
    Steinberg::Vst::UnitID unit = -5;
    EXPECT_EQ(controller->getUnitByBus(Steinberg::Vst::kEvent, Steinberg::Vst::kInput, 0, 15, unit),
              Steinberg::kResultOk);
    // Channels count from 0 and the root takes unit 0, so channel 15 belongs to unit 15 + 1 = 16.
    EXPECT_EQ(unit, 16);

    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    EXPECT_FALSE(controller->IsInitialized());
    // The object is still alive after terminate and still answers the host: no parameters and no
    // processor manager, rather than what the last period left.
    EXPECT_EQ(controller->getParameterCount(), 0);
    EXPECT_EQ(controller->GetPlugInsManager(), nullptr);
}

TEST_F(ControllerTest, RepeatedInitialiseAndTerminateThenInitialise)
{
    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    const Steinberg::int32 count = controller->getParameterCount();
    // The address is kept to show that the repeated call did not build a second manager in place
    // of the first.
    PlugInsManager* manager = controller->GetPlugInsManager();
    // A plain host's second initialize changes nothing.
    EXPECT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    EXPECT_EQ(controller->GetPlugInsManager(), manager);
    EXPECT_EQ(controller->getParameterCount(), count);

    ASSERT_EQ(controller->terminate(), Steinberg::kResultOk);
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    // The same count as in the first period: terminate left no parameters behind for the second
    // initialize to add to.
    EXPECT_EQ(controller->getParameterCount(), count);
    EXPECT_EQ(controller->getUnitCount() > 17, true);
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

TEST_F(ControllerTest, TerminateDropsTheListenersOfBothConfigurations)
{
    // Counts the notifications it receives, so that one delivered to a listener of the earlier
    // period shows up.
    struct Listener : IParamListener
    {
        void ParamChangedNotification(ParamId, const ParamValue&, int32_t) override { ++calls; }
        int calls = 0;
    };
    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    // This reference is used across terminate and the next initialize, so the test relies on the
    // slot keeping one notifier object through both periods.
    ParameterNotifier& notifier = *controller->GetSlotContext(0).mNotifier;
    const ParamId id = 0;
    Listener live;
    Listener pending;
    notifier.AddListener(id, &live);
    // The third argument puts the listener in the pending set, which receives notifications only
    // once it is merged. `live` goes into the set in use, so both have to be emptied by terminate.
    notifier.AddListener(id, &pending, true);
    ASSERT_EQ(notifier.GetListenerCount(id, true), 1u);

    ASSERT_EQ(controller->terminate(), Steinberg::kResultOk);
    // Closed from terminate until the next initialize opens it again, as the check after that call
    // shows.
    EXPECT_TRUE(notifier.IsClosed());
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    EXPECT_FALSE(notifier.IsClosed());
    EXPECT_EQ(notifier.GetListenerCount(id, true), 0u);
    EXPECT_EQ(pending.GetRegistrationCount(), 0u);
    EXPECT_EQ(live.GetRegistrationCount(), 0u);
    // A pending set swapped in now brings no listener of the earlier period with it.
    notifier.MergeStagingListeners(0);
    // Sent after the merge on purpose: a pending listener left over would get nothing before it,
    // and the check would prove nothing.
    notifier.NotifyParamChanged(id, ParamValue(0.5f), 0);
    EXPECT_EQ(pending.calls, 0);
    EXPECT_EQ(live.calls, 0);
    // Registrations are taken again after initialize.
    notifier.AddListener(id, &live);
    EXPECT_EQ(live.GetRegistrationCount(), 1u);
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

TEST_F(ControllerTest, TerminateClosesOnlyTheControllerWhosePortIsOpen)
{
    using namespace Corvane::WrapperLib::Testing;
    // Builds a definition with one NRPN close action. The item number comes back in the bytes
    // sent, which tells the definitions apart: "Pad" with 2 gives the output "Pad Out" and a first
    // message ending in 0x02.
    const auto closing = [](const char* name, int item) {
        ControllerDefinition definition;
        definition.mName = name;
        definition.mOutputNames = {std::string(name) + " Out"};
        OutputMidiAction action;
        action.mKind = OutputMidiActionKind::Nrpn;
        action.mVersion = 1;
        action.mItemId = item;
        definition.mOnCloseActions.push_back(action);
        return definition;
    };
    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    PortRecording recording;
    auto owned = std::make_unique<OutputMidiManager>(std::make_unique<RecordingMidiPortFactory>(recording));
    // Taken before the move below. Handing over the unique_ptr does not move the manager itself,
    // so the reference stays valid while the controller owns it.
    OutputMidiManager& manager = *owned;
    const std::unique_ptr<OutputMidiManager> original =
        BaseControllerTestAccess::SwapOutputMidiManager(*controller, std::move(owned));
    manager.GetControllers() = {closing("Pad", 2), closing("Keys", 3)};
    manager.SetRpnNrpnSuspended(false);
    // The answer 1 means that the port was opened; without an open port no bytes could be recorded
    // below.
    ASSERT_EQ(manager.SetCurrentController(manager.GetControllerByName("Pad"), {"Pad Out"}, "", ""), 1);
    // Take also empties the recording, so what the opening sent is not counted with the close
    // actions.
    recording.Take();

    // One port is open, whichever definition is closed: the Keys' bytes would reach the Pad.
    manager.RunOnCloseActions(manager.GetControllerByName("Keys"));
    const std::vector<Bytes> keysBytes = recording.Take();
    // One NRPN action goes out as four control changes. The first is 0xB0 0x62, controller 98 on
    // channel 1, with the item number 3 as its value.
    ASSERT_EQ(keysBytes.size(), 4u);
    EXPECT_EQ(keysBytes[0], (Bytes{0xB0, 0x62, 0x03}));

    ASSERT_EQ(controller->terminate(), Steinberg::kResultOk);
    const std::vector<Bytes> sent = recording.Take();
    // Running the close actions of both definitions would give eight messages here, four for each.
    ASSERT_EQ(sent.size(), 4u) << "only the Pad's own on_close actions";
    // Value 2 is the Pad's item number; the last of the four messages is controller 6, data entry,
    // with value 0.
    EXPECT_EQ(sent[0], (Bytes{0xB0, 0x62, 0x02}));
    EXPECT_EQ(sent[3], (Bytes{0xB0, 0x06, 0x00}));
}

TEST_F(ControllerTest, SecondInitialiseUnderTheVst2WrapperAnswersFalse)
{
    NamedHost wrapperHost(u"VST2 Wrapper");
    Steinberg::FUnknown* wrapper = &wrapperHost;
    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(wrapper), Steinberg::kResultOk);
    EXPECT_TRUE(controller->IsVST2WrapperHost());
    EXPECT_FALSE(controller->IsPlainVST3Host());
    // It runs again, and the host context being set stops it: false, nothing thrown.
    OutputMidiManager* const outputMidi = controller->GetOutputMidiManager();
    ParamMappingMgr* const mappings = controller->GetParamMappingMgr();
    ASSERT_NE(outputMidi, nullptr);
    ControllerDefinition marker;
    marker.mName = "Marker";
    // An entry that no definitions file holds. If the refused call read the definitions again into
    // the same manager, the addresses would still match but the marker would be lost.
    outputMidi->GetControllers().push_back(marker);
    // A copy, not a reference, so it can be compared with the manager's set after the second call.
    const std::set<int> listened = outputMidi->GetListenedParamIds();
    // Under a plain host the same repeat answers kResultOk; only the wrapper's second call is
    // refused.
    EXPECT_EQ(controller->initialize(wrapper), Steinberg::kResultFalse);
    // The refused repeat keeps the MIDI managers and their parameter registrations.
    ASSERT_EQ(controller->GetOutputMidiManager(), outputMidi);
    EXPECT_EQ(controller->GetParamMappingMgr(), mappings);
    // Compares addresses: the entry found by name has to be the last one in the list, where the
    // marker was added.
    EXPECT_EQ(&outputMidi->GetControllerByName("Marker"), &outputMidi->GetControllers().back());
    EXPECT_EQ(outputMidi->GetListenedParamIds(), listened);
    // The list of ids could survive while the registrations behind it were lost, so each id is
    // also checked for its registration.
    for (const int id : listened)
        EXPECT_TRUE(outputMidi->IsRegisteredFor(static_cast<ParamId>(id))) << id;
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

// The editor view lets the controller go only after it cleared the controller's pointer to it:
// a controller destroyed while it still points to a view says so.
TEST_F(ControllerTest, DestroyingTheControllerWithItsEditorViewSetLogsTheAssertion)
{
    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    Corvane::WrapperLib::DevazBaseView* view = nullptr;
    {
        const platform::vst3::HostCallLock lock;
        // A view that holds no controller, so that this one can go first.
        const Steinberg::ViewRect size(0, 0, 10, 10);
        view = new Corvane::WrapperLib::DevazBaseView(nullptr, &size, nullptr, nullptr, false);
        BaseControllerTestAccess::SetEditorView(*controller, view);
    }
    // Opened before the controller goes, because the message is written during its destruction.
    LogCapture log({"internal"});
    // Destroyed without a terminate and with the view pointer still set, which is the state the
    // assertion reports.
    controller.reset();
    // The source line number stands between head and tail in the message. The two are matched
    // separately so that moving code in BaseController.cpp does not break the test.
    const std::string head = "assert fail  => mPlugView == 0\nat file : BaseController.cpp:";
    const std::string tail = "\nPlugView should have been reset in terminate\n";
    // The size comparison has to come before the subtraction: for a line shorter than the tail,
    // the unsigned difference would wrap round to a huge position.
    bool found = false;
    for (const std::string& line : log.Lines())
        found = found || (line.find(head) != std::string::npos && line.size() >= tail.size() &&
                          line.compare(line.size() - tail.size(), tail.size(), tail) == 0);
    EXPECT_TRUE(found);
    const platform::vst3::HostCallLock lock;
    // Gives up the reference the view was created with; the controller no longer exists to do
    // anything with it.
    view->release();
}

TEST_F(ControllerTest, MissingDescriptionFailsCleanly)
{
    ControllerPtr controller = MakeController();
    // Replaces the path found when the controller was made, so it has to come before initialize,
    // which reads the description.
    controller->FindDescriptionFiles("no_such_instrument.so");
    EXPECT_TRUE(controller->GetDescriptionPath().empty());
    EXPECT_EQ(controller->initialize(mHost), Steinberg::kResultFalse);
    EXPECT_FALSE(controller->IsInitialized());
    // A host may call terminate after a failed initialize; it gets kResultOk, and the GUI runtime
    // has no user left.
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    EXPECT_EQ(GetJuceGuiUserCount(), 0);
    // Resources folder back to the product's for the cases after this one.
    controller->FindDescriptionFiles("strikefront.so");
}

// The failed instance leaves the shared GUI runtime before its terminate, once: the next instance
// is the first one again, and the failed one's terminate and destruction remove nothing more.
TEST_F(ControllerTest, AFailedInitialiseLeavesTheSharedGuiRuntimeAtOnce)
{
    ControllerPtr failed = MakeController();
    failed->FindDescriptionFiles("no_such_instrument.so");
    EXPECT_EQ(failed->initialize(mHost), Steinberg::kResultFalse);
    // Done before the next controller is made, since the resources folder is shared by the process
    // and would otherwise still be the one of the failed lookup.
    failed->FindDescriptionFiles("strikefront.so");
    // Already 0 although terminate has not been called on the failed instance: initialize took its
    // own registration back.
    EXPECT_EQ(GetJuceGuiUserCount(), 0);

    ControllerPtr next = MakeController();
    LogCapture log({"gui"});
    ASSERT_EQ(next->initialize(mHost), Steinberg::kResultOk);
    // Logged for the first user of the runtime, so seeing it proves that the failed instance no
    // longer counted.
    EXPECT_TRUE(log.HasMessage("gui", CLog::kNotice, "JUCE INITIALIZE GUI"));
    EXPECT_EQ(failed->terminate(), Steinberg::kResultOk);
    failed.reset();
    // Had the failed instance left a second time, the count would have dropped from 1 to 0 and the
    // runtime would have been shut down under `next`.
    EXPECT_FALSE(log.Contains("JUCE shutdowned asked"));
    EXPECT_EQ(GetJuceGuiUserCount(), 1);
    EXPECT_EQ(next->terminate(), Steinberg::kResultOk);
    EXPECT_EQ(GetJuceGuiUserCount(), 0);
}

TEST_F(ControllerTest, UnknownInstrumentInTheGuiDatabaseFailsCleanly)
{
    ProductTree& tree = ProductTree::Get();
    // Written before the controller is made, because the controller looks for its GUI file then,
    // as the path check below shows. "Tessaro3" is known, so "Nonesuch" alone causes the failure.
    const std::string gui = tree.Tree().Touch(
        "strikefront_gui.xml", "<?xml version=\"1.0\"?>\n<rootnode><database instruments=\"Tessaro3,Nonesuch\"/></rootnode>\n");
    ControllerPtr controller = MakeController();
    EXPECT_EQ(controller->GetGuiPath(), gui);
    const std::string conf = (std::filesystem::temp_directory_path() / "vst3_controller_log.conf").string();
    {
        LogCapture log(conf, {"internal"});
        EXPECT_EQ(controller->initialize(mHost), Steinberg::kResultFalse);
        EXPECT_TRUE(log.Contains("assert fail  => Error: Unknown instrument name 'Nonesuch' in gui xml. "));
    }
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    // The tree is shared by the tests of this process, and a file left here would make later
    // controllers fail too. The checks above are all EXPECTs, so a failed one does not skip the
    // removal.
    std::filesystem::remove(gui);
}

// The GUI file's browser instruments are known by key ("Tessaro" is 16) or by versioned display
// name ("Tessaro2" is 28).
TEST_F(ControllerTest, GuiDatabaseInstrumentsAreKnownByKeyOrDisplayName)
{
    ProductTree::Get().Tree().Touch(
        "strikefront_gui.xml",
        "<?xml version=\"1.0\"?>\n<rootnode><database instruments=\"Tessaro,Tessaro2,Tessaro3,Sonarium V\"/></rootnode>\n");
    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    // The ids keep the order of the list in the file and are not sorted: 73 for "Tessaro3" comes
    // before 60 for "Sonarium V".
    EXPECT_EQ(BaseControllerTestAccess::BrowserInstrumentIds(*controller), (std::vector<uint32_t>{16, 28, 73, 60}));
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

// A mapping table that cannot be built stops the start: the exception's text is logged as an
// assertion of initialize on "internal".
TEST_F(ControllerTest, AMainSlotMappingThatCannotBeBuiltIsLoggedAsAnAssertion)
{
    // The parameter declares itself a mapping parameter, but its family, the name without its
    // final number, does not exist. It has to be in the description before the controller is made
    // and initialised.
    ASSERT_TRUE(AddToProductKeyboardBlock(
        "<param name=\"Stray_Mapped1\" is_mapping_param=\"1\" mappable_param=\"Stray\"/>"));
    ControllerPtr controller = MakeController();
    std::string message;
    {
        LogCapture log({"internal", "init"});
        EXPECT_EQ(controller->initialize(mHost), Steinberg::kResultFalse);
        // Keeps the first line with an assertion, cut from the marker on and without its last
        // character: with the marker at 20 in a line of 100 characters, 79 are taken.
        for (const std::string& line : log.Lines())
            if (const std::size_t at = line.find("assert fail  => "); at != std::string::npos && message.empty())
                message = line.substr(at, line.size() - at - 1);
        // The folder before the file name is optional and the line numbers are left open, so the
        // test does not depend on where or how the library was built. The match covers the whole
        // message, so no extra text gets by.
        const std::regex whole("assert fail  => Can't find mapping family Stray_Mapped\\((.*/)?ParamMappingMgr\\.cpp:[0-9]+\\)"
                               "\nat file : BaseControllerInit\\.cpp:[0-9]+\n");
        EXPECT_TRUE(std::regex_match(message, whole)) << message;
        // The capture listens to "init" as well; this pins the message to "internal" and to the
        // error level.
        EXPECT_TRUE(log.HasMessage("internal", CLog::kError, message));
    }
    EXPECT_FALSE(controller->IsInitialized());
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

TEST_F(ControllerTest, TwoInstancesShareLoggingAndDescriptorsInEitherOrder)
{
    for (const bool firstGoesFirst : {true, false})
    {
        // Other log users may exist in the process, so the count is compared with this start
        // value. The message thread and GUI counts below are absolute and need every earlier
        // controller to be gone.
        const int logUsers = GetLogUserCount();
        ControllerPtr first = MakeController();
        ControllerPtr second = MakeController();
        EXPECT_EQ(GetLogUserCount(), logUsers + 2);
        // Creating the controllers is enough to count as users of the log and the message thread;
        // the GUI runtime is checked only after both have been initialised.
        EXPECT_EQ(platform::vst3::GetMessageThreadUserCount(), 2);
        ASSERT_EQ(first->initialize(mHost), Steinberg::kResultOk);
        ASSERT_EQ(second->initialize(mHost), Steinberg::kResultOk);
        // Equal addresses, not just equal contents: both instances use one descriptor table, so
        // neither may free it while the other lives.
        EXPECT_EQ(&first->GetProductParamDesc(), &second->GetProductParamDesc());
        EXPECT_EQ(first->getParameterCount(), second->getParameterCount());
        EXPECT_EQ(GetJuceGuiUserCount(), 2);

        // References to the owning pointers, so that reset below destroys the real controllers, in
        // the order of creation in the first pass and the other way round in the second.
        ControllerPtr& early = firstGoesFirst ? first : second;
        ControllerPtr& late = firstGoesFirst ? second : first;
        EXPECT_EQ(early->terminate(), Steinberg::kResultOk);
        early.reset();
        EXPECT_EQ(platform::vst3::GetMessageThreadUserCount(), 1);
        // The second instance has to keep working after the first has been terminated and
        // destroyed, whichever of them was made first.
        EXPECT_TRUE(late->IsInitialized());
        EXPECT_EQ(late->terminate(), Steinberg::kResultOk);
        late.reset();
        EXPECT_EQ(platform::vst3::GetMessageThreadUserCount(), 0);
        EXPECT_EQ(GetLogUserCount(), logUsers);
    }
}

} // namespace

#else
// Keeps the suite visible in builds without the sound-processing library, with a skipped test in
// place of the ones above.
TEST(ControllerTest, NeedsHammerCore)
{
    TESSARO_SKIP_WITHOUT_HAMMERCORE();
}
#endif
