#pragma once

#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Preset/PresetValidationReport.h"

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::SoundDesignManager::test
{

/// A factory preset of the product in pack "Concert" that passes every generic check.
inline PresetData CleanPreset(const std::string& name = "Warm Grand")
{
    PresetData preset;
    PresetDataId& id = preset.id;
    id.name = name;
    id.pack = "Concert";
    id.instrumentId = 73;
    id.isFactory = true;
    id.soundDesigner = "Mira Quell";
    id.type = "Rivoz";
    id.subtype = "Acoustic Grand";
    id.characteristics = {{"Styles", {"Bright"}}};
    id.comment = "Warm grand piano with a soft felt attack.";
    return preset;
}

/// Every issue of the report as "code:message", codes ascending.
inline std::vector<std::string> ListIssues(const PresetValidationReport& report)
{
    std::vector<std::string> list;
    for (const auto& [code, issues] : report.issues)
        for (const ValidationIssue& issue : issues)
            list.push_back(std::to_string(code) + ":" + issue.message);
    return list;
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager::test
