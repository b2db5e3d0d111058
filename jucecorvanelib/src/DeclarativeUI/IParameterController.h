#pragma once

// The link between a GUI element and one plug-in parameter, and the factory that makes such
// links. The editor implements both; the GUI library only calls them.

#include "basictools/math/mapping/PotardMapper.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{
class IAudioStream;
class IPresetManager;
class MidiAssignable;
}

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class SmartComponent;
class IViewControlled;

/// The controller of one bound parameter. Its owner deletes it through the virtual destructor.
/// Values are normalised (0..1). A controller tells the widget it was made for of a new value
/// through IViewControlled::UpdateViewFromModel (parameter id). Message thread only.
class IParameterController
{
public:
    virtual ~IParameterController() = default;

    /// The id of the bound parameter; -1 while released.
    virtual std::int32_t GetParamId() const = 0;
    /// Whether the controller is bound to a parameter.
    virtual bool IsValid() const { return GetParamId() >= 0; }

    /// The current normalised value.
    virtual float GetNormalizedValue() const = 0;
    /// The normalised default value.
    virtual float GetDefaultValue() const = 0;
    /// Sets the normalised value; `notify` asks the model to tell its listeners.
    virtual void SetValue(float value, bool notify) = 0;

    /// The number of items of a discrete parameter; 0 for a continuous one.
    virtual int GetItemCount() const = 0;
    /// The item names in item order; empty for a continuous parameter.
    virtual std::vector<std::string> GetItemNames() const = 0;
    /// True for a parameter with a list of items.
    virtual bool IsDiscrete() const = 0;
    /// The current item: the integer part of count x value, clamped to 0..count-1; 0 when the
    /// count is below 1.
    virtual int GetItemIndex() const = 0;

    /// The parameter's name.
    virtual std::string GetName() const = 0;
    /// The parameter's second name text.
    virtual std::string GetAltName() const = 0;
    /// The current value as display text.
    virtual std::string GetValueText() const = 0;
    /// The parameter's text property.
    virtual const std::string& GetTextProperty() const = 0;
    /// The parameter's first integer property.
    virtual int GetIntProperty() const = 0;
    /// The parameter's second integer property.
    virtual int GetIntProperty2() const = 0;
    /// The mapping between normalised and plain values.
    virtual const MappingTools::PotardMapper& GetMapping() const = 0;
    /// The unit written after the value text; empty when the parameter has none.
    virtual const std::string& GetUnit() const
    {
        static const std::string none;
        return none;
    }
    /// False when the parameter refuses a reset to its default (a double-click does nothing).
    virtual bool CanReset() const { return true; }
    /// Whether a press that MIDI learn or a selection mode takes over is kept from the widget
    /// (true, the default); with false the widget still acts on it.
    virtual bool GetClickFlag() const { return true; }
    /// The number by which the sound engine knows the parameter when the message area asks it
    /// for the parameter's display text; -1 when the engine does not know the parameter. The
    /// parameter id unless the controller knows the engine's own numbering.
    virtual std::int32_t GetEngineRequestId() const { return GetParamId(); }

    /// Whether the parameter belongs to the instrument's state (what a compared or restored
    /// setting holds); true by default.
    virtual bool TakesPartInStates() const { return true; }
    /// Whether the parameter is kept out of state restores even though it is saved; false by
    /// default.
    virtual bool IsStateExcluded() const { return false; }

    /// Whether the parameter's data is the path of a file (an audio sample); false by default.
    virtual bool IsFilePath() const { return false; }

    /// True when the parameter holds a data value (text or bytes) instead of a number.
    virtual bool IsData() const = 0;
    /// The size of the parameter's data buffer in bytes.
    virtual int GetDataSize() const = 0;
    /// The data value; data() is null when the parameter holds none.
    virtual std::span<const std::uint8_t> GetDataView() const = 0;
    /// The data value as text; empty when it holds none.
    virtual std::string GetDataText() const = 0;
    /// Replaces the data value; `notify` asks the model to tell its listeners.
    virtual void SetData(std::span<const std::uint8_t> data, bool notify) = 0;

    /// MIDI-learn selection of the parameter. With `withdraw` false the parameter becomes the
    /// one selected for MIDI learn, otherwise the selection is withdrawn; `learnMode` also
    /// switches MIDI learn on (select) or off (withdraw). False when the parameter cannot be
    /// selected (an internal parameter).
    virtual bool SelectForMidiAssignment(bool withdraw, bool learnMode) = 0;

    /// What the parameter can take part in: MIDI learn, map-assign selection, macro-mapping
    /// destinations and parameter transfer. A controller that knows none answers false.
    virtual bool IsMidiAssignable() const { return false; }
    virtual bool IsMappable() const { return false; }
    virtual bool IsMapAssignable() const { return false; }
    virtual bool IsParamTransferTarget() const { return false; }
    /// The label that goes before the parameter's name in MIDI-learn menus; empty by default.
    virtual std::string GetMidiPrefixName() const { return {}; }

    /// The MIDI-learn link the controller reports to (not owned; null clears it).
    virtual void SetMidiAssignable(MidiAssignable* link) = 0;

    /// Opens and closes a user gesture around the writes of a press or drag, so the host sees
    /// them as one edit. False when the controller has no gestures (the default).
    virtual bool BeginEdit() { return false; }
    virtual bool EndEdit() { return false; }

    /// True while the plug-in loads a preset (widgets then leave the values the preset brings
    /// alone). False when the controller knows no presets (the default).
    virtual bool IsPresetLoading() const { return false; }
    /// True while the parameter manager is busy: a slot's GUI is being built, a preset loads or
    /// state is restored. False when the controller knows no manager (the default).
    virtual bool IsManagerBusy() const { return false; }
    /// True while the object attached to the parameter manager has a state change pending.
    /// False when the controller knows no manager (the default).
    virtual bool IsAttachedStateChangePending() const { return false; }
};

/// Creates, rebinds and releases parameter controllers; the GUI builder is one.
/// It outlives every widget it serves.
class IParameterControllerGenerator
{
public:
    virtual ~IParameterControllerGenerator() = default;

    /// A new controller of `paramId`, owned by the caller. `owner` is the component that shows
    /// the parameter and `widget` the controlled view to notify; both may be null.
    virtual std::unique_ptr<IParameterController> CreateParameterController(std::int32_t paramId,
                                                                            SmartComponent* owner,
                                                                            IViewControlled* widget) = 0;
    /// Points an existing controller at `paramId`; -1 releases its binding.
    virtual void RebindParameterController(IParameterController& controller, std::int32_t paramId,
                                           IViewControlled* widget) = 0;
    /// Releases the controller's binding (a rebind to -1).
    void ReleaseParameterController(IParameterController& controller)
    {
        RebindParameterController(controller, -1, nullptr);
    }

    /// The preset manager the generator was built with; null when it has none.
    virtual IPresetManager* GetPresetManager() const { return nullptr; }

    /// Runs `read` on the audio stream that the stream parameter `paramId` designates now and
    /// answers true; false, without calling `read`, when the parameter designates no current
    /// stream (an unknown, zero or stale value). The stream is valid only during the call.
    /// Message thread. The default knows no streams.
    virtual bool VisitAudioStream(std::int32_t paramId, const std::function<void(IAudioStream&)>& read)
    {
        (void)paramId, (void)read;
        return false;
    }
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
