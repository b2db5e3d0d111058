#pragma once

#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/IParamAction.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/Preferences.h"
#include "wrapperlib/src/Params/VstParam.h"

#include <pluginterfaces/base/smartpointer.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Steinberg::Vst
{
class ParameterContainer;
}

namespace Corvane
{
class EngineCache;
class ParameterNotifier;
class ParamLinked;
class PolyLimiter;
class PresetParametersLock;
class SamplesManager;
} // namespace Corvane

namespace Corvane::WrapperLib
{

/// The slot's own versions of the descriptors whose unit or knob mapping this controller changed.
/// The instrument's descriptor table is shared by every instance of the process, so a change
/// stays here: each copy is the shared descriptor with this controller's changes put back on
/// it, refreshed from the table at each read, so that what the table learns later (the engine
/// binding of a slot) shows through. Only the thread that fills the slot's record uses it (the
/// message thread for the current record, the preset loader for the pending one); the audio
/// thread reads the shared table.
class SlotDescriptorCopies
{
public:
    /// `local`: the id without its slot (bit 31 kept).
    void SetUnit(ParamId local, const std::string& unit);
    void SetMapping(ParamId local, const PotardMapper& mapping);
    /// The copy of `local` refreshed from `shared`, or null when this controller changed nothing
    /// of it.
    const ParamDescriptor* Find(ParamId local, const ParamDescriptor& shared) const;
    bool Empty() const noexcept { return mCopies.empty(); }
    void Clear() noexcept { mCopies.clear(); }

private:
    struct Copy
    {
        std::optional<std::string> mUnit;
        std::optional<PotardMapper> mMapping;
        ParamDescriptor mDescriptor; ///< what Find last gave
    };

    mutable std::map<ParamId, Copy> mCopies; ///< node addresses stay: readers keep references
};

/// The controller's record of one processor slot (0 main, 1 and 2 the parts). The controller
/// keeps two arrays of three: the current configuration and the pending one that the
/// asynchronous preset loader fills, exchanged slot by slot when a load completes.
struct SlotInfo
{
    /// Fade states of the audio road.
    enum FadeState : int32_t
    {
        kPlaying = 0,
        kFadeOutRequested = 1,
        kFadingOut = 2,
        kSilent = 3,
    };
    /// Engine-swap states.
    enum SwapState : int32_t
    {
        kSwapIdle = 0,
        kSwapRequested = 1,
        kSwapInProgress = 2,
        kSwapDone = 3,
    };

    SlotInfo();
    ~SlotInfo();
    SlotInfo(const SlotInfo&) = delete;
    SlotInfo& operator=(const SlotInfo&) = delete;

    uint32_t mInstrumentId = 0;  ///< 0: empty slot
    std::string mInstrumentUI;   ///< the name of the instrument's user interface
    /// Internal parameters in descriptor order (index = id without slot and bit 31).
    std::vector<std::unique_ptr<InternalParam>> mInternalParameters;
    /// The descriptors whose unit or mapping the controller changed on these parameters; they
    /// go with the parameter objects (dropped when these are rebuilt, exchanged with them).
    SlotDescriptorCopies mDescriptorCopies;
    /// Host-type parameters of slots 1 and 2 (the host never sees them); slot 0 uses the
    /// controller's host parameter container.
    std::vector<Steinberg::IPtr<VstParam>> mVstParameters;
    std::vector<std::unique_ptr<IParamListener>> mActions; ///< every other action of the file
    std::vector<std::unique_ptr<PresetParametersLock>> mParameterLocks;
    std::vector<std::unique_ptr<ParamLinked>> mLinkedParameters;
    std::unique_ptr<SamplesManager> mSamplesManager;
    std::unique_ptr<PolyLimiter> mPolyLimiter;
    std::unique_ptr<EngineCache> mEngineCache;
    Preferences mPreferences;
    /// Property name -> value (FindSlotProperty).
    std::map<std::string, std::string> mProperties;
    /// Value name -> value (FindSlotValue).
    std::map<std::string, float> mValues;
    std::string mSecondText;
    std::atomic<bool> mNotifyPending{false}; ///< set by any thread that requests a bulk notification
    bool mEngineSwap = false;
    bool mMappingRefresh = false;
    /// Set when this (pending) record's parameters were rebuilt: the slot's live listener
    /// registrations are dropped when the record is swapped in.
    bool mReplacesLiveListeners = false;
    bool mGuiBuilding = false;
    std::atomic<int32_t> mFadeState{kPlaying};
    std::atomic<int32_t> mSwapState{kSwapIdle};
    uint32_t mPreviousEngineId = 0;
    uint32_t mCurrentEngineId = 0;
    uint32_t mRequestedEngineId = 0;
};

/// The view of one slot that every parameter lookup by id builds: the slot's record (current
/// or pending), the host parameter container of slot 0 (the controller's or the pending one),
/// the notifier, the slot index and whether the pending configuration is meant.
struct SlotContext
{
    SlotInfo* mSlot = nullptr;
    Steinberg::Vst::ParameterContainer* mVstParameters = nullptr;
    ParameterNotifier* mNotifier = nullptr;
    uint32_t mSlotId = 0;
    bool mPending = false;
};

/// The parameter of an id in a slot (internal list for bit 31, else the host parameters), or
/// null with the "Param not found (wrong id) " message on "internal". Never reads out of range.
BaseParameter* GetSlotParameter(ParamId id, const SlotContext& context);
/// The host parameter record of a host id in a slot, or null (nothing logged).
VstParam* GetSlotVstParam(ParamId id, const SlotContext& context);

} // namespace Corvane::WrapperLib
