#pragma once

#include <string>

namespace platform
{

/// Canonical path (symbolic links and ".." resolved) of the module file - shared library or
/// executable - whose code or data contains `address`. Empty when the address belongs to no
/// loaded module or the file cannot be resolved; the reason is written to `error`.
std::string GetModulePathOf(const void* address, std::string& error);

/// Which step of the look-up failed: finding the module that holds the address, or reading
/// that module's file name; `code` is the system's error number (0 when it gave none).
struct ModulePathFailure
{
    enum Step
    {
        kNone,
        kNoModule,
        kNoFileName,
    };
    Step step = kNone;
    int code = 0;
};
std::string GetModulePathOf(const void* address, std::string& error, ModulePathFailure& failure);

/// Path of the running executable, read from /proc/self/exe. Empty on failure.
std::string GetExecutablePath();

} // namespace platform
