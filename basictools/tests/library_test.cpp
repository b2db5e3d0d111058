#include "basictools/library/MultiThreadLoader.h"
#include "basictools/library/SharedLibrary.h"
#include "basictools/library/ThreadName.h"
#include "platform/linux/ThreadName.h"

#include "helpers/LogCapture.h"
#include "helpers/TempTree.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <latch>
#include <stdexcept>
#include <thread>

using namespace Corvane;

namespace
{
const std::string kFixture = TESSARO_FIXTURE_LIBRARY;

/// Whether the loader still holds the library at `path` (without loading it).
bool IsResident(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

std::string CopyFixture(const TempTree& tree, const std::string& relative)
{
    const std::string target = tree.Path(relative);
    std::filesystem::create_directories(std::filesystem::path(target).parent_path());
    std::filesystem::copy_file(kFixture, target);
    return target;
}

int CallAnswer(const SharedLibrary& library)
{
    auto answer = reinterpret_cast<int (*)()>(library.GetSymbol("TessaroFixtureAnswer"));
    return answer ? answer() : -1;
}
} // namespace

TEST(SharedLibraryTest, LoadsByAbsolutePathAndFindsEntryPoints)
{
    SharedLibrary library;
    ASSERT_TRUE(library.LoadLib(kFixture)) << library.GetErrorText();
    EXPECT_TRUE(library.GetErrorText().empty());
    EXPECT_EQ(CallAnswer(library), 42);
    EXPECT_EQ(library.GetSymbol("NoSuchEntryPoint"), nullptr);
    library.Free();
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.GetSymbol("TessaroFixtureAnswer"), nullptr);
}

TEST(SharedLibraryTest, FailedLoadCarriesTheLoaderMessage)
{
    TempTree tree;
    const std::string notALibrary = tree.Touch("broken.so", "not an ELF file");
    struct Case
    {
        std::string path;
        std::string expectedText; ///< part of the error text
    };
    const Case cases[] = {
        {tree.Path("missing.so"), tree.Path("missing.so") + ": cannot open shared object file: No such file or directory"},
        {notALibrary, notALibrary + ": "},
        {"libfixture.so", "libraries are loaded only by absolute path"},
        {"./libfixture.so", "libraries are loaded only by absolute path"},
        {"x64/orroengine.so", "libraries are loaded only by absolute path"},
        {"", "libraries are loaded only by absolute path"},
    };
    for (const Case& c : cases)
    {
        SharedLibrary library;
        EXPECT_FALSE(library.LoadLib(c.path)) << c.path;
        EXPECT_FALSE(library.IsLoaded());
        EXPECT_NE(library.GetErrorText().find(c.expectedText), std::string::npos)
            << c.path << " gave: " << library.GetErrorText();
    }
}

TEST(SharedLibraryTest, RelativePathsNeverResolveInTheWorkingDirectory)
{
    TempTree tree;
    CopyFixture(tree, "cwd/libfixture.so");
    CopyFixture(tree, "cwd/x64/libfixture.so");
    ScopedWorkingDir cwd(tree.Path("cwd"));
    for (const char* path : {"libfixture.so", "./libfixture.so", "x64/libfixture.so"})
    {
        SharedLibrary library;
        EXPECT_FALSE(library.LoadLib(path)) << path;
        EXPECT_FALSE(IsResident(tree.Path("cwd/libfixture.so"))) << path;
    }
}

TEST(SharedLibraryTest, LoadingAgainReleasesThePreviousLibrary)
{
    TempTree tree;
    const std::string first = CopyFixture(tree, "a/libfixture.so");
    const std::string second = CopyFixture(tree, "b/libfixture.so");
    {
        SharedLibrary library;
        ASSERT_TRUE(library.LoadLib(first)) << library.GetErrorText();
        ASSERT_TRUE(library.LoadLib(second)) << library.GetErrorText();
        EXPECT_FALSE(IsResident(first));
        EXPECT_TRUE(IsResident(second));

        // A failed load releases too, and leaves the object empty.
        EXPECT_FALSE(library.LoadLib(tree.Path("missing.so")));
        EXPECT_FALSE(IsResident(second));
        EXPECT_FALSE(library.IsLoaded());

        ASSERT_TRUE(library.LoadLib(first));
        EXPECT_TRUE(library.GetErrorText().empty());
    }
    EXPECT_FALSE(IsResident(first)) << "destruction releases the library";
}

TEST(SharedLibraryTest, SystemLibrariesLoadByNameOnly)
{
    SharedLibrary library;
    ASSERT_TRUE(library.LoadSystem("libm.so.6")) << library.GetErrorText();
    EXPECT_NE(library.GetSymbol("cos"), nullptr);

    EXPECT_FALSE(library.LoadSystem("libtessaro-no-such-library.so.9"));
    EXPECT_NE(library.GetErrorText().find("libtessaro-no-such-library.so.9"), std::string::npos);

    EXPECT_FALSE(library.LoadSystem(kFixture));
    EXPECT_NE(library.GetErrorText().find("expected a library name without folder"), std::string::npos);
    EXPECT_FALSE(library.LoadSystem("./libm.so.6"));
}

TEST(SharedLibraryTest, ModuleReportsTheFileItWasLoadedFrom)
{
    TempTree tree;
    const std::string installed = CopyFixture(tree, "X/Y/Z/libfixture.so");
    std::filesystem::create_symlink(installed, tree.Path("link.so"));

    SharedLibrary library;
    ASSERT_TRUE(library.LoadLib(tree.Path("link.so"))) << library.GetErrorText();
    auto modulePath = reinterpret_cast<const char* (*)()>(library.GetSymbol("TessaroFixtureModulePath"));
    ASSERT_NE(modulePath, nullptr);
    EXPECT_EQ(std::string(modulePath()), installed) << "symbolic links are resolved";
}

namespace
{
/// Counts its reads; each read waits a little so that racing callers really overlap.
class CountingLoader : public Corvane::MultiThreadLoader
{
public:
    explicit CountingLoader(std::atomic<int>& reads, int result = kLoaded) : mReads(reads), mResult(result) {}

    std::string seenPath;

protected:
    int Read(void* context) override
    {
        seenPath = mPath;
        ++mReads;
        if (context)
            *static_cast<int*>(context) += 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return mResult;
    }

private:
    std::atomic<int>& mReads;
    int mResult;
};
} // namespace

TEST(MultiThreadLoaderConcurrencyTest, SamePathIsReadOnceWhenThreadsRace)
{
    constexpr int kThreads = 8;
    const std::string path = "/race/description.xml";
    std::atomic<int> reads{0};
    std::latch start(kThreads);
    std::vector<int> states(kThreads, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            CountingLoader loader(reads);
            start.arrive_and_wait();
            states[i] = loader.Load(path, nullptr);
        });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(reads.load(), 1);
    for (int state : states)
        EXPECT_EQ(state, Corvane::MultiThreadLoader::kLoaded);

    // A later instance gets the stored state without reading.
    CountingLoader late(reads);
    EXPECT_EQ(late.Load(path, nullptr), Corvane::MultiThreadLoader::kLoaded);
    EXPECT_EQ(reads.load(), 1);
}

TEST(MultiThreadLoaderConcurrencyTest, DifferentPathsDoNotWaitForEachOther)
{
    // The first read only finishes once the second one has run: a loader that serialised all
    // paths would make it time out.
    std::mutex mutex;
    std::condition_variable changed;
    bool secondRead = false;
    bool firstSawSecond = false;

    class BlockingLoader : public Corvane::MultiThreadLoader
    {
    public:
        explicit BlockingLoader(std::function<void()> body) : mBody(std::move(body)) {}

    protected:
        int Read(void*) override
        {
            mBody();
            return kLoaded;
        }

    private:
        std::function<void()> mBody;
    };

    std::atomic<bool> firstStarted{false};
    std::thread first([&] {
        BlockingLoader loader([&] {
            firstStarted = true;
            std::unique_lock<std::mutex> lock(mutex);
            firstSawSecond = changed.wait_for(lock, std::chrono::seconds(2), [&] { return secondRead; });
        });
        loader.Load("/race/first.xml", nullptr);
    });
    while (!firstStarted)
        std::this_thread::yield();
    BlockingLoader second([&] {
        std::lock_guard<std::mutex> lock(mutex);
        secondRead = true;
        changed.notify_all();
    });
    EXPECT_EQ(second.Load("/race/second.xml", nullptr), Corvane::MultiThreadLoader::kLoaded);
    first.join();
    EXPECT_TRUE(firstSawSecond);
}

TEST(MultiThreadLoaderTest, PathAndContextReachTheRead)
{
    std::atomic<int> reads{0};
    int context = 0;
    CountingLoader loader(reads);
    EXPECT_EQ(loader.Load("/once/context.xml", &context), Corvane::MultiThreadLoader::kLoaded);
    EXPECT_EQ(loader.seenPath, "/once/context.xml");
    EXPECT_EQ(loader.GetPath(), "/once/context.xml");
    EXPECT_EQ(context, 1);
}

TEST(MultiThreadLoaderTest, FailuresAreStoredAndNeverRetried)
{
    TempTree tree;
    LogCapture log(tree.Path("log.conf"), {"description"});

    class ThrowingLoader : public Corvane::MultiThreadLoader
    {
    public:
        ThrowingLoader(int& reads, bool standard) : mReads(reads), mStandard(standard) {}

    protected:
        int Read(void*) override
        {
            ++mReads;
            if (mStandard)
                throw std::runtime_error("bad root node");
            throw 7;
        }

    private:
        int& mReads;
        bool mStandard;
    };

    int reads = 0;
    ThrowingLoader standard(reads, true);
    EXPECT_EQ(standard.Load("/fail/standard.xml", nullptr), Corvane::MultiThreadLoader::kError);
    EXPECT_TRUE(log.HasMessage("description", Corvane::CLog::kError,
                               "[XML] Error on parse file /fail/standard.xml : bad root node"));
    ThrowingLoader other(reads, false);
    EXPECT_EQ(other.Load("/fail/other.xml", nullptr), Corvane::MultiThreadLoader::kError);
    EXPECT_TRUE(log.HasMessage("description", Corvane::CLog::kError, "[XML] Error on parse file /fail/other.xml"));
    EXPECT_EQ(reads, 2);

    // Later callers get the error without reading again; a plain error result is kept too.
    ThrowingLoader again(reads, true);
    EXPECT_EQ(again.Load("/fail/standard.xml", nullptr), Corvane::MultiThreadLoader::kError);
    EXPECT_EQ(reads, 2);
    std::atomic<int> counted{0};
    CountingLoader failing(counted, Corvane::MultiThreadLoader::kError);
    EXPECT_EQ(failing.Load("/fail/result.xml", nullptr), Corvane::MultiThreadLoader::kError);
    EXPECT_EQ(failing.Load("/fail/result.xml", nullptr), Corvane::MultiThreadLoader::kError);
    EXPECT_EQ(counted.load(), 1);
}

TEST(MultiThreadLoaderTest, UnfinishedReadIsTriedAgain)
{
    std::atomic<int> reads{0};
    CountingLoader unfinished(reads, Corvane::MultiThreadLoader::kNotRead);
    EXPECT_EQ(unfinished.Load("/retry/description.xml", nullptr), Corvane::MultiThreadLoader::kNotRead);
    CountingLoader next(reads);
    EXPECT_EQ(next.Load("/retry/description.xml", nullptr), Corvane::MultiThreadLoader::kLoaded);
    EXPECT_EQ(reads.load(), 2);
}

TEST(ThreadNameTest, NamesAreCutToWhatLinuxKeeps)
{
    struct Case
    {
        std::string name, expected;
    };
    const Case cases[] = {
        {"PerfLogger", "PerfLogger"},
        {"Resource worker", "Resource worker"}, // exactly 15 bytes
        {"OutputMidiMgrThread", "OutputMidiMgrTh"},
        {"abcdefghijklmn\xc3\xa9", "abcdefghijklmn"}, // never half of a two-byte character
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
    };
    for (const Case& c : cases)
    {
        std::string seen;
        std::thread([&] {
            SetCurrentThreadName(c.name);
            seen = platform::GetCurrentThreadName();
        }).join();
        EXPECT_EQ(seen, c.expected) << c.name;
    }
}

TEST(ThreadNameTest, InvalidUtf8IsIgnored)
{
    std::string seen;
    std::thread([&] {
        SetCurrentThreadName("Before");
        SetCurrentThreadName("bad\xff\xfename");
        seen = platform::GetCurrentThreadName();
    }).join();
    EXPECT_EQ(seen, "Before");
}
