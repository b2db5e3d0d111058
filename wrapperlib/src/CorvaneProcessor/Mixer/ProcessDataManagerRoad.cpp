#include "wrapperlib/src/CorvaneProcessor/Mixer/ProcessDataManagerRoad.h"

#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataManager.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"

#include <algorithm>

namespace Corvane::WrapperLib
{

bool ProcessDataManagerRoad::SetUpCorvaneProcessData(Steinberg::Vst::ProcessData& host,
                                                     ProcessDataWithBuffers& context, uint32_t slot,
                                                     PlugInHandler* handler, bool mainInstance)
{
    return mManager.SetUpCorvaneProcessData(host, context, slot, handler, mainInstance);
}

void ProcessDataManagerRoad::SetUpAudio(Steinberg::Vst::ProcessData& host, Processor::CorvaneProcessData& context,
                                        PlugInHandler* handler)
{
    mManager.SetUpAudio(host, context, handler);
}

bool ProcessDataManagerRoad::SetUpParams(Steinberg::Vst::IParameterChanges* changes,
                                         Processor::CorvaneProcessData& context, uint32_t slot, PlugInHandler* handler)
{
    return mManager.SetUpParams(changes, context, slot, handler);
}

void ProcessDataManagerRoad::SetUpMidi(Steinberg::Vst::ProcessData& host, Processor::CorvaneProcessData& context,
                                       uint32_t slot, PlugInHandler* handler, int32_t* midiMode)
{
    mManager.SetUpMidi(host, context, slot, handler, midiMode);
}

bool ProcessDataManagerRoad::TearDownCorvaneProcessData(Processor::CorvaneProcessData& context,
                                                        Steinberg::Vst::ProcessData& host, uint32_t slot,
                                                        PlugInHandler* handler, bool mainInstance)
{
    return mManager.TearDownCorvaneProcessData(context, host, slot, handler, mainInstance);
}

bool ProcessDataManagerRoad::AddParameterPacketOnOutputQueue(const Processor::ParamPacket& packet, uint32_t slot)
{
    return mManager.AddParameterPacketOnOutputQueue(packet, slot);
}

uint32_t ProcessDataManagerRoad::GetActiveNoteCount(uint32_t slot) const
{
    if (slot >= ProcessDataManager::kSlots)
        return 0;
    return static_cast<uint32_t>(std::max(mManager.GetHeldNotes(slot).count, 0));
}

void ProcessDataManagerRoad::MarkProcessingRestart(bool restarted)
{
    IProcessDataController* controller = mManager.GetController();
    IMidiAssignmentManager* assignments = controller != nullptr ? controller->GetMidiAssignmentManager() : nullptr;
    if (assignments == nullptr)
        return;
    if (restarted)
        assignments->ResetAllTakeoverStates();
    assignments->SetTakeoverResetFlag(restarted);
}

} // namespace Corvane::WrapperLib
