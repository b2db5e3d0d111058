#pragma once

// The mutants of the picture decoder's check: small seed pictures of every form the decoder reads,
// each changed by ByteMutator's seeded edits. Every other PNG mutant gets its chunk checksums
// recomputed, so that its edits reach the compressed pixels instead of the checksum test. The
// same seed gives the same mutants, so a failing one is named by its format and number.

#include "basictools/tests/helpers/ByteMutator.h"
#include "jucecorvanelib/src/graphics/tests/helpers/EncodedImages.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

enum class ImageKind
{
    kPng,
    kJpeg,
    kGif
};

inline const char* ImageKindName(ImageKind kind)
{
    return kind == ImageKind::kPng ? "png" : kind == ImageKind::kJpeg ? "jpeg" : "gif";
}

/// `channels` bytes a pixel of a width x height picture whose every byte differs with x, y and
/// the channel.
inline std::vector<std::uint8_t> PatternPixels(int width, int height, int channels)
{
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                pixels.push_back(static_cast<std::uint8_t>(x * 37 + y * 91 + c * 53));
    return pixels;
}

/// A GIF palette of `count` distinct colours.
inline std::vector<GifColorType> PatternPalette(int count)
{
    std::vector<GifColorType> palette;
    for (int i = 0; i < count; ++i)
        palette.push_back({static_cast<GifByteType>(i * 60), static_cast<GifByteType>(255 - i * 30),
                           static_cast<GifByteType>(i * 17 + 5)});
    return palette;
}

inline GifFrame PatternFrame(int width, int height, int colours, int transparent, bool interlaced)
{
    GifFrame frame{width, height, {}, transparent, interlaced};
    for (int i = 0; i < width * height; ++i)
        frame.indices.push_back(static_cast<std::uint8_t>((i * 7 + i / width) % colours));
    return frame;
}

/// The seed pictures of a format.
inline std::vector<std::string> ImageSeeds(ImageKind kind)
{
    switch (kind)
    {
    case ImageKind::kPng:
    {
        // 7 x 5 pixels of 4 bits: rows of 4 bytes, two indices a byte.
        PngPicture palette{7, 5, PNG_COLOR_TYPE_PALETTE, 4, false, PatternPixels(4, 5, 1), {}, {}};
        for (int i = 0; i < 16; ++i)
            palette.palette.push_back({static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 8),
                                       static_cast<png_byte>(i * 3)});
        palette.transparency = {0, 64, 128, 255, 12};
        return {WriteRgbaPng(8, 8, PatternPixels(8, 8, 4)),
                WritePng({9, 9, PNG_COLOR_TYPE_RGB, 8, true, PatternPixels(9, 9, 3), {}, {}}),
                WritePng(palette),
                WritePng({5, 3, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, PatternPixels(5, 3, 4), {}, {}}),
                WritePng({10, 4, PNG_COLOR_TYPE_GRAY, 1, true, PatternPixels(2, 4, 1), {}, {}})};
    }
    case ImageKind::kJpeg:
        return {WriteJpeg(16, 16, PatternPixels(16, 16, 3)), WriteJpeg(24, 16, PatternPixels(24, 16, 3), 3, true),
                WriteJpeg(8, 8, PatternPixels(8, 8, 1), 1), WriteJpeg(17, 9, PatternPixels(17, 9, 3), 3, false, 50)};
    case ImageKind::kGif:
        return {WriteGif(8, 8, PatternPalette(4), {PatternFrame(8, 8, 4, -1, false)}),
                WriteGif(6, 10, PatternPalette(8), {PatternFrame(6, 10, 8, 2, true)}),
                WriteGif(5, 5, PatternPalette(2), {PatternFrame(5, 5, 2, 1, false), PatternFrame(5, 5, 2, -1, true)})};
    }
    return {};
}

/// The CRC-32 of PNG chunks (and zlib) over `size` bytes.
inline std::uint32_t PngCrc(const char* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
    {
        crc ^= static_cast<unsigned char>(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

/// Sets the checksum of every whole chunk after the PNG signature to the one of its type and data.
inline void FixPngChecksums(std::string& png)
{
    const auto byteAt = [&](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(png[at])); };
    std::size_t at = 8;
    while (at + 12 <= png.size())
    {
        const std::uint64_t length = (byteAt(at) << 24) | (byteAt(at + 1) << 16) | (byteAt(at + 2) << 8) | byteAt(at + 3);
        if (at + 12 + length > png.size())
            return;
        const std::uint32_t crc = PngCrc(png.data() + at + 4, static_cast<std::size_t>(length) + 4);
        const std::size_t end = at + 8 + static_cast<std::size_t>(length);
        for (int i = 0; i < 4; ++i)
            png[end + static_cast<std::size_t>(i)] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
        at = end + 4;
    }
}

/// The mutants of one format, in a fixed order for a given seed.
class ImageMutants
{
public:
    ImageMutants(ImageKind kind, std::uint32_t seed) : mKind(kind), mSeeds(ImageSeeds(kind)), mMutator(seed) {}

    std::string Next()
    {
        std::string mutant = mMutator.Mutate(mSeeds[mCount % mSeeds.size()]);
        if (mKind == ImageKind::kPng && mCount % 2 == 1)
            FixPngChecksums(mutant);
        ++mCount;
        return mutant;
    }

    const std::vector<std::string>& Seeds() const noexcept { return mSeeds; }

private:
    ImageKind mKind;
    std::vector<std::string> mSeeds;
    ByteMutator mMutator;
    std::size_t mCount = 0;
};

} // namespace Corvane::JuceCorvaneLib::test
