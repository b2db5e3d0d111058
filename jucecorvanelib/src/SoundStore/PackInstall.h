#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class SoundStoreController;

/// (old instrument folder, current instrument folder): sub-folders of a download's "Presets"
/// that are renamed before installation.
const std::vector<std::pair<std::string, std::string>>& DeprecatedInstruments();

/// Copies a downloaded pack (its "Presets", "Shared" and "Samples") into the instrument's
/// folders; the downloaded parts go only when every copy succeeded. False, logged, otherwise
/// (a file-system error included); any other error is thrown on to the installation.
bool InstallDownloadedPackFiles(SoundStoreController& store, const std::string& name);
/// Tests only: runs at the start of every installation, inside its file-system error handling
/// (empty: none).
void SetPackInstallFaultForTesting(std::function<void()> fault);

/// Copies `source` (a file or a folder, recursively) into `destinationFolder` under its own
/// name. A file never replaces a folder, and links are neither followed nor copied: those
/// entries fail, logged. A folder replaces a plain file of its name.
bool CopyPathInto(const std::filesystem::path& source, const std::filesystem::path& destinationFolder);
/// CopyPathInto of every entry of `source`; each failure is logged and the others go on.
bool CopyFolderContents(const std::filesystem::path& source, const std::filesystem::path& destination);

} // namespace Corvane::JuceCorvaneLib
