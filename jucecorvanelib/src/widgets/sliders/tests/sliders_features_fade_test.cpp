// The animated features with the feature clock in the test's hand: the fade in, hold and out of
// an "autofade" slider, its reversal, hiding, forcing and switched ids; the folding paddings of
// an "autofold" fader; and the range errors of their description setters.

#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithAutoFade.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithAutoFoldFader.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderFeatureFixture.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include <cmath>

#include <stdexcept>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using SliderFeatures::FeatureClock;

namespace
{

// The time in nanoseconds that the features see. It stands still unless a test moves it, so every
// progress below is exact whatever the speed of the machine.
std::int64_t gNow = 0;
// The clock takes the address of a plain function, which has no fixture to read from; that is why
// the time is a variable of the file.
std::int64_t TestNow()
{
    return gNow;
}
constexpr std::int64_t kMs = 1000000;

class AnimatedFeatures : public test::SliderFeatureFixture
{
protected:
    // The time goes back to the same start for each test, and the previous source is kept for the
    // teardown.
    void SetUp() override
    {
        SliderFeatureFixture::SetUp();
        gNow = 1000000 * kMs;
        mPrevious = FeatureClock::SetSource(&TestNow);
    }
    // The base class is torn down first, while the test's clock is still installed; the previous
    // source comes back only after that. Leaving it out would hand the frozen time to later tests.
    void TearDown() override
    {
        SliderFeatureFixture::TearDown();
        FeatureClock::SetSource(mPrevious);
    }
    // Returns the build's error text, which is empty on success, so callers compare it with an
    // empty string before they touch the feature.
    std::string Fade(const std::string& attributes)
    {
        return Build(R"(<softbar title="s" w="20" h="100" param="200" type="autofade" )" + attributes + "/>");
    }
    // Looked up anew at each call, so it follows the latest build; a reference kept across a build
    // would belong to the earlier slider.
    WithAutoFade::FadeTimer& Timer() { return *FeatureOf<WithAutoFade>().mFadeTimer; }
    /// Moves the clock on by `ms` and runs one tick.
    void TickAfter(std::int64_t ms)
    {
        gNow += ms * kMs;
        // The callback is called directly, so no message loop is needed and exactly one tick runs,
        // whether or not the JUCE timer is started.
        Timer().timerCallback();
    }
    float Alpha() { return Slider().getAlpha(); }

    FeatureClock::Source mPrevious = nullptr;
};

// Fade in, idle and fade out each last 100 ms by default. A tick at 50 ms shows half the alpha;
// one at 101 ms is past the end and lands on exactly 1 or 0.
TEST_F(AnimatedFeatures, AChangeFadesInHoldsAndFadesOut)
{
    ASSERT_EQ(Fade(""), "");
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_TRUE(Slider().isVisible()) << "transparent, not hidden";
    EXPECT_FALSE(Timer().isTimerRunning()) << "the first update is no change";

    SetValue(200, 0.5f);
    EXPECT_TRUE(Timer().mFadingIn);
    EXPECT_EQ(Timer().getTimerInterval(), 17);
    TickAfter(50);
    EXPECT_NEAR(Alpha(), 0.5f, 0.01f);
    TickAfter(51);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_EQ(Timer().getTimerInterval(), 100) << "opaque: ticks at the idle time";
    // This tick finds the idle time used up and only starts the fade out; the alpha begins to fall
    // with the ticks after it.
    TickAfter(100);
    EXPECT_TRUE(Timer().mFadingOut);
    TickAfter(50);
    EXPECT_NEAR(Alpha(), 0.5f, 0.01f);
    TickAfter(51);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    // Once transparent nothing is left to animate, so the timer stops until the next change.
    EXPECT_FALSE(Timer().isTimerRunning());

    // The idle time follows the fade-in time when not given.
    ASSERT_EQ(Fade(R"(fade-in-time-ms="300")"), "");
    EXPECT_EQ(FeatureOf<WithAutoFade>().mIdleTimeMs, 300u);
    EXPECT_EQ(Timer().mIdleMs, 300);
}

// After 250 of 1000 ms the fade out has come down to 0.75. The new fade in must start from there,
// since starting from 0 would make the slider blink.
TEST_F(AnimatedFeatures, AChangeDuringTheFadeOutFadesBackInFromTheAlphaReached)
{
    ASSERT_EQ(Fade(R"(fade-out-time-ms="1000")"), "");
    SetValue(200, 0.5f);
    TickAfter(101);
    TickAfter(100);
    ASSERT_TRUE(Timer().mFadingOut);
    TickAfter(250);
    EXPECT_NEAR(Alpha(), 0.75f, 0.01f);
    SetValue(200, 0.6f);
    EXPECT_TRUE(Timer().mFadingIn);
    EXPECT_FALSE(Timer().mFadingOut);
    // A tick with no time passed shows the starting point of the new fade in.
    TickAfter(0);
    EXPECT_NEAR(Alpha(), 0.75f, 0.01f);
}

TEST_F(AnimatedFeatures, HiddenWhenTransparentAndShownAtTheNextFadeIn)
{
    ASSERT_EQ(Fade(R"(hide-when-transparent="1")"), "");
    SetValue(200, 0.5f);
    TickAfter(101);
    TickAfter(100);
    TickAfter(101);
    EXPECT_FALSE(Slider().isVisible());
    // The change itself makes the slider visible again, before any tick; otherwise the fade in
    // would run on a hidden component.
    SetValue(200, 0.6f);
    EXPECT_TRUE(Slider().isVisible());
}

TEST_F(AnimatedFeatures, ForcingHoldsItInUntilReleased)
{
    ASSERT_EQ(Fade(""), "");
    // Forcing starts the fade in by itself, with no change of the value.
    ASSERT_TRUE(CallSlot<void(int)>(Slider(), "SetForceFadeIn", 1));
    EXPECT_TRUE(Timer().mFadingIn);
    TickAfter(101);
    TickAfter(100);
    TickAfter(500);
    EXPECT_FALSE(Timer().mFadingOut) << "held";
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    // Forced again while opaque, then released: the idle time counts from the forcing call.
    ASSERT_TRUE(CallSlot<void(int)>(Slider(), "SetForceFadeIn", 1));
    ASSERT_TRUE(CallSlot<void(int)>(Slider(), "SetForceFadeIn", 0));
    TickAfter(50);
    EXPECT_FALSE(Timer().mFadingOut);
    TickAfter(51);
    EXPECT_TRUE(Timer().mFadingOut);
}

TEST_F(AnimatedFeatures, AChangeReportedRightAfterAnotherIdStartsNoFade)
{
    ASSERT_EQ(Fade(""), "");
    // An update for an id other than the slider's parameter comes first, and the change of 200
    // reported right after it is taken in without a fade.
    Slider().UpdateViewFromModel(999);
    // Written straight into the parameter, so that the only report of it is the explicit update on
    // the next line.
    Param(200).mValue = 0.9f;
    Slider().UpdateViewFromModel(200);
    EXPECT_FALSE(Timer().isTimerRunning());
    // Now the previous report was for 200 itself, so the step from 0.9 to 0.8 counts as a change
    // again.
    SetValue(200, 0.8f);
    EXPECT_TRUE(Timer().isTimerRunning());
}

// The features' JUCE timers drive them through their ticks (the clock stays the test's): the
// fade timer's tick fades in; the fold's animation timer steps both paddings and repaints each time.
TEST_F(AnimatedFeatures, TheJuceTimerTicksDriveBothAnimations)
{
    ASSERT_EQ(Fade(R"(fade-in-time-ms="20" idle-time-ms="10000")"), "");
    SetValue(200, 0.5f);
    // Through the base class the call goes by the virtual function that JUCE itself would use. The
    // long idle time given above keeps the slider opaque after the fade in.
    juce::Timer& fadeTicks = Timer();
    ASSERT_TRUE(fadeTicks.isTimerRunning());
    gNow += 21 * kMs;
    fadeTicks.timerCallback();
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);

    ASSERT_EQ(Build(R"(<softbar title="s" w="20" h="100" param="200" type="autofold" fader-size="20" fader-color="ffffffff"
                        fader-padding-height="6" fader-padding-fold-height="2" fader-padding-width="10"
                        fader-padding-fold-width="4"/>)"),
              "");
    auto& fold = FeatureOf<WithAutoFoldFader>();
    EXPECT_EQ(fold.mPaddingWidth, 4) << "starts folded";
    RepaintCounter& repaints = RepaintCounter::InstallOn(Slider());
    fold.mHoverListener.mouseEnter(At(5, 5, 5, 5));
    juce::Timer& foldTicks = fold.mAnimationTimer;
    int before = repaints.count;
    // Half of the default 500 ms is also the middle of the ease, so both paddings are halfway: 2 +
    // 4 x 0.5 = 4 and 4 + 6 x 0.5 = 7. They move in one step and share one repaint.
    gNow += 250 * kMs;
    foldTicks.timerCallback();
    EXPECT_EQ(fold.mPaddingHeight, 4);
    EXPECT_EQ(fold.mPaddingWidth, 7);
    EXPECT_EQ(repaints.count - before, 1) << "a repaint at every step";
    before = repaints.count;
    gNow += 251 * kMs;
    foldTicks.timerCallback();
    EXPECT_EQ(fold.mPaddingWidth, 10);
    EXPECT_EQ(repaints.count - before, 1) << "the last step repaints too";
}

// The times are expressions truncated toward zero and kept modulo 2^32; any hide value but 0 hides.
TEST_F(AnimatedFeatures, TheReaderTruncatesWrapsAndTakesAnyNonZeroHideValue)
{
    struct Case
    {
        const char* attributes;
        std::uint32_t fadeIn;
        std::uint32_t fadeOut;
        bool hide;
    };
    // Counted modulo 2^32, -1 becomes 4294967295 and 4294967297 becomes 1. The two results for
    // plus and minus 1e19 add up to 2^32, as a number and its negative must. The 100s are the
    // defaults of the times a case leaves out.
    const Case cases[] = {
        {R"(fade-in-time-ms="-1")", 4294967295u, 100u, false},
        {R"(fade-in-time-ms="2.9")", 2u, 100u, false},
        {R"(fade-out-time-ms="4294967297")", 100u, 1u, false},
        {R"(fade-in-time-ms="10000000000000000000")", 2313682944u, 100u, false},
        {R"(fade-in-time-ms="-10000000000000000000")", 1981284352u, 100u, false},
        {R"(hide-when-transparent="2")", 100u, 100u, true},
        {R"(hide-when-transparent="0")", 100u, 100u, false},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(Fade(c.attributes), "") << c.attributes;
        const auto& fade = FeatureOf<WithAutoFade>();
        EXPECT_EQ(fade.mFadeInTimeMs, c.fadeIn) << c.attributes;
        EXPECT_EQ(fade.mFadeOutTimeMs, c.fadeOut) << c.attributes;
        EXPECT_EQ(fade.mHideWhenTransparent, c.hide) << c.attributes;
    }
}

TEST_F(AnimatedFeatures, ANaNValueIsNoChange)
{
    ASSERT_EQ(Fade(""), "");
    // A plain inequality would report a change here, because a NaN differs from everything, itself
    // included.
    SetValue(200, std::nanf(""));
    EXPECT_FALSE(Timer().isTimerRunning()) << "a NaN counts as the same value";
    SetValue(200, 0.5f);
    // The NaN was kept as the last value, so 0.5 is compared with it and then takes its place; 0.6
    // is the first value with a real number before it.
    EXPECT_FALSE(Timer().isTimerRunning()) << "nor is a value after a NaN a change";
    SetValue(200, 0.6f);
    EXPECT_TRUE(Timer().isTimerRunning());
}

TEST_F(AnimatedFeatures, TheFoldedPaddingUnfoldsAlongTheEaseWhileThePointerIsInside)
{
    ASSERT_EQ(Build(R"(<softbar title="s" w="20" h="100" param="200" type="autofold" fader-size="20" fader-color="ffffffff"
                        fader-padding-height="6" fader-padding-fold-height="2"/>)"),
              "");
    auto& fold = FeatureOf<WithAutoFoldFader>();
    EXPECT_EQ(fold.mPaddingHeight, 2);
    const juce::MouseEvent event = At(5, 5, 5, 5);
    fold.mHoverListener.mouseEnter(event);
    EXPECT_TRUE(fold.mAnimationTimer.isTimerRunning());
    gNow += 250 * kMs;
    fold.Step();
    EXPECT_EQ(fold.mPaddingHeight, 4);
    gNow += 251 * kMs;
    fold.Step();
    EXPECT_EQ(fold.mPaddingHeight, 6);
    EXPECT_FALSE(fold.mAnimationTimer.isTimerRunning());
    fold.mHoverListener.mouseExit(event);
    // A single step past the whole duration ends the animation exactly on the folded padding, so
    // skipped ticks do no harm.
    gNow += 501 * kMs;
    fold.Step();
    EXPECT_EQ(fold.mPaddingHeight, 2);

    ASSERT_EQ(Build(R"(<softbar title="s" w="20" h="100" param="200" type="autofold" fader-size="20"
                        fader-padding-height="6" fold-animation-duration-ms="0"/>)"),
              "");
    auto& jump = FeatureOf<WithAutoFoldFader>();
    EXPECT_EQ(jump.mPaddingHeight, 0);
    jump.mHoverListener.mouseEnter(event);
    // With a duration of 0 the first step after the entry is already past the end and gives the
    // full padding. The folded padding starts at 0 here because none is given.
    gNow += kMs;
    jump.Step();
    EXPECT_EQ(jump.mPaddingHeight, 6);
}

// The padding follows the ease off the middle too (linear would give 4 and 8), and leaving in the
// middle of the unfold turns back from the padding reached.
TEST_F(AnimatedFeatures, TheFoldEasesInAndOutAndTurnsBackFromThePaddingReached)
{
    ASSERT_EQ(Build(R"(<softbar title="s" w="20" h="100" param="200" type="autofold" fader-size="20" fader-color="ffffffff"
                        fader-padding-height="10" fader-padding-fold-height="2"/>)"),
              "");
    auto& fold = FeatureOf<WithAutoFoldFader>();
    const juce::MouseEvent event = At(5, 5, 5, 5);
    fold.mHoverListener.mouseEnter(event);
    // A quarter of the 500 ms: the first half of the ease is 2 x t x t, so the share is 0.125.
    gNow += 125 * kMs;
    fold.Step();
    EXPECT_EQ(fold.mPaddingHeight, 3) << "2 + 8 x 2 x 0.25^2";
    gNow += 250 * kMs;
    fold.Step();
    EXPECT_EQ(fold.mPaddingHeight, 9) << "2 + 8 x ((4 - 1.5) x 0.75 - 1)";
    fold.mHoverListener.mouseExit(event);
    // Leaving starts a fresh 500 ms from the padding reached, 9, towards 2, so a quarter of it
    // gives 9 - 0.875, which rounds to 8. Starting from the full 10 would give 9 instead.
    gNow += 125 * kMs;
    fold.Step();
    EXPECT_EQ(fold.mPaddingHeight, 8) << "9 - 7 x 0.125";
}

// Durations too long to count in nanoseconds neither wrap nor end the animation at once.
TEST_F(AnimatedFeatures, AnAbsurdFoldDurationIsHeldInRange)
{
    struct Case
    {
        const char* xmlDuration;    ///< "fold-animation-duration-ms" in the XML
        std::uint64_t setDuration;  ///< written through the description afterwards, 0: not written
        std::uint64_t readDuration; ///< the duration the reader keeps
    };
    const Case cases[] = {
        {"1000000000000000000000000000000", 0, 18446742974197923840u}, // 1e30: the largest float below 2^64
        {"500", 10000000000000u, 500u},                // 1e13 ms: 1e19 ns is past the clock's range
        {"500", 18446744073709551615u, 500u},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(Build(std::string(R"(<softbar title="s" w="20" h="100" param="200" type="autofold" fader-size="20"
                        fader-padding-height="6" fader-padding-fold-height="2" fold-animation-duration-ms=")") +
                        c.xmlDuration + R"("/>)"),
                  "");
        auto& fold = FeatureOf<WithAutoFoldFader>();
        // Checked before the description overwrites it, because the reader and the setter are two
        // separate ways in for a huge duration.
        EXPECT_EQ(fold.mDurationMs, c.readDuration) << c.xmlDuration;
        if (c.setDuration != 0)
        {
            SetAttribute(Slider(), "fold-animation-duration-ms", AttributeValue(c.setDuration));
        }
        fold.mHoverListener.mouseEnter(At(5, 5, 5, 5));
        gNow += 250 * kMs;
        fold.Step();
        // Against such durations 250 ms is next to nothing, so the padding must not move and the
        // timer must go on. A wrapped product would give a short or negative duration and end the
        // fold at once.
        EXPECT_EQ(fold.mPaddingHeight, 2) << c.xmlDuration << " / " << c.setDuration;
        EXPECT_TRUE(fold.mAnimationTimer.isTimerRunning()) << c.xmlDuration << " / " << c.setDuration;
    }
}

TEST_F(AnimatedFeatures, DescriptionSettersRefuseValuesThatDoNotFit)
{
    ASSERT_EQ(Fade(""), "");
    try
    {
        // 4294967296 is 2^32, the first value that no longer fits. The try block is there to look
        // at the message, and the failure after the call catches a setter that throws nothing.
        SetAttribute(Slider(), "fade-in-time-ms", AttributeValue(std::uint64_t{4294967296u}));
        ADD_FAILURE() << "no error";
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_TRUE(std::string(error.what()).ends_with("' doesn't fit in an unsigned.")) << error.what();
        EXPECT_NE(std::string(error.what()).find("4294967296"), std::string::npos);
    }
    // A refused value leaves the field as it was; the largest value that fits is then accepted.
    EXPECT_EQ(FeatureOf<WithAutoFade>().mFadeInTimeMs, 100u);
    SetAttribute(Slider(), "fade-in-time-ms", AttributeValue(std::uint64_t{4294967295u}));
    EXPECT_EQ(FeatureOf<WithAutoFade>().mFadeInTimeMs, 4294967295u);

    ASSERT_EQ(Build(R"(<softbar title="s" param="200" type="autofold" fader-size="20"/>)"), "");
    EXPECT_EQ(GetAttribute(Slider(), "fold-animation-duration-ms").ToUInt64(), 500u);
    EXPECT_THROW(SetAttribute(Slider(), "fold-animation-duration-ms", AttributeValue(-1)), std::out_of_range);
    EXPECT_EQ(FeatureOf<WithAutoFoldFader>().mDurationMs, 500u);

    // The entries reach the feature through its holder: any other holder is refused.
    ASSERT_EQ(Fade(""), "");
    for (const char* name : {"fade-in-time-ms", "idle-time-ms", "fade-out-time-ms", "hide-when-transparent"})
    {
        const AttributeInfo& entry = Slider().GetAttributesDescription().GetAttributeInfo(name);
        // The getter and the setter cast the holder they are given. The setter receives the
        // entry's own default, so the value fits and only the holder can be the cause of the
        // error.
        EXPECT_THROW(entry.mGetter(mRoot), std::bad_cast) << name;
        EXPECT_THROW(entry.mSetter(mRoot, entry.mDefault), std::bad_cast) << name;
    }
}

} // namespace
