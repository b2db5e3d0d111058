#include "jucecorvanelib/src/DeclarativeUI/CpuMeter.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"

#include <cmath>
#include <limits>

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
    const double percent = static_cast<double>(GetParameterController(-1).GetNormalizedValue()) * 100.0;
    // A value outside the int range (or not a number) would make the conversion undefined.
    if (!std::isfinite(percent))
        return;
    constexpr double kMax = static_cast<double>(std::numeric_limits<std::int32_t>::max());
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
