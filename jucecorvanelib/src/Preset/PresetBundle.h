#pragma once

#include "jucecorvanelib/src/Preset/PresetData.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// One additional file to put into a bundle.
struct FileToExport
{
    std::filesystem::path sourcePath; ///< The file on disk.
    std::filesystem::path bundlePath; ///< The path recorded in the bundle (relative).
    std::filesystem::path thirdPath;  ///< Filled by some callers; not read here.
};

/// Success flag and message (empty on success) of Export.
using ExportResult = std::pair<bool, std::string>;
/// Lists the additional files of a preset about to be exported.
using ExportFileCollector = std::function<void(PresetData&, std::vector<FileToExport>&)>;
/// May change an imported preset and its files before the files are written.
using ImportFileAdjuster = std::function<void(PresetData&, std::vector<FileToImport>&)>;

/// The longest pack name a bundle brings in, in bytes.
inline constexpr std::size_t kMaxImportedPackBytes = 24;
/// The file name a received bank image is written under in the pack-images folder.
inline constexpr const char* kBankImageFileName = "__Bank_Image";

/// The image file of a bank: "<bank>.png" in the pack-images folder; none without a folder or
/// for a bank name that cannot be one file name.
std::optional<std::filesystem::path> BankImagePath(const std::filesystem::path& packImagesFolder,
                                                   const std::string& bank);

/// Cuts UTF-8 text to at most `maxBytes` bytes without splitting a character.
std::string CutUtf8(const std::string& text, std::size_t maxBytes);

/// Writes the presets (changed in place: factory presets become user presets, single host
/// multis their slot 1) with their additional files and the first pack's image into a zip
/// bundle. The bundle is written beside the target and renamed over it only when complete: a
/// failed write leaves an existing bundle as it was. A folder at the path is refused.
ExportResult Export(const std::filesystem::path& bundle, std::vector<PresetData>& presets,
                    const ExportFileCollector& collector, const std::filesystem::path& packImagesFolder);

/// Reads a bundle: presets are appended to `imported`, those whose files could not all be
/// written go to `failed`. Additional files are written only at safe relative bundle paths
/// that, after the adjuster, lie under one of `allowedRoots`, also with links followed. False when the path is not a regular file or a preset could not be read.
/// A malformed archive raises CException with both lists unchanged.
bool Import(const std::filesystem::path& bundle, std::vector<PresetData>& imported, std::vector<PresetDataId>& failed,
            const ImportFileAdjuster& adjuster, const std::filesystem::path& packImagesFolder,
            const std::vector<std::filesystem::path>& allowedRoots);

/// Appends the file list of the readable files to `stream` (nothing for an empty list).
void AddFilesToStream(std::ostream& stream, const std::vector<FileToExport>& files);

} // namespace Corvane::JuceCorvaneLib
