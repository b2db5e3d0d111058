#pragma once

// The one road from outside UTF-8 bytes (files, presets, states, archives, databases, XML) to
// JUCE text.

#include <juce_core/juce_core.h>

#include <string_view>

namespace Corvane::JuceCorvaneLib
{

/// JUCE text of UTF-8 bytes from outside: the bytes up to the first NUL, with every invalid
/// sequence (a cut character, a stray byte, an overlong form, a surrogate) replaced by U+FFFD.
/// JUCE's own conversion trusts its input and, on such bytes, sizes and writes the string
/// differently; nothing else in production code calls `juce::String::fromUTF8`.
juce::String Utf8ToJuce(std::string_view utf8);

} // namespace Corvane::JuceCorvaneLib
