/*
 * Runs a callback and turns a std::exception into a log entry and a false result; anything thrown
 * of another type still reaches the caller.
 */
#include "jucecorvanelib/src/PresetBrowserViews/ViewGuard.h"

#include "basictools/log/CLog.h"

#include <exception>

namespace Corvane::JuceCorvaneLib
{

bool RunGuarded(const std::string& componentName, const std::function<void()>& body, bool propagate)
{
    try
    {
        body();
        return true;
    }
    catch (const std::exception& error)
    {
        if (propagate)
            throw;
        CLOG("gui", CLog::kError, componentName, ": ", error.what());
    }
    return false;
}

} // namespace Corvane::JuceCorvaneLib
