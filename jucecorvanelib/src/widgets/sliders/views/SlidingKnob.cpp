/*
 * Draws a ring-shaped track and a thumb of fixed angular length that slides along it with the
 * value. SetViewAttributes lets SoftKnob read the shared knob settings first, then adds the
 * thumb's angle and position. On a paint, DrawComponent takes the normalized value, GetThumbSpan
 * converts it to a start and length as fractions of the track, and SoftKnob's DrawArc paints both
 * arcs.
 */
#include "jucecorvanelib/src/widgets/sliders/views/SlidingKnob.h"

#include "basictools/common/CException.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/sliders/handlers/SliderHandlers.h"

#include <cfloat>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kLocation = "jucecorvanelib/src/widgets/sliders/views/SlidingKnob";
constexpr int kSlidingKnobLineBipolar = 53;
constexpr int kSlidingKnobLineThumbPosition = 71;
}

SlidingKnob::SlidingKnob(const std::string& name, const ISliderAttribute& settings,
                         DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids)
    : SoftKnob(name, settings, generator, ids)
{
}

SlidingKnob::~SlidingKnob() = default;

int32_t SlidingKnob::ParseThumbPosition(std::string_view text, const std::string& componentName)
{
    // The order must match the ThumbPosition values, because the index found is returned as the
    // position. The comparison is exact, including case.
    static constexpr std::string_view kWords[] = {"standard", "centered", "left", "right"};
    for (int32_t i = 0; i < 4; ++i)
    {
        if (text == kWords[i])
        {
            return i;
        }
    }
    throw CException(componentName + ": thumb-position unknown: '" + std::string(text) + "'.", kLocation,
                     kSlidingKnobLineThumbPosition);
}

const AttributesDescription& SlidingKnob::GetAttributesDescription() const
{
    // Built on the first call and shared by later instances, so the entries name members by
    // pointer.
    static const AttributesDescription description = [this] {
        AttributesDescription d("slidingknob", SoftKnob::GetAttributesDescription());
        AddViewMember(d, "thumb-angle", AttributeValue(0.15707964f), &SlidingKnob::mThumbAngle);
        AddViewMember(d, "thumb-position", AttributeValue(int32_t{0}), &SlidingKnob::mThumbPosition);
        AddWordParser(d, "thumb-position", [](std::string_view text, const std::string& context) {
            return ParseThumbPosition(text, context);
        });
        return d;
    }();
    return description;
}

void SlidingKnob::SetViewAttributes(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    SoftKnob::SetViewAttributes(element, shared);
    const std::string name = getName().toStdString();
    // Checked after the base call, once the knob's own attributes have been read.
    if (GetSettings().mBipolar)
    {
        throw CException(name + ": SlidingKnob can't be bipolar.", kLocation, kSlidingKnobLineBipolar);
    }
    const XmlNode* style = shared.GetStyleNode(element);
    mThumbAngle =
        XMLUtils::GetFloatAttributeWithMax("thumb-angle", element, style, mThumbAngle, shared.mDoubleConstants, FLT_MAX);
    // An absent position goes back to "standard", whereas an absent angle keeps its present value.
    mThumbPosition = ParseThumbPosition(shared.GetAttribute("thumb-position", element, style, "standard"), name);
}

std::pair<float, float> SlidingKnob::GetThumbSpan(float v) const
{
    const SoftKnobSettings& s = GetSettings();
    // Turns the thumb's angle into a fraction of the track, so the two angles must not add up to
    // 0. A thumb of 0.3 on a track of 3.0 gives 0.1; at v = 0.5 it starts at 0.45 for standard and
    // centered, 0.4 for left, 0.5 for right.
    const float e = mThumbAngle / (s.mAngle + s.mLeftAngle);
    switch (mThumbPosition)
    {
    case kThumbStandard:
        // The start moves over 1 - e, so the thumb stays on the track: with e = 0.1 it covers 0.9
        // to 1 at v = 1. The other positions can reach past an end.
        return {v - e * v, e};
    case kThumbCentered:
        return {v - e / 2.0f, e};
    case kThumbLeft:
        return {v - e, e};
    case kThumbRight:
        return {v, e};
    default:
        return {0.0f, e};
    }
}

void SlidingKnob::DrawComponent(juce::Graphics& g)
{
    float v = 0.0f;
    if (HasControllers())
    {
        v = GetParameterController(GetPaintedParamId()).GetNormalizedValue();
        if (mReverse)
        {
            // Reversed before the span is computed, so "left" and "right" still refer to the point
            // as drawn.
            v = 1.0f - v;
        }
    }
    SoftKnobArc arc;
    arc.mThickness = GetSettings().mRingThickness;
    arc.mStart = 0.0f;
    arc.mLength = 1.0f;
    arc.mColour = Background().GetColour();
    DrawArc(g, arc);

    const auto [start, length] = GetThumbSpan(v);
    arc.mStart = start;
    arc.mLength = length;
    arc.mColour = Foreground().GetColour();
    // Painted after the track, which would otherwise cover it.
    DrawArc(g, arc);

    const juce::Colour learn = GetLearnColour();
    // A transparent learn colour means there is nothing to lay over the ring.
    if (learn.getAlpha() != 0)
    {
        arc.mStart = 0.0f;
        arc.mLength = 1.0f;
        arc.mColour = learn;
        DrawArc(g, arc);
    }
}

} // namespace Corvane::JuceCorvaneLib
