// The authored store GUI in a window on a virtual X display of the test's own (skipped without
// Xvfb or under AddressSanitizer): real mouse clicks on the tile buttons reach the store (the
// download, and the remove button only in the cart list), a click on a header column makes it
// the sort column, the first store preset takes the keyboard focus and the selection, and the
// Escape step closes the offline popup before the page's two close signals.

#include "jucecorvanelib/src/SoundStore/views/StoreResultList.h"
#include "jucecorvanelib/src/SoundStore/views/tests/helpers/AuthoredStoreGui.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/OnVirtualDisplay.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PeerMouse.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PumpUntil.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

class StoreOnDisplay : public OnVirtualDisplay<AuthoredStoreGui>
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_VIRTUAL_DISPLAY(*display);
        AuthoredStoreGui::SetUp();
        mPage = &BuildStore(ReadStoreGui());
        mStore->SetStoreOpened(true);
        mStore->RefreshStoreLists(true);
        Part("Store Cart Popup").setVisible(true);
        mView.setBounds(0, 0, 800, 600);
        mView.addAndMakeVisible(mRoot);
        mView.addToDesktop(0);
        mView.setVisible(true);
        PumpMessages(60);
    }
    void TearDown() override
    {
        if (mView.isOnDesktop())
            mView.removeFromDesktop();
        mView.removeAllChildren();
        AuthoredStoreGui::TearDown();
    }

    /// A click (down, then up) in the middle of a component.
    void Click(juce::Component& target)
    {
        const juce::Point<float> at = mView.getLocalPoint(&target, target.getLocalBounds().getCentre().toFloat());
        juce::Component* hit = mView.getComponentAt(at.toInt());
        EXPECT_EQ(hit, &target) << target.getName() << " lies under " << (hit ? hit->getName() : juce::String("none"));
        SendPeerMouse(mView, at, false, mTime, 50);
        SendPeerMouse(mView, at, true, mTime, 50);
        SendPeerMouse(mView, at, false, mTime, 50);
        PumpMessages(30);
    }
    DeclarativeUI::SmartComponent& Control(const std::string& list, const std::string& pack, const std::string& suffix)
    {
        PurchasablePacksFilter& tiles = Tiles(list);
        for (std::size_t i = 0; i < tiles.GetItemCount(); ++i)
            if (tiles.GetItem(i)->GetText() == pack)
                if (DeclarativeUI::SmartComponent* control = tiles.GetItem(i)->GetChild(pack + suffix, false))
                    return *control;
        throw std::runtime_error("no control " + pack + suffix + " in " + list);
    }

    juce::Component mView;
    SoundStore* mPage = nullptr;
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

TEST_F(StoreOnDisplay, TileButtonsReachTheStore)
{
    // The download button of a pack not installed starts its download.
    DeclarativeUI::SmartComponent& download = Control("Sound Banks List", "Beta", " download");
    ASSERT_TRUE(download.isShowing());
    Click(download);
    EXPECT_EQ(mStore->GetPackState(2), 5);
    mStore->SetPackDownloading(2, false);

    // The remove button removes from the cart in the cart list only.
    mStore->AddToCart(1);
    mStore->RefreshStoreLists(true);
    Click(Control("Sound Banks List", "Alpha Sounds", " delete"));
    EXPECT_TRUE(mStore->PackIsInCart(1));
    DeclarativeUI::SmartComponent& remove = Control("Store Cart List", "Delta", " delete");
    ASSERT_TRUE(remove.isShowing());
    Click(remove);
    EXPECT_FALSE(mStore->PackIsInCart(4));
    EXPECT_TRUE(mStore->PackIsInCart(1));
}

TEST_F(StoreOnDisplay, AHeaderClickMakesItsColumnTheSortColumn)
{
    Part("Store Cart Popup").setVisible(false);
    Part("Store Home Page").setVisible(false);
    Part("Store Pack Page").setVisible(true);
    auto& header = dynamic_cast<StoreResultListHeader&>(Part("Store PRL Header"));
    ASSERT_GE(header.GetColumns().size(), 2u);
    struct SortLog : ResultListHeader::IListener
    {
        void OnSortChanged(int column, int, bool descending) override { sorts.emplace_back(column, descending); }
        std::vector<std::pair<int, bool>> sorts;
    } log;
    header.AddListener(&log);
    Button* sort = header.GetColumns()[1].mSortButton;
    ASSERT_NE(sort, nullptr);
    ASSERT_TRUE(sort->isShowing());
    Click(*sort);
    EXPECT_EQ(header.GetSelectedColumn(), 1u);
    EXPECT_EQ(log.sorts, (std::vector<std::pair<int, bool>>{{1, false}})) << "the page re-sorts by column 1";
    header.RemoveListener(&log);
}

TEST_F(StoreOnDisplay, SelectFirstStorePresetFocusesTheListAndSelectsRowZero)
{
    Part("Store Cart Popup").setVisible(false);
    Part("Store Home Page").setVisible(false);
    Part("Store Pack Page").setVisible(true);
    auto& list = dynamic_cast<StoreResultList&>(Part("Store PRL Body"));
    std::vector<StorePresetRow> rows(2);
    rows[0].presetName = "First";
    rows[1].presetName = "Second";
    list.SetRows(rows);
    list.setWantsKeyboardFocus(true); // as the GUI's accessibility layer makes it
    mPage->SelectFirstStorePreset();
    EXPECT_TRUE(PumpUntil([&list] { return list.hasKeyboardFocus(true); }));
    EXPECT_EQ(list.GetSelectedRows(), std::vector<std::int32_t>{0});
    mPage->SelectStorePresetByName("Second");
    EXPECT_EQ(list.GetSelectedRows(), std::vector<std::int32_t>{1});
}

TEST_F(StoreOnDisplay, EscapeClosesTheOfflinePopupThenThePackPageAndTheStore)
{
    DeclarativeUI::SmartComponent& offline = Part("Offline Popup");
    offline.setVisible(true);
    std::vector<std::string> order;
    auto pack = ListenTo<void()>(*mPage, "ClosePackPage", [&] { order.push_back("ClosePackPage"); });
    auto store = ListenTo<void()>(*mPage, "CloseStore", [&] { order.push_back(offline.isVisible() ? "open" : "CloseStore"); });
    mPage->CloseOnEscape();
    EXPECT_FALSE(offline.isVisible());
    EXPECT_EQ(order, (std::vector<std::string>{"ClosePackPage", "CloseStore"}));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
