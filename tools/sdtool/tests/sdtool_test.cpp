// tessaro-sdtool on a library written with the preset code.

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetData.h"

#include "basictools/tests/helpers/ProgramRun.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace Corvane::JuceCorvaneLib;
namespace fs = std::filesystem;

namespace
{
using ToolRun = Corvane::test::ProgramRun;

class SdtoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"Alpha", "Beta"})
        {
            PresetData preset(PresetDataId("Pack A", name, "Lead", "Jonas Varga"));
            preset.id.instrumentId = kProductInstrumentId;
            preset.id.isFactory = true;
            preset.id.comment = std::string("Comment of ") + name;
            ASSERT_TRUE(PresetData::WritePresetFile(Preset(name), preset));
        }
    }

    fs::path Preset(const std::string& name) const
    {
        return fs::path(root) / GetProductInstrumentName() / "Factory" / "Pack A" / name;
    }

    ToolRun Run(const std::string& arguments) const
    {
        const std::string command = "TESSARO_KNOWN_FOLDERS_ROOT='" + known + "' '" + TESSARO_SDTOOL_PROGRAM + "' " +
                                    arguments + " 2>&1";
        return Corvane::test::RunCommand(command);
    }

    static std::string Slurp(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempTree tree;
    std::string root = tree.MakeDir("root");
    std::string out = tree.MakeDir("out");
    std::string known = tree.MakeDir("known");
    std::string common = "--presets-root '" + root + "' --pack 'Pack A' --export-folder '" + out + "' ";
};

TEST_F(SdtoolTest, ExportsAndImports)
{
    ToolRun yaml = Run(common + "yaml");
    EXPECT_EQ(yaml.exitCode, 0) << yaml.output;
    EXPECT_NE(yaml.output.find("Successfully exported Pack A to .YAML"), std::string::npos) << yaml.output;
    EXPECT_NE(Slurp(fs::path(out) / "Pack A_info.yml").find("  preset_count: 2\r\n"), std::string::npos);

    ToolRun csv = Run(common + "csv");
    EXPECT_EQ(csv.exitCode, 0) << csv.output;
    EXPECT_NE(Slurp(fs::path(out) / "Pack A.csv").find("Alpha;Jonas Varga;Pack A;"), std::string::npos);

    ToolRun comments = Run(common + "comments");
    EXPECT_EQ(comments.exitCode, 0) << comments.output;
    const fs::path exported = fs::path(out) / "Pack A_COMMENTS.csv";
    const std::string alpha = GetProductInstrumentName() + "/Factory/Pack A/Alpha";
    EXPECT_EQ(Slurp(exported), alpha + ";Comment of Alpha\r\n" + GetProductInstrumentName() +
                                   "/Factory/Pack A/Beta;Comment of Beta\r\n");

    const fs::path import = tree.Path("import.csv");
    std::ofstream(import, std::ios::binary) << alpha << ";New comment\r\n";
    ToolRun imported = Run(common + "import-comments '" + import.string() + "'");
    EXPECT_EQ(imported.exitCode, 0) << imported.output;
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(Preset("Alpha"), read, 0));
    EXPECT_EQ(read.id.comment, "New comment");

    // A failure status is exit code 1.
    std::ofstream(import, std::ios::binary | std::ios::trunc) << "../elsewhere;x\r\n";
    ToolRun refused = Run(common + "import-comments '" + import.string() + "'");
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(refused.output.find("Cannot load preset ../elsewhere;x"), std::string::npos) << refused.output;
}

TEST_F(SdtoolTest, BadArguments)
{
    for (const std::string& arguments :
         {std::string("yaml"), common + "unknown", common + "import-comments", common + "yaml extra",
          "--presets-root '" + tree.Path("missing") + "' yaml", common + "--pack"})
    {
        const ToolRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments << "\n" << run.output;
        EXPECT_NE(run.output.find("usage: tessaro-sdtool"), std::string::npos) << arguments;
    }
}

} // namespace
