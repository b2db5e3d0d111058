#pragma once

// Image files for the tests: encoded one-colour images, PNG files and strip files of the image
// manager's format, written into a test's folder.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// An encoded image of one colour; throws when the format cannot encode it.
inline juce::MemoryBlock EncodeImage(juce::ImageFileFormat&& format, int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream stream;
    if (!format.writeImageToStream(image, stream))
        throw std::runtime_error("the test image could not be encoded");
    return stream.getMemoryBlock();
}

/// An image encoded as PNG.
inline juce::MemoryBlock EncodePng(const juce::Image& image)
{
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream(image, stream);
    return stream.getMemoryBlock();
}

inline void WriteBytes(const std::string& path, const void* data, size_t size)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void WritePng(const std::string& path, int width, int height, juce::Colour colour)
{
    const juce::MemoryBlock png = EncodeImage(juce::PNGImageFormat(), width, height, colour);
    WriteBytes(path, png.getData(), png.getSize());
}

/// Writes a strip file of the given PNG frames, stored last to first so that readers must use
/// the offsets.
inline void PackStripFrames(const std::string& path, const std::vector<juce::MemoryBlock>& frames, int width,
                            int height)
{
    const auto put = [](std::vector<unsigned char>& out, uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<unsigned char>(value >> shift));
    };
    std::vector<unsigned char> file = {'C', 'S', 'T', 'R'};
    put(file, 1);
    put(file, static_cast<uint32_t>(frames.size()));
    put(file, static_cast<uint32_t>(width));
    put(file, static_cast<uint32_t>(height));
    const size_t table = file.size();
    file.resize(table + 4 * frames.size());
    for (size_t i = frames.size(); i-- > 0;)
    {
        const uint32_t offset = static_cast<uint32_t>(file.size());
        for (int b = 0; b < 4; ++b)
            file[table + 4 * i + static_cast<size_t>(b)] = static_cast<unsigned char>(offset >> (8 * b));
        const auto* bytes = static_cast<const unsigned char*>(frames[i].getData());
        file.insert(file.end(), bytes, bytes + frames[i].getSize());
    }
    WriteBytes(path, file.data(), file.size());
}

/// A strip file of one-colour PNG frames.
inline void PackStrip(const std::string& path, const std::vector<juce::Colour>& colours, int width, int height)
{
    std::vector<juce::MemoryBlock> frames;
    for (const juce::Colour& colour : colours)
        frames.push_back(EncodeImage(juce::PNGImageFormat(), width, height, colour));
    PackStripFrames(path, frames, width, height);
}

/// A strip file of `count` frames, each drawn by `draw` (frame number from 1, graphics, size).
inline void PackDrawnStrip(const std::string& path, int count, int width, int height,
                           const std::function<void(int, juce::Graphics&)>& draw)
{
    std::vector<juce::MemoryBlock> frames;
    for (int frame = 1; frame <= count; ++frame)
    {
        juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            draw(frame, g);
        }
        frames.push_back(EncodePng(image));
    }
    PackStripFrames(path, frames, width, height);
}

} // namespace Corvane::JuceCorvaneLib
