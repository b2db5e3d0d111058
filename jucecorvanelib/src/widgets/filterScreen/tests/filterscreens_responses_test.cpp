// The filter screens' response formulas, each checked against the same formula computed here in
// double precision: the second-order models, the cluster, comb, formant and phaser screens.

#include "jucecorvanelib/src/widgets/filterScreen/tests/helpers/FilterScreenTestGui.h"
#include "jucecorvanelib/src/widgets/filterScreen/ClusterFilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/CombFilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/FormantFilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/MS20FilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/MultiModeBiquadScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/PhaserFilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/SemFilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/SurgeonFilterScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Drives filter screens with known parameter values and compares the levels they return with
// closed formulas evaluated in double precision. A test registers the model's own parameters
// first, builds the screen with their roles, sets values or items, and then asks for the response
// at chosen frequencies. Most formulas use the ratio g of frequency to cutoff, so they hold as
// long as the cutoff parameter stands at this constant. The model ids are reused from one screen
// to the next, even within a test, so registration has to come before the build that uses it.
constexpr double kFc = 1000.0;
constexpr double kPi = std::numbers::pi;

/// 10 log10((1 - g^2)^2 + g^2 / Q^2), the second-order denominator.
double Denominator(double g, double q)
{
    // Returns the plain sum; the callers take the logarithm and choose the factor for the slope.
    // At g = 1 it is 1 / Q^2, so a low-pass 1 / D with Q = 0.707 gives about 0.5, or -3.01 dB.
    return (1.0 - g * g) * (1.0 - g * g) + g * g / (q * q);
}

/// The models' exponential Q curve over lo..hi at a position.
double ExpQ(double lo, double hi, double curvature, double position)
{
    // Position 0 gives `lo` and position 1 gives `hi`, with most of the rise near the top. For
    // 0.5, 15 and curvature 5, position 0.3 gives only about 0.84. A curvature of 0 would divide
    // by zero.
    return lo + (hi - lo) * (std::exp(curvature * position) - 1.0) / (std::exp(curvature) - 1.0);
}

// Adds one comparison helper to the shared screen fixture; the formula is passed in as a function
// so that a test can capture its own Q, mode or corner.
class FilterResponses : public FilterScreenGui
{
protected:
    /// Compares the screen's values at g x fc with `expected(g)`, within `tolerance` dB.
    void ExpectCurve(IFilterScreen& screen, const std::vector<double>& ratios,
                     const std::function<double(double)>& expected, double tolerance, const std::string& label)
    {
        // The ratios are turned into Hz around kFc. A screen whose cutoff is not 1000 Hz would be
        // compared at the wrong points.
        std::vector<float> frequencies;
        for (const double g : ratios)
            frequencies.push_back(static_cast<float>(g * kFc));
        // One call covers the whole list, and the values come back in the order of the
        // frequencies, which the index below relies on.
        const std::vector<float> values = Response(screen, frequencies);
        for (std::size_t i = 0; i < ratios.size(); ++i)
            EXPECT_NEAR(values[i], expected(ratios[i]), tolerance) << label << " at g = " << ratios[i];
    }
};

TEST_F(FilterResponses, MultimodeTypesFamiliesAndSlopes)
{
    // The cutoff itself, g = 1, is not in the list: the notch formula would take the logarithm of
    // zero there.
    const std::vector<double> ratios{0.05, 0.25, 0.7, 1.3, 4.0, 16.0};
    struct Case
    {
        const char* mode;
        const char* withQ;
        // The parameter's position. With "with-q" it is used directly as Q, otherwise it goes
        // through the exponential curve.
        float resonance;
        std::function<double(double, double)> expected; // (g, Q)
    };
    // About 0.84, the Q for resonance position 0.3 in the cases without "with-q".
    const double mappedQ = ExpQ(0.5, 15.0, 5.0, 0.3);
    // The factor before the logarithm carries the slope: 10 for one second-order section, 20 for
    // two and 30 for three. The 6 dB entry is first-order and ignores its Q argument.
    const Case cases[] = {
        {"eHP24", "0", 0.3f, [](double g, double q) { return 20.0 * std::log10(std::pow(g, 4) / Denominator(g, q)); }},
        {"eBP36", "0", 0.3f, [](double g, double q) { return 30.0 * std::log10(g * g / (q * Denominator(g, q))); }},
        {"eNotch12", "0", 0.3f,
         [](double g, double q) { return 10.0 * std::log10(std::pow(g * g - 1.0, 2) / Denominator(g, q)); }},
        {"eLP12", "1", 0.707f, [](double g, double q) { return 10.0 * std::log10(1.0 / Denominator(g, q)); }},
        {"eHP6", "0", 0.3f, [](double g, double) { return 10.0 * std::log10(g * g / (g * g + 1.0)); }},
    };
    for (const Case& c : cases)
    {
        auto& screen = MakeScreen<MultiModeBiquadScreen>("filterscreen_multimode", BaseRoles(),
                                                         std::string("mode=\"") + c.mode + "\" with-q=\"" + c.withQ + "\"");
        Set(kResonanceId, c.resonance);
        // For "eLP12" this is 0.707 itself; the other modes use the mapped value.
        const double q = std::string(c.withQ) == "1" ? c.resonance : mappedQ;
        ExpectCurve(screen, ratios, [&](double g) { return c.expected(g, q); }, 2e-3, c.mode);
    }

    // "eHP24" well below the cutoff falls 24 dB per octave.
    auto& hp = MakeScreen<MultiModeBiquadScreen>("filterscreen_multimode", BaseRoles(), "mode=\"eHP24\"");
    // Slopes are numbered from 0 for 12 dB, so 24 dB reads as 1.
    EXPECT_EQ(hp.GetFamily(), MultiModeBiquadScreen::kHighPass);
    EXPECT_EQ(hp.GetSlope(), 1);
    const std::vector<float> octave = Response(hp, {10.0f, 20.0f});
    // At 10 and 20 Hz the denominator is practically 1, which leaves 20 * log10(2^4) = 24.08 dB
    // for the octave.
    EXPECT_NEAR(octave[1] - octave[0], 24.08, 0.01);

    // "eLP24" then "eLP6": slope 1 stays, the family becomes 3, the curve is first-order.
    auto& lp = MakeScreen<MultiModeBiquadScreen>("filterscreen_multimode", BaseRoles(), "mode=\"eLP24\"");
    // Type 0 is "eLP6". The call returns true because the type changes; repeating it at the end of
    // this block returns false.
    EXPECT_TRUE(lp.SetType(0));
    EXPECT_EQ(lp.GetSlope(), 1);
    EXPECT_EQ(lp.GetFamily(), MultiModeBiquadScreen::kNotch);
    ExpectCurve(lp, ratios, [](double g) { return 10.0 * std::log10(1.0 / (g * g + 1.0)); }, 2e-3, "eLP6");
    EXPECT_FALSE(lp.SetType(0));

    // Butterworth with "with-q": -3 dB at the cutoff and no peak anywhere.
    auto& butterworth =
        MakeScreen<MultiModeBiquadScreen>("filterscreen_multimode", BaseRoles(), "mode=\"eLP12\" with-q=\"1\"");
    Set(kResonanceId, 0.707f);
    EXPECT_NEAR(Response(butterworth, {1000.0f})[0], -3.01, 0.01);
    // No level may rise above 0 dB; the 1e-3 allows for single-precision rounding.
    for (const float v : Response(butterworth, {100.0f, 500.0f, 800.0f, 950.0f}))
        EXPECT_LE(v, 1e-3f);
}

TEST_F(FilterResponses, AllPassShowsThePhaseAtTheCutoff)
{
    const char* modes[] = {"eAllPass12", "eAllPass24", "eAllPass36"};
    std::vector<float> atCutoff;
    for (const char* mode : modes)
    {
        auto& screen = MakeScreen<MultiModeBiquadScreen>("filterscreen_multimode", BaseRoles(),
                                                         std::string("mode=\"") + mode + "\"");
        // For all-pass modes the response is a phase in radians, not a level in dB.
        atCutoff.push_back(Response(screen, {1000.0f})[0]);
        EXPECT_TRUE(screen.IsShowingPhase()) << mode;
    }
    EXPECT_NEAR(atCutoff[0], -kPi, 1e-5);
    // Each section turns by -pi at the cutoff, so two make a full turn and read as 0.
    EXPECT_NEAR(atCutoff[1], 0.0, 1e-6);
    // Three sections jump by a whole turn at the cutoff: -pi and +pi are the same phase there.
    EXPECT_NEAR(std::abs(atCutoff[2]), kPi, 1e-5);

    // Off the cutoff, slope 1 against the double formula.
    auto& two = MakeScreen<MultiModeBiquadScreen>("filterscreen_multimode", BaseRoles(), "mode=\"eAllPass24\"");
    Set(kResonanceId, 0.4f);
    // About 1.13 for position 0.4.
    const double q = ExpQ(0.5, 15.0, 5.0, 0.4);
    ExpectCurve(
        two, {0.2, 0.6, 1.5, 5.0},
        [q](double g) {
            // h / u is the tangent of a section's half angle, and 2uh / (u^2 - h^2) is the tangent
            // of twice that angle, which covers two sections. std::atan stays within a quarter
            // turn either way, so the result stays between -pi and pi like a wrapped phase. At u =
            // h or u = -h the division is by zero, so such ratios must be avoided.
            const double h = g / q, u = 1.0 - g * g;
            return -2.0 * std::atan(2.0 * u * h / (u * u - h * h));
        },
        1e-4, "eAllPass24");
}

TEST_F(FilterResponses, SemSurgeonAndMs20)
{
    Continuous(kModelFirstId, "Mode", 0.0f, {});
    auto& sem = MakeScreen<SemFilterScreen>("filterscreen_sem", BaseRoles() + Role(kModelFirstId, "Mode"));
    Set(kResonanceId, 0.6f);
    // The damping falls linearly with resonance: 0.6 gives 1 / 0.8218, a Q of about 1.22. The ends
    // are about 0.5 at resonance 0 and 27.5 at resonance 1.
    const double q = 1.0 / ((1.0 - 0.6) * 1.9636412 + 0.036358833);
    struct SemCase
    {
        float mode;
        bool bandPass;
        double morph;
    };
    // 0.1 lies in the band-pass part of the mode range. 0.175 is already the start of the morph, a
    // pure low-pass, and 1.0 is its end, a pure high-pass.
    for (const SemCase c : {SemCase{0.1f, true, 0.0}, SemCase{0.175f, false, 0.0}, SemCase{1.0f, false, 1.0}})
    {
        Set(kModelFirstId, c.mode);
        EXPECT_EQ(sem.IsBandPass(), c.bandPass) << c.mode;
        EXPECT_NEAR(sem.GetMorph(), c.morph, 1e-6) << c.mode;
        ExpectCurve(
            sem, {0.1, 0.5, 1.0, 2.0, 10.0},
            [&](double g) {
                // Morph 0 makes the numerator -1, which squares to a low-pass; morph 1 makes it
                // g^2, a high-pass. Halfway, it would vanish at g = 1 and form a notch.
                const double n = c.bandPass ? g : c.morph * g * g + (c.morph - 1.0);
                return 10.0 * std::log10(n * n / Denominator(g, q));
            },
            2e-3, "sem");
    }

    // Surgeon notch at width 50: the cut-offs one octave either side of fc.
    Discrete(kModelFirstId, "Mode", 4, 2);
    // Position 1 maps to a width of 50, as checked below.
    Continuous(kModelFirstId + 1, "Width", 1.0f, {});
    auto& surgeon = MakeScreen<SurgeonFilterScreen>(
        "filterscreen_surgeon", BaseRoles() + Role(kModelFirstId, "Mode") + Role(kModelFirstId + 1, "Width"));
    // The parameter is registered on item 2 already, so going through item 0 makes the second call
    // a real change.
    SetItem(kModelFirstId, 0);
    SetItem(kModelFirstId, 2);
    EXPECT_EQ(surgeon.GetMode(), SurgeonFilterScreen::kNotchMode);
    EXPECT_FLOAT_EQ(surgeon.GetWidth(), 50.0f);
    ExpectCurve(
        surgeon, {0.25, 0.5, 1.0, 2.0, 4.0},
        [](double g) {
            // Width 50 gives the factor 2^(0.02 * 50) = 2, so the corners are 0.5 and 2 in units
            // of fc. The larger of the low-pass at the lower corner and the high-pass at the upper
            // one forms the notch.
            const double x4 = std::pow(g, 4), lo4 = std::pow(0.5, 4), hi4 = 16.0;
            return 100.0 * std::log10(std::max(lo4 / (x4 + lo4), x4 / (x4 + hi4)));
        },
        5e-3, "surgeon notch");
    // At the lower corner the low-pass part is exactly one half, and 100 * log10(0.5) is -30.1 dB.
    EXPECT_NEAR(Response(surgeon, {500.0f})[0], 100.0 * std::log10(0.5), 0.01);

    // MS20 below 20 Hz computes with 20.001 Hz.
    Discrete(kModelFirstId, "Type", 2, 1);
    auto& ms20 = MakeScreen<MS20FilterScreen>("filterscreen_ms20", BaseRoles() + Role(kModelFirstId, "Type"));
    // The linear range of 20 kHz makes this 10 Hz. The getter still reports 10; the lower limit
    // applies to the response alone.
    Set(kCutoffId, 10.0f / 20000.0f);
    Set(kResonanceId, 0.5f);
    EXPECT_FLOAT_EQ(ms20.GetCutoff(), 10.0f);
    // The mapped Q is about 1.23, so k is about 0.615 and d about 1.385. The cap at 2 keeps the
    // damping d from going negative.
    const double k = std::min(ExpQ(0.1, 15.0, 5.0, 0.5) * 0.5, 2.0), d = 2.0 - k, f = 20.001, e = f * f;
    const auto type1 = [&](double x) {
        // At x = f both (h - e) and (e - h) vanish and the quotient reduces to 1 / d, here about
        // -1.4 dB.
        const double h = x * x;
        const double num = std::hypot(e * f * d * x, (h - e) * e);
        return 10.0 * std::log10(num / ((e - h) * (e - h) + (d * x * f) * (d * x * f)));
    };
    // One point well below the raised cutoff, one almost on it and one above, so using 10 Hz
    // instead would show.
    const std::vector<float> values = Response(ms20, {5.0f, 20.0f, 100.0f});
    EXPECT_NEAR(values[0], type1(5.0), 1e-3);
    EXPECT_NEAR(values[1], type1(20.0), 1e-3);
    EXPECT_NEAR(values[2], type1(100.0), 1e-3);

    // Type 0 takes three quarters of the Q and lifts the numerator by (1 - k) h.
    SetItem(kModelFirstId, 0);
    // 0.05 of 20 kHz is 1000 Hz, which brings the cutoff back to kFc for ExpectCurve().
    Set(kCutoffId, 0.05f);
    Set(kResonanceId, 0.3f);
    // Position 0.3 maps to about 0.452, so k0 is about 0.339 and d0 about 1.661.
    const double k0 = std::min(ExpQ(0.1, 15.0, 5.0, 0.3) * 0.75, 2.0), d0 = 2.0 - k0, f0 = kFc, e0 = f0 * f0;
    const auto type0 = [&](double g) {
        // `o` is the extra term of this type; with it at zero the numerator would have the same
        // form as that of type 1, apart from the sign inside the square.
        const double x = g * kFc, h = x * x, o = (1.0 - k0) * h;
        const double num = std::hypot((o + e0) * f0 * x, o * e0 + h * h);
        return 10.0 * std::log10(num / ((e0 - h) * (e0 - h) + (d0 * x * f0) * (d0 * x * f0)));
    };
    ExpectCurve(ms20, {0.1, 0.5, 0.9, 1.0, 1.5, 8.0}, type0, 2e-3, "ms20 type 0");
}

TEST_F(FilterResponses, SurgeonLowHighAndBandCurves)
{
    // Registered on item 0 while the loop starts with mode 1, so each SetItem() below changes the
    // item.
    Discrete(kModelFirstId, "Mode", 4, 0);
    Continuous(kModelFirstId + 1, "Width", 0.5f, {});
    auto& surgeon = MakeScreen<SurgeonFilterScreen>(
        "filterscreen_surgeon", BaseRoles() + Role(kModelFirstId, "Mode") + Role(kModelFirstId + 1, "Width"));
    struct Case
    {
        int mode;
        const char* name;
    };
    // Fourth-order corners: low-pass and high-pass at fc, the band between fc r and fc / r, the product.
    for (const Case c : {Case{1, "high-pass"}, Case{0, "low-pass"}, Case{3, "band"}})
    {
        SetItem(kModelFirstId, c.mode);
        // The expected formula is chosen by c.mode, so the test stops if the screen is in another
        // mode.
        ASSERT_EQ(surgeon.GetMode(), c.mode);
        // Taken from the width the screen reports: 50 would give 2, a full octave, and 0 would
        // give 1.
        const double r = std::pow(2.0, 0.02 * static_cast<double>(surgeon.GetWidth()));
        // `lo` is the corner of the low-pass and `hi` that of the high-pass. In the band mode `lo`
        // is therefore the higher frequency, and the pass band lies between fc / r and fc * r.
        const double lo = c.mode == 3 ? kFc * r : kFc;
        const double hi = c.mode == 3 ? kFc / r : kFc;
        ExpectCurve(
            surgeon, {0.1, 0.5, 0.9, 1.0, 1.2, 2.0, 8.0},
            [&](double g) {
                const double x4 = std::pow(g * kFc, 4.0);
                const double low = std::pow(lo, 4.0) / (x4 + std::pow(lo, 4.0));
                const double high = x4 / (x4 + std::pow(hi, 4.0));
                // Multiplying the two responses adds them in dB. At a single corner the response
                // is one half, or -30.1 dB with the factor 100.
                return 100.0 * std::log10(c.mode == 0 ? low : c.mode == 1 ? high : low * high);
            },
            5e-3, c.name);
    }
}

TEST_F(FilterResponses, ClusterModesAndCounts)
{
    // Seven modes starting on item 6, a notch; the count starts on item 0, which is one filter.
    Discrete(kModelFirstId, "Mode", 7, 6);
    Continuous(kModelFirstId + 1, "Spread", 1.0f, {});
    Discrete(kModelFirstId + 2, "NbFilters", 8, 0);
    auto& cluster = MakeScreen<ClusterFilterScreen>("filterscreen_cluster",
                                                    BaseRoles() + Role(kModelFirstId, "Mode") +
                                                        Role(kModelFirstId + 1, "Spread") +
                                                        Role(kModelFirstId + 2, "NbFilters"),
                                                    "adaptative-y-axis=\"1\"");
    // The cluster screen keeps its fixed axis even though the attribute asks for an adaptive one.
    EXPECT_FALSE(cluster.IsAdaptiveYAxis());

    struct CountCase
    {
        // Zero-based: item 4 means five filters and item 7 eight.
        int item;
        std::vector<float> frequencies;
    };
    // One filter sits at fc whatever the spread; five reach fc / 5 and 5 fc; eight show five.
    for (const CountCase& c : {CountCase{0, {1000.0f}}, CountCase{4, {200.0f, 447.2136f, 1000.0f, 2236.068f, 5000.0f}},
                               CountCase{7, {200.0f, 447.2136f, 1000.0f, 2236.068f, 5000.0f}}})
    {
        SetItem(kModelFirstId + 2, c.item);
        const std::vector<float> filters = cluster.FilterFrequencies();
        // An ASSERT, because the loop below indexes both lists by the same k.
        ASSERT_EQ(filters.size(), c.frequencies.size()) << c.item;
        for (std::size_t k = 0; k < filters.size(); ++k)
            EXPECT_NEAR(filters[k], c.frequencies[k], 0.01f) << c.item;
    }
    // Five notches add up in dB.
    const double q = ExpQ(1.0, 8.0, 5.0, 0.5);
    // `u` is the squared ratio to the filter's own centre. The numerator is zero at that centre,
    // so the frequency tested must not coincide with a filter.
    const auto notch = [q](double x, double f) {
        const double u = (x / f) * (x / f);
        return 20.0 * std::log10((u - 1.0) * (u - 1.0) / (u / (q * q) + (1.0 - u) * (1.0 - u)));
    };
    double sum = 0.0;
    for (const double f : {200.0, 447.2136, 1000.0, 2236.068, 5000.0})
        sum += notch(3000.0, f);
    // 3000 Hz lies between the filters at 2236 and 5000 Hz, so the sum stays finite and all five
    // contribute.
    EXPECT_NEAR(Response(cluster, {3000.0f})[0], sum, 0.01);

    // "ePeak18", one filter: (10^(18/20) - 1) x 0.6 at fc, on the -1..5 scale.
    SetItem(kModelFirstId + 2, 0);
    SetItem(kModelFirstId, ClusterFilterScreen::kPeak18);
    // 10^0.9 is about 7.943, so the expected value is about 4.166, just inside the scale's top of
    // 5. This mode shows scaled linear gain, not dB.
    EXPECT_NEAR(Response(cluster, {1000.0f})[0], (std::pow(10.0, 0.9) - 1.0) * 0.6, 1e-4);
    EXPECT_FLOAT_EQ(cluster.GetDbRange().GetMin(), -1.0f);
    EXPECT_FLOAT_EQ(cluster.GetDbRange().GetMax(), 5.0f);

    // "eLPHP12" at spread 0: the two slopes meet in a narrow dip at fc.
    Set(kModelFirstId + 1, 0.0f);
    SetItem(kModelFirstId, ClusterFilterScreen::kLPHP12);
    const double lq = ExpQ(1.5, 5.0, 5.0, 0.5);
    // Even at spread 0 the corners stay apart by the factor 5^0.014, about 1.023: the low-pass
    // sits near 977.7 Hz and the high-pass near 1022.8 Hz.
    const double lo = kFc / std::pow(5.0, 0.014), hi = kFc * std::pow(5.0, 0.014);
    ExpectCurve(
        cluster, {0.5, 0.99, 1.0, 1.01, 2.0},
        [&](double g) {
            // `o` and `m` are squared ratios to the two corners. Below fc the low-pass term is the
            // larger, above it the high-pass term, and they cross at fc.
            const double o = std::pow(g * kFc / lo, 2), m = std::pow(g * kFc / hi, 2);
            return std::max(10.0 * std::log10(1.0 / (o / (lq * lq) + (1 - o) * (1 - o))),
                            10.0 * std::log10(m * m / (m / (lq * lq) + (1 - m) * (1 - m))));
        },
        5e-3, "eLPHP12");

    // The other modes' scales; the 24 dB slopes double their 12 dB twin's level and "ePeak9"
    // lifts fc by (10^(9/20) - 1) x 1.05.
    const auto levelAndRange = [&](int mode, float frequency, float min, float max) {
        // Selects the mode, reads one level, then checks the scale. The level is returned so that
        // a 24 dB mode can be compared with its 12 dB twin.
        SetItem(kModelFirstId, mode);
        const float level = Response(cluster, {frequency})[0];
        EXPECT_FLOAT_EQ(cluster.GetDbRange().GetMin(), min) << mode;
        EXPECT_FLOAT_EQ(cluster.GetDbRange().GetMax(), max) << mode;
        return static_cast<double>(level);
    };
    const double lphp12 = levelAndRange(ClusterFilterScreen::kLPHP12, 2000.0f, -40.0f, 30.0f);
    // Twice a level near zero is also near zero, so without this the doubling check could pass for
    // the wrong reason. The same holds for the band-pass below.
    ASSERT_GT(std::abs(lphp12), 1.0);
    EXPECT_NEAR(levelAndRange(ClusterFilterScreen::kLPHP24, 2000.0f, -40.0f, 30.0f), 2.0 * lphp12, 1e-3);
    const double bp12 = levelAndRange(ClusterFilterScreen::kBP12, 2000.0f, -20.0f, 20.0f);
    ASSERT_GT(std::abs(bp12), 1.0);
    EXPECT_NEAR(levelAndRange(ClusterFilterScreen::kBP24, 2000.0f, -20.0f, 20.0f), 2.0 * bp12, 1e-3);
    // Only the scale is checked here; the returned level is not used.
    levelAndRange(ClusterFilterScreen::kNotch24, 2000.0f, -60.0f, 10.0f);
    // 10^0.45 is about 2.818, which gives about 1.909.
    EXPECT_NEAR(levelAndRange(ClusterFilterScreen::kPeak9, 1000.0f, -1.0f, 5.0f), (std::pow(10.0, 0.45) - 1.0) * 1.05,
                1e-4);
}


TEST_F(FilterResponses, ClusterBandPassAndPeakTakeTheLargestFilterAtEachPoint)
{
    Discrete(kModelFirstId, "Mode", 7, ClusterFilterScreen::kBP12);
    Continuous(kModelFirstId + 1, "Spread", 1.0f, {});
    // Item 3 of the count means four filters.
    Discrete(kModelFirstId + 2, "NbFilters", 8, 3);
    auto& cluster = MakeScreen<ClusterFilterScreen>("filterscreen_cluster",
                                                    BaseRoles() + Role(kModelFirstId, "Mode") +
                                                        Role(kModelFirstId + 1, "Spread") +
                                                        Role(kModelFirstId + 2, "NbFilters"));
    // Four filters: 4^(offset) x fc with the offsets -1, -0.3333, 0.3333, 1 (0.3333, not a third).
    const std::vector<double> offsets{-1.0, -0.3333, 0.3333, 1.0};
    std::vector<double> filters;
    for (const double offset : offsets)
        filters.push_back(std::pow(4.0, offset) * kFc);
    const std::vector<float> shown = cluster.FilterFrequencies();
    ASSERT_EQ(shown.size(), filters.size());
    for (std::size_t k = 0; k < filters.size(); ++k)
        EXPECT_NEAR(shown[k], filters[k], 2e-3) << k;

    // A mode with its Q and the response of a single filter, as a function of the ratio r to that
    // filter's centre.
    struct ModeCase
    {
        int mode;
        double q; // the resonance at 0.5 through the mode's Q range
        std::function<double(double r, double q)> filter;
        double tolerance;
    };
    // Returns a function that holds `s` by value, so it stays valid after this call ends. At the
    // centre the quotient equals Q: for Q of about 1.99 and s = 10 that is about 3 dB.
    const auto bandPass = [](double s) {
        return [s](double r, double q) {
            const double u = r * r;
            return s * std::log10(u / (((1.0 - u) * (1.0 - u) + u / (q * q)) * q));
        };
    };
    // At the centre w is 0 and the root reduces to a2, so the value is (a2 - 1) * scale. Far from
    // the centre the quotient tends to 1 and the value to 0.
    const auto peak = [](double gain, double scale) {
        return [gain, scale](double r, double q) {
            const double a2 = std::pow(10.0, gain / 20.0);
            const double u = r * r / (q * q);
            const double w = 1.0 - r * r;
            return (std::sqrt((u * a2 + w * w) / (u / a2 + w * w)) - 1.0) * scale;
        };
    };
    // BP24 doubles the dB values of BP12, and its tolerance is doubled with them.
    const ModeCase cases[] = {
        {ClusterFilterScreen::kBP12, ExpQ(1.5, 8.0, 5.0, 0.5), bandPass(10.0), 2e-3},
        {ClusterFilterScreen::kBP24, ExpQ(1.5, 8.0, 5.0, 0.5), bandPass(20.0), 4e-3},
        {ClusterFilterScreen::kPeak9, ExpQ(1.5, 8.0, 5.0, 0.5), peak(9.0, 1.05), 1e-4},
        {ClusterFilterScreen::kPeak18, ExpQ(1.5, 8.0, 5.0, 0.5), peak(18.0, 0.6), 1e-4},
    };
    // Points between and beside the filters, where the largest one changes.
    const std::vector<double> ratios{0.1, 0.2, 0.4, 0.7, 1.0, 1.3, 2.5, 4.5, 9.0};
    for (const ModeCase& c : cases)
    {
        SetItem(kModelFirstId, c.mode);
        ExpectCurve(
            cluster, ratios,
            [&](double g) {
                // Starts below any level the formulas produce, so the first filter always replaces
                // it. The result is the largest single filter, not a sum as for the notches.
                double best = -1e30;
                for (const double f : filters)
                    best = std::max(best, c.filter(g * kFc / f, c.q));
                return best;
            },
            c.tolerance, "mode " + std::to_string(c.mode));
    }
}

TEST_F(FilterResponses, CombFeedbackAndFeedForward)
{
    // The same rows serve both screens of this test, one built with "with-q" and one without.
    const std::string roles = CombRoles();
    auto& comb = MakeScreen<CombFilterScreen>("filterscreen_comb", roles, "with-q=\"1\"");
    // A neighbouring value goes first, so that the following call is a real change even if the
    // parameter already stood at the target. The gain below is handled in the same way.
    Set(kModelFirstId, 0.1001f);
    Set(kModelFirstId, 0.1f);
    Set(kModelFirstId + 2, 0.5f);
    Set(kModelFirstId + 2, 1.0f);
    // "with-q" caps the gain at 0.99: about +40 dB at the multiples of 100 Hz, -6 dB between.
    EXPECT_FLOAT_EQ(comb.GetGain(), 0.99f);
    EXPECT_FLOAT_EQ(comb.GetFreq(), 100.0f);
    // The feedback response is 1 / |1 - 0.99 e^(-j theta)|: 1 / 0.01 is 40 dB at the multiples of
    // 100 Hz, and 1 / 1.99 is -5.98 dB halfway between them.
    const std::vector<float> feedback = Response(comb, {100.0f, 200.0f, 150.0f, 250.0f});
    EXPECT_NEAR(feedback[0], 40.0, 0.01);
    EXPECT_NEAR(feedback[1], 40.0, 0.05);
    EXPECT_NEAR(feedback[2], -5.98, 0.01);
    EXPECT_NEAR(feedback[3], -5.98, 0.01);

    // Item 1 is feed-forward; at gain 1 it notches at the odd multiples of 50 Hz.
    auto& plain = MakeScreen<CombFilterScreen>("filterscreen_comb", roles);
    // Selected before the response is read; the expected notches and peaks below belong to the
    // feed-forward form.
    SetItem(kModelFirstId + 4, 1);
    Set(kModelFirstId, 0.1001f);
    Set(kModelFirstId, 0.1f);
    Set(kModelFirstId + 2, 0.5f);
    Set(kModelFirstId + 2, 1.0f);
    EXPECT_TRUE(plain.IsFeedForward());
    EXPECT_FLOAT_EQ(plain.GetGain(), 1.0f);
    // The response is |1 + e^(-j theta)|: 2, or 6.02 dB, at multiples of 100 Hz, and 0 at the odd
    // multiples of 50 Hz.
    const std::vector<float> forward = Response(plain, {50.0f, 150.0f, 250.0f, 100.0f, 200.0f});
    // The first three points are ideal zeros, whose level has no finite value, so an upper bound
    // is checked instead of a number.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_LT(forward[i], -40.0f) << i;
    EXPECT_NEAR(forward[3], 6.02, 0.01);
    EXPECT_NEAR(forward[4], 6.02, 0.01);
    // Item 2 counts as feedback.
    SetItem(kModelFirstId + 4, 2);
    EXPECT_FALSE(plain.IsFeedForward());
    // The drags move the continuous twins.
    EXPECT_EQ(plain.GetHorizontalDragParameterId(), kModelFirstId + 1);
    EXPECT_EQ(plain.GetVerticalDragParameterId(), kModelFirstId + 3);
}

TEST_F(FilterResponses, CombTakesTheReadParametersMappingOnlyWithoutTheContinuousTwin)
{
    struct Case
    {
        const char* name;
        // Decides which mapping turns the same positions into Hz and gain.
        bool twins; // "Freq_Cont" and "Gain_Cont" bound
        float freq;
        float gain;
    };
    // Position 0.1 is 100 Hz through the twin's mapping but 50 Hz through the parameter's own;
    // position 0.5 is a gain of 0.5 or 1.0.
    const Case cases[] = {{"twins bound: their mappings", true, 100.0f, 0.5f},
                          {"twins unbound: the read parameters' own", false, 50.0f, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Called in both cases, although the unbound one replaces the text: this test registers
        // none of the model parameters itself.
        std::string roles = CombRoles();
        if (!c.twins)
            roles = BaseRoles() + Role(kModelFirstId, "Freq") + Role(kModelFirstId + 2, "Gain") +
                    Role(kModelFirstId + 4, "FeedFwd");
        auto& comb = MakeScreen<CombFilterScreen>("filterscreen_comb", roles);
        // The expected values belong to the second position of each pair; the first just
        // guarantees a change.
        Set(kModelFirstId, 0.2f);
        Set(kModelFirstId, 0.1f);
        Set(kModelFirstId + 2, 0.4f);
        Set(kModelFirstId + 2, 0.5f);
        EXPECT_FLOAT_EQ(comb.GetFreq(), c.freq);
        EXPECT_FLOAT_EQ(comb.GetGain(), c.gain);
    }
}

TEST_F(FilterResponses, CombReadsWithQOnItsOwnNodeOnly)
{
    const std::string roles = CombRoles();
    struct Case
    {
        const char* name;
        const char* attributes;
        const char* styles;
        // Shows whether "with-q" was read: its cap turns a gain of 1 into 0.99.
        float gainAtTop; // the gain at a value of 1
    };
    const Case cases[] = {
        {"on the node", R"(with-q="1")", "", 0.99f},
        {"in the style only", R"(predefined-style="q")", R"(<predefined-style title="q" with-q="1"/>)", 1.0f},
        {"absent", "", "", 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The markup is written out here so that the style definitions can be passed as the second
        // argument. An empty result means the screen was built.
        ASSERT_EQ(Build(std::string("<filterscreen_comb title=\"s\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" ") + c.attributes +
                            ">" + roles + "</filterscreen_comb>",
                        c.styles),
                  "");
        auto& comb = Find<CombFilterScreen>("s");
        Set(kModelFirstId + 2, 0.5f);
        Set(kModelFirstId + 2, 1.0f);
        EXPECT_FLOAT_EQ(comb.GetGain(), c.gainAtTop);
    }
}

TEST_F(FilterResponses, ABadWithQTextRefusesTheCombScreen)
{
    // A word, a number outside the allowed set, and a variable reference that is not resolved and
    // appears unchanged in the message.
    for (const char* text : {"maybe", "2", "${NO_SUCH}"})
    {
        SCOPED_TRACE(text);
        // Returns the error text instead of a screen, since the build is expected to fail.
        const std::string error = BuildScreen("filterscreen_comb", CombRoles(), std::string("with-q=\"") + text + "\"");
        EXPECT_NE(error.find(std::string("Invalid argument for attribute with-q in node filterscreen_comb: required "
                                         "one of 0, false, 1, true instead of : ") +
                             text),
                  std::string::npos)
            << error;
        // After the refusal no component may be found under the title, not even a partly built
        // one.
        EXPECT_EQ(mBuilder->FindComponent("s"), nullptr);
    }
}

TEST_F(FilterResponses, CombRedrawsOnlyWhenItsValuesChange)
{
    auto& comb = MakeScreen<CombFilterScreen>("filterscreen_comb", CombRoles());
    struct Case
    {
        const char* name;
        std::int32_t id;
        float first;
        float same; // another value giving the same frequency, gain or mode
        float other;
    };
    // The first two rows repeat the same number. The last uses two different positions that select
    // the same item, so comparing raw positions would not be enough to avoid a redraw.
    const Case cases[] = {
        {"Freq", kModelFirstId, 0.2f, 0.2f, 0.3f},
        {"Gain", kModelFirstId + 2, 0.4f, 0.4f, 0.6f},
        {"FeedFwd", kModelFirstId + 4, 0.4f, 0.6f, 0.1f}, // items 1, 1, 0 of three
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Set(c.id, c.first);
        // Clears the dirty flag, so that a flag seen later can only come from the calls after it.
        comb.RebuildCurveIfNeeded();
        ASSERT_FALSE(comb.IsDirty());
        Set(c.id, c.same);
        // Notifies the screen directly as well, so the check does not depend on whether Set()
        // passes on a value that has not changed.
        comb.UpdateViewFromModel(c.id); // notified again, nothing new
        EXPECT_FALSE(comb.IsDirty());
        Set(c.id, c.other);
        EXPECT_TRUE(comb.IsDirty());
    }
}

TEST_F(FilterResponses, FormantVowelsAndPhaserStages)
{
    // The ranges are needed again below, where the wanted shift and Q factor are converted back to
    // positions.
    const MappingTools::PotardMapper shift(0.5f, 2.0f, MappingTools::kMappingLinear, 1.0f);
    const MappingTools::PotardMapper width(0.5f, 4.0f, MappingTools::kMappingLinear, 1.0f);
    Continuous(kModelFirstId, "FreqShift", 0.0f, shift);
    Continuous(kModelFirstId + 2, "Q", 0.0f, width);
    Continuous(kModelFirstId + 4, "Vowel", 0.0f, {});
    auto& formant = MakeScreen<FormantFilterScreen>(
        "filterscreen_formant",
        BaseRoles() + Role(kModelFirstId, "FreqShift") + Role(kModelFirstId + 2, "Q") + Role(kModelFirstId + 4, "Vowel"));
    // Four formants per vowel; index n refers to the same formant in the three arrays.
    struct Vowel
    {
        std::array<double, 4> frequencies, gains, bandwidths;
    };
    // The five vowels' formants: frequencies (Hz), gains (dB) and bandwidths (Hz).
    const std::array<Vowel, 5> vowels{{
        {{650, 1080, 2650, 2900}, {0, -6, -7, -8}, {80, 90, 120, 130}},
        {{400, 1620, 2400, 2800}, {0, -12, -9, -12}, {40, 80, 100, 120}},
        {{290, 1870, 2800, 3250}, {0, -15, -18, -20}, {40, 90, 100, 120}},
        {{400, 800, 2600, 2800}, {0, -10, -12, -12}, {40, 80, 100, 120}},
        {{202, 1400, 2200, 3800}, {0, -12, -19, -20}, {40, 60, 100, 120}},
    }};
    // Shift and Q factor in their mapped units; the vowel is a position from 0 to 4 on the list,
    // where 0.5 lies halfway between the first two.
    struct Case
    {
        double shift, q;
        float vowel;
    };
    // The shift moves every formant's centre, the Q factor multiplies every formant's Q.
    for (const Case& c : {Case{1.0, 1.0, 0.5f}, Case{1.0, 1.0, 1.5f}, Case{1.0, 1.0, 2.5f}, Case{1.0, 1.0, 3.5f},
                          Case{1.0, 1.0, 4.0f}, Case{1.5, 1.0, 0.5f}, Case{1.0, 2.0, 0.5f}, Case{0.75, 3.0, 4.0f}})
    {
        // Inverts the linear mapping: a shift of 1.5 is position 0.667, and a Q factor of 2 below
        // is (2 - 0.5) / 3.5, about 0.429.
        Set(kModelFirstId, static_cast<float>((c.shift - 0.5) / 1.5));
        Set(kModelFirstId + 2, static_cast<float>((c.q - 0.5) / 3.5));
        const float vowel = c.vowel;
        Set(kModelFirstId + 4, vowel / 4.0f);
        const auto i = static_cast<std::size_t>(std::floor(vowel));
        // Wraps so that the last vowel has a valid neighbour. At vowel 4.0, j is 0 but t is 0 too,
        // so the first vowel has no weight.
        const std::size_t j = (i + 1) % 5;
        const double t = vowel - static_cast<double>(i);
        ExpectCurve(
            formant, {0.2, 0.65, 1.08, 2.4, 3.0},
            [&](double g) {
                double sum = 0.0;
                for (std::size_t n = 0; n < 4; ++n)
                {
                    const auto lerp = [t](double a, double b) { return a + (b - a) * t; };
                    // At vowel 0.5 the first formant is halfway between 650 and 400 Hz, which is
                    // 525 Hz.
                    const double f = lerp(vowels[i].frequencies[n], vowels[j].frequencies[n]);
                    // The gains are blended in dB and converted afterwards: -6 and -12 give -9 dB,
                    // a factor of about 0.355. Blending the factors themselves would give another
                    // result.
                    const double gain = std::pow(10.0, 0.05 * lerp(vowels[i].gains[n], vowels[j].gains[n]));
                    // Uses the unshifted frequency, so the shift leaves Q alone. At vowel 0.5 the
                    // first formant has 525 / 60 = 8.75 times the Q factor.
                    const double q = c.q * f / lerp(vowels[i].bandwidths[n], vowels[j].bandwidths[n]);
                    const double r = g * kFc / (c.shift * f);
                    // At the formant's centre this term equals `gain` whatever the Q, so a higher
                    // Q narrows the peak without raising it.
                    sum += r * gain / (q * std::sqrt(r * r / (q * q) + (1 - r * r) * (1 - r * r)));
                }
                // The four magnitudes are added before the logarithm is taken; the 15 dB are a
                // fixed lift of the whole curve.
                return 20.0 * std::log10(sum) + 15.0;
            },
            2e-3, "formant shift " + std::to_string(c.shift) + " q " + std::to_string(c.q) + " vowel " +
                std::to_string(c.vowel));
    }

    // The id that carried the formant's "FreqShift" is registered again as a four-item parameter
    // before the phaser is built.
    Discrete(kModelFirstId, "Order", 4, 0);
    auto& phaser = MakeScreen<PhaserFilterScreen>("filterscreen_phaser", BaseRoles() + Role(kModelFirstId, "Order"));
    // Registered on item 0, so the step through item 1 makes the return to 0 a change.
    SetItem(kModelFirstId, 1);
    SetItem(kModelFirstId, 0);
    EXPECT_EQ(phaser.GetStages(), 2);
    // Two stages: one notch, at fc.
    EXPECT_LT(Response(phaser, {1000.0f})[0], -60.0f);
    SetItem(kModelFirstId, 1);
    // Item n stands for 2 * (n + 1) stages.
    EXPECT_EQ(phaser.GetStages(), 4);
    // Four stages: notches where theta = pi / 4 and 3 pi / 4, x = fc (sqrt 2 -+ 1), symmetric on
    // the log axis; fc itself is a peak.
    const float below = static_cast<float>(kFc * (std::sqrt(2.0) - 1.0));
    // The notches are at about 414.2 and 2414.2 Hz. Their product is fc^2, which makes them
    // symmetric on a log axis.
    const float above = static_cast<float>(kFc * (std::sqrt(2.0) + 1.0));
    const std::vector<float> four = Response(phaser, {below, above, 1000.0f});
    EXPECT_LT(four[0], -40.0f);
    EXPECT_LT(four[1], -40.0f);
    // The constant nearly cancels the 3.01 dB of the peak and leaves about 0.02 dB.
    EXPECT_NEAR(four[2], 10.0 * std::log10(2.0) - 2.9896998, 1e-4);
    // A vertical drag changes the order, since this is the id bound to that role.
    EXPECT_EQ(phaser.GetVerticalDragParameterId(), kModelFirstId);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
