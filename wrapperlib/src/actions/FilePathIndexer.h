#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Corvane
{

/// The indexed sample folders of a samples manager: 16 entries whose positions are stable, so a
/// sample record can name its folder by index. Folders are kept as UTF-8 text with '/'
/// separators in lexically normal form; an empty text marks a free entry.
class FilePathIndexer
{
public:
    static constexpr int32_t kCapacity = 16;
    /// Longest folder text that AddFolder takes, before normalisation.
    static constexpr size_t kMaxAddedFolderLength = 258;
    /// Longest folder text that an entry holds.
    static constexpr size_t kMaxFolderLength = 260;

    FilePathIndexer() = default;
    virtual ~FilePathIndexer() = default;

    /// Gives the index of the folder, indexing it in the first free entry when it is new. False
    /// with index -1 when the text is too long or the table is full.
    bool AddFolder(std::string_view folder, int32_t& outIndex);
    /// Replaces entry `index`, or frees it for an empty text. False for an index outside 0..15
    /// or a text that is too long.
    bool SetFolder(int32_t index, std::string_view folder);
    /// The folder of a filled entry (status 0), or status 3 ("Path not found in indexer").
    int32_t GetFolder(int32_t index, std::string& outFolder) const;

    /// The filled entry whose folder contains `fullPath` (a weakly canonical generic text),
    /// compared element by element after making each folder weakly canonical too; every entry
    /// is looked at, free ones in between are skipped. Found: the folder, the path relative to
    /// it and the entry's index. Not found: empty folder, the whole path and index -1.
    bool FindFolderContaining(const std::string& fullPath, std::string& outFolder, std::string& outRelative,
                              int32_t& outIndex) const;

    int32_t GetCount() const noexcept { return mCount; }

private:
    int32_t mCount = 0;
    std::array<std::string, kCapacity> mFolders;
};

} // namespace Corvane
