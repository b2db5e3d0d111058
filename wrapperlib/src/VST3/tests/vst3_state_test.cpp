// Host state as a host meets it: getState on one instance, setState on a second one restores
// the parameters saved in state; hostile streams change nothing; the stream operations on
// their own.

#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/controller/ControllerTestSupport.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/HostileXml.h"
#include "basictools/tests/SmallStackThread.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "wrapperlib/src/GUI/StateStream.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>

namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using Corvane::JuceCorvaneLib::PresetData;
using Corvane::WrapperLib::ControllerTesting::BytesStream;

/// A VST2 bank or program: optional 'VstW' header, 'CcnK' of `kind`, a plug-in id, and (for
/// 'FBCh' and 'FPCh') the chunk; `chunkSize` overrides the chunk's size field when not -1.
std::string Vst2Bank(bool wrapped, const char* kind, const std::string& chunk, int64_t chunkSize = -1)
{
    auto int32 = [](std::string& out, uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>((value >> shift) & 0xff));
    };
    std::string bytes;
    if (wrapped)
    {
        bytes += "VstW";
        int32(bytes, 8);
        int32(bytes, 1);
        int32(bytes, 0);
    }
    bytes += "CcnK";
    int32(bytes, static_cast<uint32_t>(chunk.size() + 152));
    bytes += kind;
    int32(bytes, 2);
    int32(bytes, 0x466f6f21); // a foreign plug-in id
    int32(bytes, 1);
    int32(bytes, 1);
    const bool program = std::string(kind) == "FPCh";
    bytes += std::string(program ? 28 : 128, '\0'); // the program's name or the bank's reserved area
    if (program || std::string(kind) == "FBCh")
    {
        int32(bytes, static_cast<uint32_t>(chunkSize < 0 ? static_cast<int64_t>(chunk.size()) : chunkSize));
        bytes += chunk;
    }
    return bytes;
}

std::string ArchiveOf(PresetData record)
{
    std::ostringstream text;
    record.WriteToStream(text);
    return text.str();
}

PresetData NamedRecord(const std::string& name, float value)
{
    PresetData record;
    record.id.name = name;
    record.id.pack = "Bank";
    record.paramValues["p"] = value;
    return record;
}

/// A memory stream holding `bytes`, positioned at its start.
/// A stream that claims to be enormous: nothing may be allocated for it.
struct HugeStream : Steinberg::MemoryStream
{
    HugeStream() : Steinberg::MemoryStream(mByte, 1) {}
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override
    {
        if (mode == kIBSeekEnd && result != nullptr)
        {
            *result = Steinberg::int64(1) << 40;
            return Steinberg::kResultOk;
        }
        return Steinberg::MemoryStream::seek(pos, mode, result);
    }
    char mByte[1] = {'2'};
};

TEST(StateStream, OperationsOnHostStreams)
{
    const std::string first = ArchiveOf(NamedRecord("first", 0.25f));
    const std::string second = ArchiveOf(NamedRecord("second", 0.75f));

    // Written: exactly one archive; read back directly.
    Steinberg::MemoryStream written;
    PresetData record = NamedRecord("first", 0.25f);
    WriteStateArchive(written, record);
    written.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    EXPECT_TRUE(HasArchiveSignature(written));
    PresetData back;
    ReadPresetFromStream(back, written);
    EXPECT_EQ(back.id.name, "first");
    EXPECT_FLOAT_EQ(back.paramValues.at("p"), 0.25f);

    // The signature alone is too short to count.
    BytesStream signatureOnly{std::string(kStateArchiveSignature)};
    EXPECT_FALSE(HasArchiveSignature(signatureOnly));

    // A 16-byte prefix and two archives: positioned at the second.
    BytesStream layered(std::string(16, '\x01') + first + second);
    EXPECT_FALSE(HasArchiveSignature(layered));
    EXPECT_TRUE(ReadStateArchives(layered));
    ReadPresetFromStream(back, layered);
    EXPECT_EQ(back.id.name, "second");

    // Garbage and one archive: positioned at it; no signature at all: at 0.
    BytesStream single("garbage" + first);
    ReadStateArchives(single);
    Steinberg::int64 position = -1;
    single.tell(&position);
    EXPECT_EQ(position, 7);
    BytesStream none("no archive in here");
    none.seek(5, Steinberg::IBStream::kIBSeekSet, nullptr);
    ReadStateArchives(none);
    none.tell(&position);
    EXPECT_EQ(position, 0);

    HugeStream huge;
    EXPECT_THROW(ReadStreamToEnd(huge), std::exception);
}

/// A stream that moves one byte less than asked, in both directions.
struct ShortStream : Steinberg::MemoryStream
{
    explicit ShortStream(const std::string& bytes)
    {
        Steinberg::int32 written = 0;
        Steinberg::MemoryStream::write(const_cast<char*>(bytes.data()), static_cast<Steinberg::int32>(bytes.size()),
                                       &written);
        seek(0, kIBSeekSet, nullptr);
    }
    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 count, Steinberg::int32* done) override
    {
        return Steinberg::MemoryStream::read(buffer, count > 0 ? count - 1 : 0, done);
    }
    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 count, Steinberg::int32* done) override
    {
        return Steinberg::MemoryStream::write(buffer, count > 0 ? count - 1 : 0, done);
    }
};

TEST(StateStream, ShortTransfersAndMissingArchivesAreLogged)
{
    const std::string archive = ArchiveOf(NamedRecord("first", 0.25f));
    struct Case
    {
        const char* name;
        std::function<void()> run;
        const char* text;
    };
    const Case cases[] = {
        {"short write",
         [] {
             ShortStream stream("");
             PresetData record = NamedRecord("first", 0.25f);
             WriteStateArchive(stream, record);
         },
         "error while writing in IBstream"},
        {"short read",
         [&] {
             ShortStream stream(archive);
             ReadStreamToEnd(stream);
         },
         "error while reading in IBstream"},
        {"no signature",
         [] {
             BytesStream stream("no archive in here");
             ReadStateArchives(stream);
         },
         "No VST3 State found in IBstream"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log({"preset"});
        c.run();
        EXPECT_EQ(log.CountMessage("preset", CLog::kError, c.text), 1u);
    }
    // A complete transfer says nothing.
    LogCapture log({"preset"});
    Steinberg::MemoryStream written;
    PresetData record = NamedRecord("first", 0.25f);
    WriteStateArchive(written, record);
    written.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    ReadStreamToEnd(written);
    for (const Case& c : cases)
        EXPECT_EQ(log.CountMessage("preset", CLog::kError, c.text), 0u) << c.name;
}

#if defined(HAMMERCORE_LIBRARY)
using namespace Corvane::WrapperLib::ControllerTesting;

class StateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFirst = MakeController();
        mSecond = MakeController();
        ASSERT_EQ(mFirst->initialize(mHost), Steinberg::kResultOk);
        ASSERT_EQ(mSecond->initialize(mHost), Steinberg::kResultOk);
        const InstrumentParamDesc& table = mFirst->GetProductParamDesc();
        const auto& host = table.GetVstParamDescriptors();
        for (uint32_t index = 0; index < host.size(); ++index)
        {
            const ParamDescriptor& descriptor = host[index];
            if (!descriptor.mDefaultValue.IsFloat() || descriptor.HasFlag(kFlagResetOnLoad) || descriptor.mHasStream)
                continue;
            if (descriptor.HasFlag(kFlagSavedInState) && !descriptor.HasFlag(kFlagOptimizeSave) &&
                mSaved.size() < 8 && !descriptor.mDiscrete)
                mSaved.push_back(static_cast<ParamId>(index));
            else if (!descriptor.HasFlag(kFlagSavedInState) && mUnsaved == kInvalidParamId)
                mUnsaved = static_cast<ParamId>(index);
        }
        ASSERT_FALSE(mSaved.empty());
    }

    void Edit(BaseController& controller, double base) { EditHostParams(controller, mSaved, base); }
    std::map<ParamId, double> Values(BaseController& controller) { return HostParamValues(controller, mSaved); }

    std::string StateOf(BaseController& controller)
    {
        Steinberg::MemoryStream stream;
        EXPECT_EQ(controller.getState(&stream), Steinberg::kResultOk);
        return std::string(stream.getData(), static_cast<size_t>(stream.getSize()));
    }

    Steinberg::Vst::HostApplication mHostApplication;
    Steinberg::FUnknown* mHost = &mHostApplication;
    ControllerPtr mFirst;
    ControllerPtr mSecond;
    std::vector<ParamId> mSaved;
    ParamId mUnsaved = kInvalidParamId;
};

TEST_F(StateTest, RoundTripRestoresTheSavedParameters)
{
    Edit(*mFirst, 0.3);
    const std::map<ParamId, double> expected = Values(*mFirst);
    const std::string state = StateOf(*mFirst);
    ASSERT_NE(Values(*mSecond), expected) << "the edits must move the values";

    // Exactly one archive, starting with the signature, named "STATE".
    ASSERT_EQ(state.rfind(kStateArchiveSignature, 0), 0u);
    EXPECT_EQ(FindArchiveSignatures(state).size(), 1u);
    PresetData parsed;
    ParseStateArchive(state, 0, parsed);
    EXPECT_EQ(parsed.id.name, "STATE");
    EXPECT_EQ(parsed.id.pack, "STATE");

    double unsavedBefore = 0.0;
    if (mUnsaved != kInvalidParamId)
    {
        mSecond->setParamNormalized(static_cast<Steinberg::Vst::ParamID>(mUnsaved), 0.9);
        unsavedBefore = mSecond->getParamNormalized(static_cast<Steinberg::Vst::ParamID>(mUnsaved));
    }
    // Restoring twice, as some hosts do, is harmless.
    for (int pass = 0; pass < 2; ++pass)
    {
        BytesStream stream(state);
        ASSERT_EQ(mSecond->setState(&stream), Steinberg::kResultOk);
        EXPECT_TRUE(mSecond->IsStateReceived());
        for (const auto& [id, value] : expected)
            EXPECT_NEAR(mSecond->getParamNormalized(static_cast<Steinberg::Vst::ParamID>(id)), value, 1e-6) << id;
    }
    if (mUnsaved != kInvalidParamId)
    {
        EXPECT_EQ(mSecond->getParamNormalized(static_cast<Steinberg::Vst::ParamID>(mUnsaved)), unsavedBefore);
    }
    // The second instance now saves the same values.
    PresetData again;
    ParseStateArchive(StateOf(*mSecond), 0, again);
    EXPECT_EQ(again.paramValues, parsed.paramValues);
}

// Once the message thread takes no more work (the host shuts down), a state the host sets is
// still read and kept, not refused. In a process of its own: the message loop is stopped.
TEST_F(StateTest, WithoutTheMessageThreadTheStateIsKept)
{
    Edit(*mFirst, 0.3);
    const std::string state = StateOf(*mFirst);
    PresetData parsed;
    ParseStateArchive(state, 0, parsed);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            juce::MessageManager::getInstance()->stopDispatchLoop();
            const bool refused = !platform::vst3::HostCallLock().LockWasGained();
            BytesStream stream(state);
            const bool answered = mSecond->setState(&stream) == Steinberg::kResultOk;
            const bool kept =
                mSecond->IsStateReceived() && mSecond->GetStoredHostState().paramValues == parsed.paramValues;
            std::_Exit(!refused ? 1 : !answered ? 2 : !kept ? 3 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(StateTest, TheControllerKeyboardShowsTheRestoredPreset)
{
    OutputHWManager* keyboard = mSecond->GetOutputHWManager();
    ASSERT_NE(keyboard, nullptr);
    PresetData record;
    ParseStateArchive(StateOf(*mFirst), 0, record);
    record.id.name = "Restored";
    {
        const platform::vst3::HostCallLock lock;
        ASSERT_TRUE(mSecond->setStateFromPresetData(record, false));
    }
    EXPECT_EQ(keyboard->GetCurrentPreset().id.name, "Restored");
}

TEST_F(StateTest, HostileStreamsChangeNothing)
{
    Edit(*mFirst, 0.2);
    const std::string good = StateOf(*mFirst);
    Edit(*mFirst, 0.6);
    const std::string other = StateOf(*mFirst);
    const std::map<ParamId, double> otherValues = Values(*mFirst);

    BytesStream initial(good);
    ASSERT_EQ(mSecond->setState(&initial), Steinberg::kResultOk);
    const std::map<ParamId, double> goodValues = Values(*mSecond);
    ASSERT_NE(goodValues, otherValues);

    const std::string truncated = good.substr(0, good.size() / 2);
    std::string hugeCount = std::string(kStateArchiveSignature) + " 10 0 7 0 0 99999999999999 0 ";
    struct Case
    {
        const char* name;
        std::string bytes;
        Steinberg::tresult result;
        bool readsOther; ///< the instance then holds `other`'s values
    };
    const std::vector<Case> cases = {
        {"empty", "", Steinberg::kResultOk, false},
        {"one byte", "2", Steinberg::kResultFalse, false},
        {"signature alone", std::string(kStateArchiveSignature), Steinberg::kResultFalse, false},
        {"truncated archive", truncated, Steinberg::kResultFalse, false},
        {"huge count", hugeCount, Steinberg::kResultFalse, false},
        {"garbage only", std::string(4096, '\xff'), Steinberg::kResultFalse, false},
        {"broken archive then garbage", truncated + "xyz", Steinberg::kResultFalse, false},
        {"16-byte prefix, two archives", std::string(16, '\0') + good + other, Steinberg::kResultOk, true},
        {"garbage then one archive", "garbage!" + other, Steinberg::kResultOk, true},
        // Starts as an archive: the one that does not read is refused, the next one is not tried.
        {"first archive broken", truncated + other, Steinberg::kResultFalse, false},
        {"prefix, second archive broken", "garbage!" + other + truncated, Steinberg::kResultFalse, false},
        {"VstW FBCh, foreign id", Vst2Bank(true, "FBCh", other), Steinberg::kResultOk, true},
        {"CcnK FBCh without VstW", Vst2Bank(false, "FBCh", other), Steinberg::kResultOk, true},
        {"FBCh, empty chunk", Vst2Bank(true, "FBCh", ""), Steinberg::kResultFalse, false},
        {"FxBk", Vst2Bank(true, "FxBk", ""), Steinberg::kResultFalse, false},
        {"FPCh program chunk", Vst2Bank(false, "FPCh", other), Steinberg::kResultOk, true},
        {"FPCh, empty chunk", Vst2Bank(true, "FPCh", ""), Steinberg::kResultFalse, false},
        {"FPCh, truncated chunk", Vst2Bank(false, "FPCh", other).substr(0, 200), Steinberg::kResultFalse, false},
        {"FBCh, broken chunk", Vst2Bank(true, "FBCh", truncated), Steinberg::kResultFalse, false},
        // Not a bank once its size field is refused: the archive inside is found by its signature.
        {"FBCh, huge chunk size", Vst2Bank(true, "FBCh", other, 0x7fffffff), Steinberg::kResultOk, true},
        {"FBCh, huge size, broken chunk", Vst2Bank(true, "FBCh", truncated, 0x7fffffff), Steinberg::kResultFalse, false},
        {"truncated VstW", Vst2Bank(true, "FBCh", other).substr(0, 10), Steinberg::kResultFalse, false},
        {"truncated CcnK", Vst2Bank(false, "FBCh", other).substr(0, 40), Steinberg::kResultFalse, false},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        BytesStream restore(good);
        ASSERT_EQ(mSecond->setState(&restore), Steinberg::kResultOk);
        const PresetData stored = mSecond->GetStoredHostState();
        BytesStream stream(entry.bytes);
        EXPECT_EQ(mSecond->setState(&stream), entry.result);
        EXPECT_EQ(Values(*mSecond), entry.readsOther ? otherValues : goodValues);
        if (!entry.readsOther)
        {
            EXPECT_EQ(mSecond->GetStoredHostState().paramValues, stored.paramValues);
        }
    }
    EXPECT_EQ(mSecond->setState(nullptr), Steinberg::kResultOk);
    HugeStream huge;
    EXPECT_EQ(mSecond->setState(&huge), Steinberg::kResultFalse);

    // Fuzzed blobs from fixed seeds: never a crash; a refused blob changes nothing.
    BytesStream restore(good);
    ASSERT_EQ(mSecond->setState(&restore), Steinberg::kResultOk);
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        std::mt19937 random(seed);
        std::string blob = seed % 2 ? good : std::string(16, '\0') + good + other;
        const int flips = 1 + static_cast<int>(random() % 8);
        for (int flip = 0; flip < flips; ++flip)
            blob[random() % blob.size()] = static_cast<char>(random());
        if (seed % 3 == 0)
            blob.resize(random() % blob.size());
        const std::map<ParamId, double> before = Values(*mSecond);
        BytesStream stream(blob);
        const Steinberg::tresult result = mSecond->setState(&stream);
        EXPECT_TRUE(result == Steinberg::kResultOk || result == Steinberg::kResultFalse) << seed;
        if (result != Steinberg::kResultOk)
        {
            EXPECT_EQ(Values(*mSecond), before) << seed;
        }
    }
}

TEST_F(StateTest, DumpsOnlyAtStateDebugLevel)
{
    const std::filesystem::path folder = Resources::GetInstance().GetResourcesFolder();
    const std::vector<std::string> names = {"debug_setStateControllerIBStream1.bin", "debug_setStateController1.bin",
                                            "debug_getStateController.bin"};
    for (const std::string& name : names)
        std::filesystem::remove(folder / name);
    const std::string state = StateOf(*mFirst);
    BytesStream quiet(state);
    ASSERT_EQ(mSecond->setState(&quiet), Steinberg::kResultOk);
    for (const std::string& name : names)
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;

    ControllerPtr third = MakeController();
    ASSERT_EQ(third->initialize(mHost), Steinberg::kResultOk);
    {
        LogCapture capture({"state"});
        BytesStream stream(state);
        ASSERT_EQ(third->setState(&stream), Steinberg::kResultOk);
        StateOf(*third);
        BytesStream broken(state.substr(0, 40));
        EXPECT_EQ(third->setState(&broken), Steinberg::kResultFalse);
        EXPECT_TRUE(capture.Contains("No readable state in a host stream of 40 bytes"));
    }
    for (const std::string& name : names)
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    std::ifstream raw(folder / names[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(raw), {}), state);
    EXPECT_EQ(third->terminate(), Steinberg::kResultOk);
}

// What a read that finds no state says, and where: none of these touches the record.
TEST_F(StateTest, ReadsWithoutAStateSayWhy)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> bytes; ///< none: no stream at all
        const char* category;
        int level;
        const char* text;
    };
    const Case cases[] = {
        {"no stream", std::nullopt, "state", CLog::kNotice, "Empty component state"},
        {"empty stream", std::string(), "state", CLog::kNotice, "Size null"},
        {"no signature after a prefix", std::string("a prefix and no archive at all"), "preset", CLog::kError,
         "No VST3 State found in IBstream"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PresetData record = NamedRecord("kept", 0.5f);
        std::optional<BytesStream> stream;
        if (c.bytes)
        {
            stream.emplace(*c.bytes);
        }
        LogCapture log({"state", "preset"});
        const platform::vst3::HostCallLock lock;
        EXPECT_NE(mSecond->readState(stream ? &*stream : nullptr, record), Steinberg::kResultOk);
        EXPECT_EQ(log.CountMessage(c.category, c.level, c.text), 1u);
        EXPECT_EQ(record.id.name, "kept");
    }
}

/// An instance that cannot build a state now (as in preview mode).
class PreviewController : public BaseController
{
public:
    bool CanBuildStateNow() const override { return false; }
};

TEST_F(StateTest, WithoutBuildingTheStoredStateIsWritten)
{
    ControllerPtr preview(new PreviewController());
    preview->FindDescriptionFiles("strikefront.so");
    ASSERT_EQ(preview->initialize(mHost), Steinberg::kResultOk);
    Steinberg::MemoryStream empty;
    EXPECT_EQ(preview->getState(&empty), Steinberg::kResultFalse);

    Edit(*mFirst, 0.4);
    const std::string state = StateOf(*mFirst);
    BytesStream stream(state);
    ASSERT_EQ(preview->setState(&stream), Steinberg::kResultOk);
    Steinberg::MemoryStream out;
    ASSERT_EQ(preview->getState(&out), Steinberg::kResultOk);
    PresetData written;
    ParseStateArchive(std::string(out.getData(), static_cast<size_t>(out.getSize())), 0, written);
    EXPECT_EQ(written.paramValues, preview->GetStoredHostState().paramValues);
    EXPECT_EQ(preview->terminate(), Steinberg::kResultOk);
}

TEST_F(StateTest, TooDeepMidiConfigurationIsLeftOutOfTheRestore)
{
    Edit(*mFirst, 0.4);
    const std::map<ParamId, double> expected = Values(*mFirst);
    PresetData record;
    ParseStateArchive(StateOf(*mFirst), 0, record);
    std::vector<std::string> openings = {"<rootnode>"};
    openings.insert(openings.end(), test::HostileXmlPrefixes().begin(), test::HostileXmlPrefixes().end());
    for (const std::string& opening : openings)
    {
        SCOPED_TRACE(opening);
        Edit(*mSecond, 0.9);
        ASSERT_NE(Values(*mSecond), expected);
        record.textValues["__STATE__RESERVED__MIDICONFIG"] = test::HostileXml(opening);
        const std::string state = ArchiveOf(record);

        LogCapture log({"midi", "state"});
        Steinberg::tresult result = Steinberg::kResultFalse;
        test::RunOnSmallStack(256 * 1024, [&] {
            BytesStream stream(state);
            result = mSecond->setState(&stream);
        });
        EXPECT_EQ(result, Steinberg::kResultOk);
        EXPECT_EQ(Values(*mSecond), expected);
        EXPECT_TRUE(log.Contains("elements nested deeper than 256 levels"));
    }
}

TEST_F(StateTest, ComponentStateReadsOnlyInItsConfiguration)
{
    Edit(*mFirst, 0.5);
    BytesStream stream(StateOf(*mFirst));
    // A plain host: nothing read, the stream stays where it was.
    EXPECT_EQ(mSecond->setComponentState(&stream), Steinberg::kResultOk);
    Steinberg::int64 position = -1;
    stream.tell(&position);
    EXPECT_EQ(position, 0);
    // Only the host of code 15 in the AU wrapper hands its component state over.
    Corvane::WrapperLib::BaseControllerTestAccess::SetHostName(*mSecond, "VST3-AU Wrapper");
    for (const int32_t code : {3, 16, 15})
    {
        Corvane::WrapperLib::BaseControllerTestAccess::SetHostType(*mSecond, code);
        stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        EXPECT_EQ(mSecond->setComponentState(&stream), Steinberg::kResultOk);
        stream.tell(&position);
        EXPECT_EQ(position > 0, code == 15) << code;
    }
}
#endif

} // namespace
