/*
 * Pins the contents of InstrumentTable and checks the functions that derive names, ids, slots and
 * variation entries from it. Expected values are literals, so changing a row means changing the
 * matching literals here. The first test compares chosen rows and the category of each id, the
 * second checks rules that hold across the table, and the later ones exercise the lookups that
 * depend on those rows. The last test covers stlutils::join, which is independent of the table.
 */
#include "basictools/common/StringUtils.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace Corvane::JuceCorvaneLib;

TEST(InstrumentTable, GivenRowsAndCategories)
{
    struct Row
    {
        std::uint32_t id;
        const char* name;
        int version;
        const char* codeName;
        int category;
        const char* suffix;
        const char* slug;
    };
    // Ids 16, 28 and 73 share name, code name and slug and differ in version only, while 1 and 60
    // also differ in suffix and slug. The name lookup tests below rely on these differences.
    const Row given[] = {
        {0, "", 0, "", 0, "", ""},
        {1, "Sonarium", 4, "sonarium2", 8, " ", "sonarium"},
        {16, "Tessaro", 1, "tessaro", 3, "", "tessaro"},
        {28, "Tessaro", 2, "tessaro", 3, "", "tessaro"},
        {50, "Vellbay", 1, "vellbay", 0, "", "vellbay"},
        {60, "Sonarium", 5, "sonarium2", 8, " V", "sonarium-v"},
        {73, "Tessaro", 3, "tessaro", 3, "", "tessaro"},
    };
    for (const Row& row : given)
    {
        // The id is the index into the table, so a row inserted in the middle would shift the ids
        // after it.
        const InstrumentInfo& info = InstrumentTable[row.id];
        EXPECT_EQ(info.name, row.name) << row.id;
        EXPECT_EQ(info.version, row.version) << row.id;
        EXPECT_EQ(info.codeName, row.codeName) << row.id;
        EXPECT_EQ(info.category, row.category) << row.id;
        EXPECT_EQ(info.suffix, row.suffix) << row.id;
        EXPECT_EQ(info.slug, row.slug) << row.id;
    }

    // The position in the outer list is the category number, so the order of the inner lists
    // matters. Their sizes add up to 6+19+12+9+4+1+1+12+2+37+2 = 105, for ids 0 to 104.
    const std::vector<std::vector<std::uint32_t>> byCategory = {
        {0, 10, 34, 39, 50, 71},
        {2, 3, 4, 5, 6, 7, 8, 13, 27, 51, 57, 58, 68, 70, 72, 87, 91, 94, 103},
        {15, 19, 22, 25, 36, 37, 65, 66, 75, 97, 98, 102},
        {9, 16, 17, 21, 23, 28, 59, 73, 88},
        {11, 14, 18, 38},
        {52},
        {12},
        {26, 35, 53, 69, 77, 78, 82, 84, 86, 92, 96, 101},
        {1, 60},
        {20, 24, 29, 30, 31, 32, 33, 40, 41, 42, 43, 44, 45, 46, 47, 49, 54, 55, 56, 61, 62, 63, 64, 74, 76, 79, 80,
         81, 83, 85, 89, 90, 93, 95, 99, 100, 104},
        {48, 67},
    };
    std::size_t total = 0;
    for (std::size_t category = 0; category < byCategory.size(); ++category)
        for (std::uint32_t id : byCategory[category])
        {
            ++total;
            EXPECT_EQ(InstrumentTable[id].category, static_cast<int>(category)) << id;
        }
    // Raising kInstrumentCount for a new row fails here until its id is added to one of the lists.
    EXPECT_EQ(total, kInstrumentCount);
}

TEST(InstrumentTable, Invariants)
{
    std::set<std::string> versioned;
    int versionZero = 0;
    for (std::uint32_t id = 0; id < kInstrumentCount; ++id)
    {
        const InstrumentInfo& info = InstrumentTable[id];
        // insert reports false when the name is already in the set. Versioned names have to be
        // unique for GetInstrumentIndex to lead back to a single id; the empty name of id 0 may
        // occur once.
        EXPECT_TRUE(versioned.insert(GetInstrumentName(id, true)).second) << "duplicate name of " << id;
        if (info.category == kCategoryEffect)
        {
            EXPECT_EQ(info.suffix, "") << id;
        }
        if (info.version == 0)
            ++versionZero;
        else
        {
            EXPECT_TRUE(info.version >= 1 && info.version <= 6) << id;
        }
        EXPECT_EQ(std::count(info.codeName.begin(), info.codeName.end(), ' '), 0) << id;
        EXPECT_TRUE(std::none_of(info.codeName.begin(), info.codeName.end(), [](char c) { return std::isupper(c); }));
        EXPECT_TRUE(std::none_of(info.slug.begin(), info.slug.end(),
                                 [](char c) { return std::isupper(c) || c == ' '; }));
        const bool emptySlug = id == 0 || id == 19 || id == 20 || id == 21 || id == 34 || id == 69 || id == 71;
        // Compares both ways: a listed id that gains a slug fails just like an unlisted one that
        // loses it.
        EXPECT_EQ(info.slug.empty(), emptySlug) << id;
    }
    // Id 0 is one of the two.
    EXPECT_EQ(versionZero, 2);

    // Each group holds ids that share a name and suffix, with its first id as the reference. In
    // {16, 28, 73} the versions are 1, 2 and 3.
    const std::vector<std::vector<std::uint32_t>> generations = {{3, 94}, {4, 72}, {7, 58}, {8, 103}, {9, 88},
                                                                 {17, 59}, {18, 38}, {16, 28, 73}};
    for (const auto& group : generations)
        for (std::uint32_t id : group)
        {
            const InstrumentInfo& first = InstrumentTable[group[0]];
            EXPECT_EQ(InstrumentTable[id].name, first.name) << id;
            EXPECT_EQ(InstrumentTable[id].suffix, first.suffix) << id;
            // Ids 8 and 103 share a name but not a code name, so their group skips this
            // comparison; the check after the loop requires them to differ.
            if (group[0] != 8)
            {
                EXPECT_EQ(InstrumentTable[id].codeName, first.codeName) << id;
            }
        }
    EXPECT_NE(InstrumentTable[8].codeName, InstrumentTable[103].codeName);
}

// A versioned name is built from name, suffix and version: "Sonarium", " " and 4 give "Sonarium
// 4". Id 16 (version 1) and id 60 (version 5, suffix " V") show no number.
TEST(InstrumentTable, NameLookups)
{
    EXPECT_EQ(GetInstrumentName(0, true), "");
    // 105 is the first id past the table; ids beyond it give an empty name instead of an error.
    EXPECT_EQ(GetInstrumentName(105, true), "");
    EXPECT_EQ(GetInstrumentName(4000000000u, false), "");
    EXPECT_EQ(GetInstrumentName(73, true), "Tessaro3");
    EXPECT_EQ(GetInstrumentName(73, false), "Tessaro");
    EXPECT_EQ(GetInstrumentName(16, true), "Tessaro");
    EXPECT_EQ(GetInstrumentName(28, true), "Tessaro2");
    EXPECT_EQ(GetInstrumentName(1, true), "Sonarium 4");
    // Leaving out the version keeps the suffix, hence the trailing space.
    EXPECT_EQ(GetInstrumentName(1, false), "Sonarium ");
    EXPECT_EQ(GetInstrumentName(60, true), "Sonarium V");
    EXPECT_EQ(GetInstrumentName(22, true), GetInstrumentName(22, false)); // no-version id of version 3
    EXPECT_EQ(GetInstrumentIndex("Tessaro3"), 73u);
    // Three rows are named "Tessaro", but only id 16 has exactly that as its versioned name.
    EXPECT_EQ(GetInstrumentIndex("Tessaro"), 16u);
    EXPECT_EQ(GetInstrumentIndex("Sonarium 4"), 1u);
    EXPECT_EQ(GetInstrumentIndex(""), 0u);
    // The key is the bare name, without suffix or version. Ids 1 and 60 both match "Sonarium", and
    // the lower one is expected; likewise 16 out of 16, 28 and 73.
    EXPECT_EQ(GetInstrumentIndexFromKey("Sonarium"), 1u);
    EXPECT_EQ(GetInstrumentIndexFromKey("Tessaro"), 16u);
    EXPECT_EQ(GetInstrumentIndexFromKey(""), 0u);
    // An alternative name maps to the bare table name, without the " V" of id 60. Matching is
    // case-sensitive, and an unmatched name comes back unchanged.
    EXPECT_EQ(GetCanonicalInstrumentName("Multi"), "Sonarium");
    EXPECT_EQ(GetCanonicalInstrumentName("multi"), "multi");
    EXPECT_EQ(GetCanonicalInstrumentName("Sampler"), InstrumentTable[69].name);
    EXPECT_EQ(GetInstrumentNameForIndex(60), "Multi");
    EXPECT_EQ(GetInstrumentNameForIndex(69), "Sampler");
    // Id 73 falls back to its unversioned name, while 60 and 69 above yield their alternative
    // names.
    EXPECT_EQ(GetInstrumentNameForIndex(73), "Tessaro");
    EXPECT_EQ(GetInstrumentNameForIndex(200), "");
    EXPECT_EQ(GetInstrumentTableName(105), "");
    EXPECT_EQ(GetProductInstrumentName(), GetInstrumentName(kProductInstrumentId, true));
    for (const InstrumentAltName& alt : InstrumentAltNames)
    {
        if (alt.id != 60 && alt.id != 69) // the authored ones shorten their display names
        {
            // The length compared against includes the suffix, and an alternative name of equal
            // length fails.
            EXPECT_LT(alt.name.size(), GetInstrumentName(alt.id, false).size()) << alt.id;
        }
    }

    const std::vector<std::string> effects = GetEffectInstrumentIds();
    // The same number of ids as in the list at position 9 of the category test. The order is
    // numeric: sorted as text, "104" would come before "20".
    EXPECT_EQ(effects.size(), 37u);
    EXPECT_EQ(effects.front(), "20");
    EXPECT_EQ(effects.back(), "104");
}

TEST(InstrumentTable, PartsOfMultiPartInstruments)
{
    struct Case
    {
        std::int32_t part;
        std::uint32_t id;
        const char* prefix;
        const char* display;
    };
    // Numbering differs by instrument: part 9 of id 26 has prefix "Voice9_" but displays "Voice
    // 10", whereas part 2 of id 60 is 2 in both. Part 0 of id 60, part 1 of id 73 and the
    // out-of-range id 500 give empty strings.
    const Case cases[] = {
        {0, 60, "", ""},           {1, 73, "", ""},          {2, 60, "_Slot2_", "Part 2"}, {1, 1, "_Slot1_", "Part 1"},
        {3, 50, "_Slot3_", "Part 3"}, {0, 13, "Voice0_", "Voice 1"}, {9, 26, "Voice9_", "Voice 10"},
        {3, 7, "PROG3_", "Lower"}, {0, 7, "PROG0_", "Upper"}, {2, 4, "Patch2_", "Patch 3"}, {1, 500, "", ""},
    };
    for (const Case& c : cases)
    {
        const SlotName slot = GetSlotName(c.part, c.id);
        EXPECT_EQ(slot.paramPrefix, c.prefix) << c.part << " of " << c.id;
        EXPECT_EQ(slot.displayName, c.display) << c.part << " of " << c.id;
    }
    // The slot count is no bound for the part argument above: id 4 reports 0 yet names part 2, and
    // id 7 reports 2 yet names part 3.
    EXPECT_EQ(GetInstrumentSlotCount(4), 0u);
    EXPECT_EQ(GetInstrumentSlotCount(60), 2u);
    EXPECT_EQ(GetInstrumentSlotCount(7), 2u);
    EXPECT_EQ(GetInstrumentSlotCount(13), 12u);
    EXPECT_EQ(GetInstrumentSlotCount(26), 10u);
    EXPECT_EQ(GetInstrumentSlotCount(73), 0u);
}

TEST(InstrumentTable, VariationEntries)
{
    // An empty list still counts one entry. The three strings "73", "73" and "0" count as two, so
    // a repeated id adds nothing.
    EXPECT_EQ(CountInstrumentVariationEntries({}), 1);
    EXPECT_EQ(CountInstrumentVariationEntries({"73", "73", "0"}), 2);
    // Bad text reaches the caller as a standard exception: invalid_argument when there is no
    // number, out_of_range when it does not fit, as 99999999999 exceeds 32 bits.
    EXPECT_THROW(CountInstrumentVariationEntries({"abc"}), std::invalid_argument);
    EXPECT_THROW(CountInstrumentVariationEntries({"99999999999"}), std::out_of_range);
    const InstrumentVariationEntry tessaro = FindInstrumentVariationEntry({"73", "20"}, 73);
    // 73 comes first in the list but has position 2, so the position is not the list index.
    // Position 0 with an empty name means the id was not found.
    EXPECT_EQ(tessaro.position, 2);
    EXPECT_EQ(tessaro.name, "Tessaro");
    const InstrumentVariationEntry missing = FindInstrumentVariationEntry({"73", "20"}, 5);
    EXPECT_EQ(missing.position, 0);
    EXPECT_EQ(missing.name, "");
}

TEST(StringJoin, JoinCases)
{
    const std::vector<std::string> none, one{"a"}, three{"a", "", "c"};
    EXPECT_EQ(Corvane::stlutils::join(", ", none.begin(), none.end()), "");
    EXPECT_EQ(Corvane::stlutils::join(", ", one.begin(), one.end()), "a");
    // The empty middle element still gets its separators, so "a", "" and "c" give two in a row.
    EXPECT_EQ(Corvane::stlutils::join(", ", three.begin(), three.end()), "a, , c");
    try
    {
        // This needs a filled vector, since begin and end of an empty one are equal and form a
        // valid range.
        Corvane::stlutils::join(", ", three.end(), three.begin());
        ADD_FAILURE() << "a reversed range is refused";
    }
    catch (const std::invalid_argument& e)
    {
        // Compares the characters, not the pointers, which makes the exact wording part of what is
        // tested.
        EXPECT_STREQ(e.what(), "stlutils::join : end must be reachable from begin");
    }
}
