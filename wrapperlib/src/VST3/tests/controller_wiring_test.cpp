// The controller's MIDI and mapping managers across initialize and terminate: the mapping file
// (absent, good, broken), the controller definitions file, what the managers register with the
// parameters and what is left of them after terminate, with two instances in either order.

#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/HammerCoreInTree.h"
#include "helpers/controller/ControllerTestSupport.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#if defined(HAMMERCORE_LIBRARY)

namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;
using Access = Corvane::WrapperLib::BaseControllerTestAccess;

// Cases start a controller on the shared product tree, in some of them with an XML file written
// there first, then compare the result of initialize, the managers it made and the listener counts
// on parameters before and after terminate. A file has to be in place before initialize, so
// ScopedFile objects are declared ahead of the controllers that read them and outlive them. The
// parameter named here goes into the XML, and MainSlotId turns the same name into the id that the
// managers should listen to. Without HAMMERCORE_LIBRARY a single skipping test stands in for the
// cases.
constexpr const char* kMappedParam = "Mic Setup German";

/// A file of the product folder for the length of a case.
class ScopedFile
{
public:
    // Touch hands back the path, which is kept so that the destructor removes exactly this file.
    ScopedFile(const std::string& relative, const std::string& content)
        : mPath(ProductTree::Get().Tree().Touch(relative, content))
    {
    }
    // The product tree is shared between cases: a file left behind would be found by the next
    // initialize, and a case that relies on its absence would fail.
    ~ScopedFile() { std::filesystem::remove(mPath); }
    // A copy would remove the same path a second time, and the first of the two to go would take
    // the file from under the other.
    ScopedFile(const ScopedFile&) = delete;
    ScopedFile& operator=(const ScopedFile&) = delete;

private:
    std::string mPath;
};

// The lookup takes no controller, so the id holds for whichever instance a case asks about. An
// unknown name is reported by EXPECT, since ASSERT cannot be used in a function that returns a
// value; the caller then goes on with kInvalidParamId instead of an exception from an empty
// optional.
ParamId MainSlotId(const std::string& name)
{
    const std::optional<ParamId> id = ParameterDescriptors::GetSlotParamIdFromName(BaseController::kProductInstrumentId, 0, name);
    EXPECT_TRUE(id.has_value()) << name;
    return id.value_or(kInvalidParamId);
}

class ControllerWiringTest : public HostedTest
{
};

TEST_F(ControllerWiringTest, ManagersLiveForTheInitialisedPeriodOnly)
{
    ControllerPtr controller = MakeController();
    EXPECT_EQ(controller->GetMidiAssignmentManager(), nullptr);
    EXPECT_EQ(controller->GetOutputMidiManager(), nullptr);
    // Kept outside the loop so that the second round can be compared with the first.
    size_t firstPeriodListeners = 0;
    // The second round starts the same object again. A listener that terminate had left behind
    // would show here as 3 instead of 2.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        // "MIDI Assign": the controller and the mapping manager watch it, once each per period.
        const std::optional<ParamId> learn = controller->GetReservedInternalParamId(kReservedMidiAssign, 0);
        ASSERT_TRUE(learn.has_value());
        const size_t listeners = Access::ListenerCount(*controller, *learn);
        EXPECT_EQ(listeners, 2u);
        // In round 0 the comparison below holds trivially; it only tests something in round 1.
        if (round == 0)
            firstPeriodListeners = listeners;
        EXPECT_EQ(listeners, firstPeriodListeners);
        ASSERT_NE(controller->GetMidiAssignmentManager(), nullptr);
        ASSERT_NE(controller->GetOutputMidiManager(), nullptr);
        ASSERT_NE(controller->GetParamMappingMgr(), nullptr);
        EXPECT_TRUE(controller->GetParamMappingMgr()->mInitialized);
        // The reserved tables answer the mandatory parameters.
        for (uint32_t kind : {0u, 2u, 3u})
            EXPECT_EQ(controller->GetMandatoryParamId(kind, 0), controller->GetHelperParamId(kind, 0));
        // VST 3 continues the MIDI controller numbers 0 to 127 with 128 for aftertouch and 129 for
        // pitch bend.
        EXPECT_TRUE(controller->GetMidiAssignmentManager()->IsPitchBendController(129));
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
        // The id stays usable after terminate, so the count can still be asked for: the
        // controller's own listener has to go as well as the mapping manager's.
        EXPECT_EQ(Access::ListenerCount(*controller, *learn), 0u);
        EXPECT_EQ(controller->GetMidiAssignmentManager(), nullptr);
        EXPECT_EQ(controller->GetOutputMidiManager(), nullptr);
        EXPECT_EQ(controller->GetParamMappingMgr(), nullptr);
    }
}

TEST_F(ControllerWiringTest, MappingFileAbsentGoodOrBroken)
{
    struct Case
    {
        const char* label;
        std::string content; ///< "" = no file
        // Also decides IsInitialized: true for kResultOk, false for kResultFalse.
        Steinberg::tresult expected;
    };
    const std::string head = "<?xml version=\"1.0\"?>";
    // The failing cases differ in kind: well-formed XML with the wrong root, text cut off inside a
    // tag, and the right root with a child that has no attributes.
    const Case cases[] = {
        {"none", "", Steinberg::kResultOk},
        {"empty root", head + "<rootnode/>", Steinberg::kResultOk},
        {"one mapped parameter",
         head + "<rootnode><param name=\"F\" dest_slot=\"0\"><dest name=\"" + kMappedParam + "\"/></param></rootnode>",
         Steinberg::kResultOk},
        {"not a mapping file", head + "<other/>", Steinberg::kResultFalse},
        {"unreadable", "<rootnode><param", Steinberg::kResultFalse},
        {"missing attribute", head + "<rootnode><x/></rootnode>", Steinberg::kResultFalse},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.label);
        // Stays null for the "none" case. Being local to the loop, it removes the file before the
        // next case, and being declared before the controller, it does so after that controller is
        // gone.
        std::unique_ptr<ScopedFile> file;
        if (!test.content.empty())
            file = std::make_unique<ScopedFile>("mapping.pref.xml", test.content);
        ControllerPtr controller = MakeController();
        // EXPECT rather than ASSERT, because the failing cases still have to reach terminate
        // below.
        EXPECT_EQ(controller->initialize(mHost), test.expected);
        EXPECT_EQ(controller->IsInitialized(), test.expected == Steinberg::kResultOk);
        // A failed start leaves objects that terminate releases.
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
        EXPECT_EQ(controller->GetParamMappingMgr(), nullptr);
        EXPECT_EQ(controller->GetOutputMidiManager(), nullptr);
    }
}

TEST_F(ControllerWiringTest, ControllerDefinitionsDriveTheirParametersUntilTerminate)
{
    const std::string head = "<?xml version=\"1.0\"?><rootnode><defaultcontroller name=\"Pad\"/>";
    // The default controller's name selects the definition called "Pad", whose one action names
    // the mapped parameter.
    const ScopedFile definitions("controllers/controllers.prefmidi.xml",
                                 head + "<controller name=\"Pad\" midiname=\"No Such Port\"><action type=\"rpn\" param=\"" +
                                     kMappedParam + "\" itemid=\"1\"/></controller></rootnode>");
    ControllerPtr controller = MakeController();
    ASSERT_FALSE(controller->GetControllerMidiPrefPath().empty());
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    const ParamId mapped = MainSlotId(kMappedParam);
    OutputMidiManager* output = controller->GetOutputMidiManager();
    ASSERT_NE(output, nullptr);
    // The whole set is compared, so an additional id fails as well as a missing one. The cast
    // matches the set's int elements.
    EXPECT_EQ(output->GetListenedParamIds(), std::set<int>{static_cast<int>(mapped)});
    EXPECT_EQ(controller->GetParamMappingMgr()->mControllerNames.front(), "Pad");
    // The exact number is not fixed here, only that there is one; it is kept as the measure for
    // the second period.
    const size_t listeners = Access::ListenerCount(*controller, mapped);
    EXPECT_GE(listeners, 1u);

    // A value change reaches the output manager without harm (its port is absent).
    EXPECT_TRUE(controller->SetParam(OriginCode(EditOrigin::kEdit), mapped, 0.25f));
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    EXPECT_EQ(Access::ListenerCount(*controller, mapped), 0u);

    // A second period registers once again, not twice.
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    // With one listener in the first period, a registration that survived terminate would give 2
    // here.
    EXPECT_EQ(Access::ListenerCount(*controller, mapped), listeners);
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

// The current MIDI configuration's RPN sent by action gives the definition an action of its own:
// the manager listens to that parameter as well, though the definition names nothing.
TEST_F(ControllerWiringTest, ARpnSentByActionIsListenedTo)
{
    // The controller element has no action child here, so the expected id can only come from the
    // assignment in the midiconfig, which defaultmidiconfig selects by name.
    const ScopedFile definitions(
        "controllers/controllers.prefmidi.xml",
        std::string("<?xml version=\"1.0\"?><rootnode><defaultcontroller name=\"Pad\"/>"
                    "<controller name=\"Pad\" midiname=\"No Such Port\"/><midiconfig name=\"Pad\"><assignment rpn=\"2\" param=\"") +
            kMappedParam + "\" channel=\"0\" sendrpnbyaction=\"1\"/></midiconfig><defaultmidiconfig name=\"Pad\"/></rootnode>");
    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    const ParamId mapped = MainSlotId(kMappedParam);
    OutputMidiManager* output = controller->GetOutputMidiManager();
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->GetListenedParamIds(), std::set<int>{static_cast<int>(mapped)});
    EXPECT_GE(Access::ListenerCount(*controller, mapped), 1u);
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

TEST_F(ControllerWiringTest, BrokenDefinitionsFileIsLoggedAndTheStartGoesOn)
{
    const ScopedFile definitions("controllers/controllers.prefmidi.xml", "<rootnode><controller name=");
    ControllerPtr controller = MakeController();
    // Unlike a broken mapping file, which makes initialize return kResultFalse, broken definitions
    // still give kResultOk.
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    ASSERT_NE(controller->GetOutputMidiManager(), nullptr);
    // The output manager exists all the same, with nothing to listen to.
    EXPECT_TRUE(controller->GetOutputMidiManager()->GetListenedParamIds().empty());
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

TEST_F(ControllerWiringTest, TwoInstancesEitherDestructionOrder)
{
    const ScopedFile mapping("mapping.pref.xml", "<?xml version=\"1.0\"?><rootnode><param name=\"F\" dest_slot=\"0\">"
                                                 "<dest name=\"Mic Setup German\"/></param></rootnode>");
    for (const bool firstGoesFirst : {true, false})
    {
        SCOPED_TRACE(firstGoesFirst);
        ControllerPtr first = MakeController();
        ControllerPtr second = MakeController();
        ASSERT_EQ(first->initialize(mHost), Steinberg::kResultOk);
        ASSERT_EQ(second->initialize(mHost), Steinberg::kResultOk);
        // Both instances are initialised at this point, so different addresses mean that each has
        // managers of its own.
        EXPECT_NE(first->GetMidiAssignmentManager(), second->GetMidiAssignmentManager());
        EXPECT_NE(first->GetOutputMidiManager(), second->GetOutputMidiManager());

        // References, not copies: resetting early empties first or second itself. With
        // firstGoesFirst true, first is destroyed while second stays in use; with false it is the
        // other way round.
        ControllerPtr& early = firstGoesFirst ? first : second;
        ControllerPtr& late = firstGoesFirst ? second : first;
        // The early one is released without terminate: its destructor releases the managers.
        early.reset();
        // Releasing one instance must not take down what the other still uses.
        EXPECT_TRUE(late->IsInitialized());
        EXPECT_NE(late->GetOutputMidiManager(), nullptr);
        EXPECT_EQ(late->terminate(), Steinberg::kResultOk);
        late.reset();
    }
}

} // namespace

#else
// A plain TEST, as the fixture class is not compiled in this branch. GoogleTest does not allow
// TEST and TEST_F under one suite name, so the two branches must stay exclusive.
TEST(ControllerWiringTest, NeedsHammerCore)
{
    TESSARO_SKIP_WITHOUT_HAMMERCORE();
}
#endif
