#pragma once

#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Params/IParamAction.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/CorvaneProcessor/SShared.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Corvane
{

class IParamManager;

/// The action of a "preset_parameters_lock" element: while its lock parameter is above 0.5,
/// the lockable parameters keep their values through preset loads. It remembers their last
/// values as the user edits them (and takes a snapshot whenever the lock parameter changes),
/// and the preset manager calls RestoreLockedValues after it applied a preset.
/// Message thread only.
class PresetParametersLock : public IParamAction
{
public:
    using FloatLocks = std::unordered_map<uint32_t, float>;
    using DataLocks = std::unordered_map<uint32_t, std::vector<uint8_t>>;

    /// Unknown lock or lockable parameter names throw CException.
    static std::unique_ptr<PresetParametersLock> Create(const XmlNode* node, const ParamNameResolver& resolve,
                                                        IParamManager& controller, const SShared& constants);

    /// Attaches to every float lock, every data lock, then the lock parameter.
    PresetParametersLock(ParamId lockParam, FloatLocks floatLocks, DataLocks dataLocks, IParamManager& controller);

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override;

    /// When locked, writes back (origin 4) every remembered value that the parameter no longer
    /// holds and marks the preset modified for it; true when anything was written.
    bool RestoreLockedValues();

    ParamId GetLockParam() const noexcept { return mLockParam; }
    const FloatLocks& GetFloatLocks() const noexcept { return mFloatLocks; }
    const DataLocks& GetDataLocks() const noexcept { return mDataLocks; }

private:
    void TakeSnapshot();
    void MarkModified(ParamId id);

    ParamId mLockParam;
    FloatLocks mFloatLocks;
    DataLocks mDataLocks;
    IParamManager& mController;
};

} // namespace Corvane
