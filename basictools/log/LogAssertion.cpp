#include "basictools/log/LogAssertion.h"

#include "basictools/log/CLog.h"

#include <stdexcept>
#include <string>

namespace Corvane
{

namespace
{
void WriteAssertionLine(CLog& log, std::string_view category, std::string_view condition, const char* file, int line,
                        std::string_view message)
{
    if (log.IsEnabled(category, CLog::kError))
        log.Log(category, CLog::kError, "assert fail  => ", condition, "\nat file : ", LogDetail::BaseName(file), ":",
                line, "\n", message);
}
} // namespace

void FailAssertion(std::string_view category, std::string_view condition, const char* file, int line,
                   std::string_view message)
{
    CLog& log = CLog::GetInstance();
    WriteAssertionLine(log, category, condition, file, line, message);
    if (log.IsEnabled(category, CLog::kExcept))
        throw std::logic_error(std::string(condition));
}

bool LogAssertion(std::string_view condition, const char* file, int line, std::string_view message)
{
    CLog& log = CLog::GetInstance();
    WriteAssertionLine(log, "internal", condition, file, line, message);
    return log.IsEnabled("internal", CLog::kAssert);
}

} // namespace Corvane
