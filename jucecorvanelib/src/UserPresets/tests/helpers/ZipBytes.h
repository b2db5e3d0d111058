#pragma once

// The bytes of a zip archive built from (name, content) entries, with a change applied to its
// records before they are written (a broken CRC, a declared size, a link's mode).

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ziptool/src/ZipFile.h"

namespace Corvane::JuceCorvaneLib::Testing
{

inline std::string MakeZipBytes(const std::vector<std::pair<std::string, std::string>>& entries,
                                const std::function<void(zip::ZipFile&)>& change = {})
{
    zip::ZipFile zip;
    for (const auto& [name, content] : entries)
    {
        std::istringstream in(content);
        EXPECT_TRUE(zip.AddFile(name, in)) << name;
    }
    if (change)
        change(zip);
    std::ostringstream out;
    zip.Write(out);
    return out.str();
}

} // namespace Corvane::JuceCorvaneLib::Testing
