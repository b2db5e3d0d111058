#pragma once

// The instrument rule sets of the validator: sound-design guidelines of one instrument that are
// reported as issue 17, and the corrections a rule set may make to the preset in memory.

#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Preset/PresetValidationReport.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

/// The rules of one instrument: (errors, warnings, preset, changed flag). A rule set keeps no
/// state; it sets the flag when it changed values of the preset.
using InstrumentRuleSet =
    std::function<void(PresetValidationReport& errors, PresetValidationReport& warnings, PresetData& preset, bool& changed)>;
/// Rule sets by instrument id.
using InstrumentRuleSets = std::map<std::int32_t, InstrumentRuleSet>;

/// The built-in rule sets.
const InstrumentRuleSets& BuiltInInstrumentRuleSets();

/// Runs the rule set of the preset's instrument, when there is one.
void ApplyInstrumentRules(PresetValidationReport& errors, PresetValidationReport& warnings, PresetData& preset,
                          bool& changed, const InstrumentRuleSets& ruleSets = BuiltInInstrumentRuleSets());

/// "[<instrument>] <preset> - <text>." as issue 17 of `report` (the warnings), logged.
void AddGuideline(PresetValidationReport& report, const PresetData& preset, const std::string& text);
/// "[<instrument>] <preset> (failed). <text>." as issue 17 of `report` (the errors), logged.
void AddRuleFailure(PresetValidationReport& report, const PresetData& preset, const std::string& text);
/// A correction: logs "[<tag>] <preset> (modified)" and sets `changed`.
void ReportCorrection(const std::string& tag, const PresetData& preset, bool& changed);
/// 41 in the warnings: a setting the rule set cannot interpret.
void ReportUninterpretedSetting(PresetValidationReport& warnings, const std::string& tag, const PresetData& preset);
/// 42 in the errors: a correction that did not take.
void ReportFailedCorrection(PresetValidationReport& errors, const std::string& tag, const PresetData& preset);

/// The text value `key` up to its first zero byte; "" when absent.
std::string GetDataParamText(const PresetData& preset, const std::string& key);

/// The rules of the preset library host's multi presets: named macros without destination and
/// switched-off effects.
void CheckSonariumMultiRules(PresetValidationReport& warnings, const PresetData& preset);
/// A guideline when the parameter is present and 0.
void ReportSwitchOff(const PresetData& preset, PresetValidationReport& warnings, const std::string& parameterName);

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
