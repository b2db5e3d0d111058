// The store controller over its lists: list statements, searches, the genre filters, opening
// and closing the store, stepping through its result list and the visibility of downloads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "basictools/tests/helpers/LogCapture.h"
#include "helpers/FakeBrowserPanel.h"
#include "helpers/StoreTestHelpers.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"
#include "jucecorvanelib/src/SoundStore/StoreListControllers.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using Testing::Count;
using Testing::MakePack;
using Testing::Single;

/// Five packs: "Alpha Sounds" (2020), "Beta" (2022, discounted, parents "1,alpha sounds"),
/// "Gamma" (2021, free), "Delta" (2019, in the cart), "Echo" (2023, in the cart); genres
/// Electronic (House, Techno) and Jazz (Swing).
class StoreListsTest : public Testing::StoreFixture
{
protected:
    // The base fixture runs first because it supplies the store, the database and the recording
    // views used below. The catalogue goes in through the store's own update, the cart flags
    // follow in SQL, and the page is bound last. The store stays closed, so each test chooses when
    // the first opening happens.
    void SetUp() override
    {
        StoreFixture::SetUp();
        PresetPackInfo alpha = MakePack(1, "Alpha Sounds", "2020-01-01");
        PresetPackInfo beta = MakePack(2, "Beta", "2022-01-01");
        beta.mDiscount = "-50%";
        // The parent's name is in lower case and repeats Alpha Sounds, so a search for "alpha"
        // reaches Beta only through its parents.
        beta.mParents = {{1, "alpha sounds"}};
        // This replaces the genres MakePack gives. Beta brings Techno and Gamma brings Swing, so
        // House comes from the packs that keep MakePack's genres.
        beta.mGenres = {{"Electronic", {"Techno"}}};
        PresetPackInfo gamma = MakePack(3, "Gamma", "2021-01-01");
        gamma.mIsFree = 1;
        gamma.mGenres = {{"Jazz", {"Swing"}}};
        PresetPackInfo delta = MakePack(4, "Delta", "2019-01-01");
        // Delta's 9.99 and Echo's 5.01 are chosen to add up to exactly 15, the total the cart
        // tests expect.
        delta.mPrice = "$ 9.99";
        PresetPackInfo echo = MakePack(5, "Echo", "2023-01-01");
        echo.mPrice = "$ 5.01";
        // Price and base price are equal, so Echo does not count as a pack below its base price
        // and stays out of the promotions.
        echo.mBasePrice = "$ 5.01";
        std::vector<PresetPackInfo> packs = {alpha, beta, gamma, delta, echo};
        // The loop takes references, so the hashes land in the vector that is handed to the store,
        // not in the named packs above. It comes after the last field change, so each hash is
        // taken from the final values.
        for (PresetPackInfo& pack : packs)
            pack.ComputeHash();
        store->UpdatePurchasablePacks(packs);
        // The cart is a column of the catalogue rows, so the rows must exist before this update;
        // run earlier it would mark nothing.
        Db().execute("UPDATE Purchasable_Packs SET in_cart = 1 WHERE product_id IN (4, 5)");
        store->setStoreComponent(&page);
    }
    // Gives the key the database assigned to a named row, as text, so that expected conditions can
    // be put together without assuming key values. The table name is spliced in because SQL cannot
    // bind an identifier; pass only literals there. The name itself is bound.
    std::string Key(const std::string& table, const std::string& name)
    {
        return Single(Db(), SqlFragment("SELECT key_id FROM " + table + " WHERE name = ?", {name}));
    }
};

// Opening the store is enough to fill the lists, with no explicit refresh. By date the packs run
// 2023, 2022, 2021, 2020, 2019, which gives Echo, Beta, Gamma, Alpha Sounds, Delta.
TEST_F(StoreListsTest, EachKindListsItsPacksNewestFirst)
{
    store->SetStoreOpened(true);
    EXPECT_EQ(packsView.shown, (Names{"Echo", "Beta", "Gamma", "Alpha Sounds", "Delta"}));
    EXPECT_EQ(promosView.shown, (Names{"Beta"}));
    EXPECT_EQ(freeView.shown, (Names{"Gamma"}));
    EXPECT_EQ(cartView.shown, (Names{"Delta", "Echo"})); // by name before date
    EXPECT_EQ(page.cartCount, 2);
    // 9.99 + 5.01 = 15.00, and the whole amount is shown without decimals.
    EXPECT_EQ(page.cartTotal, "$ 15");
    EXPECT_EQ(genresView.shown, (Names{"Electronic", "Jazz"}));
    EXPECT_TRUE(subgenresView.shown.empty()); // no genre chosen
    EXPECT_EQ(store->packsList.productIdByPack.at("Gamma"), 3);
    EXPECT_FALSE(freeView.freeLabel);
    EXPECT_EQ(page.Last("ShowPromos"), "1");
}

// With the three updates only Echo and Gamma are left at a regular price: Echo's price equals its
// base price, and Gamma's own free flag is not the "currently free" flag that the clause looks at.
TEST_F(StoreListsTest, TheLibraryAndRegularPriceKindsListTheirPacks)
{
    // Each term of the regular-price clause leaves one pack out: Beta its discount, Delta being
    // free for now, Alpha Sounds being below its base price.
    Db().execute("UPDATE Purchasable_Packs SET price = '$ 4.99' WHERE product_id = 1");
    Db().execute("UPDATE Purchasable_Packs SET is_currently_free = 1 WHERE product_id = 4");
    // The next instrument index puts Zeta outside this instrument's lists. Its date, 2024, is the
    // newest, so where no instrument restriction applies it must come first.
    Db().execute("INSERT INTO Purchasable_Packs (product_id, instrument_id, name, baseline, description, issued_on) "
                 "VALUES (9, " + std::to_string(PresetBrowserController::kInstrumentIndex + 1) +
                 ", 'Zeta', '', '', '2024-01-01')");
    store->SetStoreOpened(true);
    EXPECT_TRUE(store->libraryList.items.empty()) << "the refresh leaves the library list alone";

    struct Case
    {
        const char* what;
        PackListKind kind;
        bool instrumentOnly;
        Names names;
    };
    const Case cases[] = {
        {"library", PackListKind::Library, true, {"Echo", "Beta", "Gamma", "Alpha Sounds", "Delta"}},
        {"regular price", PackListKind::RegularPrice, true, {"Echo", "Gamma"}},
        // No instrument restriction and no clause: a statement that still runs, over every row.
        {"library of every instrument", PackListKind::Library, false,
         {"Zeta", "Echo", "Beta", "Gamma", "Alpha Sounds", "Delta"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The definition is a copy, so dropping the condition column for one case leaves the
        // store's own library list as it was.
        FilterListDefinition definition = store->libraryList.definition;
        if (!c.instrumentOnly)
            definition.conditionColumn.clear();
        // A new controller for each case starts without items, so the names compared can only come
        // from the statement just run.
        PurchasablePacksController list;
        list.Init(definition, store.get());
        // The kind selects the clause, so it has to be set before the statement is built.
        list.kind = c.kind;
        list.UpdateItems(list.BuildItemsQuery({}, {}, "pp", {}, {}), false);
        EXPECT_EQ(list.items, c.names);
    }
    // The store's own library list must give the same names as the separate controller once its
    // statement is run by hand.
    EXPECT_EQ(store->libraryList.kind, PackListKind::Library);
    store->libraryList.UpdateItems(store->libraryList.BuildItemsQuery({}, {}, "pp", {}, {}), false);
    EXPECT_EQ(store->libraryList.items, cases[0].names);
}

// Two results of one read are told apart: the names shown are limited to this instrument, while
// the map from name to product id and the icons folder take in the rows of other instruments too.
TEST_F(StoreListsTest, TheProductIdsAndIconsFolderComeFromEveryInstrumentsRows)
{
    // A pack of another instrument is not listed, but its row is read like the others, and
    // being read last it gives the icons folder.
    Db().execute("INSERT INTO Purchasable_Packs (product_id, instrument_id, name, baseline, description, "
                 "icons_folder) VALUES (9, " + std::to_string(PresetBrowserController::kInstrumentIndex + 1) +
                 ", 'Zeta', '', '', 'other-icons')");
    store->SetStoreOpened(true);
    EXPECT_EQ(packsView.shown, (Names{"Echo", "Beta", "Gamma", "Alpha Sounds", "Delta"}));
    EXPECT_EQ(store->packsList.productIdByPack.at("Zeta"), 9);
    EXPECT_EQ(store->packsList.productIdByPack.at("Delta"), 4);
    EXPECT_EQ(store->packsList.iconsFolder, "other-icons");
}

TEST_F(StoreListsTest, WhileTheDatabaseIsBusyTheListsStopAfterThePackList)
{
    store->SetStoreOpened(true);
    ASSERT_TRUE(page.collection);
    ASSERT_EQ(page.Last("ShowPromos"), "1");
    // With true as second argument the selection takes effect at once: the pack's record is loaded
    // and the dependent lists follow. With false only the names are stored, and a caller that
    // wants the lists to follow refreshes them itself.
    store->packsList.SetSelectedNames({"Gamma"}, true);
    // Counted after the selection, which can fill the preset list itself, so that a later
    // difference can only come from the refresh made while busy.
    const int fills = results.fills;
    // The flag changes in the database without the store being told. A cart list that still shows
    // two packs afterwards was therefore not run again.
    Db().execute("UPDATE Purchasable_Packs SET in_cart = 1 WHERE product_id = 1");
    // The probe replaces the store's own check for a busy database; an empty function, set further
    // down, takes it away again.
    store->SetDatabaseBusyProbeForTesting([] { return true; });

    store->RefreshStoreLists(true);
    EXPECT_EQ(page.Last("StoreInitializing"), "1");
    EXPECT_EQ(page.Last("ShowPromos"), "0");
    EXPECT_FALSE(page.collection);
    EXPECT_FALSE(page.searchResultsTitle);
    EXPECT_EQ(cartView.shown, (Names{"Delta", "Echo"})) << "the cart list is not run";
    store->UpdateCartTotal();
    EXPECT_EQ(page.cartCount, 2) << "no cart total";
    store->RefreshStorePresetList();
    EXPECT_EQ(results.fills, fills) << "no preset list";

    store->SetDatabaseBusyProbeForTesting({});
    store->UpdateCartTotal();
    // Once the probe is gone the total counts Alpha Sounds as well as Delta and Echo, which shows
    // that the value 2 above was the old one kept.
    EXPECT_EQ(page.cartCount, 3);
}

TEST_F(StoreListsTest, WhileAnotherInstanceRebuildsTheDatabaseTheStoreWaitsForIt)
{
    store->SetStoreOpened(true);
    ASSERT_EQ(page.Last("StoreInitializing"), "0");
    // Reads the table directly instead of asking the store, so a stale list or cache cannot hide a
    // change of the catalogue.
    const auto packNames = [&] {
        Names names;
        const SqlFragment query("SELECT name FROM Purchasable_Packs ORDER BY product_id");
        for (const auto& row : Testing::Rows(Db(), query))
            names.push_back(row.at(0));
        return names;
    };
    const Names before = packNames();

    // A fresh rebuild mark of another instance: this store does not populate and stays busy
    // until the mark reads "0".
    store->GetModel().SetStatus(kStatusDbUpdate, "1");
    // The rebuild mark is written before this call, because Init is where the store finds it and
    // decides to wait rather than populate.
    store->Init(true);
    // With timer 0 stopped, the wait can only end in the explicit timerCallback(0) below, whatever
    // time the steps between take.
    store->stopTimer(0);
    ASSERT_TRUE(store->IsBackgroundPopulationRunning());
    store->RefreshStoreLists(true);
    EXPECT_EQ(page.Last("StoreInitializing"), "1");
    // An update that arrives during the wait changes no row, and it is not applied later either:
    // the same call has to be made again after the rebuild.
    store->UpdatePurchasablePacks({MakePack(9, "Zeta")});
    EXPECT_EQ(packNames(), before) << "the catalogue waits for the rebuild";

    store->GetModel().SetStatus(kStatusDbUpdate, "0");
    // One tick reads the mark, finds "0" and ends the wait.
    store->timerCallback(0);
    store->stopTimer(0);
    ASSERT_FALSE(store->IsBackgroundPopulationRunning());
    store->RefreshStoreLists(true);
    EXPECT_EQ(page.Last("StoreInitializing"), "0");
    store->UpdatePurchasablePacks({MakePack(9, "Zeta")});
    // An update replaces the catalogue as a whole: the five earlier packs are gone because the new
    // list does not hold them.
    EXPECT_EQ(packNames(), (Names{"Zeta"}));
}

TEST_F(StoreListsTest, ThePackCacheHoldsTheFirstRowOfANameOfThisInstrumentOnly)
{
    // Product 10 repeats the name Gamma for this instrument, so the cache has to choose between 3
    // and 10. Product 11 has a name of its own but belongs to the next instrument.
    Db().execute("INSERT INTO Purchasable_Packs (product_id, instrument_id, name, baseline, description) VALUES "
                 "(10, " + std::to_string(PresetBrowserController::kInstrumentIndex) + ", 'Gamma', 'second', ''), "
                 "(11, " + std::to_string(PresetBrowserController::kInstrumentIndex + 1) + ", 'Zeta', '', '')");
    // The refresh reads the rows into the cache even though the store has not been opened.
    store->RefreshStoreLists(true);
    EXPECT_EQ(store->GetPresetPackShortInfo("Gamma").mProductId, 3);
    // A name the cache does not hold gives a default record, recognisable by product id 0.
    EXPECT_EQ(store->GetPresetPackShortInfo("Zeta").mProductId, 0) << "another instrument's pack";
}

// The count runs over the whole table, so an update limited to this instrument would leave Zeta's
// row and give 1 instead of 0.
TEST_F(StoreListsTest, ClearingTheNewFlagsReachesEveryInstrument)
{
    Db().execute("INSERT INTO Purchasable_Packs (product_id, instrument_id, name, baseline, description, is_new) "
                 "VALUES (11, " + std::to_string(PresetBrowserController::kInstrumentIndex + 1) + ", 'Zeta', '', '', 1)");
    store->ClearNewFlags();
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Purchasable_Packs WHERE is_new = 1"), 0);
}

TEST_F(StoreListsTest, AfterAGuiRebuildTheNewPageBindsItsLists)
{
    store->SetStoreOpened(true);
    ASSERT_FALSE(packsView.shown.empty());
    // A second page while the first is bound binds nothing.
    Testing::RecordingStorePage second;
    Testing::RecordingTilesView secondPacks, secondCart;
    // Views are looked up by list name. This page offers one for the pack list and one for the
    // cart, which is enough to see whether it was bound.
    second.lists = {{"Sound Banks List", &secondPacks}};
    second.cart = &secondCart;
    store->setStoreComponent(&second);
    store->RefreshStoreLists(true);
    EXPECT_TRUE(secondPacks.shown.empty());

    // The rebuild forgets the old page and its views; the page it makes binds again.
    store->ForgetStoreViews();
    EXPECT_FALSE(store->HasStorePage());
    // Emptied by hand so that the last check means something: if the old view were still bound,
    // the refresh would fill it again.
    packsView.shown.clear();
    store->setStoreComponent(&second);
    store->RefreshStoreLists(true);
    EXPECT_EQ(secondPacks.shown, (Names{"Echo", "Beta", "Gamma", "Alpha Sounds", "Delta"}));
    EXPECT_EQ(secondCart.shown, (Names{"Delta", "Echo"}));
    EXPECT_TRUE(packsView.shown.empty());
    // The second page and its views are locals of this test, so the store must let go of them
    // before they are destroyed.
    store->ForgetStoreViews();
}

TEST_F(StoreListsTest, TheBrowserPagesStorePreviewShowsThePacks)
{
    // SetUp has already bound the page. Forgetting it lets the browser's panel be bound first and
    // the page after it, as two owners of views for one list.
    store->ForgetStoreViews();
    Testing::FakePanel browser({"List Packs Filter", "List Types Filter", "Home Store Preview Banks List"});
    store->setBrowserComponent(&browser);
    store->setStoreComponent(&page);
    store->SetStoreOpened(true);
    EXPECT_EQ(browser.lists.at("Home Store Preview Banks List")->shown,
              (Names{"Echo", "Beta", "Gamma", "Alpha Sounds", "Delta"}));
    EXPECT_EQ(packsView.shown, browser.lists.at("Home Store Preview Banks List")->shown) << "the same controller";
    // The panel is a local object, so both bindings are undone while it still exists.
    store->ForgetStoreViews();
    store->resetBrowserComponent();
}

TEST_F(StoreListsTest, ASearchRanksNameMatchesBeforeParentMatches)
{
    store->SetStoreOpened(true);
    // Setting the text runs nothing; the lists follow at the next refresh. Letter case does not
    // matter: "ALPHA" finds "Alpha Sounds" by name and Beta by its parent "alpha sounds". By date
    // alone Beta (2022) would come before Alpha Sounds (2020).
    store->SetSearchText("ALPHA");
    store->RefreshStoreLists(false);
    EXPECT_EQ(packsView.shown, (Names{"Alpha Sounds", "Beta"})); // rank 1 (older) before rank 5
    EXPECT_EQ(page.Last("ShowNoResults"), "0");
    EXPECT_EQ(page.Last("ShowPromos"), "0");

    store->SetSearchText("nothing like it");
    store->RefreshStoreLists(false);
    EXPECT_TRUE(packsView.shown.empty());
    EXPECT_EQ(page.Last("ShowNoResults"), "1");
    // The message repeats the text as it was typed, in quotation marks.
    EXPECT_EQ(page.texts["NoResultsMessage"], "No results found for \"nothing like it\"");

    // "%" and "_" typed by the user keep their pattern meaning; the text is bound, never spliced.
    store->SetSearchText("G%M_A");
    store->RefreshStoreLists(false);
    // Traced over "Gamma": G, then "%" takes the first a, M matches the first m, "_" takes the
    // second m, and A matches the last a.
    EXPECT_EQ(packsView.shown, (Names{"Gamma"}));
    // Spliced into a statement, this text would end its string literal and start a statement of
    // its own. Bound, it is a pattern that fits no pack, and the Packs table is still there
    // afterwards.
    store->SetSearchText("'); DROP TABLE Packs;--");
    store->RefreshStoreLists(false);
    EXPECT_TRUE(packsView.shown.empty());
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'Packs'"), 1);
}

// The expected order is the exact reverse of the release order (Echo, Beta, Gamma, Alpha Sounds,
// Delta). A search that ignored ranks, or swapped two of them, would give a different list.
TEST_F(StoreListsTest, ASearchRanksNameThenBaselineDesignerDescriptionAndParents)
{
    // Each pack matches in one column only, and the ranks run against the release order.
    Db().execute("UPDATE Purchasable_Packs SET baseline = '', description = '', sound_designer = '', parents = ''");
    struct Match
    {
        std::int64_t id;
        const char* column;
        const char* value;
    };
    // The word is written in different cases and positions: whole value, inside a sentence and
    // after an id. Parents are stored as text such as "7,Quux", so the name part must be found
    // behind the number.
    for (const Match& m : {Match{4, "name", "Delta Quux"}, Match{1, "baseline", "quux"},
                           Match{3, "sound_designer", "QUUX"}, Match{2, "description", "a quux pad"},
                           Match{5, "parents", "7,Quux"}})
        Db().execute(SqlFragment("UPDATE Purchasable_Packs SET " + std::string(m.column) + " = ? WHERE product_id = ?",
                                 {std::string(m.value), m.id}));
    store->SetStoreOpened(true);
    store->SetSearchText("Quux");
    store->RefreshStoreLists(false);
    EXPECT_EQ(packsView.shown, (Names{"Delta Quux", "Alpha Sounds", "Gamma", "Beta", "Echo"}));
}

TEST_F(StoreListsTest, AChosenGenreShowsTheCollectionEvenWithoutPacks)
{
    store->SetStoreOpened(true);
    // Gamma, the only Jazz pack, becomes another instrument's: Jazz stays listed, with no pack.
    const std::string other = std::to_string(PresetBrowserController::kInstrumentIndex + 1);
    // Only the pack's row moves to the other instrument. The genre rows are untouched, which is
    // why Jazz can still be chosen with nothing to list under it.
    Db().execute("UPDATE Purchasable_Packs SET instrument_id = " + other + " WHERE product_id = 3");
    store->genresController.SetSelectedNames({"Jazz"}, false);
    store->RefreshStoreLists(false);
    ASSERT_TRUE(packsView.shown.empty());
    ASSERT_EQ(store->genresController.GetSelectedNames(), Names{"Jazz"});
    // An empty list by itself does not hide the collection: a chosen genre keeps it on show, and
    // "no results" is reserved for searches.
    EXPECT_TRUE(page.collection);
    EXPECT_FALSE(page.searchResultsTitle);
    EXPECT_EQ(page.Last("ShowNoResults"), "0");

    // Nothing chosen and no pack: no collection.
    store->genresController.SetSelectedNames({}, false);
    Db().execute("UPDATE Purchasable_Packs SET instrument_id = " + other);
    // With no genre chosen and the whole catalogue moved to the other instrument, nothing is left
    // that would keep the collection on show.
    store->RefreshStoreLists(false);
    ASSERT_TRUE(packsView.shown.empty());
    EXPECT_FALSE(page.collection);
}

// The genres controller writes one condition for both selections. A chosen subgenre takes the
// place of its own genre, being the narrower choice, while a genre it does not belong to is added
// with OR.
TEST_F(StoreListsTest, GenreAndSubgenreSelectionsMerge)
{
    const std::string electronic = Key("Genres", "Electronic");
    const std::string jazz = Key("Genres", "Jazz");
    const std::string techno = Key("SubGenres", "Techno");
    struct Case
    {
        Names genres;
        Names subgenres;
        std::string condition;
    };
    // Techno belongs to Electronic, so Electronic with Techno leaves only the subgenre term. Jazz
    // with Techno keeps both terms, since neither contains the other. With nothing chosen the text
    // is empty and restricts nothing.
    const Case cases[] = {
        {{}, {}, ""},
        {{"Electronic"}, {}, "(sg.genre_id=" + electronic + ")"},
        {{"Electronic"}, {"Techno"}, "(ppg.subgenre_id=" + techno + ")"},
        {{"Jazz"}, {"Techno"}, "(sg.genre_id=" + jazz + " OR ppg.subgenre_id=" + techno + ")"},
        {{}, {"Techno"}, "(ppg.subgenre_id=" + techno + ")"},
    };
    for (const Case& c : cases)
    {
        store->genresController.SetSelectedNames(c.genres, false);
        store->subgenresController.SetSelectedNames(c.subgenres, false);
        // Both fragments start empty in each case, so the text compared comes from this one call.
        SqlFragment condition, joins;
        store->genresController.BuildSelectionCondition(" OR ", condition, joins);
        EXPECT_EQ(condition.text, c.condition);
    }

    // A subgenre keeps its genre's subgenres listed; clearing the genres clears the subgenres.
    store->genresController.SetSelectedNames({}, false);
    store->subgenresController.SetSelectedNames({"Techno"}, false);
    // No genre is chosen at this point; the subgenre alone leads back to Electronic, and both of
    // its subgenres are listed.
    store->subgenresController.RefreshViews();
    EXPECT_EQ(subgenresView.shown, (Names{"House", "Techno"}));
    // The subgenres must go with their genres, even on this quiet clear: a leftover Techno would
    // go on filtering with no genre chosen.
    store->genresController.ClearSelection(false);
    EXPECT_TRUE(store->subgenresController.selected.empty());

    store->SetStoreOpened(true);
    store->genresController.SetSelectedNames({"Jazz"}, false);
    store->RefreshStoreLists(false);
    EXPECT_EQ(packsView.shown, (Names{"Gamma"}));
    EXPECT_TRUE(page.collection);
}

TEST_F(StoreListsTest, ThePackSelectionBecomesThePresetCondition)
{
    SqlFragment condition, joins;
    store->packsList.BuildSelectionCondition(" OR ", condition, joins);
    EXPECT_EQ(condition.text, ""); // closed: no restriction

    store->SetStoreOpened(true);
    // With the store open and no pack picked, the condition is one that no row meets, so the
    // preset list stays empty instead of showing presets of every pack.
    store->packsList.BuildSelectionCondition(" OR ", condition, joins);
    EXPECT_EQ(condition.text, "1=0");

    store->packsList.SetSelectedNames({"Beta", "Gamma"}, false);
    condition = {};
    joins = {};
    // The condition compares product ids, not names, so the names are turned into ids through the
    // catalogue and the join brings in the table that links presets to products.
    store->packsList.BuildSelectionCondition(" OR ", condition, joins);
    EXPECT_EQ(condition.text, "(prod_ids.product_id=? OR prod_ids.product_id=?)");
    // One bound id per condition, in the order the catalogue gives them (Beta 2, Gamma 3).
    EXPECT_EQ(condition.values, (std::vector<SqlValue>{std::int64_t{2}, std::int64_t{3}}));
    EXPECT_NE(joins.text.find("Preset_ProductIds prod_ids"), std::string::npos);

    // Names without a catalogue row add no restriction.
    store->packsList.SetSelectedNames({"Ghost"}, false);
    condition = {};
    joins = {};
    store->packsList.BuildSelectionCondition(" OR ", condition, joins);
    // This differs from an empty selection: a name is selected, so "1=0" does not apply, but it
    // has no id to compare, so neither a condition nor a join is added.
    EXPECT_TRUE(condition.empty());
    EXPECT_TRUE(joins.empty());
}

TEST_F(StoreListsTest, SelectingAPackLoadsItsRecordAndTheTilesFollowItsState)
{
    // A value that is no date sends Gamma to the end of the list: Echo 0, Beta 1, Alpha Sounds 2,
    // Delta 3, Gamma 4. The tile checks below rely on that index.
    Db().execute("UPDATE Purchasable_Packs SET issued_on = 'not-a-date-time' WHERE product_id = 3");
    store->SetStoreOpened(true);
    store->packsList.SetSelectedNames({"Beta"}, true);
    EXPECT_EQ(store->GetCurrentPack().mProductId, 2);
    EXPECT_EQ(store->GetCurrentPack().mDiscount, "-50%");
    ASSERT_EQ(store->GetCurrentPack().mParents.size(), 1u);
    EXPECT_EQ(store->GetCurrentPack().mParents[0].mName, "alpha sounds");
    // The selection asked for Beta's download (the store has no feed here): only Gamma's tiles follow.
    packsView.states.clear();
    freeView.states.clear();
    packsView.downloads.clear();

    // A state is given by product id and reaches the tiles by name and row. The recorded text
    // reads "name:row=state", so Gamma is row 0 of the free list and row 4 of the pack list.
    store->SetPackState(3, 5);
    EXPECT_EQ(freeView.states, (Names{"Gamma:0=5"}));
    EXPECT_EQ(packsView.states, (Names{"Gamma:4=5"})); // no date: listed last
    store->SetPackDownloading(3, true);
    EXPECT_TRUE(store->IsPackDownloading(3));
    EXPECT_EQ(packsView.downloads, (std::vector<std::int32_t>{4}));

    store->packsList.SetSelectedNames({"Gamma"}, true);
    // The state was set before Gamma was picked. Loading the record takes over the state kept for
    // the product, so the pack and its tiles agree.
    EXPECT_EQ(store->GetCurrentPack().mActionState, 5);
    EXPECT_TRUE(store->GetCurrentPack().mIssueDate.is_not_a_date());

    // The cache lookups answer from the last read.
    EXPECT_TRUE(store->PackIsInCart(4));
    EXPECT_TRUE(store->PackIsFree(3));
    store->packsList.SetSelectedNames({"Delta"}, true);
    EXPECT_TRUE(store->IsCurrentPackInCart());

    // A refresh recomputes every pack's state, one being downloaded too.
    store->RefreshStoreLists(true);
    // Being downloaded and the action state are kept separately. The refresh puts the state back
    // from 5 to 2 and leaves the download mark in place.
    EXPECT_TRUE(store->IsPackDownloading(3));
    EXPECT_EQ(store->GetPackState(3), 2);
}

TEST_F(StoreListsTest, OpeningAndClosingDropTheCurrentListsPack)
{
    store->SetStoreOpened(true);
    store->packsList.SetSelectedNames({"Beta"}, true);
    ASSERT_EQ(store->GetCurrentPackPhase(), 1);
    // The store is already open here, so this call changes no open state, yet it still drops the
    // pack and returns the phase to 0.
    store->SetStoreOpened(true); // opened again (from another tab): the pack goes
    EXPECT_TRUE(store->packsList.selected.empty());
    EXPECT_EQ(store->GetCurrentPackPhase(), 0);
    EXPECT_EQ(store->GetCurrentPack().mProductId, 0);

    // Picked from the free list this time: the closing must clear the list the current pack came
    // from, not just the main pack list.
    store->freeList.SetSelectedNames({"Gamma"}, true);
    ASSERT_EQ(store->GetCurrentPack().mProductId, 3);
    store->SetStoreOpened(false);
    // Closing is delayed by a timer; pumping messages gives that timer the chance to run before
    // the checks.
    Pump(100);
    EXPECT_TRUE(store->freeList.selected.empty()) << "the list of the current pack";
    EXPECT_EQ(store->GetCurrentPackPhase(), 0);
}

TEST_F(StoreListsTest, PickingInAnotherListDropsTheFormerListsSelectionQuietly)
{
    Testing::RecordingPackViewer viewer;
    store->setPackViewer(&viewer);
    store->SetStoreOpened(true);
    store->packsList.SetSelectedNames({"Beta"}, true);
    ASSERT_EQ(store->packsList.GetSelectedNames(), (Names{"Beta"}));
    // Gamma comes from another list, so Beta must lose its selection in the pack list; two lists
    // would otherwise both claim the current pack.
    store->freeList.SetSelectedNames({"Gamma"}, true);
    EXPECT_TRUE(store->packsList.selected.empty());
    EXPECT_EQ(store->GetCurrentPack().mProductId, 3);
    // Both picks lead to phase 1, so the viewer hears of it once. If emptying the pack list reset
    // the current pack, a 0 and a second 1 would follow.
    EXPECT_EQ(viewer.phases, (std::vector<std::int32_t>{1})) << "the emptied former list resets nothing";
    // The viewer is a local object, so the store must stop pointing to it before the test ends.
    store->setPackViewer(nullptr);
}

TEST_F(StoreListsTest, ACartPickLeavesThePackAndTheBrowserAlone)
{
    store->SetStoreOpened(true);
    // One placeholder row serves as a marker. This library gives no results, so running the
    // browser's results again would leave the vector empty.
    store->GetModel().results.assign(1, ResultRow{}); // what the browser lists now
    store->cartList.SetSelectedNames({"Delta"}, true);
    EXPECT_EQ(store->GetCurrentPack().mProductId, 0);
    EXPECT_EQ(store->GetCurrentPackPhase(), 0);
    EXPECT_EQ(store->GetModel().results.size(), 1u) << "the browser's results are not run again";
}

TEST_F(StoreListsTest, ABrowserUpdateRefreshesTheStoreAndMovesTheCurrentPackOn)
{
    Testing::FakePanel browser({"List Packs Filter", "List Types Filter"});
    store->setBrowserComponent(&browser);
    store->SetStoreOpened(true);
    store->packsList.SetSelectedNames({"Beta"}, true);
    ASSERT_EQ(store->GetCurrentPackPhase(), 1);
    // The capture starts after Beta was picked, so the message that pick may have logged is not in
    // it. What it contains comes from the browser update alone.
    LogCapture log({"timing"});
    const int updates = browser.updatesEmitted;
    // A full refresh of the open store ends with this signal once, so counting it tells how many
    // refreshes were made.
    const auto refreshes = [&] { return std::count(page.signals.begin(), page.signals.end(), "StoreInitializing=0"); };
    const auto before = refreshes();
    store->NotifyBrowserUpdated();
    EXPECT_EQ(browser.updatesEmitted, updates + 1);
    EXPECT_EQ(refreshes(), before + 1);
    EXPECT_TRUE(log.Contains("[SoundStore] Download pack Beta starting...")) << "phase 1 asks for the download again";
    store->resetBrowserComponent();
}

TEST_F(StoreListsTest, DownloadProgressReachesTheTilesInListOrderAndTheCurrentPacksBar)
{
    // Tiles that also write their list's name to one shared log. The separate records of four
    // views could not show which view was called first.
    struct OrderedTiles : Testing::RecordingTilesView
    {
        // The log is held by reference, so it must be declared before the views and outlive them,
        // as the vector below does.
        OrderedTiles(std::vector<std::string>& log, std::string list) : order(log), name(std::move(list)) {}
        void SetPackTileProgress(const std::string& pack, float progress) override
        {
            // The base class still records the call, so the tests can read progressCalls as with
            // an ordinary recording view.
            RecordingTilesView::SetPackTileProgress(pack, progress);
            order.push_back(name);
        }
        std::vector<std::string>& order;
        std::string name;
    };
    std::vector<std::string> order;
    OrderedTiles library(order, "library"), packs(order, "packs"), promotions(order, "promotions"), free(order, "free");
    Testing::RecordingStorePage progressPage;
    progressPage.lists = {{"My Library List", &library},
                          {"Sound Banks List", &packs},
                          {"Sound Banks Promos List", &promotions},
                          {"Free Banks List", &free}};
    progressPage.resultList = &results;
    // The fixture's page is bound already, and a page set while another one is bound gets no
    // lists; the old binding has to go first.
    store->ForgetStoreViews();
    store->setStoreComponent(&progressPage);
    Testing::RecordingPackViewer viewer;
    store->setPackViewer(&viewer);
    store->SetStoreOpened(true);
    store->packsList.SetSelectedNames({"Beta"}, true);
    ASSERT_EQ(store->GetCurrentPack().mProductId, 2);

    // Picking Beta can report progress of its own. The records are cleared and the hidden count is
    // kept as a base, so only the calls below are measured.
    order.clear();
    viewer.progress.clear();
    const int hidden = viewer.barHidden;
    store->SetPackDownloadProgress(2, 0.5f);
    EXPECT_EQ(order, (Names{"library", "packs", "promotions", "free"}));
    EXPECT_EQ(packs.progressCalls.back(), "Beta:0.500000");
    EXPECT_EQ(viewer.progress, std::vector<float>{0.5f});
    // A progress of zero is not passed on as a value: the bar is hidden instead, and the viewer's
    // list of values stays at one entry.
    store->SetPackDownloadProgress(2, 0.0f);
    EXPECT_EQ(viewer.barHidden, hidden + 1) << "no progress: the bar goes";
    EXPECT_EQ(viewer.progress.size(), 1u);
    store->SetPackDownloadProgress(3, 0.7f); // not the current pack: its tiles only
    EXPECT_EQ(free.progressCalls.back(), "Gamma:0.700000");
    EXPECT_EQ(viewer.progress.size(), 1u);
    EXPECT_EQ(viewer.barHidden, hidden + 1);

    // The download signal and the bar across the phases.
    struct Step
    {
        std::int32_t phase;
        const char* signal; ///< "PackDownloading" emitted, "" when none
        bool barHidden;
    };
    // The rows run in sequence, each starting from the phase the one before it left, so they
    // cannot be reordered. Entering phase 2 from 1 or 7 emits "1" and hides the bar, but entering
    // it from 9 emits "0" and does not.
    const Step steps[] = {{2, "1", true}, {3, "", false}, {7, "0", false}, {2, "1", true},
                          {1, "0", false}, {9, "", false}, {2, "0", false}, {0, "0", false}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE("to phase " + std::to_string(step.phase));
        // Cleared for each step, so that Last returns an empty text when the step emitted nothing.
        progressPage.signals.clear();
        const int before = viewer.barHidden;
        store->SetCurrentPackPhase(step.phase);
        EXPECT_EQ(progressPage.Last("PackDownloading"), step.signal);
        EXPECT_EQ(viewer.barHidden, before + (step.barHidden ? 1 : 0));
        EXPECT_EQ(viewer.phases.back(), step.phase);
    }
    store->setPackViewer(nullptr);
    store->ForgetStoreViews();
}

TEST_F(StoreListsTest, TileStatesReachOnlyViewsWithAnActionTemplateAndFocusScrollsEveryView)
{
    store->SetStoreOpened(true);
    Testing::RecordingTilesView bare;
    bare.actionTemplate = false;
    // The view is added straight to the controller's list, without a page. The pop_back at the end
    // takes it out again before this local object is destroyed.
    store->packsList.views.push_back(&bare);
    packsView.states.clear();
    // Beta is row 1 of the pack list. The view without an action template has nowhere to show a
    // state and must be skipped.
    UpdatePackTileState(store->packsList, "Beta", 4);
    EXPECT_EQ(packsView.states, (Names{"Beta:1=4"}));
    EXPECT_TRUE(bare.states.empty());

    store->packsList.SetFocusedIndex(2, 0.0f);
    // Scrolling does not depend on the action template, so both views follow the focus to row 2.
    EXPECT_EQ(packsView.scrolled, 2);
    EXPECT_EQ(bare.scrolled, 2);
    store->packsList.views.pop_back();
}

TEST_F(StoreListsTest, GenreNamesKeepTheirStatementOrderAndSubgenreNamesAreSorted)
{
    Names genres{"Jazz", "Electronic"};
    // The genre controller keeps the order its statement produced, so sorting changes nothing
    // here, though "Electronic" would come first by name.
    store->genresController.SortItems(genres);
    EXPECT_EQ(genres, (Names{"Jazz", "Electronic"}));
    Names subgenres{"Techno", "House"};
    store->subgenresController.SortItems(subgenres);
    EXPECT_EQ(subgenres, (Names{"House", "Techno"}));
}

TEST_F(StoreListsTest, PackStatesAndDownloadsReachThePromotionsThenAllPacksThenFreeTiles)
{
    store->SetStoreOpened(true);
    // Free for now makes Gamma a promotion as well. Product 3 then appears in all three lists, and
    // one call has to reach three views.
    Db().execute("UPDATE Purchasable_Packs SET is_currently_free = 1 WHERE product_id = 3");
    store->RefreshStoreLists(true);
    ASSERT_EQ(promosView.shown, (Names{"Beta", "Gamma"}));
    ASSERT_EQ(freeView.shown, (Names{"Gamma"}));
    Names order;
    // The views are set up in an order different from the one expected, so the order found below
    // can only come from the store's calls.
    const std::pair<Testing::RecordingTilesView*, const char*> views[] = {
        {&packsView, "packs"}, {&promosView, "promotions"}, {&freeView, "free"}};
    for (const auto& [view, tag] : views)
    {
        view->order = &order;
        view->tag = tag;
    }
    store->SetPackState(3, 6);
    EXPECT_EQ(order, (Names{"promotions", "packs", "free"}));
    order.clear();
    store->SetPackDownloading(3, true);
    EXPECT_EQ(order, (Names{"promotions", "packs", "free"}));
    // The views belong to the fixture and live longer than the local log, so their pointers to it
    // are cleared.
    for (const auto& entry : views)
        entry.first->order = nullptr;
}

TEST_F(StoreListsTest, TheCurrentPacksRecordLogsABadDateAndTakesItsPreviews)
{
    // The text has the form of a date, but February has no 30th day. The value must be rejected by
    // the calendar, not just by its shape.
    Db().execute("UPDATE Purchasable_Packs SET issued_on = '2021-02-30' WHERE product_id = 3");
    // "Warm" is stored for two instruments and must come out once, so the three rows give two
    // names.
    Db().execute("INSERT INTO Purchasable_Packs_Preview (product_id, instrument_id, name) VALUES "
                 "(3, 1, 'Warm'), (3, 2, 'Warm'), (3, 1, 'Cold')");
    store->SetStoreOpened(true);
    // The date is parsed when the record is loaded, so the capture has to exist before the pack is
    // picked.
    LogCapture log({"database"});
    store->packsList.SetSelectedNames({"Gamma"}, true);
    EXPECT_TRUE(log.Contains("Invalid value for the field 'issued_on' of the pack 3: 2021-02-30 is not a date."));
    EXPECT_TRUE(store->GetCurrentPack().mIssueDate.is_not_a_date());
    std::vector<std::string> previews = store->GetCurrentPack().mPreviewNames;
    // Sorted here because the test asks only for the set of names, not for an order of the
    // previews.
    std::sort(previews.begin(), previews.end());
    EXPECT_EQ(previews, (Names{"Cold", "Warm"})) << "distinct names of any instrument";

    // Nothing selected: a default record.
    store->packsList.SetSelectedNames({}, true);
    // With no pack selected, reading the record again must clear the fields left from Gamma,
    // including its name and previews.
    store->InitCurrentPresetPackInfo();
    EXPECT_EQ(store->GetCurrentPack().mProductId, 0);
    EXPECT_TRUE(store->GetCurrentPack().mName.empty());
    EXPECT_TRUE(store->GetCurrentPack().mPreviewNames.empty());
}

TEST_F(StoreListsTest, AnUnchangedStateLeavesTheViewerAloneAndStillReachesTheTiles)
{
    Testing::RecordingPackViewer viewer;
    store->setPackViewer(&viewer);
    store->SetStoreOpened(true);
    store->packsList.SetSelectedNames({"Beta"}, true);
    ASSERT_EQ(store->GetCurrentPack().mProductId, 2);
    // The present state is read and sent back unchanged, so the test does not depend on which
    // value Beta starts with.
    const std::int32_t state = store->GetPackState(2);
    viewer.states.clear();
    packsView.states.clear();
    promosView.states.clear();
    // The viewer is told only of a change, while the tiles get the value either way. Beta is row 1
    // among all packs and row 0 among the promotions.
    store->SetPackState(2, state);
    EXPECT_TRUE(viewer.states.empty());
    EXPECT_EQ(packsView.states, (Names{"Beta:1=" + std::to_string(state)}));
    EXPECT_EQ(promosView.states, (Names{"Beta:0=" + std::to_string(state)}));
    store->SetPackState(2, 3);
    // Now the value differs, so the viewer hears of it once and the current pack's record is
    // updated too.
    EXPECT_EQ(viewer.states, std::vector<std::int32_t>{3});
    EXPECT_EQ(store->GetCurrentPack().mActionState, 3);
    store->setPackViewer(nullptr);
}

// One pack qualifies by each of the three rules, and they are listed newest first: Beta 2022,
// Alpha Sounds 2020, Delta 2019. Gamma is free outright, which does not make it a promotion.
TEST_F(StoreListsTest, PromotionsAreFreeForNowDiscountedOrBelowTheirBasePrice)
{
    Db().execute("UPDATE Purchasable_Packs SET price = '$ 4.99' WHERE product_id = 1");  // below its base price
    Db().execute("UPDATE Purchasable_Packs SET is_currently_free = 1 WHERE product_id = 4"); // free for now
    store->SetStoreOpened(true);
    EXPECT_EQ(promosView.shown, (Names{"Beta", "Alpha Sounds", "Delta"})); // Beta: its discount
}

// When all packs share one rank, the issue date decides, so the result looks the same as the
// unfiltered list.
TEST_F(StoreListsTest, SearchMatchesOfOneRankGoNewestFirst)
{
    store->SetStoreOpened(true);
    store->SetSearchText("BASELINE"); // every pack's baseline: rank 2 for all
    store->RefreshStoreLists(false);
    EXPECT_EQ(packsView.shown, (Names{"Echo", "Beta", "Gamma", "Alpha Sounds", "Delta"}));
}

TEST_F(StoreListsTest, PickingOneGenreAloneDropsTheChosenSubgenres)
{
    store->SetStoreOpened(true);
    // The second argument being false makes this a pick of one genre alone instead of an addition
    // to those chosen; the last one lets it take effect at once.
    store->genresController.ToggleItem("Electronic", false, true);
    store->subgenresController.SetSelectedNames({"House"}, true);
    ASSERT_EQ(store->subgenresController.GetSelectedNames(), Names{"House"});
    store->genresController.ToggleItem("Jazz", false, true);
    EXPECT_EQ(store->genresController.GetSelectedNames(), Names{"Jazz"});
    EXPECT_TRUE(store->subgenresController.GetSelectedNames().empty());
    // If House had stayed chosen, the condition would be Jazz or House, and packs other than Gamma
    // would be listed.
    EXPECT_EQ(packsView.shown, Names{"Gamma"});
}

TEST_F(StoreListsTest, BeforeTheFirstOpeningARefreshOnlyCountsTheNewPacks)
{
    // Binding the page may already have refreshed the badge, so the count is compared with its
    // value at this point and not with zero.
    const int badges = page.badgeRefreshes;
    store->RefreshStoreLists(true);
    EXPECT_EQ(page.badgeRefreshes, badges + 1);
    EXPECT_EQ(packsView.shown, (Names{"Echo", "Beta", "Gamma", "Alpha Sounds", "Delta"})) << "the pack list runs";
    EXPECT_TRUE(promosView.shown.empty());
    // The recording page starts with a count of -1, so this value means that no total was sent,
    // unlike 0 for an empty cart.
    EXPECT_EQ(page.cartCount, -1) << "no cart total";
    EXPECT_TRUE(page.Last("ShowPromos").empty());
    EXPECT_EQ(results.fills, 0) << "no preset list";
}

TEST_F(StoreListsTest, AHiddenPageGetsItsOtherListsOnlyWhenForced)
{
    store->SetStoreOpened(true);
    ASSERT_EQ(cartView.shown, (Names{"Delta", "Echo"}));
    page.showing = false;
    // Changed in SQL, so neither the cart view nor the total learns of Alpha Sounds until the cart
    // list is run again.
    Db().execute("UPDATE Purchasable_Packs SET in_cart = 1 WHERE product_id = 1");
    store->RefreshStoreLists(false);
    EXPECT_EQ(cartView.shown, (Names{"Delta", "Echo"}));
    EXPECT_EQ(page.cartCount, 2);
    // The forced refresh runs the lists although the page is hidden. The cart is sorted by name,
    // which puts Alpha Sounds first.
    store->RefreshStoreLists(true);
    EXPECT_EQ(cartView.shown, (Names{"Alpha Sounds", "Delta", "Echo"}));
    EXPECT_EQ(page.cartCount, 3);
}

TEST_F(StoreListsTest, ASearchThatFindsPacksShowsThemUnderTheSearchTitle)
{
    store->SetStoreOpened(true);
    EXPECT_TRUE(page.collection);
    EXPECT_FALSE(page.searchResultsTitle);
    // The search title depends on there being a search text: the collection is on show before and
    // after, and only its title changes.
    store->SetSearchText("gamma");
    store->RefreshStoreLists(false);
    EXPECT_TRUE(page.collection);
    EXPECT_TRUE(page.searchResultsTitle);
    EXPECT_EQ(page.Last("ShowNoResults"), "0");
    EXPECT_EQ(page.texts["NoResultsMessage"], "");
}

/// The store lists over a library whose factory bank "Beta" holds three presets of Beta's
/// product: "Aqua" (Lead), "Bright" (Bass) and "Hidden" (hidden from the browser).
class StorePresetListTest : public StoreListsTest
{
protected:
    // The files have to be on disk before the fixture reads the library into the database, so they
    // are written in this hook and not after SetUp.
    void WriteLibrary() override
    {
        Testing::WritePresetFile(root, "Beta", "Aqua", true);
        Testing::WritePresetFile(root, "Beta", "Bright", true, kProductInstrumentId, "Bass", "Sub Bass");
        Testing::WritePresetFile(root, "Beta", "Hidden", true);
    }
    void SetUp() override
    {
        StoreListsTest::SetUp();
        // This needs the preset rows that the base SetUp has produced. It ties each of them to
        // product 2, Beta, because the preset list is joined on this table.
        Db().execute("INSERT INTO Preset_ProductIds (preset_key, product_id) SELECT key_id, 2 FROM Preset_Id");
        // The hidden preset is linked to the pack like the other two, so only the visibility
        // condition can keep it out of the list.
        Db().execute("UPDATE Preset_Id SET hide_in_browser = 1 WHERE name = 'Hidden'");
    }
    // The names in row order, so that one comparison checks both which presets are listed and how
    // they are sorted.
    Names Listed() const
    {
        Names names;
        for (const StorePresetRow& row : results.rows)
            names.push_back(row.presetName);
        return names;
    }
};

TEST_F(StorePresetListTest, ThePacksPresetsAreListedWithTheirValuesInTheChosenOrder)
{
    store->SetStoreOpened(true);
    store->packsList.SetSelectedNames({"Beta"}, true);
    ASSERT_EQ(Listed(), (Names{"Aqua", "Bright"})) << "by name, the hidden one left out";
    const StorePresetRow& aqua = results.rows[0];
    EXPECT_EQ(aqua.bankName, "Beta");
    EXPECT_EQ(aqua.typeName, "Lead");
    EXPECT_EQ(aqua.soundDesigner, "Designer");
    // The expected name is worked out from the key stored in the database, so the test does not
    // fix the name of an instrument.
    const std::string key = Single(Db(), SqlFragment("SELECT instrument_key FROM Preset_Id WHERE name = 'Aqua'"));
    EXPECT_EQ(aqua.instrumentName, GetInstrumentNameForIndex(static_cast<std::uint32_t>(std::stoul(key))));
    EXPECT_FALSE(aqua.instrumentName.empty());
    EXPECT_EQ(aqua.filePath, Single(Db(), SqlFragment("SELECT file_path FROM Preset_Id WHERE name = 'Aqua'")));
    EXPECT_EQ(std::to_string(aqua.presetKey), Single(Db(), SqlFragment("SELECT key_id FROM Preset_Id WHERE name = 'Aqua'")));

    struct Case
    {
        std::int32_t column;
        bool ascending;
        Names order;
    };
    // Column 0 sorts by preset name and column 3 by type. Aqua is a Lead and Bright a Bass, so
    // ascending types put Bright first, the opposite of ascending names.
    for (const Case& c : {Case{0, false, {"Bright", "Aqua"}}, Case{3, true, {"Bright", "Aqua"}},
                          Case{3, false, {"Aqua", "Bright"}}})
    {
        SCOPED_TRACE(std::to_string(c.column) + (c.ascending ? " ascending" : " descending"));
        // Choosing the order only stores it; the refresh that follows runs the list with it.
        store->SetPresetListSort(c.column, c.ascending);
        store->RefreshStorePresetList();
        EXPECT_EQ(Listed(), c.order);
    }
    // The sound designer column: Aqua's designer sorts after Bright's.
    Db().execute("INSERT INTO Sound_Designers (name) VALUES ('Zed')");
    // Aqua gets the designer "Zed" while Bright keeps "Designer". Until now both had the same
    // designer, and sorting by that column could not have told them apart.
    Db().execute("UPDATE Preset_Id SET sound_designer = (SELECT key_id FROM Sound_Designers WHERE name = 'Zed') "
                 "WHERE name = 'Aqua'");
    for (const Case& c : {Case{1, true, {"Bright", "Aqua"}}, Case{1, false, {"Aqua", "Bright"}}})
    {
        SCOPED_TRACE(std::to_string(c.column) + (c.ascending ? " ascending" : " descending"));
        store->SetPresetListSort(c.column, c.ascending);
        store->RefreshStorePresetList();
        EXPECT_EQ(Listed(), c.order);
    }
    // The instrument column: the list holds the instrument's presets only, so both directions
    // give one order, where every other column tells the two presets apart.
    store->SetPresetListSort(2, true);
    store->RefreshStorePresetList();
    // Which of the two rows comes first is left open; the test asks only that reversing the
    // direction changes nothing.
    const Names byInstrument = Listed();
    EXPECT_EQ(byInstrument.size(), 2u);
    store->SetPresetListSort(2, false);
    store->RefreshStorePresetList();
    EXPECT_EQ(Listed(), byInstrument);
    // No preset is linked to product 3, so picking Gamma must empty the list instead of leaving
    // Beta's presets in it.
    store->packsList.SetSelectedNames({"Gamma"}, true);
    EXPECT_TRUE(results.rows.empty()) << "another pack's presets only";
}

TEST_F(StoreListsTest, SelectPackByNameAndClearNewFlags)
{
    store->SetStoreOpened(true);
    // Selecting by name also asks the page to show the store, hence the "OpenStore" signal.
    store->SelectPackByName("Gamma");
    EXPECT_EQ(page.Last("OpenStore"), "1");
    EXPECT_EQ(store->packsList.GetSelectedNames(), (Names{"Gamma"}));
    // A name that no list holds leaves the earlier selection as it was.
    store->SelectPackByName("Nowhere");
    EXPECT_EQ(store->packsList.GetSelectedNames(), (Names{"Gamma"}));

    // Makes sure there are new packs to clear; otherwise the count of zero below would hold
    // without ClearNewFlags doing anything.
    EXPECT_GT(Count(Db(), "SELECT COUNT(*) FROM Purchasable_Packs WHERE is_new = 1"), 0);
    const int badges = page.badgeRefreshes;
    store->ClearNewFlags();
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Purchasable_Packs WHERE is_new = 1"), 0);
    EXPECT_EQ(page.badgeRefreshes, badges + 1);
}

TEST_F(StoreListsTest, APackOutsideTheFilteredListsIsFoundInTheFreeList)
{
    store->SetStoreOpened(true);
    store->genresController.SetSelectedNames({"Electronic"}, true); // the free list ignores the genres
    // Gamma is a Jazz pack, so the genre filter must have removed it from the pack list. This
    // forces the lookup to go on to the free list.
    ASSERT_EQ(std::count(store->packsList.items.begin(), store->packsList.items.end(), "Gamma"), 0);
    EXPECT_TRUE(store->SelectPackByName("Gamma"));
    EXPECT_EQ(store->freeList.GetSelectedNames(), Names{"Gamma"});
    // The selection belongs to the list where the pack was found, and the current pack is loaded
    // from there.
    EXPECT_TRUE(store->packsList.selected.empty());
    EXPECT_EQ(store->GetCurrentPack().mProductId, 3);
}

TEST_F(StoreListsTest, SelectPackWithThePackViewerSelectsThePackThenItsPreset)
{
    /// Keeps the pack selection each preset pick finds.
    struct PickPage : Testing::RecordingStorePage
    {
        // Must be set before the first preset pick, since calling an empty std::function throws.
        // It lets the page look at the store's selection in the middle of the call.
        std::function<Names()> packs;
        std::vector<Names> packsAtPick;
        void SelectStorePresetByName(const std::string& name) override
        {
            RecordingStorePage::SelectStorePresetByName(name);
            packsAtPick.push_back(packs());
        }
    } pickPage;
    // The new page hands out the same views as the fixture's page, so the lists go on showing in
    // the places the other tests use.
    pickPage.lists = page.lists;
    pickPage.cart = page.cart;
    pickPage.resultList = page.resultList;
    pickPage.packs = [this] { return store->packsList.GetSelectedNames(); };
    store->setStoreComponent(&pickPage);
    store->SetStoreOpened(true);
    Testing::RecordingPackViewer viewer;
    struct Case
    {
        bool withViewer;
        std::string pack, preset;
        Names packsAfter;
        std::vector<std::string> presetsPicked;
        bool opened;
    };
    const std::vector<Case> cases = {
        {true, "Beta", "Beta Lead", {"Beta"}, {"Beta Lead"}, true},
        {true, "Gamma", "", {"Gamma"}, {}, true},
        // A pack no list holds: no preset of another pack's list is picked.
        {true, "Nowhere", "Beta Lead", {}, {}, true},
        {false, "Beta", "Beta Lead", {}, {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pack + (c.withViewer ? " with the viewer" : " without the viewer"));
        // Without a viewer SelectPack is expected to do nothing at all: no pack, no preset and no
        // request to open the store.
        store->setPackViewer(c.withViewer ? &viewer : nullptr);
        // Reset without notification, so that a case does not start from the pack of the one
        // before and no follow-up work mixes into its records.
        store->packsList.SetSelectedNames({}, false);
        pickPage.signals.clear();
        pickPage.presetsSelected.clear();
        pickPage.packsAtPick.clear();
        store->SelectPack(c.pack, c.preset);
        EXPECT_EQ(store->packsList.GetSelectedNames(), c.packsAfter);
        EXPECT_EQ(pickPage.presetsSelected, c.presetsPicked);
        EXPECT_EQ(pickPage.Last("OpenStore"), c.opened ? "1" : "");
        // The loop body runs only where a preset was picked. There the pack must already be
        // selected, because the preset is looked up in that pack's list.
        for (const Names& packs : pickPage.packsAtPick)
            EXPECT_EQ(packs, c.packsAfter) << "the pack is selected before its preset";
    }
    store->setPackViewer(nullptr);
    // The local page is about to be destroyed, so the fixture's page takes its place.
    store->setStoreComponent(&page);
}

TEST_F(StoreListsTest, TheCartIsAFlagOfTheCatalogueRows)
{
    // Another instrument's pack in the cart belongs to that instrument's cart only.
    Db().execute("INSERT INTO Purchasable_Packs (product_id, instrument_id, name, baseline, description, in_cart) "
                 "VALUES (9, " + std::to_string(PresetBrowserController::kInstrumentIndex + 1) +
                 ", 'Zeta', '', '', 1)");
    store->SetStoreOpened(true);
    // Sorted before comparing, as the test does not rely on the order in which the cart's ids are
    // returned.
    std::vector<std::int32_t> inCart = store->GetPacksInCart();
    std::sort(inCart.begin(), inCart.end());
    EXPECT_EQ(inCart, (std::vector<std::int32_t>{4, 5}));
    // Adding a pack updates the cart view and the count at once, with no refresh by the caller.
    store->AddToCart(1);
    EXPECT_EQ(cartView.shown, (Names{"Alpha Sounds", "Delta", "Echo"}));
    EXPECT_EQ(page.cartCount, 3);
    store->RemoveFromCart(4);
    EXPECT_EQ(cartView.shown, (Names{"Alpha Sounds", "Echo"}));

    const auto refreshes = [&]
    { return std::count(page.signals.begin(), page.signals.end(), "StoreInitializing=0"); };
    const auto before = refreshes();
    // 99 is no product of the catalogue: it must not stop the other two from being removed.
    std::vector<std::int32_t> ids = {1, 5, 99};
    store->RemovePacksFromCart(ids);
    EXPECT_TRUE(ids.empty());
    // Three ids cause one refresh, so removing many packs costs no more list runs than removing
    // one.
    EXPECT_EQ(refreshes(), before + 1);
    EXPECT_TRUE(store->GetPacksInCart().empty());
    // An empty cart shows dashes instead of a sum of zero.
    EXPECT_EQ(page.cartTotal, "----");
}

// The packs leave the cart in one update: a row that refuses the change keeps the others in
// the cart too.
TEST_F(StoreListsTest, RemovingSeveralPacksFromTheCartIsOneUpdate)
{
    store->SetStoreOpened(true);
    store->AddToCart(1);
    // Reads the cart through the store on each call and sorts it, so the same check can be made
    // before and after a removal.
    const auto inCart = [&]
    {
        std::vector<std::int32_t> ids = store->GetPacksInCart();
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    ASSERT_EQ(inCart(), (std::vector<std::int32_t>{1, 4, 5}));
    // RAISE(ABORT) undoes what the running statement has changed so far. With one UPDATE over
    // products 1, 4 and 5 the whole removal is undone; with one UPDATE for each pack, 1 and 4
    // would already have left the cart.
    Db().execute("CREATE TRIGGER HoldEcho BEFORE UPDATE OF in_cart ON Purchasable_Packs WHEN OLD.product_id = 5 "
                 "BEGIN SELECT RAISE(ABORT, 'held'); END");
    std::vector<std::int32_t> ids = {1, 4, 5};
    store->RemovePacksFromCart(ids);
    EXPECT_EQ(inCart(), (std::vector<std::int32_t>{1, 4, 5}));
    Db().execute("DROP TRIGGER HoldEcho");
    // Filled again because a removal empties the vector it is given.
    ids = {1, 4, 5};
    store->RemovePacksFromCart(ids);
    EXPECT_TRUE(inCart().empty());
}

TEST_F(StoreListsTest, AGenreChangeRefreshesTheStoreListsOnly)
{
    store->SetStoreOpened(true);
    // A reference into the model, not a copy, so the sizes checked below are those of the results
    // the browser really holds. The single placeholder row vanishes if the results are run again.
    std::vector<ResultRow>& browserResults = store->GetModel().results;
    browserResults.assign(1, ResultRow{}); // what the browser lists now
    const std::size_t signals = page.signals.size();
    store->genresController.SetSelectedNames({"Jazz"}, true);
    EXPECT_GT(page.signals.size(), signals);
    EXPECT_EQ(packsView.shown, (Names{"Gamma"}));
    EXPECT_EQ(browserResults.size(), 1u) << "the browser's results are not run again";
    const std::size_t after = page.signals.size();
    // A browser filter while the store is open: the browser's results (none in this library)
    // are run again, the store lists are not.
    store->banks.SetSelectedNames({"Beta"}, true);
    // The number of signals stands for refreshes of the store page: the genre raised it, and the
    // bank filter must leave it alone.
    EXPECT_EQ(page.signals.size(), after);
    EXPECT_TRUE(browserResults.empty());
}

TEST_F(StoreListsTest, ClosingRunsTheBrowserResultsAgainAndMarksEveryPackSeen)
{
    store->SetStoreOpened(true);
    ASSERT_GT(Count(Db(), "SELECT COUNT(*) FROM Purchasable_Packs WHERE is_new = 1"), 0);
    // The marker row has to be gone after the closing, which shows that the browser's own
    // statement was run again.
    store->GetModel().results.assign(1, ResultRow{}); // what the browser listed before
    store->SetStoreOpened(false);
    // The callback is called directly, so the delayed close happens here without waiting for its
    // timer.
    store->timerCallback(SoundStoreController::kCloseTimer); // the delayed close
    ASSERT_FALSE(store->IsStoreOpen());
    EXPECT_TRUE(store->GetModel().results.empty()) << "the browser shows its own results again";
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Purchasable_Packs WHERE is_new = 1"), 0);
}

TEST_F(StoreListsTest, StoreFiltersOfKindsFiveAndSixCallTheStore)
{
    store->SetStoreOpened(true);
    Testing::RecordingPackViewer viewer;
    store->setPackViewer(&viewer);
    // A store preset is known by name through this table. "Beta Lead" leads to product 2, and the
    // product leads to the pack Beta.
    Db().execute("INSERT INTO Purchasable_Packs_Presets (product_id, name) VALUES (2, 'Beta Lead')");
    ASSERT_EQ(store->GetStoreFilterOwner(), store.get());
    struct Case
    {
        std::int64_t kind;
        std::string name;
        Names genresBefore, subgenresBefore;
        Names genresAfter, subgenresAfter, packsAfter;
        std::vector<std::string> presetsShown;
    };
    // The columns are kind, name, the genres and subgenres before, the genres, subgenres and packs
    // after, and the presets shown. In the first two cases the name is also that of a chosen genre
    // or subgenre, so treating it as a genre filter would remove it.
    const std::vector<Case> cases = {
        // A store bank only selects the pack of that name: a chosen genre or subgenre of the
        // same name stays chosen, and a name no pack has selects nothing.
        {SearchFilters::kStoreBank, "Jazz", {"Electronic", "Jazz"}, {}, {"Electronic", "Jazz"}, {}, {}, {}},
        {SearchFilters::kStoreBank, "Techno", {}, {"Techno"}, {}, {"Techno"}, {}, {}},
        {SearchFilters::kStoreBank, "Gamma", {"Jazz"}, {}, {"Jazz"}, {}, {"Gamma"}, {}},
        // A store preset: its pack is selected and the preset shown.
        {SearchFilters::kStorePreset, "Beta Lead", {}, {}, {}, {}, {"Beta"}, {"Beta Lead"}},
        {SearchFilters::kStorePreset, "No Such Preset", {}, {}, {}, {}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from a known selection, set without notification so that no signals or
        // loads are caused before the filter is toggled.
        store->packsList.SetSelectedNames({}, false);
        store->genresController.SetSelectedNames(c.genresBefore, false);
        store->subgenresController.SetSelectedNames(c.subgenresBefore, false);
        page.presetsSelected.clear();
        // The filter carries the store as the controller it calls. Toggling one of the two store
        // kinds goes there and leaves the browser's filters alone.
        ActiveFilter(c.kind, c.name, store.get(), store->GetStoreFilterOwner()).Toggle();
        EXPECT_EQ(store->genresController.GetSelectedNames(), c.genresAfter);
        EXPECT_EQ(store->subgenresController.GetSelectedNames(), c.subgenresAfter);
        EXPECT_EQ(store->packsList.GetSelectedNames(), c.packsAfter);
        EXPECT_EQ(page.presetsSelected, c.presetsShown);
    }

    // Without a pack viewer a store preset still selects its pack, with no preset to show.
    store->setPackViewer(nullptr);
    store->packsList.SetSelectedNames({}, false);
    page.presetsSelected.clear();
    ActiveFilter(SearchFilters::kStorePreset, "Beta Lead", store.get(), store->GetStoreFilterOwner()).Toggle();
    EXPECT_EQ(store->packsList.GetSelectedNames(), (Names{"Beta"}));
    EXPECT_TRUE(page.presetsSelected.empty());
    store->setPackViewer(&viewer);

    // Without a store controller the store kinds do nothing.
    store->packsList.SetSelectedNames({}, false);
    // The same filter with a null store controller must be a harmless no-op, both for presets here
    // and for banks below.
    ActiveFilter(SearchFilters::kStorePreset, "Beta Lead", store.get(), nullptr).Toggle();
    EXPECT_TRUE(store->packsList.GetSelectedNames().empty());
    EXPECT_TRUE(page.presetsSelected.empty());
    store->genresController.SetSelectedNames({"Jazz"}, false);
    ActiveFilter(SearchFilters::kStoreBank, "Jazz", store.get(), nullptr).Toggle();
    EXPECT_EQ(store->genresController.GetSelectedNames(), (Names{"Jazz"}));

    // The active-filter strip's model: removing a store bank's entry goes to the store, which
    // selects that pack and leaves the chosen genre alone.
    ActiveFiltersModel& model = store->GetActiveFilters();
    // Both pointers are filled in before an entry is added, since the entry is built with them and
    // uses them when it is removed.
    model.owner = store.get();
    model.storeController = store->GetStoreFilterOwner();
    store->packsList.SetSelectedNames({}, false);
    model.Add(ActiveFilter(SearchFilters::kStoreBank, "Gamma", model.owner, model.storeController));
    // Removing with true also toggles the entry, and for a store bank this means selecting its
    // pack. Gamma is therefore selected by the removal, while the strip ends up empty.
    model.RemoveAt(0, true);
    EXPECT_EQ(store->packsList.GetSelectedNames(), (Names{"Gamma"}));
    EXPECT_EQ(store->genresController.GetSelectedNames(), (Names{"Jazz"}));
    EXPECT_TRUE(model.entries.empty());
    store->setPackViewer(nullptr);
}

/// Presets of four types in the library, for the keyboard's browse-filter encoder.
class StoreBrowseTest : public Testing::StoreFixture
{
protected:
    // The types sort as Bass, Keys, Lead, Pad. Four values are needed to tell a step of one from a
    // step of two in both directions.
    void WriteLibrary() override
    {
        for (const char* type : {"Bass", "Keys", "Lead", "Pad"})
            Testing::WritePresetFile(root, "Alpha", std::string(type) + " One", true, kProductInstrumentId, type, "");
    }
};

// While the open store page shows a pack, the encoder steps the browse filter one value per
// turn whatever the caller asks; otherwise the turn's step goes as it comes.
TEST_F(StoreBrowseTest, AnOpenStorePageStepsTheFilterOneValuePerTurn)
{
    store->WaitForPopulation();
    store->Init(false);
    store->PrepareFirstDisplay();
    store->RefreshResults(true, false);
    store->EnterBrowseMode({});
    // Browsing may start at the root level, where the encoder chooses among filters. One press
    // then enters the filter, so the turns below step through its values.
    if (store->GetBrowseTexts().title == "Root")
        store->OnBrowsePress({}, true);
    ASSERT_EQ(store->GetBrowseTexts().item, "Bass");
    // With no store page bound a turn of 2 moves two values, from Bass past Keys to Lead.
    EXPECT_EQ(store->OnBrowseTurn({2, 0.0f}, false).item, "Lead");

    store->setStoreComponent(&page);
    EXPECT_FALSE(store->ShowsPackView()) << "the page is bound, the store not open";
    store->SetStoreOpened(true);
    ASSERT_TRUE(store->ShowsPackView());
    // From Lead a turn of -2 moves one value, to Keys; two would have given Bass. The turn back of
    // +2 gives Lead and not Pad, whichever flag the caller passes.
    EXPECT_EQ(store->OnBrowseTurn({-2, 0.0f}, false).item, "Keys");
    EXPECT_EQ(store->OnBrowseTurn({2, 0.0f}, true).item, "Lead");
    PresetDataId focused;
    // Browse mode is left and the views are forgotten while the page and the local id still exist.
    store->LeaveBrowseMode(focused, false);
    store->ForgetStoreViews();
}

using StoreOpeningTest = Testing::StoreFixture;

TEST_F(StoreOpeningTest, FirstOpeningWithAnEmptyCatalogue)
{
    Testing::FakePanel panel({"List Packs Filter", "List Types Filter"});
    store->setBrowserComponent(&panel);
    store->setStoreComponent(&page);
    store->SetStoreOpened(true);
    // The catalogue is empty, so the first opening asks the manager for it, and the page shows the
    // store as initializing until packs arrive.
    EXPECT_EQ(manager.catalogueRequests, 1);
    EXPECT_EQ(page.Last("StoreInitializing"), "1");
    EXPECT_EQ(manager.prefs.at({SoundStoreController::kPacksViewedPref, 0}), 0.0f);
    EXPECT_TRUE(fs::is_directory(store->GetTemporaryFolder()));
    EXPECT_EQ(page.cartTotal, "----");
    store->SetStoreOpened(false);
    // The closing has to be complete before the store is opened again; otherwise the second
    // opening would only cancel the pending close.
    Pump(100);
    store->SetStoreOpened(true);
    EXPECT_EQ(manager.catalogueRequests, 1); // only the first opening asks
    store->resetBrowserComponent();
}

TEST_F(StoreOpeningTest, CloseThenOpenWithinTheDelayChangesNothing)
{
    store->setStoreComponent(&page);
    store->SetStoreOpened(true);
    store->SetSearchText("kept");
    // This close is still waiting for its delay when the next line opens the store again. The pump
    // then gives a close that was not cancelled the time to run, and it would clear the search
    // text.
    store->SetStoreOpened(false);
    store->SetStoreOpened(true);
    Pump(100);
    EXPECT_TRUE(store->IsStoreOpen());
    EXPECT_EQ(store->GetSearchText(), "kept");
    EXPECT_EQ(page.searchBarCleared, 0);

    // Without a reopening the same wait lets the close go through, and only then are the search
    // text and the page's search bar cleared.
    store->SetStoreOpened(false);
    Pump(100);
    EXPECT_FALSE(store->IsStoreOpen());
    EXPECT_EQ(store->GetSearchText(), "");
    EXPECT_EQ(page.searchBarCleared, 1);
}

TEST_F(StoreOpeningTest, AModifiedPresetGoesToATemporaryFileDeletedAtClosing)
{
    // The flag has to be set before the opening, because that is when unsaved changes are written
    // to the temporary file.
    manager.SetModifiedFlag(true);
    store->SetStoreOpened(true);
    const fs::path saved = fs::u8path(store->GetSavedPresetPath());
    ASSERT_FALSE(saved.empty());
    EXPECT_TRUE(fs::exists(saved));
    // A second file in the same folder shows that closing deletes the remembered file and does not
    // empty the folder.
    const fs::path sibling = saved.parent_path() / "Other.tes";
    std::ofstream(sibling) << "x";
    // The current bank decides whether the preset is loaded again. This one is not in the
    // browser's list, so the request must come.
    manager.SetCurrentBank("Not Listed");
    store->SetStoreOpened(false);
    Pump(100);
    EXPECT_FALSE(fs::exists(saved));
    EXPECT_TRUE(fs::exists(sibling));       // only that one file
    ASSERT_FALSE(manager.requests.empty()); // its bank is not listed: the saved preset comes back
    EXPECT_EQ(manager.requests.back().path, saved);
    EXPECT_TRUE(store->GetSavedPresetPath().empty());
}

TEST_F(StoreOpeningTest, ClosingReloadsThePresetOfAnUnlistedBankWithItsModifiedMark)
{
    struct Case
    {
        bool modified;
        const char* bank;
        bool reloaded;
    };
    const Case cases[] = {
        {true, "Not Listed", true},  // unsaved changes come back from the temporary file, still unsaved
        {false, "Not Listed", true}, // the saved preset file comes back as it is
        {true, "Installed", false},  // a factory bank the browser lists stays loaded
        {false, "Installed", false},
        {true, "Mine", true}, // a user bank comes back even though the browser lists it
        {false, "Mine", true},
    };
    // The factory flag tells the two listed banks apart: "Installed" is a factory bank and "Mine"
    // a user bank.
    Db().execute("INSERT INTO Packs (name, factory) VALUES ('Installed', 1), ('Mine', 0)");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.bank) + (c.modified ? " modified" : " saved"));
        manager.requests.clear();
        // Set again for each case, as an earlier opening or closing may have changed what the bank
        // list holds.
        store->banks.items = {"Installed", "Mine"};
        PresetDataId id;
        id.pack = c.bank;
        manager.SetCurrent(id, fs::u8path(tree.Path("Saved.tes")));
        manager.SetModifiedFlag(c.modified);
        store->SetStoreOpened(true);
        // Read while the store is open, since closing clears the remembered path. It is the
        // temporary file for a modified preset and the preset's own file otherwise.
        const fs::path remembered = fs::u8path(store->GetSavedPresetPath());
        store->SetStoreOpened(false);
        Pump(100);
        // These cases expect no request, so there is none whose fields could be checked.
        if (!c.reloaded)
        {
            EXPECT_TRUE(manager.requests.empty());
            continue;
        }
        ASSERT_EQ(manager.requests.size(), 1u);
        const PresetLoadRequest& request = manager.requests.back();
        EXPECT_EQ(request.path, remembered);
        EXPECT_EQ(request.slot, 0u);
        EXPECT_EQ(request.readFlags, 2u);
        EXPECT_EQ(request.asynchronous, 0u);
        // Unsaved changes must come back marked as unsaved. For a preset that was not modified the
        // mark stays off.
        EXPECT_EQ(request.markModified, c.modified);
    }
}

TEST_F(StoreOpeningTest, QuickStepsLoadOnlyTheLastRow)
{
    // Four rows, of which the first three get a name and a file. Row 3 keeps an empty path and
    // serves the last part of the test.
    std::vector<StorePresetRow> rows(4);
    for (std::size_t i = 0; i < 3; ++i)
    {
        rows[i].presetName = "P" + std::to_string(i);
        rows[i].filePath = tree.Path("P" + std::to_string(i) + ".tes");
        std::ofstream(rows[i].filePath) << "x";
    }
    store->setStoreComponent(&page);
    store->SetStoreOpened(true);
    // The rows are put in after the opening, so that filling the list on opening cannot replace
    // them.
    results.rows = rows;
    const std::size_t before = manager.requests.size();
    EXPECT_EQ(store->StepToPreviousResult(false), -1); // nothing selected: nothing moves up
    EXPECT_EQ(results.current, -1);
    for (int i = 0; i < 3; ++i)
        store->SelectNextPreset(false);
    EXPECT_EQ(results.current, 2);
    EXPECT_EQ(page.comments, (std::vector<std::int32_t>{0, 1, 2}));
    // The steps only restart the load timer; its end loads the row reached last.
    EXPECT_EQ(manager.requests.size(), before);
    ASSERT_TRUE(store->isTimerRunning(SoundStoreController::kLoadStoreResultTimer));
    EXPECT_EQ(store->getTimerInterval(SoundStoreController::kLoadStoreResultTimer),
              SoundStoreController::kLoadStoreResultDelayMs);
    // Calling the callback stands for the end of the delay. It stops its own timer, so one series
    // of steps gives one load.
    store->timerCallback(SoundStoreController::kLoadStoreResultTimer);
    EXPECT_FALSE(store->isTimerRunning(SoundStoreController::kLoadStoreResultTimer));
    ASSERT_EQ(manager.requests.size(), before + 1);
    EXPECT_EQ(manager.requests.back().path, fs::path(rows[2].filePath));
    // Row 2 becomes the selection at the load; the steps before moved only the current row.
    EXPECT_EQ(results.selection, (std::vector<std::int32_t>{2}));

    // Row 3 has no path: selected, not loaded; past the last row nothing moves.
    store->StepToNextResult(false);
    EXPECT_EQ(results.current, 3);
    // The timer may or may not have been started for a row without a path. Either way, no further
    // request may result.
    if (store->isTimerRunning(SoundStoreController::kLoadStoreResultTimer))
        store->timerCallback(SoundStoreController::kLoadStoreResultTimer);
    EXPECT_EQ(manager.requests.size(), before + 1);
    store->StepToNextResult(false);
    EXPECT_EQ(results.current, 3);
}

TEST_F(StoreOpeningTest, AStepStartsFromTheCurrentRowElseTheFirstSelectedOne)
{
    store->setStoreComponent(&page);
    store->SetStoreOpened(true);
    // Empty rows are enough here, because only the movement is checked and no load is allowed to
    // run.
    results.rows.assign(4, StorePresetRow{});
    struct Case
    {
        std::int32_t current;
        std::vector<std::int32_t> selection;
        std::int32_t step;
        std::int32_t after; ///< the current row afterwards
        bool moved;
    };
    // With no current row the lowest selected row is the start, not the one selected first: from
    // {2, 1} the start is 1, so a step down gives 2 and a step up gives 0. A step beyond the first
    // row leaves the current row unchanged.
    const Case cases[] = {
        {-1, {2, 1}, 1, 2, true},  // the first selected row is 1
        {-1, {2, 1}, -1, 0, true},
        {1, {3}, 1, 2, true},      // the current row goes before the selection
        {0, {}, -1, 0, false},     // nothing above row 0
        {-1, {0}, -1, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.current) + " step " + std::to_string(c.step));
        results.current = c.current;
        results.selection = c.selection;
        page.comments.clear();
        if (c.step > 0)
            store->StepToNextResult(false);
        else
            store->StepToPreviousResult(false);
        EXPECT_EQ(results.current, c.after);
        EXPECT_EQ(page.comments, c.moved ? std::vector<std::int32_t>{c.after} : std::vector<std::int32_t>{});
        // The load timer is started only by a step that moves.
        EXPECT_EQ(store->isTimerRunning(SoundStoreController::kLoadStoreResultTimer), c.moved);
        // Stopped so that a case that does not move cannot find the timer still running from the
        // case before.
        store->stopTimer(SoundStoreController::kLoadStoreResultTimer);
    }
}

TEST_F(StoreOpeningTest, ThePacksViewedCountIsKeptOnlyWithABrowserView)
{
    // Only the store page is bound, with no browser panel, so the opening must not write the count
    // at all: the entry is absent, not zero.
    store->setStoreComponent(&page);
    store->SetStoreOpened(true);
    EXPECT_EQ(manager.prefs.count({SoundStoreController::kPacksViewedPref, 0}), 0u);
}

TEST_F(StoreOpeningTest, AnUncreatableTemporaryFolderIsLogged)
{
    const fs::path parent = store->GetTemporaryFolder().parent_path();
    ASSERT_FALSE(fs::exists(parent));
    // The folder above has to exist so that a plain file can be put where the parent of the
    // temporary folder should go. Creating a directory below a file then fails.
    fs::create_directories(parent.parent_path());
    std::ofstream(parent) << "a file where the folder goes";
    LogCapture log({"init"});
    store->setStoreComponent(&page);
    store->SetStoreOpened(true);
    EXPECT_TRUE(log.Contains("SoundStoreController: failed to create temporary directory: "));
    // The failure is logged but does not stop the store from opening.
    EXPECT_TRUE(store->IsStoreOpen());
    fs::remove(parent);
}

/// The resources folder reached through a short link whose real path is longer than the
/// system's path limit: the temporary folder is made and found, its canonical path cannot be had.
class StoreDeepResourcesTest : public Testing::StoreFixture
{
protected:
    // 24 nested folders with names of 200 characters make a real path of more than 4800
    // characters, above Linux's limit of 4096. Resolving the last link goes through the 23 before
    // it, which stays below the 40 links Linux will follow.
    static constexpr int kLinks = 24;

    // The links lie side by side in one folder, so each is a short path to a folder at any depth.
    fs::path Link(int i) const { return deep / ("s" + std::to_string(i)); }
    /// The folder that link `i` names, through the link before it.
    fs::path Folder(int i) const { return (i == 0 ? deep : Link(i - 1)) / std::string(200, 'd'); }

    void SetUp() override
    {
        for (int i = 0; i < kLinks; ++i)
        {
            // Each folder is created through the link to the one above it, so the path passed to
            // the system stays short while the real path grows by 201 characters a level.
            fs::create_directory(Folder(i));
            fs::create_directory_symlink(Folder(i), Link(i));
        }
        // Must be set before the base SetUp, which builds the store on this resources folder.
        resources = Link(kLinks - 1).string();
        StoreFixture::SetUp();
    }
    void TearDown() override
    {
        // The fixture is taken down first, so that the store is finished with the folder before
        // its links disappear.
        StoreFixture::TearDown();
        // From the deepest folder up, each through a short path: from the top the paths are too long.
        std::error_code error;
        // The deepest folder holds whatever the store made there, so its contents are removed with
        // everything below them. The error argument keeps a failure from throwing during clean-up.
        for (const fs::directory_entry& entry : fs::directory_iterator(Link(kLinks - 1), error))
            fs::remove_all(entry.path(), error);
        // Runs from the last level to the first: a folder can be removed only when the one inside
        // it is gone, and it is reached through the link before it, which must still exist.
        for (int i = kLinks - 1; i >= 0; --i)
        {
            fs::remove(Folder(i), error);
            fs::remove(Link(i), error);
        }
    }

    // Initialised when the fixture is constructed, so it is ready before SetUp; the base class
    // holding the tree is constructed earlier.
    fs::path deep = tree.MakeDir("deep");
};

TEST_F(StoreDeepResourcesTest, ATemporaryFolderWithoutCanonicalPathIsLoggedAndGivesTheBaseCondition)
{
    store->SetStoreOpened(true);
    // Through the short link the folder can be created and found. Only working out its canonical
    // path fails, as that path exceeds the limit.
    ASSERT_TRUE(fs::is_directory(store->GetTemporaryFolder()));
    LogCapture log({"soundstore"});
    // Without a canonical path there is no folder to compare files with, so the condition falls
    // back to the plain hidden flag and the error is logged.
    EXPECT_EQ(store->GetVisibilityCondition(false).text, "(pi.hide_in_browser = 0)");
    EXPECT_TRUE(log.HasMessage("soundstore", CLog::kError,
                               "SoundStoreController: temporary directory error: " +
                                   std::make_error_code(std::errc::filename_too_long).message()));
}

TEST_F(StoreOpeningTest, TryingPacksRunsInPreviewModeAndTakesThePacksSamplesBeforeEachLoad)
{
    std::vector<std::string> told;
    // Both handlers write to one list, and the second also notes how many loads had been requested
    // at that moment, which makes the order of events visible.
    store->SetPreviewHandlers([&](bool on) { told.push_back(on ? "preview on" : "preview off"); },
                              [&] { told.push_back("pack samples, loads " + std::to_string(manager.requests.size())); });
    StorePresetRow row;
    row.presetName = "P0";
    row.filePath = tree.Path("P0.tes");
    std::ofstream(row.filePath) << "x";
    store->setStoreComponent(&page);
    store->SetStoreOpened(true);
    ASSERT_EQ(told, (std::vector<std::string>{"preview on"}));
    results.rows = {row};
    // The delayed load takes the current row, so it is set by hand in place of a step through the
    // list.
    results.current = 0;
    const std::size_t before = manager.requests.size();
    store->timerCallback(SoundStoreController::kLoadStoreResultTimer); // the delayed load of the row
    ASSERT_EQ(manager.requests.size(), before + 1);
    store->timerCallback(SoundStoreController::kCloseTimer); // the delayed close
    EXPECT_FALSE(store->IsStoreOpen());
    // The sample handler saw the number of loads from before this one, so it ran ahead of the
    // request. Preview mode ends with the delayed close, not with the load.
    EXPECT_EQ(told, (std::vector<std::string>{"preview on", "pack samples, loads " + std::to_string(before),
                                              "preview off"}));
    // The handlers capture local variables by reference and must be removed before those are gone.
    store->SetPreviewHandlers({}, {});
}

TEST_F(StoreOpeningTest, TemporaryFolderPresetsShowWhileOpenAndASiblingFolderDoesNot)
{
    // Tries the store's condition on one made-up preset: the subquery supplies a row named pi with
    // the two columns the condition reads. A count of 1 means that the row passed, and no preset
    // has to be stored.
    const auto visible = [&](const std::string& path, int hidden)
    {
        SqlFragment query("SELECT COUNT(*) FROM (SELECT ? AS file_path, ? AS hide_in_browser) pi WHERE ",
                          {path, std::int64_t{hidden}});
        // The condition is appended as a fragment, so the values it binds follow the two bound
        // above in the right order.
        query.Append(store->GetVisibilityCondition(false));
        return Count(Db(), query) == 1;
    };
    const std::string folder = store->GetTemporaryFolder().generic_string();
    EXPECT_EQ(store->GetVisibilityCondition(false).text, "(pi.hide_in_browser = 0)"); // closed
    store->SetStoreOpened(true);
    // In a LIKE pattern "_" stands for any single character, so an unescaped "re_s" would also
    // match "reXs". The sibling path differs from the temporary folder in just that character and
    // must stay hidden.
    const std::string sibling = tree.Path("reXs") + folder.substr(tree.Path("re_s").size());
    // The preset is marked hidden and is shown only because it lies in the temporary folder of the
    // open store.
    EXPECT_TRUE(visible(folder + "/Pack/Presets/a.tes", 1));
    EXPECT_FALSE(visible(sibling + "/Pack/Presets/a.tes", 1));
    EXPECT_TRUE(visible("/elsewhere/a.tes", 0));
    EXPECT_FALSE(visible("/elsewhere/a.tes", 1));
    // With true the exception for the temporary folder is left out even while the store is open,
    // which gives the same text as for a closed store.
    EXPECT_EQ(store->GetVisibilityCondition(true).text, "(pi.hide_in_browser = 0)");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
