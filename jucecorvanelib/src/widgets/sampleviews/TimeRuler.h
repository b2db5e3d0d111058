#pragma once

// The zoomable time ruler: ticks and labels of a time scale in a band along its top edge,
// zoomed and scrolled by dragging, by the horizontal wheel and by the pinch gesture. Zoom is
// geometric: the ruler grows to base width × zoom and moves to a negative x inside the parent
// that clips it, so its own x is the scroll position. It publishes (visible fraction, start
// fraction) as "ZoomChanged" and follows "NewZoom". Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <boost/signals2.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace SampleViews
{
struct RulerSteps;
}

/// How a ruler paints its ticks: long ticks with a label box below them, short ones without.
struct RulerPaint
{
    int longTick = 0;
    int shortTick = 0;
    int labelTop = 0;
    int labelHeight = 0;
    int labelWidth = 0;
    juce::Colour text;
    juce::Colour line;
};

/// The label width of a ruler up to maxValue: its text of maxValue + 0.25 in "%f", rounded up.
int RulerLabelWidth(const juce::Font& font, float maxValue);
/// Paints the ticks of SampleViews::WalkRulerTicks: labels centred under the long ticks, ticks
/// hanging from the top edge.
void PaintRulerTicks(juce::Graphics& g, const RulerPaint& paint, double start, double low, double high,
                     double origin, double pixelsPerUnit, const SampleViews::RulerSteps& steps);

class TimeRuler : public DeclarativeUI::SmartComponent
{
public:
    explicit TimeRuler(const std::string& name, float maxTime = 0.0f, int rulerHeight = 0, float defaultZoom = 1.0f);

    /// "timeruler". Throws CException for a missing "max_time" or "ruler_height" and for both
    /// zoom limits at once; "max_time" is converted by std::stof.
    static std::unique_ptr<TimeRuler> Create(const XmlNode* element, const std::string& name,
                                             DeclarativeUI::SShared& shared);

    /// The unzoomed width: the width the layout gives the ruler, which its parent shows.
    int GetVisibleWidth() const noexcept { return mBaseWidth; }
    /// The accumulated scroll offset (the zoom anchor): the sum of every scroll step, clamped or not.
    int GetScrollOffset() const noexcept { return mAnchorX; }
    void AddToScrollOffset(int dx) noexcept { mAnchorX += dx; }

    /// The ruler's own change of width (its zoom): the visible width stays.
    void SetZoomedWidth(int width);

    /// Multiplies the zoom by factor (kept within 1 .. the maximum zoom) around the anchor.
    void ApplyZoom(float factor);
    /// Scrolls by dx pixels, never showing space beyond either end.
    void ScrollBy(int dx);
    /// Back to zoom (≤ 0: the default zoom), scrolled to the start; emits.
    void ResetZoom(float zoom);
    void EmitZoomChanged();
    void SetMaxValue(float value);
    /// Follows another view: no emission.
    void SetNewZoom(double visible, double start);
    /// Zooms so that the content's fraction of the range fills about 95 % of the view.
    void AutoZoom(double fraction);
    /// Replaces the tick levels by the comma-separated list.
    void ParseZoomLevels(const std::string& text);

    float GetZoom() const noexcept { return mZoom; }
    int GetMaxZoom() const noexcept { return mMaxZoom; }
    float GetMaxTime() const noexcept { return mMaxTime; }
    float GetRulerHeightRatio() const noexcept { return mRulerHeightRatio; }
    const std::vector<float>& GetZoomLevels() const noexcept { return mZoomLevels; }
    /// The tick band's height in pixels.
    int BandHeight() const;

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    /// A size change that is not the ruler's own is the layout's: its width becomes the visible
    /// width, the anchor is rescaled to it and the zoom is applied again.
    void UpdateChildrenBounds() override;
    void DrawComponent(juce::Graphics& g) override;
    void ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared) override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void mouseMagnify(const juce::MouseEvent& event, float scale) override;

protected:
    /// The free-time drawing over mMaxTime: ticks and labels inside the clip.
    void DrawTimeScale(juce::Graphics& g);
    /// The band's background and the text font; the band height.
    int DrawBand(juce::Graphics& g);
    /// "zoom_reset" (and under it "auto_zoom_reset").
    void ReadZoomResetOptions(const XmlNode* element, const XmlNode* style);
    /// "trackpad-scroll" and "trackpad-zoom".
    void ReadTrackpadOptions(const XmlNode* element, const XmlNode* style);

    float mMaxTime = 0.0f;
    int mMaxZoom = 256;
    float mZoom = 1.0f;
    juce::Colour mMarkerTextColour{0xFFFFFFFFu};
    juce::Colour mMarkerLineColour{0xFFFFFFFFu};

private:
    /// The mouse position in the coordinates the drag compares: false without a display.
    bool DragPosition(const juce::MouseEvent& event, int& x, int& y) const;

    boost::signals2::signal<void(double, double)> mZoomChangedSignal;
    float mRulerHeightRatio = 1.0f;
    int mRulerHeight = 0;
    int mBaseWidth = 0;
    float mAnchorRatio = 0.0f;
    int mAnchorX = 0;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    bool mDragStarted = false;
    int mLastHeight = 0;
    int mLastWidth = 0;
    bool mIsDragging = false;
    bool mZoomResetOnDoubleClick = false;
    bool mAutoZoomReset = false;
    float mDefaultZoom = 1.0f;
    float mMinTimeInterval = -1.0f;
    bool mDisplayMouse = true;
    bool mTrackpadScroll = false;
    bool mTrackpadZoom = false;
    std::vector<float> mZoomLevels;
    bool mInZoomUpdate = false;
    bool mIsNotifying = false;
    boost::signals2::signal<void()> mAutoZoomResetSignal;
};

} // namespace Corvane::JuceCorvaneLib
