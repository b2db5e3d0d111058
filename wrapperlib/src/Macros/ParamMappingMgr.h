#pragma once

#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Macros/InstrumentMappingData.h"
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
class ParamMappingMgr : public IParamListener
{
public:
    /// The three objects are the controller's and must outlive the manager.
    ParamMappingMgr(IParamManager& controller, const InstrumentParamDescProxy& proxy,
                    JuceCorvaneLib::MidiConfigManager* midiConfig = nullptr);
    ~ParamMappingMgr() override;

    ParamMappingMgr(const ParamMappingMgr&) = delete;
    ParamMappingMgr& operator=(const ParamMappingMgr&) = delete;

    /// The reactions to the watched parameters belong to the change-notification layer.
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
    std::vector<std::pair<int32_t, float>> mBaseValues;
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
