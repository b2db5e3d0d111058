/*
 * Tests the preset validator by building presets in memory, running the checks into separate error
 * and warning reports, and comparing the issues as "code:message" strings or as bare codes. The
 * table-driven tests apply a small change to a fresh preset per row, so a finding can be traced to
 * that change. A local helper runs the full validation and also hands back the changed flag and
 * the preset as the validator left it. Archive headers, name rules and variation lookups are
 * tested by calling their functions directly.
 */
#include "jucecorvanelib/src/sounddesign/validator/PresetChecks.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/MappedIdEditor.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"

#include "basictools/tests/helpers/TempTree.h"
#include "helpers/ValidatorFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::SoundDesignManager;
using namespace Corvane::JuceCorvaneLib::SoundDesignManager::test;

namespace
{

/// Every issue as "code:message", errors and warnings apart.
struct Findings
{
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    // Written by the validator through a reference; it starts as false so that a run that leaves
    // it alone reads as unchanged.
    bool changed = false;
    // The preset after validation, which lets a test see edits made in place, such as the trimmed
    // comment.
    PresetData preset;
};

// Reduces "code:message" entries to their codes. std::stoi stops at the colon, so "22:Invalid
// Type" gives 22; an entry that does not begin with a number would throw. Order and repeats are
// kept, so two issues of code 10 give {10, 10}.
std::vector<std::int32_t> Codes(const std::vector<std::string>& list)
{
    std::vector<std::int32_t> codes;
    for (const std::string& entry : list)
        codes.push_back(std::stoi(entry));
    return codes;
}

// Runs the whole validation on a copy, so the caller's preset keeps its untrimmed comment and can
// be changed and validated again. With the default pack list only "Concert" is a known pack; a
// test that uses another pack must pass it or expect code 25.
Findings Validate(PresetData preset, const std::vector<std::string>& packs = {"Concert"},
                  bool productIsEffect = false)
{
    PresetValidationReport errors;
    PresetValidationReport warnings;
    Findings findings;
    const std::int32_t instrument = preset.id.instrumentId;
    // The taxonomy follows the preset's own instrument, so a case that changes instrumentId is
    // judged by that instrument's types and characteristics.
    ValidatePreset(errors, warnings, preset, TypeSubtypesFor(instrument), CharacteristicCategoriesFor(instrument),
                   packs, findings.changed, productIsEffect);
    findings.errors = ListIssues(errors);
    findings.warnings = ListIssues(warnings);
    findings.preset = preset;
    return findings;
}

using Change = std::function<void(PresetData&)>;
using Codes_ = std::vector<std::int32_t>;

} // namespace

// The result is the number read from the header, or -1 when none can be read. A header that
// differs before that number is reported as code 38 with the text that was found, while a wrong
// character in the number's place gives -1 with no issue.
TEST(PresetValidatorHeader, HeaderCases)
{
    TempTree tree;
    const std::string expected(kExpectedArchiveHeader);
    struct Case
    {
        // Also serves as the file name, which is why the expected messages contain tree.Path of
        // the same label.
        const char* label;
        std::string content;
        int result;
        std::vector<std::string> issues;
    };
    // Keeps the first 31 characters and replaces the one after them, which is where the number
    // stands: the expected header gives 5, this one 9.
    const std::string nine = expected.substr(0, 31) + "9";
    // This text has 37 characters, and the message is expected to quote the first 32, including
    // the blank after the "5". The "short" case has just 30 and is quoted whole.
    const std::string other = "22 serialization::archive 9 0 5 0 0 7";
    // In "cut at zero" a zero byte follows the first 20 characters, and the message ends there
    // although the file goes on.
    const std::vector<Case> cases = {
        {"ours", expected + " 0 0\n", 5, {}},
        {"nine", nine + " 1 2 3\n", 9, {}},
        {"other library", other + "\n", -1, {"38:" + tree.Path("other library") + " : " + other.substr(0, 32)}},
        {"short", "22 serialization::archive 10 0\n", -1,
         {"38:" + tree.Path("short") + " : 22 serialization::archive 10 0"}},
        {"no digit", expected.substr(0, 31) + "x\n", -1, {}},
        {"cut at zero", expected.substr(0, 20) + std::string(1, '\0') + "rest of the line!!\n", -1,
         {"38:" + tree.Path("cut at zero") + " : " + expected.substr(0, 20)}},
        {"empty", "", -1, {"38:" + tree.Path("empty") + " : "}},
    };
    for (const Case& c : cases)
    {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the check opens it. Binary mode keeps the zero byte and the line ends as
        // given.
        std::ofstream(tree.Path(c.label), std::ios::binary) << c.content;
        PresetValidationReport errors;
        EXPECT_EQ(CheckArchiveHeader(errors, tree.Path(c.label)), c.result) << c.label;
        EXPECT_EQ(ListIssues(errors), c.issues) << c.label;
    }
    PresetValidationReport errors;
    // A file that cannot be opened yields two issues: 34 for the file itself, then 38 with an
    // empty header text, as for an empty file.
    EXPECT_EQ(CheckArchiveHeader(errors, tree.Path("missing")), -1);
    EXPECT_EQ(ListIssues(errors), (std::vector<std::string>{"34:" + tree.Path("missing"), "38:" + tree.Path("missing") + " : "}));
}

TEST(PresetValidatorName, NameCases)
{
    struct Case
    {
        std::string name;
        std::int32_t instrument;
        // The name as found on disk, checked for forbidden characters separately from the name
        // stored in the preset.
        std::string disk;
        std::vector<std::string> issues;
    };
    // Exactly at the limit for instrument 73, so one more letter must fail. Instrument 66 has the
    // lower limit of 13, tested with 13 and 14 letters.
    const std::string n32(32, 'A');
    // The two escaped bytes are one accented letter in UTF-8. The same text is used as stored name
    // and as disk name, so code 30 is expected twice, tagged [PDATA] and [DISK]; "Lead/Bass" with
    // the disk name "Bass" gets only the [PDATA] one.
    const std::string accented = "Caf\xC3\xA9 Keys";
    const std::vector<Case> cases = {
        {n32, 73, n32, {}},
        {n32 + "B", 73, "Short", {"32:" + n32 + "B (32 characters max for instrument Tessaro3)"}},
        {std::string(13, 'A'), 66, "Short", {}},
        {std::string(14, 'A'), 66, "Short",
         {"32:" + std::string(14, 'A') + " (13 characters max for instrument " + GetInstrumentName(66, true) + ")"}},
        {accented, 73, accented, {"30:" + accented + " - [PDATA]", "30:" + accented + " - [DISK]"}},
        {"Lead/Bass", 73, "Bass", {"30:Lead/Bass - [PDATA]", "31:This  name is not allowed."}},
        {"", 73, "", {"31:This  name cannot be empty."}},
        {"Pad ", 73, "Pad", {"31:This  name cannot start or end with a space."}},
        {"COM1", 73, "COM1", {"31:This  name cannot be used because it's reserved by the system."}},
    };
    for (const Case& c : cases)
    {
        PresetData preset;
        preset.id.name = c.name;
        preset.id.instrumentId = c.instrument;
        PresetValidationReport errors;
        preset.ValidateName(errors, c.disk);
        EXPECT_EQ(ListIssues(errors), c.issues) << c.name;
        for (const auto& [code, issues] : errors.issues)
            EXPECT_TRUE(issues.front().path.empty()); // not tied to a preset file
    }
}

TEST(PresetValidatorChecks, CleanAndSuperseded)
{
    // The streamed front() is evaluated only when the expectation fails, that is when the list has
    // an element, so a passing run does not touch an empty vector.
    const Findings clean = Validate(CleanPreset());
    EXPECT_TRUE(clean.errors.empty()) << clean.errors.front();
    EXPECT_TRUE(clean.warnings.empty()) << clean.warnings.front();
    EXPECT_FALSE(clean.changed);

    // A superseded instrument gets nothing, whatever the preset holds.
    PresetData old;
    old.id.instrumentId = 28;
    // The underscore, the blank after the parenthesis and the favourite flag each give an error on
    // instrument 73 in the findings table, so empty lists here show that the instrument alone
    // stops the checks.
    old.id.name = "bad_name ( x";
    old.id.isFavorite = true;
    const Findings superseded = Validate(old, {});
    EXPECT_TRUE(superseded.errors.empty());
    EXPECT_TRUE(superseded.warnings.empty());
    EXPECT_FALSE(superseded.changed);
}

// Each row lists all codes its change produces, so a missing finding and an additional one both
// fail. The rows also fix limits: a pack name of 24 characters passes the length check and one of
// 25 gets code 21.
TEST(PresetValidatorChecks, FindingsTable)
{
    struct Case
    {
        const char* label;
        Change change;
        // Must be in ascending order with repeats written out, because it is compared as a whole
        // with the codes in report order.
        Codes_ errors;
        Codes_ warnings;
    };
    // The known packs here are just "Concert", so every row that renames the pack carries code 25
    // beside the code it is about: "My_Pack" gives 6 for the underscore and 25 for the unknown
    // pack.
    const std::vector<Case> cases = {
        // Identity flags and mode.
        {"user", [](PresetData& p) { p.id.isFactory = false; }, {8}, {}},
        {"favourite", [](PresetData& p) { p.id.isFavorite = true; }, {9}, {}},
        // Taxonomy.
        {"unknown type", [](PresetData& p) { p.id.type = "Banjo"; }, {22}, {}},
        {"subtype of another type", [](PresetData& p) { p.id.subtype = "Solo Lead"; }, {11}, {}},
        {"no subtype", [](PresetData& p) { p.id.subtype.clear(); }, {11}, {}},
        {"template without subtype", [](PresetData& p) { p.id.type = "Template"; p.id.subtype.clear(); }, {}, {}},
        {"designer", [](PresetData& p) { p.id.soundDesigner = "Somebody"; }, {23}, {}},
        {"empty designer", [](PresetData& p) { p.id.soundDesigner.clear(); }, {23}, {}},
        {"artist", [](PresetData& p) { p.id.artist = "Nobody"; }, {24}, {}},
        {"known artist", [](PresetData& p) { p.id.artist = "Ondine Rask"; }, {}, {}},
        {"tribute without artist", [](PresetData& p) { p.id.pack = "Keys Tribute"; }, {24, 25}, {}},
        {"unknown style", [](PresetData& p) { p.id.characteristics["Styles"].push_back("Soggy"); }, {10}, {}},
        {"unknown category", [](PresetData& p) { p.id.characteristics["Moods"] = {"Bright"}; }, {10}, {}},
        {"no characteristics", [](PresetData& p) { p.id.characteristics.clear(); }, {}, {10}},
        {"empty characteristics", [](PresetData& p) { p.id.characteristics = {{"Styles", {}}}; }, {}, {10}},
        // Default presets.
        {"default template", [](PresetData& p) {
             // Empty categories bring no code 10 here, neither as error nor as warning, whereas
             // the "empty characteristics" row gets the warning for a preset with another name.
             p.id.name = "Default"; p.id.type = "Template"; p.id.subtype.clear();
             p.id.characteristics = {{"Styles", {}}, {"Genres", {}}}; }, {}, {}},
        {"default with styles", [](PresetData& p) {
             // Two filled categories give code 10 twice. The next row keeps only the clean
             // preset's "Styles" and gets it once, along with 11 for its subtype and 22 for its
             // type.
             p.id.name = "Default"; p.id.type = "Template"; p.id.subtype.clear();
             p.id.characteristics = {{"Styles", {"Bright"}}, {"Genres", {"80s"}}}; }, {10, 10}, {}},
        {"default of a type", [](PresetData& p) { p.id.name = "Default"; }, {10, 11, 22}, {}},
        // Pack.
        {"other pack", [](PresetData& p) { p.id.pack = "Stage"; }, {25}, {}},
        {"pack words", [](PresetData& p) { p.id.pack = "my Pack"; }, {18, 25}, {}},
        {"pack small words", [](PresetData& p) { p.id.pack = "Sounds of the Deep"; }, {25}, {}},
        {"pack underscore", [](PresetData& p) { p.id.pack = "My_Pack"; }, {6, 25}, {}},
        {"pack of 24", [](PresetData& p) { p.id.pack = std::string(24, 'P'); }, {25}, {}},
        {"pack of 25", [](PresetData& p) { p.id.pack = std::string(25, 'P'); }, {21, 25}, {}},
        // Data parameters.
        {"reserved state", [](PresetData& p) {
             // Two matching keys still give a single warning.
             p.textValues["A__STATE__RESERVED__"] = "x"; p.textValues["B__STATE__RESERVED__"] = "y"; }, {}, {15}},
        // Comment.
        {"one character", [](PresetData& p) { p.id.comment = " x "; }, {}, {20}},
        {"short", [](PresetData& p) { p.id.comment = "Soft pad"; }, {}, {1, 19}},
        {"small first letter", [](PresetData& p) { p.id.comment = "soft pad with light attack, slow release."; }, {}, {0}},
        {"digit first", [](PresetData& p) { p.id.comment = "80s style brass with a gated reverb tail."; }, {}, {}},
        {"question", [](PresetData& p) { p.id.comment = "\t Who needs a longer comment than this?\n"; }, {}, {}},
        // Name.
        {"opening blank", [](PresetData& p) { p.id.name = "Pad ( Soft)"; }, {2}, {}},
        {"closing blank", [](PresetData& p) { p.id.name = "Pad (Soft )"; }, {3}, {}},
        {"underscore", [](PresetData& p) { p.id.name = "Pad_Soft"; }, {4}, {}},
        {"small word first", [](PresetData& p) { p.id.name = "deep Bass"; }, {5}, {}},
        {"wAh", [](PresetData& p) { p.id.name = "wAh Bass"; }, {}, {}},
        {"dB", [](PresetData& p) { p.id.name = "dB Killer"; }, {}, {}},
        {"d'", [](PresetData& p) { p.id.name = "d'Amour Keys"; }, {}, {}},
        {"parenthesis", [](PresetData& p) { p.id.name = "(kick) Bass"; }, {}, {}},
        {"small words", [](PresetData& p) { p.id.name = "Keys of the Night"; }, {}, {}},
        {"brand word", [](PresetData& p) { p.id.name = "My QuorVex Lead"; }, {29}, {}},
        {"brand exempt", [](PresetData& p) { p.id.name = "Quorvex Drift"; }, {}, {}},
        // Hardware mappings.
        {"hardware", [](PresetData& p) { p.paramValues["_Slot2_HardwareMappingChanged"] = 1.0f; }, {16}, {}},
        {"hardware off", [](PresetData& p) { p.paramValues["HardwareMappingChanged"] = 0.0f; }, {}, {}},
    };
    for (const Case& c : cases)
    {
        // A fresh preset per row keeps one row's change from leaking into the next.
        PresetData preset = CleanPreset();
        c.change(preset);
        const Findings findings = Validate(preset);
        EXPECT_EQ(Codes(findings.errors), c.errors) << c.label;
        EXPECT_EQ(Codes(findings.warnings), c.warnings) << c.label;
    }
}

TEST(PresetValidatorChecks, MessagesAndChangedFlag)
{
    PresetData preset = CleanPreset();
    // Several faults at once show that the checks do not stop at the first one. Clearing the
    // factory flag also turns the second part of the display path from "Factory" into "User".
    preset.id.isFactory = false;
    preset.id.isFavorite = true;
    preset.id.pack = "Stage";
    preset.id.comment = "  Soft pad\t";
    const Findings findings = Validate(preset);
    const std::string display = "Tessaro3/User/Stage/Warm Grand";
    // The order is that of the codes, 8, 9, 25, not the order in which the fields were changed.
    EXPECT_EQ(findings.errors,
              (std::vector<std::string>{"8:" + display, "9:" + display, "25:Stage for file " + display}));
    EXPECT_TRUE(findings.changed);
    EXPECT_EQ(findings.preset.id.comment, "Soft pad"); // trimmed in place
    EXPECT_EQ(findings.warnings, (std::vector<std::string>{"1:" + display, "19:" + display}));

    struct Case
    {
        const char* label;
        Change change;
        bool changed;
    };
    // An error alone does not set the flag: "bad_name" leaves it false. An unknown pack sets it
    // for instrument 73, but not for instrument 22 or for a single preset of instrument 26.
    const std::vector<Case> cases = {
        {"user", [](PresetData& p) { p.id.isFactory = false; }, true},
        {"favourite", [](PresetData& p) { p.id.isFavorite = true; }, true},
        {"pack", [](PresetData& p) { p.id.pack = "Other"; }, true},
        {"pack of instrument 22", [](PresetData& p) { p.id.instrumentId = 22; p.id.pack = "Other"; }, false},
        {"pack of a single preset of 26", [](PresetData& p) { p.id.instrumentId = 26; p.id.pack = "Other"; }, false},
        {"pack of a multi preset of 26", [](PresetData& p) {
             // Mode 1 makes it a multi preset, to which the exception for instrument 26 does not
             // apply.
             p.id.instrumentId = 26; p.id.mode = 1; p.id.pack = "Other"; }, true},
        {"name", [](PresetData& p) { p.id.name = "bad_name"; }, false},
    };
    for (const Case& c : cases)
    {
        PresetData changedPreset = CleanPreset();
        c.change(changedPreset);
        EXPECT_EQ(Validate(changedPreset).changed, c.changed) << c.label;
    }

    // A legacy bank stands as a pack of single presets of instrument 26 only.
    PresetData legacy = CleanPreset();
    legacy.id.instrumentId = 26;
    // "BASS" is not in the default pack list, so the empty result comes from the rule for legacy
    // banks and not from the list.
    legacy.id.pack = "BASS";
    EXPECT_EQ(Codes(Validate(legacy).errors), Codes_{});
    legacy.id.mode = 1;
    EXPECT_EQ(Codes(Validate(legacy).errors), Codes_{25});

    // The type, subtype and characteristics messages.
    PresetData taxonomy = CleanPreset();
    taxonomy.id.subtype = "Solo Lead";
    // "Bright" is accepted and "Soggy" is not, so one message is expected, naming the category and
    // the value as "Styles|Soggy".
    taxonomy.id.characteristics = {{"Styles", {"Bright", "Soggy"}}};
    EXPECT_EQ(Validate(taxonomy).errors,
              (std::vector<std::string>{"10:Styles|Soggy for file Tessaro3/Factory/Concert/Warm Grand",
                                        "11:Invalid SubType Solo Lead [Type:Rivoz] for file "
                                        "Tessaro3/Factory/Concert/Warm Grand"}));
    PresetData tribute = CleanPreset();
    tribute.id.pack = "Keys Tribute";
    // Passing the tribute pack as known removes code 25, which leaves the missing artist as the
    // only error. The findings table has the same preset without this list and expects both.
    EXPECT_EQ(Validate(tribute, {"Keys Tribute"}).errors,
              (std::vector<std::string>{"24:Tribute pack Keys Tribute have empty Tribute Artist for "
                                        "fileTessaro3/Factory/Keys Tribute/Warm Grand"}));
    // A known artist may carry a tribute pack.
    tribute.id.artist = "Ondine Rask";
    EXPECT_EQ(Validate(tribute, {"Keys Tribute"}).errors, std::vector<std::string>{});
}

TEST(PresetValidatorChecks, DefaultPresetTypeFollowsTheProduct)
{
    // An instrument product's Default preset must be a Template; an effect product's may carry
    // any type.
    struct Case
    {
        bool productIsEffect;
        Codes_ errors;
    };
    // Only code 22 depends on the product. Codes 10 and 11 remain for an effect, because the clean
    // preset still has a style and a subtype.
    const Case cases[] = {{false, {10, 11, 22}}, {true, {10, 11}}};
    for (const Case& c : cases)
    {
        PresetData preset = CleanPreset();
        preset.id.name = "Default";
        EXPECT_EQ(Codes(Validate(preset, {"Concert"}, c.productIsEffect).errors), c.errors) << c.productIsEffect;
    }
}

TEST(PresetValidatorChecks, MessagesOfEachCheck)
{
    const std::string display = "Tessaro3/Factory/Concert/Warm Grand";
    struct Case
    {
        const char* label;
        Change change;
        // The packs passed as known. Rows about the form of a pack name list that same name, so
        // the unknown-pack error stays out of the result.
        std::vector<std::string> packs;
        std::vector<std::string> errors;   // among the errors
        std::vector<std::string> warnings; // among the warnings
    };
    // Expected entries are searched one by one, so their order within a row is free: the "default
    // preset" row names 22 before 11 and 10. The "pack length" row uses 25 letters, one more than
    // the limit its message states.
    const std::vector<Case> cases = {
        {"type", [](PresetData& p) { p.id.type = "Nope"; }, {"Concert"}, {"22:Invalid Type Nope for file " + display}, {}},
        {"designer", [](PresetData& p) { p.id.soundDesigner = "Nobody"; }, {"Concert"},
         {"23:Invalid Sound Designer Nobody for file " + display}, {}},
        {"artist", [](PresetData& p) { p.id.artist = "Nobody"; }, {"Concert"},
         {"24:Invalid Tribute Artist Nobody for file " + display}, {}},
        {"default preset", [](PresetData& p) { p.id.name = "Default"; }, {"Concert"},
         {"22:Expected Type:Template for file Tessaro3/Factory/Concert/Default",
          "11:Expected empty Subtype for file Tessaro3/Factory/Concert/Default",
          "10:Expected empty characs for file Tessaro3/Factory/Concert/Default"},
         {}},
        {"no characteristic", [](PresetData& p) { p.id.characteristics.clear(); }, {"Concert"}, {},
         {"10:No characteristic on file " + display}},
        {"reserved state", [](PresetData& p) { p.textValues["A__STATE__RESERVED__"] = "x"; }, {"Concert"}, {},
         {"15:Data param __STATE__RESERVED__ found for file " + display}},
        {"later pack word", [](PresetData& p) { p.id.pack = "My pack"; }, {"My pack"},
         {"18:Pack My pack for file Tessaro3/Factory/My pack/Warm Grand"}, {}},
        {"pack underscore", [](PresetData& p) { p.id.pack = "My_Pack"; }, {"My_Pack"}, {"6:My_Pack"}, {}},
        {"brand word", [](PresetData& p) { p.id.name = "Quorvex Lead"; }, {"Concert"}, {"29:Quorvex Lead"}, {}},
        {"pack length", [](PresetData& p) { p.id.pack = "Abcdefghijklmnopqrstuvwxy"; }, {"Abcdefghijklmnopqrstuvwxy"},
         {"21:24 characters max for instrument " + GetInstrumentNameForIndex(73)}, {}},
        {"hardware mappings", [](PresetData& p) { p.paramValues["HardwareMappingChanged"] = 1.0f; }, {"Concert"},
         {"16:SNV mappings changed in preset " + display}, {}},
    };
    for (const Case& c : cases)
    {
        PresetData preset = CleanPreset();
        c.change(preset);
        const Findings findings = Validate(preset, c.packs);
        // Only presence is checked here; further findings in the same run do not fail the row. The
        // findings table covers the complete lists of codes.
        for (const std::string& entry : c.errors)
            EXPECT_NE(std::find(findings.errors.begin(), findings.errors.end(), entry), findings.errors.end())
                << c.label << ": " << entry;
        for (const std::string& entry : c.warnings)
            EXPECT_NE(std::find(findings.warnings.begin(), findings.warnings.end(), entry), findings.warnings.end())
                << c.label << ": " << entry;
    }
}

TEST(PresetValidatorChecks, MessagesThatNameOnlyThePreset)
{
    struct Case
    {
        const char* label;
        Change change;
        std::int32_t code;
        bool error; // else a warning
    };
    const std::vector<Case> cases = {
        {"opening blank", [](PresetData& p) { p.id.name = "Pad ( Soft)"; }, 2, true},
        {"closing blank", [](PresetData& p) { p.id.name = "Pad (Soft )"; }, 3, true},
        {"underscore", [](PresetData& p) { p.id.name = "Pad_Soft"; }, 4, true},
        {"small word first", [](PresetData& p) { p.id.name = "deep Bass"; }, 5, true},
        {"variation", [](PresetData& p) {
             // The parameter value 0.6 selects the second variation, index 1, while the preset
             // stores index 0, so the two disagree.
             p.id.instrumentId = 20; p.paramValues["Variations"] = 0.6f; p.id.instrumentVariation = 0; }, 7, true},
        {"single-mode host", [](PresetData& p) {
             // Instrument 60 with a part but in mode 0 is what code 35 reports.
             p.id.instrumentId = 60; p.id.mode = 0; p.id.instrumentPart1 = 73; }, 35, true},
        {"one character comment", [](PresetData& p) { p.id.comment = " x "; }, 20, false},
        {"small first letter", [](PresetData& p) { p.id.comment = "soft pad with light attack, slow release."; }, 0, false},
    };
    for (const Case& c : cases)
    {
        PresetData preset = CleanPreset();
        c.change(preset);
        // Built after the change, so a renamed preset or another instrument shows up in the
        // expected path as well.
        const std::string entry = std::to_string(c.code) + ":" + DisplayPath(preset.id);
        const Findings findings = Validate(preset);
        const std::vector<std::string>& list = c.error ? findings.errors : findings.warnings;
        EXPECT_NE(std::find(list.begin(), list.end(), entry), list.end()) << c.label << ": " << entry;
    }

    // The subtype of a single preset of instrument 26 is not checked; that of a multi one is.
    PresetData legacy = CleanPreset();
    legacy.id.instrumentId = 26;
    legacy.id.pack = "BASS";
    legacy.id.subtype = "Solo Lead";
    // Neither the subtype nor the pack "BASS" is reported in single mode; switching the mode below
    // brings up both, as 11 and 25.
    EXPECT_EQ(Codes(Validate(legacy).errors), Codes_{});
    legacy.id.mode = 1;
    EXPECT_EQ(Codes(Validate(legacy).errors), (Codes_{11, 25}));
}

TEST(PresetValidatorChecks, CommentOfIndexedInstrument)
{
    PresetData preset = CleanPreset();
    preset.id.instrumentId = 26;
    // The same text passes for instrument 26 and gets code 0 for instrument 73, where the opening
    // character counts. It is long enough to keep the length warnings 1 and 19 out of the result.
    preset.id.comment = ".IN a long enough comment for the bank.";
    EXPECT_TRUE(Validate(preset).warnings.empty());
    preset.id.instrumentId = 73;
    EXPECT_EQ(Codes(Validate(preset).warnings), Codes_{0});
}

TEST(PresetValidatorChecks, MacroBoundsAndParts)
{
    const std::string unassigned = EncodeMappedId(-1);
    PresetData preset = CleanPreset();
    preset.textValues["Macro1_Mapped1"] = unassigned; // mapped or not, its bounds count
    // The bounds have a small tolerance: 1.000009 and -0.000009 pass, while 1.00002 is reported.
    preset.paramValues["Macro1_MinValue1"] = 1.000009f;
    preset.paramValues["Macro1_MaxValue1"] = 1.00002f;
    preset.paramValues["Macro2_MinValue1"] = 7.0f; // no mapping entry: not checked
    // Index 36 shows that the scan reaches well beyond the first mapping of a macro.
    preset.textValues["Macro3_Mapped36"] = unassigned;
    preset.paramValues["Macro3_MinValue36"] = -0.000009f;
    // Comparisons with NaN are false, so a plain "below 0 or above 1" test would let it through;
    // the expected warning makes sure it is caught.
    preset.paramValues["Macro3_MaxValue36"] = std::numeric_limits<float>::quiet_NaN();
    const Findings findings = Validate(preset);
    EXPECT_EQ(findings.warnings,
              (std::vector<std::string>{"12:Macro1_MaxValue1 1.000020 in Tessaro3/Factory/Concert/Warm Grand",
                                        "12:Macro3_MaxValue36 nan in Tessaro3/Factory/Concert/Warm Grand"}));

    // The host multi: its parts' macro bounds, its part switches and its main-slot macros.
    PresetData multi = CleanPreset();
    multi.id.instrumentId = 60;
    multi.id.mode = 1;
    multi.id.instrumentPart1 = 73;
    multi.textValues["_Slot2_Macro4_Mapped2"] = unassigned;
    multi.paramValues["_Slot2_Macro4_MinValue2"] = 2.0f;
    // Exactly 0.5 counts as off and gives code 14 for part 1, while 0.51 counts as on, so part 2
    // is not reported.
    multi.paramValues["Part1_OnOff"] = 0.5f;
    multi.paramValues["Part2_OnOff"] = 0.51f;
    // A real mapping on the main slot gives code 13. The two entries after it count as unassigned
    // and must not add to it.
    multi.textValues["Macro1_Mapped3"] = EncodeMappedId(12);
    multi.textValues["Macro2_Mapped1"] = unassigned;
    // The explicit length is needed because the literal contains a zero byte, at which the string
    // would otherwise end.
    multi.textValues["Macro2_Mapped2"] = std::string("\x05\x00", 2); // too short: unassigned
    const std::string display = DisplayPath(multi.id);
    const Findings found = Validate(multi);
    EXPECT_EQ(found.warnings,
              (std::vector<std::string>{"12:_Slot2_Macro4_MinValue2 2.000000 in " + display}));
    EXPECT_EQ(found.errors, (std::vector<std::string>{"13:Macro1_Mapped3 mapped in " + display,
                                                      "14:Part 1 should be ON in " + display}));

    // Both parts set: a two-part preset keeps its macros on the main slot.
    multi.id.instrumentPart2 = 73;
    EXPECT_EQ(Codes(Validate(multi).errors), Codes_{14});
    // A single-mode host preset.
    multi.id.mode = 0;
    // Both parts are still set, yet code 13 returns: the exemption for main-slot macros needs the
    // multi mode as well as two parts.
    EXPECT_EQ(Codes(Validate(multi).errors), (Codes_{13, 14, 35}));
}

TEST(PresetValidatorChecks, Variations)
{
    // Instrument 20 selects "Stereo" or "Mono" with its "Variations" parameter.
    struct Case
    {
        const char* label;
        Change change;
        // The expected answers for slot 0, the preset's own instrument, and slot 1, its first
        // part. Slot 2 has no variation to compare in these rows, so the loop expects true for it
        // throughout.
        bool consistent0;
        bool consistent1;
    };
    // Of the two variations, 0.6 selects index 1, so a stored 1 agrees and a stored 0 does not.
    // The value 4.0 is clamped to the last index, again 1. With no parameter at all, a stored 0 is
    // inconsistent for instrument 20.
    const std::vector<Case> cases = {
        {"mono", [](PresetData& p) { p.paramValues["Variations"] = 0.6f; p.id.instrumentVariation = 1; }, true, true},
        {"stored stereo", [](PresetData& p) { p.paramValues["Variations"] = 0.6f; p.id.instrumentVariation = 0; }, false, true},
        {"clamped", [](PresetData& p) { p.paramValues["Variations"] = 4.0f; p.id.instrumentVariation = 1; }, true, true},
        {"no parameter", [](PresetData& p) { p.id.instrumentVariation = 0; }, false, true},
        {"part", [](PresetData& p) {
             // A part reads its parameter under the "_Slot1_" prefix. Instrument 0 leaves slot 0
             // with nothing to compare, so only slot 1 decides.
             p.id.instrumentId = 0; p.id.instrumentPart1 = 20; p.id.instrumentPart1VariationIdx = 1;
             p.paramValues["_Slot1_Variations"] = 0.9f; }, true, true},
        {"part stored wrong", [](PresetData& p) {
             p.id.instrumentId = 0; p.id.instrumentPart1 = 20; p.id.instrumentPart1VariationIdx = 0;
             p.paramValues["_Slot1_Variations"] = 0.9f; }, true, false},
        {"two-part without its part identity", [](PresetData& p) {
             // In a two-part preset the index stored in the id is not enough: it is 1 and matches
             // the parameter, but without an entry in parts slot 1 is inconsistent.
             p.id.instrumentId = 60; p.id.mode = 1; p.id.instrumentPart1 = 20; p.id.instrumentPart2 = 73;
             p.id.instrumentPart1VariationIdx = 1; p.paramValues["_Slot1_Variations"] = 0.9f; }, true, false},
        {"two-part with its part identity", [](PresetData& p) {
             p.id.instrumentId = 60; p.id.mode = 1; p.id.instrumentPart1 = 20; p.id.instrumentPart2 = 73;
             p.id.instrumentPart1VariationIdx = 1; p.paramValues["_Slot1_Variations"] = 0.9f;
             // The first entry of parts belongs to slot 1, and its index of 1 matches the value
             // 0.9.
             p.parts.resize(2); p.parts[0].instrumentVariation = 1; }, true, true},
    };
    for (const Case& c : cases)
    {
        PresetData preset;
        // Set before the change is applied, so that rows about parts can replace it.
        preset.id.instrumentId = 20;
        c.change(preset);
        EXPECT_EQ(preset.IsVariationConsistent(0), c.consistent0) << c.label;
        EXPECT_EQ(preset.IsVariationConsistent(1), c.consistent1) << c.label;
        EXPECT_TRUE(preset.IsVariationConsistent(2)) << c.label;
    }
    EXPECT_TRUE(IsVariationIndexValid(0, -1));
    EXPECT_TRUE(IsVariationIndexValid(73, 99)); // no variations
    // Instrument 20 has two variations, so 0 and 1 are its valid indices, and 2 and -1 lie just
    // outside on either side.
    EXPECT_TRUE(IsVariationIndexValid(20, 1));
    EXPECT_FALSE(IsVariationIndexValid(20, 2));
    EXPECT_FALSE(IsVariationIndexValid(20, -1));

    PresetData inconsistent = CleanPreset();
    // The main instrument 73 has no variations, so code 7 can only come from slot 2. This shows
    // that the full validation also looks at the second part.
    inconsistent.id.instrumentPart2 = 20;
    inconsistent.id.instrumentPart2VariationIdx = 0;
    inconsistent.paramValues["_Slot2_Variations"] = 0.7f;
    EXPECT_EQ(Codes(Validate(inconsistent).errors), Codes_{7});
}

TEST(PresetValidatorChecks, AMissingVariationParameterPassesOnlyForInstrument26OutsideTwoPartPresets)
{
    // The product's table gives instrument 26 no variations; a stand-in table gives it two, as
    // the legacy banks' instrument has them, beside instrument 20's.
    const std::map<std::int32_t, VariationInfo> variations = {
        {20, VariationInfo{"Variations", {"Stereo", "Mono"}, false}},
        {26, VariationInfo{"Voices", {"Ten", "Five"}, false}},
    };
    struct Case
    {
        const char* label;
        Change change;
        std::int32_t slot;
        bool consistent;
    };
    // Sets what makes a preset two-part here: instrument 60, multi mode and both parts filled. It
    // is declared before the table because one row's lambda captures it by reference and runs
    // later, in the loop.
    const auto twoPart = [](PresetData& p, std::int32_t part1) {
        p.id.instrumentId = 60;
        p.id.mode = 1;
        p.id.instrumentPart1 = part1;
        p.id.instrumentPart2 = 73;
    };
    // The first five rows have no variation parameter and differ only in instrument and placement.
    // Instrument 26 passes alone and as a part outside a two-part preset; instrument 20 fails in
    // both places.
    const std::vector<Case> cases = {
        {"26 alone", [](PresetData& p) { p.id.instrumentId = 26; }, 0, true},
        {"26 as part 1 of no two-part preset", [](PresetData& p) { p.id.instrumentId = 0; p.id.instrumentPart1 = 26; }, 1, true},
        {"26 as part 1 of a two-part preset", [&](PresetData& p) { twoPart(p, 26); }, 1, false},
        {"20 alone", [](PresetData& p) { p.id.instrumentId = 20; }, 0, false},
        {"20 as part 1 of no two-part preset", [](PresetData& p) { p.id.instrumentId = 0; p.id.instrumentPart1 = 20; }, 1, false},
        {"26 with its parameter", [](PresetData& p) {
             // Once the parameter is present, instrument 26 gets no leniency: 0.5 selects index 1
             // of two, so a stored 1 passes and the stored 0 of the next row fails.
             p.id.instrumentId = 26; p.id.instrumentVariation = 1; p.paramValues["Voices"] = 0.5f; }, 0, true},
        {"26 with its parameter, stored wrong", [](PresetData& p) {
             p.id.instrumentId = 26; p.id.instrumentVariation = 0; p.paramValues["Voices"] = 0.5f; }, 0, false},
    };
    for (const Case& c : cases)
    {
        PresetData preset;
        c.change(preset);
        EXPECT_EQ(preset.IsVariationConsistent(c.slot, &variations), c.consistent) << c.label;
    }
    // Without the stand-in, instrument 26 has no variation to check.
    PresetData product;
    twoPart(product, 26);
    // The same two-part preset fails in the table above; here it passes because the default table
    // lists no variations for instrument 26.
    EXPECT_TRUE(product.IsVariationConsistent(1));
    EXPECT_TRUE(IsVariationIndexValid(26, 1, &variations));
    EXPECT_FALSE(IsVariationIndexValid(26, 2, &variations));
    // Index 2 is out of range in the two-entry table but accepted by the default one, where there
    // is no list to exceed.
    EXPECT_TRUE(IsVariationIndexValid(26, 2));
}
