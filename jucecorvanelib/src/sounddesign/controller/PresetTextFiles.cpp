// The text files of a pack's metadata: the preset list, comments, artists and spelling findings,
// and the comment import.

#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"

#include "jucecorvanelib/src/sounddesign/controller/PackFiles.h"

#include "basictools/common/Paths.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/sounddesign/validator/PresetChecks.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{
namespace fs = std::filesystem;

namespace
{
// Writes pack metadata to text files in the export folder and reads edited comments back into the
// presets. The exports take their rows from the selection or from stored validation findings, and
// read the export folder setting anew before opening their file. They close the stream before
// judging success, because buffered data may fail to reach the disk only then. The comment import
// takes the same line form that the comment export writes, a path below the presets root followed
// by the comment, and rewrites the presets one by one.
constexpr const char* kLineEnd = kPackFileLineEnd;
constexpr char kSeparator = ';';
constexpr const char* kCannotOpen = kCannotOpenFile;

/// A comment as one field: its separators become full stops.
std::string CommentField(const std::string& comment)
{
    // Keeps a comment within its column: "Warm; wide" becomes "Warm. wide". The change is not
    // undone by the import, which then stores the full stop.
    return ReplaceAll(comment, ";", ".");
}

/// instrument display name / kind / pack / name, relative to the presets root.
std::string RelativePresetPath(const PresetDataId& id)
{
    // Leaves out the presets root, which ImportComments puts in front again. The generic form uses
    // forward slashes on every platform.
    return id.GetPresetPath(GetInstrumentName(static_cast<std::uint32_t>(id.instrumentId), true), id.isFactory)
        .generic_string();
}

/// The path and comment of one line of a comments file: split at its first ',' or ';', the
/// comment's enclosing double quotes removed. None for a line without either.
std::optional<std::pair<std::string, std::string>> SplitCommentLine(const std::string& line)
{
    // Only the first separator counts, so a comment may hold more of them: Synth/Pack/Name;"Warm,
    // wide" gives the path Synth/Pack/Name and the comment Warm, wide. A path must contain neither
    // character, or it is cut there.
    const std::size_t at = line.find_first_of(",;");
    if (at == std::string::npos)
        return std::nullopt;
    std::string comment = line.substr(at + 1);
    // A lone quote is both first and last character. The length test leaves it alone; without it,
    // 1 - 2 would wrap around to a huge count.
    if (comment.size() > 1 && comment.front() == '"' && comment.back() == '"')
        comment = comment.substr(1, comment.size() - 2);
    return std::make_pair(line.substr(0, at), comment);
}
} // namespace

// Hands back a closed stream both when the name is refused and when opening fails, so callers have
// to test is_open. The suffix is checked together with the pack, as the two form one file name.
// Binary mode keeps the line ends exactly as written, and an older file is emptied.
std::ofstream OpenPackFile(const std::string& folder, const std::string& pack, const std::string& suffix)
{
    std::ofstream out;
    if (IsSafePathComponent(pack + suffix))
        out.open(fs::u8path(folder) / fs::u8path(pack + suffix), std::ios::binary | std::ios::trunc);
    return out;
}

void SoundDesignerModeController::ExportToCsv()
{
    const std::string pack = mCurrentPack;
    SetStatus(kStatusSuccess, "Exporting " + pack + " to CSV");
    const std::vector<PresetDataId> presets = GetSelectedPresets();
    mExportFolder = ReadExportFolder();
    std::ofstream out = OpenPackFile(mExportFolder, pack, ".csv");
    if (!out.is_open())
    {
        SetStatus(kStatusFailure, kCannotOpen);
        return;
    }
    for (const char* title : {"Preset", "Designer", "Bank", "Instrument", "Type", "Subtype", "Artist", "Comment"})
        out << title << kSeparator;
    out << kLineEnd;
    const double share = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    for (const PresetDataId& id : presets)
    {
        PresetData preset;
        // Reading the file only decides whether the preset is listed. The columns below come from
        // the browser's id, not from what was read.
        if (!PresetData::ReadPresetFile(fs::u8path(FindPresetFile(id)), preset, kReadApplyFixes))
            continue;
        // A cancelled export leaves the file behind with the rows written so far.
        if (IsCancelRequested())
        {
            mProgress.store(1.0);
            SetStatus(kStatusWarning, "Export cancelled");
            return;
        }
        // A negative id has no table entry and gives an empty column.
        const std::string instrument =
            id.instrumentId >= 0 ? GetInstrumentTableName(static_cast<std::uint32_t>(id.instrumentId)) : std::string();
        out << id.name << kSeparator << id.soundDesigner << kSeparator << id.pack << kSeparator << instrument
            << kSeparator << id.type << kSeparator << id.subtype << kSeparator << id.artist << kSeparator
            << CommentField(id.comment) << kLineEnd;
        AddProgress(share);
    }
    out.close();
    // Tested after closing, so a write that failed at any point, the last flush included, is
    // reported as a failure.
    SetStatus(out ? kStatusSuccess : kStatusFailure, out ? "Successfully exported to CSV" : kCannotOpen);
}

void SoundDesignerModeController::ExportComments()
{
    const std::string pack = mCurrentPack;
    SetStatus(kStatusSuccess, "Exporting comments to text");
    const std::vector<PresetDataId> presets = GetSelectedPresets();
    mExportFolder = ReadExportFolder();
    std::ofstream out = OpenPackFile(mExportFolder, pack, "_COMMENTS.csv");
    if (!out.is_open())
    {
        mProgress.store(1.0);
        SetStatus(kStatusFailure, kCannotOpen);
        return;
    }
    const double share = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    for (const PresetDataId& id : presets)
    {
        out << RelativePresetPath(id) << kSeparator << CommentField(id.comment) << kLineEnd;
        AddProgress(share);
    }
    out.close();
    mProgress.store(1.0);
    SetStatus(out ? kStatusSuccess : kStatusFailure, out ? "Successfully exported comments to text" : kCannotOpen);
}

// Stores each comment of the import file in the preset its line names. The first bad line,
// unreadable preset or failed write stops the import, and presets from earlier lines keep their
// new comments.
void SoundDesignerModeController::ImportComments()
{
    SetStatus(kStatusInProgress, "Importing comments into presets");
    std::error_code error;
    std::ifstream in;
    if (fs::exists(fs::u8path(mImportFilePath), error))
        in.open(fs::u8path(mImportFilePath), std::ios::binary);
    if (!in.is_open())
    {
        SetStatus(kStatusFailure, kCannotOpen);
        return;
    }
    // Without the preset manager there is no root to resolve the paths against, so this is raised
    // as an error rather than shown as a status.
    if (mPresetManager == nullptr)
        throw std::runtime_error(kNoBrowserControllerText);
    const fs::path root = mPresetManager->GetPresetsRoot();
    std::string line;
    while (std::getline(in, line))
    {
        // The file is read in binary, so a line that ended in CRLF still carries its '\r'. Left in
        // place, it would end up in the comment and hide a closing quote.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (IsCancelRequested())
            return;
        const auto entry = SplitCommentLine(line);
        // An empty line has no separator either and also stops the import.
        if (!entry)
        {
            SetStatus(kStatusFailure, "Bad formatted: " + line);
            return;
        }
        // The path must name a file under the presets root.
        const std::optional<fs::path> file = ConfineUnderRoot(fs::u8path(entry->first), root);
        PresetData preset;
        // The path is tested first: without a confined path the read is skipped and the empty
        // optional is not touched.
        if (!file || !PresetData::ReadPresetFile(*file, preset, kReadApplyFixes))
        {
            SetStatus(kStatusFailure, "Cannot load preset " + line);
            return;
        }
        preset.id.comment = entry->second;
        // The whole preset goes back to the file it was read from, with just the comment replaced.
        if (!PresetData::WritePresetFile(*file, preset))
        {
            SetStatus(kStatusFailure, "Cannot write comment for " + line);
            return;
        }
    }
    SetStatus(kStatusSuccess, "Successfully import comments into presets");
}

void SoundDesignerModeController::ExportArtists()
{
    const std::string pack = mCurrentPack;
    SetStatus(kStatusSuccess, "Exporting artists to csv");
    mProgress.store(0.0);
    const std::vector<PresetDataId> presets = GetSelectedPresets();
    mExportFolder = ReadExportFolder();
    std::ofstream out = OpenPackFile(mExportFolder, pack, "_ARTISTS.csv");
    const bool opened = out.is_open();
    if (opened)
    {
        const double share = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
        for (const PresetDataId& id : presets)
        {
            out << id.name << kSeparator << id.artist << kLineEnd;
            AddProgress(share);
        }
        out.close();
    }
    // Covers a file that did not open and one that failed while writing or closing. On success the
    // status set at the start stays.
    if (!opened || !out)
    {
        CLOG("preset", CLog::kError, "Could not generate artist file for pack");
        SetStatus(kStatusFailure, kCannotOpen);
    }
    mProgress.store(1.0);
}

void SoundDesignerModeController::ExportSpellIssues()
{
    SetStatus(kStatusSuccess, "Exporting spell issues to text");
    mExportFolder = ReadExportFolder();
    // The name is fixed and does not depend on the pack, so each export replaces the one before.
    std::ofstream out(fs::u8path(mExportFolder) / "preset_spell_issues.txt", std::ios::binary | std::ios::trunc);
    if (!out.is_open())
    {
        mProgress.store(1.0);
        SetStatus(kStatusFailure, kCannotOpen);
        return;
    }
    // Uses the findings already held in the warnings and checks nothing itself. Without an entry
    // for comment spelling, an empty file is written and reported as a success.
    const auto found = mWarnings.issues.find(kIssueCommentSpelling);
    if (found != mWarnings.issues.end())
        for (const ValidationIssue& issue : found->second)
            out << issue.message << kLineEnd;
    out.close();
    mProgress.store(1.0);
    SetStatus(out ? kStatusSuccess : kStatusFailure, out ? "Successfully exported spell issues to text" : kCannotOpen);
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
