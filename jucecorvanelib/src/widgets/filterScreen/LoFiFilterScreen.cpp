/*
 * Draws a spectrum with two low-pass curves and a marker at half the sampling rate laid over it.
 * Parameter changes land in UpdateViewFromModel, which stores the plain state and raises a rebuild
 * flag per curve; the geometry itself is made at the next RenderOpenGL, before anything is drawn.
 * The curves depend on the analysis' column edges, the component's height and half the rate, so a
 * change of size or rate flags them again. Create must run ReadSpectrumAttributes after
 * construction, and dragging writes the rate and the jitter back through the press edit scope.
 */
#include "jucecorvanelib/src/widgets/filterScreen/LoFiFilterScreen.h"

#include "basictools/common/CException.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/graphics/GLHelpers.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kLoFiFilterScreenSource = "jucecorvanelib/src/widgets/filterScreen/LoFiFilterScreen";
// Passed as the upper limit of the thickness attributes, which leaves them without a practical
// maximum.
constexpr float kLargestFloat = std::numeric_limits<float>::max();

const char* const kStreamRoles[] = {"audio-input", "audio-output"};
// The order must match the Role enum: Create stores the ids in this order, and the code then
// indexes mFilterIds by Role and turns a position back into a Role.
const char* const kFilterRoles[] = {"freq",           "freq-cont",       "jitter",          "pre-filter-on",
                                    "pre-filter-freq", "post-filter-on", "post-filter-freq"};

[[noreturn]] void Fail(const std::string& text, int line)
{
    throw CException(text, kLoFiFilterScreenSource, line);
}

// Time in units of 100 ns, so one second is 10,000,000 ticks. The steady clock never runs
// backwards, which keeps the idle delay right when the wall clock is changed.
std::int64_t SystemTicks()
{
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Scales the existing alpha instead of replacing it, so a translucent colour from the XML stays
// proportionally translucent. Opaque 255 at factor 0.25 gives 63.75, rounded to 64.
juce::Colour ScaledAlpha(juce::Colour colour, float factor)
{
    const float alpha = std::round(static_cast<float>(colour.getAlpha()) * factor);
    // The cast to an 8-bit integer picks the 0..255 overload of withAlpha; a float would be read
    // as 0..1.
    return colour.withAlpha(static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 255.0f)));
}

/// The "-4..+4 octaves" reading of a cutoff offset parameter.
float Octaves(float normalised)
{
    // 0 gives -4, 0.5 gives 0 and 0.75 gives +2 octaves.
    return (normalised * 2.0f - 1.0f) * 4.0f;
}
} // namespace

LoFiFilterScreen::LoFiFilterScreen(const std::string& name, IParameterControllerGenerator* generator,
                                   std::vector<std::int32_t> streamIds, std::vector<std::int32_t> filterIds)
    : Spectrum(name, generator, std::move(streamIds), 4.0f), ISmartComponentListener(name),
      mFilterIds(std::move(filterIds)), mClock(&SystemTicks)
{
    // Opaque white for the marker and opaque blue for the curves hold until the attributes are
    // read.
    mNyquistColours.mNormal = juce::Colour(0xFFFFFFFFu);
    mNyquistColours.mOwner = this;
    mCurveColours.mNormal = juce::Colour(0xFF0000FFu);
    mCurveColours.mOwner = this;
    // Uses the member because the filterIds argument has already been moved from.
    InitParameterControllers(mFilterIds);
    RegisterSlot<void(const std::string&)>("SetDisplayMode", [this](const std::string& mode) { SetDisplayMode(mode); });
}

SmartComponent* LoFiFilterScreen::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    // The ids are looked up by role name, so the order of the parameters in the XML does not
    // matter.
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    const auto idOf = [&](const char* role) {
        const auto it = std::find(parameters.mParamNames.begin(), parameters.mParamNames.end(), role);
        // Each role is required. A missing one throws here, before the screen is constructed and
        // before the end iterator could be used as an index.
        if (it == parameters.mParamNames.end())
            Fail(std::string(role) + " param not defined", __LINE__);
        return parameters.mParamIds[static_cast<std::size_t>(it - parameters.mParamNames.begin())];
    };
    std::vector<std::int32_t> streamIds;
    for (const char* role : kStreamRoles)
        streamIds.push_back(idOf(role));
    std::vector<std::int32_t> filterIds;
    for (const char* role : kFilterRoles)
        filterIds.push_back(idOf(role));
    // Held by a unique_ptr so that an exception while the attributes are read frees the screen;
    // release() then hands ownership to the caller.
    auto screen = std::make_unique<LoFiFilterScreen>(name, shared.mParameterControllerGenerator, std::move(streamIds),
                                                     std::move(filterIds));
    // The 2 is the number of entries in kStreamRoles.
    screen->ReadSpectrumAttributes(element, name, shared, 2);
    return screen.release();
}

void LoFiFilterScreen::ReadSpectrumAttributes(const XmlNode* element, const std::string& name, SShared& shared,
                                              std::size_t streamCount)
{
    Spectrum::ReadSpectrumAttributes(element, name, shared, streamCount);
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    ReadStateColours(mNyquistColours, "nyquist-color", element, style, shared, this);
    ReadStateColours(mCurveColours, "filter-curve-color", element, style, shared, this);
    mNyquistThickness =
        XMLUtils::GetFloatAttributeWithMax("nyquist-thickness", element, style, 1.5f, constants, kLargestFloat);
    mFilterCurveThickness =
        XMLUtils::GetFloatAttributeWithMax("filter-curve-thickness", element, style, 2.0f, constants, kLargestFloat);
}

// ---- parameters ------------------------------------------------------------------------------

float LoFiFilterScreen::Normalised(Role role) const
{
    // The const_cast lets this lookup be used from const methods; only the value is read.
    return const_cast<LoFiFilterScreen*>(this)->GetParameterController(mFilterIds[role]).GetNormalizedValue();
}

float LoFiFilterScreen::Plain(Role role) const
{
    // A discrete parameter gives its item index unmapped; a continuous one has its 0..1 position
    // converted by its mapping.
    auto& controller = const_cast<LoFiFilterScreen*>(this)->GetParameterController(mFilterIds[role]);
    if (controller.IsDiscrete())
        return static_cast<float>(controller.GetItemIndex());
    return controller.GetMapping().NormalizedToValue(controller.GetNormalizedValue());
}

void LoFiFilterScreen::UpdateViewFromModel(std::int32_t paramId)
{
    // An id outside the filter list becomes kRoleCount and falls to the default branch, which
    // passes it to the base. If one id were bound to two roles, only the first would be found.
    const auto it = std::find(mFilterIds.begin(), mFilterIds.end(), paramId);
    const auto role = it == mFilterIds.end() ? kRoleCount : static_cast<Role>(it - mFilterIds.begin());
    const auto switchFilter = [&](bool& current, bool& rebuild) {
        const bool on = Normalised(role) > 0.5f;
        if (on == current)
            return;
        // Switching on forces a rebuild because changes made while the filter was off did not
        // request one. Switching off drops a pending rebuild, as the curve is no longer drawn.
        current = on;
        rebuild = on;
        TriggerOpenGLRepaint();
    };
    const auto moveFilter = [&](float& current, bool on, bool& rebuild) {
        const float octaves = Octaves(Normalised(role));
        if (octaves == current)
            return;
        // The new offset is stored even when the filter is off, so the curve built at switch-on
        // uses it.
        rebuild = on;
        current = octaves;
    };
    switch (role)
    {
    case kPreOn:
        switchFilter(mPreOn, mRebuildPre);
        break;
    case kPostOn:
        switchFilter(mPostOn, mRebuildPost);
        break;
    case kPreFreq:
        moveFilter(mPreOctaves, mPreOn, mRebuildPre);
        break;
    case kPostFreq:
        moveFilter(mPostOctaves, mPostOn, mRebuildPost);
        break;
    case kFreq:
        // Half the sampling rate: 44100 gives 22050. Both cutoffs are offsets from this value, so
        // each enabled curve has to be rebuilt with it.
        mNyquist = Plain(kFreq) * 0.5f;
        mRebuildPre = mPreOn;
        mRebuildPost = mPostOn;
        break;
    default:
        // The streams; the rate's continuous twin and the jitter only move with the mouse.
        Spectrum::UpdateViewFromModel(paramId);
        break;
    }
    if (mRebuildPre || mRebuildPost)
        TriggerOpenGLRepaint();
}

void LoFiFilterScreen::UpdateAfterChildrenLoading()
{
    Spectrum::UpdateAfterChildrenLoading();
    // The filters as they stand, not only after the first change: a screen built over a running
    // effect must not draw the full-band rate until the user moves something.
    for (const std::int32_t id : std::vector<std::int32_t>(mFilterIds))
        UpdateViewFromModel(id);
}

void LoFiFilterScreen::UpdateChildrenBounds()
{
    Spectrum::UpdateChildrenBounds();
    // The points are laid out per column and scaled by the height, so old strips no longer fit. A
    // filter that is off needs no flag, since switching it on sets one.
    mRebuildPre = mPreOn;
    mRebuildPost = mPostOn;
}

// ---- display mode and timer ------------------------------------------------------------------

void LoFiFilterScreen::SetDisplayMode(const std::string& mode)
{
    if (mode == "idle")
    {
        // The mode goes back to idle on the timer, so a quick hover over another control does
        // not make the highlight flicker.
        mIdlePending = true;
        mIdleStamp = mClock();
    }
    else if (mode == "pre-filter" || mode == "post-filter")
    {
        // Any other mode string is ignored and leaves the current mode as it is.
        mMode = mode == "pre-filter" ? kPreFilter : kPostFilter;
        TriggerOpenGLRepaint();
    }
}

void LoFiFilterScreen::timerCallback()
{
    // The marker stays hidden until the analysis has column edges; from then on this method leaves
    // it shown.
    if (!mShowNyquist && !mAnalysis.GetColumnEdges().empty())
        mShowNyquist = true;
    if (mIdlePending && mClock() - mIdleStamp >= kIdleDelayTicks)
    {
        mIdlePending = false;
        mMode = kIdle;
        TriggerOpenGLRepaint();
    }
    Spectrum::timerCallback();
}

// ---- curves and drawing ----------------------------------------------------------------------

std::vector<juce::Point<float>> LoFiFilterScreen::BuildFilterCurve(float octaves) const
{
    const SpectrumSettings& settings = mAnalysis.Settings();
    // The cutoff is the offset applied to half the rate, limited to the displayed range: with
    // 22050, -1 octave gives 11025, while +4 gives 352800 and is cut to the maximum frequency.
    const double fc = std::clamp(std::exp2(static_cast<double>(octaves)) * mNyquist,
                                 static_cast<double>(settings.mMinFrequency), static_cast<double>(settings.mMaxFrequency));
    const double fc4 = fc * fc * fc * fc;
    const double height = getHeight();
    const std::vector<float>& edges = mAnalysis.GetColumnEdges();
    std::vector<juce::Point<float>> points;
    points.reserve(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i)
    {
        const double f = edges[i];
        // The ratio is the squared magnitude of a second-order Butterworth low-pass, and y grows
        // upwards. Well below the cutoff the logarithm is near 0 and y is 0.9 of the height; at
        // the cutoff it is log10(0.5), giving about 0.45 of the height. The curve crosses 0 at
        // about 1.31 times the cutoff and goes negative beyond it.
        const double y = 0.9 * height * (1.6666667 * std::log10(fc4 / (f * f * f * f + fc4)) + 1.0);
        points.emplace_back(static_cast<float>(i), static_cast<float>(y));
    }
    return points;
}

void LoFiFilterScreen::RebuildCurvesIfNeeded()
{
    const float thickness = GetScale() * mFilterCurveThickness;
    if (mRebuildPre)
        BuildStrip(BuildFilterCurve(mPreOctaves), thickness, mPreStrip);
    if (mRebuildPost)
    {
        // The points are kept because the same curve serves both the line strip and the outline of
        // the fill.
        const std::vector<juce::Point<float>> points = BuildFilterCurve(mPostOctaves);
        BuildStrip(points, thickness, mPostStrip);
        mPostFill.clear();
        for (const juce::Point<float>& p : points)
        {
            mPostFill.push_back(p.x);
            mPostFill.push_back(p.y);
        }
        // Without column edges there are no points, and front() on an empty vector would be
        // undefined.
        const float firstY = points.empty() ? 0.0f : points.front().y;
        // Closes the outline along the bottom: right corner, left corner, then up to the curve's
        // first point.
        mPostFill.insert(mPostFill.end(), {static_cast<float>(getWidth()), 0.0f, 0.0f, 0.0f, 0.0f, firstY});
    }
    mRebuildPre = mRebuildPost = false;
}

juce::Colour LoFiFilterScreen::Current(const StateColours& colours) const
{
    // Disabled wins over hover, and a state whose colour was not set falls through to the next
    // test and finally to the normal colour.
    if (colours.mDisabledSet && !isEnabled())
        return colours.mDisabled;
    if (colours.mHoverSet && isMouseOver(true))
        return colours.mHover;
    return colours.mNormal;
}

juce::Colour LoFiFilterScreen::GetPreCurveColour() const
{
    return ScaledAlpha(Current(mCurveColours), mMode == kPreFilter ? 1.0f : 0.25f);
}

juce::Colour LoFiFilterScreen::GetPostCurveColour() const
{
    // The post curve is dimmed only when the pre curve is highlighted and also visible; with the
    // pre filter off it keeps its full alpha.
    return ScaledAlpha(Current(mCurveColours), mMode == kPreFilter && mPreOn ? 0.5f : 1.0f);
}

juce::Rectangle<float> LoFiFilterScreen::GetNyquistMarker() const
{
    const float t = GetScale() * mNyquistThickness;
    // Shifted left by half the thickness to centre the bar on the frequency: thickness 1.5 at
    // scale 2 is 3 wide and starts 1.5 before it.
    return {FrequencyToX(mNyquist) - t * 0.5f, 0.0f, t, static_cast<float>(getHeight())};
}

void LoFiFilterScreen::RenderOpenGL()
{
    using namespace juce::gl;
    // Has to come before the drawing below, which only reads the finished strips and fill.
    RebuildCurvesIfNeeded();
    Spectrum::RenderOpenGL();
    if (FindOwnerComponent(*this) == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;
    BeginPixelProjection();
    const auto drawPre = [this] {
        if (!mPreOn)
            return;
        GLSetColour(GetPreCurveColour());
        DrawStrip(mPreStrip);
    };
    const auto drawPost = [this] {
        if (!mPostOn)
            return;
        const juce::Colour c = Current(mCurveColours);
        const auto width = static_cast<float>(getWidth());
        const auto height = static_cast<float>(getHeight());
        const juce::Colour top = c.withAlpha(static_cast<std::uint8_t>(0.2f * static_cast<float>(c.getAlpha())));
        const juce::Colour bottom = c.withAlpha(static_cast<std::uint8_t>(0));
        // The stencil confines the gradient quad to the area under the curve. The gradient fades
        // from the top of the screen to nothing at 15 % of the height, so nothing is filled below
        // that. The line is drawn afterwards so that it lies over the fill.
        GLFillPolygonWithStencil(mPostFill, [&] {
            glBegin(GL_QUADS);
            GLSetColour(bottom);
            glVertex2f(0.0f, 0.15f * height);
            glVertex2f(width, 0.15f * height);
            GLSetColour(top);
            glVertex2f(width, height);
            glVertex2f(0.0f, height);
            glEnd();
        });
        GLSetColour(GetPostCurveColour());
        DrawStrip(mPostStrip);
    };
    // The later curve covers the earlier one, so the pre curve goes last when it is the
    // highlighted one.
    if (mMode == kPreFilter)
    {
        drawPost();
        drawPre();
    }
    else
    {
        drawPre();
        drawPost();
    }
    if (mShowNyquist)
        GLFillRectangle(GetNyquistMarker(), Current(mNyquistColours));
    EndPixelProjection();
}

// ---- mouse -----------------------------------------------------------------------------------

void LoFiFilterScreen::mouseDown(const juce::MouseEvent& event)
{
    Spectrum::mouseDown(event);
    // Edits still open are ended before the new press begins; mouseUp closes this press with
    // EndPress.
    GetPressEditScope().EndAll();
    GetPressEditScope().BeginPress();
    mDrag.Press({juce::roundToInt(event.position.x), juce::roundToInt(event.position.y)});
    // Lets the drag continue when the pointer would otherwise stop at the edge of the display.
    event.source.enableUnboundedMouseMovement(true);
}

void LoFiFilterScreen::mouseDrag(const juce::MouseEvent& event)
{
    const auto move = mDrag.Drag({juce::roundToInt(event.position.x), juce::roundToInt(event.position.y)});
    if (!move)
        return;
    // Sideways movement changes the continuous rate parameter, vertical movement the jitter. The
    // step is added to the parameter's present value, so the delta counts from the previous move,
    // not from the press.
    const Role role = move->mHorizontal ? kFreqCont : kJitter;
    GetPressEditScope().SetParamValue(mFilterIds[role], ScreenDrag::Step(Normalised(role), move->mDelta), true);
}

void LoFiFilterScreen::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    mDrag.Release();
    GetPressEditScope().EndPress();
    // Normal pointer movement is restored first, then the pointer is put back where the press
    // began, since the drag may have carried it far away.
    event.source.enableUnboundedMouseMovement(false);
    MoveMouseToPosition(event, localPointToGlobal(event.getMouseDownPosition()).roundToInt());
}

} // namespace Corvane::JuceCorvaneLib
