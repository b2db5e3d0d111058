/*
 * Splits a parameter name into a text key and a trailing number. With that split it decides
 * whether a source owns a mapping parameter, and it looks up a macro's family in the slot tables
 * by its generated name.
 */
#include "wrapperlib/src/Macros/MappingRecords.h"

#include <limits>

namespace Corvane::WrapperLib
{

namespace
{
bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}
} // namespace

std::string_view GetFamilyKey(std::string_view name) noexcept
{
    size_t end = name.size();
    while (end > 0 && IsDigit(name[end - 1]))
        --end;
    return end == 0 ? name : name.substr(0, end);
}

uint64_t GetFamilyNumber(std::string_view name) noexcept
{
    const std::string_view key = GetFamilyKey(name);
    uint64_t number = 0;
    for (char c : name.substr(key.size()))
    {
        // Tested before the multiplication and leaving room for a digit of 9, so the step below
        // cannot wrap.
        if (number > (std::numeric_limits<uint64_t>::max() - 9) / 10)
            return std::numeric_limits<uint64_t>::max();
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    return number;
}

bool SourceOwnsMappingParam(const MappingSourceInfo& source, std::string_view paramName, int32_t paramSlot) noexcept
{
    if (source.slot >= 0 && source.slot != paramSlot)
        return false;
    if (source.mappingParam == paramName)
        return true;
    if (source.nbMapping < 2 || GetFamilyKey(source.mappingParam) != GetFamilyKey(paramName))
        return false;
    const uint64_t first = GetFamilyNumber(source.mappingParam);
    const uint64_t number = GetFamilyNumber(paramName);
    // The first test protects the second: the subtraction is unsigned and would wrap for a smaller
    // number. A source whose parameter ends in 3 and that has nbMapping 4 owns numbers 3 to 6 of
    // its family.
    return number >= first && number - first < source.nbMapping;
}

std::string MacroFamilyName(size_t macroIndex)
{
    return "Macro" + std::to_string(macroIndex + 1) + "_Mapped";
}

const MappingFamily* FindMacroFamily(const SlotMappingData& data, size_t macroIndex)
{
    const auto found = data.families.find(MacroFamilyName(macroIndex));
    return found == data.families.end() ? nullptr : &found->second;
}

MappingFamily* FindMacroFamily(SlotMappingData& data, size_t macroIndex)
{
    const auto found = data.families.find(MacroFamilyName(macroIndex));
    return found == data.families.end() ? nullptr : &found->second;
}

} // namespace Corvane::WrapperLib
