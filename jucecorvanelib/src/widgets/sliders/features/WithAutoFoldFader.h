#pragma once

// The fader whose handle paddings fold (to their fold values) while the pointer is outside the
// slider and animate, easing in and out, to their configured values while it is inside.

#include "jucecorvanelib/src/widgets/sliders/features/FeatureTimer.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithFader.h"

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class WithAutoFoldFader : public WithFader
{
public:
    WithAutoFoldFader() = default;
    WithAutoFoldFader(const WithAutoFoldFader&) = delete;
    WithAutoFoldFader& operator=(const WithAutoFoldFader&) = delete;
    /// Takes the hover listener off the slider, which still exists: the feature parts go before the view.
    ~WithAutoFoldFader();

    /// The fader's entries, then the two fold paddings and the animation duration.
    static void DescribeAttributes(AttributesDescription& description);
    /// The fader's reading, then the fold values; starts folded and listens to the pointer.
    void InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                     DeclarativeUI::ParametersAttributes& parameters);

    /// Starts an animation from the current paddings to the given ones.
    void AnimateTo(float height, float width);
    /// One animation tick.
    void Step();

    MouseListener mHoverListener;
    Timer mAnimationTimer;
    std::int64_t mAnimationStart = 0;
    float mFoldHeight = 0.0f;
    float mFoldWidth = 0.0f;
    float mUnfoldedHeight = 0.0f;
    float mUnfoldedWidth = 0.0f;
    float mTargetHeight = 0.0f;
    float mTargetWidth = 0.0f;
    float mStartHeight = 0.0f;
    float mStartWidth = 0.0f;
    std::uint64_t mDurationMs = 500;

private:
    juce::Component* mListened = nullptr;
};

} // namespace Corvane::JuceCorvaneLib
