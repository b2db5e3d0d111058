#pragma once

#include <string>

namespace platform
{

/// The machine folders the product reads and writes outside its own install folder.
enum class KnownFolder
{
    ProgramData,  ///< application data of the maker's products (presets, shared data, marker files)
    ProgramFiles, ///< where add-on programs are installed
    CommonFiles,  ///< components shared by programs of several makers
    Desktop,      ///< the user's desktop (default place of log files and developer dumps)
    Documents,    ///< the user's documents (where the preset export and import dialogs start)
    UserVst3,     ///< the user's VST3 plug-ins: ~/.vst3
    LocalVst3,    ///< VST3 plug-ins of this machine: /usr/local/lib/vst3
    SystemVst3,   ///< VST3 plug-ins of the distribution: /usr/lib/vst3
};

/// Environment variable that relocates every known folder, for tests and sandboxed runs:
/// when set to an absolute path, folder F is "$TESSARO_KNOWN_FOLDERS_ROOT/<F>", with <F> one of
/// "ProgramData", "ProgramFiles", "CommonFiles", "Desktop", "Documents", "UserVst3", "LocalVst3",
/// "SystemVst3" (the folders need not exist).
inline constexpr const char* kKnownFoldersRootVariable = "TESSARO_KNOWN_FOLDERS_ROOT";

/// Stores the absolute path of `folder` in `out` (no trailing '/') and returns true; returns
/// false and leaves `out` unchanged when the folder cannot be determined.
///
/// Without the override:
/// - ProgramData: $XDG_DATA_HOME when it is absolute, else $HOME/.local/share (the XDG
///   default), else /usr/share when there is no home folder.
/// - ProgramFiles: /opt.  CommonFiles: /usr/local/lib.
/// - Desktop: XDG_DESKTOP_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), the
///   file that xdg-user-dir reads, with "$HOME" expanded; else the XDG_DESKTOP_DIR
///   environment variable; else $HOME/Desktop when it is a folder; else $HOME.
/// - Documents: the same with XDG_DOCUMENTS_DIR and $HOME/Documents.
/// - UserVst3: $HOME/.vst3 (none without a home folder). LocalVst3: /usr/local/lib/vst3.
///   SystemVst3: /usr/lib/vst3.
///   The file is parsed here instead of running xdg-user-dir, so that no process is spawned
///   inside a plug-in host.
bool FindKnownFolder(KnownFolder folder, std::string& out);

/// The override alone: stores "$TESSARO_KNOWN_FOLDERS_ROOT/<F>" in `out` and returns true while
/// the variable is set to an absolute path; returns false and leaves `out` unchanged otherwise.
/// Code that keeps a folder looked up once asks this at each use, so that a relocation made
/// after the first look-up (a test's temporary tree) is honoured.
bool FindRelocatedKnownFolder(KnownFolder folder, std::string& out);

/// The override's folder word for `folder` ("ProgramData", ...).
const char* KnownFolderName(KnownFolder folder) noexcept;

} // namespace platform
