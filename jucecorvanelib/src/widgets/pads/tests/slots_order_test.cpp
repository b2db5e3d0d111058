// The processing-order editor built from GUI documents, without a display: the stored order
// and its repair, the position parameters, slot moves as the toolkit's drag enters them, the
// drag as one gesture, slots of another container, and the documents it refuses.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/CableTestFixture.h"
#include "jucecorvanelib/src/widgets/pads/DraggableSlot.h"
#include "jucecorvanelib/src/widgets/pads/DraggableSlotContainer.h"
#include "jucecorvanelib/src/builder/ViewComp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using Bytes = std::vector<std::uint8_t>;

// Builds container documents from strings and replaces the toolkit's drag by direct calls to the
// target slot. Parameter 1300 usually holds the order as bytes, and 1301 + k the position of part
// k, so each test can compare the stored bytes, the position values and the slots the container
// lists.
class SlotOrderTest : public PadChainGui
{
protected:
    // The index i is the value that stands for the slot in the order bytes. Titles are what the
    // tests look slots up by, so a second container in the same document needs another prefix.
    static std::string Slots(int count, const std::string& prefix = "S")
    {
        std::string slots;
        for (int i = 0; i < count; ++i)
            slots += "<draggable_slot title=\"" + prefix + std::to_string(i) + "\" x=\"0\" y=\"0\" w=\"40\" h=\"40\" slot-index=\"" +
                     std::to_string(i) + "\"/>";
        return slots;
    }
    // `params` is pasted in as raw attribute text and can carry more than the parameter id, such
    // as the resize attributes used further down.
    static std::string Container(const std::string& title, const std::string& params, const std::string& slots,
                                 int count)
    {
        return "<draggable_slot_container title=\"" + title + "\" x=\"0\" y=\"0\" w=\"200\" h=\"40\" nb-slots=\"" +
               std::to_string(count) + "\" " + params + ">" + slots + "</draggable_slot_container>";
    }
    // Replaces the current GUI with one container "C" over the given order. References to slots or
    // containers of an earlier call must not be used afterwards.
    DraggableSlotContainer& Editor(int count, Bytes stored, bool positions)
    {
        AddData(1300, "Order", std::move(stored));
        std::string params = "param=\"1300\"";
        std::string list;
        if (positions)
            for (int i = 0; i < count; ++i)
            {
                // Each position parameter has as many items as there are slots, so position p
                // reads as p / (count - 1): 0, 0.5 and 1 for three slots.
                AddDiscrete(1301 + i, "Position " + std::to_string(i), count, 0);
                list += "<multiple_params param=\"" + std::to_string(1301 + i) + "\"/>";
            }
        BuildOrFail(Container("C", params, list + Slots(count), count));
        return Find<DraggableSlotContainer>("C");
    }
    DraggableSlot& Slot(const std::string& name) { return Find<DraggableSlot>(name); }
    // Reads the container's own list, not the stored bytes, so a test can see whether both agree.
    std::vector<int> ListedIndexes(const DraggableSlotContainer& container)
    {
        std::vector<int> indexes;
        for (const DraggableSlot* slot : container.GetSlots())
            indexes.push_back(slot->GetSlotIndex());
        return indexes;
    }
    /// What the toolkit calls while `dragged` is carried over `target`.
    static void Enter(DraggableSlot& dragged, DraggableSlot& target)
    {
        // The dragged slot travels as the source component of the details. Only the entry is
        // simulated: no drag is started or ended, and the container gets no start or end call.
        target.itemDragEnter(juce::DragAndDropTarget::SourceDetails("", &dragged, {5, 5}));
    }
};

// Byte p names the slot at position p, while the position parameters hold the inverse. In 2 0 1,
// part 2 is at position 0 (value 0), part 0 at 1 (0.5) and part 1 at 2 (1).
TEST_F(SlotOrderTest, StoredOrderArrangesTheSlotsAndGivesThePositions)
{
    DraggableSlotContainer& editor = Editor(3, {2, 0, 1}, true);
    EXPECT_EQ(ListedIndexes(editor), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(Slot("S2").getX(), 0) << "laid out in the stored order";
    EXPECT_EQ(Slot("S0").getX(), 40);
    EXPECT_FLOAT_EQ(Value(1303), 0.0f) << "part 2 is processed first";
    EXPECT_FLOAT_EQ(Value(1301), 0.5f);
    EXPECT_FLOAT_EQ(Value(1302), 1.0f);
}

TEST_F(SlotOrderTest, AContainerThatIsNotHorizontalStacksTheSlotsInAColumn)
{
    AddData(1300, "Order", {2, 0, 1});
    BuildOrFail("<draggable_slot_container title=\"C\" x=\"0\" y=\"0\" w=\"40\" h=\"200\" nb-slots=\"3\" "
                "param=\"1300\" horizontal-container=\"false\">" + Slots(3) + "</draggable_slot_container>");
    // With slots 40 high, the slot at position p starts at y = 40 * p, and x stays 0 for each.
    const struct
    {
        const char* slot;
        int y;
    } expected[] = {{"S2", 0}, {"S0", 40}, {"S1", 80}};
    for (const auto& e : expected)
    {
        EXPECT_EQ(Slot(e.slot).getY(), e.y) << e.slot;
        EXPECT_EQ(Slot(e.slot).getX(), 0) << e.slot;
    }
}

TEST_F(SlotOrderTest, DragHandlesMayComeFromTheSlotsStyleAndShowTheHandOverThem)
{
    AddData(1300, "Order", {0, 1});
    // The attribute naming the grip is given only by the style; the grip itself must be a child
    // the slot can find by that title.
    BuildOrFail(Container("C", "param=\"1300\"",
                          R"(<draggable_slot title="S0" x="0" y="0" w="40" h="40" slot-index="0" predefined-style="grips">)"
                          R"(<smartcomponent title="S0_Grip" x="0" y="0" w="10" h="10"/></draggable_slot>)"
                          R"(<draggable_slot title="S1" x="0" y="0" w="40" h="40" slot-index="1"/>)",
                          2),
                R"(<predefined-style title="grips" drag-handles="S0_Grip"/>)");
    DeclarativeUI::SmartComponent& grip = Find<DeclarativeUI::SmartComponent>("S0_Grip");
    grip.mouseEnter(At(grip, 5, 5, 5, 5));
    EXPECT_TRUE(grip.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::DraggingHandCursor));
    // x = 50 lies outside the 10 pixel wide grip, and the normal cursor has to come back when the
    // pointer leaves.
    grip.mouseExit(At(grip, 50, 5, 50, 5));
    EXPECT_TRUE(grip.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

TEST_F(SlotOrderTest, PartKsPositionGoesToTheFirstPositionIdPlusKWhateverTheListOrder)
{
    AddData(1300, "Order", {2, 0, 1});
    for (const std::int32_t id : {1301, 1302, 1303})
        AddDiscrete(id, "P" + std::to_string(id), 3, 1);
    // The last two ids are listed in swapped order. Were the positions assigned by list order,
    // part 1 would write to 1303 and part 2 to 1302.
    BuildOrFail(Container("C", "param=\"1300\"", R"(<multiple_params param="1301"/><multiple_params param="1303"/>)"
                                                   R"(<multiple_params param="1302"/>)" + Slots(3), 3));
    EXPECT_EQ(Find<DraggableSlotContainer>("C").GetFirstPositionParamId(), 1301);
    EXPECT_FLOAT_EQ(Value(1303), 0.0f) << "part 2 is processed first";
    EXPECT_FLOAT_EQ(Value(1301), 0.5f) << "part 0 second";
    EXPECT_FLOAT_EQ(Value(1302), 1.0f) << "part 1 last";
    // S1 is at position 2, so S2 moves there and 2 0 1 becomes 0 1 2; the three positions must
    // follow by id.
    Enter(Slot("S2"), Slot("S1"));
    EXPECT_EQ(Row(1300).mData, (Bytes{0, 1, 2}));
    EXPECT_FLOAT_EQ(Value(1301), 0.0f);
    EXPECT_FLOAT_EQ(Value(1302), 0.5f);
    EXPECT_FLOAT_EQ(Value(1303), 1.0f);
}

// S0 over S2 turns 0 1 2 into 1 2 0. The position parameters receive these bytes too, although
// they are discrete, and then their own values; in the other order the bytes would be the last
// thing written to them.
TEST_F(SlotOrderTest, AMoveHandsTheOrderToEveryBoundParameterBeforeThePositions)
{
    Editor(3, {0, 1, 2}, true);
    Enter(Slot("S0"), Slot("S2"));
    for (const std::int32_t id : {1300, 1301, 1302, 1303})
        EXPECT_EQ(Row(id).mData, (Bytes{1, 2, 0})) << id;
    EXPECT_FLOAT_EQ(Value(1301), 1.0f) << "the position values are written after the bytes";
    EXPECT_FLOAT_EQ(Value(1302), 0.0f);
    EXPECT_FLOAT_EQ(Value(1303), 0.5f);
}

TEST_F(SlotOrderTest, BrokenStoredOrdersAreRewrittenAsTheIdentity)
{
    // The first order names slot 0 twice and lacks slot 2; the second has the index 3, out of
    // range for three slots. Either one is replaced as a whole, not patched byte by byte.
    for (const Bytes& stored : {Bytes{0, 0, 1}, Bytes{0, 1, 3}})
    {
        Editor(3, stored, false);
        // The last byte, 1 or 3, tells the two cases apart in a failure message.
        EXPECT_EQ(Row(1300).mData, (Bytes{0, 1, 2})) << int(stored[2]);
    }
}

/// An undo history that can be switched off, journaling each switch with the stored order at that moment.
class SwitchJournalUndo : public GroupRecordingUndo
{
public:
    bool IsEnabled() const override { return mEnabled; }
    // The line is composed before the flag changes and holds the stored bytes of that moment, as
    // in "off 0 0 1". This shows on which side of the repair's write each switch happened.
    void SetEnabled(bool on) override
    {
        std::string line = on ? "on" : "off";
        // mStored must be set before the first switch, since calling an empty std::function
        // throws.
        for (const std::uint8_t b : mStored())
            line += " " + std::to_string(b);
        mSwitches.push_back(line);
        mEnabled = on;
    }
    // Public so that a test can choose the starting state without adding a line to the journal.
    bool mEnabled = true;
    std::function<Bytes()> mStored;
    std::vector<std::string> mSwitches;
};

// Hands out its own history by pointer, so it has to outlive every editor built with it.
class SwitchJournalPresets : public IPresetManager
{
public:
    IUndoSystem* GetUndoSystem() override { return &mUndo; }
    SwitchJournalUndo mUndo;
};

TEST_F(SlotOrderTest, TheRepairOfABrokenOrderIsKeptOutOfTheUndoHistory)
{
    const struct
    {
        Bytes stored;
        bool enabled;                       ///< the history records when the editor is built
        std::vector<std::string> switches;  ///< its switches, each with the stored order at that moment
    } cases[] = {
        {{0, 0, 1}, true, {"off 0 0 1", "on 0 1 2"}}, // off around the repair's write only
        {{0, 0, 1}, false, {}},                       // an history already off stays off
        {{2, 0, 1}, true, {}},                        // a sound order is no repair
    };
    for (const auto& c : cases)
    {
        // The number of expected switches serves as the label of the case in a failure message.
        SCOPED_TRACE(c.switches.size());
        SwitchJournalPresets presets;
        // Set directly and not through SetEnabled, which would journal a switch the editor did not
        // make.
        presets.mUndo.mEnabled = c.enabled;
        // The row is read at each call, not captured, so the second switch sees the bytes the
        // repair has written.
        presets.mUndo.mStored = [this] { return Row(1300).mData; };
        // Must be in place before the editor is built, because the repair happens during the
        // build.
        mPresets = &presets;
        Editor(3, c.stored, false);
        EXPECT_EQ(presets.mUndo.mSwitches, c.switches);
        EXPECT_EQ(presets.mUndo.mEnabled, c.enabled) << "left as it was found";
        // Cleared before the next build, so the empty GUI that replaces the editor is not given
        // the local history that ends with this loop pass.
        mPresets = nullptr;
        Build(""); // the editor goes before the history it knows
    }
}

// With a single slot the divisor count - 1 would be 0; the position is expected to be plain 0.
TEST_F(SlotOrderTest, OneSlotIsAtPositionZeroAndAnEmptyOrderListsNoSlot)
{
    Editor(1, {0}, true);
    EXPECT_FLOAT_EQ(Value(1301), 0.0f);
    DraggableSlotContainer& editor = Editor(3, {0, 1, 2}, false);
    // The empty order arrives while the editor is alive. The slot components still exist, so Slot
    // finds them, but the container lists none of them.
    mBuilder->mTable.SetData(1300, Bytes{});
    EXPECT_TRUE(editor.GetSlots().empty());
    Enter(Slot("S0"), Slot("S1"));
    EXPECT_TRUE(Row(1300).mData.empty()) << "no slot moves until a non-empty order arrives";
}

// The dragged slot takes the position its target has at that moment. S2 is first at position 2,
// giving 1 2 0 3; this shifts S2 to position 1, so entering it again gives 1 0 2 3.
TEST_F(SlotOrderTest, DraggingTheFirstOfFourOverTheThirdAndBack)
{
    DraggableSlotContainer& editor = Editor(4, {0, 1, 2, 3}, true);
    Enter(Slot("S0"), Slot("S2"));
    EXPECT_EQ(Row(1300).mData, (Bytes{1, 2, 0, 3}));
    // Position 2 on a scale of 0..3.
    EXPECT_FLOAT_EQ(Value(1301), 2.0f / 3.0f) << "part 0 now third";
    Enter(Slot("S0"), Slot("S2"));
    EXPECT_EQ(Row(1300).mData, (Bytes{1, 0, 2, 3})) << "back over the slot now at position 1";
    EXPECT_EQ(ListedIndexes(editor), (std::vector<int>{1, 0, 2, 3}));
    Enter(Slot("S3"), Slot("S3"));
    EXPECT_EQ(Row(1300).mData, (Bytes{1, 0, 2, 3})) << "a slot over itself";
}

// Two ways for a slot to be outside the list: it belongs to another container, or the stored order
// does not name it. A move then must leave the bytes as they are.
TEST_F(SlotOrderTest, SlotsOutsideTheListMoveNothing)
{
    AddData(1300, "Order", {0, 1});
    AddData(1310, "Other Order", {0, 1});
    BuildOrFail(Container("C", "param=\"1300\"", Slots(2), 2) + Container("D", "param=\"1310\"", Slots(2, "T"), 2));
    Enter(Slot("T0"), Slot("S1"));
    EXPECT_EQ(Row(1300).mData, (Bytes{0, 1})) << "a slot of another container";
    // A shorter order is accepted at run time: S1 remains as a component but drops out of the
    // list.
    mBuilder->mTable.SetData(1300, Bytes{0});
    ASSERT_EQ(ListedIndexes(Find<DraggableSlotContainer>("C")), (std::vector<int>{0})) << "the order left S1 out";
    Enter(Slot("S1"), Slot("S0"));
    EXPECT_EQ(Row(1300).mData, (Bytes{0})) << "a slot the stored order left out";
}

/// The test builder whose recording parameter 1900 is a data parameter of three bytes.
class DataOrderBuilder : public WidgetTestBuilder
{
public:
    using WidgetTestBuilder::WidgetTestBuilder;
    // Lets the base create the controller and changes only id 1900. The cast is valid because the
    // base makes a RecordingController for it; the data is set before the controller is returned,
    // so the container finds a complete order of three bytes when it reads it.
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(
        std::int32_t id, DeclarativeUI::SmartComponent* owner, DeclarativeUI::IViewControlled* view) override
    {
        std::unique_ptr<DeclarativeUI::IParameterController> controller =
            WidgetTestBuilder::CreateParameterController(id, owner, view);
        if (id == 1900)
        {
            auto& recording = static_cast<DeclarativeUI::RecordingController&>(*controller);
            recording.mDataSize = 3;
            recording.mData = {0, 1, 2};
        }
        return controller;
    }
};

// Uses a local builder with recording controllers in place of the fixture's table, because the
// order of gesture calls and writes is what counts here, not the final values.
TEST_F(SlotOrderTest, ADragIsOneGestureOfTheOrderAndThePositions)
{
    // The local builder works on the fixture's root, so the widgets of the fixture's own GUI have
    // to go first.
    mRoot.DeleteAllChildren();
    DataOrderBuilder builder(nullptr, nullptr, &mRoot, 0u);
    builder.mParameters.mRecordGestures = true;
    // Three items each, matching the three slots; otherwise the container refuses the position
    // parameters.
    for (const std::int32_t id : {1901, 1902, 1903})
        builder.mParameters.mItemCounts[id] = 3;
    ASSERT_TRUE(builder.BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" +
                                  Container("C", "param=\"1900\"",
                                            "<multiple_params param=\"1901\"/><multiple_params param=\"1902\"/>"
                                            "<multiple_params param=\"1903\"/>" + Slots(3),
                                            3) +
                                  "</components></rootnode>"))
        << builder.GetLastError();
    auto& editor = *dynamic_cast<DraggableSlotContainer*>(builder.FindComponent("C"));
    auto& first = *dynamic_cast<DraggableSlot*>(builder.FindComponent("S0"));
    // Drops what the build itself recorded, so the journal starts with the drag.
    builder.mParameters.mJournal.clear();
    const juce::DragAndDropTarget::SourceDetails details("", &first, {5, 5});
    editor.dragOperationStarted(details);
    EXPECT_FALSE(first.isVisible()) << "only the drag image shows the dragged slot";
    // The first entry turns 0 1 2 into 1 0 2, the second turns that into 1 2 0, with no end of the
    // gesture in between.
    Enter(first, *dynamic_cast<DraggableSlot*>(builder.FindComponent("S1")));
    Enter(first, *dynamic_cast<DraggableSlot*>(builder.FindComponent("S2")));
    editor.dragOperationEnded(details);
    EXPECT_TRUE(first.isVisible()) << "shown again after the drop";
    Journal journal;
    // rfind(..., 0) == 0 tests for a prefix. Other lines, such as those of the position values,
    // are left out of the comparison.
    for (const std::string& line : builder.mParameters.mJournal)
        if (line.rfind("begin", 0) == 0 || line.rfind("end", 0) == 0 || line.rfind("data", 0) == 0)
            journal.push_back(line);
    // Each parameter is begun just before its first write. The second crossing writes to all four
    // again without a new begin, and the ends follow only after the last write: 4 begins, 8 writes
    // and 4 ends.
    EXPECT_EQ(journal, (Journal{"begin 1900", "data 1900 3", "begin 1901", "data 1901 3", "begin 1902", "data 1902 3",
                                "begin 1903", "data 1903 3", "data 1900 3", "data 1901 3", "data 1902 3",
                                "data 1903 3", "end 1900", "end 1901", "end 1902", "end 1903"}))
        << "one undo step for the order, written at every slot crossed";
    // The widgets are deleted while the local builder they were made by still exists.
    mRoot.DeleteAllChildren();
}

/// A parameter that reports item names without being discrete (a continuous one with labels).
class LabelledContinuousController : public DeclarativeUI::RecordingController
{
public:
    using RecordingController::RecordingController;
    // The item count given to the constructor stays, so only this answer separates the parameter
    // from a proper position parameter.
    bool IsDiscrete() const override { return false; }
};

/// The data-order builder whose ids 1911 .. 1913 are such parameters with three items each.
class LabelledPositionsBuilder : public DataOrderBuilder
{
public:
    using DataOrderBuilder::DataOrderBuilder;
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(
        std::int32_t id, DeclarativeUI::SmartComponent* owner, DeclarativeUI::IViewControlled* view) override
    {
        // These ids are taken before the base sees them; the others, including the order 1900, are
        // created as usual.
        if (id >= 1911 && id <= 1913)
            return std::make_unique<LabelledContinuousController>(id, 3, mParameters.mJournal);
        return DataOrderBuilder::CreateParameterController(id, owner, view);
    }
};

// There are three items for three slots and the ids are consecutive, so the count and id rules are
// met and only the missing discreteness can cause the refusal.
TEST_F(SlotOrderTest, PositionParametersMustBeDiscrete)
{
    mRoot.DeleteAllChildren();
    LabelledPositionsBuilder builder(nullptr, nullptr, &mRoot, 0u);
    EXPECT_FALSE(builder.BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" +
                                   Container("C", "param=\"1900\"",
                                             "<multiple_params param=\"1911\"/><multiple_params param=\"1912\"/>"
                                             "<multiple_params param=\"1913\"/>" + Slots(3),
                                             3) +
                                   "</components></rootnode>"));
    // The search text stops at the colon after the source name, so the test does not depend on the
    // line the error is raised from.
    EXPECT_NE(builder.GetLastError().find(
                  "DraggableSlotContainer: wrong discrete value nb for part size.(src/widgets/DraggableSlotContainer:"),
              std::string::npos)
        << builder.GetLastError();
    // A refused document may leave some components in the root; they are removed before the local
    // builder goes.
    mRoot.DeleteAllChildren();
}

/// A root that is a view, so the container may animate its resizes.
class AnimatingRoot : public DeclarativeUI::ViewComp
{
public:
    AnimatingRoot() : ViewComp("root") {}
};

// A move must not wait for a running resize animation: the positions are checked right after the
// entry, with no message loop in between.
TEST_F(SlotOrderTest, AMoveDuringAResizeAnimationIsLaidOutAtOnce)
{
    // Declared before the builder, so it outlives it; its children are deleted by hand at the end
    // while the builder is still there.
    AnimatingRoot root;
    root.setSize(400, 300);
    DataOrderBuilder builder(nullptr, nullptr, &root, 0u);
    ASSERT_TRUE(builder.BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" +
                                  Container("C", "param=\"1900\" adapt-to-children-length=\"1\" animate-resize=\"1\"",
                                            Slots(3), 3) +
                                  "</components></rootnode>"))
        << builder.GetLastError();
    auto& editor = *dynamic_cast<DraggableSlotContainer*>(builder.FindComponent("C"));
    auto& first = *dynamic_cast<DraggableSlot*>(builder.FindComponent("S0"));
    auto& last = *dynamic_cast<DraggableSlot*>(builder.FindComponent("S2"));
    // A wider last slot starts the container's resize animation.
    editor.SetChildLayoutBounds(&last, last.getX(), last.getY(), 60, 40);
    last.setSize(60, 40);
    // Without a running animation the checks below would pass for the wrong reason.
    ASSERT_TRUE(editor.IsAnimating());
    Enter(first, last);
    EXPECT_EQ(builder.FindComponent("S1")->getX(), 0);
    // The order is now 1 2 0: S1 takes 0..40, the widened S2 40..100, so S0 starts at 100.
    EXPECT_EQ(first.getX(), 100) << "the slots move with the order, not when the animation ends";
    root.DeleteAllChildren();
}

TEST_F(SlotOrderTest, BadDocumentsAreRefused)
{
    AddData(1300, "Order", {0, 1, 2, 3});
    AddContinuous(1320, "Level");
    AddDiscrete(1321, "Position", 3);
    // 1325 is left out on purpose, for the case with a gap in the ids.
    for (const std::int32_t id : {1322, 1323, 1324, 1326})
        AddDiscrete(id, "Position " + std::to_string(id), 4);
    struct Case
    {
        std::string params;
        std::string children;
        const char* message;
        // The place the error is reported from; the last two cases override it because the slot
        // and the XML reading raise those errors, not the container.
        const char* source = "src/widgets/DraggableSlotContainer";
    };
    // Each document breaks one rule and meets those checked before it. The list of four times
    // 1321, for example, has the right number of parameters but only three items each; 1322, 1324,
    // 1323, 1326 has the right number and items, but not the ids 1322 to 1325. Without an nb-slots
    // attribute the container counts four slots here, and the "2" in the message includes the
    // order parameter.
    const Case cases[] = {
        {"", "", "DraggableSlotContainer: missing mandatory parameter (processing order)."},
        {"param=\"1320\"", "", "DraggableSlotContainer: the first parameter must be a data (processing order)."},
        {"param=\"1300\" nb-slots=\"3\"", "", "DraggableSlotContainer: data size > number of slot. Should be 3 bytes."},
        {"param=\"1300\"", "<multiple_params param=\"1321\"/>",
         "DraggableSlotContainer: the number of slot defined in the xml attribute (4) is different than the number of "
         "parameters( 2)."},
        {"param=\"1300\"",
         "<multiple_params param=\"1321\"/><multiple_params param=\"1321\"/><multiple_params param=\"1321\"/>"
         "<multiple_params param=\"1321\"/>",
         "DraggableSlotContainer: wrong discrete value nb for part size."},
        {"param=\"1300\"",
         "<multiple_params param=\"1322\"/><multiple_params param=\"1324\"/><multiple_params param=\"1323\"/>"
         "<multiple_params param=\"1326\"/>",
         "DraggableSlotContainer: the position parameters must have consecutive ids from 1322 (1325 is not listed)."},
        {"param=\"1300\"",
         "<draggable_slot title=\"S\" x=\"0\" y=\"0\" w=\"40\" h=\"40\" slot-index=\"0\" drag-handles=\"Grip\"/>",
         "[DraggableSlot] component Grip not found", "src/widgets/DraggableSlot"},
        {"param=\"1300\"", "<draggable_slot title=\"S\" x=\"0\" y=\"0\" w=\"40\" h=\"40\"/>", "S: Attribute (slot-index) required not defined",
         "jucecorvanelib\\src\\Utils/XMLUtils"},
    };
    for (const Case& c : cases)
    {
        // Parameters and children together identify the case when a message does not match.
        SCOPED_TRACE(c.params + c.children);
        ExpectLocatedText(Build("<draggable_slot_container title=\"C\" x=\"0\" y=\"0\" w=\"200\" h=\"40\" " +
                                c.params + ">" + c.children + "</draggable_slot_container>"),
                          c.message, c.source);
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
