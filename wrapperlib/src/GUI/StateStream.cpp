/*
 * Moves preset records between memory and a host's VST3 stream as text archives. Saving builds the
 * whole archive in memory and writes it in one call. For loading, ReadStateArchives scans the
 * stream for signatures and leaves it positioned at the chosen archive, from where
 * ReadPresetFromStream reads the rest and parses it. The stream position is thus the state shared
 * between those two calls, and the helpers that only inspect the stream put it back.
 */
#include "wrapperlib/src/GUI/StateStream.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/PresetData.h"

#include <sstream>

namespace Corvane::WrapperLib
{
namespace
{
/// Position, or -1 when the stream refuses to tell.
Steinberg::int64 Tell(Steinberg::IBStream& stream)
{
    Steinberg::int64 position = -1;
    if (stream.tell(&position) != Steinberg::kResultOk)
        return -1;
    return position;
}

void SeekTo(Steinberg::IBStream& stream, Steinberg::int64 position)
{
    stream.seek(position, Steinberg::IBStream::kIBSeekSet, nullptr);
}

/// Bytes left after `position`, or -1 when the stream cannot tell its end.
Steinberg::int64 BytesLeft(Steinberg::IBStream& stream, Steinberg::int64 position)
{
    Steinberg::int64 end = -1;
    // The length is found by seeking to the end, which moves the stream; the seek that follows
    // undoes this on failure as well.
    if (stream.seek(0, Steinberg::IBStream::kIBSeekEnd, &end) != Steinberg::kResultOk)
        end = -1;
    SeekTo(stream, position);
    // A refused seek leaves `end` at -1, below any valid position, so this one test covers both a
    // failure and an end that lies before the position. With position 10 and end 35 the result is
    // 25.
    return end < position ? -1 : end - position;
}
} // namespace

void WriteStateArchive(Steinberg::IBStream& stream, JuceCorvaneLib::PresetData& preset)
{
    // Serialized in full before the stream is touched: if the codec throws, the host's stream has
    // received nothing.
    std::ostringstream text;
    preset.WriteToStream(text);
    const std::string bytes = std::move(text).str();
    // Starts at 0, so a write that fails without reporting a count is still logged as short.
    Steinberg::int32 written = 0;
    stream.write(const_cast<char*>(bytes.data()), static_cast<Steinberg::int32>(bytes.size()), &written);
    if (written < 0 || static_cast<size_t>(written) != bytes.size())
        CLog::GetInstance().Log("preset", CLog::kError, "error while writing in IBstream");
}

bool HasArchiveSignature(Steinberg::IBStream& stream)
{
    const Steinberg::int64 position = Tell(stream);
    if (position < 0)
        return false;
    bool match = false;
    // Strictly more than the signature's 25 bytes: a stream holding exactly the signature has no
    // archive behind it and does not match.
    if (BytesLeft(stream, position) > static_cast<Steinberg::int64>(kStateArchiveSignature.size()))
    {
        char head[kStateArchiveSignature.size()];
        Steinberg::int32 read = 0;
        stream.read(head, static_cast<Steinberg::int32>(sizeof(head)), &read);
        // A short read leaves part of `head` unset, so the count is tested before the bytes are
        // compared. `head` has no terminating zero, hence the view with an explicit length.
        match = read == static_cast<Steinberg::int32>(sizeof(head)) &&
                std::string_view(head, sizeof(head)) == kStateArchiveSignature;
    }
    SeekTo(stream, position);
    return match;
}

std::string ReadStreamToEnd(Steinberg::IBStream& stream)
{
    const Steinberg::int64 position = Tell(stream);
    const Steinberg::int64 left = position < 0 ? -1 : BytesLeft(stream, position);
    if (left < 0)
        throw CException("the state stream cannot tell its length", __FILE__, __LINE__);
    // The 512 MiB limit also keeps the length within the 32-bit count that `read` takes, so the
    // cast below loses nothing.
    if (static_cast<std::uint64_t>(left) > kMaxStateStreamBytes)
        throw CException("the state stream is too long (" + std::to_string(left) + " bytes)", __FILE__, __LINE__);
    std::string bytes(static_cast<size_t>(left), '\0');
    Steinberg::int32 read = 0;
    if (left > 0)
        stream.read(bytes.data(), static_cast<Steinberg::int32>(left), &read);
    // With nothing left, both counts are 0 and an empty string is returned without a log entry.
    if (read < 0 || read != left)
    {
        CLog::GetInstance().Log("preset", CLog::kError, "error while reading in IBstream");
        bytes.resize(read < 0 ? 0 : static_cast<size_t>(read));
    }
    return bytes;
}

std::vector<std::size_t> FindArchiveSignatures(std::string_view bytes, std::size_t limit)
{
    std::vector<std::size_t> offsets;
    for (std::size_t at = bytes.find(kStateArchiveSignature); at != std::string_view::npos && offsets.size() < limit;
         at = bytes.find(kStateArchiveSignature, at + 1))
        offsets.push_back(at);
    return offsets;
}

bool ReadStateArchives(Steinberg::IBStream& stream)
{
    try
    {
        const std::string bytes = ReadStreamToEnd(stream);
        const std::vector<std::size_t> offsets = FindArchiveSignatures(bytes, 2);
        Steinberg::int64 target = 0;
        // In a stream read from its start with signatures at 40, 900 and 2000, the target is 900.
        // The third is never considered, as the scan asked for two.
        if (offsets.size() >= 2)
            target = static_cast<Steinberg::int64>(offsets[1]);
        else if (offsets.size() == 1)
            target = static_cast<Steinberg::int64>(offsets[0]);
        else
            CLog::GetInstance().Log("preset", CLog::kError, "No VST3 State found in IBstream");
        SeekTo(stream, target);
    }
    catch (const std::exception& error)
    {
        // A stream that cannot be measured or is too long ends up here; it is logged and rewound,
        // so the caller sees the same result as for a stream without a signature.
        CLog::GetInstance().Log("preset", CLog::kError, "No VST3 State found in IBstream: ", error.what());
        SeekTo(stream, 0);
    }
    return true;
}

namespace
{

/// A read-only stream buffer over bytes held elsewhere, so that an archive is read where it
/// lies in a host's state: trying one signature after another copies nothing.
class ViewBuffer : public std::streambuf
{
public:
    // The bytes are not copied and must outlive the buffer. The cast only satisfies `setg`; no put
    // area is set, so nothing is written through it.
    explicit ViewBuffer(std::string_view bytes)
    {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }

protected:
    // The base class refuses every seek, and `tellg` is itself a seek by 0 from the current place,
    // so both overrides are needed for an input stream to report or change its position. In 100
    // bytes, -10 from the end gives 90.
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override
    {
        const off_type base = direction == std::ios_base::beg ? 0
                              : direction == std::ios_base::cur ? gptr() - eback()
                                                                 : egptr() - eback();
        return seekpos(pos_type(base + offset), std::ios_base::in);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode) override
    {
        const off_type at = off_type(position);
        // The position just past the last byte is valid. Anything beyond it fails and leaves the
        // read position as it was.
        if (at < 0 || at > egptr() - eback())
            return pos_type(off_type(-1));
        setg(eback(), eback() + at, egptr());
        return position;
    }
};

} // namespace

void ParseStateArchive(std::string_view bytes, std::size_t offset, JuceCorvaneLib::PresetData& preset)
{
    // Checked here because `substr` would throw `std::out_of_range` instead of the CException that
    // callers are promised. An offset equal to the size passes and gives the parser an empty
    // input.
    if (offset > bytes.size())
        throw CException("state archive offset beyond the stream", __FILE__, __LINE__);
    ViewBuffer buffer(bytes.substr(offset));
    std::istream input(&buffer);
    preset.ReadFromStream(input);
}

JuceCorvaneLib::PresetData& ReadPresetFromStream(JuceCorvaneLib::PresetData& preset, Steinberg::IBStream& stream)
{
    // Parsing starts at offset 0 of what is read, so the stream must already stand at the archive,
    // as ReadStateArchives leaves it. `bytes` has to live until the parse ends, since the parser
    // reads straight from it.
    const std::string bytes = ReadStreamToEnd(stream);
    ParseStateArchive(bytes, 0, preset);
    return preset;
}

} // namespace Corvane::WrapperLib
