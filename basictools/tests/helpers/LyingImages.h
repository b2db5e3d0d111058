#pragma once

// Image files whose headers tell a size cap one size and the decoder another.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace Corvane
{

/// A GIF of 43 bytes: a 1 x 1 logical screen, then (after a graphic-control extension) one
/// `width` x `height` image, whose size is the one the decoder allocates.
inline std::string GifWithImageOf(int width, int height)
{
    const auto lo = [](int v) { return static_cast<char>(v & 0xFF); };
    const auto hi = [](int v) { return static_cast<char>((v >> 8) & 0xFF); };
    std::string gif = "GIF89a";
    gif += std::string{1, 0, 1, 0, 0, 0, 0};                                        // screen 1 x 1
    gif += std::string{'!', '\xF9', 4, 0, 0, 0, 0, 0};                                // graphic control
    gif += std::string{',', 0, 0, 0, 0, lo(width), hi(width), lo(height), hi(height), 0}; // image
    gif += std::string{2, 8, '\x2C', 0, 0, 0, 0, 0, 0, 0, 0};                       // clear, end; padding
    gif += ';';
    return gif;
}

/// `jpeg` (a JPEG whose frame header is a SOF0) with one 0xFF fill byte before its SOF0 (which
/// the decoder skips), the frame's size set to `width` x `height` when they are positive, and a
/// 1 x 1 SOF0 after the end of the image, where a walk that takes the fill byte for a marker
/// lands (it reads C0 00 as a segment length): about 49 KB.
inline std::string JpegWithFillByte(std::string jpeg, int width = 0, int height = 0)
{
    const std::size_t sof = jpeg.find("\xFF\xC0");
    if (sof == std::string::npos || sof + 9 > jpeg.size())
        throw std::runtime_error("no SOF0 in the test JPEG");
    if (width > 0 && height > 0)
    {
        jpeg[sof + 5] = static_cast<char>(height >> 8);
        jpeg[sof + 6] = static_cast<char>(height & 0xFF);
        jpeg[sof + 7] = static_cast<char>(width >> 8);
        jpeg[sof + 8] = static_cast<char>(width & 0xFF);
    }
    jpeg.insert(sof, 1, '\xFF');
    const std::size_t landing = sof + 2 + ((static_cast<unsigned char>(jpeg[sof + 2]) << 8) |
                                           static_cast<unsigned char>(jpeg[sof + 3]));
    if (jpeg.size() < landing)
        jpeg.resize(landing, '\0');
    jpeg += std::string("\xFF\xC0\x00\x0B\x08\x00\x01\x00\x01\x01\x01\x11\x00", 13);
    return jpeg;
}

/// A JPEG header as far as a size reader looks: SOI, a 16 x 16 baseline frame, EOI.
inline std::string MinimalJpegHeader()
{
    return std::string("\xFF\xD8\xFF\xC0\x00\x0B\x08\x00\x10\x00\x10\x01\x01\x11\x00\xFF\xD9", 17);
}

} // namespace Corvane
