#include "wrapperlib/src/CorvaneProcessor/Manager/PluginGC.h"

#include "basictools/library/ThreadName.h"
#include "basictools/log/CLog.h"
#include "basictools/log/CTiming.h"

namespace Corvane::WrapperLib
{

PluginGC::PluginGC()
{
    mQueue.reserve(10);
    Start();
}

PluginGC::~PluginGC()
{
    Stop();
    // Releases that arrived after the last batch are destroyed here, on the owner's thread.
    std::lock_guard<std::mutex> lock(mQueueMutex);
    mQueue.clear();
}

void PluginGC::QueueForDestruction(PluginSlot&& entry)
{
    if (!entry.HasHandler())
    {
        entry.Reset();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        mQueue.push_back(std::move(entry));
    }
    Wake();
}

size_t PluginGC::GetQueuedCount() const
{
    std::lock_guard<std::mutex> lock(mQueueMutex);
    return mQueue.size();
}

void PluginGC::Run()
{
    SetCurrentThreadName("PluginGC");
    try
    {
        while (WaitForWake())
            Execute();
        Execute();
    }
    catch (const std::exception& error)
    {
        CLOG("internal", CLog::kError, "PluginGC stopped: ", error.what());
    }
}

void PluginGC::Execute()
{
    CTiming probe("PluginGC::Execute ", CLog::kNotice);
    std::lock_guard<std::mutex> lock(mQueueMutex);
    // Destroyed in arrival order; the queue mutex stays held, so a release on the message
    // thread waits until the running batch is done.
    for (PluginSlot& entry : mQueue)
    {
        entry.Reset();
        mDestroyedCount.fetch_add(1, std::memory_order_acq_rel);
    }
    mQueue.clear();
}

} // namespace Corvane::WrapperLib
