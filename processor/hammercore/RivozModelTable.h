#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace Corvane::Processor
{

/// An engine state blob in the processor's read-only data (size 0: none).
struct EngineStateBlob
{
    const void* data = nullptr;
    uint32_t size = 0;

    bool IsEmpty() const noexcept { return data == nullptr || size == 0; }
};

/// One microphone setup: the engine state that places the microphones, and the "Ambient
/// Mics" amount given when the user picks the setup.
struct MicSetupEntry
{
    EngineStateBlob state;
    float ambientLevel = 0.0f;
};

/// One rivoz model: its own engine state (none for the models whose microphone setups carry
/// the whole state), the kind of microphone setup it uses (0..4) and the setups of that kind.
struct RivozModelEntry
{
    EngineStateBlob ownState;
    uint32_t micKind = 0;
    std::span<const MicSetupEntry> setups;
};

inline constexpr uint32_t kRivozModelCount = 12;
inline constexpr uint32_t kMicSetupKindCount = 5;

/// The 12 models by "Rivoz Model" value. Built on first use from the engine blobs linked into
/// the library; immutable afterwards.
const std::array<RivozModelEntry, kRivozModelCount>& RivozModelTable();

/// The processor parameter (global index) that selects the setup of a kind.
inline constexpr std::array<uint32_t, kMicSetupKindCount> kMicSetupParamForKind{354, 355, 356, 357, 358};

/// Engine voices per "Maximum Polyphony" value (the value truncated).
inline constexpr std::array<float, 12> kPolyphonyVoiceTable{1, 2, 4, 8, 16, 24, 32, 48, 64, 96, 128, 256};

} // namespace Corvane::Processor
