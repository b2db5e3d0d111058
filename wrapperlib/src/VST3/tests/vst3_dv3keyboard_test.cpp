// The "Dorvel mk3" keyboard-side user interface inside a real controller: the product's own
// definitions and authored description, built when the keyboard becomes current and again when
// the editor is rebuilt.

#include "helpers/MessagePump.h"
#include "helpers/controller/ControllerTestSupport.h"
#include "helpers/controller/ShippedResource.h"
#include "helpers/midi/KeyboardSimulator.h"
#include "helpers/RecordingBrowserView.h"

#include "basictools/library/SharedLibrary.h"
#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/UserPresets/PlaylistController.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/PresetManager/PresetLoader.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/PresetTreeHelpers.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/src/Params/EditOrigin.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Params/ReservedParameters.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"
#include "wrapperlib/src/Midi/Controllers/Dorvel3/DV3Browser.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/GUI/DevazBaseView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <functional>
#include <set>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;
using Corvane::WrapperLib::MessageLoopTesting::OnMessageThread;

// Fixture that stages the two controller files in the shared product tree around a hosted
// controller. SetUp writes the definitions, Start writes the description a test hands it and then
// creates the controller, and TearDown ends the controller before the files go away.
class DV3KeyboardTest : public HostedTest
{
protected:
    // Both strings serve twice: as the name of the shipped resource to read and as the relative
    // path in the product tree where its copy is written, so the copy lands where the controller
    // reads it.
    static constexpr const char* kDefinitions = "controllers/controllers.prefmidi.xml";
    static constexpr const char* kDescription = "controllers/browser/Dorvel mk3-generated.xml";

    void SetUp() override
    {
        // The main GUI description is an empty root node, because these tests look at the
        // keyboard's interface and need no editor content.
        ProductTree::Get().Tree().Touch("strikefront_gui.xml", "<?xml version=\"1.0\"?><rootnode/>");
        // The definitions have to be in the tree before the cached description is forgotten and
        // read again, since the chooser's list is filled from them at that moment.
        ProductTree::Get().Tree().Touch(kDefinitions, ShippedResourceText(kDefinitions));
        // The keyboard chooser's items come from the definitions when the description is read.
        ProductTree::Get().ForgetDescription();
    }
    void TearDown() override
    {
        // The pointer is null when a test has already terminated and reset its own controller, as
        // the broken-copies test does on each pass, so terminate is not called a second time.
        if (controller)
        {
            // EXPECT rather than ASSERT: a failed terminate is reported, yet the reset and the
            // file removal below still run and the next test starts from a tree without these
            // files.
            EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
        }
        // The controller is destroyed before its files are removed, so nothing it does on the way
        // out meets a missing definition or description.
        controller.reset();
        // Removing a path that does not exist returns false instead of throwing, so this also
        // works when Start never ran and no description was written.
        for (const char* relative : {kDefinitions, kDescription})
            std::filesystem::remove(ProductTree::Get().Tree().Path(relative));
    }
    // Takes the description as text, not as a path, so that a test can pass the shipped one or a
    // damaged copy. It can be called again in the same test once the previous controller has been
    // terminated and reset.
    void Start(const std::string& description)
    {
        // The description is on disk before the controller exists, so it is found whether it is
        // read during initialization or later, when a keyboard is selected.
        ProductTree::Get().Tree().Touch(kDescription, description);
        controller = MakeController();
        ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        ASSERT_NE(controller->GetOutputHWManager(), nullptr);
    }

    ControllerPtr controller;
};

TEST_F(DV3KeyboardTest, TheAuthoredDescriptionIsBuiltWhenTheKeyboardBecomesCurrent)
{
    Start(ShippedResourceText(kDescription));
    // Capturing begins after Start, so the check for error lines covers the selection and the two
    // dispatched events but not the controller's own initialization.
    LogCapture log({"controllers"});
    // A failed ASSERT inside the lambda returns from the lambda alone; the log check after it
    // still runs and can show the reason for the missing root.
    OnMessageThread([&] {
        controller->ApplyControllerSelection("Dorvel mk3");
        EXPECT_EQ(controller->GetOutputMidiManager()->GetCurrentControllerName(), "Dorvel mk3");
        OutputHWManager& manager = *controller->GetOutputHWManager();
        ASSERT_NE(manager.GetSysexRoot(), nullptr);
        // The return value tells whether the root handled the event. A turn of one step and a soft
        // connect are both expected to be taken by the freshly built interface, without any setup
        // in between.
        EXPECT_TRUE(manager.DispatchToSysexRoot(ControllerEvent::EncoderTurn(1, 0.0f))) << "the preset screen browses";
        EXPECT_TRUE(manager.DispatchToSysexRoot(ControllerEvent::Of(ControllerEvent::kSoftConnect)));
    });
    EXPECT_FALSE(log.Contains("| error")) << "built without an error line";
}

// A selection that opens no port (none of the definition's ports is there, or the definition
// opens none) still completes: the choice is kept for the next start, the list the keyboard was
// browsing is let go, the keyboard's screens are built for it and the browser names it.
TEST_F(DV3KeyboardTest, ASelectionThatOpensNoPortIsStoredBuiltAndNamed)
{
    Start(ShippedResourceText(kDescription));
    OnMessageThread([&] {
        OutputMidiManager& midi = *controller->GetOutputMidiManager();
        OutputHWManager& keyboard = *controller->GetOutputHWManager();
        JuceCorvaneLib::PresetBrowserController& browser = *controller->GetBrowserController();
        // The view is a local of this lambda while the browser holds its address, so the browser
        // is told that it is no longer shown at the end of the lambda, while the view still
        // exists.
        RecordingBrowserView view;
        browser.setBrowserComponent(&view);
        // This is a copy, so clearing mOpenOutput on it leaves the manager's registered definition
        // alone, and the first case can still fetch the unchanged one by name.
        ControllerDefinition closed = midi.GetControllerByName("Dorvel mk3");
        closed.mOpenOutput = false;
        struct Case
        {
            const char* what;
            ControllerDefinition definition;
            std::vector<std::string> ports;
        };
        // The two cases reach the same outcome from opposite sides. In the first the definition is
        // unchanged but the port list holds just an unrelated name; in the second the keyboard's
        // port is listed but the definition opens none. Both have to give the result 2.
        const Case cases[] = {
            {"none of its ports is there", midi.GetControllerByName("Dorvel mk3"), {"Other Port"}},
            {"it opens no port", closed, {"Dorvel mk3 MIDI"}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            // Each pass first moves to another keyboard, so the name, the stored choice and the
            // screens checked below must come from the selection under test and cannot be left
            // over from the previous pass. An empty port list gives 2 here as well.
            ASSERT_EQ(midi.SetCurrentController(midi.GetControllerByName("Virelo 3"), {}, "", ""), 2);
            ASSERT_EQ(keyboard.GetSysexRoot(), nullptr) << "no screens are described for Virelo 3";
            ASSERT_EQ(browser.midiControllerName, "Virelo 3");
            // Switching to the other keyboard may have been recorded too, and the first pass
            // records the very call searched for below. Without clearing, the second pass could
            // succeed on the first one's entry.
            view.calls.clear();
            // The keyboard browses a filter list with a focused entry when the controller changes.
            browser.EnterBrowseMode({});
            // Guards the access to the first child in the next statement; an empty tree would make
            // that index invalid.
            ASSERT_FALSE(browser.GetRootNode().children.empty());
            // The node is held by reference because its cursor and list focus are read again after
            // the selection, to see that the selection itself reset them.
            JuceCorvaneLib::BrowseNode& browsed = *browser.GetRootNode().children[0];
            ASSERT_NE(browsed.filterList, nullptr);
            // The current node, the cursor and the list focus are all given real values first.
            // With the cursor and the focus at 0, finding -1 afterwards proves that they were
            // cleared and had not merely been unset from the start.
            browser.SetCurrentBrowseNode(&browsed);
            browsed.cursor = 0;
            browsed.filterList->SetFocusedIndex(0, 0.0f);

            EXPECT_EQ(midi.SetCurrentController(c.definition, c.ports, "", ""), 2);
            std::string stored;
            // The stored choice is read back as the property of slot 0. The string starts out
            // empty, so the comparison below fails if the lookup leaves it untouched.
            EXPECT_TRUE(controller->FindSlotProperty("MidiController", stored, 0));
            EXPECT_EQ(stored, "Dorvel mk3");
            EXPECT_NE(keyboard.GetSysexRoot(), nullptr) << "the keyboard's screens were built";
            EXPECT_EQ(browser.midiControllerName, "Dorvel mk3");
            EXPECT_NE(std::find(view.calls.begin(), view.calls.end(), "controller Dorvel mk3"), view.calls.end());
            EXPECT_EQ(browser.GetCurrentBrowseNode(), nullptr) << "the keyboard's browse selection is cleared";
            EXPECT_EQ(browsed.cursor, -1);
            EXPECT_EQ(browsed.filterList->focusedIndex, -1);
        }
        // Comes before the end of the lambda, where the recording view is destroyed.
        browser.SetBrowserShown(false);
    });
}

TEST_F(DV3KeyboardTest, TheLikedFilterOpensTheBrowserPagesAndTheEditorRebuildsTheKeyboardSide)
{
    Start(ShippedResourceText(kDescription));
    OnMessageThread([&] {
        controller->ApplyControllerSelection("Dorvel mk3");
        OutputHWManager& manager = *controller->GetOutputHWManager();
        MidiControllerBrowser* root = manager.GetSysexRoot();
        ASSERT_NE(root, nullptr);
        // Reaches the slot the way a description would, by its name. The root is fetched anew on
        // each call, and the entry's value has to hold exactly a std::function<void(int)>; with
        // another type boost::any_cast throws.
        const auto likedFilter = [&](int v) {
            JuceCorvaneLib::DeclarativeUI::SignalSlotEntry entry;
            ASSERT_TRUE(manager.GetSysexRoot()->GetSlot("SetLikedFilter", entry));
            boost::any_cast<std::function<void(int)>>(entry.value)(v);
        };

        // Without a browser view nothing happens; with one, the liked page or the explore page.
        likedFilter(1);
        // The view is attached after the first call of the slot, so that the same call is tried
        // once without and once with a view.
        JuceCorvaneLib::PresetBrowserController& browser = *controller->GetBrowserController();
        RecordingBrowserView view;
        browser.setBrowserComponent(&view);
        likedFilter(1);
        likedFilter(0);
        // Three calls were made, but the one before the view was set leaves no trace. The
        // remaining two, with 1 and then 0, account for all three recorded pages, and their order
        // matters in this comparison.
        EXPECT_EQ(view.pages, (std::vector<std::string>{"liked", "store home", "explore"}));
        browser.SetBrowserShown(false);

        // Building the editor's GUI rebuilds the keyboard-side interface under its name and
        // redraws the keyboard.
        const std::optional<ParamId> display =
            ParameterDescriptors::GetSlotParamIdFromName(BaseController::kProductInstrumentId, 0, "Hardware Display");
        ASSERT_TRUE(display.has_value());
        // Counts notifications whatever their value or origin. It is a local object, so it has to
        // be detached again before the lambda ends, or the controller would keep a pointer to a
        // dead listener.
        struct Writes : IParamListener
        {
            void ParamChangedNotification(ParamId, const ParamValue&, int32_t) override { ++count; }
            int count = 0;
        } writes;
        // State 4 serves as a marker: a root that merely survived the rebuild would still report
        // 4, while a newly built one reports 0.
        root->SetState(4, false);
        ASSERT_EQ(root->GetState(), 4);
        // Attached after the state change and detached right after BuildGui, so the writes counted
        // are those that arrive during the rebuild, not the ones caused by setting the marker
        // state.
        controller->AttachParamAction(*display, &writes);
        controller->BuildGui(false);
        controller->DetachParamAction(*display, &writes);
        // The root is asked for again because the pointer taken earlier may refer to an interface
        // that the rebuild has replaced; it is not used after BuildGui.
        ASSERT_NE(manager.GetSysexRoot(), nullptr);
        EXPECT_EQ(manager.GetSysexRoot()->GetState(), 0) << "rebuilt: a new root in its first state";
        EXPECT_EQ(controller->GetOutputMidiManager()->GetCurrentControllerName(), "Dorvel mk3");
        EXPECT_GT(writes.count, 0) << "the full refresh redraws the keyboard";
    });
}

// The editor's rebuild builds the keyboard-side interface again for the new views.
TEST_F(DV3KeyboardTest, TheEditorsRebuildRebuildsTheKeyboardSide)
{
    Start(ShippedResourceText(kDescription));
    // Declared outside the lambda because the view is created in one call on the message thread
    // and released in a later one.
    Steinberg::IPlugView* view = nullptr;
    OnMessageThread([&] {
        controller->ApplyControllerSelection("Dorvel mk3");
        // createView hands its caller one reference, which this test gives back with the release
        // at the end.
        view = controller->createView(Steinberg::Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        OutputHWManager& manager = *controller->GetOutputHWManager();
        ASSERT_NE(manager.GetSysexRoot(), nullptr);
        // Same marker as in the previous test: the new root starts in state 0, so a value other
        // than 4 after the rebuild shows that the root was replaced.
        manager.GetSysexRoot()->SetState(4, false);
        controller->GetEditorView()->RebuildGui();
        ASSERT_NE(manager.GetSysexRoot(), nullptr);
        EXPECT_EQ(manager.GetSysexRoot()->GetState(), 0) << "rebuilt: a new root in its first state";
    });
    // Released on the message thread and before TearDown terminates the controller. The null check
    // covers the case in which the first lambda ended early, before a view existed.
    if (view != nullptr)
        OnMessageThread([&] { view->release(); });
}

/// The values one parameter takes from a MIDI controller.
class ChangeCounter : public IParamListener
{
public:
    // Keeps a value when it is a float and its origin is the MIDI controller. Edits from other
    // origins are dropped, so a recorded value also proves by which way it came.
    void ParamChangedNotification(ParamId, const ParamValue& value, int32_t origin) override
    {
        if (value.IsFloat() && origin == OriginCode(EditOrigin::kMidiController))
            values.push_back(value.GetFloat());
    }
    // In order of arrival, duplicates included: a button pressed and released once leaves 1.0 and
    // then 0.0.
    std::vector<float> values;
};

TEST_F(DV3KeyboardTest, TheKeyboardsControlsArriveAsItsCcs)
{
    // Started before the controller, unlike the captures in the other tests, so that a parameter
    // name that cannot be resolved is noticed whether it is logged during initialization or when
    // the keyboard is selected.
    LogCapture midiLog({"midi"});
    Start(ShippedResourceText(kDescription));
    OnMessageThread([&] {
        // The keyboard is chosen as a user chooses it: its midiconfig becomes the fallback one.
        const std::optional<ParamId> chooser = controller->GetReservedInternalParamId(kReservedMidiController, 0);
        ASSERT_TRUE(chooser.has_value());
        const std::vector<std::string>& names = controller->GetParamDescriptor(*chooser).GetItemList().texts;
        const auto found = std::find(names.begin(), names.end(), "Dorvel mk3");
        ASSERT_NE(found, names.end());
        // With a single name the division below would be by zero.
        ASSERT_GT(names.size(), 1u);
        // A list parameter is set by its normalized position: index divided by count minus one. In
        // a list of five names, index 2 becomes 2 / 4 = 0.5, the first name 0.0 and the last 1.0.
        controller->SetParam(5, *chooser, static_cast<float>(found - names.begin()) / static_cast<float>(names.size() - 1));
        MidiControllerBrowser* root = controller->GetOutputHWManager()->GetSysexRoot();
        ASSERT_NE(root, nullptr);

        // As a host forwards them: each CC to the helper parameter the controller maps it to.
        Testing::KeyboardSimulator keys([&](int cc, int value) {
            // The identifier is looked up again for each CC, as the mapping belongs to the
            // controller. If there is no mapping, the ASSERT leaves this lambda, so no value is
            // written to parameter 0 by mistake.
            Steinberg::Vst::ParamID id = 0;
            ASSERT_EQ(controller->getMidiControllerAssignment(0, 0, static_cast<Steinberg::Vst::CtrlNumber>(cc), id),
                      Steinberg::kResultOk)
                << cc;
            // A CC value from 0 to 127 becomes a normalized one: 127 gives 1.0, 0 gives 0.0 and 64
            // gives about 0.504.
            controller->setParamNormalized(id, value / 127.0);
        });
        keys.Press(0);
        EXPECT_EQ(root->GetState(), 1) << "the types button opens the filters";
        keys.Back();
        EXPECT_EQ(root->GetState(), 0) << "back returns";
        // No turn comes between opening the menu and the click, so the click takes the entry that
        // is highlighted when the menu opens.
        keys.Press(6);
        keys.Click();
        EXPECT_EQ(root->GetState(), 5) << "the more menu's first entry edits the preset";
        keys.Back();
        EXPECT_EQ(root->GetState(), 0);

        // Part, octave and transpose: every parameter the midiconfig names exists, and the
        // transpose buttons reach theirs (press, release). The instrument has no parts to shift,
        // so the browser stays where it is.
        EXPECT_FALSE(midiLog.Contains("Can't load param name"));
        // Two separate counters, so that a press arriving at the wrong one of the two transpose
        // parameters shows up in both comparisons below.
        ChangeCounter minus;
        ChangeCounter plus;
        const std::optional<ParamId> minusId = controller->GetHelperParamId(kHelperTransposeMinus, 0);
        const std::optional<ParamId> plusId = controller->GetHelperParamId(kHelperTransposePlus, 0);
        ASSERT_TRUE(minusId.has_value());
        ASSERT_TRUE(plusId.has_value());
        controller->AttachParamAction(*minusId, &minus);
        controller->AttachParamAction(*plusId, &plus);
        // One step down and two steps up are meant to be told apart by the number of values. The
        // octave and part buttons are pressed while the counters are still attached, which also
        // shows that they do not reach the transpose parameters.
        keys.Transpose(-1);
        keys.Transpose(1);
        keys.Transpose(1);
        keys.Octave(-1);
        keys.Octave(1);
        keys.PartButton();
        controller->DetachParamAction(*minusId, &minus);
        controller->DetachParamAction(*plusId, &plus);
        // One press and release down gives two values, two presses up give four. An extra or
        // missing release would change the lists, as they are compared whole.
        EXPECT_EQ(minus.values, (std::vector<float>{1.0f, 0.0f}));
        EXPECT_EQ(plus.values, (std::vector<float>{1.0f, 0.0f, 1.0f, 0.0f}));
        EXPECT_EQ(root->GetState(), 0);

        // A CC outside the keyboard's map reaches the parameter assigned to it, not the browser.
        const std::optional<ParamId> volume =
            ParameterDescriptors::GetParamIdxFromName(BaseController::kProductInstrumentId, "Master Volume");
        ASSERT_TRUE(volume.has_value());
        IMidiAssignmentManager* assignments = controller->GetMidiAssignmentManager();
        ASSERT_NE(assignments, nullptr);
        {
            // The inner braces limit the lock to the assignment call; it is released before the
            // calls below that stand in for the host.
            const platform::vst3::HostCallLock lock;
            // CC 40 is the number asked for again below, so the assignment made here and the
            // lookup have to agree on it.
            ASSERT_TRUE(assignments->SetMIDICCAssigned(static_cast<int>(*volume), 40, 0, false, false));
        }
        ChangeCounter assigned;
        controller->AttachParamAction(*volume, &assigned);
        Steinberg::Vst::ParamID helper = 0;
        ASSERT_EQ(controller->getMidiControllerAssignment(0, 0, 40, helper), Steinberg::kResultOk);
        // The value is written to the helper parameter, yet the counter listens on the volume.
        // Finding 1.0 there shows that the assignment passed it on, with the origin of a MIDI
        // controller, since the counter ignores others.
        controller->setParamNormalized(helper, 1.0);
        controller->DetachParamAction(*volume, &assigned);
        EXPECT_EQ(assigned.values, std::vector<float>{1.0f});
        EXPECT_EQ(root->GetState(), 0);
    });
}

/// Hands every value written into "Hardware Display" to the simulated keyboard.
class DisplayTap : public IParamListener
{
public:
    // Keeps a reference and not a copy, so the simulator must outlive the tap; the test that uses
    // it declares the simulator first.
    explicit DisplayTap(Testing::KeyboardSimulator& keyboard) : mKeyboard(keyboard) {}
    void ParamChangedNotification(ParamId, const ParamValue& value, int32_t) override
    {
        // Values without data are skipped. The others are copied into a vector of their own, so
        // the simulator does not depend on the parameter's buffer after the notification returns.
        const auto* data = static_cast<const uint8_t*>(value.GetData());
        if (data != nullptr)
            mKeyboard.FeedPayload(std::vector<uint8_t>(data, data + value.GetSize()));
    }

private:
    Testing::KeyboardSimulator& mKeyboard;
};

TEST_F(DV3KeyboardTest, ATurnShowsTheNextPresetOfTheRealBrowserAndAClickLoadsIt)
{
    Start(ShippedResourceText(kDescription));
    // The controller hands out the browser by a more general type; the cast gives access to
    // population and refresh, and is null if another kind of browser is in place.
    auto* library = dynamic_cast<JuceCorvaneLib::PresetLibraryController*>(controller->GetBrowserController());
    ASSERT_NE(library, nullptr);
    // The start's own population first: it must not meet the files half written.
    OnMessageThread([&] { library->WaitForPopulation(); });
    // Two presets, so that a turn has a different entry to move to whichever of them is shown
    // first.
    for (const char* name : {"Warm Grand", "Bright Grand"})
        JuceCorvaneLib::Testing::WritePresetFile(library->GetPresetFolderPath(), "Bank K", name, false,
                                                 JuceCorvaneLib::kProductInstrumentId, "Rivoz", "");
    // The simulator, the tap and the parameter id live in the test body because several separate
    // calls on the message thread use them, with pauses in between.
    Testing::KeyboardSimulator keyboard;
    DisplayTap tap(keyboard);
    std::optional<ParamId> display;
    OnMessageThread([&] {
        // Waits once more, now that the files are written, before the browser is initialized and
        // its results are refreshed. The keyboard is selected after that, so its screens are built
        // over a filled list.
        library->WaitForPopulation();
        library->Init(false);
        library->PrepareFirstDisplay();
        library->RefreshResults(true, false);
        controller->ApplyControllerSelection("Dorvel mk3");
        ASSERT_NE(controller->GetOutputHWManager()->GetSysexRoot(), nullptr);
        display = controller->GetReservedInternalParamId(kReservedHardwareDisplay, 0);
        ASSERT_TRUE(display.has_value());
        // The tap is attached before the soft connect, so that the messages this sends to draw the
        // start screen already reach the simulator.
        controller->AttachParamAction(*display, &tap);
        controller->GetOutputHWManager()->OnSoftConnect();
    });
    ASSERT_TRUE(display.has_value());
    // The pause is taken on the test's thread, outside the lambdas, which leaves the message
    // thread free to run the timers that draw the screen.
    juce::Thread::sleep(150);
    std::string before;
    std::string browsed;
    OnMessageThread([&] {
        ASSERT_TRUE(keyboard.GetScreen().has_value());
        // Remembered so that the check after the turn can tell a redrawn screen from one that
        // never changed.
        before = keyboard.GetScreen()->first.text;
        controller->GetOutputHWManager()->DispatchToSysexRoot(ControllerEvent::EncoderTurn(1, 0.0f));
    });
    juce::Thread::sleep(150);
    OnMessageThread([&] {
        ASSERT_TRUE(keyboard.GetScreen().has_value());
        const std::string shown = keyboard.GetScreen()->first.text;
        EXPECT_NE(shown, before);
        // Either name is accepted, because the test does not fix the order in which the two
        // presets are listed. The name actually shown is what the later checks use.
        EXPECT_TRUE(shown == "Warm Grand" || shown == "Bright Grand") << before << " -> " << shown;
        EXPECT_EQ(keyboard.GetScreen()->bytes.count(6), 1u) << "the instrument icon";
        browsed = shown;
        // A click loads the browsed entry once browsing pauses.
        OutputHWManager& manager = *controller->GetOutputHWManager();
        // A click is a press followed by a release, so both events are sent.
        manager.DispatchToSysexRoot(ControllerEvent::Pressed(ControllerEvent::kEncoderClick, true));
        manager.DispatchToSysexRoot(ControllerEvent::Pressed(ControllerEvent::kEncoderClick, false));
    });
    // The load waits for the pause in browsing; a loaded machine may be late.
    bool loaded = false;
    // Polls every 100 ms and stops at the first match, giving up after 5 seconds. A fast machine
    // loses little time, while a slow one gets up to 50 attempts before the test fails.
    for (int waited = 0; waited < 5000 && !loaded; waited += 100)
    {
        juce::Thread::sleep(100);
        OnMessageThread([&] { loaded = controller->GetPresetManager()->GetEditedPreset().id.name == browsed; });
    }
    EXPECT_TRUE(loaded);
    // The load writes its loading and preset-mode flags, not the browsing encoder's parameters.
    OnMessageThread([&] {
        for (const uint32_t encoder : {kVstSelectPresetTimeout, kVstBrowsePreset})
            EXPECT_EQ(controller->GetParamValue(*controller->GetReservedVstParamId(encoder, 0)), 0.5f) << encoder;
    });
    juce::Thread::sleep(150); // the refresh window of the screen
    OnMessageThread([&] {
        ASSERT_TRUE(keyboard.GetScreen().has_value());
        EXPECT_EQ(keyboard.GetScreen()->first.text, browsed) << "the preset screen shows the loaded preset";
        // Detached while the tap and the simulator still exist; both are locals of the test, and
        // the controller lives on until TearDown.
        controller->DetachParamAction(*display, &tap);
    });
    EXPECT_EQ(keyboard.BrokenMessages(), 0);
}

TEST_F(DV3KeyboardTest, TheBrowserRootFollowsTheControlledPartOverTheRealBrowser)
{
    Start(ShippedResourceText(kDescription));
    auto* library = dynamic_cast<JuceCorvaneLib::PresetLibraryController*>(controller->GetBrowserController());
    ASSERT_NE(library, nullptr);
    OnMessageThread([&] { library->WaitForPopulation(); });
    for (const char* name : {"Warm Grand", "Bright Grand"})
        JuceCorvaneLib::Testing::WritePresetFile(library->GetPresetFolderPath(), "Bank K", name, false,
                                                 JuceCorvaneLib::kProductInstrumentId, "Rivoz", "");
    LogCapture log({"controllers"});
    // Filled by the two signal handlers below, one entry for each emission, so that the number of
    // emissions can be checked as well as the values.
    std::vector<int> slots;
    std::vector<std::string> texts;
    // The connections end before the lists they fill: a preset the browsing loads is announced
    // from the loader's thread, so the case waits for the loader, then disconnects on the message
    // thread, which emits the rest.
    boost::signals2::scoped_connection slotsConnection;
    boost::signals2::scoped_connection textsConnection;
    // Scope guard that runs its function on any exit from the test, including the early return of
    // a failed ASSERT. Being declared after the connections, it is destroyed before them and can
    // still disconnect them.
    struct EndConnections
    {
        std::function<void()> end;
        ~EndConnections() { end(); }
    } endConnections{[&] {
        const JuceCorvaneLib::IPresetManager* presets = controller->GetPresetManager();
        const JuceCorvaneLib::PresetLoader* loader = presets != nullptr ? presets->GetPresetLoader() : nullptr;
        // Waits in steps of 10 ms, for 5 seconds at the longest, while the loader is busy or a
        // preset is loading. Without a preset manager the wait is skipped, and without a loader
        // the manager's own flag decides.
        for (int waited = 0; waited < 5000 && presets != nullptr &&
                             ((loader != nullptr && loader->IsBusy()) || presets->IsPresetLoading());
             waited += 10)
            juce::Thread::sleep(10);
        OnMessageThread([&] {
            slotsConnection.disconnect();
            textsConnection.disconnect();
        });
    }};
    DV3Browser* root = nullptr;
    OnMessageThread([&] {
        library->WaitForPopulation();
        library->Init(false);
        library->PrepareFirstDisplay();
        library->RefreshResults(true, false);
        controller->ApplyControllerSelection("Dorvel mk3");
        // The concrete type is needed because the test calls OnControlledSlot and reads the global
        // colour directly, which the general root is not used for here.
        root = dynamic_cast<DV3Browser*>(controller->GetOutputHWManager()->GetSysexRoot());
        ASSERT_NE(root, nullptr);
        JuceCorvaneLib::DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(root->GetSignal("ControlledSlotChanged", entry));
        // The entry holds a pointer to the signal, and the cast has to name its exact signature; a
        // mismatch throws instead of connecting. The same entry variable is then filled again for
        // the second signal.
        slotsConnection = boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)->connect(
            [&](int n) { slots.push_back(n); });
        ASSERT_TRUE(root->GetSignal("ControlledSlotColorChanged", entry));
        textsConnection = boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(entry.value)->connect(
            [&](const std::string& text) { texts.push_back(text); });
        controller->GetOutputHWManager()->OnSoftConnect();
    });
    ASSERT_NE(root, nullptr);
    juce::Thread::sleep(150);
    OutputHWManager& manager = *controller->GetOutputHWManager();
    struct Step
    {
        const char* what;
        int slot;
        uint32_t colour; // the global colour afterwards
        int changed;     // "ControlledSlotChanged"
        const char* text;
    };
    // Made in memory without a file: the preset is handed straight to the keyboard manager. It
    // names the multi instrument as its instrument and gives an instrument for each of its two
    // parts.
    JuceCorvaneLib::PresetData layered;
    layered.id.name = "Layered";
    layered.id.instrumentId = JuceCorvaneLib::kHostMultiInstrumentId;
    layered.id.type = "Rivoz";
    layered.id.mode = 1;
    layered.id.instrumentPart1 = JuceCorvaneLib::kProductInstrumentId;
    layered.id.instrumentPart2 = 5;
    OnMessageThread([&] {
        // Puts the keyboard back on the loaded preset. The slot colours below depend on this,
        // because while another preset is being browsed the root answers with white and slot 0, as
        // the last part of this test shows.
        manager.OnPresetChanged(controller->GetPresetManager()->GetEditedPreset(), false, true);
        ASSERT_FALSE(manager.IsBrowsingOtherPreset());
        for (const Step& step : {Step{"one part", 1, DV3Browser::kDefaultColour, 1, "ff00bcfa"}})
        {
            // Emptied before each step, so that the comparison with a one-element list demands
            // exactly one emission of each signal for this step.
            slots.clear();
            texts.clear();
            root->OnControlledSlot(step.slot);
            EXPECT_EQ(root->GetLastGlobalColour(), step.colour) << step.what;
            EXPECT_EQ(slots, std::vector<int>{step.changed}) << step.what;
            EXPECT_EQ(texts, std::vector<std::string>{step.text}) << step.what;
        }
        // A two-part preset loaded through the keyboard manager: the slots take the part colours.
        manager.OnPresetChanged(layered, false, true);
        ASSERT_FALSE(manager.IsBrowsingOtherPreset());
        // The order counts. Slot 0 sets the default colour just before slot 3, so finding the
        // default afterwards shows that slot 3 left the global colour alone. Its signals are still
        // emitted: the number 3, and the same text as for slot 2.
        for (const Step& step : {Step{"two parts, slot 2", 2, DV3Browser::kPart2Colour, 2, "ff2aff86"},
                                 Step{"two parts, slot 1", 1, DV3Browser::kPart1Colour, 1, "ffff792f"},
                                 Step{"two parts, slot 0", 0, DV3Browser::kDefaultColour, 0, "ff00bcfa"},
                                 Step{"slot 3 keeps the colour", 3, DV3Browser::kDefaultColour, 3, "ff2aff86"}})
        {
            slots.clear();
            texts.clear();
            root->OnControlledSlot(step.slot);
            EXPECT_EQ(root->GetLastGlobalColour(), step.colour) << step.what;
            EXPECT_EQ(slots, std::vector<int>{step.changed}) << step.what;
            EXPECT_EQ(texts, std::vector<std::string>{step.text}) << step.what;
        }
        EXPECT_TRUE(log.Contains("[DV3Browser] Slot does not exist 3"));
        // The browser's own result list is shown again; a turn browses its next preset.
        manager.OnPresetChanged(controller->GetPresetManager()->GetEditedPreset(), false, true);
        // The effect of the turn is checked in a later call on the message thread, after a pause,
        // since browsing does not have to be finished when the dispatch returns.
        manager.DispatchToSysexRoot(ControllerEvent::EncoderTurn(1, 0.0f));
    });
    juce::Thread::sleep(150);
    OnMessageThread([&] {
        ASSERT_TRUE(manager.IsBrowsingOtherPreset()) << "the turn browsed another preset";
        slots.clear();
        texts.clear();
        // Slot 1 is asked for, but while another preset is browsed the signal carries 0 with the
        // default text, and the global colour is white; the same call on the loaded one-part
        // preset gave 1 and the default colour.
        root->OnControlledSlot(1);
        EXPECT_EQ(root->GetLastGlobalColour(), DV3Browser::kWhite) << "browsing another preset";
        EXPECT_EQ(slots, std::vector<int>{0});
        EXPECT_EQ(texts, std::vector<std::string>{"ff00bcfa"});

        // The filter category chosen on the keyboard is the real browser's node when filtering
        // starts; a category that does not exist keeps the previous one.
        const auto filterNode = [&](int category) {
            JuceCorvaneLib::DeclarativeUI::SignalSlotEntry slot;
            EXPECT_TRUE(root->GetSlot("SetCurrentFilterCategory", slot));
            boost::any_cast<std::function<void(int)>>(slot.value)(category);
            // The category takes effect in the browser when the filter state is entered. The name
            // is read while in that state, and then the root goes back to browsing presets, so
            // that the next call enters filtering afresh.
            root->SetState(DV3Browser::kBrowsingFilters, false);
            const JuceCorvaneLib::BrowseNode* node = library->GetCurrentBrowseNode();
            // A missing node becomes an empty name instead of a null access; the check below that
            // the first name is not empty then reports it.
            const std::string name = node != nullptr ? node->name : std::string();
            root->SetState(DV3Browser::kBrowsingPresets, false);
            return name;
        };
        const std::string types = filterNode(3);
        const std::string other = filterNode(2);
        EXPECT_FALSE(types.empty());
        EXPECT_NE(types, other);
        // Category 6 is expected to leave the choice from the call just before it, category 2, so
        // the name has to equal that one and not the one for category 3.
        EXPECT_EQ(filterNode(6), other);
        EXPECT_TRUE(log.Contains("[DV3Browser] Trying to set a filter category that does not exists. 6"));
    });
}

TEST_F(DV3KeyboardTest, BrokenCopiesKeepTheTextRoute)
{
    const std::string authored = ShippedResourceText(kDescription);
    // Two kinds of damage: the shipped text cut off after its first third, and a tiny text whose
    // elements are never closed. The first keeps a real beginning, the second has next to no
    // content.
    for (const std::string& broken : {authored.substr(0, authored.size() / 3), std::string("<rootnode><syxcomponents>")})
    {
        Start(broken);
        // A new capture for each pass, started after the controller, so that the count of error
        // lines below belongs to this one selection.
        LogCapture log({"controllers"});
        OnMessageThread([&] { controller->ApplyControllerSelection("Dorvel mk3"); });
        // A description that cannot be read costs the keyboard its screens but not its selection:
        // the name is current while the root stays null.
        EXPECT_EQ(controller->GetOutputMidiManager()->GetCurrentControllerName(), "Dorvel mk3");
        EXPECT_EQ(controller->GetOutputHWManager()->GetSysexRoot(), nullptr);
        EXPECT_TRUE(log.Contains("[SYXML]"));
        const std::vector<std::string> lines = log.Lines();
        // Counts lines instead of searching for one, because the failure has to be reported
        // exactly once, neither silently nor repeatedly.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.find("| error") != std::string::npos; }),
                  1)
            << "one error line";
        // Each pass ends its own controller, since Start creates a new one for the next text.
        // After the last pass the pointer is null and TearDown skips its own terminate.
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
        controller.reset();
    }
}

#if defined(TAVRIN_LOOPBACK_LIBRARY)
/// A session as the keyboard lives it: the keyboard's device message makes "Dorvel mk3" current,
/// its port is opened through the loopback build of tavrin (put where the controller looks for
/// its port library), its controls arrive as CCs a host forwards, and the screens are decoded
/// from the bytes the port received. The browser is the controller's own, over its SQLite index.
class DV3SessionTest : public DV3KeyboardTest
{
protected:
    // Used both as the text of the device message that announces the keyboard and as the name
    // under which its port is opened, so that the two agree.
    static constexpr const char* kPortName = "Dorvel mk3 MIDI";

    void SetUp() override
    {
        // The files of the base fixture come first; the port library is put in place afterwards
        // but still before any controller is started, as that happens in Connect.
        DV3KeyboardTest::SetUp();
        const std::filesystem::path folder =
            std::filesystem::path(Resources::GetInstance().GetProgramDataFolder()) / "Corvane" / "Shared" / "x64";
        std::filesystem::create_directories(folder);
        mLibraryPath = folder / "tavrin.so";
        // Overwriting matters when a copy from an interrupted run is still there; without the
        // option copy_file would fail on the existing file.
        std::filesystem::copy_file(TAVRIN_LOOPBACK_LIBRARY, mLibraryPath,
                                   std::filesystem::copy_options::overwrite_existing);
        // The same path shares the controller's instance of the library, whose bytes are read here.
        ASSERT_TRUE(mLoopback.LoadLib(mLibraryPath.string()));
        // The function takes a port index, a buffer and the buffer's size, and returns how many
        // bytes it stored. The pointer stays valid as long as mLoopback keeps the library loaded.
        mRead = reinterpret_cast<int (*)(int, unsigned char*, int)>(mLoopback.GetSymbol("Tavrin_Test_ReadPort"));
        ASSERT_NE(mRead, nullptr);
    }
    void TearDown() override
    {
        // The base fixture terminates the controller first, and the library file is deleted after
        // that.
        DV3KeyboardTest::TearDown();
        std::filesystem::remove(mLibraryPath);
    }

    /// Starts the controller over presets of two types with subtypes and two playlists, then
    /// connects the keyboard as the standalone application announces it.
    void Connect()
    {
        Start(ShippedResourceText(kDescription));
        mLibrary = dynamic_cast<JuceCorvaneLib::PresetLibraryController*>(controller->GetBrowserController());
        ASSERT_NE(mLibrary, nullptr);
        OnMessageThread([&] { mLibrary->WaitForPopulation(); });
        struct Entry
        {
            const char* name;
            const char* type;
            const char* subtype;
        };
        // The expected lists of the session follow from this table. Pad has one preset each in
        // Airy and Dark, so opening that type shows "list Pad (2)" with those two entries.
        // Changing a row here changes what the keyboard shows.
        for (const Entry& entry : {Entry{"Warm Grand", "Piano", "Grand"}, Entry{"Bright Grand", "Piano", "Grand"},
                                   Entry{"Soft Upright", "Piano", "Upright"}, Entry{"Glass Pad", "Pad", "Airy"},
                                   Entry{"Dark Pad", "Pad", "Dark"}})
            JuceCorvaneLib::Testing::WritePresetFile(mLibrary->GetPresetFolderPath(), "Bank K", entry.name, false,
                                                     JuceCorvaneLib::kProductInstrumentId, entry.type, entry.subtype);
        OnMessageThread([&] {
            mLibrary->WaitForPopulation();
            mLibrary->Init(false);
            mLibrary->PrepareFirstDisplay();
            mLibrary->RefreshResults(true, false);
            auto* playlists = dynamic_cast<JuceCorvaneLib::PlaylistController*>(mLibrary->GetPlaylistController());
            ASSERT_NE(playlists, nullptr);
            // These two names are the whole playlist list the keyboard shows later, as "list
            // Playlists (2)" with Live Set highlighted first.
            for (std::string name : {"Live Set", "Studio"})
            {
                std::string error;
                ASSERT_TRUE(playlists->CreatePlaylist(name, error, true, {})) << error;
            }

            // The size includes the terminating zero: the name has 15 characters, so 16 bytes are
            // passed.
            controller->OnStandaloneHostMessage(0, kPortName, std::strlen(kPortName) + 1);
            OutputMidiManager& midi = *controller->GetOutputMidiManager();
            ASSERT_EQ(midi.GetCurrentControllerName(), "Dorvel mk3");
            // The machine lists no system MIDI outputs: the keyboard's port is opened as the
            // first one, through the controller's own port library.
            ASSERT_EQ(midi.SetMidiOutput(midi.GetControllerByName("Dorvel mk3"), kPortName, kPortName, 0), 1);
            ASSERT_NE(controller->GetOutputHWManager()->GetSysexRoot(), nullptr);
        });
        // Created once the controller has its keyboard and port, and before the first Settle,
        // which feeds the bytes it reads into this object. Its callback forwards CCs just as in
        // the test without a port.
        mKeys = std::make_unique<Testing::KeyboardSimulator>([this](int cc, int value) {
            Steinberg::Vst::ParamID id = 0;
            ASSERT_EQ(controller->getMidiControllerAssignment(0, 0, static_cast<Steinberg::Vst::CtrlNumber>(cc), id),
                      Steinberg::kResultOk)
                << cc;
            controller->setParamNormalized(id, value / 127.0);
        });
        // Drains what was sent while the interface was built, so that those bytes are not taken
        // for the answer to the first input.
        Settle(); // what the keyboard receives when its interface is built
    }

    /// Lets the screens' timers and the sending worker run, then decodes what the port received.
    void Settle(int milliseconds = 200)
    {
        // The sleep gives timers their time. The empty call then waits for the message thread to
        // take its turn, and the second pause lets the sending worker pass on what was queued. All
        // of this runs on the test's thread, so it must not be called from the message thread.
        juce::Thread::sleep(milliseconds);
        OnMessageThread([] {});
        juce::Thread::sleep(50);
        std::vector<uint8_t> bytes(1 << 16);
        // Reads port 0, the index under which Connect opened it, until nothing more is returned.
        // Output larger than the 65536-byte buffer is simply taken in several passes.
        for (int read = 0; (read = mRead(0, bytes.data(), static_cast<int>(bytes.size()))) > 0;)
            mKeys->FeedPortBytes(std::vector<uint8_t>(bytes.begin(), bytes.begin() + read));
    }

    // The input runs on the message thread, as a host's call would, but the waiting is done
    // outside it. Were both in one lambda, the message thread would be blocked and no timer could
    // draw the answer.
    void Step(const std::function<void(Testing::KeyboardSimulator&)>& input, int milliseconds = 200)
    {
        OnMessageThread([&] { input(*mKeys); });
        Settle(milliseconds);
    }

    std::filesystem::path mLibraryPath;
    SharedLibrary mLoopback;
    // Points into the library held by mLoopback and is null until SetUp has found the symbol.
    int (*mRead)(int, unsigned char*, int) = nullptr;
    // Not owned: it is the browser of the current controller and ends with it.
    JuceCorvaneLib::PresetLibraryController* mLibrary = nullptr;
    std::unique_ptr<Testing::KeyboardSimulator> mKeys;
};

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

TEST_F(DV3SessionTest, BrowsingFiltersTheMoreMenuPlaylistsAndSettingsAsTheKeyboardShowsThem)
{
    // An ASSERT that fails in Connect returns from Connect alone. The macro makes such a failure
    // on this thread end the test here, before the rows run without a keyboard.
    ASSERT_NO_FATAL_FAILURE(Connect());
    LogCapture log({"controllers"});
    using Keys = Testing::KeyboardSimulator;
    struct Row
    {
        const char* what;
        std::function<void(Keys&)> input;
        // Milliseconds given to Step. Most rows use 200; the click that loads a preset has 800,
        // because the load starts after a pause in browsing.
        int wait;
        std::vector<std::string> shown; ///< lines of Describe() or pop-ups drawn, each present ("...*": a prefix)
    };
    // The rows are one continuous session, not independent cases: each starts on the screen the
    // previous one left. The click for EDIT PRESET, for example, relies on the MORE row having
    // opened the menu. A row added, removed or moved changes the starting point of those after it.
    const std::vector<Row> rows{
        {"soft connect: the start screen and the browsing buttons",
         [&](Keys&) { controller->GetOutputHWManager()->OnSoftConnect(); }, 200,
         {"screen 16 'Browse to load' '' 6=44", "button 0 1 TYPES", "button 1 1 GENRES", "button 2 1 BANKS",
          "button 3 1 INSTR.", "button 4 10  #17", "button 5 4 PLAYLISTS", "button 6 4 MORE"}},
        // The encoder's CCs are host edits of "Browse Preset" and "Validate Preset"; main-slot
        // helpers raise no value pop-up, so a turn shows the browsed preset alone.
        {"a turn shows the browsed preset with its instrument icon", [](Keys& k) { k.Turn(1); }, 200,
         {"screen 16 'Dark Pad' 'Dark' 6=44"}},
        {"a click loads it after the pause", [](Keys& k) { k.Click(); }, 800, {"screen 16 'Dark Pad' 'Dark' 6=44"}},
        {"TYPES opens the types", [](Keys& k) { k.Press(0); }, 200, {"list TYPES (1)", "> Pad #8"}},
        {"a click opens the type's subtypes", [](Keys& k) {
             // The list of types has a single entry, so the turn leaves the highlight on Pad and
             // the click opens its subtypes.
             k.Turn(1);
             k.Click();
         },
         200, {"list Pad (2)", "> Airy #8", "  Dark #8"}},
        {"back browses the filtered presets", [](Keys& k) { k.Back(); }, 200, {"screen 16 'Dark Pad' 'Dark' 6=44"}},
        {"back again returns to the loaded preset", [](Keys& k) { k.Back(); }, 200,
         {"screen 16 'Dark Pad' 'Dark' 6=44", "button 4 10  #17"}},
        {"GENRES", [](Keys& k) { k.Press(1); }, 200, {"list GENRES (1)", "> Warm"}},
        {"back", [](Keys& k) { k.Back(); }, 200, {"screen 16 'Dark Pad' 'Dark' 6=44"}},
        {"MORE: a single-part preset's entries", [](Keys& k) { k.Press(6); }, 200,
         {"list DARK PAD (3)", "> EDIT PRESET", "  ADD PART 2", "  KEYBOARD SETTINGS", "button 6 6 MORE"}},
        {"EDIT PRESET", [](Keys& k) { k.Click(); }, 200,
         {"screen 16 'EDIT PRESET' 'EDITING PART 1' 6=77", "button 0 3 PART 1", "button 1 2 PART 2",
          "button 2 2 MASTER", "button 4 1 PAN", "button 5 1 VOLUME"}},
        {"a control of the edit screen", [](Keys& k) { k.Press(4); }, 200, {"screen 14 '' 'PAN'"}},
        {"the master's controls", [](Keys& k) { k.Press(2); }, 200,
         {"button 2 3 MASTER", "button 4 1 BASS", "button 5 1 MID", "button 6 1 TREBLE", "button 7 1 VOLUME"}},
        {"the master's treble", [](Keys& k) { k.Press(6); }, 200, {"screen 14 '' 'TREBLE'"}},
        {"back leaves the edit screen", [](Keys& k) { k.Back(); }, 200, {"screen 16 'Dark Pad' 'Dark' 6=44"}},
        {"PLAYLISTS", [](Keys& k) { k.Press(5); }, 200, {"list Playlists (2)", "> Live Set", "  Studio", "button 5 6 PLAYLISTS"}},
        {"a turn moves the highlight", [](Keys& k) { k.Turn(1); }, 200, {"  Live Set", "> Studio"}},
        {"a click chooses the playlist", [](Keys& k) { k.Click(); }, 200, {"> Studio"}},
        {"PLAYLISTS again closes the list", [](Keys& k) { k.Press(5); }, 200, {"screen 16 *", "button 5 4 PLAYLISTS"}},
        {"MORE, down to KEYBOARD SETTINGS", [](Keys& k) {
             // The menu opens with EDIT PRESET highlighted; the first turn moves to ADD PART 2 and
             // the second to KEYBOARD SETTINGS.
             k.Press(6);
             k.Turn(1);
             k.Turn(1);
         },
         200, {"list DARK PAD (3)", "  EDIT PRESET", "> KEYBOARD SETTINGS"}},
        {"KEYBOARD SETTINGS", [](Keys& k) { k.Click(); }, 200,
         {"screen 16 'KEYBOARD SETTINGS' 'EDITING PRESET' 6=66", "button 0 3 PART 1", "button 1 2 PART 2",
          "button 4 1 LOW KEY", "button 5 1 HIGH KEY", "button 6 1 TRANSPOSE", "button 7 1 OCTAVE"}},
        {"a setting of the settings screen", [](Keys& k) { k.Press(5); }, 200, {"screen 14 '' 'HIGH KEY'"}},
        {"part 2 of the settings", [](Keys& k) { k.Press(1); }, 200,
         {"screen 16 'KEYBOARD SETTINGS' 'EDITING PRESET' 6=66", "button 0 2 PART 1", "button 1 3 PART 2"}},
        {"back leaves the settings", [](Keys& k) { k.Back(); }, 200, {"screen 16 *", "button 6 4 MORE"}},
        {"MORE, down to ADD PART 2", [](Keys& k) {
             // One turn from the first entry reaches ADD PART 2, where the next row clicks.
             k.Press(6);
             k.Turn(1);
         },
         200, {"> ADD PART 2"}},
        {"ADD PART 2 opens the hotswap slot", [](Keys& k) { k.Click(); }, 400,
         {"screen 17 *", "button 7 1 CANCEL"}},
        {"a turn browses the part to add", [](Keys& k) { k.Turn(1); }, 400, {"screen 17 'Glass Pad' '' 6=44 7=44 8=0"}},
        {"CANCEL returns to browsing", [](Keys& k) { k.Press(7); }, 400, {"screen 16 *", "button 6 4 MORE"}},
        // Part, octave and transpose arrive as CCs; this instrument has no parts to shift.
        {"part, octave and transpose", [](Keys& k) {
             k.PartButton();
             k.Octave(-1);
             k.Transpose(1);
         },
         200, {"screen 16 *", "button 6 4 MORE"}},
        // The pop-ups the keyboard manager raises, drawn over the preset screen.
        {"a split point", [&](Keys&) { controller->GetOutputHWManager()->ShowSplitPoint(60, true); }, 200,
         {"screen 16 *", "popup 24 'SPLIT POINT C3' 'ON'"}},
        {"no split point", [&](Keys&) { controller->GetOutputHWManager()->ShowSplitPoint(128, false); }, 200,
         {"popup 24 'SPLIT POINT ' 'OFF'"}},
        {"an octave down on part 2",
         [&](Keys&) { controller->GetOutputHWManager()->ShowOctaveOrTranspose(2, "-1", false, -1); }, 200,
         {"popup 27 'Part 2 - Oct' '-1' 6=81"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Whatever arrived since the previous row is discarded, so that a late message or an old
        // pop-up cannot satisfy this row's expectations.
        mKeys->TakeReceived();
        mKeys->TakePopupsDrawn();
        Step(row.input, row.wait);
        // The extra check is chosen by the beginning of the row's label, so rewording that label
        // would silently drop it.
        if (std::string(row.what).starts_with("soft connect"))
        {
            // Each of the eight buttons is first switched off, then the screens are drawn.
            const std::vector<Testing::KeyboardSimulator::Received> received = mKeys->TakeReceived();
            // Collects the ids of the messages with mode 0. A set ignores repeats, and the
            // comparison below is exact, so both a button left out and an id outside 1 to 8 fail.
            std::set<uint8_t> offs;
            for (const auto& message : received)
                if (message.mode == 0)
                    offs.insert(message.id);
            EXPECT_EQ(offs, (std::set<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
        }
        // Describe gives the state of the screens after the step, and the pop-ups drawn during the
        // step are added to it, so that a row can expect both in one list.
        std::vector<std::string> lines = mKeys->Describe();
        for (const std::string& popup : mKeys->TakePopupsDrawn())
            lines.push_back(popup);
        for (const std::string& expected : row.shown)
        {
            // A trailing star turns the line into a prefix: "screen 16 *" is searched as "screen
            // 16 " and accepts any text on that screen. Other lines have to match whole, so ">
            // Studio" is not satisfied by "  Studio".
            const bool prefix = expected.ends_with('*');
            const std::string wanted = prefix ? expected.substr(0, expected.size() - 1) : expected;
            // Order does not matter and additional lines are allowed; a row states just what must
            // be present. On failure all lines shown are printed.
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return prefix ? line.starts_with(wanted) : line == wanted;
            })) << expected << "\nshown:\n" << Joined(lines);
        }
    }
    // An edit marks the loaded preset's name on the preset screen.
    std::string edited;
    OnMessageThread([&] { edited = controller->GetPresetManager()->GetEditedPreset().id.name; });
    ASSERT_FALSE(edited.empty()) << "the keyboard's click loaded a preset";
    const std::optional<ParamId> volume =
        ParameterDescriptors::GetSlotParamIdFromName(BaseController::kProductInstrumentId, 0, "Master Volume");
    ASSERT_TRUE(volume.has_value());
    // The new value is picked so that it differs from the present one: above 0.5 it becomes 0.25,
    // otherwise 0.75, so 0.5 becomes 0.75. Setting the value it already has might not count as an
    // edit.
    Step([&](Keys&) {
        controller->SetParam(OriginCode(EditOrigin::kEdit), *volume,
                             controller->GetParamValue(*volume) > 0.5f ? 0.25f : 0.75f);
    });
    ASSERT_TRUE(mKeys->GetScreen().has_value());
    // The mark is a star after the name, so "Dark Pad" would be shown as "Dark Pad*". It is
    // compared here directly because a star at the end of a row's expected line means a prefix.
    EXPECT_EQ(mKeys->GetScreen()->first.text, edited + "*");

    // A load from the browser (a host's program change, say) redraws the preset screen, without
    // the mark.
    std::string loaded;
    // Asks for the next preset until the loaded name differs from the edited one, at most 50 times
    // with about 350 ms each. The repetition covers a load that is not finished yet when the name
    // is read.
    for (int attempt = 0; attempt < 50 && (loaded.empty() || loaded == edited); ++attempt)
    {
        Step([&](Keys&) { mLibrary->LoadPresetAtOffset(1); }, 300);
        OnMessageThread([&] { loaded = controller->GetPresetManager()->GetEditedPreset().id.name; });
    }
    ASSERT_FALSE(loaded.empty()) << "the browser loads";
    // Additional time for the redraw, as the loop ends as soon as the manager reports the new
    // name, which may be before the screen has followed.
    Settle(300);
    ASSERT_TRUE(mKeys->GetScreen().has_value());
    EXPECT_EQ(mKeys->GetScreen()->id, 16);
    // Compared whole, so a star left over from the edit would fail.
    EXPECT_EQ(mKeys->GetScreen()->first.text, loaded);

    // The playlist chosen on the keyboard went to the keyboard manager's SetActivePlaylist, which
    // says it does not set it yet.
    EXPECT_TRUE(log.Contains("setting active playlist not implemented"));
    // Read at the very end, so it covers the whole session, from the first bytes after connecting
    // to the last load.
    EXPECT_EQ(mKeys->BrokenMessages(), 0);
}

#endif // TAVRIN_LOOPBACK_LIBRARY

} // namespace
#endif
