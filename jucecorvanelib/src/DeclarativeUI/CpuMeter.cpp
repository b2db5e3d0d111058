#include "jucecorvanelib/src/DeclarativeUI/CpuMeter.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"

#include <cmath>
#include <algorithm>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

CpuMeter::CpuMeter(const std::string& title, IParameterControllerGenerator* generator, std::int32_t paramId)
    : SmartComponent(title), IViewControlled(generator, paramId, this)
{
}

SmartComponent* CpuMeter::Create(const XmlNode* element, const std::string& title, SShared& shared)
{
    const ParametersAttributes parameters = GetParametersAttributes(element, title, shared, "param");
    return new CpuMeter(title, shared.mParameterControllerGenerator, parameters.mParamId);
}

void CpuMeter::UpdateViewFromModel(std::int32_t)
{
    // In float, as the value is kept: 0.88 shows 88.
    const float percent = GetParameterController(-1).GetNormalizedValue() * 100.0f;
    // A value outside the int range (or not a number) would make the conversion undefined.
    if (!std::isfinite(percent))
        return;
    constexpr float kMax = 2147483520.0f; // the largest float below 2^31
    const auto shown = static_cast<std::int32_t>(std::trunc(std::clamp(percent, -kMax, kMax)));
    if (shown == mShownValue)
        return;
    mShownValue = shown;
    SetText(std::to_string(shown) + "%");
    repaint();
}

void CpuMeter::DrawComponent(juce::Graphics& g)
{
    g.setColour(Background().GetColour());
    g.fillRect(0, 0, getWidth(), getHeight());
    DrawBorder(g);
    DrawText(g);
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
