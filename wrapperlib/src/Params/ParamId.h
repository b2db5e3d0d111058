#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Corvane
{

/// A parameter identifier: bit 31 set for an internal parameter, clear for a host-visible one;
/// the low 31 bits are slot x 1,000,000 + the index in the slot instrument's host or internal
/// list. Slot 0 is the main part, slots 1 and 2 the parts of a multi-part instrument.
/// -1 (all bits set) means "no parameter" wherever a lookup can fail.
using ParamId = int32_t;

inline constexpr ParamId kInvalidParamId = -1;
inline constexpr uint32_t kInternalParamBit = 0x80000000u;
inline constexpr uint32_t kParamIdSlotStride = 1000000u;
/// Number of instrument slots of a controller (main part and two parts).
inline constexpr uint32_t kMaxInstrumentSlots = 3;

constexpr bool IsInternalParamId(ParamId id) noexcept
{
    return (static_cast<uint32_t>(id) & kInternalParamBit) != 0;
}

/// (id with bit 31 cleared) / 1,000,000.
constexpr uint32_t GetSlotFromParamId(ParamId id) noexcept
{
    return (static_cast<uint32_t>(id) & ~kInternalParamBit) / kParamIdSlotStride;
}

/// The identifier without its slot: id - slot x 1,000,000, keeping bit 31.
constexpr ParamId RemoveSlotFromParamId(ParamId id) noexcept
{
    return static_cast<ParamId>(static_cast<uint32_t>(id) - GetSlotFromParamId(id) * kParamIdSlotStride);
}

/// The index in the host or internal list: the low 31 bits without the slot.
constexpr uint32_t GetParamIndexFromParamId(ParamId id) noexcept
{
    return static_cast<uint32_t>(RemoveSlotFromParamId(id)) & ~kInternalParamBit;
}

/// Adds a slot to a slot-0 identifier (host or internal): id + slot x 1,000,000.
constexpr ParamId AddSlotToParamId(ParamId slotLessId, uint32_t slot) noexcept
{
    return static_cast<ParamId>(static_cast<uint32_t>(slotLessId) + slot * kParamIdSlotStride);
}

/// slot x 1,000,000 + index, with bit 31 for an internal parameter.
constexpr ParamId MakeParamId(uint32_t slot, uint32_t index, bool internal) noexcept
{
    return static_cast<ParamId>((slot * kParamIdSlotStride + index) | (internal ? kInternalParamBit : 0u));
}

/// "_Slot" + slot + "_" + name for slots other than 0; the name itself for slot 0.
std::string GetSlotParamName(uint32_t slot, std::string_view name);

} // namespace Corvane
