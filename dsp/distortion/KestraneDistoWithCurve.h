#pragma once

#include "dsp/distortion/KestraneDisto.h"
#include "dsp/eq/Biquad.h"
#include "dsp/module/ModuleContainer.h"
#include "dsp/tools/AlignedBuffer.h"
#include "dsp/tools/Smoothers.h"
#include "platform/audiomath/Biquad.h"

#include <cstdint>
#include <string>

namespace Corvane::dsp
{

/// A fixed low shelf at 310 Hz (Q 0.707) with an output factor, per channel, double
/// precision, transposed direct form II. Not a module: it has no parameters.
class DistoCurveShelf
{
public:
    DistoCurveShelf(float gainDb, double outputFactor) noexcept : mGainDb(gainDb), mOutputFactor(outputFactor) {}

    /// Coefficients for the sample rate; states cleared.
    void SetUp(float sampleRate) noexcept;
    void Reset() noexcept;
    /// Filters n samples of channel c (in and out may be the same buffer).
    void Process(uint32_t channel, const float* in, float* out, uint32_t n) noexcept;

    const ::platform::audiomath::BiquadCoefficients& GetCoefficients() const noexcept { return mCoefficients; }

private:
    float mGainDb;
    double mOutputFactor;
    ::platform::audiomath::BiquadCoefficients mCoefficients;
    BiquadStateTDF2 mState[2];
};

/// The emphasis before the distortion: 12 dB less low end, output x 2.
class KestraneDistoCurveEmph : public DistoCurveShelf
{
public:
    KestraneDistoCurveEmph() noexcept : DistoCurveShelf(-12.0f, 2.0) {}
};

/// The matching de-emphasis after the distortion: 12 dB more low end, output x 0.5.
class KestraneDistoCurveDeEmph : public DistoCurveShelf
{
public:
    KestraneDistoCurveDeEmph() noexcept : DistoCurveShelf(12.0f, 0.5) {}
};

/// The bus distortion with an optional emphasis curve: a 310 Hz low-shelf cut before the
/// distortion and the matching boost after it, so that the low end distorts less. Switching
/// the curve ("CurveOn") cross-fades over 0.1 s.
///
/// Parameters 0..8 are the distortion's, 9 is "CurveOn". Channels as the distortion's.
class KestraneDistoWithCurve : public ModuleContainer<KestraneDisto, KestraneDistoCurveEmph, KestraneDistoCurveDeEmph>
{
    using Container = ModuleContainer<KestraneDisto, KestraneDistoCurveEmph, KestraneDistoCurveDeEmph>;

public:
    static constexpr uint32_t kCurveOn = KestraneDisto::kParamCount; ///< container index 9

    explicit KestraneDistoWithCurve(std::string name = "KestraneDistoWithCurve");

    void Initialize(float sampleRate, uint32_t blockSize) override;
    void Restart(bool markDirty) override;
    void SetUp(float sampleRate, uint32_t blockSize) override;
    bool PrepareBlock(ModuleProcessData& data) override;
    bool Process(ModuleProcessData& data) override;

    KestraneDisto& GetDisto() noexcept { return GetChild<0>(); }
    const KestraneDisto& GetDisto() const noexcept { return GetChild<0>(); }
    float GetCurveFade() const noexcept { return mCurveFade.GetCurrent(); }

private:
    /// Runs the distortion on its channels (scratch outputs when `intoScratch`).
    void RunDisto(const ModuleProcessData& data, float* const* inputs, bool intoScratch);
    void ResetCurves() noexcept;

    SmootherSRL mCurveFade;
    AlignedBuffer mBuffers; ///< scratch left, scratch right, ramp
};

} // namespace Corvane::dsp
