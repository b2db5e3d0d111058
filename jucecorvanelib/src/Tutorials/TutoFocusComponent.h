#pragma once

// The overlay over the whole editor while a tutorial runs: it dims everything but the step's
// highlighted components and zones (OpenGL rectangles under its own software image), outlines
// them, badges the zones with their ids, shows a zone's tooltips while the mouse is over it and
// lets clicks through only where it does not dim. It follows the main viewport's scrolling.
// The geometry is plain state, computed without an OpenGL context. Message thread only.

#include "jucecorvanelib/src/Tutorials/TutoZone.h"
#include "jucecorvanelib/src/graphics/GLGeometry.h"
#include "jucecorvanelib/src/widgets/base/OpenGLRenderedSmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class ZoomableComponent;

namespace DeclarativeUI
{
class SShared;
class UIBuilder;
}

class TutoFocusComponent : public OpenGLRenderedSmartComponent
{
public:
    static constexpr const char* kTag = "tuto_focus_component";
    static constexpr juce::uint32 kDimColour = 0x64000000u;
    static constexpr juce::uint32 kDefaultFocusColour = 0xFFFFFF00u;
    /// Holes keep this far from the overlay's edges, so that their outline shows.
    static constexpr int kEdgeMargin = 4;
    static constexpr float kBadgeUnit = 40.0f;
    static constexpr float kTooltipShare = 0.85f;
    static constexpr float kCornerRadius = 5.0f;
    /// The outline band around the holes.
    static constexpr float kOutlineWidth = 3.0f;

    using ComponentSet = std::set<DeclarativeUI::SmartComponent*>;
    using TooltipMap = std::unordered_map<std::string, std::vector<TutoTooltip>>;

    /// Reads "focus-color" and "viewport"; an unknown viewport throws CException.
    static TutoFocusComponent* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    TutoFocusComponent(const std::string& name, DeclarativeUI::SShared& shared);
    ~TutoFocusComponent() override;

    /// The step's components to highlight (top-level components are left out).
    void SetFocusedComponents(const ComponentSet& components);
    /// Collects every top-level component (popups, windows) of the GUI, depth first.
    void WatchTopLevelComponents();
    /// Holes, dimmed region, outlines and the zones' display rectangles; nothing while hidden.
    void UpdateFocusGeometry();
    /// The zones' and tooltips' screen rectangles again, when the GUI scale changed.
    void RescaleZones();
    /// Adds a rectangle (overlay coordinates) to the holes, kept inside the edge margin.
    void AddHole(juce::Rectangle<int> rect);

    // ---- the step's lists, which the player replaces at each step ----
    std::vector<TutoZone> mZones;
    TooltipMap mTooltips;
    std::int32_t mLastViewY = 0;

    // ---- state ----
    const juce::RectangleList<int>& GetHoles() const noexcept { return mHoles; }
    const juce::RectangleList<int>& GetDimRegion() const noexcept { return mDimRegion; }
    const std::vector<GLPolyline>& GetOutlines() const noexcept { return mOutlines; }
    const ComponentSet& GetFocusedComponents() const noexcept { return mFocused; }
    const ComponentSet& GetTopLevelComponents() const noexcept { return mTopLevel; }
    juce::Colour GetFocusColour() const noexcept { return mFocusColour; }
    juce::Colour GetTextColour() const noexcept { return mTextColour; }
    juce::Colour GetSavedKeyboardColour() const noexcept { return mSavedKeyboardColour; }
    float GetBadgeSize() const noexcept { return mBadgeSize; }
    bool IsTooltipsShown() const noexcept { return mTooltipsShown; }
    bool IsCurrentZoneOnly() const noexcept { return mCurrentZoneOnly; }
    const std::string& GetCurrentZoneId() const noexcept { return mCurrentZoneId; }
    bool IsGeometryDirty() const noexcept { return mGeometryDirty; }
    ZoomableComponent* GetViewport() const noexcept { return mViewport; }
    /// Text colour on the focus colour: black above brightness 0.9, else white.
    static juce::Colour TextColourFor(juce::Colour focus);

    // ---- element and component ----
    void UpdateAfterChildrenLoading() override;
    void DrawComponent(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    /// The frame's drawing: the underlay, then the element's image (painted for it here).
    void RenderOpenGL() override;
    void RenderOpenGLBeforeTexture() override;
    bool hitTest(int x, int y) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void visibilityChanged() override;

private:
    class Listener : public DeclarativeUI::ISmartComponentListener
    {
    public:
        Listener(const std::string& name, TutoFocusComponent& owner) : ISmartComponentListener(name), mOwner(owner) {}
        void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
        void onSmartComponentMoved(DeclarativeUI::SmartComponent* component) override;
        bool onSmartComponentVisibilityRequest(DeclarativeUI::SmartComponent* component, bool visible) override;
        void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    private:
        TutoFocusComponent& mOwner;
    };

    void MarkDirty(bool resetViewY);
    void ApplyZoneAnchors(std::vector<TutoZone>& zones, bool stepZones);
    DeclarativeUI::SmartComponent* FindAnchor(DeclarativeUI::SmartComponent& component);
    juce::Rectangle<int> InOverlay(const juce::Component& component) const;
    /// The viewport's content component, or null.
    juce::Component* GetViewportContent() const;
    /// Lays a tooltip's text out at its zone; the text's height becomes the tooltip's height.
    void LayoutTooltip(TutoTooltip& tooltip, const TutoZone& zone) const;
    void RepaintOverlay();

    Listener mListener;
    juce::Colour mDimColour{kDimColour};
    juce::Colour mSavedKeyboardColour;
    bool mGeometryDirty = false;
    ComponentSet mFocused;
    ComponentSet mTopLevel;
    juce::RectangleList<int> mHoles;
    juce::RectangleList<int> mDimRegion;
    std::unordered_map<std::string, DeclarativeUI::SmartComponent*> mAnchorCache;
    std::vector<GLPolyline> mOutlines;
    juce::Path mOutlinePath;
    /// The frame paints the element's image: the dimming is the underlay's there.
    bool mPaintingTexture = false;
    float mLastScale = 1.0f;
    juce::Colour mFocusColour{kDefaultFocusColour};
    juce::Font mFont;
    juce::Colour mTextColour;
    float mBadgeSize = kBadgeUnit;
    float mTooltipTextSize = kBadgeUnit * kTooltipShare;
    bool mTooltipsShown = false;
    bool mCurrentZoneOnly = false;
    std::string mCurrentZoneId;
    DeclarativeUI::SmartComponent* mKeyboard = nullptr;
    DeclarativeUI::SmartComponent* mSidePanelTabs = nullptr;
    ZoomableComponent* mViewport = nullptr;
    DeclarativeUI::SShared& mShared;
};

} // namespace Corvane::JuceCorvaneLib
