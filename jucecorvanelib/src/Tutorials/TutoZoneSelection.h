#pragma once

// The tutorial editor's zone-drawing overlay: while the editor edits zones it lies over the main
// viewport, dims it except the current step's zones, outlines each zone in red with its id in a
// red badge, and lets the author draw new zones, move them, resize them by their edges, number
// them from 1 to 9 (or none) and delete them. The zones' screen rectangles are in the viewport
// content's coordinates; the editor copies a step's zones in and the edited ones back. Message
// thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/Tutorials/StepController.h"
#include "jucecorvanelib/src/Tutorials/TutoZone.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class ZoomableComponent;

namespace DeclarativeUI
{
class SShared;
}

class TutoZoneSelection : public DeclarativeUI::SmartComponent, public ITutoZoneScale
{
public:
    static constexpr const char* kTag = "tuto_zones_selection";
    static constexpr const char* kWrongViewportWarning = "The main viewport of this plugin is not a zoomable component.";
    /// Half the thickness of an edge handle, and the inside handle's inset.
    static constexpr int kHandle = 5;
    /// Black at alpha 125 over everything but the zones.
    static constexpr juce::uint32 kDimColour = 0x7D000000u;
    static constexpr juce::uint32 kZoneColour = 0xFFFF0000u;
    static constexpr float kBadgeUnit = 40.0f;

    /// What a press on a zone edits.
    enum EditMode : std::int32_t
    {
        kNoEdit = 0,
        kMove = 1,
        kRightEdge = 2,
        kBottomEdge = 3,
        kTopEdge = 4,
        kLeftEdge = 5
    };
    /// The menu's items: "Delete", then "Zone ID" with "None" and "1" to "9".
    static constexpr int kDeleteItem = 1;
    static constexpr int kNoIdItem = 2;
    static constexpr int kFirstIdItem = 3;

    /// Reads "viewport"; an unknown one, or a failed connection to its scrolling, throws
    /// CException; one of another class is logged and left out.
    static TutoZoneSelection* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    explicit TutoZoneSelection(const std::string& name);

    /// The zones being edited; replaced by the editor, never while an edit runs.
    std::vector<TutoZone> mZones;

    /// The GUI scale between the tutorial file's units and the screen's.
    float GetScale() const override { return SmartComponent::GetScale(); }

    // ---- state ----
    ZoomableComponent* GetViewport() const noexcept { return mViewport; }
    std::int32_t GetEditMode() const noexcept { return mEditMode; }
    bool IsDrawing() const noexcept { return mDrawing; }
    juce::Point<int> GetDrawStart() const noexcept { return mStart; }
    juce::Point<int> GetApplied() const noexcept { return mApplied; }
    /// The viewport's vertical view position when it shows its content, else 0.
    int GetViewY() const;
    /// One of a zone's handles (kMove is the inside), in overlay coordinates.
    juce::Rectangle<int> GetHandle(const TutoZone& zone, std::int32_t mode) const;
    /// What the OpenGL layer dims, in the viewport content's coordinates (drawn moved up by the
    /// view position).
    juce::RectangleList<int> GetDimRegion() const;

    // ---- element and component ----
    void RenderOpenGL() override;
    void DrawComponent(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void visibilityChanged() override;

private:
    /// The listener the GUI framework expects of the overlay; it does nothing.
    class Listener : public DeclarativeUI::ISmartComponentListener
    {
    public:
        using ISmartComponentListener::ISmartComponentListener;
    };

    static juce::MouseCursor CursorFor(std::int32_t mode);
    /// Offers the menu of the first zone from `first` on whose inside holds `point`; a dismissed
    /// menu goes on with the next such zone, and when none is left the press starts a drawing.
    void ShowZoneMenu(std::size_t first, juce::Point<int> point);
    void ApplyMenuChoice(std::size_t zone, int item);
    void Refresh();

    Listener mListener;
    ZoomableComponent* mViewport = nullptr;
    juce::Point<int> mStart;
    bool mDrawing = false;
    juce::Point<int> mApplied;
    std::vector<TutoZone>::size_type mEditedZone = 0;
    std::int32_t mEditMode = kNoEdit;
};

} // namespace Corvane::JuceCorvaneLib
