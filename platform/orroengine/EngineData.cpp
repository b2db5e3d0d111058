/*
 * Keeps the process-wide sound data and lends raw pointers to it. LoadBlob checks and parses a
 * blob outside the readers' view, puts the object in mOwned and then publishes its address through
 * an atomic, so lookups need no lock. Writers and the instance count share mMutex. Replaced
 * objects stay in mOwned until FreeAllLocked runs, which happens at Shutdown or, if instances are
 * still alive then, when the last one is destroyed.
 */
#include "platform/orroengine/EngineData.h"

#include <cstdarg>
#include <cstdio>

namespace orro
{

EngineData& EngineData::Get() noexcept
{
    static EngineData data;
    return data;
}

void EngineData::Init(TraceCallback trace, int32_t protocolLevel) noexcept
{
    mTrace.store(trace, std::memory_order_release);
    std::lock_guard<std::mutex> lock(mMutex);
    // A new init cancels a postponed release, so data still loaded is kept when the last instance
    // goes. A differing protocol level is only traced, not refused.
    mShutdownPending = false;
    if (protocolLevel != kProtocolLevel)
        Trace(2, "init", "host protocol level %d, engine speaks %d", protocolLevel, kProtocolLevel);
}

void EngineData::Shutdown() noexcept
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mInstances > 0)
    {
        // Instances still render from the data: free it when the last one is destroyed.
        mShutdownPending = true;
        Trace(2, "shutdown", "%d instance(s) still alive at shutdown", mInstances);
        return;
    }
    FreeAllLocked();
}

// The caller must hold mMutex. Pointers are cleared before mOwned lets go of the objects, so a
// later lookup gets null rather than a freed address.
void EngineData::FreeAllLocked() noexcept
{
    mKeyboard.store(nullptr, std::memory_order_release);
    mNoise.store(nullptr, std::memory_order_release);
    for (auto& body : mBodies)
        body.store(nullptr, std::memory_order_release);
    for (uint32_t& crc : mLoadedCrc)
        crc = 0;
    mOwned.clear();
    mShutdownPending = false;
    mGeneration.fetch_add(1, std::memory_order_acq_rel);
}

void EngineData::InstanceCreated() noexcept
{
    std::lock_guard<std::mutex> lock(mMutex);
    ++mInstances;
}

void EngineData::InstanceDestroyed() noexcept
{
    std::lock_guard<std::mutex> lock(mMutex);
    // With two instances at shutdown, the first destruction leaves 1 and frees nothing; the second
    // reaches 0 and frees. The first test keeps an unmatched call from driving the count negative.
    if (mInstances > 0 && --mInstances == 0 && mShutdownPending)
        FreeAllLocked();
}

// The result points into the published bank and stays valid until FreeAllLocked; it is null
// without a bank or a matching id.
const NoiseSample* EngineData::Noise(NoiseId id) const noexcept
{
    const NoiseBankData* bank = mNoise.load(std::memory_order_acquire);
    if (bank == nullptr)
        return nullptr;
    for (const NoiseSample& s : bank->samples)
        if (s.id == uint32_t(id))
            return &s;
    return nullptr;
}

const BodyData* EngineData::Body(uint32_t bodyId) const noexcept
{
    for (const auto& slot : mBodies)
    {
        const BodyData* body = slot.load(std::memory_order_acquire);
        if (body != nullptr && body->bodyId == bodyId)
            return body;
    }
    return nullptr;
}

void EngineData::LoadBlob(const uint8_t* data, size_t size) noexcept
{
    // Allocation can throw, and an exception leaving a noexcept function would end the process, so
    // it becomes a trace.
    try
    {
        std::string error;
        DataBlobInfo info;
        if (!InspectDataBlob(data, size, info, error))
        {
            Trace(3, "data", "data blob of %zu bytes ignored: %s", size, error.c_str());
            return;
        }
        std::lock_guard<std::mutex> lock(mMutex);
        // Every processor hands over the same blobs: an identical one changes nothing.
        int crcSlot = -1;
        if (info.kind == DataBlobKind::NoiseBank)
            crcSlot = 0;
        else if (info.kind == DataBlobKind::Keyboard)
            crcSlot = 1;
        if (crcSlot >= 0 && mLoadedCrc[crcSlot] == info.crc)
            return;
        if (info.kind == DataBlobKind::Body)
            for (int i = 0; i < kMaxBodies; ++i)
            {
                // Relaxed loads suffice because each store to mBodies happens under mMutex, held
                // here. Checksums 0 and 1 belong to noise and keyboard, so body slot 3 uses entry
                // 5.
                const BodyData* body = mBodies[i].load(std::memory_order_relaxed);
                if (body != nullptr && body->bodyId == info.blobId && mLoadedCrc[2 + i] == info.crc)
                    return;
            }

        switch (info.kind)
        {
        case DataBlobKind::NoiseBank:
        {
            auto bank = std::make_shared<NoiseBankData>();
            if (!ParseNoiseBank(data, size, *bank, error))
                break;
            // Ownership comes first: if push_back throws, nothing has been published.
            mOwned.push_back(bank);
            mNoise.store(bank.get(), std::memory_order_release);
            mLoadedCrc[0] = info.crc;
            break;
        }
        case DataBlobKind::Keyboard:
        {
            auto keyboard = std::make_shared<KeyboardData>();
            if (!ParseKeyboard(data, size, *keyboard, error))
                break;
            mOwned.push_back(keyboard);
            mKeyboard.store(keyboard.get(), std::memory_order_release);
            mLoadedCrc[1] = info.crc;
            break;
        }
        case DataBlobKind::Body:
        {
            auto body = std::make_shared<BodyData>();
            if (!ParseBody(data, size, *body, error))
                break;
            int slot = -1;
            for (int i = 0; i < kMaxBodies && slot < 0; ++i)
            {
                const BodyData* existing = mBodies[i].load(std::memory_order_relaxed);
                if (existing != nullptr && existing->bodyId == body->bodyId)
                    slot = i;
            }
            // An empty slot is used only when the id is not loaded yet. With ids 4 and 7 in slots
            // 0 and 1, a new 7 replaces slot 1, while a 9 takes slot 2.
            for (int i = 0; i < kMaxBodies && slot < 0; ++i)
                if (mBodies[i].load(std::memory_order_relaxed) == nullptr)
                    slot = i;
            if (slot < 0)
            {
                error = "no room for another body";
                break;
            }
            mOwned.push_back(body);
            mBodies[slot].store(body.get(), std::memory_order_release);
            mLoadedCrc[2 + slot] = info.crc;
            break;
        }
        }
        // Each break above lands here, so the error text alone separates a rejected blob from a
        // published one.
        if (!error.empty())
        {
            Trace(3, "data", "data blob of %zu bytes ignored: %s", size, error.c_str());
            return;
        }
        // Raised after the pointer is stored, so a reader that sees the new number also sees the
        // new data.
        mGeneration.fetch_add(1, std::memory_order_acq_rel);
    }
    catch (const std::exception& e)
    {
        Trace(3, "data", "data blob of %zu bytes ignored: %s", size, e.what());
    }
}

void EngineData::Trace(int32_t kind, const char* identifier, const char* format, ...) const noexcept
{
    const TraceCallback trace = mTrace.load(std::memory_order_acquire);
    if (trace == nullptr)
        return;
    // Longer texts are cut to 255 characters plus the terminator.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    trace(kind, identifier, text);
}

} // namespace orro
