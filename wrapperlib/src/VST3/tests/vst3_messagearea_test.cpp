// The editor's message area on the real controller: the touched parameter is requested from the
// engine every 20 ms (by the engine's own number for it) and the engine's text for its value
// shows in the label, until a change from the host, or a controller move that a keyboard with a
// screen of its own shows, ends the display; a combo box's choice and a custom combo box's item
// click reach the host as one gesture each.

#include "helpers/MessagePump.h"
#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/controller/ControllerTestSupport.h"
#include "helpers/controller/RecordingComponentHandler.h"
#include "helpers/StandardWidgetsBuilder.h"

#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/widgets/combobox/Combobox.h"
#include "jucecorvanelib/src/widgets/combobox/ComboboxCustom.h"
#include "jucecorvanelib/src/widgets/messages/AutoScrollLabel.h"
#include "jucecorvanelib/src/widgets/messages/MessageManager.h"
#include "platform/vst3/HostProcessData.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/GUI/DevazUIBuilder.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <memory>
#include <string>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;
using K = RecordingComponentHandler::Kind;


// The message manager sits among the shared components and listens to the request and text
// parameters, while its text appears in the label titled Toolbar_bottom_Description. The custom
// combo box refers to its panel by the title Modes, so these titles must stay in step with the
// attributes and the tests that look them up.
constexpr const char* kMessageAreaGui = R"(<?xml version="1.0"?><rootnode>
<sharedcomponents>
  <messagemanager x="0" y="0" w="1" h="1" popup-active="0">
    <multiple_params param="ToolTipUpdate"/><multiple_params param="ToolTipText"/>
  </messagemanager>
</sharedcomponents>
<components x="0" y="0" w="400" h="200">
  <toplevel title="Modes" x="0" y="0" w="100" h="50">
    <ibutton title="Modes_Item1" x="0" y="0" w="100" h="20"/><ibutton title="Modes_Item2" x="0" y="20" w="100" h="20"/>
  </toplevel>
  <paramtext title="Threshold" x="0" y="0" w="100" h="20" param="CompKestrane_Threshold"/>
  <paramtext title="Noise" x="0" y="90" w="100" h="20" param="Orro_KEY_RELEASE_NOISE"/>
  <combobox title="Filter" x="0" y="30" w="100" h="20" param="CompKestrane_SCFilterMode"/>
  <combobox-custom title="Stereo" x="0" y="60" w="100" h="20" param="CompKestrane_StereoMode" custom-comp="Modes"/>
  <autoscroll-label title="Toolbar_bottom_Description" x="0" y="180" w="400" h="20"/>
</components></rootnode>)";

/// The message area alone, for the GUIs that each have one of their own.
constexpr const char* kOwnMessageArea = R"(<sharedcomponents>
      <messagemanager x="0" y="0" w="1" h="1" popup-active="0">
      <multiple_params param="ToolTipUpdate"/><multiple_params param="ToolTipText"/></messagemanager>
      </sharedcomponents>)";

// Starts a real controller with a recording host handler over the GUI text above. BuildGui is left
// to each test, because some replace the GUI file first and one runs audio blocks before there is
// an editor.
class MessageAreaOnTheController : public HostedTest
{
protected:
    void SetUp() override
    {
        // The file is written again for each test, since two of the tests below replace it with a
        // GUI of their own.
        ProductTree::Get().Tree().Touch("strikefront_gui.xml", kMessageAreaGui);
        mController = ControllerPtr(new StandardWidgetsController());
        mController->FindDescriptionFiles("strikefront.so");
        ASSERT_EQ(mController->initialize(mHost), Steinberg::kResultOk);
        mController->setComponentHandler(&mHandler);
    }
    // The processor is deactivated and the handler detached before terminate, so the controller no
    // longer holds the fixture's handler when it shuts down. This also runs for the tests that
    // never activated it.
    void TearDown() override
    {
        mController->setActive(false);
        mController->setComponentHandler(nullptr);
        mController->terminate();
    }
    // A component of another type gives null just as a failed lookup would, so callers assert the
    // result before using it. It reads the main builder, so BuildGui has to come first.
    template <class T> T* Find(const std::string& name)
    {
        return dynamic_cast<T*>(mController->GetMainUIBuilder()->FindComponent(name));
    }
    static Steinberg::Vst::ParamID Tag(ParamId id) { return static_cast<Steinberg::Vst::ParamID>(id); }

    // Members are destroyed in reverse order: the controller goes first, then the handler, and
    // JUCE last. Keep this order when adding members that hold JUCE components.
    juce::ScopedJuceInitialiser_GUI mJuce;
    RecordingComponentHandler mHandler;
    ControllerPtr mController;
};

// Follows one display from touch to end without running the engine: the placeholder text, the
// request, then the host change that stops the timer and empties the label.
TEST_F(MessageAreaOnTheController, TheTouchedParameterIsRequestedUntilTheHostChangesIt)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(mController->BuildGui(false)) << mController->GetMainUIBuilder()->GetLastError();
    auto* area = dynamic_cast<JuceCorvaneLib::MessageManagerControlled*>(
        UI::FindMessageArea(mController->GetMainUIBuilder()->GetShared()));
    ASSERT_NE(area, nullptr);
    auto* label = Find<JuceCorvaneLib::AutoScrollLabel>("Toolbar_bottom_Description");
    auto* threshold = Find<UI::IViewControlled>("Threshold");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(threshold, nullptr);
    const ParamId thresholdId = ProductParamId("CompKestrane_Threshold");
    const ParamId request = ProductParamId("ToolTipUpdate");

    // Setting the controlled view stands for the user's touch. No engine answers in this test, so
    // the value text stays at its placeholder.
    area->SetControlledView(threshold);
    EXPECT_EQ(area->GetValueText(), "waitingforengine");
    // The timer callback is called directly, so the request goes out at once and the test needs
    // neither a running message loop nor a 20 ms wait.
    area->timerCallback(JuceCorvaneLib::MessageManager::kRequestTimer);
    const int32_t processorIndex = mController->GetParamDescriptor(thresholdId).mProcessorParamIndex;
    // Checked first so that the comparison below is made with a real engine number and not with a
    // negative one.
    ASSERT_GE(processorIndex, 0);
    // The request travels as an ordinary parameter value: the engine's index, converted to float,
    // is what the ToolTipUpdate parameter holds.
    EXPECT_FLOAT_EQ(mController->GetParamValue(request), static_cast<float>(processorIndex))
        << "the request names the parameter as the engine knows it";

    // The change enters through the call a host uses, and its effect on the display is expected as
    // soon as the call returns.
    EXPECT_EQ(mController->setParamNormalized(Tag(thresholdId), 0.2), Steinberg::kResultOk);
    EXPECT_EQ(area->GetCurrentParamId(), -1) << "a host change ends the display";
    EXPECT_FALSE(area->isTimerRunning(JuceCorvaneLib::MessageManager::kRequestTimer));
    EXPECT_EQ(label->GetText(), "");
}

// A keyboard's parameter text shows in the editor's message area, and the end of its popup
// empties it.
TEST_F(MessageAreaOnTheController, TheKeyboardsTextShowsInTheMessageAreaUntilItsPopupEnds)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(mController->BuildGui(false)) << mController->GetMainUIBuilder()->GetLastError();
    auto* label = Find<JuceCorvaneLib::AutoScrollLabel>("Toolbar_bottom_Description");
    ASSERT_NE(label, nullptr);
    // The announcer is reached through the test access class. It is the path by which a keyboard's
    // text gets to the editor's label.
    IKeyboardAnnouncer& announcer = BaseControllerTestAccess::EditorAnnouncer(*mController);
    announcer.ShowMessage("Cutoff 440 Hz");
    EXPECT_EQ(label->GetText(), "Cutoff 440 Hz");
    // An empty message is how the end of the popup arrives, and it has to empty the label rather
    // than leave the old text standing.
    announcer.ShowMessage({});
    EXPECT_EQ(label->GetText(), "");
}

// The same kind of controller move is made twice. Only the flag for displaying values differs
// between the passes, apart from the value sent.
TEST_F(MessageAreaOnTheController, AControllerMoveEndsTheDisplayOnlyForAKeyboardWithItsOwnScreen)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(mController->BuildGui(false)) << mController->GetMainUIBuilder()->GetLastError();
    auto* area = dynamic_cast<JuceCorvaneLib::MessageManagerControlled*>(
        UI::FindMessageArea(mController->GetMainUIBuilder()->GetShared()));
    auto* threshold = Find<UI::IViewControlled>("Threshold");
    ASSERT_NE(area, nullptr);
    ASSERT_NE(threshold, nullptr);
    const ParamId thresholdId = ProductParamId("CompKestrane_Threshold");
    IMidiAssignmentManager* assignments = mController->GetMidiAssignmentManager();
    ASSERT_NE(assignments, nullptr);
    // Controller number 21 is tied to the threshold, so a move of that controller turns the knob.
    ASSERT_TRUE(assignments->SetMIDICCAssigned(static_cast<int>(thresholdId), 21, 0, false, false));
    // Each MIDI controller has a helper parameter, found by adding its number to the first
    // helper's index. The 21 here must be the number assigned above.
    const auto helper = static_cast<Steinberg::Vst::ParamID>(
        mController->GetProductParamDesc().GetFirstMIDICCHelperVstIndex() + 21);
    OutputMidiManager& output = *mController->GetOutputMidiManager();
    struct Case
    {
        uint32_t flags;
        double value;
        bool ended;
    };
    // The two values differ, so the second pass is a real move and not a repeat of 0.3. The first
    // case expects the display to stay, the second expects it to end.
    for (const Case c : {Case{0u, 0.3, false}, Case{kControllerFlagDisplayValues, 0.6, true}})
    {
        SCOPED_TRACE(c.flags);
        ControllerDefinition definition;
        definition.mName = "Virelo 3";
        definition.mFlags = c.flags;
        // The list is replaced by this one definition and the same definition is made current, so
        // nothing of the previous pass's flags remains.
        output.GetControllers().assign(1, definition);
        output.SetCurrentController(definition, {}, "", "");
        // The parameter is touched anew in each pass, and the assertion below makes sure a display
        // is running that the move could end.
        area->SetControlledView(threshold);
        ASSERT_EQ(area->GetCurrentParamId(), thresholdId);
        // The value goes to the helper parameter and not to the threshold itself. A direct host
        // change of the threshold would end the display whatever the flags are, as the first test
        // shows.
        ASSERT_EQ(mController->setParamNormalized(helper, c.value), Steinberg::kResultOk);
        EXPECT_NEAR(mController->GetParamValue(thresholdId), c.value, 0.01) << "the controller moved the knob";
        // The id and the timer have to agree: an ended display has id -1 and a stopped timer, a
        // continuing one has neither.
        EXPECT_EQ(area->GetCurrentParamId() == -1, c.ended);
        EXPECT_EQ(area->isTimerRunning(JuceCorvaneLib::MessageManager::kRequestTimer), !c.ended);
    }
    // The definition made for this test is removed from the controller's list before teardown.
    output.GetControllers().clear();
}

// Runs the whole round trip with the engine processing: the timer's request goes out, blocks are
// processed, and the engine's text comes back into the label.
TEST_F(MessageAreaOnTheController, TheLabelShowsTheEnginesTextForTheTouchedValueWhileBlocksRun)
{
    // The setup has to precede setActive, and its 64 samples at 48000 Hz are the same as the block
    // size and rate given to the host data below.
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 64, 48000.0};
    ASSERT_EQ(mController->setupProcessing(setup), Steinberg::kResultOk);
    ASSERT_EQ(mController->setActive(true), Steinberg::kResultOk);
    // The engine has a text of its own for a silent key-release noise; the host silences it
    // before the knob is touched (a host change ends a touched display).
    platform::vst3::HostProcessData host(0, 64, 48000.0);
    // Each block is followed by 5 ms of the message loop. The noise value is sent in the first
    // block only, and only when more than one block is asked for, so the single-block calls made
    // while polling send no host change that would end the display.
    const auto runBlocks = [&](int count) {
        for (int block = 0; block < count; ++block)
        {
            host.Begin(64);
            if (block == 0 && count > 1)
                host.inputChanges.Add(Tag(ProductParamId("Orro_KEY_RELEASE_NOISE")), 0.0, 0);
            mController->process(host.Data());
            ASSERT_TRUE(MessageLoopTesting::RunMessagesFor(std::chrono::milliseconds(5)));
        }
    };
    // Twenty blocks are 1280 samples, about 27 ms of audio, with about 100 ms of message loop
    // between them. This lets the host's 0.0 settle before the knob is touched.
    runBlocks(20);

    // The label is declared outside the locked scope because the polling loop reads it again
    // later.
    JuceCorvaneLib::AutoScrollLabel* label = nullptr;
    std::string name;
    {
        // The lock covers only the building and the touch. It is released at the end of this
        // scope, before the message loop runs again in runBlocks.
        const platform::vst3::HostCallLock lock;
        ASSERT_TRUE(mController->BuildGui(false)) << mController->GetMainUIBuilder()->GetLastError();
        auto* area = dynamic_cast<JuceCorvaneLib::MessageManagerControlled*>(
            UI::FindMessageArea(mController->GetMainUIBuilder()->GetShared()));
        auto* noise = Find<UI::IViewControlled>("Noise");
        label = Find<JuceCorvaneLib::AutoScrollLabel>("Toolbar_bottom_Description");
        ASSERT_NE(area, nullptr);
        ASSERT_NE(noise, nullptr);
        ASSERT_NE(label, nullptr);
        area->SetControlledView(noise);
        name = area->GetDisplayName();
    }

    // Blocks run between turns of the message loop, which asks every 20 ms and takes the answer.
    std::string shown;
    // The limit only matters on failure. The loop stops at the first text that is not empty, and
    // after ten seconds without one the comparison below fails on an empty string.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline && shown.empty())
    {
        // One block with its 5 ms of messages per turn, so a 20 ms request falls due about every
        // fourth turn.
        runBlocks(1);
        // Taken after the block has run and released at the end of each turn, so it is held only
        // while the label is read.
        const platform::vst3::HostCallLock lock;
        shown = label->GetText();
    }
    EXPECT_EQ(name, "Key Release Noise");
    // The label joins the display name and the engine's text: "Key Release Noise", a colon, then
    // "Off" for the value 0.0.
    EXPECT_EQ(shown, "Key Release Noise: Off");
}

// A menu choice is one edit gesture; an item of the custom panel writes its value without one.
TEST_F(MessageAreaOnTheController, AChoiceIsOneGestureAndAnItemClickWritesWithoutOne)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(mController->BuildGui(false)) << mController->GetMainUIBuilder()->GetLastError();
    auto* filter = Find<JuceCorvaneLib::Combobox>("Filter");
    auto* stereo = Find<JuceCorvaneLib::ComboboxCustom>("Stereo");
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(stereo, nullptr);

    mHandler.Clear();
    // The choice is applied directly, with no menu shown. It has to reach the host as begin,
    // perform and end, in that order.
    filter->ApplyMenuChoice(3);
    const auto filterTag = Tag(ProductParamId("CompKestrane_SCFilterMode"));
    EXPECT_EQ(mHandler.KindsOf(filterTag), (std::vector<K>{K::kBegin, K::kPerform, K::kEnd}));

    mHandler.Clear();
    // The panel is opened first, so that the check at the end shows the click closing it.
    stereo->OpenCustomComponent();
    UI::SmartComponent* item = Find<UI::SmartComponent>("Modes_Item2");
    ASSERT_NE(item, nullptr);
    // A single left click at (2, 2) that was not dragged, with the item as both the event's
    // component and its originator.
    const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), {2, 2},
                                 juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0, item, item, juce::Time(),
                                 {2, 2}, juce::Time(), 1, false);
    // The click is handed to the combo box through its listener callback, as if the item had
    // reported it.
    stereo->onSmartComponentClicked(item, click);
    const auto stereoTag = Tag(ProductParamId("CompKestrane_StereoMode"));
    // One perform with no begin or end around it, unlike the menu choice above.
    EXPECT_EQ(mHandler.KindsOf(stereoTag), (std::vector<K>{K::kPerform}));
    EXPECT_FALSE(stereo->IsOpen());
}

TEST_F(MessageAreaOnTheController, AHostChangeHidesTheParameterTooltip)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(mController->BuildGui(false)) << mController->GetMainUIBuilder()->GetLastError();
    // The tooltip manager belongs to the builder's shared data, so each GUI has to be asked for
    // its own.
    UI::ParamTooltipManager* tooltips = mController->GetMainUIBuilder()->GetShared().mParamTooltipManager;
    auto* threshold = Find<UI::SmartComponent>("Threshold");
    ASSERT_NE(tooltips, nullptr);
    ASSERT_NE(threshold, nullptr);
    // No button is down and the click count is 0, so this is the pointer merely entering the
    // component.
    const juce::MouseEvent enter(juce::Desktop::getInstance().getMainMouseSource(), {2, 2}, juce::ModifierKeys(),
                                 1.0f, 0, 0, 0, 0, threshold, threshold, juce::Time(), {2, 2}, juce::Time(), 0,
                                 false);
    tooltips->onSmartComponentMouseEnter(threshold, enter);
    // Asserts that the tooltip is tracking the threshold; otherwise the null check after the host
    // change would pass without anything having been hidden.
    ASSERT_EQ(tooltips->GetCurrent(), threshold);

    EXPECT_EQ(mController->setParamNormalized(Tag(ProductParamId("CompKestrane_Threshold")), 0.2),
              Steinberg::kResultOk);
    EXPECT_EQ(tooltips->GetCurrent(), nullptr);
    // The timer has to stop too, or a tooltip still waiting could come up after the change.
    EXPECT_FALSE(tooltips->isTimerRunning());
}

// Uses the highest slot index, so a host change that was passed on to the main GUI or the lower
// slots alone would fail here.
TEST_F(MessageAreaOnTheController, AHostChangeHidesTheParameterTooltipOfTheLastPartGuiToo)
{
    const std::string area = kOwnMessageArea;
    // Replaces the GUI written in SetUp. This has to happen before BuildGui, which builds from the
    // new text. The slot number in the view's title is written out, while the index used below is
    // computed from kMaxInstrumentSlots.
    ProductTree::Get().Tree().Touch("strikefront_gui.xml", R"(<?xml version="1.0"?><rootnode>)" + area +
                                                               R"(<components x="0" y="0" w="400" h="400">
      <smartcomponent title="Slot 2 View" x="0" y="100" w="300" h="200"/></components></rootnode>)");
    // The part slot holds no instrument: its view is bound to the main threshold by number.
    const ParamId thresholdId = ProductParamId("CompKestrane_Threshold");
    ProductTree::Get().Tree().Touch("tooltippart_gui.xml", R"(<?xml version="1.0"?><rootnode>)" + area +
                                                               R"(<components x="0" y="0" w="300" h="200">
      <paramtext title="part threshold" x="0" y="0" w="100" h="20" param=")" +
                                                               std::to_string(thresholdId) +
                                                               R"("/></components></rootnode>)");
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(mController->BuildGui(false)) << mController->GetMainUIBuilder()->GetLastError();
    const uint32_t last = kMaxInstrumentSlots - 1;
    // The name given here is the part GUI's file name without its "_gui.xml" ending.
    ASSERT_TRUE(mController->BuildSlotViews(static_cast<int32_t>(last), "tooltippart", false, false));
    DevazUIBuilder* part = mController->GetSlotUIBuilder(last);
    ASSERT_NE(part, nullptr);
    // Taken from the part's builder and not from the main one, so the test watches the part GUI's
    // own tooltip.
    UI::ParamTooltipManager* tooltips = part->GetShared().mParamTooltipManager;
    auto* threshold = dynamic_cast<UI::SmartComponent*>(part->FindComponent("part threshold"));
    ASSERT_NE(tooltips, nullptr);
    ASSERT_NE(threshold, nullptr);
    const juce::MouseEvent enter(juce::Desktop::getInstance().getMainMouseSource(), {2, 2}, juce::ModifierKeys(),
                                 1.0f, 0, 0, 0, 0, threshold, threshold, juce::Time(), {2, 2}, juce::Time(), 0,
                                 false);
    tooltips->onSmartComponentMouseEnter(threshold, enter);
    ASSERT_EQ(tooltips->GetCurrent(), threshold);

    // The host changes the main parameter. The part's view is bound to the same id, so its tooltip
    // has to go as well.
    EXPECT_EQ(mController->setParamNormalized(Tag(thresholdId), 0.2), Steinberg::kResultOk);
    EXPECT_EQ(tooltips->GetCurrent(), nullptr);
    EXPECT_FALSE(tooltips->isTimerRunning());
}

// Checks the link between the two message areas, not a text: what the part's area delegates to is
// the main one.
TEST_F(MessageAreaOnTheController, APartGuisMessageAreaShowsInTheMainOne)
{
    // Each GUI has a message area of its own.
    const std::string area = kOwnMessageArea;
    ProductTree::Get().Tree().Touch("strikefront_gui.xml", R"(<?xml version="1.0"?><rootnode>)" + area +
                                                               R"(<components x="0" y="0" w="400" h="400">
      <smartcomponent title="Slot 1 View" x="0" y="100" w="300" h="200"/></components></rootnode>)");
    // The file name has to begin with the name passed to BuildSlotViews below, here "messagepart".
    ProductTree::Get().Tree().Touch("messagepart_gui.xml", R"(<?xml version="1.0"?><rootnode>)" + area +
                                                               R"(<components x="0" y="0" w="300" h="200">
      <smartcomponent title="part body" x="0" y="0" w="300" h="200"/></components></rootnode>)");
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(mController->BuildGui(false)) << mController->GetMainUIBuilder()->GetLastError();
    ASSERT_TRUE(mController->BuildSlotViews(1, "messagepart", false, false));
    ASSERT_NE(mController->GetSlotUIBuilder(1), nullptr);
    auto* main = dynamic_cast<JuceCorvaneLib::MessageManager*>(
        UI::FindMessageArea(mController->GetMainUIBuilder()->GetShared()));
    auto* part = dynamic_cast<JuceCorvaneLib::MessageManager*>(
        UI::FindMessageArea(mController->GetSlotUIBuilder(1)->GetShared()));
    ASSERT_NE(main, nullptr);
    ASSERT_NE(part, nullptr);
    // Without two separate areas the delegate checks would say nothing about a link between GUIs.
    ASSERT_NE(part, main);
    EXPECT_EQ(part->GetDelegate(), main);
    // The link goes one way, from part to main. The main area is the end of the chain and
    // delegates to nobody.
    EXPECT_EQ(main->GetDelegate(), nullptr);
}

} // namespace
#endif
