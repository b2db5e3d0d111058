// The result list's keyboard focus in a real window on a virtual X display of the test's own
// (skipped without Xvfb): Tab on a list without the focus takes it, Tab on the focused list moves
// on along its keyboard layer, and handing the keyboard to the list focuses it with or without rows.

#include "jucecorvanelib/src/widgets/lists/ResultList.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/lists/tests/helpers/ResultListFixture.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PumpUntil.h"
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
using Corvane::JuceCorvaneLib::test::PumpUntil;

namespace
{

/// A keyboard layer of one step: after any component comes `next`. Counts the look-ups.
class NextLayer : public IAccessibilityLayer
{
public:
    explicit NextLayer(SmartComponent* next) : mNext(next) {}
    SmartComponent* GetNextComponent(SmartComponent*, bool) override
    {
        ++mLookUps;
        return mNext;
    }
    void SetCurrentComponent(SmartComponent*) override {}
    SmartComponent* GetFirstOrLastComponent(bool) override { return mNext; }
    SmartComponent* GetShortcutComponent(const std::string&) override { return nullptr; }

    SmartComponent* mNext;
    int mLookUps = 0;
};

struct EventLog : ResultList::IListener
{
    std::vector<std::string> events;
    void OnRowClicked(int row, int clickType) override
    {
        events.push_back("click " + std::to_string(row) + " " + std::to_string(clickType));
    }
};

class ResultListFocusOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        test::UseFixtureFonts(mTree);
        mRoot = std::make_unique<SmartComponent>("root");
        mRoot->setBounds(0, 0, 260, 180);
        mBuilder = std::make_unique<WidgetTestBuilder>(mRoot.get());
        test::AddResultListFixtureCreators(*mBuilder);
        std::map<std::string, std::string> attributes = test::FixtureStyleAttributes();
        attributes.insert({{"title", "L"}, {"x", "0"}, {"y", "0"}, {"w", "200"}, {"h", "100"}, {"rows", "4"}});
        ASSERT_TRUE(mBuilder->BuildText("<rootnode><components x='0' y='0' w='PW' h='PH'>" +
                                        test::FixtureElement("fixture-resultlist", attributes) +
                                        "<smartcomponent title='Other' x='0' y='120' w='80' h='20'/>"
                                        "</components></rootnode>"))
            << mBuilder->GetLastError();
        mList = dynamic_cast<FixtureResultList*>(mBuilder->FindComponent("L"));
        mOther = mBuilder->FindComponent("Other");
        ASSERT_NE(mList, nullptr);
        ASSERT_NE(mOther, nullptr);
        // As the keyboard layers set up their members.
        mList->setWantsKeyboardFocus(true);
        mOther->setWantsKeyboardFocus(true);
        mLayer = std::make_unique<NextLayer>(mOther);
        mList->SetKeyboardLayer(mLayer.get());
        mList->AddListener(&mLog);

        mWindow = std::make_unique<juce::Component>("window");
        mWindow->setBounds(20, 20, 260, 180);
        mWindow->addAndMakeVisible(*mRoot);
        mWindow->addToDesktop(0);
        mWindow->setVisible(true);
        mOther->grabKeyboardFocus();
        if (!PumpUntil([&] { return mOther->hasKeyboardFocus(false); }))
        {
            GTEST_SKIP() << "the virtual display gives the window no keyboard focus";
        }
    }

    void TearDown() override
    {
        if (mList != nullptr)
        {
            mList->RemoveListener(&mLog);
            mList->SetKeyboardLayer(nullptr);
        }
        if (mWindow != nullptr)
        {
            mWindow->removeAllChildren();
            mWindow->removeFromDesktop();
        }
        if (mRoot != nullptr)
        {
            mRoot->DeleteAllChildren();
        }
        mBuilder.reset();
        mRoot.reset();
        mWindow.reset();
        mJuce.reset();
    }

    VirtualDisplay mDisplay;
    TempTree mTree;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<WidgetTestBuilder> mBuilder;
    std::unique_ptr<juce::Component> mWindow;
    std::unique_ptr<NextLayer> mLayer;
    FixtureResultList* mList = nullptr;
    SmartComponent* mOther = nullptr;
    EventLog mLog;
};

TEST_F(ResultListFocusOnDisplay, TabTakesTheFocusFirstAndMovesOnOnceFocused)
{
    const juce::KeyPress tab(juce::KeyPress::tabKey);
    // Without the focus: the list takes it and keeps the key from its layer.
    EXPECT_TRUE(mList->keyPressed(tab));
    EXPECT_TRUE(PumpUntil([&] { return mList->hasKeyboardFocus(false); }));
    EXPECT_EQ(mLayer->mLookUps, 0) << "the key went no further";

    // With the focus: the component's own Tab handling moves it to the next one of the layer.
    EXPECT_TRUE(mList->keyPressed(tab));
    EXPECT_TRUE(PumpUntil([&] { return mOther->hasKeyboardFocus(false); }));
    EXPECT_EQ(mLayer->mLookUps, 1);
    EXPECT_TRUE(mLog.events.empty()) << "Tab clicks no row";
}

TEST_F(ResultListFocusOnDisplay, SelectFirstRowAndFocusFocusesWithAndWithoutRows)
{
    const struct
    {
        int rows;
        std::vector<int> selection;
        std::vector<std::string> events;
    } cases[] = {
        {4, {0}, {"click 0 1"}},
        {0, {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rows);
        mList->FillRows(c.rows);
        mList->SetSelection({}, false);
        mLog.events.clear();
        mOther->grabKeyboardFocus();
        ASSERT_TRUE(PumpUntil([&] { return mOther->hasKeyboardFocus(false); }));
        mList->SelectFirstRowAndFocus();
        EXPECT_TRUE(PumpUntil([&] { return mList->hasKeyboardFocus(false); }));
        EXPECT_EQ(mList->GetSelection(), c.selection);
        EXPECT_EQ(mLog.events, c.events);
    }
}

} // namespace
