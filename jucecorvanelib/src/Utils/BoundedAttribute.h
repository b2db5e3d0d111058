#pragma once

// Numbers read from a GUI document that end up in integer pixel arithmetic: checked against a
// range first, so that an attribute out of it falls back to the default (logged) instead of
// overflowing.

#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <string_view>

namespace Corvane::JuceCorvaneLib::XMLUtils
{

/// Largest coordinate or size, in either direction, a GUI document may give a drawable: far
/// past any screen, and far enough inside the int range that sums of a few stay inside it.
inline constexpr double kMaxGuiCoordinate = 1 << 20;
/// Largest scale factor a GUI document may give a widget's drawing.
inline constexpr double kMaxGuiScale = 64.0;

/// The attribute evaluated over the constants when it lies in [low, high]; `defaultValue`
/// when absent, and when it lies outside or is no number, which is logged with the element
/// and the attribute. Past the float range it is GetFloatAttributeWithMax's "too big" error.
float GetBoundedFloatAttribute(std::string_view name, const XmlNode* element, const XmlNode* style,
                               float defaultValue, const ConstantsTable& constants, double low, double high);

} // namespace Corvane::JuceCorvaneLib::XMLUtils
