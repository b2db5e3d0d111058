#include "basictools/library/ThreadName.h"

#include "platform/linux/ThreadName.h"

#include <utf8.h>

namespace Corvane
{

void SetCurrentThreadName(std::string_view name)
{
    if (!utf8::is_valid(name.begin(), name.end()))
        return;
    platform::SetCurrentThreadName(name);
}

} // namespace Corvane
