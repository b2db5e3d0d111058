// tessaro-validate on packs written with the preset library.

#include "jucecorvanelib/src/Preset/PresetData.h"

#include "basictools/tests/helpers/ProgramRun.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Corvane::JuceCorvaneLib;
namespace fs = std::filesystem;

namespace
{

using ToolRun = Corvane::test::ProgramRun;

// The arguments reach the shell as written, so callers put paths in single quotes themselves.
// Because stderr joins the output, the tests can match usage and error texts, and an exact
// comparison also proves that nothing was complained about.
ToolRun RunValidator(const std::string& arguments)
{
    return Corvane::test::RunCommand(std::string("'") + TESSARO_VALIDATE_PROGRAM + "' " + arguments + " 2>&1");
}

// A final newline adds no empty line, so "a\n" gives one line and "a\n\n" gives "a" and "". A
// carriage return would stay at the end of its line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// With kCleanComment and a name such as "Warm Upright" this preset passes the checks, as the clean
// pack test shows. An issue in a test therefore comes from the name, the comment or the bytes that
// test changed.
PresetData Preset(const std::string& pack, const std::string& name, const std::string& comment)
{
    PresetData preset;
    PresetDataId& id = preset.id;
    id.name = name;
    id.pack = pack;
    id.instrumentId = 73;
    id.isFactory = true;
    id.soundDesigner = "Jonas Varga";
    id.type = "Rivoz";
    id.subtype = "Acoustic Upright";
    id.characteristics = {{"Styles", {"Warm", "Bright"}}};
    id.comment = comment;
    return preset;
}

// The folders follow the root / instrument / kind / pack layout, because the tool derives a
// preset's identity from its path alone. Each file is named after its preset, without an
// extension.
fs::path WritePack(const TempTree& tree, const std::string& pack, const std::vector<PresetData>& presets)
{
    const fs::path folder = tree.MakeDir("Tessaro3/Factory/" + pack);
    for (PresetData preset : presets)
        EXPECT_TRUE(PresetData::WritePresetFile(folder / preset.id.name, preset)) << preset.id.name;
    return folder;
}

// It starts with a capital, ends with a full stop and has 48 characters, so it stays clear of the
// three comment warnings expected for "Bright Upright".
const char* kCleanComment = "Warm upright with a soft attack and a long tail.";

} // namespace

TEST(ValidateTool, PackWithIssues)
{
    TempTree tree;
    // One clean preset, one with only a bad name, and one whose 14-character comment breaks four
    // rules at once: small first letter, no full stop, under 20 characters, and a misspelling.
    const fs::path pack = WritePack(tree, "Concert",
                                    {Preset("Concert", "Warm Upright", kCleanComment),
                                     Preset("Concert", "Soft_Upright", kCleanComment),
                                     Preset("Concert", "Bright Upright", "brigth upright")});
    std::ifstream whole(pack / "Warm Upright", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    // The first third of a valid file makes the unreadable case. The temporary stream closes at
    // the end of the statement, so the bytes are on disk before the tool runs.
    std::ofstream(pack / "Truncated", std::ios::binary) << bytes.substr(0, bytes.size() / 3);

    const std::string csv = tree.Path("results.csv");
    const ToolRun run = RunValidator("--csv '" + csv + "' '" + pack.string() + "'");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const std::vector<std::string> lines = Lines(run.output);
    const std::string at = "Tessaro3/Factory/Concert/";
    const std::vector<std::string> expected = {
        "error 4 [Preset] name should not contain _: " + at + "Soft_Upright",
        "error 43 Invalid Preset Data for file: " + at + "Truncated",
        "warning 0 Comment shoud start with a capital letter : " + at + "Bright Upright",
        "warning 1 Comment shoud finish with '.': " + at + "Bright Upright",
        "warning 19 Comment must have at least 20 characters: " + at + "Bright Upright",
    };
    // Whole lines are looked up wherever they stand, so neither their order nor additional issues
    // matter here.
    for (const std::string& line : expected)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << run.output;
    // The comment's misspelling, with Debian's dictionary beside the program.
    EXPECT_NE(run.output.find("warning 44 Preset's comment may contain spell errors: Bright Upright: brigth -> ("),
              std::string::npos)
        << run.output;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Concert is not valid");
    // The clean preset must not be named at all; no other preset's name contains this text.
    EXPECT_EQ(run.output.find("Warm Upright"), std::string::npos) << run.output;

    std::ifstream file(csv, std::ios::binary);
    const std::string table((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::vector<std::string> rows = Lines(table);
    ASSERT_GE(rows.size(), 5u) << table;
    // Only the start is compared, as the tool hands the current time to the CSV writer.
    EXPECT_EQ(rows[0].rfind("Validation of bank Concert on ", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1], "");
    EXPECT_EQ(rows[2], "Preset,Designer,Bank,Instrument,Type,Comment,Error Type,Error Message,Styles");
    EXPECT_EQ(rows[3], "Soft_Upright,Jonas Varga,Concert,Tessaro,Rivoz," + std::string(kCleanComment) +
                           ",[Preset] name should not contain _," + at + "Soft_Upright, Warm, Bright");
    // The unreadable file's row has only what its issue knows: its message.
    EXPECT_EQ(rows[4], "Truncated,,Concert,Tessaro,,,Invalid Preset Data for file," + at + "Truncated");
    EXPECT_EQ(rows[5], "");
    EXPECT_EQ(table.find('\r'), std::string::npos);
    // The five rows asserted above need at least four newlines, so the subtraction cannot wrap
    // below zero.
    EXPECT_EQ(table.substr(table.size() - 2), "\n\n");
}

TEST(ValidateTool, CleanPackAndBadArguments)
{
    TempTree tree;
    const fs::path pack = WritePack(tree, "Stage", {Preset("Stage", "Warm Upright", kCleanComment)});
    const ToolRun clean = RunValidator("'" + pack.string() + "'");
    EXPECT_EQ(clean.exitCode, 0) << clean.output;
    // Comparing the complete output also rules out warnings, which would make the pack invalid as
    // errors do.
    EXPECT_EQ(clean.output, "Stage is valid !\n");

    // One preset file: its folder is the pack it may carry.
    const ToolRun single = RunValidator("'" + (pack / "Warm Upright").string() + "'");
    EXPECT_EQ(single.exitCode, 0) << single.output;

    const ToolRun missing = RunValidator("'" + tree.Path("Tessaro3/Factory/Nowhere") + "'");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.output.find("Nowhere is neither a pack folder nor a preset file"), std::string::npos)
        << missing.output;
    EXPECT_NE(missing.output.find("usage: tessaro-validate"), std::string::npos);

    // Three ways to fail while the arguments are read: no path at all, --csv without a file name,
    // and an unknown option, which ends the run before x is looked at.
    for (const char* arguments : {"", "--csv", "--frobnicate x"})
        EXPECT_EQ(RunValidator(arguments).exitCode, 2) << arguments;
}
