// Mouse gestures from the X server of a virtual display, through JUCE's own event dispatch: the
// mouse dispatcher hands a real right click and a real left drag on its mask to the targets of
// that button, and the click-and-drag selector turns on the buttons a real sweep crosses and
// presses the faders it crosses at the pointer's height, releasing each once.

#include "jucecorvanelib/src/actions/tests/helpers/ClickDragGui.h"
#include "jucecorvanelib/src/actions/tests/helpers/PagesGui.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/tests/helpers/FakeInput.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using namespace Corvane::JuceCorvaneLib::test;

namespace
{

/// A virtual display with XTest, JUCE started on it.
class MouseGesturesOnTheDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
        mJuce.emplace();
        mInput.emplace();
        if (!mInput->IsReady())
            GTEST_SKIP() << "the X server has no XTest extension";
    }

    VirtualDisplay mDisplay{"800x600x24"};
    std::optional<juce::ScopedJuceInitialiser_GUI> mJuce;
    std::optional<FakeInput> mInput;
};

/// A GUI in a window of its own at (50, 50), taken off the desktop at the end.
class GestureWindow
{
public:
    ~GestureWindow()
    {
        mConnections.clear();
        mGui.Root().removeFromDesktop();
    }
    bool Show(const std::string& components, const std::string& actions,
              const std::function<void(WidgetTestBuilder&)>& before = {})
    {
        if (!mGui.Build(components, actions, before))
            return false;
        mGui.Root().setTopLeftPosition(50, 50);
        mGui.Root().addToDesktop(0);
        mGui.Root().setVisible(true);
        return WaitFor([this] { return mGui.Root().isShowing(); });
    }
    /// A point of `name` in screen coordinates.
    juce::Point<int> At(const std::string& name, int x, int y)
    {
        return mGui.Component(name).localPointToGlobal(juce::Point<int>(x, y));
    }

    PagesGui mGui;
    std::vector<boost::signals2::scoped_connection> mConnections;
};

TEST_F(MouseGesturesOnTheDisplay, TheDispatcherHandsARealClickAndDragToTheTargetsOfItsButton)
{
    FakeInput& input = *mInput;
    GestureWindow window;
    ASSERT_TRUE(window.Show(R"(<smartcomponent title="box" x="0" y="0" w="300" h="100">)"
                            R"(<smartcomponent title="t1" x="0" y="0" w="100" h="100"/>)"
                            R"(<smartcomponent title="t2" x="100" y="0" w="100" h="100"/>)"
                            R"(<smartcomponent title="t3" x="200" y="0" w="100" h="100"/>)"
                            R"(<smartcomponent title="m" x="0" y="0" w="300" h="100"/></smartcomponent>)",
                            R"(<mouse_dispatcher title="md" mask-name="m">)"
                            R"(<smartcomponent title="t1" event_type="right_click"/>)"
                            R"(<smartcomponent title="t2" event_type="left_click"/></mouse_dispatcher>)"))
        << window.mGui.Error();
    std::vector<std::string> calls;
    for (const char* name : {"t1", "t2", "t3"})
    {
        window.mConnections.push_back(ListenTo<void(int)>(
            window.mGui.Component(name), "MouseClick",
            [&calls, name](int down) { calls.push_back(std::string(name) + (down ? " down" : " up")); }));
        window.mConnections.push_back(ListenTo<void(int)>(window.mGui.Component(name), "ComponentDraggedY",
                                                          [&calls, name](int)
                                                          { calls.push_back(std::string(name) + " drag"); }));
    }
    SmartComponent& box = window.mGui.Component("box");
    SmartComponent& mask = window.mGui.Component("m");

    // A right click over t3's cell still goes to the right button's target only.
    input.RightClick(window.At("m", 250, 50));
    ASSERT_TRUE(WaitFor([&] { return !calls.empty() && calls.back() == "t1 up"; }))
        << ::testing::PrintToString(calls);
    EXPECT_EQ(calls, (std::vector<std::string>{"t1 down", "t1 up"}));
    EXPECT_EQ(box.getIndexOfChildComponent(&mask), box.getNumChildComponents() - 1)
        << "the mask stays on top";

    // A left press, a drag and the release: the left button's target, which sees the drag.
    calls.clear();
    input.Press(window.At("m", 20, 20));
    Settle();
    for (int step = 1; step <= 4; ++step)
    {
        input.Move(window.At("m", 20 + 10 * step, 20 + 5 * step));
        Settle();
    }
    input.Release();
    ASSERT_TRUE(WaitFor([&] { return !calls.empty() && calls.back() == "t2 up"; }))
        << ::testing::PrintToString(calls);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "t2 down"), 1) << ::testing::PrintToString(calls);
    EXPECT_GE(std::count(calls.begin(), calls.end(), "t2 drag"), 1) << ::testing::PrintToString(calls);
    for (const std::string& call : calls)
        EXPECT_EQ(call.rfind("t2 ", 0), 0u) << call;
    EXPECT_EQ(box.getIndexOfChildComponent(&mask), box.getNumChildComponents() - 1)
        << "on top after the drag too";
}

void FourParameters(WidgetTestBuilder& builder)
{
    for (int i = 0; i < 4; ++i)
        builder.mTable.mRows[150 + i] = {
            FakeParameter::Kind::Continuous, "P" + std::to_string(i), 0, 0.0f, 0.0f, {}};
}

/// A real press at (10, y0) of w0, moves through `points` of the grid, a real release.
void Sweep(FakeInput& input, GestureWindow& window, int y0, const std::vector<std::pair<int, int>>& points)
{
    input.Press(window.At("grid", 10, y0));
    Settle();
    for (const auto& [x, y] : points)
    {
        input.Move(window.At("grid", x, y));
        Settle();
    }
    input.Release();
    Settle();
}

TEST_F(MouseGesturesOnTheDisplay, ARealSweepSetsTheButtonsAndPressesTheFadersItCrosses)
{
    FakeInput& input = *mInput;
    {
        GestureWindow window;
        ASSERT_TRUE(window.Show(ClickDragRow("button", R"(istrigonmousedown="1" bg-color="#FF303030")"),
                                ClickDragSelector(), FourParameters))
            << window.mGui.Error();
        Sweep(input, window, 50, {{30, 50}, {35, 60}, {50, 50}, {70, 50}});
        for (const char* name : {"w0", "w1", "w2", "w3"})
            EXPECT_TRUE(
                WaitFor([&] { return dynamic_cast<Button&>(window.mGui.Component(name)).GetToggleState(); }))
                << name;
    }

    GestureWindow window;
    ASSERT_TRUE(window.Show(ClickDragRow("fader", R"(style="kVerticalFader" istrigonmousedown="1")"),
                            ClickDragSelector(), FourParameters))
        << window.mGui.Error();
    std::map<std::string, int> ups;
    for (const char* name : {"w0", "w1", "w2", "w3"})
        window.mConnections.push_back(
            ListenTo<void()>(window.mGui.Component(name), "MouseUpVoid", [&ups, name] { ++ups[name]; }));
    Sweep(input, window, 50, {{30, 80}, {50, 60}, {70, 25}});
    ASSERT_TRUE(WaitFor([&] { return ups.size() == 4; })) << ups.size();
    auto& table = window.mGui.Builder().mTable;
    EXPECT_FLOAT_EQ(table.Find(151)->mValue, 0.2f);
    EXPECT_FLOAT_EQ(table.Find(152)->mValue, 0.4f);
    EXPECT_FLOAT_EQ(table.Find(153)->mValue, 0.75f);
    EXPECT_EQ(ups, (std::map<std::string, int>{{"w0", 1}, {"w1", 1}, {"w2", 1}, {"w3", 1}}));
}

} // namespace
