#include "jucecorvanelib/src/DeclarativeUI/MidiAssignable.h"

#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/IMidiAssignmentLookup.h"

#include "basictools/common/CException.h"

namespace Corvane::JuceCorvaneLib
{

MidiAssignable::~MidiAssignable()
{
    if (mController != nullptr)
        mController->SetMidiAssignable(nullptr);
}

void MidiAssignable::Init(DeclarativeUI::IViewControlled& widget, IMidiAssignmentLookup* configuration,
                          DeclarativeUI::SmartComponent* parent)
{
    for (DeclarativeUI::ParamControllerEntry& entry : widget.GetEntries())
    {
        if (!entry.mController)
            continue;
        if (parent == nullptr)
            throw CException("Cannot have a parent null", "Corvane::JuceCorvaneLib::MidiAssignable::Init", __LINE__);
        entry.mMidiAssignable.SetConfiguration(configuration);
        entry.mMidiAssignable.SetParent(parent);
        entry.mMidiAssignable.SetController(entry.mController.get());
    }
}

void MidiAssignable::SetController(DeclarativeUI::IParameterController* controller)
{
    if (controller != nullptr)
    {
        Update(*controller);
        return;
    }
    if (mController != nullptr)
        mController->SetMidiAssignable(nullptr);
    mController = nullptr;
    mAssignedController = -1;
    mAssignedChannel = -1;
}

void MidiAssignable::Update(DeclarativeUI::IParameterController& controller)
{
    if (mController != nullptr && mController != &controller)
    {
        mController->SetMidiAssignable(nullptr);
        mAssignedController = -1;
        mAssignedChannel = -1;
    }
    mController = &controller;
    mKinds.mMidiAssignable = mParent != nullptr && controller.IsMidiAssignable();
    controller.SetMidiAssignable(this);
    if (mConfiguration != nullptr)
    {
        const auto [cc, channel] = mConfiguration->FindParamMidiAssignment(controller.GetParamId());
        mAssignedController = cc;
        mAssignedChannel = channel;
    }
    if (mKinds.mMidiAssignable)
        mParent->repaint();
    mKinds.mMappable = controller.IsMappable();
    mKinds.mMapAssignable = controller.IsMapAssignable();
    mKinds.mTransferTarget = controller.IsParamTransferTarget();
    mMarks.mAssignTarget = false;
    mMarks.mSelectedForMidiCC = false;
}

bool MidiAssignable::IsWidgetInert() const
{
    return !mParent->isEnabled() && !mParent->IsReactingWhenDisabled();
}

bool MidiAssignable::Paint(juce::Graphics& g) const
{
    if (mConfiguration == nullptr || mParent == nullptr || IsWidgetInert() || !AnyModeOn())
        return false;
    if (mMarks.mSelectedForMidiCC || mMarks.mAssignTarget)
    {
        g.setColour(juce::Colour(0xFF000000u));
        const auto w = static_cast<float>(mParent->getWidth());
        const auto h = static_cast<float>(mParent->getHeight());
        g.drawRoundedRectangle(juce::Rectangle<float>(1.0f, 1.0f, w - 2.0f, h - 2.0f), 1.0f, 2.0f);
    }
    g.setColour(GetColour());
    return true;
}

juce::Colour MidiAssignable::GetColour() const
{
    constexpr juce::uint8 kHighlightAlpha = 128;
    juce::Colour colour = juce::Colour(0xFFFFFFFFu).withAlpha(static_cast<juce::uint8>(0));
    if (mParent == nullptr || IsWidgetInert() || !AnyModeOn())
        return colour;
    const juce::Colour set = juce::Colour(0xFFFF0000u).withAlpha(kHighlightAlpha);
    const juce::Colour unset = juce::Colour(0xFF8A2BE2u).withAlpha(kHighlightAlpha);
    // Later rules win: mapping, then MIDI learn, then parameter transfer.
    if (mKinds.mMapAssignable && (mMarks.mMapMode || mMarks.mRawMapMode))
        colour = mMarks.mMacroAssigned || mMarks.mAssignTarget ? set : unset;
    if (mKinds.mMidiAssignable && mMarks.mLearnMode)
        colour = mAssignedController != -1 ? set : unset;
    if (mKinds.mTransferTarget && mMarks.mTransferMode)
        colour = mMarks.mTransferSource ? set : unset;
    return colour;
}

void MidiAssignable::Repaint()
{
    if (mParent != nullptr)
        mParent->repaint();
}

} // namespace Corvane::JuceCorvaneLib
