#pragma once

// The "animation" action: a short timed pass over one component when it is shown or hidden, or
// when a button is switched on or off: the frames of an image strip, an eased alpha fade, or
// both. A "hide" pass keeps the component visible until its end. Time comes from ActionClock.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class Animation : public DeclarativeUI::ISmartComponentListener,
                  public DeclarativeUI::Slots,
                  public DeclarativeUI::Signals,
                  public juce::Timer
{
public:
    /// The settings an "animation" element gives.
    struct Settings
    {
        std::int32_t mDurationMs = 0;
        std::int32_t mFrameCount = 1;
        std::string mType; ///< "show", "hide", "on" or "off"
        std::string mImagePath;
        std::string mImageExtension = ".png";
        bool mReversed = false;
        bool mResetStepAtEnd = true;
        bool mPreloadImages = true;
        bool mDrawAsImage = false;
        float mAlphaBegin = -1.0f; ///< below 0: no fading
        float mAlphaEnd = -1.0f;
        std::uint32_t mEasing = 0;
        bool mTriggerOnSignal = false;
        bool mTriggerEvenOnFirstTime = false;
        bool mLoop = false;
        bool mRealTime = false;
    };

    /// Reads an "animation" element whose "component" the registry resolved; faults throw CException.
    static Animation* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SmartComponent& component,
                             DeclarativeUI::SShared& shared);

    /// Listens to `component` and registers its strip (false in StripFound when it is missing),
    /// its signals and slots.
    Animation(const std::string& name, DeclarativeUI::SmartComponent& component, Settings settings);
    ~Animation() override;

    bool onSmartComponentVisibilityRequest(DeclarativeUI::SmartComponent* component, bool visible) override;
    void onSmartComponentToggled(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    /// One frame of the pass, or its end.
    void timerCallback() override;

    /// Starts a pass towards `visible`; the answer to the visibility request.
    bool StartPass(bool visible);
    void SetImagePath(const std::string& path);
    void SetRelativeSpeed(double speed);
    void SetReversed(int value);

    bool StripFound() const noexcept { return mStripFound; }
    const Settings& GetSettings() const noexcept { return mSettings; }
    std::int32_t GetFrameIndex() const noexcept { return mFrameIndex; }
    float GetRelativeSpeed() const noexcept { return mRelativeSpeed; }
    DeclarativeUI::SmartComponent* GetComponent() const noexcept { return mComponent; }
    /// The timer period at the current speed: duration / ((frames - 1) × speed), at least 1 ms;
    /// 0 while the speed is 0 (the pass is frozen and the timer does not run).
    int GetFramePeriodMs() const noexcept;
    /// How many frames were asked of the strip so far (preloading included).
    std::int32_t GetFrameRequestCount() const noexcept { return mFrameRequests; }

private:
    void Play();
    void ShowFrame();
    juce::Image RequestFrame(int frame);
    bool RegisterStrip();
    std::int64_t ElapsedMs() const;

    DeclarativeUI::SmartComponent* mComponent;
    Settings mSettings;
    bool mEnabled = true;
    bool mStripFound = true;
    std::int64_t mStartNs = 0;
    float mRelativeSpeed = 1.0f;
    bool mSpeedChanged = false;
    bool mFirstChangeSeen = false;
    std::int32_t mFrameIndex = 0;
    std::int32_t mFrameRequests = 0;
    bool mLastVisibility = false;
    bool mCancelled = false;
    bool mPendingVisibility = false;
    boost::signals2::signal<void()> mStarted;
    boost::signals2::signal<void()> mEnded;
    boost::signals2::signal<void()> mLastStep;
};

} // namespace Corvane::JuceCorvaneLib
