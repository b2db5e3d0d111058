// The result list's keyboard focus in a real window on a virtual X display of the test's own
// (skipped without Xvfb): Tab on a list without the focus takes it, Tab on the focused list moves
// on along its keyboard layer, and handing the keyboard to the list focuses it with or without rows.

#include "jucecorvanelib/src/widgets/lists/ResultList.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/lists/tests/helpers/ResultListDisplayFixture.h"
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

class ResultListFocusOnDisplay : public test::ResultListDisplayFixture
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
        BuildRoot(test::FixtureListLayout(4, "<smartcomponent title='Other' x='0' y='120' w='80' h='20'/>"));
        if (HasFatalFailure())
        {
            return;
        }
        mOther = mBuilder->FindComponent("Other");
        ASSERT_NE(mOther, nullptr);
        // As the keyboard layers set up their members.
        mList->setWantsKeyboardFocus(true);
        mOther->setWantsKeyboardFocus(true);
        mLayer = std::make_unique<NextLayer>(mOther);
        mList->SetKeyboardLayer(mLayer.get());
        mList->AddListener(&mLog);

        ShowIn(std::make_unique<juce::Component>("window"));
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
        TearDownRoot();
    }

    std::unique_ptr<NextLayer> mLayer;
    SmartComponent* mOther = nullptr;
    test::RowClickLog mLog;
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
