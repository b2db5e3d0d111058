#pragma once

// A strip inside a zoomable component's viewport, above the content: pinned to one edge of the
// view, it follows the content's scrolling along the other axis (column headers pinned to the
// top, row headers to the left). Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/lists/CorvaneViewport.h"

#include "basictools/xml/XmlTools.h"

namespace Corvane::JuceCorvaneLib
{

class ZoomableComponent;

class ZoomableHeader : public DeclarativeUI::SmartComponent, public CorvaneViewport::IListener
{
public:
    enum FixedEdge : int
    {
        kTop = 1,
        kBottom = 2,
        kLeft = 4,
        kRight = 8
    };

    ZoomableHeader(const std::string& name, int fixedEdge);
    ~ZoomableHeader() override;

    /// "zoomableheader": "fixed-edge" must be on the node itself, one of "top", "bottom", "left",
    /// "right"; otherwise CException.
    static ZoomableHeader* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    int GetFixedEdge() const noexcept { return mFixedEdge; }
    ZoomableComponent* GetOwner() const noexcept { return mOwner; }
    /// The owner is going away.
    void ForgetOwner() noexcept { mOwner = nullptr; }

    /// Moves into the parent zoomable component's viewport; a parent of another kind throws
    /// std::runtime_error.
    void InitAfterAllGUILoaded() override;
    void OnVisibleAreaChanged(const juce::Rectangle<int>& area) override;

private:
    int mDesignX = 0;
    int mDesignY = 0;
    int mDesignWidth = 0;
    int mDesignHeight = 0;
    int mFixedEdge;
    ZoomableComponent* mOwner = nullptr;
};

} // namespace Corvane::JuceCorvaneLib
