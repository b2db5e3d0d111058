/*
 * Turns an element's parameter attributes into ids, names and tooltip settings. The lists are
 * filled from the multi-param range and then from the nested children, those of the style before
 * the element's own; the main attribute is read last and kept apart from the lists. Ids come from
 * ResolveParamId, whichever way the text was found. Names and ids run in parallel, index by index,
 * until an untitled child adds an id alone. Reading a range also writes PARAM_MIN, PARAM_MAX and
 * PARAM_IDX into the shared constants, so the order of reads matters.
 */
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/common/CException.h"
#include "basictools/xml/XmlConstants.h"
#include "basictools/xml/XmlTools.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <optional>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace
{

constexpr const char* kLocation = "jucecorvanelib/src/DeclarativeUI/ParametersAttributes";

[[noreturn]] void Fail(const std::string& message, int line)
{
    throw CException(message, kLocation, line);
}

/// The leading base-10 integer of the text (blanks and a sign allowed, the rest ignored); none
/// when the text does not start with a number or leaves the 32-bit range.
std::optional<std::int32_t> LeadingInt(std::string_view text)
{
    // strtoll needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    const char* begin = copy.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would be
    // taken for this call's result.
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

/// The text read as C's atoi does, kept inside the 32-bit range; 0 when it is not a number.
std::int64_t AtoiValue(std::string_view text)
{
    const std::string copy(text);
    errno = 0;
    // Overflow comes back as the nearest long long limit, so the clamp alone is enough: 3000000000
    // becomes 2147483647.
    const long long value = std::strtoll(copy.c_str(), nullptr, 10);
    return std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max());
}

/// The element's own attribute read as atoi does, > 0; false when absent.
bool OwnFlag(const XmlNode* element, const char* name)
{
    const XmlAttribute* attribute = element->first_attribute(name);
    return attribute != nullptr && AtoiValue(AttributeText(attribute)) > 0;
}

/// The multi-param bound on the element itself, stored as the number constant `constant`.
std::int64_t ReadMultiParamBound(const XmlNode* element, const char* name, const char* constant, SShared& shared)
{
    const XmlAttribute* attribute = element->first_attribute(name);
    if (attribute == nullptr)
        Fail(MissingAttributeMessage(name), __LINE__);
    // The text is parsed as it stands, without expanding constants, and counts as 0 when it is not
    // a number.
    const std::int64_t value = AtoiValue(AttributeText(attribute));
    shared.mDoubleConstants[constant] = static_cast<double>(value);
    return value;
}

} // namespace

// Only the two lists are emptied in the source explicitly. Its scalar fields are copied and stay
// set, so a moved-from object still shows its main id.
ParametersAttributes::ParametersAttributes(ParametersAttributes&& other) noexcept
    : mName(std::move(other.mName)),
      mParamId(other.mParamId),
      mInternal(other.mInternal),
      mParamIds(std::move(other.mParamIds)),
      mParamNames(std::move(other.mParamNames)),
      mTooltip(other.mTooltip),
      mTooltipPopup(other.mTooltipPopup),
      mTooltipDescription(other.mTooltipDescription),
      mGenerator(other.mGenerator)
{
    other.mParamIds.clear();
    other.mParamNames.clear();
}

ParametersAttributes& ParametersAttributes::operator=(ParametersAttributes&& other) noexcept
{
    // Without this test a self-assignment would reach the clear() calls below and lose the
    // object's own lists.
    if (this != &other)
    {
        mName = std::move(other.mName);
        mParamId = other.mParamId;
        mInternal = other.mInternal;
        mParamIds = std::move(other.mParamIds);
        mParamNames = std::move(other.mParamNames);
        mTooltip = other.mTooltip;
        mTooltipPopup = other.mTooltipPopup;
        mTooltipDescription = other.mTooltipDescription;
        mGenerator = other.mGenerator;
        other.mParamIds.clear();
        other.mParamNames.clear();
    }
    return *this;
}

// The resolver has the first say. If it answers -1, strict mode throws; otherwise a leading number
// in the text serves as the id, so "42" gives 42 while "gain" gives -1. Callers outside strict
// mode must therefore be ready for -1.
std::int32_t ResolveParamId(const std::string& componentName, const SShared& shared, const std::string& text,
                            bool internal)
{
    if (!shared.mParamIdResolver)
        Fail("No parameter id resolver for component " + componentName, __LINE__);
    // A local copy, so whatever the resolver does with the flag does not reach the caller.
    bool internalFlag = internal;
    const std::int32_t id = shared.mParamIdResolver(componentName, text, internalFlag);
    if (id != -1)
        return id;
    if (shared.mStrictParamIds)
        Fail("Param id not found " + text, __LINE__);
    return LeadingInt(text).value_or(-1);
}

ParamAttribute GetParamAttribute(const XmlNode* element, const std::string& componentName,
                                 const XmlAttribute* attribute, SShared& shared)
{
    if (attribute == nullptr)
        Fail("No parameter attribute for node " + componentName, __LINE__);
    ParamAttribute result;
    // Expanded before the lookup, which lets one multi-param pattern name a different parameter at
    // each index.
    result.mName = shared.ExpandConstants(AttributeText(attribute));
    result.mInternal = element != nullptr && OwnFlag(element, "internal");
    result.mParamId = ResolveParamId(componentName, shared, result.mName, result.mInternal);
    return result;
}

ParametersAttributes GetParametersAttributes(const XmlNode* element, const std::string& componentName,
                                             SShared& shared, const std::string& attributeName)
{
    if (element == nullptr)
        Fail("No parameter attribute for node " + componentName, __LINE__);
    ParametersAttributes result;
    result.mGenerator = shared.mParameterControllerGenerator;

    if (const XmlAttribute* pattern = element->first_attribute("multi-param"))
    {
        const std::int64_t first = ReadMultiParamBound(element, "param-idx-min", "PARAM_MIN", shared);
        const std::int64_t last = ReadMultiParamBound(element, "param-idx-max", "PARAM_MAX", shared);
        if (shared.mStringConstants.find("PARAM_IDX") == shared.mStringConstants.end())
            Fail("PARAM_IDX need to be defined as string when using multi-param", __LINE__);
        // Both bounds are included: 3 to 5 gives 3, 5 to 5 gives 1, and 5 to 3 gives an empty
        // range without an error. The 64-bit arithmetic holds even the full 32-bit range, so the
        // limit is tested on the true count before anything is reserved.
        const std::int64_t count = last < first ? 0 : last - first + 1;
        if (count > kMaxMultiParamCount)
            Fail("Component " + componentName + " : multi-param asks for " + std::to_string(count) +
                     " parameters (max " + std::to_string(kMaxMultiParamCount) + ")",
                 __LINE__);
        result.mParamIds.reserve(static_cast<std::size_t>(count));
        result.mParamNames.reserve(static_cast<std::size_t>(count));
        for (std::int64_t index = first; index <= last; ++index)
        {
            // The pattern's text stays the same; changing this constant is what makes it expand
            // differently on each round. After the loop it holds the last index.
            shared.mStringConstants["PARAM_IDX"] = shared.ExpandConstants(std::to_string(index));
            ParamAttribute parameter = GetParamAttribute(element, componentName, pattern, shared);
            result.mParamIds.push_back(parameter.mParamId);
            result.mParamNames.push_back(std::move(parameter.mName));
        }
    }

    // Comes after the range, so a titled child whose title equals a name from the range replaces
    // that entry's id instead of adding an entry.
    CollectMultipleParams(element, componentName, shared, result.mParamIds, result.mParamNames);

    // No style is passed here, unlike for the tooltip settings below. When the attribute is
    // absent, the first listed id becomes the main one, while the name and the internal flag keep
    // their defaults. With neither, mParamId is left untouched.
    const XmlAttribute* main = FindAttribute(attributeName, element, nullptr);
    if (main != nullptr)
    {
        ParamAttribute parameter = GetParamAttribute(element, componentName, main, shared);
        result.mName = std::move(parameter.mName);
        result.mParamId = parameter.mParamId;
        result.mInternal = parameter.mInternal;
    }
    else if (!result.mParamIds.empty())
        result.mParamId = result.mParamIds.front();

    // A tooltip setting found on neither the element nor its style leaves its field at the
    // default. The three are read differently: a number above 0 after expansion, a boolean
    // expression, and a boolean or constant.
    const XmlNode* style = shared.GetStyleNode(element);
    if (const XmlAttribute* tooltip = FindAttribute("param-tooltip", element, style))
        result.mTooltip = AtoiValue(shared.ExpandConstants(AttributeText(tooltip))) > 0;
    if (const XmlAttribute* popup = FindAttribute("param-tooltip-popup", element, style))
        result.mTooltipPopup = ReadBoolExpression(popup, componentName, shared.mDoubleConstants,
                                                  shared.mStringConstants, shared.mParsedConstantReferences)
                                   ? 1
                                   : 0;
    if (const XmlAttribute* description = FindAttribute("param-tooltip-desc", element, style))
        result.mTooltipDescription = GetBoolAttributeOrConstant(description, componentName, shared.mDoubleConstants);
    return result;
}

// Returns {-1, false} when an entry was appended, or the index and true when an existing title was
// given a new id. The caller decides whether such a repeat is an override or a mistake.
std::pair<int, bool> AddMultipleParam(const XmlNode* child, const std::string& componentName, SShared& shared,
                                      std::vector<std::int32_t>& ids, std::vector<std::string>& names)
{
    const std::string text = shared.GetRequiredAttribute("param", child, nullptr, "");
    const std::int32_t id = ResolveParamId(componentName, shared, text, false);
    const XmlAttribute* titleAttribute = child->first_attribute("title");
    if (titleAttribute == nullptr)
    {
        ids.push_back(id);
        return {-1, false};
    }
    std::string title = shared.ExpandConstants(AttributeText(titleAttribute));
    // Untitled entries add an id and no name, so equal sizes prove that an index into the names is
    // valid for the ids too. A title added after an untitled entry would be paired with the wrong
    // id.
    if (names.size() != ids.size())
        Fail("Component " + componentName +
                 " : You cannot add multiple_params with a title after multiple_params without title.",
             __LINE__);
    const auto found = std::find(names.begin(), names.end(), title);
    if (found == names.end())
    {
        names.push_back(std::move(title));
        ids.push_back(id);
        return {-1, false};
    }
    const auto index = static_cast<std::size_t>(found - names.begin());
    // The entry keeps its place and takes the new id: if a style lists "Cutoff" as 5 and the
    // element as 9, the list holds 9 at the style's position.
    ids[index] = id;
    return {static_cast<int>(index), true};
}

namespace
{

/// One pass over the children of `parent`; with `ownPass`, a duplicate title among the entries
/// this pass added is a typo.
void CollectPass(const XmlNode* parent, const std::string& componentName, SShared& shared,
                 std::vector<std::int32_t>& ids, std::vector<std::string>& names, bool ownPass)
{
    // Entries below this index were there before the pass and may be overridden. With three names
    // present at the start, a repeat of index 1 is an override and a repeat of index 3 an error. A
    // nested "params" child starts a pass of its own, so it may override what its parent listed
    // before it.
    const std::size_t firstOfPass = names.size();
    shared.ForEachChild(parent, [&](const XmlNode* child) {
        // The length comes from the node, so the name need not be zero-terminated.
        const std::string_view name(child->name(), child->name_size());
        if (name == "multiple_params")
        {
            const auto [index, duplicate] = AddMultipleParam(child, componentName, shared, ids, names);
            if (ownPass && duplicate && static_cast<std::size_t>(index) >= firstOfPass)
                Fail("Component " + componentName +
                         " : There are multiple_params nodes sharing the same title, this seems to be a typo.",
                     __LINE__);
        }
        else if (name == "params")
            CollectMultipleParams(child, componentName, shared, ids, names);
    });
}

} // namespace

// The style goes first so that the element's own titles find its entries and replace their ids. In
// the other order the style would win. A repeated title directly under the style is accepted, and
// the last one counts.
void CollectMultipleParams(const XmlNode* element, const std::string& componentName, SShared& shared,
                           std::vector<std::int32_t>& ids, std::vector<std::string>& names)
{
    if (const XmlNode* style = shared.GetStyleNode(element))
        CollectPass(style, componentName, shared, ids, names, false);
    CollectPass(element, componentName, shared, ids, names, true);
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
