#pragma once

#include "dsp/module/ModuleContainer.h"
#include "dsp/tools/AlignedBuffer.h"
#include "dsp/tools/Smoothers.h"
#include "platform/mts/MtsClient.h"
#include "processor/limiter/DigitalPPMN.h"
#include "processor/synth/InPlaceChild.h"
#include "processor/synth/OutputPacketManager.h"
#include "processor/synth/PlainValue.h"
#include "processor/synth/SynthLevelParams.h"
#include "platform/audiomath/Decibels.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::Processor
{

/// Data of one data parameter, as the frame's hook answers it.
struct ParamData
{
    const void* data = nullptr;
    uint32_t size = 0;
};

/// Builds the module tree of a synthesizer-style processor (engine, curve, effects, limiter,
/// in that parameter order; an empty name, no inputs, two outputs) and its synth-level
/// parameters, which the tree numbers after the modules' parameters.
template <uint32_t NbOutputPackets, uint32_t NbOutputData, int Variant, typename Engine, typename Curve,
          typename Effects, typename OutputLimiter>
class ConstructionHelper : public dsp::ModuleContainer<Engine, Curve, Effects, OutputLimiter>
{
protected:
    using Tree = dsp::ModuleContainer<Engine, Curve, Effects, OutputLimiter>;

    template <typename EngineArg, typename CurveArg, typename EffectsArg, typename LimiterArg>
    ConstructionHelper(EngineArg&& engineArg, CurveArg&& curveArg, EffectsArg&& effectsArg, LimiterArg&& limiterArg)
        : Tree(dsp::kChildArgs, std::string(), 0, 2, MakeSynthLevelParams(), std::forward<EngineArg>(engineArg),
               std::forward<CurveArg>(curveArg), std::forward<EffectsArg>(effectsArg),
               std::forward<LimiterArg>(limiterArg))
    {
    }
};

/// The frame of a synthesizer-style processor: its module tree and synth-level parameters,
/// the queue of values reported back to the host, the smoothed synth master volume, the
/// output peak meter, the microtuning client and the fixed order of a block:
///
///   PrepareBlock: GUI flag, master-volume target, tuning-master flag, then OnPrepareBlock.
///   Process:      ProcessBlock (the derived processor renders into the outputs), master
///                 volume on both outputs, meter (when shown).
///
/// The derived processor plugs in through the hooks SetSampleRateAndBlock (end of SetUp),
/// OnReset (end of UpdateParameters), OnPrepareBlock and ProcessBlock. Everything runs on the
/// thread that drives the processor; nothing locks and nothing allocates after SetUp.
///
/// `Variant` is kept as a tag of the processor family; it changes nothing here. `NbOutputData`
/// sizes no queue: no processor of this family reports data parameters (see the adaptor).
template <uint32_t NbOutputPackets, uint32_t NbOutputData, int Variant, typename Engine, typename Curve,
          typename Effects, typename OutputLimiter>
class SynthProcessor
    : public ConstructionHelper<NbOutputPackets, NbOutputData, Variant, Engine, Curve, Effects, OutputLimiter>
{
    using Helper = ConstructionHelper<NbOutputPackets, NbOutputData, Variant, Engine, Curve, Effects, OutputLimiter>;

public:
    using Tree = typename Helper::Tree;
    using Meter = DigitalPPMN<2>;
    using PacketQueue = OutputPacketManager<NbOutputPackets>;

    ~SynthProcessor() override
    {
        mMtsClient.reset(); // deregister before the modules go
    }

    // ---- Module operations ------------------------------------------------------------

    /// Synth-level writes also act: "Panic" (0.5 or more) restarts the processor with every
    /// parameter dirty; the end of "PresetLoading" restarts it keeping the dirty flags.
    bool SetParamNormalized(uint32_t index, float normalised) override
    {
        const uint32_t first = FirstSynthIndex();
        if (index < first)
            return Tree::SetParamNormalized(index, normalised);
        const uint32_t local = index - first;
        if (local >= this->GetOwnParamCount())
            return true;
        Tree::SetParamNormalized(index, normalised);

        if (local == SynthLevel::kPanic && normalised >= 0.5f)
        {
            this->Restart(true);
            OnPanic();
        }
        else if (local == SynthLevel::kPresetLoading)
        {
            mPresetLoading = this->OwnParams()[local].GetNormalizedValue() >= 0.5f;
            mOutputPackets.SetRefusing(mPresetLoading);
            if (!mPresetLoading)
            {
                this->Restart(false);
                mPresetLoadedOnce = true;
            }
            OnPresetLoadingChanged(mPresetLoading);
        }
        return true;
    }

    void SetUp(float sampleRate, uint32_t blockSize) override
    {
        mMasterGain.SetSampleRate(sampleRate);
        mMasterGain.SetTime(kMasterGainTime);
        mMasterGain.UpdateCoefficients();
        mGainRamp.Allocate(1, blockSize);
        mMeter.SetUp(sampleRate, blockSize);
        mMeter.UpdateParameters(true);
        mMeter.SetNeedsUpdate(true);
        mMeter.SetAllParamsDirty(true);
        SetSampleRateAndBlock(sampleRate, blockSize);
    }

    void UpdateParameters(bool markAllDirty) override
    {
        mMasterGain.Jump(::platform::audiomath::DbToGain(SynthValue(SynthLevel::kMasterVolume)));
        mMeter.UpdateParameters(markAllDirty);
        mMeter.SetNeedsUpdate(true);
        if (markAllDirty)
            mMeter.SetAllParamsDirty(true);
        OnReset(markAllDirty);
    }

    bool PrepareBlock(dsp::ModuleProcessData& data) override
    {
        auto& own = this->OwnParams();
        if (own.IsDirty(SynthLevel::kGuiVisible))
            mGuiVisible = own[SynthLevel::kGuiVisible].GetNormalizedValue() >= 0.5f;
        if (own.IsDirty(SynthLevel::kMasterVolume))
            mMasterGain.SetTarget(::platform::audiomath::DbToGain(SynthValue(SynthLevel::kMasterVolume)));
        if (mMtsClient)
            own[SynthLevel::kMtsHasMaster].StoreNormalized(mMtsClient->HasMaster() ? 1.0f : 0.0f);
        return OnPrepareBlock(data);
    }

    bool Process(dsp::ModuleProcessData& data) override
    {
        const bool result = ProcessBlock(data);
        ApplyMasterGain(data);
        if (data.offline != 1 && !mPresetLoading && mPresetLoadedOnce && mGuiVisible)
        {
            dsp::ModuleProcessData meterData = dsp::WithChannels(data, data.outputs, data.nbOutputs, nullptr, 0);
            dsp::RunModule(mMeter, meterData);
            auto& own = this->OwnParams();
            own[SynthLevel::kVuLevelLeft].StoreNormalized(mMeter.GetParamNormalized(0));
            own[SynthLevel::kVuLevelRight].StoreNormalized(mMeter.GetParamNormalized(1));
        }
        return result;
    }

    // ---- Frame operations -------------------------------------------------------------

    /// Plain value of any parameter of the processor; 0 beyond them all.
    float GetPlainValue(uint32_t globalIndex) const noexcept
    {
        const uint32_t first = FirstSynthIndex();
        if (globalIndex >= first)
        {
            const uint32_t local = globalIndex - first;
            return local < this->GetOwnParamCount() ? this->OwnParams()[local].GetValue() : 0.0f;
        }
        return plain_value_detail::FromChildren(static_cast<const Tree&>(*this), globalIndex,
                                                std::make_index_sequence<Tree::kChildCount>{});
    }

    /// Queue of reported values (the adaptor empties it after each block).
    PacketQueue& GetOutputPackets() noexcept { return mOutputPackets; }
    /// Queues a reported value; refused while a preset loads or when the queue is full.
    bool PushOutputPacket(uint32_t globalIndex, float normalised) noexcept
    {
        return mOutputPackets.Push(globalIndex, normalised);
    }

    /// Global index of the first synth-level parameter (the modules' total).
    uint32_t FirstSynthIndex() const noexcept { return this->GetChildrenParamCount(); }
    /// Global index of the first parameter the derived processor added.
    uint32_t FirstDerivedIndex() const noexcept { return FirstSynthIndex() + SynthLevel::kCount; }

    bool IsPresetLoading() const noexcept { return mPresetLoading; }
    bool HasPresetLoadedOnce() const noexcept { return mPresetLoadedOnce; }
    bool IsGuiVisible() const noexcept { return mGuiVisible; }
    platform::mts::MtsClient* GetMtsClient() noexcept { return mMtsClient.get(); }
    const Meter& GetMeter() const noexcept { return mMeter; }

    // ---- Hooks ------------------------------------------------------------------------

    /// End of SetUp: the derived processor's buffers and rate-dependent state.
    virtual void SetSampleRateAndBlock(float sampleRate, uint32_t blockSize) {}
    /// End of UpdateParameters (Initialize, Restart, end of a preset load).
    virtual void OnReset(bool markAllDirty) {}
    /// Start of Process: renders the block into the context's two outputs.
    virtual bool ProcessBlock(dsp::ModuleProcessData& data) { return true; }
    /// End of PrepareBlock: the derived processor's per-block parameter work.
    virtual bool OnPrepareBlock(dsp::ModuleProcessData& data) = 0;
    /// After the restart that a "Panic" write caused.
    virtual void OnPanic() {}
    /// After "PresetLoading" was written (its new state).
    virtual void OnPresetLoadingChanged(bool loading) {}
    /// Data write of a data parameter; no parameter of this family takes data.
    virtual bool SetParamData(uint32_t index, const void* data, uint32_t size) { return false; }
    /// Display text of a parameter into `out` (capacity bytes); default: empty text.
    virtual void ValueToText(uint32_t globalIndex, std::size_t capacity, char* out)
    {
        if (capacity > 0 && out != nullptr)
            out[0] = '\0';
    }
    /// Latency added by the processing itself.
    virtual int32_t GetProcessingLatency() const { return 0; }
    /// Data of a data parameter; no parameter of this family has any.
    virtual ParamData GetParamData(uint32_t index) const { return {}; }

protected:
    template <typename EngineArg, typename EffectsArg>
    SynthProcessor(std::vector<dsp::ModuleParam> derivedParams, std::string curveName, EngineArg&& engineArg,
                   EffectsArg&& effectsArg)
        : Helper(std::forward<EngineArg>(engineArg), std::move(curveName), std::forward<EffectsArg>(effectsArg),
                 std::string("Limiter")),
          mMeter(std::string("DigitalPPM"))
    {
        if (platform::mts::ITuningMaster* master = platform::mts::DefaultTuningMaster())
            mMtsClient = std::make_unique<platform::mts::MtsClient>(*master);
        mMasterGain.SetTime(kMasterGainTime);
        mMasterGain.Jump(0.0f);
        for (dsp::ModuleParam& param : derivedParams)
            this->AddOwnParam(std::move(param));
    }

    /// Plain value of a synth-level or derived parameter (local index among the own ones).
    float SynthValue(uint32_t local) const noexcept { return this->OwnParams()[local].GetValue(); }

private:
    static constexpr double kMasterGainTime = 0.005;

    void ApplyMasterGain(dsp::ModuleProcessData& data) noexcept
    {
        if (data.nbOutputs < 2 || data.outputs == nullptr)
            return;
        const uint32_t n = data.nbFrames;
        float* left = data.outputs[0];
        float* right = data.outputs[1];
        if (mMasterGain.IsSmoothing())
        {
            float* ramp = mGainRamp.Channel(0);
            mMasterGain.ProcessBlock(ramp, n);
            for (uint32_t i = 0; i < n; ++i)
            {
                left[i] *= ramp[i];
                right[i] *= ramp[i];
            }
            return;
        }
        const float g = static_cast<float>(mMasterGain.GetCurrent());
        if (g == 1.0f)
            return;
        if (g == 0.0f)
        {
            for (uint32_t i = 0; i < n; ++i)
                left[i] = right[i] = 0.0f;
            return;
        }
        for (uint32_t i = 0; i < n; ++i)
        {
            left[i] *= g;
            right[i] *= g;
        }
    }

    PacketQueue mOutputPackets;
    bool mPresetLoadedOnce = false;
    bool mPresetLoading = false;
    bool mGuiVisible = false;
    dsp::SmootherLPF mMasterGain;
    dsp::AlignedBuffer mGainRamp;
    Meter mMeter;
    std::unique_ptr<platform::mts::MtsClient> mMtsClient;
};

} // namespace Corvane::Processor
