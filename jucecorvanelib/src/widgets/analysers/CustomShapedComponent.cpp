/*
 * Turns a list of points into a polygon or polyline component and draws it. Create parses and
 * checks the points, BuildOutline makes a path of them, UpdateAfterChildrenLoading divides that
 * path by the size at load time, and UpdateChildrenBounds multiplies it by the current size.
 * DrawComponent and GetShape both read the resulting mScaledPath, so it has to be refreshed before
 * either is used. Cubic corners are part of the outline before it is normalised and stretch with
 * the component, while the library's rounding is applied after scaling and keeps its radius.
 */
#include "jucecorvanelib/src/widgets/analysers/CustomShapedComponent.h"

#include "basictools/common/CException.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kCustomShapedComponentSource = "jucecorvanelib/src/widgets/CustomShapedComponent";
[[noreturn]] void Fail(const std::string& text, int line)
{
    throw CException(text, kCustomShapedComponentSource, line);
}

/// True for a turn between a horizontal and a vertical edge (either order).
bool IsAxisRightAngle(juce::Point<float> prev, juce::Point<float> at, juce::Point<float> next)
{
    // The comparisons are exact, so a coordinate that is off by a rounding error makes the edge
    // diagonal. The != tests reject zero-length edges from duplicate points. (0,0), (10,0), (10,5)
    // is a horizontal edge followed by a vertical one and gives true.
    const bool inHorizontal = prev.y == at.y && prev.x != at.x;
    const bool inVertical = prev.x == at.x && prev.y != at.y;
    const bool outHorizontal = next.y == at.y && next.x != at.x;
    const bool outVertical = next.x == at.x && next.y != at.y;
    return (inHorizontal && outVertical) || (inVertical && outHorizontal);
}

/// The point at `distance` from `from` towards `to`.
juce::Point<float> Towards(juce::Point<float> from, juce::Point<float> to, float distance)
{
    const float length = from.getDistanceFrom(to);
    // Coincident points have no direction, so `from` comes back unchanged instead of dividing by
    // zero. From (0,0) to (10,0) with distance 2.5 the result is (2.5,0).
    return length > 0.0f ? from + (to - from) * (distance / length) : from;
}
} // namespace

CustomShapedComponent::CustomShapedComponent(const std::string& name, std::vector<juce::Point<float>> points,
                                             bool closedShape, bool cubicRoundedCorners, std::int32_t endCapStyle)
    : SmartComponent(name), mPoints(std::move(points)), mClosedShape(closedShape),
      mCubicRoundedCorners(cubicRoundedCorners), mEndCapStyle(endCapStyle)
{
    // With non-zero winding, areas where the outline overlaps itself in the same direction stay
    // filled; even-odd would leave holes there.
    mNormalisedPath.setUsingNonZeroWinding(true);
    mScaledPath.setUsingNonZeroWinding(true);
}

DeclarativeUI::SmartComponent* CustomShapedComponent::Create(const XmlNode* element, const std::string& name,
                                              DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    const bool closed = GetOptionalBoolAttributeOrConstant("closed-shape", element, style, true, constants);
    std::vector<juce::Point<float>> points;
    // Each node the expansion reports appends one vertex, so the order of the calls is the order
    // in which the outline is drawn.
    DeclarativeUI::ExpandTemplateNodes(
        element, shared, "point",
        [&](const XmlNode* point) {
            constexpr float kLargest = std::numeric_limits<float>::max();
            const float x = XMLUtils::GetRequiredAttributeFloat("x", point, nullptr, shared.mDoubleConstants, name, kLargest);
            const float y = XMLUtils::GetRequiredAttributeFloat("y", point, nullptr, shared.mDoubleConstants, name, kLargest);
            points.emplace_back(x, y);
        },
        0);
    // Two points make a line, but a closed shape needs three to enclose an area, so two points
    // pass when open and throw when closed.
    if (points.size() < 2 || (closed && points.size() < 3))
        Fail("CustomShapedComponent " + name + " needs at least 2 points to be drawn, 3 points if closed", __LINE__);
    std::int32_t endCap = kButt;
    // Caps exist at the ends of an open line, so a closed shape does not read the attribute and
    // keeps kButt. An empty text also means kButt.
    if (!closed)
    {
        const std::string text = shared.ExpandConstants(GetStringAttributeOrDefault("end-cap-style", element, style, ""));
        if (text == "square")
            endCap = kSquare;
        else if (text == "rounded")
            endCap = kRounded;
        else if (!text.empty() && text != "butt")
            Fail("CustomShapedComponent " + name + " has invalid end-cap-style : " + text, __LINE__);
    }
    const bool cubic = GetOptionalBoolAttributeOrConstant("cubic-rounded-corners", element, style, false, constants);
    return new CustomShapedComponent(name, std::move(points), closed, cubic, endCap);
}

juce::Path CustomShapedComponent::BuildOutline(float r) const
{
    juce::Path path;
    path.setUsingNonZeroWinding(true);
    const std::size_t n = mPoints.size();
    if (n == 0)
        return path;
    // The sharp polygon is enough when the library does the rounding, because UpdateChildrenBounds
    // rounds it after scaling.
    if (r <= 0.0f || !mCubicRoundedCorners)
    {
        path.startNewSubPath(mPoints[0]);
        for (std::size_t i = 1; i < n; ++i)
            path.lineTo(mPoints[i]);
    }
    else
    {
        for (std::size_t i = 0; i < n; ++i)
        {
            const juce::Point<float> p = mPoints[i];
            // Adding n before subtracting keeps the unsigned index from wrapping below zero: with
            // n = 4 and i = 0 it gives 3, the last point.
            const juce::Point<float> prev = mPoints[(i + n - 1) % n];
            const juce::Point<float> next = mPoints[(i + 1) % n];
            // The ends of an open line have a neighbour on one side only; without this test the
            // wrapped indices would pair the first point with the last.
            const bool endOfOpen = !mClosedShape && (i == 0 || i == n - 1);
            // Corners only at the right-angle turns of an axis-aligned outline; any other vertex
            // (diagonal edges, collinear points) stays sharp.
            const bool corner = !endOfOpen && IsAxisRightAngle(prev, p, next);
            if (!corner)
            {
                if (i == 0)
                    path.startNewSubPath(p);
                else
                    path.lineTo(p);
                continue;
            }
            // The straight edge stops r before the vertex and the curve ends r after it. Control
            // points at 0.45 r from the vertex lie 0.55 r from the curve's ends, which is close to
            // a quarter circle.
            const juce::Point<float> s = Towards(p, prev, r);
            const juce::Point<float> e = Towards(p, next, r);
            const juce::Point<float> c1 = Towards(p, prev, 0.45f * r);
            const juce::Point<float> c2 = Towards(p, next, 0.45f * r);
            if (i == 0)
                path.startNewSubPath(s);
            else
                path.lineTo(s);
            path.cubicTo(c1, c2, e);
        }
    }
    // An open outline is left unclosed so that its stroke has two ends to put caps on.
    if (mClosedShape)
        path.closeSubPath();
    return path;
}

void CustomShapedComponent::UpdateAfterChildrenLoading()
{
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    // Leaving early avoids a division by zero; both paths then stay as they were.
    if (width <= 0.0f || height <= 0.0f)
        return;
    // The size at this moment becomes the reference. A point at x = 50 in a component 200 wide is
    // stored as 0.25 and lands on 100 once the width is 400.
    mNormalisedPath = BuildOutline(GetRoundedCornersSize());
    mNormalisedPath.applyTransform(juce::AffineTransform::scale(1.0f / width, 1.0f / height));
    UpdateChildrenBounds();
}

void CustomShapedComponent::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // Clearing first means that a component without a size has an empty outline rather than the
    // one of its previous size.
    mScaledPath.clear();
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    if (width > 0.0f && height > 0.0f)
    {
        mScaledPath = mNormalisedPath;
        mScaledPath.applyTransform(juce::AffineTransform::scale(width, height));
        const float r = GetRoundedCornersSize();
        if (r > 0.0f && !mCubicRoundedCorners)
            mScaledPath = mScaledPath.createPathWithRoundedCorners(r);
    }
    repaint();
}

juce::PathStrokeType CustomShapedComponent::StrokeType(float width) const
{
    // A value other than kSquare or kRounded falls back to a butt cap. The joints are mitred for
    // every cap style.
    const auto cap = mEndCapStyle == kSquare    ? juce::PathStrokeType::square
                     : mEndCapStyle == kRounded ? juce::PathStrokeType::rounded
                                                : juce::PathStrokeType::butt;
    return juce::PathStrokeType(width, juce::PathStrokeType::mitered, cap);
}

void CustomShapedComponent::DrawComponent(juce::Graphics& g)
{
    const juce::Graphics::ScopedSaveState state(g);
    if (mClosedShape)
    {
        // This clip gives the rectangle fills below the form of the polygon, and also confines the
        // border and the text to it. The saved state undoes it on return.
        g.reduceClipRegion(mScaledPath);
        const juce::Colour background = Background().GetColour();
        if (!background.isTransparent())
        {
            g.setColour(background);
            g.fillRect(getLocalBounds());
        }
    }
    const juce::Colour border = Border().GetColour();
    if (!border.isTransparent() && !g.isClipEmpty())
    {
        // With the border flag off the thickness is zero and nothing is stroked. A positive
        // thickness is raised to at least 0.1.
        float t = GetBorderFlag() ? Border().GetThickness() : 0.0f;
        if (t > 0.0f)
            t = std::max(t, 0.1f);
        // A closed shape strokes twice the thickness: the outer half is clipped away.
        const float strokeWidth = mClosedShape ? 2.0f * t : t;
        if (strokeWidth > 0.0f)
        {
            juce::Path stroked;
            // The physical pixel scale is passed as the stroke's accuracy, so curves are flattened
            // finely enough on high-density displays.
            StrokeType(strokeWidth)
                .createStrokedPath(stroked, mScaledPath, {}, g.getInternalContext().getPhysicalPixelScaleFactor());
            if (!stroked.isEmpty())
            {
                g.setColour(border);
                g.fillPath(stroked);
            }
        }
    }
    DrawText(g);
    if (mClosedShape)
    {
        // The foreground goes on last, over fill, border and text, so an opaque colour would cover
        // them all.
        const juce::Colour foreground = Foreground().GetColour();
        if (!foreground.isTransparent())
        {
            g.setColour(foreground);
            g.fillRect(getLocalBounds());
        }
    }
}

Shape CustomShapedComponent::GetShape() const
{
    Shape shape;
    if (mClosedShape)
    {
        shape.mKind = Shape::kPath;
        shape.mPath = mScaledPath;
        return shape;
    }
    // An open line has no interior, so its shape is the stroked band, with the same 0.1 minimum
    // that DrawComponent uses. Without a visible border the default Shape is returned.
    const float t = Border().GetThickness();
    if (GetBorderFlag() && t > 0.0f)
    {
        shape.mKind = Shape::kPath;
        StrokeType(std::max(t, 0.1f)).createStrokedPath(shape.mPath, mScaledPath);
    }
    return shape;
}

Shape CustomShapedComponent::GetBorderShape() const
{
    // Inside its own outline in every state.
    return mClosedShape ? ADrawable::GetBorderShape() : Shape{};
}

} // namespace Corvane::JuceCorvaneLib
