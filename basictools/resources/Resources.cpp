/*
 * Finds the folder that holds a given data file or library, working from the module's own
 * location, the resources folder and ProgramData. The constructor fixes the module path and
 * product name; the roots are computed on first use by EnsurePathsInitialized, and RootsLocked
 * appends the product data roots at each look-up. FindFile and FindLibrary share FindFileIn, which
 * works on a snapshot taken under mMutex, so its file queries and log messages run without the
 * lock. The Shared folder methods do not use the roots: they build their own candidates and throw
 * when none is usable. The free functions forward to the singleton, split a path, or ask the
 * platform layer for module and executable paths.
 */
#include "basictools/resources/Resources.h"

#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "platform/linux/KnownFolders.h"
#include "platform/linux/ModulePath.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace Corvane
{

namespace
{
constexpr const char* kCategory = "description";
// GetSharedFolderPathOrDefault spells this folder name out in its own literal, so the two must
// change together.
constexpr const char* kMakerFolder = "Corvane";
constexpr const char* kLibraryFolder = "x64";
constexpr const char* kLibraryExtension = ".so";

/// A file-status query succeeds (files and folders alike).
bool Exists(const std::string& path)
{
    // stat follows symbolic links, so a link whose target is gone counts as missing.
    struct stat status{};
    return !path.empty() && stat(path.c_str(), &status) == 0;
}

// An empty folder must stay empty: a '/' added to it would turn "not set" into the root of the
// file system.
std::string WithTrailingSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// For example "/X/Y/Z/Sonarium 3.so" is reduced to "Sonarium 3" and then mapped to "Sonarium 4",
// so both modules share one ProgramData folder.
std::string ProductNameOf(const std::string& modulePath)
{
    std::string name = RemoveFileExtension(GetFileNameFromPath(modulePath));
    // The product shipped under its former name keeps using the current product's data.
    if (name == "Sonarium 3")
        name = "Sonarium 4";
    return name;
}
} // namespace

Resources::Resources() : Resources(GetDyLibFullPath())
{
}

Resources::Resources(const std::string& modulePath) : mModulePath(modulePath)
{
    CLog& log = CLog::GetInstance();

    std::string programData;
    const bool found = GetKnownFolderPath(KnownFolder::ProgramData, programData);
    log.Log(kCategory, CLog::kInfo, "[CONF] ProgramData Path : ", programData);
    // A missing ProgramData folder is only logged; construction goes on, and the roots beside the
    // module stay usable.
    if (!found)
        log.Log(kCategory, CLog::kError, "[CONF] ProgramData not found - Path : ", programData);
    // Later joins add their own separators, so all trailing slashes go: "/srv/data//" becomes
    // "/srv/data".
    while (!programData.empty() && programData.back() == '/')
        programData.pop_back();
    mProgramDataFolder = programData;

    log.Log(kCategory, CLog::kNotice, "[CONF] GetDyLibFullPath filename:", mModulePath);
    if (mModulePath.empty())
    {
        log.Log(kCategory, CLog::kNotice, "[CONF] DyLibFullPath not found - Path : ");
    }
    else
    {
        mProductName = ProductNameOf(mModulePath);
        log.Log(kCategory, CLog::kNotice, "[CONF] productname:", mProductName);
    }
}

Resources::~Resources() = default;

// The relocation is asked for at each call and wins over the folder stored by the constructor,
// which is why callers use this method and not mProgramDataFolder.
std::string Resources::GetProgramDataFolder() const
{
    std::string relocated;
    if (platform::FindRelocatedKnownFolder(KnownFolder::ProgramData, relocated))
        return relocated;
    return mProgramDataFolder;
}

std::vector<std::string> Resources::ProductDataRoots() const
{
    const std::string productFolder = JoinPath({GetProgramDataFolder(), kMakerFolder, mProductName}) + "/";
    return {productFolder, productFolder + "resources/"};
}

// Runs while EnsurePathsInitialized holds mMutex, so it must neither lock nor log; its messages go
// into notices for the caller to print after unlocking.
std::vector<std::string> Resources::ComputeRoots(std::vector<std::string>& notices) const
{
    const std::string moduleFolder = GetFolderFromPath(mModulePath) + "/";
    const std::string aboveModuleFolder = GetFolderFromPath(moduleFolder);
    const std::string workingCopy =
        GetFolderFromPath(GetFolderFromPath(GetFolderFromPath(mModulePath))) + "/data/resources/";

    notices.push_back("[CONF] Get Current Binary Folder absolute path:" + moduleFolder);
    notices.push_back("[CONF] Get Working copy resources folder:" + workingCopy);
    notices.push_back("[CONF] Get Program Data Product Absolute path:" + ProductDataRoots().front());

    // The product data roots are added at each look-up (RootsLocked): they follow the
    // ProgramData folder.
    return {
        moduleFolder,
        moduleFolder + "resources/",
        aboveModuleFolder + "/resources/",
        aboveModuleFolder + "/",
        std::string(), // the current directory: allowed for data files only
        workingCopy,
    };
}

// A product root that AddNewResourcesPath has already put into mRoots keeps its place there and is
// not appended again. The comparison is by exact text, so it relies on each root ending with '/'.
std::vector<std::string> Resources::RootsLocked() const
{
    std::vector<std::string> roots = mRoots;
    for (std::string& root : ProductDataRoots())
        if (std::find(roots.begin(), roots.end(), root) == roots.end())
            roots.push_back(std::move(root));
    return roots;
}

void Resources::EnsurePathsInitialized()
{
    // Fast path: this acquire load pairs with the release store below, so a thread that sees true
    // also sees the filled mRoots. The list can still change later through AddNewResourcesPath, so
    // readers need the mutex all the same.
    if (mRootsComputed.load(std::memory_order_acquire))
        return;
    std::vector<std::string> notices;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Another thread may have computed the roots while this one waited for the lock; computing
        // them again would discard folders added since. Relaxed is enough because the mutex
        // already orders the access.
        if (mRootsComputed.load(std::memory_order_relaxed))
            return;
        mRoots = ComputeRoots(notices);
        mRootsComputed.store(true, std::memory_order_release);
    }
    // Logged outside the lock: the logger may itself look files up while it is configured.
    for (const std::string& notice : notices)
        CLog::GetInstance().Log(kCategory, CLog::kNotice, notice);
}

std::vector<std::string> Resources::GetRoots()
{
    EnsurePathsInitialized();
    std::lock_guard<std::mutex> lock(mMutex);
    return RootsLocked();
}

Resources::Candidates Resources::SnapshotCandidates()
{
    // Must come before the lock: it takes mMutex itself, and std::mutex is not recursive.
    EnsurePathsInitialized();
    std::lock_guard<std::mutex> lock(mMutex);
    return Candidates{mResourcesFolder, RootsLocked()};
}

bool Resources::FindFile(const std::string& name, std::string& outFolder, bool warnIfMissing)
{
    return FindFileIn(name, outFolder, warnIfMissing, false);
}

bool Resources::FindLibrary(const std::string& name, std::string& outFolder, bool warnIfMissing)
{
    return FindFileIn(name, outFolder, warnIfMissing, true);
}

bool Resources::FindFileIn(const std::string& name, std::string& outFolder, bool warnIfMissing, bool librariesOnly)
{
    const Candidates candidates = SnapshotCandidates();
    CLog& log = CLog::GetInstance();
    const int missLevel = warnIfMissing ? CLog::kWarning : CLog::kInfo;

    if (IsAbsolutePath(name))
    {
        if (Exists(name))
        {
            // An empty folder keeps the rule that outFolder + name is the path that was found.
            outFolder.clear();
            return true;
        }
        log.Log(kCategory, missLevel, "[CONF] File not found: ", name);
        return false;
    }

    // With an empty resources folder the path below is the bare name, so a data file is first
    // tried in the current directory; a library look-up skips this step.
    if (!librariesOnly || IsAbsolutePath(candidates.resourcesFolder))
    {
        const std::string path = candidates.resourcesFolder + name;
        if (Exists(path))
        {
            outFolder = candidates.resourcesFolder;
            log.Log(kCategory, CLog::kInfo, "[CONF] File found on ", path);
            return true;
        }
    }

    std::string tried;
    for (const std::string& root : candidates.roots)
    {
        // Drops the "" root, and any relative folder a caller has added.
        if (librariesOnly && !IsAbsolutePath(root))
            continue;
        const std::string path = root + name;
        if (Exists(path))
        {
            outFolder = root;
            log.Log(kCategory, CLog::kInfo, "[CONF] File found on ", path);
            return true;
        }
        tried += path + "\n";
    }

    // Only explains the miss: the copy exists but is not returned. It is logged as an error
    // whatever warnIfMissing says.
    if (librariesOnly && Exists(name))
        log.Log(kCategory, CLog::kError, "[CONF] Refusing library ", name,
                " found relative to the current directory: libraries are loaded only from the product's folders");
    log.Log(kCategory, missLevel, "[CONF] File not found on ", tried);
    return false;
}

void Resources::AddNewResourcesPath(const std::string& folder)
{
    CLog::GetInstance().Log(kCategory, CLog::kInfo, "AddNewResourcesPath : ", folder);
    // The roots must exist before one is added, since the first computation assigns the whole of
    // mRoots and would wipe out the new entry.
    EnsurePathsInitialized();
    if (folder.empty())
        return;
    const std::string root = WithTrailingSlash(folder);

    std::lock_guard<std::mutex> lock(mMutex);
    // Erasing first moves a known root instead of duplicating it: adding "/b" to {"/a/", "/b/"}
    // gives {"/b/", "/a/"}.
    std::erase(mRoots, root);
    mRoots.insert(mRoots.begin(), root);
    mResourcesFolder = root;
}

// Unlike AddNewResourcesPath this leaves the roots alone, so the previous folder is no longer
// searched unless it is also a root.
void Resources::SetResourcesFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mResourcesFolder = WithTrailingSlash(folder);
}

std::string Resources::GetResourcesFolder() const
{
    std::string folder;
    {
        // The lock covers only the copy, so the error below is logged after it is released.
        std::lock_guard<std::mutex> lock(mMutex);
        folder = mResourcesFolder;
    }
    if (folder.empty())
        CLog::GetInstance().Log(kCategory, CLog::kError, "Resources Folder not yet defined");
    return folder;
}

std::string Resources::GetSharedFolderPath() const
{
    const std::string besideWorkingCopy =
        GetFolderFromPath(GetFolderFromPath(GetFolderFromPath(mModulePath))) + "/data/Shared/";
    if (Exists(besideWorkingCopy))
        return besideWorkingCopy;
    const std::string machineWide = JoinPath({GetProgramDataFolder(), kMakerFolder}) + "/Shared/";
    if (Exists(machineWide))
        return machineWide;
    throw std::runtime_error("ERROR : unable to find Shared folder");
}

std::string Resources::GetSharedLibraryFolder(const std::string& name) const
{
    // Read directly because empty is an ordinary case here, while GetResourcesFolder would log an
    // error for it.
    std::string resourcesFolder;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        resourcesFolder = mResourcesFolder;
    }
    const std::string file = JoinPath({kLibraryFolder, name}) + kLibraryExtension;
    const std::string installRoot = GetFolderFromPath(GetFolderFromPath(GetFolderFromPath(mModulePath)));

    // Order decides, the first absolute hit wins. For a module /X/Y/Z/M.so installRoot is /X, so
    // without a resources folder the first candidate is /X/data/Shared/x64/<name>.so. The "./"
    // entry is always relative, and so is the "../../Shared/" entry while the resources folder is
    // empty; if such a file exists it leads to the logged refusal below, never to a result.
    const std::string candidates[] = {
        resourcesFolder.empty() ? installRoot + "/data/Shared/" + file : resourcesFolder + "../Shared/" + file,
        "./" + name + kLibraryExtension,
        installRoot + "/Shared/" + file,
        installRoot + "/../../Shared/" + file,
        resourcesFolder + "../../Shared/" + file,
        JoinPath({GetProgramDataFolder(), kMakerFolder}) + "/Shared/" + file,
    };
    for (const std::string& candidate : candidates)
    {
        if (!Exists(candidate))
            continue;
        if (!IsAbsolutePath(candidate))
        {
            CLog::GetInstance().Log(kCategory, CLog::kError, "[CONF] Refusing library ", candidate,
                                    " relative to the current directory: libraries are loaded only from the "
                                    "product's folders");
            // A refusal does not end the search; a later absolute candidate can still be returned.
            continue;
        }
        return GetFolderFromPath(candidate);
    }
    throw std::runtime_error("ERROR : unable to find " + name + " folder");
}

std::string Resources::GetSharedLibraryPath(const std::string& name) const
{
    return JoinPath({GetSharedLibraryFolder(name), name}) + kLibraryExtension;
}

std::string Resources::GetPacksImagesFolder() const
{
    // The shared folder already ends with '/', so the result contains "//", which POSIX path
    // resolution treats as a single '/'.
    return GetSharedFolderPath() + "/images/qm8_images/packs";
}


std::string GetSharedFolderPath()
{
    return Corvane::Resources::GetInstance().GetSharedFolderPath();
}

std::string GetSharedFolderPathOrDefault()
{
    // Fetched outside the try block, so only a failed folder search turns into the default path.
    Resources& resources = Resources::GetInstance();
    try
    {
        return resources.GetSharedFolderPath();
    }
    catch (const std::exception&)
    {
        return resources.GetProgramDataFolder() + "/Corvane/Shared";
    }
}

std::string GetSharedLibraryFolder(const std::string& name)
{
    return Corvane::Resources::GetInstance().GetSharedLibraryFolder(name);
}

std::string GetSharedLibraryPath(const std::string& name)
{
    return Corvane::Resources::GetInstance().GetSharedLibraryPath(name);
}

std::string GetPacksImagesFolder()
{
    return Corvane::Resources::GetInstance().GetPacksImagesFolder();
}

bool ResolveDataFolder(const std::string& path, std::string& outFolder)
{
    // For example "/a/data/x.bin" gives "/a" and true, while "/a/mydata/x.bin" gives "/a/mydata"
    // and false.
    const std::string folder = GetFolderFromPath(path);
    if (GetFileNameFromPath(folder) == "data")
    {
        outFolder = GetFolderFromPath(folder);
        return true;
    }
    outFolder = folder;
    return false;
}

std::string GetModuleFullPathOf(const void* address)
{
    std::string error;
    platform::ModulePathFailure failure;
    std::string path = platform::GetModulePathOf(address, error, failure);
    // Printed, not logged: the logger may not be configured yet.
    if (failure.step == platform::ModulePathFailure::kNoModule)
        std::fprintf(stderr, "GetModuleHandle returned %d\n", failure.code);
    else if (failure.step == platform::ModulePathFailure::kNoFileName)
        std::fprintf(stderr, "GetModuleFileNameA returned %d\n", failure.code);
    NormalizeDriveLetter(path);
    return path;
}

std::string GetDyLibFullPath()
{
    // Its own address identifies the binary this code is linked into: inside a plug-in that is the
    // plug-in's file, not the host's executable, which GetHostFullPath reports.
    return GetModuleFullPathOf(reinterpret_cast<const void*>(&GetDyLibFullPath));
}

std::string GetHostFullPath()
{
    std::string path = platform::GetExecutablePath();
    if (path.empty())
        std::fprintf(stderr, "GetHostFullPath failed\n");
    return path;
}

} // namespace Corvane
