#pragma once

// A lock-free ring of parameter changes (id, value, sample offset) between one producer thread
// and one consumer thread.

#include "basictools/threads/SpscQueue.h"

#include <pluginterfaces/vst/vsttypes.h>

#include <cstdint>
#include <memory>

namespace Corvane::BridgeHost
{

struct ParameterChange
{
    Steinberg::Vst::ParamID id = 0;
    double value = 0.0;
    int32_t offset = 0;
};

class ParameterChangeTransfer
{
public:
    ParameterChangeTransfer() = default;
    ParameterChangeTransfer(const ParameterChangeTransfer&) = delete;
    ParameterChangeTransfer& operator=(const ParameterChangeTransfer&) = delete;

    /// A ring of `entries` slots, of which entries - 1 can wait (0: no ring, every change is
    /// dropped). Neither side may run meanwhile.
    void SetMaxParameters(size_t entries)
    {
        mQueue = entries > 1 ? std::make_unique<stlutils::SpscQueue<ParameterChange>>(entries - 1) : nullptr;
    }

    /// Producer side. When the ring is full the change is not published (the next write takes
    /// its slot); false then.
    bool AddChange(Steinberg::Vst::ParamID id, double value, int32_t offset) noexcept
    {
        return mQueue != nullptr && mQueue->TryPush(ParameterChange{id, value, offset});
    }

    /// Consumer side: the oldest waiting change; false when none waits.
    bool GetNextChange(ParameterChange& change) noexcept { return mQueue != nullptr && mQueue->TryPop(change); }

    /// Consumer side: forgets every waiting change.
    void RemoveChanges() noexcept
    {
        if (mQueue != nullptr)
            mQueue->Clear();
    }

private:
    std::unique_ptr<stlutils::SpscQueue<ParameterChange>> mQueue;
};

} // namespace Corvane::BridgeHost
