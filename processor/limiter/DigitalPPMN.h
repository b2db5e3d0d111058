#pragma once

#include "dsp/dynamics/BlockChannels.h"
#include "dsp/module/UnitModule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::Processor
{

/// Peak programme meter over N channels (N at most 4): a held level per channel that rises
/// at once and falls exponentially toward the input, 20 dB in 1.7 s at any rate.
///
/// Parameters "Level1".."LevelN" publish the levels as linear amplitudes clamped to 0..1
/// (normalised positions; mapping none). N inputs, no outputs: the signal is not touched.
template <uint32_t N>
class DigitalPPMN : public dsp::UnitModule
{
    static_assert(N >= 1 && N <= 4, "the meter works on up to four lanes");

public:
    static constexpr uint32_t kLanes = 4;
    /// Fall rate: e^(-1.3544618) per second, i.e. a factor 0.1 in 1.7 s.
    static constexpr float kFallPerSecond = 1.3544618f;

    explicit DigitalPPMN(std::string name) : UnitModule(std::move(name), N, 0, MakeParams()) {}

    void SetUp(float sampleRate, uint32_t) override
    {
        const float k = sampleRate > 0.0f ? kFallPerSecond / sampleRate : 1.0f;
        for (uint32_t c = 0; c < kLanes; ++c)
        {
            mRise[c] = k;
            mDecay[c] = std::exp(-k);
        }
    }

    void UpdateParameters(bool) override
    {
        for (float& level : mLevel)
            level = 0.0f;
    }

    bool PrepareBlock(dsp::ModuleProcessData&) override { return true; }

    bool Process(dsp::ModuleProcessData& data) override
    {
        const float* inputs[kLanes] = {};
        for (uint32_t c = 0; c < N; ++c)
            inputs[c] = InputChannel(data, c);
        for (uint32_t i = 0; i < data.nbFrames; ++i)
        {
            for (uint32_t c = 0; c < N; ++c)
            {
                if (inputs[c] == nullptr)
                    continue;
                const float a = std::fabs(inputs[c][i]);
                mLevel[c] = mLevel[c] < a ? a : a * mRise[c] + mLevel[c] * mDecay[c];
            }
        }
        for (uint32_t c = 0; c < N; ++c)
        {
            // A held level far below anything displayable is silence (no denormal tail); a
            // level that stopped being a number (a NaN or infinite input) reads full scale and
            // falls from there instead of freezing the meter.
            if (mLevel[c] < 1e-30f)
                mLevel[c] = 0.0f;
            else if (!(mLevel[c] <= 3.4e38f))
                mLevel[c] = 1.0f;
            SetParamNormalized(c, std::clamp(mLevel[c], 0.0f, 1.0f));
        }
        return true;
    }

    /// The internal (unclamped) level of lane c.
    float GetLevel(uint32_t c) const noexcept { return c < kLanes ? mLevel[c] : 0.0f; }

private:
    static std::vector<dsp::ModuleParam> MakeParams()
    {
        std::vector<dsp::ModuleParam> params;
        for (uint32_t c = 0; c < N; ++c)
            params.emplace_back("Level" + std::to_string(c + 1));
        return params;
    }

    float mLevel[kLanes] = {};
    float mRise[kLanes] = {};  ///< k
    float mDecay[kLanes] = {}; ///< d = e^-k
};

} // namespace Corvane::Processor
