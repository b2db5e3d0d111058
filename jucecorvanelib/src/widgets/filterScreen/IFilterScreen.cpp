/*
 * Turns filter parameters into a response curve and paints it through OpenGL or a JUCE graphics
 * context. Parameter changes are stored and mark the curve dirty; the next paint calls
 * RebuildCurveIfNeeded, which asks the derived class for values through ComputeResponse and
 * converts them to the geometry both painters share. The attributes must be read before parameter
 * values arrive, because they decide the cutoff range and the frequency axis. Mouse drags write to
 * parameters and do not touch the curve directly.
 */
#include "jucecorvanelib/src/widgets/filterScreen/IFilterScreen.h"

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/GLGeometry.h"
#include "jucecorvanelib/src/graphics/GLHelpers.h"
#include "jucecorvanelib/src/graphics/IDrawable.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{
const std::vector<std::string> kBaseRoles{"Cutoff", "Cutoff_Cont", "Resonance", "Resonance_Cont"};

/// Height share below which the fill fades out completely.
constexpr float kFillFloor = 0.15f;
/// Depth of the inner shadows along the edges, before the UI scale.
constexpr float kShadowWidth = 30.0f;

// Takes x, y pairs in one flat array and draws nothing for fewer than two points. It needs a
// current OpenGL context.
void DrawTriangleStrip(const std::vector<float>& strip)
{
    using namespace juce::gl;
    if (strip.size() < 4)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, strip.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(strip.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
}
} // namespace

ParamListInfo IFilterScreen::WithRoles(ParamListInfo&& info, const std::vector<std::string>& roles)
{
    // Inserting at the front makes nested calls stack up: the derived constructor adds its names
    // first, then this class puts the four base names before them. Base roles therefore keep the
    // lowest positions and model roles follow from kFirstModelRole.
    info.mRoleNames.insert(info.mRoleNames.begin(), roles.begin(), roles.end());
    return std::move(info);
}

IFilterScreen::IFilterScreen(const std::string& name, IParameterControllerGenerator* generator, ParamListInfo&& info)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, WithRoles(std::move(info), kBaseRoles)),
      mDbRange(kDefaultDbMin, kDefaultDbMax, MappingTools::kMappingLinear, 1.0f),
      mPhaseRange(-kPhaseLimit, kPhaseLimit, MappingTools::kMappingLinear, 1.0f)
{
    SetOpenGLRendered(true);
    // Can be read here because it depends on the bindings alone; the cutoff range waits for the
    // attributes, which may override it.
    mResonanceRange = RangeOfRoles(kResonanceCont, kResonance, MappedRange());
    // The colour is applied while painting, so a repaint is enough and the curve is not marked
    // dirty.
    RegisterSlot<void(const std::string&)>("SetAlphaColor", [this](const std::string& text) {
        mAlphaColour = ColourFromHexString(text);
        TriggerOpenGLRepaint();
        repaint();
    });
}

IFilterScreen::~IFilterScreen() = default;

// Gives -1 for a role beyond the list, the same value an unbound role has, so callers need one
// test for both.
std::int32_t IFilterScreen::RoleId(int role) const noexcept
{
    const std::vector<std::int32_t>& ids = GetRoleParamIds();
    return role >= 0 && static_cast<std::size_t>(role) < ids.size() ? ids[static_cast<std::size_t>(role)] : -1;
}

float IFilterScreen::NormalizedValue(std::int32_t paramId)
{
    return GetParameterController(paramId).GetNormalizedValue();
}

MappedRange IFilterScreen::RangeOfRoles(int first, int second, const MappedRange& fallback)
{
    // Only a bound role is asked: the controller lookup of an unbound id would answer with
    // another parameter of the screen.
    for (const int role : {first, second})
        if (IsBound(role))
            return GetParameterController(RoleId(role)).GetMapping();
    return fallback;
}

MappedRange IFilterScreen::LookedUpRangeOfRoles(int first, int second)
{
    return GetParameterController(RoleId(IsBound(first) ? first : second)).GetMapping();
}

// Carries the resonance over as a position: it is normalized in its own range and then mapped into
// the Q range of the model. This lets each filter mode have its own Q limits under one resonance
// parameter.
float IFilterScreen::QFromResonance(const MappedRange& qRange) const noexcept
{
    return qRange.NormalizedToValue(mResonanceRange.ToNormalized(mResonance));
}

void IFilterScreen::ReadFilterScreenAttributes(const XmlNode* element, SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    const auto number = [&](const char* name, float fallback) {
        return XMLUtils::GetFloatAttributeWithMax(name, element, style, fallback, constants, FLT_MAX);
    };
    mDrawShadows = GetOptionalBoolAttributeOrConstant("draw-shadows", element, style, mDrawShadows, constants);
    mDrawGlow = GetOptionalBoolAttributeOrConstant("draw-glow", element, style, mDrawGlow, constants);
    const float top = number("dB-scale-max", kDefaultDbMax);
    const float bottom = number("dB-scale-min", kDefaultDbMin);
    SetDbRange(bottom, top);
    mAdaptiveYAxis = GetOptionalBoolAttributeOrConstant("adaptative-y-axis", element, style, mAdaptiveYAxis, constants);
    // Taken after SetDbRange so that it holds the configured top, which RebuildCurveIfNeeded uses
    // as the lowest top an adaptive scale may have.
    if (mAdaptiveYAxis)
        mAdaptiveTop = mDbRange.GetMax();
    const float fmax = number("freq-max", 20000.0f);
    const float fmin = number("freq-min", 20.0f);
    mAxis.Set(fmin, fmax);
    const bool defaultMapping =
        GetOptionalBoolAttributeOrConstant("default-cutoff-mapping", element, style, false, constants);
    mLineThickness = number("line-thickness", 4.0f);
    mPrettyAlphaAmount = number("pretty-alpha-amount", 0.4f);
    mAlphaColour = GetOptionalColourAttribute("alpha-color", element, style, mAlphaColour, shared);

    // The wide default range also serves a screen with no cutoff parameter at all. Otherwise the
    // "_Cont" parameter is preferred, as for the resonance.
    if (defaultMapping || (!IsBound(kCutoffCont) && !IsBound(kCutoff)))
        mCutoffRange = MappedRange(20.0f, 20000.0f, MappingTools::kMappingExponential, 6.0f);
    else
        mCutoffRange = RangeOfRoles(kCutoffCont, kCutoff, MappedRange());
}

// Ignores an empty or reversed range, and one with a NaN limit, because the comparison is negated.
// The default pair is ignored too, so absent attributes leave a range set by a derived constructor
// in place. It does not mark the curve dirty, which lets ComputeResponse call it in the middle of
// a rebuild.
void IFilterScreen::SetDbRange(float min, float max)
{
    if (!(min < max) || (min == kDefaultDbMin && max == kDefaultDbMax))
        return;
    mDbRange = MappedRange(min, max, MappingTools::kMappingLinear, 1.0f);
}

std::int32_t IFilterScreen::GetHorizontalDragParameterId()
{
    return RoleId(kCutoffCont);
}

std::int32_t IFilterScreen::GetVerticalDragParameterId()
{
    return RoleId(kResonanceCont);
}

// Both repaint calls are made, since the curve can be shown by the OpenGL renderer or by the
// component painter.
void IFilterScreen::Invalidate()
{
    mDirty = true;
    ++mFrameRequests;
    TriggerOpenGLRepaint();
    repaint();
}

// Converts and stores one parameter, and asks for a frame only when a rebuild is due. The value -1
// stands for an unbound role and must be dropped first, or it would match the first unbound role
// compared below.
void IFilterScreen::UpdateViewFromModel(std::int32_t paramId)
{
    if (paramId == -1)
        return;
    const float value = NormalizedValue(paramId);
    if (paramId == RoleId(kCutoff))
    {
        const float cutoff = mCutoffRange.NormalizedToValue(value);
        if (cutoff != mCutoff)
            mDirty = true;
        mCutoff = cutoff;
    }
    else if (paramId == RoleId(kResonance))
    {
        const float resonance = mResonanceRange.NormalizedToValue(value);
        if (resonance != mResonance)
        {
            mDirty = true;
            // Resonance changes the height of the curve, so an adaptive scale is refitted; a
            // cutoff change does not request that.
            mAdaptiveRecompute = true;
        }
        mResonance = resonance;
    }
    else if (paramId == RoleId(kCutoffCont) || paramId == RoleId(kResonanceCont))
        return; // only moved, never drawn
    else
    {
        bool changed = false;
        OnModelParameterChanged(paramId, changed);
        // Combined with the old flag, so an unchanged parameter cannot cancel a rebuild that is
        // still waiting.
        mDirty = mDirty || changed;
    }
    // A rebuild still pending (a model marked it without a frame) asks for one here too.
    if (mDirty)
        Invalidate();
}

void IFilterScreen::UpdateAfterChildrenLoading()
{
    if (IsBound(kCutoff))
        UpdateViewFromModel(RoleId(kCutoff));
    if (IsBound(kResonance))
        UpdateViewFromModel(RoleId(kResonance));
    // The model's roles too: a screen must not show its initial values (a comb at 0 Hz) until
    // the user first moves a parameter.
    const std::vector<std::int32_t>& ids = GetRoleParamIds();
    for (std::size_t role = kFirstModelRole; role < ids.size(); ++role)
        if (ids[role] != -1)
            UpdateViewFromModel(ids[role]);
}

void IFilterScreen::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // Two samples per pixel: a width of 400 gives 800 frequencies at positions 0 to 799/800 of the
    // axis. They depend on the width, so each layout recomputes them and forces a rebuild.
    const std::size_t n = 2 * static_cast<std::size_t>(std::max(0, getWidth()));
    mFrequencies.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        mFrequencies[i] = mAxis.PositionToFrequency(static_cast<float>(i) / static_cast<float>(n));
    Invalidate();
}

// Returns a height measured upwards from the bottom edge. On a scale of -20 to 20 with a height of
// 100, the value 0 gives 50.
float IFilterScreen::ValueToY(float value) const noexcept
{
    const MappedRange& scale = mShowPhase ? mPhaseRange : mDbRange;
    const auto height = static_cast<float>(getHeight());
    // Written as a negation so that NaN, which fails every comparison, is also sent below the view
    // instead of reaching the geometry. Values off the scale go a margin past the edge, so the
    // line leaves the picture and does not run along its border.
    if (!(value >= scale.GetMin()))
        return -kOutsideMargin;
    if (value > scale.GetMax())
        return height + kOutsideMargin;
    return scale.ToNormalized(value) * height;
}

// Does nothing while the stored geometry is current, so both painters can call it on each paint.
// An empty line strip forces a build even when nothing is marked dirty.
void IFilterScreen::RebuildCurveIfNeeded()
{
    if (!mDirty && !mLineStrip.empty())
        return;
    mDirty = false;
    ++mRebuilds;
    const std::size_t n = mFrequencies.size();
    // The zeros are part of the contract with ComputeResponse, as some models add to the values or
    // leave them alone.
    mValues.assign(n, 0.0f);
    // Has to come before any use of ValueToY, because a model may change the dB range here.
    ComputeResponse(mFrequencies, mValues);
    if (mAdaptiveYAxis && mAdaptiveRecompute && n > 0)
    {
        float largest = mValues.front();
        for (const float v : mValues)
            if (v > largest)
                largest = v;
        // Leaves 3 dB above the highest point but never goes below the configured top: with a top
        // of 20, a peak of 25 gives 28 and a peak of 10 gives 20.
        SetDbRange(mDbRange.GetMin(), std::max(largest + 3.0f, mAdaptiveTop));
    }
    mAdaptiveRecompute = false;

    GLPolyline points(n);
    // x counts samples, so it runs at two units per pixel; both painters have to allow for that.
    for (std::size_t i = 0; i < n; ++i)
        points[i] = {static_cast<float>(i), ValueToY(mValues[i])};
    const float scale = GetScale();
    GLPolyline strip;
    BuildThickLineStrip(points, strip, scale * mLineThickness);
    ToFlatPointArray(strip, mLineStrip);
    mGlowStrip.clear();
    if (mDrawGlow)
    {
        // The glow is drawn from the same points with three times the line thickness.
        BuildThickLineStrip(points, strip, scale * 3.0f * mLineThickness);
        ToFlatPointArray(strip, mGlowStrip);
    }
    mFillPolygon.clear();
    if (n == 0)
        return;
    ToFlatPointArray(points, mFillPolygon);
    const float right = 2.0f * static_cast<float>(getWidth());
    // Closes the outline along the bottom edge: bottom right, bottom left, then up to the first
    // point. These three points follow the n curve points, so DrawComponent can read the curve
    // from the front of the array.
    mFillPolygon.insert(mFillPolygon.end(), {right, 0.0f, 0.0f, 0.0f, 0.0f, points.front().y});
}

// Transparent white stands for "no colour set" and selects the foreground. The alpha of the chosen
// colour is replaced by the configured amount, so 0.4 becomes 102 of 255.
juce::Colour IFilterScreen::FillColour(juce::Colour foreground) const noexcept
{
    const juce::Colour colour = mAlphaColour == juce::Colour(0x00FFFFFFu) ? foreground : mAlphaColour;
    const auto alpha = static_cast<std::uint8_t>(std::lround(std::clamp(mPrettyAlphaAmount, 0.0f, 1.0f) * 255.0f));
    return colour.withAlpha(alpha);
}

void IFilterScreen::RenderOpenGL()
{
    using namespace juce::gl;
    if (IDrawable::FindOwnerComponent(*this) == nullptr)
        return;
    ADrawable& drawable = GetCurrentDrawable();
    const juce::Colour foreground = drawable.Foreground().GetColour();
    // Must precede the zero line below, since a rebuild can change mDbRange.
    RebuildCurveIfNeeded();
    const float w = 2.0f * static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float scale = GetScale();

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Matches the units of the curve: two per pixel across, and y growing upwards from the bottom.
    // The previous matrices are pushed first and restored at the end, so a return added in between
    // would leave the stacks unbalanced.
    glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    const float zero = mDbRange.ToNormalized(0.0f) * h;
    GLFillRectangle({0.0f, zero - 1.0f, w, 1.0f}, drawable.Background().GetColour());

    const juce::Colour fill = FillColour(foreground);
    // The quad spans the full width, and the stencil keeps only the part under the curve. Its
    // alpha fades from full at the top edge to zero at the fill floor.
    GLFillPolygonWithStencil(mFillPolygon, [&] {
        glBegin(GL_QUADS);
        GLSetColour(fill);
        glVertex2f(0.0f, h);
        glVertex2f(w, h);
        GLSetColour(fill.withAlpha(static_cast<std::uint8_t>(0)));
        glVertex2f(w, kFillFloor * h);
        glVertex2f(0.0f, kFillFloor * h);
        glEnd();
    });

    if (mDrawGlow)
    {
        mGlow.SetSigmaFactor(8.0f * scale);
        mGlow.SetGlowMultiplier(1.0f);
        mGlow.Render(GetRenderState(), {0.0f, 0.0f, w, h}, [&] {
            GLSetColour(foreground);
            DrawTriangleStrip(mGlowStrip);
        });
    }

    GLSetColour(foreground);
    // Drawn after the fill and the glow so that the sharp line stays on top.
    DrawTriangleStrip(mLineStrip);

    if (mDrawShadows)
    {
        const float s = kShadowWidth * scale;
        GLDrawEdgeShade(w, h, 2.0f * s, s);
    }

    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    CheckGLErrors("jucecorvanelib/src/widgets/filterScreen/IFilterScreen");
}

void IFilterScreen::OpenGLContextClosing()
{
    SmartComponent::OpenGLContextClosing();
    // The frame buffers belong to the closing context, so they have to go while it still exists.
    mGlow.ReleaseFrameBuffers();
}

// Paints the same picture as RenderOpenGL from the same stored geometry, but with JUCE paths and
// gradients.
void IFilterScreen::DrawComponent(juce::Graphics& g)
{
    ADrawable& drawable = GetCurrentDrawable();
    drawable.DrawBackground(g);
    RebuildCurveIfNeeded();
    const auto width = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // Without an area or a single curve point there is nothing to trace, yet the border is still
    // drawn.
    if (width <= 0.0f || h <= 0.0f || mFillPolygon.size() < 6)
    {
        drawable.DrawBorder(g);
        return;
    }
    // Curve units are two per pixel with y upwards; the picture has y downwards.
    const auto toPicture = [h](float x, float y) { return juce::Point<float>(0.5f * x, h - y); };
    const juce::Colour foreground = drawable.Foreground().GetColour();

    g.setColour(drawable.Background().GetColour());
    const float zero = mDbRange.ToNormalized(0.0f) * h;
    g.fillRect(juce::Rectangle<float>(0.0f, h - zero, width, 1.0f));

    // Limits the loop to the curve itself; the closing points of the fill polygon are left out
    // because the line must not run along the bottom edge. The area path is closed separately
    // below.
    const std::size_t n = mValues.size();
    juce::Path curve;
    juce::Path area;
    for (std::size_t i = 0; i < n; ++i)
    {
        const juce::Point<float> p = toPicture(mFillPolygon[2 * i], mFillPolygon[2 * i + 1]);
        if (i == 0)
        {
            curve.startNewSubPath(p);
            area.startNewSubPath(p);
        }
        else
        {
            curve.lineTo(p);
            area.lineTo(p);
        }
    }
    area.lineTo(width, h);
    area.lineTo(0.0f, h);
    area.closeSubPath();
    const juce::Colour fill = FillColour(foreground);
    // Ends at 85 percent of the height from the top, which is the same level as the 15 percent
    // floor measured from the bottom in OpenGL.
    g.setGradientFill(juce::ColourGradient(fill, 0.0f, 0.0f, fill.withAlpha(static_cast<std::uint8_t>(0)), 0.0f,
                                           (1.0f - kFillFloor) * h, false));
    g.fillPath(area);

    g.setColour(foreground);
    g.strokePath(curve, juce::PathStrokeType(0.5f * GetScale() * mLineThickness));

    if (mDrawShadows)
    {
        const float s = kShadowWidth * GetScale();
        // 153 of 255 is 60 percent black; each of the four strips fades from this at its edge to
        // clear over the width s.
        const juce::Colour dark = juce::Colours::black.withAlpha(static_cast<std::uint8_t>(153));
        const juce::Colour clear = juce::Colours::black.withAlpha(static_cast<std::uint8_t>(0));
        g.setGradientFill(juce::ColourGradient(dark, 0.0f, 0.0f, clear, s, 0.0f, false));
        g.fillRect(juce::Rectangle<float>(0.0f, 0.0f, s, h));
        g.setGradientFill(juce::ColourGradient(dark, width, 0.0f, clear, width - s, 0.0f, false));
        g.fillRect(juce::Rectangle<float>(width - s, 0.0f, s, h));
        g.setGradientFill(juce::ColourGradient(dark, 0.0f, 0.0f, clear, 0.0f, s, false));
        g.fillRect(juce::Rectangle<float>(0.0f, 0.0f, width, s));
        g.setGradientFill(juce::ColourGradient(dark, 0.0f, h, clear, 0.0f, h - s, false));
        g.fillRect(juce::Rectangle<float>(0.0f, h - s, width, s));
    }
    drawable.DrawBorder(g);
}

void IFilterScreen::mouseDown(const juce::MouseEvent& event)
{
    // Edits left from an earlier press are ended before a new one begins, so presses do not
    // overlap.
    GetPressEditScope().EndAll();
    GetPressEditScope().BeginPress();
    mDrag.Press({juce::roundToInt(event.position.x), juce::roundToInt(event.position.y)});
    // Lets a drag continue past the screen border; mouseUp puts the pointer back.
    event.source.enableUnboundedMouseMovement(true);
}

void IFilterScreen::mouseDrag(const juce::MouseEvent& event)
{
    Drag(event);
}

// Each step changes one parameter, chosen by the direction of the move. A move that yields no
// step, or a direction with no bound parameter, is ignored.
void IFilterScreen::Drag(const juce::MouseEvent& event)
{
    const auto move = mDrag.Drag({juce::roundToInt(event.position.x), juce::roundToInt(event.position.y)});
    if (!move)
        return;
    const std::int32_t id = move->mHorizontal ? GetHorizontalDragParameterId() : GetVerticalDragParameterId();
    if (id == -1)
        return;
    // The step starts from the parameter's present normalized value, so the drag also follows
    // changes made elsewhere.
    GetPressEditScope().SetParamValue(id, ScreenDrag::Step(NormalizedValue(id), move->mDelta), true);
}

void IFilterScreen::mouseUp(const juce::MouseEvent& event)
{
    mDrag.Release();
    GetPressEditScope().EndPress();
    // Unbounded movement can leave the pointer far away, so it returns to the point where the
    // button went down.
    MoveMouseToPosition(event, localPointToGlobal(event.getMouseDownPosition()).roundToInt());
}

} // namespace Corvane::JuceCorvaneLib
