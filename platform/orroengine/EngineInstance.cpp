#include "platform/orroengine/EngineInstance.h"

#include "platform/orroengine/EngineData.h"
#include "platform/audiomath/Decibels.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <xmmintrin.h>

namespace orro
{

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;
constexpr float kLn1000 = 6.90775527898f; // decay rate x T60 for -60 dB
constexpr float kSilentEnergy = 1e-11f;
constexpr float kQuietPartial = 1e-10f; // |z|^2 re the strongest partial of the strike: -100 dB
constexpr float kStealFadeSeconds = 0.008f;
// Output peak (-140 dBFS) and string or body energy below which a voiceless engine is silent.
constexpr float kRestLevel = 1e-7f;
constexpr float kRestEnergy = kRestLevel * kRestLevel;
constexpr float kDampedSympT60 = 0.08f;
constexpr int kRetireEvery = 4; // chunks between two checks of a voice's quiet groups
// The strike's noises at the hardest blow and HAMMER_NOISE 1.
constexpr float kKnockGain = 0.19f;
constexpr float kClickGain = 0.25f;

const KeyRecord kFallbackKey{};

using platform::audiomath::DbToGain;

float SmoothStep(float lo, float hi, float x) noexcept
{
    const float t = std::clamp((x - lo) / (hi - lo), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

/// Keeps denormal arithmetic out of the decaying resonators while a command runs.
class FlushDenormals
{
public:
    FlushDenormals() noexcept : mSaved(_mm_getcsr()) { _mm_setcsr(mSaved | 0x8040); }
    ~FlushDenormals() { _mm_setcsr(mSaved); }

private:
    unsigned mSaved;
};
} // namespace

EngineInstance::EngineInstance(EngineData& data, const ModalKernelTable& kernels)
    : mData(data), mKernels(kernels), mVoices(new Voice[kVoiceCapacity]), mSymp(new Bank()), mBody(new Bank()),
      mModeCache(new ModeCache[128])
{
    for (int32_t i = 0; i < kValueCount; ++i)
        mValues[size_t(i)] = GetParamSpec(i).defaultValue;
    std::memset(mSymp.get(), 0, sizeof(Bank));
    std::memset(mBody.get(), 0, sizeof(Bank));
    for (int i = 0; i < kVoiceCapacity; ++i)
    {
        Voice& v = mVoices[i];
        std::memset(v.re, 0, sizeof v.re);
        std::memset(v.im, 0, sizeof v.im);
        std::memset(v.powers, 0, sizeof v.powers);
    }
    mChain.Allocate();
    mChain.SetMic(mMic);
    mChain.SetRate(mRate);
}

// ---------------------------------------------------------------- commands

void EngineInstance::SetUp(int32_t sampleRate, int32_t channels, int32_t blockSize) noexcept
{
    mRate = float(std::clamp(sampleRate, 11025, 192000));
    mChannels = std::clamp(channels, 0, kMaxOutputChannels);
    mValues[kSettingSampleRate] = mRate;
    mValues[kSettingBlockSize] = float(std::clamp(blockSize, 4, 8192));
    mChain.SetRate(mRate);
    mSetUp = true;
    mTablesDirty = true;
    Reset(true);
}

float EngineInstance::GetValue(int32_t number) const noexcept
{
    if (number < 0 || number >= kValueCount)
        return 0.0f;
    const float v = mValues[size_t(number)];
    return std::isfinite(v) ? v : 0.0f;
}

void EngineInstance::SetValue(int32_t number, float value) noexcept
{
    if (!ClampParam(number, value))
        return;
    if (number == kSettingSampleRate)
    {
        if (value != mRate)
            SetUp(int32_t(value), mChannels, int32_t(mValues[kSettingBlockSize]));
        return;
    }
    mValues[size_t(number)] = value;
}

void EngineInstance::LoadState(const uint8_t* data, size_t size) noexcept
{
    StateBlob state;
    const char* error = "";
    if (!ParseStateBlob(data, size, state, error))
    {
        mData.Trace(3, "state", "state blob of %zu bytes ignored: %s", size, error);
        mStateApplied = true; // nothing is pending: the previous state stays in force
        return;
    }
    if (state.hasModel)
        mModel = state.model;
    if (state.hasMic)
    {
        mMic = state.mic;
        mChain.SetMic(mMic);
    }
    for (uint32_t i = 0; i < state.entryCount; ++i)
    {
        float v = state.entries[i].value;
        if (ClampParam(int32_t(state.entries[i].index), v))
            mValues[state.entries[i].index] = v;
    }
    mTablesDirty = true;
    RebuildTables();
    mStateApplied = true;
    if (mNotify != nullptr)
        mNotify(mNotifyContext, kNotifyStateApplied, 1);
}

void EngineInstance::Reset(bool hard) noexcept
{
    for (int i = 0; i < kVoiceCapacity; ++i)
    {
        Voice& v = mVoices[i];
        v.state = Voice::State::Free;
        v.sostenuto = false;
    }
    mVoiceEnd = 0;
    for (NoisePlayer& n : mNoise)
        n.sample = nullptr;
    SilenceBanks();
    mChain.Clear();
    mResting = false;
    mQuietFrames = 0;
    mKeyDown.fill(0);
    mSostenutoKey.fill(0);
    if (hard)
    {
        mTuningCents.fill(0.0f);
        mSostenutoDown = On(kParamSostenutoPedal);
        mSustainDown = On(kParamSustainPedal);
        mAppliedSustainLift = SustainLift();
    }
}

void EngineInstance::SetNotify(NotifyCallback callback, void* context) noexcept
{
    mNotify = callback;
    mNotifyContext = context;
}

void EngineInstance::NoteOn(int32_t note, float velocity) noexcept
{
    if (note < 0 || note > 127 || !(velocity > 0.0f))
        return;
    velocity = std::min(velocity, 1.0f);
    if (mData.Keyboard() == nullptr)
    {
        if (!mWarnedNoKeyboard)
            mData.Trace(3, "note", "no keyboard data loaded: notes are silent");
        mWarnedNoKeyboard = true;
        return;
    }
    mKeyDown[size_t(note)] = 1;
    FlushDenormals guard;
    if (mTablesDirty || mDataGeneration != mData.Generation())
        RebuildTables();
    Voice* v = AllocateVoice(note);
    if (v != nullptr)
        Strike(*v, note, velocity);
}

void EngineInstance::NoteOff(int32_t note, float velocity) noexcept
{
    if (note < 0 || note > 127)
        return;
    mKeyDown[size_t(note)] = 0;
    FlushDenormals guard;
    bool released = false;
    for (int i = 0; i < kVoiceCapacity; ++i)
    {
        Voice& v = mVoices[i];
        if (v.state != Voice::State::Held || v.note != note)
            continue;
        v.state = Voice::State::Released;
        UpdateCoefficients(v);
        released = true;
    }
    if (!released)
        return;
    const float pan = (float(note) - 64.5f) / 64.0f;
    const float keyLevel = 0.6f + 0.4f * std::clamp(velocity, 0.0f, 1.0f);
    StartNoise(NoiseId::KeyRelease, DbToGain(P(kParamKeyReleaseNoise)) * keyLevel * 0.05f, pan);
    if (note < kFirstUndampedKey && SustainLift() < 0.5f && !mSostenutoKey[size_t(note)])
        StartNoise(NoiseId::Damper, DbToGain(P(kParamDamperNoise)) * 0.05f, pan);
}

void EngineInstance::SetTuning(int32_t note, float cents, bool retuneNow) noexcept
{
    if (note < 0 || note > 127 || !std::isfinite(cents))
        return;
    cents = std::clamp(cents, -4800.0f, 4800.0f);
    if (mTuningCents[size_t(note)] == cents)
        return;
    mTuningCents[size_t(note)] = cents;
    if (!retuneNow)
        return;
    FlushDenormals guard;
    for (int i = 0; i < kVoiceCapacity; ++i)
    {
        Voice& v = mVoices[i];
        if (v.state != Voice::State::Free && v.note == note)
            UpdateCoefficients(v);
    }
}

int EngineInstance::ActiveVoiceCount() const noexcept
{
    int n = 0;
    for (int i = 0; i < kVoiceCapacity; ++i)
        n += mVoices[i].state != Voice::State::Free;
    return n;
}

void EngineInstance::Render(float* const* outputs, int32_t frames, bool realTime) noexcept
{
    if (outputs == nullptr || frames <= 0)
        return;
    const int channels = std::min<int>(mChannels, 4);
    if (!mSetUp)
    {
        for (int c = 0; c < channels; ++c)
            if (outputs[c] != nullptr)
                std::memset(outputs[c], 0, sizeof(float) * size_t(frames));
        return;
    }
    FlushDenormals guard;
    int done = 0;
    while (done < frames)
    {
        const int n = std::min(kMaxChunk, frames - done);
        RenderChunk(n);
        const float* chunk[4] = {mCloseL, mCloseR, mAmbL, mAmbR};
        for (int c = 0; c < channels; ++c)
            if (outputs[c] != nullptr)
                std::memcpy(outputs[c] + done, chunk[c], sizeof(float) * size_t(n));
        done += n;
    }
    (void)realTime; // the engine always renders at once; offline rendering needs no other path
}

// ---------------------------------------------------------------- tuning and strings

const KeyRecord& EngineInstance::Key(int note) const noexcept
{
    const KeyboardData* keyboard = mData.Keyboard();
    return keyboard != nullptr ? keyboard->keys[size_t(note)] : kFallbackKey;
}

float EngineInstance::Random(uint32_t a, uint32_t b, uint32_t c) const noexcept
{
    // A small integer hash: the same instrument always has the same irregularities.
    uint32_t h = mModel.seed * 0x9E3779B1u ^ a * 0x85EBCA77u ^ b * 0xC2B2AE3Du ^ c * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return float(h) * (2.0f / 4294967295.0f) - 1.0f; // -1..1
}

float EngineInstance::KeyFundamental(int note) const noexcept
{
    return P(kParamDiapason) * std::exp2((float(note) - 69.0f) / 12.0f + mStretchCents[size_t(note)] / 1200.0f);
}

void EngineInstance::ComputeStretch() noexcept
{
    // Octaves tuned beatless to the strings' own partials, as a tuner does (Railsback 1938): the
    // upper fundamental on the lower note's 2nd partial, in the bass (below C3) the upper 2nd on
    // the lower 4th. The octave A3..A4 is set first (equal steps, A4 exact), then each key follows
    // from the key an octave from it. B scales with OCTAVE_STRETCHING, so the stretch does too.
    const auto partial = [&](int note, float k) {
        const double B = double(Key(note).inharmonicity) * P(kParamOctaveStretching);
        return k * std::sqrt((1.0 + B * k * k) / (1.0 + B));
    };
    const auto octaveCents = [&](int lower) { // width of the octave lower..lower+12 over 1200 cents
        const double ratio = lower < 48 ? partial(lower, 4.0f) / partial(lower + 12, 2.0f) : partial(lower, 2.0f);
        return 1200.0 * std::log2(ratio) - 1200.0;
    };
    const double a3 = -octaveCents(57);
    for (int n = 57; n <= 69; ++n)
        mStretchCents[size_t(n)] = float(a3 * double(69 - n) / 12.0);
    for (int n = 70; n < 128; ++n)
        mStretchCents[size_t(n)] = float(mStretchCents[size_t(n - 12)] + octaveCents(n - 12));
    for (int n = 56; n >= 0; --n)
        mStretchCents[size_t(n)] = float(mStretchCents[size_t(n + 12)] - octaveCents(n));
}

float EngineInstance::SustainLift() const noexcept
{
    return SmoothStep(0.15f, 0.85f, P(kParamSustainPedal));
}

float EngineInstance::VoiceLift(const Voice& v) const noexcept
{
    if (v.state == Voice::State::Held || v.state == Voice::State::Fading || v.note >= kFirstUndampedKey || v.sostenuto)
        return 1.0f;
    return SustainLift();
}

float EngineInstance::PitchRatio(const Voice& v) const noexcept
{
    return (P(kParamDiapason) / v.strikeDiapason) *
           std::exp2((P(kParamPitchBend) + mTuningCents[size_t(v.note)]) / 1200.0f);
}

void EngineInstance::UpdateCoefficients(Voice& v, const ModeSnapshot* previous) noexcept
{
    const float lift = VoiceLift(v);
    const float pitchRatio = PitchRatio(v);
    // With every damper lifted the open strings take up the partials' energy and give it back
    // (Lehtonen et al. 2007): the partials below a few kHz decay more slowly.
    const float open = 0.35f * SustainLift();
    // A key struck again keeps the coefficients of every group whose modes, damping and pitch
    // are what they were computed from (retired groups included, unless an update skipped them).
    const bool reuse = previous != nullptr && v.coefficientsCurrent && previous->count == v.count &&
                       lift == v.lift && open == v.open && pitchRatio == v.pitchRatio;
    v.lift = lift;
    v.open = open;
    // A damper or pedal change leaves the frequencies alone: only the decay is recomputed.
    const bool retune = v.phasorsStale || pitchRatio != v.pitchRatio;
    v.pitchRatio = pitchRatio;
    v.phasorsStale = false;
    const float damp = 1.0f - v.lift;
    const float toRadians = kTwoPi * pitchRatio / mRate;
    const float perSample = 1.0f / mRate;
    // Retired groups are at rest and stay so until a strike brings the whole voice back.
    for (int i = 0; i < v.groupCount; ++i)
    {
        const int g = v.groups[i];
        if (reuse)
        {
            const size_t at = size_t(g) * kLanes, bytes = sizeof(float) * kLanes;
            if (std::memcmp(previous->freq + at, v.freq + at, bytes) == 0 &&
                std::memcmp(previous->sigma + at, v.sigma + at, bytes) == 0 &&
                std::memcmp(previous->sigmaDamp + at, v.sigmaDamp + at, bytes) == 0)
                continue;
        }
        alignas(32) float cr[kLanes], ci[kLanes];
        for (int l = 0; l < kLanes; ++l)
        {
            const int k = g * kLanes + l;
            if (retune)
            {
                const float w = v.freq[k] * toRadians;
                const bool silent = v.freq[k] <= 0.0f || w >= 0.98f * kPi; // padding, or bent above the band
                v.unitRe[k] = silent ? 0.0f : std::cos(w);
                v.unitIm[k] = silent ? 0.0f : std::sin(w);
            }
            const float f = v.freq[k] * (1.0f / 3000.0f);
            const float sigma = v.sigma[k] * (1.0f - open / (1.0f + f * f));
            const float r = std::exp(-(sigma + damp * v.sigmaDamp[k]) * perSample);
            cr[l] = r * v.unitRe[k];
            ci[l] = r * v.unitIm[k];
        }
        mKernels.computePowers(cr, ci, v.powers + g * kPowerFloatsPerGroup);
    }
    v.coefficientsCurrent = v.groupCount * kLanes == v.count;
}

EngineInstance::StrikeSetup EngineInstance::PrepareStrike(int note, float velocity) const noexcept
{
    StrikeSetup st;
    st.key = &Key(note);
    const KeyRecord& key = *st.key;
    const BodyData* body = mData.Body(mModel.bodyId);
    st.tone = body != nullptr ? body->tone[size_t(note)] : ToneRecord{};
    st.soft = P(kParamSoftPedal), st.celeste = P(kParamCelestePedal), st.lute = P(kParamLutePedal);
    st.condition = P(kParamInstrumentCondition);
    st.impedance = P(kParamImpedance);

    // Hammer hardness follows the velocity through the three hardness parameters.
    const float hardness =
        (velocity < 0.5f ? P(kParamHammerHardnessRivoz) +
                               (P(kParamHammerHardnessMezzo) - P(kParamHammerHardnessRivoz)) * velocity * 2.0f
                         : P(kParamHammerHardnessMezzo) +
                               (P(kParamHammerHardnessForte) - P(kParamHammerHardnessMezzo)) * (velocity - 0.5f) * 2.0f) *
        (1.0f - 0.35f * st.soft) * (1.0f - 0.75f * st.celeste);
    st.f1 = KeyFundamental(note);
    // The felt stiffens as it is compressed (force ~ compression^p, Hall; Stulov), and p rises
    // with the strike (2 at the softest, 3.5 at the hardest). Two corners bound the strike's
    // spectrum. The string's: a faster hammer meets the string harder, so this one rises with the
    // velocity and the hardness, from near the fundamental. The contact's: the hammer stays on
    // the string for tau ~ hardness^(-1/(p+1)) v^(-(p-1)/(p+1)) (a power-law spring), longer for
    // a soft blow and in the bass, and little above a few times 1/tau gets into the string: the
    // corner is 2.4 kHz at C4 at the hardest strike, an octave lower four octaves up. The two
    // meet as (string^-4 + contact^-4)^-1/4. Above it the spectrum falls the faster the softer
    // the blow: 30 dB per octave at the softest, 15 at the hardest (Askenfelt & Jansson; Conklin).
    const float p = 2.0f + 1.5f * velocity;
    const float contactCorner = 2400.0f * std::pow(velocity, (p - 1.0f) / (p + 1.0f)) *
                                std::pow(std::max(hardness, 0.05f), 1.0f / (p + 1.0f)) *
                                std::exp2((60.0f - float(note)) / 48.0f);
    const float stringCorner = st.f1 * (0.8f + 40.0f * hardness * velocity * velocity);
    const float ratio = contactCorner / stringCorner, ratio2 = ratio * ratio;
    st.cutoff = contactCorner / std::sqrt(std::sqrt(1.0f + ratio2 * ratio2)) * key.hammerScale *
                st.tone.brightness * mModel.brightness;
    st.hammerOrder = 10.0f - 5.0f * velocity;
    // The level is the touch's (StrikeLevel): the felt takes from the partials above the
    // fundamental, even where the corner falls below it (the treble at a soft blow).
    st.hammerGain = std::sqrt(1.0f + std::min(std::pow(st.f1 / st.cutoff, st.hammerOrder), 1e12f));
    st.strikePos = P(kParamHammerStrikePosition), st.damperPos = P(kParamDamperPosition);
    st.B = key.inharmonicity * P(kParamOctaveStretching);
    st.fLimit = std::min(0.45f * mRate, 16000.0f);
    st.t60Base = key.t60 * st.tone.decayScale * mModel.decayScale * std::pow(st.impedance, 0.7f);
    const bool hasDamper = note < kFirstUndampedKey;
    st.damperRate = hasDamper ? kLn1000 / (P(kParamDamperDuration) * key.damperScale) : 0.0f;
    st.mute = P(kParamMuteAmount);

    st.strings = int(key.strings);
    st.modes = std::max(2, st.strings);
    st.duplex = key.duplexRatio > 0.0f && P(kParamDuplexRes) > 0.0f;
    st.perString = std::min((kMaxPartials - (st.duplex ? kDuplexPartials : 0)) / st.modes,
                            std::max(1, int(st.fLimit / st.f1)));
    st.spread = P(kParamUnison) * mModel.detuneSpread;
    return st;
}

const EngineInstance::PartialTable& EngineInstance::PartialsFor(const StrikeSetup& st) noexcept
{
    PartialTable& table = mPartialTable;
    if (table.strikePos == st.strikePos && table.damperPos == st.damperPos)
        return table;
    table.strikePos = st.strikePos;
    table.damperPos = st.damperPos;
    for (int p = 1; p <= kMaxPartials; ++p)
    {
        const float fp = float(p);
        table.position[p] = std::max(0.02f, std::fabs(std::sin(fp * kPi * st.strikePos)));
        table.node[p] = std::sin(fp * kPi * st.damperPos);
        table.root[p] = std::sqrt(fp);
    }
    return table;
}

namespace
{
/// What a string's partials take from their frequencies, partial numbers 1..n from index 0:
/// plain arithmetic, so that it runs over several partials at once.
struct StringPartialFactors
{
    float corner2, hfCorner, t60Base, decayVariation, condition, stringGain, mute, lute, damperRate;
};

void ShapeStringPartials(const StringPartialFactors& c, int n, const float* __restrict freq,
                         const float* __restrict hammerPower, const float* __restrict decayJitter,
                         const float* __restrict position, const float* __restrict root,
                         const float* __restrict node, float* __restrict natural, float* __restrict amplitude,
                         float* __restrict sigma, float* __restrict sigmaDamp) noexcept
{
    const float corner2 = c.corner2, hfCorner = c.hfCorner, t60Base = c.t60Base, decayVariation = c.decayVariation;
    const float condition = c.condition, stringGain = c.stringGain, mute = c.mute, lute = c.lute;
    const float damperRate = c.damperRate;
    for (int i = 0; i < n; ++i)
    {
        const float f = freq[i];
        const float radiation = f * f / (f * f + corner2);
        natural[i] = position[i] * radiation / root[i];
        const float hammer = 1.0f / std::sqrt(1.0f + hammerPower[i]);
        const float t60 = t60Base * decayVariation * (1.0f + 0.1f * condition * 0.1f * decayJitter[i]) /
                          (1.0f + (f / hfCorner) * (f / hfCorner));
        amplitude[i] = natural[i] * hammer * stringGain;
        sigma[i] = kLn1000 / std::max(t60, 0.01f) + mute * (1.5f + f / 120.0f) + lute * (0.5f + f / 250.0f);
        sigmaDamp[i] = damperRate * (0.5f + 0.5f * node[i] * node[i]);
    }
}

/// The normal modes of one partial of a key's strings, coupled at the bridge (Weinreich 1977):
/// each string (or, for a single string, each polarisation) n has d_n = -sigma_n + i delta_n
/// (its own loss and detuning, rad/s, re the partial's nominal frequency) and couples through
/// c_n^2; the modes are the eigenvalues of diag(d) - c c^T. The hammer sets the strings going
/// with gains g_n; `amplitude` is what each mode contributes to the strings' sum.
void CoupledPartialModes(int n, const std::complex<double>* d, const std::complex<double>* c2, const double* g,
                         std::complex<double>* lambda, std::complex<double>* amplitude) noexcept
{
    // det(l - diag(d) + c c^T) = prod(l - d_m) + sum_n c_n^2 prod_{m != n}(l - d_m): its roots
    // by Durand-Kerner, started near each string's own mode.
    const auto poly = [&](std::complex<double> l) {
        std::complex<double> prod = 1.0, sum = 0.0;
        for (int m = 0; m < n; ++m)
        {
            std::complex<double> others = c2[m];
            for (int k = 0; k < n; ++k)
                if (k != m)
                    others *= l - d[k];
            sum += others;
            prod *= l - d[m];
        }
        return prod + sum;
    };
    const std::complex<double> spread(0.37, 0.91);
    for (int j = 0; j < n; ++j)
        lambda[j] = d[j] - c2[j] + spread * (0.05 * (j + 1));
    double scale = 0.0;
    for (int j = 0; j < n; ++j)
        scale = std::max(scale, std::norm(d[j]) + std::norm(c2[j]));
    for (int iteration = 0; iteration < 40; ++iteration)
    {
        double moved = 0.0;
        for (int j = 0; j < n; ++j)
        {
            std::complex<double> denominator = 1.0;
            for (int k = 0; k < n; ++k)
                if (k != j)
                    denominator *= lambda[j] - lambda[k];
            if (std::norm(denominator) < 1e-300)
                continue;
            const std::complex<double> step = poly(lambda[j]) / denominator;
            lambda[j] -= step;
            moved = std::max(moved, std::norm(step));
        }
        if (moved < 1e-20 * scale) // converged to double precision
            break;
    }
    // Eigenvectors v_n = c_n / (l - d_n) are orthogonal under x^T y (the matrix is complex
    // symmetric): the strike g splits over them as (v^T g) / (v^T v).
    for (int j = 0; j < n; ++j)
    {
        std::complex<double> vg = 0.0, vv = 0.0, vs = 0.0;
        for (int m = 0; m < n; ++m)
        {
            const std::complex<double> v = std::sqrt(c2[m]) / (lambda[j] - d[m]);
            vg += v * g[m];
            vv += v * v;
            vs += v;
        }
        amplitude[j] = std::abs(vv) > 1e-300 ? vg / vv * vs : 0.0;
    }
}
} // namespace

void EngineInstance::LayOutStringPartials(const StrikeSetup& st, int note, StrikeRuns& runs) noexcept
{
    const PartialTable& table = PartialsFor(st);
    const int strings = st.strings, modes = st.modes;
    const float condition = st.condition, f1 = st.f1, B = st.B, fLimit = st.fLimit, cutoff = st.cutoff;
    StringPartialFactors factors{mModel.radiationCorner * mModel.radiationCorner,
                                 st.key->hfCorner,
                                 st.t60Base,
                                 1.0f,
                                 condition,
                                 st.hammerGain,
                                 st.mute,
                                 st.lute,
                                 st.damperRate};
    // Unison: outer strings at +-half the spread, the middle one nearly at pitch; a single
    // string's second polarisation sits a tenth of a cent above its first.
    static constexpr float kUnison[3][3] = {{0.0f, 0.1f, 0}, {-0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0.0f}};
    // How strongly each string (polarisation) drives the bridge: unequal, as the strings'
    // polarisations are never alike, so that even a perfect unison has an aftersound.
    static constexpr double kCoupling[3][3] = {{1.0, 0.1, 0}, {1.0, 0.15, 0}, {1.0, 0.35, 0.1}};
    const double(&coupling)[3] = kCoupling[strings - 1];
    const double couplingSum = coupling[0] + coupling[1] + coupling[2];
    float detuneCents[3] = {};
    double gain[3] = {};
    for (int s = 0; s < modes; ++s)
    {
        // A single string's polarisations share its irregularities.
        const uint32_t string = uint32_t(std::min(s, strings - 1));
        detuneCents[s] = st.spread * kUnison[strings - 1][s] + condition * 0.8f * Random(uint32_t(note), string, 999);
        // Una corda: the soft pedal shifts the hammer so that it misses one of three strings.
        gain[s] = strings == 1 ? (s == 0 ? 1.0 : 0.7) : (strings == 3 && s == 2) ? 1.0 - 0.85 * st.soft : 1.0;
    }
    // The stretch of partial p is the same on every string.
    float* const stretch = mStrikeScratch.stretch;
    for (int p = 1; p <= st.perString; ++p)
    {
        const float fp = float(p);
        stretch[p] = std::sqrt((1.0f + B * fp * fp) / (1.0f + B));
    }
    // The partials of the key at its pitch: first the frequencies up to the limit and what needs
    // a library call or the hash, then the rest at once.
    StrikePartials& out = mStrikePartials;
    float* const freq = mStrikeScratch.freq;
    int n = 0;
    for (int p = 1; p <= st.perString; ++p, ++n)
    {
        const float f = f1 * float(p) * stretch[p];
        if (f * 1.001f >= fLimit)
            break;
        freq[n] = f;
        mStrikeScratch.hammerPower[n] = std::pow(f / cutoff, st.hammerOrder);
        mStrikeScratch.decayJitter[n] = Random(uint32_t(note), 0, uint32_t(p) + 500);
    }
    float* const natural = mStrikeScratch.natural;
    ShapeStringPartials(factors, n, freq, mStrikeScratch.hammerPower, mStrikeScratch.decayJitter, table.position + 1,
                        table.root + 1, table.node + 1, natural, mStrikeScratch.amplitude, mStrikeScratch.sigma,
                        mStrikeScratch.sigmaDamp);
    for (int i = 0; i < n; ++i)
        runs.referenceEnergy += float(strings) * natural[i] * natural[i];

    // Each partial: the strings' coupled modes. The bridge's loss makes the prompt sound (the
    // strings moving together) kPromptRatio times as fast as the aftersound the string keeps.
    constexpr double kAftersoundShare = 0.8, kPromptRatio = 5.0;
    const int base = runs.partials;
    for (int s = 0; s < modes; ++s)
    {
        runs.begin[runs.count + s] = base + s * n;
        runs.end[runs.count + s] = base + (s + 1) * n;
    }
    // The modes depend on the key and the parameters, not on the velocity: a key struck again
    // with the same settings reuses them.
    ModeCache& cache = mModeCache[size_t(note)];
    const float fingerprint[ModeCache::kFingerprint] = {f1, B, st.spread, condition, st.t60Base, st.mute,
                                                          st.lute, st.soft, fLimit, float(n), float(mModel.seed),
                                                          st.key->hfCorner};
    const bool cached = std::equal(fingerprint, fingerprint + ModeCache::kFingerprint, cache.fingerprint);
    if (cached)
    {
        for (int s = 0; s < modes; ++s)
            for (int i = 0; i < n; ++i)
            {
                const int k = base + s * n + i, c = s * n + i;
                out.freq[k] = cache.freq[c];
                out.amplitude[k] = mStrikeScratch.amplitude[i] * cache.shareRe[c];
                out.amplitudeIm[k] = mStrikeScratch.amplitude[i] * cache.shareIm[c];
                out.sigma[k] = cache.sigma[c];
                out.sigmaDamp[k] = mStrikeScratch.sigmaDamp[i];
            }
        runs.count += modes;
        runs.partials = base + modes * n;
        return;
    }
    std::copy(fingerprint, fingerprint + ModeCache::kFingerprint, cache.fingerprint);
    for (int i = 0; i < n; ++i)
    {
        const double sigma = mStrikeScratch.sigma[i], w = kTwoPi * double(freq[i]);
        const std::complex<double> bridge = (kPromptRatio - kAftersoundShare) * sigma * std::complex<double>(1.0, 0.1);
        std::complex<double> d[3], c2[3], lambda[3], amplitude[3];
        for (int s = 0; s < modes; ++s)
        {
            const uint32_t string = uint32_t(std::min(s, strings - 1));
            const double jitter = condition * 0.0004 * Random(uint32_t(note), string, uint32_t(i + 1));
            const double detune = w * (std::exp2(detuneCents[s] / 1200.0) * (1.0 + jitter) - 1.0);
            d[s] = {-kAftersoundShare * sigma / (1.0 + 0.12 * s), detune};
            c2[s] = bridge * (coupling[s] / couplingSum);
        }
        CoupledPartialModes(modes, d, c2, gain, lambda, amplitude);
        for (int s = 0; s < modes; ++s)
        {
            const int k = base + s * n + i, c = s * n + i;
            cache.freq[c] = out.freq[k] = float((w + lambda[s].imag()) / kTwoPi);
            cache.shareRe[c] = float(amplitude[s].real());
            cache.shareIm[c] = float(amplitude[s].imag());
            out.amplitude[k] = mStrikeScratch.amplitude[i] * cache.shareRe[c];
            out.amplitudeIm[k] = mStrikeScratch.amplitude[i] * cache.shareIm[c];
            cache.sigma[c] = out.sigma[k] = float(std::max(-lambda[s].real(), 0.01));
            out.sigmaDamp[k] = mStrikeScratch.sigmaDamp[i];
        }
    }
    runs.count += modes;
    runs.partials = base + modes * n;
}

void EngineInstance::LayOutDuplexPartials(const StrikeSetup& st, StrikeRuns& runs) noexcept
{
    const KeyRecord& key = *st.key;
    int k = runs.partials;
    runs.begin[runs.count] = k;
    for (int m = 1; m <= kDuplexPartials; ++m)
    {
        const float f = st.f1 * key.duplexRatio * float(m) * (1.0f + 0.002f * float(m));
        if (f >= st.fLimit)
            break;
        const float hammer = st.hammerGain / std::sqrt(1.0f + std::pow(f / st.cutoff, st.hammerOrder));
        mStrikePartials.freq[k] = f;
        mStrikePartials.amplitude[k] = P(kParamDuplexRes) * 0.004f * hammer / float(m);
        mStrikePartials.amplitudeIm[k] = 0.0f;
        mStrikePartials.sigma[k] = kLn1000 / std::max(0.5f * key.t60, 0.05f);
        mStrikePartials.sigmaDamp[k] = st.damperRate;
        ++k;
    }
    runs.end[runs.count++] = k;
    runs.partials = k;
}

void EngineInstance::MergeRuns(Voice& v, StrikeRuns& runs, int note) noexcept
{
    // Rising frequency over the whole voice: the partials that share a group also share a decay
    // rate, so that high groups fall silent together and are retired whole. A key struck again
    // mostly has the same modes: the order of its last merge is tried first and kept when it
    // still rises (a rising order of the same partials is the merge's own).
    ModeCache& cache = mModeCache[size_t(note)];
    const StrikePartials& in = mStrikePartials;
    if (cache.orderPartials == runs.partials && runs.partials > 0)
    {
        bool rising = true;
        for (int i = 0; i < runs.partials; ++i)
        {
            const int from = cache.order[i];
            v.freq[i] = in.freq[from];
            mStrikeAmp[i] = in.amplitude[from];
            mStrikeAmpIm[i] = in.amplitudeIm[from];
            v.sigma[i] = in.sigma[from];
            v.sigmaDamp[i] = in.sigmaDamp[from];
        }
        for (int i = 1; i < runs.partials; ++i)
            rising &= !(v.freq[i] < v.freq[i - 1]);
        if (rising)
            return;
    }
    for (int i = 0; i < runs.partials; ++i)
    {
        int next = -1;
        for (int r = 0; r < runs.count; ++r)
            if (runs.begin[r] < runs.end[r] &&
                (next < 0 || in.freq[runs.begin[r]] < in.freq[runs.begin[next]]))
                next = r;
        const int from = runs.begin[next]++;
        cache.order[i] = uint8_t(from);
        v.freq[i] = in.freq[from];
        mStrikeAmp[i] = in.amplitude[from];
        mStrikeAmpIm[i] = in.amplitudeIm[from];
        v.sigma[i] = in.sigma[from];
        v.sigmaDamp[i] = in.sigmaDamp[from];
    }
    cache.orderPartials = runs.partials;
}

float EngineInstance::StrikeLevel(const StrikeSetup& st, int note, float velocity, float referenceEnergy) const noexcept
{
    // The strike's loudness comes from the velocity over the dynamic range; the hammer only
    // shapes the spectrum (a soft strike loses its upper partials, it is not renormalised).
    // The level follows a power of the velocity, DYNAMICS dB from the softest strike (1/127) to
    // the hardest: most of the range lies in the soft half, as with a hammer's velocity.
    constexpr float kTouchPower = 0.35f;
    static const float kSoftest = std::pow(1.0f / 127.0f, kTouchPower);
    const float touchDb = -P(kParamDynamics) * (1.0f - std::pow(velocity, kTouchPower)) / (1.0f - kSoftest);
    float level = 0.2f * DbToGain(touchDb + st.key->loudnessDb + mModel.loudnessDb +
                                  st.condition * 0.5f * Random(uint32_t(note), 77, 77)) *
                  std::pow(st.impedance, -0.3f) * st.tone.gain * (1.0f - 0.5f * st.celeste) * (1.0f - 0.2f * st.soft);
    level /= std::sqrt(std::max(referenceEnergy, 1e-9f));
    return level;
}

int EngineInstance::TrimAndPad(Voice& v, int k) noexcept
{
    // Trim negligible partials at the end and pad to whole groups. Squared magnitudes in double
    // decide as the magnitudes would (no overflow or underflow for a float's square).
    alignas(32) double norm[kMaxPartials];
    double peak = 0.0;
    for (int i = 0; i < k; ++i)
    {
        norm[i] = double(mStrikeAmp[i]) * mStrikeAmp[i] + double(mStrikeAmpIm[i]) * mStrikeAmpIm[i];
        peak = std::max(peak, norm[i]);
    }
    const double negligible = 1e-8 * peak; // 1e-4 of the strongest partial's magnitude
    for (int i = 0; i < k; ++i)
        if (norm[i] < negligible)
            mStrikeAmp[i] = mStrikeAmpIm[i] = 0.0f, v.freq[i] = 0.0f; // inaudible: silent and skipped by the coefficients
    int count = k;
    while (count > 0 && v.freq[count - 1] == 0.0f)
        --count;
    const int padded = (count + kLanes - 1) / kLanes * kLanes;
    for (int i = count; i < padded; ++i)
    {
        v.freq[i] = 0.0f;
        mStrikeAmp[i] = mStrikeAmpIm[i] = 0.0f;
        v.sigma[i] = v.sigmaDamp[i] = 0.0f;
    }
    return padded;
}

void EngineInstance::StartModes(Voice& v, int note, int padded, float level) noexcept
{
    // A string struck again while it still rings keeps ringing: the new strike adds to it (its
    // retired groups are at rest, so they simply start again).
    const bool restrike = (v.state == Voice::State::Held || v.state == Voice::State::Released) && v.note == note &&
                          v.count == padded;
    float strongest = 0.0f;
    for (int i = 0; i < padded; ++i)
    {
        const float amplitude = mStrikeAmp[i] * level, amplitudeIm = mStrikeAmpIm[i] * level;
        if (restrike)
        {
            v.re[i] += amplitude;
            v.im[i] += amplitudeIm;
        }
        else
        {
            v.re[i] = amplitude;
            v.im[i] = amplitudeIm;
        }
        strongest = std::max(strongest, v.re[i] * v.re[i] + v.im[i] * v.im[i]);
    }
    v.groupCount = padded / kLanes;
    for (int g = 0; g < v.groupCount; ++g)
        v.groups[g] = uint8_t(g);
    v.quietFloor = kQuietPartial * strongest;
    v.retireCountdown = 1 + note % kRetireEvery;
    v.phasorsStale = true;
}

void EngineInstance::Strike(Voice& v, int note, float velocity) noexcept
{
    // Each string (and the duplex scale) is laid out as a run of rising partials, then the runs
    // are merged by frequency.
    const StrikeSetup setup = PrepareStrike(note, velocity);
    StrikeRuns runs;
    LayOutStringPartials(setup, note, runs);
    if (setup.duplex)
        LayOutDuplexPartials(setup, runs);
    // The same strings struck again: what their coefficients were computed from, for reuse.
    const bool restrike = (v.state == Voice::State::Held || v.state == Voice::State::Released) && v.note == note &&
                          v.coefficientsCurrent;
    if (restrike)
    {
        mPreviousModes.count = v.count;
        std::memcpy(mPreviousModes.freq, v.freq, sizeof(float) * size_t(v.count));
        std::memcpy(mPreviousModes.sigma, v.sigma, sizeof(float) * size_t(v.count));
        std::memcpy(mPreviousModes.sigmaDamp, v.sigmaDamp, sizeof(float) * size_t(v.count));
    }
    MergeRuns(v, runs, note);
    const float level = StrikeLevel(setup, note, velocity, runs.referenceEnergy);
    const int padded = TrimAndPad(v, runs.partials);
    StartModes(v, note, padded, level);

    v.count = padded;
    v.note = note;
    v.velocity = velocity;
    v.state = Voice::State::Held;
    mVoiceEnd = std::max(mVoiceEnd, int(&v - mVoices.get()) + 1);
    mResting = false;
    v.sostenuto = false;
    v.age = ++mStrikeCounter;
    v.gain = 1.0f;
    v.fadeStep = 0.0f;
    v.strikeDiapason = P(kParamDiapason);
    const float width = P(kParamStereoWidth) * mMic.panSpread;
    const float pan = std::clamp((float(note) - 64.5f) / 43.5f * 0.5f * width, -1.0f, 1.0f);
    v.panL = std::cos((pan + 1.0f) * kPi * 0.25f);
    v.panR = std::sin((pan + 1.0f) * kPi * 0.25f);
    UpdateCoefficients(v, restrike ? &mPreviousModes : nullptr);
    v.energy = ModeEnergy(v.re, v.im, v.count);

    // The strike's own sound. The knock (the key bottoming, the hammer's thump through the
    // soundboard) lies below a few kHz and falls faster than the tone as the touch softens; the
    // click of the felt and the action is its high band and fades faster still, so that a soft
    // strike starts dark and a hard one with an edge (Askenfelt & Jansson 1990-91).
    const float noise = P(kParamHammerNoise) * mModel.hammerNoiseScale;
    StartNoise(NoiseId::HammerKnock, noise * kKnockGain * std::pow(velocity, 3.0f), pan);
    StartNoise(NoiseId::HammerClick, noise * kClickGain * std::pow(velocity, 6.0f), pan);
    if (P(kParamTineNoise) > -99.0f)
        StartNoise(NoiseId::Tine, DbToGain(P(kParamTineNoise)) * velocity * 0.05f, pan);
}

// ---------------------------------------------------------------- voices and noises

Voice* EngineInstance::AllocateVoice(int note) noexcept
{
    const int maxVoices = std::clamp(int(P(Param(kSettingMaxVoices))), 1, kVoiceCapacity);
    const int hardSetting = int(P(Param(kSettingHardVoiceLimit)));
    const int hardLimit = hardSetting <= 0 ? kVoiceCapacity : std::min(hardSetting, kVoiceCapacity);

    // One pass over the voices up to the last in use (each voice is a block of its own, so a pass
    // costs a cache line per voice): the same key struck again re-excites its own strings;
    // otherwise the pass gathers what the limits below need.
    int sounding = 0;
    int active = 0;
    Voice* quietReleased = nullptr;
    Voice* oldestHeld = nullptr;
    Voice* freeSlot = nullptr;
    for (int i = 0; i < mVoiceEnd; ++i)
    {
        Voice& v = mVoices[i];
        if (v.state == Voice::State::Free)
        {
            if (freeSlot == nullptr)
                freeSlot = &v;
            continue;
        }
        ++active;
        if (v.state == Voice::State::Released)
        {
            if (v.note == note)
                return &v;
            ++sounding;
            if (quietReleased == nullptr || v.energy * v.gain < quietReleased->energy * quietReleased->gain)
                quietReleased = &v;
        }
        else if (v.state == Voice::State::Held)
        {
            if (v.note == note)
                return &v;
            ++sounding;
            if (oldestHeld == nullptr || v.age < oldestHeld->age)
                oldestHeld = &v;
        }
    }

    if (freeSlot == nullptr && mVoiceEnd < kVoiceCapacity)
        freeSlot = &mVoices[mVoiceEnd];

    // Soft limit: the quietest released voice, else the oldest held one, fades out (it stays
    // active, so the counts hold for the hard limit).
    if (sounding >= maxVoices)
    {
        Voice* victim = quietReleased != nullptr ? quietReleased : oldestHeld;
        if (victim != nullptr)
            StartFade(*victim, kStealFadeSeconds);
    }

    // Hard limit and capacity: cut a voice at once (a fading one first).
    if (active < hardLimit && freeSlot != nullptr)
        return freeSlot;
    Voice* victim = nullptr;
    auto rank = [](const Voice& v) { return v.state == Voice::State::Fading ? 0 : v.state == Voice::State::Released ? 1 : 2; };
    for (int i = 0; i < mVoiceEnd; ++i)
    {
        Voice& v = mVoices[i];
        if (v.state == Voice::State::Free)
            continue;
        if (victim == nullptr || rank(v) < rank(*victim) || (rank(v) == rank(*victim) && v.age < victim->age))
            victim = &v;
    }
    if (victim != nullptr)
        victim->state = Voice::State::Free;
    return victim;
}

void EngineInstance::StartFade(Voice& v, float seconds) noexcept
{
    v.state = Voice::State::Fading;
    v.fadeStep = 1.0f / std::max(1.0f, seconds * mRate);
}

void EngineInstance::StartNoise(NoiseId id, float gain, float pan) noexcept
{
    if (!(gain > 1e-6f))
        return;
    const NoiseSample* sample = mData.Noise(id);
    if (sample == nullptr || sample->frames.empty())
        return;
    NoisePlayer* slot = nullptr;
    for (NoisePlayer& p : mNoise)
        if (p.sample == nullptr)
        {
            slot = &p;
            break;
        }
    if (slot == nullptr) // all busy: replace the one nearest its end
    {
        slot = &mNoise[0];
        float nearest = slot->position / float(slot->sample->frames.size());
        for (NoisePlayer& p : mNoise)
            if (const float progress = p.position / float(p.sample->frames.size()); progress > nearest)
                slot = &p, nearest = progress;
    }
    const float angle = (std::clamp(pan * 0.5f * P(kParamStereoWidth), -1.0f, 1.0f) + 1.0f) * kPi * 0.25f;
    slot->sample = sample;
    mResting = false;
    slot->position = 0.0f;
    slot->step = float(sample->sampleRate) / mRate;
    slot->gainL = gain * sample->gain * std::cos(angle);
    slot->gainR = gain * sample->gain * std::sin(angle);
    // The strike and the pedal reach the open strings through the bridge; with the dampers down
    // only the few undamped top strings would answer, and not audibly.
    slot->drive = id == NoiseId::HammerKnock || id == NoiseId::Pedal ? SustainLift() * gain * sample->gain : 0.0f;
}

// ---------------------------------------------------------------- tables and pedals

void EngineInstance::RebuildTables() noexcept
{
    mDataGeneration = mData.Generation();
    mTableKey[0] = P(kParamDiapason);
    mTableKey[1] = P(kParamOctaveStretching);
    mTableKey[2] = P(kParamPitchBend);
    mTableKey[3] = P(kParamSympatheticRes);
    mTableKey[4] = P(kParamImpedance);
    mTableKey[5] = mRate;
    mTablesDirty = false;
    mWarmGeneration = 0;
    ComputeStretch();

    Bank& s = *mSymp;
    const float bend = std::exp2(P(kParamPitchBend) / 1200.0f);
    const float coupling = 0.065f * P(kParamSympatheticRes) * mModel.sympatheticScale;
    const bool haveKeys = mData.Keyboard() != nullptr;
    for (int m = 0; m < kSympKeys; ++m)
    {
        const KeyRecord& key = Key(m);
        const float f1 = KeyFundamental(m);
        const float B = key.inharmonicity * P(kParamOctaveStretching);
        const bool strung = haveKeys && m >= kFirstStrungKey && m <= kLastStrungKey;
        for (int p = 1; p <= kSympPartials; ++p)
        {
            const int i = m * kSympPartials + p - 1;
            const float fp = float(p);
            const float f = fp * f1 * std::sqrt((1.0f + B * fp * fp) / (1.0f + B)) * bend;
            const float w = kTwoPi * f / mRate;
            // The undamped top strings keep ringing after a release: only their fundamentals,
            // or a released note would leave a sympathetic tail.
            if (!strung || w >= 0.9f * kPi || (m >= kFirstUndampedKey && p > 1))
            {
                s.ur[i] = s.ui[i] = s.sigma[i] = s.in[i] = 0.0f;
                s.re[i] = s.im[i] = 0.0f;
                continue;
            }
            const float t60 = key.t60 * mModel.decayScale * std::pow(P(kParamImpedance), 0.7f) /
                              (1.0f + (f / key.hfCorner) * (f / key.hfCorner));
            s.sigma[i] = kLn1000 / t60;
            s.ur[i] = std::cos(w);
            s.ui[i] = std::sin(w);
            s.in[i] = (1.0f - std::exp(-s.sigma[i] / mRate)) * coupling;
        }
    }
    // Unstrung keys (and partials above the band) are silent modes: the kernel skips the groups
    // at either end that hold only those.
    mSympFirstGroup = kSympModes / kLanes;
    mSympEndGroup = 0;
    for (int i = 0; i < kSympModes; ++i)
        if (s.ur[i] != 0.0f || s.ui[i] != 0.0f)
        {
            mSympFirstGroup = std::min(mSympFirstGroup, i / kLanes);
            mSympEndGroup = i / kLanes + 1;
        }
    mSympLift.fill(-1.0f);
    UpdateSympatheticDamping(true);

    Bank& b = *mBody;
    const BodyData* body = mData.Body(mModel.bodyId);
    const int modes = body != nullptr ? int(std::min<size_t>(body->modes.size(), kMaxBodyModes)) : 0;
    mBodyGroups = (modes + kLanes - 1) / kLanes;
    for (int i = 0; i < mBodyGroups * kLanes; ++i)
    {
        if (i >= modes || body->modes[size_t(i)].frequency >= 0.45f * mRate)
        {
            b.cr[i] = b.ci[i] = b.in[i] = b.re[i] = b.im[i] = 0.0f;
            continue;
        }
        const BodyMode& mode = body->modes[size_t(i)];
        const float r = std::exp(-kLn1000 / (mode.t60 * mRate));
        const float w = kTwoPi * mode.frequency / mRate;
        b.cr[i] = r * std::cos(w);
        b.ci[i] = r * std::sin(w);
        b.in[i] = mode.gain * (1.0f - r) * mModel.bodyMix;
    }
}

void EngineInstance::UpdateSympatheticDamping(bool force) noexcept
{
    Bank& s = *mSymp;
    const float pedal = std::max(SustainLift(), On(kParamHarmonicPedal) ? 1.0f : 0.0f);
    const float dampedRate = kLn1000 / kDampedSympT60;
    for (int m = 0; m < kSympKeys; ++m)
    {
        float lift = pedal;
        if (mKeyDown[size_t(m)] || mSostenutoKey[size_t(m)] || m >= kFirstUndampedKey)
            lift = 1.0f;
        if (!force && std::fabs(lift - mSympLift[size_t(m)]) < 0.01f)
            continue;
        mSympLift[size_t(m)] = lift;
        for (int i = m * kSympPartials; i < (m + 1) * kSympPartials; ++i)
        {
            const float r = std::exp(-(s.sigma[i] + (1.0f - lift) * dampedRate) / mRate);
            s.cr[i] = r * s.ur[i];
            s.ci[i] = r * s.ui[i];
        }
    }
}

void EngineInstance::HandlePedals() noexcept
{
    // Sustain: released strings follow the damper lift (half pedalling damps them partly).
    const bool sustainDown = On(kParamSustainPedal);
    if (sustainDown != mSustainDown)
    {
        mSustainDown = sustainDown;
        StartNoise(NoiseId::Pedal, DbToGain(P(kParamSustainPedalNoise)) * 0.05f, 0.0f);
    }
    const float lift = SustainLift();
    if (std::fabs(lift - mAppliedSustainLift) > 0.002f)
    {
        int damped = 0;
        for (int i = 0; i < kVoiceCapacity; ++i)
        {
            Voice& v = mVoices[i];
            if (v.state != Voice::State::Released && v.state != Voice::State::Held)
                continue;
            const float before = v.lift;
            UpdateCoefficients(v); // held strings too: the open strings slow their decay
            damped += v.state == Voice::State::Released && before >= 0.5f && v.lift < 0.5f;
        }
        mAppliedSustainLift = lift;
        if (damped > 0)
            StartNoise(NoiseId::Damper,
                       DbToGain(P(kParamDamperNoise)) * 0.05f * std::min(1.0f, 0.4f + 0.2f * float(damped)), 0.0f);
    }

    // Sostenuto: holds the dampers of the keys that are down when it is pressed.
    const bool sostenutoDown = On(kParamSostenutoPedal);
    if (sostenutoDown != mSostenutoDown)
    {
        mSostenutoDown = sostenutoDown;
        if (!sostenutoDown)
            mSostenutoKey.fill(0);
        for (int i = 0; i < kVoiceCapacity; ++i)
        {
            Voice& v = mVoices[i];
            if (sostenutoDown && v.state == Voice::State::Held)
            {
                v.sostenuto = true;
                mSostenutoKey[size_t(v.note)] = 1;
            }
            else if (!sostenutoDown && v.sostenuto)
            {
                v.sostenuto = false;
                if (v.state == Voice::State::Released)
                    UpdateCoefficients(v);
            }
        }
    }

    // Pitch bend and diapason act on the sounding strings too.
    if (mTableKey[0] != P(kParamDiapason) || mTableKey[2] != P(kParamPitchBend))
    {
        for (int i = 0; i < kVoiceCapacity; ++i)
            if (mVoices[i].state != Voice::State::Free)
                UpdateCoefficients(mVoices[i]);
        mTablesDirty = true;
    }
}

ChainSettings EngineInstance::MakeChainSettings() const noexcept
{
    ChainSettings s{};
    s.pickupSymmetry = P(kParamPickupSymmetry);
    s.pickupDistance = P(kParamPickupDistance);
    s.micG = P(kParamClavinetMicG);
    s.micA = P(kParamClavinetMicA);
    s.wahOn = On(kParamWahSwitch);
    s.wahPedal = P(kParamWahPedal);
    s.wahSensitivity = P(kParamWahSensitivity);
    s.wahLfoRate = P(kParamWahLfoRate);
    s.wahDepth = P(kParamWahDepth);
    for (int b = 0; b < 3; ++b)
    {
        s.eqFreq[b] = P(Param(kParamPequP1Freq + 3 * b));
        s.eqGain[b] = P(Param(kParamPequP1Gain + 3 * b));
        s.eqQ[b] = P(Param(kParamPequP1Q + 3 * b));
    }
    s.tremoloOn = On(kParamTremoloSwitch);
    s.tremoloMono = On(kParamTremoloMono);
    s.tremoloDepth = P(kParamTremoloDepth);
    s.tremoloSpeed = P(kParamTremoloSpeed);
    s.lid = P(kParamLidPosition);
    s.reverbOn = On(kParamReverbSwitch);
    s.reverbWeight = P(kParamReverbWeigth);
    s.reverbDuration = P(kParamReverbDuration);
    s.volumeDb = P(kParamVolume);
    s.limiterOn = On(kParamPeakLimiter);
    s.rattle = P(kParamRattlePedal);
    return s;
}

// ---------------------------------------------------------------- rendering

void EngineInstance::WarmModeCache() noexcept
{
    // Every key is warmed once after a change of the parameters or the data; then nothing is
    // left to do until the next change.
    if (mWarmGeneration != mData.Generation() || mWarmValues != mValues)
    {
        mWarmGeneration = mData.Generation();
        mWarmValues = mValues;
        mWarmLeft = kLastStrungKey - kFirstStrungKey + 1;
    }
    if (mWarmLeft == 0 || mData.Keyboard() == nullptr)
        return;
    --mWarmLeft;
    const int note = mWarmKey;
    mWarmKey = note >= kLastStrungKey ? kFirstStrungKey : note + 1;
    StrikeRuns runs;
    LayOutStringPartials(PrepareStrike(note, 1.0f), note, runs); // computes the modes only when stale
}

void EngineInstance::RenderChunk(int frames) noexcept
{
    if (mTablesDirty || mDataGeneration != mData.Generation() || mTableKey[1] != P(kParamOctaveStretching) ||
        mTableKey[3] != P(kParamSympatheticRes) || mTableKey[4] != P(kParamImpedance) || mTableKey[5] != mRate)
        RebuildTables();
    HandlePedals();
    if (mTablesDirty)
        RebuildTables();
    WarmModeCache();
    if (mResting) // no voice and no noise since it came to rest (a strike or a noise ends it)
    {
        std::memset(mCloseL, 0, sizeof mCloseL);
        std::memset(mCloseR, 0, sizeof mCloseR);
        std::memset(mAmbL, 0, sizeof mAmbL);
        std::memset(mAmbR, 0, sizeof mAmbR);
        mChain.ProcessSilent(MakeChainSettings(), frames);
        return; // the strings at rest need no damping until they sound again
    }
    UpdateSympatheticDamping(false);

    // A lowered voice limit takes effect at once: the oldest voices beyond it fade out.
    const int maxVoices = std::clamp(int(P(Param(kSettingMaxVoices))), 1, kVoiceCapacity);
    const bool recount = maxVoices != mCheckedMaxVoices || mStrikeCounter != mCheckedStrikes;
    mCheckedMaxVoices = maxVoices;
    mCheckedStrikes = mStrikeCounter;
    while (recount)
    {
        int sounding = 0;
        Voice* oldest = nullptr;
        for (int i = 0; i < mVoiceEnd; ++i)
        {
            Voice& v = mVoices[i];
            if (v.state != Voice::State::Held && v.state != Voice::State::Released)
                continue;
            ++sounding;
            if (oldest == nullptr || v.age < oldest->age)
                oldest = &v;
        }
        if (sounding <= maxVoices || oldest == nullptr)
            break;
        StartFade(*oldest, kStealFadeSeconds);
    }

    std::memset(mCloseL, 0, sizeof mCloseL);
    std::memset(mCloseR, 0, sizeof mCloseR);
    std::memset(mDrive, 0, sizeof mDrive);
    int voiceEnd = 0;
    for (int i = 0; i < mVoiceEnd; ++i)
    {
        Voice& v = mVoices[i];
        if (v.state == Voice::State::Free)
            continue;
        std::memset(mVoiceOut, 0, sizeof(float) * size_t(frames));
        mKernels.runFreeModes(v.re, v.im, v.powers, v.groups, v.groupCount, mVoiceOut, frames);
        if (v.state == Voice::State::Fading)
            for (int n = 0; n < frames; ++n)
            {
                v.gain = std::max(0.0f, v.gain - v.fadeStep);
                const float x = v.gain * mVoiceOut[n];
                mCloseL[n] += v.panL * x;
                mCloseR[n] += v.panR * x;
                mDrive[n] += x;
            }
        else
        {
            const float gainL = v.gain * v.panL, gainR = v.gain * v.panR, gain = v.gain;
            for (int n = 0; n < frames; ++n)
            {
                mCloseL[n] += gainL * mVoiceOut[n];
                mCloseR[n] += gainR * mVoiceOut[n];
                mDrive[n] += gain * mVoiceOut[n];
            }
        }
        // Partials that have decayed out of hearing stop costing anything; so does the voice
        // once none is left. A group stays far below hearing for the few chunks until its
        // check: each voice is checked every kRetireEvery chunks from its strike, keys in turn.
        if (--v.retireCountdown <= 0)
        {
            v.retireCountdown = kRetireEvery;
            v.groupCount = mKernels.retireQuietGroups(v.re, v.im, v.groups, v.groupCount, v.quietFloor, &v.energy);
        }
        if (v.groupCount == 0 || v.energy < kSilentEnergy || (v.state == Voice::State::Fading && v.gain <= 0.0f))
            v.state = Voice::State::Free;
        else
            voiceEnd = i + 1;
    }
    mVoiceEnd = voiceEnd;

    for (NoisePlayer& p : mNoise)
    {
        if (p.sample == nullptr)
            continue;
        const float* const s = p.sample->frames.data();
        const float last = float(p.sample->frames.size() - 1);
        // Locals: the outputs are floats too, so the player's fields would be reloaded every frame.
        const float step = p.step, gainL = p.gainL, gainR = p.gainR, drive = p.drive;
        float position = p.position;
        for (int n = 0; n < frames && position < last; ++n, position += step)
        {
            const size_t i = size_t(position);
            const float t = position - float(i);
            const float x = s[i] + t * (s[i + 1] - s[i]);
            mCloseL[n] += gainL * x;
            mCloseR[n] += gainR * x;
            mDrive[n] += drive * x; // through the bridge to every open string
        }
        p.position = position;
        if (position >= last)
            p.sample = nullptr;
    }

    if (P(kParamSympatheticRes) > 0.0f)
    {
        std::memset(mBankOut, 0, sizeof(float) * size_t(frames));
        mKernels.runDrivenModes(mSymp->re, mSymp->im, mSymp->cr, mSymp->ci, mSymp->in, mSympFirstGroup, mSympEndGroup,
                                mDrive, mBankOut, frames);
        for (int n = 0; n < frames; ++n)
        {
            mCloseL[n] += 0.7f * mBankOut[n];
            mCloseR[n] += 0.7f * mBankOut[n];
        }
    }
    if (mBodyGroups > 0)
    {
        std::memset(mBankOut, 0, sizeof(float) * size_t(frames));
        mKernels.runDrivenModes(mBody->re, mBody->im, mBody->cr, mBody->ci, mBody->in, 0, mBodyGroups, mDrive, mBankOut,
                                frames);
        for (int n = 0; n < frames; ++n)
        {
            mCloseL[n] += mBankOut[n];
            mCloseR[n] += mBankOut[n];
        }
    }

    mChain.Process(MakeChainSettings(), mCloseL, mCloseR, mAmbL, mAmbR, frames);
    TrackRest(frames);
}

void EngineInstance::SilenceBanks() noexcept
{
    std::memset(mSymp->re, 0, sizeof mSymp->re);
    std::memset(mSymp->im, 0, sizeof mSymp->im);
    std::memset(mBody->re, 0, sizeof mBody->re);
    std::memset(mBody->im, 0, sizeof mBody->im);
}

bool EngineInstance::HasSound() const noexcept
{
    for (int i = 0; i < mVoiceEnd; ++i)
        if (mVoices[i].state != Voice::State::Free)
            return true;
    for (const NoisePlayer& p : mNoise)
        if (p.sample != nullptr)
            return true;
    return false;
}

void EngineInstance::TrackRest(int frames) noexcept
{
    float peak = 0.0f;
    if (!HasSound())
        for (const float* channel : {mCloseL, mCloseR, mAmbL, mAmbR})
            for (int n = 0; n < frames; ++n)
                peak = std::max(peak, std::fabs(channel[n]));
    else
        peak = kRestLevel;
    if (peak >= kRestLevel)
    {
        mQuietFrames = 0;
        return;
    }
    mQuietFrames += size_t(frames);
    // Quiet for as long as the chain's longest delay, and no string or body mode still rings
    // (their decay may hang just above the float floor for a long time): the rest is silence.
    if (mQuietFrames < mChain.MemoryFrames() ||
        ModeEnergy(mSymp->re, mSymp->im, kSympModes) >= kRestEnergy ||
        ModeEnergy(mBody->re, mBody->im, kSympModes) >= kRestEnergy)
        return;
    SilenceBanks();
    mChain.Rest();
    mResting = true;
    mQuietFrames = 0;
}

} // namespace orro
