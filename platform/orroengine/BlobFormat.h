#pragma once

// The engine's two binary formats (see README.md in this folder):
//  - data blobs ("ORDB"): the noise bank, the keyboard table and the instrument bodies;
//  - state blobs: an fxp program chunk ("CcnK"/"FPCh") whose chunk is an "ORST" record of
//    hidden model data, hidden microphone data and parameter values.
// Readers validate everything before they report success; they never read past the size given.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orro
{

uint32_t Crc32(const uint8_t* data, size_t size) noexcept;
/// Continues a checksum over more bytes (Crc32(a+b) == Crc32Continue(Crc32(a), b)).
uint32_t Crc32Continue(uint32_t previous, const uint8_t* data, size_t size) noexcept;

// ---------------------------------------------------------------- data blobs

enum class DataBlobKind : uint32_t
{
    NoiseBank = 1, ///< loaded with the global init
    Keyboard = 2,  ///< the common blob
    Body = 3,      ///< one instrument body, identified by its body id
};

constexpr uint32_t kDataFormatVersion = 1;
constexpr uint32_t kDataHeaderSize = 32;
constexpr uint32_t kSectionEntrySize = 16;
constexpr uint32_t kMaxSections = 64;
constexpr int kKeyCount = 128;
constexpr uint32_t kMaxBodyModes = 64;
constexpr uint32_t kMaxNoiseFrames = 48000 * 4;

enum class NoiseId : uint32_t
{
    HammerKnock = 1,
    Damper = 2,
    KeyRelease = 3,
    Pedal = 4,
    Tine = 5,
    HammerClick = 6, ///< the strike's high band: the felt and the action at a hard blow
};
constexpr uint32_t kNoiseIdCount = 6;

struct NoiseSample
{
    uint32_t id = 0;
    uint32_t sampleRate = 48000;
    float gain = 1.0f;
    std::vector<float> frames;
};

/// Per key: how its strings are built. Indexed by MIDI note.
struct KeyRecord
{
    uint32_t strings = 3;        ///< unison strings 1..3
    float inharmonicity = 1e-4f; ///< B of f_k = k f sqrt(1 + B k^2)
    float t60 = 10.0f;           ///< decay time of the fundamental, seconds
    float hfCorner = 2000.0f;    ///< frequency at which the decay rate has doubled, Hz
    float hammerScale = 1.0f;    ///< scales the hammer's spectral cut-off
    float loudnessDb = 0.0f;     ///< level trim of the key
    float damperScale = 1.0f;    ///< scales the damped decay time (bass dampers are slower)
    float duplexRatio = 0.0f;    ///< frequency ratio of the duplex segment (0: none)
};
constexpr uint32_t kKeyRecordSize = 32;

struct BodyMode
{
    float frequency = 0.0f; ///< Hz
    float t60 = 0.1f;       ///< seconds
    float gain = 0.0f;      ///< linear
};
constexpr uint32_t kBodyModeSize = 12;

/// Per key colouring that a body gives its strings.
struct ToneRecord
{
    float decayScale = 1.0f;
    float brightness = 1.0f;
    float gain = 1.0f;
};
constexpr uint32_t kToneRecordSize = 12;

struct KeyboardData
{
    std::array<KeyRecord, kKeyCount> keys{};
};

struct BodyData
{
    uint32_t bodyId = 0;
    std::vector<BodyMode> modes;
    std::array<ToneRecord, kKeyCount> tone{};
};

struct NoiseBankData
{
    std::vector<NoiseSample> samples; ///< at most one per id
};

/// The header facts of a data blob that passed the structural checks.
struct DataBlobInfo
{
    DataBlobKind kind = DataBlobKind::NoiseBank;
    uint32_t blobId = 0;
    uint32_t crc = 0;
};

/// Structural check: magic, version, size, CRC, section table. `error` names the first fault.
bool InspectDataBlob(const uint8_t* data, size_t size, DataBlobInfo& info, std::string& error);
bool ParseNoiseBank(const uint8_t* data, size_t size, NoiseBankData& out, std::string& error);
bool ParseKeyboard(const uint8_t* data, size_t size, KeyboardData& out, std::string& error);
bool ParseBody(const uint8_t* data, size_t size, BodyData& out, std::string& error);

std::vector<uint8_t> WriteNoiseBank(const NoiseBankData& bank);
std::vector<uint8_t> WriteKeyboard(const KeyboardData& keyboard);
std::vector<uint8_t> WriteBody(const BodyData& body);

// ---------------------------------------------------------------- state blobs

/// Hidden instrument data of a model: what the strings and the body are.
struct ModelData
{
    uint32_t bodyId = 1;          ///< which body blob colours the strings
    uint32_t seed = 1;            ///< seed of the key-to-key irregularities
    float brightness = 1.0f;      ///< scales the hammer cut-off
    float decayScale = 1.0f;      ///< scales every decay time
    float loudnessDb = 0.0f;      ///< overall level trim
    float bodyMix = 0.3f;         ///< amount of body resonance
    float detuneSpread = 1.0f;    ///< scales the unison detuning
    float hammerNoiseScale = 1.0f;
    float sympatheticScale = 1.0f;
    float radiationCorner = 80.0f; ///< soundboard radiation corner, Hz
};
constexpr uint32_t kModelSectionSize = 40;

/// Hidden microphone placement.
struct MicData
{
    float closeGainDb = 0.0f;
    float closeDistance = 1.0f;    ///< metres; far microphones are darker and narrower
    float closeTilt = 0.0f;        ///< -1 dark .. 1 bright
    float panSpread = 1.0f;        ///< keyboard-to-stereo spread, negative mirrors it
    float ambientGainDb = -6.0f;
    float ambientPreDelayMs = 12.0f;
    float ambientSpreadMs = 7.0f;  ///< left/right tap offset
    float ambientLowpassHz = 6000.0f;
    float ambientDecay = 0.35f;    ///< seconds over which the reflections fall by 60 dB
    float ambientWidth = 1.0f;
};
constexpr uint32_t kMicSectionSize = 40;

struct StateEntry
{
    uint32_t index = 0;
    float value = 0.0f;
};

/// A decoded state blob; fixed size so that decoding never allocates (it runs on the audio thread).
struct StateBlob
{
    bool hasModel = false;
    ModelData model{};
    bool hasMic = false;
    MicData mic{};
    uint32_t entryCount = 0;
    std::array<StateEntry, 57> entries{};
};

constexpr uint32_t kStateFormatVersion = 1;
constexpr uint32_t kFxpHeaderSize = 60;
constexpr uint32_t kStateChunkHeaderSize = 20;
constexpr uint32_t kStateFlagModel = 1;
constexpr uint32_t kStateFlagMic = 2;

/// Decodes and validates a state blob without allocating. `error` is a static text.
bool ParseStateBlob(const uint8_t* data, size_t size, StateBlob& out, const char*& error) noexcept;
std::vector<uint8_t> WriteStateBlob(const StateBlob& state, const std::string& programName);

} // namespace orro
