#include "helpers/hosting/ProcessDataFixture.h"

#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Params/ReservedParameters.h"

#include <gtest/gtest.h>

namespace HostingTest
{

using namespace Steinberg;

// ---- Test instrument -----------------------------------------------------------------------------

InstrumentParamDesc& TestInstrument::Table()
{
    static InstrumentParamDesc* table = [] {
        InstrumentParamDescArray::GetInstance().AddInstrument(kId);
        InstrumentParamDesc& t = InstrumentParamDescArray::GetInstance().Get(kId);
        const auto host = [](const std::string& name, const std::string& processorName) -> ParamDescriptor {
            ParamDescriptor d;
            d.mName = name;
            d.mDisplayName = name;
            d.mProcessorId = 0;
            d.mProcessorParamName = processorName;
            return d;
        };
        ParamDescriptor volume = host("Volume", "P0");
        ParamDescriptor mode = host("Mode", "P1");
        ItemList& items = t.NewItemList();
        items.texts = {"a", "b", "c"};
        items.processorValues = {0, 1, 2};
        mode.mDiscrete = true;
        mode.mItemList = &items;
        ParamDescriptor notesOff = host("VST3_CtrlAllNotesOff", "P2");
        ParamDescriptor soundsOff = host("VST3_CtrlAllSoundsOff", "P3");
        ParamDescriptor echo = host("Echo", "");
        echo.mTransmission = kNotTransmitted;
        echo.mHostFlags = HostFlags::kProgramChange;
        ParamDescriptor unbound = host("Unbound", "");
        ParamDescriptor tableParam = host("Table", "P4");
        tableParam.mDefaultValue = ParamValue(nullptr, 8);
        ParamId id = 0;
        for (ParamDescriptor* d : {&volume, &mode, &notesOff, &soundsOff, &echo, &unbound, &tableParam})
            t.AddDescriptor(*d, id++);

        ParamDescriptor channel;
        channel.mName = "MIDI Channel";
        channel.mTransmission = kNotTransmitted;
        t.AddDescriptor(channel, MakeParamId(0, 0, true));
        for (uint32_t note = 0; note < 128; ++note)
        {
            ParamDescriptor key;
            key.mName = "KeyboardNote" + std::to_string(note + 1);
            key.mTransmission = kNotTransmitted;
            t.AddDescriptor(key, MakeParamId(0, note + 1, true));
        }
        t.SetFirstMIDICCHelperVstIndex(kFirstHelper);
        return &t;
    }();
    return *table;
}

void TestInstrument::Bind()
{
    InstrumentParamDesc& t = Table();
    t.SetDescriptorPlugInsBinding(kVolume, std::nullopt, 0);
    t.SetDescriptorPlugInsBinding(kMode, std::nullopt, 1);
    t.SetDescriptorPlugInsBinding(kAllNotesOff, std::nullopt, 2);
    t.SetDescriptorPlugInsBinding(kAllSoundsOff, std::nullopt, 3);
    t.SetDescriptorPlugInsBinding(kTable, std::nullopt, 4);
}

// ---- Controller and slots --------------------------------------------------------------------------

TestController::TestController()
{
    TestInstrument::Table();
    edits.reserve(1024);
}

float TestController::GetParamValueById(ParamId id)
{
    const auto found = values.find(id);
    return found != values.end() ? found->second : 0.0f;
}

void TestController::GetParamDataInfo(ParamId id, std::size_t& size, const uint8_t*& data)
{
    static const float kZero = 0.0f;
    size = sizeof(float);
    data = reinterpret_cast<const uint8_t*>(RemoveSlotFromParamId(id) == TestInstrument::kMidiChannel ? &midiChannelValue
                                                                                                       : &kZero);
}

const ParamDescriptor& TestController::GetParamDescriptor(ParamId id) const
{
    static const ParamDescriptor kDefault;
    const uint32_t slot = GetSlotFromParamId(id);
    const InstrumentParamDesc* table = GetInstrumentParamDesc(GetCurrentSlotInstrumentId(slot));
    if (table == nullptr)
        return kDefault;
    const uint32_t index = GetParamIndexFromParamId(id);
    if (IsInternalParamId(id))
        return index < table->GetNbInternalParams() ? table->GetInternalParamDescriptors()[index] : kDefault;
    return index < table->GetNbVstParams() ? table->GetVstParamDescriptors()[index] : kDefault;
}

bool TestController::SetParam(int32_t origin, ParamId id, const ParamValue& value)
{
    edits.push_back(Edit{origin, id, value});
    return true;
}

std::optional<ParamId> TestController::GetReservedInternalParamId(uint32_t index, uint32_t slot) const
{
    if (index != kReservedMidiChannel || slot >= 3)
        return std::nullopt;
    return AddSlotToParamId(TestInstrument::kMidiChannel, slot);
}

std::optional<ParamId> TestController::GetHelperParamId(uint32_t index, uint32_t slot) const
{
    if (index >= 128 || slot >= 3)
        return std::nullopt;
    return AddSlotToParamId(TestInstrument::kFirstKeyboardNote + static_cast<ParamId>(index), slot);
}

void TestSlots::LockSlot(bool lock, uint32_t slot)
{
    if (lock)
        locks[slot].LockForController();
    else
        locks[slot].UnlockForController();
}

// ---- Mixer ---------------------------------------------------------------------------------------

bool TestMixer::RunSlot(TestHost& host, uint32_t slot, bool withParams, bool withOutputs)
{
    SlotLock& lock = mSlots.locks[slot];
    if (!lock.TryLockForAudio())
        return false;
    PlugInHandler* handler = mSlots.handlers[slot];
    CorvaneProcessData& data = mRecords[slot].Data();
    Processor::ProcessTransport transport;
    transport.sampleRate = 48000.0f;
    data.legacyTransport = transport;
    data.transport = transport;
    data.outputs = mOutputs[slot].data();
    data.inputs = mInputs[slot].data();
    data.sideChainInputs = mSideChains[slot].data();
    data.nbInputs = handler != nullptr ? static_cast<uint32_t>(std::max(0, handler->GetInfo().mNbInputs)) : 0;
    data.nbSideChainInputs =
        handler != nullptr ? static_cast<uint32_t>(std::max(0, handler->GetInfo().mNbSideChainInputs)) : 0;

    mManager.SetUpCorvaneProcessData(host.Data(), mRecords[slot], slot, handler, withParams);
    mManager.SetUpMidi(host.Data(), data, slot, handler, &mStates[slot]);
    if (handler != nullptr)
    {
        if (handler->CheckAsyncLoad())
            static_cast<Processor::IProcessor_V7*>(handler->GetProcessor())->Idle();
        handler->Process(data);
    }
    mManager.TearDownCorvaneProcessData(data, host.Data(), slot, handler, withOutputs);
    lock.ReleaseFromAudio();
    return true;
}

std::unique_ptr<PlugInHandler> MakeBoundHandler(FakeLibrary& library, uint32_t blockSize)
{
    if (library.Control().main.paramCount == 0)
        FakeLibrary::AddParams(library.Control().main, 5);
    library.Control().main.blockSize = blockSize;
    auto handler = library.MakeHandler();
    TestInstrument::Bind();
    float rate = 48000.0f;
    EXPECT_TRUE(handler->SetUpProcessing(rate));
    library.ClearCalls();
    return handler;
}

std::unique_ptr<PlugInHandler> StartSlotZero(FakeLibrary& library, TestSlots& slots, ProcessDataManager& manager,
                                             IProcessDataController& controller)
{
    std::unique_ptr<PlugInHandler> handler = MakeBoundHandler(library);
    slots.handlers[0] = handler.get();
    manager.SetUp(&controller, &slots);
    manager.InitSlot(0);
    return handler;
}

std::unique_ptr<PlugInHandler> ProcessDataRig::StartPart(uint32_t slot)
{
    auto part = MakeBoundHandler(library);
    controller.current[slot] = TestInstrument::kId;
    slots.handlers[slot] = part.get();
    slots.processorIds[slot] = 0;
    manager.InitSlot(slot);
    return part;
}

} // namespace HostingTest
