/*
 * Swaps one element's characters in a file for a freshly printed node and leaves the rest of the
 * text as it is. ReplaceNodeInFile reads the whole file, FindNodeSpanInText works out where the
 * element starts and ends from its title, and the changed text is then written back in one step.
 * For an element with children the end is found by recursion through the last child of each level.
 * The other functions read attribute values from raw text or from a parsed node, and nothing is
 * kept between calls.
 */
#include "basictools/xml/XmlTextPatch.h"

#include "basictools/xml/AtomicFileWrite.h"
#include "basictools/xml/XmlPrinter.h"

namespace Corvane
{

namespace
{

std::string AttributeValue(const XmlNode* node, std::string_view name)
{
    if (!node)
        return {};
    const XmlAttribute* attribute = node->first_attribute(name.data(), name.size());
    return attribute ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

} // namespace

// The scan starts behind the '<' and remembers which quote is open. In <a t="x>y"> with tagBegin
// 0, the quote opens at 5, the '>' at 7 is passed over, the quote closes at 9 and the result is
// 10.
std::size_t FindTagClose(std::string_view text, std::size_t tagBegin)
{
    char quote = '\0';
    for (std::size_t i = tagBegin + 1; i < text.size(); ++i)
    {
        const char c = text[i];
        if (quote != '\0')
        {
            // Only the kind of quote that opened the value closes it, so an apostrophe inside
            // double quotes changes nothing.
            if (c == quote)
                quote = '\0';
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '>')
        {
            return i;
        }
    }
    return std::string_view::npos;
}

std::size_t FindAttributeAssignment(std::string_view text, std::string_view name)
{
    static constexpr std::string_view kForms[] = {"=\"", "= \"", " =\"", " = \""};
    for (std::string_view form : kForms)
    {
        std::string pattern(name);
        pattern.append(form);
        const std::size_t position = text.find(pattern);
        if (position != std::string_view::npos)
            return position;
    }
    return std::string_view::npos;
}

std::string GetAttributeValueFromText(std::string_view text, std::string_view name, bool stopAtColon)
{
    if (text.empty() || name.empty())
        return {};
    const std::size_t assignment = FindAttributeAssignment(text, name);
    if (assignment == std::string_view::npos)
        return {};
    const std::size_t open = text.find('"', assignment);
    if (open == std::string_view::npos)
        return {};
    const std::size_t valueBegin = open + 1;
    // Without a closing quote the value runs to the end of the text.
    std::size_t valueEnd = text.find('"', valueBegin);
    if (valueEnd == std::string_view::npos)
        valueEnd = text.size();
    if (stopAtColon)
    {
        // When there is no colon, find gives npos, which is larger than any valueEnd, so the value
        // stays whole. With stopAtColon, "gfx:icon" gives gfx.
        const std::size_t colon = text.find(':', valueBegin);
        if (colon < valueEnd)
            valueEnd = colon;
    }
    return std::string(text.substr(valueBegin, valueEnd - valueBegin));
}

std::string GetNodeStyleName(const XmlNode* node)
{
    if (!node)
        return {};
    if (std::string_view(node->name(), node->name_size()) == "predefined-style")
        return AttributeValue(node, "title");
    return AttributeValue(node, "predefined-style");
}

bool FindNodeSpanInText(std::string_view text, const XmlNode* node, std::size_t from, std::size_t& begin,
                        std::size_t& end)
{
    if (!node || !node->first_attribute("title"))
        return false;

    const std::string pattern = "title=\"" + AttributeValue(node, "title") + "\"";
    const std::size_t titlePosition = text.find(pattern, from);
    // A title at position 0 has no '<' before it, and titlePosition - 1 would wrap around.
    if (titlePosition == std::string_view::npos || titlePosition == 0)
        return false;
    begin = text.rfind('<', titlePosition - 1);
    if (begin == std::string_view::npos)
        return false;

    // The last child's end lies just before the parent's end tag, so the next '>' after it closes
    // the parent. The child is searched from begin + 1, behind the parent's '<'. Each last child
    // on the way down needs a title too, otherwise the whole search gives false.
    if (const XmlNode* lastChild = node->first_node() ? node->last_node() : nullptr)
    {
        std::size_t childBegin = 0;
        std::size_t childEnd = 0;
        if (!FindNodeSpanInText(text, lastChild, begin + 1, childBegin, childEnd))
            return false;
        const std::size_t close = text.find('>', childEnd);
        if (close == std::string_view::npos)
            return false;
        end = close + 1;
        return true;
    }

    // An element without children is normally written self-closed; one written with an
    // explicit end tag ends at that tag. (Searching for the next "/>" alone would reach into a
    // later element and cut its siblings away.)
    const std::size_t tagClose = FindTagClose(text, begin);
    if (tagClose == std::string_view::npos)
        return false;
    // tagClose is at least begin + 1, so the index before it is valid.
    if (text[tagClose - 1] == '/')
    {
        end = tagClose + 1;
        return true;
    }
    const std::string endTag = "</" + std::string(node->name(), node->name_size());
    const std::size_t endTagPosition = text.find(endTag, tagClose);
    if (endTagPosition == std::string_view::npos)
        return false;
    const std::size_t endTagClose = text.find('>', endTagPosition);
    if (endTagClose == std::string_view::npos)
        return false;
    end = endTagClose + 1;
    return true;
}

// The printed node brings its own line feed, which is why one character beyond the span is
// replaced as well. std::string::replace limits the count to what is there, so an element that
// ends the file without a line feed works too.
bool ReplaceNodeInFile(const std::string& path, const XmlNode* node)
{
    std::string text = ReadFileToString(path);
    if (text.empty())
        return false;

    std::size_t begin = 0;
    std::size_t end = 0;
    if (!FindNodeSpanInText(text, node, 0, begin, end))
        return false;

    // Printed before anything is written: an encoding error leaves the file as it was.
    text.replace(begin, end - begin + 1, XmlNodeToString(node));
    return WriteFileAtomically(path, text);
}

} // namespace Corvane
