// The magnetic slider on sliders built by the real builder road: zones read or generated from
// magnet values, their configuration errors, the drag mapping through slopes and magnets, the
// wheel's jumps and the zone tooltips.

#include "jucecorvanelib/src/widgets/sliders/features/WithMagnetism.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderFeatureFixture.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// The tests build a slider on parameter 200 from XML, then question its WithMagnetism feature or
// drive the slider itself. A zone ties a stretch of drag travel (from, to) to a range of values
// (valFrom, valTo). Where the two values differ it is a slope; where they are equal it is a
// magnet, and the pointer moves on while the value stands still.
class Magnetism : public test::SliderFeatureFixture
{
protected:
    // Returns the error text of the build, empty on success, so a test checks it before it calls
    // Feature(). `attributes` goes into the slider's own tag and `children` between its tags.
    std::string Magnetic(const std::string& attributes, const std::string& children)
    {
        return Build(R"(<slider title="s" param="200" type="magnetic" unbounded-drag="0" h="200" )" + attributes +
                     ">" + children + "</slider>");
    }
    WithMagnetism& Feature() { return FeatureOf<WithMagnetism>(); }

    // The empty braces zero the fields not set here, such as the horizontal delta, so two wheel
    // events differ in these three values alone.
    static juce::MouseWheelDetails Wheel(float deltaY, bool reversed, bool inertial)
    {
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = deltaY;
        wheel.isReversed = reversed;
        wheel.isInertial = inertial;
        return wheel;
    }
    // Goes through the slider's own wheel handler, not straight to the feature, and returns
    // whether the event was consumed. False means that no magnet jump was made and the value is as
    // before.
    bool WheelStep(float deltaY, bool reversed = false, bool inertial = false)
    {
        int id = 200;
        return Slider().HandleMouseWheel(At(0, 0, 0, 0), Wheel(deltaY, reversed, inertial), id);
    }
};

// Builds an expected zone: first the travel, then the values. The defaults suit a slope, which
// neither skips at the drag start nor needs a tooltip.
MagnetZone Zone(float from, float to, float valFrom, float valTo, bool skip = false, const char* tooltip = "")
{
    return {from, to, valFrom, valTo, skip, tooltip};
}

TEST_F(Magnetism, ZonesAreReadOrGeneratedFromMagnetValues)
{
    // In the explicit case the zone from -1 to 0 is written last and still comes first. The zone
    // with neither size nor to takes its value span as its travel: 1 - 0.6 = 0.4, hence 1.25 to
    // 1.65. Its val-from of 0.6 overrides the 0.5 it would have inherited, so the value steps
    // there without any travel.
    struct Case
    {
        const char* attributes;
        const char* children;
        std::vector<MagnetZone> zones;
    };
    // For normalize-drag the sizes 2 and 0.5 add up to 2.5, so the border falls at 2 / 2.5 = 0.8
    // and the end at 1. In the tooltip case the magnets are sorted first. The slope leading up to
    // 0.25 already shows "a", and the one up to 0.5 would show "b" had "a" not been carried over
    // it.
    for (const Case& c : {
             // The magnet gets the default dead zone of 0.1: travel 0 to 0.5 climbs to it, 0.5 to
             // 0.6 holds, and the remaining half of the values takes another 0.5, which ends at
             // 1.1.
             Case{"", R"(<magnet-values norm-values="0.5"/>)",
                  {Zone(0, 0.5f, 0, 0.5f), Zone(0.5f, 0.6f, 0.5f, 0.5f, true), Zone(0.6f, 1.1f, 0.5f, 1)}},
             // Magnets at the ends and repeated ones add nothing.
             Case{"", R"(<magnet-values norm-values="0,1,"/>)", {Zone(0, 1, 0, 1)}},
             Case{"", R"(<magnet-values norm-values="0.5,0.25,0.5" dead-zone-size="0.2"/>)",
                  {Zone(0, 0.25f, 0, 0.25f), Zone(0.25f, 0.45f, 0.25f, 0.25f, true), Zone(0.45f, 0.7f, 0.25f, 0.5f),
                   Zone(0.7f, 0.9f, 0.5f, 0.5f, true), Zone(0.9f, 1.4f, 0.5f, 1)}},
             // Explicit zones, sorted by their start; values and travel chain from the previous zone.
             Case{"",
                  R"(<zone val-to="0.5" size="1"/><zone val="0.5" size="0.25" skip-at-drag-start="1"/>
                     <zone val-from="0.6" val-to="1"/><zone from="-1" to="0" val="0"/>)",
                  {Zone(-1, 0, 0, 0), Zone(0, 1, 0, 0.5f), Zone(1, 1.25f, 0.5f, 0.5f, true), Zone(1.25f, 1.65f, 0.6f, 1)}},
             // normalize-drag rescales the travel so that the last zone ends there.
             Case{R"(normalize-drag="1")", R"(<zone val-to="0.5" size="2"/><zone val-to="1" size="0.5"/>)",
                  {Zone(0, 0.8f, 0, 0.5f), Zone(0.8f, 1, 0.5f, 1)}},
             // Generated tooltips: a magnet's own on its dead zone, carried onto the next slope with
             // use-tooltip-after, and the last one's on the final slope.
             Case{"",
                  R"(<magnet-values norm-values="0.5" tooltip="b"/>
                     <magnet-values norm-values="0.25" tooltip="a" use-tooltip-after="1"/>)",
                  {Zone(0, 0.25f, 0, 0.25f, false, "a"), Zone(0.25f, 0.35f, 0.25f, 0.25f, true, "a"),
                   Zone(0.35f, 0.6f, 0.25f, 0.5f, false, "a"), Zone(0.6f, 0.7f, 0.5f, 0.5f, true, "b"),
                   Zone(0.7f, 1.2f, 0.5f, 1, false, "b")}},
         })
    {
        ASSERT_EQ(Magnetic(c.attributes, c.children), "") << c.children;
        const std::vector<MagnetZone>& zones = Feature().GetZones();
        // Asserted, not just expected, because the loop indexes both lists with the same counter.
        ASSERT_EQ(zones.size(), c.zones.size()) << c.children;
        for (std::size_t i = 0; i < zones.size(); ++i)
        {
            EXPECT_FLOAT_EQ(zones[i].mFrom, c.zones[i].mFrom) << c.children << " #" << i;
            EXPECT_FLOAT_EQ(zones[i].mTo, c.zones[i].mTo) << c.children << " #" << i;
            EXPECT_FLOAT_EQ(zones[i].mValFrom, c.zones[i].mValFrom) << c.children << " #" << i;
            EXPECT_FLOAT_EQ(zones[i].mValTo, c.zones[i].mValTo) << c.children << " #" << i;
            // Generated magnets carry this flag by themselves; an explicit zone has it only
            // through its attribute.
            EXPECT_EQ(zones[i].mSkipAtDragStart, c.zones[i].mSkipAtDragStart) << c.children << " #" << i;
            EXPECT_EQ(zones[i].mTooltip, c.zones[i].mTooltip) << c.children << " #" << i;
        }
    }
}

// Zones store normalised values whichever attribute they came from, so the expected lists look
// like those for val and norm-values. A mapped 60 on 0..100 becomes 0.6, and the zone from there
// to 100 gets a travel of 1 - 0.6 = 0.4.
TEST_F(Magnetism, MappedMagnetValuesGoThroughTheParametersMapping)
{
    // The main parameter maps 0..1 onto 0..100: a mapped 50 is the normalised 0.5.
    const auto mapped = [](WidgetTestBuilder& builder) {
        // Set through the builder's callback, not after Build, because the mapped attributes are
        // turned into normalised values while the element is being built.
        builder.mParameters.mMappings[200] = MappingTools::PotardMapper(0.0f, 100.0f, MappingTools::kMappingLinear, 1.0f);
    };
    struct Case
    {
        const char* children;
        std::vector<MagnetZone> zones;
    };
    for (const Case& c : {
             Case{R"(<zone mapped-val-to="50" size="1"/><zone mapped-val="50" size="0.25"/>
                     <zone mapped-val-from="60" mapped-val-to="100"/>)",
                  {Zone(0, 1, 0, 0.5f), Zone(1, 1.25f, 0.5f, 0.5f), Zone(1.25f, 1.65f, 0.6f, 1)}},
             Case{R"(<magnet-values mapped-values="50"/>)",
                  {Zone(0, 0.5f, 0, 0.5f), Zone(0.5f, 0.6f, 0.5f, 0.5f, true), Zone(0.6f, 1.1f, 0.5f, 1)}},
         })
    {
        ASSERT_EQ(Build(std::string(R"(<slider title="s" param="200" type="magnetic" h="200">)") + c.children +
                            "</slider>",
                        mapped),
                  "")
            << c.children;
        const std::vector<MagnetZone>& zones = Feature().GetZones();
        ASSERT_EQ(zones.size(), c.zones.size()) << c.children;
        for (std::size_t i = 0; i < zones.size(); ++i)
        {
            EXPECT_FLOAT_EQ(zones[i].mFrom, c.zones[i].mFrom) << c.children << " #" << i;
            EXPECT_FLOAT_EQ(zones[i].mTo, c.zones[i].mTo) << c.children << " #" << i;
            EXPECT_FLOAT_EQ(zones[i].mValFrom, c.zones[i].mValFrom) << c.children << " #" << i;
            EXPECT_FLOAT_EQ(zones[i].mValTo, c.zones[i].mValTo) << c.children << " #" << i;
            // The explicit magnet at a mapped 50 does not skip, while the generated one at the
            // same value does.
            EXPECT_EQ(zones[i].mSkipAtDragStart, c.zones[i].mSkipAtDragStart) << c.children << " #" << i;
        }
    }
}

TEST_F(Magnetism, ZonesFromAStyleAndFromTemplatingElements)
{
    // Writes the whole document itself, since the styles stand beside the components and not
    // inside the slider. Like Magnetic, it returns an empty text on success and the error
    // otherwise.
    const auto withStyle = [&](const std::string& element) {
        Reset();
        mBuilder = std::make_unique<WidgetTestBuilder>(nullptr, nullptr, &mRoot, 0);
        const bool built = mBuilder->BuildText(
            R"(<rootnode><predefined-styles><predefined-style title="magnets"><magnet-values norm-values="0.25"/>)"
            R"(</predefined-style></predefined-styles><components x="0" y="0" w="400" h="400">)" +
            WithGeometry(element) + "</components></rootnode>");
        return built ? std::string() : mBuilder->GetLastError();
    };
    ASSERT_EQ(withStyle(R"(<slider title="s" param="200" type="magnetic" predefined-style="magnets"/>)"), "");
    // One magnet value gives a slope, the magnet and a slope, so index 1 below is the magnet
    // itself.
    ASSERT_EQ(Feature().GetZones().size(), 3u);
    EXPECT_FLOAT_EQ(Feature().GetZones()[1].mValFrom, 0.25f);
    // The element's own zones take the place of the style's magnet values.
    ASSERT_EQ(withStyle(R"(<slider title="s" param="200" type="magnetic" predefined-style="magnets">)"
                        R"(<zone val-to="1" size="1"/></slider>)"),
              "");
    // One zone and no error: the style's magnet values are dropped before they could clash with
    // the element's <zone>.
    EXPECT_EQ(Feature().GetZones().size(), 1u);

    ASSERT_EQ(Magnetic("", R"(<for src="I" in="1,2,3"><zone val="0.25" size="0.5" tooltip="zone I"/></for>)"), "");
    ASSERT_EQ(Feature().GetZones().size(), 3u);
    EXPECT_EQ(Feature().GetZones()[2].mTooltip, "zone 3");
}

TEST_F(Magnetism, StyleZonesChainAfterTheElementsAndStayExclusiveOfItsMagnetValues)
{
    // Here the result is a plain success flag, because the last call must fail and its message is
    // then read from the builder.
    const auto withStyle = [&](const std::string& styleChildren, const std::string& elementChildren) {
        Reset();
        mBuilder = std::make_unique<WidgetTestBuilder>(nullptr, nullptr, &mRoot, 0);
        return mBuilder->BuildText(
            R"(<rootnode><predefined-styles><predefined-style title="magnets">)" + styleChildren +
            R"(</predefined-style></predefined-styles><components x="0" y="0" w="400" h="400">)" +
            WithGeometry(R"(<slider title="s" param="200" type="magnetic" predefined-style="magnets">)" +
                         elementChildren + "</slider>") +
            "</components></rootnode>");
    };
    // The style's zones follow the element's, carrying on from where the element's last one ended.
    ASSERT_TRUE(withStyle(R"(<zone val-to="1" size="1"/>)", R"(<zone val-to="0.5" size="0.5"/>)"))
        << mBuilder->GetLastError();
    const std::vector<MagnetZone>& zones = Feature().GetZones();
    // The style's zone gives neither a start nor a val-from. It takes both from the element's
    // zone, which ended at travel 0.5 and value 0.5, so a size of 1 ends at 1.5.
    const std::vector<MagnetZone> expected{Zone(0, 0.5f, 0, 0.5f), Zone(0.5f, 1.5f, 0.5f, 1)};
    ASSERT_EQ(zones.size(), expected.size());
    for (std::size_t i = 0; i < zones.size(); ++i)
    {
        EXPECT_FLOAT_EQ(zones[i].mFrom, expected[i].mFrom) << i;
        EXPECT_FLOAT_EQ(zones[i].mTo, expected[i].mTo) << i;
        EXPECT_FLOAT_EQ(zones[i].mValFrom, expected[i].mValFrom) << i;
        EXPECT_FLOAT_EQ(zones[i].mValTo, expected[i].mValTo) << i;
    }

    // Both kinds stand in the style and the element adds nothing. The text equals the one for an
    // element that mixes them, but the location differs, so the two checks are told apart.
    EXPECT_FALSE(withStyle(R"(<zone val="0.5" size="1"/><magnet-values norm-values="0.5"/>)", ""));
    EXPECT_EQ(mBuilder->GetLastErrorMessage(),
              "(s) WithMagnetism: <zone> and <magnet-values> are exclusive."
              "(jucecorvanelib/src/widgets/sliders/features/WithMagnetism:103)");
}

TEST_F(Magnetism, EveryConfigurationErrorHasItsTextAndLocation)
{
    // The tail of each message is a place in the feature's source, so moving code there changes
    // these texts even when the checks stay the same.
    const std::string at = "(jucecorvanelib/src/widgets/sliders/features/WithMagnetism:";
    struct Case
    {
        const char* children;
        std::string error;
    };
    // A magnet needs a travel of its own because its value span is 0 and yields none, while a
    // slope can fall back on its span. For <magnet-values>, giving both lists is refused with the
    // same text as giving neither.
    for (const Case& c : {
             Case{R"(<zone val="0.5" size="1"/><magnet-values norm-values="0.5"/>)",
                  "(s) WithMagnetism: <zone> and <magnet-values> are exclusive." + at + "95)"},
             Case{"", "(s) WithMagnetism: need at least one <zone>." + at + "109)"},
             Case{R"(<zone val="0.5"/>)",
                  "(s) WithMagnetism: zones with val or mapped-val must have a size or from/to attributes" +
                      at + "172)"},
             Case{R"(<zone val-from="0.2" val-to="0.5" size="0"/>)",
                  "(s) WithMagnetism: punctual zone can't have a val-from and a val-to" + at + "182)"},
             Case{R"(<zone val="0.5" from="1" to="0.5"/>)",
                  "(s) WithMagnetism: zone attribute 'to' must be greater than attribute 'from'." + at +
                      "184)"},
             Case{R"(<zone val-to="0.5" skip-at-drag-start="1"/>)",
                  "(s) WithMagnetism: skip-at-drag-start is only for zones with a single 'val'." + at +
                      "186)"},
             Case{R"(<magnet-values/>)",
                  "(s) magnet-values: needs either norm-values or mapped-values attribute." + at + "203)"},
             Case{R"(<magnet-values norm-values="0.5" mapped-values="1"/>)",
                  "(s) magnet-values: needs either norm-values or mapped-values attribute." + at + "203)"},
         })
    {
        EXPECT_NE(Magnetic("", c.children), "") << c.children;
        EXPECT_EQ(mBuilder->GetLastErrorMessage(), c.error) << c.children;
    }
}

// The values between 0.2 and 0.6 belong to no zone, so the nearer edge decides: 0.3 is 0.1 from
// the first zone and 0.3 from the second, and 0.5 is the other way round. At 0.4 both are 0.2 away
// and the lower zone wins. Values outside 0..1 go to the end zones.
TEST_F(Magnetism, ValuesFindTheirZoneOrTheNearestWithTiesBelow)
{
    ASSERT_EQ(Magnetic("", R"(<zone val-from="0" val-to="0.2" size="1"/><zone val-from="0.6" val-to="1" size="1"/>)"),
              "");
    const auto& zones = Feature().GetZones();
    struct Case
    {
        float value;
        std::size_t zone;
    };
    for (const Case& c : {Case{0.1f, 0}, Case{0.6f, 1}, Case{0.3f, 0}, Case{0.5f, 1}, Case{0.4f, 0}, Case{2.0f, 1},
                          Case{-1.0f, 0}})
        EXPECT_EQ(Feature().FindZoneByValue(c.value), &zones[c.zone]) << c.value;
}

// The start value is turned into a travel position, the delta is added there, and the sum is
// turned back into a value. From 0.4, a delta of 0.24 reaches travel 0.64, which is 0.04 into the
// slope after the magnet, so the value is 0.54.
TEST_F(Magnetism, TheDragMapsThroughSlopesAndHoldsAtTheMagnet)
{
    ASSERT_EQ(Magnetic("", R"(<zone val-to="0.5" size="0.5"/><zone val="0.5" size="0.1"/><zone val-to="1" size="0.5"/>)"),
              "");
    struct Case
    {
        float start;
        float delta;
        float value;
    };
    // A start on the magnet counts from the middle of its travel, 0.55: adding 0.04 gives 0.59,
    // which still holds, and taking 0.1 away gives 0.45 on the lower slope. The last case shows
    // that a result past the end is not limited to 1.
    for (const Case& c : {Case{0.4f, 0.1f, 0.5f}, Case{0.4f, 0.16f, 0.5f}, Case{0.4f, 0.24f, 0.54f},
                          Case{0.5f, 0.04f, 0.5f}, Case{0.5f, -0.1f, 0.45f}, Case{0.9f, 0.5f, 1.5f}})
    {
        const AdjustedValue adjusted = Slider().AdjustValue(c.start, c.delta, 200);
        EXPECT_NEAR(adjusted.mValue, c.value, 1e-5) << c.start << " + " << c.delta;
        EXPECT_FALSE(adjusted.mRestart);
    }
    // The feature answers for the slider's main parameter; for any other id tested here it returns
    // the marker value that means no adjustment.
    EXPECT_EQ(Feature().AdjustValue(0.4f, 0.1f, 201).mValue, kNoAdjustedValue) << "another parameter";

    // Through the mouse: one gesture, and the value stays at the magnet over its travel.
    SetValue(200, 0.4f);
    // The first step is still on the slope; the second has reached the magnet. Both lie between a
    // single begin and end, so holding at a magnet does not split the gesture.
    Gesture({20, 100}, {{20, 85}, {20, 75}});
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin 200", "set 200 0.460000 notify", "set 200 0.500000 notify",
                                                "end 200"}));
    // With value-wrap a drag past the end continues from the start.
    ASSERT_EQ(Magnetic(R"(value-wrap="1")", R"(<zone val-to="1" size="1"/>)"), "");
    // The zone spans travel 0 to 1, so 1.2 wraps to 0.2 and, below, -0.2 wraps to 0.8.
    EXPECT_NEAR(Slider().AdjustValue(0.9f, 0.3f, 200).mValue, 0.2f, 1e-5);
    EXPECT_NEAR(Slider().AdjustValue(0.1f, -0.3f, 200).mValue, 0.8f, 1e-5);
}

// The generated magnet covers travel 0.5 to 0.6 and is marked to be skipped. On the press value a
// drag up therefore counts from its upper end and a drag down from its lower end, and both move
// the value at once instead of first crossing half of the dead zone.
TEST_F(Magnetism, ADragStartingOnASkippingMagnetLeavesItAtOnceAndRestarts)
{
    ASSERT_EQ(Magnetic("", R"(<magnet-values norm-values="0.5"/>)"), "");
    SetValue(200, 0.5f);
    const juce::MouseEvent press = At(20, 100, 20, 100);
    int id = 200;
    // The press has to come first: it records the value the drag starts from, which the steps
    // below are compared with.
    Slider().HandleMouseEvent(kSliderMouseDown, press, id);
    // Still on the press value: the drag leaves in its direction, no restart yet.
    AdjustedValue adjusted = Slider().AdjustValue(0.5f, 0.02f, 200);
    EXPECT_NEAR(adjusted.mValue, 0.52f, 1e-5);
    EXPECT_FALSE(adjusted.mRestart);
    adjusted = Slider().AdjustValue(0.5f, -0.02f, 200);
    EXPECT_NEAR(adjusted.mValue, 0.48f, 1e-5);
    // The first step after the value left the press value asks for a restart.
    Param(200).mValue = 0.5f;
    // The same event is sent for each drag and the parameter is written by hand, so what changes
    // between the steps is the value and not the pointer.
    Slider().HandleMouseEvent(kSliderMouseDrag, press, id);
    Param(200).mValue = 0.52f;
    Slider().HandleMouseEvent(kSliderMouseDrag, press, id);
    EXPECT_TRUE(Slider().AdjustValue(0.5f, 0.01f, 200).mRestart);
    // The restart is asked for once. After one more drag event the skipping is over, and 0.01 from
    // the middle of the magnet stays inside its travel, so the value remains 0.5.
    Slider().HandleMouseEvent(kSliderMouseDrag, press, id);
    adjusted = Slider().AdjustValue(0.5f, 0.01f, 200);
    EXPECT_FALSE(adjusted.mRestart);
    EXPECT_NEAR(adjusted.mValue, 0.5f, 1e-5) << "later on the magnet holds again";
}

// A jump goes from the zone at the current value to the neighbour in the wheel's direction. The
// value 0.5 lies equally far from both magnets and counts as the lower one, so a step up lands on
// 0.75.
TEST_F(Magnetism, TheWheelJumpsFromMagnetToMagnet)
{
    const char* const magnets = R"(<zone val="0.25" size="0.1"/><zone val="0.75" size="0.1"/>)";
    const char* const slope = R"(<zone val-to="1" size="1"/>)";
    const char* const generated = R"(<magnet-values norm-values="0.25,0.75"/>)";
    struct Case
    {
        const char* zones;
        float value;
        float deltaY;
        bool consumed;
        float after;
        // The two flags default to false, so the rows that do not concern them can leave them out.
        bool reversed = false;
        bool inertial = false;
    };
    for (const Case& c : {
             Case{magnets, 0.25f, 1.0f, true, 0.75f},  // up to the next magnet
             Case{magnets, 0.75f, -1.0f, true, 0.25f}, // and down
             Case{magnets, 0.5f, 1.0f, true, 0.75f},   // between them: from the nearest (the one below)
             Case{magnets, 0.75f, 1.0f, true, 0.75f},  // nothing above: consumed, unchanged
             Case{magnets, 0.25f, 0.0f, false, 0.25f}, // no vertical movement
             Case{slope, 0.5f, 1.0f, false, 0.5f},     // inside a slope: the slider's own wheel
             Case{slope, 1.0f, 1.0f, true, 1.0f},      // at its end, nothing further
             // The slope after a generated magnet starts at the magnet: no jump beyond it.
             Case{generated, 0.25f, 1.0f, false, 0.25f},
             // A reversed wheel turns the direction around; an inertial event is never taken.
             Case{magnets, 0.75f, 1.0f, true, 0.25f, true},
             Case{magnets, 0.25f, -1.0f, true, 0.75f, true},
             Case{slope, 1.0f, -1.0f, true, 1.0f, true},
             Case{magnets, 0.25f, 1.0f, false, 0.25f, false, true},
         })
    {
        ASSERT_EQ(Magnetic("", c.zones), "");
        SetValue(200, c.value);
        // Empties the recorded calls, so that the check below sees those of this wheel step alone.
        Take();
        EXPECT_EQ(WheelStep(c.deltaY, c.reversed, c.inertial), c.consumed)
            << c.zones << " " << c.value << " " << c.deltaY << " reversed " << c.reversed << " inertial " << c.inertial;
        EXPECT_FLOAT_EQ(Param(200).mValue, c.after)
            << c.zones << " " << c.value << " " << c.deltaY << " reversed " << c.reversed << " inertial " << c.inertial;
        // An exact comparison is fine here, since both numbers come straight from the table.
        if (c.after != c.value)
        {
            EXPECT_EQ(Take(), (std::vector<std::string>{"begin 200", "set 200 " + std::to_string(c.after) + " notify",
                                                        "end 200"}))
                << "a jump is its own gesture";
        }
    }
}

// A field in braces holds an expression and, after a colon, its number of decimals; the text
// around it is copied. Without a count three decimals are shown.
TEST_F(Magnetism, ZoneTooltipsEvaluateTheirFields)
{
    const auto rowsAt = [&](float value) {
        SetValue(200, value);
        std::vector<ParamInfoRow> rows;
        Slider().FillParamInfoList(rows);
        return rows;
    };
    // The text is pasted into an XML attribute, so it must not contain a double quote.
    const auto withTooltip = [&](const std::string& tooltip) {
        return Magnetic("", R"(<zone val-to="1" size="1" tooltip=")" + tooltip + "\"/>");
    };
    struct Case
    {
        const char* tooltip;
        float value;
        const char* text;
    };
    // With no decimals 0.75 is rounded to 1. A brace that is never closed is shown as plain text,
    // and a count of 25 is honoured in full.
    for (const Case& c : {Case{"{nval*100:1}%", 0.25f, "25.0%"}, Case{"{mval}", 0.25f, "0.250"},
                          Case{"{zval:2} of {nval:0}", 0.75f, "0.75 of 1"}, Case{"{nval", 0.5f, "{nval"},
                          Case{"{nval:25}", 0.5f, "0.5000000000000000000000000"}})
    {
        ASSERT_EQ(withTooltip(c.tooltip), "");
        EXPECT_FALSE(Slider().mSliderTooltip) << "zone tooltips take the slider's place";
        const std::vector<ParamInfoRow> rows = rowsAt(c.value);
        ASSERT_EQ(rows.size(), 1u) << c.tooltip;
        EXPECT_EQ(rows[0].mValueText, c.text) << c.tooltip;
        EXPECT_EQ(rows[0].mParamId, 200);
    }
    // The row's title is the parameter's name unless "param-tooltip-name" gives one; its colour the widget's.
    {
        ASSERT_EQ(withTooltip("x"), "");
        const ParamInfoRow row = rowsAt(0.5f).at(0);
        ASSERT_FALSE(Slider().GetParamName(200).empty());
        EXPECT_EQ(row.mTooltipName, Slider().GetParamName(200));
        ASSERT_EQ(Magnetic(R"(param-tooltip-name="Level" param-tooltip-color="FF102030")",
                           R"(<zone val-to="1" size="1" tooltip="x"/>)"),
                  "");
        const ParamInfoRow named = rowsAt(0.5f).at(0);
        EXPECT_EQ(named.mTooltipName, "Level");
        EXPECT_EQ(named.mColour, juce::Colour(0xFF102030u));
    }
    // No count after the colon: automatic decimals, logged once.
    const std::string noCount = "s: no decimal count after ':' in tooltip '{nval:x}'";
    {
        LogCapture log({"gui"});
        ASSERT_EQ(withTooltip("{nval:x}"), "");
        EXPECT_EQ(rowsAt(0.5f).at(0).mValueText, "0.500");
        EXPECT_TRUE(log.Contains(noCount));
    }
    {
        // The slider is not rebuilt here, so the same tooltip is evaluated a second time; a fresh
        // capture shows that the message is not repeated.
        LogCapture log({"gui"});
        EXPECT_EQ(rowsAt(0.25f).at(0).mValueText, "0.250");
        EXPECT_FALSE(log.Contains(noCount));
        // A dangling operator is logged and gives no row.
        ASSERT_EQ(withTooltip("{nval*}"), "");
        EXPECT_TRUE(rowsAt(0.5f).empty());
        EXPECT_TRUE(log.Contains("sFailed to evaluate expression {nval*}"));
    }

    // A zone without a tooltip among zones with one shows nothing; without any, the slider's rows.
    ASSERT_EQ(Magnetic("", R"(<zone val-to="0.5" size="1" tooltip="low"/><zone val-to="1" size="1"/>)"), "");
    EXPECT_EQ(rowsAt(0.25f).at(0).mValueText, "low");
    EXPECT_TRUE(rowsAt(0.75f).empty());
    ASSERT_EQ(Magnetic("", R"(<zone val-to="1" size="1"/>)"), "");
    EXPECT_TRUE(Slider().mSliderTooltip);
    EXPECT_EQ(rowsAt(0.75f).size(), 1u);
}

// At 0.25 the two fields differ: the mapped one gives 0.25 * 100 = 25.0, the normalised one 0.25.
TEST_F(Magnetism, MvalIsTheParametersMappedValue)
{
    // On a 0..100 mapping the mapped value is the plain one, not the normalised value.
    const auto mapped = [](WidgetTestBuilder& builder) {
        builder.mParameters.mMappings[200] = MappingTools::PotardMapper(0.0f, 100.0f, MappingTools::kMappingLinear, 1.0f);
    };
    ASSERT_EQ(Build(R"(<slider title="s" param="200" type="magnetic" h="200"><zone val-to="1" size="1" tooltip="{mval:1} / {nval:2}"/></slider>)",
                    mapped),
              "");
    SetValue(200, 0.25f);
    std::vector<ParamInfoRow> rows;
    Slider().FillParamInfoList(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].mValueText, "25.0 / 0.25");
}

TEST_F(Magnetism, AReversedSliderWorksInItsDisplaySense)
{
    // With "reverse" the zones hold display values: the parameter at 0.75 shows 0.25.
    const char* const reverse = R"(reverse="1")";
    ASSERT_EQ(Magnetic(reverse, R"(<zone val="0.25" size="0.1"/><zone val="0.75" size="0.1"/>)"), "");
    // Written as the raw parameter value; the slider shows 1 - 0.75 = 0.25, which is the lower
    // magnet.
    SetValue(200, 0.75f);
    Take();
    EXPECT_TRUE(WheelStep(1.0f)) << "the magnet shown at 0.25 jumps up to the one shown at 0.75";
    // The jump ends at the magnet shown at 0.75, which is written back to the parameter as 1 -
    // 0.75 = 0.25. A step up on the display thus lowers the parameter.
    EXPECT_FLOAT_EQ(Param(200).mValue, 0.25f);
    EXPECT_TRUE(WheelStep(1.0f)) << "nothing shown above 0.75: consumed";
    EXPECT_FLOAT_EQ(Param(200).mValue, 0.25f);

    ASSERT_EQ(Magnetic(reverse, R"(<zone val-to="0.5" size="1" tooltip="low {nval:2}"/>)"
                                R"(<zone val-to="1" size="1" tooltip="high {nval:2}"/>)"),
              "");
    // Shown as 0.8, so the upper zone supplies the text, and {nval} prints the shown value and not
    // the stored 0.2.
    SetValue(200, 0.2f);
    std::vector<ParamInfoRow> rows;
    Slider().FillParamInfoList(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].mValueText, "high 0.80");
}

} // namespace
