// The sample memories of the shared components on WAV files written with libsndfile: the slots
// their parameters declare, the duration limits, the listeners and "HasSampleInSlot", the error
// shown in the message popup, the texts of a reader that throws, the swappable memory's one
// loaded slot, and the refused elements.

#include "jucecorvanelib/src/widgets/memories/MultiSampleMemory.h"
#include "jucecorvanelib/src/widgets/memories/SwappableSampleMemory.h"

#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PopupXml.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SndfileWav.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/math/mapping/PotardMapper.h"
#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "basictools/xml/XmlDocument.h"

#include "libsndfile/include/sndfile_wrapper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Builds sample memories from small XML trees and drives them through a fake parameter table, then
// checks the records, listener logs, signals, popup and error texts that come out. Each test calls
// Build first, which replaces any earlier tree and table; Memory() then returns the memory, and
// SetPath writes a path into a data parameter, to which the memory reacts before the call returns.
// Parameters from 700 on hold the paths; 710 and 711 can serve as the selection of a swappable
// memory. Listeners and connections belong to one built memory, so they are set up after Build.
constexpr std::int32_t kFirstPathId = 700;
constexpr std::int32_t kSelectionId = 710;

/// A float WAV of `frames` frames at `rate`, every sample 0.25.
void WriteWav(const std::string& path, int rate, int channels, int frames)
{
    // The samples are interleaved, so the vector holds one value per channel and frame: 441000
    // stereo frames take 882000 floats.
    test::WriteFloatWav(path, rate, channels, std::vector<float>(static_cast<std::size_t>(frames * channels), 0.25f));
}

// Keeps the notifications in the order they arrive, so a test can compare whole sequences. The
// tests set mMemory and mListenedSlot themselves and register with a separate AddListener call;
// mListenedSlot starts as kAllSlots.
class RecordingListener : public MultiSampleMemory::Listener
{
public:
    void SampleChanged(std::uint64_t slot) override { mLog.push_back("changed " + std::to_string(slot)); }
    void MemoryDeleted() override { mLog.push_back("deleted"); }
    std::vector<std::string> mLog;
};

class SampleMemories : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        mRoot.setSize(400, 300);
    }
    void TearDown() override
    {
        // The component tree goes first, then the shared components, and the builder last because
        // it performs the release. mRoot is a fixture member and outlives the builder that was
        // given its address.
        mRoot.DeleteAllChildren();
        if (mBuilder)
            mBuilder->ReleaseSharedComponents();
        mBuilder.reset();
    }
    /// Builds the shared `memory` element (and the message popup); false with the builder's error.
    bool Build(const std::string& memory, bool withPopup = false)
    {
        // A test may build several times, so the previous tree and shared components are taken
        // down in the same order as in TearDown. References obtained from Memory() before this
        // point are no longer valid afterwards.
        mRoot.DeleteAllChildren();
        if (mBuilder)
            mBuilder->ReleaseSharedComponents();
        mBuilder = std::make_unique<test::WidgetTestBuilder>(nullptr, nullptr, &mRoot, 0);
        // Four data rows, 700 to 703, so a test can declare at most four slots through Slots. Each
        // starts as 256 zero bytes, which the memory reads as no path.
        for (std::int32_t id = kFirstPathId; id < kFirstPathId + 4; ++id)
            mBuilder->mTable.mRows[id] = {FakeParameter::Kind::Data, "Path", 0, 0.0f, 0.0f,
                                          std::vector<std::uint8_t>(256, 0)};
        // Three positions: normalised 0, 0.5 and 1 stand for slots 0, 1 and 2.
        mBuilder->mTable.mRows[kSelectionId] = {FakeParameter::Kind::Discrete, "Slot", 3, 0.0f, 0.0f, {}};
        // Not a data parameter, so it also serves as the wrong kind of parameter for a path.
        mBuilder->mTable.mRows[kSelectionId + 1] = {FakeParameter::Kind::Continuous, "Gain", 0, 0.0f, 0.0f, {}};
        const std::string popup = withPopup ? test::PopupXml(MessagePopup::kTag, "MessagePopup", "") : "";
        // The memory is the only shared component, which is why Memory() can take index 0. The
        // popup sits among the ordinary components.
        return mBuilder->BuildText("<rootnode><sharedcomponents>" + memory +
                                   "</sharedcomponents><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + popup +
                                   "</components></rootnode>");
    }
    MultiSampleMemory& Memory()
    {
        // Works for the swappable memory too, since it derives from this type. With no shared
        // component at all, at(0) throws; with one of another type the cast gives null and the
        // next check throws. Either way the test fails instead of using a bad pointer.
        auto* memory = dynamic_cast<MultiSampleMemory*>(mBuilder->GetSharedComponents().at(0).get());
        if (memory == nullptr)
            throw std::runtime_error("no memory");
        return *memory;
    }
    // Writes a memory element with one path parameter per entry of `numbers`. The parameter id
    // follows the position in the list, not the number in the title: {1, 3} binds sample-path-1 to
    // 700 and sample-path-3 to 701. `attributes` lands in the opening tag, `extra` after the path
    // parameters.
    static std::string Slots(const std::string& tag, const std::vector<int>& numbers, const std::string& extra = {},
                             const std::string& attributes = {})
    {
        std::string xml = "<" + tag + " title=\"Mem\" memory-index=\"3\" " + attributes + ">";
        for (std::size_t i = 0; i < numbers.size(); ++i)
            xml += "<multiple_params title=\"sample-path-" + std::to_string(numbers[i]) + "\" param=\"" +
                   std::to_string(kFirstPathId + static_cast<int>(i)) + "\"/>";
        return xml + extra + "</" + tag + ">";
    }
    // `slotParam` counts from zero, like the slots, so 0 addresses sample-path-1. The bytes are
    // written without a terminator, and an empty path becomes an empty vector, which clears the
    // slot.
    void SetPath(int slotParam, const std::string& path)
    {
        mBuilder->mTable.SetData(kFirstPathId + slotParam, std::vector<std::uint8_t>(path.begin(), path.end()));
    }
    /// Listens to "HasSampleInSlot".
    void Listen()
    {
        // Assigning a scoped_connection drops the one it held before. The lambda writes to
        // mSignals through `this`, so the connection must not outlive the fixture.
        mHas = test::ListenTo<void(int, int)>(Memory(), "HasSampleInSlot", [this](int slot, int has) {
            mSignals.push_back(std::to_string(slot) + (has != 0 ? " has" : " empty"));
        });
    }

    // Declared first so that JUCE is initialised before mRoot is constructed and shut down only
    // after mRoot is destroyed.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    SmartComponent mRoot{"root"};
    std::unique_ptr<test::WidgetTestBuilder> mBuilder;
    std::vector<std::string> mSignals;
    // Declared after mSignals, so it is disconnected before the vector its lambda fills is
    // destroyed. When the memory has already gone, disconnecting does nothing.
    boost::signals2::scoped_connection mHas;
};

TEST_F(SampleMemories, SlotsCountWithoutGapsAndShortFilesAreRefused)
{
    // Slots are numbered from sample-path-1 and collecting stops at the first missing number, so
    // the parameter bound to sample-path-3 makes no slot.
    ASSERT_TRUE(Build(Slots("multi_sample_memory", {1, 3}))) << mBuilder->GetLastError();
    EXPECT_EQ(Memory().GetSlotCount(), 1u) << "sample-path-3 without sample-path-2";
    EXPECT_EQ(Memory().GetMemoryIndex(), 3);
    EXPECT_EQ(mBuilder->GetShared().mSampleMemories.size(), 1u);

    struct Case
    {
        int rate, channels, frames;
        bool loaded;
        std::uint64_t length;
        bool shortError;
    };
    // The lower limit is 1 ms: 48 frames at 48000 Hz should be exactly that but come out just
    // below it in float arithmetic and are refused, while 49 frames give about 1.02 ms and load.
    // The upper limit cuts instead of refusing: 1000 ms at 44100 Hz keeps 44100 of the 441000
    // frames.
    const Case cases[] = {
        {48000, 1, 48, false, 0, true}, // 0.99999994 ms
        {48000, 1, 49, true, 49, false},
        {44100, 2, 441000, true, 44100, false}, // max-duration 1000 of 10 s
    };
    ASSERT_TRUE(Build(Slots("multi_sample_memory", {1}, "", R"(max-duration="1000")")));
    for (const Case& c : cases)
    {
        const std::string path = mTree.Path("s" + std::to_string(c.frames) + ".wav");
        WriteWav(path, c.rate, c.channels, c.frames);
        // A fresh record for each case, so the expected length 0 of the refused file also shows
        // that nothing was written to it.
        SampleRecord record;
        std::string error;
        EXPECT_EQ(Memory().LoadSampleFile(path, record, error), c.loaded) << c.frames;
        EXPECT_EQ(record.mLength, c.length) << c.frames;
        EXPECT_EQ(error, c.shortError ? path + " length is less than 1ms." : "") << c.frames;
        if (c.loaded)
        {
            EXPECT_EQ(record.mChannels, c.channels);
            EXPECT_EQ(record.mLeft.size(), c.length);
            EXPECT_EQ(record.mRight.size(), c.channels == 2 ? c.length : 0u);
            EXPECT_EQ(record.mSampleRate, static_cast<float>(c.rate));
        }
    }
    SampleRecord untouched;
    std::string error;
    EXPECT_FALSE(Memory().LoadSampleFile(mTree.Path("missing.wav"), untouched, error));
    EXPECT_EQ(error, "An error occured when trying to load the sample " + mTree.Path("missing.wav") +
                         ". The file may be missing or is not a valid audio file.");
}

TEST_F(SampleMemories, AReaderThatThrowsGivesTheLoadsErrorTextAndClosesTheFile)
{
    ASSERT_TRUE(Build(Slots("multi_sample_memory", {1}))) << mBuilder->GetLastError();
    const std::string path = mTree.Path("ok.wav");
    WriteWav(path, 48000, 1, 480);
    struct Case
    {
        std::function<void()> raise;
        std::string error;
    };
    // The two throws take different paths: an exception derived from std::exception has its what()
    // text appended to the message, while any other type, here an int, gives the fixed text about
    // an unknown error.
    const Case cases[] = {
        {[] { throw std::runtime_error("the disk went away"); },
         "The following error occured when trying to load the sample " + path + ": the disk went away"},
        {[] { throw 42; },
         "An unknown error occured when trying to load the sample " + path +
             ". It is possible that you are trying to load a file too heavy for your system."},
    };
    for (const Case& c : cases)
    {
        // Filled by the opener and read after LoadSampleFile has returned, so the reader must be
        // an object that lives on beyond the load.
        SndfileWrapper* reader = nullptr;
        // The file opens, then the reader fails.
        Memory().SetFileOpener([&](SndfileWrapper& wrapper, const std::string& opened) {
            reader = &wrapper;
            EXPECT_TRUE(wrapper.Open(opened));
            // Throws while the file is open, so the return below is not reached in either case and
            // the load itself has to close the handle.
            c.raise();
            return true;
        });
        SampleRecord record;
        // Values that neither an empty record (0 channels, length 0) nor the file (1 channel, 480
        // frames) would give, so any write to the record shows.
        record.mChannels = 2;
        record.mLength = 7;
        std::string error;
        EXPECT_FALSE(Memory().LoadSampleFile(path, record, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(record.mChannels, 2) << "a failed load keeps the record";
        EXPECT_EQ(record.mLength, 7u);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->handle, nullptr) << "closed after the failure too";
    }
    // The opener captured loop variables by reference, so it must be replaced before the next
    // load. An empty function brings back the reader's own Open.
    Memory().SetFileOpener({});
    SampleRecord record;
    std::string error;
    EXPECT_TRUE(Memory().LoadSampleFile(path, record, error)) << "the reader's own open again";
    EXPECT_EQ(record.mLength, 480u);
}

TEST_F(SampleMemories, AFileEndingEarlyKeepsTheFramesRead)
{
    ASSERT_TRUE(Build(Slots("multi_sample_memory", {1}))) << mBuilder->GetLastError();
    for (const int channels : {1, 2})
    {
        // A 16-bit FLAC of 48000 frames whose last bytes are cut off: its header still claims them.
        const std::string path = mTree.Path("cut" + std::to_string(channels) + ".flac");
        {
            SndfileLibrary library;
            SF_INFO info{};
            info.samplerate = 48000;
            info.channels = channels;
            info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
            SNDFILE* file = library.mOpen(path.c_str(), SFM_WRITE, &info);
            ASSERT_NE(file, nullptr) << path;
            std::vector<float> samples(static_cast<std::size_t>(48000 * channels));
            // The values repeat in steps between 0 and 12/52, about 0.23; for i = 1, 7919 % 13 is
            // 2, giving 2/52. A constant signal would compress to so little that there would not
            // be 2000 bytes of audio to cut.
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<float>((i * 7919) % 13) / 52.0f;
            // The count is in frames, not samples: 48000 for stereo too, although the vector then
            // holds 96000 values.
            library.mWriteFramesFloat(file, samples.data(), 48000);
            // Closing finishes the file, so it has to happen before the size is measured and the
            // end cut off.
            library.mClose(file);
        }
        std::filesystem::resize_file(path, std::filesystem::file_size(path) - 2000);
        SampleRecord record;
        std::string error;
        EXPECT_TRUE(Memory().LoadSampleFile(path, record, error)) << channels;
        EXPECT_EQ(error, "") << channels;
        // How many frames survive depends on how the encoder split the audio into blocks, so only
        // the bounds are checked. What must hold exactly is that the channel vectors have mLength
        // entries, with no padding for the frames that were promised.
        EXPECT_GT(record.mLength, 0u) << channels;
        EXPECT_LT(record.mLength, 48000u) << channels;
        EXPECT_EQ(record.mLeft.size(), record.mLength) << channels;
        EXPECT_EQ(record.mRight.size(), channels == 2 ? record.mLength : 0u) << channels;
    }
}

TEST_F(SampleMemories, PathChangesLoadTellTheListenersAndShowErrors)
{
    ASSERT_TRUE(Build(Slots("multi_sample_memory", {1, 2}), true)) << mBuilder->GetLastError();
    Listen();
    RecordingListener first, all;
    // `first` follows slot 0 alone, while `all` keeps the default kAllSlots and is entered in the
    // set of each of the two slots.
    first.mListenedSlot = 0;
    first.mMemory = &Memory();
    all.mMemory = &Memory();
    Memory().AddListener(&first, 0);
    Memory().AddListener(&all, MultiSampleMemory::kAllSlots);

    // An empty path on a slot that never had one.
    Memory().UpdateViewFromModel(kFirstPathId);
    // The signal goes out on an update even when nothing changed, but listeners are told only when
    // a sample was loaded or cleared.
    EXPECT_EQ(mSignals, (std::vector<std::string>{"0 empty"}));
    EXPECT_TRUE(first.mLog.empty());

    const std::string wav = mTree.Path("ok.wav");
    WriteWav(wav, 48000, 1, 480);
    SetPath(0, wav);
    SetPath(1, wav);
    EXPECT_EQ(first.mLog, (std::vector<std::string>{"changed 0"}));
    EXPECT_EQ(all.mLog, (std::vector<std::string>{"changed 0", "changed 1"}));
    EXPECT_FALSE(Memory().IsSlotEmpty(1));
    EXPECT_EQ(Memory().GetSamplePath(1), wav);

    // A failed load keeps the sample and shows the error.
    auto& popup = dynamic_cast<MessagePopup&>(*mBuilder->FindComponent("MessagePopup"));
    SetPath(1, mTree.Path("broken.wav"));
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetTitle(), "Error");
    ASSERT_NE(popup.GetMessageComponent(), nullptr);
    EXPECT_EQ(popup.GetMessageComponent()->GetText(), "An error occured when trying to load the sample " +
                                                          mTree.Path("broken.wav") +
                                                          ". The file may be missing or is not a valid audio file.");
    EXPECT_FALSE(Memory().IsSlotEmpty(1)) << "the previous sample stays";
    SetPath(1, "");
    EXPECT_TRUE(Memory().IsSlotEmpty(1));
    EXPECT_EQ(all.mLog.back(), "changed 1") << "a cleared slot is a change too";
    // In order: the update without a path, the load of slot 0, the load of slot 1, the failed
    // load, which repeats "has" because the old sample is still there, and the clearing.
    EXPECT_EQ(mSignals, (std::vector<std::string>{"0 empty", "0 has", "1 has", "1 has", "1 empty"}));

    // The listeners are locals and would be gone by the time TearDown runs, so the memory has to
    // be released while they still exist.
    mRoot.DeleteAllChildren();
    mBuilder->ReleaseSharedComponents();
    EXPECT_EQ(first.mLog.back(), "deleted");
    // Only three changes: the failed load of slot 1 told no listener.
    EXPECT_EQ(all.mLog, (std::vector<std::string>{"changed 0", "changed 1", "changed 1", "deleted", "deleted"}))
        << "once per set it is in";
    // The memory clears the link itself, so a viewer can tell from a null mMemory that there is
    // nothing left to unregister from.
    EXPECT_EQ(all.mMemory, nullptr);
}

/// What a listener that deletes itself when told saw; it lives outside the listener.
struct SelfDeletingState
{
    int mTold = 0;
    // Set by the destructor and kept outside the listener, so it can still be read once the
    // listener is gone.
    bool mDestroyed = false;
    bool mReachedAfterDelete = false;
};

/// Destroys itself (its storage stays, in the test) the first time it is told the memory goes away.
class SelfDeletingListener : public MultiSampleMemory::Listener
{
public:
    explicit SelfDeletingListener(SelfDeletingState* state) : mState(state) {}
    ~SelfDeletingListener() override { mState->mDestroyed = true; }
    void SampleChanged(std::uint64_t) override {}
    void MemoryDeleted() override
    {
        if (mState->mDestroyed)
        {
            mState->mReachedAfterDelete = true;
            return;
        }
        ++mState->mTold;
        // Ends the listener's life without freeing its bytes, which belong to the test's buffer.
        // No member may be touched after this call.
        this->~SelfDeletingListener();
    }
    SelfDeletingState* mState;
};

TEST_F(SampleMemories, AListenerDeletingItselfWhenToldIsNotReachedAgain)
{
    ASSERT_TRUE(Build(Slots("multi_sample_memory", {1, 2, 3}))) << mBuilder->GetLastError();
    SelfDeletingState state;
    // Raw bytes with the listener's size and alignment. Since the listener is destroyed from
    // within MemoryDeleted, the test neither deletes it nor calls its destructor.
    alignas(SelfDeletingListener) unsigned char storage[sizeof(SelfDeletingListener)];
    auto* listener = new (storage) SelfDeletingListener(&state);
    listener->mMemory = &Memory();
    // Registers the listener in the sets of all three slots, so the memory meets it three times
    // during teardown but may call it only the first time.
    Memory().AddListener(listener, MultiSampleMemory::kAllSlots);
    // Shares slot 2's set with the listener that destroys itself, and shows that skipping that one
    // does not cost the others their notification.
    RecordingListener last;
    last.mListenedSlot = 2;
    last.mMemory = &Memory();
    Memory().AddListener(&last, 2);

    mRoot.DeleteAllChildren();
    mBuilder->ReleaseSharedComponents();
    EXPECT_EQ(state.mTold, 1);
    EXPECT_FALSE(state.mReachedAfterDelete) << "told again from the next slot's set after it deleted itself";
    EXPECT_EQ(last.mLog, (std::vector<std::string>{"deleted"}));
    EXPECT_EQ(last.mMemory, nullptr);
}

TEST_F(SampleMemories, TheListenSlotIsAnExpressionOverTheConstants)
{
    ASSERT_TRUE(Build(Slots("multi_sample_memory", {1}))) << mBuilder->GetLastError();
    mBuilder->GetShared().mDoubleConstants["N"] = 2.0;
    // `refused` means that the text was evaluated but gives no usable index: a line is logged and
    // kNoSlot returned. A missing attribute is different, because it throws.
    struct Case
    {
        const char* text;
        std::uint64_t slot;
        bool refused;
    };
    // With N = 2, N+1 gives 3 and N*3-1.5 gives 4.5, cut to 4. N-3 gives -1, and N times 10^19
    // gives 2*10^19, more than the 1.8*10^19 that 64 bits can hold.
    const Case cases[] = {
        {"all", MultiSampleMemory::kAllSlots, false},
        {"0", 0, false},
        {"N+1", 3, false},
        {"N*3-1.5", 4, false}, // the fraction is dropped
        {"N-3", MultiSampleMemory::kNoSlot, true},
        {"-1", MultiSampleMemory::kNoSlot, true},
        {"N*10000000000000000000", MultiSampleMemory::kNoSlot, true}, // past 2^64
        {nullptr, MultiSampleMemory::kNoSlot, false},                  // no attribute: an error
    };
    for (const Case& c : cases)
    {
        if (c.text == nullptr)
        {
            XmlDocument bare("<sampleviewer/>", true, "v");
            ExpectCException([&] { MultiSampleMemory::GetListenSlot(bare.GetFirstNode(), mBuilder->GetShared()); },
                             "Attribute (listen-slot) required not defined", "jucecorvanelib\\src\\Utils/XMLUtils", 96);
            continue;
        }
        XmlDocument viewer(std::string("<sampleviewer listen-slot=\"") + c.text + "\"/>", true, "v");
        // A new capture for each case, so a line logged for an earlier text cannot count for this
        // one. The check works both ways: accepted texts must log no refusal.
        LogCapture log({"gui"});
        EXPECT_EQ(MultiSampleMemory::GetListenSlot(viewer.GetFirstNode(), mBuilder->GetShared()), c.slot) << c.text;
        EXPECT_EQ(log.Contains(std::string("MultiSampleMemory : listen-slot \"") + c.text +
                               "\" is no slot index; listening to no slot."),
                  c.refused)
            << c.text;
    }
}

TEST_F(SampleMemories, TheMessagePopupIsLookedForOnce)
{
    // Without a popup the errors are dropped, and the search for it is made (and logged) once.
    ASSERT_TRUE(Build(Slots("multi_sample_memory", {1}))) << mBuilder->GetLastError();
    // Started after Build, so only the searches caused by the two failing loads below are counted.
    LogCapture log({"gui"});
    SetPath(0, mTree.Path("missing.wav"));
    SetPath(0, mTree.Path("broken.wav"));
    std::size_t searches = 0;
    for (const std::string& line : log.Lines())
    {
        searches += line.find("Child MessagePopup not found") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(searches, 1u);
}

TEST_F(SampleMemories, TheSwappableMemoryKeepsOnlyTheSelectedSlot)
{
    ASSERT_TRUE(Build(Slots("swappable_sample_memory", {1, 2, 3},
                            R"(<multiple_params title="selected-slot" param="710"/>)"),
                      true))
        << mBuilder->GetLastError();
    Listen();
    RecordingListener all;
    all.mMemory = &Memory();
    Memory().AddListener(&all, MultiSampleMemory::kAllSlots);
    const std::string wav = mTree.Path("ok.wav");
    WriteWav(wav, 48000, 2, 480);
    // Slot 0 is selected at the start, so slot 1 only has its path stored and is reported as
    // empty.
    SetPath(1, wav);
    EXPECT_EQ(mSignals, (std::vector<std::string>{"1 empty"})) << "stored, not loaded";
    EXPECT_EQ(Memory().GetSamplePath(1), wav);
    EXPECT_TRUE(all.mLog.empty());

    // With three positions, 0.5 selects slot 1. The change loads the path stored earlier, and the
    // listeners learn of the sample now rather than when the path was set.
    mBuilder->mTable.SetValue(kSelectionId, 0.5f);
    auto& swappable = dynamic_cast<SwappableSampleMemory&>(Memory());
    EXPECT_EQ(swappable.GetCurrentSlot(), 1u);
    EXPECT_EQ(all.mLog, (std::vector<std::string>{"changed 1"}));
    EXPECT_FALSE(Memory().IsSlotEmpty(1));
    ASSERT_NE(Memory().GetSample(1), nullptr);
    // A slot that is not loaded gives null rather than an empty record, so callers have to check
    // the pointer before using it.
    EXPECT_EQ(Memory().GetSample(0), nullptr);

    mBuilder->mTable.SetValue(kSelectionId, 1.0f);
    EXPECT_EQ(swappable.GetCurrentSlot(), 2u);
    EXPECT_TRUE(Memory().IsSlotEmpty(1)) << "unloaded";
    EXPECT_TRUE(Memory().IsSlotEmpty(2)) << "no path: nothing loaded, no error";
    EXPECT_FALSE(mBuilder->FindComponent("MessagePopup")->isVisible()) << "no error shown";
    // Neither unloading slot 1 nor moving to a slot without a path tells the listeners; the single
    // entry is still the load of slot 1.
    EXPECT_EQ(all.mLog.size(), 1u);
    EXPECT_EQ(mSignals.size(), 1u) << "a selection emits nothing";
}

TEST_F(SampleMemories, AContinuousSelectionNamesItsSlotByItsPlainValue)
{
    ASSERT_TRUE(Build(Slots("swappable_sample_memory", {1, 2, 3},
                            R"(<multiple_params title="selected-slot" param="711"/>)")))
        << mBuilder->GetLastError();
    // Set after Build, because Build starts with a new table. The range 0 to 2 makes the plain
    // value twice the normalised one.
    mBuilder->mTable.mMappings[kSelectionId + 1] =
        MappingTools::PotardMapper(0.0f, 2.0f, MappingTools::kMappingLinear, 1.0f);
    auto& swappable = dynamic_cast<SwappableSampleMemory&>(Memory());
    // The plain values are 1, 2, 0.5 and 1.5, and the fraction is dropped: 1.5 names slot 1, where
    // rounding would give 2. Each case names a different slot from the one before, so a change
    // that was ignored would show.
    const std::pair<float, std::uint64_t> cases[] = {{0.5f, 1u}, {1.0f, 2u}, {0.25f, 0u}, {0.75f, 1u}};
    for (const auto& [normalised, slot] : cases)
    {
        mBuilder->mTable.SetValue(kSelectionId + 1, normalised);
        EXPECT_EQ(swappable.GetCurrentSlot(), slot) << normalised;
    }
}

TEST_F(SampleMemories, TheBuilderRefusesBrokenMemories)
{
    // Each text is a fragment that the builder's error must contain. The first case has no slots
    // because sample-path-1 is missing. A max-duration of -1 is refused with the same text as one
    // that is too large. The last three cases have two faults each and fix the order of the
    // checks: the attributes win over missing slots and over a path parameter of the wrong kind.
    const std::pair<std::string, std::string> cases[] = {
        {Slots("multi_sample_memory", {2}),
         "MultiSampleMemory : multi_sample_memory must declare at least one sample with a multiple_params titled "
         "sample-path-N."},
        {Slots("swappable_sample_memory", {}),
         "SwappableSampleMemory : swappable_sample_memory must declare at least one sample with a multiple_params "
         "titled sample-path-N."},
        {Slots("swappable_sample_memory", {1}), "selected-slot"},
        {R"(<multi_sample_memory title="Mem" memory-index="3"><multiple_params title="sample-path-1" param="711"/>)"
         "</multi_sample_memory>",
         "MultiSampleMemory : sample path parameters should all be data."},
        {Slots("multi_sample_memory", {1}, "", R"(max-duration="60001")"), "max-duration too big"},
        {Slots("multi_sample_memory", {1}, "", R"(max-duration="-1")"), "max-duration too big"},
        {R"(<multi_sample_memory title="Mem"><multiple_params title="sample-path-1" param="700"/></multi_sample_memory>)",
         "Attribute (memory-index) required not defined"},
        // Two faults: the attributes are read before the slots are collected and checked.
        {R"(<multi_sample_memory title="Mem"></multi_sample_memory>)", "Attribute (memory-index) required not defined"},
        {R"(<swappable_sample_memory title="Mem" max-duration="60001"></swappable_sample_memory>)",
         "Attribute (memory-index) required not defined"},
        {R"(<multi_sample_memory title="Mem" memory-index="3" max-duration="60001">)"
         R"(<multiple_params title="sample-path-1" param="711"/></multi_sample_memory>)",
         "max-duration too big"},
    };
    for (const auto& [xml, message] : cases)
    {
        EXPECT_FALSE(Build(xml)) << xml;
        EXPECT_NE(mBuilder->GetLastError().find(message), std::string::npos)
            << xml << "\n  gave: " << mBuilder->GetLastError();
        // rfind with position 0 tests for a prefix. Only the messages that begin with a class name
        // are also checked for their source location; the others are matched as fragments alone.
        if (message.rfind("MultiSampleMemory : ", 0) == 0)
            ExpectLocatedText(mBuilder->GetLastErrorMessage(), message,
                              "jucecorvanelib/src/widgets/MultiSampleMemory");
        else if (message.rfind("SwappableSampleMemory : ", 0) == 0)
            ExpectLocatedText(mBuilder->GetLastErrorMessage(), message,
                              "jucecorvanelib/src/widgets/SwappableSampleMemory");
    }
}

} // namespace
