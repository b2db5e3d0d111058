#pragma once

// The trance-gate editor ("trance-gate-sequencer-editor"): a gate pattern of 2 to 32 steps laid
// out as segments of a ring. A step is on or off; an on step tied to the next forms one long
// gate with it. The pattern lives in two 32-byte data parameters ("steps", "ties"); "nb-steps"
// gives the step count, "current-step" the step being played, and two triggers rotate the
// pattern. Clicks and drags paint, tie or erase steps; dragging back undoes the stroke step by
// step. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/sequencing/StepGateSlots.h"

#include <array>
#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class TranceGateSequencerEditor : public DeclarativeUI::SmartComponent,
                                  public DeclarativeUI::IViewControlledWithParamList
{
public:
    static constexpr const char* kTag = "trance-gate-sequencer-editor";
    static constexpr std::size_t kMaxSteps = 32;
    enum Role : int
    {
        kSteps = 0,
        kTies,
        kNbSteps,
        kCurrentStep,
        kRotateLeft,
        kRotateRight
    };
    enum DragMode : int
    {
        kNoDrag = 0,
        kPaint = 1,
        kPaintAndTie = 2,
        kErase = 3
    };
    using Pattern = StepGateSequence::Flags;

    TranceGateSequencerEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                              DeclarativeUI::ParamListInfo&& parameters);
    ~TranceGateSequencerEditor() override;

    static DeclarativeUI::SmartComponent* Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    /// The six colours.
    void ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared) override;
    /// Shows the stored pattern and step count.
    void UpdateAfterChildrenLoading() override;
    bool CreateSlot(const std::string& name) override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void UpdateChildrenBounds() override;
    void DrawComponent(juce::Graphics& g) override;
    /// Only the step segments take the mouse (the ring's hole and corners do not).
    bool hitTest(int x, int y) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    void DuplicateSequence();
    void RotateLeft();
    void RotateRight();

    const Pattern& GetSteps() const noexcept { return mSteps; }
    const Pattern& GetTies() const noexcept { return mTies; }
    std::uint32_t GetStepCount() const noexcept { return static_cast<std::uint32_t>(mSequence.mLength); }
    /// The step whose segment holds the point; -1 for none.
    int StepAt(juce::Point<float> point) const;
    /// The step of the point's angle around the centre.
    int StepOfAngle(juce::Point<float> point) const;
    const juce::Path& GetSegment(int step) const { return mSegments[static_cast<std::size_t>(step)].mOwn; }

private:
    struct Segment
    {
        float mEndAngle = 0.0f;
        juce::Path mOwn;
        juce::Path mMerged;
    };

    std::int32_t RoleId(int role) const { return GetRoleParamIds()[static_cast<std::size_t>(role)]; }
    void LayoutSegments();
    void MergeTiedRuns();
    void WritePattern();
    void Rotate(bool left);
    void TurnOff(std::size_t step);
    std::size_t Previous(std::size_t step) const { return (step + GetStepCount() - 1) % GetStepCount(); }
    /// What the shared step-gate slots ask of this editor.
    StepGateHooks SlotHooks();
    void PaintStep(std::size_t step, bool backwards);
    void RevertStep(std::size_t left, bool backwards);

    /// The pattern and its step count; mSteps and mTies name its flags.
    StepGateSequence mSequence{.mLength = 32, .mLastReadCount = 32};
    std::uint32_t mLaidOutCount = 32;
    Pattern& mSteps = mSequence.mOn;
    Pattern& mTies = mSequence.mTie;
    /// Set by a duplication between its length write and its publication.
    bool mLengthChanged = false;
    std::uint32_t mCurrentStep = 0;
    std::array<Segment, kMaxSteps> mSegments;
    int mHovered = -1;
    bool mHoverOn = false;
    int mPressed = -1;
    bool mPressedFound = false;
    bool mPressedWasOn = false;
    int mDragMode = kNoDrag;
    bool mBackwards = false;
    bool mReverting = false;
    std::uint32_t mSnapshotCount = 0;
    Pattern mSnapshotSteps{};
    Pattern mSnapshotTies{};
    juce::Colour mOff{0xFF000000u}, mOn{0xFF0000FFu}, mHover{0xFF00FFFFu}, mHoverOnColour{0xFF00FFFFu},
        mCurrentOn{0xFFFFC0CBu}, mCurrentOff{0xFFFFC0CBu};
};

} // namespace Corvane::JuceCorvaneLib
