/*
 * Puts one named child into a scrolling viewport and lets the user pan and zoom it; zooming
 * changes the child's bounds, it does not draw it at another scale. Create builds the element from
 * XML, UpdateAfterChildrenLoading then moves the child into the viewport, and
 * InitAfterAllGUILoaded sets the starting position. The scroll position is kept as a fraction of
 * the scrollable length: scroll callbacks record it, and UpdateChildrenBounds applies it again
 * after a new layout. One timer reports the end of scrolling and another drives auto-scroll while
 * a child is dragged. In the adapt modes FitToAttachedComponent works the other way round and
 * sizes this element to its child.
 */
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/AttributeBindings.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableHeader.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include "basictools/common/CException.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::AddAccessorAttribute;
using DeclarativeUI::AddMemberAttribute;
using DeclarativeUI::SShared;

namespace
{
// Quiet time after the last change of the visible area before "IsScrolling" reports 0.
constexpr int kScrollingReportMs = 500;
// The first edge scroll waits this long; later ones follow at the tick interval. Ten pixels every
// 20 ms come to about 500 pixels a second.
constexpr int kAutoScrollStartMs = 500;
constexpr int kAutoScrollTickMs = 20;
constexpr int kEdgeBand = 10;
constexpr int kEdgeStep = 10;
// Colours are ARGB: the thumb is opaque grey, the track has alpha 0 and so stays invisible.
constexpr juce::uint32 kDefaultThumb = 0xff6b6b6fu;
constexpr juce::uint32 kDefaultTrack = 0x00ffffffu;

/// content position / (content length - view length); 0 for a zero denominator.
float Proportion(int position, int contentLength, int viewLength)
{
    // Callers pass the content's x or y inside the viewport, which is negative once scrolled, so
    // the result is negative too. Content of 1000 in a view of 200 at position -400 gives -400 /
    // 800 = -0.5.
    const int span = contentLength - viewLength;
    return span == 0 ? 0.0f : static_cast<float>(position) / static_cast<float>(span);
}

// The fallback serves only when neither the element nor its style has the attribute; a present
// attribute goes to ParseColour whatever its text.
juce::Colour ReadColour(const char* name, const XmlNode* element, const XmlNode* style, const SShared& shared,
                        juce::uint32 fallback)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    return attribute == nullptr ? juce::Colour(fallback) : ParseColour(shared, AttributeText(attribute));
}
} // namespace

ZoomableComponent::ZoomableComponent(const std::string& name, const std::string& attachedName, bool zooming,
                                     bool stretchWidth, bool buttonCombos, bool useKeyboard)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"),
      mViewport(std::make_unique<CorvaneViewport>(Utf8ToJuce((name + "Viewport")))),
      mAttachedName(attachedName), mZooming(zooming), mStretchWidth(stretchWidth), mButtonCombos(buttonCombos),
      mUseKeyboard(useKeyboard)
{
    // Never buffered to an image: the viewport scrolls live content.
    setBufferedToImage(false);
    // Scrolls come back through this listener as OnVisibleAreaChanged; the destructor removes it
    // again.
    mViewport->AddListener(this);
    // The slots capture this, so they are valid only as long as the element lives.
    RegisterSlot<void(int)>("ChildDraggedY", std::function<void(int)>([this](int y) { OnChildDraggedY(y); }));
    RegisterSlot<void()>("ScrollToTopLeft", std::function<void()>([this] { mViewport->setViewPosition(0, 0); }));
    RegisterSlot<void()>("ScrollToBottomRight",
                         std::function<void()>([this] { mViewport->setViewPositionProportionately(1.0, 1.0); }));
    RegisterSlot<void(double, double)>("ScrollToProportion",
                                       std::function<void(double, double)>(
                                           [this](double x, double y) { ScrollToProportion(x, y); }));
    // Carries 1 on each change of the visible area and 0 once scrolling has come to rest.
    RegisterOwnedSignal<void(int)>("IsScrolling", mScrollingSignal);
    mViewport->setWantsKeyboardFocus(mUseKeyboard);
}

ZoomableComponent::~ZoomableComponent()
{
    // Timers stop first, so that no callback reaches a viewport or child that is being taken
    // apart.
    stopTimer(kScrollingTimer);
    stopTimer(kAutoScrollTimer);
    // Headers are plain pointers that this element does not own. ForgetOwner must not call back
    // into UnregisterHeader, which would erase from mHeaders during this loop.
    for (ZoomableHeader* header : mHeaders)
        header->ForgetOwner();
    mHeaders.clear();
    mViewport->RemoveListener(this);
    // Takes the child out while the viewport still exists; the viewport was never given ownership
    // of it.
    mViewport->setViewedComponent(nullptr, false);
}

// Reads what the constructor needs, then leaves the rest to SetAttributes. The caller owns the
// returned pointer.
ZoomableComponent* ZoomableComponent::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    const std::string attached = shared.GetRequiredAttribute("attached_comp", element, style, name);
    const XmlAttribute* controller = FindAttribute("controller_comp", element, style);
    // An attribute that is empty after constant substitution is accepted; only a real value
    // throws.
    if (controller != nullptr && !shared.SubstituteConstants(AttributeText(controller)).empty())
        THROW_CEXCEPTION("Zoomable " + name + " uses deprecated attribute " + "controller_comp");
    const bool zooming = GetOptionalBoolAttributeOrConstant("zooming", element, style, true, constants);
    const bool stretch = GetOptionalBoolAttributeOrConstant("stretch-width", element, style, false, constants);
    const bool adaptHeight =
        GetOptionalBoolAttributeOrConstant("adapt-to-children-height", element, style, false, constants);
    const bool adaptWidth =
        GetOptionalBoolAttributeOrConstant("adapt-to-children-width", element, style, false, constants);
    // FitToAttachedComponent adapts one axis per call and looks at the height first, so with both
    // flags set the width would never be adapted.
    if (adaptHeight && adaptWidth)
        THROW_CEXCEPTION(name + " : A zoomable comp can't adapt to children both width and height.");
    const bool combos = GetOptionalBoolAttributeOrConstant("button-combos", element, style, true, constants);
    const bool keyboard = GetOptionalBoolAttributeOrConstant("use-keyboard", element, style, true, constants);
    // Held by a unique_ptr until the attributes are read, so an exception from SetAttributes does
    // not leak the widget.
    auto widget = std::make_unique<ZoomableComponent>(name, attached, zooming, stretch, combos, keyboard);
    widget->SetAttributes(element, style, shared);
    return widget.release();
}

void ZoomableComponent::SetAttributes(const XmlNode* element, const XmlNode* style, SShared& shared)
{
    const ConstantsTable& constants = shared.mDoubleConstants;
    mScrollXOnDrag = GetOptionalBoolAttributeOrConstant("scroll-x-on-drag", element, style, true, constants);
    bool showV = true;
    bool showH = true;
    // "vertical" or "horizontal" keeps just that bar, an empty text keeps both, and any other text
    // is read as a boolean for both bars together.
    if (const XmlAttribute* show = FindAttribute("show-scrollbar", element, style))
    {
        const std::string text = shared.SubstituteConstants(AttributeText(show));
        if (text == "vertical")
            showH = false;
        else if (text == "horizontal")
            showV = false;
        else if (!text.empty())
            showV = showH = GetOptionalBoolAttributeOrConstant("show-scrollbar", element, style, true, constants);
    }
    // The last argument also needs scroll-x-on-drag, so it is false when dragging is off even if
    // scroll-without-bar is on.
    const bool withoutBar = GetOptionalBoolAttributeOrConstant("scroll-without-bar", element, style, true, constants);
    mViewport->SetScrollBarsShown(showV, showH, withoutBar, withoutBar && mScrollXOnDrag);
    mViewport->getVerticalScrollBar().setAutoHide(
        GetOptionalBoolAttributeOrConstant("v-scrollbar-autohide", element, style, true, constants));
    mViewport->getHorizontalScrollBar().setAutoHide(
        GetOptionalBoolAttributeOrConstant("h-scrollbar-autohide", element, style, true, constants));
    // A width of 0 or less selects the look-and-feel's thickness. The value is stored relative to
    // the current scale.
    SetScrollbarWidth(XMLUtils::GetAttributeInt("scrollbar-width", element, style, 0, constants, INT_MAX));
    mAdaptHeight = GetOptionalBoolAttributeOrConstant("adapt-to-children-height", element, style, false, constants);
    mMaxHeight = XMLUtils::GetAttributeInt("max-height", element, style, 0, constants, INT_MAX);
    mAdaptWidth = GetOptionalBoolAttributeOrConstant("adapt-to-children-width", element, style, false, constants);
    mMaxWidth = XMLUtils::GetAttributeInt("max-width", element, style, 0, constants, INT_MAX);
    const juce::Colour thumb = ReadColour("scrollbar-color", element, style, shared, kDefaultThumb);
    const juce::Colour track = ReadColour("scrollbar-bg-color", element, style, shared, kDefaultTrack);
    for (juce::ScrollBar* bar : {&mViewport->getVerticalScrollBar(), &mViewport->getHorizontalScrollBar()})
    {
        bar->setColour(juce::ScrollBar::thumbColourId, thumb);
        bar->setColour(juce::ScrollBar::backgroundColourId, track);
    }
    // Only stored here; InitAfterAllGUILoaded applies it once the content has its size.
    mDefaultScroll = {XMLUtils::GetAttributeInt("default-scroll-x", element, style, 0, constants, INT_MAX),
                      XMLUtils::GetAttributeInt("default-scroll-y", element, style, 0, constants, INT_MAX)};
    mForceScrollToEnd = GetOptionalBoolAttributeOrConstant("force-scroll-to-end", element, style, false, constants);
    mResizeOnlyOnScaleChange = GetOptionalBoolAttributeOrConstant("resize-comp-only-on-scale-factor-changed",
                                                                  element, style, false, constants);
}

// Looks the child up by name on each call. It is still found after it has moved into the viewport,
// and callers must be ready for null.
DeclarativeUI::SmartComponent* ZoomableComponent::GetAttachedComponent()
{
    return GetChild(mAttachedName, false);
}

int ZoomableComponent::DefaultScrollbarThickness()
{
    return getLookAndFeel().getDefaultScrollbarWidth();
}

// Takes a width in current pixels and stores it divided by the scale, so that the bar grows with
// the interface. A width of 15 at scale 1.5 is stored as 10 and becomes 20 at scale 2. With a
// scale of 0 the width is stored as it is.
void ZoomableComponent::SetScrollbarWidth(int width)
{
    mViewport->setScrollBarThickness(width > 0 ? width : DefaultScrollbarThickness());
    const float s = GetScale();
    mScrollbarWidth = s != 0.0f ? static_cast<double>(width) / static_cast<double>(s) : static_cast<double>(width);
}

// Turns the stored width back into pixels, cutting off the fraction. When no positive width was
// set this does not return the look-and-feel's thickness that the bar then has.
int ZoomableComponent::GetScrollbarWidth() const
{
    return static_cast<int>(static_cast<double>(GetScale()) * mScrollbarWidth);
}

// Null and repeated headers are ignored, so each header is laid out once. The header must
// unregister before it is destroyed.
void ZoomableComponent::RegisterHeader(ZoomableHeader* header)
{
    if (header != nullptr && std::find(mHeaders.begin(), mHeaders.end(), header) == mHeaders.end())
        mHeaders.push_back(header);
}

// Does nothing to the list for an unknown header. It also ends the header's listening to the
// viewport, which RegisterHeader does not start.
void ZoomableComponent::UnregisterHeader(ZoomableHeader* header)
{
    mHeaders.erase(std::remove(mHeaders.begin(), mHeaders.end(), header), mHeaders.end());
    mViewport->RemoveListener(header);
}

// ---- loading ----------------------------------------------------------------------------------

void ZoomableComponent::UpdateAfterChildrenLoading()
{
    SmartComponent* attached = GetAttachedComponent();
    if (attached == nullptr)
        THROW_CEXCEPTION("ZoomableComponent " + getName().toStdString() + " : undefined attached_comp " +
                         mAttachedName);
    // The index is read before the removal, so that the viewport takes over the child's place in
    // the z-order.
    const int index = getIndexOfChildComponent(attached);
    removeChildComponent(attached);
    // False means that the viewport does not delete the child.
    mViewport->setViewedComponent(attached, false);
    // addChildComponent leaves visibility alone, so the viewport has to be made visible
    // explicitly.
    mViewport->setVisible(true);
    addChildComponent(mViewport.get(), index);

    // Both zoom buttons are optional: a missing child, or one that is not a Button, leaves a null
    // pointer. Those found are raised above the viewport, which would otherwise cover them,
    // without taking the keyboard focus.
    for (auto [name, button] : {std::pair{"h_zoom_in", &mZoomIn}, std::pair{"h_zoom_out", &mZoomOut}})
    {
        *button = dynamic_cast<Button*>(GetChild(name, false));
        if (*button == nullptr)
            continue;
        (*button)->toFront(false);
        (*button)->AddListener(this);
    }
}

void ZoomableComponent::InitAfterAllGUILoaded()
{
    // Runs after loading because the viewport limits a position to the content's size; set
    // earlier, on content without a size, the default would be lost.
    if (mViewport->getViewedComponent() != nullptr)
        mViewport->setViewPosition(mDefaultScroll);
}

void ZoomableComponent::NewOpenGLContextCreated()
{
    SmartComponent::NewOpenGLContextCreated();
    if (SmartComponent* attached = GetAttachedComponent())
        attached->NewOpenGLContextCreated();
}

void ZoomableComponent::OpenGLContextClosing()
{
    SmartComponent::OpenGLContextClosing();
    if (SmartComponent* attached = GetAttachedComponent())
        attached->OpenGLContextClosing();
}

// Draws the attached component clipped to the viewport, then lets the base draw as usual. origin
// is this element's top left on the surface, with y counted downwards.
void ZoomableComponent::RenderOpenGLChildren(juce::Point<int> origin)
{
    using namespace juce::gl;
    DeclarativeUI::GLRenderState* state = GetRenderState();
    SmartComponent* attached = GetAttachedComponent();
    // Without a render state, a root or a visible child, or while a snapshot is shown, there is
    // nothing to clip and the base does all the work.
    if (state == nullptr || attached == nullptr || !attached->isVisible() || IsSnapshotShown() ||
        state->mRootComponent == nullptr)
    {
        SmartComponent::RenderOpenGLChildren(origin);
        return;
    }

    // Inside a walk this thread holds the message-thread lock already; as the outermost element
    // it takes it the way the walk does, and skips the frame when it cannot.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    const bool held = mm != nullptr && mm->currentThreadHasLockedMessageManager();
    if (!held && !state->TryLockForWalk())
    {
        // Asks for another frame, so that the skipped one is made up for.
        if (state->mContext != nullptr)
            state->mContext->triggerRepaint();
        return;
    }

    // Surface rectangles (y flipped against the root) of areas given in this element's coordinates.
    const int rootHeight = state->mRootComponent->getHeight();
    // OpenGL counts y from the bottom, the components from the top. In a root 600 high, an area at
    // y 100 with height 200 gets the bottom edge 600 - 100 - 200 = 300. The second value is the
    // unflipped corner, which the child needs as its own origin.
    auto onSurface = [&](juce::Rectangle<int> local) {
        const juce::Rectangle<float> f = local.toFloat().transformedBy(state->mCurrentTransform);
        const int x = juce::roundToInt(f.getX()) + origin.x;
        const int y = juce::roundToInt(f.getY()) + origin.y;
        const int h = juce::roundToInt(f.getHeight());
        return std::pair{juce::Rectangle<int>(x, rootHeight - y - h, juce::roundToInt(f.getWidth()), h),
                         juce::Point<int>(x, y)};
    };
    juce::Rectangle<int> clip = onSurface(mViewport->getBounds()).first;
    // The viewport's bounds are pushed before the child's full area, which can reach far beyond
    // them when the child is scrolled or zoomed.
    state->PushViewport(clip);
    // getLocalArea goes through the viewport's content holder, so the current scroll position is
    // already included.
    auto [area, attachedOrigin] = onSurface(getLocalArea(attached, attached->getLocalBounds()));
    state->PushViewport(area);
    const juce::Rectangle<int> scissor = state->CurrentClip();
    // A child scrolled or sized out of sight is not drawn, but both pops below still have to run.
    if (scissor.getWidth() > 0 && scissor.getHeight() > 0)
    {
        // The child starts from the viewport pushed for it and an identity projection, not from
        // what was drawn before.
        if (attached->NeedsOpenGLRepaint())
        {
            state->ApplyViewport();
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
        }
        attached->RenderOpenGLChildren(attachedOrigin);
    }
    // One pop for each push above; applying the viewport afterwards gives OpenGL the outer
    // rectangle again.
    state->PopViewport();
    state->PopViewport();
    state->ApplyViewport();
    // Released only if it was taken here; a lock that the surrounding walk holds stays with that
    // walk.
    if (!held)
        state->UnlockAfterWalk();

    SmartComponent::RenderOpenGLChildren(origin);
}

// ---- layout -----------------------------------------------------------------------------------

void ZoomableComponent::UpdateChildrenBounds()
{
    const float s = GetScale();
    // The base layout puts the attached component back at its declared place: that move is no
    // scroll, and the proportion it would record is the one being restored below.
    const juce::ScopedValueSetter<bool> layout(mInLayout, true);
    // With mResizeOnlyOnScaleChange a plain resize skips the base layout, so the size that zooming
    // gave the child survives it.
    if (!mResizeOnlyOnScaleChange || s != mLastScale)
        SmartComponent::UpdateChildrenBounds();
    mLastScale = s;
    UpdateDrawableBounds();
    mViewport->setBounds(0, 0, getWidth(), getHeight());
    const int thickness = static_cast<int>(static_cast<double>(s) * mScrollbarWidth);
    mViewport->setScrollBarThickness(thickness > 0 ? thickness : DefaultScrollbarThickness());
    // Proportions of pixel size lie far above 1 and are limited by the viewport to the end of the
    // content. Otherwise the recorded proportion, which is zero or negative, is negated: -0.5
    // becomes 0.5, and content now 2000 long in a view of 200 is shown from 900.
    if (mForceScrollToEnd)
        mViewport->setViewPositionProportionately(getWidth(), getHeight());
    else
        mViewport->setViewPositionProportionately(-mScrollProportion.x, -mScrollProportion.y);
    // Dropped before the end of the scope, so that moves made by the stretching below can count as
    // scrolls again.
    mInLayout = false;

    const int vw = mViewport->getWidth();
    const int vh = mViewport->getHeight();
    // A header pinned to an edge shortens the scroll bar that runs along it. In a view 300 high, a
    // top header of 20 gives the vertical bar offset 20 and length 280; a bottom header gives
    // offset 0 and length 280.
    for (ZoomableHeader* header : mHeaders)
    {
        const int hh = header->getHeight();
        const int hw = header->getWidth();
        switch (header->GetFixedEdge())
        {
        case ZoomableHeader::kTop:
            mViewport->SetScrollBarPlacement(true, CorvaneViewport::Placement{hh, vh - hh});
            break;
        case ZoomableHeader::kBottom:
            mViewport->SetScrollBarPlacement(true, CorvaneViewport::Placement{0, vh - hh});
            break;
        case ZoomableHeader::kLeft:
            mViewport->SetScrollBarPlacement(false, CorvaneViewport::Placement{hw, vw - hw});
            break;
        case ZoomableHeader::kRight:
            mViewport->SetScrollBarPlacement(false, CorvaneViewport::Placement{0, vw - hw});
            break;
        default:
            break;
        }
    }

    SmartComponent* attached = GetAttachedComponent();
    if (attached == nullptr || (!mStretchWidth && !mAdaptHeight))
        return;
    if (mStretchWidth && attached->getHeight() > 0)
    {
        // Integer sizes distort the ratio. Content of 1000 x 333 stretched to width 500 becomes
        // 166 high, and its ratio goes from 3.003 to 3.012. As 3.012 is remembered as the last
        // result, the next pass still computes with 3.003; any other ratio means that the child
        // was resized elsewhere and is adopted.
        const double r = static_cast<double>(attached->getWidth()) / static_cast<double>(attached->getHeight());
        // A ratio that only drifted by the rounding of an earlier stretch is not taken up.
        if (mLastStretchedRatio == -1.0 || mLastStretchedRatio != r)
            mStretchAspectRatio = mLastStretchedRatio = r;
        // With both bars shown the vertical one takes room from the content, so its width is left
        // free.
        const bool bothBars = mViewport->isVerticalScrollBarShown() && mViewport->isHorizontalScrollBarShown();
        const int w = bothBars ? getWidth() - mViewport->getVerticalScrollBar().getWidth() : getWidth();
        int h = static_cast<int>(static_cast<double>(w) / mStretchAspectRatio);
        // A height within two pixels of this element's is made equal to it. In an element 300
        // high, a result of 302 would otherwise leave two pixels to scroll.
        if (h >= getHeight() - 2 && h <= getHeight() + 2)
            h = getHeight();
        attached->setBounds(attached->getX(), attached->getY(), w, h);
        // The stretch has changed the scrollable length since the first jump to the end, so the
        // jump is repeated.
        if (mForceScrollToEnd)
            mViewport->setViewPositionProportionately(w, h);
        if (attached->getHeight() > 0)
            mLastStretchedRatio =
                static_cast<double>(attached->getWidth()) / static_cast<double>(attached->getHeight());
    }
    FitToAttachedComponent();
}

// The child's size is the target, limited by the maximum times the scale: a child 500 high with
// max-height 200 at scale 1.5 gives 300. The return on an unchanged size matters, because setting
// a size can start a layout that comes back here.
void ZoomableComponent::FitToAttachedComponent()
{
    SmartComponent* attached = GetAttachedComponent();
    if (attached == nullptr)
        return;
    const float s = GetScale();
    if (mAdaptHeight)
    {
        const int target = std::min(attached->getHeight(), static_cast<int>(s * static_cast<float>(mMaxHeight)));
        if (target == getHeight())
            return;
        SetHeight(target);
        SaveBoundsInParent();
    }
    else if (mAdaptWidth)
    {
        const int target = std::min(attached->getWidth(), static_cast<int>(s * static_cast<float>(mMaxWidth)));
        if (target == getWidth())
            return;
        SetWidth(target);
        SaveBoundsInParent();
    }
}

// The child is laid out first, so that the fit measures its new size.
void ZoomableComponent::RefreshLayout()
{
    if (SmartComponent* attached = GetAttachedComponent())
        attached->RefreshLayout();
    FitToAttachedComponent();
}

void ZoomableComponent::setVisible(bool shouldBeVisible)
{
    SmartComponent::setVisible(shouldBeVisible);
    FitToAttachedComponent();
}

// Fits only when the element appears, after the children have heard of the change.
void ZoomableComponent::ShowingStateChanged(bool showing)
{
    // The base passes the state on to the declared children, the attached component among them.
    SmartComponent::ShowingStateChanged(showing);
    if (showing)
        FitToAttachedComponent();
}

// Whichever component was resized, the fit measures the attached one afresh.
void ZoomableComponent::onSmartComponentResized(SmartComponent*)
{
    FitToAttachedComponent();
}

// ---- scrolling --------------------------------------------------------------------------------

void ZoomableComponent::UpdateScrollProportion()
{
    SmartComponent* attached = GetAttachedComponent();
    if (attached == nullptr)
        return;
    // Stored as fractions from -1 to 0 for content larger than the view, so that the place holds
    // when either size changes.
    mScrollProportion = {Proportion(attached->getX(), attached->getWidth(), mViewport->getWidth()),
                         Proportion(attached->getY(), attached->getHeight(), mViewport->getHeight())};
}

void ZoomableComponent::OnVisibleAreaChanged(const juce::Rectangle<int>& area)
{
    if (area.getWidth() == getWidth() && area.getHeight() == getHeight())
        return;
    // Moves made by the layout itself must not overwrite the proportion that it is about to
    // restore.
    if (!mInLayout)
        UpdateScrollProportion();
    // Each change restarts the timer. Changes at 0, 200 and 400 ms emit 1 three times, and the
    // single 0 follows at about 900 ms.
    startTimer(kScrollingTimer, kScrollingReportMs);
    Emit(mScrollingSignal, 1);
    mIsScrolling = true;
}

// Moves the child itself, not the view position, so a negative delta scrolls forwards. With
// content of 500 in a height of 200, y stays between -300 and 0: from -250, a delta of -100 ends
// at -300.
void ZoomableComponent::ScrollAttachedBy(int axis, int delta)
{
    SmartComponent* attached = GetAttachedComponent();
    if (attached == nullptr)
        return;
    if (axis == kVertical)
    {
        const int y = std::max(std::min(attached->getY() + delta, 0), getHeight() - attached->getHeight());
        attached->setTopLeftPosition(attached->getX(), y);
    }
    else if (axis == kHorizontal)
    {
        const int x = std::max(std::min(attached->getX() + delta, 0), getWidth() - attached->getWidth());
        attached->setTopLeftPosition(x, attached->getY());
    }
    UpdateScrollProportion();
}

// x and y are in the content's coordinates, while the viewport expects them relative to its own
// corner: y 450 with the view at 300 is passed on as 150.
void ZoomableComponent::AutoScroll(int x, int y, int border, int speed)
{
    const juce::Point<int> view = mViewport->getViewPosition();
    mViewport->autoScroll(x - view.x, y - view.y, border, speed);
}

void ZoomableComponent::ScrollToProportion(double x, double y)
{
    const auto clamp01 = [](double v) { return v > 1.0 ? 1.0 : (v > 0.0 ? v : 0.0); }; // NaN gives 0
    mViewport->setViewPositionProportionately(clamp01(x), clamp01(y));
}

// mAutoScrollStep has two meanings. In follow mode it is the dragged position in content
// coordinates; in edge-band mode it is the pixels to move per tick, where 0 means idle. In
// edge-band mode any call that finds a step set clears it and stops the timer, whatever y is.
void ZoomableComponent::OnChildDraggedY(int y)
{
    if (mAutoScrollMode == kFollowMode)
    {
        stopTimer(kAutoScrollTimer);
        mAutoScrollStep = y;
        startTimer(kAutoScrollTimer, kAutoScrollTickMs);
        return;
    }
    // The bands are 10 pixels deep: in a height of 200 they are y below 10 and y above 190.
    // Nothing moves if the drag leaves the band within the starting delay.
    if (y < kEdgeBand && mAutoScrollStep == 0)
    {
        mAutoScrollStep = -kEdgeStep;
        startTimer(kAutoScrollTimer, kAutoScrollStartMs);
    }
    else if (y > getHeight() - kEdgeBand)
    {
        if (mAutoScrollStep == 0)
        {
            mAutoScrollStep = kEdgeStep;
            startTimer(kAutoScrollTimer, kAutoScrollStartMs);
        }
        else
        {
            mAutoScrollStep = 0;
            stopTimer(kAutoScrollTimer);
        }
    }
    else if (mAutoScrollStep != 0)
    {
        mAutoScrollStep = 0;
        stopTimer(kAutoScrollTimer);
    }
}

void ZoomableComponent::timerCallback(int timerId)
{
    if (timerId == kScrollingTimer)
    {
        // The report of 0 is sent once, then the timer stays off until the next scroll.
        if (mIsScrolling)
        {
            Emit(mScrollingSignal, 0);
            mIsScrolling = false;
            stopTimer(kScrollingTimer);
        }
        return;
    }
    if (timerId != kAutoScrollTimer)
        return;
    const juce::Point<int> before = mViewport->getViewPosition();
    if (mAutoScrollMode == kEdgeBandMode)
    {
        // Stopped and started again to change from the long starting delay to the short tick. If
        // the view did not move, it has reached the end of the content and the timer stays off.
        stopTimer(kAutoScrollTimer);
        mViewport->setViewPosition(before + juce::Point<int>(0, mAutoScrollStep));
        if (mViewport->getViewPosition() != before)
            startTimer(kAutoScrollTimer, kAutoScrollTickMs);
        return;
    }
    // Subtracting the view position turns the content position into one inside the view. The x in
    // the middle keeps clear of the side borders, so that only vertical scrolling results.
    mViewport->autoScroll(getWidth() / 2, mAutoScrollStep - before.y, 10, 100);
    const juce::Point<int> after = mViewport->getViewPosition();
    // The pointer rests while the content moves under it, so the stored position moves along.
    // Position 505 with the view at 310 lies at 195; after a scroll to 315 it becomes 510, which
    // is still 195.
    if (after == before)
        stopTimer(kAutoScrollTimer);
    else
        mAutoScrollStep += after.y - before.y;
}

// ---- zoom -------------------------------------------------------------------------------------

void ZoomableComponent::ZoomHorizontally(float factorMinusOne, int pivotX)
{
    SmartComponent* attached = GetAttachedComponent();
    if (attached == nullptr)
        return;
    // Keeps the content under the pivot in place. With x -100, width 1000, pivot 300 and 0.25, x
    // becomes -100 - 400 * 0.25 = -200 and the width 1250; the point at 400 is now at 500, and 500
    // - 200 is again 300. The width never falls below this element's.
    const int x = attached->getX() - static_cast<int>(static_cast<float>(pivotX - attached->getX()) * factorMinusOne);
    const int w = std::max(static_cast<int>(static_cast<float>(attached->getWidth()) * (1.0f + factorMinusOne)),
                           getWidth());
    attached->setBounds(x, attached->getY(), w, attached->getHeight());
}

// factor is the full factor, whereas ZoomHorizontally takes it less one. The vertical branch uses
// the same pivot rule, with this element's height as the lower limit.
void ZoomableComponent::ZoomAttachedComponent(int axis, float factor, juce::Point<int> pivot)
{
    SmartComponent* attached = GetAttachedComponent();
    if (attached == nullptr)
        return;
    if (axis == kHorizontal)
        ZoomHorizontally(factor - 1.0f, pivot.x);
    else if (axis == kVertical)
    {
        const int y = attached->getY() - static_cast<int>(static_cast<float>(pivot.y - attached->getY()) * (factor - 1.0f));
        const int h = std::max(static_cast<int>(static_cast<float>(attached->getHeight()) * factor), getHeight());
        attached->setBounds(attached->getX(), y, attached->getWidth(), h);
    }
}

void ZoomableComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    // The null test is needed: a button that was not found is null too, and a null component would
    // match it.
    if (component == nullptr || (component != mZoomIn && component != mZoomOut))
        return;
    // The factor minus one in single precision, as the buttons have always zoomed.
    const float step = component == mZoomIn ? 1.1f - 1.0f : 0.9f - 1.0f;
    ZoomHorizontally(step, juce::roundToInt(event.getMouseDownX()));
}

// ---- mouse ------------------------------------------------------------------------------------

void ZoomableComponent::mouseDown(const juce::MouseEvent& event)
{
    const float globalScale = juce::Desktop::getInstance().getGlobalScaleFactor();
    // Stored without the desktop's global scale; mouseUp multiplies it back in before it returns
    // the pointer.
    mMouseDownScreen = event.getScreenPosition().toFloat() / globalScale;
    mLastDragScreen = event.getScreenPosition();
    mMouseDownLocal = event.getMouseDownPosition();
    // With button-combos on, zooming needs Ctrl at the press; with it off, every drag zooms.
    // Unbounded movement lets the drag go on past the screen's edge and must be ended in mouseUp.
    if (mZooming && (!mButtonCombos || event.mods.isCtrlDown()))
    {
        juce::MouseInputSource source = event.source;
        source.enableUnboundedMouseMovement(true);
        mZoomDragActive = true;
    }
}

void ZoomableComponent::mouseDrag(const juce::MouseEvent& event)
{
    const juce::Point<int> current = event.getScreenPosition();
    // Measured from the previous drag event, not from the press, because each step zooms the size
    // left by the one before.
    const int dy = current.y - mLastDragScreen.y;
    SmartComponent* attached = GetAttachedComponent();
    if (mZoomDragActive && attached != nullptr)
    {
        // Shift zooms vertically: 25 pixels down on content 400 high give the factor 1.0625 and a
        // height of 425. Without Shift the same vertical movement zooms the width, measured
        // against this element's height: 50 pixels in 200 add a quarter.
        if (mButtonCombos && event.mods.isShiftDown())
        {
            if (attached->getHeight() != 0)
                ZoomAttachedComponent(kVertical,
                                      1.0f + static_cast<float>(dy) / static_cast<float>(attached->getHeight()),
                                      mMouseDownLocal);
        }
        else if (getHeight() != 0)
            ZoomHorizontally(static_cast<float>(dy) / static_cast<float>(getHeight()), mMouseDownLocal.x);
    }
    // Without button-combos one drag can zoom with its vertical part and pan with its horizontal
    // part; with them, a zoom drag does not pan. Moving right lowers the view's x, so the content
    // follows the pointer.
    if (mScrollXOnDrag && (!mButtonCombos || !mZoomDragActive) && !event.mods.isShiftDown())
    {
        const juce::Point<int> view = mViewport->getViewPosition();
        mViewport->setViewPosition(view.x + mLastDragScreen.x - current.x, view.y);
    }
    mLastDragScreen = current;
}

void ZoomableComponent::mouseUp(const juce::MouseEvent& event)
{
    // Undoes what mouseDown switched on and puts the pointer back where it was pressed, through
    // mPointerMover if one is set.
    if (mZoomDragActive)
    {
        juce::MouseInputSource source = event.source;
        source.enableUnboundedMouseMovement(false);
        const juce::Point<float> screen = mMouseDownScreen * juce::Desktop::getInstance().getGlobalScaleFactor();
        if (mPointerMover)
            mPointerMover(source, screen);
        else
            source.setScreenPosition(screen);
        mZoomDragActive = false;
    }
    // Runs after every release, so auto-scroll does not outlive the drag.
    stopTimer(kAutoScrollTimer);
}

// Ctrl and a double click undo the zoom by giving the child this element's size at the origin.
// Ctrl is required even with button-combos off.
void ZoomableComponent::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (!event.mods.isCtrlDown() || !mZooming)
        return;
    if (SmartComponent* attached = GetAttachedComponent())
        attached->setBounds(0, 0, getWidth(), getHeight());
}

// ---- attributes -------------------------------------------------------------------------------

const AttributesDescription& ZoomableComponent::GetAttributesDescription() const
{
    // Built once, on the first call, and shared by all instances. The accessors therefore receive
    // the instance as an argument and must not capture this.
    static const AttributesDescription description = [this] {
        using Z = ZoomableComponent;
        AttributesDescription d("zoomablecomponent", SmartComponent::GetAttributesDescription());
        AddAccessorAttribute<Z>(
            d, "scrollbar-width", AttributeValue(int64_t{5}), [](const Z& z) { return z.GetScrollbarWidth(); },
            [](Z& z, int v) { z.SetScrollbarWidth(v); });
        // Reading asks the vertical bar alone. That is enough because the setter below and
        // SetAttributes give both bars the same colour.
        const auto colourOf = [](juce::ScrollBar::ColourIds id) {
            return [id](const Z& z) { return const_cast<Z&>(z).mViewport->getVerticalScrollBar().findColour(id); };
        };
        const auto setColour = [](juce::ScrollBar::ColourIds id) {
            return [id](Z& z, juce::Colour c) {
                z.mViewport->getVerticalScrollBar().setColour(id, c);
                z.mViewport->getHorizontalScrollBar().setColour(id, c);
            };
        };
        AddAccessorAttribute<Z>(d, "scrollbar-color", AttributeValue(juce::Colour(kDefaultThumb)),
                                colourOf(juce::ScrollBar::thumbColourId), setColour(juce::ScrollBar::thumbColourId));
        AddAccessorAttribute<Z>(d, "scrollbar-bg-color", AttributeValue(juce::Colour(kDefaultTrack)),
                                colourOf(juce::ScrollBar::backgroundColourId),
                                setColour(juce::ScrollBar::backgroundColourId));
        AddMemberAttribute(d, "zooming", &Z::mZooming, AttributeValue(true));
        AddMemberAttribute(d, "stretch-width", &Z::mStretchWidth, AttributeValue(false));
        AddMemberAttribute(d, "scroll-x-on-drag", &Z::mScrollXOnDrag, AttributeValue(true));
        AddAccessorAttribute<Z>(
            d, "adapt-to-children-height", AttributeValue(false), [](const Z& z) { return z.GetAdaptToChildrenHeight(); },
            [](Z& z, bool v) { z.SetAdaptToChildrenHeight(v); });
        AddAccessorAttribute<Z>(
            d, "adapt-to-children-width", AttributeValue(false), [](const Z& z) { return z.GetAdaptToChildrenWidth(); },
            [](Z& z, bool v) { z.SetAdaptToChildrenWidth(v); });
        return d;
    }();
    return description;
}

} // namespace Corvane::JuceCorvaneLib
