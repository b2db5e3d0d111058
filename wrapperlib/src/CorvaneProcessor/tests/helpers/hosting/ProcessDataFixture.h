#pragma once

// Stand-ins for the neighbours of the process-data manager (a VST3 host's block, the controller,
// the processor manager's slots) and a minimal mixer that runs one slot's block the way the
// processor mixer does, so that the per-block road can be driven end to end in tests.

#include "helpers/hosting/FakeLibrary.h"

#include "platform/vst3/HostProcessData.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/SlotLock.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace HostingTest
{

using namespace Corvane;
using namespace Corvane::WrapperLib;

// ---- VST3 host objects --------------------------------------------------------------------------

using TestParamQueue = platform::vst3::ParameterValueQueue;
using TestParameterChanges = platform::vst3::ParameterChanges;
using TestEventList = platform::vst3::EventList;

/// A host block: stereo output bus (optional input buses), changes and events in and out, no
/// transport and no output changes.
class TestHost : public platform::vst3::HostProcessData
{
public:
    static constexpr int kMaxFrames = 4096;
    explicit TestHost(int inputBuses = 0) : HostProcessData(inputBuses, kMaxFrames)
    {
        Data().processContext = nullptr;
        Data().outputParameterChanges = nullptr;
    }

    TestParameterChanges& changes = inputChanges;
};

// ---- Neighbours ----------------------------------------------------------------------------------

/// The test instrument's descriptor table (the product's instrument id), built once per test program:
/// host parameters "Volume" (P0), "Mode" (P1, 3 items), "VST3_CtrlAllNotesOff" (P2),
/// "VST3_CtrlAllSoundsOff" (P3), "Echo" (not transmitted, echoed), "Unbound" (no processor
/// parameter), "Table" (8-byte data, P4); internal "MIDI Channel", "KeyboardNote1" .. "128".
/// MIDI CC helpers start at host index 100 (no descriptors of their own are needed).
struct TestInstrument
{
    static constexpr uint32_t kId = ProcessDataManager::kProductInstrumentId;
    static constexpr ParamId kVolume = 0;
    static constexpr ParamId kMode = 1;
    static constexpr ParamId kAllNotesOff = 2;
    static constexpr ParamId kAllSoundsOff = 3;
    static constexpr ParamId kEcho = 4;
    static constexpr ParamId kUnbound = 5;
    static constexpr ParamId kTable = 6;
    static constexpr uint32_t kFirstHelper = 100;
    static constexpr ParamId kMidiChannel = static_cast<ParamId>(0x80000000u);
    static constexpr ParamId kFirstKeyboardNote = static_cast<ParamId>(0x80000001u);

    /// The table (created on first use); `processorId` of the bound descriptors is 0.
    static InstrumentParamDesc& Table();
    /// Binds the descriptors to the fake processor's parameter indices P0..P4.
    static void Bind();
};

/// The controller as the manager sees it: slot instruments, parameter values, the edits the
/// drain applies, and the MIDI helper ids of the test instrument.
class TestController : public IProcessDataController
{
public:
    TestController();

    uint32_t GetCurrentSlotInstrumentId(uint32_t slot) const override { return slot < 4 ? current[slot] : 0; }
    uint32_t GetPendingSlotInstrumentId(uint32_t slot) const override { return slot < 4 ? pending[slot] : 0; }
    int GetPendingLoadState() const override { return pendingLoadState; }
    bool IsProcessCalled() const override { return processCalled.load(); }
    float GetParamValueById(ParamId id) override;
    void GetParamDataInfo(ParamId id, std::size_t& size, const uint8_t*& data) override;
    const ParamDescriptor& GetParamDescriptor(ParamId id) const override;
    bool SetParam(int32_t origin, ParamId id, const ParamValue& value) override;
    std::optional<ParamId> GetReservedInternalParamId(uint32_t index, uint32_t slot) const override;
    std::optional<ParamId> GetHelperParamId(uint32_t index, uint32_t slot) const override;
    bool IsMidiLearnModeOn() const override { return learn; }
    void DispatchProcessorOutputs() override { ++dispatched; }
    OutputMidiManager* GetOutputMidiManager() override { return outputMidi; }
    IMidiAssignmentManager* GetMidiAssignmentManager() override { return assignments; }
    IMacroMappings* GetMacroMappings() override { return macros; }

    struct Edit
    {
        int32_t origin;
        ParamId id;
        ParamValue value;
    };

    std::array<uint32_t, 4> current{TestInstrument::kId, 0, 0, 0};
    std::array<uint32_t, 4> pending{TestInstrument::kId, 0, 0, 0};
    std::atomic<bool> processCalled{true};
    int pendingLoadState = 0; ///< 1: the asynchronous preset loader loads on the calling thread
    bool learn = false;
    float midiChannelValue = 0.0f; ///< the "MIDI Channel" parameter
    std::map<ParamId, float> values; ///< host parameter values (0 for the others)
    int dispatched = 0;
    std::vector<Edit> edits;
    OutputMidiManager* outputMidi = nullptr;
    IMidiAssignmentManager* assignments = nullptr;
    IMacroMappings* macros = nullptr;
};

/// The processor manager's active slots with real slot locks.
class TestSlots : public IProcessorSlots
{
public:
    uint32_t GetSlotCount() const override { return 3; }
    PlugInHandler* GetActiveHandler(uint32_t slot) override { return slot < 3 ? handlers[slot] : nullptr; }
    int32_t GetActiveProcessorId(uint32_t slot) const override { return slot < 3 ? processorIds[slot] : -1; }
    uint32_t GetPresetTransitionKind() const override { return transitionKind; }
    void LockSlot(bool lock, uint32_t slot) override;
    bool IsSlotHeldByController(uint32_t slot) const override
    {
        return locks[slot].GetState() == SlotLock::kHeldByController;
    }

    std::array<PlugInHandler*, 3> handlers{};
    std::array<int32_t, 3> processorIds{0, -1, -1};
    uint32_t transitionKind = 0;
    std::array<SlotLock, 3> locks;
};

/// Runs one slot's host block as the processor mixer does: the slot's lock taken without
/// waiting, the record's buffers and capabilities, the manager's input steps, the handler, the
/// manager's output step. False when the slot was skipped.
class TestMixer
{
public:
    TestMixer(ProcessDataManager& manager, TestSlots& slots) : mManager(manager), mSlots(slots) {}

    bool RunSlot(TestHost& host, uint32_t slot, bool withParams = true, bool withOutputs = true);
    ProcessDataWithBuffers& Record(uint32_t slot) { return mRecords[slot]; }
    int32_t& State(uint32_t slot) { return mStates[slot]; }

private:
    ProcessDataManager& mManager;
    TestSlots& mSlots;
    std::array<ProcessDataWithBuffers, 3> mRecords;
    std::array<std::array<float*, 2>, 3> mOutputs{};
    std::array<std::array<float*, 2>, 3> mInputs{};
    std::array<std::array<float*, 2>, 3> mSideChains{};
    std::array<int32_t, 3> mStates{};
};

/// Slot 0 runs a bound handler of `library` (returned, for the caller to keep) and `manager` is
/// set up over `controller` and `slots` with that slot initialised.
std::unique_ptr<PlugInHandler> StartSlotZero(FakeLibrary& library, TestSlots& slots, ProcessDataManager& manager,
                                             IProcessDataController& controller);

/// The manager with its stand-in neighbours, a mixer and a host block; slot 0's handler once
/// StartSlotZero ran.
struct ProcessDataRig
{
    /// Slot 0 runs a bound handler of the library and the manager is set up with it.
    void StartSlotZero() { handler = HostingTest::StartSlotZero(library, slots, manager, controller); }
    /// A part slot runs its own bound handler of the library (returned, for the caller to keep)
    /// with the test instrument on processor 0.
    std::unique_ptr<PlugInHandler> StartPart(uint32_t slot);

    FakeLibrary library;
    std::unique_ptr<PlugInHandler> handler;
    TestController controller;
    TestSlots slots;
    ProcessDataManager manager;
    TestMixer mixer{manager, slots};
    TestHost host;

    /// The (parameter index, value) pairs the fake processor received, in call order.
    std::vector<std::pair<uint32_t, float>> ProcessorValues() const
    {
        std::vector<std::pair<uint32_t, float>> values;
        for (const auto& call : library.Calls(FakeProcessor::kOpSetParamValue))
            values.emplace_back(call.a, call.value);
        return values;
    }
};

/// A slot handler of the fake library set up at 48 kHz with the test instrument bound.
std::unique_ptr<PlugInHandler> MakeBoundHandler(FakeLibrary& library, uint32_t blockSize = 64);


} // namespace HostingTest
