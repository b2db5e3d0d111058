/*
 * Fills and maintains the report of preset problems, and holds the fixed texts that go with the
 * issue codes. Issues sit in one list per code; within a code, filePath tells the files apart, and
 * the same filePath links a file's issues across codes. AddIssueForPreset builds on AddIssue and
 * then fills in the paths and the preset, while RefreshIssuesOfFile builds on RemoveIssue and then
 * updates what remains for that file.
 */
#include "jucecorvanelib/src/Preset/PresetValidationReport.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include <filesystem>

namespace Corvane::JuceCorvaneLib
{

// The views point at string literals, so they stay valid for the whole run.
const std::map<std::int32_t, std::string_view> kValidationMessages = {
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
    {29, "Preset name must not contain \"quorvex\", another company's brand"},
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

// Descriptions only, for codes 10 to 14; no repair is carried out here.
const std::map<std::int32_t, std::string_view> kValidationFixes = {
    {10, "Remove characteristics not authorized."},
    {11, "Force the type according to the subtype."},
    {12, "Reset Min-Max to 0-1 and change macro value while keeping the parameter value when it's possible"},
    {13, "Reset invalid (invisible) macro on slot 0, keep existing macros on slot 1."},
    {14, "Set Parts to Active."},
};

const std::set<std::string_view> kLegacyBankNames = {
    "ANALOG",   "ANIMALS",  "BASS",     "BELLS",    "BRASS1",   "BRASS2",    "CYMBALS1",  "CYMBALS2",
    "DRUMS1",   "DRUMS2",   "EFFECTS1", "EFFECTS2", "EFFECTS3", "EFFECTS4",  "GUITARS1",  "GUITARS2",
    "HISTRING", "HUMANS1",  "HUMANS2",  "KEYBOARD1", "KEYBOARD2", "LOSTRING", "MACHINES", "MALLETS",
    "MODE1",    "PERCUSN1", "PERCUSN2", "RIVOZ",    "REEDS1",   "REEDS2",    "STRINGS3",  "WIND",
};

std::string GetIssueDescription(std::int32_t code)
{
    const auto row = kValidationMessages.find(code);
    // Code 10 gives "Invalid Styles", while code 41 has no row and gives "Issue 41".
    return row != kValidationMessages.end() ? std::string(row->second) : "Issue " + std::to_string(code);
}

std::size_t FindDisallowedNameCharacter(std::string_view text) noexcept
{
    // The result is a byte offset, not a character count: "Bad/Name" gives 3, and a UTF-8 letter
    // outside ASCII is reported at its first byte. An empty text gives npos.
    return text.find_first_not_of(kAllowedNameCharacters);
}

ValidationIssue& PresetValidationReport::AddIssue(std::int32_t code, const std::string& message)
{
    // Creates an empty list when the code is new. Map nodes and list elements do not move, so
    // references returned earlier survive later additions.
    std::list<ValidationIssue>& list = issues[code];
    ValidationIssue issue;
    issue.message = message;
    issue.code = code;
    list.push_back(std::move(issue));
    return list.back();
}

ValidationIssue& PresetValidationReport::AddIssueForPreset(std::int32_t code, const std::string& message,
                                                           const PresetData& preset)
{
    ValidationIssue& issue = AddIssue(code, message);
    // rootFolder is read as UTF-8 whatever the system's narrow encoding is.
    const std::filesystem::path folder =
        std::filesystem::u8path(rootFolder) /
        GetInstrumentName(static_cast<std::uint32_t>(preset.id.instrumentId), true);
    issue.path = preset.id.GetPresetPath(folder, preset.id.isFactory).string(); // UTF-8 on this platform
    // Both paths start out equal. They differ only once path is changed, and until then filePath
    // keeps the old location by which the file's issues are found.
    issue.filePath = issue.path;
    issue.preset = preset;
    return issue;
}

bool PresetValidationReport::RemoveIssue(const ValidationIssue& issue)
{
    auto entry = issues.find(issue.code);
    if (entry == issues.end())
        return false;
    // Copy the key first: `issue` may be the element removed.
    const std::string filePath = issue.filePath;
    std::list<ValidationIssue>& list = entry->second;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->filePath == filePath)
        {
            // The erase invalidates the iterator, so the loop must stop here; a second issue of
            // the same code and file stays.
            list.erase(it);
            break;
        }
    // Drops the entry with its last issue, so that a code with nothing left does not linger as an
    // empty list.
    if (list.empty())
        issues.erase(entry);
    // Reached also when no issue in the list had this file path.
    return true;
}

void PresetValidationReport::RefreshIssuesOfFile(const ValidationIssue& issue)
{
    // `issue` may live in the report: keep what is needed before removing it.
    const ValidationIssue copy = issue;
    RemoveIssue(copy);
    for (auto& [code, list] : issues)
    {
        // Issues left under the same code are not updated, even if they belong to the same file.
        if (code == copy.code)
            continue;
        for (ValidationIssue& other : list)
            if (other.filePath == copy.filePath)
            {
                // The match uses the old filePath, and the issue then moves to the new path. With
                // filePath "a/Old" and path "a/New", each issue under another code filed at
                // "a/Old" ends with both paths "a/New", so the next lookup by the new location
                // finds it.
                other.preset = copy.preset;
                other.path = copy.path;
                other.filePath = copy.path;
            }
    }
}

} // namespace Corvane::JuceCorvaneLib
