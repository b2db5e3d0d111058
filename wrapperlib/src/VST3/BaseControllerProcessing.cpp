// Processing set-up, slot locks and processors, units and program lists, slot preferences.

#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/log/AudioThreadLog.h"
#include "platform/vst3/MessageThread.h"

#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/CorvaneProcessor/Mixer/PlugInsMixer.h"
#include "wrapperlib/src/CorvaneProcessor/Mixer/ProcessDataManagerRoad.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/AudioPreviewStreamer.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataManager.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/VST3/ControllerConstants.h"
#include "wrapperlib/src/VST3/ControllerDiagnostics.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/actions/PolyLimiter.h"

#include <pluginterfaces/base/ustring.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Corvane::WrapperLib
{
namespace
{
/// A UTF-16 copy of an ASCII text, each character one code unit, cut to 127.
void ToString128(const std::string& text, Steinberg::Vst::String128 out)
{
    // Leaves the last of the 128 code units for the terminator: a text of 200 characters copies
    // 127 and writes the zero at index 127.
    size_t length = std::min<size_t>(text.size(), 127);
    // The cast through unsigned char matters where char is signed: byte 0xE9 must become 0x00E9,
    // not the sign-extended 0xFFE9.
    for (size_t index = 0; index < length; ++index)
        out[index] = static_cast<Steinberg::Vst::TChar>(static_cast<unsigned char>(text[index]));
    out[length] = 0;
}

// Reinterprets the pointer without copying, so the result is valid only as long as the text it was
// given; InitProcessing passes static arrays.
const Steinberg::tchar* Name(const char16_t* text)
{
    return reinterpret_cast<const Steinberg::tchar*>(text);
}
} // namespace

/// One slot of the controller as the processor manager reads it when it binds an engine.
class BaseController::SlotSource final : public ISlotParameterSource
{
public:
    // Keeps a reference to the controller but its own copy of the context, so a source must not
    // outlive the controller. The callers here create it on the stack for a single manager call.
    SlotSource(BaseController& controller, const SlotContext& context) : mController(controller), mContext(context) {}

    uint32_t GetSlotIndex() const override { return mContext.mSlotId; }
    InstrumentParamDesc& GetInstrumentDescriptors() override
    {
        return InstrumentParamDescArray::GetInstance().Get(mContext.mSlot->mInstrumentId);
    }
    // Answers for float parameters only, while GetCurrentData answers for the others, so a given
    // parameter yields a value from one of the two and nullopt from the other. When nullopt is
    // returned, outModified is left as the caller set it.
    std::optional<float> GetCurrentValue(ParamId id, bool& outModified) override
    {
        const BaseParameter* param = Find(id);
        if (param == nullptr || !param->GetParamValue().IsFloat())
            return std::nullopt;
        outModified = param->HasChangedSinceLastNotification();
        return param->GetParamValue().GetFloat();
    }
    std::optional<std::span<const uint8_t>> GetCurrentData(ParamId id) override
    {
        const BaseParameter* param = Find(id);
        if (param == nullptr || param->GetParamValue().IsFloat())
            return std::nullopt;
        // A view, not a copy: it is usable only while the parameter's data stays where it is.
        return std::span<const uint8_t>(param->GetParamValue().GetData(), param->GetParamValue().GetSize());
    }
    ParamId GetLoadingParamId() override
    {
        const std::optional<ParamId> id = mController.GetHelperParamId(kHelperPresetLoading, mContext.mSlotId);
        return id ? *id : kInvalidParamId;
    }
    /// The enabled overridden records of the slot's poly limiter, copied into the source so
    /// that the span stays valid for the whole send.
    std::span<const ExtraParam> GetExtraParams() override
    {
        // Counting restarts at zero on each call, so a later call overwrites what an earlier span
        // shows. Disabled records leave no gap: enabled, disabled, enabled gives a span of two
        // entries.
        size_t count = 0;
        if (const PolyLimiter* limiter = mContext.mSlot ? mContext.mSlot->mPolyLimiter.get() : nullptr)
            for (const PolyLimiter::OverriddenParam& record : limiter->GetOverriddenParams())
                if (record.mEnabled)
                    mExtras[count++] = {record.mId, record.mValue};
        return {mExtras.data(), count};
    }

private:
    const BaseParameter* Find(ParamId id)
    {
        if (IsInternalParamId(id))
        {
            // Removes the internal flag and the slot's offset to get an index into the slot's own
            // list. In slot 1, the id made of the flag plus kParamIdSlotStride + 5 gives 5. An id
            // from a lower slot wraps round to a huge unsigned number, which the size test below
            // turns into null.
            const uint32_t index = (static_cast<uint32_t>(id) & ~kInternalParamBit) - mContext.mSlotId * kParamIdSlotStride;
            return index < mContext.mSlot->mInternalParameters.size() ? mContext.mSlot->mInternalParameters[index].get()
                                                                      : nullptr;
        }
        return GetSlotVstParam(id, mContext);
    }

    BaseController& mController;
    SlotContext mContext;
    std::array<ExtraParam, PolyLimiter::kOverriddenParamCount> mExtras{};
};

// ---- Processing set-up ---------------------------------------------------------------------

bool BaseController::InitProcessing()
{
    // Failures are collected in this flag instead of returning early, so the buses, managers and
    // mixer are still set up when an engine step fails, and the caller learns of it from the
    // result.
    bool result = true;
    CLog& log = CLog::GetInstance();
    static const char16_t kStereoOut[] = u"Stereo Out";
    static const char16_t kMidiIn[] = u"Midi In";
    static const char16_t kStereoIn[] = u"Stereo In";
    static const char16_t kSidechain[] = u"Sidechain";
    static const char16_t kMidiOut[] = u"Midi Out";
    AddAudioOutput(Name(kStereoOut), Steinberg::Vst::SpeakerArr::kStereo);
    AddEventInput(Name(kMidiIn), 16);

    // The mixer and the road are built on the managers, so the old ones go first; assigning a new
    // manager destroys the previous one, which they would otherwise still be using.
    mPlugInsMixer.reset();
    mMixerRoad.reset();
    mPlugInsManager = std::make_unique<PlugInsManager>();
    mProcessDataManager = std::make_unique<ProcessDataManager>();
    mMixerRoad = std::make_unique<ProcessDataManagerRoad>(*mProcessDataManager);
    mPlugInsMixer = std::make_unique<PlugInsMixer>(*mMixerRoad, *mPlugInsManager);
    mPlugInsMixer->SetPerformanceManager(GetPerformanceManager());

    // Slot 0 starts with the product's instrument as a single part; SetUpSlotProcessors later
    // passes each slot's real instrument and its two-part test.
    if (mSlots[0].mPolyLimiter)
        mSlots[0].mPolyLimiter->SetInstrument(kProductInstrumentId, false);

    if (!mPlugInsManager->Init(this, GetPerformanceManager()))
    {
        result = false;
        log.Log("init", CLog::kError, "mPlugInsManager->Init(this) failed: ", "BaseControllerProcessing.cpp:", __LINE__,
                " [ ", __func__, " ] ");
    }
    // Only the loading of the factories is timed, and the figure is logged and recorded only when
    // that loading succeeds.
    const auto start = std::chrono::steady_clock::now();
    if (!mPlugInsManager->LoadPlugInsFactories())
    {
        result = false;
        log.Log("init", CLog::kError, "mPlugInsManager->LoadPlugInsFactories() failed: ",
                "BaseControllerProcessing.cpp:", __LINE__, " [ ", __func__, " ] ");
    }
    else
    {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        log.Log("performance", CLog::kInfo, "Audio Engine Creation : ", elapsed.count(), " ms");
        GetPerformanceManager()->SetNamedValue("Audio Engine Creation", "ms", static_cast<float>(elapsed.count()));
    }

    if (EngineCache* cache = mSlots[0].mEngineCache.get())
    {
        // The count limits and the capacity are handed over before the cache is initialised, so
        // that it is filled under this product's settings. Initialisation is skipped while the
        // processors are not loaded.
        std::map<int32_t, PlugInsManager::EngineCacheSetting> settings;
        for (const auto& [processor, limits] : cache->GetCountLimits())
            settings[processor] = {limits.mMinCount, limits.mMaxCount};
        mPlugInsManager->SetEngineCacheSettings(std::move(settings));
        mPlugInsManager->SetEngineCacheCapacity(cache->GetMaxCount());
        if (mPlugInsManager->AreProcessorsLoaded())
            mPlugInsManager->InitAudioEngineCache();
        // These two settings are read back by ProcessBlock on each block that it mixes, to choose
        // the transition mode and whether to hold while loading.
        mPlugInsManager->SetPresetTransitionKind(static_cast<uint32_t>(cache->GetTransitionKind()));
        mPlugInsManager->SetWaitForAsyncLoad(cache->GetWaitForAsyncLoad());
    }

    // The data manager receives a pointer to the plug-ins manager's slots, so this has to follow
    // the creation of both and the slots must stay with that manager.
    mProcessDataManager->SetUp(this, &mPlugInsManager->GetProcessorSlots());
    if (const std::optional<ParamId> cpu = GetReservedInternalParamId(kReservedCpu, 0))
        mPlugInsMixer->SetCpuLoadParamId(static_cast<uint32_t>(*cpu));

    // The store's demo songs play through the preview streamer; without a store there is none.
    mPreviewStreamer.reset();
    if (UsesSoundStore())
        mPreviewStreamer = std::make_unique<AudioPreviewStreamer>();

    // What follows depends on the engine itself: its feedback streams, its sample-rate range and
    // its optional buses. With no slot or no active handler none of it is set, and only the stereo
    // output and the MIDI input exist.
    if (mPlugInsManager->GetSlotCount() > 0)
    {
        mPlugInsManager->LockSlot(true, 0);
        const SlotGuard unlock{this};
        if (PlugInHandler* handler = mPlugInsManager->GetActiveHandler(0))
        {
            mProcessDataManager->SetUpFeedbackStreams(0, handler->GetFeedbackCount(), 0.0f);
            const Processor::Info_V6& info = handler->GetInfo();
            // This range decides in setupProcessing which host rates count as supported, and it is
            // what the engine's rate is clamped to.
            mMinSampleRate = info.mMinSampleRate;
            mMaxSampleRate = info.mMaxSampleRate;
            NotifySampleRateRange(mMinSampleRate, mMaxSampleRate);
            if (info.mNbInputs != 0)
                AddAudioInput(Name(kStereoIn), Steinberg::Vst::SpeakerArr::kStereo);
            if (info.mNbSideChainInputs != 0)
            {
                // Chooses the sidechain's bus type. A standalone host with an engine that has no
                // ordinary inputs gets it as a main stereo bus; with ordinary inputs it becomes
                // auxiliary. An AAX host gets a mono auxiliary bus whatever this flag says.
                const bool main = IsVST2WrapperHost() || (IsStandaloneHost() && info.mNbInputs == 0);
                AddAudioInput(Name(kSidechain),
                              IsAAXHost() ? Steinberg::Vst::SpeakerArr::kMono : Steinberg::Vst::SpeakerArr::kStereo,
                              main && !IsAAXHost() ? Steinberg::Vst::kMain : Steinberg::Vst::kAux);
            }
            if (info.mNbMidiOutputPorts != 0)
                AddEventOutput(Name(kMidiOut), 0);
        }
    }
    return result;
}

// Binds the parameters of the active engines. Slot 0 stands for the whole preset and handles each
// slot with an instrument, slots 1 and 2 handle only themselves, and a higher slot binds nothing
// and reports success.
bool BaseController::SetUpSlotProcessors(SlotContext& context, const PlugInsManager::BindingNotification* notification)
{
    if (!mPlugInsManager)
        return true;
    // A preset counts as two-part only when slots 1 and 2 both hold an instrument. The limiters of
    // all slots are refreshed even for a call about one slot, because a change in either part can
    // change this answer for the others.
    const bool twoPart = mSlots[1].mInstrumentId != 0 && mSlots[2].mInstrumentId != 0;
    for (SlotInfo& slot : mSlots)
        if (slot.mPolyLimiter)
            slot.mPolyLimiter->SetInstrument(slot.mInstrumentId, twoPart);

    bool result = true;
    const auto setUp = [&](uint32_t index, const SlotContext& slotContext) {
        // A slot the manager has no engine for counts as success, so a configuration with fewer
        // engines does not make the whole set-up fail.
        if (index >= mPlugInsManager->GetSlotCount())
            return true;
        SlotSource source(*this, slotContext);
        return mPlugInsManager->SetUpSlotParameters(mPlugInsManager->GetActiveSlot(index), !mRestoring, source,
                                                    notification);
    };
    const uint32_t s = context.mSlotId;
    if (s == 0)
    {
        // The order of the operands matters: setUp runs first, so a failure in slot 0 does not
        // keep slots 1 and 2 from being bound. With result on the left, the short-circuit would
        // skip them.
        for (uint32_t index = 0; index < kMaxInstrumentSlots; ++index)
            if (mSlots[index].mInstrumentId != 0)
                result = setUp(index, GetSlotContext(index)) && result;
        // Runs for empty slots too, and only after all bindings are done, so that a slot that lost
        // its instrument also has its process data and swap state renewed.
        for (uint32_t index = 0; index < kMaxInstrumentSlots; ++index)
        {
            if (mProcessDataManager)
                mProcessDataManager->InitSlot(index);
            OnSlotSetsSwapped(index);
        }
    }
    else if (s <= 2)
    {
        // Same order as for the whole preset: bind first if there is an instrument, then
        // initialise the process data and report the swap, even for an empty slot.
        if (mSlots[s].mInstrumentId != 0)
            result = setUp(s, context);
        if (mProcessDataManager)
            mProcessDataManager->InitSlot(s);
        OnSlotSetsSwapped(s);
    }
    return result;
}

// Locks or unlocks one slot, or all of them when the slot is 0. With three slots, 0 covers 0, 1
// and 2 in that order, while 2 covers only itself. Each lock needs a matching unlock for the same
// slot number.
void BaseController::LockSlots(bool lock, uint32_t slot)
{
    // The multi-core parameter is sampled when slot 0 is released, before the early return below,
    // so the flag is refreshed even if there is no mixer yet. Values above 0.5 mean on.
    if (!lock && slot == 0)
        if (const std::optional<ParamId> id = GetHelperParamId(kHelperMultiCore, 0))
            mMultiCore.store(GetParamValue(*id) > 0.5f, std::memory_order_release);
    if (!mPlugInsMixer || !mPlugInsManager)
        return;
    const uint32_t count = mPlugInsManager->GetSlotCount();
    if (slot < count)
        mPlugInsManager->LockSlot(lock, slot);
    if (slot == 0)
        for (uint32_t other = 1; other < count; ++other)
            mPlugInsManager->LockSlot(lock, other);
}

// ---- Audio processing ----------------------------------------------------------------------
//
// The controller's per-block record is the mixer's SlotTransitionState; the controller-only
// flags live in the controller. Where each field of the block record lives:
//
//   block record field             | here
//   -------------------------------+----------------------------------------------------------
//   transition mode                | SlotTransitionState::mTransitionMode
//   transition state per slot      | SlotTransitionState::mSlotStates
//   fade kind per slot (0, 1, 2)   | SlotTransitionState::mFadeStates (kNoFade, kFastFadeOut, kSlowFadeOut)
//   fade gain per slot             | SlotTransitionState::mGains
//   fast / slow fade step          | SlotTransitionState::mFastStep / mSlowStep (set up per rate)
//   multi-core byte                | SlotTransitionState::mParallelAllowed
//   transition flag                | SlotTransitionState::mHoldWhileLoading
//   play-both snapshot             | SlotTransitionState::mHeldNotes / mHeldNoteCount
//   any-slot-processed             | BaseController::mAnySlotProcessed
//   MIDI activity                  | BaseController::mMidiEventPending (applied by the 20 ms tick)
//   host family                    | BaseController::mHostFamily (read where needed, not copied)
//   swapped per slot               | BaseController::BlockFlags::mSwapped
//   transition finished            | BaseController::BlockFlags::mTransitionFinished
//   parameters pushed              | BaseController::BlockFlags::mParametersPushed
//   fade state, swap state         | SlotInfo::mFadeState / mSwapState (atomic, shared with the
//     per slot                     |   message thread)
//
// Transition state values coincide: 0 idle = kMainPlays, 1 swapped with the old engine playing =
// kAlternatePlays, 2 the old engine must fade out = kBothPlay.

namespace
{
// constinit guarantees that these records are initialised before the program runs, so their first
// use on the audio thread needs no initialisation guard.
constinit AudioThreadLog::Site gProcessErrorSite{"internal", CLog::kError};
constinit AudioThreadLog::Site gProcessUnknownSite{"internal", CLog::kError};

// The three values belong with the coefficients in SoftClipSample: the curve meets the straight
// line at the knee with slope 1, and reaches the ceiling at 5.4502573 with slope 0. Changing one
// alone puts a step or a corner into the sound.
constexpr float kSoftClipKnee = 2.5118864f;  // +8 dBFS
constexpr float kSoftClipFlat = 5.4502573f;
constexpr float kSoftClipCeiling = 3.9810717f; // +12 dBFS

// Each speaker is one bit of the arrangement, so the number of set bits is the channel count;
// stereo, left and right, gives 2.
int SpeakerCount(Steinberg::Vst::SpeakerArrangement arrangement)
{
    return static_cast<int>(std::popcount(static_cast<uint64_t>(arrangement)));
}

/// True when every sample lies within the soft clipper's knee, where it passes them unchanged
/// (a NaN does not): the usual block is then checked four samples at a time and left alone.
bool WithinSoftClipKnee(const float* samples, Steinberg::int32 count) noexcept
{
    Steinberg::int32 frame = 0;
#if defined(__SSE2__)
    const __m128 knee = _mm_set1_ps(kSoftClipKnee);
    // The mask clears the sign bit of each float, which gives the absolute value without a branch.
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 outside = _mm_setzero_ps();
    // The results are gathered and tested once after the loop. The comparison is "not less or
    // equal", which is also true for a NaN. With ten samples this loop covers 0 to 7 and leaves 8
    // and 9 to the scalar loop.
    for (; frame + 4 <= count; frame += 4)
        outside = _mm_or_ps(outside, _mm_cmpnle_ps(_mm_and_ps(_mm_loadu_ps(samples + frame), magnitude), knee));
    if (_mm_movemask_ps(outside) != 0)
        return false;
#endif
    // Takes the remainder, or the whole buffer without SSE2. The negated test is deliberate: a NaN
    // fails "<=", whereas asking for "greater than" would let it through.
    for (; frame < count; ++frame)
        if (!(std::fabs(samples[frame]) <= kSoftClipKnee))
            return false;
    return true;
}
} // namespace

// Three zones by magnitude: unchanged up to the knee, a quadratic bend up to the flat point, then
// a constant ceiling. An input of 4 gives (1.8548568 - 0.6806494) * 4 - 1.0736517, about 3.623,
// and -4 gives -3.623. An input of 8 gives 3.981. A NaN fails each comparison and comes out as the
// negative ceiling, so it does not reach the host.
float BaseController::SoftClipSample(float x) noexcept
{
    const float a = std::fabs(x);
    const float sign = x >= 0.0f ? 1.0f : -1.0f;
    if (a <= kSoftClipKnee)
        return x;
    // The product with x already carries the sign, but the constant does not, so it is multiplied
    // by the sign to keep the curve symmetrical around zero.
    if (a < kSoftClipFlat)
        return (1.8548568f - 0.17016234f * a) * x - sign * 1.0736517f;
    return sign * kSoftClipCeiling;
}

void BaseController::SoftClipOutputs(Steinberg::Vst::ProcessData& data) noexcept
{
    if (data.outputs == nullptr || data.numSamples <= 0)
        return;
    for (Steinberg::int32 bus = 0; bus < data.numOutputs; ++bus)
    {
        // Null buses and null channels are skipped, and a channel is rewritten only when the check
        // finds a sample beyond the knee.
        const Steinberg::Vst::AudioBusBuffers& buffers = data.outputs[bus];
        if (buffers.channelBuffers32 == nullptr)
            continue;
        for (Steinberg::int32 channel = 0; channel < buffers.numChannels; ++channel)
            if (float* samples = buffers.channelBuffers32[channel]; samples && !WithinSoftClipKnee(samples, data.numSamples))
                for (Steinberg::int32 frame = 0; frame < data.numSamples; ++frame)
                    samples[frame] = SoftClipSample(samples[frame]);
    }
}

// Prepares everything that depends on the sample rate or the block size: the mixer, the feedback
// streams, the preview, the input copies and the fade steps. A failure of the base class is logged
// and returned at the end, but the remaining set-up still runs.
Steinberg::tresult PLUGIN_API BaseController::setupProcessing(Steinberg::Vst::ProcessSetup& setup)
{
    try
    {
        const platform::vst3::HostCallLock lock;
        CLog& log = CLog::GetInstance();
        log.Log("init", CLog::kNotice, "BaseControllerProcessing.cpp:", __LINE__, " [", __func__, "] ");
        const Steinberg::tresult result = SingleComponentEffect::setupProcessing(setup);
        if (result != Steinberg::kResultOk)
            log.Log("init", CLog::kError, "BaseControllerProcessing.cpp:", __LINE__, " [", __func__, "] ",
                    "AudioEffect::setupProcessing failed ");

        float rate = static_cast<float>(setup.sampleRate);
        // Written as a negated range test so that a NaN rate counts as unsupported. The exchange
        // returns the previous state, so a message is posted only when support changes: two
        // unsupported rates in a row give one notice.
        if (!(rate >= mMinSampleRate && rate <= mMaxSampleRate))
        {
            // The editor shows the "Unsupported Sample Rate" popup once per change of support.
            if (mSampleRateSupported.exchange(false, std::memory_order_acq_rel))
            {
                mUnsupportedRateNotices.fetch_add(1);
                log.Log("init", CLog::kWarning, "Unsupported Sample Rate ", setup.sampleRate);
                PostParamMessage(4, 3, 0.0f);
            }
        }
        else if (!mSampleRateSupported.exchange(true, std::memory_order_acq_rel))
        {
            // Supported again: the popup that reported the old rate goes.
            PostParamMessage(4, 3, kCloseRatePopup);
        }
        // std::clamp would hand a NaN straight back, so that case is taken out first. The engine
        // then runs at a rate within its range: if the range ended at 96000, a host rate of 192000
        // would set it up at 96000.
        rate = std::isnan(rate) ? mMinSampleRate : std::clamp(rate, mMinSampleRate, mMaxSampleRate);

        if (!mPlugInsMixer)
        {
            log.Log("init", CLog::kError, "BaseControllerProcessing.cpp:", __LINE__, " [", __func__, "] ",
                    "No plugin mixer at this stage ");
        }
        else
        {
            // Only a standalone host with a block size from 1 to 4095 gets explicit rebuffering
            // settings; the others keep the defaults.
            Rebufferizer::RebufferingSettings settings;
            if (IsStandaloneHost() && setup.maxSamplesPerBlock >= 1 && setup.maxSamplesPerBlock < 4096)
                settings = {static_cast<uint32_t>(setup.maxSamplesPerBlock), true};
            // Slot 0 means that all slots are held, so no engine is swapped while the mixer is
            // being set up for the new rate.
            LockSlots(true, 0);
            const SlotGuard unlock{this};
            mPlugInsMixer->SetUp(rate, settings);
        }
        if (mProcessDataManager)
        {
            for (uint32_t slot = 0; slot < ProcessDataManager::kSlots; ++slot)
                for (StreamRingBuffer& stream : mProcessDataManager->GetFeedbackStreams(slot))
                    stream.SetSampleRate(rate);
            // Has its own handler so that a failed binding is logged without skipping the buffers
            // and fade steps below, which process depends on.
            try
            {
                // Slot 0 is bound whether or not it has an instrument. The other slots are bound
                // only if they hold one, and only up to the smaller of the engine count and
                // kMaxInstrumentSlots.
                BindStreamParameters(mSlots[0].mInstrumentId, 0);
                const uint32_t active = mPlugInsManager ? mPlugInsManager->GetSlotCount() : 0;
                for (uint32_t slot = 1; slot < std::min(active, kMaxInstrumentSlots); ++slot)
                    if (mSlots[slot].mInstrumentId != 0)
                        BindStreamParameters(mSlots[slot].mInstrumentId, slot);
            }
            catch (const std::exception& error)
            {
                log.Log("init", CLog::kError, "setupProcessing: stream parameters: ", error.what());
            }
        }
        // Keeps the buffer size between 1 and 65536 frames, so a host that reports 0 or a negative
        // block size still gives a usable length.
        const size_t frames = static_cast<size_t>(std::clamp<Steinberg::int32>(setup.maxSamplesPerBlock, 1, 1 << 16));
        // The preview is resampled to the host's own rate, so that it keeps its pitch.
        if (mPreviewStreamer)
            mPreviewStreamer->SetUpProcessing(static_cast<uint32_t>(frames),
                                              setup.sampleRate > 0.0 ? setup.sampleRate : 48000.0);
        for (size_t channel = 0; channel < 2; ++channel)
        {
            // Allocated here so that process can copy shared input without allocating. The size is
            // at least kMaxFrames, and process compares it with the actual block before it copies.
            mInputCopies[channel].assign(std::max<size_t>(frames, PlugInsMixer::kMaxFrames), 0.0f);
            mInputCopyPointers[channel] = nullptr;
        }
        // The steps are scaled by the clamped rate, so that a fade lasts equally long at any
        // supported rate. Added once per sample at 48000 Hz, the fast step covers a full unit of
        // gain in 240 samples, or 5 ms, and the slow step in 96000 samples, or 2 s.
        mTransitionState.mFastStep = 200.0f / rate;
        mTransitionState.mSlowStep = 0.5f / rate;
        return result;
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("init", CLog::kError, "setupProcessing: ", error.what());
    }
    catch (...)
    {
        CLog::GetInstance().Log("init", CLog::kError, "setupProcessing: unknown error");
    }
    // Reached only after an exception; the normal path returns the base class's result.
    return Steinberg::kResultFalse;
}

// Accepts or refuses a proposal without storing anything. Only the first bus in each direction is
// examined, and it must have two channels; a direction with no buses passes.
Steinberg::tresult PLUGIN_API BaseController::setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                                 Steinberg::int32 numIns,
                                                                 Steinberg::Vst::SpeakerArrangement* outputs,
                                                                 Steinberg::int32 numOuts)
{
    if (numIns > 0 && (inputs == nullptr || SpeakerCount(inputs[0]) != 2))
        return Steinberg::kResultFalse;
    if (numOuts > 0 && (outputs == nullptr || SpeakerCount(outputs[0]) != 2))
        return Steinberg::kResultFalse;
    return Steinberg::kResultOk;
}

// Reports the latency of slot 0's engine alone, and 0 when there is no engine, when its interface
// is too old or when the call throws.
Steinberg::uint32 PLUGIN_API BaseController::getLatencySamples()
{
    try
    {
        const platform::vst3::HostCallLock lock;
        if (!mPlugInsManager || mPlugInsManager->GetSlotCount() == 0)
            return 0;
        PlugInHandler* handler = mPlugInsManager->GetActiveHandler(0);
        // The generation test has to come before the cast below: static_cast checks nothing at run
        // time, and only processors of generation 4 or later offer this interface.
        if (handler == nullptr || handler->GetProcessor() == nullptr || handler->GetGeneration() < 4)
            return 0;
        const int32_t latency = static_cast<Processor::IProcessor_V4*>(handler->GetProcessor())->GetLatencySamples();
        // A negative figure becomes 0, because converted to unsigned a -1 would tell the host of
        // more than four billion samples.
        return latency > 0 ? static_cast<Steinberg::uint32>(latency) : 0;
    }
    catch (...)
    {
        CLog::GetInstance().Log("init", CLog::kError, "getLatencySamples: unknown error");
    }
    return 0;
}

// Switches multi-core work with the active state, and on deactivation puts all slots back to plain
// playing. An exception is logged, but the host is still told that the call succeeded.
Steinberg::tresult PLUGIN_API BaseController::setActive(Steinberg::TBool state)
{
    try
    {
        const platform::vst3::HostCallLock lock;
        if (mPlugInsMixer)
        {
            mPlugInsMixer->SetMultiCore(state != 0 && IsMultiCore());
            if (state == 0)
            {
                // Every transition ends; the next release pass frees the engines that went out.
                mTransitionState.mTransitionMode = 0;
                mTransitionState.mSlotStates.fill(SlotTransitionState::kMainPlays);
                mTransitionState.mFadeStates.fill(SlotTransitionState::kNoFade);
                // These two states are atomic because the message thread works with them too; both
                // are set so that neither side goes on waiting for a fade or a swap that no
                // further block would finish.
                for (SlotInfo& slot : mSlots)
                {
                    slot.mFadeState.store(SlotInfo::kPlaying, std::memory_order_release);
                    slot.mSwapState.store(SlotInfo::kSwapDone, std::memory_order_release);
                }
            }
        }
        if (state != 0 && IsAAXHost() && mPanicParamId != kInvalidParamId)
        {
            // The panic parameter is pulsed, up and straight back down, so that it acts once on
            // activation and is left at rest.
            SetParam(OriginCode(EditOrigin::kEdit), mPanicParamId, 1.0f);
            SetParam(OriginCode(EditOrigin::kEdit), mPanicParamId, 0.0f);
        }
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("init", CLog::kError, "setActive: ", error.what());
    }
    catch (...)
    {
        CLog::GetInstance().Log("init", CLog::kError, "setActive: unknown error");
    }
    return Steinberg::kResultOk;
}

// Delivers parameter changes when the host calls without audio, which process detects by a block
// with no samples or no outputs. Nothing is rendered and the transition state is not touched.
void BaseController::PushParameterOnlyBlock(Steinberg::Vst::ProcessData& data)
{
    if (data.inputParameterChanges == nullptr || data.inputParameterChanges->getParameterCount() == 0 ||
        !mPlugInsMixer || !mPlugInsManager)
        return;
    const uint32_t count = mPlugInsManager->GetSlotCount();
    for (uint32_t slot = 0; slot < count; ++slot)
    {
        SlotLock& slotLock = mPlugInsManager->GetActiveSlotLock(slot);
        // The audio thread only tries the lock and does not wait. A slot held by another thread is
        // passed over, and this block's changes are not pushed to its engine.
        if (!slotLock.TryLockForAudio())
            continue;
        // The handler is fetched only once the lock is held, since the active engine may be
        // exchanged while the slot is unlocked.
        PlugInHandler* handler = mPlugInsManager->GetActiveHandler(slot);
        if (handler != nullptr && handler->IsInitialized())
            mPlugInsMixer->PushSlotParams(data.inputParameterChanges, slot, *handler);
        slotLock.ReleaseFromAudio();
    }
}

// Renders at most kMaxFrames samples; process cuts longer blocks before calling it. The result
// tells whether the mixer processed something, not whether the output is silent, since the
// fallback and the preview can also write to the buffers.
bool BaseController::ProcessBlock(Steinberg::Vst::ProcessData& data)
{
    if (!mPlugInsMixer || !mPlugInsManager)
        return false;
    bool processed = false;
    // While a state is being restored the mixer is left out entirely; processed then stays false,
    // and the fallback below fills the outputs.
    if (!mRestoring)
    {
        // These settings are copied into the transition state once per block, so the mixer works
        // with the same values from the first to the last sample.
        mTransitionState.mParallelAllowed = IsMultiCore();
        mTransitionState.mHoldWhileLoading = mPlugInsManager->GetWaitForAsyncLoad();
        const uint32_t kind = mPlugInsManager->GetPresetTransitionKind();
        if (kind == PlugInsManager::kTransitionNone)
            mTransitionState.mTransitionMode = 0;
        else
            UpdateTransitionStates(kind);
        // The order counts: the fade states are settled first, the mixer then applies them, and
        // the gains move on by this block's length only afterwards, ready for the next block.
        UpdateFadeStates();
        processed = mPlugInsMixer->Process(data, mTransitionState);
        AdvanceFades(static_cast<uint32_t>(std::max<Steinberg::int32>(data.numSamples, 0)));
        if (processed)
            mAnySlotProcessed.store(true, std::memory_order_release);
    }
    // An uninitialised controller or an unsupported rate leads here even when the mixer did run,
    // so whatever it wrote is replaced.
    if (!processed || !mInitialized || !IsSampleRateSupported())
    {
        for (Steinberg::int32 bus = 0; bus < data.numOutputs; ++bus)
        {
            const Steinberg::Vst::AudioBusBuffers& buffers = data.outputs[bus];
            for (Steinberg::int32 channel = 0; buffers.channelBuffers32 != nullptr && channel < buffers.numChannels;
                 ++channel)
            {
                float* out = buffers.channelBuffers32[channel];
                if (out == nullptr)
                    continue;
                // An effect passes its dry input through on the first bus when the input has a
                // matching channel. The remaining cases, such as an instrument or a second output
                // bus, have no source and get silence.
                const float* in = IsEffect() && bus == 0 && data.numInputs > 0 && data.inputs[0].channelBuffers32 &&
                                          channel < data.inputs[0].numChannels
                                      ? data.inputs[0].channelBuffers32[channel]
                                      : nullptr;
                // Three cases: a separate input is copied, no input is zeroed, and an input that
                // is the output buffer itself needs nothing, because the samples are already in
                // place.
                if (in != nullptr && in != out)
                    std::copy(in, in + data.numSamples, out);
                else if (in == nullptr)
                    std::fill(out, out + data.numSamples, 0.0f);
            }
        }
    }
    // The preview goes on top of what the processors (or the silence) left on bus 0, so that a
    // demo song plays even while no engine sounds.
    if (mPreviewStreamer && !mRestoring && data.numOutputs > 0 && data.outputs != nullptr)
    {
        const Steinberg::Vst::AudioBusBuffers& bus = data.outputs[0];
        // The first channel is required; the second is optional and decides whether the preview is
        // mixed in stereo or mono.
        if (bus.channelBuffers32 != nullptr && bus.numChannels > 0 && bus.channelBuffers32[0] != nullptr)
            mPreviewStreamer->MixInto(bus.channelBuffers32,
                                      bus.numChannels > 1 && bus.channelBuffers32[1] != nullptr ? 2 : 1,
                                      data.numSamples);
    }
    return processed;
}

// The host's audio entry point. It protects shared input buffers, renders the block whole or in
// pieces, notes MIDI activity, then limits the output and restores the host's pointers. An
// exception is turned into a posted log record and kResultFalse, so nothing thrown inside the try
// block reaches the host.
Steinberg::tresult PLUGIN_API BaseController::process(Steinberg::Vst::ProcessData& data)
{
    mProcessCalled.store(true, std::memory_order_release);
    mProcessThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    mProcessingThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    // Clears mProcessingThread on leaving the function, also after an exception, so a non-empty id
    // there means that a block is being processed. mProcessThread is not cleared and still names
    // the last thread that called.
    struct LeaveProcess
    {
        std::atomic<std::thread::id>& thread;
        ~LeaveProcess() { thread.store(std::thread::id{}, std::memory_order_relaxed); }
    } leave{mProcessingThread};
    // The pointer array belongs to the host. It is remembered here because it may be swapped for
    // the copies below and has to be back in place when the function returns.
    Steinberg::Vst::AudioBusBuffers* inputBus = data.numInputs > 0 ? data.inputs : nullptr;
    Steinberg::Vst::Sample32** savedInputs = inputBus != nullptr ? inputBus->channelBuffers32 : nullptr;
    Steinberg::tresult result = Steinberg::kResultOk;
    try
    {
        // In-place hosts: an input that shares its output's memory is copied first.
        if (inputBus != nullptr && data.numOutputs > 0 && data.outputs != nullptr && savedInputs != nullptr &&
            data.outputs[0].channelBuffers32 != nullptr && inputBus->numChannels <= 2 && data.numSamples > 0)
        {
            const Steinberg::int32 channels = std::min(inputBus->numChannels, data.outputs[0].numChannels);
            bool copied = false;
            for (Steinberg::int32 c = 0; c < channels; ++c)
            {
                // Starts from the host's own pointer, because one copied channel replaces the
                // whole pointer array: if only the left channel shares memory, the right one must
                // still lead to its original samples.
                mInputCopyPointers[static_cast<size_t>(c)] = savedInputs[c];
                // A channel is copied only if input and output are the same buffer and the
                // prepared copy is long enough. Otherwise the mixer could overwrite input that it
                // has yet to read.
                if (savedInputs[c] != nullptr && savedInputs[c] == data.outputs[0].channelBuffers32[c] &&
                    static_cast<size_t>(data.numSamples) <= mInputCopies[static_cast<size_t>(c)].size())
                {
                    std::copy(savedInputs[c], savedInputs[c] + data.numSamples, mInputCopies[static_cast<size_t>(c)].data());
                    mInputCopyPointers[static_cast<size_t>(c)] = mInputCopies[static_cast<size_t>(c)].data();
                    copied = true;
                }
            }
            if (copied)
                inputBus->channelBuffers32 = mInputCopyPointers.data();
        }

        if (data.numSamples < 1 || data.numOutputs < 1)
        {
            PushParameterOnlyBlock(data);
        }
        else if (static_cast<uint32_t>(data.numSamples) <= PlugInsMixer::kMaxFrames)
        {
            ProcessBlock(data);
        }
        else
        {
            // The mixer takes at most kMaxFrames: the block goes in pieces, events and parameter
            // points re-based to each piece.
            Steinberg::Vst::ProcessData piece = data;
            std::array<Steinberg::Vst::AudioBusBuffers, 4> outputs{};
            std::array<Steinberg::Vst::AudioBusBuffers, 4> inputs{};
            std::array<std::array<float*, 2>, 4> outputPointers{};
            std::array<std::array<float*, 2>, 4> inputPointers{};
            const Steinberg::int32 outputCount = std::min<Steinberg::int32>(data.numOutputs, 4);
            const Steinberg::int32 inputCount = std::min<Steinberg::int32>(data.numInputs, 4);
            piece.numOutputs = outputCount;
            piece.numInputs = inputCount;
            piece.outputs = outputs.data();
            piece.inputs = inputCount > 0 ? inputs.data() : nullptr;
            piece.inputEvents = data.inputEvents != nullptr ? &mEventSlice : nullptr;
            piece.inputParameterChanges = data.inputParameterChanges != nullptr ? &mParameterSlice : nullptr;
            // If kMaxFrames were 1024, a block of 2500 samples would run as 1024, 1024 and 452,
            // starting at 0, 1024 and 2048.
            for (Steinberg::int32 start = 0; start < data.numSamples; start += PlugInsMixer::kMaxFrames)
            {
                const Steinberg::int32 frames =
                    std::min<Steinberg::int32>(PlugInsMixer::kMaxFrames, data.numSamples - start);
                // Copies a bus description and moves its channel pointers forward by the start of
                // the piece, leaving null channels null. The pointers go into the outer arrays
                // because ProcessBlock still reads them after the lambda has returned.
                const auto rebase = [start](const Steinberg::Vst::AudioBusBuffers& source,
                                            Steinberg::Vst::AudioBusBuffers& target, std::array<float*, 2>& pointers) {
                    target = source;
                    target.numChannels = std::min<Steinberg::int32>(source.numChannels, 2);
                    for (Steinberg::int32 c = 0; c < target.numChannels; ++c)
                        pointers[static_cast<size_t>(c)] =
                            source.channelBuffers32 != nullptr && source.channelBuffers32[c] != nullptr
                                ? source.channelBuffers32[c] + start
                                : nullptr;
                    target.channelBuffers32 = pointers.data();
                };
                for (Steinberg::int32 bus = 0; bus < outputCount; ++bus)
                    rebase(data.outputs[bus], outputs[static_cast<size_t>(bus)], outputPointers[static_cast<size_t>(bus)]);
                for (Steinberg::int32 bus = 0; bus < inputCount; ++bus)
                    rebase(data.inputs[bus], inputs[static_cast<size_t>(bus)], inputPointers[static_cast<size_t>(bus)]);
                // The last argument marks the final piece, the one whose end reaches the end of
                // the block: 2048 + 452 >= 2500 in a block of 2500 samples.
                mEventSlice.Bind(data.inputEvents, start, frames, start + frames >= data.numSamples);
                mParameterSlice.Bind(data.inputParameterChanges, start, frames);
                piece.numSamples = frames;
                ProcessBlock(piece);
            }
        }

        // MIDI activity: the first note raises the flag; the message thread applies it.
        if (data.inputEvents != nullptr && !mMidiEventPending.load(std::memory_order_relaxed))
        {
            const Steinberg::int32 events = data.inputEvents->getEventCount();
            for (Steinberg::int32 index = 0; index < events; ++index)
            {
                Steinberg::Vst::Event e{};
                if (data.inputEvents->getEvent(index, e) != Steinberg::kResultOk)
                    continue;
                if (e.type == Steinberg::Vst::Event::kNoteOnEvent || e.type == Steinberg::Vst::Event::kNoteOffEvent)
                {
                    mMidiEventPending.store(true, std::memory_order_release);
                    break;
                }
            }
        }
    }
    catch (const std::exception& error)
    {
        // The assertion line's layout, written from the audio thread's fixed record.
        AudioThreadLog::Post(gProcessErrorSite, "assert fail  => false\nat file : ", LogDetail::BaseName(__FILE__),
                             ":", __LINE__, "\nError in BaseController process : ", error.what());
        result = Steinberg::kResultFalse;
    }
    catch (...)
    {
        AudioThreadLog::Post(gProcessUnknownSite, "assert fail  => false\nat file : ", LogDetail::BaseName(__FILE__),
                             ":", __LINE__, "\nUnknown error in BaseController process");
        result = Steinberg::kResultFalse;
    }
    // Runs after the try block, so it covers the block after an error too, and it sees engines and
    // preview already added together. A long block is limited once as a whole, not piece by piece.
    SoftClipOutputs(data);
    if (inputBus != nullptr)
        inputBus->channelBuffers32 = savedInputs;
    // Drops the host's addresses, so that the next block does not begin with pointers to buffers
    // that may be gone.
    mInputCopyPointers = {nullptr, nullptr};
    return result;
}

// ---- Units ---------------------------------------------------------------------------------

Steinberg::tresult PLUGIN_API BaseController::getUnitByBus(Steinberg::Vst::MediaType type,
                                                           Steinberg::Vst::BusDirection dir, Steinberg::int32 busIndex,
                                                           Steinberg::int32 channel, Steinberg::Vst::UnitID& unitId)
{
    // The conversion to unsigned rejects negative channels as well: -1 becomes a huge number and
    // fails the test against 16.
    if (type == Steinberg::Vst::kEvent && dir == Steinberg::Vst::kInput && busIndex == 0 &&
        static_cast<uint32_t>(channel) < 16)
    {
        // Matches the numbering in BuildUnitsAndProgramLists, where the units of the MIDI channels
        // are 1 to 16: channel 0 belongs to unit 1 and channel 15 to unit 16. The two must change
        // together.
        unitId = channel + 1;
        return Steinberg::kResultOk;
    }
    return Steinberg::kResultFalse;
}

void BaseController::ClearUnits()
{
    // The controller depends on each program list; a list that goes without forgetting it would
    // leave the update handler a dangling entry for the next object at that address.
    for (const auto& list : programLists)
        if (list)
            list->removeDependent(this);
    // The index map refers to positions in the list array, so the containers are emptied together;
    // a map left behind would lead to lists that no longer exist.
    units.clear();
    programLists.clear();
    programIndexMap.clear();
}

// Uses a parameter's position as its id when it looks up the descriptor, so the indices in the
// groups are the ones that BuildUnitsAndProgramLists passes to getParameterByIndex.
ParamGroups BaseController::GetParamGroups()
{
    const uint32_t count = static_cast<uint32_t>(parameters.getParameterCount());
    return BuildParamGroups(count, [this](uint32_t index) -> const ParamDescriptor& {
        return GetParamDescriptor(static_cast<ParamId>(index));
    });
}

void BaseController::BuildUnitsAndProgramLists()
{
    // One buffer serves for all the names, since the SDK objects copy the text when they are
    // created.
    Steinberg::Vst::String128 name;
    ToString128("Root", name);
    addUnit(new Steinberg::Vst::Unit(name, Steinberg::Vst::kRootUnitId, Steinberg::Vst::kNoParentUnitId,
                                     Steinberg::Vst::kNoProgramListId));

    // Without reserved program-change parameters the channel units and their lists are left out,
    // and only the parameter groups follow the root.
    if (const std::optional<ParamId> base = GetReservedVstParamId(kVstProgramChange0, 0))
    {
        for (int32_t channel = 1; channel <= 16; ++channel)
        {
            ToString128("Program Ch" + std::to_string(channel), name);
            addUnit(new Steinberg::Vst::Unit(name, channel, Steinberg::Vst::kRootUnitId, channel - 1));
            // The 16 parameters lie one after another from the base: with a base of 40, channel 3
            // is at position 42. Positions outside the container are skipped.
            const int32_t position = *base + channel - 1;
            if (position >= 0 && position < parameters.getParameterCount())
                parameters.getParameterByIndex(position)->setUnitID(channel);

            ToString128("ProgramList Ch" + std::to_string(channel), name);
            auto* list = new Steinberg::Vst::ProgramList(name, channel - 1, channel);
            // The list is handed over before it is filled; the pointer stays usable because the
            // controller keeps the same object.
            addProgramList(list);
            for (int32_t program = 1; program <= 128; ++program)
            {
                ToString128("ProgramChange " + std::to_string(program), name);
                list->addProgram(name);
            }
        }
    }

    // Groups and sections draw their ids from one counter. A first group with three sections takes
    // the first id itself and the next three for the sections, so the second group gets the fifth.
    // Reordering the groups therefore changes the unit ids the host sees.
    int32_t next = kFirstGroupUnitId;
    for (const ParamGroup& group : GetParamGroups())
    {
        const int32_t groupUnit = next++;
        ToString128(group.name, name);
        addUnit(new Steinberg::Vst::Unit(name, groupUnit, Steinberg::Vst::kRootUnitId, Steinberg::Vst::kNoProgramListId));
        // A group with a single section gets no extra level: its parameters are assigned directly
        // to the group's unit.
        const bool sectioned = group.sections.size() >= 2;
        for (const ParamGroupSection& section : group.sections)
        {
            int32_t unit = groupUnit;
            if (sectioned)
            {
                unit = next++;
                ToString128(section.name, name);
                addUnit(new Steinberg::Vst::Unit(name, unit, groupUnit, Steinberg::Vst::kNoProgramListId));
            }
            for (const auto& [index, displayName] : section.params)
                if (static_cast<int32_t>(index) < parameters.getParameterCount())
                    parameters.getParameterByIndex(static_cast<int32_t>(index))->setUnitID(unit);
        }
    }
}

// ---- Slot preferences ----------------------------------------------------------------------

bool BaseController::ApplySlotPreferences(uint32_t slot)
{
    if (slot >= kMaxInstrumentSlots)
        return true;
    SlotContext context = GetSlotContext(slot);
    SlotInfo& info = *context.mSlot;
    if (slot != 0 && info.mInstrumentId == 0)
        return true;
    const uint32_t instrument = info.mInstrumentId;
    const InstrumentParamDesc* table = GetInstrumentParamDesc(instrument);
    if (table == nullptr)
        return true;

    // Resolves a stored name for this instrument and moves the id into the slot. Null means that
    // the name is unknown or that the parameter is not one kept in the preference file, and the
    // caller then ignores the entry.
    const auto locate = [&](const std::string& name, ParamId& outId) -> const ParamDescriptor* {
        const std::optional<ParamId> index = ParameterDescriptors::GetParamIdxFromName(instrument, name);
        if (!index)
            return nullptr;
        outId = AddSlotToParamId(*index, slot);
        const ParamDescriptor& descriptor = table->GetDescriptor(*index);
        return descriptor.HasFlag(kFlagSavedInPrefFile) ? &descriptor : nullptr;
    };
    // Values go straight to the engine only for slot 0 and only before initialisation has
    // finished; in the other cases the handler is null and just the controller's parameters are
    // set.
    PlugInHandler* handler =
        (slot == 0 && !mInitialized && mPlugInsManager && mPlugInsManager->GetSlotCount() > 0)
            ? mPlugInsManager->GetActiveHandler(0)
            : nullptr;

    for (const auto& entry : info.mPreferences.mParamValues)
    {
        ParamId id = kInvalidParamId;
        const ParamDescriptor* descriptor = locate(entry.first, id);
        // A float entry whose descriptor now holds data is skipped, and the second loop does the
        // reverse, so a parameter that changed its kind is not given a value of the wrong form.
        if (descriptor == nullptr || !descriptor->mDefaultValue.IsFloat())
            continue;
        // The new value is set without notification, so applying preferences is not announced as
        // an edit.
        if (BaseParameter* param = GetSlotParameter(id, context))
            param->SetParamValue(entry.second, OriginCode(EditOrigin::kLockedValues), BaseParameter::kNotifyNever);
        if (handler != nullptr && descriptor->mProcessorParamIndex >= 0)
            handler->SetProcessorParamValue(*descriptor, entry.second);
        UpdateMpeSettings(id);
        if (const std::optional<ParamId> channel = GetReservedInternalParamId(kReservedMidiChannel, 0); channel && *channel == id)
        {
            // Turns the normalised value into a list index. With 17 items 0.5 gives 8.5, cut to 8,
            // while 1.0 gives 17 and is clamped to the last index, 16. An empty list gives 0.
            const size_t items = descriptor->GetItemList().texts.size();
            int32_t index = items == 0 ? 0 : static_cast<int32_t>(entry.second * static_cast<float>(items));
            mMidiChannelIndex = items == 0 ? 0 : std::clamp(index, 0, static_cast<int32_t>(items) - 1);
        }
    }
    for (const auto& entry : info.mPreferences.mDataValues)
    {
        ParamId id = kInvalidParamId;
        const ParamDescriptor* descriptor = locate(entry.first, id);
        if (descriptor == nullptr || descriptor->mDefaultValue.IsFloat())
            continue;
        // For a parameter of fixed size, an entry longer than the default is refused; a shorter
        // one is accepted.
        if (!descriptor->HasFlag(kFlagVariableSize) && entry.second.size() > descriptor->mDefaultValue.GetSize())
            continue;
        if (BaseParameter* param = GetSlotParameter(id, context))
            param->SetParamValue(ParamValue(entry.second.data(), entry.second.size()), OriginCode(EditOrigin::kLockedValues),
                                 BaseParameter::kNotifyNever);
        if (handler != nullptr && descriptor->mProcessorParamIndex >= 0)
            handler->SetProcessorParamData(static_cast<uint32_t>(descriptor->mProcessorParamIndex), entry.second.data(),
                                           static_cast<uint32_t>(entry.second.size()));
    }
    return true;
}

// With an id, one parameter is stored, even at its default value. Without one, the instrument's
// preference parameters are all gone through, and those flagged for optimised saving are left out
// while they equal their default. A slot without an instrument, other than slot 0, has nothing to
// store and reports success.
bool BaseController::SaveSlotPreferences(uint32_t slot, std::optional<ParamId> id)
{
    if (slot >= kMaxInstrumentSlots)
        return true;
    SlotInfo& info = mSlots[slot];
    if (slot != 0 && info.mInstrumentId == 0)
        return true;
    const auto store = [&](ParamId paramId, const ParamDescriptor& descriptor, bool optimize) {
        if (descriptor.mDefaultValue.IsFloat())
        {
            // No live parameter (its instrument never loaded): the stored value stays, instead of
            // the -1 that GetParamValue answers for an unknown parameter.
            const BaseParameter* param = FindParameter(paramId);
            if (param == nullptr || !param->GetParamValue().IsFloat())
                return;
            const float value = param->GetParamValue().GetFloat();
            if (!optimize || value != descriptor.mDefaultValue.GetFloat())
                info.mPreferences.SetParamPreference(descriptor.mName, value);
        }
        else if (const std::optional<std::span<const uint8_t>> data = FindParamData(paramId))
        {
            info.mPreferences.SetDataPreference(descriptor.mName, std::vector<uint8_t>(data->begin(), data->end()));
        }
    };
    if (id)
    {
        store(*id, GetParamDescriptor(*id), false);
    }
    else if (const InstrumentParamDesc* table = GetInstrumentParamDesc(info.mInstrumentId))
    {
        for (const InstrumentParamDesc::IdAndDescriptor& entry : table->GetPrefFileParams())
            store(AddSlotToParamId(entry.mId, slot), *entry.mDescriptor,
                  entry.mDescriptor->HasFlag(kFlagOptimizeSave));
    }
    // The file is written whether or not a value was stored above, and the outcome of the writing
    // is the method's result.
    return info.mPreferences.Save();
}

// Looks in the interface values, which are kept apart from the parameter values that
// ApplySlotPreferences handles. When the slot is out of range or the name is unknown, the result
// is false and value keeps what the caller put there.
bool BaseController::GetSlotPreferenceValue(uint32_t slot, const std::string& name, float& value) const
{
    if (slot >= kMaxInstrumentSlots)
        return false;
    const std::map<std::string, float>& values = mSlots[slot].mPreferences.mGuiValues;
    const auto found = values.find(name);
    if (found == values.end())
        return false;
    value = found->second;
    return true;
}

// Adds the name if it is new and replaces its value otherwise. With save false the change stays in
// memory, so several values can be set and written by one last call with save true.
void BaseController::SetSlotPreferenceValue(uint32_t slot, const std::string& name, float value, bool save)
{
    if (slot >= kMaxInstrumentSlots)
        return;
    Preferences& preferences = mSlots[slot].mPreferences;
    preferences.mGuiValues[name] = value;
    if (save)
        preferences.Save();
}

// Binds the prepared engine of a slot, not the active one that SetUpSlotProcessors works on, so
// its parameters can be in place before it is swapped in. The context is passed in because it may
// describe a different parameter set from the slot's current one. False means that there is no
// such engine slot or that the binding failed.
bool BaseController::BindPreparedSlot(uint32_t slot, const SlotContext& context)
{
    if (!mPlugInsManager || slot >= mPlugInsManager->GetSlotCount())
        return false;
    SlotSource source(*this, context);
    return mPlugInsManager->BindSlotParameters(mPlugInsManager->GetPreparedSlot(slot), source);
}

} // namespace Corvane::WrapperLib
