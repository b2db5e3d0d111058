/*
 * Exercises the logger from its configuration text to its final output: log.conf parsing, category
 * thresholds, line layout, file and console targets, log file names, use from many threads, and
 * the user count that creates and destroys it. The logger is a process-wide singleton that may
 * also swap the buffer of std::cout, so tests that use it run in a fixture that destroys it before
 * and after each test. Typically a test writes a log.conf into a temporary tree, loads it through
 * Configure, logs, and compares what a listener, the captured standard output or the log file
 * received. The parsing and file name tests mostly go straight to the free functions instead.
 */
#include "basictools/log/CLog.h"
#include "basictools/log/LogFileName.h"
#include "basictools/log/LogAssertion.h"
#include "basictools/log/LogUsers.h"
#include "basictools/resources/Resources.h"
#include "platform/linux/KnownFolders.h"

#include "helpers/TempTree.h"
#include "helpers/LogCapture.h"
#include "basictools/log/CTiming.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <unistd.h>

#include <atomic>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

using namespace Corvane;

namespace
{
// Copies the stream buffer whole, so blanks and line ends arrive unchanged. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

/// A fixed-width field holding a left-aligned decimal number: digits, then blanks only.
bool IsLeftAlignedNumber(std::string_view field)
{
    // Index of the first character that is not a digit. For "123  " it is 3 and only blanks
    // follow, so the field passes; for "12 4" the search for a non-blank from index 2 finds the 4
    // and the field fails.
    const std::size_t digits = field.find_first_not_of("0123456789");
    return digits != 0 && (digits == std::string_view::npos ||
                           field.find_first_not_of(' ', digits) == std::string_view::npos);
}

/// Same length as `shape`, where '9' stands for a digit, 'A' for an upper-case and 'a' for a
/// lower-case letter and every other character for itself.
bool MatchesShape(std::string_view text, std::string_view shape)
{
    // Equal lengths are needed first, because the loop indexes `shape` with positions taken from
    // `text`.
    if (text.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        // A 9, A or a in the shape cannot demand itself literally. The desktop test puts a real
        // path in front of its shape; such characters in the path are read as classes, which the
        // same character still satisfies.
        const bool ok = shape[i] == '9'   ? (c >= '0' && c <= '9')
                        : shape[i] == 'A' ? (c >= 'A' && c <= 'Z')
                        : shape[i] == 'a' ? (c >= 'a' && c <= 'z')
                                          : c == shape[i];
        if (!ok)
            return false;
    }
    return true;
}

/// The fields of a CSV line before its category: milliseconds and thread id; `rest` gets the
/// remainder from the category on. False when the two leading fields are not numbers.
bool SplitCsvLine(const std::string& line, std::string& milliseconds, std::string& thread, std::string& rest)
{
    // The second comma is searched from just past the first. If there is no first comma, the
    // outcome of the second search does not matter, because the next check rejects the line and
    // leaves the three outputs untouched.
    const std::size_t first = line.find(',');
    const std::size_t second = line.find(',', first == std::string::npos ? 0 : first + 1);
    if (first == std::string::npos || second == std::string::npos)
        return false;
    // A line "123,45,midi,error,..." gives "123", "45" and "midi,error,...". The remainder keeps
    // its later commas, quotes and line end, so a test can compare the quoting of the message
    // exactly.
    milliseconds = line.substr(0, first);
    thread = line.substr(first + 1, second - first - 1);
    rest = line.substr(second + 1);
    // IsLeftAlignedNumber accepts the trailing blanks of the padded plain layout. CSV fields carry
    // no padding, hence the extra look at the last character. The outputs are already filled when
    // this check fails.
    return IsLeftAlignedNumber(milliseconds) && milliseconds.back() != ' ' && IsLeftAlignedNumber(thread) &&
           thread.back() != ' ';
}

// FormatLine and FormatCsvLine are given their message as a string stream, so this lets a test
// build one inside the call.
std::ostringstream Message(const std::string& text)
{
    std::ostringstream message;
    message << text;
    return message;
}

/// Reconfigures the logger from a log.conf text, the way callers do (under its mutex).
void Configure(const TempTree& tree, const std::string& confText, const std::string& overrideFile = "")
{
    // The same file name is rewritten on each call, so a test can configure the logger several
    // times. The lock is held until the function returns, which is before the test goes on to log.
    const std::string path = tree.Touch("log.conf", confText);
    std::lock_guard<std::mutex> lock(CLog::GetInstance().GetMutex());
    CLog::GetInstance().InitLog(path, overrideFile, true);
}

/// Every test starts and ends with a fresh, unconfigured logger.
class LogTest : public ::testing::Test
{
protected:
    // The call in SetUp drops what earlier code left behind. The one in TearDown makes the logger
    // let go of its file and of std::cout while mTree still exists, since members are destroyed
    // after TearDown.
    void SetUp() override { CLog::DestroyInstance(); }
    void TearDown() override { CLog::DestroyInstance(); }
    // gtest builds a new fixture object for each test, so each test starts with its own tree
    // object.
    TempTree mTree;
};

// A listener that keeps a copy of each line in order of arrival. The logger is handed its address,
// so tests that register a local one set the listener back to null before it goes out of scope.
struct RecordingOutput : CLog::Output
{
    void OnLogLine(const std::string& line) override
    {
        // Covers lines arriving from several threads. The tests read `lines` without the lock,
        // which holds because they log and read on one thread.
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};
} // namespace

// ---------------------------------------------------------------------------------------------
// log.conf grammar

struct ConfCase
{
    // Becomes the last part of the test name, so it has to be unique in the list and limited to
    // characters gtest accepts in names.
    const char* name;
    std::string text;
    std::function<void(const LogConfig&)> check;
    const char* printed = ""; // expected on standard output (substring)
};

// Has no logger reset, because its test calls ParseLogConf directly and does not go through CLog.
class LogConfParse : public ::testing::TestWithParam<ConfCase>
{
};

TEST_P(LogConfParse, ReadsTheGrammar)
{
    const ConfCase& c = GetParam();
    std::istringstream in(c.text);
    // The capture spans the parse alone. gtest reports failures on standard output too, so running
    // the checks before fetching the text would mix their messages into it.
    testing::internal::CaptureStdout();
    const LogConfig config = ParseLogConf(in);
    const std::string printed = testing::internal::GetCapturedStdout();
    c.check(config);
    EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
}

using Categories = std::map<std::string, int, std::less<>>;

INSTANTIATE_TEST_SUITE_P(
    Cases, LogConfParse,
    ::testing::Values(
        ConfCase{"Defaults", "",
                 [](const LogConfig& c)
                 {
                     // These are the values in force for any key that log.conf does not mention,
                     // and the other cases start from them.
                     EXPECT_TRUE(c.categories.empty());
                     EXPECT_EQ(c.outputFile, "");
                     EXPECT_EQ(c.logRotate, 0);
                     EXPECT_TRUE(c.extendedFilename);
                     EXPECT_FALSE(c.logInRelease);
                     EXPECT_TRUE(c.logOutputColors);
                     EXPECT_FALSE(c.csvFormat);
                     EXPECT_FALSE(c.fileOutputActive);
                 }},
        ConfCase{"EveryKey",
                 "OutputFile app.log\nExtendedFilename 0\nLogInRelease 1\nLogOutputColors 0\nCsvFormat 1\n"
                 "gui debug\r\nmidi info\nstate notice\nprocess warning\ninit error\ndatabase except\nexit "
                 "assert\n",
                 [](const LogConfig& c)
                 {
                     // The "gui debug" line ends in a carriage return and still reads as level 0,
                     // so that character is not taken as part of the level word. The expected echo
                     // lists the five settings in file order, with nothing for the categories.
                     EXPECT_EQ(c.outputFile, "app.log");
                     EXPECT_FALSE(c.extendedFilename);
                     EXPECT_TRUE(c.logInRelease);
                     EXPECT_FALSE(c.logOutputColors);
                     EXPECT_TRUE(c.csvFormat);
                     EXPECT_EQ(c.categories, (Categories{{"gui", 0},
                                                         {"midi", 1},
                                                         {"state", 2},
                                                         {"process", 3},
                                                         {"init", 4},
                                                         {"database", 5},
                                                         {"exit", 6}}));
                 },
                 "## OutputFile : app.log\n## ExtendedFilename : 0\n## LogInRelease : 1\n"
                 "## LogOutputColors : 0\n## CsvFormat : 1\n"},
        ConfCase{"NumbersAreLeadingIntegers",
                 "LogInRelease 2abc\nLogOutputColors x1\nCsvFormat -1\nLogRotate +3x\n",
                 [](const LogConfig& c)
                 {
                     // "2abc" counts as 2 and switches its flag on, while -1 leaves a flag off, so
                     // being non-zero is not enough. "x1" has no leading number and counts as 0,
                     // which shows because colours are on by default. "+3x" gives 3.
                     EXPECT_TRUE(c.logInRelease);
                     EXPECT_FALSE(c.logOutputColors);
                     EXPECT_FALSE(c.csvFormat);
                     EXPECT_EQ(c.logRotate, 3);
                 }},
        ConfCase{"FirstLineForACategoryWins", "gui debug\ngui error\n",
                 [](const LogConfig& c) {
                     // The later line is dropped, not merged: gui stays at 0 and does not become
                     // 4.
                     EXPECT_EQ(c.categories, (Categories{{"gui", 0}}));
                 }},
        ConfCase{"DebugAllFlagOnlyAffectsLaterLines", "midi error\nDebugAllFlag 1\ngui error\nmidi info\n",
                 [](const LogConfig& c) {
                     // midi is stored as 4 before the flag is seen and keeps that level. gui comes
                     // after it and is forced to 0 although its line says error. The last line
                     // repeats midi, so it changes nothing.
                     EXPECT_EQ(c.categories, (Categories{{"midi", 4}, {"gui", 0}}));
                 },
                 "## DebugAllFlag : 1\n"},
        ConfCase{"InvalidDebugAllFlagIsZero",
                 "DebugAllFlag yes\ngui error\nDebugAllFlag 99999999999999\nmidi info\n",
                 [](const LogConfig& c) {
                     // Neither a word nor a number too large for an int sets the flag, so both
                     // categories keep the level on their own line. Were the second value
                     // accepted, midi would be 0 here.
                     EXPECT_EQ(c.categories, (Categories{{"gui", 4}, {"midi", 1}}));
                 }},
        ConfCase{"ExtendedFilenameAfterLogRotateHasNoEffect", "LogRotate 2\nExtendedFilename 1\n",
                 [](const LogConfig& c)
                 {
                     // A rotation count above 0 rules out extended names, even when the key asking
                     // for them comes later.
                     EXPECT_EQ(c.logRotate, 2);
                     EXPECT_FALSE(c.extendedFilename);
                 }},
        ConfCase{"LogRotateAfterExtendedFilenameTurnsItOff", "ExtendedFilename 1\nLogRotate 2\n",
                 [](const LogConfig& c)
                 {
                     // Together with the case before, this pins that the order of the two keys
                     // makes no difference once the count is above 0.
                     EXPECT_EQ(c.logRotate, 2);
                     EXPECT_FALSE(c.extendedFilename);
                 }},
        ConfCase{"ZeroRotationKeepsExtendedName", "LogRotate 0\nExtendedFilename 1\n",
                 [](const LogConfig& c) { EXPECT_TRUE(c.extendedFilename); }},
        ConfCase{"CommentsAndBlankLines", "# gui debug\n// midi debug\n \t \n\n   \ngui\tinfo\n",
                 [](const LogConfig& c) {
                     // Both # and // open a comment when they start the line. Lines of blanks and
                     // tabs are skipped without a warning, and a tab separates the two words as
                     // well as a blank does.
                     EXPECT_EQ(c.categories, (Categories{{"gui", 1}}));
                 }},
        ConfCase{"BlanksBeforeHashAreNoComment", "  # gui debug\n",
                 [](const LogConfig& c) { EXPECT_TRUE(c.categories.empty()); },
                 "## WARNING : this line is ignored as not well-formed   # gui debug\n"},
        ConfCase{"IndentedPairIsRead", "  gui  debug  \n",
                 [](const LogConfig& c) {
                     EXPECT_EQ(c.categories, (Categories{{"gui", 0}}));
                 }},
        ConfCase{"FileNameWithABlankIsNotWellFormed", "OutputFile my log.txt\n",
                 [](const LogConfig& c) { EXPECT_EQ(c.outputFile, ""); },
                 "## WARNING : this line is ignored as not well-formed OutputFile my log.txt\n"},
        ConfCase{"SingleTokenIsNotWellFormed", "gui\n",
                 [](const LogConfig& c) { EXPECT_TRUE(c.categories.empty()); },
                 "## WARNING : this line is ignored as not well-formed gui\n"},
        ConfCase{"PerfLinesAreSkippedSilently", "PERF_LOGGER 1\nPERF_HISTO \"a b\" // x\nPERF_HISTO_MIN\n",
                 [](const LogConfig& c) { EXPECT_TRUE(c.categories.empty()); }},
        ConfCase{"UnknownLevelGivesError", "gui loud\n",
                 [](const LogConfig& c) {
                     // An unknown level word does not discard the line: the category is stored at
                     // 4, the level of "error".
                     EXPECT_EQ(c.categories, (Categories{{"gui", 4}}));
                 },
                 "Log level loud not existing.\n"},
        ConfCase{"KeysAreCaseSensitive", "outputfile app.log\n",
                 [](const LogConfig& c)
                 {
                     // A misspelt key is not reported as such. It is read as a category called
                     // outputfile, whose level word app.log is unknown and so becomes 4.
                     EXPECT_EQ(c.outputFile, "");
                     EXPECT_EQ(c.categories, (Categories{{"outputfile", 4}}));
                 }},
        ConfCase{"OverlongLineDoesNotStopTheReading",
                 "gui " + std::string(5000, 'x') + "\n" + std::string(300, 'y') + " debug\nmidi info\n",
                 [](const LogConfig& c)
                 {
                     // Just the line after the two long ones is checked; what the long lines
                     // themselves leave in the map is left open.
                     EXPECT_EQ(c.categories.count("midi"), 1u);
                     EXPECT_EQ(c.categories.at("midi"), 1);
                 }}),
    [](const ::testing::TestParamInfo<ConfCase>& info) { return std::string(info.param.name); });

TEST(LogLevels, NamesAndNumbers)
{
    // The position in the array is the level number, so the order matters.
    const char* names[] = {"debug", "info", "notice", "warning", "error", "except", "assert"};
    for (int level = 0; level < 7; ++level)
    {
        EXPECT_STREQ(CLog::LevelName(level), names[level]);
        EXPECT_EQ(CLog::LevelFromName(names[level]), level);
    }
    // Numbers outside 0 to 6 take the name of the nearest end.
    EXPECT_STREQ(CLog::LevelName(-3), "debug");
    EXPECT_STREQ(CLog::LevelName(42), "assert");
    testing::internal::CaptureStdout();
    // Level names are matched with their case. An unknown one gives 4 and a note on standard
    // output, the same fallback the parser cases show.
    EXPECT_EQ(CLog::LevelFromName("Debug"), 4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Log level Debug not existing.\n");
}

// ---------------------------------------------------------------------------------------------
// Enabled test and categories

TEST_F(LogTest, NothingIsEnabledWithoutConfiguration)
{
    for (int level = 0; level <= 6; ++level)
        EXPECT_FALSE(CLog::GetInstance().IsEnabled("init", level));
    // Asking an unconfigured logger does not register the category. A configured one does remember
    // it, as the next test shows.
    EXPECT_TRUE(CLog::GetInstance().GetConfig().categories.empty());
}

TEST_F(LogTest, CategoryThresholdsAndFirstUse)
{
    // Switching extended names off keeps the file called exactly run.log; by default a time stamp
    // would be appended and the test could not find it.
    Configure(mTree, "OutputFile " + mTree.Path("run.log") + "\nExtendedFilename 0\ngui debug\nmidi error\n");
    CLog& log = CLog::GetInstance();
    EXPECT_TRUE(log.IsEnabled("gui", 0));
    EXPECT_FALSE(log.IsEnabled("midi", 3));
    EXPECT_TRUE(log.IsEnabled("midi", 4));

    // A category that no line names logs warnings and above, and is remembered.
    EXPECT_FALSE(log.IsEnabled("database", 2));
    EXPECT_TRUE(log.IsEnabled("database", 3));
    // The entry was added by IsEnabled itself, so what reads as a query changes the shared map.
    // The threading test depends on this.
    EXPECT_EQ(log.GetConfig().categories.at("database"), 3);

    testing::internal::CaptureStdout();
    // Works in both directions: database goes down from its remembered 3 to 0, and gui goes up
    // from the configured 0 to 5.
    log.SetCategoryLevel("database", 0);
    log.SetCategoryLevel("gui", 5);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(log.IsEnabled("database", 0));
    EXPECT_FALSE(log.IsEnabled("gui", 4));
    // Standard output points into the log file here.
    EXPECT_EQ(printed, "");
    // The logger has replaced the buffer of std::cout with one that leads to the file, while the
    // capture works on the process's output descriptor and so sees nothing. The flush brings
    // pending text into the file before it is read.
    std::cout.flush();
    EXPECT_NE(ReadAll(mTree.Path("run.log")).find("[LOG] Setting category database to level debug\n"),
              std::string::npos);
}

TEST_F(LogTest, MissingOrEmptyConfigurationKeepsTheCurrentOne)
{
    Configure(mTree, "LogInRelease 1\ngui info\n");
    CLog& log = CLog::GetInstance();
    testing::internal::CaptureStdout();
    {
        std::lock_guard<std::mutex> lock(log.GetMutex());
        // The two calls for the absent file differ in their last argument alone, and the expected
        // text holds a single "not found" line for both.
        log.InitLog(mTree.Path("absent.conf"), "", true);
        log.InitLog(mTree.Path("absent.conf"), "", false);
        log.InitLog("", "", true);
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "Conf file " + mTree.Path("absent.conf") + " not found.\n#### Log conf file empty.\n");
    // The thresholds of the first configuration survive all three calls: gui still starts at info.
    EXPECT_TRUE(log.IsEnabled("gui", 1));
    EXPECT_FALSE(log.IsEnabled("gui", 0));
}

TEST_F(LogTest, ConfigurationNotesGoToStandardOutputWhateverTheConsoleSetting)
{
    const std::string path = mTree.Touch("log.conf", "LogInRelease 0\nLogRotate 2\nnot well formed\ngui info\n");
    CLog& log = CLog::GetInstance();
    testing::internal::CaptureStdout();
    {
        std::lock_guard<std::mutex> lock(log.GetMutex());
        log.InitLog(path, "", true);
    }
    // The whole output is compared, so it also shows that the accepted line "gui info" prints
    // nothing. The rejected line has three words where a pair is expected.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "## LogInRelease : 0\n## LogRotate : 2\n"
              "## WARNING : this line is ignored as not well-formed not well formed\n");
}

// ---------------------------------------------------------------------------------------------
// Line formats

TEST_F(LogTest, PlainLineLayout)
{
    // The formatting calls need no configuration and do not look at any threshold, so the fresh
    // logger from the fixture is enough.
    CLog& log = CLog::GetInstance();
    const std::string tid = std::to_string(gettid());
    const std::string line = log.FormatLine("init", 1, Message("hello"));
    // "| " ms (9, left) " | T" thread (5, left) " | " category (11) " | " level (7) " | " text
    ASSERT_EQ(line.size(), 2u + 9 + 4 + 5 + 3 + 11 + 3 + 7 + 3 + 5 + 1) << line;
    // The offsets follow from the column widths: the milliseconds start at 2 and end at 11, the
    // four characters " | T" lead to 15, and the five-wide thread id ends at 20. The fatal length
    // check above keeps substr from throwing on a short line.
    EXPECT_EQ(line.substr(0, 2), "| ");
    EXPECT_TRUE(IsLeftAlignedNumber(line.substr(2, 9))) << line;
    // The figure stays below one minute's worth of milliseconds. stoi stops at the padding blanks.
    EXPECT_LT(std::stoi(line.substr(2, 9)), 60000);
    EXPECT_EQ(line.substr(11, 4), " | T");
    EXPECT_TRUE(IsLeftAlignedNumber(line.substr(15, 5))) << line;
    // Converting to a number and back strips the padding, so the field can be compared with the
    // plain thread id.
    EXPECT_EQ(std::to_string(std::stoi(line.substr(15, 5))), tid);
    EXPECT_EQ(line.substr(20), " | init        | info    | hello\n");

    // A long category widens its own column only.
    const std::string wide = log.FormatLine("soundstore_x", 6, Message(""));
    // "soundstore_x" has 12 characters and its column 11. The width is a minimum, so nothing is
    // cut, and the level after it still gets its 7. An empty message leaves just the separator and
    // the line end.
    EXPECT_NE(wide.find(" | soundstore_x | assert  | \n"), std::string::npos) << wide;
}

TEST_F(LogTest, CsvLineQuotesTheMessage)
{
    CLog& log = CLog::GetInstance();
    const std::string line = log.FormatCsvLine("midi", 4, Message(R"(say "hi", "x")"));
    std::string milliseconds, thread, rest;
    // Fatal, because the comparisons below use the three fields it fills.
    ASSERT_TRUE(SplitCsvLine(line, milliseconds, thread, rest)) << line;
    EXPECT_EQ(thread, std::to_string(gettid()));
    // The message is enclosed in quotes and each quote inside it is doubled, so its own comma does
    // not split the field. Category and level stand bare and unpadded.
    EXPECT_EQ(rest, R"(midi,error,"say ""hi"", ""x""")"
                    "\n");
}

TEST_F(LogTest, FileOutputAndListener)
{
    const std::string path = mTree.Path("out.log");
    Configure(mTree, "OutputFile " + path + "\nExtendedFilename 0\nCsvFormat 1\ntest debug\n");
    CLog& log = CLog::GetInstance();
    ASSERT_EQ(log.GetOpenedFilePath(), path);
    RecordingOutput listener;
    log.SetListener(&listener);
    // The arguments are streamed one after another without separators, so the blank between 42 and
    // 1.5 has to be passed.
    log.Log("test", 2, "value ", 42, ' ', 1.5);
    log.Log("test", 0, "second");
    // No line of log.conf names this category, so it gets threshold 3 and a notice, level 2, is
    // dropped. Five calls therefore leave four lines.
    log.Log("other", 2, "below the default threshold");
    CLOG("test", 1, "located");
    // The condition is false, and that is what makes the macro write a line, at level error.
    CLOG_CHECK(1 + 1 == 3, "test", "check text");
    log.SetListener(nullptr);

    ASSERT_EQ(listener.lines.size(), 4u);
    std::string milliseconds, thread, rest;
    ASSERT_TRUE(SplitCsvLine(listener.lines[0], milliseconds, thread, rest)) << listener.lines[0];
    EXPECT_EQ(rest, "test,notice,\"value 42 1.5\"\n");
    // The source position comes first in the message, as a file name without folders. The line
    // number is left out of the search so that edits to this file do not break the test. TestBody
    // is the method gtest generates around a test's code.
    EXPECT_NE(listener.lines[2].find("\"log_test.cpp:"), std::string::npos) << listener.lines[2];
    EXPECT_NE(listener.lines[2].find(" [TestBody] located\"\n"), std::string::npos) << listener.lines[2];
    // A failed check puts line breaks inside the quoted field, so one CSV record covers several
    // lines of text.
    EXPECT_NE(
        listener.lines[3].find(",test,error,\"Condition failed  => 1 + 1 == 3\nin file : log_test.cpp:"),
        std::string::npos)
        << listener.lines[3];
    EXPECT_NE(listener.lines[3].find("\ncheck text\"\n"), std::string::npos);

    std::cout.flush();
    // The file starts with the note about the redirection and then holds exactly what the listener
    // received, in the same order.
    std::string expected = "#### Stdout redirected to file " + path + "\n";
    for (const std::string& line : listener.lines)
        expected += line;
    EXPECT_EQ(ReadAll(path), expected);
}

struct AssertionCase
{
    const char* threshold; ///< the category's line in log.conf; empty: not named (warning)
    // Holds when the threshold is 4 or lower, as the line is written at level error.
    bool logged;
    // Holds when the threshold is 5 or lower, independently of whether the line was written.
    bool thrown;
};

// The assertion writes its line when level error is enabled for its category and then throws
// a logic error carrying the condition text only when level except is; the handler form on
// "internal" writes the same line and never throws.
TEST_F(LogTest, AssertionLogsThenThrowsOnlyWhenExceptIsEnabled)
{
    // Errors are level 4 and exceptions level 5, each tested against the threshold by itself. With
    // "gui except" the threshold is 5: 4 is below it, so no line, yet 5 reaches it, so it throws.
    // With "gui assert", 6, neither happens.
    const AssertionCase cases[] = {
        {"", true, true}, {"gui error", true, true}, {"gui except", false, true}, {"gui assert", false, false}};
    for (const AssertionCase& c : cases)
    {
        SCOPED_TRACE(c.threshold);
        // A new logger for each round keeps the threshold of the round before from carrying over.
        CLog::DestroyInstance();
        Configure(mTree, "OutputFile " + mTree.Path("assert.log") + "\nExtendedFilename 0\n" + c.threshold + "\n");
        RecordingOutput listener;
        CLog::GetInstance().SetListener(&listener);
        bool thrown = false;
        try
        {
            // The path mixes both kinds of separator; the logged line must keep only the part
            // after the last one.
            FailAssertion("gui", "!IsLeaf()", "src\\Deep/MCBTreeNode.cpp", 80, "cannot be a leaf");
        }
        catch (const std::logic_error& error)
        {
            thrown = true;
            EXPECT_STREQ(error.what(), "!IsLeaf()");
        }
        // Done ahead of the fatal check below, which may leave the function while the listener is
        // still registered.
        CLog::GetInstance().SetListener(nullptr);
        EXPECT_EQ(thrown, c.thrown);
        ASSERT_EQ(listener.lines.size(), c.logged ? 1u : 0u);
        if (c.logged)
        {
            EXPECT_NE(listener.lines[0].find("assert fail  => !IsLeaf()\nat file : MCBTreeNode.cpp:80\ncannot be a leaf"),
                      std::string::npos)
                << listener.lines[0];
        }
    }

    // Logging off: nothing written, nothing thrown.
    CLog::DestroyInstance();
    EXPECT_NO_THROW(FailAssertion("gui", "x", "f.cpp", 1));

    Configure(mTree, "OutputFile " + mTree.Path("assert.log") + "\nExtendedFilename 0\n");
    // "internal" is not named in this log.conf, so it has the warning threshold, at which
    // FailAssertion would throw.
    EXPECT_NO_THROW(LogAssertion("a == b", "f.cpp", 2, "handler"));
}

struct ConsoleCase
{
    int level;
    bool colours;
    const char* before;
    const char* after;
};

TEST_F(LogTest, ConsoleColours)
{
    // The sequences are the usual terminal codes: bold yellow for a warning, bold red for an
    // error, and a reset. With colours on, the reset follows even the levels that have no colour
    // of their own.
    const ConsoleCase cases[] = {
        {1, true, "", "\x1b[0m"},
        {3, true, "\x1b[1;33m", "\x1b[0m"},
        {4, true, "\x1b[1;31m", "\x1b[0m"},
        {6, true, "", "\x1b[0m"},
        {3, false, "", ""},
        {4, false, "", ""},
    };
    for (const ConsoleCase& c : cases)
    {
        // There is no OutputFile line, so output goes to the console, which LogInRelease 1
        // switches on.
        Configure(mTree,
                  std::string("LogInRelease 1\nLogOutputColors ") + (c.colours ? "1" : "0") + "\nui debug\n");
        RecordingOutput listener;
        CLog::GetInstance().SetListener(&listener);
        // Starts after Configure, because loading the file echoes its settings to standard output.
        testing::internal::CaptureStdout();
        CLog::GetInstance().Log("ui", c.level, "text");
        const std::string printed = testing::internal::GetCapturedStdout();
        CLog::GetInstance().SetListener(nullptr);
        ASSERT_EQ(listener.lines.size(), 1u);
        // The listener receives the line without colour codes. Its line end belongs to the line,
        // so the reset comes after the line break.
        EXPECT_EQ(printed, c.before + listener.lines[0] + c.after) << "level " << c.level;
    }
}

TEST_F(LogTest, StandardOutputGetsItsBufferBack)
{
    std::streambuf* original = std::cout.rdbuf();
    Configure(mTree, "OutputFile " + mTree.Path("a.log") + "\nExtendedFilename 0\n");
    EXPECT_NE(std::cout.rdbuf(), original);

    // Reconfigured to another file: the first one is closed, lines go to the second.
    Configure(mTree, "OutputFile " + mTree.Path("b.log") + "\nExtendedFilename 0\n");
    // There is no flush before the files are read, so a logged line has to be in its file by the
    // time Log returns.
    CLog::GetInstance().Log("x", 4, "into b");
    EXPECT_EQ(ReadAll(mTree.Path("a.log")).find("into b"), std::string::npos);
    EXPECT_NE(ReadAll(mTree.Path("b.log")).find("into b"), std::string::npos);

    // Dropping the file gives standard output its own buffer back.
    Configure(mTree, "LogInRelease 0\n");
    EXPECT_EQ(std::cout.rdbuf(), original);
    // With neither a file nor the console as a target, even level 6 is refused.
    EXPECT_FALSE(CLog::GetInstance().IsEnabled("x", 6));

    // So does destroying the logger while redirected.
    Configure(mTree, "OutputFile " + mTree.Path("c.log") + "\nExtendedFilename 0\n");
    EXPECT_NE(std::cout.rdbuf(), original);
    CLog::DestroyInstance();
    EXPECT_EQ(std::cout.rdbuf(), original);
    // Flushing uses whatever buffer is installed, so this would go wrong if std::cout still
    // pointed at the destroyed logger's one.
    std::cout << std::flush;
    EXPECT_TRUE(std::cout.good());
}

TEST_F(LogTest, UnopenableFileFallsBackToConsole)
{
    Configure(mTree, "OutputFile " + mTree.Path("no/such/folder/x.log") + "\nLogInRelease 1\n");
    EXPECT_EQ(CLog::GetInstance().GetOpenedFilePath(), "");
    // The flag tells whether a file is really open, not whether one was asked for. The folder is
    // missing and is not created.
    EXPECT_FALSE(CLog::GetInstance().GetConfig().fileOutputActive);
    EXPECT_TRUE(CLog::GetInstance().IsEnabled("x", 3));
}

// ---------------------------------------------------------------------------------------------
// Log file names

TEST(LogFileNames, RotationWithCounterFile)
{
    TempTree tree;
    struct Case
    {
        // `names` holds the expected results of successive calls for this path, and `counter` the
        // file in which the last number is kept between them.
        std::string path;
        int count;
        std::vector<std::string> names;
        std::string counter;
    };
    // The number goes in front of the last dot of the file name: one.x.txt gives one.x_0.txt, and
    // the dot in the folder dir.d does not count. With a count of 3 the numbers run 0, 1, 2 and
    // return to 0.
    const Case cases[] = {
        {tree.Path("app.log"), 3, {"app_0.log", "app_1.log", "app_2.log", "app_0.log"}, "app_N.log"},
        {tree.Path("run"), 2, {"run_0", "run_1", "run_0"}, "run_N"},
        {tree.MakeDir("dir.d") + "/plain", 2, {"dir.d/plain_0", "dir.d/plain_1"}, "dir.d/plain_N"},
        {tree.Path("one.x.txt"), 1, {"one.x_0.txt", "one.x_0.txt"}, "one.x_N.txt"},
    };
    for (const Case& c : cases)
    {
        for (std::size_t i = 0; i < c.names.size(); ++i)
        {
            EXPECT_EQ(RotatedLogFilePath(c.path, c.count), tree.Path(c.names[i]));
            // The counter file holds the number just handed out and nothing else, not even a line
            // end. The expected text is the one character after the underscore, so these cases are
            // limited to single digits.
            EXPECT_EQ(ReadAll(tree.Path(c.counter)), c.names[i].substr(c.names[i].rfind('_') + 1, 1));
        }
    }

    // A counter file that holds no number starts again at 0.
    tree.Touch("bad_N.log", "garbage");
    EXPECT_EQ(RotatedLogFilePath(tree.Path("bad.log"), 3), tree.Path("bad_0.log"));
    // The stored 7 is the last number used: the next is 8, and 8 modulo 3 is 2. The line end after
    // the digit does no harm.
    tree.Touch("big_N.log", "7\n");
    EXPECT_EQ(RotatedLogFilePath(tree.Path("big.log"), 3), tree.Path("big_2.log"));
}

TEST(LogFileNames, ExtendedNameStamp)
{
    const char* oldTz = std::getenv("TZ");
    // Copied because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string saved = oldTz ? oldTz : "";
    // The stamp is in local time, so the zone is fixed for the test. tzset makes the C library
    // take notice of the change.
    setenv("TZ", "UTC", 1);
    tzset();
    // Ticks are tenths of a microsecond since 1970. The extra 1234567, about 0.12 s, is dropped,
    // as the stamp ends at whole seconds.
    const std::int64_t ticks = 1614953002LL * 10000000 + 1234567;
    EXPECT_EQ(StampedLogFilePath("/tmp/app.log", ticks), "/tmp/app.log_2021_Mar_05_14-03-22");
    EXPECT_EQ(StampedLogFilePath("run", 0), "run_1970_Jan_01_00-00-00");
    // A variable that was not set must be removed again, not left set to nothing.
    if (oldTz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(LogTest, BareFileNameGoesToTheDesktop)
{
    // Points the known folders into the temporary tree, so the desktop used here is not the
    // user's.
    ScopedEnv folders(platform::kKnownFoldersRootVariable, mTree.Root());
    const std::string desktop = mTree.MakeDir("Desktop");
    // Just a name without any folder is moved. Both kinds of slash count as a folder and leave the
    // path as it is.
    EXPECT_EQ(PlaceLogFileOnDesktop("log.txt"), desktop + "/log.txt");
    EXPECT_EQ(PlaceLogFileOnDesktop("logs/log.txt"), "logs/log.txt");
    EXPECT_EQ(PlaceLogFileOnDesktop("a\\log.txt"), "a\\log.txt");

    // The rotating file of the example: log_0.txt on the desktop, then log_1.txt ...
    for (const char* expected : {"log_0.txt", "log_1.txt"})
    {
        Configure(mTree, "OutputFile log.txt\nLogRotate 3\n");
        EXPECT_EQ(CLog::GetInstance().GetOpenedFilePath(), desktop + "/" + expected);
        // Character 4 of "log_0.txt" is its digit, which must also be the content of the counter
        // file.
        EXPECT_EQ(ReadAll(desktop + "/log_N.txt"), std::string(1, expected[4]));
    }

    // The override replaces the configured name; extended names carry the stamp.
    Configure(mTree, "OutputFile log.txt\n", "other.log");
    // The override is a bare name as well, so it too lands on the desktop. Without LogRotate the
    // extended name stays on.
    const std::string opened = CLog::GetInstance().GetOpenedFilePath();
    // The stamp is the current time, so only its shape can be predicted.
    EXPECT_TRUE(MatchesShape(opened, desktop + "/other.log_9999_Aaa_99_99-99-99")) << opened;
}

// ---------------------------------------------------------------------------------------------
// Concurrency

class LogConcurrency : public LogTest
{
};

TEST_F(LogConcurrency, NewCategoriesAndLinesFromManyThreads)
{
    const std::string path = mTree.Path("threads.log");
    Configure(mTree, "OutputFile " + path + "\nExtendedFilename 0\n");
    CLog& log = CLog::GetInstance();
    constexpr int kThreads = 8;
    constexpr int kCategories = 200;
    std::atomic<int> written{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // The counter t is captured by value, because the loop changes it while the threads run;
        // the rest is shared by reference and outlives the joins.
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kCategories; ++i)
                {
                    // 7 and 200 have no common factor, so each thread visits all 200 names once,
                    // in an order shifted by t: thread 0 asks for 0, 7, 14, thread 1 for 1, 8, 15.
                    // Several threads thus compete to be the first user of a name.
                    const std::string category = "cat" + std::to_string((i * 7 + t) % kCategories);
                    EXPECT_FALSE(log.IsEnabled(category, 2));
                    if (i % 20 == 0)
                    {
                        // Runs for i = 0, 20, ..., 180, so 10 lines per thread and 80 in all.
                        // Level 4 passes the threshold of 3 that the first use gave the category.
                        log.Log(category, 4, "thread ", t, " line ", i);
                        ++written;
                    }
                }
                log.SetCategoryLevel("shared" + std::to_string(t), 0);
            });
    }
    for (auto& thread : threads)
        thread.join();

    const LogConfig config = log.GetConfig();
    // 200 competing names and one private name per thread make 208. A name inserted twice or lost
    // would change the count.
    EXPECT_EQ(config.categories.size(), static_cast<std::size_t>(kCategories + kThreads));
    // Finding the prefix at position 0 marks a private category, which SetCategoryLevel put at 0.
    // The others keep the first-use level 3.
    for (const auto& [name, level] : config.categories)
        EXPECT_EQ(level, name.rfind("shared", 0) == 0 ? 0 : 3) << name;

    // Destroying the logger closes the file before it is read.
    CLog::DestroyInstance();
    std::istringstream lines(ReadAll(path));
    std::string line;
    int logLines = 0;
    // The searched text spans the end of the level column and the start of the message, so a line
    // broken up by another thread would not be counted.
    while (std::getline(lines, line))
        logLines += line.find(" | error   | thread ") != std::string::npos ? 1 : 0;
    EXPECT_EQ(logLines, written.load());
}

// ---------------------------------------------------------------------------------------------
// Logging start and stop

class LogUsersTest : public LogTest
{
protected:
    void SetUp() override
    {
        // The base reset comes first. The resources folder is then pointed at the temporary tree,
        // because RegisterLogUser reads its log.conf from there.
        LogTest::SetUp();
        mOldResources = Corvane::Resources::GetInstance().GetResourcesFolder();
        Corvane::Resources::GetInstance().SetResourcesFolder(mTree.Root());
    }
    void TearDown() override
    {
        // The folder is process-wide and has to be put back. Draining the users matters when a
        // test stopped early at a failed check; otherwise its count would leak into the next test.
        Corvane::Resources::GetInstance().SetResourcesFolder(mOldResources);
        while (GetLogUserCount() > 0)
            UnregisterLogUser();
        LogTest::TearDown();
    }
    std::string mOldResources;
};

TEST_F(LogUsersTest, FirstUserReadsLastUserDestroys)
{
    const std::string conf = "OutputFile " + mTree.Path("users.log") + "\nExtendedFilename 0\n";
    mTree.Touch("log.conf", conf + "first debug\n");
    RegisterLogUser();
    EXPECT_TRUE(CLog::GetInstance().IsEnabled("first", 0));

    mTree.Touch("log.conf", conf + "second debug\n");
    RegisterLogUser(); // not read again
    // The settings of the first read are still in force. They do not name this category, so it has
    // the warning threshold and debug is refused.
    EXPECT_FALSE(CLog::GetInstance().IsEnabled("second", 0));
    EXPECT_EQ(GetLogUserCount(), 2);

    UnregisterLogUser();
    EXPECT_TRUE(CLog::IsCreated());
    EXPECT_TRUE(CLog::GetInstance().IsEnabled("first", 0));
    UnregisterLogUser();
    // GetInstance hands out a fresh logger after a destruction, as the fixture relies on, so it
    // could not show that none exists; IsCreated asks without making one.
    EXPECT_FALSE(CLog::IsCreated());

    // A later user reads the changed file into a fresh logger.
    RegisterLogUser();
    EXPECT_TRUE(CLog::GetInstance().IsEnabled("second", 0));
    EXPECT_FALSE(CLog::GetInstance().IsEnabled("first", 0));
    UnregisterLogUser();
}

TEST_F(LogUsersTest, WithoutConfigurationNothingIsLogged)
{
    // The temporary tree holds no log.conf. Users are counted all the same.
    RegisterLogUser();
    RegisterLogUser();
    EXPECT_EQ(GetLogUserCount(), 2);
    EXPECT_FALSE(CLog::GetInstance().IsEnabled("anything", 6));
    UnregisterLogUser();
    UnregisterLogUser();
    EXPECT_EQ(GetLogUserCount(), 0);
    UnregisterLogUser(); // unbalanced: the count stays at 0
    EXPECT_EQ(GetLogUserCount(), 0);
}

TEST(ShippedLogConf, ParsesCleanlyAndLogsNothing)
{
    const std::string path = std::string(TESSARO_TEST_DATA_DIR) + "/../../../resources/log.conf";
    testing::internal::CaptureStdout();
    const LogConfig config = ParseLogConf(path);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Every setting read is echoed on standard output: the shipped file keeps a host's quiet.
    EXPECT_EQ(printed, "");
    EXPECT_EQ(config.outputFile, "");
    EXPECT_FALSE(config.logInRelease);
    EXPECT_EQ(config.logRotate, 0);
    // `at` throws for a missing key, so the file has to name init. Its level, 2, has no effect
    // while neither a file nor the console is switched on.
    EXPECT_EQ(config.categories.at("init"), 2);
    EXPECT_EQ(config.categories.count("PERF_LOGGER"), 0u);
}

namespace
{

/// A probe started at a chosen time on the probes' clock (by default 1.9 ms ago).
class StartedProbe : public Corvane::CTiming
{
public:
    // In nanoseconds, as the division by 1000000 to milliseconds in the test below shows. 1.9 ms
    // is chosen because truncating gives 1 and rounding would give 2.
    static constexpr int64_t kAgo = 1900000;
    // Makes the protected-side clock of the base reachable, so the test reads the same clock as
    // the probe.
    static int64_t Clock() { return Now(); }
    // The default start is worked out anew at each construction, so the probe appears to have been
    // running for 1.9 ms already.
    StartedProbe(const std::string& name, int level, const std::string& category, int64_t start = Clock() - kAgo)
        : CTiming(name, level, category, start)
    {
    }
};

} // namespace

TEST(TimingProbe, LogsNameElapsedAndUnitTruncatedOnItsCategoryOnly)
{
    using Corvane::CLog;
    Corvane::LogCapture capture({"timing"});
    // The logged figure is the elapsed time at the probe's end, truncated: 1 ms, unless a loaded
    // machine let more pass before the end (it then lies between these two readings).
    const int64_t start = StartedProbe::Clock() - StartedProbe::kAgo;
    int64_t fewest = 0;
    {
        StartedProbe probe("Build", CLog::kInfo, "timing", start);
        // Read while the probe is alive, so it is a lower bound for the figure logged when the
        // block ends; `most` is read afterwards and is the upper bound.
        fewest = (StartedProbe::Clock() - start) / 1000000;
    }
    const int64_t most = (StartedProbe::Clock() - start) / 1000000;
    {
        StartedProbe probe("Micro", CLog::kInfo, "timing");
        // Switches both the unit text and the figure: 1.9 ms now counts as at least 1900.
        probe.SetInMilliseconds(false);
        EXPECT_STREQ(probe.GetUnitText(), "micros");
        EXPECT_GE(probe.GetElapsed(), 1900);
        EXPECT_EQ(probe.GetElapsed(), probe.GetElapsed()) << "latched by the first call";
    }
    {
        StartedProbe probe("Elsewhere", CLog::kInfo, "quiet");
    }
    bool truncated = false;
    // Any whole number between the two bounds is accepted, which on a quick run is 1 alone.
    for (int64_t ms = fewest; ms <= most; ++ms)
        truncated = truncated || capture.HasMessage("timing", CLog::kInfo, "Build : " + std::to_string(ms) + " ms");
    EXPECT_TRUE(truncated) << "1.9 ms truncates to 1";
    bool micros = false;
    for (const std::string& line : capture.Lines())
        micros = micros || (line.find("Micro : ") != std::string::npos && line.find(" micros") != std::string::npos);
    EXPECT_TRUE(micros);
    EXPECT_FALSE(capture.Contains("Elsewhere")) << "a disabled category logs nothing";
}
