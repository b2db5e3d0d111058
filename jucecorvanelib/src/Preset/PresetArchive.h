#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace Corvane::JuceCorvaneLib
{

/// Token codec of the preset text archive: "22 serialization::archive 10", then space-separated
/// tokens (counted texts, decimal numbers, class preambles) on one line, closed by "\n".
/// Formatting and parsing never depend on a locale. Every fault throws CException.

/// Archive library version written in the header; readers accept it at most.
inline constexpr unsigned kArchiveLibraryVersion = 10;
/// Signature text of the header.
inline constexpr std::string_view kArchiveSignature = "serialization::archive";
/// Largest text (in bytes) a reader accepts, whatever the stream holds.
inline constexpr std::uint64_t kMaxArchiveTextLength = std::uint64_t(256) << 20;
/// Largest element count of a vector or map a reader accepts.
inline constexpr std::uint64_t kMaxArchiveItemCount = std::uint64_t(1) << 24;
/// Longest number token a reader accepts (a 64-bit value needs 20 digits).
inline constexpr std::size_t kMaxArchiveNumberLength = 32;

/// Classes that carry a preamble ("tracking version") the first time they occur in an archive.
enum class ArchiveClass : std::uint8_t
{
    PresetData,
    PresetDataId,
    FactoryModified,
    FileToImport,
    TextVector,
    IntVector,
    IdVector,
    IdVectorVector,
    FileVector,
    TextTextMap,
    TextFloatMap,
    TextTextPair,
    TextFloatPair,
    Count
};

/// Writes one archive into a memory buffer and hands it to the stream on Close.
class TextArchiveWriter
{
public:
    /// Starts the archive with its header.
    TextArchiveWriter();

    void WriteText(std::string_view text);
    void WriteSigned(std::int64_t value);
    void WriteUnsigned(std::uint64_t value);
    void WriteBool(bool value) { WriteUnsigned(value ? 1 : 0); }
    /// At most 8 significant digits, shortest general form ("0.5", "1e-05"); non-finite
    /// values are written as 0.
    void WriteFloat(float value);
    /// "0 version" when the class has not occurred in this archive yet; nothing otherwise.
    void WriteClassPreamble(ArchiveClass type, unsigned version);
    /// The element count followed by the item version of a vector or map.
    void WriteCount(std::size_t count, unsigned itemVersion);

    /// Appends the closing "\n" and writes everything to `stream`; throws CException when the
    /// stream is failed before or after.
    void Close(std::ostream& stream);

private:
    void BeginToken();

    std::string mBuffer;
    std::bitset<static_cast<std::size_t>(ArchiveClass::Count)> mSeen;
};

/// Reads one archive from a stream buffer, consuming exactly its bytes and closing "\n".
/// Lengths and counts are checked against the bytes left (when the stream can tell) and the
/// global caps before anything is allocated.
class TextArchiveReader
{
public:
    /// Reads and checks the header. Throws CException for a wrong signature, a library version
    /// above kArchiveLibraryVersion or a broken header.
    explicit TextArchiveReader(std::istream& stream);

    /// Library version found in the header.
    unsigned GetLibraryVersion() const noexcept { return mLibraryVersion; }

    std::string ReadText();
    std::int32_t ReadInt32();
    std::uint8_t ReadUInt8();
    std::uint32_t ReadUInt32();
    std::uint64_t ReadUInt64();
    bool ReadBool();
    float ReadFloat();
    /// The stored class version: read from the preamble the first time the class occurs, the
    /// remembered one afterwards. A tracking flag other than 0 is refused.
    unsigned ReadClassVersion(ArchiveClass type);
    /// Element count of a vector or map (and its item version from library version 4 on),
    /// refused when more than the bytes left could hold or above kMaxArchiveItemCount.
    std::size_t ReadCount();

    /// Consumes the closing line break when it follows (an archive at the end of the stream
    /// may lack it).
    void Close();

private:
    int Peek();
    int Get();
    std::string_view ReadNumberToken();
    std::uint64_t ReadUnsignedToken(std::uint64_t maximum);
    std::uint64_t BytesLeft() const noexcept;
    [[noreturn]] void Fail(const std::string& what) const;

    std::streambuf* mBuffer;
    std::uint64_t mConsumed = 0;
    std::uint64_t mTotal = UINT64_MAX; ///< Bytes from the start position to the end, when known.
    unsigned mLibraryVersion = 0;
    char mToken[kMaxArchiveNumberLength + 1];
    std::bitset<static_cast<std::size_t>(ArchiveClass::Count)> mSeen;
    unsigned mVersions[static_cast<std::size_t>(ArchiveClass::Count)] = {};
};

} // namespace Corvane::JuceCorvaneLib
