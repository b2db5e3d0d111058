#pragma once

// The ".vel" velocity-curve file: an XML declaration and a "rootnode" holding one
// "velocity-curve-point" element per curve point, x then y, each printed as "%f" in the "C"
// locale. x runs from the left edge (0) to the right edge (1) of the curve, y from the bottom
// (0) to the top (1).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

/// (x, y) per point, normalised, y upwards, left to right.
using VelocityCurvePoints = std::vector<std::pair<float, float>>;

/// The extension of curve files, without its dot.
inline constexpr std::string_view kVelocityCurveExtension = "vel";

/// The complete text of a curve file holding `points`.
std::string VelocityCurveToText(const VelocityCurvePoints& points);

/// One coordinate as the reader takes it: leading white space skipped, the longest numeric
/// prefix read as a float in the "C" locale, the rest ignored; then clamped to 0..1, a value
/// that is not a number counting as 1. No numeric prefix, or a value out of float range,
/// throws CException.
float ParseVelocityCurveCoordinate(std::string_view text);

/// The points of the file, in document order: the first top-level "rootnode", its
/// "velocity-curve-point" children (others ignored), their "x" and "y" attributes. A point
/// lacking "x" or "y" gives none (the file is ignored as it stands). An unreadable or
/// malformed file, one without "rootnode", or a bad number throws CException.
std::optional<VelocityCurvePoints> ReadVelocityCurveFile(const std::filesystem::path& file);

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
