// In real windows on a virtual X display: a tooltip bubble is a desktop window that shows and
// then fades once its expiry has passed.

#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <memory>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

void Pump(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

} // namespace

TEST(TooltipWindows, TheBubbleIsADesktopWindowThatFadesAfterItsExpiry)
{
    VirtualDisplay display("800x600x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::Component target;
    target.setBounds(200, 200, 60, 20);
    target.addToDesktop(0);
    target.setVisible(true);
    Pump(50);

    Tooltip bubble;
    bubble.ShowText(&target, "Drag to move");
    Pump(50);
    EXPECT_TRUE(bubble.isOnDesktop());
    EXPECT_TRUE(bubble.isVisible());
    EXPECT_TRUE(bubble.isAlwaysOnTop());
    int width = 0;
    int height = 0;
    bubble.getContentSize(width, height);
    EXPECT_EQ(width, static_cast<int>(bubble.GetLayout().getWidth()) + 16);
    EXPECT_LE(width, 256 + 16);

    bubble.HideAfter(0);
    Pump(200);
    EXPECT_TRUE(bubble.isVisible()) << "no expiry: it stays";
    bubble.HideAfter(50);
    EXPECT_NE(bubble.GetExpiry(), 0u);
    Pump(400);
    EXPECT_FALSE(bubble.isVisible()) << "faded within a poll after the expiry";
    bubble.removeFromDesktop();
    target.removeFromDesktop();
}

// On a dark bubble the text must show in the look-and-feel's tooltip text colour: the layout
// draws each run in its own colour, not the one set on the graphics context.
TEST(TooltipWindows, TheBubbleTextIsDrawnInTheTooltipTextColour)
{
    VirtualDisplay display("800x600x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::Component target;
    target.setBounds(200, 200, 60, 20);
    target.addToDesktop(0);
    target.setVisible(true);
    Pump(50);

    Tooltip bubble;
    bubble.setColour(juce::TooltipWindow::textColourId, juce::Colours::white);
    bubble.ShowText(&target, "Drag to move");
    int width = 0;
    int height = 0;
    bubble.getContentSize(width, height);
    juce::Image image(juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colours::black);
        bubble.paintContent(g, width, height);
    }
    float brightest = 0.0f;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            brightest = std::max(brightest, image.getPixelAt(x, y).getBrightness());
        }
    }
    EXPECT_GT(brightest, 0.9f) << "the text is drawn in white on the black bubble";
    bubble.removeFromDesktop();
    target.removeFromDesktop();
}

// A text manager on a bubble shows it as soon as a registered component is entered; leaving
// sets the expiry, a press on the bubble clears it again, and a hide with 0 keeps it shown.
TEST(TooltipWindows, ATextManagerShowsItsBubbleAtOnceAndAPressOrAZeroHideKeepsIt)
{
    VirtualDisplay display("800x600x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    SmartComponent hint("Hint");
    hint.setBounds(200, 200, 60, 20);
    hint.addToDesktop(0);
    hint.setVisible(true);
    Pump(50);

    Tooltip bubble;
    {
        TextTooltipManager text(&bubble);
        text.AddComponent(&hint);
        const juce::MouseEvent onHint = MouseOn(hint, {2, 2}, {2, 2});
        const juce::MouseEvent onBubble = MouseOn(bubble, {2, 2}, {2, 2});

        text.onSmartComponentMouseEnter(&hint, onHint);
        EXPECT_TRUE(bubble.isVisible()) << "shown on entry, without waiting";
        EXPECT_TRUE(bubble.isOnDesktop());
        EXPECT_EQ(text.GetCurrent(), &hint);

        text.onSmartComponentMouseExit(&hint, onHint);
        EXPECT_NE(bubble.GetExpiry(), 0u) << "leaving starts the expiry";
        bubble.mouseDown(onBubble);
        EXPECT_EQ(bubble.GetExpiry(), 0u) << "a press keeps the bubble";
        EXPECT_TRUE(bubble.isTimerRunning());

        text.onSmartComponentMouseEnter(&hint, onHint);
        bubble.HideAfter(500);
        text.HideTooltip(0);
        EXPECT_EQ(bubble.GetExpiry(), 0u);
        EXPECT_TRUE(bubble.isVisible()) << "a hide with 0 leaves the bubble up";
        EXPECT_EQ(text.GetCurrent(), nullptr);
    }
    bubble.removeFromDesktop();
    hint.removeFromDesktop();
}
