#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

/// A std::map by name whose key set carries a stamp: every construction, assignment and member
/// that may add or remove a key draws a new one from a process-wide counter, so that two equal
/// stamps mean the same map holding the same nodes. A reader may then keep pointers to the
/// values of a walk over the keys while the stamp stays; values may still change in place.
/// Reads go through the std::map members or the conversion to a const std::map.
template <typename T>
class StampedMap
{
public:
    using Map = std::map<std::string, T>;
    using key_type = typename Map::key_type;
    using mapped_type = T;
    using value_type = typename Map::value_type;
    using size_type = typename Map::size_type;
    using iterator = typename Map::iterator;
    using const_iterator = typename Map::const_iterator;

    StampedMap() = default;
    StampedMap(std::initializer_list<value_type> values) : mMap(values) {}
    StampedMap(Map map) : mMap(std::move(map)) {}
    StampedMap(const StampedMap& other) : mMap(other.mMap) {}
    StampedMap(StampedMap&& other) noexcept : mMap(std::move(other.mMap)) { other.Touch(); }
    StampedMap& operator=(const StampedMap& other)
    {
        mMap = other.mMap;
        Touch();
        return *this;
    }
    StampedMap& operator=(StampedMap&& other) noexcept
    {
        mMap = std::move(other.mMap);
        Touch();
        other.Touch();
        return *this;
    }
    StampedMap& operator=(Map map)
    {
        mMap = std::move(map);
        Touch();
        return *this;
    }
    StampedMap& operator=(std::initializer_list<value_type> values)
    {
        mMap = values;
        Touch();
        return *this;
    }

    /// Changes whenever the set of keys may have changed.
    uint64_t Stamp() const noexcept { return mStamp; }

    operator const Map&() const noexcept { return mMap; }
    const Map& AsMap() const noexcept { return mMap; }

    // Reads; the non-const iterators change values only.
    bool empty() const noexcept { return mMap.empty(); }
    size_type size() const noexcept { return mMap.size(); }
    iterator begin() noexcept { return mMap.begin(); }
    iterator end() noexcept { return mMap.end(); }
    const_iterator begin() const noexcept { return mMap.begin(); }
    const_iterator end() const noexcept { return mMap.end(); }
    const_iterator cbegin() const noexcept { return mMap.cbegin(); }
    const_iterator cend() const noexcept { return mMap.cend(); }
    auto rbegin() const noexcept { return mMap.rbegin(); }
    auto rend() const noexcept { return mMap.rend(); }
    template <typename K>
    iterator find(const K& key) { return mMap.find(key); }
    template <typename K>
    const_iterator find(const K& key) const { return mMap.find(key); }
    template <typename K>
    iterator lower_bound(const K& key) { return mMap.lower_bound(key); }
    template <typename K>
    const_iterator lower_bound(const K& key) const { return mMap.lower_bound(key); }
    template <typename K>
    iterator upper_bound(const K& key) { return mMap.upper_bound(key); }
    template <typename K>
    const_iterator upper_bound(const K& key) const { return mMap.upper_bound(key); }
    template <typename K>
    size_type count(const K& key) const { return mMap.count(key); }
    template <typename K>
    bool contains(const K& key) const { return mMap.contains(key); }
    T& at(const key_type& key) { return mMap.at(key); }
    const T& at(const key_type& key) const { return mMap.at(key); }

    // Writers of the key set.
    T& operator[](const key_type& key)
    {
        Touch();
        return mMap[key];
    }
    T& operator[](key_type&& key)
    {
        Touch();
        return mMap[std::move(key)];
    }
    template <typename... Args>
    auto insert(Args&&... args)
    {
        Touch();
        return mMap.insert(std::forward<Args>(args)...);
    }
    template <typename... Args>
    auto emplace(Args&&... args)
    {
        Touch();
        return mMap.emplace(std::forward<Args>(args)...);
    }
    template <typename... Args>
    auto try_emplace(Args&&... args)
    {
        Touch();
        return mMap.try_emplace(std::forward<Args>(args)...);
    }
    template <typename... Args>
    auto insert_or_assign(Args&&... args)
    {
        Touch();
        return mMap.insert_or_assign(std::forward<Args>(args)...);
    }
    size_type erase(const key_type& key)
    {
        Touch();
        return mMap.erase(key);
    }
    iterator erase(const_iterator at)
    {
        Touch();
        return mMap.erase(at);
    }
    iterator erase(iterator at)
    {
        Touch();
        return mMap.erase(at);
    }
    iterator erase(const_iterator first, const_iterator last)
    {
        Touch();
        return mMap.erase(first, last);
    }
    template <typename K>
    auto extract(K&& at)
    {
        Touch();
        return mMap.extract(std::forward<K>(at));
    }
    void clear() noexcept
    {
        Touch();
        mMap.clear();
    }
    void swap(StampedMap& other) noexcept
    {
        mMap.swap(other.mMap);
        Touch();
        other.Touch();
    }

    friend bool operator==(const StampedMap& a, const StampedMap& b) { return a.mMap == b.mMap; }
    friend bool operator==(const StampedMap& a, const Map& b) { return a.mMap == b; }

private:
    static uint64_t NextStamp() noexcept
    {
        static std::atomic<uint64_t> counter{0};
        return counter.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    void Touch() noexcept { mStamp = NextStamp(); }

    Map mMap;
    uint64_t mStamp = NextStamp();
};

} // namespace Corvane::JuceCorvaneLib
