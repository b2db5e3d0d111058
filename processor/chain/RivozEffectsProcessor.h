#pragma once

#include "dsp/distortion/KestraneDistoWithCurve.h"
#include "dsp/dynamics/KestraneCompressor.h"
#include "dsp/eq/KestraneEQ.h"
#include "dsp/module/ModuleContainer.h"
#include "dsp/tools/SilenceGate.h"
#include "dsp/tools/AlignedBuffer.h"
#include "dsp/tools/Smoothers.h"
#include "processor/chain/RivozIndexMap.h"
#include "processor/reverb/ConvoReverbWrapper.h"

#include <array>
#include <cstdint>
#include <string>

namespace Corvane::Processor
{

/// The effects chain of the rivoz processor: bus equaliser, bus compressor, distortion with
/// its emphasis curve and convolution reverb, always in that order, between the engine's
/// mix and the limiter.
///
/// Each stage has a bypass parameter; "FX_Enable" drives every stage towards bypass as well
/// (a stage follows the larger of the two). Entering and leaving bypass is a linear 0.2 s
/// cross-fade between the stage's input and its output; a stage whose bypass has settled at 1
/// is not computed at all, and one that starts to fade back in is restarted first so that it
/// does not resume with the state it had when it was switched off.
///
/// Besides the stereo output the chain writes two mono analysis signals into the context's
/// auxiliary channels, when the context has them: 0 the chain input, 1 the equaliser output.
/// It reports the compressor's gain reduction (0..50 dB) as its parameter 97.
///
/// Parameters: 0..8 equaliser, 9..26 compressor, 27..36 distortion, 37..92 reverb wrapper,
/// 93..98 the chain's own (names carry no prefix: the chain's module name is empty).
class RivozEffectsProcessor
    : public dsp::ModuleContainer<dsp::KestraneEQ, dsp::KestraneCompressor, dsp::KestraneDistoWithCurve,
                                  ConvoReverbWrapper<1>>
{
    using Base = dsp::ModuleContainer<dsp::KestraneEQ, dsp::KestraneCompressor, dsp::KestraneDistoWithCurve,
                                      ConvoReverbWrapper<1>>;

public:
    enum Stage : uint32_t
    {
        kStageEq = 0,
        kStageCompressor = 1,
        kStageDistortion = 2,
        kStageReverb = 3,
        kStageCount = 4,
    };

    /// First chain index of each stage's parameters.
    static constexpr uint32_t kEqFirst = RivozIndexMap::kEffectsEqFirst;
    static constexpr uint32_t kCompressorFirst = RivozIndexMap::kEffectsCompressorFirst;
    static constexpr uint32_t kDistortionFirst = RivozIndexMap::kEffectsDistortionFirst;
    static constexpr uint32_t kReverbFirst = RivozIndexMap::kEffectsReverbFirst;
    /// The chain's own parameters (chain indices), in the order of RivozEffectsOwnParamNames.
    static constexpr uint32_t kEqBypass = RivozIndexMap::kEffectsOwnFirst;
    static constexpr uint32_t kCompressorBypass = kEqBypass + 1;
    static constexpr uint32_t kDistoBypass = kEqBypass + 2;
    static constexpr uint32_t kReverbBypass = kEqBypass + 3;
    static constexpr uint32_t kCompressorGainReduction = kEqBypass + 4;
    static constexpr uint32_t kFxEnable = kEqBypass + 5;
    static constexpr uint32_t kParamCount = RivozIndexMap::kEffectsCount;
    static_assert(kParamCount == kEqBypass + RivozIndexMap::RivozEffectsOwnParamNames.size());

    /// Ramp time of a full bypass travel, in seconds.
    static constexpr float kBypassFadeTime = 0.2f;

    /// The module name is empty in the rivoz processor (the chain's parameters carry no prefix).
    explicit RivozEffectsProcessor(std::string name = std::string());
    ~RivozEffectsProcessor() override;

    void SetUp(float sampleRate, uint32_t blockSize) override;
    void UpdateParameters(bool force) override;
    bool PrepareBlock(dsp::ModuleProcessData& data) override;
    bool Process(dsp::ModuleProcessData& data) override;

    /// The bypass ramp of a stage (1 = bypassed): for tests and displays.
    const dsp::SmootherSRL& GetBypassSmoother(Stage stage) const noexcept { return mBypass[stage]; }
    /// A stage whose bypass has settled at 1 (it is not computed).
    bool IsStageOff(Stage stage) const noexcept;

private:
    /// Runs one stage from `input` into `output` and cross-fades while its bypass moves.
    template <std::size_t K>
    void RunStage(dsp::ModuleProcessData& data, float** input, float** output);
    /// Whether stage K's own state has come to rest (needed before its silence gate sleeps).
    template <std::size_t K>
    bool StageAtRest() const noexcept;

    /// Own parameter (chain index 93..98) as a normalised value.
    float OwnNormalized(uint32_t chainIndex) const noexcept
    {
        return OwnParams()[chainIndex - kEqBypass].GetNormalizedValue();
    }
    bool OwnDirty(uint32_t chainIndex) const noexcept { return OwnParams().IsDirty(chainIndex - kEqBypass); }

    std::array<dsp::SmootherSRL, kStageCount> mBypass;
    /// The equaliser, compressor and distortion stop running in silence; the reverb knows its
    /// own tail and skips by itself.
    std::array<dsp::SilenceGate, kStageReverb> mSilence;
    dsp::AlignedBuffer mScratch; ///< scratch A, B, C (left, right each), then the ramp
    float* mScratchA[2] = {};
    float* mScratchB[2] = {};
    float* mScratchC[2] = {};
    float* mRamp = nullptr;
};

} // namespace Corvane::Processor
