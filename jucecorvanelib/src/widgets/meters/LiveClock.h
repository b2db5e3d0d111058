#pragma once

// A round display of a cyclic parameter ("liveclock"): a needle at the current value (0 at
// twelve o'clock, clockwise) and a fading trail of the last values. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <deque>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class LiveClock : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    /// Angles kept for the trail.
    static constexpr std::size_t kHistoryLength = 16;

    LiveClock(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId);

    /// "liveclock": the "param" binding only.
    static LiveClock* Create(const XmlNode* element, const std::string& componentName, DeclarativeUI::SShared& shared);

    /// The value's angle joins the trail; older angles go back a turn where the value went back.
    void UpdateViewFromModel(std::int32_t paramId) override;
    std::int32_t GetMainParamId() override;
    void DrawComponent(juce::Graphics& g) override;
    const AttributesDescription& GetAttributesDescription() const override;

    /// Newest first, radians.
    const std::deque<float>& GetAngles() const noexcept { return mAngles; }

private:
    std::deque<float> mAngles;
};

} // namespace Corvane::JuceCorvaneLib
