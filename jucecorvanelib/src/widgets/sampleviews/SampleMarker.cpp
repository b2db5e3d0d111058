/*
 * Keeps four marker positions in step with their parameters, the mouse and the zoomed view.
 * Parameter changes arrive in UpdateViewFromModel, which refreshes the positions and applies the
 * constraints through SetMarkerFromParameter; a drag moves the hovered marker through
 * DragHoveredTo and WriteMarker. Both the position and its cached flag shape are state: hit
 * testing and painting read the shape, so it must be rebuilt after a change of position, view or
 * size. BuildPaint turns this state into one shape list for the OpenGL and the software painter.
 */
#include "jucecorvanelib/src/widgets/sampleviews/SampleMarker.h"

#include "jucecorvanelib/src/DeclarativeUI/AttributeBindings.h"
#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"

#include "basictools/common/CException.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

using namespace SampleViews;

namespace
{
constexpr const char* kMarkerSource = "jucecorvanelib/src/widgets/SampleMarker";
constexpr int kSampleMarkerLineMissingParameters = 660;
// The order must follow the Role enum, because the constructor uses a name's index here as its
// role.
constexpr std::array<const char*, SampleMarker::kRoleCount> kRoleNames{
    "Sample Start", "Sample End", "Loop Start", "Loop End", "Loop Active", "Tune Position", "Feedback"};
// Transparent white stands for "not set" and is found by comparison, so an attribute that gives
// exactly this colour also counts as not set.
const juce::Colour kNoColour{0x00FFFFFFu};
} // namespace

SampleMarker::SampleMarker(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::int32_t>& ids, const std::vector<std::string>& names)
    : SmartComponent(name), IViewControlled(generator, ids, this)
{
    // Unbound roles need -1, as the zero from the member initialiser would be a valid index and
    // point at the first parameter.
    mRoles.fill(-1);
    // What is stored is the position in the id list, not the id itself. Names without a role are
    // passed over, and if a name occurs twice the later one wins. The shorter of the two lists
    // ends the loop.
    for (std::size_t i = 0; i < ids.size() && i < names.size(); ++i)
        for (std::size_t role = 0; role < kRoleNames.size(); ++role)
            if (names[i] == kRoleNames[role])
                mRoles[role] = static_cast<std::int32_t>(i);
    RegisterSignal("OptimalZoom", &mOptimalZoom);
    SetOpenGLRendered(true);
}

std::unique_ptr<SampleMarker> SampleMarker::Create(const XmlNode* element, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    if (parameters.mParamIds.empty())
        throw CException("Missing parameters for component '" + name + "' ", kMarkerSource,
                         kSampleMarkerLineMissingParameters);
    return std::make_unique<SampleMarker>(name, shared.mParameterControllerGenerator, parameters.mParamIds,
                                          parameters.mParamNames);
}

void SampleMarker::ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared)
{
    const ConstantsTable& constants = shared.mDoubleConstants;
    constexpr double kLargest = std::numeric_limits<double>::max();
    // Presence counts here, not the value: giving both attributes throws even when one of them
    // only repeats its default.
    const bool frames = FindAttribute("min-loop-w", element, style) != nullptr;
    const bool milliseconds = FindAttribute("min-loop-w-in-ms", element, style) != nullptr;
    if (frames && milliseconds)
        throw CException(std::string("[SampleMarker] Attributes") + "min-loop-w" + " and " +
                             "min-loop-w-in-ms" + " are exclusive for component " + GetName(),
                         kMarkerSource, 607);
    mMinLoopFrames =
        static_cast<int>(GetDoubleAttribute("min-loop-w", element, style, 0.0, constants, kLargest));
    mMinLoopMs = static_cast<float>(GetDoubleAttribute("min-loop-w-in-ms", element, style, 1.0, constants, kLargest));
    mMarkerHeightRatio =
        static_cast<float>(GetDoubleAttribute("marker-height-ratio", element, style, 0.15, constants, kLargest));
    mSampleMarkerColour =
        GetOptionalColourAttribute("sample-marker-color", element, style, juce::Colour(0xFFFFFFFFu), shared);
    mLoopMarkerColour = GetOptionalColourAttribute("loop-marker-color", element, style, juce::Colour(0xFFFFFFFFu), shared);
    // Painting reads this array, so it has to be filled after both kind colours are known. It
    // replaces the initial colours from the class definition.
    mColours = {mSampleMarkerColour, mSampleMarkerColour, mLoopMarkerColour, mLoopMarkerColour};
    mFillOutside = GetOptionalBoolAttributeOrConstant("fill-outside-markers", element, style, true, constants);
    mHideLoopWhenInactive =
        GetOptionalBoolAttributeOrConstant("hide-loop-markers-when-unactive", element, style, false, constants);
    mHoverColour = GetOptionalColourAttribute("marker-hover-color", element, style, kNoColour, shared);
    mPreserveLoopSize = GetOptionalBoolAttributeOrConstant("preserve-loop-size", element, style, false, constants);
    mWithBottomLine =
        GetOptionalBoolAttributeOrConstant("with-bottom-line", element, style, false, constants);
    mLoopFillColour = GetOptionalColourAttribute("loop-fill-color", element, style, kNoColour, shared);
    // Constants are substituted before the comparison, and any text other than "full" turns the
    // full shape off. Without the attribute the flag keeps its value.
    if (const XmlAttribute* shape = FindAttribute("loop-markers-shape", element, style))
        mFullLoopShape = shared.SubstituteConstants(AttributeText(shape)) == "full";
}

const AttributesDescription& SampleMarker::GetAttributesDescription() const
{
    // Built once, on the first call, and then shared by all instances. The captured pointer is
    // used only during that build; the accessors get their object as an argument.
    static const AttributesDescription description = [this] {
        using T = SampleMarker;
        using DeclarativeUI::AddAccessorAttribute;
        using DeclarativeUI::AddMemberAttribute;
        AttributesDescription d("samplemarker", SmartComponent::GetAttributesDescription());
        // A kind's colour is also each of its two markers' own colour.
        AddAccessorAttribute<T>(
            d, "sample-marker-color", AttributeValue(juce::Colour(0xFFFFFFFFu)),
            [](const T& m) { return m.mSampleMarkerColour; },
            [](T& m, juce::Colour c) {
                m.mSampleMarkerColour = c;
                m.mColours[kSampleStart] = m.mColours[kSampleEnd] = c;
            });
        AddAccessorAttribute<T>(
            d, "loop-marker-color", AttributeValue(juce::Colour(0xFFFFFFFFu)),
            [](const T& m) { return m.mLoopMarkerColour; },
            [](T& m, juce::Colour c) {
                m.mLoopMarkerColour = c;
                m.mColours[kLoopStart] = m.mColours[kLoopEnd] = c;
            });
        AddMemberAttribute(d, "marker-hover-color", &T::mHoverColour, AttributeValue(kNoColour));
        AddMemberAttribute(d, "loop-fill-color", &T::mLoopFillColour, AttributeValue(kNoColour));
        return d;
    }();
    return description;
}

bool SampleMarker::CreateSlot(const std::string& name)
{
    // Registers a slot without arguments under the requested name and returns true, so each simple
    // case below fits in one return statement.
    const auto onVoid = [&](std::function<void()> f) {
        RegisterSlot<void()>(name, std::move(f));
        return true;
    };
    // While constraints are off, SetMarkerFromParameter returns early: parameter changes still
    // move their own marker, but push no neighbour and write nothing back, and a double click has
    // no effect. Dragging does not look at this flag.
    if (name == "DeactivateConstraints")
        return onVoid([this] { mConstraintsOff = true; });
    if (name == "ActivateConstraints")
        return onVoid([this] { mConstraintsOff = false; });
    if (name == "TrimStartHover")
        return onVoid([this] { SetHoveredMarker(kSampleStart); });
    if (name == "TrimEndHover")
        return onVoid([this] { SetHoveredMarker(kSampleEnd); });
    if (name == "LoopStartHover")
        return onVoid([this] { SetHoveredMarker(kLoopStart); });
    if (name == "LoopEndHover")
        return onVoid([this] { SetHoveredMarker(kLoopEnd); });
    if (name == "NoHover")
        return onVoid([this] { SetHoveredMarker(kNoMarker); });
    // Sends the length first and the start second, the same order in which "NewZoom" takes them.
    if (name == "SendOptimalZoom")
        return onVoid([this] { mOptimalZoom(mPositions.end - mPositions.start, mPositions.start); });
    if (name == "MarkerChanged")
    {
        RegisterSlot<void(int, float)>(name, std::function<void(int, float)>([this](int id, float value) {
                                           SetMarkerFromParameter(id, value, false);
                                           TriggerOpenGLRepaint();
                                       }));
        return true;
    }
    if (name == "LockUpdate")
    {
        // While locked, UpdateViewFromModel only copies the marker parameters, without constraints
        // or a repaint. It leaves a lock set here in place, because it clears the flag only after
        // setting it itself.
        RegisterSlot<void(int)>(name, std::function<void(int)>([this](int lock) { mUpdateLock = lock != 0; }));
        return true;
    }
    if (name == "SampleLength")
    {
        RegisterSlot<void(int)>(name, std::function<void(int)>([this](int frames) { SetSampleLength(frames); }));
        return true;
    }
    if (name == "SampleLengthAndSR")
    {
        RegisterSlot<void(double, double)>(name, std::function<void(double, double)>([this](double f, double sr) {
                                               SetSampleLengthAndRate(f, sr);
                                           }));
        return true;
    }
    if (name == "NewZoom")
    {
        RegisterSlot<void(double, double)>(
            name, std::function<void(double, double)>([this](double length, double start) { SetView(length, start); }));
        return true;
    }
    return SmartComponent::CreateSlot(name);
}

std::int32_t SampleMarker::GetRoleParam(Role role) const
{
    // Goes from role to list index to parameter id. The result is -1 for an unbound role, which
    // callers test before they read or write a parameter.
    const std::int32_t index = mRoles[role];
    return index < 0 ? -1 : const_cast<SampleMarker*>(this)->GetParamIdFromIdx(index);
}

void SampleMarker::SetHoveredMarker(int marker)
{
    mHovered = marker;
    TriggerOpenGLRepaint();
}

void SampleMarker::SetSampleLength(int frames)
{
    // This route uses the minimum in frames, while SetSampleLengthAndRate uses the one in
    // milliseconds. Both store into the same width, so the last call decides.
    mMinLoopWidth = MinimumLoopWidth(mMinLoopFrames, frames);
}

void SampleMarker::SetSampleLengthAndRate(double frames, double sampleRate)
{
    // Single precision throughout: the frame count is rounded to float before the division.
    const float width = mMinLoopMs * 0.001f * static_cast<float>(sampleRate);
    // The width is a fraction of the sample: 10 ms at 48000 Hz are 480 frames, which is 0.01 of a
    // 48000-frame sample. A sample shorter than the minimum gets 1, the whole length; below one
    // frame the result is 0 and nothing is divided.
    mMinLoopWidth = frames >= 1.0 ? std::min(width / static_cast<float>(frames), 1.0f) : 0.0f;
}

void SampleMarker::SetView(double length, double start)
{
    // The cached flags are in pixels, so a new view makes them stale and they are rebuilt before
    // the next frame is requested.
    mViewLength = static_cast<float>(length);
    mViewStart = static_cast<float>(start);
    RebuildAllMarkerShapes();
    TriggerOpenGLRepaint();
}

float SampleMarker::ClampValue(float v) const
{
    // Written so that NaN fails the comparison and becomes 0, just like a negative value.
    return v >= 0.0f ? std::min(v, 1.0f) : 0.0f;
}

float SampleMarker::PixelOf(float position) const
{
    // With view start 0.25, view length 0.5, width 400 and no margin, position 0.5 maps to (0.25 /
    // 0.5) * 400 = 200. Positions outside the view give pixels outside the component, and a zero
    // view length gives the margin instead of a division by zero.
    return mViewLength != 0.0f ? (position - mViewStart) / mViewLength * mDrawingWidth + mMargin : mMargin;
}

float SampleMarker::PositionOf(float x) const
{
    // The inverse of PixelOf: in the same view, x = 200 gives 0.5 again. Before the component has
    // a width it returns the view start. The result can leave the range 0 to 1, so DragHoveredTo
    // clamps it.
    return mDrawingWidth != 0.0f ? (x - mMargin) / mDrawingWidth * mViewLength + mViewStart : mViewStart;
}

void SampleMarker::RebuildMarkerShape(int marker)
{
    mShapes[static_cast<std::size_t>(marker)] = MarkerFlag(marker, PixelOf(mPositions[marker]),
                                                          static_cast<float>(getHeight()), mMarkerHeightRatio,
                                                          mFullLoopShape);
}

void SampleMarker::RebuildAllMarkerShapes()
{
    for (int marker = 0; marker < 4; ++marker)
        RebuildMarkerShape(marker);
    TriggerOpenGLRepaint();
}

MarkerLayout SampleMarker::Layout() const
{
    MarkerLayout layout;
    for (int marker = 0; marker < 4; ++marker)
        layout.x[static_cast<std::size_t>(marker)] = PixelOf(mPositions[marker]);
    // The line positions are computed now but the flags come from the cache, so the two agree only
    // if the shapes were rebuilt after the last change.
    layout.flags = mShapes;
    layout.height = static_cast<float>(getHeight());
    layout.ratio = mMarkerHeightRatio;
    layout.loopVisible = AreLoopMarkersVisible();
    return layout;
}

int SampleMarker::GetMarkerAt(Point point) const
{
    return MarkerAt(Layout(), point);
}

void SampleMarker::WriteMarker(int marker, float value)
{
    // Position and shape are stored before the parameter is written, so code that reacts to the
    // write already finds the new marker. An unbound marker still moves on screen.
    mPositions[marker] = value;
    RebuildMarkerShape(marker);
    const std::int32_t id = GetRoleParam(static_cast<Role>(marker));
    if (id >= 0)
        GetPressEditScope().SetParamValue(id, value, false);
}

void SampleMarker::DragHoveredTo(float x)
{
    // JUCE sends mouseDrag instead of mouseMove while a button is held, so the marker found before
    // the press stays the target even when the pointer crosses another one.
    if (mHovered == kNoMarker)
        return;
    const float v = ClampValue(PositionOf(x));
    bool forceLoopEnd = false;
    const MarkerPositions before = mPositions;
    const MarkerPositions after =
        DragMarker(before, mHovered, v, mMinLoopWidth, mPreserveLoopSize, mLoopSize, forceLoopEnd);
    // Loop markers moved along by the drag are written before the dragged one. A side without a
    // parameter is skipped and keeps its old position. The force flag gets the loop end written
    // even when its value is unchanged.
    for (const int side : {kLoopStart, kLoopEnd})
    {
        if (side == mHovered || GetRoleParam(static_cast<Role>(side)) < 0)
            continue;
        if (after[side] != before[side] || (side == kLoopEnd && forceLoopEnd))
        {
            WriteMarker(side, after[side]);
            // Remembers that the loop was moved while inactive, for the reset in
            // UpdateViewFromModel; a move while the loop is active cancels it.
            mLoopResetPending = !mLoopActive;
        }
    }
    WriteMarker(mHovered, after[mHovered]);
    // Stored for the next drag step, never below the minimum: a loop from 0.40 to 0.41 with
    // minimum 0.05 is kept as 0.05.
    mLoopSize = std::max(mPositions.loopEnd - mPositions.loopStart, mMinLoopWidth);
    TriggerOpenGLRepaint();
}

void SampleMarker::SetMarkerFromParameter(std::int32_t paramId, float value, bool force)
{
    const int index = GetParamIdxFromId(paramId);
    if (index < 0 || mConstraintsOff)
        return;
    // The position in mRoles is the role. A parameter without a role yields kRoleCount, so the one
    // test below rejects it together with the loop switch, tune and feedback roles.
    const auto role = static_cast<int>(std::find(mRoles.begin(), mRoles.end(), index) - mRoles.begin());
    if (role > kLoopEndRole)
        return;
    const MarkerPositions before = mPositions;
    const MarkerPositions after = ConstrainMarker(before, role, value, mMinLoopWidth);
    // Moving a sample marker raises (start) or lowers (end) the loop markers: the loop start
    // first when raising, the loop end first when lowering. Only a lowered loop is marked for
    // the reset that a hidden loop gets on activation.
    const bool lowers = role == kSampleEndRole;
    const int sides[2] = {lowers ? kLoopEnd : kLoopStart, lowers ? kLoopStart : kLoopEnd};
    for (const int side : sides)
        if (side != role && after[side] != before[side] && GetRoleParam(static_cast<Role>(side)) >= 0)
        {
            WriteMarker(side, after[side]);
            if (lowers)
                mLoopResetPending = !mLoopActive;
        }
    mPositions[role] = after[role];
    RebuildMarkerShape(role);
    // The parameter normally holds the value already, so it is written only when the constraints
    // changed it, for example 0.9 corrected to 0.8. The force flag covers a value that did not
    // come from the parameter, such as the default on a double click.
    if (force || after[role] != value)
        GetPressEditScope().SetParamValue(paramId, after[role], false);
    TriggerOpenGLRepaint();
}

void SampleMarker::UpdateViewFromModel(std::int32_t paramId)
{
    const int index = GetParamIdxFromId(paramId);
    if (index < 0)
        return;
    const float value = GetParameterController(paramId).GetNormalizedValue();
    // The index is not negative here, so it can't match an unbound role, which holds -1.
    if (index == mRoles[kLoopActiveRole])
    {
        const bool wasActive = mLoopActive;
        mLoopActive = value > 0.0f;
        // The reset needs the step from inactive to active; a repeated "on" value does nothing. It
        // applies only where the inactive loop is hidden, so a loop that reappears spans the
        // sample markers: start 0.2 and end 0.8 become the loop parameters.
        if (mHideLoopWhenInactive && mLoopResetPending && mLoopActive && !wasActive)
        {
            if (const std::int32_t id = GetRoleParam(kLoopStartRole); id >= 0)
                GetPressEditScope().SetParamValue(id, mPositions.start, true);
            if (const std::int32_t id = GetRoleParam(kLoopEndRole); id >= 0)
                GetPressEditScope().SetParamValue(id, mPositions.end, true);
            mLoopResetPending = false;
        }
    }
    else if (index == mRoles[kFeedbackRole])
        mFeedbackPosition = value;
    else if (index == mRoles[kTunePositionRole])
        mTunePosition = value;
    else
    {
        // All bound markers are read again, not just the changed one, so that the constraints
        // below compare against current neighbours.
        for (int marker = 0; marker < 4; ++marker)
            if (const std::int32_t id = GetRoleParam(static_cast<Role>(marker)); id >= 0)
            {
                mPositions[marker] = GetParameterController(id).GetNormalizedValue();
                RebuildMarkerShape(marker);
            }
        // Constraining can write parameters, and such a write may lead back into this method. The
        // lock makes the nested call copy values and return, which prevents endless correction.
        if (!mUpdateLock)
        {
            mUpdateLock = true;
            SetMarkerFromParameter(paramId, value, false);
            mUpdateLock = false;
            mLoopSize = std::max(mPositions.loopEnd - mPositions.loopStart, mMinLoopWidth);
        }
        else
            return;
    }
    TriggerOpenGLRepaint();
}

void SampleMarker::mouseDown(const juce::MouseEvent& event)
{
    // The press opens before the base class handles the event and closes after it in mouseUp, so
    // everything between the two belongs to one press.
    GetPressEditScope().BeginPress();
    SmartComponent::mouseDown(event);
}

void SampleMarker::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    GetPressEditScope().EndPress();
}

void SampleMarker::mouseMove(const juce::MouseEvent& event)
{
    mHovered = GetMarkerAt({event.position.x, event.position.y});
    setMouseCursor(mHovered == kNoMarker ? juce::MouseCursor::NormalCursor : juce::MouseCursor::LeftRightResizeCursor);
    TriggerOpenGLRepaint();
}

void SampleMarker::mouseExit(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
    mHovered = kNoMarker;
    TriggerOpenGLRepaint();
}

void SampleMarker::mouseDrag(const juce::MouseEvent& event)
{
    DragHoveredTo(event.position.x);
}

void SampleMarker::mouseDoubleClick(const juce::MouseEvent& event)
{
    SmartComponent::mouseDoubleClick(event);
    if (mHovered == kNoMarker)
        return;
    const std::int32_t id = GetRoleParam(static_cast<Role>(mHovered));
    // The default is not in the parameter yet, so the write is forced even if the constraints
    // accept it unchanged.
    if (id >= 0)
        SetMarkerFromParameter(id, GetParameterController(id).GetDefaultValue(), true);
}

bool SampleMarker::hitTest(int x, int y)
{
    // Only the markers take the mouse; elsewhere events pass to the components behind. Moving off
    // a marker therefore arrives as mouseExit, which clears the hover.
    return Component::hitTest(x, y) &&
           GetMarkerAt({static_cast<float>(x), static_cast<float>(y)}) != kNoMarker;
}

void SampleMarker::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    mMargin = 0.0f;
    // PixelOf uses the margin and the width, so both are set before the shapes are rebuilt.
    mDrawingWidth = static_cast<float>(getWidth()) - 2.0f * mMargin;
    RebuildAllMarkerShapes();
}

float SampleMarker::LineWidth() const
{
    const DeclarativeUI::GLRenderState* state = GetRenderState();
    // Without a render state, or with a scale that isn't positive, 1 is used. The line never gets
    // thinner than one unit of the pixel scale: component scale 0.25 asks for 0.5, but at pixel
    // scale 1 the width is 1.
    const float renderScale = state != nullptr && state->mPixelScale > 0.0f ? state->mPixelScale : 1.0f;
    return std::max(2.0f * GetScale(), 1.0f / renderScale);
}

void SampleMarker::BuildPaint(FlatPaint& paint) const
{
    paint.Clear();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float t = LineWidth();
    const float xs = PixelOf(mPositions.start);
    const float xe = PixelOf(mPositions.end);
    const float xls = PixelOf(mPositions.loopStart);
    const float xle = PixelOf(mPositions.loopEnd);
    const bool loopVisible = AreLoopMarkersVisible();
    if (mFillOutside)
    {
        juce::Colour shade = const_cast<SampleMarker*>(this)->Foreground().GetColour();
        // The fallback is light grey at alpha 51 of 255, which is 20 percent.
        if (shade == kNoColour)
            shade = juce::Colour(0xFFD3D3D3u).withAlpha(static_cast<std::uint8_t>(51));
        // A sample start left of the view needs no special case: xs = -40 becomes a rectangle from
        // -40 to 0, outside the component. A sample end beyond the right edge works the same way.
        paint.AddRect(0.0f, 0.0f, xs, h, shade);
        paint.AddRect(xe, 0.0f, w, h, shade);
    }
    // Left out when the loop lies wholly outside the view. It is added before the markers so that
    // their lines stay on top.
    if (loopVisible && mLoopFillColour != kNoColour && xle >= 0.0f && xls <= w)
        paint.AddRect(xls, 0.0f, xle, h, mLoopFillColour);
    for (int marker = 0; marker < (loopVisible ? 4 : 2); ++marker)
    {
        juce::Colour colour = mColours[static_cast<std::size_t>(marker)];
        if (marker == mHovered)
            colour = mHoverColour != kNoColour ? mHoverColour : colour.interpolatedWith(juce::Colours::white, 0.5f);
        // Applied after the hover colour, so a hovered marker of an inactive loop is dimmed too.
        // The alpha is replaced, not scaled: 102 of 255 is 40 percent.
        if (marker >= kLoopStart && !mLoopActive)
            colour = colour.withAlpha(static_cast<std::uint8_t>(102));
        const float x = PixelOf(mPositions[marker]);
        paint.AddRect(x - t / 2.0f, 0.0f, x + t / 2.0f, h, colour);
        paint.AddTriangle(mShapes[static_cast<std::size_t>(marker)], colour);
    }
    // The lower edge is passed first and AddRect puts the two in order: height 100 and line width
    // 2 fill 98 to 100.
    if (mWithBottomLine && xe >= 0.0f && xs <= w)
        paint.AddRect(xs, h, xe, h - t, mColours[0]);
    if (mRoles[kTunePositionRole] >= 0)
    {
        const float x = PixelOf(mTunePosition);
        paint.AddRect(x - t / 2.0f, 0.0f, x + t / 2.0f, h, juce::Colours::white.withAlpha(static_cast<std::uint8_t>(102)));
    }
    // Exactly 0 and exactly 1 both mean that no play position is drawn; 0 is also the initial
    // value.
    if (mFeedbackPosition != 0.0f && mFeedbackPosition != 1.0f)
    {
        const float x = PixelOf(mFeedbackPosition);
        paint.AddRect(x - t / 2.0f, 0.0f, x + t / 2.0f, h, mColours[0].withAlpha(static_cast<std::uint8_t>(204)));
    }
}

void SampleMarker::RenderOpenGL()
{
    using namespace juce::gl;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Makes one GL unit one component pixel with y pointing down, the coordinates that BuildPaint
    // produces.
    glOrtho(0.0, getWidth(), getHeight(), 0.0, -1.0, 1.0);
    BuildPaint(mFrame);
    mFrame.PaintGL();
}

void SampleMarker::DrawComponent(juce::Graphics& g)
{
    // A local list keeps this path away from mFrame, which RenderOpenGL fills outside the message
    // thread.
    FlatPaint paint;
    BuildPaint(paint);
    paint.Paint(g);
}

} // namespace Corvane::JuceCorvaneLib
