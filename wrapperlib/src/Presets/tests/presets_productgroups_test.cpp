// The plug-in's preset manager names the maker's product groups by product id: each id answers
// in its own group only, and no product is a bundle. Its product information record carries the
// controller's resources address, and a MIDI controller chosen in the browser goes to the
// controller's selection.

#include "wrapperlib/src/Presets/PresetManager.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using Corvane::JuceCorvaneLib::IPresetManager;
using Corvane::WrapperLib::PresetManager;

TEST(PresetManagerProductGroups, EachIdAnswersInItsOwnGroupOnly)
{
    PresetManager manager(nullptr);
    struct Case
    {
        std::int32_t id;
        int group; // index among the five predicates; -1 for none
    };
    for (const Case& c : {Case{9001, 1}, Case{9002, 1}, Case{9010, 2}, Case{9020, 3}, Case{9021, 3}, Case{9030, 4},
                          Case{0, -1}, Case{41, -1}, Case{9003, -1}, Case{-9001, -1}})
    {
        const std::vector<bool> answers = {manager.IsProductBundle(c.id), manager.IsControllerKeyboardProduct(c.id),
                                           manager.IsKeyboardBundleProduct(c.id), manager.IsLegacyEditionProduct(c.id),
                                           manager.IsFreeEditionProduct(c.id)};
        for (int g = 0; g < 5; ++g)
            EXPECT_EQ(answers[static_cast<std::size_t>(g)], g == c.group) << c.id << " in group " << g;
        EXPECT_EQ(manager.IsInMakerProductGroup(c.id), c.group >= 0) << c.id;
    }
}

TEST(PresetManagerProductGroups, AChosenMidiControllerReachesThePlugInControllersSelection)
{
    PresetManager manager(nullptr);
    manager.SelectMidiController("Vintry 3"); // no selector installed: nothing happens
    std::vector<std::string> chosen;
    manager.SetMidiControllerSelector([&chosen](const std::string& name) { chosen.push_back(name); });
    IPresetManager& presets = manager;
    presets.SelectMidiController("Vintry 3");
    EXPECT_EQ(chosen, std::vector<std::string>{"Vintry 3"});
}

TEST(PresetManagerProductGroups, TheProductRecordHoldsTheControllersResourcesAddress)
{
    PresetManager manager(nullptr);
    juce::var record;
    EXPECT_FALSE(manager.GetProductInfo(record, 73)) << "no lookup installed";
    std::string address;
    manager.SetResourcesUrlLookup([&address] { return address; });
    struct Case
    {
        const char* address;
        std::int32_t kind;
        bool answered;
    };
    for (const Case& c : {Case{"https://example.com/resources", 73, true}, Case{"https://example.com/resources", 72, false},
                          Case{"", 73, false}})
    {
        address = c.address;
        record = juce::var();
        ASSERT_EQ(manager.GetProductInfo(record, c.kind), c.answered) << c.address << " kind " << c.kind;
        if (c.answered)
        {
            ASSERT_TRUE(record.isObject());
            EXPECT_EQ(record.getProperty("ResourcesUrl", {}).toString().toStdString(), c.address);
        }
    }
}

} // namespace
