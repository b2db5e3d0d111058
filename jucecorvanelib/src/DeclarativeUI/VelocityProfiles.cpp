/*
 * Carries the user's velocity profiles over from the old resources folder into the product's own
 * folder and makes sure a Global profile ends up there. The one-argument overload works out the
 * folders and passes them to the two-argument one, which records what exists on both sides before
 * it changes anything, then creates the new folder, copies the profiles and, if neither side had a
 * Global profile, writes the built-in one. Targets that exist are left alone, so the whole pass
 * can be repeated before every build. Folder creation errors leave as fs::filesystem_error, while
 * copy and write errors are logged and the pass goes on.
 */
#include "jucecorvanelib/src/DeclarativeUI/VelocityProfiles.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/AtomicFileWrite.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include <system_error>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace fs = std::filesystem;

// Written out as the whole file. The ids run from 0 to 57, so nb-params has to change together
// with the list.
const std::string_view kDefaultGlobalVelocityProfile =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><rootnode><protection flag=\"Factory\"/>"
    "<size nb-params=\"58\"/><param id=\"0\" value=\"0.0\"/><param id=\"1\" value=\"0.0\"/>"
    "<param id=\"2\" value=\"0.0\"/><param id=\"3\" value=\"1.0\"/><param id=\"4\" value=\"1.0\"/>"
    "<param id=\"5\" value=\"0.0\"/><param id=\"6\" value=\"0.0\"/><param id=\"7\" value=\"0.0\"/>"
    "<param id=\"8\" value=\"0.0\"/><param id=\"9\" value=\"0.0\"/><param id=\"10\" value=\"0.0\"/>"
    "<param id=\"11\" value=\"0.0\"/><param id=\"12\" value=\"1.0\"/><param id=\"13\" value=\"0.0\"/>"
    "<param id=\"14\" value=\"0.0\"/><param id=\"15\" value=\"0.0\"/><param id=\"16\" value=\"0.0\"/>"
    "<param id=\"17\" value=\"0.0\"/><param id=\"18\" value=\"0.0\"/><param id=\"19\" value=\"0.0\"/>"
    "<param id=\"20\" value=\"0.0\"/><param id=\"21\" value=\"0.0\"/><param id=\"22\" value=\"0.0\"/>"
    "<param id=\"23\" value=\"0.0\"/><param id=\"24\" value=\"0.0\"/><param id=\"25\" value=\"0.0\"/>"
    "<param id=\"26\" value=\"0.0\"/><param id=\"27\" value=\"0.0\"/><param id=\"28\" value=\"0.0\"/>"
    "<param id=\"29\" value=\"0.0\"/><param id=\"30\" value=\"0.0\"/><param id=\"31\" value=\"0.0\"/>"
    "<param id=\"32\" value=\"0.0\"/><param id=\"33\" value=\"0.0\"/><param id=\"34\" value=\"0.0\"/>"
    "<param id=\"35\" value=\"0.0\"/><param id=\"36\" value=\"0.0\"/><param id=\"37\" value=\"1.0\"/>"
    "<param id=\"38\" value=\"0.5\"/><param id=\"39\" value=\"0.5\"/><param id=\"40\" value=\"0.5\"/>"
    "<param id=\"41\" value=\"0.5\"/><param id=\"42\" value=\"0.5\"/><param id=\"43\" value=\"0.5\"/>"
    "<param id=\"44\" value=\"0.5\"/><param id=\"45\" value=\"0.5\"/><param id=\"46\" value=\"0.5\"/>"
    "<param id=\"47\" value=\"0.5\"/><param id=\"48\" value=\"0.5\"/><param id=\"49\" value=\"0.5\"/>"
    "<param id=\"50\" value=\"0.5\"/><param id=\"51\" value=\"0.5\"/><param id=\"52\" value=\"0.5\"/>"
    "<param id=\"53\" value=\"0.5\"/><param id=\"54\" value=\"0.5\"/><param id=\"55\" value=\"0.5\"/>"
    "<param id=\"56\" value=\"0.5\"/><param id=\"57\" value=\"0.105263\"/></rootnode>";

namespace
{

constexpr const char* kSampleCategory = "sample";

/// Any kind of entry, a dangling link included; errors count as absent.
bool EntryExists(const fs::path& path)
{
    // symlink_status looks at the link itself, so a link whose target is gone still counts as an
    // entry and is not replaced by a copy.
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

constexpr const char* kFolderError = "Cannot create velocity profile folder";

/// Creates `folder` (with its parents when asked) when missing; throws fs::filesystem_error with
/// the path when it cannot.
void EnsureFolder(const fs::path& folder, bool withParents = false)
{
    std::error_code error;
    // Follows links, so a link to a folder is good enough. The error left by probing a missing
    // folder does not matter, because the create call below resets it.
    if (fs::is_directory(folder, error))
        return;
    const bool created = withParents ? fs::create_directories(folder, error) : fs::create_directory(folder, error);
    // A false result without an error means that something was already there. If another process
    // made the folder in the meantime all is well; any other kind of entry is turned into an
    // error.
    if (!created && !error && !fs::is_directory(folder, error))
        error = std::make_error_code(std::errc::not_a_directory);
    if (error)
        throw fs::filesystem_error(kFolderError, folder, error);
}

/// The new user folder as a copy of the old folder's attributes, its parents created first;
/// throws fs::filesystem_error with the path of the folder that cannot be made.
void CreateUserFolder(const VelocityProfileFolders& folders)
{
    const fs::path userFolder = folders.UserFolder();
    // The machine-wide shared folder may be the first folder of the maker's tree.
    EnsureFolder(folders.mSharedFolder, true);
    // These steps make one level each, so each depends on the one before it; only the shared
    // folder may need its parents made.
    EnsureFolder(folders.mProductFolder);
    EnsureFolder(userFolder.parent_path());
    std::error_code error;
    // This overload takes the attributes from the old folder, which therefore has to exist; the
    // caller has returned by now if it does not.
    if (fs::create_directory(userFolder, folders.mOldUserFolder, error))
        return;
    // A separate code, so that this probe cannot overwrite the creation error that is thrown
    // below.
    std::error_code ignored;
    if (!error && fs::is_directory(userFolder, ignored))
        return;
    throw fs::filesystem_error(kFolderError, userFolder,
                               error ? error : std::make_error_code(std::errc::not_a_directory));
}

// Copies from the top level of the old folder only. The extension must match exactly: with ".vel",
// "Lead.vel" is copied, but "Lead.VEL" and "Lead.vel.bak" are not.
void CopyProfiles(const VelocityProfileFolders& folders, const std::string& extension)
{
    const fs::path userFolder = folders.UserFolder();
    std::error_code error;
    fs::directory_iterator it(folders.mOldUserFolder, error);
    // A listing error ends the loop and is logged after it; profiles copied up to that point stay.
    for (; !error && it != fs::directory_iterator(); it.increment(error))
    {
        const fs::path& source = it->path();
        std::error_code statusError;
        if (!it->is_regular_file(statusError) || source.extension().string() != extension)
            continue;
        const fs::path target = userFolder / source.filename();
        // The user's newer version in the new folder wins over the old one, which is what makes
        // repeated runs harmless to edited profiles.
        if (EntryExists(target))
            continue;
        std::error_code copyError;
        if (!fs::copy_file(source, target, fs::copy_options::none, copyError) || copyError)
        {
            CLog::GetInstance().Log(kSampleCategory, CLog::kError, "Cannot copy ", source.string(), " to ",
                                    target.string(), ": ", copyError.message());
            // A partial copy would hide the profile from the next run's copy.
            std::error_code ignored;
            // With file_exists the target appeared after the check above and belongs to someone
            // else, so it must not be removed.
            if (copyError && copyError != std::errc::file_exists)
                fs::remove(target, ignored);
        }
    }
    if (error)
        CLog::GetInstance().Log(kSampleCategory, CLog::kError, "Cannot list ", folders.mOldUserFolder.string(), ": ",
                                error.message());
}

} // namespace

VelocityProfileFolders GetVelocityProfileFolders()
{
    VelocityProfileFolders folders;
    Resources& resources = Resources::GetInstance();
    const std::string resourcesFolder = resources.GetResourcesFolder();
    // Never relative to the current directory.
    if (!resourcesFolder.empty())
        folders.mOldUserFolder = fs::path(resourcesFolder) / "vel_profiles" / "User";
    // No shared folder yet: the machine-wide one, created by the migration.
    folders.mSharedFolder = GetSharedFolderPathOrDefault();
    folders.mProductFolder = folders.mSharedFolder / GetProductInstrumentName();
    return folders;
}

void CopyUserVelocityProfiles(const VelocityProfileFolders& folders, const std::string& extension)
{
    try
    {
        // With an empty product folder the user folder would become the relative path
        // vel_profiles/User, under the current directory.
        if (folders.mOldUserFolder.empty() || folders.mProductFolder.empty())
            return;
        const fs::path userFolder = folders.UserFolder();
        const fs::path newGlobal = userFolder / ("Global" + extension);
        // All four checks come before any change, because creating the folder and copying into it
        // would alter the answers.
        const bool oldUserExists = EntryExists(folders.mOldUserFolder);
        const bool oldGlobalExists = EntryExists(folders.mOldUserFolder / ("Global" + extension));
        const bool newUserExists = EntryExists(userFolder);
        const bool newGlobalExists = EntryExists(newGlobal);

        if (!oldUserExists)
            return;
        if (!newUserExists)
            CreateUserFolder(folders);
        CopyProfiles(folders, extension);
        // If the old folder has only "Lead.vel", that is copied and a default "Global.vel" is
        // added; the next run finds it and stops here. An old Global suppresses the default even
        // if its copy failed, since a default in its place would block the copy on later runs.
        if ((newUserExists && newGlobalExists) || oldGlobalExists)
            return;
        if (!WriteFileAtomically(newGlobal.string(), kDefaultGlobalVelocityProfile))
            CLog::GetInstance().Log("internal", CLog::kError,
                                    "Could not create instrument's Global velocity curve preset\n");
    }
    catch (const fs::filesystem_error&)
    {
        // This handler has to stand before the std::exception one, which would otherwise catch the
        // error and only log it.
        throw; // a folder that cannot be made fails the build
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log(kSampleCategory, CLog::kError, "Velocity profile folders: ", e.what());
    }
}

void CopyUserVelocityProfiles(const std::string& extension)
{
    // The folder lookup runs outside the other overload's try block, so its exceptions need the
    // same split here.
    try
    {
        CopyUserVelocityProfiles(GetVelocityProfileFolders(), extension);
    }
    catch (const fs::filesystem_error&)
    {
        throw; // a folder that cannot be made fails the build
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log(kSampleCategory, CLog::kError, "Velocity profile folders: ", e.what());
    }
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
