#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Corvane
{

/// 64-bit FNV-1a (standard offset basis and prime: each byte XORed in, then multiplied).
constexpr std::uint64_t Fnv1a64(std::string_view bytes) noexcept
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char byte : bytes)
    {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ull;
    }
    return hash;
}

/// 64-bit FNV-1a over the four bytes of a 32-bit word, lowest byte first.
constexpr std::uint64_t Fnv1a64(std::uint32_t word) noexcept
{
    std::uint64_t hash = 14695981039346656037ull;
    for (int shift = 0; shift < 32; shift += 8)
    {
        hash ^= (word >> shift) & 0xffu;
        hash *= 1099511628211ull;
    }
    return hash;
}

/// The hasher of the text-keyed hash maps that hash names with 64-bit FNV-1a. Transparent: with
/// std::equal_to<> a map finds a std::string_view without building a string.
struct Fnv1aTextHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return static_cast<std::size_t>(Fnv1a64(text)); }
};

/// The hasher of the hash maps keyed by a 32-bit identifier: 64-bit FNV-1a over its four bytes.
struct Fnv1aIdHash
{
    std::size_t operator()(std::uint32_t id) const noexcept { return static_cast<std::size_t>(Fnv1a64(id)); }
};

} // namespace Corvane
