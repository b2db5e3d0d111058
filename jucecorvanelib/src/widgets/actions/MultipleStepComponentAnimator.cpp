/*
 * Moves and scales components through lists of steps by rewriting their transforms on a timer.
 * Create reads the steps from XML and SetSteps stores them by component pointer. Animate then
 * starts or turns each component and calls timerCallback, which advances the active entries of
 * mRunning. When a step's time is up, Advance asks StartStep for the neighbouring one, and an
 * index off the end of the list finishes that component. The run ends once no entry is active.
 * mCurrentSteps remembers the last index shown, so a resized root can place components again. The
 * position parameter starts nothing until onAllGUILoaded has run.
 */
#include "jucecorvanelib/src/widgets/actions/MultipleStepComponentAnimator.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/actions/ActionClock.h"
#include "jucecorvanelib/src/actions/Easing.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kClass = "MultipleStepComponentAnimator";
constexpr const char* kCreateLocation = "Corvane::JuceCorvaneLib::MultipleStepComponentAnimator::Create";

/// Never past `end` in the direction from `start`.
double Limited(double value, double start, double end)
{
    // The comparison follows the direction of travel. Going from 400 down to 200, an eased 180 is
    // held at 200. Values short of `start` pass through unchanged.
    return end >= start ? std::min(value, end) : std::max(value, end);
}

// Positions and sizes are fractions of the root component, which StepRectangle turns into pixels.
// A size read as 0 scales the component down to nothing.
AnimationStep ReadStep(const XmlNode* node, const DeclarativeUI::SShared& shared)
{
    const ActionAttributes attributes(node, shared);
    AnimationStep step;
    TryStringToDouble(attributes.RawText("time-ms"), step.mDurationMs);
    step.mEasing = EasingFromString(attributes.Text("easing", "Linear"));
    step.mInitialX = attributes.Number("initial-pos-x", 0.0);
    step.mInitialY = attributes.Number("initial-pos-y", 0.0);
    step.mInitialWidth = attributes.Number("initial-width", 0.0);
    step.mInitialHeight = attributes.Number("initial-height", 0.0);
    step.mFinalX = attributes.Number("final-pos-x", 0.0);
    step.mFinalY = attributes.Number("final-pos-y", 0.0);
    step.mFinalWidth = attributes.Number("final-width", 0.0);
    step.mFinalHeight = attributes.Number("final-height", 0.0);
    step.mToFront = GetOptionalBoolAttribute("to-front", node, nullptr, false);
    step.mDrawAsImage = GetOptionalBoolAttribute("draw-as-image", node, nullptr, true);
    step.mStartFromCurrent = attributes.Number("no-start", 0.0) != 0.0;
    return step;
}
} // namespace

MultipleStepComponentAnimator* MultipleStepComponentAnimator::Create(const XmlNode* element, const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    const ActionAttributes attributes(element, shared);
    SmartComponent* root = shared.mRootComponent;
    if (attributes.Has("component"))
    {
        const std::string rootName = attributes.RawText("component");
        const auto found = shared.mComponents.find(rootName);
        // A name that is absent and one registered with a null pointer end in the same error.
        // Without the attribute, the shared root component is used.
        root = found == shared.mComponents.end() ? nullptr : found->second;
        if (root == nullptr)
            ThrowActionError("The Animator root component " + rootName + " has not been found.", kClass, __LINE__);
    }
    if (root == nullptr)
        ThrowActionError("The Animator root component  has not been found.", kClass, __LINE__);

    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    std::vector<std::int32_t> ids;
    std::int32_t disableId = -1;
    std::int32_t positionId = -1;
    if (!parameters.mParamIds.empty())
    {
        // Roles are given by substrings of the parameter names. "Disable" is tested first, so a
        // name holding both words is the disable parameter, and a later match replaces an earlier
        // one. Ids matching neither are still handed to the base class, but UpdateViewFromModel
        // ignores them.
        for (std::size_t i = 0; i < parameters.mParamIds.size(); ++i)
        {
            const std::string& title = parameters.mParamNames.at(i);
            if (title.find("Disable") != std::string::npos)
                disableId = parameters.mParamIds[i];
            else if (title.find("Position") != std::string::npos)
                positionId = parameters.mParamIds[i];
        }
        ids = parameters.mParamIds;
    }
    else if (parameters.mParamId != -1)
    {
        // A lone parameter is taken as the disable parameter whatever its name. The position id
        // stays -1, so no parameter sets the direction.
        disableId = parameters.mParamId;
        ids.push_back(disableId);
    }
    // Held by a unique_ptr because reading the children below can throw. The caller receives
    // ownership only at the final release.
    auto animator = std::make_unique<MultipleStepComponentAnimator>(
        name, *root, ids.empty() ? nullptr : shared.mParameterControllerGenerator, ids, disableId, positionId,
        attributes.FlagOrConstant("is-one-way", false));

    ForEachChildNamed(
        element, "smartcomponent",
        [&](const XmlNode* child)
        {
            const ActionAttributes item(child, shared);
            const std::string title = item.Required("title", kClass, __LINE__);
            SmartComponent* component = item.Component("title");
            if (component == nullptr)
                throw CException("[MultipleStepComponentAnimator] Unknown component " + title,
                                 kCreateLocation, __LINE__);
            std::vector<AnimationStep> steps;
            ForEachChildNamed(child, "step",
                              [&](const XmlNode* step)
                              {
                                  // Steps without a time-ms attribute are dropped, so indices,
                                  // init-step included, count only those kept. If the second of
                                  // three steps lacks it, the third has index 1.
                                  if (FindAttribute("time-ms", step, nullptr) != nullptr)
                                      steps.push_back(ReadStep(step, shared));
                              });
            // Here -1 stands for no initial step, and SetSteps records only values of 0 or more.
            const int initial = item.Has("init-step") ? static_cast<int>(item.Number("init-step", 0.0)) : -1;
            animator->SetSteps(*component, std::move(steps), initial);
        });
    return animator.release();
}

MultipleStepComponentAnimator::MultipleStepComponentAnimator(const std::string& name, Component& root,
                                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                                             const std::vector<std::int32_t>& paramIds,
                                                             std::int32_t disableId, std::int32_t positionId,
                                                             bool oneWay)
    : ISmartComponentListener(name), IViewControlled(generator, paramIds, nullptr), mRoot(&root),
      mDisableId(disableId), mPositionId(positionId), mOneWay(oneWay)
{
    RegisterSignal("mscompanim_isrunning", &mIsRunning);
    RegisterSignal("mscompanim_ended", &mEnded);
    RegisterSignal("mscompanim_direction", &mDirectionSignal);
    RegisterSlot<void(int)>("animate", [this](int direction) { Animate(direction); });
    RegisterSlot<void()>("animateVoid", [this] { Animate(1); });
    RegisterSlot<void()>("interuptVoid", [this] { Interrupt(); });
    // Listening to the root brings the resize that calls for placing components again, and the
    // deletion that invalidates mRoot.
    root.AddListener(this);
}

MultipleStepComponentAnimator::~MultipleStepComponentAnimator()
{
    // The timer base is destroyed after this class's members, so ticks are stopped before the maps
    // they walk go away.
    stopTimer();
}

void MultipleStepComponentAnimator::SetSteps(Component& component, std::vector<AnimationStep> steps, int initialStep)
{
    mSteps[&component] = std::move(steps);
    if (initialStep >= 0)
        mInitialSteps[&component] = initialStep;
    // The maps are keyed by raw pointers. The deletion callback is what removes a component's
    // entries before a later tick could use them.
    component.AddListener(this);
}

int MultipleStepComponentAnimator::GetCurrentStep(const Component& component) const
{
    // The const_cast only matches the key type of the map; nothing is written through it. A
    // component that has not been placed or started yet gives -1.
    const auto found = mCurrentSteps.find(const_cast<Component*>(&component));
    return found == mCurrentSteps.end() ? -1 : found->second;
}

juce::Rectangle<double> MultipleStepComponentAnimator::StepRectangle(const AnimationStep& step, bool end) const
{
    // With a root of 800 by 600, a final x of 0.25 and a final width of 0.5 give x 200 and width
    // 400. Once the root is deleted the size counts as 0.
    const double w = mRoot != nullptr ? mRoot->getWidth() : 0.0;
    const double h = mRoot != nullptr ? mRoot->getHeight() : 0.0;
    return end ? juce::Rectangle<double>(step.mFinalX * w, step.mFinalY * h, step.mFinalWidth * w, step.mFinalHeight * h)
               : juce::Rectangle<double>(step.mInitialX * w, step.mInitialY * h, step.mInitialWidth * w,
                                         step.mInitialHeight * h);
}

void MultipleStepComponentAnimator::Place(Component& component, const juce::Rectangle<double>& rectangle)
{
    // Guards the divisions below. Inserting into the set succeeds once per component, so repeated
    // ticks do not repeat the warning.
    if (component.getWidth() <= 0 || component.getHeight() <= 0)
    {
        // No area to scale from: the component keeps its transform.
        if (mLoggedWithoutArea.insert(&component).second)
            CLog::GetInstance().Log("gui", CLog::kWarning, "[MultipleStepComponentAnimator] ", GetListenerName(),
                                    ": component ", component.getName().toStdString(),
                                    " has no area, its transform is kept");
        return;
    }
    // The transform acts in the parent's coordinates on the unchanged bounds, so scaling also
    // shifts the corner, and the translation makes up for that. For x 100 and width 200 going to x
    // 50 and width 100, the scale is 0.5 and the translation 50 - 0.5 * 100 = 0. The edges 100 and
    // 300 land on 50 and 150.
    const double sx = rectangle.getWidth() / component.getWidth();
    const double sy = rectangle.getHeight() / component.getHeight();
    const double cx = component.getX();
    const double cy = component.getY();
    component.setTransform(juce::AffineTransform::scale(static_cast<float>(sx), static_cast<float>(sy))
                               .translated(static_cast<float>(rectangle.getX() - sx * cx),
                                           static_cast<float>(rectangle.getY() - sy * cy)));
}

// An index outside the list changes nothing, not even the recorded step. Otherwise the index is
// recorded even if Place found no area, so a later resize of the root tries again.
void MultipleStepComponentAnimator::PlaceAtStep(Component& component, int index, bool end)
{
    const std::vector<AnimationStep>& steps = mSteps[&component];
    if (index < 0 || index >= static_cast<int>(steps.size()))
        return;
    const AnimationStep& step = steps[static_cast<std::size_t>(index)];
    if (step.mToFront)
        component.toFront(false);
    Place(component, StepRectangle(step, end));
    mCurrentSteps[&component] = index;
}

void MultipleStepComponentAnimator::Animate(int direction)
{
    // Only the upper side is limited: 5 becomes 1, while -3 stays -3 in the direction signal and
    // counts as backward.
    direction = std::min(direction, 1);
    mDirection = direction > 0 ? 1 : 0;
    stopTimer();
    for (auto& [component, steps] : mSteps)
        if (!steps.empty())
            StartOrTurn(*component, direction);
    // The direction goes out before the first tick. The direct call to timerCallback then starts
    // the timer, or leaves it off when mRunning is empty.
    mDirectionSignal(direction);
    timerCallback();
}

void MultipleStepComponentAnimator::StartOrTurn(Component& component, int direction)
{
    // A one-way animator leaves its components as they are on a backward request.
    if (mOneWay && direction <= 0)
        return;
    const std::vector<AnimationStep>& steps = mSteps[&component];
    // Without animation, forward means the end of the last step and backward the start of the
    // first.
    if (mDisabled || mJumpToEnd)
    {
        if (direction > 0)
            PlaceAtStep(component, static_cast<int>(steps.size()) - 1, true);
        else
            PlaceAtStep(component, 0, false);
        return;
    }
    const auto running = mRunning.find(&component);
    if (running == mRunning.end())
    {
        // The first step's flag decides about the snapshot for the whole sequence, and StartStep
        // reads the same flag when it hides the snapshot at the end.
        if (steps.front().mDrawAsImage)
            component.RequestSnapshot();
        // With three steps, a forward run begins at index 0 and a backward run at index 2.
        StartStep(component, direction > 0 ? 0 : static_cast<int>(steps.size()) - 1, direction > 0 ? 1 : 0);
        return;
    }
    RunningStep& step = running->second;
    if (!step.mActive)
        return;
    step.mDirection = step.mDirection > 0 ? 0 : 1;
    std::swap(step.mStart, step.mEnd);
    // The time already spent becomes the time left. After 100 of 400 ms the turned step stands at
    // 300 ms between swapped rectangles, which under a linear easing is the same place, so the
    // component turns without a jump.
    step.mElapsedMs = step.mDurationMs - step.mElapsedMs;
}

void MultipleStepComponentAnimator::StartStep(Component& component, int index, int direction)
{
    const std::vector<AnimationStep>& steps = mSteps[&component];
    RunningStep& running = mRunning[&component];
    // Running off either end finishes the component. The entry is only marked inactive, because
    // timerCallback is iterating over mRunning and Advance holds a reference into it. The map is
    // cleared once all entries are done.
    if (index < 0 || index >= static_cast<int>(steps.size()))
    {
        running.mActive = false;
        if (!steps.empty() && steps.front().mDrawAsImage)
        {
            component.SetSnapshotShown(false);
            component.repaint();
        }
        return;
    }
    mCurrentSteps[&component] = index;
    const AnimationStep& step = steps[static_cast<std::size_t>(index)];
    const bool forward = direction > 0;
    running.mStep = index;
    running.mDirection = forward ? 1 : 0;
    // Backward playing swaps the two rectangles: it starts from the step's final one and heads for
    // its initial one.
    running.mStart = StepRectangle(step, !forward);
    running.mEnd = StepRectangle(step, forward);
    // getBoundsInParent includes the current transform, so the movement continues from what is on
    // screen.
    if (step.mStartFromCurrent)
        running.mStart = component.getBoundsInParent().toDouble();
    running.mDurationMs = step.mDurationMs;
    running.mEasing = step.mEasing;
    if (step.mToFront)
        component.toFront(false);
    running.mActive = true;
    // Zero means not ticked yet. timerCallback replaces it with the current time on the next
    // visit, so a step's clock starts at its first tick and time left over from the previous step
    // is not carried on.
    running.mPreviousTickNs = 0;
    running.mElapsedMs = 0.0;
}

void MultipleStepComponentAnimator::Advance(Component& component, RunningStep& running, std::int64_t now)
{
    // The integer division counts whole milliseconds, so 40,700,000 ns add 40.
    running.mElapsedMs += static_cast<double>((now - running.mPreviousTickNs) / 1000000);
    running.mPreviousTickNs = now;
    const juce::Rectangle<double>& a = running.mStart;
    const juce::Rectangle<double>& b = running.mEnd;
    if (a.getX() != b.getX() || a.getY() != b.getY())
    {
        // A duration of 0 would divide by zero, so it counts as complete. Otherwise 100 of 400 ms
        // gives 0.25, which under a linear easing takes x from 200 to 250 on its way to 400.
        const double p = running.mDurationMs > 0.0 ? std::min(running.mElapsedMs / running.mDurationMs, 1.0) : 1.0;
        const double eased = ApplyEasing(static_cast<float>(p), running.mEasing);
        const auto at = [&](double start, double end) { return Limited(eased * (end - start) + start, start, end); };
        Place(component, {at(a.getX(), b.getX()), at(a.getY(), b.getY()), at(a.getWidth(), b.getWidth()),
                          at(a.getHeight(), b.getHeight())});
    }
    // The comparison is strict, so a step that lands exactly on its duration stays active for one
    // more tick. A step of 0 ms has 0 elapsed on its first tick and needs the second test to move
    // on.
    if (running.mElapsedMs > running.mDurationMs || running.mDurationMs == 0.0)
        StartStep(component, running.mStep + (running.mDirection > 0 ? 1 : -1), running.mDirection);
}

void MultipleStepComponentAnimator::timerCallback()
{
    // Disabling during a run takes effect here, on the next tick, and listeners are still told
    // that the run is over.
    if (mDisabled)
    {
        stopTimer();
        mIsRunning(0);
        mEnded();
        return;
    }
    if (mRunning.empty())
        return;
    // One reading of the clock serves all components, which keeps them in step with each other.
    const std::int64_t now = ActionClock::NowNs();
    for (auto& [component, running] : mRunning)
    {
        if (!running.mActive)
            continue;
        if (running.mPreviousTickNs == 0)
            running.mPreviousTickNs = now;
        Advance(*component, running, now);
    }
    startTimer(kTickMs);
    mIsRunning(1);
    if (std::any_of(mRunning.begin(), mRunning.end(), [](const auto& entry) { return entry.second.mActive; }))
        return;
    // Cleared before the signals go out, so that a slot on mscompanim_ended which calls animate
    // begins a new run instead of meeting finished entries.
    mRunning.clear();
    stopTimer();
    mIsRunning(0);
    mEnded();
}

void MultipleStepComponentAnimator::Interrupt()
{
    // Unlike a completed run, an interruption does not emit mscompanim_ended. The next Animate
    // starts from the first or last step again.
    mRunning.clear();
    if (isTimerRunning())
    {
        stopTimer();
        mIsRunning(0);
    }
}

void MultipleStepComponentAnimator::ApplyParameter(std::int32_t paramId)
{
    const float value = std::clamp(GetParameterController(paramId).GetNormalizedValue(), 0.0f, 1.0f);
    if (paramId == mDisableId)
        mDisabled = value > 0.0f;
    if (paramId == mPositionId)
    {
        // The position acts as a switch at 0.5. Moving from 0.6 to 0.9 keeps direction 1 and
        // restarts nothing. Before loading is complete, the value is left for onAllGUILoaded to
        // apply.
        const int direction = value >= 0.5f ? 1 : 0;
        if (mLoaded && direction != mDirection)
            Animate(direction);
    }
}

void MultipleStepComponentAnimator::UpdateViewFromModel(std::int32_t paramId)
{
    if (paramId == mDisableId || paramId == mPositionId)
        ApplyParameter(paramId);
}

void MultipleStepComponentAnimator::onSmartComponentResized(Component* component)
{
    if (component != mRoot)
        return;
    // PlaceAtStep writes to mCurrentSteps during this loop, but only under a key that already
    // exists, so the iteration stays valid.
    for (auto& [each, index] : mCurrentSteps)
        PlaceAtStep(*each, index, mDirection > 0);
}

void MultipleStepComponentAnimator::onSmartComponentDeleted(Component* component)
{
    if (component == mRoot)
    {
        stopTimer();
        // StepRectangle tests this pointer. With the maps emptied as well, Animate finds no
        // component to play.
        mRoot = nullptr;
        mSteps.clear();
        mInitialSteps.clear();
        mCurrentSteps.clear();
        mRunning.clear();
        return;
    }
    mSteps.erase(component);
    mInitialSteps.erase(component);
    mCurrentSteps.erase(component);
    mRunning.erase(component);
    mLoggedWithoutArea.erase(component);
}

void MultipleStepComponentAnimator::onAllGUILoaded()
{
    for (const auto& [component, index] : mInitialSteps)
        PlaceAtStep(*component, index, false);
    // Has to be set before ApplyParameter below, which starts no animation while it is false.
    mLoaded = true;
    if (mPositionId == -1)
        return;
    // The components jump to where the parameter says.
    const bool disabled = mDisabled;
    // While this is set, StartOrTurn places components directly and timerCallback only reports the
    // end. With mDirection still 0, a position of 0.8 jumps to the end of the last step, whereas
    // 0.2 is no change and leaves the initial steps in place.
    mDisabled = true;
    ApplyParameter(mPositionId);
    mDisabled = disabled;
}

} // namespace Corvane::JuceCorvaneLib
