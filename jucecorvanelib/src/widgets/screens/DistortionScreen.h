#pragma once

// The transfer curve of a saturating distortion for one drive parameter (0..1): a tanh curve,
// steeper as the drive rises, over four background quadrants split by a cross of the curve's
// thickness. Passive: it repaints on parameter changes and resizes only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_graphics/juce_graphics.h>

namespace Corvane::JuceCorvaneLib
{

class DistortionScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    DistortionScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     std::int32_t paramId);

    /// The drive factor of a value: the 11-entry table interpolated; 6 at or above 1, 1 below 0
    /// or for NaN.
    static float DriveFactor(float value);
    /// The curve's path in a w x h component with line thickness m (one point per column).
    static juce::Path CurvePath(int w, int h, float m, float value);

    void UpdateViewFromModel(std::int32_t paramId) override;
    void DrawComponent(juce::Graphics& g) override;
    /// The thickness follows the owner's UI scale (3 px at scale 1); unchanged without an owner.
    void UpdateChildrenBounds() override;

    float GetThickness() const noexcept { return mThickness; }
    float GetValue() const noexcept { return mValue; }

private:
    float mThickness = 3.0f;
    float mValue = 0.0f;
};

} // namespace Corvane::JuceCorvaneLib
