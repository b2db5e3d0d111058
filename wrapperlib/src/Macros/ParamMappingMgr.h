#pragma once

#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Macros/IMappingUndo.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataServices.h"
#include "wrapperlib/src/Macros/InstrumentMappingData.h"
#include "wrapperlib/src/Macros/MappingSnapshot.h"
#include "wrapperlib/src/Macros/MappingRecords.h"
#include "wrapperlib/src/Params/IParamListener.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Corvane
{
class IParamManager;
namespace JuceCorvaneLib
{
class IPresetManager;
}
using JuceCorvaneLib::IPresetManager;
class ParamInterface;
class InstrumentParamDescProxy;
} // namespace Corvane

namespace Corvane::JuceCorvaneLib
{
class MidiConfigManager;
}

namespace Corvane::WrapperLib
{

class MacroContentPanel;

/// The words of the mapping files, in the order the manager keeps them.
struct MappingFileWords
{
    std::string block = "block";
    std::string nbblock = "nbblock";
    std::string param = "param";
    std::string instrument = "instrument";
    std::string slot = "slot";
    std::string defaultMappingMacro = "defaultmappingmacro";
    std::string destSlot = "dest_slot";
    std::string prefixSlot = "prefix_slot";
    std::string current = "current";
    std::string any = "any";
    std::string defaultMapping = "default_mapping";
    std::string id = "id";
    std::string dest = "dest";
    std::string paramMapping = "param_mapping";
    std::string mappedTo = "mapped_to";
    std::string name = "name";
    std::string selectable = "selectable";
};

/// The macro and parameter-mapping manager of one controller: it reads the mapping
/// configuration once, builds per slot the tables of macros, sources and families from the
/// instrument's descriptors, and exchanges and clears them as slots change. It reaches the
/// controller only through IParamManager; the controller constructs and destroys it.
///
/// Threads: message thread, except InitializeSlot, which the preset loader may run; it writes
/// only the staging tables, its own registrations and mCurrentSlot.
class ParamMappingMgr : public IParamListener, public IMacroMappings
{
public:
    /// The three objects are the controller's and must outlive the manager.
    ParamMappingMgr(IParamManager& controller, const InstrumentParamDescProxy& proxy,
                    JuceCorvaneLib::MidiConfigManager* midiConfig = nullptr);
    ~ParamMappingMgr() override;

    ParamMappingMgr(const ParamMappingMgr&) = delete;
    ParamMappingMgr& operator=(const ParamMappingMgr&) = delete;

    /// Mapping mode, slot selection, hardware select buttons, target edits and mapping-parameter
    /// changes; everything it throws is caught and logged here.
    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override;

    // ---- Start-up, slots and shut-down -------------------------------------------------------

    /// Once per controller: builds slot 0's macros and sources in the staging tables, loads the
    /// configuration and watches the mapping-mode parameters. The result of LoadConfig; true
    /// without doing anything when already initialised.
    bool Init(IPresetManager* presetManager, int32_t instrumentId);
    /// Clears the three slots, stops watching, forgets the preset manager.
    void Terminate();
    /// Builds the staging tables of slot `slot` from the descriptors of `recordInstrumentId`
    /// (the instrument of the controller's slot record; 0 reads `instrumentId`). False for a
    /// slot above 2 or when a macro count did not match. An undeclared family, a 33rd envelope
    /// point or an amount/envelope mismatch throws CException after emptying the staging
    /// families and references and dropping the registrations this call made.
    bool InitializeSlot(uint32_t slot, int32_t instrumentId, uint32_t recordInstrumentId);
    /// Exchanges the current and the staging tables of a slot.
    void SwapSlotData(uint32_t slot);
    /// Drops the slot's registrations and tables and clears the entries of every slot that
    /// target it (all main macros too when asked). Always true.
    bool ClearSlot(uint32_t slot, bool clearMainMacros);
    /// Writes a target into a mapping parameter (4-byte data, origin 2) and the family's
    /// resolved target; a target outside `targetSlot` is logged and nothing is written.
    void WriteMappingParam(ParamId mappingParam, int32_t targetSlot, int32_t target, MappingFamily& family,
                           std::optional<uint32_t> position = std::nullopt);

    // ---- Mapped values (message thread) -------------------------------------------------------

    /// The target a mapping parameter holds: its stored index plus the slot's offset; the bare
    /// index for slot -2; -1 when unassigned.
    int32_t ReadMappedTargetId(ParamId mappingParam, int32_t slot);
    /// The target of entry `entry` of a source, found through the slot tables.
    bool GetMappedTarget(int32_t source, int32_t& target, uint64_t entry = 0);
    /// As GetMappedTarget for entry 0, answering only for single-mapping sources.
    bool GetSingleMappedTarget(int32_t source, int32_t& target);
    bool FindEntryTarget(int32_t source, const MappingSourceInfo& info, int32_t& target, uint64_t entry);
    /// The target of entry `entry` of the source named `name` that maps into `slot`.
    bool GetTargetOfNamedSource(const std::string& name, int32_t& target, uint64_t entry, uint8_t slot);
    /// The sources of the parameter's slot that target it, once per entry.
    std::vector<int32_t> GetSourcesTargeting(int32_t id);
    bool GetTotalValueParamOfSource(int32_t source, int32_t& totalParam);
    /// Appends every entry that drives `target`; stops (logged once) at kMaxDrivingMappings.
    void CollectDrivingMappings(int32_t target, DrivingMappingList& list);
    /// The contribution of one entry: its envelope applied to the source value, times its
    /// bipolar amount.
    float ComputeMappingContribution(const DrivingMapping& mapping, const ParamInterface& target);
    float TotalOfContributions(const DrivingMappingList& list, int32_t target);
    /// Recomposes a target from a new base value and writes the entry values.
    void ApplyBaseValue(int32_t origin, int32_t target, const ParamValue& base);
    /// A target was edited: its base becomes the value minus the contributions.
    void OnTargetChanged(int32_t origin, int32_t target, const ParamValue& value);
    /// A macro moved: every target it drives is recomposed.
    void OnMacroChanged(int32_t macro, const ParamValue& value);
    /// A single-mapping source moved: its target (or chain, or macro) follows.
    void OnSingleSourceChanged(int32_t origin, int32_t source, const ParamValue& value);
    void PropagateToSingleSources(const DrivingMappingList& list, int32_t target, float base, float final);
    void UpdateEntryValueParams(const DrivingMappingList& list, int32_t target, float base, float final);
    /// The instrument's link rules for a changed parameter.
    void ApplyDependentParamRules(int32_t id);
    /// True while loading after a preset or restoring state, else when the selected slot listens.
    bool IsParamListened(int32_t id) const;
    /// The page of a family kind; an unknown kind is logged and throws std::out_of_range.
    uint32_t GetCurrentMappingPage(int32_t kind) const;
    /// The selected macro from "Macro Edited"; -1 without it.
    int32_t GetSelectedMacroIndex();
    void SetSelectedMacroIndex(int32_t index);
    /// The macro number (from 1) of a macro or of the single-mapping chain leading to one.
    bool GetMacroNumberOfParam(int32_t id, int32_t& number);
    /// The source's first entry targets a macro.
    bool DrivesMacro(int32_t id);
    /// The source's first entry targets a plain parameter, or is free while the main slot is selected.
    bool TargetsPlainParam(int32_t id);

    // ---- Assignment and range edits (message thread) ------------------------------------------

    /// The family and position that hold one entry.
    struct FamilyRef
    {
        MappingFamily* family = nullptr;
        size_t position = 0;
    };
    /// The mapping parameter and entry parameters of entry `entry` of a source.
    bool GetMappingEntryInfo(int32_t source, uint64_t entry, ParamId& holder, DrivingMapping& info, FamilyRef& ref);
    bool GetMappingEntryInfo(int32_t source, uint64_t entry, ParamId& holder, DrivingMapping& info);
    /// Assigns (or with -1 clears) the target of an entry; -1 as entry addresses the only entry
    /// of a single-mapping source. Undoable when an undo system is set.
    void SetMappingTarget(uint32_t source, uint32_t target, int32_t entry);
    /// Full range and a one-segment identity envelope for an entry.
    void ResetEntryParams(const DrivingMapping& entry);
    /// Moves macro `macro` (-1: the selected one) so that the target of `entry` keeps its total value.
    void RepositionMacroForTarget(int32_t origin, int32_t macro, uint32_t entry);
    /// The user changed an amount, envelope, min or max parameter.
    void OnEntryRangeChanged(int32_t origin, ParamId id);
    /// Chooses the single-mapping source being edited; the new mAssignmentSource.
    int32_t SelectMappingSource(ParamId id);
    /// Listens to a target in the current slot.
    void ListenToParam(ParamId id);
    /// The undo system the assignments record into; null records nothing.
    IMappingUndo* mUndo = nullptr;

    // ---- Mapping-mode parameters and macro queries ---------------------------------------------

    /// A hardware select button asks for slot `button`.
    void ProcessHwEventToSelectSlot(uint32_t selected, int32_t button);
    void SetMappingEditParam(bool on);
    void SetSplitPointModeParam(bool on);
    /// -1 for none.
    void SetMappingTargetParam(uint32_t index);
    /// Publishes the id and the flag as 8 bytes of data.
    void NotifyMacroAssignedParamChanged(int32_t id, bool flag);
    /// Some mapping parameter of macro `macro` of the selected slot holds a target.
    bool IsMacroMapped(uint32_t macro);
    /// Some macro targets an internal parameter.
    bool HasMacroMappedToInternalParam();

    // ---- Audio side (IMacroMappings): no lock, no allocation, no direct log ----------------------

    bool TakeMappingsChanged() override;
    void CopyBaseValues(MappedParamValues& base) override;
    /// The offline propagation of a change of `id`: the values its targets take (recursively
    /// through part macros), computed from the value tables.
    void ComputeMappedTargets(ParamId id, const ParamValue& value, const ValueCaches& caches,
                              MappedParamValues& targets, const MappedParamValues& base, MacroScratchMap& map1,
                              MacroScratchMap& map2) override;
    bool ComputeMappedValue(ParamId id, MappedParamValue& out) override;
    void FindMacroOfParam(ParamId id, MacroDrivers& entry) override;
    float TotalMacroOffset(const MacroDrivers& entry, ParamId id) override;

    /// Message thread: rebuilds and publishes what the audio side reads (after a table change).
    void PublishSnapshot();
    /// Message thread: publishes the base values.
    void PublishBaseValues() noexcept { mPublishedBase.Publish(mBaseValues); }

    // ---- Configuration -----------------------------------------------------------------------

    /// Reads "mapping.pref.xml" of the resources folder (and, for a container instrument, the
    /// instruments' own files). True when loaded or when the file is absent; false, logged,
    /// after any error.
    bool LoadConfig();
    /// The main mapping file's path.
    std::string GetMappingFilePath() const;
    /// Overrides the resources folder (tests and tools); empty uses the process's one.
    void SetResourcesFolder(std::string folder) { mResourcesFolderOverride = std::move(folder); }

    /// Reads an item list; false stops the whole load.
    bool LoadMappedParams(const XmlNode* element, const std::string& prefix, int32_t blockIndex)
    {
        return LoadMappedParams(element, prefix, blockIndex, 0);
    }
    bool LoadSlotPages(const XmlNode* param, MappingFamilyConfig& family);
    bool LoadInstrumentPages(const XmlNode* param, MappingFamilyConfig& family);
    /// Replaces the default macros of instrument `index` (0 .. 104, else std::out_of_range).
    bool LoadDefaultMacros(const XmlNode* element, uint32_t index,
                           std::array<ParamMappingInstrumentData, kMappingInstrumentCount>& instrumentData);

    // ---- State (read by the mapping engine, the panel and the controller) -----------------------

    MappingFileWords mWords;
    IParamManager* mController;
    IPresetManager* mPresetManager = nullptr;
    JuceCorvaneLib::MidiConfigManager* mMidiConfig;
    const InstrumentParamDescProxy* mParamDescProxy;
    /// Known hardware controller names; the controller fills it before Init.
    std::vector<std::string> mControllerNames;
    std::vector<MappingFamilyConfig> mFamilyConfigs;
    MacroContentPanel* mMacroPanel = nullptr;
    bool mMappingInProgress = false;
    int32_t mAssignmentSource = -1;
    uint32_t mSelectedSlot = 0;
    int32_t mEditedSlot = 0;
    uint32_t mCurrentSlot = 0;
    bool mSelectingSlot = false;
    bool mReloadingForController = false;
    bool mGuiSuspended = false;
    bool mLoadingAfterPreset = false;
    bool mRestoringControllerState = false;
    bool mInitialized = false;
    BaseValueList mBaseValues;
    std::array<SlotMappingData, 3> mSlots;
    std::array<SlotMappingData, 3> mStagingSlots;
    std::array<std::vector<DefaultMacro>, kMappingInstrumentCount> mDefaultMacros;
    std::array<ParamMappingInstrumentData, kMappingInstrumentCount> mInstrumentData;
    bool mModified = false;
    std::atomic<bool> mMappingsChanged{false};
    bool mPartButtonsChord = false;
    bool mSlotTransferDone = false;
    std::vector<int32_t> mTransferredItems;

private:
    bool LoadMappedParams(const XmlNode* element, const std::string& prefix, int32_t blockIndex, int depth);
    /// The parameters Init watches (those the controller has).
    std::vector<ParamId> GetWatchedControlParams();
    void RemoveBaseValue(int32_t id);
    void OnSingleSourceChanged(int32_t origin, int32_t source, const ParamValue& value, int depth);
    float ValueOf(ParamId id);
    void SetFloat(int32_t origin, ParamId id, float value);
    void SetFloatFromAnyThread(int32_t origin, ParamId id, float value);
    bool mDriverCapLogged = false;
    void PropagateOffline(int32_t source, float value, const ValueCaches& caches, MappedParamValues& targets, int depth);
    float OfflineValue(const ValueCaches& caches, int32_t id) const noexcept;
    float OfflineBase(int32_t source, float value, int32_t target, const OfflineTarget& entry,
                      const ValueCaches& caches) noexcept;
    float OfflineContribution(const OfflineDriver& driver, bool boolean, const ValueCaches& caches) const noexcept;
    /// The snapshot the audio side reads; retired ones are freed once no reader holds them.
    std::atomic<MappingSnapshot*> mSnapshot{nullptr};
    mutable std::atomic<uint32_t> mSnapshotReaders{0};
    PublishedBaseValues mPublishedBase;
    /// Audio side: the base-value copy of one propagation.
    std::array<MappedParamValue, kMaxPublishedBaseValues> mOfflineBase{};
    uint32_t mOfflineBaseCount = 0;
    std::atomic<bool> mOfflineCapLogged{false};
    void HandleParamChange(ParamId id, const ParamValue& value, int32_t origin);
    void HandleSelectButton(uint32_t button, const ParamValue& value);
    std::string EntryDisplayName(int32_t id) const;
    void Listen(SlotMappingData& data, ParamId id);
    void Detach(ParamId id);

    std::string mResourcesFolderOverride;
    MappingReadLimits mLimits;
};

/// Rebuilds the macro tables of a slot; false (logged) when a count does not match.
bool InitMacroParameters(SlotMappingData& data, int32_t slot, int32_t instrumentId, uint32_t expected);
/// Rebuilds the sources of a slot from the family configurations.
void InitMappableParameters(SlotMappingData& data, int32_t slot, int32_t instrumentId,
                            const std::vector<MappingFamilyConfig>& configs);
/// The instrument an "instrument" element names (table key or display name), 1 .. 104; 0
/// (logged) when the name is in no row.
int32_t ReadInstrumentIndex(const XmlNode* element);

} // namespace Corvane::WrapperLib
