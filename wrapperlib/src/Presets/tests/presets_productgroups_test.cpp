// The plug-in's preset manager names the maker's product groups by product id: each id answers
// in its own group only, and no product is a bundle.

#include "wrapperlib/src/Presets/PresetManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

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

} // namespace
