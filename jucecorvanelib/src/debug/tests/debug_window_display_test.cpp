// The debug tool window over a built GUI on a virtual X display, in GUI mode "debug": opened by the
// builder through its opener at (100, 100) 500 x 680, Alt-clicks through the window system on two
// buttons, the delayed drop of a second Alt-click, the repaint toggle, and closing it.

#include "jucecorvanelib/src/debug/DebugWindow.h"

#include "jucecorvanelib/src/builder/ViewComp.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PeerMouse.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PumpUntil.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/tests/helpers/TempTree.h"
#include "platform/linux/KnownFolders.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using namespace Corvane::JuceCorvaneLib::test;

namespace
{

/// Counts the paints that cover its whole area.
struct CountingView : ViewComp
{
    CountingView() : ViewComp("DEVAZ_VIEW_COMP") {}
    void DrawOverChildren(juce::Graphics& g) override
    {
        if (g.getClipBounds().contains(getLocalBounds()))
            ++mFullPaints;
        ViewComp::DrawOverChildren(g);
    }
    int mFullPaints = 0;
};

class DebugWindowDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "not under AddressSanitizer (X client library)";
#endif
        if (!sDisplay.IsReady())
            GTEST_SKIP() << "no virtual X display (Xvfb) on this machine";
        mFolders = std::make_unique<ScopedEnv>(platform::kKnownFoldersRootVariable, mTree.Root());
        mTree.Touch("ProgramData/Corvane/debugmode.txt", "");
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        mRoot = std::make_unique<SmartComponent>("root");
        mRoot->setBounds(700, 100, 300, 200);
        mBuilder = std::make_unique<WidgetTestBuilder>(mRoot.get());
        ASSERT_TRUE(mBuilder->BuildText(R"(<rootnode><components x="0" y="0" w="300" h="200">
            <button title="A" x="10" y="10" w="80" h="40"/>
            <button title="B" x="150" y="10" w="80" h="40"/>
            </components></rootnode>)"))
            << mBuilder->GetLastError();
        mRoot->addToDesktop(0);
        mRoot->setVisible(true);
        mView = std::make_unique<CountingView>();
        mView->setBounds(700, 400, 200, 100);
        mView->addToDesktop(0);
        mView->setVisible(true);
        mBase = std::make_unique<BaseView>(mBuilder.get(), mView.get(), true);
        mBuilder->SetDebugWindowOpener(Debug::MakeDebugWindowOpener());
    }
    void TearDown() override
    {
        if (mBuilder)
            mBuilder->CloseDebugWindow();
        mBase.reset();
        mView.reset();
        mRoot.reset();
        mBuilder.reset();
        mJuce.reset();
        mFolders.reset();
    }
    Debug::DebugWindow& Window() { return *dynamic_cast<Debug::DebugWindow*>(mBuilder->GetDebugWindow()); }
    Debug::DebugController& Controller() { return Window().GetController(); }
    SmartComponent& Find(const char* name) { return *mBuilder->FindComponent(name); }
    /// A click through the window system on the centre of `c` (in `window`'s peer), with the
    /// modifier keys given; then, unless `pump` is false, a few milliseconds of the message loop.
    void ClickThroughPeer(juce::Component& window, juce::Component& c, int keys, bool pump = true)
    {
        const juce::Point<float> at = window.getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat();
        // The toolkit's events take their keyboard modifiers from its global state.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys(keys);
        SendPeerMouse(window, at, false, mTime, 50, keys);
        SendPeerMouse(window, at, true, mTime, 50, keys);
        SendPeerMouse(window, at, false, mTime, 50, keys);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        if (pump)
            PumpMessages(5);
    }
    static bool Picked(SmartComponent& c) { return c.mDebugSelected && c.IsSelectionHighlighted(); }
    /// Runs the loop until the view goes 100 ms without a whole paint (at most about three seconds),
    /// so a late expose from the window system is not counted as the toggle's repaint. False when
    /// the view was still repainting itself after those three seconds.
    bool SettleViewPaints()
    {
        int before = -1;
        for (int i = 0; i < 30 && before != mView->mFullPaints; ++i)
        {
            before = mView->mFullPaints;
            PumpMessages(100);
        }
        return before == mView->mFullPaints;
    }

    static inline VirtualDisplay sDisplay{"1920x1080x24"};
    TempTree mTree;
    std::unique_ptr<ScopedEnv> mFolders;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<WidgetTestBuilder> mBuilder;
    std::unique_ptr<CountingView> mView;
    std::unique_ptr<BaseView> mBase;
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

TEST_F(DebugWindowDisplay, OpensOnceWhereItBelongsAndClosingDetachesIt)
{
    mBuilder->OpenDebugWindow(false);
    ASSERT_NE(mBuilder->GetDebugWindow(), nullptr);
    juce::DocumentWindow* first = mBuilder->GetDebugWindow();
    mBuilder->OpenDebugWindow(false);
    EXPECT_EQ(mBuilder->GetDebugWindow(), first) << "one window";
    EXPECT_EQ(Window().getName(), "Debug Tool Window");
    EXPECT_TRUE(Window().isOnDesktop() && Window().isVisible());
    EXPECT_TRUE(Window().isUsingNativeTitleBar());
    EXPECT_FALSE(Window().isAlwaysOnTop());
    EXPECT_EQ(Window().getBounds(), juce::Rectangle<int>(100, 100, 500, 680));
    EXPECT_EQ(Window().getBackgroundColour(), juce::Colour(0xFF1B1B20u));
    EXPECT_EQ(Controller().GetRootView(), mBase.get());
    EXPECT_EQ(mBuilder->GetDebugListener(), &Controller());
    EXPECT_TRUE(Find("A").mDebugFlag && Find("B").mDebugFlag);
    // Made in code, its buttons still paint their colours over their whole area.
    const juce::Image tool = Controller().createComponentSnapshot(Controller().getLocalBounds());
    EXPECT_EQ(tool.getPixelAt(32, 632), AColour::Instance().GetColour("popupmenu-bg"));
    EXPECT_EQ(tool.getPixelAt(466, 662), AColour::Instance().GetColour("popupmenu-bg"));
    Window().closeButtonPressed();
    EXPECT_EQ(mBuilder->GetDebugWindow(), nullptr);
    EXPECT_EQ(mBuilder->GetDebugListener(), nullptr);
    EXPECT_FALSE(Find("A").mDebugFlag || Find("B").mDebugFlag);
}

TEST_F(DebugWindowDisplay, AltClicksPickWithoutPressingAndASecondOneDropsThePickLater)
{
    mBuilder->OpenDebugWindow(false);
    auto& a = dynamic_cast<Button&>(Find("A"));
    SmartComponent& b = Find("B");
    // Drawn without images, they are hit over their whole area.
    a.SetAlphaHitTest(false);
    b.SetAlphaHitTest(false);
    ASSERT_TRUE(PumpUntil([&] { return a.isShowing() && mRoot->getPeer() != nullptr; }));
    ClickThroughPeer(*mRoot, a, juce::ModifierKeys::altModifier);
    EXPECT_TRUE(Picked(a));
    EXPECT_FALSE(a.GetToggleState()) << "an Alt-click does not press the button";
    EXPECT_EQ(Controller().GetMover().FindRow("title")->GetFieldText(), "A");
    ClickThroughPeer(*mRoot, b, juce::ModifierKeys::altModifier);
    EXPECT_FALSE(a.mDebugSelected || a.IsSelectionHighlighted());
    EXPECT_TRUE(Picked(b));
    EXPECT_EQ(Controller().GetMover().FindRow("title")->GetFieldText(), "B");
    // Read before the loop runs again: on a loaded machine a few milliseconds of it can outlast
    // the drop's delay.
    ClickThroughPeer(*mRoot, b, juce::ModifierKeys::altModifier, false);
    EXPECT_TRUE(Picked(b)) << "dropped only when the timer fires";
    EXPECT_TRUE(PumpUntil([&] { return !b.IsSelectionHighlighted(); }));
    EXPECT_EQ(Controller().GetSelectedComponent(), nullptr);
    // Without Alt the click is the button's own.
    ClickThroughPeer(*mRoot, a, 0);
    EXPECT_TRUE(a.GetToggleState());
    EXPECT_EQ(Controller().GetSelectedComponent(), nullptr);
}

TEST_F(DebugWindowDisplay, TheRepaintToggleOffRepaintsTheWholeViewAndThenStops)
{
    mBuilder->OpenDebugWindow(false);
    ASSERT_TRUE(PumpUntil([&] { return mView->mFullPaints > 0; })) << "the view is shown";
    Button& toggle = Controller().GetRepaintToggle();
    ClickThroughPeer(Window(), toggle, 0);
    EXPECT_TRUE(toggle.GetToggleState());
    EXPECT_TRUE(mView->GetFlashRepaints());
    SettleViewPaints();
    mView->mFullPaints = 0;
    ClickThroughPeer(Window(), toggle, 0);
    EXPECT_FALSE(mView->GetFlashRepaints());
    EXPECT_TRUE(PumpUntil([&] { return mView->mFullPaints > 0; }));
    // No flashing goes on: the paints stop. (How many the window system adds on a loaded machine
    // is not the toggle's.)
    EXPECT_TRUE(SettleViewPaints());
}

TEST_F(DebugWindowDisplay, TheRebuildReopensTheWindowWhereItWas)
{
    mBuilder->OpenDebugWindow(false);
    Window().setBounds(150, 120, 500, 680);
    ClickThroughPeer(Window(), Controller().GetRebuildButton(), 0);
    ASSERT_TRUE(mBase->IsRebuildPending());
    EXPECT_TRUE(PumpUntil([&] { return !mBase->IsRebuildPending(); }));
    ASSERT_NE(mBuilder->GetDebugWindow(), nullptr);
    EXPECT_EQ(mBuilder->GetDebugWindow()->getBounds(), juce::Rectangle<int>(150, 120, 500, 680));
    EXPECT_TRUE(Find("A").mDebugFlag);
}

} // namespace
