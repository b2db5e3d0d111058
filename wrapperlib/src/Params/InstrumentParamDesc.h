#pragma once

#include "basictools/common/Fnv1a.h"
#include "basictools/common/Singleton.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamId.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Corvane
{

namespace MappingTools
{
class IPotardMappingCustom;
}

/// The descriptor table of one instrument: every host-visible and internal descriptor of its
/// description, the category lists that the controller and the preset system walk, the MIDI
/// maps and the processor bindings. Filled once per process by the description loader,
/// completed by the processor hosting before audio runs, then only read (without locks) by
/// every instance, the audio thread included.
///
/// Descriptors live in deques, so the references that the category lists keep stay valid while
/// the lists grow.
class InstrumentParamDesc
{
public:
    /// A descriptor filed under its identifier.
    struct IdAndDescriptor
    {
        ParamId mId;
        const ParamDescriptor* mDescriptor;
    };

    /// The parameters restored from the plug-in state and from presets, for one group.
    struct RestoreLists
    {
        std::vector<IdAndDescriptor> mFromState;
        std::vector<IdAndDescriptor> mFromPreset;
    };

    enum RestoreGroup : size_t
    {
        kRestoreInternalFloat = 0,
        kRestoreInternalData = 1,
        kRestoreHost = 2,
        kRestoreGroupCount = 3
    };

    /// Major, minor and bugfix of the description, each below 128.
    struct Version
    {
        uint8_t mMajor = 0;
        uint8_t mMinor = 0;
        uint8_t mBugfix = 0;
    };

    static constexpr uint32_t kFirstMIDIHelperUnset = ~0u;
    /// Size of the MIDI CC helper block: 16 channels x 130 controllers.
    static constexpr uint32_t kMIDICCHelperCount = 2080;
    /// Entries of a MIDI controller's target list: all channels, then channels 1 to 16.
    static constexpr size_t kMidiControllerTargetCount = 17;

    InstrumentParamDesc();
    InstrumentParamDesc(const InstrumentParamDesc&) = delete;
    InstrumentParamDesc& operator=(const InstrumentParamDesc&) = delete;
    ~InstrumentParamDesc();

    // ---- Lookups ----------------------------------------------------------------------------

    /// The host descriptor (bit 31 clear) or internal descriptor (bit 31 set, index = low 31
    /// bits); out of range logs (category "internal") and gives the default descriptor.
    const ParamDescriptor& GetDescriptor(ParamId id) const;
    /// The same lookup for the mandatory-parameter check, which adjusts the flags it finds;
    /// out of range throws CException "GetDescriptorForCorvaneMandatoryParameter".
    ParamDescriptor& GetDescriptorForCorvaneMandatoryParameter(ParamId id);
    /// The identifier of a descriptor name.
    std::optional<ParamId> GetParamIdxFromName(std::string_view name) const;

    size_t GetNbVstParams() const noexcept { return mVstParamDescriptors.size(); }
    size_t GetNbInternalParams() const noexcept { return mInternalParamDescriptors.size(); }
    const std::deque<ParamDescriptor>& GetVstParamDescriptors() const noexcept { return mVstParamDescriptors; }
    const std::deque<ParamDescriptor>& GetInternalParamDescriptors() const noexcept { return mInternalParamDescriptors; }
    const ParamDescriptor& GetDefaultDescriptor() const noexcept { return mDefaultDescriptor; }

    // ---- Filling ----------------------------------------------------------------------------

    /// Room a description read is expected to fill: the name index is sized for `names`
    /// (the descriptor lists never move their elements, so they need no room).
    struct Reservation
    {
        size_t mHost = 0;
        size_t mInternal = 0;
        size_t mNames = 0;
    };
    void Reserve(const Reservation& reservation);
    const Reservation& GetReservation() const noexcept { return mReservation; }

    /// Enters the name, appends the descriptor to the host list (bit 31 of `id` clear) or the
    /// internal list (set) and files it in the category lists. A duplicate name throws
    /// CException "<name>: duplicate parameter name." and adds nothing.
    void AddDescriptor(const ParamDescriptor& descriptor, ParamId id);
    void AddDescriptor(ParamDescriptor&& descriptor, ParamId id);
    /// Gives the named descriptor (host or internal) a new display name; false for an unknown name.
    bool SetDisplayName(std::string_view name, std::string displayName);
    /// Enters a name; a name already present throws CException "<name>: duplicate parameter name.".
    void RegisterParamName(const std::string& name, ParamId id);
    /// A new empty item list owned by the table (stable address for the life of the table).
    ItemList& NewItemList();

    /// Registers a parameter and its "Channel<k>_" variants as the targets of a MIDI controller
    /// number; host targets lose their host flags and MIDI-assignable flag. Unknown name: nothing.
    void AddMidiControllerParam(const std::string& name, int32_t controller);
    /// Maps (channel, controller) to the named parameter, replacing an earlier entry.
    /// Unknown name: nothing.
    void AddMidiEventParam(const std::string& name, int32_t channel, int32_t controller);
    /// The target of a MIDI controller on a channel (17: all channels; 0-based channel c takes
    /// the variant of channel c + 1 when registered, else the base parameter).
    std::optional<ParamId> GetMidiControllerParam(int32_t controller, int32_t channel) const;
    /// The target registered for (channel, controller).
    std::optional<ParamId> GetMidiEventParam(int32_t channel, int32_t controller) const;

    /// Binds a descriptor to its processor parameter index (and the pre-processor's, when
    /// shared). Out of range logs (category "parameters") and gives false.
    bool SetDescriptorPlugInsBinding(ParamId id, std::optional<uint32_t> secondProcessorParamIndex,
                                     uint32_t processorParamIndex);
    /// Marks a descriptor not transmitted. Out of range logs (category "parameters") and gives false.
    bool SetShouldBeSentToEngine(ParamId id);
    /// The identifier bound to a processor parameter index.
    std::optional<ParamId> GetProcessorBinding(uint32_t processorParamIndex) const;

    /// Host index of the first MIDI CC helper; while unset an assertion failure is logged and
    /// the all-ones value returned.
    uint32_t GetFirstMIDICCHelperVstIndex() const;
    void SetFirstMIDICCHelperVstIndex(uint32_t index) noexcept { mFirstMIDIHelper = index; }
    bool HasMIDICCHelpers() const noexcept { return mFirstMIDIHelper != kFirstMIDIHelperUnset; }

    void SetDescriptionVersion(const Version& version) noexcept { mVersion = version; }
    const Version& GetDescriptionVersion() const noexcept { return mVersion; }
    void SetGeneratedVersion(std::string text) { mGeneratedVersion = std::move(text); }
    const std::string& GetGeneratedVersion() const noexcept { return mGeneratedVersion; }

    /// Registers a named custom mapping table ("mapping-table"); the table owns it. A name
    /// already present keeps its first table and returns false.
    bool AddMappingTable(const std::string& name, std::unique_ptr<MappingTools::IPotardMappingCustom> table);
    const MappingTools::IPotardMappingCustom* FindMappingTable(std::string_view name) const;

    // ---- Category lists ---------------------------------------------------------------------

    const std::vector<IdAndDescriptor>& GetMappingRoleParams() const noexcept { return mMappingRoleParams; }
    const std::vector<IdAndDescriptor>& GetPrefFileParams() const noexcept { return mPrefFileParams; }
    const std::vector<const ParamDescriptor*>& GetVersionedMappingParams() const noexcept { return mVersionedMappingParams; }
    const std::vector<ParamId>& GetStateOnlyParams() const noexcept { return mStateOnlyParams; }
    const std::vector<ParamId>& GetUnsavedParams() const noexcept { return mUnsavedParams; }
    const std::vector<ParamId>& GetOptimizedLoadParams() const noexcept { return mOptimizedLoadParams; }
    const std::vector<IdAndDescriptor>& GetEngineListenerParams() const noexcept { return mEngineListenerParams; }
    const RestoreLists& GetRestoreLists(RestoreGroup group) const noexcept { return mRestoreLists[group]; }
    const std::set<ParamId>& GetStreamParams() const noexcept { return mStreamParams; }

private:
    void FileInCategories(const ParamDescriptor& descriptor, ParamId id);
    /// Logs an id outside its list under the caller's name.
    bool CheckBindingIndex(ParamId id, const char* caller) const;

    std::deque<ParamDescriptor> mVstParamDescriptors;
    std::map<int32_t, std::vector<std::optional<ParamId>>> mMidiControllerTargets;
    std::map<std::pair<int32_t, int32_t>, ParamId> mMidiEventTargets;
    std::deque<ParamDescriptor> mInternalParamDescriptors;
    std::vector<IdAndDescriptor> mMappingRoleParams;
    std::vector<IdAndDescriptor> mPrefFileParams;
    std::vector<const ParamDescriptor*> mVersionedMappingParams;
    std::vector<ParamId> mStateOnlyParams;
    std::vector<ParamId> mUnsavedParams;
    std::vector<ParamId> mOptimizedLoadParams;
    std::vector<IdAndDescriptor> mEngineListenerParams;
    std::array<RestoreLists, kRestoreGroupCount> mRestoreLists;
    std::set<ParamId> mStreamParams;
    std::deque<ItemList> mItemLists;
    std::unordered_map<std::string, std::unique_ptr<MappingTools::IPotardMappingCustom>, Fnv1aTextHash, std::equal_to<>>
        mMappingTables;
    std::string mGeneratedVersion;
    ParamDescriptor mDefaultDescriptor;
    uint32_t mFirstMIDIHelper = kFirstMIDIHelperUnset;
    Version mVersion;
    std::unordered_map<std::string, ParamId, Fnv1aTextHash, std::equal_to<>> mNameIndex;
    std::map<uint32_t, ParamId> mProcessorBindings;
    Reservation mReservation;
};

/// The process-wide map from instrument id to its descriptor table. Tables are added while
/// descriptions load and are never removed; lookups take no lock (the audio thread reads
/// descriptors), so a table must exist before other threads look it up.
class InstrumentParamDescArray : public CSingleton<InstrumentParamDescArray>
{
public:
    /// Creates an empty table unless the id already has one.
    void AddInstrument(uint32_t instrumentId);
    bool Contains(uint32_t instrumentId) const;
    /// The table; an unknown id throws std::out_of_range.
    InstrumentParamDesc& Get(uint32_t instrumentId) const;
    /// The table, or null for an unknown id.
    InstrumentParamDesc* Find(uint32_t instrumentId) const;
    /// Puts `table` in the id's place and returns the table it held (null when none); a null
    /// `table` removes the id. Only while nothing reads or loads that id's table.
    std::unique_ptr<InstrumentParamDesc> Exchange(uint32_t instrumentId, std::unique_ptr<InstrumentParamDesc> table);

private:
    friend class CSingleton<InstrumentParamDescArray>;
    InstrumentParamDescArray() = default;
    ~InstrumentParamDescArray() = default;

    std::unordered_map<uint32_t, std::unique_ptr<InstrumentParamDesc>> mTables;
    std::mutex mAddMutex; ///< serialises writers; readers rely on tables being added first
};

} // namespace Corvane
