// The cable manager and its sockets built from a GUI document: cables derived from the
// parameters, drags that connect, move and remove connections (gestures and undo groups),
// the socket menus and their slots, the drawn tube, and the texts of bad documents.

#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/cables/CableManager.h"
#include "jucecorvanelib/src/widgets/cables/CableSockets.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/tests/helpers/CableTestFixture.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using namespace Corvane::JuceCorvaneLib::test;

// Holds one GUI document under a 400 x 200 root, a journal of parameter events and a journal of
// undo groups. A test calls Build first, because Param, SetFromOutside, Drag and CentreOf all go
// through the mManager it sets.
class CableManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot.setSize(400, 200);
        // The counts must be in place before a document is built: the manager refuses a parameter
        // that is not discrete, as the last test of this group of files shows for id 7. With 5
        // items, item 2 is the 0.500000 seen in the journals.
        for (const std::int32_t id : {200, 201, 202})
            mBuilder.mParameters.mItemCounts[id] = 5;
        mBuilder.mParameters.mRecordGestures = true;
    }
    void TearDown() override
    {
        // The shower is static, and a test's lambda may capture that test's locals by reference.
        // Clearing it keeps a later test from calling into a stack frame that is gone.
        MenuRunner::SetShower(nullptr);
        // Deletes the widgets while mBuilder and mPresets still exist, since a manager destroyed
        // in mid-drag still ends its undo group.
        mRoot.DeleteAllChildren();
    }

    CableManager& Build(const std::string& extra = kMenus)
    {
        const bool built = mBuilder.BuildText(FixtureDocument(extra));
        // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in a function that
        // returns void.
        EXPECT_TRUE(built) << mBuilder.GetLastError();
        mManager = dynamic_cast<CableManager*>(mBuilder.FindComponent("C"));
        EXPECT_NE(mManager, nullptr);
        return *mManager;
    }
    SmartComponent& Socket(const std::string& name) { return *mBuilder.FindComponent(name); }
    // A slot is the position of a parameter in the manager's list, so slot 1 is parameter 201. The
    // cast relies on the test builder handing out RecordingController objects.
    RecordingController& Param(int slot)
    {
        return static_cast<RecordingController&>(mManager->GetParameterControllerAt(slot));
    }
    /// A change from outside the manager (automation, a preset, undo).
    void SetFromOutside(int slot, int index)
    {
        // Writing the field directly leaves no gesture in the journal. The call after it plays the
        // notification that makes the manager show or hide the cable.
        Param(slot).mValue = StepIndexToNormalized(index, 5);
        mManager->UpdateViewFromModel(200 + slot);
    }
    // Leaves an empty journal behind, so each check sees only what happened since the previous
    // call.
    Journal Take() { return std::exchange(mBuilder.mParameters.mJournal, {}); }
    Journal Gestures()
    {
        Journal gestures;
        // Searching backwards from position 0 can match only at the start, so this is a "starts
        // with" test. Lines that do not match are lost, because Take has already emptied the
        // journal.
        for (const std::string& line : Take())
            if (line.rfind("begin", 0) == 0 || line.rfind("end", 0) == 0 || line.rfind("set", 0) == 0)
                gestures.push_back(line);
        return gestures;
    }
    /// Press on `from`, drag to the centre of `to` (or to a point of the manager), release there.
    void Drag(SmartComponent& from, juce::Point<int> to)
    {
        // The press is at the same (10, 10) that CentreOf uses. MouseOn works in the socket's own
        // coordinates, so the target has to be converted from the manager's.
        const juce::Point<float> down(10.0f, 10.0f);
        const juce::Point<float> at = from.getLocalPoint(mManager, to).toFloat();
        // The first event, 4 pixels from the press, starts the drag on the socket and the second
        // carries the end to the target. The release repeats the last position, as it decides
        // where the cable lands.
        from.mouseDrag(MouseOn(from, down + juce::Point<float>(4.0f, 0.0f), down));
        from.mouseDrag(MouseOn(from, at, down));
        from.mouseUp(MouseOn(from, at, down));
    }
    juce::Point<int> CentreOf(const std::string& name)
    {
        SmartComponent& socket = Socket(name);
        return mManager->getLocalPoint(&socket, juce::Point<int>(10, 10));
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    UndoPresetManager mPresets;
    SmartComponent mRoot{"root"};
    test::WidgetTestBuilder mBuilder{&mPresets, nullptr, &mRoot, 0u};
    CableManager* mManager = nullptr;
};

// Follows the way from a parameter's value to its cable: which slot a socket gets, when the cable
// shows and where its ends lie. The closing check makes sure that this way writes nothing back.
TEST_F(CableManagerTest, CablesFollowTheParameters)
{
    CableManager& manager = Build();
    // In the fixture, slot 0 is "C In 2", slot 1 is "C In 3" and slot 2 is "C In 1". The other
    // tests rely on this order.
    EXPECT_EQ(manager.GetInput(2), &Socket("C In 1")) << "the slot comes from the parameter, not the name";
    EXPECT_EQ(manager.GetCable(2)->GetStyle().getName(), "Cable Input 1");
    EXPECT_EQ(manager.GetOutput(0), nullptr) << "item0 is the none item: no socket";
    EXPECT_EQ(manager.GetOutput(3), &Socket("C Out 3"));
    EXPECT_EQ(manager.GetPhysics().gravity, 400.0);
    EXPECT_EQ(manager.GetPhysics().springStrength, 15.0);
    EXPECT_EQ(manager.GetCable(0)->GetStyle().GetThickness(), 20) << "the width of the first input";
    // Drops whatever the build journalled, so that the last check covers only the changes made
    // below.
    Take();

    struct Row
    {
        int index;
        bool shown;
        const char* output;
    };
    // The order matters: 1 to 3 moves a cable that is already visible, 4 hides it, and 2 has to
    // bring it back with its end at another output.
    for (const Row row : {Row{0, false, nullptr}, Row{1, true, "C Out 1"}, Row{3, true, "C Out 3"},
                          Row{4, false, nullptr} /* item4 lies past the output count */, Row{2, true, "C Out 2"}})
    {
        SetFromOutside(1, row.index);
        Cable& cable = *manager.GetCable(1);
        EXPECT_EQ(cable.GetStyle().isVisible(), row.shown) << row.index;
        if (!row.shown)
            continue;
        const juce::Point<int> from = CentreOf("C In 3");
        const juce::Point<int> to = CentreOf(row.output);
        // Exact comparison is fine here, as the centres are whole pixels, which a double holds
        // without rounding.
        EXPECT_EQ(cable.GetPoint(0).position, from.toDouble()) << row.index;
        EXPECT_EQ(cable.GetPoint(Cable::kPointCount - 1).position, to.toDouble()) << row.index;
        // A new connection starts straight and falls into shape from there.
        const juce::Point<double> middle = cable.GetPoint(Cable::kPointCount / 2).position;
        // Point 20 of 40 lies at 20/39 of the way, not halfway, so the test measures the distance
        // to the line and not to its midpoint. A cable that already sagged would miss the limit of
        // one pixel.
        const juce::Line<double> line(from.toDouble(), to.toDouble());
        juce::Point<double> nearest;
        EXPECT_LT(line.getDistanceFromPoint(middle, nearest), 1.0) << row.index;
    }
    EXPECT_TRUE(Gestures().empty()) << "following the model writes nothing";
}

// Carries a connection from one input to another, then drops one on empty space, then drags inside
// a group that is already open. The steps build on each other: each starts from the indexes the
// one before it left.
TEST_F(CableManagerTest, MovingACableIsOneGroupAndOneGesturePerParameter)
{
    CableManager& manager = Build();
    SetFromOutside(0, 2); // "C In 2" carries output 2
    Take();
    Drag(Socket("C In 2"), CentreOf("C In 3"));
    EXPECT_EQ(manager.GetInputIndex(0), 0);
    EXPECT_EQ(manager.GetInputIndex(1), 2) << "the carried connection lands on the other input";
    EXPECT_FALSE(manager.GetCable(0)->GetStyle().isVisible());
    EXPECT_TRUE(manager.GetCable(1)->GetStyle().isVisible()) << "its own writes redraw without a callback";
    // The old input is written before the new one, and both gestures stay open until the last
    // write is done: the two end lines come after both set lines.
    EXPECT_EQ(Gestures(), (Journal{"begin 200", "set 200 0.000000 notify", "begin 201", "set 201 0.500000 notify",
                                   "end 200", "end 201"}));
    // Two parameters change but only one group opens and closes, so a single undo takes back the
    // whole move.
    EXPECT_EQ(mPresets.mUndo.mJournal, (Journal{"group '' 1", "end group 0"}));
    EXPECT_FALSE(manager.IsHoldingUndoGroup());
    EXPECT_EQ(manager.GetDragMode(), CableManager::kNoDrag);
    EXPECT_FALSE(manager.GetCurrentCable().GetStyle().isVisible());

    // Dropped on empty space: the input stays disconnected, in one group again.
    mPresets.mUndo.mJournal.clear();
    Drag(Socket("C In 3"), {200, 60});
    EXPECT_EQ(manager.GetInputIndex(1), 0);
    EXPECT_EQ(Gestures(), (Journal{"begin 201", "set 201 0.000000 notify", "end 201"}));
    EXPECT_EQ(mPresets.mUndo.mJournal, (Journal{"group '' 1", "end group 0"}));

    // An undo group someone else holds is left alone.
    mPresets.mUndo.mJournal.clear();
    // Marks a group as already open. The manager may then neither open a second one nor close this
    // one, so the journal has to stay empty. The drop before left "C In 3" at 0, which makes it a
    // free input here.
    mPresets.mUndo.mOpen = true;
    Drag(Socket("C In 3"), CentreOf("C Out 1"));
    EXPECT_EQ(manager.GetInputIndex(1), 1) << "a free input dropped on an output connects to it";
    EXPECT_TRUE(mPresets.mUndo.mJournal.empty());
}

// Starts at the output end. Only one parameter changes, in one gesture, so no undo group is
// expected.
TEST_F(CableManagerTest, DraggingFromAnOutputConnectsWithoutAGroup)
{
    CableManager& manager = Build();
    Take();
    std::vector<int> draggedY;
    SignalSlotEntry signal;
    ASSERT_TRUE(manager.GetSignal("ComponentDraggedY", signal));
    // The connection is declared after draggedY and so goes first when the test ends; the manager
    // lives on until TearDown and must not call into a vector that is gone. The any_cast also pins
    // the signal's signature, as it throws for another type.
    const boost::signals2::scoped_connection connection =
        boost::any_cast<boost::signals2::signal<void(int)>*>(signal.value)->connect([&](int y) { draggedY.push_back(y); });
    // Drag sends two move events: the first is still at the height of the output, y 100, and the
    // second at the height of the input, y 30.
    Drag(Socket("C Out 2"), CentreOf("C In 1"));
    EXPECT_EQ(draggedY, (std::vector<int>{100, 30})) << "every drag event, in the manager's coordinates";
    EXPECT_EQ(manager.GetInputIndex(2), 2);
    EXPECT_EQ(Gestures(), (Journal{"begin 202", "set 202 0.500000 notify", "end 202"}));
    EXPECT_TRUE(mPresets.mUndo.mJournal.empty());

    // Outputs without a slot and foreign elements start nothing.
    Drag(Socket("C Out 4"), CentreOf("C In 2"));
    EXPECT_EQ(manager.GetInputIndex(0), 0);
    EXPECT_TRUE(Gestures().empty());
}

// Covers the one way out of a drag that has no release: the manager's destructor has to end the
// group the drag opened.
TEST_F(CableManagerTest, AManagerDestroyedMidDragEndsItsGroup)
{
    CableManager& manager = Build();
    SmartComponent& input = Socket("C In 2");
    // One move 20 pixels from the press and no mouseUp, so the drag and its undo group stay open.
    input.mouseDrag(MouseOn(input, {30.0f, 10.0f}, {10.0f, 10.0f}));
    EXPECT_EQ(manager.GetDragMode(), CableManager::kFromFreeInput);
    EXPECT_TRUE(manager.IsHoldingUndoGroup());
    EXPECT_TRUE(manager.GetCurrentCable().GetStyle().isVisible());
    // Deletes the manager and the socket, so neither reference may be used below. TearDown makes
    // the same call again and then finds no children left.
    mRoot.DeleteAllChildren();
    EXPECT_EQ(mPresets.mUndo.mJournal, (Journal{"group '' 1", "end group 0"}));
    EXPECT_FALSE(mPresets.mUndo.mOpen);
}

/// The bound sockets whose border is on, in the fixture's order ("C Out 4" has no slot).
Journal LitSockets(const std::function<SmartComponent&(const std::string&)>& socket)
{
    // The lookup is passed in as a function, because CableManagerTest and CableGui each find
    // sockets through their own builder. Names are added in the order of the list, so callers can
    // compare whole journals.
    Journal lit;
    for (const char* name : {"C In 1", "C In 2", "C In 3", "C Out 1", "C Out 2", "C Out 3"})
    {
        if (socket(name).GetBorderFlag())
        {
            lit.push_back(name);
        }
    }
    return lit;
}

// Checks the borders during four drags and after each release. The lit side is where the loose end
// can go: from an output, or from an input whose cable is picked up, that is the inputs; from a
// free input it is the outputs.
TEST_F(CableManagerTest, ADragLightsTheSocketsItCanEndOn)
{
    CableManager& manager = Build();
    // A release after a right-button drag is a right click: its menu is not shown here.
    MenuRunner::SetShower([](const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void(int)>) {});
    const Journal inputs{"C In 1", "C In 2", "C In 3"};
    const Journal outputs{"C Out 1", "C Out 2", "C Out 3"};
    struct Row
    {
        const char* from;
        int index; // of "C In 2" before the drag
        juce::ModifierKeys mods;
        CableManager::DragMode mode;
        Journal lit;
    };
    const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
    for (const Row& row : {Row{"C Out 2", 0, left, CableManager::kFromOutput, inputs},
                           Row{"C In 2", 2, left, CableManager::kFromConnectedInput, inputs},
                           Row{"C In 2", 0, left, CableManager::kFromFreeInput, outputs},
                           Row{"C In 2", 2, juce::ModifierKeys::rightButtonModifier, CableManager::kNoDrag, {}}})
    {
        // Set again for each row, as the drop of the row before may have changed the index.
        SetFromOutside(0, row.index);
        SmartComponent& socket = Socket(row.from);
        // A single move of 20 pixels starts the drag; the checks below run before the release,
        // while the borders are still on.
        socket.mouseDrag(MouseOn(socket, {30.0f, 10.0f}, {10.0f, 10.0f}, row.mods));
        EXPECT_EQ(manager.GetDragMode(), row.mode) << row.from << " " << row.index;
        EXPECT_EQ(LitSockets([&](const std::string& name) -> SmartComponent& { return Socket(name); }), row.lit)
            << row.from << " " << row.index;
        socket.mouseUp(MouseOn(socket, {30.0f, 10.0f}, {10.0f, 10.0f}, row.mods));
        EXPECT_TRUE(LitSockets([&](const std::string& name) -> SmartComponent& { return Socket(name); }).empty())
            << "all off at the drop";
        EXPECT_EQ(manager.GetDragMode(), CableManager::kNoDrag);
    }
}

// Checks that moving the loose end also moves the inner points, each by its share, so that the
// shape of the cable is kept during the drag.
TEST_F(CableManagerTest, ACarriedCableBendsAlongWithItsEnd)
{
    CableManager& manager = Build();
    SmartComponent& output = Socket("C Out 2");
    auto dragTo = [&](juce::Point<int> pointer) {
        output.mouseDrag(MouseOn(output, output.getLocalPoint(mManager, pointer).toFloat(), {10.0f, 10.0f}));
    };
    dragTo({200, 100});
    ASSERT_EQ(manager.GetDragMode(), CableManager::kFromOutput);
    Cable& cable = manager.GetCurrentCable();
    // Between two drag events the simulation leaves the end off the whole pixels.
    cable.GetPoint(Cable::kPointCount - 1).position = {200.75, 99.25};
    // Copies and not references, because the next drag event rewrites the points in place.
    std::vector<juce::Point<double>> before;
    for (int i = 0; i < Cable::kPointCount; ++i)
    {
        before.push_back(cable.GetPoint(i).position);
    }

    dragTo({230, 80});
    // The end moved by (29.25, -19.25): the inner points share (29, -19), truncated towards 0.
    const juce::Point<double> moved(29.0, -19.0);
    EXPECT_EQ(cable.GetPoint(0).position, before[0]) << "the start stays on its socket";
    std::vector<int> off; // inner points away from their share of the move
    for (int i = 1; i < Cable::kPointCount - 1; ++i)
    {
        // The share grows from the fixed start to the end: point 13 takes 13/39, a third, and
        // moves by (9.67, -6.33). With the untruncated move it would land about 0.1 away, far more
        // than the 1e-9 allowed.
        const juce::Point<double> expected = before[static_cast<std::size_t>(i)] + moved * (i / 39.0);
        if (cable.GetPoint(i).position.getDistanceFrom(expected) > 1e-9)
        {
            off.push_back(i);
        }
    }
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(off.empty()) << off.size() << " inner points, the first " << off.front();
    // The end takes the pointer's own position. Adding the truncated move to (200.75, 99.25) would
    // give (229.75, 80.25) and let the end drift away from the pointer.
    EXPECT_EQ(cable.GetPoint(Cable::kPointCount - 1).position, juce::Point<double>(230.0, 80.0));
    EXPECT_EQ(cable.GetStyle().GetPoints().back(), juce::Point<int>(230, 80)) << "the drawn path follows";
    output.mouseUp(MouseOn(output, output.getLocalPoint(mManager, juce::Point<int>(230, 80)).toFloat(), {10.0f, 10.0f}));
}

/// A GUI of its own: the fixture's parameters, with the manager's attributes and children given.
struct CableGui
{
    // Does the work of SetUp and Build for tests that need other attributes or children. It only
    // records how the build went, so a test has to check `built` before it uses the manager.
    CableGui(const std::string& attributes, const std::string& children)
    {
        root.setSize(400, 200);
        for (const std::int32_t id : {200, 201, 202})
        {
            builder.mParameters.mItemCounts[id] = 5;
        }
        built = builder.BuildText(Document(attributes, children));
        // With the root away from the origin, screen positions and the manager's positions differ,
        // so a missing conversion in Animate would show up in a test.
        root.setTopLeftPosition(50, 30); // off the screen's origin
        manager = dynamic_cast<CableManager*>(builder.FindComponent("C"));
    }
    // Runs before any member is destroyed, so the widgets go while the builder and the presets are
    // still there.
    ~CableGui() { root.DeleteAllChildren(); }
    SmartComponent& Socket(const std::string& name) { return *builder.FindComponent(name); }
    void Set(int slot, int index)
    {
        static_cast<RecordingController&>(manager->GetParameterControllerAt(slot)).mValue =
            StepIndexToNormalized(index, 5);
        manager->UpdateViewFromModel(200 + slot);
    }

    // Has to stay the first member: JUCE must be running before root is created and may stop only
    // after root is gone.
    juce::ScopedJuceInitialiser_GUI juce;
    UndoPresetManager presets;
    SmartComponent root{"root"};
    test::WidgetTestBuilder builder{&presets, nullptr, &root, 0u};
    bool built = false;
    CableManager* manager = nullptr;
};

// The number of inputs has to equal the number of ids in kParams, which is three; otherwise the
// build fails.
const std::string kCounts = "nb-inputs=\"3\" nb-outputs=\"4\" none-index=\"0\"";

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text. Here the new text contains the old one, as
    // "<cableinput " is also the start of its replacement, so searching again from the same place
    // would never end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Checks what loading does with the sockets: which ones are bound, that their borders go off, and
// where the cables lie in the stacking order.
TEST(CableLoading, OnlyTheCountedSocketsAreBoundAndTheCablesLieOnTop)
{
    // Every counted socket comes with its border on; sockets numbered past the counts name a
    // parameter and a target the manager does not know.
    const std::string sockets = Replaced(Replaced(kSockets, "<cableinput ", "<cableinput border=\"1\" "),
                                         "<cableoutput ", "<cableoutput border=\"1\" ");
    // Neither parameter 999 nor the target "Osc" is known to the manager. Binding either socket
    // would make the build fail, as CableDocuments shows for such sockets within the counts, so a
    // successful build proves that both were passed over.
    const std::string extra = "<cableinput title=\"C In 4\" x=\"60\" y=\"20\" w=\"20\" h=\"20\" param=\"999\"/>"
                              "<cableoutput title=\"C Out 5\" x=\"300\" y=\"20\" w=\"20\" h=\"20\" out-target=\"Osc\"/>";
    CableGui gui(kCounts, kParams + sockets + extra);
    ASSERT_TRUE(gui.built) << gui.builder.GetLastError();
    ASSERT_NE(gui.manager, nullptr);
    EXPECT_EQ(gui.manager->GetInput(0), &gui.Socket("C In 2"));
    EXPECT_EQ(gui.manager->GetOutput(3), &gui.Socket("C Out 3"));
    // A lit border marks a place to drop a cable, so one that the markup switched on must not be
    // left over after loading.
    EXPECT_TRUE(LitSockets([&](const std::string& name) -> SmartComponent& { return gui.Socket(name); }).empty())
        << "the borders are off once bound";
    EXPECT_TRUE(gui.manager->IsAnimating());

    // The document's children, then the input cables by socket number, the dragged one on top.
    Journal children;
    // JUCE paints children from first to last, so this list is also the stacking order and its
    // last entry lies on top.
    for (juce::Component* child : gui.manager->getChildren())
    {
        children.push_back(child->getName().toStdString());
    }
    EXPECT_EQ(children, (Journal{"C In 1", "C In 2", "C In 3", "C Out 1", "C Out 2", "C Out 3", "C Out 4", "C In 4",
                                 "C Out 5", "Cable Input 1", "Cable Input 2", "Cable Input 3", "Current Cable"}));
}

// Checks the colour of the dragged cable when the drag starts at an input. The colour follows the
// socket at the input's index, even where that index counts as "not connected".
TEST(CableDrags, ACarriedInputTakesTheColourOfTheOutputAtItsIndex)
{
    // With the none index at 1, "C Out 1" (red) stands for an index that means "not connected".
    CableGui gui("nb-inputs=\"3\" nb-outputs=\"4\" none-index=\"1\"", kParams + kSockets);
    ASSERT_TRUE(gui.built) << gui.builder.GetLastError();
    // The highlight is computed from the base colour, so the expected value comes from a second
    // CableStyle given the same colour.
    auto highlightOf = [](juce::Colour colour) {
        CableStyle style("probe");
        style.SetColour(colour);
        return style.GetHighlightColour();
    };
    struct Row
    {
        int index;
        CableManager::DragMode mode;
        juce::Colour colour;
    };
    // The order matters: index 0 has no output socket, so the last row expects the blue that the
    // row before it left on the cable.
    for (const Row& row : {Row{1, CableManager::kFromFreeInput, juce::Colour(0xFFFF0000)},
                           Row{3, CableManager::kFromConnectedInput, juce::Colour(0xFF0000FF)},
                           Row{0, CableManager::kFromFreeInput, juce::Colour(0xFF0000FF)} /* no socket: kept */})
    {
        gui.Set(0, row.index);
        SmartComponent& input = gui.Socket("C In 2");
        input.mouseDrag(MouseOn(input, {30.0f, 10.0f}, {10.0f, 10.0f}));
        EXPECT_EQ(gui.manager->GetDragMode(), row.mode) << row.index;
        EXPECT_EQ(gui.manager->GetCurrentCable().GetStyle().GetHighlightColour().getARGB(),
                  highlightOf(row.colour).getARGB())
            << row.index;
        input.mouseUp(MouseOn(input, {30.0f, 10.0f}, {10.0f, 10.0f}));
    }
}

// Runs Animate with each setting of finger_active and checks when the pointer reaches the physics,
// and that the dragged cable is stepped in every case.
TEST(CableAnimation, ThePointerIsFedOnlyWhenItMayPush)
{
    struct Row
    {
        bool dragging;
        bool buttonDown;
        bool written;
    };
    struct Setting
    {
        const char* push;
        std::vector<Row> rows;
    };
    // In these rows, a setting of 1 lets the pointer through only while the button is up. With 0,
    // a held button blocks it only when no drag is running.
    for (const Setting& setting :
         {Setting{"1", {{false, false, true}, {false, true, false}, {true, true, false}}},
          Setting{"0", {{true, true, true}, {false, true, false}, {false, false, true}}}})
    {
        CableGui gui(kCounts + " finger_active=\"" + setting.push + "\"", kParams + kSockets);
        ASSERT_TRUE(gui.built) << gui.builder.GetLastError();
        CableManager& manager = *gui.manager;
        gui.Set(0, 2); // connected, but not on screen: the timer leaves its cable alone
        std::int64_t time = 1000;
        // Gives the clocks their starting point. Each later call comes 50 time units on, which
        // makes the 5 sub-steps expected below, at 10 units a step.
        manager.Animate(time, false, {0.0f, 0.0f});
        for (std::size_t k = 0; k < setting.rows.size(); ++k)
        {
            const Row& row = setting.rows[k];
            SmartComponent& output = gui.Socket("C Out 2");
            if (row.dragging)
            {
                output.mouseDrag(MouseOn(output, {30.0f, 10.0f}, {10.0f, 10.0f}));
            }
            // Read after the drag has started and right before Animate, so only a write by Animate
            // itself can make a difference.
            const double before = manager.GetPhysics().fingerX;
            // The root sits at (50, 30) on the screen; the pointer is rounded to whole pixels.
            const float x = 150.4f + 10.0f * static_cast<float>(k);
            time += 50;
            manager.Animate(time, row.buttonDown, {x, 80.6f});
            const std::string what = std::string("push ") + setting.push + " row " + std::to_string(k);
            if (row.written)
            {
                // In row 0 the pointer at (150.4, 80.6) is rounded to (150, 81); less the root's
                // (50, 30) that gives (100, 51).
                EXPECT_EQ(manager.GetPhysics().fingerX, 100.0 + 10.0 * static_cast<double>(k)) << what;
                EXPECT_EQ(manager.GetPhysics().fingerY, 51.0) << what;
            }
            else
            {
                EXPECT_EQ(manager.GetPhysics().fingerX, before) << what;
            }
            // The flag follows the button and not the drag: it is also expected in the row where
            // the button is down and no drag is running.
            EXPECT_EQ(manager.GetCurrentCable().IsCurrent(), row.buttonDown) << what;
            EXPECT_EQ(manager.GetCurrentCable().GetLastSubSteps(), 5) << what << ": stepped, shown or not";
            EXPECT_EQ(manager.GetCable(0)->GetLastSubSteps(), 0) << what;
            if (row.dragging)
            {
                output.mouseUp(MouseOn(output, {30.0f, 10.0f}, {10.0f, 10.0f}));
            }
        }
    }
}

/// The items of a menu as "label[ disabled][ ticked]" lines; submenus indented; headers "# label".
void DescribeMenu(const juce::PopupMenu& menu, Journal& lines, const std::string& indent = "")
{
    // Walks the menu depth first, so the lines of a submenu come straight after the entry that
    // opens it. The iterator stands before the first item until next() is called.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.isSeparator)
        {
            lines.push_back(indent + "---");
            continue;
        }
        std::string line = indent + (item.isSectionHeader ? "# " : "") + item.text.toStdString();
        // In JUCE a result of 0 means that nothing was chosen, so an entry with id 0, such as one
        // that only opens a submenu, gets no number.
        if (!item.isSectionHeader && item.itemID != 0)
            line += " =" + std::to_string(item.itemID);
        if (!item.isEnabled)
            line += " disabled";
        if (item.isTicked)
            line += " ticked";
        lines.push_back(line);
        if (item.subMenu != nullptr)
            DescribeMenu(*item.subMenu, lines, indent + "  ");
    }
}

// Opens the socket menus by right click, compares their lines and picks entries. The steps share
// one manager, so each expected menu depends on the choices made before it.
TEST_F(CableManagerTest, SocketMenusListAndChange)
{
    CableManager& manager = Build();
    std::optional<int> answer;
    Journal shown;
    // Stands in for the real popup: it writes the menu down and, when an answer is set, passes it
    // on at once, so a choice has taken effect by the time rightClick returns. An empty answer
    // leaves the menu without a reply, whereas 0 is what a dismissed menu reports.
    MenuRunner::SetShower([&](const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void(int)> done) {
        shown.clear();
        DescribeMenu(menu, shown);
        if (answer)
            done(*answer);
    });
    auto rightClick = [&](const std::string& name, std::optional<int> choice) {
        answer = choice;
        SmartComponent& socket = Socket(name);
        const juce::MouseEvent event = MouseOn(socket, {5.0f, 5.0f}, {5.0f, 5.0f}, juce::ModifierKeys::rightButtonModifier);
        manager.onSmartComponentClicked(&socket, event);
        return shown;
    };

    // Choices are numbered from 10 upwards by index, so 12 is the input in slot 2, while 1 and 2
    // are left for bypass and removal. An input listed in both submenus has the same id in each.
    EXPECT_EQ(rightClick("C Out 1", std::nullopt),
              (Journal{"# item1", "Pair", "  P200 =10", "  P201 =11", "All", "  P200 =10", "  P201 =11", "  P202 =12"}))
        << "no removal while nothing is connected to it";
    rightClick("C Out 1", 12);
    EXPECT_EQ(manager.GetInputIndex(2), 1) << "choosing an input connects it";
    SetFromOutside(0, 1);
    EXPECT_EQ(rightClick("C Out 1", std::nullopt).back(), "Remove Connections =2");
    // Slots 0 and 2 both carry item 1 by now, and this one choice has to clear both of them.
    rightClick("C Out 1", CableManager::kRemoveItemId);
    EXPECT_EQ(manager.GetInputIndex(0), 0);
    EXPECT_EQ(manager.GetInputIndex(2), 0);

    // "C In 1" has its own none index 0 and a bypass index.
    EXPECT_EQ(rightClick("C In 1", std::nullopt),
              (Journal{"# P202", "Sources", "  item1 =11", "  item2 =12", "  item3 =13", "---",
                       "Bypass Default Connection =1"}));
    rightClick("C In 1", CableManager::kBypassItemId);
    EXPECT_EQ(manager.GetInputIndex(2), 3);
    // The bypass put item 3 in place, so the new menu ticks that item and its submenu and offers
    // removal where the bypass entry was.
    EXPECT_EQ(rightClick("C In 1", std::nullopt),
              (Journal{"# P202", "Sources ticked", "  item1 =11", "  item2 =12", "  item3 =13 ticked", "---",
                       "Remove Connection =2"}));
    rightClick("C In 1", CableManager::kRemoveItemId);
    EXPECT_EQ(manager.GetInputIndex(2), 0);
    // "C In 2" keeps the default none index -1: removal is always offered, no bypass.
    EXPECT_EQ(rightClick("C In 2", 0).back(), "Remove Connection =2");
    EXPECT_EQ(manager.GetInputIndex(0), 0) << "a dismissed menu changes nothing";

    // A left click shows nothing.
    shown.clear();
    manager.onSmartComponentClicked(&Socket("C Out 1"), MouseOn(Socket("C Out 1"), {5.0f, 5.0f}, {5.0f, 5.0f}));
    EXPECT_TRUE(shown.empty());

    // The slots enable items over all submenus counted as one list.
    auto slot = [&](const std::string& name) {
        SignalSlotEntry entry;
        EXPECT_TRUE(manager.GetSlot(name, entry)) << name;
        return boost::any_cast<std::function<void(int, int)>>(entry.value);
    };
    // The submenu Pair holds entries 0 and 1 and All holds 2 to 4, so 3 is P201 under All, while
    // P201 under Pair stays enabled. The indexes 5 and -1 lie outside the list and must change
    // nothing.
    slot("SetInputMenuItemEnabled")(3, 0);
    slot("SetInputMenuItemEnabled")(5, 0);
    slot("SetInputMenuItemEnabled")(-1, 0);
    slot("SetInputSubMenuEnabled")(0, 0);
    // There are only the submenus 0 and 1, so this call must have no effect.
    slot("SetInputSubMenuEnabled")(2, 0);
    slot("SetOutputMenuItemEnabled")(1, 0);
    // The input menu is the one an output shows, so its changes are checked on an output; the
    // change to the output menu is checked on an input below.
    EXPECT_EQ(rightClick("C Out 2", std::nullopt),
              (Journal{"# item2", "Pair disabled", "  P200 =10", "  P201 =11", "All", "  P200 =10",
                       "  P201 =11 disabled", "  P202 =12"}));
    EXPECT_EQ(rightClick("C In 3", std::nullopt)[3], "  item2 =12 disabled");
}

// Draws the whole document and looks at single pixels: one on the cable and one well below it.
TEST_F(CableManagerTest, TheTubeIsDrawnBetweenTheSockets)
{
    CableManager& manager = Build();
    SetFromOutside(2, 1); // "C In 1" to the red output, both at y 30
    const juce::Image image = mRoot.createComponentSnapshot(mRoot.getLocalBounds(), false);
    KeepWidgetSnapshot(image, "cables_tube");
    const juce::Colour middle = image.getPixelAt(200, 30);
    // Nothing has stepped the simulation since the cable was connected, so it is still a straight
    // line and passes through (200, 30).
    EXPECT_GT(middle.getRed(), 100) << middle.toDisplayString(true).toStdString();
    // The tube is stroked in several tones, and the lighter ones mix green and blue into the red.
    // Asking for less than 60 % of the red value leaves room for them.
    EXPECT_LT(middle.getGreen(), middle.getRed() * 6 / 10);
    EXPECT_LT(middle.getBlue(), middle.getRed() * 6 / 10);
    EXPECT_EQ(image.getPixelAt(200, 100).getAlpha(), 0) << "nothing where no cable runs";
    SetFromOutside(2, 0);
    EXPECT_FALSE(manager.GetCable(2)->GetStyle().isVisible());
}

// Feeds the loader one broken document per row and compares the error text, and the place that
// threw it where a row names one.
TEST(CableDocuments, BadDocumentsGiveTheirTexts)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const std::string counts = "nb-inputs=\"3\" nb-outputs=\"4\" none-index=\"0\"";
    const std::string in1 = "<cableinput title=\"C In 1\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" param=\"200\"/>";
    const std::string in2 = "<cableinput title=\"C In 2\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" param=\"201\"/>";
    const std::string in3 = "<cableinput title=\"C In 3\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" param=\"202\"/>";
    const std::string outs = "<cableoutput title=\"C Out 1\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" out-target=\"item1\"/>"
                             "<cableoutput title=\"C Out 2\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" out-target=\"item2\"/>"
                             "<cableoutput title=\"C Out 3\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" out-target=\"item3\"/>";
    struct Row
    {
        std::string attributes;
        std::string children;
        std::string text;
        std::string location = {}; // the thrower's location, pinned when given; kBare: no location at all
        int items = 5;             // the item count of each parameter
    };
    const std::string kBare = "-"; // a number conversion's own text
    const std::string kInputLocation = "CableManager::AddInputSubMenu";
    const std::string kOutputLocation = "CableManager::AddOutputSubMenu";
    // Each row breaks one thing. Order 0_3 names parameter 3 where only 0 to 2 exist, 1_5 names
    // item 5 of items 0 to 4, and 0_1_0 has a third position where there are just 2 items. The
    // submenu rows carry no sockets and still expect the submenu's text, so submenus must be
    // checked before sockets are looked up.
    const std::vector<Row> rows{
        {"nb-inputs=\"3\" none-index=\"0\"", kParams, "Attribute (nb-outputs) required not defined"},
        {counts, "<multiple_params param=\"200\"/>",
         "Cable Manager - The number of cable inputs does not match the number of parameters"},
        {counts + " gravity=\"heavy\"", kParams, "invalid stof argument", kBare},
        {counts + " mass=\"1e60\"", kParams, "stof argument out of range", kBare},
        {counts, kParams + "<input-submenu title=\"t\" display-order=\"0_3\"/>",
         "display-order 0_3 attribute on component C out of order for indexParam 3", kInputLocation},
        {counts, kParams + "<input-submenu title=\"t\" display-order=\"0_1_2_0_1_2\"/>",
         "display-order 0_1_2_0_1_2 attribute on component C not well formed (idxVstX_idxVstY_...)",
         kInputLocation},
        {counts, kParams + "<output-submenu title=\"t\" display-order=\"1_2_3_4\"/>",
         "display-order 1_2_3_4 attribute on component C not well formed (idxVstX_idxVstY_...)",
         kOutputLocation},
        {counts, kParams + "<output-submenu title=\"t\" display-order=\"1_5\"/>",
         "display-order 1_5 attribute on component C out of order for indexParam 5", kOutputLocation},
        {counts, kParams + "<output-submenu title=\"t\" display-order=\"0_1_0\"/>",
         "display-order 0_1_0 attribute on component C out of order for indexDisplay 2", kOutputLocation, 2},
        {counts, kParams + "<output-submenu title=\"t\" display-order=\"1_x\"/>", "invalid stoi argument", kBare},
        {counts, kParams + in1 + in3, "Cable Manager - Cable input not found: C In 2"},
        {counts, kParams + in1 + in2 + "<cableinput title=\"C In 3\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" param=\"4\"/>",
         "Cable Manager - Param id for cable input: C In 3 not found in the cable manager param list"},
        {counts, kParams + in1 + in2 + in3 + outs, "Cable Manager - Cable output not found: C Out 4"},
        {counts, kParams + in1 + in2 + in3 + outs +
                     "<cableoutput title=\"C Out 4\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" out-target=\"Osc\"/>",
         "Cable Manager - Target : Osc, for cable ouput: C Out 4 not found in the cable manager out target list"},
        {counts, kParams + "<cableoutput title=\"C Out 1\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>",
         "Attribute (out-target) required not defined"},
    };
    for (const Row& row : rows)
    {
        // A new root and builder for every row, so that what one failed build leaves behind cannot
        // affect the next.
        SmartComponent root("root");
        root.setSize(400, 200);
        test::WidgetTestBuilder builder(&root);
        for (const std::int32_t id : {200, 201, 202})
            builder.mParameters.mItemCounts[id] = row.items;
        EXPECT_FALSE(builder.BuildText(Document(row.attributes, row.children))) << row.text;
        // Three degrees of strictness: a bare text has to match exactly, a row without a location
        // accepts any place, and a row with one also pins the place.
        if (row.location == kBare)
        {
            EXPECT_EQ(builder.GetLastErrorMessage(), row.text);
        }
        else if (row.location.empty())
        {
            ExpectLocatedSomewhere(builder.GetLastErrorMessage(), row.text);
        }
        else
        {
            ExpectLocatedText(builder.GetLastErrorMessage(), row.text, row.location);
        }
        // The builder is declared after root and is destroyed before it, so whatever a failed
        // build left under root has to go here, while the builder still exists.
        root.DeleteAllChildren();
    }

    // A parameter that is not discrete is refused by the binding itself.
    SmartComponent root("root");
    root.setSize(400, 200);
    test::WidgetTestBuilder builder(&root);
    // Parameter 7 gets no item count, which makes it not discrete. One input for one parameter
    // satisfies the check of the counts, so that error cannot hide the one expected here.
    EXPECT_FALSE(builder.BuildText(Document("nb-inputs=\"1\" nb-outputs=\"1\" none-index=\"0\"",
                                            "<multiple_params param=\"7\"/>")));
    ExpectLocatedText(builder.GetLastErrorMessage(),
                      "IViewControlled - The parameter P7(attached to C) should be discrete but isn't, maybe "
                      "you forgot to assign an item list for this parameter.",
                      "jucecorvanelib/src/DeclarativeUI/IViewControlled");
    root.DeleteAllChildren();
}

} // namespace
