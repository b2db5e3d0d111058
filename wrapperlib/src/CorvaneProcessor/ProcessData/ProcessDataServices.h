#pragma once

#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Corvane
{
class ParamDescriptor;
}

namespace Corvane::WrapperLib
{
class IMidiAssignmentManager;

class PlugInHandler;
class OutputMidiManager; // MIDI output (wrapperlib/src/Midi)
using WrapperLib::IMidiAssignmentManager; // MIDI learn (wrapperlib/src/Midi)
class IMacroMappings;

// What the process-data manager uses of its neighbours: the controller, the processor manager,
// MIDI learn and MIDI output, and the macro mappings. Each neighbour implements its interface;
// operations marked "audio thread" are called from the audio thread (or the slot worker) and
// must neither lock nor allocate.

/// The last values sent towards a slot's processor, by parameter index.
struct SlotValueCache
{
    std::vector<float> host;     ///< host-visible parameters
    std::vector<float> internal; ///< internal parameters
};
using ValueCaches = std::array<SlotValueCache, 3>;

/// A parameter id with a value, as the macro computation produces them.
struct MappedParamValue
{
    int32_t id = -1;
    float value = 0.0f;
};
using MappedParamValues = std::vector<MappedParamValue>;
/// Room the process-data manager reserves for one propagation's targets and base values: the
/// targets one source may drive (108) with those of the part macros among them. The base-value
/// list receives more room from the mappings when their list outgrows it (CopyBaseValues).
inline constexpr std::size_t kMappedValuesCapacity = 256;

/// The macros that drive one parameter (filled by the macro manager).
struct MacroDrivers
{
    static constexpr uint32_t kCapacity = 36; ///< entries that may drive one target
    struct Driver
    {
        int32_t macroId = -1;
        int32_t hardwareMappingId = -1;
    };
    uint32_t count = 0;
    std::array<Driver, kCapacity> drivers{};
};

/// A fixed hash map from parameter id to the macros that drive it: open addressing over 128
/// buckets (room for 100 entries at most 80 % full). Never allocates; full means not stored.
class MacroScratchMap
{
public:
    static constexpr uint32_t kBuckets = 128;
    static constexpr uint32_t kMaxEntries = 100;

    /// The entry of `id`, created empty when absent; null when the map is full.
    MacroDrivers* FindOrCreate(int32_t id) noexcept;
    const MacroDrivers* Find(int32_t id) const noexcept;
    /// Every bucket free, no element.
    void Clear() noexcept;
    uint32_t Size() const noexcept { return mSize; }

private:
    struct Bucket
    {
        bool used = false;
        int32_t key = 0;
        MacroDrivers value;
    };
    static uint32_t Home(int32_t id) noexcept;

    std::array<Bucket, kBuckets> mBuckets{};
    uint32_t mSize = 0;
};

/// The controller's services.
class IProcessDataController
{
public:
    virtual ~IProcessDataController() = default;

    /// The instrument id in a slot's current configuration (0: empty). Audio thread.
    virtual uint32_t GetCurrentSlotInstrumentId(uint32_t slot) const = 0;
    /// The same in the pending configuration (the one the asynchronous preset loader fills).
    virtual uint32_t GetPendingSlotInstrumentId(uint32_t slot) const = 0;
    /// The asynchronous preset loader's state when it runs on the calling thread (1 while it
    /// loads), else 0.
    virtual int GetPendingLoadState() const = 0;
    /// Whether the host has called process at least once.
    virtual bool IsProcessCalled() const = 0;

    /// The float value of a parameter.
    virtual float GetParamValueById(ParamId id) = 0;
    /// Byte size and bytes of a parameter's value (size 4 for a float). Audio thread.
    virtual void GetParamDataInfo(ParamId id, std::size_t& outSize, const uint8_t*& outData) = 0;
    /// The descriptor of a global id in the instrument of its slot (the default descriptor
    /// for unknown ids). Audio thread.
    virtual const ParamDescriptor& GetParamDescriptor(ParamId id) const = 0;
    /// Applies a value through the controller's edit road (message thread).
    virtual bool SetParam(int32_t origin, ParamId id, const ParamValue& value) = 0;
    /// One of the 25 reserved internal parameters of a slot, by its reserved index.
    virtual std::optional<ParamId> GetReservedInternalParamId(uint32_t reservedIndex, uint32_t slot) const = 0;
    /// One of the MIDI helper parameters of a slot, by its helper index (0 = "KeyboardNote1").
    virtual std::optional<ParamId> GetHelperParamId(uint32_t helperIndex, uint32_t slot) const = 0;
    /// MIDI learn mode: controller changes are being assigned, not applied. Audio thread.
    virtual bool IsMidiLearnModeOn() const = 0;
    /// Lets the controller apply the other processor outputs (meters, CPU...) after a drain.
    virtual void DispatchProcessorOutputs() = 0;

    virtual OutputMidiManager* GetOutputMidiManager() = 0;
    virtual IMidiAssignmentManager* GetMidiAssignmentManager() = 0;
    virtual IMacroMappings* GetMacroMappings() = 0;
};

/// The processor manager's active slots.
class IProcessorSlots
{
public:
    virtual ~IProcessorSlots() = default;

    virtual uint32_t GetSlotCount() const = 0;
    /// The handler of an active slot, null when empty or beyond the table. Audio thread.
    virtual PlugInHandler* GetActiveHandler(uint32_t slot) = 0;
    /// The processor id of an active slot, -1 when empty. Audio thread.
    virtual int32_t GetActiveProcessorId(uint32_t slot) const = 0;
    /// 0 none, 1 switch at first note, 2 play both, 3 auto. Audio thread.
    virtual uint32_t GetPresetTransitionKind() const = 0;
    /// Controller side of the slot lock: lock waits until the audio thread is out of the slot.
    /// Not re-entrant: a caller that holds the slot must not lock it again.
    virtual void LockSlot(bool lock, uint32_t slot) = 0;
    /// Whether the controller side holds the slot's lock now (the audio thread is kept out).
    virtual bool IsSlotHeldByController(uint32_t slot) const = 0;
};

/// The macro and hardware mappings, as the audio thread computes with them.
class IMacroMappings
{
public:
    virtual ~IMacroMappings() = default;

    /// Reads and clears (atomic exchange) the mappings-changed flag.
    virtual bool TakeMappingsChanged() = 0;
    /// Replaces `base` by every current base value without allocating: a vector with less room
    /// than the list gets a larger buffer the mappings prepared, in exchange for its own.
    virtual void CopyBaseValues(MappedParamValues& base) = 0;
    /// Appends the (id, value) pairs that a change of `id` drives, using the scratch maps; `base`
    /// (from CopyBaseValues) receives the base values the computation set or added.
    virtual void ComputeMappedTargets(ParamId id, const ParamValue& value, const ValueCaches& caches,
                                      MappedParamValues& targets, MappedParamValues& base, MacroScratchMap& map1,
                                      MacroScratchMap& map2) = 0;
    /// The one parameter (and value) that `id` drives; false when none.
    virtual bool ComputeMappedValue(ParamId id, MappedParamValue& out) = 0;
    /// Fills the macros that drive `id`.
    virtual void FindMacroOfParam(ParamId id, MacroDrivers& entry) = 0;
    /// The sum of the contributions of the entry's macros to `id`.
    virtual float TotalMacroOffset(const MacroDrivers& entry, ParamId id) = 0;
};

} // namespace Corvane::WrapperLib
