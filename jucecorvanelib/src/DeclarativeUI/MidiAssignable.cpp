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
    if (mController != nullptr && mController != controller)
        mController->SetMidiAssignable(nullptr);
    mController = controller;
    mAssignedController = -1;
    mAssignedChannel = -1;
    if (mController == nullptr)
        return;
    mController->SetMidiAssignable(this);
    if (mConfiguration != nullptr)
    {
        const auto [cc, channel] = mConfiguration->FindParamMidiAssignment(mController->GetParamId());
        mAssignedController = cc;
        mAssignedChannel = channel;
    }
}

void MidiAssignable::Repaint()
{
    if (mParent != nullptr)
        mParent->repaint();
}

} // namespace Corvane::JuceCorvaneLib
