/*
 * Encodes and decodes a preset archive as blank-separated text tokens. The writer collects the
 * header and all values in memory, and the stream is touched when it is closed. The reader works
 * directly on the stream buffer, checks the header in its constructor and then parses one token
 * per call, counting consumed bytes so that lengths can be checked against what is left. Tokens
 * carry no names or types, so reads must follow the order of the writes. Both sides remember which
 * classes have occurred, because a class preamble appears once per archive.
 */
#include "jucecorvanelib/src/Preset/PresetArchive.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>

namespace Corvane::JuceCorvaneLib
{

namespace
{
// Count sizes the arrays and bit sets indexed with this value, so it must stay the last enumerator
// and is no valid argument itself.
constexpr std::size_t Index(ArchiveClass type) noexcept
{
    return static_cast<std::size_t>(type);
}

// A fixed set instead of std::isspace, whose answer depends on the C locale. EOF is not blank, so
// loops must test for it separately.
bool IsBlank(int c) noexcept
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

/// Texts are read in pieces of this size, so that a stream whose size is unknown never makes
/// the reader allocate far beyond the bytes that really arrive.
constexpr std::size_t kTextReadChunk = std::size_t(1) << 20;
} // namespace

// ---- Writer -------------------------------------------------------------------------------------

TextArchiveWriter::TextArchiveWriter()
{
    mBuffer.reserve(4096);
    WriteText(kArchiveSignature);
    WriteUnsigned(kArchiveLibraryVersion);
}

// The separator goes before a token, not after it, so the archive neither starts with a blank nor
// has one added before the closing line break.
void TextArchiveWriter::BeginToken()
{
    if (!mBuffer.empty())
        mBuffer.push_back(' ');
}

// The length counts bytes, and exactly one blank follows it, so the text may itself hold blanks or
// line breaks: "a b" becomes "3 a b". An empty text leaves "0 " and the next token adds a second
// blank, which number parsing skips.
void TextArchiveWriter::WriteText(std::string_view text)
{
    WriteUnsigned(text.size());
    mBuffer.push_back(' ');
    mBuffer.append(text);
}

void TextArchiveWriter::WriteSigned(std::int64_t value)
{
    BeginToken();
    // The longest 64-bit values take 20 characters, sign included, so to_chars cannot run out of
    // room and its error code needs no test.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    mBuffer.append(digits, result.ptr);
}

void TextArchiveWriter::WriteUnsigned(std::uint64_t value)
{
    BeginToken();
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    mBuffer.append(digits, result.ptr);
}

void TextArchiveWriter::WriteFloat(float value)
{
    BeginToken();
    // The reader refuses "inf" and "nan", so writing them would make the archive unreadable.
    if (!std::isfinite(value))
        value = 0.0f;
    // The shortest decimal that reads back as `value`, then printf's "%.8g" of that decimal in
    // the "C" locale: 1e-05f gives "1e-05" (not "9.9999997e-06"), 1e5f gives "100000", and a
    // float whose shortest form needs 9 digits is rounded to 8.
    char digits[48];
    const auto shortest = std::to_chars(digits, digits + sizeof digits, value);
    // The shortest text is parsed as a double because formatting the float directly with 8 digits
    // would bring its binary error back into the output.
    double decimal = 0.0;
    std::from_chars(digits, shortest.ptr, decimal);
    const auto result = std::to_chars(digits, digits + sizeof digits, decimal, std::chars_format::general, 8);
    mBuffer.append(digits, result.ptr);
}

// The first call for a class fixes its version in the archive; a different version passed later is
// ignored. ReadClassVersion must be called at the same places, or the two tokens are taken for
// data.
void TextArchiveWriter::WriteClassPreamble(ArchiveClass type, unsigned version)
{
    if (mSeen.test(Index(type)))
        return;
    mSeen.set(Index(type));
    WriteUnsigned(0);
    WriteUnsigned(version);
}

void TextArchiveWriter::WriteCount(std::size_t count, unsigned itemVersion)
{
    WriteUnsigned(count);
    WriteUnsigned(itemVersion);
}

// Call this once, after the last value: the buffer is not cleared, so a second call would write
// the whole archive again. The flush lets errors of a buffered stream show up in the check below.
void TextArchiveWriter::Close(std::ostream& stream)
{
    if (!stream)
        THROW_CEXCEPTION("Preset archive: the output stream is in a failed state");
    mBuffer.push_back('\n');
    stream.write(mBuffer.data(), static_cast<std::streamsize>(mBuffer.size()));
    stream.flush();
    if (!stream)
        THROW_CEXCEPTION("Preset archive: writing to the output stream failed");
}

// ---- Reader -------------------------------------------------------------------------------------

TextArchiveReader::TextArchiveReader(std::istream& stream) : mBuffer(stream.rdbuf())
{
    if (mBuffer == nullptr)
        Fail("the input stream has no buffer");
    // Measures the bytes from the current position to the end, then seeks back. A stream that
    // cannot seek keeps mTotal at UINT64_MAX, meaning unknown. Since the start need not be offset
    // 0, mTotal and mConsumed both count from here.
    const auto start = mBuffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (start != std::streambuf::pos_type(std::streambuf::off_type(-1)))
    {
        const auto end = mBuffer->pubseekoff(0, std::ios_base::end, std::ios_base::in);
        if (end != std::streambuf::pos_type(std::streambuf::off_type(-1)) && end >= start)
            mTotal = static_cast<std::uint64_t>(end - start);
        mBuffer->pubseekpos(start, std::ios_base::in);
    }

    // The signature is short: refuse a long first token before reading it as a text.
    const std::uint64_t signatureLength = ReadUnsignedToken(64);
    if (signatureLength != kArchiveSignature.size())
        Fail("invalid archive signature");
    if (Get() == EOF)
        Fail("unexpected end of data");
    char signature[kArchiveSignature.size()];
    if (mBuffer->sgetn(signature, sizeof signature) != static_cast<std::streamsize>(sizeof signature))
        Fail("unexpected end of data");
    // sgetn bypasses Get, so the count is advanced by hand; otherwise BytesLeft would report too
    // much.
    mConsumed += sizeof signature;
    if (std::string_view(signature, sizeof signature) != kArchiveSignature)
        Fail("invalid archive signature");
    const std::uint64_t library = ReadUnsignedToken(UINT32_MAX);
    if (library > kArchiveLibraryVersion)
        Fail("archive library version " + std::to_string(library) + " is not supported (at most " +
             std::to_string(kArchiveLibraryVersion) + ")");
    mLibraryVersion = static_cast<unsigned>(library);
}

void TextArchiveReader::Fail(const std::string& what) const
{
    THROW_CEXCEPTION("Preset archive: " + what);
}

int TextArchiveReader::Peek()
{
    return mBuffer->sgetc();
}

int TextArchiveReader::Get()
{
    const int c = mBuffer->sbumpc();
    if (c != EOF)
        ++mConsumed;
    return c;
}

// The unknown size passes through as UINT64_MAX, so a comparison such as length > BytesLeft()
// cannot fail. The min keeps the subtraction from wrapping if more bytes arrive than were
// measured.
std::uint64_t TextArchiveReader::BytesLeft() const noexcept
{
    return mTotal == UINT64_MAX ? UINT64_MAX : mTotal - std::min(mTotal, mConsumed);
}

// Returns a view into mToken that the next token read overwrites. The blank after the token stays
// unread, which is why ReadText has to take it before the text bytes.
std::string_view TextArchiveReader::ReadNumberToken()
{
    int c = Peek();
    while (c != EOF && IsBlank(c))
    {
        Get();
        c = Peek();
    }
    if (c == EOF)
        Fail("unexpected end of data");
    std::size_t length = 0;
    while (c != EOF && !IsBlank(c))
    {
        // Checked before the store, so 32 characters are accepted and the 33rd fails without being
        // written.
        if (length == kMaxArchiveNumberLength)
            Fail("number token longer than " + std::to_string(kMaxArchiveNumberLength) + " characters");
        mToken[length++] = static_cast<char>(c);
        Get();
        c = Peek();
    }
    return {mToken, length};
}

std::uint64_t TextArchiveReader::ReadUnsignedToken(std::uint64_t maximum)
{
    std::string_view token = ReadNumberToken();
    // from_chars accepts no plus sign, so one is removed here. A minus sign is refused for an
    // unsigned target, and a lone "+" leaves an empty token that fails below.
    if (!token.empty() && token.front() == '+')
        token.remove_prefix(1);
    std::uint64_t value = 0;
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    // Comparing ptr with the end rejects trailing characters as in "12a". On overflow from_chars
    // still moves past all digits, so an oversized number gets the range message below.
    if (token.empty() || result.ec == std::errc::invalid_argument || result.ptr != token.data() + token.size())
        Fail("\"" + std::string(token) + "\" is not an unsigned number");
    if (result.ec == std::errc::result_out_of_range || value > maximum)
        Fail("number " + std::string(token) + " is out of range (at most " + std::to_string(maximum) + ")");
    return value;
}

std::string TextArchiveReader::ReadText()
{
    const std::uint64_t length = ReadUnsignedToken(UINT64_MAX);
    // The separating character (normally a blank) comes first.
    if (Get() == EOF)
        Fail("unexpected end of data");
    if (length > kMaxArchiveTextLength)
        Fail("text of " + std::to_string(length) + " bytes exceeds the limit of " +
             std::to_string(kMaxArchiveTextLength));
    // The separator is already consumed here, so the bytes left are those available to the text
    // itself.
    if (length > BytesLeft())
        Fail("text of " + std::to_string(length) + " bytes runs past the end of the data (" +
             std::to_string(BytesLeft()) + " bytes left)");
    std::string text;
    const std::size_t size = static_cast<std::size_t>(length);
    // With a known size the length has been checked, so one allocation is enough. Otherwise the
    // text grows piece by piece: 2.5 MiB arrive as 1, 1 and 0.5 MiB, and a false length costs at
    // most one piece more than was received.
    if (mTotal != UINT64_MAX)
        text.resize(size);
    std::size_t done = 0;
    while (done < size)
    {
        const std::size_t piece = std::min(kTextReadChunk, size - done);
        if (text.size() < done + piece)
            text.resize(done + piece);
        const std::streamsize got = mBuffer->sgetn(text.data() + done, static_cast<std::streamsize>(piece));
        if (got > 0)
        {
            mConsumed += static_cast<std::uint64_t>(got);
            done += static_cast<std::size_t>(got);
        }
        if (got != static_cast<std::streamsize>(piece))
            Fail("unexpected end of data");
    }
    return text;
}

std::int32_t TextArchiveReader::ReadInt32()
{
    std::string_view token = ReadNumberToken();
    // The test for '-' keeps "+-5" from being accepted as -5.
    if (token.size() > 1 && token.front() == '+' && token[1] != '-')
        token.remove_prefix(1);
    // Parsed in 64 bits so that 2147483648 is recognised as a number and refused by the range
    // check.
    std::int64_t value = 0;
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    if (token.empty() || result.ec == std::errc::invalid_argument || result.ptr != token.data() + token.size())
        Fail("\"" + std::string(token) + "\" is not a number");
    if (result.ec == std::errc::result_out_of_range || value < INT32_MIN || value > INT32_MAX)
        Fail("number " + std::string(token) + " is out of the signed 32-bit range");
    return static_cast<std::int32_t>(value);
}

std::uint8_t TextArchiveReader::ReadUInt8()
{
    return static_cast<std::uint8_t>(ReadUnsignedToken(UINT8_MAX));
}

std::uint32_t TextArchiveReader::ReadUInt32()
{
    return static_cast<std::uint32_t>(ReadUnsignedToken(UINT32_MAX));
}

std::uint64_t TextArchiveReader::ReadUInt64()
{
    return ReadUnsignedToken(UINT64_MAX);
}

bool TextArchiveReader::ReadBool()
{
    // The limit of 1 makes "2" an error instead of true.
    return ReadUnsignedToken(1) != 0;
}

float TextArchiveReader::ReadFloat()
{
    std::string_view token = ReadNumberToken();
    if (token.size() > 1 && token.front() == '+' && token[1] != '-')
        token.remove_prefix(1);
    // Looks past one minus sign for the check only; the full token, sign included, is parsed
    // below.
    const std::string_view digits = token.substr(!token.empty() && token.front() == '-' ? 1 : 0);
    // from_chars would take "inf" and "nan": the format has only decimal numbers.
    if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.'))
        Fail("\"" + std::string(token) + "\" is not a number");
    float value = 0.0f;
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument || result.ptr != token.data() + token.size())
        Fail("\"" + std::string(token) + "\" is not a number");
    if (result.ec == std::errc::result_out_of_range)
        Fail("number " + std::string(token) + " is out of the float range");
    return value;
}

unsigned TextArchiveReader::ReadClassVersion(ArchiveClass type)
{
    const std::size_t index = Index(type);
    // The bit, not the stored number, tells whether the preamble was read, since 0 is a valid
    // version.
    if (mSeen.test(index))
        return mVersions[index];
    if (ReadUnsignedToken(UINT32_MAX) != 0)
        Fail("tracked objects are not supported (tracking flag other than 0)");
    mVersions[index] = ReadUInt32();
    mSeen.set(index);
    return mVersions[index];
}

std::size_t TextArchiveReader::ReadCount()
{
    const std::uint64_t count = ReadUnsignedToken(UINT64_MAX);
    if (count > kMaxArchiveItemCount)
        Fail("count " + std::to_string(count) + " exceeds the limit of " + std::to_string(kMaxArchiveItemCount));
    // Every element takes at least a blank and one character.
    const std::uint64_t left = BytesLeft();
    // With 10 bytes left at most 5 elements are accepted, so a caller can reserve by the count
    // without a huge allocation. An unknown size leaves just the global cap.
    if (left != UINT64_MAX && count > left / 2)
        Fail("count " + std::to_string(count) + " runs past the end of the data (" + std::to_string(left) +
             " bytes left)");
    // The writer puts this token after every count; archives of library version 3 or lower have
    // none, and reading it there would swallow the first element.
    if (mLibraryVersion > 3)
        ReadUInt32(); // item version: element versions come from their class preambles
    return static_cast<std::size_t>(count);
}

void TextArchiveReader::Close()
{
    // Peeking first leaves any other byte in the stream for whoever reads on after the archive.
    if (Peek() == '\n')
        Get();
}

} // namespace Corvane::JuceCorvaneLib
