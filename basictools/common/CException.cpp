#include "basictools/common/CException.h"

namespace Corvane
{

CException::CException(const std::string& message, const char* sourceFile, int line)
    : mText(message + "(" + (sourceFile ? sourceFile : "") + ":" + std::to_string(line) + ")")
{
}

} // namespace Corvane
