/*
 * Stores a parameter's value and broadcasts its changes. The three setters differ in how they
 * compare and store the value, then meet in FinishWrite, which applies it before any notification.
 * They share mChanged, which carries an unannounced change from one write to the next.
 */
#include "wrapperlib/src/Params/BaseParameter.h"

#include "wrapperlib/src/Params/ParameterNotifier.h"

namespace Corvane
{

BaseParameter::BaseParameter(ParamId id, std::string name, bool discrete, const std::vector<std::string>& itemNames,
                             std::string units, float defaultValue, ParameterNotifier& notifier)
    : mName(std::move(name)),
      mUnits(std::move(units)),
      mItemNames(&itemNames),
      mNotifier(&notifier),
      mId(id),
      mDefaultValue(defaultValue),
      mDiscrete(discrete ? 1 : 0)
{
}

void BaseParameter::SetName(const std::string& name)
{
    if (&name != &mName)
        mName = name;
}

void BaseParameter::NotifyValueChanged(const ParamValue& value, int32_t origin)
{
    mNotifier->NotifyParamChanged(mId, value, origin);
}

inline void BaseParameter::FinishWrite(bool unchanged, int32_t origin, int mode)
{
    // A silent write of 0.7 over 0.5 sets the mark; writing 0.7 again with kNotifyIfChanged finds
    // it pending, so unchanged is false and listeners are told.
    mChanged = !unchanged;
    ApplyValue(mValue, origin);
    if (mode == kNotifyAlways || (mode == kNotifyIfChanged && mChanged))
    {
        // Cleared before the call, so a mark set by a write made during the notification survives.
        mChanged = false;
        mNotifier->NotifyParamChanged(mId, mValue, origin);
    }
}

void BaseParameter::SetParamValue(ParamValue value, int32_t origin, int mode)
{
    // Data always counts as a change; an equal float only when a change is still pending.
    const bool unchanged = !mChanged && value.IsFloat() && value == mValue;
    mValue = std::move(value);
    FinishWrite(unchanged, origin, mode);
}

void BaseParameter::SetParamFloat(float value, int32_t origin, int mode)
{
    // Must run before SetFloat overwrites the old value. NaN never equals itself, so it counts as
    // a change.
    const bool unchanged = !mChanged && mValue.IsFloat() && mValue.GetFloat() == value;
    mValue.SetFloat(value);
    FinishWrite(unchanged, origin, mode);
}

void BaseParameter::SetParamData(const void* bytes, size_t length, int32_t origin, int mode)
{
    // If this throws, mChanged is still untouched and nothing is applied or sent.
    mValue.SetData(bytes, length);
    FinishWrite(false, origin, mode);
}

InternalParam::InternalParam(ParamId id, std::string name, bool discrete, const std::vector<std::string>& itemNames,
                             std::string units, const ParamValue& initialValue, ParameterNotifier& notifier)
    : BaseParameter(id, std::move(name), discrete, itemNames, std::move(units),
                    initialValue.IsFloat() ? initialValue.GetFloat() : 0.0f, notifier)
{
    // Assigned directly, so construction neither notifies nor marks a change.
    mValue = initialValue;
}

} // namespace Corvane
