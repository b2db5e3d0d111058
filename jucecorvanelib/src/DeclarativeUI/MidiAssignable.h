#pragma once

// The MIDI-learn link of one bound parameter of a widget: the MIDI configuration, the widget
// the learn menus belong to, the parameter's controller and its cached MIDI assignment.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace Corvane::JuceCorvaneLib
{

class IMidiAssignmentLookup;

namespace DeclarativeUI
{
class IParameterController;
class IViewControlled;
class SmartComponent;
} // namespace DeclarativeUI

class MidiAssignable
{
public:
    MidiAssignable() = default;
    MidiAssignable(const MidiAssignable&) = delete;
    MidiAssignable& operator=(const MidiAssignable&) = delete;
    /// Clears the back reference of a controller still bound.
    virtual ~MidiAssignable();

    /// Links every entry of `widget` that has a controller: the configuration, the parent and
    /// the controller (SetController). A null parent throws CException "Cannot have a parent
    /// null" when at least one entry has a controller.
    static void Init(DeclarativeUI::IViewControlled& widget, IMidiAssignmentLookup* configuration,
                     DeclarativeUI::SmartComponent* parent);

    /// Binds the controller (it keeps a back reference to this link; null unbinds); a controller
    /// is bound through Update.
    void SetController(DeclarativeUI::IParameterController* controller);
    /// Binds `controller`, reads what its parameter can take part in and, with a configuration,
    /// caches the assignment the widget shows; clears the learn and map targets.
    void Update(DeclarativeUI::IParameterController& controller);
    /// While an assignment mode applies to the widget: the black frame around a learn or map
    /// target, then GetColour selected on `g`, and true (the widget then draws its shape in
    /// that colour). False, with nothing drawn, otherwise.
    bool Paint(juce::Graphics& g) const;
    /// The highlight: red at alpha 128 for an assigned, mapped or target parameter, blue-violet
    /// at alpha 128 for one that could be; transparent while no mode applies.
    juce::Colour GetColour() const;

    void SetConfiguration(IMidiAssignmentLookup* configuration) noexcept { mConfiguration = configuration; }
    void SetParent(DeclarativeUI::SmartComponent* parent) noexcept { mParent = parent; }

    IMidiAssignmentLookup* GetConfiguration() const noexcept { return mConfiguration; }
    DeclarativeUI::SmartComponent* GetParent() const noexcept { return mParent; }
    DeclarativeUI::IParameterController* GetController() const noexcept { return mController; }
    /// What the widget's parameter can take part in.
    struct Kinds
    {
        bool mMidiAssignable = false;
        bool mMappable = false;
        bool mMapAssignable = false;
        bool mTransferTarget = false;
    };
    /// The indicator marks the widget draws.
    struct Marks
    {
        bool mLearnMode = false;       ///< MIDI learn is on
        bool mSelectedForMidiCC = false;
        bool mMacroAssigned = false;
        bool mAssignTarget = false;    ///< the current macro-assignment target
        bool mMapMode = false;
        bool mRawMapMode = false;      ///< map mode, also where the parameter drives a macro
        bool mTransferMode = false;
        bool mTransferSource = false;
    };
    Kinds& GetKinds() noexcept { return mKinds; }
    const Kinds& GetKinds() const noexcept { return mKinds; }
    Marks& GetMarks() noexcept { return mMarks; }
    const Marks& GetMarks() const noexcept { return mMarks; }
    /// A learn mode the parameter takes part in is on: MIDI learn, not the widget, takes the
    /// mouse.
    bool ClaimsMouse() const noexcept
    {
        return (mKinds.mMidiAssignable && mMarks.mLearnMode) ||
               (mKinds.mMapAssignable && (mMarks.mMapMode || mMarks.mRawMapMode)) ||
               (mKinds.mTransferTarget && mMarks.mTransferMode);
    }
    /// Stores the parameter's MIDI assignment (controller number, channel; -1 for none).
    void SetAssignment(std::int32_t controller, std::int32_t channel) noexcept
    {
        mAssignedController = controller;
        mAssignedChannel = channel;
    }
    /// One of the assignment modes is on.
    bool AnyModeOn() const noexcept
    {
        return mMarks.mLearnMode || mMarks.mMapMode || mMarks.mRawMapMode || mMarks.mTransferMode;
    }
    /// Repaints the component the indicator belongs to (the parent), when there is one.
    void Repaint();

    /// The cached controller number; -1 when the parameter has no assignment.
    std::int32_t GetAssignedController() const noexcept { return mAssignedController; }
    /// The cached channel; -1 when the parameter has no assignment.
    std::int32_t GetAssignedChannel() const noexcept { return mAssignedChannel; }

private:
    /// The widget is disabled (itself or through a parent) and does not react while disabled.
    bool IsWidgetInert() const;

    IMidiAssignmentLookup* mConfiguration = nullptr;
    DeclarativeUI::SmartComponent* mParent = nullptr;
    DeclarativeUI::IParameterController* mController = nullptr;
    std::int32_t mAssignedController = -1;
    std::int32_t mAssignedChannel = -1;
    Kinds mKinds;
    Marks mMarks;
};

} // namespace Corvane::JuceCorvaneLib
