#pragma once

#include "dsp/tools/AlignedBuffer.h"
#include "dsp/tools/SilenceGate.h"
#include "dsp/tools/Smoothers.h"
#include "processor/chain/RivozEffectsProcessor.h"
#include "processor/curve/FunctionTool.h"
#include "processor/engine/OrroEngine.h"
#include "processor/hammercore/HeldNotes.h"
#include "processor/limiter/Limiter.h"
#include "processor/synth/SynthProcessor.h"

#include <cstdint>

namespace Corvane::Processor
{

using HammerCoreFrame = SynthProcessor<64, 10, 1, OrroEngine, FunctionTool<20, 0>, RivozEffectsProcessor, Limiter>;

/// The sound processor of the instrument, one per instrument slot.
///
/// MIDI notes pass the velocity curve and, when a tuning master is present, its note filter
/// and retuning, and become engine note commands; the engine renders close and ambient
/// microphones (four channels), which are mixed with an equal-power law by "Ambient Mics";
/// then come the effects chain, "Master Volume" and the switchable output limiter (switching
/// it fades the output out and back in over 0.1 s each), and last the frame's synth master
/// volume and meter.
///
/// "Rivoz Model" and the microphone-setup parameters choose the engine state: a change
/// restarts the processor and loads the model's blobs; chosen interactively (not after a
/// reset), a model brings its own tuning, hammer ratios and preserved values and reports them
/// back to the host, and a microphone setup keeps the user's values and sets its ambient
/// amount.
///
/// Controllers, pitch bend and aftertouch in the event list are ignored: pedals and bend are
/// engine parameters the host writes (global indices 0..56).
class HammerCore : public HammerCoreFrame
{
public:
    /// Global indices of the processor's own parameters.
    enum OwnParam : uint32_t
    {
        kPitchCenter = 350,
        kPitchTranspose = 351,
        kHammerHardness = 352,
        kRivozModel = 353,
        kMicSetupAmerican = 354,
        kMicSetupGerman = 355,
        kMicSetupJapanese = 356,
        kMicSetupGrand = 357,
        kMicSetupUpright = 358,
        kMicSetupType = 359,
        kMasterVolume = 360,
        kAmbientMics = 361,
        kMultiCore = 362,
        kMaximumPolyphony = 363,
        kPolyphonyHardLimit = 364,
        kLimiterEnable = 365,
        kOutLimiterClip = 366,
        kMidiVelocityFeedback = 367,
        kOwnParamEnd = 368,
    };

    /// Engine parameters whose values survive a model or microphone change, in this order.
    static constexpr uint32_t kPreservedEngineParams[14] = {12, 11, 9, 36, 35, 48, 49, 52, 41, 44, 50, 51, 46, 47};

    HammerCore();
    ~HammerCore() override;

    void SetSampleRateAndBlock(float sampleRate, uint32_t blockSize) override;
    void OnReset(bool markAllDirty) override;
    bool OnPrepareBlock(dsp::ModuleProcessData& data) override;
    bool ProcessBlock(dsp::ModuleProcessData& data) override;
    void ValueToText(uint32_t globalIndex, std::size_t capacity, char* out) override;

    OrroEngine& GetEngine() noexcept { return GetChild<0>(); }
    const OrroEngine& GetEngine() const noexcept { return GetChild<0>(); }
    FunctionTool<20, 0>& GetVelocityCurve() noexcept { return GetChild<1>(); }
    RivozEffectsProcessor& GetEffects() noexcept { return GetChild<2>(); }
    Limiter& GetLimiter() noexcept { return GetChild<3>(); }

    /// Rate of the last set-up (after the adaptor's clamp).
    float GetSampleRate() const noexcept { return mSampleRate; }
    /// Engine channel c (0/1 close, 2/3 ambient) of the last block.
    const float* GetEngineOutput(uint32_t c) const noexcept { return c < 4 ? mEngineOut[c] : nullptr; }
    int32_t GetCurrentModel() const noexcept { return mCurrentModel; }
    int32_t GetCurrentMicKind() const noexcept { return mCurrentMicKind; }
    int32_t GetCurrentMicIndex() const noexcept { return mCurrentMicIndex; }
    float GetHammerRatioRivoz() const noexcept { return mHammerRatioRivoz; }
    float GetHammerRatioMezzo() const noexcept { return mHammerRatioMezzo; }
    bool IsLimiterActive() const noexcept { return mLimiterActive; }
    const HeldNotes& GetHeldNotes() const noexcept { return mHeldNotes; }

private:
    void ApplyRivozModel();
    void HandleNoteEvents(const dsp::ModuleProcessData& data);
    void SendNoteCommand(int32_t command, uint8_t note, float value, int32_t flag = 0);

    uint32_t Local(uint32_t globalIndex) const noexcept { return globalIndex - FirstSynthIndex(); }
    float OwnValue(uint32_t globalIndex) const noexcept { return OwnParams()[Local(globalIndex)].GetValue(); }
    float OwnNormalized(uint32_t globalIndex) const noexcept
    {
        return OwnParams()[Local(globalIndex)].GetNormalizedValue();
    }
    bool OwnDirty(uint32_t globalIndex) const noexcept { return OwnParams().IsDirty(Local(globalIndex)); }
    void SetOwnValue(uint32_t globalIndex, float value) noexcept { OwnParams().SetValue(Local(globalIndex), value); }
    void SetOwnNormalized(uint32_t globalIndex, float x) noexcept { OwnParams().SetNormalized(Local(globalIndex), x); }
    /// An output value: stored without marking the parameter dirty.
    void StoreOwnOutput(uint32_t globalIndex, float x) noexcept { OwnParams()[Local(globalIndex)].StoreNormalized(x); }

    float mSampleRate = 0.0f;
    float mHammerRatioRivoz = 0.4f;
    float mHammerRatioMezzo = 0.6f;
    int32_t mCurrentModel = -1;
    int32_t mCurrentMicKind = -1;
    int32_t mCurrentMicIndex = -1;
    bool mNoteStruck = false; ///< a note-on has reached the engine since construction

    dsp::AlignedBuffer mChannelStore; ///< engine 0..3, ramp, mix 0..1, limiter input 0..1
    float* mEngineOut[4] = {};
    float* mMix[2] = {};
    float* mLimiterIn[2] = {};
    float* mRamp = nullptr;

    dsp::SmootherSRL mOutputGate;
    dsp::SmootherLPF mMasterVolume;
    dsp::SmootherLPF mAmbientLevel;
    dsp::SmootherSRL mLimiterSwitch;
    bool mLimiterActive = false;
    dsp::SilenceGate mLimiterSilence; ///< the limiter stops running once its release has ended
    HeldNotes mHeldNotes;
};

} // namespace Corvane::Processor
