#pragma once

#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ReservedParameters.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Corvane::WrapperLib
{

/// Per slot, the ids of the fixed-name parameters the controller looks parameters up by: the
/// 69 helper, 34 reserved host and 25 reserved internal names, and the map of the 14 VST3 MIDI
/// controller parameters over 17 channel entries (entry 0 all channels, entry c channel c).
/// The controller keeps two of these sets, the current one and the alternate one that the
/// asynchronous preset loader fills; exchanging a slot swaps its rows between them.
struct ReservedParamTables
{
    static constexpr size_t kHelperCount = kHelperParamNames.size();
    static constexpr size_t kReservedVstCount = kReservedVstParamNames.size();
    static constexpr size_t kReservedInternalCount = kReservedInternalParamNames.size();
    static constexpr size_t kControllerCount = kVst3ControllerParams.size();
    static constexpr size_t kControllerEntries = 17;

    using ControllerRow = std::array<std::array<std::optional<ParamId>, kControllerEntries>, kControllerCount>;

    ReservedParamTables() { Clear(); }

    /// Every row of every slot -1, every controller entry empty.
    void Clear();
    /// The slot's rows -1 and (slot 0) its controller map empty.
    void ClearSlot(uint32_t slot);
    /// Fills the three rows of a slot by name from the instrument's descriptors (-1 when a name
    /// is missing) and, for slot 0, the controller map; instrument 0 clears the slot. Slots
    /// above 2 are ignored.
    void Register(uint32_t instrumentId, uint32_t slot);
    /// Exchanges a slot's rows and controller records with another set.
    void SwapSlot(ReservedParamTables& other, uint32_t slot) noexcept;

    /// The lookups: none for a slot from 3, an index beyond the table or an entry of -1.
    std::optional<ParamId> GetHelperId(uint32_t index, uint32_t slot) const noexcept;
    std::optional<ParamId> GetReservedVstId(uint32_t index, uint32_t slot) const noexcept;
    std::optional<ParamId> GetReservedInternalId(uint32_t index, uint32_t slot) const noexcept;
    /// Entry `channelEntry` (0 all channels, 1 to 16) of a controller of a slot.
    std::optional<ParamId> GetControllerParamId(uint32_t controllerIndex, uint32_t channelEntry,
                                                uint32_t slot) const noexcept;

    std::array<std::array<ParamId, kHelperCount>, kMaxInstrumentSlots> mHelper;
    std::array<std::array<ParamId, kReservedVstCount>, kMaxInstrumentSlots> mReservedVst;
    std::array<std::array<ParamId, kReservedInternalCount>, kMaxInstrumentSlots> mReservedInternal;
    std::array<ControllerRow, kMaxInstrumentSlots> mControllers;
};

} // namespace Corvane::WrapperLib
