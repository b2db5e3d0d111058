// Pads, grids and effect chains on the real controller, as the editor builds them: a drag on an
// XY pad or a cursor and a click on a matrix cell reach the host as one gesture per parameter; a
// module or a stomp effect the host moves displaces the one slot it leaves or takes, once and
// with no echo of the host's own change; a reordered processing chain is one undo step.

#include "helpers/StandardWidgetsGuiTest.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/PresetManager/IUndoSystem.h"
#include "jucecorvanelib/src/widgets/pads/Cursor.h"
#include "jucecorvanelib/src/widgets/pads/DraggableSlot.h"
#include "jucecorvanelib/src/widgets/pads/DraggableSlotContainer.h"
#include "jucecorvanelib/src/widgets/pads/MatrixLine.h"
#include "jucecorvanelib/src/widgets/pads/ModuleManager.h"
#include "jucecorvanelib/src/widgets/pads/XYPad.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;
using K = RecordingComponentHandler::Kind;

/// The editor-only parameters of the fixture: a processing order of three parts with their
/// positions, and the stomps' loading switches.
void DeclarePadChainParameters()
{
    const bool declared = [] {
        // The string starts with a space because it is appended straight after the closing quote
        // of the name attribute.
        const std::string flags = " transmittedtoprocessor=\"0\" savedinpreset=\"0\" ignoreonload=\"1\"";
        // The order is part of the sound, so presets (and with them the undo history) keep it.
        std::string block = "<param name=\"Fixture Slot Order\" datasize=\"3\" transmittedtoprocessor=\"0\"/>\n";
        // Three items put the positions at 0, 0.5 and 1 in normalized form, so a part in the last
        // place reads 1.0. The names count from 1, while the order's bytes count the parts from 0.
        for (int part = 1; part <= 3; ++part)
            block += "<param name=\"Fixture Slot Position " + std::to_string(part) + "\"" + flags +
                     "><item text=\"1\"/><item text=\"2\"/><item text=\"3\"/></param>\n";
        // These names must match the multiple_params entries of the stomps element in PadChainGui.
        for (const char* name : {"Start Loading Stomps", "Stop Loading Stomps"})
            block += "<param name=\"" + std::string(name) + "\"" + flags + "/>\n";
        return AddToProductKeyboardBlock(block);
    }();
    ASSERT_TRUE(declared);
}

// Builds one view for each pairing of a slot and an effect, 2 times 4, so eight components. The
// titles carry both numbers: effect 3 in the second slot is "Effect 3 in 2".
std::string StompViews()
{
    std::string views;
    for (int slot = 1; slot <= 2; ++slot)
        for (int effect = 0; effect <= 3; ++effect)
        {
            const std::string name = "Effect " + std::to_string(effect) + " in " + std::to_string(slot);
            views += "<smartcomponent title=\"" + name + "\" x=\"0\" y=\"0\" w=\"50\" h=\"50\">";
            // Effect 0 is the empty-index of the stomps element, so its view gets no power button.
            if (effect > 0)
                views += "<button title=\"" + name + " Power\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>";
            views += "</smartcomponent>";
        }
    return views;
}

// Assembles the GUI description from fixed XML with the generated children spliced in before the
// closing tag of their container. The titles are the keys that the tests pass to Find, so a
// renamed title has to change in both places.
std::string PadChainGui()
{
    std::string modules;
    // The modules are numbered from 0, so the "module 1" of the tests is M1, the second entry of
    // GetModules().
    for (int k = 0; k < 3; ++k)
        modules += "<smartcomponent title=\"M" + std::to_string(k) + "\" x=\"0\" y=\"0\" w=\"100\" h=\"40\"/>";
    std::string slots;
    // The slot-index counts from 0 while the position parameters count from 1: S0 goes with
    // "Fixture Slot Position 1".
    for (int k = 0; k < 3; ++k)
        slots += "<draggable_slot title=\"S" + std::to_string(k) + "\" x=\"0\" y=\"0\" w=\"40\" h=\"40\" slot-index=\"" +
                 std::to_string(k) + "\"/>";
    // The order of the parameters is part of the setup: the one in the element's own attribute
    // serves the first slot and the following multiple_params the next. For the modules, German is
    // the first slot and Japanese the second; for the stomps, American is the first and Grand the
    // second.
    return R"(<?xml version="1.0"?><rootnode><components x="0" y="0" w="800" h="400">
  <xypad title="Pad" x="0" y="0" w="200" h="100" param="CompKestrane_Threshold">
    <multiple_params param="CompKestrane_Behavior"/>
    <smartcomponent title="Pad Pin" x="0" y="0" w="20" h="20"/>
  </xypad>
  <cursor title="Steps" x="0" y="110" w="100" h="20" param="CompKestrane_SCFilterMode" horizontal="true"/>
  <matrixline title="Row" x="0" y="140" w="100" h="20" param="Mic Setup Upright" nb-column="2" mask="3"/>
  <modulemanager title="Modules" x="0" y="170" w="400" h="40" param="Mic Setup German" empty-index="0">
    <multiple_params param="Mic Setup Japanese"/>)" +
           modules + R"(</modulemanager>
  <stomps title="Stomps" x="0" y="220" w="300" h="60" nb-effects="2" empty-index="0" param="Mic Setup American">
    <multiple_params param="Mic Setup Grand"/><multiple_params param="Start Loading Stomps"/>
    <multiple_params param="Stop Loading Stomps"/>)" +
           StompViews() + R"(</stomps>
  <draggable_slot_container title="Chain" x="0" y="300" w="200" h="40" nb-slots="3" param="Fixture Slot Order">
    <multiple_params param="Fixture Slot Position 1"/><multiple_params param="Fixture Slot Position 2"/>
    <multiple_params param="Fixture Slot Position 3"/>)" +
           slots + R"(</draggable_slot_container>
</components></rootnode>)";
}

// Runs each test on a freshly declared set of parameters and a GUI built over them.
class PadChainsOnTheController : public StandardWidgetsGuiTest
{
protected:
    void SetUp() override
    {
        // The declaration comes before the GUI is built, since the XML refers to these parameters
        // by name.
        DeclarePadChainParameters();
        BuildProductGui(PadChainGui());
    }
    // Plays the host's part: the normalized value goes in through the controller's VST3 entry
    // point and not through a widget, so what the handler records afterwards is the controller's
    // own answer to it.
    void HostSets(const std::string& name, double value)
    {
        EXPECT_EQ(mController->setParamNormalized(Tag(name), value), Steinberg::kResultOk) << name;
    }
};

TEST_F(PadChainsOnTheController, PadCursorAndMatrixEditsAreOneGestureEach)
{
    const platform::vst3::HostCallLock lock;
    auto& pad = Find<JuceCorvaneLib::XYPad>("Pad");
    const float x = Value("CompKestrane_Threshold");
    // The drag is diagonal so that both axes move. The last argument stays at the press point
    // through the whole drag, as in a real mouse event.
    pad.mouseDown(UI::MouseOn(pad, {20.0f, 80.0f}, {20.0f, 80.0f}));
    // The eighth step lands on 20 + 160 = 180 and 80 - 64 = 16, the very point where the button is
    // released, so the release adds no movement.
    for (int step = 1; step <= 8; ++step)
        pad.mouseDrag(UI::MouseOn(pad, {20.0f + 20.0f * step, 80.0f - 8.0f * step}, {20.0f, 80.0f}));
    pad.mouseUp(UI::MouseOn(pad, {180.0f, 16.0f}, {20.0f, 80.0f}));
    ExpectOneGesture("CompKestrane_Threshold");
    ExpectOneGesture("CompKestrane_Behavior");
    EXPECT_NE(Value("CompKestrane_Threshold"), x);

    // Drops the pad's records, so that the next checks see just the edits of the cursor.
    mHandler.Clear();
    auto& cursor = Find<JuceCorvaneLib::Cursor>("Steps");
    // The cursor is 100 pixels wide, so the drag goes from its left edge over the middle to its
    // right edge.
    cursor.mouseDown(UI::MouseOn(cursor, {0.0f, 10.0f}, {0.0f, 10.0f}));
    cursor.mouseDrag(UI::MouseOn(cursor, {50.0f, 10.0f}, {0.0f, 10.0f}));
    cursor.mouseDrag(UI::MouseOn(cursor, {100.0f, 10.0f}, {0.0f, 10.0f}));
    cursor.mouseUp(UI::MouseOn(cursor, {100.0f, 10.0f}, {0.0f, 10.0f}));
    ExpectOneGesture("CompKestrane_SCFilterMode");
    EXPECT_FLOAT_EQ(Value("CompKestrane_SCFilterMode"), 1.0f) << "the last of the three steps";

    mHandler.Clear();
    // Starting from 0 makes the click set a bit and not clear one. The handler was cleared before
    // this write, so an echo of it would break the exact sequence expected below.
    HostSets("Mic Setup Upright", 0.0);
    auto& row = Find<JuceCorvaneLib::MatrixLine>("Row");
    // With two columns across 100 pixels, x = 10 lies in the first one.
    const juce::Point<float> cell{10.0f, 10.0f};
    row.mouseDown(UI::MouseOn(row, cell, cell));
    row.mouseUp(UI::MouseOn(row, cell, cell));
    EXPECT_EQ(mHandler.KindsOf(Tag("Mic Setup Upright")), (std::vector<K>{K::kBegin, K::kPerform, K::kEnd}));
    EXPECT_GT(Value("Mic Setup Upright"), 0.0f) << "the first cell's bit is set";
}

TEST_F(PadChainsOnTheController, AModuleOrStompTheHostMovesDisplacesItsOtherSlotOnce)
{
    const platform::vst3::HostCallLock lock;
    // The slot parameters are stepped in thirds: 0 is item 0 (empty), 1/3 is item 1, 2/3 is item 2
    // and 1.0 is item 3.
    const double third = 1.0 / 3.0;
    auto& modules = Find<JuceCorvaneLib::ModuleManager>("Modules");
    // Start with module 1 in the first slot and module 2 in the second, then forget whatever these
    // writes caused.
    HostSets("Mic Setup German", third);
    HostSets("Mic Setup Japanese", 2.0 * third);
    mHandler.Clear();
    // The second slot now asks for the module that the first one holds. A module can't be in both,
    // so the first slot has to go to the empty index.
    HostSets("Mic Setup Japanese", third);
    EXPECT_EQ(mHandler.KindsOf(Tag("Mic Setup German")), (std::vector<K>{K::kBegin, K::kPerform, K::kEnd}))
        << "module 1 left the first slot: it is emptied once";
    EXPECT_FLOAT_EQ(Value("Mic Setup German"), 0.0f);
    EXPECT_TRUE(mHandler.KindsOf(Tag("Mic Setup Japanese")).empty()) << "no echo of the host's change";
    EXPECT_TRUE(modules.GetModules()[1]->isVisible());
    // The manager is 400 pixels wide with two slots, so the second begins at 200.
    EXPECT_EQ(modules.GetModules()[1]->getX(), 200) << "in the second slot";
    {
        // The capture has its own scope, so it covers this one write and ends before the stomps
        // are tried.
        LogCapture log({"parameters"});
        HostSets("Mic Setup German", 1.0);
        EXPECT_TRUE(log.Contains("Module Manager - Incorrect index value")) << "item 3, past the three modules";
    }

    // Start with effect 1 in the first slot and effect 2 in the second.
    HostSets("Mic Setup American", third);
    HostSets("Mic Setup Grand", 2.0 * third);
    mHandler.Clear();
    // Asking for effect 2 in the first slot makes the stomps swap, where the module manager
    // empties the other slot: the second slot ends on 1/3, effect 1.
    HostSets("Mic Setup American", 2.0 * third);
    EXPECT_EQ(mHandler.KindsOf(Tag("Mic Setup Grand")), (std::vector<K>{K::kBegin, K::kPerform, K::kEnd}))
        << "the second slot takes what the first had, once";
    EXPECT_NEAR(Value("Mic Setup Grand"), third, 1e-6);
    EXPECT_TRUE(mHandler.KindsOf(Tag("Mic Setup American")).empty());
}

TEST_F(PadChainsOnTheController, AReorderedChainIsOneUndoStep)
{
    const platform::vst3::HostCallLock lock;
    auto& chain = Find<JuceCorvaneLib::DraggableSlotContainer>("Chain");
    ASSERT_LT(chain.GetOrderParamId(), 0) << "the order, an editor-only parameter, is the container's own";
    // The id is looked up by name, since the container's own id is negative here and can't be used
    // to read the data.
    const ParamId order = ProductParamId("Fixture Slot Order");
    // Each call reads the data anew and returns a copy, so a result stays valid when the order
    // changes later. Without data it returns an empty vector, which fails the comparisons instead
    // of dereferencing an empty optional.
    const auto bytes = [&] {
        const std::optional<std::span<const uint8_t>> data = mController->FindParamData(order);
        return data ? std::vector<uint8_t>(data->begin(), data->end()) : std::vector<uint8_t>{};
    };
    ASSERT_EQ(bytes(), (std::vector<uint8_t>{0, 1, 2})) << "a stored order of zeros is rewritten as the identity";

    JuceCorvaneLib::IUndoSystem& undo = *mController->GetUndoSystem();
    const int32_t start = undo.GetTransactionCount();
    auto& first = Find<JuceCorvaneLib::DraggableSlot>("S0");
    const juce::DragAndDropTarget::SourceDetails details("", &first, {5, 5});
    // The drag callbacks are called directly, in the order of a real drag: start on the container,
    // enter on the slots passed over, end on the container. The same details, with S0 as the
    // source, go to all of them.
    chain.dragOperationStarted(details);
    for (const char* over : {"S1", "S2"})
        Find<JuceCorvaneLib::DraggableSlot>(over).itemDragEnter(details);
    chain.dragOperationEnded(details);
    // Each byte names the part at that place. Part 0 is now at place 2, which gives its position
    // 2/2 = 1.0, and part 1 is at place 0, which gives 0.0.
    EXPECT_EQ(bytes(), (std::vector<uint8_t>{1, 2, 0}));
    EXPECT_FLOAT_EQ(Value("Fixture Slot Position 1"), 1.0f) << "the first part now last";
    EXPECT_FLOAT_EQ(Value("Fixture Slot Position 2"), 0.0f) << "the second now first";
    // The order and the positions have changed together, yet the history may grow by one step.
    EXPECT_EQ(undo.GetTransactionCount(), start + 1);

    undo.Undo();
    EXPECT_EQ(bytes(), (std::vector<uint8_t>{0, 1, 2})) << "one step back to the first order";
    // The position is not saved in presets, so it has to follow from the restored order.
    EXPECT_FLOAT_EQ(Value("Fixture Slot Position 1"), 0.0f);
}

} // namespace
#endif
