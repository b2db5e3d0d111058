// The product's default parameter set: it names real parameters, and every position in it
// stands for the plain value its comment states, under the processor's own laws.

#include "helpers/HammerCoreHarness.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

using Corvane::Processor::HammerCoreTesting::DefaultsPath;
using Corvane::Processor::HammerCoreTesting::InProcessHost;
using Corvane::Processor::HammerCoreTesting::Recording;
using Corvane::Tools::Render::ReadDefaultParameters;

namespace
{
/// The plain value written after '#' on each line, by line number.
std::map<int, float> CommentedPlainValues(const std::string& path)
{
    std::map<int, float> values;
    std::ifstream file(path);
    std::string line;
    // Counting starts at 1 to agree with the line number an entry carries: in the bad-lines test
    // the entry on the third line has 3.
    for (int number = 1; std::getline(file, line); ++number)
    {
        // The first '#' counts. A line that starts with one is a comment as a whole, and a line
        // without one states no value, so neither gets an entry.
        const std::size_t hash = line.find('#');
        if (hash == std::string::npos || hash == 0)
            continue;
        char* end = nullptr;
        // strtof skips leading blanks and stops at the first character outside the number, so "#
        // 440 Hz" would give 440. When nothing converts, end stays at the start and the line gets
        // no entry.
        const float value = std::strtof(line.c_str() + hash + 1, &end);
        if (end != line.c_str() + hash + 1)
            values[number] = value;
    }
    return values;
}

std::string WriteTemp(const std::string& text)
{
    // mkstemp writes the chosen name over the X's, so this must be a writable array. The file is
    // then reopened by name, and the temporary stream closes it within its own statement, before
    // the path is returned. The caller removes the file.
    char path[] = "/tmp/hammercore-defaults-XXXXXX";
    const int fd = ::mkstemp(path);
    ::close(fd);
    std::ofstream(path) << text;
    return path;
}
} // namespace

TEST(HammerCoreDefaults, EveryEntryNamesAParameterAndMeansItsComment)
{
    std::vector<std::string> errors;
    const auto defaults = ReadDefaultParameters(DefaultsPath(), errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_GT(defaults.size(), 40u);
    const auto plain = CommentedPlainValues(DefaultsPath());

    InProcessHost host(48000.0f, false);
    for (const auto& entry : defaults)
    {
        const int32_t index = host.FindParam(entry.name);
        ASSERT_GE(index, 0) << entry.name;
        host.Core().SetParamNormalized(static_cast<uint32_t>(index), entry.normalised);
        const auto expected = plain.find(entry.line);
        // This must stop the test, since the next check dereferences the iterator.
        ASSERT_NE(expected, plain.end()) << "line " << entry.line << " states no plain value";
        const float got = host.Plain(static_cast<uint32_t>(index));
        // The tolerance has a relative and an absolute part: 0.0882 around 440, but still 0.0002
        // around 0, where a relative one alone would demand equality.
        EXPECT_NEAR(got, expected->second, std::fabs(expected->second) * 2e-4f + 2e-4f)
            << entry.name << " (line " << entry.line << ")";
    }
}

TEST(HammerCoreDefaults, TheDefaultsMakeATunedAudibleInstrument)
{
    InProcessHost host;
    EXPECT_NEAR(host.Core().GetEngine().GetEngineParam(10), 440.0f, 1e-3f) << "DIAPASON";
    EXPECT_EQ(host.Plain(Corvane::Processor::HammerCore::kLimiterEnable), 1.0f);
    host.NoteOn(69, 80);
    Recording out;
    host.Run(0.3, &out);
    EXPECT_GT(out.Peak(), 1e-2f);
}

TEST(HammerCoreDefaults, BadLinesAreReportedAndSkipped)
{
    const std::string path = WriteTemp("# comment\n"
                                       "\n"
                                       "Master Volume = 0.5\n"
                                       "no equals sign\n"
                                       "Pitch Center = 1.5\n"
                                       "Pitch Transpose = abc\n"
                                       " = 0.5\n"
                                       "Rivoz Model = \n"
                                       "Name With = Equals = 0.25   # the last '=' separates\n");
    std::vector<std::string> errors;
    const auto defaults = ReadDefaultParameters(path, errors);
    ASSERT_EQ(defaults.size(), 2u);
    EXPECT_EQ(defaults[0].name, "Master Volume");
    EXPECT_EQ(defaults[0].line, 3);
    // The trailing comment holds an '=' as well, so it has to be cut off before the last '=' is
    // looked for.
    EXPECT_EQ(defaults[1].name, "Name With = Equals");
    EXPECT_EQ(defaults[1].normalised, 0.25f);
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_NE(errors[1].find(":5:"), std::string::npos) << errors[1];
    EXPECT_NE(errors[1].find("outside 0..1"), std::string::npos) << errors[1];
    std::remove(path.c_str());

    errors.clear();
    EXPECT_TRUE(ReadDefaultParameters("/nonexistent/defaults.txt", errors).empty());
    EXPECT_EQ(errors.size(), 1u);
}
