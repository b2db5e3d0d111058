/*
 * Checks the FFT, the vector primitives and the FIR filter against plain reference computations.
 * Inputs come from generators with fixed seeds, so a failure repeats with the same data. Vector
 * kernels are compared with scalar loops, the FFT with the sum that defines it and with its own
 * inverse, and the filter with a double-precision convolution.
 */
#include "platform/ipp/AlignedMemory.h"
#include "platform/ipp/FirFilter.h"
#include "platform/ipp/RealFft.h"
#include "platform/ipp/VectorOps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

using namespace platform::ipp;

namespace
{
std::vector<float> RandomSignal(std::size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.f, 1.f);
    std::vector<float> v(n);
    for (float& x : v)
        x = dist(rng);
    return v;
}

// The reference for the filter tests: sums in double, so its own rounding is negligible next to
// the float filter's. Input before sample 0 counts as silence (k <= t), which matches a freshly
// initialised filter. For x = {1, 2} and h = {3, 4} it gives y[0] = 3 and y[1] = 3 × 2 + 4 × 1 =
// 10.
std::vector<double> DirectConvolution(const std::vector<float>& x, const std::vector<float>& h)
{
    std::vector<double> y(x.size(), 0.0);
    for (std::size_t t = 0; t < x.size(); ++t)
        for (std::size_t k = 0; k < h.size() && k <= t; ++k)
            y[t] += double(h[k]) * x[t - k];
    return y;
}
} // namespace

TEST(RealFft, PackedSpectrumMatchesTheDefinition)
{
    const std::size_t n = 16;
    RealFft fft(n);
    EXPECT_EQ(fft.Order(), 4u);
    AlignedBuffer<float> signal(n);
    AlignedBuffer<float> spectrum(n + 4);
    const auto x = RandomSignal(n, 1);
    Copy(x.data(), signal.Data(), n);
    fft.Forward(signal.Data(), spectrum.Data());
    // A real signal of 16 samples has 9 distinct bins, 0 to 8; the other 7 are conjugates of these
    // and are not stored. Bin k sits at floats 2k and 2k + 1.
    for (std::size_t k = 0; k <= n / 2; ++k)
    {
        std::complex<double> expected = 0;
        for (std::size_t t = 0; t < n; ++t)
            expected += double(x[t]) * std::polar(1.0, -2.0 * M_PI * double(k * t) / double(n));
        EXPECT_NEAR(spectrum[2 * k], expected.real(), 1e-4) << k;
        EXPECT_NEAR(spectrum[2 * k + 1], expected.imag(), 1e-4) << k;
    }
    // The input of an out-of-place transform is kept.
    for (std::size_t t = 0; t < n; ++t)
        EXPECT_EQ(signal[t], x[t]);
}

TEST(RealFft, InverseIsScaledByOneOverLengthInAndOutOfPlace)
{
    // 2 is the smallest size the constructor accepts: its spectrum has only bin 0 and the Nyquist
    // bin.
    for (std::size_t n : {2u, 64u, 4096u})
    {
        RealFft fft(n);
        const auto x = RandomSignal(n, 7);
        // Two floats longer than the signal, because the in-place transform below writes the whole
        // packed spectrum into it.
        AlignedBuffer<float> buffer(n + 2);
        AlignedBuffer<float> spectrum(n + 2);
        AlignedBuffer<float> back(n);
        Copy(x.data(), buffer.Data(), n);
        fft.Forward(buffer.Data(), spectrum.Data());
        fft.Inverse(spectrum.Data(), back.Data());
        // The in-place round trip has to come second, since it overwrites the signal that the
        // out-of-place one reads.
        fft.Forward(buffer.Data(), buffer.Data());
        fft.Inverse(buffer.Data(), buffer.Data());
        for (std::size_t t = 0; t < n; ++t)
        {
            EXPECT_NEAR(back[t], x[t], 1e-5) << n;
            EXPECT_NEAR(buffer[t], x[t], 1e-5) << n;
        }
    }
}

TEST(RealFft, RefusesSizesThatAreNotPowersOfTwo)
{
    // 0 and 1 are below the minimum; 48 fails the single-bit test, as 48 & 47 = 32.
    EXPECT_THROW(RealFft(0), std::invalid_argument);
    EXPECT_THROW(RealFft(1), std::invalid_argument);
    EXPECT_THROW(RealFft(48), std::invalid_argument);
}

TEST(RealFftConcurrency, PlansMadeFromManyThreadsAtOnce)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 20; ++i)
            {
                // Sizes run from 64 to 2048, and in a given round the six threads are each at a
                // different one. The plans are also destroyed at the end of each round, so
                // creation and destruction overlap between threads.
                RealFft fft(std::size_t{64} << ((t + i) % 6));
                AlignedBuffer<float> data(fft.SpectrumFloats());
                // A unit impulse at sample 0, with zeros after it, has the value 1 in every bin;
                // data[2] is the real part of bin 1.
                data[0] = 1.f;
                fft.Forward(data.Data(), data.Data());
                EXPECT_FLOAT_EQ(data[2], 1.f);
            }
        });
    for (auto& thread : threads)
        thread.join();
}

TEST(VectorOps, ComplexProductsOfPackedPairs)
{
    // Odd lengths exercise every tail of the vector kernels.
    for (std::size_t floats : {4u, 12u, 36u, 132u})
    {
        const auto a = RandomSignal(floats, 3);
        const auto b = RandomSignal(floats, 4);
        // The accumulator starts at 0.5 rather than 0, so a kernel that overwrites it instead of
        // adding to it is caught.
        std::vector<float> product(floats), acc(floats, 0.5f);
        ComplexMultiply(a.data(), b.data(), product.data(), floats);
        ComplexMultiplyAccumulate(a.data(), b.data(), acc.data(), floats);
        for (std::size_t i = 0; i < floats; i += 2)
        {
            const std::complex<float> expected = std::complex<float>(a[i], a[i + 1]) * std::complex<float>(b[i], b[i + 1]);
            EXPECT_NEAR(product[i], expected.real(), 1e-6);
            EXPECT_NEAR(product[i + 1], expected.imag(), 1e-6);
            EXPECT_NEAR(acc[i], 0.5f + expected.real(), 1e-6);
            EXPECT_NEAR(acc[i + 1], 0.5f + expected.imag(), 1e-6);
        }
    }
}

struct FirCase
{
    std::size_t taps;
    FirAlgorithm algorithm;
    // What IsPartitioned must report after Init, so that a case cannot pass by quietly running the
    // other form.
    bool partitioned;
};

class FirFilterMatchesDirectConvolution : public ::testing::TestWithParam<FirCase>
{
};

TEST_P(FirFilterMatchesDirectConvolution, WhateverTheCallSizes)
{
    const FirCase c = GetParam();
    const auto h = RandomSignal(c.taps, 11);
    // Longer than the longest filter tested (2048 taps), so that every tap contributes to some of
    // the output.
    const auto x = RandomSignal(3000, 12);
    const auto expected = DirectConvolution(x, h);

    FirFilter fir;
    fir.Init(h.data(), h.size(), c.algorithm);
    EXPECT_EQ(fir.IsPartitioned(), c.partitioned);
    std::vector<float> y(x.size());
    std::mt19937 rng(5);
    std::size_t done = 0;
    while (done < x.size())
    {
        // Blocks of 1 to 300 samples, the last one cut to what is left. The irregular lengths make
        // calls end at arbitrary points within a partition.
        const std::size_t n = std::min<std::size_t>(x.size() - done, 1 + rng() % 300);
        // In place: the output overwrites a copy of the input.
        Copy(x.data() + done, y.data() + done, n);
        fir.Process(y.data() + done, y.data() + done, n);
        done += n;
    }
    // Rounding errors of many taps add up roughly like a random walk, hence the square root: about
    // 8e-6 for 1 tap, 1.3e-4 for 256 and 3.6e-4 for 2048.
    const double tolerance = 2e-6 * std::sqrt(double(c.taps)) * 4;
    for (std::size_t t = 0; t < x.size(); ++t)
        ASSERT_NEAR(y[t], expected[t], tolerance) << "sample " << t;

    // Reset: back to silence, the same response again.
    fir.Reset();
    // The expected values at the start assume no earlier input, so anything left over from the
    // 3000 samples above would show up here.
    std::vector<float> again(64);
    fir.Process(x.data(), again.data(), again.size());
    for (std::size_t t = 0; t < again.size(); ++t)
        ASSERT_NEAR(again[t], expected[t], tolerance);
}

// 2048 taps run under both Direct and Auto, so the same length is checked in both forms. 129 taps
// is odd, so the last partition is only partly filled whatever power of two M is.
INSTANTIATE_TEST_SUITE_P(Algorithms, FirFilterMatchesDirectConvolution,
                         ::testing::Values(FirCase{1, FirAlgorithm::Auto, false}, FirCase{13, FirAlgorithm::Auto, false},
                                           FirCase{256, FirAlgorithm::Auto, false},
                                           FirCase{2048, FirAlgorithm::Direct, false},
                                           FirCase{2048, FirAlgorithm::Auto, true},
                                           FirCase{1000, FirAlgorithm::Partitioned, true},
                                           FirCase{129, FirAlgorithm::Partitioned, true}));

TEST(FirFilter, WithoutTapsOutputsSilence)
{
    // A null tap pointer must be accepted when the count is 0. The input is all ones, so a filter
    // that passed it through, or left the buffer untouched, would fail.
    FirFilter fir;
    fir.Init(nullptr, 0);
    std::vector<float> x(10, 1.f);
    fir.Process(x.data(), x.data(), x.size());
    for (float v : x)
        EXPECT_EQ(v, 0.f);
}

// The offsets shift the start away from the vector's own alignment, and the lengths from 0 to 67
// cover every remainder after whole vectors of 4 or 8 floats. Results are compared exactly,
// because a minimum or maximum is one of the inputs and involves no rounding.
TEST(VectorOps, MinMaxMatchesAScalarScanAtEveryLength)
{
    const std::vector<float> signal = RandomSignal(67, 11);
    for (std::size_t offset : {0u, 1u, 3u})
        for (std::size_t n = 0; n + offset <= signal.size(); ++n)
        {
            float lo = 0.0f;
            float hi = 0.0f;
            MinMax(signal.data() + offset, n, lo, hi);
            // With n = 0 the loop below does not run and these starting values are themselves the
            // expected result.
            float expectedLo = 3.4028235e38f;
            float expectedHi = -3.4028235e38f;
            for (std::size_t i = 0; i < n; ++i)
            {
                expectedLo = std::min(expectedLo, signal[offset + i]);
                expectedHi = std::max(expectedHi, signal[offset + i]);
            }
            EXPECT_EQ(lo, expectedLo) << n;
            EXPECT_EQ(hi, expectedHi) << n;
        }
}
