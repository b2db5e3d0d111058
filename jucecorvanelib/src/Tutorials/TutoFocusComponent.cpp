/*
 * Turns a step's highlighted components, zones and tooltips into holes, a dimmed region and
 * outlines, which the painting and the hit test then read. UpdateFocusGeometry does this in one
 * pass, directly when the focused components, the scroll position or the hovered zone change.
 * Listener callbacks and new bounds only set mGeometryDirty, and the next OpenGL frame runs the
 * pass. UpdateAfterChildrenLoading has to run before any painting, since it sets the font and text
 * colour. WatchTopLevelComponents goes before SetFocusedComponents, which filters by what it
 * collected.
 */
#include "jucecorvanelib/src/Tutorials/TutoFocusComponent.h"

#include "jucecorvanelib/src/Tutorials/TutoTextStyle.h"
#include "jucecorvanelib/src/Tutorials/TutoOverlayTools.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/graphics/GLHelpers.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"
#include "jucecorvanelib/src/widgets/panels/ATopLevelComponent.h"

#include "basictools/common/CException.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <cmath>
#include <cstdlib>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::SShared;

namespace
{
constexpr const char* kTutoFocusComponentSource = "jucecorvanelib/src/Tutorials/TutoFocusComponent";

// std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3, where a plain cast
// would truncate to 2 and -2.
int RoundHalfAway(float value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

// The caller takes ownership of the returned pointer. Until the release at the end the overlay
// sits in a unique_ptr, so an exception from the viewport lookup does not leak it. Without a
// "focus-color" the default focus colour stays.
TutoFocusComponent* TutoFocusComponent::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    auto overlay = std::make_unique<TutoFocusComponent>(name, shared);
    const XmlNode* style = shared.GetStyleNodeUnchecked(element);
    const std::string colour = shared.ExpandConstants(AttributeText(FindAttribute("focus-color", element, style)));
    if (!colour.empty())
        overlay->mFocusColour = ParseColour(shared, colour);
    // A viewport of another class is left out: the overlay then does not follow any scrolling.
    bool otherClass = false;
    overlay->mViewport =
        ReadTutoViewport(element, name, shared, *overlay, otherClass, kTutoFocusComponentSource);
    return overlay.release();
}

TutoFocusComponent::TutoFocusComponent(const std::string& name, SShared& shared)
    : OpenGLRenderedSmartComponent(name), mListener(name + "_Listener", *this), mShared(shared)
{
    SetOpenGLRendered(true);
    // The scroll value is ignored because UpdateFocusGeometry reads the view position from the
    // viewport itself. The slot recomputes at once instead of setting the dirty flag.
    RegisterSlot<void(int)>("ViewportScrolled", [this](int) { UpdateFocusGeometry(); });
}

TutoFocusComponent::~TutoFocusComponent()
{
    for (SmartComponent* component : mFocused)
        component->RemoveListener(&mListener);
    for (SmartComponent* component : mTopLevel)
        component->RemoveListener(&mListener);
}

// Brightness is the largest of the three channels, not a weighted luminance. The limit falls
// between 229 (229/255 = 0.898, white text) and 230 (0.902, black text); the default yellow has
// 255 in red and green and so gets black.
juce::Colour TutoFocusComponent::TextColourFor(juce::Colour focus)
{
    const float brightness =
        static_cast<float>(std::max({focus.getRed(), focus.getGreen(), focus.getBlue()})) / 255.0f;
    return brightness > 0.9f ? juce::Colours::black : juce::Colours::white;
}

// Looks the partners up by name once the children exist. Either may be absent and then stays null,
// which the users of both pointers check for.
void TutoFocusComponent::UpdateAfterChildrenLoading()
{
    if (const auto it = mShared.mComponents.find("SidePanel Tabs Container"); it != mShared.mComponents.end())
        mSidePanelTabs = it->second;
    if (mSidePanelTabs != nullptr)
        mSidePanelTabs->AddListener(&mListener);
    if (const auto it = mShared.mComponents.find("Keyboard"); it != mShared.mComponents.end())
        mKeyboard = it->second;
    // Read once, here: visibilityChanged puts this colour back when the overlay hides, so a
    // background given to the keyboard in the meantime is lost.
    if (mKeyboard != nullptr)
        mSavedKeyboardColour = mKeyboard->Background().GetColour();
    mFont = AFont::GetInstance().GetFont(ALookAndFeel::kRegularFontName);
    mTextColour = TextColourFor(mFocusColour);
}

void TutoFocusComponent::SetFocusedComponents(const ComponentSet& components)
{
    for (SmartComponent* component : mFocused)
        component->RemoveListener(&mListener);
    mFocused = components;
    // Top-level components get their holes from mTopLevel in UpdateFocusGeometry, so they need no
    // focus entry. Only those already collected by WatchTopLevelComponents can be filtered out.
    for (SmartComponent* component : mTopLevel)
        mFocused.erase(component);
    for (SmartComponent* component : components)
        component->AddListener(&mListener);
    UpdateFocusGeometry();
}

// Collects what exists at the time of the call; a popup added to the tree later is not watched.
// The walk also descends into the top-level components it finds, so nested ones are collected too.
void TutoFocusComponent::WatchTopLevelComponents()
{
    if (mShared.mRootComponent == nullptr)
        return;
    const std::function<void(juce::Component&)> walk = [&](juce::Component& parent)
    {
        for (juce::Component* child : parent.getChildren())
        {
            if (auto* topLevel = dynamic_cast<ATopLevelComponent*>(child))
            {
                topLevel->AddListener(&mListener);
                mTopLevel.insert(topLevel);
            }
            walk(*child);
        }
    };
    walk(*mShared.mRootComponent);
}

// getBounds is relative to the component's parent, so the conversion has to start from the parent
// and not from the component.
juce::Rectangle<int> TutoFocusComponent::InOverlay(const juce::Component& component) const
{
    return getLocalArea(component.getParentComponent(), component.getBounds());
}

juce::Component* TutoFocusComponent::GetViewportContent() const
{
    return mViewport == nullptr ? nullptr : mViewport->GetViewport().getViewedComponent();
}

// Empty rectangles are dropped, which is also how zones clipped down to nothing disappear. In an
// overlay 200 wide, a rectangle with x = 0 and w = 200 gets dx = 4 and r = 4 and becomes x = 4, w
// = 192, leaving 4 pixels on both sides for the outline.
void TutoFocusComponent::AddHole(juce::Rectangle<int> rect)
{
    const int x = rect.getX();
    const int y = rect.getY();
    const int w = rect.getWidth();
    const int h = rect.getHeight();
    if (w <= 0 || h <= 0)
        return;
    const int dx = x <= kEdgeMargin ? kEdgeMargin - x : 0;
    const int dy = y <= kEdgeMargin ? kEdgeMargin - y : 0;
    const int r = x + w - dx >= getWidth() - kEdgeMargin ? kEdgeMargin : 0;
    const int b = y + h - dy >= getHeight() - kEdgeMargin ? kEdgeMargin : 0;
    mHoles.add(juce::Rectangle<int>(x + dx, y + dy, w - dx - r, h - dy - b));
}

// Returns the viewport when the component lies somewhere below it, else null. Only hits are
// cached, by component name, so a component outside the viewport has its parents walked again at
// each call.
SmartComponent* TutoFocusComponent::FindAnchor(SmartComponent& component)
{
    if (const auto it = mAnchorCache.find(component.getName().toStdString()); it != mAnchorCache.end())
        return it->second;
    if (mViewport == nullptr)
        return nullptr;
    for (juce::Component* parent = component.getParentComponent(); parent != nullptr;
         parent = parent->getParentComponent())
        if (parent == mViewport)
        {
            mAnchorCache.emplace(component.getName().toStdString(), mViewport);
            return mViewport;
        }
    return nullptr;
}

// Moves and clips placedBounds in place, so the caller must set it afresh before each call or the
// offsets would add up. Zones without an anchor are left as they are. With `stepZones` the
// rectangles do not contain the scroll offset yet and get it here; rectangles measured from live
// components already do.
void TutoFocusComponent::ApplyZoneAnchors(std::vector<TutoZone>& zones, bool stepZones)
{
    const float scale = GetScale();
    for (TutoZone& zone : zones)
    {
        if (zone.parentId.empty() || zone.parentComponent == nullptr)
            continue;
        TutoZone::Rect& display = zone.placedBounds;
        int limit = 0;
        if (auto* viewport = dynamic_cast<ZoomableComponent*>(zone.parentComponent))
        {
            juce::Component* content = viewport->GetViewport().getViewedComponent();
            juce::Component* viewportParent = viewport->getParentComponent();
            if (content == nullptr)
                continue; // nothing to place against: the zone stays where its screen rectangle is
            const int offY = content->getY();
            if (stepZones)
                display.setY(display.getY() + offY);
            // The zone's top in content coordinates; added to offY it is the distance from the top
            // of the visible part.
            const int d = content->getLocalPoint(getParentComponent(), juce::Point<int>(display.getX(), display.getY())).y;
            // The zone starts above the visible part: it is moved to the viewport's top and loses
            // the hidden height. With offY = -100 and d = 80, 20 pixels are hidden, and a height
            // of 50 becomes 50 + 80 - 100 = 30.
            if (offY + d < 0)
            {
                display.setY(getLocalPoint(viewportParent, viewport->getPosition()).y);
                display.setHeight(display.getHeight() + d - std::abs(offY));
            }
            limit = getLocalPoint(viewportParent, juce::Point<int>(viewport->getX(), viewport->getHeight())).y;
        }
        else
        {
            SmartComponent& anchor = *zone.parentComponent;
            display.setY(getLocalPoint(&anchor, anchor.getPosition()).y + RoundHalfAway(scale * zone.offsetY));
            limit = getLocalPoint(&anchor, juce::Point<int>(anchor.getX(), anchor.getHeight())).y;
        }
        // A zone starting below the limit ends up with a negative height; AddHole then ignores it
        // and DrawComponent gives it no badge.
        if (display.getBottom() > limit)
            display.setHeight(limit - display.getY());
        if (zone.id.empty())
            continue;
        const auto tooltips = mTooltips.find(zone.id);
        if (tooltips == mTooltips.end())
            continue;
        const int halfBadge = static_cast<int>(mBadgeSize / 2.0f);
        for (TutoTooltip& tooltip : tooltips->second)
        {
            // Marks the tooltip as placed by its zone, so that the scroll shift in
            // UpdateFocusGeometry skips it and does not move it twice.
            tooltip.parentId = zone.parentId;
            TutoZone::Rect& screen = tooltip.scaledBounds;
            // Without coordinates of its own the tooltip goes half a badge above the zone, or
            // below it when that leaves the overlay. With a badge of 40, a zone at y = 50 and a
            // tooltip 40 high, 50 - 20 - 40 = -10 is negative, so it goes 20 under the zone's
            // bottom.
            if (tooltip.hasEmptyCoords)
            {
                screen.setY(display.getY() - halfBadge - screen.getHeight());
                if (screen.getY() < 0)
                    screen.setY(display.getBottom() + halfBadge);
            }
            else
            {
                // A tooltip starting above the zone's top keeps its distance to the top, one
                // starting lower keeps its distance to the bottom, even when the zone is clipped.
                // With d = -90, a scaled height of 80 and a zone shown at y = 100 with height 60,
                // y is 100 + 60 - 80 + 90 = 170, still 10 below the bottom.
                const int d = RoundHalfAway(scale * static_cast<float>(zone.bounds.getY() - tooltip.bounds.getY()));
                screen.setY(d >= 0 ? display.getY() - d
                                   : display.getY() + display.getHeight() - zone.scaledBounds.getHeight() - d);
            }
        }
    }
}

// The order matters: badge size before the tooltips are placed, anchors before the holes, holes
// before the outlines and the dimmed region.
void TutoFocusComponent::UpdateFocusGeometry()
{
    if (!isVisible())
        return;
    // Cleared only past the visibility test, so a change made while hidden stays pending until the
    // overlay is shown.
    mGeometryDirty = false;
    mBadgeSize = GetScale() * kBadgeUnit;
    mTooltipTextSize = mBadgeSize * kTooltipShare;
    mHoles.clear();

    std::vector<TutoZone> focusZones;
    for (SmartComponent* component : mFocused)
    {
        if (component == nullptr || !component->GetRequestedVisibility())
            continue;
        SmartComponent* anchor = FindAnchor(*component);
        TutoZone zone;
        zone.bounds = zone.scaledBounds = zone.placedBounds = InOverlay(*component);
        zone.parentId = anchor == nullptr ? std::string() : anchor->getName().toStdString();
        zone.parentComponent = anchor;
        focusZones.push_back(std::move(zone));
    }
    // These rectangles were just measured on screen and include the scrolling, hence false. The
    // anchors clip them to the viewport, so a component scrolled half out gets a hole for its
    // visible half only.
    ApplyZoneAnchors(focusZones, false);
    for (const TutoZone& zone : focusZones)
        AddHole(zone.placedBounds);

    // Set anew in each pass. While a top-level component is open the tooltips of the current zone
    // stay on and hovering cannot switch to another zone.
    mCurrentZoneOnly = false;
    juce::RectangleList<int> openTopLevel;
    for (SmartComponent* topLevel : mTopLevel)
    {
        if (topLevel == nullptr || !topLevel->GetRequestedVisibility())
            continue;
        openTopLevel.add(InOverlay(*topLevel));
        mTooltipsShown = true;
        mCurrentZoneOnly = true;
    }
    for (const juce::Rectangle<int>& rect : openTopLevel)
        AddHole(rect);

    for (TutoZone& zone : mZones)
        zone.placedBounds = zone.scaledBounds;
    ApplyZoneAnchors(mZones, true);

    const int viewY = GetViewportContent() != nullptr ? mViewport->GetViewport().getViewPositionY() : 0;
    // Zones without an anchor follow the scrolling by differences: from a last position of 0 to
    // 120 they move by -120. Storing viewY at the end makes a repeated pass without scrolling
    // shift them by 0.
    const int shift = mLastViewY - viewY;
    for (TutoZone& zone : mZones)
        if (zone.parentId.empty())
            zone.scaledBounds.translate(0, shift);
    for (auto& [id, tooltips] : mTooltips)
        for (TutoTooltip& tooltip : tooltips)
            if (tooltip.parentId.empty())
                tooltip.scaledBounds.translate(0, shift);
    for (const TutoZone& zone : mZones)
        AddHole(zone.parentId.empty() ? zone.scaledBounds : zone.placedBounds);

    // Works on a copy so that mHoles keeps its separate rectangles; consolidating merges adjoining
    // ones where possible before the path is made.
    juce::RectangleList<int> outline = mHoles;
    outline.consolidate();
    mOutlines.clear();
    mOutlinePath = outline.toPath().createPathWithRoundedCorners(kCornerRadius);
    PathToPolylines(mOutlinePath, mOutlines);

    // Added after the outlines were built: the tabs stay bright and clickable but get no outline,
    // and skip the edge margin of AddHole.
    if (mSidePanelTabs != nullptr)
        mHoles.add(InOverlay(*mSidePanelTabs));

    mDimRegion.clear();
    if (getWidth() > 0 && getHeight() > 0)
        mDimRegion.add(getLocalBounds());
    for (const juce::Rectangle<int>& hole : mHoles)
    {
        if (mDimRegion.isEmpty())
            break;
        mDimRegion.subtract(hole);
    }
    // Tooltips leave the dimmed region without becoming holes, so they are not darkened, yet the
    // overlay still takes the clicks on them.
    if (mTooltipsShown)
        if (const auto it = mTooltips.find(mCurrentZoneId); it != mTooltips.end())
            for (const TutoTooltip& tooltip : it->second)
                mDimRegion.subtract(tooltip.scaledBounds);
    mLastViewY = viewY;
    RepaintOverlay();
}

void TutoFocusComponent::RepaintOverlay()
{
    repaint();
    // The dimming and the outlines are the next OpenGL frame's.
    MarkOpenGLDirty();
    TriggerOpenGLRepaint();
}

// Does nothing while the scale is unchanged, so zones handed over for a new step need valid
// scaledBounds already.
void TutoFocusComponent::RescaleZones()
{
    const float scale = GetScale();
    if (scale == mLastScale)
        return;
    for (TutoZone& zone : mZones)
        zone.Scale(scale);
    for (auto& [id, tooltips] : mTooltips)
        for (TutoTooltip& tooltip : tooltips)
            tooltip.Scale(scale);
    mLastScale = scale;
}

// Defers the geometry to the next frame, so a burst of moves costs one computation. `resetViewY`
// makes the next pass measure the scroll shift from the top again.
void TutoFocusComponent::MarkDirty(bool resetViewY)
{
    if (resetViewY)
        mLastViewY = 0;
    RescaleZones();
    mGeometryDirty = true;
    repaint();
}

void TutoFocusComponent::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    MarkDirty(true);
}

void TutoFocusComponent::DrawComponent(juce::Graphics& g)
{
    // The toolkit paints the editor's elements over the OpenGL frame, so the underlay alone would
    // be hidden under them: the element's own paint in that layer (on top of the others) dims and
    // outlines too. The image the frame draws over the underlay leaves them to the underlay.
    if (!mPaintingTexture)
    {
        g.setColour(mDimColour);
        for (const juce::Rectangle<int>& rect : mDimRegion)
            g.fillRect(rect);
        g.setColour(mFocusColour);
        g.strokePath(mOutlinePath, juce::PathStrokeType(kOutlineWidth));
    }
    const int badge = static_cast<int>(mBadgeSize);
    for (const TutoZone& zone : mZones)
    {
        if ((mCurrentZoneOnly && zone.id != mCurrentZoneId) || zone.id.empty())
            continue;
        const TutoZone::Rect& display = zone.placedBounds;
        // A badge must be lower than its zone: at size 40 a zone 40 high gets none, one 41 high
        // does.
        if (badge >= display.getHeight())
            continue;
        const float x = static_cast<float>(display.getX() - 3);
        const float y = static_cast<float>(display.getY() - 3);
        g.setColour(mFocusColour);
        g.fillRoundedRectangle(x, y, mBadgeSize, mBadgeSize, 4.0f);
        g.setFont(mFont.withPointHeight(mBadgeSize));
        g.setColour(mTextColour);
        g.drawFittedText(Utf8ToJuce(zone.id),
                         juce::Rectangle<int>(display.getX() - 3, display.getY() - 3, badge, badge),
                         juce::Justification::centred, 1, 0.0f);
    }
    if (!mTooltipsShown)
        return;
    const auto it = mTooltips.find(mCurrentZoneId);
    if (it == mTooltips.end())
        return;
    for (const TutoTooltip& tooltip : it->second)
    {
        g.setColour(mFocusColour);
        g.fillRoundedRectangle(tooltip.scaledBounds.toFloat(), 4.0f);
        g.setFont(mFont.withPointHeight(mTooltipTextSize));
        g.setColour(mTextColour);
        g.drawFittedText(Utf8ToJuce(tooltip.text), tooltip.scaledBounds,
                         juce::Justification::centred, 5, 0.0f);
    }
}

// DrawComponent reads the flag to leave out the dimming that RenderOpenGLBeforeTexture draws. It
// has to be reset afterwards, or the element's ordinary paint would miss the dimming as well.
void TutoFocusComponent::RenderOpenGL()
{
    mPaintingTexture = true;
    OpenGLRenderedSmartComponent::RenderOpenGL();
    mPaintingTexture = false;
}

void TutoFocusComponent::RenderOpenGLBeforeTexture()
{
    using namespace juce::gl;
    // Handles the changes noted by MarkDirty before anything is drawn, so the frame does not show
    // outdated holes.
    if (mGeometryDirty)
        UpdateFocusGeometry();
    DrawInOverlayPixels(getWidth(), getHeight(),
                        [this]
                        {
                            GLSetColour(mDimColour);
                            for (const juce::Rectangle<int>& rect : mDimRegion)
                                glRectf(static_cast<float>(rect.getX()), static_cast<float>(rect.getY()),
                                        static_cast<float>(rect.getRight()), static_cast<float>(rect.getBottom()));
                            for (const GLPolyline& line : mOutlines)
                                GLDrawPolylineBand(line, mFocusColour, mFocusColour);
                        });
}

// The width has to be settled before the text is measured, because the wrapping decides the
// height, and the height in turn decides whether the tooltip fits above the zone.
void TutoFocusComponent::LayoutTooltip(TutoTooltip& tooltip, const TutoZone& zone) const
{
    const juce::Font font = mFont.withPointHeight(mTooltipTextSize);
    TutoZone::Rect& screen = tooltip.scaledBounds;
    if (tooltip.hasEmptyCoords)
    {
        screen.setX(zone.scaledBounds.getX());
        screen.setWidth(zone.scaledBounds.getWidth());
    }
    const int height = static_cast<int>(MeasureTutoText(tooltip.text, font, static_cast<float>(screen.getWidth()),
                                                   juce::Justification::horizontallyCentred));
    if (tooltip.hasEmptyCoords)
    {
        const TutoZone::Rect& display = zone.placedBounds;
        const int halfBadge = static_cast<int>(mBadgeSize / 2.0f);
        screen.setY(display.getY() - halfBadge - height);
        if (screen.getY() < 0)
            screen.setY(display.getBottom() + halfBadge);
    }
    screen.setHeight(height);
}

// JUCE asks this while looking for the component under the mouse, so it doubles as hover tracking
// and changes state. Returning false lets the mouse through to what lies beneath.
bool TutoFocusComponent::hitTest(int x, int y)
{
    std::string hovered = mCurrentZoneId;
    bool over = false;
    const juce::Point<int> point(x, y);
    for (const TutoZone& zone : mZones)
    {
        const auto tooltips = mTooltips.find(zone.id);
        // Zones without tooltips do not count as hovered. Where zones overlap, the last one in
        // mZones wins.
        if (tooltips == mTooltips.end() || !zone.placedBounds.contains(point))
            continue;
        over = true;
        if (mCurrentZoneOnly && zone.id != mCurrentZoneId)
            continue;
        hovered = zone.id;
        for (TutoTooltip& tooltip : tooltips->second)
            LayoutTooltip(tooltip, zone);
    }
    // Recomputes only when something changes: entering a zone, switching zones or leaving. Staying
    // in the shown zone, or outside all zones with nothing shown, costs nothing. The tooltips were
    // laid out above because the dimmed region is cut by their rectangles.
    if (!(over && mTooltipsShown && hovered == mCurrentZoneId) && (over || mTooltipsShown))
    {
        mTooltipsShown = over;
        mCurrentZoneId = hovered;
        UpdateFocusGeometry();
    }
    if (mHoles.containsPoint(point))
        return false;
    // The viewport's scroll bar stays usable although it is dimmed.
    if (mViewport != nullptr)
    {
        juce::ScrollBar& bar = mViewport->GetViewport().getVerticalScrollBar();
        if (bar.isVisible() && getLocalArea(&bar, bar.getLocalBounds()).contains(point))
            return false;
    }
    return true;
}

// By default JUCE passes the wheel up the overlay's own parents, which need not include the
// viewport. It is therefore sent to the viewport's content, with the event converted to the
// target's coordinates.
void TutoFocusComponent::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    juce::Component* target = GetViewportContent();
    if (target == nullptr)
        target = getParentComponent();
    if (target != nullptr)
        target->mouseWheelMove(event.getEventRelativeTo(target), wheel);
}

void TutoFocusComponent::visibilityChanged()
{
    OpenGLRenderedSmartComponent::visibilityChanged();
    mLastViewY = 0;
    // Shown, the next frame draws the dimming; hidden, it draws the editor without it.
    RequestOverlayFrame(*this);
    if (mKeyboard == nullptr)
        return;
    mKeyboard->SetBackgroundColour(isVisible() ? mDimColour : mSavedKeyboardColour);
    mKeyboard->repaint();
}

void TutoFocusComponent::Listener::onSmartComponentResized(SmartComponent* component)
{
    if (component == mOwner.mSidePanelTabs)
        mOwner.MarkDirty(true);
}

// Keeps the last scroll position, unlike a resize of the tabs, so zones without an anchor are not
// shifted again.
void TutoFocusComponent::Listener::onSmartComponentMoved(SmartComponent*)
{
    mOwner.MarkDirty(false);
}

// The geometry is only marked here, so the next frame reads the requested visibility after this
// callback has returned.
bool TutoFocusComponent::Listener::onSmartComponentVisibilityRequest(SmartComponent*, bool)
{
    mOwner.MarkDirty(false);
    return true;
}

// These pointers are not owned; forgetting the component here keeps later passes and the
// destructor from using it after its deletion.
void TutoFocusComponent::Listener::onSmartComponentDeleted(SmartComponent* component)
{
    mOwner.mFocused.erase(component);
    mOwner.mTopLevel.erase(component);
    if (component == mOwner.mSidePanelTabs)
        mOwner.mSidePanelTabs = nullptr;
    if (component == mOwner.mKeyboard)
        mOwner.mKeyboard = nullptr;
}

} // namespace Corvane::JuceCorvaneLib
