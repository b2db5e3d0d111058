/*
 * Drives a sound-design controller through checking a pack, repairing the issues found and saving
 * the repairs. LoadPack comes first, then ValidatePack fills mErrors and mWarnings with issues
 * grouped by code. A test copies an issue out, FixIssue changes the preset and path held in that
 * copy, and SaveFixedPreset carries the result over to the file, the database rows and the
 * remaining issues. FixPresets runs the repair and the save over a list as one task. The fixture's
 * manager stands in for the plug-in, with flags and hooks that the tests set before the call they
 * affect.
 */
#include "helpers/SoundDesignFixture.h"
#include "jucecorvanelib/src/PresetBrowser/Database.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
{
namespace
{
// Flattens a report into one code per issue, in the order the report holds its codes: one issue
// under 4 and two under 5 give {4, 5, 5}. Comparing the whole vector therefore checks the codes
// and their number together, and a code with an empty list adds nothing.
std::vector<std::int32_t> Codes(const PresetValidationReport& report)
{
    std::vector<std::int32_t> codes;
    for (const auto& [code, list] : report.issues)
        codes.insert(codes.end(), list.size(), code);
    return codes;
}

class ValidationTest : public SoundDesignFixture
{
protected:
    // Adds packs whose presets differ from a clean one in a chosen detail, so that the codes a
    // test expects can be traced to that detail.
    void ExtraPresets() override
    {
        // Without characteristics the preset draws warning 10 and no error, which lets a test see
        // warnings on their own.
        WriteCleanPreset(root, "Pack W", "Plain", true, kProductInstrumentId,
                         [](PresetData& p) { p.id.characteristics.clear(); });
        WriteCleanPreset(root, "Pack C", "Good", true);
        // Written as a good preset here; the test of the reports overwrites it with text that
        // cannot be read as a preset.
        WriteCleanPreset(root, "Pack C", "Broken", true);
        // The name breaks two rules at once: the underscore is issue 4 and the small "pad" is
        // issue 5. Repairing the first leaves the second open on a file that has moved.
        WriteCleanPreset(root, "Fix Pack", "Dark pad_one", true);
        // The closing blank is deliberate. The repair of issue 6 must drop it as well as the
        // underscore, giving "my pack".
        WriteCleanPreset(root, "my_pack ", "Lone", true);
        // Two presets in this pack make a check that runs per preset distinguishable from one that
        // runs once per pack.
        WriteCleanPreset(root, "Sampled", "Keys", true, 15);
        WriteCleanPreset(root, "Sampled", "Drums", true, 15);
        WriteCleanPreset(root, "Plain", "Pad", true, 5);
    }
};

/// Stops the validation after its first preset.
class CancellingController : public SoundDesignerModeController
{
public:
    using SoundDesignerModeController::SoundDesignerModeController;
    void OnPresetValidated(PresetValidationReport&, PresetValidationReport&, const PresetData&) override
    {
        // The request is made from inside the validation, after a preset has been handled, so the
        // point where it stops does not depend on timing.
        RequestCancel();
    }
};

/// Records the status and the progress when each readable preset has been validated.
class RecordingValidationController : public SoundDesignerModeController
{
public:
    using SoundDesignerModeController::SoundDesignerModeController;
    void OnPresetValidated(PresetValidationReport&, PresetValidationReport&, const PresetData& preset) override
    {
        // Copies the values at the moment of the call, because the status and the progress have
        // moved on by the time ValidatePack returns.
        seen.push_back({preset.id.name, GetStatus().text, GetProgress()});
    }
    struct Seen
    {
        std::string name;
        std::string status;
        double progress;
    };
    std::vector<Seen> seen;
};

// Each row validates a pack for another instrument and compares the instrument ids the manager was
// asked to check. "Sampled" holds two presets of instrument 15, hence {15, 15}; the other two rows
// expect no call.
TEST_F(ValidationTest, TheProductCheckRunsForInstrumentsWithSamplesOnly)
{
    struct Row
    {
        std::int32_t instrument;
        const char* pack;
        std::vector<std::int32_t> checked;
    };
    // Makes the product check find something, so that a call also shows up as an issue of code 99.
    manager.productIssue = true;
    for (const Row& row : {Row{15, "Sampled", {15, 15}}, Row{5, "Plain", {}}, Row{kProductInstrumentId, "Pack A", {}}})
    {
        SCOPED_TRACE(row.pack);
        // The manager is shared by the rows, so calls noted for the row before have to be dropped.
        manager.productValidated.clear();
        std::unique_ptr<SoundDesignerModeController> validating = MakeController(row.instrument);
        validating->LoadPack(row.pack);
        validating->ValidatePack();
        EXPECT_EQ(manager.productValidated, row.checked);
        const auto issues = validating->mErrors.issues.find(99);
        // A missing key counts as zero issues. The comparison thus expects two issues for
        // "Sampled" and none for the others, without at() throwing.
        EXPECT_EQ(issues == validating->mErrors.issues.end() ? 0u : issues->second.size(), row.checked.size())
            << "the product's issues go into the errors";
    }
}

// Runs several packs through the same controller, so each step also shows that the reports and the
// status of the pack before do not leak into the next.
TEST_F(ValidationTest, ReportsOfAPack)
{
    controller->LoadPack("Pack B");
    controller->ValidatePack();
    // One issue 8 for each of the two presets of the pack.
    EXPECT_EQ(Codes(controller->mErrors), (std::vector<std::int32_t>{8, 8}));
    EXPECT_EQ(StatusText(), "Pack B is not valid");
    EXPECT_EQ(StatusKind(), kStatusWarning);
    EXPECT_EQ(controller->GetProgress(), 1.0);

    // An empty pack empties the reports and stops at its first message.
    controller->LoadPack("Nothing");
    // Run as a task this time, so the results may be read only after the state is back to Idle.
    controller->RunTask([&] { controller->ValidatePack(); }, true);
    ASSERT_TRUE(PumpUntil([&] { return controller->GetTaskState() == Idle; }));
    EXPECT_TRUE(controller->mErrors.issues.empty());
    EXPECT_TRUE(controller->mWarnings.issues.empty());
    // The previous pack left the progress at 1.0, so zero shows that it was reset even though
    // there was nothing to validate.
    EXPECT_EQ(controller->GetProgress(), 0.0);
    EXPECT_EQ(StatusText(), "Validating Pack Nothing");

    controller->LoadPack("Pack A");
    controller->ValidatePack();
    EXPECT_EQ(StatusText(), "Pack A is valid !");
    EXPECT_EQ(StatusKind(), kStatusSuccess);

    // Warnings alone make a pack not valid.
    controller->LoadPack("Pack W");
    controller->ValidatePack();
    EXPECT_TRUE(controller->mErrors.issues.empty());
    // One warning and no error is enough for the same "is not valid" verdict that errors bring.
    EXPECT_EQ(Codes(controller->mWarnings), std::vector<std::int32_t>{10});
    EXPECT_EQ(StatusText(), "Pack W is not valid");

    // An unreadable file is issue 43; the others are still validated.
    std::ofstream(Factory("Pack C", "Broken"), std::ios::trunc) << "not a preset";
    controller->LoadPack("Pack C");
    controller->ValidatePack();
    EXPECT_EQ(Codes(controller->mErrors), std::vector<std::int32_t>{43});
    // The message gives the file from the product folder down, not its full path, and has the name
    // the preset was written under, since nothing could be read from the file.
    EXPECT_EQ(controller->mErrors.issues.at(43).front().message, "Tessaro3/Factory/Pack C/Broken");
    EXPECT_EQ(StatusText(), "Pack C is not valid");

    // It is reported while the job goes on, and adds nothing to the progress.
    RecordingValidationController recording(&manager, kProductInstrumentId);
    recording.LoadPack("Pack C");
    recording.ValidatePack();
    // The pack has two files but the hook runs once: an unreadable file never reaches it.
    ASSERT_EQ(recording.seen.size(), 1u);
    EXPECT_EQ(recording.seen[0].name, "Good");
    // The unreadable file was handled before "Good", so its message is still the status when the
    // hook runs for "Good".
    EXPECT_EQ(recording.seen[0].status, "Can't read Tessaro3/Factory/Pack C/Broken");
    EXPECT_EQ(recording.seen[0].progress, 0.0);
}

TEST_F(ValidationTest, ACancelledValidationKeepsTheIssuesFound)
{
    CancellingController cancelling(&manager, kProductInstrumentId);
    cancelling.LoadPack("Pack B");
    cancelling.RunTask([&] { cancelling.ValidatePack(); }, true);
    ASSERT_TRUE(PumpUntil([&] { return cancelling.GetTaskState() == Idle; }));
    // A full run over this pack gives {8, 8}. The single 8 shows that the first preset's issue was
    // kept and the second preset was not validated.
    EXPECT_EQ(Codes(cancelling.mErrors), std::vector<std::int32_t>{8});
    EXPECT_EQ(cancelling.GetStatus().text, "Validation cancelled");
    EXPECT_EQ(cancelling.GetStatus().kind, kStatusWarning);
    // A cancelled run still ends with full progress, unlike the empty pack, which stays at 0.0.
    EXPECT_EQ(cancelling.GetProgress(), 1.0);
}

// Feeds FixIssue one hand-made issue per row and compares its return value and, where a check is
// given, the changed preset and path. The results are read from the issue itself; no file is read
// back.
TEST_F(ValidationTest, FixIssueTable)
{
    struct Case
    {
        const char* label;
        std::int32_t code;
        // May be empty, in which case the row uses the default preset built in the loop.
        std::function<void(PresetData&)> setup;
        // The expected return value of FixIssue. False does not mean that the preset is untouched:
        // "lone parenthesis" expects false and still a capitalised name.
        bool repaired;
        // May be empty when the return value is all there is to test. It runs for failed repairs
        // too.
        std::function<void(const ValidationIssue&)> check;
    };
    // Lies in the User folder so that the repair of issue 8 has a visible effect on the path,
    // which must change to Factory.
    const std::string base = "/r/Tessaro3/User/";
    const auto named = [](const char* name) { return [name](PresetData& p) { p.id.name = name; }; };
    const auto expectName = [&](const char* name) {
        // Compares the path along with the name: a repaired name has to appear as the last part of
        // the path too, or the save would go to the wrong file.
        return [&, name](const ValidationIssue& i) {
            EXPECT_EQ(i.preset.id.name, name);
            EXPECT_EQ(i.path, base + i.preset.id.pack + "/" + name);
        };
    };
    const auto expectComment = [](const char* comment) {
        return [comment](const ValidationIssue& i) { EXPECT_EQ(i.preset.id.comment, comment); };
    };
    // Both values are checked, since the repair of issue 14 may change one part and must leave the
    // other.
    const auto part = [](float one, float two) {
        return [one, two](const ValidationIssue& i) {
            EXPECT_EQ(i.preset.paramValues.AsMap().at("Part1_OnOff"), one);
            EXPECT_EQ(i.preset.paramValues.AsMap().at("Part2_OnOff"), two);
        };
    };
    // Starts the parts at 0.5 and 0.6. For the host multi the first becomes 1.0 and the second
    // stays at 0.6; for another instrument both stay, yet FixIssue returns true.
    const auto parts = [](std::int32_t instrument) {
        return [instrument](PresetData& p) {
            p.id.instrumentId = instrument;
            p.paramValues["Part1_OnOff"] = 0.5f;
            p.paramValues["Part2_OnOff"] = 0.6f;
        };
    };
    // Rows with the same code mark the limits of one repair. For code 1, "Soft pad" gains a
    // period, and "Why? " loses its blank and becomes "Why?.", as a question mark does not count
    // as the end. An empty pack or name is refused even with codes 9 and 1, which succeed
    // elsewhere, while the unknown code 99 returns true with nothing to do.
    const std::vector<Case> cases = {
        {"comment case", 0, [](PresetData& p) { p.id.comment = "soft"; }, true, expectComment("Soft")},
        {"comment empty", 0, [](PresetData& p) { p.id.comment.clear(); }, false, {}},
        {"comment parenthesis", 0, [](PresetData& p) { p.id.comment = "(soft)"; }, false, {}},
        {"comment of instrument 26 opening with .IN", 0,
         [](PresetData& p) {
             // Instrument 26 accepts a comment opening with ".IN" as it stands; the next row shows
             // the same comment failing for another instrument.
             p.id.instrumentId = 26;
             p.id.comment = ".IN the dark";
         },
         true, expectComment(".IN the dark")},
        {"comment opening with .IN elsewhere", 0, [](PresetData& p) { p.id.comment = ".IN the dark"; }, false, {}},
        {"comment of instrument 26 opening with a period", 0,
         [](PresetData& p) {
             p.id.instrumentId = 26;
             // The exception is case-sensitive: ".in" is refused even for instrument 26.
             p.id.comment = ".in the dark";
         },
         false, {}},
        {"period", 1, [](PresetData& p) { p.id.comment = "Soft pad"; }, true, expectComment("Soft pad.")},
        {"question", 1, [](PresetData& p) { p.id.comment = "Why? "; }, true, expectComment("Why?.")},
        {"opening blank", 2, named("Pad ( Soft)"), true, expectName("Pad (Soft)")},
        {"closing blank", 3, named("Pad (Soft )"), true, expectName("Pad (Soft)")},
        {"underscore", 4, named("Dark pad_one"), true, expectName("Dark pad one")},
        {"words", 5, named("dark pad of the night"), true, expectName("Dark Pad of the Night")},
        {"parenthesis", 5, named("warm (soft)"), true, expectName("Warm (Soft)")},
        {"lone parenthesis", 5, named("pad ( soft"), false, expectName("Pad ( Soft")},
        {"pack underscore", 6, [](PresetData& p) { p.id.pack = "my_pack "; }, true,
         [&](const ValidationIssue& i) {
             EXPECT_EQ(i.preset.id.pack, "my pack");
             // The path follows the repaired pack, so the later save lands in the new folder.
             EXPECT_EQ(i.path, base + "my pack/N");
         }},
        {"factory", 8, {}, true,
         [](const ValidationIssue& i) {
             EXPECT_TRUE(i.preset.id.isFactory);
             EXPECT_EQ(i.path, "/r/Tessaro3/Factory/P/N");
         }},
        {"already factory", 8, [](PresetData& p) { p.id.isFactory = true; }, true,
         [&](const ValidationIssue& i) { EXPECT_EQ(i.path, base + "P/N"); }},
        {"variation", 7,
         [](PresetData& p) {
             p.id.instrumentId = 20;
             // The variation index is derived from the parameter: 0.6 turns the stored 0 into 1.
             p.paramValues["Variations"] = 0.6f;
             p.id.instrumentVariation = 0;
         },
         true, [](const ValidationIssue& i) { EXPECT_EQ(i.preset.id.instrumentVariation, 1); }},
        {"variation of part 1", 7,
         [](PresetData& p) {
             p.id.instrumentId = 0;
             // A value the repair must not touch. With a part in use, the index of part 1 is
             // corrected from the slot's own parameter, and this 3 has to survive.
             p.id.instrumentVariation = 3;
             p.id.instrumentPart1 = 20;
             p.id.instrumentPart1VariationIdx = 0;
             p.paramValues["_Slot1_Variations"] = 0.9f;
         },
         true,
         [](const ValidationIssue& i) {
             EXPECT_EQ(i.preset.id.instrumentPart1VariationIdx, 1);
             EXPECT_EQ(i.preset.id.instrumentVariation, 3);
         }},
        {"characteristics", 10, [](PresetData& p) { p.id.characteristics["Styles"] = {"Bright", "Nope"}; }, true,
         [](const ValidationIssue& i) {
             // The unknown value is dropped and the known one kept, rather than the whole category
             // being cleared.
             EXPECT_EQ(i.preset.id.characteristics.at("Styles"), std::vector<std::string>{"Bright"});
         }},
        {"type of the subtype", 11,
         [](PresetData& p) {
             // Contradicts the subtype below on purpose. The subtype wins, so "Solo Lead" turns
             // the type into "Lead".
             p.id.type = "Pad";
             p.id.subtype = "Solo Lead";
         },
         true, [](const ValidationIssue& i) { EXPECT_EQ(i.preset.id.type, "Lead"); }},
        {"favourite", 9, [](PresetData& p) { p.id.isFavorite = true; }, true,
         [](const ValidationIssue& i) { EXPECT_FALSE(i.preset.id.isFavorite); }},
        {"macros without repair", 12, {}, false, {}},
        {"macro parameters", 13, [](PresetData& p) { p.paramValues["Macro1_Amount1"] = 0.5f; }, true,
         [](const ValidationIssue& i) { EXPECT_EQ(i.preset.paramValues.AsMap().count("Macro1_Amount1"), 0u); }},
        {"parts of another instrument", 14, parts(kProductInstrumentId), true, part(0.5f, 0.6f)},
        {"parts of the host multi", 14, parts(kHostMultiInstrumentId), true, part(1.0f, 0.6f)},
        {"reserved state", 15, [](PresetData& p) { p.textValues["A__STATE__RESERVED__"] = "x"; }, true,
         [](const ValidationIssue& i) { EXPECT_TRUE(i.preset.textValues.AsMap().empty()); }},
        {"hardware flag", 16, [](PresetData& p) { p.paramValues["_Slot2_HardwareMappingChanged"] = 1.0f; }, true,
         [](const ValidationIssue& i) { EXPECT_TRUE(i.preset.paramValues.AsMap().empty()); }},
        {"pack words", 18, [](PresetData& p) { p.id.pack = "my pack"; }, true,
         [&](const ValidationIssue& i) {
             EXPECT_EQ(i.preset.id.pack, "My Pack");
             EXPECT_EQ(i.path, base + "My Pack/N");
         }},
        {"empty pack", 9, [](PresetData& p) { p.id.pack.clear(); }, false, {}},
        {"empty name", 1, [](PresetData& p) { p.id.name.clear(); }, false, {}},
        {"no repair", 99, {}, true, {}},
    };
    for (const Case& c : cases)
    {
        // A fresh issue for each row, so no repair carries over into the next.
        ValidationIssue issue;
        issue.code = c.code;
        issue.preset.id = PresetDataId("P", "N", "Lead", "Jonas Varga");
        issue.preset.id.instrumentId = kProductInstrumentId;
        issue.preset.id.comment = "c";
        if (c.setup)
            c.setup(issue.preset);
        // Built after the setup, so that the path agrees with the pack and name the row has
        // chosen.
        issue.path = base + issue.preset.id.pack + "/" + issue.preset.id.name;
        issue.filePath = issue.path;
        EXPECT_EQ(controller->FixIssue(issue), c.repaired) << c.label;
        if (c.check)
        {
            SCOPED_TRACE(c.label);
            c.check(issue);
        }
    }

    // Issue 12 takes the plug-in's repaired values, parameters and data parameters.
    ValidationIssue macros;
    macros.code = 12;
    macros.preset.id = PresetDataId("P", "N", "Lead", "Jonas Varga");
    macros.preset.paramValues["Volume"] = 0.5f;
    // Differs from the value the plug-in will hold after its repair, 0.75, so the test can tell
    // which of the two ends up in the preset.
    macros.preset.paramValues["Macro1_Amount1"] = 0.25f;
    macros.preset.textValues["__Macro1_Name"] = "Broken";
    // Without this flag the same code returned false in the table.
    manager.repairs = true;
    // Plays the plug-in's repair by changing the plug-in's data, not the issue. FixIssue must
    // bring the values back into the preset.
    manager.onRepair = [](PresetData& plugin) {
        plugin.paramValues["Macro1_Amount1"] = 0.75f;
        plugin.textValues["__Macro1_Name"] = "Repaired";
    };
    // Drops what the table's rows had loaded, so the list shows the loads of this one repair.
    manager.loaded.clear();
    EXPECT_TRUE(controller->FixIssue(macros));
    manager.onRepair = {};
    EXPECT_EQ(manager.loaded, std::vector<std::string>{"N"});
    EXPECT_EQ(macros.preset.paramValues.AsMap().at("Macro1_Amount1"), 0.75f);
    // A parameter the plug-in did not repair keeps its value.
    EXPECT_EQ(macros.preset.paramValues.AsMap().at("Volume"), 0.5f);
    EXPECT_EQ(macros.preset.textValues.AsMap().at("__Macro1_Name"), "Repaired");
}

// Follows one repaired name through all the places that hold it: the file, the database, the
// result list and the other issue of the same preset. A second part does the same for a repaired
// pack.
TEST_F(ValidationTest, SavingARepairMovesTheFileAndTheRowsAndPointsTheOtherIssuesThere)
{
    manager.soundDesign = true;
    controller->LoadPack("Fix Pack");
    controller->ValidatePack();
    ASSERT_EQ(Codes(controller->mErrors), (std::vector<std::int32_t>{4, 5}));
    const fs::path old = Factory("Fix Pack", "Dark pad_one");
    const fs::path renamed = Factory("Fix Pack", "Dark pad one");
    // Has to be a copy: a successful save removes the entry from mErrors, and a reference to it
    // would dangle.
    ValidationIssue issue = controller->mErrors.issues.at(4).front();
    ASSERT_TRUE(controller->FixIssue(issue));
    // The result list is queried again: a row it held before is gone, the new file is listed.
    auto& results = library->GetModel().results;
    results.clear();
    results.emplace_back().filePath = "stale";
    // Rows no preset uses any more are cleaned.
    Database& database = library->GetModel().GetDatabase();
    // A designer without presets, which the clean-up after the save is expected to delete.
    ASSERT_EQ(database.execute(SqlFragment("INSERT INTO Sound_Designers (name) VALUES ('Nobody')")), 0);
    EXPECT_TRUE(controller->SaveFixedPreset(issue, true));
    EXPECT_EQ(database.ExecuteInt(SqlFragment("SELECT COUNT(*) FROM Sound_Designers WHERE name = 'Nobody'")), 0);
    std::vector<std::string> listed;
    for (const ResultRow& row : results)
        listed.push_back(row.filePath);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "stale"), 0);
    // Exactly one, so the new file is neither missing nor listed twice.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), renamed.string()), 1);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), old.string()), 0);
    EXPECT_EQ(StatusText(), "Fixed Dark pad one");
    EXPECT_EQ(observer.endedTabs.size(), 1u);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(ReadBack(renamed).id.name, "Dark pad one");
    // The database has let go of the old path and knows the new one; a key under both would list
    // the preset twice.
    EXPECT_TRUE(Key(old).empty());
    EXPECT_FALSE(Key(renamed).empty());
    EXPECT_EQ(Codes(controller->mErrors), std::vector<std::int32_t>{5});
    // Issue 5 belongs to the same preset and was found under the old name. It must now carry the
    // new path and name, or repairing it next would look for a file that is gone.
    EXPECT_EQ(controller->mErrors.issues.at(5).front().path, renamed.string());
    EXPECT_EQ(controller->mErrors.issues.at(5).front().preset.id.name, "Dark pad one");

    // A pack repair leaves no empty folder behind.
    controller->LoadPack("my_pack ");
    controller->ValidatePack();
    ValidationIssue pack = controller->mErrors.issues.at(6).front();
    ASSERT_TRUE(controller->FixIssue(pack));
    EXPECT_TRUE(controller->SaveFixedPreset(pack, false));
    EXPECT_TRUE(fs::exists(Factory("my pack", "Lone")));
    // The preset was the last in its folder, so the folder goes with it.
    EXPECT_FALSE(fs::exists(own / "Factory" / "my_pack "));
}

// Shows that the old file is given up only after the new one has been written. A folder standing
// at the new path makes the write fail.
TEST_F(ValidationTest, AFailedSaveKeepsTheOldFileAndRows)
{
    manager.soundDesign = true;
    controller->LoadPack("Fix Pack");
    controller->ValidatePack();
    const fs::path old = Factory("Fix Pack", "Dark pad_one");
    fs::create_directories(Factory("Fix Pack", "Dark pad one")); // the new path cannot be written
    ValidationIssue issue = controller->mErrors.issues.at(4).front();
    ASSERT_TRUE(controller->FixIssue(issue));
    // Unreported (as during Fix All), the failure leaves the status alone.
    const std::string before = StatusText();
    EXPECT_FALSE(controller->SaveFixedPreset(issue, false));
    EXPECT_EQ(StatusText(), before);
    // The same failure with reporting on: the return value is the same, but now the status names
    // the preset by its repaired name.
    EXPECT_FALSE(controller->SaveFixedPreset(issue, true));
    EXPECT_EQ(StatusText(), "Error when trying to fix Dark pad one");
    EXPECT_EQ(StatusKind(), kStatusFailure);
    // Read from the disk, so it also proves that the repaired name stayed in the issue and did not
    // reach the old file.
    EXPECT_EQ(ReadBack(old).id.name, "Dark pad_one");
    EXPECT_FALSE(Key(old).empty());
}

// Repairs a list that succeeds throughout, then one where a single issue out of three can be
// repaired. One failure is enough for a false result and a warning.
TEST_F(ValidationTest, FixAll)
{
    manager.soundDesign = true;
    std::vector<ValidationIssue> issues;
    for (const char* name : {"Alpha", "Beta", "Gamma"})
    {
        ValidationIssue& issue = issues.emplace_back();
        issue.code = 9;
        issue.path = issue.filePath = Factory("Pack A", name).string();
        issue.preset = ReadBack(issue.path);
        // Set in memory alone; the file has no such flag. Should an issue be saved without its
        // repair, the flag would turn up in the file.
        issue.preset.id.isFavorite = true;
    }
    // Copied before the first run, so the second list starts from unrepaired issues.
    std::vector<ValidationIssue> failing = issues;
    // An empty pack makes FixIssue refuse, whatever the code.
    failing[1].preset.id.pack.clear();
    // An issue that cannot be repaired is not saved.
    failing[2].code = 0;
    failing[2].preset.id.comment.clear();

    EXPECT_TRUE(controller->FixPresets(issues));
    EXPECT_TRUE(SawStatus(kStatusSuccess, "Fixing..."));
    EXPECT_EQ(StatusText(), "Fixed 3 Presets");
    EXPECT_EQ(StatusKind(), kStatusSuccess);
    // FixPresets is refused while a task runs, so the second call has to wait for Idle.
    ASSERT_TRUE(PumpUntil([&] { return controller->GetTaskState() == Idle; }));
    EXPECT_EQ(observer.endedTabs.size(), 2u); // at its end and once more when announced

    EXPECT_FALSE(controller->FixPresets(failing));
    EXPECT_EQ(StatusText(), "Some Fixes failed");
    EXPECT_EQ(StatusKind(), kStatusWarning);
    ASSERT_TRUE(PumpUntil([&] { return controller->GetTaskState() == Idle; }));
    // Gamma's issue had its comment emptied and its flag set. Finding neither in the file shows
    // that the failed repair was not written.
    EXPECT_FALSE(ReadBack(Factory("Pack A", "Gamma")).id.comment.empty());
    EXPECT_FALSE(ReadBack(Factory("Pack A", "Gamma")).id.isFavorite);
}

// Holds a task open while FixPresets is called, then lets it end and repeats the call.
TEST_F(ValidationTest, FixAllWaitsForARunningJob)
{
    manager.soundDesign = true;
    ValidationIssue issue;
    issue.code = 1;
    issue.path = issue.filePath = Factory("Pack A", "Alpha").string();
    issue.preset = ReadBack(issue.path);
    const std::string before = Slurp(issue.path);

    std::atomic<bool> release{false};
    controller->RunTask([&] {
        // Spins until released, so the task is certain to be running during the refused call.
        while (!release.load())
            std::this_thread::yield();
    }, true);
    EXPECT_FALSE(controller->FixPresets({issue}));
    EXPECT_EQ(StatusText(), "A task is running. Wait or cancel it");
    EXPECT_EQ(StatusKind(), kStatusWarning);
    // Must come before the wait, as the task cannot end without it.
    release.store(true);
    ASSERT_TRUE(PumpUntil([&] { return controller->GetTaskState() == Idle; }));
    // Compares the raw bytes, which would also reveal a rewrite with changed content that reads
    // back alike.
    EXPECT_EQ(Slurp(issue.path), before);

    // Once the job has ended, the same call repairs.
    EXPECT_TRUE(controller->FixPresets({issue}));
    EXPECT_EQ(StatusText(), "Fixed 1 Presets");
    ASSERT_TRUE(PumpUntil([&] { return controller->GetTaskState() == Idle; }));
}

// Cancels from within the first save. That save is completed, and the second issue is left alone.
TEST_F(ValidationTest, ACancelledFixAllStopsAtTheNextIssue)
{
    manager.soundDesign = true;
    std::vector<ValidationIssue> issues;
    for (const char* name : {"Alpha", "Beta"})
    {
        ValidationIssue& issue = issues.emplace_back();
        issue.code = 1;
        issue.path = issue.filePath = Factory("Pack A", name).string();
        issue.preset = ReadBack(issue.path);
    }
    // Serves as the expected text for both presets, which start with the same comment.
    const std::string comment = issues[0].preset.id.comment;
    // Ties the request to the first save, so the outcome does not depend on thread timing.
    manager.onSave = [&] { controller->RequestCancel(); };
    EXPECT_FALSE(controller->FixPresets(issues));
    manager.onSave = {};
    EXPECT_EQ(StatusText(), "Fixing cancelled");
    EXPECT_EQ(StatusKind(), kStatusWarning);
    EXPECT_EQ(controller->GetProgress(), 1.0);
    // Alpha has gained the period and Beta has not: work finished before the cancel stays on disk.
    EXPECT_EQ(ReadBack(Factory("Pack A", "Alpha")).id.comment, comment + ".");
    EXPECT_EQ(ReadBack(Factory("Pack A", "Beta")).id.comment, comment);
    ASSERT_TRUE(PumpUntil([&] { return controller->GetTaskState() == Idle; }));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
