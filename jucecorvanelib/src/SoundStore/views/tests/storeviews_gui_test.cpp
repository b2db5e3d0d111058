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

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    EXPECT_EQ(TileNames(Tiles("Sound Banks List")).size(), 4u);
    EXPECT_EQ(TileNames(Tiles("Store Cart List")), (Names{"Delta"}));
    EXPECT_EQ(TileNames(Tiles("Free Banks List")), (Names{"Gamma"}));
    EXPECT_EQ(Part("Store Cart Nb Banks").GetText(), "1 bank");
    EXPECT_EQ(Part("Store Cart Total").GetText(), "4.99");
    EXPECT_EQ(dynamic_cast<SimpleFilledComponent&>(Part("Store Genres Filter")).GetAllNames(), (Names{"Electronic"}));
    mStore->GetModel().GetDatabase().execute(SqlFragment("UPDATE Purchasable_Packs SET is_new = product_id <= 2"));
    page.RefreshNewBadges();
    EXPECT_EQ(Part("Toolbar_New_Packs_Count").GetText(), "2");
    EXPECT_TRUE(Part("Left_Panel_SoundStore_New_Packs").isVisible());
    EXPECT_FALSE(Part("Store_New_Free_Packs").isVisible()) << "no new free pack";
    Keep(Part("Store Home Page"), "store_home_tiles");

    // A pack chosen: the viewer shows it, with its parents and their images.
    mStore->SelectPackByName("Alpha Sounds");
    dynamic_cast<PackInfoViewer&>(Part("Pack Info Viewer")).OpenComponent();
    EXPECT_EQ(Part("Pack Info Name").GetText(), "Alpha Sounds");
    EXPECT_EQ(Part("Pack Info Instruments").GetText(), "Keys One, Keys Two");
    EXPECT_EQ(dynamic_cast<SimpleFilledComponent&>(Part("Pack Info Inst Icons")).GetAllNames(),
              (Names{test::kStoreData + "/store_icons/21.png", test::kStoreData + "/store_icons/22.png"}));
    EXPECT_NE(Part("Pack Info Icon").GetImagePath("bg-image").find("store_icons/1.png"), std::string::npos);
    Keep(Part("Store Pack Page"), "store_pack_page");
    Keep(Part("Store Cart Popup"), "store_cart");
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
    SoundStore& rebuilt = BuildStore(fixture);
    EXPECT_TRUE(rebuilt.IsBound());
    EXPECT_EQ(mStore->GetStorePage(), &rebuilt);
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
    const std::string noPage = Replaced(Replaced(fixture, "<soundstore ", "<component "), "</soundstore>", "</component>");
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
        {"page without a store", &plain, fixture, SoundStore::kMissingStore},
        {"pack list without a store", &plain, noPage, PurchasablePacksFilter::kMissingStore},
        {"viewer without a store", &plain, noTiles, PackInfoViewer::kMissingStore},
        {"no message popup", &manager, Without(fixture, "<message-popup ", "</message-popup>"),
         "[SoundStore] Mandatory component MessagePopup not found."},
        {"message popup of another type", &manager,
         Replaced(Replaced(fixture, "<message-popup ", "<component "), "</message-popup>", "</component>"),
         "[SoundStore] Mandatory component MessagePopup has wrong type."},
        {"no store font", &manager, Without(fixture, "<string name=\"STORE_FONT\"", "/>"),
         "String constant is missing : STORE_FONT"},
    };
    for (const Case& c : cases)
    {
        const std::string error = BuildDocument(c.presetManager, c.document);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }

    // Without "Sound Banks Viewport" the store builds; the warning is logged once.
    LogCapture log({"browser"});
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
