#pragma once

#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "wrapperlib/src/Presets/IPresetController.h"

#include <atomic>

namespace Corvane::WrapperLib
{

class BaseController;

/// The plug-in controller as the preset manager sees it: every call goes to the controller's
/// own operation. Where the controller has none yet, the neutral answer is given (nothing done,
/// false, null) so that the preset layer takes its road without that service.
class ControllerPresetAdapter final : public IPresetController
{
public:
    explicit ControllerPresetAdapter(BaseController& controller) noexcept : mController(controller) {}

    // ---- IBaseController -----------------------------------------------------------------------
    void FindDescriptionFiles(const std::string& moduleName) override;
    InstrumentParamDesc& GetProductParamDesc() override;
    bool SetMono(bool monoInput, bool monoOutput) override;
    void ResetMidiControllerSelection() override;
    bool IsDefaultStateApplied() const override;
    bool TakeProcessCalledFlag() override;
    void SetUndoRecording(bool on, bool clearHistory) override;
    bool IsUndoRecording() const override;
    bool HasParamNamed(const std::string& name, uint32_t slot) const override;
    bool GetParamInfo(int32_t id, uint8_t& outType, size_t& outItems, std::string& outName) override;
    bool LoadParamNamesFile(const std::string& path, uint32_t slot) override;

    // ---- IParametersModifier -------------------------------------------------------------------
    float GetParamValueAndDirty(ParamId id, bool& outDirty) override;
    float GetParamValue(ParamId id) override;
    void GetParamDataInfo(ParamId id, size_t& outSize, const uint8_t*& outData, bool& outDirty) override;
    bool IsSlotGuiVisible(uint32_t slot) override;
    bool HasSlotInstrument(uint32_t slot) override;
    uint32_t GetSlotInstrumentId(uint32_t slot) override;
    int IsPendingLoad() override;
    void SwapParameterSets(uint32_t slot, bool swap) override;

    // ---- IPresetController ---------------------------------------------------------------------
    uint32_t GetTargetSlotInstrument(uint32_t slot, int target) override;
    const InstrumentParamDesc* FindInstrumentParamDesc(uint32_t instrument) override;
    BaseParameter* GetSlotParameter(ParamId id, int target) override;
    std::uint64_t GetParameterSetsRevision() const override;
    bool SetParam(int32_t origin, ParamId id, const ParamValue& value) override;
    bool AddParameters(uint32_t slot, uint32_t instrument, int target) override;
    bool ReloadParams(uint32_t slot, uint32_t instrument) override;
    ParameterNotifier& GetParameterNotifier() override;
    void SetParamCacheValue(ParamId id, float value) override;
    bool AreProcessorsReady() override;
    bool IsProcessingSeen() override;
    void SettleProcessorSlots() override;
    bool ResetSlotAndWait(uint32_t slot, std::chrono::milliseconds limit) override;
    void SetSlotTransitionIdle(uint32_t slot) override;
    void ReleasePendingProcessors() override;
    bool LoadSlotEngine(uint32_t slot, uint32_t instrument, bool asynchronous) override;
    void LockSlots(bool lock, uint32_t slot) override;
    void RefreshAfterAsynchronousLoad(uint32_t slot) override;
    void OnSlotLoaded(uint32_t slot, bool asynchronous) override;
    bool RunPresetLoadActions(uint32_t slot) override;
    void ResendSlotParameters(uint32_t slot) override;
    bool SendSlotParametersToProcessor(uint32_t slot) override;
    void NotifySlot(uint32_t slot, int kind) override;
    void NotifyHostParamValuesChanged() override;
    bool IsRestoringState() const override;
    JuceCorvaneLib::DeclarativeUI::UIBuilder* GetMainGuiBuilder() const override;
    JuceCorvaneLib::DeclarativeUI::UIBuilder* CreateGuiBuilder(uint32_t slot,
                                                             JuceCorvaneLib::DeclarativeUI::SmartComponent* root) override;
    bool IsPresetLoading() const override;
    bool IsSlotTransitionInProgress() const override;
    void SetPresetLoadingFlag(bool loading) override;
    bool IsLoaderBusy() const override { return mLoaderBusy.load(std::memory_order_acquire); }
    bool GetSlotPreferenceValue(uint32_t slot, const std::string& name, float& value) const override;
    void SetSlotPreferenceValue(uint32_t slot, const std::string& name, float value, bool save) override;
    void SetLoaderBusy(bool busy) override { mLoaderBusy.store(busy, std::memory_order_release); }
    std::optional<ParamId> FindReservedVstParamId(uint32_t index, uint32_t slot) override;
    std::optional<ParamId> FindReservedInternalParamId(uint32_t index, uint32_t slot) override;
    void StartPresetUndoRecord(int32_t slot) override;
    void FinishPresetUndoRecord(const std::string& name) override;
    void AbortPresetUndoRecord() override;
    JuceCorvaneLib::Performance::IPerformanceManager* GetPerformanceRecorder() override;
    /// The controller's mapping manager while it has one (its initialised period), else null.
    IPresetMappings* GetPresetMappings() override;
    JuceCorvaneLib::IUndoSystem* GetUndoSystem() override;
    JuceCorvaneLib::IOutputHWManager* GetBrowserKeyboardOutput() override;
    /// The record applied as a host state is restored, on a copy, so the caller's record keeps
    /// the state keys the restore consumes. A host multi whose only part is slot 0's instrument
    /// loads as that part; a record of another instrument is refused (false).
    bool LoadPresetIntoPlugin(JuceCorvaneLib::PresetData& preset) override;
    bool RepairMacroMappings() override;
    bool GenerateDefaultMacros(int32_t slot, JuceCorvaneLib::MacroSelector selection) override;
    bool ReloadSlotMacros(uint32_t slot, JuceCorvaneLib::MacroSelector selection) override;
    bool FindSlotProperty(const std::string& name, std::string& value, uint32_t slot) const override;
    void SetSlotProperty(const std::string& name, const std::string& value, uint32_t slot) override;
    bool FindSlotValue(const std::string& name, float& value, uint32_t slot) const override;
    void SetSlotValue(const std::string& name, float value, uint32_t slot) override;
    void SendSlotDataToProcessor(uint32_t slot) override;
    void RefreshPurchasablePacks() override;
    void PlayDemoSong(const std::string& url) override;
    void StopDemoSong() override;
    /// Loads the instrument's description when the process has none of it yet.
    bool EnsureInstrumentLoaded(uint32_t instrument) override;
    /// The sample files of a preset for a bundle (flag 1: the in-app package's form) and their
    /// places on import, through the samples description of the preset's instrument.
    void CollectExportFiles(JuceCorvaneLib::PresetData& preset, std::vector<JuceCorvaneLib::FileToExport>& files,
                            int flags) override;
    void CollectImportFiles(JuceCorvaneLib::PresetData& preset, std::vector<JuceCorvaneLib::FileToImport>& files,
                            int flags) override;
    /// The text goes to the keyboard's display as it is (not kept for a popup's end).
    void ShowOnKeyboardDisplay(const std::string& text) override;
    JuceCorvaneLib::IUndoSystemGetter* GetUndoSystemGetter() override;
    /// The controller's state set from the record, its modified mark restored.
    bool ApplyPresetToController(JuceCorvaneLib::PresetData& preset, int value) override;
    bool LoadSlotMappings(uint32_t slot, const std::function<void()>& onDone) override;
    /// The part's GUI follows its instrument (the controller's part GUI refresh).
    void SelectSlot(uint32_t slot) override;
    /// Whether the host has called process since the controller last took the flag.
    bool GetProcessingFlag() const override;
    /// Direct writes wait while the loader fills the staging parameters.
    bool AreDirectProcessWritesSuspended() const override;
    /// Into the process-data manager's value cache of the slot, which the audio side reads.
    void WriteProcessDataValue(uint32_t slot, bool internal, uint32_t index, float value) override;
    bool HasPreviewStreamer() const override;
    std::string GetPreviewUrl() const override;
    bool IsPreviewPlaying() const override;
    void SetPreviewPlaying(bool play) override;

    /// The preset manager's listener that keeps the controller keyboards' modified mark in step
    /// with the current preset: the controller registers it with the manager it owns.
    JuceCorvaneLib::IPresetManager::IListener& GetKeyboardListener() noexcept { return mKeyboardListener; }

private:
    /// The keyboard manager's preset-changed mark: a new current preset copies the preset
    /// manager's modified flag, a state change sets the mark when it is clear; each refreshes
    /// the Save LED and tells the keyboard-side interface.
    class KeyboardListener final : public JuceCorvaneLib::IPresetManager::IListener
    {
    public:
        explicit KeyboardListener(BaseController& controller) noexcept : mController(controller) {}
        void OnPresetListChanged() override {}
        void OnCurrentPresetChanged() override { SyncPresetModifiedMark(); }
        void OnPresetStateChanged(const JuceCorvaneLib::PresetDataId&, std::int32_t, std::int32_t) override;

    private:
        void SyncPresetModifiedMark() noexcept;
        /// The Save LED and the keyboard-side interface follow the mark.
        static void RefreshSaveFeedback(OutputHWManager& keyboard) noexcept;
        BaseController& mController;
    };

    /// The mapping manager as the preset layer sees it; every call reaches the controller's
    /// current manager, so the face stays valid while managers come and go.
    class Mappings final : public IPresetMappings
    {
    public:
        explicit Mappings(BaseController& controller) noexcept : mController(controller) {}
        bool HasUserChangedMacros() const override;
        void PrepareForPresetLoad() override;
        void LoadMappingsAfterPresetLoad(uint32_t slot) override;
        void SetCurrentSlot(int32_t slot) override;

    private:
        BaseController& mController;
    };

    BaseController& mController;
    Mappings mMappings{mController};
    KeyboardListener mKeyboardListener{mController};
    /// Read by the loader's thread, written by both threads.
    std::atomic<bool> mLoaderBusy{false};
};

} // namespace Corvane::WrapperLib
