#pragma once

// The bridge's AAX parameters object, one per AAX instance. Its construction decides which
// plug-in the instance hosts: it finds the plug-in module, creates the host emulation of the
// wrapped format, checks that the plug-in is the maker's and starts it, or runs without one.

#include "bridgehost/src/vst3/IFakeHost.h"

#include "platform/aax/AAX_CEffectParameters.h"
#include "platform/linux/KnownFolders.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::BridgeHost
{

/// Path of the hosted module inside a VST3 folder, as the product is built and installed.
inline constexpr const char* kHostedModulePath = "strikefront.vst3/Contents/x86_64-linux/strikefront.so";

/// The private data of context field 10: the instance's parameters object.
struct BridgeHost_PrivateData
{
    class BridgeHost_Parameters* mParameters = nullptr;
};

/// Where a known folder is; false when it is not known.
using KnownFolderLookup = std::function<bool(platform::KnownFolder, std::string&)>;

/// The places the hosted module is looked for, in order: the resource lookup's match of the
/// module path, then the module path under the program-files folder's "Corvane/<product>/",
/// the user's, the machine's and the distribution's VST3 folders. A folder that is not known,
/// or known but empty, adds nothing.
std::vector<std::string> BuildCandidateList(const KnownFolderLookup& findFolder = platform::FindKnownFolder);

/// The first candidate that is a regular file open for reading; the others before it are
/// logged as not found. Empty when none is.
std::string ChoosePluginPath(const std::vector<std::string>& candidates);

/// The host emulation of a wrapped format ("vst3", "vst"); null, logged, for any other.
std::unique_ptr<IFakeHost> CreateFakeHost(std::string_view extension, IFakeHostOwner& owner, const std::string& path);

/// The identity check: the vendor (lower-cased in place, C locale) is the maker's, and the
/// unique id is 0 or the product id. Rejections are logged.
bool PassesIdentityCheck(std::string& vendor, int32_t uniqueId);

class BridgeHost_Parameters final : public platform::aax::AAX_CEffectParameters, public IFakeHostOwner
{
public:
    /// Makes the emulation of an instance that skips discovery and the identity check.
    using FakeHostMaker = std::function<std::unique_ptr<IFakeHost>(IFakeHostOwner& owner)>;

    /// The factory procedure registered for the effect's parameters object.
    static platform::aax::AAX_IEffectParameters* Create();

    BridgeHost_Parameters();
    /// An instance of a bridge built for another wrapped format (the build's own is `file_extension`).
    explicit BridgeHost_Parameters(std::string_view wrappedExtension);
    /// An instance hosting what `make` gives (tests of what happens around the emulation).
    explicit BridgeHost_Parameters(const FakeHostMaker& make);
    ~BridgeHost_Parameters() override;

    /// The running emulation, null when none; the process procedure reads it on the audio thread.
    IFakeHost* GetFakeHost() const noexcept { return mActiveHost.load(std::memory_order_acquire); }
    bool IsRestoring() const noexcept { return mRestoring.load(std::memory_order_acquire); }
    bool IsNotEditing() const noexcept { return mNotEditing.load(std::memory_order_acquire); }
    /// The AAX parameter of an id, null for none (what the parameter set holds).
    const platform::aax::AAX_IParameter* FindParameter(const std::string& id) const noexcept
    {
        return mParameterManager.GetParameterByID(id.c_str());
    }

    /// The host's report of a value: forwarded to the hosted plug-in (unless it is the echo of
    /// the plug-in's own edit), the master bypass and the hosted bypass kept together, then stored.
    platform::aax::AAX_Result UpdateParameterNormalizedValue(platform::aax::AAX_CParamID id, double value,
                                                             platform::aax::AAX_EUpdateSource source) override;
    /// Entering and leaving offline mode ('AXof', 'AXox') switch the hosted processing; every
    /// other notification is ignored.
    platform::aax::AAX_Result NotificationReceived(platform::aax::AAX_CTypeID type, const void* data,
                                                   uint32_t size) override;
    /// Two chunks: the controls chunk ('elck', the layer's) and the hosted state (the product id,
    /// a 32-bit length and the state the emulation gives; 60 bytes and an empty state without one).
    platform::aax::AAX_Result GetNumberOfChunks(int32_t* count) const override;
    platform::aax::AAX_Result GetChunkIDFromIndex(int32_t index, platform::aax::AAX_CTypeID* id) const override;
    platform::aax::AAX_Result GetChunkSize(platform::aax::AAX_CTypeID id, uint32_t* size) const override;
    /// Writes into a record of the size GetChunkSize last reported, never past it (-20008 when
    /// the state no longer fits or the size was never asked).
    platform::aax::AAX_Result GetChunk(platform::aax::AAX_CTypeID id, platform::aax::AAX_SPlugInChunk* chunk) const override;
    /// The instance is restoring (skipped by the process procedure) for the length of the call;
    /// a hosted-state chunk whose length does not fit it is refused and changes nothing.
    platform::aax::AAX_Result SetChunk(platform::aax::AAX_CTypeID id, const platform::aax::AAX_SPlugInChunk* chunk) override;

    /// Field 10 receives this object; other fields are zero-filled.
    platform::aax::AAX_Result ResetFieldData(platform::aax::AAX_CFieldIndex field, void* data,
                                             uint32_t dataSize) const override;

    using platform::aax::AAX_CEffectParameters::ReleaseParameter;
    using platform::aax::AAX_CEffectParameters::SetParameterNormalizedValue;
    using platform::aax::AAX_CEffectParameters::TouchParameter;

    // IFakeHostOwner
    platform::aax::AAX_IController* GetAaxController() const override { return Controller(); }
    void TouchParameter(const std::string& id) override;
    void ReleaseParameter(const std::string& id) override;
    platform::aax::AAX_Result SetParameterNormalizedValue(const std::string& id, double value) override;
    void SetNotEditing(bool notEditing) override { mNotEditing.store(notEditing, std::memory_order_release); }
    /// Renames the AAX parameters after the hosted titles (their automatable status stays).
    void RefreshParameterTitles() override;

    /// Identifier of the master bypass parameter.
    static constexpr const char* kMasterBypassID = "MasterBypassID";

protected:
    /// Builds the parameter set ("Master Bypass" and one per readable hosted parameter), then
    /// sets up the hosted processing.
    platform::aax::AAX_Result EffectInit() override;

private:
    std::unique_ptr<IFakeHost> mFakeHost;
    std::atomic<IFakeHost*> mActiveHost{nullptr}; ///< mFakeHost once it runs
    std::atomic<bool> mRestoring{false};
    mutable uint32_t mLastStateChunkSize = 0; ///< what GetChunkSize last reported for the hosted state
    std::atomic<bool> mNotEditing{true};
};

} // namespace Corvane::BridgeHost
