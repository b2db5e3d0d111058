#pragma once

// A step sequence over its child step sliders ("step-sequencer"): one slider per step, each
// bound to its own parameter. The sequencer paints values across steps in one gesture
// (free-hand, line or reset tool), draws the grid, group shading, the current step with its
// trail and the inactive steps beyond the active length, links and accents steps, can lay the
// sliders out itself, and erases, randomizes and rotates the sequence from named slots.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class IMidiAssignmentLookup;

struct StepSequencerAttributes
{
    juce::Colour mAccentColour{0u};
    juce::Colour mCurrentColour{0u};
    juce::Colour mAxisColour{0u};
    bool mDrawGradient = true;
    float mGradientAlpha = 0.3f;
    float mResetValue = 0.5f;
    float mStepMargin = 4.0f;
    bool mGlowOnAxis = false;
    std::uint32_t mMaxStep = 0;
    std::uint32_t mMinStep = 0;
    bool mLink = true;
    bool mAccent = true;
    bool mAutoLayout = false;
    bool mUniformStepsColour = false;
    juce::Colour mGridColour{0u};
    std::uint32_t mHorizontalGrid = 1;
    std::uint32_t mVerticalGrid = 1;
};

class StepSequencer : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::IViewControlled,
                      public DeclarativeUI::ISmartComponentListener
{
public:
    enum Tool : int
    {
        kFreeHand = 0,
        kLine = 1,
        kReset = 2,
        kRightDrag = 3
    };
    /// The grid loops run to the division count inclusive, and the choice lists hold bytes.
    static constexpr std::uint32_t kMaxHorizontalGrid = 254;
    static constexpr std::uint32_t kMaxVerticalGrid = 255;

    /// Throws CException for fewer than two steps or too few link or accent parameters.
    StepSequencer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<std::int32_t>& paramIds, const StepSequencerAttributes& attributes);
    ~StepSequencer() override;

    static StepSequencer* Create(const XmlNode* element, const std::string& name,
                                 IMidiAssignmentLookup* midi, DeclarativeUI::SShared& shared);
    static StepSequencerAttributes ReadAttributes(const XmlNode* element, const XmlNode* style,
                                                  DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void DrawComponent(juce::Graphics& g) override;
    void DrawOverChildren(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::int32_t paramId) override;

    void onSmartComponentMouseDown(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent& event) override;

    void SetStepValue(std::size_t step, float value);
    /// The view value of a step (0 for a step that is no slider).
    float GetStepValue(std::size_t step);
    void Shift(bool right);
    std::size_t StepAtX(float x) const;
    juce::Colour GridLineColour(std::uint32_t line) const;

    int GetCurrentTool() const noexcept { return mTool; }
    std::size_t GetCurrentStep() const noexcept { return mCurrentStep; }
    int GetActiveLength() const noexcept { return mLength; }
    std::uint32_t GetHorizontalDivisions() const noexcept { return mHorizontalDivisions; }
    std::uint32_t GetVerticalDivisions() const noexcept { return mVerticalDivisions; }
    std::size_t GetStepCount() const noexcept { return mStepCount; }
    juce::Colour GetInactiveColour() const noexcept { return mInactiveColour; }

private:
    /// The "auto-layout" placement: the steps side by side across the width, margins between them.
    void LayOutStepsInARow();
    /// A grid choice position that exists and is not one of the link ids.
    bool IsChoicePosition(std::size_t position) const;
    void ReadChoiceList(std::size_t position, std::vector<std::uint8_t>& list, std::uint32_t maximum);
    void ReadLinksAndAccents();
    void Refresh();
    void UpdateSteps();
    void ApplyTool(float x, float y);
    void SetStepSlidersFree(bool free);
    /// The step a listener event falls on, in sequencer coordinates; false for another component.
    bool ToLocal(SmartComponent* component, const juce::MouseEvent& event, juce::Point<float>& at) const;
    SmartComponent* Step(std::size_t i) const;
    float ValueAt(std::size_t position) const;
    int LengthFromValue(float value) const;
    std::size_t CurrentFromValue(float value) const;
    static std::uint32_t SelectedChoice(const std::vector<std::uint8_t>& list, float value);
    DeclarativeUI::PressEditScope* StepScope(std::size_t i) const;
    /// The parameter binding of a step slider of either kind; null for another component.
    static DeclarativeUI::IViewControlled* StepBinding(SmartComponent* step);

    StepSequencerAttributes mAttributes;
    std::vector<std::int32_t> mIds;
    std::vector<float> mLinks;
    std::vector<float> mAccents;
    std::vector<int> mRecordedWidths;
    int mTool = kFreeHand;
    int mReturnTool = kFreeHand;
    std::size_t mPressStep = 0;
    float mPressValue = 0.0f;
    std::size_t mDragStep = 0;
    float mDragValue = 0.0f;
    std::size_t mCurrentStep = 0;
    int mLength = 0;
    std::size_t mStepCount = 0;
    juce::Colour mGroupColour{0u};
    juce::Colour mStepColour{0u};
    juce::Colour mInactiveColour{0u};
    std::size_t mLinkPosition = 1;
    std::size_t mAccentPosition = 1;
    std::size_t mHorizontalChoicePosition = 2;
    std::vector<std::size_t> mTouched;
    /// Between a press on a step and its release; writes outside one are single edits.
    bool mPressing = false;
    std::uint32_t mHorizontalDivisions = 1;
    std::uint32_t mVerticalDivisions = 1;
    std::vector<std::uint8_t> mHorizontalChoices;
    std::vector<std::uint8_t> mVerticalChoices;
    std::vector<bool> mColourSet;
};

} // namespace Corvane::JuceCorvaneLib
