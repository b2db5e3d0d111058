#pragma once

// The scrolling container of the GUI descriptions: one declared child (the attached component)
// is moved into a viewport that fills the widget and is scrolled by scrollbars, the wheel, plain
// horizontal drags, the keyboard and slots, and zoomed by Ctrl-drags or two optional zoom
// buttons ("h_zoom_in", "h_zoom_out"). The widget can fit itself to the attached component (up to
// a maximum), stretch it to its width, keep the scroll position as a proportion across layouts,
// report "IsScrolling", and scroll on its own while something is dragged near its top or bottom.
// Headers (ZoomableHeader) pinned to an edge of the view register themselves with it.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/lists/CorvaneViewport.h"

#include "basictools/xml/XmlTools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class Button;
class ZoomableHeader;

class ZoomableComponent : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public juce::MultiTimer,
                          public CorvaneViewport::IListener
{
public:
    /// The timers: the scrolling report and the drag auto-scroll.
    static constexpr int kScrollingTimer = 0;
    static constexpr int kAutoScrollTimer = 1;
    /// Auto-scroll modes: scroll while the pointer rests in a band at an edge, or follow it.
    static constexpr int kFollowMode = 0;
    static constexpr int kEdgeBandMode = 1;
    /// Axes of the zoom and scroll operations.
    static constexpr int kVertical = 0;
    static constexpr int kHorizontal = 1;

    ZoomableComponent(const std::string& name, const std::string& attachedName, bool zooming, bool stretchWidth,
                      bool buttonCombos, bool useKeyboard);
    ~ZoomableComponent() override;

    /// "zoomablecomponent". Throws CException on a missing "attached_comp", on "controller_comp"
    /// and when both adapt attributes are set.
    static ZoomableComponent* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);
    void SetAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared);

    CorvaneViewport& GetViewport() noexcept { return *mViewport; }
    const std::string& GetAttachedName() const noexcept { return mAttachedName; }
    /// The attached component when it is found; null otherwise.
    SmartComponent* GetAttachedComponent();

    /// Fits the widget's height (or width) to the attached component, up to the maximum.
    void FitToAttachedComponent();
    /// Zooms the attached component along `axis` by `factor` around `pivot` (in its parent's coordinates).
    void ZoomAttachedComponent(int axis, float factor, juce::Point<int> pivot);
    /// Moves the content by `delta` pixels along `axis`, leaving no gap at either end.
    virtual void ScrollAttachedBy(int axis, int delta);
    /// Viewport::autoScroll for a point in the attached component's coordinates.
    virtual void AutoScroll(int x, int y, int border, int speed);
    /// The "ChildDraggedY" slot: drag auto-scrolling for a pointer at y (the widget's coordinates).
    void OnChildDraggedY(int y);
    /// The proportional view position (x, y), each clamped to [0, 1] (not a number gives 0).
    void ScrollToProportion(double x, double y);

    void SetScrollbarWidth(int width);
    int GetScrollbarWidth() const;
    void SetAdaptToChildrenHeight(bool on) noexcept { mAdaptHeight = on; }
    bool GetAdaptToChildrenHeight() const noexcept { return mAdaptHeight; }
    void SetAdaptToChildrenWidth(bool on) noexcept { mAdaptWidth = on; }
    bool GetAdaptToChildrenWidth() const noexcept { return mAdaptWidth; }
    juce::Point<float> GetScrollProportion() const noexcept { return mScrollProportion; }
    bool IsScrolling() const noexcept { return mIsScrolling; }
    int GetAutoScrollStep() const noexcept { return mAutoScrollStep; }
    void RegisterHeader(ZoomableHeader* header);
    /// A header going away (it stops listening to the viewport).
    void UnregisterHeader(ZoomableHeader* header);
    const std::vector<ZoomableHeader*>& GetHeaders() const noexcept { return mHeaders; }

    /// What puts the pointer back at its mouse-down place after a zoom drag (tests replace it).
    using PointerMover = std::function<void(juce::MouseInputSource&, juce::Point<float>)>;
    void SetPointerMover(PointerMover mover) { mPointerMover = std::move(mover); }

    /// 1: edge-band auto-scroll (the default), 0: follow mode. Owners may set it.
    int mAutoScrollMode = kEdgeBandMode;

    // ---- component and element ----
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void setVisible(bool shouldBeVisible) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void NewOpenGLContextCreated() override;
    void OpenGLContextClosing() override;
    /// The attached component's OpenGL layer (it lives in the viewport, outside the element
    /// walk), clipped to the viewport, then the element's own children.
    void RenderOpenGLChildren(juce::Point<int> origin) override;
    void UpdateChildrenBounds() override;
    void RefreshLayout() override;
    void ShowingStateChanged(bool showing) override;
    const AttributesDescription& GetAttributesDescription() const override;

    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentResized(SmartComponent* component) override;
    void timerCallback(int timerId) override;
    void OnVisibleAreaChanged(const juce::Rectangle<int>& area) override;

private:
    using IntSignal = boost::signals2::signal<void(int)>;

    /// The look-and-feel's default scrollbar thickness (the nearest look-and-feel up the chain).
    int DefaultScrollbarThickness();
    void UpdateScrollProportion();
    void ZoomHorizontally(float factorMinusOne, int pivotX);

    std::unique_ptr<CorvaneViewport> mViewport;
    std::string mAttachedName;
    bool mZooming;
    bool mZoomDragActive = false;
    bool mStretchWidth;
    juce::Point<float> mMouseDownScreen;
    juce::Point<int> mLastDragScreen{-1, -1};
    juce::Point<int> mMouseDownLocal;
    PointerMover mPointerMover;
    juce::Point<int> mDefaultScroll;
    juce::Point<float> mScrollProportion;
    bool mResizeOnlyOnScaleChange = false;
    float mLastScale = 0.0f;
    int mAutoScrollStep = 0;
    Button* mZoomIn = nullptr;
    Button* mZoomOut = nullptr;
    bool mButtonCombos;
    bool mScrollXOnDrag = true;
    bool mUseKeyboard;
    bool mForceScrollToEnd = false;
    double mStretchAspectRatio = -1.0;
    double mLastStretchedRatio = -1.0;
    double mScrollbarWidth = 5.0;
    bool mIsScrolling = false;
    bool mInLayout = false;
    bool mAdaptHeight = false;
    int mMaxHeight = 0;
    bool mAdaptWidth = false;
    int mMaxWidth = 0;
    std::unique_ptr<IntSignal> mScrollingSignal;
    std::vector<ZoomableHeader*> mHeaders;
};

} // namespace Corvane::JuceCorvaneLib
