#pragma once

// The per-product folder of the user's velocity profiles, filled before each GUI build from the
// folder older versions kept inside the product's resources, and its "Global" profile.

#include <filesystem>
#include <string>
#include <string_view>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

/// The factory "Global" velocity profile written when the user has none: 58 parameters, one line.
extern const std::string_view kDefaultGlobalVelocityProfile;

/// The folders one migration works on.
struct VelocityProfileFolders
{
    std::filesystem::path mOldUserFolder; ///< <resources>/vel_profiles/User
    std::filesystem::path mSharedFolder;  ///< the maker's shared folder
    std::filesystem::path mProductFolder; ///< <shared>/<versioned product name>
    /// <product>/vel_profiles/User: the folder the velocity editor lists and saves into.
    std::filesystem::path UserFolder() const { return mProductFolder / "vel_profiles" / "User"; }
};

/// The folders of this product: the resources folder of the resource lookup, the shared folder
/// (the machine-wide one under ProgramData when none exists yet) and the product's versioned
/// display name. An unset resources folder gives an empty old user folder.
VelocityProfileFolders GetVelocityProfileFolders();

/// Copies the profiles (regular files ending exactly with `extension`, e.g. ".vel") of the old
/// user folder into the new one without overwriting, and writes the default Global profile when
/// the user had none. File errors are logged and the rest goes on; a folder that cannot be
/// created throws std::filesystem::filesystem_error with its path (the build fails with it).
void CopyUserVelocityProfiles(const VelocityProfileFolders& folders, const std::string& extension);

/// CopyUserVelocityProfiles over GetVelocityProfileFolders(); called before each GUI build.
void CopyUserVelocityProfiles(const std::string& extension);

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
