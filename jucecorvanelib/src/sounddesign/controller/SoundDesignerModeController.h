#pragma once

// The model and job runner of the sound-design window: the pack or browser selection the jobs
// work on, the two validation reports, the status line and progress, and one job at a time on a
// worker thread.

#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/Preset/PresetValidationReport.h"
#include "jucecorvanelib/src/sounddesign/validator/SpellCheck.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Corvane::JuceCorvaneLib
{
class IPresetManager;
class PresetLibraryController;
struct ResultRow;
} // namespace Corvane::JuceCorvaneLib

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

/// Job state of the controller.
enum TaskState : int
{
    Idle = 0,            ///< no job; a background job may start
    CancelRequested = 1, ///< jobs stop at their next check
    Running = 2,         ///< a job is running
    Finished = 3,        ///< a background job returned; its end is not yet announced
};

/// Status kinds: 0 failure, 1 success or information, 2 warning / running / cancelled, 3 import
/// or export in progress.
inline constexpr int kStatusFailure = 0;
inline constexpr int kStatusSuccess = 1;
inline constexpr int kStatusWarning = 2;
inline constexpr int kStatusInProgress = 3;

/// The pack names that stand for the browser's result list.
inline constexpr const char* kFullResultList = "Full Result List";
inline constexpr const char* kFromSelection = "From Selection";
/// Slot property of slot 0 holding the folder the jobs export to.
inline constexpr const char* kExportFolderProperty = "SoundDesign_export_folder_path";

/// Observers of the controller (the window's tabs and editors), called on the message thread.
class ObserverSoundDesigner
{
public:
    /// The current pack was (re)loaded.
    virtual void OnPackChanged() = 0;
    /// A job ended; `currentTab` is the window's active tab.
    virtual void OnTaskEnded(int& currentTab) = 0;

protected:
    ~ObserverSoundDesigner() = default;
};

/// What the controller asks of the window's information bar.
class ISoundDesignInfoBar
{
public:
    /// Shows the cancel button, lays the bar out for a running job and restarts its timer.
    virtual void Refresh() = 0;
    /// Shows and hides the help text of a validation group.
    virtual void ShowHelp(const std::string& text) = 0;
    virtual void HideHelp() = 0;

protected:
    ~ISoundDesignInfoBar() = default;
};

/// The status line: a text and its kind.
struct SoundDesignStatus
{
    std::string text;
    int kind = kStatusSuccess;
};

/// The two counters of the conversion to a variation, and the selection they count in.
struct ConversionCounts
{
    std::size_t created = 0;
    std::size_t replaced = 0;
    std::size_t selected = 0;
    /// "(Presets :" created " created, " replaced " replaced, " left " left)".
    std::string Text() const;
};

/// What the comparison shows of an audio-sample parameter's value.
struct AudioSampleFields
{
    std::string path; ///< empty: no sample
    std::int32_t tag = -1;
    std::int32_t folderIndex = -1;
};
/// The plug-in's audio-sample record codec: the bytes a sample parameter holds, read and
/// written. Undecodable bytes read as the empty record.
struct AudioSampleCodec
{
    std::function<AudioSampleFields(std::string_view bytes)> decode;
    std::function<std::string(const AudioSampleFields& sample)> encode;
};
/// The plug-in's codec, registered by the layer that knows the record (message thread); every
/// controller made afterwards starts with it. Empty functions until one is registered.
void RegisterAudioSampleCodec(AudioSampleCodec codec);
AudioSampleCodec RegisteredAudioSampleCodec();

class SoundDesignerModeController
{
public:
    SoundDesignerModeController(IPresetManager* presetManager, std::int32_t instrumentId);
    virtual ~SoundDesignerModeController();
    SoundDesignerModeController(const SoundDesignerModeController&) = delete;
    SoundDesignerModeController& operator=(const SoundDesignerModeController&) = delete;

    /// Called after each preset of a validation; nothing here.
    virtual void OnPresetValidated(PresetValidationReport& errors, PresetValidationReport& warnings,
                                   const PresetData& preset);

    // ---- Status and progress (any thread) ----

    /// Every status of the jobs passes here; a subclass may watch them.
    virtual void SetStatus(int kind, const std::string& text);
    SoundDesignStatus GetStatus() const;
    double GetProgress() const noexcept { return mProgress.load(); }
    void AddProgress(double share) noexcept;
    int GetTaskState() const noexcept { return mTaskState.load(); }
    bool IsCancelRequested() const noexcept { return mTaskState.load() == CancelRequested; }
    /// The cancel button.
    void RequestCancel() noexcept;
    /// Lays the info bar out for a running job; nothing without a bar.
    void RefreshInfoBar();
    /// The end announcement of a background job: when the state is Finished, OnTaskEnded on
    /// every observer and back to Idle. The bar's timer and the worker's posted end call it.
    /// Message thread.
    void AnnounceTaskEnd();
    /// Asks a running job to stop and waits for its worker; its posted end then finds the
    /// state Finished. Message thread (a step the worker waits for there is abandoned).
    void CancelAndJoin();

    // ---- Jobs ----

    /// Runs `task` on the worker thread (`inBackground`) or at once on the calling thread. A
    /// request while a job runs is refused with a status; while one is being cancelled or its
    /// end is not announced yet, ignored. A job that throws ends with its text as a failure.
    void RunTask(std::function<void()> task, bool inBackground);

    // ---- Pack and presets ----

    bool LoadPack(const std::string& packName);
    /// The pack names of the product's instrument, in byte order.
    std::vector<std::string> GetPackNames();
    /// The identities of the presets to work on.
    std::vector<PresetDataId> GetSelectedPresets();
    /// Removes a preset's rows and file; false when that failed.
    bool DeletePreset(const std::string& path);
    /// Saves a preset through the preset manager on the message thread; false when the save
    /// failed or the wait for the message thread was cancelled. `savedPath` receives the path
    /// written to.
    bool SavePresetLocked(const PresetData& preset, std::string* savedPath = nullptr);
    /// Runs `step` on the message thread (at once when called there) and waits for it in short
    /// slices that watch for cancellation; false when it was cancelled before it ran.
    bool RunOnMessageThread(std::function<void()> step);

    // ---- Validation and fixes ----

    void ValidatePack();
    bool FixIssue(ValidationIssue& issue);
    bool SaveFixedPreset(ValidationIssue& issue, bool report);
    /// Repairs and saves each issue of its own copy of `issues`, running the message loop between
    /// them; the caller's list may be rebuilt or deleted meanwhile.
    bool FixPresets(std::vector<ValidationIssue> issues);

    // ---- Batch jobs for names and macros ----

    void ChangeAffix(bool prefix, bool add, const std::string& affix);
    void FormatNames();
    void RenameMacros(MacroSelector selector);
    void ReformatMacrosName();
    void ResetMacros(MacroSelector selector);
    /// The macro reset of one preset; false when its load into the plug-in failed.
    bool ResetPresetMacros(PresetData& preset, MacroSelector selector);

    // ---- Conversions ----

    void ConvertToMulti();
    void DuplicateFx(const std::string& baseName);
    void ConvertToVariation(const std::string& variation);
    void SetInstrumentId(std::int32_t instrumentId);
    void CheckSameInstrument();

    // ---- Filters and parameters ----

    void SetExportFolder(const std::string& folder);
    /// The export folder: the slot property, else the desktop.
    std::string ReadExportFolder();
    void FilterBySoundDesigner(const std::string& designer);
    void FilterByParameterValue(const std::string& key, int op, float value);
    void SetParameterForAll(const std::string& key, const std::string& value, bool create);
    /// The factory presets of every pack of the product's instrument.
    std::vector<PresetDataId> GetAllPresets();

    // ---- Pack information, preset list, comment, artist and spelling files ----

    void ExportToYaml();
    void ExportToCsv();
    void ExportComments();
    void ImportComments();
    void ExportArtists();
    void ExportSpellIssues();

    // ---- Bank imports ----

    /// Imports the bundle `mImportFilePath` as the factory bank `mImportBankName`, checking
    /// each preset's samples against the development tree's factory samples.
    void ImportAsFactory();
    /// Imports the bundle's only preset as the factory "Default" preset of its instrument.
    void ImportAsDefault();

    // ---- In-app package ----

    /// Gathers the current pack into a new time-stamped folder under the export folder: preset
    /// and sample copies by instrument, the pack's bundle and its recommendation data.
    void ExportToInApp();

    // ---- Recommendation data ----

    /// Goes through the factory presets of every pack (`allPresets`) or those of the current
    /// pack, and writes into `folder` / "recommendation" the dataset document (`writeDataset`)
    /// and the list of the presets processed (pack + "_CHECKED.txt" in `check` mode, else
    /// "_GENERATED.txt"). No feature data is computed, so every processed preset is listed as
    /// not generated. True only when no preset was processed and `forceFailure` is false.
    /// `spare` changes nothing.
    bool GenerateRecommendationData(const std::filesystem::path& folder, bool allPresets, bool check,
                                    bool writeDataset, bool forceFailure, bool spare = false);

    // ---- Preset comparison ----

    /// Writes the presets selected in the browser's result list side by side into `output`:
    /// every row, or in `compare` mode only the rows whose values differ.
    void ExportPresetsComparison(const std::filesystem::path& output, bool compare);
    /// The same for the preset files `presetPaths` (UTF-8), in that order.
    void ExportPresetsComparison(const std::vector<std::string>& presetPaths, const std::filesystem::path& output,
                                 bool compare);
    /// The readable text of a data parameter's value.
    std::string DataParameterToText(const std::string& key, std::string_view value) const;

    // ---- Shared state (message thread unless said) ----

    IPresetManager* mPresetManager;
    std::int32_t mInstrumentId;
    /// The product's catalogue rows that ConvertToVariation reads: whether it is an effect, and
    /// its variations (none: null). The instrument table's by default.
    std::function<bool()> mProductIsEffect;
    std::function<const VariationInfo*()> mProductVariations;
    /// The two rows above, through their seams when set.
    bool ProductIsEffect() const;
    const VariationInfo* ProductVariations() const;
    std::vector<ObserverSoundDesigner*> mObservers;
    ISoundDesignInfoBar* mInfoBar = nullptr;
    bool mSameInstrument = false;
    bool mSameInstrumentIsMulti = false;
    bool mUseResultList = false;
    bool mUseSelection = false;
    PresetValidationReport mErrors;
    PresetValidationReport mWarnings;
    std::string mImportFilePath;
    std::string mImportBankName;
    std::string mCurrentPack;
    std::mutex mMutex; ///< Held around the validation of each preset.
    std::string mResourcesFolder;
    std::string mExportFolder;
    int mCurrentTab = 0;
    SpellChecker mSpellChecker;
    /// Without one, audio-sample values show as the empty record and the bank imports check
    /// no samples.
    AudioSampleCodec mAudioSampleCodec;
    /// The module file the development tree is found from; empty: this module's file.
    std::string mModulePath;
    /// The local time the in-app package is named after; without one, the system's.
    std::function<std::tm()> mLocalTime;
    /// Starts the worker thread of a background job (a new std::thread). It throws
    /// std::system_error when no thread can be started.
    std::function<std::thread(std::function<void()>)> mStartWorker = [](std::function<void()> run) {
        return std::thread(std::move(run));
    };

protected:
    /// The library controller; throws std::runtime_error without one.
    PresetLibraryController& RequireBrowser() const;
    /// The file of an identity in the database.
    std::string FindPresetFile(const PresetDataId& id) const;
    /// Stores a changed preset in place of the file `oldPath`: saves it first, and only after
    /// success removes the old file and rows when the path changed. False when the save failed.
    bool ReplacePreset(const PresetData& preset, const std::string& oldPath);
    /// Replaces the browser's result list with `rows` on the message thread (or reports "No
    /// preset match"); `beforePublish` runs there first.
    void PublishMatches(std::vector<ResultRow> rows, const std::function<void()>& beforePublish = {});
    /// How one preset pass treats its presets.
    struct PresetPassRules
    {
        std::string startMessage;          ///< kind 2
        std::string endMessage;            ///< kind 1; with failures " (n failed)", kind 0
        bool cancellable = false;
        bool stopOnReadFailure = false;    ///< else the preset is skipped and counted as failed
        bool readFailureNamesPreset = false; ///< "Error when loading preset " + the name read so far
        bool rewrite = false;              ///< write back in place; else save and replace
    };
    /// Locates, reads, changes (`change` answers false to store nothing and count a failure)
    /// and stores every selected preset. No end message when the pass stopped or was cancelled.
    void RunPresetPass(const PresetPassRules& rules, const std::function<bool(PresetData&)>& change);
    /// The bundle's presets through the preset manager, on the message thread; false, with the
    /// failure status, when the bundle could not be read, or held no preset and `refuseEmpty`.
    bool ImportBundle(std::vector<PresetData>& imported, bool refuseEmpty);
    /// Sets the end message of a job that went through its presets.
    void SetEndStatus(const std::string& text, std::size_t failed);
    void NotifyPackChanged();
    void NotifyTaskEnded();
    /// The end a job posts: announced when still unannounced, then the bar refreshed.
    void AnnouncePostedEnd();

private:
    void RunWorker(std::function<void()> task);
    void RunGuarded(const std::function<void()>& task);
    void JoinWorker();

    mutable std::mutex mStatusMutex;
    SoundDesignStatus mStatus;
    std::atomic<int> mTaskState{Idle};
    std::atomic<double> mProgress{0.0};
    std::thread mTaskThread;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
