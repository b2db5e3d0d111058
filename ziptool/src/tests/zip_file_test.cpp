/*
 * Checks the zip reader and writer byte by byte: archives are built in memory through Archive,
 * patched at offsets taken from the zip layout, and read back through ReadBack or ZipFile::Read.
 * The layout arithmetic rests on three fixed sizes, 30 bytes for a local header, 46 for a central
 * record and 22 for the end record, each of the first two followed by the entry name. Deflated
 * archives start as stored ones whose method, CRC and declared size are then overwritten, so a
 * test can declare values that do not match the data. The malformed cases also check how many
 * directory records stay in the object after the throw. The last part exchanges files with the
 * installed zip tools and reads back very large entries.
 */
#include "ziptool/src/ZipFile.h"
#include "ziptool/src/tests/helpers/HostileEntryName.h"

#include "basictools/common/CException.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <unistd.h>

namespace
{

using Corvane::CException;
using Corvane::zip::ZipDirectoryEntry;
using Corvane::zip::ZipFile;

/// 2024-03-05 14:07:09.
bool FixedClock(std::tm& now)
{
    // Clears the fields not set below, so the result does not depend on what the caller's struct
    // held. tm_year counts from 1900 and tm_mon from 0, so 124 and 2 stand for March 2024.
    now = std::tm{};
    now.tm_year = 2024 - 1900;
    now.tm_mon = 2;
    now.tm_mday = 5;
    now.tm_hour = 14;
    now.tm_min = 7;
    now.tm_sec = 9;
    return true;
}

/// The archive of the entries, names the writer refuses among them.
std::string Archive(const std::vector<std::pair<std::string, std::string>>& entries)
{
    // With the fixed clock the same entries give the same bytes on each run, including the time
    // fields.
    ZipFile zip(&FixedClock);
    for (const auto& [name, data] : entries)
    {
        std::istringstream content(data);
        // An ASSERT macro returns without a value and so does not compile in a function returning
        // a string; EXPECT records the failure and goes on.
        EXPECT_TRUE(Corvane::zip::Testing::AddEntryNamedAnything(zip, name, content));
    }
    std::ostringstream out;
    zip.Write(out);
    return out.str();
}

// Lets the CException of Read pass to the caller, so it suits archives expected to be readable.
// Tests that look at the object after a throw keep their own ZipFile instead.
ZipFile ReadBack(const std::string& bytes)
{
    std::istringstream in(bytes);
    ZipFile zip;
    zip.Read(in);
    return zip;
}

// Reads a little-endian value: bytes E4 70 give 0x70E4. The casts to unsigned char matter where
// char is signed, since E4 would otherwise widen to a negative int and spoil the upper bits. The
// caller must keep at + 1 inside the string, because operator[] does not check.
uint16_t At16(const std::string& bytes, size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// The low half comes first: bytes 50 4B 03 04 give 0x4B50 and 0x0403, together 0x04034B50. The
// upper half is widened to 32 unsigned bits before the shift, so a set top bit does not land in
// the sign bit of an int.
uint32_t At32(const std::string& bytes, size_t at)
{
    return At16(bytes, at) | (static_cast<uint32_t>(At16(bytes, at + 2)) << 16);
}

// Overwrites two bytes in place, low byte first. The length does not change, so offsets computed
// before a patch still hold after it.
void Set16(std::string& bytes, size_t at, uint16_t value)
{
    bytes[at] = static_cast<char>(value & 0xff);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

void Set32(std::string& bytes, size_t at, uint32_t value)
{
    Set16(bytes, at, static_cast<uint16_t>(value & 0xffff));
    Set16(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}

/// A temporary folder removed with the test.
struct TempFolder
{
    TempFolder()
    {
        // mkdtemp writes the chosen name over the six X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/ziptool_test_XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// The stream closes when the function returns, so a command started afterwards sees the content on
// disk. Binary mode keeps the bytes as given.
void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Asks the shell whether it can resolve the name: status 0 means found, and the output is
// discarded. Tests use it to leave out checks whose tool is not installed.
bool HasTool(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

TEST(ZipGolden, EmptyArchiveIsTheEndRecord)
{
    const std::string bytes = Archive({});
    // 4 signature bytes and 18 zeros make the 22 bytes of an end record with no entries and no
    // comment. The zeros come from the count constructor because a literal converted to a string
    // would end at its first NUL.
    const std::string expected("PK\x05\x06" + std::string(18, '\0'));
    EXPECT_EQ(bytes, expected);
}

TEST(ZipGolden, CrcAndDosTime)
{
    EXPECT_EQ(ZipFile::Crc32("abc"), 0x352441C2u);
    EXPECT_EQ(ZipFile::Crc32(""), 0u);
    std::tm now;
    FixedClock(now);
    uint16_t time = 0, date = 0;
    ZipFile::ToDosTime(now, time, date);
    // 14·2048 + 7·32 + 9/2 = 28672 + 224 + 4 = 28900, which is 0x70E4. Seconds are kept in steps
    // of two, so 9 is stored as 4.
    EXPECT_EQ(time, 0x70E4);
    // (2024−1980)·512 + 3·32 + 5 = 22528 + 96 + 5 = 22629, which is 0x5865. The month is 3 here
    // because tm_mon starts at 0.
    EXPECT_EQ(date, 0x5865);
}

TEST(ZipGolden, EntriesInAddOrderAtTheirOffsets)
{
    ZipFile zip(&FixedClock);
    std::istringstream empty(""), abc("abc"), other("xyz12");
    abc.seekg(2); // the whole buffer counts, whatever the read position
    ASSERT_TRUE(zip.AddFile("b", abc));
    ASSERT_TRUE(zip.AddFile("A/empty", empty));
    ASSERT_TRUE(zip.AddFile("a", other));
    std::istringstream again("again");
    {
        Corvane::LogCapture log({"common"});
        EXPECT_FALSE(zip.AddFile("b", again));
        EXPECT_TRUE(log.HasMessage("common", Corvane::CLog::kWarning, "This file b is already in the ZipFile"));
    }
    EXPECT_EQ(zip.mDatas.at("b"), "abc");
    ASSERT_EQ(zip.mDirectoryEntries.size(), 3u);
    EXPECT_EQ(zip.mDirectoryEntries[1].crc32, 0u);
    EXPECT_EQ(zip.mDirectoryEntries[1].compressedSize, 0u);
    EXPECT_EQ(zip.mDirectoryEntries[0].localHeaderOffset, 0u);
    // Entry b takes a 30-byte header, 1 byte of name and 3 of data, so the next header starts at
    // 34. A/empty has 7 bytes of name and no data, which puts the third at 71.
    EXPECT_EQ(zip.mDirectoryEntries[1].localHeaderOffset, 30u + 1 + 3);
    EXPECT_EQ(zip.mDirectoryEntries[2].localHeaderOffset, 34u + 30 + 7);
    // Byte-wise name order in the map: upper case first.
    EXPECT_EQ(zip.mDatas.begin()->first, "A/empty");

    std::ostringstream out;
    zip.Write(out);
    const std::string bytes = out.str();
    EXPECT_EQ(At32(bytes, 0), 0x04034b50u);
    EXPECT_EQ(bytes.substr(30, 1), "b");
    EXPECT_EQ(bytes.substr(31, 3), "abc");
    // In a local header the time is at 10, the date at 12 and the CRC at 14; the name follows at
    // 30 and the data right after it.
    EXPECT_EQ(At32(bytes, 14), 0x352441C2u);
    EXPECT_EQ(At16(bytes, 10), 0x70E4);
    EXPECT_EQ(At16(bytes, 12), 0x5865);
    EXPECT_EQ(bytes.substr(34 + 30, 7), "A/empty");
    // The three local entries take 34, 37 and 36 bytes, so the directory starts at 107. Its
    // records take 47, 53 and 47 bytes, which puts the end record at 254 and the end of the
    // archive at 276.
    const size_t directory = 34 + 37 + 36;
    EXPECT_EQ(At32(bytes, directory), 0x02014b50u);
    EXPECT_EQ(At32(bytes, directory + 42), 0u);
    // The end record is the last 22 bytes because the writer adds no archive comment. Inside it
    // the entry count is at 8, the directory size at 12 and the directory offset at 16.
    const size_t end = bytes.size() - 22;
    EXPECT_EQ(At16(bytes, end + 8), 3);
    EXPECT_EQ(At32(bytes, end + 12), end - directory);
    EXPECT_EQ(At32(bytes, end + 16), directory);

    const ZipFile back = ReadBack(bytes);
    EXPECT_EQ(back.mDatas, zip.mDatas);
    ASSERT_EQ(back.mDirectoryEntries.size(), 3u);
    // The directory keeps the add order b, A/empty, a, while the map sorts the same names as
    // A/empty, a, b.
    EXPECT_EQ(back.mDirectoryEntries[2].name, "a");
}

TEST(ZipAddFile, ClockFailureChangesNothing)
{
    ZipFile zip([](std::tm&) { return false; });
    std::istringstream content("data");
    Corvane::LogCapture log({"internal"});
    EXPECT_FALSE(zip.AddFile("x", content));
    EXPECT_TRUE(zip.mDatas.empty());
    EXPECT_TRUE(zip.mDirectoryEntries.empty());
    // The text, then the source location in the form the exceptions give, not the build's path.
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string columns = " | internal    | error   | error retrieving localtime ";
    ASSERT_NE(lines[0].find(columns), std::string::npos) << lines[0];
    const std::string location = lines[0].substr(lines[0].find(columns) + columns.size());
    // The last colon separates the path from the line number. The number is only required to be
    // positive, so edits that move code inside ZipFile do not break the test.
    const std::size_t colon = location.rfind(':');
    ASSERT_NE(colon, std::string::npos) << lines[0];
    EXPECT_EQ(location.substr(0, colon), "ziptool/src/ZipFile") << lines[0];
    EXPECT_GT(std::atoi(location.c_str() + colon + 1), 0) << lines[0];
}

TEST(ZipAddFile, AnEntryMissingFromTheDataIsWarnedAndNothingIsAdded)
{
    ZipFile zip(&FixedClock);
    std::istringstream first("data");
    ASSERT_TRUE(zip.AddFile("x", first));
    // Emptying the public map leaves the record of x without its data. The next AddFile notices
    // this mismatch although it concerns another entry, and it leaves the record of x in place.
    zip.mDatas.clear();
    Corvane::LogCapture log({"common"});
    std::istringstream second("more");
    EXPECT_FALSE(zip.AddFile("y", second));
    EXPECT_TRUE(log.HasMessage("common", Corvane::CLog::kWarning,
                               "This file x is in the directories entry but not in the data map"));
    EXPECT_EQ(zip.mDirectoryEntries.size(), 1u);
    EXPECT_TRUE(zip.mDatas.empty());
}

TEST(ZipAddFile, NamesPastTheFormatAreRefused)
{
    ZipFile zip(&FixedClock);
    std::istringstream content("data");
    std::string longest; // 65535 bytes in names of 255 bytes
    for (int i = 0; i < 255; ++i)
        longest += std::string(255, 'n') + "/";
    // 255 rounds of 256 bytes give 65280, and these 255 bring the name to 65535, the most a 16-bit
    // length can hold. Each part stays at 255 bytes, since a part of 256 is refused for its own
    // length in the next test.
    longest += std::string(255, 'n');
    ASSERT_EQ(longest.size(), 65535u);
    // One byte more makes 65536. The refused call leaves the stream usable, so the same content
    // serves the call below.
    EXPECT_FALSE(zip.AddFile(longest + "/", content));
    EXPECT_TRUE(zip.AddFile(longest, content));
}

// The writer refuses the names the reader refuses: no archive is written that cannot be read.
TEST(ZipAddFile, NamesTheReaderRefusesAreRefused)
{
    ZipFile zip(&FixedClock);
    std::istringstream content("data");
    // The explicit length 3 keeps the NUL inside a\0b, which would otherwise become just a. E9 at
    // the end of a name is an unfinished UTF-8 sequence and C0 80 is an overlong one, whereas the
    // C3 A9 accepted after the loop is well formed.
    for (const std::string& name :
         {std::string("../x"), std::string("a/../x"), std::string("/etc/x"), std::string("a\\b"), std::string("a\0b", 3),
          std::string("Caf\xE9"), std::string("a/\xC0\x80"), std::string("a\x01"), std::string(256, 'n'), std::string(),
          std::string("/")})
    {
        EXPECT_FALSE(zip.AddFile(name, content)) << name;
        EXPECT_TRUE(zip.mDatas.empty()) << name;
        EXPECT_TRUE(zip.mDirectoryEntries.empty()) << name;
    }
    EXPECT_TRUE(zip.AddFile("Caf\xC3\xA9/x", content));
}

TEST(ZipWrite, EntryWithoutDataRaises)
{
    ZipFile zip(&FixedClock);
    std::istringstream content("data");
    ASSERT_TRUE(zip.AddFile("x", content));
    zip.mDatas.clear();
    std::ostringstream out;
    ExpectCException([&] { zip.Write(out); }, "ZipFile is corrupted, a directory entry does not exist in datas",
                     "ziptool/src/ZipFile");
}

TEST(ZipRead, DuplicateNamesKeepTheFirstData)
{
    // The second entry is renamed (local header and central record) to the first one's name.
    std::string bytes = Archive({{"one", "first"}, {"onf", "secnd"}});
    // The second local header starts at 38, so the last letter of its name is byte 70. The
    // directory starts at 76 and its second record at 125, so the same letter there is byte 173.
    // Both copies have to change because the reader compares the local name with the central one;
    // the CRC covers the data alone and stays right.
    const size_t second = 30 + 3 + 5;
    bytes[second + 30 + 2] = 'e';
    const size_t directory = second + 30 + 3 + 5;
    const size_t secondRecord = directory + 46 + 3;
    bytes[secondRecord + 46 + 2] = 'e';
    const ZipFile zip = ReadBack(bytes);
    // Records are not merged by name: both stay in the directory list, while the map holds one
    // entry with the data of the first.
    EXPECT_EQ(zip.mDirectoryEntries.size(), 2u);
    ASSERT_EQ(zip.mDatas.size(), 1u);
    EXPECT_EQ(zip.mDatas.at("one"), "first");
}

TEST(ZipRead, WrongDirectoryOffsetIsReadFromTheParsedPosition)
{
    std::string bytes = Archive({{"a", "abc"}});
    // The directory offset sits at 16 in the 22-byte end record, which is 6 bytes before the end.
    // This archive has 103 bytes, so 12345 points past it, yet the entry is still read and the
    // difference is only logged.
    Set32(bytes, bytes.size() - 6, 12345);
    Corvane::LogCapture log({"common"});
    EXPECT_EQ(ReadBack(bytes).mDatas.at("a"), "abc");
    EXPECT_TRUE(log.HasMessage("common", Corvane::CLog::kError,
                               "the position of the central directory computed by parsing the file and the one using "
                               "the end central dir are different"));
}

TEST(ZipRead, RecordsAndLocalHeadersWithAWrongSignature)
{
    ZipDirectoryEntry record;
    // 46 bytes are enough for the fixed part of a record, so the signature is what fails and not a
    // short read.
    std::istringstream zeros(std::string(46, '\0'));
    ExpectCException([&] { record.Read(zeros); }, "incorrect file format, signature of dir central in zip file is 0",
                     "ziptool/src/ZipFile");

    std::string bytes = Archive({{"a", "abc"}});
    std::istringstream whole(bytes);
    ZipFile zip;
    // The record comes from the intact bytes and the data is then asked from the damaged ones.
    // Read on the damaged stream would not get this far, since a stream that does not begin with a
    // local header only logs a warning.
    ASSERT_EQ(zip.ReadDirectory(whole), 1u);
    bytes[0] = 'X'; // "XK\3\4"
    std::istringstream damaged(bytes);
    ExpectCException([&] { zip.ReadFileData(zip.mDirectoryEntries.front(), damaged); },
                     "incorrect file format, signature of local header in zip file is " + std::to_string(0x04034B58u),
                     "ziptool/src/ZipFile");
}

TEST(ZipRead, NotAZipGivesAnEmptyObject)
{
    // The last input is what Write gives for a ZipFile without entries. It is a complete archive
    // but has no local header at its start, so it gets the same warning as plain text.
    for (const std::string& bytes : {std::string(), std::string("PK\x03"), std::string("hello, world"),
                                    std::string("PK\x05\x06" + std::string(18, '\0'))})
    {
        Corvane::LogCapture log({"common"});
        const ZipFile zip = ReadBack(bytes);
        EXPECT_TRUE(zip.mDatas.empty());
        EXPECT_TRUE(zip.mDirectoryEntries.empty());
        EXPECT_TRUE(log.HasMessage("common", Corvane::CLog::kWarning, "there is no data in this zip, or it is corrupted"))
            << bytes;
    }
}

namespace
{

/// Raw deflate, as zip stores it, of `size` bytes of `fill`, fed in pieces so that a large
/// input is never held.
std::string Deflate(uint64_t size, char fill)
{
    const std::string piece(std::min<uint64_t>(size, 1u << 20), fill);
    std::string compressed;
    z_stream stream{};
    // Negative window bits select raw deflate, without the zlib header and checksum, which is the
    // form zip entries hold.
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    char out[1 << 16];
    uint64_t left = size;
    int flush = Z_NO_FLUSH;
    do
    {
        const uint64_t take = std::min<uint64_t>(left, piece.size());
        left -= take;
        // Z_FINISH goes with the last piece: 30 MiB take 30 rounds and the thirtieth finishes. A
        // size of 0 still makes one round with no input, so the stream gets its end marker.
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        // Each round starts again at the beginning of the same piece, which works because the
        // whole input is one repeated byte.
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        stream.avail_in = static_cast<uInt>(take);
        // A completely filled buffer means that deflate may hold more output, so it is called
        // again with a fresh buffer. Leaving earlier would drop compressed bytes when the input is
        // replaced.
        do
        {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, flush);
            compressed.append(out, sizeof out - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return compressed;
}

std::string Deflate(const std::string& content)
{
    // The buffer is sized for the worst case with some room to spare, so that one call with
    // Z_FINISH can complete the stream. The string is cut to the bytes really produced afterwards.
    std::string compressed(compressBound(static_cast<uLong>(content.size())) + 64, '\0');
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
    stream.avail_out = static_cast<uInt>(compressed.size());
    deflate(&stream, Z_FINISH);
    compressed.resize(stream.total_out);
    deflateEnd(&stream);
    return compressed;
}

// declaredSize and crc go into the headers as given and are not compared with the compressed
// bytes, which is how the tests declare false values.
struct DeflatedEntry
{
    std::string name;
    std::string compressed;
    uint32_t declaredSize;
    uint32_t crc;
};

/// An archive of deflated entries: written as stored ones, then their headers and records
/// patched to method 8 with the declared size and CRC.
std::string DeflatedArchive(const std::vector<DeflatedEntry>& entries)
{
    std::vector<std::pair<std::string, std::string>> stored;
    for (const DeflatedEntry& entry : entries)
        stored.emplace_back(entry.name, entry.compressed);
    std::string bytes = Archive(stored);
    size_t local = 0;
    size_t central = 0;
    // The directory begins after the last local entry. With names of 1 byte and compressed sizes
    // of 10 and 20, the local headers are at 0 and 41 and the central records at 92 and 139.
    for (const DeflatedEntry& entry : entries)
        central += 30 + entry.name.size() + entry.compressed.size();
    for (const DeflatedEntry& entry : entries)
    {
        // Patches both copies so that they agree: method, CRC and uncompressed size are at 8, 14
        // and 22 in a local header and at 10, 16 and 24 in a central record. The compressed size
        // needs no patch, because the archive was written with the compressed bytes as its stored
        // content.
        for (const auto& [at, shift] : {std::pair{local, size_t{0}}, std::pair{central, size_t{2}}})
        {
            Set16(bytes, at + 8 + shift, 8); // central records have "version made by" first
            Set32(bytes, at + 14 + shift, entry.crc);
            Set32(bytes, at + 22 + shift, entry.declaredSize);
        }
        local += 30 + entry.name.size() + entry.compressed.size();
        central += 46 + entry.name.size();
    }
    return bytes;
}

std::string DeflatedEntryArchive(const std::string& content, uint32_t declaredSize, uint32_t crc)
{
    return DeflatedArchive({{"d", Deflate(content), declaredSize, crc}});
}

} // namespace

TEST(ZipRead, DeflatedEntryIsInflated)
{
    const std::string content(100000, 'z');
    const ZipFile zip = ReadBack(DeflatedEntryArchive(content, 100000, ZipFile::Crc32(content)));
    EXPECT_EQ(zip.mDatas.at("d"), content);
}

// One row of the malformed-archive table. The archive is built by calling make inside the test
// body, so setting up the table costs no archive. A recordsKept of 0 means the refusal came before
// any record was appended; 1 means that one record had already passed the directory checks.
struct BadZip
{
    const char* what;
    std::string message; // the whole text, before its location
    std::function<std::string()> make;
    size_t recordsKept = 0; // directory records left in the object after the throw
};

class ZipBadInput : public ::testing::TestWithParam<BadZip>
{
};

TEST(ZipRead, ErrorsNameTheArchiveSource)
{
    // 14 of the 30 header bytes: the signature is recognised, so this is not taken for a stream
    // without data, and the rest of the header is missing.
    std::istringstream in(std::string("PK\x03\x04") + std::string(10, '\0')); // a local header cut short
    ZipFile zip;
    ExpectCException([&] { zip.Read(in); }, "incorrect file format, a local header of the zip file passes its end",
                     "ziptool/src/ZipFile");
}

TEST_P(ZipBadInput, RaisesACException)
{
    const std::string bytes = GetParam().make();
    std::istringstream in(bytes);
    ZipFile zip;
    // The generated test names are only case0, case1 and so on, so the trace tells which row
    // failed.
    SCOPED_TRACE(GetParam().what);
    ExpectCException([&] { zip.Read(in); }, GetParam().message, "ziptool/src/ZipFile");
    EXPECT_EQ(zip.mDirectoryEntries.size(), GetParam().recordsKept);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZipBadInput,
    ::testing::Values(
        BadZip{"multi-disk", "We dont support more than one disk, this disk id is 1the central dir records start on disk 0",
               [] {
                   std::string b = Archive({{"a", "abc"}});
                   // 18 bytes before the end is position 4 of the end record, the number of this
                   // disk.
                   Set16(b, b.size() - 18, 1);
                   return b;
               }},
        BadZip{"entry counts differ", "We dont support more than one disk, this disk id is ",
               [] {
                   std::string b = Archive({{"a", "abc"}});
                   // Changes the total entry count at 10 of the end record and leaves the count
                   // for this disk, at 8, at 1.
                   Set16(b, b.size() - 12, 2);
                   return b;
               }},
        BadZip{"more entries than records", "incorrect file format, signature of dir central in zip file is 101010256",
               [] {
                   std::string b = Archive({{"a", "abc"}});
                   // Both counts are raised together so that they agree. The reader then looks for
                   // a second record and meets the end record, whose signature 0x06054B50 is the
                   // 101010256 of the message.
                   Set16(b, b.size() - 14, 40000);
                   Set16(b, b.size() - 12, 40000);
                   return b;
               },
               1},
        BadZip{"wrong end signature", "incorrect file format, signature of end dir central in zip file is 117787472",
               [] {
                   std::string b = Archive({{"a", "abc"}});
                   // Turns the top byte of the signature from 6 to 7: 0x07054B50 is 117787472.
                   b[b.size() - 22 + 3] = 7;
                   return b;
               }},
        BadZip{"end record cut", "incorrect file format, the end record of the zip file passes its end",
               [] {
                   std::string b = Archive({{"a", "abc"}});
                   return b.substr(0, b.size() - 10);
               }},
        BadZip{"local/central size mismatch", "incorrect local header always <local value>[<directory value>]\n" + std::string(284, ' ') +
                   "crc32, compressedsize, uncompressed, compressmethod, filename \n891568578[891568578]\n3[2]\n3[2]\n0[0]\na[a]\n",
               [] {
                   std::string b = Archive({{"a", "abc"}});
                   // Positions 20 and 24 of the central record are the compressed and uncompressed
                   // sizes. Both become 2 so that they still fit a stored entry; the record passes
                   // the directory checks and the difference shows up against the local header.
                   Set32(b, 30 + 1 + 3 + 20, 2);
                   Set32(b, 30 + 1 + 3 + 24, 2);
                   return b;
               },
               1},
        BadZip{"local header offset past the end", "incorrect file format, zip entry a does not start at a local header of its own",
               [] {
                   std::string b = Archive({{"a", "abc"}});
                   Set32(b, 30 + 1 + 3 + 42, 0x7fffffff);
                   return b;
               }},
        BadZip{"4 GiB declared in 1 KiB", "incorrect file format, the data of a zip entry passes the end of the file",
               [] {
                   std::string b = Archive({{"a", std::string(1000, 'x')}});
                   // Here the local header declares the sizes, so its data would pass the end of
                   // the file and the archive is refused before any record is kept.
                   Set32(b, 18, 0xffffffffu);
                   Set32(b, 22, 0xffffffffu);
                   return b;
               }},
        BadZip{"4 GiB declared in the directory only", "incorrect local header always <local value>[<directory value>]\n" + std::string(284, ' ') +
                   "crc32, compressedsize, uncompressed, compressmethod, filename \n994167270[994167270]\n1000[4294967295]\n"
                   "1000[4294967295]\n0[0]\na[a]\n",
               [] {
                   std::string b = Archive({{"a", std::string(1000, 'x')}});
                   // The same sizes in the directory alone. One entry of 4294967295 bytes is
                   // exactly at the total limit and not past it, so the record is kept and the
                   // comparison with the local header refuses it.
                   Set32(b, 30 + 1 + 1000 + 20, 0xffffffffu);
                   Set32(b, 30 + 1 + 1000 + 24, 0xffffffffu);
                   return b;
               },
               1},
        BadZip{"bad CRC", "incorrect file format, CRC-32 of zip entry a is 513712093 instead of 891568578",
               [] {
                   std::string b = Archive({{"a", "abc"}});
                   // Byte 31 is the first data byte, after 30 bytes of header and 1 of name. The
                   // stored CRC still belongs to abc.
                   b[31] = 'X';
                   return b;
               },
               1},
        BadZip{"method 12", "incorrect file format, compression method 12 of zip entry a is not supported",
               [] {
                   std::string b = Archive({{"a", "abc"}});
                   Set16(b, 8, 12);
                   Set16(b, 30 + 1 + 3 + 10, 12);
                   return b;
               }},
        BadZip{"second record refused", "incorrect file format, zip entry name refused: ../x",
               [] { return Archive({{"a", "abc"}, {"../x", "abc"}}); }, 1},
        BadZip{"parent folder name", "incorrect file format, zip entry name refused: ../x", [] { return Archive({{"../x", "abc"}}); }},
        BadZip{"inner parent folder name", "incorrect file format, zip entry name refused: a/../../x", [] { return Archive({{"a/../../x", "abc"}}); }},
        BadZip{"absolute name", "incorrect file format, zip entry name refused: /etc/x", [] { return Archive({{"/etc/x", "abc"}}); }},
        BadZip{"backslash name", "incorrect file format, zip entry name refused: a\\b", [] { return Archive({{"a\\b", "abc"}}); }},
        BadZip{"NUL in name", "incorrect file format, zip entry name refused: a", [] { return Archive({{std::string("a\0b", 3), "abc"}}); }},
        BadZip{"symbolic link", "incorrect file format, zip entry link is a symbolic link",
               [] {
                   std::string b = Archive({{"link", "/etc/passwd"}});
                   // The directory starts after 30 bytes of header, 4 of name and 11 of data, at
                   // 45.
                   const size_t record = 30 + 4 + 11;
                   // The upper byte 3 of the version field marks a Unix host, which gives the
                   // upper 16 bits of the external attributes, at 38, the meaning of a Unix mode.
                   // Octal 0120000 in that mode is the symbolic link type.
                   Set16(b, record + 4, 0x031e);
                   Set32(b, record + 38, 0120777u << 16);
                   return b;
               }},
        BadZip{"zip bomb: more output than declared", "incorrect file format, deflated data of zip entry does not match its declared size 1000",
               [] {
                   const std::string content(1 << 20, '\0');
                   // The CRC is that of the first 1000 zeros, so a reader that merely stopped at
                   // the declared size would find it correct. Only noticing that the stream goes
                   // on refuses this entry.
                   return DeflatedEntryArchive(content, 1000, ZipFile::Crc32(content.substr(0, 1000)));
               },
               1},
        BadZip{"zip bomb: impossible ratio", "incorrect file format, sizes of zip entry d do not fit its compression method",
               [] {
                   const std::string content(1000, '\0');
                   // 200 MiB at a ratio of 1032 would need about 203 KB of compressed data, and
                   // 1000 zeros give far less. The record is refused from its sizes, so the CRC of
                   // 0 plays no part.
                   return DeflatedEntryArchive(content, 200u << 20, 0);
               }},
        BadZip{"truncated after the first local header", "incorrect file format, a local header of the zip file passes its end",
               [] {
                   std::string b = Archive({{"a", "abc"}});
                   return b.substr(0, 20);
               }}),
    [](const ::testing::TestParamInfo<BadZip>& info) { return "case" + std::to_string(info.index); });

TEST(ZipRealFiles, DebianToolsAcceptOurs)
{
    TempFolder folder;
    const std::filesystem::path file = folder.path / "ours.zip";
    ZipFile zip;
    // The 70000 bytes do not fit in 16 bits and the empty entry has no data at all, so both ends
    // of the size fields are shown to other tools.
    std::istringstream a("first preset"), b(std::string(70000, 'q')), c("");
    ASSERT_TRUE(zip.AddFile("Tessaro/Factory/Pack/First", a));
    ASSERT_TRUE(zip.AddFile("Tessaro/Factory/Pack/Second", b));
    ASSERT_TRUE(zip.AddFile("Pack.png", c));
    {
        // The block closes the file, so its buffered bytes are written out before the tools open
        // it.
        std::ofstream out(file, std::ios::binary);
        zip.Write(out);
    }
    if (HasTool("unzip"))
    {
        EXPECT_EQ(std::system(("unzip -tqq '" + file.string() + "'").c_str()), 0);
    }
    if (HasTool("python3"))
    {
        // testzip returns None when the CRC of each entry fits, and namelist follows the
        // directory, so this also checks that the add order is kept.
        const std::string script = "import sys, zipfile\n"
                                   "z = zipfile.ZipFile(sys.argv[1])\n"
                                   "assert z.testzip() is None\n"
                                   "assert z.namelist() == ['Tessaro/Factory/Pack/First', "
                                   "'Tessaro/Factory/Pack/Second', 'Pack.png']\n"
                                   "assert z.read('Tessaro/Factory/Pack/First') == b'first preset'\n";
        WriteFile(folder.path / "check.py", script);
        EXPECT_EQ(std::system(("python3 '" + (folder.path / "check.py").string() + "' '" + file.string() + "'").c_str()),
                  0);
    }
    if (!HasTool("unzip") && !HasTool("python3"))
        GTEST_SKIP() << "neither unzip nor python3 installed";
}

TEST(ZipRealFiles, ArchivesOfDebianZipReadBack)
{
    if (!HasTool("zip"))
        GTEST_SKIP() << "zip not installed";
    TempFolder folder;
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "line " + std::to_string(i) + " of a compressible preset\n";
    // 7919 is odd, so the low byte runs through all 256 values before it repeats, NUL and line
    // breaks included. The largest product is below 40 million and fits in an int.
    const std::string binary = [] {
        std::string bytes;
        for (int i = 0; i < 5000; ++i)
            bytes.push_back(static_cast<char>((i * 7919) & 0xff));
        return bytes;
    }();
    std::filesystem::create_directories(folder.path / "in" / "Pack");
    WriteFile(folder.path / "in" / "Pack" / "text.txt", text);
    WriteFile(folder.path / "in" / "Pack" / "binary.bin", binary);
    WriteFile(folder.path / "in" / "empty", "");
    for (const char* level : {"-0", "-9"})
    {
        const std::filesystem::path archive = folder.path / (std::string("made") + level + ".zip");
        // Running zip inside the folder keeps the names relative. -D leaves out entries for
        // folders, so exactly the three listed files are expected, with text.txt first.
        const std::string command = "cd '" + (folder.path / "in").string() + "' && zip -q -X -D " + level + " '" +
                                    archive.string() + "' Pack/text.txt Pack/binary.bin empty";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(archive, std::ios::binary);
        ZipFile zip;
        zip.Read(in);
        ASSERT_EQ(zip.mDatas.size(), 3u) << level;
        EXPECT_EQ(zip.mDatas.at("Pack/text.txt"), text) << level;
        EXPECT_EQ(zip.mDatas.at("Pack/binary.bin"), binary) << level;
        EXPECT_EQ(zip.mDatas.at("empty"), "") << level;
        // -0 stores and -9 deflates. Record 0 is text.txt, whose 2000 similar lines make deflate
        // worthwhile.
        const uint16_t expectedMethod = std::string(level) == "-9" ? 8 : 0;
        EXPECT_EQ(zip.mDirectoryEntries[0].compressionMethod, expectedMethod);
    }
}

namespace
{

/// The deflated form of one 256 MiB entry of zeros, made once (about 250 KB).
const std::string& ZerosOf256MiB()
{
    // Compressed at the first call and kept until the program ends, so the returned reference
    // stays valid and the sixteen entries built from it cost one compression.
    static const std::string compressed = Deflate(256ull << 20, '\0');
    return compressed;
}

/// An archive whose second central record points at the first entry's local header.
std::string SharedLocalHeader()
{
    std::string b = Archive({{"a", "abc"}, {"b", "xyz"}});
    // Two local entries of 34 bytes put the directory at 68 and the second record at 115. Its
    // header offset, 42 further on, changes from 34 to 0, where the header of a is.
    const size_t directory = 2 * (30 + 1 + 3);
    Set32(b, directory + 46 + 1 + 42, 0);
    return b;
}

} // namespace

// Archives built to cost far more to read than they weigh. Each is refused from its directory
// alone: nothing of it is inflated (a few kilobytes are allocated), so the refusal is immediate.
TEST(ZipRead, BombsAreRefusedBeforeInflating)
{
    // Not the CRC of the zeros it is declared for. This does not matter, because the archive is
    // refused before any data is checked.
    const uint32_t crcOfNothing = 0;
    const std::string thirtyMiB = Deflate(30ull << 20, '\0');
    const uint32_t thirtyMiBCrc = [] {
        const std::string piece(30u << 20, '\0');
        return ZipFile::Crc32(piece);
    }();
    struct Case
    {
        const char* what;
        std::function<std::string()> make;
        const char* message;
        size_t recordsKept; // the records checked before the refused one stay, uninflated
    };
    const std::vector<Case> cases = {
        {"sixteen 256 MiB entries of zeros: 4 GiB in all, past what an archive may hold",
         [&] {
             // Sixteen times 256 MiB is 4294967296, one byte past the limit. The first fifteen add
             // up to 4026531840 and pass, which is why fifteen records are kept.
             std::vector<DeflatedEntry> entries;
             for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"})
                 entries.push_back({name, ZerosOf256MiB(), 256u << 20, crcOfNothing});
             return DeflatedArchive(entries);
         },
         "entries hold more than 4294967295 bytes", 15},
        {"two records sharing one local header", SharedLocalHeader, "does not start at a local header of its own", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string bytes = c.make();
        EXPECT_LT(bytes.size(), 8u << 20);
        std::istringstream in(bytes);
        ZipFile zip;
        try
        {
            zip.Read(in);
            ADD_FAILURE() << "not refused";
        }
        catch (const CException& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // An empty map beside kept records shows that the whole directory is checked before the
        // data of the first entry is read.
        EXPECT_TRUE(zip.mDatas.empty());
        EXPECT_EQ(zip.mDirectoryEntries.size(), c.recordsKept);
    }

    // Five entries of 30 MiB (150 MiB in all) are inside what an archive may hold and read back.
    std::vector<DeflatedEntry> entries;
    // The entries have equal compressed bytes, but each has its own copy and local header, so the
    // rule against shared headers does not apply.
    for (const char* name : {"a", "b", "c", "d", "e"})
        entries.push_back({name, thirtyMiB, 30u << 20, thirtyMiBCrc});
    const ZipFile zip = ReadBack(DeflatedArchive(entries));
    ASSERT_EQ(zip.mDatas.size(), 5u);
    EXPECT_EQ(zip.mDatas.at("e").size(), 30u << 20);
}

// What the writer takes, the reader takes: a preset carrying a large sample is one stored entry
// well past the sizes of ordinary presets.
TEST(ZipRead, ALargeStoredEntryTheWriterMadeReadsBack)
{
    // Every 4096th byte gets the low 8 bits of its block number, so a block lost or moved would
    // usually change the content, which plain zeros would not show.
    std::string large(40u << 20, '\0');
    for (size_t i = 0; i < large.size(); i += 4096)
        large[i] = static_cast<char>(i >> 12);
    std::string bytes;
    {
        ZipFile zip(&FixedClock);
        std::istringstream small("preset"), content(large);
        ASSERT_TRUE(zip.AddFile("Tessaro/Factory/Pack/Small", small));
        ASSERT_TRUE(zip.AddFile("Tessaro/Factory/Pack/Large", content));
        std::ostringstream out;
        zip.Write(out);
        bytes = std::move(out).str();
    }
    const ZipFile back = ReadBack(bytes);
    ASSERT_EQ(back.mDatas.size(), 2u);
    EXPECT_EQ(back.mDatas.at("Tessaro/Factory/Pack/Small"), "preset");
    // Compared with == inside EXPECT_TRUE, so that a failure does not print two strings of 40 MiB
    // as EXPECT_EQ would.
    EXPECT_TRUE(back.mDatas.at("Tessaro/Factory/Pack/Large") == large);
}
