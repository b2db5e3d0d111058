/*
 * Looks up by name what a GUI build shares, such as components, actions, sample memories and
 * predefined styles, and expands constants in attribute text. A name that cannot be resolved
 * throws a CException, while an absent attribute gives null or an empty list, so optional input
 * stays distinct from a broken reference. The style getters narrow down to one map lookup, and the
 * colour list is built on the string list. Results are plain pointers taken from the shared
 * tables.
 */
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/common/StringUtils.h"

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

void SShared::ForEachChild(const XmlNode* element, const XmlNodeVisitor& visitor) const
{
    if (element == nullptr)
        return;
    // An installed walk replaces the default one completely, including its filter that passes on
    // element nodes and skips text and comments.
    if (mChildWalk)
    {
        mChildWalk(element, visitor);
        return;
    }
    // The next sibling is read after the visitor returns, so a visitor must not detach the child
    // it is given.
    for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            visitor(child);
}

// Adds separators just for the parts that are present: location "A", text "b" and note "c" give
// "[A] b c", and without location and note the text is unchanged.
std::string SShared::Framed(const std::string& text, const std::string& location, const std::string& note)
{
    return (location.empty() ? std::string() : "[" + location + "] ") + text +
           (note.empty() ? "" : " " + note);
}

// A name registered with a null pointer counts as missing. The exception carries the site passed
// in, so it points at the place that asked for the component.
SmartComponent* SShared::GetRequiredComponent(const std::string& name, const std::string& location,
                                              const std::string& note, const ThrowSite& site) const
{
    const auto found = mComponents.find(name);
    if (found == mComponents.end() || found->second == nullptr)
        throw CException(Framed("Mandatory component " + name + " not found.", location, note), site.source.c_str(),
                         site.line);
    return found->second;
}

// The search order decides between equal names: component, then action, then sample memory. Null
// entries are passed over and the search goes on.
Signals* SShared::GetSignalsByName(const std::string& name)
{
    if (const auto component = mComponents.find(name);
        component != mComponents.end() && component->second != nullptr)
        return component->second;
    if (const auto action = mActions.find(name); action != mActions.end() && action->second != nullptr)
    {
        // An action found under the name ends the search even when it cannot send signals: it
        // throws and the sample memories are not tried.
        Signals* signals = dynamic_cast<Signals*>(action->second);
        if (signals == nullptr)
            throw CException("Action '" + name + "' can't send signals.", kBuilderSource, __LINE__);
        return signals;
    }
    for (const SampleMemoryLink& memory : mSampleMemories)
        if (memory.mSignals != nullptr && memory.mName == name)
            return memory.mSignals;
    throw CException("'" + name + "' not found in components and actions.", kBuilderSource, __LINE__);
}

// Follows the same order as GetSignalsByName, but sample memories are not searched, so their names
// throw here.
Slots* SShared::GetSlotsByName(const std::string& name)
{
    if (const auto component = mComponents.find(name);
        component != mComponents.end() && component->second != nullptr)
        return component->second;
    if (const auto action = mActions.find(name); action != mActions.end() && action->second != nullptr)
    {
        Slots* slots = dynamic_cast<Slots*>(action->second);
        if (slots == nullptr)
            throw CException("Action '" + name + "' can't receive signals.", kBuilderSource, __LINE__);
        return slots;
    }
    throw CException("'" + name + "' not found in components and actions.", kBuilderSource, __LINE__);
}

// Constants are expanded first, so the parameter inside "item_list(...)" may itself come from a
// constant. The whole text must be that one call; with anything after the closing bracket, or
// without a controller generator, the expanded text is returned as it is.
std::string SShared::SubstituteConstants(std::string_view text) const
{
    std::string result = ExpandConstants(text);
    constexpr std::string_view kPrefix = "item_list(";
    if (mParameterControllerGenerator == nullptr || result.size() <= kPrefix.size() ||
        !std::string_view(result).starts_with(kPrefix) || result.back() != ')')
        return result;

    // Cuts out what lies between the brackets: "item_list(mode)" has 15 characters and the prefix
    // 10, so 4 are taken from index 10.
    const std::string parameter = result.substr(kPrefix.size(), result.size() - kPrefix.size() - 1);
    bool internal = false;
    const int32_t paramId = mParamIdResolver ? mParamIdResolver("with", parameter, internal) : -1;
    std::vector<std::string> names;
    {
        // The controller is created just to ask for its item names and is destroyed at the end of
        // this block; the names live on in the vector outside. No controller and no names both
        // lead to the exception below.
        const std::unique_ptr<IParameterController> controller =
            mParameterControllerGenerator->CreateParameterController(paramId, nullptr, nullptr);
        if (controller != nullptr)
            names = controller->GetItemNames();
    }
    if (names.empty())
        throw CException("item_list(param) needs a discrete parameter. " + parameter + " is not discrete.",
                         kBuilderSource, __LINE__);
    return stlutils::join(",", names.begin(), names.end());
}

const XmlNode* SShared::GetStyleNode(const XmlNode* element) const
{
    if (element == nullptr)
        return nullptr;
    return GetStyleNodeUnchecked(element);
}

// The element must not be null; GetStyleNode is the variant that accepts null.
const XmlNode* SShared::GetStyleNodeUnchecked(const XmlNode* element) const
{
    return GetStyleNodeFromAttribute(element->first_attribute("predefined-style"));
}

const XmlNode* SShared::GetStyleNodeFromAttribute(const XmlAttribute* attribute) const
{
    if (attribute == nullptr)
        return nullptr;
    // Constants are expanded before the lookup, so a constant can choose the style.
    const std::string name = ExpandConstants(AttributeText(attribute));
    const auto it = mPredefinedStyles.find(name);
    if (it == mPredefinedStyles.end())
        throw CException("Style " + name + " not existing", kBuilderSource, __LINE__);
    return it->second;
}

// Unlike the member lookup, this takes the attribute text literally, with no constants expanded.
// The map's transparent comparison allows the search with a string view, without building a
// string.
const XmlNode* GetPredefinedStyleNode(const XmlAttribute* attribute,
                                      const std::map<std::string, const XmlNode*, std::less<>>& styles)
{
    if (attribute == nullptr)
        return nullptr;
    const std::string_view name = AttributeText(attribute);
    const auto it = styles.find(name);
    if (it == styles.end())
        throw CException("Style " + std::string(name) + " not existing", kBuilderSource, __LINE__);
    return it->second;
}

std::vector<std::string> SShared::GetStringListAttribute(std::string_view name, const XmlNode* element,
                                                         const XmlNode* style,
                                                         std::string_view separators) const
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    if (attribute == nullptr)
        return {};
    // Expansion comes before splitting, so one constant can supply several items: if it holds
    // "a,b" and the separator is a comma, the list gets two entries.
    return SplitString(ExpandConstants(AttributeText(attribute)), separators);
}

std::vector<juce::Colour> SShared::GetColourListAttribute(std::string_view name, const XmlNode* element,
                                                          const XmlNode* style,
                                                          std::string_view separators) const
{
    std::vector<juce::Colour> colours;
    // Colours keep the order of the items, and an absent attribute gives an empty list.
    for (const std::string& item : GetStringListAttribute(name, element, style, separators))
        colours.push_back(ParseColour(*this, item));
    return colours;
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
