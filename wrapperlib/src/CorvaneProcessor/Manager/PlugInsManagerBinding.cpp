// Binding a slot's parameters to a new engine by name, sending the current values, priming.

#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PrePlugInHandler.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include <string>
#include <vector>

namespace Corvane::WrapperLib
{

namespace
{
// Compared with a descriptor's engine-side name, mProcessorParamName.
constexpr const char* kPresetLoadingName = "PresetLoading";
// Looked up among the instrument's own parameter names; the engine-side name then comes from the
// descriptor that is found.
constexpr const char* kAllSoundsOffName = "VST3_CtrlAllSoundsOff";
/// The reserved parameters at the end of the internal list and before the MIDI CC helpers of
/// the host list: switched off silently when an engine does not know them.
constexpr size_t kReservedInternalCount = 63;
// Length of the window that ReportMissingEngineParameter lays just before the first MIDI CC
// helper, or before the end of the host list when there are no helpers.
constexpr size_t kReservedHostCount = 94;

std::string OptionalIdText(const std::optional<uint32_t>& id)
{
    return id ? std::to_string(*id) : std::string("nullop");
}

// A null pointer, a disabled record and a null callback are all accepted and skip the step, so
// callers need no checks of their own.
void Notify(const PlugInsManager::BindingNotification* notification, int step)
{
    if (notification != nullptr && notification->mEnabled && notification->mCallback != nullptr)
        notification->mCallback(notification->mUserData, step);
}

// A parameter marked kTransmitToBoth satisfies this test and the next one, so it is listed
// whichever side SendInitialValues is asked to serve.
bool IsSentToPreProcessor(int32_t transmission)
{
    return transmission == kTransmitToPreProcessor || transmission == kTransmitToBoth;
}

bool IsSentToProcessor(int32_t transmission)
{
    return transmission == kTransmitToMainProcessor || transmission == kTransmitToBoth;
}
} // namespace

// Works in a fixed order: open the loading frame, pulse all sounds off, bind, rebuild output
// records, send values, close the frame, prime. A failed binding does not stop the sequence; the
// engine still gets the values that could be bound, and the failure shows in the log and the
// return value.
bool PlugInsManager::SetUpSlotParameters(PluginSlot& slot, bool preProcessor, ISlotParameterSource& context,
                                         const BindingNotification* notification)
{
    // An empty slot counts as success and returns before any notification step is reported.
    if (!slot.HasHandler())
        return true;
    PlugInHandler& handler = *slot.mHandler;
    InstrumentParamDesc& table = context.GetInstrumentDescriptors();
    const uint32_t slotIndex = context.GetSlotIndex();

    // The loading parameter frames the batch of values for engines that listen to it.
    std::optional<ParamDescriptor> loadingCopy;
    const ParamId loadingId = context.GetLoadingParamId();
    if (loadingId != kInvalidParamId)
    {
        const ParamDescriptor& descriptor = table.GetDescriptor(RemoveSlotFromParamId(loadingId));
        const std::optional<uint32_t> own = handler.FindParamId(descriptor.mProcessorParamName);
        const std::optional<uint32_t> viaPre = handler.FindPreProcessorParamId(descriptor.mProcessorParamName);
        if (own || viaPre)
        {
            // The ids found in this engine go into a local copy, so the shared table keeps its own
            // binding and the closing 0 reaches the same ids as the opening 1. With own id 12 and
            // no pre-processor id, the copy has index 12, no second index and
            // kTransmitToMainProcessor.
            loadingCopy = descriptor;
            loadingCopy->mProcessorParamIndex = static_cast<int32_t>(own ? *own : *viaPre);
            loadingCopy->mSecondProcessorParamIndex = viaPre;
            loadingCopy->mTransmission =
                own && viaPre ? kTransmitToBoth : (own ? kTransmitToMainProcessor : kTransmitToPreProcessor);
            handler.SetProcessorParamValue(*loadingCopy, 1.0f);
        }
    }

    // All sounds off, once, before the new engine gets its values.
    bool result = true;
    if (const std::optional<ParamId> index = table.GetParamIdxFromName(kAllSoundsOffName))
    {
        const ParamDescriptor& descriptor = table.GetDescriptor(*index);
        if (const std::optional<uint32_t> engineId = handler.FindParamId(descriptor.mProcessorParamName))
        {
            // This runs before BindSlotParameters, so the descriptor may still have no engine id.
            // It is bound here because the pulse below is addressed through the descriptor.
            if (descriptor.mProcessorParamIndex < 0)
                result = table.SetDescriptorPlugInsBinding(*index, std::nullopt, *engineId);
            const ParamDescriptor& bound = table.GetDescriptor(*index);
            // The value returns to 0 at once, so the parameter is not left switched on while the
            // engine receives its values.
            handler.SetProcessorParamValue(bound, 1.0f);
            handler.SetProcessorParamValue(bound, 0.0f);
        }
    }

    // The call stands left of the && so that binding runs even when the step above has failed.
    result = BindSlotParameters(slot, context) && result;

    // The back record remembers which processor the records were built for. A new engine of the
    // same processor keeps them; only a different id has them rebuilt.
    if (slotIndex < mBackOutputs.size() && slot.mProcessorId != mBackOutputs[slotIndex].mProcessorId)
        ResetSlotOutputs(context, slot.mProcessorId, &handler);

    // Must follow the binding, because the engine ids it sends to are read from the descriptors
    // that the binding fills in.
    SendInitialValues(context, handler, preProcessor, slot.mProcessorId, notification);

    if (loadingCopy)
        handler.SetProcessorParamValue(*loadingCopy, 0.0f);
    handler.OnParametersBound();

    if (result)
        CLog::GetInstance().Log("parameters", CLog::kNotice, "[XML] Binding between vst3 and engine parameters OK");
    else
        CLog::GetInstance().Log("parameters", CLog::kError,
                                "[XML] Binding between vst3 and engine parameters FAILED for slot ", slotIndex);

    // Comes last, so the priming block runs with the slot's values already sent and the loading
    // frame closed. It has no influence on the result.
    if (handler.IsInitialized())
        PrimeProcessor(handler);
    return result;
}

bool PlugInsManager::BindSlotParameters(PluginSlot& slot, ISlotParameterSource& context)
{
    if (!slot.mBindingPending)
        return true;
    // Cleared before the loops, so one pass is made per pending flag whatever its result.
    slot.mBindingPending = false;

    InstrumentParamDesc& table = context.GetInstrumentDescriptors();
    const uint32_t slotIndex = context.GetSlotIndex();
    bool result = true;
    const auto& internal = table.GetInternalParamDescriptors();
    for (size_t i = 0; i < internal.size(); ++i)
    {
        // Two ids for one parameter: the descriptor table is shared by the slots and addressed
        // with slot 0, while current values are stored per slot. For slot 2 and i = 5, the
        // descriptor is at (0, 5) and the value at (2, 5).
        const ParamId descriptorIndex = MakeParamId(0, static_cast<uint32_t>(i), true);
        const ParamId id = MakeParamId(slotIndex, static_cast<uint32_t>(i), true);
        // With the call on the left of &&, one failing parameter does not keep the remaining ones
        // from being bound.
        result = InitBindingParamId(slot, id, slotIndex, descriptorIndex, internal[i], table, context) && result;
    }
    const auto& host = table.GetVstParamDescriptors();
    for (size_t i = 0; i < host.size(); ++i)
    {
        const ParamId descriptorIndex = MakeParamId(0, static_cast<uint32_t>(i), false);
        const ParamId id = MakeParamId(slotIndex, static_cast<uint32_t>(i), false);
        result = InitBindingParamId(slot, id, slotIndex, descriptorIndex, host[i], table, context) && result;
    }
    return result;
}

// Looks up the engine ids, writes them to the table, registers the transition roles, then sends
// the slot's current value. True also covers parameters that need no binding here; false means a
// lookup, the binding or the sending failed.
bool PlugInsManager::InitBindingParamId(PluginSlot& slot, ParamId paramId, uint32_t slotIndex,
                                        ParamId descriptorIndex, const ParamDescriptor& descriptor,
                                        InstrumentParamDesc& table, ISlotParameterSource& context)
{
    if (slotIndex >= GetSlotCount())
    {
        CLog::GetInstance().Log("parameters", CLog::kError, "InitBindingParamId: slot id out of range: ", slotIndex);
        return false;
    }
    // The table lists the parameters of more than one processor, so a descriptor of another
    // processor is skipped as a success.
    if (!slot.HasHandler() || descriptor.mProcessorId != slot.mProcessorId ||
        descriptor.mTransmission == kNotTransmitted)
        return true;
    if (descriptor.mProcessorParamName.empty())
    {
        // Logged as an error, yet it does not fail the slot's binding.
        CLog::GetInstance().Log("parameters", CLog::kError, "the parameter ", descriptor.mName,
                                " did not provide processor_paramname informations and can't be connected");
        return true;
    }
    if (descriptor.mProcessorParamName == kPresetLoadingName)
    {
        // Returns before any id lookup, so this pass gives the parameter neither a binding nor an
        // initial value.
        table.SetShouldBeSentToEngine(descriptorIndex);
        return true;
    }

    PlugInHandler& handler = *slot.mHandler;
    PrePlugInHandler* preHandler = mSharedPreHandler.get();
    const std::string& engineName = descriptor.mProcessorParamName;
    std::optional<uint32_t> processorId;
    std::optional<uint32_t> preId;
    if (descriptor.mTransmission == kTransmitToPreProcessor)
    {
        if (preHandler == nullptr)
        {
            CLog::GetInstance().Log("internal", CLog::kError, "could not set bindinginfo of the descriptor ");
            return false;
        }
        preId = preHandler->FindPreProcessorParamId(engineName);
        // The result may still be true: an unknown parameter in the reserved range is accepted,
        // and nothing is bound for it.
        if (!preId)
            return ReportMissingEngineParameter(table, descriptorIndex, descriptor, *preHandler);
        // A pre-processor-only parameter is addressed by its (offset) pre-processor id.
        processorId = preId;
    }
    else
    {
        processorId = handler.FindParamId(engineName);
        if (!processorId)
            return ReportMissingEngineParameter(table, descriptorIndex, descriptor, handler);
        // A shared parameter needs an id on both sides, and the two are linked in the
        // pre-processor handler. With ids 40 there and 12 in the engine, the binding below stores
        // 40 and 12. Without a shared pre-processor handler, preId stays empty and the parameter
        // is bound to the engine alone.
        if (descriptor.mTransmission == kTransmitToBoth && preHandler != nullptr)
        {
            preId = preHandler->FindPreProcessorParamId(engineName);
            if (!preId)
                return ReportMissingEngineParameter(table, descriptorIndex, descriptor, *preHandler);
            preHandler->LinkParamIds(*preId, *processorId);
        }
    }

    if (!table.SetDescriptorPlugInsBinding(descriptorIndex, preId, *processorId))
    {
        CLog::GetInstance().Log("internal", CLog::kError, "could not set bindinginfo of the descriptor ");
        return false;
    }
    const ParamDescriptor& bound = table.GetDescriptor(descriptorIndex);

    // The pre-processor id has priority; the engine id is registered only when there is none.
    if (bound.mSendToPreProcessorDuringTransition)
        handler.AddSendDuringTransitionParam(preId ? *preId : *processorId);
    // Both ids are registered, so a change addressed by either one can be recognised as a trigger.
    if (bound.mTriggersTransition)
    {
        handler.AddTriggerTransitionParam(*processorId);
        if (preId)
            handler.AddTriggerTransitionParam(*preId);
    }

    if (bound.mDefaultValue.IsData())
    {
        // The flag suppresses only the value; the binding and the transition roles above remain in
        // place.
        if (bound.HasFlag(kFlagIgnoreOnLoad))
            return true;
        // The slot's current bytes are preferred, with the descriptor's default as the fallback.
        // The pointer is only borrowed and is used before this function returns.
        std::optional<std::span<const uint8_t>> data = context.GetCurrentData(paramId);
        const uint8_t* bytes = data ? data->data() : bound.mDefaultValue.GetData();
        const uint32_t size = static_cast<uint32_t>(data ? data->size() : bound.mDefaultValue.GetSize());
        bool sent = true;
        // preId surely holds a value here, since the lookup for this transmission returns early
        // when the id is not found.
        if (bound.mTransmission == kTransmitToPreProcessor)
            sent = handler.SetProcessorParamData(*preId, bytes, size);
        else
        {
            sent = handler.SetProcessorParamData(*processorId, bytes, size);
            // The second send is evaluated first in the &&, so the pre-processor gets the data
            // even when the engine refused it.
            if (bound.mTransmission == kTransmitToBoth && preId)
                sent = handler.SetProcessorParamData(*preId, bytes, size) && sent;
        }
        if (!sent)
        {
            CLog::GetInstance().Log("parameters", CLog::kWarning, "set parameter data failed for param ", bound.mName,
                                    " param id ", paramId);
            return false;
        }
        return true;
    }

    if (bound.HasFlag(kFlagIgnoreOnLoad))
        return true;
    bool modified = false;
    const std::optional<float> value = context.GetCurrentValue(paramId, modified);
    // A missing value fails the binding here, whereas SendInitialValues merely leaves such a
    // parameter out.
    if (!value)
        return false;
    Processor::ParamPacket packet;
    // A pre-processor-only parameter has its packet built by the shared pre-processor handler, but
    // the resulting value is still sent through the slot's own handler.
    PlugInHandler& packetHandler =
        bound.mTransmission == kTransmitToPreProcessor && preHandler != nullptr ? *preHandler : handler;
    // Short-circuits: when no packet can be built, nothing is sent.
    if (!packetHandler.CreateParameterPacket(bound, *value, packet) ||
        !handler.SetProcessorParamValue(bound, packet.value))
    {
        CLog::GetInstance().Log("parameters", CLog::kWarning, "set parameter failed for param ", bound.mName,
                                " param id ", paramId);
        return false;
    }
    return true;
}

bool PlugInsManager::ReportMissingEngineParameter(InstrumentParamDesc& table, ParamId descriptorIndex,
                                                  const ParamDescriptor& descriptor, const PlugInHandler& handler)
{
    // True for a shared parameter that lacks at least one of its two ids, for example second id 40
    // with processor index -1. Such a parameter skips the reserved check and is always reported
    // with both ids.
    const bool sharedWithoutIds = descriptor.mTransmission == kTransmitToBoth &&
                                  !(descriptor.mSecondProcessorParamIndex && descriptor.mProcessorParamIndex != -1);
    if (!sharedWithoutIds)
    {
        const uint32_t index = GetParamIndexFromParamId(descriptorIndex);
        bool reserved = false;
        if (IsInternalParamId(descriptorIndex))
        {
            const size_t count = table.GetNbInternalParams();
            // With 500 internal parameters, indices from 437 on are reserved. A list shorter than
            // 63 is reserved as a whole, which also keeps the subtraction from wrapping below
            // zero.
            reserved = count >= kReservedInternalCount ? index >= count - kReservedInternalCount : true;
        }
        else
        {
            const size_t end = table.HasMIDICCHelpers() ? table.GetFirstMIDICCHelperVstIndex() : table.GetNbVstParams();
            // With the first CC helper at 1000, the window is 906 to 999; the helpers themselves
            // lie outside it. With an end below 94 the window starts at 0.
            const size_t start = end >= kReservedHostCount ? end - kReservedHostCount : 0;
            reserved = index >= start && index < end;
        }
        if (reserved)
        {
            table.SetShouldBeSentToEngine(descriptorIndex);
            return true;
        }
        CLog::GetInstance().Log("parameters", CLog::kError, "param `", descriptor.mProcessorParamName,
                                "` not found in the engine `", handler.GetName(), "`. Meaning VST not recognized");
        return false;
    }
    const std::string processorIdText =
        descriptor.mProcessorParamIndex >= 0 ? std::to_string(descriptor.mProcessorParamIndex) : std::string("-1");
    CLog::GetInstance().Log("parameters", CLog::kError, "param `", descriptor.mProcessorParamName,
                            "` with flag `SharedByPreAndProcessor` not found in the engine `", handler.GetName(),
                            "`. PreProcessorParamId is: `", OptionalIdText(descriptor.mSecondProcessorParamIndex),
                            "`. ProcessorParamId is: `", processorIdText, "`");
    return false;
}

// Collects everything first and sends afterwards, so step 1 of the notification falls between the
// two phases and the sends follow one another without lookups in between.
void PlugInsManager::SendInitialValues(ISlotParameterSource& context, PlugInHandler& handler, bool preProcessor,
                                       int32_t processorId, const BindingNotification* notification)
{
    Notify(notification, 0);

    // Both records hold borrowed pointers into the descriptor table or the slot's data. Neither
    // may change until the last send, and that includes the callback of step 1.
    struct FloatValue
    {
        const ParamDescriptor* descriptor;
        float value;
    };
    struct DataValue
    {
        uint32_t size;
        const uint8_t* data;
        uint32_t engineId;
    };
    std::vector<FloatValue> floats;
    std::vector<DataValue> data;

    InstrumentParamDesc& table = context.GetInstrumentDescriptors();
    const uint32_t slotIndex = context.GetSlotIndex();
    // A negative index marks a parameter without an engine id, such as a reserved one this engine
    // does not know.
    const auto isListed = [&](const ParamDescriptor& descriptor) {
        if (descriptor.mProcessorId != processorId || descriptor.mProcessorParamIndex < 0)
            return false;
        return preProcessor ? IsSentToPreProcessor(descriptor.mTransmission)
                            : IsSentToProcessor(descriptor.mTransmission);
    };
    // For a shared parameter with index 12 and second index 40, the pre-processor pass uses 40 and
    // the main pass 12. A pre-processor-only parameter already has its id in the first index, so
    // the fallback suits it too.
    const auto engineIdOf = [&](const ParamDescriptor& descriptor) {
        if (preProcessor && descriptor.mTransmission == kTransmitToBoth && descriptor.mSecondProcessorParamIndex)
            return *descriptor.mSecondProcessorParamIndex;
        return static_cast<uint32_t>(descriptor.mProcessorParamIndex);
    };
    const auto collect = [&](const std::deque<ParamDescriptor>& descriptors, bool internal) {
        for (size_t i = 0; i < descriptors.size(); ++i)
        {
            const ParamDescriptor& descriptor = descriptors[i];
            if (!isListed(descriptor) || descriptor.HasFlag(kFlagIgnoreOnLoad))
                continue;
            const ParamId id = MakeParamId(slotIndex, static_cast<uint32_t>(i), internal);
            if (descriptor.mDefaultValue.IsData())
            {
                const std::optional<std::span<const uint8_t>> bytes = context.GetCurrentData(id);
                if (bytes)
                    data.push_back({static_cast<uint32_t>(bytes->size()), bytes->data(), engineIdOf(descriptor)});
                else
                    data.push_back({static_cast<uint32_t>(descriptor.mDefaultValue.GetSize()),
                                    descriptor.mDefaultValue.GetData(), engineIdOf(descriptor)});
                continue;
            }
            bool modified = false;
            const std::optional<float> value = context.GetCurrentValue(id, modified);
            if (!value)
                continue;
            // Unmodified values are left out only when there is no preset transition; with any
            // other transition kind they are sent as well.
            if (descriptor.HasFlag(kFlagOptimizeLoad) && !modified && mTransitionKind == kTransitionNone)
                continue;
            // Starts as the unscaled value, so it is defined whatever the conversion does.
            float scaled = *value;
            PlugInHandler::ScaleParamValueToIProcessor(descriptor, *value,
                                                       handler.GetConversionSetting(engineIdOf(descriptor)), scaled);
            floats.push_back({&descriptor, scaled});
        }
    };
    collect(table.GetInternalParamDescriptors(), true);
    collect(table.GetVstParamDescriptors(), false);

    // Extra values are not filtered by processor, by side or by the load flags; only an invalid
    // id, kNotTransmitted or a missing engine id excludes them. Being appended last, an extra
    // value is sent after a listed value of the same parameter.
    for (const ISlotParameterSource::ExtraParam& extra : context.GetExtraParams())
    {
        if (extra.mId == kInvalidParamId)
            continue;
        const ParamDescriptor& descriptor = table.GetDescriptor(RemoveSlotFromParamId(extra.mId));
        if (descriptor.mTransmission == kNotTransmitted || descriptor.mProcessorParamIndex < 0)
            continue;
        float scaled = extra.mValue;
        PlugInHandler::ScaleParamValueToIProcessor(descriptor, extra.mValue,
                                                   handler.GetConversionSetting(engineIdOf(descriptor)), scaled);
        floats.push_back({&descriptor, scaled});
    }

    Notify(notification, 1);
    // Data goes out before the floats, each block to an explicit engine id; floats are addressed
    // through their descriptor.
    for (const DataValue& value : data)
        handler.SetProcessorParamData(value.engineId, value.data, value.size);
    for (const FloatValue& value : floats)
        handler.SetProcessorParamValue(*value.descriptor, value.value);
    Notify(notification, 2);
}

// Runs one block of silent input through the engine. The output is not read, and the buffers are
// members, so two calls must not overlap.
void PlugInsManager::PrimeProcessor(PlugInHandler& handler)
{
    Processor::IProcessor* processor = handler.GetProcessor();
    if (processor == nullptr)
        return;
    const Processor::Info_V6& info = handler.GetInfo();
    // Negative sizes and channel counts are raised to 0 before the conversion to unsigned, which
    // would otherwise turn them into huge values.
    const uint32_t frames = static_cast<uint32_t>(std::max(info.mBlockSize, 0));
    const int32_t counts[3] = {info.mNbInputs, info.mNbOutputs, info.mNbAuxOutputs};
    std::array<std::vector<float*>, 3> pointers;
    for (size_t set = 0; set < 3; ++set)
    {
        const size_t channels = static_cast<size_t>(std::max(counts[set], 0));
        // The set gets its final size before the channel pointers are taken; resizing it
        // afterwards would leave them dangling.
        mPrimingBuffers[set].assign(channels, std::vector<float>(frames, 0.0f));
        for (std::vector<float>& channel : mPrimingBuffers[set])
            pointers[set].push_back(channel.data());
    }
    Processor::CorvaneProcessData context;
    // A set without channels is passed as null with count 0. With 0 inputs, 2 outputs and 64
    // frames, inputs is null and outputs points to two channels of 64 zeros.
    context.inputs = pointers[0].empty() ? nullptr : pointers[0].data();
    context.nbInputs = static_cast<uint32_t>(pointers[0].size());
    context.outputs = pointers[1].empty() ? nullptr : pointers[1].data();
    context.nbOutputs = static_cast<uint32_t>(pointers[1].size());
    context.auxOutputs = pointers[2].empty() ? nullptr : pointers[2].data();
    context.nbAuxOutputs = static_cast<uint32_t>(pointers[2].size());
    context.nbFrames = frames;
    context.transport.sampleRate = mSampleRate;
    context.transport.tempo = 120.0f;
    // Copied after the sample rate and tempo are set, so both transport records agree.
    context.legacyTransport = context.transport;
    processor->ProcessGen1(&context);
}

} // namespace Corvane::WrapperLib
