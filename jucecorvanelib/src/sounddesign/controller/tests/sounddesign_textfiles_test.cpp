/*
 * Checks the text files a pack is exported to (preset list, comments, artists, spelling findings)
 * and the import that writes comments back into presets. Run starts a job on the fixture's
 * controller and Import first writes the lines to a file for it; tests then compare the status,
 * the exported text and the presets read back from disk. The import works line by line and stops
 * at the first failure, so many cases add a later line that must stay without effect. Presets and
 * files carry over from step to step within a test.
 */
#include "basictools/tests/helpers/LogCapture.h"
#include "helpers/SoundDesignFixture.h"

#include "jucecorvanelib/src/sounddesign/validator/PresetChecks.h"

#include <fstream>

namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
{
namespace
{
class TextFilesTest : public SoundDesignFixture
{
protected:
    void ExtraPresets() override
    {
        // The semicolon is the field separator of the exported files, so this comment comes out as
        // "warm. bright", and that is also what a later import brings back.
        WriteCleanPreset(root, "Notes", "One", true, kProductInstrumentId, [](PresetData& p) {
            p.id.comment = "warm; bright";
            p.id.artist = "Ondine Rask";
        });
        WriteCleanPreset(root, "Notes", "Two", true, kProductInstrumentId,
                         [](PresetData& p) { p.id.comment = "Soft pad."; });
        WriteCleanPreset(root, "Notes", "Zed", true);
    }

    void SetUp() override
    {
        SoundDesignFixture::SetUp();
        controller->SetExportFolder(out.string());
        controller->LoadPack("Notes");
    }

    void Run(void (SoundDesignerModeController::*job)())
    {
        // The pointer to member is applied to the raw pointer, since the standard smart pointers
        // do not offer ->*.
        RunAndWait([&] { (controller.get()->*job)(); });
    }

    void Import(const std::string& lines)
    {
        const fs::path file = tree.Path("import.csv");
        // Binary mode keeps the line ends exactly as given, and the temporary stream closes the
        // file before the import opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << lines;
        controller->mImportFilePath = file.string();
        Run(&SoundDesignerModeController::ImportComments);
    }

    fs::path out = tree.MakeDir("out");
    std::string instrument = GetInstrumentTableName(kProductInstrumentId);
};

TEST_F(TextFilesTest, ListCommentsAndArtistsOfAPack)
{
    // An unreadable preset stays out of the list but not out of the other files.
    std::ofstream(Factory("Notes", "Zed"), std::ios::trunc) << "damaged";

    Run(&SoundDesignerModeController::ExportToCsv);
    EXPECT_TRUE(SawStatus(kStatusSuccess, "Exporting Notes to CSV"));
    EXPECT_EQ(StatusText(), "Successfully exported to CSV");
    EXPECT_EQ(StatusKind(), kStatusSuccess);
    // Each of the three presets is worth 1/3. Zed cannot be read and adds nothing, so progress
    // stays at 2/3 although the export succeeds.
    EXPECT_DOUBLE_EQ(controller->GetProgress(), 2.0 / 3.0) << "no share for the unreadable preset";
    EXPECT_EQ(Slurp(out / "Notes.csv"),
              "Preset;Designer;Bank;Instrument;Type;Subtype;Artist;Comment;\r\n"
              "One;Jonas Varga;Notes;" + instrument + ";Lead;Solo Lead;Ondine Rask;warm. bright\r\n"
              "Two;Jonas Varga;Notes;" + instrument + ";Lead;Solo Lead;;Soft pad.\r\n");

    Run(&SoundDesignerModeController::ExportComments);
    EXPECT_TRUE(SawStatus(kStatusSuccess, "Exporting comments to text"));
    EXPECT_EQ(StatusText(), "Successfully exported comments to text");
    EXPECT_EQ(StatusKind(), kStatusSuccess);
    // Zed's comment still appears although its file now holds only "damaged", so this export takes
    // comments from data loaded earlier and not from the preset file.
    const std::string folder = GetProductInstrumentName() + "/Factory/Notes/";
    EXPECT_EQ(Slurp(out / "Notes_COMMENTS.csv"), folder + "One;warm. bright\r\n" + folder + "Two;Soft pad.\r\n" +
                                                     folder + "Zed;A bright lead with a soft attack.\r\n");

    Run(&SoundDesignerModeController::ExportArtists);
    EXPECT_EQ(StatusText(), "Exporting artists to csv");
    EXPECT_EQ(controller->GetProgress(), 1.0);
    EXPECT_EQ(Slurp(out / "Notes_ARTISTS.csv"), "One;Ondine Rask\r\nTwo;\r\nZed;\r\n");

    // A cancelled list keeps its title line only.
    RunAndWait([&] {
        controller->RequestCancel();
        controller->ExportToCsv();
    });
    EXPECT_EQ(StatusText(), "Export cancelled");
    EXPECT_EQ(StatusKind(), kStatusWarning);
    EXPECT_EQ(controller->GetProgress(), 1.0);
    // The rows of the first export are gone: a cancelled run still replaces the file and writes
    // the title line.
    EXPECT_EQ(Slurp(out / "Notes.csv"), "Preset;Designer;Bank;Instrument;Type;Subtype;Artist;Comment;\r\n");

    // A pack name that cannot name a file.
    controller->mCurrentPack = "../Notes";
    Run(&SoundDesignerModeController::ExportToCsv);
    EXPECT_EQ(StatusText(), "Error when trying to open file");
    EXPECT_EQ(StatusKind(), kStatusFailure);
    EXPECT_FALSE(fs::exists(tree.Path("Notes.csv")));
    Run(&SoundDesignerModeController::ExportComments);
    EXPECT_EQ(StatusText(), "Error when trying to open file");
    EXPECT_EQ(controller->GetProgress(), 1.0);
    // Starts only here, so it captures the log of the artist export and not that of the two failed
    // exports before it.
    LogCapture log({"preset"});
    Run(&SoundDesignerModeController::ExportArtists);
    EXPECT_EQ(StatusText(), "Error when trying to open file");
    EXPECT_EQ(controller->GetProgress(), 1.0);
    EXPECT_TRUE(log.HasLocatedMessage("preset", CLog::kError, "ExportArtists", "Could not generate artist file for pack"));
}

TEST_F(TextFilesTest, CommentsComeBackFromTheirFile)
{
    Run(&SoundDesignerModeController::ExportComments);
    const std::string exported = Slurp(out / "Notes_COMMENTS.csv");
    for (const char* name : {"One", "Two"})
    {
        PresetData preset = ReadBack(Factory("Notes", name));
        // Changed on disk first, so that only a real import can bring the exported texts back.
        preset.id.comment = "changed";
        ASSERT_TRUE(PresetData::WritePresetFile(Factory("Notes", name), preset));
    }
    Import(exported);
    EXPECT_EQ(StatusText(), "Successfully import comments into presets");
    EXPECT_EQ(StatusKind(), kStatusSuccess);
    EXPECT_EQ(ReadBack(Factory("Notes", "One")).id.comment, "warm. bright");
    EXPECT_EQ(ReadBack(Factory("Notes", "Two")).id.comment, "Soft pad.");

    const std::string one = GetProductInstrumentName() + "/Factory/Notes/One";
    // A comma works as the separator too; the quotes are dropped and keep the comma inside them
    // from splitting the comment.
    Import(one + ",\"soft, warm\"\n");
    EXPECT_EQ(ReadBack(Factory("Notes", "One")).id.comment, "soft, warm");

    // The first bad line stops the import; what came before stays.
    const std::string two = GetProductInstrumentName() + "/Factory/Notes/Two";
    // The blank line counts as badly formatted, which is why the message has nothing after its
    // colon. `two` stands before it and is stored; `one` stands after it and is not reached.
    Import(two + ";first\n\n" + one + ";never\n");
    EXPECT_EQ(StatusText(), "Bad formatted: ");
    EXPECT_EQ(StatusKind(), kStatusFailure);
    EXPECT_EQ(ReadBack(Factory("Notes", "Two")).id.comment, "first");
    EXPECT_EQ(ReadBack(Factory("Notes", "One")).id.comment, "soft, warm");

    Import("no separator\n");
    EXPECT_EQ(StatusText(), "Bad formatted: no separator");

    // A comment that cannot be written back stops the import.
    SetPresetReadBackHookForTesting([](PresetData& back) { back.id.comment = "not what was written"; });
    Import(two + ";unsaved\n" + one + ";never\n");
    SetPresetReadBackHookForTesting({});
    EXPECT_EQ(StatusText(), "Cannot write comment for " + two + ";unsaved");
    EXPECT_EQ(StatusKind(), kStatusFailure);
    EXPECT_EQ(ReadBack(Factory("Notes", "One")).id.comment, "soft, warm");

    // A path that leaves the presets root is refused; nothing outside is touched.
    WriteCleanPreset(tree.Path("outside"), "Notes", "Far", true);
    // The target is a valid preset, so the refusal comes from its path and not from a file that
    // cannot be read.
    const fs::path far = fs::path(tree.Path("outside")) / GetProductInstrumentName() / "Factory" / "Notes" / "Far";
    const std::string before = Slurp(far);
    const std::string escape = "../outside/" + GetProductInstrumentName() + "/Factory/Notes/Far;stolen";
    Import(escape + "\n");
    EXPECT_EQ(StatusText(), "Cannot load preset " + escape);
    EXPECT_EQ(Slurp(far), before);

    // A path under the root that names no readable preset stops the import; nothing is made.
    std::ofstream(Factory("Notes", "Zed"), std::ios::trunc) << "damaged";
    for (const char* name : {"Missing", "Zed"})
    {
        SCOPED_TRACE(name);
        const std::string line = GetProductInstrumentName() + "/Factory/Notes/" + name + ";new comment";
        // `one` follows as a second line: if the import went on after the failure, its comment
        // would turn into "never".
        Import(line + "\n" + one + ";never\n");
        EXPECT_EQ(StatusText(), "Cannot load preset " + line);
        EXPECT_EQ(StatusKind(), kStatusFailure);
        EXPECT_EQ(ReadBack(Factory("Notes", "One")).id.comment, "soft, warm");
    }
    EXPECT_FALSE(fs::exists(Factory("Notes", "Missing")));
    EXPECT_EQ(Slurp(Factory("Notes", "Zed")), "damaged");

    // A cancelled import stops before its first line, without a message of its own.
    controller->mImportFilePath = tree.Path("import.csv");
    std::ofstream(controller->mImportFilePath, std::ios::binary | std::ios::trunc) << one + ";cancelled\n";
    RunAndWait([&] {
        controller->RequestCancel();
        controller->ImportComments();
    });
    EXPECT_EQ(StatusText(), "Importing comments into presets");
    EXPECT_EQ(StatusKind(), kStatusInProgress);
    EXPECT_EQ(ReadBack(Factory("Notes", "One")).id.comment, "soft, warm");

    controller->mImportFilePath = tree.Path("missing.csv");
    Run(&SoundDesignerModeController::ImportComments);
    EXPECT_EQ(StatusText(), "Error when trying to open file");

    // A controller without a preset manager reports it instead of reading through none.
    SoundDesignerModeController bare(nullptr, kProductInstrumentId);
    bare.mImportFilePath = tree.Path("import.csv");
    // This controller is separate from the fixture's, so the task is started and waited for by
    // hand. The import file exists from the steps above, so the failure comes from the missing
    // manager. The job refers to `bare`, which must outlive it, hence the wait for Idle.
    bare.RunTask([&] { bare.ImportComments(); }, true);
    ASSERT_TRUE(PumpUntil([&] { return bare.GetTaskState() == Idle; }));
    EXPECT_EQ(bare.GetStatus().text, "The preset Browser Controller hasn't been created yet");
    EXPECT_EQ(bare.GetStatus().kind, kStatusFailure);
}

TEST_F(TextFilesTest, SpellingFindingsOfTheLastValidation)
{
    Run(&SoundDesignerModeController::ExportSpellIssues);
    EXPECT_TRUE(SawStatus(kStatusSuccess, "Exporting spell issues to text"));
    EXPECT_EQ(StatusText(), "Successfully exported spell issues to text");
    EXPECT_EQ(StatusKind(), kStatusSuccess);
    EXPECT_EQ(Slurp(out / "preset_spell_issues.txt"), "");

    // Only findings filed under kIssueCommentSpelling are exported, in the order they were added;
    // the one with code 1 in the middle is skipped, which leaves two lines out of three.
    controller->mWarnings.AddIssue(kIssueCommentSpelling, "One: brihgt");
    controller->mWarnings.AddIssue(1, "not a spelling finding");
    controller->mWarnings.AddIssue(kIssueCommentSpelling, "Two: sfot");
    Run(&SoundDesignerModeController::ExportSpellIssues);
    EXPECT_EQ(Slurp(out / "preset_spell_issues.txt"), "One: brihgt\r\nTwo: sfot\r\n");

    // A file that cannot be created.
    fs::remove(out / "preset_spell_issues.txt");
    // The old file has to be removed first, because a directory cannot be created where a regular
    // file exists. The directory then keeps the export from opening its output.
    fs::create_directory(out / "preset_spell_issues.txt");
    Run(&SoundDesignerModeController::ExportSpellIssues);
    EXPECT_EQ(StatusText(), "Error when trying to open file");
    EXPECT_EQ(StatusKind(), kStatusFailure);
    EXPECT_EQ(controller->GetProgress(), 1.0);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
