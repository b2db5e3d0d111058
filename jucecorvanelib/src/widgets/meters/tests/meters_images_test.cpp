/*
 * Builds VU meter widgets from one-element XML strings, feeds them parameter levels and checks
 * their frames, peaks, repaint decisions, error texts and drawn pixels. The fixture writes
 * numbered PNG strips first, then Make turns attributes into a widget, SetLevel moves the
 * parameter, a direct call of timerCallback advances time by one step, and Draw gives the image
 * whose pixels are compared. All meters are 20 x 90, so half level splits a vertical meter at row
 * 45, and one step of the nine-image peak strip is 10 rows. Tests that change state outside their
 * own meter, such as the render state of the root or the size held by the image manager, put it
 * back at their end.
 */
#include "jucecorvanelib/src/widgets/meters/ImageVuMeter.h"
#include "jucecorvanelib/src/widgets/meters/VuMeter.h"
#include "jucecorvanelib/src/widgets/meters/VuScale.h"
#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/graphics/tests/helpers/ImageFiles.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MeterTestTools.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using DeclarativeUI::kFakeContinuousId;
using DeclarativeUI::WritePng;

/// Frame k of the bar strip (20 x 90) is one colour of its own.
juce::Colour FrameColour(int k)
{
    // The red value fits a byte only up to k = 12 (240); k = 13 would wrap to 4 and the colours
    // would no longer be simple to tell apart. The strips here stop at 10 (200).
    return juce::Colour(static_cast<juce::uint8>(20 * k), 0, 0);
}
const juce::Colour kPeakColour{0xFF00FFFFu};

/// A strip "images/meter.png" of ten frames and a peak strip "images/peak.png" of nine 20 x 10
/// images (no single "peak.png").
class ImageMeters : public MeterGui
{
protected:
    // Runs before each test body, so the files are on disk by the time a test asks for a meter.
    // File numbers start at 1, like the frame numbers of the meters.
    ImageMeters()
    {
        for (int k = 1; k <= 10; ++k)
            WritePng(mTree.Path("images/meter" + std::to_string(k) + ".png"), 20, 90, FrameColour(k));
        // One image fewer than there are frames, because the first frame has no peak segment.
        for (int k = 1; k <= 9; ++k)
            WritePng(mTree.Path("images/peak" + std::to_string(k) + ".png"), 20, 10, kPeakColour);
    }
    // Every meter gets the title "m", which is also the name Find looks up. The attributes go last
    // in the element, so a test adds only what it is about.
    template <class Meter> Meter& Make(const std::string& tag, const std::string& attributes)
    {
        const std::string error =
            Build("<" + tag + " title=\"m\" x=\"0\" y=\"0\" w=\"20\" h=\"90\" param=\"100\" " + attributes + "/>");
        // An exception rather than ASSERT_TRUE, which needs a function returning void. It also
        // ends the test before Find looks for a meter that was not built.
        if (!error.empty())
            throw std::runtime_error(error);
        return Find<Meter>("m");
    }
    // Sets the level first and then runs the timer callback by hand, so that the step sees the new
    // level and the test never waits for a real timer.
    void Tick(IVuMeter& meter, float level)
    {
        SetLevel(kFakeContinuousId, level);
        meter.timerCallback();
    }
};

// The trailing space lets a test append further attributes directly. With a release time of 0 the
// bar drops to a lower level within one tick, which the peak tests use to part the bar from its
// held peak.
const char* const kStrip = "fg-image=\"images/meter.png\" image-nb=\"10\" vu-mapping=\"param\" release-time=\"0\" ";

TEST_F(ImageMeters, StripShowsTheFrameOfTheValueAndDerivesItsPeakImage)
{
    // No "peak-image" is given, so the peak takes the last frame of the strip, number 10, as its
    // single image.
    ImageVuMeter& meter = Make<ImageVuMeter>("imagevumeter", kStrip);
    EXPECT_TRUE(meter.GetImagePath("peak-image").ends_with("images/meter10.png"));
    EXPECT_TRUE(meter.GetImages().mPeakSegments.empty()) << "one peak image";
    EXPECT_TRUE(meter.IsShowingPeak()) << "held without a cursor size";

    Tick(meter, 0.35f);
    // Ten frames split the range 0 to 1 into tenths: 0.35 * 10 is 3.5, cut to 3, and counting from
    // 1 gives frame 4.
    EXPECT_EQ(meter.GetCurrentFrame(), 4);
    const juce::Image image = Draw(meter);
    KeepWidgetSnapshot(image, "meters_image_strip_frame");
    // Row 45 is clear of the peak's own step: for frame 4 that is rows 60 to 69, counting 10 rows
    // per step down from frame 10 at rows 0 to 9.
    EXPECT_EQ(image.getPixelAt(10, 45).getARGB(), FrameColour(4).getARGB());
}

TEST_F(ImageMeters, PeakStripGivesOneSegmentPerFrameButTheFirst)
{
    ImageVuMeter& meter = Make<ImageVuMeter>("imagevumeter", std::string(kStrip) + "peak-image=\"images/peak.png\"");
    const std::vector<VuPeakSegment>& segments = meter.GetImages().mPeakSegments;
    ASSERT_EQ(segments.size(), 9u);
    // Segments are indexed from the lowest up, while offsets are fractions of the height measured
    // from the top. Segment i of nine therefore starts at (8 - i) / 9: index 8 at 0, index 0 at
    // 8/9.
    EXPECT_FLOAT_EQ(segments[8].mOffset, 0.0f) << "the highest at the top";
    EXPECT_FLOAT_EQ(segments[0].mOffset, 8.0f / 9.0f);
    EXPECT_FLOAT_EQ(segments[0].mSize, 1.0f / 9.0f);

    // A held peak at 0.95 over a bar at 0.05: the top segment over the first frame.
    Tick(meter, 0.95f);
    // The second tick lowers the bar to frame 1 while the peak is still held from the first.
    Tick(meter, 0.05f);
    // 0.95 is frame 10, and as frame 1 has no segment the index is the frame number less 2, here
    // 8.
    EXPECT_EQ(meter.GetPeakSegmentIndex(), 8);
    const juce::Image image = Draw(meter);
    KeepWidgetSnapshot(image, "meters_image_peak_segment");
    // Row 5 lies in the top segment, rows 0 to 9; row 50 below shows the bar's own frame.
    EXPECT_EQ(image.getPixelAt(10, 5).getARGB(), kPeakColour.getARGB());
    EXPECT_EQ(image.getPixelAt(10, 50).getARGB(), FrameColour(1).getARGB());

    // Each segment starts the overlap before the end of the one above it.
    const std::vector<VuPeakSegment>& overlapping =
        Make<ImageVuMeter>("imagevumeter", std::string(kStrip) + "peak-image=\"images/peak.png\" peak-image-overlap=\"2\"")
            .GetImages()
            .mPeakSegments;
    // Nine images of 10 rows with eight overlaps of 2 make 74 rows. Each segment starts 8 rows
    // under the one above, so index 7 is at 8/74, and index 0 is at 64/74 and ends at 74/74.
    const float total = 9.0f * 10.0f - 8.0f * 2.0f;
    EXPECT_FLOAT_EQ(overlapping[7].mOffset, 8.0f / total);
    EXPECT_FLOAT_EQ(overlapping[0].mOffset + overlapping[0].mSize, 1.0f);
}

/// A 20 x 90 PNG of horizontal bands: each band from its first row down to the next band's.
void WriteBands(const std::string& path, const std::vector<std::pair<int, juce::Colour>>& bands)
{
    juce::Image image(juce::Image::ARGB, 20, 90, true);
    for (std::size_t i = 0; i < bands.size(); ++i)
    {
        // A band has no stored height, so the rows must be listed in ascending order; the last
        // band runs to row 90. Starts of 0, 30 and 60 give three bands of 30 rows.
        const int end = i + 1 < bands.size() ? bands[i + 1].first : 90;
        image.clear({0, bands[i].first, 20, end - bands[i].first}, bands[i].second);
    }
    juce::MemoryOutputStream png;
    // A failed ASSERT_TRUE returns from this helper only. The calling test goes on, already marked
    // as failed.
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, png));
    WriteBytes(path, png.getData(), png.getDataSize());
}

// Single images are cut, not squeezed: the lit part of the bar image shows in place, and the
// peak cursor shows the part of the peak image under it (a tenth of the meter at the peak, or
// on a strip the whole step of the peak's frame).
TEST_F(ImageMeters, SingleImagesShowThePartUnderTheBarAndTheCursor)
{
    const juce::Colour red{0xFFFF0000u}, green{0xFF00FF00u}, blue{0xFF0000FFu};
    const juce::Colour a{0xFFFFFF00u}, b{0xFFFF00FFu}, c{0xFF00FFFFu};
    WriteBands(mTree.Path("images/bar.png"), {{0, red}, {30, green}, {60, blue}});
    WriteBands(mTree.Path("images/cursor.png"), {{0, a}, {10, b}, {20, c}});
    // The middle band is exactly rows 40 to 49, the step of frame 6, so a cut taken one step too
    // high or too low would show another colour.
    WriteBands(mTree.Path("images/step.png"), {{0, a}, {40, b}, {50, c}});
    const struct
    {
        const char* attributes;
        float peak;
        std::vector<std::pair<int, juce::uint32>> pixels; // (y, colour) at x = 10
    } cases[] = {
        // Bar at 0.05 shows the image's last 4 rows; cursor at 0.9 spans rows 9..17.
        {"fg-image=\"images/bar.png\" peak-image=\"images/cursor.png\" peak-cursor-size=\"9\"", 0.9f,
         {{88, blue.getARGB()}, {80, 0u}, {8, 0u}, {9, a.getARGB()}, {14, b.getARGB()}, {17, b.getARGB()}, {19, 0u}}},
        // A strip of ten frames with a single peak image: the peak at 0.5 shows rows 40..49.
        {"fg-image=\"images/meter.png\" image-nb=\"10\" peak-image=\"images/step.png\"", 0.5f,
         {{35, FrameColour(1).getARGB()}, {45, b.getARGB()}, {55, FrameColour(1).getARGB()}}},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.attributes);
        ImageVuMeter& meter =
            Make<ImageVuMeter>("imagevumeter", std::string(k.attributes) + " vu-mapping=\"param\" release-time=\"0\"");
        // Makes sure the row tests a single peak image; with segments the peak would be drawn in
        // another way.
        ASSERT_TRUE(meter.GetImages().mPeakSegments.empty());
        // The first tick sets the peak and the second drops the bar to 0.05, far below it, so that
        // the pixels of the two do not mix.
        Tick(meter, k.peak);
        Tick(meter, 0.05f);
        // The peak must still be held at its full height here, since the expected rows are worked
        // out from it.
        ASSERT_FLOAT_EQ(meter.GetPeak(), k.peak);
        const juce::Image image = Draw(meter);
        for (const auto& [y, colour] : k.pixels)
            EXPECT_EQ(image.getPixelAt(10, y).getARGB(), colour) << "y " << y;
    }

    // Half lit: the lower half of the bar image, in place.
    ImageVuMeter& bar = Make<ImageVuMeter>("imagevumeter", "fg-image=\"images/bar.png\" vu-mapping=\"param\" "
                                                            "release-time=\"0\"");
    // Half of 90 rows lights rows 45 to 89. Cut in place, row 50 is green and row 70 blue; an
    // image squeezed into the lit half would show red at 50 and green at 70.
    Tick(bar, 0.5f);
    const juce::Image half = Draw(bar);
    EXPECT_EQ(half.getPixelAt(10, 40).getARGB(), 0u);
    EXPECT_EQ(half.getPixelAt(10, 50).getARGB(), green.getARGB());
    EXPECT_EQ(half.getPixelAt(10, 70).getARGB(), blue.getARGB());
}

TEST_F(ImageMeters, StripRepaintsExactlyWhenTheFrameOrSegmentChanges)
{
    // NeedsRepaint is asked with pairs of old and new levels, so nothing has to be drawn; its last
    // argument chooses between the bar's value and the peak.
    ImageVuMeter& meter = Make<ImageVuMeter>("imagevumeter", kStrip);
    const struct
    {
        // As frames the pairs are 1 to 1, 1 to 2, 4 to 4, 10 to 10 and 6 to 1. The level 1.5 is
        // above the range and stays on the last frame, so leaving 0.99 for it changes nothing on
        // screen.
        float mOld, mNew;
        bool mValue, mPeak;
    } cases[] = {{0.0f, 0.05f, false, false}, {0.05f, 0.1f, true, true}, {0.31f, 0.39f, false, false},
                 {0.99f, 1.5f, false, false}, {0.5f, 0.0f, true, true}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(meter.NeedsRepaint(c.mOld, c.mNew, false), c.mValue) << c.mOld << " -> " << c.mNew;
        EXPECT_EQ(meter.NeedsRepaint(c.mOld, c.mNew, true), c.mPeak) << c.mOld << " -> " << c.mNew;
    }
}

TEST_F(ImageMeters, PeakStripWithoutReadableImagesHasNoSegments)
{
    // A strip file that holds no image at all: nothing to lay out.
    std::ofstream(mTree.Path("images/empty.cstr"), std::ios::binary)
        << std::string("CSTR") + std::string(16, '\0');
    // Make throws on a build error, so getting a meter back already shows that an empty peak strip
    // does not fail the creation. The temporary stream above is closed at the end of its
    // statement, before the meter reads the file.
    ImageVuMeter& meter = Make<ImageVuMeter>("imagevumeter", std::string(kStrip) + "peak-image=\"images/empty.cstr\"");
    EXPECT_TRUE(meter.GetImages().mPeakSegments.empty());
    // Leaves a held peak well above the bar, so the drawing below has a peak to show but no
    // segment for it. No pixel is compared; the test asks only that the drawing gets through.
    Tick(meter, 0.9f);
    Tick(meter, 0.1f);
    Draw(meter);
}

TEST_F(ImageMeters, MissingImagesFailTheCreationNamingTheMeter)
{
    // Rows with a bad "peak-image" use a bar image that exists, since otherwise the bar's error
    // would come up instead. "image-nb" turns the wording for a missing bar image from "image"
    // into "image strip".
    const struct
    {
        const char* mTag;
        const char* mAttributes;
        const char* mError;
    } cases[] = {
        {"imagevumeter", "fg-image=\"images/none.png\"", "Can't find image images/none.png for vumeter m"},
        {"imagevumeter", "fg-image=\"images/none.png\" image-nb=\"3\"",
         "Can't find image strip images/none.png for vumeter m"},
        {"imagevumeter", "fg-image=\"images/meter1.png\" peak-image=\"images/nopeak.png\"",
         "Can't find image images/nopeak.png for vumeter m"},
        {"vumeter", "fg-image=\"images/none.png\"", "Can't find image images/none.png for vumeter m"},
        {"vumeter", "fg-image=\"images/meter.png\" image-nb=\"4\" peak-image=\"images/nopeak.png\"",
         "Can't find image images/nopeak.png for vumeter m"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.mTag) + " " + c.mAttributes);
        // Calls Build directly, because the error text is the result wanted here and Make would
        // throw it. Both tags must report the same wording and the same source file.
        ExpectLocatedInFile(Build(std::string("<") + c.mTag +
                                  " title=\"m\" x=\"0\" y=\"0\" w=\"20\" h=\"90\" param=\"100\" " +
                                  c.mAttributes + "/>"),
                            c.mError, "VuMeterImages.cpp");
    }
}

TEST_F(ImageMeters, StripShorterThanItsCountLoadsAndDrawsNothingForAMissingFrame)
{
    // Ten frames on disk for an eleven-frame meter; the peak strip is given so that no peak image is derived.
    const std::string attributes = "fg-image=\"images/meter.png\" image-nb=\"11\" peak-image=\"images/peak.png\" "
                                   "vu-mapping=\"param\" release-time=\"0\"";
    // With eleven frames 0.35 * 11 is 3.85, so frame 4 again, while 1.0 is held to frame 11, which
    // has no file and leaves the pixel transparent.
    const struct
    {
        float mLevel;
        int mFrame;
        juce::uint32 mPixel;
    } cases[] = {{0.35f, 4, FrameColour(4).getARGB()}, {1.0f, 11, 0u}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mLevel);
        ImageVuMeter& meter = Make<ImageVuMeter>("imagevumeter", attributes);
        Tick(meter, c.mLevel);
        EXPECT_EQ(meter.GetCurrentFrame(), c.mFrame);
        EXPECT_EQ(Draw(meter).getPixelAt(10, 45).getARGB(), c.mPixel);
    }
}

// ---- the stand-alone meter ------------------------------------------------------------------------

TEST_F(ImageMeters, VuMeterStripShowsTheFrameOfTheValueWithoutAPeak)
{
    // Without a timer every parameter change shows its own frame at once.
    VuMeter& still = Make<VuMeter>("vumeter", std::string("fg-image=\"images/meter.png\" image-nb=\"10\" "
                                                          "use-param-mapping=\"1\" go-back-to-zero=\"0\""));
    // With neither decay nor peak there is nothing to advance over time, so SetLevel alone must
    // bring the meter up to date.
    ASSERT_FALSE(still.isTimerRunning());
    const struct
    {
        float mLevel;
        int mFrame;
    } cases[] = {{0.35f, 4}, {0.95f, 10}, {0.0f, 1}, {0.5f, 6}};
    for (const auto& c : cases)
    {
        SetLevel(kFakeContinuousId, c.mLevel);
        EXPECT_EQ(still.GetCurrentFrame(), c.mFrame) << c.mLevel;
    }
    // The last level of the loop was 0.5, hence frame 6.
    EXPECT_EQ(Draw(still).getPixelAt(10, 45).getARGB(), FrameColour(6).getARGB());

    // A decaying bar walks down the frames tick by tick.
    VuMeter& decaying = Make<VuMeter>("vumeter", std::string("fg-image=\"images/meter.png\" image-nb=\"10\" "
                                                             "use-param-mapping=\"1\" time-to-zero=\"400\""));
    // Each of these two updates already falls by a tenth, to 0.9 and then 0.8, and the timer tick
    // below brings the value to 0.7.
    SetLevel(kFakeContinuousId, 1.0f);
    SetLevel(kFakeContinuousId, 0.0f);
    decaying.timerCallback();
    EXPECT_NEAR(decaying.GetValue(), 0.7f, 1e-5f);
    // 0.7 sits right on the border of frames 7 and 8, where a rounding error decides. The frame is
    // therefore compared with FrameOf for the actual value, and the check below accepts either.
    EXPECT_EQ(decaying.GetCurrentFrame(), decaying.GetImages().FrameOf(decaying.GetValue()));
    EXPECT_GE(decaying.GetCurrentFrame(), 7);
}

TEST_F(ImageMeters, VuMeterReadsItsParameterRightAfterItsImage)
{
    // Both the parameter binding (a multi-param without its bounds) and the frame count are bad: the
    // parameter binding is reported.
    const std::string error =
        Build("<vumeter title=\"m\" x=\"0\" y=\"0\" w=\"20\" h=\"90\" fg-image=\"images/meter.png\" "
              "multi-param=\"p\" image-nb=\"5000\"/>");
    // Only a part of the message is looked for, so its wording may change as long as the parameter
    // binding is what it names.
    EXPECT_NE(error.find("ParametersAttributes"), std::string::npos) << error;
}


// With a bad parameter binding as well, what is read before it fails first and what is read
// after it (the images, the edge colour) never gets a say.
TEST_F(ImageMeters, VuMeterBadParameterBindingAgainstTheAttributesAroundIt)
{
    // A missing image alone gives a "Can't find image" error, but here the binding fails first and
    // hides it. The last row is the other way round: "use-param-mapping" is read before the
    // binding, so its own error wins.
    const struct
    {
        const char* attributes;
        const char* error;
    } cases[] = {
        {"fg-image=\"images/none.png\"", "ParametersAttributes"},
        {"edge-color=\"not a colour\"", "ParametersAttributes"},
        {"use-param-mapping=\"maybe\"", "use-param-mapping"},
    };
    for (const auto& c : cases)
    {
        const std::string error = Build(std::string("<vumeter title=\"m\" x=\"0\" y=\"0\" w=\"20\" h=\"90\" "
                                                    "multi-param=\"p\" ") +
                                        c.attributes + "/>");
        EXPECT_NE(error.find(c.error), std::string::npos) << c.attributes << ": " << error;
    }
}

TEST_F(ImageMeters, VuMeterFallsByATenthPerUpdateOverTimeToZero)
{
    VuMeter& meter = Make<VuMeter>("vumeter", "use-param-mapping=\"1\" time-to-zero=\"400\"");
    // No "go-back-to-zero" is given, so decay is on by default and needs the timer.
    EXPECT_TRUE(meter.isTimerRunning());
    SetLevel(kFakeContinuousId, 1.0f);
    EXPECT_NEAR(meter.GetValue(), 0.9f, 1e-5f) << "the rise update already falls once";
    SetLevel(kFakeContinuousId, 0.0f);
    EXPECT_NEAR(meter.GetValue(), 0.8f, 1e-5f) << "parameter updates fall too";
    float expected = 0.8f;
    // Walks from 0.8 to 0 in eight ticks. The bound of 0.05 lies halfway between the last two
    // steps, so rounding in the repeated subtraction cannot add or drop a round.
    while (expected > 0.05f)
    {
        meter.timerCallback();
        expected -= 0.1f;
        EXPECT_NEAR(meter.GetValue(), expected, 1e-5f);
    }
    // Two ticks more than the fall needs: any rounding rest must go, and the value must stop at
    // exactly 0 instead of going negative.
    meter.timerCallback();
    meter.timerCallback();
    EXPECT_EQ(meter.GetValue(), 0.0f);
}

TEST_F(ImageMeters, VuMeterOnAStripFileTakesTheStripsLastEntryAsItsPeakImage)
{
    // Eight frames of their own colours in one strip file, and no "peak-image".
    std::vector<juce::Colour> colours;
    for (int k = 1; k <= 8; ++k)
        colours.push_back(FrameColour(k).withAlpha(1.0f));
    PackStrip(mTree.Path("images/bars.cstr"), colours, 20, 90);
    VuMeter& meter = Make<VuMeter>("vumeter", "fg-image=\"images/bars.cstr\" image-nb=\"8\" show-peak=\"1\"");
    // For a strip file the derived path is the file name with the entry number in brackets,
    // counted from 1, so a count of 8 gives "[8]". Separate files get the number in their name
    // instead, as in "meter10.png".
    EXPECT_TRUE(meter.GetImagePath("peak-image").ends_with("images/bars.cstr[8]")) << meter.GetImagePath("peak-image");
    const juce::Image peak = meter.GetImage("peak-image");
    // Stops here if the bracketed path does not load, as size and pixel checks mean nothing on an
    // invalid image.
    ASSERT_TRUE(peak.isValid()) << "entry 8 of the strip";
    EXPECT_EQ(peak.getWidth(), 20);
    EXPECT_EQ(peak.getPixelAt(10, 45).getARGB(), colours.back().getARGB());
    EXPECT_EQ(meter.GetImages().mImageCount, 8);
}

TEST_F(ImageMeters, VuMeterWithoutDecayOrPeakFollowsTheParameter)
{
    VuMeter& meter = Make<VuMeter>("vumeter", "go-back-to-zero=\"0\"");
    EXPECT_FALSE(meter.isTimerRunning());
    // The drop from 1.0 to 0.01 must show at once too, as no timer runs to finish a fall.
    for (const float level : {0.1f, 1.0f, 0.01f})
    {
        SetLevel(kFakeContinuousId, level);
        // Without "use-param-mapping" the level goes through VuScale, so the value is not the
        // level itself.
        EXPECT_FLOAT_EQ(meter.GetValue(), VuScale(level));
    }
}

TEST_F(ImageMeters, VuMeterPeakAttributesNeedShowPeakAndShareTheFallStep)
{
    // Without "show-peak" the two other peak attributes are ignored and the defaults of 3 and 10
    // stay.
    VuMeter& defaults = Make<VuMeter>("vumeter", "peak-cursor-size=\"7\" time-show-peak=\"800\"");
    EXPECT_FALSE(defaults.IsShowingPeak());
    EXPECT_EQ(defaults.GetPeakCursorSize(), 3);
    EXPECT_EQ(defaults.GetPeakHoldTicks(), 10);
    // It is enough that "show-peak" is present, even as "0", for the others to be read. A time of
    // 800 gives 20 ticks, so one tick stands for 40.
    VuMeter& given = Make<VuMeter>("vumeter", "show-peak=\"0\" peak-cursor-size=\"7\" time-show-peak=\"800\"");
    EXPECT_EQ(given.GetPeakCursorSize(), 7);
    EXPECT_EQ(given.GetPeakHoldTicks(), 20);

    VuMeter& meter = Make<VuMeter>("vumeter", "use-param-mapping=\"1\" show-peak=\"1\"");
    SetLevel(kFakeContinuousId, 1.0f);
    EXPECT_FLOAT_EQ(meter.GetPeak(), 1.0f);
    SetLevel(kFakeContinuousId, 0.0f);
    // The bar moves a fifth towards the target, then falls by the peak's step.
    EXPECT_NEAR(meter.GetFallStep(), 0.02f, 1e-5f);
    // From 1.0 a fifth of the way to 0 gives 0.8, and the fall step of 0.02 leaves 0.78.
    EXPECT_NEAR(meter.GetValue(), 0.78f, 1e-5f);
}

TEST_F(ImageMeters, VuMeterEdgeNeedsAlphaAndIsAtLeastOnePixel)
{
    const std::string bar = "use-param-mapping=\"1\" go-back-to-zero=\"0\" bg-color=\"#FF00FF00\" ";
    VuMeter& clear = Make<VuMeter>("vumeter", bar + "edge-color=\"#00FF0000\"");
    // The edge thickness is worked out during layout, so the layout has to run before the meter is
    // drawn.
    clear.UpdateChildrenBounds();
    SetLevel(kFakeContinuousId, 0.5f);
    const juce::Image none = Draw(clear);
    // Half level lights rows 45 to 89. With an edge colour of zero alpha the first lit row keeps
    // the bar's colour and the row above it stays empty.
    EXPECT_EQ(none.getPixelAt(10, 45).getARGB(), 0xFF00FF00u);
    EXPECT_EQ(none.getPixelAt(10, 44).getARGB(), 0u);

    VuMeter& thin = Make<VuMeter>("vumeter", bar + "edge-color=\"#FFFF0000\" edge-size=\"0\"");
    thin.UpdateChildrenBounds();
    EXPECT_EQ(thin.GetScaledEdgeSize(), 1);
    // The meter before this one left the parameter at 0.5, so going by way of 0.25 makes the
    // second call a real change.
    SetLevel(kFakeContinuousId, 0.25f);
    SetLevel(kFakeContinuousId, 0.5f);
    const juce::Image edge = Draw(thin);
    KeepWidgetSnapshot(edge, "meters_vumeter_edge");
    // The edge lies within the bar and takes its first row, 45; it does not sit on top of it at
    // row 44.
    EXPECT_EQ(edge.getPixelAt(10, 45).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(edge.getPixelAt(10, 46).getARGB(), 0xFF00FF00u);
}

// Each layout takes the edge thickness at the UI scale of the moment.
TEST_F(ImageMeters, VuMeterEdgeFollowsTheUIScale)
{
    DeclarativeUI::GLRenderState state;
    mRoot.SetRenderState(&state);
    VuMeter& meter = Make<VuMeter>("vumeter", "go-back-to-zero=\"0\" edge-color=\"#FFFF0000\" edge-size=\"3\"");
    const struct
    {
        // The scaled size is cut, not rounded: 3 * 2.5 is 7.5 and gives 7. At 0.2 the result of
        // 0.6 would be cut to 0, and the minimum of one pixel applies.
        float mScale;
        int mEdge;
    } cases[] = {{2.5f, 7}, {1.0f, 3}, {0.2f, 1}, {2.0f, 6}};
    for (const auto& c : cases)
    {
        state.mUIScale = c.mScale;
        meter.UpdateChildrenBounds();
        EXPECT_EQ(meter.GetScaledEdgeSize(), c.mEdge) << c.mScale;
    }
    // The root holds a pointer to the local state, which ends with this function, while the root
    // belongs to the fixture and lives on. The meters go first, then the pointer is cleared.
    mRoot.DeleteAllChildren();
    mRoot.SetRenderState(nullptr);
}

// A segmented peak strip whose name depends on the image size: a layout after the size changed
// gives every segment the new size's image.
TEST_F(ImageMeters, VuMeterLayoutTakesThePeakSegmentsAgainFromTheStrip)
{
    const juce::Colour small{0xFF0000FFu};
    const juce::Colour big{0xFFFFFF00u};
    for (int k = 1; k <= 9; ++k)
    {
        WritePng(mTree.Path("images/small/peak" + std::to_string(k) + ".png"), 20, 10, small);
        WritePng(mTree.Path("images/big/peak" + std::to_string(k) + ".png"), 20, 10, big);
    }
    // One instance serves the whole process, so a size left set here would reach the tests that
    // run later. It is set again at the end for that reason.
    CorvaneImageManager& images = CorvaneImageManager::GetInstance();
    // The size has to be set before the meter is built, because "__SIZE__" in the peak path is
    // filled in when the segments are first loaded.
    images.SetSize("small");
    VuMeter& meter = Make<VuMeter>("vumeter", std::string("fg-image=\"images/meter.png\" image-nb=\"10\" "
                                                          "peak-image=\"images/__SIZE__/peak.png\" show-peak=\"1\""));
    ASSERT_EQ(meter.GetImages().mPeakSegments.size(), 9u);
    EXPECT_EQ(meter.GetImages().mPeakSegments[4].mImage.getPixelAt(5, 5).getARGB(), small.getARGB());

    images.SetSize("big");
    meter.UpdateChildrenBounds();
    // Checks all nine, so a layout that renewed only the segment on show would fail.
    for (std::size_t i = 0; i < 9; ++i)
    {
        const juce::Image& image = meter.GetImages().mPeakSegments[i].mImage;
        ASSERT_TRUE(image.isValid()) << i;
        EXPECT_EQ(image.getPixelAt(5, 5).getARGB(), big.getARGB()) << "segment " << i;
    }
    mRoot.DeleteAllChildren();
    images.SetSize("");
}

TEST_F(ImageMeters, VuMeterBarAndEdgeGrowFromTheSideTheirDirectionSays)
{
    struct Row
    {
        const char* attributes;
        juce::Point<int> inBar, outside, edge; // on a 20 x 90 meter at half level
    };
    // At half level the lit part is rows 45 to 89, inverted rows 0 to 44, horizontal columns 0 to
    // 9, and horizontal inverted columns 10 to 19. The edge is the last lit pixel at the moving
    // end, hence 45, 44, 9 and 10.
    const Row rows[] = {
        {"", {10, 60}, {10, 30}, {10, 45}},
        {"invert=\"1\"", {10, 30}, {10, 60}, {10, 44}},
        {"horizontal=\"1\"", {5, 45}, {15, 45}, {9, 45}},
        {"horizontal=\"1\" invert=\"1\"", {15, 45}, {5, 45}, {10, 45}},
    };
    for (const Row& row : rows)
    {
        VuMeter& meter = Make<VuMeter>("vumeter", std::string("use-param-mapping=\"1\" go-back-to-zero=\"0\" "
                                                              "bg-color=\"#FF00FF00\" edge-color=\"#FFFF0000\" "
                                                              "edge-size=\"1\" ") + row.attributes);
        meter.UpdateChildrenBounds();
        SetLevel(kFakeContinuousId, 0.5f);
        const juce::Image image = Draw(meter);
        EXPECT_EQ(image.getPixelAt(row.inBar.x, row.inBar.y).getARGB(), 0xFF00FF00u) << row.attributes;
        EXPECT_EQ(image.getPixelAt(row.outside.x, row.outside.y).getARGB(), 0u) << row.attributes;
        EXPECT_EQ(image.getPixelAt(row.edge.x, row.edge.y).getARGB(), 0xFFFF0000u) << "the moving end, " << row.attributes;
    }
}

TEST_F(ImageMeters, VuMeterHoldsItsPeakThenLetsItFallToNothing)
{
    VuMeter& meter = Make<VuMeter>("vumeter", "use-param-mapping=\"1\" go-back-to-zero=\"0\" show-peak=\"1\" "
                                              "time-show-peak=\"400\" time-to-zero=\"400\" bg-color=\"#FF00FF00\"");
    SetLevel(kFakeContinuousId, 1.0f);
    SetLevel(kFakeContinuousId, 0.0f);
    ASSERT_FLOAT_EQ(meter.GetPeak(), 1.0f);
    // Without an image the held peak's cursor (3 of 90 pixels) is drawn at the top in "bg-color".
    const juce::Image image = Draw(meter);
    // The cursor takes rows 0 to 2 for a peak of 1.0. An empty row 5 shows that the bar itself has
    // left the top and only the peak is still there.
    EXPECT_EQ(image.getPixelAt(10, 1).getARGB(), 0xFF00FF00u);
    EXPECT_EQ(image.getPixelAt(10, 5).getARGB(), 0u);

    // A time of 400 is ten ticks of 40, so the peak must not move in the first nine.
    for (int tick = 1; tick <= 9; ++tick)
    {
        meter.timerCallback();
        EXPECT_FLOAT_EQ(meter.GetPeak(), 1.0f) << "held at tick " << tick;
    }
    float last = meter.GetPeak();
    int fallen = 0;
    // At a tenth per tick the fall needs about ten ticks; running to 30 leaves room for it to
    // reach 0. Tick 10 itself may still hold, so each step only has to be no higher than the one
    // before.
    for (int tick = 10; tick <= 30; ++tick)
    {
        meter.timerCallback();
        EXPECT_LE(meter.GetPeak(), last) << "tick " << tick;
        if (meter.GetPeak() < last)
        {
            ++fallen;
        }
        last = meter.GetPeak();
    }
    EXPECT_EQ(meter.GetPeak(), 0.0f);
    EXPECT_GE(fallen, 9) << "it falls over the time to zero, not at once";
}

TEST_F(ImageMeters, VuMeterDividesAMappedValueByTheMappingsRange)
{
    // Maps the level linearly onto 2 to 6, so 0.125 becomes 2 + 0.125 * 4 = 2.5.
    mExtraMappings[kFakeContinuousId] = MappingTools::PotardMapper(2.0f, 6.0f, MappingTools::kMappingLinear, 1.0f);
    VuMeter& meter = Make<VuMeter>("vumeter", "use-param-mapping=\"1\" go-back-to-zero=\"0\"");
    SetLevel(kFakeContinuousId, 0.125f);
    // The lower bound is not subtracted before the division: 2.5 / 4 is 0.625, whereas (2.5 - 2) /
    // 4 would give back 0.125.
    EXPECT_FLOAT_EQ(meter.GetValue(), 0.625f) << "2.5 of a range of 4";
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
