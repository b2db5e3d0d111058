#pragma once

// A busy indicator ("spinner"): its text, typically one symbol, turns around its centre at a
// constant speed while it is spinning and showing; its timer runs only then.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

class Spinner : public DeclarativeUI::SmartComponent, public juce::Timer
{
public:
    static constexpr int kTickMs = 20;

    /// Spinning, one turn per `periodSeconds`; slot "SetSpinning" (int).
    Spinner(const std::string& name, float periodSeconds);
    ~Spinner() override;

    /// Reads "period" (required, seconds per turn) and "spinning" (default true).
    static Spinner* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// Off: the timer stops and the symbol stands upright. On: turns while showing.
    void SetSpinning(bool spinning);
    bool IsSpinning() const noexcept { return mSpinning; }
    /// Radians added per tick.
    float GetStep() const noexcept { return mStep; }

    void visibilityChanged() override;
    void timerCallback() override;

private:
    /// Tells the spinner when it or one of its parents is shown, hidden or put on a window: the
    /// toolkit tells only the component whose own visibility changed.
    class ShowingWatcher final : public juce::ComponentMovementWatcher
    {
    public:
        explicit ShowingWatcher(Spinner& spinner) : juce::ComponentMovementWatcher(&spinner), mSpinner(spinner) {}
        using juce::ComponentMovementWatcher::componentMovedOrResized;
        using juce::ComponentMovementWatcher::componentVisibilityChanged;
        void componentMovedOrResized(bool, bool) override {}
        void componentPeerChanged() override { mSpinner.FollowShowing(); }
        void componentVisibilityChanged() override { mSpinner.FollowShowing(); }

    private:
        Spinner& mSpinner;
    };

    /// Runs the timer exactly while spinning and showing.
    void FollowShowing();

    bool mSpinning = true;
    float mStep;
    ShowingWatcher mShowingWatcher{*this};
};

/// The "spinner" row of the tag table.
void AddSpinnerWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
