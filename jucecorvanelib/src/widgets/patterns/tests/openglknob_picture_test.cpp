// The OpenGL knob's picture as ring segments: the value arc and the pointer at the ends of the
// scale and for bipolar knobs, the MIDI-learn blend, and the knob built from a document.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/patterns/OpenGLSlider.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Checks the knob's picture on two levels. PlanPicture is called directly and its list of rings
// compared by angle, radius, colour and segment count, which needs neither a window nor a GL
// context. The fixture tests then build knobs from documents, check their attributes and learn
// outline, and draw them into software images whose pixels are compared. The rings come in a fixed
// order that the index checks rely on: body, grey sector, two end dots, the two bands of the value
// arc if present, the centre dot if bipolar, and the pointer last.
constexpr float kEps = 1e-5f;
const juce::Colour kDisc(0xFF20A0FFu);

/// The rings drawn with their angles (an empty range draws nothing).
std::vector<std::pair<float, float>> Angles(const std::vector<KnobRing>& rings)
{
    std::vector<std::pair<float, float>> angles;
    for (const KnobRing& ring : rings)
        angles.emplace_back(ring.mStart, ring.mEnd);
    return angles;
}

TEST(OpenGLKnobPicture, ArcsAndPointerAtTheEndsOfTheScaleAndBipolarCentre)
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    constexpr float a0 = OpenGLSlider::kScaleStart;
    constexpr float a1 = a0 + OpenGLSlider::kScaleSpan;
    constexpr float p = OpenGLSlider::kPointerWidth;
    struct Case
    {
        float v;
        bool bipolar;
        std::vector<std::pair<float, float>> angles;
    };
    // Angles grow clockwise on the screen, with 4.712389 (three quarters of a turn) at the top.
    // The sector starts at 1.0471976, which is the scale's end 7.3303829 less a full turn, and
    // runs to the scale's start, so it fills exactly the gap at the bottom.
    const std::pair<float, float> body{0, twoPi}, sector{1.0471976f, a0}, dot{0, twoPi};
    for (const Case& c : {
             // The pointer slides across its own width so that it never leaves the scale: it spans
             // from v * p before the value's angle to (1 - v) * p after it. At 0 it lies wholly
             // after the start, at 1 wholly before the end, and at 0.25 it reaches 0.25 p back and
             // 0.75 p forward. A knob that is not bipolar keeps its two arc bands even when empty
             // (a0 to a0), giving seven rings; a bipolar one drops them at the centre, giving six,
             // and has eight elsewhere.
             Case{0.0f, false, {body, sector, dot, dot, {a0, a0}, {a0, a0}, {a0, a0 + p}}},
             Case{1.0f, false, {body, sector, dot, dot, {a0, a1}, {a0, a1}, {a1 - p, a1}}},
             Case{0.5f, true, {body, sector, dot, dot, dot, {4.712389f - 0.5f * p, 4.712389f + 0.5f * p}}},
             Case{0.25f, true, {body, sector, dot, dot, {a0 + 0.25f * OpenGLSlider::kScaleSpan, 4.712389f},
                                {a0 + 0.25f * OpenGLSlider::kScaleSpan, 4.712389f}, dot,
                                {a0 + 0.25f * OpenGLSlider::kScaleSpan - 0.25f * p,
                                 a0 + 0.25f * OpenGLSlider::kScaleSpan + 0.75f * p}}},
         })
    {
        const std::vector<std::pair<float, float>> angles =
            Angles(OpenGLSlider::PlanPicture(100.0f, c.v, c.bipolar, kDisc, juce::Colour(0u)));
        // Sizes must agree before the loop indexes both lists.
        ASSERT_EQ(angles.size(), c.angles.size()) << c.v << " bipolar " << c.bipolar;
        for (std::size_t i = 0; i < angles.size(); ++i)
        {
            EXPECT_NEAR(angles[i].first, c.angles[i].first, kEps) << c.v << " ring " << i;
            EXPECT_NEAR(angles[i].second, c.angles[i].second, kEps) << c.v << " ring " << i;
        }
    }
    // Pins the end of the scale to a number, since the cases above take it from the class's own
    // constants and would follow any change to them.
    EXPECT_NEAR(a1, 7.3303829f, kEps);
}

TEST(OpenGLKnobPicture, SizesFollowTheWidthAndTheLearnColourBlendsHalfway)
{
    // At 0.5 a bipolar knob has no arc bands, so index 4 is the centre dot here and not an arc.
    const std::vector<KnobRing> plain = OpenGLSlider::PlanPicture(256.0f, 0.5f, true, kDisc, juce::Colour(0u));
    EXPECT_EQ(plain[0].mCentre, GLPoint(128.0f, 137.0f));
    EXPECT_FLOAT_EQ(plain[0].mOuterRadius, 94.0f);
    EXPECT_EQ(plain[4].mCentre, GLPoint(128.0f, 10.0f)) << "the bipolar centre dot";
    EXPECT_EQ(plain[0].mInnerColour, juce::Colour(0xFF252525u));
    const std::vector<KnobRing> learn = OpenGLSlider::PlanPicture(256.0f, 0.5f, true, kDisc, juce::Colour(0x80FF0000u));
    // The learn colour is passed with alpha 0x80, yet the expected mix uses opaque red at one
    // half; an alpha of 0, as in the plain picture, leaves the colours alone.
    EXPECT_EQ(learn[0].mInnerColour, juce::Colour(0xFF252525u).interpolatedWith(juce::Colour(0xFFFF0000u), 0.5f));
    EXPECT_EQ(learn[2].mInnerColour, kDisc.interpolatedWith(juce::Colour(0xFFFF0000u), 0.5f));
}

TEST(OpenGLKnobPicture, TheGreySectorEndDotsAndInnerRadii)
{
    const std::vector<KnobRing> plain = OpenGLSlider::PlanPicture(256.0f, 0.75f, false, kDisc, juce::Colour(0u));
    ASSERT_EQ(plain.size(), 7u);
    const juce::Colour grey(0xFF373737u);
    EXPECT_EQ(plain[1].mInnerColour, grey);
    EXPECT_EQ(plain[1].mOuterColour, grey);
    const std::vector<KnobRing> learn = OpenGLSlider::PlanPicture(256.0f, 0.75f, false, kDisc, juce::Colour(0x80FF0000u));
    EXPECT_EQ(learn[1].mInnerColour, grey.interpolatedWith(juce::Colour(0xFFFF0000u), 0.5f)) << "the learn blend";
    // Ring 4 is the shaded band and begins at radius 75, ring 5 the band in the disc colour from
    // 82, and ring 6 the pointer, which reaches further in, to 65. The end dots sit 65 to either
    // side of the centre's x of 128.
    const struct
    {
        std::size_t ring;
        GLPoint centre;
        float inner;
    } cases[] = {
        {2, {63.0f, 235.0f}, 8.0f},  {3, {193.0f, 235.0f}, 8.0f}, // the end dots
        {4, {128.0f, 137.0f}, 75.0f}, {5, {128.0f, 137.0f}, 82.0f}, {6, {128.0f, 137.0f}, 65.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ring);
        EXPECT_EQ(plain[c.ring].mCentre, c.centre);
        EXPECT_FLOAT_EQ(plain[c.ring].mInnerRadius, c.inner);
    }
}

TEST(OpenGLKnobPicture, EachStepHasItsSegmentCountAndTheInnerBandShadesTowardTheBody)
{
    const juce::Colour body(0xFF252525u);
    // Going 70 % from the disc's (32, 160, 255) to the body's (37, 37, 37) gives about (35, 74,
    // 102).
    const juce::Colour m = kDisc.interpolatedWith(body, 0.7f);
    const struct
    {
        bool bipolar;
        std::vector<int> segments;
    } cases[] = {{false, {40, 40, 15, 15, 40, 40, 2}}, {true, {40, 40, 15, 15, 40, 40, 15, 2}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bipolar);
        // The value 0.75 is off the bipolar centre, so both kinds of knob have their arc bands and
        // indices 4 and 5 mean the same in each.
        const std::vector<KnobRing> rings = OpenGLSlider::PlanPicture(256.0f, 0.75f, c.bipolar, kDisc, juce::Colour(0u));
        ASSERT_EQ(rings.size(), c.segments.size());
        for (std::size_t i = 0; i < rings.size(); ++i)
        {
            EXPECT_EQ(rings[i].mSegments, c.segments[i]) << "step " << i + 1;
        }
        EXPECT_EQ(rings[4].mInnerColour, body) << "the shaded band starts dark";
        EXPECT_EQ(rings[4].mOuterColour, m) << "and ends 70 % of the way from the disc colour to the body";
        EXPECT_EQ(rings[5].mInnerColour, kDisc);
        EXPECT_EQ(rings[5].mOuterColour, kDisc);
    }
}

class OpenGLKnobTest : public PadChainGui
{
};

TEST_F(OpenGLKnobTest, BuiltFromADocumentItIsDrawnInOpenGLAndTurnsItsParameter)
{
    AddContinuous(2200, "Drive", 0.25f);
    // The attribute is an expression: "2 - 1" comes out as 1, hence bipolar. The malformed "1 # 2"
    // at the end of the test is refused by the same route.
    BuildOrFail("<opengl_knob title=\"k\" x=\"0\" y=\"0\" w=\"50\" h=\"50\" param=\"2200\" disc_color=\"#FF20A0FF\" "
                "bipolar=\"2 - 1\"/>");
    OpenGLSlider& knob = Find<OpenGLSlider>("k");
    EXPECT_TRUE(knob.NeedsOpenGLRepaint());
    EXPECT_TRUE(knob.mBipolar);
    EXPECT_EQ(knob.mDiscColour, kDisc);
    Drag(knob, {25, 25}, {25, 0});
    EXPECT_GT(Value(2200), 0.25f) << "the slider's own drag";

    // The learn outline: only a learn or assignment target of a highlighting mode gets it.
    MidiAssignable& learn = knob.GetMidiAssignable(2200);
    // One mark changes at a time, so each check shows what is still lacking: the outline needs a
    // mode that highlights and the selection as target together.
    learn.GetKinds().mMidiAssignable = true;
    EXPECT_FALSE(knob.ShowsLearnOutline());
    learn.GetMarks().mLearnMode = true;
    EXPECT_FALSE(knob.ShowsLearnOutline()) << "highlighted, but not the target";
    learn.GetMarks().mSelectedForMidiCC = true;
    EXPECT_TRUE(knob.ShowsLearnOutline());
    learn.GetMarks().mLearnMode = false;
    EXPECT_FALSE(knob.ShowsLearnOutline()) << "the target of no mode";
    learn.GetMarks().mSelectedForMidiCC = false;

    EXPECT_NE(Build("<opengl_knob title=\"k\" w=\"50\" h=\"50\" param=\"2200\" bipolar=\"1 # 2\"/>")
                  .find("Unknown character or missing operator"),
              std::string::npos);
}

TEST_F(OpenGLKnobTest, TheDiscColourAndBipolarComeFromTheNodeOrItsStyleAndDefaultToNone)
{
    AddContinuous(2200, "Drive", 0.25f);
    const struct
    {
        const char* attributes;
        juce::uint32 disc;
        bool bipolar;
    } cases[] = {
        {"", 0u, false},
        {R"(disc_color="#FF20A0FF" bipolar="1")", kDisc.getARGB(), true},
        {R"(predefined-style="knobs")", 0xFF10FF10u, true},
    };
    // The style is in the document for every case, but only the last one names it; the first
    // proves that a style merely being defined changes nothing.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        BuildOrFail(std::string(R"(<opengl_knob title="k" x="0" y="0" w="50" h="50" param="2200" )") + c.attributes + "/>",
                    R"(<predefined-style title="knobs" disc_color="#FF10FF10" bipolar="1"/>)");
        const OpenGLSlider& knob = Find<OpenGLSlider>("k");
        EXPECT_EQ(knob.mDiscColour, juce::Colour(c.disc));
        EXPECT_EQ(knob.mBipolar, c.bipolar);
    }
}

TEST_F(OpenGLKnobTest, APictureShowsTheSlidersOwnReadingOfTheValue)
{
    AddContinuous(2200, "Drive", 0.0f);
    BuildOrFail("<opengl_knob title=\"k\" x=\"0\" y=\"0\" w=\"64\" h=\"64\" param=\"2200\" disc_color=\"#FF20A0FF\" "
                "style-reverse=\"1\"/>");
    OpenGLSlider& knob = Find<OpenGLSlider>("k");
    juce::Image image(juce::Image::ARGB, 64, 64, true, juce::SoftwareImageType());
    {
        // The inner block ends the Graphics before the pixels are read.
        juce::Graphics g(image);
        knob.DrawComponent(g);
    }
    // (32, 12) lies on the value arc's outer band at the top of the scale (see below).
    EXPECT_EQ(image.getPixelAt(32, 12), kDisc) << "a reversed slider at 0 shows the whole arc";
}

TEST_F(OpenGLKnobTest, TheSoftwarePictureIsTheOpenGLOne)
{
    AddContinuous(2200, "Drive", 0.0f);
    BuildOrFail("<opengl_knob title=\"k\" x=\"0\" y=\"0\" w=\"64\" h=\"64\" param=\"2200\" disc_color=\"#FF20A0FF\"/>");
    OpenGLSlider& knob = Find<OpenGLSlider>("k");
    const auto draw = [&] {
        juce::Image image(juce::Image::ARGB, 64, 64, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        knob.DrawComponent(g);
        return image;
    };
    // The centre is (32, 34.25): (32, 12) lies on the value arc's outer band at the top of the
    // scale, (32, 52) in the grey sector of the scale's gap, (32, 34) in the body's hole.
    const juce::Image atZero = draw();
    // At this width everything is a quarter of the 256 wide picture. The point is 22.25 above the
    // centre, or 89 at full size: beyond the outer band's inner radius of 82 and within the body's
    // 94.
    EXPECT_EQ(atZero.getPixelAt(32, 12), juce::Colour(0xFF252525u)) << "the body: no arc at 0";
    EXPECT_EQ(atZero.getPixelAt(32, 52), juce::Colour(0xFF373737u)) << "the grey sector below";
    EXPECT_EQ(atZero.getPixelAt(32, 34).getAlpha(), 0) << "nothing inside the body's inner radius";
    SetFromModel(2200, 1.0f);
    const juce::Image atOne = draw();
    // With the value at 1 the pointer is at the far end of the scale, so this pixel shows the arc
    // and not the pointer.
    EXPECT_EQ(atOne.getPixelAt(32, 12), kDisc) << "the value arc over the top at 1";
    EXPECT_EQ(atOne.getPixelAt(32, 52), juce::Colour(0xFF373737u));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
