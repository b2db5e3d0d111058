#include "basictools/log/LogUsers.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <mutex>

namespace Corvane
{

namespace
{
// Its own lock, taken before the logger's and never the other way round.
std::mutex gUseCountMutex;
int gUseCount = 0;
} // namespace

void RegisterLogUser()
{
    std::lock_guard<std::mutex> lock(gUseCountMutex);
    if (gUseCount == 0)
    {
        Corvane::Resources& resources = Corvane::Resources::GetInstance();
        resources.EnsurePathsInitialized();
        std::string folder;
        if (resources.FindFile("log.conf", folder, true))
        {
            CLog& logger = CLog::GetInstance();
            std::lock_guard<std::mutex> loggerLock(logger.GetMutex());
            logger.InitLog(folder + "log.conf", "", true);
        }
    }
    ++gUseCount;
}

void UnregisterLogUser()
{
    std::lock_guard<std::mutex> lock(gUseCountMutex);
    const int before = gUseCount;
    if (gUseCount > 0)
        --gUseCount;
    if (before <= 1)
        CLog::DestroyInstance();
}

int GetLogUserCount()
{
    std::lock_guard<std::mutex> lock(gUseCountMutex);
    return gUseCount;
}

} // namespace Corvane
