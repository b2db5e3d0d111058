#pragma once

// Small helpers shared by the preset browser model's sources.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetBrowser/Database.h"

namespace Corvane::JuceCorvaneLib::BrowserModelRows
{

inline constexpr const char* kCategory = "database";

inline std::int64_t NowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

inline std::int32_t ToInt(const char* text)
{
    return text ? static_cast<std::int32_t>(std::atol(text)) : 0;
}

inline std::string ToText(const char* text)
{
    return text ? text : "";
}

inline std::string InstrumentDisplayName(std::uint32_t id)
{
    for (const InstrumentAltName& alt : InstrumentAltNames)
        if (alt.id == id)
            return std::string(alt.name);
    return GetInstrumentTableName(id);
}

inline SqlValue Flag(bool value)
{
    return static_cast<std::int64_t>(value ? 1 : 0);
}

} // namespace Corvane::JuceCorvaneLib::BrowserModelRows
