#pragma once

#include <array>
#include <cstdint>

namespace Corvane::Processor
{

/// The notes currently held, in arrival order; a note may appear more than once (the same
/// key struck again before its release). Fixed storage: usable on the audio thread.
class HeldNotes
{
public:
    static constexpr uint32_t kCapacity = 256;

    bool IsFull() const noexcept { return mCount >= kCapacity; }
    uint32_t Count() const noexcept { return mCount; }
    uint8_t operator[](uint32_t i) const noexcept { return mNotes[i]; }

    /// Appends a note; false when full.
    bool Add(uint8_t note) noexcept
    {
        if (IsFull())
            return false;
        mNotes[mCount++] = note;
        return true;
    }

    /// Removes every entry equal to `note`, keeping the order of the others.
    void RemoveAll(uint8_t note) noexcept
    {
        uint32_t kept = 0;
        for (uint32_t i = 0; i < mCount; ++i)
            if (mNotes[i] != note)
                mNotes[kept++] = mNotes[i];
        mCount = kept;
    }

    void Clear() noexcept { mCount = 0; }

private:
    std::array<uint8_t, kCapacity> mNotes{};
    uint32_t mCount = 0;
};

} // namespace Corvane::Processor
