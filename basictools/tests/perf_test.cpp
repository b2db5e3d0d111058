/*
 * Exercises performance measuring from settings text to printed report. Configuration lines become
 * a table, the environment overrides that table, and the resulting settings shape the probes.
 * Probes record nanosecond durations into one of two buffers selected by a shared index; a test
 * flips the index and then reads the report from the buffer just filled. Most expected reports are
 * compared character for character, so the measures are chosen to give exact averages, bar heights
 * and padding. The logger tests add lifetime rules: each probe holds a reference to the single
 * logger, and the last release ends it.
 */
#include "basictools/perf/PerfLogger.h"
#include "basictools/perf/PerfProbe.h"
#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/ThreadSwitches.h"

#include "helpers/TempTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

using namespace Corvane;

namespace
{
// A setting missing from this list would keep the value of the machine running the tests, so a new
// variable read by the logger belongs here too.
const char* const kSettingNames[] = {"PERF_LOGGER",       "PERF_LOGGER_COLOR",  "PERF_HISTO",
                                     "PERF_HISTO_HEIGHT", "PERF_HISTO_NB_BARS", "PERF_HISTO_CHARSET",
                                     "PERF_HISTO_MIN",    "PERF_HISTO_MAX"};

/// Clears every performance-logger variable for the test and restores them afterwards.
class PerfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Passing nullopt leaves the variable unset rather than empty. The difference matters,
        // because a variable set to an empty string still overrides the file, as the
        // EmptyEnvironmentWinsToo case shows.
        for (const char* name : kSettingNames)
            mEnvironment.push_back(std::make_unique<ScopedEnv>(name, std::nullopt));
    }
    // Writes straight to the process environment and undoes nothing itself: cleaning up relies on
    // the ScopedEnv objects made in SetUp, so a name outside kSettingNames would leak into later
    // tests. The last argument lets it overwrite an existing value.
    void SetEnv(const char* name, const char* value) { setenv(name, value, 1); }

    // Lives as long as the fixture object, so the variables are put back after TearDown, when the
    // fixture is destroyed.
    std::vector<std::unique_ptr<ScopedEnv>> mEnvironment;
};

PerfConfTable Read(const std::string& text)
{
    std::istringstream in(text);
    return ReadPerfConf(in);
}

/// A probe on its own buffer index, so a test decides which buffer is written and reported.
struct ProbeOnOwnIndex
{
    // Taking the address of index is valid here because index is declared, and so constructed,
    // before probe. Swapping the two members would hand the probe an object not yet alive.
    explicit ProbeOnOwnIndex(const std::vector<std::string>& names) : probe(names, &index, true) {}
    /// Makes the buffer written so far the one that reports read.
    void Flip() { index.store(1 - index.load()); }
    // Returns the text and keeps the result of PrintReport in printed, so a test can check both
    // from one call. The width is the column the probe names are padded to.
    std::string Report(bool colours, std::size_t width)
    {
        std::ostringstream out;
        printed = probe.PrintReport(out, colours, width);
        return out.str();
    }
    // Must stay above probe: members are destroyed in reverse order, so the probe that holds this
    // address goes first.
    std::atomic<int> index{0};
    PerfProbe probe;
    bool printed = false;
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Settings

TEST(PerfConf, ReadsPerfLinesOfLogConf)
{
    const PerfConfTable table = Read("OutputFile app.log\n"
                                     "gui debug\n"
                                     "PERF_HISTO \"callback\" // the audio callback\n"
                                     "PERF_LOGGER 1# on\n"
                                     "PERF_HISTO_MIN 10us/low\n"
                                     "PERF_HISTO_MAX 2 ms\n"
                                     "  PERF_HISTO_CHARSET\t Ascii\r\n"
                                     "PERF_HISTO_HEIGHT \"unterminated value\n"
                                     "#PERF_HISTO_NB_BARS 3\n"
                                     "/PERF_HISTO_NB_BARS 3\n"
                                     "PERF 7\n"
                                     "PERF_LOGGER_COLOR 1\n"
                                     "PERF_LOGGER_COLOR 0\n"
                                     "PERF_EMPTY\n");
    // A bare value stops at a blank, a # or a /, so "1# on" gives 1 and "10us/low" gives 10us. For
    // the same reason "2 ms" gives only 2 and loses its unit; a value with blanks needs quotes. A
    // missing closing quote takes the rest of the line, the later of two equal keys wins, and a
    // key without value is kept with an empty string. "PERF 7" is dropped because the underscore
    // is part of the prefix.
    const PerfConfTable expected = {
        {"PERF_HISTO", "callback"},      {"PERF_LOGGER", "1"},
        {"PERF_HISTO_MIN", "10us"},      {"PERF_HISTO_MAX", "2"},
        {"PERF_HISTO_CHARSET", "Ascii"}, {"PERF_HISTO_HEIGHT", "unterminated value"},
        {"PERF_LOGGER_COLOR", "0"},      {"PERF_EMPTY", ""}};
    EXPECT_EQ(table, expected);
}

TEST(PerfConf, ParseDuration)
{
    struct Case
    {
        double number;
        const char* unit;
        std::optional<std::int64_t> result;
    };
    // The limit is the signed 64-bit nanosecond count, about 9.22e18. So 9.2e9 s, which is 9.2e18
    // ns, still fits, while 9.3e9 s does not; 1e19 is too large even before any scaling.
    // Truncation acts on the number in its own unit: 1.5 ms becomes 1 ms, not 1500000 ns.
    const Case cases[] = {
        {5, "ns", 5},
        {5, "us", 5000},
        {1.5, "ms", 1000000}, // truncated before scaling
        {2, "s", 2000000000},
        {10, "min", std::nullopt},
        {10, "", std::nullopt},
        {1e19, "ns", std::nullopt},
        {1e10, "s", std::nullopt},
        {9.3e9, "s", std::nullopt},
        {9.2e9, "s", 9200000000000000000},
        {-3, "us", -3000},
    };
    for (const Case& c : cases)
    {
        // The rejected cases print an error; capturing it keeps the test output readable. The
        // message texts are compared separately after the loop.
        testing::internal::CaptureStdout();
        EXPECT_EQ(ParseDuration(c.number, c.unit), c.result) << c.number << c.unit;
        testing::internal::GetCapturedStdout();
    }
    testing::internal::CaptureStdout();
    // The return value is ignored on purpose of the check: only the message counts here, with the
    // number in the stream's default form, 1e+19, directly followed by its unit.
    ParseDuration(1e19, "ms");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "PerfLogger error: 1e+19ms is too big for a measure duration.\n");
    testing::internal::CaptureStdout();
    ParseDuration(10, "min");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX "
                                                      "must have one of these units: %, ns, us, ms, s.\n");
}

// A host may set a locale with a decimal comma: the ranges still read with a point.
TEST_F(PerfTest, HistogramRangesReadTheDecimalPointWhateverTheLocale)
{
    // Copied into a string at once, since the pointer returned by setlocale may be overwritten by
    // the next call.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // A failed setlocale leaves the locale as it was, so skipping here needs no restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.utf8") == nullptr)
        GTEST_SKIP() << "no de_DE.utf8 locale on this machine";
    PerfLoggerConf conf;
    testing::internal::CaptureStdout();
    conf.ApplyConf({{"PERF_HISTO", "callback"}, {"PERF_HISTO_MIN", "0.5us"}, {"PERF_HISTO_MAX", "2.5ms"}});
    const std::string printed = testing::internal::GetCapturedStdout();
    PerfLoggerConf load;
    testing::internal::CaptureStdout();
    // Percentages keep their fraction, unlike durations, so 12.5% must come out as 0.125. This is
    // the part that shows the digits after the point were really read.
    load.ApplyConf({{"PERF_HISTO", "callback"}, {"PERF_HISTO_MIN", "12.5%"}, {"PERF_HISTO_MAX", "50%"}});
    const std::string loadPrinted = testing::internal::GetCapturedStdout();
    // Restored before the checks, because the locale belongs to the whole process and would affect
    // the tests that follow.
    std::setlocale(LC_NUMERIC, previous.c_str());
    // The empty output carries the proof for durations. 0.5us truncates to 0 and 2.5ms to 2 ms, so
    // a read that stopped at the point would give the same numbers, but would leave ".5us" as the
    // unit.
    EXPECT_EQ(printed, "");
    EXPECT_EQ(conf.histogram.durationMin, 0);
    EXPECT_EQ(conf.histogram.durationMax, 2000000);
    EXPECT_EQ(loadPrinted, "");
    EXPECT_FLOAT_EQ(load.histogram.loadMin, 0.125f);
    EXPECT_FLOAT_EQ(load.histogram.loadMax, 0.5f);
}

// One row of the precedence test: what the environment holds, what the file table holds, and what
// the configuration must look like afterwards.
struct ApplyCase
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> environment;
    PerfConfTable table;
    std::function<void(const PerfLoggerConf&)> check;
    // Defaults to no output, so a row that names no message also checks that its settings are
    // accepted silently.
    const char* printed = "";
};

// Inherits the cleared environment along with the parameter, so a row sees just the variables it
// lists itself.
class PerfApplyConf : public PerfTest, public ::testing::WithParamInterface<ApplyCase>
{
};

TEST_P(PerfApplyConf, Precedence)
{
    const ApplyCase& c = GetParam();
    // Must happen before ApplyConf, which merges the environment with the table it is given.
    for (const auto& [name, value] : c.environment)
        SetEnv(name, value);
    PerfLoggerConf conf;
    testing::internal::CaptureStdout();
    conf.ApplyConf(c.table);
    const std::string printed = testing::internal::GetCapturedStdout();
    c.check(conf);
    EXPECT_EQ(printed, c.printed);
}

// The smallest table that gives a histogram without an error: a name and both ends of the range.
// Rows extend or override it through With.
const PerfConfTable kHisto = {
    {"PERF_HISTO", "callback"}, {"PERF_HISTO_MIN", "0us"}, {"PERF_HISTO_MAX", "1ms"}};

// Takes the first table by value, so kHisto itself is never changed. An entry in the second table
// replaces one with the same key: a new PERF_HISTO_MAX takes the place of 1ms.
PerfConfTable With(PerfConfTable table, const PerfConfTable& more)
{
    for (const auto& [key, value] : more)
        table[key] = value;
    return table;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PerfApplyConf,
    ::testing::Values(
        ApplyCase{"Defaults",
                  {},
                  {},
                  [](const PerfLoggerConf& c)
                  {
                      // With nothing set, ApplyConf must leave these values untouched. Later rows
                      // rely on them as fallbacks, above all the 10 bars and the range from 0 to
                      // 1000000 ns.
                      EXPECT_FALSE(c.enabled);
                      EXPECT_TRUE(c.colors);
                      EXPECT_EQ(c.histoName, "");
                      EXPECT_EQ(c.histogram.nbBars, 10);
                      EXPECT_EQ(c.histogram.height, 4);
                      EXPECT_EQ(c.histogram.durationMin, 0);
                      EXPECT_EQ(c.histogram.durationMax, 1000000);
                      EXPECT_EQ(c.histogram.loadMin, 0.0f);
                      EXPECT_EQ(c.histogram.loadMax, 100.0f);
                      EXPECT_EQ(c.histogram.charset, kPerfCharsetFillBlock);
                      EXPECT_EQ(c.reportPeriodMs, 2000);
                  }},
        ApplyCase{"OnlyOneEnables",
                  {{"PERF_LOGGER", "true"}},
                  {{"PERF_LOGGER", "1"}},
                  [](const PerfLoggerConf& c) { EXPECT_FALSE(c.enabled); }},
        ApplyCase{"FileEnables",
                  {},
                  {{"PERF_LOGGER", "1"}, {"PERF_LOGGER_COLOR", ""}},
                  [](const PerfLoggerConf& c)
                  {
                      // The string 1 enables the logger, whereas "true" does not, as the row
                      // before shows. An empty colour value leaves colours on.
                      EXPECT_TRUE(c.enabled);
                      EXPECT_TRUE(c.colors);
                  }},
        ApplyCase{"EmptyEnvironmentWinsToo",
                  {{"PERF_LOGGER", ""}, {"PERF_LOGGER_COLOR", "0"}},
                  {{"PERF_LOGGER", "1"}},
                  [](const PerfLoggerConf& c)
                  {
                      // A variable that exists but is empty hides the 1 in the file, so the logger
                      // stays off. Testing for a non-empty variable instead of an existing one
                      // would break this.
                      EXPECT_FALSE(c.enabled);
                      EXPECT_FALSE(c.colors);
                  }},
        ApplyCase{"EnvironmentBarsOverFile",
                  {{"PERF_HISTO_NB_BARS", "5"}},
                  With(kHisto, {{"PERF_HISTO_NB_BARS", "8"}}),
                  [](const PerfLoggerConf& c)
                  {
                      // The override works per setting: the bars come from the environment, 5
                      // instead of 8, while the name and the 1ms maximum still come from the
                      // table.
                      EXPECT_EQ(c.histoName, "callback");
                      EXPECT_EQ(c.histogram.nbBars, 5);
                      EXPECT_EQ(c.histogram.durationMax, 1000000);
                  }},
        ApplyCase{"NoHistogramKeepsDefaults",
                  {{"PERF_HISTO_NB_BARS", "5"}},
                  {{"PERF_HISTO_MIN", "1ms"}},
                  [](const PerfLoggerConf& c)
                  {
                      // Without PERF_HISTO the other histogram settings are ignored, wherever they
                      // come from: neither the 5 bars nor the 1ms minimum arrives.
                      EXPECT_EQ(c.histogram.nbBars, 10);
                      EXPECT_EQ(c.histogram.durationMin, 0);
                  }},
        ApplyCase{"CharsetsAndHeight",
                  {{"PERF_HISTO_CHARSET", "Shaded"}},
                  With(kHisto, {{"PERF_HISTO_HEIGHT", "7rows"}}),
                  [](const PerfLoggerConf& c)
                  {
                      // The height is read from the leading digits, so "7rows" gives 7 without an
                      // error.
                      EXPECT_EQ(c.histogram.charset, kPerfCharsetShaded);
                      EXPECT_EQ(c.histogram.height, 7);
                  }},
        ApplyCase{"UnknownCharset",
                  {},
                  With(kHisto, {{"PERF_HISTO_CHARSET", "Blocks"}}),
                  [](const PerfLoggerConf& c) { EXPECT_EQ(c.histogram.charset, kPerfCharsetFillBlock); },
                  "PerfLogger error: unknown PERF_HISTO_CHARSET : Blocks\n"},
        ApplyCase{
            "RangeRequired",
            {},
            {{"PERF_HISTO", "callback"}, {"PERF_HISTO_MIN", "5us"}},
            [](const PerfLoggerConf& c)
            {
                // With one end missing, the other is dropped as well: durationMin stays 0, not
                // 5000. The load range becomes 0 to 1, which differs from the default maximum of
                // 100 seen in the first row.
                EXPECT_EQ(c.histogram.loadMin, 0.0f);
                EXPECT_EQ(c.histogram.loadMax, 1.0f);
                EXPECT_EQ(c.histogram.durationMin, 0);
                EXPECT_EQ(c.histogram.durationMax, 1000000);
            },
            "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX are required if PERF_HISTO is not empty.\n"},
        ApplyCase{"LoadRange",
                  {{"PERF_HISTO_MAX", "80%"}},
                  With(kHisto, {{"PERF_HISTO_MIN", "10%"}}),
                  [](const PerfLoggerConf& c)
                  {
                      // The two ends may come from different sources, here the minimum from the
                      // table and the maximum from the environment. They are compared after
                      // merging, so the 1ms in kHisto is already hidden and causes no unit error.
                      EXPECT_FLOAT_EQ(c.histogram.loadMin, 0.1f);
                      EXPECT_FLOAT_EQ(c.histogram.loadMax, 0.8f);
                      EXPECT_EQ(c.histogram.durationMax, 1000000);
                  }},
        ApplyCase{"MixedUnits",
                  {},
                  With(kHisto, {{"PERF_HISTO_MIN", "10%"}, {"PERF_HISTO_MAX", "2ms"}}),
                  [](const PerfLoggerConf& c)
                  {
                      // The minimum's unit decides the kind of range. The 10% is kept, and the
                      // maximum in milliseconds is rejected, leaving the load maximum at 1.0.
                      EXPECT_FLOAT_EQ(c.histogram.loadMin, 0.1f);
                      EXPECT_FLOAT_EQ(c.histogram.loadMax, 1.0f);
                  },
                  "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX must have the same unit.\n"},
        ApplyCase{"DurationRange",
                  {},
                  With(kHisto, {{"PERF_HISTO_MIN", "2ms"}, {"PERF_HISTO_MAX", "1.5s"}}),
                  [](const PerfLoggerConf& c)
                  {
                      // The fraction is cut before scaling, so 1.5s becomes 1 s, that is
                      // 1000000000 ns.
                      EXPECT_EQ(c.histogram.durationMin, 2000000);
                      EXPECT_EQ(c.histogram.durationMax, 1000000000);
                  }},
        ApplyCase{"UnknownUnitFallsBack",
                  {{"PERF_HISTO_MAX", "10 min"}},
                  With(kHisto, {{"PERF_HISTO_MIN", "1e30s"}}),
                  [](const PerfLoggerConf& c)
                  {
                      // Each end fails for its own reason and falls back to its default. The
                      // messages come in the order minimum, then maximum, and the blank in "10
                      // min" survives because environment values do not go through the file
                      // reader.
                      EXPECT_EQ(c.histogram.durationMin, 0);
                      EXPECT_EQ(c.histogram.durationMax, 1000000);
                  },
                  "PerfLogger error: 1e+30s is too big for a measure duration.\n"
                  "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX must have one of these units: %, ns, "
                  "us, ms, "
                  "s.\n"},
        ApplyCase{"BarsAndHeightAreClamped",
                  {{"PERF_HISTO_HEIGHT", "none"}},
                  With(kHisto, {{"PERF_HISTO_NB_BARS", "50"}}),
                  [](const PerfLoggerConf& c)
                  {
                      // Text without leading digits counts as 0 and is raised to 1; 50 bars are
                      // cut to 20. The messages quote the text as given, not the corrected number,
                      // with height reported before bars.
                      EXPECT_EQ(c.histogram.height, 1);
                      EXPECT_EQ(c.histogram.nbBars, 20);
                  },
                  "PerfLogger error: PERF_HISTO_HEIGHT must be at least 1 : none\n"
                  "PerfLogger error: PERF_HISTO_NB_BARS must be between 1 and 20 : 50\n"},
        ApplyCase{"NoBarsIsOneBar",
                  {{"PERF_HISTO_NB_BARS", "-4"}},
                  kHisto,
                  [](const PerfLoggerConf& c) { EXPECT_EQ(c.histogram.nbBars, 1); },
                  "PerfLogger error: PERF_HISTO_NB_BARS must be between 1 and 20 : -4\n"}),
    [](const ::testing::TestParamInfo<ApplyCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Recording and reports

class PerfReport : public PerfTest
{
};

// Covers both line formats: a datapoint without a budget reports microseconds, and one with a
// budget reports its load as a percentage of it.
TEST_F(PerfReport, DurationAndLoadLines)
{
    // "idle" is never measured and must not appear in the report. "process" is padded to the
    // requested width of 8, so the separators line up.
    ProbeOnOwnIndex p({"process", "callback", "idle"});
    p.probe.Record(0, 10000);
    p.probe.Record(0, 20999);
    p.probe.Record(0, 30000);
    p.probe.SetBudget(1, 1000000);
    p.probe.Record(1, 1200000);
    p.probe.Record(1, 500000);
    p.Flip();
    // The first average is 60999 / 3 = 20333 ns, printed as 20us since fractions of a microsecond
    // are cut. The second is 1700000 / 2 = 850000 ns against a budget of 1000000, so 85.0%; the
    // 120.0% measure alone counts as above 100%.
    EXPECT_EQ(p.Report(false, 8), "process | Avg: 20us, Min: 10us, Max: 30us, N: 3.\n"
                                  "callback| Avg: 85.0%, Min: 50.0%, Max: 120.0%. >100%: 1, N: 2.\n");
    EXPECT_TRUE(p.printed);
    EXPECT_EQ(p.Report(true, 8),
              "process | Avg: 20us, Min: 10us, Max: 30us, N: 3.\n"
              "\x1b[1;31mcallback\x1b[0m| Avg: 85.0%, Min: 50.0%, Max: \x1b[1;31m120.0\x1b[0m%. "
              ">100%: 1, N: 2.\n");

    // The reporting side resets the idle buffer before flipping back: a quiet period prints nothing.
    p.probe.ResetIdleBuffer();
    // The measures were all recorded before the first flip, so the buffer now read has received
    // none. The buffer going back into use was emptied just above; without that, its old measures
    // would mix with the next period's.
    p.Flip();
    EXPECT_EQ(p.Report(true, 8), "");
    EXPECT_FALSE(p.printed);
}

TEST_F(PerfReport, LoadColours)
{
    struct Case
    {
        std::int64_t measure;
        const char* line;
    };
    // The budget is 1000 ns, so the loads are 5%, 15%, 40% and 100%, one for each colour level.
    // The lowest level opens no colour but still writes the reset code. Exactly 100% is already
    // red, yet the overrun count stays 0 because it takes a load strictly above 100%.
    const Case cases[] = {
        {50, "cb\x1b[0m| Avg:  5.0%, Min:  5.0%, Max:  5.0\x1b[0m%. >100%: 0, N: 1.\n"},
        {150, "\x1b[1;32mcb\x1b[0m| Avg: 15.0%, Min: 15.0%, Max: \x1b[1;32m15.0\x1b[0m%. >100%: 0, N: 1.\n"},
        {400, "\x1b[1;33mcb\x1b[0m| Avg: 40.0%, Min: 40.0%, Max: \x1b[1;33m40.0\x1b[0m%. >100%: 0, N: 1.\n"},
        {1000,
         "\x1b[1;31mcb\x1b[0m| Avg: 100.0%, Min: 100.0%, Max: \x1b[1;31m100.0\x1b[0m%. >100%: 0, N: 1.\n"},
    };
    for (const Case& c : cases)
    {
        ProbeOnOwnIndex p({"cb"});
        p.probe.SetBudget(0, 1000);
        p.probe.Record(0, c.measure);
        p.Flip();
        EXPECT_EQ(p.Report(true, 2), c.line);
    }
}

TEST_F(PerfReport, MeasuringProtocol)
{
    ProbeOnOwnIndex p({"span"});
    // A reference into the probe, so the checks below see the fields change as the measuring calls
    // run.
    PerfProbe::Datapoint& datapoint = p.probe.GetDatapoint(0);
    p.probe.EndMeasure(0); // neither started nor accumulated: nothing recorded
    datapoint.accumulated = 7000;
    p.probe.EndMeasure(0); // accumulated only
    // Ending a measure consumes the accumulated time; left in place, it would be added again to
    // the next measure.
    EXPECT_EQ(datapoint.accumulated, 0);
    p.probe.BeginMeasure(0);
    EXPECT_NE(datapoint.start, 0);
    p.probe.EndMeasure(0);
    EXPECT_EQ(datapoint.start, 0);
    p.Flip();
    const std::string report = p.Report(false, 4);
    // Two measures: the accumulated one and the begin/end pair. The first EndMeasure found nothing
    // to record, so it must not count.
    EXPECT_NE(report.find("N: 2."), std::string::npos) << report;

    // Out-of-range datapoints are ignored.
    p.probe.Record(-1, 5);
    // The probe has a single datapoint, index 0, so 1 is the first index past the end.
    p.probe.Record(1, 5);
    p.probe.SetBudget(3, 5);
}

// Checks the drawing of a duration histogram whose four bars are 1000 ns wide and show 1, 2, 3 and
// 0 measures.
TEST_F(PerfReport, DurationHistogramGolden)
{
    ProbeOnOwnIndex p({"process"});
    PerfHistogramSettings settings;
    settings.nbBars = 4;
    settings.height = 4;
    settings.durationMin = 0;
    settings.durationMax = 4000;
    settings.charset = kPerfCharsetAscii;
    p.probe.ConfigureHistogram(0, settings);
    // Values sit on both sides of the bar edges: 1999 falls in bar 1 and 2000 in bar 2. The
    // maximum is exclusive, so 4000 goes to overflow, and -1 goes to underflow.
    for (std::int64_t measure : {500, 1500, 1999, 2000, 2500, 2999, 4000, -1})
        p.probe.Record(0, measure);
    EXPECT_EQ(p.probe.GetHistogramCount(PerfProbe::kOverflowCell), 1);
    EXPECT_EQ(p.probe.GetHistogramCount(PerfProbe::kUnderflowCell), 1);
    p.Flip();
    // The largest cell holds 3 and the height is 4: three rows.
    EXPECT_EQ(p.Report(false, 7), "process| Avg: 1us, Min: 0us, Max: 4us, N: 8.\n"
                                  "process:\n"
                                  "  3|      |    |\n"
                                  "   |    | |    |\n"
                                  "   || | | |   ||\n"
                                  "us | 0 1 2 3 4 |\n");
}

TEST_F(PerfReport, LoadHistogramGolden)
{
    ProbeOnOwnIndex p({"callback"});
    PerfHistogramSettings settings;
    settings.nbBars = 2;
    settings.height = 2;
    settings.loadMin = 0.0f;
    settings.loadMax = 1.0f;
    p.probe.ConfigureHistogram(0, settings);
    // The budget makes this datapoint a load, so the histogram uses the load range, not the
    // duration range. It has to be set before measures are recorded, since a measure is placed by
    // its share of the budget.
    p.probe.SetBudget(0, 1000);
    // With 1000 ns as budget and two bars of 50% each, 100 and 200 fall in bar 0, 700 in bar 1,
    // and 1500 overflows. The average is 2500 / 4 = 625 ns, or 62.5%.
    for (std::int64_t measure : {100, 200, 700, 1500})
        p.probe.Record(0, measure);
    p.Flip();
    std::ostringstream empty;
    // With every cell at zero there is no largest cell to scale by, so nothing is drawn and the
    // result is false.
    EXPECT_FALSE(p.probe.PrintHistogram(empty, PerfProbe::HistogramCells{}, "callback", true));
    EXPECT_EQ(empty.str(), "");
    // Bars are three characters wide here, matching the longest axis label, 100.
    const std::string full = "\u2588\u2588\u2588";
    EXPECT_EQ(p.Report(false, 8), "callback| Avg: 62.5%, Min: 10.0%, Max: 150.0%. >100%: 1, N: 4.\n"
                                  "callback:\n"
                                  " 2|    " +
                                      full +
                                      "        |\n"
                                      "  |    " +
                                      full + " " + full + " " + full +
                                      "|\n"
                                      "% |   0   50 100  |\n");
}

TEST_F(PerfReport, PartialGlyphsOnTheBottomRow)
{
    ProbeOnOwnIndex p({"x"});
    PerfHistogramSettings settings;
    settings.nbBars = 2;
    settings.height = 2;
    settings.durationMin = 0;
    settings.durationMax = 2000;
    p.probe.ConfigureHistogram(0, settings);
    for (int i = 0; i < 8; ++i)
        p.probe.Record(0, 100); // bar 0 holds 8: two rows of 4
    p.probe.Record(0, 1500);    // bar 1 holds 1: 9 * 1 / 4 = glyph 2
    // Beyond the maximum of 2000, so it is drawn in the overflow column after the last bar.
    p.probe.Record(0, 5000);
    p.probe.Record(0, 5000); // overflow holds 2: glyph 4 on the bottom row
    p.Flip();
    const std::string report = p.Report(false, 1);
    // Only bar 0, with 8 measures, reaches above the bottom row, which stands for 4. The label on
    // the top row is the largest count.
    EXPECT_NE(report.find("  8|  \u2588    |\n"), std::string::npos) << report;
    EXPECT_NE(report.find("   |  \u2588 \u2582 \u2584|\n"), std::string::npos) << report;
}

TEST_F(PerfReport, BoundsOfTheHistogram)
{
    struct Case
    {
        std::int64_t measure;
        int cell;
    };
    ProbeOnOwnIndex p({"d"});
    PerfHistogramSettings settings;
    settings.nbBars = 4;
    settings.durationMin = 1000;
    settings.durationMax = 5000;
    p.probe.ConfigureHistogram(0, settings);
    // The range includes its minimum and excludes its maximum: (4999 - 1000) / 1000 = 3 is the
    // last bar, and 5000 is already overflow.
    for (const Case& c : {Case{5000, PerfProbe::kOverflowCell}, Case{4999, 3}, Case{1000, 0},
                          Case{999, PerfProbe::kUnderflowCell}})
    {
        // Counts are compared with their earlier value because the same probe serves the whole
        // loop and its cells are never reset.
        const int before = p.probe.GetHistogramCount(c.cell);
        p.probe.Record(0, c.measure);
        EXPECT_EQ(p.probe.GetHistogramCount(c.cell), before + 1) << c.measure;
    }
}

TEST_F(PerfReport, ConfigurationIsMadeSafe)
{
    struct Case
    {
        PerfHistogramSettings in;
        PerfHistogramSettings out;
    };
    PerfHistogramSettings swapped;
    swapped.durationMin = 2000000;
    swapped.durationMax = 1000000;
    swapped.loadMin = 0.8f;
    swapped.loadMax = 0.2f;
    PerfHistogramSettings swappedOut = swapped;
    std::swap(swappedOut.durationMin, swappedOut.durationMax);
    std::swap(swappedOut.loadMin, swappedOut.loadMax);

    PerfHistogramSettings equal;
    equal.durationMin = equal.durationMax = 1000000;
    equal.loadMin = equal.loadMax = 0.5f;
    PerfHistogramSettings equalOut = equal;
    // An empty range is widened at its upper end, by 1 ns for durations and by 1.0 for loads, so
    // the width to divide by is never zero.
    equalOut.durationMax = 1000001;
    equalOut.loadMax = 1.5f;

    PerfHistogramSettings wild;
    wild.nbBars = 1000;
    wild.height = 0;
    PerfHistogramSettings wildOut = wild;
    // The same limits that ApplyConf enforces also hold for settings handed directly to a probe:
    // at most 20 bars and at least one row.
    wildOut.nbBars = 20;
    wildOut.height = 1;

    // The equal range is the hard one: 1 ns shared by 10 bars would give an integer bar width of
    // 0. The measures below fall under, on and above the bounds of the ranges.
    for (const Case& c : {Case{swapped, swappedOut}, Case{equal, equalOut}, Case{wild, wildOut}})
    {
        ProbeOnOwnIndex p({"d"});
        p.probe.ConfigureHistogram(0, c.in);
        const PerfHistogramSettings& s = p.probe.GetHistogramSettings();
        EXPECT_EQ(s.nbBars, c.out.nbBars);
        EXPECT_EQ(s.height, c.out.height);
        EXPECT_EQ(s.durationMin, c.out.durationMin);
        EXPECT_EQ(s.durationMax, c.out.durationMax);
        EXPECT_FLOAT_EQ(s.loadMin, c.out.loadMin);
        EXPECT_FLOAT_EQ(s.loadMax, c.out.loadMax);
        // Every kind of measure stays inside the cells, and drawing never divides by zero.
        for (std::int64_t measure : {-5LL, 0LL, 999999LL, 1000000LL, 1500000LL, 3000000LL})
            p.probe.Record(0, measure);
        p.Flip();
        EXPECT_TRUE(p.Report(false, 1).find("d:\n") != std::string::npos);
    }
}

// A disabled probe must still clear a measure in progress. Otherwise a start time left in the
// datapoint would look like a running measure.
TEST_F(PerfReport, DisabledProbeRecordsNothing)
{
    std::atomic<int> index{0};
    PerfProbe probe({"a"}, &index, false);
    probe.GetDatapoint(0).start = 5;
    probe.GetDatapoint(0).accumulated = 5;
    probe.Record(0, 1000);
    EXPECT_EQ(probe.GetDatapoint(0).start, 0);
    EXPECT_EQ(probe.GetDatapoint(0).accumulated, 0);
    // Flips the index, so the report looks at the buffer that Record would have filled.
    index = 1;
    std::ostringstream out;
    EXPECT_FALSE(probe.PrintReport(out, false, 1));
}

// ---------------------------------------------------------------------------------------------
// The logger

class PerfLoggerTest : public PerfTest
{
protected:
    void SetUp() override
    {
        PerfTest::SetUp();
        // The logger is one per process, and one left alive by another test would bring its own
        // settings and probes into this one.
        ASSERT_FALSE(PerfLogger::IsCreated());
        mOldResources = Resources::GetInstance().GetResourcesFolder();
        // Points the process-wide lookup at the temporary tree, so the logger finds the log.conf
        // written there and not a file of the machine.
        Resources::GetInstance().SetResourcesFolder(mTree.Root());
    }
    void TearDown() override
    {
        // The lookup outlives the test, so its folder is put back; otherwise later tests would
        // search a tree that no longer exists.
        Resources::GetInstance().SetResourcesFolder(mOldResources);
        EXPECT_FALSE(PerfLogger::IsCreated());
        PerfTest::TearDown();
    }
    TempTree mTree;
    std::string mOldResources;
};

TEST_F(PerfLoggerTest, SettingsFromLogConfAndEnvironment)
{
    mTree.Touch("log.conf",
                "gui debug\nPERF_LOGGER 0\nPERF_HISTO \"callback\" // audio\nPERF_HISTO_NB_BARS 8\n"
                "PERF_HISTO_MIN 0us\nPERF_HISTO_MAX 1ms\n");
    // The environment is filled before the Ref creates the logger, so both sources are there when
    // its settings are read. It turns the file's 0 into enabled and its 8 bars into 5.
    SetEnv("PERF_HISTO_NB_BARS", "5");
    SetEnv("PERF_LOGGER", "1");
    PerfLogger::Ref logger;
    EXPECT_TRUE(logger->enabled);
    EXPECT_EQ(logger->histoName, "callback");
    EXPECT_EQ(logger->histogram.nbBars, 5);
    EXPECT_EQ(logger->histogram.durationMax, 1000000);
}

TEST_F(PerfLoggerTest, ProbesKeepTheLoggerAlive)
{
    SetEnv("PERF_LOGGER", "1");
    PerfProbe* first = nullptr;
    PerfProbe* second = nullptr;
    {
        PerfLogger::Ref logger;
        first = logger->CreateProbe({"process"});
        // The thread starts with the first probe, not with the logger.
        EXPECT_TRUE(logger->IsReportingThreadRunning());
        second = logger->CreateProbe({"callback"});
        EXPECT_EQ(logger->GetProbeCount(), 2u);
    }
    // The Ref is gone, and the two probes now hold the logger. Code that keeps a probe therefore
    // needs no Ref of its own.
    EXPECT_TRUE(PerfLogger::IsCreated());
    PerfLogger::ReleaseProbe(first);
    EXPECT_TRUE(PerfLogger::IsCreated());
    EXPECT_EQ(PerfLogger::GetInstance().GetProbeCount(), 1u);
    // Releasing null must not drop a reference, since the logger still has to be there for the
    // second probe.
    PerfLogger::ReleaseProbe(nullptr);
    PerfLogger::ReleaseProbe(second); // the last reference: logger and thread go
    EXPECT_FALSE(PerfLogger::IsCreated());
}

// The reporting thread keeps its period whether or not anything is measured: a measure wakes
// nobody on the audio thread, it waits for the next report.
TEST_F(PerfLoggerTest, TheReportingThreadFlipsEveryPeriodWithoutMeasures)
{
    SetEnv("PERF_LOGGER", "1");
    PerfLogger::Ref logger;
    // Set before the probe is created, because creating it starts the thread.
    logger->SetReportPeriod(10);
    PerfProbe* probe = logger->CreateProbe({"process"});
    ASSERT_TRUE(logger->IsReportingThreadRunning());
    const std::vector<int> threads = test::WaitForThreadsNamed("PerfLogger", 1);
    ASSERT_EQ(threads.size(), 1u);
    const long start = test::VoluntarySwitches(threads[0]);
    bool woke = false;
    // Six voluntary switches stand for three periods, two per period. The loop ends as soon as
    // they are seen; its 5000 sleeps of 1 ms only limit the wait on a slow machine.
    for (int wait = 0; wait < 5000 && !woke; ++wait, std::this_thread::sleep_for(std::chrono::milliseconds(1)))
        woke = test::VoluntarySwitches(threads[0]) >= start + 6;
    EXPECT_TRUE(woke) << "three idle periods pass without a measure";

    // A measure lands in the period's buffer and is printed by the next report, which three more
    // periods are sure to have passed.
    testing::internal::CaptureStdout();
    probe->Record(0, 7000);
    // Read after the measure is recorded, so the six further switches cover full periods that can
    // report it.
    const long recorded = test::VoluntarySwitches(threads[0]);
    for (int wait = 0; wait < 5000 && test::VoluntarySwitches(threads[0]) < recorded + 6; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("process| Avg: 7us, Min: 7us, Max: 7us, N: 1.\n"), std::string::npos) << printed;
    PerfLogger::ReleaseProbe(probe);
}

TEST_F(PerfLoggerTest, DisabledLoggerStartsNoThread)
{
    PerfLogger::Ref logger;
    PerfProbe* probe = logger->CreateProbe({"process"});
    // A disabled logger still hands out a usable probe, which callers need not treat differently
    // and must release like any other.
    EXPECT_FALSE(probe->IsEnabled());
    EXPECT_FALSE(logger->IsReportingThreadRunning());
    PerfLogger::ReleaseProbe(probe);
}

TEST_F(PerfLoggerTest, ReportsOfAllProbes)
{
    SetEnv("PERF_LOGGER", "1");
    SetEnv("PERF_LOGGER_COLOR", "0");
    SetEnv("PERF_HISTO", "slot");
    SetEnv("PERF_HISTO_MIN", "0us");
    SetEnv("PERF_HISTO_MAX", "4us");
    SetEnv("PERF_HISTO_NB_BARS", "2");
    SetEnv("PERF_HISTO_CHARSET", "Ascii");
    PerfLogger::Ref logger;
    // A period of 0 keeps the thread from starting, so no automatic flip can come between the
    // steps below. It has to be set before the first CreateProbe.
    logger->SetReportPeriod(0); // the test drives the reports itself
    PerfProbe* mixer = logger->CreateProbe({"process", "callback"});
    PerfProbe* slot = logger->CreateProbe({"slot"});
    EXPECT_FALSE(logger->IsReportingThreadRunning());
    EXPECT_TRUE(slot->GetHistogramSettings().nbBars == 2);

    mixer->Record(0, 3000);
    slot->Record(0, 1000);
    logger->FlipBuffers();
    std::ostringstream out;
    EXPECT_TRUE(logger->PrintReports(out));
    // Names are padded to the longest one over all probes, "callback", even though it has no
    // measure. Only the probe named by PERF_HISTO gets a histogram: its two bars are 2us wide, so
    // 1000 ns falls in the first. An empty line closes the reports.
    EXPECT_EQ(out.str(), "process | Avg: 3us, Min: 3us, Max: 3us, N: 1.\n"
                         "slot    | Avg: 1us, Min: 1us, Max: 1us, N: 1.\n"
                         "slot:\n"
                         "  1|  |    |\n"
                         "us | 0 2 4 |\n"
                         "\n");

    // A period without measures prints nothing at all.
    logger->FlipBuffers();
    std::ostringstream quiet;
    EXPECT_FALSE(logger->PrintReports(quiet));
    EXPECT_EQ(quiet.str(), "");

    PerfLogger::ReleaseProbe(mixer);
    PerfLogger::ReleaseProbe(slot);
}
