/*
 * Applies extra rules to a preset according to its instrument and words their findings.
 * ApplyInstrumentRules looks up the instrument's id in a table of functions and runs the one it
 * finds, which passes its findings to the shared reporting helpers. These add an issue to the
 * report they are given, write a line to the log, or both. The built-in table has one entry, for
 * the host multi, and its rules only warn.
 */
#include "jucecorvanelib/src/sounddesign/validator/InstrumentRules.h"

#include "jucecorvanelib/src/sounddesign/validator/PresetChecks.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include "basictools/log/CLog.h"

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

namespace
{

void LogRuleLine(const std::string& line)
{
    CLog::GetInstance().Log("common", CLog::kWarning, line);
}

std::string InstrumentTag(const PresetData& preset)
{
    // The cast turns a negative id into a very large one, so the table lookup must cope with ids
    // it does not know.
    return "[" + GetInstrumentTableName(static_cast<std::uint32_t>(preset.id.instrumentId)) + "] " + preset.id.name;
}

} // namespace

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference.
const InstrumentRuleSets& BuiltInInstrumentRuleSets()
{
    static const InstrumentRuleSets ruleSets = {
        {kHostMultiInstrumentId,
         [](PresetValidationReport&, PresetValidationReport& warnings, PresetData& preset, bool&) {
             // Errors and the changed flag are not passed on, as these rules neither correct the
             // preset nor raise errors.
             CheckSonariumMultiRules(warnings, preset);
         }},
    };
    return ruleSets;
}

void ApplyInstrumentRules(PresetValidationReport& errors, PresetValidationReport& warnings, PresetData& preset,
                          bool& changed, const InstrumentRuleSets& ruleSets)
{
    const auto ruleSet = ruleSets.find(preset.id.instrumentId);
    // An id without an entry means no extra rules. The second test is needed because calling an
    // empty std::function throws.
    if (ruleSet != ruleSets.end() && ruleSet->second)
        ruleSet->second(errors, warnings, preset, changed);
}

// Adds the separator and the closing period itself, so the text comes without one: "x" becomes
// "[tag] name - x." in both the log and the report.
void AddGuideline(PresetValidationReport& report, const PresetData& preset, const std::string& text)
{
    const std::string message = InstrumentTag(preset) + " - " + text + ".";
    LogRuleLine(message);
    report.AddIssueForPreset(kIssueGuideline, message, preset);
}

// Files under the same code as a guideline; the wording and the report the caller picks tell the
// two apart.
void AddRuleFailure(PresetValidationReport& report, const PresetData& preset, const std::string& text)
{
    const std::string message = InstrumentTag(preset) + " (failed). " + text + ".";
    LogRuleLine(message);
    report.AddIssueForPreset(kIssueGuideline, message, preset);
}

// Sets the flag and never clears it, so one flag can collect the corrections of several rules. No
// issue is added; the log line is the sole trace.
void ReportCorrection(const std::string& tag, const PresetData& preset, bool& changed)
{
    LogRuleLine("[" + tag + "] " + preset.id.name + " (modified)");
    changed = true;
}

void ReportUninterpretedSetting(PresetValidationReport& warnings, const std::string& tag, const PresetData& preset)
{
    warnings.AddIssueForPreset(kIssueUninterpretedSetting, "[" + tag + "] " + preset.id.name, preset);
}

void ReportFailedCorrection(PresetValidationReport& errors, const std::string& tag, const PresetData& preset)
{
    errors.AddIssueForPreset(kIssueAlgorithm, "[" + tag + "] " + preset.id.name, preset);
}

std::string GetDataParamText(const PresetData& preset, const std::string& key)
{
    const auto value = preset.textValues.find(key);
    if (value == preset.textValues.end())
        return {};
    // Cuts at the first zero byte, so a value padded with zeros, or made up of them, compares like
    // a plain string. Without a zero byte find returns npos and the whole value is kept.
    return value->second.substr(0, value->second.find('\0'));
}

// Warns about macros that have a name but no destination, then about effects that are switched
// off. The instrument is tested again here because the function can also be called without the
// rule table.
void CheckSonariumMultiRules(PresetValidationReport& warnings, const PresetData& preset)
{
    if (preset.id.instrumentId != kHostMultiInstrumentId)
        return;
    // The macro parameters of a multi without two parts carry the slot's prefix: macro 2,
    // destination 3 is then "_Slot1_Macro2_Mapped3". The macro names have no prefix in either
    // case.
    const std::string prefix = preset.id.IsTwoPartMulti() ? "" : "_Slot1_";
    for (int macro = 1; macro <= 4; ++macro)
    {
        const std::string number = std::to_string(macro);
        if (GetDataParamText(preset, "__Macro" + number + "_Name").empty())
            continue;
        bool assigned = false;
        // One assigned destination is enough, so the search ends at the first.
        for (int destination = 1; destination <= 4 && !assigned; ++destination)
            assigned = IsMacroDestinationAssigned(preset, prefix + "Macro" + number + "_Mapped" + std::to_string(destination));
        if (!assigned)
            AddGuideline(warnings, preset, "Macro " + number + " has a defined name but no assigned paramaters");
    }
    for (const char* parameter : {"FX1_OnOff", "FX2_OnOff", "MasterDelay_OnOff", "MasterReverb_OnOff"})
        ReportSwitchOff(preset, warnings, parameter);
}

void ReportSwitchOff(const PresetData& preset, PresetValidationReport& warnings, const std::string& parameterName)
{
    const auto parameter = preset.paramValues.find(parameterName);
    // A missing parameter is not reported, and just an exact zero counts as off. The text's own
    // colon follows the separator, giving "[tag] name - : FX1_OnOff is OFF."
    if (parameter != preset.paramValues.end() && parameter->second == 0.0f)
        AddGuideline(warnings, preset, ": " + parameterName + " is OFF");
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
