// The content hash of a store pack record, against step lists written out here: the store's
// database keeps these values, so every step and its order count.

#include "jucecorvanelib/src/SoundStore/PresetPackInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Corvane::JuceCorvaneLib;

namespace
{
/// h = seed, then h = h x 33 + x for every step.
uint64_t Fold(uint64_t seed, const std::vector<int64_t>& steps)
{
    uint64_t h = seed;
    for (const int64_t x : steps)
        h = h * 33 + static_cast<uint64_t>(x);
    return h;
}

/// The steps of a text: its bytes as signed values.
void AddText(std::vector<int64_t>& steps, const std::string& text)
{
    for (const char c : text)
        steps.push_back(static_cast<signed char>(c));
}

struct HashCase
{
    const char* mName;
    PresetPackInfo mPack;
    std::vector<int64_t> mSteps; ///< after the seed, which is the product id
};

std::vector<HashCase> Cases()
{
    std::vector<HashCase> cases;
    {
        // All texts and lists empty, id 1, no flags, no presets, no date.
        HashCase c{"empty", {}, {}};
        c.mPack.mProductId = 1;
        c.mSteps = {0, 0, 0, 0};
        AddText(c.mSteps, "not-a-date-time");
        AddText(c.mSteps, "00000");
        cases.push_back(std::move(c));
    }
    {
        // A byte above 127 steps in as a negative value.
        HashCase c{"high byte", {}, {}};
        c.mPack.mProductId = 1;
        c.mPack.mName = "\xE9";
        c.mSteps = {0, 0, 0, 0, -23};
        AddText(c.mSteps, "not-a-date-time");
        AddText(c.mSteps, "00000");
        cases.push_back(std::move(c));
    }
    {
        // Every field once, in the record's order; the id is negative.
        HashCase c{"full", {}, {}};
        PurchasablePack& p = c.mPack;
        p.mProductId = -5;
        p.mIsFree = 1;
        p.mIsCurrentlyFree = 200;
        p.mOwned = 1;
        p.mPresetCount = -2;
        p.mName = "N";
        p.mPrice = "9.99";
        p.mBasePrice = "12";
        p.mDiscount = "d";
        p.mIconsFolder = "i";
        p.mBaseline = "b";
        p.mSoundDesigner = "s";
        p.mDescription = "x";
        p.mIssueDate = boost::gregorian::date(2024, 1, 5);
        p.mParents = {{7, "P"}, {12, "Q"}};
        p.mPreviewNames = {"v"};
        p.mPresetNames = {"a", "b"};
        p.mGenres = {{"z", {"2", "1"}}, {"k", {}}};
        p.mDemoSongs = {{"q1", "q2", "q3", "q4"}};
        c.mSteps = {1, 200, 1, -2};
        for (const char* text : {"N", "9.99", "12", "d", "i", "b", "s", "x", "2024-Jan-05", "2", "7,P",
                                 "12,Q", "1", "v", "2", "a", "b", "2"})
            AddText(c.mSteps, text);
        AddText(c.mSteps, "k");
        c.mSteps.push_back(0);
        AddText(c.mSteps, "z");
        c.mSteps.push_back(2);
        for (const char* text : {"1", "2", "1", "q1", "q2", "q3", "q4"})
            AddText(c.mSteps, text);
        cases.push_back(std::move(c));
    }
    return cases;
}

TEST(StoreHash, FollowsTheStepList)
{
    for (HashCase& c : Cases())
    {
        SCOPED_TRACE(c.mName);
        EXPECT_FALSE(c.mPack.mHashValid);
        c.mPack.ComputeHash();
        EXPECT_TRUE(c.mPack.mHashValid);
        const uint64_t seed = static_cast<uint64_t>(static_cast<int64_t>(c.mPack.mProductId));
        EXPECT_EQ(c.mPack.mHash, Fold(seed, c.mSteps));
    }
}

} // namespace
