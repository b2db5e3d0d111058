#pragma once

// The binding of one widget parameter to one plug-in parameter: the widget reads values, texts,
// items and descriptor flags through it and writes gestures and values into the controller's
// parameter manager; as a parameter listener it redraws the widget on changes made elsewhere and
// keeps the widget's assignment indicator (MIDI learn, macros, parameter transfer) up to date.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "wrapperlib/src/Params/GuiParamController.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{
class MidiAssignable;
namespace DeclarativeUI
{
class IViewControlled;
class SmartComponent;
} // namespace DeclarativeUI
} // namespace Corvane::JuceCorvaneLib

namespace Corvane::WrapperLib
{

class ParamMappingMgr;

class DevazGuiParamController : public GuiParamController, public JuceCorvaneLib::DeclarativeUI::IParameterController
{
public:
    using SmartComponent = JuceCorvaneLib::DeclarativeUI::SmartComponent;
    using IViewControlled = JuceCorvaneLib::DeclarativeUI::IViewControlled;
    using MidiAssignable = JuceCorvaneLib::MidiAssignable;

    /// Registers with the manager (which answers the origin) and listens to the reserved
    /// parameters that drive the assignment indicator, as far as the descriptor asks for them.
    /// `widgetComponent` and `owner` may be null (a controller without widget); `mappingMgr` may
    /// be null where no mapping manager exists.
    DevazGuiParamController(IParamManager& manager, ParamId id, SmartComponent* widgetComponent,
                            IViewControlled* owner, const ParamDescriptor& descriptor, ParamMappingMgr* mappingMgr);
    /// Undoes the reserved-parameter registrations, then the manager registration.
    ~DevazGuiParamController() override;

    DevazGuiParamController(const DevazGuiParamController&) = delete;
    DevazGuiParamController& operator=(const DevazGuiParamController&) = delete;

    // ---- listener face ---------------------------------------------------------------------
    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override;
    /// NotifyView; origin 6 goes to NotifyViewValue.
    void OnParamChanged(const ParamValue& value, const ParamValue& displayValue, int32_t origin) override;
    void OnParamChangedWithOrigin6(const ParamValue& value) override;
    /// The owner refreshes itself from the parameter (nothing without owner).
    virtual void NotifyView(const ParamValue& value);
    /// The owner's value hook with the float (nothing without owner or for a data value).
    virtual void NotifyViewValue(const ParamValue& value);

    // ---- the parameter operations, in the widget's order -------------------------------------
    /// The current value as a float; a data value reads as 0.
    float GetValue() const;
    /// The current value's bytes (inline or heap storage).
    std::span<const uint8_t> GetData() const;
    /// The current value's bytes up to the first zero byte.
    std::string GetDataAsString() const;
    bool HasName() const;
    bool IsDiscrete() const override;
    int GetNbItems() const;
    /// trunc(items x value) clamped to the item range; 0 without items.
    int GetItemIndex() const override;
    /// The item index for a discrete parameter, else the mapped plain value.
    float GetDisplayValue() const;
    bool CanReset() const override;
    float GetDefaultValue() const override;
    int32_t GetProcessorParamIndex() const;
    /// The main processor's index of the parameter, which its display-text request carries;
    /// -1 for a parameter the main processor does not receive.
    std::int32_t GetEngineRequestId() const override;
    /// The descriptor's name (the interface's copy is GetName()).
    const std::string& GetDescriptorName() const;
    /// The parameter's current (run-time) name.
    std::string GetCurrentName() const;
    std::string GetMidiPrefixName() const override;
    std::string GetValueText() const override;
    const std::string& GetDescription() const;
    const std::string& GetUnit() const override;
    /// The item names (an empty list for a parameter without items).
    const std::vector<std::string>& GetItemNameList() const;
    const MappingTools::PotardMapper& GetMapping() const override;
    bool IsMidiAssignable() const override;
    bool IsMappable() const override;
    /// Automatable and driven by at most one mapping.
    bool IsMapAssignable() const override;
    bool IsParamTransferTarget() const override;
    /// False only for a parameter that does not set the modified state and is saved nowhere.
    bool AffectsModifiedState() const;
    bool IsBypass() const;
    bool IsDataParam() const;
    int GetDataSize() const override;
    bool IsAudioSamplePath() const;
    bool IsAudioSampleObject() const;
    /// Opens the gesture with the controller's origin and tells the edit observer.
    bool BeginEdit() override;
    /// Closes the gesture and tells the edit observer.
    bool EndEdit() override;
    /// The parameter manager's preset-loading flag.
    bool IsPresetLoading() const override;
    bool IsManagerBusy() const override;
    bool IsAttachedStateChangePending() const override;
    /// The widget was picked; true when an assignment mode consumes the pick.
    bool SelectForAssignment(bool flagA, bool flagB);
    void SetValue(float value, bool notify) override;
    void SetData(std::span<const uint8_t> data, bool notify) override;
    /// MIDI learn is on and this parameter is the one selected for MIDI CC assignment.
    bool IsSelectedForMidiLearn() const;
    void ClearMidiLearnSelection();
    bool IsGuiBusy() const;
    bool IsPresetManagerFlagSet() const;

    // ---- the rest of the widget interface ------------------------------------------------------
    int32_t GetParamId() const override { return mInterfaceParamId; }
    float GetNormalizedValue() const override { return GetValue(); }
    int GetItemCount() const override { return GetNbItems(); }
    std::vector<std::string> GetItemNames() const override { return GetItemNameList(); }
    std::string GetName() const override { return GetDescriptorName(); }
    std::string GetAltName() const override { return GetCurrentName(); }
    const std::string& GetTextProperty() const override { return GetDescription(); }
    int GetIntProperty() const override { return GetProcessorParamIndex(); }
    int GetIntProperty2() const override { return GetNbItems(); }
    bool IsData() const override { return IsDataParam(); }
    /// Every float parameter, and a data parameter saved in the host state; never a preference or a
    /// stream handle.
    bool TakesPartInStates() const override;
    /// Left alone when a state or preset is loaded ("ignoreonload").
    bool IsStateExcluded() const override;
    bool IsFilePath() const override { return IsAudioSamplePath(); }
    std::span<const uint8_t> GetDataView() const override { return GetData(); }
    std::string GetDataText() const override { return GetDataAsString(); }
    bool SelectForMidiAssignment(bool withdraw, bool learnMode) override { return SelectForAssignment(withdraw, learnMode); }
    void SetMidiAssignable(MidiAssignable* link) override { mIndicator = link; }

    // ---- rebinding (the builder's) -------------------------------------------------------------
    /// Points the controller at another parameter: the manager moves the registration when the
    /// id differs; the reserved-parameter registrations stay.
    void Rebind(ParamId newId, const ParamDescriptor& descriptor);

    const ParamDescriptor& GetDescriptor() const noexcept { return *mDescriptor; }
    IViewControlled* GetOwner() const noexcept { return mOwner; }
    MidiAssignable* GetIndicator() const noexcept { return mIndicator; }

private:
    /// Attaches (or detaches) the reserved-parameter listeners the descriptor asks for.
    void UpdateReservedListeners(bool attach);
    void HandleIndicator(ParamId id, const ParamValue& value, bool hasSingleTarget, int32_t singleTarget);
    void WriteValue(const ParamValue& value, bool notify);

    // IParameterController's own copy of the bound id, the indicator, the owner, the descriptor.
    int32_t mInterfaceParamId;
    MidiAssignable* mIndicator = nullptr;
    IViewControlled* mOwner;
    const ParamDescriptor* mDescriptor;
    ParamMappingMgr* mMappingMgr;
    /// Set while the owner is asked for the plain value text (its default asks back).
    mutable bool mInValueText = false;
};

} // namespace Corvane::WrapperLib
