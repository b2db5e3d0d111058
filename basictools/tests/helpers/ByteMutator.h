#pragma once

// The seeded mutator of the readers' mutation tests: each call changes a copy of a real file by
// one to four edits, so that most results stay close enough to the format to reach deep into
// its reader. The same seed gives the same files, so a failing run names its case.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace Corvane
{

class ByteMutator
{
public:
    explicit ByteMutator(std::uint32_t seed) : mRandom(seed) {}

    /// `original` with one to four of: a byte set, a bit flipped, a byte removed, a byte or a
    /// token inserted (markup, references, numbers at the edges of their types), a run copied
    /// over another place, a 32-bit field set to an extreme, the end cut.
    std::string Mutate(std::string_view original)
    {
        std::string bytes(original);
        const int edits = 1 + static_cast<int>(Below(4));
        for (int edit = 0; edit < edits; ++edit)
            Edit(bytes);
        return bytes;
    }

private:
    std::size_t Below(std::size_t bound) { return bound == 0 ? 0 : static_cast<std::size_t>(mRandom() % bound); }

    void Edit(std::string& bytes)
    {
        static constexpr std::array<std::string_view, 24> kTokens = {
            "<", ">", "/>", "</", "\"", "'", "=", "&", "&#0;", "&#xFFFF;", "<!--", "<![CDATA[",
            "-1", "0", "4294967295", "2147483648", "1e308", "nan", "-inf", "\xE0\x80\x80", "\xFF", "{", "}", ","};
        static constexpr std::array<std::uint32_t, 5> kExtremes = {0u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u,
                                                                   0x0000FFFFu};
        const std::size_t at = Below(bytes.size() + 1);
        switch (Below(8))
        {
        case 0:
            if (at < bytes.size())
                bytes[at] = static_cast<char>(mRandom());
            break;
        case 1:
            if (at < bytes.size())
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << Below(8)));
            break;
        case 2:
            if (at < bytes.size())
                bytes.erase(at, 1 + Below(8));
            break;
        case 3:
            bytes.insert(at, 1, static_cast<char>(mRandom()));
            break;
        case 4:
            bytes.insert(at, kTokens[Below(kTokens.size())]);
            break;
        case 5:
            if (!bytes.empty())
            {
                const std::size_t from = Below(bytes.size());
                const std::size_t length = 1 + Below(std::min<std::size_t>(64, bytes.size() - from));
                const std::string run = bytes.substr(from, length);
                bytes.replace(std::min(at, bytes.size()), run.size(), run);
            }
            break;
        case 6:
            if (at + 4 <= bytes.size())
            {
                const std::uint32_t value = kExtremes[Below(kExtremes.size())];
                for (int i = 0; i < 4; ++i)
                    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
            }
            break;
        default:
            bytes.resize(at);
            break;
        }
    }

    std::mt19937 mRandom;
};

} // namespace Corvane
