// The editor view without a display: platform types and attach refusals, sizes in physical
// pixels, the view's place after a size push, the root's pushes of a changed size only, the
// tooltip hidden when the window loses the focus, the editor-wide shortcuts, undo and the
// computer keyboard through a real controller, the notice an undo or redo leaves in the message
// area, the rebuild without a browser controller, and the standalone application's listener.

#include "helpers/BareBuilder.h"
#include "helpers/BaseViewTestSupport.h"
#include "helpers/RecordingBrowserView.h"
#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "helpers/HostWindowTestSupport.h"
#include "helpers/KeyModifiers.h"
#include "helpers/StandardWidgetsBuilder.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"
#include "jucecorvanelib/src/widgets/messages/AutoScrollLabel.h"
#include "platform/linux/KnownFolders.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/SoundStore/SoundStoreController.h"
#include "jucecorvanelib/src/SoundStore/views/IStoreViews.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>
#include <cmath>

// The host-window helpers bring Xlib, whose KeyPress event macro hides JUCE's class.
#undef KeyPress

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::BaseViewTesting;
using Corvane::CLog;
using Corvane::JuceCorvaneLib::IPresetManager;
using Corvane::JuceCorvaneLib::DeclarativeUI::SignalSlotEntry;
using Corvane::JuceCorvaneLib::DeclarativeUI::UIBuilder;
using Corvane::WrapperLib::HostWindowTesting::TestFrame;
using juce::KeyPress;

using Corvane::WrapperLib::KeyTesting::kAlt;
using Corvane::WrapperLib::KeyTesting::kCtrl;
using Corvane::WrapperLib::KeyTesting::kShift;
// The tests compare this text letter for letter with the log, behind the prefix "Editor shortcut
// failed: " or "DevazBaseView::RebuildGui failed: ". One rebuild test also throws it itself, so
// the same text serves as both cause and expected result there.
constexpr const char* kNoBrowser = "The preset Browser Controller hasn't been created yet";

using Rect = std::array<int, 4>;
// Gives the four edges as an array, so that one EXPECT_EQ compares them together. The order is
// left, top, right, bottom, not width and height: a 300 by 200 view at (10, 20) is {10, 20, 310,
// 220}.
Rect Corners(const Steinberg::ViewRect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

/// Connects to an integer signal of the root by name; the values land in `into`.
void ListenToIntSignal(DevazViewComp& root, const std::string& name, std::vector<int>& into)
{
    // The signal comes back type-erased, and the cast has to name its exact pointer type, since
    // boost::any_cast throws on a mismatch. An unknown name ends just this helper, not the calling
    // test, which then fails on an empty vector. The slot keeps a reference to `into`, so the
    // vector has to be alive whenever the signal fires.
    SignalSlotEntry entry;
    ASSERT_TRUE(root.GetSignal(name, entry)) << name;
    boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)->connect([&into](int v) { into.push_back(v); });
}

using Corvane::WrapperLib::GuiTesting::BareBuilder;

class BaseViewTest : public ::testing::Test
{
protected:
    // As a fixture member it is constructed before a test's body runs and destroyed after the
    // body's locals, so the views, builders and controllers of a test live entirely within its
    // lifetime.
    platform::vst3::MessageThreadUser mUser;
};

TEST_F(BaseViewTest, OnlyTheX11TypeAttachesAndRefusalsAreLogged)
{
    ViewUnderTest t(nullptr);
    EXPECT_EQ(t.view->isPlatformTypeSupported("X11EmbedWindowID"), Steinberg::kResultTrue);
    // The first entry is the supported name with one letter more: a comparison of the leading
    // characters alone would accept it.
    for (const char* type : {"X11EmbedWindowIDx", "HWND", "NSView"})
        EXPECT_EQ(t.view->isPlatformTypeSupported(type), Steinberg::kResultFalse) << type;
    EXPECT_EQ(t.view->isPlatformTypeSupported(nullptr), Steinberg::kResultFalse);

    LogCapture log({"gui"});
    // A parent that is not null, so that the two refusals using it can come from the type alone.
    // The first attach has it the other way round, a good type with a null parent.
    void* someWindow = reinterpret_cast<void*>(std::uintptr_t{0x400001});
    EXPECT_EQ(t.view->attached(nullptr, "X11EmbedWindowID"), Steinberg::kResultFalse);
    EXPECT_EQ(t.view->attached(someWindow, "HWND"), Steinberg::kResultFalse);
    EXPECT_EQ(t.view->attached(someWindow, nullptr), Steinberg::kResultFalse);
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError, "DevazBaseView::attached called with a null parent."));
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError, "DevazBaseView::attached called with unsupported type HWND"));
    // For the null type the expected message stops after the blank, with no name behind it.
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError, "DevazBaseView::attached called with unsupported type "));
    // A refused attach must not get as far as the trace line of a normal one, and it must leave no
    // parent window recorded in the view.
    EXPECT_FALSE(log.Contains("In : DevazBaseView::attached"));
    EXPECT_EQ(t.view->GetParentWindow(), 0u);
}

TEST_F(BaseViewTest, RemovalHidesRootAndViewAndTellsTheControllerOnce)
{
    HostedController host(u"Some Host");
    ViewUnderTest t(host.controller.get());
    {
        // The lock covers the direct calls on the components and is released before removed(),
        // which is called without it. Both parts are made visible first, because the checks at the
        // end would otherwise pass on components that had never been shown.
        const platform::vst3::HostCallLock lock;
        t.root->setVisible(true);
        t.view->setVisible(true);
    }
    LogCapture log({"exit"});
    EXPECT_EQ(t.view->removed(), Steinberg::kResultOk);
    // The controller is a real one, so its log line stands in for a recorded call. The count is
    // compared with 1, so a removal that tells it twice fails as well as one that does not tell
    // it.
    EXPECT_EQ(log.CountMessage("exit", CLog::kDebug, "editorRemoved"), 1u);
    const platform::vst3::HostCallLock lock;
    EXPECT_FALSE(t.root->isVisible());
    EXPECT_FALSE(t.view->isVisible());
}

TEST_F(BaseViewTest, SizesAreTheRootsInPhysicalPixels)
{
    {
        // With no root there is no size to report or to constrain to, so both queries refuse.
        // onSize still answers kResultOk, even for a null rectangle.
        ViewUnderTest rootless(nullptr, nullptr, false);
        Steinberg::ViewRect size;
        EXPECT_EQ(rootless.view->getSize(&size), Steinberg::kResultFalse);
        EXPECT_EQ(rootless.view->checkSizeConstraint(&size), Steinberg::kResultFalse);
        EXPECT_EQ(rootless.view->onSize(nullptr), Steinberg::kResultOk);
    }
    ViewUnderTest t(nullptr);
    DevazBaseView& view = *t.view;
    EXPECT_EQ(view.getSize(nullptr), Steinberg::kResultFalse);
    EXPECT_EQ(view.checkSizeConstraint(nullptr), Steinberg::kResultFalse);
    EXPECT_EQ(view.canResize(), Steinberg::kResultFalse);

    Steinberg::IPlugViewContentScaleSupport* scaling = nullptr;
    // queryInterface hands out a counted reference, which the release below gives back. The result
    // is compared with a static_cast of the view because, with several base classes, an interface
    // part can lie at another address than the object itself.
    ASSERT_EQ(view.queryInterface(Steinberg::IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scaling)),
              Steinberg::kResultOk);
    ASSERT_EQ(scaling, static_cast<Steinberg::IPlugViewContentScaleSupport*>(&view));
    scaling->release();

    struct Case
    {
        float scale;
        int width, height;
    };
    // The root stays at 300 by 200 logical pixels and the scale alone changes what the host sees:
    // at 1.5 that is 450 by 300. The case with 1.5 has to stay last, since the check after the
    // refused factors expects that scale to be still in force.
    for (const Case& c : {Case{1.0f, 300, 200}, Case{2.0f, 600, 400}, Case{1.5f, 450, 300}})
    {
        ASSERT_EQ(view.setContentScaleFactor(c.scale), Steinberg::kResultOk);
        Steinberg::ViewRect size;
        ASSERT_EQ(view.getSize(&size), Steinberg::kResultOk);
        EXPECT_EQ(Corners(size), (Rect{0, 0, c.width, c.height})) << c.scale;
        // The constraint keeps the proposal's left and top and rewrites its right and bottom. At
        // scale 2 the proposal (10, 20, 999, 999) becomes (10, 20, 610, 420), which is the origin
        // plus 600 by 400.
        Steinberg::ViewRect proposal(10, 20, 999, 999);
        ASSERT_EQ(view.checkSizeConstraint(&proposal), Steinberg::kResultOk);
        EXPECT_EQ(Corners(proposal), (Rect{10, 20, 10 + c.width, 20 + c.height})) << c.scale;
        // The way back: the host's physical size is divided by the scale, so 450 by 300 at 1.5
        // gives 300 by 200 again for the view. If onSize took the numbers as they are, the view
        // would grow with the scale.
        Steinberg::ViewRect physical(0, 0, c.width, c.height);
        ASSERT_EQ(view.onSize(&physical), Steinberg::kResultOk);
        EXPECT_EQ(view.getWidth(), 300) << c.scale;
        EXPECT_EQ(view.getHeight(), 200) << c.scale;
        EXPECT_EQ(t.root->getWidth(), 300) << c.scale;
    }
    // NaN is tried beside zero and a negative factor because comparisons such as `factor <= 0` are
    // false for it, so such a test alone would let it through. A refused factor leaves the last
    // good one in place.
    for (float bad : {0.0f, -1.0f, std::nanf("")})
        EXPECT_EQ(view.setContentScaleFactor(bad), Steinberg::kResultFalse);
    EXPECT_FLOAT_EQ(view.GetContentScale(), 1.5f);

    // A change of the root's height is pushed to the host once, in physical pixels.
    ASSERT_EQ(view.setContentScaleFactor(2.0f), Steinberg::kResultOk);
    TestFrame frame(nullptr);
    ASSERT_EQ(view.setFrame(&frame), Steinberg::kResultOk);
    // Counting starts after setFrame, so that a request made while the frame is being set would
    // not be taken for the one under test. The root then goes to 300 by 260, which at scale 2 must
    // reach the host as 600 by 520.
    frame.requests = 0;
    {
        const platform::vst3::HostCallLock lock;
        t.root->setSize(300, 260);
    }
    EXPECT_EQ(frame.requests, 1);
    EXPECT_EQ(Corners(frame.lastRequest), (Rect{0, 0, 600, 520}));
    EXPECT_EQ(view.getHeight(), 260);
    // The frame is declared after the view and so is destroyed before it. The view has to let go
    // of it here, or it would be left with a pointer to a dead object.
    view.setFrame(nullptr);
}

TEST_F(BaseViewTest, AfterASizePushOnlyWavelabCodesPutTheViewAtTheOrigin)
{
    // The view takes the root's size where it is; Wavelab hosts want it at the origin too.
    struct Case
    {
        int hostCode;
        bool atOrigin;
    };
    // The codes 31 and 37 lie just outside the group that moves, 32 and 36 are the outermost ones
    // seen to move. A change of either bound by one therefore shows up in this table.
    for (const Case& c : {Case{0, false}, Case{27, false}, Case{31, false}, Case{32, true}, Case{34, true},
                          Case{36, true}, Case{37, false}})
    {
        ViewUnderTest t(nullptr);
        DevazBaseView& view = *t.view;
        view.SetHostCode(c.hostCode);
        TestFrame frame(nullptr);
        ASSERT_EQ(view.setFrame(&frame), Steinberg::kResultOk);
        {
            const platform::vst3::HostCallLock lock;
            t.root->setSize(300, 260);
            // The order matters: the root's own setSize pushes a size and can move the view, so
            // the odd position (15, 25) is set after it. The counter is cleared last, which leaves
            // one request to be explained by ResizeToRoot alone.
            view.setTopLeftPosition(15, 25);
            frame.requests = 0;
            view.ResizeToRoot(true);
        }
        EXPECT_EQ(frame.requests, 1) << c.hostCode;
        // The size is taken over in both outcomes and only the position differs, so a code outside
        // the group must leave (15, 25) untouched.
        EXPECT_EQ(view.getBounds(), c.atOrigin ? juce::Rectangle<int>(0, 0, 300, 260)
                                               : juce::Rectangle<int>(15, 25, 300, 260))
            << c.hostCode;
        view.setFrame(nullptr);
    }
}

TEST_F(BaseViewTest, TheRootPushesOnlyAChangeOfSizeAndPutsTheViewAtTheOrigin)
{
    ViewUnderTest t(nullptr);
    DevazBaseView& view = *t.view;
    TestFrame frame(nullptr);
    std::vector<int> lastHeightsDuringPushes;
    // The callback runs inside the host request, which is the one moment when the old height can
    // still be seen. The view records the new height after the request: 200 is read here, and 260
    // once the push has returned.
    frame.onRequest = [&] { lastHeightsDuringPushes.push_back(view.GetLastPushedHeight()); };
    ASSERT_EQ(view.setFrame(&frame), Steinberg::kResultOk);
    const platform::vst3::HostCallLock lock;
    // A layout pass alone, with root and view both at 300 by 200. A push here would bother the
    // host at each layout although nothing has changed.
    t.root->UpdateChildrenBounds();
    EXPECT_EQ(frame.requests, 0) << "the root's layouts at the view's size push nothing";

    view.setTopLeftPosition(15, 25);
    t.root->setSize(300, 260);
    EXPECT_EQ(frame.requests, 1);
    EXPECT_EQ(Corners(frame.lastRequest), (Rect{0, 0, 300, 260}));
    EXPECT_EQ(view.getBounds(), juce::Rectangle<int>(0, 0, 300, 260));
    EXPECT_EQ(lastHeightsDuringPushes, std::vector<int>{200}) << "the height before the push, while it runs";
    EXPECT_EQ(view.GetLastPushedHeight(), 260);

    // The resize is asked for directly this time. It still answers the height, 260, but the
    // counter stays at 1 because that size has already been pushed.
    EXPECT_EQ(t.root->ResizeBaseView(), 260);
    EXPECT_EQ(frame.requests, 1) << "the same size again";
    view.setFrame(nullptr);
}

TEST_F(BaseViewTest, LosingTheWindowFocusHidesTheShownTooltip)
{
    // A tooltip manager whose shown tooltip the test chooses.
    struct ShownTooltip : Corvane::JuceCorvaneLib::DeclarativeUI::ParamTooltipManager
    {
        void Show(Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent* component) { mCurrent = component; }
    } tooltips;
    Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent widget("widget");
    BareBuilder builder(nullptr, nullptr, nullptr, 0);
    // The shared state gets the plain address of a local object, so the address is taken out again
    // at the end of the test, before the view is detached from the builder.
    builder.GetShared().mParamTooltipManager = &tooltips;
    {
        const platform::vst3::HostCallLock lock;
        tooltips.Show(&widget);
    }
    // The view starts focused; without a window of its own it has no focus at the first poll.
    ViewUnderTest t(nullptr, &builder);
    const platform::vst3::HostCallLock lock;
    // The poll is called by hand, so the test waits for no timer. The first call sees the focus go
    // from true to false and hides the tooltip; the second sees false both times, so the tooltip
    // shown again in between must survive it.
    t.view->timerCallback();
    EXPECT_FALSE(t.view->IsWindowFocused());
    EXPECT_EQ(tooltips.GetCurrent(), nullptr) << "the focus was lost: the tooltip is hidden";
    tooltips.Show(&widget);
    t.view->timerCallback();
    EXPECT_EQ(tooltips.GetCurrent(), &widget) << "no change of focus, nothing hidden";
    builder.GetShared().mParamTooltipManager = nullptr;
    t.view->SetBuilder(nullptr);
}

TEST_F(BaseViewTest, ShortcutsWithoutControllerOrBuilder)
{
    ViewUnderTest t(nullptr);
    std::vector<int> escapes;
    {
        // This signal carries no argument, so the helper for integer signals cannot be used: its
        // cast names another signal type.
        SignalSlotEntry entry;
        ASSERT_TRUE(t.root->GetSignal("KeyPressedEchap", entry));
        boost::any_cast<boost::signals2::signal<void()>*>(entry.value)->connect([&] { escapes.push_back(1); });
    }
    struct Case
    {
        const char* what;
        KeyPress key;
        bool consumed;
    };
    // The last column is what keyPressed answers; true tells JUCE that the key has been used and
    // goes no further. The browser shortcuts are used up even though there is no builder to act
    // on, while undo and redo are passed on when there is no controller.
    const Case cases[] = {
        {"Ctrl+F (no builder: consumed, nothing done)", KeyPress('f', kCtrl, 'f'), true},
        {"Ctrl+Alt+L", KeyPress('l', kCtrl | kAlt, 'l'), true},
        {"Ctrl+Alt+3", KeyPress('3', kCtrl | kAlt, '3'), true},
        {"Ctrl+Alt+S", KeyPress('s', kCtrl | kAlt, 's'), true},
        {"Shift+R outside debug mode", KeyPress('R', kShift, 'R'), false},
        {"Shift+D outside debug mode", KeyPress('D', kShift, 'D'), false},
        {"Escape", KeyPress(KeyPress::escapeKey, 0, 27), true},
        {"Shift+Escape", KeyPress(KeyPress::escapeKey, kShift, 27), false},
        {"Ctrl+Z without controller", KeyPress('z', kCtrl, 'z'), false},
        {"Ctrl+Y without controller", KeyPress('y', kCtrl, 'y'), false},
        {"Ctrl++", KeyPress('+', kCtrl, '+'), true},
        {"Ctrl+Shift+= (arrives as +)", KeyPress('+', kCtrl | kShift, '+'), true},
        {"Ctrl+=", KeyPress('=', kCtrl, '='), false},
        {"Ctrl+-", KeyPress('-', kCtrl, '-'), true},
        {"A without computer keyboard", KeyPress('a', 0, 'a'), false},
    };
    const platform::vst3::HostCallLock lock;
    for (const Case& c : cases)
        EXPECT_EQ(t.view->keyPressed(c.key), c.consumed) << c.what;
    // The table holds two Escape rows, plain and with Shift. One emission means that the plain key
    // alone reached the root's signal.
    EXPECT_EQ(escapes.size(), 1u);
    // The host's own key calls are refused for a letter that the computer keyboard could play,
    // which leaves the key to the host.
    EXPECT_EQ(t.view->onKeyDown('a', 0, 0), Steinberg::kResultFalse);
    EXPECT_EQ(t.view->onKeyUp('a', 0, 0), Steinberg::kResultFalse);
}

TEST_F(BaseViewTest, ShiftDTogglesTheBuildersDebugWindowInDebugMode)
{
    TempTree tree;
    // The variable points the known folders at a temporary tree, and the marker file is put there
    // before the builder and the view exist. The table of shortcuts above expects the same Shift+D
    // to be passed on outside debug mode.
    const ScopedEnv folders(platform::kKnownFoldersRootVariable, tree.Root());
    tree.Touch("ProgramData/Corvane/debugmode.txt", "");
    BareBuilder builder(nullptr, nullptr, nullptr, 0);
    ViewUnderTest t(nullptr, &builder);
    std::vector<bool> opened;
    // The opener replaces the real debug window and records its flag. The window it returns has no
    // title bar buttons and, through the last argument, is not put on the desktop, so no display
    // is needed.
    builder.SetDebugWindowOpener([&opened](UIBuilder&, bool widgetEditor) {
        opened.push_back(widgetEditor);
        UIBuilder::DebugWindowParts parts;
        parts.mWindow = std::make_unique<juce::DocumentWindow>("Debug", juce::Colours::black, 0, false);
        return parts;
    });
    const platform::vst3::HostCallLock lock;
    EXPECT_TRUE(t.view->keyPressed(KeyPress('D', kShift, 'D')));
    ASSERT_NE(builder.GetDebugWindow(), nullptr);
    // The opener sets no bounds, so the position (100, 100) and the size 500 by 680 must have been
    // given after it returned the window.
    EXPECT_EQ(builder.GetDebugWindow()->getBounds(), juce::Rectangle<int>(100, 100, 500, 680));
    EXPECT_TRUE(t.view->keyPressed(KeyPress('D', kShift, 'D')));
    EXPECT_EQ(builder.GetDebugWindow(), nullptr) << "the second Shift+D closes it";
    EXPECT_TRUE(t.view->keyPressed(KeyPress('D', kShift | kCtrl, 'D')));
    EXPECT_NE(builder.GetDebugWindow(), nullptr);
    // Three key presses but two entries: the first press opens with false, the second closes
    // without calling the opener, and the third, with Ctrl, opens with true.
    EXPECT_EQ(opened, (std::vector<bool>{false, true})) << "with Ctrl the widget editor too";
    builder.CloseDebugWindow();
    t.view->SetBuilder(nullptr);
}

/// A store page without parts: it records the lists the store looks for when it binds it.
struct StorePageStub : Corvane::JuceCorvaneLib::IStorePage
{
    // Answering null says that the page has no such list, so the store gets nothing to fill. The
    // recorded names are still enough to tell a page that was bound from one that was merely
    // handed over.
    Corvane::JuceCorvaneLib::ISmartFilledView* FindList(const std::string& name) override
    {
        lookedFor.push_back(name);
        return nullptr;
    }
    Corvane::JuceCorvaneLib::ISmartFilledView* GetCartList() override { return nullptr; }
    Corvane::JuceCorvaneLib::IStoreResultList* GetResultList() override { return nullptr; }
    void EmitSignal(const std::string&, bool) override {}
    void EmitText(const std::string&, const std::string&) override {}
    bool IsShowing() const override { return true; }
    bool ClearSearchBar() override { return false; }
    void ShowRowComment(std::int32_t) override {}
    void RefreshNewBadges() override {}
    void ShowCollection(bool, bool) override {}
    void SetCartTotal(std::int32_t, const std::string&) override {}
    std::vector<std::string> lookedFor;
};

TEST_F(BaseViewTest, EscapeClosesTheStorePageBeforeTheRootHearsIt)
{
    // The page is a component, so that it can be registered with the builder under its title, and
    // a store page at the same time. It writes into the same log as the root's slot, which makes
    // the order of the two visible.
    struct StorePage : Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent, StorePageStub
    {
        explicit StorePage(std::vector<std::string>& log) : SmartComponent("Sound Store"), events(log) {}
        void CloseOnEscape() override { events.push_back("store"); }
        std::vector<std::string>& events;
    };
    IPresetManager presets;
    std::vector<std::string> events;
    StorePage page(events);
    ViewUnderTest t(nullptr);
    const platform::vst3::HostCallLock lock;
    auto builder = std::make_unique<BareBuilder>(&presets, nullptr, t.root.get(), 0);
    // The builder's map holds the bare address of a local object under the title that the Escape
    // handling looks for. The entry is erased before the builder is destroyed.
    builder->GetShared().mComponents["Sound Store"] = &page;
    t.view->SetBuilder(builder.get());
    SignalSlotEntry entry;
    ASSERT_TRUE(t.root->GetSignal("KeyPressedEchap", entry));
    auto connection = boost::any_cast<boost::signals2::signal<void()>*>(entry.value)->connect([&] {
        events.push_back("root");
    });
    EXPECT_TRUE(t.view->keyPressed(KeyPress(KeyPress::escapeKey, 0, 27)));
    EXPECT_FALSE(t.view->keyPressed(KeyPress(KeyPress::escapeKey, kShift, 27)));
    // Two events from two key presses: plain Escape gives "store" and then "root", and
    // Shift+Escape, which was not consumed, adds neither.
    EXPECT_EQ(events, (std::vector<std::string>{"store", "root"}));
    connection.disconnect();
    builder->GetShared().mComponents.erase("Sound Store");
    t.view->SetBuilder(nullptr);
    builder.reset();
}

TEST_F(BaseViewTest, BrowserShortcutWithoutBrowserIsLoggedAndNotConsumed)
{
    IPresetManager presets;
    // Declared before the view, so left to itself it would outlive the root whose address it is
    // given. The reset at the end of the test destroys it first, under the lock and after the view
    // has been detached from it.
    std::unique_ptr<BareBuilder> builder;
    ViewUnderTest t(nullptr);
    {
        const platform::vst3::HostCallLock lock;
        builder = std::make_unique<BareBuilder>(&presets, nullptr, t.root.get(), 0);
        t.view->SetBuilder(builder.get());
    }
    LogCapture log({"gui"});
    {
        const platform::vst3::HostCallLock lock;
        // The builder has a preset manager, but that manager has no browser controller. Unlike the
        // case with no builder, where such keys are consumed, the lookup now fails: the view keeps
        // the failure inside keyPressed, logs it and answers false. Four keys therefore give four
        // log lines.
        for (const KeyPress& key : {KeyPress('F', kCtrl, 'F'), KeyPress('l', kCtrl | kAlt, 'l'),
                                    KeyPress('9', kCtrl | kAlt, '9'), KeyPress('s', kCtrl | kAlt | kShift, 's')})
            EXPECT_FALSE(t.view->keyPressed(key)) << key.getTextDescription();
        // Keys that need no browser still work.
        EXPECT_TRUE(t.view->keyPressed(KeyPress('+', kCtrl, '+')));
    }
    EXPECT_EQ(log.CountMessage("gui", CLog::kError, std::string("Editor shortcut failed: ") + kNoBrowser), 4u);
    const platform::vst3::HostCallLock lock;
    t.view->SetBuilder(nullptr);
    builder.reset();
}

/// A preset manager with a browser controller over a database of its own.
struct BrowserPresets
{
    // Static, because it runs from the initializer of a member while the object is still being
    // built. The reference is taken before the ownership moves into the manager, and it stays
    // valid for as long as the manager keeps the controller.
    static Corvane::JuceCorvaneLib::PresetBrowserController& Install(IPresetManager& manager, const TempTree& tree)
    {
        auto owned = std::make_unique<Corvane::JuceCorvaneLib::PresetBrowserController>(tree.Path("db.db3"), &manager,
                                                                                       std::vector<std::string>{});
        Corvane::JuceCorvaneLib::PresetBrowserController& browser = *owned;
        manager.SetPresetBrowserController(std::move(owned));
        return browser;
    }

    // The order of these members is needed: the initializer of `browser` uses both of the others.
    // On destruction the manager goes first, with the controller it owns, and then the tree that
    // holds the controller's database file.
    TempTree tree;
    IPresetManager presets;
    Corvane::JuceCorvaneLib::PresetBrowserController& browser = Install(presets, tree);
};

/// A tags list that records the selections asked of it.
struct RecordingTags : Corvane::JuceCorvaneLib::ITagsView
{
    void ClearHighlightedTag() override {}
    void HighlightTag(const std::string&) override {}
    void Rebuild(bool) override {}
    void SelectTag(int index) override { selected.push_back(index); }
    void ClearSelection() override { ++cleared; }
    std::vector<int> selected;
    int cleared = 0;
};

TEST_F(BaseViewTest, CtrlAltDigitSelectsTheTagOfThatPlaceThroughTheTagsList)
{
    RecordingTags tags;
    BrowserPresets fixture;
    IPresetManager& presets = fixture.presets;
    Corvane::JuceCorvaneLib::PresetBrowserController& browser = fixture.browser;
    std::unique_ptr<BareBuilder> builder;
    ViewUnderTest t(nullptr);
    const platform::vst3::HostCallLock lock;
    builder = std::make_unique<BareBuilder>(&presets, nullptr, t.root.get(), 0);
    t.view->SetBuilder(builder.get());
    EXPECT_TRUE(t.view->keyPressed(KeyPress('2', kCtrl | kAlt, '2'))); // no tags list: the mode only
    // The view is lent by plain address and taken back before the test ends. From here on the same
    // shortcut has a list to act on, while the press above could do no more than set the mode.
    browser.GetTags().view = &tags;
    EXPECT_TRUE(t.view->keyPressed(KeyPress('2', kCtrl | kAlt, '2')));
    EXPECT_TRUE(t.view->keyPressed(KeyPress('9', kCtrl | kAlt, '9')));
    // The digit counts from one and the list from zero, so 2 selects index 1 and 9 selects index
    // 8. The earlier press of 2 left no entry, so it was not kept for later.
    EXPECT_EQ(tags.selected, (std::vector<int>{1, 8}));
    EXPECT_EQ(tags.cleared, 0);
    // A digit leaves the model in mode 2, whereas the shortcut for the liked sounds, tested
    // further down, leaves it in mode 1.
    EXPECT_EQ(browser.GetModel().browsingMode, 2);
    browser.GetTags().view = nullptr;
    t.view->SetBuilder(nullptr);
    builder.reset();
}

TEST_F(BaseViewTest, CtrlFFocusesTheBrowsersSearchBarWithItsTextSelected)
{
    BrowserPresets fixture;
    IPresetManager& presets = fixture.presets;
    Corvane::JuceCorvaneLib::PresetBrowserController& browser = fixture.browser;
    Corvane::WrapperLib::ControllerTesting::RecordingBrowserView panel;
    std::unique_ptr<BareBuilder> builder;
    ViewUnderTest t(nullptr);
    const platform::vst3::HostCallLock lock;
    browser.setBrowserComponent(&panel);
    builder = std::make_unique<BareBuilder>(&presets, nullptr, t.root.get(), 0);
    t.view->SetBuilder(builder.get());
    EXPECT_TRUE(t.view->keyPressed(KeyPress('f', kCtrl, 'f')));
    // The comparison is with the whole list of calls, so a second focus call or another call on
    // the panel would fail it too.
    EXPECT_EQ(panel.calls, std::vector<std::string>{"FocusSearchBar all"});
    t.view->SetBuilder(nullptr);
    builder.reset();
    // The panel is declared after the fixture and is destroyed before the browser. Hiding the
    // browser makes it drop its views while the panel still exists.
    browser.SetBrowserShown(false);
}

TEST_F(BaseViewTest, BrowserShortcutsPressTheButtonsThatAreOffAndLeaveTheOnesThatAreOn)
{
    // A press arrives as mouseUp, which counts and flips the state; SetToggleState changes the
    // state without counting. The two numbers together tell a real click from a state that was
    // merely set.
    struct ToggleProbe : Corvane::JuceCorvaneLib::ButtonBase
    {
        using ButtonBase::ButtonBase;
        bool GetToggleState() const override { return on; }
        void SetToggleState(bool state) override { on = state; }
        void mouseUp(const juce::MouseEvent&) override
        {
            ++clicks;
            on = !on;
        }
        bool on = false;
        int clicks = 0;
    };
    BrowserPresets fixture;
    RecordingTags tags;
    ToggleProbe library("Toolbar_Preset_Lib");
    ToggleProbe allSounds("All Sounds Button");
    ToggleProbe liked("Liked Sounds Button");
    library.on = true; // the browser is open already: a click would close it
    ViewUnderTest t(nullptr);
    const platform::vst3::HostCallLock lock;
    auto builder = std::make_unique<BareBuilder>(&fixture.presets, nullptr, t.root.get(), 0);
    builder->GetShared().mComponents["Toolbar_Preset_Lib"] = &library;
    builder->GetShared().mComponents["All Sounds Button"] = &allSounds;
    builder->GetShared().mComponents["Liked Sounds Button"] = &liked;
    t.view->SetBuilder(builder.get());
    EXPECT_TRUE(t.view->keyPressed(KeyPress('f', kCtrl, 'f')));
    EXPECT_EQ(library.clicks, 0);
    EXPECT_TRUE(library.on);
    // This button was off, so it is pressed once and ends up on. The library button was on and
    // keeps both its state and its count of 0, since a press would have flipped it to off.
    EXPECT_EQ(allSounds.clicks, 1);
    EXPECT_TRUE(allSounds.on);
    library.on = false;
    library.setEnabled(false);
    EXPECT_TRUE(t.view->keyPressed(KeyPress('l', kCtrl | kAlt, 'l')));
    EXPECT_EQ(library.clicks, 0) << "a disabled button is not pressed";
    EXPECT_EQ(liked.clicks, 0) << "the liked sounds are chosen in the tags list only";
    library.setEnabled(true);
    // With the library button enabled and a tags list present, the same shortcut now gets through:
    // one press on each of the two buttons, one cleared selection and no tag selected.
    fixture.browser.GetTags().view = &tags;
    EXPECT_TRUE(t.view->keyPressed(KeyPress('l', kCtrl | kAlt, 'l')));
    EXPECT_EQ(library.clicks, 1);
    EXPECT_EQ(liked.clicks, 1);
    EXPECT_EQ(tags.cleared, 1);
    EXPECT_TRUE(tags.selected.empty());
    EXPECT_EQ(fixture.browser.GetModel().browsingMode, 1);
    fixture.browser.GetTags().view = nullptr;
    // The three probes are locals registered by address, so the map is emptied before the builder
    // that holds it is destroyed.
    builder->GetShared().mComponents.clear();
    t.view->SetBuilder(nullptr);
    builder.reset();
    fixture.browser.SetBrowserShown(false);
}

TEST_F(BaseViewTest, UndoAndComputerKeyboardOnlyInTheStandaloneApplication)
{
    for (const bool standalone : {true, false})
    {
        // The host's name alone makes the difference between the two rounds. What keyPressed has
        // to answer is therefore the loop variable itself.
        HostedController host(standalone ? u"Standalone Corvane" : u"Some Host");
        ViewUnderTest t(host.controller.get());
        const std::optional<ParamId> gain = ParameterDescriptors::GetSlotParamIdFromName(
            BaseController::kProductInstrumentId, 0, "ConvoReverbWrapper_InputGain");
        ASSERT_TRUE(gain.has_value());
        {
            const platform::vst3::HostCallLock lock;
            host.controller->AddParamUndoRecord(10, *gain, 0.9f, false);
            // Asserted first, so that a refused Ctrl+Z in the plug-in round means that the key was
            // declined and not that the history was empty.
            ASSERT_TRUE(host.controller->GetUndo().CanUndo());
            EXPECT_EQ(t.view->keyPressed(KeyPress('z', kCtrl, 'z')), standalone);
            EXPECT_EQ(host.controller->GetUndo().CanRedo(), standalone);
            EXPECT_EQ(t.view->keyPressed(KeyPress('z', kCtrl | kShift, 'z')), standalone); // redo
            // The same two checks hold in both rounds for different reasons: in the standalone
            // round an undo and a redo cancel out, in the other the history was never touched.
            EXPECT_TRUE(host.controller->GetUndo().CanUndo());
            EXPECT_FALSE(host.controller->GetUndo().CanRedo());
        }
        // A: note 48 at octave 0; the key is not down in JUCE's state, so its release follows.
        const float untouched = host.KeyboardNote(48);
        {
            const platform::vst3::HostCallLock lock;
            EXPECT_EQ(t.view->keyPressed(KeyPress('a', 0, 'a')), standalone);
        }
        EXPECT_FLOAT_EQ(host.KeyboardNote(48), standalone ? 0.787402f : untouched);
        {
            const platform::vst3::HostCallLock lock;
            EXPECT_FALSE(t.view->keyStateChanged(false));
        }
        EXPECT_FLOAT_EQ(host.KeyboardNote(48), standalone ? 0.0f : untouched);
        // The focus moving inside the editor releases what is held (S: note 50).
        {
            const platform::vst3::HostCallLock lock;
            EXPECT_EQ(t.view->keyPressed(KeyPress('s', 0, 's')), standalone);
        }
        EXPECT_FLOAT_EQ(host.KeyboardNote(50), standalone ? 0.787402f : untouched);
        {
            const platform::vst3::HostCallLock lock;
            t.view->focusOfChildComponentChanged(juce::Component::focusChangedDirectly);
        }
        EXPECT_FLOAT_EQ(host.KeyboardNote(50), standalone ? 0.0f : untouched);
    }
}

TEST_F(BaseViewTest, AnUndoOrRedoByKeyLeavesItsNoticeInTheMessageArea)
{
    // The smallest GUI that can show a notice: a message manager, and a label under the title by
    // which the test looks it up afterwards.
    constexpr const char* kGui = R"(<?xml version="1.0"?><rootnode>
<sharedcomponents>
  <messagemanager x="0" y="0" w="1" h="1" popup-active="0">
    <multiple_params param="ToolTipUpdate"/><multiple_params param="ToolTipText"/>
  </messagemanager>
</sharedcomponents>
<components x="0" y="0" w="400" h="200">
  <autoscroll-label title="Toolbar_bottom_Description" x="0" y="180" w="400" h="20"/>
</components></rootnode>)";
    for (const bool standalone : {true, false})
    {
        // The factory writes the GUI file before it creates the controller, so the file is in
        // place by the time BuildGui runs.
        HostedController host(standalone ? u"Standalone Corvane" : u"Some Host", [kGui] {
            ProductTree::Get().Tree().Touch("strikefront_gui.xml", kGui);
            return ControllerPtr(new Corvane::WrapperLib::ControllerTesting::StandardWidgetsController());
        });
        const std::optional<ParamId> gain = ParameterDescriptors::GetSlotParamIdFromName(
            BaseController::kProductInstrumentId, 0, "ConvoReverbWrapper_InputGain");
        ASSERT_TRUE(gain.has_value());
        {
            const platform::vst3::HostCallLock lock;
            ASSERT_TRUE(host.controller->BuildGui(false)) << host.controller->GetMainUIBuilder()->GetLastError();
        }
        ViewUnderTest t(host.controller.get(), host.controller->GetMainUIBuilder());
        const platform::vst3::HostCallLock lock;
        auto* label = dynamic_cast<Corvane::JuceCorvaneLib::AutoScrollLabel*>(
            host.controller->GetMainUIBuilder()->FindComponent("Toolbar_bottom_Description"));
        ASSERT_NE(label, nullptr);
        host.controller->AddParamUndoRecord(10, *gain, 0.9f, false);
        Corvane::JuceCorvaneLib::IUndoSystem& undo = host.controller->GetUndo();
        // The name is read before the key press, because an undo moves the position. It must not
        // be empty, or the expected text would have nothing between its quotes.
        const std::string name = undo.GetTransactionName(undo.GetPosition());
        ASSERT_FALSE(name.empty());
        const std::string where = standalone ? "standalone" : "in a host";
        EXPECT_EQ(t.view->keyPressed(KeyPress('z', kCtrl, 'z')), standalone);
        EXPECT_EQ(label->GetText(), standalone ? "\"" + name + "\" Undone !" : "") << where;
        // The redo's notice replaces the undo's, still held.
        EXPECT_EQ(t.view->keyPressed(KeyPress('z', kCtrl | kShift, 'z')), standalone);
        EXPECT_EQ(label->GetText(), standalone ? "\"" + name + "\" Redone !" : "") << where;
        if (!standalone)
        {
            // A shortcut that does work in a plug-in host writes to the same label. This shows
            // that the message area is alive in this round, so the empty texts above come from the
            // declined keys.
            EXPECT_TRUE(t.view->keyPressed(KeyPress('l', kAlt, 'l')));
            EXPECT_EQ(label->GetText(), "Logs activated on this session.");
            continue;
        }
        // A long name: the quote and its first 146 characters, "...", the closing quote.
        const std::string longName(200, 'n');
        // Without the wait, the next change could be grouped with the one recorded before it, and
        // the assertion on its name below would not hold.
        std::this_thread::sleep_for(std::chrono::milliseconds(250)); // past the grouping window
        undo.AddLambdaChange([] { return true; }, [] { return true; }, longName);
        ASSERT_EQ(undo.GetTransactionName(undo.GetPosition()), longName);
        // Multi-byte names are counted and cut in characters: 200 characters of one and three
        // bytes lose their tail after 146 of them; 149 two-byte characters (298 bytes) stay whole.
        std::string mixed, accents;
        // One hundred pairs of a one-byte and a three-byte character are 200 characters in 400
        // bytes. The expected remainder is 73 pairs, which is 146 characters in 292 bytes; a cut
        // at byte 146 would keep half as much and split a character.
        for (int i = 0; i < 100; ++i)
            mixed += "a\xE2\x82\xAC";
        for (int i = 0; i < 149; ++i)
            accents += "\xC3\xA9";
        std::string mixedCut;
        for (int i = 0; i < 73; ++i)
            mixedCut += "a\xE2\x82\xAC";
        for (const std::string& name : {mixed, accents})
        {
            // Each text becomes the name of a history entry of its own, and the inner name "step"
            // does not appear in the notice. The history now ends with the long name, the mixed
            // one and the accents, so the three undos below meet them in the reverse order.
            undo.BeginNamedTransaction(name, true);
            undo.AddLambdaChange([] { return true; }, [] { return true; }, "step");
            undo.EndNamedTransaction(false);
        }
        ASSERT_EQ(undo.GetTransactionName(undo.GetPosition()), accents);
        EXPECT_TRUE(t.view->keyPressed(KeyPress('z', kCtrl, 'z')));
        EXPECT_EQ(label->GetText(), "\"" + accents + "\" Undone !");
        EXPECT_TRUE(t.view->keyPressed(KeyPress('z', kCtrl, 'z')));
        EXPECT_EQ(label->GetText(), "\"" + mixedCut + "...\" Undone !");
        EXPECT_TRUE(t.view->keyPressed(KeyPress('z', kCtrl, 'z')));
        EXPECT_EQ(label->GetText(), "\"" + longName.substr(0, 146) + "...\" Undone !");
    }
}

TEST_F(BaseViewTest, RebuildTakesTheBuildersNewRootAndSurvivesAThrowingBuild)
{
    {
        // Without a controller a rebuild is not possible, and the view answers false.
        ViewUnderTest alone(nullptr);
        EXPECT_FALSE(alone.view->RebuildGui());
    }
    HostedController host(u"Standalone Corvane");
    ASSERT_NE(host.controller->GetPresetManager(), nullptr);
    ViewUnderTest t(host.controller.get());
    std::vector<int> enabled;
    ListenToIntSignal(*t.root, "SetAudioSettingsEnabled", enabled);
    // What the hook holds for the rebuild, probed as the view takes the new root.
    bool held = false;
    std::vector<bool> heldWhenTaken;
    {
        SignalSlotEntry entry;
        ASSERT_TRUE(t.root->GetSignal("SetAudioSettingsEnabled", entry));
        // A second slot on the signal that ListenToIntSignal is already connected to. The view
        // emits it while taking the new root, which makes it the right moment to look at `held`.
        boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)->connect([&](int) {
            heldWhenTaken.push_back(held);
        });
    }
    std::unique_ptr<BareBuilder> builder;
    int builds = 0;
    // A view the old GUI gave the browser, which the rebuild makes it drop first.
    struct FiltersView final : Corvane::JuceCorvaneLib::IActiveFiltersView
    {
        void SetItems(const std::vector<std::string>&, int, bool) override {}
        void SetModel(Corvane::JuceCorvaneLib::ActiveFiltersModel*) override {}
    } oldFilters;
    Corvane::JuceCorvaneLib::PresetBrowserController* browser = host.controller->GetBrowserController();
    ASSERT_NE(browser, nullptr);
    // The pointer is planted to be dropped: the hook below expects it to be null again by the time
    // the build starts.
    browser->GetActiveFilters().view = &oldFilters;
    t.view->SetGuiRebuilder([&](DevazBaseView& view) {
        EXPECT_EQ(view.GetRoot(), nullptr); // the old root is let go first
        EXPECT_EQ(browser->GetActiveFilters().view, nullptr) << "the browser's old views are dropped first";
        ++builds;
        held = true;
        // The callback is stored, not run: `held` is still true when the root's signal fires and
        // false once RebuildGui has returned. Running it at once would release the hold before the
        // view had a root.
        view.HoldUntilRootTaken([&] { held = false; });
        builder = std::make_unique<BareBuilder>(host.controller->GetPresetManager(), nullptr, t.root.get(), 0);
        view.SetBuilder(builder.get());
        return true;
    });
    {
        const platform::vst3::HostCallLock lock;
        EXPECT_TRUE(t.view->RebuildGui());
    }
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(t.view->GetRoot(), t.root.get());
    // Taking the root emits the signal once, with 0, since no standalone listener is attached. The
    // last test of the file attaches one and gets 1.
    EXPECT_EQ(enabled, std::vector<int>{0});
    EXPECT_EQ(heldWhenTaken, std::vector<bool>{true}) << "the hook's hold lasts until the view took the root";
    EXPECT_FALSE(held) << "and ends with the rebuild";

    // A build that throws (the browser controller missing, say) is logged and answers false,
    // and what its hook held is let go.
    t.view->SetGuiRebuilder([&](DevazBaseView& view) -> bool {
        held = true;
        view.HoldUntilRootTaken([&] { held = false; });
        throw std::runtime_error(kNoBrowser);
    });
    LogCapture log({"gui"});
    {
        const platform::vst3::HostCallLock lock;
        EXPECT_FALSE(t.view->RebuildGui());
        EXPECT_FALSE(held);
        // The failed rebuild replaced nothing in `builder`, so the object from the first rebuild
        // is still the one to detach and destroy, under the lock.
        t.view->SetBuilder(nullptr);
        builder.reset();
    }
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError, std::string("DevazBaseView::RebuildGui failed: ") + kNoBrowser));
}

TEST_F(BaseViewTest, ARebuildMarksTheControllerBuildingBeforeTheBrowserDropsItsViews)
{
    std::vector<std::string> events;
    // A browser that says when it is told to drop its views.
    class DroppingBrowser final : public Corvane::JuceCorvaneLib::PresetBrowserController
    {
    public:
        DroppingBrowser(const std::string& path, IPresetManager* manager, std::vector<std::string>& events)
            : PresetBrowserController(path, manager, std::vector<std::string>{}), mEvents(events)
        {
        }
        void SetBrowserShown(bool shown) override
        {
            // The event is written before the base class does its work, so it marks when the call
            // comes in. Only hiding is recorded; a call that shows the browser leaves no event.
            if (!shown)
                mEvents.push_back("views dropped");
            PresetBrowserController::SetBrowserShown(shown);
        }

    private:
        std::vector<std::string>& mEvents;
    };
    // The product's controller, but for its GUI-building mark and its preset manager.
    class MarkingController final : public Corvane::WrapperLib::IEditorController
    {
    public:
        MarkingController(BaseController& controller, IPresetManager* presets, std::vector<std::string>& events)
            : mController(controller), mPresets(presets), mEvents(events)
        {
        }
        Corvane::IParamManager& GetEditorParams() override { return mController.GetEditorParams(); }
        std::string GetInstrumentName(uint32_t index, bool withVersion) const override
        {
            return mController.GetInstrumentName(index, withVersion);
        }
        IPresetManager* GetPresetManager() override { return mPresets; }
        Corvane::WrapperLib::IMidiAssignmentManager* GetMidiAssignmentManager() override { return nullptr; }
        Corvane::WrapperLib::ParamMappingMgr* GetParamMappingMgr() override { return nullptr; }
        Corvane::JuceCorvaneLib::IUndoSystem* GetUndoSystem() override { return nullptr; }
        bool IsStandaloneHost() const override { return false; }
        bool IsVST2WrapperHost() const noexcept override { return false; }
        bool IsNKSHost() const override { return false; }
        bool IsEffect() const override { return false; }
        bool ShowNKSPages() override { return false; }
        void PressKeyboardNote(int, bool, bool) override {}
        void SetEditorVisible(bool) override {}
        // Busy has two sources, the mark set through SetGuiBuilding and a slot's own building.
        // Keeping them apart lets the test say who was building when the hook ran.
        bool IsGuiBusy() const override { return building || slotBuilding; }
        void SetGuiBuilding(bool on) override
        {
            building = on;
            mEvents.push_back(on ? "building" : "not building");
        }
        bool building = false;
        bool slotBuilding = false;

    private:
        BaseController& mController;
        IPresetManager* mPresets;
        std::vector<std::string>& mEvents;
    };

    HostedController host(u"Editor Test Host");
    TempTree tree;
    IPresetManager presets;
    presets.SetPresetBrowserController(std::make_unique<DroppingBrowser>(tree.Path("db.db3"), &presets, events));
    MarkingController controller(*host.controller, &presets, events);
    ViewUnderTest t(&controller);
    {
        SignalSlotEntry entry;
        ASSERT_TRUE(t.root->GetSignal("SetAudioSettingsEnabled", entry));
        boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)->connect([&](int) {
            events.push_back("root taken");
        });
    }
    std::unique_ptr<BareBuilder> builder;
    t.view->SetGuiRebuilder([&](DevazBaseView& view) {
        events.push_back(controller.building ? "build while building" : "build");
        builder = std::make_unique<BareBuilder>(&presets, nullptr, t.root.get(), 0);
        view.SetBuilder(builder.get());
        return true;
    });
    const platform::vst3::HostCallLock lock;
    EXPECT_TRUE(t.view->RebuildGui());
    // The whole order is fixed here. The mark is set before the browser drops its views, so
    // whoever asks during the teardown already finds the GUI busy, and it is cleared after the new
    // root has been taken.
    EXPECT_EQ(events, (std::vector<std::string>{"building", "views dropped", "build while building", "root taken",
                                                "not building"}));

    // A slot already building its GUI: the rebuild leaves the mark to it.
    events.clear();
    // IsGuiBusy is now true before the rebuild starts, so it neither sets nor clears the mark. The
    // hook writes plain "build" because `building` itself stays false. Clearing the mark here
    // would end it while the slot was still at work.
    controller.slotBuilding = true;
    EXPECT_TRUE(t.view->RebuildGui());
    EXPECT_EQ(events, (std::vector<std::string>{"views dropped", "build", "root taken"}));
    controller.slotBuilding = false;

    // Without a browser controller nothing is torn down, and the mark does not stay.
    events.clear();
    IPresetManager bare;
    MarkingController alone(*host.controller, &bare, events);
    {
        ViewUnderTest other(&alone);
        LogCapture log({"gui"});
        EXPECT_FALSE(other.view->RebuildGui());
        EXPECT_TRUE(
            log.HasMessage("gui", CLog::kError, std::string("DevazBaseView::RebuildGui failed: ") + kNoBrowser));
    }
    // The pair is complete although the rebuild failed in between, and "views dropped" is missing
    // because there was no browser to tell. A mark left behind would keep IsGuiBusy true from then
    // on.
    EXPECT_EQ(events, (std::vector<std::string>{"building", "not building"}));
    EXPECT_FALSE(alone.building);
    t.view->SetBuilder(nullptr);
    builder.reset();
}

TEST_F(BaseViewTest, ARebuildMakesTheStoreForgetItsPageSoThatTheNewPageBindsItsLists)
{
    // The override makes the controller use the sound store, so its browser controller is expected
    // to be a SoundStoreController. The dynamic_cast below gives null if it is not, and the test
    // stops there.
    class StoreInstrumentController : public Corvane::WrapperLib::BaseController
    {
    public:
        bool UsesSoundStore() const override { return true; }
    };
    HostedController host(u"Standalone Corvane", [] { return ControllerPtr(new StoreInstrumentController()); });
    auto* store = dynamic_cast<Corvane::JuceCorvaneLib::SoundStoreController*>(host.controller->GetBrowserController());
    ASSERT_NE(store, nullptr);
    StorePageStub first, second;
    store->setStoreComponent(&first);
    EXPECT_FALSE(first.lookedFor.empty());
    store->setStoreComponent(&second);
    EXPECT_TRUE(second.lookedFor.empty()) << "a second page binds nothing while the first is bound";

    ViewUnderTest t(host.controller.get());
    std::unique_ptr<BareBuilder> builder;
    t.view->SetGuiRebuilder([&](DevazBaseView& view) {
        EXPECT_FALSE(store->HasStorePage()) << "the old page is forgotten before the build";
        // The hook plays the part of a new GUI that hands its page to the store. The same call
        // with the same page bound nothing before the rebuild; it works now because the first page
        // has been forgotten.
        store->setStoreComponent(&second);
        builder = std::make_unique<BareBuilder>(host.controller->GetPresetManager(), nullptr, t.root.get(), 0);
        view.SetBuilder(builder.get());
        return true;
    });
    {
        const platform::vst3::HostCallLock lock;
        EXPECT_TRUE(t.view->RebuildGui());
    }
    EXPECT_EQ(store->GetStorePage(), &second);
    EXPECT_FALSE(second.lookedFor.empty()) << "the new page binds its lists";
    // Both pages are locals declared after the host and are destroyed before it. The store has to
    // forget the bound one here, while it still exists.
    store->ForgetStoreViews();
    {
        const platform::vst3::HostCallLock lock;
        t.view->SetBuilder(nullptr);
        builder.reset();
    }
}

TEST_F(BaseViewTest, StandaloneListenerEnablesTheAudioSettings)
{
    struct Listener : Corvane::WrapperLib::IStandaloneHostListener
    {
        void OnHostNotification(int32_t code, const void*, uint64_t) override { codes.push_back(code); }
        std::vector<int32_t> codes;
    } listener;
    ViewUnderTest t(nullptr);
    std::vector<int> enabled;
    ListenToIntSignal(*t.root, "SetAudioSettingsEnabled", enabled);
    const platform::vst3::HostCallLock lock;
    // There is no listener yet, and the call must neither fail nor get lost.
    t.view->SendFloat(0.5f); // queued until the listener comes
    EXPECT_FALSE(t.view->IsStandaloneListenerAttached());
    t.view->SetHostListener(&listener);
    // The queued message is delivered as the listener is attached, and it is the one notification
    // that arrives. The code is checked, not the value that was sent.
    EXPECT_EQ(listener.codes, std::vector<int32_t>{9});
    EXPECT_TRUE(t.view->IsStandaloneListenerAttached());
    // Attaching the listener also emits the root's signal, once and with 1.
    EXPECT_EQ(enabled, std::vector<int>{1});
    t.view->ClearHostListener();
}

} // namespace
#endif
