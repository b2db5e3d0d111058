/*
 * Checks a multi-mode filter and a preset that wraps it, mostly by measuring tones and comparing
 * them with formulas for each filter type. The fixture makes the mode number equal to the type
 * number and leaves initialisation to a separate call, so a test can set further options first.
 * After that, blocks go through a harness, and the tests read the output together with the
 * filter's reported type, fade state, frequency and compensation. Parameter changes made while
 * running exercise bypass, mode fades and the link from preset parameters to the inner filter.
 */
#include "dsp/filter/MultiModeFilter.h"
#include "dsp/filter/MultiModeFilterPresetPrismaraFilter.h"

#include "helpers/BlockFormat.h"
#include "helpers/ModuleHarness.h"
#include "helpers/ModuleStress.h"
#include "helpers/SignalGenerator.h"
#include "helpers/SignalMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numeric>
#include <string>
#include <vector>

using namespace Corvane::dsp;
using namespace Corvane::test;

namespace
{

std::vector<int32_t> AllTypes()
{
    std::vector<int32_t> types(MultiModeFilter::kTypeCount);
    // The identity list 0, 1, 2 and so on makes a position in the mode list the same number as the
    // type found there.
    std::iota(types.begin(), types.end(), 0);
    return types;
}

double ToDb(double gain)
{
    return 20.0 * std::log10(gain);
}

/// A filter with every type reachable ("Mode" = type), set by value before set-up.
struct FilterFixture
{
    FilterFixture(int32_t type, float frequency, float q, float gainDb = 0.0f)
    {
        // The list comes before the mode value because its length sets the mode's range: a list of
        // three entries allows positions only up to 2.
        filter.SetModeList(AllTypes());
        filter.SetParamValue(MultiModeFilter::kMode, static_cast<float>(type));
        filter.SetParamValue(MultiModeFilter::kFreq, frequency);
        // One frequency argument feeds both controls, with the comb's share capped at 2000 Hz:
        // 1000 stays 1000, while 20000 becomes 2000.
        filter.SetParamValue(MultiModeFilter::kCombFreq, std::min(frequency, 2000.0f));
        filter.SetParamValue(MultiModeFilter::kQ, q);
        filter.SetParamValue(MultiModeFilter::kGain, gainDb);
    }

    // Call this once the remaining options are set and before the first block. The mode list can
    // no longer be replaced afterwards, and a later change of "BassComp" goes through a fade.
    void Start() { filter.Initialize(kSampleRate, kBlockSize); }

    // Nothing is reset between calls on one fixture, so the settling time must also cover the
    // decay of the previous tone. Strongly resonant settings need more than the default.
    double MeasuredDb(double frequency, double settle = 0.3)
    {
        return Measure::GainAtDb(
            [&](const float* in, float* out, uint32_t n) {
                std::copy(in, in + n, harness.Input(0));
                harness.RunBlock(n);
                std::copy(harness.Output(0), harness.Output(0) + n, out);
            },
            frequency, kSampleRate, kBlockSize, settle);
    }

    MultiModeFilter filter{"MultiModeFilter"};
    // Inputs 0 and 1 carry audio and input 2 the frequency-modulation source. The filter is
    // declared first because the harness is constructed from it.
    ModuleHarness harness{filter, 7, 2, kBlockSize};
};
} // namespace

TEST(MultiModeFilterParams, NamesAndConstructionValues)
{
    MultiModeFilter filter("MultiModeFilter");
    const char* names[] = {"Stereo", "Mode", "Freq", "CombFreq", "Q", "Gain", "FMAmount", "ConfBypassOnOpen",
                           "ConfFadeOnModeChange", "ConfGainCompensationOn", "BassComp", "ConfFMAudioRate"};
    ASSERT_EQ(filter.GetParamCount(), 12u);
    const float values[] = {0, 1, 20000, 2000, 0.70710677f, 0, 0, 0, 0, 1, 0, 0};
    for (uint32_t i = 0; i < 12; ++i)
    {
        EXPECT_EQ(ParamName(filter, i), std::string("MultiModeFilter_") + names[i]);
        EXPECT_NEAR(filter.GetParam(i).GetValue(), values[i], 1e-3f) << names[i];
    }
    // The top of the range is the last list position, so 20 means 21 selectable modes before a
    // shorter list is given.
    EXPECT_FLOAT_EQ(filter.GetParam(MultiModeFilter::kMode).GetRangeHigh(), 20.0f);
}

TEST(MultiModeFilterParams, ModeListIsFixedBeforeSetUp)
{
    MultiModeFilter filter("F");
    filter.SetModeList({0, 4, 19});
    // Installing a list leaves the mode at position 0, although a newly constructed filter holds
    // 1.
    EXPECT_EQ(filter.GetParam(MultiModeFilter::kMode).GetValue(), 0.0f);
    EXPECT_FLOAT_EQ(filter.GetParam(MultiModeFilter::kMode).GetRangeHigh(), 2.0f);
    EXPECT_EQ(filter.GetModePosition(4), 1.0f);
    EXPECT_EQ(filter.GetModePosition(19), 2.0f);
    // Type 5 is not in the list, and -1 marks that; the other results are positions, not types.
    EXPECT_EQ(filter.GetModePosition(5), -1.0f);
    filter.Initialize(kSampleRate, kBlockSize);
    filter.SetModeList({1, 2, 3, 5, 6});
    // The five-entry list sent after Initialize has no effect, so three entries remain.
    EXPECT_EQ(filter.GetModeList().size(), 3u);
    filter.SetParamValue(MultiModeFilter::kMode, 2.0f);
    ModuleHarness harness(filter, 2, 2, kBlockSize);
    harness.RunBlock();
    // Position 2 of the list {0, 4, 19} selects type 19.
    EXPECT_EQ(filter.GetType(), 19);
}

TEST(MultiModeFilterResponse, MagnitudeAtTheCutoff)
{
    const double f0 = 1000.0;
    const double q = 0.70710677;
    // As a factor this is 10^(-0.27614 / 20) = 0.9687, the value the compensation test expects for
    // the same type and Q.
    const double compensation1 = -0.27614; // one stage at Q 0.707
    struct Case
    {
        int32_t type;
        float q;
        float gainDb;
        double expectedDb;
        double tolerance;
    };
    // A resonant stage has a gain of Q at its cutoff, so cascaded stages add their decibels and
    // the compensation comes on top. Type 3 at Q 0.707 gives 3 x -3.01 - 0.83 = -9.86 dB, and type
    // 1 at Q 15 gives 23.52 - 6 = 17.52 dB.
    const Case cases[] = {
        {0, 0.70710677f, 0.0f, -3.0103, 0.01},                                    // one-pole low-pass
        {4, 0.70710677f, 0.0f, -3.0103, 0.02},                                    // one-pole high-pass
        {1, 0.70710677f, 0.0f, ToDb(q) + compensation1, 0.01},                    // the resonance Q, compensated
        {2, 0.70710677f, 0.0f, 2.0 * ToDb(q) - 1.5 * 0.27614, 0.01},
        {3, 0.70710677f, 0.0f, 3.0 * ToDb(q) - 3.0 * 0.27614, 0.01},
        {5, 0.70710677f, 0.0f, ToDb(q) + compensation1, 0.01},
        {6, 0.70710677f, 0.0f, 2.0 * ToDb(q) - 1.5 * 0.27614, 0.01},
        {7, 0.70710677f, 0.0f, 3.0 * ToDb(q) - 3.0 * 0.27614, 0.01},
        {1, 15.0f, 0.0f, ToDb(15.0) - 6.0, 0.05},                                 // Q 15: -6 dB compensation
        {9, 2.0f, 0.0f, ToDb(2.0) + 2.8, 0.01},                                   // band-pass peak Q, +2.8 dB
        {10, 0.5f, 0.0f, 2.0 * ToDb(0.5) + 12.0, 0.01},
        {11, 0.5f, 0.0f, 3.0 * ToDb(0.5) + 20.0, 0.01},
        {12, 3.0f, 0.0f, 0.0, 0.01},                                              // all-pass
        {13, 3.0f, 0.0f, 0.0, 0.01},
        {14, 1.0f, 0.0f, 0.0, 0.01},
        {18, 2.0f, 9.0f, 9.0, 0.01},                                              // bell: its gain
        {18, 0.7f, -12.0f, -12.0, 0.01},
    };
    for (const Case& c : cases)
    {
        FilterFixture f(c.type, static_cast<float>(f0), c.q, c.gainDb);
        f.Start();
        EXPECT_NEAR(f.MeasuredDb(f0), c.expectedDb, c.tolerance) << "type " << c.type << " Q " << c.q;
    }

    // Notches remove the cutoff; low-passes pass the bass, high-passes the treble.
    for (int32_t type : {15, 16, 17})
    {
        FilterFixture f(type, static_cast<float>(f0), 2.0f);
        f.Start();
        // The notch gets a longer settling time than the default, because what is left of the
        // starting transient would otherwise count as output at the cutoff.
        EXPECT_LT(f.MeasuredDb(f0, 0.5), -40.0) << type;
        EXPECT_NEAR(f.MeasuredDb(100.0), 0.0, 0.1) << type;
    }
    for (int32_t type : {0, 1, 2, 3})
    {
        FilterFixture f(type, static_cast<float>(f0), 0.70710677f);
        f.Start();
        EXPECT_GT(f.MeasuredDb(100.0), -1.5) << type;
        // A one-pole slope loses only about 20 dB over the decade from 1 to 10 kHz, so -18 dB
        // suits the gentlest type. The -1.5 dB limit leaves room for compensation, which reaches
        // -0.83 dB with three stages.
        EXPECT_LT(f.MeasuredDb(10000.0), -18.0) << type;
    }
    for (int32_t type : {4, 5, 6, 7})
    {
        FilterFixture f(type, static_cast<float>(f0), 0.70710677f);
        f.Start();
        // The high-pass case mirrors this: 100 Hz lies a decade below the cutoff, where type 4 is
        // down by about 20 dB.
        EXPECT_LT(f.MeasuredDb(100.0), -18.0) << type;
        EXPECT_GT(f.MeasuredDb(10000.0), -1.5) << type;
    }
}

TEST(MultiModeFilterResponse, OnePoleBandPassFollowsItsSections)
{
    // Type 8: the one-pole low-pass, then a high-pass section on twice its output with half
    // the high-pass feedback coefficient.
    const double f0 = 800.0;
    FilterFixture f(8, static_cast<float>(f0), 0.70710677f);
    f.Start();
    // The low-pass uses the warped tangent, K = 0.05241, while the high-pass uses the plain ratio,
    // B = 19.10. They are close to reciprocal here but not exactly, so one cannot be derived from
    // the other.
    const double K = std::tan(M_PI * f0 / kSampleRate);
    const double B = kSampleRate / (M_PI * f0);
    for (double frequency : {100.0, 800.0, 5000.0})
    {
        const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * frequency / kSampleRate);
        const std::complex<double> low = K / (1.0 + K) * (1.0 + z1) / (1.0 + (K - 1.0) / (K + 1.0) * z1);
        // An ordinary one-pole high-pass would feed back (1 - B) / (1 + B) = -0.900; the extra 2
        // in the denominator halves it to -0.450.
        const std::complex<double> high = B / (1.0 + B) * (1.0 - z1) / (1.0 + (1.0 - B) / (2.0 * (1.0 + B)) * z1);
        // The factor 2 is the doubled low-pass output that enters the high-pass section. The three
        // tones lie below, at and above the corner.
        EXPECT_NEAR(f.MeasuredDb(frequency), ToDb(std::abs(2.0 * low * high)), 0.02) << frequency;
    }
}

TEST(MultiModeFilterResponse, CombFilters)
{
    // "CombFreq" 1000 Hz: a 48-sample delay; the comb amount is the normalised "Q".
    struct Case
    {
        int32_t type;
        double frequency;
        double expectedDb;
    };
    const double g = 0.99;
    // This cubic is the feedback comb's level compensation. At g = 0.99 it comes to 0.2187, which
    // stops the resonant peak from rising the full 40 dB.
    const double compensation = 1.00086 - 0.5438554 * g + 1.296221 * g * g - 1.560468 * g * g * g;
    // At 1000 Hz the 48-sample delay is one whole cycle and the paths add; at 500 Hz it is half a
    // cycle and they oppose. Type 20 feeds forward, giving +5.98 and -40 dB. Type 19 feeds back,
    // giving 0.2187 / 0.01 = +26.8 dB and 0.2187 / 1.99 = -19.2 dB.
    const Case cases[] = {
        {20, 1000.0, ToDb(1.0 + g)},
        {20, 500.0, ToDb(1.0 - g)},
        {19, 1000.0, ToDb(compensation / (1.0 - g))},
        {19, 500.0, ToDb(compensation / (1.0 + g))},
    };
    for (const Case& c : cases)
    {
        FilterFixture f(c.type, 1000.0f, 15.0f);
        f.Start();
        // Each 1 ms pass round the loop keeps 99 % of the signal. After 0.3 s about 5 % of the
        // transient would remain, too much for the 0.05 dB margin; after 1.5 s, 1500 passes,
        // almost nothing is left.
        EXPECT_NEAR(f.MeasuredDb(c.frequency, 1.5), c.expectedDb, 0.05) << c.type << " at " << c.frequency;
    }
}

TEST(MultiModeFilterCompensation, GainCompensationValues)
{
    struct Case
    {
        int32_t type;
        float q;
        bool bass;
        float expected;
    };
    const Case cases[] = {
        {1, 0.70710677f, false, 0.9687f}, // -0.276 dB
        {1, 15.0f, false, 0.50119f},      // -6 dB
        {3, 5.0f, false, 0.079433f},      // -22 dB
        {7, 10.0f, false, 0.015849f},     // -36 dB
        {9, 0.5f, false, 1.99526f},       // +6 dB
        {11, 2.5f, false, 0.70795f},      // -3 dB
        {9, 2.0f, true, 1.0f},            // bass compensation: 1
        {0, 5.0f, false, 1.0f},           // one-pole: 1
        {12, 5.0f, false, 1.0f},
        {18, 5.0f, false, 1.0f},
    };
    for (const Case& c : cases)
    {
        FilterFixture f(c.type, 1000.0f, c.q);
        // Set before Start, the option is already in force in the first block, without the fade
        // that a change made while running has to go through.
        f.filter.SetParamNormalized(MultiModeFilter::kBassComp, c.bass ? 1.0f : 0.0f);
        f.Start();
        f.harness.RunBlock();
        EXPECT_NEAR(f.filter.GainCompensation(), c.expected, 1e-4f) << c.type << " Q " << c.q;
    }
    // Feedback comb: 0.2187 at full amount (g = 0.99), 1.00086 at none.
    for (auto [position, expected] : {std::pair{1.0f, 0.2187f}, std::pair{0.0f, 1.00086f}})
    {
        FilterFixture f(19, 1000.0f, 1.0f);
        // The normalised write replaces the Q given to the fixture. Position 0 leaves only the
        // constant term of the cubic, 1.00086, and position 1 corresponds to g = 0.99.
        f.filter.SetParamNormalized(MultiModeFilter::kQ, position);
        f.Start();
        f.harness.RunBlock();
        EXPECT_NEAR(f.filter.GainCompensation(), expected, 1e-4f);
    }
    // Switched off: 1.
    FilterFixture f(1, 1000.0f, 15.0f);
    // Q 15 is chosen because the same filter reports 0.50119 with compensation on, so a result of
    // 1 can only come from the switch.
    f.filter.SetParamNormalized(MultiModeFilter::kConfGainCompensationOn, 0.0f);
    f.Start();
    f.harness.RunBlock();
    EXPECT_EQ(f.filter.GainCompensation(), 1.0f);
}

TEST(MultiModeFilterCompensation, SaturatorAndBassCompensationTable)
{
    EXPECT_NEAR(MultiModeFilter::Saturate(1.0f), 0.76159f, 1e-5f);
    EXPECT_NEAR(MultiModeFilter::Saturate(2.0f), 0.96403f, 1e-5f);
    // A tolerance of zero demands exact odd symmetry, so the saturator adds no offset between
    // positive and negative halves.
    EXPECT_NEAR(MultiModeFilter::Saturate(-1.5f), -MultiModeFilter::Saturate(1.5f), 0.0f);
    // The curve matches tanh closely at 1 and 2, but here only to within 0.01: it is an
    // approximation, not tanh itself.
    EXPECT_NEAR(MultiModeFilter::Saturate(0.3f), std::tanh(0.3f), 0.01f);
    EXPECT_NEAR(MultiModeFilter::Saturate(100.0f), 1.0f, 1e-3f);
    EXPECT_NEAR(MultiModeFilter::BassCompensationGain(0.5f), std::pow(10.0f, -31.0f / 20.0f), 1e-6f);
    EXPECT_NEAR(MultiModeFilter::BassCompensationGain(1.0f), std::pow(10.0f, -23.72727f / 20.0f), 1e-6f);
    // Halfway between two table entries the gain is averaged in decibels, not as a factor.
    // Dividing by 40 combines the mean with the usual 20: (-23.727 - 16.455) / 2 = -20.09 dB, or
    // about 0.099.
    EXPECT_NEAR(MultiModeFilter::BassCompensationGain(1.25f), std::pow(10.0f, (-23.72727f - 16.45455f) / 40.0f),
                1e-6f);
    EXPECT_NEAR(MultiModeFilter::BassCompensationGain(15.0f), std::pow(10.0f, -6.0f / 20.0f), 1e-6f);
}

TEST(MultiModeFilterResponse, BassCompensationKeepsTheDriveInTheLevel)
{
    // Band-pass with bass compensation: only the Q-dependent input gain is divided out; the
    // drive (2) stays, and the table compensation is 1. A quiet tone stays in the saturator's
    // linear region: band gain Q x drive.
    FilterFixture f(9, 1000.0f, 2.0f);
    f.filter.SetParamNormalized(MultiModeFilter::kBassComp, 1.0f);
    f.Start();
    const double measured = Measure::GainAtDb(
        [&](const float* in, float* out, uint32_t n) {
            // The tone is reduced after the measurement has generated it, so the result contains
            // this -60 dB and it must be subtracted at the end.
            for (uint32_t k = 0; k < n; ++k)
                f.harness.Input(0)[k] = 0.001f * in[k];
            f.harness.RunBlock(n);
            std::copy(f.harness.Output(0), f.harness.Output(0) + n, out);
        },
        1000.0, kSampleRate, kBlockSize, 0.3);
    EXPECT_TRUE(f.filter.IsBassCompensationActive());
    // Q 2 times drive 2 is a factor of 4, or 12.04 dB. Without bass compensation the same type and
    // Q gives 8.82 dB.
    EXPECT_NEAR(measured - ToDb(0.001), ToDb(2.0 * 2.0), 0.05);
}

TEST(MultiModeFilterBypass, FullyOpenLowPassPassesItsInput)
{
    FilterFixture f(2, 20000.0f, 0.70710677f);
    f.filter.SetParamNormalized(MultiModeFilter::kConfBypassOnOpen, 1.0f);
    f.Start();
    const auto in = Signal::Noise(2048, 1.0f, 5);
    auto out = f.harness.Run({in});
    EXPECT_TRUE(f.filter.IsBypassed());
    // Bypass must hand the samples through unchanged, so even the level compensation may not touch
    // them.
    for (uint32_t k = 0; k < in.size(); ++k)
        ASSERT_EQ(out[0][k], in[k]);
    // Moving the frequency down ends the bypass; filtering starts from a clean state.
    f.filter.SetParamValue(MultiModeFilter::kFreq, 1000.0f);
    out = f.harness.Run({in});
    EXPECT_FALSE(f.filter.IsBypassed());
    // The first 1024 samples, 16 blocks, are left out so that the change from bypass to filtering
    // does not raise the measured level.
    EXPECT_LT(Measure::Rms(std::span<const float>(out[0]).subspan(1024)), 0.5 * Measure::Rms(in));

    // A high-pass is open at 20 Hz; switching the option off leaves the bypass.
    FilterFixture h(5, 20.0f, 0.70710677f);
    h.filter.SetParamNormalized(MultiModeFilter::kConfBypassOnOpen, 1.0f);
    h.Start();
    h.harness.Run({in});
    EXPECT_TRUE(h.filter.IsBypassed());
    h.filter.SetParamNormalized(MultiModeFilter::kConfBypassOnOpen, 0.0f);
    h.harness.Run({in});
    EXPECT_FALSE(h.filter.IsBypassed());
}

TEST(MultiModeFilterModeChange, FadesOutKeepsTheOldTypeThenFadesIn)
{
    FilterFixture f(1, 1000.0f, 0.70710677f);
    f.filter.SetParamNormalized(MultiModeFilter::kConfFadeOnModeChange, 1.0f);
    f.Start();
    for (int b = 0; b < 20; ++b)
        f.harness.RunConstant({0.5f}, 1);
    // A constant input through a low-pass settles to a constant, so any later movement of this
    // sample comes from the fade alone.
    const float settled = f.harness.Output(0)[kBlockSize - 1];
    EXPECT_NEAR(settled, 0.5f * 0.9687f, 1e-3f);

    f.filter.SetParamValue(MultiModeFilter::kMode, 5.0f); // high-pass: blocks DC
    // Fade state 1 is fading out, 2 fading in and 0 idle. The old type has to stay through the
    // whole fade-out, since switching while the output is audible would click.
    for (uint32_t b = 1; b <= 24; ++b)
    {
        f.harness.RunConstant({0.5f}, 1);
        ASSERT_EQ(f.filter.GetType(), 1) << b;
        ASSERT_EQ(f.filter.GetFadeState(), b < 24 ? 1 : 2) << b;
        // The ramp spans 25 x 64 = 1600 samples, numbered 0 to 1599. Block b ends at 63 + 64 b:
        // the first gives 127 / 1599, so 92 % of the level remains, and block 24 ends at 1599 /
        // 1599, exactly zero.
        const float expected = settled * (1.0f - (kBlockSize - 1 + kBlockSize * b) / (25.0f * kBlockSize - 1.0f));
        ASSERT_NEAR(f.harness.Output(0)[kBlockSize - 1], expected, 1e-4f) << b;
    }
    EXPECT_EQ(f.harness.Output(0)[kBlockSize - 1], 0.0f);
    // The first fade-in block runs the new type.
    f.harness.RunConstant({0.5f}, 1);
    EXPECT_EQ(f.filter.GetType(), 5);
    // The new type starts at zero gain, so its fresh state and different DC level are not heard as
    // a jump.
    EXPECT_EQ(f.harness.Output(0)[0], 0.0f);
    for (uint32_t b = 2; b <= 25; ++b)
        f.harness.RunConstant({0.5f}, 1);
    // The fade-in takes 25 blocks, one above and 24 in the loop, which with the fade-out makes 49
    // blocks for the whole change.
    EXPECT_EQ(f.filter.GetFadeState(), 0);
}

TEST(MultiModeFilterModeChange, WithoutFadeTheChangeIsImmediate)
{
    FilterFixture f(1, 1000.0f, 0.70710677f);
    f.Start();
    f.harness.RunConstant({0.5f}, 4);
    f.filter.SetParamValue(MultiModeFilter::kMode, 5.0f);
    f.harness.RunConstant({0.5f}, 1);
    EXPECT_EQ(f.filter.GetType(), 5);
    EXPECT_EQ(f.filter.GetFadeState(), 0);

    // A change of "BassComp" always goes through the fade.
    f.filter.SetParamNormalized(MultiModeFilter::kBassComp, 1.0f);
    f.harness.RunConstant({0.5f}, 1);
    EXPECT_EQ(f.filter.GetFadeState(), 1);
    EXPECT_FALSE(f.filter.IsBassCompensationActive());
    // As with a mode change, the old setting lasts through the 24 fade-out blocks; the 25th block
    // is the first to use the new one.
    f.harness.RunConstant({0.5f}, 24);
    EXPECT_TRUE(f.filter.IsBassCompensationActive());
}

TEST(MultiModeFilterModulation, BlockRateUsesTheFirstSampleOfTheSource)
{
    auto run = [](bool constantSource) {
        FilterFixture f(1, 1000.0f, 0.70710677f);
        f.filter.SetParamNormalized(MultiModeFilter::kFMAmount, 0.1f);
        f.Start();
        std::vector<std::vector<float>> in(3, std::vector<float>(kBlockSize * 40, 0.0f));
        in[0] = Signal::Noise(kBlockSize * 40, 0.5f, 9);
        // The second source agrees with the constant one only at the first sample of each block
        // and is -0.7 elsewhere. Identical outputs therefore show that the other 63 samples are
        // not read.
        for (uint32_t k = 0; k < in[2].size(); ++k)
            in[2][k] = (constantSource || k % kBlockSize == 0) ? 0.5f : -0.7f;
        const auto out = f.harness.Run(in);
        return std::make_pair(out[0], f.filter.GetFrequency());
    };
    const auto [a, frequencyA] = run(true);
    const auto [b, frequencyB] = run(false);
    EXPECT_EQ(a, b);
    EXPECT_NEAR(frequencyA, 1000.0f * std::sqrt(2.0f), 0.01f); // 2^(10 x 0.1 x 0.5)
}

TEST(MultiModeFilterPreset, ModesLinksAndInputs)
{
    MultiModeFilterPresetPrismaraFilter preset("InputLPF");
    // The 12 parameters of the inner filter come first, under a nested name, followed by the
    // preset's own 6 from index 12.
    ASSERT_EQ(preset.GetParamCount(), 18u);
    EXPECT_EQ(ParamName(preset, 0), "InputLPF_MultiModeFilter_Stereo");
    const char* own[] = {"Mode", "Freq", "Q", "GaindB", "Stereo", "FMAmount"};
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(ParamName(preset, 12 + i), std::string("InputLPF_") + own[i]);
    EXPECT_FLOAT_EQ(preset.GetOwnParam(1).GetValue(), 20.0f);
    EXPECT_FLOAT_EQ(preset.GetOwnParam(2).GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(preset.GetOwnParam(3).GetValue(), 0.0f);
    // The filter keeps its own defaults until a linked parameter is written.
    EXPECT_FLOAT_EQ(preset.GetFilter().GetParam(MultiModeFilter::kFreq).GetValue(), 20000.0f);
    preset.SetParamValue(MultiModeFilterPresetPrismaraFilter::kFreq, 1000.0f);
    // Writing the preset's "Freq" is passed on to the filter at once, before any initialisation or
    // block.
    EXPECT_NEAR(preset.GetFilter().GetParam(MultiModeFilter::kFreq).GetValue(), 1000.0f, 0.05f);

    struct Case
    {
        float mode;
        int32_t type;
    };
    // Preset modes have their own numbering, which only sometimes agrees with the filter's types:
    // 0 and 4 map to themselves, but 8 selects type 9 and 15 selects type 8.
    for (const Case& c : {Case{15, 8}, Case{8, 9}, Case{0, 0}, Case{4, 4}, Case{11, 15}, Case{14, 18}})
    {
        MultiModeFilterPresetPrismaraFilter p("P");
        p.SetParamValue(MultiModeFilterPresetPrismaraFilter::kMode, c.mode);
        p.Initialize(kSampleRate, kBlockSize);
        ModuleHarness harness(p, 7, 2, kBlockSize);
        harness.RunBlock();
        EXPECT_EQ(p.GetFilter().GetType(), c.type) << "preset mode " << c.mode;
    }

    // Stereo one-pole high-pass (preset mode 4), as in front of the reverb; preset input 5 is
    // the filter's frequency-modulation source.
    MultiModeFilterPresetPrismaraFilter hpf("InputHPF");
    hpf.SetParamValue(MultiModeFilterPresetPrismaraFilter::kMode, 4.0f);
    hpf.SetParamValue(MultiModeFilterPresetPrismaraFilter::kFreq, 1000.0f);
    hpf.SetParamNormalized(MultiModeFilterPresetPrismaraFilter::kStereo, 1.0f);
    hpf.SetParamNormalized(MultiModeFilterPresetPrismaraFilter::kFMAmount, 0.1f);
    hpf.Initialize(kSampleRate, kBlockSize);
    ModuleHarness harness(hpf, 7, 2, kBlockSize);
    // Running 200 blocks, about 0.27 s, lets the high-pass remove the constant from both channels.
    // Input 5 holds 0.5, so the cutoff moves by 2^(10 x 0.1 x 0.5) to 1414 Hz.
    const auto out = harness.RunConstant({0.5f, 0.5f, 0, 0, 0, 0.5f, 0}, 200);
    EXPECT_NEAR(out.back(), 0.0f, 1e-3f);                                  // DC removed
    EXPECT_NEAR(hpf.GetFilter().GetFrequency(), 1000.0f * std::sqrt(2.0f), 0.05f); // input 5 modulates
    EXPECT_NEAR(harness.Output(1)[kBlockSize - 1], 0.0f, 1e-3f);
}

TEST(MultiModeFilterRobustness, NoNonFiniteOrDenormalOutputAndNoAllocation)
{
    {
        MultiModeFilter filter("MultiModeFilter");
        filter.SetModeList(AllTypes());
        const StressReport report = RunStress(filter, 7, 2);
        EXPECT_TRUE(report.Clean()) << report.firstProblem << " allocations " << report.allocations;
    }
    {
        MultiModeFilterPresetPrismaraFilter preset("InputLPF");
        const StressReport report = RunStress(preset, 7, 2, 96000.0f, 128);
        EXPECT_TRUE(report.Clean()) << report.firstProblem << " allocations " << report.allocations;
    }
    // Every type, stereo, resonant and with bass compensation, through noise and a long tail.
    for (int32_t type = 0; type < MultiModeFilter::kTypeCount; ++type)
        for (float bass : {0.0f, 1.0f})
        {
            FilterFixture f(type, 3000.0f, 15.0f, 15.0f);
            f.filter.SetParamNormalized(MultiModeFilter::kStereo, 1.0f);
            f.filter.SetParamNormalized(MultiModeFilter::kBassComp, bass);
            f.Start();
            std::vector<std::vector<float>> in{Signal::Noise(9600, 1.0f, 2), Signal::Noise(9600, 1.0f, 3)};
            // After 0.2 s of noise come 2 s of silence, in which the resonant state decays towards
            // zero; that is where denormal values would appear.
            for (auto& channel : in)
                channel.resize(9600 + 96000, 0.0f);
            const auto out = f.harness.Run(in);
            EXPECT_TRUE(Measure::IsClean(out[0]) && Measure::IsClean(out[1])) << "type " << type << " bass " << bass;
        }
}
