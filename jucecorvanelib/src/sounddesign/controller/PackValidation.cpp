// Pack validation and the automatic repairs of its findings.

#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"
#include "basictools/common/Paths.h"

#include "basictools/common/StringUtils.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/Utils/PostWhileAlive.h"
#include "jucecorvanelib/src/sounddesign/validator/PresetChecks.h"
#include "jucecorvanelib/src/sounddesign/validator/PresetFileValidation.h"

#include <juce_events/juce_events.h>

#include <filesystem>
#include <system_error>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{
namespace fs = std::filesystem;

namespace
{
constexpr int kFixPauseMs = 100;

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char ToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool KeepsItsCase(const std::string& word)
{
    return kSmallWords.count(word) != 0 || IsDigit(word.front());
}

std::string CapitaliseWords(const std::string& text)
{
    std::string joined;
    for (std::string word : SplitString(text, " "))
    {
        if (!KeepsItsCase(word))
        {
            if (word.front() != '(')
                word.front() = ToUpper(word.front());
            else if (word.size() > 1)
                word[1] = ToUpper(word[1]);
        }
        joined += (joined.empty() ? "" : " ") + word;
    }
    return joined;
}

bool WordsAreCapitalised(const std::string& text)
{
    for (const std::string& word : SplitString(text, " "))
    {
        if (KeepsItsCase(word))
            continue;
        if (word.front() == '(')
        {
            if (word.size() < 2 || !(IsUpper(word[1]) || IsDigit(word[1])))
                return false;
        }
        else if (!IsUpper(word.front()))
            return false;
    }
    return true;
}

void TrimRight(std::string& text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
}

/// The issue's path after its name changed: what came before the old name, then the new name.
void FollowNewName(ValidationIssue& issue, const std::string& oldName)
{
    const std::size_t at = issue.path.find(oldName);
    if (at != std::string::npos)
        issue.path = issue.path.substr(0, at) + issue.preset.id.name;
}

/// The issue's path after its pack changed: what came before the old pack, the new pack, the name.
void FollowNewPack(ValidationIssue& issue, const std::string& oldPack)
{
    const std::size_t at = issue.path.find(oldPack);
    if (at != std::string::npos)
        issue.path = issue.path.substr(0, at) + JoinPath({issue.preset.id.pack, issue.preset.id.name});
}

bool RenameBy(ValidationIssue& issue, const std::string& from, const std::string& to)
{
    const std::string oldName = issue.preset.id.name;
    issue.preset.id.name = ReplaceAll(oldName, from, to);
    FollowNewName(issue, oldName);
    return issue.preset.id.name.find(from) == std::string::npos;
}
} // namespace

void SoundDesignerModeController::ValidatePack()
{
    SetStatus(kStatusWarning, "Validating Pack " + mCurrentPack);
    mErrors.issues.clear();
    mWarnings.issues.clear();
    const std::vector<PresetDataId> presets = GetSelectedPresets();
    if (presets.empty())
        return;
    const std::string root = mPresetManager->GetPresetsRoot().string();
    mErrors.rootFolder = root;
    mWarnings.rootFolder = root;

    const double share = 0.75 / static_cast<double>(presets.size());
    bool cancelled = false;
    for (const PresetDataId& id : presets)
    {
        if (IsCancelRequested())
        {
            cancelled = true;
            break;
        }
        const std::lock_guard lock(mMutex);
        const PresetFileValidation result = ValidatePresetFile(
            mErrors, mWarnings, fs::u8path(FindPresetFile(id)), id, {mCurrentPack}, mSpellChecker.get(),
            BuiltInInstrumentRuleSets(), [this](PresetValidationReport& errors, const PresetData& preset) {
                mPresetManager->ValidateProductPreset(errors, preset);
            });
        if (!result.read)
        {
            SetStatus(kStatusFailure, "Can't read " + result.displayPath);
            continue;
        }
        OnPresetValidated(mErrors, mWarnings, result.preset);
        AddProgress(share);
    }
    mProgress.store(1.0);
    if (cancelled)
        SetStatus(kStatusWarning, "Validation cancelled");
    else if (!mErrors.issues.empty() || !mWarnings.issues.empty())
        SetStatus(kStatusWarning, mCurrentPack + " is not valid");
    else
        SetStatus(kStatusSuccess, mCurrentPack + " is valid !");
}

bool SoundDesignerModeController::FixIssue(ValidationIssue& issue)
{
    PresetData& preset = issue.preset;
    PresetDataId& id = preset.id;
    if (id.name.empty() || id.pack.empty())
        return false;
    switch (issue.code)
    {
    case 0:
        if (id.comment.empty())
            return false;
        id.comment.front() = ToUpper(id.comment.front());
        return IsUpper(id.comment.front()) || IsDigit(id.comment.front()) ||
               (id.instrumentId == 26 && id.comment.rfind(".IN", 0) == 0);
    case 1:
        TrimRight(id.comment);
        id.comment += ".";
        return true;
    case 2:
        return RenameBy(issue, "( ", "(");
    case 3:
        return RenameBy(issue, " )", ")");
    case 4:
        return RenameBy(issue, "_", " ");
    case 5:
    {
        const std::string oldName = id.name;
        id.name = CapitaliseWords(oldName);
        FollowNewName(issue, oldName);
        return WordsAreCapitalised(id.name);
    }
    case 6:
    {
        const std::string oldPack = id.pack;
        std::string pack = ReplaceAll(oldPack, "_", " ");
        const std::size_t first = pack.find_first_not_of(" \t\r\n\f\v");
        pack = first == std::string::npos ? std::string() : pack.substr(first);
        TrimRight(pack);
        id.pack = pack;
        FollowNewPack(issue, oldPack);
        return id.pack.find('_') == std::string::npos;
    }
    case 7:
        for (std::int32_t slot = 0; slot < 3; ++slot)
            if (!preset.IsVariationConsistent(slot))
            {
                preset.UpdateVariationOfSlotFromParameters(slot);
                break;
            }
        return true;
    case 8:
        if (!id.isFactory)
        {
            id.isFactory = true;
            const std::string tail = JoinPath({id.pack, id.name});
            issue.path = ReplaceAll(issue.path, JoinPath({kUserFolderName, tail}),
                                    JoinPath({kFactoryFolderName, tail}));
        }
        return true;
    case 9:
        id.isFavorite = false;
        return true;
    case 10:
        id.FilterCharacteristics();
        return true;
    case 11:
        id.UpdateTypeFromSubtype();
        return true;
    case 12:
    {
        if (!mPresetManager->LoadPresetIntoPlugin(preset) || !mPresetManager->RepairMacroMappings())
            return false;
        const PresetData current = mPresetManager->GetCurrentPresetData();
        preset.paramValues = current.paramValues;
        preset.textValues = current.textValues;
        return true;
    }
    case 13:
        preset.RemoveMacrosParameters(0);
        return true;
    case 14:
        if (id.instrumentId == kHostMultiInstrumentId)
            for (int part = 1; part <= 2; ++part)
            {
                const std::string key = "Part" + std::to_string(part) + "_OnOff";
                const auto found = preset.paramValues.find(key);
                if (found != preset.paramValues.end() && found->second <= 0.5f)
                    preset.paramValues[key] = 1.0f;
            }
        return true;
    case 15:
        preset.RemoveReservedStateValues();
        return true;
    case 16:
        preset.RemoveParameters({"HardwareMappingChanged", "_Slot1_HardwareMappingChanged",
                                 "_Slot2_HardwareMappingChanged"},
                                {});
        return true;
    case 18:
    {
        const std::string oldPack = id.pack;
        id.pack = CapitaliseWords(oldPack);
        FollowNewPack(issue, oldPack);
        return WordsAreCapitalised(id.pack);
    }
    default:
        return true;
    }
}

bool SoundDesignerModeController::SaveFixedPreset(ValidationIssue& issue, bool report)
{
    // Saved first: the old file and rows go only once the repaired preset is safely written.
    std::string saved;
    const bool ok = SavePresetLocked(issue.preset, &saved);
    if (ok)
    {
        const fs::path old = fs::u8path(issue.filePath);
        std::error_code error;
        if (!issue.filePath.empty() && fs::exists(old, error) &&
            fs::u8path(saved).lexically_normal() != old.lexically_normal())
        {
            DeletePreset(issue.filePath);
            const fs::path folder = old.parent_path();
            if (fs::is_directory(folder, error) && fs::is_empty(folder, error))
                fs::remove(folder, error);
        }
        issue.path = saved;
    }

    mWarnings.RefreshIssuesOfFile(issue);
    mErrors.RefreshIssuesOfFile(issue);

    PresetLibraryController& browser = RequireBrowser();
    browser.GetIndex().CleanUnusedEntries(true);
    browser.UpdateSmartFilledControllers(false);
    browser.RefreshResults(true, true);

    if (report)
    {
        SetStatus(ok ? kStatusSuccess : kStatusFailure,
                  (ok ? "Fixed " : "Error when trying to fix ") + issue.preset.id.name);
        RefreshInfoBar();
        NotifyTaskEnded();
    }
    return ok;
}

bool SoundDesignerModeController::FixPresets(std::vector<ValidationIssue> issues)
{
    if (GetTaskState() != Idle)
    {
        // A background job owns the state and the progress until its end is announced.
        RunTask({}, true);
        return false;
    }
    SetStatus(kStatusSuccess, "Fixing...");
    mProgress.store(0.0);
    mTaskState.store(Running);
    RefreshInfoBar();

    bool allFixed = true;
    bool cancelled = false;
    for (ValidationIssue& issue : issues)
    {
        if (IsCancelRequested())
        {
            cancelled = true;
            break;
        }
        if (!FixIssue(issue) || !SaveFixedPreset(issue, false))
            allFixed = false;
        AddProgress(1.0 / static_cast<double>(issues.size()));
        if (auto* manager = juce::MessageManager::getInstanceWithoutCreating())
            manager->runDispatchLoopUntil(kFixPauseMs);
    }
    if (cancelled)
    {
        mProgress.store(1.0);
        SetStatus(kStatusWarning, "Fixing cancelled");
    }
    else if (allFixed)
        SetStatus(kStatusSuccess, "Fixed " + std::to_string(issues.size()) + " Presets");
    else
        SetStatus(kStatusWarning, "Some Fixes failed");
    NotifyTaskEnded();
    mTaskState.store(Finished);
    // Announced once more, as the end of a background job is.
    PostWhileAlive(mAlive, [this] { AnnouncePostedEnd(); });
    return allFixed && !cancelled;
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
