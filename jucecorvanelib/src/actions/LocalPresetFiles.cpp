/*
 * Reads, writes and lists preset files kept as XML, and converts the values and sample paths
 * stored in them. The writer puts the number of param nodes into the size node, and the reader
 * refuses a file where the two disagree, so both must change together. Failures are reported
 * through return values: file and XML exceptions are caught here, and error codes index a table of
 * texts. Sample paths are stored relative to the sample folder and joined to it again on reading.
 */
#include "jucecorvanelib/src/actions/LocalPresetFiles.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/IMissingSampleSource.h"

#include "basictools/common/Base64.h"
#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/XmlPrinter.h"
#include "basictools/xml/XmlTools.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>

namespace Corvane::JuceCorvaneLib
{

namespace fs = std::filesystem;

namespace
{
void LogError(const auto&... values)
{
    CLog::GetInstance().Log(kLocalPresetChannel, CLog::kError, values...);
}

/// Decimal text of an attribute; `fallback` when absent, 0 when it is no number.
int DecimalAttribute(const XmlNode* node, std::string_view name, int fallback, bool& present)
{
    // `present` tells whether the attribute exists, not whether it is a number: "abc" gives 0 with
    // `present` true.
    const XmlAttribute* attribute = FindXmlAttribute(node, name);
    present = attribute != nullptr;
    if (!present)
        return fallback;
    std::int32_t value = 0;
    return TryStringToInt32(std::string(AttributeText(attribute)), value) == nullptr ? value : 0;
}

/// The names of the matching regular files directly in `folder`, prefixed.
std::vector<std::string> MatchingNames(const fs::path& folder, const std::string& extension, const std::string& prefix)
{
    // The error_code overloads turn a missing or unreadable folder into an empty list instead of
    // an exception.
    std::vector<std::string> names;
    const std::string suffix = "." + extension;
    std::error_code error;
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator(); it.increment(error))
    {
        std::error_code status;
        if (!it->is_regular_file(status))
            continue;
        const std::string file = it->path().filename().string();
        // The strict size test leaves out a file whose whole name is the suffix, which would give
        // an empty preset name. With extension "xml", "Pad.xml" becomes "Pad".
        if (file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(prefix + file.substr(0, file.size() - suffix.size()));
    }
    // Directory iteration has no defined order, so sorting is what makes the list stable.
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

std::string GetLocalPresetErrorText(int code)
{
    // The code is the index, so the order of these texts must match the error constants. Codes
    // outside the table, such as the -1 from ReadLocalPresetFile, give an empty text.
    static const std::array<const char*, 11> kTexts = {"No error.",
                                                       "Could not load/save parameters.",
                                                       "File not found.",
                                                       "Could not open file.",
                                                       "Corrupted file.",
                                                       "Could not read file.",
                                                       "Preset already existing. Please choose another name.",
                                                       "Could not create file.",
                                                       "Invalid file name.",
                                                       "Could not write in file.",
                                                       "Removing factory presets is not allowed."};
    return code >= 0 && code < static_cast<int>(kTexts.size()) ? kTexts[static_cast<std::size_t>(code)] : "";
}

fs::path GetLocalPresetSharedFolder()
{
    return fs::path(GetSharedFolderPathOrDefault());
}

// The user folder lies under the shared root in both cases, while the factory folder moves to the
// resources when `shared` is false, and there without the instrument name. `instrument` and `path`
// must be relative, because joining an absolute path with / drops what stands to its left.
LocalPresetFolders MakeLocalPresetFolders(bool shared, const std::string& path, const std::string& instrument,
                                          const std::string& resourcesFolder)
{
    LocalPresetFolders folders;
    const fs::path root = GetLocalPresetSharedFolder() / instrument / path;
    folders.mUser = root / "User";
    folders.mFactory = shared ? root / "Factory" : fs::path(resourcesFolder) / path / "Factory";
    folders.mCreateFactory = shared;
    return folders;
}

std::vector<std::string> ListLocalPresets(const fs::path& folder, const std::string& extension, bool subfolders,
                                          bool defaultFirst)
{
    std::vector<std::string> names = MatchingNames(folder, extension, "");
    if (defaultFirst)
        if (const auto found = std::find(names.begin(), names.end(), "Default"); found != names.end())
            std::rotate(names.begin(), found, found + 1);
    if (!subfolders)
        return names;
    // Goes one level down and no further. Nested names such as "Bass/Deep" are sorted among
    // themselves and follow the top-level ones, and a nested "Default" gets no special place.
    std::vector<std::string> nested;
    std::error_code error;
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator(); it.increment(error))
    {
        std::error_code status;
        if (!it->is_directory(status))
            continue;
        const std::string sub = it->path().filename().string();
        const std::vector<std::string> inner = MatchingNames(it->path(), extension, sub + "/");
        nested.insert(nested.end(), inner.begin(), inner.end());
    }
    std::sort(nested.begin(), nested.end());
    names.insert(names.end(), nested.begin(), nested.end());
    return names;
}

bool IsValidLocalPresetName(std::string_view name)
{
    // Stricter than one path component: no ".." anywhere in the name.
    return IsSafePathComponent(name) && name.find("..") == std::string_view::npos;
}

// Checks the structure first and collects values afterwards. `content` is valid just with
// kLocalPresetNoError: a param without a value returns -1 after earlier entries were already
// added.
int ReadLocalPresetFile(const std::string& path, LocalPresetContent& content)
{
    content = {};
    XmlDom document;
    std::string text;
    XmlNode* root = nullptr;
    try
    {
        root = LoadXmlRootNode(path, document, text);
    }
    catch (const std::exception&)
    {
        // A file that fails to load with an exception ends in the same branch as one without a
        // root, so both report kLocalPresetCannotOpen.
        root = nullptr;
    }
    if (root == nullptr)
    {
        LogError(path);
        return kLocalPresetCannotOpen;
    }
    const XmlNode* size = root->first_node("size");
    if (size == nullptr)
    {
        LogError(" Invalid preset : no size node found.");
        return kLocalPresetCorrupted;
    }
    bool present = false;
    const int declared = DecimalAttribute(size, "nb-params", 0, present);
    if (!present)
    {
        LogError(" Invalid preset : invalid size node format.");
        return kLocalPresetCorrupted;
    }
    int count = 0;
    for (const XmlNode* param = root->first_node("param"); param != nullptr; param = param->next_sibling("param"))
        ++count;
    // Catches a file that lost or gained nodes: nb-params 3 with two param nodes is corrupted.
    if (declared != count)
    {
        LogError(" Invalid preset : inconsistent nb of param between size node and param nodes.");
        return kLocalPresetCorrupted;
    }
    if (const XmlNode* protection = root->first_node("protection"))
        if (const XmlAttribute* flag = FindXmlAttribute(protection, "flag"))
            content.mFlag = std::string(AttributeText(flag));
    int position = 0;
    for (const XmlNode* param = root->first_node("param"); param != nullptr;
         param = param->next_sibling("param"), ++position)
    {
        const XmlAttribute* value = FindXmlAttribute(param, "value");
        if (value == nullptr)
            return -1;
        // A param without an id takes its zero-based place in the file.
        content.mEntries.push_back({DecimalAttribute(param, "id", position, present), std::string(AttributeText(value))});
    }
    return kLocalPresetNoError;
}

namespace
{
bool gDocumentFails = false;
}

// The setting lasts until it is switched off again; while on, WriteLocalPresetFile takes its
// document-creation error path and saves nothing.
void SetLocalPresetDocumentFailureForTesting(bool on) noexcept
{
    gDocumentFails = on;
}

// An empty list still gives a file that reads back, with nb-params 0 and no param nodes. Name and
// mapped value are left out when empty, and ReadLocalPresetFile does not look at them.
bool WriteLocalPresetFile(const std::string& path, const std::vector<LocalPresetWriteEntry>& entries)
{
    XmlDom document;
    XmlNode* root = gDocumentFails ? nullptr : CreateXmlDeclaration(&document);
    if (root == nullptr)
    {
        LogError(" Error on creating XML document.");
        return false;
    }
    AppendXmlAttribute(document, CreateXmlNode(document, "protection", root), "flag", "User");
    AppendXmlAttribute(document, CreateXmlNode(document, "size", root), "nb-params", std::to_string(entries.size()));
    for (const LocalPresetWriteEntry& entry : entries)
    {
        XmlNode* param = CreateXmlNode(document, "param", root);
        if (!entry.mParamName.empty())
            AppendXmlAttribute(document, param, "param-name", entry.mParamName);
        if (!entry.mMappedValue.empty())
            AppendXmlAttribute(document, param, "mapped-value", entry.mMappedValue);
        AppendXmlAttribute(document, param, "id", std::to_string(entry.mPosition));
        AppendXmlAttribute(document, param, "value", entry.mValue);
    }
    const bool saved = SaveXmlFileOrFail(path, document);
    if (!saved)
        LogError(" Failed to save preset", path);
    return saved;
}

// Turns an exception from saving into false, so callers have one failure path. It logs nothing
// itself.
bool SaveXmlFileOrFail(const std::string& path, const XmlDom& document)
{
    try
    {
        return SaveXmlFile(path, &document);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

std::string FormatStoredValue(double value)
{
    return FormatFixed(value, 6);
}

// Text that does not parse gives 0, which a caller cannot tell from a stored 0; ParseWholeValue
// makes that distinction.
float ParseLeadingValue(const std::string& text)
{
    float value = 0.0f;
    return TryStringToFloat(text, value) == nullptr ? value : 0.0f;
}

std::optional<float> ParseWholeValue(const std::string& text)
{
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // `stop` must reach the end, so "0.5x" is refused although 0.5 was read. A number too large
    // for a float sets `error` and is refused as well.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

bool DecodeStoredData(std::string_view text, std::size_t size, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    const bool valid = DecodeBase64(text, bytes);
    // The caller gets exactly `size` bytes whether or not decoding succeeded: three decoded bytes
    // for a size of 4 gain a zero, and longer data is cut. The result speaks for the text, not for
    // its length.
    bytes.resize(size, 0);
    return valid;
}

std::string SharedSamplesFolder(const DeclarativeUI::SShared& shared)
{
    return shared.mSampleSource != nullptr ? shared.mSampleSource->GetSamplesRootFolder() : std::string();
}

// The inverse of ResolveStoredPath: with the folder "/samples/", "/samples/kick.wav" becomes
// "kick.wav". A path that does not begin with the folder gives an empty text. The folder should
// end in a separator, since none is added when the parts are joined again.
std::string StoredPathText(const std::string& path, const std::string& sampleFolder)
{
    if (sampleFolder.empty() || path.compare(0, sampleFolder.size(), sampleFolder) != 0)
        return {};
    return path.substr(sampleFolder.size());
}

bool IsEscapingPath(std::string_view text)
{
    // Empty text means no path is stored, so it does not count as escaping.
    return !text.empty() && !IsSafeRelativePath(text);
}

std::optional<std::string> ResolveStoredPath(const std::string& text, const std::string& sampleFolder,
                                             const char* channel)
{
    std::string relative = text;
    // Must come before the check, so that "..\a.wav" is judged as "../a.wav".
    std::replace(relative.begin(), relative.end(), '\\', '/');
    if (IsEscapingPath(relative))
    {
        CLog::GetInstance().Log(channel, CLog::kError, " Stored path refused (outside the sample folder): ", text);
        return std::nullopt;
    }
    // Empty stays empty instead of becoming the bare folder, so callers can tell no path (empty)
    // from a refused one (nullopt).
    return relative.empty() ? relative : sampleFolder + relative;
}

namespace
{
std::vector<std::uint8_t> CutStoredPathBytes(const std::string& path)
{
    // Taking the smaller size keeps the end iterator inside a short path. No terminating zero is
    // added.
    return std::vector<std::uint8_t>(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(
                                                                   std::min(path.size(), kMaxStoredPathSize)));
}
} // namespace

std::vector<std::uint8_t> StoredPathBytes(const std::string& text, const std::string& sampleFolder)
{
    std::string path = text;
    std::replace(path.begin(), path.end(), '\\', '/');
    // A leading slash or a colon in second place marks a full path, which is kept as it is:
    // "C:/a.wav" stays, while "a.wav" gets the sample folder in front.
    const bool absolute = !path.empty() && (path[0] == '/' || (path.size() >= 2 && path[1] == ':'));
    return CutStoredPathBytes(path.empty() || absolute ? path : sampleFolder + path);
}

std::optional<std::vector<std::uint8_t>> ResolveStoredPathBytes(const std::string& text, const std::string& sampleFolder,
                                                                const char* channel)
{
    // The length is cut after the folder has been added, so the limit applies to the full path.
    const std::optional<std::string> path = ResolveStoredPath(text, sampleFolder, channel);
    if (!path)
        return std::nullopt;
    return CutStoredPathBytes(*path);
}

} // namespace Corvane::JuceCorvaneLib
