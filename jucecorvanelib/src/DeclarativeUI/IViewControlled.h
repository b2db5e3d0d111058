#pragma once

// The mix-in of parameter-bound widgets: one controller per bound parameter, the selection of
// the current parameter, which parameters take part in changes made through the widget, the
// named signals and slots of the binding and the tooltip settings. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/MidiAssignable.h"
#include "jucecorvanelib/src/DeclarativeUI/PressEditScope.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

/// One bound parameter of a widget.
struct ParamControllerEntry
{
    /// Takes part in value changes made through the widget.
    bool mNotify = false;
    /// None for an id of -1.
    std::unique_ptr<IParameterController> mController;
    /// The parameter's MIDI-learn link (its address is stable: entries never move).
    MidiAssignable mMidiAssignable;
    std::int32_t mParamId = -1;
};

/// One row of the parameter information a tooltip shows.
struct ParamInfoRow
{
    std::int32_t mParamId = -1;
    std::string mTooltipName;
    std::string mValueText;
    juce::Colour mColour{0x00FFFFFFu};
    bool mHighlighted = false; ///< the row of the parameter the pointer addresses or edits
    std::string mValueString; ///< the value written "%f"
    std::string mParamName;
};

/// The normalised value of step `step` of `stepCount` evenly spaced steps: step / (count - 1);
/// 0 when there are fewer than two steps.
constexpr float StepIndexToNormalized(int step, int stepCount) noexcept
{
    return stepCount <= 1 ? 0.0f : static_cast<float>(step) / static_cast<float>(stepCount - 1);
}

/// The step of a normalised value among `stepCount` steps: the truncation of value x count,
/// limited to count - 1 and then to at least 0; 0 when the count is 0 or less (and for NaN).
constexpr int NormalizedToStepIndex(float value, int stepCount) noexcept
{
    if (stepCount <= 0)
        return 0;
    const float scaled = value * static_cast<float>(stepCount);
    // Compared before the conversion: an out-of-range float-to-int conversion is undefined.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= static_cast<float>(stepCount))
        return stepCount - 1;
    return static_cast<int>(scaled);
}

class IViewControlled : public IRegisterSignalSlotListener
{
public:
    using ValueSignal = boost::signals2::signal<void(double)>;
    using ValueWithIdSignal = boost::signals2::signal<void(int, float)>;
    using DiscreteSignal = boost::signals2::signal<void(int)>;

    /// Stores the generator and the owner (which keeps a back reference to this object) and,
    /// for a non-empty list, creates the controllers.
    IViewControlled(IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids,
                    SmartComponent* owner);
    IViewControlled(IParameterControllerGenerator* generator, std::int32_t id, SmartComponent* owner);
    IViewControlled(const IViewControlled&) = delete;
    IViewControlled& operator=(const IViewControlled&) = delete;

    // ---- virtual operations, in their order ----
    /// "ParameterValueChanged", "ParameterValueChangedWithParamId", "DiscreteParameterValueChanged".
    bool CreateSignal(Signals& signals, const std::string& name) override;
    /// The nine slots of the binding.
    bool CreateSlot(Slots& slots, const std::string& name) override;
    ~IViewControlled() override;
    /// The widget refreshes itself from the parameter `paramId`.
    virtual void UpdateViewFromModel(std::int32_t paramId) = 0;
    /// (parameter id, value): a value to show without taking it (the incoming position of a
    /// takeover, -1 clears it); the sliders show it as their ghost value.
    virtual void ValuesHook(float, float) {}
    virtual int GetParamIntProperty(std::int32_t paramId);
    virtual std::string GetParamName(std::int32_t paramId);
    virtual std::string GetParamAltName(std::int32_t paramId);
    virtual std::string GetParamValueText(std::int32_t paramId);
    virtual const std::string& GetParamTextProperty(std::int32_t paramId);
    virtual std::vector<std::string> GetParamItems(std::int32_t paramId);
    /// The current value written "%f".
    virtual std::string GetParamValueString(std::int32_t paramId);
    virtual float GetParamDefaultValue(std::int32_t paramId);
    virtual int GetParamIntProperty2(std::int32_t paramId);
    virtual int GetParamNbItems(std::int32_t paramId);
    virtual std::vector<std::string> GetNotifiedParamNames();
    virtual std::vector<std::string> GetNotifiedParamValueTexts();
    virtual std::vector<float> GetNotifiedParamValues();
    /// The tooltip name when set, else GetParamAltName.
    virtual std::string GetTooltipName(std::int32_t paramId);
    virtual std::int32_t GetMainParamId() { return -1; }
    /// One row for the current parameter.
    virtual void FillParamInfoList(std::vector<ParamInfoRow>& rows);
    /// One row for GetMainParamId.
    virtual void FillMainParamInfoList(std::vector<ParamInfoRow>& rows);
    virtual void OnParamIdSet(int, std::int32_t) {}
    virtual void SendToNotifiedControllers(std::span<const std::uint8_t> data, bool notify);
    virtual void SetValueToNotifiedControllers(float value, bool notify);
    virtual void SetParamData(std::int32_t paramId, std::span<const std::uint8_t> data, bool notify);
    virtual void SetParamValue(std::int32_t paramId, float value, bool notify);
    /// The text in a buffer of the parameter's data size (truncated), then the data setter.
    virtual void SetParamValueFromText(std::int32_t paramId, const std::string& text, bool notify);
    /// step / (items - 1), or 0 for a single item.
    virtual void SetParamStep(std::int32_t paramId, int step, bool notify);
    /// Every controller to its own default.
    virtual void ResetParam(bool notify);

    // ---- the controller list ----
    /// One entry per id; throws without a generator or ids.
    void InitParameterControllers(const std::vector<std::int32_t>& ids);
    /// Rebinds the widget to a new list, keeping the current parameter where it is listed.
    void SetParameterIds(const std::vector<std::int32_t>& ids);
    /// The id at an index; -1, with an error line, outside the list.
    std::int32_t GetParamIdFromIdx(int index);
    std::int32_t GetParamIdFromIdx(unsigned index);
    /// The index of the first entry of the id; -1, with an error line, when none.
    int GetParamIdxFromId(std::int32_t paramId);
    /// The controller of the current parameter when one is selected, else of the id (-1: the
    /// first entry). Throws when there is none.
    IParameterController& GetParameterController(std::int32_t paramId);
    IParameterController& GetParameterControllerAt(int index);
    /// Slot "SwitchParam": the entry at the index becomes the current and only notified one.
    void SelectParamIndex(int index);
    /// Slot "Parameter_NotifyIdx".
    void SetParamNotify(int index, int value);
    /// Binds the entry at the index to another parameter (-1 drops its controller).
    void SetParamIdAt(int index, std::int32_t paramId);
    /// SetParamIdAt, then the mark of having controllers, the per-parameter hook and the view.
    void RebindParamAt(int index, std::int32_t paramId);
    MidiAssignable& GetMidiAssignable(std::int32_t paramId);
    /// The parameter's item count; throws for a parameter without items.
    int GetDiscreteStepCount(std::int32_t paramId);
    /// Throws when the parameter's item count is not `expected`.
    void CheckDiscreteStepCount(std::int32_t paramId, int expected);
    /// OnParamIdSet for every bound entry, then UpdateViewFromModel for every bound id, ascending.
    void UpdateViewFromAllParams();

    /// The attributes every controlled widget reads: "macro-param-id", "param-tooltip-name",
    /// "param-tooltip-color"; with `resetIds`, the attributes' list replaces the controllers.
    void SetIViewControlledAttributes(const XmlNode* element, const std::string& componentName, SShared& shared,
                                      const ParametersAttributes& attributes, IViewControlled* widget, bool resetIds);

    // ---- accessors ----
    std::deque<ParamControllerEntry>& GetEntries() noexcept { return mEntries; }
    const std::deque<ParamControllerEntry>& GetEntries() const noexcept { return mEntries; }
    int GetCurrentIndex() const noexcept { return mCurrentIndex; }
    bool HasControllers() const noexcept { return mHasControllers; }
    SmartComponent* GetOwner() const noexcept { return mOwner; }
    IParameterController* GetMacroController() const noexcept { return mMacroController.get(); }
    const std::string& GetTooltipNameSetting() const noexcept { return mTooltipName; }
    bool IsTooltipEnabled() const noexcept { return mTooltipEnabled; }
    void SetTooltipEnabled(bool enabled) noexcept { mTooltipEnabled = enabled; }
    bool IsTooltipPopup() const noexcept { return mTooltipPopup; }
    void SetTooltipPopup(bool popup) noexcept { mTooltipPopup = popup; }
    bool IsTooltipDescription() const noexcept { return mTooltipDescription; }
    void SetTooltipDescription(bool description) noexcept { mTooltipDescription = description; }
    juce::Colour GetParamColour() const noexcept { return mParamColour; }
    /// Every parameter write a user makes through the widget goes through it.
    PressEditScope& GetPressEditScope() noexcept { return mPressEditScope; }

protected:
    /// The widgets emit the binding's signals through these; nothing when never asked for.
    void EmitParameterValueChanged(double value);
    void EmitParameterValueChangedWithParamId(int paramId, float value);
    void EmitDiscreteParameterValueChanged(int index);

private:
    std::string OwnerName() const;
    /// Destroys every entry, releasing the controllers' bindings first.
    void ReleaseEntries();
    void RecomputeHasControllers() noexcept;
    int FirstNotifiedIndex() const noexcept;
    /// The controllers of the notified entries that have one.
    template <class Function> void ForEachNotifiedController(Function&& function);

    std::unique_ptr<ValueSignal> mValueSignal;
    std::unique_ptr<ValueWithIdSignal> mValueWithIdSignal;
    std::unique_ptr<DiscreteSignal> mDiscreteSignal;
    int mCurrentIndex = -1;
    std::deque<ParamControllerEntry> mEntries;
    std::unique_ptr<IParameterController> mMacroController;
    std::string mTooltipName;
    bool mTooltipEnabled = true;
    bool mTooltipPopup = false;
    bool mTooltipDescription = true;
    bool mHasControllers = false;
    juce::Colour mParamColour{0x00FFFFFFu};
    IParameterControllerGenerator* mGenerator = nullptr;
    SmartComponent* mOwner = nullptr;
    /// The slots' callables check it, so a slot outliving this object does nothing.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
    PressEditScope mPressEditScope{*this};
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
