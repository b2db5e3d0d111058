/*
 * Runs the batch jobs of a sound-design controller on real preset files and checks what they leave
 * behind: the status text and kind, the progress, the library's rows and the files on disk. The
 * fixture writes small packs, a test loads one to make the selection, runs a job on it, then reads
 * the files back. Jobs report through one status line that later messages overwrite, so passing
 * messages are caught in the status history or from the save hook of the fake manager. That
 * manager is shared by a test's controllers and keeps its records, hooks and failure flags between
 * runs, so tests clear them before the next run.
 */
#include "helpers/SoundDesignFixture.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/FakeBrowserPanel.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
{
namespace
{
using FileNames = std::set<std::string>;

/// The preset files of a pack folder.
FileNames FilesIn(const fs::path& folder)
{
    FileNames names;
    // With an error code passed in, a folder that does not exist gives an iterator already at its
    // end, so a missing folder reads as an empty set. The checks that a pack has been emptied
    // therefore hold whether or not its folder is still there.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file())
            names.insert(entry.path().filename().string());
    return names;
}

/// Counts the refreshes the controller asks of its info bar.
class JobsCountingInfoBar : public ISoundDesignInfoBar
{
public:
    // A count, not a flag, so that a second refresh for the same change would be noticed.
    void Refresh() override { ++refreshes; }
    void ShowHelp(const std::string&) override {}
    void HideHelp() override {}
    int refreshes = 0;
};

// Fixture of the jobs. The tests also rely on Pack A with Alpha, Beta and Gamma, which is not
// written here; the packs added below are each shaped for particular jobs. Counts and progress
// values in the tests depend on how many presets a pack holds, so adding one here changes expected
// numbers further down.
class JobsTest : public SoundDesignFixture
{
protected:
    // An override has to call this one if its tests use these packs, as ConversionJobsTest does.
    // The boolean passed to WriteCleanPreset chooses the factory folder when true and the user
    // folder when false.
    void ExtraPresets() override
    {
        // The ending is there twice so that a removal shows it takes away a single "_old" and not
        // both.
        WriteCleanPreset(root, "Names", "Pad_old_old", true);
        WriteCleanPreset(root, "Names", "Keys", true);
        for (const char* name : {"ABC1DEF", "ABC DEF_GHI", "MY PRESET_NAME", "aBC"})
            WriteCleanPreset(root, "Caps", name, true);
        // One preset with three names in different letter cases and one macro amount. The names
        // serve the rename and reformat jobs, the amount shows whether a reset really removes
        // macro parameters.
        WriteCleanPreset(root, "Macros", "Tone", true, kProductInstrumentId, [](PresetData& p) {
            p.textValues["__Macro1_Name"] = "fx";
            p.textValues["__Macro2_Name"] = "BRIGHT tone";
            p.textValues["__Macro3_Name"] = "Old";
            p.paramValues["Macro1_Amount1"] = 0.5f;
        });
        // The one factory preset by another designer, which splits the 11 factory presets into 10
        // and 1 in the filter test.
        WriteCleanPreset(root, "Designers", "Other", true, kProductInstrumentId,
                         [](PresetData& p) { p.id.soundDesigner = "Mira Holt"; });
        // Single belongs to the product and Both to the host-multi instrument. The mixture makes
        // the same-instrument check fail and leaves one of two presets for a conversion to multi.
        WriteCleanPreset(root, "Multi", "Single", false);
        WriteCleanPreset(root, "Multi", "Both", false, kHostMultiInstrumentId,
                         [](PresetData& p) { p.paramValues["_Slot1_Gain"] = 0.75f; });
        // A host-multi preset made from a product preset: the id is set to the product and the
        // macro amount stored before the conversion, so that the amount ends up under the slot's
        // prefix.
        WriteCleanPreset(root, "Duo", "Pair", false, kHostMultiInstrumentId, [](PresetData& p) {
            p.id.instrumentId = kProductInstrumentId;
            p.paramValues["Macro1_Amount1"] = 0.5f;
            p.ConvertPresetToSonariumSlot(1, 1);
            // The second part is a copy of the first, and its instrument is entered by hand, so
            // that a reset finds two parts to regenerate.
            p.parts[1] = p.parts[0];
            p.id.instrumentPart2 = kProductInstrumentId;
        });
    }

    // The flag decides where a job saves. Pair and Single are written as user presets, yet the
    // tests read the saved result from the factory folder.
    void SetUp() override
    {
        SoundDesignFixture::SetUp();
        manager.soundDesign = true; // saved factory presets stay factory presets
    }

    // Loads the pack before the job because jobs work on the selection. As this happens on every
    // call, consecutive runs start from the rows that the previous job left in the library. The
    // job has ended on return, so callers can check status and files at once.
    void Run(const std::string& pack, const std::function<void()>& job)
    {
        controller->LoadPack(pack);
        RunAndWait(job);
    }
};

// The steps build on each other: every one starts from the names the step before left, so their
// order cannot be changed. With the prefix flag set, a removal still takes "_old" out of
// "Pad_old_old", which does not begin with it. An affix that no name contains changes nothing and
// still ends as done with full progress.
TEST_F(JobsTest, NamesAreChangedAndTheRowsFollow)
{
    struct Step
    {
        bool prefix, add;
        const char* affix;
        FileNames expected;
    };
    const std::vector<Step> steps = {
        {true, false, "_old", {"Pad_old", "Keys"}},
        {false, false, "Absent", {"Pad_old", "Keys"}},
        {true, true, "X ", {"X Pad_old", "X Keys"}},
        {false, true, "!", {"X Pad_old!", "X Keys!"}},
    };
    for (const Step& step : steps)
    {
        Run("Names", [&] { controller->ChangeAffix(step.prefix, step.add, step.affix); });
        EXPECT_EQ(FilesIn(own / "Factory" / "Names"), step.expected) << step.affix;
        EXPECT_EQ(StatusText(), "Affix Changed");
        EXPECT_DOUBLE_EQ(controller->GetProgress(), 1.0) << step.affix;
        // An empty key means that the library has no row for the path, so this proves that the
        // rows moved along with the files.
        for (const std::string& name : step.expected)
            EXPECT_FALSE(Key(Factory("Names", name)).empty()) << name;
    }
    // The name is kept twice, as the file name and inside the preset; both have to change.
    EXPECT_EQ(ReadBack(Factory("Names", "X Keys!")).id.name, "X Keys!");

    Run("Caps", [&] { controller->FormatNames(); });
    // A blank or an underscore starts a new word, a digit does not: "ABC1DEF" gives "Abc1def", but
    // "ABC DEF_GHI" gives "Abc Def_Ghi". A lower-case start is not raised, and the capital after
    // it stays, so "aBC" gives "aBc".
    EXPECT_EQ(FilesIn(own / "Factory" / "Caps"), (FileNames{"Abc1def", "Abc Def_Ghi", "My Preset_Name", "aBc"}));
    EXPECT_EQ(StatusText(), "Conversion Done");
    EXPECT_EQ(StatusKind(), kStatusSuccess);
    EXPECT_DOUBLE_EQ(controller->GetProgress(), 1.0);

    // An empty selection: start and end message, no progress.
    Run("Nothing", [&] { controller->FormatNames(); });
    EXPECT_EQ(StatusText(), "Conversion Done");
    EXPECT_EQ(controller->GetProgress(), 0.0);
}

TEST_F(JobsTest, MacroNamesAreRewrittenInPlace)
{
    const fs::path tone = Factory("Macros", "Tone");
    // The selector counts from 0 while the keys count from 1: 2 addresses __Macro3_Name, whose
    // "Old" becomes "Time". The first name has to come through untouched.
    Run("Macros", [&] { controller->RenameMacros(2); });
    EXPECT_EQ(StatusText(), "Rename Macros Done");
    auto names = ReadBack(tone).textValues.AsMap();
    EXPECT_EQ(names.at("__Macro1_Name"), "fx");
    EXPECT_EQ(names.at("__Macro3_Name"), "Time");

    Run("Macros", [&] { controller->ReformatMacrosName(); });
    EXPECT_EQ(StatusText(), "Reformat Macros Done");
    names = ReadBack(tone).textValues.AsMap();
    // The short "fx" is written in capitals, whereas the longer "BRIGHT tone" gets one capital and
    // the rest in lower case. "Time" already has that form and stays.
    EXPECT_EQ(names.at("__Macro1_Name"), "FX");
    EXPECT_EQ(names.at("__Macro2_Name"), "Bright tone");
    EXPECT_EQ(names.at("__Macro3_Name"), "Time");
}

TEST_F(JobsTest, ResetMacrosLoadsOnlyWithASelectorAndAFailedLoadStoresNothing)
{
    const fs::path tone = Factory("Macros", "Tone");
    controller->LoadPack("Macros");
    // Run with false, the task has finished when RunTask returns, so the status is read without
    // waiting. With true, the tests have to pump until the controller is idle. No selector means
    // that the macros are just stripped from the file and no preset is loaded.
    controller->RunTask([&] { controller->ResetMacros(std::nullopt); }, false);
    EXPECT_EQ(StatusText(), "Reset Macros Done");
    EXPECT_TRUE(manager.loaded.empty());
    const PresetData cleared = ReadBack(tone);
    EXPECT_EQ(cleared.paramValues.AsMap().count("Macro1_Amount1"), 0u);
    EXPECT_EQ(cleared.textValues.AsMap().count("__Macro1_Name"), 0u);

    // The whole file is kept as bytes, because the failing run must not store even a partly
    // cleared preset.
    const std::string before = Slurp(tone);
    manager.failLoad = true;
    {
        LogCapture log({"preset"});
        controller->RunTask([&] { controller->ResetMacros(0); }, false);
        // The message about Tone has to be looked up in the history, since the closing message
        // with the count of failures has replaced it by now.
        EXPECT_TRUE(SawStatus(kStatusFailure, "Error when loading preset Tone"));
        EXPECT_FALSE(log.Contains("[ResetPresetMacros]")) << "the status alone tells of the failed load";
    }
    EXPECT_EQ(StatusText(), "Reset Macros Done (1 failed)");
    EXPECT_EQ(StatusKind(), kStatusFailure);
    EXPECT_EQ(Slurp(tone), before);

    manager.failLoad = false;
    // Without this the comparison below would also see loads recorded before this run.
    manager.loaded.clear();
    controller->RunTask([&] { controller->ResetMacros(1); }, false);
    EXPECT_EQ(StatusText(), "Reset Macros Done");
    EXPECT_EQ(manager.loaded, std::vector<std::string>{"Tone"});
    // The selector reaches all three reset steps, and they run in this order.
    EXPECT_EQ(manager.macroCalls, (std::vector<std::string>{"reset0:1", "reset1:1", "reset2:1"}));
    EXPECT_EQ(ReadBack(tone).id.instrumentId, kProductInstrumentId); // back from its host-multi form
}

// The first loop checks the start messages on a good preset, the second the stop on a damaged one.
// The order matters, as the damage to Tone is not undone.
TEST_F(JobsTest, MacroJobsStartWithTheirMessageAndStopAtAnUnreadablePreset)
{
    const struct
    {
        const char* label;
        std::function<void()> job;
        // RenameMacros(2) announces "3", because the message counts macros from 1 and the selector
        // from 0.
        const char* start;
        bool saves; // the start is still shown at the save of the first preset; the others rewrite in place
    } cases[] = {
        {"rename", [&] { controller->RenameMacros(2); }, "Renaming Macros 3", false},
        {"reformat", [&] { controller->ReformatMacrosName(); }, "Reformat Macros Name", false},
        {"reset", [&] { controller->ResetMacros(std::nullopt); }, "Reseting Macros", true},
        {"format names", [&] { controller->FormatNames(); }, "Setting AAA -> Aaa", true},
    };
    for (const auto& c : cases)
    {
        // For the jobs that rewrite in place, the start message is looked up in the history after
        // the run, as the save hook is not used for them.
        if (!c.saves)
        {
            Run("Macros", c.job);
            EXPECT_TRUE(SawStatus(kStatusWarning, c.start)) << c.label;
            continue;
        }
        std::vector<std::string> started;
        // Collects the status at each save. The first entry is the one that counts, since later
        // saves may already show another message.
        manager.onSave = [&] { started.push_back(StatusText()); };
        Run("Macros", c.job);
        // The hook refers to a vector that ends with this pass of the loop, so it must be gone
        // before that.
        manager.onSave = {};
        ASSERT_FALSE(started.empty()) << c.label;
        EXPECT_EQ(started.front(), c.start) << c.label;
    }

    // The macro jobs stop at a preset they cannot read and name it.
    std::ofstream(Factory("Macros", "Tone"), std::ios::trunc) << "damaged";
    for (const auto& c : cases)
    {
        // Formatting names skips a preset it cannot read and counts it as failed instead of
        // stopping; BadInputLosesNothing covers that.
        if (std::string(c.label) == "format names")
            continue;
        Run("Macros", c.job);
        // The comparison is exact, including the blank at the end of the text.
        EXPECT_EQ(StatusText(), "Error when loading preset ") << c.label;
        EXPECT_EQ(StatusKind(), kStatusFailure) << c.label;
        EXPECT_EQ(Slurp(Factory("Macros", "Tone")), "damaged") << c.label;
    }
}

TEST_F(JobsTest, AMacroRewriteThatFailsStopsWithThePresetsName)
{
    // The hook alters the preset as it is read back after the write, so the check of the rewrite
    // finds another comment than the one written and takes the save as failed.
    SetPresetReadBackHookForTesting([](PresetData& back) { back.id.comment = "not what was written"; });
    Run("Macros", [&] { controller->RenameMacros(std::nullopt); });
    // The hook is set through a free function and not held by the fixture, so it is taken out
    // right after the job, before it can alter what other reads return.
    SetPresetReadBackHookForTesting({});
    EXPECT_TRUE(SawStatus(kStatusWarning, "Renaming Macros All"));
    EXPECT_EQ(StatusText(), "Error when saving preset Tone");
    EXPECT_EQ(StatusKind(), kStatusFailure);
}

TEST_F(JobsTest, ResetMacrosOfATwoPartPresetRegeneratesBothParts)
{
    // A second controller for the host-multi instrument, as the fixture's own one works on the
    // product's presets. Both report to the same manager.
    auto multi = MakeController(kHostMultiInstrumentId);
    multi->LoadPack("Duo");
    const std::string partMacro = GetHostSlotPrefix(1) + "Macro1_Amount1";
    const fs::path host = root / GetInstrumentName(static_cast<std::uint32_t>(kHostMultiInstrumentId), true);
    // Makes sure that the macro is there at the start. Otherwise the later check for its absence
    // would pass without the job having removed anything.
    ASSERT_EQ(ReadBack(host / kUserFolderName / "Duo" / "Pair").paramValues.AsMap().count(partMacro), 1u);
    const fs::path pair = host / kFactoryFolderName / "Duo" / "Pair"; // saved in sound-design mode
    const struct
    {
        MacroSelector selector;
        std::vector<std::string> calls;
        std::map<std::string, float> generated; // what the plug-in's parts come back with
        bool partMacroKept;
    } cases[] = {
        // With a selector the parts' macros are left to the plug-in.
        {0, {"generate1:0", "generate2:0"}, {}, true},
        // Without one they are removed, also from the plug-in's state.
        {std::nullopt, {"generate1", "generate2"}, {{"Macro1_Amount1", 1.0f}}, false},
    };
    for (const auto& c : cases)
    {
        manager.loaded.clear();
        manager.macroCalls.clear();
        // In the second case the plug-in hands Macro1_Amount1 back with its state. The file must
        // still lack it, so removing it from the preset before the load would not be enough.
        manager.generatedParams = c.generated;
        multi->RunTask([&] { multi->ResetMacros(c.selector); }, false);
        EXPECT_EQ(multi->GetStatus().text, "Reset Macros Done");
        EXPECT_EQ(manager.loaded, std::vector<std::string>{"Pair"});
        EXPECT_EQ(manager.macroCalls, c.calls);
        EXPECT_EQ(ReadBack(pair).paramValues.AsMap().count(partMacro), c.partMacroKept ? 1u : 0u);
    }
}

// The cases run in sequence on the same three files. The 0.75 from the first has to survive the
// refused 1.5, and "Fresh" must be missing after the run without create before the next run adds
// it.
TEST_F(JobsTest, ParametersAreSetEverywhere)
{
    struct Case
    {
        const char* key;
        const char* value;
        bool create;
        // The number before "presets" is the size of the selection, not of the changes: when all
        // three are refused, the text still says 3 and adds "(3 failed)". The two blanks after the
        // key are part of the text.
        const char* status;
        int kind;
        std::function<void(const PresetData&)> check;
    };
    const std::vector<Case> cases = {
        {"Gain", "0.75", false, "Gain  changed to 0.75 for 3 presets", kStatusSuccess,
         [](const PresetData& p) { EXPECT_EQ(p.paramValues.AsMap().at("Gain"), 0.75f); }},
        {"Gain", "1.5", false, "Gain  changed to 1.5 for 3 presets (3 failed)", kStatusFailure,
         [](const PresetData& p) { EXPECT_EQ(p.paramValues.AsMap().at("Gain"), 0.75f); }},
        {"Fresh", "0.5", false, "Fresh  changed to 0.5 for 3 presets (3 failed)", kStatusFailure,
         [](const PresetData& p) { EXPECT_EQ(p.paramValues.AsMap().count("Fresh"), 0u); }},
        {"Fresh", "0.5", true, "Fresh  changed to 0.5 for 3 presets", kStatusSuccess,
         [](const PresetData& p) { EXPECT_EQ(p.paramValues.AsMap().at("Fresh"), 0.5f); }},
        {"Gain", "abc", false, "Gain  changed to abc for 3 presets (3 failed)", kStatusFailure,
         [](const PresetData& p) { EXPECT_EQ(p.textValues.AsMap().count("Gain"), 0u); }},
        // Too small for a float: the conversion's zero, not an error.
        {"Gain", "1e-50", false, "Gain  changed to 1e-50 for 3 presets", kStatusSuccess,
         [](const PresetData& p) { EXPECT_EQ(p.paramValues.AsMap().at("Gain"), 0.0f); }},
    };
    for (const Case& c : cases)
    {
        Run("Pack A", [&] { controller->SetParameterForAll(c.key, c.value, c.create); });
        EXPECT_EQ(StatusText(), c.status);
        EXPECT_EQ(StatusKind(), c.kind) << c.status;
        for (const char* name : {"Alpha", "Beta", "Gamma"})
        {
            SCOPED_TRACE(std::string(c.status) + " " + name);
            c.check(ReadBack(Factory("Pack A", name)));
        }
    }

    // A text for a key held as a data parameter replaces its value.
    std::vector<std::string> started;
    manager.onSave = [&] { started.push_back(StatusText()); };
    // The key already exists among Tone's text values, so a text is accepted although create is
    // false. "abc" for Gain was refused above because Gain is held as a number.
    Run("Macros", [&] { controller->SetParameterForAll("__Macro1_Name", "Lead", false); });
    manager.onSave = {};
    EXPECT_EQ(StatusText(), "__Macro1_Name  changed to Lead for 1 presets");
    EXPECT_EQ(ReadBack(Factory("Macros", "Tone")).textValues.AsMap().at("__Macro1_Name"), "Lead");
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.front(), "Setting all the presets for the parameter __Macro1_Name");

    // An unreadable preset is reported and counted.
    std::ofstream(Factory("Macros", "Tone"), std::ios::trunc) << "damaged";
    Run("Macros", [&] { controller->SetParameterForAll("Gain", "0.5", false); });
    EXPECT_EQ(StatusText(), "Gain  changed to 0.5 for 1 presets (1 failed)");
    EXPECT_EQ(Slurp(Factory("Macros", "Tone")), "damaged");
}

TEST_F(JobsTest, InstrumentsAreCheckedAndChanged)
{
    controller->LoadPack("Pack A");
    // Three presets of the product: the same instrument throughout, but not the host-multi one, so
    // the two flags differ.
    controller->CheckSameInstrument();
    EXPECT_TRUE(controller->mSameInstrument);
    EXPECT_FALSE(controller->mSameInstrumentIsMulti);

    auto multi = MakeController(kHostMultiInstrumentId);
    multi->LoadPack("Multi");
    multi->CheckSameInstrument();
    EXPECT_FALSE(multi->mSameInstrument);

    // The conversion moves presets instead of copying them: they appear under the host-multi
    // instrument's folder and leave the product's folder empty.
    Run("Pack A", [&] { controller->ConvertToMulti(); });
    EXPECT_EQ(StatusText(), "Conversion Done");
    const fs::path hostFolder =
        root / GetInstrumentName(static_cast<std::uint32_t>(kHostMultiInstrumentId), true) / "Factory" / "Pack A";
    EXPECT_EQ(FilesIn(hostFolder), (FileNames{"Alpha", "Beta", "Gamma"}));
    EXPECT_TRUE(FilesIn(own / "Factory" / "Pack A").empty());
    const PresetData converted = ReadBack(hostFolder / "Alpha");
    EXPECT_EQ(converted.id.instrumentId, kHostMultiInstrumentId);
    // The product's Gain now carries the prefix of the slot that the preset was put into.
    EXPECT_EQ(converted.paramValues.AsMap().count("_Slot1_Gain"), 1u);

    // Loaded after the conversion, because this controller finds Pack A under its own instrument
    // only once the files have moved there.
    multi->LoadPack("Pack A");
    multi->CheckSameInstrument();
    EXPECT_TRUE(multi->mSameInstrument);
    EXPECT_TRUE(multi->mSameInstrumentIsMulti);
    multi->RunTask([&] { multi->SetInstrumentId(kProductInstrumentId); }, true);
    // The task runs on after RunTask returns. An assertion and not an expectation, since the
    // checks below would otherwise look at a job still under way.
    ASSERT_TRUE(PumpUntil([&] { return multi->GetTaskState() == Idle; }));
    EXPECT_EQ(multi->GetStatus().text, "Instrument ID changed to " + GetInstrumentTableName(kProductInstrumentId) +
                                           " - Please reload the bank");
    // Giving the presets the product's id moves them back to the product's folder, the reverse of
    // the conversion above.
    EXPECT_EQ(ReadBack(Factory("Pack A", "Beta")).id.instrumentId, kProductInstrumentId);
    EXPECT_TRUE(FilesIn(hostFolder).empty());

    // This product is no effect: no variations to convert to.
    Run("Pack A", [&] { controller->ConvertToVariation(""); });
    EXPECT_EQ(StatusText(), "Variation is empty.");
    Run("Pack A", [&] { controller->ConvertToVariation("Any"); });
    EXPECT_EQ(StatusText(), "This instrument is not an FX.");
    // No preset of the pack is called "Nope", so there is no base to copy from and the job ends as
    // a failure.
    Run("Pack A", [&] { controller->DuplicateFx("Nope"); });
    EXPECT_EQ(StatusText(), "Base Preset Nope not initialized");
    EXPECT_EQ(StatusKind(), kStatusFailure);
}

TEST_F(JobsTest, SetInstrumentIdReportsAfterEachPreset)
{
    const std::string changed =
        "Instrument ID changed to " + GetInstrumentTableName(kProductInstrumentId) + " - Please reload the bank";
    // Nothing selected: nothing is reported as changed.
    Run("", [&] { controller->SetInstrumentId(kProductInstrumentId); });
    EXPECT_EQ(StatusText(), "Please select a pack");
    EXPECT_EQ(StatusKind(), kStatusFailure);

    // A preset that cannot be read is skipped; the message of the last preset stays.
    const struct
    {
        const char* damaged;
        std::string status;
    } cases[] = {
        {"Gamma", "Error when loading preset"},
        {"Alpha", changed + " (1 failed)"},
    };
    for (const auto& c : cases)
    {
        // Both files that a case may damage are written afresh, so the damage of the first case
        // does not reach the second.
        WriteCleanPreset(root, "Pack A", "Alpha", true);
        WriteCleanPreset(root, "Pack A", "Gamma", true);
        std::ofstream(Factory("Pack A", c.damaged), std::ios::trunc) << "damaged";
        Run("Pack A", [&] { controller->SetInstrumentId(kProductInstrumentId); });
        EXPECT_EQ(StatusText(), c.status) << c.damaged;
        EXPECT_EQ(StatusKind(), kStatusFailure) << c.damaged;
        EXPECT_EQ(Slurp(Factory("Pack A", c.damaged)), "damaged");
        EXPECT_EQ(ReadBack(Factory("Pack A", "Beta")).id.instrumentId, kProductInstrumentId);
    }
}

TEST_F(JobsTest, ConvertToMultiStopsAtAnUnreadablePreset)
{
    // Beta is the middle one of three, so the result shows both sides of the stop: Alpha is
    // already converted and moved, Gamma is not touched.
    std::ofstream(Factory("Pack A", "Beta"), std::ios::trunc) << "damaged";
    Run("Pack A", [&] { controller->ConvertToMulti(); });
    EXPECT_EQ(StatusText(), "Error when loading preset ");
    EXPECT_EQ(StatusKind(), kStatusFailure);
    const fs::path hostFolder =
        root / GetInstrumentName(static_cast<std::uint32_t>(kHostMultiInstrumentId), true) / "Factory" / "Pack A";
    EXPECT_EQ(FilesIn(hostFolder), FileNames{"Alpha"});
    EXPECT_EQ(ReadBack(Factory("Pack A", "Gamma")).id.instrumentId, kProductInstrumentId) << "left after the stop";
    EXPECT_EQ(Slurp(Factory("Pack A", "Beta")), "damaged");
}

TEST_F(JobsTest, ConvertToMultiStopsAtACancel)
{
    // The request comes while Alpha is being saved. That save is still completed, and the job
    // stops before Beta, so no preset is left half converted.
    manager.onSave = [&] { controller->RequestCancel(); };
    Run("Pack A", [&] { controller->ConvertToMulti(); });
    manager.onSave = {};
    // A cancelled conversion writes no closing message: the start message stays with its warning
    // kind, while the progress goes to 1.0 although one of three presets was converted.
    EXPECT_EQ(StatusText(), "Converting to Multi");
    EXPECT_EQ(StatusKind(), kStatusWarning);
    EXPECT_EQ(controller->GetProgress(), 1.0);
    const fs::path hostFolder =
        root / GetInstrumentName(static_cast<std::uint32_t>(kHostMultiInstrumentId), true) / "Factory" / "Pack A";
    EXPECT_EQ(FilesIn(hostFolder), FileNames{"Alpha"});
    for (const char* name : {"Beta", "Gamma"})
        EXPECT_EQ(ReadBack(Factory("Pack A", name)).id.instrumentId, kProductInstrumentId) << name;
}

TEST_F(JobsTest, SetInstrumentIdWithoutATableName)
{
    // Id 0 and the ids past the table have no name: the message leaves it empty.
    const struct
    {
        const char* pack;
        std::int32_t id;
    } cases[] = {{"Pack A", 0}, {"Pack B", 105}};
    for (const auto& c : cases)
    {
        Run(c.pack, [&] { controller->SetInstrumentId(c.id); });
        EXPECT_EQ(StatusText(), "Instrument ID changed to  - Please reload the bank") << c.id;
        EXPECT_EQ(StatusKind(), kStatusSuccess) << c.id;
    }
}

TEST_F(JobsTest, ConvertToMultiLeavesHostMultiPresetsWithoutProgress)
{
    auto multi = MakeController(kHostMultiInstrumentId);
    multi->LoadPack("Multi");
    std::vector<std::pair<std::string, int>> started;
    // Text and kind are taken together at the moment of saving, as the closing message replaces
    // both.
    manager.onSave = [&] { started.emplace_back(multi->GetStatus().text, multi->GetStatus().kind); };
    multi->RunTask([&] { multi->ConvertToMulti(); }, true);
    ASSERT_TRUE(PumpUntil([&] { return multi->GetTaskState() == Idle; }));
    manager.onSave = {};
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.front(), (std::pair<std::string, int>{"Converting to Multi", kStatusWarning}));
    EXPECT_EQ(multi->GetStatus().text, "Conversion Done");
    // Each of the two presets is worth a half. Both is host-multi already and adds nothing, so the
    // bar ends at 0.5 even though the job is done.
    EXPECT_EQ(multi->GetProgress(), 0.5); // only Single of Both and Single
    const fs::path hostFolder =
        root / GetInstrumentName(static_cast<std::uint32_t>(kHostMultiInstrumentId), true) / "Factory" / "Multi";
    // Single was written as a user preset; it is found in the factory folder because the fixture
    // runs in sound-design mode.
    const PresetData converted = ReadBack(hostFolder / "Single");
    EXPECT_EQ(converted.id.instrumentId, kHostMultiInstrumentId);
    EXPECT_EQ(converted.id.mode, 1);
}

TEST_F(JobsTest, CheckSameInstrumentAcceptsUnreadablePresetsOnlyBeforeTheFirstInstrument)
{
    // An unreadable preset counts as instrument 0.
    const struct
    {
        const char* damaged;
        bool same;
    } cases[] = {{"Alpha", true}, {"Gamma", false}};
    for (const auto& c : cases)
    {
        // Repairs the file that the previous case damaged.
        for (const char* name : {"Alpha", "Gamma"})
            WriteCleanPreset(root, "Pack A", name, true);
        std::ofstream(Factory("Pack A", c.damaged), std::ios::trunc) << "damaged";
        controller->LoadPack("Pack A");
        // Preset to the opposite of the expected result, so a check that left the flag alone would
        // fail.
        controller->mSameInstrument = !c.same;
        controller->CheckSameInstrument();
        EXPECT_EQ(controller->mSameInstrument, c.same) << c.damaged;
        EXPECT_FALSE(controller->mSameInstrumentIsMulti) << c.damaged;
    }
}

/// Five presets to convert, and host-multi presets with effect buses (one file of another
/// instrument among them).
class ConversionJobsTest : public JobsTest
{
protected:
    void ExtraPresets() override
    {
        JobsTest::ExtraPresets();
        for (const char* name : {"P1", "P2", "P3", "P4", "P5"})
            WriteCleanPreset(root, "Five", name, true);
        // The base holds two bus parameters and a Volume that is no bus parameter. Target has just
        // one of the buses, with another value, so a copy shows replacing, adding and leaving
        // alone in one preset.
        WriteCleanPreset(root, "Fx", "Base", true, kHostMultiInstrumentId, [](PresetData& p) {
            p.paramValues["FXBus1_Mix"] = 0.25f;
            p.paramValues["FXBus2_Send"] = 0.75f;
            p.paramValues["Volume"] = 0.9f;
        });
        WriteCleanPreset(root, "Fx", "Target", true, kHostMultiInstrumentId,
                         [](PresetData& p) { p.paramValues["FXBus1_Mix"] = 1.0f; });
        // A second preset named Base in another pack, with a mix of 0.5 against 0.25, so the value
        // found in Target tells which base was used.
        WriteCleanPreset(root, "Fx Later", "Base", true, kHostMultiInstrumentId,
                         [](PresetData& p) { p.paramValues["FXBus1_Mix"] = 0.5f; });
        // Written as host-multi first so that the file lands in that instrument's folder, then
        // given the product's id in place. It is therefore selected with the pack but does not
        // belong to the instrument.
        const fs::path stray = WriteCleanPreset(root, "Fx", "Stray", true, kHostMultiInstrumentId);
        PresetData other = ReadBack(stray);
        other.id.instrumentId = kProductInstrumentId;
        PresetData::WritePresetFile(stray, other);
    }
};

TEST_F(ConversionJobsTest, AnEffectProductCopiesPresetsIntoAVariationBank)
{
    VariationInfo variations{"Variation", {"Dry", "Mid", "Wet", "Wide", "Far"}, false};
    const VariationInfo* shown = &variations;
    // These two functions stand in for the product's own answers. The second returns the pointer
    // held in the local variable, so the test changes the table by assigning to it; null means
    // that the product has no variations.
    controller->mProductIsEffect = [] { return true; };
    controller->mProductVariations = [&] { return shown; };

    struct Refusal
    {
        const VariationInfo* table;
        const char* variation;
        const char* status;
    };
    VariationInfo listed = variations;
    listed.listEachVariation = true;
    // A missing table and a table that lists each variation are refused with the same text. The
    // third case shows that names are compared with their letter case: "wet" is not "Wet".
    for (const Refusal& r : {Refusal{nullptr, "Wet", "This instrument doesn't have variations or they are visible in the browser."},
                             Refusal{&listed, "Wet", "This instrument doesn't have variations or they are visible in the browser."},
                             Refusal{&variations, "wet", "Variation wet is not a valid variation."}})
    {
        shown = r.table;
        Run("Pack A", [&] { controller->ConvertToVariation(r.variation); });
        EXPECT_EQ(StatusText(), r.status);
        EXPECT_EQ(StatusKind(), kStatusFailure);
    }
    shown = &variations;

    // Copies in the variation's bank, the originals untouched; a second run replaces them.
    Run("Pack A", [&] { controller->ConvertToVariation("Wet"); });
    EXPECT_EQ(StatusText(), "Convert to VariationWet: OK (Presets :3 created, 0 replaced, 0 left)");
    EXPECT_DOUBLE_EQ(controller->GetProgress(), 1.0);
    EXPECT_EQ(FilesIn(own / "Factory" / "Wet"), (FileNames{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(FilesIn(own / "Factory" / "Pack A"), (FileNames{"Alpha", "Beta", "Gamma"}));
    const PresetData copy = ReadBack(own / "Factory" / "Wet" / "Beta");
    EXPECT_EQ(copy.id.pack, "Wet");
    // The value is the position spread over 0 to 1: Wet has index 2 of the indices 0 to 4, and 2 /
    // 4 = 0.5.
    EXPECT_FLOAT_EQ(copy.paramValues.AsMap().at("Variation"), 0.5f);
    Run("Pack A", [&] { controller->ConvertToVariation("Wet"); });
    EXPECT_EQ(StatusText(), "Convert to VariationWet: OK (Presets :0 created, 3 replaced, 0 left)");

    // A single variation has the value 0.
    VariationInfo single{"Variation", {"Only"}, false};
    shown = &single;
    Run("Pack A", [&] { controller->ConvertToVariation("Only"); });
    EXPECT_FLOAT_EQ(ReadBack(own / "Factory" / "Only" / "Alpha").paramValues.AsMap().at("Variation"), 0.0f);
    shown = &variations;

    // Cancelled after two of five presets, one of them replacing an older copy.
    WriteCleanPreset(root, "Mid", "P1", true);
    // P1 replaces the copy just written and P2 is new. The cancel asked for at the second save
    // takes effect before P3, which gives 1 replaced, 1 created and 3 left.
    int saves = 0;
    manager.onSave = [&] {
        if (++saves == 2)
            controller->RequestCancel();
    };
    Run("Five", [&] { controller->ConvertToVariation("Mid"); });
    manager.onSave = nullptr;
    EXPECT_EQ(StatusText(), "Convertion cancelled (Presets :1 created, 1 replaced, 3 left)");

    // The start message, seen at the first save; an unreadable preset ends the job with its path
    // and the counts so far.
    std::vector<std::string> started;
    manager.onSave = [&] { started.push_back(StatusText()); };
    // P1 and P2 are created before the damaged P3 ends the job. P3 itself counts among those left,
    // together with P4 and P5.
    std::ofstream(Factory("Five", "P3"), std::ios::trunc) << "damaged";
    Run("Five", [&] { controller->ConvertToVariation("Far"); });
    manager.onSave = nullptr;
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.front(), "Converting to variation Far");
    EXPECT_EQ(StatusText(), "Error when loading preset " + Factory("Five", "P3").string() +
                                ". (Presets :2 created, 0 replaced, 3 left)");
    EXPECT_EQ(StatusKind(), kStatusFailure);
    EXPECT_FALSE(fs::exists(own / "Factory" / "Far" / "P4"));
}

TEST_F(ConversionJobsTest, DuplicateFxCopiesTheEffectBusesOntoHostMultiPresets)
{
    auto multi = MakeController(kHostMultiInstrumentId);
    multi->LoadPack("Fx");
    // Base, Stray and Target. The thirds in the progress below rest on this number, so it is
    // asserted first.
    ASSERT_EQ(multi->GetSelectedPresets().size(), 3u);
    // The file of another instrument comes before "Target": its refusal shows while Target saves.
    std::string statusAtSave;
    manager.onSave = [&] { statusAtSave = multi->GetStatus().text; };
    multi->RunTask([&] { multi->DuplicateFx("Base"); }, true);
    ASSERT_TRUE(PumpUntil([&] { return multi->GetTaskState() == Idle; }));
    manager.onSave = nullptr;
    EXPECT_EQ(statusAtSave, "Preset Stray must be an Sonarium preset");
    // The refusal is counted: the end does not report a plain success.
    EXPECT_EQ(multi->GetStatus().text, "Duplicate FX from Base: OK (1 failed)");
    // Of three presets only Target is changed: the base and the refused one add nothing.
    EXPECT_DOUBLE_EQ(multi->GetProgress(), 1.0 / 3.0);
    const fs::path hostFolder =
        root / GetInstrumentName(static_cast<std::uint32_t>(kHostMultiInstrumentId), true) / "Factory" / "Fx";
    const PresetData target = ReadBack(hostFolder / "Target");
    EXPECT_FLOAT_EQ(target.paramValues.AsMap().at("FXBus1_Mix"), 0.25f);
    EXPECT_FLOAT_EQ(target.paramValues.AsMap().at("FXBus2_Send"), 0.75f) << "added when missing";
    // The base has 0.9 here, so 0.5 shows that just the bus parameters were copied.
    EXPECT_FLOAT_EQ(target.paramValues.AsMap().at("Volume"), 0.5f) << "other parameters stay";
}

TEST_F(ConversionJobsTest, DuplicateFxTakesTheLaterBaseStopsAtAnUnreadablePresetAndCancels)
{
    auto multi = MakeController(kHostMultiInstrumentId);
    const fs::path hostFolder = root / GetInstrumentName(static_cast<std::uint32_t>(kHostMultiInstrumentId), true) /
                                "Factory";
    // The assertion inside leaves this lambda and not the test, so after a timeout the test goes
    // on with its own checks.
    const auto run = [&](const std::function<void()>& job) {
        multi->RunTask(job, true);
        ASSERT_TRUE(PumpUntil([&] { return multi->GetTaskState() == Idle; }));
    };
    // Reads Target from disk on every call, so it shows what was saved and not a value remembered
    // from before.
    const auto mix = [&] { return ReadBack(hostFolder / "Fx" / "Target").paramValues.AsMap().at("FXBus1_Mix"); };

    // Two presets named like the base: the later one is the base, and neither changes.
    auto& results = library->GetModel().results;
    // This pack name selects the rows of the result list, which lets presets from two packs be
    // handled in one run. Their order here decides which Base is the later one.
    for (const fs::path& path : {hostFolder / "Fx" / "Base", hostFolder / "Fx Later" / "Base", hostFolder / "Fx" / "Target"})
        results.emplace_back().filePath = path.string();
    multi->LoadPack("Full Result List");
    const std::string first = Slurp(hostFolder / "Fx" / "Base");
    const std::string later = Slurp(hostFolder / "Fx Later" / "Base");
    run([&] { multi->DuplicateFx("Base"); });
    EXPECT_EQ(multi->GetStatus().text, "Duplicate FX from Base: OK");
    // The later base has 0.5 and the earlier one 0.25, so this value names the base that was used.
    EXPECT_FLOAT_EQ(mix(), 0.5f);
    EXPECT_EQ(Slurp(hostFolder / "Fx" / "Base"), first);
    EXPECT_EQ(Slurp(hostFolder / "Fx Later" / "Base"), later);

    // Cancelled at the first preset to change: the start message stays.
    multi->LoadPack("Fx");
    // The cancel is asked for inside the task, so it is pending before DuplicateFx reaches its
    // first preset and the outcome does not depend on timing.
    run([&] {
        multi->RequestCancel();
        multi->DuplicateFx("Base");
    });
    EXPECT_EQ(multi->GetStatus().text, "Duplicate FX from Base");
    EXPECT_EQ(multi->GetStatus().kind, kStatusWarning);
    EXPECT_EQ(multi->GetProgress(), 1.0);
    // The Base of this pack would have set 0.25; the unchanged 0.5 proves that Target was not
    // written.
    EXPECT_FLOAT_EQ(mix(), 0.5f);

    // An unreadable preset ends the job; the ones after it are left.
    std::ofstream(hostFolder / "Fx" / "Stray", std::ios::trunc) << "damaged";
    run([&] { multi->DuplicateFx("Base"); });
    EXPECT_EQ(multi->GetStatus().text, "Error when loading preset ");
    EXPECT_EQ(multi->GetStatus().kind, kStatusFailure);
    EXPECT_FLOAT_EQ(mix(), 0.5f);

    // A base that has its name but no bank is no base: nothing is copied.
    PresetData bankless = ReadBack(hostFolder / "Fx" / "Base");
    bankless.id.pack.clear();
    ASSERT_TRUE(PresetData::WritePresetFile(hostFolder / "Fx" / "Base", bankless));
    // The name has to be intact, so that the refusal below can come from the empty bank alone.
    ASSERT_EQ(ReadBack(hostFolder / "Fx" / "Base").id.name, "Base");
    // The damaged file would end the job with a load error before the missing base is reported.
    fs::remove(hostFolder / "Fx" / "Stray");
    run([&] { multi->DuplicateFx("Base"); });
    EXPECT_EQ(multi->GetStatus().text, "Base Preset Base not initialized");
    EXPECT_EQ(multi->GetStatus().kind, kStatusFailure);
    EXPECT_FLOAT_EQ(mix(), 0.5f);
}

TEST_F(JobsTest, FiltersPublishTheirMatches)
{
    auto& results = library->GetModel().results;
    results.emplace_back().filePath = "kept";

    // "all" in lower case is taken for a designer's name and matches nobody. Without a match
    // nothing is published, so the row put in beforehand has to stay.
    Run("Pack A", [&] { controller->FilterBySoundDesigner("all"); });
    EXPECT_EQ(StatusText(), "No preset match");
    EXPECT_EQ(StatusKind(), kStatusWarning);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.front().filePath, "kept");

    // The published rows are shown as they are: the list is neither searched again nor moved to
    // the current preset, and the view hears of the new selection.
    ::Corvane::JuceCorvaneLib::Testing::FakePanel panel({"List Packs Filter", "List Types Filter"});
    library->setBrowserComponent(&panel);
    // Drops whatever attaching the panel has recorded, so that the counts below belong to the
    // filter alone.
    panel.resultUpdates.clear();
    panel.selectionChanges = 0;
    Run("Pack A", [&] { controller->FilterBySoundDesigner("ALL"); });
    // Pack A gives 3, Names 2, Caps 4, Macros 1 and Designers 1, together 11. The presets of Multi
    // and Duo lie in the user folder and are not counted.
    EXPECT_EQ(StatusText(), "11 presets match. See the result list"); // the factory presets of every pack
    EXPECT_EQ(results.size(), 11u);
    EXPECT_EQ(panel.resultUpdates, std::vector<bool>{false});
    EXPECT_EQ(panel.selectionChanges, 1);
    // The panel is local to this test, so the library must let go of it before the test ends.
    library->resetBrowserComponent();

    // A designer's name is matched as it is written.
    const struct
    {
        const char* designer;
        std::size_t matches;
    } designers[] = {{"Jonas Varga", 10}, {"Mira Holt", 1}, {"mira holt", 0}};
    for (const auto& d : designers)
    {
        // Necessary because a filter without matches leaves the old rows in place: the case that
        // expects 0 would otherwise see those of the previous one.
        results.clear();
        Run("Pack A", [&] { controller->FilterBySoundDesigner(d.designer); });
        EXPECT_TRUE(SawStatus(kStatusWarning, std::string("Filtering all the presets with sound designer ") + d.designer));
        EXPECT_EQ(results.size(), d.matches) << d.designer;
        for (const ResultRow& row : results)
            EXPECT_EQ(row.preset.soundDesigner, d.designer);
    }
    EXPECT_TRUE(SawStatus(kStatusWarning, "Getting all presets... "));

    const fs::path out = tree.MakeDir("out");
    JobsCountingInfoBar bar;
    controller->mInfoBar = &bar;
    controller->SetExportFolder(out.string());
    // Taken off at once, so the later changes of the folder do not reach the local bar.
    controller->mInfoBar = nullptr;
    EXPECT_EQ(StatusText(), "New path : " + out.string());
    EXPECT_EQ(bar.refreshes, 1) << "the bar shows the new folder";
    Run("Pack A", [&] { controller->FilterByParameterValue("Gain", 1, 0.5f); });
    EXPECT_TRUE(SawStatus(kStatusWarning, "Filtering all the presets for the parameter Gain"));
    EXPECT_EQ(StatusText(), "3 presets match. See the result list");
    ASSERT_EQ(results.size(), 3u);
    EXPECT_FALSE(Key(results.front().filePath).empty());
    // A header, then one line for each match with the preset's path and the value found in it, in
    // the order of the rows. The file is named after the parameter.
    EXPECT_EQ(Slurp(out / "Gain.csv"), "Preset,Value\n" + Factory("Pack A", "Alpha").string() + ",0.25\n" +
                                           Factory("Pack A", "Beta").string() + ",0.25\n" +
                                           Factory("Pack A", "Gamma").string() + ",0.25\n");

    // Every Gain of Pack A is 0.25: each operator takes all three presets or none.
    const struct
    {
        int op;
        float value;
        bool match;
    } operators[] = {
        {0, 0.25f, true}, {0, 0.5f, false}, {1, 0.1f, false}, {2, 0.25f, true}, {2, 0.5f, false},
        {3, 0.5f, true},  {3, 0.25f, false}, {4, 0.1f, true}, {4, 0.25f, false}, {5, 0.5f, true},
        {5, 0.25f, false}, {6, 0.25f, false},
    };
    for (const auto& c : operators)
    {
        results.clear();
        Run("Pack A", [&] { controller->FilterByParameterValue("Gain", c.op, c.value); });
        EXPECT_EQ(StatusText(), c.match ? "3 presets match. See the result list" : "No preset match")
            << c.op << " " << c.value;
        EXPECT_EQ(StatusKind(), c.match ? kStatusSuccess : kStatusWarning) << c.op << " " << c.value;
        EXPECT_EQ(results.size(), c.match ? 3u : 0u) << c.op << " " << c.value;
    }

    // A CSV that cannot be opened is left out without a word; the matches are still published.
    controller->SetExportFolder(tree.Path("missing"));
    {
        LogCapture log({"common"});
        Run("Pack A", [&] { controller->FilterByParameterValue("Gain", 0, 0.25f); });
        EXPECT_EQ(StatusText(), "3 presets match. See the result list");
        EXPECT_EQ(results.size(), 3u);
        // The export does not create the folder it was given.
        EXPECT_FALSE(fs::exists(tree.Path("missing")));
        EXPECT_EQ(log.Lines(), std::vector<std::string>{}) << "nothing is reported";
    }
    controller->SetExportFolder(out.string());

    // A key that would leave the folder names no file: only the CSV is skipped. Each row keeps the
    // identity it was selected by, not the one its file holds now.
    WriteCleanPreset(root, "Pack A", "Alpha", true, kProductInstrumentId, [](PresetData& p) {
        // With this key the CSV would land beside the export folder instead of in it, which is
        // where the check for x.csv looks. Only Alpha holds the parameter, hence the single match.
        p.paramValues["../x"] = 0.25f;
        p.id.soundDesigner = "Mira Holt";
    });
    {
        LogCapture log({"common"});
        Run("Pack A", [&] { controller->FilterByParameterValue("../x", 0, 0.25f); });
        EXPECT_EQ(StatusText(), "1 presets match. See the result list");
        EXPECT_EQ(StatusKind(), kStatusSuccess);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results.front().filePath, Factory("Pack A", "Alpha").string());
        // The file was rewritten without the library being told, so its row still has the former
        // designer. The published row must agree with the library.
        EXPECT_EQ(results.front().preset.soundDesigner, "Jonas Varga");
        EXPECT_FALSE(fs::exists(tree.Path("x.csv")));
        EXPECT_EQ(log.Lines(), std::vector<std::string>{}) << "nothing is reported";
    }

    // Host multi presets are looked up in their parts.
    auto multi = MakeController(kHostMultiInstrumentId);
    // Set by hand, because the mixed pack would fail the same-instrument check. Gain is then found
    // as _Slot1_Gain in Both, whose 0.75 is at least 0.5.
    multi->mSameInstrumentIsMulti = true;
    multi->LoadPack("Multi");
    multi->RunTask([&] { multi->FilterByParameterValue("Gain", 2, 0.5f); }, true);
    ASSERT_TRUE(PumpUntil([&] { return multi->GetTaskState() == Idle; }));
    EXPECT_EQ(multi->GetStatus().text, "1 presets match. See the result list");
    EXPECT_TRUE(fs::exists(out / "Gain.csv"));

    // Without the slot property the desktop is the export folder.
    manager.slotTexts.clear();
    EXPECT_EQ(controller->ReadExportFolder(), tree.Path("known") + "/Desktop");
}

TEST_F(JobsTest, BadInputLosesNothing)
{
    // A target that cannot be written keeps the old file and row.
    fs::create_directories(Factory("Names", "X Keys"));
    // A directory already has the name that Keys would get, so this one rename fails. Pad_old_old
    // is renamed all the same, and the failure shows as a count at the end.
    Run("Names", [&] { controller->ChangeAffix(true, true, "X "); });
    EXPECT_EQ(StatusText(), "Affix Changed (1 failed)");
    EXPECT_EQ(StatusKind(), kStatusFailure);
    // The name inside the old file must be the old one too: a failed rename may not leave a
    // changed preset under the former file name.
    EXPECT_EQ(ReadBack(Factory("Names", "Keys")).id.name, "Keys");
    EXPECT_FALSE(Key(Factory("Names", "Keys")).empty());
    EXPECT_TRUE(fs::exists(Factory("Names", "X Pad_old_old")));

    // An unreadable preset is skipped; the others are changed.
    std::ofstream(Factory("Caps", "aBC"), std::ios::trunc) << "damaged";
    Run("Caps", [&] { controller->FormatNames(); });
    EXPECT_EQ(StatusText(), "Conversion Done (1 failed)");
    EXPECT_DOUBLE_EQ(controller->GetProgress(), 1.0) << "the skipped preset adds its share too";
    EXPECT_EQ(Slurp(Factory("Caps", "aBC")), "damaged");
    EXPECT_TRUE(fs::exists(Factory("Caps", "Abc1def")));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
