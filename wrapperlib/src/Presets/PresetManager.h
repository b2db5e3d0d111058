#pragma once

#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "wrapperlib/src/Params/ParamId.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::WrapperLib
{

class AsyncPresetLoader;
class IPresetController;

/// The plug-in's preset manager: loads presets into the running instrument in two steps (step 1
/// through the asynchronous loader, step 2 on the message thread), keeps the preset-loading
/// state and its reserved parameters, guards the single/multi conversions and forwards the rest
/// to the controller. Without a controller every forward gives its neutral answer.
///
/// The controller creates it once it is initialised (`PresetManager(controller)`), calls
/// `Shutdown` first when it terminates and destroys it later in the same termination.
class PresetManager : public JuceCorvaneLib::IPresetManager
{
public:
    /// Longest wait of a first step for a pending second step.
    static constexpr int kStep2WaitLimitMs = 10000;
    /// Longest wait for a slot to reset before a load.
    static constexpr int kSlotResetWaitMs = 100;

    explicit PresetManager(IPresetController* controller);
    ~PresetManager() override;

    /// Raises shutting down (a first step waiting for a second step gives up) and stops the
    /// loader's worker.
    void Shutdown();
    /// A restored host state replaces what a load left behind: no second step counts as pending
    /// or running, and the loader's in-progress indicator is cleared (a refused load leaves it
    /// set, which refuses the single/multi conversions).
    void EndLoadForStateRestore();

    /// The second step of a load (message thread): swap, locks, actions, processors, current
    /// preset, mappings, end of the loading state. Its answer is the processor update's.
    bool LoadPresetStep2(JuceCorvaneLib::PresetData& preset, const JuceCorvaneLib::PresetLoadRequest& request,
                         bool asynchronous);

    AsyncPresetLoader* GetAsyncLoader() const noexcept;
    bool IsStep2Pending() const noexcept { return mStep2Pending.load(std::memory_order_acquire); }
    bool IsStep2Running() const noexcept { return mStep2Running.load(std::memory_order_acquire); }
    bool IsShuttingDown() const noexcept { return mShuttingDown.load(std::memory_order_acquire); }
    IPresetController* GetController() const noexcept { return mController; }

    // ---- IPresetManager ----------------------------------------------------------------------
    /// The controller's main GUI builder and new builders of its GUI slots; null without a
    /// controller.
    JuceCorvaneLib::DeclarativeUI::UIBuilder* GetUIBuilder() override;
    JuceCorvaneLib::DeclarativeUI::UIBuilder* CreateUIBuilder(std::uint32_t slot,
                                                              JuceCorvaneLib::DeclarativeUI::SmartComponent* root) override;
    /// The controller's keyboards, which the browser's changes reach.
    JuceCorvaneLib::IOutputHWManager* GetOutputHWManager() override;
    /// The browser's filter lists are filled again and the results re-filtered (after the
    /// background population); nothing without a controller. Throws std::runtime_error without
    /// a browser controller.
    void RefreshBrowserFilters() override;
    /// Asks the store's feed for the catalogue; the controller then hands its packs to the store.
    void RefreshPurchasablePacks() override;
    /// Both go to the controller's audio preview streamer.
    void PlayDemoSong(const std::string& url) override;
    void StopDemoSong() override;
    /// A URL other than the streamer's is stored, and playing restarts when it plays.
    void SetPreviewUrl(const std::string& url) override;
    /// The product groups by id: no product is a bundle; 9001 and 9002 are the controller
    /// keyboards, 9010 the keyboard bundle, 9020 and 9021 the legacy editions, 9030 the free
    /// edition.
    static constexpr std::int32_t kControllerKeyboardProducts[] = {9001, 9002};
    static constexpr std::int32_t kKeyboardBundleProducts[] = {9010};
    static constexpr std::int32_t kLegacyEditionProducts[] = {9020, 9021};
    static constexpr std::int32_t kFreeEditionProducts[] = {9030};
    bool IsProductBundle(std::int32_t) const override { return false; }
    bool IsControllerKeyboardProduct(std::int32_t productId) const override;
    bool IsKeyboardBundleProduct(std::int32_t productId) const override;
    bool IsLegacyEditionProduct(std::int32_t productId) const override;
    bool IsFreeEditionProduct(std::int32_t productId) const override;
    /// Where the product's resources page is looked up: the plug-in controller's
    /// `GetResourcesUrl`, installed when it creates the manager.
    using ResourcesUrlLookup = std::function<std::string()>;
    void SetResourcesUrlLookup(ResourcesUrlLookup lookup) { mResourcesUrl = std::move(lookup); }
    /// The product's own record (kind 73): an object holding "ResourcesUrl". False for any other
    /// kind, without a lookup, or when the lookup knows no address.
    bool GetProductInfo(juce::var& record, std::int32_t kind) const override;
    /// Where a MIDI controller chosen in the browser goes: the plug-in controller's
    /// `SelectMidiController`, installed when it creates the manager.
    using MidiControllerSelector = std::function<void(const std::string&)>;
    void SetMidiControllerSelector(MidiControllerSelector select) { mSelectMidiController = std::move(select); }
    /// Nothing without a selector.
    void SelectMidiController(const std::string& name) override;
    /// The controller's NKS pages, asked through its main GUI builder; false without either.
    bool DumpNKSPages() override;
    bool IsSoundDesignMode() const override { return mSoundDesignMode; }
    void SetSoundDesignMode(bool on) override;
    bool HasSoundDesignMarker() const override { return mSoundDesignMarker; }
    bool IsValidatorMode() const override { return mValidatorMode; }
    bool AreCharacteristicSetsHidden() const override;
    void SetReservedInternalParam11(float value) override;
    void SetReservedInternalParam12Index(float itemIndex) override;
    void SetReservedVstParam13(float value) override;
    float GetReservedVstParam13() const override;
    bool IsRestoringState() const override;
    bool IsLoaderBusy() const override;
    void SetLoaderBusy(bool busy) override;
    bool IsPresetLoading() const override;
    bool IsPresetTransitionInProgress() const override;
    bool IsLoadingOrRestoring() const override { return IsPresetLoading() || IsRestoringState(); }
    void SetPresetLoading(bool loading, std::int32_t slot) override;
    void UpdatePresetModeParam(std::int32_t slot) override;
    void SetCurrentPreset(const JuceCorvaneLib::PresetData& preset, const std::filesystem::path& path,
                          std::int32_t slot) override;
    void OnPresetParameterEdited(std::int32_t paramId, std::uint32_t slot, std::int32_t child) override;
    void SetParamCacheValue(std::int32_t paramId, float value) override;
    bool LoadPreset(JuceCorvaneLib::PresetData& preset, const JuceCorvaneLib::PresetLoadRequest& request) override;
    bool SavePreset(JuceCorvaneLib::PresetData& preset, std::int32_t slot, bool makeCurrent) override;
    std::string GetSlotInstrumentName(std::uint32_t slot) const override;
    /// The controller's preferences of slot `section` (none without a controller).
    bool GetPrefValue(const std::string& name, float& value, std::int32_t section) const override;
    void SetPrefValue(const std::string& name, float value, bool save, std::int32_t section) override;
    bool ConvertToMulti() override;
    bool ConvertToSingle(std::int32_t slotToRemove) override;
    void SetCurrentSlot(std::int32_t slot) override;
    /// The controller's macro repair of the current state.
    bool RepairMacroMappings() override;
    /// The controller's state set from the preset, as a host state is restored.
    bool LoadPresetIntoPlugin(JuceCorvaneLib::PresetData& preset) override;
    /// Part slot 1 or 2 only.
    bool GenerateDefaultMacros(std::int32_t slot, JuceCorvaneLib::MacroSelector selection) override;
    /// Slot 0, 1 or 2 only.
    bool ResetSlotMacros(std::int32_t slot, JuceCorvaneLib::MacroSelector selection) override;
    /// The controller's slot maps; with `notify` the controller sends the slot's data to its
    /// processor.
    bool FindSlotProperty(const std::string& name, std::string& value, std::int32_t slot) const override;
    void SetSlotText(const std::string& name, std::string&& value, bool notify, std::int32_t slot) override;
    void SetSlotText(const std::string& name, const std::string& value, bool notify, std::int32_t slot) override;
    /// The controller's slot values (the browser's result-list choices among them).
    bool FindSlotValue(const std::string& name, float& value, std::int32_t slot) const override;
    void SetSlotValue(const std::string& name, float value, bool notify, std::int32_t slot) override;
    /// The browser controller's may-load answer; true without one.
    bool IsPresetLoadable(const JuceCorvaneLib::PresetDataId& id) override;
    /// The full current state: the identity and parts of the preset last loaded or saved, the
    /// live parameter values of the main slot and the variation index they select. Without a
    /// parameter wrapper, the edited preset as it is.
    JuceCorvaneLib::PresetData GetCurrentPresetData() override;
    void ConvertCurrentEditedPresetFromSingleToMulti(bool applyChildren) override;
    std::string GetParameterNameForDisplayName(const std::wstring& displayName) const override;
    std::pair<std::string, std::string> DescribeParameterValue(std::int32_t instrument, const std::string& name,
                                                               float normalised,
                                                               const Version& version) const override;
    std::string DescribeParameterName(std::int32_t instrument, const std::string& name) const override;
    void StopPreviewPlayback() override;
    void StartPresetUndoRecord(std::int32_t slot) override;
    void FinishPresetUndoRecord() override;
    void AbortPresetUndoRecord() override;
    /// The controller's undo history, so that editors group their changes in it.
    JuceCorvaneLib::IUndoSystem* GetUndoSystem() override;
    /// True when the controller makes a system-exclusive bank reader.
    bool CanImportSysEx() const override;
    void ImportSysExPresets(const std::filesystem::path& file, std::vector<JuceCorvaneLib::PresetData>& presets,
                            const std::wstring& bankName) override;
    int GetPendingLoadStateOnCallingThread() const override;
    /// The controller's processing status flag: while it is raised, a manager that waits for
    /// asynchronous loads keeps the prepared engine queued.
    bool GetProcessingFlag() const override;
    /// False for instrument 0.
    bool EnsureInstrumentLoaded(std::int32_t instrument) override;
    /// Only a preset of the product's own instrument has additional files.
    void CollectExportFiles(JuceCorvaneLib::PresetData& preset, std::vector<JuceCorvaneLib::FileToExport>& files,
                            int flags) override;
    void CollectImportFiles(JuceCorvaneLib::PresetData& preset, std::vector<JuceCorvaneLib::FileToImport>& files,
                            int flags) override;
    void ShowOnKeyboardDisplay(const std::string& text) override;
    bool GetMidiConfigFlag() const override;
    void WriteHostMetadata() override;
    void ApplyNamedCommand(const std::string& name) override;
    JuceCorvaneLib::IUndoSystemGetter* GetUndoSystemGetter() override;
    bool ApplyPresetToController(JuceCorvaneLib::PresetData& preset, int target) override;
    /// The slot's mappings and macros loaded again (the mapping manager's own slot load).
    bool LoadSlotMappings(std::int32_t slot, std::function<void()> onDone) override;

    /// Writes a value of a slot-encoded id straight into the slot's process data, while the
    /// processors are ready and direct writes are not suspended (the mapping manager's slot
    /// load).
    void SetProcessDataValue(ParamId id, float value);
    /// Empties slot n of the edited preset when it has a name and a pack.
    virtual void RemoveEditedPresetSlot(std::uint32_t slot);
    /// A controller query that answers false in this system.
    virtual bool IsControllerOption4() const { return false; }

private:
    /// Sets a reserved parameter of slot 0 through the edit road; nothing when it is absent.
    void SetReserved(bool internal, std::uint32_t index, float value);
    /// The path the loader took last.
    std::filesystem::path LoaderCurrentPath() const;

    IPresetController* mController; ///< not owned; may be null
    ResourcesUrlLookup mResourcesUrl;
    MidiControllerSelector mSelectMidiController;
    bool mSoundDesignMarker = false;
    bool mSoundDesignMode = false;
    bool mValidatorMode = false;
    std::mutex mLoadLock;
    std::atomic<bool> mStep2Running{false};
    std::atomic<bool> mStep2Pending{false};
    std::atomic<bool> mShuttingDown{false};
    /// Expires with the manager: posted second steps check it before they run.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace Corvane::WrapperLib
