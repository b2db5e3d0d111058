#include "wrapperlib/src/CorvaneProcessor/Manager/PluginSlot.h"

#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PluginCache.h"

#include <utility>

namespace Corvane::WrapperLib
{

namespace
{
/// The first interface generation whose engines are told about the cache.
constexpr int32_t kCacheAwareGeneration = 6;
} // namespace

PluginSlot::PluginSlot() noexcept = default;

PluginSlot::~PluginSlot() = default;

PluginSlot::PluginSlot(PluginSlot&& other) noexcept
    : mHandler(std::move(other.mHandler)), mProcessorId(other.mProcessorId), mBindingPending(other.mBindingPending),
      mAppliedSampleRate(other.mAppliedSampleRate), mAppliedBlockSize(other.mAppliedBlockSize)
{
    other.mHandler.reset();
    other.mProcessorId = kEmptyProcessorId;
    other.mBindingPending = true;
    other.mAppliedSampleRate = 0.0f;
    other.mAppliedBlockSize.reset();
}

PluginSlot& PluginSlot::operator=(PluginSlot&& other) noexcept
{
    if (this != &other)
    {
        mHandler = std::move(other.mHandler);
        mProcessorId = std::exchange(other.mProcessorId, kEmptyProcessorId);
        mBindingPending = std::exchange(other.mBindingPending, true);
        mAppliedSampleRate = std::exchange(other.mAppliedSampleRate, 0.0f);
        mAppliedBlockSize = other.mAppliedBlockSize;
        other.mAppliedBlockSize.reset();
    }
    return *this;
}

void PluginSlot::Reset() noexcept
{
    mHandler.reset();
    mProcessorId = kEmptyProcessorId;
    mBindingPending = true;
    mAppliedSampleRate = 0.0f;
    mAppliedBlockSize.reset();
}

void SwapPluginSlots(PluginSlot& a, PluginSlot& b) noexcept
{
    PluginSlot held = std::move(a);
    a = std::move(b);
    b = std::move(held);
}

void NotifyEngineCached(PluginSlot& entry, bool entering)
{
    if (!entry.HasHandler() || entry.mHandler->GetGeneration() < kCacheAwareGeneration)
        return;
    auto* processor = static_cast<Processor::IProcessor_V6*>(entry.mHandler->GetProcessor());
    if (processor == nullptr)
        return;
    if (entering)
        processor->OnCached();
    else
        processor->OnUncached();
}

} // namespace Corvane::WrapperLib
