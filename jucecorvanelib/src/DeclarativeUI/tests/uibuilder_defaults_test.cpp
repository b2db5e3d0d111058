// The default operations every element shares: the open/close toggles, the display title of a
// parameter view, the step spacing, the accessibility press and the shapes of the current state.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{
// Writes down which of the two callbacks arrives, and in what order, so that two ways of
// triggering an element can be compared as lists.
struct KeyRecorder : ISmartComponentListener
{
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override { mLog.push_back("clicked"); }
    void onSmartComponentReturnKey(SmartComponent*) override { mLog.push_back("return"); }
    std::vector<std::string> mLog;
};

TEST(ComponentDefaults, OpenCloseTogglesAndStepSpacing)
{
    juce::ScopedJuceInitialiser_GUI juce;
    struct Case
    {
        bool openOrClose; // false: CloseOrOpen
        int n;
        bool visibleBefore;
        bool visibleAfter;
    };
    // OpenOrClose shows the element for 1 and hides it for 0 and -3, while CloseOrOpen shows it
    // for 0 and hides it for 1 and 2. The visibility before is the opposite of the expected one in
    // every row, so a call that does nothing fails.
    const Case cases[] = {
        {true, 0, true, false}, {true, 1, false, true}, {true, -3, true, false},
        {false, 0, false, true}, {false, 1, true, false}, {false, 2, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.openOrClose ? "OpenOrClose " : "CloseOrOpen ") + std::to_string(c.n));
        SmartComponent element("e");
        element.setVisible(c.visibleBefore);
        if (c.openOrClose)
            element.OpenOrClose(c.n);
        else
            element.CloseOrOpen(c.n);
        EXPECT_EQ(element.isVisible(), c.visibleAfter);
    }

    // The index is divided by the count less one, so the last step lands on 1: 2 / 4 is 0.5 and 3
    // / 3 is 1. Counts of 1 and 0 give 0 instead of a division. Being static_asserts, these also
    // require the function to be constexpr.
    static_assert(StepIndexToNormalized(2, 5) == 0.5f);
    static_assert(StepIndexToNormalized(3, 4) == 1.0f);
    static_assert(StepIndexToNormalized(1, 1) == 0.0f);
    static_assert(StepIndexToNormalized(7, 0) == 0.0f, "no division by -1");
}

TEST(ComponentDefaults, DisplayTitleFallsBackToTheParameterName)
{
    juce::ScopedJuceInitialiser_GUI juce;
    RecordingGenerator generator;
    SShared shared;
    // Without the attribute the title comes from the generator's name for parameter 3; with it,
    // the element's own text wins.
    for (const auto& [xml, title] : {std::pair{R"(<w/>)", "Alt3"}, {R"(<w param-tooltip-name="Own"/>)", "Own"}})
    {
        SCOPED_TRACE(xml);
        RecordingWidget widget(&generator, {3});
        XmlFixture element(xml);
        widget.SetIViewControlledAttributes(element.Root(), "w", shared, {}, &widget, false);
        EXPECT_EQ(widget.GetTooltipName(-1), title);
    }
}

TEST(ComponentDefaults, AnAccessibilityPressActsAsReturn)
{
    juce::ScopedJuceInitialiser_GUI juce;
    for (const auto& [handlesKeys, expected] : {std::pair{true, "clicked"}, {false, "return"}})
    {
        SCOPED_TRACE(handlesKeys);
        SmartComponent element("e");
        element.SetHandlesKeys(handlesKeys);
        KeyRecorder pressed;
        KeyRecorder returned;
        // Each recorder listens during one of the two triggers only, so neither list can pick up
        // calls meant for the other.
        element.AddListener(&pressed);
        const std::unique_ptr<juce::AccessibilityHandler> handler = element.createAccessibilityHandler();
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::unspecified);
        // The result is false when no action is registered for a press, so this line also proves
        // that the handler has one.
        EXPECT_TRUE(handler->getActions().invoke(juce::AccessibilityActionType::press));
        element.RemoveListener(&pressed);
        element.AddListener(&returned);
        element.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        element.RemoveListener(&returned);
        // Compares the whole list, so a press that reports both callbacks, or one of them twice,
        // fails.
        EXPECT_EQ(pressed.mLog, std::vector<std::string>{expected});
        EXPECT_EQ(pressed.mLog, returned.mLog) << "the press is the Return key";
    }
}

TEST(ComponentDefaults, ShapesAndChildrenClipFollowTheDrawableOfTheCurrentState)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent element("e");
    element.setBounds(0, 0, 100, 50);
    // The main drawable is a plain rectangle; the hover and disabled ones have corners of their own.
    element.HoverDrawable().SetRoundedCorners(15);
    // The sizes 8 and 20 differ from each other and from the plain main rectangle, so each state's
    // outline can be recognised by its path alone.
    element.HoverDrawable().SetRoundedCornersSize(8.0f);
    element.DisabledDrawable().SetRoundedCorners(15);
    element.DisabledDrawable().SetRoundedCornersSize(20.0f);
    const auto text = [](const Shape& shape) { return shape.ToPath().toString().toStdString(); };
    // The qualified call reads the main drawable's own shape, whatever state the element is in.
    const std::string mainShape = text(element.ADrawable::GetShape());

    struct Case
    {
        const char* state;
        bool hovered;
        bool enabled;
        ADrawable* drawable;
    };
    // The last row sets both conditions and expects the disabled drawable, so disabled takes
    // precedence over hovered.
    const Case cases[] = {
        {"main", false, true, &element},
        {"hovered", true, true, &element.HoverDrawable()},
        {"disabled", false, false, &element.DisabledDrawable()},
        {"disabled and hovered", true, false, &element.DisabledDrawable()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        element.SetForcedHover(c.hovered);
        element.setEnabled(c.enabled);
        // Stops the test here if the state is wrong, since the shape comparisons below would then
        // be made against another drawable.
        ASSERT_EQ(&element.GetCurrentDrawable(), c.drawable);
        // Qualified on purpose: in the main state the drawable is the element itself, and a plain
        // call could end up in the very function being tested.
        const std::string outline = text(c.drawable->ADrawable::GetShape());
        const std::string inside = text(c.drawable->ADrawable::GetBorderShape());
        // Guards the test's own setup: if two outlines were equal, the checks below could pass
        // with the wrong drawable.
        EXPECT_EQ(outline == mainShape, c.drawable == &element) << "the states' outlines differ";
        EXPECT_EQ(text(element.GetShape()), outline);
        EXPECT_EQ(text(element.GetBorderShape()), inside);
        // The second argument selects the clip path: false gives the outline and true the shape
        // inside the border.
        element.SetClipChildren(true, false);
        ASSERT_TRUE(element.GetChildrenClipPath().has_value());
        EXPECT_EQ(element.GetChildrenClipPath()->toString().toStdString(), outline);
        element.SetClipChildren(true, true);
        EXPECT_EQ(element.GetChildrenClipPath()->toString().toStdString(), inside);
        // Switches clipping off again, so the next state starts without a path left from this one.
        element.SetClipChildren(false, false);
    }
}
} // namespace
