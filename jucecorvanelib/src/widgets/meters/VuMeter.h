#pragma once

// The self-contained level meter ("vumeter"): a bar drawn in a colour or cut out of an image,
// or one frame of a strip, that decays towards zero after each rise, with an edge line and a
// held peak marker. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/meters/VuMeterImages.h"

#include "basictools/xml/XmlTools.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class VuMeter : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    VuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId);
    ~VuMeter() override;

    /// "vumeter"; missing images throw CException.
    static VuMeter* Create(const XmlNode* element, const std::string& componentName, DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    std::int32_t GetMainParamId() override;
    void timerCallback() override;
    /// The peak segments' images again at the current scale, and the edge thickness.
    void UpdateChildrenBounds() override;
    void DrawComponent(juce::Graphics& g) override;

    float GetValue() const noexcept { return mValue; }
    float GetPeak() const noexcept { return mPeak; }
    float GetFallStep() const noexcept { return mFallStep; }
    bool IsShowingPeak() const noexcept { return mShowPeak; }
    int GetPeakCursorSize() const noexcept { return mPeakCursorSize; }
    int GetPeakHoldTicks() const noexcept { return mPeakHoldTicks; }
    int GetTicksToZero() const noexcept { return mTicksToZero; }
    int GetScaledEdgeSize() const noexcept { return mScaledEdgeSize; }
    int GetCurrentFrame() const noexcept { return mCurrentFrame; }
    const VuMeterImages& GetImages() const noexcept { return mImages; }

private:
    /// The parameter's value on the meter: its mapped value over the mapping's range, or the VU scale.
    float MappedValue();
    void Update(bool tick);
    /// The bar's fall and rise; false when it reached zero and the update ends there.
    bool UpdateValue();
    void UpdatePeak();
    /// With a strip: stores the frame of the value and repaints when it changed. False without a strip.
    bool ShowFrameOfValue();
    void RepaintIfShowing();

    bool mVertical = true;
    bool mInvert = false;
    float mTarget = 0.0f;
    float mValue = 0.0f;
    float mPeak = 0.0f;
    float mFallStep = 0.0f;
    bool mGoBackToZero = true;
    int mTicksToZero = 10;
    int mFallCounter = 0;
    int mPeakCounter = 0;
    bool mShowPeak = false;
    int mPeakCursorSize = 3;
    int mPeakHoldTicks = 10;
    int mCurrentFrame = 1;
    float mPeakCursorFraction = 0.1f;
    VuMeterImages mImages;
    int mPeakSegmentIndex = -1;
    bool mUseParamMapping = false;
    int mEdgeSize = 4;
    int mScaledEdgeSize = 0;
    juce::Colour mEdgeColour{0x00ffffffu};
};

} // namespace Corvane::JuceCorvaneLib
