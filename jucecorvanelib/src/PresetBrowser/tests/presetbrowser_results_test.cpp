#include <gtest/gtest.h>

#include <algorithm>

#include "basictools/tests/TempTree.h"
#include "helpers/BrowserTestHelpers.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
using Testing::RecordingPresetManager;
using Testing::TestBrowserController;
using Names = std::vector<std::string>;

struct Preset
{
    const char* name;
    const char* pack;
    bool factory;
    const char* type;
    const char* designer;
    std::vector<std::string> styles;
    bool favorite;
    bool hidden;
};

/// A real database filled through the model: two packs, two types, two designers, three
/// styles, two presets named "Twin" in two packs, a hidden and a liked preset.
class ResultsTest : public ::testing::Test
{
protected:
    TempTree tree;
    RecordingPresetManager manager;
    TestBrowserController browser{tree.Path("db.db3"), &manager, {}};
    PresetBrowserModel& model = browser.GetModel();

    void SetUp() override
    {
        model.AddInstrumentSet({static_cast<std::uint32_t>(kProductInstrumentId)});
        model.InsertCharacteristics({{"Mood", {"Warm", "Dark", "Soft"}}});
        const auto cache = model.GetCharacteristicKeys();
        const Preset presets[] = {
            {"Twin", "Pack A", true, "Keys", "Sam", {"Warm", "Dark", "Soft"}, false, false},
            {"Alpha", "Pack A", true, "Pads", "Ann", {"Warm", "Dark"}, false, false},
            {"Hidden One", "Pack A", true, "Keys", "Sam", {}, false, true},
            {"Twin", "Pack B", false, "Keys", "Ann", {"Warm", "Dark", "Soft"}, false, false},
            {"Liked", "Pack B", false, "Pads", "Sam", {}, true, false},
        };
        for (const Preset& p : presets)
        {
            PresetRowValues v;
            v.name = p.name;
            v.filePath = tree.Path(std::string(p.pack) + "/" + p.name + ".preset");
            v.instrumentId = kProductInstrumentId;
            v.packKey = model.GetOrAddPackKey(p.pack, p.factory);
            v.typeV2Key = model.GetOrAddTypeKey(p.type);
            v.soundDesignerKey = model.GetOrAddSoundDesignerKey(p.designer);
            v.variationKey = model.GetOrAddVariationKey(0, kProductInstrumentId, false);
            v.favorite = p.favorite;
            v.hidden = p.hidden;
            const std::int32_t key = model.AddPreset(v);
            if (!p.styles.empty())
                model.LinkPresetToCharacteristics(std::to_string(key), {{"Mood", p.styles}}, cache);
        }
        browser.passThrough = true;
        browser.Init(false);
        browser.PrepareFirstDisplay();
    }

    Names ResultNames(bool sorted = true)
    {
        Names names;
        for (const ResultRow& row : model.results)
            names.push_back(row.preset.name);
        if (sorted)
            std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ResultsTest, TheFirstDisplayFillsTheListsAndTheResults)
{
    EXPECT_EQ(browser.banks.items, (Names{"Pack A", "Pack B"}));
    EXPECT_EQ(browser.types.items, (Names{"Keys", "Pads"}));
    Names designers = browser.designers.items; // an unsorted list: the database's order
    std::sort(designers.begin(), designers.end());
    EXPECT_EQ(designers, (Names{"Ann", "Sam"}));
    EXPECT_EQ(browser.characteristics.items, (Names{"Dark", "Soft", "Warm"}));
    EXPECT_EQ(ResultNames(), (Names{"Alpha", "Liked", "Twin", "Twin"}));
}

TEST_F(ResultsTest, SearchListsAndModeGiveTheExpectedRows)
{
    struct Case
    {
        const char* label;
        const char* search;
        Names banks, types, styles, designers;
        std::int32_t mode;
        Names expected;
    };
    const Case cases[] = {
        {"nothing: hidden left out, both twins", "", {}, {}, {}, {}, 0, {"Alpha", "Liked", "Twin", "Twin"}},
        {"search", "twin", {}, {}, {}, {}, 0, {"Twin", "Twin"}},
        {"search is case blind and a value", "'A", {}, {}, {}, {}, 0, {}},
        {"bank", "", {"Pack B"}, {}, {}, {}, 0, {"Liked", "Twin"}},
        {"type", "", {}, {"Keys"}, {}, {}, 0, {"Twin", "Twin"}},
        {"three styles require all three", "", {}, {}, {"Warm", "Dark", "Soft"}, {}, 0, {"Twin", "Twin"}},
        {"two styles", "", {}, {}, {"Warm", "Dark"}, {}, 0, {"Alpha", "Twin", "Twin"}},
        {"liked only", "", {}, {}, {}, {}, 1, {"Liked"}},
        {"designer and type", "", {}, {"Pads"}, {}, {"Ann"}, 0, {"Alpha"}},
        {"bank, type and search", "tw", {"Pack A"}, {"Keys"}, {}, {}, 0, {"Twin"}},
        {"user banks only", "", {}, {}, {}, {}, 3, {"Liked", "Twin"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        browser.banks.SetSelectedNames(c.banks, false);
        browser.types.SetSelectedNames(c.types, false);
        browser.characteristics.SetSelectedNames(c.styles, false);
        browser.designers.SetSelectedNames(c.designers, false);
        model.searchText = c.search;
        model.browsingMode = c.mode;
        browser.RefreshResults(true, true);
        EXPECT_EQ(ResultNames(), c.expected);
        browser.banks.ClearSelection(false);
        browser.types.ClearSelection(false);
        browser.characteristics.ClearSelection(false);
        browser.designers.ClearSelection(false);
    }
}

TEST_F(ResultsTest, SortOrderAndShuffle)
{
    browser.FilterPresetList("", 0, false, false, 1, true, 3, false);
    const Names descending = ResultNames(false);
    EXPECT_EQ(descending.front(), "Twin");
    EXPECT_EQ(descending.back(), "Alpha");
    browser.FilterPresetList("", 0, false, false, 1, false, 3, false);
    EXPECT_EQ(ResultNames(false).front(), "Alpha");

    browser.shuffle = true;
    browser.RefreshResults(true, true);
    EXPECT_EQ(ResultNames(), (Names{"Alpha", "Liked", "Twin", "Twin"}));
    model.browsingMode = 1;
    browser.RefreshResults(true, true);
    EXPECT_EQ(ResultNames(false), (Names{"Liked"}));
    for (const ResultRow& row : model.results)
        EXPECT_TRUE(row.preset.isFavorite);
}

TEST_F(ResultsTest, ARefreshInsideARefreshDoesNothing)
{
    browser.refreshWhileMatching = true;
    const int before = browser.matchingRefills;
    browser.RefreshResults(true, true);
    EXPECT_EQ(browser.matchingRefills, before + 1);
}

TEST_F(ResultsTest, TheOtherListsKeepTheNamesThatStillMatch)
{
    browser.banks.ToggleItem("Pack B", false, true);
    EXPECT_EQ(ResultNames(), (Names{"Liked", "Twin"}));
    EXPECT_TRUE(browser.designers.IsMatching("Ann"));
    EXPECT_TRUE(browser.designers.IsMatching("Sam"));
    // A list's own selection does not narrow its own names.
    EXPECT_TRUE(browser.banks.IsMatching("Pack A"));

    browser.types.ToggleItem("Keys", false, true);
    EXPECT_EQ(ResultNames(), (Names{"Twin"}));
    EXPECT_TRUE(browser.designers.IsMatching("Ann"));
    EXPECT_FALSE(browser.designers.IsMatching("Sam"));
    EXPECT_TRUE(browser.types.IsMatching("Pads"));
    EXPECT_TRUE(browser.banks.IsMatching("Pack A"));
    // The styles follow the last result condition.
    EXPECT_TRUE(browser.characteristics.IsMatching("Soft"));

    browser.types.ToggleItem("Keys", false, true);
    browser.banks.ToggleItem("Pack A", false, true);
    browser.designers.ToggleItem("Ann", false, true);
    EXPECT_EQ(ResultNames(), (Names{"Alpha"}));
    EXPECT_FALSE(browser.characteristics.IsMatching("Soft"));
    EXPECT_TRUE(browser.characteristics.IsMatching("Warm"));

    // With styles selected (grouped results), the styles still follow the kept presets.
    browser.designers.ToggleItem("Ann", false, true);
    browser.banks.ToggleItem("Pack A", false, true);
    browser.characteristics.SetSelectedNames({"Soft"}, true);
    EXPECT_EQ(ResultNames(), (Names{"Twin", "Twin"}));
    EXPECT_TRUE(browser.characteristics.IsMatching("Warm"));
    EXPECT_TRUE(browser.characteristics.IsMatching("Soft"));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
