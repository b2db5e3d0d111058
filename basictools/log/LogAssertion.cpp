#include "basictools/log/LogAssertion.h"

#include "basictools/log/CLog.h"

namespace Corvane
{

bool LogAssertion(std::string_view condition, const char* file, int line, std::string_view message)
{
    CLog& log = CLog::GetInstance();
    if (log.IsEnabled("internal", CLog::kError))
        log.Log("internal", CLog::kError, "assert fail  => ", condition, "\nat file : ", LogDetail::BaseName(file), ":",
                line, "\n", message);
    return log.IsEnabled("internal", CLog::kAssert);
}

} // namespace Corvane
