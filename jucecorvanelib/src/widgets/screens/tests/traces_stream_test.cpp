// The stream traces without a display: the history pulled through the stream seam, the columns'
// values (interpolated below one sample per column, "min" and "middle" above it), the bipolar
// silence band, "ShowStream", the envelope follower's threshold bar, and the creation errors.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/TestAudioStream.h"
#include "jucecorvanelib/src/widgets/screens/StreamFeedbackTracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// The tests build a stream tracer with one audio and one value stream, or an envelope follower,
// and drive it by hand in place of a display. Samples are written into the fixture's streams, Pull
// reads them and moves the traces on by what the streams have in common, and BuildGeometry turns
// the histories into columns of points. The checks read those points, the samples still pending
// and the number of columns computed. Other tests cover the grid of the painted picture, the error
// texts and the follower's threshold bar.
class StreamTraceTest : public PadChainGui
{
protected:
    // The streams are put into the table only after the element is built, so
    // UpdateAfterChildrenLoading is run once more by hand when their rates are known. Tests rely
    // on the index order: stream 0 is the audio stream and stream 1 the value stream.
    StreamFeedbackTracer& Tracer(const std::string& attributes, float rate)
    {
        AddData(800, "Audio", std::vector<std::uint8_t>(8, 0));
        AddData(801, "Value", std::vector<std::uint8_t>(8, 0));
        BuildOrFail(R"(<streamfeedbacktracer title="T" x="0" y="0" w="200" h="100" nb-audio-streams="1" )"
                    R"(nb-val-streams="1" )" +
                    attributes +
                    R"(><multiple_params param="800" title="AudioStream0"/>)"
                    R"(<multiple_params param="801" title="ValStream0"/></streamfeedbacktracer>)");
        mAudio.mRate = mValue.mRate = rate;
        // The table holds plain pointers to the fixture's own streams. Samples and read positions
        // therefore carry over when a test calls this a second time.
        mBuilder->mTable.mStreams[800] = &mAudio;
        mBuilder->mTable.mStreams[801] = &mValue;
        auto& tracer = Find<StreamFeedbackTracer>("T");
        tracer.UpdateAfterChildrenLoading();
        return tracer;
    }
    TestAudioStream mAudio;
    TestAudioStream mValue;
};

TEST_F(StreamTraceTest, ColumnsBelowOneSamplePerColumnAreInterpolated)
{
    // One second at 100 Hz over 200 columns: half a sample per column (still one sample per pull step).
    StreamFeedbackTracer& tracer = Tracer(R"(nb-seconds-shown="1")", 100.0f);
    EXPECT_EQ(tracer.GetSampleRate(), 100.0f);
    // 100 samples over 200 columns would be 0.5 per column, but the step used for pulling does not
    // go below 1.
    EXPECT_EQ(tracer.SamplesPerColumn(), 1u);
    mAudio.mSamples.assign(100, 0.5f);
    mValue.mSamples.assign(150, 0.25f);
    tracer.Pull();
    tracer.BuildGeometry();
    const StreamFeedbackTracer::Stream& audio = tracer.GetStreams()[0];
    // Pull reads all 150 value samples although it can use only 100 of them; the rest wait inside
    // the tracer, not in the stream.
    EXPECT_EQ(mValue.Unread(), 0u);
    // Each of the 200 columns has two points. The first 200 run along the upper edge from left to
    // right and the other 200 come back along the lower edge, so column c has its lower point at
    // 399 - c.
    ASSERT_EQ(audio.mPoints.size(), 400u);
    // Of the element's height of 100 the default padding leaves 90 for the values, so a value v is
    // expected at 90 v.
    const float usable = 90.0f;
    EXPECT_NEAR(audio.mPoints[0].y, 0.5f * usable, 1e-4f);
    EXPECT_NEAR(audio.mPoints[100].y, 0.5f * usable, 1e-4f);
    // Column 199 stands at sample 99.5, between the last sample and the 0 assumed after it, so the
    // trace drops at its right end.
    EXPECT_LT(audio.mPoints[199].y, 0.5f * usable) << "samples past the end count as 0";
    EXPECT_EQ(audio.mGeometry.size(), 401u) << "closed envelope";
    EXPECT_NEAR(tracer.GetStreams()[1].mPoints[100].y, 0.25f * usable, 1e-4f)
        << "the value stream advanced by the same 100 samples; its other 50 wait";
}

TEST_F(StreamTraceTest, MinAndMiddleOfTheColumnsSamples)
{
    for (const char* computing : {"min", "middle"})
    {
        StreamFeedbackTracer& tracer =
            Tracer(std::string(R"(nb-seconds-shown="1" ValStream0-value-computing-type=")") + computing + "\"",
                   2000.0f);
        for (int i = 0; i < 2000; ++i)
        {
            mValue.mSamples.push_back(i % 2 == 0 ? 0.2f : 0.8f);
            // The audio stream needs as many samples as the value stream, because the streams only
            // advance together.
            mAudio.mSamples.push_back(0.0f);
        }
        tracer.Pull();
        tracer.BuildGeometry();
        const float expected = std::string(computing) == "min" ? 0.2f : 0.5f;
        EXPECT_NEAR(tracer.GetStreams()[1].mPoints[50].y, expected * 90.0f, 1e-3f) << computing;
    }
}

TEST_F(StreamTraceTest, PulledColumnsScrollAndTheOthersStayAsAFullBuildDrawsThem)
{
    // One second at 2000 Hz over 200 columns: 10 samples per column.
    const auto signal = [](int i) { return 0.5f + 0.4f * std::sin(static_cast<float>(i) * 0.013f); };
    StreamFeedbackTracer& tracer = Tracer(R"(nb-seconds-shown="1")", 2000.0f);
    int written = 0;
    // The counter runs on from one call to the next, so successive pulls continue one unbroken
    // signal.
    const auto pull = [&](int samples) {
        for (int i = 0; i < samples; ++i, ++written)
        {
            mAudio.mSamples.push_back(signal(written));
            mValue.mSamples.push_back(1.0f - signal(written));
        }
        tracer.Pull();
    };
    pull(2000);
    tracer.BuildGeometry();
    EXPECT_EQ(tracer.GetStreams()[0].mComputedColumns, 200u) << "a full history";
    for (int frame = 0; frame < 5; ++frame)
    {
        // Forty samples are exactly four columns. The other 196 keep their computed values and
        // only move left.
        pull(40);
        tracer.BuildGeometry();
        EXPECT_EQ(tracer.GetStreams()[0].mComputedColumns, 4u) << "only the pulled columns";
    }
    // The points are copied because the next build overwrites them.
    std::vector<std::vector<GLPoint>> scrolled;
    for (const StreamFeedbackTracer::Stream& stream : tracer.GetStreams())
        scrolled.push_back(stream.mPoints);

    ASSERT_TRUE(DeclarativeUI::CallSlot<void()>(tracer, "ClearDisplayBuffers"));
    // The same last second again: every column computed from the samples.
    written -= 2000;
    pull(2000);
    tracer.BuildGeometry();
    EXPECT_EQ(tracer.GetStreams()[0].mComputedColumns, 200u);
    // Both coordinates must agree, so scrolling may not leave a shift in x or an old value in y.
    for (std::size_t s = 0; s < scrolled.size(); ++s)
    {
        const std::vector<GLPoint>& full = tracer.GetStreams()[s].mPoints;
        ASSERT_EQ(full.size(), scrolled[s].size());
        for (std::size_t i = 0; i < full.size(); ++i)
        {
            EXPECT_FLOAT_EQ(full[i].x, scrolled[s][i].x) << s << " " << i;
            EXPECT_FLOAT_EQ(full[i].y, scrolled[s][i].y) << s << " " << i;
        }
    }
}

TEST_F(StreamTraceTest, AFractionalColumnWidthStillComputesOnlyThePulledColumns)
{
    // One second at 2100 Hz over 200 columns: 10.5 samples per column, pulls of 10 per column.
    StreamFeedbackTracer& tracer = Tracer(R"(nb-seconds-shown="1")", 2100.0f);
    // The samples are constant because only the number of computed columns matters here.
    const auto pull = [&](int samples) {
        for (int i = 0; i < samples; ++i)
        {
            mAudio.mSamples.push_back(0.5f);
            mValue.mSamples.push_back(0.5f);
        }
        tracer.Pull();
    };
    pull(2100);
    tracer.BuildGeometry();
    EXPECT_EQ(tracer.GetStreams()[0].mComputedColumns, 200u);
    pull(30);
    tracer.BuildGeometry();
    // Thirty samples are only 30 / 10.5 = 2.86 columns by width. The count follows the whole pull
    // step of ten, and the fraction must not cause a full rebuild.
    EXPECT_EQ(tracer.GetStreams()[0].mComputedColumns, 3u) << "three columns of ten samples scrolled in";
    EXPECT_EQ(tracer.GetStreams()[1].mComputedColumns, 3u);
}

TEST_F(StreamTraceTest, BipolarSilenceIsABandUnderTheMiddleAndShowStreamTakesTheLowByte)
{
    StreamFeedbackTracer& tracer = Tracer(R"(nb-seconds-shown="1" bipolar="1")", 100.0f);
    // Nothing has been pulled, so the history holds only its rest value of 0, which a bipolar
    // trace draws at the middle of the height.
    tracer.BuildGeometry();
    const StreamFeedbackTracer::Stream& audio = tracer.GetStreams()[0];
    EXPECT_FLOAT_EQ(audio.mPoints[10].y, 50.0f);
    // This is the lower point of column 10. Keeping it 2 under the upper one gives silence a
    // visible band where both edges would otherwise coincide.
    EXPECT_FLOAT_EQ(audio.mPoints[399 - 10].y, 48.0f) << "the outline thickness below the middle";

    ASSERT_TRUE(DeclarativeUI::CallSlot<void(int, int)>(tracer, "ShowStream", 1, 0));
    EXPECT_FALSE(tracer.GetStreams()[1].mVisible);
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(int, int)>(tracer, "ShowStream", 1, 1));
    EXPECT_TRUE(tracer.GetStreams()[1].mVisible);
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(int, int)>(tracer, "ShowStream", 1, 256));
    EXPECT_FALSE(tracer.GetStreams()[1].mVisible) << "256 has a low byte of 0";
    // Index 7 names neither of the two streams. The call itself still succeeds, and no stream
    // changes its visibility.
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(int, int)>(tracer, "ShowStream", 7, 0)) << "outside the streams";
    EXPECT_TRUE(tracer.GetStreams()[0].mVisible);
}

TEST_F(StreamTraceTest, AValueThatNamesNoStreamReadsNothing)
{
    StreamFeedbackTracer& tracer = Tracer(R"(nb-seconds-shown="1")", 100.0f);
    // The parameter stays, but its value no longer leads to a stream. The tracer then marks the
    // stream unknown and does not read it.
    mBuilder->mTable.mStreams.erase(800);
    mAudio.mSamples.assign(100, 0.5f);
    mValue.mSamples.assign(100, 0.5f);
    tracer.Pull();
    EXPECT_FALSE(tracer.GetStreams()[0].mKnown);
    EXPECT_EQ(mAudio.mReads, 0u);
    tracer.BuildGeometry();
    // The value stream has 100 samples ready, but an unknown stream supplies none, so the common
    // advance is zero and the trace stays at its rest value.
    EXPECT_NEAR(tracer.GetStreams()[1].mPoints[50].y, 0.0f, 1e-4f) << "no stream moves alone";
}

// The audio stream is known here but delivers nothing, so the value stream's samples pile up
// unused. What may wait is limited to one history, which keeps the memory bounded however long the
// silence lasts.
TEST_F(StreamTraceTest, ASilentStreamHoldsTheOthersToOneHistoryOfTheirNewestSamples)
{
    // One second at 100 Hz: the history is 100 samples.
    StreamFeedbackTracer& tracer = Tracer(R"(nb-seconds-shown="1")", 100.0f);
    for (int pull = 0; pull < 50; ++pull)
    {
        mValue.mSamples.insert(mValue.mSamples.end(), 150, static_cast<float>(pull) / 100.0f);
        tracer.Pull();
        ASSERT_TRUE(tracer.GetStreams()[0].mKnown);
        // The limit must hold after each pull and not just at the end; without it the fiftieth
        // pull would leave 7500 samples.
        ASSERT_LE(tracer.GetStreams()[1].mPending.size(), 100u) << "pull " << pull;
    }
    EXPECT_EQ(tracer.GetStreams()[1].mPending.size(), 100u);
    // The last pull wrote 150 samples of 0.49, more than the limit, so even the oldest one still
    // waiting has that value.
    EXPECT_EQ(tracer.GetStreams()[1].mPending.front(), 0.49f) << "the newest samples stay";
    EXPECT_TRUE(tracer.GetStreams()[0].mPending.empty());

    // The stream speaks again: both advance together.
    mAudio.mSamples.assign(100, 0.5f);
    // The 100 audio samples meet the 100 waiting ones, so one pull uses up both and fills the
    // whole history.
    tracer.Pull();
    EXPECT_TRUE(tracer.GetStreams()[1].mPending.empty());
    tracer.BuildGeometry();
    EXPECT_NEAR(tracer.GetStreams()[1].mPoints[50].y, 0.49f * 90.0f, 1e-3f);
}

TEST_F(StreamTraceTest, CreationErrors)
{
    AddData(800, "Audio", std::vector<std::uint8_t>(8, 0));
    // This parameter is continuous and not data, which makes it the wrong kind for a stream in the
    // third case.
    AddContinuous(802, "Level");
    struct Case
    {
        std::string element;
        const char* error;
    };
    const std::string audio = R"(<multiple_params param="800" title="AudioStream0"/>)";
    // The cases are no stream at all, a padding equal to the excluded upper limit, a parameter
    // that is not a stream, and an envelope follower that has its input but not its other
    // parameters.
    for (const Case& c :
         {Case{R"(<streamfeedbacktracer title="T" x="0" y="0" w="200" h="100"/>)",
               "T: You must specify at least one stream"},
          Case{R"(<streamfeedbacktracer title="T" x="0" y="0" w="200" h="100" nb-audio-streams="1" )"
               R"(y-relative-padding="0.5">)" + audio + "</streamfeedbacktracer>",
               "StreamFeedbackTracer: y-relative-padding attribute's value must be 0 <= x < 0.5, but is 0.500000"},
          Case{R"(<streamfeedbacktracer title="T" x="0" y="0" w="200" h="100" nb-audio-streams="1">)"
               R"(<multiple_params param="802" title="AudioStream0"/></streamfeedbacktracer>)",
               "StreamFeedbackTracer : Level param must be a stream data."},
          Case{R"(<env-follower-visualizer title="E" x="0" y="0" w="200" h="100">)"
               R"(<multiple_params param="800" title="audio-in"/></env-follower-visualizer>)",
               "Missing required parameter"}})
    {
        const std::string error = Build(c.element);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // The first case is built again to check which source the error names, not only its text.
    ExpectLocatedText(Build(R"(<streamfeedbacktracer title="T" x="0" y="0" w="200" h="100"/>)"),
                      "T: You must specify at least one stream", "jucecorvanelib/src/widgets/StreamFeedbackTracer");
}

TEST_F(StreamTraceTest, StreamCountsAreBoundOnlyByTheElementsParameters)
{
    // 65 audio streams, each with its parameter, are built; a count beyond the element's
    // parameters is the missing-parameter error, whatever its size.
    std::string params;
    for (int i = 0; i < 65; ++i)
    {
        AddData(900 + i, "Audio", std::vector<std::uint8_t>(8, 0));
        params += R"(<multiple_params param=")" + std::to_string(900 + i) + R"(" title="AudioStream)" +
                  std::to_string(i) + R"("/>)";
    }
    const std::string head = R"(<streamfeedbacktracer title="T" x="0" y="0" w="200" h="100" )";
    // An empty string from Build means the element was created without an error.
    EXPECT_EQ(Build(head + R"(nb-audio-streams="65">)" + params + "</streamfeedbacktracer>"), "");
    // The first count is one more than the parameters, the second asks for 10^15 value streams
    // after 65 valid audio streams, and the third exceeds the signed 64-bit range. Each has to
    // stop at the first missing parameter, since creating that many streams beforehand would run
    // out of memory.
    for (const char* counts : {R"(nb-audio-streams="66")", R"(nb-audio-streams="65" nb-val-streams="1000000000000000")",
                               R"(nb-val-streams="10000000000000000000")"})
    {
        ExpectLocatedText(Build(head + counts + ">" + params + "</streamfeedbacktracer>"),
                          "T: Missing required parameter .",
                          "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList");
    }
}

// Inversion applies to the samples and not to the rest value. Both streams are inverted and have
// different rest values, so a swap or a wrongly inverted rest would be noticed.
TEST_F(StreamTraceTest, InvertedStreamsAndTheRestValueAfterAClear)
{
    StreamFeedbackTracer& tracer = Tracer(R"(nb-seconds-shown="1" AudioStream0-invert="1" AudioStream0-default="0.25" )"
                                          R"(ValStream0-invert="1" ValStream0-default="0.75")",
                                          100.0f);
    mAudio.mSamples.assign(100, 0.125f);
    mValue.mSamples.assign(100, 0.375f);
    tracer.Pull();
    tracer.BuildGeometry();
    const float usable = 90.0f;
    EXPECT_NEAR(tracer.GetStreams()[0].mPoints[100].y, 0.875f * usable, 1e-4f) << "1 - sample";
    EXPECT_NEAR(tracer.GetStreams()[1].mPoints[100].y, 0.625f * usable, 1e-4f) << "1 - sample";

    // A clear flattens every trace to its own rest value.
    ASSERT_TRUE(DeclarativeUI::CallSlot<void()>(tracer, "ClearDisplayBuffers"));
    tracer.BuildGeometry();
    // If the rest value were inverted too, the audio trace would lie at 0.75 and the value trace
    // at 0.25.
    for (const auto& [s, rest] : {std::pair<std::size_t, float>{0, 0.25f}, {1, 0.75f}})
    {
        const std::vector<GLPoint>& points = tracer.GetStreams()[s].mPoints;
        ASSERT_FALSE(points.empty());
        // Index 198 is the last column that falls on a sample, 198 x 0.5 = 99. Column 199 would be
        // interpolated towards the 0 after the end and miss the rest value.
        for (const std::size_t i : {std::size_t{0}, std::size_t{100}, std::size_t{198}})
        {
            EXPECT_NEAR(points[i].y, rest * usable, 1e-4f) << s << " " << i;
        }
    }
}

// Coming back on screen starts the traces over: every history holds its rest value again, and
// the samples read before the next pull, those waiting for a slower stream included, are dropped.
TEST_F(StreamTraceTest, ShowingAgainRestartsFromTheRestValues)
{
    StreamFeedbackTracer& tracer =
        Tracer(R"(nb-seconds-shown="1" AudioStream0-default="0.25" ValStream0-default="0.75")", 100.0f);
    mAudio.mSamples.assign(100, 0.5f);
    // The value stream gets 50 samples more than the audio stream, so some are waiting when the
    // tracer is shown again.
    mValue.mSamples.assign(150, 0.5f);
    tracer.Pull();
    tracer.BuildGeometry();
    const float usable = 90.0f;
    ASSERT_NEAR(tracer.GetStreams()[0].mPoints[100].y, 0.5f * usable, 1e-4f);

    // The component is on no desktop, so its showing state never changes by itself and the
    // notification is given by hand.
    ASSERT_FALSE(tracer.isShowing());
    tracer.ShowingStateChanged(true);
    tracer.BuildGeometry();
    const auto expectRest = [&](const char* when) {
        for (const auto& [s, rest] : {std::pair<std::size_t, float>{0, 0.25f}, {1, 0.75f}})
            for (const std::size_t i : {std::size_t{0}, std::size_t{100}, std::size_t{198}})
            {
                EXPECT_NEAR(tracer.GetStreams()[s].mPoints[i].y, rest * usable, 1e-4f) << when << " " << s << " " << i;
            }
    };
    expectRest("shown again");
    // These 50 audio samples, read while the value stream has none, are dropped at the next pull.
    mAudio.mSamples.insert(mAudio.mSamples.end(), 50, 0.875f);
    tracer.Pull();
    tracer.BuildGeometry();
    // The samples are taken out of the stream and then discarded, so they cannot turn up in a
    // later pull.
    EXPECT_EQ(mAudio.Unread(), 0u);
    expectRest("after the next pull");
    // Pulls after that draw again, from the samples read after the drop only: the newest half
    // second shows them, the older one still the rest value.
    mAudio.mSamples.insert(mAudio.mSamples.end(), 50, 0.5f);
    mValue.mSamples.insert(mValue.mSamples.end(), 50, 0.5f);
    tracer.Pull();
    tracer.BuildGeometry();
    // Fifty samples at 100 Hz fill the right half, columns 100 to 199. Column 50 still shows the
    // rest value 0.25, and 0.5 at the right proves that the dropped 0.875 samples did not get in
    // first.
    for (const auto& [i, value] : {std::pair<std::size_t, float>{50, 0.25f}, {150, 0.5f}, {198, 0.5f}})
    {
        EXPECT_NEAR(tracer.GetStreams()[0].mPoints[i].y, value * usable, 1e-4f) << i;
    }
}

// The software picture's grid: columns at the given seconds over the shown span, rows at the given
// values inside the padded height (bipolar rows measure from -1 over half of it), each bar as
// thick as "grid-lines-thickness".
TEST_F(StreamTraceTest, TheGridLinesOfThePicture)
{
    struct Case
    {
        const char* bipolar;
        int row; // y of the row for 0.5
    };
    // Rows count from the top. Unipolar 0.5 lies 5 + 45 = 50 above the bottom, so at row 50.
    // Bipolar 0.5 lies 5 + 1.5 x 45 = 72.5 above it, so 27.5 from the top and at row 27.
    for (const Case& c : {Case{"0", 50}, Case{"1", 27}})
    {
        SCOPED_TRACE(c.bipolar);
        // Two seconds over 200 pixels are 100 pixels per second, so the columns for 0.5 and 1.5
        // seconds start at x = 50 and 150, each two pixels wide.
        StreamFeedbackTracer& tracer =
            Tracer(std::string(R"(nb-seconds-shown="2" grid-lines-color="#FFFF0000" grid-lines-thickness="2" )"
                               R"(x-grid-lines="0.5,1.5" y-grid-lines="0.5" bipolar=")") +
                       c.bipolar + "\"",
                   100.0f);
        const juce::Image picture = Paint(tracer);
        // Only the red channel is compared, which is enough because the grid colour has full red
        // and the gaps probed below must not.
        const auto red = [&](int x, int y) { return picture.getPixelAt(x, y).getRed() == 255; };
        // Row 10 is clear of the horizontal bar in both cases, and x = 10 further down is clear of
        // the vertical ones, so each probe meets one kind of bar.
        for (const int x : {50, 51, 150, 151})
            EXPECT_TRUE(red(x, 10)) << "column " << x;
        for (const int x : {49, 52, 100, 149, 152})
            EXPECT_FALSE(red(x, 10)) << "column " << x;
        EXPECT_TRUE(red(10, c.row));
        EXPECT_TRUE(red(10, c.row + 1));
        EXPECT_FALSE(red(10, c.row - 1));
        EXPECT_FALSE(red(10, c.row + 2));
    }
}

TEST(StreamTraceStrip, CornerAlphasRoundHalvesAwayFromZero)
{
    struct Case
    {
        std::uint8_t alpha;
        float factor;
        std::uint8_t expected;
    };
    // 133 x 0.5 = 66.5 and 101 x 0.5 = 50.5 tell the rounding apart: to the nearest even number
    // they would give 66 and 50 instead of 67 and 51. A factor of 2 would give 400 and has to stop
    // at 255, not wrap round in the byte.
    for (const Case& c : {Case{133, 0.5f, 67}, Case{255, 0.4f, 102}, Case{255, 0.5f, 128}, Case{101, 0.5f, 51},
                          Case{200, 0.0f, 0}, Case{255, 1.0f, 255}, Case{200, 2.0f, 255}})
    {
        // The alpha is widened to int for the message because a byte would be printed as a
        // character.
        EXPECT_EQ(StreamFeedbackTracer::StripAlpha(c.alpha, c.factor), c.expected)
            << int{c.alpha} << " x " << c.factor;
    }
}

TEST_F(StreamTraceTest, StreamAttributesAreReadInTheirOrderSoTheFirstBadOneIsReported)
{
    AddData(800, "Audio", std::vector<std::uint8_t>(8, 0));
    AddData(801, "Value", std::vector<std::uint8_t>(8, 0));
    const auto build = [this](const std::string& attributes) {
        return Build(R"(<streamfeedbacktracer title="T" x="0" y="0" w="200" h="100" nb-audio-streams="1" )"
                     R"(nb-val-streams="1" )" + attributes +
                     R"(><multiple_params param="800" title="AudioStream0"/>)"
                     R"(<multiple_params param="801" title="ValStream0"/></streamfeedbacktracer>)");
    };
    // This is above the largest float, about 3.4e38, so reading it as a thickness fails.
    const std::string tooBig = "1e39";
    // The errors are taken from builds with a single bad attribute and then compared with builds
    // that have two, so the test does not depend on their wording.
    const std::string thicknessError = build("AudioStream0-line-thickness=\"" + tooBig + "\"");
    const std::string colourError = build("AudioStream0-line-color=\"#GGHHII\"");
    ASSERT_FALSE(thicknessError.empty());
    ASSERT_FALSE(colourError.empty());
    // If both errors were the same text, the comparisons below could not tell which attribute was
    // read first.
    ASSERT_NE(thicknessError, colourError);
    // An audio stream's outline colour comes before its thickness.
    EXPECT_EQ(build("AudioStream0-line-thickness=\"" + tooBig + "\" AudioStream0-line-color=\"#GGHHII\""), colourError);
    // A value stream's thickness comes before its value computing type, and every audio stream before it.
    EXPECT_EQ(build("ValStream0-line-thickness=\"" + tooBig + "\" ValStream0-value-computing-type=\"avg\""),
              build("ValStream0-line-thickness=\"" + tooBig + "\""));
    // The thickness is written first in the XML, but the audio stream's colour is reported, so the
    // order of reading decides and not the order of writing.
    EXPECT_EQ(build("ValStream0-line-thickness=\"" + tooBig + "\" AudioStream0-line-color=\"#GGHHII\""), colourError);
    EXPECT_NE(build("ValStream0-value-computing-type=\"avg\"").find(
                  "StreamFeedbackTracer: Attribute ValStream0-value-computing-type - value 'avg' not expected."),
              std::string::npos);
}

TEST_F(StreamTraceTest, TheThresholdBar)
{
    AddData(800, "Audio", std::vector<std::uint8_t>(8, 0));
    AddData(801, "Out", std::vector<std::uint8_t>(8, 0));
    AddContinuous(802, "Threshold");
    // The mapping turns the parameter's 0 to 1 into -60 to 0 dB linearly, and it is registered
    // before the element that uses the parameter is built.
    mExtraMappings[802] = MappingTools::PotardMapper(-60.0f, 0.0f, MappingTools::kMappingLinear, 1.0f);
    BuildOrFail(R"(<env-follower-visualizer title="E" x="0" y="0" w="200" h="102">)"
                R"(<multiple_params param="800" title="audio-in"/><multiple_params param="801" title="env-follower-out"/>)"
                R"(<multiple_params param="802" title="threshold"/></env-follower-visualizer>)");
    auto& follower = Find<EnvFollowerVisualizer>("E");
    SetFromModel(802, 1.0f);
    EXPECT_FLOAT_EQ(follower.GetThreshold(), 1.0f);
    EXPECT_FLOAT_EQ(follower.ThresholdBarY(), 100.0f) << "0 dB: its lower edge at h - 2 x scale";
    // The parameter is 53.98 / 60 = 0.8997, which maps to -6.02 dB, a gain of 0.5. The bar's
    // height follows the gain and not the decibels, so it stands at half of 100.
    SetFromModel(802, (60.0f - 6.02f) / 60.0f);
    EXPECT_NEAR(follower.ThresholdBarY(), 50.0f, 0.1f) << "-6.02 dB: half way";
    // A negative argument hides the bar, so the slot does not treat every value other than zero as
    // true.
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(follower, "DisplayEnvFollowerThreshold", -1));
    EXPECT_FALSE(follower.IsShowingThreshold());
    const int requests = follower.GetRepaintRequests();
    SetFromModel(802, 0.5f);
    EXPECT_EQ(follower.GetRepaintRequests(), requests) << "a hidden bar asks for no frame";
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(follower, "DisplayEnvFollowerThreshold", 1));
    EXPECT_TRUE(follower.IsShowingThreshold());
    SetFromModel(802, 0.75f);
    // The count rises by exactly one from before the hidden change, so showing the bar again adds
    // no request to this counter; only the new threshold does.
    EXPECT_EQ(follower.GetRepaintRequests(), requests + 1) << "shown again, a change asks for a frame";
    EXPECT_EQ(follower.GetThresholdColour().getARGB(), 0xFFFFFFFFu);

    // Hidden from the XML: a threshold change asks for no frame either.
    BuildOrFail(R"(<env-follower-visualizer title="E" x="0" y="0" w="200" h="102" DisplayEnvFollowerThreshold="0" )"
                R"(threshold-color="#FF00FF00"><multiple_params param="800" title="audio-in"/>)"
                R"(<multiple_params param="801" title="env-follower-out"/>)"
                R"(<multiple_params param="802" title="threshold"/></env-follower-visualizer>)");
    auto& hidden = Find<EnvFollowerVisualizer>("E");
    EXPECT_FALSE(hidden.IsShowingThreshold());
    EXPECT_EQ(hidden.GetThresholdColour().getARGB(), 0xFF00FF00u);
    // The count is taken after the build so that requests made while creating the element do not
    // matter.
    const int before = hidden.GetRepaintRequests();
    SetFromModel(802, 0.25f);
    EXPECT_EQ(hidden.GetRepaintRequests(), before);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
