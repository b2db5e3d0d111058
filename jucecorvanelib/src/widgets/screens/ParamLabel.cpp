#include "jucecorvanelib/src/widgets/screens/ParamLabel.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <cmath>
#include <limits>
#include <memory>

namespace Corvane::JuceCorvaneLib
{
namespace
{
constexpr const char* kParamLabelSource = "jucecorvanelib/src/widgets/ParamLabel";
} // namespace

ParamLabel::ParamLabel(const std::string& name, std::string unit, std::int32_t minValue, std::int32_t maxValue,
                       DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this), mUnit(std::move(unit)), mMinValue(minValue),
      mMaxValue(maxValue)
{
    UpdateViewFromModel(paramId);
}

ParamLabel* ParamLabel::Create(const XmlNode* element, const std::string& componentName,
                               DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, componentName, shared, "param");
    const XmlNode* style = shared.GetStyleNode(element);
    const std::string unit = shared.GetAttribute("unit", element, style, "");
    const auto required = [&](std::string_view name) {
        XMLUtils::CheckRequiredAttribute(FindAttribute(name, element, style), kParamLabelSource, __LINE__, name, "");
        return XMLUtils::GetAttributeInt(name, element, style, 0, shared.mDoubleConstants,
                                         std::numeric_limits<std::int32_t>::max());
    };
    const std::int32_t minValue = required("min-val");
    const std::int32_t maxValue = required("max-val");
    auto label = std::make_unique<ParamLabel>(componentName, unit, minValue, maxValue,
                                              shared.mParameterControllerGenerator, parameters.mParamId);
    DeclarativeUI::ParamTooltipManager::AddComponent(label.get(), *label, shared.mParamTooltipManager, parameters);
    return label.release();
}

std::string ParamLabel::Format(float value, std::int32_t minValue, std::int32_t maxValue, const std::string& unit)
{
    float n = static_cast<float>(maxValue - minValue) * value + static_cast<float>(minValue);
    // A stepped parameter's value k / (steps - 1) can land a hair below k once scaled back:
    // truncating that would show the step below.
    if (const float nearest = std::round(n); std::abs(n - nearest) < 1e-4f)
        n = nearest;
    return std::to_string(static_cast<std::int64_t>(n)) + " " + unit;
}

void ParamLabel::UpdateAfterChildrenLoading()
{
    UpdateViewFromModel(GetEntries().empty() ? -1 : GetEntries().front().mParamId);
}

void ParamLabel::UpdateViewFromModel(std::int32_t)
{
    if (!HasControllers() || GetEntries().empty())
        return;
    SetText(Format(GetParameterControllerAt(0).GetNormalizedValue(), mMinValue, mMaxValue, mUnit));
    repaint();
}

} // namespace Corvane::JuceCorvaneLib
