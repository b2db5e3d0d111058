/*
 * Turns a load request into a checked, converted preset record and passes it to the preset
 * manager. RequestLoad runs two steps in order: InitPresetToLoad stores the request, reads the
 * file, refuses records that fail its checks and converts between single and container layouts;
 * FinishLoad then hands the record over, and runs only if the first step answered kReady. The
 * static LoadPreset writes a prepared record into the parameters through a wrapper. mRequest,
 * mLoading and mLastLoadedPath carry state between the two steps, so FinishLoad expects the record
 * prepared for the same request.
 */
#include "jucecorvanelib/src/PresetManager/PresetLoader.h"

#include "basictools/log/CLog.h"
#include "basictools/log/CTiming.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetSlots.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"

#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace Corvane::JuceCorvaneLib
{

namespace
{
std::string InstrumentNames(const PresetData& preset)
{
    const std::vector<std::int32_t> ids = preset.GetInstrumentIds();
    if (ids.empty())
        return "No instrument";
    std::string names;
    for (std::int32_t id : ids)
    {
        if (!names.empty())
            names += ", ";
        names += GetInstrumentTableName(static_cast<std::uint32_t>(id));
    }
    return names;
}

/// Marks the current preset modified and shows part `slot` as the last change.
void MarkPartChanged(IPresetManager& manager, std::uint32_t slot)
{
    manager.SetModified(true);
    manager.ShowPresetState(manager.GetEditedPreset().id, static_cast<std::int32_t>(slot), -1);
}
} // namespace

void PresetLoader::RequestLoad(const PresetLoadRequest& request)
{
    // Exceptions from reading, converting or applying end in the log; the caller gets no result
    // either way.
    try
    {
        PresetData preset;
        if (InitPresetToLoad(request, preset, true) == kReady)
            FinishLoad(mRequest, preset);
    }
    catch (const std::exception& e)
    {
        CLOG("preset", CLog::kError, "preset load failed: ", e.what());
    }
    catch (...)
    {
        CLOG("preset", CLog::kError, "preset load failed");
    }
}

int PresetLoader::Execute(PresetData& preset, const PresetLoadRequest& request, IPresetParamWrapper* wrapper)
{
    (void)wrapper;
    if (mPresetManager == nullptr)
        return 1;
    return mPresetManager->LoadPreset(preset, request) ? 0 : 1;
}

// The order of the checks matters: the forbidden-instrument and version checks look at the
// instruments the file was saved with, before a conversion can change them.
int PresetLoader::InitPresetToLoad(const PresetLoadRequest& request, PresetData& preset, bool announce)
{
    (void)announce;
    // The flag is down while mRequest is overwritten and goes up again once it holds the new
    // request.
    mLoading.exchange(false);
    mRequest = request;
    mLoading.exchange(true);

    // Links are followed: a link whose target is gone is a missing file, not an unreadable one.
    std::error_code error;
    const bool exists = !request.path.empty() && fs::exists(fs::status(request.path, error)) && !error;
    if (!exists)
    {
        if (request.slot == 0)
        {
            CLog::GetInstance().Log("preset", CLog::kError, "Error preset file does not exist at path: ",
                                    request.path.string());
            return kMissingFile;
        }
        // A part request without a file removes that part from the current preset.
        if (mPresetManager != nullptr)
            preset = mPresetManager->GetEditedPreset();
        // FinishLoad refuses a record without a name, so an unnamed edited preset gets one here.
        if (preset.id.name.empty())
            preset.id.name = "Tmp";
        preset.id.mode = 1;
        preset.RemoveSlot(request.slot);
        if (mPresetManager != nullptr)
            MarkPartChanged(*mPresetManager, request.slot);
        return kReady;
    }

    if (!PresetData::ReadPresetFile(request.path, preset, request.readFlags))
    {
        preset = PresetData{};
        CLog::GetInstance().Log("preset", CLog::kError, "Error could not read preset file");
        return kRefused;
    }
    if (HasForbiddenInstrument(preset))
    {
        CLog::GetInstance().Log("preset", CLog::kError, "Error preset includes forbidden instrument: ",
                                InstrumentNames(preset));
        return kRefused;
    }

    const std::string& version = preset.id.instrumentVersion;
    // Only the number before the first dot counts: "3.1" gives 3, which is refused if the table
    // has version 2 and accepted if it has 3 or more. A version that is empty or has no dot is not
    // checked.
    if (const std::size_t dot = version.find('.'); !version.empty() && dot != std::string::npos)
    {
        // std::stoi throws if the text before the dot is no number, as in "beta.1", or does not
        // fit an int; such a preset is refused as well.
        try
        {
            const int presetMajor = std::stoi(version.substr(0, dot));
            // The cast turns a negative id into a huge value, so the range test below covers both
            // ends. An id outside the table counts as version 0, which refuses a major version of
            // 1 or more.
            const auto instrument = static_cast<std::uint32_t>(preset.id.instrumentId);
            const int instrumentVersion = instrument < kInstrumentCount ? GetInstrumentInfo(instrument).version : 0;
            if (presetMajor > instrumentVersion)
            {
                preset = PresetData{};
                CLog::GetInstance().Log("preset", CLog::kError, "Error instrument preset version mismatch: ",
                                        presetMajor, " > ", instrumentVersion);
                return kRefused;
            }
        }
        catch (const std::exception& e)
        {
            preset = PresetData{};
            CLog::GetInstance().Log(
                "preset", CLog::kError,
                "Error while checking if the current plugin's version is compatible with the preset's version",
                e.what());
            return kRefused;
        }
    }

    const auto expected = static_cast<std::int32_t>(request.instrumentId);
    // Applies only to a container preset from a playlist when a single instrument is expected.
    // Slot 1 is extracted, and its instrument must then be the expected one.
    if (preset.id.playlistPreset != 0 && !IsContainerInstrument(expected) &&
        IsContainerInstrument(preset.id.instrumentId))
    {
        CLog::GetInstance().Log("preset", CLog::kWarning,
                                "Loading a playlist Sonarium preset into a single product: automatic conversion done");
        preset.ConvertSonariumSlotToPluginSingle(1, false);
        if (preset.id.instrumentId != expected)
        {
            CLog::GetInstance().Log("preset", CLog::kError, "Preset converted coming from instrument ",
                                    GetInstrumentTableName(static_cast<std::uint32_t>(preset.id.instrumentId)));
            return kRefused;
        }
    }

    preset.ApplyCompatibilityFixes();

    // A part load returns before the code below, so it leaves mLastLoadedPath and the browser's
    // last-open time as they were.
    if (request.slot >= 1)
    {
        preset.ConvertPresetToSonariumSlot(request.slot, 1);
        if (mPresetManager != nullptr)
            MarkPartChanged(*mPresetManager, request.slot);
        return kReady;
    }

    // The reverse case: a single preset loaded whole where a container is expected is placed in
    // slot 1.
    if (IsContainerInstrument(expected) && !IsContainerInstrument(preset.id.instrumentId))
    {
        preset.ConvertPresetToSonariumSlot(1, 0);
        preset.SetFxSelectorsFromSlotInstrument();
    }
    // The old path is dropped here and FinishLoad stores the new one; if it refuses the record for
    // a missing name or pack, the path stays empty.
    mLastLoadedPath.clear();
    if (mPresetManager != nullptr)
        if (IPresetBrowserController* browser = mPresetManager->FindPresetBrowserController())
            browser->UpdateTimeLastOpen(request.path.generic_string());
    return kReady;
}

bool PresetLoader::FinishLoad(const PresetLoadRequest& request, PresetData& preset)
{
    if (preset.id.name.empty() || preset.id.pack.empty())
        return false;
    if (request.slot == 0)
    {
        if (request.path.empty())
            return false;
        mLastLoadedPath = request.path;
    }
    if (mPresetManager == nullptr)
        return false;
    const bool loaded = mPresetManager->LoadPreset(preset, request);
    mLoading.exchange(false);
    // An asynchronous request ends here, without the modified mark and the browser notice that
    // follow.
    if (request.asynchronous != 0)
        return loaded;
    if (request.markModified)
    {
        mPresetManager->SetModified(true);
        mPresetManager->NotifyCurrentPresetChangedNow();
    }
    mPresetManager->GetPresetBrowserController().PresetLoadFinished(request.slot != 0);
    return loaded;
}

bool PresetLoader::LoadPreset(PresetData& preset, std::uint32_t slot, IPresetParamWrapper& wrapper, bool stateMode,
                              std::uint32_t async)
{
    // The mode has to be set before ApplyPreset, since it selects which parameters take part.
    if (stateMode)
        wrapper.SetStateMode();
    else
        wrapper.SetPresetLoadMode();
    if (preset.id.name.empty() || preset.id.pack.empty())
    {
        CLog::GetInstance().Log("preset", CLog::kError, "can not load a preset that has no bank nor preset name : ",
                                preset.id.ToString());
        return false;
    }
    std::string label = "PresetLoader::LoadPreset " + preset.id.ToString();
    for (const PresetDataId& part : preset.parts)
        label += "\n Single - " + part.ToString();
    CTiming timing(label, CLog::kInfo, "timing");
    return wrapper.ApplyPreset(preset, slot, static_cast<int>(async));
}

bool PresetLoader::HasForbiddenInstrument(const PresetData& preset) const
{
    // Without forbidden instruments the id list need not be built.
    if (mForbiddenInstruments.empty())
        return false;
    for (std::int32_t id : preset.GetInstrumentIds())
        if (mForbiddenInstruments.count(id) != 0)
            return true;
    return false;
}

} // namespace Corvane::JuceCorvaneLib
