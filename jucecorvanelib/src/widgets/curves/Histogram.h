#pragma once

// The harmonic bar editor ("histogram"): one bar per parameter, drawn with four tools (freehand,
// line, erase, scale), with groups of harmonics that can be locked, the harmonic series of the
// classic waveforms, and a short animation in which the bars grow to their values. Bars may be
// signed around the middle, rotated by a shift (phase-like parameters) or drawn as markers only.
// A stroke writes inside one press's gestures. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class SShared;
class UIBuilder;
}

namespace Corvane::JuceCorvaneLib
{

/// The eased progress of the bar animation at t (0..1): 8t^4 below one half, 1 - 8(t - 1)^4 above.
float ApplyEasing(float t) noexcept;

class Histogram : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    static constexpr const char* kTag = "histogram";
    static constexpr int kAnimationPeriodMs = 50;
    enum Tool : int
    {
        kFreehand = 0,
        kLine = 1,
        kErase = 2,
        kScale = 3,
        kByModifiers = 4
    };

    struct Settings
    {
        int mBarCount = 16;
        bool mSigned = false;
        float mShift = 0.0f;
        bool mFeedbackMode = false;
        std::string mTooltipLabel;
        /// From the element's own attributes; "1" alone is true.
        static Settings Read(const XmlNode* element);
    };

    /// CException when the bar count is not the number of parameters.
    Histogram(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
              const std::vector<std::int32_t>& ids, const Settings& settings);
    ~Histogram() override;

    static std::unique_ptr<Histogram> Create(const XmlNode* element, const std::string& title,
                                             DeclarativeUI::SShared& shared);

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void DrawComponent(juce::Graphics& g) override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    /// One animation step.
    void timerCallback() override;

    /// The bar and the value under (x, y); bar -1 when there is nothing to hit.
    std::pair<int, float> HitTest(float x, float y) const;
    void SetBar(int bar, float value);
    void SetRestriction(int mode);
    void SetTool(int tool) noexcept { mTool = tool; }
    /// "Reset", "SineHarmonics", ... : values by harmonic number, written to every parameter.
    void ApplyPreset(float (*valueOf)(int harmonic));
    void Animate();

    float GetValue(int bar) const { return mValues.at(static_cast<std::size_t>(bar)); }
    bool IsLocked(int bar) const { return mLocked.at(static_cast<std::size_t>(bar)); }
    float GetZeroValue() const noexcept { return mZero; }
    const Settings& GetSettings() const noexcept { return mSettings; }

private:
    void ApplyTool(const juce::MouseEvent& event);
    void UpdateTooltip(float x);
    /// The shown value of a parameter value with the shift (0 becomes 1 above the zero value).
    float Shifted(float value, int bar) const;

    Settings mSettings;
    std::vector<std::int32_t> mIds;
    std::vector<float> mValues;
    std::vector<float> mSnapshot;
    std::vector<float> mTargets;
    std::vector<bool> mLocked;
    float mZero = 0.0f;
    bool mPressed = false;
    bool mDragged = false;
    int mAnchorBar = -1;
    int mCurrentBar = -1;
    float mAnchorValue = 0.0f;
    float mCurrentValue = 0.0f;
    float mLastY = 0.0f;
    int mTool = kFreehand;
    int mAnimationStep = 0;
    boost::signals2::signal<void()> mAnimationTriggered;
};

/// The row of "histogram".
void AddHistogramWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
