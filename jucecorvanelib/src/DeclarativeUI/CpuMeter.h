#pragma once

// The CPU meter: a text element showing its parameter's value as a whole percentage.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class CpuMeter : public SmartComponent, public IViewControlled
{
public:
    CpuMeter(const std::string& title, IParameterControllerGenerator* generator, std::int32_t paramId);

    /// The meter for an element: its "param" attributes and the build's generator.
    static SmartComponent* Create(const XmlNode* element, const std::string& title, SShared& shared);

    /// Shows the main parameter's value times 100, truncated, followed by "%"; the same
    /// percentage as shown leaves text and display untouched.
    void UpdateViewFromModel(std::int32_t paramId) override;
    /// Background colour over the whole area, then border and text.
    void DrawComponent(juce::Graphics& g) override;

    /// The percentage shown; -1 before the first value.
    std::int32_t GetShownValue() const noexcept { return mShownValue; }

private:
    std::int32_t mShownValue = -1;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
