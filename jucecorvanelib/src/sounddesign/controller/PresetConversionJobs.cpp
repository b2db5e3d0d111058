// The jobs that change what kind of preset a file holds or where it belongs.

#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{
namespace fs = std::filesystem;

namespace
{
// Runs batch jobs over the presets selected in the browser. The conversion jobs take one preset at
// a time: find its file, read it with fixes applied, change it in memory, then save it. Nothing is
// rolled back, so presets saved before a cancel or an early return keep their change. The long
// jobs poll the cancel request between presets and add an equal share of progress for each one
// handled. The last method changes no file; it compares the instruments of the selection and
// leaves the answer in two flags for other jobs.
constexpr const char* kFxBusPrefix = "FXBus";

bool ReadPreset(const std::string& path, PresetData& preset)
{
    return PresetData::ReadPresetFile(fs::u8path(path), preset, kReadApplyFixes);
}
} // namespace

void SoundDesignerModeController::ConvertToMulti()
{
    const std::vector<PresetDataId> presets = GetSelectedPresets();
    SetStatus(kStatusWarning, "Converting to Multi");
    // Progress added per preset, 0.25 for a selection of four. The test keeps an empty selection
    // from dividing by zero.
    const double share = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    std::size_t failed = 0;
    for (const PresetDataId& id : presets)
    {
        if (IsCancelRequested())
        {
            mProgress.store(1.0);
            return;
        }
        const std::string path = FindPresetFile(id);
        PresetData preset;
        // A preset that cannot be read ends the whole job, while a failed save further down is
        // only counted and the loop goes on.
        if (!ReadPreset(path, preset))
        {
            SetStatus(kStatusFailure, "Error when loading preset " + preset.id.name);
            return;
        }
        // A preset that is already a multi is not written again and does not count as failed.
        if (preset.id.instrumentId == kHostMultiInstrumentId)
            continue;
        preset.ConvertPresetToSonariumSlot(1, 1);
        if (!ReplacePreset(preset, path))
            ++failed;
        AddProgress(share);
    }
    SetEndStatus("Conversion Done", failed);
}

void SoundDesignerModeController::DuplicateFx(const std::string& baseName)
{
    const std::vector<PresetDataId> presets = GetSelectedPresets();
    PresetData base;
    // The base is looked up by name within the selection, so it has to be selected together with
    // its targets. The loop does not stop at the first hit; with two presets of that name the last
    // one is used.
    for (const PresetDataId& id : presets)
        if (id.name == baseName)
        {
            // Start from an empty preset, so that nothing read for an earlier match is mixed into
            // this one.
            base = PresetData();
            ReadPreset(FindPresetFile(id), base);
        }
    // Covers a name that is not in the selection as well as a file that yields no name or pack. It
    // also shields the division below: an empty selection leaves the base as a default preset,
    // which ends here as long as such a preset has no name.
    if (base.id.name.empty() || base.id.pack.empty())
    {
        SetStatus(kStatusFailure, "Base Preset " + baseName + " not initialized");
        return;
    }
    SetStatus(kStatusWarning, "Duplicate FX from " + baseName);
    const double share = 1.0 / static_cast<double>(presets.size());
    std::size_t failed = 0;
    for (const PresetDataId& id : presets)
    {
        // Skips every preset that carries the base name, not just the one whose values were read.
        if (id.name == baseName)
            continue;
        if (IsCancelRequested())
        {
            mProgress.store(1.0);
            return;
        }
        const std::string path = FindPresetFile(id);
        PresetData preset;
        if (!ReadPreset(path, preset))
        {
            SetStatus(kStatusFailure, "Error when loading preset " + preset.id.name);
            return;
        }
        // A preset of another instrument is counted as failed and stays as it is on disk; the
        // remaining ones are still handled.
        if (preset.id.instrumentId != kHostMultiInstrumentId)
        {
            SetStatus(kStatusFailure, "Preset " + preset.id.name + " must be an Sonarium preset");
            ++failed;
            continue;
        }
        // Searching backwards from position 0 tests the start of the key only: "FXBus1_Gain" would
        // be copied, "My_FXBus" would not. Values are merged by key, so an entry of the target
        // that the base lacks keeps its value.
        for (const auto& [key, value] : base.paramValues)
            if (key.rfind(kFxBusPrefix, 0) == 0)
                preset.paramValues[key] = value;
        if (!ReplacePreset(preset, path))
            ++failed;
        AddProgress(share);
    }
    SetEndStatus("Duplicate FX from " + baseName + ": OK", failed);
}

// Gives each selected preset the chosen variation and saves the result under the pack named after
// it. All checks on the name and the product come before the first preset is read, so a refused
// call changes nothing.
void SoundDesignerModeController::ConvertToVariation(const std::string& variation)
{
    if (variation.empty())
    {
        SetStatus(kStatusFailure, "Variation is empty.");
        return;
    }
    if (!ProductIsEffect())
    {
        SetStatus(kStatusFailure, "This instrument is not an FX.");
        return;
    }
    const VariationInfo* info = ProductVariations();
    // A product that lists its variations in the browser is refused just like one without
    // variations.
    if (info == nullptr || info->listEachVariation)
    {
        SetStatus(kStatusFailure, "This instrument doesn't have variations or they are visible in the browser.");
        return;
    }
    const auto found = std::find(info->names.begin(), info->names.end(), variation);
    if (found == info->names.end())
    {
        SetStatus(kStatusFailure, "Variation " + variation + " is not a valid variation.");
        return;
    }
    const auto index = static_cast<std::int32_t>(found - info->names.begin());
    // Spreads the position in the list evenly over 0 to 1: with five names, the third has index 2
    // and gives 2 / 4 = 0.5. A single name gives 0, which avoids dividing 0 by 0.
    const float value =
        info->names.size() > 1 ? static_cast<float>(index) / static_cast<float>(info->names.size() - 1) : 0.0f;

    const std::vector<PresetDataId> presets = GetSelectedPresets();
    ConversionCounts counts;
    counts.selected = presets.size();
    const fs::path root =
        mPresetManager->GetPresetsRoot() / GetInstrumentName(static_cast<std::uint32_t>(kProductInstrumentId), true);
    SetStatus(kStatusWarning, "Converting to variation " + variation);
    const double share = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    std::size_t failed = 0;
    for (const PresetDataId& id : presets)
    {
        if (IsCancelRequested())
        {
            mProgress.store(1.0);
            SetStatus(kStatusWarning, "Convertion cancelled " + counts.Text());
            return;
        }
        const std::string path = FindPresetFile(id);
        PresetData preset;
        if (!ReadPreset(path, preset))
        {
            SetStatus(kStatusFailure, "Error when loading preset " + path + ". " + counts.Text());
            return;
        }
        // Both id fields have to be set before the target path is worked out below, because the
        // path is built from this id.
        preset.id.instrumentVariation = index;
        preset.id.pack = variation;
        // Without a parameter name the variation is kept in the id alone.
        if (!info->parameterName.empty())
            preset.paramValues[info->parameterName] = value;
        const fs::path target = preset.id.GetPresetPath(root, preset.id.isFactory);
        std::error_code error;
        // Has to be asked before saving, since afterwards the file would be there in either case.
        // An error during the check reads as "not there", so such a preset is counted as created.
        const bool exists = fs::exists(target, error);
        // The copy is written over an older one in place, so nothing is lost when the save fails.
        if (SavePresetLocked(preset))
            ++(exists ? counts.replaced : counts.created);
        else
        {
            SetStatus(kStatusFailure, "Error when saving preset " + preset.id.name);
            ++failed;
        }
        AddProgress(share);
    }
    SetEndStatus("Convert to Variation" + variation + ": OK " + counts.Text(), failed);
}

void SoundDesignerModeController::SetInstrumentId(std::int32_t instrumentId)
{
    // The name is used in the status text only. A negative id has no entry in the table, and the
    // cast would turn it into a huge index.
    const std::string key =
        instrumentId >= 0 ? GetInstrumentTableName(static_cast<std::uint32_t>(instrumentId)) : std::string();
    std::size_t failed = 0;
    for (const PresetDataId& id : GetSelectedPresets())
    {
        const std::string path = FindPresetFile(id);
        PresetData preset;
        if (!ReadPreset(path, preset))
        {
            // Here an unreadable preset is counted and skipped, and the job goes on with the next.
            SetStatus(kStatusFailure, "Error when loading preset");
            ++failed;
            continue;
        }
        preset.id.instrumentId = instrumentId;
        if (!ReplacePreset(preset, path))
            ++failed;
        SetEndStatus("Instrument ID changed to " + key + " - Please reload the bank", failed);
    }
}

// Compares the instrument ids stored in the files. With ids 7, 7 and 9 the reference becomes 7,
// and the third preset clears both flags and ends the search. An empty selection counts as the
// same instrument. FilterByParameterValue reads the multi flag to choose its parameter names, so
// this check has to run for the selection before that filter does.
void SoundDesignerModeController::CheckSameInstrument()
{
    std::int32_t reference = 0;
    for (const PresetDataId& id : GetSelectedPresets())
    {
        PresetData preset;
        ReadPreset(FindPresetFile(id), preset);
        if (reference == 0)
            reference = preset.id.instrumentId;
        if (preset.id.instrumentId != reference)
        {
            mSameInstrument = false;
            mSameInstrumentIsMulti = false;
            return;
        }
    }
    mSameInstrument = true;
    mSameInstrumentIsMulti = reference == kHostMultiInstrumentId;
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
