// The animated features with the feature clock in the test's hand: the fade in, hold and out of
// an "autofade" slider, its reversal, hiding, forcing and switched ids; the folding paddings of
// an "autofold" fader; and the range errors of their description setters.

#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithAutoFade.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithAutoFoldFader.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderFeatureFixture.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include <stdexcept>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using SliderFeatures::FeatureClock;

namespace
{

std::int64_t gNow = 0;
std::int64_t TestNow()
{
    return gNow;
}
constexpr std::int64_t kMs = 1000000;

class AnimatedFeatures : public test::SliderFeatureFixture
{
protected:
    void SetUp() override
    {
        SliderFeatureFixture::SetUp();
        gNow = 1000000 * kMs;
        mPrevious = FeatureClock::SetSource(&TestNow);
    }
    void TearDown() override
    {
        SliderFeatureFixture::TearDown();
        FeatureClock::SetSource(mPrevious);
    }
    std::string Fade(const std::string& attributes)
    {
        return Build(R"(<softbar title="s" w="20" h="100" param="200" type="autofade" )" + attributes + "/>");
    }
    WithAutoFade::FadeTimer& Timer() { return *FeatureOf<WithAutoFade>().mFadeTimer; }
    /// Moves the clock on by `ms` and runs one tick.
    void TickAfter(std::int64_t ms)
    {
        gNow += ms * kMs;
        Timer().timerCallback();
    }
    float Alpha() { return Slider().getAlpha(); }

    FeatureClock::Source mPrevious = nullptr;
};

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
    TickAfter(100);
    EXPECT_TRUE(Timer().mFadingOut);
    TickAfter(50);
    EXPECT_NEAR(Alpha(), 0.5f, 0.01f);
    TickAfter(51);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_FALSE(Timer().isTimerRunning());

    // The idle time follows the fade-in time when not given.
    ASSERT_EQ(Fade(R"(fade-in-time-ms="300")"), "");
    EXPECT_EQ(FeatureOf<WithAutoFade>().mIdleTimeMs, 300u);
    EXPECT_EQ(Timer().mIdleMs, 300);
}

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
    SetValue(200, 0.6f);
    EXPECT_TRUE(Slider().isVisible());
}

TEST_F(AnimatedFeatures, ForcingHoldsItInUntilReleased)
{
    ASSERT_EQ(Fade(""), "");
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
    Slider().UpdateViewFromModel(999);
    Param(200).mValue = 0.9f;
    Slider().UpdateViewFromModel(200);
    EXPECT_FALSE(Timer().isTimerRunning());
    SetValue(200, 0.8f);
    EXPECT_TRUE(Timer().isTimerRunning());
}

TEST_F(AnimatedFeatures, TheTimerRunsOnTheMessageLoop)
{
    FeatureClock::SetSource(nullptr);
    ASSERT_EQ(Fade(R"(fade-in-time-ms="20" idle-time-ms="10000")"), "");
    SetValue(200, 0.5f);
    EXPECT_TRUE(test::WaitFor([&] { return Alpha() == 1.0f; }, 5));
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
    gNow += 501 * kMs;
    fold.Step();
    EXPECT_EQ(fold.mPaddingHeight, 2);

    ASSERT_EQ(Build(R"(<softbar title="s" w="20" h="100" param="200" type="autofold" fader-size="20"
                        fader-padding-height="6" fold-animation-duration-ms="0"/>)"),
              "");
    auto& jump = FeatureOf<WithAutoFoldFader>();
    EXPECT_EQ(jump.mPaddingHeight, 0);
    jump.mHoverListener.mouseEnter(event);
    gNow += kMs;
    jump.Step();
    EXPECT_EQ(jump.mPaddingHeight, 6);
}

TEST_F(AnimatedFeatures, DescriptionSettersRefuseValuesThatDoNotFit)
{
    ASSERT_EQ(Fade(""), "");
    try
    {
        SetAttribute(Slider(), "fade-in-time-ms", AttributeValue(std::uint64_t{4294967296u}));
        ADD_FAILURE() << "no error";
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_TRUE(std::string(error.what()).ends_with("' doesn't fit in an unsigned.")) << error.what();
        EXPECT_NE(std::string(error.what()).find("4294967296"), std::string::npos);
    }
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
        EXPECT_THROW(entry.mGetter(mRoot), std::bad_cast) << name;
        EXPECT_THROW(entry.mSetter(mRoot, entry.mDefault), std::bad_cast) << name;
    }
}

} // namespace
