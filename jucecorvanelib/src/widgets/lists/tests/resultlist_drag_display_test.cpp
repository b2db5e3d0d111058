// A row drag of the result list in a real window on a virtual X display of the test's own
// (skipped without Xvfb): pressing a row and moving the mouse starts a real JUCE drag-and-drop,
// the selection that remains is the one before the drag, and the mouse-up that ends the drag
// clicks nothing.

#include "jucecorvanelib/src/widgets/lists/ResultList.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PeerMouse.h"
#include "jucecorvanelib/src/widgets/lists/tests/helpers/ResultListDisplayFixture.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using Corvane::JuceCorvaneLib::test::FixtureResultList;

namespace
{

/// A top-level window that can host drags.
struct DragWindow : juce::Component, juce::DragAndDropContainer
{
};

class ResultListDragOnDisplay : public test::ResultListDisplayFixture
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
        BuildRoot(test::FixtureListLayout(6));
        if (HasFatalFailure())
        {
            return;
        }
        auto window = std::make_unique<DragWindow>();
        mDragWindow = window.get();
        ShowIn(std::move(window));
        Pump();
    }

    void TearDown() override
    {
        if (mWindow != nullptr)
        {
            Send({250, 170});
            Pump();
        }
        TearDownRoot();
    }

    /// A mouse event to the window at a point of its own coordinates.
    void Send(juce::Point<float> where, bool buttonDown = false)
    {
        test::SendPeerMouse(*mWindow, where, buttonDown, mTime, 50);
    }
    static void Pump() { test::PumpMessages(60); }

    DragWindow* mDragWindow = nullptr;
    /// The list's listener: a member, as the mouse events of TearDown still reach it.
    test::RowClickLog mLog;
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

TEST_F(ResultListDragOnDisplay, RowDragStartsARealDragAndItsMouseUpDoesNotClick)
{
    mList->AddListener(&mLog);
    mList->mDragEnabled = true;

    // A plain click selects row 0.
    Send({30, 10});
    Send({30, 10}, true);
    Send({30, 10});
    Pump();
    ASSERT_EQ(mList->GetSelection(), std::vector<int>{0});
    ASSERT_EQ(mLog.events, std::vector<std::string>{"click 0 1"});
    mLog.events.clear();

    // Press row 2, move below the threshold (nothing), then past it: a real drag of row 2 only.
    Send({30, 46});
    Send({30, 46}, true);
    Send({30, 50}, true);
    EXPECT_EQ(mList->mDragsStarted, 0) << "4 pixels are below the threshold";
    Send({30, 54}, true);
    EXPECT_EQ(mList->mDragsStarted, 1);
    EXPECT_TRUE(mDragWindow->isDragAndDropActive()) << "JUCE's drag-and-drop runs";
    EXPECT_EQ(mList->GetDraggedRows(), std::vector<int>{2});
    EXPECT_EQ(mList->GetSelection(), std::vector<int>{0}) << "the selection before the drag remains";
    EXPECT_EQ(mList->mDragImage.getHeight(), 20);
    Send({30, 90}, true);
    EXPECT_EQ(mList->mDragsStarted, 1) << "one drag per press";

    Send({30, 90});
    Pump();
    EXPECT_TRUE(mLog.events.empty()) << "the mouse-up that ends the drag clicks nothing";
    EXPECT_EQ(mList->GetSelection(), std::vector<int>{0});
    for (int i = 0; i < 20 && mDragWindow->isDragAndDropActive(); ++i)
        Pump();
    EXPECT_FALSE(mDragWindow->isDragAndDropActive());

    // The next click is a click again.
    Send({30, 30});
    Send({30, 30}, true);
    Send({30, 30});
    Pump();
    EXPECT_EQ(mLog.events, std::vector<std::string>{"click 1 1"});
}

// The dragged rows are selected only while the drag image is made; the title goes back with the selection.
TEST_F(ResultListDragOnDisplay, TheTitleIsTheKeptSelectionsAfterADrag)
{
    mList->mDragEnabled = true;
    Send({30, 10});
    Send({30, 10}, true);
    Send({30, 10});
    Pump();
    ASSERT_EQ(mList->GetSelection(), std::vector<int>{0});
    ASSERT_EQ(mList->getTitle(), "Row 0, Bank 0");

    Send({30, 46});
    Send({30, 46}, true);
    Send({30, 54}, true);
    ASSERT_EQ(mList->mDragsStarted, 1);
    EXPECT_EQ(mList->GetDraggedRows(), std::vector<int>{2});
    EXPECT_EQ(mList->getTitle(), "Row 0, Bank 0") << "the kept row's cells, not the dragged row's";
    Send({30, 54});
    Pump();
}

} // namespace
