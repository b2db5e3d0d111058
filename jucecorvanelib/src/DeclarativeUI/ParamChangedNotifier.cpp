/*
 * Signals at the start of a burst of parameter changes and uses a timer to find its end. Each
 * change restarts the countdown, so changes closer together than the interval remain one burst
 * however long they go on. The pending flag links the two callbacks: a change sets it, the timer
 * clears it.
 */
#include "jucecorvanelib/src/DeclarativeUI/ParamChangedNotifier.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

ParamChangedNotifier::ParamChangedNotifier(const std::string& title, IParameterControllerGenerator* generator,
                                           const std::vector<std::int32_t>& paramIds, std::int32_t intervalMs)
    : IViewControlled(generator, paramIds, nullptr), ISmartComponentListener(title),
      // A stopped timer would leave the notifier pending for ever.
      mIntervalMs(std::max<std::int32_t>(1, intervalMs))
{
    RegisterSignal("oneParamChanged", &mOneParamChanged);
}

ParamChangedNotifier::~ParamChangedNotifier()
{
    stopTimer();
}

ParamChangedNotifier* ParamChangedNotifier::Create(const XmlNode* element, const std::string& title, SShared& shared)
{
    const ParametersAttributes parameters = GetParametersAttributes(element, title, shared, "param");
    const double interval =
        GetDoubleAttribute("timer-interval", element, nullptr, kDefaultIntervalMs, shared.mDoubleConstants,
                                     std::numeric_limits<double>::max());
    // Truncated into the int range: a larger value is undefined as a conversion.
    constexpr double kMax = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    // 2.9 becomes 2, 0.4 is raised to 1, and an infinite or NaN value gives the largest interval.
    const double bounded = std::isfinite(interval) ? std::clamp(std::trunc(interval), 1.0, kMax) : kMax;
    // The main parameter, then the element's parameter list.
    std::vector<std::int32_t> ids;
    // Without a main attribute this id is a copy of the first listed one, so the loop below skips
    // ids already present to avoid binding a parameter twice.
    if (parameters.mParamId != -1)
        ids.push_back(parameters.mParamId);
    for (const std::int32_t id : parameters.mParamIds)
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    return new ParamChangedNotifier(title, shared.mParameterControllerGenerator, ids,
                                    static_cast<std::int32_t>(bounded));
}

void ParamChangedNotifier::UpdateViewFromModel(std::int32_t)
{
    if (!mPending)
        mOneParamChanged();
    mPending = true;
    stopTimer();
    startTimer(mIntervalMs);
}

void ParamChangedNotifier::timerCallback()
{
    // JUCE timers repeat until stopped; this one has to fire once per burst.
    stopTimer();
    mPending = false;
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
