// The preset toolbar's export and import of presets: the bundle export of the current preset and
// of one bank, the import of one file (system-exclusive bank, playlist bundle, preset bundle or
// preset file) and of the files the user picks. Progress and outcome show in the shared message
// popup. The file dialogs are modal and start in the folder used last.

#include "jucecorvanelib/src/PresetBrowserViews/BrowserToolbarPreset.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetBrowserPanel.h"
#include "jucecorvanelib/src/UserPresets/PlaylistController.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"
#include "platform/linux/KnownFolders.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace Corvane::JuceCorvaneLib
{

namespace fs = std::filesystem;
using DeclarativeUI::IMessagePopup;

namespace
{

// Popup kind shared by the progress state and the final success message of ImportFiles, so both
// appear as the same sort of popup.
constexpr int kPopupImport = 3;
constexpr const char* kImportFailed = "An error occured while importing ";
constexpr const char* kPresetExportFailed = "An error occured while exporting the preset(s).";
constexpr const char* kBankExportFailed = "An error occured while exporting the bank.";
constexpr int kExportFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                             juce::FileBrowserComponent::warnAboutOverwriting;

/// The progress state of the shared popup: `kind`, its title (when given), `text`, and a hidden,
/// busy first button.
void ShowProgress(MessagePopup& popup, int kind, const std::string& title, const std::string& text)
{
    popup.SetType(kind);
    // An empty title leaves the popup's current one standing; ImportFiles relies on this, while
    // RunExport passes its job's title.
    if (!title.empty())
        popup.SetTitle(title);
    popup.SetMessage(text);
    popup.SetButton(0, "Please wait", false, [] { return true; }, true);
    popup.OpenPopup();
}

/// Whether `extension` (with its point) is `wanted` in any letter case.
bool IsExtension(const std::string& extension, const std::string& wanted)
{
    // An empty `wanted` matches nothing, not even a file without extension. ImportFiles depends on
    // that when no backup extension is configured and it compares with an empty string.
    return !wanted.empty() && Utf8ToJuce(extension).equalsIgnoreCase(Utf8ToJuce(wanted));
}

/// A path as UTF-8 with "/" separators.
std::string GenericPath(const std::wstring& path)
{
    const wchar_t* const wide = path.c_str();
    std::string text = juce::String(wide).toStdString();
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

} // namespace

// Local time as 14 characters: eight digits for the day, an underscore, then hours and minutes
// around an "h". If the clock cannot be converted, zeros in the same layout are returned, so the
// file names built from it keep their shape.
std::string BrowserToolbarPreset::FormatNowForFileName()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32] = {};
    if (localtime_r(&now, &local) == nullptr || std::strftime(text, sizeof text, "%Y%m%d_%Hh%M", &local) == 0)
        return "00000000_00h00";
    return text;
}

// Reuses the shared popup, so whatever type, title and message it showed before are replaced.
// Without a popup the message is dropped silently.
void BrowserToolbarPreset::ShowInfoMessage(const std::string& title, const std::string& text)
{
    MessagePopup* popup = GetMessagePopup();
    if (popup == nullptr)
        return;
    popup->SetType(kPopupInfo);
    popup->SetTitle(title);
    popup->SetMessage(text);
    popup->OpenPopup();
}

// ---- export ----------------------------------------------------------------------------------------

namespace
{

/// Where a file dialog starts: the folder used last, at first the user's documents.
juce::File StartFolder(const juce::File& lastFolder)
{
    // A default-constructed File means that no folder has been remembered yet. Then the documents
    // folder is tried, and the home directory serves when the system names none.
    if (lastFolder != juce::File())
        return lastFolder;
    std::string documents;
    if (platform::FindKnownFolder(platform::KnownFolder::Documents, documents))
        return juce::File(Utf8ToJuce(documents));
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}


/// After an import that brought presets: their banks become the bank filter (with
/// `updateFilters`) and a single preset of the current instrument is loaded. False for a
/// single preset of another instrument (kept in the database, but no successful import).
bool ShowImportedPresets(IPresetManager& manager, PresetBrowserController& controller, PresetBrowser* panel,
                         bool updateFilters, const std::vector<PresetData>& imported)
{
    if (updateFilters)
    {
        // One entry per preset, so a bank with several imported presets is listed several times.
        // The panel is shown the first bank only; front() needs `imported` to be non-empty, which
        // Import checks before calling.
        std::vector<std::string> banks;
        for (const PresetData& preset : imported)
            banks.push_back(preset.id.pack);
        controller.banks.SetSelectedNames(banks, true);
        if (panel != nullptr)
            panel->ShowBankName(banks.front());
    }
    // With several presets there is no obvious one to load, so the import ends here as a success
    // after the filter step.
    if (imported.size() != 1)
        return true;
    const PresetDataId& id = imported.front().id;
    // kHostMultiInstrumentId accepts a preset of any instrument; otherwise the preset's instrument
    // must equal that of the edited preset. The filter above has already been changed when this
    // returns false.
    const std::int32_t current = manager.GetEditedPreset().id.instrumentId;
    if (current != kHostMultiInstrumentId && current != id.instrumentId)
        return false;
    const fs::path root = fs::u8path(GetPresetsFolder()) / GetInstrumentName(static_cast<std::uint32_t>(id.instrumentId), true);
    // Without a usable path the preset is just not loaded; the import itself still counts as
    // successful.
    const std::optional<fs::path> path = GetSafePresetPath(root, id, manager.IsSoundDesignMode());
    if (!path)
        return true;
    PresetLoadRequest request;
    request.path = *path;
    request.slot = 0;
    // The request carries the instrument of the edited preset, not the one stored in the imported
    // preset. The two differ only in the kHostMultiInstrumentId case.
    request.instrumentId = static_cast<std::uint32_t>(current);
    request.readFlags = 1;
    request.markModified = false;
    request.asynchronous = 0;
    manager.RequestPresetLoad(request);
    return true;
}

} // namespace

// The texts in which the two exports differ; RunExport does everything they have in common. A
// title "Export Bank" with `relative` "User\Bass" gives the dialog title "Export Bank User\Bass".
struct BrowserToolbarPreset::ExportJob
{
    std::string title; ///< the progress popup's title; the dialog's is it, a blank and `relative`
    std::string progressText;
    std::string relative;
    std::string fileName;    ///< proposed in the start folder
    const char* failureText; ///< shown when the export gives no error text of its own
};

// Shows the progress popup, asks for the target, then writes the presets. `collect` is called only
// once a target has been chosen, so a cancelled dialog costs no preset lookup.
void BrowserToolbarPreset::RunExport(const ExportJob& job, const std::function<std::vector<PresetData>()>& collect)
{
    MessagePopup* popup = GetMessagePopup();
    if (popup != nullptr)
        ShowProgress(*popup, kPopupInfo, job.title, job.progressText);
    auto* library = dynamic_cast<PresetLibraryController*>(&RequireController());

    FileChooserRunner::Request request;
    request.mTitle = job.title + " " + job.relative;
    request.mStart = StartFolder(mLastFolder).getChildFile(Utf8ToJuce(job.fileName));
    // A controller of another class, or one with an empty pattern, leads to "*", which shows all
    // files.
    request.mPatterns = library != nullptr && !library->GetImportFilePattern().empty() ? library->GetImportFilePattern() : "*";
    request.mFlags = kExportFlags;
    // The modal dialog lets other events run, so the toolbar or the popup can be destroyed before
    // Run returns. Both are therefore held weakly and tested again before use.
    const juce::Component::SafePointer<BrowserToolbarPreset> self(this);
    const juce::Component::SafePointer<MessagePopup> popupAlive(popup);
    juce::Array<juce::File> results;
    const bool chosen = FileChooserRunner::Run(request, results);
    // Has to come before any member is touched, and before `collect`, since the bank export's
    // callback uses the toolbar too.
    if (self == nullptr)
        return;
    if (!chosen)
    {
        if (popupAlive != nullptr)
            popupAlive->ClosePopup();
        return;
    }
    const fs::path target =
        results.isEmpty() ? fs::path() : fs::u8path(results.getFirst().getFullPathName().toStdString());
    // An empty target leaves the remembered folder as it was, so the next dialog still starts
    // somewhere useful.
    if (!target.empty())
        mLastFolder = juce::File(Utf8ToJuce(target.string())).getParentDirectory();
    const ExportResult result = mPresetManager->ExportPresets(target, collect());
    // Also true when there was no popup from the start: the export has been carried out, but its
    // outcome is not displayed.
    if (popupAlive == nullptr)
        return;
    if (result.first)
    {
        popupAlive->ClosePopup();
        return;
    }
    // The popup still holds the progress state, so type and text are replaced. The exporter's own
    // error text wins; the job's general one fills in when that is empty.
    popupAlive->SetType(IMessagePopup::kError);
    popupAlive->SetMessage(result.second.empty() ? job.failureText : result.second);
    popupAlive->OpenPopup();
}

void BrowserToolbarPreset::ExportCurrentPreset()
{
    // A copy taken before the dialog opens, and copied again into the callback. What is exported
    // is the preset as it was when the export began, even if the edited preset changes while the
    // dialog is up.
    const PresetData preset = mPresetManager->GetEditedPreset();
    const std::int32_t instrument = preset.GetMainInstrumentId().first;
    ExportJob job{"Export Preset", "Exporting , please wait . . .",
                  std::string(preset.id.isFactory ? "Factory" : "User") + "\\" + preset.id.pack + "\\" + preset.id.name,
                  GetInstrumentTableName(static_cast<std::uint32_t>(instrument)) + "_Preset_" + preset.id.name + "_" +
                      FormatNowForFileName(),
                  kPresetExportFailed};
    RunExport(job, [preset] { return std::vector<PresetData>{preset}; });
}

void BrowserToolbarPreset::ExportBank(const std::string& bank)
{
    // The "Factory" or "User" part of the title is read from the edited preset; only the bank name
    // comes from the argument.
    ExportJob job{"Export Bank", "Exporting, please wait . . .",
                  std::string(mPresetManager->GetEditedPreset().id.isFactory ? "Factory" : "User") + "\\" + bank,
                  GetInstrumentName(kProductInstrumentId, true) + "_Bank_" + bank + "_" + FormatNowForFileName(),
                  kBankExportFailed};
    // Queried after the dialog closes, so the bank's content at that moment is exported. Capturing
    // `this` is possible because RunExport returns before calling back if the toolbar is gone. Ids
    // whose data cannot be fetched are left out without a message.
    RunExport(job, [this, bank] {
        std::vector<PresetData> presets;
        for (const PresetDataId& id : RequireController().GetPresetsByTypesAndPacks(
                 2, bank, mPresetManager->IsSoundDesignMode() ? 2 : 1, "", kProductInstrumentId, "", {},
                 true))
            if (auto [preset, ok] = mPresetManager->GetPresetDataFromId(id); ok)
                presets.push_back(std::move(preset));
        return presets;
    });
}

// ---- import ----------------------------------------------------------------------------------------

bool BrowserToolbarPreset::Import(const std::wstring& path)
{
    // The extension alone picks the branch: system-exclusive, then playlist bundle, then backup
    // file; everything else goes to the preset import. True is returned only for a full success,
    // and ImportFiles builds its final message on that.
    const std::string generic = GenericPath(path);
    const fs::path file = fs::u8path(generic);
    const std::string extension = file.extension().string();
    PresetBrowserController& controller = RequireController();
    auto* library = dynamic_cast<PresetLibraryController*>(&controller);
    std::error_code error;

    if (IsExtension(extension, ".syx"))
    {
        // Success is judged by the presets that arrive, so a missing file and an unconvertible one
        // end in the same message. The name of the containing folder is handed along: for
        // "/music/Bass/a.syx" it is "Bass".
        std::vector<PresetData> presets;
        if (fs::exists(file, error))
            mPresetManager->ImportSysExPresets(file, presets, file.parent_path().filename().wstring());
        if (presets.empty())
        {
            ShowInfoMessage("Error", "The Sysex file could not be converted.");
            return false;
        }
        return true;
    }
    if (IPlaylistController* playlists = controller.GetPlaylistController();
        playlists != nullptr && IsExtension(extension, playlists->GetBundleExtension()))
    {
        // A playlist controller of another class cannot do this import and is treated like a
        // failed one.
        auto* importer = dynamic_cast<PlaylistController*>(playlists);
        if (importer != nullptr && importer->ImportAndWait(file))
            return true;
        if (MessagePopup* popup = GetMessagePopup())
        {
            popup->SetType(IMessagePopup::kError);
            popup->SetMessage(kImportFailed + generic);
            popup->OpenPopup();
        }
        CLOG("playlist", CLog::kError, generic);
        return false;
    }
    // The extension is stored without its point. The test for empty is needed because "." alone
    // would otherwise match a file name that ends in a point.
    if (library != nullptr && !library->secondPresetFileExtension.empty() &&
        IsExtension(extension, "." + library->secondPresetFileExtension))
    {
        ImportBackupFile(generic);
        // False keeps the success message away. ImportFiles recognises the extension again and, if
        // nothing else was reported, closes the popup instead of leaving the progress text up.
        return false;
    }

    // Both lists can be filled by the same file: some presets arrive while others fail. The two
    // outcomes are reported separately below.
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    bool ok = false;
    try
    {
        // A file that brings no preset (not a bundle at all) is no successful import either.
        ok = mPresetManager->ImportPresets(file, imported, failed) && !imported.empty();
        if (ok)
        {
            // The presets enter the database before the filter is set to their banks. The next
            // line may turn `ok` to false for a single preset of another instrument, which stays
            // in the database all the same.
            mPresetManager->AddPresetsToDataBase(imported, true);
            ok = ShowImportedPresets(*mPresetManager, controller, mBrowserPanel, mUpdateFiltersAfterImport, imported);
        }
    }
    catch (const std::exception& e)
    {
        // The exception stops here so that the code below still reports the failure and lists the
        // presets already noted in `failed`.
        CLOG("preset", CLog::kError, generic, " : ", e.what());
        ok = false;
    }
    // When `failed` has entries too, the popup below replaces this type and message with the
    // detailed list.
    if (!ok)
        ShowInfoMessage("Error", kImportFailed + generic);
    if (failed.empty())
        return ok;

    if (MessagePopup* popup = GetMessagePopup())
    {
        popup->SetType(IMessagePopup::kError);
        popup->SetMessage(kImportFailed + generic + ". List of preset in error :");
        std::string names;
        for (const PresetDataId& id : failed)
            names += id.name + "\n";
        popup->SetDetails(names);
        // The button is pressed long after Import has returned, so the callback must not rely on
        // the toolbar still existing.
        const juce::Component::SafePointer<BrowserToolbarPreset> self(this);
        popup->SetButton(0, "Ok", true, [self] {
            if (self != nullptr)
                self->mImportSuccessful();
            return true;
        }, true);
        popup->OpenPopup();
    }
    // ImportFiles refreshes only when every file succeeded, and this path returns false; presets
    // that did arrive would otherwise not show up in the results.
    controller.RefreshResults(true, true);
    return false;
}

void BrowserToolbarPreset::ImportFiles(const std::string& pattern)
{
    PresetBrowserController& controller = RequireController();
    // With pattern "*.abc", bundle extension ".xyz" and system-exclusive import available, the
    // result is "*.xyz;*.abc;;*.syx".
    std::string patterns = pattern + ";";
    if (IPlaylistController* playlists = controller.GetPlaylistController())
        patterns = "*" + playlists->GetBundleExtension() + ";" + patterns;
    if (mPresetManager->CanImportSysEx())
        patterns += ";*.syx";
    auto* library = dynamic_cast<PresetLibraryController*>(&controller);
    // Kept with its point for IsExtension, or empty, in which case no file counts as a backup
    // file.
    const std::string backup =
        library != nullptr && !library->secondPresetFileExtension.empty() ? "." + library->secondPresetFileExtension : "";

    MessagePopup* popup = GetMessagePopup();
    // The popup cannot be dismissed while the files are imported; its own flags come back after.
    const std::uint8_t flags = popup != nullptr ? popup->GetFlags() : 0;
    if (popup != nullptr)
    {
        popup->SetFlag(ATopLevelComponent::kCloseOnClick, false);
        popup->SetFlag(ATopLevelComponent::kCloseOnEscape, false);
        ShowProgress(*popup, kPopupImport, "", "Importing, please wait . . .");
    }
    const juce::Component::SafePointer<MessagePopup> popupAlive(popup);
    // Called on each way out after this point, and uses only locals, so it works even when the
    // toolbar has been destroyed. A flag that was off before stays off. It refers to `popupAlive`
    // by reference and must not outlive this function.
    const auto restoreFlags = [&popupAlive, flags] {
        if (popupAlive != nullptr)
        {
            popupAlive->SetFlag(ATopLevelComponent::kCloseOnClick, (flags & ATopLevelComponent::kCloseOnClick) != 0);
            popupAlive->SetFlag(ATopLevelComponent::kCloseOnEscape, (flags & ATopLevelComponent::kCloseOnEscape) != 0);
        }
    };

    FileChooserRunner::Request request;
    request.mTitle = "Import";
    request.mStart = StartFolder(mLastFolder);
    request.mPatterns = patterns;
    request.mFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    if (mPresetManager->IsSoundDesignMode())
        request.mFlags |= juce::FileBrowserComponent::canSelectMultipleItems;
    const juce::Component::SafePointer<BrowserToolbarPreset> self(this);
    juce::Array<juce::File> files;
    const bool chosen = FileChooserRunner::Run(request, files);
    if (self == nullptr)
    {
        restoreFlags();
        return;
    }
    if (!chosen)
    {
        restoreFlags();
        if (popupAlive != nullptr)
            popupAlive->ClosePopup();
        return;
    }
    // Outside sound design a single file is imported.
    if (!mPresetManager->IsSoundDesignMode() && files.size() > 1)
        files.removeRange(1, files.size() - 1);
    // An empty list would skip the loop and leave `allImported` true, announcing a success for
    // nothing. The empty entry sends one empty path through Import instead.
    if (files.isEmpty())
        files.add(juce::File());

    bool allImported = true;
    bool reported = false;
    for (const juce::File& chosenFile : files)
    {
        // Remembered before the import, so the next dialog starts here even if this file fails.
        mLastFolder = chosenFile.getParentDirectory();
        const std::wstring path = chosenFile.getFullPathName().toWideCharPointer();
        bool imported = false;
        try
        {
            imported = Import(path);
        }
        catch (const std::exception& e)
        {
            // Import handles exceptions of the preset branch itself; this catches those from its
            // other branches, so one bad file does not stop the remaining ones.
            CLOG("preset", CLog::kError, GenericPath(path), " : ", e.what());
            // Nothing has told the user yet: the failure replaces the progress text.
            if (self != nullptr)
            {
                ShowInfoMessage("Error", kImportFailed + GenericPath(path));
            }
        }
        // Checked after each file, because the next round and the code after the loop use members
        // again.
        if (self == nullptr)
        {
            restoreFlags();
            return;
        }
        // One failure is enough to rule out the success message. A good file plus a backup file
        // gives `allImported` false and `reported` false, so the popup closes; a failing .syx file
        // sets `reported`, and its message stays open.
        allImported = allImported && imported;
        // Every failure but a backup file's has put its own message into the popup.
        reported = reported || (!imported && !IsExtension(fs::u8path(GenericPath(path)).extension().string(), backup));
    }
    // Done before the outcome is shown, so that the final popup can again be dismissed the way its
    // own flags allow.
    restoreFlags();
    if (popupAlive == nullptr)
        return;
    if (allImported)
    {
        popupAlive->SetType(kPopupImport);
        popupAlive->SetMessage("Presets imported successfully.");
        // Replaces the hidden, busy button of the progress state with a visible one. The weak
        // pointer covers a toolbar destroyed while the popup is still open.
        popupAlive->SetButton(0, "Ok", true, [self] {
            if (self != nullptr)
                self->mImportSuccessful();
            return true;
        }, true);
        popupAlive->OpenPopup();
        // One refresh for the whole selection, after the last file.
        controller.RefreshResults(true, true);
    }
    else if (!reported)
        popupAlive->ClosePopup();
}

void BrowserToolbarPreset::ImportBackupFile(const std::string&) {}

} // namespace Corvane::JuceCorvaneLib
