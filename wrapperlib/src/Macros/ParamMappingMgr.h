#pragma once

#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Params/IMappingUndo.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataServices.h"
#include "wrapperlib/src/Macros/InstrumentMappingData.h"
#include "wrapperlib/src/Macros/MappingSnapshot.h"
#include "wrapperlib/src/Macros/MappingRecords.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Corvane
{
class IParamManager;
namespace JuceCorvaneLib
{
class IPresetManager;
class IPresetBrowserController;
}
using JuceCorvaneLib::IPresetManager;
class ParamInterface;
class InstrumentParamDescProxy;
} // namespace Corvane

namespace Corvane::JuceCorvaneLib
{
struct PresetData;
} // namespace Corvane::JuceCorvaneLib

namespace Corvane::WrapperLib
{
class MidiConfigManager;

class IMacroPanelView;
class IParamSelectorView;

/// One line of the list of parameters a source may be assigned to.
struct AssignableParamItem
{
    int32_t slotHint = 0;    ///< the parameter's "mapped_slot" when it is "mappable", else 0
    std::string name;        ///< the destination's parameter name as the mapping data writes it
    std::string displayName;
};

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
                    WrapperLib::MidiConfigManager* midiConfig = nullptr);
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
    /// The controller's edit road: what an edit of `id` with `origin` sets off, by the
    /// parameter's mapping roles. Origins 1, 4, 6, 8 and 9 set off nothing.
    void OnParamEdited(int32_t origin, ParamId id, const ParamValue& value);
    /// Some entry of the parameter's own slot targets it.
    bool IsParamMappedInSlot(int32_t id) const;
    /// The value of the one macro that drives `id`; none without a macro, with several, or
    /// while no slot is current.
    std::optional<float> GetMappedValue(int32_t id);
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
    /// The user picked `id` as a new destination of the selected macro.
    void AssignToSelectedMacro(ParamId id);
    /// Assigns the target named `targetName` to entry `entry` of the source named `sourceName`,
    /// following `depth` single-mapping links; false when the target name is not found (the
    /// entry is then cleared).
    bool AssignMappingByNames(const std::string& sourceName, const std::string& targetName, int32_t entry,
                              int32_t depth);
    /// Starts assigning by touch for the source named `name`; always -1.
    int32_t SelectParamByName(const std::string& name);
    /// The undo system the assignments record into; null records nothing.
    IMappingUndo* mUndo = nullptr;
    /// The editor picked `id` in mapping mode: it becomes a target of the source being edited
    /// when that source's family is of kind 0 or 1 and at most one macro drives the source (a
    /// source that then drives one parameter takes its value, origin 11, and mapping mode
    /// ends); otherwise it becomes a new destination of the selected macro.
    void AssignPickedParam(ParamId id);
    /// The kind of the family of the source `id`; MappingKindDefault for a parameter that is no source.
    int32_t GetSourceMappingKind(int32_t id) const;
    /// Two or more macros drive `id`.
    bool IsParamSharedByMacros(int32_t id);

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

    // ---- Loading (message thread) -----------------------------------------------------------------

    /// Turns the stored mapping parameters of the current slot (or of `slot` with a selection)
    /// into working mappings: resolution, migrations, defaults, listening, recomposition.
    void LoadCurrentSlot(int32_t origin, bool hwDefaults, bool macroDefaults, bool partialHwDefaults, uint32_t slot,
                         std::optional<uint64_t> selection = std::nullopt);
    /// The mappings of the current slot, pools aside.
    std::vector<MappingListItem> ListMappings();
    void RefreshSelectorHighlights();
    /// The display name of `id` into the controller, and of the sources that mirror it.
    void RefreshParamNames(int32_t id);
    /// The GUI is being built (or no longer): held while building, then the names and
    /// highlights of the current slot's mappings are shown again.
    void SetGuiBuilding(bool on);
    bool IsGuiBuilding() const noexcept { return mGuiSuspended; }
    /// Whether the select button of slot `slot` (0 main, 1 and 2 the parts) is held.
    bool IsSlotSelectHeld(uint32_t slot) const noexcept
    {
        return slot < mSlots.size() && mSlots[slot].selectButtonHeld;
    }
    /// Records `id` as transferred to the parts while a select button is held (the button's
    /// release then selects no slot); false when it already was.
    bool AddTransferredParam(int32_t id);
    /// The last edit came from the hardware's part controls.
    void SetChangedByHardware(bool on) noexcept { mChangedByHardware = on; }
    bool IsChangedByHardware() const noexcept { return mChangedByHardware; }
    /// Adds (x, y) as point 1 of the envelope unless it lies on an active segment.
    bool InsertEnvelopeMidPoint(const MappingEnvelope& envelope, float x, float y);
    /// After a preset load into slot `slot` (0 whole preset, 1 or 2 a part): loads the slots
    /// concerned with the defaults the preset calls for. Throws std::runtime_error when the
    /// preset manager has no browser controller (what was loaded stays loaded).
    void LoadMappingsAfterPresetLoad(uint32_t slot, const std::function<void()>& progress = {});
    /// Which defaults a slot gets at a preset load.
    void ComputePresetLoadFlags(const JuceCorvaneLib::PresetData& preset, uint32_t loadSlot, uint32_t slot,
                                bool& hwDefaults, bool& macroDefaults, bool& modified, bool& partialHwDefaults);
    /// Default destinations for the macros (all, or `selection`) of part `part` (0 both).
    bool GenerateDefaultMacros(int32_t part, std::optional<uint64_t> selection = std::nullopt);
    /// The parameter the hardware control driving macro `macro` drives in the current slot.
    int32_t DefaultTargetForMacro(uint32_t macro);
    /// Re-applies the entries of macro `macro` of slot `slot` whose range leaves 0 .. 1.
    bool FixMacroMappings(uint32_t slot, uint32_t macro);
    /// FixMacroMappings over the four macros, each in the parts first when the current preset
    /// is the host multi, then in slot 0; true when any of them repaired something.
    bool RepairMacroMappings();

    // ---- Labels and names (message thread) -------------------------------------------------------

    std::string GetParamDisplayName(int32_t id, bool withPrefix);
    void ResolveParamDisplayName(ParamId id, std::string& name, std::string& prefix);
    /// Writes the name of what `source` drives into its selectors.
    void RefreshSourceLabels(int32_t source, int32_t target, int32_t entry);
    void RefreshMacroIndicator(IParamSelectorView& selector, const ParamDescriptor& macro);
    /// A macro-name parameter changed.
    void OnMacroNameChanged(int32_t id);
    std::vector<AssignableParamItem> ListAssignableParams(const std::string& sourceName, bool withPrefix);
    /// Prints a parameter's mapping to standard output.
    void DumpMappingInfo(int32_t id);
    /// A selector showing the source named `name` (a parameter of slot 0); not owned.
    void RecordParamSelector(const std::string& name, IParamSelectorView* selector);
    void UnregisterParamSelector(const std::string& name, IParamSelectorView* selector);

    // ---- Audio side (IMacroMappings): no lock, no allocation, no direct log ----------------------

    bool TakeMappingsChanged() override;
    void CopyBaseValues(MappedParamValues& base) override;
    /// The offline propagation of a change of `id`: the values its targets take (recursively
    /// through part macros), computed from the value tables.
    void ComputeMappedTargets(ParamId id, const ParamValue& value, const ValueCaches& caches,
                              MappedParamValues& targets, MappedParamValues& base, MacroScratchMap& map1,
                              MacroScratchMap& map2) override;
    bool ComputeMappedValue(ParamId id, MappedParamValue& out) override;
    void FindMacroOfParam(ParamId id, MacroDrivers& entry) override;
    float TotalMacroOffset(const MacroDrivers& entry, ParamId id) override;

    /// Message thread: rebuilds and publishes what the audio side reads (after a table change).
    void PublishSnapshot();
    /// Message thread: publishes the base values (in a larger block when the list has outgrown
    /// the audio side's room) and the macro offsets.
    void PublishBaseValues();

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
    WrapperLib::MidiConfigManager* mMidiConfig;
    const InstrumentParamDescProxy* mParamDescProxy;
    /// Known hardware controller names; the controller fills it before Init.
    std::vector<std::string> mControllerNames;
    std::vector<MappingFamilyConfig> mFamilyConfigs;
    IMacroPanelView* mMacroPanel = nullptr;
    /// Called once the selected slot ("MapControllerTab") has changed; the controller moves the
    /// keyboard's browser and lets the keyboard manager show the new part.
    std::function<void()> mControlledPartChanged;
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
    /// The sum of the macro contributions of each recomposed target.
    BaseValueList mMacroOffsets;
    std::array<SlotMappingData, 3> mSlots;
    std::array<SlotMappingData, 3> mStagingSlots;
    std::array<std::vector<DefaultMacro>, kMappingInstrumentCount> mDefaultMacros;
    std::array<ParamMappingInstrumentData, kMappingInstrumentCount> mInstrumentData;
    bool mModified = false;
    std::atomic<bool> mMappingsChanged{false};
    bool mPartButtonsChord = false;
    bool mSlotTransferDone = false;
    std::vector<int32_t> mTransferredItems;
    bool mChangedByHardware = false;

private:
    /// One family entry being loaded.
    struct SlotLoadEntry
    {
        const MappingFamilyConfig* config;
        MappingFamily* family;
        const std::vector<MappingDestination>* page;
        size_t index;
        ParamId holder;
        int32_t destination;
    };
    struct MigrationFlags
    {
        bool oldIds = false;
        bool oldMacroIds = false;
        bool oldInternalMacroIds = false;
    };
    void ApplyHardwareDefault(const SlotLoadEntry& entry);
    void ApplyFamilyDefault(const SlotLoadEntry& entry);
    void ApplyDefaultMacro(const SlotLoadEntry& entry, std::vector<MappingListItem>& listing);
    void MigrateStoredTarget(const SlotLoadEntry& entry, const MigrationFlags& flags,
                             const JuceCorvaneLib::PresetData& preset, int32_t& target);
    /// One LoadCurrentSlot run: what it was asked to apply, and the mappings it lists.
    struct SlotLoadRun
    {
        SlotMappingData& data;
        bool hwDefaults;
        bool macroDefaults;
        bool partialHwDefaults;
        std::optional<uint64_t> selection;
        MigrationFlags flags;
        const JuceCorvaneLib::PresetData& preset;
        std::vector<MappingListItem> listing;
    };
    /// The older id layouts an edited multi's slot 0 was saved with.
    static MigrationFlags ReadMigrationFlags(const JuceCorvaneLib::PresetData& preset, uint32_t slot);
    void LoadFamilyEntries(SlotLoadRun& run, const std::string& name, MappingFamily& family);
    /// The entry's stored target on its destination slot; an id past the slots is cleared.
    int32_t ReadStoredTarget(const SlotLoadEntry& entry);
    /// Resolves one entry's target, or gives it the defaults asked for, and lists it.
    void LoadEntry(SlotLoadRun& run, const SlotLoadEntry& entry, int32_t owner, int32_t group);
    /// Recomposes every listed target once from its base value; the sources listed.
    std::set<uint32_t> RecomposeListedTargets(int32_t origin, const std::vector<MappingListItem>& listing);
    void RecomposeListedTarget(int32_t origin, int32_t target, bool hasEntry, const DrivingMapping& entry);
    /// The names, the hardware pool's owners, the selector highlights and the snapshot.
    void RefreshAfterSlotLoad(SlotMappingData& data, const std::set<uint32_t>& labelled);
    /// The kind and destination slot of each mapping family InitializeSlot meets, looked up once.
    using FamilyKindCache = std::map<std::string, std::pair<int32_t, int32_t>, std::less<>>;
    std::pair<int32_t, int32_t> ResolveFamily(const std::string& key, int32_t slot, FamilyKindCache& cache) const;
    /// A mapping parameter of the slot's table: its family, its watch and its owning source.
    void AddMappingParam(SlotMappingData& data, uint32_t slot, ParamId id, const ParamDescriptor& descriptor,
                         FamilyKindCache& cache, std::vector<ParamId>& attached);
    /// An amount, envelope, base, total, min or max parameter, into its source's family.
    void AddEntryParam(SlotMappingData& data, uint32_t slot, ParamId id, const ParamDescriptor& descriptor,
                       FamilyKindCache& cache);
    static void AddEnvelopeParam(MappingFamily& family, const std::string& name, ParamId id,
                                 const ParamDescriptor& descriptor);
    /// A part slot's hardware pool shares the total, min and max lists of slot 0's.
    void CopyHardwarePoolLists(SlotMappingData& data);
    /// Every family's lists to its mapping count; throws when amounts and envelopes differ.
    static void SizeFamilyLists(SlotMappingData& data);
    void RepairEntryRanges();
    /// SetMappingTarget up to the label refresh; false when the source or entry does not exist.
    bool AssignEntryTarget(uint32_t source, uint32_t target, int32_t& entry);
    /// The entries driving `target` and the sum of their contributions (kept as its offset).
    float CollectContributions(int32_t target, DrivingMappingList& list);
    /// The browser controller; null without a preset manager. Throws std::runtime_error when
    /// the preset manager has none.
    JuceCorvaneLib::IPresetBrowserController* RequireBrowserController() const;
    void RefreshParamNames(int32_t id, int depth);
    std::string MacroName(int32_t macro) const;
    /// The selector list of the slot-0 source named `name`; null (logged when unknown) without one.
    std::vector<IParamSelectorView*>* SelectorsOfName(const std::string& name);
    std::string DataText(ParamId id);
    std::optional<ParamId> FindParamOfName(uint32_t slot, const std::string& name);
    bool ParamExists(int32_t id);
    int32_t RawMappingParamValue(ParamId id);
    /// The item count of "Macro Edited", 0 without it.
    uint32_t MacroCount();
    bool LoadMappedParams(const XmlNode* element, const std::string& prefix, int32_t blockIndex, int depth);
    /// The parameters Init watches (those the controller has).
    std::vector<ParamId> GetWatchedControlParams();
    void RemoveBaseValue(int32_t id);
    void OnSingleSourceChanged(int32_t origin, int32_t source, const ParamValue& value, int depth);
    float ValueOf(ParamId id);
    void SetFloat(int32_t origin, ParamId id, float value);
    void SetFloatFromAnyThread(int32_t origin, ParamId id, float value);
    bool mDriverCapLogged = false;
    void PropagateOffline(const MappingSnapshot& snapshot, int32_t source, float value, const ValueCaches& caches,
                          MappedParamValues& targets, MappedParamValues& base, int depth);
    float OfflineValue(const ValueCaches& caches, int32_t id) const noexcept;
    float OfflineBase(int32_t source, float value, int32_t target, const OfflineTarget& entry,
                      const ValueCaches& caches, MappedParamValues& base) noexcept;
    /// A source's value in the walk: its latest result in `walked`, the changed source's new
    /// value, else the tables' value.
    float OfflineSourceValue(const ValueCaches& caches, const MappedParamValues& walked, int32_t source) const noexcept;
    float OfflineContribution(const OfflineDriver& driver, bool boolean, const ValueCaches& caches,
                              const MappedParamValues& walked) const noexcept;
    /// The snapshot the audio side reads; retired ones are freed once no reader holds them.
    RetiringPublication<MappingSnapshot> mSnapshot;
    /// The base values as the audio side reads them, replaced by a larger block as the list grows.
    RetiringPublication<BaseValueBlock> mBaseBlock;
    PublishedBaseValues mPublishedOffsets;
    /// Audio side: base pairs of one propagation that did not fit the caller's copy.
    uint32_t mOfflineBaseDropped = 0;
    MappedParamValue mOfflineRoot; ///< the source and value of the running propagation
    std::atomic<bool> mOfflineCapLogged{false};
    void HandleParamChange(ParamId id, const ParamValue& value, int32_t origin);
    void HandleSelectButton(uint32_t button, const ParamValue& value);
    std::string EntryDisplayName(int32_t id) const;
    void Listen(SlotMappingData& data, ParamId id);
    void Detach(ParamId id);

    std::string mResourcesFolderOverride;
    MappingReadLimits mLimits;
};

/// A mapping formula of the mapping files over `variables`; `defaultValue` for an empty text,
/// -1 (logged) for one that does not parse.
float EvaluateMappingFormula(const std::string& text, float defaultValue, const std::map<std::string, float>& variables);
/// The name a generated macro gets: "Brightness", "Timbre", "Time", "Movement", then "Macro 5", ...
std::string DefaultMacroName(size_t index);
/// Whether the stored preset holds macro values or macro mappings for slot `slot`.
bool PresetSlotHasMacroContent(const JuceCorvaneLib::PresetData& preset, int32_t slot);
/// Whether the stored preset holds hardware mappings for part `slot` (never for slot 0).
bool PresetSlotHasHardwareMapping(const JuceCorvaneLib::PresetData& preset, uint32_t slot);

/// Rebuilds the macro tables of a slot; false (logged) when a count does not match.
bool InitMacroParameters(SlotMappingData& data, int32_t slot, int32_t instrumentId, uint32_t expected);
/// Rebuilds the sources of a slot from the family configurations.
void InitMappableParameters(SlotMappingData& data, int32_t slot, int32_t instrumentId,
                            const std::vector<MappingFamilyConfig>& configs);
/// The instrument an "instrument" element names (table key or display name), 1 .. 104; 0
/// (logged) when the name is in no row.
int32_t ReadInstrumentIndex(const XmlNode* element);

} // namespace Corvane::WrapperLib
