#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/Utils/BoundedAttribute.h"
#include "basictools/common/Paths.h"
#include "jucecorvanelib/src/Utils/XMLUtilsByte.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XmlTools.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <set>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kSource = "jucecorvanelib/src/Utils/XMLUtils";

[[noreturn]] void Fail(const std::string& message, int line)
{
    throw CException(message, kSource, line);
}

/// The location that the required-attribute and bounded-float errors report.
constexpr const char* kReaderSource = "jucecorvanelib\\src\\Utils/XMLUtils";
constexpr int kRequiredAttributeLine = 96;
constexpr int kFloatTooBigLine = 473;
#define XMLUTILS_FAIL(message) Fail((message), __LINE__)

const XmlNode* NextElement(const XmlNode* node) noexcept
{
    while (node != nullptr && node->type() != rapidxml::node_element)
        node = node->next_sibling();
    return node;
}

const XmlNode* FirstChildElement(const XmlNode* node, std::string_view name) noexcept
{
    for (const XmlNode* child = NextElement(node->first_node()); child != nullptr;
         child = NextElement(child->next_sibling()))
        if (name.empty() || XmlName(child) == name)
            return child;
    return nullptr;
}

bool IsPrefixedName(std::string_view candidate, std::string_view prefix, std::string_view name) noexcept
{
    return candidate.size() == prefix.size() + name.size() && candidate.substr(0, prefix.size()) == prefix &&
           candidate.substr(prefix.size()) == name;
}

std::string Fixed(double value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), "%f", value);
    return buffer;
}

std::string Required(std::string_view name, const std::string& context)
{
    return MissingAttributeMessage(name, context);
}

/// Truncation toward zero that saturates instead of overflowing (NaN gives the lowest value).
int64_t Truncate(double value) noexcept
{
    constexpr double kTwoPow63 = 9223372036854775808.0;
    if (std::isnan(value) || value < -kTwoPow63)
        return std::numeric_limits<int64_t>::min();
    if (value >= kTwoPow63)
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(value);
}

int32_t ToInt32(std::string_view name, double value, int32_t maximum)
{
    const int64_t truncated = Truncate(value);
    if (truncated > maximum)
        XMLUTILS_FAIL("attribute " + std::string(name) + " too big: " + std::to_string(truncated) + " (max " +
                      std::to_string(maximum) + ")");
    return static_cast<int32_t>(std::max<int64_t>(truncated, std::numeric_limits<int32_t>::min()));
}

uint64_t ToUInt64(std::string_view name, double value, uint64_t maximum)
{
    // 2^64 is the first double beyond the range; NaN fails both comparisons.
    constexpr double kBeyond = 18446744073709551616.0;
    if (!(value > -1.0 && value < kBeyond))
        XMLUTILS_FAIL("attribute " + std::string(name) + " too big: " + std::to_string(value) + " (max " +
                      std::to_string(maximum) + ")");
    const uint64_t whole = value <= 0.0 ? 0u : static_cast<uint64_t>(value);
    if (whole > maximum)
        XMLUTILS_FAIL("attribute " + std::string(name) + " too big: " + std::to_string(whole) + " (max " +
                      std::to_string(maximum) + ")");
    return whole;
}

const ConstantsTable& NoConstants()
{
    static const ConstantsTable empty;
    return empty;
}

std::string Substitute(std::string_view text, const StringConstants& constants, bool syntaxVersion2)
{
    return syntaxVersion2 ? ReplaceConstantsInString(text, constants) : ReplaceConstantNames(text, constants);
}

bool IsLetter(std::string_view text) noexcept
{
    return text.size() == 1 && std::isalpha(static_cast<unsigned char>(text[0])) != 0;
}

bool IsLower(char c) noexcept
{
    return std::islower(static_cast<unsigned char>(c)) != 0;
}

void LogNotice(const std::string& text)
{
    if (CLog::GetInstance().IsEnabled("gui", CLog::kNotice))
        CLog::GetInstance().Log("gui", CLog::kNotice, text);
}
} // namespace

// ---- Lookups --------------------------------------------------------------------------------

const XmlAttribute* FindAttribute(std::string_view name, const XmlNode* element, const XmlNode* style)
{
    if (element == nullptr)
        XMLUTILS_FAIL("Node null when accessing to attribute " + std::string(name));
    if (const XmlAttribute* own = FindXmlAttribute(element, name))
        return own;
    return style != nullptr ? FindXmlAttribute(style, name) : nullptr;
}

const XmlAttribute* FindPrefixedAttribute(std::string_view name, std::string_view prefix, const XmlNode* element,
                                          const XmlNode* style)
{
    if (element == nullptr)
        XMLUTILS_FAIL("Node null when accessing to attribute " + std::string(prefix) + std::string(name));
    // An empty wanted name stands for the first attribute, as in FindAttribute.
    if (prefix.empty() && name.empty())
        return FindAttribute(name, element, style);
    for (const XmlNode* holder : {element, style})
    {
        if (holder == nullptr)
            continue;
        for (const XmlAttribute* attribute = holder->first_attribute(); attribute != nullptr;
             attribute = attribute->next_attribute())
            if (IsPrefixedName(XmlName(attribute), prefix, name))
                return attribute;
    }
    return nullptr;
}

bool HasAttributeWithPrefix(std::string_view prefix, const XmlNode* element, const XmlNode* style) noexcept
{
    for (const XmlNode* holder : {element, style})
    {
        if (holder == nullptr)
            continue;
        for (const XmlAttribute* attribute = holder->first_attribute(); attribute != nullptr;
             attribute = attribute->next_attribute())
            if (XmlName(attribute).substr(0, prefix.size()) == prefix)
                return true;
    }
    return false;
}

XMLUtils::NamedChild XMLUtils::FindFirstChild(const XmlNode* element, std::string_view name)
{
    return {element != nullptr ? FirstChildElement(element, name) : nullptr, std::string(name)};
}

void XMLUtils::FindNextSibling(NamedChild& position)
{
    if (position.mCurrent == nullptr)
        return;
    const XmlNode* next = NextElement(position.mCurrent->next_sibling());
    while (next != nullptr && !position.mName.empty() && XmlName(next) != position.mName)
        next = NextElement(next->next_sibling());
    position.mCurrent = next;
}

XMLUtils::NamedAttribute XMLUtils::FindFirstAttribute(const XmlNode* element, std::string_view name)
{
    return {element != nullptr ? FindXmlAttribute(element, name) : nullptr, std::string(name)};
}

void XMLUtils::FindNextSibling(NamedAttribute& position)
{
    if (position.mCurrent == nullptr)
        return;
    const XmlAttribute* next = position.mCurrent->next_attribute();
    while (next != nullptr && !position.mName.empty() && XmlName(next) != position.mName)
        next = next->next_attribute();
    position.mCurrent = next;
}

// ---- Typed readers --------------------------------------------------------------------------

std::optional<double> XMLUtils::EvaluateAttribute(std::string_view name, const XmlNode* element,
                                                  const XmlNode* style, const ConstantsTable& constants)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    if (attribute == nullptr)
        return std::nullopt;
    return ArithmeticExpression::Evaluate(AttributeText(attribute), constants);
}

int32_t XMLUtils::GetAttributeInt(std::string_view name, const XmlNode* element, const XmlNode* style,
                                  int32_t defaultValue, int32_t maximum)
{
    const std::optional<double> value = GetExpressionAttribute(name, element, style);
    return value ? ToInt32(name, *value, maximum) : defaultValue;
}

int32_t XMLUtils::GetAttributeInt(std::string_view name, const XmlNode* element, const XmlNode* style,
                                  int32_t defaultValue, const ConstantsTable& constants, int32_t maximum)
{
    const std::optional<double> value = EvaluateAttribute(name, element, style, constants);
    return value ? ToInt32(name, *value, maximum) : defaultValue;
}

uint64_t XMLUtils::GetAttributeUInt64(std::string_view name, const XmlNode* element, const XmlNode* style,
                                      uint64_t defaultValue, const ConstantsTable& constants, uint64_t maximum)
{
    const std::optional<double> value = EvaluateAttribute(name, element, style, constants);
    return value ? ToUInt64(name, *value, maximum) : defaultValue;
}

int32_t XMLUtils::GetRequiredAttributeInt(std::string_view name, const XmlNode* element, const XmlNode* style,
                                          const ConstantsTable& constants, int32_t maximum)
{
    const std::optional<double> value = EvaluateAttribute(name, element, style, constants);
    if (!value)
        XMLUTILS_FAIL(Required(name, {}));
    return ToInt32(name, *value, maximum);
}

uint64_t XMLUtils::GetRequiredAttributeUInt64(std::string_view name, const XmlNode* element, const XmlNode* style,
                                              const ConstantsTable& constants, uint64_t maximum)
{
    const std::optional<double> value = EvaluateAttribute(name, element, style, constants);
    if (!value)
        XMLUTILS_FAIL(Required(name, {}));
    return ToUInt64(name, *value, maximum);
}

uint8_t XMLUtils::GetAttributeUInt8(std::string_view name, const XmlNode* element, const XmlNode* style,
                                   uint8_t defaultValue, const ConstantsTable& constants, uint8_t maximum)
{
    const std::optional<double> value = EvaluateAttribute(name, element, style, constants);
    if (!value)
        return defaultValue;
    const int64_t whole = Truncate(*value);
    if (whole < 0 || whole > maximum)
        XMLUTILS_FAIL("attribute " + std::string(name) + " too big: " + std::to_string(whole) + " (max " +
                      std::to_string(maximum) + ")");
    return static_cast<uint8_t>(whole);
}

uint32_t XMLUtils::GetAttributeUInt(std::string_view name, const XmlNode* element, const XmlNode* style,
                                    uint32_t defaultValue, const ConstantsTable& constants, uint32_t maximum)
{
    const std::optional<double> value = EvaluateAttribute(name, element, style, constants);
    if (!value)
        return defaultValue;
    const uint32_t lowBits = static_cast<uint32_t>(static_cast<uint64_t>(Truncate(*value)));
    if (lowBits > maximum)
        XMLUTILS_FAIL("attribute " + std::string(name) + " too big: " + std::to_string(lowBits) + " (max " +
                      std::to_string(maximum) + ")");
    return lowBits;
}

uint32_t XMLUtils::GetRequiredAttributeUInt(std::string_view name, const XmlNode* element, const XmlNode* style,
                                            const ConstantsTable& constants, uint32_t maximum)
{
    if (!EvaluateAttribute(name, element, style, constants))
    {
        XMLUTILS_FAIL(Required(name, {}));
    }
    return GetAttributeUInt(name, element, style, 0, constants, maximum);
}

uint8_t XMLUtils::GetRequiredAttributeUInt8(std::string_view name, const XmlNode* element, const XmlNode* style,
                                            const ConstantsTable& constants, uint8_t maximum)
{
    if (!EvaluateAttribute(name, element, style, constants))
    {
        XMLUTILS_FAIL(Required(name, {}));
    }
    return GetAttributeUInt8(name, element, style, 0, constants, maximum);
}

float XMLUtils::GetFloatAttributeWithMax(std::string_view name, const XmlNode* element, const XmlNode* style,
                                         float defaultValue, const ConstantsTable& constants, float maximum)
{
    const std::optional<double> value = EvaluateAttribute(name, element, style, constants);
    if (!value)
        return defaultValue;
    const float result = static_cast<float>(*value);
    if (result > maximum)
        throw CException("attribute " + std::string(name) + " too big: " + Fixed(result) + " (max " +
                             Fixed(maximum) + ")",
                         kReaderSource, kFloatTooBigLine);
    return result;
}

float XMLUtils::GetBoundedFloatAttribute(std::string_view name, const XmlNode* element, const XmlNode* style,
                                         float defaultValue, const ConstantsTable& constants, double low, double high)
{
    if (FindAttribute(name, element, style) == nullptr)
        return defaultValue;
    // Past the float range it stays the reader's "too big" error.
    const float value = GetFloatAttributeWithMax(name, element, style, defaultValue, constants, FLT_MAX);
    if (!(value >= low && value <= high))
    {
        const XmlAttribute* title = FindXmlAttribute(element, "title");
        CLOG("gui", CLog::kError, "[XML] <", std::string(element != nullptr ? XmlName(element) : std::string_view("?")), ">",
             title != nullptr ? " title = " + std::string(AttributeText(title)) : std::string(), " attribute ", std::string(name),
             " = ", Fixed(value), " outside [", Fixed(low), ", ", Fixed(high), "]: default ", defaultValue, " used");
        return defaultValue;
    }
    return value;
}

float XMLUtils::GetRequiredAttributeFloat(std::string_view name, const XmlNode* element, const XmlNode* style,
                                          const ConstantsTable& constants, const std::string& context,
                                          float maximum)
{
    const std::optional<double> value = EvaluateAttribute(name, element, style, constants);
    if (!value)
        XMLUTILS_FAIL(Required(name, context));
    const float result = static_cast<float>(*value);
    if (result > maximum)
        XMLUTILS_FAIL(context + ": attribute " + std::string(name) + " too big: " + Fixed(result) + " (max " +
                      Fixed(maximum) + ")");
    return result;
}

std::string GetStringAttribute(std::string_view name, const XmlNode* element, const XmlNode* style,
                               const std::string& context)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    if (attribute == nullptr)
        XMLUTILS_FAIL(Required(name, context));
    return std::string(AttributeText(attribute));
}

std::string GetStringAttributeOrDefault(std::string_view name, const XmlNode* element, const XmlNode* style,
                                        const std::string& defaultText)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    return attribute != nullptr ? std::string(AttributeText(attribute)) : defaultText;
}

bool GetOptionalBoolAttribute(std::string_view name, const XmlNode* element, const XmlNode* style,
                              bool defaultValue)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    return attribute != nullptr ? GetBoolAttribute(attribute, XmlName(element)) : defaultValue;
}

bool GetOptionalBoolAttributeOrConstant(std::string_view name, const XmlNode* element, const XmlNode* style,
                                        bool defaultValue, const ConstantsTable& constants)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    return attribute != nullptr ? GetBoolAttributeOrConstant(attribute, XmlName(element), constants) : defaultValue;
}

std::optional<double> GetExpressionAttribute(std::string_view name, const XmlNode* element, const XmlNode* style)
{
    return XMLUtils::EvaluateAttribute(name, element, style, NoConstants());
}

double GetDoubleAttribute(std::string_view name, const XmlNode* element, const XmlNode* style, double defaultValue,
                          const ConstantsTable& constants, double maximum)
{
    const std::optional<double> value = XMLUtils::EvaluateAttribute(name, element, style, constants);
    if (!value)
        return defaultValue;
    if (*value > maximum)
        XMLUTILS_FAIL("attribute " + std::string(name) + " too big: " + Fixed(*value) + " (max " + Fixed(maximum) +
                      ")");
    return *value;
}

double GetRequiredDoubleAttribute(std::string_view name, const XmlNode* element, const XmlNode* style,
                                  const ConstantsTable& constants, const std::string& context, double maximum)
{
    const std::optional<double> value = XMLUtils::EvaluateAttribute(name, element, style, constants);
    if (!value)
        XMLUTILS_FAIL(Required(name, context));
    if (*value > maximum)
        XMLUTILS_FAIL(context + ": attribute " + std::string(name) + " too big: " + Fixed(*value) + " (max " +
                      Fixed(maximum) + ")");
    return *value;
}

// ---- BasicShared ------------------------------------------------------------------------------

Signals* BasicShared::GetSignalsByName(const std::string&)
{
    return nullptr;
}

Slots* BasicShared::GetSlotsByName(const std::string&)
{
    return nullptr;
}

std::string BasicShared::SubstituteConstants(std::string_view text) const
{
    return ExpandConstants(text);
}

std::string BasicShared::ExpandConstants(std::string_view text) const
{
    return Substitute(text, mStringConstants, mParsedConstantReferences);
}

std::string BasicShared::ExpandKnownConstants(std::string_view text) const
{
    return mParsedConstantReferences ? Corvane::ExpandConstants(text, mStringConstants)
                           : ReplaceConstantNames(text, mStringConstants);
}

std::string BasicShared::GetRequiredAttribute(std::string_view name, const XmlNode* element, const XmlNode* style,
                                              const std::string& context) const
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    if (attribute == nullptr)
        throw CException(Required(name, context), kReaderSource, kRequiredAttributeLine);
    return ExpandConstants(AttributeText(attribute));
}

void XMLUtils::CheckRequiredAttribute(const XmlAttribute* attribute, const char* sourceFile, int line,
                                      std::string_view name, const std::string& context)
{
    if (attribute == nullptr)
        throw CException(Required(name, context), sourceFile, line);
}

void XMLUtils::CheckRequiredAttribute(const XmlAttribute* attribute, std::string_view name,
                                      const std::string& context)
{
    if (attribute == nullptr)
        throw CException(Required(name, context), kReaderSource, kRequiredAttributeLine);
}

std::string BasicShared::GetAttribute(std::string_view name, const XmlNode* element, const XmlNode* style,
                                      const std::string& defaultText) const
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    return attribute != nullptr ? ExpandConstants(AttributeText(attribute)) : defaultText;
}

void BasicShared::AddStringConstant(const std::string& name, const std::string& text, bool keepExisting)
{
    if (!mParsedConstantReferences)
    {
        // The first overlapping name decides: another name is a conflict, the name itself a
        // redefinition (kept or refused below).
        const std::string* existing = FindOverlappingConstantName(mStringConstants, name);
        if (existing != nullptr && *existing != name)
        {
            XMLUTILS_FAIL("Conflict in constant names (one is a substring of the other): " + name + " vs " +
                          *existing + " ");
        }
    }
    if (mStringConstants.count(name) != 0)
    {
        if (keepExisting)
        {
            return;
        }
        XMLUTILS_FAIL("String constant " + name + " already exists !");
    }
    mStringConstants.emplace(name, text);
}

void BasicShared::AddColorConstant(const std::string& name, juce::Colour colour, bool keepExisting)
{
    if (mColorConstants.count(name) != 0)
    {
        if (keepExisting)
            return;
        XMLUTILS_FAIL("Color constant " + name + " already exists !");
    }
    mColorConstants.emplace(name, colour);
}

void BasicShared::AddDoubleConstant(const std::string& name, double value, bool keepExisting)
{
    if (mDoubleConstants.count(name) != 0)
    {
        if (keepExisting)
            return;
        XMLUTILS_FAIL("Double constant " + name + " already exists !");
    }
    mDoubleConstants.emplace(name, value);
}

bool BasicShared::IsUsingPlaylists() const
{
    const auto found = mDoubleConstants.find("IS_USING_PLAYLISTS");
    return found == mDoubleConstants.end() || found->second == 1.0;
}

Signals* BasicShared::ReadConnectorSource(const XmlNode* element, std::string& signalName,
                                          std::string& sourceName)
{
    const std::string elementName(XmlName(element));
    signalName = ExpandConstants(AttributeText(FindAttribute("signal", element, nullptr)));
    sourceName = ExpandConstants(AttributeText(FindAttribute("src", element, nullptr)));
    if (!signalName.empty() && sourceName.empty())
        XMLUTILS_FAIL(elementName + ": can't have attribute signal without attribute src.");
    if (signalName.empty() && sourceName.empty())
        return nullptr;
    if (signalName.empty())
        XMLUTILS_FAIL(elementName + ": can't have attribute src without attribute signal.");
    Signals* source = GetSignalsByName(sourceName);
    if (source == nullptr)
        XMLUTILS_FAIL(elementName + ": Connector src (" + sourceName + ") not found on component or listener");
    return source;
}

Slots* BasicShared::ReadConnectorDestination(const XmlNode* element, std::string& slotName,
                                             std::string& destinationName)
{
    const std::string elementName(XmlName(element));
    destinationName = ExpandConstants(AttributeText(FindAttribute("dest", element, nullptr)));
    slotName = ExpandConstants(AttributeText(FindAttribute("slot", element, nullptr)));
    if (!destinationName.empty() && !slotName.empty())
    {
        Slots* destination = GetSlotsByName(destinationName);
        if (destination == nullptr)
            XMLUTILS_FAIL(elementName + ": Connector dest (" + destinationName +
                          ") not found on component or listener");
        return destination;
    }
    if (!destinationName.empty())
        XMLUTILS_FAIL(elementName + ": can't have attribute dest without attribute slot.");
    if (slotName.empty())
        return nullptr;
    XMLUTILS_FAIL(elementName + ": can't have attribute slot without attribute dest.");
}

const std::string& GetConstStringAlias(const BasicShared& shared, const std::string& name)
{
    const auto found = shared.mStringConstants.find(name);
    if (found == shared.mStringConstants.end())
        throw CException("String constant is missing : " + name,
                         "Corvane::JuceCorvaneLib::GetConstStringAlias", __LINE__);
    return found->second;
}

void ApplyAliasesToConstants(const StringConstants& aliases, StringConstants& constants, bool syntaxVersion2)
{
    for (const auto& [name, text] : aliases)
    {
        const auto found = constants.find(name);
        if (found == constants.end())
            XMLUTILS_FAIL("Constant " + name + " has not been defined in string constants");
        // Substituted over the constants as they stand: earlier aliases already hold their new text.
        found->second = Substitute(text, constants, syntaxVersion2);
    }
}

// ---- Alias sets -------------------------------------------------------------------------------

namespace
{
enum class AliasMode
{
    Number,
    Lower,
    Upper
};

std::string WriteAlias(int64_t value, AliasMode mode)
{
    if (mode == AliasMode::Number)
        return std::to_string(value);
    return std::string(1, static_cast<char>((mode == AliasMode::Lower ? 'a' : 'A') + value));
}

int64_t LetterPosition(std::string_view letter) noexcept
{
    return std::tolower(static_cast<unsigned char>(letter[0])) - 'a';
}

/// The evaluated attribute truncated to a 32-bit int (saturated), 0 when absent; kept in 64
/// bits so that the offsets and ranges computed from it cannot overflow.
int64_t EvaluateOrZero(std::string_view name, const XmlNode* element, const BasicShared& shared)
{
    const std::optional<double> value = XMLUtils::EvaluateAttribute(name, element, nullptr, shared.mDoubleConstants);
    if (!value)
        return 0;
    return std::clamp<int64_t>(Truncate(*value), std::numeric_limits<int32_t>::min(),
                               std::numeric_limits<int32_t>::max());
}

struct ExtraSource
{
    AliasMode mMode = AliasMode::Number;
    int64_t mOffset = 0;
};

void AppendReplaceSets(const XmlNode* replace, const XmlNode* target, BasicShared& shared,
                       std::vector<AliasSet>& sets)
{
    const std::string src(AttributeText(FindAttribute("src", replace, nullptr)));
    const XmlAttribute* fromAttribute = FindAttribute("from", replace, nullptr);
    const XmlAttribute* toAttribute = FindAttribute("to", replace, nullptr);
    AliasMode mainMode = AliasMode::Number;
    int64_t from = 0;
    int64_t to = 0;
    if (fromAttribute != nullptr && toAttribute != nullptr && IsLetter(AttributeText(fromAttribute)) &&
        IsLetter(AttributeText(toAttribute)))
    {
        mainMode = IsLower(AttributeText(fromAttribute)[0]) ? AliasMode::Lower : AliasMode::Upper;
        from = LetterPosition(AttributeText(fromAttribute));
        to = LetterPosition(AttributeText(toAttribute));
    }
    else
    {
        from = EvaluateOrZero("from", replace, shared);
        to = EvaluateOrZero("to", replace, shared);
    }
    // The range comes from the file: bound it before anything is built.
    const int64_t low = std::min(from, to);
    const int64_t high = std::max(from, to);
    if (high - low >= kMaxTemplateRepetitions)
        XMLUTILS_FAIL("<" + std::string(XmlName(replace)) + ">: more than " + std::to_string(kMaxTemplateRepetitions) +
                      " repetitions from " + std::to_string(from) + " to " + std::to_string(to));

    std::map<std::string, ExtraSource> extras;
    for (int k = 2;; ++k)
    {
        const std::string suffix = std::to_string(k);
        const XmlAttribute* name = FindAttribute("src" + suffix, replace, nullptr);
        if (name == nullptr)
            break;
        ExtraSource extra;
        const XmlAttribute* start = FindAttribute("from" + suffix, replace, nullptr);
        int64_t startValue = 0;
        if (start != nullptr && IsLetter(AttributeText(start)))
        {
            extra.mMode = IsLower(AttributeText(start)[0]) ? AliasMode::Lower : AliasMode::Upper;
            startValue = LetterPosition(AttributeText(start));
            if (startValue + (to - from) >= 26)
                XMLUTILS_FAIL("Can't use letters in array node because it would go after Z.");
            // A descending main range walks the extra letters backwards from their start.
            if (startValue + (low - from) < 0)
                XMLUTILS_FAIL("Can't use letters in array node because it would go before A.");
        }
        else
        {
            startValue = EvaluateOrZero("from" + suffix, replace, shared);
        }
        extra.mOffset = startValue - from;
        extras[std::string(AttributeText(name))] = extra;
    }

    std::vector<const XmlNode*> items;
    for (XMLUtils::NamedChild item = XMLUtils::FindFirstChild(replace, "item"); item.mCurrent != nullptr;
         XMLUtils::FindNextSibling(item))
        items.push_back(item.mCurrent);

    for (int64_t i = low; i <= high; ++i)
    {
        const int64_t value = to < from ? from + to - i : i;
        StringConstants aliases;
        if (!src.empty())
            aliases[src] = WriteAlias(value, mainMode);
        for (const auto& [name, extra] : extras)
            aliases[name] = WriteAlias(i + extra.mOffset, extra.mMode);
        if (items.empty())
        {
            LogNotice("[XML] Array - Duplicate node - No item - Add one duplicate. Src = " + src +
                      " Dest = " + std::to_string(i));
            sets.push_back({aliases, target});
        }
        for (const XmlNode* item : items)
        {
            const std::string itemSrc = GetStringAttribute("src", item, nullptr, {});
            const std::string itemDest = GetStringAttribute("dest", item, nullptr, {});
            aliases[itemSrc] = Substitute(itemDest, aliases, shared.mParsedConstantReferences);
            for (int k = 2;; ++k)
            {
                const std::string suffix = std::to_string(k);
                const XmlAttribute* extraSrc = FindAttribute("src" + suffix, item, nullptr);
                if (extraSrc == nullptr)
                    break;
                aliases[std::string(AttributeText(extraSrc))] =
                    Substitute(GetStringAttribute("dest" + suffix, item, nullptr, {}), aliases,
                               shared.mParsedConstantReferences);
            }
            LogNotice("[XML] Array - Duplicate node - Item - Add one duplicate. Src = " + itemSrc +
                      " Dest = " + itemDest);
            sets.push_back({aliases, target});
        }
        if (static_cast<int64_t>(sets.size()) > kMaxTemplateRepetitions)
            XMLUTILS_FAIL("<" + std::string(XmlName(replace)) + ">: more than " +
                          std::to_string(kMaxTemplateRepetitions) + " repetitions");
    }
}
} // namespace

std::vector<AliasSet> ReplaceNodeGetListOfAliasMap(const XmlNode* element, BasicShared& shared)
{
    std::vector<const XmlNode*> targets{element};
    for (const XmlNode* child = NextElement(element->first_node()); child != nullptr;
         child = NextElement(child->next_sibling()))
    {
        if (XmlName(child) == "group")
            targets.push_back(child);
        else if (targets.size() > 1)
            throw CException("Group failed in " + std::string(XmlName(element)) +
                                 ": as soon as there is a group, we cant have different children - move it to a "
                                 "group wihtout replace",
                             "Corvane::JuceCorvaneLib::ReplaceNodeGetListOfAliasMap", __LINE__);
    }

    std::vector<AliasSet> sets;
    for (const XmlNode* target : targets)
    {
        XMLUtils::NamedChild replace = XMLUtils::FindFirstChild(target, "replace");
        if (replace.mCurrent == nullptr)
            sets.push_back({{}, target});
        for (; replace.mCurrent != nullptr; XMLUtils::FindNextSibling(replace))
            AppendReplaceSets(replace.mCurrent, target, shared, sets);
    }
    LogNotice("[XML] Array - Duplicate node " + std::to_string(sets.size()) + " times.");
    return sets;
}

void ForEachAliasedChild(const XmlNode* element, BasicShared& shared, std::string_view childName,
                         const std::function<void(const XmlNode*)>& callback, bool numeric)
{
    for (const AliasSet& set : ReplaceNodeGetListOfAliasMap(element, shared))
    {
        ApplyAliasesToConstants(set.mAliases, shared.mStringConstants, shared.mParsedConstantReferences);
        if (numeric)
            for (const auto& [name, text] : set.mAliases)
            {
                try
                {
                    size_t used = 0;
                    const double value = std::stod(text, &used);
                    if (used == text.size())
                        shared.mDoubleConstants[name] = value;
                }
                catch (const std::exception&)
                {
                    // Not a number: only the string constant takes the alias.
                }
            }
        for (XMLUtils::NamedChild child = XMLUtils::FindFirstChild(set.mTarget, childName); child.mCurrent != nullptr;
             XMLUtils::FindNextSibling(child))
            if (XmlName(child.mCurrent) != "replace")
                callback(child.mCurrent);
    }
}

// ---- "for" loops ------------------------------------------------------------------------------

namespace
{
void DefineLoopConstant(ForLoopVariable& variable, BasicShared& shared, bool numeric)
{
    shared.mStringConstants[variable.mName] = variable.mCurrent;
    if (numeric && variable.mNumeric)
        shared.mDoubleConstants[variable.mName] = std::stod(variable.mCurrent);
}

bool FinishLoop(ForLoopVariable& variable, BasicShared& shared, bool numeric)
{
    shared.mStringConstants.erase(variable.mName);
    if (numeric && variable.mNumeric)
        shared.mDoubleConstants.erase(variable.mName);
    return false;
}
} // namespace

bool ForLoopVariable::Advance(BasicShared& shared, bool numeric)
{
    const bool isList = !mValues.empty();
    if (isList ? mIndex >= mValues.size() : (!mCurrent.empty() && mCurrent == mTo))
        return FinishLoop(*this, shared, numeric);

    if (mCurrent.empty())
    {
        mCurrent = isList ? mValues[0] : mFrom;
        shared.AddStringConstant(mName, mCurrent, false);
        if (numeric && mNumeric)
            shared.AddDoubleConstant(mName, std::stod(mCurrent), false);
    }
    else
    {
        if (isList)
        {
            if (++mIndex >= mValues.size())
                return FinishLoop(*this, shared, numeric);
            mCurrent = mValues[mIndex];
        }
        else
        {
            // A step that does not land on "to" stops before passing it.
            const bool letters = !mNumeric && IsLetter(mCurrent);
            const int64_t current = letters ? mCurrent[0] : std::stoll(mCurrent);
            const int64_t end = letters ? mTo[0] : std::stoll(mTo);
            const int64_t next = mDescending ? current - mStep : current + mStep;
            if (mDescending ? next < end : next > end)
                return FinishLoop(*this, shared, numeric);
            mCurrent = letters ? std::string(1, static_cast<char>(next)) : std::to_string(next);
        }
        DefineLoopConstant(*this, shared, numeric);
    }
    if (mInclusive)
        return true;
    return mCurrent == mTo ? FinishLoop(*this, shared, numeric) : true;
}

bool AdvanceForLoop(std::vector<ForLoopVariable>& variables, BasicShared& shared, bool numeric)
{
    bool goesOn = true;
    for (ForLoopVariable& variable : variables)
        goesOn = variable.Advance(shared, numeric) && goesOn;
    return goesOn;
}

std::vector<ForLoopVariable> ParseForLoopVariables(const XmlNode* forElement, BasicShared& shared)
{
    const std::string elementName(XmlName(forElement));
    const XmlAttribute* inclusiveAttribute = FindAttribute("inclusive", forElement, nullptr);
    const bool inclusive = inclusiveAttribute == nullptr ||
                           GetBoolAttributeOrConstant(inclusiveAttribute, elementName, shared.mDoubleConstants);

    std::vector<ForLoopVariable> variables;
    int64_t firstCount = 0;
    for (int k = 1;; ++k)
    {
        const std::string suffix = k == 1 ? std::string() : std::to_string(k);
        const std::string srcName = "src" + suffix;
        const std::string inName = "in" + suffix;
        const std::string fromName = "from" + suffix;
        const std::string toName = "to" + suffix;
        const XmlAttribute* src = FindAttribute(srcName, forElement, nullptr);
        if (src == nullptr)
            break;
        ForLoopVariable variable;
        variable.mName = std::string(AttributeText(src));
        variable.mInclusive = inclusive;
        const XmlAttribute* from = FindAttribute(fromName, forElement, nullptr);
        const XmlAttribute* to = FindAttribute(toName, forElement, nullptr);
        int64_t count = 0;
        if (FindAttribute(inName, forElement, nullptr) != nullptr)
        {
            if (from != nullptr || to != nullptr)
                XMLUTILS_FAIL("<for>: " + srcName + " can't have both '" + inName + "' and '" + fromName + "'/'" +
                              toName + "' for the same src.");
            const std::string list = shared.SubstituteConstants(shared.GetRequiredAttribute(inName, forElement, nullptr, {}));
            variable.mValues = SplitString(list, ",");
            if (variable.mValues.empty())
                XMLUTILS_FAIL("<" + elementName + ">: " + inName + " of " + variable.mName + " gives no value.");
            if (static_cast<int64_t>(variable.mValues.size()) > kMaxTemplateRepetitions)
                XMLUTILS_FAIL("<" + elementName + ">: more than " + std::to_string(kMaxTemplateRepetitions) +
                              " values for " + variable.mName);
            variable.mFrom = variable.mValues.front();
            variable.mTo = variable.mValues.back();
            variable.mNumeric = true;
            for (const std::string& piece : variable.mValues)
                for (char c : piece)
                    variable.mNumeric = variable.mNumeric && ((c >= '0' && c <= '9') || c == '-' || c == '.');
            count = static_cast<int64_t>(variable.mValues.size());
        }
        else
        {
            if (from == nullptr || to == nullptr)
                XMLUTILS_FAIL("<for>: " + srcName + " needs '" + fromName + "' and '" + toName + "', or '" + inName +
                              "'.");
            variable.mStep = XMLUtils::GetAttributeInt("inc" + suffix, forElement, nullptr, 1, shared.mDoubleConstants,
                                                       std::numeric_limits<int32_t>::max());
            if (variable.mStep <= 0)
                XMLUTILS_FAIL("<" + elementName + ">: inc" + suffix + " of " + variable.mName +
                              " must be above 0 (is " + std::to_string(variable.mStep) + ")");
            int64_t first = 0;
            int64_t last = 0;
            if (IsLetter(AttributeText(from)) && IsLetter(AttributeText(to)))
            {
                const char fromLetter = AttributeText(from)[0];
                char toLetter = AttributeText(to)[0];
                toLetter = static_cast<char>(IsLower(fromLetter) ? std::tolower(static_cast<unsigned char>(toLetter))
                                                                 : std::toupper(static_cast<unsigned char>(toLetter)));
                variable.mFrom = std::string(1, fromLetter);
                variable.mTo = std::string(1, toLetter);
                first = fromLetter;
                last = toLetter;
            }
            else
            {
                first = Truncate(ArithmeticExpression::Evaluate(AttributeText(from), shared.mDoubleConstants));
                last = Truncate(ArithmeticExpression::Evaluate(AttributeText(to), shared.mDoubleConstants));
                variable.mFrom = std::to_string(first);
                variable.mTo = std::to_string(last);
                variable.mNumeric = true;
            }
            variable.mDescending = last < first;
            const uint64_t distance = variable.mDescending ? static_cast<uint64_t>(first) - static_cast<uint64_t>(last)
                                                           : static_cast<uint64_t>(last) - static_cast<uint64_t>(first);
            const uint64_t steps = distance / static_cast<uint64_t>(variable.mStep);
            if (steps >= static_cast<uint64_t>(kMaxTemplateRepetitions))
                XMLUTILS_FAIL("<" + elementName + ">: more than " + std::to_string(kMaxTemplateRepetitions) +
                              " iterations for " + variable.mName);
            count = static_cast<int64_t>(steps) + 1;
        }
        if (variables.empty())
            firstCount = count;
        else if (count != firstCount)
            XMLUTILS_FAIL("<for>: All src must have the same number of values (" + std::to_string(count) +
                          " values for " + variable.mName + " conflicts with " + std::to_string(firstCount) +
                          " for previous srcs.");
        variables.push_back(std::move(variable));
    }
    if (variables.empty())
        XMLUTILS_FAIL("<for>: requires at least one src.");

    if (const XmlAttribute* index = FindAttribute("index", forElement, nullptr))
    {
        ForLoopVariable variable;
        variable.mName = shared.ExpandConstants(AttributeText(index));
        variable.mFrom = "1";
        variable.mTo = std::to_string(firstCount);
        variable.mNumeric = true;
        variables.push_back(std::move(variable));
    }
    return variables;
}

// ---- Searches ---------------------------------------------------------------------------------

namespace
{
/// Visits the subtree depth first in document order, without recursion (the depth comes from
/// the file), until the visitor returns true; gives the node it stopped at, or null.
const XmlNode* WalkSubtree(const XmlNode* element, const std::function<bool(const XmlNode*)>& visit)
{
    std::vector<const XmlNode*> pending{element};
    std::vector<const XmlNode*> children;
    while (!pending.empty())
    {
        const XmlNode* node = pending.back();
        pending.pop_back();
        if (visit(node))
            return node;
        children.clear();
        for (const XmlNode* child = NextElement(node->first_node()); child != nullptr;
             child = NextElement(child->next_sibling()))
            children.push_back(child);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return nullptr;
}
} // namespace

const XmlNode* FindNodeByTitle(const XmlNode* element, std::string_view title, const BasicShared& shared)
{
    if (element == nullptr)
        return nullptr;
    return WalkSubtree(element, [&](const XmlNode* node) {
        const std::string text = shared.ExpandConstants(AttributeText(FindXmlAttribute(node, "title")));
        return std::string_view(text).substr(0, text.find(':')) == title;
    });
}

std::vector<const XmlNode*> FindNodesByName(const XmlNode* element, std::string_view name)
{
    std::vector<const XmlNode*> found;
    if (element != nullptr)
        WalkSubtree(element, [&](const XmlNode* node) {
            if (XmlName(node) == name)
                found.push_back(node);
            return false;
        });
    return found;
}

namespace
{

/// Finds the title in the container with the loop constants of each "for" element in force.
ComponentDefinitionLocation SearchOwnDocument(const XmlNode* container, std::string_view title,
                                              const std::string& fileName, BasicShared& shared)
{
    ComponentDefinitionLocation location;
    if (const XmlNode* node = FindNodeByTitle(container, title, shared))
    {
        location.mNode = node;
        location.mFileName = fileName;
        return location;
    }
    for (const XmlNode* forElement : FindNodesByName(container, "for"))
    {
        std::vector<ForLoopVariable> variables = ParseForLoopVariables(forElement, shared);
        while (AdvanceForLoop(variables, shared, true))
        {
            if (const XmlNode* node = FindNodeByTitle(container, title, shared))
            {
                location.mNode = node;
                location.mFileName = fileName;
                for (const ForLoopVariable& variable : variables)
                    location.mLoopValues[variable.mName] = variable.mCurrent;
                break;
            }
        }
        for (ForLoopVariable& variable : variables)
            FinishLoop(variable, shared, true);
        if (location.mNode != nullptr)
            break;
    }
    return location;
}

ComponentDefinitionLocation FindDefinition(const std::string& folder, const std::string& fileName,
                                           std::string_view title, std::string_view containerName,
                                           std::unique_ptr<XmlDocument>& document, BasicShared& shared,
                                           bool skipOwnSearch, bool searchIncludedFiles,
                                           std::set<std::string>& chain)
{
    const std::string path = folder + fileName;
    try
    {
        if (!LoadXmlDocument(std::filesystem::path(path), document))
            return {};
    }
    catch (const CException& error)
    {
        CLOG("gui", CLog::kError, "component file ", path, " could not be read: ", error.what());
        return {};
    }
    const XmlNode* root = document->GetDocument().first_node("rootnode");
    if (root == nullptr)
        return {};
    const XmlNode* container = FirstChildElement(root, containerName);
    if (container == nullptr)
        container = root;

    ComponentDefinitionLocation location;
    if (!skipOwnSearch)
        location = SearchOwnDocument(container, title, fileName, shared);
    if (location.mNode != nullptr || !searchIncludedFiles)
        return location;

    // Copied out: every load below replaces the document these texts point into.
    std::vector<std::string> includes;
    if (const XmlNode* components = FirstChildElement(root, "components"))
        for (const XmlNode* include : FindNodesByName(components, "xmlfile_component"))
            if (const XmlAttribute* name = FindXmlAttribute(include, "filename"))
                includes.emplace_back(AttributeText(name));

    const std::string key = std::filesystem::path(path).lexically_normal().generic_string();
    if (!chain.insert(key).second)
        return location;
    std::vector<std::string> followed;
    for (const std::string& include : includes)
    {
        const std::string includeKey = std::filesystem::path(folder + include).lexically_normal().generic_string();
        if (!IsRelativePathConfined(include))
            CLOG("gui", CLog::kWarning, "include ", include, " of ", fileName, " leaves its folder: skipped");
        else if (chain.count(includeKey) != 0)
            CLOG("gui", CLog::kWarning, "include ", include, " of ", fileName, " includes itself: skipped");
        else if (static_cast<int>(chain.size()) >= kMaxComponentIncludeDepth)
            CLOG("gui", CLog::kWarning, "include ", include, " of ", fileName, " nested too deeply: skipped");
        else
            followed.push_back(include);
    }
    for (const std::string& include : followed)
    {
        location = FindDefinition(folder, include, title, containerName, document, shared, false, false, chain);
        if (location.mNode != nullptr)
            break;
    }
    if (location.mNode == nullptr)
        for (const std::string& include : followed)
        {
            location = FindDefinition(folder, include, title, containerName, document, shared, true, true, chain);
            if (location.mNode != nullptr)
                break;
        }
    chain.erase(key);
    return location;
}
} // namespace

ComponentDefinitionLocation FindComponentDefinition(const std::string& folder, const std::string& fileName,
                                                    std::string_view title, std::string_view containerName,
                                                    std::unique_ptr<XmlDocument>& document, BasicShared& shared,
                                                    bool skipOwnSearch, bool searchIncludedFiles)
{
    std::set<std::string> chain;
    return FindDefinition(folder, fileName, title, containerName, document, shared, skipOwnSearch,
                          searchIncludedFiles, chain);
}

// ---- Boolean expressions ------------------------------------------------------------------------

bool ReadBoolExpression(const XmlAttribute* attribute, std::string_view contextName, const ConstantsTable& variables,
                        const StringConstants& constants, bool syntaxVersion2)
{
    if (attribute == nullptr)
        XMLUTILS_FAIL("Attribute empty for node " + std::string(contextName));
    const std::string_view text = AttributeText(attribute);
    if (text == "0" || text == "false")
        return false;
    if (text == "1" || text == "true")
        return true;
    return ArithmeticExpression::Evaluate(Substitute(text, constants, syntaxVersion2), variables) != 0.0;
}

} // namespace Corvane::JuceCorvaneLib
