#pragma once

// The overlay of a sample editor that shows and edits four markers of a sample (sample start and
// end, loop start and end) bound to parameters by their names ("Sample Start", "Sample End",
// "Loop Start", "Loop End", with "Loop Active", "Tune Position" and "Feedback"), plus the tune and
// play-position lines. Positions are fractions of the sample; the view (length, start) comes
// through "NewZoom". Drawn in OpenGL; the software layer paints the same geometry. Message
// thread, except RenderOpenGL.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/sampleviews/FlatPaint.h"
#include "jucecorvanelib/src/widgets/sampleviews/SampleViewGeometry.h"

#include "basictools/xml/XmlTools.h"

#include <boost/signals2.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class SampleMarker : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    enum Role : int
    {
        kSampleStartRole,
        kSampleEndRole,
        kLoopStartRole,
        kLoopEndRole,
        kLoopActiveRole,
        kTunePositionRole,
        kFeedbackRole,
        kRoleCount
    };

    SampleMarker(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::int32_t>& ids, const std::vector<std::string>& names);

    /// "samplemarker": a node without parameters throws "Missing parameters for component '<name>' ".
    static std::unique_ptr<SampleMarker> Create(const XmlNode* element, const std::string& name,
                                                DeclarativeUI::SShared& shared);
    void ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared) override;
    /// "samplemarker": the SmartComponent entries and the four marker colours.
    const AttributesDescription& GetAttributesDescription() const override;

    bool CreateSlot(const std::string& name) override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    /// Applies a parameter value to its marker under the constraints; a corrected (or forced)
    /// value is written back.
    void SetMarkerFromParameter(std::int32_t paramId, float value, bool force);
    /// The drag step of the hovered marker to component x.
    void DragHoveredTo(float x);
    void SetView(double length, double start);
    void SetSampleLength(int frames);
    void SetSampleLengthAndRate(double frames, double sampleRate);

    float ClampValue(float v) const;
    int GetMarkerAt(SampleViews::Point point) const;
    float PixelOf(float position) const;
    float PositionOf(float x) const;

    const SampleViews::MarkerPositions& GetPositions() const noexcept { return mPositions; }
    int GetHoveredMarker() const noexcept { return mHovered; }
    void SetHoveredMarker(int marker);
    float GetMinimumLoopWidth() const noexcept { return mMinLoopWidth; }
    bool IsLoopActive() const noexcept { return mLoopActive; }
    bool AreLoopMarkersVisible() const noexcept { return !(mHideLoopWhenInactive && !mLoopActive); }
    std::int32_t GetRoleParam(Role role) const;
    const std::array<SampleViews::Triangle, 4>& GetShapes() const noexcept { return mShapes; }
    /// What one frame draws, in component pixels (y down).
    void BuildPaint(SampleViews::FlatPaint& paint) const;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    void RenderOpenGL() override;
    void DrawComponent(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;

private:
    void RebuildMarkerShape(int marker);
    void RebuildAllMarkerShapes();
    /// Stores a marker and, when its role is bound, writes its parameter.
    void WriteMarker(int marker, float value);
    SampleViews::MarkerLayout Layout() const;
    float LineWidth() const;

    SampleViews::MarkerPositions mPositions;
    std::array<juce::Colour, 4> mColours{juce::Colour(0xFF00FFE6u), juce::Colour(0xFF00FFE6u),
                                         juce::Colour(0xFF6551D0u), juce::Colour(0xFF6551D0u)};
    std::array<SampleViews::Triangle, 4> mShapes{};
    int mHovered = SampleViews::kNoMarker;
    float mTunePosition = 0.5f;
    float mFeedbackPosition = 0.0f;
    float mMargin = 0.0f;
    float mDrawingWidth = 0.0f;
    float mViewStart = 0.0f;
    float mViewLength = 1.0f;
    float mMinLoopWidth = 0.0f;
    int mMinLoopFrames = 0;
    float mMinLoopMs = 1.0f;
    float mMarkerHeightRatio = 0.15f;
    std::array<std::int32_t, kRoleCount> mRoles{};
    bool mLoopActive = false;
    bool mUpdateLock = false;
    bool mFillOutside = true;
    bool mHideLoopWhenInactive = false;
    bool mLoopResetPending = false;
    bool mWithBottomLine = false;
    bool mFullLoopShape = false;
    bool mPreserveLoopSize = false;
    float mLoopSize = 0.0f;
    bool mConstraintsOff = false;
    juce::Colour mSampleMarkerColour{0xFFFFFFFFu};
    juce::Colour mLoopMarkerColour{0xFFFFFFFFu};
    juce::Colour mHoverColour{0x00FFFFFFu};
    juce::Colour mLoopFillColour{0x00FFFFFFu};
    boost::signals2::signal<void(double, double)> mOptimalZoom;
    SampleViews::FlatPaint mFrame;
};

} // namespace Corvane::JuceCorvaneLib
