#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace Corvane::WrapperLib::PreviewTesting
{

/// Writes `frames` MPEG-1 Layer III frames to `path`: 128 kbit/s, 44.1 kHz, stereo, 417 bytes
/// each (1152 samples). Silent: every granule empty. Tone: every granule of both channels holds
/// one spectral line (line 0 = 1 at global gain 210, Huffman table 1), a steady low tone that
/// decodes to a peak of about 0.72.
inline void WriteMpegLayerThree(const std::string& path, int frames, bool tone)
{
    constexpr int kFrameBytes = 417;
    std::vector<uint8_t> frame(kFrameBytes, 0);
    frame[0] = 0xFF;
    frame[1] = 0xFB;
    frame[2] = 0x90;
    frame[3] = 0x04;
    size_t bit = 32;
    const auto put = [&](uint32_t value, int bits) {
        for (int b = bits - 1; b >= 0; --b, ++bit)
            if ((value >> b) & 1u)
                frame[bit / 8] |= static_cast<uint8_t>(0x80u >> (bit % 8));
    };
    put(0, 9 + 3 + 4 + 4); // main data begin, private bits, no scale factor sharing
    for (int granuleChannel = 0; granuleChannel < 4; ++granuleChannel)
    {
        put(tone ? 3 : 0, 12);   // part 2 and 3 length: the one pair's code "01" and its sign
        put(tone ? 1 : 0, 9);    // big values: one pair
        put(tone ? 210 : 0, 8);  // global gain
        put(0, 4 + 1);           // no scale factor bits, long blocks
        put(tone ? 1 : 0, 5);    // region 0 table
        put(0, 5 + 5 + 4 + 3 + 3);
    }
    if (tone)
        for (int granuleChannel = 0; granuleChannel < 4; ++granuleChannel)
            put(0b010, 3); // (1, 0), positive
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int f = 0; f < frames; ++f)
        out.write(reinterpret_cast<const char*>(frame.data()), kFrameBytes);
}

} // namespace Corvane::WrapperLib::PreviewTesting
