#pragma once

// The peak readout of level meters ("vumeterpeak"): the largest of its level parameters in
// decibels, "-inf" for silence and "CLIP" at full scale; refreshed at once on full-scale
// values, on a refresh tick picked by the reset-mode parameter, and on a double click.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// The readout of a level: "-inf" for 0, "CLIP" for 1, else the decibels with one decimal,
/// " dB" when asked, and a line break.
std::string VuPeakText(float level, bool showUnit);

class VuMeterPeakDisplay : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    VuMeterPeakDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<std::int32_t>& paramIds);
    ~VuMeterPeakDisplay() override;

    /// "vumeterpeak": the levels are the node's parameter list; a main parameter other than the
    /// list's first is the reset-mode parameter. "reset-time", "display-dB".
    static VuMeterPeakDisplay* Create(const XmlNode* element, const std::string& componentName,
                                      DeclarativeUI::SShared& shared);

    /// The text again once the element's own text attributes are read (they replace it).
    void ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared) override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    std::int32_t GetMainParamId() override;
    /// The refresh: the largest current level is shown.
    void timerCallback() override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;

    float GetPeak() const noexcept { return mPeak; }
    bool IsAutoRefresh() const noexcept { return mAutoRefresh; }
    int GetRefreshDelay() const noexcept { return mRefreshDelay; }

private:
    void Refresh();
    void ShowPeak();

    std::vector<std::int32_t> mLevelParamIds;
    std::int32_t mResetModeParamId = -1;
    bool mAutoRefresh = false;
    int mRefreshDelay = 1500;
    float mPeak = 0.0f;
    bool mShowUnit = true;
};

} // namespace Corvane::JuceCorvaneLib
