// The sample markers over real parameter bindings: roles by name, the hover with its tie-break,
// drags that push the loop inside the press's gesture, the preserved loop size, the hidden loop's
// reset on activation, double clicks, constraints switched off, and the creation errors.

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/sampleviews/SampleMarker.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ButtonTestModel.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"

#include "basictools/tests/helpers/CExceptionCheck.h"

#include <algorithm>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::SampleViews;

namespace
{

// The titles matter: the marker finds the role of each parameter by its name, while the ids 10 to
// 14 are what the tests read and write.
constexpr const char* kParams = R"(<multiple_params title="Sample Start" param="10"/>)"
                                R"(<multiple_params title="Sample End" param="11"/>)"
                                R"(<multiple_params title="Loop Start" param="12"/>)"
                                R"(<multiple_params title="Loop End" param="13"/>)"
                                R"(<multiple_params title="Loop Active" param="14"/>)";

// Builds a marker from a document over fake parameters held in mBuilder. Changes made by the
// marker show up both in mParams and in a journal of begin, set and end lines, which Take hands
// over.
class MarkerTest : public test::ButtonFixture
{
protected:
    // Defaults for the tests: a loop from 0.2 to 0.6 inside a sample from 0.1 to 0.9, with the
    // loop switched off. On a width of 400 the markers stand at 40, 360, 80 and 240 pixels.
    void SetUp() override
    {
        ButtonFixture::SetUp();
        Values(0.1f, 0.9f, 0.2f, 0.6f);
        mBuilder->mParams[14] = test::ButtonTestParam(2, 0.0f, "Loop Active");
    }
    // Replaces the four position parameters directly, without telling a marker that already
    // exists. Call it before BuildMarker, which passes the values on. Parameter 14 is left alone.
    void Values(float s, float e, float ls, float le)
    {
        mBuilder->mParams[10] = test::ButtonTestParam(0, s, "Sample Start");
        mBuilder->mParams[11] = test::ButtonTestParam(0, e, "Sample End");
        mBuilder->mParams[12] = test::ButtonTestParam(0, ls, "Loop Start");
        mBuilder->mParams[13] = test::ButtonTestParam(0, le, "Loop End");
    }
    // Resets the builder and creates a marker 400 by 100 pixels with the given attributes. A
    // failed build throws with the builder's error, so the test stops there instead of using a
    // marker that was not created.
    SampleMarker& BuildMarker(const std::string& attributes = {}, const std::string& moreParams = {})
    {
        Reset();
        if (!Build(R"(<samplemarker title="M" x="0" y="0" w="400" h="100" )" + attributes + ">" + kParams +
                   moreParams + "</samplemarker>"))
            throw std::runtime_error(mBuilder->GetLastError());
        SampleMarker& marker = Get<SampleMarker>("M");
        // Sends each parameter its own value once, so the marker starts from the values in
        // mParams. The loop switch has the highest id and arrives after the positions.
        for (std::int32_t id = 10; id <= 14; ++id)
            mBuilder->SetFromElsewhere(id, mBuilder->mParams[id].mValue);
        // Drops what the set-up has journalled, so a test sees only the lines it causes itself.
        mBuilder->Take();
        return marker;
    }
    float Value(std::int32_t id) { return mBuilder->mParams[id].mValue; }
    /// Hovers at `from`, presses, drags to `to` and releases.
    static void Drag(SampleMarker& m, juce::Point<float> from, juce::Point<float> to)
    {
        // The move has no button down and sets the hovered marker, which the press then grabs.
        // Later events carry the press point as their origin, as in a real drag.
        m.mouseMove(DeclarativeUI::MouseOn(m, from, from, juce::ModifierKeys()));
        m.mouseDown(DeclarativeUI::MouseOn(m, from, from));
        m.mouseDrag(DeclarativeUI::MouseOn(m, to, from));
        m.mouseUp(DeclarativeUI::MouseOn(m, to, from));
    }
    // Creates the named slot and returns it as a callable. The signature must be exactly the
    // stored one, since any_cast throws on a different type. The checks are EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    template <class Signature> static std::function<Signature> Slot(SampleMarker& m, const std::string& name)
    {
        EXPECT_TRUE(m.CreateSlot(name)) << name;
        DeclarativeUI::SignalSlotEntry entry;
        EXPECT_TRUE(m.GetSlot(name, entry)) << name;
        return boost::any_cast<std::function<Signature>>(entry.value);
    }
};

TEST_F(MarkerTest, RolesComeFromTheParameterNames)
{
    SampleMarker& marker = BuildMarker();
    EXPECT_EQ(marker.GetRoleParam(SampleMarker::kSampleStartRole), 10);
    EXPECT_EQ(marker.GetRoleParam(SampleMarker::kLoopActiveRole), 14);
    // The document has no feedback parameter, and a role without one reports -1.
    EXPECT_EQ(marker.GetRoleParam(SampleMarker::kFeedbackRole), -1);
    EXPECT_FLOAT_EQ(marker.GetPositions().start, 0.1f);
    EXPECT_FLOAT_EQ(marker.GetPositions().loopEnd, 0.6f);
    EXPECT_FLOAT_EQ(marker.PixelOf(0.25f), 100.0f);
    // The view now shows a length of 0.5 starting at 0.25, so 0.5 lies at (0.5 - 0.25) / 0.5 x 400
    // = 200 pixels. PositionOf is the inverse.
    marker.SetView(0.5, 0.25);
    EXPECT_FLOAT_EQ(marker.PixelOf(0.5f), 200.0f);
    EXPECT_FLOAT_EQ(marker.PositionOf(200.0f), 0.5f);
}

TEST_F(MarkerTest, ADragPushesTheLoopInsideOneGesturePerParameter)
{
    SampleMarker& marker = BuildMarker();
    // The press is 2 pixels beside the marker at 40, yet the result is exactly 300 / 400 = 0.75:
    // the marker goes to the pointer and the grab offset is not kept.
    Drag(marker, {42.0f, 5.0f}, {300.0f, 5.0f});
    EXPECT_FLOAT_EQ(Value(10), 0.75f);
    EXPECT_FLOAT_EQ(Value(12), 0.75f) << "the loop start is pushed along";
    // Without a minimum width the loop collapses to a single point instead of stopping the drag.
    EXPECT_FLOAT_EQ(Value(13), 0.75f);
    const std::vector<std::string> journal = mBuilder->Take();
    ASSERT_FALSE(journal.empty());
    // The gesture of the pushed loop start opens before that of the dragged marker. The counts
    // below make sure that the press and the drag do not open one twice.
    EXPECT_EQ(journal.front(), "begin 12");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "end 10"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "begin 10"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "end 12"), 1);
    EXPECT_TRUE(journal.back().rfind("end ", 0) == 0) << "every gesture ends at the release";
    // A drag never leaves 0-1.
    Drag(marker, {300.0f, 5.0f}, {100000.0f, 5.0f});
    EXPECT_LE(Value(10), 1.0f);
    // Both targets lie far outside the 400 pixels, so these checks are about the limits and not
    // about an exact position.
    Drag(marker, {360.0f, 5.0f}, {-100000.0f, 5.0f});
    EXPECT_GE(Value(11), 0.0f);
}

TEST_F(MarkerTest, TwoMarkersAtTheLeftEdgeGiveTheEndMarker)
{
    // With all four markers at 0 the start has no room to move on either side, so only the end
    // marker can open the sample again.
    Values(0.0f, 0.0f, 0.0f, 0.0f);
    SampleMarker& marker = BuildMarker();
    marker.mouseMove(DeclarativeUI::MouseOn(marker, {3.0f, 5.0f}, {3.0f, 5.0f}, juce::ModifierKeys()));
    EXPECT_EQ(marker.GetHoveredMarker(), kSampleEnd);
    EXPECT_TRUE(marker.hitTest(3, 5));
    // The hit test covers just the surroundings of the markers, so a component underneath still
    // gets the other clicks.
    EXPECT_FALSE(marker.hitTest(200, 50)) << "clicks away from the markers fall through";
}

TEST_F(MarkerTest, PreservedLoopSizeCarriesTheLoopEnd)
{
    SampleMarker& marker = BuildMarker(R"(preserve-loop-size="true")");
    Drag(marker, {82.0f, 95.0f}, {120.0f, 95.0f}); // loop start 0.2 -> 0.3
    // The loop was 0.4 long, so its end goes from 0.6 to 0.3 + 0.4 = 0.7.
    EXPECT_FLOAT_EQ(Value(12), 0.3f);
    EXPECT_FLOAT_EQ(Value(13), 0.7f);
    // The target is 320 / 400 = 0.8, and the preserved length would put the loop end at 1.2. It
    // stops at the sample end, 0.9.
    Drag(marker, {122.0f, 95.0f}, {320.0f, 95.0f}); // until the sample end
    EXPECT_FLOAT_EQ(Value(13), 0.9f);
}

TEST_F(MarkerTest, AHiddenLoopIsResetWhenActivated)
{
    // The fixture leaves parameter 14 at 0, so with this attribute the loop starts out hidden.
    SampleMarker& marker = BuildMarker(R"(hide-loop-markers-when-unactive="true")");
    EXPECT_FALSE(marker.AreLoopMarkersVisible());
    Drag(marker, {42.0f, 5.0f}, {300.0f, 5.0f}); // past the hidden loop
    mBuilder->SetFromElsewhere(14, 1.0f);
    EXPECT_TRUE(marker.AreLoopMarkersVisible());
    // The start was dragged to 0.75, beyond the whole loop. Switching the loop on makes it span
    // the sample, 0.75 to 0.9, instead of showing the old positions.
    EXPECT_FLOAT_EQ(Value(12), Value(10));
    EXPECT_FLOAT_EQ(Value(13), Value(11));
}

TEST_F(MarkerTest, ASampleEndBelowAHiddenLoopLowersItEndFirstAndMarksItForReset)
{
    SampleMarker& marker = BuildMarker(R"(hide-loop-markers-when-unactive="true")");
    // 0.15 is below both loop markers, at 0.2 and 0.6, so both have to come down.
    mBuilder->SetFromElsewhere(11, 0.15f);
    std::vector<std::string> writes;
    // Keeps only the value writes and drops the begin and end lines around them.
    for (const std::string& line : mBuilder->Take())
        if (line.rfind("set ", 0) == 0)
            writes.push_back(line);
    // The comparison covers the order and also shows that parameter 11, which was changed from
    // outside, is not written back by the marker.
    EXPECT_EQ(writes, (std::vector<std::string>{"set 13 0.15", "set 12 0.15"}));
    mBuilder->SetFromElsewhere(14, 1.0f);
    EXPECT_TRUE(marker.AreLoopMarkersVisible());
    EXPECT_FLOAT_EQ(Value(12), 0.1f) << "the activated loop starts at the sample start";
    EXPECT_FLOAT_EQ(Value(13), 0.15f);

    // A raised loop is not marked: activating it keeps it where the sample start pushed it.
    Values(0.1f, 0.9f, 0.2f, 0.6f);
    // The first half has switched the loop on and Values does not touch that parameter, so it must
    // be cleared for the new marker to start hidden.
    mBuilder->mParams[14].mValue = 0.0f;
    SampleMarker& raised = BuildMarker(R"(hide-loop-markers-when-unactive="true")");
    // The start passes the loop start at 0.2 and takes it to 0.3, while the loop end at 0.6 is not
    // reached and stays.
    mBuilder->SetFromElsewhere(10, 0.3f);
    mBuilder->SetFromElsewhere(14, 1.0f);
    EXPECT_TRUE(raised.AreLoopMarkersVisible());
    EXPECT_FLOAT_EQ(Value(12), 0.3f);
    EXPECT_FLOAT_EQ(Value(13), 0.6f);
}

TEST_F(MarkerTest, MinimumLoopWidthAndConstraintsSwitch)
{
    SampleMarker& marker = BuildMarker(R"(min-loop-w="4410")");
    marker.SetSampleLength(44100);
    // 4410 frames of 44100 are a tenth of the sample. With 441 frames the ratio would be 10, so
    // the width is capped at 1, and a length of 0 gives 0.
    EXPECT_FLOAT_EQ(marker.GetMinimumLoopWidth(), 0.1f);
    marker.SetSampleLength(0);
    EXPECT_EQ(marker.GetMinimumLoopWidth(), 0.0f);
    marker.SetSampleLength(441);
    EXPECT_EQ(marker.GetMinimumLoopWidth(), 1.0f);
    // A width beyond the sample end keeps the start at 0 through its parameter too.
    Slot<void(int, float)>(marker, "MarkerChanged")(10, 0.5f);
    EXPECT_EQ(marker.GetPositions().start, 0.0f);

    // The slot call above has moved the start, so the positions are set afresh for the second
    // marker.
    Values(0.1f, 0.9f, 0.2f, 0.6f);
    SampleMarker& ms = BuildMarker(R"(min-loop-w-in-ms="100")");
    ms.SetSampleLengthAndRate(48000.0, 48000.0);
    // 100 ms at 48000 frames per second are 4800 frames, a tenth of the length.
    EXPECT_FLOAT_EQ(ms.GetMinimumLoopWidth(), 0.1f);
    // Past 2^24 frames the count itself is rounded to float before the division.
    const float width = 100.0f * 0.001f * 48000.0f;
    ms.SetSampleLengthAndRate(16777217.0, 48000.0);
    EXPECT_EQ(ms.GetMinimumLoopWidth(), width / static_cast<float>(16777217.0));
    // 16777217 has no exact float and becomes 16777216. This check proves that the two ways of
    // dividing differ for these numbers; without it, the equality above could not tell them apart.
    EXPECT_NE(ms.GetMinimumLoopWidth(), static_cast<float>(width / 16777217.0));
    ms.SetSampleLengthAndRate(0.5, 48000.0);
    EXPECT_EQ(ms.GetMinimumLoopWidth(), 0.0f) << "no whole frame";
    // Brings back the width of 0.1, since the length of half a frame has just set it to 0.
    ms.SetSampleLengthAndRate(48000.0, 48000.0);
    Slot<void()>(ms, "DeactivateConstraints")();
    Slot<void(int, float)>(ms, "MarkerChanged")(12, 0.05f);
    EXPECT_FLOAT_EQ(ms.GetPositions().loopStart, 0.2f) << "constraints off: the slot changes nothing";
    mBuilder->SetFromElsewhere(12, 0.05f);
    EXPECT_FLOAT_EQ(ms.GetPositions().loopStart, 0.05f) << "the parameter still moves it, unconstrained";
    Slot<void()>(ms, "ActivateConstraints")();
    Slot<void(int, float)>(ms, "MarkerChanged")(12, 0.05f);
    // With constraints on again the same request stops at the sample start, 0.1.
    EXPECT_FLOAT_EQ(ms.GetPositions().loopStart, 0.1f);
}

TEST_F(MarkerTest, ADoubleClickResetsTheHoveredMarkerInAGesture)
{
    SampleMarker& marker = BuildMarker();
    const juce::Point<float> at{362.0f, 5.0f};
    marker.mouseMove(DeclarativeUI::MouseOn(marker, at, at, juce::ModifierKeys()));
    // The double click acts on the hovered marker, so the rest of the test means nothing unless
    // the sample end is hovered first.
    ASSERT_EQ(marker.GetHoveredMarker(), kSampleEnd);
    marker.mouseDoubleClick(DeclarativeUI::MouseOn(marker, at, at));
    // The default 0 is below the start: the end stays at its lower bound, written back, and
    // lowers the loop with it; each write has its own gesture.
    EXPECT_FLOAT_EQ(Value(11), 0.1f);
    EXPECT_FLOAT_EQ(Value(12), 0.1f);
    EXPECT_FLOAT_EQ(Value(13), 0.1f);
    const std::vector<std::string> journal = mBuilder->Take();
    for (const char* id : {"11", "12", "13"})
    {
        const auto begin = std::find(journal.begin(), journal.end(), std::string("begin ") + id);
        const auto end = std::find(journal.begin(), journal.end(), std::string("end ") + id);
        // Both must be found before they are compared. A missing end line would otherwise equal
        // the end of the journal and pass as coming later.
        ASSERT_NE(begin, journal.end()) << id;
        ASSERT_NE(end, journal.end()) << id;
        EXPECT_LT(begin, end) << id;
    }
}

TEST_F(MarkerTest, TheOutsideShadeAndTheBottomLineFollowTheirFlags)
{
    // Builds a new marker for each attribute string and returns the items by value, as the paint
    // object goes away with the call.
    const auto paintOf = [this](const std::string& attributes) {
        SampleViews::FlatPaint paint;
        BuildMarker(attributes).BuildPaint(paint);
        return paint.Items();
    };
    const auto plain = paintOf("");
    const auto bare = paintOf(R"(fill-outside-markers="0")");
    ASSERT_EQ(bare.size() + 2, plain.size()) << "the two shaded areas outside the sample markers";
    // The shades reach from the component's edges to the sample markers: 0.1 x 400 = 40 pixels on
    // the left, and from 360 to 400 on the right.
    EXPECT_EQ(plain[0].rect, juce::Rectangle<float>(0.0f, 0.0f, 40.0f, 100.0f));
    EXPECT_EQ(plain[1].rect, juce::Rectangle<float>(360.0f, 0.0f, 40.0f, 100.0f));

    const auto lined = paintOf(R"(with-bottom-line="1")");
    ASSERT_EQ(lined.size(), plain.size() + 1);
    // The bottom line is the last item and so lies on top of the others.
    const juce::Rectangle<float> line = lined.back().rect;
    EXPECT_EQ(line.getX(), 40.0f);
    EXPECT_EQ(line.getRight(), 360.0f);
    EXPECT_EQ(line.getBottom(), 100.0f) << "along the bottom edge between the sample markers";
}

TEST_F(MarkerTest, TheColourAttributesByName)
{
    SampleMarker& marker = BuildMarker(R"(sample-marker-color="#ff00ff00")");
    const AttributesDescription& description = marker.GetAttributesDescription();
    EXPECT_EQ(description.GetName(), "samplemarker");
    EXPECT_GT(description.GetAttributes().size(), 4u) << "beside the SmartComponent entries";
    // Only the sample colour is set in the document, so it alone differs from its default. The
    // other three show that the getter reports the default when nothing is given.
    const struct
    {
        const char* name;
        juce::uint32 fallback;
        juce::uint32 built;
    } entries[] = {{"sample-marker-color", 0xFFFFFFFFu, 0xFF00FF00u},
                   {"loop-marker-color", 0xFFFFFFFFu, 0xFFFFFFFFu},
                   {"marker-hover-color", 0x00FFFFFFu, 0x00FFFFFFu},
                   {"loop-fill-color", 0x00FFFFFFu, 0x00FFFFFFu}};
    for (const auto& e : entries)
    {
        const AttributeInfo& info = description.GetAttributeInfo(e.name);
        EXPECT_EQ(info.mDefault.ToColour().getARGB(), e.fallback) << e.name;
        EXPECT_EQ(info.mGetter(marker).ToColour().getARGB(), e.built) << e.name;
    }

    // Setting a kind's colour by name recolours both of its markers.
    const auto painted = [&marker](juce::uint32 argb) {
        SampleViews::FlatPaint paint;
        marker.BuildPaint(paint);
        return std::count_if(paint.Items().begin(), paint.Items().end(),
                             [argb](const auto& item) { return item.colour.getARGB() == argb; });
    };
    const long greens = painted(0xFF00FF00u);
    // Without at least one green item, the comparison of the counts after recolouring would hold
    // for two zeros.
    ASSERT_GT(greens, 0);
    description.GetAttributeInfo("sample-marker-color").mSetter(marker, AttributeValue(juce::Colour(0xFFFF0000u)));
    EXPECT_EQ(description.GetAttributeInfo("sample-marker-color").mGetter(marker).ToColour().getARGB(), 0xFFFF0000u);
    EXPECT_EQ(painted(0xFF00FF00u), 0);
    EXPECT_EQ(painted(0xFFFF0000u), greens);
    description.GetAttributeInfo("loop-fill-color").mSetter(marker, AttributeValue(juce::Colour(0x400000FFu)));
    EXPECT_EQ(description.GetAttributeInfo("loop-fill-color").mGetter(marker).ToColour().getARGB(), 0x400000FFu);

    // The hover and fill colours repaint the marker when they change, and only then.
    marker.setVisible(true);
    auto& repaints = DeclarativeUI::RepaintCounter::InstallOn(marker);
    // The order of the rows matters. The first repeats the fill colour set just above and expects
    // no repaint, the second changes it, and the last repeats the hover colour from the row
    // before.
    const struct
    {
        const char* attribute;
        juce::uint32 argb;
        int repaints;
    } changes[] = {{"loop-fill-color", 0x400000FFu, 0}, {"loop-fill-color", 0x40FF0000u, 1},
                   {"marker-hover-color", 0xFF00FFFFu, 1}, {"marker-hover-color", 0xFF00FFFFu, 0}};
    for (const auto& change : changes)
    {
        const int before = repaints.count;
        description.GetAttributeInfo(change.attribute).mSetter(marker, AttributeValue(juce::Colour(change.argb)));
        EXPECT_EQ(repaints.count - before, change.repaints) << change.attribute << " " << std::hex << change.argb;
    }
}

// Paint items: the two outside shades, [the loop fill,] then per marker its line and its flag.
juce::uint32 LineColour(const SampleViews::FlatPaint& paint, std::size_t first, int marker)
{
    // Each marker takes two items, so its line is at first + 2 x marker and its flag right behind.
    // Pass 2 for first when there is no loop fill and 3 when there is.
    return paint.Items().at(first + 2 * static_cast<std::size_t>(marker)).colour.getARGB();
}

TEST_F(MarkerTest, PaintedColoursOfTheHoverAndOfAnInactiveLoop)
{
    // Expected colours are in marker order: sample start, sample end, loop start, loop end. An
    // inactive loop is drawn with alpha 0x66, or 102 of 255, and keeps it under the hover, with or
    // without a hover colour. Halfway to white turns a 0 channel into 0x7F.
    const struct
    {
        const char* hoverAttribute;
        int hovered;
        bool loopActive;
        juce::uint32 expected[4];
    } cases[] = {
        {"", kNoMarker, false, {0xFF00FF00u, 0xFF00FF00u, 0x660000FFu, 0x660000FFu}},
        {"", kNoMarker, true, {0xFF00FF00u, 0xFF00FF00u, 0xFF0000FFu, 0xFF0000FFu}},
        // No hover colour: the marker's own colour halfway to white.
        {"", kSampleEnd, true, {0xFF00FF00u, 0xFF7FFF7Fu, 0xFF0000FFu, 0xFF0000FFu}},
        {"", kLoopStart, false, {0xFF00FF00u, 0xFF00FF00u, 0x667F7FFFu, 0x660000FFu}},
        {R"(marker-hover-color="#ffff0000")", kSampleStart, true, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF0000FFu}},
        {R"(marker-hover-color="#ffff0000")", kLoopEnd, false, {0xFF00FF00u, 0xFF00FF00u, 0x660000FFu, 0x66FF0000u}},
    };
    for (const auto& c : cases)
    {
        // Set before the build, because BuildMarker forwards the value to the new marker.
        mBuilder->mParams[14].mValue = c.loopActive ? 1.0f : 0.0f;
        SampleMarker& marker =
            BuildMarker(std::string(R"(sample-marker-color="#ff00ff00" loop-marker-color="#ff0000ff" )") +
                        c.hoverAttribute);
        marker.SetHoveredMarker(c.hovered);
        SampleViews::FlatPaint paint;
        marker.BuildPaint(paint);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(LineColour(paint, 2, i), c.expected[i])
                << "marker " << i << " hovered " << c.hovered << " active " << c.loopActive << c.hoverAttribute;
            // Index 2 is the first line, after the two shades, so the flags are at 3, 5, 7 and 9.
            EXPECT_EQ(paint.Items()[3 + 2 * static_cast<std::size_t>(i)].colour.getARGB(), c.expected[i])
                << "the flag in the line's colour, marker " << i;
        }
    }
}

TEST_F(MarkerTest, TheLoopFillAndTheTuneAndFeedbackLines)
{
    const auto paintOf = [this](const std::string& attributes, const std::string& moreParams = {}) {
        SampleViews::FlatPaint paint;
        BuildMarker(attributes, moreParams).BuildPaint(paint);
        return paint.Items();
    };
    const std::size_t plain = paintOf("").size();
    const auto filled = paintOf(R"(loop-fill-color="#400000ff")");
    // The fill is a single item at index 2, after the shades and before the markers, so the lines
    // and flags are drawn over it. It runs from 0.2 x 400 = 80 to 0.6 x 400 = 240.
    ASSERT_EQ(filled.size(), plain + 1);
    EXPECT_FLOAT_EQ(filled[2].rect.getX(), 80.0f) << "between the loop markers";
    EXPECT_FLOAT_EQ(filled[2].rect.getRight(), 240.0f);
    EXPECT_EQ(filled[2].rect.getY(), 0.0f);
    EXPECT_EQ(filled[2].rect.getBottom(), 100.0f);
    EXPECT_EQ(filled[2].colour.getARGB(), 0x400000FFu);
    EXPECT_EQ(paintOf(R"(loop-fill-color="#00ffffff")").size(), plain) << "transparent white: no fill";
    // Four items fewer, since each of the two loop markers loses its line and its flag.
    EXPECT_EQ(paintOf(R"(loop-fill-color="#400000ff" hide-loop-markers-when-unactive="1")").size(), plain - 4)
        << "a hidden loop has neither markers nor fill";

    // Optional parameters, appended to the five standard ones through the second argument of
    // BuildMarker.
    constexpr const char* kLines = R"(<multiple_params title="Tune Position" param="15"/>)"
                                   R"(<multiple_params title="Feedback" param="16"/>)";
    mBuilder->mParams[15] = test::ButtonTestParam(0, 0.25f, "Tune Position");
    mBuilder->mParams[16] = test::ButtonTestParam(0, 0.0f, "Feedback");
    // The tune line is there in each case. The feedback line appears at 0.5 but not at the limits
    // 0 and 1.
    const struct
    {
        float feedback;
        std::size_t extra;
    } feedbacks[] = {{0.0f, 1}, {1.0f, 1}, {0.5f, 2}};
    for (const auto& f : feedbacks)
    {
        mBuilder->mParams[16].mValue = f.feedback;
        mBuilder->mParams[15].mValue = 0.25f;
        SampleMarker& marker = BuildMarker(R"(sample-marker-color="#ff00ff00")", kLines);
        // BuildMarker only forwards parameters 10 to 14, so these two have to be sent here.
        mBuilder->SetFromElsewhere(15, 0.25f);
        mBuilder->SetFromElsewhere(16, f.feedback);
        SampleViews::FlatPaint paint;
        marker.BuildPaint(paint);
        ASSERT_EQ(paint.Items().size(), plain + f.extra) << "feedback " << f.feedback;
        // Both lines come after the ordinary items, so the tune line is at the index equal to
        // their count.
        const auto& tune = paint.Items()[plain];
        // 0.25 x 400 = 100, and the line is 2 pixels wide and centred on it, so it starts at 99.
        EXPECT_EQ(tune.rect, juce::Rectangle<float>(99.0f, 0.0f, 2.0f, 100.0f)) << "the tune line";
        EXPECT_EQ(tune.colour.getARGB(), 0x66FFFFFFu);
        if (f.extra == 2)
        {
            EXPECT_EQ(paint.Items().back().rect, juce::Rectangle<float>(199.0f, 0.0f, 2.0f, 100.0f));
            EXPECT_EQ(paint.Items().back().colour.getARGB(), 0xCC00FF00u) << "the sample start's colour, alpha 204";
        }
    }
}

TEST_F(MarkerTest, TheFullLoopShapeFromTheDocument)
{
    // Expected height of the flag's tip, in the order of the shapes below: on the bottom edge for
    // half, and half of the 15 pixel flag higher for full.
    const float apexY[] = {100.0f, 92.5f};
    int i = 0;
    for (const char* shape : {R"(loop-markers-shape="half")", R"(loop-markers-shape="full")"})
    {
        SampleMarker& marker = BuildMarker(shape);
        const SampleViews::Triangle& flag = marker.GetShapes()[kLoopStart];
        EXPECT_FLOAT_EQ(flag[2].y, apexY[i]) << shape;
        EXPECT_FLOAT_EQ(flag[2].x, 80.0f + 15.0f) << shape;
        ++i;
    }
    EXPECT_FLOAT_EQ(BuildMarker(R"(loop-markers-shape="round")").GetShapes()[kLoopEnd][2].y, 100.0f)
        << "any other text keeps the half shape";
}

TEST_F(MarkerTest, HoverSlotsLockAndOptimalZoom)
{
    SampleMarker& marker = BuildMarker();
    const struct
    {
        const char* slot;
        int hovered;
    } hovers[] = {{"TrimStartHover", kSampleStart}, {"TrimEndHover", kSampleEnd}, {"LoopStartHover", kLoopStart},
                  {"LoopEndHover", kLoopEnd},       {"NoHover", kNoMarker}};
    for (const auto& h : hovers)
    {
        // Each slot replaces the hover of the one before, and NoHover comes last so that it has
        // something to clear.
        Slot<void()>(marker, h.slot)();
        EXPECT_EQ(marker.GetHoveredMarker(), h.hovered) << h.slot;
    }

    // Sets a hover again, as the loop above ended with none and the exit would otherwise have
    // nothing to clear.
    Slot<void()>(marker, "LoopEndHover")();
    marker.mouseExit(DeclarativeUI::MouseOn(marker, {5.0f, 5.0f}, {5.0f, 5.0f}, juce::ModifierKeys()));
    EXPECT_EQ(marker.GetHoveredMarker(), kNoMarker) << "leaving clears the hover";

    std::vector<std::pair<double, double>> zooms;
    // The signal passes the length first and the start second, and the pairs keep that order.
    auto connection = test::ListenTo<void(double, double)>(
        marker, "OptimalZoom", [&zooms](double length, double start) { zooms.emplace_back(length, start); });
    Slot<void()>(marker, "SendOptimalZoom")();
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_FLOAT_EQ(static_cast<float>(zooms[0].first), 0.8f) << "sample end minus sample start";
    EXPECT_FLOAT_EQ(static_cast<float>(zooms[0].second), 0.1f) << "from the sample start";

    // Locked, a parameter change moves the markers unconstrained.
    Slot<void(int)>(marker, "LockUpdate")(1);
    // 0.05 is below the sample start at 0.1, a value the constraints would refuse.
    mBuilder->SetFromElsewhere(12, 0.05f);
    EXPECT_FLOAT_EQ(marker.GetPositions().loopStart, 0.05f) << "below the sample start while locked";
    Slot<void(int)>(marker, "LockUpdate")(0);
    // The same value has to be sent again for the constraint to show, as the check follows a new
    // parameter change and not the unlocking alone.
    mBuilder->SetFromElsewhere(12, 0.05f);
    EXPECT_FLOAT_EQ(marker.GetPositions().loopStart, 0.1f) << "released: kept at the sample start";
}

TEST_F(MarkerTest, CreationErrors)
{
    Reset();
    // An element without parameters is refused as a whole. The expected message names the
    // component by its title.
    EXPECT_FALSE(Build(R"(<samplemarker title="M" x="0" y="0" w="400" h="100"/>)"));
    EXPECT_EQ(mBuilder->GetLastErrorMessage(),
              "Missing parameters for component 'M' (jucecorvanelib/src/widgets/SampleMarker:660)");
    Reset();
    // The parameters are present this time, so the build cannot fail for the reason above and the
    // clash of the two width attributes is what gets reported.
    EXPECT_FALSE(Build(R"(<samplemarker title="M" x="0" y="0" w="400" h="100" min-loop-w="1" min-loop-w-in-ms="1">)" +
                       std::string(kParams) + "</samplemarker>"));
    const std::string error = mBuilder->GetLastError();
    const std::string exclusive = "[SampleMarker] Attributesmin-loop-w and min-loop-w-in-ms are exclusive for component M";
    // The error may have other text in front, so the message is searched for and compared from
    // where it begins, character by character.
    const std::size_t at = error.find(exclusive);
    ASSERT_NE(at, std::string::npos) << error;
    ExpectLocatedText(error.substr(at), exclusive, "jucecorvanelib/src/widgets/SampleMarker", 607);
    // A failed build must not leave a half-made marker that can be found by name.
    EXPECT_EQ(mBuilder->FindComponent("M"), nullptr);
}

} // namespace
