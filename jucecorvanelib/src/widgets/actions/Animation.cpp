/*
 * Plays a pass of strip frames, alpha steps or both over one component, set off by visibility
 * requests, button toggles or the TrigAnimation slot. StartPass resets the frame index and the
 * clock, and Play shows the first frame by calling timerCallback directly. From then on
 * timerCallback shows a frame, advances mFrameIndex and sets the timer again, until the index
 * reaches the frame count and the next tick ends the pass. Speed and direction changes work on the
 * same index, clock and timer while a pass runs. mComponent turns null when the component is
 * deleted.
 */
#include "jucecorvanelib/src/widgets/actions/Animation.h"

#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/actions/ActionClock.h"
#include "jucecorvanelib/src/actions/Easing.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kClass = "Animation";
constexpr const char* kAnimationCreateLocation = "Corvane::JuceCorvaneLib::Animation::Create";
constexpr const char* kStripKey = "img-path";

std::string StripNotFound(const std::string& path, const SmartComponent& component)
{
    return "Can't find image strip " + path + " for slider " + component.getName().toStdString();
}
} // namespace

Animation* Animation::Create(const XmlNode* element, const std::string& name, SmartComponent& component,
                             DeclarativeUI::SShared& shared)
{
    const ActionAttributes attributes(element, shared);
    Settings settings;
    attributes.Required("time-ms", kClass, __LINE__);
    settings.mDurationMs = attributes.Int("time-ms", 0);
    attributes.Required("nb-step", kClass, __LINE__);
    settings.mFrameCount = attributes.Int("nb-step", 0);
    settings.mType = attributes.Required("type", kClass, __LINE__);
    const bool show = settings.mType == "show";
    if (settings.mType == "on" || settings.mType == "off")
    {
        if (dynamic_cast<ButtonBase*>(&component) == nullptr)
            throw CException(name + " should be a button to have access to type on or off",
                             kAnimationCreateLocation, __LINE__);
    }
    else if (!show && settings.mType != "hide")
        throw CException("Type not known for animation " + name + ". Enabled are show or hide",
                         kAnimationCreateLocation, __LINE__);
    settings.mImagePath = attributes.Text("img-path");
    settings.mImageExtension = attributes.Text("img-ext", ".png");
    // The empty test must come first, as front() of an empty string is undefined; "png" becomes
    // ".png".
    if (settings.mImageExtension.empty() || settings.mImageExtension.front() != '.')
        settings.mImageExtension.insert(0, ".");
    settings.mReversed = attributes.FlagOrConstant("reverse", false);
    settings.mResetStepAtEnd = attributes.FlagOrConstant("reset-step-at-end", true);
    settings.mPreloadImages = attributes.FlagOrConstant("preload-images", true);
    settings.mDrawAsImage = attributes.FlagOrConstant("draw-as-image", false);
    const bool fading = attributes.FlagOrConstant("alpha-fading", false);
    // With alpha-fading a "show" runs from 0 to 1 and the other types from 1 to 0. Explicit values
    // replace these ends, and fade even without the flag as long as both are 0 or more; a single
    // one leaves the other at -1, which means no fade.
    settings.mAlphaBegin = static_cast<float>(attributes.Number("alpha-begin", fading ? (show ? 0.0 : 1.0) : -1.0));
    settings.mAlphaEnd = static_cast<float>(attributes.Number("alpha-end", fading ? (show ? 1.0 : 0.0) : -1.0));
    settings.mEasing = EasingFromString(attributes.Text("easing", "Linear"));
    settings.mTriggerOnSignal = attributes.FlagOrConstant("trig-on-signal", false);
    settings.mTriggerEvenOnFirstTime = attributes.FlagOrConstant("trig-even-on-first-time", false);
    settings.mLoop = attributes.FlagOrConstant("loop", false);
    settings.mRealTime = attributes.FlagOrConstant("real-time", false);

    auto animation = std::make_unique<Animation>(name, component, settings);
    // A constructor has no result to return, so the missing strip is asked for here; the
    // unique_ptr destroys the animation if this throws.
    if (!animation->StripFound())
        ThrowActionError(StripNotFound(settings.mImagePath, component), kClass, __LINE__);
    return animation.release();
}

Animation::Animation(const std::string& name, SmartComponent& component, Settings settings)
    : ISmartComponentListener(name), mComponent(&component), mSettings(std::move(settings)),
      mLastVisibility(component.isVisible())
{
    component.AddListener(this);
    // Without a path mStripFound keeps its initial true, so an animation that only fades passes
    // the check in Create.
    if (!mSettings.mImagePath.empty())
        mStripFound = RegisterStrip();
    RegisterSignal("AnimationStarted", &mStarted);
    RegisterSignal("AnimationEnded", &mEnded);
    RegisterSignal("AnimationLastStep", &mLastStep);
    RegisterSlot<void()>("TrigAnimation",
                         [this]
                         {
                             if (mSettings.mTriggerOnSignal)
                                 StartPass(mPendingVisibility);
                         });
    RegisterSlot<void(const std::string&)>("SetImgPath", [this](const std::string& path) { SetImagePath(path); });
    RegisterSlot<void()>("CancelAnimation", [this] { mCancelled = true; });
    RegisterSlot<void()>("ResetAnimationCancelled", [this] { mCancelled = false; });
    RegisterSlot<void(double)>("SetRelativeSpeed", [this](double speed) { SetRelativeSpeed(speed); });
    RegisterSlot<void(int)>("SetReversed", [this](int value) { SetReversed(value); });
    RegisterSlot<void(int)>("SetEnabled", [this](int value) { mEnabled = value != 0; });
}

Animation::~Animation()
{
    // The members are destroyed before the juce::Timer base is, so the timer must stop first.
    stopTimer();
}

bool Animation::RegisterStrip()
{
    return mComponent != nullptr &&
           mComponent->SetAndLoadImagePath(kStripKey, mSettings.mImagePath + mSettings.mImageExtension);
}

std::int64_t Animation::ElapsedMs() const
{
    return (ActionClock::NowNs() - mStartNs) / 1000000;
}

int Animation::GetFramePeriodMs() const noexcept
{
    // One frame has the whole duration to itself. A frozen pass (speed 0) has no period: its
    // callers stop the timer instead; a negative speed ticks as fast as the timer allows.
    if (mRelativeSpeed == 0.0f)
        return 0;
    const double intervals = std::max(1, mSettings.mFrameCount - 1);
    const double period =
        std::trunc(static_cast<double>(mSettings.mDurationMs) / (intervals * static_cast<double>(mRelativeSpeed)));
    // Clamped before the cast, because a double outside the int range can't be converted. 1000 ms,
    // 11 frames and speed 2 give 1000 / (10 × 2) = 50 ms.
    return static_cast<int>(std::clamp(period, 1.0, 2147483647.0));
}

bool Animation::onSmartComponentVisibilityRequest(SmartComponent* /*component*/, bool visible)
{
    if (!mEnabled)
        return true;
    // The first request seen while enabled normally just records the state and goes through
    // without animation; passes start with the next change.
    if (!mFirstChangeSeen)
    {
        mFirstChangeSeen = true;
        if (!mSettings.mTriggerEvenOnFirstTime)
        {
            mLastVisibility = visible;
            return true;
        }
    }
    // A repeated request is dropped here, so asking twice for the same state doesn't restart a
    // running pass.
    if (visible == mLastVisibility)
        return false;
    if (mSettings.mTriggerOnSignal)
    {
        mPendingVisibility = visible;
        // Only the direction with nothing to animate goes through at once. For "hide", a request
        // to show passes, while a request to hide is held in mPendingVisibility until
        // TrigAnimation starts the pass with it.
        const bool passes = (mSettings.mType == "hide" && visible) || (mSettings.mType == "show" && !visible);
        if (passes)
            mLastVisibility = visible;
        return passes;
    }
    return StartPass(visible);
}

void Animation::onSmartComponentToggled(SmartComponent* component)
{
    const auto* button = dynamic_cast<const ButtonBase*>(component);
    if (button == nullptr)
        return;
    const bool on = button->GetToggleState();
    if ((mSettings.mType == "on" && on) || (mSettings.mType == "off" && !on))
    {
        // Resetting the index makes a new toggle start again from the first frame, even in the
        // middle of a pass.
        mFrameIndex = 0;
        stopTimer();
        timerCallback();
    }
}

void Animation::onSmartComponentDeleted(SmartComponent* component)
{
    if (component != mComponent)
        return;
    stopTimer();
    mComponent = nullptr;
}

// Returns true when the change needs no pass from here: showing under a "hide" animation, or
// hiding under one that isn't "hide". It returns false when a pass has started, since the
// component is then already visible, or stays visible until timerCallback hides it, and also when
// disabled or cancelled.
bool Animation::StartPass(bool visible)
{
    if (!mEnabled || mComponent == nullptr)
        return false;
    // A cancel uses up one start and leaves a running pass alone. As loops restart through here
    // too, a looping animation finishes its current round and then stops.
    if (mCancelled)
    {
        mCancelled = false;
        return false;
    }
    mLastVisibility = visible;
    CLog::GetInstance().Log("gui", CLog::kNotice, "I'm visible ", visible ? 1 : 0, " :",
                            mComponent->getName().toStdString(), " for animation ", GetListenerName());
    mFrameIndex = 0;
    mStartNs = ActionClock::NowNs();
    stopTimer();
    const std::string& type = mSettings.mType;
    if (visible)
    {
        // The component must be visible before the first frame is drawn. The qualified call skips
        // any override of setVisible, so showing it here doesn't go through the request path
        // again.
        mComponent->juce::Component::setVisible(true);
        if (type == "show")
        {
            Play();
            return false;
        }
        return type == "hide";
    }
    if (type == "hide")
    {
        Play();
        return false;
    }
    return true;
}

void Animation::Play()
{
    // Strip frames count from 1 while mFrameIndex counts from 0, hence the + 1 in ShowFrame.
    if (mSettings.mPreloadImages && !mSettings.mImagePath.empty())
        for (int frame = 1; frame <= mSettings.mFrameCount; ++frame)
            RequestFrame(frame);
    if (mSettings.mDrawAsImage)
        mComponent->RequestSnapshot();
    mStarted();
    // At speed 0 the pass has started but shows nothing yet; SetRelativeSpeed calls timerCallback
    // once the speed leaves 0.
    if (mRelativeSpeed != 0.0f)
        timerCallback();
}

void Animation::ShowFrame()
{
    const int count = mSettings.mFrameCount;
    // With 10 frames, index 0 maps to 9 when reversed, so the strip is asked for frame 10 first.
    const int shown = mSettings.mReversed ? count - mFrameIndex - 1 : mFrameIndex;
    mComponent->SetOverrideImage(RequestFrame(shown + 1));
}

juce::Image Animation::RequestFrame(int frame)
{
    ++mFrameRequests;
    return mComponent->GetImageFromStrip(kStripKey, frame);
}

void Animation::timerCallback()
{
    if (mComponent == nullptr)
        return;
    const int count = mSettings.mFrameCount;
    if (mSettings.mRealTime)
    {
        // In real time the index follows the clock, and late ticks skip frames: 250 ms into 1000
        // ms with 10 frames gives 2.5, so index 2. Without a duration, max() keeps the index that
        // the first tick pushed to the count, so the second tick ends the pass.
        if (mSettings.mDurationMs > 0)
            mFrameIndex = static_cast<int>(std::trunc(static_cast<float>(ElapsedMs()) /
                                                      static_cast<float>(mSettings.mDurationMs) *
                                                      static_cast<float>(count)));
        else // no time to spread the frames over: the last one at once
            mFrameIndex = std::max(mFrameIndex, count - 1);
    }
    if (mFrameIndex < count)
    {
        if (mFrameIndex == count - 1)
            mLastStep();
        if (mSettings.mAlphaBegin >= 0.0f && mSettings.mAlphaEnd >= 0.0f)
        {
            // A single frame would divide by zero, so it goes straight to the end value.
            const float progress =
                count > 1 ? static_cast<float>(mFrameIndex) / static_cast<float>(count - 1) : 1.0f;
            const float alpha = progress * (mSettings.mAlphaEnd - mSettings.mAlphaBegin) + mSettings.mAlphaBegin;
            // The easing is applied to the alpha itself, not to the progress. Rounding to whole
            // 255ths lets the comparison below skip frames that don't change the alpha.
            const float level = std::clamp(std::round(ApplyEasing(alpha, mSettings.mEasing) * 255.0f), 0.0f, 255.0f);
            if (level / 255.0f != mComponent->getAlpha())
                mComponent->SetAlpha(level / 255.0f, false);
        }
        if (!mSettings.mImagePath.empty() && !mSettings.mDrawAsImage)
            ShowFrame();
        mComponent->repaint();
        ++mFrameIndex;
        if (mSpeedChanged)
            mStartNs = ActionClock::NowNs();
        // The last frame gets a full period too, since the end comes one tick later: 11 frames at
        // 100 ms show at 0 to 1000 ms and end at about 1100.
        if (const int period = GetFramePeriodMs(); period > 0)
            startTimer(period);
        else // frozen: the frame stays until the speed changes
            stopTimer();
        return;
    }
    mEnded();
    if (mComponent == nullptr) // a slot of the signal deleted it
        return;
    if (mSettings.mResetStepAtEnd)
        mFrameIndex = 0;
    if (mSettings.mDrawAsImage)
        mComponent->SetSnapshotShown(false);
    stopTimer();
    // This is where a "hide" pass really hides the component, which StartPass had kept visible for
    // the frames.
    if (!mLastVisibility)
        mComponent->juce::Component::setVisible(false);
    // Looping returns before the override image is cleared, so the last frame stays until the next
    // round draws over it.
    if (mSettings.mLoop)
    {
        StartPass(mLastVisibility);
        return;
    }
    if (mSettings.mResetStepAtEnd)
    {
        mComponent->SetOverrideImage(juce::Image());
        mComponent->repaint();
    }
}

void Animation::SetImagePath(const std::string& path)
{
    // Stored first because RegisterStrip reads the path from the settings. A strip that can't be
    // registered is logged here, where Create throws.
    mSettings.mImagePath = path;
    if (mComponent == nullptr)
        return;
    if (path.empty() || !RegisterStrip())
        CLog::GetInstance().Log("gui", CLog::kError, StripNotFound(path, *mComponent));
    if (!path.empty() && !mSettings.mDrawAsImage)
    {
        ShowFrame();
        mComponent->repaint();
    }
}

void Animation::SetRelativeSpeed(double speed)
{
    mSpeedChanged = true;
    if (speed == 0.0)
    {
        stopTimer();
        mRelativeSpeed = 0.0f;
        return;
    }
    const float previous = mRelativeSpeed;
    mRelativeSpeed = static_cast<float>(speed);
    // No timer runs at speed 0, so the next frame has to be called by hand; it also sets the timer
    // again.
    if (previous == 0.0f)
    {
        timerCallback();
        return;
    }
    // Counts the time already spent against the new period: 100 ms with 40 elapsed leaves 60, and
    // an overdue frame comes after 1 ms.
    const std::int64_t remaining = static_cast<std::int64_t>(GetFramePeriodMs()) - ElapsedMs();
    startTimer(static_cast<int>(std::clamp<std::int64_t>(remaining, 1, 2147483647)));
}

void Animation::SetReversed(int value)
{
    if ((value > 0) == mSettings.mReversed)
        return;
    mSettings.mReversed = !mSettings.mReversed;
    // An idle animation plays a pass in the new direction. A running one mirrors its index so that
    // the next image due stays the same: with 10 frames, index 3 becomes 6, which ShowFrame maps
    // back to 3.
    if (!isTimerRunning())
        StartPass(true);
    else
        mFrameIndex = mSettings.mFrameCount - mFrameIndex - 1;
}

} // namespace Corvane::JuceCorvaneLib
