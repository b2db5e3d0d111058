#pragma once

// The values of n band parameters (n >= 4) as a closed smooth curve around the centre: each band
// pulls the curve outwards in its own direction; the inside is filled with a radial gradient whose
// strength follows the bands' mean. OpenGL-rendered.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/graphics/GLGeometry.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class CircularBandsViewer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlledWithParamList
{
public:
    /// Parameters "Band0" ... "Band<n-1>".
    CircularBandsViewer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<std::int32_t>& paramIds, const std::vector<std::string>& paramKeys,
                        std::size_t bandCount, juce::Colour curveColour);

    /// "nb-bands" (fewer than 4 throws "<name>: You must have at least 4 bands") and the node's own
    /// "curve-color".
    static CircularBandsViewer* Create(const XmlNode* element, const std::string& name,
                                       DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(std::int32_t paramId) override;
    void UpdateChildrenBounds() override;
    void RenderOpenGL() override;

    /// Rebuilds the curve, its strip and the level from the band values now.
    void Rebuild();
    /// The flattened curve (GL coordinates, y up).
    const GLPolyline& GetCurve() const noexcept { return mCurve; }
    float GetLevel() const noexcept { return mLevel; }
    const std::vector<float>& GetAngles() const noexcept { return mAngles; }
    bool IsDirty() const noexcept { return mDirty; }
    juce::Colour GetCurveColour() const noexcept { return mCurveColour; }
    /// The in-out cubic easing of a level.
    static float Eased(float level);
    /// The alpha byte of a 0..1 value.
    static std::uint8_t AlphaByte(float value);

private:
    bool mDirty = false;
    GLPolyline mCurve;
    GLPolyline mStrip;
    float mLevel = 0.0f;
    juce::Colour mCurveColour;
    std::vector<float> mAngles;
};

} // namespace Corvane::JuceCorvaneLib
