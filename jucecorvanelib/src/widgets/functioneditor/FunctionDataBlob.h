#pragma once

// The layout of a function curve in its data parameter: a little-endian uint32 point count, then
// one record of three little-endian floats (x, y, curve) per point, the rest of the value zero.
// The editor's buffer holds 72 records (868 bytes); a value of another size is read and written
// within what it holds.

#include "jucecorvanelib/src/widgets/functioneditor/FunctionPoints.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

inline constexpr std::size_t kFunctionBlobMaxPoints = 72;
inline constexpr std::size_t kFunctionBlobRecordSize = 12;
inline constexpr std::size_t kFunctionBlobSize = 4 + kFunctionBlobMaxPoints * kFunctionBlobRecordSize;

/// The points of a value. The count is clamped to 72 and to the records the value holds, and a
/// value too short for its count is described in `problem`; none for a value shorter than the
/// count itself. Values that are not numbers, and positions outside 0..1, are brought into
/// range (a curve that is not a number is straight).
std::optional<std::vector<FunctionPointValue>> DecodeFunctionBlob(std::span<const std::uint8_t> data,
                                                                  std::string& problem);

/// A value of `size` bytes: the points that fit (at most 72), the rest zero.
std::vector<std::uint8_t> EncodeFunctionBlob(const std::vector<FunctionPointValue>& points, std::size_t size);

} // namespace Corvane::JuceCorvaneLib
