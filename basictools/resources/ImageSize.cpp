#include "basictools/resources/ImageSize.h"

#include "basictools/log/CLog.h"

#include <cstring>
#include <string>

namespace Corvane
{

namespace
{

int BigEndian16(const unsigned char* bytes) noexcept
{
    return (bytes[0] << 8) | bytes[1];
}

std::uint32_t BigEndian32(const unsigned char* bytes) noexcept
{
    return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16) |
           (static_cast<std::uint32_t>(bytes[2]) << 8) | static_cast<std::uint32_t>(bytes[3]);
}

/// Most marker segments walked in a JPEG header before giving up.
constexpr int kMaxJpegSegments = 4096;

std::optional<std::pair<int, int>> ReadJpegSize(const unsigned char* data, std::size_t size)
{
    std::size_t position = 2;
    for (int walked = 0; walked < kMaxJpegSegments && position + 9 <= size; ++walked)
    {
        const unsigned char* segment = data + position;
        if (segment[0] != 0xFF)
            return std::nullopt;
        const unsigned char type = segment[1];
        if (type == 0xC0 || type == 0xC1 || type == 0xC2 || type == 0xC3 || type == 0xC9 || type == 0xCA ||
            type == 0xCB)
            return std::make_pair(BigEndian16(segment + 7), BigEndian16(segment + 5));
        position += static_cast<std::size_t>(BigEndian16(segment + 2)) + 2;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::pair<int, int>> ReadImageHeaderSize(std::string_view bytes)
{
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() >= 3 && h[0] == 0xFF && h[1] == 0xD8 && h[2] == 0xFF)
        return ReadJpegSize(h, bytes.size());
    if (bytes.size() >= 10 && std::memcmp(h, "GIF", 3) == 0)
        return std::make_pair(h[6] | (h[7] << 8), h[8] | (h[9] << 8));
    static constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() >= 24 && std::memcmp(h, kPngSignature, 8) == 0 && std::memcmp(h + 12, "IHDR", 4) == 0)
    {
        const std::uint32_t width = BigEndian32(h + 16);
        const std::uint32_t height = BigEndian32(h + 20);
        if (width > INT32_MAX || height > INT32_MAX)
            return std::nullopt;
        return std::make_pair(static_cast<int>(width), static_cast<int>(height));
    }
    return std::nullopt;
}

bool IsImageWithinSizeCap(std::string_view bytes, std::string_view source)
{
    const std::optional<std::pair<int, int>> size = ReadImageHeaderSize(bytes);
    if (!size)
    {
        CLOG("gui", CLog::kError, "Image refused: no PNG, JPEG or GIF size could be read from ", std::string(source));
        return false;
    }
    if (static_cast<std::int64_t>(size->first) * size->second > kMaxImagePixels)
    {
        CLOG("gui", CLog::kError, "Image refused: ", std::string(source), " declares ", size->first, " x ",
             size->second, " pixels, more than 4096 x 4096");
        return false;
    }
    return true;
}

} // namespace Corvane
