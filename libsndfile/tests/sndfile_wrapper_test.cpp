#include "libsndfile/include/sndfile_wrapper.h"

#include "helpers/TestWav.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace
{

using Corvane::SndfileWrapper;
namespace fs = std::filesystem;

std::string WriteWav(const std::string& name, uint16_t channels, uint32_t frames, uint32_t rate)
{
    return SndfileTest::WriteWav(testing::TempDir() + "sndfile_" + std::to_string(getpid()) + "_" + name, channels,
                                 frames, rate);
}

/// The read requests the stub recorded since the last call.
std::vector<sf_count_t> StubRequests()
{
    void* stub = dlopen(SNDFILE_STUB, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(stub, nullptr);
    auto take = reinterpret_cast<size_t (*)(sf_count_t*, size_t)>(dlsym(stub, "stub_take_requests"));
    std::vector<sf_count_t> requests(64);
    requests.resize(take(requests.data(), requests.size()));
    dlclose(stub);
    return requests;
}

} // namespace

TEST(SndfileWrapperFiles, MonoStereoAndFourChannels)
{
    SndfileWrapper file;
    std::vector<float> left, right{7.0f};
    ASSERT_TRUE(file.Open(WriteWav("mono.wav", 1, 300, 48000)));
    ASSERT_NE(file.handle, nullptr);
    EXPECT_EQ(file.info.channels, 1);
    ASSERT_TRUE(file.ReadChannels(left, right, 0));
    EXPECT_EQ(left.size(), 300u);
    EXPECT_NEAR(left[42], 0.42f, 1e-3);
    EXPECT_EQ(right, std::vector<float>{7.0f});

    ASSERT_TRUE(file.Open(WriteWav("stereo.wav", 2, 1000, 44100)));
    left.clear();
    right.clear();
    ASSERT_TRUE(file.ReadChannels(left, right, 0));
    ASSERT_EQ(left.size(), 1000u);
    ASSERT_EQ(right.size(), 1000u);
    EXPECT_NEAR(left[612], 0.12f, 1e-3); // past the first 512-frame chunk
    EXPECT_NEAR(right[612], 0.13f, 1e-3);

    // The same vector for both channels ends up with the second one.
    ASSERT_TRUE(file.Open(WriteWav("stereo2.wav", 2, 10, 44100)));
    std::vector<float> both;
    ASSERT_TRUE(file.ReadChannels(both, both, 0));
    EXPECT_NEAR(both[3], 0.04f, 1e-3);

    ASSERT_TRUE(file.Open(WriteWav("four.wav", 4, 100, 48000)));
    std::vector<float> untouchedLeft{1.0f}, untouchedRight{2.0f};
    EXPECT_FALSE(file.ReadChannels(untouchedLeft, untouchedRight, 0));
    EXPECT_EQ(untouchedLeft, std::vector<float>{1.0f});
    EXPECT_EQ(untouchedRight, std::vector<float>{2.0f});
}

TEST(SndfileWrapperFiles, DurationLimit)
{
    SndfileWrapper file;
    std::vector<float> left, right;
    ASSERT_TRUE(file.Open(WriteWav("long.wav", 2, 48000, 48000)));
    ASSERT_TRUE(file.ReadChannels(left, right, 250));
    EXPECT_EQ(left.size(), 12000u);
    EXPECT_EQ(right.size(), 12000u);

    ASSERT_TRUE(file.Open(WriteWav("short.wav", 2, 100, 48000)));
    ASSERT_TRUE(file.ReadChannels(left, right, 250));
    EXPECT_EQ(left.size(), 100u);
}

TEST(SndfileWrapperFiles, EmptyPathAndRejectedFile)
{
    SndfileWrapper file;
    ASSERT_TRUE(file.Open(WriteWav("mono2.wav", 1, 10, 48000)));
    EXPECT_TRUE(file.Open(""));
    EXPECT_EQ(file.handle, nullptr);

    const std::string garbage = testing::TempDir() + "sndfile_garbage_" + std::to_string(getpid()) + ".wav";
    std::FILE* out = std::fopen(garbage.c_str(), "wb");
    std::fputs("this is no sound file at all", out);
    std::fclose(out);
    EXPECT_FALSE(file.Open(garbage));
    EXPECT_EQ(file.handle, nullptr);
    EXPECT_FALSE(file.LastError().empty());
}

TEST(SndfileWrapperStub, AFileShorterThanItsHeaderClaimsIsAFailedRead)
{
    SndfileWrapper file(SNDFILE_STUB);
    struct Case
    {
        const char* name;
        std::size_t read;
    };
    // Half of the frames are there: the rest of each vector keeps what it held.
    for (const Case& c : {Case{"stub:10:1:48000:short", 5}, Case{"stub:1200:2:48000:short", 600}})
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(file.Open(c.name));
        const std::size_t frames = static_cast<std::size_t>(file.info.frames);
        std::vector<float> left(frames, 7.0f), right(frames, 8.0f);
        EXPECT_FALSE(file.ReadChannels(left, right, 0));
        ASSERT_EQ(left.size(), frames);
        EXPECT_FLOAT_EQ(left[c.read - 1], static_cast<float>(c.read - 1));
        EXPECT_FLOAT_EQ(left[c.read], 7.0f);
        EXPECT_FLOAT_EQ(left.back(), 7.0f);
        if (file.info.channels == 2)
        {
            ASSERT_EQ(right.size(), frames);
            EXPECT_FLOAT_EQ(right[c.read - 1], static_cast<float>(c.read - 1) + 0.1f);
            EXPECT_FLOAT_EQ(right[c.read], 8.0f);
        }
        else
            EXPECT_EQ(right, std::vector<float>(frames, 8.0f)) << "a mono file leaves the right vector alone";
    }
}

TEST(SndfileWrapperStub, ChunkedReadWithoutTheShortReader)
{
    SndfileWrapper file(SNDFILE_STUB);
    ASSERT_TRUE(file.Open("stub:1000:2:48000"));
    StubRequests();
    std::vector<float> left, right;
    ASSERT_TRUE(file.ReadChannels(left, right, 0));
    EXPECT_EQ(StubRequests(), (std::vector<sf_count_t>{512, 488, 0}));
    EXPECT_FLOAT_EQ(left[999], 999.0f);
    EXPECT_FLOAT_EQ(right[600], 600.1f);
}

TEST(SndfileWrapperStub, OpeningAndClosingAreLogged)
{
    using Corvane::CLog;
    Corvane::LogCapture log({"audio_engine"});
    SndfileWrapper file(SNDFILE_STUB);
    ASSERT_TRUE(file.Open("stub:10:1:48000"));
    EXPECT_TRUE(log.HasMessage("audio_engine", CLog::kNotice, "libsndfile: Opened sample file stub:10:1:48000"));
    EXPECT_FALSE(file.Open("no stub name"));
    EXPECT_TRUE(
        log.HasLocatedMessage("audio_engine", CLog::kError, "open_impl", "libsndfile error: stub: cannot open"));
    EXPECT_FALSE(log.Contains("error while closing"));
    // The failed open leaves nothing of the previous file's description.
    EXPECT_EQ(file.info.frames, 0);
    EXPECT_EQ(file.info.channels, 0);
    EXPECT_EQ(file.info.samplerate, 0);

    const char* closeFailure = "libsndfile: error while closing sample file";
    ASSERT_TRUE(file.Open("stub:10:1:48000:closefail"));
    file.Close();
    EXPECT_EQ(file.handle, nullptr);
    EXPECT_EQ(log.CountMessage("audio_engine", CLog::kError, closeFailure), 1u);

    // Destroying an object that holds a file closes it.
    {
        SndfileWrapper dropped(SNDFILE_STUB);
        ASSERT_TRUE(dropped.Open("stub:10:1:48000:closefail"));
    }
    EXPECT_EQ(log.CountMessage("audio_engine", CLog::kError, closeFailure), 2u);
}

TEST(SndfileWrapperStub, OversizeHeaderIsRefusedWithoutAllocating)
{
    SndfileWrapper file(SNDFILE_STUB);
    ASSERT_TRUE(file.Open("stub:100000000000:2:48000"));
    std::vector<float> left, right;
    EXPECT_FALSE(file.ReadChannels(left, right, 0));
    EXPECT_EQ(left.capacity(), 0u);
    EXPECT_EQ(right.capacity(), 0u);
    // Within the duration limit the same file reads.
    EXPECT_TRUE(file.ReadChannels(left, right, 10));
    EXPECT_EQ(left.size(), 480u);
}

TEST(SndfileWrapperStub, MissingOpenThrowsBadFunctionCall)
{
    SndfileWrapper file(SNDFILE_STUB_NO_OPEN);
    EXPECT_TRUE(file.Open(""));
    EXPECT_THROW(file.Open("stub:10:1:48000"), std::bad_function_call);
    EXPECT_EQ(file.handle, nullptr);
}

TEST(SndfileWrapperStub, FailedFirstUseIsRetried)
{
    const fs::path folder = fs::path(testing::TempDir()) / ("sndfile_retry_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path library = folder / "libsndfile-stub.so";
    SndfileWrapper file(library.string());
    file.Close(); // nothing open: the table is not built, nothing thrown
    try
    {
        file.Open("stub:10:1:48000");
        FAIL() << "the missing library must throw";
    }
    catch (const std::runtime_error& error)
    {
        // The loader's own reason follows the path: the system's text for a file that is not there.
        const std::string prefix = "ERROR : unable to load libsndfile at " + library.string() + ": ";
        const std::string text = error.what();
        EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
        EXPECT_NE(text.find("cannot open shared object file", prefix.size()), std::string::npos) << text;
    }
    fs::copy_file(SNDFILE_STUB, library);
    EXPECT_TRUE(file.Open("stub:10:1:48000"));
    file.Close();
    fs::remove_all(folder);
}

namespace
{

/// A resources folder "skin/" whose lookup searches "Shared/x64" beside it for the maker's copy
/// of the library; the lookup is given back without a resources folder afterwards.
class SndfileSharedFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        mRoot = fs::path(testing::TempDir()) / ("sndfile_shared_" + std::to_string(getpid()));
        fs::create_directories(mRoot / "skin");
        fs::create_directories(mRoot / "Shared" / "x64");
        Corvane::Resources::GetInstance().SetResourcesFolder((mRoot / "skin").string());
    }
    void TearDown() override
    {
        Corvane::Resources::GetInstance().SetResourcesFolder("");
        fs::remove_all(mRoot);
    }
    fs::path Library() const { return mRoot / "skin" / ".." / "Shared" / "x64" / "libsndfile-2.so"; }
    /// A copy that is no shared object.
    void WriteBrokenCopy() const
    {
        std::FILE* out = std::fopen(Library().c_str(), "wb");
        std::fputs("no shared object", out);
        std::fclose(out);
    }
    /// Whether `text` is the load error of the copy.
    bool IsLoadErrorOfCopy(const std::string& text) const
    {
        return text.rfind("ERROR : unable to load libsndfile at " + Library().string() + ": ", 0) == 0;
    }

    fs::path mRoot;
};

} // namespace

// The maker's copy in the shared libraries folder comes first; without one the system library
// serves; a copy that does not load is an error naming its path, never the system library.
TEST_F(SndfileSharedFolder, TheSharedCopyIsLoadedByPathElseTheSystemLibrary)
{
    using Corvane::SndfileLibrary;
    enum class Copy
    {
        None,
        Broken,
        Stub
    };
    for (const Copy copy : {Copy::None, Copy::Broken, Copy::Stub})
    {
        SCOPED_TRACE(static_cast<int>(copy));
        fs::remove(Library());
        if (copy == Copy::Broken)
            WriteBrokenCopy();
        if (copy == Copy::Stub)
            fs::copy_file(SNDFILE_STUB, Library());

        const SndfileLibrary::Location location = SndfileLibrary::DefaultLocation();
        if (copy == Copy::None)
        {
            EXPECT_EQ(location.name, "libsndfile.so.1");
            EXPECT_FALSE(location.byPath);
            continue;
        }
        EXPECT_EQ(location.name, Library().string());
        EXPECT_TRUE(location.byPath);
        if (copy == Copy::Broken)
        {
            try
            {
                SndfileLibrary library(location);
                FAIL() << "a copy that does not load must throw";
            }
            catch (const std::runtime_error& error)
            {
                EXPECT_TRUE(IsLoadErrorOfCopy(error.what())) << error.what();
            }
            continue;
        }
        SndfileLibrary library(location);
        SF_INFO info{};
        SNDFILE* handle = library.mWideOpen("stub:10:1:48000", SFM_READ, &info);
        ASSERT_NE(handle, nullptr) << "the stub answers, not the system library";
        EXPECT_EQ(info.frames, 10);
        library.mClose(handle);
    }
}

// The module's own table takes the same location: with a copy that does not load, its first use
// raises the error naming that copy. Run in a fresh process, where the table is not built yet.
TEST_F(SndfileSharedFolder, TheModuleTableLoadsTheSharedCopy)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            WriteBrokenCopy();
            try
            {
                SndfileWrapper file;
                file.Open("stub:10:1:48000");
            }
            catch (const std::runtime_error& error)
            {
                std::fputs(error.what(), stderr);
                std::exit(IsLoadErrorOfCopy(error.what()) ? 0 : 1);
            }
            std::exit(2); // the system library was taken
        },
        testing::ExitedWithCode(0), "unable to load libsndfile at");
}
