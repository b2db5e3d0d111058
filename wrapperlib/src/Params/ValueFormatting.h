#pragma once

#include "basictools/math/mapping/MapRangeWithCurve.h"
#include "basictools/math/mapping/PotardMapper.h"

#include <string>

namespace Corvane
{

// The curve through (x0, y0) and (x1, y1) that envelopes and macro curves use; the foundation
// carries the one implementation.
using MappingTools::MapRangeWithCurve;

/// Text modes of FormatPotardValue.
enum PotardTextMode : int
{
    kTextModePrecision = 0,       ///< the mapper's precision
    kTextModeFine = 1,            ///< the fine precision (also any mode other than 0 and 2)
    kTextModeFineTrimmed = 2,     ///< the fine precision without surplus trailing zeros
};

/// Decimals chosen from a value's magnitude when a precision is automatic (-1):
/// below 0.0005 two, below 1 three, below 10 two, below 100 one, otherwise none.
int GetAutomaticDecimals(float absoluteValue) noexcept;

/// The value rounded (halves away from zero) and printed with `decimals` decimals; a negative
/// count asks for automatic decimals. A result that rounds to zero prints without a minus sign.
/// A printing failure (more than 63 characters) gives an empty text.
std::string FormatFloatValue(float value, int decimals);

/// The value printed with the mapper's precisions (the display text of a parameter):
/// mode 0 the precision, mode 2 the fine precision with the trailing zeros that the coarse
/// precision would not show cut, any other mode the fine precision.
std::string FormatPotardValue(const MappingTools::PotardMapper& mapper, float value, int mode);

} // namespace Corvane
