#include "wrapperlib/src/CorvaneProcessor/ProcessData/StreamRingBuffer.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace Corvane::WrapperLib
{

StreamRingBuffer::StreamRingBuffer(StreamRingBuffer&& other) noexcept : mRing(std::move(other.mRing)) {}

StreamRingBuffer& StreamRingBuffer::operator=(StreamRingBuffer&& other) noexcept
{
    if (this != &other)
    {
        mSpinLock.store(0, std::memory_order_relaxed);
        mRing = std::move(other.mRing);
        mSampleRate = 0.0f;
    }
    return *this;
}

StreamRingBuffer::~StreamRingBuffer()
{
    if (mRing)
        mRing->Clear();
}

void StreamRingBuffer::Lock() noexcept
{
    while (mSpinLock.exchange(1, std::memory_order_acquire) == 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void StreamRingBuffer::SetSampleRate(float rate)
{
    if (rate == mSampleRate || std::isnan(rate))
        return;
    mSampleRate = rate;
    auto ring = std::make_unique<stlutils::SpscQueue<float>>(static_cast<std::size_t>(std::floor(std::max(0.0f, rate) * 0.2f)));
    Lock();
    mRing.swap(ring);
    Unlock();
    if (ring)
        ring->Clear();
}

std::size_t StreamRingBuffer::Read(float* out, std::size_t n)
{
    Lock();
    const std::size_t count = mRing ? mRing->PopSome(out, n) : 0;
    Unlock();
    return count;
}

} // namespace Corvane::WrapperLib
