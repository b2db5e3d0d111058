#include "tools/soundcheck/Analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Tessaro::SoundCheck;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kTwoPi = 6.28318530717958647692;

/// Sum of sines {Hz, amplitude} plus `offset`, `length` samples.
std::vector<float> Tones(size_t length, std::initializer_list<std::pair<double, double>> tones, double offset = 0.0)
{
    std::vector<float> x(length);
    for (size_t i = 0; i < length; ++i)
    {
        double v = offset;
        for (const auto& [hz, amplitude] : tones)
            v += amplitude * std::sin(kTwoPi * hz * double(i) / kRate);
        x[i] = float(v);
    }
    return x;
}
} // namespace

TEST(SoundCheckAnalysisTest, HighBandShareIsThePowerAboveTheSplitFromTheGivenStart)
{
    // 1 kHz at 1 and 8 kHz at 0.1 after a loud 8 kHz burst that lies before the window.
    std::vector<float> x = Tones(1440, {{8000.0, 1.0}});
    const std::vector<float> tail = Tones(1440, {{1000.0, 1.0}, {8000.0, 0.1}});
    x.insert(x.end(), tail.begin(), tail.end());
    EXPECT_NEAR(HighBandShareDb(x, kRate, 1440, 1440, 4000.0), 10.0 * std::log10(0.01 / 1.01), 0.05);
    // Nothing above the split: far below any band the tool checks.
    EXPECT_LT(HighBandShareDb(Tones(1440, {{500.0, 1.0}}), kRate, 0, 1440, 4000.0), -80.0);
}

TEST(SoundCheckAnalysisTest, CentroidWeighsMagnitudesWithinItsBand)
{
    // 1 kHz at 1 and 3 kHz at 0.5: magnitudes give 1667 Hz (powers would give 1400). The offset
    // (below 20 Hz) and 17 kHz (above 16 kHz) lie outside the band and do not move it.
    const std::vector<float> x = Tones(4800, {{1000.0, 1.0}, {3000.0, 0.5}, {17000.0, 1.0}}, 2.0);
    EXPECT_NEAR(SpectralCentroid(x, kRate, 0, 4800, 20.0, 16000.0), (1000.0 + 0.5 * 3000.0) / 1.5, 1.0);
    // From a start: only what follows it counts.
    std::vector<float> late = Tones(2400, {{1000.0, 1.0}});
    const std::vector<float> tone = Tones(4800, {{3000.0, 1.0}});
    late.insert(late.end(), tone.begin(), tone.end());
    EXPECT_NEAR(SpectralCentroid(late, kRate, 2400, 4800, 20.0, 16000.0), 3000.0, 1.0);
}

TEST(SoundCheckAnalysisTest, OnsetIsTheFirstSampleAboveTheFractionOfThePeak)
{
    std::vector<float> x(300, 0.0f);
    x[100] = 0.005f;  // below 1 % of the peak
    x[101] = -0.02f;  // above it, negative
    x[200] = -1.0f;   // the peak, negative
    EXPECT_EQ(OnsetIndex(x, 0.01), 101u);
    EXPECT_EQ(OnsetIndex(std::vector<float>(50, 0.0f), 0.01), 50u);
}
