/*
 * Base for effect screens that show a curve with a gradient fill and turn mouse drags into
 * parameter edits. Invalidate marks the geometry dirty, and the next draw, through DrawComponent
 * for juce::Graphics or RenderOpenGL for OpenGL, calls the derived BuildGeometry, which hands its
 * points to SetGeometry. Both drawing paths share those stored points, kept with y counting up
 * from the bottom. A drag runs from mouseDown through mouseDrag to mouseUp inside one press edit
 * scope.
 */
#include "product/IFXScreen.h"

#include "jucecorvanelib/src/graphics/GLGeometry.h"
#include "jucecorvanelib/src/graphics/GLHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Corvane::Product
{

IFXScreen::IFXScreen(const std::string& name, IParameterControllerGenerator* generator,
                     const std::vector<std::int32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, ids, this), mParamIds(ids)
{
    SetOpenGLRendered(true);
}

IFXScreen::~IFXScreen() = default;

std::vector<std::int32_t> IFXScreen::ParamList(const JuceCorvaneLib::DeclarativeUI::ParametersAttributes& attributes)
{
    // A filled id list wins over the single id. With neither, the result is an empty list; a lone
    // id 7 becomes {7}.
    if (!attributes.mParamIds.empty() || attributes.mParamId == -1)
        return attributes.mParamIds;
    return {attributes.mParamId};
}

void IFXScreen::ComputeMargins(float, float)
{
    mMarginX = 0.0f;
    mMarginY = 0.0f;
}

void IFXScreen::DrawCurve()
{
    using namespace juce::gl;
    // The strip is flat x, y pairs, so 4 floats are two vertices; with fewer there is nothing to
    // draw.
    if (mCurveStrip.size() < 4)
        return;
    JuceCorvaneLib::GLSetColour(GetCurveColour());
    glEnableClientState(GL_VERTEX_ARRAY);
    // OpenGL reads straight from mCurveStrip during glDrawArrays, so the vector must not change
    // between these two calls.
    glVertexPointer(2, GL_FLOAT, 0, mCurveStrip.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(mCurveStrip.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
}

void IFXScreen::DrawAreaFill()
{
    using namespace juce::gl;
    const auto width = static_cast<float>(getWidth());
    glBegin(GL_QUAD_STRIP);
    // A stop adds a left and a right vertex, and OpenGL blends the colours between neighbouring
    // pairs. The bands span the full width because the stencil set up in RenderOpenGL cuts them to
    // the polygon.
    for (const FillStop& stop : GetAreaFillStops())
    {
        JuceCorvaneLib::GLSetColour(stop.colour);
        glVertex2f(0.0f, stop.y);
        glVertex2f(width, stop.y);
    }
    glEnd();
}

void IFXScreen::DrawComponent(juce::Graphics& g)
{
    JuceCorvaneLib::ADrawable& drawable = GetCurrentDrawable();
    drawable.DrawBackground(g);
    // Must come before the fill and curve below, which read mFillPolygon, mCurvePoints and
    // mCurveThickness.
    RebuildGeometryIfDirty();
    PaintBackground(g);

    // The fill: the gradient inside the polygon, even-odd as the stencil's inversion.
    const std::vector<FillStop> stops = GetAreaFillStops();
    // Six floats are three points, the least that encloses an area, and a gradient needs two
    // stops.
    if (mFillPolygon.size() >= 6 && stops.size() >= 2)
    {
        juce::Path area;
        area.setUsingNonZeroWinding(false);
        for (std::size_t i = 0; i + 1 < mFillPolygon.size(); i += 2)
        {
            const juce::Point<float> at = ToJuce({mFillPolygon[i], mFillPolygon[i + 1]});
            if (i == 0)
                area.startNewSubPath(at);
            else
                area.lineTo(at);
        }
        area.closeSubPath();
        const float low = stops.front().y;
        const float high = stops.back().y;
        // Stops must be ordered by rising y. This test also keeps the division below from dividing
        // by zero.
        if (high > low)
        {
            juce::ColourGradient gradient(stops.front().colour, ToJuce({0.0f, low}), stops.back().colour,
                                          ToJuce({0.0f, high}), false);
            // Inner stops become fractions of the span: y = 50 between 0 and 200 is added at 0.25.
            // The first and last are already the gradient's ends.
            for (std::size_t i = 1; i + 1 < stops.size(); ++i)
                gradient.addColour((stops[i].y - low) / (high - low), stops[i].colour);
            g.setGradientFill(gradient);
            g.fillPath(area);
        }
    }

    if (mCurvePoints.size() >= 2)
    {
        juce::Path curve;
        curve.startNewSubPath(ToJuce(mCurvePoints.front()));
        for (std::size_t i = 1; i < mCurvePoints.size(); ++i)
            curve.lineTo(ToJuce(mCurvePoints[i]));
        g.setColour(GetCurveColour());
        g.strokePath(curve, juce::PathStrokeType(mCurveThickness, juce::PathStrokeType::mitered,
                                                 juce::PathStrokeType::butt));
    }
    drawable.DrawBorder(g);
}

// Builds nothing itself, so several changes before the next draw cost one rebuild. Both repaint
// requests are made because the screen can be drawn by either path.
void IFXScreen::Invalidate()
{
    mGeometryDirty = true;
    repaint();
    TriggerOpenGLRepaint();
}

void IFXScreen::SetGeometry(std::vector<juce::Point<float>> points, float thickness,
                            std::initializer_list<juce::Point<float>> closing)
{
    // Cleared before the early return, so an empty point list leaves no old curve or fill behind.
    mCurveStrip.clear();
    mFillPolygon.clear();
    mCurvePoints = std::move(points);
    mCurveThickness = thickness;
    if (mCurvePoints.empty())
        return;
    JuceCorvaneLib::GLPolyline strip;
    JuceCorvaneLib::BuildThickLineStrip(mCurvePoints, strip, thickness);
    JuceCorvaneLib::ToFlatPointArray(strip, mCurveStrip);
    // The polygon is the bare curve followed by the closing corners; line thickness affects the
    // strip but not the fill.
    JuceCorvaneLib::GLPolyline polygon = mCurvePoints;
    polygon.insert(polygon.end(), closing.begin(), closing.end());
    JuceCorvaneLib::ToFlatPointArray(polygon, mFillPolygon);
}

void IFXScreen::RenderOpenGL()
{
    using namespace juce::gl;
    // glOrtho rejects a projection whose left and right, or bottom and top, are equal.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    RebuildGeometryIfDirty();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one component pixel, with y = 0 at the bottom, matching the stored geometry.
    glOrtho(0.0, getWidth(), 0.0, getHeight(), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    JuceCorvaneLib::GLSetColour(GetBackgroundColour());
    DrawBackground();
    if (!mFillPolygon.empty())
        JuceCorvaneLib::GLFillPolygonWithStencil(mFillPolygon, [this] { DrawAreaFill(); });
    DrawForeground();

    // Each pop acts on the stack selected at that moment, so the mode is set before both to match
    // the two pushes above.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

void IFXScreen::RebuildGeometryIfDirty()
{
    if (!mGeometryDirty)
        return;
    // The flag is cleared after the build, so if BuildGeometry throws, the next draw tries again.
    BuildGeometry();
    mGeometryDirty = false;
}

void IFXScreen::OpenGLContextClosing()
{
    // The vertex lists live in memory; there are no OpenGL objects to release.
    SmartComponent::OpenGLContextClosing();
}

void IFXScreen::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    // Margins must be set before the inner size is derived from them: a width of 300 with a side
    // margin of 10 leaves 280. The result can be zero or negative on a tiny component, so
    // BuildGeometry has to check it.
    ComputeMargins(width, height);
    mInnerWidth = width - 2.0f * mMarginX;
    mInnerHeight = height - 2.0f * mMarginY;
    Invalidate();
}

void IFXScreen::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled() && !IsReactingWhenDisabled())
        return;
    SmartComponent::mouseDown(event);
    // Closes edits that are still open before this press starts its own.
    GetPressEditScope().EndAll();
    GetPressEditScope().BeginPress();
    mLastMouseX = juce::roundToInt(event.position.x);
    mLastMouseY = juce::roundToInt(event.position.y);
    // Lets the drag continue once the pointer reaches the edge of the display.
    event.source.enableUnboundedMouseMovement(true);
}

void IFXScreen::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled() && !IsReactingWhenDisabled())
        return;
    const int x = event.getPosition().x;
    const int y = event.getPosition().y;
    if (!mDraggingHorizontally && !mDraggingVertically)
    {
        // The first move beyond the dead zone only picks the direction.
        if (std::abs(x - mLastMouseX) > kDeadZone)
            mDraggingHorizontally = true;
        else if (std::abs(y - mLastMouseY) > kDeadZone)
            mDraggingVertically = true;
        else
            return;
        // Moving the anchor here discards the dead-zone travel, so dx and dy are 0 for this event
        // and the value does not jump.
        mLastMouseX = x;
        mLastMouseY = y;
    }
    const int dx = x - mLastMouseX;
    // Reversed because event y grows downwards; dragging up must raise the value.
    const int dy = mLastMouseY - y;
    // Hysteresis: the current axis keeps the move unless the other wins clearly.
    const bool horizontal =
        mDraggingHorizontally ? std::abs(dx) >= std::abs(dy) - 1 : std::abs(dx) >= std::abs(dy) + 2;
    // While horizontal, dx 3 against dy 4 stays horizontal (3 >= 3), but dy 5 switches to
    // vertical. Switching back against dy 3 takes a dx of 5.
    mDraggingHorizontally = horizontal;
    mDraggingVertically = !horizontal;
    const int index = horizontal ? GetHorizontalDragParam() : GetVerticalDragParam();
    // A negative index means this axis controls no parameter.
    if (index < 0)
        return;
    // -1: no parameter at that index. Internal parameters have bit 31 set, so other negative
    // ids are real parameters.
    const std::int32_t paramId = GetParamIdFromIdx(index);
    if (paramId == -1)
    {
        return;
    }
    const int delta = horizontal ? dx : dy;
    const float value = GetParameterController(paramId).GetNormalizedValue() + static_cast<float>(delta) * kDragPerPixel;
    GetPressEditScope().SetParamValue(paramId, std::clamp(value, 0.0f, 1.0f), true);
    // The anchor advances even when the value was clamped, so after overshooting the end of the
    // range, dragging back takes effect at once.
    mLastMouseX = x;
    mLastMouseY = y;
}

void IFXScreen::mouseUp(const juce::MouseEvent& event)
{
    // Runs before the enabled test, so a screen disabled in the middle of a drag still ends its
    // press and forgets the axis.
    mDraggingHorizontally = false;
    mDraggingVertically = false;
    GetPressEditScope().EndPress();
    if (!isEnabled() && !IsReactingWhenDisabled())
        return;
    SmartComponent::mouseUp(event);
    RestoreCursor(event);
}

void IFXScreen::RestoreCursor(const juce::MouseEvent& event)
{
    // Without a screen there is no cursor to place (and the windowing layer has no display).
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return;
    MoveMouseToPosition(event, std::nullopt);
}

} // namespace Corvane::Product
