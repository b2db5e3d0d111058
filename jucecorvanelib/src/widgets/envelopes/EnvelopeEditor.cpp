/*
 * Draws and edits two five-point curves whose coordinates live in plug-in parameters: an envelope
 * of chained times and levels, and a mixer square shown standing on a corner. Both keep a cached
 * point array that is rebuilt from the parameters after a model change or a drag step, and
 * painting reads that cache. A press picks the nearest point and opens an edit gesture, a drag
 * turns the pointer's offset from the press into new parameter values, and the release closes the
 * gesture. The two widgets share the relative drag helper and the element-based factory, and
 * differ in how they map pixels to values.
 */
#include "jucecorvanelib/src/widgets/envelopes/EnvelopeEditor.h"

#include "basictools/common/CException.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/graphics/PlotArea.h"
#include "jucecorvanelib/src/widgets/base/WidgetRows.h"
#include "jucecorvanelib/src/widgets/envelopes/EnvelopeEditorWidgets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kEditorLocation = "src/widgets/EnvelopeEditor";
constexpr const char* kMixerLocation = "src/widgets/EnvelopeMixer";

// The envelope's view: time axis from -0.05 over 4.29, level axis from -0.03 over 1.06.
/// Times from -0.05 over 4.29, levels from 1.03 down over 1.06.
constexpr PlotArea kArea{-0.05f, 4.29f, 1.03f, 1.06f};
// Compared with a squared distance, so 0.01 means a pick radius of 0.1 in time and level units,
// whatever the widget's pixel size.
constexpr float kEditorHitThreshold = 0.01f;

// The mixer's view: -0.08 to 1.08 on both axes, the square turned onto its corner.
constexpr float kMixerOrigin = -0.08f;
// From -0.08 to 1.08 is 1.16 wide; the margin leaves room around the corners, so that a point
// sitting on one is not drawn right at the widget's edge.
constexpr float kMixerSpan = 1.16f;
// Very nearly minus 45 degrees, in radians. ViewToModel uses the same constant negated, so both
// directions stay inverse to each other.
constexpr float kMixerAngle = -0.785379f;
// Also a squared distance: the pick radius is about 0.114, measured in parameter units after the
// rotation has been undone.
constexpr float kMixerHitThreshold = 0.013f;
const char* const kMixerNames[] = {"X0", "Y0", "X1", "Y1", "X2", "Y2", "X3", "Y3", "X4", "Y4"};

// The fallback applies only when the attribute is absent. Text that is present but not a number
// gives 0 through atoi, and ValuesAt treats a precision of 0 as a drag that moves nothing.
int IntAttribute(std::string_view name, const XmlNode* element, const XmlNode* style, int fallback)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    return attribute == nullptr ? fallback : std::atoi(std::string(AttributeText(attribute)).c_str());
}

/// An envelope widget from its element: its parameter list and its attributes; it joins the
/// parameter tooltips.
template <class Widget>
std::unique_ptr<Widget> MakeFromElement(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared)
{
    // Ids are resolved before the widget exists, because its constructor checks them and throws
    // when they do not suffice. The tooltip registration comes last, so a widget that failed to
    // construct is not registered.
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    auto widget = std::make_unique<Widget>(title, Widget::Attributes::Read(element, shared),
                                           shared.mParameterControllerGenerator, parameters.mParamIds);
    DeclarativeUI::ParamTooltipManager::AddComponent(widget.get(), *widget, shared.mParamTooltipManager, parameters);
    return widget;
}

// Turns a point around the centre (0.5, 0.5) and scales its distance from there. With minus 45
// degrees and 0.7071, (0, 0) goes to (0, 0.5), (1, 0) to (0.5, 0), (1, 1) to (1, 0.5) and (0, 1)
// to (0.5, 1): the unit square becomes a diamond that just touches the sides of the same square.
juce::Point<float> Rotate(juce::Point<float> p, float angle, float scale)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float x = p.x - 0.5f;
    const float y = p.y - 0.5f;
    return {0.5f + scale * (c * x - s * y), 0.5f + scale * (s * x + c * y)};
}
} // namespace

// ---- relative drag ------------------------------------------------------------------------------

void RelativePointDrag::ReadAttributes(const XmlNode* element, const XmlNode* style)
{
    // The precisions are divisors with a sign: negative makes the value follow the pointer, and a
    // larger magnitude makes it move more slowly. The defaults give full speed at -1 and a fifth
    // of it at -5.
    mPrecision = IntAttribute("mouse-precision", element, style, -1);
    mFineTunePrecision = IntAttribute("mouse-precision-finetune", element, style, -5);
    mCurrentPrecision = mPrecision;
}

// Remembers where the pointer went down and what the values were at that moment. The precision is
// chosen here for the whole drag, so pressing or releasing Ctrl later has no effect until the next
// press.
void RelativePointDrag::Press(const juce::MouseEvent& event, juce::Point<float> position, juce::Point<float> values)
{
    const bool fine = event.mods.isCtrlDown() || event.mods.isRightButtonDown();
    mCurrentPrecision = fine ? mFineTunePrecision : mPrecision;
    mPressPosition = position;
    mPressValues = values;
}

// Works from the offset since the press rather than from the pointer's absolute place, so a point
// grabbed off its centre does not jump.
juce::Point<float> RelativePointDrag::ValuesAt(juce::Point<float> position) const
{
    // A divisor of 0 would send the values to infinity: such a drag moves nothing.
    if (mCurrentPrecision == 0)
        return mPressValues;
    const auto divisor = static_cast<float>(mCurrentPrecision);
    // With 0.5 at the press and a move of 0.2, precision -1 gives 0.5 - 0.2 / -1 = 0.7 and
    // precision -5 gives 0.54. The clamp keeps the result in the normalised parameter range.
    return {std::clamp(mPressValues.x - (position.x - mPressPosition.x) / divisor, 0.0f, 1.0f),
            std::clamp(mPressValues.y - (position.y - mPressPosition.y) / divisor, 0.0f, 1.0f)};
}

// The threshold is a squared distance, as is everything compared here; no root is taken. On equal
// distances the lower index wins, and an empty span leaves the distance infinite, which gives -1.
int RelativePointDrag::Nearest(std::span<const juce::Point<float>> points, juce::Point<float> at, float threshold)
{
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (std::size_t k = 0; k < points.size(); ++k)
    {
        const float dx = points[k].x - at.x;
        const float dy = points[k].y - at.y;
        const float d = dx * dx + dy * dy;
        if (d < bestDistance)
        {
            bestDistance = d;
            best = static_cast<int>(k);
        }
    }
    return bestDistance > threshold ? -1 : best;
}

// ---- envelope editor ----------------------------------------------------------------------------

EnvelopeEditor::Attributes EnvelopeEditor::Attributes::Read(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    Attributes a;
    a.mDrag.ReadAttributes(element, style);
    a.mY5Locked = GetOptionalBoolAttribute("y5-locked", element, style, false);
    // The member's own default is handed in as the fallback, so an element without the attribute
    // keeps the colour the struct was initialised with.
    a.mLineColour = GetOptionalColourAttribute("line-color", element, style, a.mLineColour, shared);
    return a;
}

EnvelopeEditor::EnvelopeEditor(const std::string& name, const Attributes& attributes,
                               DeclarativeUI::IParameterControllerGenerator* generator,
                               const std::vector<std::int32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, std::vector<std::int32_t>{}, this), mAttributes(attributes),
      mIds(ids)
{
    // Only the length is checked. An entry of -1 is accepted here and read as 0 by Value, whereas
    // the mixer refuses unbound entries.
    if (mIds.size() < kParamCount)
        throw CException(name + " : Envelope editor - " + std::to_string(kParamCount) +
                             " parameters needed, " + std::to_string(mIds.size()) + " given",
                         kEditorLocation, __LINE__);
    InitParameterControllers(mIds);
    SetClickOnMouseDown(true);
    // Needs the controllers set up above, since the points are read through them; it gives the
    // first paint valid points.
    ReadPoints();
}

EnvelopeEditor::~EnvelopeEditor()
{
    // A widget destroyed in the middle of a press gets no mouseUp, so gestures still open are
    // ended here.
    GetPressEditScope().EndAll();
}

std::unique_ptr<EnvelopeEditor> EnvelopeEditor::Create(const XmlNode* element, const std::string& title,
                                                       DeclarativeUI::SShared& shared)
{
    return MakeFromElement<EnvelopeEditor>(element, title, shared);
}

// Takes a position in the id list, not a parameter id. Unbound positions are answered before a
// controller is asked for.
float EnvelopeEditor::Value(int index)
{
    return mIds[static_cast<std::size_t>(index)] == -1 ? 0.0f
                                                         : GetParameterControllerAt(index).GetNormalizedValue();
}

void EnvelopeEditor::ReadPoints()
{
    const float t1 = Value(1);
    const float t2 = Value(3);
    const float t3 = Value(5);
    // The cast truncates, so a normalised value below 1.0 counts as off and selects position 7.
    const bool second = static_cast<int>(Value(10)) != 0;
    const float t4 = Value(second ? 9 : 7);
    // Kept apart from the point's x, which also contains the earlier durations and the sustain
    // width; mouseDown needs the bare duration as its starting value.
    mReleaseTime = t4;
    mPoints[0] = {0.0f, Value(0)};
    mPoints[1] = {t1, Value(2)};
    mPoints[2] = {t1 + t2, Value(4)};
    mPoints[3] = {t1 + t2 + t3, Value(6)};
    // The fixed sustain width separates the last two points even when the final duration is 0. It
    // belongs to the drawing and is not stored in a parameter.
    mPoints[4] = {mPoints[3].x + kSustainWidth + t4, Value(8)};
}

juce::Point<int> EnvelopeEditor::ToPixel(juce::Point<float> point) const
{
    return kArea.ToPixel(point, getWidth(), getHeight());
}

juce::Point<float> EnvelopeEditor::FromPixel(juce::Point<float> pixel) const
{
    return kArea.FromPixel(pixel, getWidth(), getHeight());
}

// The id is ignored on purpose: one duration shifts every later point, so the whole set is rebuilt
// whichever parameter changed.
void EnvelopeEditor::UpdateViewFromModel(std::int32_t)
{
    ReadPoints();
    repaint();
}

void EnvelopeEditor::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // The marker diameter is 5 percent of the height, cut to whole pixels: a height of 210 gives
    // 10. The points themselves are held in model units and need no rescaling on a resize.
    mPointSize = static_cast<int>(static_cast<float>(getHeight()) * 0.05f);
    UpdateViewFromModel(-1);
}

void EnvelopeEditor::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled() && !IsReactingWhenDisabled())
    {
        return;
    }
    const juce::Point<float> at = FromPixel(event.position);
    // The pointer is converted to time and level first, so the pick is made in the same units as
    // the cached points.
    mSelected = RelativePointDrag::Nearest(mPoints, at, kEditorHitThreshold);
    if (mSelected >= 0)
    {
        GetPressEditScope().BeginPress();
        // The press time is the point's time as it is shown: point 5's comes from the source the
        // switch selects, while the drag writes the first source.
        const float time = mSelected == 0 ? 0.0f : (mSelected == 4 ? mReleaseTime : Value(2 * mSelected - 1));
        // The drag starts from the segment's own duration, not from the point's x. With durations
        // 0.2 and 0.3, point index 2 is drawn at 0.5 but starts from 0.3; moving it right by 0.1
        // writes 0.4, and the later points shift along with it.
        mAttributes.mDrag.Press(event, at, {time, mPoints[static_cast<std::size_t>(mSelected)].y});
        repaint();
    }
    SmartComponent::mouseDown(event);
}

void EnvelopeEditor::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled() && !IsReactingWhenDisabled())
    {
        return;
    }
    if (mSelected >= 0)
    {
        const juce::Point<float> v = mAttributes.mDrag.ValuesAt(FromPixel(event.position));
        DeclarativeUI::PressEditScope& scope = GetPressEditScope();
        const auto id = [this](int index) { return mIds[static_cast<std::size_t>(index)]; };
        // The first point has no duration parameter, so only its level follows the pointer and it
        // stays at time 0.
        if (mSelected == 0)
            scope.SetParamValue(id(0), v.y, false);
        else if (mSelected < 4)
        {
            scope.SetParamValue(id(2 * mSelected - 1), v.x, false);
            scope.SetParamValue(id(2 * mSelected), v.y, false);
        }
        else
        {
            scope.SetParamValue(id(7), v.x, false);
            // When locked, the level from the press is written again, so the last point moves in
            // time only.
            scope.SetParamValue(id(8), mAttributes.mY5Locked ? mAttributes.mDrag.mPressValues.y : v.y, false);
        }
        // Rebuilt from the parameters instead of moving just the dragged point, because the points
        // after it depend on its duration as well.
        ReadPoints();
        repaint();
    }
    SmartComponent::mouseDrag(event);
}

void EnvelopeEditor::mouseUp(const juce::MouseEvent& event)
{
    // A press made while enabled always closes its gestures, also when the widget was disabled
    // during the drag: the host would otherwise keep the parameters touched.
    mAttributes.mDrag.mPressPosition = {};
    if (mSelected >= 0)
    {
        GetPressEditScope().EndPress();
        mSelected = -1;
    }
    if (!isEnabled() && !IsReactingWhenDisabled())
    {
        return;
    }
    SmartComponent::mouseUp(event);
}

void EnvelopeEditor::DrawComponent(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    std::array<juce::Point<float>, 5> p;
    // Rounded to whole pixels here, so the curve and the point markers below share exactly the
    // same positions.
    for (std::size_t k = 0; k < p.size(); ++k)
        p[k] = ToPixel(mPoints[k]).toFloat();
    juce::Path stroke;
    juce::Path fill;
    // The fill begins at the bottom left corner and runs level to the first point. The visible
    // time axis starts before 0, so that point lies a little inside the left edge.
    fill.startNewSubPath(0.0f, h);
    stroke.startNewSubPath(p[0]);
    fill.lineTo(0.0f, p[0].y);
    fill.lineTo(p[0]);
    for (std::size_t k = 1; k < 4; ++k)
    {
        stroke.lineTo(p[k]);
        fill.lineTo(p[k]);
    }
    // The control point sits 30 percent along in x but 92 percent along in y, which makes the
    // curve change fast and then flatten out. From (200, 40) to (300, 140) it is (230, 132).
    const juce::Point<float> control{p[3].x + 0.3f * std::fabs(p[4].x - p[3].x), p[3].y + 0.92f * (p[4].y - p[3].y)};
    stroke.quadraticTo(control, p[4]);
    fill.quadraticTo(control, p[4]);
    // Carries the last level on to the right edge, so the shaded area spans the full width
    // although the stroke ends at the last point.
    fill.lineTo(w, p[4].y);
    const juce::Colour colour = mAttributes.mLineColour;
    ALookAndFeel::GetInstance().DrawGlowingPath(g, stroke, h * 0.007f, h * 0.03f, colour);
    fill.lineTo(w, h);
    fill.closeSubPath();
    if (!g.isClipEmpty() && !fill.isEmpty())
    {
        // Fades from alpha 33 out of 255 at the top of the widget to fully transparent at the
        // bottom, independent of how high the curve reaches.
        g.setGradientFill(juce::ColourGradient(colour.withAlpha(static_cast<juce::uint8>(33)), 0.0f, 0.0f,
                                               colour.withAlpha(static_cast<juce::uint8>(0)), 0.0f, h, false));
        g.fillPath(fill);
    }
    const int s = mPointSize;
    for (const juce::Point<float>& point : p)
    {
        const juce::Point<int> c = point.toInt();
        const juce::Rectangle<float> box(static_cast<float>(c.x - s / 2), static_cast<float>(c.y - s / 2),
                                         static_cast<float>(s), static_cast<float>(s));
        g.setColour(colour);
        g.drawEllipse(box, h * 0.005f);
        g.setColour(colour.withAlpha(static_cast<juce::uint8>(128)));
        // The translucent disc is drawn one pixel smaller on each side, so it stays within the
        // ring.
        g.fillEllipse(box.reduced(1.0f));
    }
}

// ---- envelope mixer -----------------------------------------------------------------------------

EnvelopeMixer::Attributes EnvelopeMixer::Attributes::Read(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    Attributes a;
    // Without this attribute the list stays empty, Create loads nothing and the points are drawn
    // without images. Otherwise each point adds two consecutive paths, so entries 2k and 2k + 1
    // belong to point k; drawing relies on that order.
    if (const XmlAttribute* prefix = FindAttribute("img-path", element, style))
    {
        const std::string base = shared.SubstituteConstants(AttributeText(prefix));
        for (int k = 0; k < kPointCount; ++k)
            for (const char* state : {"Off.png", "On.png"})
                a.mImagePaths.push_back(base + std::to_string(k) + state);
    }
    a.mDrag.ReadAttributes(element, style);
    a.mComputeCoefficients = GetOptionalBoolAttribute("compute-coeff", element, style, false);
    a.mLineColour = GetOptionalColourAttribute("line-color", element, style, a.mLineColour, shared);
    a.mHighlightColour = GetOptionalColourAttribute("hl-line-color", element, style, a.mHighlightColour, shared);
    return a;
}

EnvelopeMixer::EnvelopeMixer(const std::string& name, const Attributes& attributes,
                             DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, std::vector<std::int32_t>{}, this), mAttributes(attributes),
      mIds(ids)
{
    // All ten coordinates must be bound, because ReadPoints asks for their controllers without a
    // check for -1. The message names the first one missing, for example Y1 for position 3.
    for (std::size_t i = 0; i < 10; ++i)
        if (i >= mIds.size() || mIds[i] == -1)
            throw CException(std::string("EnvelopeMixer::Create : unable to find parameter attached to ") +
                                 kMixerNames[i],
                             kMixerLocation, __LINE__);
    // The size test has to come first: it stops the evaluation before iterators up to position 14
    // are formed on a shorter list. Positions 10 to 13 receive the weights computed in WritePoint.
    if (mAttributes.mComputeCoefficients &&
        (mIds.size() < 14 || std::any_of(mIds.begin() + 10, mIds.begin() + 14, [](std::int32_t id) { return id == -1; })))
        throw CException(name + " : Envelope mixer - compute-coeff needs 14 parameters, " +
                             std::to_string(mIds.size()) + " given",
                         kMixerLocation, __LINE__);
    InitParameterControllers(mIds);
    // Registers an on and an off slot for each of the four segments, numbered from 1 in the names:
    // segment-1-hl sets flag 0 and segment-1-no-hl clears it. The flags are independent, so
    // several can be set at once.
    for (int s = 0; s < 4; ++s)
        for (const bool on : {true, false})
            RegisterSlot<void()>("segment-" + std::to_string(s + 1) + (on ? "-hl" : "-no-hl"), [this, s, on] {
                mHighlights[static_cast<std::size_t>(s)] = on;
                repaint();
            });
    SetClickOnMouseDown(true);
    ReadPoints();
}

EnvelopeMixer::~EnvelopeMixer()
{
    GetPressEditScope().EndAll();
}

std::unique_ptr<EnvelopeMixer> EnvelopeMixer::Create(const XmlNode* element, const std::string& title,
                                                     DeclarativeUI::SShared& shared)
{
    auto mixer = MakeFromElement<EnvelopeMixer>(element, title, shared);
    const std::vector<std::string>& paths = mixer->mAttributes.mImagePaths;
    // Each image is stored under its index in the path list, the same key that DrawComponent
    // builds. A path that cannot be loaded aborts the creation with an exception.
    for (std::size_t k = 0; k < paths.size(); ++k)
        if (!mixer->SetImagePath("img-path" + std::to_string(k), paths[k], true))
            throw CException("Can't find image " + paths[k] + " for envelopemixer " + title, kMixerLocation,
                             __LINE__);
    return mixer;
}

void EnvelopeMixer::ReadPoints()
{
    for (int k = 0; k < kPointCount; ++k)
        mPoints[static_cast<std::size_t>(k)] = {GetParameterControllerAt(2 * k).GetNormalizedValue(),
                                                GetParameterControllerAt(2 * k + 1).GetNormalizedValue()};
}

juce::Point<int> EnvelopeMixer::ModelToView(juce::Point<float> point) const
{
    const juce::Point<float> uv = Rotate(point, kMixerAngle, 0.7071068f);
    return {static_cast<int>((uv.x - kMixerOrigin) / kMixerSpan * static_cast<float>(getWidth() - 1) + 0.5f),
            static_cast<int>((uv.y - kMixerOrigin) / kMixerSpan * static_cast<float>(getHeight() - 1) + 0.5f)};
}

// Undoes ModelToView with the opposite angle and the reciprocal scale, 1.4142 for 0.7071. The size
// is raised to at least 1 so that a widget without an area does not divide by zero.
juce::Point<float> EnvelopeMixer::ViewToModel(juce::Point<float> pixel) const
{
    const float w = static_cast<float>(std::max(1, getWidth()));
    const float h = static_cast<float>(std::max(1, getHeight()));
    return Rotate({pixel.x / w * kMixerSpan + kMixerOrigin, pixel.y / h * kMixerSpan + kMixerOrigin}, -kMixerAngle,
                  1.4142135f);
}

void EnvelopeMixer::UpdateViewFromModel(std::int32_t)
{
    ReadPoints();
    repaint();
}

void EnvelopeMixer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    int w = 0;
    int h = 0;
    // The image size is kept as a fraction of the widget's size at this moment, so the markers
    // grow and shrink with it: 25 pixels in a width of 200 is 0.125, which becomes 50 at a width
    // of 400. An empty widget is skipped to avoid dividing by zero.
    if (GetImageSize("img-path0", w, h) && getWidth() > 0 && getHeight() > 0)
        mRelativeImageSize = {static_cast<float>(w) / static_cast<float>(getWidth()),
                              static_cast<float>(h) / static_cast<float>(getHeight())};
}

void EnvelopeMixer::WritePoint(int k, juce::Point<float> values)
{
    DeclarativeUI::PressEditScope& scope = GetPressEditScope();
    scope.SetParamValue(mIds[static_cast<std::size_t>(2 * k)], values.x, false);
    scope.SetParamValue(mIds[static_cast<std::size_t>(2 * k + 1)], values.y, false);
    if (!mAttributes.mComputeCoefficients)
        return;
    // The weights follow the position just written, so they never lag one drag step behind it;
    // they are plain writes, outside any gesture and without notifying the view.
    const float x = values.x;
    const float y = values.y;
    // Bilinear weights of the corners (0, 0), (1, 0), (1, 1) and (0, 1), in that order; they add
    // up to 1. For x = 0.25 and y = 0.5 they are 0.375, 0.125, 0.125 and 0.375.
    const float weights[] = {(1.0f - x) * (1.0f - y), x * (1.0f - y), x * y, (1.0f - x) * y};
    for (std::size_t i = 0; i < 4; ++i)
        SetParamValue(mIds[10 + i], weights[i], false);
}

void EnvelopeMixer::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled() && !IsReactingWhenDisabled())
    {
        return;
    }
    const juce::Point<float> at = ViewToModel(event.position);
    mSelected = RelativePointDrag::Nearest(mPoints, at, kMixerHitThreshold);
    if (mSelected >= 0)
    {
        GetPressEditScope().BeginPress();
        // Both coordinates are parameters in their own right here, so the cached point can serve
        // directly as the starting values, unlike the editor's summed times.
        mAttributes.mDrag.Press(event, at, mPoints[static_cast<std::size_t>(mSelected)]);
        repaint();
    }
    SmartComponent::mouseDown(event);
}

void EnvelopeMixer::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled() && !IsReactingWhenDisabled())
    {
        return;
    }
    if (mSelected >= 0)
    {
        // The offset is taken after undoing the rotation, so a horizontal move changes both
        // coordinates. In a widget 580 pixels wide, 50 pixels to the right are 0.1 of the view
        // and, at precision -1, raise x and y by 0.1 each; moving down lowers x and raises y.
        WritePoint(mSelected, mAttributes.mDrag.ValuesAt(ViewToModel(event.position)));
        ReadPoints();
        repaint();
    }
    SmartComponent::mouseDrag(event);
}

void EnvelopeMixer::mouseUp(const juce::MouseEvent& event)
{
    // As the editor's: the gestures of a press close even when the widget was disabled meanwhile.
    mAttributes.mDrag.mPressPosition = {};
    if (mSelected >= 0)
    {
        GetPressEditScope().EndPress();
        mSelected = -1;
        // The choice of marker image depends on the selection, so clearing it has to be painted;
        // the editor draws its points alike and needs no repaint here.
        repaint();
    }
    if (!isEnabled() && !IsReactingWhenDisabled())
    {
        return;
    }
    SmartComponent::mouseUp(event);
}

// When several flags are set, the lowest segment wins, so at most one line is drawn highlighted;
// -1 means none is.
int EnvelopeMixer::GetHighlightedSegment() const
{
    for (int s = 0; s < 4; ++s)
        if (mHighlights[static_cast<std::size_t>(s)])
            return s;
    return -1;
}

void EnvelopeMixer::DrawComponent(juce::Graphics& g)
{
    const float thickness = static_cast<float>(getHeight()) * 0.007f;
    const int highlighted = GetHighlightedSegment();
    for (int s = 0; s < 4; ++s)
    {
        g.setColour(s == highlighted ? mAttributes.mHighlightColour : mAttributes.mLineColour);
        // Segment s joins points s and s + 1, so four lines link the five points in index order
        // and the shape is left open.
        g.drawLine(juce::Line<float>(ModelToView(mPoints[static_cast<std::size_t>(s)]).toFloat(),
                                     ModelToView(mPoints[static_cast<std::size_t>(s + 1)]).toFloat()),
                   thickness);
    }
    const int w = static_cast<int>(static_cast<float>(getWidth()) * mRelativeImageSize.x);
    const int h = static_cast<int>(static_cast<float>(getHeight()) * mRelativeImageSize.y);
    // Drawn after the lines so that the markers cover the line ends. A point whose image is not
    // valid is skipped, while its lines remain.
    for (int k = 0; k < kPointCount; ++k)
    {
        const juce::Image image = GetImage("img-path" + std::to_string(k == mSelected ? 2 * k : 2 * k + 1));
        if (!image.isValid())
            continue;
        const juce::Point<int> c = ModelToView(mPoints[static_cast<std::size_t>(k)]);
        g.drawImage(image, c.x - w / 2, c.y - h / 2, w, h, 0, 0, image.getWidth(), image.getHeight());
    }
}

void AddEnvelopesWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    AddEnvelopeEditorWidgetCreators(builder);
    builder.AddWidgetCreators(
        {{EnvelopeEditor::kTag, &CreateWidgetWithOwnChildren<EnvelopeEditor>}, {EnvelopeMixer::kTag, &CreateWidgetOf<EnvelopeMixer>}});
}

} // namespace Corvane::JuceCorvaneLib
