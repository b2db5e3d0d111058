/*
 * Carries output messages between two threads and manages the bytes they point to. Pool blocks
 * have no headers: AllocateFromPool, Pop and Free each work out the next block's place by the same
 * wrap rule, so a popped pool message must be freed before the next pool message is popped.
 * Overflow blocks can be released in any order.
 */
#include "wrapperlib/src/CorvaneProcessor/ProcessData/OutputMessageQueue.h"

#include <cstdlib>
#include <stdexcept>

namespace Corvane::WrapperLib
{

uint8_t* OutputMessageQueue::AllocateFromPool(std::size_t size) noexcept
{
    if (size > kMaxPoolAllocation)
        return nullptr;
    const std::size_t release = mRelease.load(std::memory_order_acquire);
    const std::size_t position = mAllocation;
    // Equal positions mean an empty pool, so an allocation may never end exactly on the release
    // position; hence the strict comparisons here and below.
    if (position < release)
    {
        // The allocations have wrapped and trail the releases.
        if (position > kPoolWrapLimit || position + size >= release)
            return nullptr;
        mAllocation = position + size;
        return mPool.data() + position;
    }
    // A start of at most 32768 leaves room for the largest allocation: 32768 + 8192 = 40960,
    // inside the 40961 bytes. A block ending at 38192 makes the next one start at 0.
    if (position <= kPoolWrapLimit)
    {
        mAllocation = position + size;
        return mPool.data() + position;
    }
    if (size < release)
    {
        mAllocation = size;
        return mPool.data();
    }
    return nullptr;
}

uint8_t* OutputMessageQueue::ClaimOverflowBlock(std::size_t size) noexcept
{
    if (size > kOverflowBlockSize)
        return nullptr;
    // The relaxed load skips busy blocks cheaply; the exchange does the claiming, and its acquire
    // pairs with the release in Free.
    for (std::size_t i = 0; i < kOverflowBlocks; ++i)
        if (!mOverflowInUse[i].load(std::memory_order_relaxed) && !mOverflowInUse[i].exchange(true, std::memory_order_acquire))
            return mOverflow[i].data();
    return nullptr;
}

bool OutputMessageQueue::Pop(OutputDataMessage& message)
{
    if (!mRing.TryPop(message))
        return false;
    if (message.storage != MessageStorage::kPool)
        return true;
    const std::size_t release = mRelease.load(std::memory_order_acquire);
    const uint8_t* expected = release <= kPoolWrapLimit ? mPool.data() + release : mPool.data();
    if (message.data != expected)
        throw std::logic_error("forgot to free");
    return true;
}

void OutputMessageQueue::Free(OutputDataMessage& message)
{
    if (message.data == nullptr)
        throw std::logic_error("invalid free");
    switch (message.storage)
    {
    case MessageStorage::kPool:
    {
        const std::size_t release = mRelease.load(std::memory_order_acquire);
        std::size_t next = 0;
        if (release <= kPoolWrapLimit)
        {
            if (message.data != mPool.data() + release)
                throw std::logic_error("double free");
            next = release + message.size;
        }
        else
        {
            if (message.data != mPool.data())
                throw std::logic_error("double free");
            next = message.size;
        }
        mRelease.exchange(next, std::memory_order_acq_rel);
        break;
    }
    case MessageStorage::kOverflow:
    {
        bool found = false;
        for (std::size_t i = 0; i < kOverflowBlocks; ++i)
            if (message.data == mOverflow[i].data())
            {
                if (!mOverflowInUse[i].exchange(false, std::memory_order_release))
                    throw std::logic_error("double free");
                found = true;
            }
        if (!found)
            throw std::logic_error("invalid free");
        break;
    }
    case MessageStorage::kHeap:
        std::free(message.data);
        break;
    }
    // Clearing the data pointer makes a second Free of the same message throw "invalid free".
    message = OutputDataMessage{};
}

} // namespace Corvane::WrapperLib
