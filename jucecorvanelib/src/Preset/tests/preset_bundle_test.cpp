/*
 * Runs preset bundles through Export and Import on real files: round trips, targets that cannot be
 * written, damaged zips, and names or paths that point outside the permitted folders. A bundle is
 * a zip in which a preset entry holds the preset's archive, followed by an archive of additional
 * files when there are some. The tests let Export build the bundle, or put one together with
 * ZipFile when they need content that Export would change or refuse. The fixture supplies a
 * temporary tree with folders for images, presets and samples, and log captures show which step
 * reported a failure.
 */
#include "jucecorvanelib/src/Preset/PresetBundle.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetSlots.h"

#include "basictools/common/CException.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/LyingImages.h"
#include "ziptool/src/ZipFile.h"
#include "ziptool/src/tests/helpers/HostileEntryName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

// A bank image as far as the import looks at it: the PNG signature and a 16 x 16 header (the
// import checks the declared size; it does not decode the pixels).
const std::string kBankImageBytes{"\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 29};

// Gives a test its own directory tree, built anew before it and removed after it, so no test sees
// the files of another.
class Bundles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time apart. Tests within one
        // process share the path, and a tree left by a run that was cut short is removed first.
        mRoot = fs::temp_directory_path() / ("preset_bundle_" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot / "images");
        fs::create_directories(mRoot / "presets");
        fs::create_directories(mRoot / "samples");
    }
    void TearDown() override { fs::remove_all(mRoot); }

    // A preset with one parameter, "Gain". The default pack "Bank" decides two names the tests
    // rely on: the entry folder "User/Bank" and the image file "Bank.png".
    static PresetData Preset(std::string name, std::string pack = "Bank")
    {
        PresetData preset;
        preset.id.name = std::move(name);
        preset.id.pack = std::move(pack);
        preset.id.instrumentId = 73;
        preset.id.type = "Keys";
        preset.paramValues["Gain"] = 0.5f;
        return preset;
    }

    static void WriteText(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // when the function returns.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadText(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    /// A bundle of one preset entry whose file list holds the given paths.
    fs::path HostileBundle(const std::vector<std::string>& paths)
    {
        PresetData preset = Preset("Hostile");
        std::stringstream stream;
        // The order is part of the format: the preset's archive comes first and the file list
        // follows in the same stream, where the import goes on reading.
        preset.WriteToStream(stream);
        std::vector<FileToImport> files;
        for (const std::string& path : paths)
            files.push_back({fs::path(path), "evil"});
        WriteFilesToStream(stream, files);
        zip::ZipFile zip;
        // An ASSERT macro returns without a value and cannot be used in a function that returns a
        // path, so this check only records the failure.
        EXPECT_TRUE(zip.AddFile("Tessaro/User/Bank/Hostile", stream));
        const fs::path bundle = mRoot / "hostile.zip";
        std::ofstream out(bundle, std::ios::binary);
        zip.Write(out);
        return bundle;
    }

    // The folders below which Import may write additional files. The images folder is not among
    // them, since the bank image has its own parameter.
    std::vector<fs::path> Roots() const { return {mRoot / "presets", mRoot / "samples"}; }

    fs::path mRoot;
};

} // namespace

TEST_F(Bundles, RoundTripWithAdditionalFilesAndImage)
{
    WriteText(mRoot / "source" / "sample.wav", "RIFF-bytes");
    WriteText(mRoot / "images" / "Bank.png", kBankImageBytes);
    std::vector<PresetData> presets{Preset("One"), Preset("Two")};
    // Set to show that Export turns a factory preset into a user preset: isFactory is cleared and
    // the old value goes to originalFactory.
    presets[0].id.isFactory = true;
    const auto collector = [&](PresetData& preset, std::vector<FileToExport>& files) {
        if (preset.id.name == "One")
        {
            files.push_back({mRoot / "source" / "sample.wav", "Samples/sample.wav", {}});
            // This file does not exist. The export below still reports success with an empty
            // message, and the file is absent after the import.
            files.push_back({mRoot / "source" / "missing.wav", "Samples/missing.wav", {}});
        }
    };
    const fs::path bundle = mRoot / "out.zip";
    ASSERT_EQ(Export(bundle, presets, collector, mRoot / "images"), ExportResult(true, ""));
    EXPECT_FALSE(presets[0].id.isFactory); // the caller's list shows the change
    EXPECT_TRUE(presets[0].id.originalFactory);
    EXPECT_EQ(presets[0].id.originalPackName, "Bank");

    // Debian's unzip reads what we wrote.
    const std::string command = "unzip -l '" + bundle.string() + "' 2>&1";
    // An independent reader of the zip format. If unzip is not installed the shell ends with a
    // status other than 0 and the listing is not checked.
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        std::string listing;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            listing += buffer;
        const int status = ::pclose(pipe);
        if (status == 0)
        {
            EXPECT_NE(listing.find("Tessaro/User/Bank/One"), std::string::npos) << listing;
            EXPECT_NE(listing.find("Bank.png"), std::string::npos) << listing;
        }
    }

    // The list starts with one preset to show that Import appends: "Earlier" stays first and the
    // two new ones follow.
    std::vector<PresetData> imported{Preset("Earlier")};
    std::vector<PresetDataId> failed;
    // The bundle stores relative paths, and the adjuster places them below a root:
    // "Samples/sample.wav" becomes samples/Samples/sample.wav under the test's tree.
    const auto adjuster = [&](PresetData&, std::vector<FileToImport>& files) {
        for (FileToImport& file : files)
            file.path = mRoot / "samples" / file.path;
    };
    ASSERT_TRUE(Import(bundle, imported, failed, adjuster, mRoot / "images", Roots()));
    ASSERT_EQ(imported.size(), 3u);
    EXPECT_EQ(imported[0].id.name, "Earlier");
    EXPECT_EQ(imported[1].id.name, "One");
    EXPECT_EQ(imported[2].id.name, "Two");
    EXPECT_TRUE(failed.empty());
    PresetData expected = presets[0];
    // The import converts the legacy taxonomy of what it reads, so the exported preset needs the
    // same step before the two can be compared.
    expected.id.ConvertLegacyTaxonomy();
    EXPECT_FALSE(imported[1].IsDifferentFrom(expected));
    EXPECT_EQ(ReadText(mRoot / "samples" / "Samples" / "sample.wav"), "RIFF-bytes");
    EXPECT_FALSE(fs::exists(mRoot / "samples" / "Samples" / "missing.wav"));
    // The image leaves as "Bank.png", named after the pack, and arrives under the one file name
    // the import uses for bank images.
    EXPECT_EQ(ReadText(mRoot / "images" / kBankImageFileName), kBankImageBytes);
}

TEST_F(Bundles, ExportEdgeCases)
{
    const fs::path bundle = mRoot / "keep.zip";
    WriteText(bundle, "old bundle");

    // An existing bundle is reported before an empty list is refused.
    Corvane::LogCapture log({"preset"});
    std::vector<PresetData> none;
    EXPECT_EQ(Export(bundle, none, {}, mRoot / "images"), ExportResult(false, "Cannot export an empty preset list"));
    EXPECT_EQ(ReadText(bundle), "old bundle");
    const std::vector<std::string> refusal = log.Lines();
    // Two lines in a set order: the existing file first, then the empty list. The check of
    // refusal[0] below depends on that order.
    ASSERT_EQ(refusal.size(), 2u);
    EXPECT_TRUE(log.HasLocatedMessage("preset", Corvane::CLog::kError, "Export",
                                      "This file is already existing, delete it before exporting: " + bundle.string()));
    EXPECT_NE(refusal[0].find("This file is already existing"), std::string::npos);
    EXPECT_TRUE(log.HasLocatedMessage("preset", Corvane::CLog::kError, "Export",
                                      "Cannot export an empty preset list" + bundle.string()));
    // The export of "Same" further down logs the same message about this bundle again; without the
    // reset, the check there could be met by the line from here.
    log.Clear();

    // A target that cannot be written: false, the old file stays.
    std::vector<PresetData> one{Preset("One")};
    const fs::path unwritable = bundle / "inside.zip"; // its folder is a file
    EXPECT_FALSE(Export(unwritable, one, {}, mRoot / "images").first);
    EXPECT_EQ(ReadText(bundle), "old bundle");

    // An existing folder as the target is refused as well, and it is still a folder afterwards.
    EXPECT_FALSE(Export(mRoot / "presets", one, {}, mRoot / "images").first); // a folder
    EXPECT_TRUE(fs::is_directory(mRoot / "presets"));

    // A duplicate is left out; the export still succeeds and replaces the old file.
    std::vector<PresetData> twice{Preset("Same"), Preset("Same")};
    // Both presets map to the entry name "User/Bank/Same". The second is turned away with a
    // warning, so the zip ends up with one entry.
    ASSERT_TRUE(Export(bundle, twice, {}, mRoot / "images").first);
    EXPECT_TRUE(log.HasLocatedMessage("preset", Corvane::CLog::kError, "Export",
                                      "This file is already existing, delete it before exporting: " + bundle.string()));
    EXPECT_TRUE(log.HasMessage("common", Corvane::CLog::kWarning,
                               "This file Tessaro/User/Bank/Same is already in the ZipFile"));
    zip::ZipFile zip;
    std::ifstream in(bundle, std::ios::binary);
    zip.Read(in);
    EXPECT_EQ(zip.mDatas.size(), 1u);
}

// Mode 0 makes the host preset a single one, so the export replaces it by the preset in its first
// slot.
TEST_F(Bundles, AHostMultiInSingleModeIsExportedAsTheSinglePresetOfItsFirstSlot)
{
    PresetData host;
    host.id.name = "Host";
    host.id.pack = "Multis";
    host.id.instrumentId = kHostMultiInstrumentId;
    host.id.mode = 0;
    PresetDataId inner = Preset("Inner", "Keys Bank").id;
    // The second slot holds a default identity. Slots are numbered from 1 in parameter names,
    // while the list of parts counts from 0.
    host.parts = {inner, PresetDataId()};
    host.paramValues[GetHostSlotPrefix(1) + "Gain"] = 0.25f;
    host.paramValues[GetHostSlotPrefix(2) + "Gain"] = 0.75f;
    std::vector<PresetData> presets{host};
    ASSERT_TRUE(Export(mRoot / "host.zip", presets, {}, mRoot / "images").first);
    EXPECT_EQ(presets[0].id.instrumentId, 73);
    EXPECT_EQ(presets[0].id.name, "Inner");
    // Parameters of slot 1 lose their prefix, so its "Gain" of 0.25 becomes plain "Gain". The 0.75
    // of slot 2 is dropped.
    EXPECT_EQ(presets[0].paramValues, (std::map<std::string, float>{{"Gain", 0.25f}}));

    zip::ZipFile zip;
    std::ifstream in(mRoot / "host.zip", std::ios::binary);
    zip.Read(in);
    ASSERT_EQ(zip.mDatas.size(), 1u);
    // The entry is named after the inner preset's pack and name, not after "Multis" and "Host".
    EXPECT_EQ(zip.mDatas.begin()->first, "Tessaro/User/Keys Bank/Inner");
}

TEST_F(Bundles, AdditionalFilesThatCannotBeReadAreLoggedAndLeftOut)
{
    const fs::path missing = mRoot / "source" / "missing.wav";
    const fs::path unreadable = "/proc/self/status"; // opens, but has no size to read by
    const auto collector = [&](PresetData&, std::vector<FileToExport>& files) {
        files.push_back({missing, "Samples/missing.wav", {}});
        files.push_back({unreadable, "Samples/status", {}});
    };
    Corvane::LogCapture log({"preset"});
    std::vector<PresetData> presets{Preset("One")};
    // Both unreadable files are logged and the export as a whole still succeeds.
    ASSERT_TRUE(Export(mRoot / "files.zip", presets, collector, mRoot / "images").first);
    EXPECT_TRUE(log.HasLocatedMessage("preset", Corvane::CLog::kError, "AddFilesToStream",
                                      "Couldn't find file to export: " + missing.string()));
    EXPECT_TRUE(log.HasLocatedMessage("preset", Corvane::CLog::kError, "AddFilesToStream",
                                      "Failed to read file for export: " + unreadable.string()));

    // Neither file travels: the entry holds the preset's archive alone.
    zip::ZipFile zip;
    std::ifstream in(mRoot / "files.zip", std::ios::binary);
    zip.Read(in);
    std::stringstream alone;
    // The export has already normalised presets[0], so writing it again yields the same bytes as
    // the entry. Equality also shows that no empty file list was appended.
    presets[0].WriteToStream(alone);
    ASSERT_EQ(zip.mDatas.count("Tessaro/User/Bank/One"), 1u);
    EXPECT_EQ(zip.mDatas.at("Tessaro/User/Bank/One"), alone.str());
}

// Contrast with the next test: when the folder for an additional file cannot be created, the
// preset is listed neither as imported nor as failed, and Import returns false.
TEST_F(Bundles, AFolderThatCannotBeCreatedFailsTheWholeEntry)
{
    // "Samples" is a regular file here, so the folder "Samples/Sub" cannot be made below it.
    WriteText(mRoot / "samples" / "Samples", "a file where a folder must go");
    const fs::path bundle = HostileBundle({"Samples/Sub/x.wav"});
    const auto adjuster = [&](PresetData&, std::vector<FileToImport>& files) {
        files[0].path = mRoot / "samples" / files[0].path;
    };
    Corvane::LogCapture log({"preset"});
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    EXPECT_FALSE(Import(bundle, imported, failed, adjuster, mRoot / "images", Roots()));
    EXPECT_TRUE(imported.empty());
    EXPECT_TRUE(failed.empty());
    const std::string prefix = "Couldn't import file: Tessaro/User/Bank/Hostile With error : ";
    const std::vector<std::string> lines = log.Lines();
    // The text after the prefix comes from the underlying error, so the test looks for the prefix
    // alone, logged from the function Import.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(" [Import] " + prefix) != std::string::npos;
    })) << "no line starting " << prefix;
    // The failure must be reported through the message above, not by a separate line with this
    // wording.
    EXPECT_FALSE(log.Contains("could not creat folder"));
}

TEST_F(Bundles, AnAdditionalFileThatCannotBeWrittenListsThePresetAsFailed)
{
    // A folder in the place of the file: it cannot be opened for writing. The next file is still written.
    const fs::path blocked = mRoot / "samples" / "Samples" / "blocked.wav";
    // The folder has content, so a plain remove or a rename over it would fail too.
    fs::create_directories(blocked / "inside");
    const fs::path bundle = HostileBundle({"Samples/blocked.wav", "Samples/written.wav"});
    const auto adjuster = [&](PresetData&, std::vector<FileToImport>& files)
    {
        for (FileToImport& file : files)
            file.path = mRoot / "samples" / file.path;
    };
    Corvane::LogCapture log({"preset"});
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    // Import returns true although no preset came in: the entry was readable, and the trouble is
    // told through the failed list. A caller must look at both.
    EXPECT_TRUE(Import(bundle, imported, failed, adjuster, mRoot / "images", Roots()));
    EXPECT_TRUE(imported.empty());
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].name, "Hostile");
    // The message is logged from inside a lambda, which is why the function name in the log is
    // "operator ()".
    EXPECT_TRUE(log.HasLocatedMessage("preset", Corvane::CLog::kError, "operator ()",
                                      "Couldn't import additional file: " + blocked.string()));
    EXPECT_TRUE(fs::is_directory(blocked));
    // There is no rollback: the second file is written and stays, although its preset counts as
    // failed.
    EXPECT_EQ(ReadText(mRoot / "samples" / "Samples" / "written.wav"), "evil");
}

TEST_F(Bundles, ImportEdgeCases)
{
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    // A folder and a path that does not exist get the same answer: false and one message.
    for (const fs::path& notAFile : {mRoot / "presets", mRoot / "missing.zip"})
    {
        Corvane::LogCapture log({"preset"});
        EXPECT_FALSE(Import(notAFile, imported, failed, {}, mRoot / "images", Roots())) << notAFile;
        EXPECT_TRUE(log.HasLocatedMessage("preset", Corvane::CLog::kError, "Import",
                                          "can only import regular files : " + notAFile.string()));
    }
    WriteText(mRoot / "not.zip", "plain text, not an archive");
    // A file without zip structure is no error for Import: it returns true and adds nothing. A
    // truncated zip, by contrast, makes it throw.
    EXPECT_TRUE(Import(mRoot / "not.zip", imported, failed, {}, mRoot / "images", Roots()));
    EXPECT_TRUE(imported.empty());

    // A long pack is cut at a character boundary; a blank name is dropped.
    std::vector<PresetData> presets{Preset("Long", std::string(23, 'p') + "\xC3\xA9" + "tail"), Preset("  ")};
    ASSERT_TRUE(Export(mRoot / "b.zip", presets, {}, mRoot / "images").first);
    ASSERT_TRUE(Import(mRoot / "b.zip", imported, failed, {}, mRoot / "images", Roots()));
    ASSERT_EQ(imported.size(), 1u);
    // The 23 letters are followed by a character of two bytes, in positions 24 and 25. The limit
    // does not leave room for both, and the first byte alone would be invalid UTF-8, so the whole
    // character goes.
    EXPECT_EQ(imported[0].id.pack, std::string(23, 'p'));

    // An unreadable bank image is reported under the inner step's name; the presets still come in.
    zip::ZipFile zip;
    std::istringstream image("not a file list");
    // A bank image entry holds a file list like the one after a preset, so this plain text cannot
    // be read as an image entry.
    ASSERT_TRUE(zip.AddFile("Bank.png", image));
    std::stringstream preset;
    Preset("Kept").WriteToStream(preset);
    ASSERT_TRUE(zip.AddFile("Tessaro/User/Bank/Kept", preset));
    {
        // The enclosing block closes the stream, so the zip is complete on disk before Import
        // opens it.
        std::ofstream out(mRoot / "image.zip", std::ios::binary);
        zip.Write(out);
    }
    Corvane::LogCapture log({"preset"});
    // Import appends, so the preset from the step before must go for the count below to hold.
    imported.clear();
    ASSERT_TRUE(Import(mRoot / "image.zip", imported, failed, {}, mRoot / "images", Roots()));
    EXPECT_EQ(imported.size(), 1u);
    EXPECT_FALSE(fs::exists(mRoot / "images" / kBankImageFileName));
    const std::vector<std::string> lines = log.Lines();
    // File name, function and message must stand in the same log line; separate searches could be
    // met by different lines.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("PresetBundle.cpp:") != std::string::npos &&
               line.find(" [operator ()] Failed to read bank image in imported archive. With error : ") !=
                   std::string::npos;
    }));
}

// The entry is built by hand because Export would replace the bad bytes itself, and the import
// would have nothing to do.
TEST_F(Bundles, InvalidUtf8InNamesIsReplacedAtImport)
{
    // An overlong NUL (E0 80 80) and a stray byte followed by more text: each sequence becomes
    // one U+FFFD, the rest of the text stays.
    const std::string overlong = "\xE0\x80\x80 follows the overlong NUL";
    const std::string replaced = "\xEF\xBF\xBD follows the overlong NUL";
    PresetData preset = Preset("Name " + overlong, "Pack\xFF" + overlong);
    preset.id.soundDesigner = overlong;
    preset.id.comment = overlong;
    std::stringstream stream;
    preset.WriteToStream(stream);
    zip::ZipFile zip;
    ASSERT_TRUE(zip.AddFile("Tessaro/User/Bank/U", stream));
    {
        std::ofstream out(mRoot / "u.zip", std::ios::binary);
        zip.Write(out);
    }
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    ASSERT_TRUE(Import(mRoot / "u.zip", imported, failed, {}, mRoot / "images", Roots()));
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0].id.name, "Name " + replaced);
    // Replacement comes first and the cut second. The order matters because a stray byte grows
    // from one byte to the three of U+FFFD, so a pack cut first could exceed the limit afterwards.
    EXPECT_EQ(imported[0].id.pack, CutUtf8("Pack\xEF\xBF\xBD" + replaced, kMaxImportedPackBytes));
    EXPECT_EQ(imported[0].id.soundDesigner, replaced);
    EXPECT_EQ(imported[0].id.comment, replaced);
}

// Such names once made a bundle the import refused whole ("zip entry name refused").
TEST_F(Bundles, InvalidUtf8InNamesIsReplacedAtExportSoTheBundleImportsBack)
{
    const fs::path bundle = mRoot / "repaired.zip";
    // Latin-1 text and an overlong NUL (C0 80). The two packs are identical, so both presets must
    // still share a pack after the replacement.
    std::vector<PresetData> presets{Preset("Caf\xE9", "B\xC0\x80nk"), Preset("Two", "B\xC0\x80nk")};
    ASSERT_EQ(Export(bundle, presets, {}, mRoot / "images"), ExportResult(true, ""));
    EXPECT_EQ(presets[0].id.name, "Caf\xEF\xBF\xBD");
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    ASSERT_TRUE(Import(bundle, imported, failed, {}, mRoot / "images", Roots()));
    std::vector<std::string> names;
    for (const PresetData& preset : imported)
    {
        names.push_back(preset.id.name);
        EXPECT_EQ(preset.id.pack, "B\xEF\xBF\xBDnk");
    }
    // Sorted so that the check does not depend on the order of entries in the zip.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Caf\xEF\xBF\xBD", "Two"}));
    EXPECT_TRUE(failed.empty());

    // A name that no repair makes an entry the import takes: refused, no bundle written.
    for (const std::string& name : {std::string(".."), std::string("Tab\x01")})
    {
        Corvane::LogCapture log({"preset"});
        std::vector<PresetData> refused{Preset(name)};
        // "..", though valid UTF-8, would name a parent folder, and "Tab\x01" holds a control
        // character. Replacing invalid sequences changes neither, so the export fails as a whole.
        EXPECT_EQ(Export(mRoot / "refused.zip", refused, {}, mRoot / "images"),
                  ExportResult(false, "Cannot export preset " + name));
        EXPECT_FALSE(fs::exists(mRoot / "refused.zip")) << name;
        EXPECT_TRUE(
            log.HasLocatedMessage("preset", Corvane::CLog::kError, "Export",
                                  "Preset Tessaro/User/Bank/" + name + " could not be exported in the zip"));
    }
    // A file the import could not place (a sample named in another encoding) refuses the export.
    WriteText(mRoot / "source" / "s.wav", "RIFF-bytes");
    std::vector<PresetData> sampled{Preset("Sampled")};
    const auto collector = [&](PresetData&, std::vector<FileToExport>& files) {
        files.push_back({mRoot / "source" / "s.wav", "Samples/caf\xE9.wav", {}});
    };
    // The name of an additional file is not replaced as a preset name is. The message shows it
    // with U+FFFD so that the message itself is valid UTF-8.
    EXPECT_EQ(Export(mRoot / "refused.zip", sampled, collector, mRoot / "images"),
              ExportResult(false, "Cannot export preset Sampled: the file name Samples/caf\xEF\xBF\xBD.wav cannot be "
                                  "stored in a bundle"));
    EXPECT_FALSE(fs::exists(mRoot / "refused.zip"));
}

// The import reads the size from the image's header, so a header with two different sizes must not
// get past it: 16000 x 16000 is 256 million pixels.
TEST_F(Bundles, BankImagesWhoseHeadersLieAboutTheirSizeAreNotImported)
{
    // Both declare a small size where a strict reader looks and 16000 x 16000 to the decoder.
    const std::pair<const char*, std::string> lying[] = {
        {"GIF image descriptor", Corvane::GifWithImageOf(16000, 16000)},
        {"JPEG fill byte", Corvane::JpegWithFillByte(Corvane::MinimalJpegHeader(), 16000, 16000)},
    };
    for (const auto& [what, bytes] : lying)
    {
        // The file carries the name of a PNG but GIF or JPEG bytes. Export takes it along as it
        // is, and the check happens at import.
        WriteText(mRoot / "images" / "Bank.png", bytes);
        std::vector<PresetData> presets{Preset("One")};
        ASSERT_TRUE(Export(mRoot / "lying.zip", presets, {}, mRoot / "images").first) << what;
        // A folder of its own for each case, so an image let through by one case cannot affect the
        // check of the other.
        const fs::path images = mRoot / "imported" / what;
        std::vector<PresetData> imported;
        std::vector<PresetDataId> failed;
        ASSERT_TRUE(Import(mRoot / "lying.zip", imported, failed, {}, images, Roots())) << what;
        EXPECT_EQ(imported.size(), 1u) << what << ": the presets still come in";
        EXPECT_FALSE(fs::exists(images / kBankImageFileName)) << what;
    }
}

TEST_F(Bundles, HostileFileListsWriteNothingOutsideTheRoots)
{
    // An absolute path, a path that climbs at once, and one that first enters a folder and then
    // climbs. No adjuster is passed, so Import judges the paths as stored.
    for (const std::string& path : {std::string("/tmp/preset_bundle_abs_") + std::to_string(::getpid()),
                                    std::string("../../escape"), std::string("a/../../escape")})
    {
        std::vector<PresetData> imported;
        std::vector<PresetDataId> failed;
        // A refused path does not fail the call. The preset is listed as failed and not imported.
        EXPECT_TRUE(Import(HostileBundle({path}), imported, failed, {}, mRoot / "images", Roots())) << path;
        EXPECT_TRUE(imported.empty()) << path;
        ASSERT_EQ(failed.size(), 1u) << path;
        EXPECT_EQ(failed[0].name, "Hostile");
    }
    EXPECT_FALSE(fs::exists("/tmp/preset_bundle_abs_" + std::to_string(::getpid())));
    // Two levels above a root such as presets is the parent of the test's tree, which is where
    // "../../escape" would land.
    EXPECT_FALSE(fs::exists(mRoot.parent_path() / "escape"));

    // An adjuster that points outside the roots, or through a symbolic link below a root.
    fs::create_directories(mRoot / "elsewhere");
    // The path samples/link/x begins with a permitted root, but the link leads to the folder
    // elsewhere. Comparing the path text alone would let it through.
    fs::create_directory_symlink(mRoot / "elsewhere", mRoot / "samples" / "link");
    for (const fs::path& target : {mRoot / "elsewhere" / "x", mRoot / "samples" / "link" / "x"})
    {
        std::vector<PresetData> imported;
        std::vector<PresetDataId> failed;
        // The stored path "Samples/x" is harmless here; the target comes from the adjuster. The
        // roots must therefore be checked after the adjuster has run.
        const auto adjuster = [&](PresetData&, std::vector<FileToImport>& files) { files[0].path = target; };
        EXPECT_TRUE(Import(HostileBundle({"Samples/x"}), imported, failed, adjuster, mRoot / "images", Roots()));
        EXPECT_EQ(failed.size(), 1u) << target;
    }
    EXPECT_FALSE(fs::exists(mRoot / "elsewhere" / "x"));
}

TEST_F(Bundles, MalformedArchivesLeaveTheListsUnchanged)
{
    std::vector<PresetData> presets{Preset("One")};
    ASSERT_TRUE(Export(mRoot / "t.zip", presets, {}, mRoot / "images").first);
    const std::string whole = ReadText(mRoot / "t.zip");
    // The directory of a zip stands at its end, so the first half of the file has entries but no
    // directory.
    WriteText(mRoot / "t.zip", whole.substr(0, whole.size() / 2));

    std::vector<PresetData> imported{Preset("Earlier")};
    std::vector<PresetDataId> failed;
    // A broken container throws, whereas a single unreadable preset inside an intact zip does not.
    // The preset already in the list stays.
    EXPECT_THROW(Import(mRoot / "t.zip", imported, failed, {}, mRoot / "images", Roots()), CException);
    EXPECT_EQ(imported.size(), 1u);
    EXPECT_TRUE(failed.empty());

    // An entry whose preset archive declares an oversize count: that preset fails, no crash.
    PresetData preset = Preset("Big");
    std::stringstream stream;
    preset.WriteToStream(stream);
    std::string bytes = stream.str();
    // The parameter's name serves as a landmark in the archive text; the assertion below keeps the
    // position arithmetic from running on npos.
    const std::size_t gain = bytes.find("Gain");
    ASSERT_NE(gain, std::string::npos);
    // The map's count precedes its first key: put a huge count in its place.
    const std::size_t countEnd = bytes.rfind(' ', bytes.rfind(' ', gain - 1) - 1);
    const std::size_t countStart = bytes.rfind(' ', countEnd - 1) + 1;
    bytes.replace(countStart, countEnd - countStart, "999999999999");
    zip::ZipFile zip;
    std::istringstream content(bytes);
    ASSERT_TRUE(zip.AddFile("Tessaro/User/Bank/Big", content));
    {
        std::ofstream out(mRoot / "big.zip", std::ios::binary);
        zip.Write(out);
    }
    std::vector<PresetData> none;
    // The zip itself is intact, so no exception leaves Import. The call returns false and adds no
    // preset.
    EXPECT_FALSE(Import(mRoot / "big.zip", none, failed, {}, mRoot / "images", Roots()));
    EXPECT_TRUE(none.empty());
}

TEST_F(Bundles, HostileEntryNamesAreRefusedBeforeAnythingIsWritten)
{
    // "../../x" would land beside the test's own tree, in the shared temporary folder: a file
    // another program left there says nothing about this import.
    const fs::path escaped = mRoot.parent_path() / "x";
    const bool leftByAnother = fs::exists(escaped);
    // One name climbs out by a relative path, the other is absolute.
    for (const std::string& name : {std::string("../../x"), std::string("/abs/x")})
    {
        PresetData preset = Preset("X");
        std::stringstream stream;
        preset.WriteToStream(stream);
        zip::ZipFile zip;
        // The helper stores the name as given, which lets the test present a zip that Export would
        // not produce.
        ASSERT_TRUE(zip::Testing::AddEntryNamedAnything(zip, name, stream)) << name;
        const fs::path bundle = mRoot / "names.zip";
        {
            std::ofstream out(bundle, std::ios::binary);
            zip.Write(out);
        }
        std::vector<PresetData> imported;
        std::vector<PresetDataId> failed;
        // One such name refuses the whole bundle by an exception, and both lists stay empty. This
        // is stricter than the treatment of paths inside a file list, which fail just their
        // preset.
        EXPECT_THROW(Import(bundle, imported, failed, {}, mRoot / "images", Roots()), CException) << name;
        EXPECT_TRUE(imported.empty());
        EXPECT_TRUE(failed.empty());
    }
    if (!leftByAnother)
    {
        EXPECT_FALSE(fs::exists(escaped));
    }
}

// Needs no fixture: the function works on the path text, and the folder does not exist.
TEST(BankImages, ABankImageIsOneFileOfThePackImagesFolder)
{
    const fs::path folder = "/images/packs";
    EXPECT_EQ(BankImagePath(folder, "My Bank"), folder / "My Bank.png");
    // A pack name with a slash or a backslash would reach into another folder, so there is no path
    // for it. The backslash is refused even though it is an ordinary character in POSIX file
    // names.
    for (const char* hostile : {"../x", "a/b", "a\\b"})
        EXPECT_EQ(BankImagePath(folder, hostile), std::nullopt) << hostile;
    // With an empty folder the result would be a relative path that depends on the working
    // directory, so there is none either.
    EXPECT_EQ(BankImagePath({}, "My Bank"), std::nullopt) << "no folder";
}
