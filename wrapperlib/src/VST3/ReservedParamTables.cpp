#include "wrapperlib/src/VST3/ReservedParamTables.h"

#include "wrapperlib/src/Params/ParameterDescriptors.h"

#include <string>
#include <utility>

namespace Corvane::WrapperLib
{
namespace
{
template <size_t N>
std::optional<ParamId> Lookup(const std::array<std::array<ParamId, N>, kMaxInstrumentSlots>& table, uint32_t index,
                              uint32_t slot) noexcept
{
    if (slot >= kMaxInstrumentSlots || index >= N || table[slot][index] == kInvalidParamId)
        return std::nullopt;
    return table[slot][index];
}

template <size_t N>
void FillRow(std::array<ParamId, N>& row, const std::array<std::string_view, N>& names, uint32_t instrumentId,
             uint32_t slot)
{
    for (size_t index = 0; index < N; ++index)
    {
        const std::optional<ParamId> id = ParameterDescriptors::GetSlotParamIdFromName(instrumentId, slot, names[index]);
        row[index] = id ? *id : kInvalidParamId;
    }
}
} // namespace

void ReservedParamTables::Clear()
{
    for (uint32_t slot = 0; slot < kMaxInstrumentSlots; ++slot)
        ClearSlot(slot);
}

void ReservedParamTables::ClearSlot(uint32_t slot)
{
    if (slot >= kMaxInstrumentSlots)
        return;
    mHelper[slot].fill(kInvalidParamId);
    mReservedVst[slot].fill(kInvalidParamId);
    mReservedInternal[slot].fill(kInvalidParamId);
    for (auto& entries : mControllers[slot])
        entries.fill(std::nullopt);
}

void ReservedParamTables::Register(uint32_t instrumentId, uint32_t slot)
{
    if (slot >= kMaxInstrumentSlots)
        return;
    if (instrumentId == 0)
    {
        ClearSlot(slot);
        return;
    }
    FillRow(mHelper[slot], kHelperParamNames, instrumentId, slot);
    FillRow(mReservedVst[slot], kReservedVstParamNames, instrumentId, slot);
    FillRow(mReservedInternal[slot], kReservedInternalParamNames, instrumentId, slot);
    if (slot != 0)
        return;
    for (size_t controller = 0; controller < kControllerCount; ++controller)
    {
        const std::string name(kVst3ControllerParams[controller].mName);
        for (size_t entry = 0; entry < kControllerEntries; ++entry)
        {
            const std::string entryName = entry == 0 ? name : "Channel" + std::to_string(entry) + "_" + name;
            mControllers[slot][controller][entry] = ParameterDescriptors::GetSlotParamIdFromName(instrumentId, slot, entryName);
        }
    }
}

void ReservedParamTables::SwapSlot(ReservedParamTables& other, uint32_t slot) noexcept
{
    if (slot >= kMaxInstrumentSlots)
        return;
    std::swap(mHelper[slot], other.mHelper[slot]);
    std::swap(mReservedVst[slot], other.mReservedVst[slot]);
    std::swap(mReservedInternal[slot], other.mReservedInternal[slot]);
    std::swap(mControllers[slot], other.mControllers[slot]);
}

std::optional<ParamId> ReservedParamTables::GetHelperId(uint32_t index, uint32_t slot) const noexcept
{
    return Lookup(mHelper, index, slot);
}

std::optional<ParamId> ReservedParamTables::GetReservedVstId(uint32_t index, uint32_t slot) const noexcept
{
    return Lookup(mReservedVst, index, slot);
}

std::optional<ParamId> ReservedParamTables::GetReservedInternalId(uint32_t index, uint32_t slot) const noexcept
{
    return Lookup(mReservedInternal, index, slot);
}

std::optional<ParamId> ReservedParamTables::GetControllerParamId(uint32_t controllerIndex, uint32_t channelEntry,
                                                                 uint32_t slot) const noexcept
{
    if (slot >= kMaxInstrumentSlots || controllerIndex >= kControllerCount || channelEntry >= kControllerEntries)
        return std::nullopt;
    return mControllers[slot][controllerIndex][channelEntry];
}

} // namespace Corvane::WrapperLib
