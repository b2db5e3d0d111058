// The cover of a slider at its default value in a real window: it goes while the slider is in
// use, that is while a mouse button is held down on the slider itself (a press on one of its
// children does not count) or while one of its children holds the keyboard focus.

#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderFeatureFixture.h"

#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ShownOnDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/FakeInput.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>

using namespace Corvane::JuceCorvaneLib;

namespace
{

class HiddenDefaultInUse : public test::ShownOnDisplay<test::SliderFeatureFixture, 400, 400>
{
protected:
    void TearDown() override
    {
        if (mChild != nullptr && mChild->getParentComponent() != nullptr)
        {
            mChild->getParentComponent()->removeChildComponent(mChild.get());
        }
        mChild.reset();
        ShownOnDisplay::TearDown();
    }
    bool Covered()
    {
        return Paint().getPixelAt(30, 30) == juce::Colour(0xff123456u);
    }
    static bool ButtonDownOver(const juce::Component& c)
    {
        for (const juce::MouseInputSource& source : juce::Desktop::getInstance().getMouseSources())
            if (source.getComponentUnderMouse() == &c && source.getCurrentModifiers().isAnyMouseButtonDown())
                return true;
        return false;
    }

    /// A new child in each case: a peer keeps a weak reference to the last focused component and
    /// gives it the focus back when its window regains it, which would carry one case into the next.
    std::unique_ptr<juce::Component> mChild;
};

TEST_F(HiddenDefaultInUse, TheCoverGoesWhileTheSliderItselfIsPressedOrAChildHoldsTheKeys)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    test::FakeInput input;
    if (!input.IsReady())
    {
        GTEST_SKIP() << "the X server has no XTest extension";
    }
    enum class Use
    {
        None,
        ChildFocused,
        PressOnChild,
        PressOnSlider
    };
    struct Case
    {
        const char* what;
        Use use;
        bool covered;
    };
    for (const Case& c : {Case{"at rest", Use::None, true}, Case{"a child holds the keys", Use::ChildFocused, false},
                          Case{"pressed on a child", Use::PressOnChild, true},
                          Case{"pressed on the slider", Use::PressOnSlider, false}})
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Build(R"(<slider title="s" x="0" y="0" w="40" h="40" param="200" unbounded-drag="0" )"
                        R"(type="hiddenandvarying" hidding-color="ff123456" positive-color="ff000000"/>)"),
                  "");
        ISlider& slider = Slider();
        mChild = std::make_unique<juce::Component>();
        juce::Component& child = *mChild;
        child.setBounds(0, 0, 10, 10);
        // Only the focused case's child takes the keys: a window that gains the focus with a press
        // hands it to its first child that wants it, which would turn a press into a focus case.
        child.setWantsKeyboardFocus(c.use == Use::ChildFocused);
        child.setMouseClickGrabsKeyboardFocus(false); // a press on it leaves the keys alone
        slider.addAndMakeVisible(child);
        ASSERT_TRUE(test::WaitFor([&] { return child.isShowing(); }));
        Param(200).mDefault = 0.5f;
        SetValue(200, 0.5f);
        ASSERT_TRUE(test::MovePointerUntil(juce::Point<int>(5, 5), [] { return true; }));

        if (c.use == Use::ChildFocused)
        {
            child.grabKeyboardFocus();
            ASSERT_TRUE(test::WaitFor([&] { return child.hasKeyboardFocus(false); }));
        }
        const juce::Component& pressed = c.use == Use::PressOnChild ? child : slider;
        const bool press = c.use == Use::PressOnChild || c.use == Use::PressOnSlider;
        if (press)
        {
            const juce::Point<int> at = c.use == Use::PressOnChild ? juce::Point<int>(5, 5) : juce::Point<int>(20, 30);
            input.Press(pressed.localPointToGlobal(at));
            ASSERT_TRUE(test::WaitFor([&] { return ButtonDownOver(pressed); }));
        }
        EXPECT_EQ(Covered(), c.covered);
        if (press)
        {
            input.Release();
            ASSERT_TRUE(test::WaitFor([&] { return !ButtonDownOver(pressed); }));
        }
        slider.removeChildComponent(&child);
        mChild.reset();
        test::Settle();
    }
}

} // namespace
