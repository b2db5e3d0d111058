#pragma once

#include <cstdint>
#include <string_view>

namespace Corvane::dsp
{

/// Bounded text target for parameter names.
///
/// Appending never writes past `capacity` (the terminating zero included) but keeps
/// counting the full length in `required`, which starts at 1 for the terminating zero;
/// after a complete name, `required > capacity` means that the name was cut.
struct ParamNameBuffer
{
    uint32_t capacity = 0;    ///< bytes of the target, terminating zero included
    char* target = nullptr;   ///< the caller's storage
    uint32_t written = 0;     ///< characters written so far (without the zero)
    uint32_t required = 1;    ///< full length so far plus the terminating zero

    ParamNameBuffer() noexcept = default;
    ParamNameBuffer(char* storage, uint32_t storageCapacity) noexcept : capacity(storageCapacity), target(storage)
    {
        if (target != nullptr && capacity > 0)
            target[0] = '\0';
    }

    void Append(std::string_view text) noexcept
    {
        if (target != nullptr && capacity > 0)
        {
            const uint32_t room = written + 1 < capacity ? capacity - written - 1 : 0;
            const uint32_t copied = text.size() < room ? static_cast<uint32_t>(text.size()) : room;
            for (uint32_t i = 0; i < copied; ++i)
                target[written + i] = text[i];
            written += copied;
            target[written] = '\0';
        }
        required += static_cast<uint32_t>(text.size());
    }

    bool IsTruncated() const noexcept { return required > capacity; }
    std::string_view View() const noexcept { return target ? std::string_view(target, written) : std::string_view(); }
};

} // namespace Corvane::dsp
