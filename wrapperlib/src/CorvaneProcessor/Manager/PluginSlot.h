#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace Corvane::WrapperLib
{

class PlugInHandler;

/// One processor position of the processor manager: the handler that owns the engine, which
/// processor of the description it is, and what was last applied to it. Entries move between
/// the active, outgoing and prepared tables, the engine cache and the collector's queue;
/// moving one leaves the source empty. Destroying an entry destroys its handler and with it
/// the engine, which is why entries are only ever destroyed on the collector thread once
/// processing has been set up.
struct PluginSlot
{
    static constexpr int32_t kEmptyProcessorId = -1;

    PluginSlot() noexcept;
    ~PluginSlot();
    PluginSlot(PluginSlot&& other) noexcept;
    PluginSlot& operator=(PluginSlot&& other) noexcept;
    PluginSlot(const PluginSlot&) = delete;
    PluginSlot& operator=(const PluginSlot&) = delete;

    /// Destroys the handler and returns every field to its default.
    void Reset() noexcept;

    bool HasHandler() const noexcept { return mHandler != nullptr; }

    std::unique_ptr<PlugInHandler> mHandler;     ///< owns the engine; null when empty
    int32_t mProcessorId = kEmptyProcessorId;    ///< processor descriptor id; -1 = empty
    bool mBindingPending = true;                 ///< the parameters still have to be bound
    float mAppliedSampleRate = 0.0f;             ///< last rate the handler accepted; 0 = none
    std::optional<uint32_t> mAppliedBlockSize;   ///< last fixed block size the handler accepted
};

/// Exchanges two entries (the controller swaps a prepared engine into the active table).
void SwapPluginSlots(PluginSlot& a, PluginSlot& b) noexcept;

} // namespace Corvane::WrapperLib
