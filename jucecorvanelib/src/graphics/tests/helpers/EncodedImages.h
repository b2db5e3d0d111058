#pragma once

// Small PNG, JPEG and GIF files of known pixels, written by libpng, libjpeg-turbo and giflib in
// the forms JUCE's writers do not make (interlaced, palettes, grey, 16 bits, progressive, GIF
// transparency and frames). Each writer throws std::runtime_error when its library fails.

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace Corvane::JuceCorvaneLib::test
{

/// A PNG as libpng writes it: `rows` holds the packed bytes of every row, top to bottom, in the
/// layout of the colour type and bit depth.
struct PngPicture
{
    int width = 0;
    int height = 0;
    int colourType = PNG_COLOR_TYPE_RGBA;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<std::uint8_t> rows;
    std::vector<png_color> palette;
    std::vector<png_byte> transparency; // alpha per palette entry (palette images only)
};

namespace detail
{
inline void PngAppend(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
inline void PngFlush(png_structp) {}

inline bool WritePngInto(const PngPicture& picture, std::string& out, std::vector<png_bytep>& rows, png_structp png,
                         png_infop info)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_write_fn(png, &out, PngAppend, PngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), picture.bitDepth,
                 picture.colourType, picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!picture.palette.empty())
        png_set_PLTE(png, info, picture.palette.data(), static_cast<int>(picture.palette.size()));
    if (!picture.transparency.empty())
        png_set_tRNS(png, info, picture.transparency.data(), static_cast<int>(picture.transparency.size()), nullptr);
    png_write_info(png, info);
    png_set_swap(png); // 16-bit samples are given little-endian
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

struct JpegWriter
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};
[[noreturn]] inline void JpegFail(j_common_ptr info)
{
    std::longjmp(static_cast<JpegWriter*>(info->client_data)->jump, 1);
}

inline bool WriteJpegInto(JpegWriter& writer, int width, int height, const std::vector<std::uint8_t>& pixels,
                          int components, bool progressive, int quality)
{
    writer.info.err = jpeg_std_error(&writer.errors);
    writer.errors.error_exit = JpegFail;
    writer.info.client_data = &writer;
    if (setjmp(writer.jump) != 0)
        return false;
    jpeg_create_compress(&writer.info);
    jpeg_mem_dest(&writer.info, &writer.buffer, &writer.size);
    writer.info.image_width = static_cast<JDIMENSION>(width);
    writer.info.image_height = static_cast<JDIMENSION>(height);
    writer.info.input_components = components;
    writer.info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&writer.info);
    jpeg_set_quality(&writer.info, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&writer.info);
    jpeg_start_compress(&writer.info, TRUE);
    while (writer.info.next_scanline < writer.info.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + static_cast<std::size_t>(writer.info.next_scanline) *
                                                                static_cast<std::size_t>(width * components));
        jpeg_write_scanlines(&writer.info, &row, 1);
    }
    jpeg_finish_compress(&writer.info);
    return true;
}

inline int GifAppend(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    return length;
}
} // namespace detail

inline std::string WritePng(const PngPicture& picture)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const std::size_t stride = picture.rows.size() / static_cast<std::size_t>(picture.height);
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(picture.rows.data() + y * stride);
    std::string out;
    const bool written = info != nullptr && detail::WritePngInto(picture, out, rows, png, info);
    png_destroy_write_struct(&png, &info);
    if (!written)
        throw std::runtime_error("the test PNG could not be written");
    return out;
}

/// An 8-bit RGBA PNG of `rgba` (four bytes a pixel, row after row).
inline std::string WriteRgbaPng(int width, int height, const std::vector<std::uint8_t>& rgba, bool interlaced = false)
{
    return WritePng({width, height, PNG_COLOR_TYPE_RGBA, 8, interlaced, rgba, {}, {}});
}

/// A JPEG of `pixels` (three bytes a pixel, one when `components` is 1, or four of CMYK, stored
/// as given behind Adobe's marker, when it is 4).
inline std::string WriteJpeg(int width, int height, const std::vector<std::uint8_t>& pixels, int components = 3,
                             bool progressive = false, int quality = 90)
{
    detail::JpegWriter writer;
    const bool written = detail::WriteJpegInto(writer, width, height, pixels, components, progressive, quality);
    jpeg_destroy_compress(&writer.info);
    std::string out = written ? std::string(reinterpret_cast<const char*>(writer.buffer), writer.size) : std::string();
    std::free(writer.buffer);
    if (!written)
        throw std::runtime_error("the test JPEG could not be written");
    return out;
}

/// One image of a GIF: palette indices row after row (stored interlaced when asked) and the
/// index its graphic control makes transparent (-1: none, and no graphic control).
struct GifFrame
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;
    int transparent = -1;
    bool interlaced = false;
};

/// A GIF89a of a global palette (a power of two of entries, 2 to 256) and its frames.
inline std::string WriteGif(int screenWidth, int screenHeight, const std::vector<GifColorType>& palette,
                            const std::vector<GifFrame>& frames)
{
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, detail::GifAppend, &error);
    if (gif == nullptr)
        throw std::runtime_error("the test GIF could not be opened");
    ColorMapObject* colours = GifMakeMapObject(static_cast<int>(palette.size()), palette.data());
    bool ok = colours != nullptr;
    EGifSetGifVersion(gif, true);
    ok = ok && EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, colours) == GIF_OK;
    for (const GifFrame& frame : frames)
    {
        if (frame.transparent >= 0)
        {
            const GifByteType control[4] = {1, 0, 0, static_cast<GifByteType>(frame.transparent)};
            ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK;
        }
        ok = ok && EGifPutImageDesc(gif, 0, 0, frame.width, frame.height, frame.interlaced, nullptr) == GIF_OK;
        std::vector<int> order;
        if (frame.interlaced)
        {
            for (const auto& [start, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}})
                for (int y = start; y < frame.height; y += step)
                    order.push_back(y);
        }
        else
            for (int y = 0; y < frame.height; ++y)
                order.push_back(y);
        for (const int y : order)
        {
            std::vector<GifPixelType> line(frame.indices.begin() + y * frame.width,
                                           frame.indices.begin() + (y + 1) * frame.width);
            ok = ok && EGifPutLine(gif, line.data(), frame.width) == GIF_OK;
        }
    }
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    GifFreeMapObject(colours);
    if (!ok)
        throw std::runtime_error("the test GIF could not be written");
    return out;
}

} // namespace Corvane::JuceCorvaneLib::test
