#include "platform/linux/DynamicLibrary.h"

#include <dlfcn.h>

namespace platform
{

void* OpenLibrary(const std::string& file, std::string& error)
{
    dlerror(); // drop a message left over from an earlier call on this thread
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        const char* message = dlerror();
        error = message ? message : "dlopen failed for " + file;
    }
    return handle;
}

void* FindSymbol(void* handle, const char* name) noexcept
{
    if (!handle || !name)
        return nullptr;
    return dlsym(handle, name);
}

void CloseLibrary(void* handle) noexcept
{
    if (handle)
        dlclose(handle);
}

} // namespace platform
