#pragma once

#include "basictools/common/Singleton.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace Corvane
{

/// The process-wide lookup of data files and run-time libraries.
///
/// A relative file name is tried under the current resources folder (set once the plug-in
/// knows where its skin lives), then under each resource root in order; the first existing
/// path wins. The roots derive from the module file that contains this code - the plug-in
/// module, or hammerCore's own file inside hammerCore - and from the maker's folder under the
/// ProgramData known folder. For a module /X/Y/Z/M.so they are, in order:
///   /X/Y/Z/, /X/Y/Z/resources/, /X/Y/resources/, /X/Y/, "" (the current directory),
///   /X/data/resources/ (a developer's working copy), <ProgramData>/Corvane/<product>/ and
///   <ProgramData>/Corvane/<product>/resources/.
///
/// Data files may come from the current directory; libraries never do: FindLibrary and the
/// shared-library search consider absolute folders only (a library picked up from wherever a
/// host happens to run would be foreign code in the host's process).
///
/// Every message goes to the log category "description".
class Resources : public CSingleton<Resources>
{
public:
    /// The lookup of the module that contains this code (the singleton's constructor).
    Resources();
    /// A lookup for the module file `modulePath`, as if the code ran from there (used by
    /// tools that inspect an install tree, and by tests).
    explicit Resources(const std::string& modulePath);
    virtual ~Resources();

    /// Looks `name` up. An absolute name is only checked for existence (out folder ""). A
    /// relative name is tried under the resources folder, then under every root; the folder it
    /// was found in (ending with '/', or "" for the current directory) goes to `outFolder`,
    /// which stays unchanged when nothing is found. Misses are logged as warnings when
    /// `warnIfMissing`, else as info.
    bool FindFile(const std::string& name, std::string& outFolder, bool warnIfMissing = true);

    /// FindFile for a run-time library: only absolute candidates count (the resources folder
    /// when it is absolute, the roots except the current directory), so the result is always
    /// a full path once `outFolder` and `name` are joined. A copy that exists only relative to
    /// the current directory is refused with an error in the log.
    bool FindLibrary(const std::string& name, std::string& outFolder, bool warnIfMissing = true);

    /// Computes the roots once (thread-safe).
    void EnsurePathsInitialized();

    /// Puts `folder` at the front of the roots (once) and makes it the resources folder.
    void AddNewResourcesPath(const std::string& folder);

    /// Sets the resources folder ('/' appended when missing; "" stays "").
    void SetResourcesFolder(const std::string& folder);
    /// The resources folder; logs an error while it is not set yet.
    std::string GetResourcesFolder() const;

    /// The machine-wide application data folder (ProgramData known folder, no trailing '/').
    /// Looked up when the lookup is made, except that a relocation of the known folders
    /// (TESSARO_KNOWN_FOLDERS_ROOT) holds whenever it is set, also when set later.
    std::string GetProgramDataFolder() const;
    /// The module file's name without folder and extension.
    const std::string& GetProductName() const noexcept { return mProductName; }
    /// Full path of the module file the roots derive from.
    const std::string& GetModulePath() const noexcept { return mModulePath; }
    /// A copy of the roots, computing them first.
    std::vector<std::string> GetRoots();

    /// The maker's shared folder: /X/data/Shared/ beside a working copy, else
    /// <ProgramData>/Corvane/Shared/. Throws std::runtime_error when neither exists.
    std::string GetSharedFolderPath() const;
    /// Folder (no trailing '/') of "x64/<name>.so" in the shared libraries folder, searched
    /// in absolute candidates only. Throws std::runtime_error when it is not found.
    std::string GetSharedLibraryFolder(const std::string& name) const;
    /// GetSharedLibraryFolder(name) + "/" + name + ".so".
    std::string GetSharedLibraryPath(const std::string& name) const;
    /// GetSharedFolderPath() + "/images/qm8_images/packs".
    std::string GetPacksImagesFolder() const;

private:
    struct Candidates
    {
        std::string resourcesFolder;
        std::vector<std::string> roots;
    };
    Candidates SnapshotCandidates();
    bool FindFileIn(const std::string& name, std::string& outFolder, bool warnIfMissing, bool librariesOnly);
    std::vector<std::string> ComputeRoots(std::vector<std::string>& notices) const;
    /// The roots that derive from the ProgramData folder, in their order.
    std::vector<std::string> ProductDataRoots() const;
    /// The roots in their order: mRoots followed by the product data roots it lacks. The
    /// caller holds mMutex.
    std::vector<std::string> RootsLocked() const;

    std::string mProgramDataFolder;
    std::string mModulePath;
    std::string mProductName;
    std::vector<std::string> mRoots; ///< every root but the product data roots (ProductDataRoots)
    std::string mResourcesFolder;
    mutable std::mutex mMutex; ///< guards mRoots and mResourcesFolder
    std::atomic<bool> mRootsComputed{false};
};


/// The singleton's shared folder (Corvane::Resources::GetSharedFolderPath).
std::string GetSharedFolderPath();
/// The singleton's shared folder, or <ProgramData>/Corvane/Shared (maybe not made yet) when
/// none exists.
std::string GetSharedFolderPathOrDefault();
/// The singleton's shared libraries folder for `name` (Corvane::Resources::GetSharedLibraryFolder).
std::string GetSharedLibraryFolder(const std::string& name);
/// The singleton's full path of the shared library `name` (Corvane::Resources::GetSharedLibraryPath).
std::string GetSharedLibraryPath(const std::string& name);
/// The singleton's packs image folder (Corvane::Resources::GetPacksImagesFolder).
std::string GetPacksImagesFolder();

/// Steps out of a "data" folder: with F the folder of `path`, when F's last component is
/// exactly "data", `outFolder` = the folder above F and the result is true; otherwise
/// `outFolder` = F and the result is false.
bool ResolveDataFolder(const std::string& path, std::string& outFolder);

/// Full path of the module file (shared library or executable) that contains this code; ""
/// on failure, with the reason on standard error (the logger may not be configured yet).
std::string GetDyLibFullPath();
/// Full path of the module file whose code or data holds `address` (GetDyLibFullPath asks for
/// its own); empty, with the failing step printed on standard error, when there is none.
std::string GetModuleFullPathOf(const void* address);
/// Full path of the host executable; "" on failure (reported on standard error).
std::string GetHostFullPath();

} // namespace Corvane
