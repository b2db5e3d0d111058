#include "platform/aax/ControlsChunk.h"

#include "platform/aax/AAX_CParameterManager.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace platform::aax
{
namespace
{
static_assert(std::endian::native == std::endian::little, "the chunk encoding is written in the machine's order");

// Layout of the data: count (u32), then per parameter: id length (u16), id bytes, value (f64).
constexpr uint32_t kCountSize = 4;
constexpr uint32_t kIdLengthSize = 2;
constexpr uint32_t kValueSize = 8;

template <typename T> void Put(char*& out, T value)
{
    std::memcpy(out, &value, sizeof value);
    out += sizeof value;
}

template <typename T> T Take(const char*& in)
{
    T value;
    std::memcpy(&value, in, sizeof value);
    in += sizeof value;
    return value;
}
} // namespace

uint32_t ControlsChunkDataSize(const AAX_CParameterManager& parameters)
{
    uint32_t size = kCountSize;
    for (int32_t index = 0; index < parameters.NumParameters(); ++index)
        size += kIdLengthSize + static_cast<uint32_t>(std::strlen(parameters.GetParameter(index)->Identifier())) + kValueSize;
    return size;
}

void WriteControlsChunkData(const AAX_CParameterManager& parameters, char* out)
{
    Put<uint32_t>(out, static_cast<uint32_t>(parameters.NumParameters()));
    for (int32_t index = 0; index < parameters.NumParameters(); ++index)
    {
        const AAX_IParameter& parameter = *parameters.GetParameter(index);
        const size_t length = std::strlen(parameter.Identifier());
        Put<uint16_t>(out, static_cast<uint16_t>(length));
        std::memcpy(out, parameter.Identifier(), length);
        out += length;
        Put<double>(out, parameter.GetNormalizedValue());
    }
}

AAX_Result ReadControlsChunk(const AAX_SPlugInChunk& chunk, const AAX_CParameterManager& parameters,
                             std::vector<ControlsChunkValue>& values)
{
    values.clear();
    if (chunk.fChunkID != AAX_ControlsChunkID)
        return AAX_ERROR_INVALID_CHUNK_ID;
    if (chunk.fVersion != AAX_ControlsChunkVersion)
        return AAX_ERROR_UNSUPPORTED_CHUNK_VERSION;
    if (chunk.fSize < AAX_ChunkHeaderSize + static_cast<int32_t>(kCountSize))
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    uint64_t left = static_cast<uint64_t>(chunk.fSize) - AAX_ChunkHeaderSize;
    const char* in = chunk.fData;
    const uint32_t count = Take<uint32_t>(in);
    left -= kCountSize;
    // Every entry takes at least its length and its value: a count beyond that is refused
    // before anything is reserved.
    if (count > left / (kIdLengthSize + kValueSize))
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    std::vector<ControlsChunkValue> read;
    read.reserve(count);
    for (uint32_t entry = 0; entry < count; ++entry)
    {
        if (left < kIdLengthSize)
            return AAX_ERROR_INCORRECT_CHUNK_SIZE;
        const uint16_t length = Take<uint16_t>(in);
        left -= kIdLengthSize;
        if (left < static_cast<uint64_t>(length) + kValueSize)
            return AAX_ERROR_INCORRECT_CHUNK_SIZE;
        std::string id(in, length);
        in += length;
        const double value = Take<double>(in);
        left -= length + kValueSize;
        if (parameters.GetParameterByID(id.c_str()) == nullptr)
            return AAX_ERROR_INVALID_PARAMETER_ID;
        if (!std::isfinite(value) || value < 0.0 || value > 1.0)
            return AAX_ERROR_INVALID_ARGUMENT;
        read.emplace_back(std::move(id), value);
    }
    if (left != 0)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    values = std::move(read);
    return AAX_SUCCESS;
}

} // namespace platform::aax
