#pragma once

#include "dsp/eq/Biquad.h"
#include "dsp/module/UnitModule.h"
#include "dsp/tools/AlignedBuffer.h"
#include "dsp/tools/Smoothers.h"
#include "platform/audiomath/Biquad.h"

#include <array>
#include <cstdint>
#include <string>

namespace Corvane::dsp
{

/// Three-band stereo bus equaliser: low shelf, bell and high shelf, each with frequency,
/// resonance and gain. A shelf's resonance steepens it (Q 0.4 to 0.707) and adds a bell of
/// opposite gain at the shelf frequency. Five biquad sections in series, double precision,
/// rounded to single precision between sections.
///
/// Inputs and outputs: left, right (one channel: only the left is filtered). Parameter
/// changes are smoothed over 0.01 s in block steps; a band's coefficients are recomputed
/// only while one of its smoothed controls moves.
class KestraneEQ : public UnitModule
{
public:
    enum ParamIndex : uint32_t
    {
        kFrequency1 = 0,
        kFrequency2 = 1,
        kFrequency3 = 2,
        kResonance1 = 3,
        kResonance2 = 4,
        kResonance3 = 5,
        kGain1 = 6,
        kGain2 = 7,
        kGain3 = 8,
        kParamCount = 9,
    };

    static constexpr uint32_t kBandCount = 3;
    static constexpr uint32_t kSectionCount = 5;

    enum class SectionType
    {
        kLowShelf,
        kBell,
        kHighShelf,
    };

    struct Section
    {
        SectionType type = SectionType::kBell;
        float frequency = 1000.0f;
        float q = 0.70710677f;
        float gainDb = 0.0f;
        ::platform::audiomath::BiquadCoefficients coefficients;
        BiquadStateDF1 state[2];
    };

    explicit KestraneEQ(std::string name = "KestraneEQ");

    void SetUp(float sampleRate, uint32_t blockSize) override;
    void UpdateParameters(bool force) override;
    bool PrepareBlock(ModuleProcessData& data) override;
    bool Process(ModuleProcessData& data) override;

    /// Cookbook coefficients of one section at rate fs (frequency kept below fs / 2).
    static ::platform::audiomath::BiquadCoefficients DesignSection(SectionType type, float frequency, float q, float gainDb,
                                            double invSampleRate) noexcept;

    const Section& GetSection(uint32_t index) const noexcept { return mSections[index]; }
    /// Number of coefficient updates since set-up (one per band whose controls moved).
    uint32_t GetCoefficientUpdateCount() const noexcept { return mCoefficientUpdates; }

private:
    struct BandValues
    {
        float frequency = 0.0f;
        float resonance = 0.0f;
        float gain = 0.0f;
    };

    void UpdateBand(uint32_t band) noexcept;
    void ClearStates() noexcept;

    float mSampleRate = 48000.0f;
    double mInvSampleRate = 1.0 / 48000.0;
    uint32_t mBlockSize = 0;
    std::array<SmootherLPF, kParamCount> mSmoothers;
    std::array<BandValues, kBandCount> mBands;
    std::array<Section, kSectionCount> mSections;
    AlignedBuffer mScratch;
    uint32_t mCoefficientUpdates = 0;
};

} // namespace Corvane::dsp
