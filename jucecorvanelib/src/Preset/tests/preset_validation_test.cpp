#include "jucecorvanelib/src/Preset/PresetValidationReport.h"

#include <gtest/gtest.h>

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
