#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>

namespace Corvane
{

/// The MD5 digest of the rest of `in` as 32 lower-case hexadecimal characters; the stream is
/// read in blocks of 8192 bytes up to its end or its first error.
std::string ComputeStreamMD5(std::istream& in);

/// True when the file at `path` holds `size` bytes whose MD5 digest is that of `content`.
bool FileMatchesContent(const std::filesystem::path& path, std::istream& content, std::uint64_t size);

} // namespace Corvane
