#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace Corvane::dsp
{

/// The bus compressor's static curve: entry i is the gain reduction in dB (before the
/// "Behavior" scaling) for a level 0.1 x i dB above the threshold, 0 to 60 dB; entry 601
/// repeats entry 600 so that interpolating at exactly 60 dB stays inside the table.
///
/// The curve is known by its measured anchor points; the entries between them follow a
/// monotone piecewise-cubic Hermite interpolation (Fritsch-Carlson slopes), which passes
/// through every anchor, is continuously differentiable and never overshoots, so the
/// table keeps rising wherever the anchors do. It is computed at compile time.
struct KestraneGainReductionCurve
{
    static constexpr std::size_t kEntries = 602;
    static constexpr std::size_t kLastStep = 600; ///< index of 60 dB

    struct Anchor
    {
        std::size_t index;
        double reductionDb;
    };

    static constexpr std::array<Anchor, 18> kAnchors{{
        {0, 0.0},        {1, 0.00352},    {5, 0.0393},     {10, 0.09355},   {20, 0.24732},   {30, 0.50051},
        {50, 1.09228},   {100, 2.9591},   {150, 5.23335},  {200, 7.83404},  {250, 10.68007}, {300, 13.71239},
        {350, 16.77008}, {400, 19.26894}, {450, 21.24658}, {500, 22.74671}, {550, 23.84051}, {600, 24.44431},
    }};

    static constexpr std::array<float, kEntries> Build()
    {
        constexpr std::size_t n = kAnchors.size();
        std::array<double, n> x{};
        std::array<double, n> y{};
        for (std::size_t i = 0; i < n; ++i)
        {
            x[i] = static_cast<double>(kAnchors[i].index);
            y[i] = kAnchors[i].reductionDb;
        }

        // Secant slopes of the intervals.
        std::array<double, n - 1> h{};
        std::array<double, n - 1> delta{};
        for (std::size_t i = 0; i + 1 < n; ++i)
        {
            h[i] = x[i + 1] - x[i];
            delta[i] = (y[i + 1] - y[i]) / h[i];
        }

        // Tangents: weighted harmonic means inside, shape-preserving three-point ends.
        std::array<double, n> d{};
        for (std::size_t i = 1; i + 1 < n; ++i)
        {
            if (delta[i - 1] * delta[i] <= 0.0)
                d[i] = 0.0;
            else
            {
                const double w1 = 2.0 * h[i] + h[i - 1];
                const double w2 = h[i] + 2.0 * h[i - 1];
                d[i] = (w1 + w2) / (w1 / delta[i - 1] + w2 / delta[i]);
            }
        }
        d[0] = EndSlope(h[0], h[1], delta[0], delta[1]);
        d[n - 1] = EndSlope(h[n - 2], h[n - 3], delta[n - 2], delta[n - 3]);

        std::array<float, kEntries> table{};
        std::size_t segment = 0;
        for (std::size_t i = 0; i <= kLastStep; ++i)
        {
            const double t = static_cast<double>(i);
            while (segment + 2 < n && t > x[segment + 1])
                ++segment;
            const double s = (t - x[segment]) / h[segment];
            const double s2 = s * s;
            const double s3 = s2 * s;
            const double value = (2.0 * s3 - 3.0 * s2 + 1.0) * y[segment] + (s3 - 2.0 * s2 + s) * h[segment] * d[segment] +
                                 (-2.0 * s3 + 3.0 * s2) * y[segment + 1] + (s3 - s2) * h[segment] * d[segment + 1];
            table[i] = static_cast<float>(value);
        }
        table[kLastStep + 1] = table[kLastStep];
        return table;
    }

private:
    static constexpr double Abs(double v) { return v < 0.0 ? -v : v; }

    static constexpr double EndSlope(double h0, double h1, double delta0, double delta1)
    {
        double slope = ((2.0 * h0 + h1) * delta0 - h0 * delta1) / (h0 + h1);
        if ((slope > 0.0) != (delta0 > 0.0))
            slope = 0.0;
        else if ((delta0 > 0.0) != (delta1 > 0.0) && Abs(slope) > Abs(3.0 * delta0))
            slope = 3.0 * delta0;
        return slope;
    }
};

inline constexpr std::array<float, KestraneGainReductionCurve::kEntries> kKestraneGainReductionTable =
    KestraneGainReductionCurve::Build();

/// The compressor's table lookup with linear interpolation: gain reduction (dB, before the
/// "Behavior" scaling) of a level `overThresholdDb` above the threshold, clamped to 0..60 dB.
/// The compressor reads the curve through this; the editor's screen reads the same table at its
/// own step.
inline float KestraneTableGainReduction(float overThresholdDb) noexcept
{
    // Written so that a NaN level lands on the table's first entry.
    const float clamped = overThresholdDb > 0.0f ? (overThresholdDb < 60.0f ? overThresholdDb : 60.0f) : 0.0f;
    const float o = clamped * 10.0f;
    const auto i = static_cast<std::size_t>(o);
    const float lower = kKestraneGainReductionTable[i];
    const float upper = kKestraneGainReductionTable[i + 1];
    return lower + (upper - lower) * (o - static_cast<float>(i));
}

/// The factor by which the plain "Behavior" value (negative counts as 0) scales the table's
/// reduction.
constexpr float KestraneBehaviourScale(float behaviour) noexcept
{
    return std::max(behaviour, 0.0f) * 3.32f + 0.16f;
}

} // namespace Corvane::dsp
