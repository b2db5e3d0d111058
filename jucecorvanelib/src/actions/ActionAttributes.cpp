#include "jucecorvanelib/src/actions/ActionAttributes.h"

#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/xml/XmlTools.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

ActionAttributes::ActionAttributes(const XmlNode* element, const DeclarativeUI::SShared& shared, bool withStyle)
    : mElement(element), mStyle(withStyle ? shared.GetStyleNode(element) : nullptr), mShared(shared)
{
}

bool ActionAttributes::Has(std::string_view name) const
{
    return FindAttribute(name, mElement, mStyle) != nullptr;
}

std::string ActionAttributes::Text(std::string_view name, const std::string& defaultText) const
{
    return mShared.GetAttribute(name, mElement, mStyle, defaultText);
}

std::string ActionAttributes::RawText(std::string_view name, const std::string& defaultText) const
{
    const XmlAttribute* attribute = FindAttribute(name, mElement, mStyle);
    return attribute == nullptr ? defaultText : std::string(AttributeText(attribute));
}

std::string ActionAttributes::Required(std::string_view name) const
{
    return mShared.GetRequiredAttribute(name, mElement, mStyle, "");
}

std::string ActionAttributes::Required(std::string_view name, const char* actionClass, int line) const
{
    return RequiredAt(name, (std::string("actions/") + actionClass).c_str(), line);
}

std::string ActionAttributes::RequiredAt(std::string_view name, const char* location, int line) const
{
    if (!Has(name))
        throw CException(MissingAttributeMessage(name), location, line);
    return Text(name);
}

bool ActionAttributes::Flag(std::string_view name, bool defaultValue) const
{
    return GetOptionalBoolAttribute(name, mElement, mStyle, defaultValue);
}

bool ActionAttributes::FlagOrConstant(std::string_view name, bool defaultValue) const
{
    const XmlAttribute* attribute = FindAttribute(name, mElement, mStyle);
    if (attribute == nullptr)
        return defaultValue;
    // A "${NAME}" string constant is expanded first; a number constant is read by the parser.
    const std::string text = mShared.ExpandKnownConstants(AttributeText(attribute));
    if (text == "1" || text == "true")
        return true;
    if (text == "0" || text == "false")
        return false;
    return GetOptionalBoolAttributeOrConstant(name, mElement, mStyle, defaultValue, mShared.mDoubleConstants);
}

std::int32_t ActionAttributes::PlainInt(std::string_view name, std::int32_t defaultValue) const
{
    const XmlAttribute* attribute = FindAttribute(name, mElement, mStyle);
    if (attribute == nullptr)
        return defaultValue;
    return DecimalOrZero(AttributeText(attribute));
}

double ActionAttributes::Number(std::string_view name, double defaultValue) const
{
    return GetDoubleAttribute(name, mElement, mStyle, defaultValue, mShared.mDoubleConstants,
                              std::numeric_limits<double>::max());
}

std::int32_t ActionAttributes::Int(std::string_view name, std::int32_t defaultValue, std::int32_t maximum) const
{
    if (!Has(name))
    {
        return defaultValue;
    }
    if (std::isnan(Number(name, defaultValue)))
    {
        return 0;
    }
    // Above the maximum the reader throws its "too big" error; below the int range it saturates.
    return XMLUtils::GetAttributeInt(name, mElement, mStyle, defaultValue, mShared.mDoubleConstants, maximum);
}

DeclarativeUI::SmartComponent* ActionAttributes::Component(std::string_view name) const
{
    if (!Has(name))
        return nullptr;
    const auto it = mShared.mComponents.find(Text(name));
    return it == mShared.mComponents.end() ? nullptr : it->second;
}

DeclarativeUI::SmartComponent& ActionAttributes::RequiredComponent(std::string_view name,
                                                                   const std::string& unknownPrefix,
                                                                   const char* actionClass, int line) const
{
    const std::string title = Required(name, actionClass, line);
    DeclarativeUI::SmartComponent* component = Component(name);
    if (component == nullptr)
        ThrowActionError(unknownPrefix + title, actionClass, line);
    return *component;
}

void ForEachChildNamed(const XmlNode* element, std::string_view tag, const std::function<void(const XmlNode*)>& visit)
{
    for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
        if (child->type() == rapidxml::node_element && XmlName(child) == tag)
            visit(child);
}

std::vector<std::string> SplitPieces(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t begin = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, begin))
    {
        pieces.emplace_back(text.substr(begin, at - begin));
        begin = at + 1;
    }
    if (begin < text.size())
        pieces.emplace_back(text.substr(begin));
    return pieces;
}

std::int32_t DecimalOrZero(std::string_view text)
{
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? value : 0;
}

std::int32_t LeadingInt(std::string_view text)
{
    const std::string copy(text);
    const long value = std::strtol(copy.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(
        std::clamp<long>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

float LeadingFloat(std::string_view text)
{
    float value = 0.0f;
    TryStringToFloat(std::string(text), value);
    return std::isfinite(value) ? value : 0.0f;
}

std::vector<std::int32_t> BoundParamIds(const DeclarativeUI::ParametersAttributes& parameters)
{
    if (!parameters.mParamIds.empty())
        return parameters.mParamIds;
    if (parameters.mParamId >= 0)
        return {parameters.mParamId};
    return {};
}

int PositionOfId(const std::vector<std::int32_t>& ids, std::int32_t paramId)
{
    const auto found = std::find(ids.begin(), ids.end(), paramId);
    return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
}

void ThrowActionError(const std::string& message, const char* actionClass, int line)
{
    throw CException(message, (std::string("actions/") + actionClass).c_str(), line);
}

} // namespace Corvane::JuceCorvaneLib
