#include "jucecorvanelib/src/graphics/AColour.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <vector>

/// The colour unit's exceptions carry the unit's own location text.
#define THROW_COLOUR_EXCEPTION(message) throw ::Corvane::CException((message), kAColourSource, __LINE__)

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kAColourSource = "jucecorvanelib/src/AColour";
} // namespace

AColour::AColour()
{
    mColours = {
        {kColourComboboxText, juce::Colour(0xFFFFFFFFu)},
        {kColourComboboxBg, juce::Colour(0xFF050505u)},
        {kColourPopupmenuBg, juce::Colour(0xFF2E3033u)},
        {kColourPopupmenuActiveBg, juce::Colour(0xFF1B1C1Fu)},
        {kColourPopupmenuText, juce::Colour(0xFFF0F0F0u)},
        {kColourPopupmenuActiveText, juce::Colour(0xFFFFFFFFu)},
        {kColourPopupmenuSeparator, juce::Colour(0xFFF0F0F0u)},
        {kColourPopupmenuHeader, juce::Colour(0xFFF0F0F0u)},
        {kColourScrollbarBg, juce::Colour(0x00FFFFFFu)},
        {kColourScrollbarThumb, juce::Colour(0xFF878584u)},
        {kColourLabelPassive, juce::Colour(0xFF7AACDEu)},
        {kColourLabelActiveBlue, juce::Colour(0xFFBFDFFFu)},
        {kColourLabelActiveOrange, juce::Colour(0xFFFF9900u)},
        {kColourBgDarkblue, juce::Colour(0xFF0F1D2Au)},
        {kColourSparkDarkgrey, juce::Colour(0xFF1A1A1Au)},
        {kColourSparkGrey, juce::Colour(0xFFD1D1D1u)},
        {kColourSparkBlue, juce::Colour(0xFF008FF7u)},
        {kColourScDefaultText, juce::Colour(0xFF000000u)},
        {kColourScHover, juce::Colour(0x00FFFFFFu)},
        {kColourWindowBg, juce::Colour(0xFF27272Du)},
        {kColourWindowTitleText, juce::Colour(0xFFB3B3B3u)},
        {kColourWindowTitleTextInactive, juce::Colour(0xFFB3B3B3u)},
        {kColourWindowTitleBg, juce::Colour(0xFF111015u)},
    };
}

juce::Colour AColour::GetColour(const std::string& name) const
{
    const auto found = mColours.find(name);
    if (found != mColours.end())
        return found->second;
    CLOG("gui", CLog::kError, "Colour " + name + " not found.");
    return juce::Colour(0xFFFF0000u);
}

void AColour::SetColour(const std::string& name, juce::Colour colour)
{
    const auto found = mColours.find(name);
    if (found == mColours.end())
        throw CException("Colour " + name + " not defined.", "Corvane::JuceCorvaneLib::AColour::SetColour",
                         __LINE__);
    found->second = colour;
}

std::optional<juce::Colour> ParseColourString(std::string_view text)
{
    const juce::String name = Utf8ToJuce(text).trim().toLowerCase();
    // White is the "not found" answer of the library lookup, so it is accepted only as written.
    const juce::Colour named = juce::Colours::findColourForName(name, juce::Colours::white);
    if (named != juce::Colours::white)
        return named;
    if (text == "white")
        return juce::Colours::white;

    std::string_view digits = text;
    if (digits.starts_with('#'))
        digits.remove_prefix(1);
    else if (digits.starts_with("0x") || digits.starts_with("0X"))
        digits.remove_prefix(2);
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    uint32_t value = 0;
    for (const char c : digits)
    {
        const int digit = juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(c));
        if (digit < 0)
            return std::nullopt;
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    if (digits.size() == 6)
        value |= 0xFF000000u;
    return juce::Colour(value);
}

juce::Colour ColourFromString(std::string_view text)
{
    // The malformed-colour error keeps the line its readers have always reported.
    constexpr int kMalformedColourLine = 100;
    if (const std::optional<juce::Colour> colour = ParseColourString(text))
        return *colour;
    throw CException("Attribute color malformed " + std::string(text), kAColourSource, kMalformedColourLine);
}

std::optional<juce::Colour> LookupColourConstant(const BasicShared& shared, std::string_view name)
{
    std::string_view key = name;
    if (key.size() >= 3 && key.starts_with("${") && key.ends_with('}'))
        key = key.substr(2, key.size() - 3);
    else if (key.size() >= 2 && key.starts_with('{') && key.ends_with('}'))
        key = key.substr(1, key.size() - 2);
    const auto found = shared.mColorConstants.find(key);
    if (found == shared.mColorConstants.end())
        return std::nullopt;
    return found->second;
}

namespace
{

juce::Colour ParseColourAtDepth(const BasicShared& shared, std::string_view text, int depth)
{
    if (text.empty())
        THROW_COLOUR_EXCEPTION("Attribute color empty");
    const std::string whole(text);
    if (text.size() > kMaxColourExpressionLength || depth > kMaxColourMixDepth)
        THROW_COLOUR_EXCEPTION("Attribute color malformed " + whole);

    if (text.find("mix") != std::string_view::npos)
    {
        static const std::regex mixPattern(R"(mix\((.*),(.*),([+-]?([0-9]*[.])?[0-9]+)\))",
                                           std::regex::ECMAScript);
        std::smatch match;
        if (!std::regex_match(whole, match, mixPattern))
            THROW_COLOUR_EXCEPTION("Attribute color malformed " + whole +
                             ". Expecting color formated as mix(colorA,colorB,amountOfB).");
        const juce::Colour first = ParseColourAtDepth(shared, match.str(1), depth + 1);
        const juce::Colour second = ParseColourAtDepth(shared, match.str(2), depth + 1);
        const float amount = std::clamp(std::stof(match.str(3)), 0.0f, 1.0f);
        return first.interpolatedWith(second, amount);
    }

    if (text.find('/') != std::string_view::npos)
    {
        const std::vector<std::string> pieces = SplitString(text, "/");
        if (pieces.size() != 2)
            THROW_COLOUR_EXCEPTION("Attribute color malformed " + whole +
                             ". Expecting color formated as COLOR_NAME/alpha_value.");
        std::optional<juce::Colour> colour = LookupColourConstant(shared, pieces[0]);
        if (!colour)
            colour = LookupColourConstant(shared, shared.ExpandKnownConstants(pieces[0]));
        if (!colour)
            THROW_COLOUR_EXCEPTION(pieces[0] + " is not a valid color constant name.");
        float percentage = std::stof(pieces[1]);
        percentage = std::isnan(percentage) ? 0.0f : std::clamp(percentage, 0.0f, 100.0f);
        const float alpha = std::round(static_cast<float>(colour->getAlpha()) * percentage * 0.01f);
        return colour->withAlpha(static_cast<juce::uint8>(std::min(alpha, 255.0f)));
    }

    if (const std::optional<juce::Colour> constant = LookupColourConstant(shared, text))
        return *constant;
    if (const std::optional<juce::Colour> constant = LookupColourConstant(shared, shared.ExpandKnownConstants(text)))
        return *constant;
    if (const std::optional<juce::Colour> colour = ParseColourString(text))
        return *colour;
    const std::string expanded = shared.mParsedConstantReferences
                                     ? ReplaceConstantsInString(text, shared.mStringConstants)
                                     : ReplaceConstantNames(text, shared.mStringConstants);
    return ColourFromString(expanded);
}

} // namespace

juce::Colour ParseColour(const BasicShared& shared, std::string_view text)
{
    return ParseColourAtDepth(shared, text, 0);
}

juce::Colour GetColourFromAttribute(const XmlAttribute* attribute, const BasicShared& shared)
{
    if (attribute == nullptr)
        THROW_COLOUR_EXCEPTION("Attribute color empty - should be tested before calling function");
    return ParseColour(shared, AttributeText(attribute));
}

juce::Colour GetOptionalColourAttribute(std::string_view name, const XmlNode* element, const XmlNode* style,
                                        juce::Colour defaultColour, const BasicShared& shared)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    return attribute != nullptr ? GetColourFromAttribute(attribute, shared) : defaultColour;
}

juce::Colour GetRequiredColourAttribute(std::string_view name, const XmlNode* element, const XmlNode* style,
                                        const BasicShared& shared, const std::string& context)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    if (attribute == nullptr)
        THROW_COLOUR_EXCEPTION(MissingAttributeMessage(name, context));
    return GetColourFromAttribute(attribute, shared);
}

} // namespace Corvane::JuceCorvaneLib
