// The samples manager: path normalisation, the sample record's bytes, the indexed folders,
// resolution and loads, and the sample/processor parameter pair kept in step.
#include "PresetActionsTestController.h"

#include "wrapperlib/src/CorvaneProcessor/AudioSampleRecord.h"
#include "wrapperlib/src/actions/FilePathIndexer.h"
#include "wrapperlib/src/actions/SamplePaths.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include "basictools/tests/LogCapture.h"
#include "basictools/tests/TempTree.h"
#include "platform/linux/KnownFolders.h"

#include <gtest/gtest.h>

using namespace PresetActionsTesting;
using Corvane::WrapperLib::DeserializeAudioSample;
using Corvane::WrapperLib::SerializeAudioSample;
using Corvane::WrapperLib::kAudioSampleRecordSize;
namespace fs = std::filesystem;

TEST(SamplePaths, LexicalNormalisation)
{
    struct Case
    {
        const char* path;
        const char* normal;
    };
    for (const Case& c : {Case{"a/./b/../c", "a/c"}, Case{"/x/y/../../z", "/z"}, Case{"../a/b", "../a/b"},
                          Case{"a/../../b", "../b"}, Case{"/../etc", "etc"} /* the root is an element too */, Case{".", "."}, Case{"", ""},
                          Case{"a//b/", "a/b/"}, Case{"a/..", ""}})
        EXPECT_EQ(LexicallyNormalText(c.path), c.normal) << c.path;
}

TEST(SamplePaths, WeakCanonicalFormResolvesTheExistingPart)
{
    TempTree tree;
    tree.MakeDir("real/sub");
    fs::create_directory_symlink(tree.Path("real"), tree.Path("link"));
    EXPECT_EQ(WeaklyCanonicalText(tree.Path("link/sub/../missing/./x.wav")), tree.Path("real/missing/x.wav"));
    EXPECT_EQ(WeaklyCanonicalText("/no-such-root-folder/a/../b"), "/no-such-root-folder/b");
    ScopedWorkingDir inTree(tree.Root());
    EXPECT_EQ(WeaklyCanonicalText("missing/y.wav"), tree.Path("missing/y.wav"));
}

TEST(SamplePaths, FolderContainmentIsByElement)
{
    std::string relative;
    EXPECT_TRUE(IsInsideFolder("/S/x.wav", "/S", &relative));
    EXPECT_EQ(relative, "x.wav");
    EXPECT_TRUE(IsInsideFolder("/S/a/x.wav", "/S/", &relative));
    EXPECT_EQ(relative, "a/x.wav");
    EXPECT_FALSE(IsInsideFolder("/S2/x.wav", "/S"));
    EXPECT_FALSE(IsInsideFolder("/x.wav", ""));
    EXPECT_TRUE(IsInsideFolder("/x.wav", "/", &relative));
    EXPECT_EQ(relative, "x.wav");
    EXPECT_EQ(MakeNumberedPath("a/b/kick.wav", 2), fs::path("a/b/kick_2.wav"));
    EXPECT_EQ(MakeNumberedPath("a/b/kick", 3), fs::path("a/b/kick_3"));
}

TEST(AudioSampleRecord, BytesRoundTripAndBadRecordsGiveTheEmptyRecord)
{
    ISamplesManager::AudioSample sample("Drums/kick.wav", 0);
    sample.mFolderIndex = 3;
    const std::vector<uint8_t> bytes = SerializeAudioSample(sample);
    ASSERT_EQ(bytes.size(), kAudioSampleRecordSize);
    const ISamplesManager::AudioSample read = DeserializeAudioSample(bytes);
    EXPECT_EQ(read.mPath.View(), "Drums/kick.wav");
    EXPECT_EQ(read.mTag, 0);
    EXPECT_EQ(read.mFolderIndex, 3);

    TempTree tree;
    LogCapture log(tree.Path("log.conf"), {"parameters"});
    std::vector<uint8_t> badLength = bytes;
    badLength[FixedString256::kCapacity] = 0x00;
    badLength[FixedString256::kCapacity + 1] = 0x10; // 4096
    std::vector<uint8_t> zeroFirst = bytes;
    zeroFirst[0] = 0;
    const std::vector<std::vector<uint8_t>> bad = {{}, zeroFirst, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40),
                                                   badLength};
    for (const std::vector<uint8_t>& record : bad)
    {
        const ISamplesManager::AudioSample empty = DeserializeAudioSample(record);
        EXPECT_EQ(empty.mPath.mLength, 0);
        EXPECT_EQ(empty.mTag, -1);
        EXPECT_EQ(empty.mFolderIndex, -1);
    }
    EXPECT_TRUE(log.Contains("[AudioSample]: Unable to deserialize audio sample data with error : record of 40 bytes"));
    EXPECT_TRUE(log.Contains("path length 4096 out of range"));
}

TEST(FilePathIndexer, EntriesAreStableAndBounded)
{
    FilePathIndexer indexer;
    int32_t index = -1;
    EXPECT_TRUE(indexer.AddFolder("/data/user", index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(indexer.AddFolder("/data/./pack/", index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(indexer.AddFolder("/data/x/../user", index)); // already indexed
    EXPECT_EQ(index, 0);
    EXPECT_EQ(indexer.GetCount(), 2);

    EXPECT_TRUE(indexer.SetFolder(0, "")); // cleared: its index is free for the next folder
    EXPECT_EQ(indexer.GetCount(), 1);
    std::string folder;
    EXPECT_EQ(indexer.GetFolder(0, folder), kSamplePathNotInIndexer);
    EXPECT_TRUE(indexer.AddFolder("/data/other", index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(indexer.SetFolder(16, "/x"));
    EXPECT_FALSE(indexer.SetFolder(-1, "/x"));
    EXPECT_FALSE(indexer.SetFolder(2, std::string(261, 'a')));
    EXPECT_FALSE(indexer.AddFolder(std::string(259, 'a'), index));
    EXPECT_EQ(index, -1);

    for (int i = 2; i < FilePathIndexer::kCapacity; ++i)
        EXPECT_TRUE(indexer.AddFolder("/data/f" + std::to_string(i), index));
    EXPECT_FALSE(indexer.AddFolder("/data/seventeenth", index));
    EXPECT_EQ(index, -1);
}

// ---- The manager ---------------------------------------------------------------------------------

namespace
{
const ParamId kSample1 = MakeParamId(0, 0, true);
const ParamId kProc1 = MakeParamId(0, 1, true);
const ParamId kSample2 = MakeParamId(0, 2, true);
const ParamId kProc2 = MakeParamId(0, 3, true);

class RecordingListener : public ISamplesManager::IListener
{
public:
    struct Event
    {
        ParamId id;
        int32_t status;
        std::string path;
    };
    void OnSampleLoaded(ParamId id, int32_t status, const std::string& path) override
    {
        mEvents.push_back({id, status, path});
    }
    void OnSamplesManagerDeleted(ISamplesManager* manager) override { mDeleted = manager; }

    std::vector<Event> mEvents;
    ISamplesManager* mDeleted = nullptr;
};

std::string ProcessorText(TestController& controller, ParamId id)
{
    const std::vector<uint8_t> data = controller.Data(id);
    std::string text(data.begin(), data.end());
    return text.substr(0, text.find('\0'));
}

/// A samples manager of instrument 0 whose user samples folder and pack folder live in a
/// temporary tree.
class SamplesManagerTest : public ::testing::Test
{
protected:
    SamplesManagerTest() : mKnownFolders(platform::kKnownFoldersRootVariable, mTree.Root())
    {
        EXPECT_EQ(mController.AddData("Sample1"), kSample1);
        EXPECT_EQ(mController.AddData("Proc1"), kProc1);
        EXPECT_EQ(mController.AddData("Sample2"), kSample2);
        EXPECT_EQ(mController.AddData("Proc2"), kProc2);
        mController.mPresets.mContentFolder = mTree.Path("store");
        mUserFolder = mTree.Path("ProgramData/Corvane/Samples/Instrument0 2");
        mPackFolder = mTree.Path("store/Instrument0 2");
    }

    std::unique_ptr<SamplesManager> Create(const std::string& attributes = R"(extension=".wav;.aif")",
                                           uint32_t instrument = 0)
    {
        XmlElement element("<samplesmanager " + attributes + R"(>
            <sample param="Sample1" processor_param="Proc1" export-subfolder="Drums"/>
            <sample param="Sample2" processor_param="Proc2"/></samplesmanager>)");
        return SamplesManager::Create(element.Node(), mController.Resolver(), &mController, mShared, instrument);
    }

    void SetRecord(ParamId id, const std::string& path, int32_t folderIndex)
    {
        ISamplesManager::AudioSample sample(path, 0);
        sample.mFolderIndex = folderIndex;
        const std::vector<uint8_t> bytes = SerializeAudioSample(sample);
        mController.Edit(id, ParamValue(bytes.data(), bytes.size()));
    }

    ISamplesManager::AudioSample Record(const std::string& path, int32_t folderIndex)
    {
        ISamplesManager::AudioSample sample(path, 0);
        sample.mFolderIndex = folderIndex;
        return sample;
    }

    TempTree mTree;
    ScopedEnv mKnownFolders;
    TestController mController;
    SShared mShared;
    std::string mUserFolder;
    std::string mPackFolder;
};
} // namespace

TEST_F(SamplesManagerTest, CreationReadsTheDeclarationAndIndexesItsFolders)
{
    auto manager = Create();
    EXPECT_EQ(manager->GetExtensions(), std::vector<std::string>({".wav", ".aif"}));
    EXPECT_EQ(manager->GetSampleParamIds(), std::vector<ParamId>({kSample1, kSample2}));
    EXPECT_EQ(manager->GetUserSamplesFolder(), mUserFolder);
    EXPECT_EQ(manager->GetPackFolderIndex(), 1);
    std::string folder;
    EXPECT_EQ(manager->GetIndexer().GetFolder(0, folder), kSampleSuccess);
    EXPECT_EQ(folder, mUserFolder);
    EXPECT_EQ(manager->GetIndexer().GetFolder(1, folder), kSampleSuccess);
    EXPECT_EQ(folder, mPackFolder);
    EXPECT_EQ(manager->GetOriginId(), 13);
    EXPECT_EQ(mController.mNotifier.GetListenerCount(kProc2), 1u);

    const SampleExportInfo info = manager->GetExportInfo();
    EXPECT_EQ(info.mSampleParamNames, std::vector<std::string>({"Sample1", "Sample2"}));
    EXPECT_EQ(info.mProcessorParamNames, std::vector<std::string>({"Proc1", "Proc2"}));
    EXPECT_EQ(info.mExportSubfolders, std::vector<std::string>({"Drums", ""}));
    EXPECT_EQ(info.mSamplesFolder, mUserFolder);

    // The sound store's pack folder replaces the pack entry in place.
    manager->SetPackSamplesFolder(mTree.Path("store2"));
    EXPECT_EQ(manager->GetIndexer().GetFolder(1, folder), kSampleSuccess);
    EXPECT_EQ(folder, mTree.Path("store2"));

    auto wavOnly = Create("");
    EXPECT_EQ(wavOnly->GetExtensions(), std::vector<std::string>({".wav"}));
}

TEST_F(SamplesManagerTest, CreationErrors)
{
    struct Case
    {
        std::function<void()> create;
        const char* error;
    };
    const auto withXml = [this](const std::string& xml) {
        return [this, xml] {
            XmlElement element(xml);
            SamplesManager::Create(element.Node(), mController.Resolver(), &mController, mShared, 0);
        };
    };
    const Case cases[] = {
        {[this] { SamplesManager::Create(nullptr, mController.Resolver(), &mController, mShared, 0); },
         "No samplesmanager node."},
        {withXml(R"(<samplesmanager><sample param="Nope" processor_param="Proc1"/></samplesmanager>)"),
         "[SAMPLES MANAGER] unknown parameter Nope"},
        {withXml(R"(<samplesmanager><sound param="Sample1" processor_param="Proc1"/></samplesmanager>)"),
         "[SAMPLES MANAGER] unknown tag name sound"},
        {withXml(R"(<samplesmanager><sample param="Sample1"/></samplesmanager>)"),
         "[SAMPLES MANAGER] missing param id for sample and/or processor path sample"},
        {[this] { Create("", 73); }, "[SamplesManager] You need to add the current instrumentId"},
        {[this] {
             XmlElement element(R"(<samplesmanager/>)");
             SamplesManager::Create(element.Node(), mController.Resolver(), nullptr, mShared, 0);
         },
         "[SamplesManager] Controller not initialized"},
        {[this] {
             mController.mPresetManager = nullptr;
             Create();
         },
         "[SamplesManager] Preset Manager not initialized"},
        {[this] {
             mController.mPresetManager = &mController.mPresets;
             mController.mPresets.mHasBrowser = false;
             Create();
         },
         "The preset Browser Controller hasn't been created yet"},
    };
    for (const Case& c : cases)
    {
        const std::string error = ErrorOf(c.create);
        EXPECT_TRUE(StartsWith(error, c.error)) << c.error << "\n" << error;
    }
    // Nothing of a refused manager stays attached.
    EXPECT_EQ(mController.mNotifier.GetListenerCount(kSample1), 0u);
}

TEST_F(SamplesManagerTest, ResolutionTriesEveryFolderInIndexOrder)
{
    auto manager = Create();
    mTree.Touch("store/Instrument0 2/Kits/kick.WAV");
    mTree.Touch("store/Instrument0 2/snare.mp3"); // the last folder tried decides the status
    const std::string absolute = mTree.Touch("elsewhere/hat.ogg");

    struct Case
    {
        ISamplesManager::AudioSample record;
        int32_t status;
        std::string path;
    };
    const Case cases[] = {
        // The record says folder 0, the file is in the pack folder (index 1): found there.
        {Record("Kits/kick.WAV", 0), kSampleSuccess, mPackFolder + "/Kits/kick.WAV"},
        {Record("snare.mp3", 0), kSampleInvalidFileName, mPackFolder + "/snare.mp3"},
        {Record("gone.wav", 0), kSampleFileNotFound, mPackFolder + "/gone.wav"},
        // An absolute record whose file exists needs no accepted extension...
        {Record(absolute, -1), kSampleSuccess, absolute},
        // ...one whose file is gone is looked for below the folders.
        {Record("/moved/Kits/kick.WAV", -1), kSampleFileNotFound, mPackFolder + "/moved/Kits/kick.WAV"},
        {Record("", 0), kSampleEmpty, ""},
    };
    for (const Case& c : cases)
    {
        std::string path;
        EXPECT_EQ(manager->ResolveSamplePath(c.record, path), c.status) << c.record.mPath.View();
        EXPECT_EQ(path, c.path);
    }

    mTree.Touch("file-folder");
    ASSERT_TRUE(manager->SetSampleFolder(1, mTree.Path("file-folder")));
    std::string path;
    EXPECT_EQ(manager->ResolveSamplePath(Record("kick.wav", 0), path), kSampleInvalidFolder);
    ASSERT_TRUE(manager->SetSampleFolder(1, mTree.Path("no-such-folder")));
    EXPECT_EQ(manager->ResolveSamplePath(Record("kick.wav", 0), path), kSampleFolderMissing);
    // A cleared entry in between does not hide the folders after it.
    int32_t index = -1;
    ASSERT_TRUE(manager->AddSampleFolder(mTree.Path("store/Instrument0 2/Kits"), index));
    ASSERT_TRUE(manager->SetSampleFolder(1, ""));
    EXPECT_EQ(manager->ResolveSamplePath(Record("kick.WAV", 0), path), kSampleSuccess);
    EXPECT_EQ(path, mPackFolder + "/Kits/kick.WAV");
}

TEST_F(SamplesManagerTest, LoadsFeedTheProcessorParameterAndTellTheListeners)
{
    auto manager = Create();
    RecordingListener listener;
    manager->AddListener(&listener);
    LogCapture log(mTree.Path("log.conf"), {"preset"});
    mTree.MakeDir("store/Instrument0 2");

    const std::string kick = mTree.Touch("ProgramData/Corvane/Samples/Instrument0 2/kick.wav");
    SetRecord(kSample1, "kick.wav", 0);
    EXPECT_EQ(ProcessorText(mController, kProc1), kick);
    ASSERT_EQ(listener.mEvents.size(), 1u);
    EXPECT_EQ(listener.mEvents[0].status, kSampleSuccess);
    EXPECT_EQ(listener.mEvents[0].path, kick);
    EXPECT_EQ(mController.Data(kProc1).size(), kick.size()); // no terminating zero from a load

    SetRecord(kSample1, "lost.wav", 0);
    EXPECT_TRUE(mController.Data(kProc1).empty()); // a failed load never leaves a stale path
    EXPECT_EQ(listener.mEvents.back().status, kSampleFileNotFound);
    EXPECT_TRUE(log.Contains("Missing sample: " + mPackFolder + "/lost.wav: File not found on filesystem"));

    // Reload after a preset load: every sample parameter, every outcome to the listeners.
    listener.mEvents.clear();
    SetRecord(kSample1, "kick.wav", 0);
    listener.mEvents.clear();
    manager->ReloadAllSamples();
    ASSERT_EQ(listener.mEvents.size(), 2u);
    EXPECT_EQ(listener.mEvents[0].status, kSampleSuccess);
    EXPECT_EQ(listener.mEvents[1].id, kSample2);
    EXPECT_EQ(listener.mEvents[1].status, kSampleEmpty);

    // A preset record that is no UTF-8 is skipped; the other samples still load.
    SetRecord(kSample1, "\xC3.wav", 0);
    SetRecord(kSample2, "kick.wav", 0);
    listener.mEvents.clear();
    EXPECT_NO_THROW(manager->ReloadAllSamples());
    ASSERT_EQ(listener.mEvents.size(), 1u);
    EXPECT_EQ(listener.mEvents[0].id, kSample2);
    EXPECT_EQ(listener.mEvents[0].status, kSampleSuccess);

    std::string path;
    EXPECT_EQ(manager->LoadAudioSample(Record("kick.wav", 0), kProc1, true, path), kSampleInternalError);
    manager.reset();
    EXPECT_NE(listener.mDeleted, nullptr);
}

TEST_F(SamplesManagerTest, PathLengthLimits)
{
    auto manager = Create();
    // A resolved path of 255 bytes fits; 256 does not.
    for (size_t length : {255u, 256u})
    {
        const std::string name = std::string(length - mUserFolder.size() - 1 - 4, 'k') + ".wav";
        mTree.Touch("ProgramData/Corvane/Samples/Instrument0 2/" + name);
        std::string path;
        const int32_t status = manager->LoadAudioSample(Record(name, 0), kSample1, true, path);
        EXPECT_EQ(path.size(), length);
        EXPECT_EQ(status, length == 255 ? kSampleSuccess : kSamplePathTooLong);
        EXPECT_EQ(mController.Data(kProc1).size(), length == 255 ? 255u : 0u);
    }

    for (size_t length : {259u, 260u})
    {
        const std::string path = "/long/" + std::string(length - 10, 'p') + ".wav";
        EXPECT_EQ(manager->SetSampleFromPath(path, kSample2, true), length == 259 ? kSampleSuccess : kSamplePathTooLong);
        EXPECT_EQ(mController.Data(kProc2).size(), length == 259 ? 260u : 0u);
        const ISamplesManager::AudioSample stored = manager->GetAudioSample(kSample2);
        EXPECT_EQ(stored.mPath.View(), path.substr(0, 255)); // the record is written all the same
        EXPECT_EQ(stored.mFolderIndex, -1);

        EXPECT_EQ(manager->SetProcessorPath(path, kProc1), length == 259 ? kSampleSuccess : kSamplePathTooLong);
        EXPECT_EQ(mController.Data(kProc1).size(), length == 259 ? 260u : 0u);
    }
}

TEST_F(SamplesManagerTest, PathsChosenByTheUserBecomeRelativeToTheirFolder)
{
    auto manager = Create();
    mTree.MakeDir("S");
    mTree.MakeDir("S2");
    int32_t index = -1;
    ASSERT_TRUE(manager->AddSampleFolder(mTree.Path("S"), index));
    ASSERT_EQ(index, 2);

    EXPECT_EQ(manager->SetSampleFromPath(mTree.Path("S/sub/x.wav"), kSample1, false), kSampleSuccess);
    ISamplesManager::AudioSample stored = manager->GetAudioSample(kSample1);
    EXPECT_EQ(stored.mPath.View(), "sub/x.wav");
    EXPECT_EQ(stored.mFolderIndex, 2);
    EXPECT_EQ(stored.mTag, 0);

    // "S" is no folder of "S2/x.wav": it stays absolute.
    EXPECT_EQ(manager->SetSampleFromPath(mTree.Path("S2/x.wav"), kSample1, false), kSampleSuccess);
    stored = manager->GetAudioSample(kSample1);
    EXPECT_EQ(stored.mPath.View(), mTree.Path("S2/x.wav"));
    EXPECT_EQ(stored.mFolderIndex, -1);

    // A folder cleared before it does not hide an indexed folder.
    ASSERT_TRUE(manager->SetSampleFolder(1, ""));
    EXPECT_EQ(manager->SetSampleFromPath(mTree.Path("S/y.wav"), kSample1, false), kSampleSuccess);
    EXPECT_EQ(manager->GetAudioSample(kSample1).mFolderIndex, 2);

    EXPECT_EQ(manager->SetSampleFromPath("", kSample1, true), kSampleEmpty);
    EXPECT_EQ(manager->SetSampleFromPath("/x.wav", kProc1, true), kSampleInternalError);
    EXPECT_EQ(manager->GetAudioSample(kProc1).mTag, -1);
}

TEST_F(SamplesManagerTest, ProcessorTextsMakeTheSampleParameterFollow)
{
    auto manager = Create();
    const std::string kick = mTree.Touch("ProgramData/Corvane/Samples/Instrument0 2/Kits/kick.wav");

    // A host or preset writes a relative text: the sample follows, the processor gets the
    // absolute path.
    const std::string relative = "Kits/kick.wav";
    mController.Edit(kProc1, ParamValue(relative.data(), relative.size()));
    EXPECT_EQ(ProcessorText(mController, kProc1), mUserFolder + "/Kits/kick.wav");
    ISamplesManager::AudioSample stored = manager->GetAudioSample(kSample1);
    EXPECT_EQ(stored.mPath.View(), "Kits/kick.wav");
    EXPECT_EQ(stored.mFolderIndex, 0);

    // The same absolute path the sample resolves to changes nothing.
    mController.mWrites.clear();
    mController.Edit(kProc1, ParamValue(kick.data(), kick.size()));
    EXPECT_TRUE(mController.mWrites.empty());

    // A relative text that already agrees is replaced by the absolute path, with origin 3.
    mController.Edit(kProc1, ParamValue(relative.data(), relative.size()));
    ASSERT_EQ(mController.mWrites.size(), 1u);
    EXPECT_EQ(mController.mWrites[0].mOrigin, 3);
    EXPECT_EQ(ProcessorText(mController, kProc1), mUserFolder + "/Kits/kick.wav");

    // An absolute path elsewhere is stored as it is; the processor parameter is left alone.
    const std::string other = mTree.Touch("elsewhere/tom.wav");
    mController.Edit(kProc1, ParamValue(other.data(), other.size()));
    stored = manager->GetAudioSample(kSample1);
    EXPECT_EQ(stored.mPath.View(), other);
    EXPECT_EQ(stored.mFolderIndex, -1);

    // Text that is no UTF-8 is refused without an exception into the controller.
    const std::string broken = "Kits/\xC3";
    EXPECT_NO_THROW(mController.Edit(kProc1, ParamValue(broken.data(), broken.size())));
}
