// The recommendation data of a package folder.

#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"

#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <system_error>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{
namespace fs = std::filesystem;

namespace
{
// Goes through the chosen presets and writes a text file listing each one visited, since no
// feature data is produced for them, plus a JSON dataset on request. Both go into a subfolder of
// the given folder, which is created when needed. A cancel ends the loop but not the method, so
// the presets visited until then are still listed.
constexpr const char* kRecommendationFolder = "recommendation";
constexpr const char* kDatasetFile = "dataset_mfcc.json";
constexpr int kDatasetIndent = 4;
} // namespace

// Returns true only when no preset was visited and forceFailure is not set. With allPresets the
// whole library is taken, except for an effect instrument, which gives none. Otherwise the
// selection is used, provided a pack is current and the result list is not in use. An empty choice
// still creates the folder and, if asked for, the dataset.
bool SoundDesignerModeController::GenerateRecommendationData(const fs::path& folder, bool allPresets, bool check,
                                                             bool writeDataset, bool forceFailure, bool /*spare*/)
{
    std::vector<PresetDataId> presets;
    if (allPresets)
    {
        if (!IsEffectInstrument(mInstrumentId))
            presets = GetAllPresets();
    }
    else if (!mUseResultList && !mCurrentPack.empty())
        presets = GetSelectedPresets();
    const std::size_t total = presets.size();

    const nlohmann::json dataset; // null: no feature data is computed here
    std::vector<std::string> notGenerated;
    std::size_t done = 0;
    for (const PresetDataId& id : presets)
    {
        if (IsCancelRequested())
        {
            mProgress.store(1.0);
            SetStatus(kStatusWarning,
                      "Generation cancelled, done " + std::to_string(done) + "/" + std::to_string(total));
            break;
        }
        // Counted after the cancel test, so a cancelled run reports only presets it has listed.
        // The total cannot be zero inside the loop; the third of eight presets gives 0.375.
        ++done;
        mProgress.store(static_cast<double>(done) / static_cast<double>(total));
        SetStatus(kStatusWarning, "Generating " + JoinPath({id.pack, id.name}) + " - " + std::to_string(done) + " / " +
                                      std::to_string(total));
        const std::string instrument = GetInstrumentName(static_cast<std::uint32_t>(id.instrumentId), true);
        notGenerated.push_back(JoinPath({id.pack, id.name}) + " - " + instrument +
                               " - Path : " + id.GetPresetPath(instrument, id.isFactory).generic_string());
    }

    const fs::path target = folder / kRecommendationFolder;
    std::error_code error;
    // This form reports a failure through the error code instead of throwing. A folder that
    // already exists is no error.
    fs::create_directories(target, error);
    bool written = !error;
    // Each file is tried on its own: a dataset that cannot be written does not keep the list back.
    if (!error && writeDataset)
    {
        std::ofstream out(target / kDatasetFile, std::ios::binary | std::ios::trunc);
        // A null value is written as the plain text "null".
        out << dataset.dump(kDatasetIndent);
        written = static_cast<bool>(out);
    }
    // With no preset visited, no list is written and an older one stays as it is.
    if (!error && done > 0)
    {
        // The pack names the list file.
        const std::string name = mCurrentPack + (check ? "_CHECKED" : "_GENERATED") + ".txt";
        std::ofstream out;
        if (IsSafePathComponent(name))
            out.open(target / fs::u8path(name), std::ios::binary | std::ios::trunc);
        // If the name was refused or opening failed, these writes do nothing, and the test below
        // reports it.
        for (const std::string& line : notGenerated)
            out << line << "\r\n";
        // Joined with the earlier result, so a list that was written does not hide a failed
        // dataset.
        written = written && out.is_open() && static_cast<bool>(out);
    }
    if (!written)
    {
        CLOG("common", CLog::kError, "Cannot write the recommendation data into ", target.string());
        SetStatus(kStatusFailure, "Error when trying to open file");
    }
    else if (check)
    {
        if (notGenerated.empty())
            SetStatus(kStatusSuccess, "OK");
        else
            SetStatus(kStatusWarning, "Failed to generate " + std::to_string(notGenerated.size()) + " files");
    }
    else
        SetStatus(kStatusSuccess, "Generated " + std::to_string(done) + " / " + std::to_string(total) + " files");
    return done == 0 && !forceFailure;
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
