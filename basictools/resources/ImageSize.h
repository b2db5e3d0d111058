#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace Corvane
{

/// Most pixels an image read from a user's, a bundle's or a skin's file may have: 4096 x 4096,
/// 64 MiB once decoded. A small compressed file can declare far more than it holds.
inline constexpr std::int64_t kMaxImagePixels = 4096LL * 4096;

/// The width and height a PNG, JPEG or GIF file declares: for a JPEG the largest frame (SOFn)
/// before its first scan, for a GIF the largest of its screen and of every image in it; none
/// for other data.
std::optional<std::pair<int, int>> ReadImageHeaderSize(std::string_view bytes);

/// True when `bytes` declare a readable size of at most kMaxImagePixels; otherwise logs why
/// the image of `source` is refused.
bool IsImageWithinSizeCap(std::string_view bytes, std::string_view source);

/// True when `width` x `height` pixels are at most kMaxImagePixels; otherwise logs that the
/// image of `source` declares too many.
bool IsPixelCountWithinCap(std::int64_t width, std::int64_t height, std::string_view source);

} // namespace Corvane
