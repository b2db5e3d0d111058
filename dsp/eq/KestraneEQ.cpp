/*
 * Runs stereo audio through five biquad sections in series that act as three equaliser bands.
 * SetUp allocates the scratch buffer, designs the sections from the parameters and clears their
 * memories, so it has to come before the first block. For each block PrepareBlock moves the
 * smoothers one step and redesigns the bands whose values changed; Process then filters with the
 * coefficients left in mSections. mBands holds the values of the last design and is what the next
 * smoothed values are compared with.
 */
#include "dsp/eq/KestraneEQ.h"

#include "dsp/dynamics/BlockChannels.h"
#include "platform/audiomath/Decibels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Corvane::dsp
{
namespace
{
using MappingTools::kMappingExponential;
using MappingTools::kMappingLinear;

// The order is the parameter index: three frequencies (0 to 2), three resonances (3 to 5), three
// gains (6 to 8). PrepareBlock finds a band's controls by adding the band number to the first
// index of each group.
std::vector<ModuleParam> MakeEqParams()
{
    std::vector<ModuleParam> params;
    params.reserve(KestraneEQ::kParamCount);
    for (const char* name : {"Frequency1", "Frequency2", "Frequency3"})
        params.emplace_back(name, kMappingExponential, 10.0f, 30000.0f, 7.6f);
    params.emplace_back("Resonance1", kMappingLinear, 0.0f, 1.0f);
    // UpdateBand uses this value directly as the bell's Q, which DesignSection divides by, so the
    // range has to stay above zero. The two shelf resonances run from 0 to 1 and are mapped to a Q
    // later.
    params.emplace_back("Resonance2", kMappingExponential, 0.1f, 12.0f, 5.0f);
    params.emplace_back("Resonance3", kMappingLinear, 0.0f, 1.0f);
    for (const char* name : {"Gain1", "Gain2", "Gain3"})
        params.emplace_back(name, kMappingLinear, -15.0f, 15.0f);
    return params;
}

/// Highest design frequency as a fraction of the rate: above half the rate the cookbook
/// formulas give poles outside the unit circle (the filter would blow up), so a band set
/// there sits just below the Nyquist frequency instead.
constexpr double kHighestRelativeFrequency = 0.499;
} // namespace

KestraneEQ::KestraneEQ(std::string name) : UnitModule(std::move(name), 2, 2, MakeEqParams())
{
    // Section types are fixed here and UpdateBand relies on the layout: band 0 owns sections 0 and
    // 1, band 1 owns section 2, band 2 owns sections 3 and 4.
    mSections[0].type = SectionType::kLowShelf;
    mSections[1].type = SectionType::kBell;
    mSections[2].type = SectionType::kBell;
    mSections[3].type = SectionType::kHighShelf;
    mSections[4].type = SectionType::kBell;
}

::platform::audiomath::BiquadCoefficients KestraneEQ::DesignSection(SectionType type, float frequency, float q, float gainDb,
                                             double invSampleRate) noexcept
{
    const double A = ::platform::audiomath::DbToBellAmplitude(static_cast<double>(gainDb));
    double w0 = invSampleRate * static_cast<double>(frequency * 6.2831855f);
    // At 44100 Hz a band set to 30000 Hz is designed at 0.499 * 44100, about 22006 Hz.
    w0 = std::min(w0, kHighestRelativeFrequency * 6.283185307179586);
    const double alpha = std::sin(w0) * (0.5 / static_cast<double>(q));
    const double c = std::cos(w0);
    switch (type)
    {
    case SectionType::kLowShelf:
        return ::platform::audiomath::BiquadDesign::LowShelf(A, alpha, c);
    case SectionType::kHighShelf:
        return ::platform::audiomath::BiquadDesign::HighShelf(A, alpha, c);
    case SectionType::kBell:
    default:
        return ::platform::audiomath::BiquadDesign::Bell(A, alpha, c);
    }
}

void KestraneEQ::UpdateBand(uint32_t band) noexcept
{
    const BandValues& v = mBands[band];
    auto set = [&](uint32_t index, float frequency, float q, float gainDb) {
        Section& section = mSections[index];
        section.frequency = frequency;
        section.q = q;
        section.gainDb = gainDb;
        section.coefficients = DesignSection(section.type, frequency, q, gainDb, mInvSampleRate);
    };
    switch (band)
    {
    // With resonance 1 and gain +10 dB the shelf gets Q 0.707 and the bell -9 dB; with resonance 0
    // the shelf gets Q 0.4 and the bell 0 dB.
    case 0:
        // The shelf's resonance: a steeper shelf plus an opposite bell at the same frequency.
        set(0, v.frequency, 0.4f + 0.307f * v.resonance, v.gain);
        set(1, v.frequency, 0.70710677f, -0.9f * v.resonance * v.gain);
        break;
    case 1:
        set(2, v.frequency, v.resonance, v.gain);
        break;
    default:
        set(3, v.frequency, 0.4f + 0.307f * v.resonance, v.gain);
        set(4, v.frequency, 0.70710677f, -0.9f * v.resonance * v.gain);
        break;
    }
    ++mCoefficientUpdates;
}

void KestraneEQ::ClearStates() noexcept
{
    for (Section& section : mSections)
        for (BiquadStateDF1& state : section.state)
            state.Reset();
}

void KestraneEQ::SetUp(float sampleRate, uint32_t blockSize)
{
    mSampleRate = sampleRate;
    mInvSampleRate = 1.0 / static_cast<double>(sampleRate);
    mBlockSize = blockSize;
    for (SmootherLPF& smoother : mSmoothers)
    {
        smoother.SetTime(static_cast<double>(0.01f));
        // Next is called once per block, so one smoother step has to stand for blockSize samples.
        smoother.SetStride(static_cast<int32_t>(blockSize));
        smoother.SetSampleRate(sampleRate);
        smoother.UpdateCoefficients();
    }
    mScratch.Allocate(2, blockSize);

    // The three designs below are counted too, so the count is 3 when set-up ends.
    mCoefficientUpdates = 0;
    for (uint32_t band = 0; band < kBandCount; ++band)
    {
        mBands[band] = BandValues{GetParamPlain(kFrequency1 + band), GetParamPlain(kResonance1 + band),
                                  GetParamPlain(kGain1 + band)};
        UpdateBand(band);
    }
    ClearStates();
}

void KestraneEQ::UpdateParameters(bool)
{
    // The smoothers land on the parameter values without a ramp. mBands is left alone, so the next
    // PrepareBlock sees any difference and redesigns the band.
    for (uint32_t i = 0; i < kParamCount; ++i)
        mSmoothers[i].Jump(GetParamPlain(i));
    ClearStates();
}

bool KestraneEQ::PrepareBlock(ModuleProcessData&)
{
    if (IsAnyParamDirty())
    {
        for (uint32_t i = 0; i < kParamCount; ++i)
            if (IsParamDirty(i))
                mSmoothers[i].SetTarget(GetParamPlain(i));
    }
    // The smoothers advance even when no parameter is dirty, because a ramp lasts longer than the
    // block in which its parameter changed.
    for (uint32_t band = 0; band < kBandCount; ++band)
    {
        const BandValues next{mSmoothers[kFrequency1 + band].Next(), mSmoothers[kResonance1 + band].Next(),
                              mSmoothers[kGain1 + band].Next()};
        BandValues& current = mBands[band];
        if (next.frequency != current.frequency || next.resonance != current.resonance || next.gain != current.gain)
        {
            current = next;
            UpdateBand(band);
        }
    }
    return true;
}

bool KestraneEQ::Process(ModuleProcessData& data)
{
    const uint32_t n = data.nbFrames;
    if (n > mScratch.GetFrames())
        return true; // longer than the block size given to set-up
    const uint32_t channels = data.nbInputs > 1 ? 2 : 1;
    for (uint32_t c = 0; c < channels; ++c)
    {
        const float* in = InputChannel(data, c);
        float* out = OutputChannel(data, c);
        if (in == nullptr || out == nullptr)
            continue;
        float* signal = mScratch.Channel(c);
        // Working on a copy leaves the input unchanged during filtering, and it lets input and
        // output be the same buffer.
        std::memcpy(signal, in, static_cast<std::size_t>(n) * sizeof(float));
        // Section by section over the whole block: each section keeps its own memory, so
        // this equals running every sample through the five sections in turn.
        for (Section& section : mSections)
        {
            const ::platform::audiomath::BiquadCoefficients& k = section.coefficients;
            BiquadStateDF1& state = section.state[c];
            for (uint32_t i = 0; i < n; ++i)
                signal[i] = static_cast<float>(state.Step(k, signal[i]));
            // Step flushes its result but stores the incoming sample as it is, so x1 and x2 are
            // flushed here once per block.
            state.Flush();
        }
        std::memcpy(out, signal, static_cast<std::size_t>(n) * sizeof(float));
    }
    return true;
}

} // namespace Corvane::dsp
