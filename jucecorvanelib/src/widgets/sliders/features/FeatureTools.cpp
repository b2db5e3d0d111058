/*
 * Gives slider features their common helpers: typed attribute reading, title lookup, colour and
 * alpha conversion, image path attributes and a replaceable clock. FeatureXml pairs an element
 * with its style node and hands both to every lookup, so a feature passes just a name and a
 * default. The clock reads its time through one process-wide function pointer, so a replaced
 * source affects every caller of Now.
 */
#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/graphics/AColour.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace Corvane::JuceCorvaneLib::SliderFeatures
{

// The style node is resolved once here and reused by every reader.
FeatureXml::FeatureXml(const XmlNode* element, DeclarativeUI::SShared& shared)
    : mElement(element), mStyle(shared.GetStyleNode(element)), mShared(shared)
{
}

bool FeatureXml::Has(std::string_view name) const
{
    return FindAttribute(name, mElement, mStyle) != nullptr;
}

float FeatureXml::Float(std::string_view name, float defaultValue) const
{
    return XMLUtils::GetFloatAttributeWithMax(name, mElement, mStyle, defaultValue, mShared.mDoubleConstants, FLT_MAX);
}

int FeatureXml::Int(std::string_view name, int defaultValue) const
{
    return XMLUtils::GetAttributeInt(name, mElement, mStyle, defaultValue, mShared.mDoubleConstants, INT_MAX);
}

bool FeatureXml::Bool(std::string_view name, bool defaultValue) const
{
    return GetOptionalBoolAttributeOrConstant(name, mElement, mStyle, defaultValue, mShared.mDoubleConstants);
}

juce::Colour FeatureXml::Colour(std::string_view name, juce::Colour defaultValue) const
{
    return GetOptionalColourAttribute(name, mElement, mStyle, defaultValue, mShared);
}

std::string FeatureXml::Text(std::string_view name, const std::string& defaultValue) const
{
    return mShared.GetAttribute(name, mElement, mStyle, defaultValue);
}

std::uint64_t FeatureXml::UInt64(std::string_view name, std::uint64_t defaultValue) const
{
    return XMLUtils::GetAttributeUInt64(name, mElement, mStyle, defaultValue, mShared.mDoubleConstants, UINT64_MAX);
}

std::uint32_t FeatureXml::UInt(std::string_view name, std::uint32_t defaultValue) const
{
    return XMLUtils::GetAttributeUInt(name, mElement, mStyle, defaultValue, mShared.mDoubleConstants, UINT32_MAX);
}

// An absent attribute and an empty one both give an empty string; Has tells them apart. Unlike the
// typed readers, this one does not involve mShared.
std::string FeatureXml::RawText(std::string_view name) const
{
    const XmlAttribute* attribute = FindAttribute(name, mElement, mStyle);
    return attribute == nullptr ? std::string() : std::string(AttributeText(attribute));
}

// Gives an index into mParamNames, the first one if titles repeat, or -1. An empty title matches
// the first empty name, such as the one PutMainParameterFirst inserts.
int TitlePosition(const DeclarativeUI::ParametersAttributes& parameters, std::string_view title)
{
    const auto& names = parameters.mParamNames;
    const auto found = std::find(names.begin(), names.end(), title);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

std::string ComponentMessage(const std::string& componentName, const std::string& text)
{
    return "(" + componentName + ") " + text;
}

// The number is read as ARGB, so "80FF0000" is half-transparent red, while "FF0000" has alpha 0.
std::optional<juce::Colour> ParseSlotColour(const std::string& text, std::string_view slot)
{
    const auto first = std::find_if_not(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
    // Rejects a leading sign, which strtoull would accept and wrap: "-FFFFFFFFFFFFFFFF" would come
    // out as 1.
    if (first != text.end() && std::isxdigit(static_cast<unsigned char>(*first)))
    {
        // strtoull sets errno only on failure, so a stale ERANGE would reject a good colour.
        errno = 0;
        const char* begin = text.c_str();
        char* end = nullptr;
        const unsigned long long value = std::strtoull(begin, &end, 16);
        if (end != begin && errno != ERANGE && value <= 0xFFFFFFFFull)
            return juce::Colour(static_cast<juce::uint32>(value));
    }
    CLOG("gui", CLog::kError, std::string(slot) + ": not a hexadecimal colour: '" + text + "'");
    return std::nullopt;
}

juce::uint8 AlphaByte(float fraction) noexcept
{
    // Written as a negation so that NaN also gives 0 and never reaches lround.
    if (!(fraction > 0.0f))
        return 0;
    if (fraction >= 1.0f)
        return 255;
    // Rounds to nearest: 0.5 gives 127.5, which becomes 128.
    return static_cast<juce::uint8>(std::lround(fraction * 255.0f));
}

// Both lambdas copy the key, so they do not depend on the caller's string. They find the component
// from the holder at each call, which lets one description serve many instances.
void AddImagePathEntry(AttributesDescription& description, const std::string& key)
{
    description.AddAttribute(
        key, AttributeValue(std::string()),
        [key](const AttributesHolder& h) {
            return AttributeValue(DeclarativeUI::detail::OwnerOf<DeclarativeUI::SmartComponent>(h).GetImagePath(key));
        },
        [key](AttributesHolder& h, const AttributeValue& v) {
            (void)DeclarativeUI::detail::OwnerOf<DeclarativeUI::SmartComponent>(h).SetImagePath(
                key, std::string(v.ToStringView()), true);
        },
        {}, AttributeInfo::kImagePath);
}

namespace
{
// Nanoseconds from an arbitrary starting point that never run backwards; use differences, not the
// value as a date.
std::int64_t SteadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
// Never null, since SetSource replaces null with SteadyNow; Now therefore calls it unchecked.
std::atomic<FeatureClock::Source> gClockSource{&SteadyNow};
} // namespace

std::int64_t FeatureClock::Now()
{
    return gClockSource.load()();
}

// Returns the previous source so that the caller can put it back; null selects the steady clock
// again.
FeatureClock::Source FeatureClock::SetSource(Source source)
{
    return gClockSource.exchange(source == nullptr ? &SteadyNow : source);
}

} // namespace Corvane::JuceCorvaneLib::SliderFeatures
