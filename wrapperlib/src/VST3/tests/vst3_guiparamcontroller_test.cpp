// GUI parameter controllers on the real controller, played by a host in process: origins,
// gestures as the host sees them, the way changes come back to the widget, and lifetimes.

#include "helpers/GuiControllerTestSupport.h"
#include "helpers/StandardWidgetsBuilder.h"
#include "helpers/controller/ControllerTestSupport.h"
#include "helpers/controller/RecordingComponentHandler.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/text/TextBoxControlled.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/PresetManager/PresetLoadRequest.h"
#include "jucecorvanelib/src/widgets/buttons/ConfirmationButton.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/GUI/ActionsParameterControllerGenerator.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;
using namespace Corvane::WrapperLib::GuiControllerTesting;
using K = RecordingComponentHandler::Kind;

// These tests change parameters through widget controllers, host calls, typed text, clicks and a
// preset load. They read the outcome in up to three places: the value the controller stores, the
// calls mHandler records as the host, and the notes a RecordingOwner keeps as the widget. SetUp
// initialises the controller before it attaches the handler and builds the generator on it.
// Widgets and owners are locals of the test bodies, so they are gone before TearDown detaches the
// handler and terminates the controller.
class GuiParamControllerTest : public HostedTest
{
protected:
    void SetUp() override
    {
        mController = MakeController();
        ASSERT_EQ(mController->initialize(mHost), Steinberg::kResultOk);
        mController->setComponentHandler(&mHandler);
        mThreshold = ProductParamId("CompKestrane_Threshold");
        ASSERT_EQ(mController->GetParamDescriptor(mThreshold).mDisplayName, "Comp Threshold");
        mGenerator = std::make_unique<TestGenerator>(*mController, mController->GetParamMappingMgr());
    }
    void TearDown() override
    {
        mController->setComponentHandler(nullptr);
        mController->terminate();
    }
    static Steinberg::Vst::ParamID Tag(ParamId id) { return static_cast<Steinberg::Vst::ParamID>(id); }

    RecordingComponentHandler mHandler;
    ControllerPtr mController;
    ParamId mThreshold = kInvalidParamId;
    // Declared last and so destroyed first, before the controller it was built on. mHandler,
    // declared first, outlives both.
    std::unique_ptr<TestGenerator> mGenerator;
};

TEST_F(GuiParamControllerTest, OriginsFollowOneCounterAndGesturesReachTheHost)
{
    const platform::vst3::HostCallLock lock; // the editor's calls run on the message thread
    RecordingOwner first(*mGenerator, {mThreshold});
    RecordingOwner second(*mGenerator, {mThreshold});
    ActionsParameterControllerGenerator actions(*mController);
    const auto third = actions.CreateParameterController(mThreshold, nullptr, nullptr);
    // The order of creation matters, as each controller takes the next number. If the first gets
    // 13, the second has 14, the actions controller 15, and TakeActionOriginId uses up 16.
    const int32_t origin = first.Controller().GetOwnOrigin();
    EXPECT_GE(origin, 13);
    EXPECT_EQ(second.Controller().GetOwnOrigin(), origin + 1);
    EXPECT_EQ(dynamic_cast<DevazGuiParamController&>(*third).GetOwnOrigin(), origin + 2);
    EXPECT_EQ(mController->TakeActionOriginId(), origin + 3) << "actions draw from the same counter";

    DevazGuiParamController& controller = first.Controller();
    EXPECT_TRUE(controller.BeginEdit());
    controller.SetValue(0.3f, false);
    EXPECT_TRUE(controller.EndEdit());
    EXPECT_EQ(mHandler.KindsOf(Tag(mThreshold)), (std::vector<K>{K::kBegin, K::kPerform, K::kEnd}));
    EXPECT_FLOAT_EQ(mController->GetParamValue(mThreshold), 0.3f);
    EXPECT_TRUE(first.mUpdates.empty()) << "its own change never calls back into its widget";
    EXPECT_EQ(second.mUpdates, std::vector<int32_t>{mThreshold}) << "the other widget redraws";

    // An internal parameter reaches the host not at all.
    mHandler.Clear();
    const ParamId internal = ProductParamId("Velocity Curve_RandomAmount");
    // Guards the choice of parameter: with one the host knows, the checks below would test the
    // wrong case.
    ASSERT_TRUE(IsInternalParamId(internal));
    RecordingOwner hidden(*mGenerator, {internal});
    hidden.Controller().BeginEdit();
    hidden.Controller().SetValue(0.4f, true);
    hidden.Controller().EndEdit();
    EXPECT_FLOAT_EQ(mController->GetParamValue(internal), 0.4f);
    // A restart request concerns the component as a whole and is let through. A begin, perform or
    // end call would fail here, whatever its id.
    for (const auto& call : mHandler.Calls())
        EXPECT_EQ(call.kind, K::kRestart) << call.id;
}

TEST_F(GuiParamControllerTest, EveryRoadRefusesNonFiniteValuesAndClampsTheOthersToZeroOne)
{
    const platform::vst3::HostCallLock lock;
    RecordingOwner owner(*mGenerator, {mThreshold});
    struct Road
    {
        const char* name;
        std::function<void(ParamId, float)> set;
        bool clamps; ///< false: the road refuses a value outside 0..1 instead
    };
    // The four ways a value gets in. The first three clamp a finite value to 0..1, while the
    // host's setParamNormalized turns down one outside it.
    const Road roads[] = {
        {"SetParam (the console's road)",
         [&](ParamId id, float v) { mController->SetParam(OriginCode(EditOrigin::kEdit), id, ParamValue(v)); }, true},
        {"SetParamValueFromAnyThread",
         [&](ParamId id, float v) { mController->SetParamValueFromAnyThread(OriginCode(EditOrigin::kEdit), id, ParamValue(v)); },
         true},
        {"the GUI's SetValue",
         [&](ParamId, float v) {
             // The owner's controller is already bound to mThreshold, so the id passed in is
             // ignored. This road therefore works for that one parameter.
             owner.Controller().BeginEdit();
             owner.Controller().SetValue(v, false);
             owner.Controller().EndEdit();
         },
         true},
        {"setParamNormalized", [&](ParamId id, float v) { mController->setParamNormalized(Tag(id), v); }, false},
    };
    // A marker outside 0..1, so it cannot be mistaken for a real result. The comparison below
    // turns it into the 0.25 set before each case.
    constexpr float kKept = -2.0f; // the value before the edit stays
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float value;
        float expected;
        float refusedBy; ///< what a road that does not clamp keeps
    };
    // With 1.5 a clamping road stores 1.0 and the refusing one keeps 0.25. NaN and the infinities
    // are kept out on every road, so infinity does not become 1.0. The -1.0 is here because MIDI
    // helpers keep that exact value, while an ordinary parameter must clamp it to 0.0.
    const Case cases[] = {{0.75f, 0.75f, 0.75f},  {1.5f, 1.0f, kKept},   {-0.5f, 0.0f, kKept}, {-1.0f, 0.0f, kKept},
                          {std::nanf(""), kKept, kKept}, {inf, kKept, kKept}, {-inf, kKept, kKept}};
    for (const Road& road : roads)
        for (const Case& c : cases)
        {
            // Starts every case from 0.25, which is none of the values the cases can store, so a
            // refused edit can be told from an accepted one.
            mController->SetParam(OriginCode(EditOrigin::kEdit), mThreshold, ParamValue(0.25f));
            road.set(mThreshold, c.value);
            const float expected = road.clamps ? c.expected : c.refusedBy;
            const float stored = mController->GetParamValue(mThreshold);
            EXPECT_EQ(stored, expected == kKept ? 0.25f : expected) << road.name << " " << c.value;
            // Exact equality is meant: the host must read the stored float widened to double, with
            // no rounding or conversion between.
            EXPECT_EQ(mController->getParamNormalized(Tag(mThreshold)), static_cast<double>(stored))
                << road.name << " " << c.value;
        }

    // A MIDI controller helper keeps its exact no-value marker; the host reads it inside 0..1.
    const InstrumentParamDesc& table = mController->GetProductParamDesc();
    ASSERT_TRUE(table.HasMIDICCHelpers());
    const auto helper = static_cast<ParamId>(table.GetFirstMIDICCHelperVstIndex() + 7);
    mController->SetParam(OriginCode(EditOrigin::kEdit), helper, ParamValue(-1.0f));
    EXPECT_EQ(mController->GetParamValue(helper), -1.0f);
    // Stored and reported value differ here: the marker stays at -1.0 inside, and the host is
    // given 0.0.
    EXPECT_EQ(mController->getParamNormalized(Tag(helper)), 0.0);
    mController->SetParam(OriginCode(EditOrigin::kEdit), helper, ParamValue(-0.5f));
    EXPECT_EQ(mController->GetParamValue(helper), 0.0f) << "only the exact marker stays";
    // NaN is no marker either: the 0.0 left by the edit before must still be there.
    mController->SetParam(OriginCode(EditOrigin::kEdit), helper, ParamValue(std::nanf("")));
    EXPECT_EQ(mController->GetParamValue(helper), 0.0f);
}

TEST_F(GuiParamControllerTest, ChangesFromElsewhereComeBackToTheWidget)
{
    const platform::vst3::HostCallLock lock;
    RecordingOwner owner(*mGenerator, {mThreshold});
    mController->SetParam(6, mThreshold, 0.55f); // a notice only: answers false, stores nothing
    // The notice arrives through the hook together with its value. As nothing was stored, a widget
    // that read the model instead would not find 0.55.
    ASSERT_EQ(owner.mHooks.size(), 1u);
    EXPECT_EQ(owner.mHooks[0], std::make_pair(mThreshold, 0.55f));
    EXPECT_TRUE(owner.mUpdates.empty());

    EXPECT_EQ(mController->setParamNormalized(Tag(mThreshold), 0.25), Steinberg::kResultOk);
    // A stored change takes the other path: the owner is told just the id and reads the new value
    // from its controller.
    EXPECT_EQ(owner.mUpdates, std::vector<int32_t>{mThreshold});
    EXPECT_FLOAT_EQ(owner.Controller().GetValue(), 0.25f);
    EXPECT_EQ(owner.Controller().GetCurrentName(), mController->GetParam(mThreshold).GetName());
    EXPECT_EQ(owner.Controller().GetUnit(), "dB");
}

TEST_F(GuiParamControllerTest, TheTransferSourceIsTheControllersChoice)
{
    // The choice is written through the controller and read through the interface, so the test
    // covers the link between the two.
    IParamManager& manager = *mController;
    EXPECT_EQ(manager.GetParamTransferSourceId(), kInvalidParamId);
    mController->SetParamTransferSourceId(mThreshold);
    EXPECT_EQ(manager.GetParamTransferSourceId(), mThreshold) << "what the widgets' transfer-source mark compares";
    // The invalid id clears the choice and brings back the state found at the start.
    mController->SetParamTransferSourceId(kInvalidParamId);
    EXPECT_EQ(manager.GetParamTransferSourceId(), kInvalidParamId);
}

TEST_F(GuiParamControllerTest, ActionsControllersHaveNoWidget)
{
    const platform::vst3::HostCallLock lock;
    ActionsParameterControllerGenerator actions(*mController);
    EXPECT_EQ(actions.GetPresetManager(), mController->GetPresetManager());
    // The two null arguments leave the controller without owner and component. Edits and
    // notifications below must work without either.
    std::unique_ptr<UI::IParameterController> face = actions.CreateParameterController(mThreshold, nullptr, nullptr);
    auto& controller = dynamic_cast<DevazGuiParamController&>(*face);
    EXPECT_EQ(controller.GetOwner(), nullptr);
    EXPECT_EQ(controller.GetWidgetComponent(), nullptr);
    // Compares addresses: the controller must refer to the descriptor in the parameter table and
    // not to a copy.
    EXPECT_EQ(&controller.GetDescriptor(), &mController->GetParamDescriptor(mThreshold));
    // A different id is passed on purpose, since asking for the same one could not show that the
    // call is ignored.
    actions.RebindParameterController(*face, mThreshold + 1, nullptr);
    EXPECT_EQ(face->GetParamId(), mThreshold) << "the actions generator does not rebind";

    controller.BeginEdit();
    controller.SetValue(0.8f, true);
    controller.EndEdit();
    EXPECT_FLOAT_EQ(mController->GetParamValue(mThreshold), 0.8f);
    // A host change now has to pass a registered controller that has no widget to redraw. Its
    // value text stays empty.
    EXPECT_EQ(mController->setParamNormalized(Tag(mThreshold), 0.1), Steinberg::kResultOk);
    EXPECT_EQ(controller.GetValueText(), "");
}

TEST_F(GuiParamControllerTest, MovingOrDroppingTheRegistrationOfAMissingParameterIsLogged)
{
    const platform::vst3::HostCallLock lock;
    ActionsParameterControllerGenerator actions(*mController);
    std::unique_ptr<UI::IParameterController> face = actions.CreateParameterController(mThreshold, nullptr, nullptr);
    auto& controller = dynamic_cast<DevazGuiParamController&>(*face);
    constexpr ParamId kMissing = 999999;
    LogCapture log({"internal"});
    // The old id is missing and the new one is valid, so the log must name inOldParamId alone.
    mController->ChangeRegisteredController(&controller, kMissing, mThreshold);
    EXPECT_TRUE(log.Contains("[LOG] ## inOldParamId = 999999"));
    EXPECT_TRUE(log.Contains("[LOG] ## InternalParamIds::GetParamIndex(inOldParamId) = 999999"));
    // Has to come before UnregisterController, which logs under the name inParamId.
    EXPECT_FALSE(log.Contains("inParamId"));
    mController->UnregisterController(kMissing, &controller);
    EXPECT_TRUE(log.Contains("[LOG] ## inParamId = 999999"));
    // Each line names the file and line that wrote it, and its function.
    const auto logged = [&](const std::string& variable, const std::string& function) {
        // The pattern covers the whole message, with any number accepted as the source line, so
        // edits to that source do not break the test. Both logged values are 999999 because an id
        // that is not internal is its own index.
        const std::regex whole("\\n\\[LOG\\] ## " + variable + " = 999999\\n\\[LOG\\] ## "
                               "InternalParamIds::GetParamIndex\\(" + variable + "\\) = 999999\\n"
                               "in file : BaseControllerParams\\.cpp:[0-9]+ \\[" + function + "\\]\\n$");
        const std::vector<std::string> lines = log.Lines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            // The level column is 12 characters long, so start + 12 is the first character of the
            // message. That must be a line break, as the pattern begins with one.
            const std::size_t start = line.find("| error   | ");
            return start != std::string::npos && std::regex_match(line.substr(start + 12), whole);
        });
    };
    EXPECT_TRUE(logged("inOldParamId", "ChangeRegisteredController"));
    EXPECT_TRUE(logged("inParamId", "UnregisterController"));
}

TEST_F(GuiParamControllerTest, OwnerFirstOrControllerFirstLeaveNoListener)
{
    const platform::vst3::HostCallLock lock;
    const std::optional<ParamId> selection = mController->GetReservedInternalParamId(kReservedCurrentParamIdForMidiCC, 0);
    ASSERT_TRUE(selection.has_value());
    {
        auto owner = std::make_unique<RecordingOwner>(*mGenerator, std::vector<int32_t>{mThreshold});
        // Ties the MIDI assignment part to the controller as well, so that destroying the owner
        // has a second link to undo.
        owner->GetEntries()[0].mMidiAssignable.SetController(&owner->Controller());
        owner.reset();
    }
    RecordingOwner owner(*mGenerator, {mThreshold});
    // The opposite order to the block above: the controller goes while its owner lives on. A
    // registration left behind would now point to a destroyed controller.
    owner.SetParamIdAt(0, -1);
    // Nothing is left to hear these.
    EXPECT_EQ(mController->setParamNormalized(Tag(mThreshold), 0.6), Steinberg::kResultOk);
    // The selection holds a parameter id as a plain float, not a value in 0..1. This edit, the
    // host's before it and the clearing after it each set off a notification that a leftover
    // listener would receive.
    EXPECT_TRUE(mController->SetParam(2, *selection, static_cast<float>(mThreshold)));
    mController->ClearMidiCCAssignmentSelection();
    EXPECT_EQ(mController->MIDICCAssignmentParamChanged(), -1);
    EXPECT_TRUE(owner.mUpdates.empty());
}

TEST_F(GuiParamControllerTest, ATypedEntryIsOneHostGestureEndedByReturnOrAPlainFocusLoss)
{
    using Corvane::JuceCorvaneLib::TextBox;
    using Corvane::JuceCorvaneLib::TextBoxAttribute;
    using Corvane::JuceCorvaneLib::TextBoxControlled;
    // Declared first so that it outlasts the text boxes, which need JUCE running for as long as
    // they exist.
    const juce::ScopedJuceInitialiser_GUI juce;
    const platform::vst3::HostCallLock lock;
    const ParamId model = ProductParamId("Rivoz Model"); // twelve models, shown from 1
    TextBoxAttribute attributes;
    attributes.mDataType = TextBox::kDec;
    attributes.mEditable = true;
    // The shown number is the model index plus 1. Typing 1 gives index 0 and the value 0.0; typing
    // 12 gives index 11 of 0 to 11 and the value 1.0.
    attributes.mDiscreteOffset = 1;
    const std::pair<const char*, std::function<void(TextBoxControlled&)>> endings[] = {
        {"Return", [](TextBoxControlled& box) { box.textEditorReturnKeyPressed(box.GetEditor()); }},
        {"plain focus loss", [](TextBoxControlled& box) { box.textEditorFocusLost(box.GetEditor()); }},
    };
    for (const auto& [name, end] : endings)
    {
        TextBoxControlled box("Model Entry", attributes, mGenerator.get(), model);
        box.SetEditMode(true);
        // The text is emptied before the handler is cleared, so a call this might cause is not
        // counted in the gesture.
        box.GetEditor().clear();
        mHandler.Clear();
        for (const char* typed : {"1", "2"}) // "1" is the first model, "12" the last
        {
            box.GetEditor().insertTextAtCaret(typed);
            // The test calls the listener itself after each character. The box therefore sees 1
            // and then 12, and each is sent as its own perform.
            box.textEditorTextChanged(box.GetEditor());
        }
        // No end yet: the gesture opens at the first character and stays open until Return or the
        // loss of focus.
        EXPECT_EQ(mHandler.KindsOf(Tag(model)), (std::vector<K>{K::kBegin, K::kPerform, K::kPerform})) << name;
        end(box);
        EXPECT_EQ(mHandler.KindsOf(Tag(model)), (std::vector<K>{K::kBegin, K::kPerform, K::kPerform, K::kEnd}))
            << name;
        EXPECT_FLOAT_EQ(mController->GetParamValue(model), 1.0f) << name;
        // Back to the first model for the next ending. There, typing 1 writes 0.0 over 0.0 and
        // must still count as a perform.
        mController->setParamNormalized(Tag(model), 0.0);
    }
}

TEST_F(GuiParamControllerTest, AConfirmedPressReachesTheHostAsOneGestureAndACancelledOneNot)
{
    namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;
    using Corvane::JuceCorvaneLib::ConfirmationButton;
    using Corvane::JuceCorvaneLib::MessagePopup;
    const juce::ScopedJuceInitialiser_GUI juce;
    const platform::vst3::HostCallLock lock;
    TempTree tree;
    const std::string gui = tree.Path("confirm_gui.xml");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when the builder reads it.
    std::ofstream(gui) << R"(<rootnode syntax_version="2">
  <resolutions><resolution name="100%" w="400" h="300"/></resolutions>
  <components x="0" y="0" w="400" h="300">
    <confirmationbutton title="Bypass Confirm" x="10" y="250" w="40" h="20" param="Reverb Bypass"
                        info-text="The reverb stops."/>
    <message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
      <label title="MessagePopup Title" x="0" y="0" w="300" h="30"/>
      <label title="MessagePopup Message" x="0" y="40" w="300" h="100"/>
      <ibutton title="MessagePopup Buttons 1" x="20" y="160" w="80" h="30"/>
      <ibutton title="MessagePopup Buttons 2" x="120" y="160" w="80" h="30"/>
    </message-popup>
  </components>
</rootnode>)";
    UI::SmartComponent root("root");
    {
        StandardWidgetsBuilder builder(nullptr, nullptr, &root, 0);
        builder.SetBackReferences(mController.get(), mController->GetParamMappingMgr(), 0);
        ASSERT_TRUE(builder.BuildUI(gui, "", "", false, nullptr)) << builder.GetLastError();
        auto* button = dynamic_cast<ConfirmationButton*>(builder.FindComponent("Bypass Confirm"));
        auto* popup = dynamic_cast<MessagePopup*>(builder.FindComponent("MessagePopup"));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(popup, nullptr);
        const ParamId bypass = ProductParamId("Reverb Bypass");
        const float before = mController->GetParamValue(bypass);
        // Calls the handlers directly, without a hit test, so a click would reach a hidden
        // component too. That is why the popup's visibility is asserted separately.
        const auto click = [](juce::Component& component) {
            component.mouseDown(UI::MouseOn(component, {5.0f, 5.0f}, {5.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier));
            component.mouseUp(UI::MouseOn(component, {5.0f, 5.0f}, {5.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier));
        };

        mHandler.Clear();
        click(*button);
        ASSERT_TRUE(popup->isVisible());
        // Buttons are indexed from 0 although their titles count from 1: index 1 is the one titled
        // "MessagePopup Buttons 2".
        click(*popup->GetButtonComponent(1)); // Cancel
        EXPECT_TRUE(mHandler.KindsOf(Tag(bypass)).empty()) << "nothing before Ok";
        EXPECT_FLOAT_EQ(mController->GetParamValue(bypass), before);

        // The same button and popup are used again, so a cancelled press must leave both ready for
        // the next.
        click(*button);
        click(*popup->GetButtonComponent(0)); // Ok
        EXPECT_EQ(mHandler.KindsOf(Tag(bypass)), (std::vector<K>{K::kBegin, K::kPerform, K::kEnd}));
        EXPECT_NE(mController->GetParamValue(bypass), before);
        // The widgets go while the builder that made them still exists. TearDown then terminates a
        // controller with no widget left on it.
        root.DeleteAllChildren();
    }
}

TEST_F(GuiParamControllerTest, AWidgetSeesThePresetLoadWhileItRuns)
{
    /// Notes, with every change that reaches it, whether its controller says a preset is loading.
    class LoadWatcher : public RecordingOwner
    {
    public:
        using RecordingOwner::RecordingOwner;
        void UpdateViewFromModel(int32_t id) override
        {
            // The base notes the change first; the loading state is then asked inside the
            // callback, since after the load has ended the answer would be different.
            RecordingOwner::UpdateViewFromModel(id);
            mLoading.push_back(GetEntries().at(0).mController->IsPresetLoading());
        }
        std::vector<bool> mLoading;
    };
    LoadWatcher watcher(*mGenerator, {mThreshold});

    EXPECT_EQ(mController->setParamNormalized(Tag(mThreshold), 0.25), Steinberg::kResultOk);
    EXPECT_EQ(watcher.mLoading, std::vector<bool>{false}) << "a host edit is no load";

    Corvane::JuceCorvaneLib::PresetData preset;
    preset.id.name = "Quiet";
    preset.id.pack = "User";
    preset.id.instrumentId = static_cast<int32_t>(BaseController::kProductInstrumentId);
    // Keyed by the descriptor's mName, not by the display name "Comp Threshold". The 0.75 differs
    // from the 0.25 stored above, so the load really changes the value.
    preset.paramValues[mController->GetParamDescriptor(mThreshold).mName] = 0.75f;
    auto* manager = dynamic_cast<PresetManager*>(mController->GetPresetManager());
    ASSERT_NE(manager, nullptr);
    // Drops the false noted for the host edit, so that the first entry afterwards comes from the
    // load.
    watcher.mLoading.clear();
    ASSERT_TRUE(manager->LoadPreset(preset, Corvane::JuceCorvaneLib::PresetLoadRequest{}));
    // The load's second step goes on while this thread sleeps. The loop stops as soon as the step
    // is neither pending nor running, and after 400 waits of 5 ms, about two seconds, at the
    // latest.
    for (int wait = 0; wait < 400 && (manager->IsStep2Pending() || manager->IsStep2Running()); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FLOAT_EQ(watcher.Controller().GetValue(), 0.75f);
    ASSERT_FALSE(watcher.mLoading.empty()) << "the load reached the widget";
    // The first notification decides, and later ones are left unchecked.
    EXPECT_TRUE(watcher.mLoading.front()) << "the widget heard the preset's value during the load";
}
} // namespace
#endif
