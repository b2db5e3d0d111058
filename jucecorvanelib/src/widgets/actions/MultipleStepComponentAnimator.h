#pragma once

// The "ms-component-animator" action: plays, for each of its components, a sequence of steps
// forwards or backwards, each moving and scaling the component between two rectangles given as
// fractions of a root component, over a time with an easing. Bounds never change: the movement
// is the component's transform (scale, then translation). Driven by slots or by a position
// parameter; a disable parameter makes it jump to the end. Time comes from ActionClock.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

struct AnimationStep
{
    double mInitialX = 0.0, mInitialY = 0.0, mInitialWidth = 0.0, mInitialHeight = 0.0;
    double mFinalX = 0.0, mFinalY = 0.0, mFinalWidth = 0.0, mFinalHeight = 0.0;
    double mDurationMs = 0.0;
    std::uint32_t mEasing = 0;
    bool mDrawAsImage = true;
    bool mToFront = false;
    bool mStartFromCurrent = false;
};

struct RunningStep
{
    std::int32_t mStep = 0;
    std::int32_t mDirection = 1;
    juce::Rectangle<double> mStart;
    juce::Rectangle<double> mEnd;
    double mDurationMs = 0.0;
    std::uint32_t mEasing = 0;
    std::int64_t mPreviousTickNs = 0;
    double mElapsedMs = 0.0;
    bool mActive = false;
};

class MultipleStepComponentAnimator : public DeclarativeUI::ISmartComponentListener,
                                      public DeclarativeUI::Slots,
                                      public DeclarativeUI::Signals,
                                      public DeclarativeUI::IViewControlled,
                                      public juce::Timer
{
public:
    static constexpr int kTickMs = 40;
    using Component = DeclarativeUI::SmartComponent;

    /// Reads an "ms-component-animator" element; faults throw CException.
    static MultipleStepComponentAnimator* Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    MultipleStepComponentAnimator(const std::string& name, Component& root,
                                  DeclarativeUI::IParameterControllerGenerator* generator,
                                  const std::vector<std::int32_t>& paramIds, std::int32_t disableId,
                                  std::int32_t positionId, bool oneWay);
    ~MultipleStepComponentAnimator() override;

    void SetSteps(Component& component, std::vector<AnimationStep> steps, int initialStep);

    /// Plays every component in direction `direction` (above 1 counts as 1).
    void Animate(int direction);
    /// Drops every running step where it stands.
    void Interrupt();
    void timerCallback() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void onSmartComponentResized(Component* component) override;
    void onSmartComponentDeleted(Component* component) override;
    void onAllGUILoaded() override;

    bool IsDisabled() const noexcept { return mDisabled; }
    /// While on, each animation request puts the components into their final state at once.
    void SetJumpToEnd(bool jump) noexcept { mJumpToEnd = jump; }
    bool IsJumpingToEnd() const noexcept { return mJumpToEnd; }
    int GetCurrentStep(const Component& component) const;

private:
    /// The step's rectangle in root pixels: its end (`end`) or its start.
    juce::Rectangle<double> StepRectangle(const AnimationStep& step, bool end) const;
    void Place(Component& component, const juce::Rectangle<double>& rectangle);
    void PlaceAtStep(Component& component, int index, bool end);
    void StartOrTurn(Component& component, int direction);
    void StartStep(Component& component, int index, int direction);
    void Advance(Component& component, RunningStep& running, std::int64_t now);
    void ApplyParameter(std::int32_t paramId);

    Component* mRoot;
    std::int32_t mDisableId;
    std::int32_t mPositionId;
    bool mDisabled = false;
    bool mJumpToEnd = false;
    bool mLoaded = false;
    bool mOneWay = false;
    int mDirection = 0; ///< 1 forward, 0 backward: a position parameter at 0.5 or more plays forward at load
    std::map<Component*, std::vector<AnimationStep>> mSteps;
    std::map<Component*, int> mInitialSteps;
    std::map<Component*, int> mCurrentSteps;
    std::map<Component*, RunningStep> mRunning;
    std::set<const Component*> mLoggedWithoutArea;
    boost::signals2::signal<void(int)> mIsRunning;
    boost::signals2::signal<void()> mEnded;
    boost::signals2::signal<void(int)> mDirectionSignal;
};

} // namespace Corvane::JuceCorvaneLib
