#pragma once

// Standard Base64 (RFC 4648 alphabet with '+' and '/', '=' padding), as the system's files
// store binary values.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane
{

std::string EncodeBase64(std::span<const uint8_t> bytes);
inline std::string EncodeBase64(const std::vector<uint8_t>& bytes)
{
    return EncodeBase64(std::span<const uint8_t>(bytes));
}
/// Decodes into `out` (appending); false at the first character that is not Base64, with the
/// complete bytes decoded before it kept.
bool DecodeBase64(std::string_view text, std::vector<uint8_t>& out);

} // namespace Corvane
