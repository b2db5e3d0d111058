#pragma once

#include "dsp/convolution/ConvolutionReverb.h"
#include "dsp/module/ModuleContainer.h"
#include "dsp/tools/Smoothers.h"
#include "platform/ipp/AlignedMemory.h"
#include "processor/reverb/BuiltInImpulseResponses.h"
#include "processor/reverb/ReverbInputFilter.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::Processor
{

/// The last stage of the effects chain: input gain, optional input low-pass and high-pass, optional
/// mono summing, the convolution reverb (run fully wet) with the built-in impulse responses, an
/// output gain on the wet signal and an equal-power dry/wet mix against the untouched input.
///
/// Parameters: 0–9 the reverb's, 10–27 "InputLPF", 28–45 "InputHPF", 46–55 its own (below).
/// Inputs: 0, 1 audio; 2 modulation of the dry/wet amount; 3 and 4 handed to the two filters.
template <int Version>
class ConvoReverbWrapper
    : public dsp::ModuleContainer<dsp::ConvolutionReverb, ReverbInputFilter, ReverbInputFilter>
{
    using Base = dsp::ModuleContainer<dsp::ConvolutionReverb, ReverbInputFilter, ReverbInputFilter>;

public:
    /// Wrapper indices of the own parameters.
    enum ParamIndex : uint32_t
    {
        kBypass = 46,
        kDryWetInternal = 47,
        kMonoize = 48,
        kInputGain = 49,
        kOutputGain = 50,
        kLPFOn = 51,
        kHPFOn = 52,
        kLPFFreq = 53,
        kHPFFreq = 54,
        kImpulse = 55,
    };
    static constexpr uint32_t kLPFFirst = 10; ///< first wrapper index of "InputLPF"
    static constexpr uint32_t kHPFFirst = 28; ///< first wrapper index of "InputHPF"

    ConvoReverbWrapper(std::vector<BuiltInImpulseResponse> impulses, std::string name);
    ~ConvoReverbWrapper() override;

    void SetUp(float sampleRate, uint32_t blockSize) override;
    void UpdateParameters(bool force) override;
    bool PrepareBlock(dsp::ModuleProcessData& data) override;
    bool Process(dsp::ModuleProcessData& data) override;
    dsp::ProcessSpec MakeProcessSpec(float sampleRate, uint32_t blockSize) override;

    /// The reverb's loader: the selected built-in response (resource worker thread). Always true.
    bool LoadBuiltInImpulse(const std::string& name, dsp::ConvolutionReverb::SampleVector& left,
                            dsp::ConvolutionReverb::SampleVector& right, float& sampleRate,
                            std::optional<dsp::ConvolutionReverb::IrDecayData>& decay);

    dsp::ConvolutionReverb& GetReverb() noexcept { return this->template GetChild<0>(); }
    ReverbInputFilter& GetInputLPF() noexcept { return this->template GetChild<1>(); }
    ReverbInputFilter& GetInputHPF() noexcept { return this->template GetChild<2>(); }
    const std::vector<BuiltInImpulseResponse>& GetImpulseTable() const noexcept { return mImpulses; }
    /// Index of the built-in response last selected.
    uint64_t GetCurrentImpulse() const noexcept { return mCurrentImpulse.load(); }

private:
    bool OwnOn(uint32_t index) const noexcept { return this->GetParamNormalized(index) > 0.5f; }
    float OwnValue(uint32_t index) const noexcept;
    bool OwnDirty(uint32_t index) const noexcept;
    /// "Impulse" as an index into the table.
    uint64_t ChosenImpulse() const noexcept;
    void RunFilter(ReverbInputFilter& filter, dsp::ModuleProcessData& data, float* const* in, float** out,
                   uint32_t modulationInput) noexcept;

    dsp::SmootherLPF mDrySmoother;
    dsp::SmootherLPF mWetSmoother;
    dsp::SmootherLPF mInputGainSmoother;
    dsp::SmootherLPF mOutputGainSmoother;
    float mSampleRate = 0.f;
    std::vector<BuiltInImpulseResponse> mImpulses;
    std::atomic<uint64_t> mCurrentImpulse{0};

    platform::ipp::AlignedBuffer<float> mBuffers;
    uint32_t mStride = 0;
    float* mMono = nullptr;
    float* mDryRamp = nullptr;
    float* mWetRamp = nullptr;
    float* mInputGainRamp = nullptr;
    float* mOutputGainRamp = nullptr;
    float* mScaled[2] = {nullptr, nullptr};
    float* mLowPassed[2] = {nullptr, nullptr};
    float* mFiltered[2] = {nullptr, nullptr};
    float* mDryCopy[2] = {nullptr, nullptr}; // the input, when the host processes in place
    float* mOverwrittenLeft = nullptr;        // a single output's left wet channel (the output keeps the right)
};

extern template class ConvoReverbWrapper<1>;

} // namespace Corvane::Processor
