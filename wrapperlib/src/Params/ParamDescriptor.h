#pragma once

#include "basictools/math/mapping/PotardMapper.h"
#include "wrapperlib/src/Params/ItemList.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Corvane
{

using MappingTools::PotardMapper;

/// Behaviour flags of a descriptor (bit numbers of ParamDescriptor::mFlags).
enum DescriptorFlag : unsigned
{
    kFlagSavedInState = 0,                  ///< "savedinstate" (default on)
    kFlagSavedInPreset = 1,                 ///< "savedinpreset" (default on)
    kFlagSavedInPrefFile = 2,               ///< "savedinpreffile"
    kFlagNotSetModified = 3,                ///< changes do not mark the preset modified
    kFlagIgnoreOnLoad = 4,                  ///< "ignoreonload"
    kFlagUnused5 = 5,                       ///< set by nothing
    kFlagAudioSampleObject = 6,             ///< "is_audio_sample_object"
    kFlagAudioSamplePath = 7,               ///< "is_audio_sample_path"
    kFlagResetOnLoad = 8,                   ///< "resetonload"
    kFlagVariableSize = 9,                  ///< "variablesize"
    kFlagOptimizeSave = 10,                 ///< "optimizesave", "optimizesaveload"
    kFlagOptimizeLoad = 11,                 ///< "optimizeload", "optimizesaveload"
    kFlagHideOnMono = 12,                   ///< "hide-on-mono"
    kFlagHistoryIgnoreFromUI = 13,          ///< "historyignorefromUI"
    kFlagHistoryIgnoreFromProcessor = 14,   ///< "historyignorefromprocessor"
    kFlagSavedInPresetIfUserChangeMacro = 15, ///< "savedinpresetifuserchangemacro"
    kFlagMidiAssignable = 16,               ///< "midiassignable" (default on)
    kFlagRealtimeMidi = 17,                 ///< "realtimemidi"
    kFlagParamTransferTarget = 18,          ///< "param-transfer-target"
    kDescriptorFlagCount = 19
};

/// Roles of a parameter in the macro and hardware mapping system (bits of mMappingRoles).
enum MappingRole : unsigned
{
    kRoleMappable = 0,               ///< "mappable"
    kRoleMapAssignable = 1,          ///< "map_assignable"
    kRoleMappingParam = 2,           ///< "is_mapping_param"
    kRoleMappingAmountParam = 3,     ///< "is_mapping_amount_param"
    kRoleMappingAmountEnvParam = 4,  ///< "is_mapping_amount_env_param"
    kRoleMappingBaseValueParam = 5,  ///< "is_mapping_basevalue_param"
    kRoleMappingTotalValueParam = 6, ///< "is_mapping_totalvalue_param"
    kRoleMappingMinValueParam = 7,   ///< "is_mapping_minvalue_param"
    kRoleMappingMaxValueParam = 8,   ///< "is_mapping_maxvalue_param"
    kRoleMacroNameParam = 9,         ///< "is_macro_name_param"
};

/// The host-flag words a descriptor can hold (exactly one of them). They are the host
/// interface's parameter flags plus two of our own (0x400, 0x800), handed to the host as is.
namespace HostFlags
{
inline constexpr int32_t kNone = 0;               ///< "vstnoflag"; every internal parameter
inline constexpr int32_t kAutomatable = 0x1;      ///< the default
inline constexpr int32_t kReadOnly = 0x2;         ///< a host parameter declared not automatable
inline constexpr int32_t kMidiCCHelper = 0x400;   ///< "midicc": the MIDI CC helper parameters
inline constexpr int32_t kMeterValue = 0x802;     ///< "ismetervalue" (read-only)
inline constexpr int32_t kProgramChange = 0x8000; ///< "isprogramchange"
inline constexpr int32_t kBypass = 0x10001;       ///< "bypass"
} // namespace HostFlags

/// Where a parameter's value goes.
enum Transmission : int32_t
{
    kTransmitToMainProcessor = 0,
    kTransmitToPreProcessor = 1, ///< "preprocessor"
    kTransmitToBoth = 2,         ///< "shared_by_pre_and_processor"
    kNotTransmitted = 3,         ///< "transmittedtoprocessor" false
};

/// A mapping, or an item list, that applies from a given description version on.
struct VersionedMapping
{
    int32_t mMajor = 0;
    int32_t mMinor = 0;
    int32_t mBugfix = 0;
    const ItemList* mItemList = nullptr; ///< none for a mapping version
    PotardMapper mMapper;
};

/// One parameter of the instrument description, host-visible or internal. Filled once per
/// process by the description loader, then read by every instance. Texts, lists, the default
/// value and the mapper are owned by value; the item list belongs to the descriptor table.
class ParamDescriptor
{
public:
    ParamDescriptor();

    /// The descriptor's item list, or the shared empty list when it has none.
    const ItemList& GetItemList() const noexcept { return mItemList ? *mItemList : GetEmptyItemList(); }

    /// Descriptor flag `bit`; a bit above 18 throws std::out_of_range.
    bool HasFlag(unsigned bit) const { return mFlags.test(bit); }
    /// Sets or clears descriptor flag `bit`; a bit above 18 throws std::out_of_range.
    void SetFlag(unsigned bit, bool on = true) { mFlags.set(bit, on); }
    /// Clears every descriptor flag.
    void ClearFlags() noexcept { mFlags.reset(); }

    bool HasMappingRole(unsigned role) const noexcept { return role < 32 && ((mMappingRoles >> role) & 1u) != 0; }
    void SetMappingRole(unsigned role, bool on = true) noexcept
    {
        if (role < 32)
            mMappingRoles = on ? (mMappingRoles | (1u << role)) : (mMappingRoles & ~(1u << role));
    }
    bool HasAnyMappingRole() const noexcept { return mMappingRoles != 0; }

    std::string mMidiPrefixName;                    ///< "midiprefixname"
    uint32_t mMappingRoles = 0;                     ///< MappingRole bits
    std::string mMappingParam;                      ///< "mapping_param"
    uint64_t mMappingCount = 1;                     ///< "nb_mapping"
    int64_t mMappingLink = -1;                      ///< mapping this one is linked to; no attribute sets it
    bool mSkipInPartSlots = false;                  ///< host changes in a part slot are not sent; no attribute sets it
    int32_t mMappedSlot = -1;                       ///< "mapped_slot"
    int32_t mMappingIndex = -1;                     ///< "mapping_index"
    std::string mMappableParam;                     ///< "mappable_param"
    int32_t mLinkedParam = -1;                      ///< a not-transmitted one drives it with 1 - value; no attribute sets it
    bool mDiscrete = false;                         ///< values are item indices
    bool mBoundToMidiController = false;            ///< target of a MIDI controller number
    float mRpnScaleFactor = 1.0f;                   ///< "rpnscalefactor"
    const ItemList* mItemList = nullptr;            ///< owned by the descriptor table
    std::vector<VersionedMapping> mVersionedMappings; ///< ascending by version
    ParamValue mDefaultValue{0.5f};                 ///< normalised default, or initial data
    bool mResettable = false;                       ///< "resetable"
    float mResetValue = 0.5f;                       ///< "resetvalnorm"
    int32_t mHostFlags = HostFlags::kAutomatable;   ///< one of HostFlags
    std::string mName;                              ///< unique per instrument
    std::string mDisplayName;                       ///< "display_name"
    std::string mShortDisplayName;                  ///< "short_display_name"
    std::string mUnit;                              ///< "unit" ("noUnit" stores empty)
    std::string mTextDescription;                   ///< "text_desc"
    std::string mParentGroupName;                   ///< "parent_group_name"
    std::string mGroupName;                         ///< "group_name"
    PotardMapper mMapping;                          ///< normalised <-> displayed value
    int32_t mSingleId = -1;                         ///< "singleid"
    std::bitset<kDescriptorFlagCount> mFlags;       ///< DescriptorFlag bits (0, 1 and 16 by default)
    bool mEngineListener = false;                   ///< "enginelistener"
    bool mMayLoseMessagesFromProcessor = false;     ///< "can-lose-message-from-processor"
    bool mHasStream = false;                        ///< "stream" present
    int32_t mStreamIndex = -1;                      ///< value of "stream"
    int32_t mProcessorId = -1;                      ///< ProcessorDescriptor receiving the value
    std::string mProcessorParamName;                ///< "processor_paramname"
    int32_t mProcessorParamIndex = -1;              ///< set when the processors are bound
    std::optional<uint32_t> mSecondProcessorParamIndex; ///< index in the pre-processor when shared
    int32_t mTransmission = kTransmitToMainProcessor; ///< Transmission
    bool mSendToPreProcessorDuringTransition = false; ///< "send_to_prepro_during_transition"
    bool mTriggersTransition = false;               ///< "trigger_transition"
    bool mUpdatePresetChangeFromEngine = false;     ///< "updatepresetchangefromengine"
    /// A main-slot parameter whose moves the controller keyboard shows (part parameters always
    /// are): set for the host parameters the instrument description declares, never for the
    /// reserved and helper ones. No attribute changes it.
    bool mShownOnKeyboard = false;
};

/// One processor instance named in the instrument description.
struct ProcessorDescriptor
{
    std::string mType;   ///< the processor library's path
    std::string mName;   ///< unique instance name
    int32_t mId = -1;    ///< position in the processor table
    bool mIsMain = false;
};

} // namespace Corvane
