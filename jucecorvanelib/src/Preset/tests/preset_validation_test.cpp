#include "jucecorvanelib/src/Preset/PresetValidationReport.h"

#include <gtest/gtest.h>

#include <map>
#include <string_view>

using namespace Corvane::JuceCorvaneLib;

namespace
{
PresetData Preset(std::string name, std::int32_t instrument = 73)
{
    PresetData preset;
    preset.id.name = std::move(name);
    preset.id.pack = "Bank";
    preset.id.instrumentId = instrument;
    return preset;
}
} // namespace

TEST(PresetValidationReport, AddRemoveAndRefresh)
{
    PresetValidationReport report;
    report.rootFolder = "/root";
    const ValidationIssue first = report.AddIssueForPreset(30, "a", Preset("Lead"));
    EXPECT_NE(first.path.find("/root/Tessaro3/"), std::string::npos) << first.path;
    EXPECT_EQ(first.filePath, first.path);
    report.AddIssueForPreset(30, "b", Preset("Lead"));
    ASSERT_EQ(report.issues.at(30).size(), 2u);

    EXPECT_TRUE(report.RemoveIssue(first)); // only the first of the same file
    ASSERT_EQ(report.issues.at(30).size(), 1u);
    EXPECT_EQ(report.issues.at(30).front().message, "b");
    EXPECT_TRUE(report.RemoveIssue(report.issues.at(30).front())); // an issue of the report itself
    EXPECT_EQ(report.issues.count(30), 0u);
    EXPECT_FALSE(report.RemoveIssue(first));

    // Refresh with a code that has no entry still updates the same file under other codes.
    report.AddIssueForPreset(11, "x", Preset("Lead"));
    report.AddIssueForPreset(12, "y", Preset("Other"));
    ValidationIssue moved = first;
    moved.code = 40;
    moved.path = "/root/renamed";
    moved.preset = Preset("Renamed");
    report.RefreshIssuesOfFile(moved);
    EXPECT_EQ(report.issues.at(11).front().path, "/root/renamed");
    EXPECT_EQ(report.issues.at(11).front().filePath, "/root/renamed");
    EXPECT_EQ(report.issues.at(11).front().preset.id.name, "Renamed");
    EXPECT_EQ(report.issues.at(12).front().preset.id.name, "Other");

    const ValidationIssue& plain = report.AddIssue(17, "g");
    EXPECT_TRUE(plain.path.empty());
    EXPECT_EQ(plain.code, 17);
}

TEST(PresetValidationReport, Constants)
{
    EXPECT_EQ(kValidationMessages.size(), 47u);
    EXPECT_EQ(kValidationMessages.count(41), 0u);
    EXPECT_EQ(kValidationMessages.at(30), "Invalid char in preset name");
    EXPECT_EQ(GetIssueDescription(30), "Invalid char in preset name");
    EXPECT_EQ(GetIssueDescription(41), "Issue 41"); // no row: the fallback, never a throw
    EXPECT_EQ(GetIssueDescription(-3), "Issue -3");
    EXPECT_EQ(kValidationFixes.size(), 5u);
    EXPECT_EQ(kValidationFixes.begin()->first, 10);
    EXPECT_EQ(kAllowedNameCharacters.size(), 74u);
    EXPECT_EQ(kLegacyBankNames.size(), 32u);
    EXPECT_EQ(kLegacyBankNames.count("BASS"), 1u);
    EXPECT_EQ(kLegacyBankNames.count("bass"), 0u);
    EXPECT_EQ(kLegacyBankNames.count("STRINGS3"), 1u);
    EXPECT_EQ(kLegacyBankNames.count("STRINGS1"), 0u);

    struct Case
    {
        std::string text;
        bool allowed;
    };
    for (const Case& c : {Case{"Pad (Soft) [2] - Bright's & {x}_1.", true}, Case{"", true}, Case{"A+B", false},
                          Case{"A,B", false}, Case{"Caf\xC3\xA9", false}})
        EXPECT_EQ(FindDisallowedNameCharacter(c.text) == std::string_view::npos, c.allowed) << c.text;
}

TEST(PresetValidationReport, TheTextsOfEveryCodeAndFix)
{
    const std::map<std::int32_t, std::string_view> messages = {
        {0, "Comment shoud start with a capital letter "},
        {1, "Comment shoud finish with '.'"},
        {2, "[Preset] invalid [( ] instead of [(]"},
        {3, "[Preset] invalid [ )] instead of [)]"},
        {4, "[Preset] name should not contain _"},
        {5, "[Preset] All word should start with a capital letter"},
        {6, "Pack name should not contain _"},
        {7, "Invalid Instrument Variation"},
        {8, "Invalid Factory for file"},
        {9, "Invalid Favorite for file"},
        {10, "Invalid Styles"},
        {11, "Invalid Subtype"},
        {12, "Macro - invalid min or max value"},
        {13, "Macro - corrupted macro on main slot"},
        {14, "Sonarium - All parts should be ON in the studio"},
        {15, "Invalid param __STATE__RESERVED__ on the preset"},
        {16, "Preset have custom SNV control panel assignments"},
        {17, "Guideline"},
        {18, "All pack word should start with a capital letter"},
        {19, "Comment must have at least 20 characters"},
        {20, "No comments"},
        {21, "Pack name length should be"},
        {22, "Invalid Type"},
        {23, "Invalid Sound Designer"},
        {24, "Invalid Tribute Artist"},
        {25, "Invalid Pack"},
        {26, "Invalid PackName for file"},
        {27, "Invalid PresetName for file (does not match the filesystem)"},
        {28, "The sample used by the preset cannot be found on the filesystem"},
        {30, "Invalid char in preset name"},
        {31, "Filename Check not passed"},
        {32, "Preset name is too long"},
        {33, "Invalid char in sample name"},
        {34, "Invalid file"},
        {35, "Invalid Mode for Sonarium preset file"},
        {36, "Invalid PresetData Version for file"},
        {37, "Invalid PresetDataVersion for file"},
        {38, "Invalid Header Boost for file"},
        {39, "Invalid Metadata PlaylistPreset for file"},
        {40, "Invalid Instrument ID"},
        {42, "Error in algorithm"},
        {43, "Invalid Preset Data for file"},
        {44, "Preset's comment may contain spell errors"},
        {45, "Preset's name may contain spell errors"},
        {46, "Missing or Invalid instrument version"},
        {47, "Preset contains negative parameter values"},
    };
    std::map<std::int32_t, std::string_view> actual = kValidationMessages;
    // Code 29's wording is this product's own; it names the word the name must not hold.
    ASSERT_EQ(actual.count(29), 1u);
    EXPECT_NE(actual.at(29).find("\"quorvex\""), std::string_view::npos) << actual.at(29);
    actual.erase(29);
    EXPECT_EQ(actual, messages);

    const std::map<std::int32_t, std::string_view> fixes = {
        {10, "Remove characteristics not authorized."},
        {11, "Force the type according to the subtype."},
        {12, "Reset Min-Max to 0-1 and change macro value while keeping the parameter value when it's possible"},
        {13, "Reset invalid (invisible) macro on slot 0, keep existing macros on slot 1."},
        {14, "Set Parts to Active."},
    };
    EXPECT_EQ(kValidationFixes, fixes);
    EXPECT_EQ(kAllowedNameCharacters,
              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'");
}
