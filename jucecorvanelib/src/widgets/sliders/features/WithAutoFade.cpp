#include "jucecorvanelib/src/widgets/sliders/features/WithAutoFade.h"

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Corvane::JuceCorvaneLib
{

using SliderFeatures::FeatureClock;

namespace
{
constexpr int kFadePeriodMs = 17;
constexpr std::int64_t kNanosPerMs = 1000000;

/// The attribute as an unsigned 32-bit number: evaluated without constants, truncated toward
/// zero and kept modulo 2^32; `current` when absent.
std::uint32_t ReadUnsigned(std::string_view name, const SliderFeatures::FeatureXml& xml, std::uint32_t current)
{
    const std::optional<double> value = GetExpressionAttribute(name, xml.mElement, xml.mStyle);
    if (!value)
        return current;
    const double whole = std::trunc(*value);
    if (!std::isfinite(whole))
        return 0;
    constexpr double kWrap = 4294967296.0;
    double kept = std::fmod(whole, kWrap); // exact for any double
    if (kept < 0.0)
    {
        kept += kWrap;
    }
    return static_cast<std::uint32_t>(kept);
}
} // namespace

// ---- the fade engine ------------------------------------------------------------------------------

WithAutoFade::FadeTimer::FadeTimer(DeclarativeUI::SmartComponent& slider, std::int64_t fadeInMs, std::int64_t idleMs,
                                   std::int64_t fadeOutMs, bool hideWhenTransparent)
    : mFadeInMs(fadeInMs), mIdleMs(idleMs), mFadeOutMs(fadeOutMs), mHideWhenTransparent(hideWhenTransparent),
      mSlider(slider)
{
}

WithAutoFade::FadeTimer::~FadeTimer()
{
    stopTimer();
}

void WithAutoFade::FadeTimer::StartFadeIn()
{
    mFadeInStart = FeatureClock::Now();
    mFadingIn = true;
    startTimer(kFadePeriodMs);
    if (mHideWhenTransparent)
        mSlider.setVisible(true);
}

void WithAutoFade::FadeTimer::TurnFadeOutIntoFadeIn()
{
    if (!isTimerRunning())
    {
        StartFadeIn();
        return;
    }
    if (!mFadingOut)
        return;
    const std::int64_t now = FeatureClock::Now();
    mFadingIn = true;
    mFadingOut = false;
    const float outFraction = mFadeOutMs > 0 ? static_cast<float>(now - mFadeOutStart) * 1e-6f /
                                                   static_cast<float>(mFadeOutMs)
                                             : 1.0f;
    mFadeInStart = now - static_cast<std::int64_t>((1.0f - outFraction) * static_cast<float>(mFadeInMs) * 1e6f);
}

void WithAutoFade::FadeTimer::timerCallback()
{
    const std::int64_t now = FeatureClock::Now();
    const auto fraction = [](std::int64_t elapsedMs, std::int64_t total) {
        return total > 0 ? static_cast<float>(elapsedMs) / static_cast<float>(total) : 1.0f;
    };
    if (mFadingIn)
    {
        const std::int64_t elapsed = (now - mFadeInStart) / kNanosPerMs;
        if (elapsed <= mFadeInMs)
        {
            mSlider.SetAlpha(fraction(elapsed, mFadeInMs), true);
        }
        else
        {
            mFadingIn = false;
            mSlider.SetAlpha(1.0f, true);
            startTimer(static_cast<int>(std::clamp<std::int64_t>(mIdleMs, 1, std::numeric_limits<int>::max())));
        }
    }
    else if (mFadingOut)
    {
        const std::int64_t elapsed = (now - mFadeOutStart) / kNanosPerMs;
        if (elapsed <= mFadeOutMs)
        {
            mSlider.SetAlpha(1.0f - fraction(elapsed, mFadeOutMs), true);
        }
        else
        {
            mFadingOut = false;
            mSlider.SetAlpha(0.0f, true);
            if (mHideWhenTransparent)
            {
                mSlider.setVisible(false);
            }
            stopTimer();
        }
    }
    else if (now - mLastActivity > mIdleMs * kNanosPerMs && !mHeld)
    {
        mFadingOut = true;
        mFadeOutStart = now;
        startTimer(kFadePeriodMs);
    }
}

// ---- the feature ----------------------------------------------------------------------------------

void WithAutoFade::DescribeAttributes(AttributesDescription& d)
{
    using SliderFeatures::AddFeatureMember;
    AddFeatureMember(d, "fade-in-time-ms", AttributeValue(std::uint32_t{100}), &WithAutoFade::mFadeInTimeMs);
    AddFeatureMember(d, "idle-time-ms", AttributeValue(std::uint32_t{100}), &WithAutoFade::mIdleTimeMs);
    AddFeatureMember(d, "fade-out-time-ms", AttributeValue(std::uint32_t{100}), &WithAutoFade::mFadeOutTimeMs);
    AddFeatureMember(d, "hide-when-transparent", AttributeValue(false), &WithAutoFade::mHideWhenTransparent);
}

void WithAutoFade::InitFromXml(const XmlNode* element, const std::string& /*name*/, DeclarativeUI::SShared& shared,
                               DeclarativeUI::ParametersAttributes& /*parameters*/)
{
    const SliderFeatures::FeatureXml xml(element, shared);
    mFadeInTimeMs = ReadUnsigned("fade-in-time-ms", xml, mFadeInTimeMs);
    mIdleTimeMs = ReadUnsigned("idle-time-ms", xml, mFadeInTimeMs);
    mFadeOutTimeMs = ReadUnsigned("fade-out-time-ms", xml, mFadeOutTimeMs);
    mHideWhenTransparent = ReadUnsigned("hide-when-transparent", xml, mHideWhenTransparent ? 1u : 0u) != 0;

    ISlider& slider = GetSlider();
    mFadeTimer = std::make_unique<FadeTimer>(slider, mFadeInTimeMs, mIdleTimeMs, mFadeOutTimeMs, mHideWhenTransparent);
    slider.RegisterSlot<void(int)>("SetForceFadeIn", [this](int force) { SetForceFadeIn(force); });
    slider.SetAlpha(0.0f, true);
}

void WithAutoFade::UpdateViewFromModel(std::int32_t paramId)
{
    ISlider& slider = GetSlider();
    if (!slider.HasControllers())
        return;
    const std::int32_t painted = slider.GetPaintedParamId();
    const float value = slider.GetViewValue(painted);
    const bool switched = painted != mLastParamId;
    mLastParamId = paramId;
    const bool changed = !std::isnan(value) && !std::isnan(mLastValue) && value != mLastValue;
    if (changed && !switched && mFadeTimer)
    {
        if (!mFadeTimer->isTimerRunning())
            mFadeTimer->StartFadeIn();
        else
        {
            mFadeTimer->mLastActivity = FeatureClock::Now();
            mFadeTimer->TurnFadeOutIntoFadeIn();
        }
    }
    mLastValue = value;
}

void WithAutoFade::SetForceFadeIn(int force)
{
    if (!mFadeTimer)
        return;
    if (force == 0)
    {
        mFadeTimer->mHeld = false;
        return;
    }
    mFadeTimer->mLastActivity = FeatureClock::Now();
    mFadeTimer->mHeld = true;
    mFadeTimer->TurnFadeOutIntoFadeIn();
}

} // namespace Corvane::JuceCorvaneLib
