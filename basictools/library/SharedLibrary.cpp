#include "basictools/library/SharedLibrary.h"

#include "basictools/common/Paths.h"
#include "platform/linux/DynamicLibrary.h"

namespace Corvane
{

SharedLibrary::~SharedLibrary()
{
    Free();
}

void SharedLibrary::Free() noexcept
{
    platform::CloseLibrary(mHandle);
    mHandle = nullptr;
}

bool SharedLibrary::Open(const std::string& file)
{
    Free();
    mErrorText.clear();
    mHandle = platform::OpenLibrary(file, mErrorText);
    return mHandle != nullptr;
}

bool SharedLibrary::LoadLib(const std::string& path)
{
    if (!IsAbsolutePath(path))
    {
        Free();
        mErrorText = "refusing to load library \"" + path +
                     "\": libraries are loaded only by absolute path from the product's folders";
        return false;
    }
    return Open(path);
}

bool SharedLibrary::LoadSystem(const std::string& soname)
{
    if (soname.empty() || soname.find('/') != std::string::npos)
    {
        Free();
        mErrorText = "refusing to load system library \"" + soname + "\": expected a library name without folder";
        return false;
    }
    return Open(soname);
}

void* SharedLibrary::GetSymbol(const char* name) const noexcept
{
    return platform::FindSymbol(mHandle, name);
}

} // namespace Corvane
