/*
 * Serves class records to the host and turns a class id into a live object. Registration and
 * lookup share one mutex over the record list, while the reference count is atomic and works
 * without it. Instance creation copies the matching record under the lock and runs the create
 * function after the lock is gone, so a create function may call back into the factory. The
 * release that brings the count to 0 deletes the object, which first notifies the module and then
 * drops the host context.
 */
#include "platform/vst3/PluginFactory.h"

#include <pluginterfaces/base/ustring.h>

#include <cstring>

namespace platform::vst3
{
using namespace Steinberg;

PluginFactory::PluginFactory(const PFactoryInfo& info, DestroyedCallback onDestroyed)
    : mInfo(info), mOnDestroyed(onDestroyed)
{
}

PluginFactory::~PluginFactory()
{
    // Runs while the members are still intact, and with the count already at 0, so a TryAddRef
    // made from the callback fails.
    if (mOnDestroyed != nullptr)
        mOnDestroyed(this);
    if (mHostContext != nullptr)
        mHostContext->release();
}

bool PluginFactory::RegisterClass(const PClassInfo2& info, CreateFunction create, void* context)
{
    const std::lock_guard lock(mMutex);
    for (const ClassEntry& entry : mClasses)
        if (std::memcmp(entry.info.cid, info.cid, sizeof(TUID)) == 0)
            return false;
    mClasses.push_back({info, create, context});
    return true;
}

bool PluginFactory::TryAddRef() noexcept
{
    uint32 count = mRefs.load(std::memory_order_acquire);
    // A plain increment could revive a factory already being deleted. A failed exchange reloads
    // count, so if another thread drops it from 1 to 0 in between, the loop ends and false is
    // returned.
    while (count != 0)
        if (mRefs.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
            return true;
    return false;
}

bool PluginFactory::FindClass(FIDString cid, ClassEntry& out) const
{
    if (cid == nullptr)
        return false;
    const std::lock_guard lock(mMutex);
    // The id is 16 raw bytes that may contain zeros, so despite its string type it is compared
    // with memcmp, and the caller must supply all 16.
    for (const ClassEntry& entry : mClasses)
        if (std::memcmp(entry.info.cid, cid, sizeof(TUID)) == 0)
        {
            // A copy, because a later registration may reallocate the vector once the lock is
            // released.
            out = entry;
            return true;
        }
    return false;
}

tresult PLUGIN_API PluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (info == nullptr)
        return kInvalidArgument;
    *info = mInfo;
    return kResultOk;
}

int32 PLUGIN_API PluginFactory::countClasses()
{
    const std::lock_guard lock(mMutex);
    return static_cast<int32>(mClasses.size());
}

template <typename Info, typename Fill>
tresult PluginFactory::ReadRecord(int32 index, Info* info, Fill fill) const
{
    if (info == nullptr)
        return kInvalidArgument;
    const std::lock_guard lock(mMutex);
    if (index < 0 || index >= static_cast<int32>(mClasses.size()))
        return kInvalidArgument;
    fill(mClasses[static_cast<size_t>(index)].info, *info);
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    return ReadRecord(index, info, [](const PClassInfo2& record, PClassInfo& out) {
        // Clears the whole record first, so no bytes of the caller's old content remain around the
        // copied fields.
        out = PClassInfo();
        std::memcpy(out.cid, record.cid, sizeof(TUID));
        out.cardinality = record.cardinality;
        std::memcpy(out.category, record.category, sizeof(out.category));
        std::memcpy(out.name, record.name, sizeof(out.name));
    });
}

tresult PLUGIN_API PluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    return ReadRecord(index, info, [](const PClassInfo2& record, PClassInfo2& out) { out = record; });
}

tresult PLUGIN_API PluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    return ReadRecord(index, info, [](const PClassInfo2& record, PClassInfoW& out) { out.fromAscii(record); });
}

tresult PLUGIN_API PluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    *obj = nullptr;
    ClassEntry entry;
    if (iid == nullptr || !FindClass(cid, entry) || entry.create == nullptr)
        return kNoInterface;
    FUnknown* instance = entry.create(entry.context);
    if (instance == nullptr)
        return kNoInterface;
    TUID wanted;
    std::memcpy(wanted, iid, sizeof(TUID));
    const tresult result = instance->queryInterface(wanted, obj);
    // Drops the creation reference. On success the count goes 1, 2, 1 and the caller owns the
    // remaining one; when the interface is missing it goes 1, 0 and the object is destroyed.
    instance->release();
    if (result != kResultOk)
    {
        *obj = nullptr;
        return kNoInterface;
    }
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::setHostContext(FUnknown* context)
{
    FUnknown* previous = nullptr;
    {
        const std::lock_guard lock(mMutex);
        previous = mHostContext;
        mHostContext = context;
        // The new reference is taken before the old one is released, so setting the same context
        // again can't drop its last reference.
        if (context != nullptr)
            context->addRef();
    }
    // Released outside the lock, since this may run host code that calls back into the factory and
    // the mutex is not recursive.
    if (previous != nullptr)
        previous->release();
    return kResultOk;
}

FUnknown* PluginFactory::GetHostContext() const
{
    const std::lock_guard lock(mMutex);
    return mHostContext;
}

tresult PLUGIN_API PluginFactory::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(iid, IPluginFactory::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        *obj = static_cast<IPluginFactory*>(this);
    else if (FUnknownPrivate::iidEqual(iid, IPluginFactory2::iid))
        *obj = static_cast<IPluginFactory2*>(this);
    else if (FUnknownPrivate::iidEqual(iid, IPluginFactory3::iid))
        *obj = static_cast<IPluginFactory3*>(this);
    else
    {
        *obj = nullptr;
        return kNoInterface;
    }
    addRef();
    return kResultOk;
}

uint32 PLUGIN_API PluginFactory::addRef()
{
    return mRefs.fetch_add(1, std::memory_order_acq_rel) + 1;
}

uint32 PLUGIN_API PluginFactory::release()
{
    const uint32 count = mRefs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return count;
}

} // namespace platform::vst3
