#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Corvane::WrapperLib
{

/// The host application codes (0 to 47) recognised from the running executable's path, and
/// the host families the controller derives from them. No state; any thread.

/// Number of host codes (and of display names).
inline constexpr int32_t kHostCodeCount = 48;
/// The maker's standalone application.
inline constexpr int32_t kHostCodeStandalone = 9;

/// The code of the running executable (/proc/self/exe); 0 when nothing matches or the path
/// cannot be read.
int32_t GetHostType();
/// The code of an executable path: the recognition table walked in order, each entry a
/// case-insensitive "contains" on the file name (the part after the last '/') or on the whole
/// path; 0 when nothing matches (also for an empty path).
int32_t GetHostTypeFromPath(std::string_view executablePath);
/// The display name of a non-zero code; for 0 (and codes beyond the table) the running
/// executable's file name.
std::string GetHostName(int32_t code);
/// True for the Live codes 1 to 4.
constexpr bool IsLiveHost(int32_t code) noexcept
{
    return code >= 1 && code <= 4;
}
/// The host family that travels with every audio block (0 to 11).
int32_t GetHostFamily(int32_t code) noexcept;
/// The families the controller tells apart by name.
inline constexpr int32_t kHostFamilyLive = 1;
inline constexpr int32_t kHostFamilyFL = 3;
inline constexpr int32_t kHostFamilyProTools = 7;
inline constexpr int32_t kHostFamilyDigitalPerformer = 11;

} // namespace Corvane::WrapperLib
