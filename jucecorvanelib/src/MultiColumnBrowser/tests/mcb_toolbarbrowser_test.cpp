// The preset column browser over a preset library scanned from a temporary tree.

#include "helpers/MemoryBrowser.h"

#include "jucecorvanelib/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBToolbarBrowser.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/BrowserTestHelpers.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/PresetTreeHelpers.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowserViews/BrowserToolbarPreset.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"

#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

namespace Corvane::JuceCorvaneLib
{
namespace
{

using test::MemoryBrowserGui;
using Names = std::vector<std::string>;

Names ChildNames(const MCBTreeNode* node)
{
    Names names;
    if (node)
        for (const MCBTreeNode* child : node->GetChildren())
            names.emplace_back(child->GetDisplayName());
    return names;
}

class RecordingListener : public IMCBBrowser::Listener
{
public:
    void OnBrowserSignal(IMCBBrowser&, const std::string&, const std::string&) override {}
    void OnBrowserClicked(IMCBBrowser&) override { ++clicks; }
    void OnBrowserCloseRequested(IMCBBrowser&) override {}
    int clicks = 0;
};

/// Five presets of this product in two banks: Lead (Solo Lead, Poly Lead), Pad (Choir), Bass
/// (Sub Bass), Keys (Bells); each with the style "Warm". The current preset is "Alpha".
class MCBToolbarBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        struct Row
        {
            const char* bank;
            const char* name;
            const char* type;
            const char* subtype;
        };
        for (const Row& row : {Row{"Bank A", "Alpha", "Lead", "Solo Lead"}, Row{"Bank A", "Beta", "Lead", "Poly Lead"},
                               Row{"Bank A", "Gamma", "Pad", "Choir"}, Row{"Bank B", "Delta", "Bass", "Sub Bass"},
                               Row{"Bank B", "Epsilon", "Keys", "Bells"}})
            mPaths[row.name] =
                Testing::WritePresetFile(mRoot, row.bank, row.name, false, kProductInstrumentId, row.type, row.subtype)
                    .string();
        auto owned = std::make_unique<PresetLibraryController>((mRoot / "db.db3").string(), &mManager,
                                                               std::vector<std::string>{GetProductInstrumentName()});
        mLibrary = owned.get();
        mManager.SetPresetBrowserController(std::move(owned));
        mLibrary->Init(false);
        mLibrary->stopTimer(0);
        SetCurrent("Alpha", 0);
        mGui.mPresetManager = &mManager;
    }

    void SetCurrent(const std::string& name, std::int32_t instrument)
    {
        PresetDataId id("Bank A", name, "Lead", "Designer");
        id.instrumentId = instrument;
        mManager.SetCurrent(id, mPaths[name]);
    }

    std::string Build(const std::string& attributes = "")
    {
        return mGui.BuildComponents(R"(<MCBToolbarPresetBrowser title="tb" x="0" y="0" w="600" h="300" )" +
                                    std::string(MemoryBrowserGui::kStrip) + attributes + ">" +
                                    MemoryBrowserGui::kStripChildren + MemoryBrowserGui::kTemplates +
                                    "</MCBToolbarPresetBrowser>");
    }
    MCBToolbarBrowser& Browser() { return dynamic_cast<MCBToolbarBrowser&>(*mGui.mBuilder->FindComponent("tb")); }
    MCBTreeNode& Leaf(const std::string& group, const std::string& name)
    {
        MCBTreeNode* folder = Browser().GetRoot()->GetChildByName(group);
        MCBTreeNode* leaf = folder ? folder->GetChildByName(name) : nullptr;
        if (leaf == nullptr)
            throw std::runtime_error("no leaf " + group + "/" + name);
        return *leaf;
    }
    void Filter(const Names& types, const Names& styles)
    {
        mLibrary->types.SetSelectedNames(types, false);
        mLibrary->characteristics.SetSelectedNames(styles, false);
        mLibrary->RefreshResults(true, true);
    }

    TempTree mTree;
    std::filesystem::path mRoot = mTree.MakeDir("lib");
    std::map<std::string, std::string> mPaths;
    Testing::RecordingPresetManager mManager;
    PresetLibraryController* mLibrary = nullptr;
    MemoryBrowserGui mGui;
};

TEST_F(MCBToolbarBrowserTest, TheGroupsFollowTheTypesAndTheSubtypeAttribute)
{
    struct Case
    {
        const char* attributes;
        Names groups;
    };
    const Case cases[] = {
        {"", {"All", "Bass", "Keys", "Lead", "Pad"}},
        // Lead's subtypes in the table's order, before the plain types; groups without presets go.
        {R"(show-subtypes-for-types="Lead")", {"All", "Solo Lead", "Poly Lead", "Bass", "Keys", "Pad"}},
        {R"(show-subtypes-for-types="Organ;Pad;Lead;")", {"All", "Choir", "Solo Lead", "Poly Lead", "Bass", "Keys"}},
        // A type without subtypes in the table disappears; its presets stay in "All".
        {R"(show-subtypes-for-types="Custom;Keys")", {"All", "Bells", "Bass", "Lead", "Pad"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        ASSERT_EQ(Build(c.attributes), "");
        EXPECT_EQ(ChildNames(Browser().GetRoot()), c.groups);
        // In the result list's order, not sorted again.
        EXPECT_EQ(ChildNames(Browser().GetRoot()->GetChildByName("All")),
                  (Names{"Alpha", "Beta", "Delta", "Epsilon", "Gamma"}));
        EXPECT_EQ(Browser().GetRoot()->GetChildByName("All")->GetChildByName("Alpha")->GetLevel(), 1u);
    }
    EXPECT_EQ(MCBToolbarBrowser::SplitTypeList("a;;b;"), (Names{"a", "", "b"}));
    EXPECT_TRUE(MCBToolbarBrowser::SplitTypeList("").empty());
}

TEST_F(MCBToolbarBrowserTest, TheInstrumentOfTheTreeFollowsTheCurrentPresetAndItsPart)
{
    ASSERT_EQ(Build(), "");
    struct Case
    {
        const char* label;
        std::int32_t instrument;
        std::int32_t part;
        std::int32_t expectedInstrument;
        std::int32_t expectedMode;
    };
    const Case cases[] = {
        {"instrument 0 stands for all", 0, 0, MCBToolbarBrowser::kAnyInstrument, 2},
        {"instrument 26 queries mode 1", 26, 0, 26, 1},
        {"container part 2", kContainerInstrumentId, 2, 26, 1},
        {"container part 0: the container", kContainerInstrumentId, 0, kContainerInstrumentId, 2},
        {"container part beyond the parts", kContainerInstrumentId, 3, kContainerInstrumentId, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        SetCurrent("Alpha", c.instrument);
        PresetDataId first("Bank A", "One", "Lead", "Designer");
        first.instrumentId = kProductInstrumentId;
        PresetDataId second("Bank A", "Two", "Lead", "Designer");
        second.instrumentId = 26;
        mManager.GetEditedPreset().parts = {first, second};
        mManager.SetCurrentSlot(c.part);
        Browser().RefreshData();
        EXPECT_EQ(Browser().GetInstrumentId(), c.expectedInstrument);
        EXPECT_EQ(Browser().GetQueryMode(), c.expectedMode);
    }
}

TEST_F(MCBToolbarBrowserTest, TheInitialNodeFollowsTheMainBrowsersFilters)
{
    RecordingListener listener;
    ASSERT_EQ(Build(), "");
    Browser().SetListener(&listener);

    // Nothing filtered: the current preset in "All", reported as a click.
    Browser().RefreshData();
    ASSERT_NE(Browser().GetSelectedNode(), nullptr);
    EXPECT_EQ(Browser().GetSelectedNode(), &Leaf("All", "Alpha"));
    EXPECT_EQ(Browser().GetLastGroupName(), "All");
    EXPECT_EQ(listener.clicks, 1);
    EXPECT_EQ(Browser().GetRoot()->GetChildByIndex(1)->GetName(), "Bass") << "no Filter group without filters";

    // One type selected whose group holds the current preset.
    Filter({"Lead"}, {});
    Browser().RefreshData();
    EXPECT_EQ(Browser().GetSelectedNode(), &Leaf("Lead", "Alpha"));
    EXPECT_EQ(Browser().GetLastGroupName(), "Lead");

    // One type selected whose group lacks it: the group itself.
    Filter({"Pad"}, {});
    Browser().RefreshData();
    EXPECT_EQ(Browser().GetSelectedNode(), Browser().GetRoot()->GetChildByName("Pad"));
    EXPECT_EQ(listener.clicks, 2);

    // A characteristic filter: the "Filter" group holds the results and the current preset.
    Filter({}, {"Warm"});
    Browser().RefreshData();
    ASSERT_EQ(Browser().GetRoot()->GetChildByIndex(1)->GetName(), "Filter");
    EXPECT_EQ(ChildNames(Browser().GetRoot()->GetChildByIndex(1)).size(), 5u);
    EXPECT_EQ(Browser().GetSelectedNode(), &Leaf("Filter", "Alpha"));

    // A current preset that is not listed, nothing filtered: the first leaf.
    Filter({}, {});
    SetCurrent("Nobody", 0);
    Browser().RefreshData();
    EXPECT_EQ(Browser().GetSelectedNode(), &Leaf("All", "Alpha"));
    EXPECT_EQ(Browser().GetLastGroupName(), "All");
    Browser().SetListener(nullptr);
}

// Browse modes 1 and 2 filter like an active filter: the "Filter" group of the results is made
// second and the initial node is looked for there; lacking the current preset (no results
// here), the group itself is chosen instead of the first leaf.
TEST_F(MCBToolbarBrowserTest, BrowseModesOneAndTwoFilterAndTheFilterGroupStandsInForAMissingPreset)
{
    for (const std::int32_t mode : {0, 1, 2, 3})
    {
        SCOPED_TRACE(mode);
        const bool filtered = mode == 1 || mode == 2;
        mLibrary->GetModel().browsingMode = mode;
        mLibrary->GetModel().results.clear();
        ASSERT_EQ(Build(), "");
        Browser().RefreshData();
        MCBTreeNode* second = Browser().GetRoot()->GetChildByIndex(1);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetName() == "Filter", filtered);
        if (filtered)
        {
            EXPECT_EQ(Browser().GetSelectedNode(), second);
        }
        else
        {
            EXPECT_EQ(Browser().GetSelectedNode(), &Leaf("All", "Alpha"));
        }
    }
    mLibrary->GetModel().browsingMode = 0;

    Filter({}, {"Warm"});
    SetCurrent("Nobody", 0);
    ASSERT_EQ(Build(), "");
    Browser().RefreshData();
    MCBTreeNode* filter = Browser().GetRoot()->GetChildByIndex(1);
    ASSERT_EQ(filter->GetName(), "Filter");
    EXPECT_EQ(Browser().GetSelectedNode(), filter) << "filtered: the group at index 1, not the first leaf";
}

TEST_F(MCBToolbarBrowserTest, ChoosingInAllUnderAFilterClearsTheFiltersAndTheToolbarLoadsIt)
{
    Filter({}, {"Warm"});
    ASSERT_EQ(Build(), "");
    BrowserToolbarPreset toolbar("Toolbar", &mManager, "", false, 0, 0);
    toolbar.Init(mGui.mBuilder->GetShared());
    // What the toolbar's build does first (its buttons are not needed here).
    mLibrary->setToolbarComponent(&toolbar);
    ASSERT_EQ(Browser().GetRoot()->GetChildByIndex(1)->GetName(), "Filter");

    Browser().SelectNode(&Leaf("All", "Gamma"), false, false);
    EXPECT_TRUE(mLibrary->characteristics.GetSelectedNames().empty());
    EXPECT_TRUE(mLibrary->types.GetSelectedNames().empty());
    EXPECT_EQ(mLibrary->GetModel().currentPreset.name, "Gamma");
    EXPECT_EQ(mLibrary->GetModel().currentPath, mPaths["Gamma"]);
    EXPECT_EQ(mLibrary->GetModel().currentIndex, -1);
    EXPECT_EQ(Browser().GetLastGroupName(), "All");
    // The toolbar holds the choice and loads it when its reload timer fires.
    EXPECT_EQ(toolbar.GetPendingPresetPath(), mPaths["Gamma"]);
    EXPECT_TRUE(toolbar.isTimerRunning(BrowserToolbarPreset::kLoadTimer));
    mManager.requests.clear();
    toolbar.timerCallback(BrowserToolbarPreset::kLoadTimer);
    ASSERT_EQ(mManager.requests.size(), 1u);
    EXPECT_EQ(mManager.requests.front().path.string(), mPaths["Gamma"]);
    // Nothing filters any more: the "Filter" group has gone from the first column.
    EXPECT_EQ(ChildNames(Browser().GetRoot()), (Names{"All", "Bass", "Keys", "Lead", "Pad"}));
    EXPECT_EQ(Browser().GetPreSelectedNode(), &Leaf("All", "Gamma"));
    mLibrary->resetToolbarComponent(&toolbar);
}

TEST_F(MCBToolbarBrowserTest, TheSelectedTypesGroupAndAGroupChosenAgainResetNothing)
{
    ASSERT_EQ(Build(), "");
    // The group of the single selected type: the filters stay.
    Filter({"Lead"}, {});
    Browser().RefreshData();
    Browser().SelectNode(&Leaf("Lead", "Beta"), false, false);
    EXPECT_EQ(mLibrary->types.GetSelectedNames(), Names{"Lead"});
    EXPECT_EQ(mLibrary->GetModel().currentPreset.name, "Beta");

    // Another group under a characteristic: reset towards it, its type becomes the filter.
    Filter({}, {"Warm"});
    Browser().SelectNode(&Leaf("Pad", "Gamma"), false, false);
    EXPECT_TRUE(mLibrary->characteristics.GetSelectedNames().empty());
    EXPECT_EQ(mLibrary->types.GetSelectedNames(), Names{"Pad"});
    EXPECT_EQ(Browser().GetLastGroupName(), "Pad");

    // The same group again: nothing is reset.
    mLibrary->characteristics.SetSelectedNames({"Warm"}, false);
    Browser().SelectNode(&Leaf("Pad", "Gamma"), false, false);
    EXPECT_EQ(mLibrary->characteristics.GetSelectedNames(), Names{"Warm"});
}

// Under a filtering browse mode an entry that is among the results is chosen as it is: no
// filter is reset and no group is remembered.
TEST_F(MCBToolbarBrowserTest, AnEntryAmongTheResultsKeepsTheFilters)
{
    Filter({}, {"Warm"});
    mLibrary->GetModel().browsingMode = 1;
    ASSERT_EQ(Build(), "");
    Browser().SelectNode(&Leaf("Pad", "Gamma"), false, false);
    EXPECT_EQ(mLibrary->characteristics.GetSelectedNames(), Names{"Warm"});
    EXPECT_EQ(Browser().GetLastGroupName(), "");
    EXPECT_EQ(mLibrary->GetModel().currentPreset.name, "Gamma");
    mLibrary->GetModel().browsingMode = 0;
}

// A group of subtypes filters the main browser by that subtype, not by a type of its name.
TEST_F(MCBToolbarBrowserTest, ChoosingInASubtypeGroupFiltersBySubtype)
{
    const struct
    {
        const char* attributes;
        const char* group;
        Names subtypes;
        Names types;
    } cases[] = {
        {R"(show-subtypes-for-types="Lead")", "Solo Lead", {"Solo Lead"}, {}},
        // Pad's subtypes do not hold the group: the scan goes on to Lead.
        {R"(show-subtypes-for-types="Pad;Lead")", "Poly Lead", {"Poly Lead"}, {}},
        // A plain type group beside subtype groups: its type is the filter.
        {R"(show-subtypes-for-types="Lead")", "Pad", {}, {"Pad"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + " " + c.group);
        mLibrary->ClearAllFilters(true);
        ASSERT_EQ(Build(c.attributes), "");
        MCBTreeNode* group = Browser().GetRoot()->GetChildByName(c.group);
        ASSERT_NE(group, nullptr);
        ASSERT_NE(group->GetChildByIndex(0), nullptr);
        Browser().SelectNode(group->GetChildByIndex(0), false, false);
        EXPECT_EQ(mLibrary->subtypes.GetSelectedNames(), c.subtypes);
        EXPECT_EQ(mLibrary->types.GetSelectedNames(), c.types);
        EXPECT_EQ(Browser().GetLastGroupName(), c.group);
    }
}

// An effect's tree takes its subtypes from the effects' table.
TEST_F(MCBToolbarBrowserTest, AnEffectGroupsByTheEffectSubtypes)
{
    constexpr std::int32_t kEffect = 29;
    ASSERT_TRUE(IsEffectInstrument(kEffect));
    const std::string tape =
        Testing::WritePresetFile(mRoot, "FX", "Tape Echo", false, kEffect, "Delay", "Tape Delay").string();
    Testing::WritePresetFile(mRoot, "FX", "Wide Chorus", false, kEffect, "Modulation", "Chorus");
    auto owned = std::make_unique<PresetLibraryController>(
        (mRoot / "fx.db3").string(), &mManager,
        std::vector<std::string>{GetProductInstrumentName(), GetInstrumentName(kEffect, false)});
    mLibrary = owned.get();
    mManager.SetPresetBrowserController(std::move(owned));
    mLibrary->Init(false);
    mLibrary->stopTimer(0);
    PresetDataId current("FX", "Tape Echo", "Delay", "Designer");
    current.instrumentId = kEffect;
    mManager.SetCurrent(current, tape);

    ASSERT_EQ(Build(R"(show-subtypes-for-types="Delay;Modulation")"), "");
    EXPECT_EQ(Browser().GetInstrumentId(), kEffect);
    ASSERT_EQ(ChildNames(Browser().GetRoot()), (Names{"All", "Tape Delay", "Chorus"}));
    EXPECT_EQ(ChildNames(Browser().GetRoot()->GetChildByName("All")), (Names{"Tape Echo", "Wide Chorus"}));
    Browser().SelectNode(&Leaf("Tape Delay", "Tape Echo"), false, false);
    EXPECT_EQ(mLibrary->subtypes.GetSelectedNames(), Names{"Tape Delay"});
    EXPECT_TRUE(mLibrary->types.GetSelectedNames().empty());
}

// Choosing in "All" while the pre-selection lies beyond "Filter" keeps the group and fills it
// again from the new results; every column then marks the pre-selected entry's row. Without
// "pre-selection" a choice leaves the pre-selected entry where it was.
TEST_F(MCBToolbarBrowserTest, AChoiceBeyondTheFilterGroupRefillsItAndMarksThePreSelection)
{
    Filter({"Lead"}, {"Warm"});
    ASSERT_EQ(Build(R"(pre-selection="0")"), "");
    ASSERT_EQ(ChildNames(Browser().GetRoot()), (Names{"All", "Filter", "Bass", "Keys", "Lead", "Pad"}));
    ASSERT_EQ(ChildNames(Browser().GetRoot()->GetChildByName("Filter")), (Names{"Alpha", "Beta"}));

    Browser().SelectNode(&Leaf("Pad", "Gamma"), true, false);
    ASSERT_EQ(Browser().GetPreSelectedNode(), &Leaf("Pad", "Gamma"));
    Browser().SelectNode(&Leaf("All", "Delta"), false, false);
    EXPECT_TRUE(mLibrary->types.GetSelectedNames().empty());
    EXPECT_TRUE(mLibrary->characteristics.GetSelectedNames().empty());
    EXPECT_EQ(ChildNames(Browser().GetRoot()->GetChildByName("Filter")),
              (Names{"Alpha", "Beta", "Delta", "Epsilon", "Gamma"}))
        << "the results without the cleared filters";
    EXPECT_EQ(Browser().GetSelectedNode(), &Leaf("All", "Delta"));

    const auto& columns = Browser().GetColumns();
    ASSERT_GE(columns.size(), 2u);
    EXPECT_EQ(columns[0]->GetSelectedIndex(), 5u) << "Pad";
    EXPECT_EQ(columns[1]->GetSelectedIndex(), 0u) << "Gamma in Pad";
}

TEST_F(MCBToolbarBrowserTest, WithoutABrowserControllerTheBuildFailsWithItsText)
{
    Testing::RecordingPresetManager bare;
    mGui.mPresetManager = &bare;
    const std::string error = Build();
    EXPECT_NE(error.find("The preset Browser Controller hasn't been created yet"), std::string::npos) << error;
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
