#pragma once

// The base of every element of the declarative GUI: a component that is its own main drawable
// (plus a hover and a disabled drawable), owns and lays out its declared children, turns mouse,
// focus and key callbacks into listener calls, named signals and "gui_event" lines, and paints
// its state drawable.

#include "jucecorvanelib/src/DeclarativeUI/IAccessibilityLayer.h"
#include "jucecorvanelib/src/DeclarativeUI/CompatComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/graphics/ADrawable.h"
#include "jucecorvanelib/src/graphics/ComponentFXStack.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class SmartComponent;
class PaintOverflowProxy;
class ClipChildrenHost;
class SShared;
class IViewControlled;

/// A mouse event with default values at the component's origin, for simulated clicks.
juce::MouseEvent MakeDefaultMouseEvent(juce::Component& component);

/// The display whose whole area holds `point`; null when it is on none. Not JUCE's
/// getDisplayForPoint, which answers the nearest display for a point off every display.
const juce::Displays::Display* FindDisplayContaining(const juce::Array<juce::Displays::Display>& displays,
                                                     juce::Point<int> point);

/// How a flex container places one item; filled from the item's XML when its parent is one.
struct FlexItemAttributes
{
    /// "align-self" keywords, by value.
    enum AlignSelf : int
    {
        kAutoAlign = 0,
        kFlexStart = 1,
        kFlexEnd = 2,
        kCenter = 3,
        kStretch = 4
    };

    int mAlignSelf = kAutoAlign;
    int mOrder = 0;
    int mFlex = -1; ///< grow factor; -1: none
    int mMinWidth = 0;
    int mMaxWidth = -1; ///< -1: none
    int mMinHeight = 0;
    int mMaxHeight = -1; ///< -1: none
    int mMarginLeft = 0;
    int mMarginRight = 0;
    int mMarginTop = 0;
    int mMarginBottom = 0;
    bool mForceScaleResize = true;
};

/// The base that a flex container derives from: its items read their flex-item attributes.
class IFlexContainer
{
public:
    virtual ~IFlexContainer() = default;
};

/// Receives the events of the elements it is registered on.
class ISmartComponentListener
{
public:
    explicit ISmartComponentListener(std::string name = {}) : mName(std::move(name)) {}
    ISmartComponentListener(const ISmartComponentListener&) = delete;
    ISmartComponentListener& operator=(const ISmartComponentListener&) = delete;
    /// Unregisters from every watched element.
    virtual ~ISmartComponentListener();

    virtual void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentDoubleClicked(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseDown(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseMove(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentFocusGained(SmartComponent*) {}
    virtual void onSmartComponentFocusLost(SmartComponent*) {}
    /// A two-state element's toggle state changed.
    virtual void onSmartComponentToggled(SmartComponent*) {}
    virtual void onSmartComponentTextChanged(SmartComponent*) {}
    /// A text entry was validated (Return, a click elsewhere) or abandoned (Escape).
    virtual void onSmartComponentTextValidated(SmartComponent*, bool /*success*/) {}
    virtual void onSmartComponentReturnKey(SmartComponent*) {}
    /// True when the listener handled the key.
    virtual bool onSmartComponentEscapeKey(SmartComponent*) { return false; }
    /// True when the listener handled the key.
    virtual bool onSmartComponentArrowKey(SmartComponent*, bool /*up*/) { return false; }
    virtual void onSmartComponentResized(SmartComponent*) {}
    virtual void onSmartComponentParentChanged(SmartComponent*) {}
    virtual void onSmartComponentMoved(SmartComponent*) {}
    /// False refuses the visibility change.
    virtual bool onSmartComponentVisibilityRequest(SmartComponent*, bool /*visible*/) { return true; }
    virtual void onSmartComponentShown(SmartComponent*, bool /*showing*/) {}
    virtual void onSmartComponentDeleted(SmartComponent*) {}
    /// Called by the UI builder once the whole GUI exists.
    virtual void onAllGUILoaded() {}

    /// The element leaves the watched set (nothing while this listener is being destroyed).
    void Forget(SmartComponent* element);
    const std::string& GetListenerName() const noexcept { return mName; }

private:
    friend class SmartComponent;
    std::string mName;
    bool mBeingDestroyed = false;
    std::unordered_set<SmartComponent*> mWatched;
};

/// Opens a link in the default browser; tests replace it.
using UrlLauncher = std::function<void(const std::string& url)>;

class SmartComponent : public CompatComponent,
                       public ADrawable,
                       public IDrawable::RepaintHandler,
                       public IDrawableOwner,
                       public Slots,
                       public Signals
{
public:
    /// Layout modes: how the parent places this element.
    enum LayoutMode : int
    {
        kLayoutNone = 0,
        kLayoutRelative = 1,
        kLayoutScaled = 2,
        kLayoutDesktopScaled = 3
    };

    explicit SmartComponent(const std::string& name);
    ~SmartComponent() override;

    // ---- own virtual operations ----
    virtual void UpdateAfterChildrenLoading() {}
    virtual void InitAfterAllGUILoaded() {}
    virtual void InitAsynchronouslyAtTheEnd() {}
    /// Widgets read here what depends on the drawables just read; last step of the XML reader.
    virtual void ReadOwnAttributes(const XmlNode* /*element*/, const XmlNode* /*style*/, SShared& /*shared*/) {}
    /// Paints the state drawable.
    virtual void DrawComponent(juce::Graphics& g);
    /// The disabled overlay.
    virtual void DrawBackgroundColour(juce::Graphics& g);
    /// The selection highlight.
    virtual void DrawOverChildren(juce::Graphics& g);
    virtual void PrepareDraw() {}
    /// Sets the area of the main and extra drawables to the local bounds.
    virtual void UpdateDrawableBounds();
    /// Places the declared children by their layout modes.
    virtual void UpdateChildrenBounds();
    virtual void RefreshLayout();
    virtual void SetSize(int w, int h);
    virtual void SetHeight(int h);
    virtual void SetWidth(int w);
    /// Height of the display's user area below the element; INT_MAX when no display holds it.
    virtual int GetAvailableHeightBelow();
    /// The UI scale of the render state, 1 without one.
    virtual float GetScale() const;
    virtual juce::Rectangle<int> GetScaledBounds() const;
    virtual void UpdateOnColorChanged() {}
    virtual void OpenComponent();
    virtual void CloseComponent();
    virtual void OpenOrClose(int open);
    virtual void CloseOrOpen(int close);
    /// The drawable of the current state (disabled, hovered or main).
    virtual ADrawable& GetCurrentDrawable();
    /// The outline and the area inside the border, both of the current state's drawable.
    Shape GetShape() const override;
    Shape GetBorderShape() const override;
    virtual void SetUrl(const std::string& url);
    virtual bool GetShouldSaveBounds() const { return mShouldSaveBounds; }
    virtual void SetShouldSaveBounds(bool save) { mShouldSaveBounds = save; }
    virtual void ShowingStateChanged(bool showing);
    virtual void SetAlpha(float alpha, bool recursive);
    virtual void SetHandlesKeys(bool handles) { mReturnKeyClick = handles; }
    virtual void SetOverrideImage(const juce::Image& image);
    /// Mouse over the element itself (children excluded) or forced hover.
    virtual bool IsHovered() const;
    /// Appends a declared child; the element owns it from now on.
    virtual void AddChild(SmartComponent* child);
    /// Removes the child's record without deleting it.
    virtual void RemoveChild(SmartComponent* child);
    /// Removes the first record of that name and hands its child over; null when absent.
    virtual SmartComponent* ReleaseChild(const std::string& name);
    virtual void DeleteChild(SmartComponent* child);
    virtual void DeleteAllChildren();
    virtual juce::Point<int> GetPopupPosition() const { return mPopupPosition; }
    virtual void SetAccessibilityTexts(const std::string& title, const std::string& description,
                                       const std::string& help, bool notify);

    // ---- the extra component operations ----
    bool IsSnapshotShown() const override;
    juce::Rectangle<int> GetPaintBounds() const override;
    std::optional<juce::Path> GetChildrenClipPath() const override;
    void UpdateSnapshots() override;

    // ---- drawable and registry overrides ----
    void SetText(const std::string& text) override;
    void RequestRepaint(IDrawable& drawable) override;
    float GetUIScale() const override { return GetScale(); }
    bool CreateSignal(const std::string& name) override;
    /// Creates the named slot on its first request; false for a name the element does not know.
    bool CreateSlot(const std::string& name) override;
    /// The attribute a "Set..." slot name sets: BgColor gives bg-color, ColorRGB color-rgb.
    static std::string AttributeNameFromSlotName(std::string_view camelCase);
    /// The "smartcomponent" attribute table: the drawable's entries, their "hover-" and
    /// "disable-" copies, then the element's own.
    const AttributesDescription& GetAttributesDescription() const override;

    // ---- reading from the GUI XML ----
    /// Configures `component` from its element: geometry, images, states, effects, tooltip,
    /// mouse and clipping flags, extra drawables. Throws CException on bad attributes.
    static void GetSmartComponentAttribute(const XmlNode* element, SmartComponent& component, SShared& shared);
    /// Fills the flex-item attributes when the parent is a flex container; all or nothing.
    void ReadFlexItemAttributes(const XmlNode* element, const XmlNode* style, SShared& shared);
    /// Gives the component a look-and-feel of its own from a "lookandfeel" child of the element
    /// (or of its style element); nothing without one.
    static void SetLookAndFeelFromXML(SmartComponent& component, const XmlNode* element, const XmlNode* style,
                                      SShared& shared);
    /// A copy of the drawable by its concrete type; null for null. Throws CException for a type
    /// it cannot copy.
    static std::unique_ptr<IDrawable> CopyDrawable(const IDrawable* source);

    const FlexItemAttributes& GetFlexItemAttributes() const noexcept { return mFlexItem; }
    const std::string& GetTooltip() const noexcept { return mTooltip; }
    int GetTooltipDelayMs() const noexcept { return mTooltipDelayMs; }
    juce::Point<int> GetTooltipOffset() const noexcept { return {mTooltipOffsetX, mTooltipOffsetY}; }
    int GetTooltipOffsetXLeft() const noexcept { return mTooltipOffsetXLeft; }
    bool IsTooltipOnLeft() const noexcept { return mTooltipOnLeft; }
    SmartComponent* GetTooltipContainer() const noexcept { return mTooltipContainer; }
    bool IsTooltipOnlyParamName() const noexcept { return mTooltipOnlyParamName; }
    bool GetCheckBounds() const noexcept { return mCheckBounds; }
    bool IsAlphaHitTest() const noexcept { return mAlphaHitTest; }
    void SetAlphaHitTest(bool on) noexcept { mAlphaHitTest = on; }
    float GetAlphaHitTestThreshold() const noexcept { return mAlphaHitTestThreshold; }
    void SetAlphaHitTestThreshold(float threshold) noexcept { mAlphaHitTestThreshold = threshold; }
    juce::Rectangle<int> GetXmlBounds() const noexcept { return mXmlBounds; }
    juce::Rectangle<float> GetExcludedRegion() const noexcept { return mExcludedRegion; }
    juce::Rectangle<double> GetPaintingExtension() const noexcept { return mPaintExtension; }
    bool IsClippingChildren() const noexcept { return mClipChildren; }
    bool IsClippingInsideBorders() const noexcept { return mClipInsideBorders; }
    bool IsFittingHeightToText() const noexcept { return mFitHeightToText; }
    bool IsFittingWidthToText() const noexcept { return mFitWidthToText; }
    juce::Point<float> GetImageMargins() const noexcept { return {mImageMarginX, mImageMarginY}; }
    bool GetImageCorners() const noexcept { return mImageCorners; }
    bool IsReactingWhenDisabled() const noexcept { return mReactWhenDisabled; }
    bool HasNoise() const noexcept { return mNoise; }
    float GetNoiseOpacity() const noexcept { return mNoiseOpacity; }
    bool RepaintsOnMouseActivity() const noexcept { return mRepaintsOnMouseActivity; }
    juce::Colour GetDisabledColour() const noexcept { return mDisabledColour; }
    int GetNumExtraDrawables() const noexcept { return static_cast<int>(mExtraDrawables.size()); }
    IDrawable* GetExtraDrawable(int index) const
    {
        return index >= 0 && index < GetNumExtraDrawables() ? mExtraDrawables[static_cast<std::size_t>(index)].get()
                                                            : nullptr;
    }

    // ---- parameter binding ----
    /// The parameter part of the same widget (not owned; null clears it). It creates the
    /// signals and slots this class does not know.
    void SetParameterView(IViewControlled* view) noexcept { mParameterView = view; }
    IViewControlled* GetParameterView() const noexcept { return mParameterView; }

    // ---- children ----
    SmartComponent* GetChild(const std::string& name, bool recursive);
    /// GetChild that throws when the child is absent.
    SmartComponent* GetRequiredChild(const std::string& name, bool recursive, const std::string& message = {});
    /// Takes a declared child out of the element (or a descendant) and the component tree.
    std::unique_ptr<SmartComponent> DetachChild(const std::string& name, bool recursive);
    void SetChildLayoutBounds(SmartComponent* child, int x, int y, int w, int h);
    /// Stores only the height (vertical) or only the width of a declared child's record, relative
    /// to this element and divided by its scale; the other entries keep their values.
    void SetChildLayoutLength(SmartComponent* child, bool vertical, int length);
    void SaveBoundsInParent();
    SmartComponent* GetChildAt(int index) const;
    /// Appends the declared children that exist, in declaration order; `out` is not emptied.
    void CollectDeclaredChildren(std::vector<SmartComponent*>& out) const;
    int GetNumChildRecords() const noexcept { return static_cast<int>(mChildren.size()); }
    /// The sizes kept for a declared child: relative to this element, and divided by its scale.
    struct ChildLayoutSizes
    {
        double mRelativeWidth = 0, mRelativeHeight = 0;
        double mScaledWidth = 0, mScaledHeight = 0;
    };
    /// None when `child` is not a declared child.
    std::optional<ChildLayoutSizes> GetChildLayoutSizes(const SmartComponent* child) const;

    void FitHeightToText(const std::string& text, int base);
    void FitWidthToText();
    /// The width of `text` in the text font (rounded up) plus `extraMargin` and the padding.
    void FitWidthToText(const std::string& text, int extraMargin);
    void SetFitHeightToText(bool on);
    void SetFitWidthToText(bool on);
    void SetTextPadding(int padding) noexcept { mTextPadding = padding; }
    void SetRotation(float degrees);
    float GetRotation() const noexcept { return mRotation; }
    void CopyAppearanceFrom(const SmartComponent& other);

    void SetLayoutMode(int mode) noexcept { mLayoutMode = mode; }
    /// The visibility last asked of setVisible, granted or vetoed.
    bool GetRequestedVisibility() const noexcept { return mRequestedVisibility; }
    int GetLayoutMode() const noexcept { return mLayoutMode; }
    bool IsResizing() const noexcept { return mLayoutMode != kLayoutNone; }
    bool IsUsingScale() const noexcept { return mLayoutMode == kLayoutScaled; }
    bool IsUsingDesktopScale() const noexcept { return mLayoutMode == kLayoutDesktopScaled; }
    const std::string& GetLastChildName() const noexcept { return mLastChildName; }

    /// The render state: this element's own, else its nearest element ancestor's; null when none.
    GLRenderState* GetRenderState() const;
    void SetRenderState(GLRenderState* state) noexcept { mRenderState = state; }
    /// Building mode: set while a GUI is built into this element, which paints nothing meanwhile.
    void SetBuildingMode(bool building) noexcept { mBuildingMode = building; }
    bool IsInBuildingMode() const noexcept { return mBuildingMode; }

    /// The area that may be painted outside the bounds, as fractions of the size (empty: off).
    void SetPaintingExtension(juce::Rectangle<double> fractions);
    /// Installs an effect stack in place of the current one (null removes it).
    void SetEffects(std::unique_ptr<ComponentFXStack> effects);
    ComponentFXStack* GetEffects() const noexcept { return mEffects.get(); }
    /// The sibling that paints what falls outside the bounds; null when nothing does.
    PaintOverflowProxy* GetPaintOverflowProxy() const noexcept { return mOverflowProxy.get(); }
    /// Paints what the overflow proxy shows: layer-0 effects, DrawComponent, layer-1 effects.
    void PaintForOverflow(juce::Graphics& g);
    /// "clip-children" (and "clip-inside-borders"): the component children move into a host
    /// that paints them inside GetChildrenClipPath; the element's own drawing stays unclipped.
    void SetClipChildren(bool clip, bool insideBorders);
    /// The host of the children while they are clipped; null otherwise.
    ClipChildrenHost* GetClipChildrenHost() const noexcept { return mClipHost.get(); }
    void SetSnapshotShown(bool shown) noexcept { mShowSnapshot = shown; }
    void SetPopupPosition(juce::Point<int> position) noexcept { mPopupPosition = position; }
    void SetSelectionHighlight(bool on);
    bool IsSelectionHighlighted() const noexcept { return mSelectionHighlight; }
    void SetDisabledColour(juce::Colour colour) noexcept { mDisabledColour = colour; }

    // ---- OpenGL rendering and snapshots ----
    /// Renders the OpenGL layer of the subtree (OpenGL thread); origin is the element's position
    /// on the surface. The outermost call of a frame holds the message-thread lock for the walk.
    virtual void RenderOpenGLChildren(juce::Point<int> origin);
    /// The element's own OpenGL drawing; OpenGL widgets override it.
    virtual void RenderOpenGL() {}
    /// Forwarded to every child element; OpenGL widgets make their GPU resources here.
    virtual void NewOpenGLContextCreated();
    /// Forwarded to every child element; OpenGL widgets free their GPU resources here.
    virtual void OpenGLContextClosing();
    /// The OpenGL-rendered flag.
    virtual bool NeedsOpenGLRepaint() const { return mOpenGLRendered; }
    /// This element or a visible declared descendant is OpenGL-rendered.
    virtual bool NeedsOpenGLRepaintRecursive() const;
    /// Takes the nearest element ancestor's render state, then MarkOpenGLDirty.
    virtual void AttachToParentRenderState();
    /// Marks the render state dirty when this element is OpenGL-rendered.
    virtual void MarkOpenGLDirty();
    /// Asks the OpenGL thread for a new frame (nothing while not showing or without a context).
    void TriggerOpenGLRepaint();
    /// The element's snapshot: its software painting merged with its OpenGL layer, which the
    /// OpenGL thread renders while the caller waits. Invalid when no display holds the element;
    /// a software snapshot without a render state or context.
    juce::Image RenderToImage();
    void SetOpenGLRendered(bool on) noexcept { mOpenGLRendered = on; }
    /// Drawn over the element's OpenGL children; alpha 0 draws nothing.
    void SetOpenGLOverlayColour(juce::Colour colour) noexcept { mOpenGLOverlayColour = colour; }
    juce::Colour GetOpenGLOverlayColour() const noexcept { return mOpenGLOverlayColour; }
    /// Freezes the element into a snapshot taken at the next UpdateSnapshots pass.
    void RequestSnapshot() noexcept
    {
        mShowSnapshot = true;
        mSnapshotRequested = true;
    }
    const juce::Image& GetSnapshotImage() const noexcept { return mCachedSnapshot; }

    // ---- events ----
    void AddListener(ISmartComponentListener* listener);
    /// Tells every listener that the toggle state changed; two-state elements call it. False when
    /// a listener deleted the element.
    bool NotifyToggled();
    void RemoveListener(ISmartComponentListener* listener);
    std::string GetDebugDescription(int x, int y) const;
    void LogMouseEvent(const std::string& eventName, const juce::MouseEvent& event) const;
    void MoveMouseToPosition(const juce::MouseEvent& event, std::optional<juce::Point<int>> screenPoint);
    void SetKeyboardLayer(IAccessibilityLayer* layer) noexcept { mKeyboardLayer = layer; }
    IAccessibilityLayer* GetKeyboardLayer() const noexcept { return mKeyboardLayer; }
    void SetClickOnMouseDown(bool on) noexcept { mClickOnMouseDown = on; }
    bool IsClickOnMouseDown() const noexcept { return mClickOnMouseDown; }
    // Components that report their clicks another way switch off the listeners' click from mouseUp.
    void SetNotifiesClicks(bool notifies) noexcept { mNotifiesClicks = notifies; }
    bool NotifiesClicks() const noexcept { return mNotifiesClicks; }
    void SetReactWhenDisabled(bool on) noexcept { mReactWhenDisabled = on; }
    void SetForcedHover(bool on) noexcept { mForcedHover = on; }
    void SetDebugFlags(std::uint32_t flags) noexcept { mDebugFlags = flags; }
    /// Set while the GUI builder's debug tool listens to the element; buttons then leave an
    /// Alt-click alone.
    bool mDebugFlag = false;
    /// Set by a component that takes Shift-clicks on this element for itself; buttons then leave
    /// a Shift-click alone.
    bool mShiftClickReserved = false;

    /// Set while the debug tool has picked the element; sliders then leave their value alone
    /// during a Shift-drag, which moves the element instead.
    bool mDebugSelected = false;
    /// The library's repaint-on-mouse-activity switch, remembered (the library keeps no getter).
    void SetRepaintOnMouseActivity(bool on)
    {
        mRepaintsOnMouseActivity = on;
        setRepaintsOnMouseActivity(on);
    }
    const std::string& GetUrl() const noexcept { return mUrl; }
    /// Replaces the browser launch (null restores the default); returns the previous launcher.
    static UrlLauncher SetUrlLauncher(UrlLauncher launcher);

    // ---- images ----
    /// The state image key: "disable-bg-image", "bg-image-hover" or "bg-image".
    virtual std::string GetCurrentImageKey() const;
    /// Resolves `name` through the image manager and stores it under `key`; "NO_IMAGE" is kept as it is.
    bool SetImagePath(const std::string& key, const std::string& name, bool searchFlag);
    /// As SetImagePath, preferring a strip, which the image manager reloads.
    bool SetAndLoadImagePath(const std::string& key, const std::string& name);
    void RemoveImage(const std::string& key) { mImageKeys.erase(key); }
    bool HasImage(const std::string& key) const { return mImageKeys.count(key) != 0; }
    /// The stored path of the key; empty when absent.
    std::string GetImagePath(const std::string& key) const;
    /// The image of the key; invalid when absent or "NO_IMAGE".
    juce::Image GetImage(const std::string& key) const;
    bool GetImageSize(const std::string& key, int& width, int& height) const;
    bool GetImageFrameSize(const std::string& key, int frame, int& width, int& height) const;
    juce::Image GetImageFromStrip(const std::string& key, int frame) const;
    /// Takes the image's width and height where the element's own are 0 or less.
    void SetSizeFromImage(const std::string& key);
    void SetImageCorners(bool on) noexcept { mImageCorners = on; }
    void SetImageMargins(float x, float y) noexcept { mImageMarginX = x; mImageMarginY = y; }
    void SetNoise(bool on, float opacity) noexcept { mNoise = on; mNoiseOpacity = opacity; }
    /// The area left unpainted, as fractions of the size.
    void SetExcludedRegion(juce::Rectangle<float> fractions) noexcept { mExcludedRegion = fractions; }
    /// Adds a drawable painted after the text (owned; its area follows the element's size).
    void AddExtraDrawable(std::unique_ptr<IDrawable> drawable);
    /// Hands the extra drawables over to the caller; the element no longer draws them.
    std::vector<std::unique_ptr<IDrawable>> TakeExtraDrawables() noexcept { return std::exchange(mExtraDrawables, {}); }

    ADrawable& HoverDrawable() noexcept { return mHoverDrawable; }
    ADrawable& DisabledDrawable() noexcept { return mDisabledDrawable; }

    // ---- component overrides ----
    void setVisible(bool shouldBeVisible) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void enablementChanged() override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void resized() override;
    void moved() override;
    void alphaChanged() override;
    void childrenChanged() override;
    void parentHierarchyChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    struct ChildRecord
    {
        std::string name;
        std::unique_ptr<SmartComponent> component;
        double rx = 0, ry = 0, rw = 0, rh = 0;
        double ux = 0, uy = 0, uw = 0, uh = 0;
    };

    using VoidSignal = boost::signals2::signal<void()>;
    using IntSignal = boost::signals2::signal<void(int)>;
    using StringSignal = boost::signals2::signal<void(const std::string&)>;

    /// Mouse handling is off: disabled (own flag or a disabled parent) and not reacting anyway.
    bool IgnoresMouse() const;
    void OpenUrl();
    /// Emits the event's signals, logs the event and tells every listener (unless a slot deleted the element).
    void RelayMouseEvent(const std::function<void()>& emit, const char* eventName, const juce::MouseEvent& event,
                         const std::function<void(ISmartComponentListener&)>& call);
    SmartComponent* FindChild(const std::string& name, bool recursive);
    std::unique_ptr<SmartComponent> DetachChildImpl(const std::string& name, bool recursive, int& searched);
    SmartComponent* FindParentSmartComponent() const;
    /// True when the main drawable, or a drawable up its parent chain, is an element's with its own
    /// render state.
    bool DrawableLeadsToRenderState() const;
    bool IsDisabled() const { return !isEnabled(); }
    /// Creates, updates or removes the overflow proxy as the effects and extension require.
    void UpdateOverflowProxy();
    /// Repaints the element and its overflow proxy.
    void RepaintAll();
    /// The paint area in the element's own coordinates.
    juce::Rectangle<int> LocalPaintArea() const { return GetPaintBounds() - getPosition(); }
    /// The element's own drawing between its layer-0 and layer-1 effects.
    void PaintOwnLayers(juce::Graphics& g);
    /// Saves the graphics state and excludes the excluded region; false when there is none.
    bool ApplyExcludedRegion(juce::Graphics& g) const;

    // The named steps of reading the GUI XML (SmartComponentXML.cpp), of the attribute table
    // and of the slots (SmartComponentAttributes.cpp).
    struct XmlAttributeReader;
    struct XmlAttributeSteps;
    struct AttributeTableSteps;
    struct FixedSlot;
    /// Registers a slot of the fixed tables; false for a name they do not hold.
    bool CreateFixedSlot(const std::string& name);
    /// "SetAttributeInt", "SetAttributeDouble", "SetAttributeStr" and "SetAttributeColor": the
    /// attribute is named at call time.
    bool CreateAttributeSlot(const std::string& name);
    /// "Set<Attribute>" for an attribute of the table that may be written.
    bool CreateNamedAttributeSlot(const std::string& name);
    /// The attribute a slot may set; null (logged) when it is unknown or read-only.
    const AttributeInfo* FindSettableAttribute(const std::string& slotName, const std::string& attribute) const;
    void SetAttributeOrLog(const AttributeInfo& info, const std::string& attribute, const AttributeValue& value);

protected:
    /// Emits "HeightChanged" and "WidthChanged" with the current size (those asked for).
    void EmitSizeSignals();
    /// Emits "TextChanged" and "TextChangedVoid" (those asked for).
    void EmitTextChanged(const std::string& text);
    /// Emits "ComponentChanged" with `text` when it was asked for.
    void EmitComponentChanged(const std::string& text) { Emit(mComponentChanged, text); }
    /// The element's accessibility handler (same actions) with another role.
    std::unique_ptr<juce::AccessibilityHandler> CreateAccessibilityHandlerWithRole(juce::AccessibilityRole role);
    /// Tells assistive technology about a change of the element, through its handler when it has one.
    virtual void NotifyAccessibilityEvent(juce::AccessibilityEvent event);
    /// Calls `call` on every listener in set order, over a copy: listeners removed meanwhile are
    /// skipped, and the walk stops once the element is gone. False when the element was deleted.
    bool ForEachListener(const std::function<void(ISmartComponentListener&)>& call);
    /// Emits a signal that was asked for; nothing when it never was.
    template <class Signal, class... Args> static void Emit(const std::unique_ptr<Signal>& signal, Args&&... args)
    {
        if (signal)
            (*signal)(std::forward<Args>(args)...);
    }

private:

    bool mSelectionHighlight = false;
    IAccessibilityLayer* mKeyboardLayer = nullptr;
    std::unique_ptr<ComponentFXStack> mEffects;
    juce::Rectangle<float> mExcludedRegion;
    juce::Rectangle<double> mPaintExtension;
    juce::Rectangle<int> mXmlBounds;
    bool mShowSnapshot = false;
    bool mSnapshotRequested = false;
    bool mAncestorShowsSnapshot = false;
    juce::Image mCachedSnapshot;
    juce::Image mOverrideImage;
    ADrawable mHoverDrawable;
    ADrawable mDisabledDrawable;
    juce::Colour mDisabledColour{0xD4555555u};
    std::string mUrl;
    bool mUrlRefusalLogged = false;
    bool mNoise = false;
    float mNoiseOpacity = 1.0f;
    float mRotation = 0.0f;
    bool mShouldSaveBounds = true;
    bool mForcedHover = false;
    bool mRepaintsOnMouseActivity = false;
    bool mRequestedVisibility = true;
    bool mReactWhenDisabled = false;
    bool mClipChildren = false;
    bool mClipInsideBorders = false;
    bool mFitHeightToText = false;
    bool mFitWidthToText = false;
    int mTextPadding = 0;
    bool mImageCorners = false;
    float mImageMarginX = 0.0f;
    float mImageMarginY = 0.0f;
    std::unordered_map<std::string, std::string> mImageKeys;
    juce::Point<int> mPopupPosition{INT_MAX, INT_MAX};
    std::vector<std::unique_ptr<IDrawable>> mExtraDrawables;
    bool mReturnKeyClick = true;
    bool mClickOnMouseDown = false;
    bool mNotifiesClicks = true;
    std::set<ISmartComponentListener*> mListeners;
    GLRenderState* mRenderState = nullptr;
    bool mBuildingMode = false;
    bool mOpenGLRendered = false;
    std::vector<ChildRecord> mChildren;
    int mLayoutMode = kLayoutRelative;
    std::string mLastChildName;

    std::unique_ptr<StringSignal> mComponentChanged;
    std::unique_ptr<StringSignal> mMouseDown;
    std::unique_ptr<VoidSignal> mMouseDownVoid;
    std::unique_ptr<VoidSignal> mMouseUpVoid;
    std::unique_ptr<IntSignal> mMouseClick;
    std::unique_ptr<VoidSignal> mMouseDoubleClickVoid;
    std::unique_ptr<IntSignal> mMouseHover;
    std::unique_ptr<VoidSignal> mIsVisible;
    std::unique_ptr<VoidSignal> mIsNotVisible;
    std::unique_ptr<VoidSignal> mSwitchToVisible;
    std::unique_ptr<VoidSignal> mSwitchToNotVisible;
    std::unique_ptr<IntSignal> mHeightChanged;
    std::unique_ptr<IntSignal> mWidthChanged;
    std::unique_ptr<IntSignal> mComponentDraggedY;
    std::unique_ptr<StringSignal> mTextChanged;
    std::unique_ptr<VoidSignal> mTextChangedVoid;
    std::unique_ptr<IntSignal> mVisibilityChanged;
    std::unique_ptr<IntSignal> mIsShown;
    std::unique_ptr<IntSignal> mEnablementChanged;
    std::unique_ptr<StringSignal> mNewTooltipMessage;

    std::uint32_t mDebugFlags = 0;
    IViewControlled* mParameterView = nullptr;

    FlexItemAttributes mFlexItem;
    std::string mTooltip;
    int mTooltipDelayMs = 350;
    int mTooltipOffsetX = 1;
    int mTooltipOffsetXLeft = 1;
    int mTooltipOffsetY = 1;
    bool mTooltipOnLeft = false;
    SmartComponent* mTooltipContainer = nullptr;
    bool mTooltipOnlyParamName = false;
    bool mCheckBounds = true;
    bool mAlphaHitTest = true;
    float mAlphaHitTestThreshold = 0.250980407f;
    juce::Colour mOpenGLOverlayColour{0x00FFFFFFu};
    std::unique_ptr<BaseLookAndFeel> mOwnLookAndFeel;

    std::unique_ptr<PaintOverflowProxy> mOverflowProxy;
    std::unique_ptr<ClipChildrenHost> mClipHost;
    bool mMovingChildren = false;
};

/// Holds an element's children while "clip-children" is on: covers the element, takes no mouse
/// events itself, and its component effect paints the children inside the element's clip path.
class ClipChildrenHost : public juce::Component, private juce::ImageEffectFilter
{
public:
    explicit ClipChildrenHost(SmartComponent& element);
    ~ClipChildrenHost() override;

private:
    void applyEffect(juce::Image& image, juce::Graphics& g, float scaleFactor, float alpha) override;

    SmartComponent& mElement;
};

/// A sibling placed just below an element whose painting reaches outside its bounds (outer
/// effects, painting extension): it covers the paint bounds, takes no mouse events and paints
/// the element's drawing there, except inside the element's own bounds. It follows the element's
/// bounds, visibility, alpha, z-order and transform.
class PaintOverflowProxy : public juce::Component, private juce::ComponentListener
{
public:
    explicit PaintOverflowProxy(SmartComponent& element);
    ~PaintOverflowProxy() override;

    /// Takes the element's parent, place below it, bounds, visibility, alpha and transform.
    void Follow();
    void paint(juce::Graphics& g) override;

private:
    void componentMovedOrResized(juce::Component&, bool, bool) override { Follow(); }
    void componentVisibilityChanged(juce::Component&) override { Follow(); }
    void componentBroughtToFront(juce::Component&) override { Follow(); }
    void componentChildrenChanged(juce::Component&) override {}
    void componentParentHierarchyChanged(juce::Component&) override { Follow(); }

    SmartComponent& mElement;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
