#pragma once

// One engine instance: parameter table, voice pool, sympathetic strings, body, noise players
// and the output chain. Everything is allocated by the constructor; no command allocates after.

#include "platform/orroengine/BlobFormat.h"
#include "platform/orroengine/EngineParams.h"
#include "platform/orroengine/ModalKernels.h"
#include "platform/orroengine/OrroProtocol.h"
#include "platform/orroengine/OutputChain.h"
#include "platform/orroengine/Voice.h"

#include <array>
#include <memory>

namespace orro
{

class EngineData;
struct NoiseSample;
struct KeyRecord;

class EngineInstance
{
public:
    /// `kernels`: the modal kernel table the voices and banks run on (the machine's by default).
    explicit EngineInstance(EngineData& data, const ModalKernelTable& kernels = ModalKernels());
    EngineInstance(const EngineInstance&) = delete;
    EngineInstance& operator=(const EngineInstance&) = delete;

    void SetUp(int32_t sampleRate, int32_t channels, int32_t blockSize) noexcept;
    float GetValue(int32_t number) const noexcept;
    void SetValue(int32_t number, float value) noexcept;
    void LoadState(const uint8_t* data, size_t size) noexcept;
    bool StateApplied() const noexcept { return mStateApplied; }
    void Reset(bool hard) noexcept;
    void NoteOn(int32_t note, float velocity) noexcept;
    void NoteOff(int32_t note, float velocity) noexcept;
    void SetTuning(int32_t note, float cents, bool retuneNow) noexcept;
    void Render(float* const* outputs, int32_t frames, bool realTime) noexcept;
    void SetNotify(NotifyCallback callback, void* context) noexcept;

    int ActiveVoiceCount() const noexcept;

private:
    /// The modes of a strike before the strings are merged into rising frequency.
    struct StrikePartials
    {
        alignas(32) float freq[kMaxPartials];
        alignas(32) float amplitude[kMaxPartials];   ///< initial state, real part
        alignas(32) float amplitudeIm[kMaxPartials]; ///< initial state, imaginary part
        alignas(32) float sigma[kMaxPartials];
        alignas(32) float sigmaDamp[kMaxPartials];
    };

    /// What one strike needs from the parameters, the key and the body, computed once.
    struct StrikeSetup
    {
        const KeyRecord* key = nullptr;
        ToneRecord tone{};
        float soft = 0, celeste = 0, lute = 0, condition = 0, impedance = 0;
        float f1 = 0, cutoff = 0, strikePos = 0, damperPos = 0, B = 0, fLimit = 0, t60Base = 0, damperRate = 0;
        float mute = 0, spread = 0;
        float hammerOrder = 4; ///< the hammer's low-pass falls as (f / cutoff)^-hammerOrder/2
        float hammerGain = 1;  ///< 1 / the low-pass at the fundamental: the felt shapes the partials above it
        int strings = 1, perString = 1;
        int modes = 2; ///< coupled modes per partial: one per string, two polarisations for a single string
        bool duplex = false;
    };

    /// The strike's modes in mStrikePartials: runs of rising frequency (one per string's or
    /// polarisation's modes, then the duplex scale), and the energy the level is normalised by.
    struct StrikeRuns
    {
        int begin[4] = {}, end[4] = {};
        int count = 0;
        int partials = 0;
        float referenceEnergy = 0.0f;
    };

    /// Per partial number p (1..kMaxPartials) of a string: the factors of a strike that depend
    /// only on p and on the strike and damper positions. Every strike of a chord reads them
    /// here; they are computed again when a position changes.
    struct PartialTable
    {
        float strikePos = -1.0f, damperPos = -1.0f; ///< what the table holds (never a valid position)
        float position[kMaxPartials + 1] = {};      ///< max(0.02, |sin(p pi strikePos)|)
        float node[kMaxPartials + 1] = {};          ///< sin(p pi damperPos)
        float root[kMaxPartials + 1] = {};          ///< sqrt(p)
    };

    struct NoisePlayer
    {
        const NoiseSample* sample = nullptr;
        float position = 0.0f, step = 1.0f, gainL = 0.0f, gainR = 0.0f;
        float drive = 0.0f; ///< share fed to the sympathetic strings and the body
    };

    float P(Param p) const noexcept { return mValues[p]; }
    bool On(Param p) const noexcept { return mValues[p] > 0.5f; }
    const KeyRecord& Key(int note) const noexcept;
    /// The partial table for the setup's positions (filled again when they changed).
    const PartialTable& PartialsFor(const StrikeSetup& setup) noexcept;
    float KeyFundamental(int note) const noexcept;
    void ComputeStretch() noexcept; ///< mStretchCents from the keys' inharmonicity
    float SustainLift() const noexcept;
    float VoiceLift(const Voice& v) const noexcept;
    void Strike(Voice& v, int note, float velocity) noexcept;
    // The steps of Strike, in order.
    StrikeSetup PrepareStrike(int note, float velocity) const noexcept;
    void LayOutStringPartials(const StrikeSetup& setup, int note, StrikeRuns& runs) noexcept;
    void LayOutDuplexPartials(const StrikeSetup& setup, StrikeRuns& runs) noexcept;
    void MergeRuns(Voice& v, StrikeRuns& runs, int note) noexcept;
    float StrikeLevel(const StrikeSetup& setup, int note, float velocity, float referenceEnergy) const noexcept;
    int TrimAndPad(Voice& v, int partials) noexcept;
    void StartModes(Voice& v, int note, int padded, float level) noexcept;
    /// A voice's modes before a strike changed them.
    struct ModeSnapshot
    {
        int count = 0;
        alignas(32) float freq[kMaxPartials];
        alignas(32) float sigma[kMaxPartials];
        alignas(32) float sigmaDamp[kMaxPartials];
    };
    /// `previous`: the voice's modes before this strike, whose unchanged groups keep their coefficients.
    void UpdateCoefficients(Voice& v, const ModeSnapshot* previous = nullptr) noexcept;
    float PitchRatio(const Voice& v) const noexcept;
    Voice* AllocateVoice(int note) noexcept;
    void StartFade(Voice& v, float seconds) noexcept;
    void StartNoise(NoiseId id, float gain, float pan) noexcept;
    void RebuildTables() noexcept;
    void UpdateSympatheticDamping(bool force) noexcept;
    void HandlePedals() noexcept;
    /// One key's coupled modes computed ahead of its strike, a key per chunk in turn, so that a
    /// chord struck at once finds them in the mode cache instead of solving them all in one block.
    void WarmModeCache() noexcept;
    void RenderChunk(int frames) noexcept;
    bool HasSound() const noexcept;
    void SilenceBanks() noexcept; ///< sympathetic strings and body modes at rest
    void TrackRest(int frames) noexcept;
    ChainSettings MakeChainSettings() const noexcept;
    float Random(uint32_t a, uint32_t b, uint32_t c) const noexcept;

    EngineData& mData;
    const ModalKernelTable& mKernels;
    std::array<float, kValueCount> mValues{};
    float mRate = 48000.0f;
    int32_t mChannels = kMaxOutputChannels;
    bool mSetUp = false;
    bool mStateApplied = true;
    ModelData mModel{};
    MicData mMic{};
    NotifyCallback mNotify = nullptr;
    void* mNotifyContext = nullptr;

    std::unique_ptr<Voice[]> mVoices;
    int mVoiceEnd = 0; ///< every voice from this index on is free: the passes over the pool stop here
    uint64_t mStrikeCounter = 0;
    /// The voice limit and the strike counter when the sounding voices were last counted: only
    /// a strike or a lowered limit can put them over the limit.
    int mCheckedMaxVoices = -1;
    uint64_t mCheckedStrikes = 0;
    std::array<float, 128> mTuningCents{};
    std::array<float, 128> mStretchCents{}; ///< each key's stretch re equal temperament
    std::array<uint8_t, 128> mKeyDown{};
    std::array<NoisePlayer, 32> mNoise{};

    // What the tables were built from.
    uint32_t mDataGeneration = 0;
    float mTableKey[6] = {};
    bool mTablesDirty = true;
    bool mWarnedNoKeyboard = false;

    // Pedal edges.
    float mAppliedSustainLift = 0.0f;
    bool mSostenutoDown = false;
    bool mSustainDown = false;
    std::array<uint8_t, 128> mSostenutoKey{};

    // Sympathetic strings: the first partials of every key, enough for the halo of open strings.
    static constexpr int kSympKeys = 128;
    static constexpr int kSympPartials = 4;
    static constexpr int kSympModes = kSympKeys * kSympPartials;
    struct alignas(32) Bank
    {
        alignas(32) float re[kSympModes];
        alignas(32) float im[kSympModes];
        alignas(32) float cr[kSympModes];
        alignas(32) float ci[kSympModes];
        alignas(32) float in[kSympModes];
        alignas(32) float ur[kSympModes];
        alignas(32) float ui[kSympModes];
        alignas(32) float sigma[kSympModes];
    };
    std::unique_ptr<Bank> mSymp;
    std::array<float, kSympKeys> mSympLift{};
    int mSympFirstGroup = 0, mSympEndGroup = 0; ///< the groups that hold strung keys
    std::unique_ptr<Bank> mBody; ///< first kMaxBodyModes entries used
    int mBodyGroups = 0;

    // Chunk buffers.
    alignas(32) float mCloseL[kMaxChunk], mCloseR[kMaxChunk], mAmbL[kMaxChunk], mAmbR[kMaxChunk];
    alignas(32) float mDrive[kMaxChunk], mVoiceOut[kMaxChunk], mBankOut[kMaxChunk];
    alignas(32) float mStrikeAmp[kMaxPartials];
    alignas(32) float mStrikeAmpIm[kMaxPartials];
    StrikePartials mStrikePartials;
    ModeSnapshot mPreviousModes;
    /// Per partial of the key being laid out, before its strings' coupled modes (the stretch by
    /// partial number from 1).
    struct StrikeScratch
    {
        alignas(32) float stretch[kMaxPartials + 1];
        alignas(32) float hammerPower[kMaxPartials];
        alignas(32) float decayJitter[kMaxPartials];
        alignas(32) float natural[kMaxPartials];
        alignas(32) float freq[kMaxPartials];
        alignas(32) float amplitude[kMaxPartials];
        alignas(32) float sigma[kMaxPartials];
        alignas(32) float sigmaDamp[kMaxPartials];
    } mStrikeScratch;
    PartialTable mPartialTable;
    /// Per key: the coupled modes of its last strike (frequency, decay, share of the partial's
    /// amplitude), laid out string by string, and what they were computed from.
    struct ModeCache
    {
        static constexpr int kFingerprint = 12;
        float fingerprint[kFingerprint] = {-1.0f};
        float freq[kMaxPartials] = {}, sigma[kMaxPartials] = {}, shareRe[kMaxPartials] = {}, shareIm[kMaxPartials] = {};
        uint8_t order[kMaxPartials] = {}; ///< the last strike's merge: where each rising partial came from
        int orderPartials = 0;            ///< partials that order covers (0: none)
    };
    std::unique_ptr<ModeCache[]> mModeCache;
    static constexpr int kFirstStrungKey = 21, kLastStrungKey = 108; ///< the keys that have strings
    int mWarmKey = kFirstStrungKey;
    int mWarmLeft = 0;             ///< keys still to warm since the last change
    uint32_t mWarmGeneration = 0;  ///< data generation the warming started at (0: warm again)
    std::array<float, kValueCount> mWarmValues{};

    OutputChain mChain;

    // At rest: no voice, no noise and every string, body mode and chain stage silent; chunks
    // then cost next to nothing until a note or a noise starts.
    bool mResting = false;
    size_t mQuietFrames = 0; ///< frames in a row without a voice and below the rest level
};

} // namespace orro
