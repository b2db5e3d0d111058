#pragma once

// Keeps the slider transparent until its painted value changes; then fades it in, holds it
// for an idle time after the last change and fades it out again, optionally hiding it once it
// is fully transparent. The slot "SetForceFadeIn" holds it visible.

#include "jucecorvanelib/src/widgets/sliders/features/SliderFeature.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/AttributeValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SmartComponent;
}

class WithAutoFade : public SliderFeature
{
public:
    /// The fade engine: stopped, fading in (17 ms ticks), opaque (ticks at the idle period),
    /// fading out (17 ms ticks). Times read from SliderFeatures::FeatureClock.
    class FadeTimer : public juce::Timer
    {
    public:
        FadeTimer(DeclarativeUI::SmartComponent& slider, std::int64_t fadeInMs, std::int64_t idleMs,
                  std::int64_t fadeOutMs, bool hideWhenTransparent);
        ~FadeTimer() override;
        void timerCallback() override;

        void StartFadeIn();
        /// A running fade-out becomes a fade-in from the alpha it reached; a stopped timer
        /// starts a fade-in.
        void TurnFadeOutIntoFadeIn();

        std::int64_t mFadeOutStart = 0;
        std::int64_t mLastActivity = 0;
        std::int64_t mFadeInStart = 0;
        std::int64_t mFadeInMs;
        std::int64_t mIdleMs;
        std::int64_t mFadeOutMs;
        bool mFadingIn = false;
        bool mFadingOut = false;
        bool mHeld = false;
        bool mHideWhenTransparent;
        DeclarativeUI::SmartComponent& mSlider;
    };

    static void DescribeAttributes(AttributesDescription& description);
    /// Reads the times, makes a new stopped timer, registers "SetForceFadeIn" and makes the
    /// slider transparent.
    void InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                     DeclarativeUI::ParametersAttributes& parameters);
    /// A change of the painted value (reported under its own id) fades in or holds.
    void UpdateViewFromModel(std::int32_t paramId);
    void SetForceFadeIn(int force);

    std::uint32_t mFadeInTimeMs = 100;
    std::uint32_t mIdleTimeMs = 100;
    std::uint32_t mFadeOutTimeMs = 100;
    bool mHideWhenTransparent = false;
    std::int32_t mLastParamId = -1;
    float mLastValue = std::numeric_limits<float>::infinity();
    std::unique_ptr<FadeTimer> mFadeTimer;
};

} // namespace Corvane::JuceCorvaneLib
