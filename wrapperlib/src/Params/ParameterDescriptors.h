#pragma once

#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Corvane
{

/// The controller's slot-aware view of the descriptor tables: the number of slots of its
/// instance and the default descriptor that failed lookups give.
class InstrumentParamDescProxy
{
public:
    explicit InstrumentParamDescProxy(uint32_t slotCount = kMaxInstrumentSlots) noexcept : mSlotNb(slotCount) {}

    /// Writes the identifier's slot; true when it is below the slot count (logged otherwise).
    bool GetSlotIdFromParamId(ParamId id, uint32_t& outSlot) const;
    /// The descriptor of a global identifier in the given instrument; a slot beyond the slot
    /// count logs and gives the default descriptor.
    const ParamDescriptor& GetDescriptor(ParamId id, uint32_t instrumentId) const;
    const ParamDescriptor& GetDefaultDescriptor() const noexcept { return mDefaultDescriptor; }

    uint32_t mSlotNb;

private:
    ParamDescriptor mDefaultDescriptor;
};

/// Descriptor lookups by instrument id, for the controller, the processor hosting, the preset
/// system, MIDI learn and the GUI.
namespace ParameterDescriptors
{
/// The table's descriptor for a slot-less identifier; the proxy's default when the instrument
/// has no table.
const ParamDescriptor& GetDescriptor(const InstrumentParamDescProxy& proxy, uint32_t instrumentId, ParamId id);
/// The slot-less identifier of a descriptor name; none for an unknown instrument or name.
std::optional<ParamId> GetParamIdxFromName(uint32_t instrumentId, std::string_view name);
/// The identifier of a name in a slot: GetParamIdxFromName + slot x 1,000,000.
std::optional<ParamId> GetSlotParamIdFromName(uint32_t instrumentId, uint32_t slot, std::string_view name);
/// The global identifier of a name that may carry the slot prefix "_Slot<n>_". A prefix that is
/// not followed by a number and "_" is part of the name (slot 0).
std::optional<ParamId> GetParamIdFromName(uint32_t instrumentId, std::string_view name);
} // namespace ParameterDescriptors

/// The table of an instrument; null for id 0 and for an id without table.
InstrumentParamDesc* GetInstrumentParamDesc(uint32_t instrumentId);
/// Number of host descriptors; 0 for an unknown instrument.
size_t GetNbVstParams(uint32_t instrumentId);
/// Number of internal descriptors; 0 for an unknown instrument.
size_t GetNbInternalParams(uint32_t instrumentId);
/// Host index of the first MIDI CC helper; -1 for an unknown instrument.
int64_t GetFirstMIDICCHelperVstIndex(uint32_t instrumentId);
/// True when first <= hostIndex < first + 2080.
bool IsMIDICCHelperIndex(uint32_t firstHelperIndex, uint32_t hostIndex) noexcept;
/// The global identifier of the parameter bound to a processor parameter index in a slot.
bool GetParamIdFromProcessorParamIndex(uint32_t instrumentId, uint32_t slot, uint32_t processorParamIndex,
                                       ParamId& outId);
/// True (logged) when the slot-less index lies outside the host (or internal) list; true for
/// an unknown instrument.
bool IsParamIndexOutOfRange(uint32_t instrumentId, uint32_t slotParamIndex, bool host);
/// The target of a MIDI controller on a channel (17: all channels); none for an unknown instrument.
std::optional<ParamId> GetMidiControllerParam(uint32_t instrumentId, int32_t controller, int32_t channel);
/// 0 with outId written when a parameter is registered for (channel, controller), else 1
/// (also for an unknown instrument).
int GetMidiEventParam(uint32_t instrumentId, int32_t channel, int32_t controller, ParamId& outId);
/// Writes the parameter-names file of an instrument ("rootnode" with "vst" and "internal"
/// lists of "param" elements). True when the file could be opened; an instrument without a
/// table throws std::out_of_range.
bool DumpParamNames(const std::filesystem::path& path, uint32_t instrumentId);
/// Reads a parameter-names file (the layout DumpParamNames writes) into the instrument's
/// descriptors: every "param" whose "name" the instrument knows takes its "display_name".
/// False, logged, for an unknown instrument and a file that is missing, empty or not such a
/// file; names the instrument does not know are skipped.
bool ReadParamNames(const std::filesystem::path& path, uint32_t instrumentId);

} // namespace Corvane
