// The velocity roll and the range display beside a free rivoz roll: velocity drags pushed into
// the roll and written on release, the marker hit band, the range bar over the selection, the
// widgets that find no roll, the selected-velocity signal, and either side destroyed first.

#include "jucecorvanelib/src/widgets/sequencing/tests/helpers/FreeRivozRollGui.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"

#include <gtest/gtest.h>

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
        return {step * 10.0f + 2.0f, (0.95f - 0.95f * static_cast<float>(velocity - 1) / 127.0f) * 100.0f + 2.0f};
    }
    static void Destroy(DeclarativeUI::SmartComponent& widget)
    {
        dynamic_cast<DeclarativeUI::SmartComponent&>(*widget.getParentComponent()).DeleteChild(&widget);
    }
};

TEST_F(FreeRivozRollCompanionsTest, AVelocityDragGoesIntoTheRollAndIsWrittenOnRelease)
{
    Roll& roll = Make();
    Load({{2.0f, 4.0f, 62, 1}, {8.0f, 2.0f, 64, 50}});
    auto& velocity = Find<VelocityRoll>("velocity");
    ASSERT_EQ(velocity.GetRoll(), &roll);
    const juce::Point<float> down = Marker(2.0f, 1);
    ASSERT_EQ(velocity.HitTestVelocity(down.x, down.y), 0);
    velocity.mouseDown(Event(velocity, down, down));
    EXPECT_EQ(roll.GetRange(), (TimeRange{2.0f, 6.0f})) << "the pushed range";
    EXPECT_EQ(Find<RangeDisplay>("range").GetRange(), (TimeRange{2.0f, 6.0f}));
    const juce::Point<float> up = down - juce::Point<float>(0.0f, 95.0f);
    velocity.mouseDrag(Event(velocity, up, down));
    EXPECT_EQ(roll.GetShownNotes().mNotes[0].mVelocity, 127) << "126 up from 1, not beyond";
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
    velocity.mouseMove(Event(velocity, at, at, {}));
    EXPECT_NE(roll.GetShownNotes().mNotes[0].mFlags & DeclarativeUI::kRivozNoteHighlighted, 0)
        << "the hovered marker highlights the note in the roll";
    EXPECT_TRUE(roll.IsEditing()) << "the hover is pushed as an edit";
    EXPECT_EQ(Row(kData).mData, before) << "hovering alone writes nothing";
    velocity.mouseExit(Event(velocity, at, at, {}));
    EXPECT_FALSE(roll.IsEditing()) << "leaving ends the hover edit as a release would";
    EXPECT_NE(Stored().mNotes[0].mFlags & DeclarativeUI::kRivozNoteHighlighted, 0)
        << "the hovered list is the one committed";

    velocity.mouseDown(Event(velocity, at, at));
    velocity.mouseDrag(Event(velocity, at - juce::Point<float>(0.0f, 10.0f), at));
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
        bool selected;
    } cases[] = {{5.0f, 7.0f, false}, {3.5f, 4.02f, true}, {4.06f, 7.0f, false}};
    for (const auto& c : cases)
    {
        const juce::Point<float> from{c.fromStep * 10.0f, y - 10.0f};
        const juce::Point<float> to{c.toStep * 10.0f, y + 10.0f};
        velocity.mouseDown(Event(velocity, from, from));
        velocity.mouseDrag(Event(velocity, to, from));
        velocity.mouseUp(Event(velocity, to, from));
        EXPECT_EQ((Find<Roll>("roll").GetNotes().mNotes[0].mFlags & DeclarativeUI::kRivozNoteSelected) != 0, c.selected)
            << c.fromStep;
    }
}

TEST_F(FreeRivozRollCompanionsTest, TheRangeBarSpansTheRangeAndTheSelectedNotes)
{
    Make();
    auto& range = Find<RangeDisplay>("range");
    const FreeNoteList notes = ListOf({{5.0f, 4.0f, 62, 64, true}, {12.0f, 1.0f, 62}});
    range.OnNotesChanged(notes);
    const struct
    {
        TimeRange range;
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
    EXPECT_EQ(image.getPixelAt(85, 2), juce::Colour(0xFFFFFFFFu)) << "the selected note's bar";
    EXPECT_NE(image.getPixelAt(125, 2), juce::Colour(0xFFFFFFFFu)) << "an unselected note has none";
}

TEST_F(FreeRivozRollCompanionsTest, TheVelocityRollSignalsTheSelectedVelocityRange)
{
    Make();
    auto& velocity = Find<VelocityRoll>("velocity");
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(velocity.GetSignal("SelectedVelocityRangeChanged", entry));
    std::vector<std::pair<int, int>> ranges;
    boost::any_cast<boost::signals2::signal<void(int, int)>*>(entry.value)->connect([&](int lo, int hi) {
        ranges.emplace_back(lo, hi);
    });
    const struct
    {
        std::vector<NoteRow> notes;
        std::pair<int, int> range;
    } cases[] = {
        {{{2.0f, 4.0f, 62, 90, true}, {8.0f, 2.0f, 64, 30, true}, {12.0f, 1.0f, 60, 110}}, {30, 90}},
        {{{2.0f, 4.0f, 62, 90}, {8.0f, 2.0f, 64, 30}}, {128, -1}},
    };
    for (const auto& c : cases)
    {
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
