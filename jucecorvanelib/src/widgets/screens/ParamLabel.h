#pragma once

// A label showing one parameter's value as an integer between "min-val" (at 0) and "max-val"
// (at 1), a blank and "unit". Display only; its look is the component's text drawable.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class ParamLabel : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    ParamLabel(const std::string& name, std::string unit, std::int32_t minValue, std::int32_t maxValue,
               DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId);

    /// "param-label": "param", "unit", "min-val" and "max-val" (both required, "min-val" checked
    /// first). Registered with the tooltip manager.
    static ParamLabel* Create(const XmlNode* element, const std::string& componentName, DeclarativeUI::SShared& shared);

    /// The text for a normalised value: trunc((max - min) * v + min), a blank, the unit; a result
    /// within 1e-4 of an integer is that integer.
    static std::string Format(float value, std::int32_t minValue, std::int32_t maxValue, const std::string& unit);

    /// The text again once the element's own attributes are read (they may set a text of their own).
    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(std::int32_t paramId) override;

private:
    std::string mUnit;
    std::int32_t mMinValue;
    std::int32_t mMaxValue;
};

} // namespace Corvane::JuceCorvaneLib
