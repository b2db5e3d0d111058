// The spectrum and EQ-spectrum widgets built from GUI documents: creation errors, attributes,
// the stream seam, the slots, the equaliser and filter responses, the handles and the fades.

#include "jucecorvanelib/src/widgets/tests/helpers/AnalyserTestGui.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using ::testing::HasSubstr;

// Each case writes a GUI document as a string, builds it through the inherited Build, and then
// drives the widget by hand: PullNow stands for a timer pull, RecomputeCurveIfDirty for a curve
// update, and synthetic mouse events for the pointer. Levels go in through SetLevel or the
// builder's table and are read back from the widget or the table. A case that needs sound or
// parameters to act on the widget calls Connect after building and before feeding or dragging.
class SpectrumWidgets : public SpectrumGui
{
protected:
    // Builds a 300 x 150 spectrum from the given attributes and child elements. A case that calls
    // this twice finishes with the first widget before the second call, because each call builds a
    // new document.
    Spectrum& Analyser(const std::string& attributes, const std::string& children = "")
    {
        const std::string error =
            Build("<spectrum title=\"s\" x=\"0\" y=\"0\" w=\"300\" h=\"150\" " + attributes + ">" + children + "</spectrum>");
        // A refused document ends the case here with its own text, since the exception fails the
        // test. Going on would look up a widget that was not created.
        if (!error.empty())
            throw std::runtime_error(error);
        return Find<Spectrum>("s");
    }
    // Joins the message returned by Build and the builder's last error, so a substring check
    // passes whichever of the two carries the text.
    std::string Error(const std::string& element)
    {
        const std::string message = Build(element);
        return message + " | " + mBuilder->GetLastError();
    }
};

// Each row is one document and a fragment of the text that must refuse it. The fragment is enough
// because the whole text goes on after it, for instance with the source file that the checks below
// the table look for.
TEST_F(SpectrumWidgets, CreationRefusesBadDocumentsWithTheirTexts)
{
    // The prefixes stop inside the opening tag, so each row adds its own attributes and closes the
    // tag itself. For example s + "/>" is a spectrum with no param attribute at all, which gives
    // the first row's text.
    const std::string s = "<spectrum title=\"s\" x=\"0\" y=\"0\" w=\"100\" h=\"50\" ";
    const std::string stream = "param=\"200\" ";
    const std::string e = "<eq_spectrum title=\"e\" x=\"0\" y=\"0\" w=\"100\" h=\"50\" ";
    // The rows hold std::string rather than const char* because most elements are concatenated at
    // run time and must own their text until the loop has read them.
    const struct
    {
        std::string mElement;
        std::string mText;
    } cases[] = {
        {s + "/>", "s: Stream parameter ID is mandatory."},
        // An explicit main id of -1 is refused even beside a parameter list.
        {s + "param=\"-1\">" + Named(kStream1, "a") + "</spectrum>", "s: Stream parameter ID is mandatory."},
        {s + stream + "alpha-mapping-order=\"0\"/>", "s: Exponential mapping can't have 0 order (not defined)"},
        {s + "param=\"100\"/>", "Spectrum : Gain param must be a stream data."},
        {s + stream + "window-size-samples=\"1000\"/>", "s: Parameter window-size-samples must be a power of two."},
        {s + stream + "window-size-samples=\"0\"/>", "s: Parameter window-size-samples must be a power of two."},
        {s + stream + "window-size-samples=\"-1024\"/>", "attribute window-size-samples too big: -1024.000000 (max 4294967295)"},
        {s + stream + "frequency-axis=\"mel\"/>", "s: Parameter frequency-axis has unknown value: mel. Can only be log or lin"},
        {s + stream + "overlap-factor=\"2\" hop-size-ms=\"10\"/>", "s: hop-size and overlap-factor are exclusive."},
        {s + stream + "display-mode=\"bars\"/>",
         "s: Parameter display-mode has unknown value: bars. Can only be curve, curve-gradient or gradient"},
        {s + stream + "db-lines-interval=\"0\"/>", "s: Parameter db-lines-interval must be at least 1 (read 0)."},
        {s + stream + "overlap-factor=\"0.5\"/>", "s: Parameter overlap-factor must be at least 1"},
        {s + stream + "overlap-factor=\"0\"/>", "s: Parameter overlap-factor must be at least 1"},
        {e + "nb-spectrum-streams=\"1\" filter-curve-type=\"force-eq\">" + Streams(1) + "</eq_spectrum>",
         "e: not enough spectrum stream + force EQ parameters provided."},
        {e + "nb-spectrum-streams=\"1\" filter-curve-type=\"force-eq\">" + Streams(1) + EqRoles() +
             "<multiple_params param=\"230\" title=\"Low Shelf Color\"/></eq_spectrum>",
         "e: unknown parameter for force-eq mode."},
        {e + "nb-spectrum-streams=\"1\" filter-curve-type=\"force-eq\">" + Named(kStream1, "Spectrum Stream 2") + EqRoles() +
             "</eq_spectrum>",
         "e: unknown parameter for force-eq mode."},
        {e + "nb-spectrum-streams=\"1\" filter-curve-type=\"force-eq\" param=\"200\"/>",
         "e: not enough spectrum stream + force EQ parameters provided."},
        {e + "nb-spectrum-streams=\"1\" filter-curve-type=\"force-filter\">" + Streams(1) + "</eq_spectrum>",
         "e: not enough spectrum stream + force Filter parameters provided."},
        {e + "nb-spectrum-streams=\"1\" filter-curve-type=\"simple-hp-lp\">" + Streams(1) + "</eq_spectrum>",
         "e: not enough spectrum stream + Hp Lp parameters provided."},
        {e + "nb-spectrum-streams=\"1\" nb-filter-feedbacks=\"2\" filter-curve-type=\"feedback\">" + Streams(1) +
             "<multiple_params param=\"230\"/></eq_spectrum>",
         "e: not enough stream/feedback parameters provided. nb-spectrum-streams = 1 . nb-filter-feedbacks = 2"},
        // Counts are unsigned integers: a negative one is refused, not turned into a huge count.
        {e + "nb-spectrum-streams=\"-5\" filter-curve-type=\"force-eq\">" + Streams(1) + EqRoles() + "</eq_spectrum>",
         "attribute nb-spectrum-streams too big: -5.000000 (max 4096)"},
        {e + "nb-spectrum-streams=\"4097\" filter-curve-type=\"force-eq\">" + Streams(1) + EqRoles() + "</eq_spectrum>",
         "attribute nb-spectrum-streams too big: 4097 (max 4096)"},
        {e + "nb-spectrum-streams=\"3\" nb-filter-feedbacks=\"-2\" filter-curve-type=\"feedback\">" + Streams(2) +
             "</eq_spectrum>",
         "attribute nb-filter-feedbacks too big: -2.000000 (max 4096)"},
    };
    for (const auto& c : cases)
        EXPECT_THAT(Error(c.mElement), HasSubstr(c.mText)) << c.mElement;

    // Named parameters need a name each.
    std::string unnamed = e + "nb-spectrum-streams=\"1\" filter-curve-type=\"force-eq\">";
    // The ten parameters 200 to 209 are enough to get past the count check, otherwise the "not
    // enough" text of the rows above would come back. What is left to refuse is the missing title.
    for (int id = 200; id < 210; ++id)
        unnamed += "<multiple_params param=\"" + std::to_string(id) + "\"/>";
    EXPECT_THAT(Error(unnamed + "</eq_spectrum>"), HasSubstr("e: Each parameter must be named."));

    // The texts name the widget's own source file.
    EXPECT_THAT(Error(s + "/>"), HasSubstr("s: Stream parameter ID is mandatory.(jucecorvanelib/src/widgets/Spectrum:"));
    EXPECT_THAT(Error(e + "nb-spectrum-streams=\"1\" filter-curve-type=\"force-filter\">" + Streams(1) + "</eq_spectrum>"),
                HasSubstr("e: not enough spectrum stream + force Filter parameters provided."
                          "(jucecorvanelib/src/widgets/EQSpectrum:"));

    // An unknown curve kind creates nothing.
    Build(e + "nb-spectrum-streams=\"1\" filter-curve-type=\"tilt\">" + Streams(1) + EqRoles() + "</eq_spectrum>");
    // The check is on the effect and not on a message: after the build there is no component
    // titled "e", although the stream and the equaliser roles were all given.
    EXPECT_EQ(mBuilder->FindComponent("e"), nullptr);
}

TEST_F(SpectrumWidgets, AttributesSetTheAnalysis)
{
    Spectrum& spectrum = Analyser("param=\"200\" max-frequency=\"30000\" min-frequency=\"0.5\" hop-size-ms=\"20\" "
                                  "spectrum-color=\"#FF102030\" display-mode=\"plain-curve-outlined\"");
    const SpectrumSettings& settings = spectrum.GetAnalysis().Settings();
    // The requested 30000 Hz is cut to 22050 Hz, half of the 44.1 kHz that stands in for the
    // sample rate until a stream is bound. The 0.5 Hz minimum is raised to 1 Hz in the same way.
    EXPECT_FLOAT_EQ(settings.mMaxFrequency, 22050.0f);
    EXPECT_FLOAT_EQ(settings.mMinFrequency, 1.0f);
    EXPECT_EQ(spectrum.GetDisplayMode(), Spectrum::kPlainCurveOutlined);
    EXPECT_EQ(spectrum.GetStreamLook(0).mColour, juce::Colour(0xFF102030u));
    // Without padding there is one display column per pixel of the width.
    EXPECT_EQ(spectrum.GetAnalysis().GetColumns(), 300u);
    Connect(spectrum);
    // The hop is a time in the document and a sample count in the analysis, so it depends on the
    // bound rate: 0.020 s x 48000 = 960. It is read after Connect because 44.1 kHz would give 882.
    EXPECT_EQ(spectrum.GetAnalysis().GetHop(), 960u) << "20 ms at the stream's 48 kHz";

    // The plain spectrum-color is given beside the numbered ones on purpose: with two streams the
    // numbered colours must win, or both streams would be black.
    Spectrum& two = Analyser("spectrum-color=\"#FF000000\" spectrum-color-1=\"#FF111111\" spectrum-color-2=\"#FF222222\" "
                             "spectrum-outline-color-2=\"#FF333333\" padding-ratio=\"0.1\"",
                             Named(kStream1, "a") + Named(kStream2, "b"));
    EXPECT_EQ(two.GetStreamLook(0).mColour, juce::Colour(0xFF111111u)) << "numbered colours with two streams";
    EXPECT_EQ(two.GetStreamLook(1).mColour, juce::Colour(0xFF222222u));
    EXPECT_EQ(two.GetStreamLook(1).mOutline, juce::Colour(0xFF333333u));
    // The ratio is taken off both sides, so 300 x (1 - 2 x 0.1) = 240 columns remain.
    EXPECT_EQ(two.GetAnalysis().GetColumns(), 240u) << "80 % of 300 pixels";
}

// Reads the defaults of a document that sets none of these attributes, then sets each to a value
// that differs from its default. An attribute that was ignored would therefore leave the default
// and fail its check.
TEST_F(SpectrumWidgets, TheDocumentsDisplayTimingAndTiltAttributesReachTheAnalyser)
{
    Spectrum& plain = Analyser("param=\"200\"");
    const SpectrumSettings& defaults = plain.GetAnalysis().Settings();
    EXPECT_TRUE(plain.GetAnalysis().GetStream(0).mDisplayed);
    EXPECT_FLOAT_EQ(defaults.mTimeAverageMs, 70.0f);
    EXPECT_EQ(plain.GetPullPeriodMs(), 10);
    EXPECT_FALSE(defaults.mWindowFollowsSampleRate);
    EXPECT_FLOAT_EQ(defaults.mTiltAmount, 0.0f);
    EXPECT_FLOAT_EQ(defaults.mTiltCentre, 1000.0f);
    EXPECT_EQ(plain.GetBoldLinesColour(), plain.GetGridHighlightColour());

    // Neither the bold line colour nor the amplitude label colour is given here, so the checks
    // below can see both of them fall back on the grid highlight.
    Spectrum& spectrum = Analyser("param=\"200\" display-spectrum=\"0\" spectrum-outline-color=\"#FF445566\" "
                                  "grid-highlight-color=\"#FF0A0B0C\" time-avg-ms=\"250\" pull-period-ms=\"33\" "
                                  "window-size-follows-sample-rate=\"1\" tilt-amount=\"4.5\" "
                                  "tilt-center-frequency=\"2000\"");
    const SpectrumSettings& settings = spectrum.GetAnalysis().Settings();
    EXPECT_FALSE(spectrum.GetAnalysis().GetStream(0).mDisplayed);
    EXPECT_EQ(spectrum.GetStreamLook(0).mOutline, juce::Colour(0xFF445566u)) << "one stream: the plain name";
    EXPECT_EQ(spectrum.GetGridHighlightColour(), juce::Colour(0xFF0A0B0Cu));
    EXPECT_EQ(spectrum.GetBoldLinesColour(), juce::Colour(0xFF0A0B0Cu)) << "falls back on the grid highlight";
    EXPECT_EQ(spectrum.GetAmplitudeLabelsColour(), juce::Colour(0xFF0A0B0Cu)) << "falls back on the grid highlight";
    EXPECT_FLOAT_EQ(settings.mTimeAverageMs, 250.0f);
    EXPECT_EQ(spectrum.GetPullPeriodMs(), 33);
    EXPECT_TRUE(settings.mWindowFollowsSampleRate);
    EXPECT_FLOAT_EQ(settings.mTiltAmount, 4.5f);
    EXPECT_FLOAT_EQ(settings.mTiltCentre, 2000.0f);
}

// Columns are 300 x (1 - 2 x ratio). A negative ratio is kept and makes the plot wider than the
// widget: -0.1 gives 360. At 0.5 nothing is left, and 0.7 is held at 0.5 because it would
// otherwise come to -120, which an unsigned column count cannot hold.
TEST_F(SpectrumWidgets, ThePaddingRatioIsBoundedOnlyAtOneHalf)
{
    struct Case
    {
        const char* ratio;
        // The ratio the widget reports after the bound is applied, which equals the requested one
        // except for 0.7.
        float kept;
        std::size_t columns;
    };
    for (const Case& c : {Case{"0.1", 0.1f, 240u}, Case{"-0.1", -0.1f, 360u}, Case{"0.5", 0.5f, 0u},
                          Case{"0.7", 0.5f, 0u}})
    {
        Spectrum& spectrum = Analyser(std::string("param=\"200\" padding-ratio=\"") + c.ratio + "\"");
        EXPECT_FLOAT_EQ(spectrum.GetPaddingRatio(), c.kept) << c.ratio;
        EXPECT_EQ(spectrum.GetAnalysis().GetColumns(), c.columns) << c.ratio << " of 300 pixels";
    }
}

// Follows one analyser through the life of its stream: absent, present, removed, and replaced by
// one of another rate. The widget finds the stream through the builder's table at the time of the
// pull, so adding or erasing the table entry is all it takes to change what it reads.
TEST_F(SpectrumWidgets, StreamsResolveAtEveryPullAndUnknownOnesStayStill)
{
    Spectrum& spectrum = Analyser("param=\"200\"");
    EXPECT_FALSE(spectrum.PullNow()) << "no stream designated yet";
    EXPECT_FLOAT_EQ(spectrum.GetAnalysis().GetSampleRate(), 44100.0f) << "the axis stands in with 44.1 kHz";

    // The samples are queued before the stream enters the table, so the first pull that resolves
    // it already has something to analyse.
    mStream1.AppendSine(1000.0f, 1.0f, 40000);
    mBuilder->mTable.mStreams[kStream1] = &mStream1;
    EXPECT_TRUE(spectrum.PullNow()) << "the stream resolves at the pull and configures the analysis";
    EXPECT_FLOAT_EQ(spectrum.GetAnalysis().GetSampleRate(), 48000.0f);
    // Signal is seen after this single pull, which makes the cleared columns below the work of the
    // layout and not of a silent stream.
    EXPECT_TRUE(spectrum.GetAnalysis().GetStream(0).mHasSignal);

    // A layout starts the display columns again, even at the same width.
    spectrum.UpdateChildrenBounds();
    const SpectrumAnalysis::Stream& levels = spectrum.GetAnalysis().GetStream(0);
    ASSERT_EQ(levels.mDb.size(), 300u);
    for (std::size_t c = 0; c < levels.mDb.size(); ++c)
    {
        // A cleared column holds the silence level in dB and exactly zero in its smoothed value,
        // hence the exact comparisons.
        EXPECT_EQ(levels.mDb[c], kSpectrumSilenceDb) << c;
        EXPECT_EQ(levels.mSmoothed[c], 0.0f) << c;
    }

    // The stream is gone (a new processing set-up replaced it): nothing reads it any more.
    mStream1.AppendSine(1000.0f, 1.0f, 40000);
    mBuilder->mTable.mStreams.erase(kStream1);
    // The read count is noted after the entry is erased, so it changes only if the next pull still
    // reaches the old stream. The 40000 unread samples show the same from the stream's side.
    const std::size_t reads = mStream1.mReads;
    EXPECT_FALSE(spectrum.PullNow());
    EXPECT_EQ(mStream1.mReads, reads);
    EXPECT_EQ(mStream1.Unread(), 40000u);

    // A new rate is followed at the next bind.
    TestAudioStream fast(96000.0f);
    mBuilder->mTable.mStreams[kStream1] = &fast;
    // Binding again is enough to take the new rate; no pull and no samples are needed for the axis
    // to move from 48 kHz to 96 kHz.
    spectrum.UpdateViewFromModel(kStream1);
    EXPECT_FLOAT_EQ(spectrum.GetAnalysis().GetSampleRate(), 96000.0f);
}

// The slots count streams from 1, while GetStream and GetStreamLook count from 0: slot index 2 is
// the stream held in `second`.
TEST_F(SpectrumWidgets, SpectrumSlotsChangeOnlyValidIndices)
{
    Spectrum& spectrum = Analyser("", Named(kStream1, "a") + Named(kStream2, "b"));
    Connect(spectrum);
    mStream2.AppendSine(500.0f, 0.5f, 40000);
    ASSERT_TRUE(spectrum.PullNow());
    SpectrumAnalysis::Stream& second = spectrum.GetAnalysis().GetStream(1);
    // Levels above zero are a precondition. With an empty second stream the checks for kept and
    // cleared data could not tell the two apart.
    ASSERT_GT(*std::max_element(second.mSmoothed.begin(), second.mSmoothed.end()), 0.0f);

    // "DisplaySpectrum" 2, 1 on a shown stream keeps its data; hidden then shown clears it once.
    spectrum.DisplaySpectrum(2, 1);
    EXPECT_GT(*std::max_element(second.mSmoothed.begin(), second.mSmoothed.end()), 0.0f);
    spectrum.DisplaySpectrum(2, 0);
    EXPECT_FALSE(second.mDisplayed);
    spectrum.DisplaySpectrum(2, 1);
    EXPECT_TRUE(second.mDisplayed);
    EXPECT_EQ(*std::max_element(second.mSmoothed.begin(), second.mSmoothed.end()), 0.0f);
    // Plants a value in one column of the freshly cleared stream as a marker: a show that clears
    // again, although the stream is already shown, would wipe it.
    second.mSmoothed[3] = 0.5f;
    spectrum.DisplaySpectrum(2, 1);
    EXPECT_EQ(second.mSmoothed[3], 0.5f) << "the second show clears nothing";

    // Through the registered slots, with indices outside 1..count refused.
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(spectrum.GetSlot("SetdBScale", entry));
    // The slot is fetched by its registered name and called with the signature it was registered
    // with. The two integers are the minimum and the maximum in dB, in that order.
    DeclarativeUI::SignalConnector::GetSlotFunction<void(int, int)>(entry)(-60, 6);
    EXPECT_EQ(spectrum.GetMinDb(), -60.0f);
    EXPECT_EQ(spectrum.GetMaxDb(), 6.0f);
    // With two streams 0 and 3 are the nearest indices outside the valid 1..2, so a check that is
    // off by one at either end would change a stream here.
    for (const int index : {0, 3})
    {
        spectrum.DisplaySpectrum(index, 0);
        spectrum.SetSpectrumColourForIndex("FF00FF00", index);
        spectrum.SetSpectrumOutlineColourForIndex("FF00FF00", index);
    }
    EXPECT_TRUE(spectrum.GetAnalysis().GetStream(0).mDisplayed);
    EXPECT_TRUE(second.mDisplayed);
    EXPECT_NE(spectrum.GetStreamLook(0).mColour, juce::Colour(0xFF00FF00u));
    spectrum.SetSpectrumColourForIndex("FF00FF00", 2);
    EXPECT_EQ(spectrum.GetStreamLook(1).mColour, juce::Colour(0xFF00FF00u));
    // The slot without an index recolours every stream, including the second one, which had just
    // been given a colour of its own.
    spectrum.SetSpectrumColour("FF0000FF");
    EXPECT_EQ(spectrum.GetStreamLook(0).mColour, juce::Colour(0xFF0000FFu));
    EXPECT_EQ(spectrum.GetStreamLook(1).mColour, juce::Colour(0xFF0000FFu));
}

// Checks the response computation without a widget: the functions are static, take plain parameter
// values and a list of frequencies, and write one dB value per frequency into `curve`. The section
// lists are read as well, because the sum of the curves would hide how the gain is split between
// them.
TEST(EQResponses, ForceEqAndForceFilterCurves)
{
    const std::vector<float> frequencies = {20.0f, 50.0f, 100.0f, 200.0f, 1000.0f, 3000.0f, 10000.0f, 20000.0f};
    std::vector<float> curve;

    // All gains 0 dB: flat whatever the curves and Q.
    for (const float shape : {0.0f, 0.5f, 1.0f})
    {
        ForceEqValues flat;
        // One shape value is put in both shelf curves and the bell's Q. With every gain at 0 dB
        // none of them may show in the result, even at the ends of their 0..1 range.
        flat.mLowCurve = flat.mHighCurve = flat.mBellQ = shape;
        EQSpectrum::ComputeForceEqCurve(flat, frequencies, curve);
        for (const float db : curve)
            EXPECT_NEAR(db, 0.0f, 1e-4f) << shape;
    }

    // Low shelf at curve 1 and +12 dB: the shelf's Q is 0.707 and the peak against it -10.8 dB.
    ForceEqValues shelf;
    shelf.mLowFrequency = 200.0f;
    shelf.mLowGain = 12.0f;
    shelf.mLowCurve = 1.0f;
    std::vector<FilterSection> sections = EQSpectrum::ForceEqSections(shelf);
    EXPECT_EQ(sections[0].mType, 6);
    EXPECT_NEAR(sections[0].mQ, 0.707f, 1e-6f);
    EXPECT_EQ(sections[1].mType, 4);
    EXPECT_FLOAT_EQ(sections[1].mQ, 0.70710677f);
    EXPECT_NEAR(sections[1].mGain, -10.8f, 1e-5f);
    // 10 Hz lies more than four octaves below the 200 Hz shelf, where the section working against
    // it has almost no effect. The sum is therefore close to the full 12 dB, and the 0.3 dB
    // tolerance leaves room for the remainder.
    EQSpectrum::ComputeForceEqCurve(shelf, {10.0f}, curve);
    EXPECT_NEAR(curve[0], 12.0f, 0.3f) << "far below the shelf the gain is reached";
    shelf.mLowCurve = 0.0f;
    sections = EQSpectrum::ForceEqSections(shelf);
    // Curve 0 is the other end of the range: the shelf's Q falls from 0.707 to 0.4 and the
    // opposing section has 0 dB, so it adds nothing.
    EXPECT_FLOAT_EQ(sections[0].mQ, 0.4f);
    EXPECT_FLOAT_EQ(sections[1].mGain, 0.0f);

    // A +12 dB bell peaks at its frequency; the bell's Q comes from its Exp(5) mapping.
    ForceEqValues bell;
    bell.mBellFrequency = 1000.0f;
    bell.mBellGain = 12.0f;
    bell.mBellQ = 1.0f;
    // The bell is the section at index 2, after the two of the low shelf. Its normalised Q of 0..1
    // spans 0.1 to 12, and both ends are checked.
    EXPECT_NEAR(EQSpectrum::ForceEqSections(bell)[2].mQ, 12.0f, 1e-4f);
    bell.mBellQ = 0.0f;
    EXPECT_NEAR(EQSpectrum::ForceEqSections(bell)[2].mQ, 0.1f, 1e-6f);
    bell.mBellQ = 0.5f;
    EQSpectrum::ComputeForceEqCurve(bell, {1000.0f, 100.0f}, curve);
    EXPECT_NEAR(curve[0], 12.0f, 1e-3f);
    // A decade below its centre the bell must have died away, which together with the exact gain
    // at 1000 Hz shows a peak and not a shelf.
    EXPECT_LT(curve[1], 1.0f);

    // Filters at their extremes count for nothing; a low-pass falls 12 dB per octave above.
    ForceFilterValues off;
    EQSpectrum::ComputeForceFilterCurve(off, frequencies, curve);
    // The comparison is exact and not a tolerance, so filters that are off must add nothing at
    // all, not merely a small rounding error.
    for (const float db : curve)
        EXPECT_EQ(db, 0.0f);
    ForceFilterValues lowPass;
    lowPass.mLowPassActive = true;
    lowPass.mLowPassFrequency = 1000.0f;
    EQSpectrum::ComputeForceFilterCurve(lowPass, {100.0f, 8000.0f}, curve);
    EXPECT_NEAR(curve[0], 0.0f, 0.1f);
    // 8000 Hz is three octaves above the 1000 Hz cut-off, and 3 x -12 dB gives -36 dB.
    EXPECT_NEAR(curve[1], -36.0f, 1.5f);
}

// A parameter change only marks the curve dirty; the values are computed when
// RecomputeCurveIfDirty runs. The case calls it directly, so it needs no running timer.
TEST_F(SpectrumWidgets, ForceEqCurveFollowsItsParametersOnTheTimer)
{
    EQSpectrum& eq = ForceEq();
    Connect(eq);
    ASSERT_TRUE(eq.IsCurveDirty());
    eq.RecomputeCurveIfDirty();
    ASSERT_EQ(eq.GetCurve(0).size(), 400u) << "one value per pixel";
    for (const float db : eq.GetCurve(0))
        EXPECT_NEAR(db, 0.0f, 1e-3f) << "gains at 0 dB";
    // +12 dB on the bell: its peak sits under the bell's handle.
    SetLevel(kEqFirst + 4, 0.9f);
    EXPECT_TRUE(eq.IsCurveDirty());
    eq.RecomputeCurveIfDirty();
    const std::vector<float>& curve = eq.GetCurve(0);
    // The curve holds one value per pixel, so the index of its largest value is also an x position
    // and can be compared with the handle's x.
    const auto peak = static_cast<float>(std::max_element(curve.begin(), curve.end()) - curve.begin());
    EXPECT_NEAR(*std::max_element(curve.begin(), curve.end()), 12.0f, 0.2f);
    EXPECT_NEAR(peak, eq.GetHandlePosition(1).x, 2.0f);
    // Handle positions count y upwards from the bottom of the 200 pixel high widget, so a level of
    // 0.9 stands at 180. Mouse events count it downwards from the top, which is why the cases turn
    // it with 200 - y before a press.
    EXPECT_NEAR(eq.GetHandlePosition(1).y, 0.9f * 200.0f, 1e-3f);
}

// The widget is disabled in the middle of a drag, after the press has taken the handle. The press
// therefore works in both passes, and only the following movement depends on the attribute.
TEST_F(SpectrumWidgets, ADisabledEqualiserDragsOnlyWhenItReactsToTheMouseWhenDisabled)
{
    for (const bool reacting : {false, true})
    {
        EQSpectrum& eq = ForceEq(reacting ? R"(react-to-mouse-when-disabled="1")" : "");
        Connect(eq);
        const juce::Point<float> bell = eq.GetHandlePosition(1);
        const juce::Point<float> down{bell.x + 3.0f, 200.0f - bell.y + 2.0f};
        eq.mouseDown(DeclarativeUI::MouseOn(eq, down, down));
        ASSERT_EQ(eq.GetDraggedHandle(), 1) << reacting;
        eq.setEnabled(false);
        const juce::Point<float> to = down + juce::Point<float>(-100.0f, -40.0f);
        eq.mouseDrag(DeclarativeUI::MouseOn(eq, to, down));
        const juce::Point<float> after = eq.GetHandlePosition(1);
        // The two checks are opposites: a reacting handle must have moved by the full 100 pixels,
        // the other must have stayed within half a pixel. A handle that moved only part of the way
        // fails in either pass.
        EXPECT_EQ(std::abs(after.x - (bell.x - 100.0f)) < 2.0f, reacting) << reacting;
        EXPECT_EQ(std::abs(after.x - bell.x) < 0.5f, !reacting) << reacting;
        eq.setEnabled(true);
        eq.mouseUp(DeclarativeUI::MouseOn(eq, to, down));
    }
}

// The document counts filters from 1 and the stored pairs count from 0, so "1,2" becomes {0, 1}.
// The order of the two is kept, so "2,1" gives {1, 0}. An index of 0 or text that is no number
// leaves the list empty.
TEST_F(SpectrumWidgets, TheDocumentsFillPairIsReadFromTheNodeCountedFromOne)
{
    const std::vector<std::pair<std::size_t, std::size_t>> none;
    const std::pair<const char*, std::vector<std::pair<std::size_t, std::size_t>>> cases[] = {
        {"", none},
        {R"(fill-between-filters="1,2")", {{0u, 1u}}},
        {R"(fill-between-filters="2,1")", {{1u, 0u}}},
        {R"(fill-between-filters="0,1")", none},
        {R"(fill-between-filters="a,b")", none},
    };
    for (const auto& [attributes, pairs] : cases)
        EXPECT_EQ(ForceEq(attributes).GetFillPairs(), pairs) << attributes;
}

TEST_F(SpectrumWidgets, DraggingTheBellMovesItsFrequencyAndGain)
{
    EQSpectrum& eq = ForceEq();
    EXPECT_FALSE(eq.IsTooltipPopup()) << "only the high/low-pass kind shows values";
    Connect(eq);
    const juce::Point<float> bell = eq.GetHandlePosition(1);
    // The press is 3 pixels right of the handle's centre and 2 below it, still close enough to
    // take it. The offset is what the later check relies on: a handle that jumped to the pointer
    // would end 3 and 2 pixels away, outside the tolerances of 2.0 and 1.5.
    const juce::Point<float> down{bell.x + 3.0f, 200.0f - bell.y + 2.0f};
    eq.mouseDown(DeclarativeUI::MouseOn(eq, down, down));
    EXPECT_EQ(eq.GetSelectedHandle(), 1);
    EXPECT_EQ(eq.GetDraggedHandle(), 1);
    const juce::Point<float> to = down + juce::Point<float>(-100.0f, -40.0f);
    eq.mouseDrag(DeclarativeUI::MouseOn(eq, to, down));
    eq.mouseUp(DeclarativeUI::MouseOn(eq, to, down));
    // The release ends the drag but not the selection; the dragged index goes back to -1 while the
    // selected one stays 1.
    EXPECT_EQ(eq.GetDraggedHandle(), -1);
    // The handle keeps its offset to the pointer: it moved by the drag.
    const juce::Point<float> moved = eq.GetHandlePosition(1);
    EXPECT_NEAR(moved.x, bell.x - 100.0f, 2.0f);
    // The pointer went up by 40, which is -40 in mouse coordinates and +40 in the handle's.
    EXPECT_NEAR(moved.y, bell.y + 40.0f, 1.5f);

    // A press that misses every handle keeps the selection.
    eq.mouseDown(DeclarativeUI::MouseOn(eq, {2.0f, 2.0f}, {2.0f, 2.0f}));
    EXPECT_EQ(eq.GetSelectedHandle(), 1);
    EXPECT_EQ(eq.GetDraggedHandle(), -1);
    eq.mouseUp(DeclarativeUI::MouseOn(eq, {2.0f, 2.0f}, {2.0f, 2.0f}));

    // A double click resets the band to its defaults.
    const juce::Point<float> at{moved.x, 200.0f - moved.y};
    // The double click is aimed at where the handle is now, not where it started. The start
    // position is the expected result because the equaliser was built with its default values.
    eq.mouseDoubleClick(DeclarativeUI::MouseOn(eq, at, at));
    EXPECT_NEAR(eq.GetHandlePosition(1).x, bell.x, 1e-3f);
    EXPECT_NEAR(eq.GetHandlePosition(1).y, bell.y, 1e-3f);
}

// The gain goes back to its default in both passes, and the frequency only in the first. The
// handle is moved in both directions beforehand so that each reset, or its absence, can be seen.
TEST_F(SpectrumWidgets, DoubleClickResetsTheFrequencyOnlyWhenAsked)
{
    for (const bool resetFrequency : {true, false})
    {
        SCOPED_TRACE(resetFrequency);
        EQSpectrum& eq = ForceEq(std::string("reset-frequency=\"") + (resetFrequency ? "1" : "0") + "\"");
        Connect(eq);
        const juce::Point<float> bell = eq.GetHandlePosition(1);
        const juce::Point<float> down{bell.x, 200.0f - bell.y};
        const juce::Point<float> to = down + juce::Point<float>(-100.0f, -40.0f);
        eq.mouseDown(DeclarativeUI::MouseOn(eq, down, down));
        eq.mouseDrag(DeclarativeUI::MouseOn(eq, to, down));
        eq.mouseUp(DeclarativeUI::MouseOn(eq, to, down));
        const juce::Point<float> moved = eq.GetHandlePosition(1);
        ASSERT_NEAR(moved.x, bell.x - 100.0f, 2.0f);
        // This press had no offset from the handle's centre, so the end of the drag is where the
        // handle now is and can be used for the double click.
        eq.mouseDoubleClick(DeclarativeUI::MouseOn(eq, to, to));
        EXPECT_NEAR(eq.GetHandlePosition(1).x, resetFrequency ? bell.x : moved.x, 1e-3f);
        EXPECT_NEAR(eq.GetHandlePosition(1).y, bell.y, 1e-3f) << "the gain always goes back";
    }
}

// The bell owns three consecutive parameters from kEqFirst + 3: frequency, gain and Q. With the
// attribute the right button changes and resets Q alone; without it the right button does what the
// left one does, as the third row checks.
TEST_F(SpectrumWidgets, TheRightButtonEditsTheBandsThirdParameterOnlyWhenEnabled)
{
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    struct Case
    {
        bool enabled;
        juce::ModifierKeys mods;
        bool thirdParameter; ///< the drag and the double click act on the bell's Q alone
    };
    const Case cases[] = {{true, right, true}, {true, left, false}, {false, right, false}};
    // Reads the value from the parameter table and not from the widget, so the checks see what was
    // really sent to the model.
    const auto value = [&](std::int32_t id) { return mBuilder->mTable.Find(id)->mValue; };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.enabled) + (c.mods.isRightButtonDown() ? " right" : " left"));
        EQSpectrum& eq = ForceEq(c.enabled ? "enable-right-click-control=\"1\"" : "");
        Connect(eq);
        // The bell away from its defaults (frequency 0.59, gain 0.5, Q 0.43).
        SetLevel(kEqFirst + 3, 0.7f);
        // The gain and the Q, like the frequency before them, are set away from their defaults, so
        // an untouched parameter can be told from a reset one.
        SetLevel(kEqFirst + 4, 0.8f);
        SetLevel(kEqFirst + 5, 0.2f);
        const juce::Point<float> bell = eq.GetHandlePosition(1);
        const juce::Point<float> down{bell.x, 200.0f - bell.y};
        const juce::Point<float> to = down + juce::Point<float>(-50.0f, 30.0f);
        eq.mouseDown(DeclarativeUI::MouseOn(eq, down, down, c.mods));
        ASSERT_EQ(eq.GetDraggedHandle(), 1);
        eq.mouseDrag(DeclarativeUI::MouseOn(eq, to, down, c.mods));
        eq.mouseUp(DeclarativeUI::MouseOn(eq, to, down, c.mods));
        if (c.thirdParameter)
        {
            // Q rises when the pointer moves down: 30 of 200 pixels add 0.15, from 0.2 to 0.35.
            // The gain goes the other way under the same movement in the other rows, from 0.8 to
            // 0.65.
            EXPECT_NEAR(value(kEqFirst + 5), 0.2f + 30.0f / 200.0f, 1e-5f) << "Q follows the vertical move";
            EXPECT_FLOAT_EQ(value(kEqFirst + 3), 0.7f);
            EXPECT_FLOAT_EQ(value(kEqFirst + 4), 0.8f);
        }
        else
        {
            EXPECT_FLOAT_EQ(value(kEqFirst + 5), 0.2f);
            EXPECT_LT(value(kEqFirst + 3), 0.7f) << "the frequency follows the pointer";
            EXPECT_NEAR(value(kEqFirst + 4), 0.65f, 1e-5f) << "so does the gain";
        }

        // A double click on the handle with the same button.
        const juce::Point<float> moved = eq.GetHandlePosition(1);
        const juce::Point<float> at{moved.x, 200.0f - moved.y};
        eq.mouseDoubleClick(DeclarativeUI::MouseOn(eq, at, at, c.mods));
        if (c.thirdParameter)
        {
            EXPECT_FLOAT_EQ(value(kEqFirst + 5), 0.43f) << "only Q is reset";
            EXPECT_FLOAT_EQ(value(kEqFirst + 3), 0.7f);
            EXPECT_FLOAT_EQ(value(kEqFirst + 4), 0.8f);
        }
        else
        {
            EXPECT_FLOAT_EQ(value(kEqFirst + 5), 0.2f);
            EXPECT_FLOAT_EQ(value(kEqFirst + 3), 0.59f);
            EXPECT_FLOAT_EQ(value(kEqFirst + 4), 0.5f);
        }
    }
}

TEST_F(SpectrumWidgets, EditedBandFollowsTheSelectionAndAMissResendsIt)
{
    EQSpectrum& eq = ForceEq("edited-band-param=\"1\"", Named(kEditedBand, "Edited_Band"));
    Connect(eq);
    // With the edited-band parameter connected a handle is selected from the start, whereas an
    // equaliser without it starts at -1.
    EXPECT_EQ(eq.GetSelectedHandle(), 0);
    const juce::Point<float> high = eq.GetHandlePosition(2);
    const juce::Point<float> down{high.x, 200.0f - high.y};
    eq.mouseDown(DeclarativeUI::MouseOn(eq, down, down));
    eq.mouseUp(DeclarativeUI::MouseOn(eq, down, down));
    EXPECT_FLOAT_EQ(mBuilder->mTable.Find(kEditedBand)->mValue, 1.0f) << "band 2 of 0..2";
    SetLevel(kEditedBand, 0.5f);
    EXPECT_EQ(eq.GetSelectedHandle(), 1) << "the model's band selects its handle";
    // The value is written straight into the table instead of through SetLevel, so the widget
    // keeps handle 1 selected while the table says 0. The press that misses must then put 0.5
    // back.
    mBuilder->mTable.Find(kEditedBand)->mValue = 0.0f;
    eq.mouseDown(DeclarativeUI::MouseOn(eq, {1.0f, 1.0f}, {1.0f, 1.0f}));
    EXPECT_FLOAT_EQ(mBuilder->mTable.Find(kEditedBand)->mValue, 0.5f) << "a miss sends the kept selection again";
}

// The order of the handles differs from that of the parameters: handle 0 is the high-pass at
// kFilterFirst + 2, and handle 1 is the low-pass at kFilterFirst.
TEST_F(SpectrumWidgets, SimpleHighLowPassHandlesNeverCross)
{
    const std::string error =
        Build("<eq_spectrum title=\"e\" x=\"0\" y=\"0\" w=\"400\" h=\"200\" nb-spectrum-streams=\"1\" "
              "filter-curve-type=\"simple-hp-lp\" min-frequency=\"20\" max-frequency=\"20000\" padding-ratio=\"0.1\">" +
              Streams(1) + Named(kFilterFirst, "Low Pass Frequency") + Named(kFilterFirst + 2, "High Pass Frequency") +
              "</eq_spectrum>");
    ASSERT_EQ(error, "");
    EQSpectrum& eq = Find<EQSpectrum>("e");
    EXPECT_TRUE(eq.IsTooltipPopup()) << "the selected handle's frequency shows as a value tooltip";
    Connect(eq);
    SetLevel(kFilterFirst + 2, 0.2f); // high-pass
    SetLevel(kFilterFirst, 0.7f);     // low-pass
    const juce::Point<float> hp = eq.GetHandlePosition(0);
    const juce::Point<float> lp = eq.GetHandlePosition(1);
    ASSERT_LT(hp.x, lp.x);
    const juce::Point<float> down{hp.x, 200.0f - hp.y};
    eq.mouseDown(DeclarativeUI::MouseOn(eq, down, down));
    ASSERT_EQ(eq.GetDraggedHandle(), 0);
    // The drag aims 80 pixels past the low-pass handle, so a high-pass that followed the pointer
    // would clearly overshoot it.
    const juce::Point<float> beyond{lp.x + 80.0f, down.y};
    eq.mouseDrag(DeclarativeUI::MouseOn(eq, beyond, down));
    eq.mouseUp(DeclarativeUI::MouseOn(eq, beyond, down));
    const auto plain = [&](std::int32_t id) { return Plain(id); };
    // The cut-offs are compared as plain values, and the tolerance is a thousandth of the low-pass
    // frequency, so it scales with where the two meet.
    EXPECT_NEAR(plain(kFilterFirst + 2), plain(kFilterFirst), plain(kFilterFirst) * 1e-3f)
        << "the high-pass stops at the low-pass";
    // Apart the band has both corners; equal cut-offs leave the second out; crossed slopes meet.
    SetLevel(kFilterFirst + 2, 0.3f);
    EXPECT_EQ(eq.BuildBandPolyline().size(), 4u);
    SetLevel(kFilterFirst, 0.3f);
    EXPECT_EQ(eq.BuildBandPolyline().size(), 3u);
    // Setting the level directly can push the high-pass above the low-pass, 0.33 against 0.3,
    // which dragging does not allow. The polyline has to cope with such values and then has two
    // feet and one crossing point.
    SetLevel(kFilterFirst + 2, 0.33f);
    const std::vector<juce::Point<float>> crossed = eq.BuildBandPolyline();
    ASSERT_EQ(crossed.size(), 3u);
    EXPECT_GT(crossed[1].x, crossed[0].x) << "the slopes meet between their feet";
    EXPECT_LT(crossed[1].x, crossed[2].x);
    EXPECT_GT(crossed[1].y, 0.0f);
    EXPECT_LT(crossed[1].y, 0.8f * 200.0f) << "below the handles";
    SetLevel(kFilterFirst + 2, 0.7f);
    SetLevel(kFilterFirst, 0.7f);
    std::vector<DeclarativeUI::ParamInfoRow> rows;
    eq.FillParamInfoList(rows);
    ASSERT_EQ(rows.size(), 1u);
    // The row names the high-pass because its handle, taken by the drag above, is still selected.
    EXPECT_EQ(rows[0].mParamId, kFilterFirst + 2);
    // The whole value text: the plain value without decimals, a space, the unit (none here).
    EXPECT_EQ(rows[0].mValueText, std::to_string(static_cast<int>(std::lround(plain(kFilterFirst + 2)))) + " ");
}

// One list shows the value text of the selected handle and the other the controller's second text,
// and both must point at the same parameter. Only the high/low-pass kind fills them, so the case
// ends with another kind.
TEST_F(SpectrumWidgets, BothTooltipListsNameTheSelectedCutOff)
{
    const std::string error =
        Build("<eq_spectrum title=\"e\" x=\"0\" y=\"0\" w=\"400\" h=\"200\" nb-spectrum-streams=\"1\" "
              "filter-curve-type=\"simple-hp-lp\" min-frequency=\"20\" max-frequency=\"20000\">" +
              Streams(1) + Named(kFilterFirst, "Low Pass Frequency") + Named(kFilterFirst + 2, "High Pass Frequency") +
              "</eq_spectrum>");
    ASSERT_EQ(error, "");
    {
        EQSpectrum& eq = Find<EQSpectrum>("e");
        Connect(eq);
        SetLevel(kFilterFirst + 2, 0.2f);
        SetLevel(kFilterFirst, 0.7f);
        // Both lists start with one empty row, so finding them empty proves that the calls clear
        // old content and do not merely add nothing.
        std::vector<DeclarativeUI::ParamInfoRow> values{{}}, seconds{{}};
        eq.FillParamInfoList(values);
        eq.FillMainParamInfoList(seconds);
        EXPECT_TRUE(values.empty()) << "no handle selected";
        EXPECT_TRUE(seconds.empty()) << "no handle selected";

        const juce::Point<float> lp = eq.GetHandlePosition(1);
        const juce::Point<float> down{lp.x, 200.0f - lp.y};
        eq.mouseDown(DeclarativeUI::MouseOn(eq, down, down));
        eq.mouseUp(DeclarativeUI::MouseOn(eq, down, down));
        ASSERT_EQ(eq.GetSelectedHandle(), 1);
        eq.FillParamInfoList(values);
        eq.FillMainParamInfoList(seconds);
        ASSERT_EQ(values.size(), 1u);
        ASSERT_EQ(seconds.size(), 1u);
        EXPECT_EQ(values[0].mParamId, kFilterFirst) << "the low-pass of handle 1";
        EXPECT_EQ(seconds[0].mParamId, kFilterFirst);
        // Without a tooltip title: the main parameter's name, then the handle parameter's.
        EXPECT_EQ(values[0].mTooltipName, "Stream One");
        EXPECT_EQ(seconds[0].mTooltipName, "Low Pass Frequency");
        EXPECT_EQ(values[0].mValueText, std::to_string(static_cast<int>(std::lround(Plain(kFilterFirst)))) + " ");
        EXPECT_EQ(seconds[0].mValueText, "") << "the controller's second text, which these controllers leave empty";
    }

    // The other kinds keep both lists empty, with a selected handle too.
    EQSpectrum& eq = ForceEq();
    Connect(eq);
    // Nothing is selected before the press, so the selection checked after it comes from the
    // click, and the empty lists are not due to a missing selection.
    ASSERT_EQ(eq.GetSelectedHandle(), -1);
    const juce::Point<float> bell = eq.GetHandlePosition(1);
    const juce::Point<float> down{bell.x, 200.0f - bell.y};
    eq.mouseDown(DeclarativeUI::MouseOn(eq, down, down));
    eq.mouseUp(DeclarativeUI::MouseOn(eq, down, down));
    ASSERT_EQ(eq.GetSelectedHandle(), 1);
    std::vector<DeclarativeUI::ParamInfoRow> values{{}}, seconds{{}};
    eq.FillParamInfoList(values);
    eq.FillMainParamInfoList(seconds);
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(seconds.empty());
}

// In this kind the curve arrives from the sound side as data. A curve is stored whatever its
// length, but drawn only when it has one value for each of the 100 pixels.
TEST_F(SpectrumWidgets, FeedbackCurvesOfAnotherLengthAreKeptButNotDrawn)
{
    const std::string error =
        Build("<eq_spectrum title=\"e\" x=\"0\" y=\"0\" w=\"100\" h=\"50\" nb-spectrum-streams=\"1\" "
              "nb-filter-feedbacks=\"1\" filter-curve-type=\"feedback\">"
              "<multiple_params param=\"200\"/><multiple_params param=\"230\"/><multiple_params param=\"231\"/>"
              "</eq_spectrum>");
    ASSERT_EQ(error, "");
    EQSpectrum& eq = Find<EQSpectrum>("e");
    EXPECT_NEAR(Plain(kResolution), 100.0f, 0.01f)
        << "the resolution asks the sound side for one value per pixel";
    // Packs `count` equal floats into raw bytes, the form in which the table carries data, and
    // sets them as the feedback parameter's content.
    const auto send = [&](std::size_t count, float db) {
        std::vector<float> values(count, db);
        std::vector<std::uint8_t> bytes(count * sizeof(float));
        std::memcpy(bytes.data(), values.data(), bytes.size());
        mBuilder->mTable.SetData(kFeedback, bytes);
    };
    send(99, 0.0f);
    EXPECT_EQ(eq.GetCurve(0).size(), 99u);
    EXPECT_FALSE(eq.IsCurveDrawn(0));
    send(100, -3.0f);
    EXPECT_TRUE(eq.IsCurveDrawn(0));
    // The length is right this time, so the only reason left to refuse the curve is its level: 100
    // values of 60 dB have a mean of exactly 60, which already counts as too high.
    send(100, 60.0f);
    EXPECT_FALSE(eq.IsCurveValid(0)) << "a mean of 60 dB or more hides the curve";
}

TEST_F(SpectrumWidgets, FilterSlotsAndFades)
{
    EQSpectrum& eq = ForceEq("fill-between-filters-fadein=\"300\" pull-period-ms=\"10\" filter-color=\"#FF00C000\"");
    ColourFade& fade = eq.GetCurveFade(0);
    // The number of steps is the fade time divided by the pull period: 300 ms / 10 ms = 30.
    EXPECT_EQ(fade.mSteps, 30);
    EXPECT_TRUE(fade.IsIdle());

    // Hidden at once, then faded in from its colour at alpha 0 over 30 steps.
    eq.DisplayFilter(1, 0);
    EXPECT_FALSE(eq.IsCurveDisplayed(0));
    // Hiding leaves the colour's red, green and blue as they are and takes only the alpha to 0, so
    // a later fade in changes the opacity and not the hue.
    EXPECT_EQ(fade.mCurrent, juce::Colour(0x0000C000u));
    eq.DisplayFilter(1, 1);
    EXPECT_FALSE(fade.IsIdle());
    EXPECT_EQ(fade.Step(), juce::Colour(0x0000C000u)) << "step 0 is the start";
    int steps = 1;
    // The limit of 100 keeps a fade that never becomes idle from hanging the test; the count check
    // after the loop then fails instead.
    while (!fade.IsIdle() && steps < 100)
    {
        const juce::Colour colour = fade.Step();
        ++steps;
        // The first call returned step 0, so the sixteenth returns step 15 of 30. Half way,
        // squared, is 0.25, and 0.25 x 255 is an alpha of about 64.
        if (steps == 16)
        {
            EXPECT_NEAR(colour.getAlpha(), 255.0f * 0.25f, 2.0f) << "quadratic ease-in at half way";
        }
    }
    EXPECT_EQ(steps, 31) << "30 steps after the start";
    EXPECT_EQ(fade.mCurrent, juce::Colour(0xFF00C000u));

    // The colour the filter already targets starts nothing.
    eq.SetFilterColour("FF00C000", 1);
    EXPECT_TRUE(fade.IsIdle());
    eq.SetFilterColour("FFC00000", 1);
    EXPECT_FALSE(fade.IsIdle());
    // The reported colour is the new target at once, while the fade towards it is only beginning.
    EXPECT_EQ(eq.GetCurveColour(0), juce::Colour(0xFFC00000u));

    // Indices outside 1..count change nothing.
    for (const int index : {0, 2})
    {
        eq.SetFilterColour("FF123456", index);
        eq.DisplayFilter(index, 0);
    }
    EXPECT_EQ(eq.GetCurveColour(0), juce::Colour(0xFFC00000u));
    EXPECT_TRUE(eq.IsCurveDisplayed(0));

    eq.SetFilterMinDb(-24);
    eq.SetFilterMaxDb(24);
    EXPECT_EQ(eq.GetFilterMinDb(), -24.0f);
    EXPECT_EQ(eq.GetFilterMaxDb(), 24.0f);
    eq.FillBetweenFilters("1,2", 1);
    eq.FillBetweenFilters("2,1", 1);
    EXPECT_EQ(eq.GetFillPairs().size(), 1u) << "a pair is listed once, in either order";
    // Removal ignores the order too: the pair was listed as "1,2" and is taken out as "2,1".
    eq.FillBetweenFilters("2,1", 0);
    EXPECT_TRUE(eq.GetFillPairs().empty());
    eq.FillBetweenFilters("one,two", 1);
    EXPECT_TRUE(eq.GetFillPairs().empty());
    eq.SetControlPointsColour("FF010203");
    EXPECT_EQ(eq.GetControlPointsColour(), juce::Colour(0xFF010203u));
    eq.SetSelectedPointBorderColour("FF040506");
    EXPECT_EQ(eq.GetSelectedPointBorderColour(), juce::Colour(0xFF040506u));
}

// A change during a fade must go on from the colour on screen, or the picture would jump. A new
// target starts the step count again, while asking for the target it already has keeps the count.
TEST_F(SpectrumWidgets, ARunningFadeRetargetedStartsFromWhereItIs)
{
    struct Case
    {
        const char* name;
        bool fill; // the fill's fade, else filter 1's
        std::function<void(EQSpectrum&)> retarget;
        juce::Colour target;
        // Whether the step count goes back to 0; otherwise it must stay at the ten steps already
        // taken.
        bool restarts;
    };
    const Case cases[] = {
        {"a new filter colour", false, [](EQSpectrum& eq) { eq.SetFilterColour("FFC00000", 1); }, juce::Colour(0xFFC00000u),
         true},
        {"the colour it targets", false, [](EQSpectrum& eq) { eq.SetFilterColour("FF00C000", 1); },
         juce::Colour(0xFF00C000u), false},
        {"shown again", false, [](EQSpectrum& eq) { eq.DisplayFilter(1, 1); }, juce::Colour(0xFF00C000u), false},
        {"a new fill colour", true, [](EQSpectrum& eq) { eq.SetFillBetweenFiltersColour("FF405060"); },
         juce::Colour(0xFF405060u), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EQSpectrum& eq = ForceEq("fill-between-filters-fadein=\"300\" pull-period-ms=\"10\" filter-color=\"#FF00C000\"");
        ColourFade& fade = c.fill ? eq.GetFillFade() : eq.GetCurveFade(0);
        // Ten of thirty steps into a fade in.
        if (c.fill)
        {
            // The fill has no slot that hides and shows it like a filter, so its fade in is set up
            // by hand: the same colour at alpha 0, then the opaque one as the target.
            fade.Reset(juce::Colour(0x00102030u));
            eq.SetFillBetweenFiltersColour("FF102030");
        }
        else
        {
            eq.DisplayFilter(1, 0);
            eq.DisplayFilter(1, 1);
        }
        for (int i = 0; i < 10; ++i)
        {
            fade.Step();
        }
        ASSERT_FALSE(fade.IsIdle());
        const juce::Colour current = fade.mCurrent;
        // The tenth call returned step 9, an alpha of about (9 / 30)² x 255 = 23. The colour has
        // thus left its start, without which the next check on the start would prove nothing.
        ASSERT_NE(current, fade.mStart);
        c.retarget(eq);
        // The start moves to the current colour in every row, also in the two that keep the step
        // count.
        EXPECT_EQ(fade.mStart, current);
        EXPECT_EQ(fade.mTarget, c.target);
        EXPECT_EQ(fade.mStep, c.restarts ? 0 : 10);
    }
}

// Slots are looked up by text, so a wrong or changed name shows only at run time, as a false
// result here. The registered names are not the method names: "SetSpectrumColor" reaches
// SetSpectrumColour, and "SetFilterMindB" reaches SetFilterMinDb. The template argument gives the
// signature of the slot, and each call is followed by a check of its effect.
TEST_F(SpectrumWidgets, EverySlotAnswersToItsRegisteredName)
{
    Spectrum& spectrum = Analyser("", Named(kStream1, "a") + Named(kStream2, "b"));
    Connect(spectrum);
    mStream2.AppendSine(500.0f, 0.5f, 40000);
    ASSERT_TRUE(spectrum.PullNow());
    const std::string colour = "FF0000FF";
    EXPECT_TRUE(DeclarativeUI::CallSlot<void(const std::string&)>(spectrum, "SetSpectrumColor", colour));
    EXPECT_EQ(spectrum.GetStreamLook(0).mColour, juce::Colour(0xFF0000FFu));
    EXPECT_TRUE(DeclarativeUI::CallSlot<void(const std::string&, int)>(spectrum, "SetSpectrumColorForIndex", "FF00FF00", 2));
    EXPECT_EQ(spectrum.GetStreamLook(1).mColour, juce::Colour(0xFF00FF00u));
    EXPECT_TRUE(DeclarativeUI::CallSlot<void(const std::string&, int)>(spectrum, "SetSpectrumOutlineColorForIndex", "FF445566", 2));
    EXPECT_EQ(spectrum.GetStreamLook(1).mOutline, juce::Colour(0xFF445566u)) << "an index in range";
    // The other stream's outline must be untouched, which shows that the index reached the slot
    // and was not dropped.
    EXPECT_NE(spectrum.GetStreamLook(0).mOutline, juce::Colour(0xFF445566u));
    EXPECT_TRUE(DeclarativeUI::CallSlot<void(int, int)>(spectrum, "DisplaySpectrum", 2, 0));
    EXPECT_FALSE(spectrum.GetAnalysis().GetStream(1).mDisplayed);

    EQSpectrum& eq = ForceEq();
    EXPECT_TRUE(DeclarativeUI::CallSlot<void(int, int)>(eq, "DisplayFilter", 1, 0));
    EXPECT_FALSE(eq.IsCurveDisplayed(0));
    EXPECT_TRUE(DeclarativeUI::CallSlot<void(int)>(eq, "SetFilterMindB", -24));
    EXPECT_EQ(eq.GetFilterMinDb(), -24.0f);
    EXPECT_TRUE(DeclarativeUI::CallSlot<void(int)>(eq, "SetFilterMaxdB", 24));
    EXPECT_EQ(eq.GetFilterMaxDb(), 24.0f);
    EXPECT_TRUE(DeclarativeUI::CallSlot<void(const std::string&, int)>(eq, "FillBetweenFilters", "1,2", 1));
    EXPECT_EQ(eq.GetFillPairs().size(), 1u);
    // The fill's colour retargets its fade from where it is.
    eq.GetFillFade().Reset(juce::Colour(0xFF000000u));
    EXPECT_TRUE(DeclarativeUI::CallSlot<void(const std::string&)>(eq, "SetFillBetweenFiltersColor", "FF102030"));
    EXPECT_EQ(eq.GetFillFade().mTarget, juce::Colour(0xFF102030u));
    EXPECT_EQ(eq.GetFillFade().mStart, juce::Colour(0xFF000000u));
    // This equaliser sets no fade-in time, and the fade still runs instead of taking the new
    // colour at once.
    EXPECT_FALSE(eq.GetFillFade().IsIdle());
    EXPECT_TRUE(DeclarativeUI::CallSlot<void(const std::string&, int)>(eq, "SetFilterColor", "FFC00000", 1));
    EXPECT_EQ(eq.GetCurveColour(0), juce::Colour(0xFFC00000u));
    EXPECT_TRUE(DeclarativeUI::CallSlot<void(const std::string&)>(eq, "SetControlPointsColor", "FF010203"));
    EXPECT_EQ(eq.GetControlPointsColour(), juce::Colour(0xFF010203u));
    EXPECT_TRUE(DeclarativeUI::CallSlot<void(const std::string&)>(eq, "SetFilterControlSelectedPointBorderColor", "FF040506"));
    EXPECT_EQ(eq.GetSelectedPointBorderColour(), juce::Colour(0xFF040506u));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
