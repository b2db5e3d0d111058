// The code-drawn knob built by the real builder road over the test parameters: it binds and
// follows its parameter, its live attributes and slots act on the drawing, its hover zones
// stay quiet without features, and a bad attribute fails the build with the builder's error.

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/sliders/views/SoftKnob.h"
#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"

#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderColours.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/graphics/tests/helpers/ImageFiles.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"

#include <boost/any.hpp>
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <cmath>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using Corvane::JuceCorvaneLib::test::kSpan;
using Corvane::JuceCorvaneLib::test::kTrack;

class SoftKnobView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        mRoot.setSize(200, 100);
    }
    /// The built tree goes before the builder, whose parameters it is bound to.
    void TearDown() override
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }

    /// Builds one knob of 100 x 100 (or that height) on the continuous test parameter (value 0.25).
    bool Build(const std::string& attributes, int height = 100, int param = kFakeContinuousId)
    {
        const std::string gui = mTree.Touch(
            "gui.xml", R"(<rootnode><components x="0" y="0" w="200" h=")" + std::to_string(std::max(100, height)) +
                           R"(">
              <softknob title="knob" x="0" y="0" w="100" h=")" + std::to_string(height) +
                           R"(" param=")" + std::to_string(param) + R"(" fg-color="ffff0000" bg-color="ff404040" )" + attributes +
                           R"(/></components></rootnode>)");
        TearDown();
        mRoot.setSize(200, std::max(100, height));
        mBuilder = std::make_unique<WidgetTestBuilder>(nullptr, nullptr, &mRoot, 0);
        return mBuilder->BuildUI(gui, "", "", false, nullptr);
    }

    SoftKnob& Knob()
    {
        auto* knob = dynamic_cast<SoftKnob*>(mBuilder->FindComponent("knob"));
        EXPECT_NE(knob, nullptr);
        return *knob;
    }

    juce::Image Snapshot(const std::string& name)
    {
        SoftKnob& knob = Knob();
        juce::Image image(juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            knob.DrawComponent(g);
        }
        KeepWidgetSnapshot(image, "softknob_view_" + name);
        return image;
    }

    /// The pixel on the ring's centre line at value v.
    juce::Colour RingAt(const juce::Image& image, float value)
    {
        SoftKnob& knob = Knob();
        SoftKnobGeometry geometry =
            SoftKnobGeometry::Effective(knob.GetSettings(), knob.getWidth(), knob.getHeight(), false, 0.0f, false);
        const juce::Point<float> p = geometry.PointAt(geometry.Theta(value), geometry.CentreLineRadius());
        return image.getPixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    void CallTextSlot(const std::string& name, const std::string& argument)
    {
        SignalSlotEntry entry;
        ASSERT_TRUE(Knob().GetSlot(name, entry)) << name;
        boost::any_cast<std::function<void(const std::string&)>>(entry.value)(argument);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
};

} // namespace

TEST_F(SoftKnobView, BuildsBindsAndFollowsItsParameter)
{
    ASSERT_TRUE(Build(R"(angle="2.0" center-color="ff00c000")")) << mBuilder->GetLastError();
    SoftKnob& knob = Knob();
    EXPECT_EQ(knob.GetViewName(), "softknob");
    EXPECT_FLOAT_EQ(knob.GetSettings().mLeftAngle, 2.0f);

    juce::Image image = Snapshot("bound_0_25");
    EXPECT_EQ(RingAt(image, 0.2f), kSpan);
    EXPECT_EQ(RingAt(image, 0.3f), kTrack);
    EXPECT_EQ(image.getPixelAt(50, 50).getARGB(), 0xFF00C000u);

    mBuilder->mTable.SetValue(kFakeContinuousId, 0.75f);
    image = Snapshot("bound_0_75");
    EXPECT_EQ(RingAt(image, 0.7f), kSpan);
    EXPECT_EQ(RingAt(image, 0.8f), kTrack);
}

TEST_F(SoftKnobView, CentreTextAndNeedleWithoutTheKnobFont)
{
    // The shipped icon font "Corvane.ttf" is not among the test's resources: the default font
    // stands in, said once for the whole program. An earlier test may have said it already, so
    // two knobs are built in a fresh program.
    const std::string attributes =
        R"(center-color="ff00c000" center-value-color="ffffffff" center-text-display="1" center-text="A")";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LogCapture log({"gui"});
            const bool built = Build(attributes) && Build(attributes);
            const std::vector<std::string> lines = log.Lines();
            const auto reports = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                return line.find("Font Corvane.ttf not existing") != std::string::npos;
            });
            std::_Exit(built && reports == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    ASSERT_TRUE(Build(attributes)) << mBuilder->GetLastError();
    const juce::Image image = Snapshot("needle_0_25");
    // The needle runs from 1.05 c R0 inwards over 0.6 of that, along theta(0.25).
    SoftKnob& knob = Knob();
    const SoftKnobGeometry geometry =
        SoftKnobGeometry::Effective(knob.GetSettings(), knob.getWidth(), knob.getHeight(), false, 0.0f, false);
    const float length = 1.05f * geometry.mCenterSize * geometry.BaseRadius();
    const juce::Point<float> p = geometry.PointAt(geometry.Theta(0.25f), 0.8f * length);
    EXPECT_EQ(image.getPixelAt(static_cast<int>(p.x), static_cast<int>(p.y)).getARGB(), 0xFFFFFFFFu);
}

TEST_F(SoftKnobView, CentreValueTextWithoutTheMappingIsTheShownValueWithOneDecimal)
{
    // The knob at 0.62 shows its value as text; it is drawn as the fixed text it stands for.
    const auto paint = [&](const std::string& text, const std::string& name) {
        EXPECT_TRUE(Build(R"(center-text-display="1" center-text-color="ffffffff" center-text-size="20" )" + text))
            << mBuilder->GetLastError();
        mBuilder->mTable.SetValue(kFakeContinuousId, 0.62f);
        return Snapshot(name);
    };
    const auto same = [](const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                    return false;
        return true;
    };
    const juce::Image shown = paint(
        R"(center-text-display-value="1" center-text-value-display-mapping="0" center-text="x")", "value_text_0_62");
    EXPECT_TRUE(same(shown, paint(R"(center-text="0.6")", "value_text_fixed_0_6")));
    EXPECT_FALSE(same(shown, paint(R"(center-text="0.62")", "value_text_fixed_0_62")));
}

TEST_F(SoftKnobView, LiveAttributesAndSlots)
{
    ASSERT_TRUE(Build("")) << mBuilder->GetLastError();
    SoftKnob& knob = Knob();
    const AttributesDescription& description = knob.GetAttributesDescription();
    EXPECT_EQ(description.GetName(), "softknob");
    // The slider's own entries come with it; entries the knob keeps to its reader do not.
    EXPECT_NO_THROW(description.GetAttributeInfo("reverse"));
    EXPECT_NO_THROW(description.GetAttributeInfo("ring-gradient-direction"));
    EXPECT_THROW(description.GetAttributeInfo("left-angle"), std::out_of_range);
    EXPECT_THROW(description.GetAttributeInfo("hover-radius"), std::out_of_range);

    // A centre colour set by its entry turns the hover zones on; the layer text is parsed.
    description.GetAttributeInfo("center-color").mSetter(knob, AttributeValue(juce::Colour(0xFF00C000u)));
    EXPECT_TRUE(knob.GetSettings().mCenterColoursSet);
    const AttributeInfo& layer = description.GetAttributeInfo("center-position");
    EXPECT_EQ(static_cast<int>(layer.mParser("center-position", "over-outlines")), kCenterOverOutlines);
    // A bad layer through the entry reads as it does through the XML reader.
    try
    {
        layer.mParser("center-position", "top");
        ADD_FAILURE() << "a bad center-position was accepted";
    }
    catch (const CException& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("center-position: unknown center-shadow-position : 'top'"
                                              "(jucecorvanelib/src/widgets/sliders/views/SoftKnob:",
                                              0),
                  0u)
            << e.what();
    }
    const juce::Colour gradient = juce::Colour(0xFF0000FFu);
    description.GetAttributeInfo("ring-gradient-color").mSetter(knob, AttributeValue(std::string("ff0000ff")));
    ASSERT_EQ(knob.GetSettings().mRingGradient.mStops.size(), 1u);
    EXPECT_EQ(knob.GetSettings().mRingGradient.mStops[0].mColour, gradient);

    CallTextSlot("SetCenterText", "Hi");
    EXPECT_EQ(knob.GetSettings().mCenterText, "Hi");
    CallTextSlot("SetRingHoverColor", "ff112233");
    EXPECT_EQ(knob.GetSettings().mRingHoverColour.getARGB(), 0xFF112233u);
}

TEST_F(SoftKnobView, CentreValueSlotLeavesHoverZonesOff)
{
    ASSERT_TRUE(Build("")) << mBuilder->GetLastError();
    SoftKnob& knob = Knob();
    CallTextSlot("SetCenterValueColor", "ff00ff00");
    EXPECT_EQ(knob.GetSettings().mCenterValueMaxColour.getARGB(), 0xFF00FF00u);
    EXPECT_FALSE(knob.GetSettings().mCenterColoursSet);

    // Without a feature reporting its own parameter the zone stays 2.
    ASSERT_TRUE(Build(R"(center-color="ff00c000")")) << mBuilder->GetLastError();
    SoftKnob& coloured = Knob();
    const juce::MouseEvent move(juce::Desktop::getInstance().getMainMouseSource(), {50.0f, 10.0f}, {}, 0.0f, 0.0f,
                                0.0f, 0.0f, 0.0f, &coloured, &coloured, juce::Time::getCurrentTime(), {50.0f, 10.0f},
                                juce::Time::getCurrentTime(), 0, false);
    coloured.mouseMove(move);
    EXPECT_EQ(coloured.GetHoverZone(), 2);
    EXPECT_FALSE(coloured.IsViewHovered());
    EXPECT_TRUE(coloured.CanFeaturesTakeMouse());
}

TEST_F(SoftKnobView, TheHitRadiusAndTheSpanSquares)
{
    // Half the smaller side is 50: a radius of 0.5 hits up to 25 px (rounded down) from the centre.
    ASSERT_TRUE(Build(R"(hittest-radius="0.5")")) << mBuilder->GetLastError();
    struct Case
    {
        int x;
        int y;
        bool hit;
    };
    for (const Case c : {Case{50, 50, true}, Case{75, 50, true}, Case{75, 51, true}, Case{76, 50, false},
                         Case{50, 80, false}, Case{95, 95, false}})
        EXPECT_EQ(Knob().hitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    ASSERT_TRUE(Build("")) << mBuilder->GetLastError();
    EXPECT_TRUE(Knob().hitTest(95, 95)) << "no radius: the whole component";

    // A d x d square on a circle about the centre; values out of range clamp, NaN counts as 0.
    SoftKnob& knob = Knob();
    const juce::Rectangle<float> top = knob.GetSpanBounds(0.5f, 10.0f);
    EXPECT_FLOAT_EQ(top.getWidth(), 10.0f);
    EXPECT_FLOAT_EQ(top.getHeight(), 10.0f);
    EXPECT_NEAR(top.getCentreX(), 50.0f, 1e-3f);
    EXPECT_LT(top.getCentreY(), 50.0f);
    EXPECT_EQ(knob.GetSpanBounds(1.5f, 10.0f), knob.GetSpanBounds(1.0f, 10.0f));
    EXPECT_EQ(knob.GetSpanBounds(-0.5f, 10.0f), knob.GetSpanBounds(0.0f, 10.0f));
    EXPECT_EQ(knob.GetSpanBounds(std::nanf(""), 10.0f), knob.GetSpanBounds(0.0f, 10.0f));
    EXPECT_NE(knob.GetSpanBounds(0.0f, 10.0f), knob.GetSpanBounds(1.0f, 10.0f));
    const float radius = top.getCentre().getDistanceFrom({50.0f, 50.0f});
    EXPECT_NEAR(knob.GetSpanBounds(0.0f, 10.0f).getCentre().getDistanceFrom({50.0f, 50.0f}), radius, 1e-3f);
}

/// A knob whose feature part reports parameter 101 under the pointer on every move.
class ZoneKnob : public SoftKnob
{
public:
    using SoftKnob::SoftKnob;
    bool HandleMouseEvent(int type, const juce::MouseEvent& event, std::int32_t& paramId) override
    {
        if (type == kSliderMouseMove)
            paramId = 101;
        return SoftKnob::HandleMouseEvent(type, event, paramId);
    }
};

TEST_F(SoftKnobView, AFeaturesParameterOverTheRingIsZoneOneAndOverTheCentreZoneZero)
{
    RecordingGenerator generator;
    ZoneKnob knob("knob", ISliderAttribute{}, &generator, {100, 101});
    knob.setSize(100, 100);
    knob.GetSettings().mCenterColoursSet = true;
    const auto moveTo = [&](juce::Point<float> at) {
        knob.mouseMove(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f,
                                        0.0f, 0.0f, &knob, &knob, juce::Time::getCurrentTime(), at,
                                        juce::Time::getCurrentTime(), 0, false));
    };
    const SoftKnobGeometry geometry =
        SoftKnobGeometry::Effective(knob.GetSettings(), knob.getWidth(), knob.getHeight(), false, 0.0f, false);
    const juce::Point<float> ring = geometry.PointAt(geometry.Theta(0.5f), geometry.CentreLineRadius());

    moveTo(ring);
    EXPECT_EQ(knob.GetHoverZone(), 1);
    EXPECT_EQ(knob.GetActiveParamId(), 101) << "the feature's parameter stays active";
    EXPECT_TRUE(knob.IsViewHovered());
    EXPECT_TRUE(knob.CanFeaturesTakeMouse());
    EXPECT_EQ(knob.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));

    moveTo({50.0f, 50.0f});
    EXPECT_EQ(knob.GetHoverZone(), 0);
    EXPECT_EQ(knob.GetActiveParamId(), 100) << "the centre is the main parameter's";
    EXPECT_FALSE(knob.IsViewHovered());
    EXPECT_FALSE(knob.CanFeaturesTakeMouse());
    EXPECT_EQ(knob.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
    std::int32_t id = 101;
    EXPECT_FALSE(knob.SoftKnob::HandleMouseEvent(0, juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(),
                                                                    {50.0f, 50.0f}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                                    &knob, &knob, juce::Time::getCurrentTime(),
                                                                    {50.0f, 50.0f}, juce::Time::getCurrentTime(), 0,
                                                                    false),
                                                  id));
    EXPECT_EQ(id, 100) << "a press in the centre goes to the main parameter";

    // Leaving the knob from the ring: no zone, not hovered, the normal cursor.
    moveTo(ring);
    ASSERT_EQ(knob.GetHoverZone(), 1);
    knob.mouseExit(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {150.0f, 50.0f}, {}, 0.0f, 0.0f,
                                    0.0f, 0.0f, 0.0f, &knob, &knob, juce::Time::getCurrentTime(), {150.0f, 50.0f},
                                    juce::Time::getCurrentTime(), 0, false));
    EXPECT_EQ(knob.GetHoverZone(), 2);
    EXPECT_FALSE(knob.IsViewHovered());
    EXPECT_EQ(knob.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

// Entering the knob repaints it only when hovering changes a colour or a shadow of the centre.
TEST_F(SoftKnobView, EnteringRepaintsOnlyWhenTheHoverChangesTheLook)
{
    const juce::Colour kCentre(0xFF202020u), kOther(0xFF00FF00u);
    struct Case
    {
        const char* what;
        std::function<void(SoftKnobSettings&)> set;
        std::size_t repaints;
    };
    const Case cases[] = {
        {"hover as normal", [](SoftKnobSettings&) {}, 0},
        {"hover colour", [&](SoftKnobSettings& s) { s.mCenterHoverColour = kOther; }, 1},
        {"hover shadow", [](SoftKnobSettings& s) { s.mCenterHoverShadow = true; }, 1},
        {"shadow hover colour", [](SoftKnobSettings& s) { s.mShadowHoverColour = juce::Colour(0x40000000u); }, 1},
        {"ring hover colour", [&](SoftKnobSettings& s) { s.mRingHoverColour = kOther; }, 1},
    };
    RecordingGenerator generator;
    const auto repaintsOnEnter = [&](const std::function<void(SoftKnobSettings&)>& set, bool coloursSet) {
        SoftKnob knob("knob", ISliderAttribute{}, &generator, {100});
        knob.setSize(100, 100);
        knob.setVisible(true); // only a visible component asks for repaints
        SoftKnobSettings& settings = knob.GetSettings();
        settings.mCenterColour = settings.mCenterHoverColour = kCentre;
        set(settings);
        settings.mCenterColoursSet = coloursSet;
        DeclarativeUI::RepaintCounter& areas = DeclarativeUI::RepaintCounter::InstallOn(knob);
        knob.mouseEnter(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {50.0f, 50.0f}, {}, 0.0f,
                                         0.0f, 0.0f, 0.0f, 0.0f, &knob, &knob, juce::Time::getCurrentTime(),
                                         {50.0f, 50.0f}, juce::Time::getCurrentTime(), 0, false));
        return areas.areas.size();
    };
    // What the slider itself repaints on entering, with the centre's hover look off.
    const std::size_t base = repaintsOnEnter([&](SoftKnobSettings& s) { s.mCenterHoverColour = kOther; }, false);
    for (const Case& c : cases)
    {
        EXPECT_EQ(repaintsOnEnter(c.set, true), base + c.repaints) << c.what;
    }
}

// A range repaints the marker areas of both its ends, each grown by the ring's thickness.
TEST_F(SoftKnobView, ARangeRepaintsBothMarkerAreasGrownByTheRing)
{
    RecordingGenerator generator;
    SoftKnob knob("knob", ISliderAttribute{}, &generator, {100});
    knob.setSize(100, 100);
    knob.setVisible(true);
    DeclarativeUI::RepaintCounter& areas = DeclarativeUI::RepaintCounter::InstallOn(knob);
    areas.areas.clear(); // installing repaints the whole knob
    knob.RepaintRange(0.2f, 0.8f);
    ASSERT_EQ(areas.areas.size(), 2u);
    const SoftKnobGeometry geometry =
        SoftKnobGeometry::Effective(knob.GetSettings(), knob.getWidth(), knob.getHeight(), false, 0.0f, false);
    const float values[] = {0.2f, 0.8f};
    for (std::size_t i = 0; i < 2; ++i)
    {
        const juce::Rectangle<float> marker =
            SoftKnobPainter::GetMarkerPath(knob.GetSettings(), geometry, values[i]).getBounds();
        const juce::Rectangle<int> expected = marker.expanded(geometry.RingPixels()).getSmallestIntegerContainer();
        EXPECT_EQ(areas.areas[i], expected.getIntersection(knob.getLocalBounds())) << values[i];
    }
}

// A feedback change repaints once, over both the old and the new range's arc.
TEST_F(SoftKnobView, AFeedbackChangeRepaintsTheUnionOfBothArcs)
{
    RecordingGenerator generator;
    SoftKnob knob("knob", ISliderAttribute{}, &generator, {100});
    knob.setSize(100, 100);
    knob.setVisible(true);
    DeclarativeUI::RepaintCounter& areas = DeclarativeUI::RepaintCounter::InstallOn(knob);
    areas.areas.clear();
    FeedbackRecord previous;
    previous.mLow = 0.05f;
    previous.mHigh = 0.1f;
    FeedbackRecord current;
    current.mLow = 0.9f;
    current.mHigh = 0.95f;
    knob.RepaintFeedback(previous, current);
    ASSERT_EQ(areas.areas.size(), 1u);
    const SoftKnobGeometry geometry =
        SoftKnobGeometry::Effective(knob.GetSettings(), knob.getWidth(), knob.getHeight(), false, 0.0f, false);
    const juce::Rectangle<int> expected = SoftKnobPainter::GetRangeArcBounds(geometry, previous)
                                              .getUnion(SoftKnobPainter::GetRangeArcBounds(geometry, current));
    EXPECT_EQ(areas.areas[0], expected.getIntersection(knob.getLocalBounds()));
}

TEST_F(SoftKnobView, CentreNoiseRegistersItsTextureAndReadsItsAlpha)
{
    WritePng(mTree.Path("img/noise.png"), 8, 8, juce::Colours::grey);
    struct Case
    {
        const char* attributes;
        float alpha;
    };
    for (const Case& c : {Case{R"(center-noise="1" center-noise-texture="img/noise.png" center-noise-alpha="0.25")", 0.25f},
                          Case{R"(center-noise="1" center-noise-texture="img/noise.png")", 1.0f}})
    {
        ASSERT_TRUE(Build(c.attributes)) << c.attributes << ": " << mBuilder->GetLastError();
        SoftKnob& knob = Knob();
        EXPECT_TRUE(knob.GetSettings().mNoise) << c.attributes;
        EXPECT_FLOAT_EQ(knob.GetSettings().mNoiseAlpha, c.alpha) << c.attributes;
        EXPECT_EQ(knob.GetImagePath("center-noise-texture"), mTree.Path("img/noise.png")) << c.attributes;
        EXPECT_EQ(knob.GetImage("center-noise-texture").getWidth(), 8) << c.attributes;
    }
}

TEST_F(SoftKnobView, BadAttributesFailTheBuild)
{
    struct Case
    {
        const char* attributes;
        const char* error;
    };
    const Case cases[] = {
        {R"(center-color="not-a-colour")", "Attribute color malformed not-a-colour"},
        {R"(bipolar="1" reverse-ring-drawing="1")",
         "softknob: bipolar and reverse-ring-drawing can't be used at the same time."},
        // A named centre text font the resources lack fails the element, as the font cache says.
        {R"(center-text-font="missing.ttf")",
         "Font missing.ttf not existing on folder fonts/"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Build(c.attributes)) << c.attributes;
        // The builder's text, then the source location of the throw.
        const std::string expected = std::string("[XML] Error on parse file gui.xml : ") + c.error + "(";
        EXPECT_EQ(mBuilder->GetLastError().substr(0, expected.size()), expected) << mBuilder->GetLastError();
        EXPECT_EQ(mBuilder->FindComponent("knob"), nullptr);
    }
}

// "reverse" turns the painted value (the span) and the main value (the needle) alike.
TEST_F(SoftKnobView, ReverseTurnsThePaintedAndTheMainValue)
{
    ASSERT_TRUE(Build(R"(reverse="1" center-value-color="ff00ff00")")) << mBuilder->GetLastError();
    const juce::Image image = Snapshot("reverse_0_25");
    EXPECT_EQ(RingAt(image, 0.7f), kSpan);
    EXPECT_EQ(RingAt(image, 0.8f), kTrack);
    const SoftKnobGeometry geometry =
        SoftKnobGeometry::Effective(Knob().GetSettings(), 100, 100, false, 0.0f, false);
    const auto needleAt = [&](float value) {
        const juce::Point<float> p = geometry.PointAt(geometry.Theta(value), 0.4f * geometry.BaseRadius());
        return image.getPixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_EQ(needleAt(0.75f).getARGB(), 0xFF00FF00u);
    EXPECT_EQ(needleAt(0.25f).getAlpha(), 0);
}

// Glow sizes are pixels at the height the knob was built with: a knob built 100 high and painted
// 200 high glows as one built 200 high with twice the glow.
TEST_F(SoftKnobView, GlowsScaleWithTheHeightOverTheBuiltHeight)
{
    ASSERT_TRUE(Build(R"(span-glow="8")", 200)) << mBuilder->GetLastError();
    const juce::Image built = Snapshot("glow_built_200");
    ASSERT_TRUE(Build(R"(span-glow="4")", 200)) << mBuilder->GetLastError();
    const juce::Image smaller = Snapshot("glow_built_200_half");
    ASSERT_TRUE(Build(R"(span-glow="4")")) << mBuilder->GetLastError();
    Knob().setSize(100, 200);
    const juce::Image stretched = Snapshot("glow_built_100_painted_200");
    EXPECT_TRUE(SamePixels(built, stretched));
    EXPECT_FALSE(SamePixels(smaller, stretched));
}

namespace
{
/// Records the markers drawn through the virtual slot.
class SoftKnobMarkerRecorder : public SoftKnob
{
public:
    using SoftKnob::SoftKnob;
    void DrawMarker(juce::Graphics& g, float value, juce::Colour base, juce::Colour overlay,
                    std::int32_t paramId) override
    {
        mMarkers.emplace_back(value, paramId);
        SoftKnob::DrawMarker(g, value, base, overlay, paramId);
    }
    std::vector<std::pair<float, std::int32_t>> mMarkers;
};
} // namespace

// A feedback record draws the marker at its value through the slot first, then the range arc over
// it; with high below low only the marker.
TEST_F(SoftKnobView, FeedbackDrawsItsMarkerFirstThenItsRange)
{
    const juce::Colour colour(0xFFFFFF00u), overlay(0xFF0000FFu);
    struct Case
    {
        FeedbackRecord record;
        juce::uint32 atValue; ///< the marker's overlay alone, or the arc's colour over it
        bool rangeDrawn;
    };
    const Case cases[] = {
        {{0.2f, 0.8f, 0.5f, 1.0f, 1.0f}, 0xFFFFFF00u, true},
        {{0.8f, 0.2f, 0.5f, 1.0f, 1.0f}, 0xFF0000FFu, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rangeDrawn);
        RecordingGenerator generator;
        SoftKnobMarkerRecorder knob("knob", ISliderAttribute{}, &generator, {100});
        knob.setSize(100, 100);
        juce::Image image(juce::Image::ARGB, 100, 100, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            knob.DrawFeedback(g, c.record, colour, overlay, 7);
        }
        ASSERT_EQ(knob.mMarkers.size(), 1u);
        EXPECT_FLOAT_EQ(knob.mMarkers[0].first, 0.5f);
        EXPECT_EQ(knob.mMarkers[0].second, 7);
        const SoftKnobGeometry geometry = SoftKnobGeometry::Effective(knob.GetSettings(), 100, 100, false, 0.0f, false);
        const auto ringAt = [&](float value) {
            const juce::Point<float> p = geometry.PointAt(geometry.Theta(value), geometry.CentreLineRadius());
            return image.getPixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
        };
        EXPECT_EQ(ringAt(0.5f).getARGB(), c.atValue);
        EXPECT_EQ(ringAt(0.3f).getAlpha() > 0, c.rangeDrawn);
    }
}

// The repaint areas from the ring's own geometry: on the default 100 x 100 knob R0 = 50, the
// centre line lies at 40 and the ring is 20 thick; values run from -153 to +153 degrees.
TEST_F(SoftKnobView, RepaintAreasFollowTheRingGeometry)
{
    constexpr double kA = 2.670354, kRc = 40.0, kT = 20.0;
    const auto angleOf = [](double v) { return 2.0 * kA * v - kA; };
    const auto pointAt = [](double angle) { return juce::Point<double>(50.0 + kRc * std::sin(angle), 50.0 - kRc * std::cos(angle)); };
    // The box of an arc of the centre line, sampled finely, grown, rounded out, clipped to the knob.
    const auto area = [&](double from, double to, double grow) {
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (int i = 0; i <= 400; ++i)
        {
            const juce::Point<double> p = pointAt(from + (to - from) * i / 400.0);
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        return juce::Rectangle<int>::leftTopRightBottom(
                   static_cast<int>(std::floor(x0 - grow)), static_cast<int>(std::floor(y0 - grow)),
                   static_cast<int>(std::ceil(x1 + grow)), static_cast<int>(std::ceil(y1 + grow)))
            .getIntersection({0, 0, 100, 100});
    };
    RecordingGenerator generator;
    SoftKnob knob("knob", ISliderAttribute{}, &generator, {100});
    knob.setSize(100, 100);
    knob.setVisible(true);
    DeclarativeUI::RepaintCounter& areas = DeclarativeUI::RepaintCounter::InstallOn(knob);

    // A marker is 0.03 wide about its value, grown by the ring's thickness.
    areas.areas.clear();
    knob.RepaintRange(0.2f, 0.8f);
    ASSERT_EQ(areas.areas.size(), 2u);
    EXPECT_EQ(areas.areas[0], area(angleOf(0.185), angleOf(0.215), kT));
    EXPECT_EQ(areas.areas[1], area(angleOf(0.785), angleOf(0.815), kT));

    // A feedback range spans its two ends, grown by T/2 + 3; the old and the new range together. A
    // range across 9 o'clock takes in that point.
    const double ninth = (kA - juce::MathConstants<double>::halfPi) / (2.0 * kA);
    FeedbackRecord previous{0.05f, 0.3f, 0.1f, 1.0f, 1.0f};
    FeedbackRecord current{0.9f, 0.95f, 0.92f, 1.0f, 1.0f};
    areas.areas.clear();
    knob.RepaintFeedback(previous, current);
    ASSERT_EQ(areas.areas.size(), 1u);
    const auto ends = [&](double low, double high, const std::vector<double>& axes) {
        // Only the two ends and the axis points: the arc between them is not sampled.
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        const auto take = [&](juce::Point<double> p) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        };
        take(pointAt(angleOf(low)));
        take(pointAt(angleOf(high)));
        for (const double axis : axes)
        {
            take(pointAt(axis));
            take(pointAt(axis) + juce::Point<double>(1.0, 1.0));
        }
        constexpr double grow = kT / 2.0 + 3.0;
        return juce::Rectangle<int>::leftTopRightBottom(static_cast<int>(std::floor(x0 - grow)),
                                                        static_cast<int>(std::floor(y0 - grow)),
                                                        static_cast<int>(std::ceil(x1 + grow)),
                                                        static_cast<int>(std::ceil(y1 + grow)));
    };
    ASSERT_GT(0.3, ninth);
    const juce::Rectangle<int> expected =
        ends(0.05, 0.3, {-juce::MathConstants<double>::halfPi}).getUnion(ends(0.9, 0.95, {}));
    EXPECT_EQ(areas.areas[0], expected.getIntersection(knob.getLocalBounds()));
}

// What a paint reads of the slider and its drawables: the border flag, thickness and colour,
// the display mode, "value-wrap" for a feature's span, the hover drawable's own background and
// the painted parameter's item count.
TEST_F(SoftKnobView, APaintReadsTheSlidersSettingsAndItsDrawables)
{
    constexpr juce::uint32 kGreen = 0xFF00FF00u, kYellow = 0xFFFFFF00u, kEmpty = 0u;
    struct Probe
    {
        float value, radius; ///< radius in R0
        juce::uint32 colour; ///< 0: nothing painted
    };
    struct Case
    {
        const char* name;
        std::string attributes;
        int param;
        std::function<void(SoftKnob&, juce::Graphics&)> draw;
        std::vector<Probe> probes;
    };
    const auto component = [](SoftKnob& k, juce::Graphics& g) { k.DrawComponent(g); };
    const auto wrappedSpan = [](SoftKnob& k, juce::Graphics& g) {
        k.DrawSpan(g, 0.9f, 0.3f, juce::Colour(0xFFFFFF00u), juce::Colour(kSoftKnobUnsetColour), false);
    };
    const auto hovered = [](SoftKnob& k, juce::Graphics& g) {
        k.SetForcedHover(true);
        k.DrawComponent(g);
    };
    const auto disabledHovered = [](SoftKnob& k, juce::Graphics& g) {
        k.SetForcedHover(true);
        k.setEnabled(false);
        k.DrawComponent(g);
    };
    // No disable colour: the highlight ring stays off while disabled.
    const char* const kHoverBorder =
        R"(border="1" border-thickness="4" border-color="ff00ff00" border-hover-color="ffffff00" disable-color="00000000")";
    constexpr juce::uint32 kBackgroundImage = 0xFF8040C0u;
    WritePng(mTree.Path("img/bg.png"), 4, 4, juce::Colour(kBackgroundImage));
    // The stroked border leaves a trace of the track under it (one step in a channel); the colours
    // told apart here differ by far more.
    const auto nearColour = [](juce::Colour a, juce::Colour b) {
        const auto near = [](juce::uint8 x, juce::uint8 y) { return std::abs(int(x) - int(y)) <= 2; };
        return near(a.getAlpha(), b.getAlpha()) && near(a.getRed(), b.getRed()) && near(a.getGreen(), b.getGreen()) &&
               near(a.getBlue(), b.getBlue());
    };
    const Case cases[] = {
        {"border", R"(border="1" border-thickness="4" border-color="ff00ff00")", kFakeContinuousId, component,
         {{0.7f, 0.98f, kGreen}}},
        {"border_off", R"(border="0" border-thickness="4" border-color="ff00ff00")", kFakeContinuousId, component,
         {{0.7f, 0.98f, kTrack.getARGB()}}},
        {"display_mode_2", "", kFakeContinuousId,
         [](SoftKnob& k, juce::Graphics& g) {
             k.SetDisplayMode(2);
             k.DrawComponent(g);
         },
         {{0.2f, 0.8f, kTrack.getARGB()}}},
        {"value_wrap", R"(value-wrap="1")", kFakeContinuousId, wrappedSpan, {{0.95f, 0.8f, kYellow}, {0.1f, 0.8f, kYellow}}},
        {"no_value_wrap", "", kFakeContinuousId, wrappedSpan, {{0.95f, 0.8f, kYellow}, {0.1f, 0.8f, kEmpty}}},
        // While hovered the highlight ring takes the hover drawable's own "bg-color", not the one it inherits.
        {"hover_own_background", R"(hover-bg-color="ff0000ff")", kFakeContinuousId, hovered,
         {{0.2f, 0.8f, 0xFF0000FFu}, {0.7f, 0.8f, 0xFF0000FFu}}},
        {"hover_inherited_background", "", kFakeContinuousId, hovered,
         {{0.2f, 0.8f, kSpan.getARGB()}, {0.7f, 0.8f, kTrack.getARGB()}}},
        // Four items: dots at 0, 1/3, 2/3 and 1.
        {"item_dots", R"(ring-discrete="1")", kFakeDiscreteId, component,
         {{1.0f / 3.0f, 0.97f, kTrack.getARGB()}, {2.0f / 3.0f, 0.97f, kTrack.getARGB()}, {0.5f, 0.97f, kEmpty}}},
        // A disabled parent disables the knob: the highlight ring takes the disable colour.
        {"disabled_parent", R"(disable-color="ff00ff00")", kFakeContinuousId,
         [](SoftKnob& k, juce::Graphics& g) {
             k.getParentComponent()->setEnabled(false);
             k.DrawComponent(g);
             k.getParentComponent()->setEnabled(true);
         },
         {{0.2f, 0.8f, kGreen}, {0.7f, 0.8f, kGreen}}},
        // Disabled and hovered, the border takes its hover colour only while reacting when disabled.
        {"disabled_reacting", std::string(kHoverBorder) + R"( react-to-mouse-when-disabled="1")", kFakeContinuousId,
         disabledHovered, {{0.7f, 0.98f, kYellow}}},
        {"disabled_not_reacting", kHoverBorder, kFakeContinuousId, disabledHovered, {{0.7f, 0.98f, kGreen}}},
        // The value span takes the ring gradient only with the foreground's gradient flag.
        {"fg_gradient", R"(fg-gradient="1" ring-gradient-color="0,ff0000ff;1,ff0000ff")", kFakeContinuousId, component,
         {{0.2f, 0.8f, 0xFF0000FFu}}},
        {"fg_gradient_off", R"(ring-gradient-color="0,ff0000ff;1,ff0000ff")", kFakeContinuousId, component,
         {{0.2f, 0.8f, kSpan.getARGB()}}},
        // The stretched background image shows in the gap below the ring (a negative radius points down).
        {"bg_image", R"(bg-image="img/bg.png")", kFakeContinuousId, component, {{0.5f, -0.9f, kBackgroundImage}}},
        // While hovered the value span takes the hover drawable's foreground colour.
        {"hover_foreground", R"(hover-fg-color="ff00ffff")", kFakeContinuousId, hovered,
         {{0.2f, 0.8f, 0xFF00FFFFu}, {0.7f, 0.8f, kTrack.getARGB()}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Build(c.attributes, 100, c.param)) << mBuilder->GetLastError();
        SoftKnob& knob = Knob();
        juce::Image image(juce::Image::ARGB, 100, 100, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            c.draw(knob, g);
        }
        KeepWidgetSnapshot(image, std::string("softknob_view_reads_") + c.name);
        const SoftKnobGeometry geometry = SoftKnobGeometry::Effective(knob.GetSettings(), 100, 100, false, 0.0f, false);
        for (const Probe& probe : c.probes)
        {
            const juce::Point<float> p = geometry.PointAt(geometry.Theta(probe.value), probe.radius * geometry.BaseRadius());
            const juce::Colour pixel = image.getPixelAt(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
            if (probe.colour == kEmpty)
                EXPECT_EQ(pixel.getAlpha(), 0) << probe.value;
            else
                EXPECT_TRUE(nearColour(pixel, juce::Colour(probe.colour)))
                    << probe.value << ": " << pixel.toDisplayString(true);
        }
    }
}

namespace
{
/// Counts the passes a paint reaches through the knob's virtual slots, and draws them as the knob does.
class SoftKnobPassRecorder : public SoftKnob
{
public:
    using SoftKnob::SoftKnob;
    void DrawCenterText(juce::Graphics& g) override
    {
        ++mCalls["DrawCenterText"];
        SoftKnob::DrawCenterText(g);
    }
    void DrawOutlines(juce::Graphics& g, bool hovered, juce::Colour centreColour) override
    {
        ++mCalls["DrawOutlines"];
        mCentreColours.push_back(centreColour);
        SoftKnob::DrawOutlines(g, hovered, centreColour);
    }
    void DrawCenterShadow(juce::Graphics& g, bool hovered, juce::Colour centreColour) override
    {
        ++mCalls["DrawCenterShadow"];
        mCentreColours.push_back(centreColour);
        SoftKnob::DrawCenterShadow(g, hovered, centreColour);
    }
    void AddRingSegment(juce::Path& path, float x, float y, float width, float height, float fromAngle,
                        float toAngle, float innerProportion) override
    {
        ++mCalls["AddRingSegment"];
        SoftKnob::AddRingSegment(path, x, y, width, height, fromAngle, toAngle, innerProportion);
    }
    void DrawRingBackground(juce::Graphics& g) override
    {
        ++mCalls["DrawRingBackground"];
        SoftKnob::DrawRingBackground(g);
    }
    std::map<std::string, int> mCalls;
    std::vector<juce::Colour> mCentreColours;
};
} // namespace

// A knob view built on this one replaces a pass by overriding its slot: a whole paint reaches each.
TEST_F(SoftKnobView, APaintReachesEachPassThroughItsVirtualSlot)
{
    RecordingGenerator generator;
    SoftKnobPassRecorder knob("knob", ISliderAttribute{}, &generator, {100});
    knob.setSize(100, 100);
    knob.GetSettings().mCenterColour = juce::Colour(0xFF00C000u);
    knob.GetSettings().UpdateCenterColoursSet();
    // The caps are arcs of flat-ended bands, whatever the drawables' colours.
    knob.GetSettings().mMaxAngleColour = juce::Colour(0xFFFFFF00u);
    juce::Image image(juce::Image::ARGB, 100, 100, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        knob.DrawComponent(g);
    }
    for (const char* pass : {"DrawCenterText", "DrawOutlines", "DrawCenterShadow", "AddRingSegment", "DrawRingBackground"})
        EXPECT_GE(knob.mCalls[pass], 1) << pass;
    for (const juce::Colour colour : knob.mCentreColours)
        EXPECT_EQ(colour.getARGB(), 0xFF00C000u);
}

// "center-text-size" is in design units: at UI scale 2 a size of 10 paints as 20 does at scale 1.
TEST_F(SoftKnobView, TheCentreTextTakesTheUiScaleOfTheRenderState)
{
    GLRenderState state;
    state.mUIScale = 2.0f;
    const auto paint = [&](const char* size, bool scaled) {
        EXPECT_TRUE(Build(std::string(R"(center-text-display="1" center-text="A" center-text-color="ffffffff" center-text-size=")") +
                          size + R"(")"))
            << mBuilder->GetLastError();
        mRoot.SetRenderState(scaled ? &state : nullptr);
        juce::Image image = Snapshot(std::string("ui_scale_text_") + size + (scaled ? "_s2" : "_s1"));
        mRoot.SetRenderState(nullptr);
        return image;
    };
    const juce::Image scaled = paint("10", true);
    EXPECT_TRUE(SamePixels(scaled, paint("20", false)));
    EXPECT_FALSE(SamePixels(scaled, paint("10", false)));
}

// With the mapping on, the centre shows the slider's text of the parameter (three decimals for the
// test parameter) rather than the normalised value with one.
TEST_F(SoftKnobView, CentreValueTextWithTheMappingIsTheParametersText)
{
    const auto paint = [&](const std::string& text, const std::string& name) {
        EXPECT_TRUE(Build(R"(center-text-display="1" center-text-color="ffffffff" center-text-size="20" )" + text))
            << mBuilder->GetLastError();
        mBuilder->mTable.SetValue(kFakeContinuousId, 0.62f);
        return Snapshot(name);
    };
    const juce::Image shown = paint(
        R"(center-text-display-value="1" center-text-value-display-mapping="1" center-text="x")", "value_text_mapped");
    EXPECT_TRUE(SamePixels(shown, paint(R"(center-text="0.620")", "value_text_fixed_0_620")));
    EXPECT_FALSE(SamePixels(shown, paint(R"(center-text="0.6")", "value_text_fixed_0_6")));
}
