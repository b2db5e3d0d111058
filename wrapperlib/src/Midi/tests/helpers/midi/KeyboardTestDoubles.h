#pragma once

// Recording neighbours of the keyboard manager: the browser controller, the undo history, the
// editor's announcer and the plug-in controller, over the actions harness's parameter manager.

#include "helpers/ActionsTestHarness.h"
#include "helpers/MessagePump.h"
#include "helpers/midi/RecordingMidiPort.h"

#include "wrapperlib/src/Midi/IKeyboardController.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::WrapperLib::Testing
{

using namespace Corvane::WrapperLib::ActionsTesting;
using JuceCorvaneLib::PresetData;
using JuceCorvaneLib::PresetDataId;

/// Records every call by name (with its arguments where they matter).
struct CallLog
{
    std::vector<std::string> calls;
    /// Told of every call as it is made (while the caller's state is still visible).
    std::function<void(const std::string&)> onAdd;
    void Add(std::string call)
    {
        if (onAdd)
            onAdd(call);
        calls.push_back(std::move(call));
    }
    std::size_t Count(const std::string& call) const
    {
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
    }
};

class RecordingBrowser : public IKeyboardBrowser
{
public:
    explicit RecordingBrowser(CallLog& log) : mLog(log) { browsed.name = "Grand"; }

    PresetDataId GetBrowsedPresetId(int offset) override
    {
        mLog.Add("GetBrowsedPresetId " + std::to_string(offset));
        return browsed;
    }
    FilterInfo BrowseStep(int steps, float, bool) override
    {
        mLog.Add("BrowseStep " + std::to_string(steps));
        return entry;
    }
    FilterInfo GetCurrentEntry(bool) override { return entry; }
    PresetDataId ResetBrowsing() override
    {
        mLog.Add("ResetBrowsing");
        return browsed;
    }
    FilterInfo ApplyBrowsedFilter() override
    {
        mLog.Add("ApplyBrowsedFilter");
        return entry;
    }
    void LoadBrowsedEntry() override { mLog.Add("LoadBrowsedEntry"); }
    void GoBackOneFilterLevel() override { mLog.Add("GoBackOneFilterLevel"); }
    void ClearFilters(bool withGenre) override { mLog.Add(withGenre ? "ClearFilters genre" : "ClearFilters"); }
    void SetCurrentFilterCategory(int category) override { mLog.Add("SetCurrentFilterCategory " + std::to_string(category)); }
    void SelectFilterCategory3() override { mLog.Add("SelectFilterCategory3"); }
    void SetCategoryLabel(const std::string& label) override { mLog.Add("SetCategoryLabel " + label); }
    void RefreshFilterView() override { mLog.Add("RefreshFilterView"); }
    void OpenLikedOrExplorePage(bool liked) override { mLog.Add(liked ? "OpenLikedOrExplorePage 1" : "OpenLikedOrExplorePage 0"); }
    bool IsPlaylistActive() override { return playlistActive; }
    bool IsFilterBrowsing() override { return filterBrowsing; }
    bool HasFilterListFlag() override { return filterListFlag; }
    int GetFilterNavigationKind() override { return navigationKind; }
    std::optional<std::string> GetCurrentFilterNodeName() override { return nodeName; }
    int GetPartBeingAdded() override { return partBeingAdded; }
    void SetKeyboardSettingsMode(bool on) override { mLog.Add(on ? "SetKeyboardSettingsMode 1" : "SetKeyboardSettingsMode 0"); }
    void SetEditPresetMode(bool on) override { mLog.Add(on ? "SetEditPresetMode 1" : "SetEditPresetMode 0"); }
    bool SetEditedPart(int part) override
    {
        mLog.Add("SetEditedPart " + std::to_string(part));
        return true;
    }
    bool LoadPresetFromPath(bool flag, int slot, const std::string& path, int loadMode, bool followUp) override
    {
        mLog.Add("LoadPresetFromPath " + std::to_string(slot) + " '" + path + "' " + std::to_string(loadMode));
        lastLoadFlag = flag;
        lastLoadFollowUp = followUp;
        if (onLoadPresetFromPath)
            onLoadPresetFromPath();
        return true;
    }
    std::string GetTypeName(int32_t typeIndex) override { return typeIndex == 73 ? "Rivoz" : std::string(); }
    std::string GetPresetPath(const PresetDataId& id) override { return id.pack + "/" + id.name; }
    bool HasCurrentResult() override { return hasCurrentResult; }
    int GetResultCount() override { return resultCount; }
    void SelectFirstResult() override { mLog.Add("SelectFirstResult"); }
    void SelectCurrentPlaylistEntry() override { mLog.Add("SelectCurrentPlaylistEntry"); }
    void SetCurrentPresetFavorite(bool liked) override { mLog.Add(liked ? "SetCurrentPresetFavorite 1" : "SetCurrentPresetFavorite 0"); }
    std::optional<std::vector<std::string>> GetFilterNames(int source, const std::string& type) override
    {
        if (source == 1)
        {
            const auto found = subtypes.find(type);
            return found == subtypes.end() ? std::vector<std::string>() : found->second;
        }
        const auto found = filterNames.find(source);
        if (found == filterNames.end())
            return std::nullopt;
        return found->second;
    }
    void RefreshResults() override { mLog.Add("RefreshResults"); }
    std::optional<std::vector<std::string>> GetPlaylistNames() override { return playlists; }
    const JuceCorvaneLib::IPlaylistController* GetPlaylistController() override { return playlistController; }

    PresetDataId browsed;
    FilterInfo entry{"Keys", "Types", "", 0};
    bool playlistActive = false;
    bool filterBrowsing = false;
    bool filterListFlag = false;
    int navigationKind = 1;
    int partBeingAdded = 0;
    bool hasCurrentResult = true;
    int resultCount = 1;
    bool lastLoadFlag = false;     ///< the first argument of the last LoadPresetFromPath
    bool lastLoadFollowUp = false; ///< its last argument
    std::function<void()> onLoadPresetFromPath;
    std::optional<std::string> nodeName = std::string("Root");
    /// Filter names by source (0 types, 2 instruments, 3 genres, 4 banks); subtypes by type.
    std::map<int, std::vector<std::string>> filterNames{{0, {}}, {2, {}}, {3, {}}, {4, {}}};
    std::map<std::string, std::vector<std::string>> subtypes;
    std::optional<std::vector<std::string>> playlists;
    const JuceCorvaneLib::IPlaylistController* playlistController = nullptr;

private:
    CallLog& mLog;
};

class RecordingUndo : public IUndoHistory
{
public:
    void AddLambdaChange(std::function<void()>, std::function<void()>, const std::string&) override {}
    bool IsApplying() const override { return false; }
    bool CanUndo() const override { return canUndo; }
    bool CanRedo() const override { return canRedo; }
    void AddListener(Listener* listener) override { listeners.push_back(listener); }
    void RemoveListener(Listener* listener) override { std::erase(listeners, listener); }

    bool canUndo = false;
    bool canRedo = false;
    std::vector<Listener*> listeners;
};

class RecordingAnnouncer : public IKeyboardAnnouncer
{
public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void Announce(const std::string& text) override { announcements.push_back(text); }
    std::vector<std::string> messages;
    std::vector<std::string> announcements;
};

class FakeKeyboardController : public IKeyboardController
{
public:
    FakeKeyboardController(FakeParamManager& params, OutputMidiManager& output, CallLog& log)
        : mParams(params), mOutput(output), mLog(log)
    {
    }

    void ApplyRelativeChange(ParamId id, int steps, float) override
    {
        mLog.Add("ApplyRelativeChange " + std::to_string(id) + " " + std::to_string(steps));
    }
    void BrowseFilter(int steps, float, bool fromHardware) override
    {
        lastBrowseFilterFromHardware = fromHardware;
        mLog.Add("BrowseFilter " + std::to_string(steps));
    }
    void ChangePartMidiChannel(int part, int steps) override
    {
        mLog.Add("ChangePartMidiChannel " + std::to_string(part) + " " + std::to_string(steps));
    }
    void ChangePartOctave(int part, int steps, bool) override
    {
        mLog.Add("ChangePartOctave " + std::to_string(part) + " " + std::to_string(steps));
    }
    void ChangePartRange(int steps) override { mLog.Add("ChangePartRange " + std::to_string(steps)); }
    void ToggleBrowsedPresetLike(bool) override { mLog.Add("ToggleBrowsedPresetLike"); }
    void ValidateFilter(bool pressed) override { mLog.Add(pressed ? "ValidateFilter 1" : "ValidateFilter 0"); }
    void ValidatePreset(bool pressed) override { mLog.Add(pressed ? "ValidatePreset 1" : "ValidatePreset 0"); }
    bool IsHardwareSlotSelectionEnabled() const override { return true; }
    IParamManager& GetKeyboardParams() override { return mParams; }
    OutputMidiManager* GetOutputMidiManager() override { return &mOutput; }
    IKeyboardBrowser* GetKeyboardBrowser() override { return browser; }
    IUndoHistory* GetUndoHistory() override { return undo; }
    IKeyboardAnnouncer* GetKeyboardAnnouncer() override { return announcer; }
    bool IsStandaloneHost() const override { return standaloneHost; }
    void SelectSlotFromHardware(int slot) override { mLog.Add("SelectSlotFromHardware " + std::to_string(slot)); }
    std::optional<ParamId> GetMappedParam(ParamId id) override
    {
        const auto found = mappedParams.find(id);
        return found != mappedParams.end() ? std::optional<ParamId>(found->second) : std::nullopt;
    }
    std::string GetMappingDisplayName(ParamId id, bool) override
    {
        const auto found = mappingNames.find(id);
        return found != mappingNames.end() ? found->second : "Macro 1";
    }

    IKeyboardBrowser* browser = nullptr;
    IUndoHistory* undo = nullptr;
    IKeyboardAnnouncer* announcer = nullptr;
    std::map<ParamId, ParamId> mappedParams;       ///< the parameter each mapping control drives
    std::map<ParamId, std::string> mappingNames;   ///< display names other than "Macro 1"
    bool standaloneHost = false;
    bool lastBrowseFilterFromHardware = false; ///< the last argument of the last BrowseFilter

private:
    FakeParamManager& mParams;
    OutputMidiManager& mOutput;
    CallLog& mLog;
};

/// The reserved parameters of slot 0 that the keyboard features read, on one test instrument.
struct KeyboardInstrument
{
    explicit KeyboardInstrument(std::size_t partLedItems = 7, bool softConnect = true, std::size_t screenLedItems = 4)
    {
        display = instrument.AddData("Hardware Display", 1024);
        if (softConnect)
        {
            receiveSoftConnect = instrument.AddFloat("HardwareReceiveSoftConnect", true);
            sendSoftConnect = instrument.AddFloat("HardwareSendSoftConnect", true);
        }
        accessibility = instrument.AddFloat("EnableAccessibility", true);
        std::vector<std::string> screenLedStates;
        for (std::size_t i = 0; i < screenLedItems; ++i)
            screenLedStates.push_back(std::to_string(i));
        for (int i = 1; i <= 4; ++i)
            screenLeds[static_cast<std::size_t>(i - 1)] =
                instrument.AddDiscrete("HardwareDisplayLEDControl" + std::to_string(i), true, screenLedStates);
        std::vector<std::string> items;
        for (std::size_t i = 0; i < partLedItems; ++i)
            items.push_back(std::to_string(i));
        partLed = instrument.AddDiscrete("HardwarePartLEDControl", true, items);
        saveLed = instrument.AddDiscrete("HardwareSaveLEDControl", true, {"off", "lit", "pressed"});
        undoLed = instrument.AddDiscrete("HardwareUndoLEDControl", true, {"off", "on", "pressed"});
        redoLed = instrument.AddDiscrete("HardwareRedoLEDControl", true, {"off", "on", "pressed"});
        for (const char* name : {"HWOctaveMinusLEDColor", "HWOctavePlusLEDColor", "HWTransposeMinusLEDColor",
                                 "HWTransposePlusLEDColor"})
            instrument.AddDiscrete(name, true, {"Part 1", "Part 2", "Part 1 shifted", "Part 2 shifted"});
        mapControllerTab = instrument.AddFloat("MapControllerTab", true);
        for (const char* name : {"Slot1_LowNote", "Slot1_HighNote", "Slot2_LowNote", "Slot2_HighNote"})
            notes.push_back(instrument.AddFloat(name, true));
        octave1 = instrument.AddDiscrete("Slot1_TransposeOctave", true, {"-4", "-3", "-2", "-1", "0", "1", "2", "3"}, 0.5f);
        channel1 = instrument.AddDiscrete("Slot1_MidiChannel", true,
                                          {"Omni", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"});
        cutoff = AddShown("Cutoff");
        resonance = AddShown("Resonance");
        ParamDescriptor macro;
        macro.mName = "Macro1";
        macro.SetMappingRole(kRoleMappingParam);
        mappingControl = instrument.Add(std::move(macro), false);
    }

    /// A host parameter of slot 0 whose moves the keyboard shows.
    ParamId AddShown(const std::string& name)
    {
        ParamDescriptor descriptor;
        descriptor.mName = name;
        descriptor.mDisplayName = name;
        descriptor.mDefaultValue.SetFloat(0.5f);
        descriptor.mResetValue = 0.5f;
        descriptor.mShownOnKeyboard = true;
        return instrument.Add(std::move(descriptor), false);
    }

    TestInstrument instrument;
    ParamId display, receiveSoftConnect = kInvalidParamId, sendSoftConnect = kInvalidParamId, accessibility;
    std::array<ParamId, 4> screenLeds{};
    ParamId partLed, saveLed, undoLed, redoLed, mapControllerTab, octave1, channel1, cutoff, resonance, mappingControl;
    std::vector<ParamId> notes;
};

/// The keyboard manager among recording neighbours; the current controller definition is chosen
/// by name.
class KeyboardFixture
{
public:
    explicit KeyboardFixture(std::size_t partLedItems = 7, bool softConnect = true, std::size_t screenLedItems = 4)
        : keys(partLedItems, softConnect, screenLedItems), params(keys.instrument.Id()),
          output(std::make_unique<RecordingMidiPortFactory>(port)), controller(params, output, calls), browser(calls)
    {
        params.mPresetManager = &presets;
        controller.browser = &browser;
        controller.undo = &undo;
        controller.announcer = &announcer;
        for (const char* name : {"Generic MIDI Controller", OutputHWManager::kDVM3Name, OutputHWManager::kDV3Name,
                                 OutputHWManager::kVirelo3Name})
        {
            ControllerDefinition definition;
            definition.mName = name;
            output.GetControllers().push_back(definition);
        }
        UseKeyboard("Generic MIDI Controller");
        manager = std::make_unique<OutputHWManager>(&controller);
    }

    void UseKeyboard(const std::string& name)
    {
        output.SetCurrentController(output.GetControllerByName(name), {}, "", "");
    }

    /// The data written to "Hardware Display", oldest first; cleared by the call.
    std::vector<std::string> TakeScreens()
    {
        std::vector<std::string> screens;
        for (const FakeParamManager::Write& write : params.WritesTo(keys.display))
            screens.emplace_back(reinterpret_cast<const char*>(write.mValue.GetData()), write.mValue.GetSize());
        params.mWrites.erase(std::remove_if(params.mWrites.begin(), params.mWrites.end(),
                                            [&](const auto& write) { return write.mId == keys.display; }),
                             params.mWrites.end());
        return screens;
    }
    std::vector<float> WrittenFloats(ParamId id) const
    {
        std::vector<float> values;
        for (const FakeParamManager::Write& write : params.WritesTo(id))
            values.push_back(write.mValue.GetFloat());
        return values;
    }

    static void Pump(int ms) { MessageLoopTesting::RunMessagesFor(std::chrono::milliseconds(ms)); }
    /// Lets the message loop run until `done` answers true (false after `maxMs`): timers fire
    /// late on a loaded machine.
    static bool PumpUntil(const std::function<bool()>& done, int maxMs = 5000)
    {
        return MessageLoopTesting::PumpUntil(done, std::chrono::milliseconds(maxMs));
    }
    /// Waits until none of the manager's timers `ids` runs.
    bool WaitForTimers(std::initializer_list<int> ids)
    {
        return PumpUntil([&] {
            return std::none_of(ids.begin(), ids.end(), [&](int id) { return manager->isTimerRunning(id); });
        });
    }

    juce::ScopedJuceInitialiser_GUI juce;
    KeyboardInstrument keys;
    FakePresetManager presets;
    FakeParamManager params;
    PortRecording port;
    OutputMidiManager output;
    CallLog calls;
    FakeKeyboardController controller;
    RecordingBrowser browser;
    RecordingUndo undo;
    RecordingAnnouncer announcer;
    std::unique_ptr<OutputHWManager> manager;
};

/// The lines of a text-route screen: line number -> text.
inline std::map<int, std::string> Lines(const std::string& screen)
{
    std::map<int, std::string> lines;
    std::size_t at = 0;
    while (at < screen.size())
    {
        const int number = static_cast<unsigned char>(screen[at]);
        const std::size_t end = screen.find('\0', at + 1);
        lines[number] = screen.substr(at + 1, (end == std::string::npos ? screen.size() : end) - at - 1);
        at = end == std::string::npos ? screen.size() : end + 1;
    }
    return lines;
}

} // namespace Corvane::WrapperLib::Testing
