/*
 * Converts a function curve between its byte value and a list of points. Numbers are put together
 * and taken apart by shifts, so the result does not depend on the machine's byte order or on
 * alignment. Decoding bounds the declared count before it touches a record, then brings the fields
 * into range and sorts by x; encoding writes the points as they come, neither clamped nor sorted.
 */
#include "jucecorvanelib/src/widgets/functioneditor/FunctionDataBlob.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{
std::uint32_t ReadU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void WriteU32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

float ReadFloat(const std::uint8_t* p)
{
    return std::bit_cast<float>(ReadU32(p));
}

void WriteFloat(std::uint8_t* p, float v)
{
    WriteU32(p, std::bit_cast<std::uint32_t>(v));
}

// An infinity takes the fallback just as NaN does, not the nearer end of the range: 1.5 gives 1,
// but infinity gives `fallback`.
float UnitOr(float v, float fallback)
{
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : fallback;
}
} // namespace

std::optional<std::vector<FunctionPointValue>> DecodeFunctionBlob(std::span<const std::uint8_t> data,
                                                                  std::string& problem)
{
    problem.clear();
    if (data.size() < 4 || data.data() == nullptr)
    {
        problem = "function data of " + std::to_string(data.size()) + " bytes holds no point count";
        return std::nullopt;
    }
    const std::uint32_t declared = ReadU32(data.data());
    // Whole records only: 30 bytes hold (30 - 4) / 12 = 2 points and the last two bytes are
    // ignored. The size test above keeps the subtraction from wrapping.
    const std::size_t held = (data.size() - 4) / kFunctionBlobRecordSize;
    const std::size_t count = std::min<std::size_t>({declared, kFunctionBlobMaxPoints, held});
    // A cut count does not stop the decoding, so the caller can get points and a problem together.
    if (count < declared)
        problem = "function data declares " + std::to_string(declared) + " points, " + std::to_string(count) +
                  " read from " + std::to_string(data.size()) + " bytes";
    std::vector<FunctionPointValue> points(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint8_t* record = data.data() + 4 + i * kFunctionBlobRecordSize;
        points[i] = {UnitOr(ReadFloat(record), 0.0f), UnitOr(ReadFloat(record + 4), 0.0f),
                     UnitOr(ReadFloat(record + 8), 0.5f)};
    }
    // The points are kept in curve order whatever the value says.
    std::stable_sort(points.begin(), points.end(),
                     [](const FunctionPointValue& a, const FunctionPointValue& b) { return a.mX < b.mX; });
    return points;
}

std::vector<std::uint8_t> EncodeFunctionBlob(const std::vector<FunctionPointValue>& points, std::size_t size)
{
    std::vector<std::uint8_t> blob(size, 0);
    // Too short even for the count: the value stays all zeros.
    if (size < 4)
        return blob;
    const std::size_t count =
        std::min<std::size_t>({points.size(), kFunctionBlobMaxPoints, (size - 4) / kFunctionBlobRecordSize});
    WriteU32(blob.data(), static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i)
    {
        std::uint8_t* record = blob.data() + 4 + i * kFunctionBlobRecordSize;
        WriteFloat(record, points[i].mX);
        WriteFloat(record + 4, points[i].mY);
        WriteFloat(record + 8, points[i].mCurve);
    }
    return blob;
}

} // namespace Corvane::JuceCorvaneLib
