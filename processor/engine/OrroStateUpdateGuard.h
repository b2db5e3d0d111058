#pragma once

#include "platform/orroengine/OrroProtocol.h"

#include <cstdint>

namespace Corvane::Processor
{

/// How the bridge reaches its engine instance: the entry-point field of the bridge (null
/// until the library is bound) and the instance handle.
struct OrroBinding
{
    orro::EntryPoint* entryPoint = nullptr;
    void* instance = nullptr;

    bool HasEntryPoint() const noexcept { return entryPoint != nullptr && *entryPoint != nullptr; }

    /// Sends a command to the instance; without an entry point nothing is sent.
    void Send(int32_t command, orro::EngineCommand* record) const noexcept
    {
        if (HasEntryPoint())
            (*entryPoint)(command, instance, record);
    }
};

/// Tells whether a state change sent to the engine is still being applied. For a tenth of a
/// second after a state load (counted in blocks) it answers "updating" without asking; from
/// then on it asks the engine (command 56) until the engine reports the change complete.
class OrroStateUpdateGuard
{
public:
    explicit OrroStateUpdateGuard(uint64_t threshold = 100) noexcept : mThreshold(threshold) {}

    /// One block (or one idle call) has passed.
    void Tick() noexcept { ++mTicks; }
    /// Starts an updating period at the current tick.
    void BeginUpdate() noexcept;
    /// The poll: updates and answers the updating flag.
    bool Poll() noexcept;
    /// Asks the engine at once, without the tenth of a second of grace, and ends the updating
    /// period when the change is applied. For a change made before anything has sounded, which
    /// leaves nothing for the grace time to hide. Answers the updating flag.
    bool Settle() noexcept;
    /// The updating flag as last computed (what the adaptor reports as "loading").
    bool IsUpdatingFlag() const noexcept { return mUpdating; }

    void SetThreshold(uint64_t ticks) noexcept { mThreshold = ticks; }
    uint64_t GetThreshold() const noexcept { return mThreshold; }
    void SetBinding(const OrroBinding* binding) noexcept { mBinding = binding; }
    const OrroBinding* GetBinding() const noexcept { return mBinding; }

private:
    /// Asks the engine whether the change is applied and ends the period when it is.
    bool AskEngine() noexcept;

    const OrroBinding* mBinding = nullptr;
    uint64_t mTicks = 0;
    uint64_t mStartTick = 0;
    bool mPending = false;
    bool mUpdating = false;
    uint64_t mThreshold;
};

} // namespace Corvane::Processor
