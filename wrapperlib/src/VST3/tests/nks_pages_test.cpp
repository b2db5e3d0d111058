// The NKS pages built from descriptors and a MIDI configuration: display attributes, the
// performance page, the metadata record as the host decodes it, and the developer dump.

#include "wrapperlib/src/Midi/MidiAssignmentConfig.h"
#include "wrapperlib/src/Params/ItemList.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/VST3/nks/NksPages.h"

#include <gtest/gtest.h>
#include <msgpack.hpp>

#include <map>
#include <sstream>

namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
namespace md = ::nks::metadata::v1;

ParamDescriptor Param(const std::string& name, const std::string& display, float min = 0.0f, float max = 1.0f,
                      const ItemList* items = nullptr)
{
    ParamDescriptor descriptor;
    descriptor.mName = name;
    descriptor.mDisplayName = display;
    descriptor.mMapping.SetRange(min, max);
    descriptor.mItemList = items;
    return descriptor;
}

TEST(NksPages, DisplayAttributes)
{
    const ItemList waves{{"Sine", "Saw Up", "Saw Down", "Square", "S&H"}, {}, true};
    const ItemList wavesOff{{"Sine", "Saw Up", "Saw Down", "Square", "S&H", "Off"}, {}, true};
    const ItemList others{{"Rand", "Noise", "Tri", "Saw", "Pulse"}, {}, true};
    const ItemList modes{{"A", "B", "C"}, {}, true};

    struct Case
    {
        const char* what;
        ParamDescriptor descriptor;
        std::optional<md::parameter_descriptive_info::Attributes> expected;
    };
    const std::vector<Case> cases = {
        {"symmetric range", Param("Tune", "Tune", -12, 12), md::parameter_descriptive_info::Attributes{1, 0, 0, {}}},
        {"symmetric beats on/off", Param("Fx", "Fx On/Off", -12, 12), md::parameter_descriptive_info::Attributes{1, 0, 0, {}}},
        {"asymmetric range", Param("Tune", "Tune", -12, 24), std::nullopt},
        {"on/off toggle", Param("Rev", "Reverb On/Off"), md::parameter_descriptive_info::Attributes{2, 0, 2, {"Off", "On"}}},
        {"waveforms", Param("LfoWave", "Wave", 0, 1, &waves),
         md::parameter_descriptive_info::Attributes{3, 6, 5, {"sine", "saw", "saw2", "square", "S&H"}}},
        {"other shapes", Param("OscShape", "Shape", 0, 1, &others),
         md::parameter_descriptive_info::Attributes{3, 6, 5, {"Rand", "noise", "triangle", "saw3", "default"}}},
        {"waveforms plus Off", Param("LfoWave", "Wave", 0, 1, &wavesOff), std::nullopt},
        {"items without wave or shape, on/off name", Param("Mode", "Mode On/Off", 0, 1, &modes), std::nullopt},
        {"plain", Param("Volume", "Volume"), std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto attributes = NksPages::DisplayAttributesOf(c.descriptor);
        ASSERT_EQ(attributes.has_value(), c.expected.has_value());
        if (!attributes)
            continue;
        EXPECT_EQ(attributes->type, c.expected->type);
        EXPECT_EQ(attributes->style, c.expected->style);
        EXPECT_EQ(attributes->value_count, c.expected->value_count);
        EXPECT_EQ(attributes->display_values, c.expected->display_values);
    }

    ParamDescriptor helper = Param("CC1", "CC1", -1, 1);
    helper.mHostFlags = HostFlags::kMidiCCHelper;
    EXPECT_FALSE(IsGroupedParameter(helper));
    EXPECT_TRUE(IsGroupedParameter(Param("Volume", "Volume")));
}

TEST(NksPages, OnOffCut)
{
    EXPECT_EQ(NksPages::CutOnOff("Reverb On/Off"), "Reverb");
    EXPECT_EQ(NksPages::CutOnOff("On/Off"), "On/Off");
    EXPECT_EQ(NksPages::CutOnOff("Delay  on/off sync"), "Delay");
    EXPECT_EQ(NksPages::CutOnOff("Volume"), "Volume");
}

/// The document as a host reads it back.
md::Metadata Decode(const std::vector<uint8_t>& bytes)
{
    const msgpack::object_handle handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const auto root = handle.get().as<std::map<std::string, msgpack::object>>();
    EXPECT_EQ(root.at("version").as<int>(), 1);
    md::Metadata out;
    for (const auto& [id, value] : root.at("parameter_descriptive_info").as<std::map<uint32_t, msgpack::object>>())
    {
        const auto map = value.as<std::map<std::string, msgpack::object>>();
        out.parameter_descriptive_info[id] = {map.at("type").as<uint8_t>(), map.at("style").as<uint8_t>(),
                                              map.at("value_count").as<uint32_t>(),
                                              map.at("display_values").as<std::vector<std::string>>()};
    }
    const auto sectionOf = [](const msgpack::object& object) {
        const auto map = object.as<std::map<std::string, msgpack::object>>();
        md::parameter_navigation::Section section{map.at("name").as<std::string>(), {}};
        for (const auto& parameter : map.at("parameters").as<std::vector<std::map<std::string, msgpack::object>>>())
            section.parameters.push_back({parameter.at("id").as<uint32_t>(), parameter.at("name").as<std::string>()});
        return section;
    };
    const auto navigation = root.at("parameter_navigation").as<std::map<std::string, msgpack::object>>();
    for (const auto& section : navigation.at("performance_mode").as<std::vector<msgpack::object>>())
        out.parameter_navigation.performance_mode.push_back(sectionOf(section));
    for (const auto& group : navigation.at("groups").as<std::vector<std::map<std::string, msgpack::object>>>())
    {
        md::parameter_navigation::Group outGroup{group.at("name").as<std::string>(), {}};
        for (const auto& section : group.at("sections").as<std::vector<msgpack::object>>())
            outGroup.sections.push_back(sectionOf(section));
        out.parameter_navigation.groups.push_back(std::move(outGroup));
    }
    return out;
}

TEST(NksPages, PerformancePageAndDocumentFromAConfiguration)
{
    std::vector<ParamDescriptor> descriptors = {Param("Cutoff", "Filter Cutoff"), Param("Rev", "Reverb On/Off"),
                                                Param("Tune", "Tune", -12, 12)};
    descriptors[0].mShortDisplayName = "Cutoff";
    descriptors[0].mGroupName = "Filter";
    descriptors[1].mParentGroupName = "Effects";
    descriptors[1].mGroupName = "Fx";

    WrapperLib::MidiAssignmentConfig config;
    config.SetName(NksPages::kPerformanceConfigName);
    config.AssignCC(71, 0, 1, false, false); // page order follows the controller list, not the assignments
    config.AssignCC(74, 0, 0, false, false);
    config.AssignCC(20, 0, 2, false, false); // not a page controller
    config.AssignCC(76, 1, 2, false, false); // another channel
    config.AssignCC(77, 0, 99, false, false); // an unknown parameter is left out
    const auto descriptorOf = [&](uint32_t id) -> const ParamDescriptor* {
        return id < descriptors.size() ? &descriptors[id] : nullptr;
    };
    const NksPages::PerformanceParams performance = NksPages::BuildPerformanceParams(config, descriptorOf);
    EXPECT_EQ(performance, (NksPages::PerformanceParams{{0, "Cutoff"}, {1, "Reverb On/Off"}}));

    const ParamGroups groups = BuildParamGroups(3, [&](uint32_t i) -> const ParamDescriptor& { return descriptors[i]; });
    md::parameter_descriptive_info::DescriptiveInfo info;
    for (uint32_t i = 0; i < descriptors.size(); ++i)
        if (auto attributes = NksPages::DisplayAttributesOf(descriptors[i]))
            info.emplace(i, *attributes);
    const md::Metadata record = NksPages::BuildMetadata(performance, groups, info);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(md::WriteMetadata(record, bytes).Succeeded());

    const md::Metadata decoded = Decode(bytes);
    ASSERT_EQ(decoded.parameter_descriptive_info.size(), 2u);
    for (const auto& [id, attributes] : record.parameter_descriptive_info)
    {
        const auto& got = decoded.parameter_descriptive_info.at(id);
        EXPECT_EQ(got.type, attributes.type);
        EXPECT_EQ(got.style, attributes.style);
        EXPECT_EQ(got.value_count, attributes.value_count);
        EXPECT_EQ(got.display_values, attributes.display_values);
    }
    const auto sameSection = [](const md::parameter_navigation::Section& a, const md::parameter_navigation::Section& b) {
        EXPECT_EQ(a.name, b.name);
        ASSERT_EQ(a.parameters.size(), b.parameters.size());
        for (size_t i = 0; i < a.parameters.size(); ++i)
        {
            EXPECT_EQ(a.parameters[i].id, b.parameters[i].id);
            EXPECT_EQ(a.parameters[i].name, b.parameters[i].name);
        }
    };
    ASSERT_EQ(decoded.parameter_navigation.performance_mode.size(), 1u);
    sameSection(decoded.parameter_navigation.performance_mode[0], record.parameter_navigation.performance_mode[0]);
    EXPECT_EQ(decoded.parameter_navigation.performance_mode[0].name, "Main");
    ASSERT_EQ(decoded.parameter_navigation.groups.size(), record.parameter_navigation.groups.size());
    for (size_t g = 0; g < decoded.parameter_navigation.groups.size(); ++g)
    {
        const auto& a = decoded.parameter_navigation.groups[g];
        const auto& b = record.parameter_navigation.groups[g];
        EXPECT_EQ(a.name, b.name);
        ASSERT_EQ(a.sections.size(), b.sections.size());
        for (size_t s = 0; s < a.sections.size(); ++s)
            sameSection(a.sections[s], b.sections[s]);
    }
    // The groups lose the "on/off"; the performance page keeps the name it was given.
    EXPECT_EQ(decoded.parameter_navigation.groups[1].name, "Effects");
    EXPECT_EQ(decoded.parameter_navigation.groups[1].sections[0].parameters[0].name, "Reverb");

    // The developer dump shows the names uncut.
    std::ostringstream text;
    NksPages::WritePagesText(text, performance, groups);
    EXPECT_EQ(text.str(), "# PERFORMANCE\n--- 0 Cutoff\n--- 1 Reverb On/Off\n# GROUPS\n"
                          "# Master\n=== Main\n----- 2 Tune\n=== Filter\n----- 0 Cutoff\n"
                          "# Effects\n=== Fx\n----- 1 Reverb On/Off\n");
}

TEST(NksPages, NoPerformanceControllerFailsWithCode12)
{
    const WrapperLib::MidiAssignmentConfig empty;
    const auto performance = NksPages::BuildPerformanceParams(empty, [](uint32_t) -> const ParamDescriptor* { return nullptr; });
    EXPECT_TRUE(performance.empty());
    std::vector<uint8_t> bytes{1, 2};
    const md::Result result = md::WriteMetadata(NksPages::BuildMetadata(performance, {}, {}), bytes);
    EXPECT_EQ(result.code, 12);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2}));
}

} // namespace
