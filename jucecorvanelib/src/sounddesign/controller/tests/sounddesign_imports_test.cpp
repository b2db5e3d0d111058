/*
 * Runs ImportAsFactory and ImportAsDefault on bundles built on the spot, and CheckPresetSamples by
 * itself, then compares the written presets, sample files, status, progress and log. A test makes
 * presets with Preset(), zips them with Bundle or HostileBundle, sets the import path and runs the
 * job through RunAndWait. Tests and controller share one text codec, so a sample slot can be
 * written and read back as plain fields. Two sample folders matter: folders.installed, which a
 * preset's references are looked up in, and folders.factory, where the samples of a factory preset
 * have to be.
 */
#include "basictools/tests/helpers/LogCapture.h"
#include "helpers/SoundDesignFixture.h"

#include "jucecorvanelib/src/Preset/PresetBundle.h"
#include "jucecorvanelib/src/Preset/PresetSlots.h"
#include "jucecorvanelib/src/sounddesign/controller/SampleChecks.h"
#include "ziptool/src/ZipFile.h"
#include "ziptool/src/tests/helpers/HostileEntryName.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
{
namespace
{
/// A readable stand-in for the plug-in's record codec: "path|tag|folder".
AudioSampleCodec TextCodec()
{
    // encode turns {"kick.wav", 3, -1} into "kick.wav|3|-1" and decode takes it apart again. The
    // path must hold no '|', since decode cuts at the first two it meets.
    AudioSampleCodec codec;
    codec.encode = [](const AudioSampleFields& s) {
        return s.path + "|" + std::to_string(s.tag) + "|" + std::to_string(s.folderIndex);
    };
    codec.decode = [](std::string_view bytes) {
        AudioSampleFields sample;
        const std::string text(bytes);
        const std::size_t first = text.find('|');
        // Without a first bar, first + 1 wraps round to 0; the search then fails again, and the
        // test below covers both cases.
        const std::size_t second = text.find('|', first + 1);
        // Bytes with fewer than two bars give a default sample. Testing this first keeps std::stoi
        // from throwing on text that is no number.
        if (first == std::string::npos || second == std::string::npos)
            return sample;
        sample.path = text.substr(0, first);
        sample.tag = std::stoi(text.substr(first + 1, second - first - 1));
        sample.folderIndex = std::stoi(text.substr(second + 1));
        return sample;
    };
    return codec;
}

class ImportsTest : public SoundDesignFixture
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, since the lines below already use the controller.
        SoundDesignFixture::SetUp();
        // Describes the two sample parameters that Preset() fills: Preview_Sample, marked as a
        // preview, which the check empties, and Osc_Sample, whose reference it follows.
        tree.Touch("dev/jucecorvanelib/data/resources/samples/SamplesParameters.xml",
                   "<?xml version=\"1.0\"?><rootnode><samplesmanager value=\"" +
                       GetInstrumentTableName(kProductInstrumentId) +
                       "\"><sample param=\"Preview_Sample\" preview=\"1\"/><sample param=\"Osc_Sample\"/>"
                       "</samplesmanager></rootnode>");
        // The module lies under the same "dev" folder as the XML file above, which is how the
        // sample description is found inside this temporary tree.
        controller->mModulePath = tree.Path("dev/a/b/c/module.so");
        controller->mResourcesFolder = tree.Path("installed/resources");
        controller->mAudioSampleCodec = codec;
        controller->mImportBankName = "Imported";
        // Worked out from the same two paths the controller was just given, so the tests put their
        // files where the job looks. It must come after both assignments.
        folders = GetSampleFolders(kProductInstrumentId, controller->mModulePath, controller->mResourcesFolder);
        fs::create_directories(fs::u8path(folders.factory));
    }

    /// A preset of the product whose slots hold the sample paths given: the preview slot with tag 0
    /// in folder 2, the oscillator's with tag 3 marked absolute (folder -1).
    PresetData Preset(const std::string& name, const std::string& preview, const std::string& osc) const
    {
        PresetData preset(PresetDataId("Bundle Pack", name, "Lead", "Jonas Varga"));
        preset.id.instrumentId = kProductInstrumentId;
        // Set so that the tests can see the import clear it, just as "Bundle Pack" gives way to
        // the import bank's name.
        preset.id.isFavorite = true;
        preset.paramValues["Volume"] = 0.5f;
        // An empty path leaves the slot's key out altogether, which is not the same as a slot that
        // holds an encoded empty path.
        if (!preview.empty())
            preset.textValues["Preview_Sample"] = codec.encode({preview, 0, 2});
        if (!osc.empty())
            preset.textValues["Osc_Sample"] = codec.encode({osc, 3, -1});
        return preset;
    }

    /// A bundle of the presets, written by the preset export.
    std::string Bundle(std::vector<PresetData> presets)
    {
        // The counter gives each bundle of a test a file of its own: bundle1.preset,
        // bundle2.preset and so on.
        const fs::path file = tree.Path("bundle" + std::to_string(++bundles) + ".preset");
        // The callback collects nothing, so the bundle holds presets but no samples. EXPECT is
        // used because an ASSERT cannot return from a function with a result.
        EXPECT_TRUE(Export(file, presets, [](PresetData&, std::vector<FileToExport>&) {}, {}).first);
        return file.string();
    }

    /// A bundle of the presets under the entry names their ids give, also names the export refuses.
    std::string HostileBundle(std::vector<PresetData>& presets)
    {
        const fs::path file = tree.Path("bundle" + std::to_string(++bundles) + ".preset");
        zip::ZipFile zip;
        for (PresetData& preset : presets)
        {
            std::stringstream stream;
            preset.WriteToStream(stream);
            // The entry is named instrument/User/pack/name straight from the id, with no check: a
            // preset called ".." gives an entry ending in "/Bundle Pack/..".
            EXPECT_TRUE(zip::Testing::AddEntryNamedAnything(
                zip, std::string(GetInstrumentInfo(static_cast<std::uint32_t>(kProductInstrumentId)).name) + "/User/" +
                         preset.id.pack + "/" + preset.id.name,
                stream));
        }
        // Binary mode matters, as newline translation would damage the zip data on Windows.
        std::ofstream out(file, std::ios::binary);
        zip.Write(out);
        return file.string();
    }

    // Takes the job as a pointer to member, so one helper serves both kinds of import. The path is
    // set before the job starts, because the job reads it on its worker.
    void Import(void (SoundDesignerModeController::*job)(), std::vector<PresetData> presets)
    {
        controller->mImportFilePath = Bundle(std::move(presets));
        RunAndWait([&] { (controller.get()->*job)(); });
    }

    // Makes the parent folders first, since opening a stream does not create them. Paths are taken
    // as UTF-8.
    static void Touch(const std::string& path, const std::string& bytes)
    {
        fs::create_directories(fs::u8path(path).parent_path());
        std::ofstream(fs::u8path(path), std::ios::binary) << bytes;
    }

    AudioSampleFields Sample(const PresetData& preset, const std::string& key) const
    {
        // at() throws when the slot is missing, so a missing slot cannot pass for an empty one.
        return codec.decode(preset.textValues.AsMap().at(key));
    }

    AudioSampleCodec codec = TextCodec();
    // Filled in SetUp. The folder strings end in a separator, so the tests append relative names
    // directly.
    SampleFolders folders;
    int bundles = 0;
};

TEST_F(ImportsTest, SamplesAreCheckedAgainstTheFactoryFolder)
{
    // Only the factory has kick.wav and only the installed samples have bell.wav; gone.wav and
    // snare.wav are nowhere. Each preset below meets one of these cases.
    Touch(folders.factory + "Drums/kick.wav", "kick");
    Touch(folders.installed + "Factory/bell.wav", "bell");
    // Its own MySamples/kick.wav does not exist, so there is nothing to compare the factory's
    // kick.wav with. That is reported, and the reference is moved to Drums/kick.wav all the same.
    PresetData pads = Preset("Pads", "Factory/x.wav", "MySamples/kick.wav");
    PresetData bells = Preset("Bells", "", "Factory/bell.wav");
    PresetData gone = Preset("Gone", "", "Factory/gone.wav");
    PresetData escape = Preset("Escape", "", "../../outside.wav");
    PresetData lost = Preset("Lost", "", "MySamples/snare.wav");

    bool changed = false;
    SampleHelper helper;
    ASSERT_TRUE(GetSampleHelper(kProductInstrumentId, helper, controller->mModulePath));
    std::string report;
    for (PresetData* preset : {&pads, &bells, &gone, &escape, &lost})
    {
        // The check edits the slots of the preset it gets, so it works on a copy and the import
        // below starts from the untouched originals.
        PresetData copy = *preset;
        report += CheckPresetSamples(copy, changed, helper, folders, codec);
    }
    // One line each for Pads, Gone, Escape and Lost, in loop order. Bells adds none, because its
    // sample can be copied from the installed folder.
    EXPECT_EQ(report, "Fail to find non Factory sample : " + folders.installed +
                          "MySamples/kick.wav for preset Pads\n"
                          "Missing Factory Sample : " + folders.installed + "Factory/gone.wav not existing for preset Gone\n"
                          "Invalid sample path : ../../outside.wav\n"
                          "User Sample in preset : Lost not found in Factory : MySamples/snare.wav\n");

    Import(&SoundDesignerModeController::ImportAsFactory, {pads, bells, gone, escape, lost});
    EXPECT_TRUE(SawStatus(kStatusInProgress, "Importing as factory bank Imported"));
    // Missing samples lower the result to a warning but do not stop the import: the presets are
    // still written, as the reads below show.
    EXPECT_EQ(StatusText(), "Samples not found in imported presets, please check the logs");
    EXPECT_EQ(StatusKind(), kStatusWarning);
    const PresetData written = ReadBack(Factory("Imported", "Pads"));
    EXPECT_TRUE(written.id.isFactory);
    EXPECT_FALSE(written.id.isFavorite);
    EXPECT_EQ(written.id.pack, "Imported");
    // An emptied slot has no folder; a moved reference is relative to the first folder. The
    // tags stay as they were.
    EXPECT_EQ(Sample(written, "Preview_Sample").path, "");
    EXPECT_EQ(Sample(written, "Preview_Sample").folderIndex, -1);
    EXPECT_EQ(Sample(written, "Preview_Sample").tag, 0);
    EXPECT_EQ(Sample(written, "Osc_Sample").path, "Drums/kick.wav");
    EXPECT_EQ(Sample(written, "Osc_Sample").folderIndex, 0);
    EXPECT_EQ(Sample(written, "Osc_Sample").tag, 3);
    EXPECT_EQ(Slurp(fs::u8path(folders.factory + "Factory/bell.wav")), "bell") << "copied from the installed samples";
    // A path that leads out of the sample folder is reported and stays in the preset as it was,
    // and no file is made for it.
    EXPECT_EQ(Sample(ReadBack(Factory("Imported", "Escape")), "Osc_Sample").path, "../../outside.wav");
    EXPECT_FALSE(fs::exists(tree.Path("outside.wav")));

    // Only a preview slot to empty: a clean import.
    Import(&SoundDesignerModeController::ImportAsFactory, {Preset("Clean", "Factory/x.wav", "")});
    EXPECT_EQ(StatusText(), "Successfully imported as Factory");
    EXPECT_EQ(StatusKind(), kStatusSuccess);
    EXPECT_EQ(Sample(ReadBack(Factory("Imported", "Clean")), "Preview_Sample").path, "");
}

TEST_F(ImportsTest, SampleCheckMessages)
{
    // The two hat.wav files differ in size, 3 bytes against 12, so they do not match. The two
    // kick.wav files have 4 bytes each and do.
    Touch(folders.factory + "Drums/hat.wav", "hat");
    Touch(folders.installed + "MySamples/hat.wav", "a longer hat");
    Touch(folders.factory + "Drums/kick.wav", "kick");
    Touch(folders.installed + "MySamples/kick.wav", "kick");
    Touch(folders.installed + "Factory/bell.wav", "bell");
    SampleHelper helper;
    ASSERT_TRUE(GetSampleHelper(kProductInstrumentId, helper, controller->mModulePath));
    LogCapture log({"sample"});
    // Shared by the checks below and not set back, so its value says something only after the
    // first of them.
    bool changed = false;

    // A factory file of the same name but another size is not taken.
    PresetData mixed = Preset("Mixed", "Factory/x.wav", "MySamples/hat.wav");
    const std::string report =
        "Sample MySamples/hat.wav found but file not corresponding to the one in Factory for preset Mixed\n";
    EXPECT_EQ(CheckPresetSamples(mixed, changed, helper, folders, codec), report);
    EXPECT_TRUE(log.HasLocatedMessage("sample", CLog::kError, "CheckPresetSamples", report)); // the report, once
    // The mismatch leaves the reference as it was; only the preview slot of this preset was
    // changed.
    EXPECT_EQ(Sample(mixed, "Osc_Sample").path, "MySamples/hat.wav");
    EXPECT_TRUE(changed); // the preview slot was emptied
    EXPECT_TRUE(log.HasLocatedMessage("sample", CLog::kWarning, "CheckPresetSamples",
                                      "Preview slot not empty for preset Mixed : removing Factory/x.wav from slot."));

    PresetData kick = Preset("Kick", "", "MySamples/kick.wav");
    // Moving a reference to the factory's copy is a notice in the log, not a fault, so the report
    // stays empty.
    EXPECT_EQ(CheckPresetSamples(kick, changed, helper, folders, codec), "");
    EXPECT_TRUE(log.HasLocatedMessage("sample", CLog::kNotice, "CheckPresetSamples",
                                      "Found User sample in Factory for preset Kick, changing path : "
                                      "MySamples/kick.wav to Drums/kick.wav"));

    PresetData bell = Preset("Bell", "", "Factory/bell.wav");
    EXPECT_EQ(CheckPresetSamples(bell, changed, helper, folders, codec), "");
    EXPECT_TRUE(log.HasLocatedMessage("sample", CLog::kNotice, "CheckPresetSamples",
                                      "Copy Factory Sample : Factory/bell.wav from preset Bell in component " +
                                          fs::u8path(folders.instrumentData).filename().string() +
                                          " samples folder : " + folders.factory + "Factory/bell.wav"));

    // A factory sample that cannot be copied: logged, and the check goes on.
    Touch(folders.installed + "Factory/sub/chime.wav", "chime");
    // A plain file takes the place of the folder chime.wav needs, so making that folder must fail.
    Touch(folders.factory + "Factory/sub", "a file where the folder goes");
    const fs::path blockedFolder = fs::u8path(folders.factory + "Factory/sub");
    std::string reason;
    try
    {
        // Provokes the same error on the same path to learn the system's wording, which differs
        // between platforms. The log is then compared with it word for word.
        fs::create_directories(blockedFolder);
    }
    catch (const fs::filesystem_error& error)
    {
        reason = error.what();
    }
    ASSERT_FALSE(reason.empty());
    PresetData chime = Preset("Chime", "", "Factory/sub/chime.wav");
    // A failed copy goes to the log alone; the report that makes up the import's result stays
    // empty.
    EXPECT_EQ(CheckPresetSamples(chime, changed, helper, folders, codec), "");
    EXPECT_TRUE(log.HasLocatedMessage("sample", CLog::kError, "CheckPresetSamples",
                                      "Error when trying to copy sample : " + folders.installed +
                                          "Factory/sub/chime.wav in " + folders.factory +
                                          "Factory/sub/chime.wav \nError: " + reason));
}

TEST_F(ImportsTest, TheCheckedPartGoesBackIntoATwoPartPreset)
{
    Touch(folders.factory + "Drums/kick.wav", "kick");
    Touch(folders.installed + "MySamples/kick.wav", "kick");
    std::vector<PresetData> presets = {Preset("Paired", "", "MySamples/kick.wav")};
    // The second argument makes this a preset in multi mode, which stays a host multi preset,
    // unlike the single-mode one used further down.
    ASSERT_TRUE(presets[0].ConvertPresetToSonariumSlot(1, 1));
    controller->mImportFilePath = HostileBundle(presets);
    RunAndWait([&] { controller->ImportAsFactory(); });
    // The bundle's entry name carries the product's instrument, yet the file is expected under the
    // host multi's folder, as its own id says.
    const fs::path written = root / GetInstrumentName(static_cast<std::uint32_t>(kHostMultiInstrumentId), true) /
                             kFactoryFolderName / "Imported" / "Paired";
    const PresetData paired = ReadBack(written);
    EXPECT_EQ(paired.id.instrumentId, kHostMultiInstrumentId);
    // Inside a host preset each key carries its slot's prefix. The checked part must go back under
    // that prefix, or the host would keep the old path; the count is asserted first because
    // Sample() throws on a missing key.
    ASSERT_EQ(paired.textValues.AsMap().count(GetHostSlotPrefix(1) + "Osc_Sample"), 1u);
    EXPECT_EQ(Sample(paired, GetHostSlotPrefix(1) + "Osc_Sample").path, "Drums/kick.wav");
    EXPECT_EQ(Sample(paired, GetHostSlotPrefix(1) + "Osc_Sample").folderIndex, 0);
    EXPECT_EQ(Sample(paired, GetHostSlotPrefix(1) + "Osc_Sample").tag, 3);
}

TEST_F(ImportsTest, DefaultPreset)
{
    // Its type is "Lead", while a successful import writes "Template". Reading "Lead" later
    // therefore proves that a refused import left this file alone.
    WriteCleanPreset(root, "Factory", "Default", true);
    Import(&SoundDesignerModeController::ImportAsDefault, {Preset("Warm", "", ""), Preset("Cold", "", "")});
    EXPECT_TRUE(SawStatus(kStatusInProgress, "Importing as default bank Imported"));
    EXPECT_EQ(StatusText(), "Should have only one preset");
    EXPECT_EQ(StatusKind(), kStatusFailure);
    EXPECT_EQ(ReadBack(Factory("Factory", "Default")).id.type, "Lead");

    // A bundle that holds no preset at all is no single preset either.
    const fs::path empty = tree.Path("empty.preset");
    {
        // The block closes the file before the import opens it. A zip without entries is still a
        // valid archive, so this is a different case from a damaged bundle.
        std::ofstream file(empty, std::ios::binary);
        zip::ZipFile().Write(file);
    }
    controller->mImportFilePath = empty.string();
    RunAndWait([&] { controller->ImportAsDefault(); });
    EXPECT_EQ(StatusText(), "Should have only one preset");
    EXPECT_EQ(StatusKind(), kStatusFailure);
    EXPECT_EQ(ReadBack(Factory("Factory", "Default")).id.type, "Lead");
    // Imported as a factory bank, it is refused as no bundle: nothing was imported.
    RunAndWait([&] { controller->ImportAsFactory(); });
    EXPECT_EQ(StatusText(), "Error when trying to open file");
    EXPECT_EQ(StatusKind(), kStatusFailure);

    PresetData warm = Preset("Warm", "", "");
    // Filled in so that the checks below can see both fields cleared by the import.
    warm.id.subtype = "Solo Lead";
    warm.id.characteristics["Styles"] = {"Bright"};
    Import(&SoundDesignerModeController::ImportAsDefault, {warm});
    EXPECT_EQ(StatusText(), "Successfully imported as Default preset");
    EXPECT_EQ(StatusKind(), kStatusSuccess);
    const PresetData written = ReadBack(Factory("Factory", "Default"));
    // The preset takes the fixed name "Default" whatever it was called in the bundle, here "Warm".
    EXPECT_EQ(written.id.name, "Default");
    EXPECT_EQ(written.id.type, "Template");
    EXPECT_TRUE(written.id.subtype.empty());
    EXPECT_TRUE(written.id.characteristics.empty());
    EXPECT_TRUE(written.id.isFactory);
}

TEST_F(ImportsTest, ACancelledImportStopsAfterThePresetAtHandAndASingleHostPresetHasNoSecondSlot)
{
    controller->mImportFilePath = Bundle({Preset("First", "", ""), Preset("Second", "", "")});
    RunAndWait([&] {
        // Asked for inside the job, so it is already pending when the import begins. First is
        // written nevertheless: the request takes effect after a preset, not before it.
        controller->RequestCancel();
        controller->ImportAsFactory();
    });
    EXPECT_EQ(StatusText(), "Import cancelled");
    EXPECT_EQ(StatusKind(), kStatusWarning);
    EXPECT_EQ(controller->GetProgress(), 1.0);
    EXPECT_EQ(ReadBack(Factory("Imported", "First")).id.name, "First");
    EXPECT_FALSE(fs::exists(Factory("Imported", "Second")));

    // A host multi preset in single mode: its second slot cannot be taken out. (The export would
    // turn it into a plain preset, so the bundle is put together here.)
    // The preset before it added its share of the progress, 1/3.
    std::vector<PresetData> presets = {Preset("Earlier", "", ""), Preset("Hosted", "", ""), Preset("Later", "", "")};
    // A 0 as second argument gives single mode, where the host preset has just one usable part.
    ASSERT_TRUE(presets[1].ConvertPresetToSonariumSlot(1, 0));
    controller->mImportFilePath = HostileBundle(presets);
    RunAndWait([&] { controller->ImportAsFactory(); });
    EXPECT_EQ(StatusText(), "Invalid Slot 2  for preset Hosted");
    EXPECT_EQ(StatusKind(), kStatusFailure);
    // This failure leaves the progress where it stood, whereas a cancelled import goes to 1.
    EXPECT_DOUBLE_EQ(controller->GetProgress(), 1.0 / 3.0);
    EXPECT_TRUE(fs::exists(Factory("Imported", "Earlier")));
    EXPECT_FALSE(fs::exists(Factory("Imported", "Later"))); // the presets after it are not imported

    // Every preset adds its share: a whole import ends at 1.
    Import(&SoundDesignerModeController::ImportAsFactory, {Preset("A", "", ""), Preset("B", "", ""), Preset("C", "", "")});
    EXPECT_EQ(StatusText(), "Successfully imported as Factory");
    // Three shares of 1/3 need not add up to exactly 1, so the comparison allows for rounding.
    EXPECT_DOUBLE_EQ(controller->GetProgress(), 1.0);
}

TEST_F(ImportsTest, BadBundlesAndTargetsLoseNothing)
{
    const std::string broken = tree.Path("broken.preset");
    Touch(broken, "not a bundle");
    controller->mImportFilePath = broken;
    RunAndWait([&] { controller->ImportAsFactory(); });
    EXPECT_EQ(StatusText(), "Error when trying to open file");
    EXPECT_EQ(StatusKind(), kStatusFailure);

    // A preset that cannot be written keeps the file in its place; the others are written.
    WriteCleanPreset(root, "Imported", "Kept", true);
    // The bytes are kept to show that later imports into the same bank do not touch a preset they
    // do not contain.
    const std::string kept = Slurp(Factory("Imported", "Kept"));
    fs::create_directories(Factory("Imported", "Blocked")); // the target path is a folder
    Import(&SoundDesignerModeController::ImportAsFactory, {Preset("Blocked", "", ""), Preset("Fine", "", "")});
    // Counts Blocked only. One bad target does not end the import, unlike the slot that could not
    // be taken out above.
    EXPECT_EQ(StatusText(), "Import failed for 1 presets");
    EXPECT_EQ(StatusKind(), kStatusFailure);
    EXPECT_TRUE(fs::is_directory(Factory("Imported", "Blocked")));
    EXPECT_EQ(ReadBack(Factory("Imported", "Fine")).id.name, "Fine");
    EXPECT_EQ(Slurp(Factory("Imported", "Kept")), kept);

    // A bundle preset named ".." gives an entry that leaves its folder. The export refuses to write
    // it, so the bundle is put together here: the bundle reader refuses the whole bundle, and
    // nothing is written.
    std::vector<PresetData> hostile = {Preset("..", "", ""), Preset("Next", "", "")};
    EXPECT_FALSE(Export(tree.Path("refused.preset"), hostile, {}, {}).first);
    controller->mImportFilePath = HostileBundle(hostile);
    RunAndWait([&] { controller->ImportAsFactory(); });
    EXPECT_EQ(StatusText(), "Error when trying to open file");
    EXPECT_EQ(StatusKind(), kStatusFailure);
    EXPECT_FALSE(fs::exists(Factory("Imported", "Next")));
    // From inside "Imported", the name ".." would point at the Factory folder itself, so the
    // folders have to be intact afterwards.
    EXPECT_TRUE(fs::is_directory(own / "Factory" / "Imported"));
    EXPECT_EQ(Slurp(Factory("Imported", "Kept")), kept);

    // A bank that cannot name a folder writes nothing.
    controller->mImportBankName = "../Elsewhere";
    Import(&SoundDesignerModeController::ImportAsFactory, {Preset("Moved", "", "")});
    // Names that cannot be used are listed in the message; the target blocked by a folder above
    // was only counted.
    EXPECT_EQ(StatusText(), "Import failed for 1 presets (invalid names: Moved)");
    EXPECT_FALSE(fs::exists(own / "Elsewhere"));
    EXPECT_FALSE(fs::exists(own / "Factory" / "../Elsewhere"));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
