// tessaro-sdtool on a library written with the preset code.

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetBundle.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "wrapperlib/src/CorvaneProcessor/AudioSampleRecord.h"

#include "basictools/tests/helpers/ProgramRun.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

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
            if (std::string(name) == "Alpha")
            {
                const std::vector<std::uint8_t> sample =
                    Corvane::WrapperLib::SerializeAudioSample(Corvane::ISamplesManager::AudioSample("Drums/kick.wav", 0));
                preset.textValues["Osc_SampleObject"] = std::string(sample.begin(), sample.end());
            }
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

TEST_F(SdtoolTest, ComparesPresets)
{
    const std::string table = (fs::path(out) / "presets_diff.csv").string();
    const std::string presets = "'" + Preset("Alpha").string() + "' '" + Preset("Beta").string() + "'";
    ToolRun compared = Run(common + "compare --diff '" + table + "' " + presets);
    EXPECT_EQ(compared.exitCode, 0) << compared.output;
    EXPECT_NE(compared.output.find("Export done"), std::string::npos) << compared.output;
    const std::string text = Slurp(table);
    EXPECT_EQ(text.rfind("Preset,\"Alpha\",\"Beta\"\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nComment,\"Comment of Alpha\",\"Comment of Beta\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nModified Parameters\n"), std::string::npos) << text;
    // The sample reference read through the plug-in's record codec.
    EXPECT_NE(text.find("\nAdded Data Parameters\nOsc_SampleObject,\"AudioSample(\"\"Drums/kick.wav\"\", 0, -1)\"\n"),
              std::string::npos)
        << text;

    ToolRun single = Run(common + "compare --diff '" + table + "' '" + Preset("Alpha").string() + "'");
    EXPECT_EQ(single.exitCode, 1) << single.output;
    EXPECT_NE(single.output.find("Need to select at least 2 presets in the result list."), std::string::npos);
}

TEST_F(SdtoolTest, ImportsABundleAsAFactoryBank)
{
    std::vector<PresetData> presets;
    for (const char* name : {"Alpha", "Beta"})
    {
        PresetData preset;
        ASSERT_TRUE(PresetData::ReadPresetFile(Preset(name), preset, 0));
        presets.push_back(preset);
    }
    const fs::path bundle = tree.Path("pack.preset");
    ASSERT_TRUE(Export(bundle, presets, [](PresetData&, std::vector<FileToExport>&) {}, {}).first);
    ToolRun imported = Run(common + "import-factory '" + bundle.string() + "' 'New Bank'");
    EXPECT_EQ(imported.exitCode, 0) << imported.output;
    EXPECT_NE(imported.output.find("Successfully imported as Factory"), std::string::npos) << imported.output;
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(fs::path(root) / GetProductInstrumentName() / "Factory" / "New Bank" / "Beta",
                                           read, 0));
    EXPECT_EQ(read.id.pack, "New Bank");
    EXPECT_TRUE(read.id.isFactory);

    ToolRun defaulted = Run(common + "import-default '" + bundle.string() + "'");
    EXPECT_EQ(defaulted.exitCode, 1) << defaulted.output;
    EXPECT_NE(defaulted.output.find("Should have only one preset"), std::string::npos) << defaulted.output;
}

TEST_F(SdtoolTest, BadArguments)
{
    for (const std::string& arguments :
         {std::string("yaml"), common + "unknown", common + "import-comments", common + "yaml extra",
          "--presets-root '" + tree.Path("missing") + "' yaml", common + "--pack", common + "compare", common + "compare --diff out.csv", common + "import-factory bundle", common + "import-default"})
    {
        const ToolRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments << "\n" << run.output;
        EXPECT_NE(run.output.find("usage: tessaro-sdtool"), std::string::npos) << arguments;
    }
}

} // namespace
