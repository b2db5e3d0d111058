#pragma once

#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Corvane::JuceCorvaneLib
{

/// Version text of a converted host multi: the generation number of row 60 of the table.
inline constexpr const char* kHostMultiVersionText = "5";
/// Index added to hardware-mapped values of slot 2 inside a host multi.
inline constexpr std::int32_t kSlot2HardwareOffset = 20;

/// Key families of macros and mappings (a slot prefix goes in front).
inline constexpr const char* kHardwareMappedPrefix = "__HW_Mapped__";
inline constexpr const char* kMappedPrefix = "__Mapped__";
inline constexpr const char* kReservedStateMarker = "__STATE__RESERVED__";
inline constexpr const char* kFx1SelectorKey = "FX1_SELECTOR";
inline constexpr const char* kFx2SelectorKey = "FX2_SELECTOR";
inline constexpr int kMacroCount = 4;
inline constexpr int kMappingsPerMacro = 36;
inline constexpr int kCurvePoints = 32;
inline constexpr int kFamilyMappings = 20;

/// The parameter prefix of slot `slot` of `instrumentId` (empty for slot 0 of a container).
std::string GetSlotPrefix(std::uint32_t slot, std::int32_t instrumentId);
/// "_Slot" n "_": the prefix of slot n of the host multi.
std::string GetHostSlotPrefix(std::uint32_t slot);
bool StartsWith(std::string_view text, std::string_view prefix) noexcept;

} // namespace Corvane::JuceCorvaneLib
