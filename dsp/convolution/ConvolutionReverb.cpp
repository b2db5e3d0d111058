/*
 * Convolves the input with an impulse response and mixes the result with the dry signal, while
 * responses are loaded, shaped and resampled in queued jobs. SetImpulse or a shaping change seen
 * in PrepareBlock queues a request; its job runs BuildConvolver, which pushes a completion, and
 * Process installs the convolver when it drains completions. mCurrent is the convolver being
 * heard, mPending the one to take over, and mQueued the latest to arrive during a crossfade. SetUp
 * must come before Process, which returns without writing output until the scratch buffers exist.
 */
#include "dsp/convolution/ConvolutionReverb.h"

#include "basictools/log/CLog.h"
#include "basictools/math/mapping/PotardMappingFactory.h"
#include "dsp/convolution/Convolver.h"
#include "dsp/tables/ParamNameTables.h"
#include "dsp/tables/PartitionLayout.h"
#include "platform/ipp/VectorOps.h"
#include "platform/audiomath/Decibels.h"

#include <libresample.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace Corvane::dsp
{

namespace
{
constexpr float kHalfPi = 1.5707964f;
constexpr double kMinResampleFactor = 1.0 / 256.0;
// The resampler is opened for factors between these two limits, and ResampleChannel clamps its
// factor to the same range.
constexpr double kMaxResampleFactor = 256.0;

/// Names reach the loader as they came, but only well-formed UTF-8 (what Linux file names are)
/// is accepted, as a UTF-8 to UTF-16 conversion would.
void ValidateUtf8(const std::string& text)
{
    std::size_t i = 0;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < text.size())
    {
        // The lead byte gives the sequence length and the first payload bits; each further byte
        // adds six more. E2 82 AC starts as 0x02, becomes 0x82 and ends as 0x20AC. A stray
        // continuation byte such as 0x80 matches no lead pattern and throws.
        const unsigned char lead = byte(i);
        std::size_t length = 0;
        uint32_t code = 0;
        if (lead < 0x80)
            length = 1, code = lead;
        else if ((lead & 0xE0) == 0xC0)
            length = 2, code = lead & 0x1F;
        else if ((lead & 0xF0) == 0xE0)
            length = 3, code = lead & 0x0F;
        else if ((lead & 0xF8) == 0xF0)
            length = 4, code = lead & 0x07;
        else
            throw std::range_error("bad conversion");
        if (i + length > text.size())
            throw std::range_error("bad conversion");
        for (std::size_t k = 1; k < length; ++k)
        {
            if ((byte(i + k) & 0xC0) != 0x80)
                throw std::range_error("bad conversion");
            code = (code << 6) | (byte(i + k) & 0x3F);
        }
        // A code point must not take more bytes than it needs: C0 AF decodes to 0x2F, which is
        // below 0x80 and so is refused. Surrogates and values above 0x10FFFF are not valid UTF-8
        // either.
        const bool overlong = (length == 2 && code < 0x80) || (length == 3 && code < 0x800) ||
                              (length == 4 && code < 0x10000);
        if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            throw std::range_error("bad conversion");
        i += length;
    }
}

/// Resizes a channel to `length`: cut at the end or extended with zeros.
void SetLength(ConvolutionReverb::SampleVector& channel, std::size_t length)
{
    // An empty channel stays empty, because an empty right channel stands for a mono response and
    // MatchRate later fills it from the left one.
    if (!channel.empty())
        channel.resize(length, 0.f);
}
} // namespace

// ---- Construction ----------------------------------------------------------------------------

ConvolutionReverb::ConvolutionReverb(std::string name)
    : UnitModule(std::move(name), 2, 2, ConvolutionReverbParamNames)
{
    using namespace MappingTools;
    mEngineConfigFactory = [](std::size_t length, std::size_t blockSize, float) {
        return MakeEngineConfig(length, blockSize, kDefaultHeadLimit, DefaultPartitionLayout);
    };
    // The default loader captures this object, so it is valid only while the module lives at this
    // address. SetImpulseLoader can replace it.
    mImpulseLoader = [this](const std::string& impulse, SampleVector& left, SampleVector& right, float& rate,
                            std::optional<IrDecayData>& decay) {
        return LoadImpulseFile(impulse, left, right, rate, decay);
    };
    mResampler = resample_open(1, kMinResampleFactor, kMaxResampleFactor);

    // The gain is kept in decibels: both the build and the pass-through in Process convert it with
    // DbToGain.
    SetParamMapping(kIRGain, kMappingLinear, -40.f, 40.f);
    SetParamMapping(kPreDelayMs, kMappingLinear, 0.f, 1000.f);
    SetParamNormalized(kPreDelayMs, 0.f);
    SetParamNormalized(kDecay, 1.f);
    SetParamNormalized(kEngineCrossfadeDuration, 1.f);
    mCrossfadeRamp.SetRange(1.0f);
    mCrossfadeRamp.SetStride(1);
    // The floor keeps the ramp time above zero when the duration parameter is 0; PrepareBlock
    // applies the same one.
    mCrossfadeRamp.SetTime(std::max(GetParamPlain(kEngineCrossfadeDuration), 1e-12f));
    SetParamValue(kIRGain, 0.f);
    SetParamMapping(kStretch, kMappingLinear, 0.1f, 2.f);
    SetParamValue(kStretch, 1.f);
    SetParamValue(kLengthFactor, 1.f);
    // 0 asks for a rebuild in the block that sees a shaping change; 1 collects changes and asks
    // once the polling period has run out.
    SetParamStepped(kImpulseUpdateBehaviour, 2.f, 0.f, 1.f);
    SetParamValue(kImpulseUpdateBehaviour, 0.f);
    SetParamMapping(kImpulseUpdatePollingTime, kMappingLinear, 100.f, 1000.f);
    SetParamValue(kImpulseUpdatePollingTime, 500.f);
    // 0 crossfades from the old response to the new one; 1 fades the old one out, swaps at silence
    // and fades the new one in.
    SetParamStepped(kImpulseFadeBehaviour, 2.f, 0.f, 1.f);

    mPreDelaySmoother.SetTime(0.2);
    for (SmootherLPF* smoother : {&mDryGainSmoother, &mWetGainSmoother})
        smoother->SetTime(0.002);

    // Started last, because a job may use the loader, the engine factory and the resampler as soon
    // as the worker runs.
    mConvolverManager.Start();
}

ConvolutionReverb::~ConvolutionReverb()
{
    // Stopping the manager has to come first: jobs hold a bare pointer to this module, and builds
    // use the resampler that is closed below.
    Clear();
    // Convolvers die with the manager or the slots; nothing else may run any more.
    mCurrent.reset();
    mPending.reset();
    mQueued.reset();
    if (mResampler)
        resample_close(mResampler);
}

void ConvolutionReverb::SetImpulseLoader(ImpulseLoader loader)
{
    // Builds call the loader with this mutex held, so a replacement waits for a running build to
    // end. For the same reason a loader must not call this method: the mutex is not recursive.
    std::lock_guard<std::mutex> lock(mBuildMutex);
    mImpulseLoader = std::move(loader);
}

ConvolutionReverb::ImpulseShaping ConvolutionReverb::CurrentShaping() const noexcept
{
    return {GetParamPlain(kIRGain), GetParamPlain(kDecay), GetParamPlain(kStretch), GetParamPlain(kLengthFactor)};
}

// ---- Requests and installation ---------------------------------------------------------------

void ConvolutionReverb::SetImpulse(std::string_view name, float sampleRate)
{
    if (name.size() > kMaxImpulseNameBytes)
        throw std::length_error("Impulse name longer than 256 bytes");
    mImpulseName.assign(name.begin(), name.end());
    // RequestBuild copies this snapshot into its job, and PrepareBlock compares later parameter
    // values with it, so values already covered by this request do not cause another build.
    mLastSeenShaping = CurrentShaping();
    // A rate of 0 only stores the name; SetUp builds the response later at the rate it is given.
    if (sampleRate != 0.f)
        RequestBuild(sampleRate);
}

// Name and shaping are copied into the job, so later changes to the members do not reach a build
// that is already queued. A job called with discard set does nothing.
bool ConvolutionReverb::RequestBuild(float sampleRate) noexcept
{
    ConvolutionReverb* self = this;
    ConvolverManager::Job job([self, name = mImpulseName, sampleRate, shaping = mLastSeenShaping](bool discard) {
        if (!discard)
            self->BuildConvolver(name, true, sampleRate, shaping, true);
    });
    // A full queue drops the request; the next change asks again.
    return mConvolverManager.PushRequest(std::move(job));
}

// Called from the completion job that HandOverConvolver pushes. Without a fade the convolver takes
// over at full level and any waiting ones leave their slots, which is what SetUp wants; otherwise
// the fade behaviour parameter decides how the change is heard.
void ConvolutionReverb::InstallConvolver(std::shared_ptr<Convolver> convolver, bool fade) noexcept
{
    // Slots only move references: the manager still holds every convolver, so nothing is freed here.
    if (!fade)
    {
        mCurrent = std::move(convolver);
        mCrossfadeRamp.Jump(1.f);
        mPending.reset();
        mQueued.reset();
        return;
    }
    if (static_cast<int>(GetParamPlain(kImpulseFadeBehaviour)) == 0)
    {
        // During a crossfade a newcomer waits in mQueued and replaces whatever waited there. If B
        // is fading in and C, then D, arrive before that fade ends, C is not heard.
        if (!mPending)
        {
            mPending = std::move(convolver);
            mCrossfadeRamp.Set(0.f, 1.f);
        }
        else
        {
            mQueued = std::move(convolver);
        }
        return;
    }
    mPending = std::move(convolver);
    // A fade-out already under way has target 0 and goes on undisturbed; mPending then simply
    // holds the newer convolver, which Process swaps in at silence.
    if (mCrossfadeRamp.GetTarget() == 1.f)
        mCrossfadeRamp.SetTarget(0.f);
}

// ---- Building (resource worker, or the set-up thread in SetUp) -------------------------------

void ConvolutionReverb::BuildConvolver(const ImpulseName& name, bool force, float sampleRate, ImpulseShaping shaping,
                                       bool fade) noexcept
{
    // Loading, allocating and resampling may throw, but this method is noexcept, so exceptions end
    // here as a log line.
    try
    {
        // The worker and SetUp can both get here. The mutex gives mImpulsePath, mLastBuildShaping
        // and the resampler to one build at a time.
        std::lock_guard<std::mutex> lock(mBuildMutex);
        BuildConvolverLocked(std::string(name.begin(), name.end()), force, sampleRate, shaping, fade);
    }
    catch (const std::exception& e)
    {
        // The convolver in use stays; the next change asks again.
        CLOG("audio_engine", CLog::kError, "impulse response build failed: ", e.what());
    }
    catch (...)
    {
        CLOG("audio_engine", CLog::kError, "impulse response build failed with an unknown error");
    }
}

// The order of steps matters. Length and measured decay are applied at the response's own rate,
// because the decay onset is turned into frames with irRate. MatchRate then brings the samples to
// the engine's rate and applies the stretch, and the plain decay comes last because it counts time
// at that new rate.
void ConvolutionReverb::BuildConvolverLocked(const std::string& name, bool force, float fs, ImpulseShaping shaping,
                                             bool fade)
{
    if (!IsBuildDue(name, force, fs, shaping))
        return;
    mImpulsePath = name;

    SampleVector left, right;
    float irRate = 0.f;
    std::optional<IrDecayData> decayData;
    if (!LoadImpulse(name, left, right, irRate, decayData))
        return;
    ShapeLength(left, right, shaping.LengthFactor);
    if (decayData && shaping.Decay != 1.f)
        SteepenMeasuredDecay(left, right, *decayData, shaping.Decay, irRate);

    double ratio = 0.0;
    const uint32_t factor = ChooseRateReduction(fs, irRate, ratio);
    // When decimation is allowed, Process takes its block factor from here, and ProcessConvolver
    // skips a convolver built with a different one.
    mDecimationFactor.store(factor);
    ratio *= shaping.Stretch;
    MatchRate(left, right, ratio);

    // Resampling to ratio times as many frames makes the convolution sum about ratio times as
    // large, so the gain is divided by it. A 48000 Hz response used at 96000 Hz without rate
    // reduction or stretch has ratio 2, and 0 dB becomes a gain of 0.5.
    const float gain = static_cast<float>(::platform::audiomath::DbToGain(shaping.IRGain) / ratio);
    platform::ipp::Scale(left.data(), gain, left.size());
    platform::ipp::Scale(right.data(), gain, right.size());
    if (!decayData && shaping.Decay != 1.f)
        ApplyPlainDecay(left, right, shaping.Decay, factor ? static_cast<double>(fs) / factor : static_cast<double>(fs));

    HandOverConvolver(left, right, fs, factor, fade);
}

// ---- Steps of a build ---------------------------------------------------------------------------

bool ConvolutionReverb::IsBuildDue(const std::string& name, bool force, float fs, ImpulseShaping shaping)
{
    // Throws on a malformed name before any state is changed; BuildConvolver logs the failure.
    ValidateUtf8(name);
    const bool shapingChanged = shaping != mLastBuildShaping;
    if (shapingChanged)
        mLastBuildShaping = shaping;
    // Without a name the slots keep what they hold. After SetUp has emptied them, Process passes
    // the input through with the IR gain instead.
    if (name.empty())
        return false;
    if (name == mImpulsePath && fs == mSampleRate.load() && !force && !shapingChanged)
        return false;
    if (fs != mSampleRate.load())
    {
        // Queued before the last SetUp: the result would run at the wrong rate.
        CLOG("audio_engine", CLog::kNotice, "dropping a stale impulse response build at ", fs, " Hz");
        return false;
    }
    return true;
}

// Returning false ends the build and leaves the convolver in use alone. On success the left
// channel is non-empty and the rate finite and positive, which later steps rely on when they
// divide by irRate or read the first sample.
bool ConvolutionReverb::LoadImpulse(const std::string& name, SampleVector& left, SampleVector& right, float& irRate,
                                    std::optional<IrDecayData>& decayData)
{
    if (!mImpulseLoader)
        throw std::bad_function_call();
    if (!mImpulseLoader(name, left, right, irRate, decayData) || left.empty())
        return false;
    // The negated comparison also refuses NaN, for which irRate > 0 is false; infinity needs the
    // second test.
    if (!(irRate > 0.f) || !std::isfinite(irRate))
    {
        CLOG("audio_engine", CLog::kError, "impulse response \"", name, "\" has an invalid sample rate ", irRate);
        return false;
    }
    return true;
}

// Lengths are truncated to whole frames but kept at one or more: 48001 frames at 0.5 give 24000,
// and a factor of 0 gives 1. A factor above 1 appends zeros. The right channel is scaled from its
// own length, which may differ from the left one's.
void ConvolutionReverb::ShapeLength(SampleVector& left, SampleVector& right, float lengthFactor)
{
    if (lengthFactor == 1.f)
        return;
    const double scaled = std::trunc(static_cast<double>(left.size()) * lengthFactor);
    const std::size_t length = static_cast<std::size_t>(std::max(1.0, scaled));
    SetLength(left, length);
    if (!right.empty())
        SetLength(right,
                  static_cast<std::size_t>(std::max(1.0, std::trunc(static_cast<double>(right.size()) * lengthFactor))));
}

void ConvolutionReverb::SteepenMeasuredDecay(SampleVector& left, SampleVector& right, const IrDecayData& decay,
                                             float decayFactor, float irRate) noexcept
{
    // Decay towards a steeper rate than the response's own (measured) one.
    const float natural = decay.DecayRate;
    // A smaller factor asks for a steeper decay, limited to 20000. A factor of 0 takes that limit
    // directly, which avoids the division.
    const float target = decayFactor > 0.f ? std::min(natural / decayFactor, 20000.f) : 20000.f;
    const uint32_t onset = static_cast<uint32_t>(std::max(0.f, decay.DecayOnset * irRate));
    const std::size_t length = std::max(left.size(), right.size());
    // 0.115129255 is ln(10) / 20, so the rates count decibels per second and only the difference
    // from the natural decay is added. With a natural rate of 60 and a factor of 0.5 the target is
    // 120: one second after the onset the extra 60 dB give a gain of 0.001.
    const double perSample = static_cast<double>(target - natural) * (-0.115129255 / irRate);
    // Frames before the onset stay as they are, and the gain at the onset itself is exactly 1, so
    // the fade begins without a step.
    for (std::size_t i = onset; i < length; ++i)
    {
        const float g = static_cast<float>(std::exp(static_cast<double>(i - onset) * perSample));
        if (i < left.size())
            left[i] *= g;
        if (i < right.size())
            right[i] *= g;
    }
}

// Returns 0 for no reduction, otherwise the divisor of the host rate, and sets ratio to engine
// rate over response rate. At 192000 Hz with a maximum of 48000 and 512-frame blocks, 2 still
// leaves 96000, so 4 is chosen and ratio becomes 48000 / irRate.
uint32_t ConvolutionReverb::ChooseRateReduction(float fs, float irRate, double& ratio) const noexcept
{
    // The host rate, or a reduced one above the maximum internal rate.
    const uint64_t blockSize = mBlockSize.load();
    const float maxRate = mMaxInternalRate.load();
    uint32_t factor = 0;
    ratio = static_cast<double>(fs) / irRate;
    if (!mAllowDecimation.load() || fs <= maxRate)
        return factor;
    const int64_t integerRate = static_cast<int64_t>(fs);
    for (uint32_t f : {2u, 4u, 6u, 8u})
    {
        if (integerRate % f == 0 && fs / static_cast<float>(f) <= maxRate)
        {
            // The block must split into reduced blocks whose length is a multiple of 4. With
            // factor 2, 512 frames pass (512 % 8 is 0) but 100 do not. The search stops at the
            // first factor that meets the rate limit, so larger ones are not tried and the engine
            // runs at the full rate.
            if (blockSize % (4 * f) == 0)
            {
                factor = f;
                ratio = (static_cast<double>(fs) / f) / irRate;
            }
            break;
        }
    }
    return factor;
}

void ConvolutionReverb::MatchRate(SampleVector& left, SampleVector& right, double ratio)
{
    if (ratio != 1.0)
    {
        // Each channel from a freshly opened resampler, so that the right channel does not
        // start from the state the left one left behind.
        ResetResampler();
        ResampleChannel(left, ratio);
        if (!right.empty())
        {
            ResetResampler();
            ResampleChannel(right, ratio);
        }
    }
    // A mono response serves both sides. Copying it after the resampling saves a second pass.
    if (right.empty())
        right = left;
}

void ConvolutionReverb::ApplyPlainDecay(SampleVector& left, SampleVector& right, float decayFactor,
                                        double rate) noexcept
{
    // Without a measured decay: an exponential fade whose steepness follows the factor.
    const double perSample = -5.0 / rate * (1.0 - decayFactor);
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        const float g = static_cast<float>(std::exp(perSample * static_cast<double>(i)));
        left[i] *= g;
        if (i < right.size())
            right[i] *= g;
    }
}

void ConvolutionReverb::HandOverConvolver(const SampleVector& left, const SampleVector& right, float fs,
                                          uint32_t factor, bool fade)
{
    const uint64_t blockSize = mBlockSize.load();
    const ConvoEngineConfig config = mEngineConfigFactory(left.size(), blockSize, fs);
    auto convolver = mConvolverManager.Create<Convolver>(std::span<const float>(left), std::span<const float>(right),
                                                          config.Partitions, config.HeadLength,
                                                          static_cast<int32_t>(factor), mThreadStartHook);
    // A reduced engine gets a lower rate and proportionally shorter blocks: 96000 Hz, 512 frames
    // and factor 2 become 48000 Hz and 256 frames. ChooseRateReduction accepts only factors that
    // divide the block size, so nothing is lost in the division.
    if (factor)
        convolver->Engine.Initialize(fs / static_cast<float>(factor), static_cast<uint32_t>(blockSize / factor));
    else
        convolver->Engine.Initialize(fs, static_cast<uint32_t>(blockSize));

    ConvolutionReverb* self = this;
    // The build does not touch the slots, because Process may be reading them. The convolver
    // travels inside the completion job instead, and the lambda is mutable so that it can be moved
    // out on installation.
    ConvolverManager::Job install([self, fade, convolver = std::move(convolver)](bool discard) mutable {
        if (!discard)
            self->InstallConvolver(std::move(convolver), fade);
    });
    if (!mConvolverManager.PushCompletion(std::move(install)))
        CLOG("audio_engine", CLog::kWarning, "completion queue full: a built impulse response is dropped");
}

// If the open fails, mResampler is left null and the exception ends the build. The null checks
// here and in the destructor then skip the close.
void ConvolutionReverb::ResetResampler()
{
    if (mResampler)
        resample_close(mResampler);
    mResampler = resample_open(1, kMinResampleFactor, kMaxResampleFactor);
    if (!mResampler)
        throw std::bad_alloc();
}

void ConvolutionReverb::ResampleChannel(SampleVector& channel, double ratio)
{
    mResamplerFactor = std::clamp(ratio, kMinResampleFactor, kMaxResampleFactor);
    const double wanted = std::trunc(ratio * static_cast<double>(channel.size()));
    // libresample counts frames in int, so longer inputs or outputs are refused before the casts
    // below could overflow.
    if (wanted > static_cast<double>(std::numeric_limits<int>::max()) ||
        channel.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("impulse response too long to resample");
    const std::size_t outputLength = static_cast<std::size_t>(wanted);
    // The buffer starts as zeros, so whatever the resampler does not deliver stays silent. At
    // least one frame is kept even if the ratio leaves less than one.
    SampleVector output(std::max<std::size_t>(outputLength, 1), 0.f);
    if (outputLength >= 1)
    {
        int used = 0;
        int produced = 0;
        std::size_t consumed = 0;
        // One pass with the end-of-input flag set; libresample may hand its output over in pieces.
        for (;;)
        {
            // Pointers and remaining counts move on by what the last call consumed and produced. A
            // result of 0 or below means that nothing more is coming, or an error, and ends the
            // loop.
            const int result = resample_process(mResampler, mResamplerFactor, channel.data() + consumed,
                                                static_cast<int>(channel.size() - consumed), 1, &used,
                                                output.data() + produced, static_cast<int>(outputLength) - produced);
            if (result <= 0)
                break;
            produced += result;
            consumed += static_cast<std::size_t>(std::max(used, 0));
            if (static_cast<std::size_t>(produced) >= outputLength)
                break;
        }
    }
    else
    {
        // Eight frames at a ratio of 0.1 give 0.8, truncated to 0, so the first input sample
        // stands for the whole channel. The channel must not be empty here; LoadImpulse and
        // MatchRate see to that.
        output[0] = channel.front();
    }
    channel = std::move(output);
}

// ---- Module operations -----------------------------------------------------------------------

void ConvolutionReverb::SetUp(float sampleRate, uint32_t blockSize)
{
    // Stored before anything else, so that builds still queued for another rate fail the
    // comparison in IsBuildDue and are dropped.
    mSampleRate.store(sampleRate);
    mBlockSize.store(blockSize);

    // Rounds the block size up to a multiple of 4: 510 becomes 512, 512 stays, and 0 gives 4. The
    // twelve buffers carved below must match the twelve strides allocated here, since carve does
    // not check the end.
    const std::size_t stride = blockSize ? ((static_cast<std::size_t>(blockSize) - 1) & ~std::size_t{3}) + 4 : 4;
    mScratch.AllocateZeroed(12 * stride);
    float* next = mScratch.Data();
    auto carve = [&]() {
        float* buffer = next;
        next += stride;
        return buffer;
    };
    mPreDelayed[0] = carve();
    mPreDelayed[1] = carve();
    mWet[0] = carve();
    mWet[1] = carve();
    mRamp = carve();
    mPendingWet[0] = carve();
    mPendingWet[1] = carve();
    mDelay = carve();
    mReducedWet[0] = carve();
    mReducedWet[1] = carve();
    mDryGain = carve();
    mWetGain = carve();

    // Builds asked for earlier land first, so that none replaces the one made here later.
    mConvolverManager.WaitForRequests();
    mConvolverManager.DrainCompletions();
    mConvolverManager.Release(mCurrent);
    mConvolverManager.Release(mPending);
    mConvolverManager.Release(mQueued);

    // A module cleared before may be set up again: its worker comes back. The response is built
    // here, with the parameters as they are now, so that the first block hears it whole.
    mConvolverManager.Start();
    mLastSeenShaping = CurrentShaping();
    BuildConvolver(mImpulseName, true, sampleRate, mLastSeenShaping, false);
    // The build only pushes a completion; this drain is what puts the new convolver into mCurrent.
    mConvolverManager.DrainCompletions();

    mCrossfadeRamp.SetSampleRate(sampleRate);
    mCrossfadeRamp.SetStride(1);
    mCrossfadeRamp.UpdateCoefficients();

    // Sized for the longest pre-delay the parameter allows, plus five frames: 1000 ms at 48000 Hz
    // gives 48005.
    const int32_t capacity =
        static_cast<int32_t>(std::trunc(Param(kPreDelayMs).GetRangeHigh() * 0.001f * sampleRate)) + 5;
    for (DelayLineBase<float>& line : mPreDelayLines)
        line.Resize(capacity);

    for (SmootherLPF* smoother : {&mPreDelaySmoother, &mDryGainSmoother, &mWetGainSmoother})
    {
        smoother->SetSampleRate(sampleRate);
        smoother->SetStride(1);
        smoother->UpdateCoefficients();
    }
}

void ConvolutionReverb::UpdateParameters(bool force)
{
    // Jumps to the newest convolver without a fade. The swap leaves the old one in the slot it
    // came from, so the two Release calls below hand back everything that is no longer heard.
    if (mQueued)
        std::swap(mCurrent, mQueued);
    else if (mPending)
        std::swap(mCurrent, mPending);
    if (mCurrent)
    {
        mCurrent->Engine.UpdateParameters(force);
        mCurrent->Engine.SetNeedsUpdate(true);
        if (force)
            mCurrent->Engine.SetAllParamsDirty(true);
        if (mCurrent->ReducerLeft)
            mCurrent->ReducerLeft->Reset();
        if (mCurrent->ReducerRight)
            mCurrent->ReducerRight->Reset();
    }
    mConvolverManager.Release(mPending);
    mConvolverManager.Release(mQueued);
    mCrossfadeRamp.Jump(1.f);
    for (DelayLineBase<float>& line : mPreDelayLines)
        line.Clear();
    mSilentInputFrames = 0;
    mEngineResting = false;
    const float fs = mSampleRate.load();
    mPreDelaySmoother.Jump(fs * GetParamPlain(kPreDelayMs) * 0.001f);
    const float w = GetParamNormalized(kWet);
    // Cosine and sine keep the summed power of the two gains constant: at a wet value of 0.5 both
    // are about 0.707. Jumping rather than setting targets makes the first block start at the
    // final levels.
    mDryGainSmoother.Jump(std::cos(w * kHalfPi));
    mWetGainSmoother.Jump(std::sin(w * kHalfPi));
}

bool ConvolutionReverb::PrepareBlock(ModuleProcessData& data)
{
    const float fs = mSampleRate.load();
    const int behaviour = static_cast<int>(GetParamPlain(kImpulseUpdateBehaviour));
    mPollCounter += data.nbFrames;
    if (IsParamDirty(kImpulseUpdatePollingTime))
        mPollPeriod = static_cast<uint64_t>(GetParamPlain(kImpulseUpdatePollingTime) * 0.001f * fs);

    bool requestDue = false;
    // Updates the snapshot that RequestBuild copies. Since the request goes out after all four
    // shaping parameters have been checked, several changes in one block lead to a single build
    // with all of them.
    auto shapingChange = [&](uint32_t index, float& seen) {
        if (!IsParamDirty(index))
            return false;
        const float value = GetParamPlain(index);
        if (value == seen)
            return false;
        seen = value;
        if (behaviour == 1)
            mRebuildPending = true;
        else
            requestDue = true;
        return true;
    };
    shapingChange(kIRGain, mLastSeenShaping.IRGain);
    if (IsParamDirty(kPreDelayMs))
        mPreDelaySmoother.SetTarget(fs * GetParamPlain(kPreDelayMs) * 0.001f);
    shapingChange(kDecay, mLastSeenShaping.Decay);
    shapingChange(kStretch, mLastSeenShaping.Stretch);
    shapingChange(kLengthFactor, mLastSeenShaping.LengthFactor);

    if (behaviour == 1 && mPollCounter > mPollPeriod)
    {
        // The remainder is carried over so that the polling rhythm does not drift. At 500 ms and
        // 48000 Hz the period is 24000 frames; counting from zero with 512-frame blocks, the 47th
        // block reaches 24064 and 64 are kept.
        mPollCounter = mPollPeriod ? mPollCounter % mPollPeriod : 0;
        if (mRebuildPending)
        {
            mRebuildPending = false;
            requestDue = true;
        }
    }
    if (requestDue)
        RequestBuild(fs);

    if (IsParamDirty(kEngineCrossfadeDuration))
    {
        mCrossfadeRamp.SetTime(std::max(GetParamPlain(kEngineCrossfadeDuration), 1e-12f));
        mCrossfadeRamp.UpdateCoefficients();
    }
    if (IsParamDirty(kWet))
    {
        const float w = GetParamNormalized(kWet);
        mDryGainSmoother.SetTarget(std::cos(w * kHalfPi));
        mWetGainSmoother.SetTarget(std::sin(w * kHalfPi));
    }
    return true;
}

void ConvolutionReverb::ProcessConvolver(Convolver& convolver, ModuleProcessData& data, float* wetLeft,
                                         float* wetRight) noexcept
{
    const uint32_t n = data.nbFrames;
    const uint32_t factor = mBlockFactor;
    // A convolver always runs at the rate it was built for; one that does not match the block's
    // (it cannot happen within one set-up) stays silent rather than be fed the wrong frame count.
    if (static_cast<uint32_t>(convolver.GetFactor()) != factor)
        return;
    const uint32_t frames = factor ? n / factor : n;
    // The reduction overwrites mPreDelayed in place. During a crossfade a second convolver runs in
    // the same block, and mInputReduced keeps the input from being reduced twice.
    if (factor && !mInputReduced)
    {
        convolver.ReducerLeft->Decimate(mPreDelayed[0], mPreDelayed[0], frames);
        if (mOutputMode == 1)
            convolver.ReducerRight->Decimate(mPreDelayed[1], mPreDelayed[1], frames);
        mInputReduced = true;
    }

    // Mode 0 uses the left channel alone, 1 is stereo in and out, and 2 feeds the single input to
    // both sides of the response. That is why the right reducer decimates in mode 1 only but
    // interpolates in mode 2 as well.
    float* inputs[2] = {mPreDelayed[0], mOutputMode == 0 ? nullptr : (mOutputMode == 2 ? mPreDelayed[0] : mPreDelayed[1])};
    float* outputs[2] = {factor ? mReducedWet[0] : wetLeft,
                         mOutputMode == 0 ? nullptr : (factor ? mReducedWet[1] : wetRight)};
    ModuleProcessData inner = WithChannels(data, inputs, 2, outputs, 2);
    inner.nbFrames = frames;
    ConvolutionEngine& engine = convolver.Engine;
    if (engine.PrepareBlock(inner) && engine.GetNbInputs() >= 2 && engine.GetNbOutputs() >= 2)
    {
        // The update flags set by UpdateParameters are cleared once the engine has processed a
        // block with them.
        engine.Process(inner);
        engine.SetNeedsUpdate(false);
        engine.SetAllParamsDirty(false);
    }

    if (factor)
    {
        convolver.ReducerLeft->Interpolate(mReducedWet[0], wetLeft, frames);
        if (mOutputMode != 0)
            convolver.ReducerRight->Interpolate(mReducedWet[1], wetRight, frames);
    }
}

// Tells whether the block can be skipped because its output would be zero. One non-zero input
// sample restarts the count, and Process clears mEngineResting whenever the answer is false.
bool ConvolutionReverb::IsResting(const float* const* in, uint32_t channels, uint32_t n) noexcept
{
    bool silent = true;
    for (uint32_t c = 0; c < channels && silent; ++c)
        silent = std::all_of(in[c], in[c] + n, [](float x) { return x == 0.f; });
    if (!silent)
    {
        mSilentInputFrames = 0;
        return false;
    }
    mSilentInputFrames += n;
    // The pre-delay lines hold nothing but zeros, no fade or smoothing moves, and the engine
    // holds nothing: the output would be exactly zero.
    if (mPending || mQueued || mCrossfadeRamp.IsSmoothing() || mCrossfadeRamp.GetCurrent() != 1.f ||
        mPreDelaySmoother.IsSmoothing() || mDryGainSmoother.IsSmoothing() || mWetGainSmoother.IsSmoothing())
        return false;
    // Old input can still sit in a line until as many silent frames as its length have gone by.
    // For a length of 48005 and blocks of 512 that takes 94 blocks, this one included.
    for (const DelayLineBase<float>& line : mPreDelayLines)
        if (mSilentInputFrames < static_cast<uint64_t>(line.GetLength()))
            return false;
    if (!mCurrent || mEngineResting)
        return true; // a resting engine is not run, so it stays silent
    if (!mCurrent->Engine.IsSilent())
        return false;
    // The rate reducers' filters decay towards zero without reaching it: below the rest level
    // they are silent, and emptied.
    constexpr float kRestLevel = 1e-7f;
    for (RateReducer* reducer : {mCurrent->ReducerLeft.get(), mCurrent->ReducerRight.get()})
        if (reducer && !reducer->IsBelow(kRestLevel))
            return false;
    for (RateReducer* reducer : {mCurrent->ReducerLeft.get(), mCurrent->ReducerRight.get()})
        if (reducer)
            reducer->Reset();
    mEngineResting = true;
    return true;
}

bool ConvolutionReverb::Process(ModuleProcessData& data)
{
    // Offline every block hears the builds asked for so far, as fast as they come: the same
    // render every time.
    if (data.offline != 0)
        mConvolverManager.WaitForRequests();
    // Finished builds are installed before the early returns below, so they land even when a block
    // has no buffers or is silent.
    mConvolverManager.DrainCompletions();
    const uint32_t n = data.nbFrames;
    if (!data.inputs || !data.outputs || data.nbInputs == 0 || data.nbOutputs == 0 || !data.inputs[0] ||
        !data.outputs[0] || n == 0 || !mScratch.Data())
        return true;
    const bool twoInputs = data.nbInputs > 1 && data.inputs[1];
    const bool twoOutputs = data.nbOutputs > 1 && data.outputs[1];
    // 0: one output; 1: two inputs and two outputs; 2: one input spread over two outputs. The
    // buffers filled and read in the rest of the block depend on it.
    mOutputMode = !twoOutputs ? 0 : (twoInputs ? 1 : 2);
    const bool stereoWet = mOutputMode != 0;
    const float* in[2] = {data.inputs[0], twoInputs ? data.inputs[1] : data.inputs[0]};

    if (IsResting(in, twoInputs ? 2 : 1, n))
    {
        platform::ipp::Zero(data.outputs[0], n);
        if (twoOutputs)
            platform::ipp::Zero(data.outputs[1], n);
        return true;
    }
    mEngineResting = false;

    const bool useWorkers = data.offline == 0;
    for (Convolver* convolver : {mCurrent.get(), mPending.get(), mQueued.get()})
        if (convolver)
            convolver->Engine.SetUseWorkers(useWorkers);

    // ProcessConvolver may return without writing, for example on a factor mismatch, and the wet
    // signal must then be silence rather than the previous block.
    platform::ipp::Zero(mWet[0], n);
    platform::ipp::Zero(mReducedWet[0], n);
    if (stereoWet)
    {
        platform::ipp::Zero(mWet[1], n);
        platform::ipp::Zero(mReducedWet[1], n);
    }

    // Pre-delay. The pre-delayed input lives in its own buffers (rate reduction works in place).
    const uint32_t inputChannels = twoInputs ? 2 : 1;
    mPreDelaySmoother.ProcessBlock(mDelay, n);
    // A delay under two frames at either end of the block counts as none, and the whole block is
    // copied straight through. The input still goes into the lines, so that they hold the recent
    // past when the delay grows.
    if (mDelay[0] < 2.f || mDelay[n - 1] < 2.f)
    {
        for (uint32_t c = 0; c < inputChannels; ++c)
        {
            platform::ipp::Copy(in[c], mPreDelayed[c], n);
            for (uint32_t i = 0; i < n; ++i)
                mPreDelayLines[c].Write(in[c][i]);
        }
    }
    else
    {
        for (uint32_t i = 0; i < n; ++i)
        {
            // The delay is split into whole frames and a fraction: 480.25 gives 480 and 0.25. Each
            // frame is read before the new input is written, and that order is part of the delay's
            // length.
            const int32_t k = static_cast<int32_t>(mDelay[i]);
            const float f = mDelay[i] - static_cast<float>(k);
            for (uint32_t c = 0; c < inputChannels; ++c)
            {
                mPreDelayed[c][i] = mPreDelayLines[c].ReadInterpolated(k, f);
                mPreDelayLines[c].Write(in[c][i]);
            }
        }
    }

    // Read once per block, so that both convolvers of a crossfade work with the same factor.
    mBlockFactor = mAllowDecimation.load() ? static_cast<uint32_t>(mDecimationFactor.load()) : 0;
    mInputReduced = false;

    // Wet signal of the current convolver, or the pass-through in its place.
    if (mCurrent)
    {
        ProcessConvolver(*mCurrent, data, mWet[0], mWet[1]);
    }
    else
    {
        const float gain = ::platform::audiomath::DbToGain(GetParamPlain(kIRGain));
        platform::ipp::ScaleCopy(mPreDelayed[0], gain, mWet[0], n);
        if (mOutputMode == 1)
            platform::ipp::ScaleCopy(mPreDelayed[1], gain, mWet[1], n);
        else if (mOutputMode == 2)
            platform::ipp::Copy(mWet[0], mWet[1], n);
    }

    // Convolver change.
    const uint32_t wetChannels = stereoWet ? 2 : 1;
    if (static_cast<int>(GetParamPlain(kImpulseFadeBehaviour)) == 0)
    {
        if (mPending && mCrossfadeRamp.IsSmoothing())
        {
            ProcessConvolver(*mPending, data, mPendingWet[0], mPendingWet[1]);
            mCrossfadeRamp.ProcessBlock(mRamp, n);
            // Linear mix from old to new: at a ramp value of 0.25 the wet signal is 75 % current
            // and 25 % pending.
            for (uint32_t c = 0; c < wetChannels; ++c)
                for (uint32_t i = 0; i < n; ++i)
                    mWet[c][i] += (mPendingWet[c][i] - mWet[c][i]) * mRamp[i];
        }
        // Tested again after the ramp has moved, so the block that completes the fade also
        // promotes the new convolver. One waiting in mQueued then starts its own crossfade from 0.
        if (mPending && !mCrossfadeRamp.IsSmoothing())
        {
            mConvolverManager.Release(mCurrent);
            mCurrent = std::move(mPending);
            mPending.reset();
            if (mQueued)
            {
                mPending = std::move(mQueued);
                mQueued.reset();
                mCrossfadeRamp.Set(0.f, 1.f);
            }
        }
    }
    else
    {
        if (mCrossfadeRamp.IsSmoothing() || mCrossfadeRamp.GetCurrent() != 1.f)
        {
            mCrossfadeRamp.ProcessBlock(mRamp, n);
            for (uint32_t c = 0; c < wetChannels; ++c)
                platform::ipp::Multiply(mWet[c], mRamp, mWet[c], n);
        }
        // The swap waits until the ramp rests at exactly 0, so the change falls into silence. The
        // pending convolver is not run before that; afterwards the ramp climbs back to 1 with the
        // new one.
        if (!mCrossfadeRamp.IsSmoothing() && mCrossfadeRamp.GetCurrent() == 0.f)
        {
            if (mPending)
            {
                mConvolverManager.Release(mCurrent);
                mCurrent = std::move(mPending);
                mPending.reset();
            }
            mCrossfadeRamp.SetTarget(1.f);
        }
    }

    // Equal-power mix. In mode 2 the right output reads the left input: write it first.
    mDryGainSmoother.ProcessBlock(mDryGain, n);
    mWetGainSmoother.ProcessBlock(mWetGain, n);
    float* out[2] = {data.outputs[0], twoOutputs ? data.outputs[1] : nullptr};
    if (mOutputMode != 0)
        for (uint32_t i = 0; i < n; ++i)
            out[1][i] = in[mOutputMode == 1 ? 1 : 0][i] * mDryGain[i] + mWet[1][i] * mWetGain[i];
    for (uint32_t i = 0; i < n; ++i)
        out[0][i] = in[0][i] * mDryGain[i] + mWet[0][i] * mWetGain[i];
    return true;
}

void ConvolutionReverb::Clear()
{
    // The manager stops before the engines are cleared, so no build or installation runs
    // alongside. SetUp starts it again if the module is reused.
    mConvolverManager.Stop();
    for (Convolver* convolver : {mCurrent.get(), mPending.get(), mQueued.get()})
        if (convolver)
            convolver->Engine.Clear();
}

} // namespace Corvane::dsp
