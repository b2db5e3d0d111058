#pragma once

// Float WAV files written through the libsndfile binding, for the tests of widgets that read
// samples.

#include "libsndfile/include/sndfile_wrapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

/// Writes `interleaved` (frames × channels floats) as a float WAV file at `rate`.
inline void WriteFloatWav(const std::string& path, int rate, int channels, const std::vector<float>& interleaved)
{
    SndfileLibrary library;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = library.mOpen(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << path;
    const auto frames = static_cast<sf_count_t>(interleaved.size() / static_cast<std::size_t>(channels));
    EXPECT_EQ(library.mWriteFramesFloat(file, interleaved.data(), frames), frames);
    library.mClose(file);
}

} // namespace Corvane::JuceCorvaneLib::test
