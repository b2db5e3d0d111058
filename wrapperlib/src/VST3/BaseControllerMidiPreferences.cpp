// The MIDI preference file of a part slot: which part parameters stand for the VST3 MIDI
// controllers when the part instrument does not name them itself.

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ReservedParamTables.h"

#include <array>
#include <exception>
#include <fstream>
#include <optional>
#include <string>

namespace Corvane::WrapperLib
{

namespace
{
/// The container instrument whose resources folder holds the part instruments' folders.

/// A folder name taken as one path element: no separator, no parent step, not empty.
bool IsPlainFolderName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool OpensForReading(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

/// The controller number that the instrument's own controller table gives to parameter `index`
/// (any channel entry); none when the parameter stands for no controller.
std::optional<int> DefaultControllerOfParam(uint32_t instrumentId, ParamId index)
{
    for (const Vst3ControllerParam& controller : kVst3ControllerParams)
    {
        if (GetMidiControllerParam(instrumentId, controller.mController, 17) == index)
            return controller.mController;
        for (int32_t channel = 0; channel < 16; ++channel)
            if (GetMidiControllerParam(instrumentId, controller.mController, channel) == index)
                return controller.mController;
    }
    return std::nullopt;
}
} // namespace

void BaseController::LoadSlotMidiPreferences(uint32_t mainInstrumentId, uint32_t slotInstrumentId,
                                             ReservedParamTables& tables, uint32_t slot, const std::string& folder)
{
    if (slot == 0 || slot >= kMaxInstrumentSlots)
        return;
    CLog& log = CLog::GetInstance();
    MidiConfigManager manager;

    // The user's own file first, then the two factory places; a file that opens but does not
    // read is logged by its loader and the next one is tried, so the slot still gets the
    // factory defaults. Nothing is written: the user's file stays as it is.
    const std::string& programData = Resources::GetInstance().GetProgramDataFolder();
    if (!programData.empty() && IsPlainFolderName(folder))
    {
        const std::string base = programData + "/Corvane/";
        const std::string container = JuceCorvaneLib::GetInstrumentName(JuceCorvaneLib::kHostMultiInstrumentId, true);
        struct Candidate
        {
            std::string path;
            bool userFile;
        };
        std::array<Candidate, 3> candidates{{
            {base + folder + "/tmp/plugin.prefmidi.xml", true},
            {base + folder + "/resources/plugin.prefmidi.xml", false},
            {IsPlainFolderName(container) ? base + container + "/resources/" + folder + "/resources/plugin.prefmidi.xml"
                                          : std::string(),
             false},
        }};
        for (const Candidate& candidate : candidates)
        {
            if (candidate.path.empty() || !OpensForReading(candidate.path))
                continue;
            if (manager.LoadMIDIConfigs(candidate.path, !candidate.userFile))
                break;
            log.Log("midi", CLog::kError, "The MIDI preferences of slot ", slot, " do not read from ", candidate.path);
        }
    }
    else if (!folder.empty())
    {
        log.Log("midi", CLog::kError, "MIDI preferences of slot ", slot, ": the folder name '", folder,
                "' is not a plain name");
    }
    manager.SetCurrentMidiConfigName(manager.GetDefaultConfigId());

    const MidiAssignmentConfig& config = manager.GetCurrentMidiConfig(false);
    const size_t slotHostParams = GetNbVstParams(slotInstrumentId);
    const auto slotBase = static_cast<ParamId>(slot * kParamIdSlotStride);
    ReservedParamTables::ControllerRow& row = tables.mControllers[slot];
    for (size_t controller = 0; controller < ReservedParamTables::kControllerCount; ++controller)
    {
        const std::string name(kVst3ControllerParams[controller].mName);
        for (size_t entry = 0; entry < ReservedParamTables::kControllerEntries; ++entry)
        {
            std::optional<ParamId>& target = row[controller][entry];
            target.reset();
            const std::string entryName = entry == 0 ? name : "Channel" + std::to_string(entry) + "_" + name;
            if (const std::optional<ParamId> own =
                    ParameterDescriptors::GetSlotParamIdFromName(slotInstrumentId, slot, entryName))
            {
                target = own;
                continue;
            }
            const std::optional<ParamId> main = ParameterDescriptors::GetParamIdxFromName(mainInstrumentId, entryName);
            if (!main)
                continue;
            const std::optional<int> cc = DefaultControllerOfParam(mainInstrumentId, *main);
            if (!cc || !config.IsCCAssigned(*cc, 0))
                continue;
            const int index = config.GetParamOfCC(*cc, 0);
            if (index >= 0 && static_cast<size_t>(index) < slotHostParams)
                target = slotBase + static_cast<ParamId>(index);
        }
    }
}

} // namespace Corvane::WrapperLib
