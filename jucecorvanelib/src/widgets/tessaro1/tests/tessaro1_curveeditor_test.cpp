// The legacy velocity-curve editor: parameter lists, drags and presses with synthetic events,
// the gestures around its writes, resizing, the note markers and the registry rows.

#include "jucecorvanelib/src/widgets/tessaro1/DeprecatedCurveEditors.h"
#include "jucecorvanelib/src/widgets/tessaro1/LegacyWidgets.h"
#include "jucecorvanelib/src/widgets/tessaro1/tests/helpers/DrawRecorder.h"
#include "jucecorvanelib/src/widgets/tessaro1/tests/helpers/Tessaro1Fakes.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/TestUIBuilder.h"
#include "jucecorvanelib/src/widgets/StandardWidgets.h"
#include "jucecorvanelib/src/widgets/curves/VelocityCurveEditor.h"

#include "basictools/common/CException.h"
#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <fstream>
#include <iterator>
#include <numeric>
#include <unistd.h>
#include <utility>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

constexpr std::int32_t kCountId = 500;
// Point i keeps its x in 600 + 2i and its y in 601 + 2i, so four points use 600 to 607.
constexpr std::int32_t kFirstPointId = 600;
// One marker per note, 1000 to 1127, clear of the count and point ids so that a journal line names
// one parameter without doubt.
constexpr std::int32_t kFirstMarkerId = 1000;
constexpr int kMaxPoints = 4;

// Builds the id list in the order the editor expects: 128 note markers, the point count, then x
// and y in turn. EditorIds(8) gives 128 + 1 + 8 = 137 ids.
std::vector<std::int32_t> EditorIds(int pointIds)
{
    std::vector<std::int32_t> ids(128);
    std::iota(ids.begin(), ids.end(), kFirstMarkerId);
    ids.push_back(kCountId);
    for (int i = 0; i < pointIds; ++i)
        ids.push_back(kFirstPointId + i);
    return ids;
}

// The list lengths tried are 128 (no count), 129 (no points), 131 (one point) and 134 (two and a
// half points). 133 ids, two whole points, is the shortest list accepted.
TEST(LegacyVelocityEditorList, RefusesListsThatDoNotHoldTwoPoints)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    GestureGenerator generator;
    for (const int pointIds : {-1, 0, 2, 5})
    {
        // The case -1 is not a number of ids: it asks for the list without points, from which the
        // count id is then removed as well.
        std::vector<std::int32_t> ids = EditorIds(std::max(pointIds, 0));
        if (pointIds < 0)
            ids.pop_back(); // 128 entries
        try
        {
            DeprecatedVelocityCurveEditor editor("v", &generator, ids);
            // Reached when the constructor did not throw, so a list that is wrongly accepted fails
            // the test.
            ADD_FAILURE() << ids.size() << " ids were accepted";
        }
        catch (const CException& e)
        {
            EXPECT_NE(std::string(e.what()).find("Velocity curve editor - Wrong number of curve parameters"), std::string::npos)
                << ids.size();
        }
    }
    DeprecatedVelocityCurveEditor smallest("v", &generator, EditorIds(4));
    EXPECT_EQ(smallest.GetMaxPoints(), 2);
}

// Drives a 200 x 100 editor with synthetic mouse events and reads back positions, parameters and
// the journal. Points are 40 pixels wide here, which leaves 160 pixels of travel across and 60
// down: a point (x, y) has its top left at (160x, 60(1 - y)).
class LegacyVelocityEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two points as the model holds them: bottom left and top right. The count parameter's
        // item is the last point's index, one item per point.
        mGenerator.mItemCounts[kCountId] = kMaxPoints;
        // Item 1 of 4 is stored as 1 / (4 - 1), which stands for two points. The values must be in
        // place before Make, since the generator hands them out as it creates the controllers.
        mGenerator.mValues = {{kCountId, 1.0f / 3.0f}, {600, 0.0f}, {601, 0.0f}, {602, 1.0f}, {603, 1.0f}};
        Make(false);
    }

    // Starts over with a new editor. Its controllers take their values from mValues, so whatever
    // an earlier editor wrote is forgotten unless a test copies it there first.
    void Make(bool firstXFixed)
    {
        mEditor = std::make_unique<DeprecatedVelocityCurveEditor>("v", &mGenerator, EditorIds(2 * kMaxPoints));
        mEditor->SetFirstXAxisFixed(firstXFixed);
        mEditor->setBounds(0, 0, 200, 100);
        mEditor->UpdateAfterChildrenLoading();
        // Drops what building the editor journaled, so that a test counts just the writes it
        // causes.
        mGenerator.mJournal.clear();
    }

    /// Press on a point, drag it by `delta`, release.
    void DragPoint(int index, juce::Point<float> delta, bool release = true)
    {
        // Events are in the point's own coordinates. The drag comes in two moves, half way and
        // then the full delta, with the same press position throughout; without the release the
        // gesture stays open.
        auto* point = mEditor->GetPoint(index);
        const juce::Point<float> at(5.0f, 5.0f);
        point->mouseDown(MouseOn(*point, at, at));
        point->mouseDrag(MouseOn(*point, at + delta / 2.0f, at));
        point->mouseDrag(MouseOn(*point, at + delta, at));
        if (release)
            point->mouseUp(MouseOn(*point, at + delta, at));
    }
    // A click on the empty area at one spot, with no drag between press and release.
    void PressEditor(juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        mEditor->mouseDown(MouseOn(*mEditor, at, at, mods));
        mEditor->mouseUp(MouseOn(*mEditor, at, at, mods));
    }
    void RightClickPoint(int index)
    {
        auto* point = mEditor->GetPoint(index);
        // A right press can remove the point and delete its component, so the release is sent only
        // if the component is still there.
        juce::Component::SafePointer<juce::Component> alive(point);
        const juce::Point<float> at(5.0f, 5.0f);
        point->mouseDown(MouseOn(*point, at, at, juce::ModifierKeys::rightButtonModifier));
        if (alive != nullptr)
            point->mouseUp(MouseOn(*point, at, at, juce::ModifierKeys::rightButtonModifier));
    }
    // Top-left corners, not centres: with 40-pixel points the centre lies 20 pixels further right
    // and down.
    std::vector<juce::Point<int>> Positions() const
    {
        std::vector<juce::Point<int>> positions;
        for (int i = 0; i < mEditor->GetNumPoints(); ++i)
            positions.push_back(mEditor->GetPoint(i)->getPosition());
        return positions;
    }
    juce::Image Paint()
    {
        // The image starts out transparent, so any alpha found later is ink. DrawComponent is
        // called directly, which leaves out the point components lying on the editor.
        juce::Image image(juce::Image::ARGB, mEditor->getWidth(), mEditor->getHeight(), true);
        juce::Graphics g(image);
        mEditor->DrawComponent(g);
        return image;
    }
    int Writes() const
    {
        // rfind with position 0 is a prefix test: it counts the "set" lines and passes over the
        // "begin" and "end" lines.
        return static_cast<int>(std::count_if(mGenerator.mJournal.begin(), mGenerator.mJournal.end(),
                                               [](const std::string& l) { return l.rfind("set ", 0) == 0; }));
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    // Must stay declared before the editor: members are destroyed in reverse order, and the
    // editor's controllers write to this generator's journal.
    GestureGenerator mGenerator;
    std::unique_ptr<DeprecatedVelocityCurveEditor> mEditor;
};

TEST_F(LegacyVelocityEditor, TwoPointsGiveAStraightLineFromBottomLeftToTopRight)
{
    using Points = std::vector<std::pair<float, float>>;
    EXPECT_EQ(mEditor->GetPoints(), (Points{{0.0f, 0.0f}, {1.0f, 1.0f}}));
    // y runs upwards in the parameters and downwards on screen, so y = 0 lands at 100 - 40 = 60.
    EXPECT_EQ(Positions(), (std::vector<juce::Point<int>>{{0, 60}, {160, 0}}));
    EXPECT_EQ(mEditor->GetCurrentPointSize(), 40);

    mEditor->Foreground().SetColour(juce::Colours::white);
    const juce::Image image = Paint();
    KeepSnapshot(image, "velocity_straight_line");
    // The stroke runs between the centres (20, 80) and (180, 20); the fill is below it only.
    for (const int x : {40, 100, 160})
    {
        // The row of the line at column x, as the centres are 160 apart across and 60 up: x = 100
        // gives 80 - 80 x 60 / 160 = 50.
        const int y = 80 - (x - 20) * 60 / 160;
        EXPECT_GT(image.getPixelAt(x, y).getBrightness(), 0.9f) << x;
        // 25 pixels above the line is beyond the glow, whose widest stroke is 30 pixels thick and
        // so reaches about 15 to either side.
        EXPECT_LT(image.getPixelAt(x, y - 25).getAlpha(), 40) << x;
        EXPECT_GT(image.getPixelAt(x, y + 8).getAlpha(), image.getPixelAt(x, y - 25).getAlpha()) << x;
    }
}

TEST_F(LegacyVelocityEditor, DragsStayBetweenNeighboursAndInsideTheEditor)
{
    struct Case
    {
        const char* name;
        bool firstXFixed;
        int index;
        juce::Point<float> delta;
        juce::Point<int> expected;
    };
    // Expected positions are the start plus the delta, then limited. The middle point starts at
    // (80, 30), so a delta of (300, 10) asks for (380, 40) and stops at x = 160. The last point
    // starts in the top right corner and has nowhere to go.
    const Case cases[] = {
        {"first axis fixed: height follows, x stays", true, 0, {50.0f, -30.0f}, {0, 30}},
        {"free first point moves sideways", false, 0, {50.0f, -30.0f}, {50, 30}},
        {"middle point stops at the next point's x", false, 1, {300.0f, 10.0f}, {160, 40}},
        {"middle point stops at the previous point's x", false, 1, {-300.0f, 0.0f}, {0, 30}},
        {"last point stays inside", false, 2, {100.0f, -100.0f}, {160, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new editor per case, so the curve a previous drag wrote does not carry over.
        Make(c.firstXFixed);
        // The new point is centred on the press: (100, 50) less half of 40 gives a top left of
        // (80, 30).
        PressEditor({100.0f, 50.0f}); // a middle point at (80, 30)
        ASSERT_EQ(mEditor->GetNumPoints(), 3);
        ASSERT_EQ(mEditor->GetPoint(1)->getPosition(), juce::Point<int>(80, 30));
        mGenerator.mJournal.clear();

        DragPoint(c.index, c.delta);
        EXPECT_EQ(mEditor->GetPoint(c.index)->getPosition(), c.expected);
        // The parameters hold what the widget shows, each write inside its parameter's gesture.
        const auto shown = mEditor->GetPoints()[static_cast<std::size_t>(c.index)];
        // The drag must leave parameters and display in agreement after limiting, so the written
        // value is compared with the limited position and not with the mouse.
        EXPECT_FLOAT_EQ(mGenerator.Value(kFirstPointId + 2 * c.index), shown.first);
        EXPECT_FLOAT_EQ(mGenerator.Value(kFirstPointId + 2 * c.index + 1), shown.second);
        // Holds for the last point too, whose drag ends where it began.
        EXPECT_GT(Writes(), 0);
        ExpectBracketed(mGenerator.mJournal);
        // The gestures span the whole curve and not just the dragged point: the count opens first,
        // and with three points the last y, 605, closes last.
        EXPECT_EQ(mGenerator.mJournal.front(), "begin 500");
        EXPECT_EQ(mGenerator.mJournal.back(), "end 605");
    }
}

TEST_F(LegacyVelocityEditor, RightClicksRemoveInnerPointsOnlyAndWriteTheCurve)
{
    PressEditor({100.0f, 50.0f});
    ASSERT_EQ(mEditor->GetNumPoints(), 3);

    // Points 0 and 2 are the ends of the curve. A right click leaves them in place but still
    // writes the curve: 1 count + 3 x 2 coordinates = 7 values.
    for (const int end : {0, 2})
    {
        mGenerator.mJournal.clear();
        RightClickPoint(end);
        EXPECT_EQ(mEditor->GetNumPoints(), 3) << end;
        EXPECT_EQ(Writes(), 7) << "count and three x/y pairs written again";
        ExpectBracketed(mGenerator.mJournal);
    }

    mGenerator.mJournal.clear();
    RightClickPoint(1);
    EXPECT_EQ(mEditor->GetNumPoints(), 2);
    EXPECT_FLOAT_EQ(mGenerator.Value(kCountId), 1.0f / 3.0f) << "last index 1 of 0..3";
    // Two points are left, so 1 + 2 x 2 = 5 values are written.
    EXPECT_EQ(Writes(), 5);
    ExpectBracketed(mGenerator.mJournal);
    EXPECT_EQ(Positions(), (std::vector<juce::Point<int>>{{0, 60}, {160, 0}}));
}

TEST_F(LegacyVelocityEditor, PressAtCapacityAddsNothingButWritesEveryPoint)
{
    // These two presses bring the curve to four points, the most that eight point ids can hold.
    PressEditor({60.0f, 50.0f});
    PressEditor({120.0f, 50.0f});
    ASSERT_EQ(mEditor->GetNumPoints(), kMaxPoints);
    const auto before = Positions();
    mGenerator.mJournal.clear();

    PressEditor({90.0f, 40.0f});
    EXPECT_EQ(Positions(), before);
    EXPECT_EQ(Writes(), 1 + 2 * kMaxPoints);
    // With four points the last index is 3, the top item of 0..3, so the parameter stands at 1.
    EXPECT_FLOAT_EQ(mGenerator.Value(kCountId), 1.0f);
    ExpectBracketed(mGenerator.mJournal);
    // A right press on the empty area writes nothing.
    mGenerator.mJournal.clear();
    PressEditor({90.0f, 40.0f}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(Writes(), 0);
}

// A host must not be left with an open gesture when the editor goes away during a drag.
TEST_F(LegacyVelocityEditor, DestroyedMidDragEndsItsGestures)
{
    DragPoint(1, {-40.0f, 20.0f}, false);
    // Without a write the journal could be empty, and the bracket check below would pass without
    // testing anything.
    ASSERT_GT(Writes(), 0);
    mEditor.reset();
    // The journal belongs to the generator, so it can still be read after the editor is gone.
    ExpectBracketed(mGenerator.mJournal);
}

TEST_F(LegacyVelocityEditor, ResizeScalesThePointSizeRoundedUpToEven)
{
    struct Case
    {
        int height;
        int size;
        juce::Point<int> first;
        juce::Point<int> last;
    };
    // The constraints use the unrounded size trunc(H x 40 / 100): 41 at height 103.
    const Case cases[] = {{200, 80, {0, 120}, {120, 0}}, {103, 42, {0, 61}, {159, 0}}, {100, 40, {0, 60}, {160, 0}}};
    for (const Case& c : cases)
    {
        Make(false);
        // Make built the editor at height 100, so this is a true resize for 200 and 103; for 100
        // the size is unchanged and the case checks the state after building.
        mEditor->setSize(200, c.height);
        EXPECT_EQ(mEditor->GetPoint(0)->getWidth(), c.size) << c.height;
        EXPECT_EQ(mEditor->GetPoint(1)->getHeight(), c.size) << c.height;
        // Every point keeps its relative place (bottom left, top right).
        EXPECT_EQ(mEditor->GetPoint(0)->getPosition(), c.first) << c.height;
        EXPECT_EQ(mEditor->GetPoint(1)->getPosition(), c.last) << c.height;
    }
}

TEST_F(LegacyVelocityEditor, PointCountFromTheModelRebuildsThePoints)
{
    // The value is set in the controller without telling the editor; UpdateViewFromModel plays the
    // part of the notification.
    mGenerator.Set(kCountId, 1.0f); // last index 3
    mEditor->UpdateViewFromModel(kCountId);
    EXPECT_EQ(mEditor->GetNumPoints(), 4);
    mGenerator.Set(kCountId, 0.2f); // last index 0: one point is too few, ignored
    mEditor->UpdateViewFromModel(kCountId);
    EXPECT_EQ(mEditor->GetNumPoints(), 4);
    // A point follows its parameters, constrained, and writes nothing back.
    mGenerator.Set(602, 0.5f);
    mGenerator.Set(603, 0.5f);
    // Just the y id is announced, yet x has changed as well: one update has to read both
    // coordinates of the point.
    mEditor->UpdateViewFromModel(603);
    EXPECT_EQ(mEditor->GetPoint(1)->getPosition(), juce::Point<int>(80, 30));
    EXPECT_EQ(Writes(), 0);
}

// The count is scaled by the parameter's own number of values, not by the editor's capacity. For a
// last index of 2 that gives 2/2 with 3 values, 2/7 with 8 and 2/31 with 32.
TEST_F(LegacyVelocityEditor, PointCountIsWrittenAmongTheParametersOwnValuesAndReadsBack)
{
    // The count parameter may have more (or fewer) values than the editor has point pairs.
    for (const int values : {3, 8, 32})
    {
        SCOPED_TRACE(values);
        // Has to come before Make, as the generator gives a controller its item count when it
        // creates it.
        mGenerator.mItemCounts[kCountId] = values;
        mGenerator.mValues = {
            {kCountId, 1.0f / static_cast<float>(values - 1)}, {600, 0.0f}, {601, 0.0f}, {602, 1.0f}, {603, 1.0f}};
        Make(false);
        ASSERT_EQ(mEditor->GetNumPoints(), 2);
        // The third point uses 604 and 605, which had no start value; the loop further down
        // therefore copies them into mValues too.
        PressEditor({100.0f, 50.0f});
        ASSERT_EQ(mEditor->GetNumPoints(), 3);
        EXPECT_FLOAT_EQ(mGenerator.Value(kCountId), 2.0f / static_cast<float>(values - 1)) << "last index 2";

        // A new editor over the written values shows the same three points.
        for (const std::int32_t id : {kCountId, 600, 601, 602, 603, 604, 605})
            mGenerator.mValues[id] = mGenerator.Value(id);
        const auto written = mEditor->GetPoints();
        Make(false);
        // An exact comparison: writing the curve and reading it back must not shift a point even
        // by rounding.
        EXPECT_EQ(mEditor->GetPoints(), written);
    }
}

TEST_F(LegacyVelocityEditor, APlayedNoteShowsAMarkerThatFadesOverTwentyTicks)
{
    // The last of the 128 markers, which also checks the upper end of the marker range.
    const std::int32_t note = kFirstMarkerId + 127;
    // A transparent foreground hides curve, glow and fill, so the pixels read below belong to the
    // marker alone.
    mEditor->Foreground().SetColour(juce::Colours::transparentBlack);
    // Zero and a value above 1 start no marker.
    for (const float ignored : {0.0f, 1.5f})
    {
        mGenerator.Set(note, ignored);
        mEditor->UpdateViewFromModel(note);
        EXPECT_EQ(mEditor->GetMarkerLife(127), 0) << ignored;
    }
    mGenerator.Set(note, 1.0f);
    mEditor->UpdateViewFromModel(note);
    EXPECT_EQ(mEditor->GetMarkerLife(127), 20);
    EXPECT_TRUE(mEditor->isTimerRunning());
    // 20 ticks of 60 ms make a fade of 1.2 seconds. The test calls timerCallback itself, so it
    // neither waits nor needs a running message loop.
    EXPECT_EQ(mEditor->getTimerInterval(), 60);

    // Velocity 1 at the right end: x = 160 + 20, from the curve (y 20) to the bottom.
    const auto markerAlpha = [this] {
        const juce::Image image = Paint();
        // Two samples in the marker's column: row 90 lies between the curve and the bottom, row 10
        // lies above the curve, where the marker must not reach.
        return std::make_pair(image.getPixelAt(180, 90), image.getPixelAt(180, 10).getAlpha());
    };
    auto [pixel, above] = markerAlpha();
    KeepSnapshot(Paint(), "velocity_marker_full");
    EXPECT_EQ(pixel, juce::Colour(211, 211, 211));
    EXPECT_EQ(above, 0);
    for (int tick = 0; tick < 10; ++tick)
        mEditor->timerCallback();
    // Ten of twenty ticks are left, so the alpha is half of 255, 127.5, with one step allowed for
    // rounding.
    EXPECT_NEAR(markerAlpha().first.getAlpha(), 128, 1);
    KeepSnapshot(Paint(), "velocity_marker_half");
    for (int tick = 0; tick < 10; ++tick)
        mEditor->timerCallback();
    EXPECT_EQ(mEditor->GetMarkerLife(127), 0);
    // The timer must stop once the last marker has faded, or an idle editor would go on ticking.
    EXPECT_FALSE(mEditor->isTimerRunning());
    EXPECT_EQ(markerAlpha().first.getAlpha(), 0);
}

TEST_F(LegacyVelocityEditor, AMarkerStandsAtItsVelocityOnTheSegmentUnderIt)
{
    // Four points, 40-pixel images in 200 x 100: centres (20, 80), (60, 20), (100, 50), (140, 20).
    // A marker for velocity v stands at x = trunc(160 v + 20) and rises to the segment under it;
    // right of the last centre the last segment carries it on.
    mGenerator.mValues = {{kCountId, 1.0f},           {600, 0.0f}, {601, 0.0f},  {602, 0.25f}, {603, 1.0f},
                          {604, 0.5f},                {605, 0.5f}, {606, 0.75f}, {607, 1.0f}};
    Make(false);
    // Checks the layout that the expected marker rows rest on: adding 20 to both coordinates gives
    // the four centres.
    ASSERT_EQ(Positions(), (std::vector<juce::Point<int>>{{0, 60}, {40, 0}, {80, 30}, {120, 0}}));
    mEditor->Foreground().SetColour(juce::Colours::transparentBlack);
    struct Case
    {
        float velocity;
        int x;
        int top; // the marker's first row
    };
    const Case cases[] = {
        {0.1f, 36, 56},   // first segment: 80 - 16 x 60 / 40
        {0.375f, 80, 35}, // second: 20 + 20 x 30 / 40
        {0.6f, 116, 38},  // third: 50 - 16 x 30 / 40
        {1.0f, 180, 0},   // past the last centre: 50 - 80 x 30 / 40 = -10, the whole height
    };
    for (std::size_t m = 0; m < std::size(cases); ++m)
    {
        const Case& c = cases[m];
        SCOPED_TRACE(c.velocity);
        // Each case uses a note of its own, so its marker life is looked up by the case's index.
        const std::int32_t note = kFirstMarkerId + static_cast<std::int32_t>(m);
        mGenerator.Set(note, c.velocity);
        mEditor->UpdateViewFromModel(note);
        const juce::Image image = Paint();
        std::vector<int> columns;
        // A marker reaches down to the bottom, so scanning row 99 finds the column of any marker.
        // Exactly one column may hold ink, which also proves the marker is one pixel wide.
        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (image.getPixelAt(x, 99).getAlpha() != 0)
                columns.push_back(x);
        }
        EXPECT_EQ(columns, std::vector<int>{c.x});
        int top = 0;
        // Walks down from the top to the first row with ink; for the last case that is row 0,
        // since the extended segment lies above the editor.
        while (top < image.getHeight() && image.getPixelAt(c.x, top).getAlpha() == 0)
            ++top;
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(image.getPixelAt(c.x, std::min(c.top + 1, 99)), juce::Colour(211, 211, 211));
        // Ticks the marker down to nothing before the next case, or two columns would show ink
        // there.
        mGenerator.Set(note, 0.0f);
        while (mEditor->GetMarkerLife(static_cast<int>(m)) > 0)
            mEditor->timerCallback();
    }
}

TEST_F(LegacyVelocityEditor, GapModeShortensEachSegmentAndKeepsThePathsWhenNoneIsLeft)
{
    // Centres (20, 80) and (180, 20), 170.9 apart: a gap of 5 at the reference height moves each
    // end 5 pixels along the segment, truncated.
    struct Case
    {
        int gap;
        juce::Rectangle<float> bounds;
    };
    // Along the segment 5 pixels are 5 x 160 / 170.9 = 4.68 across and 1.76 up. The ends (24.68,
    // 78.24) and (175.32, 21.76) truncate to (24, 78) and (175, 21), hence 151 x 57.
    const Case cases[] = {{0, {20.0f, 20.0f, 160.0f, 60.0f}}, {5, {24.0f, 21.0f, 151.0f, 57.0f}}};
    for (const Case& c : cases)
    {
        mEditor->SetGapSize(c.gap);
        mEditor->RebuildPaths();
        EXPECT_EQ(mEditor->GetCurvePath().getBounds(), c.bounds) << c.gap;
    }
    // With a middle point each pair is its own sub-path.
    PressEditor({100.0f, 50.0f});
    // The gap is still 5 from the last case above.
    mEditor->RebuildPaths();
    int starts = 0;
    for (juce::Path::Iterator it(mEditor->GetCurvePath()); it.next();)
        starts += it.elementType == juce::Path::Iterator::startNewSubPath;
    // Three points make two segments; a curve drawn in one go would have a single start.
    EXPECT_EQ(starts, 2);

    // Every point at one place: no segment, both paths stay as they were.
    const juce::Path curve = mEditor->GetCurvePath();
    // Both paths are copied, because the rebuild below works on the editor's own ones and the
    // comparison needs the earlier state.
    const juce::Path fill = mEditor->GetFillPath();
    // Moves the components directly, past the limits and the parameters, as a drag could not bring
    // all points to one place.
    for (int i = 0; i < mEditor->GetNumPoints(); ++i)
        mEditor->GetPoint(i)->setTopLeftPosition(30, 30);
    mEditor->RebuildPaths();
    EXPECT_EQ(mEditor->GetCurvePath(), curve);
    EXPECT_EQ(mEditor->GetFillPath(), fill);
}

TEST_F(LegacyVelocityEditor, AnAddedPointGoesAfterPointsOfTheSameXAndAFixedLastPointStaysRight)
{
    // AddPoint takes its height from the top, unlike the y parameters: 0.2 x 60 = 12 is the row
    // expected below. With equal x the new point goes after the existing one.
    mEditor->AddPoint(0.0, 0.2); // the first point's x
    ASSERT_EQ(mEditor->GetNumPoints(), 3);
    EXPECT_EQ(Positions(), (std::vector<juce::Point<int>>{{0, 60}, {0, 12}, {160, 0}}));
    // The inserted point must know its new place, since the index decides which parameters it
    // belongs to.
    EXPECT_EQ(mEditor->GetPoint(1)->GetIndex(), 1);

    Make(false);
    mEditor->SetLastXAxisFixed(true);
    PressEditor({100.0f, 50.0f});
    // Unrestricted, the point would go from (160, 0) to (60, 30).
    DragPoint(2, {-100.0f, 30.0f});
    EXPECT_EQ(mEditor->GetPoint(2)->getPosition(), juce::Point<int>(160, 30)) << "x stays, height follows";
}

TEST_F(LegacyVelocityEditor, TheCurveGlowsAtThreeAndThirtyTimesTheScaleOverAHalfAlphaFill)
{
    // A level curve: both centres at half height, so a stroke's height is its thickness.
    struct Case
    {
        int height; // k = height / 100
        juce::uint32 colour;
        int topAlpha; // round(alpha / 2)
    };
    // Half of 255 is 127.5, rounded to 128; half of 0x81, which is 129, is 64.5, rounded to 65.
    // The odd, translucent colour shows that the fill follows the foreground's own alpha.
    const Case cases[] = {{100, 0xFFFFFFFFu, 128}, {200, 0x81FF8000u, 65}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        mGenerator.mValues = {{kCountId, 1.0f / 3.0f}, {600, 0.0f}, {601, 0.5f}, {602, 1.0f}, {603, 0.5f}};
        Make(false);
        mEditor->setSize(200, c.height);
        const float k = static_cast<float>(c.height) / 100.0f;
        const juce::Colour colour(c.colour);
        mEditor->Foreground().SetColour(colour);
        juce::Image image(juce::Image::ARGB, 200, c.height, true);
        // Pixels blend glow, line and fill together; the recorder keeps them apart as separate
        // fills with their paint and bounds.
        DrawRecorder recorder(image);
        {
            juce::Graphics g(recorder);
            mEditor->DrawComponent(g);
        }
        const auto& fills = recorder.mFills;
        // The sharp line is the first plain fill in exactly the foreground colour; the fills
        // before it are taken as the glow.
        const auto stroke = std::find_if(fills.begin(), fills.end(), [&](const DrawRecorder::Fill& f) {
            return !f.mPaint.isGradient() && f.mPaint.colour == colour;
        });
        ASSERT_NE(stroke, fills.end()) << "the line in the foreground colour";
        EXPECT_NEAR(stroke->mBounds.getHeight(), 3.0f * k, 0.01f);
        float glow = 0.0f;
        for (auto f = fills.begin(); f != stroke; ++f)
            glow = std::max(glow, f->mBounds.getHeight());
        // The tallest fill before the line is the widest glow stroke: 30 pixels at height 100 and
        // 60 at height 200.
        EXPECT_NEAR(glow, 30.0f * k, 0.25f);

        ASSERT_EQ(std::count_if(fills.begin(), fills.end(), [](const DrawRecorder::Fill& f) { return f.mPaint.isGradient(); }),
                  1);
        const juce::ColourGradient& gradient = *fills.back().mPaint.gradient;
        EXPECT_TRUE(fills.back().mPaint.isGradient()) << "the fill comes last";
        EXPECT_FALSE(gradient.isRadial);
        ASSERT_EQ(gradient.getNumColours(), 2);
        EXPECT_EQ(gradient.getColour(0), colour.withAlpha(static_cast<juce::uint8>(c.topAlpha)));
        EXPECT_EQ(gradient.getColour(1), colour.withAlpha(static_cast<juce::uint8>(0)));
        EXPECT_EQ(gradient.point1, juce::Point<float>(0.0f, 0.0f));
        // The gradient spans the editor's full height, wherever the curve lies.
        EXPECT_EQ(gradient.point2, juce::Point<float>(0.0f, static_cast<float>(c.height)));
    }
}

// A point's value is its position divided by the free span, so with no span a position says
// nothing about the value and writing it back would destroy the stored curve.
TEST_F(LegacyVelocityEditor, AnEditorNoLargerThanItsPointsLeavesTheParametersCurveAlone)
{
    using Points = std::vector<std::pair<float, float>>;
    // Built this size, the points are 40 px: no span across, down, or either.
    const juce::Point<int> sizes[] = {{30, 100}, {200, 40}, {30, 30}};
    for (const juce::Point<int> size : sizes)
    {
        SCOPED_TRACE(size.toString().toStdString());
        mGenerator.mValues = {{kCountId, 2.0f / 3.0f}, {600, 0.0f}, {601, 0.25f}, {602, 0.5f},
                              {603, 0.5f},             {604, 1.0f}, {605, 1.0f}};
        const std::map<std::int32_t, float> stored = mGenerator.mValues;
        // Built by hand because Make sets the bounds to 200 x 100, and the editor has to have the
        // small size from the start.
        mEditor = std::make_unique<DeprecatedVelocityCurveEditor>("v", &mGenerator, EditorIds(2 * kMaxPoints));
        mEditor->setBounds(0, 0, size.x, size.y);
        mEditor->UpdateAfterChildrenLoading();
        mGenerator.mJournal.clear();
        // Capture starts after the build, so the single error expected below covers the drag, the
        // right click and the press together.
        LogCapture log({"gui"});

        DragPoint(1, {5.0f, 5.0f});
        RightClickPoint(1);
        PressEditor({static_cast<float>(size.x) / 2.0f, static_cast<float>(size.y) / 2.0f});
        EXPECT_EQ(Writes(), 0);
        // Compared exactly, as untouched parameters must keep their value to the last bit.
        for (const auto& [id, value] : stored)
            EXPECT_EQ(mGenerator.Value(id), value) << id;
        // Positions cannot tell the curve here, so GetPoints has to answer with the values from
        // the parameters.
        EXPECT_EQ(mEditor->GetPoints(), (Points{{0.0f, 0.25f}, {0.5f, 0.5f}, {1.0f, 1.0f}})) << "the stored curve";
        const std::vector<std::string> lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u) << "one error for the editor";
        EXPECT_NE(lines[0].find("| error   |"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("leaves no room for its 40 px points"), std::string::npos) << lines[0];
    }
}

/// The editor with a point image (which sets the point size, 40) and a hover image.
class LegacyVelocityEditorImages : public LegacyVelocityEditor
{
protected:
    static constexpr juce::uint32 kPointColour = 0xFF0000FFu;
    static constexpr juce::uint32 kHoverColour = 0xFFFF0000u;

    void SetUp() override
    {
        Resources::GetInstance().SetResourcesFolder(mTree.Root());
        // Drops the shared image manager so that nothing it holds from an earlier test is used
        // with this test's folder.
        CorvaneImageManager::DestroyInstance();
        WritePng(mTree.Path("point.png"), 40, 40, juce::Colour(kPointColour));
        // Far smaller than the 40-pixel point, so a hover image drawn without scaling would leave
        // most of the point uncovered.
        WritePng(mTree.Path("point_hover.png"), 4, 4, juce::Colour(kHoverColour));
        LegacyVelocityEditor::SetUp();
        // The base SetUp has built an editor without images. This one gets its images before
        // UpdateAfterChildrenLoading, so that the points can take them over.
        mEditor = std::make_unique<DeprecatedVelocityCurveEditor>("v", &mGenerator, EditorIds(2 * kMaxPoints));
        ASSERT_TRUE(mEditor->SetImagePath("bg-image", "point.png", false));
        ASSERT_TRUE(mEditor->SetImagePath("bg-image-hover", "point_hover.png", false));
        mEditor->setBounds(0, 0, 200, 100);
        mEditor->UpdateAfterChildrenLoading();
        mGenerator.mJournal.clear();
    }
    void TearDown() override
    {
        // The editor goes before the image manager whose images it uses.
        mEditor.reset();
        CorvaneImageManager::DestroyInstance();
    }
    static juce::Image PaintPoint(DeprecatedBasicCurveEditor::DeprecatedBasicPoint& point)
    {
        juce::Image image(juce::Image::ARGB, point.getWidth(), point.getHeight(), true);
        juce::Graphics g(image);
        point.DrawComponent(g);
        return image;
    }

    // Outlives the editor, which TearDown has already destroyed by the time this folder is
    // removed.
    TempTree mTree;
};

TEST_F(LegacyVelocityEditorImages, PointsTakeTheEditorsImagesAndItsNameWithTheirNumber)
{
    PressEditor({100.0f, 50.0f});
    ASSERT_EQ(mEditor->GetNumPoints(), 3);
    std::vector<std::string> names;
    for (int i = 0; i < mEditor->GetNumPoints(); ++i)
    {
        auto* point = mEditor->GetPoint(i);
        names.push_back(point->getName().toStdString());
        for (const char* key : {"bg-image", "bg-image-hover"})
        {
            EXPECT_FALSE(point->GetImagePath(key).empty()) << i << " " << key;
            EXPECT_EQ(point->GetImagePath(key), mEditor->GetImagePath(key)) << i << " " << key;
        }
    }
    // The first two points were made with 0 and 1 points present. The pressed one was made with 2
    // present, so it is "v2" although it sits in the middle.
    EXPECT_EQ(names, (std::vector<std::string>{"v0", "v2", "v1"})) << "the count when each was made";
}

TEST_F(LegacyVelocityEditorImages, ADraggedPointShowsItsHoverImageOverTheWholePoint)
{
    auto* point = mEditor->GetPoint(1);
    // Inside the edges, which the scaling blends.
    const juce::Point<int> probes[] = {{2, 2}, {20, 20}, {37, 37}};
    const auto colours = [&] {
        const juce::Image image = PaintPoint(*point);
        std::vector<juce::uint32> seen;
        for (const juce::Point<int> p : probes)
            seen.push_back(image.getPixelAt(p.x, p.y).getARGB());
        return seen;
    };
    const std::vector<juce::uint32> still(3, kPointColour);
    const std::vector<juce::uint32> dragged(3, kHoverColour);
    EXPECT_EQ(colours(), still);
    // Not released, so the point is painted in the middle of the drag.
    DragPoint(1, {-40.0f, 20.0f}, false);
    ASSERT_TRUE(point->IsDragging());
    KeepSnapshot(PaintPoint(*point), "velocity_point_dragged");
    EXPECT_EQ(colours(), dragged);
    const juce::Point<float> at(5.0f, 5.0f);
    point->mouseUp(MouseOn(*point, at, at));
    // After the release the point must show its normal image again.
    EXPECT_EQ(colours(), still);
}

TEST_F(LegacyVelocityEditorImages, TheEditorDrawsNoBackgroundImage)
{
    mEditor->Foreground().SetColour(juce::Colours::transparentBlack);
    const juce::Image image = Paint();
    int inked = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            inked += image.getPixelAt(x, y).getAlpha() != 0;
    // The images set on the editor are meant for its points; if it drew one itself, there would be
    // ink in spite of the transparent foreground.
    EXPECT_EQ(inked, 0);
}

// ---- the registry rows -----------------------------------------------------------------------

class LegacyBuilder : public TestBuilder
{
public:
    // Adds the rows in the constructor, so they are in place before BuildUI looks up the first
    // tag.
    template <typename... Args> explicit LegacyBuilder(Args&&... args) : TestBuilder(std::forward<Args>(args)...)
    {
        AddLegacyWidgetCreators(*this);
    }
};

TEST(LegacyWidgetRows, BuiltOnlyByABuilderThatUsesTheLegacyWidgets)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    Resources::GetInstance().SetResourcesFolder(kUIBuilderData);
    const std::string gui = kUIBuilderData + "legacy_widgets.xml";
    {
        SmartComponent root("root");
        root.setSize(400, 300);
        TestBuilder plain(nullptr, nullptr, &root, 0);
        // Without the rows the tag is unknown, and the build must fail with the tag's name in the
        // error instead of skipping the element.
        EXPECT_FALSE(plain.BuildUI(gui, "", "", false, nullptr));
        EXPECT_NE(plain.GetLastError().find("Node not existing velocitycurveeditor"), std::string::npos)
            << plain.GetLastError();
        root.DeleteAllChildren();
    }
    // A slot GUI of the "Tessaro" resources builds the legacy widgets.
    SmartComponent root("root");
    root.setSize(400, 300);
    LegacyBuilder legacy(nullptr, nullptr, &root, 1);
    ASSERT_TRUE(legacy.BuildUI(gui, "Tessaro", "", false, nullptr)) << legacy.GetLastError();
    auto* velocity = dynamic_cast<DeprecatedVelocityCurveEditor*>(legacy.FindComponent("velocity"));
    ASSERT_NE(velocity, nullptr);
    EXPECT_EQ(velocity->GetMaxPoints(), 4);
    // 128 markers, the count and 4 x 2 coordinates, the same layout as EditorIds(8).
    EXPECT_EQ(velocity->GetEntries().size(), 137u);
    EXPECT_EQ(velocity->GetNumPoints(), 2);
    EXPECT_NE(legacy.FindComponent("eq"), nullptr);
    root.DeleteAllChildren();
}

TEST(LegacyWidgetRows, TheEditorsOwnAttributesFixTheAxesAndTheGap)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    Resources::GetInstance().SetResourcesFolder(kUIBuilderData);
    std::ifstream in(kUIBuilderData + "legacy_widgets.xml");
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string shipped = "firstxaxisfixed=\"1\" gap-size=\"0\"";
    // Guards the replacement below: if the GUI file no longer held this exact text, find would
    // return npos and replace would throw.
    ASSERT_NE(original.find(shipped), std::string::npos);
    struct Case
    {
        const char* attributes;
        bool first;
        bool last;
        int gap;
    };
    // The axis flags follow the leading whole number and hold for 1 alone: "01" and "1x" count as
    // 1, while "2", "true" and "yes" do not. A missing gap-size gives 0, and a negative one is
    // kept.
    const Case cases[] = {
        {"firstxaxisfixed=\"1\" gap-size=\"0\"", true, false, 0},
        {"firstxaxisfixed=\"2\" lastxaxisfixed=\"1\" gap-size=\"5\"", false, true, 5},
        {"firstxaxisfixed=\"true\" lastxaxisfixed=\"yes\"", false, false, 0},
        {"firstxaxisfixed=\"01\" lastxaxisfixed=\"1x\" gap-size=\"-3\"", true, true, -3},
    };
    // The process id keeps test runs going on at the same time from sharing the file.
    const std::string path = ::testing::TempDir() + "legacy_velocity_attributes_" + std::to_string(::getpid()) + ".xml";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        std::string text = original;
        text.replace(text.find(shipped), shipped.size(), c.attributes);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // BuildUI reads it.
        std::ofstream(path, std::ios::trunc) << text;
        SmartComponent root("root");
        root.setSize(400, 300);
        LegacyBuilder legacy(nullptr, nullptr, &root, 1);
        ASSERT_TRUE(legacy.BuildUI(path, "Tessaro", "", false, nullptr)) << legacy.GetLastError();
        auto* velocity = dynamic_cast<DeprecatedVelocityCurveEditor*>(legacy.FindComponent("velocity"));
        ASSERT_NE(velocity, nullptr);
        EXPECT_EQ(velocity->IsFirstXAxisFixed(), c.first);
        EXPECT_EQ(velocity->IsLastXAxisFixed(), c.last);
        EXPECT_EQ(velocity->GetGapSize(), c.gap);
        root.DeleteAllChildren();
    }
    std::remove(path.c_str());
}

// The legacy rows build the legacy editor only in a legacy slot GUI (a slot other than 0 of the
// "Tessaro" resources); everywhere else, and without the legacy rows, the tag builds the standard one.
TEST(LegacyWidgetRows, TheLegacyEditorOnlyInALegacySlotGui)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    Resources::GetInstance().SetResourcesFolder(kUIBuilderData);
    const std::string gui = kUIBuilderData + "legacy_widgets.xml";
    struct Case
    {
        int slot;
        const char* resources;
        bool legacyRows;
        bool legacy; // the legacy editor is built
    };
    // The legacy editor needs all three: a slot other than 0, the "Tessaro" resources and the
    // legacy rows. The other cases each lack at least one.
    const Case cases[] = {
        {0, "", true, false},       {0, "Tessaro", true, false}, {1, "Tessaro", true, true},
        {2, "Tessaro", true, true}, {1, "Malvo", true, false},   {1, "Tessaro", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.slot) + " " + c.resources + (c.legacyRows ? " legacy rows" : ""));
        // As the product's builder adds them: the standard rows, then the legacy ones.
        SmartComponent root("root");
        root.setSize(400, 300);
        TestBuilder builder(nullptr, nullptr, &root, c.slot);
        // The order matters, as both sets have a row for this tag and the legacy one has to take
        // effect when it is added.
        JuceCorvaneLib::AddStandardWidgetCreators(builder);
        if (c.legacyRows)
            AddLegacyWidgetCreators(builder);
        ASSERT_TRUE(builder.BuildUI(gui, c.resources, "", false, nullptr)) << builder.GetLastError();
        SmartComponent* velocity = builder.FindComponent("velocity");
        EXPECT_EQ(dynamic_cast<DeprecatedVelocityCurveEditor*>(velocity) != nullptr, c.legacy);
        auto* standard = dynamic_cast<JuceCorvaneLib::VelocityCurveEditor*>(velocity);
        // Checked from both sides, so a widget of some third type, or none at all, fails as well.
        EXPECT_EQ(standard != nullptr, !c.legacy);
        if (standard != nullptr)
        {
            // The standard editor reads the same element and must find the same four point pairs
            // in it.
            EXPECT_EQ(standard->GetMaxPoints(), 4);
        }
        root.DeleteAllChildren();
    }
}

} // namespace
