#pragma once

// The harness: loads an AAX module by absolute path, resolves its seven entries, records its
// description and the assertions it raises, and creates effect instances through the factory
// procedures it registered.

#include "tools/aaxhost/Description.h"
#include "tools/aaxhost/HostInstance.h"

#include "basictools/library/SharedLibrary.h"
#include "platform/aax/AcfEntry.h"

#include <memory>
#include <string>
#include <vector>

namespace Corvane::Tools::AaxHost
{

/// One assertion the module handed to the host services.
struct AssertionRecord
{
    std::string file;
    int32_t line = 0;
    std::string note;
};

/// The host services: records every assertion.
class RecordingHostServices final : public aax::AAX_IHostServices
{
public:
    aax::AAX_Result HandleAssertFailure(const char* file, int32_t line, const char* note) override;
    std::vector<AssertionRecord> assertions;
};

/// The seven entries of a module.
struct AcfEntries
{
    aax::AcfRegisterPluginFunction registerPlugin = nullptr;
    aax::AcfRegisterComponentFunction registerComponent = nullptr;
    aax::AcfGetClassFactoryFunction getClassFactory = nullptr;
    aax::AcfCanUnloadNowFunction canUnloadNow = nullptr;
    aax::AcfStartupFunction startup = nullptr;
    aax::AcfShutdownFunction shutdown = nullptr;
    aax::AcfGetSDKVersionFunction getSdkVersion = nullptr;
};

class AaxHost
{
public:
    AaxHost() = default;
    /// Shuts the module down (when started) and unloads it.
    ~AaxHost();
    AaxHost(const AaxHost&) = delete;
    AaxHost& operator=(const AaxHost&) = delete;

    /// Loads the module at the absolute `path` and resolves the seven entries; then starts it
    /// with this harness's services. False with the reason in `error` when the path is not
    /// absolute, the file is no library or an entry is missing: nothing of the module is called.
    bool Load(const std::string& path, std::string& error);
    bool IsLoaded() const noexcept { return mStarted; }

    /// Registration into a new recording collection that fails as told; the result of the
    /// registration entry. The assertions raised meanwhile are in Assertions().
    aax::AAX_Result Describe(const CollectionFailures& failures = {});
    const Description& GetDescription() const noexcept { return mDescription; }
    const std::vector<AssertionRecord>& Assertions() const noexcept { return mServices.assertions; }

    /// The component registration's mask and the layer version (results of the entries).
    aax::AAX_Result RegisterComponent(uint32_t& mask) const;
    aax::AAX_Result GetSdkVersion(uint64_t& version) const;
    aax::AAX_Result CanUnloadNow() const;

    /// A parameters object of the described effect through its factory procedure 0, in an
    /// instance of its first component. Null with the reason in `error` when the effect has no
    /// factory or component, or the factory makes no object. The controller reports `sampleRate`.
    std::unique_ptr<HostInstance> CreateInstance(const EffectRecord& effect, std::string& error,
                                                 float sampleRate = HostInstance::kDefaultSampleRate);
    /// A GUI object through the effect's factory procedure 1; null with the reason otherwise.
    std::unique_ptr<aax::AAX_IEffectGUI> CreateGUI(const EffectRecord& effect, std::string& error);

private:
    void Unload() noexcept;
    /// An object through the factory procedure `procID` of the effect; null with the reason.
    void* CreateObject(const EffectRecord& effect, int32_t procID, const char* what, std::string& error);

    SharedLibrary mLibrary;
    AcfEntries mEntries;
    bool mStarted = false;
    RecordingHostServices mServices;
    Description mDescription;
};

} // namespace Corvane::Tools::AaxHost
