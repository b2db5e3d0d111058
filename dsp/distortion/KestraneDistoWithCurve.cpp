/*
 * Surrounds a distortion child with two shelf filters and blends the filtered path in and out with
 * one ramp. SetUp sizes the scratch buffers and the fade, Initialize gives the filters their
 * sample rate, PrepareBlock aims the fade at the switch, and Process then takes one of three
 * routes: distortion alone, full curve, or cross-fade. Process reads the fade and not the
 * parameter, so PrepareBlock has to run first for a switch to take effect. Filter states and fade
 * position carry over from block to block.
 */
#include "dsp/distortion/KestraneDistoWithCurve.h"

#include "dsp/dynamics/BlockChannels.h"
#include "platform/audiomath/Decibels.h"

#include <algorithm>
#include <cmath>

namespace Corvane::dsp
{
namespace
{
// Process addresses the scratch channels as kScratch0 + c, so those two must stay adjacent.
enum : uint32_t
{
    kScratch0 = 0,
    kScratch1 = 1,
    kRamp = 2,
    kCurveBufferCount = 3,
};

std::vector<ModuleParam> MakeCurveParams()
{
    std::vector<ModuleParam> params;
    params.emplace_back("CurveOn", 2u);
    return params;
}

/// 2 pi x 310 Hz.
constexpr double kCurveOmega = 1947.7874452256717;
constexpr double kCurveQ = 0.707;
} // namespace

// ---- DistoCurveShelf ------------------------------------------------------------------

void DistoCurveShelf::SetUp(float sampleRate) noexcept
{
    const double A = ::platform::audiomath::DbToBellAmplitude(static_cast<double>(mGainDb));
    // Radians per sample, about 0.0406 at 48 kHz; a new sample rate therefore needs a new call.
    const double w0 = kCurveOmega / static_cast<double>(sampleRate);
    const double alpha = std::sin(w0) / (2.0 * kCurveQ);
    mCoefficients = ::platform::audiomath::BiquadDesign::LowShelf(A, alpha, std::cos(w0));
    // Scaling just the numerator multiplies the output and leaves the poles alone. The factors 2
    // and 0.5 of the two shelves cancel out.
    mCoefficients.b0 *= mOutputFactor;
    mCoefficients.b1 *= mOutputFactor;
    mCoefficients.b2 *= mOutputFactor;
    Reset();
}

void DistoCurveShelf::Reset() noexcept
{
    mState[0].Reset();
    mState[1].Reset();
}

void DistoCurveShelf::Process(uint32_t channel, const float* in, float* out, uint32_t n) noexcept
{
    // The mask keeps the index within the two states; channel 2 would share the state of channel
    // 0.
    BiquadStateTDF2& state = mState[channel & 1u];
    for (uint32_t k = 0; k < n; ++k)
        out[k] = static_cast<float>(state.Step(mCoefficients, in[k]));
    state.Flush();
}

// ---- KestraneDistoWithCurve -----------------------------------------------------------

KestraneDistoWithCurve::KestraneDistoWithCurve(std::string name)
    : Container(kChildArgs, std::move(name), 4, 4, MakeCurveParams(), std::string("KestraneDisto"),
                KestraneDistoCurveEmph{}, KestraneDistoCurveDeEmph{})
{
}

void KestraneDistoWithCurve::ResetCurves() noexcept
{
    GetChild<1>().Reset();
    GetChild<2>().Reset();
}

void KestraneDistoWithCurve::Initialize(float sampleRate, uint32_t blockSize)
{
    GetChild<1>().SetUp(sampleRate);
    GetChild<2>().SetUp(sampleRate);
    Container::Initialize(sampleRate, blockSize);
}

void KestraneDistoWithCurve::Restart(bool markDirty)
{
    Container::Restart(markDirty);
    ResetCurves();
}

void KestraneDistoWithCurve::SetUp(float sampleRate, uint32_t blockSize)
{
    // The curve routes of Process compare the block length with this size before they touch the
    // buffers.
    mBuffers.Allocate(kCurveBufferCount, blockSize);
    mCurveFade.SetTime(0.1f);
    mCurveFade.SetStride(1);
    mCurveFade.SetRange(1.0f);
    mCurveFade.SetSampleRate(sampleRate);
    mCurveFade.UpdateCoefficients();
}

bool KestraneDistoWithCurve::PrepareBlock(ModuleProcessData&)
{
    // Index 0 counts within the container's own parameters; seen from outside it is kCurveOn, 9.
    const float wanted = OwnParams()[0].GetNormalizedValue() > 0.5f ? 1.0f : 0.0f;
    if (NeedsUpdate())
        mCurveFade.Jump(wanted);
    else if (OwnParams().IsDirty(0))
    {
        // Switching on from fully off starts the curve filters from silence.
        if (mCurveFade.GetCurrent() == 0.0f && mCurveFade.GetTarget() == 0.0f && wanted == 1.0f)
            ResetCurves();
        // A reversal in mid-fade keeps the filter states, which have been running all along, and
        // the ramp turns round from its current value.
        mCurveFade.SetTarget(wanted);
    }
    return true;
}

void KestraneDistoWithCurve::RunDisto(const ModuleProcessData& data, float* const* inputs, bool intoScratch)
{
    // The record's channel pointers are not const; the distortion only reads its inputs.
    float* in[4] = {inputs[0], inputs[1], const_cast<float*>(InputChannel(data, 2)),
                    const_cast<float*>(InputChannel(data, 3))};
    float* out[4] = {intoScratch ? mBuffers.Channel(kScratch0) : OutputChannel(data, 0),
                     intoScratch ? mBuffers.Channel(kScratch1) : OutputChannel(data, 1), OutputChannel(data, 2),
                     OutputChannel(data, 3)};
    // The arrays hold four channels, so larger counts are cut: 6 inputs become 4, while 2 stay 2.
    ModuleProcessData child =
        WithChannels(data, in, std::min(data.nbInputs, 4u), out, std::min(data.nbOutputs, 4u));
    RunModule(GetChild<0>(), child);
}

bool KestraneDistoWithCurve::Process(ModuleProcessData& data)
{
    const uint32_t n = data.nbFrames;
    // Taken before the ramp is rendered: the fade may reach its target within this block, and both
    // cross-fades below must still follow the same decision.
    const bool settled = mCurveFade.GetCurrent() == mCurveFade.GetTarget();
    if (settled && mCurveFade.GetCurrent() == 0.0f)
    {
        // The filters stand still on this route, so their states go stale until PrepareBlock
        // clears them at the next switch-on.
        RunModule(GetChild<0>(), data);
        return true;
    }
    if (n > mBuffers.GetFrames())
        return true;

    const uint32_t channels =
        (data.nbInputs > 1 && InputChannel(data, 1) != nullptr && OutputChannel(data, 1) != nullptr) ? 2 : 1;
    const float* in[2] = {InputChannel(data, 0), InputChannel(data, 1)};
    float* out[2] = {OutputChannel(data, 0), OutputChannel(data, 1)};
    if (in[0] == nullptr || out[0] == nullptr)
        return true;
    KestraneDistoCurveEmph& emphasis = GetChild<1>();
    KestraneDistoCurveDeEmph& deEmphasis = GetChild<2>();
    float* ramp = mBuffers.Channel(kRamp);
    if (!settled)
        mCurveFade.ProcessBlock(ramp, n);

    // Emphasis into the outputs, which then feed the distortion. While the curve fades, the
    // emphasis goes to a scratch buffer first: the outputs may be the inputs, and the cross-fade
    // still needs the dry input.
    for (uint32_t c = 0; c < channels; ++c)
    {
        if (settled)
        {
            emphasis.Process(c, in[c], out[c], n);
            continue;
        }
        float* emphasised = mBuffers.Channel(kScratch0 + c);
        emphasis.Process(c, in[c], emphasised, n);
        for (uint32_t k = 0; k < n; ++k)
            out[c][k] = (1.0f - ramp[k]) * in[c][k] + ramp[k] * emphasised[k];
    }
    float* distoIn[2] = {out[0], channels == 2 ? out[1] : nullptr};
    // The emphasised scratch data is already mixed into the outputs, so the distortion may
    // overwrite it. Its result stays in scratch because the second cross-fade needs the signal
    // from before the de-emphasis.
    RunDisto(data, distoIn, true);

    for (uint32_t c = 0; c < channels; ++c)
    {
        const float* scratch = mBuffers.Channel(kScratch0 + c);
        deEmphasis.Process(c, scratch, out[c], n);
        // out[c] holds the de-emphasised signal here. With a ramp of 0.25 the result is 0.75 of
        // the scratch signal plus 0.25 of the filtered one.
        if (!settled)
            for (uint32_t k = 0; k < n; ++k)
                out[c][k] = (1.0f - ramp[k]) * scratch[k] + ramp[k] * out[c][k];
    }
    return true;
}

} // namespace Corvane::dsp
