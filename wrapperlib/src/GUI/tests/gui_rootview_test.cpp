// The plug-in's root view: arrow-key signals, the splash signal, the size updater of an editor
// view, the height policy over a display of the test's choice, and the shared look and feel of
// the GUI runtime.

#include "helpers/BareBuilder.h"
#include "wrapperlib/src/GUI/DevazViewComp.h"
#include "wrapperlib/src/GUI/IDevazBaseView.h"
#include "wrapperlib/src/VST3/JuceGuiRuntime.h"

#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/builder/BaseView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

template <class Signature> boost::signals2::signal<Signature>& NamedSignal(Signals& signals, const std::string& name)
{
    SignalSlotEntry entry;
    EXPECT_TRUE(signals.GetSignal(name, entry)) << name;
    return *boost::any_cast<boost::signals2::signal<Signature>*>(entry.value);
}

/// An editor view of the plug-in as the root view sees it.
struct FakeEditorView : BaseView, IDevazBaseView
{
    explicit FakeEditorView(bool nks, UIBuilder* builder = nullptr) : BaseView(builder, nullptr, true), nksHost(nks) {}
    void OpenAboutBox() override { ++aboutBoxes; }
    ParamMappingMgr* GetParamMappingMgr() override { return nullptr; }
    bool IsNksHost() const override { return nksHost; }
    /// The host keeps the window where it is.
    int ResizeThroughHost(int width, int height) override
    {
        setSize(width, height);
        ++pushes;
        return height;
    }
    void RefreshLayout() override { ++layoutRefreshes; }
    bool nksHost;
    int aboutBoxes = 0;
    int pushes = 0;
    int layoutRefreshes = 0;
};

class RootView : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
    DevazViewComp mView;
};

TEST_F(RootView, ArrowKeysEmitTheirSignalsAndAreConsumed)
{
    std::vector<std::pair<std::string, int>> emitted;
    for (const char* name : {"UpOrDownArrowKeyPressed", "LeftOrRightArrowKeyPressed"})
        NamedSignal<void(int)>(mView, name).connect([&emitted, name](int v) { emitted.emplace_back(name, v); });
    const std::vector<std::pair<int, std::pair<std::string, int>>> cases = {
        {juce::KeyPress::upKey, {"UpOrDownArrowKeyPressed", 1}},
        {juce::KeyPress::downKey, {"UpOrDownArrowKeyPressed", 0}},
        {juce::KeyPress::rightKey, {"LeftOrRightArrowKeyPressed", 1}},
        {juce::KeyPress::leftKey, {"LeftOrRightArrowKeyPressed", 0}},
    };
    for (const auto& [key, expected] : cases)
    {
        emitted.clear();
        EXPECT_TRUE(mView.keyPressed(juce::KeyPress(key)));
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
    mView.ShowSlotSplash("Grand");
    mView.ShowSlotSplash("");
    EXPECT_EQ(texts, (std::vector<std::string>{"images/instrument_splash/Grand.jpg", ""}));
}

TEST_F(RootView, SizeUpdaterOnlyForTheEditorView)
{
    int loaded = 0;
    NamedSignal<void()>(mView, "BaseViewLoaded").connect([&] { ++loaded; });
    struct Case
    {
        const char* what;
        bool editorView;
        bool nks;
        int runningTimer; // -1: no size updater
    };
    for (const Case& c : {Case{"plain base view", false, false, -1}, Case{"editor view", true, false, 0},
                          Case{"editor view in an NKS host", true, true, 1}})
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<BaseView> view = c.editorView ? std::make_unique<FakeEditorView>(c.nks)
                                                      : std::make_unique<BaseView>(nullptr, nullptr, true);
        loaded = 0;
        mView.SetBaseView(view.get());
        EXPECT_EQ(loaded, 1);
        SizeUpdaterTimer* updater = mView.GetSizeUpdater();
        ASSERT_EQ(updater != nullptr, c.runningTimer >= 0);
        if (updater != nullptr)
        {
            EXPECT_TRUE(updater->isTimerRunning(c.runningTimer));
            EXPECT_FALSE(updater->isTimerRunning(1 - c.runningTimer));
        }
        mView.SetBaseView(nullptr);
        EXPECT_EQ(mView.GetSizeUpdater(), nullptr);
        EXPECT_EQ(loaded, 1);
    }
}

TEST_F(RootView, SizePushedToTheEditorViewAndSlotsNeedIt)
{
    FakeEditorView editor(false);
    mView.setBounds(0, 0, 300, 200);
    mView.SetBaseView(&editor);
    EXPECT_EQ(mView.ResizeBaseView(), 200);
    EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(0, 0, 300, 200));

    SignalSlotEntry slot;
    ASSERT_TRUE(mView.GetSlot("OpenAbout", slot));
    boost::any_cast<std::function<void()>>(slot.value)();
    EXPECT_EQ(editor.aboutBoxes, 1);

    BaseView plain(nullptr, nullptr, true);
    mView.SetBaseView(&plain);
    EXPECT_EQ(mView.ResizeBaseView(), 0);
    boost::any_cast<std::function<void()>>(slot.value)(); // nothing without an editor view
    EXPECT_EQ(editor.aboutBoxes, 1);
    mView.SetBaseView(nullptr);
}

/// The root on a visible editor view whose top is at screen y 100, over one display whose user
/// area starts at y 0.
class HeightPolicy : public ::testing::Test
{
protected:
    void Tie(bool nks)
    {
        mEditor = std::make_unique<FakeEditorView>(nks, &mBuilder);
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
        ASSERT_TRUE(mView.GetSlot("OptimizeSize", slot));
        boost::any_cast<std::function<void()>>(slot.value)();
    }
    void TearDown() override { mView.SetBaseView(nullptr); }

    static constexpr int kEditorTop = 100;
    juce::ScopedJuceInitialiser_GUI mJuce;
    GuiTesting::BareBuilder mBuilder{nullptr, nullptr, nullptr, 0};
    DevazViewComp mView;
    std::unique_ptr<FakeEditorView> mEditor;
    std::optional<DevazViewComp::DisplayArea> mDisplay;
    std::vector<int> mCanOptimize;
};

TEST_F(HeightPolicy, OutsideNksTheEditorMayGrowToTheFreeHeightButNeverBelowTheFloor)
{
    Tie(false);
    Display(kEditorTop + 1300);
    mView.SetSize(800, 1400); // design height 1400, capped to the 1300 free pixels
    EXPECT_EQ(mView.getHeight(), 1300);

    mView.setSize(800, 1000);
    mView.UpdateSize();
    EXPECT_EQ(mCanOptimize, std::vector<int>{1});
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

    Display(kEditorTop + 900);
    EXPECT_EQ(mView.GetAvailableHeightBelow(), 1150);
    mView.setSize(800, 1000);
    OptimizeSize();
    EXPECT_EQ(mView.getHeight(), 1150);
    EXPECT_EQ(mView.GetMaximumHeight(), INT_MAX) << "the limit belongs to NKS hosts";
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
    for (const Case& c : {Case{1.0f, 0, 1150}, Case{1.0f, 1149, 1150}, Case{1.0f, 1151, 1151}, Case{0.8f, 0, 920},
                          Case{0.8f, 919, 920}, Case{0.8f, 1000, 1000}})
    {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", " << c.freeBelow << " free");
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
        mView.setSize(800, 300);
        mView.UpdateSize();
        EXPECT_EQ(mView.getHeight(), c.height);
        EXPECT_EQ(mView.GetMaximumHeight(), c.limit);
    }
}

TEST_F(HeightPolicy, AnotherDisplayScaleRefreshesTheLayoutOncePerChange)
{
    Tie(false);
    Display(2000, 1.0);
    mView.UpdateSize();
    mView.UpdateSize();
    EXPECT_EQ(mEditor->layoutRefreshes, 1);
    Display(2000, 2.0);
    mView.UpdateSize();
    mView.UpdateSize();
    EXPECT_EQ(mEditor->layoutRefreshes, 2);
    mDisplay.reset();
    mView.UpdateSize();
    EXPECT_EQ(mEditor->layoutRefreshes, 2) << "no display, nothing to refresh for";
}

TEST(GuiRuntime, SharedLookAndFeelFromTheFirstInstanceToTheLast)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::LookAndFeel& juceDefault = juce::Desktop::getInstance().getDefaultLookAndFeel();
    int first = 0;
    int second = 0;
    InitialiseJuceGui(&first);
    ASSERT_TRUE(ALookAndFeel::IsCreated());
    EXPECT_EQ(&juce::Desktop::getInstance().getDefaultLookAndFeel(), &ALookAndFeel::GetInstance());
    InitialiseJuceGui(&second);
    ShutdownJuceGui(&first);
    EXPECT_EQ(&juce::Desktop::getInstance().getDefaultLookAndFeel(), &ALookAndFeel::GetInstance());
    CorvaneImageManager::GetInstance();
    ShutdownJuceGui(&second);
    EXPECT_EQ(&juce::Desktop::getInstance().getDefaultLookAndFeel(), &juceDefault);
    EXPECT_FALSE(ALookAndFeel::IsCreated());
    EXPECT_FALSE(CorvaneImageManager::IsCreated());

    // A new first instance installs a new look and feel.
    InitialiseJuceGui(&first);
    EXPECT_EQ(&juce::Desktop::getInstance().getDefaultLookAndFeel(), &ALookAndFeel::GetInstance());
    ShutdownJuceGui(&first);
    EXPECT_EQ(&juce::Desktop::getInstance().getDefaultLookAndFeel(), &juceDefault);
}

} // namespace
