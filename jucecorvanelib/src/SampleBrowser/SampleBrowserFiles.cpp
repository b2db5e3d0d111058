/*
 * Does the file-system work behind a sample browser: it lists banks and samples, copies folders
 * and files into user banks, deletes user banks and listed samples, and keeps an XML list of
 * registered folders. The functions hold no state between calls; each one takes the root, folder
 * or row list it works on and reads the disk afresh. Paths travel as UTF-8 text and become
 * fs::path only next to a file operation, through PathOf and TextOf. File-system errors are
 * collected in std::error_code, and failures come back as an empty list, an empty optional or
 * false, in many cases with a log entry. The XML functions load the whole file, walk its entries
 * through one shared helper and, after a change, write the whole document back.
 */
#include "jucecorvanelib/src/SampleBrowser/SampleBrowserFiles.h"

#include "jucecorvanelib/src/widgets/files/MiniFileBrowser.h"

#include "basictools/common/Paths.h"
#include "basictools/common/StringUtils.h"
#include "basictools/common/Utf8Text.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XmlPrinter.h"
#include "basictools/xml/XmlTools.h"

#include <algorithm>
#include <exception>
#include <iomanip>
#include <sstream>
#include <system_error>

namespace Corvane::JuceCorvaneLib::SampleBrowserFiles
{

namespace fs = std::filesystem;

namespace
{

constexpr const char* kSampleCategory = "sample";
constexpr const char* kUserFolderCategory = "internal";

fs::path ToPath(const std::string& text)
{
    return PathOf(text);
}

std::string ToText(const fs::path& path)
{
    return TextOf(path);
}

// Goes through u8string so that the bytes are UTF-8 on every platform; char8_t text does not
// convert to std::string by itself, hence the copy by iterators.
std::string FileNameOf(const fs::path& path)
{
    const std::u8string name = path.filename().u8string();
    return std::string(name.begin(), name.end());
}

/// A path between double quotes, an ampersand escaping a quote or an ampersand inside it.
std::string Quoted(const fs::path& path)
{
    std::ostringstream text;
    text << std::quoted(ToText(path), '"', '&');
    return text.str();
}

// Looks at the entry itself and does not follow a link. A link whose target is gone therefore
// still counts as existing: its name is treated as taken by the unique-name functions, and it can
// still be removed.
bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

std::string UserFolderFile(const std::string& root)
{
    return ToText(ToPath(root) / kUserFolderFileName);
}

void LogCorruptUserFolderFile()
{
    CLOG(kUserFolderCategory, CLog::kError, "Cannot parse ", kUserFolderFileName, " file. File is corupted.");
}

/// The element after `entry` in its parent, whatever its name; text and comments are passed over.
XmlNode* NextElement(XmlNode* entry)
{
    XmlNode* next = entry->next_sibling();
    while (next != nullptr && next->type() != rapidxml::node_element)
    {
        next = next->next_sibling();
    }
    return next;
}

/// The registered folders: from the first "folderpath" of "rootnode" on, every element that follows
/// it, each with its "path". A path that is not UTF-8 is repaired in the document first (logged):
/// the file could not be written again with it.
template <class Visit> void ForEachRegisteredFolder(XmlDom& document, XmlNode* rootNode, Visit&& visit)
{
    if (rootNode == nullptr)
        return;
    // The repair is a pass of its own, ahead of the visits, because a visitor may stop early while
    // the caller then writes the complete document. Repairing during the visits would leave
    // entries after the stopping point unprintable.
    for (XmlNode* entry = rootNode->first_node("folderpath"); entry != nullptr; entry = NextElement(entry))
        if (XmlAttribute* path = entry->first_attribute("path"))
            if (const std::string repaired = RepairUtf8(AttributeText(path)); repaired != AttributeText(path))
            {
                CLOG(kUserFolderCategory, CLog::kError, "A folder path in ", kUserFolderFileName,
                     " is not UTF-8; it is kept as ", repaired);
                // rapidxml attributes hold pointers and not copies, so the repaired text must be
                // placed in the document's own pool; the local string dies at the end of this
                // step. The allocation includes the terminating NUL, the length given to the
                // attribute does not.
                path->value(document.allocate_string(repaired.c_str(), repaired.size() + 1), repaired.size());
            }
    // The visitor returns true to go on and false to stop. It must not detach the entry it is
    // given and then go on, since the next step starts from that entry's sibling link.
    for (XmlNode* entry = rootNode->first_node("folderpath"); entry != nullptr; entry = NextElement(entry))
    {
        const XmlAttribute* path = FindXmlAttribute(entry, "path");
        if (path == nullptr) // the file always writes one: an entry without it is skipped
            continue;
        if (!visit(entry, std::string(AttributeText(path))))
            return;
    }
}

bool WriteUserFolderFile(const std::string& file, const XmlDom& document)
{
    // Exceptions from printing are caught here and reported as a failed write. If they escaped,
    // the callers' own handlers would log the file as one that cannot be parsed.
    try
    {
        if (SaveXmlFile(file, &document))
            return true;
    }
    catch (const std::exception&) // a path that is not UTF-8 cannot be printed
    {
    }
    CLOG(kUserFolderCategory, CLog::kError, "Cannot write ", kUserFolderFileName, " file.");
    return false;
}

} // namespace

// Cuts the data at the first NUL: the five bytes "ab\0cd" become "ab". Data without a NUL comes
// back unchanged.
std::string TextBeforeNul(std::string data)
{
    if (const std::size_t end = data.find('\0'); end != std::string::npos)
        data.resize(end);
    return data;
}

// The bytes are handed over as char8_t so that they are read as UTF-8. A path built straight from
// std::string would use the platform's narrow encoding, which on Windows need not be UTF-8.
fs::path PathOf(const std::string& text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

// The counterpart of PathOf. It gives the generic form, with "/" between components, so texts made
// here can be compared with each other and with stored rows.
std::string TextOf(const fs::path& path)
{
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

// Backslashes are turned into "/" first, so a path spelled the Windows way also splits elsewhere:
// "User\Drums\kick.wav" gives "kick.wav" with the extension and "kick" without. Just the last
// extension is dropped, so "a.b.wav" gives "a.b".
std::string SampleNameOf(const std::string& path, bool withExtension)
{
    std::string generic = path;
    std::replace(generic.begin(), generic.end(), '\\', '/');
    const fs::path p = PathOf(generic);
    const std::u8string name = withExtension ? p.filename().u8string() : p.stem().u8string();
    return std::string(name.begin(), name.end());
}

// Strips every trailing separator but keeps at least one character: "/samples//" becomes
// "/samples", while "/" stays "/". An empty root stays empty.
std::string RootWithoutSeparator(std::string root)
{
    while (root.size() > 1 && (root.back() == '/' || root.back() == '\\'))
        root.pop_back();
    return root;
}

// Calls back in the order of the pieces. Folders are passed on without an extension test; files
// need an accepted extension, and whatever is neither is skipped silently. `last` is about the
// position in the whole list: it is true for a file that is the final piece.
void ForEachDroppedPiece(const std::vector<std::string>& pieces, const std::vector<std::string>& extensions,
                         const std::function<void(const std::string&)>& onFolder,
                         const std::function<void(const std::string&, bool last)>& onFile)
{
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        std::error_code error;
        const fs::path piece = PathOf(pieces[i]);
        if (fs::is_directory(piece, error))
            onFolder(pieces[i]);
        else if (fs::is_regular_file(piece, error) && HasAcceptedExtension(pieces[i], extensions))
            onFile(pieces[i], i + 1 == pieces.size());
    }
}

// Accepts exactly two pieces: "Drums/kick.wav" gives the bank "Drums" and the sample "kick.wav",
// whereas "a/b/c" gives nothing.
std::optional<std::pair<std::string, std::string>> SplitBankAndSample(const std::string& text)
{
    const std::vector<std::string> pieces = SplitString(text, "/");
    if (pieces.size() != 2)
        return std::nullopt;
    return std::make_pair(pieces[0], pieces[1]);
}

// Splits at commas and drops empty names, but keeps blanks: "A, B" yields "A" and " B", and the
// second would match only a folder whose name starts with a blank.
std::vector<std::string> ParseIgnoredBanks(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= text.size())
    {
        // Without a further comma, find returns npos and min turns it into the text's end. For
        // "A,,B" the ranges are 0-1 (A), 2-2 (empty, dropped) and 3-4 (B); start then becomes 5,
        // past the size of 4, and the loop ends.
        const std::size_t end = std::min(text.find(',', start), text.size());
        if (end > start)
            names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// Returns the names of the direct sub-folders, sorted, without the ignored ones. `error` is set
// only for a real failure: a folder that does not exist, or a path that is not a folder, gives an
// empty list and no error.
std::vector<std::string> ListBankFolders(const fs::path& folder, const std::vector<std::string>& ignored,
                                         std::error_code& error)
{
    error.clear();
    std::vector<std::string> names;
    if (!fs::is_directory(folder, error))
    {
        if (error == std::errc::no_such_file_or_directory)
            error.clear();
        return names;
    }
    fs::directory_iterator entries(folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error))
    {
        // The status of one entry has its own error code. Sharing `error` would let a single
        // unreadable entry end the loop and discard the whole list.
        std::error_code statusError;
        if (!entries->is_directory(statusError))
            continue;
        std::string name = FileNameOf(entries->path());
        std::replace(name.begin(), name.end(), '\\', '/');
        if (std::find(ignored.begin(), ignored.end(), name) == ignored.end())
            names.push_back(std::move(name));
    }
    // A listing that broke off midway is dropped, so callers never take a partial list for a
    // complete one.
    if (error)
        return {};
    // Directory iteration has no defined order. The sort compares bytes, so "Zoo" comes before
    // "apple".
    std::sort(names.begin(), names.end());
    return names;
}

// Builds the rows with the factory banks first, then the user banks with the default one at their
// head. Asking for user banks also writes to the disk: the user folder and the default bank are
// created when they are missing. A factory folder that cannot be listed is logged and does not
// stop the user part.
std::vector<BankRow> ListBankRows(const fs::path& root, const std::string& subfolder,
                                  const std::string& defaultUserBank, const std::vector<std::string>& ignored,
                                  bool factory, bool user)
{
    std::vector<BankRow> rows;
    if (factory)
    {
        const fs::path folder = BankKindFolder(root, "Factory", subfolder);
        std::error_code error;
        for (std::string& name : ListBankFolders(folder, ignored, error))
            rows.push_back({std::move(name), true});
        if (error)
            CLOG(kSampleCategory, CLog::kError, "Cannot list the folder ", Quoted(folder), ": ", error.message());
    }
    if (!user)
        return rows;
    const fs::path folder = BankKindFolder(root, "User", subfolder);
    std::error_code error;
    fs::create_directories(folder, error);
    if (!error && IsSafePathComponent(defaultUserBank))
        fs::create_directories(folder / ToPath(defaultUserBank), error);
    std::vector<std::string> names;
    if (!error)
        names = ListBankFolders(folder, ignored, error);
    // One code covers creating the folders and listing them, as each step runs only if the
    // previous one succeeded. On failure the factory rows gathered so far are still returned.
    if (error)
    {
        CLOG(kSampleCategory, CLog::kError, "Failed to create sample default user bank directory: ", error.message());
        return rows;
    }
    const std::size_t afterFactory = rows.size();
    for (std::string& name : names)
    {
        // Must be compared before the next line moves the name away.
        const bool isDefault = name == defaultUserBank;
        rows.push_back({std::move(name), false});
        // Brings the row just added to the front of the user part and shifts the others back by
        // one. With the factory row F and the user names A, Default, Z: after Default is added the
        // rows are F, A, Default; the rotation from index 1 makes them F, Default, A; Z then
        // follows.
        if (isDefault)
            std::rotate(rows.begin() + static_cast<std::ptrdiff_t>(afterFactory), rows.end() - 1, rows.end());
    }
    return rows;
}

// Lists one level only, folders and accepted files apart, each sorted and spelled with "/". A
// missing folder is an ordinary empty result and is not logged; any other failure is logged and
// also gives empty lists, even if some entries had already been read.
FolderEntries ListFolderEntries(const fs::path& folder, const std::vector<std::string>& extensions)
{
    FolderEntries listed;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error == std::errc::no_such_file_or_directory)
        return listed;
    for (; !error && entries != fs::directory_iterator(); entries.increment(error))
    {
        std::string path = ToText(entries->path());
        std::replace(path.begin(), path.end(), '\\', '/');
        std::error_code statusError;
        if (entries->is_directory(statusError))
            listed.folders.push_back(std::move(path));
        else if (entries->is_regular_file(statusError) && HasAcceptedExtension(path, extensions))
            listed.files.push_back(std::move(path));
    }
    if (error)
    {
        CLOG(kSampleCategory, CLog::kError, "Cannot list the folder ", Quoted(folder), ": ", error.message());
        return {};
    }
    std::sort(listed.folders.begin(), listed.folders.end());
    std::sort(listed.files.begin(), listed.files.end());
    return listed;
}

std::vector<std::string> ListSampleFiles(const fs::path& folder, const std::vector<std::string>& extensions)
{
    return ListFolderEntries(folder, extensions).files;
}

// Returns the path itself while it is free, otherwise the first free numbered one: with "Drums"
// and "Drums(1)" present the result is "Drums(2)". Nothing is created here; the caller does that.
fs::path UniqueFolderPath(const fs::path& path)
{
    if (!Exists(path))
        return path;
    const std::string base = ToText(path);
    for (int n = 1;; ++n)
    {
        fs::path candidate = ToPath(base + "(" + std::to_string(n) + ")");
        if (!Exists(candidate))
            return candidate;
    }
}

// Puts the number between stem and extension so that the file keeps its type: with "kick.wav"
// taken, the result is "kick(1).wav". The extension is expected with its dot, as
// fs::path::extension gives it.
fs::path UniqueFilePath(const fs::path& folder, const std::string& stem, const std::string& extension)
{
    fs::path candidate = folder / ToPath(stem + extension);
    for (int n = 1; Exists(candidate); ++n)
        candidate = folder / ToPath(stem + "(" + std::to_string(n) + ")" + extension);
    return candidate;
}

// Tests the text first and the disk last. The root itself counts as inside. With the root
// "/s/root" the path "/s/rootX/a.wav" fails because the character at index 7 is "X" and not a
// separator.
bool IsInSampleRoot(const std::string& path, const std::string& root)
{
    if (path.empty() || root.empty() || path.size() < root.size())
        return false;
    // The root's text must end on a whole component of the path: "<root>X/..." is a sibling.
    const auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
    if (path.size() > root.size() && !isSeparator(root.back()) && !isSeparator(path[root.size()]))
        return false;
    // A ".." after the root leads out of it, whatever the first characters name.
    std::string rest = path.substr(root.size());
    std::replace(rest.begin(), rest.end(), '\\', '/');
    for (const fs::path& component : ToPath(rest))
        if (component == "..")
            return false;
    std::error_code error;
    // The leading part is compared on disk and not as text, so another spelling of equal length
    // that leads to the same folder is accepted. A root that does not exist makes the call fail,
    // and the answer is false.
    return fs::equivalent(ToPath(path.substr(0, root.size())), ToPath(root), error) && !error;
}

// Works on the text alone, without touching the disk. For "/r/User/Synth/Pads/a.wav" and the
// subfolder "Synth", the folder is "Pads", and the climb passes "Synth" to reach "User"; the
// result is "User/Synth" and "Pads". With an empty subfolder the extra climb is left out.
BankPosition SpelledBankPosition(const std::string& path, const std::string& subfolder)
{
    std::string generic = path;
    std::replace(generic.begin(), generic.end(), '\\', '/');
    const fs::path folder = ToPath(generic).parent_path();
    fs::path up = folder.parent_path();
    const std::string suffix = subfolder.empty() ? std::string() : "/" + subfolder;
    if (!suffix.empty())
        up = up.parent_path();
    return {FileNameOf(up) + suffix, FileNameOf(folder)};
}

std::optional<BankPosition> BankPositionInRoot(const std::string& path, const std::string& root,
                                               const std::string& subfolder)
{
    if (!IsInSampleRoot(path, root))
        return std::nullopt;
    BankPosition position = SpelledBankPosition(path, subfolder);
    const std::string suffix = subfolder.empty() ? std::string() : "/" + subfolder;
    // Rejects files that lie in the root but not at bank depth: for "/r/Factory/a.wav" without a
    // subfolder, the kind would be read as "r", which is neither "Factory" nor "User".
    if (position.bankPath != "Factory" + suffix && position.bankPath != "User" + suffix)
        return std::nullopt;
    return position;
}

fs::path BankKindFolder(const fs::path& root, const std::string& kind, const std::string& subfolder)
{
    fs::path folder = root / ToPath(kind);
    // Appending an empty path would add a trailing separator, and the folder would then have an
    // empty file name.
    if (!subfolder.empty())
        folder /= ToPath(subfolder);
    return folder;
}

// Copies the accepted files directly inside `source` into a new bank; its sub-folders are not
// entered. The result is the name the bank really got, which may carry a number: importing
// "Strings" while that bank exists gives "Strings(1)". Only an invalid source gives nothing;
// failed copies are logged and do not change the result.
std::optional<std::string> ImportFolder(const fs::path& source, const fs::path& userFolder,
                                        const std::vector<std::string>& extensions)
{
    std::error_code error;
    if (!fs::is_directory(source, error))
    {
        CLOG(kSampleCategory, CLog::kError, ToText(source), " is not a valid folder path.");
        return std::nullopt;
    }
    // "/a/Strings/" names the folder Strings too.
    const fs::path folder = source.has_filename() ? source : source.parent_path();
    const fs::path destination = UniqueFolderPath(userFolder / folder.filename());
    // A bank that cannot be created is logged and the import goes on: each copy then logs its own
    // failure, and the browser still shows the bank by its name.
    fs::create_directories(destination, error);
    if (error)
        CLOG(kSampleCategory, CLog::kError, "Cannot create directory ", Quoted(destination), ": ", error.message());
    for (const std::string& file : ListSampleFiles(source, extensions))
    {
        const fs::path from = ToPath(file);
        const fs::path to = destination / from.filename();
        std::error_code copyError;
        fs::copy_file(from, to, fs::copy_options::none, copyError);
        if (copyError)
            CLOG(kSampleCategory, CLog::kError, "Cannot copy ", Quoted(from), " to ", Quoted(destination), ": ",
                 copyError.message());
    }
    return FileNameOf(destination);
}

// Copies one file into the bank, creating the bank folder if needed, and returns the path of the
// copy. An existing file is kept, since the copy takes the next free name. If the folder cannot be
// created, that is logged and the copy is still tried; its failure is what gives the empty result.
std::optional<std::string> ImportSampleFile(const fs::path& source, const fs::path& bankFolder)
{
    std::error_code error;
    if (!fs::is_directory(bankFolder, error))
    {
        fs::create_directories(bankFolder, error);
        if (error)
            CLOG(kSampleCategory, CLog::kError, "Cannot create directory ", Quoted(bankFolder), ": ", error.message());
    }
    const std::u8string stem = source.stem().u8string();
    const std::u8string extension = source.extension().u8string();
    const fs::path target = UniqueFilePath(bankFolder, std::string(stem.begin(), stem.end()),
                                           std::string(extension.begin(), extension.end()));
    std::error_code copyError;
    fs::copy_file(source, target, fs::copy_options::none, copyError);
    if (copyError)
    {
        CLOG(kSampleCategory, CLog::kError, "Cannot copy file ", Quoted(source), " to ", ToText(target), ": ",
             copyError.message());
        return std::nullopt;
    }
    std::string path = ToText(target);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::optional<std::string> RemoveUserBank(const fs::path& root, const std::string& subfolder, const std::string& name)
{
    // Both texts are checked before any path is built from them, because the deletion further down
    // is recursive: a name that climbs or has several components would aim it at another folder.
    if (!IsSafePathComponent(name) || (!subfolder.empty() && !IsSafeRelativePath(subfolder)))
        return std::nullopt;
    const fs::path userFolder = BankKindFolder(root, "User", subfolder);
    const std::optional<fs::path> bank = JoinUnderRoot(userFolder, {name});
    if (!bank || !Exists(*bank))
        return std::nullopt;
    // remove_all removes a link itself and the links inside the folder, never what they lead to.
    std::error_code error;
    fs::remove_all(*bank, error);
    // remove_all may have deleted part of the content before it failed, so an empty result does
    // not mean that the bank is untouched.
    if (error)
        return std::nullopt;
    return ToText(*bank);
}

// Deletes an entry only if its text is exactly one of the rows; another spelling of the same file
// is refused. A row can also be a folder, which is then removed with its content.
bool RemoveSampleFile(const std::string& path, const std::vector<std::string>& rows)
{
    const auto isRow = [&rows](const std::string& text) {
        return std::find(rows.begin(), rows.end(), text) != rows.end();
    };
    if (path.empty() || !isRow(path))
        return false;
    const fs::path entry = ToPath(path);
    if (!Exists(entry))
        return false;
    // The folder the list shows: the nearest folder above the entry that is not a row itself
    // (the rows of an opened sub-folder sit below that sub-folder's row).
    const fs::path parent = entry.parent_path();
    fs::path shown = parent;
    // With the rows "/b/Sub" and "/b/Sub/a.wav", deleting the file starts at "/b/Sub", which is a
    // row, and stops at "/b". The has_relative_path test ends the climb at the file-system root,
    // whose parent is itself.
    while (shown.has_relative_path() && isRow(ToText(shown)))
        shown = shown.parent_path();
    // Whatever the deletion reaches must lie in that folder: a sub-folder on the way that is a
    // link out of it would take the deletion elsewhere.
    if (parent.lexically_normal() != shown.lexically_normal() && !IsPathResolvedUnder(parent, shown))
    {
        CLOG(kSampleCategory, CLog::kError, "Cannot delete ", Quoted(entry), ": it lies outside ", Quoted(shown));
        return false;
    }
    // remove_all removes a link itself and the links inside a folder, never what they lead to.
    std::error_code error;
    fs::remove_all(entry, error);
    return !error;
}

// Returns the registered folders in file order, without checking that they still exist. A missing
// file is the normal case of nothing registered; one that cannot be parsed is logged, and the
// exception does not reach the caller.
std::vector<std::string> LoadUserFolders(const std::string& root)
{
    std::vector<std::string> folders;
    const std::string file = UserFolderFile(root);
    if (!Exists(ToPath(file)))
        return folders;
    try
    {
        XmlDom document;
        // rapidxml nodes point into the buffer they were parsed from, so this text has to stay
        // alive for as long as the document is used.
        std::string text;
        if (!LoadXmlFile(file, document, text))
            return folders;
        ForEachRegisteredFolder(document, document.first_node("rootnode"), [&](XmlNode*, std::string path) {
            folders.push_back(std::move(path));
            return true;
        });
    }
    catch (const std::exception&)
    {
        LogCorruptUserFolderFile();
    }
    return folders;
}

// Returns true only if the folder was added and the file written; a folder that is already
// registered gives false. `createDocument` is called only when there is no file yet, and must
// return the root node under which the entry is added.
bool RegisterUserFolder(const std::string& root, const std::string& folder, XmlNode* (*createDocument)(XmlDom*))
{
    const std::string file = UserFolderFile(root);
    // Refused before the file is touched: an entry with such a path would keep the whole document
    // from being printed.
    if (const std::string repaired = RepairUtf8(folder); repaired != folder)
    {
        CLOG(kUserFolderCategory, CLog::kError, "Cannot register the folder ", repaired, ": its path is not UTF-8");
        return false;
    }
    try
    {
        XmlDom document;
        std::string text;
        XmlNode* rootNode = nullptr;
        if (!Exists(ToPath(file)))
        {
            rootNode = createDocument(&document);
            if (rootNode == nullptr)
            {
                CLOG(kUserFolderCategory, CLog::kError, "Error on creating ", kUserFolderFileName, " file.");
                return false;
            }
        }
        else
        {
            if (!LoadXmlFile(file, document, text))
                return false;
            rootNode = document.first_node("rootnode");
            if (rootNode == nullptr)
                return false;
        }
        bool registered = false;
        ForEachRegisteredFolder(document, rootNode, [&](XmlNode*, const std::string& path) {
            // Paths are compared as plain text, so "/a/Drums" and "/a/Drums/" count as two
            // folders. Returning false at the first match ends the walk.
            registered = path == folder;
            return !registered;
        });
        if (registered)
            return false;
        XmlNode* entry = CreateXmlNode(document, "folderpath", rootNode);
        AppendXmlAttribute(document, entry, "path", folder);
        return WriteUserFolderFile(file, document);
    }
    catch (const std::exception&)
    {
        LogCorruptUserFolderFile();
    }
    return false;
}

// Removes the first entry whose path has exactly this text and writes the file again. False means
// that nothing matched or that the file could not be read or written.
bool UnregisterUserFolder(const std::string& root, const std::string& folder)
{
    const std::string file = UserFolderFile(root);
    if (!Exists(ToPath(file)))
        return false;
    try
    {
        XmlDom document;
        std::string text;
        if (!LoadXmlFile(file, document, text))
            return false;
        XmlNode* rootNode = document.first_node("rootnode");
        XmlNode* found = nullptr;
        // The visitor only remembers the entry; it is detached once the walk is over. With no root
        // node the walk does nothing and `found` stays null, so the check below also keeps
        // remove_node from being called on a null root.
        ForEachRegisteredFolder(document, rootNode, [&](XmlNode* entry, const std::string& path) {
            if (path == folder)
                found = entry;
            return found == nullptr;
        });
        if (found == nullptr)
            return false;
        rootNode->remove_node(found);
        return WriteUserFolderFile(file, document);
    }
    catch (const std::exception&)
    {
        LogCorruptUserFolderFile();
    }
    return false;
}

} // namespace Corvane::JuceCorvaneLib::SampleBrowserFiles
