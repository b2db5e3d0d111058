#include "processor/chain/RivozEffectsProcessor.h"

#include "processor/synth/InPlaceChild.h"
#include "processor/synth/PlainValue.h"
#include "processor/synth/SynthLevelParams.h"

#include <algorithm>
#include <vector>

namespace Corvane::Processor
{
namespace
{
using dsp::ModuleParam;
namespace Names = RivozIndexMap;

/// A compressor gain reduction this small (dB) is unity gain up to rounding.
constexpr float kRestingReductionDb = 1e-5f;

std::vector<ModuleParam> MakeOwnParams()
{
    std::vector<ModuleParam> params;
    for (uint32_t i = 0; i < 4; ++i)
        params.push_back(MappedParam(std::string(Names::RivozEffectsOwnParamNames[i]).c_str(), ParamKind::kPlain, 0.0f, 1.0f));
    params.push_back(MappedParam(std::string(Names::RivozEffectsOwnParamNames[4]).c_str(), ParamKind::kLinear, 0.0f, 50.0f));
    params.push_back(MappedParam(std::string(Names::RivozEffectsOwnParamNames[5]).c_str(), ParamKind::kPlain, 0.0f, 1.0f));
    return params;
}

/// out = (1 - ramp) * out + ramp * in, per sample and channel.
void CrossFade(float* const* output, float* const* input, const float* ramp, uint32_t n) noexcept
{
    for (uint32_t c = 0; c < 2; ++c)
    {
        float* out = output[c];
        const float* in = input[c];
        for (uint32_t i = 0; i < n; ++i)
            out[i] = (1.0f - ramp[i]) * out[i] + ramp[i] * in[i];
    }
}

/// Mono analysis signal (left + right) / 2 into an auxiliary channel.
void MonoSum(float* aux, float* const* stereo, uint32_t n) noexcept
{
    for (uint32_t i = 0; i < n; ++i)
        aux[i] = (stereo[0][i] + stereo[1][i]) * 0.5f;
}

float* AuxChannel(const dsp::ModuleProcessData& data, uint32_t index) noexcept
{
    return data.auxOutputs != nullptr && index < data.nbAuxOutputs ? data.auxOutputs[index] : nullptr;
}
} // namespace

RivozEffectsProcessor::RivozEffectsProcessor(std::string name)
    : Base(dsp::kChildArgs, std::move(name), 2, 2, MakeOwnParams(), std::string(Names::kEqName),
           std::string(Names::kCompressorName), std::string(Names::kDistortionWithCurveName),
           BuildChild<ConvoReverbWrapper<1>>(MakeBuiltInImpulseTable(), std::string(Names::kReverbWrapperName)))
{
    for (dsp::SmootherSRL& smoother : mBypass)
    {
        smoother.SetTime(kBypassFadeTime);
        smoother.SetRange(1.0f);
        smoother.SetStride(1);
        smoother.Jump(0.0f);
    }

    using namespace ParamKind;
    // The equaliser's bands reach 10 Hz..22 kHz here (its own range ends at 30 kHz).
    for (uint32_t band = 0; band < 3; ++band)
        SetParamMapping(kEqFirst + band, kExponential, 10.0f, 22000.0f, 7.6f, 0.5f);
    // The compressor's "Behavior" covers only its lower half.
    SetParamMapping(kCompressorFirst + dsp::KestraneCompressor::kBehavior, kLinear, 0.0f, 0.5f);
    // Distortion: harmonic shaper type 0, narrowed gains, automatic level compensation on.
    SetParamValue(30, 0.0f);                                  // HarmDistType
    SetParamMapping(27, kLinear, -25.0f, 5.0f);               // HarmDistGain
    SetParamMapping(28, kExponential, -25.0f, -15.0f, 13.3f); // OverdriveGain
    SetParamValue(33, 1.0f);                                  // AutoComp
    SetParamNormalized(35, 1.0f);                             // ConfAutoCompAlt
    // Reverb: decay, stretch, pre-delay and dry/wet laws; impulse changes apply at once.
    SetParamMapping(40, kExponential, 0.0f, 1.0f, -1.7f);    // Decay
    SetParamMapping(41, kLinear, 0.5f, 1.5f);                 // Stretch
    SetParamValue(44, 1.0f);                                  // ImpulseUpdateBehaviour
    SetParamMapping(39, kExponential, 0.0f, 200.0f, 2.0f);    // PreDelayMs
    SetParamMapping(84, kExponential, 0.0f, 1.0f, 2.77f);     // DryWet_Internal
}

RivozEffectsProcessor::~RivozEffectsProcessor() = default;

void RivozEffectsProcessor::SetUp(float sampleRate, uint32_t blockSize)
{
    mScratch.Allocate(7, blockSize);
    mScratchA[0] = mScratch.Channel(0);
    mScratchA[1] = mScratch.Channel(1);
    mScratchB[0] = mScratch.Channel(2);
    mScratchB[1] = mScratch.Channel(3);
    mScratchC[0] = mScratch.Channel(4);
    mScratchC[1] = mScratch.Channel(5);
    mRamp = mScratch.Channel(6);
    for (dsp::SmootherSRL& smoother : mBypass)
    {
        smoother.SetSampleRate(sampleRate);
        smoother.SetStride(1);
        smoother.UpdateCoefficients();
    }
    // Longer than any stage's look-ahead or oversampling delay.
    for (dsp::SilenceGate& gate : mSilence)
        gate.SetHold(static_cast<uint64_t>(0.25f * sampleRate));
}

void RivozEffectsProcessor::UpdateParameters(bool)
{
    for (dsp::SilenceGate& gate : mSilence)
        gate.Reset();
    // A reset takes the bypass parameters alone; "FX_Enable" joins at the next PrepareBlock.
    for (uint32_t stage = 0; stage < kStageCount; ++stage)
        mBypass[stage].Jump(OwnNormalized(kEqBypass + stage));
}

bool RivozEffectsProcessor::PrepareBlock(dsp::ModuleProcessData&)
{
    const bool fxDirty = OwnDirty(kFxEnable);
    const float fx = OwnNormalized(kFxEnable);
    for (uint32_t stage = 0; stage < kStageCount; ++stage)
        if (fxDirty || OwnDirty(kEqBypass + stage))
            mBypass[stage].SetTarget(std::max(fx, OwnNormalized(kEqBypass + stage)));
    return true;
}

bool RivozEffectsProcessor::IsStageOff(Stage stage) const noexcept
{
    const dsp::SmootherSRL& smoother = mBypass[stage];
    return smoother.GetTarget() == smoother.GetCurrent() && smoother.GetCurrent() == 1.0f;
}

template <std::size_t K>
bool RivozEffectsProcessor::StageAtRest() const noexcept
{
    if constexpr (K == kStageDistortion)
    {
        // Its shown meters and their followers fallen to nothing, where running on leaves them.
        return GetChild<kStageDistortion>().GetChild<0>().AreMetersAtRest();
    }
    else if constexpr (K != kStageCompressor)
        return true;
    else
    {
        // Its detector and gain reduction released: a restart then gives what running on would.
        const auto& compressor = GetChild<kStageCompressor>();
        using dsp::KestraneCompressor;
        return compressor.AreDetectorsAtRest() &&
               PlainValueOf(compressor, KestraneCompressor::kDisplayGR1) >= -kRestingReductionDb &&
               PlainValueOf(compressor, KestraneCompressor::kDisplayGR2) >= -kRestingReductionDb;
    }
}

template <std::size_t K>
void RivozEffectsProcessor::RunStage(dsp::ModuleProcessData& data, float** input, float** output)
{
    auto& stage = GetChild<K>();
    dsp::SmootherSRL& bypass = mBypass[K];
    // Fading back in after a full bypass: start from a clean state.
    if (bypass.GetCurrent() == 1.0f && bypass.GetTarget() < 1.0f)
        stage.Restart(true);

    if constexpr (K < kStageReverb)
    {
        dsp::SilenceGate& gate = mSilence[K];
        // A fade or a parameter change keeps the stage running, so its smoothers glide as they
        // would through silence.
        if (bypass.GetTarget() != bypass.GetCurrent() || stage.HasDirtyParams())
            gate.Reset();
        else if (gate.Skips(input, 2, data.nbFrames))
        {
            for (uint32_t c = 0; c < 2; ++c)
                std::fill(output[c], output[c] + data.nbFrames, 0.0f);
            return;
        }
        else if (gate.Woke())
            stage.Restart(true); // parameters met while asleep apply at once, as after the silence
    }

    // PrepareBlock, then Process only when the stage takes two channels each way.
    dsp::ModuleProcessData stageData = dsp::WithChannels(data, input, 2, output, 2);
    dsp::RunModule(stage, stageData);
    if constexpr (K < kStageReverb)
        if (bypass.GetTarget() == bypass.GetCurrent())
            mSilence[K].Observe(output, 2, data.nbFrames, StageAtRest<K>());

    if (bypass.GetTarget() != bypass.GetCurrent())
    {
        bypass.ProcessBlock(mRamp, data.nbFrames);
        CrossFade(output, input, mRamp, data.nbFrames);
    }
}

bool RivozEffectsProcessor::Process(dsp::ModuleProcessData& data)
{
    const uint32_t n = data.nbFrames;
    float** in = data.inputs;
    float** out = data.outputs;
    float* aux0 = AuxChannel(data, 0);
    float* aux1 = AuxChannel(data, 1);
    auto setGainReduction = [this](float dB) { OwnParams().SetValue(kCompressorGainReduction - kEqBypass, dB); };

    const bool eqOff = IsStageOff(kStageEq);
    const bool compressorOff = IsStageOff(kStageCompressor);
    const bool distortionOff = IsStageOff(kStageDistortion);
    const bool reverbOff = IsStageOff(kStageReverb);

    if (eqOff && compressorOff && distortionOff && reverbOff)
    {
        for (uint32_t c = 0; c < 2; ++c)
            if (out[c] != in[c])
                std::copy(in[c], in[c] + n, out[c]);
        if (aux0 != nullptr)
            MonoSum(aux0, in, n);
        if (aux1 != nullptr)
            MonoSum(aux1, in, n);
        setGainReduction(0.0f);
        return true;
    }

    if (aux0 != nullptr)
        MonoSum(aux0, in, n);
    float** running = in;

    if (!eqOff)
    {
        float** destination = compressorOff && distortionOff && reverbOff ? out : mScratchA;
        RunStage<kStageEq>(data, running, destination);
        if (aux1 != nullptr)
            MonoSum(aux1, destination, n);
        running = destination;
    }
    else if (aux1 != nullptr)
        MonoSum(aux1, in, n);

    if (!compressorOff)
    {
        float** destination = distortionOff && reverbOff ? out : mScratchB;
        RunStage<kStageCompressor>(data, running, destination);
        running = destination;
        const float display = PlainValueOf(GetChild<kStageCompressor>(), dsp::KestraneCompressor::kDisplayGR1);
        setGainReduction(std::clamp(-display, 0.0f, 50.0f));
    }
    else
        setGainReduction(0.0f);

    if (!distortionOff)
    {
        float** destination = reverbOff ? out : mScratchC;
        RunStage<kStageDistortion>(data, running, destination);
        running = destination;
    }

    if (!reverbOff)
        RunStage<kStageReverb>(data, running, out);
    return true;
}

} // namespace Corvane::Processor
