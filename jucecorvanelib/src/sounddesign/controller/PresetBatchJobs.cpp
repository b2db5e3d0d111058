// The preset pass shared by the batch jobs, and the jobs that edit names and macros.

#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"

#include <filesystem>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{
namespace fs = std::filesystem;

void SoundDesignerModeController::SetEndStatus(const std::string& text, std::size_t failed)
{
    if (failed == 0)
        SetStatus(kStatusSuccess, text);
    else
        SetStatus(kStatusFailure, text + " (" + std::to_string(failed) + " failed)");
}

void SoundDesignerModeController::RunPresetPass(const PresetPassRules& rules,
                                                const std::function<bool(PresetData&)>& change)
{
    const std::vector<PresetDataId> presets = GetSelectedPresets();
    SetStatus(kStatusWarning, rules.startMessage);
    const double share = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    std::size_t failed = 0;
    for (const PresetDataId& id : presets)
    {
        if (rules.cancellable && IsCancelRequested())
        {
            mProgress.store(1.0);
            return;
        }
        const std::string path = FindPresetFile(id);
        PresetData preset;
        if (!PresetData::ReadPresetFile(fs::u8path(path), preset, kReadApplyFixes))
        {
            SetStatus(kStatusFailure,
                      rules.readFailureNamesPreset ? "Error when loading preset " + preset.id.name
                                                   : std::string("Error when loading preset"));
            if (rules.stopOnReadFailure)
                return;
            ++failed;
            AddProgress(share);
            continue;
        }
        if (!change(preset))
            ++failed;
        else if (rules.rewrite)
        {
            if (!PresetData::WritePresetFile(fs::u8path(path), preset))
            {
                SetStatus(kStatusFailure, "Error when saving preset " + preset.id.name);
                return;
            }
        }
        else if (!ReplacePreset(preset, path))
            ++failed;
        AddProgress(share);
    }
    SetEndStatus(rules.endMessage, failed);
}

void SoundDesignerModeController::ChangeAffix(bool prefix, bool add, const std::string& affix)
{
    PresetPassRules rules;
    rules.startMessage = "Setting Affix";
    rules.endMessage = "Affix Changed";
    rules.cancellable = true;
    RunPresetPass(rules, [&](PresetData& preset) {
        std::string& name = preset.id.name;
        if (add)
            name = prefix ? affix + name : name + affix;
        else if (const std::size_t at = affix.empty() ? std::string::npos : name.find(affix); at != std::string::npos)
            name.erase(at, affix.size());
        return true;
    });
}

void SoundDesignerModeController::FormatNames()
{
    PresetPassRules rules;
    rules.startMessage = "Setting AAA -> Aaa";
    rules.endMessage = "Conversion Done";
    rules.cancellable = true;
    RunPresetPass(rules, [](PresetData& preset) {
        bool insideWord = false;
        for (char& c : preset.id.name)
        {
            if (c >= 'A' && c <= 'Z')
            {
                if (insideWord)
                    c = static_cast<char>(c - 'A' + 'a');
                insideWord = true;
            }
            else if (c == ' ' || c == '_')
                insideWord = false;
        }
        return true;
    });
}

void SoundDesignerModeController::RenameMacros(MacroSelector selector)
{
    PresetPassRules rules;
    rules.startMessage = "Renaming Macros " + (selector ? std::to_string(*selector + 1) : std::string("All"));
    rules.endMessage = "Rename Macros Done";
    rules.stopOnReadFailure = true;
    rules.readFailureNamesPreset = true;
    rules.rewrite = true;
    RunPresetPass(rules, [&](PresetData& preset) { return preset.SetDefaultMacroNames(selector); });
}

void SoundDesignerModeController::ReformatMacrosName()
{
    PresetPassRules rules;
    rules.startMessage = "Reformat Macros Name";
    rules.endMessage = "Reformat Macros Done";
    rules.stopOnReadFailure = true;
    rules.readFailureNamesPreset = true;
    rules.rewrite = true;
    RunPresetPass(rules, [](PresetData& preset) { return preset.NormalizeMacroNames(); });
}

void SoundDesignerModeController::ResetMacros(MacroSelector selector)
{
    PresetPassRules rules;
    rules.startMessage = "Reseting Macros";
    rules.endMessage = "Reset Macros Done";
    rules.stopOnReadFailure = true;
    rules.readFailureNamesPreset = true;
    RunPresetPass(rules, [&](PresetData& preset) { return ResetPresetMacros(preset, selector); });
}

bool SoundDesignerModeController::ResetPresetMacros(PresetData& preset, MacroSelector selector)
{
    const bool converted = preset.id.instrumentId != kHostMultiInstrumentId && selector.has_value();
    if (converted)
        preset.ConvertPresetToSonariumSlot(1, 0);
    const bool container = preset.id.IsTwoPartMulti();
    preset.RemoveMacrosParameters(0, selector);
    if (!(container && selector))
    {
        preset.RemoveMacrosParameters(1, selector);
        preset.RemoveMacrosParameters(2, selector);
    }
    if (!container && !selector)
        return true;

    if (!mPresetManager->LoadPresetIntoPlugin(preset))
    {
        SetStatus(kStatusFailure, "Error when loading preset " + preset.id.name);
        return false;
    }
    if (container)
        for (std::int32_t slot : {1, 2})
            mPresetManager->GenerateDefaultMacros(slot, selector);
    else
        for (std::int32_t slot : {0, 1, 2})
            mPresetManager->ResetSlotMacros(slot, selector);

    PresetData current = mPresetManager->GetCurrentPresetData();
    if (container && !selector)
    {
        current.RemoveMacrosParameters(1, selector);
        current.RemoveMacrosParameters(2, selector);
    }
    // A plug-in that runs the single instrument gives its state back as that single.
    if (converted && IsContainerInstrument(current.id.instrumentId))
        current.ConvertSonariumSlotToPluginSingle(1, false);
    preset.paramValues = std::move(current.paramValues);
    preset.textValues = std::move(current.textValues);
    preset.id = std::move(current.id);
    preset.parts = std::move(current.parts);
    preset.partParts = std::move(current.partParts);
    return true;
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
