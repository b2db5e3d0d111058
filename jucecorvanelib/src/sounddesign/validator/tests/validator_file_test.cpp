#include "jucecorvanelib/src/sounddesign/validator/PresetChecks.h"
#include "jucecorvanelib/src/sounddesign/validator/PresetFileValidation.h"
#include "jucecorvanelib/src/sounddesign/validator/ValidationCsv.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include "basictools/tests/helpers/TempTree.h"
#include "basictools/xml/XmlTools.h"
#include "helpers/ValidatorFixtures.h"

#include <gtest/gtest.h>

#include <hunspell.hxx>

#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::SoundDesignManager;
namespace fs = std::filesystem;

namespace
{

std::string ReadBytes(const fs::path& path)
{
    return Corvane::ReadFileToString(path.string());
}

PresetDataId Expected(const std::string& name)
{
    PresetDataId id;
    id.name = name;
    id.pack = "Concert";
    id.instrumentId = 73;
    id.isFactory = true;
    return id;
}

} // namespace

TEST(PresetValidatorFile, PackWithBadFiles)
{
    TempTree tree;
    const fs::path pack = tree.MakeDir("Tessaro3/Factory/Concert");
    PresetData clean = test::CleanPreset("Warm Grand");
    ASSERT_TRUE(PresetData::WritePresetFile(pack / "Warm Grand", clean));
    PresetData second = test::CleanPreset("Soft Grand");
    second.id.comment = "Warm bas grand";
    ASSERT_TRUE(PresetData::WritePresetFile(pack / "Soft Grand", second));
    const std::string archive = ReadBytes(pack / "Warm Grand");
    std::ofstream(pack / "Truncated", std::ios::binary) << archive.substr(0, archive.size() / 2);
    std::string noise(700, '\0');
    std::mt19937 random(133);
    for (char& c : noise)
        c = static_cast<char>(random());
    std::ofstream(pack / "Noise", std::ios::binary) << noise;
    std::ofstream(pack / "Empty", std::ios::binary);

    std::map<std::string, std::string> before;
    for (const auto& entry : fs::directory_iterator(pack))
        before[entry.path().filename().string()] = ReadBytes(entry.path());

    const std::string dataDir = TESSARO_TEST_DATA_DIR;
    Hunspell checker((dataDir + "/small.aff").c_str(), (dataDir + "/small.dic").c_str());
    PresetValidationReport errors;
    PresetValidationReport warnings;
    errors.rootFolder = tree.Root();
    warnings.rootFolder = tree.Root();
    std::vector<std::string> read;
    for (const char* name : {"Empty", "Noise", "Soft Grand", "Truncated", "Warm Grand"})
    {
        const PresetFileValidation result =
            ValidatePresetFile(errors, warnings, pack / name, Expected(name), {"Concert"}, nullptr);
        EXPECT_EQ(result.displayPath, std::string("Tessaro3/Factory/Concert/") + name);
        if (result.read)
            read.push_back(name);
    }
    EXPECT_EQ(read, (std::vector<std::string>{"Soft Grand", "Warm Grand"}));
    EXPECT_EQ(test::ListIssues(errors), (std::vector<std::string>{"43:Tessaro3/Factory/Concert/Empty",
                                                      "43:Tessaro3/Factory/Concert/Noise",
                                                      "43:Tessaro3/Factory/Concert/Truncated"}));
    EXPECT_EQ(test::ListIssues(warnings), (std::vector<std::string>{"1:Tessaro3/Factory/Concert/Soft Grand",
                                                        "19:Tessaro3/Factory/Concert/Soft Grand"}));
    EXPECT_EQ(warnings.issues.at(1).front().path, tree.Root() + "/Tessaro3/Factory/Concert/Soft Grand");

    // With a spell checker the comment is checked too.
    PresetValidationReport spelled;
    PresetValidationReport spelledErrors;
    ValidatePresetFile(spelledErrors, spelled, pack / "Soft Grand", Expected("Soft Grand"), {"Concert"}, &checker);
    EXPECT_EQ(spelled.issues.count(44), 1u);

    for (const auto& entry : fs::directory_iterator(pack))
        EXPECT_EQ(ReadBytes(entry.path()), before[entry.path().filename().string()]) << entry.path();
    EXPECT_EQ(before.size(), 5u);
}

TEST(PresetValidatorFile, NameAndClassVersion)
{
    TempTree tree;
    const fs::path pack = tree.MakeDir("Tessaro3/Factory/Concert");
    PresetData slashed = test::CleanPreset("Lead/Bass");
    const fs::path file = pack / "Slashed";
    ASSERT_TRUE(PresetData::WritePresetFile(file, slashed));
    PresetValidationReport errors;
    PresetValidationReport warnings;
    ValidatePresetFile(errors, warnings, file, Expected("Slashed"), {"Concert"}, nullptr);
    // The name is checked as stored; the display path's last part is the one after "/".
    EXPECT_EQ(test::ListIssues(errors), (std::vector<std::string>{"30:Lead/Bass - [PDATA]", "31:This  name is not allowed."}));

    // A newer class version than the released products read.
    std::string bytes = ReadBytes(file);
    ASSERT_EQ(bytes.substr(0, 31), std::string(kExpectedArchiveHeader.substr(0, 31)));
    EXPECT_EQ(bytes[31], '7');
    bytes[31] = '8';
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    PresetValidationReport newer;
    const PresetFileValidation result = ValidatePresetFile(newer, warnings, file, Expected("Slashed"), {"Concert"}, nullptr);
    ASSERT_TRUE(result.read); // class versions up to 9 are read
    EXPECT_EQ(newer.issues.at(37).front().message,
              "Factory/Concert/Lead/Bass. This file will not be readbale into released QM6 SN3 version. You "
              "should convert the bank by calling Export To QM6 Format from the menu and then revalidate your "
              "pack");
    EXPECT_EQ(newer.issues.count(38), 0u);
}

TEST(PresetValidatorCsv, Layout)
{
    PresetValidationReport errors;
    PresetValidationReport warnings;
    PresetData preset;
    preset.id.name = "Dark pad_one";
    preset.id.soundDesigner = "Mira Quell";
    preset.id.pack = "Concert";
    preset.id.instrumentId = 73;
    preset.id.type = "Pad";
    preset.id.comment = "Dark, slow pad.";
    preset.id.characteristics = {{"Styles", {"Dark", "Airy"}}, {"Genres", {"Ambient"}}};
    errors.AddIssueForPreset(4, "Tessaro3/User/Concert/Dark pad_one", preset);

    // The title's time is local, in the classic locale's "%c" form.
    std::string text;
    {
        const ScopedEnv utc("TZ", std::string("UTC"));
        tzset();
        std::ostringstream one;
        WriteValidationCsv(one, "Concert", 0, errors, warnings);
        text = one.str();
    }
    tzset();
    EXPECT_EQ(text,
              "Validation of bank Concert on Thu Jan  1 00:00:00 1970\n"
              "\nPreset,Designer,Bank,Instrument,Type,Comment,Error Type,Error Message,Styles\n"
              "Dark pad_one,Mira Quell,Concert,Tessaro,Pad,Dark slow pad.,[Preset] name should not contain _,"
              "Tessaro3/User/Concert/Dark pad_one, Ambient, Dark, Airy\n\n\n");

    // The instrument column holds the table row's key for ids below 105, else nothing.
    const std::vector<std::pair<std::int32_t, std::string>> instruments = {
        {104, "Throbel Gate"}, {105, ""}, {-1, ""}, {0, ""}};
    for (const auto& [instrumentId, column] : instruments)
    {
        PresetValidationReport one;
        PresetData row;
        row.id.name = "R";
        row.id.instrumentId = instrumentId;
        one.AddIssueForPreset(4, "m", row);
        std::ostringstream out;
        WriteIssueRows(out, one);
        EXPECT_EQ(out.str(), "R,,," + column + ",,,[Preset] name should not contain _,m\n") << instrumentId;
    }

    // Both reports, codes ascending; descriptions without commas and the fallback of code 41;
    // an instrument without a row; commas of the message dropped.
    PresetData other;
    other.id.name = "X";
    other.id.instrumentId = 200;
    warnings.AddIssueForPreset(41, "a, b", other);
    warnings.AddIssueForPreset(0, "m", other);
    std::ostringstream both;
    WriteValidationCsv(both, "Concert", 0, errors, warnings);
    const std::string all = both.str();
    EXPECT_NE(all.find("\n\nX,,,,,,Comment shoud start with a capital letter ,m\nX,,,,,,Issue 41,a b\n\n"),
              std::string::npos)
        << all;
    EXPECT_EQ(RemoveCommas(",a,,b,"), "ab");
}
