#pragma once

// The editor of one attack-decay-sustain-release envelope: five draggable points bound to up to
// sixteen parameter roles (times, levels, curve tensions and the running envelope's read-only
// feedback). Stacked editors share a place; the status slot makes one of them the active one.
// Without a feedback type it paints itself (with a dot at the running position); with one it is
// drawn by the tracer shader in the OpenGL pass. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/base/IMouseBoundsScrollComp.h"
#include "jucecorvanelib/src/widgets/points/BendableSegment.h"
#include "jucecorvanelib/src/widgets/points/DraggablePoint.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
class UIBuilder;
}

class ADSREnvelope : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::IViewControlledWithParamList,
                     public DraggablePoint::Owner,
                     public BendableSegment::Owner,
                     public IMouseBoundsScrollComp
{
public:
    enum Role : int
    {
        kAttack = 0,
        kDecay,
        kSustain,
        kRelease,
        kDelay,
        kAttackCurve,
        kDecayCurve,
        kReleaseCurve,
        kPeak,
        kInitialPeak,
        kReleaseLevel,
        kFeedbackPhase,
        kFeedbackPosition,
        kEditedPoint,
        kAmplitudeStart,
        kFeedbackValue,
        kRoleCount
    };
    static const std::vector<std::string>& RoleNames();

    /// Throws CException for an unknown feedback type, a missing required role, a role name not
    /// in the list, both feedback value and position bound, or a phase role that is not discrete.
    static std::unique_ptr<ADSREnvelope> Create(const XmlNode* element, const std::string& name,
                                                DeclarativeUI::SShared& shared);
    ADSREnvelope(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);
    ~ADSREnvelope() override;

    void SetStatus(int status);
    int GetStatus() const noexcept { return mStatus; }
    int GetIndex() const noexcept { return mIndex; }
    DraggablePoint& GetPoint(int index) { return *mPoints[static_cast<std::size_t>(index)]; }
    /// The curve handle of the attack (0), decay (1) or release (2) segment; null when it has none.
    BendableSegment* GetSegment(int index) const
    {
        return index >= 0 && index < 3 ? mSegments[static_cast<std::size_t>(index)] : nullptr;
    }
    juce::Colour GetSegmentPointColour() const noexcept { return mSegmentPointColour; }
    float GetRoleValue(int role) const { return mRoleValues[static_cast<std::size_t>(role)]; }
    int GetFeedbackType() const noexcept { return mFeedbackType; }
    float GetSustainWidth() const noexcept { return mSustainWidth; }

    /// Where the running envelope is drawn (editor pixels, y down); none while idle.
    std::optional<juce::Point<float>> GetFeedbackDot() const;

    // ---- tracer ----
    /// The polyline (pairs, y up, shifted by half the line) and the feedback position.
    void BuildTracerVertices();
    const std::vector<float>& GetTracerVertices() const noexcept { return mTracerVertices; }
    int GetTracerVertexCount() const noexcept { return mTracerVertexCount; }
    /// Where the tracer marks the running envelope (editor pixels, y down); (0, 0) while idle.
    juce::Point<float> GetFeedbackPosition() const noexcept { return mFeedbackPosition; }
    void SetTracerUniforms(juce::OpenGLShaderProgram& program);
    /// A monotonic clock in nanoseconds (tests inject one; the default is the steady clock).
    void SetClock(std::function<std::int64_t()> clock) { mClock = std::move(clock); }
    void AdvanceClock();
    float GetElapsedSeconds() const noexcept { return mElapsedSeconds; }
    float FeedbackMarkerWidth() const;

    // ---- component ----
    const AttributesDescription& GetAttributesDescription() const override;
    /// Points 1 to 4; null otherwise.
    DraggablePoint* GetDraggedComponent(std::int32_t index) override;
    bool hitTest(int x, int y) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void DrawComponent(juce::Graphics& g) override;
    void RenderOpenGL() override;
    bool CreateSlot(const std::string& name) override;
    bool CreateSignal(const std::string& name) override;
    void UpdateViewFromModel(std::int32_t paramId) override;

    // ---- points ----
    void PointPressed(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void PointDragged(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void PointReleased(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;
    float GetLastPointPosition() const override;

    // ---- curve handles ----
    int GetPointCentreY(int pointIndex) override;
    void ApplyTension(int segmentIndex, float tension, bool fine, const juce::MouseEvent& event) override;
    void TensionReset(int segmentIndex) override;
    void PlaceSegment(int segmentIndex) override;
    void SegmentEditEnded(int, bool) override {}
    float GetMaxTension() override;
    void SegmentPressed(BendableSegment* segment, int index, juce::Point<int> position,
                        const juce::MouseEvent& event) override;
    void SegmentDragged(BendableSegment* segment, int index, juce::Point<int> position,
                        const juce::MouseEvent& event) override;
    void SegmentReleased(BendableSegment* segment, int index, juce::Point<int> position,
                         const juce::MouseEvent& event) override;

private:
    /// The attributes read before the parameter list is built (their defaults are the fields' own).
    struct LeadingAttributes
    {
        int mIndex = -1;
        int mSustainStyle = 0;
        float mSustainSize = 0.0f;
        bool mUsingRates = false;
        bool mLinearTime = true;
        bool mShiftDrag = false;
        bool mDrawGlow = true;
        bool mFillBelow = true;
        bool mPrettyAlpha = false;
        bool mBipolar = false;
        float mLineThickness = 4.0f;
        float mPrettyAlphaAmount = 0.3f;
    };
    static LeadingAttributes ReadLeadingAttributes(const XmlNode* element, DeclarativeUI::SShared& shared);
    ADSREnvelope(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                 const LeadingAttributes& leading);

    bool IsBound(int role) const { return RoleId(role) >= 0; }
    std::int32_t RoleId(int role) const { return GetRoleParamIds()[static_cast<std::size_t>(role)]; }
    bool UpdateRoleValue(int role);
    void PlacePointsForRole(int role);
    float TimeUnit() const;
    /// The feedback look and the point sizes, read last (the sizes default from "widgets-scale").
    void ReadFeedbackAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared);
    /// Where a dragged point may go: point 0 stays at x 0; the others stay between their
    /// neighbours, within one time unit of them while shift-dragging.
    float LimitPointX(int index, float x, bool shift, bool shiftHeld) const;
    float CentreX(int point) const;
    float CentreY(int point) const;
    /// The tension of the segment that ends at `point` (1..4).
    float SegmentTension(int point) const;
    /// The envelope through the point centres, sampled once per pixel on curved segments.
    std::vector<juce::Point<float>> BuildPathPoints() const;
    /// The disabled colour while the editor or a parent is disabled and one is set.
    std::optional<juce::Colour> DisabledColour() const;
    juce::Colour EnvelopeColour() const;
    juce::Colour GridLineColour(int i) const;
    void SendLastPointPosition();
    void CreateSegments();
    /// Writes handle i's tension to its curve parameter (inside the current gesture).
    void WriteTension(int segmentIndex);
    float NormalisedTime(int role, float fraction) const;

    int mStatus = 3;
    int mIndex = -1;
    std::array<float, kRoleCount> mRoleValues{};
    std::array<std::unique_ptr<DraggablePoint>, 5> mPoints;
    /// Owned as declared children of the editor (SmartComponent::AddChild).
    std::array<BendableSegment*, 3> mSegments{};
    bool mAllowCurveEdition = false;
    juce::Colour mSegmentPointColour{0x00FFFFFFu};
    float mSustainWidth = 0.0f;
    int mReferenceHeight = 1;
    float mDragOriginX = 0.0f;
    bool mHasDelay = false;
    bool mFirstPointEditable = false;
    int mSustainStyle = 0; ///< 0 none, 1 image, 2 line
    float mSustainSize = 0.0f;
    bool mUsingRates = false;
    bool mLinearTime = true;
    bool mShiftDrag = false;
    bool mDrawGlow = true;
    bool mFillBelow = true;
    bool mPrettyAlpha = false;
    bool mBipolar = false;
    float mLineThickness = 4.0f;
    float mPrettyAlphaAmount = 0.3f;
    juce::Colour mDefaultColour{0x4C6551D0u};
    juce::Colour mHighlightColour{0x0000A8FFu};
    float mFakeDecayReleaseCurve = 0.0f;
    float mFakeReleaseCurve = 0.0f;
    float mWidgetsScale = 1.0f;
    juce::Colour mGridColour{0x00FFFFFFu};
    int mHorizontalGrid = 1;
    int mVerticalGrid = 1;
    juce::Colour mFeedbackColour{0xFFFFFFFFu};
    float mFeedbackWidth = -1.0f;
    float mFeedbackPointSize = 10.0f;
    float mPointSize = 20.0f;
    int mFeedbackType = 3; ///< 0 smooth scanner, 1 hard scanner, 2 vertical bar, 3 none

    std::vector<float> mTracerVertices;
    int mTracerVertexCount = 0;
    bool mTracerDirty = true;
    juce::Point<float> mFeedbackPosition;
    std::int64_t mLastTick = 0;
    float mElapsedSeconds = 0.0f;
    std::function<std::int64_t()> mClock;

    boost::signals2::signal<void(double)> mLastPointSignal;
};

} // namespace Corvane::JuceCorvaneLib
