#pragma once

// One period of a periodic wave shape (sine, triangle, rising saw, falling saw, square), chosen
// by the parameter named "WaveForm" and shifted by the one named "Phase", as an oscillator or a
// modulation screen shows it. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class WaveformDisplay : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    /// Lists of different lengths throw std::runtime_error.
    WaveformDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<std::int32_t>& ids, const std::vector<std::string>& roles);

    /// "waveformdisplay".
    static std::unique_ptr<WaveformDisplay> Create(const XmlNode* element, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    /// An id without a role is ignored, with one "gui" log line.
    void UpdateViewFromModel(std::int32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    void DrawComponent(juce::Graphics& g) override;

    int GetWaveShape() const noexcept { return mWaveShape; }
    float GetPhase() const noexcept { return mPhase; }
    /// The line widths' factor: height over the reference height, 1 until it is known.
    float LineScale() const;
    /// The curve's path: in from outside the left edge, then one point per column.
    juce::Path CurvePath(const std::vector<float>& values) const;

private:
    std::map<std::int32_t, std::string> mParamRoles;
    float mPhase = 0.0f;
    int mWaveShape = 0;
    juce::Colour mAxisColour{0xFF000000u};
    juce::Colour mWaveColour{0xFF7F0000u};
    bool mCentered = true;
    int mReferenceHeight = 0;
};

} // namespace Corvane::JuceCorvaneLib
