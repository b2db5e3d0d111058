// The click-and-drag selector over real buttons and faders: one sweep sets the buttons it
// crosses, presses the sliders it crosses where the pointer is, and releases them once.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/actions/tests/helpers/ClickDragGui.h"
#include "jucecorvanelib/src/actions/tests/helpers/PagesGui.h"
#include "jucecorvanelib/src/widgets/sliders/Slider.h"
#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/actions/ClickAndDragSelector.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using test::ClickDragRow;
using test::ClickDragSelector;
using test::PagesGui;

namespace
{

/// How often each named component reports a release ("MouseUpVoid"), while it lives.
struct MouseUpCounts
{
    // The listeners keep this and the name pointers, so the object must stay where it was built
    // and the names must outlive it, as string literals do.
    MouseUpCounts(PagesGui& gui, std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            connections.push_back(
                test::ListenTo<void()>(gui.Component(name), "MouseUpVoid", [this, name] { ++counts[name]; }));
    }
    // Deleting the copy also removes the implicit move, so no listener can be left counting into
    // an object that has moved away.
    MouseUpCounts(const MouseUpCounts&) = delete;
    MouseUpCounts& operator=(const MouseUpCounts&) = delete;

    // A component that has not reported has no entry at all, which matters where the whole map is
    // compared.
    std::map<std::string, int> counts;
    // Declared after counts and so destroyed first: each scoped connection disconnects before the
    // map its listener writes to is gone.
    std::vector<boost::signals2::scoped_connection> connections;
};

// Builds the document on a table that already holds the parameters of the four cells, and returns
// whether it was accepted. On refusal the reason is in gui.Error().
bool Build(PagesGui& gui, const std::string& components, const std::string& actions,
           const std::function<void(WidgetTestBuilder&)>& before = {})
{
    return gui.Build(components, actions,
                     [&before](WidgetTestBuilder& builder)
                     {
                         // Rows 150 to 153 are named P0 to P3 and serve the cells w0 to w3, so the
                         // value of w2 is found in row 152.
                         for (int i = 0; i < 4; ++i)
                             builder.mTable.mRows[150 + i] = {FakeParameter::Kind::Continuous, "P" + std::to_string(i),
                                                              0, 0.0f, 0.0f, {}};
                         // An empty function tests false, so the default argument adds nothing.
                         // The hook runs after the four rows are set and can therefore change
                         // them, as the test with a fader at 0.5 does.
                         if (before)
                         {
                             before(builder);
                         }
                     });
}

/// A press on w0 at (10, y0), drags to the cells' centres at the heights given, a release.
void Sweep(PagesGui& gui, float y0, const std::vector<std::pair<float, float>>& points,
           juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    // Every event goes to w0, even when the pointer is over another cell, because JUCE keeps
    // sending a drag to the component that was pressed. Positions are relative to w0, which lies
    // at the grid's origin: with cells 20 wide, x = 30 is the middle of w1 and x = 70 that of w3.
    SmartComponent& pressed = gui.Component("w0");
    const juce::Point<float> down{10.0f, y0};
    pressed.mouseDown(MouseOn(pressed, down, down, mods));
    for (const auto& [x, y] : points)
        pressed.mouseDrag(MouseOn(pressed, {x, y}, down, mods));
    // The release happens at the last drag point, so the list must not be empty.
    pressed.mouseUp(MouseOn(pressed, {points.back().first, points.back().second}, down, mods));
}

TEST(ClickAndDragSelector, AnOnButtonSweptOverOffButtonsTurnsEachOnOnce)
{
    // Capturing starts before the sweep, since both the click and the drag messages are checked
    // afterwards.
    LogCapture log({"gui"});
    PagesGui gui;
    ASSERT_TRUE(Build(gui, ClickDragRow("button", R"(istrigonmousedown="1" bg-color="#FF303030")"),
                      ClickDragSelector()))
        << gui.Error();
    // The press switches the first button on before it reports the click.
    Sweep(gui, 50.0f, {{30.0f, 50.0f}, {35.0f, 60.0f}, {50.0f, 50.0f}, {70.0f, 50.0f}});
    // The cast to a reference throws if the cell is not a Button, so a wrong component type can't
    // slip through as a null pointer.
    EXPECT_TRUE(dynamic_cast<Button&>(gui.Component("w0")).GetToggleState());
    for (const char* name : {"w1", "w2", "w3"})
        EXPECT_TRUE(dynamic_cast<Button&>(gui.Component(name)).GetToggleState()) << name;
    std::size_t drags = 0;
    // Four drag points give three messages, because x = 30 and x = 35 both lie in w1 and the
    // second finds it already on.
    for (const std::string& line : log.Lines())
        drags += line.find("Drag on button w0->") != std::string::npos ? 1 : 0;
    EXPECT_EQ(drags, 3u) << "a button already in the state is not touched again";
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kInfo, "onSmartComponentMouseDrag",
                                      "Drag on button w0->w1 on the ClickAndDragSelector : 1"));
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kDebug, "onSmartComponentClicked",
                                      "Click on button w0 on the ClickAndDragSelector : 1"));
}

// Whatever the pressed control is, the buttons it crosses take its value as on or off.
TEST(ClickAndDragSelector, AFaderPressedAtAValueSwitchesTheButtonsItCrossesOn)
{
    // The row is written out because its cells differ: w0 is a fader and the other three are
    // buttons, each with its own parameter.
    const std::string row = R"(<smartcomponent title="grid" x="0" y="0" w="80" h="100">
        <fader title="w0" x="0" y="0" w="20" h="100" style="kVerticalFader" istrigonmousedown="1" param="150"/>
        <button title="w1" x="20" y="0" w="20" h="100" istrigonmousedown="1" bg-color="#FF303030" param="151"/>
        <button title="w2" x="40" y="0" w="20" h="100" istrigonmousedown="1" bg-color="#FF303030" param="152"/>
        <button title="w3" x="60" y="0" w="20" h="100" istrigonmousedown="1" bg-color="#FF303030" param="153"/></smartcomponent>)";
    PagesGui gui;
    // The fader's parameter is set to 0.5 before the build, so the pressed control has a value
    // between off and on. The buttons can't take 0.5 itself and must end up on.
    ASSERT_TRUE(Build(gui, row, ClickDragSelector(1),
                      [](WidgetTestBuilder& builder) { builder.mTable.mRows[150].mValue = 0.5f; }))
        << gui.Error();
    Sweep(gui, 50.0f, {{30.0f, 50.0f}, {50.0f, 50.0f}, {70.0f, 50.0f}});
    for (const char* name : {"w1", "w2", "w3"})
        EXPECT_TRUE(dynamic_cast<Button&>(gui.Component(name)).GetToggleState()) << name;
}

TEST(ClickAndDragSelector, ASweepPressesEachSliderAtThePointersHeightAndReleasesItOnce)
{
    PagesGui gui;
    ASSERT_TRUE(Build(gui, ClickDragRow("fader", R"(style="kVerticalFader" istrigonmousedown="1")"),
                      ClickDragSelector()))
        << gui.Error();
    MouseUpCounts mouseUps(gui, {"w0", "w1", "w2", "w3"});
    std::map<std::string, int>& ups = mouseUps.counts;
    LogCapture log({"gui"});
    Sweep(gui, 50.0f, {{30.0f, 80.0f}, {50.0f, 60.0f}, {70.0f, 25.0f}});
    auto& table = gui.Builder().mTable;
    // The cells are 100 high and a vertical fader has its maximum at the top, so the value is 1 -
    // y / 100: y = 80 gives 0.2, y = 60 gives 0.4 and y = 25 gives 0.75.
    EXPECT_FLOAT_EQ(table.Find(151)->mValue, 0.2f);
    EXPECT_FLOAT_EQ(table.Find(152)->mValue, 0.4f);
    EXPECT_FLOAT_EQ(table.Find(153)->mValue, 0.75f);
    // Comparing the whole map checks the pressed slider along with the crossed ones, and fails
    // both on a missing release and on a repeated one.
    EXPECT_EQ(ups, (std::map<std::string, int>{{"w0", 1}, {"w1", 1}, {"w2", 1}, {"w3", 1}}));
    EXPECT_FALSE(dynamic_cast<Slider&>(gui.Component("w0")).IsUnboundedDrag());
    // GetDragValue returns -1 when no gesture is running, a value outside the 0 to 1 range of the
    // sliders.
    EXPECT_EQ(gui.Action<ClickAndDragSelector>("cd").GetDragValue(), -1.0f) << "idle again";
    // The press at y = 50 would put the fader at 0.5, so the 0 in the message shows that it is
    // read before the slider moves.
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kDebug, "onSmartComponentClicked",
                                      "Click on slider w0 on the ClickAndDragSelector : 0"))
        << "the value before the press moves it";

    // Back over a slider already crossed: it is released once all the same.
    ups.clear();
    // The path goes to w1, on to w2 and back to w1. The counts were cleared through the reference,
    // so they cover this second sweep only.
    Sweep(gui, 50.0f, {{30.0f, 80.0f}, {50.0f, 60.0f}, {30.0f, 40.0f}});
    EXPECT_EQ(ups["w1"], 1);
    EXPECT_EQ(ups["w2"], 1);
}

// Once the sweep has left the pressed slider that slider no longer follows the pointer; its next
// press drags it again.
TEST(ClickAndDragSelector, ThePressedSliderStopsFollowingOnceTheSweepLeavesIt)
{
    // The two arrays run in parallel: entry 0 is a vertical fader and entry 1 a bar, which takes
    // no style.
    const char* const rows[] = {R"(style="kVerticalFader" istrigonmousedown="1")", R"(istrigonmousedown="1")"};
    const char* const tags[] = {"fader", "softbar"};
    for (int row = 0; row < 2; ++row)
    {
        SCOPED_TRACE(tags[row]);
        PagesGui gui;
        ASSERT_TRUE(Build(gui, ClickDragRow(tags[row], rows[row]), ClickDragSelector())) << gui.Error();
        auto& table = gui.Builder().mTable;
        SmartComponent& pressed = gui.Component("w0");
        const juce::Point<float> down{10.0f, 50.0f};
        pressed.mouseDown(MouseOn(pressed, down, down));
        pressed.mouseDrag(MouseOn(pressed, {30.0f, 80.0f}, down));
        // Read after the first drag has moved on to w1. If w0 still followed the pointer, the next
        // heights, 10 and 20, would take the fader to 0.9 and 0.8.
        const float held = table.Find(150)->mValue;
        pressed.mouseDrag(MouseOn(pressed, {50.0f, 10.0f}, down));
        pressed.mouseDrag(MouseOn(pressed, {70.0f, 20.0f}, down));
        EXPECT_FLOAT_EQ(table.Find(150)->mValue, held);
        pressed.mouseUp(MouseOn(pressed, {70.0f, 20.0f}, down));

        // Taken after the release, so the comparison below sees the effect of the second press and
        // its drags alone.
        const float before = table.Find(150)->mValue;
        const juce::Point<float> again{10.0f, 50.0f};
        pressed.mouseDown(MouseOn(pressed, again, again));
        // x stays at 10, inside w0, so no other slider is crossed and the gesture remains an
        // ordinary drag of the pressed one.
        pressed.mouseDrag(MouseOn(pressed, {10.0f, 10.0f}, again));
        pressed.mouseDrag(MouseOn(pressed, {10.0f, 5.0f}, again));
        pressed.mouseUp(MouseOn(pressed, {10.0f, 5.0f}, again));
        EXPECT_NE(table.Find(150)->mValue, before) << "a new press follows the pointer";
    }
}

TEST(ClickAndDragSelector, ASweepOverBarsPressesEachBarItCrossesAndReleasesItOnce)
{
    LogCapture log({"gui"});
    PagesGui gui;
    ASSERT_TRUE(Build(gui, ClickDragRow("softbar", R"(istrigonmousedown="1" reverse="1" bg-color="#FF303030")"),
                      ClickDragSelector()))
        << gui.Error();
    // Written straight to the table after the build. With reverse set the bar shows 1 - 0.25 =
    // 0.75, and that is the value the click message must carry.
    gui.Builder().mTable.Find(150)->mValue = 0.25f;
    auto& first = dynamic_cast<ISlider&>(gui.Component("w0"));
    // An unbounded drag would keep the pointer tied to the pressed bar, so the flag has to be off
    // before the sweep starts.
    EXPECT_FALSE(first.mUnboundedDrag) << "the pointer crosses the other bars";
    MouseUpCounts mouseUps(gui, {"w0", "w1", "w2", "w3"});
    std::map<std::string, int>& ups = mouseUps.counts;
    // As with the faders, each bar is entered once, and the pressed one is counted with the
    // others.
    Sweep(gui, 50.0f, {{30.0f, 80.0f}, {50.0f, 60.0f}, {70.0f, 25.0f}});
    EXPECT_TRUE(log.Contains("Click on slider w0 on the ClickAndDragSelector : 0.75")) << "reverse: 1 minus the value";
    EXPECT_EQ(ups, (std::map<std::string, int>{{"w0", 1}, {"w1", 1}, {"w2", 1}, {"w3", 1}}));
    EXPECT_EQ(gui.Action<ClickAndDragSelector>("cd").GetDragValue(), -1.0f) << "idle again";
}

// The parameter display is off for the pressed control and every bar crossed while the sweep
// lasts, and on again for all of them at release.
TEST(ClickAndDragSelector, TheDisplayIsOffDuringASweepAndOnAgainAtRelease)
{
    const char* const rows[] = {R"(style="kVerticalFader" istrigonmousedown="1")", "istrigonmousedown=\"1\""};
    const char* const tags[] = {"fader", "softbar"};
    for (int row = 0; row < 2; ++row)
    {
        SCOPED_TRACE(tags[row]);
        PagesGui gui;
        ASSERT_TRUE(Build(gui, ClickDragRow(tags[row], rows[row]), ClickDragSelector())) << gui.Error();
        // The display state is read through IViewControlled, which both faders and bars implement,
        // so one helper serves both rows.
        const auto displayed = [&gui](const char* name)
        { return dynamic_cast<IViewControlled&>(gui.Component(name)).IsTooltipEnabled(); };
        SmartComponent& pressed = gui.Component("w0");
        const juce::Point<float> down{10.0f, 50.0f};
        pressed.mouseDown(MouseOn(pressed, down, down));
        pressed.mouseDrag(MouseOn(pressed, {30.0f, 80.0f}, down));
        pressed.mouseDrag(MouseOn(pressed, {50.0f, 60.0f}, down));
        // Checked between the last drag and the release, the only time the display is expected to
        // be off.
        EXPECT_FALSE(displayed("w0"));
        // Row 1 is the softbar. The state of crossed cells during the sweep is checked for bars
        // only, while the check after the release covers both kinds.
        if (row == 1)
        {
            EXPECT_FALSE(displayed("w1"));
            EXPECT_FALSE(displayed("w2"));
        }
        pressed.mouseUp(MouseOn(pressed, {50.0f, 60.0f}, down));
        for (const char* name : {"w0", "w1", "w2"})
            EXPECT_TRUE(displayed(name)) << name;
    }
}

// The crossed sliders report the releases the action sends them; those reports are not a
// second release, so the gesture stays pressed until the action's own release is done.
TEST(ClickAndDragSelector, AReleaseDuringTheReleaseIsIgnored)
{
    PagesGui gui;
    ASSERT_TRUE(Build(gui, ClickDragRow("fader", R"(style="kVerticalFader" istrigonmousedown="1")"),
                      ClickDragSelector()))
        << gui.Error();
    auto& selector = gui.Action<ClickAndDragSelector>("cd");
    // Holds the drag value as each crossed slider saw it while reporting its release. It is
    // declared before the connections, so it outlives the listeners that write to it.
    std::vector<float> seen;
    std::vector<boost::signals2::scoped_connection> connections;
    for (const char* name : {"w1", "w2", "w3"})
        connections.push_back(test::ListenTo<void()>(gui.Component(name), "MouseUpVoid",
                                                     [&] { seen.push_back(selector.GetDragValue()); }));
    Sweep(gui, 50.0f, {{30.0f, 80.0f}, {50.0f, 60.0f}, {70.0f, 25.0f}});
    // One report from each of the three sliders. Without this count, the loop below would pass on
    // an empty list.
    ASSERT_EQ(seen.size(), 3u);
    // A value of -1 here would mean that the first report had already ended the gesture while
    // other sliders were still waiting for their release.
    for (const float value : seen)
        EXPECT_NE(value, -1.0f);
    // Once the action's own release has finished, the selector is idle.
    EXPECT_EQ(selector.GetDragValue(), -1.0f);
}

// Only the pressed control is declared: the others in the parent follow the sweep all the same.
TEST(ClickAndDragSelector, UndeclaredControlsInTheParentFollowTheSweep)
{
    PagesGui gui;
    ASSERT_TRUE(Build(gui, ClickDragRow("button", R"(istrigonmousedown="1" bg-color="#FF303030")"),
                      ClickDragSelector(1)))
        << gui.Error();
    // The selector is built for one child, yet w1, w2 and w3 must switch on just as when all four
    // are declared.
    Sweep(gui, 50.0f, {{30.0f, 50.0f}, {50.0f, 50.0f}, {70.0f, 50.0f}});
    for (const char* name : {"w1", "w2", "w3"})
        EXPECT_TRUE(dynamic_cast<Button&>(gui.Component(name)).GetToggleState()) << name;

    PagesGui faders;
    ASSERT_TRUE(Build(faders, ClickDragRow("fader", R"(style="kVerticalFader" istrigonmousedown="1")"),
                      ClickDragSelector(1)))
        << faders.Error();
    // The same with faders, where the value depends on the height: 80 gives 0.2 in w1 and 60 gives
    // 0.4 in w2.
    Sweep(faders, 50.0f, {{30.0f, 80.0f}, {50.0f, 60.0f}});
    EXPECT_FLOAT_EQ(faders.Builder().mTable.Find(151)->mValue, 0.2f);
    EXPECT_FLOAT_EQ(faders.Builder().mTable.Find(152)->mValue, 0.4f);
}

TEST(ClickAndDragSelector, WithShiftTheSweepStaysOnTheCurrentSlider)
{
    PagesGui gui;
    ASSERT_TRUE(Build(gui, ClickDragRow("fader", R"(style="kVerticalFader" istrigonmousedown="1")"),
                      ClickDragSelector()))
        << gui.Error();
    SmartComponent& pressed = gui.Component("w0");
    const juce::Point<float> down{10.0f, 50.0f};
    pressed.mouseDown(MouseOn(pressed, down, down));
    // This drag is sent without shift, so w1 becomes the current slider before the key is held.
    pressed.mouseDrag(MouseOn(pressed, {30.0f, 80.0f}, down));
    const juce::ModifierKeys shift(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    // The pointer is now over w2 at y = 10, but with shift held the height goes to w1, which
    // reaches 1 - 10 / 100 = 0.9, and w2 keeps its 0.
    pressed.mouseDrag(MouseOn(pressed, {50.0f, 10.0f}, down, shift));
    pressed.mouseUp(MouseOn(pressed, {50.0f, 10.0f}, down, shift));
    auto& table = gui.Builder().mTable;
    EXPECT_FLOAT_EQ(table.Find(151)->mValue, 0.9f) << "the current slider follows";
    EXPECT_EQ(table.Find(152)->mValue, 0.0f);
}

TEST(ClickAndDragSelector, WithShiftTheSweepStaysOnTheCurrentBar)
{
    PagesGui gui;
    ASSERT_TRUE(Build(gui, ClickDragRow("softbar", R"(istrigonmousedown="1")"), ClickDragSelector())) << gui.Error();
    // Listening to w2 as well is what makes its absence from the map below mean something.
    MouseUpCounts mouseUps(gui, {"w1", "w2"});
    std::map<std::string, int>& ups = mouseUps.counts;
    SmartComponent& pressed = gui.Component("w0");
    const juce::Point<float> down{10.0f, 50.0f};
    pressed.mouseDown(MouseOn(pressed, down, down));
    pressed.mouseDrag(MouseOn(pressed, {30.0f, 80.0f}, down));
    const juce::ModifierKeys shift(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    pressed.mouseDrag(MouseOn(pressed, {50.0f, 10.0f}, down, shift));
    pressed.mouseUp(MouseOn(pressed, {50.0f, 10.0f}, down, shift));
    // The whole map is compared: w2 must have no entry, since a bar that is never pressed sends no
    // release. Reading ups["w2"] before this would insert a zero and break the comparison.
    EXPECT_EQ(ups, (std::map<std::string, int>{{"w1", 1}})) << "the bar under the pointer is not taken";
}

TEST(ClickAndDragSelector, OffTheGridTheStyleDecidesWhichSliderIsProbed)
{
    // Below the grid, over the third column: a fader probes the pointer's x on the press's row
    // and takes the third slider; a rotary knob probes the grid's origin, the pressed one itself.
    // A bar probes the same way when it is vertical.
    const struct
    {
        const char* tag;
        const char* style;
        // The releases expected from w2: 1 if the probe finds it, 0 if the probe falls on the
        // pressed control.
        int thirdUps;
    } cases[] = {{"fader", "kVerticalFader", 1}, {"fader", "kRotaryKnob", 0}, {"fader", "kDraggableIcon", 1},
                 {"softbar", nullptr, 1}};
    for (const auto& c : cases)
    {
        PagesGui gui;
        // A null style leaves the attribute out, which is how the bar gets its default direction.
        const std::string style = c.style != nullptr ? std::string("style=\"") + c.style + "\" " : "";
        ASSERT_TRUE(Build(gui, ClickDragRow(c.tag, style + "istrigonmousedown=\"1\""), ClickDragSelector()))
            << gui.Error();
        MouseUpCounts mouseUps(gui, {"w0", "w2"});
        std::map<std::string, int>& ups = mouseUps.counts;
        // The point (50, 150) is below the cells, which end at y = 100. Probing x = 50 on the
        // press's row, y = 50, lands in w2, which spans 40 to 60, while the origin (0, 0) lies in
        // w0.
        Sweep(gui, 50.0f, {{50.0f, 150.0f}});
        SCOPED_TRACE(std::string(c.tag) + " " + style);
        // A name that never reported reads as 0 through the map's operator, so the same comparison
        // serves the styles that don't reach w2.
        EXPECT_EQ(ups["w2"], c.thirdUps);
        EXPECT_EQ(ups["w0"], 1);
    }
}

TEST(ClickAndDragSelector, BesideAColumnTheHorizontalStylesProbeThePressesColumn)
{
    // Right of a column of four cells, at the third one's height: a horizontal fader probes the
    // press's x at the pointer's height and takes the third slider; draggable text probes the
    // column's origin, the pressed one itself.
    const struct
    {
        const char* style;
        int thirdUps;
    } cases[] = {{"kHorizontalFader", 1}, {"kDraggableText", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.style);
        std::string column = R"(<smartcomponent title="grid" x="0" y="0" w="100" h="80">)";
        // The cells are stacked 20 apart: for i = 2 the fader is w2 at y = 40 with parameter 152,
        // so it covers the heights from 40 to 60.
        for (int i = 0; i < 4; ++i)
            column += R"(<fader title="w)" + std::to_string(i) + R"(" x="0" y=")" + std::to_string(20 * i) +
                      R"(" w="100" h="20" style=")" + c.style + R"(" istrigonmousedown="1" param=")" +
                      std::to_string(150 + i) + R"("/>)";
        column += "</smartcomponent>";
        PagesGui gui;
        ASSERT_TRUE(Build(gui, column, ClickDragSelector())) << gui.Error();
        MouseUpCounts mouseUps(gui, {"w0", "w2"});
        std::map<std::string, int>& ups = mouseUps.counts;
        SmartComponent& pressed = gui.Component("w0");
        // The press is at x = 50, where Sweep would put it at 10, so the events are sent one by
        // one.
        const juce::Point<float> down{50.0f, 10.0f};
        pressed.mouseDown(MouseOn(pressed, down, down));
        // x = 150 is right of the column, which is 100 wide. The press's x with the pointer's
        // height gives (50, 50), inside w2; the origin gives w0.
        pressed.mouseDrag(MouseOn(pressed, {150.0f, 50.0f}, down));
        pressed.mouseUp(MouseOn(pressed, {150.0f, 50.0f}, down));
        EXPECT_EQ(ups["w2"], c.thirdUps);
        EXPECT_EQ(ups["w0"], 1);
    }
}

TEST(ClickAndDragSelector, WithAWatchedComponentGoneEveryEventIsIgnored)
{
    PagesGui gui;
    ASSERT_TRUE(Build(gui, ClickDragRow("button", R"(istrigonmousedown="1" bg-color="#FF303030")"),
                      ClickDragSelector()))
        << gui.Error();
    // w3 is removed after the selector has been built on it. The sweep touches only w0 and w1,
    // which still exist, so w1 staying off shows that one lost component disables the whole
    // action.
    gui.Component("grid").DeleteChild(&gui.Component("w3"));
    Sweep(gui, 50.0f, {{30.0f, 50.0f}});
    EXPECT_FALSE(dynamic_cast<Button&>(gui.Component("w1")).GetToggleState());
}

TEST(ClickAndDragSelector, RefusedDocuments)
{
    struct Case
    {
        // Names the case in a failure, as the documents themselves are long.
        const char* what;
        std::string components;
        std::string actions;
        std::string error;
        std::string location;
    };
    // Errors the selector raises itself are located by function name, those for a missing required
    // attribute by the source unit.
    const std::string create = "Corvane::JuceCorvaneLib::ClickAndDragSelector::Create";
    const std::string unit = "actions/ClickAndDragSelector";
    // The first message says "Button" although w0 is a plain smartcomponent: the wording does not
    // depend on the type of the child.
    const Case cases[] = {
        {"a component reporting at release", ClickDragRow("smartcomponent", ""), ClickDragSelector(1),
         R"(Button w0 should be istrigonmousedown="1" to be used on ClickAndDragSelector)",
         "Corvane::JuceCorvaneLib::ClickAndDragSelector::AddChild"},
        {"an unknown parent", ClickDragRow("button", ""),
         R"(<click_and_drag_selector title="cd" parent-name="none"/>)",
         "Parentcomponent none not found for ClickAndDragSelector cd", create},
        {"an unknown child", ClickDragRow("button", ""),
         R"(<click_and_drag_selector title="cd" parent-name="grid"><children component="w9"/></click_and_drag_selector>)",
         "Child component w9 not found for ClickAndDragSelector cd", create},
        {"no parent name", ClickDragRow("button", ""), R"(<click_and_drag_selector title="cd"/>)",
         "Attribute (parent-name) required not defined", unit},
        {"a child without component", ClickDragRow("button", ""),
         R"(<click_and_drag_selector title="cd" parent-name="grid"><children/></click_and_drag_selector>)",
         "Attribute (component) required not defined", unit},
    };
    for (const Case& c : cases)
    {
        // Each case gets a new GUI, so nothing left by a refused build can affect the next one.
        PagesGui gui;
        EXPECT_FALSE(Build(gui, c.components, c.actions)) << c.what;
        SCOPED_TRACE(c.what);
        ExpectLocatedText(gui.Error(), c.error, c.location);
    }
    // The unknown parent is named as written, before its constants are expanded.
    PagesGui gui;
    // P expands to "none", the name used in the earlier case, so a message built from the expanded
    // text would read "none" where ${P} is expected.
    EXPECT_FALSE(Build(gui, ClickDragRow("button", ""), R"(<click_and_drag_selector title="cd" parent-name="${P}"/>)",
                       [](WidgetTestBuilder& builder) { builder.GetShared().AddStringConstant("P", "none", false); }));
    ExpectLocatedText(gui.Error(), "Parentcomponent ${P} not found for ClickAndDragSelector cd", create);
}

} // namespace
