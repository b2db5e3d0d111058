// The samples manager: path normalisation, the sample record's bytes, the indexed folders,
// resolution and loads, and the sample/processor parameter pair kept in step.
#include "helpers/PresetActionsTestController.h"

#include "wrapperlib/src/CorvaneProcessor/AudioSampleRecord.h"
#include "wrapperlib/src/actions/FilePathIndexer.h"
#include "wrapperlib/src/actions/SamplePaths.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include "basictools/common/Paths.h"
#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "platform/linux/KnownFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

using namespace Corvane::WrapperLib::PresetActionsTesting;
using Corvane::WrapperLib::DeserializeAudioSample;
using Corvane::WrapperLib::SerializeAudioSample;
namespace fs = std::filesystem;

// Pins how path text is reduced without touching the disk. Each ".." removes the element before
// it: "/x/y/../../z" loses y, then x, and leaves "/z". With nothing left to remove, ".." is kept,
// so "a/../../b" gives "../b". A trailing slash survives, doubled slashes collapse, and a path
// that cancels out completely becomes the empty string rather than ".".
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

// The separator goes between patterns and not after the last one, and an empty list gives an empty
// string. Each extension is copied behind "*" exactly as given, so a missing dot, a different
// case, surrounding blanks or a repeated extension all show up in the result.
TEST(SamplePaths, WildcardPatternListOfExtensions)
{
    struct Case
    {
        std::vector<std::string> extensions;
        const char* separator;
        const char* list;
    };
    for (const Case& c : {Case{{}, ";", ""}, Case{{".wav"}, ";", "*.wav"}, Case{{".wav", ".aif"}, ";", "*.wav;*.aif"},
                          Case{{"wav", ".AIF", ".wav"}, ", ", "*wav, *.AIF, *.wav"} /* as given: no dot added, none merged */,
                          Case{{" .flac "}, ";", "* .flac "}})
        EXPECT_EQ(MakeWildcardPatternList(c.separator, c.extensions.begin(), c.extensions.end()), c.list) << c.list;
}

TEST(SamplePaths, WeakCanonicalFormResolvesTheExistingPart)
{
    TempTree tree;
    tree.MakeDir("real/sub");
    fs::create_directory_symlink(tree.Path("real"), tree.Path("link"));
    // Two stages are visible in this one path. "link/sub/.." exists, so it is resolved on disk and
    // the symlink turns into "real"; "missing/./x.wav" does not exist and is only tidied as text
    // before being appended. The result names the target folder, not the link.
    EXPECT_EQ(WeaklyCanonicalText(tree.Path("link/sub/../missing/./x.wav")), tree.Path("real/missing/x.wav"));
    EXPECT_EQ(WeaklyCanonicalText("/no-such-root-folder/a/../b"), "/no-such-root-folder/b");
    // A relative path of which nothing exists is still made absolute, against the working folder.
    // That is why the test has to move into the tree before the next check.
    ScopedWorkingDir inTree(tree.Root());
    EXPECT_EQ(WeaklyCanonicalText("missing/y.wav"), tree.Path("missing/y.wav"));
}

TEST(SamplePaths, WeakCanonicalFormFallsBackToTheLexicalFormWhenTheExistingPartCannotBeResolved)
{
    // In a working folder that was removed, "." still exists but has no absolute form.
    struct BackToTheWorkingFolder
    {
        // The process-wide working folder must be put back whatever happens in the test, including
        // an early return from a failed ASSERT, or the tests that run later would start in a
        // folder that no longer exists.
        ~BackToTheWorkingFolder() { EXPECT_EQ(::chdir(folder.c_str()), 0); }
        // Captured when the object is constructed, so the guard has to be created before the
        // chdir.
        fs::path folder = fs::current_path();
    };
    const fs::path previous = fs::current_path();
    {
        TempTree tree;
        tree.MakeDir("gone");
        // Declared after the tree, so it is destroyed first: the process leaves the temporary tree
        // before the tree itself is taken down.
        const BackToTheWorkingFolder back;
        ASSERT_EQ(::chdir(tree.Path("gone").c_str()), 0);
        // Linux allows an empty folder to be removed while it is the working folder. From here on
        // relative paths have no absolute form, which is the state the cases below need.
        fs::remove(tree.Path("gone"));
        struct Case
        {
            const char* path;
            const char* expected;
        };
        // The result stays relative here, unlike the successful case where a relative path becomes
        // absolute. A leading "./" is kept in the fallback, while "x/./.." cancels out and leaves
        // "z.wav".
        for (const Case& c : {Case{"./x/../y.wav", "./y.wav"}, Case{"x/./../z.wav", "z.wav"}})
            EXPECT_EQ(WeaklyCanonicalText(c.path), c.expected) << c.path;
    }
    EXPECT_EQ(fs::current_path(), previous);
}

// Covers which folder a file counts as lying under and what is left of its path, followed by the
// numbering of file names. A trailing slash on the folder makes no difference to the answer.
TEST(SamplePaths, FolderContainmentIsByElement)
{
    EXPECT_EQ(GetRelativePathUnder("/S/x.wav", "/S"), "x.wav");
    EXPECT_EQ(GetRelativePathUnder("/S/a/x.wav", "/S/"), "a/x.wav");
    // "/S2/x.wav" begins with the text "/S", so a plain prefix comparison would accept it.
    // Comparing element by element sees "S2" against "S" and refuses.
    EXPECT_FALSE(GetRelativePathUnder("/S2/x.wav", "/S"));
    EXPECT_FALSE(GetRelativePathUnder("/S/../S2/x.wav", "/S")) << "the folder's text as a prefix";
    // An empty folder contains nothing, whereas "/" contains this absolute path. Treating the two
    // alike would turn a cleared folder entry into a match for files anywhere.
    EXPECT_FALSE(GetRelativePathUnder("/x.wav", ""));
    EXPECT_EQ(GetRelativePathUnder("/x.wav", "/"), "x.wav");
    // The number goes between stem and extension, so "kick.wav" with 2 becomes "kick_2.wav" and
    // keeps its file type. Without an extension it is simply appended.
    EXPECT_EQ(MakeNumberedPath("a/b/kick.wav", 2), fs::path("a/b/kick_2.wav"));
    EXPECT_EQ(MakeNumberedPath("a/b/kick", 3), fs::path("a/b/kick_3"));
}

namespace
{
/// The archive header: signature, library version 10, flags, tracking flag, class version.
std::vector<uint8_t> ArchiveHeader()
{
    // Integers in this format are a size byte followed by that many magnitude bytes: 0x01 0x16
    // says one byte, value 22, which is the length of the signature text that follows.
    std::vector<uint8_t> bytes{0x01, 0x16};
    for (char c : std::string("serialization::archive"))
        bytes.push_back(static_cast<uint8_t>(c));
    // The version takes offsets 24 and 25 (0x01 0x0A), the flags 26, the tracking flag 27 and the
    // class version 28. The header is therefore 2 + 22 + 5 = 29 bytes, a number the
    // malformed-archive test uses as an offset.
    bytes.insert(bytes.end(), {0x01, 0x0A, 0x00, 0x00, 0x00});
    return bytes;
}
} // namespace

// Fixes the stored byte layout, so that a change which would make existing records unreadable
// fails here even if writing and reading still agree with each other.
TEST(AudioSampleRecord, GoldenBytesAndRoundTrip)
{
    const std::vector<uint8_t> empty = SerializeAudioSample(ISamplesManager::AudioSample());
    // 29 header bytes, the whole 256-byte path buffer whatever the path's length, and 5 bytes for
    // the three integers.
    ASSERT_EQ(empty.size(), 290u);
    const std::vector<uint8_t> header = ArchiveHeader();
    EXPECT_TRUE(std::equal(header.begin(), header.end(), empty.begin()));
    // The integers in order are path length, kind and folder index. Zero is the single byte 0x00;
    // -1 is 0xFF 0x01, a negative size byte followed by the magnitude 1.
    EXPECT_EQ(std::vector<uint8_t>(empty.end() - 5, empty.end()), (std::vector<uint8_t>{0x00, 0xFF, 0x01, 0xFF, 0x01}));
    const ISamplesManager::AudioSample readEmpty = DeserializeAudioSample(empty);
    EXPECT_EQ(readEmpty.mPath.mLength, 0);
    EXPECT_EQ(readEmpty.mKind, -1);
    EXPECT_EQ(readEmpty.mFolderIndex, -1);

    ISamplesManager::AudioSample sample("/tmp/kick.wav", 0); // 13 characters
    const std::vector<uint8_t> bytes = SerializeAudioSample(sample);
    ASSERT_EQ(bytes.size(), 290u);
    // Length 13 now needs two bytes (0x01 0x0D) while kind 0 shrinks to one, so the total is again
    // 290. The equal size is a coincidence of these values and not a property of the format.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 5, bytes.end()), (std::vector<uint8_t>{0x01, 0x0D, 0x00, 0xFF, 0x01}));

    // Values that need more than one magnitude byte: 300 does not fit in one byte and 70000 does
    // not fit in two. The negative kind also checks that the sign survives a wide magnitude.
    sample.mFolderIndex = 300;
    sample.mKind = -70000;
    const ISamplesManager::AudioSample read = DeserializeAudioSample(SerializeAudioSample(sample));
    EXPECT_EQ(read.mPath.View(), "/tmp/kick.wav");
    EXPECT_EQ(read.mKind, -70000);
    EXPECT_EQ(read.mFolderIndex, 300);

    // The buffer holds 256 bytes including the terminating zero, so a path of 300 characters is
    // cut to 255 without an error.
    const ISamplesManager::AudioSample longPath(std::string(300, 'p'));
    EXPECT_EQ(longPath.mPath.mLength, 255);
    EXPECT_EQ(longPath.mPath.mBuffer[255], '\0');
    EXPECT_EQ(DeserializeAudioSample(SerializeAudioSample(longPath)).mPath.View(), std::string(255, 'p'));
}

// Damaged input must never throw out of the reader. Fields that come after the damage keep their
// defaults, and the reason goes to the log. The byte edits below depend on the exact layout pinned
// by the golden-bytes test.
TEST(AudioSampleRecord, MalformedArchives)
{
    TempTree tree;
    LogCapture log(tree.Path("log.conf"), {"parameters"});
    const std::vector<uint8_t> good = SerializeAudioSample(ISamplesManager::AudioSample("/a/b.wav", 0));

    // Empty and zero-first inputs give the default record silently.
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>{0x00, 0x16}})
        EXPECT_EQ(DeserializeAudioSample(bytes).mKind, -1);
    // Has to be checked before the broken archives are read, because the capture keeps collecting
    // and they do write this prefix.
    EXPECT_FALSE(log.Contains("[AudioSample]"));

    // Stopping inside the path: the bytes read so far, the rest default.
    const std::vector<uint8_t> cut(good.begin(), good.begin() + 29 + 3);
    const ISamplesManager::AudioSample partial = DeserializeAudioSample(cut);
    EXPECT_EQ(std::string(partial.mPath.mBuffer, 3), "/a/");
    // The path bytes are stored ahead of their length, so stopping three bytes into the buffer
    // leaves characters in it but a length of 0. The check above reads the raw buffer for that
    // reason.
    EXPECT_EQ(partial.mPath.mLength, 0);
    EXPECT_EQ(partial.mKind, -1);
    EXPECT_EQ(partial.mFolderIndex, -1);
    EXPECT_TRUE(log.Contains("[AudioSample]: Unable to deserialize audio sample data, boost exception: "));

    struct Case
    {
        const char* what;
        size_t at;
        size_t erased;
        std::vector<uint8_t> replacement;
    };
    // Offset of the path length, 285. For the 8-character path "/a/b.wav" the record ends 01 08 |
    // 00 | FF 01, which puts the kind at offset 287.
    const size_t fields = 29 + 256;
    // Each case removes some bytes and inserts others in their place, so the archive may change
    // size. For the length, 01 08 becomes 02 2C 01: two magnitude bytes, least significant first,
    // 0x012C = 300, which is more than the buffer holds. The last case announces a five-byte
    // integer, too wide for the kind.
    const Case cases[] = {
        {"library version 11", 24, 2, {0x01, 0x0B}},
        {"bad signature", 2, 1, {'S'}},
        {"path length 300", fields, 2, {0x02, 0x2C, 0x01}},
        {"kind with size byte 5", fields + 2, 1, {0x05, 0x00, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases)
    {
        // Starts again from the intact record each time, so the damage of one case does not carry
        // over to the next.
        std::vector<uint8_t> bytes = good;
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(c.at),
                    bytes.begin() + static_cast<std::ptrdiff_t>(c.at + c.erased));
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(c.at), c.replacement.begin(), c.replacement.end());
        const ISamplesManager::AudioSample read = DeserializeAudioSample(bytes);
        EXPECT_EQ(read.mKind, -1) << c.what;
        EXPECT_EQ(read.mFolderIndex, -1) << c.what;
    }
    EXPECT_TRUE(log.Contains("unsupported version"));
    EXPECT_TRUE(log.Contains("path length 300 out of range"));
    EXPECT_TRUE(log.Contains("integer cannot be represented"));

    // The big-endian flag of the archive header: magnitudes most significant byte first.
    const size_t flags = 26;
    // Both checks guard the byte surgery below: the flags must be where they are about to be
    // overwritten, and the last two bytes must be the folder index -1 that is cut off and
    // replaced.
    ASSERT_EQ(good[flags], 0x00);
    ASSERT_EQ(std::vector<uint8_t>(good.end() - 2, good.end()), (std::vector<uint8_t>{0xFF, 0x01}));
    // The same three bytes 02 01 2C are read under both flags: most significant byte first gives
    // 0x012C = 300, least significant first gives 0x2C01 = 11265. The path length 01 08 has a
    // single magnitude byte and reads the same either way, so the path has to come out intact in
    // both cases.
    for (const auto& [flag, folder] : {std::pair<uint8_t, int32_t>{0x40, 300}, std::pair<uint8_t, int32_t>{0x00, 11265}})
    {
        std::vector<uint8_t> bytes(good.begin(), good.end() - 2);
        bytes[flags] = flag;
        bytes.insert(bytes.end(), {0x02, 0x01, 0x2C});
        const ISamplesManager::AudioSample read = DeserializeAudioSample(bytes);
        EXPECT_EQ(read.mPath.View(), "/a/b.wav") << int(flag);
        EXPECT_EQ(read.mFolderIndex, folder) << int(flag);
    }
}

// Walks one sample name through the states of its two candidate folders: neither exists, both
// exist but the installed one is empty, the installed one has a file, and the installed one cannot
// be read. The steps build on each other and cannot be reordered.
TEST(SamplesFolder, InstalledFolderWinsUnlessEmpty)
{
    TempTree tree;
    ScopedEnv knownFolders(platform::kKnownFoldersRootVariable, tree.Root());
    LogCapture log(tree.Path("log.conf"), {"description"});
    // The process id keeps test programs running at the same time apart, because the alternative
    // folder below lies outside the temporary tree and would otherwise be shared between them.
    const std::string name = "Tessaro Test " + std::to_string(getpid());
    const fs::path primary = fs::path(tree.Root()) / "ProgramData" / "Corvane" / "Samples" / name;
    // The working copy two folders above the folder of the module (this test program).
    const fs::path developmentRoot =
        fs::path(Corvane::Resources::GetInstance().GetModulePath()).parent_path().parent_path().parent_path();
    const fs::path alternative = developmentRoot / "data" / "sample" / name;

    // With neither folder on disk the installed location is still returned, along with a log line,
    // so a caller gets a path that may not exist.
    EXPECT_EQ(GetSamplesFolder(name), primary);
    EXPECT_TRUE(log.Contains("[CONF] No samples folder defined."));

    fs::create_directories(alternative);
    fs::create_directories(primary);
    EXPECT_EQ(GetSamplesFolder(name), alternative); // the installed folder is empty
    // One file is enough to make the installed folder count as filled. Touch takes a path relative
    // to the tree, hence the conversion.
    tree.Touch(fs::relative(primary / "kick.wav", tree.Root()).string());
    EXPECT_EQ(GetSamplesFolder(name), primary);
    EXPECT_TRUE(log.Contains("[CONF] Samples located on " + primary.string()));
    // Without any permission bit the installed folder counts as unusable (root reads it anyway).
    const fs::perms mode = fs::status(primary).permissions();
    fs::permissions(primary, fs::perms::none);
    EXPECT_EQ(GetSamplesFolder(name), alternative);
    // The permissions go back both for the next check and so that the temporary tree can be
    // deleted afterwards.
    fs::permissions(primary, mode);
    EXPECT_EQ(GetSamplesFolder(name), primary);
    // The temporary tree does not cover this folder, so it is removed by hand. Its parents go only
    // if they are empty, since a working copy may hold real samples there; the error code overload
    // keeps a refusal from throwing.
    fs::remove_all(developmentRoot / "data" / "sample" / name);
    std::error_code ignored;
    fs::remove(developmentRoot / "data" / "sample", ignored); // only when empty
    fs::remove(developmentRoot / "data", ignored);
}

TEST(SamplesFolder, AnEmptyNameGivesTheRootOfTheUserSamples)
{
    TempTree tree;
    ScopedEnv knownFolders(platform::kKnownFoldersRootVariable, tree.Root());
    LogCapture log(tree.Path("log.conf"), {"description"});
    const fs::path root = fs::path(tree.Root()) / "ProgramData" / "Corvane" / "Samples";
    // Gives the root some content, since an empty installed folder would lose its priority.
    tree.Touch(fs::relative(root / "Some Pack" / "kick.wav", tree.Root()).string());

    const fs::path folder = GetSamplesFolder("");
    ASSERT_TRUE(fs::exists(folder)) << folder;
    // Compared as a place on disk and not as text, so a trailing slash left by the empty name does
    // not matter. Appending a pack name below gives the same path with or without that slash.
    EXPECT_TRUE(fs::equivalent(folder, root)) << folder;
    EXPECT_EQ(folder / "Some Pack", root / "Some Pack"); // how the packs below it are reached
    EXPECT_TRUE(log.Contains("[CONF] Samples located on " + folder.string()));
}

// Saved records refer to folders by index, so an index must keep its meaning while other entries
// come and go. The checks also cover reuse of a freed slot and the limits on index, text length
// and number of folders.
TEST(FilePathIndexer, EntriesAreStableAndBounded)
{
    FilePathIndexer indexer;
    int32_t index = -1;
    EXPECT_TRUE(indexer.AddFolder("/data/user", index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(indexer.AddFolder("/data/./pack/", index));
    EXPECT_EQ(index, 1);
    // Folders are compared in normalised form: "/data/x/../user" is "/data/user", so the existing
    // index 0 is returned and the count stays at 2.
    EXPECT_TRUE(indexer.AddFolder("/data/x/../user", index)); // already indexed
    EXPECT_EQ(index, 0);
    EXPECT_EQ(indexer.GetCount(), 2);

    EXPECT_TRUE(indexer.SetFolder(0, "")); // cleared: its index is free for the next folder
    EXPECT_EQ(indexer.GetCount(), 1);
    std::string folder;
    EXPECT_EQ(indexer.GetFolder(0, folder), kSamplePathNotInIndexer);
    EXPECT_TRUE(indexer.AddFolder("/data/other", index));
    EXPECT_EQ(index, 0);
    // Valid indexes run from 0 to 15, so 16 is the first one past the end. Overlong folder texts
    // are refused as well, and a failed AddFolder sets the index to -1 instead of leaving the
    // previous value in it.
    EXPECT_FALSE(indexer.SetFolder(16, "/x"));
    EXPECT_FALSE(indexer.SetFolder(-1, "/x"));
    EXPECT_FALSE(indexer.SetFolder(2, std::string(261, 'a')));
    EXPECT_FALSE(indexer.AddFolder(std::string(259, 'a'), index));
    EXPECT_EQ(index, -1);

    // Slots 0 and 1 are taken by now, so the loop starts at 2 and fills the remaining ones. The
    // next folder then finds no free slot.
    for (int i = 2; i < FilePathIndexer::kCapacity; ++i)
        EXPECT_TRUE(indexer.AddFolder("/data/f" + std::to_string(i), index));
    EXPECT_FALSE(indexer.AddFolder("/data/seventeenth", index));
    EXPECT_EQ(index, -1);
}

TEST(FilePathIndexer, AFolderClearedBelowTheCountIsReportedAndTheLaterOnesStillFound)
{
    TempTree tree;
    LogCapture log(tree.Path("log.conf"), {"internal"});
    FilePathIndexer indexer;
    int32_t index = -1;
    for (const char* folder : {"/data/a", "/data/b", "/data/c"})
        ASSERT_TRUE(indexer.AddFolder(folder, index));
    // Leaves entries in slots 0 and 2 with a count of 2. A scan that used the count as its upper
    // bound would stop before slot 2 and miss "/data/c".
    ASSERT_TRUE(indexer.SetFolder(1, ""));
    std::string folder, relative;
    EXPECT_TRUE(indexer.FindFolderContaining("/data/c/x.wav", folder, relative, index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(relative, "x.wav");
    // The cleared slot's index, 1, is followed directly by the source location with no separator,
    // so the expected text runs the two together.
    EXPECT_TRUE(log.Contains("Unable to reconstruct path 1wrapperlib/src/actions/SamplesManager246"));
    // Needed because the first lookup already logged the message. The second lookup matches in
    // slot 0 and never gets to the cleared slot 1.
    log.Clear();
    EXPECT_TRUE(indexer.FindFolderContaining("/data/a/x.wav", folder, relative, index));
    EXPECT_FALSE(log.Contains("Unable to reconstruct path")) << "the scan stops at the first match";
}

// ---- The manager ---------------------------------------------------------------------------------

namespace
{
// The second argument is the parameter's position, so these ids hold only while the fixture adds
// its parameters in this same order; its constructor checks that.
const ParamId kSample1 = MakeParamId(0, 0, true);
const ParamId kProc1 = MakeParamId(0, 1, true);
const ParamId kSample2 = MakeParamId(0, 2, true);
const ParamId kProc2 = MakeParamId(0, 3, true);

// Keeps every outcome in the order it arrives, so tests can check both which parameters were
// reported and in what sequence.
class RecordingSamplesListener : public ISamplesManager::IListener
{
public:
    struct Event
    {
        ParamId id;
        int32_t status;
        std::string path;
    };
    void SampleResolved(ParamId id, int32_t status, const std::string& path) override
    {
        mEvents.push_back({id, status, path});
    }
    void SamplesManagerDeleted(ISamplesManager* manager) override { mDeleted = manager; }
    void SamplesManagerReplaced(ISamplesManager*, ISamplesManager*) override {}

    std::vector<Event> mEvents;
    ISamplesManager* mDeleted = nullptr;
};

// Reads a processor parameter up to its first zero byte, or in full if there is none. Both forms
// occur: a load stores the bare path, while a chosen path is stored with a terminating zero. Tests
// that care about the difference look at the data size directly.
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
    // The known-folders root is redirected before any manager exists, because a manager works out
    // its user samples folder when it is created.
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

    // The attributes are pasted into the opening tag, so passing an empty string leaves the
    // extension list undeclared. Sample2 has no export subfolder on purpose, to show what an
    // absent one turns into.
    std::unique_ptr<SamplesManager> Create(const std::string& attributes = R"(extension=".wav;.aif")",
                                           uint32_t instrument = 0)
    {
        XmlElement element("<samplesmanager " + attributes + R"(>
            <sample param="Sample1" processor_param="Proc1" export-subfolder="Drums"/>
            <sample param="Sample2" processor_param="Proc2"/></samplesmanager>)");
        return SamplesManager::Create(element.Node(), mController.Resolver(), &mController, mShared, instrument);
    }

    // Writes a record the way a host or preset would. With a manager alive this edit triggers the
    // load at once, including its events and its write to the processor parameter.
    void SetRecord(ParamId id, const std::string& path, int32_t folderIndex)
    {
        ISamplesManager::AudioSample sample(path, 0);
        sample.mFolderIndex = folderIndex;
        const std::vector<uint8_t> bytes = SerializeAudioSample(sample);
        mController.Edit(id, ParamValue(bytes.data(), bytes.size()));
    }

    // Builds the same record in memory only, for calls that take a record directly; no parameter
    // changes and nobody is notified.
    ISamplesManager::AudioSample Record(const std::string& path, int32_t folderIndex)
    {
        ISamplesManager::AudioSample sample(path, 0);
        sample.mFolderIndex = folderIndex;
        return sample;
    }

    /// Every write since the last check was made, and carries the manager's own origin.
    void ExpectOwnWrites(const SamplesManager& manager)
    {
        // Without this the loop would pass on an empty list. Edits made by the tests themselves
        // are not recorded among the writes, so what is found here came from the manager's
        // reactions. Clearing the list afterwards lets the next check start fresh.
        EXPECT_FALSE(mController.mWrites.empty());
        for (const Write& write : mController.mWrites)
            EXPECT_EQ(write.mOrigin, manager.GetOriginId()) << write.mId;
        mController.mWrites.clear();
    }

    // Must stay ahead of the environment guard, whose initialiser asks the tree for its root.
    // Destruction runs the other way round, so the variable is restored before the tree goes.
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
    EXPECT_EQ(manager->GetSampleExtensions(), std::vector<std::string>({".wav", ".aif"}));
    EXPECT_EQ(manager->GetSampleParamIds(), std::vector<ParamId>({kSample1, kSample2}));
    EXPECT_EQ(manager->GetSamplesRootFolder(), mUserFolder);
    // The user samples folder is indexed first and gets 0, the pack folder follows with 1. The
    // resolution tests rely on this order.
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
    // A sample without a subfolder contributes an empty string, which keeps the three lists
    // parallel: the same position describes the same sample in each.
    EXPECT_EQ(info.mExportSubfolders, std::vector<std::string>({"Drums", ""}));
    EXPECT_EQ(info.mSamplesFolder, mUserFolder);

    // The sound store's pack folder replaces the pack entry in place.
    manager->SetPackSamplesFolder(mTree.Path("store2"));
    EXPECT_EQ(manager->GetIndexer().GetFolder(1, folder), kSampleSuccess);
    EXPECT_EQ(folder, mTree.Path("store2"));

    // With no extension attribute the manager accepts ".wav" alone.
    auto wavOnly = Create("");
    EXPECT_EQ(wavOnly->GetSampleExtensions(), std::vector<std::string>({".wav"}));
}

// Each way of refusing creation has its own message, including the source location at its end. The
// cases run in order and the later ones alter the shared controller, so a new case that needs an
// intact controller belongs before them.
TEST_F(SamplesManagerTest, CreationErrors)
{
    struct Case
    {
        std::function<void()> create;
        const char* error;
    };
    // The XML text is captured by copy because the returned function runs later, when the argument
    // passed here is gone.
    const auto withXml = [this](const std::string& xml) {
        return [this, xml] {
            XmlElement element(xml);
            SamplesManager::Create(element.Node(), mController.Resolver(), &mController, mShared, 0);
        };
    };
    const Case cases[] = {
        {[this] { SamplesManager::Create(nullptr, mController.Resolver(), &mController, mShared, 0); },
         "No samplesmanager node.(wrapperlib/src/actions/SamplesManager:806)"},
        {withXml(R"(<samplesmanager><sample param="Nope" processor_param="Proc1"/></samplesmanager>)"),
         "[SAMPLES MANAGER] unknown parameter Nope(Corvane::WrapperLib::SamplesManager::Create:813)"},
        {withXml(R"(<samplesmanager><sound param="Sample1" processor_param="Proc1"/></samplesmanager>)"),
         "[SAMPLES MANAGER] unknown tag name sound"
         "(Corvane::WrapperLib::SampleExportHelper::GetAllParametersAndExtensions:74)"},
        {withXml(R"(<samplesmanager><sample param="Sample1"/></samplesmanager>)"),
         "[SAMPLES MANAGER] missing param id for sample and/or processor path sample"
         "(Corvane::WrapperLib::SampleExportHelper::GetAllParametersAndExtensions:69)"},
        {[this] { Create("", 73); },
         "[SamplesManager] You need to add the current instrumentId to `JuceCorvaneLib::UsesSamples`"
         "(Corvane::WrapperLib::SamplesManager::SamplesManager:38)"},
        {[this] {
             XmlElement element(R"(<samplesmanager/>)");
             SamplesManager::Create(element.Node(), mController.Resolver(), nullptr, mShared, 0);
         },
         "[SamplesManager] Controller not initialized(Corvane::WrapperLib::SamplesManager::SamplesManager:41)"},
        {[this] {
             mController.mPresetManager = nullptr;
             Create();
         },
         "[SamplesManager] Preset Manager not initialized(Corvane::WrapperLib::SamplesManager::SamplesManager:44)"},
        {[this] {
             // Restores the preset manager removed by the case before; otherwise creation would
             // stop at that earlier check and never reach the missing browser.
             mController.mPresetManager = &mController.mPresets;
             mController.mPresets.mHasBrowser = false;
             Create();
         },
         "The preset Browser Controller hasn't been created yet"},
    };
    for (const Case& c : cases)
    {
        const std::string error = ErrorOf(c.create);
        // Compared as a prefix, so text that follows the expected message does not matter; the
        // second line of the output shows the full error.
        EXPECT_TRUE(StartsWith(error, c.error)) << c.error << "\n" << error;
    }
    // Nothing of a refused manager stays attached.
    EXPECT_EQ(mController.mNotifier.GetListenerCount(kSample1), 0u);
}

// The folder index in a record does not limit the search. When no folder has a usable file, status
// and path come from the last folder tried, here the pack folder at index 1.
TEST_F(SamplesManagerTest, ResolutionTriesEveryFolderInIndexOrder)
{
    auto manager = Create();
    // The upper-case extension is deliberate: the declared list has ".wav", and this file must
    // still be accepted.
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
        // The path is filled in for failures too, so that a message can name the file that was
        // looked for.
        EXPECT_EQ(path, c.path);
    }

    mTree.Touch("file-folder");
    // Points the last entry at a regular file and then at a folder that does not exist, to tell
    // the two statuses apart. The same record is used for both.
    ASSERT_TRUE(manager->SetSamplesFolder(1, mTree.Path("file-folder")));
    std::string path;
    EXPECT_EQ(manager->ResolveSamplePath(Record("kick.wav", 0), path), kSampleInvalidFolder);
    ASSERT_TRUE(manager->SetSamplesFolder(1, mTree.Path("no-such-folder")));
    EXPECT_EQ(manager->ResolveSamplePath(Record("kick.wav", 0), path), kSampleFolderMissing);
    // A cleared entry in between does not hide the folders after it.
    int32_t index = -1;
    // Has to come before slot 1 is cleared. A freed slot goes to the next folder added, so in the
    // other order "Kits" would land in slot 1 and there would be no gap to search across.
    ASSERT_TRUE(manager->FindOrAddSamplesFolder(mTree.Path("store/Instrument0 2/Kits"), index));
    ASSERT_TRUE(manager->SetSamplesFolder(1, ""));
    EXPECT_EQ(manager->ResolveSamplePath(Record("kick.WAV", 0), path), kSampleSuccess);
    EXPECT_EQ(path, mPackFolder + "/Kits/kick.WAV");
}

TEST_F(SamplesManagerTest, LoadsFeedTheProcessorParameterAndTellTheListeners)
{
    auto manager = Create();
    RecordingSamplesListener listener;
    RecordingSamplesListener second;
    manager->AddListener(&listener);
    manager->AddListener(&second);
    LogCapture log(mTree.Path("log.conf"), {"preset"});
    // The pack folder is the last one tried and has to exist, or the lost sample below would be
    // reported as a missing folder instead of a missing file.
    mTree.MakeDir("store/Instrument0 2");

    const std::string kick = mTree.Touch("ProgramData/Corvane/Samples/Instrument0 2/kick.wav");
    SetRecord(kSample1, "kick.wav", 0);
    EXPECT_EQ(ProcessorText(mController, kProc1), kick);
    ASSERT_EQ(listener.mEvents.size(), 1u);
    EXPECT_EQ(listener.mEvents[0].status, kSampleSuccess);
    EXPECT_EQ(listener.mEvents[0].path, kick);
    EXPECT_EQ(mController.Data(kProc1).size(), kick.size()); // no terminating zero from a load
    ExpectOwnWrites(*manager);

    SetRecord(kSample1, "lost.wav", 0);
    EXPECT_TRUE(mController.Data(kProc1).empty()); // a failed load never leaves a stale path
    EXPECT_EQ(listener.mEvents.back().status, kSampleFileNotFound);
    EXPECT_TRUE(log.Contains("Missing sample: " + mPackFolder + "/lost.wav: File not found on filesystem"));

    // Reload after a preset load: every sample parameter, every outcome to the listeners.
    listener.mEvents.clear();
    SetRecord(kSample1, "kick.wav", 0);
    // Setting the record already produced an event and a write of its own. Both lists are emptied
    // so that what follows comes from the reload alone.
    listener.mEvents.clear();
    mController.mWrites.clear();
    manager->ReloadAllSamples();
    ExpectOwnWrites(*manager);
    // One event per declared sample, in declaration order. Sample2 was never given a record and is
    // reported as empty, not left out.
    ASSERT_EQ(listener.mEvents.size(), 2u);
    EXPECT_EQ(listener.mEvents[0].status, kSampleSuccess);
    EXPECT_EQ(listener.mEvents[1].id, kSample2);
    EXPECT_EQ(listener.mEvents[1].status, kSampleEmpty);

    // A preset record that is no UTF-8 is skipped; the other samples still load.
    SetRecord(kSample1, "\xC3.wav", 0);
    // 0xC3 in the record above opens a two-byte UTF-8 sequence, but a dot follows, so that path
    // cannot be converted. This second, valid record shows that the failure does not end the
    // reload.
    SetRecord(kSample2, "kick.wav", 0);
    listener.mEvents.clear();
    EXPECT_NO_THROW(manager->ReloadAllSamples());
    ASSERT_EQ(listener.mEvents.size(), 1u);
    EXPECT_EQ(listener.mEvents[0].id, kSample2);
    EXPECT_EQ(listener.mEvents[0].status, kSampleSuccess);

    std::string path;
    // Only a declared sample parameter can take a record; the processor half of the pair is
    // refused.
    EXPECT_EQ(manager->LoadSampleIntoParam(Record("kick.wav", 0), kProc1, true, path), kSampleInternalError);
    // Kept for comparing addresses only. After the reset it must not be dereferenced.
    const ISamplesManager* destroyed = manager.get();
    manager.reset();
    EXPECT_EQ(listener.mDeleted, destroyed);
    EXPECT_EQ(second.mDeleted, destroyed) << "every listener is told";
}

TEST_F(SamplesManagerTest, PathLengthLimits)
{
    auto manager = Create();
    // A resolved path of 255 bytes fits; 256 does not.
    for (size_t length : {255u, 256u})
    {
        // Subtracts the slash and the four characters of ".wav", so that folder, slash and name
        // together make exactly the wanted length. The subtraction is unsigned and would wrap
        // around if the temporary folder's path were longer than 250 characters.
        const std::string name = std::string(length - mUserFolder.size() - 1 - 4, 'k') + ".wav";
        mTree.Touch("ProgramData/Corvane/Samples/Instrument0 2/" + name);
        std::string path;
        const int32_t status = manager->LoadSampleIntoParam(Record(name, 0), kSample1, true, path);
        EXPECT_EQ(path.size(), length);
        EXPECT_EQ(status, length == 255 ? kSampleSuccess : kSamplePathTooLong);
        // The order of the lengths matters: the 255-byte path from the first round is still in the
        // parameter when the 256-byte one is refused, so a size of 0 proves it was cleared.
        EXPECT_EQ(mController.Data(kProc1).size(), length == 255 ? 255u : 0u);
    }

    for (size_t length : {259u, 260u})
    {
        // "/long/" is 6 characters and ".wav" 4, hence the 10. The file is never created: a chosen
        // path is stored without its existence being checked.
        const std::string path = "/long/" + std::string(length - 10, 'p') + ".wav";
        EXPECT_EQ(manager->SetSampleFromPath(path, kSample2, true), length == 259 ? kSampleSuccess : kSamplePathTooLong);
        // A chosen path may be longer than a loaded one, up to 259 bytes, and is stored with a
        // terminating zero: 259 + 1 = 260.
        EXPECT_EQ(mController.Data(kProc2).size(), length == 259 ? 260u : 0u);
        const ISamplesManager::AudioSample stored = manager->GetAudioSample(kSample2);
        // The record holds at most 255 characters, so both paths are cut there and lose their
        // extension, although the processor parameter gets the full 259.
        EXPECT_EQ(stored.mPath.View(), path.substr(0, 255)); // the record is written all the same
        EXPECT_EQ(stored.mFolderIndex, -1);

        EXPECT_EQ(manager->SetSamplePathText(path, kProc1), length == 259 ? kSampleSuccess : kSamplePathTooLong);
        EXPECT_EQ(mController.Data(kProc1).size(), length == 259 ? 260u : 0u);
    }
    ExpectOwnWrites(*manager); // loads, chosen paths and processor texts alike
}

// A chosen path below an indexed folder is stored as that folder's index plus the remainder, so
// the record stays valid if the folder entry later points elsewhere. Any other path is kept whole
// with index -1.
TEST_F(SamplesManagerTest, PathsChosenByTheUserBecomeRelativeToTheirFolder)
{
    auto manager = Create();
    mTree.MakeDir("S");
    // The name starts with "S" on purpose, to catch a folder match made on text instead of path
    // elements.
    mTree.MakeDir("S2");
    int32_t index = -1;
    ASSERT_TRUE(manager->FindOrAddSamplesFolder(mTree.Path("S"), index));
    ASSERT_EQ(index, 2);

    EXPECT_EQ(manager->SetSampleFromPath(mTree.Path("S/sub/x.wav"), kSample1, false), kSampleSuccess);
    ISamplesManager::AudioSample stored = manager->GetAudioSample(kSample1);
    EXPECT_EQ(stored.mPath.View(), "sub/x.wav");
    EXPECT_EQ(stored.mFolderIndex, 2);
    EXPECT_EQ(stored.mKind, 0);

    // "S" is no folder of "S2/x.wav": it stays absolute.
    EXPECT_EQ(manager->SetSampleFromPath(mTree.Path("S2/x.wav"), kSample1, false), kSampleSuccess);
    stored = manager->GetAudioSample(kSample1);
    EXPECT_EQ(stored.mPath.View(), mTree.Path("S2/x.wav"));
    EXPECT_EQ(stored.mFolderIndex, -1);

    // A folder cleared before it does not hide an indexed folder.
    ASSERT_TRUE(manager->SetSamplesFolder(1, ""));
    EXPECT_EQ(manager->SetSampleFromPath(mTree.Path("S/y.wav"), kSample1, false), kSampleSuccess);
    EXPECT_EQ(manager->GetAudioSample(kSample1).mFolderIndex, 2);

    EXPECT_EQ(manager->SetSampleFromPath("", kSample1, true), kSampleEmpty);
    EXPECT_EQ(manager->SetSampleFromPath("/x.wav", kProc1, true), kSampleInternalError);
    // The processor parameter holds no sample record, so reading it as one gives the default with
    // kind -1.
    EXPECT_EQ(manager->GetAudioSample(kProc1).mKind, -1);
}

// The reverse direction: a text written to the processor parameter updates the record of its
// sample. The manager's own corrections must not set off another round, which is why the tests
// count the writes and look at their origins.
TEST_F(SamplesManagerTest, ProcessorTextsMakeTheSampleParameterFollow)
{
    auto manager = Create();
    const std::string kick = mTree.Touch("ProgramData/Corvane/Samples/Instrument0 2/Kits/kick.wav");

    // A host or preset writes a relative text: the sample follows, the processor gets the
    // absolute path.
    const std::string relative = "Kits/kick.wav";
    // The text is looked up in the indexed folders and found in folder 0, so the record keeps the
    // relative form while the processor parameter is rewritten to the full path.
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
    // Exactly one write: the sample already agrees, so only the processor parameter is corrected.
    // Its origin, 3, differs from the manager's own 13 carried by the other writes.
    ASSERT_EQ(mController.mWrites.size(), 1u);
    EXPECT_EQ(mController.mWrites[0].mOrigin, 3);
    EXPECT_EQ(ProcessorText(mController, kProc1), mUserFolder + "/Kits/kick.wav");

    // An absolute path elsewhere is stored as it is; the processor parameter is left alone.
    const std::string other = mTree.Touch("elsewhere/tom.wav");
    mController.Edit(kProc1, ParamValue(other.data(), other.size()));
    stored = manager->GetAudioSample(kSample1);
    EXPECT_EQ(stored.mPath.View(), other);
    EXPECT_EQ(stored.mFolderIndex, -1);

    // Text that is no UTF-8 is refused with a log line, without an exception into the controller.
    const std::string broken = "Kits/\xC3";
    mController.mWrites.clear();
    LogCapture log({"internal"});
    EXPECT_NO_THROW(mController.Edit(kProc1, ParamValue(broken.data(), broken.size())));
    EXPECT_TRUE(log.HasLocatedMessage("internal", CLog::kError, "ParamChangedNotification",
                                      "sample parameter " + std::to_string(kProc1) +
                                          " not handled: Utf8ToWide: Not enough space"))
        << ::testing::PrintToString(log.Lines());
    // The refused text leaves the sample at the last path that was accepted.
    EXPECT_EQ(manager->GetAudioSample(kSample1).mPath.View(), other);
}

TEST_F(SamplesManagerTest, AnEmptyContentFolderAddsNoPackFolder)
{
    // Must happen before creation, which is when the pack folder is derived from the content
    // folder.
    mController.mPresets.mContentFolder.clear();
    const auto manager = Create();
    EXPECT_EQ(manager->GetPackFolderIndex(), -1);
    EXPECT_EQ(manager->GetIndexer().GetCount(), 1); // the user samples folder only
}
