// The store page, built by the real builder on a store controller: the creation checks and the
// required message popup, the cart totals, the collection title, the new-pack badges, the preset
// comment, the Escape step, and binding again after the bound page is gone.

#include "jucecorvanelib/src/SoundStore/views/SoundStore.h"
#include "jucecorvanelib/src/SoundStore/views/StoreResultList.h"

#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/SearchGui.h"
#include "jucecorvanelib/src/SoundStore/views/tests/helpers/StoreViewsGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{
namespace
{

const std::string kPopup = "<message-popup title=\"MessagePopup\" x=\"0\" y=\"0\" w=\"200\" h=\"150\">"
                           "<label title=\"MessagePopup Title\" x=\"0\" y=\"0\" w=\"100\" h=\"20\"/>"
                           "<label title=\"MessagePopup Message\" x=\"0\" y=\"30\" w=\"100\" h=\"20\"/>"
                           "<ibutton title=\"MessagePopup Buttons 1\" x=\"0\" y=\"100\" w=\"100\" h=\"20\"/>"
                           "</message-popup>";

const std::string kPage =
    "<soundstore title=\"Sound Store\" x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
    "<component title=\"Store Home Page\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
    "<component title=\"Sound Store Comments Container\" x=\"0\" y=\"200\" w=\"200\" h=\"40\">"
    "<label title=\"Sound Store Preset Comments\" x=\"0\" y=\"0\" w=\"200\" h=\"20\"/></component>"
    "</soundstore>"
    "<component title=\"Store Cart Popup\" x=\"0\" y=\"0\" w=\"100\" h=\"40\">"
    "<label title=\"Store Cart Nb Banks\" x=\"0\" y=\"0\" w=\"100\" h=\"20\"/>"
    "<label title=\"Store Cart Total\" x=\"0\" y=\"20\" w=\"100\" h=\"20\"/></component>"
    "<component title=\"Toolbar_New_Packs\" x=\"0\" y=\"0\" w=\"20\" h=\"20\">"
    "<label title=\"Toolbar_New_Packs_Count\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/></component>"
    "<component title=\"Left_Panel_SoundStore_New_Packs\" x=\"0\" y=\"0\" w=\"20\" h=\"20\">"
    "<label title=\"Left_Panel_SoundStore_New_Packs_Count\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/></component>"
    "<component title=\"Offline Popup\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/>";

class StorePageTest : public test::StoreViewsGui
{
protected:
    SoundStore& BuildPage() { return BuildView<SoundStore>(kPage + kPopup, "Sound Store"); }
    std::string Text(const std::string& name) { return Part(name).GetText(); }
};

TEST_F(StorePageTest, BadGuisGiveTheirErrors)
{
    mWithMessagePopup = false;
    Testing::RecordingPresetManager plain;
    ExpectLocatedText(Build(&plain, kPage + kPopup), "Can't use the SoundStore if there's no SoundStoreController !",
                      "jucecorvanelib/src/SoundStore/SoundStore");
    EXPECT_NE(Build(&manager, kPage).find("MessagePopup"), std::string::npos) << "the popup is required";
    const std::string wrong = Build(&manager, kPage + "<label title=\"MessagePopup\" x=\"0\" y=\"0\" w=\"9\" h=\"9\"/>");
    EXPECT_NE(wrong.find("[SoundStore]"), std::string::npos) << wrong;
    EXPECT_NE(wrong.find("has wrong type."), std::string::npos) << wrong;
    // Without "Sound Banks Viewport" the page still builds.
    EXPECT_EQ(Build(&manager, kPage + kPopup), "");
}

TEST_F(StorePageTest, CartTotalsCollectionAndBadges)
{
    SoundStore& page = BuildPage();
    EXPECT_EQ(mStore->GetStorePage(), &page);
    std::vector<int> counts;
    auto connection = test::ListenTo<void(int)>(page, "CartCount", [&](int n) { counts.push_back(n); });
    for (const auto& [count, text] : std::vector<std::pair<int, std::string>>{{0, "0 bank"}, {1, "1 bank"}, {2, "2 banks"}})
    {
        page.ShowCartTotals(count, "$ 1");
        EXPECT_EQ(Text("Store Cart Nb Banks"), text);
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Text("Store Cart Total"), "$ 1");

    std::vector<std::string> titles;
    auto title = test::ListenTo<void(const std::string&)>(page, "CollectionTitle",
                                                          [&](const std::string& t) { titles.push_back(t); });
    page.ShowCollectionState(true, true);
    page.ShowCollectionState(true, false);
    EXPECT_EQ(titles, (std::vector<std::string>{"SEARCH RESULTS", "LATEST BANKS"}));

    // 150 new packs: "99+" on both new-pack badges, shown; none: hidden.
    std::vector<PresetPackInfo> packs;
    for (int id = 1; id <= 150; ++id)
    {
        packs.push_back(Testing::MakePack(id, "Pack " + std::to_string(id)));
        packs.back().mIsNew = true;
        packs.back().ComputeHash();
    }
    mStore->UpdatePurchasablePacks(packs);
    mStore->GetModel().GetDatabase().execute(SqlFragment("UPDATE Purchasable_Packs SET is_new=1"));
    page.RefreshNewBadges();
    for (const char* badge : {"Toolbar_New_Packs", "Left_Panel_SoundStore_New_Packs"})
    {
        EXPECT_EQ(Text(std::string(badge) + "_Count"), "99+") << badge;
        EXPECT_TRUE(mBuilder->FindComponent(badge)->isVisible()) << badge;
    }
    mStore->GetModel().GetDatabase().execute(SqlFragment("UPDATE Purchasable_Packs SET is_new=0"));
    page.RefreshNewBadges();
    EXPECT_FALSE(mBuilder->FindComponent("Toolbar_New_Packs")->isVisible());
}

TEST_F(StorePageTest, TheHeadersDirectionSortsThePresetList)
{
    SoundStore& page = BuildPage();
    page.OnSortChanged(2, 0, true); // the header's flag is "descending"
    EXPECT_EQ(mStore->GetPresetSortColumn(), 2);
    EXPECT_FALSE(mStore->IsPresetSortAscending());
    page.OnSortChanged(1, 0, false);
    EXPECT_TRUE(mStore->IsPresetSortAscending());
    page.OnSortChanged(3, 0, true);
    page.PreparePackPage(); // a pack page opens on the first column, ascending
    EXPECT_EQ(mStore->GetPresetSortColumn(), 0);
    EXPECT_TRUE(mStore->IsPresetSortAscending());
}

TEST_F(StorePageTest, CommentEscapeAndRebinding)
{
    SoundStore& page = BuildPage();
    page.ShowPresetComment("warm pad");
    EXPECT_EQ(Text("Sound Store Preset Comments"), "warm pad");
    EXPECT_TRUE(mBuilder->FindComponent("Sound Store Comments Container")->isVisible());
    page.ShowPresetComment("");
    EXPECT_FALSE(mBuilder->FindComponent("Sound Store Comments Container")->isVisible());

    std::vector<std::string> order;
    auto closePack = test::ListenTo<void()>(page, "ClosePackPage", [&] { order.push_back("ClosePackPage"); });
    auto closeStore = test::ListenTo<void()>(page, "CloseStore", [&] { order.push_back("CloseStore"); });
    page.CloseOnEscape();
    EXPECT_EQ(order, (std::vector<std::string>{"ClosePackPage", "CloseStore"}));

    // A rebuilt GUI's page binds again once the first page is gone.
    closePack.disconnect();
    closeStore.disconnect();
    SoundStore& second = BuildPage();
    EXPECT_EQ(mStore->GetStorePage(), &second);
    EXPECT_TRUE(second.IsBound());
}

TEST_F(StorePageTest, TheSearchDialogOfTheStoreKeepsItsControllerForTheStoreRow)
{
    auto& dialog = BuildView<SearchResultDialog>(kPage + kPopup + test::SearchResultDialogXml(), "SearchResultDialog");
    EXPECT_EQ(dialog.GetStoreController(), mStore);
    EXPECT_EQ(mStore->GetStoreFilterOwner(), mStore);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
