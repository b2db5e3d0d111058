#pragma once

// The record written into "ParamIdMidiAssignmentChanged" to tell the widgets of a parameter
// which controller drives it: 24 bytes, little-endian.

#include <array>
#include <cstdint>
#include <cstring>

namespace Corvane::WrapperLib
{

struct MidiAssignmentChangeData
{
    static constexpr std::size_t kSize = 24;

    std::int32_t paramId = -1; ///< -1: every parameter
    std::int32_t cc = -1;      ///< -1: none
    std::int32_t channel = -1; ///< -1: none
    float min = 0.0f;
    float max = 1.0f;
    std::uint8_t flags = 0;    ///< bit 0: relative
    std::uint8_t reserved = 0;

    /// Bytes 22 and 23 stay 0.
    std::array<std::uint8_t, kSize> ToBytes() const noexcept
    {
        static_assert(sizeof(float) == 4 && sizeof(std::int32_t) == 4);
        std::array<std::uint8_t, kSize> bytes{};
        std::memcpy(bytes.data(), &paramId, 4);
        std::memcpy(bytes.data() + 4, &cc, 4);
        std::memcpy(bytes.data() + 8, &channel, 4);
        std::memcpy(bytes.data() + 12, &min, 4);
        std::memcpy(bytes.data() + 16, &max, 4);
        bytes[20] = flags;
        bytes[21] = reserved;
        return bytes;
    }
};

} // namespace Corvane::WrapperLib
