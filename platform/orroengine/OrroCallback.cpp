// The engine's only exported symbol: every command of the protocol enters here.

#include "platform/orroengine/EngineData.h"
#include "platform/orroengine/EngineInstance.h"
#include "platform/orroengine/OrroProtocol.h"

#include <new>

namespace orro
{
namespace
{

constexpr uint32_t kLiveMagic = 0x4F52524Fu; // "ORRO"

/// What an instance handle points at; the magic catches handles that were never ours.
struct InstanceBox
{
    // The engine sits inside the box by value, so one delete of the box also destroys the engine.
    explicit InstanceBox(EngineData& data) : engine(data) {}
    uint32_t magic = kLiveMagic;
    EngineInstance engine;
};

// Zero means success and every failure is negative, so a host can test the sign alone.
enum Result : int32_t
{
    kOk = 0,
    kUnknownCommand = -1,
    kBadHandle = -2,
    kBadRecord = -3,
    kOutOfMemory = -4,
};

// Stands in for a null text, so that a %s in the trace format is always given a string.
const char* Text(const void* p) { return p != nullptr ? static_cast<const char*>(p) : "?"; }

// Serves commands sent with a null handle. Those that read the record refuse a null one with
// kBadRecord, while shutdown takes none. A command meant for an instance, such as kCmdNoteOn, ends
// in kUnknownCommand here.
int32_t GlobalCommand(int32_t command, EngineCommand* record)
{
    EngineData& data = EngineData::Get();
    switch (command)
    {
    case kCmdGlobalInit:
        if (record == nullptr)
            return kBadRecord;
        // Init gets the trace callback before the first Trace call below, so the order matters.
        data.Init(reinterpret_cast<TraceCallback>(record->ptr72), record->int48);
        data.Trace(1, "init", "engine initialised for %s %s %s", Text(record->ptr0), Text(record->ptr8),
                   Text(record->ptr16));
        return kOk;
    case kCmdGlobalShutdown:
        data.Shutdown();
        return kOk;
    case kCmdLoadData:
        // A negative size must be refused before the cast: -1 as size_t would become the largest
        // possible length.
        if (record == nullptr || record->int48 < 0)
            return kBadRecord;
        data.LoadBlob(static_cast<const uint8_t*>(record->ptr0), size_t(record->int48));
        return kOk;
    case kCmdCreateInstance:
    {
        if (record == nullptr)
            return kBadRecord;
        // Cleared before anything can fail, so a failed create leaves null in the record and not
        // an old handle.
        record->ptr0 = nullptr;
        // nothrow covers the box's own allocation; an exception from the engine's constructor
        // would travel on to the catch in orro_callback.
        InstanceBox* box = new (std::nothrow) InstanceBox(data);
        if (box == nullptr)
        {
            data.Trace(3, "create", "out of memory creating an instance");
            return kOutOfMemory;
        }
        // Reported once the box exists, so a failed create needs no matching InstanceDestroyed.
        data.InstanceCreated();
        record->ptr0 = box;
        return kOk;
    }
    case kCmdGetParam:
        if (record != nullptr)
            record->value = 0.0f; // the process-wide part has no parameters
        return kBadHandle;
    default:
        return kUnknownCommand;
    }
}

// Expects a box whose magic the caller has already checked. Destroy comes before the null test
// because it takes no record.
int32_t InstanceCommand(int32_t command, InstanceBox* box, EngineCommand* record)
{
    EngineInstance& engine = box->engine;
    if (command == kCmdDestroyInstance)
    {
        box->magic = 0;
        delete box;
        // Comes after the delete, so the engine's destructor has finished by the time the shared
        // data hears of it.
        EngineData::Get().InstanceDestroyed();
        return kOk;
    }
    if (command == kCmdGetParam)
    {
        if (record == nullptr)
            return kBadRecord;
        record->value = engine.GetValue(record->int48);
        return kOk;
    }
    // Tested ahead of the switch, so an unknown command with a null record answers kBadRecord, not
    // kUnknownCommand.
    if (record == nullptr)
        return kBadRecord;
    switch (command)
    {
    case kCmdSetUp:
        engine.SetUp(record->int48, record->int52, record->int64);
        return kOk;
    case kCmdSetParam:
        engine.SetValue(record->int48, record->value);
        return kOk;
    case kCmdLoadState:
        // A negative size counts as empty here, whereas kCmdLoadData refuses it.
        engine.LoadState(static_cast<const uint8_t*>(record->ptr0), record->int48 < 0 ? 0 : size_t(record->int48));
        return kOk;
    case kCmdPollState:
        if (record->ptr0 == nullptr)
            return kBadRecord;
        static_cast<StateStatus*>(record->ptr0)->applied = engine.StateApplied() ? 1 : 0;
        return kOk;
    case kCmdReset:
        // Just the value 1 asks for a hard reset; 2 or -1 counts as 0. The tuning flag is read the
        // same way, but the real-time flag of kCmdRender accepts any nonzero value.
        engine.Reset(record->int48 == 1);
        return kOk;
    case kCmdNoteOn:
        engine.NoteOn(record->int48, record->value);
        return kOk;
    case kCmdNoteOff:
        engine.NoteOff(record->int48, record->value);
        return kOk;
    case kCmdTuning:
        engine.SetTuning(record->int48, record->value, record->int56 == 1);
        return kOk;
    case kCmdRender:
        engine.Render(static_cast<float* const*>(record->ptr0), record->int48, record->int52 != 0);
        return kOk;
    case kCmdSetCallback:
        engine.SetNotify(reinterpret_cast<NotifyCallback>(record->ptr0), record->ptr8);
        return kOk;
    default:
        return kUnknownCommand;
    }
}

} // namespace
} // namespace orro

// C linkage keeps the name unmangled, so it can be looked up under kEntryPointName. The handle
// alone decides the route: null goes to the process-wide commands, anything else to an instance.
extern "C" __attribute__((visibility("default"))) int32_t orro_callback(int32_t command, void* handle,
                                                                         orro::EngineCommand* record)
{
    try
    {
        if (handle == nullptr)
            return orro::GlobalCommand(command, record);
        auto* box = static_cast<orro::InstanceBox*>(handle);
        if (box->magic != orro::kLiveMagic)
            return orro::kBadHandle;
        return orro::InstanceCommand(command, box, record);
    }
    catch (...)
    {
        return orro::kBadRecord; // nothing may unwind into the host
    }
}
