#pragma once

// The "knob-mover" action: animates knobs and components appearing or disappearing on an overlay
// of fakes laid exactly over the real ones, which it never touches. "show" sweeps the fake knobs
// from the centre to the real values and fades the fake components in; "hide" does the reverse.
// Deleting the overlay ends everything. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class Slider;

/// A picture of a real slider drawn at an animated value, by the real slider's style.
class FakeSlider : public DeclarativeUI::SmartComponent
{
public:
    explicit FakeSlider(Slider* real);

    void DrawComponent(juce::Graphics& g) override;
    /// Copies the real slider's bounds when they differ.
    void SyncBounds();
    Slider* GetReal() const noexcept;

    float mTargetValue = 0.0f;
    float mStartValue = 1.0f;
    float mCurrentValue = 1.0f;

private:
    juce::Component::SafePointer<Slider> mReal;
};

/// Paints what its real component paints.
class FakeComponent : public DeclarativeUI::SmartComponent
{
public:
    explicit FakeComponent(DeclarativeUI::SmartComponent* real);

    void DrawComponent(juce::Graphics& g) override;
    void SyncBounds();

private:
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mReal;
};

class KnobMover : public DeclarativeUI::ISmartComponentListener,
                  public DeclarativeUI::Slots,
                  public DeclarativeUI::Signals,
                  public juce::Timer
{
public:
    /// Reads a "knob-mover" element whose "component" (the overlay) the registry resolved.
    static KnobMover* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SmartComponent& overlay,
                             DeclarativeUI::SShared& shared);

    /// `stepCount` at least 1; listens to the overlay.
    KnobMover(const std::string& name, DeclarativeUI::SmartComponent& overlay, int timeMs, int stepCount,
              std::string type);
    ~KnobMover() override;

    /// Makes the fakes of the "knob" and "smartcomponent" children over the overlay, hidden.
    void GetComponents(const XmlNode* element, DeclarativeUI::SShared& shared);
    void StartAnimation();
    void StopAnimation();
    void timerCallback() override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    const std::vector<std::unique_ptr<FakeSlider>>& GetFakeSliders() const noexcept { return mFakeSliders; }
    const std::vector<std::unique_ptr<FakeComponent>>& GetFakeComponents() const noexcept { return mFakeComponents; }
    DeclarativeUI::SmartComponent* GetOverlay() const noexcept { return mOverlay.getComponent(); }
    int GetStep() const noexcept { return mStep; }

private:
    void ClearFakes();

    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mOverlay;
    int mTimeMs;
    int mStepCount;
    std::string mType;
    std::vector<std::unique_ptr<FakeSlider>> mFakeSliders;
    std::vector<std::unique_ptr<FakeComponent>> mFakeComponents;
    int mStep = 0;
    boost::signals2::signal<void()> mEnded;
    boost::signals2::signal<void()> mLastStep;
};

} // namespace Corvane::JuceCorvaneLib
