/*
 * Sets and reads the calling thread's name, shortening it first because pthread_setname_np refuses
 * longer names instead of cutting them.
 */
#include "platform/linux/ThreadName.h"

#include <pthread.h>

namespace platform
{

std::string TruncateThreadName(std::string_view name)
{
    if (name.size() <= kMaxThreadNameLength)
        return std::string(name);
    // name[15] is the first byte left out. With a two-byte character at bytes 14 and 15, the cut
    // moves back to 14.
    size_t length = kMaxThreadNameLength;
    // Step back over continuation bytes (10xxxxxx) so the cut falls before a character start.
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        --length;
    return std::string(name.substr(0, length));
}

bool SetCurrentThreadName(std::string_view name)
{
    const std::string shortName = TruncateThreadName(name);
    return pthread_setname_np(pthread_self(), shortName.c_str()) == 0;
}

std::string GetCurrentThreadName()
{
    char buffer[kMaxThreadNameLength + 1] = {};
    if (pthread_getname_np(pthread_self(), buffer, sizeof buffer) != 0)
        return {};
    return buffer;
}

} // namespace platform
