/*
 * Writes small PCM WAV files byte by byte without libsndfile, so reading tests have input with
 * known sample values.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace SndfileTest
{

/// Writes a 16-bit PCM WAV file at `path` whose sample k of channel c is ((k + c) % 100) / 100.
inline std::string WriteWav(const std::string& path, uint16_t channels, uint32_t frames, uint32_t rate)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return path;
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, file); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, file); };
    const uint32_t dataBytes = frames * channels * 2;
    std::fwrite("RIFF", 1, 4, file);
    // Counts the bytes after this field: 36 of header plus the data, so 300 mono frames give 636.
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    std::fwrite("data", 1, 4, file);
    u32(dataBytes);
    // Frame 42 of channel 0 is stored as 13762, which reads back as about 0.42.
    for (uint32_t k = 0; k < frames; ++k)
        for (uint16_t c = 0; c < channels; ++c)
            u16(static_cast<uint16_t>(static_cast<int16_t>(((k + c) % 100) * 327.67)));
    std::fclose(file);
    return path;
}

} // namespace SndfileTest
