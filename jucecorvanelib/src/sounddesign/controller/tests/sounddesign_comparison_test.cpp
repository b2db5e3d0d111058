/*
 * Exports presets to a CSV file through the controller and compares the resulting text with what
 * is expected, then checks how single data parameters turn into text. The presets are written to
 * disk before the fixture's index scan, and some tests add or damage files afterwards. Most
 * exports are given preset paths directly, so a test can read the status and the file right after
 * the call. The last test needs no preset at all and calls the conversion on raw bytes.
 */
#include "basictools/tests/helpers/LogCapture.h"
#include "helpers/SoundDesignFixture.h"

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
{
namespace
{
constexpr std::int32_t kEffectWithVariations = 29;      // "Echovar Delay": "Stereo", "Mono"
constexpr std::int32_t kInstrumentWithDisplayName = 69; // "Samplyx", shown as "Sampler"

// GoogleTest builds a new instance for each test, so every test starts with its own tree, its own
// presets and no output file. A test may therefore damage a preset without affecting the others.
class ComparisonTest : public SoundDesignFixture
{
protected:
    // Called from the fixture's SetUp before the browser and the controller exist, so nothing here
    // may use them. Each edit runs after WriteCleanPreset has filled in its defaults, such as
    // Volume 0.5 and Gain 0.25, and changes just what the comparison should show.
    void ExtraPresets() override
    {
        // The fixed save time makes the Timestamp row predictable: 1 here against 2 in "Right".
        WriteCleanPreset(root, "Cmp", "Left", true, kProductInstrumentId, [](PresetData& p) { p.id.timeLastSave = 1; });
        WriteCleanPreset(root, "Cmp", "Right", true, kProductInstrumentId, [](PresetData& p) {
            p.id.timeLastSave = 2;
            p.paramValues["Volume"] = 0.75f;
            // The quotes inside the text exercise CSV escaping, where each inner quote is written
            // twice.
            p.textValues["Note"] = "say \"hi\"";
        });
        // Equal to "Right" except for the missing Note, so a comparison of three has rows in which
        // two presets agree and one differs.
        WriteCleanPreset(root, "Cmp", "Third", true, kProductInstrumentId, [](PresetData& p) {
            p.id.timeLastSave = 2;
            p.paramValues["Volume"] = 0.75f;
        });
        // Assigning the whole map also removes the default "Styles" entry. One characteristic has
        // a value and the other has an empty list, which must still give a row.
        WriteCleanPreset(root, "Cmp", "Marked", true, kProductInstrumentId, [](PresetData& p) {
            p.id.characteristics = {{"Dark", {"1"}}, {"Warm", {}}};
        });
        // The default parameters are cleared so that the multi preset holds just "Master" of its
        // own. The other values carry a slot prefix and belong to the parts.
        WriteCleanPreset(root, "Cmp", "Layers", false, kHostMultiInstrumentId, [](PresetData& p) {
            p.paramValues = {};
            p.paramValues["Master"] = 1.0f;
            p.paramValues["_Slot1_Volume"] = 0.5f;
            p.paramValues["_Slot2_Volume"] = 0.25f;
            p.textValues["_Slot1_Note"] = "x";
            for (const char* name : {"Low", "High"})
            {
                // The order of the parts decides their slot: "Low" comes first and owns the
                // _Slot1_ values, "High" comes second and owns the _Slot2_ ones.
                PresetDataId part("Cmp", name, "Lead", "Jonas Varga");
                part.instrumentId = kProductInstrumentId;
                p.parts.push_back(part);
            }
        });
        WriteCleanPreset(root, "Cmp", "Half", false, kHostMultiInstrumentId, [](PresetData& p) {
            p.paramValues = {};
            p.paramValues["_Slot1_Volume"] = 0.5f;
            PresetDataId named("Cmp", "Low", "Lead", "Jonas Varga");
            named.instrumentId = kProductInstrumentId;
            // Copied from the named part, so the empty name is the single difference that can make
            // the export leave this part out.
            PresetDataId unnamed = named;
            unnamed.name.clear();
            p.parts = {named, unnamed};
        });
    }

    // Works for the factory presets of the product instrument. The multi presets lie in another
    // instrument's user folder, so the tests build those paths themselves.
    std::string Path(const char* name) const { return Factory("Cmp", name).string(); }

    // The initialiser creates the folder but not the file, which lets a test prove that a refused
    // export wrote nothing. It can use `tree` because base class members are constructed first.
    fs::path out = fs::path(tree.MakeDir("out")) / "presets.csv";
};

TEST_F(ComparisonTest, OnePresetListsEverything)
{
    controller->ExportPresetsComparison({Path("Left")}, out, false);
    EXPECT_TRUE(SawStatus(kStatusInProgress, "Exporting to CSV..."));
    EXPECT_EQ(StatusText(), "Export done");
    EXPECT_EQ(StatusKind(), kStatusSuccess);
    const std::string text = Slurp(out);
    // The 10 is the length of "\nMetadata\n", so the compared text ends just after that heading.
    // If the heading were missing, npos + 10 would wrap to 9 and the comparison would fail on a
    // short string.
    EXPECT_EQ(text.substr(0, text.find("\nMetadata\n") + 10),
              "Preset,\"Left\"\n"
              "\nInfo\n"
              "Bank,\"Cmp\"\n"
              "Comment,\"A bright lead with a soft attack.\"\n"
              "Factory,\"Yes\"\n"
              "Favorite,\"No\"\n"
              "Instrument,\"" + GetInstrumentNameForIndex(kProductInstrumentId) + "\"\n"
              "Mode,\"Single\"\n"
              "Sound Designer,\"Jonas Varga\"\n"
              "Store Product Id,\"\"\n"
              "Timestamp,\"1\"\n"
              "Variation,\"\"\n"
              "Version,\"1.0.0\"\n"
              "\nMetadata\n");
    EXPECT_NE(text.find("\nStyles,\"Bright\"\n"), std::string::npos) << text;
    // Matching the very end of the file also proves that the empty Data Parameters section is the
    // last one and that nothing follows it.
    const std::string tail = "\nParameters\nGain,\"0.250000\"\nVolume,\"0.500000\"\n\nData Parameters\n";
    // Without this check a shorter text would make the unsigned subtraction below wrap, and substr
    // would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(ComparisonTest, InfoCellsWithData)
{
    // An effect preset of its second variation, sold in two products, beside a preset of an
    // instrument with a display name of its own.
    const fs::path wide = WriteCleanPreset(tree.Path("loose"), "Fx", "Wide", true, kEffectWithVariations,
                                           [](PresetData& p) {
                                               p.id.instrumentVariation = 1;
                                               p.id.productIds = {12, 34};
                                           });
    const fs::path sampled = WriteCleanPreset(tree.Path("loose"), "Keys", "Sampled", true, kInstrumentWithDisplayName);
    // Both presets were written after the scan and outside the library root, so the export has to
    // read them from the given paths.
    controller->ExportPresetsComparison({wide.string(), sampled.string()}, out, false);
    EXPECT_EQ(StatusText(), "Export done");
    const std::string text = Slurp(out);
    // "Sampled" has no variation but still gets a quoted empty cell, which keeps the columns
    // aligned.
    EXPECT_NE(text.find("\nVariation,\"Mono\",\"\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nStore Product Id,\"12, 34\",\"\"\n"), std::string::npos) << text;
    // The table's name when the instrument has no display name.
    EXPECT_NE(text.find("\nInstrument,\"Echovar Delay\",\"Sampler\"\n"), std::string::npos) << text;
}

TEST_F(ComparisonTest, CharacteristicsAndPartsHaveRowsOfTheirOwn)
{
    controller->ExportPresetsComparison({Path("Marked")}, out, false);
    std::string text = Slurp(out);
    EXPECT_NE(text.find("\nMetadata\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nDark,\"1\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nWarm,\"\"\n"), std::string::npos) << text;

    // A multi preset: the preset's own parameters, then each part's without its prefix.
    const fs::path layers =
        root / GetInstrumentName(static_cast<std::uint32_t>(kHostMultiInstrumentId), true) / "User" / "Cmp" / "Layers";
    // Drops calls recorded earlier, so the list compared below holds the loads of this export
    // alone.
    manager.ensuredInstruments.clear();
    controller->ExportPresetsComparison({layers.string()}, out, false);
    EXPECT_EQ(StatusText(), "Export done");
    // The parts' instruments are loaded for their parameter descriptions.
    EXPECT_EQ(manager.ensuredInstruments, (std::vector<std::int32_t>{kProductInstrumentId, kProductInstrumentId}));
    text = Slurp(out);
    const std::string separator = "\n----------------\n";
    // rfind with position 0 can match nowhere but at the start, so this checks what the file
    // begins with.
    EXPECT_EQ(text.rfind("Preset,\"Layers\"" + separator + "Sonarium Preset,\"Layers\"\n", 0), 0u) << text;
    const std::size_t first = text.find(separator + "Part 1 Preset,\"Low\"\n");
    const std::size_t second = text.find(separator + "Part 2 Preset,\"High\"\n");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    // The text is cut at the part titles because the parts have rows of the same name. A row found
    // in one piece is then known to belong to that table.
    const std::string own = text.substr(0, first);
    const std::string low = text.substr(first, second - first);
    const std::string high = text.substr(second);
    // The expected text runs from one heading to the next, so a part's value such as _Slot1_Volume
    // leaking into this table would break the match.
    EXPECT_NE(own.find("\nParameters\nMaster,\"1.000000\"\n\nData Parameters\n"), std::string::npos) << own;
    EXPECT_NE(low.find("\nParameters\nVolume,\"0.500000\"\n\nData Parameters\nNote,\"x\"\n"), std::string::npos) << low;
    EXPECT_NE(high.find("\nParameters\nVolume,\"0.250000\"\n\nData Parameters\n"), std::string::npos) << high;

    // A part without a name has no table.
    const fs::path half =
        root / GetInstrumentName(static_cast<std::uint32_t>(kHostMultiInstrumentId), true) / "User" / "Cmp" / "Half";
    controller->ExportPresetsComparison({half.string()}, out, false);
    text = Slurp(out);
    EXPECT_NE(text.find(separator + "Part 1 Preset,\"Low\"\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Part 2 Preset"), std::string::npos) << text;
}

TEST_F(ComparisonTest, TwoPresetsGiveTheirDifferences)
{
    // With exactly two presets, changed rows and added rows get sections of their own. Volume is
    // in both with different values, Note is in "Right" alone, and Gain is 0.25 in both and so
    // disappears.
    controller->ExportPresetsComparison({Path("Left"), Path("Right")}, out, true);
    EXPECT_EQ(StatusText(), "Export done");
    // A preset that lacks the parameter gets a bare empty cell, unlike the quoted empty cell of a
    // value that is present but empty.
    EXPECT_EQ(Slurp(out), "Preset,\"Left\",\"Right\"\n"
                          "\nInfo\nTimestamp,\"1\",\"2\"\n"
                          "\nMetadata\n"
                          "\nModified Parameters\nVolume,\"0.500000\",\"0.750000\"\n"
                          "\nAdded Parameters\n"
                          "\nModified Data Parameters\n"
                          "\nAdded Data Parameters\nNote,,\"say \"\"hi\"\"\"\n");

    // Three presets: plain titles, no added rows, what all three share is gone.
    controller->ExportPresetsComparison({Path("Left"), Path("Right"), Path("Third")}, out, true);
    // Timestamp 1, 2, 2 stays because a row goes only when all presets agree. The Note row ends
    // after the cell of "Right", with no trailing comma for "Third".
    EXPECT_EQ(Slurp(out), "Preset,\"Left\",\"Right\",\"Third\"\n"
                          "\nInfo\nTimestamp,\"1\",\"2\",\"2\"\n"
                          "\nMetadata\n"
                          "\nParameters\nVolume,\"0.500000\",\"0.750000\",\"0.750000\"\n"
                          "\nData Parameters\nNote,,\"say \"\"hi\"\"\"\n");

    // A row that only the first presets hold is kept, even when their texts are equal.
    controller->ExportPresetsComparison({Path("Right"), Path("Left"), Path("Third")}, out, true);
    const std::string text = Slurp(out);
    EXPECT_NE(text.find("\nData Parameters\nNote,\"say \"\"hi\"\"\"\n"), std::string::npos) << text;
}

TEST_F(ComparisonTest, TwoMultiPresetsKeepOnlyTheirDifferencesInEveryTable)
{
    const fs::path folder =
        root / GetInstrumentName(static_cast<std::uint32_t>(kHostMultiInstrumentId), true) / "User" / "Cmp";
    // Starting from the stored preset leaves the name and the volume of the first part as the
    // differences made here.
    PresetData copy = ReadBack(folder / "Layers");
    copy.id.name = "Louder";
    copy.paramValues["_Slot1_Volume"] = 0.75f;
    ASSERT_TRUE(PresetData::WritePresetFile(folder / "Louder", copy));

    controller->ExportPresetsComparison({(folder / "Layers").string(), (folder / "Louder").string()}, out, true);
    EXPECT_EQ(StatusText(), "Export done");
    const std::string text = Slurp(out);
    const std::string separator = "\n----------------\n";
    // The title row names the part once per preset even though both names are equal, and a part
    // without differences keeps its table.
    const std::size_t first = text.find(separator + "Part 1 Preset,\"Low\",\"Low\"\n");
    const std::size_t second = text.find(separator + "Part 2 Preset,\"High\",\"High\"\n");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    const std::string own = text.substr(0, first);
    const std::string low = text.substr(first, second - first);
    const std::string high = text.substr(second);
    // The multi preset's own "Master" and the parts' shared rows are alike in both: gone.
    EXPECT_EQ(own.rfind("Preset,\"Layers\",\"Louder\"" + separator + "Sonarium Preset,\"Layers\",\"Louder\"\n", 0), 0u)
        << text;
    EXPECT_EQ(own.find("Master"), std::string::npos) << own;
    EXPECT_NE(low.find("\nModified Parameters\nVolume,\"0.500000\",\"0.750000\"\n\nAdded Parameters\n"),
              std::string::npos)
        << low;
    EXPECT_EQ(low.find("Note"), std::string::npos) << low;
    EXPECT_EQ(high.find("Volume"), std::string::npos) << high;
}

TEST_F(ComparisonTest, RefusalsWriteNothing)
{
    // Overwritten after the scan, so the preset is still indexed but can no longer be read.
    std::ofstream(Factory("Cmp", "Third"), std::ios::trunc) << "damaged";
    struct Case
    {
        std::vector<std::string> paths;
        bool compare;
        const char* status;
    };
    // In the last case the damaged preset stands between two good ones, so a failure after "Left"
    // has been read must also leave no file.
    const std::vector<Case> cases = {
        {{Path("Left")}, true, "Need to select at least 2 presets in the result list."},
        {{}, false, "Need to select at least 1 preset in the result list."},
        {{Path("Left"), Path("Third"), Path("Right")}, false, "Failed to read Third"},
    };
    for (const Case& c : cases)
    {
        controller->ExportPresetsComparison(c.paths, out, c.compare);
        EXPECT_EQ(StatusText(), c.status);
        EXPECT_EQ(StatusKind(), kStatusFailure);
        EXPECT_FALSE(fs::exists(out)) << c.status;
    }
    // An output that cannot be opened is a failure too, with its own log line.
    LogCapture log({"common"});
    // The path given here is an existing directory, which cannot be opened as a file for writing.
    controller->ExportPresetsComparison({Path("Left")}, out.parent_path(), false);
    EXPECT_EQ(StatusText(), "Export done");
    EXPECT_EQ(StatusKind(), kStatusFailure);
    EXPECT_TRUE(log.HasLocatedMessage("common", CLog::kError, "ExportPresetsComparison",
                                      "Cannot open " + out.parent_path().string() + " for the preset comparison"));
    // The job needs the browser's view.
    RunAndWait([&] { controller->ExportPresetsComparison(out, false); });
    EXPECT_EQ(StatusText(), "Unable to get presets from the result list selection");
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(ComparisonTest, DataParameterText)
{
    using namespace std::string_literals;
    const struct
    {
        const char* key;
        // A std::string built with the s suffix keeps embedded zero bytes, where a plain C string
        // would end at the first one.
        std::string bytes;
        const char* text;
    } cases[] = {
        {"__Mapped_3", "\xff\xff\xff\xff"s, "None"},
        {"__HW_Mapped_1", "\x05\x00\x00\x00"s, "5"}, // no parameter name without a plug-in
        {"Macro1_Mapped2", "\x01\x01\x00\x00"s, "257"},
        {"__Mapped_2", "\x01\x02"s, "(hexdump) 0102"}, // too short for an index
        {"Label", "abc\0\0"s, "abc"},
        {"Label", "a\0b"s, "a b"},
        {"Label", "a\0\0b"s, "a b"},
        {"Label", "\0abc"s, " abc"},
        {"Label", "\0\0a\0"s, " a"},
        {"Label", "\x01\x02"s, "(hexdump) 0102"},
        {"Label", "two\nlines\t"s, "two\nlines\t"},
        {"Osc_SampleObject", "\x01"s, "AudioSample()"}, // no decoder
        {"__Mapped_1", "\x01\x00\x00\x00"s, "Resonance"}, // the plug-in names the parameter
        {"__HW_Mapped_2", "\x00\x00\x00\x00"s, "Cutoff"},
    };
    // A parameter's id is its position here, so index 1 reads "Resonance" and 0 reads "Cutoff".
    // Indexes 5 and 257 have no name and stay numbers; 257 comes from the bytes 01 01 00 00,
    // lowest byte first, as 1 + 256.
    manager.parameterNames = {"Cutoff", "Resonance"};
    for (const auto& c : cases)
        EXPECT_EQ(controller->DataParameterToText(c.key, c.bytes), c.text) << c.key << " " << c.text;

    controller->mAudioSampleCodec.decode = [](std::string_view bytes) {
        return bytes.empty() ? AudioSampleFields{} : AudioSampleFields{"Drums/kick.wav", 0, 2};
    };
    EXPECT_EQ(controller->DataParameterToText("Osc_SampleObject", "x"), "AudioSample(\"Drums/kick.wav\", 0, 2)");
    EXPECT_EQ(controller->DataParameterToText("Osc_SampleObject", ""), "AudioSample()");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
