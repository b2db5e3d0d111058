/*
 * Runs ExportToInApp on the small pack "Store" and checks the package folder, the progress, the
 * status and the recorded issues. Prepare fixes the export folder and the clock, so the package
 * path is known before the job runs, and repeated runs share it unless a test removes it. The job
 * copies the presets and their samples, then writes the bundle, then runs the recommendation step.
 * The tests break in at different points of that order with a cancel, a missing sample, a damaged
 * preset or something in the way of a path.
 */
#include "helpers/SoundDesignFixture.h"

#include "jucecorvanelib/src/sounddesign/controller/PackFiles.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/ProgramRun.h"
#include "jucecorvanelib/src/Preset/PresetBundle.h"
#include "jucecorvanelib/src/sounddesign/validator/PresetChecks.h"

#include <ctime>
#include <fstream>
#include <list>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
{
namespace
{
// The slug names an instrument's folder under "presets" and "samples" in the package.
std::string Slug(std::int32_t instrument)
{
    return std::string(GetInstrumentInfo(static_cast<std::uint32_t>(instrument)).slug);
}

class InAppTest : public SoundDesignFixture
{
protected:
    void ExtraPresets() override
    {
        WriteCleanPreset(root, "Store", "One", true);
        WriteCleanPreset(root, "Store", "Two", true);
        // A single-mode host multi preset holding this product's preset in its first part.
        WriteCleanPreset(root, "Store", "Wrapped", true, kHostMultiInstrumentId, [](PresetData& p) {
            // The preset is created for the host multi's folder, so the id is first set to the
            // product; the conversion then wraps it as the product's part.
            p.id.instrumentId = kProductInstrumentId;
            p.ConvertPresetToSonariumSlot(1, 0);
        });
        // The same in multi mode: it stays a host multi preset.
        WriteCleanPreset(root, "Store", "Paired", true, kHostMultiInstrumentId, [](PresetData& p) {
            p.id.instrumentId = kProductInstrumentId;
            p.ConvertPresetToSonariumSlot(1, 1);
        });
    }

    void SetUp() override
    {
        SoundDesignFixture::SetUp();
        // Becomes the ending of the bundle's file name, "Store.preset".
        library->presetFileExtension = "preset";
        Prepare(*controller);
    }

    // Kept apart from SetUp so that a second controller can be given the same folder, clock and
    // pack.
    void Prepare(SoundDesignerModeController& exporting)
    {
        exporting.SetExportFolder(out.string());
        exporting.mLocalTime = [] {
            std::tm time{};
            // std::tm counts years from 1900 and months from 0, so month 1 is February and the
            // folder is named 20240203_09h05.
            time.tm_year = 2024 - 1900;
            time.tm_mon = 1;
            time.tm_mday = 3;
            time.tm_hour = 9;
            time.tm_min = 5;
            return time;
        };
        exporting.LoadPack("Store");
    }

    /// Sets the archive version digit of a preset file's header.
    static void SetArchiveVersion(const fs::path& file, char digit)
    {
        std::string bytes = Slurp(file);
        // The version digit is the last character of the header, and replacing it leaves the rest
        // of the file and its length as they were.
        bytes[kExpectedArchiveHeader.size() - 1] = digit;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }

    void Run() { RunAndWait([&] { controller->ExportToInApp(); }); }

    // Must stay above package, whose initial value is built from it: members are initialised in
    // the order they are declared.
    fs::path out = tree.MakeDir("out");
    fs::path package = out / "Store_InApp" / "20240203_09h05";
};

TEST_F(InAppTest, PackageOfAPack)
{
    const std::string one = Slurp(Factory("Store", "One"));
    const char written = one[kExpectedArchiveHeader.size() - 1];
    // If the current version were 8, the change below would alter nothing and saving again could
    // not be seen.
    ASSERT_NE(written, '8');
    SetArchiveVersion(Factory("Store", "Two"), '8');

    Run();
    EXPECT_TRUE(SawStatus(kStatusWarning, "Exporting to In App"));
    EXPECT_TRUE(SawStatus(kStatusWarning, "Exporting to preset... (may take some time)"));
    // As the job calls it, the recommendation step always fails: the package is never packed.
    EXPECT_EQ(StatusText(), "Error - Recommendation generation failed");
    EXPECT_EQ(StatusKind(), kStatusFailure);
    const fs::path presets = package / "presets" / Slug(kProductInstrumentId);
    EXPECT_EQ(Slurp(presets / "One"), one);
    EXPECT_TRUE(fs::exists(presets / "Two"));
    EXPECT_EQ(Slurp(Factory("Store", "One")), one) << "a current archive is not saved again";
    // The old archive is saved again in the pack itself, not just in the package, which brings its
    // version digit back to the current one.
    EXPECT_EQ(Slurp(Factory("Store", "Two"))[kExpectedArchiveHeader.size() - 1], written) << "re-saved";
    EXPECT_EQ(Slurp(package / "recommendation" / "dataset_mfcc.json"), "null");

    // The bundle is a zip the bundle reader and unzip take.
    const fs::path bundle = package / "Store.preset";
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    ASSERT_TRUE(Import(bundle, imported, failed, {}, {}, {tree.Path("unpacked")}));
    // Only One and Two: the pack's Wrapped and Paired presets belong to the host multi instrument
    // and are not taken by the product's controller.
    ASSERT_EQ(imported.size(), 2u);
    EXPECT_EQ(imported[0].id.name, "One");
    EXPECT_TRUE(failed.empty());
    // unzip exits with 0 only when its test of the archive found nothing to complain about, so
    // even a warning fails here.
    EXPECT_EQ(Corvane::test::RunCommand("unzip -tq '" + bundle.string() + "' 2>&1").exitCode, 0);

    // A second run in the same minute shares the folder.
    Run();
    EXPECT_EQ(StatusText(), "Error - Recommendation generation failed");
    EXPECT_EQ(Slurp(presets / "One"), one);

    // Archive version 9 is saved again as well.
    SetArchiveVersion(Factory("Store", "Two"), '9');
    Run();
    EXPECT_EQ(Slurp(Factory("Store", "Two"))[kExpectedArchiveHeader.size() - 1], written) << "version 9 re-saved";
}

TEST_F(InAppTest, EachReadablePresetAddsItsShareAndTheBundleAQuarter)
{
    std::vector<std::pair<std::string, double>> seen;
    // Notes the progress at the moment a status is set, as the final value would not show the
    // steps. rfind(text, 0) == 0 means "starts with".
    Recorder().onStatus = [&](const std::string& text) {
        if (text.rfind("Exporting to preset", 0) == 0 || text.rfind("Generated ", 0) == 0)
            seen.emplace_back(text, controller->GetProgress());
    };

    // Of the pack's two presets one cannot be read: it adds no share.
    std::ofstream(Factory("Store", "Two"), std::ios::trunc) << "damaged";
    Run();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].first, "Exporting to preset... (may take some time)");
    // The presets share half of the whole, so each of the two is worth 0.5 / 2 = 0.25, and only
    // the readable one has added its part.
    EXPECT_DOUBLE_EQ(seen[0].second, 0.25);

    // Presets from the result list, which the recommendation step leaves alone: its "Generated"
    // status shows the progress the export reached, a quarter more after the bundle.
    WriteCleanPreset(root, "Store", "Two", true);
    auto& results = library->GetModel().results;
    for (const char* name : {"One", "Two"})
        results.emplace_back().filePath = Factory("Store", name).string();
    controller->mUseResultList = true;
    // Drops what the first run recorded, so that the count of two below belongs to this run.
    seen.clear();
    Run();
    // The callback refers to the local list, so it is taken off before that goes out of scope.
    Recorder().onStatus = {};
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, "Exporting to preset... (may take some time)");
    EXPECT_DOUBLE_EQ(seen[0].second, 0.5);
    EXPECT_EQ(seen[1].first, "Generated 0 / 0 files");
    // Two shares of 0.25 make 0.5, and the finished bundle adds another 0.25.
    EXPECT_DOUBLE_EQ(seen[1].second, 0.75);
}

TEST_F(InAppTest, SamplesGoToTheirInstrumentsFolder)
{
    const std::string samples = fs::path(tree.MakeDir("samples")).string();
    std::ofstream(samples + "/kick.wav", std::ios::binary) << "kick";
    std::ofstream(samples + "/snare.wav", std::ios::binary) << "snare";
    fs::create_directories(fs::path(samples) / "other");
    std::ofstream(samples + "/other/kick.wav", std::ios::binary) << "another kick";
    const std::string multi = GetInstrumentName(static_cast<std::uint32_t>(kHostMultiInstrumentId), true);
    // Each entry gives the source file, its name and a folder ending in the instrument's name.
    // "Nothing Known" is no instrument, so that sample goes to the product's folder. Two entries
    // lead to the same kick.wav, and the first one stays.
    manager.exportFiles = {
        {fs::path(samples) / "kick.wav", "kick.wav", fs::path("Samples") / multi},
        {fs::path(samples) / "snare.wav", "snare.wav", "Samples/Nothing Known"},
        {fs::path(samples) / "other" / "kick.wav", "kick.wav", fs::path("Samples") / multi},
    };
    Run();
    EXPECT_EQ(Slurp(package / "samples" / Slug(kHostMultiInstrumentId) / "kick.wav"), "kick") << "the first copy";
    EXPECT_EQ(Slurp(package / "samples" / Slug(kProductInstrumentId) / "snare.wav"), "snare");

    // A missing sample ends the job before the bundle; its instrument's folder is made first.
    constexpr std::int32_t kOtherInstrument = 48;
    // The third instrument must differ from the other two, or its folder could have come from the
    // samples that do exist.
    ASSERT_NE(Slug(kOtherInstrument), Slug(kProductInstrumentId));
    ASSERT_NE(Slug(kOtherInstrument), Slug(kHostMultiInstrumentId));
    manager.exportFiles.push_back({fs::path(samples) / "gone.wav", "gone.wav",
                                   fs::path("Samples") / GetInstrumentName(static_cast<std::uint32_t>(kOtherInstrument), true)});
    // The clock stands still, so the run below would use the same folder, and the bundle of the
    // first run would spoil the check that none is written.
    fs::remove_all(out / "Store_InApp");
    Run();
    EXPECT_EQ(StatusText(), "Error ! The sample " + (fs::path(samples) / "gone.wav").string() + " doesn't exist");
    EXPECT_EQ(StatusKind(), kStatusFailure);
    // The progress goes to 1 although the job ended early with a failure.
    EXPECT_EQ(controller->GetProgress(), 1.0);
    EXPECT_FALSE(fs::exists(package / "Store.preset"));
    EXPECT_TRUE(fs::is_directory(package / "samples" / Slug(kOtherInstrument)));
    EXPECT_TRUE(fs::is_empty(package / "samples" / Slug(kOtherInstrument)));
}

TEST_F(InAppTest, ASingleModeHostMultiPresetGoesWithItsPartsInstrument)
{
    std::unique_ptr<SoundDesignerModeController> multi = MakeController(kHostMultiInstrumentId);
    Prepare(*multi);
    // Started and awaited by hand, because this controller is not the fixture's own.
    multi->RunTask([&] { multi->ExportToInApp(); }, true);
    ASSERT_TRUE(PumpUntil([&] { return multi->GetTaskState() == Idle; }));
    EXPECT_EQ(multi->GetStatus().text, "Error - Recommendation generation failed");
    // Wrapped goes by the instrument of the part it holds, while Paired, in multi mode, stays with
    // the host multi.
    EXPECT_TRUE(fs::exists(package / "presets" / Slug(kProductInstrumentId) / "Wrapped"));
    EXPECT_FALSE(fs::exists(package / "presets" / Slug(kHostMultiInstrumentId) / "Wrapped"));
    EXPECT_TRUE(fs::exists(package / "presets" / Slug(kHostMultiInstrumentId) / "Paired"));
    EXPECT_FALSE(fs::exists(package / "presets" / Slug(kProductInstrumentId) / "Paired"));
}

TEST_F(InAppTest, CancellationAndFileSystemErrors)
{
    // Cancelled before the first preset: no message of its own, no bundle.
    RunAndWait([&] {
        controller->RequestCancel();
        controller->ExportToInApp();
    });
    // The message from the start of the job is still there, which shows that it stopped without
    // setting another.
    EXPECT_EQ(StatusText(), "Exporting to In App");
    EXPECT_FALSE(fs::exists(package / "presets"));
    EXPECT_FALSE(fs::exists(package / "Store.preset"));

    // Cancelled while the bundle is written: it is finished, the recommendation step is not run.
    int collected = 0;
    // The hook fires twice while One and Two are copied, so the third call is the first one from
    // the bundle.
    manager.onCollect = [&] {
        if (++collected == 3) // the first preset of the bundle
            controller->RequestCancel();
    };
    RunAndWait([&] { controller->ExportToInApp(); });
    // Cleared before the next run, since it counts in a local variable and could ask for a cancel
    // again.
    manager.onCollect = {};
    EXPECT_EQ(StatusText(), "...");
    EXPECT_EQ(StatusKind(), kStatusWarning);
    EXPECT_EQ(controller->GetProgress(), 1.0);
    EXPECT_TRUE(fs::exists(package / "Store.preset"));
    EXPECT_FALSE(fs::exists(package / "recommendation"));

    // A package folder that cannot be made ends the job with the system's reason, logged.
    fs::remove_all(out / "Store_InApp");
    std::ofstream(out / "Store_InApp") << "a file in the way";
    LogCapture log({"common"});
    RunAndWait([&] { controller->ExportToInApp(); });
    const std::string prefix = "Error when writing the in-app package: ";
    // The system's reason differs between platforms, so only the text before it is compared. The
    // rest is reused for the log check, which needs the prefix to be there.
    ASSERT_EQ(StatusText().rfind(prefix, 0), 0u) << StatusText();
    EXPECT_EQ(StatusKind(), kStatusFailure);
    EXPECT_EQ(controller->GetProgress(), 1.0);
    EXPECT_TRUE(log.HasLocatedMessage("common", CLog::kError, "ExportToInApp",
                                      "Cannot make the in-app package " + package.string() + ": " +
                                          StatusText().substr(prefix.size())));
}

TEST_F(InAppTest, ABundleThatCannotBeWrittenIsPassedOverSilently)
{
    // A folder with something in it stands at the bundle's path, so the path can neither be opened
    // as a file nor cleared by a plain remove.
    fs::create_directories(package / "Store.preset" / "in the way");
    LogCapture log({"common"});
    Run();
    // The outcome is the same as with a bundle: the job goes on to the recommendation step.
    EXPECT_EQ(StatusText(), "Error - Recommendation generation failed");
    EXPECT_TRUE(fs::is_directory(package / "Store.preset"));
    EXPECT_EQ(Slurp(package / "recommendation" / "dataset_mfcc.json"), "null");
    EXPECT_FALSE(log.Contains("[ExportToInApp]")) << "the bundle's failure is not the job's to tell";
}

TEST_F(InAppTest, BadPresetsAndPacks)
{
    std::ofstream(Factory("Store", "Two"), std::ios::trunc) << "damaged";
    Run();
    // Asserted first, because at() throws when no issue was recorded under this key.
    ASSERT_EQ(controller->mErrors.issues.count(43), 1u);
    const std::list<ValidationIssue>& unreadable = controller->mErrors.issues.at(43);
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_EQ(unreadable.front().message, "Factory/Store/Two");
    EXPECT_TRUE(fs::exists(package / "presets" / Slug(kProductInstrumentId) / "One"));
    EXPECT_FALSE(fs::exists(package / "presets" / Slug(kProductInstrumentId) / "Two"));

    // An old archive that cannot be saved again is reported and left out.
    WriteCleanPreset(root, "Store", "Two", true);
    SetArchiveVersion(Factory("Store", "Two"), '8');
    fs::remove_all(out / "Store_InApp");
    // Removes the issue of the first run, so the single entry expected below comes from the
    // second.
    controller->mErrors.issues.clear();
    // Changes the preset as it is read back after saving, so it no longer equals what was written
    // and the save counts as failed. The hook is taken out right after the run, so that later
    // saves are not affected.
    SetPresetReadBackHookForTesting([](PresetData& back) { back.id.comment = "not what was written"; });
    Run();
    SetPresetReadBackHookForTesting({});
    const std::list<ValidationIssue>& unsaved = controller->mErrors.issues.at(43);
    ASSERT_EQ(unsaved.size(), 1u);
    EXPECT_EQ(unsaved.front().message, "Factory/Store/Two - write failed");
    EXPECT_TRUE(fs::exists(package / "presets" / Slug(kProductInstrumentId) / "One"));
    // Left out of the package rather than copied with its old version.
    EXPECT_FALSE(fs::exists(package / "presets" / Slug(kProductInstrumentId) / "Two"));

    // A pack name that cannot name a folder writes nothing.
    controller->mCurrentPack = "../Store";
    fs::remove_all(out / "Store_InApp");
    Run();
    EXPECT_EQ(StatusText(), kCannotOpenFile);
    // Not even the package folder is made, because the name is refused before anything is written.
    EXPECT_TRUE(fs::is_empty(out));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
