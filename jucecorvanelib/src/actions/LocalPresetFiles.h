#pragma once

// The files of a section's own presets: where factory and user presets live, how their lists
// are built, the preset file's format and the texts its values are stored as. The bundle is
// read-only: factory presets are read where the description puts them, user presets always go
// under the per-user shared data folder.

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::JuceCorvaneLib
{
namespace DeclarativeUI
{
class SShared;
}

/// The error codes of a local preset manager (GetLocalPresetErrorText gives their texts).
enum LocalPresetError : int
{
    kLocalPresetNoError = 0,
    kLocalPresetBadTarget = 1,
    kLocalPresetFileNotFound = 2,
    kLocalPresetCannotOpen = 3,
    kLocalPresetCorrupted = 4,
    kLocalPresetCannotRead = 5,
    kLocalPresetExisting = 6,
    kLocalPresetCannotCreate = 7,
    kLocalPresetInvalidName = 8,
    kLocalPresetCannotWrite = 9,
    kLocalPresetFactoryRemoval = 10
};

/// The text of an error code; empty for a code outside 0..10.
std::string GetLocalPresetErrorText(int code);

/// The log channel of the local preset files and manager.
inline constexpr const char* kLocalPresetChannel = "Local Preset Manager";

/// The two folders of one manager.
struct LocalPresetFolders
{
    std::filesystem::path mFactory; ///< listed when it exists
    std::filesystem::path mUser;    ///< created, listed, written and removed from
    bool mCreateFactory = false;    ///< a factory folder in the shared data folder is made when missing
};

/// The per-user shared data folder of the maker (created by whoever writes into it first).
std::filesystem::path GetLocalPresetSharedFolder();

/// The folders of a manager with preset path `path`: with `shared`, <shared>/<instrument>/<path>
/// holds both; otherwise the factory presets are <resourcesFolder>/<path>/Factory and the user
/// presets <shared>/<instrument>/<path>/User.
LocalPresetFolders MakeLocalPresetFolders(bool shared, const std::string& path, const std::string& instrument,
                                          const std::string& resourcesFolder);

/// The preset names of `folder`: its regular files named *.<extension> (case-sensitive), sorted
/// byte-wise, "Default" first when `defaultFirst`; with `subfolders`, then "S/N" for the files of
/// each subfolder S, sorted among themselves. An absent folder gives nothing.
std::vector<std::string> ListLocalPresets(const std::filesystem::path& folder, const std::string& extension,
                                          bool subfolders, bool defaultFirst);

/// A name a preset may be saved under: not empty, not "." or "..", no '/', '\', ".." and no
/// control character.
bool IsValidLocalPresetName(std::string_view name);

/// One stored parameter of a preset file.
struct LocalPresetEntry
{
    int mPosition = 0;  ///< "id", else the entry's own position
    std::string mValue; ///< "value"
};

/// What a preset file holds.
struct LocalPresetContent
{
    std::vector<LocalPresetEntry> mEntries;
    std::optional<std::string> mFlag; ///< "protection"/"flag" when present
};

/// Reads the preset file at `path`: 0, kLocalPresetCannotOpen (unreadable, logged with the path)
/// or kLocalPresetCorrupted (no valid "size"). A "param" without "value" gives -1 (no code).
int ReadLocalPresetFile(const std::string& path, LocalPresetContent& content);

/// One parameter to write: verbose texts are written only when not empty.
struct LocalPresetWriteEntry
{
    int mPosition = 0;
    std::string mValue;
    std::string mParamName;   ///< "param-name" (verbose saves)
    std::string mMappedValue; ///< "mapped-value" (verbose saves, value parameters)
};

/// Writes a user preset file (a temporary file, then a rename: a failure leaves an existing file
/// as it was). False, logged, when it cannot be written.
bool WriteLocalPresetFile(const std::string& path, const std::vector<LocalPresetWriteEntry>& entries);
/// Test seam: while on, the preset writer's new document gets no root, as when its declaration
/// cannot be made.
void SetLocalPresetDocumentFailureForTesting(bool on) noexcept;

// ---- stored value texts (shared with the mini presets) --------------------------------------

/// A normalised value as stored: fixed notation, six decimals, "C" locale.
std::string FormatStoredValue(double value);
/// The leading decimal number of `text` (blanks skipped, "C" locale); 0 when there is none.
float ParseLeadingValue(const std::string& text);
/// The whole of `text` as one float ("C" locale); none otherwise.
std::optional<float> ParseWholeValue(const std::string& text);

/// Base64 of `text` decoded into exactly `size` bytes (zero-padded or cut); false when the text
/// holds characters outside the alphabet (what was decoded before them is kept).
bool DecodeStoredData(std::string_view text, std::size_t size, std::vector<std::uint8_t>& bytes);

/// The most bytes a stored file path gives.
inline constexpr std::size_t kMaxStoredPathSize = 256;

/// The samples manager's folder the stored file paths are relative to; empty without one.
std::string SharedSamplesFolder(const DeclarativeUI::SShared& shared);
/// The stored text of a file path: the path without the sample folder's text when it starts
/// with it; empty without a sample folder or when it does not.
std::string StoredPathText(const std::string& path, const std::string& sampleFolder);
/// The path a stored text names: '\' turned into '/', then the sample folder in front of a
/// non-empty text; none, logged on `channel`, for an absolute text or one with a ".." part.
std::optional<std::string> ResolveStoredPath(const std::string& text, const std::string& sampleFolder,
                                             const char* channel);
/// The bytes a file-path parameter is given for a stored text: '\' turned into '/', then the
/// sample folder in front of a non-empty text that is not absolute (a leading '/' or a drive
/// colon, as written for a path outside the folder); at most kMaxStoredPathSize bytes.
std::vector<std::uint8_t> StoredPathBytes(const std::string& text, const std::string& sampleFolder);
/// ResolveStoredPath as the bytes a file-path parameter is given (at most kMaxStoredPathSize).
std::optional<std::vector<std::uint8_t>> ResolveStoredPathBytes(const std::string& text, const std::string& sampleFolder,
                                                                const char* channel);
/// SaveXmlFile (written next to the file, then renamed) that answers false, where the printer
/// throws, for a text that is not UTF-8.
bool SaveXmlFileOrFail(const std::string& path, const XmlDom& document);
/// True for a text that leaves its folder: absolute (a leading '/' or '\', or a drive colon) or
/// with a ".." part.
bool IsEscapingPath(std::string_view text);

} // namespace Corvane::JuceCorvaneLib
