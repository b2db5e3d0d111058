#pragma once

// The process-wide part of the engine: the data blobs (noise bank, keyboard, bodies), the trace
// sink and the count of live instances. Loaded data is immutable and is only freed once no
// instance can be reading it (at shutdown, or when the last instance goes after a shutdown).

#include "platform/orroengine/BlobFormat.h"
#include "platform/orroengine/OrroProtocol.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace orro
{

constexpr int kMaxBodies = 8;

class EngineData
{
public:
    static EngineData& Get() noexcept;

    /// Command 42: records the trace sink (and the host's texts, for the trace of the load).
    void Init(TraceCallback trace, int32_t protocolLevel) noexcept;
    /// Command 43: drops the data once no instance is alive; later commands start afresh.
    void Shutdown() noexcept;

    /// Command 45. A blob that fails validation is traced and ignored; an identical blob is a no-op.
    void LoadBlob(const uint8_t* data, size_t size) noexcept;

    const KeyboardData* Keyboard() const noexcept { return mKeyboard.load(std::memory_order_acquire); }
    const NoiseSample* Noise(NoiseId id) const noexcept;
    const BodyData* Body(uint32_t bodyId) const noexcept;
    /// Changes whenever a blob was accepted: instances then rebuild what they derive from the data.
    uint32_t Generation() const noexcept { return mGeneration.load(std::memory_order_acquire); }

    void InstanceCreated() noexcept;
    void InstanceDestroyed() noexcept;

    /// Formats into a stack buffer (no allocation) and hands the text to the trace sink.
    void Trace(int32_t kind, const char* identifier, const char* format, ...) const noexcept
        __attribute__((format(printf, 4, 5)));

private:
    EngineData() = default;
    void FreeAllLocked() noexcept;

    mutable std::mutex mMutex;
    std::atomic<TraceCallback> mTrace{nullptr};
    std::atomic<const KeyboardData*> mKeyboard{nullptr};
    std::atomic<const NoiseBankData*> mNoise{nullptr};
    std::atomic<const BodyData*> mBodies[kMaxBodies] = {};
    std::atomic<uint32_t> mGeneration{1};
    uint32_t mLoadedCrc[2 + kMaxBodies] = {};
    std::vector<std::shared_ptr<const void>> mOwned; ///< every object ever published, until freed
    int mInstances = 0;
    bool mShutdownPending = false;
};

} // namespace orro
