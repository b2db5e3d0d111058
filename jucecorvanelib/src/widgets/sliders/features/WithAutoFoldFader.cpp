#include "jucecorvanelib/src/widgets/sliders/features/WithAutoFoldFader.h"

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"

#include <algorithm>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

using SliderFeatures::FeatureClock;

WithAutoFoldFader::~WithAutoFoldFader()
{
    mAnimationTimer.stopTimer();
    if (mListened != nullptr)
        mListened->removeMouseListener(&mHoverListener);
}

void WithAutoFoldFader::DescribeAttributes(AttributesDescription& d)
{
    using SliderFeatures::AddFeatureMember;
    WithFader::DescribeAttributes(d);
    AddFeatureMember(d, "fader-padding-fold-height", AttributeValue(0.0), &WithAutoFoldFader::mFoldHeight);
    AddFeatureMember(d, "fader-padding-fold-width", AttributeValue(0.0), &WithAutoFoldFader::mFoldWidth);
    AddFeatureMember(d, "fold-animation-duration-ms", AttributeValue(std::uint64_t{500}), &WithAutoFoldFader::mDurationMs);
}

void WithAutoFoldFader::InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                                    DeclarativeUI::ParametersAttributes& parameters)
{
    WithFader::InitFromXml(element, name, shared, parameters);
    const SliderFeatures::FeatureXml xml(element, shared);
    mUnfoldedHeight = static_cast<float>(mPaddingHeight);
    mUnfoldedWidth = static_cast<float>(mPaddingWidth);
    mFoldHeight = xml.Float("fader-padding-fold-height", mFoldHeight);
    mFoldWidth = xml.Float("fader-padding-fold-width", mFoldWidth);
    // Clamped into what an unsigned 64-bit value holds (a NaN counts as 0).
    constexpr float kLargestDurationMs = 0x1.fffffep63f; // the largest float below 2^64
    mDurationMs = static_cast<std::uint64_t>(std::min(
        kLargestDurationMs,
        std::max(0.0f, xml.Float("fold-animation-duration-ms", static_cast<float>(mDurationMs)))));
    mPaddingHeight = static_cast<int>(mFoldHeight);
    mPaddingWidth = static_cast<int>(mFoldWidth);

    mHoverListener.mOnEnter = [this](const juce::MouseEvent&) { AnimateTo(mUnfoldedHeight, mUnfoldedWidth); };
    mHoverListener.mOnExit = [this](const juce::MouseEvent&) { AnimateTo(mFoldHeight, mFoldWidth); };
    mAnimationTimer.mCallback = [this] { Step(); };
    ISlider& slider = GetSlider();
    if (mListened != nullptr)
        mListened->removeMouseListener(&mHoverListener);
    slider.addMouseListener(&mHoverListener, true);
    mListened = &slider;
}

void WithAutoFoldFader::AnimateTo(float height, float width)
{
    mStartHeight = static_cast<float>(mPaddingHeight);
    mStartWidth = static_cast<float>(mPaddingWidth);
    mTargetHeight = height;
    mTargetWidth = width;
    mAnimationStart = FeatureClock::Now();
    mAnimationTimer.startTimer(10);
}

void WithAutoFoldFader::Step()
{
    const std::int64_t now = FeatureClock::Now();
    // The end in nanoseconds, held below the clock's largest value for absurdly long durations.
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
    const std::uint64_t reachableMs =
        static_cast<std::uint64_t>((kLargest - std::max<std::int64_t>(mAnimationStart, 0)) / 1000000);
    const std::int64_t durationNs = static_cast<std::int64_t>(std::min(mDurationMs, reachableMs)) * 1000000;
    if (mAnimationStart + durationNs < now)
    {
        mPaddingHeight = static_cast<int>(mTargetHeight);
        mPaddingWidth = static_cast<int>(mTargetWidth);
        mAnimationTimer.stopTimer();
    }
    else
    {
        const float t = mDurationMs > 0 ? static_cast<float>(now - mAnimationStart) * 1e-6f / static_cast<float>(mDurationMs)
                                        : 1.0f;
        const float eased = t < 0.5f ? 2.0f * t * t : (4.0f - 2.0f * t) * t - 1.0f;
        mPaddingHeight = static_cast<int>((mTargetHeight - mStartHeight) * eased + mStartHeight);
        mPaddingWidth = static_cast<int>((mTargetWidth - mStartWidth) * eased + mStartWidth);
    }
    GetSlider().repaint();
}

} // namespace Corvane::JuceCorvaneLib
