#include "jucecorvanelib/src/widgets/sequencing/TranceGateSequencerEditor.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/IDrawable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr float kGap = 0.018849557f;
constexpr float kTwoPi = juce::MathConstants<float>::twoPi;

DeclarativeUI::ParamListInfo WithRoles(DeclarativeUI::ParamListInfo&& info)
{
    info.mRoleNames.insert(info.mRoleNames.begin(),
                           {"steps", "ties", "nb-steps", "current-step", "rotate-left", "rotate-right"});
    return std::move(info);
}

/// Fills a path, then keeps later fills off it.
void FillAndExclude(juce::Graphics& g, const juce::Path& path, juce::Colour colour, juce::Rectangle<float> bounds)
{
    g.setColour(colour);
    g.fillPath(path);
    juce::Path outside;
    outside.addRectangle(bounds);
    outside.addPath(path);
    outside.setUsingNonZeroWinding(false);
    g.reduceClipRegion(outside);
}
} // namespace

TranceGateSequencerEditor::TranceGateSequencerEditor(const std::string& name,
                                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                                     DeclarativeUI::ParamListInfo&& parameters)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, WithRoles(std::move(parameters)))
{
    RequireParam(kSteps);
    RequireParam(kTies);
    RequireParam(kNbSteps);
}

TranceGateSequencerEditor::~TranceGateSequencerEditor()
{
    GetPressEditScope().EndAll();
}

DeclarativeUI::SmartComponent* TranceGateSequencerEditor::Create(const XmlNode* element, const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamListInfo info(DeclarativeUI::GetParametersAttributes(element, name, shared, "param"));
    return new TranceGateSequencerEditor(name, shared.mParameterControllerGenerator, std::move(info));
}

void TranceGateSequencerEditor::ReadOwnAttributes(const XmlNode* element, const XmlNode* style,
                                                  DeclarativeUI::SShared& shared)
{
    const auto colour = [&](const char* attribute, juce::Colour& into) {
        into = GetOptionalColourAttribute(attribute, element, style, into, shared);
    };
    colour("step-off-color", mOff);
    colour("step-on-color", mOn);
    colour("step-hover-color", mHover);
    mHoverOnColour = mHover;
    colour("step-hover-on-color", mHoverOnColour);
    colour("step-current-color-on", mCurrentOn);
    colour("step-current-color-off", mCurrentOff);
}

void TranceGateSequencerEditor::UpdateAfterChildrenLoading()
{
    // The rotation triggers act when they fire, not when the editor opens.
    for (const int role : {kSteps, kTies, kNbSteps, kCurrentStep})
        if (RoleId(role) != -1)
            UpdateViewFromModel(RoleId(role));
}

bool TranceGateSequencerEditor::CreateSlot(const std::string& name)
{
    return RegisterStepGateSlot(*this, name, mSequence, SlotHooks()) || SmartComponent::CreateSlot(name);
}

StepGateHooks TranceGateSequencerEditor::SlotHooks()
{
    StepGateHooks hooks;
    hooks.mSetLengthIndex = [this](int index) {
        mLaidOutCount = GetStepCount();
        mLengthChanged = true;
        GetPressEditScope().Edit(RoleId(kNbSteps), [this, index] { SetParamStep(RoleId(kNbSteps), index, true); });
    };
    hooks.mPublish = [this] {
        WritePattern();
        if (std::exchange(mLengthChanged, false))
            LayoutSegments();
        else
            MergeTiedRuns();
    };
    hooks.mSetStepOnColour = [this](juce::Colour colour) {
        mOn = colour;
        repaint();
    };
    hooks.mSetCurrentStepOnColour = [this](juce::Colour colour) {
        mCurrentOn = colour;
        repaint();
    };
    return hooks;
}

// ---- the pattern --------------------------------------------------------------------------------

void TranceGateSequencerEditor::WritePattern()
{
    for (const auto& [role, data] : {std::pair{kSteps, &mSteps}, std::pair{kTies, &mTies}})
    {
        const std::int32_t id = RoleId(role);
        GetPressEditScope().Edit(id, [&, id] { SetParamData(id, *data, true); });
    }
    // The length goes with the pattern as a 4-byte integer; a parameter that holds no data
    // refuses the write and keeps its step index.
    const std::int32_t length = mSequence.mLength;
    std::array<std::uint8_t, sizeof(length)> bytes{};
    std::memcpy(bytes.data(), &length, sizeof(length));
    const std::int32_t lengthId = RoleId(kNbSteps);
    GetPressEditScope().Edit(lengthId, [&, lengthId] { SetParamData(lengthId, bytes, true); });
}

void TranceGateSequencerEditor::Rotate(bool left)
{
    RotateStepSequence(mSequence, left, SlotHooks());
}

void TranceGateSequencerEditor::RotateLeft()
{
    Rotate(true);
}

void TranceGateSequencerEditor::RotateRight()
{
    Rotate(false);
}

void TranceGateSequencerEditor::DuplicateSequence()
{
    DuplicateStepSequence(mSequence, SlotHooks());
}

void TranceGateSequencerEditor::UpdateViewFromModel(std::int32_t paramId)
{
    const auto& ids = GetRoleParamIds();
    const auto found = std::find(ids.begin(), ids.end(), paramId);
    if (paramId == -1 || found == ids.end())
        return;
    DeclarativeUI::IParameterController& controller = GetParameterController(paramId);
    switch (static_cast<int>(found - ids.begin()))
    {
    case kSteps:
    case kTies:
    {
        Pattern& into = found - ids.begin() == kSteps ? mSteps : mTies;
        const std::span<const std::uint8_t> data = controller.GetDataView();
        std::copy_n(data.begin(), std::min(data.size(), kMaxSteps), into.begin());
        MergeTiedRuns();
        break;
    }
    case kNbSteps:
    {
        const int b = static_cast<int>(controller.GetNormalizedValue() * 31.0f);
        const std::uint32_t count = b < 1 ? 2u : b < 30 ? static_cast<std::uint32_t>(b + 2) : 32u;
        mSequence.mLastReadCount = static_cast<int>(count);
        if (count == GetStepCount() && count == mLaidOutCount)
            return;
        mSequence.mLength = static_cast<int>(count);
        mLaidOutCount = count;
        LayoutSegments();
        break;
    }
    case kCurrentStep:
    {
        const auto step = static_cast<std::uint32_t>(std::max(0, controller.GetItemIndex()));
        if (step == mCurrentStep)
            return;
        mCurrentStep = step;
        repaint();
        break;
    }
    case kRotateLeft:
    case kRotateRight:
        if (controller.GetItemIndex() >= 1)
            Rotate(found - ids.begin() == kRotateLeft);
        break;
    default:
        break;
    }
}

// ---- layout and drawing -------------------------------------------------------------------------

void TranceGateSequencerEditor::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    LayoutSegments();
}

void TranceGateSequencerEditor::LayoutSegments()
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const float d = std::min(width, height) - 4.0f * GetScale();
    const juce::Rectangle<float> square((width - d) / 2.0f, (height - d) / 2.0f, d, d);
    const float f = kTwoPi / static_cast<float>(mLaidOutCount);
    for (std::size_t i = 0; i < kMaxSteps; ++i)
    {
        Segment& segment = mSegments[i];
        segment.mOwn.clear();
        if (i >= mLaidOutCount || d <= 0.0f)
            continue;
        const float from = static_cast<float>(i) * f;
        segment.mOwn.addPieSegment(square, from + kGap, from + f - kGap, 0.8f);
        segment.mEndAngle = from + f;
    }
    MergeTiedRuns();
}

void TranceGateSequencerEditor::MergeTiedRuns()
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const float d = std::min(width, height) - 4.0f * GetScale();
    const juce::Rectangle<float> square((width - d) / 2.0f, (height - d) / 2.0f, d, d);
    const float f = kTwoPi / static_cast<float>(mLaidOutCount);
    for (Segment& segment : mSegments)
        segment.mMerged.clear();
    for (std::size_t i = 0; i < mLaidOutCount;)
    {
        if (mSteps[i] != 0 && i + 1 < mLaidOutCount && mTies[i] != 0)
        {
            std::size_t last = i;
            while (last + 1 < mLaidOutCount && mSteps[last + 1] != 0 && mTies[last] != 0)
                ++last;
            if (d > 0.0f)
                mSegments[i].mMerged.addPieSegment(square, static_cast<float>(i) * f + kGap,
                                                   static_cast<float>(last + 1) * f - kGap, 0.8f);
            i = last + 1;
            continue;
        }
        mSegments[i].mMerged = mSegments[i].mOwn;
        ++i;
    }
    repaint();
}

void TranceGateSequencerEditor::DrawComponent(juce::Graphics& g)
{
    const juce::Graphics::ScopedSaveState saved(g);
    const juce::Rectangle<float> bounds = getLocalBounds().toFloat();
    if (mCurrentStep < mLaidOutCount)
        FillAndExclude(g, mSegments[mCurrentStep].mOwn, mSteps[mCurrentStep] != 0 ? mCurrentOn : mCurrentOff, bounds);
    if (mHovered >= 0 && static_cast<std::uint32_t>(mHovered) != mCurrentStep &&
        static_cast<std::uint32_t>(mHovered) < mLaidOutCount)
    {
        const auto i = static_cast<std::size_t>(mHovered);
        FillAndExclude(g, mSegments[i].mOwn, mSteps[i] != 0 ? mHoverOnColour : mHover, bounds);
    }
    for (std::size_t i = 0; i < mLaidOutCount; ++i)
    {
        if (mSegments[i].mMerged.isEmpty())
            continue;
        g.setColour(mSteps[i] != 0 ? mOn : mOff);
        g.fillPath(mSegments[i].mMerged);
    }
}

// ---- mouse --------------------------------------------------------------------------------------

int TranceGateSequencerEditor::StepAt(juce::Point<float> point) const
{
    for (std::size_t i = 0; i < mLaidOutCount; ++i)
        if (mSegments[i].mOwn.contains(point))
            return static_cast<int>(i);
    return -1;
}

int TranceGateSequencerEditor::StepOfAngle(juce::Point<float> point) const
{
    float angle = std::atan2(point.x - static_cast<float>(getWidth()) / 2.0f,
                             static_cast<float>(getHeight()) / 2.0f - point.y);
    if (angle < 0.0f)
        angle += kTwoPi;
    for (std::size_t i = 0; i < mLaidOutCount; ++i)
        if (mSegments[i].mEndAngle >= angle)
            return static_cast<int>(i);
    return static_cast<int>(mLaidOutCount) - 1;
}

bool TranceGateSequencerEditor::hitTest(int x, int y)
{
    return StepAt({static_cast<float>(x), static_cast<float>(y)}) >= 0;
}

void TranceGateSequencerEditor::mouseMove(const juce::MouseEvent& event)
{
    SmartComponent::mouseMove(event);
    if (mDragMode != kNoDrag)
        return;
    const int step = StepAt(event.position);
    if (step == mHovered && (step >= 0) == mHoverOn)
        return;
    mHovered = step;
    mHoverOn = step >= 0;
    repaint();
}

void TranceGateSequencerEditor::mouseExit(const juce::MouseEvent& event)
{
    SmartComponent::mouseExit(event);
    mHovered = -1;
    mHoverOn = false;
    repaint();
}

void TranceGateSequencerEditor::TurnOff(std::size_t step)
{
    mSteps[step] = 0;
    mTies[step] = 0;
    mTies[Previous(step)] = 0;
}

void TranceGateSequencerEditor::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    GetPressEditScope().BeginPress();
    const int step = StepAt(event.position);
    mPressedFound = step >= 0;
    if (!mPressedFound)
        return;
    const auto i = static_cast<std::size_t>(step);
    mPressed = mHovered = step;
    mPressedWasOn = mSteps[i] != 0;
    bool changed = false;
    if (!event.mods.isRightButtonDown() && !mPressedWasOn)
    {
        mSteps[i] = 1;
        changed = true;
    }
    else if (event.mods.isRightButtonDown() && mPressedWasOn)
    {
        TurnOff(i);
        changed = true;
    }
    if (changed)
    {
        WritePattern();
        MergeTiedRuns();
    }
}

void TranceGateSequencerEditor::PaintStep(std::size_t step, bool backwards)
{
    if (mDragMode == kErase)
    {
        TurnOff(step);
        return;
    }
    mSteps[step] = 1;
    if (mDragMode != kPaintAndTie)
        return;
    if (backwards)
    {
        if (step + 1 < GetStepCount())
            mTies[step] = 1;
    }
    else
        mTies[Previous(step)] = 1;
}

void TranceGateSequencerEditor::RevertStep(std::size_t left, bool backwards)
{
    mSteps[left] = mSnapshotSteps[left];
    if (mSteps[left] == 0)
        TurnOff(left);
    if (!backwards)
    {
        if (mSnapshotTies[left] != 0 && left + 1 < GetStepCount())
            mTies[left] = 1;
    }
    else
    {
        const std::size_t previous = Previous(left);
        mTies[previous] = mSnapshotTies[previous];
    }
}

void TranceGateSequencerEditor::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (!mPressedFound || mHovered < 0 || GetStepCount() < 2)
        return;
    const int step = StepOfAngle(event.position);
    const int before = mHovered;
    mHovered = step;
    const auto count = static_cast<int>(GetStepCount());
    const bool forwards = step == (before + 1) % count;
    const bool backwards = step == (before + count - 1) % count;
    if (step == before || (!forwards && !backwards))
        return;
    if (mDragMode == kNoDrag)
    {
        mDragMode = event.mods.isRightButtonDown() ? kErase : mPressedWasOn ? kPaintAndTie : kPaint;
        mSnapshotCount = GetStepCount();
        mSnapshotSteps = mSteps;
        mSnapshotTies = mTies;
        mBackwards = backwards;
    }
    else if (backwards != mBackwards)
        mReverting = !mReverting;
    mBackwards = backwards;
    if (mReverting)
    {
        RevertStep(static_cast<std::size_t>(before), backwards);
        if (step == mPressed)
            mReverting = false;
    }
    else
        PaintStep(static_cast<std::size_t>(step), backwards);
    WritePattern();
    MergeTiedRuns();
}

void TranceGateSequencerEditor::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    if (mDragMode == kNoDrag && mPressedFound && mPressedWasOn && !event.mods.isRightButtonDown() &&
        StepAt(event.position) == mPressed)
    {
        TurnOff(static_cast<std::size_t>(mPressed));
        WritePattern();
        MergeTiedRuns();
    }
    GetPressEditScope().EndPress();
    mDragMode = kNoDrag;
    mReverting = false;
    mPressedFound = false;
}

} // namespace Corvane::JuceCorvaneLib
