#pragma once

#include "helpers/ArchiveFixture.h"

#include <cstdint>
#include <string>

/// Hand-written preset archives of the older class versions, as old files hold them.

/// An identity of class version `v` (1 to 9) after its preamble, the way old files hold it.
inline void AppendId(ArchiveFixture& a, unsigned v, unsigned library, std::uint64_t sampleDuration,
              const std::string& metadataKey, const std::string& metadataValue)
{
    auto count = [&](int n) {
        a.Num(n);
        if (library > 3)
            a.Num(0);
    };
    a.Text("Grand").Text("Main").Num(16).Text("Ann").Text("Bass");
    a.Preamble(0);
    count(1);
    a.Text("Warm");
    a.Num(1).Num(0).Text("").Num(123).Text("1.2.3");
    if (v >= 2)
        a.Num(7).Num(8).Num(9).Num(5);
    if (v >= 4)
        a.Num(2);
    if (v >= 5)
    {
        a.Preamble(0);
        count(1);
        a.Num(42).Text("xx");
    }
    if (v == 6)
        a.Num(static_cast<std::int64_t>(sampleDuration));
    if (v >= 7)
    {
        a.Preamble(0);
        count(metadataKey.empty() ? 0 : 1);
        if (!metadataKey.empty())
            a.Preamble(0).Text(metadataKey).Text(metadataValue);
    }
    if (v == 8 || v == 9)
    {
        count(1); // the list type already appeared as legacyCharacteristics
        a.Text("dropped");
    }
    if (v == 9)
        a.Num(4);
}

/// A whole preset archive: PresetData version `p` with an identity of version `v`.
inline std::string PresetArchive(unsigned p, unsigned v, unsigned library = 10, std::uint64_t sampleDuration = 0,
                          const std::string& metadataKey = "", const std::string& metadataValue = "")
{
    ArchiveFixture a(library);
    auto count = [&](int n, int itemVersion) {
        a.Num(n);
        if (library > 3)
            a.Num(itemVersion);
    };
    a.Preamble(p).Preamble(v);
    AppendId(a, v, library, sampleDuration, metadataKey, metadataValue);
    a.Preamble(0);
    count(0, 7); // parts
    if (p >= 3)
    {
        a.Preamble(0);
        count(0, 0);
    }
    a.Preamble(0);
    count(1, 0);
    a.Preamble(0).Text("p").Raw("0.25");
    if (v < 7)
        a.Preamble(0);
    count(0, 0); // textValues
    return a.Str();
}

/// A preset archive of class version 0 with an identity of version 0: head (flags, mode), name,
/// sound designer, legacy type and factory flag only, one parameter "p" = 0.25.
inline std::string PresetArchiveVersion0(const std::string& name, const std::string& legacyType, bool factory)
{
    ArchiveFixture a;
    a.Preamble(0).Num(1).Num(2).Num(3).Num(0).Num(0);
    a.Preamble(0).Text(name).Text("Ann").Text(legacyType).Num(factory ? 1 : 0);
    a.Preamble(0).Num(0).Num(7); // parts
    a.Preamble(0).Num(1).Num(0);
    a.Preamble(0).Text("p").Raw("0.25");
    a.Preamble(0).Num(0).Num(0); // textValues
    return a.Str();
}
