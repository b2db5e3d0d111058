#include "jucecorvanelib/src/graphics/ImageDecoder.h"

#include "basictools/resources/ImageSize.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/LyingImages.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/graphics/tests/helpers/ImageMutants.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::test;

namespace
{

/// The premultiplied pixel the decoded image holds at (x, y).
juce::PixelARGB StoredPixel(const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    return *reinterpret_cast<const juce::PixelARGB*>(data.getPixelPointer(x, y));
}

juce::PixelARGB Premultiplied(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    juce::PixelARGB pixel(a, r, g, b);
    pixel.premultiply();
    return pixel;
}

/// The PNG of a 16 x 16 RGBA pattern, as the damaged variants start from.
std::string Png16()
{
    return WriteRgbaPng(16, 16, PatternPixels(16, 16, 4));
}

/// The offset just past the chunk or segment that starts at `at`.
std::size_t PngChunkEnd(const std::string& png, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(png[i])); };
    return at + 12 + ((byte(at) << 24) | (byte(at + 1) << 16) | (byte(at + 2) << 8) | byte(at + 3));
}
std::size_t JpegSegmentEnd(const std::string& jpeg, std::size_t marker)
{
    return marker + 2 +
           ((static_cast<std::size_t>(static_cast<unsigned char>(jpeg[marker + 2])) << 8) |
            static_cast<unsigned char>(jpeg[marker + 3]));
}

/// A 1 x 1 screen, then a graphic control whose first sub-block is empty, then what a reader
/// that takes the next sub-blocks for the control's (JUCE's) finds: an 11-byte block hiding a
/// 1 x 1 image descriptor with a 256-colour local table, the end of the blocks and a 16000 x
/// 16000 image, which that table swallows for a walk that takes the empty sub-block as the end.
std::string GifWithEmptyControlBlock()
{
    std::string gif = "GIF89a";
    gif += std::string{1, 0, 1, 0, 0, 0, 0};
    gif += std::string{'!', '\xF9', 0};
    gif += std::string{11, ',', 0, 0, 0, 0, 1, 0, 1, 0, '\x87', 2};
    gif += std::string(1, '\0');
    gif += std::string{',', 0, 0, 0, 0, '\x80', '\x3E', '\x80', '\x3E', 0, 2, 2, '\x4C', 1, 0};
    gif += std::string(800, '\0');
    gif += ';';
    return gif;
}

} // namespace

TEST(ImageDecoder, ValidPicturesDecodeToTheirPixels)
{
    // Alpha and colour order: opaque red, half-transparent green, fully transparent blue.
    const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 255};
    for (const bool interlaced : {false, true})
    {
        const juce::Image image = DecodeImageData(WriteRgbaPng(2, 2, rgba, interlaced), "rgba.png");
        ASSERT_EQ(image.getBounds(), juce::Rectangle<int>(0, 0, 2, 2));
        EXPECT_EQ(image.getFormat(), juce::Image::ARGB);
        EXPECT_EQ(StoredPixel(image, 0, 0).getNativeARGB(), Premultiplied(255, 255, 0, 0).getNativeARGB());
        EXPECT_EQ(StoredPixel(image, 1, 0).getNativeARGB(), Premultiplied(128, 0, 255, 0).getNativeARGB());
        EXPECT_EQ(StoredPixel(image, 0, 1).getNativeARGB(), 0u);
        EXPECT_EQ(image.getPixelAt(1, 1), juce::Colour(10, 20, 30));
        EXPECT_EQ(image.getPixelAt(0, 0), juce::Colour(255, 0, 0));
    }

    // An interlaced PNG of 9 x 9 distinct pixels: every pass lands where it belongs.
    const std::vector<std::uint8_t> rgb = PatternPixels(9, 9, 3);
    const juce::Image interlaced =
        DecodeImageData(WritePng({9, 9, PNG_COLOR_TYPE_RGB, 8, true, rgb, {}, {}}), "interlaced.png");
    ASSERT_EQ(interlaced.getWidth(), 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
        {
            const std::size_t at = 3 * static_cast<std::size_t>(y * 9 + x);
            EXPECT_EQ(interlaced.getPixelAt(x, y), juce::Colour(rgb[at], rgb[at + 1], rgb[at + 2])) << x << "," << y;
        }

    // An interlaced GIF with a transparent index: the rest of the palette stays opaque.
    const std::vector<GifColorType> palette = PatternPalette(8);
    const GifFrame frame = PatternFrame(6, 10, 8, 2, true);
    const juce::Image gif = DecodeImageData(WriteGif(6, 10, palette, {frame}), "transparent.gif");
    ASSERT_EQ(gif.getBounds(), juce::Rectangle<int>(0, 0, 6, 10));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 6; ++x)
        {
            const int index = frame.indices[static_cast<std::size_t>(y * 6 + x)];
            const GifColorType& c = palette[static_cast<std::size_t>(index)];
            EXPECT_EQ(gif.getPixelAt(x, y), index == 2 ? juce::Colour(0x00000000) : juce::Colour(c.Red, c.Green, c.Blue))
                << x << "," << y;
        }

    // A JPEG of one colour comes back as that colour, opaque.
    std::vector<std::uint8_t> flat;
    for (int i = 0; i < 16 * 16; ++i)
        flat.insert(flat.end(), {200, 30, 60});
    const juce::Image jpeg = DecodeImageData(WriteJpeg(16, 16, flat, 3, false, 95), "flat.jpg");
    ASSERT_EQ(jpeg.getBounds(), juce::Rectangle<int>(0, 0, 16, 16));
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{15, 15}, std::pair{7, 9}})
    {
        const juce::Colour c = jpeg.getPixelAt(x, y);
        EXPECT_EQ(c.getAlpha(), 255);
        EXPECT_NEAR(c.getRed(), 200, 4);
        EXPECT_NEAR(c.getGreen(), 30, 4);
        EXPECT_NEAR(c.getBlue(), 60, 4);
    }

    // A CMYK JPEG as Adobe writes it (every ink inverted): two flat halves, red and a dim green.
    std::vector<std::uint8_t> inks;
    for (int i = 0; i < 16 * 16; ++i)
        inks.insert(inks.end(), i % 16 < 8 ? std::initializer_list<std::uint8_t>{255, 0, 0, 255}
                                           : std::initializer_list<std::uint8_t>{128, 255, 64, 200});
    const juce::Image cmyk = DecodeImageData(WriteJpeg(16, 16, inks, 4, false, 100), "cmyk.jpg");
    ASSERT_EQ(cmyk.getBounds(), juce::Rectangle<int>(0, 0, 16, 16));
    for (const auto& [x, r, g, b] : {std::array{2, 255, 0, 0}, std::array{12, 100, 200, 50}})
    {
        const juce::Colour c = cmyk.getPixelAt(x, 5);
        EXPECT_EQ(c.getAlpha(), 255);
        EXPECT_NEAR(c.getRed(), r, 4) << x;
        EXPECT_NEAR(c.getGreen(), g, 4) << x;
        EXPECT_NEAR(c.getBlue(), b, 4) << x;
    }
}

TEST(ImageDecoder, EverySeedPictureMatchesWhatJuceReadsFromIt)
{
    // On sound files JUCE's loaders are right: the same pixels, premultiplied alike, for every
    // form (palettes, grey, 16 bits, 1 bit, interlaced, progressive, GIF frames and transparency).
    for (const ImageKind kind : {ImageKind::kPng, ImageKind::kJpeg, ImageKind::kGif})
    {
        int number = 0;
        for (const std::string& seed : ImageSeeds(kind))
        {
            const std::string name = std::string(ImageKindName(kind)) + " seed " + std::to_string(++number);
            const juce::Image ours = DecodeImageData(seed, name);
            const juce::Image juces = juce::ImageFileFormat::loadFrom(seed.data(), seed.size());
            ASSERT_TRUE(ours.isValid()) << name;
            ASSERT_EQ(ours.getBounds(), juces.getBounds()) << name;
            for (int y = 0; y < ours.getHeight(); ++y)
                for (int x = 0; x < ours.getWidth(); ++x)
                    ASSERT_EQ(ours.getPixelAt(x, y).getARGB(), juces.getPixelAt(x, y).getARGB())
                        << name << " at " << x << "," << y;
        }
    }
}

TEST(ImageDecoder, DamagedPicturesAreRefusedWithTheirReason)
{
    LogCapture log({"gui"});
    const std::string png = Png16();
    const std::size_t idat = png.find("IDAT") - 4;
    std::string renamedEnd = png;
    renamedEnd.replace(renamedEnd.find("IEND"), 4, "IENX");
    const std::string cutAfterData = png.substr(0, PngChunkEnd(png, idat));

    const std::string jpeg = WriteJpeg(16, 16, PatternPixels(16, 16, 3));
    const std::string cutAfterFrame = jpeg.substr(0, JpegSegmentEnd(jpeg, jpeg.find("\xFF\xC0")));
    std::string hugeCounts = jpeg;
    const std::size_t dht = hugeCounts.find("\xFF\xC4");
    hugeCounts.replace(dht + 5, 16, std::string("\xFF\x2D", 2) + std::string(14, '\0')); // 255 + 45 codes

    std::string bigCodeSize = GifWithImageOf(20, 10);
    bigCodeSize[31] = 14;

    struct Case
    {
        const char* name;
        std::string bytes;
        const char* format;
    };
    const std::vector<Case> cases = {
        {"png end renamed", renamedEnd, "PNG"},
        {"png cut after its data", cutAfterData, "PNG"},
        {"jpeg cut after its frame", cutAfterFrame, "JPEG"},
        {"jpeg code counts of 300", hugeCounts, "JPEG"},
        {"gif code size 14", bigCodeSize, "GIF"},
        {"gif control of an empty block", GifWithEmptyControlBlock(), "GIF"},
        {"gif without pixels", GifWithImageOf(20, 10), "GIF"},
    };
    for (const Case& c : cases)
    {
        log.Clear();
        EXPECT_FALSE(CorvaneImageManager::DecodeImage(c.bytes, c.name).isValid()) << c.name;
        EXPECT_TRUE(log.Contains(std::string("Image refused: the ") + c.format + " data of " + c.name + " is damaged: "))
            << c.name;
    }
    log.Clear();
    DecodeImageData(bigCodeSize, "gif");
    EXPECT_TRUE(log.Contains("the GIF data of gif is damaged: LZW code size 14, more than 8"));
    // The size cap reads the blocks as the decoder does: the empty sub-block ends the control.
    EXPECT_EQ(ReadImageHeaderSize(GifWithEmptyControlBlock()), std::make_pair(1, 1));
    std::string afterEmptyBlock = "GIF89a" + std::string{1, 0, 1, 0, 0, 0, 0} + std::string{'!', '\xF9', 0};
    afterEmptyBlock += GifWithImageOf(16000, 16000).substr(21);
    EXPECT_EQ(ReadImageHeaderSize(afterEmptyBlock), std::make_pair(16000, 16000));
    EXPECT_FALSE(DecodeImageData("not a picture", "noise").isValid());
    EXPECT_TRUE(log.Contains("Image refused: noise holds no PNG, JPEG or GIF data"));
}

TEST(ImageDecoder, EachDecoderHoldsEveryImageToTheSizeCapItself)
{
    // Without the header walk in front: each decoder reads the size before it allocates.
    LogCapture log({"gui"});
    std::string png = WriteRgbaPng(4, 4, PatternPixels(4, 4, 4));
    png.replace(16, 8, std::string("\x00\x00\x4E\x20\x00\x00\x4E\x20", 8));
    FixPngChecksums(png);
    std::string jpeg = WriteJpeg(16, 16, PatternPixels(16, 16, 3));
    jpeg.replace(jpeg.find("\xFF\xC0") + 5, 4, std::string("\x3E\x80\x3E\x80", 4));
    std::string secondFrame = WriteGif(4, 4, PatternPalette(2), {PatternFrame(4, 4, 2, -1, false)});
    secondFrame.pop_back();
    secondFrame += GifWithImageOf(16000, 16000).substr(21);
    for (const auto& [name, bytes] : {std::pair<const char*, std::string>{"png", png},
                                      {"jpeg", jpeg},
                                      {"gif", secondFrame},
                                      {"gif 65535", GifWithImageOf(65535, 65535)}})
    {
        log.Clear();
        EXPECT_FALSE(DecodeImageData(bytes, name).isValid()) << name;
        EXPECT_TRUE(log.Contains(std::string("Image refused: ") + name + " declares ")) << name;
    }
    // Sizes whose product passes 64 bits, or below zero, are over the cap too.
    EXPECT_FALSE(IsPixelCountWithinCap(0xFFFFFFFFLL, 0xFFFFFFFFLL, "huge"));
    EXPECT_FALSE(IsPixelCountWithinCap(-1, 16, "negative"));
    EXPECT_TRUE(IsPixelCountWithinCap(4096, 4096, "largest"));
    EXPECT_FALSE(IsPixelCountWithinCap(4097, 4096, "one column more"));
    EXPECT_TRUE(IsPixelCountWithinCap(kMaxImagePixels, 1, "one row"));
    EXPECT_TRUE(IsPixelCountWithinCap(0, 0x7FFFFFFF, "empty"));
}

TEST(ImageDecoder, SeededMutantsAreDecodedOrRefused)
{
    // A slice of the run of tessaro-image-mutants (tools/imagemutants/): the same mutants.
    for (const ImageKind kind : {ImageKind::kPng, ImageKind::kJpeg, ImageKind::kGif})
    {
        ImageMutants mutants(kind, 20270101);
        int decoded = 0;
        for (int i = 0; i < 200; ++i)
            decoded += DecodeImageData(mutants.Next(), "mutant").isValid() ? 1 : 0;
        EXPECT_GT(decoded, 0) << ImageKindName(kind);
        EXPECT_LT(decoded, 200) << ImageKindName(kind);
    }
}
