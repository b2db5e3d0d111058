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

/// Most blocks walked in a GIF before giving up.
constexpr int kMaxGifBlocks = 65536;

/// The larger of two sizes by pixel count.
std::pair<int, int> Larger(std::pair<int, int> a, std::pair<int, int> b) noexcept
{
    return static_cast<std::int64_t>(b.first) * b.second > static_cast<std::int64_t>(a.first) * a.second ? b : a;
}

bool IsStartOfFrame(unsigned char marker) noexcept
{
    // SOF0..SOF15 but DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

/// The largest frame of every SOFn before the first scan, walked as libjpeg walks it: bytes
/// before a marker skipped, any run of 0xFF fill bytes skipped, FF 00 skipped, the markers
/// without a length (TEM, RSTn, SOI) passed over.
std::optional<std::pair<int, int>> ReadJpegSize(const unsigned char* data, std::size_t size)
{
    std::optional<std::pair<int, int>> largest;
    std::size_t position = 2;
    for (int walked = 0; walked < kMaxJpegSegments; ++walked)
    {
        while (position < size && data[position] != 0xFF)
            ++position;
        while (position < size && data[position] == 0xFF)
            ++position;
        if (position >= size)
            return largest;
        const unsigned char marker = data[position++];
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;
        if (marker == 0xD9 || marker == 0xDA)
            return largest;
        if (position + 2 > size)
            return largest;
        const std::size_t length = static_cast<std::size_t>(BigEndian16(data + position));
        if (length < 2)
            return std::nullopt;
        if (IsStartOfFrame(marker))
        {
            // Length, precision, height, width.
            if (length < 7 || position + 7 > size)
                return std::nullopt;
            const std::pair<int, int> frame{BigEndian16(data + position + 5), BigEndian16(data + position + 3)};
            largest = largest ? Larger(*largest, frame) : frame;
        }
        position += length;
    }
    return std::nullopt;
}

/// Past the data sub-blocks starting at `position` (each a length byte and its bytes, ended by
/// a zero length); `size` when they run past the end.
std::size_t SkipGifSubBlocks(const unsigned char* data, std::size_t size, std::size_t position) noexcept
{
    while (position < size)
    {
        const std::size_t length = data[position++];
        if (length == 0)
            return position;
        position += length;
    }
    return size;
}

/// The largest of the logical screen and of every image descriptor, walked as the decoder
/// walks the blocks: an extension ends at its first empty sub-block (also when that is the
/// first one), and a byte that starts no block ends the walk, as it ends the decoder's.
std::optional<std::pair<int, int>> ReadGifSize(const unsigned char* data, std::size_t size)
{
    if (size < 13)
        return std::nullopt;
    std::pair<int, int> largest{data[6] | (data[7] << 8), data[8] | (data[9] << 8)};
    std::size_t position = 13;
    if ((data[10] & 0x80) != 0)
        position += 3u * (2u << (data[10] & 7));
    for (int walked = 0; position < size; ++walked)
    {
        if (walked == kMaxGifBlocks)
            return std::nullopt; // more blocks than walked: the sizes of the rest are unknown
        const unsigned char introducer = data[position++];
        if (introducer == ';')
            break;
        if (introducer == '!')
        {
            position = SkipGifSubBlocks(data, size, position + 1);
            continue;
        }
        if (introducer != ',')
            break;
        // Left, top, width, height, flags; then the local palette, the LZW code size, the data.
        if (position + 9 > size)
            return std::nullopt;
        const unsigned char* descriptor = data + position;
        largest = Larger(largest, {descriptor[4] | (descriptor[5] << 8), descriptor[6] | (descriptor[7] << 8)});
        position += 9;
        if ((descriptor[8] & 0x80) != 0)
            position += 3u * (2u << (descriptor[8] & 7));
        position = SkipGifSubBlocks(data, size, position + 1);
    }
    return largest;
}

/// The first SOF0-SOF3 or SOF9-SOF11 frame, segment by segment from offset 2: each segment must
/// start with 0xFF and is passed by its length + 2.
std::optional<std::pair<int, int>> ReadFirstJpegFrameSize(const unsigned char* data, std::size_t size)
{
    std::size_t position = 2;
    while (position + 4 <= size && data[position] == 0xFF)
    {
        const unsigned char marker = data[position + 1];
        if ((marker >= 0xC0 && marker <= 0xC3) || (marker >= 0xC9 && marker <= 0xCB))
        {
            if (position + 9 > size)
                return std::nullopt;
            return std::make_pair(BigEndian16(data + position + 7), BigEndian16(data + position + 5));
        }
        position += static_cast<std::size_t>(BigEndian16(data + position + 2)) + 2;
        if (position + 12 > size)
            return std::nullopt;
    }
    return std::nullopt;
}

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

std::optional<std::pair<int, int>> ReadPngSize(const unsigned char* h, std::size_t size)
{
    if (size < 24 || std::memcmp(h, kPngSignature, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const std::uint32_t width = BigEndian32(h + 16);
    const std::uint32_t height = BigEndian32(h + 20);
    if (width > INT32_MAX || height > INT32_MAX)
        return std::nullopt;
    return std::make_pair(static_cast<int>(width), static_cast<int>(height));
}

bool IsJpeg(const unsigned char* h, std::size_t size) noexcept
{
    return size >= 3 && h[0] == 0xFF && h[1] == 0xD8 && h[2] == 0xFF;
}

bool IsGif(const unsigned char* h, std::size_t size) noexcept
{
    return size >= 10 && std::memcmp(h, "GIF", 3) == 0;
}

} // namespace

std::optional<std::pair<int, int>> ReadImageHeaderSize(std::string_view bytes)
{
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
    if (IsJpeg(h, bytes.size()))
        return ReadJpegSize(h, bytes.size());
    if (IsGif(h, bytes.size()))
        return ReadGifSize(h, bytes.size());
    return ReadPngSize(h, bytes.size());
}

std::optional<std::pair<int, int>> ReadStatedImageSize(std::string_view bytes)
{
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
    if (IsJpeg(h, bytes.size()))
        return ReadFirstJpegFrameSize(h, bytes.size());
    if (IsGif(h, bytes.size()))
        return std::make_pair(h[6] | (h[7] << 8), h[8] | (h[9] << 8));
    return ReadPngSize(h, bytes.size());
}

bool IsImageWithinSizeCap(std::string_view bytes, std::string_view source)
{
    const std::optional<std::pair<int, int>> size = ReadImageHeaderSize(bytes);
    if (!size)
    {
        CLOG("gui", CLog::kError, "Image refused: no PNG, JPEG or GIF size could be read from ", std::string(source));
        return false;
    }
    return IsPixelCountWithinCap(size->first, size->second, source);
}

bool IsPixelCountWithinCap(std::int64_t width, std::int64_t height, std::string_view source)
{
    // Divided, not multiplied: the sizes may be any two 32-bit numbers.
    if (width < 0 || height < 0 || (height != 0 && width > kMaxImagePixels / height))
    {
        CLOG("gui", CLog::kError, "Image refused: ", std::string(source), " declares ", width, " x ", height,
             " pixels, more than 4096 x 4096");
        return false;
    }
    return true;
}

} // namespace Corvane
