#pragma once

#include <string>

namespace platform
{

/// Canonical path (symbolic links and ".." resolved) of the module file - shared library or
/// executable - whose code or data contains `address`. Empty when the address belongs to no
/// loaded module or the file cannot be resolved; the reason is written to `error`.
std::string GetModulePathOf(const void* address, std::string& error);

/// Path of the running executable, read from /proc/self/exe. Empty on failure.
std::string GetExecutablePath();

} // namespace platform
