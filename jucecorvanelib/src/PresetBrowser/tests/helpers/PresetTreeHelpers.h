#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"

namespace Corvane::JuceCorvaneLib::Testing
{

/// An instrument other than the product's, with a folder name of its own.
inline constexpr std::int32_t kOtherInstrument = 5;

/// A preset as the scan finds them: root / instrument folder / kind / bank / name, written
/// through the preset codec.
inline std::filesystem::path WritePresetFile(const std::filesystem::path& root, const std::string& bank,
                                             const std::string& name, bool factory = false,
                                             std::int32_t instrument = kProductInstrumentId,
                                             const std::string& type = "Lead", const std::string& subtype = "Solo Lead")
{
    PresetData preset(PresetDataId(bank, name, type, "Designer"));
    preset.id.instrumentId = instrument;
    preset.id.isFactory = factory;
    preset.id.subtype = subtype;
    preset.id.characteristics["Styles"] = {"Warm"};
    preset.paramValues["Volume"] = 0.5f;
    const std::filesystem::path path =
        root / GetInstrumentName(static_cast<std::uint32_t>(instrument), true) / (factory ? "Factory" : "User") / bank / name;
    if (!PresetData::WritePresetFile(path, preset))
        throw std::runtime_error("cannot write the fixture preset " + path.string());
    return path;
}

/// Moves a file's last-write time `seconds` into the future.
inline void TouchLater(const std::filesystem::path& path, int seconds)
{
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(seconds));
}

/// The two flags a controller shares with the index it runs.
struct IndexFlags
{
    std::atomic<bool> stop{false};
    std::atomic<bool> background{false};
};

} // namespace Corvane::JuceCorvaneLib::Testing
