/*
 * Checks the tree of categories that the browser offers for keyboard browsing: which nodes it has,
 * what text the current node gives and what becomes of the current node when parts of the tree are
 * rebuilt. The tests change a source of the tree, such as the tags, the playlist names or a list's
 * active flag, call the matching build method and read the nodes again. Nodes may be replaced by a
 * rebuild, so the tests ask the controller for the current node afterwards instead of keeping the
 * old one.
 */
#include <gtest/gtest.h>

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "helpers/BrowserTestHelpers.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
using Testing::RecordingPresetManager;
using Testing::TestBrowserController;
using Names = std::vector<std::string>;

class BrowseTreeTest : public ::testing::Test
{
protected:
    TempTree tree;
    RecordingPresetManager manager;
    TestBrowserController browser{tree.Path("db.db3"), &manager, {}};

    // Returns the names in the order of the children, so a comparison checks the order of the
    // categories as well as their presence.
    Names TopLevel()
    {
        Names names;
        for (const auto& child : browser.GetRootNode().children)
            names.push_back(child->name);
        return names;
    }
    // Works only while the controller's playlist controller is the fake one: for another type the
    // cast gives null, and there is no check before the dereference.
    Testing::FakePlaylistController& Playlists()
    {
        return *dynamic_cast<Testing::FakePlaylistController*>(browser.GetPlaylistController());
    }
};

TEST_F(BrowseTreeTest, TheTreeOffersTheActiveListsAndTheFavourites)
{
    browser.Init(false);
    // No variations flag: no "Instruments"; no playlists: no "My Playlists".
    EXPECT_EQ(TopLevel(), (Names{"Types", "My Favorites", "Characteristics", "Sound Banks", "Artists"}));
    // The fixed indexes 0 and 1 used here rest on the order checked just above: "Types" first, "My
    // Favorites" second.
    const BrowseNode& favorites = *browser.GetRootNode().children[1];
    ASSERT_FALSE(favorites.children.empty());
    EXPECT_EQ(favorites.children[0]->name, "Liked Sounds");
    // The menu's tags follow the liked sounds.
    EXPECT_EQ(favorites.children.size(), 1u + browser.GetModel().GetTags(true).size());
    const BrowseNode& types = *browser.GetRootNode().children[0];
    EXPECT_TRUE(types.isListNode);
    ASSERT_EQ(types.children.size(), 1u);
    EXPECT_EQ(types.children[0]->category, kBrowseSubtypes);
    EXPECT_EQ(types.children[0]->skipMode, 2);

    Playlists().SetNames({"Gig", "Studio"});
    // New playlist names appear in the tree through a rebuild, which puts "My Playlists" in third
    // place, between the favourites and the characteristics.
    browser.BuildBrowseTree();
    EXPECT_EQ(TopLevel(), (Names{"Types", "My Favorites", "My Playlists", "Characteristics", "Sound Banks", "Artists"}));
}

TEST_F(BrowseTreeTest, CategoriesAndTexts)
{
    browser.Init(false);
    browser.SetCurrentFilterCategory(kBrowseMyFavorites);
    ASSERT_NE(browser.GetCurrentBrowseNode(), nullptr);
    auto texts = browser.GetBrowseTexts();
    EXPECT_EQ(texts.title, "My Favorites");
    EXPECT_EQ(texts.item, "Liked Sounds");
    browser.GetCurrentBrowseNode()->back = true;
    EXPECT_EQ(browser.GetBrowseTexts().item, "Back");

    LogCapture logs({"controllers"});
    // "Instruments" is not offered in this tree, so the jump finds no node and logs an error
    // instead of throwing.
    browser.SetCurrentFilterCategory(kBrowseInstruments);
    EXPECT_TRUE(logs.HasMessage("controllers", CLog::kError,
                                "PresetBrowserController.cpp:896 [SetCurrentFilterCategory] : Subvisitable not found - 0"));
    browser.SetCurrentBrowseNode(nullptr);
    texts = browser.GetBrowseTexts();
    EXPECT_TRUE(texts.item.empty() && texts.title.empty());
}

TEST_F(BrowseTreeTest, AChosenControllerClearsTheListTheKeyboardBrowses)
{
    browser.Init(false);
    BrowseNode& types = *browser.GetRootNode().children[0];
    ASSERT_NE(types.filterList, nullptr);

    // Not browsing from the keyboard: nothing is touched.
    browser.SetCurrentBrowseNode(&types);
    types.filterList->SetFocusedIndex(0, 0.0f);
    browser.ClearKeyboardBrowseSelection();
    EXPECT_EQ(browser.GetCurrentBrowseNode(), &types);
    EXPECT_EQ(types.filterList->focusedIndex, 0);

    // Browse mode is what makes the difference: the same call that changed nothing above now drops
    // the current node and sets both the list's focus and the node's cursor to -1.
    browser.EnterBrowseMode({});
    browser.SetCurrentBrowseNode(&types);
    types.cursor = 0;
    types.filterList->SetFocusedIndex(0, 0.0f);
    browser.ClearKeyboardBrowseSelection();
    EXPECT_EQ(browser.GetCurrentBrowseNode(), nullptr);
    EXPECT_EQ(types.filterList->focusedIndex, -1);
    EXPECT_EQ(types.cursor, -1);
}

TEST_F(BrowseTreeTest, RebuildingWhileBrowsingKeepsACurrentNodeThatExists)
{
    // The tags are added before Init so that the tree has nodes for them below "Liked Sounds".
    browser.GetModel().AddTag("stage", "Stage", 0, true, "FF0000");
    browser.GetModel().AddTag("home", "Home", 1, true, "00FF00");
    browser.Init(false);
    Playlists().SetNames({"Gig", "Studio"});
    browser.BuildBrowseTree();

    // Standing on a tag under "My Favorites": the tags are rebuilt, the node is found again.
    BrowseNode& favorites = browser.GetRootNode().FindOrAddChild("My Favorites", kBrowseMyFavorites);
    ASSERT_GE(favorites.children.size(), 2u);
    // Copied as a string because AddFavoritesNode rebuilds the tag nodes, and a reference into the
    // old node could be left dangling.
    const std::string tag = favorites.children[1]->name;
    browser.SetCurrentBrowseNode(favorites.children[1].get());
    browser.AddFavoritesNode();
    ASSERT_NE(browser.GetCurrentBrowseNode(), nullptr);
    EXPECT_EQ(browser.GetCurrentBrowseNode()->name, tag);
    EXPECT_EQ(browser.GetCurrentBrowseNode()->parent->name, "My Favorites");

    // A playlist that went away: its nearest surviving ancestor.
    BrowseNode& playlists = browser.GetRootNode().FindOrAddChild("My Playlists", kBrowseMyPlaylists);
    // Index 1 is "Studio", the name that the shorter list drops. The browser then stands on "My
    // Playlists", where cursor 0 gives "Gig".
    browser.SetCurrentBrowseNode(playlists.children[1].get());
    Playlists().SetNames({"Gig"});
    browser.AddPlaylistsNode();
    ASSERT_NE(browser.GetCurrentBrowseNode(), nullptr);
    EXPECT_EQ(browser.GetCurrentBrowseNode()->name, "My Playlists");
    browser.GetCurrentBrowseNode()->cursor = 0;
    EXPECT_EQ(browser.GetBrowseTexts().item, "Gig");

    // The whole tree rebuilt while on a level below a list node.
    BrowseNode& subtypes = *browser.GetRootNode().children[0]->children[0];
    subtypes.name = "Keys";
    browser.SetCurrentBrowseNode(subtypes.children[0].get());
    browser.BuildBrowseTree();
    ASSERT_NE(browser.GetCurrentBrowseNode(), nullptr);
    EXPECT_EQ(browser.GetCurrentBrowseNode()->category, kBrowseResults);
    // Two steps up from the results, past the subtypes, lies "Types", so the whole path was found
    // again in the new tree.
    EXPECT_EQ(browser.GetCurrentBrowseNode()->parent->parent->name, "Types");

    // A category that is no longer offered clears the node.
    browser.SetCurrentFilterCategory(kBrowseArtists);
    // An inactive list loses its top-level category. Unlike the removed playlist, the node has no
    // named category above it to fall back on, so the current node becomes null.
    browser.artists.active = false;
    browser.BuildBrowseTree();
    EXPECT_EQ(browser.GetCurrentBrowseNode(), nullptr);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
