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

/// The size the decoder allocates for a PNG, JPEG or GIF file, which the size cap reads: for a
/// JPEG the largest frame (SOFn) before its first scan, walked as the decoder walks it, for a GIF
/// the largest of its screen and of every image in it; none for other data.
std::optional<std::pair<int, int>> ReadImageHeaderSize(std::string_view bytes);

/// The size a PNG, JPEG or GIF file states for layout: the PNG's IHDR, the GIF's logical screen
/// (16-bit values at 6 and 8), the JPEG's first frame among SOF0-SOF3 and SOF9-SOF11, reached by
/// a segment walk that fails on a segment not starting with 0xFF; none for other data.
std::optional<std::pair<int, int>> ReadStatedImageSize(std::string_view bytes);

/// True when `bytes` declare a readable size of at most kMaxImagePixels; otherwise logs why
/// the image of `source` is refused.
bool IsImageWithinSizeCap(std::string_view bytes, std::string_view source);

/// True when `width` x `height` pixels are at most kMaxImagePixels; otherwise logs that the
/// image of `source` declares too many.
bool IsPixelCountWithinCap(std::int64_t width, std::int64_t height, std::string_view source);

} // namespace Corvane
