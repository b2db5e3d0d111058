#pragma once

// What both generations of sample browser do on disk: the bank folders of a sample root, the
// "(n)" names of imports, the folder and file import with their log lines, the inside-the-root
// test, the removal of user banks and samples, and the user-folder file that registers folders
// anywhere on disk. All of it runs on the message thread.
//
// The sample root holds "Factory" (the banks that ship) and "User" (the user's banks), each
// optionally below a bank subfolder: root/Factory[/subfolder]/<bank>/<sample files>.

#include "basictools/xml/XmlTools.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::SampleBrowserFiles
{

/// The most bytes a browser writes into a sample-path parameter.
inline constexpr std::size_t kMaxSamplePathBytes = 256;
/// The text a sample-path parameter holds, up to its first NUL.
std::string TextBeforeNul(std::string data);
/// The user-folder file in the sample root.
inline constexpr const char* kUserFolderFileName = "folder_explorer_path.xml";

/// A path from its UTF-8 text, and back ('/'-separated).
std::filesystem::path PathOf(const std::string& text);
std::string TextOf(const std::filesystem::path& path);
/// The file name of a '/'- or '\\'-separated path, with or without its extension.
std::string SampleNameOf(const std::string& path, bool withExtension);

/// The sample root without its closing separator ("/" itself stays).
std::string RootWithoutSeparator(std::string root);

/// The pieces of a dropped list ("a.wav;Folder;b.txt"): folders go to `onFolder`, regular files
/// with an accepted extension to `onFile` (with true for the list's last piece), the rest is
/// skipped.
void ForEachDroppedPiece(const std::vector<std::string>& pieces, const std::vector<std::string>& extensions,
                         const std::function<void(const std::string&)>& onFolder,
                         const std::function<void(const std::string&, bool last)>& onFile);

/// "Bank/Sample" (empty pieces skipped): the two pieces, or none for any other count.
std::optional<std::pair<std::string, std::string>> SplitBankAndSample(const std::string& text);

/// The "ignore-banks" text: names separated by ",", empty pieces skipped, blanks kept.
std::vector<std::string> ParseIgnoredBanks(const std::string& text);

/// The folders directly inside `folder`, by their own names, without the ignored ones (exact,
/// case-sensitive), in ascending byte order. A missing folder gives none; one that cannot be
/// listed gives none and sets `error` (each list logs it in its own words).
std::vector<std::string> ListBankFolders(const std::filesystem::path& folder, const std::vector<std::string>& ignored,
                                         std::error_code& error);

/// One row of a bank list: a bank folder's name and whether it is a factory bank.
struct BankRow
{
    std::string name;
    bool factory = false;
    bool operator==(const BankRow&) const = default;
};

/// The rows of a bank list over `root` (ListBankFolders of each kind folder, BankKindFolder):
/// with `factory` the factory banks; with `user` the user banks, the default user bank right
/// after the factory ones and the others in their order. The user folder and the default user
/// bank inside it are created when missing; when that or the listing fails,
/// "Failed to create sample default user bank directory: <reason>" is logged on "sample" and
/// no user row is made. A factory folder that cannot be listed is logged and gives no row.
std::vector<BankRow> ListBankRows(const std::filesystem::path& root, const std::string& subfolder,
                                  const std::string& defaultUserBank, const std::vector<std::string>& ignored,
                                  bool factory, bool user);

/// The folders (links followed) and the accepted regular files directly inside a folder, each
/// as its full '/'-separated path in ascending byte order.
struct FolderEntries
{
    std::vector<std::string> folders;
    std::vector<std::string> files;
};
/// A missing folder gives none; one that cannot be listed gives none with an error on "sample".
FolderEntries ListFolderEntries(const std::filesystem::path& folder, const std::vector<std::string>& extensions);

/// The entries directly inside `folder` that are regular files (links followed) with an accepted
/// extension (HasAcceptedExtension), as full '/'-separated paths in ascending byte order.
/// A missing folder gives none; one that cannot be listed gives none with an error on "sample".
std::vector<std::string> ListSampleFiles(const std::filesystem::path& folder, const std::vector<std::string>& extensions);

/// `path` itself when nothing of that name exists, else the first of path + "(1)", "(2)", ...
/// that does not.
std::filesystem::path UniqueFolderPath(const std::filesystem::path& path);

/// folder / (stem + extension) when free, else the first free folder / (stem + "(n)" + extension).
std::filesystem::path UniqueFilePath(const std::filesystem::path& folder, const std::string& stem,
                                     const std::string& extension);

/// True when `path`'s first characters, as many as the root's text has, name the same existing
/// entry as the root (a link to it or another spelling counts) and end a whole component of the
/// path (so "/d/RootX/a.wav" is not inside "/d/Root"). False when either does not exist.
bool IsInSampleRoot(const std::string& path, const std::string& root);

/// Where a sample file sits among the banks: its bank's kind folder relative to the root
/// ("Factory" or "User", + "/" + subfolder when there is one) and the bank's folder name.
struct BankPosition
{
    std::string bankPath;
    std::string bankName;
    bool operator==(const BankPosition&) const = default;
};

/// The position that `path`'s folders spell, whether or not they are banks: bank name := the
/// name of the file's folder; bank path := the name of the folder above it, or with a
/// subfolder the name of the folder above that + "/" + subfolder. Backslashes count as "/".
BankPosition SpelledBankPosition(const std::string& path, const std::string& subfolder);

/// SpelledBankPosition of a path inside the root (IsInSampleRoot) whose bank path is
/// "Factory" or "User" (+ "/" + subfolder); none for any other path.
std::optional<BankPosition> BankPositionInRoot(const std::string& path, const std::string& root,
                                               const std::string& subfolder);

/// root/<kind>[/subfolder]: the folder that holds the banks of one kind ("Factory" or "User").
std::filesystem::path BankKindFolder(const std::filesystem::path& root, const std::string& kind,
                                     const std::string& subfolder);

/// Copies the accepted regular files directly inside `source` (subfolders ignored) into a new
/// bank userFolder / <source's name>, or its first free "(n)" form, and returns the new bank's
/// name. None, with "<source> is not a valid folder path." on "sample", when `source` is not a
/// folder. A bank that cannot be created is logged ("Cannot create directory "<bank>": reason")
/// and the copies are still tried; a file that cannot be copied is logged ("Cannot copy "<from>"
/// to "<to>": reason") and the next one follows.
std::optional<std::string> ImportFolder(const std::filesystem::path& source, const std::filesystem::path& userFolder,
                                        const std::vector<std::string>& extensions);

/// Copies `source` into `bankFolder` (created when missing; a failure is logged and the copy
/// is still tried) under its own name or its first free "(n)" form; the target's '/'-separated
/// path, or none when the copy failed ("Cannot copy file "<from>" to <to>: reason" on "sample").
std::optional<std::string> ImportSampleFile(const std::filesystem::path& source,
                                            const std::filesystem::path& bankFolder);

/// Deletes the user bank `name` of root/User[/subfolder] and returns the deleted folder's path
/// ('/'-separated, no trailing separator). `name` must be one path component and the bank must
/// lie inside the user folder; a link is removed, never followed. None when nothing was deleted.
std::optional<std::string> RemoveUserBank(const std::filesystem::path& root, const std::string& subfolder,
                                          const std::string& name);

/// Deletes `path`, a file or a folder with everything inside it, when it is one of `rows` (the
/// current list's paths). A link is removed, never what it points to. The deletion stays inside
/// the folder the list shows (the nearest folder above `path` that is not a row): a path whose
/// folders lead out of it is refused with "Cannot delete "<path>": it lies outside "<folder>""
/// on "sample". True when it was deleted.
bool RemoveSampleFile(const std::string& path, const std::vector<std::string>& rows);

/// The folders registered in root's user-folder file, in file order. A missing or empty file
/// gives none; a file that does not parse logs "Cannot parse folder_explorer_path.xml file.
/// File is corupted." on "internal" and gives the folders read before the failure.
std::vector<std::string> LoadUserFolders(const std::string& root);

/// Appends `folder` (byte-exact, not normalised) to root's user-folder file unless it is already
/// registered, creating the file with its declaration when there is none. The file is replaced
/// only once the new one was written, so a failed write keeps the old file. True when the file
/// was written. `createDocument` makes a new file's declaration and root node (null: the file
/// cannot be made, logged, nothing written).
bool RegisterUserFolder(const std::string& root, const std::string& folder,
                        XmlNode* (*createDocument)(XmlDom*) = &CreateXmlDeclaration);

/// Removes the first entry equal to `folder` (byte-exact) from root's user-folder file; later
/// entries of the same folder stay. True only when an entry was removed and the new file
/// written: a failed write keeps the old file, and the folder is still registered.
bool UnregisterUserFolder(const std::string& root, const std::string& folder);

} // namespace Corvane::JuceCorvaneLib::SampleBrowserFiles
