#include "basictools/library/MultiThreadLoader.h"

#include "basictools/log/CLog.h"

#include <exception>
#include <map>
#include <mutex>

namespace Corvane
{
namespace
{
struct LoadEntry
{
    std::mutex mutex; ///< held for the whole first read of the path
    int state = MultiThreadLoader::kNotRead;
};

/// The process-wide registry. Map nodes never move, so an entry's address stays valid after
/// the registry lock is released; only Forget removes an entry.
struct LoadRegistry
{
    std::mutex mutex;
    std::map<std::string, LoadEntry, std::less<>> entries;
};

LoadRegistry& Registry()
{
    static LoadRegistry registry;
    return registry;
}
} // namespace

int MultiThreadLoader::Load(const std::string& path, void* context)
{
    LoadRegistry& registry = Registry();
    std::unique_lock<std::mutex> registryLock(registry.mutex);
    LoadEntry& entry = registry.entries[path];
    std::lock_guard<std::mutex> entryLock(entry.mutex);
    registryLock.unlock();

    if (entry.state == kNotRead)
    {
        mPath = path;
        try
        {
            entry.state = Read(context);
        }
        catch (const std::exception& e)
        {
            CLog::GetInstance().Log("description", CLog::kError, "[XML] Error on parse file ", path, " : ", e.what());
            entry.state = kError;
        }
        catch (...)
        {
            CLog::GetInstance().Log("description", CLog::kError, "[XML] Error on parse file ", path);
            entry.state = kError;
        }
    }
    return entry.state;
}

void MultiThreadLoader::Forget(const std::string& path)
{
    LoadRegistry& registry = Registry();
    const std::lock_guard<std::mutex> registryLock(registry.mutex);
    registry.entries.erase(path);
}

} // namespace Corvane
