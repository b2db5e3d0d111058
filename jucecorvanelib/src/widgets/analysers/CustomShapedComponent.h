#pragma once

// A decorative component whose outline is a polygon given point by point in the GUI document
// ("custom-shaped-component"): a closed shape is filled and bordered, an open one is a stroked
// polyline. Corners are rounded by the path library or by the component's own cubic corners;
// the outline is also the component's drawable shape (hit area and border follow it).

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class CustomShapedComponent : public DeclarativeUI::SmartComponent
{
public:
    enum EndCap : std::int32_t
    {
        kButt = 0,
        kSquare = 1,
        kRounded = 2,
    };

    CustomShapedComponent(const std::string& name, std::vector<juce::Point<float>> points, bool closedShape,
                          bool cubicRoundedCorners, std::int32_t endCapStyle);

    /// The component of an element and its "point" children; CException for too few points,
    /// a missing "x" or "y", or an unknown "end-cap-style" of an open shape.
    static SmartComponent* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// The outline relative to the size (built once, when the children are loaded).
    void UpdateAfterChildrenLoading() override;
    /// The outline at the current size.
    void UpdateChildrenBounds() override;
    void DrawComponent(juce::Graphics& g) override;
    Shape GetShape() const override;
    Shape GetBorderShape() const override;

    const std::vector<juce::Point<float>>& GetPoints() const noexcept { return mPoints; }
    const juce::Path& GetNormalisedPath() const noexcept { return mNormalisedPath; }
    const juce::Path& GetScaledPath() const noexcept { return mScaledPath; }
    bool IsClosedShape() const noexcept { return mClosedShape; }
    bool HasCubicRoundedCorners() const noexcept { return mCubicRoundedCorners; }
    std::int32_t GetEndCapStyle() const noexcept { return mEndCapStyle; }
    /// The outline in component units for a corner radius r (what the normalised path scales).
    juce::Path BuildOutline(float radius) const;

private:
    juce::PathStrokeType StrokeType(float width) const;

    std::vector<juce::Point<float>> mPoints;
    juce::Path mNormalisedPath;
    juce::Path mScaledPath;
    bool mClosedShape = true;
    bool mCubicRoundedCorners = false;
    std::int32_t mEndCapStyle = kButt;
};

} // namespace Corvane::JuceCorvaneLib
