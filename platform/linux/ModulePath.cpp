#include "platform/linux/ModulePath.h"

#include <dlfcn.h>
#include <link.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace platform
{

std::string GetModulePathOf(const void* address, std::string& error)
{
    ModulePathFailure failure;
    return GetModulePathOf(address, error, failure);
}

std::string GetModulePathOf(const void* address, std::string& error, ModulePathFailure& failure)
{
    failure = {};
    Dl_info info{};
    link_map* map = nullptr;
    errno = 0;
    if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || !map)
    {
        failure = {ModulePathFailure::kNoModule, errno};
        error = "dladdr found no module containing the address";
        return {};
    }

    // The main program's link map has an empty name (dli_fname is then only argv[0], which
    // may be relative to a directory we have since left): ask the kernel instead.
    if (!map->l_name || map->l_name[0] == '\0')
    {
        errno = 0;
        std::string exe = GetExecutablePath();
        if (exe.empty())
        {
            failure = {ModulePathFailure::kNoFileName, errno};
            error = "cannot read /proc/self/exe";
        }
        return exe;
    }

    errno = 0;
    char* resolved = realpath(map->l_name, nullptr);
    if (!resolved)
    {
        failure = {ModulePathFailure::kNoFileName, errno};
        error = std::string("realpath failed for ") + map->l_name + ": " + std::strerror(errno);
        return {};
    }
    std::string path(resolved);
    std::free(resolved);
    return path;
}

std::string GetExecutablePath()
{
    // readlink does not say whether it truncated: grow the buffer until the result fits.
    std::vector<char> buffer(PATH_MAX);
    for (;;)
    {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        if (static_cast<size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace platform
