#include "jucecorvanelib/src/widgets/meters/ImageVuMeter.h"
#include "jucecorvanelib/src/widgets/meters/VuMeter.h"
#include "jucecorvanelib/src/widgets/meters/VuScale.h"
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
    return juce::Colour(static_cast<juce::uint8>(20 * k), 0, 0);
}
const juce::Colour kPeakColour{0xFF00FFFFu};

/// A strip "images/meter.png" of ten frames and a peak strip "images/peak.png" of nine 20 x 10
/// images (no single "peak.png").
class ImageMeters : public MeterGui
{
protected:
    ImageMeters()
    {
        for (int k = 1; k <= 10; ++k)
            WritePng(mTree.Path("images/meter" + std::to_string(k) + ".png"), 20, 90, FrameColour(k));
        for (int k = 1; k <= 9; ++k)
            WritePng(mTree.Path("images/peak" + std::to_string(k) + ".png"), 20, 10, kPeakColour);
    }
    template <class Meter> Meter& Make(const std::string& tag, const std::string& attributes)
    {
        const std::string error =
            Build("<" + tag + " title=\"m\" x=\"0\" y=\"0\" w=\"20\" h=\"90\" param=\"100\" " + attributes + "/>");
        if (!error.empty())
            throw std::runtime_error(error);
        return Find<Meter>("m");
    }
    void Tick(IVuMeter& meter, float level)
    {
        SetLevel(kFakeContinuousId, level);
        meter.timerCallback();
    }
};

const char* const kStrip = "fg-image=\"images/meter.png\" image-nb=\"10\" vu-mapping=\"param\" release-time=\"0\" ";

TEST_F(ImageMeters, StripShowsTheFrameOfTheValueAndDerivesItsPeakImage)
{
    ImageVuMeter& meter = Make<ImageVuMeter>("imagevumeter", kStrip);
    EXPECT_TRUE(meter.GetImagePath("peak-image").ends_with("images/meter10.png"));
    EXPECT_TRUE(meter.GetImages().mPeakSegments.empty()) << "one peak image";
    EXPECT_TRUE(meter.IsShowingPeak()) << "held without a cursor size";

    Tick(meter, 0.35f);
    EXPECT_EQ(meter.GetCurrentFrame(), 4);
    const juce::Image image = Draw(meter);
    KeepWidgetSnapshot(image, "meters_image_strip_frame");
    EXPECT_EQ(image.getPixelAt(10, 45).getARGB(), FrameColour(4).getARGB());
}

TEST_F(ImageMeters, PeakStripGivesOneSegmentPerFrameButTheFirst)
{
    ImageVuMeter& meter = Make<ImageVuMeter>("imagevumeter", std::string(kStrip) + "peak-image=\"images/peak.png\"");
    const std::vector<VuPeakSegment>& segments = meter.GetImages().mPeakSegments;
    ASSERT_EQ(segments.size(), 9u);
    EXPECT_FLOAT_EQ(segments[8].mOffset, 0.0f) << "the highest at the top";
    EXPECT_FLOAT_EQ(segments[0].mOffset, 8.0f / 9.0f);
    EXPECT_FLOAT_EQ(segments[0].mSize, 1.0f / 9.0f);

    // A held peak at 0.95 over a bar at 0.05: the top segment over the first frame.
    Tick(meter, 0.95f);
    Tick(meter, 0.05f);
    EXPECT_EQ(meter.GetPeakSegmentIndex(), 8);
    const juce::Image image = Draw(meter);
    KeepWidgetSnapshot(image, "meters_image_peak_segment");
    EXPECT_EQ(image.getPixelAt(10, 5).getARGB(), kPeakColour.getARGB());
    EXPECT_EQ(image.getPixelAt(10, 50).getARGB(), FrameColour(1).getARGB());

    // Each segment starts the overlap before the end of the one above it.
    const std::vector<VuPeakSegment>& overlapping =
        Make<ImageVuMeter>("imagevumeter", std::string(kStrip) + "peak-image=\"images/peak.png\" peak-image-overlap=\"2\"")
            .GetImages()
            .mPeakSegments;
    const float total = 9.0f * 10.0f - 8.0f * 2.0f;
    EXPECT_FLOAT_EQ(overlapping[7].mOffset, 8.0f / total);
    EXPECT_FLOAT_EQ(overlapping[0].mOffset + overlapping[0].mSize, 1.0f);
}

TEST_F(ImageMeters, StripRepaintsExactlyWhenTheFrameOrSegmentChanges)
{
    ImageVuMeter& meter = Make<ImageVuMeter>("imagevumeter", kStrip);
    const struct
    {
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
    ImageVuMeter& meter = Make<ImageVuMeter>("imagevumeter", std::string(kStrip) + "peak-image=\"images/empty.cstr\"");
    EXPECT_TRUE(meter.GetImages().mPeakSegments.empty());
    Tick(meter, 0.9f);
    Tick(meter, 0.1f);
    Draw(meter);
}

TEST_F(ImageMeters, MissingImagesFailTheCreationNamingTheMeter)
{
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
    EXPECT_EQ(Draw(still).getPixelAt(10, 45).getARGB(), FrameColour(6).getARGB());

    // A decaying bar walks down the frames tick by tick.
    VuMeter& decaying = Make<VuMeter>("vumeter", std::string("fg-image=\"images/meter.png\" image-nb=\"10\" "
                                                             "use-param-mapping=\"1\" time-to-zero=\"400\""));
    SetLevel(kFakeContinuousId, 1.0f);
    SetLevel(kFakeContinuousId, 0.0f);
    decaying.timerCallback();
    EXPECT_NEAR(decaying.GetValue(), 0.7f, 1e-5f);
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
    EXPECT_NE(error.find("ParametersAttributes"), std::string::npos) << error;
}


TEST_F(ImageMeters, VuMeterFallsByATenthPerUpdateOverTimeToZero)
{
    VuMeter& meter = Make<VuMeter>("vumeter", "use-param-mapping=\"1\" time-to-zero=\"400\"");
    EXPECT_TRUE(meter.isTimerRunning());
    SetLevel(kFakeContinuousId, 1.0f);
    EXPECT_NEAR(meter.GetValue(), 0.9f, 1e-5f) << "the rise update already falls once";
    SetLevel(kFakeContinuousId, 0.0f);
    EXPECT_NEAR(meter.GetValue(), 0.8f, 1e-5f) << "parameter updates fall too";
    float expected = 0.8f;
    while (expected > 0.05f)
    {
        meter.timerCallback();
        expected -= 0.1f;
        EXPECT_NEAR(meter.GetValue(), expected, 1e-5f);
    }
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
    EXPECT_TRUE(meter.GetImagePath("peak-image").ends_with("images/bars.cstr[8]")) << meter.GetImagePath("peak-image");
    const juce::Image peak = meter.GetImage("peak-image");
    ASSERT_TRUE(peak.isValid()) << "entry 8 of the strip";
    EXPECT_EQ(peak.getWidth(), 20);
    EXPECT_EQ(peak.getPixelAt(10, 45).getARGB(), colours.back().getARGB());
    EXPECT_EQ(meter.GetImages().mImageCount, 8);
}

TEST_F(ImageMeters, VuMeterWithoutDecayOrPeakFollowsTheParameter)
{
    VuMeter& meter = Make<VuMeter>("vumeter", "go-back-to-zero=\"0\"");
    EXPECT_FALSE(meter.isTimerRunning());
    for (const float level : {0.1f, 1.0f, 0.01f})
    {
        SetLevel(kFakeContinuousId, level);
        EXPECT_FLOAT_EQ(meter.GetValue(), VuScale(level));
    }
}

TEST_F(ImageMeters, VuMeterPeakAttributesNeedShowPeakAndShareTheFallStep)
{
    VuMeter& defaults = Make<VuMeter>("vumeter", "peak-cursor-size=\"7\" time-show-peak=\"800\"");
    EXPECT_FALSE(defaults.IsShowingPeak());
    EXPECT_EQ(defaults.GetPeakCursorSize(), 3);
    EXPECT_EQ(defaults.GetPeakHoldTicks(), 10);
    VuMeter& given = Make<VuMeter>("vumeter", "show-peak=\"0\" peak-cursor-size=\"7\" time-show-peak=\"800\"");
    EXPECT_EQ(given.GetPeakCursorSize(), 7);
    EXPECT_EQ(given.GetPeakHoldTicks(), 20);

    VuMeter& meter = Make<VuMeter>("vumeter", "use-param-mapping=\"1\" show-peak=\"1\"");
    SetLevel(kFakeContinuousId, 1.0f);
    EXPECT_FLOAT_EQ(meter.GetPeak(), 1.0f);
    SetLevel(kFakeContinuousId, 0.0f);
    // The bar moves a fifth towards the target, then falls by the peak's step.
    EXPECT_NEAR(meter.GetFallStep(), 0.02f, 1e-5f);
    EXPECT_NEAR(meter.GetValue(), 0.78f, 1e-5f);
}

TEST_F(ImageMeters, VuMeterEdgeNeedsAlphaAndIsAtLeastOnePixel)
{
    const std::string bar = "use-param-mapping=\"1\" go-back-to-zero=\"0\" bg-color=\"#FF00FF00\" ";
    VuMeter& clear = Make<VuMeter>("vumeter", bar + "edge-color=\"#00FF0000\"");
    clear.UpdateChildrenBounds();
    SetLevel(kFakeContinuousId, 0.5f);
    const juce::Image none = Draw(clear);
    EXPECT_EQ(none.getPixelAt(10, 45).getARGB(), 0xFF00FF00u);
    EXPECT_EQ(none.getPixelAt(10, 44).getARGB(), 0u);

    VuMeter& thin = Make<VuMeter>("vumeter", bar + "edge-color=\"#FFFF0000\" edge-size=\"0\"");
    thin.UpdateChildrenBounds();
    EXPECT_EQ(thin.GetScaledEdgeSize(), 1);
    SetLevel(kFakeContinuousId, 0.25f);
    SetLevel(kFakeContinuousId, 0.5f);
    const juce::Image edge = Draw(thin);
    KeepWidgetSnapshot(edge, "meters_vumeter_edge");
    EXPECT_EQ(edge.getPixelAt(10, 45).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(edge.getPixelAt(10, 46).getARGB(), 0xFF00FF00u);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
