#pragma once

// The curve-slope control ("curveslopeslider"): the value bends a curve drawn corner to corner in
// a square, a straight diagonal at 0.5. The curve rises from bottom-left to top-right, or falls
// from top-left to bottom-right when "rising" is off.

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class CurveSlopeSlider : public ISlider
{
public:
    CurveSlopeSlider(const std::string& name, const ISliderAttribute& settings,
                     DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids);
    ~CurveSlopeSlider() override;

    void enablementChanged() override;
    /// Sets the cursor only (no model refresh).
    void UpdateAfterChildrenLoading() override;
    void DrawComponent(juce::Graphics& g) override;
    /// Reads "rising", "margin" and "curve-size"; the slider's "reverse" becomes "rising".
    void SetViewAttributes(const XmlNode* element, DeclarativeUI::SShared& shared) override;
    const AttributesDescription& GetAttributesDescription() const override;

    /// The square the curve spans (its side may be negative for a margin past half the size).
    juce::Rectangle<float> GetSquare() const;
    /// The quadratic segment's control point at the main parameter's value.
    juce::Point<float> GetControlPoint();

    bool mRising = true;
    float mMargin = 6.0f;    ///< pixels at scale 1
    float mCurveSize = 4.0f; ///< stroke thickness, pixels at scale 1

private:
    void UpdateCursor();
};

} // namespace Corvane::JuceCorvaneLib
