/*
 * Keeps named files in memory and converts them to and from a ZIP archive. The directory records,
 * in archive order, and the data, found by name, are two members that must agree: AddFile extends
 * both together, and Write looks up the data of each record. Read needs a seekable stream and goes
 * over it twice, first to walk and check the whole directory, then to extract each new entry and
 * compare it with its local header and CRC-32. A malformed archive is logged and thrown as an
 * exception, while AddFile reports a refusal by a log line and false.
 */
#include "ziptool/src/ZipFile.h"

#include "basictools/common/CException.h"
#include "basictools/common/Paths.h"
#include "basictools/common/Utf8Text.h"
#include "basictools/log/CLog.h"

#include <zlib.h>

#include <istream>
#include <ostream>
#include <set>
#include <sstream>

namespace Corvane::zip
{

namespace
{

// Signatures are handled as little-endian numbers: 0x04034b50 stands in the file as the bytes 50
// 4b 03 04.
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
// The three sizes cover only the fixed part of each structure, signature included. Name, extra
// field, comment and data come on top.
constexpr uint64_t kLocalHeaderSize = 30;
constexpr uint64_t kCentralRecordSize = 46;
constexpr uint64_t kEndRecordSize = 22;
constexpr uint64_t kFormatLimit = ZipFile::kMaxTotalBytes; // 32-bit sizes and offsets
// The end record holds the number of entries in 16 bits, as the headers do for the length of a
// name.
constexpr uint64_t kMaxEntries = 65535;
constexpr uint64_t kMaxNameBytes = 65535;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;

/// The one test of entry names: the reader refuses an archive holding another name, so the
/// writer refuses to add one.
bool IsAcceptedEntryName(std::string_view name) noexcept
{
    return IsSafeRelativePath(name);
}

constexpr const char* kZipSource = "ziptool/src/ZipFile";

// Logs before throwing, so the failure is on record even if a caller swallows the exception. All
// failures share this one throw, so the message has to tell them apart.
[[noreturn]] void Fail(const std::string& message)
{
    CLog::GetInstance().Log("common", CLog::kError, message);
    throw CException(message, kZipSource, __LINE__);
}

// Writes the low byte first whatever the byte order of the machine: 0x1234 becomes 34 12.
void Put16(std::ostream& out, uint16_t value)
{
    const char bytes[2] = {static_cast<char>(value & 0xff), static_cast<char>(value >> 8)};
    out.write(bytes, 2);
}

void Put32(std::ostream& out, uint32_t value)
{
    const char bytes[4] = {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff),
                           static_cast<char>((value >> 16) & 0xff), static_cast<char>(value >> 24)};
    out.write(bytes, 4);
}

/// Reads exactly `size` bytes; a short or failed read is an error, never a loop.
void ReadExact(std::istream& in, char* data, uint64_t size)
{
    // Empty names, extra fields and comments end here without touching the stream.
    if (size == 0)
        return;
    in.read(data, static_cast<std::streamsize>(size));
    if (!in || static_cast<uint64_t>(in.gcount()) != size)
        Fail("incorrect file format, the zip file ends early");
}

uint16_t Get16(std::istream& in)
{
    // Unsigned bytes matter: a signed one of 0x80 or more would be sign-extended and would
    // overwrite the upper bits of the result.
    unsigned char bytes[2];
    ReadExact(in, reinterpret_cast<char*>(bytes), 2);
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t Get32(std::istream& in)
{
    unsigned char bytes[4];
    ReadExact(in, reinterpret_cast<char*>(bytes), 4);
    // Each byte is widened before the shift, because a high byte of 0x80 or more shifted by 24
    // would not fit a signed int.
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// Allocates the whole size before reading, so callers first compare a size taken from the file
// with the bytes that are left.
std::string GetBytes(std::istream& in, uint64_t size)
{
    std::string bytes(static_cast<size_t>(size), '\0');
    ReadExact(in, bytes.data(), size);
    return bytes;
}

void SeekTo(std::istream& in, uint64_t position)
{
    // Clears the flags of an earlier read, as a seek on a failed stream would fail too.
    in.clear();
    in.seekg(static_cast<std::streamoff>(position), std::ios::beg);
    if (!in)
        Fail("incorrect file format, cannot seek to " + std::to_string(position) + " in zip file");
}

/// Bytes of a seekable stream; the read position is left at 0.
uint64_t StreamSize(std::istream& in)
{
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    in.seekg(0, std::ios::beg);
    // A stream that cannot seek counts as empty. Callers then see it as too short and need no
    // separate check.
    if (!in || end < 0)
        return 0;
    return static_cast<uint64_t>(end);
}

// The default clock. It returns false if the time cannot be obtained or converted, which makes
// AddFile refuse the file.
bool LocalTime(std::tm& now)
{
    const std::time_t seconds = std::time(nullptr);
    return seconds != static_cast<std::time_t>(-1) && localtime_r(&seconds, &now) != nullptr;
}

bool IsSymbolicLink(const ZipDirectoryEntry& entry) noexcept
{
    // Unix hosts keep the file mode in the upper half of the external attributes.
    constexpr uint16_t kUnixHost = 3;
    constexpr uint32_t kTypeMask = 0170000;
    constexpr uint32_t kLink = 0120000;
    // For example, versionMadeBy 0x0314 has host 3, and attributes 0xA1FF0000 have the mode
    // 0120777 in the upper half. Masked, this is 0120000, a link.
    return (entry.versionMadeBy >> 8) == kUnixHost && ((entry.externalAttributes >> 16) & kTypeMask) == kLink;
}

// Unpacks a whole entry in memory and accepts it only if the stream ends at exactly the declared
// size. The buffer is allocated from that size, so the entry must have passed CheckEntry first.
std::string Inflate(const std::string& compressed, uint32_t declaredSize)
{
    std::string out(declaredSize, '\0');
    z_stream stream{};
    // Negative window bits select raw deflate data: ZIP entries carry no zlib header or checksum.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        Fail("cannot start the zip inflater");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // All the input and all the expected room are given at once, so a single call with Z_FINISH is
    // enough for a well-formed entry.
    int result = inflate(&stream, Z_FINISH);
    // One more byte of room tells a stream that ends exactly at the declared size from one
    // that would go on.
    unsigned char probe = 0;
    // The output is full but the end has not been seen. With a declared size of 5, a stream of 5
    // bytes now ends without using the probe, while one of 6 bytes writes its sixth into it and is
    // rejected.
    if (result == Z_BUF_ERROR && stream.avail_out == 0)
    {
        stream.next_out = &probe;
        stream.avail_out = 1;
        result = inflate(&stream, Z_FINISH);
        if (stream.avail_out == 0)
            result = Z_DATA_ERROR;
    }
    const uLong produced = stream.total_out;
    // Released before the check below, because Fail throws and would leave the inflater's memory
    // allocated.
    inflateEnd(&stream);
    // A stream that ends too early reports Z_STREAM_END as well, so the number of bytes has to be
    // compared too.
    if (result != Z_STREAM_END || produced != declaredSize)
        Fail("incorrect file format, deflated data of zip entry does not match its declared size " +
             std::to_string(declaredSize));
    return out;
}

} // namespace

// Reads one central record from the current position. bytesLeft counts from the record's signature
// to the end of the stream.
void ZipDirectoryEntry::Read(std::istream& in, uint64_t bytesLeft)
{
    if (bytesLeft < kCentralRecordSize)
        Fail("incorrect file format, the zip file ends early");
    const uint32_t signature = Get32(in);
    if (signature != kCentralSignature)
        Fail("incorrect file format, signature of dir central in zip file is " + std::to_string(signature));
    versionMadeBy = Get16(in);
    versionNeeded = Get16(in);
    flags = Get16(in);
    compressionMethod = Get16(in);
    lastModTime = Get16(in);
    lastModDate = Get16(in);
    crc32 = Get32(in);
    compressedSize = Get32(in);
    uncompressedSize = Get32(in);
    const uint16_t nameLength = Get16(in);
    const uint16_t extraLength = Get16(in);
    const uint16_t commentLength = Get16(in);
    diskNumberStart = Get16(in);
    internalAttributes = Get16(in);
    externalAttributes = Get32(in);
    localHeaderOffset = Get32(in);
    // The sum is formed in 64 bits, and the subtraction cannot wrap because at least the fixed
    // part was available above. Checking before the three reads keeps them from asking for more
    // than the stream holds.
    if (uint64_t{nameLength} + extraLength + commentLength > bytesLeft - kCentralRecordSize)
        Fail("incorrect file format, a central directory record of the zip file passes its end");
    name = GetBytes(in, nameLength);
    extraField = GetBytes(in, extraLength);
    comment = GetBytes(in, commentLength);
}

// Writes the fields in the order in which Read takes them, so the two must be changed together.
// The lengths come from the strings themselves and must fit 16 bits.
void ZipDirectoryEntry::Write(std::ostream& out) const
{
    Put32(out, kCentralSignature);
    Put16(out, versionMadeBy);
    Put16(out, versionNeeded);
    Put16(out, flags);
    Put16(out, compressionMethod);
    Put16(out, lastModTime);
    Put16(out, lastModDate);
    Put32(out, crc32);
    Put32(out, compressedSize);
    Put32(out, uncompressedSize);
    Put16(out, static_cast<uint16_t>(name.size()));
    Put16(out, static_cast<uint16_t>(extraField.size()));
    Put16(out, static_cast<uint16_t>(comment.size()));
    Put16(out, diskNumberStart);
    Put16(out, internalAttributes);
    Put32(out, externalAttributes);
    Put32(out, localHeaderOffset);
    out.write(name.data(), static_cast<std::streamsize>(name.size()));
    out.write(extraField.data(), static_cast<std::streamsize>(extraField.size()));
    out.write(comment.data(), static_cast<std::streamsize>(comment.size()));
}

// An empty clock is replaced by LocalTime, so mClock can be called without a test. Passing a clock
// makes the time stamps predictable.
ZipFile::ZipFile(Clock clock) : mClock(clock ? std::move(clock) : Clock(&LocalTime)) {}

uint32_t ZipFile::Crc32(std::string_view bytes) noexcept
{
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes 32-bit lengths: feed large inputs in pieces.
    while (!bytes.empty())
    {
        const size_t piece = std::min<size_t>(bytes.size(), 1u << 30);
        // The running value goes into the next call, so the pieces give the same result as one
        // call: 2.5 GiB takes three calls.
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(piece));
        bytes.remove_prefix(piece);
    }
    return static_cast<uint32_t>(crc);
}

// Packs the fields into bits: 13:45:30 gives 13 * 2048 + 45 * 32 + 15 = 28079, and 15 March 2024
// gives 44 * 512 + 3 * 32 + 15 = 22639. Seconds are halved, so odd ones are rounded down. Years
// count from 1980 in seven bits, so the date must lie between 1980 and 2107.
void ZipFile::ToDosTime(const std::tm& time, uint16_t& dosTime, uint16_t& dosDate) noexcept
{
    dosTime = static_cast<uint16_t>(time.tm_hour * 2048 + time.tm_min * 32 + time.tm_sec / 2);
    dosDate = static_cast<uint16_t>((time.tm_year + 1900 - 1980) * 512 + (time.tm_mon + 1) * 32 + time.tm_mday);
}

// Takes the whole content of the stream under `name`. All checks come before the first change, so
// a return of false leaves the records and the data as they were.
bool ZipFile::AddFile(const std::string& name, std::istream& content)
{
    // Names are the key of the data map, so a second file of the same name is refused and the
    // first one kept.
    if (mDatas.count(name) != 0)
    {
        CLog::GetInstance().Log("common", CLog::kWarning, "This file ", name, " is already in the ZipFile");
        return false;
    }
    // The limit itself is allowed: the 65535th entry is still added, the next one is not.
    if (name.size() > kMaxNameBytes || mDirectoryEntries.size() >= kMaxEntries)
    {
        CLog::GetInstance().Log("common", CLog::kError, "This file ", name,
                                " cannot be added: the ZipFile holds at most 65535 entries with names of at most "
                                "65535 bytes");
        return false;
    }
    if (!IsAcceptedEntryName(name))
    {
        // A refused name may hold anything, so it is cut at the first NUL and its UTF-8 repaired
        // before it goes to the log.
        CLog::GetInstance().Log("common", CLog::kError, "This file ", RepairUtf8(name.substr(0, name.find('\0'))),
                                " cannot be added: a zip entry name is a relative path of UTF-8 names, none of them "
                                "\".\" or \"..\", without control characters or backslashes");
        return false;
    }
    // The clock first: a failure must leave the object as it was.
    std::tm now{};
    if (!mClock(now))
    {
        CLog::GetInstance().Log("internal", CLog::kError, "error retrieving localtime ", kZipSource, ":", __LINE__);
        return false;
    }

    // Works on the stream buffer directly, so flags left on the stream by earlier reads do not
    // matter. Seeking to the end gives the length.
    std::streambuf* buffer = content.rdbuf();
    const std::streamoff end = buffer != nullptr ? std::streamoff(buffer->pubseekoff(0, std::ios::end, std::ios::in)) : std::streamoff(-1);
    // A missing buffer has given -1, so the second test, which uses the buffer, is not reached.
    // That test also rewinds: the content is taken from the start, wherever the caller's position
    // was.
    if (end < 0 || std::streamoff(buffer->pubseekpos(0, std::ios::in)) != 0)
    {
        CLog::GetInstance().Log("common", CLog::kError, "This file ", name, " cannot be read into the ZipFile");
        return false;
    }
    const uint64_t length = static_cast<uint64_t>(end);
    // Adds up what Write puts before the new entry. After a.txt with 10 bytes and b.txt with 20,
    // the next header is at (30 + 5 + 10) + (30 + 5 + 20) = 100. Write emits no local extra field,
    // so none is counted.
    uint64_t offset = 0;
    for (const ZipDirectoryEntry& entry : mDirectoryEntries)
    {
        const auto data = mDatas.find(entry.name);
        if (data == mDatas.end())
        {
            CLog::GetInstance().Log("common", CLog::kWarning, "This file ", entry.name,
                                    " is in the directories entry but not in the data map");
            return false;
        }
        offset += kLocalHeaderSize + entry.name.size() + data->second.size();
    }
    // Length and offset are each tested alone first, so that their sum in the last test cannot
    // wrap around. Memory for the content is allocated only after this.
    if (length > kFormatLimit || offset > kFormatLimit ||
        offset + kLocalHeaderSize + name.size() + length > kFormatLimit)
    {
        CLog::GetInstance().Log("common", CLog::kError, "This file ", name,
                                " cannot be added: the ZipFile would reach 4 GiB");
        return false;
    }
    std::string bytes(static_cast<size_t>(length), '\0');
    // The length was measured by seeking; a source that then delivers fewer bytes is refused
    // instead of being padded with zeros.
    if (buffer->sgetn(bytes.data(), static_cast<std::streamsize>(length)) != static_cast<std::streamsize>(length))
    {
        CLog::GetInstance().Log("common", CLog::kError, "This file ", name, " cannot be read into the ZipFile");
        return false;
    }

    ZipDirectoryEntry entry;
    entry.crc32 = Crc32(bytes);
    // The content is kept uncompressed, so both sizes are the same.
    entry.compressedSize = static_cast<uint32_t>(length);
    entry.uncompressedSize = static_cast<uint32_t>(length);
    ToDosTime(now, entry.lastModTime, entry.lastModDate);
    entry.name = name;
    entry.localHeaderOffset = static_cast<uint32_t>(offset);
    // From here on nothing is refused: data and record are added together, which is what Write
    // relies on.
    mDatas.emplace(name, std::move(bytes));
    mDirectoryEntries.push_back(std::move(entry));
    return true;
}

// Writes the local headers with their data, then the central directory, then the end record. It
// needs a seekable stream, as positions are set and asked for.
std::ostream& ZipFile::Write(std::ostream& out) const
{
    if (mDirectoryEntries.size() > kMaxEntries)
        Fail("ZipFile holds more than 65535 entries");
    // The offsets in the records count from the start of the archive, so it has to begin at
    // position 0.
    out.seekp(0);
    for (const ZipDirectoryEntry& entry : mDirectoryEntries)
    {
        // The record gives the place in the archive and the map gives the bytes; a record without
        // data would make a broken archive, so it is an error.
        const auto data = mDatas.find(entry.name);
        if (data == mDatas.end())
            Fail("ZipFile is corrupted, a directory entry does not exist in datas");
        if (entry.name.size() > kMaxNameBytes)
            Fail("ZipFile entry name longer than 65535 bytes");
        Put32(out, kLocalHeaderSignature);
        Put16(out, entry.versionNeeded);
        Put16(out, entry.flags);
        Put16(out, entry.compressionMethod);
        Put16(out, entry.lastModTime);
        Put16(out, entry.lastModDate);
        Put32(out, entry.crc32);
        Put32(out, entry.compressedSize);
        Put32(out, entry.uncompressedSize);
        Put16(out, static_cast<uint16_t>(entry.name.size()));
        // Local headers get no extra field; an entry's extraField goes only into the central
        // directory.
        Put16(out, 0);
        out.write(entry.name.data(), static_cast<std::streamsize>(entry.name.size()));
        out.write(data->second.data(), static_cast<std::streamsize>(data->second.size()));
    }
    const std::streamoff directoryStart = out.tellp();
    for (const ZipDirectoryEntry& entry : mDirectoryEntries)
        entry.Write(out);
    const std::streamoff directoryEnd = out.tellp();
    // tellp returns -1 on a failed stream, so this also catches write errors in the entries. It
    // must come before the end record, whose 32-bit casts rely on the limit.
    if (directoryStart < 0 || directoryEnd < directoryStart || static_cast<uint64_t>(directoryEnd) > kFormatLimit)
        Fail("ZipFile cannot be written: the archive would reach 4 GiB or the stream failed");
    Put32(out, kEndSignature);
    // Both disk numbers are zero for an archive in one piece. The number of entries then appears
    // twice, for this disk and in total, and ReadDirectory insists that the two agree.
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint16_t>(mDirectoryEntries.size()));
    Put16(out, static_cast<uint16_t>(mDirectoryEntries.size()));
    Put32(out, static_cast<uint32_t>(directoryEnd - directoryStart));
    Put32(out, static_cast<uint32_t>(directoryStart));
    // Length of the archive comment, which is empty.
    Put16(out, 0);
    return out;
}

// Adds the archive's entries to those already held and returns the object for chaining.
ZipFile& ZipFile::Read(std::istream& in)
{
    const size_t added = ReadDirectory(in);
    // The new records are the last `added` ones: with 3 held before and 2 read, the loop handles
    // indexes 3 and 4.
    for (size_t i = mDirectoryEntries.size() - added; i < mDirectoryEntries.size(); ++i)
    {
        const ZipDirectoryEntry& entry = mDirectoryEntries[i];
        std::string data = ReadFileData(entry, in);
        mDatas.emplace(entry.name, std::move(data)); // a name seen before keeps its first data
    }
    return *this;
}

// Walks the archive from signature to signature to find where each part lies, then goes back to
// the directory and reads and checks its records. Returns the number of records appended, 0 if the
// stream does not begin with a local header.
size_t ZipFile::ReadDirectory(std::istream& in)
{
    const uint64_t size = StreamSize(in);
    uint32_t signature = 0;
    // Reads the first signature without Get32, which would throw on a short read. An empty or
    // foreign stream is meant to give only a warning.
    if (size >= 4)
    {
        unsigned char bytes[4] = {};
        in.read(reinterpret_cast<char*>(bytes), 4);
        if (in)
            signature = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                        (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    }
    if (signature != kLocalHeaderSignature)
    {
        CLog::GetInstance().Log("common", CLog::kWarning, "there is no data in this zip, or it is corrupted");
        return 0;
    }

    // Local headers: each step moves at least 30 bytes on and stays inside the stream. Their
    // positions are where the records' offsets must point.
    uint64_t position = 0;
    std::set<uint64_t> localHeaders;
    while (signature == kLocalHeaderSignature)
    {
        localHeaders.insert(position);
        // The subtraction cannot wrap: each step below leaves at least 4 bytes between the
        // position and the end.
        if (size - position < kLocalHeaderSize)
            Fail("incorrect file format, a local header of the zip file passes its end");
        // The compressed size starts 18 bytes into the header: the signature takes 4, five 16-bit
        // fields 10 and the CRC 4. The uncompressed size after it is read only to move past it.
        SeekTo(in, position + 18);
        const uint32_t compressedSize = Get32(in);
        Get32(in);
        const uint16_t nameLength = Get16(in);
        const uint16_t extraLength = Get16(in);
        // Computed in 64 bits, so sizes from the file cannot wrap it. A header at 0 with a 5-byte
        // name, no extra field and 10 bytes of data puts the next signature at 45.
        const uint64_t next = position + kLocalHeaderSize + nameLength + extraLength + compressedSize;
        // The 4 extra bytes are the next signature, which must follow because a valid archive does
        // not end after an entry's data.
        if (next + 4 > size)
            Fail("incorrect file format, the data of a zip entry passes the end of the file");
        position = next;
        SeekTo(in, position);
        signature = Get32(in);
    }
    const uint64_t parsedDirectoryStart = position;

    // Central directory records.
    uint64_t records = 0;
    while (signature == kCentralSignature)
    {
        if (size - position < kCentralRecordSize)
            Fail("incorrect file format, a central directory record of the zip file passes its end");
        // The three lengths start 28 bytes into the record. They are enough to find the next one;
        // the fields themselves are read later by ZipDirectoryEntry::Read.
        SeekTo(in, position + 28);
        const uint16_t nameLength = Get16(in);
        const uint16_t extraLength = Get16(in);
        const uint16_t commentLength = Get16(in);
        const uint64_t next = position + kCentralRecordSize + nameLength + extraLength + commentLength;
        if (next + 4 > size)
            Fail("incorrect file format, a central directory record of the zip file passes its end");
        position = next;
        ++records;
        SeekTo(in, position);
        signature = Get32(in);
    }

    // The walk stops at the first signature that is not a central record, and only the end record
    // may stand there.
    if (signature != kEndSignature)
        Fail("incorrect file format, signature of end dir central in zip file is " + std::to_string(signature));
    if (size - position < kEndRecordSize)
        Fail("incorrect file format, the end record of the zip file passes its end");
    // The stream is just behind the end record's signature, so its fields can be read without
    // another seek.
    const uint16_t disk = Get16(in);
    const uint16_t directoryDisk = Get16(in);
    if (disk != 0 || directoryDisk != 0)
        Fail("We dont support more than one disk, this disk id is " + std::to_string(disk) +
             "the central dir records start on disk " + std::to_string(directoryDisk));
    const uint16_t entriesOnDisk = Get16(in);
    const uint16_t totalEntries = Get16(in);
    if (entriesOnDisk != totalEntries)
        Fail("We dont support more than one disk, this disk id is ");
    Get32(in); // directory size, not needed
    const uint32_t directoryOffset = Get32(in);
    // A difference is only logged. The position found by walking is the one used from here on.
    if (directoryOffset != parsedDirectoryStart)
        CLog::GetInstance().Log("common", CLog::kError,
                                "the position of the central directory computed by parsing the file and the one "
                                "using the end central dir are different");

    // Every record is checked before any entry is inflated, so that a bomb costs no more than
    // reading its directory.
    SeekTo(in, parsedDirectoryStart);
    // Follows the stream through the records, so that each Read learns how many bytes are left.
    uint64_t recordPosition = parsedDirectoryStart;
    uint64_t total = 0;
    size_t appended = 0;
    for (uint16_t i = 0; i < entriesOnDisk; ++i)
    {
        // The walk above stopped at the end record: an entry announced beyond the records reads it.
        if (i == records)
            Fail("incorrect file format, signature of dir central in zip file is " + std::to_string(kEndSignature));
        ZipDirectoryEntry entry;
        entry.Read(in, size - recordPosition);
        recordPosition += entry.RecordSize();
        CheckEntry(entry);
        // A 64-bit sum: 65535 entries of 32-bit sizes cannot overflow it.
        total += entry.uncompressedSize;
        if (total > kMaxTotalBytes)
            Fail("incorrect file format, the zip file's entries hold more than " + std::to_string(kMaxTotalBytes) +
                 " bytes");
        // Each record owns one local header: a shared or overlapping one would be inflated
        // once per record.
        if (localHeaders.erase(entry.localHeaderOffset) == 0)
            Fail("incorrect file format, zip entry " + entry.name +
                 " does not start at a local header of its own");
        // Appended as soon as it has passed, so the records before a bad one stay in the object.
        mDirectoryEntries.push_back(std::move(entry));
        ++appended;
    }
    return appended;
}

// Checks what a record alone can tell, without the stream. ReadDirectory applies it to each
// record, and ReadFileData repeats it, so extraction does not depend on the caller having checked.
void ZipFile::CheckEntry(const ZipDirectoryEntry& entry)
{
    if (!IsAcceptedEntryName(entry.name))
        Fail("incorrect file format, zip entry name refused: " + entry.name.substr(0, entry.name.find('\0')));
    if (IsSymbolicLink(entry))
        Fail("incorrect file format, zip entry " + entry.name + " is a symbolic link");
    if (entry.compressionMethod != kStored && entry.compressionMethod != kDeflated)
        Fail("incorrect file format, compression method " + std::to_string(entry.compressionMethod) + " of zip entry " +
             entry.name + " is not supported");
    // Stored data must have equal sizes. For deflated data the declared size is held to a multiple
    // of the compressed one, which bounds the buffer Inflate allocates. Adding 1ull makes the
    // product 64 bits wide and avoids a limit of zero.
    if (entry.compressionMethod == kStored ? entry.compressedSize != entry.uncompressedSize
                                           : entry.uncompressedSize > (entry.compressedSize + 1ull) * kMaxDeflateRatio)
        Fail("incorrect file format, sizes of zip entry " + entry.name + " do not fit its compression method");
}

// Extracts one entry and returns its uncompressed bytes. It seeks to the record's offset itself,
// so the stream may stand anywhere.
std::string ZipFile::ReadFileData(const ZipDirectoryEntry& entry, std::istream& in) const
{
    CheckEntry(entry);
    const uint64_t size = StreamSize(in);
    const uint64_t offset = entry.localHeaderOffset;
    // The offset is compared first, so that the subtraction cannot wrap.
    if (offset > size || size - offset < kLocalHeaderSize)
        Fail("incorrect file format, the local header of zip entry " + entry.name + " passes the end of the file");
    SeekTo(in, offset);
    const uint32_t signature = Get32(in);
    if (signature != kLocalHeaderSignature)
        Fail("incorrect file format, signature of local header in zip file is " + std::to_string(signature));
    Get16(in); // version needed
    Get16(in); // flags
    const uint16_t method = Get16(in);
    Get16(in); // time
    Get16(in); // date
    const uint32_t crc = Get32(in);
    const uint32_t compressedSize = Get32(in);
    const uint32_t uncompressedSize = Get32(in);
    const uint16_t nameLength = Get16(in);
    const uint16_t extraLength = Get16(in);
    // Checked before the name and the data are read, because both buffers are allocated from
    // lengths in this header.
    if (uint64_t{nameLength} + extraLength + compressedSize > size - offset - kLocalHeaderSize)
        Fail("incorrect file format, the data of zip entry " + entry.name + " passes the end of the file");
    const std::string name = GetBytes(in, nameLength);
    // Skips the local extra field, which is not compared and may differ from the one in the
    // directory.
    SeekTo(in, offset + kLocalHeaderSize + nameLength + extraLength);

    // The local header must repeat the record's values. Inflate and the CRC check below can then
    // use either copy.
    if (crc != entry.crc32 || compressedSize != entry.compressedSize || uncompressedSize != entry.uncompressedSize ||
        method != entry.compressionMethod || name != entry.name)
    {
        std::ostringstream message;
        message << "incorrect local header always " << "<local value>[<directory value>]" << '\n'
                << std::string(284, ' ') << "crc32, compressedsize, uncompressed, compressmethod, filename " << '\n'
                << crc << '[' << entry.crc32 << ']' << '\n'
                << compressedSize << '[' << entry.compressedSize << ']' << '\n'
                << uncompressedSize << '[' << entry.uncompressedSize << ']' << '\n'
                << method << '[' << entry.compressionMethod << ']' << '\n'
                << name << '[' << entry.name << ']' << '\n';
        Fail(message.str());
    }

    std::string data = GetBytes(in, compressedSize);
    if (method == kDeflated)
        data = Inflate(data, uncompressedSize);
    // The CRC covers the uncompressed bytes, so it is computed after inflating and applies to
    // stored and deflated entries alike.
    const uint32_t actual = Crc32(data);
    if (actual != entry.crc32)
        Fail("incorrect file format, CRC-32 of zip entry " + entry.name + " is " + std::to_string(actual) +
             " instead of " + std::to_string(entry.crc32));
    return data;
}

} // namespace Corvane::zip
