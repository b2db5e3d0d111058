#include "wrapperlib/src/CorvaneProcessor/AudioSampleRecord.h"

#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"

#include "basictools/log/CLog.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Corvane::WrapperLib
{

namespace
{

constexpr std::string_view kSignature = "serialization::archive";
constexpr int64_t kLibraryVersion = 10;
constexpr uint8_t kBigEndianFlag = 0x40; // the archive's endianness flag, shifted right by 8

/// An error of the archive itself, as opposed to any other failure while reading.
struct ArchiveError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

void PutInteger(std::vector<uint8_t>& out, int64_t value)
{
    if (value == 0)
    {
        out.push_back(0);
        return;
    }
    // The magnitude of INT64_MIN does not fit in int64_t: work on the unsigned form.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    uint8_t size = 0;
    uint8_t bytes[8];
    while (magnitude != 0)
    {
        bytes[size++] = static_cast<uint8_t>(magnitude & 0xff);
        magnitude >>= 8;
    }
    out.push_back(value < 0 ? static_cast<uint8_t>(-static_cast<int8_t>(size)) : size);
    out.insert(out.end(), bytes, bytes + size);
}

class Reader
{
public:
    explicit Reader(std::span<const uint8_t> bytes) : mBytes(bytes) {}

    uint8_t Byte()
    {
        if (mAt >= mBytes.size())
            throw ArchiveError("input stream error");
        return mBytes[mAt++];
    }

    /// A portable integer of at most `maxSize` magnitude bytes.
    int64_t Integer(uint8_t maxSize)
    {
        const int8_t size = static_cast<int8_t>(Byte());
        if (size == 0)
            return 0;
        const bool negative = size < 0;
        const uint8_t count = static_cast<uint8_t>(negative ? -size : size);
        if (count > maxSize)
            throw ArchiveError("integer cannot be represented");
        uint64_t magnitude = 0;
        for (uint8_t i = 0; i < count; ++i)
        {
            const uint64_t byte = Byte();
            magnitude = mBigEndian ? (magnitude << 8) | byte : magnitude | (byte << (8 * i));
        }
        if (magnitude > static_cast<uint64_t>(INT64_MAX))
            throw ArchiveError("integer cannot be represented");
        return negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    }

    int32_t Integer32()
    {
        const int64_t value = Integer(4);
        if (value < INT32_MIN || value > INT32_MAX)
            throw ArchiveError("integer cannot be represented");
        return static_cast<int32_t>(value);
    }

    /// Copies up to `size` bytes into `out`; throws after copying what there was when it ends early.
    void Raw(char* out, size_t size)
    {
        const size_t available = std::min(size, mBytes.size() - mAt);
        std::memcpy(out, mBytes.data() + mAt, available);
        mAt += available;
        if (available != size)
            throw ArchiveError("input stream error");
    }

    void SetBigEndian(bool bigEndian) noexcept { mBigEndian = bigEndian; }

private:
    std::span<const uint8_t> mBytes;
    size_t mAt = 0;
    bool mBigEndian = false;
};

void ReadArchive(std::span<const uint8_t> bytes, ISamplesManager::AudioSample& sample)
{
    Reader in(bytes);
    const int64_t signatureLength = in.Integer(8);
    if (signatureLength != static_cast<int64_t>(kSignature.size()))
        throw ArchiveError("invalid signature");
    char signature[kSignature.size()];
    in.Raw(signature, sizeof signature);
    if (std::string_view(signature, sizeof signature) != kSignature)
        throw ArchiveError("invalid signature");
    if (in.Integer(2) > kLibraryVersion)
        throw ArchiveError("unsupported version");
    in.SetBigEndian((in.Byte() & kBigEndianFlag) != 0);
    in.Integer(1); // tracking flag
    in.Integer(4); // class version

    FixedString256& path = sample.mPath;
    try
    {
        in.Raw(path.mBuffer, FixedString256::kCapacity);
    }
    catch (...)
    {
        path.mBuffer[FixedString256::kCapacity - 1] = '\0';
        throw;
    }
    path.mBuffer[FixedString256::kCapacity - 1] = '\0';
    const int64_t length = in.Integer(8);
    if (length < 0 || length >= static_cast<int64_t>(FixedString256::kCapacity))
        throw ArchiveError("path length " + std::to_string(length) + " out of range");
    path.mLength = length;
    std::memset(path.mBuffer + length, 0, FixedString256::kCapacity - static_cast<size_t>(length));
    sample.mKind = in.Integer32();
    sample.mFolderIndex = in.Integer32();
}

} // namespace

std::vector<uint8_t> SerializeAudioSample(const ISamplesManager::AudioSample& sample)
{
    std::vector<uint8_t> out;
    out.reserve(300);
    PutInteger(out, static_cast<int64_t>(kSignature.size()));
    out.insert(out.end(), kSignature.begin(), kSignature.end());
    PutInteger(out, kLibraryVersion);
    out.push_back(0); // flags: little-endian
    PutInteger(out, 0); // tracking flag of the record's class
    PutInteger(out, 0); // class version
    out.insert(out.end(), sample.mPath.mBuffer, sample.mPath.mBuffer + FixedString256::kCapacity);
    PutInteger(out, sample.mPath.mLength);
    PutInteger(out, sample.mKind);
    PutInteger(out, sample.mFolderIndex);
    return out;
}

ISamplesManager::AudioSample DeserializeAudioSample(std::span<const uint8_t> bytes) noexcept
{
    ISamplesManager::AudioSample sample;
    if (bytes.empty() || bytes[0] == 0)
        return sample;
    try
    {
        ReadArchive(bytes, sample);
    }
    catch (const ArchiveError& error)
    {
        CLog::GetInstance().Log("parameters", CLog::kError,
                                "[AudioSample]: Unable to deserialize audio sample data, boost exception: ", error.what());
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("parameters", CLog::kError,
                                "[AudioSample]: Unable to deserialize audio sample data with error : ", error.what());
    }
    catch (...)
    {
        CLog::GetInstance().Log("parameters", CLog::kError, "[AudioSample]: Unable to deserialize audio sample data");
    }
    return sample;
}

JuceCorvaneLib::SoundDesignManager::AudioSampleCodec AudioSampleRecordCodec()
{
    using JuceCorvaneLib::SoundDesignManager::AudioSampleFields;
    JuceCorvaneLib::SoundDesignManager::AudioSampleCodec codec;
    codec.decode = [](std::string_view bytes) {
        const auto sample = DeserializeAudioSample(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        return AudioSampleFields{std::string(sample.mPath.View()), sample.mKind, sample.mFolderIndex};
    };
    codec.encode = [](const AudioSampleFields& fields) {
        ISamplesManager::AudioSample sample(fields.path, fields.tag);
        sample.mFolderIndex = fields.folderIndex;
        const std::vector<std::uint8_t> bytes = SerializeAudioSample(sample);
        return std::string(bytes.begin(), bytes.end());
    };
    return codec;
}

} // namespace Corvane::WrapperLib
