// Sample files travelling with presets: the export description read from an actions file, the
// export, hardware and import collectors, and a whole export/import round trip.
#include "helpers/PresetActionsTestController.h"

#include "wrapperlib/src/CorvaneProcessor/AudioSampleRecord.h"
#include "wrapperlib/src/actions/SampleExportHelper.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "basictools/xml/XmlTools.h"
#include "platform/linux/KnownFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace Corvane::WrapperLib::PresetActionsTesting;
using Corvane::WrapperLib::DeserializeAudioSample;
using Corvane::WrapperLib::SerializeAudioSample;
namespace fs = std::filesystem;

namespace
{
using DataParams = std::map<std::string, std::vector<uint8_t>>;

std::vector<uint8_t> RecordBytes(const std::string& path, int32_t folderIndex = -1)
{
    ISamplesManager::AudioSample sample(path, 0);
    sample.mFolderIndex = folderIndex;
    return SerializeAudioSample(sample);
}

ISamplesManager::AudioSample RecordOf(const DataParams& data, const std::string& name)
{
    return DeserializeAudioSample(data.at(name));
}

std::vector<uint8_t> TextBytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

SampleExportInfo MakeInfo(const std::string& samplesFolder)
{
    SampleExportInfo info;
    info.mSampleParamNames = {"Sample1", "Sample2"};
    info.mProcessorParamNames = {"Proc1", "Proc2"};
    info.mExportSubfolders = {"Drums"};
    info.mSamplesFolder = samplesFolder;
    return info;
}
} // namespace

TEST(SampleExportReader, TheLastDeclarationWinsAndIncludesAreReadOnlyBeforeOne)
{
    TempTree tree;
    ScopedEnv knownFolders(platform::kKnownFoldersRootVariable, tree.Root());
    Resources::GetInstance().SetResourcesFolder(tree.Root());
    tree.Touch("included_actions.xml", R"(<rootnode><constants><string name="KIT" value="Kit"/></constants>
        <samplesmanager ignore-export-ext=".sfz;;" full-inapp-export="2xyz" extension=".${EXT}">
        <sample param="${KIT}A" processor_param="${KIT}B" export-subfolder="${KIT}"/></samplesmanager></rootnode>)");
    tree.Touch("no_root.xml", "<other/>");

    SShared shared;
    shared.mParsedConstantReferences = true;
    shared.mStringConstants["EXT"] = "wav";
    SampleExportHelper reader(shared, "Instrument 1");
    XmlElement file(R"(<rootnode><xmlfile_actions filename="missing_actions.xml"/>
        <xmlfile_actions filename="included_actions.xml"/></rootnode>)");
    {
        LogCapture log(tree.Path("log.conf"), {"description"});
        reader.ReadActionsChildren(file.Node());
        EXPECT_TRUE(log.HasLocatedMessage("description", CLog::kError, "ReadActionsNode",
                                          "[XML] Could not get file: missing_actions.xml"));
    }
    ASSERT_TRUE(reader.GetResult());
    const SampleExportInfo& included = *reader.GetResult();
    EXPECT_EQ(included.mSampleParamNames, std::vector<std::string>({"KitA"}));
    EXPECT_EQ(included.mProcessorParamNames, std::vector<std::string>({"KitB"}));
    EXPECT_EQ(included.mExportSubfolders, std::vector<std::string>({"Kit"}));
    EXPECT_EQ(included.mIgnoredExportExtensions, std::vector<std::string>({".sfz", ""}));
    EXPECT_TRUE(included.mFullInAppExport);
    EXPECT_EQ(included.mSamplesFolder, tree.Path("ProgramData/Corvane/Samples/Instrument 1"));

    // Two declarations: the second wins; an include after a declaration is not read.
    XmlElement two(R"(<rootnode><samplesmanager><sample param="X" processor_param="Y"/></samplesmanager>
        <samplesmanager><sample param="P" processor_param="Q"/></samplesmanager>
        <xmlfile_actions filename="no_root.xml"/></rootnode>)");
    SampleExportHelper second(shared, "Instrument 1");
    second.ReadActionsChildren(two.Node());
    ASSERT_TRUE(second.GetResult());
    EXPECT_EQ(second.GetResult()->mSampleParamNames, std::vector<std::string>({"P"}));
    EXPECT_FALSE(second.GetResult()->mFullInAppExport);

    XmlElement broken(R"(<rootnode><xmlfile_actions filename="no_root.xml"/></rootnode>)");
    SampleExportHelper third(shared, "Instrument 1");
    EXPECT_TRUE(StartsWith(ErrorOf([&] { third.ReadActionsChildren(broken.Node()); }),
                           "Node (rootnode) required not defined "));
    XmlElement noName(R"(<rootnode><xmlfile_actions/></rootnode>)");
    EXPECT_TRUE(StartsWith(ErrorOf([&] { third.ReadActionsChildren(noName.Node()); }),
                           "Attribute (filename) required not defined"));
    // Both name the helper's own source, whatever the build.
    EXPECT_EQ(ErrorOf([&] { third.ReadActionsChildren(broken.Node()); }),
              "Node (rootnode) required not defined (wrapperlib/src/actions/SampleExportHelper:101)");
    EXPECT_EQ(ErrorOf([&] { third.ReadActionsChildren(noName.Node()); }),
              "Attribute (filename) required not defined(wrapperlib/src/actions/SampleExportHelper:94)");
    Resources::GetInstance().SetResourcesFolder("");
}

TEST(SampleExportCollectors, ExportPlacesFilesInTheBundleAndRewritesTheRecords)
{
    SampleExportInfo info = MakeInfo("/samples");
    info.mSampleParamNames = {"Abs", "Factory", "Ignored", "InFolder", "Missing", "Empty"};
    info.mExportSubfolders = {"Drums"};
    info.mIgnoredExportExtensions = {".sfz"};
    info.mIgnoredExportFolders = {"Private/", ""};
    DataParams data = {{"Abs", RecordBytes("/x/kick.wav")},
                       {"Factory", RecordBytes("Factory/P/snare.wav", 0)},
                       {"Ignored", RecordBytes("Keys/piano.sfz", 0)},
                       {"InFolder", RecordBytes("Private/secret.wav", 0)},
                       {"Empty", RecordBytes("")}};

    std::vector<ExportedSampleFile> files;
    SampleExportHelper::CollectSamplesForExport({data, "P", false}, "", info, files, false);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], (ExportedSampleFile{"/x/kick.wav", "User/Drums/P/kick.wav", ""}));
    EXPECT_EQ(files[1], (ExportedSampleFile{"/samples/Factory/P/snare.wav", "Factory/P/snare.wav", "/samples"}));
    EXPECT_EQ(RecordOf(data, "Abs").mPath.View(), "User/Drums/P/kick.wav");
    EXPECT_EQ(RecordOf(data, "Abs").mFolderIndex, 0);
    EXPECT_EQ(RecordOf(data, "Ignored").mPath.View(), "Keys/piano.sfz"); // not exported, not rewritten

    // In the application with full in-app export, filters do not apply.
    info.mFullInAppExport = true;
    files.clear();
    SampleExportHelper::CollectSamplesForExport({data, "P", false}, "", info, files, true);
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[2].mDestination, fs::path("User/P/piano.sfz")); // the second slot has no subfolder
    EXPECT_EQ(files[3].mSource, fs::path("/samples/Private/secret.wav"));
}

TEST(SampleExportCollectors, InTheApplicationThePresetsOwnFactoryPackIsExportedWhateverTheFilters)
{
    SampleExportInfo info = MakeInfo("/samples");
    info.mSampleParamNames = {"Own", "OwnFolder", "OtherPack", "OwnAbsolute"};
    info.mExportSubfolders = {};
    info.mIgnoredExportExtensions = {".sfz"};
    info.mIgnoredExportFolders = {"Factory/"};
    const DataParams original = {{"Own", RecordBytes("Keys/Factory/P/pad.sfz", 0)},
                                 {"OwnFolder", RecordBytes("Factory/P/pad.wav", 0)},
                                 {"OtherPack", RecordBytes("Factory/Q/pad.wav", 0)},
                                 {"OwnAbsolute", RecordBytes("/lib/Factory/P/bell.sfz")}};

    // Without full in-app export, "Factory/" + the preset's pack in the path overrides the
    // extension and folder filters; another pack's file stays filtered.
    DataParams data = original;
    std::vector<ExportedSampleFile> files;
    SampleExportHelper::CollectSamplesForExport({data, "P", false}, "", info, files, true);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], (ExportedSampleFile{"/samples/Keys/Factory/P/pad.sfz", "User/P/pad.sfz", "/samples"}));
    EXPECT_EQ(files[1], (ExportedSampleFile{"/samples/Factory/P/pad.wav", "Factory/P/pad.wav", "/samples"}));
    EXPECT_EQ(files[2], (ExportedSampleFile{"/lib/Factory/P/bell.sfz", "User/P/bell.sfz", ""}));
    EXPECT_EQ(RecordOf(data, "OtherPack").mPath.View(), "Factory/Q/pad.wav");

    // Outside the application the filters hold.
    data = original;
    files.clear();
    SampleExportHelper::CollectSamplesForExport({data, "P", false}, "", info, files, false);
    EXPECT_TRUE(files.empty());
}

TEST(SampleExportCollectors, HardwareListsEachFileOnce)
{
    TempTree tree;
    const std::string samples = tree.MakeDir("samples");
    SampleExportInfo info = MakeInfo(samples);
    info.mSampleParamNames = {"A", "B", "C"};
    DataParams data = {{"A", RecordBytes("Kits/kick.wav", 0)},
                       {"B", RecordBytes("Kits/kick.wav", 0)},
                       {"C", RecordBytes("/ext/tom.wav")}};
    std::vector<ExportedSampleFile> files;
    SampleExportHelper::CollectSamplesForHardware({data, "P", false}, "", info, files);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], (ExportedSampleFile{samples + "/Kits/kick.wav", "Kits/kick.wav", samples}));
    EXPECT_EQ(files[1].mDestination, fs::path("User/P/tom.wav"));
    EXPECT_EQ(RecordOf(data, "C").mPath.View(), "User/P/tom.wav");
    EXPECT_EQ(RecordOf(data, "A").mFolderIndex, 0);

    info.mSamplesFolder = tree.Path("missing");
    EXPECT_THROW(SampleExportHelper::CollectSamplesForHardware({data, "P", false}, "", info, files),
                 fs::filesystem_error);
}

TEST(SampleImport, ExistingFilesAreReusedOrNumbered)
{
    TempTree tree;
    const std::string samples = tree.MakeDir("samples");
    tree.Touch("samples/User/Drums/P/kick.aif", "other");
    tree.Touch("samples/User/Drums/P/kick_1.aif", "taken");
    tree.Touch("samples/User/Drums/P/snare.wav", "old");
    tree.Touch("samples/User/Drums/P/same.aif", "same");
    SampleExportInfo info = MakeInfo(samples);
    info.mSampleParamNames = {"A", "B", "C", "D"};
    info.mExportSubfolders = {"Drums", "Drums", "Drums", "Drums"};

    DataParams data = {{"A", RecordBytes("User/Drums/P/kick.aif", 0)},
                       {"B", RecordBytes("User/Drums/P/snare.wav", 0)},
                       {"C", RecordBytes("User/Drums/P/same.aif", 0)},
                       {"D", RecordBytes("Loops/./loop.aif", 0)}};
    std::vector<ImportedSampleFile> files = {{"User/Drums/P/kick.aif", TextBytes("new")},
                                             {"User/Drums/P/snare.wav", TextBytes("new")},
                                             {"User/Drums/P/same.aif", TextBytes("same")},
                                             {"Loops/loop.aif", TextBytes("loop")},
                                             {"Docs/readme.txt", TextBytes("text")}};
    SampleExportHelper::PlaceImportedSamples({data, "P", false}, "", info, files);

    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].mPath, fs::path(samples) / "User/Drums/P/kick_2.aif"); // 1 is taken by another file
    EXPECT_EQ(RecordOf(data, "A").mPath.View(), "User/Drums/P/kick_2.aif");
    EXPECT_EQ(RecordOf(data, "B").mPath.View(), "User/Drums/P/snare.wav"); // the existing .wav is kept
    EXPECT_EQ(RecordOf(data, "C").mPath.View(), "User/Drums/P/same.aif");  // equal content: reused
    // A file outside its canonical place moves there, and its record follows.
    EXPECT_EQ(files[1].mPath, fs::path(samples) / "User/Drums/P/loop.aif");
    EXPECT_EQ(RecordOf(data, "D").mPath.View(), "User/Drums/P/loop.aif");
    EXPECT_EQ(RecordOf(data, "D").mFolderIndex, 0);
    EXPECT_EQ(files[2].mPath, fs::path("Docs/readme.txt")); // no record refers to it

    // A factory preset's file goes under "Factory".
    DataParams factory = {{"A", RecordBytes("kick.aif", 0)}};
    std::vector<ImportedSampleFile> factoryFiles = {{"kick.aif", TextBytes("k")}};
    SampleExportHelper::PlaceImportedSamples({factory, "P", true}, "", info, factoryFiles);
    ASSERT_EQ(factoryFiles.size(), 1u);
    EXPECT_EQ(factoryFiles[0].mPath, fs::path(samples) / "Factory/Drums/P/kick.aif");
}

TEST(SampleImport, AnIdenticalNumberedFileIsUsedAndTheEntryDropped)
{
    TempTree tree;
    const std::string samples = tree.MakeDir("samples");
    tree.Touch("samples/User/Drums/P/hat.aif", "other");
    tree.Touch("samples/User/Drums/P/hat_1.aif", "hat");
    SampleExportInfo info = MakeInfo(samples);
    info.mSampleParamNames = {"A"};
    DataParams data = {{"A", RecordBytes("User/Drums/P/hat.aif", 0)}};
    std::vector<ImportedSampleFile> files = {{"User/Drums/P/hat.aif", TextBytes("hat")}};
    SampleExportHelper::PlaceImportedSamples({data, "P", false}, "", info, files);
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(RecordOf(data, "A").mPath.View(), "User/Drums/P/hat_1.aif");
    EXPECT_EQ(RecordOf(data, "A").mFolderIndex, 0);
}

TEST(SampleImport, EntriesThatWouldLeaveTheSamplesFolderAreRefused)
{
    TempTree tree;
    const std::string samples = tree.MakeDir("samples");
    LogCapture log(tree.Path("log.conf"), {"preset"});
    SampleExportInfo info = MakeInfo(samples);
    info.mSampleParamNames = {"A"};

    struct Case
    {
        std::string record;
        std::string entry;
        std::string pack;
    };
    const Case cases[] = {
        {"../../evil.wav", "../../evil.wav", "P"},
        {"User/../../evil.wav", "User/../../evil.wav", "P"},
        {tree.Path("outside/evil.wav"), tree.Path("outside/evil.wav"), "P"},
        {"Factory/../../evil.wav", "Factory/../../evil.wav", "P"},
        {"evil.wav", "evil.wav", "../../.."}, // a pack name that climbs out
        {"..", "..", "P"},
    };
    for (const Case& c : cases)
    {
        DataParams data = {{"A", RecordBytes(c.record, 0)}};
        std::vector<ImportedSampleFile> files = {{c.entry, TextBytes("payload")}};
        log.Clear();
        SampleExportHelper::PlaceImportedSamples({data, c.pack, false}, "", info, files);
        EXPECT_TRUE(files.empty()) << c.entry << " -> " << (files.empty() ? "" : files[0].mPath.string());
        EXPECT_TRUE(log.Contains("[IMPORT] Refused bundle entry ")) << c.entry;
    }

    // ".." that stays inside the folder is fine.
    DataParams data = {{"A", RecordBytes("User/x/../kick.wav", 0)}};
    std::vector<ImportedSampleFile> files = {{"User/x/../kick.wav", TextBytes("k")}};
    SampleExportHelper::PlaceImportedSamples({data, "P", false}, "", info, files);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].mPath, fs::path(samples) / "User/Drums/P/kick.wav");
}

// Export from one machine, import on another, and the samples manager finds every file.
TEST(SampleImport, ExportImportRoundTrip)
{
    TempTree tree;
    ScopedEnv knownFolders(platform::kKnownFoldersRootVariable, tree.Path("target"));
    const std::string sourceSamples = tree.MakeDir("source/samples");
    const std::string kick = tree.Touch("external/kick.wav", "kick-bytes");
    tree.Touch("source/samples/Factory/P/snare.wav", "snare-bytes");

    DataParams preset = {{"Sample1", RecordBytes(kick)}, {"Sample2", RecordBytes("Factory/P/snare.wav", 0)}};
    std::vector<ExportedSampleFile> exported;
    SampleExportHelper::CollectSamplesForExport({preset, "P", false}, "", MakeInfo(sourceSamples), exported, false);
    ASSERT_EQ(exported.size(), 2u);

    // The bundle: each file under its destination.
    std::vector<ImportedSampleFile> bundle;
    for (const ExportedSampleFile& file : exported)
        bundle.push_back({file.mDestination, TextBytes(Corvane::ReadFileToString(fs::path(file.mSource).string()))});

    TestController controller;
    controller.AddData("Sample1");
    const ParamId proc1Id = controller.AddData("Proc1");
    controller.AddData("Sample2");
    const ParamId proc2Id = controller.AddData("Proc2");
    XmlElement element(R"(<samplesmanager><sample param="Sample1" processor_param="Proc1" export-subfolder="Drums"/>
        <sample param="Sample2" processor_param="Proc2"/></samplesmanager>)");
    SShared shared;
    auto manager = SamplesManager::Create(element.Node(), controller.Resolver(), &controller, shared, 0);

    SampleExportHelper::PlaceImportedSamples({preset, "P", false}, "", manager->GetExportInfo(), bundle);
    ASSERT_EQ(bundle.size(), 2u);
    for (const ImportedSampleFile& file : bundle)
    {
        ASSERT_TRUE(file.mPath.is_absolute()) << file.mPath;
        fs::create_directories(file.mPath.parent_path());
        std::ofstream(file.mPath, std::ios::binary).write(reinterpret_cast<const char*>(file.mContent.data()),
                                                          static_cast<std::streamsize>(file.mContent.size()));
    }

    for (const auto& [name, bytes] : preset)
        controller.Edit(controller.Resolver()(name), ParamValue(bytes.data(), bytes.size()));
    const std::string user = manager->GetSamplesRootFolder();
    EXPECT_EQ(Corvane::ReadFileToString(user + "/User/Drums/P/kick.wav"), "kick-bytes");
    EXPECT_EQ(Corvane::ReadFileToString(user + "/Factory/P/snare.wav"), "snare-bytes");
    const std::vector<uint8_t> proc1 = controller.Data(proc1Id);
    const std::vector<uint8_t> proc2 = controller.Data(proc2Id);
    EXPECT_EQ(std::string(proc1.begin(), proc1.end()), user + "/User/Drums/P/kick.wav");
    EXPECT_EQ(std::string(proc2.begin(), proc2.end()), user + "/Factory/P/snare.wav");
}
