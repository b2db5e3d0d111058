// The two knobs over the code-drawn one, built by the real builder road: the picture-centred
// knob's centre rectangle (relative and absolute), its image errors, tints and hover pictures;
// the sliding knob's thumb along the track and its errors.

#include "jucecorvanelib/src/widgets/sliders/views/SlidingKnob.h"
#include "jucecorvanelib/src/widgets/sliders/views/SoftImageKnob.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/MidiAssignable.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderColours.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

const juce::Colour kThumb(0xFFFF0000u);
using Corvane::JuceCorvaneLib::test::kTrack;
const juce::Colour kPicture(0xFF00FF00u);
const juce::Colour kHoverPicture(0xFFFF00FFu);

/// The pixel is `expected` within 2 in each channel (blends round either way).
::testing::AssertionResult Near(juce::Colour pixel, juce::Colour expected)
{
    const auto close = [](juce::uint8 a, juce::uint8 b) { return std::abs(int(a) - int(b)) <= 2; };
    if (close(pixel.getAlpha(), expected.getAlpha()) && close(pixel.getRed(), expected.getRed()) &&
        close(pixel.getGreen(), expected.getGreen()) && close(pixel.getBlue(), expected.getBlue()))
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << pixel.toDisplayString(true) << " != " << expected.toDisplayString(true);
}

/// Puts the knob's main parameter in MIDI learn: the view's learn colour turns non-transparent.
juce::Colour StartLearning(ISlider& slider)
{
    MidiAssignable& learn = slider.GetMidiAssignable(slider.GetMainParamId());
    learn.GetKinds().mMidiAssignable = true;
    learn.GetMarks().mLearnMode = true;
    return slider.GetLearnColour();
}

/// A picture knob whose hover zone a test sets directly.
class ZonedImageKnob : public SoftImageKnob
{
public:
    using SoftImageKnob::SoftImageKnob;
    using SoftKnob::mHoverZone;
};

class ImageKnobs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        WritePng(mTree.Path("centre.png"), 20, 10, kPicture);
        WritePng(mTree.Path("span.png"), 8, 8, juce::Colours::white);
        mRoot.setSize(200, 200);
    }
    void TearDown() override
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }

    /// Builds one knob element of w x h on the continuous test parameter; "" or the builder's error.
    std::string Build(const std::string& tag, const std::string& attributes, int w = 100, int h = 80,
                      float value = 0.25f)
    {
        const std::string gui = mTree.Touch(
            "gui.xml", "<rootnode><components x=\"0\" y=\"0\" w=\"200\" h=\"200\"><" + tag + " title=\"knob\" x=\"0\" y=\"0\" w=\"" +
                           std::to_string(w) + "\" h=\"" + std::to_string(h) +
                           "\" param=\"100\" fg-color=\"ffff0000\" bg-color=\"ff404040\" " + attributes +
                           "/></components></rootnode>");
        TearDown();
        mBuilder = std::make_unique<WidgetTestBuilder>(nullptr, nullptr, &mRoot, 0);
        if (!mBuilder->BuildUI(gui, "", "", false, nullptr))
            return mBuilder->GetLastError();
        mBuilder->mTable.SetValue(kFakeContinuousId, value);
        return {};
    }
    template <class Knob> Knob& Get()
    {
        auto* knob = dynamic_cast<Knob*>(mBuilder->FindComponent("knob"));
        EXPECT_NE(knob, nullptr);
        return *knob;
    }
    juce::Image Paint(SoftKnob& knob, const std::string& name)
    {
        juce::Image image(juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            knob.DrawComponent(g);
        }
        KeepWidgetSnapshot(image, name);
        return image;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
};

TEST_F(ImageKnobs, TheCentreRectangleIsResolvedAfterLoading)
{
    struct Case
    {
        const char* attributes;
        juce::Rectangle<float> rectangle;
        bool relative;
    };
    const Case cases[] = {
        // One relative attribute switches all four: x, y 0 and h 1.0 by default.
        {R"(center-image="centre.png" center-image-relative-w="0.5")", {0, 0, 50, 80}, true},
        {R"(center-image="centre.png" center-image-relative-x="0.1" center-image-relative-y="0.25")", {10, 20, 100, 80}, true},
        // Absolute without a size: the picture's own.
        {R"(center-image="centre.png" center-image-x="30" center-image-y="35")", {30, 35, 20, 10}, false},
        {R"(center-image="centre.png" center-image-w="40")", {0, 0, 40, 10}, false},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(Build("softimageknob", c.attributes), "") << c.attributes;
        SoftImageKnob& knob = Get<SoftImageKnob>();
        EXPECT_EQ(knob.mRelativeRectangle, c.relative) << c.attributes;
        EXPECT_EQ(knob.GetCenterImageRectangle(), c.rectangle) << c.attributes;
        // With only "center-image" the hovered centre shows the same picture.
        EXPECT_EQ(knob.GetImagePath("center-hover-image"), knob.GetImagePath("center-image")) << c.attributes;
    }
    // Without "center-image" the rectangle stays as read, even with a hover picture.
    ASSERT_EQ(Build("softimageknob", R"(center-hover-image="centre.png" center-image-relative-w="0.5")"), "");
    EXPECT_EQ(Get<SoftImageKnob>().GetCenterImageRectangle(), juce::Rectangle<float>(0, 0, 0.5f, 1));

    // The picture drawn in its rectangle, at twice the size at twice the reference height.
    ASSERT_EQ(Build("softimageknob", R"(center-image="centre.png" center-image-x="30" center-image-y="35")"), "");
    SoftImageKnob& knob = Get<SoftImageKnob>();
    juce::Image image = Paint(knob, "softimageknob_centre");
    EXPECT_EQ(image.getPixelAt(40, 40), kPicture);
    EXPECT_NE(image.getPixelAt(40, 48), kPicture);
    knob.setSize(200, 160);
    image = Paint(knob, "softimageknob_centre_twice");
    EXPECT_EQ(image.getPixelAt(62, 72), kPicture);
    EXPECT_EQ(image.getPixelAt(98, 88), kPicture);
    EXPECT_NE(image.getPixelAt(58, 72), kPicture);
}

TEST_F(ImageKnobs, PictureErrorsNameTheirAttributeAndFile)
{
    struct Case
    {
        const char* attributes;
        const char* error;
    };
    // Each text carries the view's source and the line of its check.
    const Case cases[] = {
        {"", "Can't find center-hover-image  for component knob"
             "(jucecorvanelib/src/widgets/sliders/views/SoftImageKnob:43)"},
        {R"(center-image="nosuch.png")", "Can't find center-image nosuch.png for component knob"
                                         "(jucecorvanelib/src/widgets/sliders/views/SoftImageKnob:36)"},
        {R"(center-image="centre.png" center-hover-image="none.png")",
         "Can't find center-hover-image none.png for component knob"
         "(jucecorvanelib/src/widgets/sliders/views/SoftImageKnob:43)"},
        {R"(center-hover-image="centre.png" span-hover-image="gone.png")",
         "Can't find span-hover-image gone.png for component knob"
         "(jucecorvanelib/src/widgets/sliders/views/SoftImageKnob:47)"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Build("softimageknob", c.attributes).empty()) << c.attributes;
        EXPECT_EQ(mBuilder->GetLastErrorMessage(), c.error) << c.attributes;
    }
}

TEST_F(ImageKnobs, BackgroundTintAndSlots)
{
    ASSERT_EQ(Build("softimageknob", R"(center-image="centre.png" bg-image="span.png" bg-image-color="ff0000ff")"), "");
    SoftImageKnob& knob = Get<SoftImageKnob>();
    EXPECT_EQ(knob.mBgImageColour.getARGB(), 0xFF0000FFu);
    // The white background picture tinted blue over the whole knob (away from the ring and the
    // centre picture at the top-left).
    const juce::Image image = Paint(knob, "softimageknob_tint");
    EXPECT_EQ(image.getPixelAt(90, 70).getARGB(), 0xFF0000FFu);
    ASSERT_TRUE(CallSlot<void(const std::string&)>(knob, "SetBgImageColor", std::string("00000000")));
    EXPECT_EQ(Paint(knob, "softimageknob_untinted").getPixelAt(90, 70).getARGB(), 0xFFFFFFFFu);
    // The span hover colour shows only over the ring: away from it, the slot asks no repaint.
    knob.setVisible(true);
    RepaintCounter& repaints = RepaintCounter::InstallOn(knob);
    repaints.count = 0;
    ASSERT_TRUE(CallSlot<void(const std::string&)>(knob, "SetBgImageColor", std::string("ff0000ff")));
    ASSERT_EQ(repaints.count, 1) << "the background tint repaints";
    ASSERT_EQ(knob.GetHoverZone(), 2);
    ASSERT_TRUE(CallSlot<void(const std::string&)>(knob, "SetSpanHoverImageColor", std::string("80ff0000")));
    EXPECT_EQ(knob.mSpanHoverImageColour.getARGB(), 0x80FF0000u);
    EXPECT_EQ(repaints.count, 1);
    SetAttribute(knob, "center-image-w", AttributeValue(12.0));
    EXPECT_FLOAT_EQ(knob.mCenterW, 12.0f);
}

TEST_F(ImageKnobs, DescriptionEntriesStoreAndRepaintAsDescribed)
{
    struct Case
    {
        const char* tag;
        const char* entry;
        AttributeValue fallback;
        AttributeValue value;
        int repaints; ///< for a changed value; the same value again never repaints
    };
    const AttributeValue unset{juce::Colour(0x00FFFFFFu)};
    const Case cases[] = {
        {"softimageknob", "bg-image-color", unset, AttributeValue(juce::Colour(0xFF112233u)), 1},
        {"softimageknob", "span-hover-image-color", unset, AttributeValue(juce::Colour(0x80445566u)), 1},
        {"softimageknob", "center-image-x", AttributeValue(0.0f), AttributeValue(3.0f), 0},
        {"softimageknob", "center-image-y", AttributeValue(0.0f), AttributeValue(4.0f), 0},
        {"softimageknob", "center-image-w", AttributeValue(-1.0f), AttributeValue(12.0f), 0},
        {"softimageknob", "center-image-h", AttributeValue(-1.0f), AttributeValue(6.0f), 0},
        {"slidingknob", "thumb-angle", AttributeValue(0.15707964f), AttributeValue(0.3f), 1},
        {"slidingknob", "thumb-position", AttributeValue(int32_t{0}), AttributeValue(int32_t{2}), 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        ASSERT_EQ(Build(c.tag, R"(center-image="centre.png")"), "");
        SoftKnob& knob = Get<SoftKnob>();
        EXPECT_TRUE(knob.GetAttributesDescription().GetAttributeInfo(c.entry).mDefault == c.fallback);
        knob.setVisible(true);
        RepaintCounter& repaints = RepaintCounter::InstallOn(knob);
        repaints.count = 0;
        SetAttribute(knob, c.entry, c.value);
        EXPECT_TRUE(GetAttribute(knob, c.entry) == c.value);
        EXPECT_EQ(repaints.count, c.repaints);
        SetAttribute(knob, c.entry, c.value);
        EXPECT_EQ(repaints.count, c.repaints) << "the same value again";
    }
    // The image entries: the path stored under the key of the same name (as found in the resources);
    // a new one loads that picture.
    WritePng(mTree.Path("hover.png"), 20, 10, kHoverPicture);
    ASSERT_EQ(Build("softimageknob", R"(center-image="centre.png" span-hover-image="span.png")"), "");
    SoftImageKnob& knob = Get<SoftImageKnob>();
    EXPECT_EQ(GetAttribute(knob, "span-hover-image").ToStringView(), mTree.Path("span.png"));
    EXPECT_EQ(GetAttribute(knob, "center-hover-image").ToStringView(), mTree.Path("centre.png"));
    for (const char* entry : {"center-image", "center-hover-image", "span-hover-image"})
    {
        SCOPED_TRACE(entry);
        EXPECT_TRUE(knob.GetAttributesDescription().GetAttributeInfo(entry).mDefault ==
                    AttributeValue(std::string()));
        EXPECT_EQ(knob.GetAttributesDescription().GetAttributeInfo(entry).mFlags, AttributeInfo::kImagePath);
        SetAttribute(knob, entry, AttributeValue(std::string("hover.png")));
        EXPECT_EQ(GetAttribute(knob, entry).ToStringView(), mTree.Path("hover.png"));
        EXPECT_EQ(knob.GetImage(entry).getPixelAt(5, 5), kHoverPicture);
    }
}

TEST_F(ImageKnobs, TheSlidingThumbFollowsTheValueByItsPosition)
{
    ASSERT_EQ(Build("slidingknob", R"(angle="2.670354" thumb-position="standard")", 100, 100, 1.0f), "");
    SlidingKnob& knob = Get<SlidingKnob>();
    const float e = 0.15707964f / 5.340708f;
    struct Case
    {
        int position;
        float value;
        float start;
    };
    for (const Case& c : {Case{SlidingKnob::kThumbStandard, 1.0f, 1.0f - e}, Case{SlidingKnob::kThumbStandard, 0.0f, 0.0f},
                          Case{SlidingKnob::kThumbCentered, 0.0f, -e / 2.0f}, Case{SlidingKnob::kThumbLeft, 0.5f, 0.5f - e},
                          Case{SlidingKnob::kThumbRight, 0.5f, 0.5f}})
    {
        knob.mThumbPosition = c.position;
        const auto [start, length] = knob.GetThumbSpan(c.value);
        EXPECT_NEAR(start, c.start, 1e-6f) << c.position << " at " << c.value;
        EXPECT_NEAR(length, e, 1e-6f);
    }
    knob.mThumbPosition = SlidingKnob::kThumbStandard;
    EXPECT_NEAR(e, 0.0294f, 1e-4f);
    EXPECT_NEAR(knob.GetThumbSpan(1.0f).first, 0.9706f, 1e-4f);

    // At 1 the thumb sits at the track's end: thumb colour there, track colour before it.
    const juce::Image image = Paint(knob, "slidingknob_at_1");
    const SoftKnobGeometry geometry =
        SoftKnobGeometry::Effective(knob.GetSettings(), knob.getWidth(), knob.getHeight(), false, 0.0f, false);
    const auto at = [&](float v) {
        const juce::Point<float> p = geometry.PointAt(geometry.Theta(v), geometry.CentreLineRadius());
        return image.getPixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_EQ(at(0.985f), kThumb);
    EXPECT_EQ(at(0.9f), kTrack);
    EXPECT_EQ(at(0.5f), kTrack);

    // Centered at 0 the thumb reaches before the track's start and is clamped to the track.
    knob.mThumbPosition = SlidingKnob::kThumbCentered;
    mBuilder->mTable.SetValue(kFakeContinuousId, 0.0f);
    knob.UpdateViewFromModel(knob.GetMainParamId());
    const juce::Image centered = Paint(knob, "slidingknob_centered_at_0");
    const auto centeredAt = [&](float v) {
        const juce::Point<float> p = geometry.PointAt(geometry.Theta(v), geometry.CentreLineRadius());
        return centered.getPixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_EQ(centeredAt(0.01f), kThumb);
    EXPECT_NE(centeredAt(-0.01f), kThumb);

    // The live entries: the keyword parser, NaN never stored.
    const AttributeInfo& position = knob.GetAttributesDescription().GetAttributeInfo("thumb-position");
    EXPECT_EQ(static_cast<int>(position.mParser("knob", "right")), SlidingKnob::kThumbRight);
    SetAttribute(knob, "thumb-angle", AttributeValue(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FLOAT_EQ(knob.mThumbAngle, 0.15707964f);
}

// The element's own thumb angle and "reverse": reversed at 0, the wider thumb sits at the track's end.
TEST_F(ImageKnobs, TheSlidingKnobReadsItsThumbAngleAndReverse)
{
    struct Case
    {
        const char* reverse;
        juce::Colour atEnd;
        juce::Colour atStart;
    };
    for (const Case& c : {Case{"0", kTrack, kThumb}, Case{"1", kThumb, kTrack}})
    {
        SCOPED_TRACE(c.reverse);
        ASSERT_EQ(Build("slidingknob", std::string(R"(angle="2.670354" thumb-angle="0.3" reverse=")") + c.reverse + "\"",
                        100, 100, 0.0f),
                  "");
        SlidingKnob& knob = Get<SlidingKnob>();
        EXPECT_FLOAT_EQ(knob.mThumbAngle, 0.3f);
        const float e = 0.3f / 5.340708f;
        EXPECT_NEAR(knob.GetThumbSpan(0.0f).second, e, 1e-6f);
        const juce::Image image = Paint(knob, std::string("slidingknob_reverse_") + c.reverse);
        const SoftKnobGeometry geometry =
            SoftKnobGeometry::Effective(knob.GetSettings(), knob.getWidth(), knob.getHeight(), false, 0.0f, false);
        const auto at = [&](float v) {
            const juce::Point<float> p = geometry.PointAt(geometry.Theta(v), geometry.CentreLineRadius());
            return image.getPixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
        };
        // A thumb of e = 0.056: its middle, well past the default thumb's 0.029.
        EXPECT_EQ(at(1.0f - 0.045f), c.atEnd);
        EXPECT_EQ(at(0.045f), c.atStart);
        EXPECT_EQ(at(0.5f), kTrack);
    }
}

// "span-hover-image-color" written on the element is the span picture's tint.
TEST_F(ImageKnobs, TheSpanHoverColourIsReadFromTheElement)
{
    ASSERT_EQ(Build("softimageknob", R"(center-image="centre.png" span-hover-image-color="ff0000ff")"), "");
    EXPECT_EQ(Get<SoftImageKnob>().mSpanHoverImageColour.getARGB(), 0xFF0000FFu);
}

// The span hover picture is drawn over the whole knob only while the pointer is over the ring.
TEST_F(ImageKnobs, TheSpanHoverImageShowsOnlyOverTheRing)
{
    RecordingGenerator generator;
    ZonedImageKnob knob("knob", ISliderAttribute{}, &generator, {100});
    knob.setSize(40, 40);
    ASSERT_TRUE(knob.SetImagePath("span-hover-image", "span.png", true));
    const juce::Colour under(0xFF000000u);
    struct Case
    {
        int zone;
        juce::uint32 colour;
        juce::Colour expected;
        const char* what;
    };
    const Case cases[] = {
        {2, kSoftKnobUnsetColour, under, "outside the knob: not drawn"},
        {0, kSoftKnobUnsetColour, under, "over the centre: not drawn"},
        {1, kSoftKnobUnsetColour, juce::Colours::white, "no colour: the picture as it is"},
        {1, 0x00FF0000u, under, "a colour with alpha 0 hides it"},
        {1, 0xFF0000FFu, juce::Colour(0xFF0000FFu), "tinted"},
        {1, 0x800000FFu, under.overlaidWith(juce::Colour(0x800000FFu)), "tinted once, without the plain picture"},
    };
    for (const Case& c : cases)
    {
        knob.mHoverZone = c.zone;
        knob.mSpanHoverImageColour = juce::Colour(c.colour);
        juce::Image image(juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            g.fillAll(under);
            knob.DrawBackgroundImage(g);
        }
        EXPECT_TRUE(Near(image.getPixelAt(20, 20), c.expected)) << c.what;
    }
}

// A picture knob repaints on every enter and every exit, where the code-drawn knob repaints only
// when the hover changes its look (enter) or its hover zones are on (exit); leaving it from the
// ring ends the ring's hover.
TEST_F(ImageKnobs, EnteringAndLeavingAPictureKnobAlwaysRepaint)
{
    RecordingGenerator generator;
    const auto event = [](juce::Component& c) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {50.0f, 50.0f}, {}, 0.0f, 0.0f,
                                0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), {50.0f, 50.0f},
                                juce::Time::getCurrentTime(), 0, false);
    };
    // The repaints of an enter and of the exit after it; hovering leaves the centre's look as it is.
    const auto repaints = [&](SoftKnob& knob, bool coloursSet) {
        knob.setSize(100, 100);
        knob.setVisible(true); // only a visible component asks for repaints
        SoftKnobSettings& settings = knob.GetSettings();
        settings.mCenterColour = settings.mCenterHoverColour = juce::Colour(0xFF202020u);
        settings.mCenterColoursSet = coloursSet;
        RepaintCounter& areas = RepaintCounter::InstallOn(knob);
        areas.areas.clear();
        knob.mouseEnter(event(knob));
        const std::size_t entering = areas.areas.size();
        knob.mouseExit(event(knob));
        return std::make_pair(entering, areas.areas.size() - entering);
    };
    struct Case
    {
        bool coloursSet;
        std::size_t moreOnEnter;
        std::size_t moreOnExit;
    };
    for (const Case c : {Case{false, 1, 1}, Case{true, 1, 0}})
    {
        SoftKnob drawn("knob", ISliderAttribute{}, &generator, {100});
        SoftImageKnob picture("knob", ISliderAttribute{}, &generator, {100});
        const auto base = repaints(drawn, c.coloursSet);
        const auto counted = repaints(picture, c.coloursSet);
        EXPECT_EQ(counted.first, base.first + c.moreOnEnter) << "enter, hover zones " << c.coloursSet;
        EXPECT_EQ(counted.second, base.second + c.moreOnExit) << "exit, hover zones " << c.coloursSet;
    }

    ZonedImageKnob knob("knob", ISliderAttribute{}, &generator, {100});
    knob.setSize(100, 100);
    knob.GetSettings().mCenterColoursSet = true;
    knob.mHoverZone = 1;
    knob.setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    knob.mouseExit(event(knob));
    EXPECT_EQ(knob.GetHoverZone(), 2);
    EXPECT_EQ(knob.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

// The span hover colour repaints the knob only while the pointer is over the ring.
TEST_F(ImageKnobs, TheSpanHoverColourRepaintsOverTheRing)
{
    RecordingGenerator generator;
    ZonedImageKnob knob("knob", ISliderAttribute{}, &generator, {100});
    knob.setSize(100, 80);
    const XmlFixture element(R"(<softimageknob center-image="centre.png"/>)");
    SShared shared;
    knob.SetViewAttributes(element.Root(), shared);
    knob.setVisible(true);
    RepaintCounter& repaints = RepaintCounter::InstallOn(knob);
    for (const int zone : {2, 0, 1})
    {
        knob.mHoverZone = zone;
        repaints.count = 0;
        ASSERT_TRUE(CallSlot<void(const std::string&)>(knob, "SetSpanHoverImageColor", std::string("80ff0000")));
        EXPECT_EQ(knob.mSpanHoverImageColour.getARGB(), 0x80FF0000u);
        EXPECT_EQ(repaints.count, zone == 1 ? 1 : 0) << "zone " << zone;
    }
}

// The hovered centre shows "center-hover-image"; in MIDI learn the centre picture is drawn
// again in the learn colour.
TEST_F(ImageKnobs, TheCentrePictureHoversAndTakesTheLearnTint)
{
    WritePng(mTree.Path("hover.png"), 20, 10, kHoverPicture);
    ASSERT_EQ(Build("softimageknob", R"(center-image="centre.png" center-hover-image="hover.png")"), "");
    SoftImageKnob& knob = Get<SoftImageKnob>();
    const auto centre = [&](bool hovered) {
        juce::Image image(juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            knob.DrawCenter(g, hovered, true);
        }
        return image.getPixelAt(3, 3);
    };
    EXPECT_EQ(centre(false), kPicture);
    EXPECT_EQ(centre(true), kHoverPicture);

    const juce::Colour learn = StartLearning(knob);
    ASSERT_NE(learn.getAlpha(), 0);
    EXPECT_TRUE(Near(centre(false), kPicture.overlaidWith(learn)));
    EXPECT_TRUE(Near(centre(true), kHoverPicture.overlaidWith(learn)));
}

// Hovered, the arcs keep "ring-thickness": the hover ring thickness does not thin the track.
TEST_F(ImageKnobs, TheSlidingKnobsArcsKeepTheRingThicknessWhileHovered)
{
    const char* attributes = R"(angle="2.670354" ring-thickness="0.4" hover-ring-thickness="0.1")";
    ASSERT_EQ(Build("slidingknob", attributes, 100, 100, 0.0f), "");
    SlidingKnob& knob = Get<SlidingKnob>();
    knob.SetForcedHover(true);
    const juce::Image image = Paint(knob, "slidingknob_hovered");
    const SoftKnobGeometry geometry =
        SoftKnobGeometry::Effective(knob.GetSettings(), knob.getWidth(), knob.getHeight(), false, 0.0f, false);
    ASSERT_FLOAT_EQ(geometry.mRingThickness, 0.4f);
    // Just inside the 0.4 ring's inner edge, far outside a 0.1 ring.
    const juce::Point<float> p = geometry.PointAt(geometry.Theta(0.5f), geometry.BaseRadius() * 0.64f);
    EXPECT_EQ(image.getPixelAt(static_cast<int>(p.x), static_cast<int>(p.y)), kTrack);
}

// In MIDI learn the sliding knob covers its whole track, thumb included, in the learn colour.
TEST_F(ImageKnobs, TheSlidingKnobsLearnArcCoversTheTrack)
{
    ASSERT_EQ(Build("slidingknob", R"(angle="2.670354")", 100, 100, 1.0f), "");
    SlidingKnob& knob = Get<SlidingKnob>();
    const juce::Colour learn = StartLearning(knob);
    ASSERT_NE(learn.getAlpha(), 0);
    const juce::Image image = Paint(knob, "slidingknob_learn");
    const SoftKnobGeometry geometry =
        SoftKnobGeometry::Effective(knob.GetSettings(), knob.getWidth(), knob.getHeight(), false, 0.0f, false);
    const auto at = [&](float v) {
        const juce::Point<float> p = geometry.PointAt(geometry.Theta(v), geometry.CentreLineRadius());
        return image.getPixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_TRUE(Near(at(0.985f), kThumb.overlaidWith(learn)));
    EXPECT_TRUE(Near(at(0.5f), kTrack.overlaidWith(learn)));
    EXPECT_TRUE(Near(at(0.02f), kTrack.overlaidWith(learn)));
}

TEST_F(ImageKnobs, SlidingKnobErrors)
{
    // The view's errors carry its source and their own lines, whatever the build.
    EXPECT_FALSE(Build("slidingknob", R"(thumb-position="Left")").empty());
    EXPECT_EQ(mBuilder->GetLastErrorMessage(),
              "knob: thumb-position unknown: 'Left'.(jucecorvanelib/src/widgets/sliders/views/SlidingKnob:71)");
    // Bipolar fails before the thumb is read.
    EXPECT_FALSE(Build("slidingknob", R"(bipolar="1" thumb-position="Left")").empty());
    EXPECT_EQ(mBuilder->GetLastErrorMessage(),
              "knob: SlidingKnob can't be bipolar.(jucecorvanelib/src/widgets/sliders/views/SlidingKnob:53)");
    ASSERT_EQ(Build("slidingknob", ""), "");
    EXPECT_EQ(Get<SlidingKnob>().mThumbPosition, SlidingKnob::kThumbStandard);
}

} // namespace
