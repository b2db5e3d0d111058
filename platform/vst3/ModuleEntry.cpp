/*
 * Counts module entries and exits in one atomic counter, and derives the module's folder from the
 * path the loader reports for code inside it.
 */
#include "platform/vst3/ModuleEntry.h"

#include "platform/linux/ModulePath.h"

#include <atomic>

namespace platform::vst3
{
namespace
{
std::atomic<int> gEntryCount{0};
std::atomic<void*> gModuleHandle{nullptr};
} // namespace

bool EnterModule(void* sharedLibraryHandle) noexcept
{
    if (gEntryCount.fetch_add(1, std::memory_order_acq_rel) == 0)
        gModuleHandle.store(sharedLibraryHandle, std::memory_order_release);
    return true;
}

bool ExitModule() noexcept
{
    // fetch_sub returns the old count: leaving from 1 gives 0 and true, from 0 gives -1 and false.
    return gEntryCount.fetch_sub(1, std::memory_order_acq_rel) - 1 >= 0;
}

int GetModuleEntryCount() noexcept
{
    return gEntryCount.load(std::memory_order_acquire);
}

std::string GetModuleFile()
{
    std::string error;
    return platform::GetModulePathOf(reinterpret_cast<const void*>(&GetModuleFile), error);
}

std::string GetModuleFolder()
{
    const std::string path = GetModuleFile();
    // Keeps the slash: "/a/b.so" becomes "/a/".
    const size_t separator = path.rfind('/');
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

} // namespace platform::vst3
