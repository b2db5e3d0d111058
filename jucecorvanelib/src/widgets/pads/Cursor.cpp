/*
 * Turns a normalised parameter value into a bar position along a track, and turns drags back into
 * stepped values. The shared state is mPosition: loading and UpdateViewFromModel fill it from the
 * controller, and PlaceCursor derives the bar, the overlay and the handle's place from it. A drag
 * leaves mPosition alone; DragTo sends the value to the controllers and the bar moves once
 * UpdateViewFromModel runs. Presses on the component and on the child handle follow the same
 * BeginPress, DragTo, EndPress order. SetAttributes has to come before UpdateAfterChildrenLoading,
 * which uses the hover flag, margins and thickness.
 */
#include "jucecorvanelib/src/widgets/pads/Cursor.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

Cursor::Cursor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this), ISmartComponentListener(name + "_Listener")
{
}

Cursor::~Cursor()
{
    // UpdateAfterChildrenLoading registered this object as a listener, so the handle must forget
    // it before it is gone. The pointer stays null when no handle was found.
    if (mSelector != nullptr)
        mSelector->RemoveListener(this);
}

Cursor* Cursor::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    auto cursor = std::make_unique<Cursor>(name, shared.mParameterControllerGenerator, parameters.mParamId);
    // SetAttributes can throw on a bad margin, so the unique_ptr owns the cursor until it has
    // succeeded; after release the caller owns it.
    cursor->SetAttributes(element, shared.GetStyleNode(element), shared);
    return cursor.release();
}

void Cursor::SetAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared)
{
    const ConstantsTable& constants = shared.mDoubleConstants;
    constexpr float kMax = std::numeric_limits<float>::max();
    const auto number = [&](const char* name, float defaultValue) {
        return XMLUtils::GetFloatAttributeWithMax(name, element, style, defaultValue, constants, kMax);
    };
    mHorizontal = GetOptionalBoolAttributeOrConstant("horizontal", element, style, false, constants);
    mMarginTop = number("margin-top", 0.0f);
    mMarginBottom = number("margin-bottom", 0.0f);
    mMarginLeft = number("margin-left", 0.0f);
    mMarginRight = number("margin-right", 0.0f);
    mThickness = number("cursor-thickness", 5.0f);
    mCursorColour = GetOptionalColourAttribute("cursor-color", element, style, juce::Colour(0xFF000000u), shared);
    mCornerSize = number("cursor-corner-size", 0.0f);
    mSelectorHoverOnly = GetOptionalBoolAttributeOrConstant("selector-hover-only", element, style, false, constants);
    mClampToEdges = GetOptionalBoolAttributeOrConstant("selector-clamp-to-edges", element, style, false, constants);
    mOverlayColour = GetOptionalColourAttribute("upper-overlay-color", element, style, juce::Colour(0x00FFFFFFu), shared);
    const std::string name = getName().toStdString();
    constexpr const char* kLocation = "Corvane::JuceCorvaneLib::Cursor::SetAttributes";
    // The layout reads only the margins along the drag axis, so one across it would have no
    // effect. It is rejected here instead of being ignored.
    if (mHorizontal && (mMarginTop > 0.0f || mMarginBottom > 0.0f))
        throw CException(name + ": you cannot use margin-top or margin-bottom attr if cursor drag direction is horizontal",
                         kLocation, __LINE__);
    if (!mHorizontal && (mMarginLeft > 0.0f || mMarginRight > 0.0f))
        throw CException(name + ": you cannot use margin-left or margin-right attr if cursor drag direction is vertical",
                         kLocation, __LINE__);
}

void Cursor::UpdateAfterChildrenLoading()
{
    mSelector = GetChild(getName().toStdString() + "_CursorSelector", false);
    if (mSelector != nullptr)
    {
        mSelector->AddListener(this);
        // A hover-only handle starts closed; mouseEnter opens it.
        if (mSelectorHoverOnly)
            mSelector->CloseComponent();
    }
    // The value is read before ComputeGeometry so that the first layout already shows it. Without
    // controllers mPosition keeps its initial 0.
    if (HasControllers())
        mPosition = std::clamp(GetParameterController(-1).GetNormalizedValue(), 0.0f, 1.0f);
    ComputeGeometry();
}

void Cursor::UpdateChildrenBounds()
{
    // PlaceCursor centres the handle from its current size, so it must follow whatever bounds the
    // base call gives the children.
    SmartComponent::UpdateChildrenBounds();
    ComputeGeometry();
}

void Cursor::ComputeGeometry()
{
    // Margins and thickness are unscaled and need the factor, while the width and height are
    // already in pixels. The overlay length set here is provisional: PlaceCursor replaces it with
    // the part beyond the bar.
    const float s = GetScale();
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    if (mHorizontal)
    {
        mCursorRect.setSize(s * mThickness, h);
        mOverlayRect.setSize(w - s * (mMarginLeft + mMarginRight), h);
    }
    else
    {
        mCursorRect.setSize(w, s * mThickness);
        mOverlayRect.setSize(w, h - s * (mMarginTop + mMarginBottom));
    }
    PlaceCursor();
}

void Cursor::PlaceCursor()
{
    // Example for a vertical track at scale 1, height 200, both margins 10 and mPosition 0.75:
    // start is 10, end is 190 and p is 10 + 180 * 0.25 = 55. The overlay then covers 55 to 190,
    // and a bar 5 thick has its top at 52.5.
    const float s = GetScale();
    const float start = s * (mHorizontal ? mMarginLeft : mMarginTop);
    const float end = mHorizontal ? static_cast<float>(getWidth()) - s * mMarginRight
                                  : static_cast<float>(getHeight()) - s * mMarginBottom;
    // Value 1 stands at the right end of a horizontal track and at the top of a vertical one.
    const float p = start + (end - start) * (mHorizontal ? mPosition : 1.0f - mPosition);
    // When the margins exceed the component, end lies before start and p can pass it; the minimum
    // keeps the overlay length from going negative.
    const float overlayStart = std::min(p, end);
    const float barLength = mHorizontal ? mCursorRect.getWidth() : mCursorRect.getHeight();
    // Clamping keeps the whole length on the track: on 0 to 100, a handle of 20 has its centre
    // between 10 and 90, a bar of 5 between 2.5 and 97.5, so the two can part near the ends. The
    // inner max keeps the upper limit from falling below the lower one on a track shorter than the
    // item, which std::clamp does not allow.
    const auto clampCentre = [&](float centre, float length) {
        return mClampToEdges ? std::clamp(centre, start + length / 2.0f, std::max(start + length / 2.0f, end - length / 2.0f))
                             : centre;
    };
    const float centre = clampCentre(p, barLength);
    if (mHorizontal)
    {
        // The overlay starts at the unclamped p, so clamping to the edges shifts the bar and the
        // handle but not the overlay.
        mOverlayRect.setX(overlayStart);
        mOverlayRect.setWidth(end - overlayStart);
        mCursorRect.setPosition(centre - barLength / 2.0f, 0.0f);
    }
    else
    {
        mOverlayRect.setY(overlayStart);
        mOverlayRect.setHeight(end - overlayStart);
        mCursorRect.setPosition(0.0f, centre - barLength / 2.0f);
    }
    if (mSelector != nullptr)
    {
        // The handle moves only along the drag axis; its other coordinate stays as laid out.
        // Component bounds are integers, hence the rounding.
        const juce::Rectangle<int> b = mSelector->getBounds();
        if (mHorizontal)
        {
            const float c = clampCentre(p, static_cast<float>(b.getWidth()));
            mSelector->setTopLeftPosition(juce::roundToInt(c - static_cast<float>(b.getWidth()) / 2.0f), b.getY());
        }
        else
        {
            const float c = clampCentre(p, static_cast<float>(b.getHeight()));
            mSelector->setTopLeftPosition(b.getX(), juce::roundToInt(c - static_cast<float>(b.getHeight()) / 2.0f));
        }
    }
}

void Cursor::DrawComponent(juce::Graphics& g)
{
    // The overlay begins at the value's place, usually under the middle of the bar, so it is
    // painted first and the bar covers the overlap.
    g.setColour(mOverlayColour);
    g.fillRect(mOverlayRect);
    g.setColour(mCursorColour);
    if (mCornerSize > 0.0f)
        g.fillRoundedRectangle(mCursorRect, GetScale() * mCornerSize);
    else
        g.fillRect(mCursorRect);
}

bool Cursor::hitTest(int x, int y)
{
    // With both sized, the area is their bounding box, so gaps between bar and handle count as
    // hits too. If neither has a size, the empty bar rectangle contains no point. Only bounds are
    // consulted, not visibility.
    const juce::Rectangle<float> selector = mSelector != nullptr ? mSelector->getBounds().toFloat() : juce::Rectangle<float>();
    const bool barSized = !mCursorRect.isEmpty();
    const bool selectorSized = !selector.isEmpty();
    juce::Rectangle<float> area = mCursorRect;
    if (barSized && selectorSized)
        area = mCursorRect.getUnion(selector);
    else if (selectorSized)
        area = selector;
    const auto point = juce::Point<float>(static_cast<float>(x), static_cast<float>(y));
    mHit = area.contains(point);
    return mHit;
}

void Cursor::UpdateViewFromModel(std::int32_t)
{
    if (!HasControllers())
        return;
    // The same clamp as at loading makes the exact comparison valid, and an unchanged value costs
    // no repaint.
    const float v = std::clamp(GetParameterController(-1).GetNormalizedValue(), 0.0f, 1.0f);
    if (v == mPosition)
        return;
    mPosition = v;
    PlaceCursor();
    repaint();
}

void Cursor::DragTo(juce::Point<float> position)
{
    if (!HasControllers())
        return;
    const int steps = GetParameterController(-1).GetItemCount();
    // A parameter with fewer than two items has nothing to step to, and last would be zero as a
    // divisor below.
    if (steps - 1 <= 0)
        return;
    const float s = GetScale();
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float last = static_cast<float>(steps - 1);
    // Example for a horizontal track at scale 1, width 220, margins 10 and 5 items: each step is
    // 200 / 4 = 50 pixels, so x = 130 gives k = 2.4, step 2 and value 0.5. The vertical case
    // measures up from the bottom, matching the inverted position in PlaceCursor.
    const float k = mHorizontal
                        ? (position.x - s * mMarginLeft) / ((w - s * mMarginLeft - s * mMarginRight) / last)
                        : (h - s * mMarginBottom - position.y) / ((h - s * mMarginTop - s * mMarginBottom) / last);
    // A track without length gives an infinite k past its ends (their end step) and NaN on it.
    const float step = std::isnan(k) ? 0.0f : std::clamp(std::round(k), 0.0f, last);
    const float value = step / last;
    // Many drag events fall within one step; comparing with the controller sends a value only when
    // the step changes.
    if (value != GetParameterController(-1).GetNormalizedValue())
        GetPressEditScope().SetValueToNotifiedControllers(value, true);
}

void Cursor::PutPointerOnBar(const juce::MouseEvent& event)
{
    // Off screen there is no pointer to put back.
    if (getPeer() == nullptr)
    {
        event.source.enableUnboundedMouseMovement(false);
        return;
    }
    // The pointer may be released between two steps or far past the track, while the bar stands on
    // a step. Only the coordinate along the drag axis snaps to the bar. The event may come from
    // the handle, so it is converted first.
    const juce::Point<float> centre = mCursorRect.getCentre();
    const juce::Point<int> local = event.getEventRelativeTo(this).getPosition();
    const juce::Point<int> target = mHorizontal ? juce::Point<int>(juce::roundToInt(centre.x), local.y)
                                                : juce::Point<int>(local.x, juce::roundToInt(centre.y));
    MoveMouseToPosition(event, localPointToGlobal(target));
}

void Cursor::SetResizeCursor(juce::Component& component, bool on)
{
    component.setMouseCursor(!on ? juce::MouseCursor::NormalCursor
                             : mHorizontal ? juce::MouseCursor::LeftRightResizeCursor
                                           : juce::MouseCursor::UpDownResizeCursor);
}

void Cursor::HideSelectorUnlessHit(const juce::MouseEvent& event)
{
    // Leaving the component can mean entering the handle, and the reverse, so both exit paths test
    // the pointer's place before closing. Closing at once would take the handle away while it is
    // being reached.
    if (!mSelectorHoverOnly || mSelector == nullptr)
        return;
    const juce::Point<int> local = event.getEventRelativeTo(this).getPosition();
    if (!hitTest(local.x, local.y))
        mSelector->CloseComponent();
}

void Cursor::mouseEnter(const juce::MouseEvent& event)
{
    SmartComponent::mouseEnter(event);
    SetResizeCursor(*this, true);
    if (mSelectorHoverOnly && mSelector != nullptr)
        mSelector->OpenComponent();
}

void Cursor::mouseExit(const juce::MouseEvent& event)
{
    SmartComponent::mouseExit(event);
    SetResizeCursor(*this, false);
    HideSelectorUnlessHit(event);
}

void Cursor::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    GetPressEditScope().BeginPress();
    // Unbounded movement lets a drag continue where the screen edge would stop the pointer; DragTo
    // clamps the result to the end steps.
    event.source.enableUnboundedMouseMovement(true);
}

void Cursor::mouseDrag(const juce::MouseEvent& event)
{
    DragTo(event.position);
    SmartComponent::mouseDrag(event);
}

void Cursor::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    // The press ends before the pointer is moved, so the jump back to the bar is not part of the
    // edit.
    GetPressEditScope().EndPress();
    PutPointerOnBar(event);
}

void Cursor::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    SetResizeCursor(*component, true);
}

void Cursor::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& event)
{
    SetResizeCursor(*component, false);
    HideSelectorUnlessHit(event);
}

void Cursor::onSmartComponentMouseDown(SmartComponent*, const juce::MouseEvent& event)
{
    GetPressEditScope().BeginPress();
    event.source.enableUnboundedMouseMovement(true);
}

void Cursor::onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent& event)
{
    GetPressEditScope().EndPress();
    PutPointerOnBar(event);
}

void Cursor::onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent& event)
{
    // The handle moves during the drag, so its own coordinates would shift under the pointer; the
    // track's coordinates stay fixed.
    DragTo(event.getEventRelativeTo(this).position);
}

} // namespace Corvane::JuceCorvaneLib
