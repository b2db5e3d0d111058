/*
 * Stands in for the browser's collaborators in tests: the classes log the calls they get in public
 * fields and answer from values a test sets beforehand. The output manager, list view and playlist
 * controller mostly just record, while the preset manager and browser controller keep real base
 * behaviour behind some of their overrides. The browser controller builds its playlist controller
 * through a factory method, so the ownership flag has to be set before that runs. Population can
 * run on another thread, which is why the flags it writes are atomic while the other counters are
 * plain.
 */
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowser/ISmartFilledView.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"

namespace Corvane::JuceCorvaneLib::Testing
{

/// Records what the controller keyboard is sent.
class RecordingOutputManager : public IOutputHWManager
{
public:
    // Keeps just the preset's name, in call order, so two presets of the same name look alike
    // here.
    void ShowPreset(const PresetDataId& preset) override { shownPresets.push_back(preset.name); }
    void ShowCurrentPreset(bool) override { ++currentShown; }
    void ShowBrowseTexts(const std::string& item, const std::string& title, const std::string&, bool) override
    {
        // Title comes first although it is the second argument: item "Bass" with title "Type" is
        // stored as "Type/Bass".
        texts.push_back(title + "/" + item);
    }
    void SelectPart(std::int32_t) override {}
    void UpdatePartLights() override {}
    void CheckPlaylistSelection() override {}
    void SetLikedView(bool on) override { likedView.push_back(on); }
    void SetResultsShown(bool) override { ++resultsShown; }
    bool StaysAtTopLevel() const override { return stayAtTop; }
    std::string GetLikedMarker() const override { return "*"; }
    void RefreshBrowserLists() override { ++listRefreshes; }

    std::vector<std::string> shownPresets;
    std::vector<std::string> texts;
    std::vector<bool> likedView;
    // Counts calls whatever flag they carried.
    int currentShown = 0;
    int resultsShown = 0;
    int listRefreshes = 0;
    bool stayAtTop = true;
};

/// The real preset manager with its load requests and notifications recorded.
class RecordingPresetManager : public IPresetManager
{
public:
    // Counted in databaseReady, which therefore tells how often the filters were asked to refresh.
    void RefreshBrowserFilters() override { ++databaseReady; }
    // The request is stored and not handed to the base class, so no preset is loaded by it.
    void RequestPresetLoad(const PresetLoadRequest& request) override { requests.push_back(request); }
    void StartPresetUndoRecord(std::int32_t) override { ++undoPreparations; }
    void SetReservedInternalParam11(float value) override { presetListIndicator = value; }
    void SetReservedInternalParam12Index(float index) override { categoryIndex = index; }
    // Holds the opposite of the last flag received: true after a call with loading false, and
    // false again after a later call with loading true.
    void SetPresetLoading(bool loading, std::int32_t) override { loadingCleared = !loading; }
    bool IsSoundDesignMode() const override { return soundDesign; }
    void SetSoundDesignMode(bool on) override { soundDesign = on; }
    bool HasSoundDesignMarker() const override { return soundDesignMarker; }
    bool AreCharacteristicSetsHidden() const override { return characteristicSetsHidden; }
    // Reads the same edited preset that SetCurrent writes, so an id set there shows up here.
    PresetData GetCurrentPresetData() override { return GetEditedPreset(); }
    // Both overloads write to the same map, so the last value for a slot name wins whichever
    // overload delivered it.
    void SetSlotText(const std::string& name, std::string&& value, bool, std::int32_t) override
    {
        slotTexts[name] = std::move(value);
    }
    void SetSlotText(const std::string& name, const std::string& value, bool, std::int32_t) override
    {
        slotTexts[name] = value;
    }
    IOutputHWManager* GetOutputHWManager() override { return output; }
    /// A system-exclusive file converts into `sysexPresets` (none: the manager cannot convert).
    bool CanImportSysEx() const override { return !sysexPresets.empty(); }
    // Appends the prepared presets behind those already in the vector; the file path is ignored,
    // so no file has to exist.
    void ImportSysExPresets(const std::filesystem::path&, std::vector<PresetData>& presets,
                            const std::wstring& bankName) override
    {
        sysexBanks.push_back(bankName);
        presets.insert(presets.end(), sysexPresets.begin(), sysexPresets.end());
    }
    bool GetProductInfo(juce::var& record, std::int32_t kind) const override
    {
        // The function is tested first because calling an empty std::function throws
        // std::bad_function_call.
        return productInfo && productInfo(record, kind);
    }
    void SelectMidiController(const std::string& name) override { midiControllers.push_back(name); }
    // The call is counted even when nksWritten makes it report failure.
    bool DumpNKSPages() override
    {
        ++nksDumps;
        return nksWritten;
    }
    ExportResult ExportPresets(const std::filesystem::path& target, std::vector<PresetData> presets) override
    {
        // With a prepared answer neither the target nor the presets are looked at; without one the
        // base class performs the export.
        if (exportResult)
            return *exportResult;
        return IPresetManager::ExportPresets(target, std::move(presets));
    }
    void SetSlotValue(const std::string& name, float value, bool, std::int32_t) override { slotValues[name] = value; }
    // Sets id and path together, so that the current preset's identity and its file agree. No load
    // request is recorded for it.
    void SetCurrent(const PresetDataId& id, const std::filesystem::path& path)
    {
        GetEditedPreset().id = id;
        mCurrentPath = path;
    }

    std::vector<PresetLoadRequest> requests;
    int databaseReady = 0;
    int undoPreparations = 0;
    // Stays at -1 until a value is received, so a received 0 can be told from no call at all.
    float presetListIndicator = -1.0f;
    float categoryIndex = -1.0f;
    bool loadingCleared = false;
    bool soundDesign = false;
    bool soundDesignMarker = false;
    bool characteristicSetsHidden = false;
    std::map<std::string, std::string> slotTexts;
    // Not owned: the test keeps the output manager alive for as long as this pointer is set. Null
    // means there is no output.
    IOutputHWManager* output = nullptr;
    std::vector<PresetData> sysexPresets;
    std::vector<std::wstring> sysexBanks;
    /// What GetProductInfo answers (nothing by default).
    std::function<bool(juce::var&, std::int32_t)> productInfo;
    // Separate from slotTexts, so a text and a number stored under the same slot name do not
    // overwrite each other.
    std::map<std::string, float> slotValues;
    /// What ExportPresets answers instead of exporting (none: the real export).
    std::optional<ExportResult> exportResult;
    /// The MIDI controllers handed on to the plug-in controller, in order.
    std::vector<std::string> midiControllers;
    int nksDumps = 0;
    bool nksWritten = true;
};

/// Records what a filter list shows.
class RecordingListView : public ISmartFilledView
{
public:
    void FillWithNames(const std::vector<std::string>& names, bool, bool) override
    {
        // Replaces the earlier names; the counter below still reveals a refill with identical
        // names.
        shown = names;
        ++setItemsCalls;
    }
    void UpdateElement(int index) override { updated.push_back(index); }
    void HoverItem(int index, float offset) override
    {
        highlighted = index;
        highlightOffset = offset;
    }
    void ScrollToItem(int index) override { scrolled = index; }
    std::string GetItemImagePath(const std::string& name) const override
    {
        return name == imageName ? imagePath : std::string();
    }
    // Kept apart from the visible flag below: showing the content and making the view visible are
    // recorded independently.
    void Show(bool show) override { contentShown = show; }
    void SetVisible(bool v) override { visible = v; }
    void SetLayoutMode(bool compact) override { compactLayout = compact; }
    bool IsDisabled() const override { return disabled; }
    bool AlwaysUpdates() const override { return alwaysUpdates; }
    // A plain back pointer to the list's controller; the view does not own it.
    void SetController(SmartFilledController* list) override { controller = list; }

    std::vector<std::string> shown;
    int setItemsCalls = 0;
    SmartFilledController* controller = nullptr;
    std::vector<int> updated;
    // Starts at -2, as does scrolled, so a recorded call with -1 still differs from no call.
    int highlighted = -2;
    float highlightOffset = -1.0f;
    int scrolled = -2;
    std::string imageName;
    std::string imagePath;
    bool contentShown = true;
    bool visible = true;
    bool compactLayout = false;
    bool disabled = false;
    bool alwaysUpdates = false;
};

/// A playlist controller that says whether it has an owner and records the browser's calls.
class FakePlaylistController : public IPlaylistController
{
public:
    // Null is passed for the base's three pointers, so base methods that are not overridden here
    // must not be relied on to reach a collaborator.
    explicit FakePlaylistController(bool owned) : IPlaylistController(nullptr, nullptr, nullptr, true), mOwned(owned)
    {
        // Gives the playlist one default song from the start, so code that reads the first song
        // finds an element.
        songs.resize(1);
    }
    void SetFirstNumberedSong(std::int32_t index) override { liveSongIndex = index; }
    bool HasBrowserController() const override { return mOwned; }
    void LoadPlaylistList() override { ++loads; }
    bool SetCurrentPlaylist(const std::string& name) override
    {
        // Accepts a name without looking it up in playlists, so opening an unknown playlist
        // succeeds too.
        opened.push_back(name);
        return true;
    }
    bool LoadEntry(std::int32_t index, bool markOnly) override
    {
        // LoadEntry(3, true) logs "select 3 only" and makes 3 the current entry; LoadEntry(-1,
        // false) logs "select -1" and leaves the current entry alone. Both return true.
        calls.push_back("select " + std::to_string(index) + (markOnly ? " only" : ""));
        if (index >= 0)
            currentEntry = index;
        return true;
    }
    bool PasteCopiedElements(std::int32_t, const std::string&) override { return false; }
    bool Export(const std::string&, const std::string&, const std::string&) override { return false; }
    void SelectNextPreset() override { calls.push_back("next"); }
    void SelectPreviousPreset() override { calls.push_back("previous"); }
    // Moves the highlight by one with no limit at the end of the list, so a test has to keep it in
    // range itself. The new position shows in GetHighlightedEntryDisplayText.
    void HighlightNextPreset() override { calls.push_back("focus next"); ++highlightedEntry; }
    void HighlightPreviousPreset() override { calls.push_back("focus previous"); --highlightedEntry; }
    void SelectNextSong() override { calls.push_back("next song"); }
    void SelectPreviousSong() override { calls.push_back("previous song"); }
    void LoadHighlightedEntry() override { calls.push_back("load focused"); }
    void SetSelectedEntry(std::int32_t entry, bool skipHeader) override
    {
        // Entry 5 gives "5", or "5 skipping headers" when the flag is set. The base class is not
        // called, so nothing else changes.
        selections.push_back(std::to_string(entry) + (skipHeader ? " skipping headers" : ""));
    }
    void EnsureValidSelection() override { calls.push_back("ensure"); }
    void SelectAdjacentSong(bool next) override { calls.push_back(next ? "song +" : "song -"); }
    bool CanStepInSong(std::int32_t offset) const override
    {
        // Logged from a const method, which is why stepOffsets is mutable.
        stepOffsets.push_back(offset);
        return stepAnswer;
    }
    std::string GetSelectedSongName() const override { return "Song"; }
    std::string GetHighlightedEntryDisplayText(bool) const override { return "entry " + std::to_string(highlightedEntry); }
    /// The playlist list as the database would give it.
    void SetNames(const std::vector<std::string>& names)
    {
        playlists.clear();
        // The number is the list size before the insertion, so the names "A" and "B" get 0 and 1.
        for (const std::string& name : names)
            playlists.push_back({name, static_cast<std::int32_t>(playlists.size())});
    }

    std::vector<std::string> opened;
    std::vector<std::string> calls;
    /// The entries handed to SetSelectedEntry (the listeners' notification), apart from `calls`.
    std::vector<std::string> selections;
    /// What CanStepInSong answers, and the offsets it was asked about.
    bool stepAnswer = true;
    mutable std::vector<std::int32_t> stepOffsets;
    std::int32_t liveSongIndex = 0;
    int loads = 0;

private:
    bool mOwned;
};

/// A browser controller whose population, list refill and refresh are recorded.
class TestBrowserController : public PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;
    // Stopped here, while this class's fields and its PopulateDatabase override still exist. Left
    // to the base destructor, a running population could write to counters that are already
    // destroyed.
    ~TestBrowserController() override { StopBackgroundPopulation(); }

    std::unique_ptr<IPlaylistController> CreatePlaylistController() override
    {
        // The flag is copied into the new object, so changing playlistOwned later has no effect on
        // a controller already made.
        return std::make_unique<FakePlaylistController>(playlistOwned);
    }
    void UpdateSmartFilledControllers(bool refilter) override
    {
        ++listRefills;
        lastRefilter = refilter;
        // The call has been counted by now, so the counter grows whether or not the real refill
        // follows.
        if (passThrough)
            PresetBrowserController::UpdateSmartFilledControllers(refilter);
    }
    void RefreshResults(bool requery, bool selectCurrent) override
    {
        ++resultRefreshes;
        // Holds just the latest pair of arguments; resultRefreshes tells how many calls there
        // were.
        lastRefresh = {requery, selectCurrent};
        if (passThrough)
            PresetBrowserController::RefreshResults(requery, selectCurrent);
    }
    void UpdateSmartFilledMatchingNames() override
    {
        ++matchingRefills;
        // Goes through the override above, so the nested refresh is counted too and reaches the
        // real one just when passThrough is set. It comes before the base refill, so the outer
        // refill finishes after the nested refresh.
        if (refreshWhileMatching)
            RefreshResults(true, true);
        PresetBrowserController::UpdateSmartFilledMatchingNames();
    }

    /// Runs the real refill and refresh behind the counters.
    bool passThrough = false;
    /// Starts a refresh from inside one.
    bool refreshWhileMatching = false;
    // Counts the refills of matching names, which run for real regardless of passThrough.
    int matchingRefills = 0;

    bool playlistOwned = true;
    std::atomic<int> populations{0};
    std::atomic<bool> populatedSynchronously{false};
    std::atomic<bool> populatedOnOwnConnection{false};
    std::atomic<bool> populatedOnOtherThread{false};
    // Not atomic, although the population thread may read it, so set it before a population
    // starts.
    bool throwInPopulation = false;
    int listRefills = 0;
    bool lastRefilter = true; ///< the argument of the last list refill
    int resultRefreshes = 0;
    std::pair<bool, bool> lastRefresh{false, false}; ///< requery, select current
    // The thread that constructs the controller; a population on a different one sets
    // populatedOnOtherThread.
    std::thread::id initThread = std::this_thread::get_id();
    // The connection a population's own is compared with. A test has to set it first: while it is
    // null, an open connection counts as a different one.
    void* mainConnection = nullptr;

protected:
    void PopulateDatabase(bool synchronous) override
    {
        // The facts are recorded before the real population, so they are there even when it
        // throws.
        ++populations;
        populatedSynchronously = synchronous;
        populatedOnOtherThread = std::this_thread::get_id() != initThread;
        populatedOnOwnConnection = static_cast<void*>(GetModel().GetDatabase().GetConnection()) != mainConnection;
        PresetBrowserController::PopulateDatabase(synchronous);
        // Thrown after the real population has returned, so its work is done when the failure
        // reaches the caller.
        if (throwInPopulation)
            throw std::runtime_error("population failed");
    }
};

/// A controller the preset manager can hold in place of the store's, in store mode or not.
class StoreModeController : public TestBrowserController
{
public:
    using TestBrowserController::TestBrowserController;
    bool IsInStoreMode() const override { return storeMode; }
    // Ends store mode for good unless the test sets storeMode again; IsInStoreMode answers false
    // from then on.
    void ClearStoreViewFlag() override { storeMode = false; }
    bool storeMode = true;
};

} // namespace Corvane::JuceCorvaneLib::Testing
