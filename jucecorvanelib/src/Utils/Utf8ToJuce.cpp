#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include "basictools/common/Utf8Text.h"

#include <utf8cpp/utf8.h>

#include <limits>
#include <string>

namespace Corvane::JuceCorvaneLib
{

juce::String Utf8ToJuce(std::string_view utf8)
{
    const std::string_view upToZero = utf8.substr(0, utf8.find('\0'));
    if (upToZero.empty())
        return {};
    // Three bytes of U+FFFD may stand for one stray byte: keep the repaired size in an int.
    constexpr std::size_t kMaxBytes = std::numeric_limits<int>::max() / 4;
    // JUCE is handed the length, never a terminated pointer: only then does it size the string
    // by the bytes it copies.
    if (upToZero.size() <= kMaxBytes && utf8::is_valid(upToZero.begin(), upToZero.end()))
        return juce::String::fromUTF8(upToZero.data(), static_cast<int>(upToZero.size()));
    const std::string repaired = RepairUtf8(CutUtf8(upToZero, kMaxBytes));
    return juce::String::fromUTF8(repaired.data(), static_cast<int>(repaired.size()));
}

} // namespace Corvane::JuceCorvaneLib
