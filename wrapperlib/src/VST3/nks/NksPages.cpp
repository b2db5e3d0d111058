/*
 * Turns a MIDI configuration, parameter descriptors and the group tree into the performance page,
 * display attributes and the metadata record. The performance list comes first, since the record,
 * the text dump and the menu all take it together with the groups. The attributes are worked out
 * per parameter, and the caller collects them into the map that BuildMetadata moves into the
 * record. Their values are chosen to fit the rules in NksMetadata.cpp, but nothing is validated
 * here.
 */
#include "wrapperlib/src/VST3/nks/NksPages.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Midi/MidiAssignmentConfig.h"
#include "wrapperlib/src/Params/ItemList.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <algorithm>
#include <cctype>

namespace Corvane::WrapperLib::NksPages
{
namespace
{
namespace md = ::nks::metadata::v1;

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes. The length stays the same, and CutOnOff relies on that.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

/// The display value of one waveform item; empty for "off"/"on", which give none.
std::string WaveformValueOf(const std::string& item)
{
    const std::string text = Lower(item);
    if (text == "off" || text == "on")
        return {};
    // The first match wins, so the order of the tests decides mixed names: "Random Square" gives
    // "Rand" and "Sine Noise" gives "noise".
    if (Contains(text, "rand"))
        return "Rand";
    if (Contains(text, "noise"))
        return "noise";
    if (Contains(text, "square"))
        return "square";
    // "Saw Up" gives "saw", "Saw Down" gives "saw2" and a plain "Saw" gives "saw3".
    if (Contains(text, "saw"))
        return Contains(text, "up") ? "saw" : Contains(text, "down") ? "saw2" : "saw3";
    if (Contains(text, "sine"))
        return "sine";
    if (Contains(text, "tri"))
        return "triangle";
    if (Contains(text, "s & h") || Contains(text, "s&h") || Contains(text, "snh"))
        return "S&H";
    // An unknown name must not come back empty, as DisplayAttributesOf drops the whole list on an
    // empty value.
    return "default";
}
} // namespace

PerformanceParams BuildPerformanceParams(const MidiAssignmentConfig& config,
                                         const std::function<const ParamDescriptor*(uint32_t)>& descriptorOf)
{
    PerformanceParams params;
    for (const int cc : kPerformanceControllers)
    {
        // The controller table holds eight entries now, so this cap takes effect just when the
        // table grows.
        if (params.size() == 8)
            break;
        if (!config.IsCCAssigned(cc, 0))
            continue;
        // The id stays signed until the test below; cast first, a negative value would become a
        // huge parameter id.
        const int id = config.GetParamOfCC(cc, 0);
        if (id < 0)
            continue; // known to the configuration, but drives nothing
        const ParamDescriptor* descriptor = descriptorOf(static_cast<uint32_t>(id));
        if (descriptor == nullptr)
            continue;
        params.emplace_back(static_cast<uint32_t>(id), descriptor->mShortDisplayName.empty()
                                                           ? descriptor->mDisplayName
                                                           : descriptor->mShortDisplayName);
    }
    return params;
}

std::optional<md::parameter_descriptive_info::Attributes> DisplayAttributesOf(const ParamDescriptor& descriptor)
{
    using Attributes = md::parameter_descriptive_info::Attributes;
    const float min = descriptor.mMapping.GetMin();
    const float max = descriptor.mMapping.GetMax();
    // The range test comes first, so a parameter from -1 to 1 gets type 1 even if it has items.
    // The comparison is exact: -12 to 6 does not match, and 0 to 0 fails the first half.
    if (min < 0.0f && max == -min)
        return Attributes{1, 0, 0, {}};

    const bool hasItems = descriptor.mItemList != nullptr && !descriptor.mItemList->texts.empty();
    // Type 2 is not a discrete type, so its two values do not fall under the minimum of three.
    if (!hasItems && Contains(Lower(descriptor.mDisplayName), "on/off"))
        return Attributes{2, 0, 2, {"Off", "On"}};

    // Three is the smallest list a discrete type may have; shorter lists end with no attributes.
    if (hasItems && descriptor.mItemList->texts.size() >= 3)
    {
        const std::string name = Lower(descriptor.mName);
        if (!Contains(name, "wave") && !Contains(name, "shape"))
            return std::nullopt;
        Attributes attributes{3, 6, 0, {}};
        for (const std::string& item : descriptor.mItemList->texts)
        {
            std::string value = WaveformValueOf(item);
            if (value.empty())
                return std::nullopt; // every item must give a value
            attributes.display_values.push_back(std::move(value));
        }
        // Taken from the finished list, so the count and the texts agree as rule 4 demands.
        attributes.value_count = static_cast<uint32_t>(attributes.display_values.size());
        return attributes;
    }
    return std::nullopt;
}

// The position found in the lowered copy is valid in the original because both have the same
// length. Text after the match goes as well: "Filter On/Off 2" becomes "Filter", while "On/Off"
// would leave nothing and stays whole.
std::string CutOnOff(const std::string& name)
{
    const size_t at = Lower(name).find("on/off");
    if (at == std::string::npos)
        return name;
    std::string cut = TrimWhiteSpace(name.substr(0, at));
    return cut.empty() ? name : cut;
}

md::Metadata BuildMetadata(const PerformanceParams& performance, const ParamGroups& groups,
                           md::parameter_descriptive_info::DescriptiveInfo info)
{
    md::Metadata metadata;
    metadata.parameter_descriptive_info = std::move(info);

    // "Main" is added even when the performance list is empty; ValidateNavigation then refuses the
    // record with code 12.
    md::parameter_navigation::Section main{"Main", {}};
    for (const auto& [id, name] : performance)
    {
        main.parameters.push_back({id, name});
        CLOG("parameters", CLog::kInfo, "[NKS] Performance: ", name);
    }
    metadata.parameter_navigation.performance_mode.push_back(std::move(main));

    // Read once before the loops, so the log strings are not built for each parameter while the
    // log is off.
    const bool logGroups = CLog::GetInstance().IsEnabled("parameters", CLog::kInfo);
    for (const ParamGroup& group : groups)
    {
        md::parameter_navigation::Group outGroup{group.name, {}};
        for (const ParamGroupSection& section : group.sections)
        {
            md::parameter_navigation::Section outSection{section.name, {}};
            for (const auto& [index, name] : section.params)
            {
                outSection.parameters.push_back({index, CutOnOff(name)});
                if (logGroups)
                    CLog::GetInstance().Log("parameters", CLog::kInfo,
                                            "[NKS] Group: " + group.name + " Section:" + section.name +
                                                " Parameter:" + outSection.parameters.back().name);
            }
            outGroup.sections.push_back(std::move(outSection));
        }
        metadata.parameter_navigation.groups.push_back(std::move(outGroup));
    }
    return metadata;
}

void WritePagesText(std::ostream& out, const PerformanceParams& performance, const ParamGroups& groups)
{
    out << "# PERFORMANCE\n";
    for (const auto& [id, name] : performance)
        out << "--- " << id << " " << name << "\n";
    out << "# GROUPS\n";
    for (const ParamGroup& group : groups)
    {
        out << "# " << group.name << "\n";
        for (const ParamGroupSection& section : group.sections)
        {
            out << "=== " << section.name << "\n";
            for (const auto& [index, name] : section.params)
                out << "----- " << index << " " << name << "\n";
        }
    }
}

juce::PopupMenu BuildPagesMenu(const PerformanceParams& performance, const ParamGroups& groups)
{
    // One counter runs through all submenus, so an id identifies an item across the whole menu. It
    // is raised before use because JUCE reserves 0 for "nothing chosen".
    int itemId = 0;
    const auto addItems = [&itemId](juce::PopupMenu& menu, const std::vector<std::pair<uint32_t, std::string>>& params) {
        for (const auto& param : params)
            menu.addItem(++itemId, param.second, true, false);
    };
    juce::PopupMenu menu;
    juce::PopupMenu page;
    addItems(page, performance);
    menu.addSubMenu("Performance", page);
    for (const ParamGroup& group : groups)
    {
        juce::PopupMenu groupMenu;
        if (group.sections.size() >= 2)
            for (const ParamGroupSection& section : group.sections)
            {
                juce::PopupMenu sectionMenu;
                // A submenu is filled before it is added, since addSubMenu takes the menu by value
                // and later items would not show up in it.
                addItems(sectionMenu, section.params);
                groupMenu.addSubMenu(section.name, sectionMenu);
            }
        else
            for (const ParamGroupSection& section : group.sections)
                addItems(groupMenu, section.params);
        menu.addSubMenu(group.name, groupMenu);
    }
    return menu;
}

} // namespace Corvane::WrapperLib::NksPages
