// The feedback tracer's compressed history (compression, trimming, the flat-history repaint, the
// start while filling), its background colours and creation errors; the circular band viewer's
// curve, level and band count.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/screens/CircularBandsViewer.h"
#include "jucecorvanelib/src/widgets/screens/FeedbackTracer.h"
#include "jucecorvanelib/src/widgets/base/GridLines.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// The tests build a feedback tracer or a circular band viewer from a line of XML and check its
// state without a display. Samples reach the tracer directly through AddSamples or as raw bytes
// set on data parameter 500; they become history points, and BuildVertices turns those into the
// coordinates that are drawn. Bands of the viewer are continuous parameters from 600 up; a change
// marks the viewer dirty, and the curve and level follow only at the next Rebuild. Background
// colours and bar positions are read from the pixels of a rendered image, and creation failures
// from the text the build returns.
class FeedbackTracerTest : public PadChainGui
{
protected:
    // The parameter is declared before the build because the element refers to it by id. Its eight
    // zero bytes matter to tests that give no history size, since the tracer then takes 8 as the
    // size. A test that calls this again goes on with the newly returned tracer only.
    FeedbackTracer& Tracer(const std::string& attributes)
    {
        AddData(500, "Feedback", std::vector<std::uint8_t>(8, 0));
        BuildOrFail(R"(<feedbacktracer title="F" x="0" y="0" w="200" h="50" param="500" )" + attributes + "/>");
        return Find<FeedbackTracer>("F");
    }
    // A point's run is the number of samples its segment spans, and the starting point has run 0.
    // The sum is therefore the number of samples the compressed history covers, however many
    // points hold them.
    static float Runs(const FeedbackTracer& tracer)
    {
        float sum = 0.0f;
        for (const FeedbackTracer::Point& p : tracer.GetHistory())
            sum += p.mRun;
        return sum;
    }
};

TEST_F(FeedbackTracerTest, CompressesStraightRunsAndTrimsTheOldest)
{
    FeedbackTracer& tracer = Tracer(R"(feedback-history-size="10")");
    // The points become {0, 0.3}, {2, 0.3} and {1, 0.9}: the first sample sets the start value and
    // also counts as a run of one, so three samples give three points with runs adding up to 3.
    const std::vector<float> first{0.3f, 0.3f, 0.9f};
    tracer.AddSamples(first);
    ASSERT_EQ(tracer.GetHistory().size(), 3u);
    EXPECT_EQ(tracer.GetHistory()[0].mRun, 0.0f);
    EXPECT_EQ(tracer.GetHistory()[0].mValue, 0.3f);
    EXPECT_EQ(tracer.GetHistory()[1].mRun, 2.0f) << "{1, a}, then the second equal sample merged into it";
    EXPECT_EQ(tracer.GetHistory()[2].mValue, 0.9f);
    EXPECT_EQ(tracer.GetReceivedCount(), 3u);

    // A ramp: runs of at most 8 collinear samples.
    FeedbackTracer& ramp = Tracer(R"(feedback-history-size="10")");
    std::vector<float> samples(10);
    std::iota(samples.begin(), samples.end(), 0.0f);
    ramp.AddSamples(samples);
    // The points are {0, 0}, {1, 0}, {8, 8} and {1, 9}. Sample 1 leaves the flat first segment and
    // opens a new one, samples 2 to 8 extend that to the limit of eight, and sample 9 has to start
    // another.
    ASSERT_EQ(ramp.GetHistory().size(), 4u);
    EXPECT_EQ(ramp.GetHistory()[2].mRun, 8.0f);
    EXPECT_EQ(Runs(ramp), 10.0f);
    // Three more: the cut falls inside the first long segment, whose start moves along it.
    ramp.AddSamples(std::vector<float>{10.0f, 11.0f, 12.0f});
    // Thirteen samples are three too many. One goes with the run of 1 and two come off the run of
    // 8, so the start moves two eighths of the way from 0 to 8, to the value 2, and a run of 6 is
    // left.
    EXPECT_EQ(ramp.GetReceivedCount(), 10u);
    EXPECT_EQ(ramp.GetHistory().front().mRun, 0.0f);
    EXPECT_NEAR(ramp.GetHistory().front().mValue, 2.0f, 1e-5f);
    EXPECT_EQ(ramp.GetHistory()[1].mRun, 6.0f);
    EXPECT_EQ(Runs(ramp), 10.0f);

    // A batch longer than the history keeps its newest samples.
    std::vector<float> big(25);
    std::iota(big.begin(), big.end(), 100.0f);
    // Of the values 100 to 124 the last ten, 115 to 124, survive. Nothing of the old history is
    // kept here, so the start point takes the value of the first kept sample.
    ramp.AddSamples(big);
    EXPECT_EQ(ramp.GetReceivedCount(), 10u);
    EXPECT_EQ(Runs(ramp), 10.0f);
    EXPECT_EQ(ramp.GetHistory().front().mValue, 115.0f);
    EXPECT_EQ(ramp.GetHistory().back().mValue, 124.0f);
}

// This is the boundary between the two ways of trimming. A batch of exactly ten fills the history
// without being cut itself, so the old last value 9 remains as the start, and the trace still
// shows the step from 9 to 20. A longer batch would start from one of its own samples.
TEST_F(FeedbackTracerTest, ABatchOfExactlyTheHistorySizeTrimsTheOldHistory)
{
    FeedbackTracer& tracer = Tracer(R"(feedback-history-size="10")");
    std::vector<float> ramp(10);
    std::iota(ramp.begin(), ramp.end(), 0.0f);
    tracer.AddSamples(ramp);
    // The old history is trimmed to its last value, a point of run 0 where the new batch starts from.
    tracer.AddSamples(std::vector<float>(10, 20.0f));
    EXPECT_EQ(tracer.GetReceivedCount(), 10u);
    ASSERT_FALSE(tracer.GetHistory().empty());
    EXPECT_EQ(tracer.GetHistory().front().mRun, 0.0f);
    EXPECT_EQ(tracer.GetHistory().front().mValue, 9.0f);
    EXPECT_EQ(tracer.GetHistory().back().mValue, 20.0f);
    // The start point adds nothing to the sum, so keeping the old value 9 does not make the
    // history longer than its ten samples.
    EXPECT_EQ(Runs(tracer), 10.0f);
}

TEST_F(FeedbackTracerTest, TheHistorySizeIsReadAsAnUnsigned64BitCount)
{
    // The value lies above 2^32 = 4294967296; a 32-bit read would leave 705032704. No samples are
    // added, so the test checks only how the number is read.
    EXPECT_EQ(Tracer(R"(feedback-history-size="5000000000")").GetHistorySize(), 5000000000u);
}

// Once the history is full and holds one single value, more of that value cannot change the
// picture, so AddSamples returns false and asks for no repaint. While the history is filling, even
// equal samples move the start of the trace and must repaint.
TEST_F(FeedbackTracerTest, AFlatFullHistoryRepaintsOnce)
{
    FeedbackTracer& tracer = Tracer(R"(feedback-history-size="40")");
    const std::vector<float> flat(10, 0.5f);
    const int before = tracer.GetRepaintRequests();
    // Three batches of ten leave the history at 30 of 40 samples, so the fourth batch is the one
    // that fills it.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(tracer.AddSamples(flat)) << "still filling: " << i;
    EXPECT_TRUE(tracer.AddSamples(flat)) << "full and flat for the first time";
    EXPECT_EQ(tracer.GetFlatValue(), 0.5f);
    EXPECT_FALSE(tracer.AddSamples(flat)) << "the same flat history again";
    EXPECT_FALSE(tracer.AddSamples(flat));
    // The four requests are the three filling batches and the first full flat one; the two repeats
    // add none.
    EXPECT_EQ(tracer.GetRepaintRequests(), before + 4);
    EXPECT_TRUE(tracer.AddSamples(std::vector<float>(10, 0.6f))) << "a change repaints";
    // With thirty samples of 0.5 and ten of 0.6 the history is no longer flat, and -1 is what the
    // tracer reports then.
    EXPECT_EQ(tracer.GetFlatValue(), -1.0f);
}

TEST_F(FeedbackTracerTest, TheTraceStartsPartWayWhileFillingAndDecodesItsData)
{
    FeedbackTracer& tracer = Tracer(R"(feedback-history-size="100" feedback-data-type="byte")");
    tracer.AddSamples(std::vector<float>(30, 0.75f));
    EXPECT_GE(tracer.BuildVertices(200.0f, 50.0f), 1);
    // Thirty of a hundred samples cover the last 30 percent of the width, so the first vertex lies
    // at x = 0.7 x 200 = 140. The vertices are a flat array of x, y pairs, which is why the size
    // must be even.
    EXPECT_EQ(tracer.GetVertices()[0], std::floor(0.7f * 200.0f));
    EXPECT_EQ(tracer.GetVertices().size() % 2, 0u);

    // Bytes through the parameter: one sample per byte, value / 255.
    FeedbackTracer& bytes = Tracer(R"(feedback-history-size="100" feedback-data-type="byte")");
    // Setting the parameter's data is the other way in: the tracer decodes the bytes itself and
    // adds them as samples, so 255 becomes 1 and 0 stays 0.
    mBuilder->mTable.SetData(500, std::vector<std::uint8_t>{255, 255, 0});
    EXPECT_EQ(bytes.GetReceivedCount(), 3u);
    EXPECT_NEAR(bytes.GetHistory().front().mValue, 1.0f, 1e-6f);
    EXPECT_EQ(bytes.GetHistory().back().mValue, 0.0f);

    // Without a size: the data parameter's byte length; floats decode four bytes each.
    FeedbackTracer& floats = Tracer("");
    // The default size is the number of bytes, not of decoded floats: eight bytes give a size of 8
    // although they hold only two floats.
    EXPECT_EQ(floats.GetHistorySize(), 8u);
    const float values[] = {0.25f, 0.5f};
    // Nine bytes hold two whole floats and one byte over, which the decoder has to leave out
    // instead of reading past the end of the data.
    std::vector<std::uint8_t> raw(sizeof values + 1);
    std::memcpy(raw.data(), values, sizeof values);
    mBuilder->mTable.SetData(500, raw);
    EXPECT_EQ(floats.GetReceivedCount(), 2u) << "the trailing byte is no sample";
}

TEST_F(FeedbackTracerTest, BackgroundColoursFallBackToTheGraduationColour)
{
    // Only the graduation colour is given, so both the grid and the centre line have to take it
    // over. With a thickness of 1 the centre line is one row high, at round(1 + 24 - 0.25) = 25,
    // the row read below.
    FeedbackTracer& tracer =
        Tracer(R"(feedback-history-size="10" bipolar="1" graduation-color="#FF20C040" line-thickness="1")");
    const juce::Image shown = DrawWidget(tracer);
    KeepWidgetSnapshot(shown, "feedback_tracer_background");
    EXPECT_EQ(shown.getPixelAt(1, 20).getARGB(), 0xFF20C040u) << "grid lines in the graduation colour";
    EXPECT_EQ(shown.getPixelAt(100, 25).getARGB(), 0xFF20C040u) << "the centre line too";
    tracer.AddSamples(std::vector<float>{0.5f});
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(tracer, "ShowFeedback", 0));
    EXPECT_TRUE(tracer.GetHistory().empty()) << "hiding drops the history";
    const juce::Image hidden = DrawWidget(tracer);
    // Half of 255 is 127.5, so the tolerance of 1 accepts either way of rounding.
    EXPECT_NEAR(hidden.getPixelAt(100, 25).getAlpha(), 128, 1) << "the centre line dims to half while hidden";
}

// At most 1024 vertices go to the segment drawer, followed by 128 zero floats that its fixed
// uploads may read; the count handed on leaves the padding out.
TEST_F(FeedbackTracerTest, TheVerticesAreCappedAndPadded)
{
    FeedbackTracer& tracer = Tracer(R"(feedback-history-size="5000")");
    tracer.AddSamples(std::vector<float>{0.2f, 0.4f, 0.9f});
    const int few = tracer.BuildVertices(200.0f, 50.0f);
    EXPECT_EQ(few, static_cast<int>(tracer.GetHistory().size()));
    // The three samples make four points: the start, a run of one at 0.2, and one point each for
    // 0.4 and 0.9, because the slope changes every time. That gives 4 x 2 + 128 = 136 floats.
    ASSERT_EQ(tracer.GetVertices().size(), static_cast<std::size_t>(few) * 2 + 128);
    for (std::size_t i = static_cast<std::size_t>(few) * 2; i < tracer.GetVertices().size(); ++i)
        ASSERT_EQ(tracer.GetVertices()[i], 0.0f) << i;

    // Alternating samples: every one starts a point of its own.
    std::vector<float> zigzag(3000);
    // The direction turns at each sample, so no run can grow, and the history gets far more points
    // than the 1024 vertices allowed.
    for (std::size_t i = 0; i < zigzag.size(); ++i)
        zigzag[i] = (i % 2 == 0) ? 0.0f : 1.0f;
    tracer.AddSamples(zigzag);
    ASSERT_GT(tracer.GetHistory().size(), 2000u);
    EXPECT_EQ(tracer.BuildVertices(200.0f, 50.0f), 1024);
    EXPECT_EQ(tracer.GetVertices().size(), 1024u * 2 + 128);
}

// "ShowFeedback" with the state already held changes nothing and does not repaint; showing
// again takes new data.
TEST_F(FeedbackTracerTest, ShowFeedbackActsOnlyOnAChange)
{
    FeedbackTracer& tracer = Tracer(R"(feedback-history-size="10")");
    tracer.AddSamples(std::vector<float>{0.5f, 0.6f});
    const DeclarativeUI::RepaintCounter& counter = DeclarativeUI::RepaintCounter::InstallOn(tracer);
    const int installed = counter.count; // installing the counter repaints once
    // Counting from the value after installation keeps the repaint caused by the installation
    // itself out of the checks.
    const auto repaints = [&] { return counter.count - installed; };
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(tracer, "ShowFeedback", 1));
    EXPECT_EQ(repaints(), 0) << "already shown";
    EXPECT_EQ(tracer.GetReceivedCount(), 2u);
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(tracer, "ShowFeedback", 0));
    EXPECT_EQ(repaints(), 1);
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(tracer, "ShowFeedback", 0));
    EXPECT_EQ(repaints(), 1) << "already hidden";
    mBuilder->mTable.SetData(500, std::vector<std::uint8_t>(8, 1));
    // Zero covers two things: hiding dropped the two samples held before, and the bytes set while
    // hidden were not added.
    EXPECT_EQ(tracer.GetReceivedCount(), 0u) << "hidden: the data is ignored";
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(tracer, "ShowFeedback", 1));
    EXPECT_EQ(repaints(), 2);
    EXPECT_TRUE(tracer.IsShowingFeedback());
    mBuilder->mTable.SetData(500, std::vector<std::uint8_t>(8, 2));
    // No data type is given, so the eight bytes are read as four-byte floats.
    EXPECT_EQ(tracer.GetReceivedCount(), 2u) << "shown again: two floats";
}

// The graduation bars, ceil(T / 2) high from T to w - T, at round(T + f(p) - T / 4) for the
// positions of each mapping, and the centre line in its own colour.
TEST_F(FeedbackTracerTest, GraduationBarsAndTheCentreLineSitAtTheirPositions)
{
    struct Case
    {
        const char* bipolar;
        std::vector<int> bars;
        int centre;
    };
    // T = 3 on a height of 50: span 44, bars 2 rows high.
    for (const Case& c : {Case{"1", {46, 35, 13, 2}, 24}, Case{"0", {35, 24, 13, 2}, 46}})
    {
        SCOPED_TRACE(c.bipolar);
        // The grid is fully transparent so that no grid line covers the column the rows are read
        // from. The thickness is absolute, so T is 3 whatever the width.
        FeedbackTracer& tracer = Tracer(std::string(R"(bipolar=")") + c.bipolar +
                                        R"(" line-thickness="3" line-thickness-relative-to-width="0" )"
                                        R"(graduation-color="#FF20C040" grid-color="#00000000" center-color="#FF0000FF")");
        const juce::Image picture = DrawWidget(tracer);
        std::vector<int> rows;
        std::vector<int> centreRows;
        for (int y = 0; y < picture.getHeight(); ++y)
        {
            const juce::uint32 argb = picture.getPixelAt(100, y).getARGB();
            if (argb == 0xFF20C040u)
                rows.push_back(y);
            else if (argb == 0xFF0000FFu)
                centreRows.push_back(y);
        }
        // The scan above collects rows from top to bottom, so the expected list must ascend too.
        // Each bar contributes two neighbouring rows; the bipolar case expects 2, 3, 13, 14, 35,
        // 36, 46 and 47.
        std::vector<int> expected;
        for (auto it = c.bars.rbegin(); it != c.bars.rend(); ++it)
            if (*it != c.centre)
            {
                expected.push_back(*it);
                expected.push_back(*it + 1);
            }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(centreRows, (std::vector<int>{c.centre, c.centre + 1}));
        // The last bar listed is at row 2 in both cases and is never the centre line, so its ends
        // can be checked in the graduation colour.
        const int y = c.bars.back();
        EXPECT_EQ(picture.getPixelAt(2, y).getAlpha(), 0) << "left of T";
        EXPECT_EQ(picture.getPixelAt(3, y).getARGB(), 0xFF20C040u);
        EXPECT_EQ(picture.getPixelAt(196, y).getARGB(), 0xFF20C040u);
        EXPECT_EQ(picture.getPixelAt(197, y).getAlpha(), 0) << "from w - T on";
    }
}

TEST_F(FeedbackTracerTest, TheBipolarAndUnipolarSlotsSwitchTheValueMapping)
{
    FeedbackTracer& tracer = Tracer(R"(feedback-history-size="10" line-thickness="1" bipolar="0")");
    // Two equal samples keep the trace flat, so the first vertex shows the mapping of 0.25 itself.
    tracer.AddSamples(std::vector<float>{0.25f, 0.25f});
    // Thickness 1 on 50 pixels: bipolar t + v a = 1 + 0.25 x 48, unipolar t + 2 (v - 0.5) a.
    const float bipolar = 13.0f;
    // This is 1 - 24 = -23: the unipolar mapping puts values under 0.5 outside the drawing height,
    // and the vertices are not clamped.
    const float unipolar = 1.0f - 0.5f * 48.0f;
    // The mapping is applied when vertices are built, not when samples arrive, so they must be
    // rebuilt after each slot call. Element 1 is the y of the first vertex.
    const auto firstY = [&] {
        tracer.BuildVertices(200.0f, 50.0f);
        return tracer.GetVertices().at(1);
    };
    EXPECT_FLOAT_EQ(firstY(), unipolar);
    struct Case
    {
        const char* slot;
        int on;
        float y;
    };
    // The order matters. The tracer starts unipolar and each call switches to the other mapping,
    // so a slot that did nothing would fail its check. SetUnipolar takes the opposite sense of
    // SetBipolar.
    for (const Case& c : {Case{"SetBipolar", 1, bipolar}, Case{"SetBipolar", 0, unipolar},
                          Case{"SetUnipolar", 0, bipolar}, Case{"SetUnipolar", 1, unipolar}})
    {
        ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(tracer, c.slot, c.on));
        EXPECT_FLOAT_EQ(firstY(), c.y) << c.slot << "(" << c.on << ")";
    }
}

TEST_F(FeedbackTracerTest, ARelativeThicknessKeepsItsPixelsAtTheBuiltWidthAndFollowsAResize)
{
    struct Case
    {
        const char* attributes;
        float atBuild, atDouble;
    };
    // Relative to the width: 3 pixels of the 200 built stay 3, and become 6 at 400.
    for (const Case& c : {Case{R"(line-thickness="3")", 3.0f, 6.0f},
                          Case{R"(line-thickness="3" line-thickness-relative-to-width="0")", 3.0f, 3.0f}})
    {
        FeedbackTracer& tracer = Tracer(c.attributes);
        EXPECT_FLOAT_EQ(tracer.Thickness(), c.atBuild) << c.attributes;
        // The relative thickness is held as a share of the width: 3 / 200 = 0.015, and 0.015 x 400
        // = 6.
        tracer.setSize(400, 50);
        EXPECT_FLOAT_EQ(tracer.Thickness(), c.atDouble) << c.attributes;
    }
}

TEST_F(FeedbackTracerTest, ANewFirstParameterEmptiesTheHistoryAndOthersDoNot)
{
    FeedbackTracer& tracer = Tracer(R"(feedback-history-size="10")");
    tracer.AddSamples(std::vector<float>{0.2f, 0.4f});
    const std::size_t held = tracer.GetHistory().size();
    ASSERT_GE(held, 2u);
    tracer.OnParamIdSet(1, 501);
    EXPECT_EQ(tracer.GetHistory().size(), held);
    // Index 0 is the parameter that feeds the trace. Setting it empties the history even though id
    // 500 is the one it already had, whereas index 1 above leaves the samples alone.
    tracer.OnParamIdSet(0, 500);
    EXPECT_TRUE(tracer.GetHistory().empty());
    EXPECT_EQ(tracer.GetReceivedCount(), 0u);
}

TEST(FeedbackTracerGrid, TheVerticalLinesAlphaFollowsTheirCount)
{
    const juce::Colour grid(0xC8102030u); // alpha 200
    struct Case
    {
        int divisions;
        std::vector<int> alphas; // of lines 0, 1, 2, ...
    };
    // Full lines keep alpha 200 and weak ones get 0.35 of it, 70. Among the lines listed, 11
    // divisions have only full lines, 12 have one in three, 16 one in four, and 24 and 32 one in
    // eight. With 32 the line half way between two full ones gets 0.675, which is 135.
    for (const Case& c : {Case{11, {200, 200, 200, 200}}, Case{12, {200, 70, 70, 200, 70}},
                          Case{16, {200, 70, 70, 70, 200}}, Case{32, {200, 70, 70, 70, 135, 70, 70, 70, 200}},
                          Case{24, {200, 70, 70, 70, 70, 70, 70, 70, 200}}})
        for (std::size_t i = 0; i < c.alphas.size(); ++i)
        {
            const juce::Colour line = GridLineColour(grid, c.divisions, static_cast<int>(i));
            EXPECT_EQ(line.getAlpha(), c.alphas[i]) << c.divisions << " line " << i;
            // Putting the alpha 200 back must give the grid colour again, which shows that red,
            // green and blue were left as they were.
            EXPECT_EQ(line.withAlpha(static_cast<juce::uint8>(0xC8)), grid) << "only the alpha changes";
        }
    EXPECT_EQ(GridLineColour(juce::Colour(0xFFFFFFFFu), 32, 4).getAlpha(), 172) << "0.675 x 255 rounds to 172";
}

TEST_F(FeedbackTracerTest, CreationErrors)
{
    AddData(500, "Feedback", std::vector<std::uint8_t>(8, 0));
    struct Case
    {
        const char* attributes;
        const char* error;
    };
    // The limits are 1 and something below 256. A negative count is reported as too big and not as
    // less than 1.
    for (const Case& c : {Case{R"(feedback-data-type="Byte")", "F: feedback-data-type unknown: Byte"},
                          Case{R"(horizontal-grid="0")", "F: horizontal-grid must be at least 1"},
                          Case{R"(vertical-grid="256")", "too big"},
                          // 2^32 + 2 must not wrap to a grid of 2.
                          Case{R"(horizontal-grid="4294967298")", "horizontal-grid too big: 4294967298"},
                          Case{R"(vertical-grid="-1")", "vertical-grid too big"}})
    {
        const std::string error = Build(std::string(R"(<feedbacktracer title="F" x="0" y="0" w="200" h="50" )"
                                                    R"(param="500" )") +
                                        c.attributes + "/>");
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Expected texts that begin with the element's title are whole messages and are checked
        // together with the source they name. The others are fragments, for which finding them in
        // the error is enough.
        if (std::string(c.error).rfind("F: ", 0) == 0)
            ExpectLocatedText(error, c.error, "jucecorvanelib/src/widgets/FeedbackTracer");
    }
}

// Builds viewers whose bands all start at one value, which is what makes the curve a circle with a
// known radius.
class CircularBandsTest : public PadChainGui
{
protected:
    CircularBandsViewer& Viewer(int bands, float value)
    {
        std::string params;
        for (int j = 0; j < bands; ++j)
        {
            // Each band needs both a parameter, numbered from 600, and a child element that names
            // it by the title Band0, Band1 and so on.
            AddContinuous(600 + j, "Band", value);
            params += "<multiple_params param=\"" + std::to_string(600 + j) + "\" title=\"Band" + std::to_string(j) +
                      "\"/>";
        }
        BuildOrFail(R"(<circular-bands-view title="C" x="0" y="0" w="200" h="100" nb-bands=")" +
                    std::to_string(bands) + R"(">)" + params + "</circular-bands-view>");
        return Find<CircularBandsViewer>("C");
    }
    // The centre is the middle of the 200 x 100 element that Viewer builds, so this does not fit a
    // resized one. The tolerance grows with the radius because the curve only approximates a
    // circle between the bands: 0.51 at a radius of 46.
    static void ExpectCircle(const CircularBandsViewer& viewer, float radius)
    {
        for (const GLPoint& p : viewer.GetCurve())
            EXPECT_NEAR(p.getDistanceFrom({100.0f, 50.0f}), radius, radius * 0.01f + 0.05f);
    }
};

TEST_F(CircularBandsTest, EqualBandsDrawACircleAndTheMeanSetsTheLevel)
{
    CircularBandsViewer& low = Viewer(4, 0.0f);
    low.Rebuild();
    EXPECT_EQ(low.GetCurve().size(), 81u) << "20 points per band and the closing one";
    // The radius is a share of the element's smaller side, here the height of 100: 0.035 of it at
    // value 0 and 0.46 at value 1, so even silent bands leave a small circle of 3.5 pixels.
    ExpectCircle(low, 0.035f * 100.0f);
    EXPECT_EQ(low.GetLevel(), 0.0f);
    EXPECT_EQ(CircularBandsViewer::AlphaByte(low.GetLevel()), 0);

    CircularBandsViewer& high = Viewer(6, 1.0f);
    high.Rebuild();
    ExpectCircle(high, 0.46f * 100.0f);
    EXPECT_EQ(high.GetLevel(), 1.0f);
    // The eased level at 1 is 1, so the byte is 0.8 x 255 = 204.
    EXPECT_EQ(CircularBandsViewer::AlphaByte(0.8f * CircularBandsViewer::Eased(high.GetLevel())), 204);

    // One band up: the curve bulges its way (band 0 lies just counter-clockwise of straight down).
    SetFromModel(600, 1.0f);
    for (int j = 1; j < 6; ++j)
        SetFromModel(600 + j, 0.0f);
    EXPECT_TRUE(high.IsDirty());
    high.Rebuild();
    // The curve's first point lies in the direction of band 0. At value 1 it is 46 pixels from the
    // centre, and the angle is measured from straight down, hence plus sine for x and minus cosine
    // for y.
    const float a = high.GetAngles()[0];
    const GLPoint tip = high.GetCurve().front();
    EXPECT_NEAR(tip.x, 100.0f + 46.0f * std::sin(a), 1e-3f);
    EXPECT_NEAR(tip.y, 50.0f - 46.0f * std::cos(a), 1e-3f);
    // The mean is 1/6, so the level is 1 - 125/216 = 0.4213. One loud band thus lifts the level
    // far above the plain mean.
    EXPECT_NEAR(high.GetLevel(), 1.0f - std::pow(5.0f / 6.0f, 3.0f), 1e-5f) << "1 - (1 - mean)^3 at mean 1/6";
}

TEST_F(CircularBandsTest, AResizeRebuildsTheCurveAtTheNewSize)
{
    CircularBandsViewer& viewer = Viewer(4, 1.0f);
    viewer.Rebuild();
    ASSERT_FALSE(viewer.IsDirty());
    viewer.setSize(400, 300);
    viewer.UpdateChildrenBounds();
    EXPECT_TRUE(viewer.IsDirty()) << "the next frame rebuilds";
    viewer.Rebuild();
    // The centre moves to the middle of 400 x 300 and the radius follows the smaller side, now the
    // height: 0.46 x 300 = 138.
    for (const GLPoint& p : viewer.GetCurve())
        EXPECT_NEAR(p.getDistanceFrom({200.0f, 150.0f}), 0.46f * 300.0f, 1.5f);
}

TEST(CircularBandsEasing, InOutCubic)
{
    // Below one half the curve is 4 x^3, so 0.25 gives 0.0625; above it is 1 - 4 (1 - x)^3, so
    // 0.75 gives 0.9375. The entry 0.42130 is the level of one full band out of six.
    for (const auto& [level, eased] : {std::pair{0.0f, 0.0f}, {0.25f, 0.0625f}, {0.42130f, 0.29911f},
                                       {0.5f, 0.5f}, {0.75f, 0.9375f}, {1.0f, 1.0f}})
    {
        EXPECT_NEAR(CircularBandsViewer::Eased(level), eased, 1e-4f) << level;
    }
}

TEST_F(CircularBandsTest, TheCurveColourIsTheElementsOwn)
{
    std::string params;
    for (int j = 0; j < 4; ++j)
    {
        AddContinuous(600 + j, "Band");
        params += "<multiple_params param=\"" + std::to_string(600 + j) + "\" title=\"Band" + std::to_string(j) + "\"/>";
    }
    const std::string style = R"(<predefined-style title="blue" curve-color="#FF0000FF"/>)";
    // Without a colour of its own the curve is red, and it stays red when the style sets blue.
    // Only the attribute on the element itself changes it.
    for (const auto& [attributes, colour] : {std::pair<std::string, juce::uint32>{"", 0xFFFF0000u},
                                             {R"(predefined-style="blue")", 0xFFFF0000u},
                                             {R"(predefined-style="blue" curve-color="#FF00FF00")", 0xFF00FF00u}})
    {
        BuildOrFail(R"(<circular-bands-view title="C" x="0" y="0" w="100" h="100" nb-bands="4" )" + attributes +
                        ">" + params + "</circular-bands-view>",
                    style);
        EXPECT_EQ(Find<CircularBandsViewer>("C").GetCurveColour().getARGB(), colour) << attributes;
    }
}

TEST_F(CircularBandsTest, BandCount)
{
    std::string params;
    for (int j = 0; j < 4; ++j)
    {
        AddContinuous(600 + j, "Band");
        params += "<multiple_params param=\"" + std::to_string(600 + j) + "\" title=\"Band" + std::to_string(j) + "\"/>";
    }
    // The count is cut down to a whole number, not rounded: 4.9 gives four bands, which match the
    // four parameters supplied.
    BuildOrFail(R"(<circular-bands-view title="C" x="0" y="0" w="100" h="100" nb-bands="4.9">)" + params +
                "</circular-bands-view>");
    EXPECT_EQ(Find<CircularBandsViewer>("C").GetAngles().size(), 4u);
    // Four bands take a quarter turn each, and the first direction is the middle of its quarter,
    // at an eighth of a turn.
    EXPECT_NEAR(Find<CircularBandsViewer>("C").GetAngles()[0], juce::MathConstants<float>::pi / 4.0f, 1e-6f);
    // This element has no band parameters either, yet the error reported is the one about the
    // count.
    const std::string error =
        Build(R"(<circular-bands-view title="C" x="0" y="0" w="100" h="100" nb-bands="3"></circular-bands-view>)");
    ExpectLocatedText(error, "C: You must have at least 4 bands", "jucecorvanelib/src/widgets/CircularBandsViewer");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
