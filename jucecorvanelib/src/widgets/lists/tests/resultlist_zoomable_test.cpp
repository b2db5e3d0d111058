// A 500-row result list with its header inside a zoomable viewport, built by the real builder:
// the list finds its viewport, scrolls the active row into view (just far enough, a wrap jumps),
// paints only what is visible, and the header pinned to the top stays where it is.

#include "jucecorvanelib/src/widgets/lists/CorvaneViewport.h"
#include "jucecorvanelib/src/widgets/lists/ResultList.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableHeader.h"
#include "jucecorvanelib/src/widgets/lists/tests/helpers/ResultListFixture.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using Corvane::JuceCorvaneLib::test::FixtureResultList;
using Corvane::JuceCorvaneLib::test::FixtureResultListHeader;

namespace
{

class ResultListInViewport : public test::ResultListBuilderFixture
{
protected:
    void SetUp() override
    {
        ResultListBuilderFixture::SetUp();
        std::map<std::string, std::string> list = test::FixtureStyleAttributes();
        list.insert({{"title", "L"}, {"x", "0"}, {"y", "0"}, {"w", "200"}, {"h", "100"}, {"rows", "500"},
                     {"bg-color", "#FF101010"}, {"text-color", "#FFE0E0E0"}});
        std::map<std::string, std::string> header = test::FixtureStyleAttributes();
        header.insert({{"title", "H"}, {"x", "0"}, {"y", "0"}, {"w", "200"}, {"h", "20"}, {"bg-color", "#FF202020"},
                       {"text-color", "#FFFFFFFF"}});
        ASSERT_TRUE(Build("<zoomablecomponent title='Z' x='0' y='0' w='200' h='120' attached_comp='L' zooming='0'>" +
                          test::FixtureElement("fixture-resultlist", list) +
                          "<zoomableheader title='ZH' x='0' y='0' w='200' h='20' fixed-edge='top'>" +
                          test::FixtureElement("fixture-resultlist-header", header) +
                          "</zoomableheader></zoomablecomponent>"))
            << mBuilder->GetLastError();
        mZoomable = dynamic_cast<ZoomableComponent*>(mBuilder->FindComponent("Z"));
        mList = dynamic_cast<FixtureResultList*>(mBuilder->FindComponent("L"));
        mPinned = dynamic_cast<ZoomableHeader*>(mBuilder->FindComponent("ZH"));
        ASSERT_TRUE(mZoomable != nullptr && mList != nullptr && mPinned != nullptr);
    }
    int ViewY() const { return mZoomable->GetViewport().getViewPositionY(); }

    ZoomableComponent* mZoomable = nullptr;
    FixtureResultList* mList = nullptr;
    ZoomableHeader* mPinned = nullptr;
};

TEST_F(ResultListInViewport, ScrollsTheActiveRowIntoViewUnderAHeaderThatStays)
{
    ASSERT_EQ(mList->GetScroller(), mZoomable) << "found while in the zoomable, kept inside its viewport";
    EXPECT_EQ(mZoomable->GetViewport().getViewedComponent(), mList);
    EXPECT_EQ(mList->getHeight(), 501 * 20);
    EXPECT_EQ(ViewY(), 0);
    EXPECT_EQ(mList->GetFirstVisibleRow(), 0);
    EXPECT_EQ(mList->GetLastVisibleRow(), 6);
    const juce::Rectangle<int> pinned = mPinned->getBounds();
    EXPECT_EQ(mPinned->getParentComponent(), &mZoomable->GetViewport());

    // Selecting a row far below: the view moves just far enough that the row's top lies three
    // rows above the bottom of the view (120 pixels less the horizontal scrollbar).
    const int viewH = mZoomable->GetViewport().getMaximumVisibleHeight();
    mList->SetSelection({300}, true);
    EXPECT_EQ(ViewY(), 300 * 20 - (viewH - 3 * 20));
    EXPECT_EQ(mList->GetFirstVisibleRow(), 296) << "one row above the visible area";
    EXPECT_EQ(mList->GetLastVisibleRow(), 303);
    EXPECT_EQ(mPinned->getBounds(), pinned) << "the header stays pinned to the top";
    EXPECT_TRUE(mPinned->isVisible());

    // Down moves the view by at most one and a half rows; a wrap from row 0 jumps to the end.
    EXPECT_TRUE(mList->keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(ViewY(), 300 * 20 - (viewH - 3 * 20) + 20);
    mList->SetSelection({0}, true);
    EXPECT_EQ(ViewY(), 0);
    EXPECT_TRUE(mList->keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(mList->GetSelection(), std::vector<int>{499});
    EXPECT_EQ(ViewY(), mList->getHeight() - viewH) << "as far as the content allows";
    EXPECT_EQ(mPinned->getBounds(), pinned);

    // Painted through the viewport: the selected row in view below the header.
    mList->SetSelection({497}, true);
    const juce::Image image = mZoomable->createComponentSnapshot(mZoomable->getLocalBounds(), true);
    KeepWidgetSnapshot(image, "resultlist_in_viewport");
    const int rowTop = 497 * 20 - ViewY();
    ASSERT_GE(rowTop, 20);
    EXPECT_EQ(image.getPixelAt(150, rowTop + 5), juce::Colour(0xFF4060A0)) << "the selected row's band";
    EXPECT_EQ(image.getPixelAt(150, 5), juce::Colour(0xFF202020)) << "the header over the rows";
}

} // namespace
