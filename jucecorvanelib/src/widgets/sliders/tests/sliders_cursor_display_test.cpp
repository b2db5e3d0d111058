// Where the cursor lands after an unbounded slider drag, on a virtual X display.

#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderTestTools.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <gtest/gtest.h>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::test;

TEST(SliderCursorDisplay, TheCursorReturnsToTheTargetOfTheRelease)
{
    // Set up before JUCE is initialised, because JUCE connects to the X display at that point. As
    // it is declared first, it also outlives JUCE's shutdown.
    VirtualDisplay display("640x480x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    RecordingGenerator generator;
    struct Case
    {
        DragReleasePos pos;
        juce::Point<int> expected; // in the slider
    };
    // The slider is 80 by 200, so Middle means its centre (40, 100), while Click means the point
    // of the press, (20, 150).
    for (const Case& c : {Case{DragReleasePos::Middle, {40, 100}}, Case{DragReleasePos::Click, {20, 150}}})
    {
        ISliderAttribute settings;
        settings.mDragReleasePos = c.pos;
        TestSlider slider("slider", settings, &generator, {7});
        slider.setBounds(100, 60, 80, 200);
        // Gives the slider a window of its own, which it needs for a real position on the screen.
        slider.addToDesktop(0);
        slider.setVisible(true);
        // Runs the message loop for 50 ms, so pending window events are handled before the mouse
        // events start.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);

        slider.mouseDown(MouseOn(slider, {20, 150}, {20, 150}));
        slider.mouseDrag(MouseOn(slider, {20, 20}, {20, 150}));
        slider.mouseUp(MouseOn(slider, {20, 20}, {20, 150}));
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        // Compared in screen coordinates: with the slider at (100, 60), Middle is expected at
        // (140, 160).
        EXPECT_EQ(juce::Desktop::getMousePosition(), slider.localPointToGlobal(c.expected))
            << static_cast<int>(c.pos);
        slider.removeFromDesktop();
    }
}

TEST(SliderCursorDisplay, WithoutADragOrPastTheGuardTheCursorStaysWhereItWasReleased)
{
    VirtualDisplay display("640x480x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    RecordingGenerator generator;
    // Two ways to miss the cursor move: a press and release with no drag between them, and a drag
    // whose slider is disabled before the release.
    for (const bool dragged : {false, true})
    {
        ISliderAttribute settings;
        settings.mDragReleasePos = DragReleasePos::Middle; // would be (40, 100)
        TestSlider slider("slider", settings, &generator, {7});
        slider.setBounds(100, 60, 80, 200);
        slider.addToDesktop(0);
        slider.setVisible(true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);

        slider.mouseDown(MouseOn(slider, {20, 150}, {20, 150}));
        if (dragged)
        {
            slider.mouseDrag(MouseOn(slider, {20, 20}, {20, 150}));
            slider.setEnabled(false); // the release fails the guard
        }
        slider.mouseUp(MouseOn(slider, {20, 20}, {20, 150}));
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        // (20, 20) in the slider is (120, 80) on the screen, not the centre that Middle would
        // give.
        EXPECT_EQ(juce::Desktop::getMousePosition(), slider.localPointToGlobal(juce::Point<int>(20, 20))) << dragged;
        slider.removeFromDesktop();
    }
}
