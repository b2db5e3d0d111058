#pragma once

#include <string>

namespace platform
{

/// Thin layer over the dynamic loader (dlopen/dlsym/dlclose).
/// Libraries are opened with RTLD_NOW | RTLD_LOCAL: every symbol is resolved at load time (a
/// broken library fails here, not on first call) and nothing the library defines leaks into
/// the global symbol scope, so each module keeps its own copy of the foundation.

/// Opens the library `file` (passed to dlopen as is). Returns the handle, or null with the
/// loader's message in `error`.
void* OpenLibrary(const std::string& file, std::string& error);

/// The address of the symbol `name` in an open library; null when it is not defined.
void* FindSymbol(void* handle, const char* name) noexcept;

/// Releases a handle from OpenLibrary; null is ignored.
void CloseLibrary(void* handle) noexcept;

} // namespace platform
