#pragma once

#include "basictools/threads/StackFunction.h"
#include "dsp/dynamics/DynamicsTools.h"
#include "dsp/module/ModuleContainer.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Corvane::dsp
{

/// The skeleton shared by the dynamics processors.
///
/// A container whose elements are attack/release smoothers (no child modules), with one
/// leading parameter "ConfOnlyComputeGain" followed by the derived module's parameters.
/// Per block: `PrepareDynamics`, then the registered parameter callbacks of the changed
/// parameters (they turn times into smoother coefficients); `ProcessDynamics` computes,
/// the skeleton multiplies the result by the input unless only the gain is wanted, and
/// `FinishProcess` runs last.
///
/// When the skeleton multiplies, the module's outputs hold gains before the multiplication,
/// so output channels must not be the input channels themselves.
template <typename... Smoothers>
class DynamicsModuleInterface : public ModuleContainer<Smoothers...>, public DynamicsTools
{
    using Container = ModuleContainer<Smoothers...>;

public:
    static constexpr std::size_t kSmootherCount = sizeof...(Smoothers);
    static_assert(kSmootherCount == 2 || kSmootherCount == 3, "dynamics modules have two or three smoothers");

    static constexpr uint32_t kConfOnlyComputeGain = 0;
    static constexpr uint32_t kInputCount = kSmootherCount == 2 ? 8 : 4;
    static constexpr uint32_t kOutputCount = 2;

    /// A callable taking a parameter's plain value, held in place (never on the heap).
    using ParamFunction = stlutils::stack_function<void(float), 32>;

    struct ParamCallback
    {
        uint32_t index = 0;
        ParamFunction function;
    };

    /// `params` are the derived module's parameters; they follow "ConfOnlyComputeGain".
    DynamicsModuleInterface(std::string name, std::vector<ModuleParam> params)
        : Container(std::move(name), kInputCount, kOutputCount, WithLeadingParam(std::move(params)))
    {
        this->SetNeedsUpdate(true);
    }

    // ---- Module operations ------------------------------------------------------------

    void Initialize(float sampleRate, uint32_t blockSize) override
    {
        ResetSmootherStates();
        Container::Initialize(sampleRate, blockSize);
    }

    void Restart(bool markDirty) override
    {
        ResetSmootherStates();
        Container::Restart(markDirty);
    }

    void Clear() override {}

    void SetUp(float sampleRate, uint32_t blockSize) override { SetUpDynamics(sampleRate, blockSize); }

    void UpdateParameters(bool force) override { ResetDynamics(force); }

    bool PrepareBlock(ModuleProcessData& data) override
    {
        const bool result = PrepareDynamics();
        if (this->OwnParams().Size() > kConfOnlyComputeGain && IsChanged(kConfOnlyComputeGain))
            mOnlyComputeGain = Normalized(kConfOnlyComputeGain) > 0.5f;
        for (ParamCallback& callback : mCallbacks)
        {
            if (IsChanged(callback.index) && callback.function)
                callback.function(Plain(callback.index));
        }
        return result;
    }

    bool Process(ModuleProcessData& data) override
    {
        ProcessDynamics(data);
        if (!mOnlyComputeGain)
        {
            for (uint32_t c = 0; c < mMultiplyChannelCount; ++c)
            {
                const float* in = InputChannel(data, c);
                float* out = OutputChannel(data, c);
                if (in == nullptr || out == nullptr)
                    break;
                for (uint32_t k = 0; k < data.nbFrames; ++k)
                    out[k] = in[k] * out[k];
            }
        }
        FinishProcess(data);
        FlushSmootherStates();
        return true;
    }

    // ---- Dynamics hooks ---------------------------------------------------------------

    /// Rate and block size: sizes buffers and delay lines (called by `SetUp`).
    virtual void SetUpDynamics(float sampleRate, uint32_t blockSize) = 0;
    /// Jumps smoothers to the current parameters and clears running state (by `UpdateParameters`).
    virtual void ResetDynamics(bool flag) = 0;
    /// Per-block parameter work, first step of `PrepareBlock`; false skips the block.
    virtual bool PrepareDynamics() = 0;
    /// Computes the block, first step of `Process`.
    virtual void ProcessDynamics(ModuleProcessData& data) = 0;
    /// Last step of `Process`. Default: nothing.
    virtual void FinishProcess(ModuleProcessData& data) {}

    // ---- Inspection -------------------------------------------------------------------

    bool IsOnlyComputeGain() const noexcept { return mOnlyComputeGain; }
    uint32_t GetMultiplyChannelCount() const noexcept { return mMultiplyChannelCount; }
    float GetSampleRate() const noexcept { return mSampleRate; }
    const std::vector<ParamCallback>& GetParamCallbacks() const noexcept { return mCallbacks; }

    template <std::size_t K>
    const SmootherAR& GetSmoother() const noexcept
    {
        return this->template GetChild<K>();
    }

protected:
    template <std::size_t K>
    SmootherAR& Smoother() noexcept
    {
        return this->template GetChild<K>();
    }

    /// Registers: when parameter `index` changed, `coefficient` of its smoother becomes the
    /// one-pole coefficient of the parameter's time (ms) at the sample rate of that moment.
    void RegisterTimeCallback(uint32_t index, float* coefficient)
    {
        float (*toCoefficient)(float, float) noexcept = &DynamicsTools::TimeToCoefficient;
        const float* sampleRate = &mSampleRate;
        mCallbacks.push_back(ParamCallback{
            index, ParamFunction([coefficient, toCoefficient, sampleRate](float milliseconds) noexcept {
                *coefficient = toCoefficient(milliseconds, *sampleRate);
            })});
    }

    // Parameter reads by (own) index; an index beyond the list reads as 0 / unchanged.
    float Plain(uint32_t index) const noexcept
    {
        return this->OwnParams().Contains(index) ? this->OwnParams()[index].GetValue() : 0.0f;
    }
    float Normalized(uint32_t index) const noexcept
    {
        return this->OwnParams().Contains(index) ? this->OwnParams()[index].GetNormalizedValue() : 0.0f;
    }
    float Modulated(const ModuleProcessData& data, uint32_t index, uint32_t input) const noexcept
    {
        return this->OwnParams().Contains(index) ? this->OwnParams()[index].GetModulatedValue(data, input) : 0.0f;
    }
    bool IsChanged(uint32_t index) const noexcept
    {
        return this->OwnParams().Contains(index) && this->OwnParams().IsDirty(index);
    }
    /// Output parameters (meters) are written by plain value.
    void WriteValue(uint32_t index, float value) noexcept
    {
        if (this->OwnParams().Contains(index))
            this->OwnParams().SetValue(index, value);
    }
    void WriteNormalized(uint32_t index, float normalised) noexcept
    {
        if (this->OwnParams().Contains(index))
            this->OwnParams().SetNormalized(index, normalised);
    }

    float mSampleRate = 48000.0f;
    bool mOnlyComputeGain = false;
    /// How many output channels the skeleton multiplies by the input (set per block).
    uint32_t mMultiplyChannelCount = 2;

private:
    static std::vector<ModuleParam> WithLeadingParam(std::vector<ModuleParam> params)
    {
        std::vector<ModuleParam> all;
        all.reserve(params.size() + 1);
        all.emplace_back("ConfOnlyComputeGain");
        for (ModuleParam& param : params)
            all.push_back(std::move(param));
        return all;
    }

    void ResetSmootherStates() noexcept
    {
        ForEachSmoother([](SmootherAR& smoother) { smoother.ResetStates(); });
    }

    void FlushSmootherStates() noexcept
    {
        ForEachSmoother([](SmootherAR& smoother) { smoother.FlushStates(); });
    }

    template <typename F>
    void ForEachSmoother(F&& f) noexcept
    {
        std::apply([&](auto&... smoothers) { (f(smoothers), ...); }, this->mChildren);
    }

    std::vector<ParamCallback> mCallbacks;
};

} // namespace Corvane::dsp
