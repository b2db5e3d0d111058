#pragma once

// WAV files for tests, written by libsndfile itself (write mode of the bound library): a file of
// any length and rate, and a copy cut short to stand for a damaged one.

#include "libsndfile/include/sndfile_wrapper.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace SndfileTest
{

/// Writes a 16-bit PCM mono WAV of `frames` frames at `rate` Hz (a quiet ramp); true on success.
inline bool WriteLibraryWav(const std::string& path, std::int64_t frames, int rate)
{
    Corvane::SndfileLibrary library;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = library.mOpen(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    std::vector<float> block(4096);
    bool written = true;
    for (std::int64_t done = 0; done < frames && written;)
    {
        const auto count = static_cast<std::int64_t>(std::min<std::int64_t>(frames - done, 4096));
        for (std::int64_t i = 0; i < count; ++i)
            block[static_cast<std::size_t>(i)] = static_cast<float>((done + i) % 100) * 0.001f;
        written = library.mWriteFramesFloat(file, block.data(), count) == count;
        done += count;
    }
    return library.mClose(file) == 0 && written;
}

/// A WAV of `frames` frames whose file is then cut to its first `keptBytes` bytes.
inline bool WriteTruncatedWav(const std::string& path, std::int64_t frames, int rate, std::uintmax_t keptBytes)
{
    if (!WriteLibraryWav(path, frames, rate))
        return false;
    std::error_code error;
    std::filesystem::resize_file(path, keptBytes, error);
    return !error;
}

} // namespace SndfileTest
