/*
 * Runs console command lines through a RemoteController and checks the exact reply together with
 * its effect: the MIDI messages sent, the parameter values written or the reports requested. The
 * fixture puts one instrument into two slots of a fake parameter manager and records what the host
 * notifier sends. Its tables clear those records before each line, so a case sees only its own
 * effects. The performance tests build their own controllers and point the known folders at a
 * temporary tree, where the dumped files are then looked up.
 */
#include "helpers/remote/ConsoleFixture.h"

#include "jucecorvanelib/src/performance/IPerformanceManager.h"
#include "jucecorvanelib/src/performance/PerformanceManagerImpl.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using namespace Corvane::WrapperLib::ConsoleTesting;

namespace
{
using ByteMessages = std::vector<std::vector<uint8_t>>;
namespace Perf = Corvane::JuceCorvaneLib::Performance;

/// The real performance manager, with the recordings started and the reports asked of it kept.
class PerfRecorder : public Perf::IPerformanceManager
{
public:
    // These overrides pass their arguments straight to the real manager, so replies come from true
    // behaviour. Only StartRecording and WriteReport also keep what they were given.
    void SetStatisticsEnabled(bool enabled) override { mInner.SetStatisticsEnabled(enabled); }
    bool IsCapturing() const noexcept override { return mInner.IsCapturing(); }
    bool PushAudioPoint(const Perf::AudioPoint& point) noexcept override { return mInner.PushAudioPoint(point); }
    Perf::MinMaxMean GetAudioStatistics() override { return mInner.GetAudioStatistics(); }
    size_t GetAudioHistoryCapacity() override { return mInner.GetAudioHistoryCapacity(); }
    size_t CopyAudioHistory(Perf::AudioPoint* out, size_t maxCount) override { return mInner.CopyAudioHistory(out, maxCount); }
    bool IsDrainThreadRunning() const noexcept override { return mInner.IsDrainThreadRunning(); }
    bool PushRenderFrame(const Perf::RenderFrameStatistics& frame) noexcept override { return mInner.PushRenderFrame(frame); }
    Perf::MinMaxMean GetRenderStatistics() override { return mInner.GetRenderStatistics(); }
    size_t CopyRenderHistory(Perf::RenderFrameStatistics* out) override { return mInner.CopyRenderHistory(out); }
    void SetNamedValue(const std::string& name, const std::string& unit, float value) override
    {
        mInner.SetNamedValue(name, unit, value);
    }
    bool GetNamedValue(const std::string& name, const char*& unit, float& value) override
    {
        return mInner.GetNamedValue(name, unit, value);
    }
    void ClearNamedValues() override { mInner.ClearNamedValues(); }
    bool GetMemoryUsage(Perf::MemoryUsage& usage) override { return mInner.GetMemoryUsage(usage); }
    void StartRecording(const std::string& name) override
    {
        // Holds the name as the controller passed it, including the default it fills in when the
        // command gives none.
        started.push_back(name);
        mInner.StartRecording(name);
    }
    void StopRecording() override { mInner.StopRecording(); }
    void WriteReport(const std::string& path, const Perf::ReportOptions& options) override
    {
        // The path arrives already resolved by the controller, so it can be compared with the full
        // path of the expected file.
        reports.emplace_back(path, options);
        mInner.WriteReport(path, options);
    }
    size_t Drain() override { return mInner.Drain(); }
    void UpdateStatistics() override { mInner.UpdateStatistics(); }

    // Both lists grow in call order and nothing here empties them; a test that looks at index 0
    // has to clear them first.
    std::vector<std::string> started;
    std::vector<std::pair<std::string, Perf::ReportOptions>> reports;

private:
    Perf::PerformanceManagerImpl mInner{false};
};

// GoogleTest builds a new fixture for each test, so values written, messages recorded and name
// sets built in one test do not reach the next.
class ConsoleCommandsTest : public ::testing::Test
{
protected:
    ConsoleCommandsTest()
    {
        // A continuous parameter with a linear range: 0 is shown as 20, 1 as 20000 and 0.5 as 20 +
        // 0.5 * 19980 = 10010.
        ParamDescriptor cutoff;
        cutoff.mName = "Cutoff";
        cutoff.mDefaultValue.SetFloat(0.0f);
        cutoff.mMapping.SetRange(20.0f, 20000.0f);
        mCutoff = mInstrument.Add(std::move(cutoff), false);
        // Three values spread evenly over 0 to 1: indices 0, 1 and 2 are stored as 0, 0.5 and 1.
        mMode = mInstrument.AddDiscrete("Mode", false, {"a", "b", "c"});
        // The edge case of a discrete parameter: with one value, dividing an index by the count
        // minus one would divide by zero. The set table expects 0 for its only index.
        mSingle = mInstrument.AddDiscrete("Single", false, {"only"});
        // Lower case on purpose: sorted by character code it would follow "Cutoff", but the
        // completion test expects it first.
        mCrush = mInstrument.AddFloat("crush", false);
        // Fixed at 8 bytes, so a shorter text has to be padded and a longer one refused.
        mBlob = mInstrument.AddData("Blob", 8);
        ParamDescriptor varying;
        varying.mName = "Varying";
        // The default has 4 bytes while the flag allows other sizes, so the texts of 8 and 2
        // characters tried later both differ from it.
        varying.mDefaultValue.SetData(nullptr, 4);
        varying.SetFlag(kFlagVariableSize);
        mVarying = mInstrument.Add(std::move(varying), true);
        mInstrument.AddFloat("zoom", false);
        // The same instrument sits in both slots, so one name exists twice and only the parameter
        // id tells which slot was meant.
        mParams.mSlotInstruments[0] = mInstrument.Id();
        mParams.mSlotInstruments[1] = mInstrument.Id();
        // Without a listener the console refuses the MIDI commands, as the standalone test shows.
        mNotifier.SetHostListener(&mRecorder);
    }

    RuntimeFolder mRuntime;
    Corvane::WrapperLib::ActionsTesting::TestInstrument mInstrument;
    Corvane::WrapperLib::ActionsTesting::FakeParamManager mParams;
    WrapperLib::StandaloneHostNotifier mNotifier;
    MidiRecorder mRecorder;
    // Declared after mParams and mNotifier because it is given their addresses: members are built
    // in this order and destroyed in reverse, so both outlive the controller.
    RemoteController mConsole{RemoteControllerLinks{&mParams, &mNotifier}, NextServerName()};
    ParamId mCutoff = 0, mMode = 0, mSingle = 0, mCrush = 0, mBlob = 0, mVarying = 0;
};
} // namespace

TEST_F(ConsoleCommandsTest, MidiCommandsTable)
{
    struct Case
    {
        std::string line;
        std::string reply;
        // One entry per message, in sending order. An error reply does not always mean an empty
        // list: "midi 90 3c 40 3c" sends the complete 90 3C 40 before the stray 3c is refused.
        ByteMessages sent;
    };
    // Taken from the command table, so a reworded usage text does not break the cases.
    const std::string ccUsage = "Error: incorrect number of arguments in command 'cc'.\nusage:\n" +
                                mConsole.GetCommand("cc").usageText;
    const std::string noteUsage = "Error: incorrect number of arguments in command 'note'.\nusage:\n" +
                                  mConsole.GetCommand("note").usageText;
    // C3 is note 60, or 0x3C, which makes E3 0x40 and G3 0x43. The channel is the low half of the
    // status byte: "note off 2" gives 0x82. "note off 0 all" becomes controller 123, or 0x7B, with
    // value 0. Note names are case-sensitive, so "c3" is read as a number and fails.
    const std::vector<Case> cases = {
        {"cc 0 64 127", "", {{0xB0, 0x40, 0x7F}}},
        {"cc 1 74 64 71 0", "", {{0xB1, 0x4A, 0x40}, {0xB1, 0x47, 0x00}}},
        {"cc 16 1 1", "Error: bad channel: must be between 0 and 15.", {}},
        {"cc 0 74", ccUsage, {}},
        {"cc 0 74 64 71", ccUsage, {}},
        {"cc 0 74 64 71 x", "Error: bad cc/value: invalid stoi argument", {}},
        {"note on 0 C3 100", "", {{0x90, 0x3C, 0x64}}},
        {"note on 0 60 100", "", {{0x90, 0x3C, 0x64}}},
        {"note off 2 C3 0 E3 0 G3 0", "", {{0x82, 0x3C, 0}, {0x82, 0x40, 0}, {0x82, 0x43, 0}}},
        {"note off 0 all", "", {{0xB0, 0x7B, 0x00}}},
        {"note on 0 all", "Error: can't use 'all' for note on. Only note off.", {}},
        {"note off 0 all 5", noteUsage, {}},
        {"note on 0 C3", noteUsage, {}},
        {"note up 0 C3 1", "Error: expected 'on' or 'off' after 'note'", {}},
        {"note on 0 c3 100", "Error: bad note/velo : invalid stoi argument", {}},
        {"midi 90 3c 40", "", {{0x90, 0x3C, 0x40}}},
        {"midi B0007F", "", {{0xB0, 0x00, 0x7F}}},
        {"midi c005 f8", "", {{0xC0, 0x05}, {0xF8}}},
        // The length of each message comes from its status byte.
        {"midi bf 01 02 d0 40 df 7f", "", {{0xBF, 0x01, 0x02}, {0xD0, 0x40}, {0xDF, 0x7F}}},
        {"midi e0 00 40 ef 7f 7f", "", {{0xE0, 0x00, 0x40}, {0xEF, 0x7F, 0x7F}}},
        {"midi e0 00", "Error: bad midi message: length does not match status byte.", {}},
        {"midi f1 00 f2 00 00 f3 00 f4 fe", "", {{0xF1, 0x00}, {0xF2, 0x00, 0x00}, {0xF3, 0x00}, {0xF4}, {0xFE}}},
        {"midi f2 00", "Error: bad midi message: length does not match status byte.", {}},
        {"midi 90 3c", "Error: bad midi message: length does not match status byte.", {}},
        {"midi 90 3c 40 3c", "Error: bad midi message : should start with a status byte", {{0x90, 0x3C, 0x40}}},
        {"midi f0 7e 01", "Error: Unfinished SysEx: missing F7.", {}},
        {"midi f0 7e 01 f7", "", {{0xF0, 0x7E, 0x01, 0xF7}}},
        {"midi 9", "Error: bad midi message size (should be even): 9", {}},
        {"midi g0", "Error: bad midi message: g0", {}},
        {"midi", "Error: empty midi message.", {}},
    };
    for (const auto& c : cases)
    {
        // Adds the command line to the failure message, since all cases fail at the same source
        // lines.
        SCOPED_TRACE(c.line);
        // The recorder only appends, so leftovers from the previous case would fail the
        // comparison.
        mRecorder.messages.clear();
        EXPECT_EQ(mConsole.ExecuteCommandLine(c.line), c.reply);
        EXPECT_EQ(mRecorder.messages, c.sent);
    }
}

TEST_F(ConsoleCommandsTest, MidiCommandsNeedTheStandaloneHost)
{
    mNotifier.ClearHostListener();
    // "cc x" and "midi" are malformed as well, yet get this same reply: the check for the host has
    // to come before the checks of the arguments.
    for (const std::string line : {"cc 0 64 127", "cc x", "note on 0 C3 100", "midi 90 3c 40", "midi"})
        EXPECT_EQ(mConsole.ExecuteCommandLine(line), "Error: midi commands only available in standalone.") << line;
    EXPECT_TRUE(mRecorder.messages.empty());
}

TEST_F(ConsoleCommandsTest, SetAndGetTable)
{
    const std::string setUsage = "Error: incorrect number of arguments in command 'set'.\nusage: " +
                                 mConsole.GetCommand("set").usageText;
    struct Case
    {
        std::string line;
        std::string reply;
        // The parameter id and the normalized value expected to be written; empty when the line
        // must write nothing.
        std::optional<std::pair<ParamId, float>> written;
    };
    // A trailing n marks a normalized value, limited to 0 to 1; otherwise the parameter's own
    // range applies, ends included. "set Mode 1.9" echoes 1.9 but picks index 1, stored as 1 / 2 =
    // 0.5. Slot 1 is reached by "set1" or by the prefix "_Slot1_", and both add 1000000 to the id.
    const std::vector<Case> cases = {
        {"set Cutoff", setUsage, {}},
        {"set Cutoff 1 Res", setUsage, {}},
        {"set Cutoff 0.5n", "\"Cutoff\" -> 0.500000n\n", std::pair{mCutoff, 0.5f}},
        {"set Cutoff 1.5n", "Error: bad normalized value for param Cutoff: 1.5n\n", {}},
        {"set Cutoff abc", "Error: incorrect value for param Cutoff: abc\n", {}},
        {"set Cutoff inf", "Error: incorrect value for param Cutoff: inf\n", {}},
        {"set Mode -inf", "Error: bad discrete value for param Mode: -inf.\nParam has 3 values.\n", {}},
        {"set Cutoff -inf", "Error: bad mapped value for param Cutoff: -inf.\nShould be between 20.000000 and 20000.000000.\n", {}},
        {"set Cutoff -infn", "Error: bad normalized value for param Cutoff: -infn\n", {}},
        {"set Cutoff nan", "Error: incorrect value for param Cutoff: nan\n", {}},
        {"set Cutoff 10", "Error: bad mapped value for param Cutoff: 10.\nShould be between 20.000000 and 20000.000000.\n", {}},
        {"set Cutoff 20000", "\"Cutoff\" -> 20000.000000 (1.000000n)\n", std::pair{mCutoff, 1.0f}},
        {"set Mode 2", "\"Mode\" -> 2.000000 (1.000000n)\n", std::pair{mMode, 1.0f}},
        {"set Mode 1.9", "\"Mode\" -> 1.900000 (0.500000n)\n", std::pair{mMode, 0.5f}},
        {"set Mode 3", "Error: bad discrete value for param Mode: 3.\nParam has 3 values.\n", {}},
        {"set Single 0", "\"Single\" -> 0.000000 (0.000000n)\n", std::pair{mSingle, 0.0f}},
        {"set Single 1", "Error: bad discrete value for param Single: 1.\nParam has 1 values.\n", {}},
        {"set Bogus 2", "Error: invalid parameter name: Bogus\n", {}},
        {"set \"\" 2", "Error: empty argument.\n", {}},
        {"set1 Mode 0", "\"Mode\" -> 0.000000 (0.000000n)\n", std::pair{mMode + 1000000, 0.0f}},
        {"set _Slot1_Mode 2", "\"_Slot1_Mode\" -> 2.000000 (1.000000n)\n", std::pair{mMode + 1000000, 1.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        // Makes mWrites[0] below the write of this very line.
        mParams.mWrites.clear();
        EXPECT_EQ(mConsole.ExecuteCommandLine(c.line), c.reply);
        // An assertion that ends the test, because the checks after it read the first element. It
        // also catches a line that writes twice.
        ASSERT_EQ(mParams.mWrites.size(), c.written ? 1u : 0u);
        if (c.written)
        {
            EXPECT_EQ(mParams.mWrites[0].mId, c.written->first);
            // Each accepted line is expected to carry this same origin, whatever the slot or the
            // kind of value.
            EXPECT_EQ(mParams.mWrites[0].mOrigin, 2);
            EXPECT_FLOAT_EQ(mParams.mWrites[0].mValue.GetFloat(), c.written->second);
        }
    }

    // Pairs are handled one by one: the first is reported as set even though the second name is
    // unknown, and the reply joins both lines.
    EXPECT_EQ(mConsole.ExecuteCommandLine("set Cutoff 20 Bogus 2"),
              "\"Cutoff\" -> 20.000000 (0.000000n)\nError: invalid parameter name: Bogus\n");
    // Normalized values are stored here, while the reply shows the mapped one first: 1 on three
    // values is index 2, and 0.5 on Cutoff is 10010.
    mParams.SetQuietly(mMode, ParamValue(1.0f));
    mParams.SetQuietly(mCutoff, ParamValue(0.5f));
    // An unknown name adds its own error line and leaves the answers for the others in place.
    EXPECT_EQ(mConsole.ExecuteCommandLine("get Mode Cutoff nothing"),
              "Mode: 2.000000(1.000000)\nCutoff: 10010.000000(0.500000)\nError: invalid parameter name: nothing\n");
    EXPECT_EQ(mConsole.ExecuteCommandLine("get"), "Error: incorrect number of arguments in command 'get'.\nusage: " +
                                                      mConsole.GetCommand("get").usageText);
}

TEST_F(ConsoleCommandsTest, DataParametersArePaddedOrRefused)
{
    // The reply quotes the text as typed, without the padding that the write checked next
    // contains.
    EXPECT_EQ(mConsole.ExecuteCommandLine("set Blob abc"), "\"Blob\" -> \"abc\"\n");
    ASSERT_EQ(mParams.mWrites.size(), 1u);
    const ParamValue& written = mParams.mWrites[0].mValue;
    ASSERT_EQ(written.GetSize(), 8u);
    // The length is given explicitly on both sides; a string built from the pointer alone would
    // stop at the first zero and hide missing padding.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(written.GetData()), 8), std::string("abc\0\0\0\0\0", 8));
    // Nine characters for eight bytes: refused outright, not cut short, so the number of writes
    // stays at one.
    EXPECT_EQ(mConsole.ExecuteCommandLine("set Blob 123456789"),
              "Error: data is too big for this parameter. Expected Data Size: 8\n");
    EXPECT_EQ(mParams.mWrites.size(), 1u);
    // Reading gives back all eight bytes, with the five zeros included in the reply.
    EXPECT_EQ(mConsole.ExecuteCommandLine("get Blob"), "Blob: " + std::string("abc\0\0\0\0\0", 8) + "\n");
    // A data parameter that holds a number shows the number's bytes.
    const float number = 1.5f;
    mParams.SetQuietly(mBlob, ParamValue(number));
    // The length follows the stored value, not the parameter: the four bytes of the float appear,
    // without padding to eight.
    EXPECT_EQ(mConsole.ExecuteCommandLine("get Blob"),
              "Blob: " + std::string(reinterpret_cast<const char*>(&number), sizeof number) + "\n");
    EXPECT_EQ(mConsole.ExecuteCommandLine("get \"\""), "Error: empty argument.\n");

    // A variable-size parameter takes the text as it is, longer or shorter than its size.
    for (const std::string text : {"abcdefgh", "ab"})
    {
        SCOPED_TRACE(text);
        mParams.mWrites.clear();
        EXPECT_EQ(mConsole.ExecuteCommandLine("set Varying " + text), "\"Varying\" -> \"" + text + "\"\n");
        ASSERT_EQ(mParams.mWrites.size(), 1u);
        const ParamValue& value = mParams.mWrites[0].mValue;
        EXPECT_EQ(mParams.mWrites[0].mId, mVarying);
        // The stored size has to equal the text's length, 8 and then 2, with neither padding nor
        // cutting to the default's 4 bytes.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(value.GetData()), value.GetSize()), text);
    }
}

TEST_F(ConsoleCommandsTest, ParameterCompletion)
{
    // The inverse of the linear range: (441 - 20) / 19980 is about 0.0211, which the value
    // completion below must show as 441 again.
    mParams.SetQuietly(mCutoff, ParamValue((441.0f - 20.0f) / 19980.0f));
    // The prefix matches in either case and the names are sorted ignoring case, so "crush" comes
    // before "Cutoff".
    EXPECT_EQ(mConsole.ExecuteCommandLine("get C --complete 1"), "crush\nCutoff");
    EXPECT_EQ(mConsole.ExecuteCommandLine("get cu --complete 1"), "Cutoff");
    EXPECT_EQ(mConsole.ExecuteCommandLine("get Z --complete 1"), "zoom");
    EXPECT_EQ(mConsole.ExecuteCommandLine("get Zx --complete 1"), "");
    // The line holds only "set" and "Cut", at positions 0 and 1. Position 2 would be the next
    // argument, and 3 leaves a gap, which is an error and not an empty list.
    EXPECT_EQ(mConsole.ExecuteCommandLine("set Cut --complete 3"), "Error: internal autocompletion error");
    // Position 2 is the value, so the reply describes the parameter named before it instead of
    // listing names.
    EXPECT_EQ(mConsole.ExecuteCommandLine("set Cutoff --complete 2"), "Range:20.000000...20000.000000\nCurrent:441.000000");
    // A discrete parameter shows its first and last index, so three values give 0...2.
    EXPECT_EQ(mConsole.ExecuteCommandLine("set Mode --complete 2"), "Range:0...2\nCurrent:0");
    // A data parameter has no numeric range to show.
    EXPECT_EQ(mConsole.ExecuteCommandLine("set Blob --complete 2"), "");
    EXPECT_EQ(mConsole.ExecuteCommandLine("set Bogus --complete 2"), "") << "an unknown name has no range";
    EXPECT_EQ(mConsole.ExecuteCommandLine("set1 M --complete 1"), "Mode");
    const std::string all = mConsole.ExecuteCommandLine("get --complete 1");
    // Looks for a run of neighbours and not the whole reply, so further parameters may be added to
    // the instrument without breaking it. The run still proves the order that ignores case.
    EXPECT_NE(all.find("Blob\ncrush\nCutoff"), std::string::npos) << all;
}

// Each slot's name set is built on its first completion (and says so on the standard output),
// then kept until the controller empties it for a reloaded instrument.
TEST_F(ConsoleCommandsTest, EachSlotsNameSetIsBuiltOnceUntilItIsEmptied)
{
    // Captures the standard output of a single command and returns its reply. Each capture has to
    // be closed by GetCapturedStdout before the next one starts, so both calls stay together here.
    const auto complete = [&](const std::string& line, std::string& printed) {
        ::testing::internal::CaptureStdout();
        const std::string reply = mConsole.ExecuteCommandLine(line);
        printed = ::testing::internal::GetCapturedStdout();
        return reply;
    };
    std::string printed;
    EXPECT_EQ(complete("get cu --complete 1", printed), "Cutoff");
    // An exact match: the notice appears once and without a line break. Its presence is how the
    // test knows that a set was built.
    EXPECT_EQ(printed, "Creating param names set.");
    EXPECT_EQ(complete("get cr --complete 1", printed), "crush");
    EXPECT_EQ(printed, "") << "built once";
    EXPECT_EQ(complete("get1 cu --complete 1", printed), "Cutoff");
    EXPECT_EQ(printed, "Creating param names set.") << "each slot has its own";

    // A parameter the instrument gains shows only once its slot's set is emptied.
    mInstrument.AddFloat("Curve", false);
    // The old set still answers, so the new "Curve" is absent although it matches the prefix.
    EXPECT_EQ(complete("get cu --complete 1", printed), "Cutoff");
    mConsole.ClearParamNameCache(0);
    // Now both match, and "Curve" comes first because r sorts before t.
    EXPECT_EQ(complete("get cu --complete 1", printed), "Curve\nCutoff");
    EXPECT_EQ(printed, "Creating param names set.");
    // Emptying slot 0 must not touch the other slot: its set is still the old one, without
    // "Curve".
    EXPECT_EQ(complete("get1 cu --complete 1", printed), "Cutoff");
    EXPECT_EQ(printed, "") << "slot 1 keeps its set";
}

TEST(ConsolePerf, RecordingDumpAndNamedValues)
{
    RuntimeFolder runtime;
    TempTree known;
    ::setenv("TESSARO_KNOWN_FOLDERS_ROOT", known.Root().c_str(), 1);
    Corvane::WrapperLib::ActionsTesting::FakeParamManager params;
    JuceCorvaneLib::Performance::PerformanceManagerImpl perf(false);
    // No performance manager is linked here, so even a valid command has to be refused before it
    // does anything.
    RemoteController withoutPerf(RemoteControllerLinks{&params}, NextServerName());
    EXPECT_EQ(withoutPerf.ExecuteCommandLine("perf start"), "Error: no access to perf manager.");

    RemoteControllerLinks links{&params};
    links.perf = &perf;
    RemoteController console(links, NextServerName());
    const std::string absolute = known.Path("abs.json");
    // The order of the lines matters, as they share one manager: recording starts before it stops,
    // the value is asked for while none is set, and the files checked below come from the dump
    // lines. Each reply repeats the file name as typed, not the path it was written to.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"perf", "Error: incorrect number of arguements in command 'perf'"},
        {"perf start", "Started recording performance statistics."},
        {"perf stop", "Stopped recording performance statistics."},
        {"perf pause", "Error: unknown perf command 'pause'"},
        {"perf get_named_dp_value Load", "null"},
        {"perf dump", "Dumped performance statistics to file 'perflog.json'."},
        {"perf dump ../../escape.json no_named_dps", "Dumped performance statistics to file '../../escape.json'."},
        {"perf dump " + absolute, "Dumped performance statistics to file '" + absolute + "'."},
        {"perf clean_named_dps", ""},
    };
    for (const auto& [line, reply] : cases)
        EXPECT_EQ(console.ExecuteCommandLine(line), reply) << line;
    // Built on the temporary root set through the environment, so the dumps do not land in the
    // user's real folders.
    const std::string folder = known.Path("ProgramData/Corvane/Performance/");
    EXPECT_TRUE(std::filesystem::exists(folder + "perflog.json"));
    EXPECT_TRUE(std::filesystem::exists(folder + "escape.json")) << "relative names stay in the folder";
    // An absolute path is used as given, outside the performance folder.
    EXPECT_TRUE(std::filesystem::exists(absolute));
    // Set only after the table, whose last line clears the named values; any earlier and the
    // lookup below would find nothing.
    perf.SetNamedValue("Load", "ms", 1.5f);
    EXPECT_EQ(console.ExecuteCommandLine("perf get_named_dp_value Load"), "1.500000");
    ::unsetenv("TESSARO_KNOWN_FOLDERS_ROOT");
}

// The recording's name, the report's options by the words after "dump", and the clearing of the
// named values.
TEST(ConsolePerf, RecordingNamesAndDumpOptions)
{
    RuntimeFolder runtime;
    TempTree known;
    ::setenv("TESSARO_KNOWN_FOLDERS_ROOT", known.Root().c_str(), 1);
    Corvane::WrapperLib::ActionsTesting::FakeParamManager params;
    // Used in place of the plain manager because the name and the options are not part of the
    // replies and can only be seen where they arrive.
    PerfRecorder perf;
    RemoteControllerLinks links{&params};
    links.perf = &perf;
    RemoteController console(links, NextServerName());

    EXPECT_EQ(console.ExecuteCommandLine("perf start"), "Started recording performance statistics.");
    // An empty name counts as no name and gets the same default, while the quotes in the next line
    // keep two words together as one name.
    EXPECT_EQ(console.ExecuteCommandLine("perf start \"\""), "Started recording performance statistics.");
    EXPECT_EQ(console.ExecuteCommandLine("perf start \"Mucho Bello\""), "Started recording performance statistics.");
    EXPECT_EQ(perf.started, (std::vector<std::string>{"FromVesk", "FromVesk", "Mucho Bello"}));
    console.ExecuteCommandLine("perf stop");

    struct Case
    {
        std::string line;
        std::string file;
        bool audio, render, named;
    };
    // The first word after "dump" is always the file name, even if it is also an option, as in the
    // third case. Options apply from left to right: "only_named_dps" turns audio and render off
    // and named values on, "no_named_dps" turns named values off. Hence "only" then "no" leaves
    // nothing, and the reverse leaves the named values. Upper-case words are ignored.
    const std::vector<Case> cases = {
        {"perf dump", "perflog.json", true, true, true},
        {"perf dump a.json no_named_dps", "a.json", true, true, false},
        {"perf dump only_named_dps", "only_named_dps", false, false, true},
        {"perf dump b.json only_named_dps no_named_dps", "b.json", false, false, false},
        {"perf dump c.json no_named_dps only_named_dps", "c.json", false, false, true},
        {"perf dump d.json NO_NAMED_DPS", "d.json", true, true, true},
    };
    const std::string folder = known.Path("ProgramData/Corvane/Performance/");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        perf.reports.clear();
        EXPECT_EQ(console.ExecuteCommandLine(c.line), "Dumped performance statistics to file '" + c.file + "'.");
        // Ends the test if no report arrived, since the reference below would otherwise point into
        // an empty list.
        ASSERT_EQ(perf.reports.size(), 1u);
        const auto& [path, options] = perf.reports[0];
        // Compared as paths, element by element, so a doubled separator where folder and file name
        // meet would make no difference.
        EXPECT_EQ(std::filesystem::path(path), std::filesystem::path(folder + c.file));
        EXPECT_EQ(options.mAudio, c.audio);
        EXPECT_EQ(options.mRender, c.render);
        EXPECT_EQ(options.mNamed, c.named);
        // None of the option words in the table changes these two settings.
        EXPECT_FALSE(options.mIgnoreRecording);
        EXPECT_TRUE(options.mClearAfter);
    }

    perf.SetNamedValue("Load", "ms", 1.5f);
    // Set directly on the manager but read through the console, which shows that both use the same
    // store. After the clearing the same question is answered with "null".
    EXPECT_EQ(console.ExecuteCommandLine("perf get_named_dp_value Load"), "1.500000");
    EXPECT_EQ(console.ExecuteCommandLine("perf clean_named_dps"), "");
    EXPECT_EQ(console.ExecuteCommandLine("perf get_named_dp_value Load"), "null");
    ::unsetenv("TESSARO_KNOWN_FOLDERS_ROOT");
}
