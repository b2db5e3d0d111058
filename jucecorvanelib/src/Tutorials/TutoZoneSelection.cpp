/*
 * Draws the zones over the viewport and turns presses, drags and menu choices into changes of
 * mZones. A left press either picks a handle of a zone to edit or marks the start of a new zone;
 * the drag then applies the edit step by step, and the release adds the drawn zone and resets the
 * edit state. Zones are kept in the viewport content's coordinates and the mouse works in the
 * overlay's, so the vertical view position is subtracted for drawing and hit tests and added for a
 * new zone. The dimming and outlines are on the OpenGL layer and the id badges in the normal
 * paint, so a changed rectangle has to renew both.
 */
#include "jucecorvanelib/src/Tutorials/TutoZoneSelection.h"

#include "jucecorvanelib/src/Tutorials/TutoOverlayTools.h"
#include "jucecorvanelib/src/graphics/GLHelpers.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SShared;

namespace
{
constexpr const char* kTutoZoneSelectionSource = "jucecorvanelib/src/Tutorials/TutoZoneSelection";

/// A top or left edge moved by `delta`: the new start and size, a size below 1 becoming 0.
std::pair<int, int> MoveStartEdge(int start, int size, int delta)
{
    // With start 100 and size 30, a delta of 10 gives {110, 20} and the far edge stays at 130. A
    // delta of 35 gives {135, 0}.
    const int newSize = size - delta;
    return {start + delta, newSize < 1 ? 0 : newSize};
}

} // namespace

TutoZoneSelection* TutoZoneSelection::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    // Held by a unique_ptr because reading the viewport can throw. With a viewport of another
    // class mViewport stays null, and the overlay then works on its own area without scrolling.
    auto overlay = std::make_unique<TutoZoneSelection>(name);
    bool otherClass = false;
    overlay->mViewport =
        ReadTutoViewport(element, name, shared, *overlay, otherClass, kTutoZoneSelectionSource);
    if (otherClass)
        CLog::GetInstance().Log("common", CLog::kWarning, kWrongViewportWarning);
    return overlay.release();
}

TutoZoneSelection::TutoZoneSelection(const std::string& name) : SmartComponent(name), mListener(name)
{
    SetOpenGLRendered(true);
    // The slot has to exist before Create reads the viewport, which connects the scrolling to it
    // and throws when the connection fails. The handler itself has nothing to do.
    RegisterSlot<void(int)>("ViewportScrolled", [](int) {});
}

int TutoZoneSelection::GetViewY() const
{
    // Without shown content there is no scrolling, and content and overlay coordinates are then
    // the same.
    if (mViewport == nullptr || mViewport->GetViewport().getViewedComponent() == nullptr)
        return 0;
    return mViewport->GetViewport().getViewPositionY();
}

juce::Rectangle<int> TutoZoneSelection::GetHandle(const TutoZone& zone, std::int32_t mode) const
{
    // A zone at (100, 200) sized 80 by 60, seen with the view at 50, starts at y 150 in the
    // overlay. Its inside is then {100, 155, 80, 50}, its right handle {175, 150, 10, 60} and its
    // top handle {100, 145, 80, 10}. The inside is inset at top and bottom only, so it overlaps
    // the side handles, and the order in which the callers test the modes decides which one is
    // hit.
    const TutoZone::Rect& r = zone.scaledBounds;
    const int x = r.getX();
    const int y = r.getY() - GetViewY();
    const int w = r.getWidth();
    const int h = r.getHeight();
    switch (mode)
    {
    // A zone less than 10 pixels high would get a negative height here; it gets an empty inside
    // instead and can be caught by its edges only.
    case kMove: return {x, y + kHandle, w, std::max(0, h - 2 * kHandle)};
    case kRightEdge: return {x + w - kHandle, y, 2 * kHandle, h};
    case kBottomEdge: return {x, y + h - kHandle, w, 2 * kHandle};
    case kTopEdge: return {x, y - kHandle, w, 2 * kHandle};
    case kLeftEdge: return {x - kHandle, y, 2 * kHandle, h};
    default: return {};
    }
}

juce::MouseCursor TutoZoneSelection::CursorFor(std::int32_t mode)
{
    switch (mode)
    {
    case kMove: return juce::MouseCursor::DraggingHandCursor;
    case kRightEdge: return juce::MouseCursor::RightEdgeResizeCursor;
    case kBottomEdge: return juce::MouseCursor::BottomEdgeResizeCursor;
    case kTopEdge: return juce::MouseCursor::TopEdgeResizeCursor;
    case kLeftEdge: return juce::MouseCursor::LeftEdgeResizeCursor;
    default: return juce::MouseCursor::NormalCursor;
    }
}

juce::RectangleList<int> TutoZoneSelection::GetDimRegion() const
{
    juce::RectangleList<int> region;
    if (mViewport != nullptr)
    {
        // The view area is in content coordinates like the zones' rectangles, so they can be
        // subtracted without an offset. A viewport that shows nothing leaves the region empty.
        if (mViewport->GetViewport().getViewedComponent() != nullptr)
            region.add(mViewport->GetViewport().getViewArea());
    }
    else if (getWidth() > 0 && getHeight() > 0)
        region.add(getLocalBounds());
    // The list splits what remains into rectangles that do not overlap, so the translucent dimming
    // is laid over a pixel once.
    for (const TutoZone& zone : mZones)
        region.subtract(zone.scaledBounds);
    return region;
}

void TutoZoneSelection::RenderOpenGL()
{
    using namespace juce::gl;
    // Only y is shifted: horizontally the content and the overlay are taken to start at the same
    // place.
    const int viewY = GetViewY();
    DrawInOverlayPixels(getWidth(), getHeight(),
                        [this, viewY]
                        {
                            GLSetColour(juce::Colour(kDimColour));
                            for (const juce::Rectangle<int>& r : GetDimRegion())
                                glRectf(static_cast<float>(r.getX()), static_cast<float>(r.getY() - viewY),
                                        static_cast<float>(r.getRight()), static_cast<float>(r.getBottom() - viewY));
                            GLSetColour(juce::Colour(kZoneColour));
                            glLineWidth(3.0f);
                            for (const TutoZone& zone : mZones)
                            {
                                const auto x0 = static_cast<float>(zone.scaledBounds.getX());
                                const auto x1 = static_cast<float>(zone.scaledBounds.getRight());
                                const auto y0 = static_cast<float>(zone.scaledBounds.getY() - viewY);
                                const auto y1 = static_cast<float>(zone.scaledBounds.getBottom() - viewY);
                                glBegin(GL_LINES);
                                for (const auto& [ax, ay, bx, by] : {std::array<float, 4>{x0, y0, x1, y0},
                                                                     {x0, y1, x1, y1},
                                                                     {x0, y0, x0, y1},
                                                                     {x1, y0, x1, y1}})
                                {
                                    glVertex2f(ax, ay);
                                    glVertex2f(bx, by);
                                }
                                glEnd();
                            }
                            // The line width is context state and DrawInOverlayPixels restores
                            // only the matrices, so OpenGL's default of 1 is put back for whatever
                            // draws next.
                            glLineWidth(1.0f);
                        });
}

void TutoZoneSelection::DrawComponent(juce::Graphics& g)
{
    // The badge grows with the GUI scale: 40 units at scale 1.5 make a square of 60 pixels in the
    // zone's top left corner, with the id as high as the square.
    const float badge = GetScale() * kBadgeUnit;
    const int side = static_cast<int>(badge);
    const int viewY = GetViewY();
    for (const TutoZone& zone : mZones)
    {
        if (zone.id.empty())
            continue;
        const int x = zone.scaledBounds.getX();
        const int y = zone.scaledBounds.getY() - viewY;
        g.setColour(juce::Colour(kZoneColour));
        g.fillRect(static_cast<float>(x), static_cast<float>(y), badge, badge);
        g.setFont(Text().GetFont().withPointHeight(badge));
        g.setColour(juce::Colours::black);
        g.drawFittedText(Utf8ToJuce(zone.id), juce::Rectangle<int>(x, y, side, side),
                         juce::Justification::centred, 1, 0.0f);
    }
}

void TutoZoneSelection::Refresh()
{
    // The OpenGL layer is the next frame's: drawing it from here would need the frame's context
    // on this thread.
    repaint();
    MarkOpenGLDirty();
    TriggerOpenGLRepaint();
}

void TutoZoneSelection::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    RequestOverlayFrame(*this);
}

void TutoZoneSelection::mouseMove(const juce::MouseEvent& event)
{
    const juce::Point<int> point = event.getPosition();
    // The first hit in list order wins, so where zones overlap the earlier one sets the cursor. A
    // point on no handle has to reset it, or the last resize cursor would stay.
    for (const TutoZone& zone : mZones)
        for (const std::int32_t mode : {kMove, kRightEdge, kBottomEdge, kLeftEdge, kTopEdge})
            if (GetHandle(zone, mode).contains(point))
            {
                setMouseCursor(CursorFor(mode));
                return;
            }
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

void TutoZoneSelection::mouseDown(const juce::MouseEvent& event)
{
    const juce::Point<int> point = event.getPosition();
    if (event.mods.isRightButtonDown())
    {
        ShowZoneMenu(0, point);
        return;
    }
    // Earlier zones win over later ones and a zone's inside over its edges. The index is kept
    // rather than a pointer, as the vector may move its elements.
    for (std::size_t i = 0; i < mZones.size(); ++i)
        for (const std::int32_t mode : {kMove, kRightEdge, kBottomEdge, kTopEdge, kLeftEdge})
            if (GetHandle(mZones[i], mode).contains(point))
            {
                mEditMode = mode;
                mEditedZone = i;
                setMouseCursor(CursorFor(mode));
                repaint();
                return;
            }
    // No handle was hit, so this may become a new zone. The point is kept in overlay coordinates,
    // and mouseUp adds the view position.
    mStart = point;
    mDrawing = true;
}

void TutoZoneSelection::ShowZoneMenu(std::size_t first, juce::Point<int> point)
{
    // Only the inside handle counts for the menu. Where zones overlap, dismissing one menu calls
    // this again with `first` one past that zone, so the search ends after the last zone at the
    // latest.
    std::size_t i = first;
    while (i < mZones.size() && !GetHandle(mZones[i], kMove).contains(point))
        ++i;
    if (i >= mZones.size())
    {
        mStart = point;
        mDrawing = true;
        return;
    }
    juce::PopupMenu ids;
    ids.addItem(kNoIdItem, "None");
    // Ids 1 to 9 become items 3 to 11, clear of "Delete" and "None" and of 0, which the menu
    // answers when it is dismissed.
    for (int id = 1; id <= 9; ++id)
        ids.addItem(kFirstIdItem + id - 1, juce::String(id));
    juce::PopupMenu menu;
    menu.addItem(kDeleteItem, "Delete");
    menu.addSubMenu("Zone ID", ids);
    // The zones may have been replaced before an asynchronous menu answers: the choice applies
    // only to the same list.
    const std::size_t count = mZones.size();
    MenuRunner::Show(menu, *this,
                     [this, i, count, point](int item)
                     {
                         // An equal count also means that index i is still within the list.
                         if (mZones.size() != count)
                             return;
                         if (item == 0)
                             ShowZoneMenu(i + 1, point);
                         else
                             ApplyMenuChoice(i, item);
                     });
}

void TutoZoneSelection::ApplyMenuChoice(std::size_t zone, int item)
{
    if (item == kDeleteItem)
    {
        // `zone` must be a valid index; the menu callback has checked the count before. The
        // outline and the hole in the dimming go as well, hence the full Refresh.
        mZones.erase(mZones.begin() + static_cast<std::ptrdiff_t>(zone));
        Refresh();
        return;
    }
    if (item == kNoIdItem)
        mZones[zone].id.clear();
    else if (item >= kFirstIdItem && item < kFirstIdItem + 9)
        mZones[zone].id = std::to_string(item - kFirstIdItem + 1);
    else
        return;
    // An id shows only in the badge, which the normal paint draws, so the OpenGL layer needs no
    // new frame.
    repaint();
}

void TutoZoneSelection::mouseDrag(const juce::MouseEvent& event)
{
    // The index is checked again at each drag, because the list may have become shorter since the
    // press.
    if (!event.mods.isLeftButtonDown() || mEditMode == kNoEdit || mEditedZone >= mZones.size())
        return;
    // The offset is the whole way since the press, while mApplied holds the part already added to
    // the rectangle. After a step to dx 4, an event with dx 7 moves the edge by 3 more. Only
    // `scaledBounds` changes: `bounds` keeps its old value, and a call of Scale would rebuild the
    // rectangle from that.
    const juce::Point<float> offset = event.position - event.mouseDownPosition;
    const int dx = juce::roundToInt(offset.x);
    const int dy = juce::roundToInt(offset.y);
    TutoZone::Rect& r = mZones[mEditedZone].scaledBounds;
    switch (mEditMode)
    {
    case kMove:
        r.setPosition(r.getX() + dx - mApplied.x, r.getY() + dy - mApplied.y);
        mApplied = {dx, dy};
        break;
    case kRightEdge:
        r.setWidth(r.getWidth() + dx - mApplied.x);
        mApplied.x = dx;
        break;
    case kBottomEdge:
        r.setHeight(r.getHeight() + dy - mApplied.y);
        mApplied.y = dy;
        break;
    case kTopEdge:
    {
        // JUCE's setY moves a rectangle without changing its height, so the height is set as well
        // to hold the bottom edge in place.
        auto [y, height] = MoveStartEdge(r.getY(), r.getHeight(), dy - mApplied.y);
        r.setY(y);
        r.setHeight(height);
        mApplied.y = dy;
        break;
    }
    case kLeftEdge:
    {
        auto [x, width] = MoveStartEdge(r.getX(), r.getWidth(), dx - mApplied.x);
        r.setX(x);
        r.setWidth(width);
        mApplied.x = dx;
        break;
    }
    default: return;
    }
    Refresh();
}

void TutoZoneSelection::mouseUp(const juce::MouseEvent& event)
{
    // JUCE still reports the released button in the modifiers of mouseUp, so a left release passes
    // this test.
    if (!event.mods.isLeftButtonDown())
        return;
    const juce::Point<int> release = event.getPosition();
    // A click without movement adds no zone, and neither does the end of an edit.
    if (mEditMode == kNoEdit && mDrawing && release != mStart)
    {
        const int viewY = GetViewY();
        const int y0 = mStart.y + viewY;
        const int y1 = release.y + viewY;
        // The drag may go in any direction, so the smaller coordinate becomes the corner and the
        // distance the size.
        const juce::Rectangle<int> drawn(std::min(mStart.x, release.x), std::min(y0, y1), std::abs(release.x - mStart.x),
                                         std::abs(y1 - y0));
        const float s = GetScale();
        TutoZone zone;
        // Goes back to unscaled units, rounded outwards; a scale of 0 would divide by zero and
        // leaves the zone empty instead. At scale 2, x 11 and width 20 become 5.5 to 15.5, so
        // `bounds` spans 5 to 16.
        if (s > 0.0f)
            zone.bounds = drawn.toFloat()
                              .withPosition(static_cast<float>(drawn.getX()) / s, static_cast<float>(drawn.getY()) / s)
                              .withSize(static_cast<float>(drawn.getWidth()) / s, static_cast<float>(drawn.getHeight()) / s)
                              .getSmallestIntegerContainer();
        // The screen rectangle is derived again from the rounded `bounds` and can be a little
        // larger than what was drawn: 5 to 16 at scale 2 gives 10 to 32 for a drawn 11 to 31.
        zone.Scale(s);
        mZones.push_back(std::move(zone));
        mDrawing = false;
    }
    mEditMode = kNoEdit;
    // The next press measures its offset from zero; a remainder kept here would make its first
    // drag step jump.
    mApplied = {};
    setMouseCursor(juce::MouseCursor::NormalCursor);
    Refresh();
}

void TutoZoneSelection::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // The overlay lies over the viewport and receives the wheel in its place, so the event is
    // passed on to the content, or to the parent when there is none, with its position converted
    // to the target's coordinates.
    juce::Component* target = mViewport == nullptr ? nullptr : mViewport->GetViewport().getViewedComponent();
    if (target == nullptr)
        target = getParentComponent();
    if (target != nullptr)
        target->mouseWheelMove(event.getEventRelativeTo(target), wheel);
}

} // namespace Corvane::JuceCorvaneLib
