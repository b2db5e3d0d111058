// Values from the user-interface side (message thread, or the preset loader's thread while it
// loads) on their way to a slot's processor.
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataManager.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Corvane::WrapperLib
{

namespace
{
constexpr uint32_t kKeyboardNotes = 128;
constexpr const char* kPushFunction = "ProcessDataManager::PushParamDataToProcessorFromUIThread";
} // namespace

bool ProcessDataManager::PushParamDataToProcessorFromUIThread(uint32_t id, const void* data, uint32_t size)
{
    CLog& log = CLog::GetInstance();
    if (!IsSetUp())
        log.Log("message", CLog::kError, "you need to call setup first to use the base processor ptr");
    const auto paramId = static_cast<ParamId>(id);
    // The controller's slots (the proxy holds no state but their count).
    static const InstrumentParamDescProxy kControllerSlots;
    uint32_t slot = 0;
    if (!kControllerSlots.GetSlotIdFromParamId(paramId, slot))
    {
        log.Log("internal", CLog::kError, "out of range param id ", id, "\n[LOG] ## slot_id = ", slot);
        return false;
    }
    // A slot without an instrument has no descriptor for the id: its name is empty.
    static const ParamDescriptor kNoDescriptor;
    const ParamDescriptor& descriptor = mController != nullptr ? mController->GetParamDescriptor(paramId) : kNoDescriptor;
    if (descriptor.mName.empty())
    {
        log.Log("internal", CLog::kError, "message could not be delivered because descriptor does not exist for param ",
                descriptor.mName);
        return false;
    }
    // The preset loader's thread fills the pending configuration: its slot holds the instrument
    // being loaded.
    const bool loading = mController->GetPendingLoadState() == 1;
    const uint32_t slotInstrument =
        loading ? mController->GetPendingSlotInstrumentId(slot) : mController->GetCurrentSlotInstrumentId(slot);

    if (descriptor.mTransmission == kNotTransmitted)
    {
        const ReservedId& firstNote = mKeyboardNote[slot];
        if (firstNote.found && paramId >= firstNote.id && paramId < firstNote.id + static_cast<ParamId>(kKeyboardNotes))
        {
            float value = 0.0f;
            if (data != nullptr && size >= sizeof(float))
                std::memcpy(&value, data, sizeof(float));
            // A value outside 0..1 (or NaN) must not wrap into another velocity.
            const float scaled = std::isnan(value) ? 0.0f : std::clamp(value * 127.0f, 0.0f, 127.0f);
            const auto velocity = static_cast<uint8_t>(scaled);
            const CorvaneMIDIPacket note{static_cast<uint8_t>(velocity > 0 ? 0x90 : 0x80),
                                         static_cast<uint8_t>(paramId - firstNote.id), velocity, 0, 0, 3};
            if (slot == 0)
                for (uint32_t target = 0; target < kSlots; ++target)
                    mBlock->uiMidi[target].TryPush(note);
            else
                mBlock->uiMidi[slot].TryPush(note);
            return true;
        }
        log.Log("internal", CLog::kInfo, "this message is not handled yet for param ", descriptor.mName);
        return true;
    }

    const bool isFloat = descriptor.mDefaultValue.IsFloat();
    const std::size_t declaredSize = isFloat ? sizeof(float) : descriptor.mDefaultValue.GetSize();
    if ((size > declaredSize && !descriptor.HasFlag(kFlagVariableSize)) || (isFloat && size < sizeof(float)) ||
        (size != 0 && data == nullptr))
    {
        log.Log("internal", CLog::kError, "message and data size are not coherent for param ", descriptor.mName);
        return false;
    }

    if (slot >= kSlots)
    {
        log.Log("process", CLog::kError, "Slot id not defined ", slot);
        return false;
    }

    if (isFloat)
    {
        float value = 0.0f;
        std::memcpy(&value, data, sizeof(float));
        if (!mController->IsProcessCalled())
            return DirectToHandler(slot, descriptor, &value, sizeof(float), true);
        if (!mBlock->paramInput[slot].TryPush(UiValueRecord{static_cast<int32_t>(slotInstrument), id, value}))
        {
            log.Log("message", CLog::kError, kPushFunction, " Push failed in mParamInputQueue for param ", descriptor.mName);
            return false;
        }
        return true;
    }

    log.Log("parameters", CLog::kInfo, "Controller::pushToProcessQueue Data (", descriptor.mName, ")");
    if (!mController->IsProcessCalled())
        return DirectToHandler(slot, descriptor, data, size, false);
    auto* copy = static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
    if (copy == nullptr)
        return false;
    if (size != 0)
        std::memcpy(copy, data, size);
    log.Log("message", CLog::kDebug, kPushFunction, " Push on message queue ", descriptor.mName, " : data ");
    const ProcessorDataPacket packet{static_cast<uint32_t>(descriptor.mProcessorParamIndex), 0, size, copy};
    if (!mBlock->messageInput[slot].TryPush(packet))
    {
        std::free(copy);
        log.Log("message", CLog::kError, kPushFunction, " Push failed in mMessageInputQueue for param ", descriptor.mName);
        return false;
    }
    return true;
}

bool ProcessDataManager::DirectToHandler(uint32_t slot, const ParamDescriptor& descriptor, const void* data,
                                         uint32_t size, bool isFloat)
{
    // Until the host has processed a block nothing drains the queues, so the value goes to the
    // handler at once. A first block may already be starting on the audio thread: the slot's
    // lock keeps it out while the handler is called (unless this side holds the lock already).
    CLog& log = CLog::GetInstance();
    if (mProcessors == nullptr || slot >= mProcessors->GetSlotCount())
    {
        log.Log("process", CLog::kError, "invalid processor slot id");
        return false;
    }
    const bool alreadyHeld = mProcessors->IsSlotHeldByController(slot);
    if (!alreadyHeld)
        mProcessors->LockSlot(true, slot);
    bool result = false;
    PlugInHandler* handler = mProcessors->GetActiveHandler(slot);
    if (isFloat)
    {
        ParameterPacket packet{kInvalidPacketId, 0, 0.0f};
        float value = 0.0f;
        std::memcpy(&value, data, sizeof(float));
        if (handler != nullptr && handler->CreateParameterPacket(descriptor, value, packet))
            result = handler->SetProcessorParamValue(descriptor, packet.value);
        else
            log.Log("message", CLog::kError, kPushFunction, " CreateParamPacket failed for param ", descriptor.mName);
    }
    else if (handler != nullptr)
        result = handler->SetProcessorParamData(static_cast<uint32_t>(descriptor.mProcessorParamIndex), data, size);
    if (!alreadyHeld)
        mProcessors->LockSlot(false, slot);
    return result;
}

} // namespace Corvane::WrapperLib
