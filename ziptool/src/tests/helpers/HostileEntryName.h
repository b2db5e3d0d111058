#pragma once

// Archives holding entry names the writer refuses, for tests of how readers refuse them.

#include "ziptool/src/ZipFile.h"

#include <istream>
#include <string>

namespace Corvane::zip::Testing
{

/// Adds `content` as an entry named `name`, also a name AddFile refuses: it is added under a
/// stand-in name, renamed, and the local headers are laid out again. False when the stand-in
/// cannot be added or the name is taken.
inline bool AddEntryNamedAnything(ZipFile& zip, const std::string& name, std::istream& content)
{
    const std::string standIn = "stand-in-" + std::to_string(zip.mDirectoryEntries.size());
    if (zip.mDatas.count(name) != 0 || !zip.AddFile(standIn, content))
        return false;
    auto data = zip.mDatas.extract(standIn);
    data.key() = name;
    zip.mDatas.insert(std::move(data));
    zip.mDirectoryEntries.back().name = name;
    uint64_t offset = 0;
    for (ZipDirectoryEntry& entry : zip.mDirectoryEntries)
    {
        entry.localHeaderOffset = static_cast<uint32_t>(offset);
        offset += 30 + entry.name.size() + zip.mDatas.at(entry.name).size();
    }
    return true;
}

} // namespace Corvane::zip::Testing
