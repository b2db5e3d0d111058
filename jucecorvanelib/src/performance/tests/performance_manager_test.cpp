/*
 * Checks the recorder from its queues through histories, statistics, recordings and named values
 * to the JSON report, then the drain thread and the scoped timer. Except for the two drain-thread
 * tests, managers are built with false, so records move only when a test drains or reads, which
 * makes the expected counts exact. Report tests parse the produced text as JSON, and the default
 * one also compares its raw layout. Log tests capture the "performance" category before creating
 * their manager.
 */
#include "jucecorvanelib/src/performance/PerformanceManagerImpl.h"
#include "jucecorvanelib/src/performance/PerformanceManagersThread.h"
#include "jucecorvanelib/src/performance/ScopedTimer.h"

#include "basictools/log/CLog.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>
#include <thread>
#include <unistd.h>

namespace
{

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::Performance;
using Corvane::CLog;
using Corvane::LogCapture;

// Sample count and rate together decide the audio history's capacity, so the callers choose both;
// the slot times are the same for every point.
AudioPoint Point(uint16_t samples, float rate, float total = 1.0f)
{
    AudioPoint point;
    point.mTotalMilliseconds = total;
    point.mSlotMicrosecondsPerSample = {0.5f, 0.25f, 0.0f, 0.0f};
    point.mNumSamples = samples;
    point.mSampleRate = rate;
    return point;
}

// Polls instead of sleeping for a fixed time, so a quick result ends the wait early. It gives up
// after 5000 sleeps of at least 1 ms each, about five seconds or more.
template <typename Condition>
bool WaitFor(Condition condition)
{
    for (int i = 0; i < 5000; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One more check, for a condition that came true during the last sleep.
    return condition();
}

/// The category and level columns of a captured line, up to its message.
std::string PerformanceColumns(int level)
{
    std::ostringstream columns;
    // The left alignment stays in force for the whole stream, but a width applies to the next item
    // only, so each column sets its own.
    columns << std::left << " | " << std::setw(CLog::kCategoryWidth) << "performance" << " | " << std::setw(7)
            << CLog::LevelName(level) << " | ";
    return columns.str();
}

// Parsing throws on malformed text, so each test calling this also checks that the report is valid
// JSON.
nlohmann::json Report(PerformanceManagerImpl& manager, const ReportOptions& options = {})
{
    return nlohmann::json::parse(manager.BuildReport(options));
}

// The result refers into the report passed in, which must outlive it. The path is not checked: on
// a const value, operator[] requires each key to be present.
const nlohmann::json& DataPoints(const nlohmann::json& report)
{
    return report["testSuites"][0]["tests"][0]["dataPoints"];
}

// Gives the first point of that name, or null. The pointer is into the report, so it ends with
// that object or with a new assignment to it.
const nlohmann::json* FindPoint(const nlohmann::json& report, const std::string& name)
{
    for (const nlohmann::json& point : DataPoints(report))
        if (point["name"] == name)
            return &point;
    return nullptr;
}

} // namespace

// With no drain thread and no reads, nothing leaves a queue, so the refusal comes exactly at the
// capacity of 4096. Filling the render queue after the audio queue is already full shows that each
// has its own room.
TEST(PerformanceQueues, TheFourThousandNinetySeventhUnreadPointIsRefused)
{
    PerformanceManagerImpl manager(false);
    for (size_t i = 0; i < 4096; ++i)
        ASSERT_TRUE(manager.PushAudioPoint(Point(64, 48000.0f)));
    EXPECT_FALSE(manager.PushAudioPoint(Point(64, 48000.0f)));
    RenderFrameStatistics frame;
    for (size_t i = 0; i < 4096; ++i)
        ASSERT_TRUE(manager.PushRenderFrame(frame));
    EXPECT_FALSE(manager.PushRenderFrame(frame));
    manager.Drain();
    // The drain has emptied the queue, so the refusal was temporary.
    EXPECT_TRUE(manager.PushAudioPoint(Point(64, 48000.0f)));
}

// The capacity is the number of blocks in one second: 44100 / 256 = 172.27, which gives 172. Of
// 300 drained points the newest 172 stay.
TEST(PerformanceQueues, DrainedPointsSizeTheHistoryToOneSecond)
{
    PerformanceManagerImpl manager(false);
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(manager.PushAudioPoint(Point(256, 44100.0f)));
    manager.Drain();
    // The first block resizes the ring, so one drain of many blocks keeps a whole second of them.
    EXPECT_EQ(manager.CopyAudioHistory(nullptr, 0), 172u);
    // The capacity at construction is 100, so 172 shows that the drained points resized it.
    EXPECT_EQ(manager.GetAudioHistoryCapacity(), 172u);
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(manager.PushAudioPoint(Point(256, 44100.0f)));
    manager.Drain();
    // Another 300 points push out older ones without changing the size.
    EXPECT_EQ(manager.CopyAudioHistory(nullptr, 0), 172u);

    // A sample count of 0 leaves the capacity alone.
    ASSERT_TRUE(manager.PushAudioPoint(Point(0, 44100.0f)));
    // The point itself is still stored, as the copy below shows; only the resizing is skipped,
    // since a count of 0 gives no blocks per second.
    manager.Drain();
    EXPECT_EQ(manager.GetAudioHistoryCapacity(), 172u);

    std::vector<AudioPoint> newest(3);
    // The return value is the number of points held, not the number copied: 172 although there is
    // room for 3. The copy takes the newest points, oldest first, so the point with 0 samples
    // lands in the last place.
    EXPECT_EQ(manager.CopyAudioHistory(newest.data(), newest.size()), 172u);
    EXPECT_EQ(newest[2].mNumSamples, 0);
    EXPECT_EQ(newest[1].mNumSamples, 256);
}

TEST(PerformanceNamedValues, UnitCountAndLookup)
{
    PerformanceManagerImpl manager(false);
    const char* unit = nullptr;
    float value = -1.0f;
    EXPECT_FALSE(manager.GetNamedValue("missing", unit, value));
    // A failed lookup leaves the caller's value as it was; -1 would reveal a write.
    EXPECT_EQ(value, -1.0f);

    manager.SetNamedValue("load", "seconds", 2.5f);
    ASSERT_TRUE(manager.GetNamedValue("load", unit, value));
    // Only two characters of a unit are kept, so "seconds" reads back as "se". The explicit length
    // keeps the test from relying on a terminator.
    EXPECT_EQ(std::string(unit, 2), "se");
    EXPECT_EQ(value, 2.5f);

    // Goes past the range of a 16-bit count. A wrapping one would end at 70000 - 65536 = 4464,
    // which still reads as set, so the loop of exactly 65536 further down is needed as well.
    for (int i = 0; i < 70000; ++i)
        manager.SetNamedValue("many", "ms", static_cast<float>(i));
    // Building the text leaves the named values in place even with the last flag set: the lookup
    // that follows still finds "many".
    const nlohmann::json report = Report(manager, {false, false, true, false, true});
    EXPECT_TRUE(manager.GetNamedValue("many", unit, value)); // a wrapped count of 0 would read as unset
    ASSERT_NE(FindPoint(report, "many"), nullptr);
    EXPECT_EQ((*FindPoint(report, "many"))["unit"], "ms");
    EXPECT_EQ((*FindPoint(report, "load"))["unit"], "se");
    // 65536 sets is where a wrapping count would come back to 0.
    for (int i = 0; i < 65536; ++i)
        manager.SetNamedValue("saturated", "ms", 7.0f);
    EXPECT_TRUE(manager.GetNamedValue("saturated", unit, value));
    EXPECT_EQ(value, 7.0f);

    manager.ClearNamedValues();
    EXPECT_FALSE(manager.GetNamedValue("load", unit, value));
}

// Only a frame with a real GPU time counts as the first paint. The frame without one and the frame
// with NaN must not use up the single chance, or the third frame would store nothing.
TEST(PerformanceRender, FirstOnscreenPaintOnce)
{
    PerformanceManagerImpl manager(false);
    RenderFrameStatistics frame;
    frame.mFrame = 3.0f;
    ASSERT_TRUE(manager.PushRenderFrame(frame)); // no GPU time yet
    const char* unit = nullptr;
    float first = 0.0f;
    EXPECT_FALSE(manager.GetNamedValue("First onscreen paint", unit, first));
    frame.mGpu = NAN;
    manager.PushRenderFrame(frame);
    EXPECT_FALSE(manager.GetNamedValue("First onscreen paint", unit, first));

    frame.mGpu = 1.0f;
    manager.PushRenderFrame(frame);
    // Available straight after the push, with no call to Drain in between.
    ASSERT_TRUE(manager.GetNamedValue("First onscreen paint", unit, first));
    EXPECT_EQ(std::string(unit, 1), "s");
    // Zero is accepted, as the elapsed time may be very short.
    EXPECT_GE(first, 0.0f);
    // The pause makes a value taken again on the next frame differ from the first one, so the
    // equality below would fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    manager.PushRenderFrame(frame);
    float again = 0.0f;
    ASSERT_TRUE(manager.GetNamedValue("First onscreen paint", unit, again));
    EXPECT_EQ(again, first);

    manager.Drain();
    // The copy takes no maximum count, so the buffer must hold a full render history, which keeps
    // its capacity of 100.
    std::vector<RenderFrameStatistics> history(PerformanceManagerImpl::kHistoryCapacity);
    // All four frames are in the history, including the two that did not count as a paint.
    EXPECT_EQ(manager.CopyRenderHistory(history.data()), 4u);
}

// The mean of 1, 2 and 6 is 9 / 3 = 3, which differs from the median of 2, so the two cannot be
// confused.
TEST(PerformanceStatistics, MinMaxMeanOverTheHistory)
{
    PerformanceManagerImpl manager(false);
    manager.SetStatisticsEnabled(true);
    for (float total : {1.0f, 2.0f, 6.0f})
        manager.PushAudioPoint(Point(512, 48000.0f, total));
    manager.Drain();
    manager.UpdateStatistics();
    const MinMaxMean statistics = manager.GetAudioStatistics();
    EXPECT_EQ(statistics.mMin[0], 1.0f);
    EXPECT_EQ(statistics.mMax[0], 6.0f);
    EXPECT_FLOAT_EQ(statistics.mMean[0], 3.0f);
    // Words 5 and 6 stay 0 although every point carries a sample count and a rate.
    EXPECT_EQ(statistics.mMean[5], 0.0f);
    EXPECT_EQ(statistics.mMean[6], 0.0f);
}

// Gives each word its own values, so a swapped or skipped word shows up. The statistics are read
// before enabling, while enabled and after disabling again.
TEST(PerformanceStatistics, EveryWordOfBothHistoriesAndOnlyWhileEnabled)
{
    PerformanceManagerImpl manager(false);
    // Word w of frame i holds (i + 1) * (w + 1): min (w + 1), max 3 (w + 1), mean 2 (w + 1).
    for (int i = 0; i < 3; ++i)
    {
        const float f = static_cast<float>(i + 1);
        // Filled by position, so the order of the members in the frame type decides which word
        // gets which value.
        manager.PushRenderFrame({f, 2 * f, 3 * f, 4 * f, 5 * f, 6 * f, 7 * f});
        AudioPoint point;
        point.mTotalMilliseconds = f;
        point.mSlotMicrosecondsPerSample = {2 * f, 3 * f, 4 * f, 5 * f};
        point.mNumSamples = 512;
        point.mSampleRate = 48000.0f;
        manager.PushAudioPoint(point);
    }
    manager.Drain();

    // Disabled (as built): the statistics stay at 0.
    manager.UpdateStatistics();
    // The records are already in the histories here, so zeros can only mean that the calculation
    // was skipped, not that there was no data.
    for (const MinMaxMean& untouched : {manager.GetRenderStatistics(), manager.GetAudioStatistics()})
        for (size_t word = 0; word < 7; ++word)
        {
            EXPECT_EQ(untouched.mMin[word], 0.0f) << word;
            EXPECT_EQ(untouched.mMax[word], 0.0f) << word;
            EXPECT_EQ(untouched.mMean[word], 0.0f) << word;
        }

    manager.SetStatisticsEnabled(true);
    // Nothing calls UpdateStatistics after the enabling, so the read itself must refresh the
    // values.
    const MinMaxMean render = manager.GetRenderStatistics();
    const MinMaxMean audio = manager.GetAudioStatistics();
    for (size_t word = 0; word < 7; ++word)
    {
        const float base = static_cast<float>(word + 1);
        EXPECT_EQ(render.mMin[word], base) << word;
        EXPECT_EQ(render.mMax[word], 3 * base) << word;
        EXPECT_FLOAT_EQ(render.mMean[word], 2 * base) << word;
        // The audio side computes words 0 to 4 only.
        const float expected = word < 5 ? base : 0.0f;
        EXPECT_EQ(audio.mMin[word], expected) << word;
        EXPECT_EQ(audio.mMax[word], word < 5 ? 3 * base : 0.0f) << word;
        EXPECT_FLOAT_EQ(audio.mMean[word], 2 * expected) << word;
    }

    // Disabled again: new frames leave the last statistics as they were.
    manager.SetStatisticsEnabled(false);
    manager.PushRenderFrame({100, 100, 100, 100, 100, 100, 100});
    manager.Drain();
    manager.UpdateStatistics();
    // 21 is 3 * 7, the old maximum of the last word; the frame of 100s would have raised it.
    EXPECT_EQ(manager.GetRenderStatistics().mMax[6], 21.0f);
    // Disabling stops the statistics but not the history, which now holds the fourth frame. With a
    // null buffer the call only returns the count.
    EXPECT_EQ(manager.CopyRenderHistory(nullptr), 4u);
}

// Fixes the default report of a manager that has received nothing, first by its parsed content and
// then by its exact text.
TEST(PerformanceReport, DefaultReportLayout)
{
    PerformanceManagerImpl manager(false);
    const std::string text = manager.BuildReport({});
    const nlohmann::json report = nlohmann::json::parse(text);
    EXPECT_EQ(report["testSuites"][0]["name"], "Tessaro3");
    EXPECT_EQ(report["testSuites"][0]["tests"][0]["name"], "Unnamed");
    EXPECT_EQ(report["testSuites"][0]["date"].get<std::string>().size(), 15u);
    // The default report has no audio points, while render points such as "GPU" appear even
    // without frames, with an empty list of values.
    EXPECT_EQ(FindPoint(report, "AudioProcessing:total time"), nullptr);
    ASSERT_NE(FindPoint(report, "GPU"), nullptr);
    EXPECT_TRUE((*FindPoint(report, "GPU"))["values"].empty());
    ASSERT_NE(FindPoint(report, "Peak memory"), nullptr);
    EXPECT_GT((*FindPoint(report, "Peak memory"))["values"][0].get<double>(), 0.0);
    EXPECT_EQ(DataPoints(report).size(), 7u);

    // The text layout: the second point's line begins with the comma and its indentation.
    EXPECT_EQ(text.rfind("{\n  \"testSuites\": [\n    {\n      \"name\": \"Tessaro3\",\n", 0), 0u);
    EXPECT_NE(text.find("          \"dataPoints\": [\n            {\n              \"name\": \""), std::string::npos);
    EXPECT_NE(text.find("            }\n,            {\n"), std::string::npos);
    EXPECT_NE(text.find("\"values\":[]\n"), std::string::npos);
    const std::string footer = "          ]\n        }\n      ]\n    }\n  ]\n}\n";
    // Compares the end of the text including its final newline, which the parser would not notice.
    EXPECT_EQ(text.substr(text.size() - footer.size()), footer);
}

// Quotes and backslashes in value names and in the recording name must survive the trip through
// the parser unchanged.
TEST(PerformanceReport, OnlyNamedPointsAndEscaping)
{
    PerformanceManagerImpl manager(false);
    manager.SetNamedValue("Load 'My \"best\" \\ preset' Step 2", "ms", 12.0f);
    // JSON has no NaN, so this value must come out as null for the report to stay parseable.
    manager.SetNamedValue("broken", "ms", NAN);
    // A recording without any points still gives the report its name.
    manager.StartRecording("take \"1\"");
    manager.StopRecording();
    // "only_named_dps": named on, audio and render off.
    const nlohmann::json report = Report(manager, {false, false, true, false, true});
    EXPECT_EQ(report["testSuites"][0]["tests"][0]["name"], "take \"1\"");
    const nlohmann::json* quoted = FindPoint(report, "Load 'My \"best\" \\ preset' Step 2");
    ASSERT_NE(quoted, nullptr);
    EXPECT_EQ((*quoted)["values"][0], 12.0);
    ASSERT_NE(FindPoint(report, "broken"), nullptr);
    EXPECT_TRUE((*FindPoint(report, "broken"))["values"][0].is_null());
    EXPECT_EQ(FindPoint(report, "RenderFrame"), nullptr);
    EXPECT_EQ(DataPoints(report).size(), 3u); // two named values and "Peak memory"
}

// Follows the recording's name and content over several takes, and the way equal sample counts are
// merged.
TEST(PerformanceReport, RecordingsAndNumSamples)
{
    PerformanceManagerImpl manager(false);
    manager.StopRecording(); // warning only
    EXPECT_EQ(Report(manager)["testSuites"][0]["tests"][0]["name"], "Unnamed");

    manager.StartRecording("first");
    manager.PushAudioPoint(Point(128, 48000.0f));
    manager.Drain();
    manager.StartRecording("second"); // discards the first recording
    manager.PushAudioPoint(Point(128, 48000.0f));
    manager.PushAudioPoint(Point(128, 48000.0f));
    manager.Drain();
    manager.StopRecording();
    nlohmann::json report = Report(manager, {true, true, true, false, false});
    // Two values and not three: the point from "first" went with the discarded recording.
    EXPECT_EQ((*FindPoint(report, "AudioProcessing:total time"))["values"].size(), 2u);
    EXPECT_EQ(report["testSuites"][0]["tests"][0]["name"], "second");
    // Both points have 128 samples, so the list shrinks to a single entry; the "mixed" take below
    // has 128 and 64 and keeps one entry per point.
    EXPECT_EQ((*FindPoint(report, "AudioProcessing:NumSamples"))["values"], nlohmann::json::array({128}));

    manager.StartRecording("mixed");
    manager.PushAudioPoint(Point(128, 48000.0f));
    manager.PushAudioPoint(Point(64, 48000.0f));
    manager.Drain();
    manager.StopRecording();
    report = Report(manager, {true, true, true, false, true});
    EXPECT_EQ((*FindPoint(report, "AudioProcessing:NumSamples"))["values"], nlohmann::json::array({128, 64}));
    // clearAfter drops the recording and its name.
    manager.WriteReport("", {true, true, true, false, true});
    EXPECT_EQ(Report(manager)["testSuites"][0]["tests"][0]["name"], "Unnamed");
}

TEST(PerformanceReport, WritesTheFile)
{
    PerformanceManagerImpl manager(false);
    // The process id keeps test processes running at the same time from writing to one file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("perflog_" + std::to_string(getpid()) + ".json");
    manager.SetNamedValue("x", "ms", 1.0f);
    manager.WriteReport(file.string(), {});
    std::ifstream in(file);
    EXPECT_NO_THROW(nlohmann::json::parse(in));
    std::filesystem::remove(file);
    manager.WriteReport("/nonexistent-folder/perflog.json", {}); // logged, nothing thrown
}

// The fourth flag chooses the source. Recorded points enter the history too, so the history has 3
// + 2 = 5 values and the recording only the 2 pushed while it ran.
TEST(PerformanceReport, IgnoringTheRecordingReportsTheHistory)
{
    PerformanceManagerImpl manager(false);
    for (int i = 0; i < 3; ++i)
        manager.PushAudioPoint(Point(128, 48000.0f));
    manager.Drain();
    manager.StartRecording("take");
    manager.PushAudioPoint(Point(128, 48000.0f));
    manager.PushAudioPoint(Point(128, 48000.0f));
    manager.Drain();
    manager.StopRecording();
    const nlohmann::json history = Report(manager, {true, false, false, true, false});
    EXPECT_EQ((*FindPoint(history, "AudioProcessing:total time"))["values"].size(), 5u);
    const nlohmann::json recording = Report(manager, {true, false, false, false, false});
    EXPECT_EQ((*FindPoint(recording, "AudioProcessing:total time"))["values"].size(), 2u);
}

// The captured log is shared by all steps, so their order matters: line counts are compared before
// and after a step, and the log is cleared ahead of the dump.
TEST(PerformanceReport, RecordingMisusesFailedWritesAndDumpsAreLogged)
{
    LogCapture log({"performance"});
    PerformanceManagerImpl manager(false);
    manager.StopRecording();
    EXPECT_TRUE(log.HasMessage("performance", CLog::kWarning, "Stopped recording, but no recording was started."));
    const std::size_t before = log.LineCount();
    manager.StartRecording("first");
    EXPECT_EQ(log.LineCount(), before); // nothing to discard yet
    // "first" has no points, but it is still running, and that alone brings the warning.
    manager.StartRecording("second");
    EXPECT_TRUE(log.HasMessage(
        "performance", CLog::kWarning,
        "Starting a new recording while another was active. Discarding previous with name:first"));
    manager.StopRecording();

    manager.WriteReport("/nonexistent-folder/perflog.json", {});
    EXPECT_TRUE(log.HasMessage("performance", CLog::kError,
                               "Failed to open file for write:/nonexistent-folder/perflog.json"));

    log.Clear();
    // With an empty path the report goes to the log as a notice instead of to a file.
    manager.WriteReport("", {true, true, true, false, false});
    const std::vector<std::string> lines = log.Lines();
    // The whole report is one captured entry despite its line breaks, so everything after the
    // heading can be parsed as JSON.
    ASSERT_EQ(lines.size(), 1u);
    const std::string head = PerformanceColumns(CLog::kNotice) + "Stats dump:\n";
    const std::size_t start = lines[0].find(head);
    ASSERT_NE(start, std::string::npos) << lines[0];
    const nlohmann::json dumped = nlohmann::json::parse(lines[0].substr(start + head.size()));
    EXPECT_EQ(dumped["testSuites"][0]["tests"][0]["name"], "Unnamed") << "the failed write above cleared the take";
}

// The reserve of 1048576 records is reached after 256 batches of 4096. Each check at the top of
// the loop still expects no warning; the drain of the last batch, which fills the reserve exactly,
// logs the first.
TEST(PerformanceReport, AFullRecordingReserveIsReportedOncePerDrain)
{
    LogCapture log({"performance"});
    PerformanceManagerImpl manager(false);
    const std::string warning =
        "Reserve size was reached for recording. Recording is too long and will cause a reallocation.";
    manager.StartRecording("long");
    // Equal to the queue capacity, so each batch fits and the drain after it makes room for the
    // next. A larger batch would lose points and the reserve would not be reached.
    constexpr size_t kBatch = 4096;
    for (size_t pushed = 0; pushed < PerformanceManagerImpl::kRecordingReserve; pushed += kBatch)
    {
        EXPECT_EQ(log.CountMessage("performance", CLog::kWarning, warning), 0u) << pushed;
        for (size_t i = 0; i < kBatch; ++i)
            manager.PushAudioPoint(Point(128, 48000.0f));
        manager.Drain();
    }
    EXPECT_EQ(log.CountMessage("performance", CLog::kWarning, warning), 1u);
    manager.Drain(); // nothing moved: no second line
    EXPECT_EQ(log.CountMessage("performance", CLog::kWarning, warning), 1u);
    // Once the reserve is used up, a single further point is enough for another warning.
    manager.PushAudioPoint(Point(128, 48000.0f));
    manager.Drain();
    EXPECT_EQ(log.CountMessage("performance", CLog::kWarning, warning), 2u);
}

// Needs no other registered manager alive in the process, since the thread stops only when the
// registry becomes empty.
TEST(PerformanceThread, StopsWithTheLastManagerAndRestarts)
{
    {
        PerformanceManagerImpl manager;
        // The flag is set by the thread's own loop, so it may still be false just after
        // construction.
        EXPECT_TRUE(WaitFor([&] { return manager.IsDrainThreadRunning(); }));
        EXPECT_TRUE(manager.IsCapturing());
        manager.PushAudioPoint(Point(512, 48000.0f));
        // The count drains the queue itself, so this holds even if the drain thread has not
        // touched the point.
        EXPECT_TRUE(WaitFor([&] { return manager.CopyAudioHistory(nullptr, 0) == 1; }));
    }
    // No waiting is needed: the destructor of the last manager returns only after the thread has
    // ended, and the loop clears the flag on its way out.
    EXPECT_FALSE(PerformanceManagersThread::GetInstance().IsRunning());
    PerformanceManagerImpl again;
    EXPECT_TRUE(WaitFor([&] { return again.IsDrainThreadRunning(); }));
}

// First stays below the wake level of 1024 records, then goes past it, to show both that the
// thread keeps sleeping and that it drains when needed.
TEST(PerformanceThread, SleepsUntilAQueueFillsAndReadersSeeEveryRecord)
{
    PerformanceManagerImpl manager;
    PerformanceManagersThread& thread = PerformanceManagersThread::GetInstance();
    ASSERT_TRUE(WaitFor([&] { return thread.IsWaitingForRecords(); }));

    // A few records leave the thread asleep; a reader drains them itself.
    for (size_t i = 0; i < 10; ++i)
    {
        ASSERT_TRUE(manager.PushAudioPoint(Point(64, 48000.0f)));
        ASSERT_TRUE(manager.PushRenderFrame(RenderFrameStatistics{}));
    }
    // Gives a wrongly woken thread time to show itself before the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(thread.IsWaitingForRecords());
    EXPECT_EQ(manager.CopyAudioHistory(nullptr, 0), 10u);
    EXPECT_EQ(manager.CopyRenderHistory(nullptr), 10u);

    // Queues filling with no reader: the thread drains them, so each takes a queue's worth
    // after another, and the history keeps one second of them (48000 / 64 = 750).
    for (int round = 0; round < 2; ++round)
    {
        // Counts accepted points only. A refused push ends the inner loop, and the next try comes
        // a millisecond later. The second round can finish only if the thread has made room,
        // because nothing here reads or drains between the rounds.
        size_t pushed = 0;
        EXPECT_TRUE(WaitFor([&] {
            while (pushed < PerformanceManagerImpl::kQueueCapacity && manager.PushAudioPoint(Point(64, 48000.0f)))
                ++pushed;
            return pushed == PerformanceManagerImpl::kQueueCapacity;
        }));
    }
    EXPECT_EQ(manager.CopyAudioHistory(nullptr, 0), 750u);
}

// The timer's destructor asks for the elapsed time again and hands that to the recorder. Since the
// first query fixed it, the recorder gets the same number; a fresh reading would include the
// second sleep and come to 6 ms or more.
TEST(PerformanceScopedTimer, FeedsTheRecorderTheLatchedWholeMilliseconds)
{
    PerformanceManagerImpl manager(false);
    int64_t first = -1;
    {
        ScopedTimer timer("BaseController::createView", &manager);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        first = timer.GetElapsed();
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        EXPECT_EQ(timer.GetElapsed(), first); // latched by the first query
    }
    EXPECT_GE(first, 3);
    const char* unit = nullptr;
    float value = 0.0f;
    // The lookup comes after the inner scope because the value is stored only when the timer is
    // destroyed.
    ASSERT_TRUE(manager.GetNamedValue("BaseController::createView", unit, value));
    EXPECT_EQ(std::string(unit, 2), "ms");
    EXPECT_EQ(value, static_cast<float>(first));
}
