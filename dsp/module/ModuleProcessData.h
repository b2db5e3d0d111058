#pragma once

#include <cstdint>

namespace Corvane::dsp
{

/// One event of a block: a short MIDI message (kind 1) or an empty slot (kind 0).
struct ModuleEvent
{
    static constexpr int32_t kEmpty = 0;
    static constexpr int32_t kShortMessage = 1;

    int32_t kind = kEmpty;
    int32_t reserved = 0; ///< always 0
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

/// Fixed-capacity event list of one block; a full queue takes no more events.
struct EventQueue
{
    static constexpr uint32_t kCapacity = 256;

    uint32_t count = 0;
    ModuleEvent events[kCapacity];

    /// Appends a short MIDI message; false (nothing stored) when the queue is full.
    bool PushShortMessage(uint8_t status, uint8_t data1, uint8_t data2) noexcept
    {
        if (count >= kCapacity)
            return false;
        events[count++] = ModuleEvent{ModuleEvent::kShortMessage, 0, status, data1, data2};
        return true;
    }

    /// Empties the queue (every slot back to kind 0).
    void Clear() noexcept
    {
        for (uint32_t i = 0; i < count && i < kCapacity; ++i)
            events[i] = ModuleEvent{};
        count = 0;
    }

    bool IsFull() const noexcept { return count >= kCapacity; }
};

/// What a container's children are initialised with.
struct ProcessSpec
{
    uint32_t blockSize = 0;
    float sampleRate = 0.0f;
};

/// The per-block record handed to `PrepareBlock` and `Process`.
///
/// Channel pointers are owned by whoever built the record (the processor adaptor at the
/// top, a container for its children); the record is cheap to copy, which is how a
/// container derives a child's view of the block (see `RunModule`).
struct ModuleProcessData
{
    float** inputs = nullptr;          ///< float* per input channel
    float** sideChainInputs = nullptr; ///< float* per side-chain channel
    float** outputs = nullptr;         ///< float* per output channel
    float** auxOutputs = nullptr;      ///< auxiliary outputs (feedback and analysis signals)
    EventQueue* midiIn = nullptr;      ///< incoming events of the block
    EventQueue* midiOut = nullptr;     ///< events the module emits
    uint32_t nbInputs = 0;
    uint32_t nbSideChainInputs = 0;
    uint32_t nbOutputs = 0;
    uint32_t nbAuxOutputs = 0;
    uint32_t nbFrames = 0;
    float tempo = 120.0f;       ///< beats per minute (120 when the host gives none)
    float songPosition = 0.0f;  ///< quarter notes
    bool playing = false;
    int32_t offline = 0;        ///< 1 when the host renders offline
    int32_t reservedInt = 0;    ///< always 0, copied through
    float reservedFloat = 0.0f; ///< always 0, copied through
};

/// A copy of `parent` that shows the child the given input and output channels; frame
/// count, events, transport, offline flag, auxiliary and side-chain channels are kept.
inline ModuleProcessData WithChannels(const ModuleProcessData& parent, float** inputs, uint32_t nbInputs,
                                      float** outputs, uint32_t nbOutputs) noexcept
{
    ModuleProcessData child = parent;
    child.inputs = inputs;
    child.nbInputs = nbInputs;
    child.outputs = outputs;
    child.nbOutputs = nbOutputs;
    return child;
}

} // namespace Corvane::dsp
