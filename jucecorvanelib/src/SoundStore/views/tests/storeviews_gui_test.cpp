// The authored store GUI (tests/data/store_gui.xml), built by the real builder on a store
// controller: the page binds its parts and the lists show the catalogue's packs; a rebuilt GUI's
// page binds and lists again; GUIs missing a piece give their exact errors. PNGs of the home
// tiles, the pack page and the cart are kept in the snapshot folder.

#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/PresetBrowserViews/SimpleFilledComponent.h"
#include "jucecorvanelib/src/SoundStore/views/PackInfoViewer.h"
#include "jucecorvanelib/src/SoundStore/views/PurchasablePacksFilter.h"
#include "jucecorvanelib/src/SoundStore/views/SoundStore.h"
#include "jucecorvanelib/src/SoundStore/views/StoreResultList.h"
#include "jucecorvanelib/src/SoundStore/views/tests/helpers/AuthoredStoreGui.h"
#include "jucecorvanelib/src/SoundStore/feed/LocalFolderCatalogueFeed.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{
namespace
{

using Names = std::vector<std::string>;
using test::Replaced;
using test::Without;
using StoreGuiTest = test::AuthoredStoreGui;

// The expected pack names and prices come from AuthoredStoreGui::SetUp, which puts packs 1 to 4 in
// the catalogue and marks Delta as in the cart straight in the database. A change to a pack there
// changes the lists, the cart total and the pack page checked here.
TEST_F(StoreGuiTest, TheAuthoredStoreBindsItsPartsAndShowsTheCatalogue)
{
    SoundStore& page = BuildStore(test::ReadStoreGui());
    EXPECT_TRUE(page.IsBound());
    EXPECT_EQ(mStore->GetStorePage(), &page);
    EXPECT_NE(page.GetMessagePopup(), nullptr);
    EXPECT_NE(page.GetResultList(), nullptr);
    EXPECT_NE(page.GetCartList(), nullptr);

    mStore->SetStoreOpened(true);
    mStore->RefreshStoreLists(true);
    // A pack can stand in several lists at once: these four include Delta, which the cart list
    // shows too, and Gamma, which the free list shows too.
    EXPECT_EQ(TileNames(Tiles("Sound Banks List")).size(), 4u);
    EXPECT_EQ(TileNames(Tiles("Store Cart List")), (Names{"Delta"}));
    EXPECT_EQ(TileNames(Tiles("Free Banks List")), (Names{"Gamma"}));
    EXPECT_EQ(Part("Store Cart Nb Banks").GetText(), "1 bank");
    // Delta is the one pack with in_cart = 1, so the total is its 4.99. The comparison is exact,
    // so the space after the amount is part of the expected text.
    EXPECT_EQ(Part("Store Cart Total").GetText(), "4.99 ");
    EXPECT_EQ(dynamic_cast<SimpleFilledComponent&>(Part("Store Genres Filter")).GetAllNames(), (Names{"Electronic"}));
    // There is no WHERE, so the comparison writes 1 or 0 into every row: packs 1 and 2 become new,
    // 3 and 4 do not. Gamma, the one free pack, is number 3, so the badge counts two while the
    // mark for new free packs stays hidden.
    mStore->GetModel().GetDatabase().execute(SqlFragment("UPDATE Purchasable_Packs SET is_new = product_id <= 2"));
    page.RefreshNewBadges();
    EXPECT_EQ(Part("Toolbar_New_Packs_Count").GetText(), "2");
    EXPECT_TRUE(Part("Left_Panel_SoundStore_New_Packs").isVisible());
    EXPECT_FALSE(Part("Store_New_Free_Packs").isVisible()) << "no new free pack";
    // Keep makes the part visible before it paints it and leaves it so; a check on the part's own
    // visibility belongs before this call.
    Keep(Part("Store Home Page"), "store_home_tiles");

    // A pack chosen: the viewer shows it, with its parents and their images.
    mStore->SelectPackByName("Alpha Sounds");
    // No click opens the viewer here, so it is opened by hand. The selection comes first, so that
    // the texts read below are Alpha's.
    dynamic_cast<PackInfoViewer&>(Part("Pack Info Viewer")).OpenComponent();
    EXPECT_EQ(Part("Pack Info Name").GetText(), "Alpha Sounds");
    EXPECT_EQ(Part("Pack Info Instruments").GetText(), "Keys One, Keys Two");
    // The item names are whole image paths: the pack's mIconsFolder and the parent's id, so the
    // parents 21 and 22 give 21.png and 22.png, in the order of mParents.
    EXPECT_EQ(dynamic_cast<SimpleFilledComponent&>(Part("Pack Info Inst Icons")).GetAllNames(),
              (Names{test::kStoreData + "/store_icons/21.png", test::kStoreData + "/store_icons/22.png"}));
    EXPECT_NE(Part("Pack Info Icon").GetImagePath("bg-image").find("store_icons/1.png"), std::string::npos);
    Keep(Part("Store Pack Page"), "store_pack_page");
    Keep(Part("Store Cart Popup"), "store_cart");
}

/// The authored store GUI over the catalogue of a local feed folder.
class FedStoreGuiTest : public test::AuthoredStoreGui
{
protected:
    // The base set-up makes the controller and its four packs, then the update at the end puts the
    // feed's packs in their place. The test relies on that replacement: it expects two tiles and
    // an empty cart, although Delta was in it.
    void SetUp() override
    {
        AuthoredStoreGui::SetUp();
        const std::filesystem::path folder = tree.MakeDir("feed");
        nlohmann::json packs = nlohmann::json::array();
        // The day is id % 9 + 1, which lies between 1 and 9, so with the "0" before it it has two
        // digits: id 11 gives 3 and id 13 gives 5.
        const auto pack = [&](int id, const std::string& name, const std::string& key, const std::string& price,
                              const std::string& base) {
            // nlohmann::json turns a braced list of pairs that begin with a string into an object,
            // and other lists into arrays. The extra braces around the genre make "genres" an
            // array of one object.
            packs.push_back({{"product_id", id},
                             {"name", name},
                             {"product_key", key},
                             {"price", price},
                             {"base_price", base},
                             {"description", name + " description"},
                             {"baseline", name + " line"},
                             {"issued_on", "2021-03-0" + std::to_string(id % 9 + 1)},
                             {"genres", {{{"name", "Keys"}, {"subgenres", {"Piano"}}}}},
                             {"metadata", {{"preset_count", 2}}}});
        };
        pack(11, "Fed Keys", kStoreKey, "US$ 9.99", "US$ 19.99");
        pack(12, "Fed Pads", kStoreKey, "US$ 4.99", "US$ 4.99");
        // The key differs from kStoreKey, which BuildPurchasablePacks is given below, so this pack
        // must not reach the tiles.
        pack(13, "Elsewhere", "OtherProduct", "US$ 1.99", "US$ 1.99");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the feed is asked for it.
        std::ofstream(folder / "catalogue.json") << nlohmann::json({{"packs", packs}}).dump();
        mStore->SetCatalogueFeed(std::make_unique<LocalFolderCatalogueFeed>(folder));
        // The feed has to be set before the request. A fatal failure in SetUp makes GoogleTest
        // skip the test body, so the tiles are not checked against a catalogue that was not read.
        ASSERT_TRUE(mStore->RequestCatalogue());
        mStore->UpdatePurchasablePacks(BuildPurchasablePacks(
            mStore->CopyCatalogue(), kStoreKey, [](std::int32_t id) { return "Parent " + std::to_string(id); },
            [this](std::int32_t id) { return mStore->GetPackPresetNames(id); }));
    }
    // Gives the first extra drawable of that name, or null when the item has none, so a caller can
    // skip an optional drawable with "if" or demand one with ASSERT_NE.
    static const ADrawable* Drawable(const DeclarativeUI::SmartComponent& item, const std::string& name)
    {
        for (int i = 0; i < item.GetNumExtraDrawables(); ++i)
            if (const auto* d = dynamic_cast<const ADrawable*>(item.GetExtraDrawable(i)); d != nullptr && d->GetName() == name)
                return d;
        return nullptr;
    }
};

TEST_F(FedStoreGuiTest, TheFeedsPacksFillTheAuthoredTiles)
{
    BuildStore(test::ReadStoreGui());
    mStore->SetStoreOpened(true);
    mStore->RefreshStoreLists(true);
    PurchasablePacksFilter& tiles = Tiles("Sound Banks List");
    // Sorted because the check is about which packs are shown, not about the list's order.
    Names names = TileNames(tiles);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Names{"Fed Keys", "Fed Pads"})) << "the feed's packs of this product, nothing else";
    EXPECT_TRUE(TileNames(Tiles("Store Cart List")).empty());

    for (std::size_t i = 0; i < tiles.GetItemCount(); ++i)
    {
        EditableButton& tile = *tiles.GetItem(i);
        const std::string name = tile.GetText();
        SCOPED_TRACE(name);
        if (const ADrawable* baseline = Drawable(tile, "Sound Bank Baseline"))
        {
            EXPECT_EQ(baseline->GetText(), name + " line");
        }
        if (const ADrawable* count = Drawable(tile, "Sound Bank Count"))
        {
            EXPECT_EQ(count->GetText(), "2 presets");
        }
        // Not installed: the download button, no downloaded mark, no price while unavailable.
        auto* download = tile.GetChild(name + " download", false);
        ASSERT_NE(download, nullptr);
        EXPECT_TRUE(download->isVisible());
        if (auto* downloaded = tile.GetChild(name + " downloaded", false))
        {
            EXPECT_FALSE(downloaded->isVisible());
        }
        EXPECT_EQ(mStore->GetPresetPackShortInfo(name).mActionState, 2);
        if (const ADrawable* p1 = Drawable(tile, "Sound Bank Price 1"))
        {
            EXPECT_EQ(p1->GetText(), "");
        }

        // The tile paints something over its background.
        juce::Image image(juce::Image::ARGB, std::max(tile.getWidth(), 1), std::max(tile.getHeight(), 1), true,
                          juce::SoftwareImageType());
        {
            // The Graphics ends with this block, before the pixels are read. The image starts out
            // transparent, so each pixel with some alpha below was painted by the tile.
            juce::Graphics g(image);
            tile.paintEntireComponent(g, true);
        }
        int painted = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                painted += image.getPixelAt(x, y).getAlpha() != 0 ? 1 : 0;
        EXPECT_GT(painted, 0) << "a tile that paints nothing";
    }

    // Offered for sale, the reduced pack shows the feed's struck regular price and its price.
    PresetPackShortInfo record = mStore->GetPresetPackShortInfo("Fed Keys");
    // The record is a copy: turning its state from 2 to 0 changes what the tile is told, not the
    // store's own pack.
    record.mActionState = 0;
    for (std::size_t i = 0; i < tiles.GetItemCount(); ++i)
        if (tiles.GetItem(i)->GetText() == "Fed Keys")
        {
            tiles.ShowPackTilePrices(*tiles.GetItem(i), record);
            const ADrawable* p1 = Drawable(*tiles.GetItem(i), "Sound Bank Price 1");
            const ADrawable* p2 = Drawable(*tiles.GetItem(i), "Sound Bank Price 2");
            ASSERT_NE(p1, nullptr);
            ASSERT_NE(p2, nullptr);
            EXPECT_EQ(p2->GetText(), "$ 19.99");
            const std::string shown = p1->GetText();
            // For a text of nothing but spaces the search gives npos, and substr would throw.
            // Taking the smaller of it and the size gives an empty text instead, and the check
            // fails with a readable difference.
            EXPECT_EQ(shown.substr(std::min(shown.find_first_not_of(' '), shown.size())), "$ 9.99");
            EXPECT_GT(shown.size(), std::string("$ 9.99").size()) << "padded right of the struck price";
        }
}

TEST_F(StoreGuiTest, AfterARebuildTheNewPageBindsAndListsItsPacks)
{
    const std::string fixture = test::ReadStoreGui();
    BuildStore(fixture);
    mStore->SetStoreOpened(true);
    mStore->RefreshStoreLists(true);
    ASSERT_EQ(TileNames(Tiles("Sound Banks List")).size(), 4u);

    // The editor's rebuild: the store forgets its views, the old GUI goes, the new one is built.
    mStore->ForgetStoreViews();
    // BuildDocument deletes the old GUI before it builds the new one, so references to the first
    // page or its parts are dead from here on. Tiles and Part look the parts up again by name.
    SoundStore& rebuilt = BuildStore(fixture);
    EXPECT_TRUE(rebuilt.IsBound());
    EXPECT_EQ(mStore->GetStorePage(), &rebuilt);
    // The store is not opened a second time: the controller outlives the rebuild and only its
    // views are new.
    mStore->RefreshStoreLists(true);
    EXPECT_EQ(TileNames(Tiles("Sound Banks List")).size(), 4u);
    EXPECT_EQ(TileNames(Tiles("Store Cart List")), (Names{"Delta"}));
    EXPECT_EQ(Part("Store Cart Nb Banks").GetText(), "1 bank");

    // Without the forgetting step, the old page going away clears the binding all the same.
    SoundStore& again = BuildStore(fixture);
    EXPECT_TRUE(again.IsBound());
    mStore->RefreshStoreLists(true);
    EXPECT_EQ(TileNames(Tiles("Free Banks List")), (Names{"Gamma"}));
}

TEST_F(StoreGuiTest, GuisMissingAPieceGiveTheirErrors)
{
    const std::string fixture = test::ReadStoreGui();
    // Opening and closing tags are renamed together, which keeps the XML well formed. The space
    // after the tag name keeps longer names with the same beginning out of the match.
    const std::string noPage = Replaced(Replaced(fixture, "<soundstore ", "<component "), "</soundstore>", "</component>");
    // This starts from noPage because the page's refusal would be reported instead of a later one.
    // Each document takes away the views that would be refused before the one under test.
    const std::string noTiles = Replaced(Replaced(noPage, "<purchasablepacksfilter ", "<smartfilledcomponent "),
                                         "</purchasablepacksfilter>", "</smartfilledcomponent>");
    Testing::RecordingPresetManager plain;
    struct Case
    {
        const char* what;
        IPresetManager* presetManager;
        std::string document;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"page without a store", &plain, fixture, "Can't use the SoundStore if there's no SoundStoreController !"},
        {"pack list without a store", &plain, noPage,
         "Can't use PurchasablePacksFilter if there's no SoundStoreController !"},
        {"viewer without a store", &plain, noTiles, "Can't use PackInfoViewer if there's no SoundStoreController !"},
        // The store's filter lists need the popup too, and they are told first.
        {"no message popup", &manager, Without(fixture, "<message-popup ", "</message-popup>"),
         "Mandatory component MessagePopup not found."},
        {"message popup of another type", &manager,
         Replaced(Replaced(fixture, "<message-popup ", "<component "), "</message-popup>", "</component>"),
         "[SoundStore] Mandatory component MessagePopup has wrong type."},
        {"no store font", &manager, Without(fixture, "<string name=\"STORE_FONT\"", "/>"),
         "String constant is missing : STORE_FONT"},
    };
    for (const Case& c : cases)
    {
        // The cases use BuildDocument directly, since BuildStore expects an empty error and throws
        // when there is no page.
        const std::string error = BuildDocument(c.presetManager, c.document);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }

    // Without "Sound Banks Viewport" the store builds; the warning is logged once.
    LogCapture log({"browser"});
    // The component stays in the GUI under another title, so only the lookup by name fails. The
    // capture begins after the cases above, so lines logged by their builds are not counted.
    const std::string noViewport = Replaced(fixture, "title=\"Sound Banks Viewport\"", "title=\"Banks Viewport\"");
    SoundStore& page = BuildStore(noViewport);
    EXPECT_TRUE(page.IsBound());
    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("No ZoomableComponent named 'Sound Banks Viewport' found") !=
                                       std::string::npos;
                            }),
              1);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
