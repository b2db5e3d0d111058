#pragma once

// A controller for the preset tests (and the preset bench) over real parts: the descriptor table the content loader
// reads from the product's description, live and staging parameter sets of real parameter
// objects, the real notifier, and the loader's thread routing of lookups to the staging set.

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/performance/PerformanceManagerImpl.h"
#include "wrapperlib/src/CorvaneProcessor/ContentLoader.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/ReservedParameters.h"
#include "wrapperlib/src/Presets/IPresetController.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace Corvane::WrapperLib::PresetsTesting
{

using namespace Corvane;
using namespace Corvane::WrapperLib;

inline constexpr uint32_t kProduct = static_cast<uint32_t>(JuceCorvaneLib::kProductInstrumentId);

/// Parameters a test program adds to the product's description (set before the first table use).
struct DescriptionExtras
{
    std::string rootContent;
    std::string hostParams;
    std::string internalParams;
};
inline DescriptionExtras& Extras()
{
    static DescriptionExtras extras;
    return extras;
}

/// The product's descriptor table (with the program's extras), read once per test program.
inline InstrumentParamDesc& ProductTable()
{
    static InstrumentParamDesc* table = [] {
        std::ifstream file(std::string(TESSARO_RESOURCES_DIR) + "/strikefront.xml");
        std::stringstream buffer;
        buffer << file.rdbuf();
        std::string text = buffer.str();
        const DescriptionExtras& extras = Extras();
        if (const size_t at = text.find("<vst>"); at != std::string::npos)
            text.replace(at, 5, extras.rootContent + "<vst>" + extras.hostParams);
        if (const size_t at = text.find("<internal>"); at != std::string::npos)
            text.replace(at, 10, "<internal>" + extras.internalParams);
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("presets_description_" + std::to_string(getpid()) + ".xml");
        std::ofstream(path) << text;
        ContentLoader loader(static_cast<int32_t>(kProduct), true, {"None", "Keyboard"});
        const int state = loader.Load(path.string(), nullptr);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        if (state != MultiThreadLoader::kLoaded)
            throw std::runtime_error("the product's description did not load: " + loader.GetErrorMessage());
        return &InstrumentParamDescArray::GetInstance().Get(kProduct);
    }();
    return *table;
}

class PresetsTestController : public IPresetController
{
public:
    struct SlotSet
    {
        uint32_t instrument = 0;
        std::vector<std::unique_ptr<BaseParameter>> internal;
        std::vector<std::unique_ptr<BaseParameter>> host;
    };
    using Set = std::array<SlotSet, kMaxInstrumentSlots>;

    explicit PresetsTestController(uint32_t instrument = kProduct)
    {
        ProductTable();
        BuildSlot(mSets[0][0], 0, instrument);
        BuildSlot(mSets[1][0], 0, instrument);
    }

    void SetManager(JuceCorvaneLib::IPresetManager* manager) { mManager = manager; }

    /// The set the calling thread addresses by id: staging on the loader's worker during an
    /// asynchronous load.
    int RoutedTarget() const { return mManager != nullptr && mManager->GetPendingLoadStateOnCallingThread() == 1 ? 1 : 0; }

    void BuildSlot(SlotSet& set, uint32_t slot, uint32_t instrument)
    {
        ++mRevision;
        set.instrument = instrument;
        set.internal.clear();
        set.host.clear();
        if (instrument == 0)
            return;
        const InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Get(instrument);
        const auto make = [&](const std::deque<ParamDescriptor>& list, bool internal, auto& out) {
            for (size_t i = 0; i < list.size(); ++i)
            {
                const ParamDescriptor& d = list[i];
                out.push_back(std::make_unique<InternalParam>(MakeParamId(slot, static_cast<uint32_t>(i), internal),
                                                              d.mName, d.mDiscrete, d.GetItemList().texts, d.mUnit,
                                                              d.mDefaultValue, mNotifier));
            }
        };
        make(table.GetInternalParamDescriptors(), true, set.internal);
        make(table.GetVstParamDescriptors(), false, set.host);
    }

    BaseParameter* Find(ParamId id, int target)
    {
        const uint32_t slot = GetSlotFromParamId(id);
        if (slot >= kMaxInstrumentSlots || target < 0 || target > 1)
            return nullptr;
        SlotSet& set = mSets[static_cast<size_t>(target)][slot];
        auto& list = IsInternalParamId(id) ? set.internal : set.host;
        const uint32_t index = GetParamIndexFromParamId(id);
        return index < list.size() ? list[index].get() : nullptr;
    }

    std::optional<ParamId> IdOfName(const std::string& name, uint32_t slot = 0) const
    {
        const std::optional<ParamId> id = ProductTable().GetParamIdxFromName(name);
        return id ? std::optional<ParamId>(AddSlotToParamId(*id, slot)) : std::nullopt;
    }

    // ---- IPresetController ---------------------------------------------------------------------
    uint32_t GetTargetSlotInstrument(uint32_t slot, int target) override
    {
        return slot < kMaxInstrumentSlots && (target == 0 || target == 1) ? mSets[static_cast<size_t>(target)][slot].instrument : 0;
    }
    const InstrumentParamDesc* FindInstrumentParamDesc(uint32_t instrument) override
    {
        return InstrumentParamDescArray::GetInstance().Contains(instrument) ? &InstrumentParamDescArray::GetInstance().Get(instrument) : nullptr;
    }
    BaseParameter* GetSlotParameter(ParamId id, int target) override { return Find(id, target); }
    bool SetParam(int32_t origin, ParamId id, const ParamValue& value) override
    {
        ++mSetParamCalls;
        BaseParameter* parameter = Find(id, RoutedTarget());
        if (parameter == nullptr)
            return false;
        parameter->SetParamValue(value, origin, BaseParameter::kNotifyAlways);
        return true;
    }
    bool AddParameters(uint32_t slot, uint32_t instrument, int target) override
    {
        SlotSet& set = mSets[static_cast<size_t>(target)][slot];
        if (set.instrument != instrument || (set.internal.empty() && set.host.empty()))
            BuildSlot(set, slot, instrument);
        return true;
    }
    bool ReloadParams(uint32_t slot, uint32_t instrument) override
    {
        std::lock_guard lock(mJournalMutex);
        mReloads.emplace_back(slot, instrument);
        return true;
    }
    ParameterNotifier& GetParameterNotifier() override { return mNotifier; }
    bool AreProcessorsReady() override { return mProcessorsReady; }
    bool IsProcessingSeen() override { return mProcessingSeen; }
    void SettleProcessorSlots() override
    {
        ++mSettles;
        if (mSettleHook)
            mSettleHook();
    }
    bool ResetSlotAndWait(uint32_t, std::chrono::milliseconds) override { ++mResets; return true; }
    void SetSlotTransitionIdle(uint32_t slot) override { mEngineSteps.push_back("idle " + std::to_string(slot)); }
    void ReleasePendingProcessors() override {}
    bool LoadSlotEngine(uint32_t slot, uint32_t instrument, bool) override
    {
        mEngineSteps.push_back("engine " + std::to_string(slot) + " " + std::to_string(instrument));
        return mEngineReloads;
    }
    void LockSlots(bool lock, uint32_t slot) override
    {
        mJournal.push_back(std::string(lock ? "lock " : "unlock ") + std::to_string(slot));
        mLocked = lock;
    }
    void RefreshAfterAsynchronousLoad(uint32_t slot) override
    {
        SwapParameterSets(slot, true);
        mNotifier.MergeStagingListeners(slot);
    }
    void OnSlotLoaded(uint32_t slot, bool) override { mEngineSteps.push_back("loaded " + std::to_string(slot)); }
    bool RunPresetLoadActions(uint32_t) override { return false; }
    void ResendSlotParameters(uint32_t) override {}
    bool SendSlotParametersToProcessor(uint32_t slot) override { return mSendHook ? mSendHook(slot) : mProcessorAnswer; }
    void NotifySlot(uint32_t slot, int kind) override
    {
        mJournal.push_back("notify " + std::to_string(kind));
        if (kind == 4 && mManager != nullptr)
            mManager->SetPresetLoading(false, static_cast<int32_t>(slot));
    }
    void NotifyHostParamValuesChanged() override { ++mRestartNotices; }
    bool IsRestoringState() const override { return mRestoring; }
    bool IsPresetLoading() const override { return mPresetLoading; }
    void SetPresetLoadingFlag(bool loading) override { mPresetLoading = loading; }
    bool IsLoaderBusy() const override { return mLoaderBusy; }
    void SetLoaderBusy(bool busy) override { mLoaderBusy = busy; }
    std::optional<ParamId> FindReservedVstParamId(uint32_t index, uint32_t slot) override
    {
        if (mReservedVstHook)
            return mReservedVstHook(index, slot);
        return index < kHelperParamNames.size() ? IdOfName(std::string(kHelperParamNames[index]), slot) : std::nullopt;
    }
    std::optional<ParamId> FindReservedInternalParamId(uint32_t index, uint32_t slot) override
    {
        return mReservedInternalHook ? mReservedInternalHook(index, slot) : std::nullopt;
    }
    void StartPresetUndoRecord(int32_t) override { mUndoOpen = true; }
    void FinishPresetUndoRecord(const std::string& name) override
    {
        if (mUndoOpen)
            mUndoSteps.push_back(name);
        mUndoOpen = false;
    }
    void AbortPresetUndoRecord() override { mUndoOpen = false; }
    JuceCorvaneLib::Performance::IPerformanceManager* GetPerformanceRecorder() override { return &mPerformance; }
    IPresetMappings* GetPresetMappings() override { return mMappings; }
    std::unique_ptr<ISysExBankReader> CreateSysExBankReader() override
    {
        return mSysExFactory ? mSysExFactory() : nullptr;
    }
    bool FindSlotValue(const std::string& name, float& value, uint32_t slot) const override
    {
        const auto found = mSlotValues.find({slot, name});
        if (found == mSlotValues.end())
            return false;
        value = found->second;
        return true;
    }
    void SetSlotValue(const std::string& name, float value, uint32_t slot) override { mSlotValues[{slot, name}] = value; }
    void SetSlotProperty(const std::string& name, const std::string& value, uint32_t slot) override
    {
        mSlotProperties[{slot, name}] = value;
    }
    void PlayDemoSong(const std::string& url) override
    {
        mPreviewUrl = url;
        mJournal.push_back("url " + url);
    }
    bool HasPreviewStreamer() const override { return mHasStreamer; }
    std::string GetPreviewUrl() const override { return mPreviewUrl; }
    bool IsPreviewPlaying() const override { return mPreviewPlaying; }
    void SetPreviewPlaying(bool play) override { mJournal.push_back(play ? "play" : "stop"); }
    bool AreDirectProcessWritesSuspended() const override { return mDirectWritesSuspended; }
    void WriteProcessDataValue(uint32_t slot, bool internal, uint32_t index, float value) override
    {
        mJournal.push_back("process " + std::to_string(slot) + (internal ? " internal " : " host ") +
                           std::to_string(index) + " " + std::to_string(value));
    }
    // The forwards of the preset manager: each leaves a line in the journal.
    bool GetProcessingFlag() const override { return mProcessing; }
    void SendSlotDataToProcessor(uint32_t slot) override { mJournal.push_back("send data " + std::to_string(slot)); }
    void SelectSlot(uint32_t slot) override { mJournal.push_back("select " + std::to_string(slot)); }
    bool EnsureInstrumentLoaded(uint32_t instrument) override
    {
        mJournal.push_back("ensure " + std::to_string(instrument));
        return true;
    }
    void CollectExportFiles(JuceCorvaneLib::PresetData& preset, std::vector<JuceCorvaneLib::FileToExport>&,
                            int flags) override
    {
        mJournal.push_back("export " + preset.id.name + " " + std::to_string(flags));
    }
    void CollectImportFiles(JuceCorvaneLib::PresetData& preset, std::vector<JuceCorvaneLib::FileToImport>&,
                            int flags) override
    {
        mJournal.push_back("import " + preset.id.name + " " + std::to_string(flags));
    }
    void ShowOnKeyboardDisplay(const std::string& text) override { mJournal.push_back("display " + text); }
    JuceCorvaneLib::IOutputHWManager* GetBrowserKeyboardOutput() override { return mKeyboards; }
    bool GetMidiConfigFlag() const override { return mMidiConfigFlag; }
    void WriteHostMetadata() override { mJournal.push_back("metadata"); }
    void ApplyNamedCommand(const std::string& name) override { mJournal.push_back("command " + name); }
    JuceCorvaneLib::IUndoSystemGetter* GetUndoSystemGetter() override { return mUndoGetter; }
    bool ApplyPresetToController(JuceCorvaneLib::PresetData& preset, int value) override
    {
        mJournal.push_back("apply " + preset.id.name + " " + std::to_string(value));
        return true;
    }
    bool LoadSlotMappings(uint32_t slot, const std::function<void()>& onDone) override
    {
        mJournal.push_back("mappings " + std::to_string(slot));
        if (onDone)
            onDone();
        return true;
    }

    // ---- IBaseController -----------------------------------------------------------------------
    void FindDescriptionFiles(const std::string&) override {}
    InstrumentParamDesc& GetProductParamDesc() override { return ProductTable(); }
    bool SetMono(bool, bool) override { return false; }
    void ResetMidiControllerSelection() override {}
    bool IsDefaultStateApplied() const override { return true; }
    bool TakeProcessCalledFlag() override { return false; }
    void SetUndoRecording(bool, bool) override {}
    bool IsUndoRecording() const override { return true; }
    bool HasParamNamed(const std::string& name, uint32_t) const override { return IdOfName(name).has_value(); }
    bool GetParamInfo(int32_t, uint8_t&, size_t&, std::string&) override { return false; }
    bool LoadParamNamesFile(const std::string&, uint32_t) override { return false; }

    // ---- IParametersModifier -------------------------------------------------------------------
    float GetParamValueAndDirty(ParamId id, bool& dirty) override
    {
        dirty = false;
        return GetParamValue(id);
    }
    float GetParamValue(ParamId id) override
    {
        BaseParameter* parameter = Find(id, RoutedTarget());
        return parameter != nullptr && parameter->GetParamValue().IsFloat() ? parameter->GetParamValue().GetFloat() : -1.0f;
    }
    void GetParamDataInfo(ParamId id, size_t& size, const uint8_t*& data, bool& dirty) override
    {
        dirty = false;
        BaseParameter* parameter = Find(id, RoutedTarget());
        size = parameter != nullptr ? parameter->GetParamValue().GetSize() : 0;
        data = parameter != nullptr ? parameter->GetParamValue().GetData() : nullptr;
    }
    bool IsSlotGuiVisible(uint32_t) override { return false; }
    bool HasSlotInstrument(uint32_t slot) override { return GetTargetSlotInstrument(slot, 0) != 0; }
    uint32_t GetSlotInstrumentId(uint32_t slot) override { return GetTargetSlotInstrument(slot, RoutedTarget()); }
    int IsPendingLoad() override { return RoutedTarget(); }
    void SwapParameterSets(uint32_t slot, bool swap) override
    {
        if (swap && slot < kMaxInstrumentSlots)
        {
            ++mRevision;
            std::swap(mSets[0][slot], mSets[1][slot]);
        }
    }
    std::uint64_t GetParameterSetsRevision() const override { return mRevision; }

    ParameterNotifier mNotifier;
    std::array<Set, 2> mSets; ///< live, staging
    std::uint64_t mRevision = 1; ///< bumped by every rebuild and exchange of a slot's sets
    JuceCorvaneLib::IPresetManager* mManager = nullptr;
    IPresetMappings* mMappings = nullptr;
    JuceCorvaneLib::IOutputHWManager* mKeyboards = nullptr;
    JuceCorvaneLib::Performance::PerformanceManagerImpl mPerformance{false};
    std::function<void()> mSettleHook; ///< runs in every settle (on the loading thread)
    std::function<bool(uint32_t)> mSendHook;
    /// Stands in for the reserved host parameters the product's description does not declare.
    std::function<std::optional<ParamId>(uint32_t index, uint32_t slot)> mReservedVstHook;
    std::function<std::optional<ParamId>(uint32_t index, uint32_t slot)> mReservedInternalHook;
    std::function<std::unique_ptr<ISysExBankReader>()> mSysExFactory; ///< sends a slot's parameters to a processor
    std::vector<std::string> mJournal;
    std::vector<std::string> mUndoSteps;
    std::mutex mJournalMutex;
    std::vector<std::pair<uint32_t, uint32_t>> mReloads;
    std::atomic<int> mSetParamCalls{0};
    int mSettles = 0;
    /// Step 2's engine road on the message thread: "engine <slot> <instrument>" per engine load,
    /// "idle <slot>" per transition set to idle, "loaded <slot>" per slot-loaded notice.
    std::vector<std::string> mEngineSteps;
    bool mEngineReloads = false; ///< the engine loads' answer
    int mResets = 0;
    int mRestartNotices = 0;
    bool mProcessorsReady = false;
    bool mProcessingSeen = false;
    bool mProcessorAnswer = true;
    bool mRestoring = false;
    std::atomic<bool> mPresetLoading{false};
    std::atomic<bool> mLoaderBusy{false};
    bool mUndoOpen = false;
    bool mLocked = false;
    bool mProcessing = false;
    bool mMidiConfigFlag = false;
    bool mHasStreamer = false;
    bool mDirectWritesSuspended = false;
    bool mPreviewPlaying = false;
    std::string mPreviewUrl;
    JuceCorvaneLib::IUndoSystemGetter* mUndoGetter = nullptr;
    std::map<std::pair<uint32_t, std::string>, float> mSlotValues;
    std::map<std::pair<uint32_t, std::string>, std::string> mSlotProperties;
};

} // namespace Corvane::WrapperLib::PresetsTesting
