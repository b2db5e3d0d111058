#pragma once

// A code-drawn knob whose centre is a picture ("softimageknob"): the "center-image" (the
// "center-hover-image" while the centre is hovered) is drawn in its own rectangle instead of the
// centre disc, the background image can be tinted, and a "span-hover-image" shows while the
// pointer is over the ring of a feature's parameter.

#include "jucecorvanelib/src/widgets/sliders/views/SoftKnob.h"

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class SoftImageKnob : public SoftKnob
{
public:
    SoftImageKnob(const std::string& name, const ISliderAttribute& settings,
                  DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids);
    ~SoftImageKnob() override;

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    /// Shows the main parameter, records the reference height and resolves the centre rectangle
    /// (fractions to pixels, or the image's own size for a negative width or height).
    void UpdateAfterChildrenLoading() override;
    void SetViewAttributes(const XmlNode* element, DeclarativeUI::SShared& shared) override;
    const AttributesDescription& GetAttributesDescription() const override;
    void DrawBackgroundImage(juce::Graphics& g) override;
    void DrawCenter(juce::Graphics& g, bool centreHovered, bool enabled) override;

    /// The centre image's rectangle at the reference height.
    juce::Rectangle<float> GetCenterImageRectangle() const { return {mCenterX, mCenterY, mCenterW, mCenterH}; }

    juce::Colour mBgImageColour{0x00FFFFFFu};
    juce::Colour mSpanHoverImageColour{0x00FFFFFFu};
    float mCenterX = 0.0f;
    float mCenterY = 0.0f;
    float mCenterW = -1.0f;
    float mCenterH = -1.0f;
    bool mRelativeRectangle = false;
};

} // namespace Corvane::JuceCorvaneLib
