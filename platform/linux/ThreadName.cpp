#include "platform/linux/ThreadName.h"

#include <pthread.h>

#include <string>

namespace platform
{

bool SetCurrentThreadName(std::string_view name)
{
    // The kernel keeps at most 15 characters plus the terminator.
    std::string shortName(name.substr(0, 15));
    return pthread_setname_np(pthread_self(), shortName.c_str()) == 0;
}

} // namespace platform
