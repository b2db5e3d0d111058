/*
 * Loads an AAX module, looks up its entry functions and calls them on behalf of the harness. Load
 * has to succeed first, since the other calls check mStarted and refuse without it; Describe then
 * records the effects whose factory procedures CreateInstance and CreateGUI use. Objects made here
 * run the module's code, so they must be gone before the host is destroyed or loads another
 * module.
 */
#include "tools/aaxhost/AaxHost.h"


namespace Corvane::Tools::AaxHost
{
namespace
{
// Keeps only the first missing name, so Load can look up all entries in a row and test `missing`
// once at the end.
template <typename Function> bool Resolve(const SharedLibrary& library, const char* name, Function& out, std::string& missing)
{
    out = reinterpret_cast<Function>(library.GetSymbol(name));
    if (out == nullptr && missing.empty())
        missing = name;
    return out != nullptr;
}
} // namespace

aax::AAX_Result RecordingHostServices::HandleAssertFailure(const char* file, int32_t line, const char* note)
{
    assertions.push_back({file != nullptr ? file : "", line, note != nullptr ? note : ""});
    return aax::AAX_SUCCESS;
}

AaxHost::~AaxHost()
{
    Unload();
}

// Shutdown runs only for a started module and before the library is freed, as the entry lies
// inside it. Clearing the entries leaves no pointers into unloaded code, and a second call does
// not shut down again.
void AaxHost::Unload() noexcept
{
    if (mStarted)
        mEntries.shutdown();
    mStarted = false;
    mEntries = {};
    mLibrary.Free();
}

bool AaxHost::Load(const std::string& path, std::string& error)
{
    Unload();
    if (path.empty() || path.front() != '/')
    {
        error = "the module path is not absolute: \"" + path + "\"";
        return false;
    }
    if (!mLibrary.LoadLib(path))
    {
        error = "cannot load the module " + path + ": " + mLibrary.GetErrorText();
        return false;
    }
    // Collected in a local first, so mEntries stays empty unless each entry was found.
    AcfEntries entries;
    std::string missing;
    Resolve(mLibrary, aax::kAcfRegisterPluginName, entries.registerPlugin, missing);
    Resolve(mLibrary, aax::kAcfRegisterComponentName, entries.registerComponent, missing);
    Resolve(mLibrary, aax::kAcfGetClassFactoryName, entries.getClassFactory, missing);
    Resolve(mLibrary, aax::kAcfCanUnloadNowName, entries.canUnloadNow, missing);
    Resolve(mLibrary, aax::kAcfStartupName, entries.startup, missing);
    Resolve(mLibrary, aax::kAcfShutdownName, entries.shutdown, missing);
    Resolve(mLibrary, aax::kAcfGetSDKVersionName, entries.getSdkVersion, missing);
    if (!missing.empty())
    {
        error = "the module " + path + " is no AAX module: it does not export " + missing;
        mLibrary.Free();
        return false;
    }
    mEntries = entries;
    // The module is handed the address of a member, which is one reason the host cannot be copied.
    // The destructor shuts the module down before that member goes away.
    mEntries.startup(&mServices);
    mStarted = true;
    return true;
}

aax::AAX_Result AaxHost::Describe(const CollectionFailures& failures)
{
    if (!mStarted)
        return aax::AAX_ERROR_NULL_OBJECT;
    // The module keeps one link to host services: this harness's own while it describes.
    mEntries.startup(&mServices);
    // Cleared after the startup call, so the list holds only what registration and later calls
    // raise.
    mServices.assertions.clear();
    RecordingCollection collection(failures);
    const aax::AAX_Result result = mEntries.registerPlugin(&collection);
    // Taken over even when registration failed, so a caller can see how far it came. References
    // into the previous description end here.
    mDescription = collection.GetDescription();
    return result;
}

aax::AAX_Result AaxHost::RegisterComponent(uint32_t& mask) const
{
    return mStarted ? mEntries.registerComponent(&mask) : aax::AAX_ERROR_NULL_OBJECT;
}

aax::AAX_Result AaxHost::GetSdkVersion(uint64_t& version) const
{
    return mStarted ? mEntries.getSdkVersion(&version) : aax::AAX_ERROR_NULL_OBJECT;
}

aax::AAX_Result AaxHost::CanUnloadNow() const
{
    return mStarted ? mEntries.canUnloadNow() : aax::AAX_ERROR_NULL_OBJECT;
}

void* AaxHost::CreateObject(const EffectRecord& effect, int32_t procID, const char* what, std::string& error)
{
    void* proc = effect.ProcPtr(procID);
    if (!mStarted || proc == nullptr)
    {
        error = "the effect " + effect.id + " has no " + what + " factory";
        return nullptr;
    }
    void* object = nullptr;
    const aax::AAX_Result result = mEntries.getClassFactory(procID, proc, &object);
    // A success result without an object counts as a failure too, so callers need to test only the
    // pointer.
    if (result != aax::AAX_SUCCESS || object == nullptr)
    {
        error = "the " + std::string(what) + " factory of " + effect.id + " made no object (result " +
                std::to_string(result) + ")";
        return nullptr;
    }
    return object;
}

std::unique_ptr<HostInstance> AaxHost::CreateInstance(const EffectRecord& effect, std::string& error, float sampleRate)
{
    if (effect.components.empty())
    {
        error = "the effect " + effect.id + " has no component";
        return nullptr;
    }
    void* object = CreateObject(effect, aax::AAX_eProcPtrID_Create_EffectParameters, "parameters", error);
    if (object == nullptr)
        return nullptr;
    aax::AAX_Result initialized = aax::AAX_SUCCESS;
    // The instance takes ownership of the parameters object and reports the outcome of its
    // initialization through `initialized`. A failed one is still returned, with the result in
    // `error`, so a non-null pointer alone does not mean that Initialize succeeded.
    auto instance = std::make_unique<HostInstance>(
        std::unique_ptr<aax::AAX_IEffectParameters>(static_cast<aax::AAX_IEffectParameters*>(object)),
        effect.components.front(), initialized, sampleRate);
    if (initialized != aax::AAX_SUCCESS)
        error = "Initialize of " + effect.id + " gave " + std::to_string(initialized);
    return instance;
}

std::unique_ptr<aax::AAX_IEffectGUI> AaxHost::CreateGUI(const EffectRecord& effect, std::string& error)
{
    void* object = CreateObject(effect, aax::AAX_eProcPtrID_Create_EffectGUI, "GUI", error);
    // The cast from void* relies on the factory handing out exactly an AAX_IEffectGUI pointer. A
    // null object simply gives an empty pointer, with the reason already in `error`.
    return std::unique_ptr<aax::AAX_IEffectGUI>(static_cast<aax::AAX_IEffectGUI*>(object));
}

} // namespace Corvane::Tools::AaxHost
