// The built module as hosts see it: its exports, its factory and class records, the
// compatibility declaration, the entry counts, and instances created and released before the
// module is unloaded and loaded again.

#include "helpers/ModuleLibrary.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/ModuleFiles.h"

#include "platform/vst3/PluginCompatibilityInterface.h"
#include "product/PluginCompatibility.h"
#include "product/ProductFactory.h"
#include "product/ProductInfo.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace
{
using namespace ProductTesting;
using Steinberg::IPluginFactory;
using Steinberg::IPluginFactory2;
using Steinberg::IPluginFactory3;

using GetFactoryFunction = IPluginFactory* (*)();
using ModuleEntryFunction = bool (*)(void*);
using ModuleExitFunction = bool (*)();

const Steinberg::FUID kAudioModuleCid(0x436F7276, 0x52444841, 0x54657333, 0x50726F63);
const Steinberg::FUID kCompatibilityCid(0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6);

/// A new instance of the audio module; null when the factory makes none.
Steinberg::Vst::IComponent* NewComponent(IPluginFactory& factory)
{
    Steinberg::Vst::IComponent* component = nullptr;
    if (factory.createInstance(kAudioModuleCid.toTUID(), Steinberg::Vst::IComponent::iid,
                               reinterpret_cast<void**>(&component)) != Steinberg::kResultOk)
        return nullptr;
    return component;
}

/// Runs the calls on a host thread that ends before this returns: the module keeps per-thread
/// objects for the threads that call it, and the loader would keep it mapped while one lives.
void OnHostThread(const std::function<void()>& calls)
{
    std::thread thread(calls);
    thread.join();
}

bool ModuleIsMapped()
{
    return Corvane::test::IsMapped(ModulePath());
}

class ModuleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { UsePrivateKnownFolders(); }

    void SetUp() override
    {
        ASSERT_TRUE(mModule.IsOpen()) << dlerror();
        mGetFactory = mModule.Get<GetFactoryFunction>("GetPluginFactory");
        mEntry = mModule.Get<ModuleEntryFunction>("ModuleEntry");
        mExit = mModule.Get<ModuleExitFunction>("ModuleExit");
        ASSERT_TRUE(mGetFactory && mEntry && mExit);
    }

    ModuleLibrary mModule;
    GetFactoryFunction mGetFactory = nullptr;
    ModuleEntryFunction mEntry = nullptr;
    ModuleExitFunction mExit = nullptr;
};

TEST(ModuleExportsTest, ExactlyTheFiveEntryPoints)
{
    const std::set<std::string> exported = Corvane::test::ExportedSymbols(ModulePath());
    EXPECT_EQ(exported, (std::set<std::string>{"GetPluginFactory", "ModuleEntry", "ModuleExit", "VSTPluginMain", "MAIN"}));
}

TEST_F(ModuleTest, FactoryAnnouncesTheTwoClasses)
{
    IPluginFactory* factory = mGetFactory();
    ASSERT_NE(factory, nullptr);
    Steinberg::PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), Steinberg::kResultOk);
    EXPECT_STREQ(info.vendor, "Corvane");
    EXPECT_EQ(info.flags, 16);
    EXPECT_EQ(std::string(info.email).rfind("mailto:", 0), 0u);
    EXPECT_EQ(std::string(info.url).rfind("https://", 0), 0u);

    IPluginFactory3* factory3 = nullptr;
    ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid, reinterpret_cast<void**>(&factory3)), Steinberg::kResultOk);
    ASSERT_EQ(factory->countClasses(), 2);
    struct Expected
    {
        const Steinberg::FUID& cid;
        const char* category;
    };
    const Expected expected[] = {{kAudioModuleCid, "Audio Module Class"}, {kCompatibilityCid, "Plugin Compatibility Class"}};
    // The bytes a host reads: the ids' words in the Windows build's order, the same on every platform.
    const unsigned char bytes[2][16] = {
        {0x43, 0x6F, 0x72, 0x76, 0x52, 0x44, 0x48, 0x41, 0x54, 0x65, 0x73, 0x33, 0x50, 0x72, 0x6F, 0x63},
        {0x4A, 0xFD, 0x4B, 0x6A, 0x35, 0xD7, 0xC2, 0x40, 0xA5, 0xC3, 0x14, 0x14, 0xFB, 0x7D, 0x15, 0xE6}};
    for (int index = 0; index < 2; ++index)
    {
        Steinberg::PClassInfo2 record{};
        ASSERT_EQ(factory3->getClassInfo2(index, &record), Steinberg::kResultOk);
        EXPECT_TRUE(Steinberg::FUID::fromTUID(record.cid) == expected[index].cid) << index;
        EXPECT_EQ(std::memcmp(record.cid, bytes[index], 16), 0) << index;
        EXPECT_EQ(record.cardinality, Steinberg::PClassInfo::kManyInstances);
        EXPECT_STREQ(record.category, expected[index].category);
        EXPECT_STREQ(record.name, "Tessaro3");
        EXPECT_EQ(record.classFlags, 0u);
        EXPECT_STREQ(record.subCategories, "Instrument|Synth");
        EXPECT_TRUE(std::all_of(std::begin(record.vendor), std::end(record.vendor), [](char c) { return c == 0; }));
        EXPECT_STREQ(record.version, "3.3.4.6366");
        EXPECT_STREQ(record.sdkVersion, "VST 3.7.5");

        Steinberg::PClassInfo plain{};
        ASSERT_EQ(factory3->getClassInfo(index, &plain), Steinberg::kResultOk);
        EXPECT_EQ(std::memcmp(plain.cid, record.cid, sizeof plain.cid), 0);
        EXPECT_STREQ(plain.name, "Tessaro3");
        Steinberg::PClassInfoW wide{};
        ASSERT_EQ(factory3->getClassInfoUnicode(index, &wide), Steinberg::kResultOk);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide.name)), u"Tessaro3");
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide.version)), u"3.3.4.6366");
    }
    EXPECT_NE(factory3->getClassInfo2(2, nullptr), Steinberg::kResultOk);

    char text[33] = {};
    kAudioModuleCid.toString(text);
    EXPECT_STREQ(text, "436F7276524448415465733350726F63");

    // An unknown class or interface gives nothing.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->createInstance(Steinberg::FUID(1, 2, 3, 4).toTUID(), Steinberg::FUnknown::iid, &object),
              Steinberg::kNoInterface);
    EXPECT_EQ(object, nullptr);
    factory3->release();
    factory->release();
}

TEST_F(ModuleTest, OneFactoryUntilItsLastReleaseThenANewOne)
{
    IPluginFactory* first = mGetFactory();
    IPluginFactory* second = mGetFactory();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->release(), 1u); // the second call's reference remains
    EXPECT_EQ(second->release(), 0u);

    IPluginFactory* third = mGetFactory();
    ASSERT_NE(third, nullptr);
    ASSERT_EQ(third->countClasses(), 2);
    Steinberg::PClassInfo info{};
    ASSERT_EQ(third->getClassInfo(0, &info), Steinberg::kResultOk);
    EXPECT_STREQ(info.category, "Audio Module Class");
    ASSERT_EQ(third->getClassInfo(1, &info), Steinberg::kResultOk);
    EXPECT_STREQ(info.category, "Plugin Compatibility Class");
    EXPECT_EQ(third->addRef(), 2u); // a fresh factory holds only the caller's reference
    third->release();
    third->release();
}

TEST_F(ModuleTest, CompatibilityDeclarationIsByteExact)
{
    IPluginFactory* factory = mGetFactory();
    ASSERT_NE(factory, nullptr);
    Steinberg::IPluginCompatibility* compatibility = nullptr;
    ASSERT_EQ(factory->createInstance(kCompatibilityCid.toTUID(), Steinberg::IPluginCompatibility::iid,
                                      reinterpret_cast<void**>(&compatibility)),
              Steinberg::kResultOk);
    ASSERT_NE(compatibility, nullptr);

    auto* stream = new Steinberg::MemoryStream();
    ASSERT_EQ(compatibility->getCompatibilityJSON(stream), Steinberg::kResultOk);
    const std::string json(stream->getData(), static_cast<size_t>(stream->getSize()));
    EXPECT_EQ(json, "[{\"New\": \"436F7276524448415465733350726F63\",\"Old\": [\"565354546573337465737361726F3300\"],},]");
    stream->release();
    EXPECT_EQ(compatibility->getCompatibilityJSON(nullptr), Steinberg::kResultFalse);

    // FUnknown gives the same face; other interfaces none.
    Steinberg::FUnknown* unknown = nullptr;
    ASSERT_EQ(compatibility->queryInterface(Steinberg::FUnknown::iid, reinterpret_cast<void**>(&unknown)),
              Steinberg::kResultOk);
    EXPECT_EQ(static_cast<void*>(unknown), static_cast<void*>(compatibility));
    unknown->release();
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(compatibility->queryInterface(Steinberg::Vst::IComponent::iid, &other), Steinberg::kNoInterface);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(compatibility->release(), 0u);
    factory->release();
}

/// A stream that refuses every write: the declaration answers its result and says why.
TEST(CompatibilityText, AStreamThatRefusesTheTextIsReportedAndItsResultAnswered)
{
    struct RefusingStream : Steinberg::MemoryStream
    {
        Steinberg::tresult PLUGIN_API write(void*, Steinberg::int32, Steinberg::int32*) override
        {
            return Steinberg::kOutOfMemory;
        }
    };
    Corvane::LogCapture log({"parameters"});
    auto* compatibility = new Corvane::Product::PluginCompatibility(); // its last release deletes it
    RefusingStream stream;
    EXPECT_EQ(compatibility->getCompatibilityJSON(&stream), Steinberg::kOutOfMemory);
    EXPECT_EQ(log.CountMessage("parameters", Corvane::CLog::kError, "[VST2 -> VST3] Failed to write into the stream"), 1u);
    EXPECT_EQ(compatibility->getCompatibilityJSON(nullptr), Steinberg::kResultFalse);
    EXPECT_EQ(log.CountMessage("parameters", Corvane::CLog::kError, "[VST2 -> VST3] Failed to open the stream"), 1u);
    EXPECT_EQ(log.LineCount(), 2u);
    EXPECT_EQ(compatibility->release(), 0u);
}

TEST(CompatibilityText, ClassIdsPrintAsOnWindowsAndNamesGiveNineBytes)
{
    const std::array<std::uint8_t, 16> bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(Corvane::Product::ClassIdText(bytes), "0403020106050807090A0B0C0D0E0F10");
    const std::array<std::uint8_t, 16> module{'v', 'r', 'o', 'C', 'D', 'R', 'A', 'H',
                                              'T', 'e', 's', '3', 'P', 'r', 'o', 'c'};
    EXPECT_EQ(Corvane::Product::WindowsLayoutBytes(Corvane::Product::GetAudioModuleClassId()), module);

    const auto oldClass = [](const std::string& name) {
        const std::string json = Corvane::Product::BuildCompatibilityJson(name);
        const std::string key = "\"Old\": [\"";
        return json.substr(json.find(key) + key.size(), 32);
    };
    EXPECT_EQ(oldClass("Tessaro3"), "565354546573337465737361726F3300") << "8 bytes and one zero byte";
    EXPECT_EQ(oldClass("TESSARO3 LONGER"), "565354546573337465737361726F3320") << "the first 9, lower-cased";
    EXPECT_EQ(oldClass(""), "56535454657333000000000000000000");
    const std::string json = Corvane::Product::BuildCompatibilityJson("Tessaro3");
    EXPECT_EQ(json.substr(json.size() - 3), "},]");
}

TEST_F(ModuleTest, EntryAndExitCount)
{
    EXPECT_TRUE(mEntry(mModule.Handle()));
    EXPECT_TRUE(mExit());
    EXPECT_FALSE(mExit()); // more exits than entries
    EXPECT_TRUE(mEntry(mModule.Handle()));
}

/// Ten instances initialised, terminated and released; after the module's exit and dlclose no
/// thread of the module is left and the module is unmapped; it loads and works again. The
/// instances are made on a host thread that ends before dlclose: the module keeps per-thread
/// objects, and the loader defers unloading a module while a living thread holds some.
TEST(ModuleLifetimeTest, UnloadsCleanlyAfterInstancesAndLoadsAgain)
{
    UsePrivateKnownFolders();
    const std::set<std::string> before = ProcessThreads();
    for (int round = 0; round < 2; ++round)
    {
        ModuleLibrary module;
        ASSERT_TRUE(module.IsOpen()) << dlerror();
        std::thread hostThread([&] {
            ASSERT_TRUE(module.Get<ModuleEntryFunction>("ModuleEntry")(module.Handle()));
            IPluginFactory* factory = module.Get<GetFactoryFunction>("GetPluginFactory")();
            ASSERT_NE(factory, nullptr);
            {
                Steinberg::Vst::HostApplication host;
                const int count = round == 0 ? 10 : 1;
                std::vector<Steinberg::Vst::IComponent*> instances;
                for (int index = 0; index < count; ++index)
                {
                    Steinberg::Vst::IComponent* component = nullptr;
                    ASSERT_EQ(factory->createInstance(kAudioModuleCid.toTUID(), Steinberg::Vst::IComponent::iid,
                                                      reinterpret_cast<void**>(&component)),
                              Steinberg::kResultOk);
                    ASSERT_NE(component, nullptr);
                    EXPECT_EQ(component->initialize(&host), Steinberg::kResultOk) << index;
                    instances.push_back(component);
                }
                // Released in mixed order.
                for (size_t step = 0; step < instances.size(); ++step)
                {
                    Steinberg::Vst::IComponent* component = instances[(step * 7) % instances.size()];
                    component->terminate();
                    component->release();
                }
            }
            factory->release();
            EXPECT_TRUE(module.Get<ModuleExitFunction>("ModuleExit")());
        });
        hostThread.join();
        ASSERT_EQ(module.Close(), 0);

        // Threads may take a moment to finish after they were told to.
        std::set<std::string> after = ProcessThreads();
        for (int wait = 0; wait < 100 && after != before; ++wait)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            after = ProcessThreads();
        }
        std::string left;
        for (const std::string& id : after)
            if (before.count(id) == 0)
                left += " " + ThreadName(id);
        EXPECT_TRUE(left.empty()) << "threads left after unloading:" << left;
        EXPECT_FALSE(ModuleIsMapped()) << "the module stays loaded after dlclose";
    }
}

/// A host's worker thread that lives until the process exits: it runs the calls it is given,
/// then waits; a static object's destructor tells it to end and joins it.
class ExitJoinedWorker
{
public:
    ExitJoinedWorker() : mThread([this] { Loop(); }) {}
    ~ExitJoinedWorker()
    {
        {
            const std::lock_guard lock(mMutex);
            mEnd = true;
        }
        mWake.notify_one();
        mThread.join();
    }
    ExitJoinedWorker(const ExitJoinedWorker&) = delete;
    ExitJoinedWorker& operator=(const ExitJoinedWorker&) = delete;

    /// Runs the call on the worker and waits for it.
    void Run(std::function<void()> call)
    {
        std::packaged_task<void()> task(std::move(call));
        auto done = task.get_future();
        {
            const std::lock_guard lock(mMutex);
            mTask = std::move(task);
        }
        mWake.notify_one();
        done.get();
    }

private:
    void Loop()
    {
        std::unique_lock lock(mMutex);
        while (true)
        {
            mWake.wait(lock, [this] { return mEnd || mTask.valid(); });
            if (mTask.valid())
            {
                auto task = std::move(mTask);
                lock.unlock();
                task();
                lock.lock();
            }
            else
                return;
        }
    }

    std::mutex mMutex;
    std::condition_variable mWake;
    std::packaged_task<void()> mTask;
    bool mEnd = false;
    std::thread mThread;
};

/// Load, initialise, parameter calls from a host worker thread, terminate, unload, and exit
/// with the worker still alive: it is joined by the exit's static destruction, after the
/// module's own static objects are gone.
[[noreturn]] void RunHostingProbe()
{
    static ExitJoinedWorker worker; // made before the module's statics, so destroyed after them
    int failures = 0;
    {
        ModuleLibrary module;
        if (!module.IsOpen() || !module.Get<ModuleEntryFunction>("ModuleEntry")(module.Handle()))
            std::_Exit(2);
        IPluginFactory* factory = module.Get<GetFactoryFunction>("GetPluginFactory")();
        Steinberg::Vst::IComponent* component = factory != nullptr ? NewComponent(*factory) : nullptr;
        if (component == nullptr)
            std::_Exit(3);
        {
            Steinberg::Vst::HostApplication host;
            if (component->initialize(&host) != Steinberg::kResultOk)
                ++failures;
            Steinberg::Vst::IEditController* controller = nullptr;
            if (component->queryInterface(Steinberg::Vst::IEditController::iid,
                                          reinterpret_cast<void**>(&controller)) == Steinberg::kResultOk)
            {
                // A read, then a change (which takes the message thread's lock on this thread).
                worker.Run([&] { controller->setParamNormalized(0, controller->getParamNormalized(0)); });
                controller->release();
            }
            else
                ++failures;
            component->terminate();
            component->release();
        }
        factory->release();
        module.Get<ModuleExitFunction>("ModuleExit")();
        module.Close();
    }
    std::exit(failures == 0 ? 0 : 4);
}

TEST(ModuleLifetimeDeathTest, HostWorkerJoinedAtExitEndsTheProcessCleanly)
{
    UsePrivateKnownFolders();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#if defined(__SANITIZE_ADDRESS__)
    // Run by CTest, LeakSanitizer's exit-time tracer crashes in this child (signal 11 inside the
    // tracer, no leak reported); run by hand, the same child passes with the leak check. The exit
    // code still tells whether the process ends cleanly, and the other module tests keep the check.
    const ScopedEnv noExitLeakCheck("ASAN_OPTIONS", std::string("detect_leaks=0"));
#endif
    EXPECT_EXIT(RunHostingProbe(), ::testing::ExitedWithCode(0), "");
}

/// A font folder of 1,000 font files that the library's font list is pointed at; the
/// folder's watch reports whether anything opened it or its files.
class WatchedFontFolder
{
public:
    WatchedFontFolder()
    {
        const std::string folder = mTree.MakeDir("fonts");
        const std::string source = std::string(TESSARO_BINARY_DIR) + "/strikefront.vst3/Contents/resources/fonts/DejaVuSans.ttf";
        for (int index = 0; index < 1000; ++index)
            std::filesystem::create_symlink(source, folder + "/face" + std::to_string(index) + ".ttf");
        setenv("JUCE_FONT_PATH", folder.c_str(), 1);
        mWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(mWatch, folder.c_str(), IN_OPEN | IN_ACCESS);
    }
    ~WatchedFontFolder()
    {
        close(mWatch);
        unsetenv("JUCE_FONT_PATH");
    }
    WatchedFontFolder(const WatchedFontFolder&) = delete;
    WatchedFontFolder& operator=(const WatchedFontFolder&) = delete;

    bool IsWatched() const { return mWatch >= 0; }
    /// True when the folder was opened or read since the watch began.
    bool WasRead() const
    {
        alignas(inotify_event) char events[4096];
        return read(mWatch, events, sizeof events) > 0;
    }

private:
    TempTree mTree;
    int mWatch = -1;
};

/// One instance initialised and terminated while the font folder is watched.
void InitializeAndTerminate(const WatchedFontFolder& fonts, GetFactoryFunction getFactory)
{
    IPluginFactory* factory = getFactory();
    ASSERT_NE(factory, nullptr);
    Steinberg::Vst::IComponent* component = NewComponent(*factory);
    ASSERT_NE(component, nullptr);
    {
        Steinberg::Vst::HostApplication host;
        EXPECT_EQ(component->initialize(&host), Steinberg::kResultOk);
        EXPECT_FALSE(fonts.WasRead()) << "initialize scanned the installed fonts";
        component->terminate();
    }
    component->release();
    factory->release();
}

/// initialize makes no typeface and lists no installed font: the font folder stays unread.
TEST_F(ModuleTest, InitializeScansNoFonts)
{
    WatchedFontFolder fonts;
    ASSERT_TRUE(fonts.IsWatched());
    OnHostThread([&] { InitializeAndTerminate(fonts, mGetFactory); });
}

/// The tail of one initialised instance at 48 kHz, with the sustain pedal up, down and up again.
void CheckTail(GetFactoryFunction getFactory)
{
    IPluginFactory* factory = getFactory();
    ASSERT_NE(factory, nullptr);
    Steinberg::Vst::IComponent* component = NewComponent(*factory);
    ASSERT_NE(component, nullptr);
    Steinberg::Vst::HostApplication host;
    ASSERT_EQ(component->initialize(&host), Steinberg::kResultOk);
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    ASSERT_EQ(component->queryInterface(Steinberg::Vst::IAudioProcessor::iid, reinterpret_cast<void**>(&processor)),
              Steinberg::kResultOk);
    ASSERT_EQ(component->queryInterface(Steinberg::Vst::IEditController::iid, reinterpret_cast<void**>(&controller)),
              Steinberg::kResultOk);
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 512, 48000.0};
    ASSERT_EQ(processor->setupProcessing(setup), Steinberg::kResultOk);

    const Steinberg::uint32 tail = processor->getTailSamples();
    EXPECT_GT(tail, 48000u) << "the default reverb rings for more than a second";
    EXPECT_NE(tail, Steinberg::Vst::kInfiniteTail);

    Steinberg::Vst::ParamID sustain = 0;
    bool found = false;
    for (Steinberg::int32 index = 0; index < controller->getParameterCount() && !found; ++index)
    {
        Steinberg::Vst::ParameterInfo info{};
        controller->getParameterInfo(index, info);
        const std::u16string title(reinterpret_cast<const char16_t*>(info.title));
        if (title == u"Sustain Pedal")
        {
            sustain = info.id;
            found = true;
        }
    }
    ASSERT_TRUE(found);
    ASSERT_EQ(controller->setParamNormalized(sustain, 1.0), Steinberg::kResultOk);
    EXPECT_EQ(processor->getTailSamples(), Steinberg::Vst::kInfiniteTail);
    ASSERT_EQ(controller->setParamNormalized(sustain, 0.0), Steinberg::kResultOk);
    EXPECT_EQ(processor->getTailSamples(), tail);

    controller->release();
    processor->release();
    component->terminate();
    component->release();
    factory->release();
}

/// The tail reported to hosts: the default sound's release and reverb, unbounded while the
/// sustain pedal is down, and back when it is up.
TEST_F(ModuleTest, TailIsTheReleaseAndTheReverb)
{
    OnHostThread([this] { CheckTail(mGetFactory); });
}

/// A controller whose construction throws: the create function logs one line on "internal" at
/// level error and gives the host null.
TEST(ControllerCreation, AFailedConstructionIsLoggedAndGivesNull)
{
    struct Restore
    {
        Corvane::Product::ControllerConstructor previous;
        ~Restore() { Corvane::Product::SetControllerConstructor(previous); }
    };
    Corvane::LogCapture log({"internal"});
    const Restore restore{Corvane::Product::SetControllerConstructor(
        []() -> Steinberg::Vst::IEditController* { throw std::runtime_error("no description"); })};
    Steinberg::FUnknown* instance = nullptr;
    EXPECT_NO_THROW(instance = Corvane::Product::CreateRivozController(nullptr));
    EXPECT_EQ(instance, nullptr);
    EXPECT_EQ(log.CountMessage("internal", Corvane::CLog::kError, "could not create instance of controller\n"), 1u);
    EXPECT_EQ(log.LineCount(), 1u) << "nothing else is reported";
}

} // namespace
