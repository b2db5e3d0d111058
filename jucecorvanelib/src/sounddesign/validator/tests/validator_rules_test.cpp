#include "jucecorvanelib/src/sounddesign/validator/InstrumentRules.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/MappedIdEditor.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::SoundDesignManager;

namespace
{

std::vector<std::string> Messages(const PresetValidationReport& report, std::int32_t code)
{
    std::vector<std::string> messages;
    if (report.issues.count(code) != 0)
        for (const ValidationIssue& issue : report.issues.at(code))
            messages.push_back(issue.message);
    return messages;
}

PresetData HostMulti()
{
    PresetData preset;
    preset.id.name = "Night Layers";
    preset.id.pack = "Concert";
    preset.id.instrumentId = kHostMultiInstrumentId;
    preset.id.mode = 1;
    preset.id.instrumentPart1 = 73;
    return preset;
}

} // namespace

TEST(PresetValidatorRules, HostMultiGuidelines)
{
    const std::string unassigned = EncodeMappedId(-1);
    PresetData preset = HostMulti();
    // Macro 1: named and assigned on part 1. Macro 2: named, only -1 and a short value among its
    // first four destinations, an assignment at the fifth. Macro 3: assigned, not named.
    preset.textValues["__Macro1_Name"] = "Brightness";
    preset.textValues["_Slot1_Macro1_Mapped2"] = EncodeMappedId(40);
    preset.textValues["__Macro2_Name"] = std::string("Timbre\0junk", 11);
    preset.textValues["_Slot1_Macro2_Mapped1"] = unassigned;
    preset.textValues["_Slot1_Macro2_Mapped3"] = std::string("\x07\x00", 2);
    preset.textValues["_Slot1_Macro2_Mapped5"] = EncodeMappedId(3);
    preset.textValues["_Slot1_Macro3_Mapped1"] = EncodeMappedId(3);
    preset.textValues["__Macro4_Name"] = std::string("\0hidden", 7); // empty up to its zero byte
    preset.paramValues["FX1_OnOff"] = 1.0f;
    preset.paramValues["MasterReverb_OnOff"] = 0.0f;
    preset.paramValues["FX2_OnOff"] = 0.0f;

    const std::string tag = "[" + GetInstrumentTableName(kHostMultiInstrumentId) + "] Night Layers - ";
    const std::vector<std::string> expected = {
        tag + "Macro 2 has a defined name but no assigned paramaters.",
        tag + ": FX2_OnOff is OFF.",
        tag + ": MasterReverb_OnOff is OFF.",
    };
    const auto keys = preset.paramValues.size();
    LogCapture log({"common"});
    PresetValidationReport errors;
    PresetValidationReport warnings;
    bool changed = false;
    ApplyInstrumentRules(errors, warnings, preset, changed);
    EXPECT_EQ(Messages(warnings, 17), expected);
    EXPECT_TRUE(errors.issues.empty());
    EXPECT_FALSE(changed);
    EXPECT_EQ(preset.paramValues.size(), keys); // the switches are looked up, not created
    for (const std::string& message : expected)
        EXPECT_EQ(log.CountMessage("common", CLog::kWarning, message), 1u) << message;

    // A two-part preset keeps its assignments without prefix.
    preset.id.instrumentPart2 = 73;
    preset.paramValues.clear();
    preset.textValues["Macro1_Mapped4"] = EncodeMappedId(9);
    PresetValidationReport twoPart;
    CheckSonariumMultiRules(twoPart, preset);
    EXPECT_EQ(Messages(twoPart, 17), (std::vector<std::string>{tag + "Macro 2 has a defined name but no assigned paramaters."}));
    EXPECT_EQ(twoPart.issues.at(17).size(), 1u);

    // Other instruments have no rule set here.
    preset.id.instrumentId = 73;
    PresetValidationReport none;
    ApplyInstrumentRules(errors, none, preset, changed);
    EXPECT_TRUE(none.issues.empty());
}

TEST(PresetValidatorRules, TableOfRuleSets)
{
    // A rule set of its own instrument: a guideline, a failure, an unknown setting, a correction
    // that is checked again and failed.
    int runs = 0;
    const InstrumentRuleSets ruleSets = {
        {42, [&runs](PresetValidationReport& errors, PresetValidationReport& warnings, PresetData& preset, bool& changed) {
             ++runs;
             AddGuideline(warnings, preset, "Keep the filter open");
             AddRuleFailure(errors, preset, "Cutoff cannot be repaired");
             if (preset.paramValues["Mode"] > 3.0f) // created at 0 when missing, as rule sets read
                 ReportUninterpretedSetting(warnings, "ModeRule", preset);
             preset.paramValues["Volume"] = 0.5f;
             ReportCorrection("VolumeRule", preset, changed);
             if (preset.paramValues["Volume"] != 0.25f)
                 ReportFailedCorrection(errors, "VolumeRule", preset);
         }},
    };
    PresetData preset;
    preset.id.name = "Deep Cut";
    preset.id.instrumentId = 42;
    preset.paramValues["Mode"] = 7.0f;
    LogCapture log({"common"});
    PresetValidationReport errors;
    PresetValidationReport warnings;
    bool changed = false;
    ApplyInstrumentRules(errors, warnings, preset, changed, ruleSets);
    const std::string tag = "[" + GetInstrumentTableName(42) + "] Deep Cut";
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(changed);
    EXPECT_EQ(Messages(warnings, 17), (std::vector<std::string>{tag + " - Keep the filter open."}));
    EXPECT_EQ(Messages(warnings, 41), (std::vector<std::string>{"[ModeRule] Deep Cut"}));
    EXPECT_EQ(Messages(errors, 17), (std::vector<std::string>{tag + " (failed). Cutoff cannot be repaired."}));
    EXPECT_EQ(Messages(errors, 42), (std::vector<std::string>{"[VolumeRule] Deep Cut"}));
    EXPECT_TRUE(log.HasMessage("common", CLog::kWarning, "[VolumeRule] Deep Cut (modified)"));
    EXPECT_TRUE(log.HasMessage("common", CLog::kWarning, tag + " (failed). Cutoff cannot be repaired."));
    // The issue after the correction carries the corrected preset.
    EXPECT_EQ(errors.issues.at(42).front().preset.paramValues.at("Volume"), 0.5f);

    // Another instrument: the rule set does not run.
    preset.id.instrumentId = 43;
    PresetValidationReport otherErrors;
    PresetValidationReport otherWarnings;
    bool otherChanged = false;
    ApplyInstrumentRules(otherErrors, otherWarnings, preset, otherChanged, ruleSets);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(otherChanged);
    EXPECT_TRUE(otherErrors.issues.empty());
    EXPECT_TRUE(otherWarnings.issues.empty());
}

TEST(PresetValidatorRules, DataParamText)
{
    PresetData preset;
    preset.textValues["a"] = std::string("ab\0cd", 5);
    preset.textValues["b"] = "plain";
    EXPECT_EQ(GetDataParamText(preset, "a"), "ab");
    EXPECT_EQ(GetDataParamText(preset, "b"), "plain");
    EXPECT_EQ(GetDataParamText(preset, "missing"), "");
    EXPECT_EQ(preset.textValues.size(), 2u);
}
