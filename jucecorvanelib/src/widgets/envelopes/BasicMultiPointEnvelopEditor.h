#pragma once

// The multi-point (MSEG) envelope editor bound to plug-in parameters ("multisegment"): each
// point's x and level, each segment's tension and each point's randomness are parameters, a
// count parameter says how many points are in use, and parameters recognised by name carry the
// selected point, the playback position, the bipolar switch, the first/last link, the vertical
// scale and the grid snap. Adds a background grid, a playback marker, four display states
// (only state 3 edits), named signals and slots, and undo grouping of point insertion and
// removal. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/widgets/envelopes/IMultiPointEnvelopeEditor.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class IUndoSystem;

class BasicMultiPointEnvelopEditor : public IMultiPointEnvelopeEditor, public DeclarativeUI::IViewControlled
{
public:
    /// The parameters recognised by name, in the order the names are tested.
    enum Role : int
    {
        kCount = 0,
        kEditedPoint,
        kEditedX,
        kEditedY,
        kFeedbackSegment,
        kFeedbackPhase,
        kBipolarRole,
        kAddedPoint,
        kRemovedPoint,
        kLink,
        kScale,
        kSnap,
        kRoleCount
    };

    /// The segment handle used without tension: it draws nothing and takes no mouse input.
    class NotBendableSegment : public IMultiPointEnvelopeEditor::BendableSegment
    {
    public:
        NotBendableSegment(const std::string& name, IMultiPointEnvelopeEditor* editor, int index);
        void DrawComponent(juce::Graphics&) override {}
        void mouseDown(const juce::MouseEvent&) override {}
        void mouseDrag(const juce::MouseEvent&) override {}
        void mouseUp(const juce::MouseEvent&) override {}
        void mouseDoubleClick(const juce::MouseEvent&) override {}
    };

    BasicMultiPointEnvelopEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<std::int32_t>& ids);
    ~BasicMultiPointEnvelopEditor() override;

    using IMultiPointEnvelopeEditor::SetAttributes;
    /// The base attributes, the role scan of `names` and this editor's own attributes.
    virtual void SetAttributes(const std::vector<std::string>& names, const XmlNode* element,
                               DeclarativeUI::SShared& shared);

    // ---- the model over the parameters ----
    int GetPointCount() override;
    float GetPointX(int index) override;
    float GetPointY(int index) override;
    float GetSegmentTension(int index) override;
    float GetRandomX(int index) override;
    float GetRandomY(int index) override;
    float PixelToX(float x, int previous) override;
    float PixelToY(float y) override;
    int XToPixel(int index) override;
    int YToPixel(int index) override;
    void SendPointToParams(int index) override;
    void SendPointCount() override;
    void SendTensionToParams(int index) override;
    void SendRandomToParams(int index) override;
    void SendAddedPoint(int index) override;
    void SendRemovedPoint(int index) override;
    void PointAdded(int index) override;
    void PointRemoved(int index) override;
    bool CanRemoveLastPoint(int index) override;
    void MovePointTo(int x, int y, int index, bool writeNow, bool relative) override;
    void SetBipolar(bool bipolar) override;
    void SelectPoint(int index, bool notify) override;
    std::unique_ptr<IMultiPointEnvelopeEditor::BendableSegment> CreateSegment(const std::string& name,
                                                                              int index) override;
    int ClampPointX(int index, int x, bool relative) override;
    int ClampPointY(int index, int y) override;
    void StoreSegmentTension(int index) override;
    void UpdatePointPosition(int index) override;
    void NotifyPointMoved(int index) override;
    void PointDoubleClicked(DraggablePoint* point, int index, const juce::MouseEvent& event) override;
    void DrawComponent(juce::Graphics& g) override;
    void UpdateViewFromModel(std::int32_t paramId) override;

    virtual float GetXParamValue(std::int32_t paramId);
    virtual float GetYParamValue(std::int32_t paramId);
    virtual void BuildParamLayout();
    /// The display state: 3 editable, 1 and 2 display only, 0 dimmed and behind its siblings.
    virtual void SetStatus(int status);
    /// Emits "SendLastPtPosition" in states 2 and 3 while visible.
    virtual void SendLastPointPosition();

    // ---- state ----
    int GetRoleIndex(Role role) const noexcept { return mRoles[static_cast<std::size_t>(role)]; }
    int GetGridSizeX() const noexcept { return mGridSizeX; }
    int GetGridSizeY() const noexcept { return mGridSizeY; }
    float GetMagnetism() const noexcept { return mMagnetism; }
    bool IsSnapping() const noexcept { return mSnap; }
    bool IsLinkOn() const noexcept { return mLinkFirstLast; }
    int GetStatus() const noexcept { return mStatus; }
    /// Between "UpdatingParamBlock" 1 and 0: its parameters are being rebound.
    bool IsUpdatingParamBlock() const noexcept { return mUpdatingParamBlock; }
    int GetEditorNumber() const noexcept { return mEditorNumber; }
    const std::vector<int>& GetPointParamLayout() const noexcept { return mPointLayout; }
    const std::vector<int>& GetTensionLayout() const noexcept { return mTensionLayout; }
    /// The controller's undo system through the generator's preset manager; null without one.
    IUndoSystem* GetUndoSystem() const;

protected:
    void BeginUserEdit() override;
    void EndUserEdit() override;
    /// What IdAt answers for a position without a parameter (internal parameters have negative ids).
    static constexpr std::int32_t kUnboundId = -1;
    /// The id at a list position; kUnboundId outside the list or for an unbound entry.
    std::int32_t IdAt(int listIndex);
    /// The normalised value of a list position; 0 when unbound.
    float ValueAt(int listIndex);
    /// The step index of a list position; 0 when unbound.
    int StepAt(int listIndex);
    /// Writes a list position inside the current gesture; nothing when unbound.
    void WriteAt(int listIndex, float value);
    /// Writes an index into a discrete parameter as index / (items - 1).
    void WriteStepAt(int listIndex, int step);
    int XIndexOf(int point) const;
    int YIndexOf(int point) const;
    int RandomIndexOf(int point, bool vertical) const;
    /// Whether the parameter manager is busy (a slot's GUI being built, a preset loading, state
    /// being restored), asked through the main parameter's controller, or a slot is swapping its
    /// engine: the model then leads.
    bool IsStateChangePending();
    /// Snaps a normalised position to `grid` steps when within the magnetism.
    float Snap(float e, int grid) const;
    void WriteEditedFromSelection();
    /// Levels of the far end follow the first (or last) point when linked: written and re-placed,
    /// and with `notify` reported moved as well.
    void CopyLinkedLevel(int from, int to, bool notify = true);
    void ApplyLinkChange(bool on);
    // The steps of UpdateViewFromModel: the edited point and its coordinates, then the
    // tension, point and random parameters (true when `p` was one of theirs).
    void UpdateEditedPointFromModel(int p, bool busy);
    void UpdateEditedXFromModel(std::int32_t paramId, int p, bool busy);
    void UpdateEditedYFromModel(std::int32_t paramId, bool busy);
    bool UpdateTensionFromModel(int p);
    /// `attachedBusy`: the attached object's state change is pending (the edited values then stay).
    bool UpdatePointFromModel(std::int32_t paramId, int p, bool busy, bool attachedBusy);
    bool UpdateRandomFromModel(int p);
    void AddPointInTransaction(int index, const char* what, bool added);

    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    float mMagnetism = 0.2f;
    std::vector<int> mPointLayout;
    std::vector<int> mTensionLayout;
    std::vector<int> mRandomLayout;
    std::array<int, kRoleCount> mRoles{};
    bool mInvertLink = false;
    float mGridAlpha = 0.08f;
    float mSnapFactor = 2.5f;
    float mQuarterLineFactor = 2.8f;
    unsigned mFeedbackSegment = 0;
    float mFeedbackPhase = 0.0f;
    bool mLinkFirstLast = false;
    bool mZeroFirstLast = false;
    bool mSnap = false;
    int mGridSizeX = -1;
    int mGridSizeY = -1;
    bool mDisplayGrid = true;
    bool mZeroLastY = false;
    bool mUpdatingParamBlock = false;
    bool mDisplayFeedbackLine = false;
    std::string mSustainPointImage;
    int mEditorNumber = 1;
    int mStatus = 3;
    juce::Colour mState3Colour{0x00FFFFFFu};
    juce::Colour mDisplayColour{0x00FFFFFFu};
    juce::Colour mHighlightColour{0x00FFFFFFu};
    /// Set while the editor writes its own parameters: the echoes change nothing.
    int mOwnWrites = 0;
    /// Set while UpdateViewFromModel runs: the writes it makes correct or mirror a change from
    /// outside and open no gesture of their own (during a held press they join the press's).
    bool mAnsweringModel = false;
    boost::signals2::signal<void(double)> mSendLastPtPosition;
    boost::signals2::signal<void(int)> mIsFirstPointSelected;
    boost::signals2::signal<void(int)> mIsLastPointSelected;
};

} // namespace Corvane::JuceCorvaneLib
