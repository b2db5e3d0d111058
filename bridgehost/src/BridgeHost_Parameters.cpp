/*
 * Represents one instance of the effect: it finds the hosted module on disk, wraps it in a VST2 or
 * VST3 emulation and passes the host's parameter, chunk and notification calls on to it. The
 * emulation is published in mActiveHost once it is initialised; methods fetch it through
 * GetFakeHost and accept null, so an instance without a plug-in still answers the host. Hosted
 * parameters use their decimal index as ID, next to one master bypass. Saving depends on order,
 * since GetChunk relies on the size that GetChunkSize remembered.
 */
#include "bridgehost/src/BridgeHost_Parameters.h"
#include "basictools/common/Paths.h"

#include "bridgehost/src/BridgeHost_BuildInfo.h"
#include "bridgehost/src/BridgeHost_Logging.h"
#include "bridgehost/src/vst2/CFakeHostVST2.h"
#include "bridgehost/src/vst3/CFakeHostVST3.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "platform/aax/AAX_CHostServices.h"
#include "platform/linux/KnownFolders.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace Corvane::BridgeHost
{
namespace
{
using namespace platform::aax;

const std::string kRule(40, '#');

void Notice(const std::string& text)
{
    CLog::GetInstance().Log("fakehost", CLog::kNotice, text);
}

/// The wrapped format's file extension as the log shows it: "vst" and "vst3" name one file.
std::string FileExtension(std::string_view extension)
{
    return extension == "vst" ? std::string("vst3") : std::string(extension);
}

// The stat call rules out directories, which fopen on Linux can open for reading. Opening the file
// then shows what stat does not: that this process may read it.
bool IsReadableFile(const std::string& path)
{
    struct stat status{};
    if (path.empty() || stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

void LogBundleInfo(const std::string& extension)
{
    Notice(kRule);
    Notice("###########   Bundle Info   ############");
    Notice(kRule);
    Notice(std::string("## Bundle id           : ") + kAaxBundleId);
    Notice(std::string("## AAX Wrapper Version : ") + kWrapperVersion);
    Notice(std::string("## VST Plugin          : ") + VST_PLUGIN_NAME);
    Notice("## File extension      : " + extension);
    // The cast prints the ID as an unsigned number, the form PassesIdentityCheck also uses for it.
    Notice("## AAX Unique ID       : " + std::to_string(static_cast<uint32_t>(cWrapper_ProductID)));
    Notice(std::string("## Git Revision        : ") + kGitRevision);
    Notice(kRule);
}

// Changes only ASCII A to Z, so the result does not depend on the locale and the bytes of UTF-8
// characters stay intact.
std::string LowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}
} // namespace

// The order is the priority, because ChoosePluginPath takes the first readable entry: the resource
// lookup's hit, the program folder, then the user, local and system VST3 folders. A folder that
// cannot be resolved or is empty adds nothing, so the list may come back empty.
std::vector<std::string> BuildCandidateList(const KnownFolderLookup& findFolder)
{
    std::vector<std::string> candidates;
    std::string folder;
    if (Resources::GetInstance().FindLibrary(kHostedModulePath, folder, false))
        candidates.push_back(folder + kHostedModulePath);
    std::string programFiles;
    if (findFolder(platform::KnownFolder::ProgramFiles, programFiles) && !programFiles.empty())
        candidates.push_back(JoinPath({programFiles + "/Corvane/" + VST_PLUGIN_NAME, kHostedModulePath}));
    for (const platform::KnownFolder vst3 :
         {platform::KnownFolder::UserVst3, platform::KnownFolder::LocalVst3, platform::KnownFolder::SystemVst3})
    {
        std::string root;
        if (findFolder(vst3, root) && !root.empty())
            candidates.push_back(JoinPath({root, kHostedModulePath}));
    }
    return candidates;
}

// An empty result means that no candidate could be read; each miss before a hit leaves a warning
// with its path.
std::string ChoosePluginPath(const std::vector<std::string>& candidates)
{
    for (const std::string& candidate : candidates)
    {
        if (IsReadableFile(candidate))
            return candidate;
        CLog::GetInstance().Log("fakehost", CLog::kWarning, "VST file not found on ", candidate);
    }
    return {};
}

// Expects the configured extension, not the text from FileExtension: "vst" selects the VST2
// emulation here although the log shows it as "vst3". The comparison is exact, so "VST3" gives
// null, and the constructor then leaves the instance without a plug-in.
std::unique_ptr<IFakeHost> CreateFakeHost(std::string_view extension, IFakeHostOwner& owner, const std::string& path)
{
    if (extension == "vst3")
        return std::make_unique<CFakeHostVST3>(owner, path);
    if (extension == "vst")
        return std::make_unique<CFakeHostVST2>(owner, path);
    CLog::GetInstance().Log("fakehost", CLog::kError, "Extension not well defined \n[LOG] ## VST_PLUGIN_NAME = ",
                            VST_PLUGIN_NAME, "\n[LOG] ## file_extension = ", extension);
    return nullptr;
}

// Lowers the caller's vendor string in place, so the vendor comparison ignores ASCII case and the
// caller sees the changed text afterwards. A unique ID of 0 passes without comparison. Other IDs
// are compared as unsigned 32-bit values, so -1 matches a product ID of 4294967295.
bool PassesIdentityCheck(std::string& vendor, int32_t uniqueId)
{
    vendor = LowerCase(vendor);
    if (vendor != LowerCase(kVendorName))
    {
        CLog::GetInstance().Log("fakehost", CLog::kError, "WARNING !!! Plugins not enabled, coming from ", vendor);
        return false;
    }
    if (uniqueId == 0 || static_cast<uint32_t>(uniqueId) == static_cast<uint32_t>(cWrapper_ProductID))
        return true;
    CLog::GetInstance().Log("fakehost", CLog::kError,
                            "WARNING !!! AAX Plugins product ID different of VST unique id \n[LOG] ## VSTUniqueID = ",
                            uniqueId, "\n[LOG] ## cWrapper_ProductID = ", static_cast<uint32_t>(cWrapper_ProductID));
    return false;
}

AAX_IEffectParameters* BridgeHost_Parameters::Create()
{
    CLog::GetInstance().Log("parameters", CLog::kError, "BridgeHost_Parameters::Create");
    return new BridgeHost_Parameters;
}

BridgeHost_Parameters::BridgeHost_Parameters() : BridgeHost_Parameters(std::string_view(file_extension)) {}

BridgeHost_Parameters::BridgeHost_Parameters(std::string_view wrappedExtension)
{
    // The log is configured before anything else, so the bundle data and the search for the
    // plug-in are written under the settings from the file.
    if (std::string path; ReloadLogConfiguration(path))
        CLog::GetInstance().Log("fakehost", CLog::kInfo, "Config file : ", path);
    const std::string extension = FileExtension(wrappedExtension);
    LogBundleInfo(extension);
    const std::string path = ChoosePluginPath(BuildCandidateList());
    // The emulation receives this object as its owner while the constructor is still running;
    // mFakeHost is not set until the emulation's own constructor has returned.
    mFakeHost = CreateFakeHost(wrappedExtension, *this, path);
    if (mFakeHost == nullptr)
    {
        CLog::GetInstance().Log("fakehost", CLog::kError, "Fakehost null.");
        return;
    }
    std::string vendor = mFakeHost->GetVendor();
    const int32_t uniqueId = mFakeHost->GetUniqueID();
    Notice("###########   Plugins Info   ###########");
    Notice("## Vendor   : " + vendor);
    Notice("## Version  : " + mFakeHost->GetVersion());
    Notice("## Unique ID: " + std::to_string(uniqueId));
    Notice(kRule);
    // Init waits for the identity check: a rejected plug-in is destroyed without Init or Quit and
    // is not published.
    if (PassesIdentityCheck(vendor, uniqueId))
    {
        mFakeHost->Init();
        // Stored after Init with release order, so a thread that loads the pointer with acquire
        // order also sees the initialised emulation.
        mActiveHost.store(mFakeHost.get(), std::memory_order_release);
    }
    else
        mFakeHost.reset();
}

// Uses the emulation the given maker returns, with no file search and no identity check. The maker
// runs in the initialiser list, when members declared after mFakeHost are not constructed yet, so
// it should do no more with the owner than pass it on.
BridgeHost_Parameters::BridgeHost_Parameters(const FakeHostMaker& make) : mFakeHost(make(*this))
{
    if (mFakeHost != nullptr)
        mFakeHost->Init();
    mActiveHost.store(mFakeHost.get(), std::memory_order_release);
}

BridgeHost_Parameters::~BridgeHost_Parameters()
{
    CLOG("parameters", CLog::kInfo);
    // Withdrawn before Quit, so a later load of the pointer yields null and not an emulation that
    // is shutting down.
    mActiveHost.store(nullptr, std::memory_order_release);
    if (mFakeHost != nullptr)
    {
        mFakeHost->Quit();
        CLOG("parameters", CLog::kInfo, " QUIT OK");
        mFakeHost.reset();
        CLOG("parameters", CLog::kInfo, " DELETE  OK");
        CLOG("parameters", CLog::kInfo, " NULL  OK");
    }
}

namespace
{
// Header plus one 4-byte length: the size of a saved state that holds no plug-in data, and the
// smallest that SetChunk accepts.
constexpr uint32_t kEmptyStateChunkSize = AAX_ChunkHeaderSize + 4;

/// The hosted index a decimal parameter id names.
bool ParseIndex(std::string_view id, int32_t& index)
{
    // The whole text has to be a number that fits: "12" gives 12, while "", "12a" and "-3" are
    // refused. The output may already be overwritten when the result is false, as "-3" shows.
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), index);
    return error == std::errc() && end == id.data() + id.size() && index >= 0;
}

void LogChunk(const char* operation, const char* way, AAX_CTypeID id, int32_t size)
{
    CLog::GetInstance().Log("parameters", CLog::kInfo, "BridgeHost_Parameters::", operation, way,
                            static_cast<uint32_t>(id), " size = ", size);
}
} // namespace

AAX_Result BridgeHost_Parameters::EffectInit()
{
    // Added before the check for an emulation, so an instance without a plug-in still has its
    // master bypass.
    auto* bypass = new AAX_CParameter<bool>(kMasterBypassID, "Master Bypass", false, AAX_CBinaryTaperDelegate<bool>(),
                                            AAX_CBinaryDisplayDelegate<bool>("bypass", "on"), true);
    bypass->SetNumberOfSteps(2);
    bypass->SetType(AAX_eParameterType_Discrete);
    mParameterManager.AddParameter(bypass);
    // Packet 0 feeds the component's data port 0, where ProcessInstance reads the bypass.
    mPacketDispatcher.RegisterPacket(kMasterBypassID, 0);

    IFakeHost* host = GetFakeHost();
    if (host == nullptr)
        return AAX_SUCCESS;
    const int32_t count = host->GetParameterCount();
    for (int32_t index = 0; index < count; ++index)
    {
        std::string name;
        float value = 0.0f;
        bool automatable = false;
        // A parameter the emulation cannot describe is skipped without renumbering: if index 1 of
        // three fails, the IDs are "0" and "2", and each ID still names its hosted index.
        if (!host->GetParameterInfo(index, name, value, automatable))
            continue;
        auto* parameter = new AAX_CParameter<float>(std::to_string(index), name, value,
                                                    AAX_CLinearTaperDelegate<float>(0.0f, 1.0f),
                                                    AAX_CNumberDisplayDelegate<float, 2, 0>(), automatable);
        parameter->SetNumberOfSteps(50);
        // Copied first, so the log line does not need the parameter object after it has been
        // handed to the manager.
        const std::string id = parameter->Identifier();
        if (mParameterManager.AddParameter(parameter))
            CLog::GetInstance().Log("parameters", CLog::kDebug, "BridgeHost_Parameters::EffectInit Add Parameter id:", id,
                                    " name:", name, " value:", value, " uid=", id);
    }
    // Runs after the parameters are registered, so a change reported during Setup can find its ID.
    host->Setup();
    return AAX_SUCCESS;
}

// Passes a host-side change on to the hosted plug-in, keeps the two bypass parameters in step and
// then finishes with the base class, whichever branch was taken.
AAX_Result BridgeHost_Parameters::UpdateParameterNormalizedValue(AAX_CParamID id, double value,
                                                                 AAX_EUpdateSource source)
{
    // A string_view must not be built from a null char pointer, so a null ID becomes an empty
    // name, which ParseIndex refuses.
    const std::string_view name = id != nullptr ? std::string_view(id) : std::string_view();
    IFakeHost* host = GetFakeHost();
    const bool masterBypass = name == kMasterBypassID;
    if (host != nullptr && !masterBypass)
    {
        // A value that came from the plug-in's own editor is already known there; sending it back
        // would only echo it.
        if (!IsNotEditing())
            CLog::GetInstance().Log("parameters", CLog::kDebug, "BridgeHost_Parameters::UpdateParameterNormalizedValue",
                                    " Parameter ", name, " was changed from GUI: no need to process it.");
        else if (int32_t index = 0; ParseIndex(name, index))
        {
            std::string title;
            float current = 0.0f;
            bool automatable = false;
            // Differences up to 0.000001 count as unchanged, which absorbs float rounding: 0.1
            // held as a float is about 0.0000000015 off the double, so it is not sent again. A
            // current value of exactly -1 also blocks the update.
            if (host->GetParameterInfo(index, title, current, automatable) && std::abs(value - current) > 0.000001 &&
                current != -1.0f)
            {
                CLog::GetInstance().Log("parameters", CLog::kDebug, "BridgeHost_Parameters::UpdateParameterNormalizedValue",
                                        " Update parameter ", title, " from ", current, " to ", value);
                host->SetParameter(index, value);
                host->AddInputChangeForProcessing(index, value);
            }
        }
    }
    // Links the bypasses in both directions when the plug-in has its own. With a hosted bypass at
    // index 7, a change to it sets the master bypass through the base class, and a change to the
    // master is written to index 7 of the emulation.
    if (host != nullptr && host->GetBypassParameterIndex() != -1)
    {
        if (name == host->GetBypassParameterID())
            AAX_CEffectParameters::SetParameterNormalizedValue(kMasterBypassID, value);
        else if (masterBypass)
        {
            host->SetParameter(host->GetBypassParameterIndex(), value);
            host->AddInputChangeForProcessing(host->GetBypassParameterIndex(), value);
        }
    }
    const AAX_Result result = AAX_CEffectParameters::UpdateParameterNormalizedValue(id, value, source);
    if (result != AAX_SUCCESS)
        AAX_CHostServices::HandleAssertFailure("bridgehost/src/BridgeHost_Parameters", __LINE__, "result == 0");
    return result;
}

// Takes over titles that the plug-in has changed since EffectInit. A changed automatable flag is
// only logged, and the registered parameter keeps its old one.
void BridgeHost_Parameters::RefreshParameterTitles()
{
    IFakeHost* host = GetFakeHost();
    if (host == nullptr)
        return;
    const int32_t count = host->GetParameterCount();
    for (int32_t index = 0; index < count; ++index)
    {
        std::string title;
        float value = 0.0f;
        bool automatable = false;
        if (!host->GetParameterInfo(index, title, value, automatable))
            continue;
        // Locked for one parameter at a time and only after GetParameterInfo has returned, so the
        // emulation is not queried with the mutex held.
        const std::lock_guard<std::mutex> lock(ValuesMutex());
        AAX_IParameter* parameter = mParameterManager.GetParameterByID(std::to_string(index).c_str());
        if (parameter == nullptr)
            continue;
        if (parameter->Name() != title)
            parameter->SetName(title);
        if (parameter->Automatable() != automatable)
            CLog::GetInstance().Log("parameters", CLog::kError, "Can't change status of parameter ", title, " from ",
                                    parameter->Automatable() ? "automatable" : "non automatable", " to ",
                                    automatable ? "automatable" : "non automatable");
    }
}


AAX_Result BridgeHost_Parameters::GetNumberOfChunks(int32_t* count) const
{
    if (count == nullptr)
        return AAX_ERROR_INVALID_ARGUMENT;
    *count = 2;
    return AAX_SUCCESS;
}

// Index 0 is the AAX controls chunk and index 1 the hosted state, in line with the count of 2
// above. Another index, such as 2, writes 0 and returns an error.
AAX_Result BridgeHost_Parameters::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) const
{
    if (id == nullptr)
        return AAX_ERROR_INVALID_ARGUMENT;
    *id = index == 0 ? AAX_ControlsChunkID : index == 1 ? cWrapper_ProductID : 0;
    return *id != 0 ? AAX_SUCCESS : AAX_ERROR_INVALID_CHUNK_INDEX;
}

AAX_Result BridgeHost_Parameters::GetChunkSize(AAX_CTypeID id, uint32_t* size) const
{
    if (id != cWrapper_ProductID)
        return AAX_CEffectParameters::GetChunkSize(id, size);
    if (size == nullptr)
        return AAX_ERROR_INVALID_ARGUMENT;
    // GetState with a null buffer serves as a size query. If it fails, or there is no plug-in, the
    // size of an empty state is reported.
    uint32_t chunkSize = kEmptyStateChunkSize;
    if (IFakeHost* host = GetFakeHost(); host != nullptr && !host->GetState(chunkSize, nullptr, 0))
        chunkSize = kEmptyStateChunkSize;
    // Remembered because GetChunk is not told how large a record the host has allocated from this
    // answer.
    mLastStateChunkSize = chunkSize;
    *size = chunkSize;
    return AAX_SUCCESS;
}

AAX_Result BridgeHost_Parameters::GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) const
{
    if (chunk == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    LogChunk("GetChunk", " IN ", id, chunk->fSize);
    if (id != AAX_ControlsChunkID && id != cWrapper_ProductID)
        return AAX_ERROR_INVALID_CHUNK_ID;
    if (id == AAX_ControlsChunkID)
        return AAX_CEffectParameters::GetChunk(id, chunk);
    // The record holds what GetChunkSize reported: the header, then that many data bytes.
    const uint32_t capacity = mLastStateChunkSize;
    // Anything smaller could not hold the length field, and the unsigned subtraction of the header
    // size below could wrap around to a huge limit.
    if (capacity < kEmptyStateChunkSize)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    uint32_t size = kEmptyStateChunkSize;
    IFakeHost* host = GetFakeHost();
    // A zero length field with the default size forms the empty state that SetChunk recognises.
    if (host == nullptr)
        std::memset(chunk->fData, 0, 4);
    else if (!host->GetState(size, chunk->fData, capacity - AAX_ChunkHeaderSize))
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    chunk->fSize = static_cast<int32_t>(size);
    chunk->fChunkID = id;
    LogChunk("GetChunk", " OUT ", id, chunk->fSize);
    return AAX_SUCCESS;
}

// Keeps mRestoring raised for the whole call, whichever chunk arrives, so that the audio callback
// stays silent meanwhile. Every path runs to the single exit that clears the flag; an early return
// would leave the instance silent.
AAX_Result BridgeHost_Parameters::SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk)
{
    mRestoring.store(true, std::memory_order_release);
    AAX_Result result = AAX_SUCCESS;
    if (chunk == nullptr)
        result = AAX_ERROR_NULL_OBJECT;
    else
    {
        LogChunk("SetChunk", " IN ", id, chunk->fSize);
        if (id != cWrapper_ProductID)
            result = AAX_CEffectParameters::SetChunk(id, chunk);
        else if (chunk->fSize < static_cast<int32_t>(kEmptyStateChunkSize))
        {
            // The size is compared as a signed number, so a negative one is refused too. Beyond
            // this check at least 4 data bytes are declared, enough for the length read below.
            CLog::GetInstance().Log("parameters", CLog::kError, "Hosted-state chunk of ", chunk->fSize,
                                    " bytes refused, nothing changed");
            result = AAX_ERROR_INCORRECT_CHUNK_SIZE;
        }
        else if (IFakeHost* host = GetFakeHost())
        {
            // Reached only with an emulation present; without one the chunk is ignored and the
            // restore reports success.
            uint32_t length = 0;
            std::memcpy(&length, chunk->fData, 4);
            // An empty state (a session saved without hosted plug-in) still goes to the plug-in; its
            // refusal of nothing is no failed restore.
            const bool empty = length == 0 && chunk->fSize == static_cast<int32_t>(kEmptyStateChunkSize);
            if (!host->SetState(static_cast<uint32_t>(chunk->fSize), chunk->fData) && !empty)
                result = AAX_ERROR_INCORRECT_CHUNK_SIZE;
            if (result == AAX_SUCCESS)
                LogChunk("SetChunk", " OUT ", id, chunk->fSize);
        }
    }
    mRestoring.store(false, std::memory_order_release);
    return result;
}

AAX_Result BridgeHost_Parameters::NotificationReceived(AAX_CTypeID type, const void*, uint32_t)
{
    IFakeHost* host = GetFakeHost();
    if (host != nullptr && type == AAX_eNotificationEvent_EnteringOfflineMode)
        host->SetOfflineMode(1);
    else if (host != nullptr && type == AAX_eNotificationEvent_ExitingOfflineMode)
        host->SetOfflineMode(0);
    return AAX_SUCCESS;
}

// Prepares a private data block of the context. Every field is zeroed, and field 10 also receives
// the pointer back to this object that ProcessInstance follows; the const_cast is needed because
// the method is const while the block stores a non-const pointer.
AAX_Result BridgeHost_Parameters::ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t dataSize) const
{
    CLog::GetInstance().Log("parameters", CLog::kInfo, "BridgeHost_Parameters::ResetFieldData");
    if (data == nullptr)
        return AAX_SUCCESS;
    std::memset(data, 0, dataSize);
    if (field != 10)
        return AAX_SUCCESS;
    // Any other size is the host's fault; the pointer still goes into a block that holds it.
    if (dataSize != sizeof(BridgeHost_PrivateData))
        AAX_CHostServices::HandleAssertFailure("bridgehost/src/BridgeHost_Parameters", __LINE__,
                                               "iDataSize == sizeof(BridgeHost_PrivateData)");
    // A block too small for the pointer stays zeroed; a larger one is reported above but still
    // filled.
    if (dataSize < sizeof(BridgeHost_PrivateData))
        return AAX_SUCCESS;
    static_cast<BridgeHost_PrivateData*>(data)->mParameters = const_cast<BridgeHost_Parameters*>(this);
    return AAX_SUCCESS;
}

// Forwards to the base class by its qualified name, as the two methods below do. An unqualified
// call could convert the char pointer back to std::string and end up here again.
void BridgeHost_Parameters::TouchParameter(const std::string& id)
{
    AAX_CEffectParameters::TouchParameter(id.c_str());
}

void BridgeHost_Parameters::ReleaseParameter(const std::string& id)
{
    AAX_CEffectParameters::ReleaseParameter(id.c_str());
}

platform::aax::AAX_Result BridgeHost_Parameters::SetParameterNormalizedValue(const std::string& id, double value)
{
    return AAX_CEffectParameters::SetParameterNormalizedValue(id.c_str(), value);
}

} // namespace Corvane::BridgeHost
