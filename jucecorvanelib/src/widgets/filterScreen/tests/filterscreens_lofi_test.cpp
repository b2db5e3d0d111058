// The lo-fi filter screen: both streams through the stream seam, the two filter curves and the
// Nyquist marker, the display mode with its idle delay, the drag on rate and jitter as one
// gesture, and the creation errors.

#include "jucecorvanelib/src/widgets/tests/helpers/AnalyserTestGui.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/filterScreen/LoFiFilterScreen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using ::testing::HasSubstr;

// Builds lo-fi filter screens from markup and checks what they report after streams, parameter
// values, clock time and mouse events are fed to them by hand. The fixture registers seven
// parameters at consecutive ids before a test body runs, and the builder then binds them to the
// screen by role name. Tests write a normalised value into the parameter table, notify the screen,
// and read its getters or the table back. Nothing waits for a real timer: ticks, pulls and drawing
// are called explicitly, so their order within a test is part of what is checked.
constexpr std::int32_t kFirst = 240; // "freq" .. "post-filter-freq": 240 .. 246
// Added to a role's index, so the ids in use are 401 for "freq-cont" and 402 for "jitter".
constexpr std::int32_t kOutside = 400; // recording controllers, which journal gestures
// The index of a name is its offset from kFirst and also the role number that Set() and Value()
// take, so the order must agree with the screen's role enumerators. "post-filter-freq" at index 6
// gives id 246.
const char* const kRoles[] = {"freq",           "freq-cont",       "jitter",          "pre-filter-on",
                              "pre-filter-freq", "post-filter-on", "post-filter-freq"};

class LoFiScreen : public SpectrumGui
{
protected:
    // GoogleTest constructs a fresh fixture for each test, so a value changed in one test does not
    // reach the next. The rate starts at 8000 / 48000, which maps to 8 kHz and so to a Nyquist
    // frequency of 4 kHz.
    LoFiScreen()
    {
        const MappingTools::PotardMapper unit;
        // The reduced rate in Hz, 0 .. 48 kHz.
        Continuous(kFirst, "Rate", 8000.0f / 48000.0f,
                   MappingTools::PotardMapper(0.0f, 48000.0f, MappingTools::kMappingLinear, 1.0f));
        // Starts at 1 because index 0 was registered above with its own mapping in Hz. At 0.5 the
        // two "on" roles read as off, and the two filter offsets stand at zero octaves.
        for (int i = 1; i < 7; ++i)
            Continuous(kFirst + i, kRoles[i], 0.5f, unit);
    }

    /// Every role but `skipped`; `replaced` binds "freq-cont" and "jitter" to ids outside the table.
    static std::string Roles(const std::string& skipped = "", bool replaced = false)
    {
        std::string rows;
        if (skipped != "audio-input")
            rows += Named(kStream1, "audio-input");
        if (skipped != "audio-output")
            rows += Named(kStream2, "audio-output");
        // The comparison is by content, since `skipped` is a std::string. An empty `skipped`
        // equals no name, so the default call yields nine rows: two streams and seven parameters.
        for (int i = 0; i < 7; ++i)
            if (kRoles[i] != skipped)
                rows += Named(replaced && (i == 1 || i == 2) ? kOutside + i : kFirst + i, kRoles[i]);
        return rows;
    }

    /// A 400 x 200 screen on a log axis of 20 Hz to 20 kHz.
    LoFiFilterScreen& Screen(const std::string& attributes = "", const std::string& roles = Roles())
    {
        // `attributes` lands inside the opening tag. Three decades over 400 pixels put a frequency
        // f at 400 * log10(f / 20) / 3, so 200 Hz is at about 133.3.
        const std::string error = Build("<filterscreen_lofi title=\"l\" x=\"0\" y=\"0\" w=\"400\" h=\"200\" "
                                        "min-frequency=\"20\" max-frequency=\"20000\" " +
                                        attributes + ">" + roles + "</filterscreen_lofi>");
        // A helper that returns a reference cannot use the ASSERT macros, which need a void
        // function. The exception ends the test with the builder's text as its message.
        if (!error.empty())
            throw std::runtime_error(error);
        return Find<LoFiFilterScreen>("l");
    }

    // `role` is an offset from kFirst, not an id. The value goes into the table before the
    // notification, because the screen would otherwise update from the old one.
    void Set(LoFiFilterScreen& screen, int role, float value)
    {
        mBuilder->mTable.Find(kFirst + role)->mValue = value;
        screen.UpdateViewFromModel(kFirst + role);
    }
    // Reads the table rather than the screen, so a drag test sees what the screen wrote back. It
    // looks at 240 .. 246 and does not see writes to the kOutside ids.
    float Value(int role) { return mBuilder->mTable.Find(kFirst + role)->mValue; }

    /// The curve's height fraction at `frequency`, interpolated in log frequency between the two
    /// column edges around it.
    static float HeightAt(const LoFiFilterScreen& screen, const std::vector<juce::Point<float>>& curve, float frequency)
    {
        // Point i of the curve is taken to lie at edge i, which is why both sizes bound the loop;
        // an empty curve falls through to the final return.
        const std::vector<float>& edges = screen.GetAnalysis().GetColumnEdges();
        for (std::size_t i = 0; i + 1 < edges.size() && i + 1 < curve.size(); ++i)
            if (edges[i] <= frequency && frequency <= edges[i + 1])
            {
                // The position between the edges, 0 at the left and 1 at the right: 1414 Hz
                // between 1000 and 2000 Hz gives about 0.5. Two equal edges around the frequency
                // would divide zero by zero, so the edges must rise strictly.
                const float t = std::log(frequency / edges[i]) / std::log(edges[i + 1] / edges[i]);
                return (curve[i].y + t * (curve[i + 1].y - curve[i].y)) / static_cast<float>(screen.getHeight());
            }
        // Marks a frequency outside the edges. The lowest height expected in these tests is about
        // -0.946, so -1 is well beyond the 2e-3 tolerance and fails the check.
        return -1.0f;
    }
};

TEST_F(LoFiScreen, ADisabledScreenDrawsItsCurvesInTheDisabledColourWhenOneIsSet)
{
    struct Case
    {
        const char* attributes;
        bool enabled;
        juce::uint32 rgb;
    };
    // The last case sets no disabled colour, so the disabled screen has to fall back to the normal
    // one.
    for (const Case& c : {Case{"filter-curve-color=\"#FF112233\" disable-filter-curve-color=\"#FF445566\"", true, 0x112233u},
                          Case{"filter-curve-color=\"#FF112233\" disable-filter-curve-color=\"#FF445566\"", false, 0x445566u},
                          Case{"filter-curve-color=\"#FF112233\"", false, 0x112233u}})
    {
        LoFiFilterScreen& screen = Screen(c.attributes);
        screen.setEnabled(c.enabled);
        // The mask drops the alpha, which the display mode also changes, and leaves red, green and
        // blue to compare.
        EXPECT_EQ(screen.GetPreCurveColour().getARGB() & 0xFFFFFFu, c.rgb) << c.attributes << " " << c.enabled;
        EXPECT_EQ(screen.GetPostCurveColour().getARGB() & 0xFFFFFFu, c.rgb) << c.attributes << " " << c.enabled;
    }
}

TEST_F(LoFiScreen, BindsBothStreamsThroughTheSeamAndReadsItsAttributes)
{
    LoFiFilterScreen& screen = Screen("nyquist-color=\"#FF102030\" hover-nyquist-color=\"#FF405060\" "
                                      "nyquist-thickness=\"3\" filter-curve-thickness=\"5\"");
    // The order counts as well: the input stream comes before the output stream.
    EXPECT_EQ(screen.GetStreamIds(), (std::vector<std::int32_t>{kStream1, kStream2}));
    EXPECT_EQ(screen.GetNyquistColours().mNormal, juce::Colour(0xFF102030u));
    EXPECT_TRUE(screen.GetNyquistColours().mHoverSet);
    // The flag tells a colour that was given from one left at its default; the markup above has no
    // disabled colour for the marker.
    EXPECT_FALSE(screen.GetNyquistColours().mDisabledSet);
    EXPECT_EQ(screen.GetCurveColours().mNormal, juce::Colour(0xFF0000FFu)) << "opaque blue by default";
    EXPECT_FLOAT_EQ(screen.GetNyquistThickness(), 3.0f);
    EXPECT_FLOAT_EQ(screen.GetFilterCurveThickness(), 5.0f);

    EXPECT_FALSE(screen.PullNow()) << "no stream designated yet";
    // The samples are queued before Connect(), so the pull below already finds 40000 of them in
    // each stream, about 0.83 s at 48 kHz.
    mStream1.AppendSine(1000.0f, 1.0f, 40000);
    mStream2.AppendSine(3000.0f, 1.0f, 40000);
    Connect(screen);
    EXPECT_FLOAT_EQ(screen.GetAnalysis().GetSampleRate(), 48000.0f);
    EXPECT_TRUE(screen.PullNow());
}

TEST_F(LoFiScreen, FilterCurvesAndNyquistMarkerFollowTheParameters)
{
    LoFiFilterScreen& screen = Screen();
    // No Set() has run yet, so this value comes from what the screen read while it was being
    // built.
    EXPECT_NEAR(screen.GetNyquist(), 4000.0f, 0.1f) << "half the reduced rate, read at load";
    EXPECT_FALSE(screen.IsPreOn());

    // Offsets: 0 .. 1 is -4 .. +4 octaves from the Nyquist frequency.
    const struct
    {
        // The normalised parameter value. 0.375 is (0.375 - 0.5) * 8 = -1 octave, so the corner
        // falls from 4 kHz to 2 kHz.
        float mOffset;
        float mFrequency;
        // A fraction of the screen height counted from the bottom: 0.9 * (1 + log10(1 / (1 + (f /
        // fc)^4)) / 0.6). At f = 2 fc the inner term is 1 / 17, which gives about -0.946; the
        // curve is thus allowed to run below the bottom edge.
        float mHeight;
    } cases[] = {
        {0.375f, 2000.0f, 0.9f * (1.0f - 1.6666667f * std::log10(2.0f))}, // fc = 2 kHz: 3 dB down
        {0.375f, 20.0f, 0.9f},                                             // the pass band
        {0.375f, 4000.0f, 0.9f * (1.0f + 1.6666667f * std::log10(1.0f / 17.0f))},
        {1.0f, 20000.0f, 0.9f * (1.0f - 1.6666667f * std::log10(2.0f))}, // 64 kHz drawn at 20 kHz
    };
    for (const auto& c : cases)
    {
        // The offset must be set first, since GetPreOctaves() in the next statement supplies the
        // argument from which the curve is built.
        Set(screen, LoFiFilterScreen::kPreFreq, c.mOffset);
        EXPECT_NEAR(HeightAt(screen, screen.BuildFilterCurve(screen.GetPreOctaves()), c.mFrequency), c.mHeight, 2e-3f)
            << c.mOffset << " at " << c.mFrequency << " Hz";
    }
    // One point per column edge is the pairing HeightAt() relies on.
    EXPECT_EQ(screen.BuildFilterCurve(0.0f).size(), screen.GetAnalysis().GetColumnEdges().size());

    // The marker shows from the first tick after layout, centred on 4 kHz.
    EXPECT_FALSE(screen.IsNyquistShown());
    // Stands in for the timer: the marker's visibility changes in the callback, not during layout.
    screen.timerCallback();
    EXPECT_TRUE(screen.IsNyquistShown());
    const juce::Rectangle<float> marker = screen.GetNyquistMarker();
    EXPECT_FLOAT_EQ(marker.getWidth(), 1.5f * screen.GetScale());
    EXPECT_NEAR(marker.getCentreX(), screen.FrequencyToX(4000.0f), 1e-3f);
    // The line above uses the screen's own mapping, so an error there would cancel out. This one
    // is worked out separately: 400 * log10(4000 / 20) / 3 is about 306.8 pixels.
    EXPECT_NEAR(marker.getCentreX(), 400.0f * std::log10(200.0f) / 3.0f, 1.0f);
    EXPECT_FLOAT_EQ(marker.getHeight(), 200.0f);

    // "on" above one half; the post curve's fill closes along the bottom.
    Set(screen, LoFiFilterScreen::kPreOn, 0.5f);
    EXPECT_FALSE(screen.IsPreOn());
    Set(screen, LoFiFilterScreen::kPreOn, 0.6f);
    Set(screen, LoFiFilterScreen::kPostOn, 1.0f);
    EXPECT_TRUE(screen.IsPreOn());
    EXPECT_TRUE(screen.IsPostOn());
    // Strip and fill are read after this call, once both filters are on, so that they reflect the
    // switches set above.
    screen.RebuildCurvesIfNeeded();
    EXPECT_FALSE(screen.GetPreStrip().empty());
    const std::vector<float>& fill = screen.GetPostFill();
    const std::size_t edges = screen.GetAnalysis().GetColumnEdges().size();
    // Two floats per edge for the outline, then three closing points: bottom right, bottom left,
    // and up to the first outline point. It is an ASSERT because the next check reads the last six
    // elements and fill[1].
    ASSERT_EQ(fill.size(), 2 * edges + 6);
    EXPECT_EQ(std::vector<float>(fill.end() - 6, fill.end()), (std::vector<float>{400.0f, 0.0f, 0.0f, 0.0f, 0.0f, fill[1]}));
    Set(screen, LoFiFilterScreen::kFreq, 16000.0f / 48000.0f);
    EXPECT_NEAR(screen.GetNyquist(), 8000.0f, 0.1f);
}

TEST_F(LoFiScreen, DisplayModeHighlightsAFilterAndReturnsToIdleAfterTheDelay)
{
    LoFiFilterScreen& screen = Screen("filter-curve-color=\"#FF00FF00\"");
    // Time is counted in ticks of which 10000 make a millisecond, so this start value is 100
    // seconds.
    std::int64_t now = 1'000'000'000;
    // The lambda captures `now` by reference, so adding to the local moves the screen's time and
    // the delay passes without waiting.
    screen.SetClock([&now] { return now; });
    Set(screen, LoFiFilterScreen::kPreOn, 1.0f);
    using SetText = void(const std::string&);
    // Calls the slot by name with the exact signature. The ASSERT inside leaves just the lambda,
    // so a failed call is reported but the test goes on.
    const auto mode = [&](const char* text) {
        ASSERT_TRUE(DeclarativeUI::CallSlot<SetText>(screen, "SetDisplayMode", std::string(text)));
    };
    const std::int64_t ms = 10000;

    mode("post-filter");
    EXPECT_EQ(screen.GetFilterDisplayMode(), LoFiFilterScreen::kPostFilter);
    EXPECT_EQ(screen.GetPreCurveColour().getAlpha(), 64) << "a quarter of the alpha";
    EXPECT_EQ(screen.GetPostCurveColour().getAlpha(), 255);
    mode("pre-filter");
    EXPECT_EQ(screen.GetPreCurveColour().getAlpha(), 255);
    EXPECT_EQ(screen.GetPostCurveColour().getAlpha(), 128) << "dimmed under a lit pre filter";
    // An unknown text leaves the mode at the last valid one.
    mode("bogus");
    EXPECT_EQ(screen.GetFilterDisplayMode(), LoFiFilterScreen::kPreFilter);

    // "idle", then "pre-filter" within 300 ms: idle still comes 300 ms after the "idle".
    mode("idle");
    // 100 ms here and 199 ms below make 299 ms, one short of the delay; the further millisecond
    // reaches exactly 300, which already counts as elapsed.
    now += 100 * ms;
    mode("pre-filter");
    now += 199 * ms;
    screen.timerCallback();
    EXPECT_EQ(screen.GetFilterDisplayMode(), LoFiFilterScreen::kPreFilter);
    now += 1 * ms;
    screen.timerCallback();
    EXPECT_EQ(screen.GetFilterDisplayMode(), LoFiFilterScreen::kIdle);
    // A second "idle" re-stamps the delay.
    mode("post-filter");
    mode("idle");
    // The second "idle" comes at 200 ms. At 400 ms the first is old enough but the second has
    // waited just 200 ms, so the mode holds until 500 ms.
    now += 200 * ms;
    mode("idle");
    now += 200 * ms;
    screen.timerCallback();
    EXPECT_EQ(screen.GetFilterDisplayMode(), LoFiFilterScreen::kPostFilter);
    now += 100 * ms;
    screen.timerCallback();
    EXPECT_EQ(screen.GetFilterDisplayMode(), LoFiFilterScreen::kIdle);
}

TEST_F(LoFiScreen, APressStartsTheAutomaticRangeAgain)
{
    LoFiFilterScreen& screen = Screen("db-auto-scale=\"1\" text-fontsize=\"10\"");
    // Taken before any audio arrives, as the state the press has to restore.
    const Spectrum::DbRange initial = screen.GetVisibleDbRange();
    Connect(screen);
    mStream1.AppendSine(1000.0f, 1.0f, 4 * 16384);
    mStream2.AppendSine(1000.0f, 1.0f, 4 * 16384);
    screen.PullNow();
    Draw(screen);
    // An ASSERT, because without a widened range the comparisons after the press would hold even
    // if the press did nothing.
    ASSERT_GT(screen.GetVisibleDbRange().mTop, initial.mTop) << "a full-scale sine widens the range";
    const juce::Point<float> down{100.0f, 100.0f};
    // Position and press point are the same, so the reset is due to the press alone and not to a
    // drag.
    screen.mouseDown(DeclarativeUI::MouseOn(screen, down, down));
    EXPECT_EQ(screen.GetVisibleDbRange().mTop, initial.mTop);
    EXPECT_EQ(screen.GetVisibleDbRange().mBottom, initial.mBottom);
    screen.mouseUp(DeclarativeUI::MouseOn(screen, down, down));
}

TEST_F(LoFiScreen, DragsMoveRateAndJitterAsOneGesture)
{
    LoFiFilterScreen& screen = Screen();
    const juce::Point<float> down{100.0f, 100.0f};
    // Takes the screen as an argument because the test drags on two of them; the press point stays
    // the same for both.
    const auto drag = [&](LoFiFilterScreen& on, juce::Point<float> at) {
        on.mouseDrag(DeclarativeUI::MouseOn(on, at, down));
    };
    screen.mouseDown(DeclarativeUI::MouseOn(screen, down, down));
    // Ten pixels stay inside the threshold, while the twenty of the next call pass it.
    drag(screen, {110.0f, 100.0f});
    EXPECT_FLOAT_EQ(Value(LoFiFilterScreen::kFreqCont), 0.5f) << "inside the threshold";
    drag(screen, {120.0f, 100.0f}); // crosses it: the anchor moves, the value does not
    drag(screen, {150.0f, 100.0f});
    // Counted from the new anchor at x = 120, not from the press at 100: 30 pixels out of 750 for
    // the full range add 0.04.
    EXPECT_NEAR(Value(LoFiFilterScreen::kFreqCont), 0.5f + 30.0f / 750.0f, 1e-5f);
    EXPECT_FLOAT_EQ(Value(LoFiFilterScreen::kFreq), 8000.0f / 48000.0f) << "the plain rate only follows the host";
    drag(screen, {150.0f, 70.0f});
    EXPECT_NEAR(Value(LoFiFilterScreen::kJitter), 0.5f + 30.0f / 750.0f, 1e-5f) << "upwards is more";
    // The move of 2070 pixels would add 2.76, so the value has to stop at the top of its range.
    drag(screen, {150.0f, -2000.0f});
    EXPECT_FLOAT_EQ(Value(LoFiFilterScreen::kJitter), 1.0f) << "clamped";
    screen.mouseUp(DeclarativeUI::MouseOn(screen, {150.0f, -2000.0f}, down));

    // On the host side the press is one gesture around its writes.
    mPrepareBuilder = [](WidgetTestBuilder& builder) { builder.mParameters.mRecordGestures = true; };
    LoFiFilterScreen& recorded = Screen("", Roles("", true));
    // Drops whatever was journalled while the screen was built, so the count below covers the
    // gesture alone.
    mBuilder->mParameters.mJournal.clear();
    recorded.mouseDown(DeclarativeUI::MouseOn(recorded, down, down));
    // This drag crosses the threshold and is journalled as a write too, which is why three drags
    // give three "set" lines.
    drag(recorded, {120.0f, 100.0f});
    drag(recorded, {130.0f, 100.0f});
    drag(recorded, {140.0f, 100.0f});
    recorded.mouseUp(DeclarativeUI::MouseOn(recorded, {140.0f, 100.0f}, down));
    std::vector<std::string> edits;
    // rfind with position 0 tests for a prefix. Other kinds of journal lines are passed over, so
    // they do not disturb the expected sequence.
    for (const std::string& line : mBuilder->mParameters.mJournal)
        if (line.rfind("begin", 0) == 0 || line.rfind("end", 0) == 0 || line.rfind("set", 0) == 0)
            edits.push_back(line);
    // One begin, three sets and one end. Jitter, bound to 402, adds no line because the pointer
    // never moves vertically.
    ASSERT_EQ(edits.size(), 5u) << ::testing::PrintToString(edits);
    EXPECT_EQ(edits.front(), "begin 401");
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_THAT(edits[i], HasSubstr("set 401"));
    EXPECT_EQ(edits.back(), "end 401");
}

TEST_F(LoFiScreen, AMissingRoleIsRefusedByName)
{
    // The first missing role, streams first, is named; the screen alone is not built.
    for (const char* role : {"audio-output", "freq", "jitter", "post-filter-freq"})
    {
        const std::string error =
            Build("<filterscreen_lofi title=\"l\" x=\"0\" y=\"0\" w=\"100\" h=\"50\">" + Roles(role) + "</filterscreen_lofi>");
        ExpectLocatedText(error, std::string(role) + " param not defined",
                          "jucecorvanelib/src/widgets/filterScreen/LoFiFilterScreen");
        EXPECT_EQ(mBuilder->FindComponent("l"), nullptr);
    }
    // Binds "audio-input" to the rate parameter and leaves the regular row out, so the role
    // appears once but with an id that is no stream.
    const std::string notStream = Build("<filterscreen_lofi title=\"l\" x=\"0\" y=\"0\" w=\"100\" h=\"50\">" +
                                        Named(kFirst, "audio-input") + Roles("audio-input") + "</filterscreen_lofi>");
    // The returned text and the builder's last error are joined, so the message may be in either.
    // "Rate" in it is the name given to id 240 in the constructor.
    EXPECT_THAT(notStream + " | " + mBuilder->GetLastError(), HasSubstr("Spectrum : Rate param must be a stream data."));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
