// The velocity roll and the range display beside a free rivoz roll: velocity drags pushed into
// the roll and written on release, the marker hit band, the range bar over the selection, the
// velocity roll's markers and their drawing order, the range display's cursor, the widgets that
// find no roll, the selected-velocity signal, and either side destroyed first.

#include "jucecorvanelib/src/widgets/sequencing/tests/helpers/FreeRivozRollGui.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

class FreeRivozRollCompanionsTest : public FreeRivozRollGui
{
protected:
    /// The velocity roll's marker band of a note of `velocity` at step `step`, in pixels.
    static juce::Point<float> Marker(float step, int velocity)
    {
        // The vertical scale uses 95 of the 100 pixels for 127 levels, with velocity 1 at the
        // bottom. Velocity 1 gives y 95 + 2 = 97 and velocity 64 gives 47.9 + 2 = 49.9. The added
        // 2 pixels on both axes put the point inside the band instead of on its corner.
        return {step * 10.0f + 2.0f, (0.95f - 0.95f * static_cast<float>(velocity - 1) / 127.0f) * 100.0f + 2.0f};
    }
    static void Destroy(DeclarativeUI::SmartComponent& widget)
    {
        // Deletion goes through the parent, which owns the child list. The reference cast throws
        // std::bad_cast when the parent is no SmartComponent, so a wrong layout ends the test
        // here. References to the widget dangle afterwards.
        dynamic_cast<DeclarativeUI::SmartComponent&>(*widget.getParentComponent()).DeleteChild(&widget);
    }
};

TEST_F(FreeRivozRollCompanionsTest, AVelocityDragGoesIntoTheRollAndIsWrittenOnRelease)
{
    Roll& roll = Make();
    // Neither note is selected at first, so the press below has to select note 0 itself before the
    // drag can change it. Note 1 is there to show that an unselected velocity stays at 50.
    Load({{2.0f, 4.0f, 62, 1}, {8.0f, 2.0f, 64, 50}});
    auto& velocity = Find<VelocityRoll>("velocity");
    ASSERT_EQ(velocity.GetRoll(), &roll);
    const juce::Point<float> down = Marker(2.0f, 1);
    ASSERT_EQ(velocity.HitTestVelocity(down.x, down.y), 0);
    velocity.mouseDown(Event(velocity, down, down));
    EXPECT_EQ(roll.GetRange(), (TimeRange{2.0f, 6.0f})) << "the pushed range";
    EXPECT_EQ(Find<RangeDisplay>("range").GetRange(), (TimeRange{2.0f, 6.0f}));
    // From y 97 up to y 2: 95 pixels are the whole scale of 127 levels, which from velocity 1
    // would reach 128 and has to stop at 127.
    const juce::Point<float> up = down - juce::Point<float>(0.0f, 95.0f);
    velocity.mouseDrag(Event(velocity, up, down));
    EXPECT_EQ(roll.GetShownNotes().mNotes[0].mVelocity, 127) << "126 up from 1, not beyond";
    // The drag changes the list the roll shows while the parameter keeps its old bytes, so this
    // check has to stand between the drag and the release.
    EXPECT_EQ(Stored().mNotes[0].mVelocity, 1) << "nothing written while dragging";
    velocity.mouseUp(Event(velocity, up, down));
    EXPECT_EQ(Stored().mNotes[0].mVelocity, 127);
    EXPECT_EQ(Stored().mNotes[1].mVelocity, 50) << "only the selected note";
    EXPECT_FALSE(roll.IsEditing());
}

TEST_F(FreeRivozRollCompanionsTest, LeavingCommitsAsAReleaseDoesWithOrWithoutTheButton)
{
    Roll& roll = Make();
    Load({{2.0f, 4.0f, 62, 64}});
    auto& velocity = Find<VelocityRoll>("velocity");
    const std::vector<std::uint8_t> before = Row(kData).mData;
    const juce::Point<float> at = Marker(2.0f, 64);
    // The empty modifiers mean that no button is down, so what follows is the effect of hovering
    // alone.
    velocity.mouseMove(Event(velocity, at, at, {}));
    EXPECT_NE(roll.GetShownNotes().mNotes[0].mFlags & DeclarativeUI::kRivozNoteHighlighted, 0)
        << "the hovered marker highlights the note in the roll";
    EXPECT_TRUE(roll.IsEditing()) << "the hover is pushed as an edit";
    EXPECT_EQ(Row(kData).mData, before) << "hovering alone writes nothing";
    // Leaving commits even though nothing was pressed. The committed list is the one with the
    // highlight bit set, which is why the bit is found in the stored notes afterwards.
    velocity.mouseExit(Event(velocity, at, at, {}));
    EXPECT_FALSE(roll.IsEditing()) << "leaving ends the hover edit as a release would";
    EXPECT_NE(Stored().mNotes[0].mFlags & DeclarativeUI::kRivozNoteHighlighted, 0)
        << "the hovered list is the one committed";

    velocity.mouseDown(Event(velocity, at, at));
    velocity.mouseDrag(Event(velocity, at - juce::Point<float>(0.0f, 10.0f), at));
    // The exit arrives with the button still down and no mouseUp after it, so it alone must write
    // the drag. On the marker's scale 10 pixels are 10 / 95 * 127 = 13.4 levels, which gives 13.
    velocity.mouseExit(Event(velocity, at - juce::Point<float>(0.0f, 10.0f), at));
    EXPECT_EQ(Stored().mNotes[0].mVelocity, 64 + 13);
}

TEST_F(FreeRivozRollCompanionsTest, OverlappingMarkersGoToTheSelectedOneThenTheNearestStart)
{
    Make();
    auto& velocity = Find<VelocityRoll>("velocity");
    // Two notes of one velocity over step 5: note 0 from step 2, note 1 from step 4.
    const struct
    {
        bool firstSelected, secondSelected;
        // Step 5 lies in both notes, 3 steps from the start of note 0 and 1 step from the start of
        // note 1. A single selected note wins whatever its distance; with none or both selected
        // the nearer start decides, which is note 1.
        int hit;
    } cases[] = {{false, false, 1}, {true, false, 0}, {false, true, 1}, {true, true, 1}};
    for (const auto& c : cases)
    {
        // As the roll hands them over (a load from the model selects nothing).
        velocity.OnNotesChanged(ListOf({{2.0f, 6.0f, 62, 64, c.firstSelected}, {4.0f, 4.0f, 60, 64, c.secondSelected}}));
        const float y = Marker(5.0f, 64).y;
        EXPECT_EQ(velocity.HitTestVelocity(50.0f, y), c.hit) << c.firstSelected << c.secondSelected;
    }
    const juce::Point<float> at = Marker(5.0f, 64);
    velocity.mouseMove(Event(velocity, at, at, {}));
    EXPECT_TRUE(velocity.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor))
        << "over a marker";
    // At y 2 the pointer is some 48 pixels above the marker of velocity 64, so the normal cursor
    // has to come back although x still lies in both notes.
    const juce::Point<float> away{50.0f, 2.0f};
    velocity.mouseMove(Event(velocity, away, away, {}));
    EXPECT_TRUE(velocity.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

TEST_F(FreeRivozRollCompanionsTest, OnlyTheFirstTwentiethOfAStepSelectsInARectangle)
{
    Make();
    Load({{4.0f, 4.0f, 62, 64}});
    auto& velocity = Find<VelocityRoll>("velocity");
    const float y = Marker(4.0f, 64).y;
    const struct
    {
        float fromStep, toStep;
        // The note starts at step 4, so the part that counts runs from x 40 to 40.5. The first
        // rectangle covers x 50 to 70, inside the note but past that part; the second ends at 40.2
        // and touches it; the third starts at 40.6 and just misses it.
        bool selected;
    } cases[] = {{5.0f, 7.0f, false}, {3.5f, 4.02f, true}, {4.06f, 7.0f, false}};
    for (const auto& c : cases)
    {
        // Starting 10 pixels above the marker's point makes the press open a rectangle instead of
        // grabbing the marker.
        const juce::Point<float> from{c.fromStep * 10.0f, y - 10.0f};
        const juce::Point<float> to{c.toStep * 10.0f, y + 10.0f};
        velocity.mouseDown(Event(velocity, from, from));
        velocity.mouseDrag(Event(velocity, to, from));
        velocity.mouseUp(Event(velocity, to, from));
        // The third case begins with the note still selected by the second, so it also shows that
        // a rectangle that misses a selected note clears its selection.
        EXPECT_EQ((Find<Roll>("roll").GetNotes().mNotes[0].mFlags & DeclarativeUI::kRivozNoteSelected) != 0, c.selected)
            << c.fromStep;
    }
}

TEST_F(FreeRivozRollCompanionsTest, TheRangeBarSpansTheRangeAndTheSelectedNotes)
{
    Make();
    auto& range = Find<RangeDisplay>("range");
    // The first note is selected and spans steps 5 to 9; the second, steps 12 to 13, is not and
    // must not stretch the bar.
    const FreeNoteList notes = ListOf({{5.0f, 4.0f, 62, 64, true}, {12.0f, 1.0f, 62}});
    range.OnNotesChanged(notes);
    const struct
    {
        TimeRange range;
        // With the range 2 to 6 the bar is the union with the selected note's 5 to 9, hence 2 to
        // 9. An empty range counts as a cursor and gives no bar, even with a note selected.
        std::optional<TimeRange> bar;
    } cases[] = {
        {{2.0f, 6.0f}, TimeRange{2.0f, 9.0f}},
        {{7.0f, 3.0f}, TimeRange{5.0f, 9.0f}}, // start after end: the selection alone
        {{4.0f, 4.0f}, std::nullopt},          // a cursor
    };
    for (const auto& c : cases)
    {
        range.OnRangeChanged(c.range);
        EXPECT_EQ(range.GetRangeBar(), c.bar) << c.range.mStart;
    }
    range.OnRangeChanged({2.0f, 6.0f});
    const juce::Image image = DrawWidget(range);
    KeepWidgetSnapshot(image, "freepianoroll-rangedisplay");
    // x 85 is step 8.5, inside the selected note but past the end of the range at step 6; x 125 is
    // step 12.5, in the middle of the unselected note.
    EXPECT_EQ(image.getPixelAt(85, 2), juce::Colour(0xFFFFFFFFu)) << "the selected note's bar";
    EXPECT_NE(image.getPixelAt(125, 2), juce::Colour(0xFFFFFFFFu)) << "an unselected note has none";
}

// The velocity roll alone (320 x 100, 10 px steps, markers 10 px high) in colours of its own: dark and light
// bars 40 px wide, step lines every 10 px. A note of velocity 64 (level 63/127) has its circle's box at
// (start x 10, 45.35) 10 px wide and its line at y 50, from 10 px after its start to its end.
class VelocityRollDrawingTest : public FreeRivozRollCompanionsTest
{
protected:
    // These constants must match the colour attributes in MakeAlone, since the pixels are compared
    // with them exactly.
    static constexpr juce::uint32 kDark = 0xFF101010u, kLight = 0xFF202020u, kLines = 0xFF0000FFu;
    static constexpr juce::uint32 kEdited = 0xFFFF0000u, kHovered = 0xFF00FFFFu;
    VelocityRoll& MakeAlone(const std::string& attributes = "")
    {
        // No widget is titled "none", so the velocity roll finds no roll and shows just what a
        // test hands to OnNotesChanged.
        BuildOrFail("<freevelocityroll title=\"velocity\" x=\"0\" y=\"0\" w=\"320\" h=\"100\" free-rivoz-roll=\"none\" " +
                    attributes + " notes-height=\"10\" bg-dark=\"#FF101010\" bg-light=\"#FF202020\" lines-color=\"#FF0000FF\" "
                    "notes-color=\"#FF208020\" edited-note-color=\"#FFFF0000\" hovered-note-color=\"#FF00FFFF\">"
                    "<multiple_params title=\"TrackLength\" param=\"2003\"/></freevelocityroll>");
        return Find<VelocityRoll>("velocity");
    }
    static FreeNoteList Flagged(const std::vector<NoteRow>& rows, const std::vector<std::uint8_t>& flags)
    {
        FreeNoteList list = ListOf(rows);
        // The flags replace those ListOf has set, so hover and selection can be combined freely.
        // There must be no more flags than rows for them to land on counted notes.
        for (std::size_t i = 0; i < flags.size(); ++i)
            list.mNotes[i].mFlags = flags[i];
        return list;
    }
    static constexpr std::uint8_t kSelected = DeclarativeUI::kRivozNoteSelected;
    static constexpr std::uint8_t kHover = DeclarativeUI::kRivozNoteHovered;
};

TEST_F(VelocityRollDrawingTest, BarsAndStepLinesLieUnderTheMarkers)
{
    const juce::Image image = DrawWidget(MakeAlone());
    // Samples at x 15, 45 and 85 keep clear of the step lines, which lie on multiples of 10; the
    // three fall in the bars from x 0, 40 and 80.
    EXPECT_EQ(image.getPixelAt(15, 5).getARGB(), kDark) << "bar 0";
    EXPECT_EQ(image.getPixelAt(45, 5).getARGB(), kLight) << "bar 1";
    EXPECT_EQ(image.getPixelAt(85, 5).getARGB(), kDark) << "bar 2";
    for (const int x : {10, 20, 50, 130})
        EXPECT_EQ(image.getPixelAt(x, 5).getARGB(), kLines) << "the step line at " << x;
}

TEST_F(VelocityRollDrawingTest, AMarkersLineCircleAndColoursFollowItsSelectionAndHover)
{
    // The level is (velocity - 1) / 127, the same mapping as in Marker, so the expected circle
    // colour for velocity 64 is taken at 63 / 127.
    const float v = 63.0f / 127.0f;
    const struct
    {
        std::uint8_t flags;
        juce::uint32 line;
        bool filled, turned; ///< the circle filled; its colour's hue turned by a half
    } cases[] = {
        {0, kEdited, false, false},
        {kSelected, kEdited, true, false},
        {kHover, kHovered, false, true},
        {kSelected | kHover, kHovered, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.flags));
        VelocityRoll& velocity = MakeAlone();
        velocity.OnNotesChanged(Flagged({{2.0f, 6.0f, 62, 64}}, {c.flags}));
        const juce::Image image = DrawWidget(velocity);
        const bool thick = (c.flags & kSelected) != 0;
        // The line, 2 px thick over rows 49 and 50 when selected, else 1 px across their border.
        for (const int y : {49, 50})
        {
            // x 55 lies in bar 1, which is light. A 1 pixel line centred on y 50 covers half of
            // row 49 and half of row 50, so both are a blend; a 2 pixel line fills both rows and
            // shows its pure colour.
            const juce::Colour at = image.getPixelAt(55, y);
            if (thick)
                EXPECT_EQ(at.getARGB(), c.line) << y;
            else
            {
                EXPECT_NE(at.getARGB(), c.line) << y;
                EXPECT_NE(at.getARGB(), kLight) << y << ": half covered";
            }
        }
        EXPECT_EQ(image.getPixelAt(55, 47).getARGB(), kLight) << "above the line";
        // x 27 is inside the circle's box of x 20 to 30. A filled circle would paint this pixel,
        // so the check applies to the hollow ones only.
        if (!c.filled)
            EXPECT_EQ(image.getPixelAt(27, 50).getARGB(), kDark) << "the line starts after the circle";
        EXPECT_EQ(image.getPixelAt(85, 50).getARGB(), kDark) << "and ends with the note";
        const juce::Colour circle = c.turned ? velocity.VelocityColour(v).withRotatedHue(0.5f) : velocity.VelocityColour(v);
        EXPECT_EQ(image.getPixelAt(24, 49).getARGB(), c.filled ? circle.getARGB() : kDark) << "the circle's inside";
        // The outline crosses the circle's top edge (y 45.35) at its middle, in the circle's colour.
        const juce::Colour top = image.getPixelAt(25, 45);
        // The outline covers its pixel only in part, so no exact colour is expected. The summed
        // distance from the dark background's 0x10 in each channel just has to exceed 20.
        EXPECT_GT(std::abs(top.getRed() - 0x10) + std::abs(top.getGreen() - 0x10) + std::abs(top.getBlue() - 0x10), 20)
            << "the outline";
        if (c.turned)
            EXPECT_GT(top.getRed(), top.getGreen()) << "a green hue turned by a half leans to magenta";
        else
            EXPECT_GT(top.getGreen(), top.getRed());
    }
}

TEST_F(VelocityRollDrawingTest, HoveredMarkersAreDrawnLastAndSelectedOnesOverTheOthers)
{
    VelocityRoll& velocity = MakeAlone();
    // Listed first but hovered: its line lies over the selected note's line where they overlap (x 50 to 80).
    velocity.OnNotesChanged(Flagged({{2.0f, 6.0f, 62, 64}, {4.0f, 6.0f, 60, 64}}, {kSelected | kHover, kSelected}));
    // x 65 lies in both lines, which run from x 30 to 80 and from x 50 to 100. Both notes are
    // selected, so their lines are 2 pixels thick and the upper one hides the lower one completely
    // on row 49.
    EXPECT_EQ(DrawWidget(velocity).getPixelAt(65, 49).getARGB(), kHovered);
    velocity.OnNotesChanged(Flagged({{2.0f, 6.0f, 62, 64}, {4.0f, 6.0f, 60, 64}}, {kSelected, kSelected | kHover}));
    EXPECT_EQ(DrawWidget(velocity).getPixelAt(65, 49).getARGB(), kHovered) << "listed last and hovered";

    // Listed first but selected: under the lines, its blue fade lies over the unselected note's green one.
    VelocityRoll& faded = MakeAlone("pretty-alpha=\"1\" pretty-alpha-amount=\"1\" pretty-alpha-color=\"#FF00FF00\" "
                                    "selected-note-pretty-alpha-color=\"#FF0000FF\"");
    faded.OnNotesChanged(Flagged({{2.0f, 6.0f, 62, 64}, {4.0f, 6.0f, 60, 64}}, {kSelected, 0}));
    // Row 70 lies below both lines at y 50, where only the fades show. The selected note's fade is
    // blue and the other one's green, so more blue than green means the selected note was drawn on
    // top.
    const juce::Colour under = DrawWidget(faded).getPixelAt(65, 70);
    EXPECT_GT(under.getBlue(), under.getGreen() + 10) << under.toString();
    faded.OnNotesChanged(Flagged({{2.0f, 6.0f, 62, 64}, {4.0f, 6.0f, 60, 64}}, {0, kSelected}));
    const juce::Colour swapped = DrawWidget(faded).getPixelAt(65, 70);
    EXPECT_GT(swapped.getBlue(), swapped.getGreen() + 10) << "the same, listed last: " << swapped.toString();
}

TEST_F(FreeRivozRollCompanionsTest, TheRangeDisplaysCursorIsABarUnderATriangle)
{
    Make();
    auto& range = Find<RangeDisplay>("range"); // 320 x 20, 10 px steps, the cursor white, 20 high, 10 wide
    // Sampled before the cursor moves to step 4, and at x 100, away from it, so it can serve as
    // the reference for the pixels beside the cursor.
    const juce::Colour background = DrawWidget(range).getPixelAt(100, 10);
    ASSERT_NE(background, juce::Colours::white);
    range.OnRangeChanged({4.0f, 4.0f});
    const juce::Image image = DrawWidget(range);
    // The bar is 3 px wide round x 40 (38.5 to 41.5) over the whole height.
    for (const int y : {1, 10, 19})
    {
        // The bar covers columns 39 and 40 in full but 38 and 41 only by half, so just the two
        // full columns can be compared with pure white.
        EXPECT_EQ(image.getPixelAt(39, y), juce::Colours::white) << y;
        EXPECT_EQ(image.getPixelAt(40, y), juce::Colours::white) << y;
    }
    EXPECT_EQ(image.getPixelAt(37, 10), background) << "beside the bar";
    // The triangle points down from the top edge: (35, 0) and (45, 0) to (40, 5).
    EXPECT_EQ(image.getPixelAt(36, 0), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(43, 0), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(37, 6), background) << "below the triangle's tip";
    EXPECT_EQ(image.getPixelAt(34, 0), background) << "beside its top edge";
}

TEST_F(FreeRivozRollCompanionsTest, TheVelocityRollSignalsTheSelectedVelocityRange)
{
    Make();
    auto& velocity = Find<VelocityRoll>("velocity");
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(velocity.GetSignal("SelectedVelocityRangeChanged", entry));
    std::vector<std::pair<int, int>> ranges;
    // The signal is stored in the entry as a pointer, and any_cast throws unless the type matches
    // exactly, so a changed signature fails here. The lambda appends to ranges by reference.
    boost::any_cast<boost::signals2::signal<void(int, int)>*>(entry.value)->connect([&](int lo, int hi) {
        ranges.emplace_back(lo, hi);
    });
    const struct
    {
        std::vector<NoteRow> notes;
        // The unselected 110 is left out of the first range. With nothing selected the pair is 128
        // and -1, a low above the high, which no real selection can give.
        std::pair<int, int> range;
    } cases[] = {
        {{{2.0f, 4.0f, 62, 90, true}, {8.0f, 2.0f, 64, 30, true}, {12.0f, 1.0f, 60, 110}}, {30, 90}},
        {{{2.0f, 4.0f, 62, 90}, {8.0f, 2.0f, 64, 30}}, {128, -1}},
    };
    for (const auto& c : cases)
    {
        // Cleared for each case so that the last entry belongs to it. Only the last signal is
        // compared, so a call may emit more than once.
        ranges.clear();
        velocity.OnNotesChanged(ListOf(c.notes)); // as the roll tells its companions
        ASSERT_FALSE(ranges.empty());
        EXPECT_EQ(ranges.back(), c.range);
    }
}

TEST_F(FreeRivozRollCompanionsTest, CompanionsWithoutARollStayInert)
{
    BuildOrFail(RollXml() + CompanionsXml("nothing"));
    auto& velocity = Find<VelocityRoll>("velocity");
    EXPECT_EQ(velocity.GetRoll(), nullptr);
    EXPECT_EQ(Find<RangeDisplay>("range").GetRoll(), nullptr);
    const juce::Point<float> at{50.0f, 50.0f};
    // A press and a release without a roll have nowhere to push an edit; they must simply return
    // and leave the notes parameter empty.
    velocity.mouseDown(Event(velocity, at, at));
    velocity.mouseUp(Event(velocity, at, at));
    EXPECT_EQ(Stored().mCount, 0u);
    EXPECT_TRUE(Find<Roll>("roll").GetListeners().empty());
}

TEST_F(FreeRivozRollCompanionsTest, EitherSideMayGoFirst)
{
    {
        Roll& roll = Make();
        auto* velocity = &Find<VelocityRoll>("velocity");
        // The two listeners are the velocity roll and the range display. The pointer taken above
        // is invalid once Destroy has run.
        ASSERT_EQ(roll.GetListeners().size(), 2u);
        Destroy(*velocity);
        ASSERT_EQ(roll.GetListeners().size(), 1u) << "the velocity roll left";
        DoubleClick(roll, At(1.5f, 62)); // tells the listeners that remain
        EXPECT_EQ(Find<RangeDisplay>("range").GetNotes().mCount, 1u);
    }
    {
        Roll& roll = Make();
        auto& velocity = Find<VelocityRoll>("velocity");
        auto& range = Find<RangeDisplay>("range");
        // The reverse order: the roll goes while both companions still hold a link to it. It must
        // clear those links as it is destroyed, or the mouse events below would go through a
        // dangling pointer.
        Destroy(roll);
        EXPECT_EQ(velocity.GetRoll(), nullptr) << "the roll let its listeners go";
        EXPECT_EQ(range.GetRoll(), nullptr);
        const juce::Point<float> at{50.0f, 50.0f};
        velocity.mouseDown(Event(velocity, at, at));
        velocity.mouseUp(Event(velocity, at, at));
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
