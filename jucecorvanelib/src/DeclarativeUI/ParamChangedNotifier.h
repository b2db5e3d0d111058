#pragma once

// An action that turns bursts of parameter changes into one signal: "oneParamChanged" goes out
// at the first change of a burst, and again only after a quiet interval without changes.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class ParamChangedNotifier : public IViewControlled, public ISmartComponentListener, public Signals, public juce::Timer
{
public:
    /// The quiet interval without a "timer-interval" attribute, in milliseconds.
    static constexpr std::int32_t kDefaultIntervalMs = 1500;

    ParamChangedNotifier(const std::string& title, IParameterControllerGenerator* generator,
                         const std::vector<std::int32_t>& paramIds, std::int32_t intervalMs);
    ~ParamChangedNotifier() override;

    /// The notifier for an action element: its "param" attributes and "timer-interval"
    /// (evaluated over the number constants, truncated; at least 1 ms).
    static ParamChangedNotifier* Create(const XmlNode* element, const std::string& title, SShared& shared);

    /// Any bound parameter changed: the signal unless a burst is going on, then the quiet
    /// interval starts again.
    void UpdateViewFromModel(std::int32_t paramId) override;
    /// The quiet interval passed: the next change signals again.
    void timerCallback() override;

    std::int32_t GetIntervalMs() const noexcept { return mIntervalMs; }
    bool IsPending() const noexcept { return mPending; }

private:
    bool mPending = false;
    boost::signals2::signal<void()> mOneParamChanged;
    std::int32_t mIntervalMs = kDefaultIntervalMs;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
