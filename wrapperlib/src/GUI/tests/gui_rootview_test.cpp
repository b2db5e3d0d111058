// The plug-in's root view: arrow-key signals, the splash signal, the size updater of an editor
// view, and the shared look and feel of the GUI runtime.

#include "wrapperlib/src/GUI/DevazViewComp.h"
#include "wrapperlib/src/GUI/IDevazBaseView.h"
#include "wrapperlib/src/VST3/JuceGuiRuntime.h"

#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/builder/BaseView.h"

#include <gtest/gtest.h>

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
    explicit FakeEditorView(bool nks) : BaseView(nullptr, nullptr, true), nksHost(nks) {}
    void OpenAboutBox() override { ++aboutBoxes; }
    ParamMappingMgr* GetParamMappingMgr() override { return nullptr; }
    bool IsNksHost() const override { return nksHost; }
    int ResizeThroughHost(int width, int height) override
    {
        setBounds(0, 0, width, height);
        ++pushes;
        return height;
    }
    bool nksHost;
    int aboutBoxes = 0;
    int pushes = 0;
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
