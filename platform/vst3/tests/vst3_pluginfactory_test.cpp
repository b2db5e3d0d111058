// The factory helper and the module entry counts: records answered alike through the three
// factory interfaces, creation handing out the interface asked for, concurrent creation, and
// the module's own path from the loader.

#include "platform/vst3/ModuleEntry.h"
#include "platform/vst3/PluginFactory.h"
#include "platform/linux/ModulePath.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
using namespace Steinberg;
using platform::vst3::PluginFactory;

/// A counted object with one interface (IPluginBase).
class Counted final : public IPluginBase
{
public:
    // Objects alive right now, shared by every test in the program: the constructor raises it and
    // release lowers it. Each test has to bring it back to 0, or the exact counts expected by the
    // others no longer hold.
    static std::atomic<int> living;
    Counted() { ++living; }
    tresult PLUGIN_API initialize(FUnknown*) override { return kResultOk; }
    tresult PLUGIN_API terminate() override { return kResultOk; }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, IPluginBase::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        {
            // The pointer handed out carries its own reference, so whoever asked must release it.
            addRef();
            *obj = static_cast<IPluginBase*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return ++mRefs; }
    uint32 PLUGIN_API release() override
    {
        // The new count is kept in a local because mRefs is gone after delete this, and because a
        // second read of the atomic could see another thread's change.
        const uint32 count = --mRefs;
        if (count == 0)
        {
            --living;
            delete this;
        }
        return count;
    }

private:
    // Starts at 1, the reference owned by whoever called new.
    std::atomic<uint32> mRefs{1};
};
std::atomic<int> Counted::living{0};

// Passes the initial reference on to the caller; the context argument is not used.
FUnknown* CreateCounted(void*)
{
    return static_cast<IPluginBase*>(new Counted());
}
// Stands for a class that is registered but whose creation fails.
FUnknown* CreateNothing(void*)
{
    return nullptr;
}

const FUID kFirst(1, 2, 3, 4);
const FUID kSecond(5, 6, 7, 8);

// Only the id and name vary. The shared sub-category and SDK version are the values the record
// test looks for again in the wide record.
PClassInfo2 Record(const FUID& id, const char* name)
{
    return PClassInfo2(id.toTUID(), PClassInfo::kManyInstances, "Audio Module Class", name, 0, "Instrument", nullptr,
                       "1.0", "VST 3.7.5");
}

// Returns a factory whose single reference belongs to the caller, so each test ends with a
// release. It uses EXPECT rather than ASSERT because a fatal assertion cannot be used in a
// function that returns a value.
PluginFactory* MakeFactory()
{
    auto* factory = new PluginFactory(PFactoryInfo("Maker", "https://maker.example", "mailto:a@maker.example", 16));
    EXPECT_TRUE(factory->RegisterClass(Record(kFirst, "First"), &CreateCounted));
    EXPECT_TRUE(factory->RegisterClass(Record(kSecond, "Second"), &CreateNothing));
    // The refusal goes by class id and not by name: "Again" is a new name, yet kFirst is taken, so
    // the class count stays at 2.
    EXPECT_FALSE(factory->RegisterClass(Record(kFirst, "Again"), &CreateCounted)); // one record per class id
    return factory;
}

TEST(PluginFactoryTest, RecordsThroughEveryFactoryInterface)
{
    PluginFactory* factory = MakeFactory();
    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Maker");
    ASSERT_EQ(factory->countClasses(), 2);
    for (int index = 0; index < 2; ++index)
    {
        PClassInfo plain{};
        PClassInfo2 second{};
        PClassInfoW wide{};
        ASSERT_EQ(factory->getClassInfo(index, &plain), kResultOk);
        ASSERT_EQ(factory->getClassInfo2(index, &second), kResultOk);
        ASSERT_EQ(factory->getClassInfoUnicode(index, &wide), kResultOk);
        // Ids are compared as raw bytes: a TUID is a char array with no terminator, and small
        // values such as 1, 2, 3, 4 fill it mostly with zeros, where a string comparison would
        // stop early.
        EXPECT_EQ(std::memcmp(plain.cid, second.cid, sizeof(TUID)), 0);
        EXPECT_EQ(std::memcmp(wide.cid, second.cid, sizeof(TUID)), 0);
        EXPECT_STREQ(plain.name, second.name);
        EXPECT_STREQ(wide.subCategories, "Instrument");
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide.sdkVersion)), u"VST 3.7.5");
    }
    PClassInfo2 missing{};
    // Valid indices are 0 and 1, so 2 is the first one past the end; -1 covers the signed side of
    // the range.
    EXPECT_EQ(factory->getClassInfo2(2, &missing), kInvalidArgument);
    EXPECT_EQ(factory->getClassInfo2(-1, &missing), kInvalidArgument);

    IPluginFactory3* third = nullptr;
    ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid, reinterpret_cast<void**>(&third)), kResultOk);
    // The query raised the count from 1 to 2, so this release answers 1 and the next one answers
    // 0, which ends the factory.
    EXPECT_EQ(third->release(), 1u);
    EXPECT_EQ(factory->release(), 0u);
}

TEST(PluginFactoryTest, CreateInstanceHandsOutTheInterfaceAskedFor)
{
    PluginFactory* factory = MakeFactory();
    void* object = nullptr;
    ASSERT_EQ(factory->createInstance(kFirst.toTUID(), IPluginBase::iid, &object), kResultOk);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Counted::living.load(), 1);
    static_cast<IPluginBase*>(object)->release();
    // Reaching 0 here proves that createInstance keeps no reference of its own. The object starts
    // at 1 and its queryInterface makes 2, so one must be dropped before the caller's single
    // release can destroy it.
    EXPECT_EQ(Counted::living.load(), 0);

    struct Case
    {
        const FUID& cid;
        const TUID& iid;
    };
    // An interface the class lacks, a class whose creation fails, an unknown class.
    for (const Case& c : {Case{kFirst, Vst::IEditController::iid}, Case{kSecond, FUnknown::iid},
                          Case{FUID(9, 9, 9, 9), FUnknown::iid}})
    {
        // A non-null marker, so the null check below shows that a failed call clears the pointer
        // rather than leaving it untouched.
        object = reinterpret_cast<void*>(1);
        EXPECT_EQ(factory->createInstance(c.cid.toTUID(), c.iid, &object), kNoInterface);
        EXPECT_EQ(object, nullptr);
    }
    // A Counted made for the refused IEditController request must have been destroyed again, not
    // leaked.
    EXPECT_EQ(Counted::living.load(), 0);
    factory->release();
}

TEST(PluginFactoryConcurrencyTest, InstancesAreCreatedFromManyThreads)
{
    PluginFactory* factory = MakeFactory();
    std::atomic<int> made{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread)
        threads.emplace_back([&] {
            for (int round = 0; round < 200; ++round)
            {
                // Each round takes and returns its own reference, so the count is contended as
                // well. The reference from MakeFactory is held throughout, so no release in a
                // thread can be the last.
                factory->addRef();
                void* object = nullptr;
                if (factory->createInstance(kFirst.toTUID(), IPluginBase::iid, &object) == kResultOk)
                {
                    ++made;
                    static_cast<IPluginBase*>(object)->release();
                }
                PClassInfo info{};
                // Alternates between records 0 and 1 so that reads overlap with creation in other
                // threads; the answer itself is not checked.
                factory->getClassInfo(round % 2, &info);
                factory->release();
            }
        });
    // Both totals are final only after every thread has been joined.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(made.load(), 8 * 200);
    EXPECT_EQ(Counted::living.load(), 0);
    // A living factory takes another reference; the module relies on this when it hands its
    // factory out again.
    EXPECT_TRUE(factory->TryAddRef());
    // TryAddRef took the count from 1 to 2, so one release leaves 1 and the last one destroys the
    // factory.
    EXPECT_EQ(factory->release(), 1u);
    factory->release();
}

TEST(ModuleEntryTest, CountsAndTheModulePath)
{
    // The count belongs to the whole process and may already be above 0, so the test works from
    // the value it finds. With a start of 1 it goes to 2, back to 1, then the loop takes it to 0.
    const int start = platform::vst3::GetModuleEntryCount();
    EXPECT_TRUE(platform::vst3::EnterModule(nullptr));
    EXPECT_TRUE(platform::vst3::ExitModule());
    for (int extra = 0; extra < start; ++extra)
        EXPECT_TRUE(platform::vst3::ExitModule());
    EXPECT_FALSE(platform::vst3::ExitModule()); // more exits than entries
    // The refused exit is still counted: it took 0 to -1, and this entry brings it back to the 0
    // checked next. The test therefore ends at 0 whatever the start was.
    EXPECT_TRUE(platform::vst3::EnterModule(nullptr));
    EXPECT_EQ(platform::vst3::GetModuleEntryCount(), 0);

    // This code is linked into the test program: its path is the program's, full length.
    const std::string file = platform::vst3::GetModuleFile();
    EXPECT_EQ(file, platform::GetExecutablePath());
    const std::string folder = platform::vst3::GetModuleFolder();
    // Fatal on purpose, since back() on an empty string is undefined.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // With a start position of 0, rfind can match only at the beginning, so this tests that the
    // file path starts with the folder.
    EXPECT_EQ(file.rfind(folder, 0), 0u);
}

} // namespace
