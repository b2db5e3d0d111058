#pragma once

// The Linux module entry points' bodies (ModuleEntry, ModuleExit) and the module's own path.
// The exported functions themselves live in the module that links this library.

#include <string>

namespace platform::vst3
{

/// ModuleEntry: counts one more entry and returns true. The first entry records the handle the
/// host passed (informative; the module's path comes from the loader, see GetModuleFile).
bool EnterModule(void* sharedLibraryHandle) noexcept;

/// ModuleExit: counts one entry less; true while the count is 0 or more, false once it has gone
/// below 0 (more exits than entries).
bool ExitModule() noexcept;

/// Current entry count (negative after unmatched exits).
int GetModuleEntryCount() noexcept;

/// Full path of the module file that contains this code, as the dynamic loader knows it
/// (symbolic links resolved; no length limit); empty when it cannot be read.
std::string GetModuleFile();

/// The folder of GetModuleFile(), with a trailing '/'; empty when the path cannot be read.
std::string GetModuleFolder();

} // namespace platform::vst3
