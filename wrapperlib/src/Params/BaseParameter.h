#pragma once

#include "wrapperlib/src/Params/EditOrigin.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include <string>
#include <vector>

namespace Corvane
{

class ParameterNotifier;

/// The live state of one parameter, host-visible (VstParam) or internal (InternalParam):
/// its value, its display data and the notifier that broadcasts its changes.
class BaseParameter : public ParamInterface
{
public:
    /// When SetParamValue notifies the listeners.
    enum NotifyMode : int
    {
        kNotifyNever = 0,     ///< never (the changed flag keeps accumulating)
        kNotifyAlways = 1,    ///< on every call
        kNotifyIfChanged = 2, ///< when the value changed since the last notification
    };

    /// `itemNames` must outlive the parameter (the descriptor table's lists, or the shared
    /// empty list); so must `notifier`.
    BaseParameter(ParamId id, std::string name, bool discrete, const std::vector<std::string>& itemNames,
                  std::string units, float defaultValue, ParameterNotifier& notifier);
    ~BaseParameter() override = default;

    BaseParameter(const BaseParameter&) = delete;
    BaseParameter& operator=(const BaseParameter&) = delete;

    const ParamValue& GetParamValue() const override { return mValue; }
    const std::string& GetName() const override { return mName; }
    ParamId GetId() const override { return mId; }
    float GetValue() const override { return mDefaultValue; }
    uint8_t GetType() const override { return mDiscrete; }
    size_t GetNbItems() const override { return mItemNames->size(); }

    virtual void SetName(const std::string& name);
    virtual void SetValue(float value) { mDefaultValue = value; }
    /// Hands the value to the notifier as a change of this parameter, without storing it.
    virtual void NotifyValueChanged(const ParamValue& value, int32_t origin);
    /// What a new value does beyond being stored (called by SetParamValue).
    virtual void ApplyValue(const ParamValue& value, int32_t origin) = 0;

    /// The one way values change: marks the change, stores the value, applies it, and
    /// notifies according to `mode` (NotifyMode).
    void SetParamValue(ParamValue value, int32_t origin, int mode);
    /// SetParamValue for a float, without a value to build, move and destroy (the path of
    /// nearly every write of a preset load).
    void SetParamFloat(float value, int32_t origin, int mode);
    /// SetParamValue for `length` bytes (zeros when `bytes` is null), copied into the value the
    /// parameter holds, whose heap block is reused when it fits. An allocation failure throws
    /// std::bad_alloc and leaves the parameter as it was.
    void SetParamData(const void* bytes, size_t length, int32_t origin, int mode);

    const std::string& GetUnits() const noexcept { return mUnits; }
    const std::vector<std::string>& GetItemNames() const noexcept { return *mItemNames; }
    bool HasChangedSinceLastNotification() const noexcept { return mChanged; }
    /// Sets or clears the pending-change mark without touching the value (a set exchange
    /// carries it over).
    void SetChangedSinceLastNotification(bool changed) noexcept { mChanged = changed; }

protected:
    /// The end of every write once the value is stored: applies it and notifies.
    void FinishWrite(bool unchanged, int32_t origin, int mode);

    ParamValue mValue;
    std::string mName;
    std::string mUnits;
    const std::vector<std::string>* mItemNames;
    ParameterNotifier* mNotifier;
    ParamId mId;
    float mDefaultValue;
    uint8_t mDiscrete;
    bool mChanged = false;
};

/// An internal parameter: stored and broadcast, nothing more. Its value starts as a copy of the
/// descriptor's default (a data parameter starts with the descriptor's initial bytes).
class InternalParam : public BaseParameter
{
public:
    InternalParam(ParamId id, std::string name, bool discrete, const std::vector<std::string>& itemNames,
                  std::string units, const ParamValue& initialValue, ParameterNotifier& notifier);

    void ApplyValue(const ParamValue&, int32_t) override {}
    void SetUnits(const std::string& units) { mUnits = units; }
};

} // namespace Corvane
