/*
 * Moves presets between memory and disk and works out the folders, links and side files around
 * them. A read parses the complete file or only its head, then brings the names into line with the
 * path, takes a factory preset's favourite mark from its side file, and applies repairs if asked.
 * Writes of a preset all pass through one routine, which serialises in memory, reads the result
 * back and compares it, so a failed check reaches the caller as a failure. The linked factory
 * library is process-wide state behind a mutex; it has to be recorded by the install step before
 * side files of bundled presets can be directed to the presets root.
 */
#include "jucecorvanelib/src/Preset/PresetFiles.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/Preset/PresetSlots.h"

#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/resources/WritableFolder.h"
#include "basictools/xml/AtomicFileWrite.h"

#include <cerrno>
#include <fstream>
#include <iomanip>
#include <limits>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

/// Located line on "preset" naming the public operation, whichever helper reports it.
#define PRESET_LOG(level, function, ...)                                                                     \
    CLog::GetInstance().Log("preset", (level), ::Corvane::LogDetail::BaseName(__FILE__), ":", __LINE__, " [", \
                            (function), "] ", __VA_ARGS__)

namespace Corvane::JuceCorvaneLib
{

namespace
{
// Guards `gReadBackHook`. Writers copy the hook while holding it and call the copy after releasing
// it.
std::mutex gHookMutex;
std::function<void(PresetData&)> gReadBackHook;

/// A path in quoted form: in double quotes, with '"' and '&' escaped by '&'.
std::string Quoted(const fs::path& path)
{
    // With '&' as the escape character, a path a"b&c is logged as "a&"b&&c", and backslashes stay
    // single.
    std::ostringstream text;
    text << std::quoted(path.string(), '"', '&');
    return text.str();
}

/// The folder part of a folder text: up to its last separator, backslashes as '/', without the
/// final '/', so that appending "/x" gives one separator.
std::string FolderPart(std::string text)
{
    // Separators are unified first so that the one search below finds either kind.
    for (char& c : text)
        if (c == '\\')
            c = '/';
    // "/opt/app/resources" gives "/opt/app", while "/opt/app/resources/" gives
    // "/opt/app/resources", because only the text from the last separator on is cut. A text
    // without a separator, or with its only one in front such as "/resources", gives an empty
    // result.
    const std::size_t slash = text.rfind('/');
    if (slash == std::string::npos)
        return {};
    text.erase(slash);
    return text;
}

/// Reads the whole file into `out`; throws when it cannot be opened or is larger than `cap`.
void ReadCappedFile(const fs::path& path, std::uintmax_t cap, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open the file");
    // The size is compared with the cap before the buffer is allocated, so an oversized file costs
    // no memory.
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error)
        throw std::runtime_error("cannot read the file size: " + error.message());
    if (size > cap)
        throw std::runtime_error("file of " + std::to_string(size) + " bytes is larger than the limit of " +
                                 std::to_string(cap) + " bytes");
    out.assign(static_cast<std::size_t>(size), '\0');
    in.read(out.data(), static_cast<std::streamsize>(size));
    // `gcount` is what really arrived. A file that shrank after its size was taken would otherwise
    // leave zero bytes at the end of `out`.
    out.resize(static_cast<std::size_t>(in.gcount()));
}

/// Parses a whole preset file into a fresh record. Throws on any fault.
PresetData ReadWholePreset(const fs::path& path)
{
    // The file is taken into memory in one go and parsed from there, so it is already closed when
    // parsing starts. That matters to callers that go on to replace the same path.
    std::string bytes;
    ReadCappedFile(path, kMaxPresetFileBytes, bytes);
    std::istringstream stream(std::move(bytes));
    PresetData preset;
    preset.ReadFromStream(stream);
    return preset;
}

/// errno of a write-permission check of the existing file `path`, by the effective ids (ACLs
/// and read-only mounts count, not only the mode bits); 0 when it is writable or absent.
int WriteAccessError(const fs::path& path)
{
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0)
        return 0;
    // An absent file counts as writable because the write is about to create it. Other codes, such
    // as EACCES or EROFS, go back to the caller for its message.
    return errno == ENOENT ? 0 : errno;
}

// Loops because `write` may accept only a part: if 4 of 10 bytes are taken, the next call starts
// at byte 4 with 6 left. An interrupted call is repeated. On false, `errno` still holds the cause,
// and the caller has to save it before its next system call.
bool WriteAllBytes(int fd, std::string_view content)
{
    while (!content.empty())
    {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

/// Serialises `preset`, writes it next to `path`, reads it back, compares, then renames it over
/// `path`; every failure of that road leaves `path` as it was. Where no file can be made beside
/// it (a read-only folder, a name too long for a temporary sibling) a writable `path` is
/// rewritten in place and checked the same way. A file that may not be written is not touched.
/// Failures are logged under the name `function`; the result is none on success, else the text
/// of the failure. The file-system check of a read (`fileSystemCheck`) quotes the path of its
/// notice and leaves the line of a file that cannot be opened to its caller, which throws.
std::optional<std::string> WriteVerified(const fs::path& path, PresetData& preset, const char* function,
                                         bool fileSystemCheck)
{
    // Held in a lambda because the notice belongs to the moment a file has been opened, which is a
    // different place for the temporary file, the failed write and the rewrite in place.
    const auto logOpened = [&] {
        CLog::GetInstance().Log("preset", CLog::kNotice, "save preset to file : ",
                                fileSystemCheck ? Quoted(path) : path.string());
    };
    // Returns the text that `WriteVerified` hands back as its failure. In a file-system check the
    // second line is left out, since the caller throws this text and the reader that catches it
    // logs it.
    const auto cannotOpen = [&](const std::string& reason) {
        PRESET_LOG(CLog::kError, function, "could not reopen preset for save for error checking permissions: ",
                   path.string());
        std::string what = "cannot open the file for writing: " + reason;
        if (!fileSystemCheck)
            PRESET_LOG(CLog::kError, function, "Failed to write data to ", Quoted(path), " with error : ", what);
        return what;
    };
    std::error_code error;
    const fs::path parent = path.parent_path();
    if (!parent.empty() && !fs::is_directory(parent, error))
    {
        // The folder is tested again after creation; if it is still no directory although no error
        // was reported, ENOTDIR supplies the text.
        fs::create_directories(parent, error);
        if (error || !fs::is_directory(parent, error))
            return cannotOpen(error ? error.message() : std::generic_category().message(ENOTDIR));
    }

    // The archive is complete in memory before the disk is touched, so a serialisation fault
    // cannot leave a half-written file. Writing also normalises `preset` (non-finite values become
    // 0, `metadata` follows the typed members), and the comparison further down relies on this: it
    // compares the file with the record as written, not as passed in.
    std::string content;
    try
    {
        std::ostringstream stream;
        preset.WriteToStream(stream);
        content = stream.str();
    }
    catch (const std::exception& e)
    {
        PRESET_LOG(CLog::kError, function, "Failed to write data to ", Quoted(path), " with error : ", e.what());
        return std::string(e.what());
    }
    catch (...)
    {
        PRESET_LOG(CLog::kError, function, "Failed to write data to ", Quoted(path));
        return std::string("the preset could not be written");
    }

    // This has to come before the temporary file. A rename over `path` needs permission on the
    // folder only, so without this test a write-protected preset would be replaced.
    if (const int denied = WriteAccessError(path))
        return cannotOpen(std::generic_category().message(denied));

    const std::string differs = "the file read back differs from the preset";
    // Decides whether the file at `writtenPath` holds `preset`. A file that cannot be parsed
    // counts the same as one that differs: both are logged and give false, and no exception
    // derived from parsing leaves the lambda. Messages name the final `path`, even while a
    // temporary file is examined.
    const auto check = [&](const std::string& writtenPath) {
        std::ifstream reopened(writtenPath, std::ios::binary);
        if (!reopened) // the read below then fails too and says why
            PRESET_LOG(CLog::kError, function, "could not reopen preset after save for error checking: ",
                       path.string());
        reopened.close();
        try
        {
            PresetData readBack = ReadWholePreset(writtenPath);
            std::function<void(PresetData&)> hook;
            {
                // The lock covers the copy only. The mutex is not recursive, so a hook that writes
                // a preset would block here if it were called with the lock held.
                std::lock_guard<std::mutex> lock(gHookMutex);
                hook = gReadBackHook;
            }
            if (hook) // called unlocked: it may write presets itself
                hook(readBack);
            // Parameter values are compared within 1e-5, so rounding in the text archive does not
            // count as a fault.
            if (!readBack.IsDifferentFrom(preset))
                return true;
            PRESET_LOG(CLog::kError, function, "error while writing preset ", preset.id.ToString());
        }
        catch (const std::exception& e)
        {
            PRESET_LOG(CLog::kError, function, "Failed to check for errors in file ", Quoted(path),
                       " with error : ", e.what());
        }
        catch (...)
        {
            PRESET_LOG(CLog::kError, function, "Failed to check for errors in file ", Quoted(path));
        }
        return false;
    };
    // Runs on the temporary file before it takes the place of `path`; a false result keeps the old
    // file.
    const auto verify = [&](const std::string& temporaryPath) {
        logOpened(); // the temporary file is the one opened for this write
        return check(temporaryPath);
    };

    // Only `kCreateFailed` goes on to the rewrite in place. The other failures return at once,
    // because a temporary file could be made there and the old file is still intact; rewriting it
    // directly would put that at risk.
    switch (WriteFileAtomically(path.string(), content, verify))
    {
    case AtomicWriteResult::kDone:
        return std::nullopt;
    case AtomicWriteResult::kCreateFailed:
        break; // in place, below
    case AtomicWriteResult::kWriteFailed:
        // Content that never fully reached the temporary file does not get as far as `verify`, so
        // the notice is written here instead.
        logOpened();
        PRESET_LOG(CLog::kError, function, "Failed to write data to ", Quoted(path),
                   " with error : the temporary file could not be written");
        return std::string("the temporary file could not be written");
    case AtomicWriteResult::kVerifyFailed:
        return differs; // logged by the check
    case AtomicWriteResult::kRenameFailed:
        PRESET_LOG(CLog::kError, function, "Failed to write data to ", Quoted(path),
                   " with error : the file could not be replaced");
        return std::string("the file could not be replaced");
    }

    // Refuses directories, pipes and devices before `open`, which could otherwise block on a pipe
    // or write into a device. `stat` follows links, so a link to a regular file passes. When
    // `stat` fails, for instance because nothing exists there, `open` decides.
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return cannotOpen("not a regular file");
    // O_TRUNC discards the old content at this point, so from here on a failure no longer leaves
    // the previous preset in place. The mode 0666 applies to a newly created file and is reduced
    // by the process's umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return cannotOpen(std::generic_category().message(errno));
    logOpened();
    bool written = WriteAllBytes(fd, content);
    // `errno` is saved at once because `fsync` and `close` may overwrite it. The first failure is
    // the one reported: `fsync` runs only after a full write, and an error of `close` counts only
    // if nothing failed before it.
    int writeError = written ? 0 : errno;
    if (written && ::fsync(fd) != 0)
    {
        written = false;
        writeError = errno;
    }
    if (::close(fd) != 0 && written)
    {
        written = false;
        writeError = errno;
    }
    if (!written)
    {
        const std::string what = std::generic_category().message(writeError);
        PRESET_LOG(CLog::kError, function, "Failed to write data to ", Quoted(path), " with error : ", what);
        return what;
    }
    // Here the check reads `path` itself, as there is no temporary copy. A mismatch is reported,
    // but the rewritten file stays.
    return check(path.string()) ? std::nullopt : std::optional<std::string>(differs);
}

// `what` is null when the thing caught was not a `std::exception` and so carries no text.
// `function` is the public reader's name, which the log line shows instead of this helper's.
void LogInvalidPreset(const char* function, const fs::path& path, const char* what)
{
    if (what)
        PRESET_LOG(CLog::kError, function, "Invalid preset : could not read data \"", Quoted(path),
                   "\" with error : ", what);
    else
        PRESET_LOG(CLog::kError, function, "Invalid preset : could not read data \"", Quoted(path), "\"");
}

// True means the save must be refused, and the reason has then been logged under the caller's
// name. It tests for empty texts only; whether they can serve as file names is decided when the
// path is built.
bool NamesMissing(const PresetDataId& id, const char* function)
{
    if (!id.name.empty() && !id.pack.empty())
        return false;
    PRESET_LOG(CLog::kError, function, "can not save a preset that has no pack nor preset name : ", id.ToString());
    return true;
}
} // namespace

// The hook receives the record read back and may alter it, which lets a test force a mismatch. It
// applies to preset writes of the whole process until it is replaced; an empty function removes
// it.
void SetPresetReadBackHookForTesting(std::function<void(PresetData&)> hook)
{
    std::lock_guard<std::mutex> lock(gHookMutex);
    gReadBackHook = std::move(hook);
}

// ---- Folders and paths ---------------------------------------------------------------------------

std::string GetPresetsFolder()
{
    // Only fetches the two folders; the choice between them is made by the overload, which can be
    // called with other folders.
    Resources& resources = Resources::GetInstance();
    return GetPresetsFolder(resources.GetResourcesFolder(), resources.GetProgramDataFolder());
}

// An existing folder wins, the one beside the resources before the one in the program data. For
// resources in "/opt/app/resources" the first candidate is "/opt/app/preset". If neither exists,
// the program data folder is preferred for creation. The result is empty when neither input yields
// a candidate, so callers have to expect that.
std::string GetPresetsFolder(const std::string& resourcesFolder, const std::string& programDataFolder)
{
    // Without a resources folder "beside the resources" would be the file-system root.
    const std::string beside = FolderPart(resourcesFolder);
    const std::string candidateA = beside.empty() ? std::string() : beside + "/preset";
    const std::string candidateB =
        programDataFolder.empty() ? std::string() : JoinPath({programDataFolder, kPresetsProgramDataSubfolder});

    std::error_code error;
    std::string result;
    if (!candidateA.empty() && fs::exists(candidateA, error))
        result = candidateA;
    else if (!candidateB.empty() && fs::exists(candidateB, error))
        result = candidateB;
    else
    {
        // A first run creates the folder where the product's own files go, not in the
        // installed resources; beside the resources only without a known data folder.
        result = !candidateB.empty() ? candidateB : candidateA;
        if (!result.empty())
        {
            // A failure is logged only. The path is returned all the same, and later writes into
            // it report their own errors.
            fs::create_directories(result, error);
            if (error)
                CLog::GetInstance().Log("description", CLog::kError, "[CONF] Cannot create presets folder ", result,
                                        " : ", error.message());
        }
    }
    CLog::GetInstance().Log("description", CLog::kInfo, "[CONF] Presets located on ", result);
    return result;
}

namespace
{
/// Copies each playlist folder of the library that the user's playlists never had; a marker file
/// beside them remembers the copy, so that a playlist the user deleted stays deleted. The copies
/// are the user's: writable, unlike the installed files.
bool InstallFactoryPlaylists(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    // A library without playlists is a normal case and counts as success.
    if (!fs::is_directory(from, error))
        return true;
    bool installed = true;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error))
    {
        const std::string name = entry.path().filename().string();
        // For a playlist folder "Live" the marker is ".Live.installed", next to the user's
        // playlists.
        const fs::path marker = to / ("." + name + ".installed");
        // Plain files are passed over, as is a playlist copied earlier or one whose name the user
        // already has. The user's own folder is thus not merged with the installed one.
        if (!entry.is_directory(error) || fs::exists(marker, error) || fs::exists(to / name, error))
            continue;
        fs::create_directories(to, error);
        fs::copy(entry.path(), to / name, fs::copy_options::recursive, error);
        if (!error)
            for (const fs::directory_entry& copied : fs::recursive_directory_iterator(to / name, error))
                fs::permissions(copied.path(), fs::perms::owner_write, fs::perm_options::add, error);
        // The recursive walk yields the contents but not the top folder itself, so that gets its
        // write permission separately.
        fs::permissions(to / name, fs::perms::owner_write, fs::perm_options::add, error);
        if (error)
        {
            CLog::GetInstance().Log("preset", CLog::kError, "Cannot copy the factory playlist ", name, " to ",
                                    to.generic_string(), ": ", error.message());
            installed = false;
            continue;
        }
        std::ofstream(marker) << name << "\n";
    }
    return installed;
}

/// The installed factory library's folder (canonical) and the presets root it was linked into:
/// the side files of its presets go to that root, never into the installed resources.
struct LinkedFactoryLibrary
{
    // Guards both paths, which are set together and must be read as a pair.
    std::mutex lock;
    fs::path library;
    fs::path presetsRoot;
};

// A function-local static is built on first use and its construction is thread-safe, so it is
// ready whatever the order in which other statics are initialised.
LinkedFactoryLibrary& GetLinkedFactoryLibrary()
{
    static LinkedFactoryLibrary linked;
    return linked;
}
} // namespace

// Makes the bundled library visible under the presets folder: links for the factory folder and the
// featured list, copies for the playlists. False means an empty argument, a missing library, or a
// link or playlist that could not be made. It is meant to be repeated on later starts: correct
// links are kept and stale ones are replaced.
bool InstallFactoryLibrary(const std::string& presetsFolder, const std::string& resourcesFolder)
{
    if (presetsFolder.empty() || resourcesFolder.empty())
        return false;
    const std::string instrument = GetProductInstrumentName();
    const fs::path library = fs::path(resourcesFolder) / kFactoryLibraryResourcesSubfolder / instrument;
    std::error_code error;
    if (!fs::is_directory(library / kFactoryFolderName, error))
    {
        CLog::GetInstance().Log("preset", CLog::kWarning, "No factory library in ", library.generic_string());
        return false;
    }
    {
        LinkedFactoryLibrary& linked = GetLinkedFactoryLibrary();
        const std::lock_guard<std::mutex> guard(linked.lock);
        // The parent is stored, one level above the instrument folder, because
        // `GetFactoryEditInfoPath` compares it with the folder that holds the instrument folders.
        // It is made canonical so that it can be compared with resolved paths. This is recorded
        // before the early return below, so it also holds when nothing gets linked.
        linked.library = fs::weakly_canonical(library.parent_path(), error);
        linked.presetsRoot = presetsFolder;
    }
    // The instances of one process start one after another here.
    static std::mutex installing;
    // Without this lock two instances could both find a link missing and both try to create it. It
    // is separate from the lock on the library paths, so lookups do not wait for the file work.
    const std::lock_guard<std::mutex> oneAtATime(installing);
    const fs::path own = fs::path(presetsFolder) / instrument;
    // A factory folder of the user's own (not a link) keeps the presets root as it is: the
    // bundle's library, its featured list and its playlist are not mixed into it.
    if (const fs::file_status status = fs::symlink_status(own / kFactoryFolderName, error);
        fs::exists(status) && !fs::is_symlink(status))
    {
        CLog::GetInstance().Log("preset", CLog::kNotice, "Factory library not linked, ",
                                (own / kFactoryFolderName).generic_string(), " is the user's own");
        return true;
    }
    fs::create_directories(own, error);
    bool linked = true;
    // The two entries are handled independently: a featured list of the user's own is left as it
    // is while the factory folder is still linked.
    for (const char* name : {kFactoryFolderName, "presets.featured.xml"})
    {
        const fs::path source = library / name;
        const fs::path link = own / name;
        if (!fs::exists(source, error))
            continue;
        // `symlink_status` looks at the link itself, not its target, so a link whose target has
        // gone is still recognised and replaced.
        const fs::file_status status = fs::symlink_status(link, error);
        if (fs::is_symlink(status))
        {
            // A link to exactly this source is kept. One that points elsewhere, for example to the
            // resources' former place, is removed and made again; `remove` deletes the link and
            // not what it points to.
            if (fs::read_symlink(link, error) == source)
                continue;
            fs::remove(link, error);
        }
        else if (fs::exists(status))
        {
            CLog::GetInstance().Log("preset", CLog::kNotice, "Factory list not linked, ", link.generic_string(),
                                    " is the user's own");
            continue;
        }
        fs::create_symlink(source, link, error);
        // Another process's instance may have made the same link meanwhile.
        std::error_code readError;
        if (error && fs::read_symlink(link, readError) != source)
        {
            CLog::GetInstance().Log("preset", CLog::kError, "Cannot link the factory library ", source.generic_string(),
                                    " to ", link.generic_string(), ": ", error.message());
            linked = false;
        }
    }
    // The playlist call stands on the left so that it runs even when a link failed; with `linked`
    // first, the short circuit would skip it.
    return InstallFactoryPlaylists(library / kPlaylistsFolderName, own / kPlaylistsFolderName) && linked;
}

// True for a path that ends up inside the bundled library, whether given directly or through the
// presets folder's link. Before `InstallFactoryLibrary` has recorded a library, the answer is
// false.
bool IsInInstalledFactoryLibrary(const fs::path& path)
{
    fs::path library;
    {
        LinkedFactoryLibrary& linked = GetLinkedFactoryLibrary();
        const std::lock_guard<std::mutex> guard(linked.lock);
        // Copied under the lock so that resolving the path, which touches the disk, happens
        // without it.
        library = linked.library;
    }
    // Resolved: the path usually reaches the library through the presets root's link.
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(path, error);
    return !library.empty() && !error && IsPathLexicallyUnder(resolved, library);
}

// The kind folder follows the argument `factory`, not `id.isFactory`; a caller that wants them to
// agree has to pass the member, as `SaveToFile` does. An empty result means the parts could not be
// joined below `root`, and the caller must not write.
std::optional<fs::path> GetSafePresetPath(const fs::path& root, const PresetDataId& id, bool factory)
{
    return JoinUnderRoot(root, {factory ? kFactoryFolderName : kUserFolderName, id.pack, id.name});
}

// Derives the side file from the last four names of the path. "/p/Inst/Factory/Bank/Lead" gives
// base "/p" and the side file "/p/FactoryEdit/Inst/Factory/Bank/Lead" plus the suffix. The path is
// split as text, so a preset reached through the factory link keeps the presets folder as its
// base.
std::optional<fs::path> GetFactoryEditInfoPath(const fs::path& presetPath)
{
    const fs::path name = presetPath.filename();
    const fs::path d1 = presetPath.parent_path();
    const fs::path d2 = d1.parent_path();
    const fs::path d3 = d2.parent_path();
    // All four names are needed. "/Factory/Bank/Lead" leaves "/" as the instrument folder, which
    // has no file name, so there is no side file.
    if (name.empty() || d1.filename().empty() || d2.filename().empty() || d3.filename().empty())
        return std::nullopt;
    const std::string d1Name = d1.filename().string();
    fs::path base = d3.parent_path();
    {
        LinkedFactoryLibrary& linked = GetLinkedFactoryLibrary();
        const std::lock_guard<std::mutex> guard(linked.lock);
        std::error_code error;
        // A path given directly into the bundled library would place the side file among the
        // installed resources; its base is exchanged for the presets root. Both ways to the same
        // preset therefore lead to the same side file.
        if (!linked.library.empty() && fs::weakly_canonical(base, error) == linked.library)
            base = linked.presetsRoot;
    }
    // The bank named by `kVintageFactoryBankName` is stored under "Factory"; other banks keep
    // their folder name. Reading and writing both come through here, so the exchange has to stay
    // the same for existing marks to be found.
    fs::path side = base / kFactoryEditFolderName / d3.filename() / d2.filename() /
                    (d1Name == kVintageFactoryBankName ? std::string(kFactoryFolderName) : d1Name);
    side /= name.string() + kFactoryEditSuffix;
    return side;
}

std::string GetDefaultPresetFilePath(const std::string& key)
{
    // Without a resources folder there is no side file (never the file-system root's /tmp).
    std::string name = "tmp/defaultpreset";
    // The key is appended only for an effect product and only if it can serve as a path component.
    // Key "A" then gives "tmp/defaultpresetA.pref"; otherwise the result is the common
    // "tmp/defaultpreset.pref".
    if (GetInstrumentInfo(kProductInstrumentId).category == kCategoryEffect && IsSafePathComponent(key))
        name += key;
    return GetWritableResourcesPath(name + ".pref");
}

// ---- Versions --------------------------------------------------------------------------------------

namespace
{
// Reads an optional '-' and the digits after it and ignores the rest: "12.3" gives 12, "-4b" gives
// -4. Text without leading digits, or a number outside the 32-bit range, gives 0, so 0 does not
// tell a real zero from a fault.
std::int32_t ReadSignedLeadingNumber(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && text.front() == '-')
    {
        negative = true;
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    bool digits = false;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            break;
        digits = true;
        value = value * 10 + (c - '0');
        // Tested after each digit, so the 64-bit value cannot overflow on a long text. The limit
        // is one above the maximum to let -2147483648 through; the positive 2147483648 is turned
        // down by the range test after the sign is applied.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            return 0;
    }
    if (!digits)
        return 0;
    value = negative ? -value : value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(value);
}
} // namespace

// The minor number is read from everything after the first dot and stops at the next one, so
// "1.12.3" gives (1, 12). Text without a dot, such as "5", gives (0, 0) without a warning.
std::pair<std::int32_t, std::int32_t> ParseMajorMinorVersion(const std::string& text)
{
    const std::size_t dot = text.find('.');
    if (text.empty() || dot == std::string::npos)
        return {0, 0};
    const std::string_view view(text);
    const std::pair<std::int32_t, std::int32_t> version{ReadSignedLeadingNumber(view.substr(0, dot)),
                                                        ReadSignedLeadingNumber(view.substr(dot + 1))};
    // Two zeros are what unreadable parts produce, hence the warning. A literal "0.0" is logged
    // too and returns the same pair.
    if (version.first == 0 && version.second == 0)
        CLog::GetInstance().Log("preset", CLog::kWarning, ::Corvane::LogDetail::BaseName(__FILE__), ":", __LINE__,
                                " [operator ()] Invalid version string : ", text);
    return version;
}

// Compares numbers, not text: "1.10" is greater than "1.9". Anything after the minor number is
// ignored, so neither of "1.2.5" and "1.2.1" is greater. Text that cannot be read counts as 0.0.
bool VersionAStrictlyGreaterThanVersionB(const std::string& a, const std::string& b)
{
    const auto versionA = ParseMajorMinorVersion(a);
    const auto versionB = ParseMajorMinorVersion(b);
    return versionA.first > versionB.first ||
           (versionA.first == versionB.first && versionA.second > versionB.second);
}

// The first version is set once, for factory presets only, and then kept; the last version is
// overwritten on each call with `stampLast`. Identities of other instruments are left alone.
void StampSonariumVersions(std::int32_t instrumentId, PresetDataId& id, bool stampLast)
{
    if (instrumentId != kHostMultiInstrumentId)
        return;
    if (id.isFactory && id.snVersionFirst.empty())
        id.snVersionFirst = kSonariumVersionText;
    if (stampLast)
        id.snVersionLast = kSonariumVersionText;
}

// ---- Reading -----------------------------------------------------------------------------------------

bool PresetData::ReadPresetFile(const fs::path& path, PresetData& preset, unsigned flags)
{
    {
        // A separate probe lets a file that cannot be opened get its own message instead of the
        // one for invalid content.
        std::ifstream probe(path, std::ios::binary);
        if (!probe)
        {
            PRESET_LOG(CLog::kError, "ReadPresetFile", "Could not read preset. File not found: ", Quoted(path));
            return false;
        }
    }
    try
    {
        // `preset` is replaced as soon as parsing succeeds. If the file-system check below then
        // throws, the result is false although `preset` already holds the new content, so callers
        // must go by the result.
        preset = ReadWholePreset(path);
        if (flags & kReadCheckFileSystem)
            CheckPresetDataAgainstFileSystem(path, preset.id);
        // The mark in the side file overrides the one in the preset file; without a readable side
        // file the latter stays.
        if (preset.id.isFactory)
            ReadFactoryEditInfo(path, preset.id);
        if (preset.id.instrumentVariation == -1)
            preset.UpdateVariationFromParameters();
        // The headers are rebuilt only when neither part has both an instrument and a version.
        // Part 1 with instrument 12 and no version, and part 2 with 0, triggers it; part 1 with
        // instrument 12 and version "1.2" prevents it, whatever part 2 holds.
        if (IsContainerInstrument(preset.id.instrumentId) &&
            (preset.id.instrumentPart1 == 0 || preset.id.instVersionPart1.empty()) &&
            (preset.id.instrumentPart2 == 0 || preset.id.instVersionPart2.empty()))
            preset.UpdatePartHeaders();
        // Runs last, so the repairs see the final name and pack, the variation and the part
        // headers.
        if (flags & kReadApplyFixes)
            preset.ApplyCompatibilityFixes();
        CLog::GetInstance().Log("preset", CLog::kInfo, "+ preset ", preset.id.name, " in bank ", preset.id.pack,
                                " from file ", Quoted(path));
        return true;
    }
    catch (const std::exception& e)
    {
        LogInvalidPreset("ReadPresetFile", path, e.what());
    }
    catch (...)
    {
        LogInvalidPreset("ReadPresetFile", path, nullptr);
    }
    return false;
}

bool PresetData::ReadPresetId(const fs::path& path, PresetDataId& id, unsigned flags)
{
    try
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw std::runtime_error("cannot open the file");
        // The parser fills a complete `PresetData`, but only its identity is read; its values and
        // parts stay empty and are dropped with `head`.
        PresetData head;
        PresetDataParseHelper(head).ReadFromStream(in);
        // Closed before the next step, which may put a rewritten file in place of this one.
        in.close();
        PresetDataId readId = std::move(head.id);
        if (flags & kReadCheckFileSystem)
            CheckPresetDataAgainstFileSystem(path, readId);
        if (readId.isFactory)
            ReadFactoryEditInfo(path, readId);
        // Only the taxonomy is repaired, since that needs nothing but the identity. The
        // whole-preset repairs work on parameter values, which have not been read here.
        if (flags & kReadApplyFixes)
            readId.ConvertLegacyTaxonomy();
        // The work is done on `readId` and handed over last, so a failed read leaves the caller's
        // `id` unchanged.
        id = std::move(readId);
        return true;
    }
    catch (const std::exception& e)
    {
        LogInvalidPreset("ReadPresetId", path, e.what());
    }
    catch (...)
    {
        LogInvalidPreset("ReadPresetId", path, nullptr);
    }
    return false;
}

void PresetData::CheckPresetDataAgainstFileSystem(const fs::path& path, PresetDataId& id)
{
    const std::string fileName = path.filename().string();
    const std::string folderName = path.parent_path().filename().string();
    // The usual case ends here without another read. The complete file name counts, extension
    // included. A playlist preset is compared by name alone and keeps its stored pack, whatever
    // folder it lies in.
    if (id.name == fileName && (id.playlistPreset != 0 || id.pack == folderName))
        return;

    // The file is read again in full because the caller may have only the identity; rewriting from
    // that would lose the values and parts.
    PresetData whole = ReadWholePreset(path);
    whole.id.name = fileName;
    if (id.playlistPreset == 0)
        whole.id.pack = folderName;

    // A file that cannot follow fails the read: the caller's line names the cause.
    if (const std::optional<std::string> failure =
            WriteVerified(path, whole, "CheckPresetDataAgainstFileSystem", true))
        throw std::runtime_error(*failure);

    // Changed only after the write succeeded, so `id` does not claim a name that the file does not
    // hold. Nothing else is taken over from the rewritten record.
    id.name = fileName;
    if (id.playlistPreset == 0)
        id.pack = folderName;
}

// ---- Writing -------------------------------------------------------------------------------------

bool PresetData::WritePresetFile(const fs::path& path, PresetData& preset)
{
    if (path.empty())
    {
        PRESET_LOG(CLog::kError, "WritePresetFile", "Couldn't write preset file, empty path");
        return false;
    }
    try
    {
        // The test serves the log line only; an existing file does not stop the write.
        std::error_code error;
        if (fs::exists(path, error))
            PRESET_LOG(CLog::kInfo, "WritePresetFile", "Writing preset to a file that already exists.", Quoted(path));
        // `WriteVerified` returns a text on failure and nothing on success, hence the negation.
        // The text can be dropped because the failure has been logged there.
        return !WriteVerified(path, preset, "WritePresetFile", false);
    }
    catch (const std::exception& e)
    {
        PRESET_LOG(CLog::kError, "WritePresetFile", "Failed to write data to ", Quoted(path), " with error : ", e.what());
    }
    catch (...)
    {
        PRESET_LOG(CLog::kError, "WritePresetFile", "Failed to write data to ", Quoted(path));
    }
    return false;
}

bool PresetData::SaveToFile(const std::string& root)
{
    if (NamesMissing(id, "SaveToFile"))
        return false;
    if (root.empty()) // a relative path would land in whatever folder the host runs in
    {
        PRESET_LOG(CLog::kError, "SaveToFile", "can not save a preset without a presets folder : ", id.ToString());
        return false;
    }
    // The kind folder comes from the preset itself, so changing `isFactory` before saving changes
    // where the file goes.
    const std::optional<fs::path> path = GetSafePresetPath(root, id, id.isFactory);
    if (!path)
    {
        PRESET_LOG(CLog::kError, "SaveToFile", "can not save a preset whose pack or name is no valid file name : ",
                   id.ToString());
        return false;
    }
    return WritePresetFile(*path, *this);
}

// The path is used as given and is not compared with `id`. If its file name or folder differs from
// the name or pack, a later read with `kReadCheckFileSystem` changes the identity to match the
// path.
bool PresetData::SaveToFileFromFullPath(const std::string& fullPath)
{
    if (NamesMissing(id, "SaveToFileFromFullPath"))
        return false;
    if (fullPath.empty())
    {
        PRESET_LOG(CLog::kError, "SaveToFileFromFullPath", "can not save a preset with an empty path");
        return false;
    }
    return WritePresetFile(fullPath, *this);
}

// ---- Favourite side files --------------------------------------------------------------------

bool PresetData::ReadFactoryEditInfo(const fs::path& path, PresetDataId& id)
{
    const std::optional<fs::path> side = GetFactoryEditInfoPath(path);
    if (!side)
        return false;
    try
    {
        std::string bytes;
        // The side file has its own size cap. Any failure, from a missing file to bad content,
        // throws and ends in the handler below with `id` untouched.
        ReadCappedFile(*side, kMaxFactoryEditFileBytes, bytes);
        std::istringstream stream(std::move(bytes));
        PresetDataFactoryModified mark;
        mark.ReadFromStream(stream);
        id.isFavorite = mark.isFavorite;
        return true;
    }
    catch (...)
    {
        return false; // no side file: the mark of the preset file stands
    }
}

// Stores the favourite mark without rewriting the preset file, which for a bundled preset lies in
// the installed resources. False means the path is too short for a side file or the write failed;
// nothing is logged here, so the caller has to report it.
bool PresetData::WriteFactoryEditInfo(const fs::path& path, const PresetDataId& id)
{
    const std::optional<fs::path> side = GetFactoryEditInfoPath(path);
    if (!side)
        return false;
    try
    {
        std::error_code error;
        // The error is not examined, since a missing folder makes the write below fail.
        fs::create_directories(side->parent_path(), error);
        std::ostringstream stream;
        PresetDataFactoryModified{id.isFavorite}.WriteToStream(stream);
        // Called without a check function, so unlike a preset this file is not read back before it
        // replaces the old one.
        return WriteFileAtomically(side->string(), stream.str());
    }
    catch (...)
    {
        return false;
    }
}

} // namespace Corvane::JuceCorvaneLib
