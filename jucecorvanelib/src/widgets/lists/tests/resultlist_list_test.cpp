// The result list over a small concrete list built by the real builder: style reading, row
// geometry, clicks, double clicks, Ctrl/Shift selection, keys, text scrolling of the hovered row,
// the drag start without a drag container, and what is painted.

#include "jucecorvanelib/src/widgets/lists/ResultList.h"

#include "jucecorvanelib/src/widgets/lists/tests/helpers/ResultListFixture.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using Corvane::JuceCorvaneLib::test::FixtureResultList;

namespace
{

/// The attributes of the fixture list "L": 200 wide, rows 20 high.
std::map<std::string, std::string> ListAttributes(int rows)
{
    // Map insert leaves an entry that is already there unchanged, so a style attribute with one of
    // these names would keep the style's value. BuildList assigns with [] afterwards, and its
    // changes therefore win over both sources.
    std::map<std::string, std::string> attributes = test::FixtureStyleAttributes();
    attributes.insert({{"title", "L"}, {"x", "0"}, {"y", "0"}, {"w", "200"}, {"h", "100"},
                       {"rows", std::to_string(rows)}, {"bg-color", "#FF101010"}, {"text-color", "#FFE0E0E0"}});
    return attributes;
}

/// Expects the colours to be equal within the renderer's rounding.
void ExpectColourNear(juce::Colour actual, juce::Colour expected, const std::string& what)
{
    // Channels are compared one by one and may differ by 2 of 255, which covers blending that
    // rounds up in one place and down in another. Use it for blended pixels; plain fills are
    // compared exactly in these tests.
    const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
    EXPECT_TRUE(near(actual.getRed(), expected.getRed()) && near(actual.getGreen(), expected.getGreen()) &&
                near(actual.getBlue(), expected.getBlue()) && near(actual.getAlpha(), expected.getAlpha()))
        << what << ": " << actual.toDisplayString(true) << " instead of " << expected.toDisplayString(true);
}

// These three must stay in step with the attributes the list is built from: the first repeats
// bg-color of ListAttributes, the other two the hover and active backgrounds of the fixture style.
// Pixel checks compare against them directly.
const juce::Colour kBackground(0xFF101010);
const juce::Colour kHoverBackground(0xFF203040);
const juce::Colour kActiveBackground(0xFF4060A0);

/// Records what the list tells its listeners, one line per event.
struct ListLog : ResultList::IListener
{
    // Events stay in the order they arrive, so an expected list in a test also fixes the order of
    // notifications, such as selection before click.
    std::vector<std::string> events;
    // Joins the rows with commas and no spaces: {0, 2} gives "0,2". An empty selection gives an
    // empty text, so clearing it is logged as "selection " with a trailing space, which the
    // expected lists repeat.
    static std::string Rows(const std::vector<int>& rows)
    {
        std::string text;
        for (int row : rows)
            text += (text.empty() ? "" : ",") + std::to_string(row);
        return text;
    }
    void OnRowClicked(int row, int clickType) override
    {
        // The second number is the click type as the list passes it. The tests below expect 1 for
        // a single left click or an arrow key, 0 for a double click and 2 for a right click.
        events.push_back("click " + std::to_string(row) + " " + std::to_string(clickType));
    }
    void OnDeleteRequested(const std::vector<int>& rows) override { events.push_back("delete " + Rows(rows)); }
    void OnSelectionChanged(const std::vector<int>& rows) override { events.push_back("selection " + Rows(rows)); }
    void OnHoveredRowChanged(int row) override { events.push_back("hover " + std::to_string(row)); }
    /// The events since the last call.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
};

// Each test builds its list through BuildList, drives it by calling the mouse, key and timer
// handlers directly, and reads the result from the list's getters, from mLog or from a snapshot.
// No real input or message loop is involved, so the times passed in are the ones that count.
class ResultListTest : public test::ResultListBuilderFixture
{
protected:

    /// Builds the list "L" with `rows` rows, its attributes changed by `changes`.
    FixtureResultList& BuildList(int rows, const std::map<std::string, std::string>& changes = {})
    {
        // The changes are applied last and by assignment, so a test can replace a default such as
        // "fontsize" as well as add an optional attribute such as "padding-x".
        std::map<std::string, std::string> attributes = ListAttributes(rows);
        for (const auto& [name, value] : changes)
            attributes[name] = value;
        // EXPECT is used because a gtest ASSERT returns void and cannot stand in a function that
        // returns a reference. A failed build is recorded with the builder's message and the code
        // goes on to the null check below.
        EXPECT_TRUE(Build(test::FixtureElement("fixture-resultlist", attributes))) << mBuilder->GetLastError();
        auto* list = dynamic_cast<FixtureResultList*>(mBuilder->FindComponent("L"));
        // A reference cannot be null, so a missing list ends the test here by exception, which
        // gtest reports as a failure, instead of crashing at the next line.
        if (list == nullptr)
            throw std::runtime_error("no list");
        // The log is attached after the build, so whatever the list announces while loading is not
        // in it. Tests start with an empty log.
        list->AddListener(&mLog);
        return *list;
    }

    /// A mouse event on the list at row band `row` (its middle), at `timeMs`.
    static juce::MouseEvent At(juce::Component& c, float x, float y, juce::int64 timeMs,
                               juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                               std::optional<juce::Point<float>> down = std::nullopt)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> at(x, y);
        // Without a separate press position the press and the event share one point, and the last
        // constructor argument, "was dragged", comes out false. Passing `down` makes the event a
        // drag as soon as the two points differ.
        const juce::Point<float> pressed = down.value_or(at);
        // The click count is fixed at 1, so a double click cannot come from JUCE's own counting:
        // the list has to find it from the rows and times of two mouse-ups. Press time and event
        // time are the same value.
        return juce::MouseEvent(source, at, mods, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c,
                                juce::Time(timeMs), pressed, juce::Time(timeMs), 1, at != pressed);
    }
    /// A mouse-up in the middle of `row` at `timeMs`.
    void Up(ResultList& list, int row, juce::int64 timeMs,
            juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // The added 10 is the middle of a 20-pixel row: row 2 gives y 50. With another row height
        // the point is still inside the row as long as that height is above 10.
        list.mouseUp(At(list, 30.0f, static_cast<float>(row * list.GetRowHeight() + 10), timeMs, mods));
    }
    // Sent without any button held, as a plain hover. The time is 0 for every move, so use it
    // where the hover does not depend on time.
    void Move(ResultList& list, float y) { list.mouseMove(At(list, 30.0f, y, 0, juce::ModifierKeys())); }

    // Paints the component into an image at once, clipped to its bounds, so no window or repaint
    // message is needed and the picture shows the state at the moment of the call.
    static juce::Image Snapshot(juce::Component& c) { return c.createComponentSnapshot(c.getLocalBounds(), true); }

    ListLog mLog;
    // The left button flag is included because the list sees the modifiers of the mouse event
    // itself; a Ctrl click is a left click with Ctrl held, not Ctrl alone.
    const juce::ModifierKeys kCtrl{juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier};
    const juce::ModifierKeys kShift{juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier};
    const juce::ModifierKeys kRight{juce::ModifierKeys::rightButtonModifier};
};

TEST_F(ResultListTest, StyleAndGeometryFollowTheWidth)
{
    // The padding is a fraction of the width: 0.05 of 200 is the 10 pixels on either side that
    // leave 180 for the columns.
    FixtureResultList& list = BuildList(5, {{"padding-x", "0.05"}});
    EXPECT_EQ(list.GetRowHeight(), 20);
    // The declared height of 100 does not last: the list sizes itself from its rows, here to 120.
    EXPECT_EQ(list.getHeight(), 6 * 20) << "five rows and one extra row";
    EXPECT_FLOAT_EQ(list.GetFontSize(), 12.0f / 200.0f) << "made relative to the width at load";
    // Columns: pad 10, usable 180: 108 and 72 wide, insets of 3.
    const auto& columns = list.GetColumns();
    ASSERT_EQ(columns.size(), 2u);
    // Traced through: column 0 starts at the padding, 10, and is 108 wide, so column 1 starts at
    // 118. The text begins 3 pixels inside its column, at 13 for column 0.
    EXPECT_EQ(columns[0].mX, 10);
    EXPECT_EQ(columns[0].mWidth, 108);
    EXPECT_EQ(columns[0].mTextX, 13);
    EXPECT_EQ(columns[1].mX, 118);
    EXPECT_EQ(columns[1].mTextWidth, 72 - 3);
    EXPECT_EQ(list.GetColumnWidth(2), 0) << "beyond the columns";

    // The cases sit on the edges of the bands. 19 and 20 separate rows 0 and 1, 100 to 119 is the
    // extra row, which counts as row 5 here, and 120 is the first pixel past it and gives -1, as
    // does a negative y.
    struct Case
    {
        int y;
        int row;
    } cases[] = {{0, 0}, {19, 0}, {20, 1}, {99, 4}, {100, 5}, {119, 5}, {120, -1}, {-20, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(list.GetRowAtY(c.y), c.row) << "y " << c.y;
    EXPECT_EQ(list.GetRowY(3), 60);
    // A row outside the range gives 0 and not -1, so the result alone does not tell row 0 from an
    // invalid row.
    EXPECT_EQ(list.GetRowY(6), 0);
    EXPECT_EQ(list.GetRowY(-1), 0);
    EXPECT_EQ(list.GetFirstVisibleRow(), 0);
    EXPECT_EQ(list.GetLastVisibleRow(), 5) << "without a viewport every row is visible";

    // Twice as wide: rows, fonts and columns scale.
    list.setSize(400, list.getHeight());
    // Row height and font keep their share of the width: 20 of 200 becomes 40 of 400, and a font
    // of 12 becomes 24. The list then sets its own height again from the new row height.
    EXPECT_EQ(list.GetRowHeight(), 40);
    EXPECT_EQ(list.getHeight(), 6 * 40);
    EXPECT_EQ(list.RowFont().getHeight(), 24.0f);
}

TEST_F(ResultListTest, RowHeightBelowOnePixelAndWidthZeroAtLoad)
{
    // A row height that comes out below one pixel is one pixel: the row search never divides by 0.
    FixtureResultList& tiny = BuildList(3, {{"row-height", "0.25"}});
    EXPECT_EQ(tiny.GetRowHeight(), 1);
    // With rows of one pixel, y 2 is row 2, the last of three, and y 3 would be the extra row. 50
    // lies far below both and gives -1.
    EXPECT_EQ(tiny.GetRowAtY(2), 2);
    EXPECT_EQ(tiny.GetRowAtY(50), -1);
    Move(tiny, 2.0f);
    EXPECT_EQ(tiny.GetHoverRow(), 2);
    // Clears away the first list before the second half, which works with a list of its own.
    // `tiny` is not used past this point.
    mRoot.DeleteAllChildren();

    // Laid out at width 0 when loaded (and declared without a width): the font size stays as
    // read until a layout gives a width, and rows keep their declared height.
    ResultListAttributes style;
    // Sizes are given in pixels, as they are when read from the style. Whether they have been made
    // relative to a width yet is what the following checks distinguish.
    style.mFontSize = 12.0f;
    style.mRowHeight = 20.0f;
    FixtureResultList narrow("N", style);
    narrow.FillRows(3);
    // This list is not made by the builder, so the step that follows loading is called by hand,
    // after the rows are filled. The width is still 0 at this moment and there is nothing to
    // divide by.
    narrow.UpdateAfterChildrenLoading();
    EXPECT_FLOAT_EQ(narrow.GetFontSize(), 12.0f);
    EXPECT_EQ(narrow.GetRowHeight(), 20);
    EXPECT_EQ(narrow.GetRowAtY(30), 1);
    narrow.setSize(300, 10);
    // The first real width triggers the conversion that loading could not do: 12 / 300 = 0.04, and
    // 0.04 of 300 gives back the declared 12 pixels. If it ran again on a later layout, the font
    // would shrink to almost nothing.
    EXPECT_FLOAT_EQ(narrow.GetFontSize(), 12.0f / 300.0f);
    EXPECT_EQ(narrow.RowFont().getHeight(), 12.0f);
    // The 10 pixels asked for in setSize are replaced by three rows and the extra one, 80 in all.
    EXPECT_EQ(narrow.getHeight(), 4 * 20);
}

TEST_F(ResultListTest, EmptyModel)
{
    FixtureResultList& list = BuildList(0);
    EXPECT_EQ(list.getHeight(), 20) << "one extra row";
    int changes = 0;
    const auto connection = test::ListenTo<void()>(list, "ListChanged", [&] { ++changes; });
    // mExtraRows is a plain field, so changing it has no effect on the height until RowsChanged
    // recalculates. Without model rows and extra rows the result would be 0 high; it is held at
    // one row.
    list.mExtraRows = 0;
    list.RowsChanged();
    EXPECT_EQ(list.getHeight(), 20) << "never less than one row";
    EXPECT_EQ(changes, 1);
    list.mExtraRows = 1;
    // With the extra row back, y 10 lies on row 0 of the list but on no row of the model. Two
    // clicks 100 ms apart would be a double click on a real row.
    Up(list, 0, 1000);
    Up(list, 0, 1100);
    EXPECT_TRUE(list.GetSelection().empty());
    Move(list, 5.0f);
    // This one entry also proves that both clicks above were silent: neither a selection nor a
    // click event was logged before the hover.
    EXPECT_EQ(mLog.Take(), (std::vector<std::string>{"hover -1"}));
    // Returning false tells JUCE that the key was not used. With no rows to move to, the arrow key
    // must not be swallowed here.
    EXPECT_FALSE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey))) << "left to the smart component";
    EXPECT_TRUE(mLog.Take().empty());
}

TEST_F(ResultListTest, HoverReportsTheExtraRowAsNone)
{
    FixtureResultList& list = BuildList(3);
    Move(list, 25.0f);
    Move(list, 26.0f); // same row: nothing
    Move(list, 65.0f); // the extra row below the last
    // GetHoverRow keeps the extra row's own number, 3, while listeners are told -1 for it. Code
    // that uses the getter must therefore check the number against the model.
    EXPECT_EQ(list.GetHoverRow(), 3);
    list.mouseExit(At(list, 0, 0, 0));
    list.mouseExit(At(list, 0, 0, 0));
    EXPECT_EQ(list.GetHoverRow(), -1);
    // The first -1 comes from moving onto the extra row, the second from the first exit, since the
    // hovered row went from 3 to -1. The second exit changes nothing and is silent.
    EXPECT_EQ(mLog.Take(), (std::vector<std::string>{"hover 1", "hover -1", "hover -1"}));
}

TEST_F(ResultListTest, ClicksAndDoubleClicks)
{
    FixtureResultList& list = BuildList(5);
    int doubles = 0;
    const auto connection = test::ListenTo<void()>(list, "ListDoubleClicked", [&] { ++doubles; });

    Up(list, 2, 1000);
    // A plain click first clears the selection, then sets the new row, then reports the click, and
    // both selection steps are announced. Listeners see a short empty selection even when the same
    // row is clicked again.
    EXPECT_EQ(mLog.Take(), (std::vector<std::string>{"selection ", "selection 2", "click 2 1"}));
    // 399 ms after the first click on the same row, one below the limit of 400, so it counts as a
    // double click and is reported with type 0 and through the signal.
    Up(list, 2, 1399);
    EXPECT_EQ(mLog.Take(), (std::vector<std::string>{"click 2 0"}));
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(list.GetSelection(), std::vector<int>{2}) << "a double click leaves the selection";

    // Slower than 400 ms, or on another row: single clicks.
    Up(list, 2, 2000);
    // Only 100 ms after the previous click, but on another row. The click at 2000 is 601 ms after
    // the one before it, so each of the two fails one of the two conditions.
    Up(list, 3, 2100);
    EXPECT_EQ(mLog.Take(), (std::vector<std::string>{"selection ", "selection 2", "click 2 1", "selection ",
                                                     "selection 3", "click 3 1"}));
    EXPECT_EQ(doubles, 1);

    // A right click selects but reaches the listeners only when enabled, and starts no double click.
    Up(list, 1, 3000, kRight);
    // The second right click comes within the double-click time on the same row. It runs through
    // the same selection steps once more, and no click of type 0 appears.
    Up(list, 1, 3100, kRight);
    EXPECT_EQ(list.GetSelection(), std::vector<int>{1});
    EXPECT_EQ(mLog.Take(), (std::vector<std::string>{"selection ", "selection 1", "selection ", "selection 1"}));
    list.mRightClickEnabled = true;
    Up(list, 4, 4000, kRight);
    EXPECT_EQ(mLog.Take(), (std::vector<std::string>{"selection ", "selection 4", "click 4 2"}));

    // A row whose first cell is empty: ignored entirely.
    list.GetRows()[0].mName.clear();
    Up(list, 0, 5000);
    EXPECT_TRUE(mLog.Take().empty());
    EXPECT_EQ(list.GetSelection(), std::vector<int>{4});
}

TEST_F(ResultListTest, CtrlAndShiftOnlyChangeTheSelection)
{
    FixtureResultList& list = BuildList(8);
    Up(list, 2, 1000);
    // Throws away the events of the plain click, so that the loop further down checks the modified
    // clicks alone.
    mLog.Take();
    Up(list, 5, 2000, kCtrl);
    // Ctrl toggles: row 5 joined row 2 just before, and the second Ctrl click on row 2 takes it
    // out again, leaving 5.
    Up(list, 2, 3000, kCtrl);
    EXPECT_EQ(list.GetSelection(), std::vector<int>{5});
    Up(list, 3, 4000, kShift);
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{3, 4, 5})) << "from the last selected row";
    // The former range ran from 5 up to 3 and was {3, 4, 5}. The new one starts at 5, not at 3,
    // and replaces the old one, so 3 and 4 drop out.
    Up(list, 6, 5000, kShift);
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{5, 6})) << "the range grows from the last row added";
    // rfind with position 0 matches only at the start of the text, which makes it a "begins with"
    // test. Selection events are allowed; any click event fails.
    for (const std::string& event : mLog.Take())
        EXPECT_EQ(event.rfind("click", 0), std::string::npos) << event;

    // The switch is read at the time of the click: the two selected rows stay until then, and the
    // Ctrl click replaces them with row 1.
    list.mMultipleSelection = false;
    Up(list, 1, 6000, kCtrl);
    EXPECT_EQ(list.GetSelection(), std::vector<int>{1});
    EXPECT_EQ(mLog.Take().back(), "click 1 1") << "a plain click without multiple selection";

    // While the selection is locked a click reaches the listeners and leaves the selection.
    list.mSelectionLocked = true;
    Up(list, 7, 7000);
    EXPECT_EQ(list.GetSelection(), std::vector<int>{1});
    EXPECT_EQ(mLog.Take(), (std::vector<std::string>{"click 7 1"}));
}

TEST_F(ResultListTest, NonClickableRowKeepsTheSelection)
{
    FixtureResultList& list = BuildList(4);
    Up(list, 1, 1000);
    // The row is made non-clickable after another row was selected, so the test can tell
    // "selection kept" from "nothing was ever selected".
    list.GetRows()[2].mClickable = false;
    mLog.Take();
    Up(list, 2, 2000);
    // 100 ms after the first, on the same row, which would be a double click if the row took
    // clicks at all.
    Up(list, 2, 2100);
    EXPECT_EQ(list.GetSelection(), std::vector<int>{1});
    EXPECT_TRUE(mLog.Take().empty()) << "neither a click nor a double click of that row is reported";
}

TEST_F(ResultListTest, KeysWrapAndDelete)
{
    FixtureResultList& list = BuildList(4);
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(list.GetSelection(), std::vector<int>{0}) << "an empty selection goes to row 0";
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(list.GetSelection(), std::vector<int>{3}) << "Up on row 0 wraps to the last row";
    mLog.Take();
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(list.GetSelection(), std::vector<int>{0}) << "Down on the last row wraps to row 0";
    // A key press goes through the same notifications as a single click: cleared selection, new
    // selection, then a click of type 1. A listener that reacts to clicks therefore reacts to the
    // arrow keys too.
    EXPECT_EQ(mLog.Take(), (std::vector<std::string>{"selection ", "selection 0", "click 0 1"}));

    // Row 0 is still selected from the wrap, so adding row 2 with Ctrl gives the pair that the
    // delete key reports.
    Up(list, 2, 1000, kCtrl);
    mLog.Take();
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    // One event carries the whole selection. The key passes the request to the listeners, with no
    // selection event alongside it.
    EXPECT_EQ(mLog.Take(), (std::vector<std::string>{"delete 0,2"}));
    list.mDeleteKeyEnabled = false;
    // With the delete key switched off it is reported as unused, even though rows are selected.
    EXPECT_FALSE(list.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_TRUE(mLog.Take().empty());
}

TEST_F(ResultListTest, SelectionOperationsAndListeners)
{
    FixtureResultList& list = BuildList(4);
    list.AddToSelection(7);
    list.AddToSelection(-1);
    list.RemoveFromSelection(9);
    EXPECT_TRUE(list.GetSelection().empty()) << "rows outside the model are ignored";
    list.AddToSelection(1);
    // Adding a row twice must not list it twice, otherwise a later delete request would name it
    // twice.
    list.AddToSelection(1);
    list.AddToSelection(3);
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{1, 3}));
    EXPECT_EQ(list.getTitle(), "Row 3, Bank 3") << "the last selected row's cells";
    EXPECT_TRUE(mLog.Take().empty()) << "adding tells nobody";

    list.SetHighlightedRow(2);
    list.SetSelection({0}, true);
    // Setting the selection also drops the highlight, so a highlight wanted afterwards has to be
    // set after the selection, not before.
    EXPECT_EQ(list.GetHighlightedRow(), -1);
    // The range runs from the last selected row, 0, to row 2 with both ends included.
    list.SelectRange(2);
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{0, 1, 2}));

    // A listener added twice hears once; removing an unknown one changes nothing.
    ListLog other;
    // BuildList has already added mLog, so this is its second registration. If both counted, every
    // event below would appear twice.
    list.AddListener(&mLog);
    list.RemoveListener(&other);
    list.NotifyHoveredRowChanged(3);
    // The log also shows what is silent: SetSelection gives a single event without the clearing
    // step of a click, and SelectRange gives none.
    EXPECT_EQ(mLog.Take(), (std::vector<std::string>{"selection 0", "hover 3"}));

    const std::unique_ptr<juce::AccessibilityHandler> handler = list.createAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::listItem);
}

TEST_F(ResultListTest, ColourSlots)
{
    FixtureResultList& list = BuildList(2);
    struct Case
    {
        const char* slot;
        const char* text;
        juce::uint32 argb;
    } cases[] = {{"SetBgActiveColor", "FF112233", 0xFF112233u},
                 {"SetBgActiveColor", "nonsense", kBackground.getARGB()}}; // transparent over the background
    for (const Case& c : cases)
    {
        SignalSlotEntry slot;
        // The slot is looked up by its name and comes back as a boost::any. The cast needs the
        // exact function type; another signature would make any_cast throw and end the test.
        ASSERT_TRUE(list.GetSlot(c.slot, slot));
        boost::any_cast<std::function<void(const std::string&)>>(slot.value)(c.text);
        list.SetSelection({0}, false);
        // The point is in row 0, right of its texts and above the separator, so it shows the bare
        // fill. An unreadable colour text turns the fill transparent, and the list background
        // shows through.
        EXPECT_EQ(Snapshot(list).getPixelAt(195, 5).getARGB(), c.argb) << c.text;
    }
}

TEST_F(ResultListTest, TextColourSlotsColourTheHoveredAndTheSelectedRowsText)
{
    // Row 0 hovered, row 1 selected; each slot's colour must show in its own row's text.
    FixtureResultList& list = BuildList(3);
    // Wide letters give enough fully covered pixels. Thin strokes would be mostly blended edges
    // that match neither colour.
    list.GetRows()[0].mName = "WWWW";
    list.GetRows()[1].mName = "WWWW";
    const struct
    {
        const char* slot;
        const char* text;
        int row;
        juce::Colour colour;
    } cases[] = {{"SetTextHoverColor", "FF00FF00", 0, juce::Colour(0xFF00FF00)},
                 {"SetTextActiveColor", "FFFF00FF", 1, juce::Colour(0xFFFF00FF)}};
    for (const auto& c : cases)
    {
        SignalSlotEntry slot;
        ASSERT_TRUE(list.GetSlot(c.slot, slot)) << c.slot;
        boost::any_cast<std::function<void(const std::string&)>>(slot.value)(c.text);
    }
    // Selected and hovered rows must differ: each case checks its own row, and a row in both
    // states would leave one of the two colours unseen.
    list.SetSelection({1}, false);
    Move(list, 5.0f);
    const juce::Image image = Snapshot(list);
    for (const auto& c : cases)
    {
        int matching = 0;
        // Covers 19 of the row's 20 pixels, leaving out the separator on the last one.
        for (int y = c.row * 20; y < c.row * 20 + 19; ++y)
        {
            for (int x = 0; x < 100; ++x)
            {
                const juce::Colour p = image.getPixelAt(x, y);
                // The wide tolerance of 40 accepts pixels nearly covered by a glyph. The two slot
                // colours differ by 255 in every channel, so one cannot pass for the other.
                const auto near = [](int a, int b) { return std::abs(a - b) < 40; };
                matching += near(p.getRed(), c.colour.getRed()) && near(p.getGreen(), c.colour.getGreen()) &&
                                    near(p.getBlue(), c.colour.getBlue())
                                ? 1
                                : 0;
            }
        }
        EXPECT_GT(matching, 10) << c.slot << ": row " << c.row << "'s text in the slot's colour";
    }
}

TEST_F(ResultListTest, TextScrollingSlidesOnlyTheOverflowingCell)
{
    FixtureResultList& list = BuildList(3);
    list.mTextScrollingEnabled = true;
    list.GetRows()[1].mBank = "A bank name far too long for its narrow column";
    Move(list, 5.0f);
    // The timer starts only for a row with a cell wider than its column. Hovering a row whose
    // texts fit costs no ticks.
    EXPECT_FALSE(list.isTimerRunning(ResultList::kTextScrollTimer)) << "row 0 fits";
    Move(list, 25.0f);
    ASSERT_TRUE(list.isTimerRunning(ResultList::kTextScrollTimer));
    EXPECT_EQ(list.GetScrolledRow(), 1);
    // 500 ms at rest, then the slide.
    for (int tick = 0; tick < 17; ++tick)
        list.timerCallback(ResultList::kTextScrollTimer);
    // The first tick stands for time 0 and each further one for 30 ms more, so the 17th is at 480
    // ms, still inside the rest of 500.
    ASSERT_EQ(list.GetTextScrollOffsets().size(), 2u);
    EXPECT_EQ(list.GetTextScrollOffsets()[1], 0);
    // Ten more ticks reach 780 ms. That is 280 ms into the slide, or 14 pixels to the left.
    for (int tick = 0; tick < 10; ++tick)
        list.timerCallback(ResultList::kTextScrollTimer);
    EXPECT_EQ(list.GetTextScrollOffsets()[0], 0) << "the fitting cell stays";
    EXPECT_LT(list.GetTextScrollOffsets()[1], 0);
    // Far beyond the cycle: never more than the cell's own overflow.
    const juce::Font font = list.RowFont();
    // Negative by design: column width minus text width, the latter rounded up so the last partly
    // covered pixel counts. It is the offset at which the text's end meets the column's end.
    const int overflow = list.GetColumnWidth(1) - static_cast<int>(std::ceil(font.getStringWidthFloat(
                                                      juce::String(list.GetRows()[1].mBank))));
    int most = 0;
    // 400 ticks are 12,000 ms. A text 100 pixels too long needs 500 + 100 * 20 = 2500 ms to
    // arrive, so the full shift is reached well within the loop.
    for (int tick = 0; tick < 400; ++tick)
    {
        list.timerCallback(ResultList::kTextScrollTimer);
        most = std::min(most, list.GetTextScrollOffsets()[1]);
    }
    EXPECT_EQ(most, overflow);
    // Leaving the list has to stop the timer and put the offsets back to 0, or the row would stay
    // drawn in a shifted position.
    list.mouseExit(At(list, 0, 0, 0));
    EXPECT_FALSE(list.isTimerRunning(ResultList::kTextScrollTimer));
    EXPECT_EQ(list.GetTextScrollOffsets()[1], 0);
}

// The scrolled cell moves one pixel per 20 ms after a 500 ms rest, stays at its overflow for
// another 500 ms and starts again from 0; the timer steps 30 ms per tick.
TEST_F(ResultListTest, TextScrollCycleKeepsItsPaceAndStartsAgain)
{
    FixtureResultList& list = BuildList(3);
    list.mTextScrollingEnabled = true;
    list.GetRows()[1].mBank = "A bank name far too long for its narrow column";
    Move(list, 25.0f);
    ASSERT_TRUE(list.isTimerRunning(ResultList::kTextScrollTimer));
    const int overflow =
        list.GetColumnWidth(1) -
        static_cast<int>(std::ceil(list.RowFont().getStringWidthFloat(juce::String(list.GetRows()[1].mBank))));
    // Makes sure the text really overflows by a useful amount with the font in use. With a short
    // overflow the loop below would hardly see a slide.
    ASSERT_LT(overflow, -20);
    const int pass = -overflow * 20;
    int time = 0;
    int restarts = 0;
    // Two full cycles and ten spare ticks. With an overflow of -100 the pass is 2000 ms and a
    // cycle 3000: 101 ticks each, from 0 to 3000 inclusive, so 202 of the 210 ticks finish two
    // cycles and the rest begin a third.
    for (int tick = 0; tick < 2 * (1000 + pass) / 30 + 10; ++tick)
    {
        list.timerCallback(ResultList::kTextScrollTimer);
        // The division drops the remainder: at 510 ms the offset is still 0, at 540 it is -2, at
        // 570 it is -3. The max holds it at the overflow for the closing rest, since both values
        // are negative.
        const int expected = time < 500 ? 0 : std::max(overflow, -((time - 500) / 20));
        ASSERT_EQ(list.GetTextScrollOffsets()[1], expected) << "at " << time << " ms of the cycle";
        time += 30;
        // The cycle restarts at exactly 0 and does not carry over the time beyond its end.
        // Carrying it over would shift every expected offset of the next cycle.
        if (time > 1000 + pass)
        {
            time = 0;
            ++restarts;
        }
    }
    EXPECT_EQ(restarts, 2);
}

// The scrolled row's cell is drawn shifted by its offset, widened so the text's end shows, and
// clipped to the cell.
TEST_F(ResultListTest, ScrolledCellIsDrawnShiftedWidenedAndClipped)
{
    FixtureResultList& list = BuildList(3);
    list.mTextScrollingEnabled = true;
    const std::string bank = "A bank name far too long for its narrow column";
    // An empty column 0 means that any ink found left of column 1 must come from the scrolled
    // cell.
    list.GetRows()[1].mName = "";
    list.GetRows()[1].mBank = bank;
    Move(list, 25.0f);
    // Taken before the first tick, with the text unshifted but the row already hovered, so it
    // differs from the later snapshot by the shift and not by the row's fill.
    const juce::Image plain = Snapshot(list);
    const int overflow = list.GetColumnWidth(1) -
                         static_cast<int>(std::ceil(list.RowFont().getStringWidthFloat(juce::String(bank))));
    // The size is tested before the element is read, because the offsets need not have two entries
    // before the first tick. The limit of 400 ends the loop if the full shift is never reached,
    // and the check below then fails.
    for (int tick = 0;
         tick < 400 && (list.GetTextScrollOffsets().size() != 2 || list.GetTextScrollOffsets()[1] != overflow); ++tick)
    {
        list.timerCallback(ResultList::kTextScrollTimer);
    }
    ASSERT_EQ(list.GetTextScrollOffsets()[1], overflow);
    const juce::Image scrolled = Snapshot(list);
    // Emptying the text while the row stays hovered gives the same background without glyphs.
    // Whatever differs from this image is ink.
    list.GetRows()[1].mBank = "";
    const juce::Image blank = Snapshot(list);
    KeepWidgetSnapshot(scrolled, "resultlist_scrolled_cell");

    const int x0 = list.GetColumns()[1].mTextX;
    const int x1 = std::min(x0 + list.GetColumnWidth(1), scrolled.getWidth());
    // Counts pixels whose three channel differences from the blank image add up to more than 90,
    // so faint edge blending does not count. Rows 21 to 38 stay clear of the separators above and
    // below.
    const auto ink = [&](const juce::Image& image, int from, int to) {
        int count = 0;
        for (int y = 21; y < 39; ++y)
            for (int x = std::max(from, 0); x < to; ++x)
            {
                const juce::Colour a = image.getPixelAt(x, y);
                const juce::Colour b = blank.getPixelAt(x, y);
                count += std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen()) +
                                     std::abs(a.getBlue() - b.getBlue()) > 90
                             ? 1
                             : 0;
            }
        return count;
    };
    // The shifted text begins well left of the cell. Without clipping, its start would be drawn
    // over column 0.
    EXPECT_EQ(ink(scrolled, 0, x0), 0) << "nothing left of the cell";
    // With x1 at 200 and an overflow of -100 this looks at x 150 to 199. A cell that was shifted
    // but not widened would end at 100 and leave that strip empty.
    EXPECT_GT(ink(scrolled, x1 + overflow / 2, x1), 5) << "the text's end reaches the cell's right side";
    int moved = 0;
    for (int y = 21; y < 39; ++y)
        for (int x = x0; x < x1; ++x)
            moved += plain.getPixelAt(x, y) != scrolled.getPixelAt(x, y) ? 1 : 0;
    EXPECT_GT(moved, 20) << "the text moved";
}

TEST_F(ResultListTest, DragNeedsAContainerAndAThreshold)
{
    FixtureResultList& list = BuildList(5);
    list.mDragEnabled = true;
    Up(list, 1, 1000);
    mLog.Take();
    // Not inside a drag-and-drop container: nothing starts, and the mouse-up still clicks.
    list.mouseDrag(At(list, 30, 70, 2000, juce::ModifierKeys::leftButtonModifier, juce::Point<float>(30, 50)));
    EXPECT_EQ(list.mDragsStarted, 0);
    Up(list, 3, 2100);
    EXPECT_EQ(list.GetSelection(), std::vector<int>{3});

    // The drag image of three dragged rows held at the second one.
    juce::Point<int> offset;
    list.mDraggedRows = {1, 3, 4};
    // The list of dragged rows is set by hand, so the image can be checked without a running drag.
    // y 70 is 10 pixels into row 3, the second of the three.
    const juce::Image image = list.CreateDragImage({30, 70}, offset);
    EXPECT_EQ(image.getWidth(), 200 - 5);
    EXPECT_EQ(image.getHeight(), 3 * 20);
    // The offset places the image's top left corner relative to the pointer. Row 3 is band 1 of
    // the image, so the pointer is 20 + 10 = 30 pixels below the top and the offset is -30, the
    // same as 10 - 20 * 2.
    EXPECT_EQ(offset, juce::Point<int>(-30, 10 - 20 * 2));
}

// The drag image shows at most 25 of the dragged rows, whatever their count.
TEST_F(ResultListTest, DragImageShowsAtMost25Rows)
{
    FixtureResultList& list = BuildList(30);
    const struct
    {
        int dragged;
        int bands;
    } cases[] = {{24, 24}, {25, 25}, {26, 25}, {30, 25}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dragged);
        // The field keeps its rows from one case to the next, so it has to be emptied before it is
        // filled again.
        list.mDraggedRows.clear();
        for (int row = 0; row < c.dragged; ++row)
            list.mDraggedRows.push_back(row);
        juce::Point<int> offset;
        const juce::Image image = list.CreateDragImage({30, 10}, offset);
        EXPECT_EQ(image.getHeight(), c.bands * 20);
        // Held in the middle of row 0, the pointer is 10 pixels below the image's top. Cutting the
        // image to 25 rows must not move it.
        EXPECT_EQ(offset, juce::Point<int>(-30, 10 - 20));
    }
}

TEST_F(ResultListTest, PaintsRowsSelectionHoverSeparatorsAndNonClickableRows)
{
    FixtureResultList& list = BuildList(5, {{"non-clickable-icon", "&#xF023;"}});
    // Set directly in the model after the build; the snapshot below reads the rows when it paints.
    list.GetRows()[3].mClickable = false;
    list.GetRows()[3].mName = "Locked";
    list.SetSelection({1}, false);
    // Hovered, selected, plain and non-clickable rows are all different ones, so each fill can be
    // checked without another state on top.
    Move(list, 45.0f); // row 2
    const juce::Image image = Snapshot(list);
    KeepWidgetSnapshot(image, "resultlist_rows");

    // Far right of each band, away from the texts: row fills.
    EXPECT_EQ(image.getPixelAt(195, 5), kBackground);
    EXPECT_EQ(image.getPixelAt(195, 25), kActiveBackground) << "selected";
    EXPECT_EQ(image.getPixelAt(195, 45), kHoverBackground) << "hovered";
    // The separator: a one-pixel line of the text colour at a tenth of its alpha, at each row's bottom.
    const juce::Colour line = juce::Colour(0xFFE0E0E0).withAlpha(juce::uint8(26));
    ExpectColourNear(image.getPixelAt(195, 19), kBackground.overlaidWith(line), "separator of row 0");
    // One pixel above the line the plain fill is back, which shows that the separator is a single
    // pixel thick.
    EXPECT_EQ(image.getPixelAt(195, 18), kBackground);
    ExpectColourNear(image.getPixelAt(195, 39), kActiveBackground.overlaidWith(line), "separator of row 1");

    // The non-clickable row: its text at half alpha, its icon right-aligned in column 0.
    juce::Colour brightestText = kBackground, brightestIcon = kBackground;
    // Anti-aliased text has few fully covered pixels, so the brightest one in the area stands for
    // the text colour. The scan ends before y 79, where the separator would add its own light.
    for (int y = 60; y < 79; ++y)
    {
        for (int x = 3; x < 40; ++x)
            if (image.getPixelAt(x, y).getBrightness() > brightestText.getBrightness())
                brightestText = image.getPixelAt(x, y);
        for (int x = 80; x < 110; ++x)
            if (image.getPixelAt(x, y).getBrightness() > brightestIcon.getBrightness())
                brightestIcon = image.getPixelAt(x, y);
    }
    const juce::Colour halfText = kBackground.overlaidWith(juce::Colour(0xFFE0E0E0).withAlpha(juce::uint8(128)));
    // Red at half alpha is 16 + (224 - 16) / 2, about 120. The tolerance of 12 allows for strokes
    // that do not fill a whole pixel.
    EXPECT_NEAR(brightestText.getRed(), halfText.getRed(), 12) << "half alpha";
    EXPECT_NEAR(brightestIcon.getRed(), halfText.getRed(), 12) << "the icon in the same colour";
    juce::Colour brightestFull = kBackground;
    for (int y = 80; y < 99; ++y)
        for (int x = 3; x < 40; ++x)
            if (image.getPixelAt(x, y).getBrightness() > brightestFull.getBrightness())
                brightestFull = image.getPixelAt(x, y);
    // Row 4 is measured over the same x range as row 3, so the difference comes from the clickable
    // state and not from the place.
    EXPECT_GT(brightestFull.getRed(), brightestText.getRed() + 40) << "a clickable row is drawn brighter";
}

TEST_F(ResultListTest, TextsArePaintedOverEveryRowBackground)
{
    // A font far taller than the 20-pixel rows: row 0's glyphs reach into the selected row 1, which has no
    // text of its own.
    FixtureResultList& list = BuildList(3, {{"fontsize", "40"}});
    // All texts are removed first, so light found inside row 1 can come only from row 0's large
    // glyphs.
    for (test::FixtureRow& row : list.GetRows())
    {
        row.mName.clear();
        row.mBank.clear();
    }
    list.GetRows()[0].mName = "WWWW";
    list.SetSelection({1}, false);
    const juce::Image image = Snapshot(list);
    int lit = 0;
    for (int y = 20; y < 39; ++y)
    {
        for (int x = 0; x < 180; ++x)
        {
            // The selected fill has a red of 64, so a pixel counts from 125 upwards. That leaves
            // out the fill itself and faint glyph edges.
            lit += image.getPixelAt(x, y).getRed() > kActiveBackground.getRed() + 60 ? 1 : 0;
        }
    }
    EXPECT_EQ(image.getPixelAt(195, 30), kActiveBackground);
    // This depends on the order of painting: all fills first, then the texts. If each row painted
    // its fill and text together, row 1's fill would cover the lower part of row 0's glyphs.
    EXPECT_GT(lit, 20) << "row 0's text stays visible over row 1's fill";
}

TEST_F(ResultListTest, AnOverlongNulInAPresetNameIsPaintedAsAReplacementCharacter)
{
    // A preset file's name holding E0 80 80 and more text: the row shows U+FFFD and the rest.
    FixtureResultList& list = BuildList(2);
    // A hex escape takes in every hex digit that follows it. W is not one, so the escape ends
    // where it should; a name starting with A to F would need the literal split in two.
    list.GetRows()[0].mName = "\xE0\x80\x80WWWW";
    // Row 1 holds the replacement character itself and serves as the reference for row 0.
    list.GetRows()[1].mName = "\xEF\xBF\xBDWWWW";
    const juce::Image image = Snapshot(list);
    const juce::Image overlong = image.getClippedImage({0, 0, 100, 19});
    const juce::Image replaced = image.getClippedImage({0, 20, 100, 19});
    int different = 0, lit = 0;
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 100; ++x)
        {
            different += overlong.getPixelAt(x, y) != replaced.getPixelAt(x, y) ? 1 : 0;
            // Two empty rows would also be equal, so the lit pixels prove that something was
            // drawn.
            lit += overlong.getPixelAt(x, y) != kBackground ? 1 : 0;
        }
    EXPECT_EQ(different, 0) << "both rows paint the same text";
    EXPECT_GT(lit, 40) << "the text after the overlong NUL is painted";
}

TEST_F(ResultListTest, OnlyTheFirstRowIsPaintedInTheFirstRowFont)
{
    const auto band = [](const juce::Image& image, int row) { return image.getClippedImage({0, row * 20, 200, 20}); };
    // Compares over the size of the first image, so both must be equally large, as two bands are.
    // It stops at the first different pixel.
    const auto same = [](const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                    return false;
        return true;
    };
    // The snapshot is an image of its own, so the list can be replaced afterwards. The new builder
    // then starts afresh for a second list with the same title.
    const juce::Image plain = Snapshot(BuildList(3));
    NewBuilder();
    const juce::Image first = Snapshot(BuildList(3, {{"first-row-font", "fontawesome-webfont.ttf"}}));
    EXPECT_FALSE(same(band(plain, 0), band(first, 0))) << "row 0 in its own font";
    // Equality here also guards the comparison itself: if two builds never painted alike, the
    // difference in row 0 would prove nothing.
    EXPECT_TRUE(same(band(plain, 1), band(first, 1))) << "row 1 in the rows' font";
    EXPECT_TRUE(same(band(plain, 2), band(first, 2)));
}

// The optional style rules: the title font falls back to "font", "display-title" is read on the
// element only, "non-clickable-icon" may come from the style and expands constants.
TEST_F(ResultListTest, OptionalStyleAttributes)
{
    // What the probe element's creator read last.
    static std::optional<ResultListAttributes> read;
    // The required attributes go on the probe element as text, each with a leading space, so the
    // optional ones under test can be added behind them.
    std::string required;
    for (const auto& [name, value] : test::FixtureStyleAttributes())
        required += " " + name + "='" + value + "'";
    // The third case shows both rules at once: the style's title font and icon are taken over, but
    // its display-title='0' has no effect and the value stays true. In the fourth the element's
    // icon text wins.
    const struct
    {
        const char* style;
        const char* element;
        const char* titleFont;
        bool displayTitle;
        const char* icon;
    } cases[] = {
        {"", "", "Inter-Regular.otf", true, ""},
        {"", "font-title='Title.ttf' display-title='0'", "Title.ttf", false, ""},
        {"font-title='Styled.ttf' display-title='0' non-clickable-icon='LOCK'", "", "Styled.ttf", true, "\xEF\x80\xA3"},
        {"display-title='0'", "display-title='1' non-clickable-icon='x LOCK'", "Inter-Regular.otf", true, "x \xEF\x80\xA3"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.style) + " | " + c.element);
        // Cleared for each case, so a value left from the case before cannot pass for a fresh one.
        read.reset();
        NewBuilder();
        // The creator captures nothing and still reaches `read`, because that variable is static.
        // It reads the style exactly as a list would and returns a plain component in place of
        // one.
        mBuilder->AddWidgetCreators(
            {{"style-probe", [](UIBuilder& b, const XmlNode* element, const std::string& title, bool&) -> SmartComponent* {
                  read = ReadResultListStyle(element, title, b.GetShared());
                  return new SmartComponent(title);
              }}});
        // The constant has to be known before the text is built, since the probe's creator reads
        // the style during the build. The last case has it inside a longer text, where the rest is
        // kept.
        mBuilder->GetShared().AddStringConstant("LOCK", "\xEF\x80\xA3", false);
        ASSERT_TRUE(mBuilder->BuildText("<rootnode><predefined-styles><predefined-style title='S' " + std::string(c.style) +
                                        "/></predefined-styles><components x='0' y='0' w='PW' h='PH'>"
                                        "<style-probe title='P' x='0' y='0' w='10' h='10' predefined-style='S'" +
                                        required + " " + c.element + "/></components></rootnode>"))
            << mBuilder->GetLastError();
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->mTitleFont, c.titleFont);
        EXPECT_EQ(read->mDisplayTitle, c.displayTitle);
        EXPECT_EQ(read->mNonClickableIcon, c.icon);
    }
}

TEST_F(ResultListTest, MissingRequiredStyleAttribute)
{
    // title-color is present and header-color is the next attribute to be read, so the message
    // names that one, preceded by the element's title.
    EXPECT_FALSE(Build("<fixture-resultlist title='L' x='0' y='0' w='200' h='100' title-color='#FFFFFFFF'/>"));
    EXPECT_NE(mBuilder->GetLastError().find("L: Attribute (header-color) required not defined"), std::string::npos)
        << mBuilder->GetLastError();
}

// The required attributes are read in their order: the first one missing is the one reported.
TEST_F(ResultListTest, RequiredStyleAttributesAreReadInOrder)
{
    const std::vector<std::string> order = {"title-color",    "header-color",     "bar-color",         "font",
                                            "fontsize-title", "fontsize",         "scrollbar-width",   "row-height",
                                            "bg-hover-color", "bg-active-color",  "text-hover-color",  "text-active-color",
                                            "text-color-grey"};
    const std::map<std::string, std::string> all = test::FixtureStyleAttributes();
    // Catches a required attribute added to the fixture but not to this list, which would
    // otherwise go untested.
    ASSERT_EQ(all.size(), order.size());
    // Step k supplies the first k attributes and expects number k to be reported: step 0 supplies
    // none and expects title-color, step 1 adds title-color and expects header-color.
    for (std::size_t k = 0; k < order.size(); ++k)
    {
        std::map<std::string, std::string> attributes = {{"title", "L"}, {"x", "0"}, {"y", "0"}, {"w", "200"}, {"h", "100"}};
        for (std::size_t i = 0; i < k; ++i)
            attributes[order[i]] = all.at(order[i]);
        // Every step declares a list titled "L" again and reads the last error, so it starts with
        // a new builder.
        NewBuilder();
        EXPECT_FALSE(Build(test::FixtureElement("fixture-resultlist", attributes))) << order[k];
        EXPECT_NE(mBuilder->GetLastError().find("Attribute (" + order[k] + ")"), std::string::npos)
            << order[k] << ": " << mBuilder->GetLastError();
    }
}


// What the drag image shows: the active background at half opacity, each dragged row's two texts
// in the active text colour at 0.6 opacity, column 0 from the margin and column 1 from the middle,
// a text too long for its column cut without an ellipsis.
TEST_F(ResultListTest, DragImageShowsTheDraggedRowsTexts)
{
    FixtureResultList& list = BuildList(5);
    // Forty wide letters are far more than half the image can hold, so column 0 must cut them.
    list.GetRows()[4].mName = std::string(40, 'W');
    juce::Point<int> offset;
    list.mDraggedRows = {1, 3, 4};
    const juce::Image image = list.CreateDragImage({30, 30}, offset);
    ASSERT_EQ(image.getHeight(), 60);
    // A point right of the texts and near the top of band 0. Its colour serves below to tell
    // background from text, so it must not lie on a glyph.
    const juce::Colour fill = image.getPixelAt(190, 1);
    ExpectColourNear(fill, kActiveBackground.withAlpha(0.5f), "the fill");

    // Band 0 shows row 1 and band 1 row 3: the image of row 3 alone is band 1.
    list.mDraggedRows = {3};
    const juce::Image single = list.CreateDragImage({30, 10}, offset);
    int differentFromSingle = 0, differentFromBand0 = 0;
    for (int y = 0; y < 20; ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            differentFromSingle += image.getPixelAt(x, 20 + y) != single.getPixelAt(x, y) ? 1 : 0;
            differentFromBand0 += image.getPixelAt(x, y) != single.getPixelAt(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differentFromSingle, 0) << "band 1 is row 3";
    // Rules out that every band looks alike, in which case the match above would mean nothing.
    EXPECT_GT(differentFromBand0, 20) << "band 0 is another row";

    // Where the texts of band 0 start, and their colour: the most opaque text pixel.
    int firstColumn0 = -1, firstColumn1 = -1;
    juce::Colour strongest = fill;
    // x is the outer loop, so the first text pixel met is the leftmost one at any height.
    for (int x = 0; x < image.getWidth(); ++x)
    {
        for (int y = 0; y < 20; ++y)
        {
            const juce::Colour c = image.getPixelAt(x, y);
            if (c == fill)
            {
                continue;
            }
            if (firstColumn0 < 0)
            {
                firstColumn0 = x;
            }
            // Assumes that the short name in column 0 ends before x 60; otherwise its letters
            // would be taken for the start of column 1.
            if (x >= 60 && firstColumn1 < 0)
            {
                firstColumn1 = x;
            }
            if (c.getAlpha() > strongest.getAlpha())
            {
                strongest = c;
            }
        }
    }
    // The range of 5 to 7 leaves room for the small gap in front of the first letter's stroke.
    EXPECT_GE(firstColumn0, 5) << "column 0 starts at the margin";
    EXPECT_LE(firstColumn0, 7);
    EXPECT_GE(firstColumn1, 100) << "column 1 starts at half the width";
    EXPECT_LE(firstColumn1, 102);
    // The text colour at 0.6 over the fill at 0.5: at most 0.8 opaque, mostly the active text colour.
    const juce::Colour textOverFill =
        kActiveBackground.withAlpha(0.5f).overlaidWith(juce::Colour(0xFF00FFFF).withAlpha(0.6f));
    // The fill has an alpha of about 128. Text at 0.6 over it gives 0.5 + 0.5 * 0.6 = 0.8, or
    // about 204, so the strongest pixel has to lie clearly above the one and not beyond the other.
    EXPECT_GT(strongest.getAlpha(), fill.getAlpha() + 40);
    EXPECT_LE(strongest.getAlpha(), textOverFill.getAlpha() + 2);
    // A fully covered pixel comes out near red 16 and green 215, because the cyan text outweighs
    // the fill. The limits leave space for partly covered pixels.
    EXPECT_LT(strongest.getRed(), 40) << strongest.toDisplayString(true);
    EXPECT_GT(strongest.getGreen(), 150) << strongest.toDisplayString(true);

    // Band 2, the long name: whole letters up to the end of column 0, no dots there.
    // The rightmost lit column of the band against that of its upper half (letters' tops, not dots).
    int rightmost = -1, rightmostTop = -1;
    for (int x = 0; x < 100; ++x)
    {
        for (int y = 40; y < 60; ++y)
        {
            // Looks at band 2 alone, y 40 to 59, and remembers the last lit column twice: for any
            // height and for the upper ten pixels.
            if (image.getPixelAt(x, y) != fill)
            {
                rightmost = x;
                rightmostTop = y < 50 ? x : rightmostTop;
            }
        }
    }
    EXPECT_GT(rightmost, 85) << "the name fills column 0";
    // Dots sit low in the row, so an ellipsis would light columns in the lower half that stay dark
    // in the upper one, and the two values would be far apart.
    EXPECT_LE(rightmost - rightmostTop, 1) << "letters, not an ellipsis, at the column's end";
}

// The drag image sets its colours' opacity: a translucent style colour gives the same image.
TEST_F(ResultListTest, DragImageOpacitiesReplaceTheStyleColoursAlpha)
{
    // The same colours as in the plain style, but with an alpha of 32. The expected values can
    // then be those of the opaque colours.
    FixtureResultList& list = BuildList(5, {{"bg-active-color", "#204060A0"}, {"text-active-color", "#2000FFFF"}});
    list.GetRows()[1].mName = std::string(20, 'W');
    juce::Point<int> offset;
    list.mDraggedRows = {1};
    const juce::Image image = list.CreateDragImage({30, 10}, offset);
    // If the opacity were multiplied with the style's alpha, the fill would end at about 16
    // instead of 128.
    ExpectColourNear(image.getPixelAt(190, 1), kActiveBackground.withAlpha(0.5f), "the fill");
    int strongestAlpha = 0;
    for (int x = 0; x < 100; ++x)
    {
        for (int y = 0; y < 20; ++y)
        {
            // Searches column 0 for the highest alpha, which is found where a glyph covers a pixel
            // fully. The fill alone would give about 128, well below the expected 204.
            strongestAlpha = std::max(strongestAlpha, static_cast<int>(image.getPixelAt(x, y).getAlpha()));
        }
    }
    const juce::Colour textOverFill =
        kActiveBackground.withAlpha(0.5f).overlaidWith(juce::Colour(0xFF00FFFF).withAlpha(0.6f));
    EXPECT_NEAR(strongestAlpha, textOverFill.getAlpha(), 12) << "the text at 0.6 over the fill at 0.5";
}

// A selection set without a title update is announced when the list takes the focus.
TEST_F(ResultListTest, TakingTheFocusTitlesTheSelectedRow)
{
    FixtureResultList& list = BuildList(4);
    // Adding to the selection updates the title, which gives it a known old value to compare with.
    list.AddToSelection(1);
    ASSERT_EQ(list.getTitle(), "Row 1, Bank 1");
    list.SetSelection({2}, false);
    EXPECT_EQ(list.getTitle(), "Row 1, Bank 1") << "setting the selection leaves the title";
    // The handler is called directly, so the test does not depend on a window that can really take
    // the keyboard focus.
    list.focusGained(juce::Component::focusChangedDirectly);
    EXPECT_EQ(list.getTitle(), "Row 2, Bank 2");
}

} // namespace
