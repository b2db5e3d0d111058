#pragma once

#include "dsp/convolution/ConvoEngineConfig.h"
#include "dsp/convolution/ResourceManager.h"
#include "dsp/module/UnitModule.h"
#include "dsp/tools/DelayLine.h"
#include "dsp/tools/Smoothers.h"
#include "platform/ipp/AlignedMemory.h"

#include <boost/container/static_vector.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::dsp
{

/// Convolution reverb module: convolves its input with an impulse response, adds a pre-delay and
/// mixes the result with the dry signal (equal power).
///
/// The impulse response comes from an exchangeable loader and is reshaped before use (length,
/// decay, resampling to the processing rate with an optional stretch, gain). Each prepared
/// response lives in a Convolver (a partitioned engine with its own worker threads, plus rate
/// reducers above the maximum internal rate). Convolvers are built by the "Resource worker"
/// thread and handed to the audio thread through a lock-free queue; a new one is cross-faded in,
/// or the old one faded out and the new one in.
///
/// Threads: PrepareBlock, Process and SetImpulse on the audio thread (no lock, no allocation);
/// the constructor, SetUp, UpdateParameters, Clear and the destructor on a set-up thread that
/// never runs together with them; builds on the resource worker.
class ConvolutionReverb : public UnitModule
{
public:
    enum ParamIndex : uint32_t
    {
        kWet = 0,
        kIRGain = 1,
        kPreDelayMs = 2,
        kDecay = 3,
        kStretch = 4,
        kLengthFactor = 5,
        kEngineCrossfadeDuration = 6,
        kImpulseUpdateBehaviour = 7,
        kImpulseUpdatePollingTime = 8,
        kImpulseFadeBehaviour = 9,
    };

    /// The impulse response's natural decay, when its loader knows it.
    struct IrDecayData
    {
        float DecayRate = 0.f;  ///< dB per second
        float DecayOnset = 0.f; ///< seconds from which the decay is measured
    };

    /// IRGain (dB), Decay, Stretch, LengthFactor: what a build reshapes the response with.
    struct ImpulseShaping
    {
        float IRGain = 0.f;
        float Decay = 1.f;
        float Stretch = 1.f;
        float LengthFactor = 1.f;
        bool operator==(const ImpulseShaping&) const = default;
    };

    using SampleVector = std::vector<float, platform::ipp::AlignedAllocator<float>>;
    /// (name, left out, right out (may stay empty: mono), sample rate out, decay data out) →
    /// true when at least the left channel was delivered.
    using ImpulseLoader = std::function<bool(const std::string& name, SampleVector& left, SampleVector& right,
                                             float& sampleRate, std::optional<IrDecayData>& decay)>;
    using ConvoEngineConfig = dsp::ConvoEngineConfig;
    using EngineConfigFactory = dsp::EngineConfigFactory;

    static constexpr std::size_t kMaxImpulseNameBytes = 256;
    using ImpulseName = boost::container::static_vector<char, kMaxImpulseNameBytes>;

    class Convolver;
    using ConvolverManager = ResourceManager<328, 10>;

    /// Starts the resource worker (std::system_error when it cannot).
    explicit ConvolutionReverb(std::string name);
    ~ConvolutionReverb() override;

    /// Replaces the loader (by default LoadImpulseFile).
    void SetImpulseLoader(ImpulseLoader loader);

    /// Audio thread: selects the response `name` and, when sampleRate ≠ 0, asks for a fading
    /// rebuild at that rate. A name longer than 256 bytes throws std::length_error and changes
    /// nothing; callers on the audio thread pass shorter names.
    void SetImpulse(std::string_view name, float sampleRate);

    /// Rate reduction settings of the owner.
    void SetAllowDecimation(bool allow) noexcept { mAllowDecimation.store(allow); }
    void SetMaxInternalRate(float rate) noexcept { mMaxInternalRate.store(rate); }
    bool GetAllowDecimation() const noexcept { return mAllowDecimation.load(); }
    float GetMaxInternalRate() const noexcept { return mMaxInternalRate.load(); }
    /// 0 (full rate) or the factor chosen by the last build.
    uint64_t GetDecimationFactor() const noexcept { return mDecimationFactor.load(); }

    void SetUp(float sampleRate, uint32_t blockSize) override;
    void UpdateParameters(bool force) override;
    bool PrepareBlock(ModuleProcessData& data) override;
    bool Process(ModuleProcessData& data) override;
    void Clear() override;

    /// The default loader: a mono or stereo sound file (at most 100 s) through libsndfile.
    bool LoadImpulseFile(const std::string& name, SampleVector& left, SampleVector& right, float& sampleRate,
                         std::optional<IrDecayData>& decay);

    // Observers for owners and tests.
    bool HasCurrentConvolver() const noexcept { return mCurrent != nullptr; }
    bool HasPendingConvolver() const noexcept { return mPending != nullptr; }
    bool HasQueuedConvolver() const noexcept { return mQueued != nullptr; }
    /// 1 when the current convolver is fully heard.
    float GetCrossfadeValue() const noexcept { return mCrossfadeRamp.GetCurrent(); }
    std::size_t GetManagedConvolverCount() const { return mConvolverManager.GetResourceCount(); }
    std::size_t GetWaitingRequestCount() const noexcept { return mConvolverManager.GetWaitingRequestCount(); }

private:
    void BuildConvolver(const ImpulseName& name, bool force, float sampleRate, ImpulseShaping shaping, bool fade) noexcept;
    void BuildConvolverLocked(const std::string& name, bool force, float sampleRate, ImpulseShaping shaping, bool fade);
    // The steps of a build, in order (under mBuildMutex).
    bool IsBuildDue(const std::string& name, bool force, float sampleRate, ImpulseShaping shaping);
    bool LoadImpulse(const std::string& name, SampleVector& left, SampleVector& right, float& irRate,
                     std::optional<IrDecayData>& decayData);
    static void ShapeLength(SampleVector& left, SampleVector& right, float lengthFactor);
    static void SteepenMeasuredDecay(SampleVector& left, SampleVector& right, const IrDecayData& decay,
                                     float decayFactor, float irRate) noexcept;
    /// 0 or the rate reduction factor; `ratio` is the resampling ratio from the response's rate.
    uint32_t ChooseRateReduction(float sampleRate, float irRate, double& ratio) const noexcept;
    void MatchRate(SampleVector& left, SampleVector& right, double ratio);
    static void ApplyPlainDecay(SampleVector& left, SampleVector& right, float decayFactor, double rate) noexcept;
    void HandOverConvolver(const SampleVector& left, const SampleVector& right, float sampleRate, uint32_t factor,
                           bool fade);
    void InstallConvolver(std::shared_ptr<Convolver> convolver, bool fade) noexcept;
    bool RequestBuild(float sampleRate) noexcept;
    void ProcessConvolver(Convolver& convolver, ModuleProcessData& data, float* wetLeft, float* wetRight) noexcept;
    /// True when this block of silent input gives silent output without running anything.
    bool IsResting(const float* const* in, uint32_t channels, uint32_t n) noexcept;
    void ResetResampler();
    void ResampleChannel(SampleVector& channel, double ratio);
    ImpulseShaping CurrentShaping() const noexcept;

    std::atomic<float> mSampleRate{0.f};
    std::atomic<uint64_t> mBlockSize{0};

    EngineConfigFactory mEngineConfigFactory;
    ImpulseLoader mImpulseLoader;
    ThreadStartHook mThreadStartHook;

    std::shared_ptr<Convolver> mCurrent; // the one heard
    std::shared_ptr<Convolver> mPending; // the one being faded in
    std::shared_ptr<Convolver> mQueued;  // the newest, waiting for a running fade to end

    bool mRebuildPending = false;
    uint64_t mPollCounter = 0;
    uint64_t mPollPeriod = 0;

    // Block buffers carved from one allocation by SetUp.
    platform::ipp::AlignedBuffer<float> mScratch;
    float* mPreDelayed[2] = {nullptr, nullptr};
    float* mWet[2] = {nullptr, nullptr};
    float* mRamp = nullptr;
    float* mPendingWet[2] = {nullptr, nullptr};
    float* mDelay = nullptr;
    float* mReducedWet[2] = {nullptr, nullptr};
    float* mDryGain = nullptr;
    float* mWetGain = nullptr;

    SmootherSRL mCrossfadeRamp{1.0f};
    std::string mImpulsePath; // name last built (validated UTF-8)
    ImpulseName mImpulseName;

    void* mResampler = nullptr;
    double mResamplerFactor = 1.0;

    DelayLineBase<float> mPreDelayLines[2];
    SmootherLPF mPreDelaySmoother;
    std::mutex mBuildMutex; // serialises builds; guards the resampler, mImpulsePath, mLastBuildShaping

    ImpulseShaping mLastSeenShaping{0.f, 1.f, 1.f, 1.f};
    std::atomic<bool> mAllowDecimation{true};
    std::atomic<float> mMaxInternalRate{48000.f};
    std::atomic<uint64_t> mDecimationFactor{0};
    SmootherLPF mDryGainSmoother;
    SmootherLPF mWetGainSmoother;
    ImpulseShaping mLastBuildShaping{0.f, 0.f, 0.f, 0.f};

    // Per block.
    uint32_t mBlockFactor = 0;  // rate reduction in force for this block (0: none)
    bool mInputReduced = false; // the pre-delayed input was reduced in this block
    int mOutputMode = 0;
    uint64_t mSilentInputFrames = 0; // input frames in a row that were all zero
    bool mEngineResting = false;     // the current engine was silent and has not run since

    // Last: its worker calls into this module, so it stops (in Clear) before anything else goes.
    ConvolverManager mConvolverManager;
};

} // namespace Corvane::dsp
