/*
 * Unpacks a zip archive into a folder and packs a folder into one. Unpacking checks the entry
 * count, target paths and free space before it creates anything, then writes entry by entry while
 * recording what it creates, so that a later failure can remove it. Packing builds the archive in
 * memory and writes it in one step at the end. Both report a standard exception as false plus its
 * text in error.
 */
#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <sstream>

#include "basictools/common/Paths.h"
#include "basictools/xml/AtomicFileWrite.h"
#include "jucecorvanelib/src/PresetBrowser/PresetIndex.h"
#include "jucecorvanelib/src/UserPresets/PlaylistHelpers.h"
#include "ziptool/src/ZipFile.h"

namespace Corvane::JuceCorvaneLib
{
namespace fs = std::filesystem;

namespace
{
std::atomic<PlaylistStepFailure> gStepFailure{PlaylistStepFailure::kNone};
} // namespace

void SetPlaylistStepFailureForTesting(PlaylistStepFailure failure)
{
    gStepFailure = failure;
}

// Asking for kNone gives false even though it is the stored default, so it never counts as a
// failure.
bool PlaylistStepFails(PlaylistStepFailure failure)
{
    return failure != PlaylistStepFailure::kNone && gStepFailure == failure;
}

// Backslashes are replaced by hand because on POSIX they are ordinary characters that
// generic_string would keep.
std::string GenericText(const fs::path& path)
{
    std::string text = path.string();
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// Puts & before each quote and each &, so a"b&c becomes "a&"b&&c" with its outer quotes.
std::string QuotedText(const fs::path& path)
{
    std::string out = "\"";
    for (const char c : GenericText(path))
    {
        if (c == '"' || c == '&')
            out += '&';
        out += c;
    }
    return out + "\"";
}

namespace
{

/// What one unpack created, so that a refused archive can be taken away again.
class CreatedPaths
{
public:
    // Also runs while an exception unwinds, hence the error code instead of a throw. fs::remove
    // deletes a folder only when it is empty, so one that holds anything else stays.
    ~CreatedPaths()
    {
        if (mKeep)
            return;
        std::error_code ignored;
        for (auto it = mPaths.rbegin(); it != mPaths.rend(); ++it)
            fs::remove(*it, ignored); // files first, then their (emptied) folders
    }

    void CreateFolders(const fs::path& folder)
    {
        // Collected from the deepest folder upwards and stored reversed. If only a exists, a/b/c
        // gives c, b here and b, c in mPaths, so the destructor removes c before b.
        std::vector<fs::path> missing;
        for (fs::path walk = folder; !walk.empty() && !fs::exists(fs::symlink_status(walk)); walk = walk.parent_path())
        {
            missing.push_back(walk);
            // A root is its own parent; without this check the walk would not end.
            if (walk == walk.parent_path())
                break;
        }
        fs::create_directories(folder);
        mPaths.insert(mPaths.end(), missing.rbegin(), missing.rend());
    }

    void AddFile(const fs::path& file) { mPaths.push_back(file); }
    void Keep() { mKeep = true; }

private:
    std::vector<fs::path> mPaths;
    bool mKeep = false;
};

/// Bytes that may still be written below `folder` (or its nearest existing parent).
std::uintmax_t AvailableBytes(fs::path folder)
{
    // Space can only be queried on an existing path, so this climbs to one, or to the current
    // folder for a relative path. A failed query counts as 0 bytes, which refuses an archive that
    // declares any data.
    std::error_code error;
    while (!folder.empty() && !fs::exists(folder, error) && folder != folder.parent_path())
        folder = folder.parent_path();
    const fs::space_info space = fs::space(folder.empty() ? fs::path(".") : folder, error);
    return error ? 0 : space.available;
}

} // namespace

bool UnpackArchive(const fs::path& archive, const fs::path& destination, std::string& firstEntry, std::string& error,
                   const UnpackProgress& progress)
{
    try
    {
        std::error_code code;
        if (!fs::is_regular_file(archive, code))
            throw std::runtime_error("not a readable file");
        if (fs::file_size(archive) > zip::ZipFile::kMaxTotalBytes)
            throw std::runtime_error("the archive is too large");
        std::ifstream in(archive, std::ios::binary);
        if (!in)
            throw std::runtime_error("cannot open the archive");
        zip::ZipFile zip;
        zip.ReadDirectory(in); // refuses unsafe names, links, shared headers and oversize entries
        if (zip.mDirectoryEntries.size() > kMaxArchiveEntries)
            throw std::runtime_error("the archive holds too many entries");

        // Of two entries of one name the first is unpacked, as Read keeps it.
        const fs::path root = destination.lexically_normal();
        // Sorted by name, not in archive order. The pointers refer into zip.mDirectoryEntries,
        // which must stay unchanged while they are in use.
        std::map<std::string, const zip::ZipDirectoryEntry*> entries;
        std::uint64_t declared = 0;
        for (const zip::ZipDirectoryEntry& entry : zip.mDirectoryEntries)
        {
            // Normalised first so that ".." is resolved before the comparison: below out, the name
            // a/../../x becomes x and is refused.
            const fs::path target = (root / fs::u8path(entry.name)).lexically_normal();
            if (!IsPathLexicallyUnder(target, root))
                throw std::runtime_error("the entry " + entry.name + " leads outside");
            if (entries.emplace(entry.name, &entry).second)
                declared += entry.uncompressedSize;
        }
        if (declared > AvailableBytes(root))
            throw std::runtime_error("not enough free space to unpack the archive");

        firstEntry.clear();
        if (!entries.empty())
        {
            // The smallest name in sort order, without trailing slashes: "Set/" gives "Set", but
            // an archive with only "Set/a.txt" gives "Set/a.txt".
            firstEntry = entries.begin()->first;
            while (!firstEntry.empty() && (firstEntry.back() == '/' || firstEntry.back() == '\\'))
                firstEntry.pop_back();
        }

        // One entry at a time is held in memory; the bytes written are counted against the cap.
        CreatedPaths created;
        created.CreateFolders(root);
        std::uint64_t written = 0;
        for (const auto& [name, entry] : entries)
        {
            const fs::path target = (root / fs::u8path(name)).lexically_normal();
            if (!name.empty() && name.back() == '/')
            {
                created.CreateFolders(target);
                if (progress && !progress(written, declared))
                    throw std::runtime_error("the unpack was cancelled");
                continue;
            }
            const std::string data = zip.ReadFileData(*entry, in);
            written += data.size();
            if (written > zip::ZipFile::kMaxTotalBytes)
                throw std::runtime_error("the archive unpacks to more than its cap");
            // An archive need not list its folders, so a file's parents are created here as well.
            created.CreateFolders(target.parent_path());
            // Must be read before the write, after which the target exists either way. A file that
            // was already there is not recorded, so a rollback does not delete it.
            const bool existed = fs::exists(fs::symlink_status(target, code));
            if (!WriteFileAtomically(target.string(), data))
                throw std::runtime_error("cannot write " + target.generic_string());
            if (!existed)
                created.AddFile(target);
            // Comes after the file is recorded, so cancelling here removes this file too.
            if (progress && !progress(written, declared))
                throw std::runtime_error("the unpack was cancelled");
        }
        // Until this call, leaving the try block by an exception makes the destructor of created
        // undo the unpack.
        created.Keep();
        return true;
    }
    catch (const std::exception& e)
    {
        error = e.what();
        return false;
    }
}

bool PackFolder(const fs::path& folder, const std::string& rootName, const std::string& zipFile, std::string& error,
                bool withRootEntry)
{
    try
    {
        zip::ZipFile zip;
        std::istringstream empty;
        if (withRootEntry && !zip.AddFile(rootName + "/", empty))
            throw std::runtime_error("cannot add " + rootName);
        std::vector<fs::path> items;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            if (!entry.is_symlink())
                items.push_back(entry.path());
        // Directory iteration has no fixed order; sorting makes the entry order repeatable and
        // puts each folder before its contents.
        std::sort(items.begin(), items.end());
        for (const fs::path& item : items)
        {
            const std::string name = JoinPath({rootName, item.lexically_relative(folder).generic_string()});
            if (fs::is_directory(item))
            {
                // A folder is an entry with no data and a trailing slash, the form UnpackArchive
                // recognises. This keeps empty folders in the archive.
                std::istringstream none;
                if (!zip.AddFile(name + "/", none))
                    throw std::runtime_error("cannot add " + name);
                continue;
            }
            std::ifstream in(item, std::ios::binary);
            if (!in || !zip.AddFile(name, in))
                throw std::runtime_error("cannot add " + name);
        }
        std::ostringstream out;
        zip.Write(out);
        if (!WriteFileAtomically(zipFile, out.str()))
            throw std::runtime_error("cannot write " + zipFile);
        return true;
    }
    catch (const std::exception& e)
    {
        error = e.what();
        return false;
    }
}

} // namespace Corvane::JuceCorvaneLib
