#pragma once

// A ruler over a whole sample that shows which part of it is on screen and pans (horizontal
// drags) and zooms (vertical drags) that view. The view is a pair of fractions of the sample,
// published as "ZoomChanged" (length, start). Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <boost/signals2.hpp>

#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class ZoomRuler : public DeclarativeUI::SmartComponent
{
public:
    explicit ZoomRuler(const std::string& name);

    /// "zoomruler": "max-value", "max-zoom-factor", "display-mouse".
    static std::unique_ptr<ZoomRuler> Create(const XmlNode* element, const std::string& name,
                                             DeclarativeUI::SShared& shared);

    /// A press at x (component pixels): the zoom anchor.
    void Press(int x, int y);
    /// One drag step to (x, y): a pan when it moved more sideways than up or down, else a zoom.
    void DragTo(int x, int y);
    void ResetZoom();
    void SetView(double start, double end);
    void SetMaxValue(float value);
    /// 1 / factor; a factor ≤ 0 allows no zoom.
    void SetMaxZoomFactor(double factor);

    double GetViewStart() const noexcept { return mViewStart; }
    double GetViewEnd() const noexcept { return mViewEnd; }
    float GetMaxValue() const noexcept { return mMaxValue; }
    double GetMinimumViewLength() const noexcept { return mMinViewLength; }
    /// True when the pointer stays visible and bounded during a drag ("display-mouse").
    bool IsDisplayingMouse() const noexcept { return mDisplayMouse; }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void DrawComponent(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;

private:
    void EmitView();

    double mViewStart = 0.0;
    double mViewEnd = 1.0;
    double mPressFraction = 0.0;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    float mMaxValue = 10.0f;
    double mMinViewLength = 1.0 / 512.0;
    bool mDisplayMouse = false;
    boost::signals2::signal<void(double, double)> mZoomChanged;
};

} // namespace Corvane::JuceCorvaneLib
