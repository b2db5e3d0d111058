// The store page, built by the real builder on a store controller: the creation checks and the
// required message popup, the cart totals, the collection title, the new-pack badges, the preset
// comment, the Escape step, and binding again after the bound page is gone.

#include "jucecorvanelib/src/SoundStore/SoundStoreController.h"
#include "jucecorvanelib/src/SoundStore/views/SoundStore.h"
#include "jucecorvanelib/src/SoundStore/views/StoreResultList.h"

#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/SearchGui.h"
#include "jucecorvanelib/src/SoundStore/views/tests/helpers/StoreViewsGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"

#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{
namespace
{

// The popup markup is kept apart from the page markup so that a test can build the page without
// it; the creation checks rely on that split.
const std::string kPopup = "<message-popup title=\"MessagePopup\" x=\"0\" y=\"0\" w=\"200\" h=\"150\">"
                           "<label title=\"MessagePopup Title\" x=\"0\" y=\"0\" w=\"100\" h=\"20\"/>"
                           "<label title=\"MessagePopup Message\" x=\"0\" y=\"30\" w=\"100\" h=\"20\"/>"
                           "<ibutton title=\"MessagePopup Buttons 1\" x=\"0\" y=\"100\" w=\"100\" h=\"20\"/>"
                           "</message-popup>";

// Only the home page and the comments container sit inside the soundstore element. The cart popup
// and the new-pack badges are its siblings, so the page has to reach them by title across the
// whole GUI, not among its own children. The markup holds no preset list, so tests that need rows
// or a sort header use StorePageWithPresetList instead.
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

/// The page with the store preset list and its header (two sort buttons) among its children,
/// and the new free-pack badge.
std::string StorePageWithPresetList()
{
    // The sort buttons are numbered from 1 in their titles, while the columns they drive are
    // numbered from 0: "Sort Button 1" sorts column 0.
    const std::string header =
        "<storeresultlistheader title=\"Store PRL Header\" x=\"0\" y=\"250\" w=\"400\" h=\"24\" font=\"DejaVu Sans\""
        " fontsize-title=\"12\" fontsize=\"11\" title-color=\"#FFFFFFFF\" header-color=\"#FF909090\""
        " bar-color=\"#FF00FF00\" scrollbar-width=\"6\" row-height=\"20\" bg-hover-color=\"#FF203040\""
        " bg-active-color=\"#FF4060A0\" text-hover-color=\"#FFFFFF00\" text-active-color=\"#FF00FFFF\""
        " text-color-grey=\"#FF808080\">"
        "<button title=\"Store PRL Header Sort Button 1\" x=\"0\" y=\"0\" w=\"90\" h=\"24\"/>"
        "<button title=\"Store PRL Header Sort Button 2\" x=\"100\" y=\"0\" w=\"90\" h=\"24\"/>"
        "</storeresultlistheader>"
        "<storeresultlist title=\"Store PRL Body\" x=\"0\" y=\"274\" w=\"400\" h=\"26\" font=\"DejaVu Sans\""
        " fontsize-title=\"12\" fontsize=\"11\" title-color=\"#FFFFFFFF\" header-color=\"#FF909090\""
        " bar-color=\"#FF00FF00\" scrollbar-width=\"6\" row-height=\"20\" bg-hover-color=\"#FF203040\""
        " bg-active-color=\"#FF4060A0\" text-hover-color=\"#FFFFFF00\" text-active-color=\"#FF00FFFF\""
        " text-color-grey=\"#FF808080\" bg-color=\"#FF101010\" text-color=\"#FFE0E0E0\"/>";
    std::string page = kPage;
    // Inserting in front of the closing tag makes the header and the list children of the page;
    // appending them would make them siblings. This relies on kPage holding that tag: without it,
    // find would return npos and insert would throw std::out_of_range.
    page.insert(page.find("</soundstore>"), header);
    return page + "<component title=\"Store_New_Free_Packs\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/>";
}

// Calls a slot the way a signal would reach it, by name through the page's slot table, so the
// registered name and signature are tested along with the effect. Signature must be written out at
// the call, because only the argument types are deduced.
template <class Signature, class... Args> void CallPageSlot(SoundStore& page, const std::string& name, Args... args)
{
    DeclarativeUI::SignalSlotEntry entry;
    // A failed ASSERT returns from this helper only. The slot is then not called, the failure is
    // recorded with the slot's name, and the calling test carries on.
    ASSERT_TRUE(page.GetSlot(name, entry)) << name;
    // any_cast needs the exact stored type: a slot registered as void(const std::string&) is not
    // found as void(std::string), and the mismatch throws boost::bad_any_cast.
    boost::any_cast<std::function<Signature>>(entry.value)(args...);
}

class StorePageTest : public test::StoreViewsGui
{
protected:
    SoundStore& BuildPage() { return BuildView<SoundStore>(kPage + kPopup, "Sound Store"); }
    std::string Text(const std::string& name) { return Part(name).GetText(); }
};

TEST_F(StorePageTest, BadGuisGiveTheirErrors)
{
    mWithMessagePopup = false;
    // This preset manager is passed in place of the fixture's own, so the page finds no store
    // controller behind it and has to stop with the located error.
    Testing::RecordingPresetManager plain;
    ExpectLocatedText(Build(&plain, kPage + kPopup), "Can't use the SoundStore if there's no SoundStoreController !",
                      "jucecorvanelib/src/SoundStore/SoundStore");
    EXPECT_NE(Build(&manager, kPage).find("MessagePopup"), std::string::npos) << "the popup is required";
    // Here a component with the right title exists but is a plain label, which must give a
    // different error from a missing popup. The two checks below pin the "[SoundStore]" tag and
    // the "has wrong type." ending, and leave the wording between them free.
    const std::string wrong = Build(&manager, kPage + "<label title=\"MessagePopup\" x=\"0\" y=\"0\" w=\"9\" h=\"9\"/>");
    EXPECT_NE(wrong.find("[SoundStore]"), std::string::npos) << wrong;
    EXPECT_NE(wrong.find("has wrong type."), std::string::npos) << wrong;
    // Without "Sound Banks Viewport" the page still builds.
    EXPECT_EQ(Build(&manager, kPage + kPopup), "");
}

TEST_F(StorePageTest, CartTotalsCollectionAndBadges)
{
    SoundStore& page = BuildPage();
    // Nothing in the test binds the page by hand: building it is enough for the controller to know
    // it.
    EXPECT_EQ(mStore->GetStorePage(), &page);
    std::vector<int> counts;
    auto connection = test::ListenTo<void(int)>(page, "CartCount", [&](int n) { counts.push_back(n); });
    // Zero takes the singular, like one: 0 gives "0 bank", 1 gives "1 bank", and the plural starts
    // at 2.
    for (const auto& [count, text] : std::vector<std::pair<int, std::string>>{{0, "0 bank"}, {1, "1 bank"}, {2, "2 banks"}})
    {
        page.ShowCartTotals(count, "$ 1");
        EXPECT_EQ(Text("Store Cart Nb Banks"), text);
    }
    // Each call emits CartCount once with the raw number, zero included, so a listener also learns
    // that the cart became empty.
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Text("Store Cart Total"), "$ 1");

    std::vector<std::string> titles;
    auto title = test::ListenTo<void(const std::string&)>(page, "CollectionTitle",
                                                          [&](const std::string& t) { titles.push_back(t); });
    // Only the second flag changes between the two calls, so it is the one that picks the title
    // here: true gives "SEARCH RESULTS", false gives "LATEST BANKS".
    page.ShowCollectionState(true, true);
    page.ShowCollectionState(true, false);
    EXPECT_EQ(titles, (std::vector<std::string>{"SEARCH RESULTS", "LATEST BANKS"}));

    // 150 new packs: "99+" on both new-pack badges, shown; none: hidden.
    std::vector<PresetPackInfo> packs;
    for (int id = 1; id <= 150; ++id)
    {
        packs.push_back(Testing::MakePack(id, "Pack " + std::to_string(id)));
        packs.back().mIsNew = true;
        // The hash is computed last, after the pack's fields have been set.
        packs.back().ComputeHash();
    }
    mStore->UpdatePurchasablePacks(packs);
    // The column is written directly so that the number of new packs does not depend on what the
    // update stored in it. The page cannot notice such a write, hence the explicit
    // RefreshNewBadges after it.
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
    SoundStore& page = BuildView<SoundStore>(StorePageWithPresetList() + kPopup, "Sound Store");
    page.OnSortChanged(2, 0, true); // the header's flag is "descending"
    EXPECT_EQ(mStore->GetPresetSortColumn(), 2);
    EXPECT_FALSE(mStore->IsPresetSortAscending());
    page.OnSortChanged(1, 0, false);
    EXPECT_TRUE(mStore->IsPresetSortAscending());
    // Leaves column 3 descending first. After the previous call the direction was already
    // ascending, so without this step the check of the reset direction would prove nothing.
    page.OnSortChanged(3, 0, true);
    page.PreparePackPage(); // a pack page opens on the first column, ascending
    EXPECT_EQ(mStore->GetPresetSortColumn(), 0);
    EXPECT_TRUE(mStore->IsPresetSortAscending());
}

TEST_F(StorePageTest, APackPageStartsItsHeaderOnTheFirstColumnAscending)
{
    BuildView<SoundStore>(StorePageWithPresetList() + kPopup, "Sound Store");
    // The casts are to references, so a component of another type throws std::bad_cast here
    // instead of giving a null pointer later.
    auto& header = dynamic_cast<StoreResultListHeader&>(Part("Store PRL Header"));
    auto& sort1 = dynamic_cast<Button&>(Part("Store PRL Header Sort Button 1"));
    auto& sort2 = dynamic_cast<Button&>(Part("Store PRL Header Sort Button 2"));
    struct SortLog : ResultListHeader::IListener
    {
        void OnSortChanged(int column, int, bool descending) override { sorts.emplace_back(column, descending); }
        std::vector<std::pair<int, bool>> sorts;
    } log;
    header.AddListener(&log);
    // Calls the header's click handler directly with a made-up mouse event, so no real mouse input
    // or message loop is involved.
    const auto click = [&header](Button& button) {
        header.onSmartComponentClicked(&button, DeclarativeUI::MakeDefaultMouseEvent(button));
    };
    // The user sorted the first column descending, then chose the second column.
    click(sort1);
    click(sort2);
    // Column 0 starts out selected and ascending, so clicking it flips it to descending: {0,
    // true}. Clicking another column selects that one and starts it ascending: {1, false}. Column
    // 0 keeps its descending direction in the meantime, which is what the reset below has to
    // clear.
    ASSERT_EQ(log.sorts, (std::vector<std::pair<int, bool>>{{0, true}, {1, false}}));
    ASSERT_EQ(mStore->GetPresetSortColumn(), 1);

    mStore->GetStorePage()->PreparePackPage();
    EXPECT_EQ(header.GetSelectedColumn(), 0u);
    // Selecting column 0 again is not enough, since it was left descending. The stored direction,
    // the glyph on its button, the listeners and the controller's sort must all agree on
    // ascending.
    EXPECT_FALSE(header.GetColumns()[0].mDescending);
    EXPECT_EQ(sort1.GetIcon().mText,
              juce::String::charToString(juce::juce_wchar(ResultListHeader::kSortAscendingGlyph)).toStdString());
    EXPECT_EQ(log.sorts.back(), (std::pair<int, bool>{0, false})) << "the header's listeners are told";
    EXPECT_EQ(mStore->GetPresetSortColumn(), 0);
    EXPECT_TRUE(mStore->IsPresetSortAscending());
    // The next click on the first column turns it descending, from the fresh direction.
    click(sort1);
    // This shows that the reset reached the state the click toggles. Had column 0 still been
    // descending inside the header, this click would have given {0, false}.
    EXPECT_EQ(log.sorts.back(), (std::pair<int, bool>{0, true}));
    EXPECT_FALSE(mStore->IsPresetSortAscending());
    // The log is a local object, so it is taken off the header before it goes out of scope.
    header.RemoveListener(&log);
}

TEST_F(StorePageTest, APackPageStartsWithNoPresetSelectedAndNoComment)
{
    SoundStore& page = BuildView<SoundStore>(StorePageWithPresetList() + kPopup, "Sound Store");
    auto& list = dynamic_cast<StoreResultList&>(Part("Store PRL Body"));
    std::vector<StorePresetRow> rows(2);
    rows[0].presetName = "P0";
    rows[1].presetName = "P1";
    list.SetRows(rows);
    // With false as its second argument, SelectOnly changes the selection without telling the
    // listeners. The comment is therefore put up by hand on the next line, giving PreparePackPage
    // both a selection and a visible comment to clear.
    list.SelectOnly(1, false);
    page.ShowPresetComment("warm");
    ASSERT_TRUE(Part("Sound Store Comments Container").isVisible());
    // The re-sort the header asks for leaves the rows as they are while the catalogue is busy.
    mStore->SetDatabaseBusyProbeForTesting([] { return true; });
    struct SelectionLog : ResultList::IListener
    {
        void OnSelectionChanged(const std::vector<int>& selection) override { selections.push_back(selection); }
        std::vector<std::vector<int>> selections;
    } log;
    list.AddListener(&log);
    int shown = 0;
    auto connection = test::ListenTo<void()>(page, "ShowPackPage", [&] { ++shown; });

    page.PreparePackPage();
    list.RemoveListener(&log);
    mStore->SetDatabaseBusyProbeForTesting({});
    EXPECT_EQ(list.GetRowCount(), 2);
    EXPECT_TRUE(list.GetSelectedRows().empty());
    // The expected value is a list holding one empty selection, not an empty list: the listeners
    // must be called exactly once, with no rows. The rows themselves stay, as the row count above
    // shows.
    EXPECT_EQ(log.selections, (std::vector<std::vector<int>>{{}})) << "the list's listeners are told";
    EXPECT_EQ(Text("Sound Store Preset Comments"), "");
    EXPECT_FALSE(Part("Sound Store Comments Container").isVisible());
    EXPECT_EQ(shown, 1);
}

TEST_F(StorePageTest, TheSlotsOpenFilterAndStop)
{
    mStore->UpdatePurchasablePacks({Testing::MakePack(1, "Alpha"), Testing::MakePack(2, "Beta")});
    SoundStore& page = BuildView<SoundStore>(StorePageWithPresetList() + kPopup, "Sound Store");
    DeclarativeUI::SmartComponent& toolbar = Part("Toolbar_New_Packs");
    DeclarativeUI::SmartComponent& left = Part("Left_Panel_SoundStore_New_Packs");
    DeclarativeUI::SmartComponent& free = Part("Store_New_Free_Packs");
    // All three badges are shown by hand first, so that each one found hidden later was hidden by
    // the slot just called.
    for (DeclarativeUI::SmartComponent* badge : {&toolbar, &left, &free})
        badge->setVisible(true);

    // The argument tells closing (0) from opening (1). Closing leaves the badges alone and starts
    // the close timer. Opening hides the toolbar and left panel badges, but the free-pack badge
    // stays until the free tab itself is opened.
    CallPageSlot<void(int)>(page, "SoundStoreOpened", 0);
    EXPECT_TRUE(toolbar.isVisible());
    EXPECT_TRUE(left.isVisible());
    EXPECT_TRUE(mStore->isTimerRunning(SoundStoreController::kCloseTimer)) << "closing, as the store does";
    CallPageSlot<void(int)>(page, "SoundStoreOpened", 1);
    EXPECT_FALSE(toolbar.isVisible());
    EXPECT_FALSE(left.isVisible());
    EXPECT_TRUE(free.isVisible());
    EXPECT_TRUE(mStore->IsStoreOpen());
    CallPageSlot<void()>(page, "SoundStoreFreeTabOpened");
    EXPECT_FALSE(free.isVisible());

    // The search text is lower case and the pack is "Beta", so the filter ignores case. The text
    // is kept as typed, and "Alpha" drops out of the pack list.
    CallPageSlot<void(const std::string&)>(page, "FilterBanks", std::string("beta"));
    EXPECT_EQ(mStore->GetSearchText(), "beta");
    EXPECT_EQ(mStore->packsList.items, std::vector<std::string>{"Beta"}) << "the lists run again";
    int opened = 0;
    auto connection = test::ListenTo<void()>(page, "OpenStore", [&] { ++opened; });
    CallPageSlot<void(const std::string&)>(page, "OpenPackPage", std::string("Beta"));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(mStore->packsList.GetSelectedNames(), std::vector<std::string>{"Beta"});
    // The test compares with a count taken just before the call, because earlier steps may have
    // stopped a demo too.
    const int stops = manager.demoStops;
    CallPageSlot<void()>(page, "StopPlayingAudioDemo");
    EXPECT_EQ(manager.demoStops, stops + 1);

    // The page goes while the store is open: the new marks go with it.
    connection.disconnect();
    // Makes sure there are marks to clear; otherwise the zero after the rebuild would hold without
    // the page doing anything.
    ASSERT_GT(Testing::Count(mStore->GetModel().GetDatabase(), "SELECT COUNT(*) FROM Purchasable_Packs WHERE is_new = 1"), 0);
    // Building again replaces the first page, so page and the badge references taken above must
    // not be used after this line.
    BuildPage();
    EXPECT_EQ(Testing::Count(mStore->GetModel().GetDatabase(), "SELECT COUNT(*) FROM Purchasable_Packs WHERE is_new = 1"), 0);
}

TEST_F(StorePageTest, CommentsFollowTheHoveredRowAndAPickedRowLoads)
{
    SoundStore& page = BuildView<SoundStore>(StorePageWithPresetList() + kPopup, "Sound Store");
    auto& list = dynamic_cast<StoreResultList&>(Part("Store PRL Body"));
    std::vector<StorePresetRow> rows(2);
    Database& db = mStore->GetModel().GetDatabase();
    const char* comments[] = {"warm", "cold"};
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        rows[i].presetName = "P" + std::to_string(i);
        rows[i].filePath = tree.Path("P" + std::to_string(i) + ".tes");
        // A small real file is written at each row's path, so the path that a load request carries
        // points to something on disk.
        std::ofstream(rows[i].filePath) << "x";
        // The rows get only a name and a path. The comment exists in the database alone, so the
        // page has to look it up for the row it shows.
        db.execute(SqlFragment("INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, comment, file_path, "
                               "time_last_save) VALUES (?, 1, 1, 1, ?, ?, '0')",
                               {rows[i].presetName, std::string(comments[i]), rows[i].filePath}));
    }
    list.SetRows(rows);
    DeclarativeUI::SmartComponent& box = Part("Sound Store Comments Container");
    struct Case
    {
        int selected; ///< -1: none
        int hovered;
        const char* comment;
    };
    // The hovered row wins over the selected one: selected 0 with hovered 1 shows "cold". With
    // nothing hovered the selected row's comment returns, so 0 and -1 show "warm". With neither,
    // or with hovered row 5 of a two-row list, the text is empty and the box is hidden.
    const Case cases[] = {{-1, 1, "cold"}, {-1, -1, ""}, {0, -1, "warm"}, {0, 1, "cold"}, {-1, 5, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.selected) + " hovered " + std::to_string(c.hovered));
        // The listeners are not told, so the text checked below comes from the OnHoveredRowChanged
        // call alone.
        list.SelectOnly(c.selected, false);
        page.OnHoveredRowChanged(c.hovered);
        EXPECT_EQ(Text("Sound Store Preset Comments"), c.comment);
        EXPECT_EQ(box.isVisible(), std::string(c.comment) != "");
    }

    // A row picked in the list (the down key from row 0) loads its preset and shows its comment.
    page.ShowPresetComment("");
    list.SelectOnly(0, false);
    const std::size_t loads = manager.requests.size();
    // The key moves the selection from row 0 to row 1. Unlike the silent SelectOnly before it,
    // this counts as the user's choice, so exactly one load request follows, for P1.
    ASSERT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    ASSERT_EQ(manager.requests.size(), loads + 1);
    EXPECT_EQ(manager.requests.back().path, std::filesystem::path(rows[1].filePath));
    EXPECT_EQ(Text("Sound Store Preset Comments"), "cold");

    // A selection the program makes, listeners told, loads at most once: the page's own
    // operations load their row themselves, and a bare selection loads nothing.
    struct ProgramCase
    {
        const char* name;
        std::function<void()> select;
        std::size_t loads;
        int row;
    };
    const ProgramCase programCases[] = {
        {"SelectOnly", [&] { list.SelectOnly(1, true); }, 0, 1},
        {"SelectFirstStorePreset", [&] { page.SelectFirstStorePreset(); }, 1, 0},
        {"SelectStorePresetByName", [&] { page.SelectStorePresetByName("P1"); }, 1, 1},
    };
    for (const ProgramCase& c : programCases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts with nothing selected, and the request count is read after this
        // clearing, so only the case's own loads are counted.
        list.SelectOnly(-1, false);
        const std::size_t before = manager.requests.size();
        c.select();
        EXPECT_EQ(list.GetSelectedRows(), (std::vector<std::int32_t>{c.row}));
        ASSERT_EQ(manager.requests.size(), before + c.loads);
        // A case without a load has no request of its own: the last one recorded belongs to an
        // earlier step, so its path is not compared.
        if (c.loads > 0)
        {
            EXPECT_EQ(manager.requests.back().path, std::filesystem::path(rows[c.row].filePath));
        }
    }
}

TEST_F(StorePageTest, AStepOfTheOpenStoreLoadsTheSteppedRowOnce)
{
    BuildView<SoundStore>(StorePageWithPresetList() + kPopup, "Sound Store");
    auto& list = dynamic_cast<StoreResultList&>(Part("Store PRL Body"));
    mStore->SetStoreOpened(true);
    std::vector<StorePresetRow> rows(2);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        rows[i].presetName = "S" + std::to_string(i);
        rows[i].filePath = tree.Path("S" + std::to_string(i) + ".tes");
        std::ofstream(rows[i].filePath) << "x";
    }
    list.SetRows(rows);
    mStore->StepToNextResult(false);
    // The step does not finish the work by itself; the row is loaded from a timer. Counting after
    // the step and before the callback ties the single load to that timer.
    const std::size_t loads = manager.requests.size();
    // The callback is called by hand so the test need not wait. The timer is then stopped, because
    // one still running would call it again and could load the row a second time.
    mStore->timerCallback(SoundStoreController::kLoadStoreResultTimer);
    mStore->stopTimer(SoundStoreController::kLoadStoreResultTimer);
    // Nothing was selected before the step, so stepping forward lands on the first row, not the
    // second.
    EXPECT_EQ(list.GetSelectedRows(), (std::vector<std::int32_t>{0}));
    ASSERT_EQ(manager.requests.size(), loads + 1);
    EXPECT_EQ(manager.requests.back().path, std::filesystem::path(rows[0].filePath));
}

TEST_F(StorePageTest, CommentEscapeAndRebinding)
{
    SoundStore& page = BuildPage();
    page.ShowPresetComment("warm pad");
    EXPECT_EQ(Text("Sound Store Preset Comments"), "warm pad");
    EXPECT_TRUE(mBuilder->FindComponent("Sound Store Comments Container")->isVisible());
    page.ShowPresetComment("");
    EXPECT_FALSE(mBuilder->FindComponent("Sound Store Comments Container")->isVisible());

    // Both signals write into one list, which makes their relative order visible: Escape closes
    // the pack page before the store. Two separate counters could not show that.
    std::vector<std::string> order;
    auto closePack = test::ListenTo<void()>(page, "ClosePackPage", [&] { order.push_back("ClosePackPage"); });
    auto closeStore = test::ListenTo<void()>(page, "CloseStore", [&] { order.push_back("CloseStore"); });
    page.CloseOnEscape();
    EXPECT_EQ(order, (std::vector<std::string>{"ClosePackPage", "CloseStore"}));

    // A rebuilt GUI's page binds again once the first page is gone.
    closePack.disconnect();
    closeStore.disconnect();
    SoundStore& second = BuildPage();
    // The controller must point to the new page, not to the one that is gone, and the new page
    // must regard itself as bound.
    EXPECT_EQ(mStore->GetStorePage(), &second);
    EXPECT_TRUE(second.IsBound());
}

TEST_F(StorePageTest, TheSearchDialogOfTheStoreKeepsItsControllerForTheStoreRow)
{
    // The dialog is built in the same GUI as the store page, so both work with one controller. The
    // dialog must hold that controller, and the controller must still be the owner of its own
    // filter afterwards.
    auto& dialog = BuildView<SearchResultDialog>(kPage + kPopup + test::SearchResultDialogXml(), "SearchResultDialog");
    EXPECT_EQ(dialog.GetStoreController(), mStore);
    EXPECT_EQ(mStore->GetStoreFilterOwner(), mStore);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
