#include "jucecorvanelib/src/graphics/ImageDecoder.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/ImageSize.h"

#include <algorithm>
#include <array>
#include <bit>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gif_lib.h>
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

// The readers below use setjmp: a function that calls it holds no object with a destructor, and
// everything a jump must leave intact lives in a reader struct its caller owns.

namespace Corvane::JuceCorvaneLib
{

namespace
{

// libpng and libjpeg-turbo write JUCE's ARGB pixels in place: B, G, R, A in memory.
static_assert(std::endian::native == std::endian::little, "the decoders write little-endian ARGB pixels");

/// Most bytes libpng keeps for one ancillary chunk (a compressed text or profile unpacks into it).
constexpr png_alloc_size_t kMaxPngChunkBytes = 8u << 20;
/// Most ancillary chunks libpng reads before refusing the file.
constexpr png_uint_32 kMaxPngChunks = 1000;
/// Most memory libjpeg may use beside the pixels (a progressive 4096 x 4096 picture needs ~100 MB).
constexpr long kMaxJpegMemory = 256L << 20;
/// Most scans a progressive JPEG may have: each one walks the whole picture again.
constexpr int kMaxJpegScans = 1000;
/// Largest LZW minimum code size: a GIF's pixels are indices of at most 8 bits.
constexpr int kMaxGifCodeSize = 8;

void LogDamaged(const char* format, const std::string& source, std::string_view reason)
{
    CLOG("gui", CLog::kError, "Image refused: the ", format, " data of ", source, " is damaged: ", std::string(reason));
}

juce::Image NewArgbImage(std::uint32_t width, std::uint32_t height)
{
    return juce::Image(juce::Image::ARGB, static_cast<int>(width), static_cast<int>(height), false,
                       juce::SoftwareImageType());
}

// ---- PNG ------------------------------------------------------------------------------------

struct PngReader
{
    explicit PngReader(std::string_view data) : bytes(data) {}
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    ~PngReader()
    {
        pixels.reset();
        if (png != nullptr)
            png_destroy_read_struct(&png, &info, nullptr);
    }

    std::string_view bytes;
    std::size_t position = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    bool overCap = false;
    std::array<char, 200> error{};
    juce::Image image;
    std::optional<juce::Image::BitmapData> pixels;
    std::vector<png_bytep> rows;
};

[[noreturn]] void PngError(png_structp png, png_const_charp message)
{
    auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(reader->error.data(), reader->error.size(), "%s", message != nullptr ? message : "error");
    png_longjmp(png, 1);
}

// Warnings (a known odd colour profile, a damaged ancillary chunk dropped) leave the pixels whole.
void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, png_size_t length)
{
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (length > reader->bytes.size() - reader->position)
        png_error(png, "the data ends early");
    std::memcpy(out, reader->bytes.data() + reader->position, length);
    reader->position += length;
}

/// Reads the whole file (to its IEND) into `reader.image` as unpremultiplied BGRA.
bool ReadPng(PngReader& reader, const std::string& source)
{
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, PngError, PngWarning);
    if (reader.png == nullptr)
        return false;
    reader.info = png_create_info_struct(reader.png);
    if (reader.info == nullptr)
        return false;
    if (setjmp(png_jmpbuf(reader.png)) != 0)
        return false;
    png_set_read_fn(reader.png, &reader, PngRead);
    png_set_chunk_malloc_max(reader.png, kMaxPngChunkBytes);
    png_set_chunk_cache_max(reader.png, kMaxPngChunks);
    png_read_info(reader.png, reader.info);
    const png_uint_32 width = png_get_image_width(reader.png, reader.info);
    const png_uint_32 height = png_get_image_height(reader.png, reader.info);
    if (!IsPixelCountWithinCap(width, height, source))
    {
        reader.overCap = true;
        return false;
    }
    // Palette, low bit depths and tRNS to 8-bit channels with alpha; 16 bits to 8; grey to RGB.
    png_set_expand(reader.png);
    png_set_strip_16(reader.png);
    png_set_gray_to_rgb(reader.png);
    png_set_bgr(reader.png);
    png_set_add_alpha(reader.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(reader.png);
    png_read_update_info(reader.png, reader.info);
    if (png_get_rowbytes(reader.png, reader.info) != static_cast<png_size_t>(width) * 4)
        png_error(reader.png, "unexpected pixel layout");
    reader.image = NewArgbImage(width, height);
    reader.pixels.emplace(reader.image, juce::Image::BitmapData::writeOnly);
    reader.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        reader.rows[y] = reader.pixels->getLinePointer(static_cast<int>(y));
    png_read_image(reader.png, reader.rows.data());
    png_read_end(reader.png, nullptr);
    return true;
}

juce::Image DecodePng(std::string_view bytes, const std::string& source)
{
    PngReader reader(bytes);
    if (!ReadPng(reader, source))
    {
        if (!reader.overCap)
            LogDamaged("PNG", source, reader.error[0] != '\0' ? reader.error.data() : "out of memory");
        return {};
    }
    for (int y = 0; y < reader.pixels->height; ++y)
    {
        auto* pixel = reinterpret_cast<juce::PixelARGB*>(reader.pixels->getLinePointer(y));
        for (int x = 0; x < reader.pixels->width; ++x)
            pixel[x].premultiply();
    }
    reader.pixels.reset();
    return reader.image;
}

// ---- JPEG -----------------------------------------------------------------------------------

struct JpegReader
{
    JpegReader() = default;
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;
    ~JpegReader()
    {
        pixels.reset();
        if (created)
            jpeg_destroy_decompress(&info);
    }

    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    bool created = false;
    bool overCap = false;
    bool cmyk = false;
    JDIMENSION width = 0;
    JDIMENSION height = 0;
    std::array<char, JMSG_LENGTH_MAX> error{};
    juce::Image image;
    std::optional<juce::Image::BitmapData> pixels;
};

JpegReader& ReaderOf(j_common_ptr info)
{
    return *static_cast<JpegReader*>(info->client_data);
}

[[noreturn]] void JpegErrorExit(j_common_ptr info)
{
    JpegReader& reader = ReaderOf(info);
    (*info->err->format_message)(info, reader.error.data());
    std::longjmp(reader.jump, 1);
}

/// libjpeg carries on after a warning; one that says the coded data is corrupt or cut ends the
/// decoding as an error. The rest (a byte between segments, an unknown revision or transform,
/// a bad colour profile) leave the pixels whole.
void JpegEmitMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return; // trace messages
    switch (info->err->msg_code)
    {
    case JWRN_ADOBE_XFORM:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_JFIF_MAJOR:
    case JWRN_BOGUS_ICC:
        return;
    default:
        JpegErrorExit(info);
    }
}

void JpegSilent(j_common_ptr) {}

void JpegProgress(j_common_ptr info)
{
    JpegReader& reader = ReaderOf(info);
    if (reader.info.input_scan_number > kMaxJpegScans)
    {
        std::snprintf(reader.error.data(), reader.error.size(), "more than %d scans", kMaxJpegScans);
        std::longjmp(reader.jump, 1);
    }
}

/// Reads the whole file (to its EOI) into `reader.image` as opaque BGRA, or as CMYK when
/// `reader.cmyk`.
bool ReadJpeg(JpegReader& reader, std::string_view bytes, const std::string& source)
{
    reader.info.err = jpeg_std_error(&reader.errors);
    reader.errors.error_exit = JpegErrorExit;
    reader.errors.emit_message = JpegEmitMessage;
    reader.errors.output_message = JpegSilent;
    reader.info.client_data = &reader;
    if (setjmp(reader.jump) != 0)
        return false;
    reader.created = true;
    jpeg_create_decompress(&reader.info);
    reader.info.mem->max_memory_to_use = kMaxJpegMemory;
    reader.progress.progress_monitor = JpegProgress;
    reader.info.progress = &reader.progress;
    jpeg_mem_src(&reader.info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&reader.info, TRUE);
    // libjpeg converts no CMYK to RGB: its inks come out as they are, four bytes a pixel too.
    reader.cmyk = reader.info.jpeg_color_space == JCS_CMYK || reader.info.jpeg_color_space == JCS_YCCK;
    reader.info.out_color_space = reader.cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_calc_output_dimensions(&reader.info);
    reader.width = reader.info.output_width;
    reader.height = reader.info.output_height;
    if (!IsPixelCountWithinCap(reader.width, reader.height, source))
    {
        reader.overCap = true;
        return false;
    }
    jpeg_start_decompress(&reader.info);
    if (reader.info.output_width != reader.width || reader.info.output_height != reader.height ||
        reader.info.output_components != 4)
    {
        std::snprintf(reader.error.data(), reader.error.size(), "unexpected output layout");
        return false;
    }
    reader.image = NewArgbImage(reader.width, reader.height);
    reader.pixels.emplace(reader.image, juce::Image::BitmapData::writeOnly);
    while (reader.info.output_scanline < reader.height)
    {
        JSAMPROW row = reader.pixels->getLinePointer(static_cast<int>(reader.info.output_scanline));
        if (jpeg_read_scanlines(&reader.info, &row, 1) != 1)
            ERREXIT(&reader.info, JERR_INPUT_EOF);
    }
    jpeg_finish_decompress(&reader.info);
    return true;
}

/// CMYK pixels (C, M, Y, K bytes) to opaque BGRA in place. Adobe's files, which mark themselves
/// with their APP14 segment, store every ink inverted (255: no ink).
void CmykToBgra(juce::Image::BitmapData& pixels, bool inverted)
{
    for (int y = 0; y < pixels.height; ++y)
    {
        std::uint8_t* pixel = pixels.getLinePointer(y);
        for (int x = 0; x < pixels.width; ++x, pixel += 4)
        {
            // The light each ink lets through, 255 where there is none.
            const auto light = [&](int i) { return inverted ? pixel[i] : 255 - pixel[i]; };
            const int c = light(0), m = light(1), yellow = light(2), k = light(3);
            pixel[0] = static_cast<std::uint8_t>((yellow * k + 127) / 255);
            pixel[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
            pixel[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
            pixel[3] = 255;
        }
    }
}

juce::Image DecodeJpeg(std::string_view bytes, const std::string& source)
{
    JpegReader reader;
    if (!ReadJpeg(reader, bytes, source))
    {
        if (!reader.overCap)
            LogDamaged("JPEG", source, reader.error.data());
        return {};
    }
    if (reader.cmyk)
        CmykToBgra(*reader.pixels, reader.info.saw_Adobe_marker != FALSE);
    reader.pixels.reset();
    return reader.image;
}

// ---- GIF ------------------------------------------------------------------------------------

struct GifReader
{
    explicit GifReader(std::string_view data) : bytes(data) {}
    GifReader(const GifReader&) = delete;
    GifReader& operator=(const GifReader&) = delete;
    ~GifReader()
    {
        if (gif != nullptr)
            DGifCloseFile(gif, nullptr);
    }

    std::string_view bytes;
    std::size_t position = 0;
    GifFileType* gif = nullptr;
};

std::string GifErrorText(int code)
{
    const char* text = GifErrorString(code);
    return text != nullptr ? text : "error " + std::to_string(code);
}

int GifRead(GifFileType* gif, GifByteType* out, int length)
{
    auto* reader = static_cast<GifReader*>(gif->UserData);
    const std::size_t count =
        std::min(static_cast<std::size_t>(std::max(length, 0)), reader->bytes.size() - reader->position);
    std::memcpy(out, reader->bytes.data() + reader->position, count);
    reader->position += count;
    return static_cast<int>(count);
}

/// The LZW minimum code size of the image whose descriptor starts at `position` (after its ',');
/// none when the data ends before it.
std::optional<int> GifCodeSize(std::string_view bytes, std::size_t position)
{
    if (position + 9 > bytes.size())
        return std::nullopt;
    const auto flags = static_cast<unsigned char>(bytes[position + 8]);
    const std::size_t at = position + 9 + ((flags & 0x80) != 0 ? 3u * (2u << (flags & 7)) : 0u);
    if (at >= bytes.size())
        return std::nullopt;
    return static_cast<unsigned char>(bytes[at]);
}

/// The rows of an image in the order its lines are stored (interlaced: every 8th from 0, every
/// 8th from 4, every 4th from 2, every 2nd from 1).
std::vector<int> GifRowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(height));
    if (!interlaced)
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
    else
        for (const auto& [start, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}})
            for (int y = start; y < height; y += step)
                rows.push_back(y);
    return rows;
}

/// The first image's pixels: `transparent` (or -1) is the index its graphic control names.
bool ReadGifImage(GifFileType& gif, int transparent, juce::Image& image, std::string& error)
{
    const GifImageDesc& descriptor = gif.Image;
    if (descriptor.Width <= 0 || descriptor.Height <= 0)
    {
        error = "an image without pixels";
        return false;
    }
    const ColorMapObject* colours = descriptor.ColorMap != nullptr ? descriptor.ColorMap : gif.SColorMap;
    if (colours == nullptr)
    {
        error = "no colour table";
        return false;
    }
    std::array<juce::PixelARGB, 256> palette;
    palette.fill(juce::PixelARGB(0xFF, 0, 0, 0));
    for (int i = 0; i < std::min(colours->ColorCount, 256); ++i)
        palette[static_cast<std::size_t>(i)] =
            juce::PixelARGB(0xFF, colours->Colors[i].Red, colours->Colors[i].Green, colours->Colors[i].Blue);
    if (transparent >= 0)
        palette[static_cast<std::size_t>(transparent)] = juce::PixelARGB(0, 0, 0, 0);

    juce::Image decoded = NewArgbImage(static_cast<std::uint32_t>(descriptor.Width),
                                       static_cast<std::uint32_t>(descriptor.Height));
    {
        const juce::Image::BitmapData pixels(decoded, juce::Image::BitmapData::writeOnly);
        std::vector<GifPixelType> line(static_cast<std::size_t>(descriptor.Width));
        for (const int y : GifRowOrder(descriptor.Height, descriptor.Interlace))
        {
            if (DGifGetLine(&gif, line.data(), descriptor.Width) == GIF_ERROR)
            {
                error = GifErrorText(gif.Error);
                return false;
            }
            auto* row = reinterpret_cast<juce::PixelARGB*>(pixels.getLinePointer(y));
            for (int x = 0; x < descriptor.Width; ++x)
                row[x] = palette[line[static_cast<std::size_t>(x)]];
        }
    }
    image = decoded;
    return true;
}

/// Walks every block to the trailer: the first image is decoded, every image's size is held to
/// the cap and its code size checked, every later image's data is read through.
juce::Image DecodeGif(std::string_view bytes, const std::string& source)
{
    GifReader reader(bytes);
    int openError = 0;
    reader.gif = DGifOpen(&reader, GifRead, &openError);
    if (reader.gif == nullptr)
    {
        LogDamaged("GIF", source, GifErrorText(openError));
        return {};
    }
    GifFileType& gif = *reader.gif;
    const auto damaged = [&](std::string_view reason) {
        LogDamaged("GIF", source, reason);
        return juce::Image();
    };
    juce::Image image;
    int transparent = -1;
    for (;;)
    {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(&gif, &record) == GIF_ERROR)
        {
            // A file that ends right after an image, without its trailer, keeps its picture.
            if (image.isValid() && reader.position == bytes.size())
                return image;
            return damaged(GifErrorText(gif.Error));
        }
        if (record == TERMINATE_RECORD_TYPE)
            break;
        if (record == EXTENSION_RECORD_TYPE)
        {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(&gif, &code, &block) == GIF_ERROR)
                return damaged(GifErrorText(gif.Error));
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4 && !image.isValid())
                transparent = (block[1] & 1) != 0 ? block[4] : -1;
            while (block != nullptr)
                if (DGifGetExtensionNext(&gif, &block) == GIF_ERROR)
                    return damaged(GifErrorText(gif.Error));
            continue;
        }
        if (const std::optional<int> codeSize = GifCodeSize(bytes, reader.position);
            codeSize && *codeSize > kMaxGifCodeSize)
            return damaged("LZW code size " + std::to_string(*codeSize) + ", more than 8");
        if (DGifGetImageDesc(&gif) == GIF_ERROR)
            return damaged(GifErrorText(gif.Error));
        if (!IsPixelCountWithinCap(gif.Image.Width, gif.Image.Height, source))
            return {};
        if (!image.isValid())
        {
            std::string error;
            if (!ReadGifImage(gif, transparent, image, error))
                return damaged(error);
            continue;
        }
        int codeSize = 0;
        GifByteType* block = nullptr;
        if (DGifGetCode(&gif, &codeSize, &block) == GIF_ERROR)
            return damaged(GifErrorText(gif.Error));
        while (block != nullptr)
            if (DGifGetCodeNext(&gif, &block) == GIF_ERROR)
                return damaged(GifErrorText(gif.Error));
    }
    if (!image.isValid())
        return damaged("no image");
    return image;
}

} // namespace

juce::Image DecodeImageData(std::string_view bytes, const std::string& source)
{
    const auto* head = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() >= 8 && png_sig_cmp(head, 0, 8) == 0)
        return DecodePng(bytes, source);
    if (bytes.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return DecodeJpeg(bytes, source);
    if (bytes.size() >= 6 && std::memcmp(head, "GIF", 3) == 0)
        return DecodeGif(bytes, source);
    CLOG("gui", CLog::kError, "Image refused: ", source, " holds no PNG, JPEG or GIF data");
    return {};
}

} // namespace Corvane::JuceCorvaneLib
