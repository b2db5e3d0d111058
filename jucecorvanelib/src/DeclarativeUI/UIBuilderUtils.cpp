/*
 * Walks the children of a GUI description node, carries out its control elements (loops,
 * conditions, scoped constants, arrays, templates, messages) and hands the remaining elements to a
 * visitor. Control elements recurse into the same walk with the same filter, visitor and flags, so
 * they can be nested. Constants pass through the shared context: a loop or scope sets them there,
 * the nested walk runs, and expressions below read them. A visitor must therefore resolve a node's
 * constants during its call, because later passes change or remove them. Helpers evaluate
 * conditions, read scoped constants and clone nodes with their constants filled in.
 */
#include "jucecorvanelib/src/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/ComponentTemplate.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "basictools/log/CTiming.h"
#include "basictools/math/expression/ArithmeticExpression.h"

#include <memory>
#include <optional>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace
{
constexpr std::string_view kArrayForbidden =
    "<array> and <replace> nodes are not supported in this context. Use <for> instead.";
constexpr std::string_view kTemplatePrefix = "template:";

bool HasChild(const XmlNode* element, std::string_view name)
{
    return XMLUtils::FindFirstChild(element, name).mCurrent != nullptr;
}

const XmlAttribute* Own(std::string_view name, const XmlNode* element)
{
    return FindAttribute(name, element, nullptr);
}

int32_t EvaluateToInt(const BasicShared& shared, const std::string& expression)
{
    // Constant references in the text are not expanded here; LogMessage() passes text that already
    // is. ConditionHolds() does its own expansion instead.
    return TruncateToInt32OrIndefinite(ArithmeticExpression::Evaluate(expression, shared.mDoubleConstants));
}

/// "Build Array <title> - parent : <parent title>" around a timed expansion; none when not asked.
std::unique_ptr<CTiming> StartTiming(const XmlNode* element, const XmlNode* parent, uint32_t flags)
{
    // Null means no timing, either because the flag is off or because the element has no title to
    // report. Callers keep the result in a local so that it lives for the whole expansion.
    if ((flags & kExpandLogTiming) == 0)
        return nullptr;
    const XmlAttribute* title = Own("title", element);
    if (title == nullptr)
        return nullptr;
    return std::make_unique<CTiming>("Build Array " + std::string(AttributeText(title)) +
                                         " - parent : " + std::string(AttributeText(Own("title", parent))),
                                     CLog::kInfo, "timing");
}

void ExpandLoop(const XmlNode* forElement, const XmlNode* parent, BasicShared& shared, std::string_view filter,
                const NodeVisitor& visitor, uint32_t flags)
{
    const std::unique_ptr<CTiming> timing = StartTiming(forElement, parent, flags);
    // The variables are parsed once and carry the loop's state between passes. AdvanceForLoop()
    // also runs before the first pass, so a loop that it ends at once expands nothing.
    std::vector<ForLoopVariable> variables = ParseForLoopVariables(forElement, shared);
    const bool numeric = (flags & kExpandDefineNumeric) != 0;
    while (AdvanceForLoop(variables, shared, numeric))
        ExpandTemplateNodes(forElement, shared, filter, visitor, flags);
}

void ExpandCondition(const XmlNode* ifElement, BasicShared& shared, std::string_view filter,
                     const NodeVisitor& visitor, uint32_t flags)
{
    if (ConditionHolds(ifElement, shared))
        ExpandTemplateNodes(ifElement, shared, filter, visitor, flags);
}

void ExpandWith(const XmlNode* withElement, BasicShared& shared, std::string_view filter,
                const NodeVisitor& visitor, uint32_t flags)
{
    // All values are read before the first one is added, so entries of one <with> cannot build on
    // each other. With src="A" double="2" and src2="B" double2="A+1", the A in the second
    // expression is looked up among the constants outside this element.
    const WithConstants constants = ReadWithConstants(withElement, shared);
    for (const auto& [name, text] : constants.mStrings)
        shared.AddStringConstant(name, text, false);
    for (const auto& [name, value] : constants.mDoubles)
    {
        shared.AddDoubleConstant(name, value, false);
        // A number is also entered as text, for places that substitute strings. Going through an
        // integer makes 4.0 read "4", where std::to_string() on the double would give "4.000000".
        shared.AddStringConstant(name, std::to_string(TruncateToInt32OrIndefinite(value)), false);
    }
    for (const auto& [name, colour] : constants.mColours)
        shared.AddColorConstant(name, colour, false);

    ExpandTemplateNodes(withElement, shared, filter, visitor, flags);

    for (const auto& entry : constants.mStrings)
        shared.mStringConstants.erase(entry.first);
    for (const auto& entry : constants.mDoubles)
    {
        // Each number was entered in two maps, so it has to leave both.
        shared.mDoubleConstants.erase(entry.first);
        shared.mStringConstants.erase(entry.first);
    }
    for (const auto& entry : constants.mColours)
        shared.mColorConstants.erase(entry.first);
}

void LogMessage(const XmlNode* messageElement, const BasicShared& shared)
{
    CLog& log = CLog::GetInstance();
    // Checking the level first spares the expansion and the evaluation when nobody reads the log.
    // A faulty expression in a message thus shows up only while notices are enabled.
    if (!log.IsEnabled("gui", CLog::kNotice))
        return;
    // A missing "text" or "title" reads as empty.
    const std::string_view rawText = AttributeText(Own("text", messageElement));
    const std::string text = shared.ExpandConstants(rawText);
    std::string line =
        "[XML][DEBUG] Message node " + std::string(AttributeText(Own("title", messageElement))) + ": " + text;
    // The presence of "eval" is what counts; its value is not read. The expression is the expanded
    // "text" itself, so text="3*2" logs "3*2. Evaluated to: 6".
    if (Own("eval", messageElement) != nullptr)
        line += ". Evaluated to: " + std::to_string(EvaluateToInt(shared, text));
    log.Log("gui", CLog::kNotice, line);
}
} // namespace

bool ConditionHolds(const XmlNode* ifElement, const BasicShared& shared)
{
    const XmlAttribute* constant = Own("constant", ifElement);
    if (constant == nullptr)
        throw CException(MissingAttributeMessage("constant", "if"), DeclarativeUI::kBuilderSource, __LINE__);
    // Known constants are replaced in the text first, then the evaluator resolves names from the
    // numeric constants. The result is turned into an integer before the test, so whole numbers
    // are compared.
    const int32_t value = TruncateToInt32OrIndefinite(ArithmeticExpression::Evaluate(
        shared.ExpandKnownConstants(AttributeText(constant)), shared.mDoubleConstants));
    // By default only 1 counts as true: 2 does not hold. With "positive_or_negative" present,
    // whatever its value, anything above zero holds, so 2 passes while 0 and -1 fail.
    return Own("positive_or_negative", ifElement) != nullptr ? value > 0 : value == 1;
}

XmlNode* CloneNodeWithConstants(XmlDom& document, std::string_view name, XmlNode* parent, const XmlNode* source,
                                const BasicShared& shared)
{
    // The caller chooses the name and parent of the top copy; nested copies keep their source
    // names.
    XmlNode* copy = CreateXmlNode(document, name, parent);
    // Values are expanded now, so the copy keeps the constants of this moment and can outlast the
    // loop or scope that set them.
    for (const XmlAttribute* a = source->first_attribute(); a != nullptr; a = a->next_attribute())
        AppendXmlAttribute(document, copy, XmlName(a), shared.ExpandConstants(AttributeText(a)));
    for (const XmlNode* child = source->first_node(); child != nullptr; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            CloneNodeWithConstants(document, XmlName(child), copy, child, shared);
    return copy;
}


void ExpandTemplateNodes(const XmlNode* parent, BasicShared& shared, std::string_view filter, NodeVisitor visitor,
                         uint32_t flags)
{
    const bool numeric = (flags & kExpandDefineNumeric) != 0;
    if (HasChild(parent, "replace") || HasChild(parent, "group"))
    {
        if ((flags & kExpandForbidArray) != 0)
            throw CException(std::string(kArrayForbidden), DeclarativeUI::kBuilderSource, __LINE__);
        // This is checked before anything is visited, so a mixed node fails without having
        // expanded part of its children.
        if (HasChild(parent, "for"))
            throw CException("Can't mix <for> and <replace> inside the same node",
                             DeclarativeUI::kBuilderSource, __LINE__);
        ForEachAliasedChild(parent, shared, filter, NodeVisitor(visitor), numeric);
        return;
    }

    // The empty name matches any child, since the loop body decides by name. FindNextSibling()
    // moves the position in place.
    for (XMLUtils::NamedChild position = XMLUtils::FindFirstChild(parent, {}); position.mCurrent != nullptr;
         XMLUtils::FindNextSibling(position))
    {
        const XmlNode* child = position.mCurrent;
        const std::string_view name = XmlName(child);
        if (name == "for")
        {
            ExpandLoop(child, parent, shared, filter, visitor, flags);
        }
        else if (name.size() > kTemplatePrefix.size() && name.starts_with(kTemplatePrefix))
        {
            // "template:knob" gives the id "knob". The length test before this demands at least
            // one character after the prefix, so a bare "template:" is treated as an ordinary
            // element.
            const std::string id(name.substr(kTemplatePrefix.size()));
            // Templates live in the GUI build's context; any other context has none to find.
            auto* templates = dynamic_cast<SShared*>(&shared);
            if (templates == nullptr)
                throw CException("template: invalid id: '" + id + "' not found in the component template map",
                                 DeclarativeUI::kBuilderSource, __LINE__);
            // The callback runs the content through this same walk, so loops and conditions inside
            // a template work too. It captures by reference and relies on being called before this
            // function returns.
            InstantiateComponentTemplate(child, id, *templates,
                                         [&](const XmlNode* content)
                                         { ExpandTemplateNodes(content, shared, filter, visitor, flags); });
        }
        else if (name == "attribute")
        {
            // An <attribute> child is data for its parent, so this loop does not hand it to the
            // visitor even when the filter asks for that name.
            continue;
        }
        else if (name == "if")
        {
            // The children of an <if> are expanded as if they stood in its place, or skipped as a
            // whole when the condition fails.
            ExpandCondition(child, shared, filter, visitor, flags);
        }
        else if (name == "with")
        {
            ExpandWith(child, shared, filter, visitor, flags);
        }
        else if (name == "array")
        {
            if ((flags & kExpandForbidArray) != 0)
                throw CException(std::string(kArrayForbidden), DeclarativeUI::kBuilderSource, __LINE__);
            const std::unique_ptr<CTiming> timing = StartTiming(child, parent, flags);
            ForEachAliasedChild(child, shared, filter, NodeVisitor(visitor), numeric);
        }
        else if (name == "message")
        {
            LogMessage(child, shared);
        }
        else if (filter.empty() || filter == name)
        {
            // The filter applies to ordinary elements alone; control elements are carried out
            // whatever it says. The visitor receives the original node, with its constants still
            // unexpanded.
            visitor(child);
        }
    }
}

void ExpandTemplateNodes(const XmlNode* parent, BasicShared& shared, NodeVisitor visitor, uint32_t flags)
{
    // The empty filter lets every ordinary element through to the visitor.
    ExpandTemplateNodes(parent, shared, {}, std::move(visitor), flags);
}

WithConstants ReadWithConstants(const XmlNode* withElement, BasicShared& shared)
{
    WithConstants constants;
    for (int n = 1;; ++n)
    {
        // The first entry has no number and the next ones count from 2: src, src2, src3. Reading
        // ends at the first missing source, so src3 is ignored when src2 is absent.
        const std::string suffix = n == 1 ? std::string() : std::to_string(n);
        const std::string sourceName = "src" + suffix;
        const XmlAttribute* source = Own(sourceName, withElement);
        if (source == nullptr)
            return constants;
        const std::string stringName = "string" + suffix;
        const std::string doubleName = "double" + suffix;
        const std::string colorName = "color" + suffix;
        const XmlAttribute* text = Own(stringName, withElement);
        const XmlAttribute* number = Own(doubleName, withElement);
        const XmlAttribute* colour = Own(colorName, withElement);
        const auto both = [&](const std::string& a, const std::string& b)
        { return "<with>: " + sourceName + " can't have both " + a + " and " + b + "."; };
        // These four checks together demand exactly one value kind per source. They run before the
        // entry is stored, and the messages name the numbered attributes, such as "string2" and
        // "double2".
        if (text != nullptr && number != nullptr)
            throw CException(both(stringName, doubleName), DeclarativeUI::kBuilderSource, __LINE__);
        if (text != nullptr && colour != nullptr)
            throw CException(both(stringName, colorName), DeclarativeUI::kBuilderSource, __LINE__);
        if (number != nullptr && colour != nullptr)
            throw CException(both(doubleName, colorName), DeclarativeUI::kBuilderSource, __LINE__);
        if (text == nullptr && number == nullptr && colour == nullptr)
            throw CException("<with>: " + sourceName + " needs " + stringName + " or " + doubleName + " or " +
                                 colorName + ".",
                             DeclarativeUI::kBuilderSource, __LINE__);

        // The constant's name is taken literally, while its value may refer to constants that
        // already exist. The entries are only collected here; ExpandWith() adds them to the
        // context and removes them again.
        std::string name(AttributeText(source));
        if (text != nullptr)
            constants.mStrings.emplace_back(std::move(name), shared.SubstituteConstants(AttributeText(text)));
        else if (number != nullptr)
            constants.mDoubles.emplace_back(
                std::move(name),
                ArithmeticExpression::Evaluate(shared.ExpandKnownConstants(AttributeText(number)),
                                               shared.mDoubleConstants));
        else
            constants.mColours.emplace_back(std::move(name), ParseColour(shared, AttributeText(colour)));
    }
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
