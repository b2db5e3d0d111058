#pragma once

// A reverb's room drawn as a box in perspective: its size follows the first bound parameter,
// the opacity of its filling the second. Display only. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace Corvane::JuceCorvaneLib
{

class ReverbScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr juce::uint32 kDefaultColour = 0xFF808080u;

    ReverbScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::int32_t>& paramIds, juce::Colour colour);

    /// "reverb-screen": the parameter list (size, then opacity; fewer than two throw CException
    /// "<name>: needs two parameters (size, opacity)") and "color". Registered with the tooltip manager.
    static ReverbScreen* Create(const XmlNode* element, const std::string& componentName,
                                DeclarativeUI::SShared& shared);

    /// Whatever the parameter, both values are read again.
    void UpdateViewFromModel(std::int32_t paramId) override;
    void DrawComponent(juce::Graphics& g) override;

    /// The path of both rectangles and their four joining edges in a w x h component.
    static juce::Path BoxPath(int w, int h, float sizeValue);
    /// The fill's alpha byte for an opacity value: half of it, in 0..255.
    static juce::uint8 FillAlpha(float opacityValue);

    float GetSizeValue() const noexcept { return mSize; }
    float GetOpacityValue() const noexcept { return mOpacity; }

private:
    float mSize = 0.0f;
    float mOpacity = 0.0f;
    juce::Colour mColour;
};

} // namespace Corvane::JuceCorvaneLib
