#pragma once

// How plain values are printed: the rounding and decimals every value text of the system uses.

#include <string>

namespace Corvane
{

/// Decimals chosen from a value's magnitude when a precision is automatic (-1):
/// below 0.0005 two, below 1 three, below 10 two, below 100 one, otherwise none.
int GetAutomaticDecimals(float absoluteValue) noexcept;

/// `decimals`, or the automatic decimals of `value` when it is negative.
int ResolveDecimals(int decimals, float value) noexcept;

/// The value rounded (halves away from zero) and printed with `decimals` decimals; a negative
/// count asks for automatic decimals. A result that rounds to zero prints without a minus sign.
/// A printing failure (more than 63 characters) gives an empty text.
std::string FormatFloatValue(float value, int decimals);

} // namespace Corvane
