// The store's preset list and its header, built by the real builder from their tags: the four
// columns and their texts (the pack in column 4), enabled rows, the spare row, what replacing
// the rows resets, selection with and without notification, and the header's labels.

#include "jucecorvanelib/src/SoundStore/views/SoundStoreViews.h"
#include "jucecorvanelib/src/SoundStore/views/StoreResultList.h"

#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"
#include "jucecorvanelib/src/widgets/lists/tests/helpers/ResultListFixture.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{
namespace
{

// Builds the store preset list and its header with the real builder and checks their layout,
// texts, selection and signals. The rows come from one small factory that gives them fixed texts
// and sets the allowed flag only for the name "Lead", so "Lead" next to "Pad" covers both values
// of the flag. One fixture puts header and list one above the other, which lets their columns be
// compared; the other attaches the list to a zoomable viewport, for the test that is about
// scrolling. Both register the store view creators before they build, since the builder has to
// know the tags, and then keep plain pointers to the components they find by title.
StorePresetRow Row(const std::string& name, const std::string& pack)
{
    StorePresetRow row;
    row.presetName = name;
    row.bankName = pack;
    row.typeName = "Keys";
    row.soundDesigner = "Ann";
    row.instrumentName = "Tessaro3";
    row.filePath = "/presets/" + name;
    row.presetKey = 7;
    row.allowed = name == "Lead";
    return row;
}

// Keeps the reported selections in order, so a test can tell "not told at all" (no entry) from
// "told that nothing is selected" (one empty entry). The list is given its address, so it has to
// be removed before it goes out of scope.
struct SelectionLog : ResultList::IListener
{
    void OnSelectionChanged(const std::vector<int>& rows) override { selections.push_back(rows); }
    std::vector<std::vector<int>> selections;
};

class StoreResultListTest : public test::ResultListBuilderFixture
{
protected:
    void SetUp() override
    {
        ResultListBuilderFixture::SetUp();
        AddSoundStoreViewCreators(*mBuilder);
        std::map<std::string, std::string> list = test::FixtureStyleAttributes();
        // std::map::insert leaves a key that is already there as it is, so these values count only
        // for keys the style attributes do not set. The list starts at y 40, where the header, 40
        // high from y 0, ends.
        list.insert({{"title", "Store PRL Body"}, {"x", "0"}, {"y", "40"}, {"w", "400"}, {"h", "200"}});
        std::map<std::string, std::string> header = test::FixtureStyleAttributes();
        header.insert({{"title", "Store PRL Header"}, {"x", "0"}, {"y", "0"}, {"w", "400"}, {"h", "40"}});
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // pointers without checking them again.
        ASSERT_TRUE(Build(test::FixtureElement("storeresultlistheader", header) +
                          test::FixtureElement("storeresultlist", list)))
            << mBuilder->GetLastError();
        // The cast also gives null for a component of another type, so the checks below cover a
        // tag that built the wrong class.
        mList = dynamic_cast<StoreResultList*>(mBuilder->FindComponent("Store PRL Body"));
        mHeader = dynamic_cast<StoreResultListHeader*>(mBuilder->FindComponent("Store PRL Header"));
        ASSERT_NE(mList, nullptr);
        ASSERT_NE(mHeader, nullptr);
    }

    StoreResultList* mList = nullptr;
    StoreResultListHeader* mHeader = nullptr;
};

TEST_F(StoreResultListTest, ColumnsTextsAndEnabledRows)
{
    // Empty: every text empty, no enabled row, the spare row past the end.
    EXPECT_EQ(mList->GetRowCount(), 0);
    EXPECT_EQ(mList->GetCellText(0, 0), "");
    EXPECT_FALSE(mList->IsRowClickable(0));
    EXPECT_EQ(mList->GetRow(0).presetName, "");

    mList->SetRows({Row("Lead", "Pack A"), Row("Pad", "Pack B")});
    ASSERT_EQ(mList->GetRowCount(), 2);
    // The texts of row 1 by column index: name, designer, instrument, type, pack. Index 4 has a
    // text although the list lays out only four columns, and index 5, past the last text, gives an
    // empty one.
    const std::vector<std::string> texts = {"Pad", "Ann", "Tessaro3", "Keys", "Pack B", ""};
    for (int column = 0; column < static_cast<int>(texts.size()); ++column)
        EXPECT_EQ(mList->GetCellText(1, column), texts[static_cast<std::size_t>(column)]) << column;
    EXPECT_EQ(mList->GetCellText(-1, 0), "");
    EXPECT_EQ(mList->GetCellText(2, 0), "");
    // Row 1 is "Pad", whose allowed flag is false: being clickable depends on the row existing,
    // not on that flag.
    EXPECT_TRUE(mList->IsRowClickable(1));
    EXPECT_FALSE(mList->IsRowClickable(2));
    EXPECT_FALSE(mList->IsRowClickable(-1));
    EXPECT_EQ(mList->GetRow(0).filePath, "/presets/Lead");
    EXPECT_EQ(mList->GetRow(5).filePath, "");
    // Each row keeps its own allowed flag; the spare row is not allowed.
    EXPECT_TRUE(mList->GetRow(0).allowed);
    EXPECT_FALSE(mList->GetRow(1).allowed);
    EXPECT_FALSE(mList->GetRow(5).allowed);

    // The columns: fractions of the inner width, each starting where the last one ended.
    const std::vector<ResultListColumn>& columns = mList->GetColumns();
    ASSERT_EQ(columns.size(), 4u);
    // The fractions add up to 1 (0.28 + 3 * 0.24), so the four columns share out the whole inner
    // width.
    const float widths[] = {0.28f, 0.24f, 0.24f, 0.24f};
    for (std::size_t index = 0; index < columns.size(); ++index)
    {
        EXPECT_FLOAT_EQ(columns[index].mRelativeWidth, widths[index]) << index;
        EXPECT_EQ(columns[index].mJustification, juce::Justification::centredLeft);
        if (index > 0)
        {
            // The comparison is exact: a start worked out separately from the fractions could
            // round differently and leave a gap or an overlap.
            EXPECT_EQ(columns[index].mX, columns[index - 1].mX + columns[index - 1].mWidth) << index;
        }
    }
    EXPECT_FLOAT_EQ(columns[0].mRelativeInset, 0.005f);
    EXPECT_FLOAT_EQ(columns[1].mRelativeInset, 0.0f);
}

TEST_F(StoreResultListTest, ReplacingTheRowsResetsTheCurrentRowAndTellsTheListeners)
{
    int changes = 0;
    const auto connection = test::ListenTo<void()>(*mList, "ListChanged", [&] { ++changes; });
    SelectionLog log;
    mList->AddListener(&log);
    mList->SetRows({Row("Lead", "Pack A"), Row("Pad", "Pack B"), Row("Bass", "Pack B")});
    mList->SetCurrentRow(2);
    // Row 2 is current when a single row replaces the three, so keeping the index would point past
    // the end; -1 stands for no current row.
    mList->SetRows({Row("Keys", "Pack C")});
    EXPECT_EQ(mList->GetCurrentRow(), -1);
    // One signal for each of the two SetRows calls; SetCurrentRow in between adds none.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(mList->getHeight(), 2 * mList->GetRowHeight()) << "one row and the spare row";

    // With false the selection changes but the listener hears nothing.
    mList->SelectOnly(0, false);
    EXPECT_EQ(mList->GetSelectedRows(), (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(log.selections.empty());
    // Row 0 is already selected, yet the listener is told: the flag decides, not whether the
    // selection changed.
    mList->SelectOnly(0, true);
    EXPECT_EQ(log.selections, (std::vector<std::vector<int>>{{0}}));
    // Row -1 (a pack page opening) selects none, rather than a row -1.
    mList->SelectOnly(-1, true);
    EXPECT_TRUE(mList->GetSelectedRows().empty());
    // Without a new report the last entry would still be {0}, so this also proves that clearing
    // the selection is announced.
    EXPECT_EQ(log.selections.back(), std::vector<int>{});
    mList->RemoveListener(&log);
}

/// The store preset list in the zoomable viewport that attaches it.
class StoreResultListInViewport : public test::ResultListBuilderFixture
{
protected:
    void SetUp() override
    {
        ResultListBuilderFixture::SetUp();
        AddSoundStoreViewCreators(*mBuilder);
        std::map<std::string, std::string> list = test::FixtureStyleAttributes();
        list.insert({{"title", "Store PRL Body"}, {"x", "0"}, {"y", "0"}, {"w", "200"}, {"h", "100"}});
        // attached_comp names the list by its title, so the two strings have to stay the same.
        ASSERT_TRUE(Build("<zoomablecomponent title='Z' x='0' y='0' w='200' h='120' attached_comp='Store PRL Body' "
                          "zooming='0'>" +
                          test::FixtureElement("storeresultlist", list) + "</zoomablecomponent>"))
            << mBuilder->GetLastError();
        mZoomable = dynamic_cast<ZoomableComponent*>(mBuilder->FindComponent("Z"));
        mList = dynamic_cast<StoreResultList*>(mBuilder->FindComponent("Store PRL Body"));
        ASSERT_TRUE(mZoomable != nullptr && mList != nullptr);
    }
    int ViewY() const { return mZoomable->GetViewport().getViewPositionY(); }

    ZoomableComponent* mZoomable = nullptr;
    StoreResultList* mList = nullptr;
};

TEST_F(StoreResultListInViewport, ReplacingTheRowsLeavesTheViewWhereItIs)
{
    // The copies are identical because only their number matters: there must be far more rows than
    // the view can show.
    const std::vector<StorePresetRow> rows(200, Row("Lead", "Pack A"));
    mList->SetRows(rows);
    ASSERT_EQ(mList->GetScroller(), mZoomable);
    mList->SelectOnly(150, false);
    // Shows first that selecting does scroll here; otherwise the 0 expected at the end would prove
    // nothing.
    ASSERT_GT(ViewY(), 100 * mList->GetRowHeight()) << "a selection scrolls to its row";
    // Moves the view away from row 150, so that a scroll caused by the new rows would show.
    mZoomable->GetViewport().setViewPosition(0, 0);
    mList->SetRows(rows);
    EXPECT_EQ(ViewY(), 0) << "new rows do not scroll to the selected row";
}

TEST_F(StoreResultListTest, TheHeaderLabelsFourColumnsAndKeepsAFifth)
{
    const std::vector<ResultListColumn>& columns = mHeader->GetColumns();
    ASSERT_EQ(columns.size(), 5u);
    const char* labels[] = {"Name", "Designer", "Instrument", "Type"};
    for (std::size_t index = 0; index < 4; ++index)
    {
        EXPECT_EQ(columns[index].mLabel, labels[index]) << index;
        EXPECT_EQ(columns[index].mOptions, (std::vector<std::string>{labels[index]}));
        // Header and list hold separate columns, so their fractions have to agree for the labels
        // to stand over their texts.
        EXPECT_FLOAT_EQ(columns[index].mRelativeWidth, mList->GetColumns()[index].mRelativeWidth);
    }
    EXPECT_TRUE(columns[4].mLabel.empty());
    EXPECT_TRUE(columns[4].mOptions.empty());
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
