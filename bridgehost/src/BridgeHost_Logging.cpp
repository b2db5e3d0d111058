/*
 * Finds "log.conf" through the resource lookup and restarts the logger from it.
 */
#include "bridgehost/src/BridgeHost_Logging.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <mutex>

namespace Corvane::BridgeHost
{

bool ReloadLogConfiguration(std::string& path)
{
    Resources& resources = Resources::GetInstance();
    resources.EnsurePathsInitialized();
    std::string folder;
    if (!resources.FindFile("log.conf", folder, false))
        return false;
    path = folder + "log.conf";
    CLog& log = CLog::GetInstance();
    // InitLog runs under the logger's own mutex, so code that takes the same mutex cannot meet a
    // half-changed configuration.
    std::lock_guard<std::mutex> lock(log.GetMutex());
    log.InitLog(path, "", false);
    return true;
}

} // namespace Corvane::BridgeHost
