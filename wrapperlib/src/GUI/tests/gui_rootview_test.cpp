// The plug-in's root view: arrow-key signals, the splash signal, the size updater of an editor
// view and its delay in NKS hosts, the height policy over a display of the test's choice and
// over a virtual display's own, the repaint after a size update, and the shared look and feel of
// the GUI runtime.

#include "helpers/BareBuilder.h"
#include "wrapperlib/src/GUI/DevazViewComp.h"
#include "wrapperlib/src/GUI/IDevazBaseView.h"
#include "wrapperlib/src/VST3/JuceGuiRuntime.h"

#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/builder/BaseView.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Looks a signal up by name. The entry holds a pointer to the signal, so the returned reference
// stays good after the local entry is gone. EXPECT is used because ASSERT needs a void function;
// if the stored type differs from Signature, boost::any_cast throws and the test fails there.
template <class Signature> boost::signals2::signal<Signature>& NamedSignal(Signals& signals, const std::string& name)
{
    SignalSlotEntry entry;
    EXPECT_TRUE(signals.GetSignal(name, entry)) << name;
    return *boost::any_cast<boost::signals2::signal<Signature>*>(entry.value);
}

/// An editor view of the plug-in as the root view sees it.
struct FakeEditorView : BaseView, IDevazBaseView
{
    // The builder may be null: the size updater must also work for an editor view that has none.
    explicit FakeEditorView(UIBuilder* builder = nullptr) : BaseView(builder, nullptr, true) {}
    void OpenAboutBox() override { ++aboutBoxes; }
    ParamMappingMgr* GetParamMappingMgr() override { return nullptr; }
    /// The host keeps the window where it is.
    int ResizeThroughHost(int width, int height) override
    {
        // Takes the requested size unchanged and returns the height. ResizeBaseView hands this
        // value on, which is how a test tells that the push reached the editor view.
        setSize(width, height);
        ++pushes;
        return height;
    }
    void RefreshLayout() override { ++layoutRefreshes; }
    int aboutBoxes = 0;
    int pushes = 0;
    int layoutRefreshes = 0;
};

// Root view tests that need no display geometry. Each test attaches its own base view and detaches
// it before that view goes out of scope, since the root outlives the test body's locals.
class RootView : public ::testing::Test
{
protected:
    /// A builder marked as running in an NKS host, or not.
    UIBuilder* Builder(bool nks)
    {
        // There is one builder per test, so a new mark replaces the previous one. Call this before
        // the view is attached, because the mark decides which timer the attach starts.
        mBuilder.SetNksHost(nks);
        return &mBuilder;
    }

    // Declared first, so JUCE is running before the builder and the root view are constructed and
    // is shut down after both are destroyed.
    juce::ScopedJuceInitialiser_GUI mJuce;
    GuiTesting::BareBuilder mBuilder{nullptr, nullptr, nullptr, 0};
    DevazViewComp mView;
};

TEST_F(RootView, ArrowKeysEmitTheirSignalsAndAreConsumed)
{
    std::vector<std::pair<std::string, int>> emitted;
    for (const char* name : {"UpOrDownArrowKeyPressed", "LeftOrRightArrowKeyPressed"})
        NamedSignal<void(int)>(mView, name).connect([&emitted, name](int v) { emitted.emplace_back(name, v); });
    // Each signal carries the direction as its argument: 1 for up and right, 0 for down and left.
    const std::vector<std::pair<int, std::pair<std::string, int>>> cases = {
        {juce::KeyPress::upKey, {"UpOrDownArrowKeyPressed", 1}},
        {juce::KeyPress::downKey, {"UpOrDownArrowKeyPressed", 0}},
        {juce::KeyPress::rightKey, {"LeftOrRightArrowKeyPressed", 1}},
        {juce::KeyPress::leftKey, {"LeftOrRightArrowKeyPressed", 0}},
    };
    for (const auto& [key, expected] : cases)
    {
        emitted.clear();
        // Returning true tells JUCE that the key is used up, so it is not offered to the parent
        // components.
        EXPECT_TRUE(mView.keyPressed(juce::KeyPress(key)));
        // Exactly one emission: an arrow key must not fire the other axis's signal too. The ASSERT
        // also guards the access to emitted[0] below.
        ASSERT_EQ(emitted.size(), 1u);
        EXPECT_EQ(emitted[0], expected);
    }
    emitted.clear();
    mView.keyPressed(juce::KeyPress('a'));
    EXPECT_TRUE(emitted.empty());
}

TEST_F(RootView, SplashImageOfTheSlotInstrument)
{
    std::vector<std::string> texts;
    NamedSignal<void(const std::string&)>(mView, "CurrentGuiVariation").connect([&](const std::string& t) {
        texts.push_back(t);
    });
    // The instrument name is wrapped into an image path, Grand becoming
    // images/instrument_splash/Grand.jpg. An empty name sends an empty text instead of a path
    // without a file name.
    mView.ShowSlotSplash("Grand");
    mView.ShowSlotSplash("");
    EXPECT_EQ(texts, (std::vector<std::string>{"images/instrument_splash/Grand.jpg", ""}));
}

TEST_F(RootView, SizeUpdaterOnlyForTheEditorView)
{
    // Counts BaseViewLoaded, which is expected once for each attached view, plain or editor, and
    // not at all for a detach.
    int loaded = 0;
    NamedSignal<void()>(mView, "BaseViewLoaded").connect([&] { ++loaded; });
    struct Case
    {
        const char* what;
        bool editorView;
        bool withBuilder;
        bool nks; // the builder's mark
        // Timer 0 is the regular poll and timer 1 the delay used in NKS hosts. A value of 0 or
        // more also means that an updater must exist.
        int runningTimer; // -1: no size updater
    };
    // The plain view carries the NKS mark on purpose: the mark alone must not bring an updater.
    // Without a builder there is no mark to read, and the updater starts with the poll.
    for (const Case& c : {Case{"plain base view", false, true, true, -1}, Case{"editor view", true, true, false, 0},
                          Case{"editor view in an NKS host", true, true, true, 1},
                          Case{"editor view without a builder", true, false, false, 0}})
    {
        SCOPED_TRACE(c.what);
        UIBuilder* builder = c.withBuilder ? Builder(c.nks) : nullptr;
        std::unique_ptr<BaseView> view = c.editorView ? std::make_unique<FakeEditorView>(builder)
                                                      : std::make_unique<BaseView>(builder, nullptr, true);
        loaded = 0;
        mView.SetBaseView(view.get());
        EXPECT_EQ(loaded, 1);
        SizeUpdaterTimer* updater = mView.GetSizeUpdater();
        ASSERT_EQ(updater != nullptr, c.runningTimer >= 0);
        if (updater != nullptr)
        {
            EXPECT_TRUE(updater->isTimerRunning(c.runningTimer));
            // 1 - runningTimer is the other id of the pair, so exactly one of the two timers may
            // run after the attach.
            EXPECT_FALSE(updater->isTimerRunning(1 - c.runningTimer));
        }
        // Detaching drops the updater and has to come before the end of the pass, where the
        // unique_ptr destroys the view the root points to.
        mView.SetBaseView(nullptr);
        EXPECT_EQ(mView.GetSizeUpdater(), nullptr);
        EXPECT_EQ(loaded, 1);
    }
}

TEST_F(RootView, InAnNksHostEveryLayoutDelaysTheSizeUpdateByOneSecond)
{
    for (const bool nks : {false, true})
    {
        SCOPED_TRACE(nks ? "NKS host" : "other host");
        FakeEditorView editor(Builder(nks));
        mView.SetBaseView(&editor);
        // Fetched anew on each pass, because detaching at the end of a pass makes the root give up
        // its updater. The reference must not be used after that.
        SizeUpdaterTimer& updater = *mView.GetSizeUpdater();
        // The delay's callback is called by hand, which spares the test a second of waiting. It
        // leaves the poll running, so the first layout below has to switch from the poll back to
        // the delay.
        if (nks)
        {
            // The delay's end starts the 100 ms poll.
            updater.timerCallback(1);
            EXPECT_FALSE(updater.isTimerRunning(1));
            EXPECT_TRUE(updater.isTimerRunning(0));
            EXPECT_EQ(updater.getTimerInterval(0), 100);
        }
        // Two layouts cover both starting states in an NKS host: the first finds the poll running,
        // the second finds the delay already running and must leave it in place. In other hosts
        // the 100 ms poll just goes on.
        for (int layout = 0; layout < 2; ++layout)
        {
            mView.UpdateChildrenBounds();
            EXPECT_EQ(updater.isTimerRunning(0), !nks) << layout;
            EXPECT_EQ(updater.isTimerRunning(1), nks) << layout;
            EXPECT_EQ(updater.getTimerInterval(nks ? 1 : 0), nks ? 1000 : 100) << layout;
        }
        mView.SetBaseView(nullptr);
    }
}

TEST_F(RootView, SizePushedToTheEditorViewAndSlotsNeedIt)
{
    FakeEditorView editor;
    mView.setBounds(0, 0, 300, 200);
    mView.SetBaseView(&editor);
    // The 200 is the return value of the editor view's ResizeThroughHost, passed on by the root.
    EXPECT_EQ(mView.ResizeBaseView(), 200);
    EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(0, 0, 300, 200));

    SignalSlotEntry slot;
    ASSERT_TRUE(mView.GetSlot("OpenAbout", slot));
    // The slot is stored as a std::function by value, so one lookup serves for both calls in this
    // test.
    boost::any_cast<std::function<void()>>(slot.value)();
    EXPECT_EQ(editor.aboutBoxes, 1);

    BaseView plain(nullptr, nullptr, true);
    mView.SetBaseView(&plain);
    // A plain base view has no ResizeThroughHost to call, so no size is pushed and the result is
    // 0.
    EXPECT_EQ(mView.ResizeBaseView(), 0);
    // This is the function fetched while the editor view was attached. It must act on the view
    // attached at the time of the call, or the old editor would count a second about box.
    boost::any_cast<std::function<void()>>(slot.value)(); // nothing without an editor view
    EXPECT_EQ(editor.aboutBoxes, 1);
    mView.SetBaseView(nullptr);
}

/// Counts the repaints of a component (JUCE invalidates a component's cached image on each, and
/// on each resize of a component that is not on the screen).
struct CountingImage final : juce::CachedComponentImage
{
    // The counter is held by reference and must outlive the image. The component owns the image,
    // so tests with a local counter remove it before they return.
    explicit CountingImage(int& count) : repaints(count) {}
    void paint(juce::Graphics&) override {}
    // Counts and returns true in one expression; true lets JUCE carry the repaint on beyond the
    // cached image.
    bool invalidateAll() override { return ++repaints > 0; }
    bool invalidate(const juce::Rectangle<int>&) override { return ++repaints > 0; }
    void releaseResources() override {}
    int& repaints;
};

/// The root on a visible editor view whose top is at screen y 100, over one display whose user
/// area starts at y 0.
class HeightPolicy : public ::testing::Test
{
protected:
    // Sets the NKS mark and the display lookup before the attach, so the root finds both in place
    // and no real screen plays a part. The lookup ignores the point it is given and reads mDisplay
    // on each call, so a later Display() or reset() takes effect at the next query. The editor has
    // no parent, which makes its top a screen coordinate.
    void Tie(bool nks)
    {
        mBuilder.SetNksHost(nks);
        mEditor = std::make_unique<FakeEditorView>(&mBuilder);
        mEditor->setBounds(0, kEditorTop, 800, 600);
        mEditor->setVisible(true);
        mView.SetDisplayLookup([this](juce::Point<int>) { return mDisplay; });
        mView.SetBaseView(mEditor.get());
        NamedSignal<void(int)>(mView, "CanOptimizeSize").connect([this](int v) { mCanOptimize.push_back(v); });
    }
    /// A display whose user area is `height` pixels high.
    void Display(int height, double scale = 1.0) { mDisplay = DevazViewComp::DisplayArea{{0, 0, 2000, height}, scale}; }
    void OptimizeSize()
    {
        SignalSlotEntry slot;
        // A failed ASSERT leaves this helper, not the calling test.
        ASSERT_TRUE(mView.GetSlot("OptimizeSize", slot));
        boost::any_cast<std::function<void()>>(slot.value)();
    }
    // mEditor is declared after mView and so is destroyed before it. Detaching here keeps the root
    // from holding a pointer to a dead editor during its own destruction.
    void TearDown() override { mView.SetBaseView(nullptr); }

    // Tests add this to the display height, so Display(kEditorTop + n) leaves n free pixels below
    // the editor's top.
    static constexpr int kEditorTop = 100;
    juce::ScopedJuceInitialiser_GUI mJuce;
    GuiTesting::BareBuilder mBuilder{nullptr, nullptr, nullptr, 0};
    DevazViewComp mView;
    std::unique_ptr<FakeEditorView> mEditor;
    // Empty stands for a position that no display holds.
    std::optional<DevazViewComp::DisplayArea> mDisplay;
    std::vector<int> mCanOptimize;
};

TEST_F(HeightPolicy, OutsideNksTheEditorMayGrowToTheFreeHeightButNeverBelowTheFloor)
{
    Tie(false);
    Display(kEditorTop + 1300);
    // SetSize records the design height and applies the cap, while JUCE's own setSize below just
    // changes the current bounds.
    mView.SetSize(800, 1400); // design height 1400, capped to the 1300 free pixels
    EXPECT_EQ(mView.getHeight(), 1300);

    mView.setSize(800, 1000);
    mView.UpdateSize();
    EXPECT_EQ(mCanOptimize, std::vector<int>{1});
    // One pixel short of the free height still counts as room to grow. The answer stays 1, so no
    // second signal is sent.
    mView.setSize(800, 1299);
    mView.UpdateSize();
    EXPECT_EQ(mCanOptimize, std::vector<int>{1});
    OptimizeSize();
    EXPECT_EQ(mView.getHeight(), 1300);
    EXPECT_FALSE(mView.IsSizeUpdateRequested());
    mView.UpdateSize(); // from 1300 on there is nothing to gain
    EXPECT_EQ(mCanOptimize, (std::vector<int>{1, 0}));
    mView.UpdateSize();
    EXPECT_EQ(mCanOptimize, (std::vector<int>{1, 0})) << "emitted on changes only";

    // 900 free pixels are less than the floor of 1150, so the floor wins and the optimised height
    // goes beyond what the display can show.
    Display(kEditorTop + 900);
    EXPECT_EQ(mView.GetAvailableHeightBelow(), 1150);
    mView.setSize(800, 1000);
    OptimizeSize();
    EXPECT_EQ(mView.getHeight(), 1150);
    EXPECT_EQ(mView.GetMaximumHeight(), INT_MAX) << "the limit belongs to NKS hosts";
}

TEST_F(HeightPolicy, WithoutAShownEditorTheDisplayHeightBelowTheRootCounts)
{
    // The root's own top, not the editor's, is measured against the display's user-area height.
    Tie(false);
    // The root's top at 300 differs from the editor's at 100, which tells the two apart: 2000 -
    // 300 = 1700, while measuring from the editor would give 1900.
    mView.setTopLeftPosition(0, 300);
    Display(2000);
    mEditor->setVisible(false);
    EXPECT_EQ(mView.GetAvailableHeightBelow(), 1700);
    // 1200 - 300 leaves 900, which the floor raises to 1150.
    Display(1200);
    EXPECT_EQ(mView.GetAvailableHeightBelow(), 1150) << "never below the floor";
    mDisplay.reset();
    EXPECT_EQ(mView.GetAvailableHeightBelow(), INT_MAX) << "no display: no limit";

    mView.SetBaseView(nullptr);
    Display(2000);
    EXPECT_EQ(mView.GetAvailableHeightBelow(), 1700) << "no editor view at all";
}

TEST_F(HeightPolicy, TheFloorFollowsTheScale)
{
    Tie(false);
    struct Case
    {
        float scale;
        int freeBelow;
        int available;
    };
    // The floor is 1150 times the UI scale, so 0.8 gives 920. The free height itself is not
    // scaled: 1000 free pixels stay 1000 at 0.8. The rows one pixel from the floor pin down the
    // larger-of-two rule.
    for (const Case& c : {Case{1.0f, 0, 1150}, Case{1.0f, 1149, 1150}, Case{1.0f, 1151, 1151}, Case{0.8f, 0, 920},
                          Case{0.8f, 919, 920}, Case{0.8f, 1000, 1000}})
    {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", " << c.freeBelow << " free");
        // Written straight into the root's own render state, so the scale changes without a size
        // update or a new display.
        mView.GetOwnRenderState().mUIScale = c.scale;
        Display(kEditorTop + c.freeBelow);
        EXPECT_EQ(mView.GetAvailableHeightBelow(), c.available);
    }
    mDisplay.reset();
    EXPECT_EQ(mView.GetAvailableHeightBelow(), INT_MAX) << "no display: no limit";
}

TEST_F(HeightPolicy, InAnNksHostTheLimitLeavesSixtyEightPixelsAndNeverGoesBelowFiveHundred)
{
    Tie(true);
    struct Case
    {
        int freeBelow;
        int designHeight;
        int height;
        // The free height less 68, raised to 500 when smaller: 900 gives 832, while 200 gives 132
        // and therefore 500. The height is the smaller of this limit and the design height, as in
        // the row with design 600.
        int limit;
    };
    // Each row changes the limit, so the height is set on every row.
    for (const Case& c : {Case{900, 1400, 832, 832}, Case{200, 1400, 500, 500}, Case{900, 600, 600, 832},
                          Case{0, 1400, 500, 500}, Case{1068, 1400, 1000, 1000}})
    {
        SCOPED_TRACE(testing::Message() << c.freeBelow << " free, design " << c.designHeight);
        Display(kEditorTop + c.freeBelow);
        EXPECT_EQ(mView.GetAvailableHeightBelow(), std::max(0, c.freeBelow - 68)) << "no floor in NKS hosts";
        mView.SetSize(800, c.designHeight);
        // Moves the height away from the expected result after SetSize has stored the design
        // height, so a correct height below can come from UpdateSize alone.
        mView.setSize(800, 300);
        mView.UpdateSize();
        EXPECT_EQ(mView.getHeight(), c.height);
        EXPECT_EQ(mView.GetMaximumHeight(), c.limit);
    }
}

TEST_F(HeightPolicy, InAnNksHostTheHeightAndTheLimitChangeEachOnItsOwnRule)
{
    // The height is set when it differs from the stored limit; a new limit repaints the root.
    Tie(true);
    // JUCE drops repaints of a hidden component, so the counter would miss the one for a new
    // limit.
    mView.setVisible(true);
    struct Case
    {
        std::optional<int> freeBelow; // none: no display holds the editor
        int designHeight;
        int before; // the height the update starts from
        int height;
        int limit;
        bool newLimit;
    };
    // The rows build on each other, as each starts from the limit the previous one stored. The
    // target height is compared with that old limit: in the fourth row the target is min(832,
    // 1000) = 832, equal to the old 832, so the height stays at 300 although the limit moves to
    // 1000.
    const Case cases[] = {
        {900, 1400, 832, 832, 832, true},
        {900, 1400, 300, 300, 832, false},  // the height equals the limit: not set
        {900, 600, 300, 600, 832, false},   // set below an unchanged limit
        {1068, 832, 300, 300, 1000, true},  // a new limit, the height equals the old one
        {200, 1400, 500, 500, 500, true},
        {std::nullopt, 1400, 300, 1400, INT_MAX, true}, // no display: never limited
    };
    int repaints = 0;
    mView.setCachedComponentImage(new CountingImage(repaints));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.freeBelow ? *c.freeBelow : -1) << " free, design " << c.designHeight
                                        << ", from " << c.before);
        if (c.freeBelow)
            Display(kEditorTop + *c.freeBelow);
        else
            mDisplay.reset();
        mView.SetSize(800, c.designHeight);
        mView.setSize(800, c.before);
        // Reset after the two size calls, which may repaint as well, so that the repaints of
        // UpdateSize alone are counted.
        repaints = 0;
        mView.UpdateSize();
        EXPECT_EQ(mView.getHeight(), c.height);
        EXPECT_EQ(mView.GetMaximumHeight(), c.limit);
        // The two causes add up: the last row goes from 300 to 1400 and gets a new limit, which
        // makes 2, while the second row changes neither and makes 0.
        EXPECT_EQ(repaints, (c.height != c.before ? 1 : 0) + (c.newLimit ? 1 : 0)) << "a resize repaints too";
    }
    // The counter is a local, but the root lives on through TearDown and could still repaint, so
    // the image has to go first.
    mView.setCachedComponentImage(nullptr);
}

TEST_F(HeightPolicy, TheRootsRenderStateAttachRefreshesTheLayoutAtTheNextUpdate)
{
    // Re-attached to a window, the root takes its display's scale afresh even when it is the same.
    Tie(false);
    Display(2000, 1.0);
    mView.UpdateSize();
    mView.UpdateSize();
    // The first update takes the display's scale and refreshes the layout; the second finds the
    // same scale and does nothing.
    EXPECT_EQ(mEditor->layoutRefreshes, 1);
    mView.AttachToParentRenderState();
    // Attaching only marks the scale as stale. The refresh waits for the next update.
    EXPECT_EQ(mEditor->layoutRefreshes, 1);
    mView.UpdateSize();
    EXPECT_EQ(mEditor->layoutRefreshes, 2);
}

TEST_F(HeightPolicy, AnotherDisplayScaleRefreshesTheLayoutOncePerChange)
{
    Tie(false);
    Display(2000, 1.0);
    mView.UpdateSize();
    mView.UpdateSize();
    EXPECT_EQ(mEditor->layoutRefreshes, 1);
    // The user area stays the same, so the scale alone causes the one further refresh.
    Display(2000, 2.0);
    mView.UpdateSize();
    mView.UpdateSize();
    EXPECT_EQ(mEditor->layoutRefreshes, 2);
    mDisplay.reset();
    mView.UpdateSize();
    EXPECT_EQ(mEditor->layoutRefreshes, 2) << "no display, nothing to refresh for";
}

TEST_F(HeightPolicy, TheSizeUpdateRepaintsOnlyWhenAskedTo)
{
    Tie(false);
    Display(2000);
    mView.setVisible(true);
    mView.UpdateSize(); // the display's scale is taken once
    int repaints = 0;
    mView.setCachedComponentImage(new CountingImage(repaints));
    const int before = repaints; // the image's installation repaints
    mView.UpdateSize();
    EXPECT_EQ(repaints, before);
    // The request is a lasting setting, not a one-shot: both updates that follow repaint, although
    // size and scale stay the same.
    mView.SetRepaintAfterUpdate(true);
    mView.UpdateSize();
    mView.UpdateSize();
    EXPECT_EQ(repaints, before + 2);
    mView.setCachedComponentImage(nullptr);
}

TEST(HeightPolicyOnDisplay, OnlyTheDisplayThatHoldsTheEditorsCornerLimitsIt)
{
    // The desktop's own displays: an editor whose corner is on none is not limited by the
    // nearest one, in an NKS host neither.
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "not under AddressSanitizer: the X client library keeps allocations the leak checker reports";
#else
    // Declared before the JUCE initialiser, so the X display is there when JUCE starts and stays
    // until JUCE has shut down.
    JuceCorvaneLib::VirtualDisplay screen("320x240x24");
    if (!screen.IsReady())
        GTEST_SKIP() << "no virtual X display (Xvfb) on this machine";
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    const juce::Displays& displays = juce::Desktop::getInstance().getDisplays();
    ASSERT_EQ(displays.displays.size(), 1);
    // Makes sure JUCE sees the virtual screen and not a real one, since the rows below depend on
    // its 320 by 240 pixels.
    ASSERT_EQ(displays.displays[0].totalArea, juce::Rectangle<int>(0, 0, 320, 240));
    // Read from JUCE instead of assuming 240, because the user area can be smaller than the whole
    // display.
    const int userBottom = displays.displays[0].userArea.getBottom();

    struct Case
    {
        bool nks;
        juce::Point<int> editorCorner;
        bool onDisplay;
        int height; // after the size update, for a design height of 1400
        int limit;
    };
    // The editor is larger than the screen, so position alone decides. At (-50, -50) its body
    // covers the screen, yet its corner lies outside and nothing limits it. At (10, 100) at most
    // 140 pixels are free, so the floor of 1150 applies, or the lowest limit of 500 in an NKS
    // host.
    const Case cases[] = {
        {false, {10, 100}, true, 1150, INT_MAX},
        {false, {-1000, 100}, false, 1400, INT_MAX},
        {false, {10, 300}, false, 1400, INT_MAX},
        {true, {10, 100}, true, 500, 500},
        {true, {400, 20}, false, 1400, INT_MAX},
        {true, {-50, -50}, false, 1400, INT_MAX},
    };
    GuiTesting::BareBuilder builder{nullptr, nullptr, nullptr, 0};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.nks ? "NKS host, " : "other host, ") << "editor at "
                                        << c.editorCorner.toString());
        builder.SetNksHost(c.nks);
        FakeEditorView editor(&builder);
        editor.setBounds(c.editorCorner.x, c.editorCorner.y, 800, 600);
        editor.setVisible(true);
        // No display lookup is set here, so the root falls back on the desktop's own displays.
        DevazViewComp view;
        view.SetBaseView(&editor);
        const int freeBelow = userBottom - c.editorCorner.y;
        const int available = !c.onDisplay ? INT_MAX : c.nks ? std::max(0, freeBelow - 68) : std::max(1150, freeBelow);
        EXPECT_EQ(view.GetAvailableHeightBelow(), available);
        view.SetSize(800, 1400);
        view.UpdateSize();
        EXPECT_EQ(view.getHeight(), c.height);
        EXPECT_EQ(view.GetMaximumHeight(), c.limit);
        view.SetBaseView(nullptr);
    }
#endif
}

TEST(GuiRuntime, SharedLookAndFeelFromTheFirstInstanceToTheLast)
{
    // Keeps JUCE itself running past the last ShutdownJuceGui, so the desktop can still be asked
    // for its default look and feel.
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::LookAndFeel& juceDefault = juce::Desktop::getInstance().getDefaultLookAndFeel();
    // The addresses of these two integers tell the instances apart; their values play no part.
    int first = 0;
    int second = 0;
    InitialiseJuceGui(&first);
    ASSERT_TRUE(ALookAndFeel::IsCreated());
    EXPECT_EQ(&juce::Desktop::getInstance().getDefaultLookAndFeel(), &ALookAndFeel::GetInstance());
    InitialiseJuceGui(&second);
    // The instance that installed the look and feel leaves first. It must survive, because the
    // second instance still uses it.
    ShutdownJuceGui(&first);
    EXPECT_EQ(&juce::Desktop::getInstance().getDefaultLookAndFeel(), &ALookAndFeel::GetInstance());
    // Creates the image manager on purpose; without this the check that the last shutdown destroys
    // it would prove nothing.
    CorvaneImageManager::GetInstance();
    ShutdownJuceGui(&second);
    EXPECT_EQ(&juce::Desktop::getInstance().getDefaultLookAndFeel(), &juceDefault);
    EXPECT_FALSE(ALookAndFeel::IsCreated());
    EXPECT_FALSE(CorvaneImageManager::IsCreated());

    // A new first instance installs a new look and feel.
    InitialiseJuceGui(&first);
    EXPECT_EQ(&juce::Desktop::getInstance().getDefaultLookAndFeel(), &ALookAndFeel::GetInstance());
    // The address used before serves again: a full shutdown leaves no trace of it, and the new
    // round also ends with JUCE's own default restored.
    ShutdownJuceGui(&first);
    EXPECT_EQ(&juce::Desktop::getInstance().getDefaultLookAndFeel(), &juceDefault);
}

} // namespace
