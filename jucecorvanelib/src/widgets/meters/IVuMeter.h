#pragma once

// The base of the level meters bound to one parameter: the value mapping ("ppm" through the
// VU scale, or "param" unchanged), the ballistics of the bar and of the held peak, and the
// 40 ms timer that runs them. The views draw value and peak and say when a change is visible.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

/// The timer period of the meters, and so the length of one ballistics tick.
inline constexpr int kVuMeterTickMs = 40;

/// Milliseconds to whole meter ticks (truncated).
constexpr std::int32_t VuMeterTicks(double milliseconds) noexcept
{
    return static_cast<std::int32_t>(milliseconds * 0.025);
}

class IVuMeter : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    /// Values of "vu-mapping", by their index.
    enum Mapping : std::int32_t
    {
        kMappingPpm = 0,
        kMappingParam = 1
    };

    IVuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId);
    ~IVuMeter() override;

    /// The ballistics attributes; an unknown "vu-mapping" throws CException.
    virtual void SetAttributes(const XmlNode* element, DeclarativeUI::SShared& shared);
    /// Whether going from `oldValue` to `newValue` changes what is drawn.
    virtual bool NeedsRepaint(float oldValue, float newValue, bool isPeak) = 0;
    virtual void OnValueChanged() {}
    virtual void OnPeakChanged() {}

    /// The peak cursor's share of the length, then the timer when anything moves by itself.
    void UpdateAfterChildrenLoading() override;
    /// The mapped parameter value becomes the target; without a running timer it shows at once.
    void UpdateViewFromModel(std::int32_t paramId) override;
    std::int32_t GetMainParamId() override;
    /// One tick of the bar and the peak.
    void timerCallback() override;

    /// The parameter's value as the meter shows it: through the VU scale, or unchanged.
    float MapValue(float normalized) const;

    float GetValue() const noexcept { return mValue; }
    float GetPeak() const noexcept { return mPeak; }
    float GetTarget() const noexcept { return mTarget; }
    bool IsShowingPeak() const noexcept { return mShowPeak; }
    bool IsVertical() const noexcept { return mVertical; }
    std::int32_t GetMapping() const noexcept { return mMapping; }
    float GetPeakCursorFraction() const noexcept { return mPeakCursorFraction; }

    /// Creates a view through the registry: the "param" binding, then the view's attributes.
    template <class View>
    static View* Create(const XmlNode* element, const std::string& componentName, DeclarativeUI::SShared& shared);

protected:
    /// The meter's length in pixels: the height when vertical, else the width.
    int Length() const { return mVertical ? getHeight() : getWidth(); }

    std::int32_t mMapping = kMappingPpm;
    bool mVertical = true;
    std::int32_t mReleaseTicks = 0;
    std::int32_t mPeakHoldTicks = 0;
    std::int32_t mPeakReleaseTicks = 0;
    std::int32_t mPeakCursorSize = 0;
    bool mInvert = false;
    float mTarget = 0.0f;
    float mValue = 0.0f;
    float mPeak = 0.0f;
    std::int32_t mPeakHoldCounter = 0;
    bool mShowPeak = false;
    float mPeakCursorFraction = 0.1f;
    bool mInfinitePeak = false;
    juce::Colour mPeakColour;
    bool mHasPeakColour = false;

private:
    /// Falls by 1/ticks towards the target, never below it; at once without ticks.
    static float Fall(float from, float target, std::int32_t ticks) noexcept;
};

/// The tag rows of the meters and small displays ("softvumeter", "imagevumeter", "vumeter",
/// "vumeterclip", "vumeterpeak", "velocityviewer", "liveclock").
void AddMetersWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"

namespace Corvane::JuceCorvaneLib
{

template <class View>
View* IVuMeter::Create(const XmlNode* element, const std::string& componentName, DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, componentName, shared, "param");
    auto view = std::make_unique<View>(componentName, shared.mParameterControllerGenerator, parameters.mParamId);
    view->SetAttributes(element, shared);
    return view.release();
}

} // namespace Corvane::JuceCorvaneLib
