#include "jucecorvanelib/src/Tutorials/Editor/TutoZoneText.h"

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/XmlPrinter.h"
#include "basictools/xml/XmlTools.h"

namespace Corvane::JuceCorvaneLib::TutoEditor
{

namespace
{

constexpr const char* kZoneStart = "<zone ";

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
    std::string printed = XmlNodeToString(element);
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
            const std::size_t end = text.find('>', at);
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
