// The preset drop area under real drags of the browser's result list, in a window on a virtual X
// display: one dropped preset names its path and slot, several are refused, a drag-only area
// only reports, drops can be switched off, the overlay shows the drag colour, and the drop group
// around the areas hears of the drag once.

#include "jucecorvanelib/src/PresetBrowserViews/DropPresetComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/BrowserPageGui.h"

#include "jucecorvanelib/src/DeclarativeUI/MouseGroups.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/OnVirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PeerMouse.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using Emitted = std::vector<std::string>;

// JUCE looks for the drag container among the parents of the component a drag starts from, so the
// list starts a drag only while it sits somewhere below this window.
struct DragWindow : juce::Component, juce::DragAndDropContainer
{
};

// The group holds, from the top: "Drop" (slot 2, red overlay), "Plain" (no drag colour) and
// "Reporter" (drag only), each 50 high with 10 between, over the right of the result list.
const char* const kDropAreas =
    "<dropcomponentmousegroup title=\"Group\" x=\"250\" y=\"60\" w=\"150\" h=\"170\">"
    "<droppresetcomponent title=\"Drop\" slot=\"2\" fg_drag_color=\"FFFF0000\" x=\"0\" y=\"0\" w=\"150\" h=\"50\"/>"
    "<droppresetcomponent title=\"Plain\" x=\"0\" y=\"60\" w=\"150\" h=\"50\"/>"
    "<droppresetcomponent title=\"Reporter\" drag_only=\"1\" fg_drag_color=\"FF00FF00\" x=\"0\" y=\"120\" w=\"150\" "
    "h=\"50\"/>"
    "</dropcomponentmousegroup>";

class DropPresetOnDisplay : public OnVirtualDisplay<BrowserPageGui>
{
protected:
    // Puts the built page into a window of its own on the display and connects the recorders last,
    // so signals from building and showing the page are not collected.
    void SetUp() override
    {
        // A skip leaves SetUp here, but googletest still runs TearDown, with a window that never
        // reached the desktop.
        SKIP_WITHOUT_VIRTUAL_DISPLAY(*display);
        ASSERT_EQ(BuildPage("", kDropAreas), "");
        ASSERT_EQ(List().GetNumRows(), 5);
        window.setBounds(0, 0, 400, 300);
        window.addAndMakeVisible(mRoot);
        window.addToDesktop(0);
        window.setVisible(true);
        PumpMessages(60);
        for (const char* area : {"Drop", "Plain", "Reporter"})
            for (const char* signal : {"DragEnter", "DragExit"})
                Record<>(Find<DropPresetComponent>(area), signal);
        // SlotToLoad is recorded for "Drop" alone, so a preset dropped on "Plain" leaves no trace
        // in the emitted list.
        Record<const std::string&, int>(Find<DropPresetComponent>("Drop"), "SlotToLoad");
        Record<int>(Find<DropPresetComponent>("Reporter"), "DragEnteredOnDragOnly");
        Record<int>(Find<DropPresetComponent>("Reporter"), "DragIsOver");
    }
    void TearDown() override
    {
        // False after a skip or an early failure in SetUp; there is then no peer to send mouse
        // events to.
        if (window.isOnDesktop())
        {
            // Sends the button up at the bottom left corner, outside the areas, which ends a drag
            // that a failed assertion left under way.
            Send({5, 295});
            PumpMessages(60);
            // The window is a member of this class and goes before the base fixture's members, so
            // the page root is detached from it first.
            window.removeChildComponent(&mRoot);
            window.removeFromDesktop();
        }
    }

    void Send(juce::Point<float> where, bool down = false) { SendPeerMouse(window, where, down, time, 50); }
    /// Presses row `row` of the list, drags it past the threshold and on through `points`
    /// (window coordinates).
    void Drag(int row, const std::vector<juce::Point<float>>& points)
    {
        // The rows are 20 high and start at y 60, so row 3 is pressed at 60 + 60 + 10 = 130, its
        // middle.
        const juce::Point<float> start(30.0f, 60.0f + row * 20.0f + 10.0f);
        Send(start);
        Send(start, true);
        Send(start + juce::Point<float>(12, 0), true);
        // A failed ASSERT returns from Drag only; the calling test runs on and fails at its own
        // checks as well.
        ASSERT_TRUE(window.isDragAndDropActive()) << "the list started a real drag";
        for (const juce::Point<float>& point : points)
            Send(point, true);
    }
    void Release(juce::Point<float> where)
    {
        Send(where);
        // The end of the drag may need the message loop, so this waits up to 20 times 30 ms and
        // then returns even if the drag is still active.
        for (int i = 0; i < 20 && window.isDragAndDropActive(); ++i)
            PumpMessages(30);
    }
    // Gives a point on the middle line of an area in window coordinates: the group's y of 60, the
    // area's own y and half its height, so "Plain" is 60 + 60 + 25 = 145. Another name than the
    // first two gives "Reporter".
    static juce::Point<float> In(const char* area)
    {
        const std::string name(area);
        const float y = name == "Drop" ? 85.0f : name == "Plain" ? 145.0f : 205.0f;
        return {320.0f, y};
    }

    DragWindow window;
    juce::int64 time = juce::Time::currentTimeMillis();
};

TEST_F(DropPresetOnDisplay, OnePresetDroppedNamesItsPathAndSlot)
{
    LogCapture log({"gui"});
    auto& drop = Find<DropPresetComponent>("Drop");
    EXPECT_EQ(drop.GetSlot(), 2);
    // The row is looked up by name, and the same index then picks the expected path from the
    // model, so the check does not depend on how the results are ordered.
    const int beta = RowOf("Beta");
    const std::string path = library->GetModel().results[static_cast<std::size_t>(beta)].filePath;

    // The first point, at x 200, is still left of the areas, which begin at x 250; the drag enters
    // "Drop" with the second point.
    Drag(beta, {{200, 150}, In("Drop")});
    EXPECT_EQ(drop.GetOverlayColour(), juce::Colour(0xFFFF0000)) << "the drag colour while over";
    const juce::Image over = Paint(drop, "droppreset_over");
    EXPECT_EQ(over.getPixelAt(75, 25), juce::Colour(0xFFFF0000));
    Release(In("Drop"));

    // The whole list is compared, so it also shows that no DragExit follows the drop.
    const Emitted emitted = TakeEmitted();
    EXPECT_EQ(emitted, (Emitted{"DragEnter", "SlotToLoad " + path + " 2"}));
    EXPECT_TRUE(log.Contains("drop on slot 2 preset " + path));
    EXPECT_EQ(drop.GetOverlayColour(), drop.GetRestColour()) << "the rest colour after the drop";
}

TEST_F(DropPresetOnDisplay, TwoPresetsAreRefusedAndAPlainAreaDrawsNothing)
{
    auto& drop = Find<DropPresetComponent>("Drop");
    // Both rows are selected before the press, and pressing row 0, which belongs to the selection,
    // drags the two together.
    List().SetSelectedRows({0, 1}, false);
    Drag(0, {{200, 150}, In("Drop")});
    EXPECT_EQ(drop.GetOverlayColour(), juce::Colour(DropPresetComponent::kUnsetColour)) << "no overlay";
    Release(In("Drop"));
    EXPECT_EQ(TakeEmitted(), Emitted{}) << "no signal for two presets";

    // One preset over the area without a drag colour: told, but it paints nothing.
    auto& plain = Find<DropPresetComponent>("Plain");
    // Without this the two rows would still be selected; cleared, the drag of row 3 carries one
    // preset.
    List().SetSelectedRows({}, false);
    Drag(3, {{200, 150}, In("Plain")});
    EXPECT_EQ(TakeEmitted(), (Emitted{"DragEnter"}));
    const juce::Image image = Paint(plain, "droppreset_plain");
    // The centre and two opposite corners of the 150 by 50 area, a little inside its edges, must
    // all be fully transparent.
    for (const juce::Point<int> at : {juce::Point<int>(2, 2), juce::Point<int>(75, 25), juce::Point<int>(147, 47)})
        EXPECT_EQ(image.getPixelAt(at.x, at.y).getAlpha(), 0) << at.toString();
    Release(In("Plain"));
    EXPECT_EQ(TakeEmitted(), Emitted{}) << "its SlotToLoad is not recorded, and no exit follows a drop";
}

TEST_F(DropPresetOnDisplay, ADragOnlyAreaReportsAndTheGroupIsToldOnce)
{
    auto& reporter = Find<DropPresetComponent>("Reporter");
    Record<>(Find<DeclarativeUI::DropComponentMouseGroup>("Group"), "ItemDragEnterVoid");
    Drag(1, {{200, 150}, In("Drop"), In("Plain"), In("Reporter")});
    // The signals carry no area name, so the order tells them apart: enter and exit of "Drop", the
    // same for "Plain", then the enter of "Reporter". DragIsOver is recorded for "Reporter" alone,
    // hence its single entry.
    EXPECT_EQ(TakeEmitted(), (Emitted{"DragEnter", "ItemDragEnterVoid", "DragExit", "DragEnter", "DragExit", "DragEnter",
                                    "DragIsOver 1", "DragEnteredOnDragOnly 1"}))
        << "the group hears the first enter only";
    // The area has a green drag colour, yet being drag-only it shows no overlay.
    EXPECT_EQ(reporter.GetOverlayColour(), juce::Colour(DropPresetComponent::kUnsetColour));
    Release(In("Reporter"));
    EXPECT_EQ(TakeEmitted(), Emitted{}) << "a drag-only area never takes the drop";
    EXPECT_EQ(reporter.GetOverlayColour(), juce::Colour(DropPresetComponent::kUnsetColour));
}

TEST_F(DropPresetOnDisplay, DisabledDropsIgnoreDragsUntilEnabledAgain)
{
    auto& drop = Find<DropPresetComponent>("Drop");
    // A value above zero switches drops off; zero and negative values switch them on.
    for (const int value : {1, 0, -3})
    {
        CallSlot<int>(drop, "DisableDropPreset", value);
        EXPECT_EQ(drop.IsDropEnabled(), value <= 0) << value;
    }
    // The loop ended with -3, which left drops on, so they are switched off again for the drag.
    CallSlot<int>(drop, "DisableDropPreset", 1);
    Drag(2, {{200, 150}, In("Drop")});
    EXPECT_EQ(drop.GetOverlayColour(), juce::Colour(DropPresetComponent::kUnsetColour));
    Release(In("Drop"));
    EXPECT_EQ(TakeEmitted(), Emitted{});

    CallSlot<int>(drop, "DisableDropPreset", 0);
    Drag(2, {{200, 150}, In("Drop")});
    Release(In("Drop"));
    const Emitted emitted = TakeEmitted();
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was
    // emitted.
    ASSERT_FALSE(emitted.empty());
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the prefix.
    EXPECT_EQ(emitted.back().rfind("SlotToLoad ", 0), 0u) << emitted.back();
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
