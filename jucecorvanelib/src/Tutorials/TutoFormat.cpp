/*
 * Turns tutorial XML attributes into values and back, and builds the paths and names that
 * tutorials, backups, exports and step presets use. Three constant tables hold the words for
 * styles, slots and conditions, and the public Find functions are thin lookups into them. List
 * attributes go through one splitter and one joiner, and zones are read in two stages: a presence
 * check, then the conversion. Apart from the tables, nothing is kept between calls.
 */
#include "jucecorvanelib/src/Tutorials/TutoFormat.h"
#include "basictools/common/Paths.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include "basictools/common/NumberConversion.h"
#include "basictools/common/StringUtils.h"
#include "basictools/resources/Resources.h"

#include <array>
#include <iomanip>
#include <locale>
#include <map>
#include <sstream>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace
{

/// A constant table in both directions, built on first use.
struct NamedNumbers
{
    explicit NamedNumbers(std::initializer_list<std::pair<const char*, std::int32_t>> rows)
    {
        for (const auto& [name, number] : rows)
        {
            // emplace keeps the first entry, so if a name or number were listed twice, the earlier
            // row would win in that direction.
            byName.emplace(name, number);
            byNumber.emplace(number, name);
        }
    }

    std::optional<std::int32_t> Find(std::string_view name) const
    {
        const auto found = byName.find(name);
        return found == byName.end() ? std::nullopt : std::optional<std::int32_t>(found->second);
    }

    // The pointer refers into the map itself. The tables below are function statics that are not
    // changed after construction, so it stays valid until they are destroyed at program exit.
    const std::string* FindName(std::int32_t number) const
    {
        const auto found = byNumber.find(number);
        return found == byNumber.end() ? nullptr : &found->second;
    }

    // std::less<> lets Find search with a string_view directly, without building a std::string for
    // each lookup.
    std::map<std::string, std::int32_t, std::less<>> byName;
    std::map<std::int32_t, std::string> byNumber;
};

const NamedNumbers& Styles()
{
    static const NamedNumbers table{{"title", kTutoTextTitle},        {"header", kTutoTextHeader},
                                    {"body", kTutoTextBody},          {"header2", kTutoTextHeader2},
                                    {"body2", kTutoTextBody2},        {"header3", kTutoTextHeader3},
                                    {"body3", kTutoTextBody3},        {"tips", kTutoTextTips},
                                    {"image", kTutoTextImage},        {"maintitle", kTutoTextMainTitle},
                                    {"above-header", kTutoTextAboveHeader}};
    return table;
}

const NamedNumbers& Slots()
{
    static const NamedNumbers table{{"SwitchOn", 1}, {"SwitchOff", 2}};
    return table;
}

const NamedNumbers& Conditions()
{
    static const NamedNumbers table{{"next", kTutoConditionNext}, {"", kTutoConditionNone}};
    return table;
}

// Shared by GetStepPresetFolder and GetStepPresetValue, so the folder presets are stored in and
// the path a step records cannot drift apart.
std::string StepPresetSubpath()
{
    return GetProductInstrumentName() + "/Tutorials";
}

} // namespace

std::string GetTutorialsFolder()
{
    return GetTutorialsFolder(Resources::GetInstance().GetResourcesFolder());
}

std::string GetTutorialsFolder(const std::string& resourcesFolder)
{
    return resourcesFolder + kTutorialsSubfolder;
}

std::string GetTutoFilePath(const std::string& folder, const std::string& name)
{
    // The extension is added unconditionally, so `name` comes without it: "intro.xml" would give
    // "intro.xml.xml".
    return JoinPath({folder, name}) + std::string(kTutoFileExtension);
}

bool IsTutoFilePath(std::string_view path)
{
    // The length test must come first: for a shorter path the subtraction would wrap around and
    // substr would throw std::out_of_range.
    return path.size() >= kTutoFileExtension.size() &&
           path.substr(path.size() - kTutoFileExtension.size()) == kTutoFileExtension;
}

std::optional<std::int32_t> FindTutoStyle(std::string_view name)
{
    return Styles().Find(name);
}

const std::string* FindTutoStyleName(std::int32_t style)
{
    return Styles().FindName(style);
}

std::optional<std::int32_t> FindTutoSlot(std::string_view name)
{
    return Slots().Find(name);
}

const std::string* FindTutoSlotName(std::int32_t slot)
{
    return Slots().FindName(slot);
}

std::optional<std::int32_t> FindTutoCondition(std::string_view text)
{
    return Conditions().Find(text);
}

std::vector<std::string> SplitTutoList(std::string_view text)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t separator = text.find(';', start);
        // On the last name `separator` is npos, and substr cuts the oversized count at the end of
        // the text. For "a;b" the first pass takes one character from 0, the second everything
        // from 2.
        names.emplace_back(text.substr(start, separator - start));
        if (separator == std::string_view::npos)
            return names;
        // After a trailing ";" this equals the text's size, which find and substr both accept, so
        // "a;" gives "a" and an empty name.
        start = separator + 1;
    }
}

std::string JoinTutoList(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
    {
        if (name.empty())
            continue;
        // Tests the result and not the index, so skipped names at the front leave no stray
        // separator: "", "a", "", "b" gives "a;b". Splitting and joining a list therefore drops
        // its empty names.
        if (!joined.empty())
            joined += ';';
        joined += name;
    }
    return joined;
}

void ReadTutoStepLists(const XmlNode* screen, std::vector<std::string>& components,
                       std::vector<std::string>& listeners)
{
    // Cleared first because an absent attribute assigns nothing, and a caller's reused vectors
    // would otherwise keep the previous step's names.
    components.clear();
    listeners.clear();
    if (const XmlAttribute* attribute = FindXmlAttribute(screen, "listeners"))
        listeners = SplitTutoList(AttributeText(attribute));
    if (const XmlAttribute* attribute = FindXmlAttribute(screen, "components"))
        components = SplitTutoList(AttributeText(attribute));

    // Read last so that it overrides the newer attributes. With components="a", focus="b" and
    // cond="next", the components stay "a" and the listeners become "b".
    const XmlAttribute* focus = FindXmlAttribute(screen, "focus");
    if (focus == nullptr)
        return;
    const XmlAttribute* condition = FindXmlAttribute(screen, "cond");
    if (condition == nullptr)
        components = SplitTutoList(AttributeText(focus));
    else if (condition->value_size() != 0)
        listeners = SplitTutoList(AttributeText(focus));
}

// Checks presence only; whether the texts are numbers shows when ReadTutoZone converts them. Call
// this first, as ReadTutoZone does not check for missing edges itself.
bool HasTutoZoneEdges(const XmlNode* zone)
{
    return FindXmlAttribute(zone, "x") != nullptr && FindXmlAttribute(zone, "y") != nullptr &&
           FindXmlAttribute(zone, "w") != nullptr && FindXmlAttribute(zone, "h") != nullptr;
}

TutoZone ReadTutoZone(const XmlNode* zone, std::int32_t (*readEdge)(std::string_view))
{
    // The four calls are arguments of one constructor, so their order is unspecified: `readEdge`
    // must not depend on it, and with several bad edges any of them may be the one reported.
    const auto edge = [&](std::string_view name) { return readEdge(AttributeText(FindXmlAttribute(zone, name))); };
    TutoZone read(std::string(AttributeText(FindXmlAttribute(zone, "id"))),
                  TutoZone::Rect(edge("x"), edge("y"), edge("w"), edge("h")));
    if (const XmlAttribute* parent = FindXmlAttribute(zone, "parent"))
    {
        read.parentId = std::string(AttributeText(parent));
        // Looked at only when a parent is named, and always read as a decimal, whatever `readEdge`
        // accepts for the edges.
        if (const XmlAttribute* offset = FindXmlAttribute(zone, "offset-y"))
            read.offsetY = ReadTutoDecimal(AttributeText(offset));
    }
    return read;
}

// Its signature matches the `readEdge` parameter of ReadTutoZone, so it can be passed there as it
// is.
std::int32_t ReadTutoDecimal(std::string_view text)
{
    return StringToInt32(std::string(text));
}

XmlNode* CreateTutoStepElement(XmlDom& document)
{
    XmlNode* screen = CreateXmlNode(document, "screen", nullptr);
    AppendXmlAttribute(document, screen, "cond", "next");
    AppendXmlAttribute(document, screen, "components", "");
    AppendXmlAttribute(document, screen, "title", kNewStepTitle);
    return screen;
}

std::string FormatTutoTimestamp(const std::tm& time)
{
    std::ostringstream text;
    // put_time takes month names from the stream's locale; without this a changed global locale
    // would alter the "%B" part of the name.
    text.imbue(std::locale::classic());
    text << std::put_time(&time, "%d-%B_%H-%M-%S");
    return text.str();
}

std::string GetTutoBackupFolderName(std::string_view timestamp)
{
    return "tutorials_backup_" + std::string(timestamp);
}

std::string GetTutoExportFolderName(std::string_view timestamp)
{
    return "export_tutorials_" + std::string(timestamp);
}

std::string GetTutoExportZipPath(const std::string& exportFolder)
{
    return exportFolder + ".zip";
}

std::string GetStepPresetFolder(const std::string& presetsRoot)
{
    // Older editors joined these with "\", which names no folder on this system.
    return JoinPath({presetsRoot, StepPresetSubpath()});
}

// The name follows the step's position, so a step that moves gets another preset name: "intro" at
// position 3 gives "intro_Step3", at position 4 "intro_Step4".
std::string GetStepPresetName(const std::string& stem, int position)
{
    return stem + "_Step" + std::to_string(position);
}

std::string GetStepPresetValue(const std::string& stem, int position)
{
    return "/" + JoinPath({StepPresetSubpath(), GetStepPresetName(stem, position)});
}

std::string NormaliseTutoPresetPath(std::string path)
{
    return ReplaceAll(std::move(path), "\\", "/");
}

} // namespace Corvane::JuceCorvaneLib
