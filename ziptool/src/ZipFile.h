#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::zip
{

/// One central-directory record, fields in the order of the file format.
struct ZipDirectoryEntry
{
    uint16_t versionMadeBy = 0;
    uint16_t versionNeeded = 0;
    uint16_t flags = 0;
    uint16_t compressionMethod = 0;
    uint16_t lastModTime = 0;
    uint16_t lastModDate = 0;
    uint32_t crc32 = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint16_t diskNumberStart = 0;
    uint16_t internalAttributes = 0;
    uint32_t externalAttributes = 0;
    uint32_t localHeaderOffset = 0;
    std::string name;
    std::string extraField;
    std::string comment;

    /// Size of the record in the file: 46 bytes and the three strings.
    uint64_t RecordSize() const noexcept { return 46u + name.size() + extraField.size() + comment.size(); }

    /// Reads one record at the stream's position. Raises CException on a wrong signature, on a
    /// short read, or when the record's strings would pass `bytesLeft` bytes.
    void Read(std::istream& in, uint64_t bytesLeft = UINT64_MAX);
    /// Writes the record at the stream's position.
    void Write(std::ostream& out) const;
};

/// The zip container of preset bundles, held whole in memory.
///
/// The writer makes stored entries only, one disk, no ZIP64, no extra fields, no comments. The
/// reader takes such archives and those of common zip tools (extra fields, comments, deflated
/// entries); every size, offset and count it reads is checked against the bytes the stream
/// holds and against fixed caps before anything is allocated, each entry's CRC-32 is checked,
/// and names that are not safe relative paths (IsSafeRelativePath), as well as symbolic links,
/// are refused.
/// Errors are logged (category "common") and raised as CException.
///
/// Used by one thread at a time.
class ZipFile
{
public:
    /// Fills the broken-down local time of now; false when it cannot be obtained.
    using Clock = std::function<bool(std::tm& now)>;

    /// The most bytes one entry may hold once read (inflated) and the most the entries of one
    /// archive may declare together: the format's 32-bit sizes, the bounds AddFile and Write
    /// keep, so that every archive this class writes reads back. An archive declaring more is
    /// refused before anything is inflated; an entry is never inflated past its declared size.
    static constexpr uint64_t kMaxEntryBytes = 0xFFFFFFFFull;
    static constexpr uint64_t kMaxTotalBytes = kMaxEntryBytes;
    /// Deflate cannot shrink data more than about 1032 times: a larger declared ratio is a bomb.
    static constexpr uint64_t kMaxDeflateRatio = 1032;

    /// An empty archive taking the time of new entries from `clock` (the local time by default).
    explicit ZipFile(Clock clock = {});

    /// Adds the whole content of `content`'s buffer, whatever its read position, as a stored
    /// entry named `name` (bytes as given). False, with a log line and nothing changed, when
    /// the name is taken, the clock fails, the stream cannot be read, or the entry would pass
    /// the format's limits (names of 65535 bytes, 65535 entries, 4 GiB of content or archive).
    bool AddFile(const std::string& name, std::istream& content);

    /// Writes the archive from position 0 of `out`. Raises CException when a directory entry has
    /// no data or the archive passes the format's limits.
    std::ostream& Write(std::ostream& out) const;

    /// Reads an archive from `in` (seekable) and adds its entries. A stream that does not begin
    /// with a local header logs a warning and adds nothing. Raises CException on a malformed
    /// archive; the directory records that passed their checks and the entry data read before
    /// the error stay in the object. Of two entries of one name, the first data stays.
    ZipFile& Read(std::istream& in);

    /// The directory part of Read: checks the archive's records one by one (name, link, method,
    /// declared sizes against their compression and together against kMaxTotalBytes, a local header
    /// of its own at its offset: two records sharing or overlapping one local header are
    /// refused) without inflating anything, and appends each to mDirectoryEntries once it has
    /// passed. The entries are then read one at a time with ReadFileData. Returns how many
    /// records were appended.
    size_t ReadDirectory(std::istream& in);

    /// The data of `entry` (inflated when it is deflated, never past its declared size), checked
    /// against its local header and its CRC-32. Raises CException on any mismatch.
    std::string ReadFileData(const ZipDirectoryEntry& entry, std::istream& in) const;

    /// The CRC-32 of the zip format.
    static uint32_t Crc32(std::string_view bytes) noexcept;
    /// DOS time (hour·2048 + minute·32 + second/2) and date ((year−1980)·512 + month·32 + day).
    static void ToDosTime(const std::tm& time, uint16_t& dosTime, uint16_t& dosDate) noexcept;

    std::map<std::string, std::string> mDatas;         ///< entry name -> data, byte-wise name order
    std::vector<ZipDirectoryEntry> mDirectoryEntries;  ///< in add order (writer) or directory order

private:
    /// Raises CException for a record that may not be read: unsafe name, link, unknown method,
    /// declared size past what its compression can give (a record's 32 bits cannot pass
    /// kMaxEntryBytes).
    static void CheckEntry(const ZipDirectoryEntry& entry);

    Clock mClock;
};

} // namespace Corvane::zip
