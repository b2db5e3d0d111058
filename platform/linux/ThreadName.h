#pragma once

#include <string>
#include <string_view>

namespace platform
{

/// The longest thread name Linux keeps, in bytes (the kernel's 16 bytes less the terminator).
inline constexpr size_t kMaxThreadNameLength = 15;

/// The longest prefix of a UTF-8 name that fits kMaxThreadNameLength bytes without cutting a
/// character in two.
std::string TruncateThreadName(std::string_view name);

/// Names the calling thread (pthread_setname_np), cut with TruncateThreadName.
/// Returns false on failure.
bool SetCurrentThreadName(std::string_view name);

/// The calling thread's name as the system holds it; empty on failure.
std::string GetCurrentThreadName();

} // namespace platform
