#include "jucecorvanelib/src/Tutorials/Editor/TutoZoneText.h"

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/XmlPrinter.h"
#include "basictools/xml/XmlTextPatch.h"
#include "basictools/xml/XmlTools.h"

namespace Corvane::JuceCorvaneLib::TutoEditor
{

namespace
{

constexpr const char* kZoneStart = "<zone ";

/// The printed element with every value between double quotes: the printer puts a value that
/// holds a double quote between single quotes (its single quotes escaped), so those delimiters
/// become double quotes and the double quotes inside become "&quot;".
std::string WithDoubleQuotedValues(const std::string& printed)
{
    std::string out;
    out.reserve(printed.size());
    char quote = '\0';
    for (const char c : printed)
    {
        if (quote == '\0' && (c == '"' || c == '\''))
        {
            quote = c;
            out += '"';
        }
        else if (c == quote)
        {
            quote = '\0';
            out += '"';
        }
        else if (quote == '\'' && c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

/// The zone's element up to and including the "/" of its end, the ">" left to the caller.
std::string ZoneElementText(const TutoZone& zone)
{
    XmlDom document;
    XmlNode* element = CreateXmlNode(document, "zone", nullptr);
    const auto add = [&](const char* name, const std::string& value) { AppendXmlAttribute(document, element, name, value); };
    add("x", std::to_string(zone.bounds.getX()));
    add("y", std::to_string(zone.bounds.getY()));
    add("w", std::to_string(zone.bounds.getWidth()));
    add("h", std::to_string(zone.bounds.getHeight()));
    add("id", zone.id);
    add("parent", zone.parentComponent->getName().toStdString());
    add("offset-y", std::to_string(zone.offsetY));
    // The printer escapes the values and writes "<zone ... />" or "<zone .../>".
    std::string printed = WithDoubleQuotedValues(XmlNodeToString(element));
    while (!printed.empty() && (printed.back() == '\n' || printed.back() == '\r' || printed.back() == ' '))
        printed.pop_back();
    if (printed.size() >= 2 && printed.compare(printed.size() - 2, 2, "/>") == 0)
        printed.resize(printed.size() - 2);
    while (!printed.empty() && printed.back() == ' ')
        printed.pop_back();
    return printed + " /";
}

} // namespace

int PatchZoneElements(std::string& text, std::size_t start, const std::vector<TutoZone>& zones)
{
    int patched = 0;
    std::size_t at = text.find(kZoneStart, start == std::string::npos ? 0 : start);
    for (const TutoZone& zone : zones)
    {
        if (at == std::string::npos)
            break;
        if (zone.parentComponent != nullptr && zone.parentId.empty())
        {
            const std::size_t end = FindTagClose(text, at);
            if (end != std::string::npos && end > at && text[end - 1] == '/')
            {
                text.replace(at, end - at, ZoneElementText(zone));
                ++patched;
            }
            else
                CLog::GetInstance().Log("gui", CLog::kWarning,
                                        "Tutorials - [PatchZoneElements] a zone element that is not self-closing is "
                                        "left as it is at ",
                                        at);
        }
        at = text.find(kZoneStart, at + 1);
    }
    return patched;
}

} // namespace Corvane::JuceCorvaneLib::TutoEditor
