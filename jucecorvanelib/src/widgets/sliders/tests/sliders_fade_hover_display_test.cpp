// The folding fader follows the real pointer: entering the slider in a window of a virtual X
// display unfolds its paddings, leaving it folds them again.

#include "jucecorvanelib/src/widgets/sliders/features/WithAutoFoldFader.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderFeatureFixture.h"

#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ShownOnDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/FakeInput.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"

#include <gtest/gtest.h>

using namespace Corvane::JuceCorvaneLib;

namespace
{

// Shows the fixture's slider in a window on the test display. The element built below covers x 50
// to 70 and y 50 to 150, so the point {5, 5} lies outside it.
class FoldHover : public test::ShownOnDisplay<test::SliderFeatureFixture, 400, 400>
{
};

TEST_F(FoldHover, ThePointerEnteringAndLeavingTheSliderAnimatesThePaddings)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    ASSERT_EQ(Build(R"(<softbar title="s" x="50" y="50" w="20" h="100" param="200" type="autofold" fader-size="20"
                        fader-color="ffffffff" fader-padding-height="6" fader-padding-fold-height="2"
                        fader-padding-width="10" fader-padding-fold-width="4"/>)"),
              "");
    ISlider& slider = Slider();
    auto& fold = FeatureOf<WithAutoFoldFader>();
    ASSERT_TRUE(test::WaitFor([&] { return slider.isShowing(); }));
    (void)test::MovePointerUntil({5, 5}, [] { return true; });
    // The pointer is parked outside the slider before the baseline check. If it already rested on
    // the slider, the next move would not be an entry.
    test::Settle();
    ASSERT_FALSE(fold.mAnimationTimer.isTimerRunning()) << "no animation before the pointer comes in";

    // Local (10, 50) is the middle of the 20 by 100 slider. The condition reads the target
    // paddings, 6 and 10 from the unfolded attributes, so it need not wait for the animation to
    // finish.
    EXPECT_TRUE(test::MovePointerUntil(slider.localPointToGlobal(juce::Point<int>(10, 50)),
                                       [&] { return fold.mTargetHeight == 6.0f && fold.mTargetWidth == 10.0f; }))
        << "entering unfolds";
    // The targets must return to the two fold attributes, 2 and 4.
    EXPECT_TRUE(test::MovePointerUntil({5, 5}, [&] { return fold.mTargetHeight == 2.0f && fold.mTargetWidth == 4.0f; }))
        << "leaving folds";
}

} // namespace
