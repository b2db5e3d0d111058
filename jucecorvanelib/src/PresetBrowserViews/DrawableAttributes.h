#pragma once

// Setting a drawable attribute that ADrawable offers no setter for (text display, corner mask
// and size, border offset), through the drawable's own attribute table.

#include "jucecorvanelib/src/graphics/ADrawable.h"

namespace Corvane::JuceCorvaneLib
{

/// Sets the drawable attribute `name` of `drawable` to `value`; an unknown name throws
/// std::out_of_range.
inline void SetDrawableAttribute(ADrawable& drawable, const char* name, const AttributeValue& value)
{
    drawable.ADrawable::GetAttributesDescription().GetAttributeInfo(name).mSetter(drawable, value);
}

} // namespace Corvane::JuceCorvaneLib
