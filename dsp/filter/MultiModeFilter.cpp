/*
 * Filters one or two channels with a one-pole, state-variable or comb structure, chosen by the
 * filter type. For each block PrepareBlock has to run before Process: it settles the type, smooths
 * the controls, and leaves coefficients plus per-sample gains, delays or frequencies in mBuffers
 * for the processing loops to read. SetUp sizes those buffers and the comb lines first, and a mode
 * list is accepted only before it. A faded type change spans both calls: ApplyFade counts the
 * blocks of the fade, and ApplyTypeChange swaps the filter once the output has reached zero.
 */
#include "dsp/filter/MultiModeFilter.h"

#include "basictools/log/CLog.h"
#include "dsp/dynamics/BlockChannels.h"
#include "platform/audiomath/Decibels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Corvane::dsp
{
namespace
{
using MappingTools::kMappingExponential;
using MappingTools::kMappingLinear;

constexpr float kPi = 3.14159265358979f;

// Channels of mBuffers, filled in PrepareBlock and read in Process of the same block. The comb
// delay is written only for comb types, the bass gain only while bass compensation is active, and
// the frequency only under audio-rate modulation, so a loop must not read a channel outside its
// case.
enum : uint32_t
{
    kBufferCombDelay = 0,
    kBufferCompensation = 1,
    kBufferBassCompensation = 2,
    kBufferModulatedFrequency = 3,
    kBufferCount = 4,
};

std::vector<ModuleParam> MakeFilterParams()
{
    std::vector<ModuleParam> params;
    params.reserve(MultiModeFilter::kParamCount);
    params.emplace_back("Stereo");
    // Starts with one step per filter type; SetModeList replaces this with one step per list
    // entry.
    params.emplace_back("Mode", static_cast<uint32_t>(MultiModeFilter::kTypeCount));
    params.emplace_back("Freq", kMappingExponential, 20.0f, 20000.0f, 6.0f);
    params.emplace_back("CombFreq", kMappingExponential, 20.0f, 2000.0f, 6.0f);
    params.emplace_back("Q", kMappingExponential, 0.5f, 15.0f, 5.0f);
    params.emplace_back("Gain", kMappingLinear, -15.0f, 15.0f);
    params.emplace_back("FMAmount");
    params.emplace_back("ConfBypassOnOpen");
    params.emplace_back("ConfFadeOnModeChange");
    params.emplace_back("ConfGainCompensationOn");
    params.emplace_back("BassComp");
    params.emplace_back("ConfFMAudioRate", 2u);
    return params;
}

// Output compensation (dB) of the resonant state-variable types, by Q breakpoint.
constexpr float kQBreakpoints[6] = {0.5f, 1.25f, 2.5f, 5.0f, 10.0f, 15.0f};
// The row is the group (0 for low/high-pass, 3 for band-pass) plus the number of stages minus 1;
// the columns match kQBreakpoints.
constexpr float kCompensationDb[6][6] = {
    {0.0f, -1.0f, -2.0f, -3.0f, -5.0f, -6.0f},      // low/high-pass, 1 stage
    {0.0f, -1.5f, -3.0f, -11.0f, -22.0f, -28.0f},   // 2 stages
    {0.0f, -3.0f, -10.0f, -22.0f, -36.0f, -48.0f},  // 3 stages
    {6.0f, 4.0f, 2.0f, -2.0f, -6.0f, -8.0f},        // band-pass, 1 stage
    {12.0f, 6.0f, 0.0f, -12.0f, -22.0f, -24.0f},    // 2 stages
    {20.0f, 10.0f, -3.0f, -18.0f, -36.0f, -48.0f},  // 3 stages
};

// Bass-compensation input gain (dB), indexed by 2 Q - 1.
constexpr float kBassCompensationDb[31] = {
    -31.0f,    -23.72727f, -16.45455f, -14.02865f, -12.81447f, -11.60029f, -10.38611f, -9.67724f,
    -9.20398f, -8.73071f,  -8.25745f,  -7.86912f,  -7.58209f,  -7.29506f,  -7.00804f,  -6.72101f,
    -6.43398f, -6.14696f,  -6.0f,      -6.0f,      -6.0f,      -6.0f,      -6.0f,      -6.0f,
    -6.0f,     -6.0f,      -6.0f,      -6.0f,      -6.0f,      -6.0f,      -6.0f,
};

/// A smoother's per-sample values for the block: the block form when the block has the
/// ramp's length, sample by sample otherwise.
void FillInterp(SmootherInterpLPF& smoother, float* out, uint32_t n, uint32_t blockSize) noexcept
{
    if (n == blockSize)
        smoother.ProcessBlock(out, n);
    else
        for (uint32_t k = 0; k < n; ++k)
            out[k] = smoother.Next();
}
} // namespace

MultiModeFilter::MultiModeFilter(std::string name) : UnitModule(std::move(name), 7, 2, MakeFilterParams())
{
    SetParamValue(kMode, 1.0f);
    SetParamValue(kFreq, 20000.0f);
    SetParamValue(kCombFreq, 2000.0f);
    SetParamValue(kQ, 0.70710677f);
    SetParamValue(kGain, 0.0f);
    SetParamNormalized(kConfGainCompensationOn, 1.0f);
    // -1 means that a type has no position in a mode list, and it stays so for all types until
    // SetModeList is called.
    mModePosition.fill(-1.0f);
}

// SetUp allocates the comb lines only when the list is empty or holds a comb type. A list changed
// after that could select a comb that has no delay line.
void MultiModeFilter::SetModeList(const std::vector<int32_t>& types)
{
    if (mSetUp)
        return; // the list is frozen once the filter is set up
    mModeList.clear();
    for (int32_t type : types)
    {
        if (type >= 0 && type < kTypeCount)
            mModeList.push_back(type);
        else
            CLog::GetInstance().Log("audio_engine", CLog::kError, "MultiModeFilter ", GetName(),
                                    ": filter type ", type, " does not exist and is left out of the mode list");
    }
    // An empty list still gives the parameter one step, as a count of zero would leave it without
    // a position.
    SetParamStepped(kMode, static_cast<float>(std::max<std::size_t>(mModeList.size(), 1)), 0.0f, 1.0f);
    mModePosition.fill(-1.0f);
    // A type listed twice keeps its first position: for the list 3, 7, 3 type 3 maps to 0 and type
    // 7 to 1.
    for (std::size_t i = 0; i < mModeList.size(); ++i)
        if (mModePosition[static_cast<std::size_t>(mModeList[i])] < 0.0f)
            mModePosition[static_cast<std::size_t>(mModeList[i])] = static_cast<float>(i);
}

float MultiModeFilter::GetModePosition(int32_t type) const noexcept
{
    return (type >= 0 && type < kTypeCount) ? mModePosition[static_cast<std::size_t>(type)] : -1.0f;
}

// The mode value is truncated, so 2.9 selects position 2. Negative values select position 0, and
// values past the end select the last entry, so the list is never indexed out of range.
int32_t MultiModeFilter::TypeAtMode() const noexcept
{
    const float mode = GetParamPlain(kMode);
    const int32_t position = mode > 0.0f ? static_cast<int32_t>(mode) : 0;
    // Without a list, the positions are the types themselves.
    if (mModeList.empty())
        return std::min(position, static_cast<int32_t>(kTypeCount) - 1);
    return mModeList[static_cast<std::size_t>(std::min<int32_t>(position, static_cast<int32_t>(mModeList.size()) - 1))];
}

MultiModeFilter::Family MultiModeFilter::FamilyOf(int32_t type) noexcept
{
    if (type == kOnePoleLowPass || type == kOnePoleHighPass || type == kOnePoleBandPass)
        return kFamilyOnePole;
    if (type == kFeedbackComb || type == kFeedForwardComb)
        return kFamilyComb;
    return kFamilyStateVariable;
}

uint32_t MultiModeFilter::StagesOf(int32_t type) noexcept
{
    switch (type)
    {
    case kLowPass24: case kHighPass24: case kBandPass2: case kAllPass2: case kNotch2:
        return 2;
    case kLowPass36: case kHighPass36: case kBandPass3: case kAllPass3: case kNotch3:
        return 3;
    default:
        return 1;
    }
}

// Input gain of the band-pass types, used only while bass compensation is active. GainCompensation
// then returns 1 for them, and these factors match what its table gives at the lowest Q: 6, 12 and
// 20 dB are about 2, 4 and 10.
float MultiModeFilter::DriveOf(int32_t type) noexcept
{
    switch (type)
    {
    case kBandPass1: return 2.0f;
    case kBandPass2: return 4.0f;
    case kBandPass3: return 10.0f;
    default: return 1.0f;
    }
}

bool MultiModeFilter::IsBassCompensationType(int32_t type) const noexcept
{
    return (type >= kLowPass12 && type <= kLowPass36) || (type >= kHighPass12 && type <= kHighPass36) ||
           (type >= kBandPass1 && type <= kBandPass3) || type == kFeedbackComb || type == kFeedForwardComb;
}

// Odd soft clipper in three pieces that follows tanh: the pieces meet at 0.7616 for an input of 1
// and at 0.9640 for 2, and the last one approaches 1. Beyond 2 the divisor is above 0.5, so the
// division is well behaved.
float MultiModeFilter::Saturate(float x) noexcept
{
    const float a = std::fabs(x);
    float y;
    if (a <= 1.0f)
        y = a - a * a * (0.10321397f * a + 0.13519187f);
    else if (a <= 2.0f)
        y = ((0.08575832f * a - 0.5605742f) * a + 1.2838478f) * a - 0.04743774f;
    else
        y = (a - 1.5091578f) / (a - 1.4908422f);
    return x < 0.0f ? -y : y;
}

float MultiModeFilter::BassCompensationGain(float q) noexcept
{
    float e = 2.0f * q - 1.0f;
    // The upper limit keeps i + 1 at 30 or less, the last table index. For Q 1.25, e is 1.5 and
    // the result lies midway between -23.73 and -16.45 dB, about -20.09 dB.
    e = e > 0.0f ? (e < 29.999f ? e : 29.999f) : 0.0f;
    const auto i = static_cast<uint32_t>(e);
    const float db = kBassCompensationDb[i] + (kBassCompensationDb[i + 1] - kBassCompensationDb[i]) * (e - float(i));
    return ::platform::audiomath::DbToGain(db);
}

// Returns a linear output factor that offsets the level added by resonance. It reads mQ, mStages
// and mCombGain, so these have to be current before the call.
float MultiModeFilter::GainCompensation() const noexcept
{
    if (!mGainCompensationOn || mFamily == kFamilyOnePole || (mType >= kAllPass1 && mType <= kBell) ||
        mType == kFeedForwardComb)
        return 1.0f;
    // With bass compensation on, the state-variable loop saturates its integrators and applies
    // DriveOf, so the table is not used on top of that.
    if (mBassCompensation && mType != kFeedbackComb)
        return 1.0f;
    if (mType == kFeedbackComb)
    {
        // The factor falls as the feedback rises: about 1.0 with no feedback and about 0.22 at the
        // highest gain, 0.99.
        const float g = mCombGain;
        return 1.00086f - 0.5438554f * g + 1.296221f * g * g - 1.560468f * g * g * g;
    }
    const uint32_t group = (mType >= kBandPass1 && mType <= kBandPass3) ? 3 : 0;
    const float* row = kCompensationDb[group + std::min<uint32_t>(mStages, 3) - 1];
    const float q = mQ;
    // i is the upper breakpoint of the segment that holds q. For a 2-stage low-pass at Q 2, i is 2
    // and t is (2 - 1.25) / 1.25 = 0.6, which gives -1.5 - 1.5 * 0.6 = -2.4 dB.
    uint32_t i = 1;
    if (q > kQBreakpoints[1])
    {
        i = 5;
        for (uint32_t j = 2; j <= 5; ++j)
            if (q <= kQBreakpoints[j])
            {
                i = j;
                break;
            }
    }
    const float t = (q - kQBreakpoints[i - 1]) / (kQBreakpoints[i] - kQBreakpoints[i - 1]);
    return ::platform::audiomath::DbToGain(row[i - 1] + (row[i] - row[i - 1]) * t);
}

void MultiModeFilter::SetUp(float sampleRate, uint32_t blockSize)
{
    mSampleRate = sampleRate;
    mInvSampleRate = 1.0f / sampleRate;
    mBlockSize = blockSize;
    mInvBlockSize = blockSize > 0 ? 1.0f / static_cast<float>(blockSize) : 1.0f;
    mBuffers.Allocate(kBufferCount, blockSize);

    // Without a mode list any type can be selected, combs included. At 48000 Hz each line gets
    // 2400 + 5 = 2405 samples.
    const bool needsComb = mModeList.empty() ||
                           std::find_if(mModeList.begin(), mModeList.end(), [](int32_t t) {
                               return t == kFeedbackComb || t == kFeedForwardComb;
                           }) != mModeList.end();
    if (needsComb)
    {
        // 20 Hz, the lowest "CombFreq", sets the longest delay.
        for (DelayLineBase<float>& line : mCombLine)
            line.Resize(static_cast<int32_t>(sampleRate / 20.0f) + 5);
    }

    // These limits clamp the modulated frequency, and UpdateBypass compares with them to tell
    // whether the filter is fully open.
    mFrequencyLow = GetParam(kFreq).GetRangeLow();
    mFrequencyHigh = GetParam(kFreq).GetRangeHigh();
    // For smoothers that advance once per block: the stride makes one Next call count as blockSize
    // samples.
    auto perBlock = [&](SmootherLPF& smoother, float seconds) {
        smoother.SetTime(static_cast<double>(seconds));
        smoother.SetStride(static_cast<int32_t>(blockSize));
        smoother.SetSampleRate(sampleRate);
        smoother.UpdateCoefficients();
    };
    perBlock(mFrequencySmoother, 0.004f);
    perBlock(mGainSmoother, 0.004f);
    perBlock(mQSmoother, 0.1f);
    // The fade ramp divides by 25 N - 1 (rather than multiplying by its reciprocal) so that
    // it ends exactly on 0 and 1.
    mFadeLength = static_cast<float>(kFadeBlocks * blockSize) - 1.0f;

    // The span between the longest and shortest comb delay in samples, at 48000 Hz 2400 - 24 =
    // 2376.
    mCombDelaySmoother.SetRange(sampleRate / 20.0f - sampleRate / 2000.0f);
    mCombDelaySmoother.SetSampleRate(sampleRate);
    mCombDelaySmoother.SetTime(0.03f);
    mCombDelaySmoother.SetStride(1);
    mCombDelaySmoother.UpdateCoefficients();

    for (SmootherInterpLPF* smoother : {&mCompensationSmoother, &mBassCompensationSmoother})
    {
        smoother->SetTime(static_cast<double>(0.01f));
        smoother->SetStride(1);
        smoother->SetSampleRate(sampleRate);
        smoother->SetRampLength(static_cast<int32_t>(blockSize));
        smoother->UpdateCoefficients();
    }

    mSetUp = true;
    // Read here because SmoothControls looks at this parameter again only when it is dirty.
    mAudioRateModulation = GetParamPlain(kConfFMAudioRate) > 0.5f;
}

void MultiModeFilter::UpdateParameters(bool)
{
    // Drops any fade in progress. State 0 with counter 0 also makes ApplyTypeChange compare the
    // wanted type with the running one instead of relying on the dirty flag alone.
    mGainCompensationOn = GetParam(kConfGainCompensationOn).GetNormalizedValue() > 0.5f;
    mFadeState = 0;
    mFadeCounter = 0;
}

// Combs use the Q knob's normalised position, not its plain value, as feedback amount. The clamp
// keeps it at 1 or less after modulation, so the gain of 0.99 times the amount stays below 1 and
// the feedback loop decays.
float MultiModeFilter::CombAmount(const ModuleProcessData& data) const noexcept
{
    const float position = GetParam(kQ).GetNormalizedValue();
    if (IsModulationConnected(data, kInputQModulation))
        return std::clamp(position + InputChannel(data, kInputQModulation)[0], 0.0f, 1.0f);
    return position;
}

void MultiModeFilter::ClearStates() noexcept
{
    // Only the memory of the current family is cleared. Memory of the other families may be stale,
    // which is harmless because Reconfigure clears a family's memory on switching to it.
    switch (mFamily)
    {
    case kFamilyOnePole:
        std::memset(mOnePoleState, 0, sizeof(mOnePoleState));
        break;
    case kFamilyStateVariable:
        std::memset(mIc1, 0, sizeof(mIc1));
        std::memset(mIc2, 0, sizeof(mIc2));
        break;
    case kFamilyComb:
        for (DelayLineBase<float>& line : mCombLine)
            line.Clear();
        break;
    }
}

// Switches to the selected type at once, without smoothing. When a fade is used, this happens
// between fade-out and fade-in, where the jump is inaudible.
void MultiModeFilter::Reconfigure(const ModuleProcessData& data)
{
    mType = TypeAtMode();
    mBassCompensation = GetParam(kBassComp).GetNormalizedValue() > 0.5f;
    mBassCompensationActive = mBassCompensation && IsBassCompensationType(mType);
    mFamily = FamilyOf(mType);
    mStages = StagesOf(mType);
    mDrive = DriveOf(mType);

    mQ = ModulatedParam(data, kQ, kInputQModulation);
    mInvQ = 1.0f / mQ;
    mCombAmount = CombAmount(data);
    mFrequency = ModulatedParam(data, kFreq, kInputFreqModulation);
    const float gainDb = ModulatedParam(data, kGain, kInputGainModulation);
    mBellGain = ::platform::audiomath::DbToGain(gainDb);

    // Has to follow the assignment of mFamily, so that the memory of the new structure is cleared
    // and not that of the old one.
    ClearStates();
    if (mFamily == kFamilyComb)
        mCombDelaySmoother.Jump(mSampleRate / ModulatedParam(data, kCombFreq, kInputFreqModulation));

    // Has to precede GainCompensation below, which reads the mCombGain set here. PrepareModulation
    // updates the coefficients again in the same block, so their interpolation starts from the new
    // type's values and does not glide over from the old type.
    UpdateCoefficients();

    mQSmoother.Jump(mQ);
    mFrequencySmoother.Jump(mFrequency);
    // This smoother works in dB while mBellGain is linear, hence the separate gainDb.
    mGainSmoother.Jump(gainDb);
    mCombDelaySmoother.Jump(mSampleRate / GetParamPlain(kCombFreq));
    mCompensationSmoother.Jump(GainCompensation());
    if (mBassCompensationActive)
        mBassCompensationSmoother.Jump(BassCompensationGain(mQ));
}

void MultiModeFilter::UpdateCoefficients() noexcept
{
    const float f = mFrequency;
    // The tangent corrects the frequency warping of the digital filter. It grows without bound as
    // f approaches half the sample rate, so f has to stay below that.
    const float K = std::tan(kPi * f * mInvSampleRate);
    switch (mFamily)
    {
    case kFamilyOnePole: {
        // B is 1 / K without the tangent. At 1000 Hz and 48000 Hz it is 15.28 against 15.26, and
        // the two drift apart at higher frequencies.
        const float B = mSampleRate / (kPi * f);
        if (mType == kOnePoleHighPass)
        {
            mB0 = B / (1.0f + B);
            mB1 = -B / (1.0f + B);
            mA1 = (1.0f - B) / (1.0f + B);
        }
        else
        {
            // Equal feed-forward terms give a gain of exactly 1 at 0 Hz; the high-pass uses
            // opposite terms, which cancel there.
            mB0 = mB1 = K / (1.0f + K);
            mA1 = (K - 1.0f) / (K + 1.0f);
            // The band-pass runs a second, high-pass section on the low-pass output, with its own
            // coefficients and memory.
            if (mType == kOnePoleBandPass)
            {
                mB0b = B / (1.0f + B);
                mB1b = -B / (1.0f + B);
                mA1b = (1.0f - B) / (2.0f * (1.0f + B));
            }
        }
        break;
    }
    case kFamilyStateVariable: {
        // a1 to a3 solve the two integrators of a stage together, without a delay in the loop. m0,
        // m1 and m2 then mix input, band-pass and low-pass signals into the response wanted; the
        // high-pass, for example, is input - band / Q - low.
        const float a1 = 1.0f / (1.0f + K * (K + mInvQ));
        const float a2 = K * a1;
        const float a3 = K * a2;
        float m0 = 0.0f;
        float m1 = 0.0f;
        float m2 = 0.0f;
        if (mType >= kLowPass12 && mType <= kLowPass36)
            m2 = 1.0f;
        else if (mType >= kHighPass12 && mType <= kHighPass36)
        {
            m0 = 1.0f;
            m1 = -mInvQ;
            m2 = -1.0f;
        }
        else if (mType >= kBandPass1 && mType <= kBandPass3)
            m1 = 1.0f;
        else if (mType >= kAllPass1 && mType <= kAllPass3)
        {
            m0 = 1.0f;
            m1 = -2.0f * mInvQ;
        }
        else if (mType >= kNotch1 && mType <= kNotch3)
        {
            m0 = 1.0f;
            m1 = -mInvQ;
        }
        else // bell
        {
            m0 = 1.0f;
            // At the centre frequency the band signal is Q times the input, so the mix gives 1 +
            // (gain - 1) = gain whatever the Q.
            m1 = (mBellGain - 1.0f) * mInvQ;
        }
        // The previous targets are where this block's interpolation starts.
        auto retarget = [&](SvfCoefficient& c, float target) {
            c.current = c.target;
            c.target = target;
            c.increment = (target - c.current) * mInvBlockSize;
        };
        retarget(mA1s, a1);
        retarget(mA2s, a2);
        retarget(mA3s, a3);
        retarget(mM1, m1);
        // These two depend only on the type, so they are set directly and need no interpolation.
        mM0 = m0;
        mM2 = m2;
        break;
    }
    case kFamilyComb:
        mCombGain = 0.99f * mCombAmount;
        break;
    }
}

[[gnu::always_inline]] inline void MultiModeFilter::ReadSwitches()
{
    if (IsParamDirty(kConfBypassOnOpen))
        mBypassOnOpen = GetParam(kConfBypassOnOpen).GetNormalizedValue() > 0.5f;
    if (IsParamDirty(kConfGainCompensationOn))
        mGainCompensationOn = GetParam(kConfGainCompensationOn).GetNormalizedValue() > 0.5f;
    if (IsParamDirty(kConfFadeOnModeChange))
        mFadeOnTypeChange = GetParam(kConfFadeOnModeChange).GetNormalizedValue() > 0.5f;
    if (IsParamDirty(kStereo))
        mStereo = GetParam(kStereo).GetNormalizedValue() > 0.5f;
}

// Fade states: 0 is idle, 1 fades out with the old type still running, 2 fades in. ApplyFade
// enters state 2 with counter 0, and that pair is the one moment at which a faded change is
// carried out. A module that needs a full update is reconfigured at once instead.
[[gnu::always_inline]] inline void MultiModeFilter::ApplyTypeChange(ModuleProcessData& data)
{
    if (NeedsUpdate())
        Reconfigure(data);
    else
    {
        bool due = false;
        if (mFadeOnTypeChange)
        {
            if (mFadeState == 0)
            {
                // Counter 0 in the idle state means that a fade has just ended. Comparing the
                // types then catches a mode change made during the fade, whose dirty flag may no
                // longer be set.
                if (IsParamDirty(kMode) || (mFadeCounter == 0 && TypeAtMode() != mType))
                    mFadeState = 1;
            }
            else if (mFadeState == 2 && mFadeCounter == 0)
                due = true;
        }
        else if (IsParamDirty(kMode))
            due = true;

        const bool bassSwitch = GetParam(kBassComp).GetNormalizedValue() > 0.5f;
        // The bass switch goes through the fade even when fading on mode change is off. If the
        // mode check above has already started a fade, both changes are applied together by the
        // one Reconfigure.
        if (mFadeState == 0)
        {
            if (IsParamDirty(kBassComp) || (mFadeCounter == 0 && bassSwitch != mBassCompensation))
                mFadeState = 1;
        }
        else if (mFadeState == 2 && mFadeCounter == 0)
            due = true;
        if (due)
            Reconfigure(data);
    }
}

// Moves the controls the current family uses and returns the FM amount. For combs that amount
// stays 0, so PrepareModulation never picks per-sample modulation for them.
[[gnu::always_inline]] inline float MultiModeFilter::SmoothControls(ModuleProcessData& data, uint32_t n)
{
    if (IsParamDirty(kConfFMAudioRate))
        mAudioRateModulation = GetParamPlain(kConfFMAudioRate) > 0.5f;

    float fmAmount = 0.0f;
    const float* fmSource = InputChannel(data, kInputFMSource);
    if (mFamily == kFamilyOnePole || mFamily == kFamilyStateVariable)
    {
        fmAmount = ModulatedParam(data, kFMAmount, kInputFMAmountModulation);
        const float f = ModulatedParam(data, kFreq, kInputFreqModulation);
        float target = f;
        // Block-rate FM takes the first source sample for the whole block. The scale is 10
        // octaves: amount 0.1 with source 1 doubles the frequency, 1000 Hz to 2000 Hz.
        if (!mAudioRateModulation && fmAmount > 0.0f && fmSource != nullptr)
            target = std::clamp(f * std::exp2(10.0f * fmAmount * fmSource[0]), mFrequencyLow, mFrequencyHigh);
        mFrequencySmoother.SetTarget(target);
        mFrequency = mFrequencySmoother.Next();
        if (mFamily == kFamilyStateVariable)
        {
            mQSmoother.SetTarget(ModulatedParam(data, kQ, kInputQModulation));
            mQ = mQSmoother.Next();
            mInvQ = 1.0f / mQ;
            if (mType == kBell)
            {
                // Smoothing in dB and converting afterwards makes the gain move evenly in level.
                mGainSmoother.SetTarget(ModulatedParam(data, kGain, kInputGainModulation));
                mBellGain = ::platform::audiomath::DbToGain(mGainSmoother.Next());
            }
        }
    }
    else
    {
        // The delay is one period in samples, at 48000 Hz and 100 Hz 480. It is smoothed per
        // sample, since a step in the delay would be heard as a click.
        mCombDelaySmoother.SetTarget(mSampleRate / ModulatedParam(data, kCombFreq, kInputFreqModulation));
        mCombDelaySmoother.ProcessBlock(mBuffers.Channel(kBufferCombDelay), n);
        mCombAmount = CombAmount(data);
    }
    return fmAmount;
}

[[gnu::always_inline]] inline void MultiModeFilter::PrepareModulation(ModuleProcessData& data, uint32_t n, float fmAmount)
{
    const float* fmSource = InputChannel(data, kInputFMSource);
    if (fmAmount > 0.0f && mAudioRateModulation && fmSource != nullptr)
    {
        // The coefficients are left to the processing loops, which recompute them for each sample
        // from this buffer. They also overwrite mFrequency, which SmoothControls sets afresh in
        // the next block.
        mPerSampleModulation = true;
        float* modulated = mBuffers.Channel(kBufferModulatedFrequency);
        for (uint32_t k = 0; k < n; ++k)
            modulated[k] = std::clamp(std::exp2(10.0f * fmAmount * fmSource[k]) * mFrequency, mFrequencyLow,
                                      mFrequencyHigh);
    }
    else
    {
        mPerSampleModulation = false;
        UpdateCoefficients();
    }
}

[[gnu::always_inline]] inline void MultiModeFilter::PrepareGainCompensation(uint32_t n)
{
    // Relies on the smoothed mQ and on the mCombGain just computed by PrepareModulation, so it has
    // to run after both.
    const float compensation = GainCompensation();
    if (compensation != static_cast<float>(mCompensationSmoother.GetTarget()))
        mCompensationSmoother.SetTarget(compensation);
    FillInterp(mCompensationSmoother, mBuffers.Channel(kBufferCompensation), n, mBlockSize);
}

[[gnu::always_inline]] inline void MultiModeFilter::UpdateBypass(ModuleProcessData& data)
{
    if (mBypassOnOpen)
    {
        bool open = false;
        // A low-pass at the top of the range or a high-pass at the bottom counts as open. The
        // match is exact, so bypass waits until the smoothed frequency has arrived at the limit. A
        // connected frequency modulation rules it out.
        if (!IsModulationConnected(data, kInputFreqModulation))
            open = (mFrequency == mFrequencyHigh && mType >= kOnePoleLowPass && mType <= kLowPass36) ||
                   (mFrequency == mFrequencyLow && mType >= kOnePoleHighPass && mType <= kHighPass36);
        // The filter memory was not updated during bypass and belongs to old audio, so it is
        // cleared before filtering resumes.
        if (mBypassed && !open)
            ClearStates();
        mBypassed = open;
    }
    else if (mBypassed)
    {
        // The switch went off while bypassed: filtering resumes from a clean state.
        ClearStates();
        mBypassed = false;
    }
}

[[gnu::always_inline]] inline void MultiModeFilter::PrepareBassCompensation(uint32_t n)
{
    if (mBassCompensationActive)
    {
        const float target = BassCompensationGain(mQ);
        if (target != static_cast<float>(mBassCompensationSmoother.GetTarget()))
            mBassCompensationSmoother.SetTarget(target);
        FillInterp(mBassCompensationSmoother, mBuffers.Channel(kBufferBassCompensation), n, mBlockSize);
    }
}

// The order matters: the switches decide how a type change is made, the type decides which
// controls are smoothed, and the smoothed values feed the coefficients, both compensations and the
// bypass test. The frame count is limited so that the per-sample buffers cannot be overrun.
bool MultiModeFilter::PrepareBlock(ModuleProcessData& data)
{
    const uint32_t n = std::min(data.nbFrames, mBuffers.GetFrames());
    ReadSwitches();
    ApplyTypeChange(data);
    const float fmAmount = SmoothControls(data, n);
    PrepareModulation(data, n, fmAmount);
    PrepareGainCompensation(n);
    UpdateBypass(data);
    PrepareBassCompensation(n);
    return true;
}

void MultiModeFilter::ProcessOnePole(const float* const* in, float* const* out, uint32_t channels,
                                     uint32_t n) noexcept
{
    const float* modulated = mBuffers.Channel(kBufferModulatedFrequency);
    const bool bandPass = mType == kOnePoleBandPass;
    for (uint32_t k = 0; k < n; ++k)
    {
        // Done once per sample outside the channel loop, so both channels use the same
        // coefficients.
        if (mPerSampleModulation)
        {
            mFrequency = modulated[k];
            UpdateCoefficients();
        }
        for (uint32_t c = 0; c < channels; ++c)
        {
            const float x = in[c][k];
            float& s = mOnePoleState[c][0];
            const float y = mB0 * x + s;
            s = mB1 * x - mA1 * y;
            if (bandPass)
            {
                float& s2 = mOnePoleState[c][1];
                const float x2 = 2.0f * y;
                const float z = mB0b * x2 + s2;
                s2 = mB1b * x2 - mA1b * z;
                out[c][k] = z;
            }
            else
                out[c][k] = y;
        }
    }
    for (uint32_t c = 0; c < 2; ++c)
    {
        FlushTiny(mOnePoleState[c][0]);
        FlushTiny(mOnePoleState[c][1]);
    }
}

void MultiModeFilter::ProcessStateVariable(const float* const* in, float* const* out, uint32_t channels,
                                           uint32_t n) noexcept
{
    const float* modulated = mBuffers.Channel(kBufferModulatedFrequency);
    const float* compensation = mBuffers.Channel(kBufferCompensation);
    const float* bassGain = mBuffers.Channel(kBufferBassCompensation);
    const bool bass = mBassCompensationActive;
    const uint32_t stages = std::min<uint32_t>(mStages, 3);
    for (uint32_t k = 0; k < n; ++k)
    {
        if (mPerSampleModulation)
        {
            mFrequency = modulated[k];
            UpdateCoefficients();
        }
        // The interpolated coefficients advance once per sample, not once per channel; moving this
        // into the channel loop would make stereo ramps run twice as fast.
        const float a1 = (mA1s.current += mA1s.increment);
        const float a2 = (mA2s.current += mA2s.increment);
        const float a3 = (mA3s.current += mA3s.increment);
        const float m1 = (mM1.current += mM1.increment);
        const float m0 = mM0;
        const float m2 = mM2;
        for (uint32_t c = 0; c < channels; ++c)
        {
            float u = in[c][k];
            // The table gains lie between -31 and -6 dB, so the signal enters the saturating
            // integrators quieter. The same gain is divided out after the last stage, while the
            // drive stays in the output level.
            if (bass)
                u *= bassGain[k] * mDrive;
            for (uint32_t s = 0; s < stages; ++s)
            {
                float& ic1 = mIc1[s][c];
                float& ic2 = mIc2[s][c];
                const float d = u - ic2;
                // b is the band-pass and l the low-pass output. Both have to be computed before
                // the integrator memories change, since both read the old ic1 and ic2.
                const float b = a1 * ic1 + a2 * d;
                const float l = ic2 + a2 * ic1 + a3 * d;
                ic1 = 2.0f * b - ic1;
                ic2 = 2.0f * l - ic2;
                // Limiting the memories to between -1 and 1 bounds the energy a high Q can build
                // up.
                if (bass)
                {
                    ic1 = Saturate(ic1);
                    ic2 = Saturate(ic2);
                }
                // The mix becomes the input of the next stage, so a 3-stage type applies the same
                // response three times.
                u = m0 * u + m1 * b + m2 * l;
            }
            float y = u * compensation[k];
            if (bass)
                y /= bassGain[k];
            out[c][k] = y;
        }
    }
    for (uint32_t s = 0; s < 3; ++s)
        for (uint32_t c = 0; c < 2; ++c)
        {
            FlushTiny(mIc1[s][c]);
            FlushTiny(mIc2[s][c]);
        }
}

void MultiModeFilter::ProcessComb(const float* const* in, float* const* out, uint32_t channels, uint32_t n) noexcept
{
    const float* delay = mBuffers.Channel(kBufferCombDelay);
    const float* compensation = mBuffers.Channel(kBufferCompensation);
    const float g = mCombGain;
    const int32_t longest = mCombLine[0].GetLength() - 1;
    // A line too short to hold a delay, such as one that was never sized, passes the input
    // through.
    if (longest < 1)
    {
        for (uint32_t c = 0; c < channels; ++c)
            std::memcpy(out[c], in[c], static_cast<std::size_t>(n) * sizeof(float));
        return;
    }
    for (uint32_t k = 0; k < n; ++k)
    {
        // The delay is cut to whole samples. It has to be at least 1 because the line is read
        // before the current sample is written, and the upper limit keeps the read inside the
        // line.
        const int32_t d = std::clamp(static_cast<int32_t>(delay[k]), 1, longest);
        for (uint32_t c = 0; c < channels; ++c)
        {
            DelayLineBase<float>& line = mCombLine[c];
            const float x = in[c][k];
            const float read = line.Read(d);
            // The feedback comb stores its own output, so echoes recirculate. The feed-forward
            // comb stores the plain input, which gives a single echo and needs no level
            // compensation.
            if (mType == kFeedbackComb)
            {
                float e = read * g + x;
                // The recirculating tail would otherwise settle on the smallest denormal.
                FlushTiny(e);
                line.Write(e);
                out[c][k] = e * compensation[k];
            }
            else
            {
                line.Write(x);
                out[c][k] = read * g + x;
            }
        }
    }
}

void MultiModeFilter::ApplyFade(float* const* out, uint32_t channels, uint32_t n) noexcept
{
    // Counter 1 in the idle state tells ApplyTypeChange that a block has passed since the last
    // fade, so from then on a dirty parameter is what starts one.
    if (mFadeState != 1 && mFadeState != 2)
    {
        mFadeCounter = 1;
        return;
    }
    // The ramp continues across blocks. With 25 blocks of 64 samples, the last sample gives (63 +
    // 64 * 24) / 1599 = 1, so the fade-out ends on exactly 0 and the fade-in on exactly 1.
    const float offset = static_cast<float>(mBlockSize * mFadeCounter);
    for (uint32_t c = 0; c < channels; ++c)
        for (uint32_t j = 0; j < n; ++j)
        {
            const float ramp = (static_cast<float>(j) + offset) / mFadeLength;
            out[c][j] *= mFadeState == 1 ? 1.0f - ramp : ramp;
        }
    if (++mFadeCounter >= kFadeBlocks)
    {
        // Going back to counter 0 marks the turn for the next PrepareBlock: state 2 asks for the
        // switch of type, state 0 for a check of changes missed during the fade.
        mFadeCounter = 0;
        mFadeState = mFadeState == 1 ? 2 : 0;
    }
}

bool MultiModeFilter::Process(ModuleProcessData& data)
{
    const uint32_t n = data.nbFrames;
    const float* in[2] = {InputChannel(data, 0), InputChannel(data, 1)};
    float* out[2] = {OutputChannel(data, 0), OutputChannel(data, 1)};
    if (in[0] == nullptr || out[0] == nullptr || n > mBuffers.GetFrames())
        return true;
    // Two channels are processed only if the switch is on and both second buffers exist; otherwise
    // the second output is not written.
    const uint32_t channels = (mStereo && in[1] != nullptr && out[1] != nullptr) ? 2 : 1;

    if (mBypassed)
    {
        // The copy is skipped when the module works in place, as memcpy does not allow overlapping
        // buffers.
        for (uint32_t c = 0; c < channels; ++c)
            if (out[c] != in[c])
                std::memcpy(out[c], in[c], static_cast<std::size_t>(n) * sizeof(float));
        return true;
    }
    switch (mFamily)
    {
    case kFamilyOnePole:
        ProcessOnePole(in, out, channels, n);
        break;
    case kFamilyStateVariable:
        ProcessStateVariable(in, out, channels, n);
        break;
    case kFamilyComb:
        ProcessComb(in, out, channels, n);
        break;
    }
    // A decaying tail reaches exactly zero instead of passing through denormal numbers.
    for (uint32_t c = 0; c < channels; ++c)
        for (uint32_t k = 0; k < n; ++k)
            out[c][k] = std::fabs(out[c][k]) < 1e-30f ? 0.0f : out[c][k];
    // The fade comes last and touches only the output, so the filter memories keep running at full
    // level.
    ApplyFade(out, channels, n);
    return true;
}

} // namespace Corvane::dsp
