#pragma once

#include "jucecorvanelib/src/Preset/PresetBundle.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Preset/TextValidation.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Corvane::WrapperLib
{

// Named constants of the controller and the small shared constants that neighbouring parts
// read. All are built before any host call and never change.

/// The browser's controller-keyboard state flags that the controller writes and reads
/// (indexes of `PresetBrowserController::keyboardFlags`).
enum KeyboardFlag : int
{
    kFlagShift = 0,
    kFlagPrevious = 1,
    kFlagNext = 2,
    kFlagValidate = 5,
};

/// Title of the pop-up shown while the host's sample rate is not supported.
inline constexpr std::string_view kUnsupportedSampleRateTitle = "Unsupported Sample Rate";
/// The value of the sample-rate popup's message that closes the popup (0 shows it).
inline constexpr float kCloseRatePopup = 1.0f;
/// Prefix of the remote console's endpoint name (its server appends its own suffix).
inline constexpr std::string_view kRemotePipePrefix = "\\\\.\\pipe\\Corvane.";

/// The NKS interfaces, as their 16 bytes in memory order.
using InterfaceBytes = std::array<uint8_t, 16>;
inline constexpr InterfaceBytes kNKS1PluginIid = {0x45, 0xAF, 0x93, 0x4E, 0x90, 0xA4, 0x68, 0x4C,
                                                  0xBF, 0x41, 0xB5, 0x35, 0x44, 0x30, 0x28, 0xAE};
inline constexpr InterfaceBytes kNKSMetadataPluginIid = {0x75, 0x16, 0x2E, 0x5F, 0xC2, 0x46, 0x61, 0x4B,
                                                         0x87, 0x88, 0x44, 0x73, 0x53, 0xE4, 0xFD, 0x07};
/// The host's NKS interface {66CE0222-EF12-4867-A29B-88E1F6565E61}.
inline constexpr InterfaceBytes kNKSHostInterfaceIid = {0x22, 0x02, 0xCE, 0x66, 0x12, 0xEF, 0x67, 0x48,
                                                        0xA2, 0x9B, 0x88, 0xE1, 0xF6, 0x56, 0x5E, 0x61};

// ---- Small constants shared by several parts --------------------------------------------------

// The name character sets and the reserved file names are the preset library's, where the name
// checks use them: allowed kAllowedNameCharacters, refused the characters below.
/// Characters refused in those names.
inline constexpr std::string_view kRefusedNameCharacters = JuceCorvaneLib::kPresetTextExtraCharacters;
/// File names reserved by some file systems (the preset browser refuses them).
inline constexpr const auto& kReservedFileNames = JuceCorvaneLib::kReservedDeviceNames;
/// The key of a bank's image (the file name an imported bank image is written under).
inline constexpr std::string_view kBankImageKey = JuceCorvaneLib::kBankImageFileName;
/// The spellings an attribute's value may start with, in the order they are tried.
inline constexpr std::array<std::string_view, 4> kAttributeStartSpellings = {"=\"", "= \"", " =\"", " = \""};
inline constexpr std::string_view kAttributeStart = "=\"";
inline constexpr std::string_view kDoubleQuote = "\"";
/// Tutorial text keys, numbered 0 to 10 in this order.
inline constexpr std::array<std::string_view, 11> kTutorialTextKeys = {
    "title", "header", "body", "header2", "body2", "header3", "body3", "tips", "image", "maintitle", "above-header"};
/// Switch states of the tutorial editor.
inline constexpr int32_t kSwitchOn = 1;
inline constexpr int32_t kSwitchOff = 2;
inline constexpr std::string_view kSwitchOnName = "SwitchOn";
inline constexpr std::string_view kSwitchOffName = "SwitchOff";
/// Keys of the product's help links.
inline constexpr std::string_view kResourcesUrlKey = "ResourcesUrl";
inline constexpr std::string_view kFaqUrlKey = "FAQUrl";
/// Playlist and project vocabulary.
inline constexpr std::string_view kUserFolderName = JuceCorvaneLib::kUserFolderName;
inline constexpr std::string_view kPlaylistName = "Playlist";
inline constexpr std::string_view kPlaylistsName = "Playlists";
inline constexpr std::string_view kConcertFileName = "plugin.concert.xml";
inline constexpr std::string_view kPlaylistBackupName = "PlaylistBackup.zip";
inline constexpr std::string_view kProjectsBackupName = "ProjectsBackup.zip";
inline constexpr std::string_view kProjectInfoFileName = "project_info.xml";
inline constexpr std::array<std::string_view, 3> kProjectExtensions = {".rezed", ".zuzeredur", ".pbproject"};
inline constexpr std::string_view kProjectFilePattern = "*.rezed";

} // namespace Corvane::WrapperLib
