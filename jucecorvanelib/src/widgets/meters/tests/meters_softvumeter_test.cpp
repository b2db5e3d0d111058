/*
 * Checks the scale that turns amplitudes into bar positions, then the soft meter that uses it:
 * movement per tick, peak hold, colour zones, drawing, slots, attributes and load errors. The
 * fixture builds a meter from an XML description, sets the level of a fake parameter and calls
 * timerCallback by hand, so no test waits for real time. While a meter's timer runs, a new level
 * shows only at the next tick; with no release time and no peak it shows at once, which is why
 * many tests set a level and read the result directly. The drawing tests render into an image and
 * compare single pixels, with y counted from the top.
 */
#include "jucecorvanelib/src/widgets/meters/SoftVuMeter.h"
#include "jucecorvanelib/src/widgets/meters/VuScale.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MeterTestTools.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Turns decibels into a linear amplitude, 10^(db / 20): -20 dB gives 0.1 and 0 dB gives 1.
float Decibels(float db)
{
    return std::pow(10.0f, db * 0.05f);
}

TEST(VuScale, MapsDecibelsOntoTheMeterInPieces)
{
    // The scale is steeper near the top. From -20 dB up, each decibel is worth 0.025, so -6 dB
    // lands at 0.5 + 14 * 0.025 = 0.85. The last case shows that the result is not cut at 1: 6 dB
    // gives 1.15.
    const struct
    {
        float mDecibels;
        float mPosition;
    } cases[] = {{-90.0f, 0.0f}, {-70.0f, 0.0f},  {-60.0f, 0.05f}, {-50.0f, 0.075f}, {-40.0f, 0.15f},
                 {-30.0f, 0.3f}, {-20.0f, 0.5f},  {-6.0f, 0.85f},  {0.0f, 1.0f},     {6.0f, 1.15f}};
    for (const auto& c : cases)
        EXPECT_NEAR(VuScale(Decibels(c.mDecibels)), c.mPosition, 1e-3f) << c.mDecibels << " dB";
    // Zero, negative and NaN amplitudes have no finite logarithm, so the scale must give exactly 0
    // for them and not pass a NaN or an infinity on to the drawing.
    EXPECT_EQ(VuScale(0.0f), 0.0f);
    EXPECT_EQ(VuScale(-1.0f), 0.0f);
    EXPECT_EQ(VuScale(std::nanf("")), 0.0f);
    // Continuous and rising across every bound of the pieces.
    for (const float db : {-60.0f, -50.0f, -40.0f, -30.0f, -20.0f})
        EXPECT_LT(VuScale(Decibels(db - 0.01f)), VuScale(Decibels(db + 0.01f))) << db;
}

// Fixture for one meter titled "m" that the tests drive through kFakeContinuousId. Tests that
// build more than once use only the reference from the latest build from then on.
class SoftVuMeterTest : public MeterGui
{
protected:
    // Builds a 20 x 100 meter, so one pixel row is 0.01 of the bar, and `attributes` must not
    // repeat the ones set here. A load error is thrown because ASSERT macros need a function
    // returning void; gtest reports the exception as a failure of the test.
    SoftVuMeter& Meter(const std::string& attributes, const std::string& children = "")
    {
        const std::string error = Build("<softvumeter title=\"m\" x=\"0\" y=\"0\" w=\"20\" h=\"100\" param=\"100\" " +
                                        attributes + ">" + children + "</softvumeter>");
        if (!error.empty())
            throw std::runtime_error(error);
        return Find<SoftVuMeter>("m");
    }
    /// The level, then one tick.
    void Tick(SoftVuMeter& meter, float level)
    {
        // The level has to come first: the tick moves the shown value towards the target it finds
        // at that moment.
        SetLevel(DeclarativeUI::kFakeContinuousId, level);
        meter.timerCallback();
    }
};

TEST_F(SoftVuMeterTest, BarFallsOverTheReleaseTimeAndRisesAtOnce)
{
    // 400 ms from full to empty takes ten ticks below, so a tick stands for 40 ms and lowers the
    // bar by 0.1.
    SoftVuMeter& meter = Meter("vu-mapping=\"param\" release-time=\"400\"");
    EXPECT_TRUE(meter.isTimerRunning());
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(meter.GetSignal("ParameterValueChanged", entry));
    std::vector<double> emitted;
    // The cast must name the exact signal type that was registered, otherwise boost::any_cast
    // throws. The lambda refers to the local vector, so nothing may emit once that is gone.
    boost::any_cast<boost::signals2::signal<void(double)>*>(entry.value)->connect([&](double v) { emitted.push_back(v); });
    Tick(meter, 1.0f);
    EXPECT_FLOAT_EQ(meter.GetValue(), 1.0f);
    // Sets the level without a tick, to show that the timer alone moves the bar while it runs.
    SetLevel(DeclarativeUI::kFakeContinuousId, 0.0f);
    EXPECT_FLOAT_EQ(meter.GetValue(), 1.0f) << "the running timer shows the change";
    // Nine ticks take 1.0 down to 0.1 and the tenth reaches 0. The tolerance covers the rounding
    // that adds up over repeated float subtraction.
    for (int tick = 1; tick < 10; ++tick)
        meter.timerCallback();
    EXPECT_NEAR(meter.GetValue(), 0.1f, 1e-5f);
    meter.timerCallback();
    EXPECT_NEAR(meter.GetValue(), 0.0f, 1e-5f);
    Tick(meter, 0.6f);
    EXPECT_FLOAT_EQ(meter.GetValue(), 0.6f) << "a higher target shows at the next tick";
    // One tick at 1.0, nine in the loop, one down to 0 and one up to 0.6 make 12. The bare
    // SetLevel adds none.
    ASSERT_EQ(emitted.size(), 12u) << "every tick tells the shown value";
    EXPECT_DOUBLE_EQ(emitted.front(), 1.0);
    EXPECT_FLOAT_EQ(static_cast<float>(emitted.back()), 0.6f);
    // No peak-cursor-size was given, and without it the meter has no peak to show.
    EXPECT_FALSE(meter.IsShowingPeak());
}

TEST_F(SoftVuMeterTest, WithoutReleaseOrPeakEveryChangeShowsAtOnce)
{
    // With nothing to animate there is no timer, so each level below must arrive directly, whether
    // it rises or falls.
    SoftVuMeter& meter = Meter("vu-mapping=\"param\" release-time=\"0\"");
    EXPECT_FALSE(meter.isTimerRunning());
    for (const float level : {0.8f, 0.3f, 0.0f, 0.55f})
    {
        SetLevel(DeclarativeUI::kFakeContinuousId, level);
        EXPECT_FLOAT_EQ(meter.GetValue(), level);
    }
}

TEST_F(SoftVuMeterTest, PeakIsHeldThenFallsButNeverBelowTheTarget)
{
    // At 40 ms a tick, the hold lasts 10 ticks and a fall over the full range takes 20, which is
    // 0.05 per tick.
    SoftVuMeter& meter =
        Meter("vu-mapping=\"param\" release-time=\"0\" peak-hold-time=\"400\" peak-release-time=\"800\" "
              "peak-cursor-size=\"2\"");
    ASSERT_TRUE(meter.IsShowingPeak());
    Tick(meter, 1.0f);
    // This is the first tick with the level below the peak, so it already counts towards the hold.
    // Nine more complete the 10 ticks, and the one after them is the first to lower the peak.
    Tick(meter, 0.2f);
    for (int tick = 1; tick < 10; ++tick)
        meter.timerCallback();
    EXPECT_FLOAT_EQ(meter.GetPeak(), 1.0f) << "held for 10 ticks";
    meter.timerCallback();
    EXPECT_NEAR(meter.GetPeak(), 0.95f, 1e-5f) << "then 1/20 per tick";
    // From 0.95 down to 0.2 takes 15 ticks. The other 15 show that the peak then rests on the
    // target and does not sink under it.
    for (int tick = 0; tick < 30; ++tick)
        meter.timerCallback();
    EXPECT_FLOAT_EQ(meter.GetPeak(), 0.2f) << "stops at the target";
    EXPECT_FLOAT_EQ(meter.GetValue(), 0.2f);
}

TEST_F(SoftVuMeterTest, InfinitePeakOnlyRises)
{
    // No hold or release time is set for the peak: the infinite flag alone has to keep it from
    // falling.
    SoftVuMeter& meter =
        Meter("vu-mapping=\"param\" release-time=\"0\" peak-cursor-size=\"2\" infinite-peak=\"1\"");
    Tick(meter, 0.5f);
    Tick(meter, 0.1f);
    // 100 ticks stand for four seconds, yet the peak stays at 0.5 while the level is 0.1. Only the
    // higher level that follows moves it.
    for (int tick = 0; tick < 100; ++tick)
        meter.timerCallback();
    EXPECT_FLOAT_EQ(meter.GetPeak(), 0.5f);
    Tick(meter, 0.7f);
    EXPECT_FLOAT_EQ(meter.GetPeak(), 0.7f);
}

TEST_F(SoftVuMeterTest, PpmMapsThroughTheScaleAndParamDoesNot)
{
    // No vu-mapping is given, so this also fixes the default: amplitude 0.1 is -20 dB, which the
    // scale puts at 0.5. With release time 0 and no peak, the level shows without a tick.
    SoftVuMeter& ppm = Meter("release-time=\"0\"");
    SetLevel(DeclarativeUI::kFakeContinuousId, 0.1f);
    EXPECT_NEAR(ppm.GetValue(), 0.5f, 1e-5f);
    SoftVuMeter& param = Meter("release-time=\"0\" vu-mapping=\"param\"");
    SetLevel(DeclarativeUI::kFakeContinuousId, 0.3f);
    EXPECT_FLOAT_EQ(param.GetValue(), 0.3f);
}

TEST_F(SoftVuMeterTest, CursorFractionIsZeroForAMeterWithoutLength)
{
    // A cursor of 3 pixels on a length of 100 is 0.03 of the meter.
    SoftVuMeter& meter = Meter("peak-cursor-size=\"3\"");
    EXPECT_FLOAT_EQ(meter.GetPeakCursorFraction(), 0.03f);
    // Loaded before its container gave it a length (a flex item, for one).
    meter.setSize(20, 0);
    // Run again after the resize so that the fraction is worked out from the new length. Dividing
    // 3 by a length of 0 would give infinity, hence the expected 0.
    meter.UpdateAfterChildrenLoading();
    EXPECT_EQ(meter.GetPeakCursorFraction(), 0.0f);
    // Nothing is compared here: a tick and a drawing at zero length just have to run through.
    SetLevel(DeclarativeUI::kFakeContinuousId, 0.9f);
    meter.timerCallback();
    Draw(meter);
}

TEST_F(SoftVuMeterTest, RepaintsOnlyWhenAPixelRowChanges)
{
    // On 100 rows a step of 0.005 is half a row and needs no repaint, while 0.50 to 0.52 crosses
    // two rows. 0.99 to 1.0 makes sure that the very last row is not missed.
    SoftVuMeter& meter = Meter("");
    const struct
    {
        float mOld, mNew;
        bool mRepaint;
    } cases[] = {{0.5f, 0.0f, true}, {0.0f, 0.0f, false}, {0.500f, 0.505f, false}, {0.50f, 0.52f, true},
                 {0.99f, 1.0f, true}};
    for (const auto& c : cases)
        EXPECT_EQ(meter.NeedsRepaint(c.mOld, c.mNew, false), c.mRepaint) << c.mOld << " -> " << c.mNew;
}

// On the default scale these thresholds sit at 0.5 (yellow), 0.85 (red) and 1.0 (blue clipping).
// Below the first one the bar has its fg-color. The pixel rows picked in the tests depend on these
// positions.
const char* const kZones = "<optionalcolor color=\"#FFFFFF00\" threshold=\"-20\"/>"
                           "<optionalcolor color=\"#FFFF0000\" threshold=\"-6\"/>"
                           "<optionalclippingcolor color=\"#FF0000FF\" threshold=\"0\"/>";
// Release time 0 makes levels show without a fall, and opaque colours with no separation let most
// pixels be compared exactly.
const char* const kLooks = "release-time=\"0\" fg-color=\"#FF00FF00\" bg-color=\"#FF000000\" separation-thickness=\"0\" ";

TEST_F(SoftVuMeterTest, ZonesColourTheBarAndClippingTakesItOver)
{
    SoftVuMeter& meter = Meter(kLooks, kZones);
    // Two, not three: the clipping colour is kept apart from the zones. Being an ASSERT, it also
    // guards the index below.
    ASSERT_EQ(meter.GetZones().size(), 2u);
    EXPECT_NEAR(meter.GetZones()[0].mThreshold, 0.5f, 1e-4f);
    EXPECT_TRUE(meter.HasClipping());

    // -0.9 dB: three segments, base (0..0.5), yellow (0..0.85), red (..0.977); the track above.
    SetLevel(DeclarativeUI::kFakeContinuousId, 0.9f);
    const juce::Image zones = Draw(meter);
    KeepWidgetSnapshot(zones, "meters_soft_zones");
    // Row y shows the position 1 - y / 100: y 80 is 0.2 in the base, y 30 is 0.7 in yellow, y 8 is
    // 0.92 in red, and y 1 is 0.99, above the bar's end at 0.977.
    EXPECT_EQ(zones.getPixelAt(10, 80).getARGB(), 0xFF00FF00u);
    EXPECT_EQ(zones.getPixelAt(10, 30).getARGB(), 0xFFFFFF00u);
    EXPECT_EQ(zones.getPixelAt(10, 8).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(zones.getPixelAt(10, 1).getARGB(), 0xFF000000u);

    // Amplitude 1.0 is exactly 0 dB, so reaching the threshold is enough to clip. The whole bar
    // then turns blue, even the rows that belonged to other zones.
    SetLevel(DeclarativeUI::kFakeContinuousId, 1.0f);
    const juce::Image clipping = Draw(meter);
    KeepWidgetSnapshot(clipping, "meters_soft_clipping");
    for (const int y : {90, 30, 8, 1})
        EXPECT_EQ(clipping.getPixelAt(10, y).getARGB(), 0xFF0000FFu) << y;
}

TEST_F(SoftVuMeterTest, PeakCursorTakesTheColourOfTheZoneBelowIt)
{
    SoftVuMeter& meter = Meter(std::string(kLooks) + "peak-cursor-size=\"4\"", kZones);
    // The first tick puts the peak at 0.977, inside the red zone. After the second the bar covers
    // only the lowest 15 rows (0.01 is -40 dB, position 0.15), so red near the top can come only
    // from the cursor.
    Tick(meter, 0.9f);
    Tick(meter, 0.01f);
    const juce::Image image = Draw(meter);
    KeepWidgetSnapshot(image, "meters_soft_peak");
    EXPECT_EQ(image.getPixelAt(10, 1).getARGB(), 0xFFFF0000u) << "the cursor under the top";
    EXPECT_EQ(image.getPixelAt(10, 50).getARGB(), 0xFF000000u) << "the bar is down at -40 dB";
    EXPECT_EQ(image.getPixelAt(10, 95).getARGB(), 0xFF00FF00u);
}

// The bar grows from the side its direction says and the held peak's cursor sits at the peak,
// on a 20 x 100 vertical and a 100 x 20 horizontal meter, half lit under a peak at 0.9.
TEST_F(SoftVuMeterTest, BarAndPeakCursorFollowTheDirection)
{
    const juce::uint32 lit = 0xFF00FF00u;
    const juce::uint32 dark = 0xFF000000u;
    const struct
    {
        const char* attributes;
        const char* size;
        // In the first case the bar fills y 50 to 99 and the peak at 0.9 puts the cursor at y 10.
        // besideCursor lies 10 pixels nearer the bar, where the track must show. The other cases
        // mirror or turn the same points.
        juce::Point<int> inBar, aboveBar, cursor, besideCursor;
    } cases[] = {
        {"", "w=\"20\" h=\"100\"", {10, 75}, {10, 25}, {10, 10}, {10, 20}},
        {"invert=\"1\"", "w=\"20\" h=\"100\"", {10, 25}, {10, 75}, {10, 90}, {10, 80}},
        {"horizontal=\"1\"", "w=\"100\" h=\"20\"", {25, 10}, {75, 10}, {90, 10}, {80, 10}},
        {"horizontal=\"1\" invert=\"1\"", "w=\"100\" h=\"20\"", {75, 10}, {25, 10}, {10, 10}, {20, 10}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // Builds the element itself because Meter() has a fixed size.
        ASSERT_EQ(Build(std::string("<softvumeter title=\"m\" x=\"0\" y=\"0\" ") + c.size + " param=\"100\" " + kLooks +
                        "vu-mapping=\"param\" peak-cursor-size=\"4\" " + c.attributes + "/>"),
                  "");
        SoftVuMeter& meter = Find<SoftVuMeter>("m");
        // The higher level goes first so that the peak stays behind when the bar drops to 0.5.
        // With no zones, bar and cursor share the fg-color.
        Tick(meter, 0.9f);
        Tick(meter, 0.5f);
        ASSERT_NEAR(meter.GetValue(), 0.5f, 1e-5f);
        const juce::Image image = Draw(meter);
        EXPECT_EQ(image.getPixelAt(c.inBar.x, c.inBar.y).getARGB(), lit);
        EXPECT_EQ(image.getPixelAt(c.aboveBar.x, c.aboveBar.y).getARGB(), dark);
        EXPECT_EQ(image.getPixelAt(c.cursor.x, c.cursor.y).getARGB(), lit) << "the cursor";
        EXPECT_EQ(image.getPixelAt(c.besideCursor.x, c.besideCursor.y).getARGB(), dark);
    }
}

// The fills of a 20 x 100 meter: the backlight lightens the middle of the thickness, a zone's
// gradient runs along the meter, rounded corners clip the track and the glow spreads the zone's
// colour beside a narrowed track.
TEST_F(SoftVuMeterTest, BacklightGradientsCornersAndGlow)
{
    struct Pixel
    {
        int x, y;
        juce::uint32 argb;
    };
    // In the glow case 0.25 of the width 20 leaves 5 pixels on each side of the track. The centre
    // of pixel x 2 is halfway through them, so the alpha is 0.5 * 0.5 = 0.25, or 0x40.
    const struct
    {
        const char* attributes;
        const char* children;
        float level;
        std::vector<Pixel> pixels; // within 12 per channel
    } cases[] = {
        // Lightened green at backlight 1: 255 - 255 / 2 = 127 for red and blue.
        {"vu-mapping=\"param\" backlight=\"1\"", "", 0.5f,
         {{10, 75, 0xFF7FFF7Fu}, {0, 75, 0xFF06FF06u}, {10, 25, 0xFF000000u}}},
        // The base zone runs from "fg-color" at its top (y 50) to "bg-color" at its bottom.
        {"vu-mapping=\"param\" fg-gradient=\"1\"", "", 0.5f, {{10, 51, 0xFF00FB00u}, {10, 98, 0xFF000800u}}},
        // The red zone (0.85 .. 0.977, y 15 up to 2) runs into its own gradient colour.
        {"", "<optionalcolor color=\"#FFFFFF00\" threshold=\"-20\"/>"
             "<optionalcolor color=\"#FFFF0000\" gradient-color=\"#FF0000FF\" threshold=\"-6\"/>",
         0.9f, {{10, 3, 0xFFF0000Fu}, {10, 14, 0xFF0F00F0u}, {10, 30, 0xFFFFFF00u}}},
        {"vu-mapping=\"param\" rounded-corners-size=\"8\"", "", 0.5f,
         {{0, 99, 0u}, {0, 0, 0u}, {10, 99, 0xFF00FF00u}, {10, 1, 0xFF000000u}, {0, 50, 0xFF00FF00u}}},
        // Glow 0.25: the track is 10 wide; half-alpha green at x 5 fading to nothing at the sides.
        {"vu-mapping=\"param\" glow=\"0.25\" glow-alpha=\"0.5\"", "", 0.5f,
         {{10, 75, 0xFF00FF00u}, {2, 75, 0x4000FF00u}, {2, 25, 0u}, {10, 25, 0xFF000000u}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        SoftVuMeter& meter = Meter(std::string(kLooks) + c.attributes, c.children);
        SetLevel(DeclarativeUI::kFakeContinuousId, c.level);
        const juce::Image image = Draw(meter);
        for (const Pixel& p : c.pixels)
        {
            const juce::Colour got = image.getPixelAt(p.x, p.y);
            const juce::Colour want(p.argb);
            // Gradients and smoothed edges are not exact to the last bit, so a channel may differ
            // by 12 of 255.
            const auto near = [](int a, int b) { return std::abs(a - b) <= 12; };
            // A pixel that should be fully transparent is judged by alpha alone, as its colour
            // channels carry no meaning.
            EXPECT_TRUE(near(got.getAlpha(), want.getAlpha()) &&
                        (want.getAlpha() == 0 || (near(got.getRed(), want.getRed()) &&
                                                  near(got.getGreen(), want.getGreen()) &&
                                                  near(got.getBlue(), want.getBlue()))))
                << "(" << p.x << ", " << p.y << "): " << got.toDisplayString(true) << " instead of "
                << want.toDisplayString(true);
        }
    }
}

TEST_F(SoftVuMeterTest, ZonesComeFromTheStyleOnlyWhenTheElementHasNone)
{
    // The same zones as in the drawing tests, now children of a style that both meters name.
    const std::string styles = std::string("<predefined-style title=\"zones\">") + kZones + "</predefined-style>";
    ASSERT_EQ(Build("<softvumeter title=\"styled\" x=\"0\" y=\"0\" w=\"20\" h=\"100\" param=\"100\" predefined-style=\"zones\"/>"
                    "<softvumeter title=\"own\" x=\"0\" y=\"0\" w=\"20\" h=\"100\" param=\"100\" predefined-style=\"zones\">"
                    "<optionalcolor color=\"white\" threshold=\"-30\"/></softvumeter>",
                    styles),
              "");
    EXPECT_EQ(Find<SoftVuMeter>("styled").GetZones().size(), 2u);
    EXPECT_TRUE(Find<SoftVuMeter>("styled").HasClipping());
    // One zone of its own replaces the whole set of the style, clipping colour included; the two
    // are not merged. -30 dB maps to 0.3.
    ASSERT_EQ(Find<SoftVuMeter>("own").GetZones().size(), 1u);
    EXPECT_NEAR(Find<SoftVuMeter>("own").GetZones()[0].mThreshold, 0.3f, 1e-4f);
    EXPECT_FALSE(Find<SoftVuMeter>("own").HasClipping());
}

TEST_F(SoftVuMeterTest, ThresholdSlotsMoveAZoneAndIgnoreOtherIndices)
{
    // Called by their registered names, as a GUI connection would.
    const auto slot = [](SoftVuMeter& meter, const std::string& name) {
        DeclarativeUI::SignalSlotEntry entry;
        EXPECT_TRUE(meter.GetSlot(name, entry)) << name;
        // The signature must be the slot's own, a double and then the zone index.
        return DeclarativeUI::SignalConnector::GetSlotFunction<void(double, int)>(entry);
    };
    SoftVuMeter& meter = Meter(kLooks, kZones);
    const auto byDecibels = slot(meter, "SetOptionalColorThresholdDB");
    const auto byValue = slot(meter, "SetOptionalColorThreshold");
    // Checked before the first call, because an empty function cannot be called.
    ASSERT_TRUE(byDecibels && byValue);
    // The same scale as the bar's: -40 dB moves zone 0 from 0.5 to 0.15.
    byDecibels(-40.0, 0);
    EXPECT_NEAR(meter.GetZones()[0].mThreshold, 0.15f, 1e-4f);
    // This slot takes an amplitude: 0.1 is -20 dB, so zone 1 moves from 0.85 to 0.5.
    byValue(0.1, 1);
    EXPECT_NEAR(meter.GetZones()[1].mThreshold, 0.5f, 1e-4f);
    // With two zones, 2 is the first index past the end and -1 lies before the start. Neither may
    // change a zone.
    for (const int index : {2, -1})
    {
        byDecibels(-3.0, index);
        byValue(0.5, index);
    }
    EXPECT_NEAR(meter.GetZones()[0].mThreshold, 0.15f, 1e-4f);
    EXPECT_NEAR(meter.GetZones()[1].mThreshold, 0.5f, 1e-4f);

    // Under the param mapping thresholds are plain positions, so neither the attribute nor the two
    // slots go through the decibel scale.
    SoftVuMeter& param = Meter("vu-mapping=\"param\"", "<optionalcolor color=\"red\" threshold=\"0.25\"/>");
    EXPECT_FLOAT_EQ(param.GetZones()[0].mThreshold, 0.25f);
    slot(param, "SetOptionalColorThresholdDB")(0.75, 0);
    EXPECT_FLOAT_EQ(param.GetZones()[0].mThreshold, 0.75f) << "the mapping's normalisation";
    slot(param, "SetOptionalColorThreshold")(0.5, 0);
    EXPECT_FLOAT_EQ(param.GetZones()[0].mThreshold, 0.5f) << "the value itself";
}

TEST_F(SoftVuMeterTest, LookAttributesAreInItsDescription)
{
    SoftVuMeter& meter = Meter("glow=\"0.1\" backlight=\"2\"");
    EXPECT_EQ(meter.GetAttributesDescription().GetName(), "softvumeter");
    EXPECT_FLOAT_EQ(static_cast<float>(DeclarativeUI::GetAttribute(meter, "glow").ToDouble()), 0.1f);
    EXPECT_FLOAT_EQ(static_cast<float>(DeclarativeUI::GetAttribute(meter, "backlight").ToDouble()), 2.0f);
    // Not set in the element, so the description has to supply the default.
    EXPECT_FLOAT_EQ(static_cast<float>(DeclarativeUI::GetAttribute(meter, "glow-alpha").ToDouble()), 0.2f);
    // Writes through the description and reads back, which shows that the attribute can also be
    // changed after loading.
    DeclarativeUI::SetAttribute(meter, "separation-thickness", AttributeValue(3.0));
    EXPECT_FLOAT_EQ(static_cast<float>(DeclarativeUI::GetAttribute(meter, "separation-thickness").ToDouble()), 3.0f);
}

TEST_F(SoftVuMeterTest, BadDescriptionsFailWithTheirTexts)
{
    // The lone m inside the text is the title of the elements below, so renaming them means
    // changing this text as well.
    const std::string mapping = "vu-mappingargument for component mis not a valid vu-meter mapping.";
    const struct
    {
        const char* mElement;
        std::string mError;
        // The colour reader's errors carry its unit; the mapping check its compiled file.
        bool mColour;
    } cases[] = {
        {"<softvumeter title=\"m\" w=\"20\" h=\"100\" param=\"100\" vu-mapping=\"db\"/>", mapping, false},
        {"<imagevumeter title=\"m\" w=\"20\" h=\"100\" param=\"100\" vu-mapping=\"\"/>", mapping, false},
        {"<softvumeter title=\"m\" w=\"20\" h=\"100\" param=\"100\"><optionalcolor threshold=\"-6\"/>"
         "</softvumeter>",
         "Attribute (color) required not defined", true},
        {"<softvumeter title=\"m\" w=\"20\" h=\"100\" param=\"100\"><optionalclippingcolor/></softvumeter>",
         "Attribute (color) required not defined", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mElement);
        // The two helpers check the place named in the error as well as its text, so moving either
        // check to another source file changes what is expected here.
        if (c.mColour)
            ExpectLocatedText(Build(c.mElement), c.mError, "jucecorvanelib/src/AColour");
        else
            ExpectLocatedInFile(Build(c.mElement), c.mError, "IVuMeter.cpp");
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
