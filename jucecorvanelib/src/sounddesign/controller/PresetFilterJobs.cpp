// The filters that replace the browser's result list, and the parameter set on every preset.

#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"

#include "basictools/common/Paths.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{
namespace fs = std::filesystem;

namespace
{
// Fills the browser's result list with the presets that match a sound designer or a parameter
// value, and sets one parameter on every selected preset. Each filter collects rows on the calling
// thread and hands them to PublishMatches, which swaps them into the browser model on the message
// thread. The designer filter searches all packs, while the two parameter jobs work on the
// selection. A row needs a numeric database key, so a preset without one is logged and left out.
// The comparison of values is picked by a small operator number.
bool Compare(float stored, int op, float wanted)
{
    switch (op)
    {
    // Exact equality without a tolerance: the wanted value has to be the very float that is
    // stored.
    case 0: return stored == wanted;
    case 1: return stored <= wanted;
    case 2: return stored >= wanted;
    case 3: return stored < wanted;
    case 4: return stored > wanted;
    case 5: return stored != wanted;
    // An unknown operator matches nothing, so the filter ends with "No preset match".
    default: return false;
    }
}

/// The database key of a preset file as a number; none (logged) when the key text is none.
std::optional<std::int32_t> ParseKey(const std::string& key, const std::string& path)
{
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
    // The whole text has to be the number. "12ab" parses as 12 but stops at the "a", so the end
    // test rejects it; a value beyond 32 bits is reported through the error code.
    if (key.empty() || error != std::errc() || end != key.data() + key.size())
    {
        CLOG("preset", CLog::kError, "The preset ", path, " has no database key; it is left out of the match list");
        return std::nullopt;
    }
    return value;
}

/// "%g" of the C library.
std::string FormatValue(float value)
{
    // Six significant digits at most, so 0.123456789 is written as 0.123457. Even the longest
    // float, such as -3.40282e+38, fits the buffer with room to spare.
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

/// A number text as the C library converts it, kept within the float range: a value too small
/// or too large for a float gives what the conversion gives instead of an error.
float ParseFloat(const std::string& text)
{
    // Text that is no number converts to 0, so callers test it first. "1e60" converts to infinity
    // and is brought back to the largest float.
    const float number = std::strtof(text.c_str(), nullptr);
    return std::clamp(number, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max());
}
} // namespace

std::vector<PresetDataId> SoundDesignerModeController::GetAllPresets()
{
    SetStatus(kStatusWarning, "Getting all presets... ");
    PresetLibraryController& browser = RequireBrowser();
    // While the host multi is the current instrument, the search takes in presets of any
    // instrument.
    const std::int32_t instrument = mInstrumentId == kHostMultiInstrumentId ? kAnyInstrumentKey : mInstrumentId;
    std::vector<PresetDataId> presets;
    // The browser is asked pack by pack, and the answers are joined in the order of the pack
    // names.
    for (const std::string& pack : GetPackNames())
        for (PresetDataId& id : browser.GetPresetsByTypesAndPacks(2, pack, 0, "", instrument, "", {}, true))
            presets.push_back(std::move(id));
    return presets;
}

// Replaces the browser's results with the given rows. Without rows it reports that nothing matched
// and returns early: the former result list stays and beforePublish is not run.
void SoundDesignerModeController::PublishMatches(std::vector<ResultRow> rows, const std::function<void()>& beforePublish)
{
    if (rows.empty())
    {
        SetStatus(kStatusWarning, "No preset match");
        return;
    }
    PresetLibraryController& browser = RequireBrowser();
    // The lambda refers to locals of this method, and its outcome is read right after, so the call
    // must not return while the lambda can still run.
    const bool done = RunOnMessageThread([&] {
        // Runs ahead of the model change and only when there is something to publish.
        if (beforePublish)
            beforePublish();
        PresetBrowserModel& model = browser.GetModel();
        model.ClearResults();
        for (ResultRow& row : rows)
            model.results.push_back(std::move(row));
        SetStatus(kStatusSuccess, std::to_string(model.results.size()) + " presets match. See the result list");
        browser.RefreshResults(false, false);
        // There may be no open view; the model is filled all the same.
        if (IPresetBrowserView* view = browser.GetBrowserView())
            view->OnSelectionChanged();
    });
    // False means the lambda did not run to its end, which is reported as a cancelled filter.
    if (!done)
        SetStatus(kStatusWarning, "Filtering cancelled");
}

void SoundDesignerModeController::FilterBySoundDesigner(const std::string& designer)
{
    SetStatus(kStatusWarning, "Filtering all the presets with sound designer " + designer);
    PresetLibraryController& browser = RequireBrowser();
    std::vector<ResultRow> rows;
    for (const PresetDataId& id : GetAllPresets())
    {
        // "ALL" switches the designer test off. Any other text has to equal the stored name
        // exactly, including upper and lower case.
        if (designer != "ALL" && id.soundDesigner != designer)
            continue;
        const std::string path = FindPresetFile(id);
        // The designer comes from the browser's id, so no preset file is opened here; the path is
        // needed for the key and the row.
        const std::optional<std::int32_t> key = ParseKey(browser.GetModel().GetPresetKeyIdFromPath(path), path);
        if (!key)
            continue;
        ResultRow& row = rows.emplace_back();
        row.preset = id;
        row.presetKey = *key;
        row.filePath = path;
    }
    PublishMatches(std::move(rows));
}

void SoundDesignerModeController::FilterByParameterValue(const std::string& key, int op, float value)
{
    SetStatus(kStatusWarning, "Filtering all the presets for the parameter " + key);
    // In host multi presets the parameter lives in either part.
    std::vector<std::string> lookups{key};
    // Relies on the flag that CheckSameInstrument set for the selection. With it, "Cutoff" is
    // looked up as "_Slot1_Cutoff" and "_Slot2_Cutoff" instead of under its plain name.
    if (mSameInstrumentIsMulti)
        lookups = {"_Slot1_" + key, "_Slot2_" + key};

    PresetLibraryController& browser = RequireBrowser();
    std::vector<ResultRow> rows;
    // Runs parallel to the rows: entry i is the value that made row i match. Both are appended
    // together, after the last test that can skip a preset.
    std::vector<float> values;
    for (const PresetDataId& id : GetSelectedPresets())
    {
        const std::string path = FindPresetFile(id);
        PresetData preset;
        PresetData::ReadPresetFile(fs::u8path(path), preset, kReadApplyFixes);
        std::optional<float> matched;
        for (const std::string& lookup : lookups)
        {
            const auto found = preset.paramValues.find(lookup);
            // A preset that lacks the parameter is no match for any operator, "not equal"
            // included.
            if (found != preset.paramValues.end() && Compare(found->second, op, value))
            {
                matched = found->second;
                // The first name that matches wins, so when both slots match, the value of slot 1
                // goes into the CSV file.
                break;
            }
        }
        if (!matched)
            continue;
        const std::optional<std::int32_t> presetKey = ParseKey(browser.GetModel().GetPresetKeyIdFromPath(path), path);
        if (!presetKey)
            continue;
        ResultRow& row = rows.emplace_back();
        row.preset = id;
        row.presetKey = *presetKey;
        row.filePath = path;
        values.push_back(*matched);
    }
    // The rows are passed as a copy because the callback still reads them while writing the CSV
    // file. Moving them, as the designer filter does, would leave the file with a header only.
    PublishMatches(rows, [&] {
        mExportFolder = ReadExportFolder();
        // The key names the CSV file: a key that could leave the folder writes none.
        if (!IsSafePathComponent(key))
            return;
        std::ofstream csv(fs::u8path(mExportFolder) / fs::u8path(key + ".csv"), std::ios::binary);
        // Leaves only the callback. The matches are still shown in the browser when the CSV file
        // cannot be opened.
        if (!csv)
            return;
        csv << "Preset,Value\n";
        for (std::size_t i = 0; i < rows.size(); ++i)
            csv << rows[i].filePath << "," << FormatValue(values[i]) << "\n";
    });
}

// The form of the value decides where it goes: text that reads as a float is stored with the
// numeric parameters, anything else with the text values. Each failed preset is counted and
// skipped, and the rest are still handled.
void SoundDesignerModeController::SetParameterForAll(const std::string& key, const std::string& value, bool create)
{
    SetStatus(kStatusWarning, "Setting all the presets for the parameter " + key);
    const std::vector<PresetDataId> presets = GetSelectedPresets();
    const std::string refused = "Can't set the value : " + value + " to parameter: " + key;
    std::size_t failed = 0;
    for (const PresetDataId& id : presets)
    {
        const std::string path = FindPresetFile(id);
        PresetData preset;
        if (!PresetData::ReadPresetFile(fs::u8path(path), preset, kReadApplyFixes))
        {
            SetStatus(kStatusFailure, "Error when loading preset");
            ++failed;
            continue;
        }
        if (IsFloatString(value))
        {
            const float number = ParseFloat(value);
            // Both ends are allowed. The value is the same for every preset, so "1.5" is refused
            // for each of them and no file is written.
            if (number < 0.0f || number > 1.0f)
            {
                SetStatus(kStatusFailure, "The value must be between 0 and 1");
                ++failed;
                continue;
            }
            // A missing numeric parameter is added only on request.
            if (preset.paramValues.find(key) == preset.paramValues.end() && !create)
            {
                SetStatus(kStatusFailure, refused);
                ++failed;
                continue;
            }
            preset.paramValues[key] = number;
        }
        else
        {
            const auto found = preset.textValues.find(key);
            // The create flag has no effect on text values; a missing one is always refused.
            if (found == preset.textValues.end())
            {
                SetStatus(kStatusFailure, refused);
                ++failed;
                continue;
            }
            preset.textValues[key] = value;
        }
        if (!ReplacePreset(preset, path))
            ++failed;
    }
    // The number in the text is the size of the selection, failed presets included; the failures
    // are passed separately.
    SetEndStatus(key + "  changed to " + value + " for " + std::to_string(presets.size()) + " presets", failed);
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
