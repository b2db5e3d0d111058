#include "wrapperlib/src/CorvaneProcessor/AudioSampleRecord.h"

#include "basictools/log/CLog.h"

#include <string>

namespace Corvane::WrapperLib
{

namespace
{
template <typename Integer> void AppendLittleEndian(std::vector<uint8_t>& bytes, Integer value)
{
    using Unsigned = std::make_unsigned_t<Integer>;
    const Unsigned bits = static_cast<Unsigned>(value);
    for (size_t i = 0; i < sizeof(Integer); ++i)
        bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

template <typename Integer> Integer ReadLittleEndian(std::span<const uint8_t> bytes, size_t offset)
{
    using Unsigned = std::make_unsigned_t<Integer>;
    Unsigned bits = 0;
    for (size_t i = 0; i < sizeof(Integer); ++i)
        bits |= static_cast<Unsigned>(static_cast<Unsigned>(bytes[offset + i]) << (8 * i));
    return static_cast<Integer>(bits);
}

ISamplesManager::AudioSample Unreadable(const std::string& reason)
{
    CLog::GetInstance().Log("parameters", CLog::kError,
                            "[AudioSample]: Unable to deserialize audio sample data with error : ", reason);
    return {};
}
} // namespace

std::vector<uint8_t> SerializeAudioSample(const ISamplesManager::AudioSample& sample)
{
    std::vector<uint8_t> bytes(sample.mPath.mBuffer, sample.mPath.mBuffer + FixedString256::kCapacity);
    bytes.reserve(FixedString256::kCapacity + 16);
    AppendLittleEndian<int64_t>(bytes, sample.mPath.mLength);
    AppendLittleEndian<int32_t>(bytes, sample.mTag);
    AppendLittleEndian<int32_t>(bytes, sample.mFolderIndex);
    return bytes;
}

ISamplesManager::AudioSample DeserializeAudioSample(std::span<const uint8_t> bytes)
{
    if (bytes.empty() || bytes[0] == 0)
        return {};
    if (bytes.size() < kAudioSampleRecordSize)
        return Unreadable("record of " + std::to_string(bytes.size()) + " bytes, " +
                          std::to_string(kAudioSampleRecordSize) + " expected");
    const int64_t length = ReadLittleEndian<int64_t>(bytes, FixedString256::kCapacity);
    if (length < 0 || length >= static_cast<int64_t>(FixedString256::kCapacity))
        return Unreadable("path length " + std::to_string(length) + " out of range");

    ISamplesManager::AudioSample sample;
    sample.mPath.Assign(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(length)));
    sample.mTag = ReadLittleEndian<int32_t>(bytes, FixedString256::kCapacity + 8);
    sample.mFolderIndex = ReadLittleEndian<int32_t>(bytes, FixedString256::kCapacity + 12);
    return sample;
}

} // namespace Corvane::WrapperLib
