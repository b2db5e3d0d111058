#include "wrapperlib/src/actions/PresetParametersLock.h"

#include "basictools/common/CException.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/IPresetManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

namespace Corvane
{

namespace
{
/// Copies as many bytes as both hold: a parameter whose data is shorter than the buffer (or
/// that holds none) leaves the rest of the buffer as it was.
void CopyBounded(std::vector<uint8_t>& buffer, std::span<const uint8_t> bytes)
{
    const size_t count = std::min(buffer.size(), bytes.size());
    if (count > 0)
        std::memcpy(buffer.data(), bytes.data(), count);
}
} // namespace

std::unique_ptr<PresetParametersLock> PresetParametersLock::Create(const XmlNode* node,
                                                                   const ParamNameResolver& resolve,
                                                                   IParamManager& controller,
                                                                   const SShared& constants)
{
    const ParamId lockParam = resolve(constants.GetRequiredAttribute("lock", node, nullptr, {}));
    if (lockParam == kInvalidParamId)
        THROW_CEXCEPTION("[PresetParametersLock] Lock parameter not found");

    FloatLocks floatLocks;
    DataLocks dataLocks;
    ForEachExpandedChild(node, constants, "param", [&](const XmlNode* param) {
        const std::string name = constants.GetRequiredAttribute("name", param, nullptr, {});
        const ParamId id = resolve(name);
        if (id == kInvalidParamId)
            THROW_CEXCEPTION("[PresetParametersLock] Lockable parameter not found: " + name);
        const uint32_t key = static_cast<uint32_t>(id);
        const ParamDescriptor& descriptor = controller.GetParamDescriptor(id);
        if (descriptor.mDefaultValue.IsFloat())
            floatLocks.emplace(key, controller.GetParamValue(id));
        else
            dataLocks.emplace(key, std::vector<uint8_t>(descriptor.mDefaultValue.GetSize(), 0));
    });
    return std::make_unique<PresetParametersLock>(lockParam, std::move(floatLocks), std::move(dataLocks), controller);
}

PresetParametersLock::PresetParametersLock(ParamId lockParam, FloatLocks floatLocks, DataLocks dataLocks,
                                           IParamManager& controller)
    : mLockParam(lockParam), mFloatLocks(std::move(floatLocks)), mDataLocks(std::move(dataLocks)),
      mController(controller)
{
    for (const auto& entry : mFloatLocks)
        mController.AttachParamAction(static_cast<ParamId>(entry.first), this);
    for (const auto& entry : mDataLocks)
        mController.AttachParamAction(static_cast<ParamId>(entry.first), this);
    mController.AttachParamAction(mLockParam, this);
}

void PresetParametersLock::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin)
{
    if (mController.IsPresetLoading() || mController.IsRestoringState() || origin == EditOrigin::kLockedValues ||
        origin == EditOrigin::kControllerOwn || mController.IsBusy())
        return;

    if (id == mLockParam)
    {
        TakeSnapshot();
        return;
    }
    const uint32_t key = static_cast<uint32_t>(id);
    if (const auto floatLock = mFloatLocks.find(key); floatLock != mFloatLocks.end())
    {
        floatLock->second = value.GetFloat(); // data reads as 0, with its logged error
        return;
    }
    if (const auto dataLock = mDataLocks.find(key); dataLock != mDataLocks.end() && value.IsData())
        CopyBounded(dataLock->second, std::span<const uint8_t>(value.GetData(), value.GetSize()));
}

void PresetParametersLock::TakeSnapshot()
{
    for (auto& [key, remembered] : mFloatLocks)
        remembered = mController.GetParamValue(static_cast<ParamId>(key));
    for (auto& [key, buffer] : mDataLocks)
        if (const std::optional<std::span<const uint8_t>> data = mController.FindParamData(static_cast<ParamId>(key)))
            CopyBounded(buffer, *data);
}

void PresetParametersLock::MarkModified(ParamId id)
{
    IPresetManager* presetManager = mController.GetPresetManager();
    if (presetManager == nullptr)
        return;
    uint32_t slot = GetSlotFromParamId(id);
    if (slot >= kMaxInstrumentSlots)
        slot = 0;
    presetManager->OnPresetParameterEdited(id, slot, mController.GetParamDescriptor(id).mSingleId);
}

bool PresetParametersLock::RestoreLockedValues()
{
    if (!(mController.GetParamValue(mLockParam) > 0.5f))
        return false;

    bool restored = false;
    for (const auto& [key, remembered] : mFloatLocks)
    {
        const ParamId id = static_cast<ParamId>(key);
        if (mController.GetParamValue(id) == remembered)
            continue;
        mController.SetParam(OriginCode(EditOrigin::kLockedValues), id, remembered);
        MarkModified(id);
        restored = true;
    }
    for (const auto& [key, buffer] : mDataLocks)
    {
        const ParamId id = static_cast<ParamId>(key);
        const std::optional<std::span<const uint8_t>> current = mController.FindParamData(id);
        const bool same = current && current->size() >= buffer.size() &&
                          std::equal(buffer.begin(), buffer.end(), current->begin());
        if (same)
            continue;
        ParamValue value;
        value.SetData(buffer.data(), buffer.size());
        mController.SetParam(OriginCode(EditOrigin::kLockedValues), id, value);
        MarkModified(id);
        restored = true;
    }
    return restored;
}

} // namespace Corvane
