/*
 * Reads and writes two binary formats: data blobs, which hold tagged sections of a noise bank, a
 * keyboard or a body, and state blobs, where a little-endian chunk sits inside a big-endian
 * program header. The data parsers go through ListSections, which has InspectDataBlob check size,
 * table bounds and checksum before a section is read. Each parser fills a local object and assigns
 * the output only on success, so a refused blob leaves the caller's data unchanged. The writers
 * check no values, and their field order must stay in step with the parsers.
 */
#include "platform/orroengine/BlobFormat.h"

#include <cmath>
#include <cstring>

namespace orro
{

namespace
{

constexpr uint32_t kTagNoise = 0x5349'4F4E; // "NOIS" little-endian
constexpr uint32_t kTagKeys = 0x5359'454B;  // "KEYS"
constexpr uint32_t kTagBody = 0x5944'4F42;  // "BODY"
constexpr uint32_t kTagTone = 0x454E'4F54;  // "TONE"
// Id, sample rate, frame count and gain, four bytes each, come before the samples.
constexpr uint32_t kNoiseHeaderSize = 16;

// Built byte by byte, so it works at an unaligned address and on a host of either byte order. The
// bytes 4E 4F 49 53 give 0x53494F4E, which is kTagNoise. The caller guarantees four readable
// bytes.
uint32_t ReadU32(const uint8_t* p) noexcept
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The state blob's outer header stores its numbers this way round: 00 00 00 3C reads as 60.
uint32_t ReadU32BE(const uint8_t* p) noexcept
{
    return uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
}

float ReadF32(const uint8_t* p) noexcept
{
    const uint32_t bits = ReadU32(p);
    float value;
    // Copies the bit pattern, since reading the integer through a float pointer would break the
    // aliasing rules. NaN and infinities pass through, so callers must check the range.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

/// Appends little-endian fields to a byte vector.
class Writer
{
public:
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            mBytes.push_back(uint8_t(v >> (8 * i)));
    }
    void U32BE(uint32_t v)
    {
        for (int i = 3; i >= 0; --i)
            mBytes.push_back(uint8_t(v >> (8 * i)));
    }
    void F32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U32(bits);
    }
    // Writes exactly `width` bytes: longer text is cut, shorter text is padded with zeros. Text
    // that fills the width gets no terminator.
    void Text(const char* text, size_t width)
    {
        const size_t n = std::min(std::strlen(text), width);
        mBytes.insert(mBytes.end(), text, text + n);
        mBytes.insert(mBytes.end(), width - n, 0);
    }
    // Overwrites four bytes that must already have been written; the vector is not grown here.
    void PatchU32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            mBytes[at + i] = uint8_t(v >> (8 * i));
    }
    void PatchU32BE(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            mBytes[at + i] = uint8_t(v >> (8 * (3 - i)));
    }
    size_t Size() const { return mBytes.size(); }
    std::vector<uint8_t>& Bytes() { return mBytes; }

private:
    std::vector<uint8_t> mBytes;
};

// Declared ahead of its definition because WriteDataBlob needs it.
uint32_t DataBlobCrc(const uint8_t* data, size_t size) noexcept;

struct Section
{
    uint32_t tag;
    std::vector<uint8_t> payload;
};

// Lays out a header of eight 4-byte fields, then one 16-byte table entry per section, then the
// payloads in table order, each padded to a multiple of four.
std::vector<uint8_t> WriteDataBlob(DataBlobKind kind, uint32_t blobId, const std::vector<Section>& sections)
{
    Writer w;
    w.Text("ORDB", 4);
    w.U32(kDataFormatVersion);
    w.U32(uint32_t(kind));
    w.U32(blobId);
    w.U32(0); // total size, patched below
    w.U32(uint32_t(sections.size()));
    w.U32(0); // CRC, patched below
    w.U32(0);
    // Offsets count from the start of the blob. With two sections, the header and table written
    // here take 32 + 2 * 16 = 64 bytes, so the first payload is listed at 64.
    uint32_t offset = kDataHeaderSize + kSectionEntrySize * uint32_t(sections.size());
    for (const Section& s : sections)
    {
        w.U32(s.tag);
        w.U32(offset);
        w.U32(uint32_t(s.payload.size()));
        w.U32(0);
        // The table keeps the unpadded size, but the next offset is rounded up: a 5-byte payload
        // advances it by 8. This must match the padding loop below.
        offset += (uint32_t(s.payload.size()) + 3u) & ~3u;
    }
    for (const Section& s : sections)
    {
        w.Bytes().insert(w.Bytes().end(), s.payload.begin(), s.payload.end());
        while (w.Size() % 4)
            w.Bytes().push_back(0);
    }
    // The size goes in before the checksum is taken, because the checksum covers it.
    w.PatchU32(16, uint32_t(w.Size()));
    w.PatchU32(24, DataBlobCrc(w.Bytes().data(), w.Size()));
    // Bytes returns a reference to the member, so without the move the whole blob would be copied.
    return std::move(w.Bytes());
}

/// A validated view of a data blob's section table.
struct SectionView
{
    uint32_t tag;
    // Points into the caller's blob and owns nothing, so the blob must outlive the view.
    const uint8_t* data;
    uint32_t size;
};

// Everything read below has been bounds-checked by InspectDataBlob, so the loop can follow the
// offsets directly. It also refuses a valid blob of another kind, such as a keyboard handed to the
// body parser.
bool ListSections(const uint8_t* data, size_t size, DataBlobKind expected, std::vector<SectionView>& out,
                  uint32_t& blobId, std::string& error)
{
    DataBlobInfo info;
    if (!InspectDataBlob(data, size, info, error))
        return false;
    if (info.kind != expected)
    {
        error = "unexpected data blob kind";
        return false;
    }
    blobId = info.blobId;
    const uint32_t count = ReadU32(data + 20);
    out.clear();
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* entry = data + kDataHeaderSize + i * kSectionEntrySize;
        out.push_back({ReadU32(entry), data + ReadU32(entry + 4), ReadU32(entry + 8)});
    }
    return true;
}

bool Finite(float v) noexcept { return std::isfinite(v); }

} // namespace

namespace
{
/// Checksum of a data blob: the whole blob with its checksum field taken as zero.
uint32_t DataBlobCrc(const uint8_t* data, size_t size) noexcept
{
    uint8_t header[kDataHeaderSize];
    std::memcpy(header, data, kDataHeaderSize);
    std::memset(header + 24, 0, 4);
    return Crc32Continue(Crc32Continue(0, header, kDataHeaderSize), data + kDataHeaderSize, size - kDataHeaderSize);
}
} // namespace

uint32_t Crc32(const uint8_t* data, size_t size) noexcept { return Crc32Continue(0, data, size); }

// Continues a checksum over further bytes: passing the result for the first part as `previous`
// gives the same value as one call over both parts. Start with 0; an empty range returns
// `previous` unchanged.
uint32_t Crc32Continue(uint32_t previous, const uint8_t* data, size_t size) noexcept
{
    // Built on the first call and then reused. Each entry is the effect of shifting one byte
    // through the polynomial: for 128, seven plain shifts leave 1 and the eighth gives 0xEDB88320.
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Undoes the final inversion of the previous call, which is what makes chaining work; for 0 it
    // yields the usual start value of all ones.
    uint32_t crc = previous ^ 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// The checks run in an order that makes each later read valid: the header must be there before its
// fields are read, and the table must fit before its entries are walked. `info` is written only
// after the last check.
bool InspectDataBlob(const uint8_t* data, size_t size, DataBlobInfo& info, std::string& error)
{
    if (data == nullptr || size < kDataHeaderSize)
    {
        error = "data blob missing or shorter than its header";
        return false;
    }
    if (std::memcmp(data, "ORDB", 4) != 0)
    {
        error = "data blob has no ORDB magic";
        return false;
    }
    if (ReadU32(data + 4) != kDataFormatVersion)
    {
        error = "unsupported data blob version";
        return false;
    }
    const uint32_t kind = ReadU32(data + 8);
    if (kind < 1 || kind > 3)
    {
        error = "unknown data blob kind";
        return false;
    }
    // Must match exactly, so both a truncated blob and one with trailing bytes are refused.
    if (ReadU32(data + 16) != size)
    {
        error = "data blob size does not match its header";
        return false;
    }
    const uint32_t count = ReadU32(data + 20);
    // The product is taken in 64 bits so that a huge count cannot wrap round to a small table
    // size.
    if (count > kMaxSections || kDataHeaderSize + uint64_t(count) * kSectionEntrySize > size)
    {
        error = "data blob section table out of bounds";
        return false;
    }
    if (DataBlobCrc(data, size) != ReadU32(data + 24))
    {
        error = "data blob checksum mismatch";
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* entry = data + kDataHeaderSize + i * kSectionEntrySize;
        const uint64_t offset = ReadU32(entry + 4);
        const uint64_t length = ReadU32(entry + 8);
        // The sum is 64 bits wide: offset 0xFFFFFFF0 with length 0x20 gives 0x100000010 and is
        // refused, where 32 bits would wrap to 0x10. Sections may overlap or be empty as far as
        // this check goes.
        if (offset % 4 != 0 || offset + length > size)
        {
            error = "data blob section out of bounds";
            return false;
        }
    }
    info.kind = DataBlobKind(kind);
    info.blobId = ReadU32(data + 12);
    info.crc = ReadU32(data + 24);
    return true;
}

// Collects one sample per noise section. A blob without such a section parses successfully and
// gives an empty bank.
bool ParseNoiseBank(const uint8_t* data, size_t size, NoiseBankData& out, std::string& error)
{
    std::vector<SectionView> sections;
    uint32_t blobId = 0;
    if (!ListSections(data, size, DataBlobKind::NoiseBank, sections, blobId, error))
        return false;
    NoiseBankData bank;
    for (const SectionView& s : sections)
    {
        if (s.tag != kTagNoise)
            continue; // unknown sections are skipped: later versions may add some
        // The four header fields may be read only once the section is known to hold them.
        if (s.size < kNoiseHeaderSize)
        {
            error = "noise section too short";
            return false;
        }
        NoiseSample sample;
        sample.id = ReadU32(s.data);
        sample.sampleRate = ReadU32(s.data + 4);
        const uint32_t frames = ReadU32(s.data + 8);
        sample.gain = ReadF32(s.data + 12);
        // The section must hold exactly the frames it announces: 100 frames need 16 + 100 * 4 =
        // 416 bytes. This has to pass before the vector is sized and the frames are read.
        if (sample.id < 1 || sample.id > kNoiseIdCount || sample.sampleRate < 8000 || sample.sampleRate > 384000 ||
            frames == 0 || frames > kMaxNoiseFrames || s.size != kNoiseHeaderSize + uint64_t(frames) * 4 ||
            !Finite(sample.gain))
        {
            error = "noise section has invalid fields";
            return false;
        }
        sample.frames.resize(frames);
        for (uint32_t i = 0; i < frames; ++i)
        {
            const float v = ReadF32(s.data + kNoiseHeaderSize + 4 * i);
            if (!Finite(v) || std::fabs(v) > 16.0f)
            {
                error = "noise sample out of range";
                return false;
            }
            sample.frames[i] = v;
        }
        // Ids are unique within a bank, so a second section with the same id rejects the whole
        // blob.
        for (NoiseSample& existing : bank.samples)
            if (existing.id == sample.id)
            {
                error = "noise id appears twice";
                return false;
            }
        bank.samples.push_back(std::move(sample));
    }
    out = std::move(bank);
    return true;
}

// Takes the first key section and returns; later sections are not looked at.
bool ParseKeyboard(const uint8_t* data, size_t size, KeyboardData& out, std::string& error)
{
    std::vector<SectionView> sections;
    uint32_t blobId = 0;
    if (!ListSections(data, size, DataBlobKind::Keyboard, sections, blobId, error))
        return false;
    for (const SectionView& s : sections)
    {
        if (s.tag != kTagKeys)
            continue;
        // Each record is eight 4-byte fields, and there must be one for each key.
        if (s.size != kKeyCount * kKeyRecordSize)
        {
            error = "key section has the wrong size";
            return false;
        }
        // Filled locally, so a bad record halfway through leaves `out` untouched.
        KeyboardData keyboard;
        for (int k = 0; k < kKeyCount; ++k)
        {
            const uint8_t* p = s.data + k * kKeyRecordSize;
            KeyRecord& r = keyboard.keys[k];
            r.strings = ReadU32(p);
            r.inharmonicity = ReadF32(p + 4);
            r.t60 = ReadF32(p + 8);
            r.hfCorner = ReadF32(p + 12);
            r.hammerScale = ReadF32(p + 16);
            r.loudnessDb = ReadF32(p + 20);
            r.damperScale = ReadF32(p + 24);
            r.duplexRatio = ReadF32(p + 28);
            const bool ok = r.strings >= 1 && r.strings <= 3 && r.inharmonicity >= 0.0f && r.inharmonicity < 0.05f &&
                            r.t60 > 0.01f && r.t60 < 120.0f && r.hfCorner > 10.0f && r.hfCorner < 100000.0f &&
                            r.hammerScale > 0.01f && r.hammerScale < 100.0f && r.loudnessDb > -60.0f &&
                            r.loudnessDb < 30.0f && r.damperScale > 0.01f && r.damperScale < 100.0f &&
                            r.duplexRatio >= 0.0f && r.duplexRatio < 64.0f;
            if (!ok) // NaN fails every comparison above as well
            {
                error = "key record out of range";
                return false;
            }
        }
        out = keyboard;
        return true;
    }
    error = "keyboard blob has no key section";
    return false;
}

// Needs both a mode section and a tone section, in either order. If one of them occurs twice, the
// later one replaces the earlier.
bool ParseBody(const uint8_t* data, size_t size, BodyData& out, std::string& error)
{
    std::vector<SectionView> sections;
    uint32_t blobId = 0;
    if (!ListSections(data, size, DataBlobKind::Body, sections, blobId, error))
        return false;
    // The id travels in the blob header rather than in a section. Zero is refused here, while the
    // noise and keyboard writers store zero there and their parsers ignore it.
    if (blobId == 0)
    {
        error = "body blob without a body id";
        return false;
    }
    BodyData body;
    body.bodyId = blobId;
    bool haveModes = false, haveTone = false;
    for (const SectionView& s : sections)
    {
        if (s.tag == kTagBody)
        {
            if (s.size < 4)
            {
                error = "body section too short";
                return false;
            }
            const uint32_t count = ReadU32(s.data);
            // The count is limited before it sizes the vector, and the size must match exactly: 4
            // bytes for the count plus three floats, 12 bytes, for each mode.
            if (count > kMaxBodyModes || s.size != 4 + uint64_t(count) * kBodyModeSize)
            {
                error = "body section has the wrong size";
                return false;
            }
            body.modes.resize(count);
            for (uint32_t i = 0; i < count; ++i)
            {
                const uint8_t* p = s.data + 4 + i * kBodyModeSize;
                BodyMode& m = body.modes[i];
                m.frequency = ReadF32(p);
                m.t60 = ReadF32(p + 4);
                m.gain = ReadF32(p + 8);
                // Negated as a whole so that a NaN in one of the fields is refused as well. The
                // gain may be negative, as only its magnitude is limited.
                if (!(m.frequency > 10.0f && m.frequency < 20000.0f && m.t60 > 0.001f && m.t60 < 10.0f &&
                      std::fabs(m.gain) < 10.0f))
                {
                    error = "body mode out of range";
                    return false;
                }
            }
            // Set even for a count of zero: a body without modes is valid, a missing section is
            // not.
            haveModes = true;
        }
        else if (s.tag == kTagTone)
        {
            // One record of three floats for each key, with no count stored.
            if (s.size != kKeyCount * kToneRecordSize)
            {
                error = "tone section has the wrong size";
                return false;
            }
            for (int k = 0; k < kKeyCount; ++k)
            {
                const uint8_t* p = s.data + k * kToneRecordSize;
                ToneRecord& t = body.tone[k];
                t.decayScale = ReadF32(p);
                t.brightness = ReadF32(p + 4);
                t.gain = ReadF32(p + 8);
                if (!(t.decayScale > 0.01f && t.decayScale < 100.0f && t.brightness > 0.01f &&
                      t.brightness < 100.0f && t.gain >= 0.0f && t.gain < 100.0f))
                {
                    error = "tone record out of range";
                    return false;
                }
            }
            haveTone = true;
        }
    }
    if (!haveModes || !haveTone)
    {
        error = "body blob lacks its mode or tone section";
        return false;
    }
    out = std::move(body);
    return true;
}

// Writes one section per sample. Nothing is validated here, so a repeated id or a sample without
// frames yields a blob that ParseNoiseBank refuses.
std::vector<uint8_t> WriteNoiseBank(const NoiseBankData& bank)
{
    std::vector<Section> sections;
    for (const NoiseSample& s : bank.samples)
    {
        Writer w;
        w.U32(s.id);
        w.U32(s.sampleRate);
        w.U32(uint32_t(s.frames.size()));
        w.F32(s.gain);
        for (float v : s.frames)
            w.F32(v);
        sections.push_back({kTagNoise, std::move(w.Bytes())});
    }
    return WriteDataBlob(DataBlobKind::NoiseBank, 0, sections);
}

std::vector<uint8_t> WriteKeyboard(const KeyboardData& keyboard)
{
    Writer w;
    for (const KeyRecord& r : keyboard.keys)
    {
        // The order of these fields is the record layout that ParseKeyboard reads by offset.
        w.U32(r.strings);
        w.F32(r.inharmonicity);
        w.F32(r.t60);
        w.F32(r.hfCorner);
        w.F32(r.hammerScale);
        w.F32(r.loudnessDb);
        w.F32(r.damperScale);
        w.F32(r.duplexRatio);
    }
    return WriteDataBlob(DataBlobKind::Keyboard, 0, {{kTagKeys, std::move(w.Bytes())}});
}

// Writes both sections ParseBody requires; the mode section starts with its count, the tone
// section has one record per key.
std::vector<uint8_t> WriteBody(const BodyData& body)
{
    Writer modes;
    modes.U32(uint32_t(body.modes.size()));
    for (const BodyMode& m : body.modes)
    {
        modes.F32(m.frequency);
        modes.F32(m.t60);
        modes.F32(m.gain);
    }
    Writer tone;
    for (const ToneRecord& t : body.tone)
    {
        tone.F32(t.decayScale);
        tone.F32(t.brightness);
        tone.F32(t.gain);
    }
    return WriteDataBlob(DataBlobKind::Body, body.bodyId,
                         {{kTagBody, std::move(modes.Bytes())}, {kTagTone, std::move(tone.Bytes())}});
}

// ---------------------------------------------------------------- state blobs

bool ParseStateBlob(const uint8_t* data, size_t size, StateBlob& out, const char*& error) noexcept
{
    // This size covers both headers, so the fixed fields below can be read before the stored sizes
    // are compared. Errors are string literals, which keeps this noexcept function from allocating
    // for them.
    if (data == nullptr || size < kFxpHeaderSize + kStateChunkHeaderSize)
    {
        error = "state blob missing or too short";
        return false;
    }
    if (std::memcmp(data, "CcnK", 4) != 0 || std::memcmp(data + 8, "FPCh", 4) != 0)
    {
        error = "state blob is not a program chunk";
        return false;
    }
    if (std::memcmp(data + 16, "Orro", 4) != 0)
    {
        error = "state blob belongs to another engine";
        return false;
    }
    if (ReadU32BE(data + 12) != 1 || ReadU32BE(data + 20) != 1 || ReadU32BE(data + 24) != 1)
    {
        error = "state blob of an unknown program-chunk version";
        return false;
    }
    // The stored size leaves out the first two fields, 8 bytes, hence the addition. It is done in
    // 64 bits so that a value near the 32-bit limit cannot wrap.
    if (uint64_t(ReadU32BE(data + 4)) + 8 != size)
    {
        error = "state blob size does not match its header";
        return false;
    }
    // Seven 4-byte fields and the 28-byte program name come before it: 7 * 4 + 28 = 56.
    const uint32_t chunkSize = ReadU32BE(data + 56);
    if (uint64_t(chunkSize) + kFxpHeaderSize != size)
    {
        error = "state chunk size does not match the blob";
        return false;
    }
    const uint8_t* chunk = data + kFxpHeaderSize;
    if (std::memcmp(chunk, "ORST", 4) != 0 || ReadU32(chunk + 4) != kStateFormatVersion)
    {
        error = "state chunk has no ORST record of a known version";
        return false;
    }
    const uint32_t flags = ReadU32(chunk + 8);
    const uint32_t count = ReadU32(chunk + 12);
    // An unknown flag is refused rather than skipped, because the chunk has no section table from
    // which the length of its data could be told. The limit on the count keeps the writes into
    // `entries` below within 57.
    if ((flags & ~(kStateFlagModel | kStateFlagMic)) != 0 || count > 57)
    {
        error = "state chunk has unknown flags or too many entries";
        return false;
    }
    // The optional parts follow the chunk header in a fixed order: model, microphone, entries. A
    // chunk with the model and two entries is written as 20 + 40 + 2 * 8 = 76 bytes. Once this
    // matches, the reads below stay inside the blob.
    const uint64_t expected = kStateChunkHeaderSize + ((flags & kStateFlagModel) ? kModelSectionSize : 0) +
                              ((flags & kStateFlagMic) ? kMicSectionSize : 0) + uint64_t(count) * 8;
    if (expected != chunkSize)
    {
        error = "state chunk size does not match its contents";
        return false;
    }
    // Covers only what follows the chunk header; the header's own fields were compared directly
    // above.
    if (Crc32(chunk + kStateChunkHeaderSize, chunkSize - kStateChunkHeaderSize) != ReadU32(chunk + 16))
    {
        error = "state chunk checksum mismatch";
        return false;
    }

    StateBlob state;
    // Moves past each part that is present, so the entries are found whichever flags are set.
    const uint8_t* p = chunk + kStateChunkHeaderSize;
    auto finiteIn = [](float v, float lo, float hi) { return v >= lo && v <= hi; }; // false for NaN
    if (flags & kStateFlagModel)
    {
        ModelData& m = state.model;
        m.bodyId = ReadU32(p);
        m.seed = ReadU32(p + 4);
        m.brightness = ReadF32(p + 8);
        m.decayScale = ReadF32(p + 12);
        m.loudnessDb = ReadF32(p + 16);
        m.bodyMix = ReadF32(p + 20);
        m.detuneSpread = ReadF32(p + 24);
        m.hammerNoiseScale = ReadF32(p + 28);
        m.sympatheticScale = ReadF32(p + 32);
        m.radiationCorner = ReadF32(p + 36);
        // The bounds are inclusive, and since they are finite, infinities are refused along with
        // NaN. The body id and the seed are not checked.
        if (!(finiteIn(m.brightness, 0.05f, 20.0f) && finiteIn(m.decayScale, 0.05f, 20.0f) &&
              finiteIn(m.loudnessDb, -40.0f, 20.0f) && finiteIn(m.bodyMix, 0.0f, 4.0f) &&
              finiteIn(m.detuneSpread, 0.0f, 20.0f) && finiteIn(m.hammerNoiseScale, 0.0f, 20.0f) &&
              finiteIn(m.sympatheticScale, 0.0f, 20.0f) && finiteIn(m.radiationCorner, 1.0f, 1000.0f)))
        {
            error = "state model data out of range";
            return false;
        }
        state.hasModel = true;
        p += kModelSectionSize;
    }
    if (flags & kStateFlagMic)
    {
        MicData& m = state.mic;
        m.closeGainDb = ReadF32(p);
        m.closeDistance = ReadF32(p + 4);
        m.closeTilt = ReadF32(p + 8);
        m.panSpread = ReadF32(p + 12);
        m.ambientGainDb = ReadF32(p + 16);
        m.ambientPreDelayMs = ReadF32(p + 20);
        m.ambientSpreadMs = ReadF32(p + 24);
        m.ambientLowpassHz = ReadF32(p + 28);
        m.ambientDecay = ReadF32(p + 32);
        m.ambientWidth = ReadF32(p + 36);
        if (!(finiteIn(m.closeGainDb, -60.0f, 24.0f) && finiteIn(m.closeDistance, 0.05f, 20.0f) &&
              finiteIn(m.closeTilt, -1.0f, 1.0f) && finiteIn(m.panSpread, -2.0f, 2.0f) &&
              finiteIn(m.ambientGainDb, -60.0f, 24.0f) && finiteIn(m.ambientPreDelayMs, 0.0f, 80.0f) &&
              finiteIn(m.ambientSpreadMs, 0.0f, 40.0f) && finiteIn(m.ambientLowpassHz, 200.0f, 20000.0f) &&
              finiteIn(m.ambientDecay, 0.01f, 4.0f) && finiteIn(m.ambientWidth, 0.0f, 2.0f)))
        {
            error = "state microphone data out of range";
            return false;
        }
        state.hasMic = true;
        p += kMicSectionSize;
    }
    // Entries are kept in blob order, and a parameter number that occurs twice is stored twice.
    for (uint32_t i = 0; i < count; ++i, p += 8)
    {
        const uint32_t index = ReadU32(p);
        const float value = ReadF32(p + 4);
        // Only finiteness is checked here, not the range of the individual parameter.
        if (index >= 57 || !std::isfinite(value))
        {
            error = "state entry with an invalid parameter number or value";
            return false;
        }
        state.entries[i] = {index, value};
    }
    state.entryCount = count;
    out = state;
    return true;
}

// Builds the chunk first, because the outer header stores its size. entryCount must not exceed 57,
// the limit ParseStateBlob accepts.
std::vector<uint8_t> WriteStateBlob(const StateBlob& state, const std::string& programName)
{
    Writer chunk;
    chunk.Text("ORST", 4);
    chunk.U32(kStateFormatVersion);
    // The flags must agree with the parts written below, as the reader derives the expected size
    // from them.
    chunk.U32((state.hasModel ? kStateFlagModel : 0) | (state.hasMic ? kStateFlagMic : 0));
    chunk.U32(state.entryCount);
    chunk.U32(0); // CRC, patched below
    if (state.hasModel)
    {
        const ModelData& m = state.model;
        chunk.U32(m.bodyId);
        chunk.U32(m.seed);
        // The list order is the stored order, so it must match the offsets in ParseStateBlob.
        for (float v : {m.brightness, m.decayScale, m.loudnessDb, m.bodyMix, m.detuneSpread, m.hammerNoiseScale,
                        m.sympatheticScale, m.radiationCorner})
            chunk.F32(v);
    }
    if (state.hasMic)
    {
        const MicData& m = state.mic;
        for (float v : {m.closeGainDb, m.closeDistance, m.closeTilt, m.panSpread, m.ambientGainDb,
                        m.ambientPreDelayMs, m.ambientSpreadMs, m.ambientLowpassHz, m.ambientDecay, m.ambientWidth})
            chunk.F32(v);
    }
    for (uint32_t i = 0; i < state.entryCount; ++i)
    {
        chunk.U32(state.entries[i].index);
        chunk.F32(state.entries[i].value);
    }
    // Taken once the last entry is in. The checksum field lies in the chunk header, outside the
    // summed range, so patching it does not alter the sum.
    chunk.PatchU32(16, Crc32(chunk.Bytes().data() + kStateChunkHeaderSize, chunk.Size() - kStateChunkHeaderSize));

    Writer fxp;
    fxp.Text("CcnK", 4);
    // Counts what follows this field: the total less the 4-byte magic and the field itself. With a
    // 28-byte chunk the blob is 60 + 28 = 88 bytes and 80 is stored.
    fxp.U32BE(uint32_t(kFxpHeaderSize - 8 + chunk.Size()));
    fxp.Text("FPCh", 4);
    fxp.U32BE(1);      // fxp format version
    fxp.Text("Orro", 4);
    fxp.U32BE(1);      // engine version of the chunk
    fxp.U32BE(1);      // one program
    // The name has a fixed width, which keeps the chunk size at byte 56. ParseStateBlob does not
    // read it back.
    fxp.Text(programName.c_str(), 28);
    fxp.U32BE(uint32_t(chunk.Size()));
    fxp.Bytes().insert(fxp.Bytes().end(), chunk.Bytes().begin(), chunk.Bytes().end());
    return std::move(fxp.Bytes());
}

} // namespace orro
