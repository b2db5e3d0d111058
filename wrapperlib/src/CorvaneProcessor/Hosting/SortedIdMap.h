#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace Corvane::WrapperLib
{

/// A map from 32-bit ids to values kept as a sorted vector, iterated in id order. Reserved
/// once for the ids it can hold, it inserts, replaces and erases without allocating, so it may
/// be written on the audio thread.
template <typename T>
class SortedIdMap
{
public:
    using Entry = std::pair<uint32_t, T>;

    void Reserve(std::size_t count) { mEntries.reserve(count); }
    std::size_t Capacity() const noexcept { return mEntries.capacity(); }
    std::size_t Size() const noexcept { return mEntries.size(); }
    bool Empty() const noexcept { return mEntries.empty(); }
    void Clear() noexcept { mEntries.clear(); }

    T* Find(uint32_t id) noexcept
    {
        const auto it = LowerBound(id);
        return it != mEntries.end() && it->first == id ? &it->second : nullptr;
    }

    /// Inserts or replaces; grows (allocates) only beyond the reserved capacity.
    T& Assign(uint32_t id, T value)
    {
        auto it = LowerBound(id);
        if (it != mEntries.end() && it->first == id)
        {
            it->second = std::move(value);
            return it->second;
        }
        return mEntries.insert(it, Entry{id, std::move(value)})->second;
    }

    /// True when there was room (no allocation needed) or the id was present already.
    bool HasRoomFor(uint32_t id) noexcept
    {
        return mEntries.size() < mEntries.capacity() || Find(id) != nullptr;
    }

    void Erase(uint32_t id) noexcept
    {
        const auto it = LowerBound(id);
        if (it != mEntries.end() && it->first == id)
            mEntries.erase(it);
    }

    auto begin() noexcept { return mEntries.begin(); }
    auto end() noexcept { return mEntries.end(); }
    auto begin() const noexcept { return mEntries.begin(); }
    auto end() const noexcept { return mEntries.end(); }

private:
    typename std::vector<Entry>::iterator LowerBound(uint32_t id) noexcept
    {
        return std::lower_bound(mEntries.begin(), mEntries.end(), id,
                                [](const Entry& entry, uint32_t key) { return entry.first < key; });
    }

    std::vector<Entry> mEntries;
};

} // namespace Corvane::WrapperLib
