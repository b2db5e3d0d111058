/*
 * Draws a quadratic curve across a centred square, with the normalised parameter value moving the
 * curve's control point along a diagonal. SetViewAttributes fills the fields that GetSquare,
 * GetControlPoint and DrawComponent read, and both geometry helpers work from the current
 * component size, so nothing is cached between paints. The mouse cursor follows the enabled state
 * separately, refreshed once after loading and again on each enablement change.
 */
#include "jucecorvanelib/src/widgets/sliders/views/CurveSlopeSlider.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/sliders/handlers/SliderHandlers.h"

#include <algorithm>
#include <cfloat>

namespace Corvane::JuceCorvaneLib
{

CurveSlopeSlider::CurveSlopeSlider(const std::string& name, const ISliderAttribute& settings,
                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<std::int32_t>& ids)
    : ISlider(name, settings, generator, ids)
{
}

CurveSlopeSlider::~CurveSlopeSlider() = default;

const AttributesDescription& CurveSlopeSlider::GetAttributesDescription() const
{
    // Built once, on the first call, and shared by all instances afterwards. The entries hold
    // member pointers, not values of the instance that happened to call first.
    static const AttributesDescription description = [this] {
        AttributesDescription d("curveslopeslider", ISlider::GetAttributesDescription());
        AddViewMember(d, "curve-size", AttributeValue(4.0f), &CurveSlopeSlider::mCurveSize);
        AddViewMember(d, "margin", AttributeValue(6.0f), &CurveSlopeSlider::mMargin);
        AddViewMember(d, "rising", AttributeValue(true), &CurveSlopeSlider::mRising);
        return d;
    }();
    return description;
}

void CurveSlopeSlider::SetViewAttributes(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    // The defaults here repeat those in GetAttributesDescription, so change both places together.
    mRising = GetOptionalBoolAttributeOrConstant("rising", element, style, true, constants);
    mMargin = XMLUtils::GetFloatAttributeWithMax("margin", element, style, 6.0f, constants, FLT_MAX);
    mCurveSize = XMLUtils::GetFloatAttributeWithMax("curve-size", element, style, 4.0f, constants, FLT_MAX);
    // GetControlPoint depends on this pairing: when rising, its two inversions cancel and the
    // offset equals the value itself.
    mReverse = mRising;
}

void CurveSlopeSlider::UpdateCursor()
{
    const bool reacts = isEnabled() || IsReactingWhenDisabled();
    setMouseCursor(reacts ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void CurveSlopeSlider::UpdateAfterChildrenLoading()
{
    UpdateCursor();
}

void CurveSlopeSlider::enablementChanged()
{
    UpdateCursor();
    SmartComponent::enablementChanged();
}

juce::Rectangle<float> CurveSlopeSlider::GetSquare() const
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // The margin is taken off both sides of the shorter dimension. At scale 1, a 100 by 60
    // component with margin 6 gives a side of 48 placed at (26, 6).
    const float e = std::min(w, h) - 2.0f * GetScale() * mMargin;
    return {(w - e) * 0.5f, (h - e) * 0.5f, e, e};
}

juce::Point<float> CurveSlopeSlider::GetControlPoint()
{
    const juce::Rectangle<float> square = GetSquare();
    const float e = square.getWidth();
    // Without controllers the value counts as 0, which puts the control point on a corner and
    // bends the curve fully.
    const float p = HasControllers() ? GetParameterController(-1).GetNormalizedValue() : 0.0f;
    float o = mRising ? 1.0f - p : p;
    if (mReverse)
        o = 1.0f - o;
    // The point travels along the diagonal that the curve does not follow. After
    // SetViewAttributes, a rising curve has it top-left at 0 and bottom-right at 1, a falling one
    // bottom-left at 0 and top-right at 1. At 0.5 both give the centre, hence a straight line.
    return mRising ? juce::Point<float>(square.getX() + e * o, square.getY() + e * o)
                   : juce::Point<float>(square.getX() + e * o, square.getY() + e * (1.0f - o));
}

void CurveSlopeSlider::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    const juce::Rectangle<float> square = GetSquare();
    // The corners are taken as computed, so a negative side swaps them.
    const float left = square.getX();
    const float top = square.getY();
    const float right = left + square.getWidth();
    const float bottom = top + square.getWidth();
    const juce::Point<float> control = GetControlPoint();
    juce::Path curve;
    if (mRising)
    {
        curve.startNewSubPath(left, bottom);
        curve.quadraticTo(control, {right, top});
    }
    else
    {
        curve.startNewSubPath(left, top);
        curve.quadraticTo(control, {right, bottom});
    }
    juce::Path outline;
    // The physical pixel scale sets how finely the curve is flattened, so it stays smooth on
    // high-density displays. It does not change the stroke thickness.
    juce::PathStrokeType(GetScale() * mCurveSize, juce::PathStrokeType::curved, juce::PathStrokeType::butt)
        .createStrokedPath(outline, curve, {}, g.getInternalContext().getPhysicalPixelScaleFactor());
    if (outline.isEmpty() || g.getClipBounds().isEmpty())
        return;
    g.setColour(Text().GetTextColour());
    g.fillPath(outline);
}

} // namespace Corvane::JuceCorvaneLib
