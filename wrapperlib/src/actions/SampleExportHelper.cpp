#include "wrapperlib/src/actions/SampleExportHelper.h"

#include "basictools/common/CException.h"
#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/CorvaneProcessor/AudioSampleRecord.h"
#include "wrapperlib/src/CorvaneProcessor/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/actions/FileDigest.h"
#include "wrapperlib/src/actions/SamplePaths.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Corvane
{

namespace fs = std::filesystem;

namespace
{
// The included file's errors carry this source and these lines whatever the build.
constexpr const char* kSampleExportSource = "wrapperlib/src/actions/SampleExportHelper";
constexpr int kSampleExportLineMissingFileName = 94;
constexpr int kSampleExportLineMissingRoot = 101;
constexpr const char* kSampleExportChildHandlerSource = "Corvane::WrapperLib::SampleExportHelper::GetAllParametersAndExtensions";
constexpr int kSampleExportLineUnknownTag = 74;
constexpr int kSampleExportLineMissingParam = 69;

/// The items between the ';' of a list attribute: empty items between two ';' are kept, a
/// trailing ';' (and an empty text) adds nothing.
std::vector<std::string> SplitList(std::string_view text)
{
    std::vector<std::string> items;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = std::min(text.find(';', start), text.size());
        items.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

std::string Expand(const std::string& text, const SShared& shared)
{
    return ReplaceConstantsInString(text, shared.mStringConstants);
}

/// The record of a preset's data parameter, when the preset has one of that name.
std::optional<ISamplesManager::AudioSample> FindRecord(const PresetSampleData& preset, const std::string& key)
{
    const auto found = preset.mDataParams.find(key);
    if (found == preset.mDataParams.end())
        return std::nullopt;
    return WrapperLib::DeserializeAudioSample(found->second);
}

void StoreRecord(PresetSampleData& preset, const std::string& key, const fs::path& relativePath)
{
    ISamplesManager::AudioSample sample(GenericUtf8(relativePath), 0);
    sample.mFolderIndex = 0;
    preset.mDataParams[key] = WrapperLib::SerializeAudioSample(sample);
}

bool HasIgnoredExtension(const fs::path& path, const SampleExportInfo& info)
{
    const fs::path extension = path.extension();
    return std::any_of(info.mIgnoredExportExtensions.begin(), info.mIgnoredExportExtensions.end(),
                       [&](const std::string& ignored) { return extension == fs::path(ignored); });
}

bool IsInIgnoredFolder(const fs::path& path, const SampleExportInfo& info)
{
    const std::string text = path.generic_string();
    // An empty item (two ';' in a row) names no folder; as a substring it would match everything.
    return std::any_of(info.mIgnoredExportFolders.begin(), info.mIgnoredExportFolders.end(),
                       [&](const std::string& folder) { return !folder.empty() && text.find(folder) != std::string::npos; });
}

std::string SubfolderAt(const SampleExportInfo& info, size_t index)
{
    return index < info.mExportSubfolders.size() ? info.mExportSubfolders[index] : std::string();
}

bool FirstElementIs(const fs::path& path, std::string_view name)
{
    return !path.empty() && *path.begin() == fs::path(name);
}

/// A read-only stream over bytes held elsewhere.
class BytesStream : private std::streambuf, public std::istream
{
public:
    explicit BytesStream(const std::vector<uint8_t>& bytes) : std::istream(this)
    {
        char* begin = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
        setg(begin, begin, begin + bytes.size());
    }
};

bool IsFileWithContent(const fs::path& path, const std::vector<uint8_t>& content)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return false;
    BytesStream stream(content);
    return FileMatchesContent(path, stream, content.size());
}

bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

void LogRefusedEntry(const ImportedSampleFile& entry, const std::string& reason)
{
    CLOG("preset", CLog::kError, "[IMPORT] Refused bundle entry ", GenericUtf8(entry.mPath), ": ", reason);
}

/// Calls `visit(index, key, record)` for each sample parameter of `info` (at `index` in its
/// list, `key` with the prefix) whose record the preset holds.
template <typename Visit>
void ForEachSampleRecord(const PresetSampleData& preset, const std::string& prefix, const SampleExportInfo& info,
                         Visit&& visit)
{
    for (size_t i = 0; i < info.mSampleParamNames.size(); ++i)
    {
        const std::string key = prefix + info.mSampleParamNames[i];
        if (const std::optional<ISamplesManager::AudioSample> record = FindRecord(preset, key))
            visit(i, key, *record);
    }
}
} // namespace

// ---- The samplesmanager element ----------------------------------------------------------------

template <typename Id>
void SampleExportHelper::GetAllParametersAndExtensions(const XmlNode* node, const SShared& shared,
                                                       const std::function<Id(const std::string&)>& resolve,
                                                       const std::string& instrumentName,
                                                       SampleParamsDeclaration<Id>& out)
{
    out.mSamplesFolder = GetSamplesFolder(instrumentName).generic_string();

    if (const std::optional<std::string> text = GetOptionalAttribute(node, "ignore-export-ext"))
        for (std::string& item : SplitList(*text))
            out.mIgnoredExportExtensions.push_back(std::move(item));
    if (const std::optional<std::string> text = GetOptionalAttribute(node, "ignore-export-folders"))
        for (std::string& item : SplitList(*text))
            out.mIgnoredExportFolders.push_back(std::move(item));
    if (const std::optional<std::string> text = GetOptionalAttribute(node, "full-inapp-export"))
        out.mFullInAppExport = std::atoi(text->c_str()) > 0;
    if (const std::optional<std::string> text = GetOptionalAttribute(node, "extension"))
        for (const std::string& item : SplitList(*text))
            out.mExtensions.push_back(Expand(item, shared));

    ForEachExpandedChild(node, shared, {}, [&](const XmlNode* child) {
        const std::string name(ElementName(child));
        if (name != "sample")
            throw CException("[SAMPLES MANAGER] unknown tag name " + name, kSampleExportChildHandlerSource, kSampleExportLineUnknownTag);
        const std::optional<std::string> sampleParam = GetOptionalAttribute(child, "param");
        const std::optional<std::string> processorParam = GetOptionalAttribute(child, "processor_param");
        if (!sampleParam || !processorParam)
            throw CException("[SAMPLES MANAGER] missing param id for sample and/or processor path " + name,
                             kSampleExportChildHandlerSource, kSampleExportLineMissingParam);
        out.mSampleParams.push_back(resolve(Expand(*sampleParam, shared)));
        out.mProcessorParams.push_back(resolve(Expand(*processorParam, shared)));
        const std::optional<std::string> subfolder = GetOptionalAttribute(child, "export-subfolder");
        out.mExportSubfolders.push_back(subfolder ? Expand(*subfolder, shared) : std::string());
    });
}

template void SampleExportHelper::GetAllParametersAndExtensions<ParamId>(
    const XmlNode*, const SShared&, const std::function<ParamId(const std::string&)>&, const std::string&,
    SampleParamsDeclaration<ParamId>&);
template void SampleExportHelper::GetAllParametersAndExtensions<std::string>(
    const XmlNode*, const SShared&, const std::function<std::string(const std::string&)>&, const std::string&,
    SampleParamsDeclaration<std::string>&);

// ---- Reading an actions file ---------------------------------------------------------------------

SampleExportHelper::SampleExportHelper(SShared& shared, std::string instrumentName)
    : mShared(shared), mInstrumentName(std::move(instrumentName))
{
}

void SampleExportHelper::ReadActionsChildren(const XmlNode* root)
{
    for (const XmlNode* child = root != nullptr ? root->first_node() : nullptr; child != nullptr;
         child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            ReadActionsNode(child);
}

void SampleExportHelper::ReadActionsNode(const XmlNode* node)
{
    const std::string_view name = ElementName(node);
    if (name == "samplesmanager")
    {
        SampleParamsDeclaration<std::string> declaration;
        const std::function<std::string(const std::string&)> byName = [](const std::string& text) { return text; };
        GetAllParametersAndExtensions<std::string>(node, mShared, byName, mInstrumentName, declaration);
        SampleExportInfo info;
        info.mSampleParamNames = std::move(declaration.mSampleParams);
        info.mProcessorParamNames = std::move(declaration.mProcessorParams);
        info.mIgnoredExportExtensions = std::move(declaration.mIgnoredExportExtensions);
        info.mIgnoredExportFolders = std::move(declaration.mIgnoredExportFolders);
        info.mExportSubfolders = std::move(declaration.mExportSubfolders);
        info.mSamplesFolder = std::move(declaration.mSamplesFolder);
        info.mFullInAppExport = declaration.mFullInAppExport;
        mResult = std::move(info);
        return;
    }
    if (name != "xmlfile_actions" || mResult)
        return;

    const std::string fileName = GetRequiredAttribute(node, "filename", kSampleExportSource, kSampleExportLineMissingFileName);
    std::string folder;
    if (!Resources::GetInstance().FindFile(fileName, folder))
    {
        CLOG("description", CLog::kError, "[XML] Could not get file: ", fileName);
        return;
    }
    const std::string path = folder + fileName;
    XmlDom document;
    std::string text;
    const XmlNode* root = LoadXmlRootNode(path, document, text);
    if (root == nullptr)
        throw CException(MissingNodeMessage("rootnode"), kSampleExportSource, kSampleExportLineMissingRoot);
    ActionFileParsingHelper::ParseActionConstants(root, mShared, fs::path(path).parent_path());

    SampleExportHelper included(mShared, mInstrumentName);
    included.ReadActionsChildren(root);
    if (included.mResult)
        mResult = std::move(included.mResult);
}

// ---- Collectors ----------------------------------------------------------------------------------

void SampleExportHelper::CollectSamplesForExport(PresetSampleData preset, const std::string& prefix,
                                                 const SampleExportInfo& info, std::vector<ExportedSampleFile>& files,
                                                 bool inApp)
{
    const fs::path samplesFolder(info.mSamplesFolder);
    ForEachSampleRecord(preset, prefix, info,
                        [&](size_t i, const std::string& key, const ISamplesManager::AudioSample& record) {
        const fs::path path = PathFromUtf8(record.mPath.View());
        if (path.empty())
            return;

        const bool inAppOverride =
            inApp && (info.mFullInAppExport ||
                      path.string().find("Factory/" + preset.mPackName) != std::string::npos);
        if (HasIgnoredExtension(path, info) && !inAppOverride)
            return;

        ExportedSampleFile file;
        if (IsAbsoluteSamplePath(path))
        {
            file.mSource = path;
        }
        else
        {
            if (IsInIgnoredFolder(path, info) && !inAppOverride)
                return;
            file.mSource = samplesFolder / path;
            file.mBaseFolder = samplesFolder;
        }

        file.mDestination = FirstElementIs(path, "Factory")
                                ? path
                                : fs::path("User") / SubfolderAt(info, i) / preset.mPackName / path.filename();
        StoreRecord(preset, key, file.mDestination);
        files.push_back(std::move(file));
    });
}

void SampleExportHelper::CollectSamplesForHardware(PresetSampleData preset, const std::string& prefix,
                                                   const SampleExportInfo& info,
                                                   std::vector<ExportedSampleFile>& files)
{
    const fs::path base = fs::canonical(fs::path(info.mSamplesFolder));
    ForEachSampleRecord(preset, prefix, info,
                        [&](size_t, const std::string& key, const ISamplesManager::AudioSample& record) {
        const fs::path path = PathFromUtf8(record.mPath.View());
        if (path.empty() || HasIgnoredExtension(path, info))
            return;

        ExportedSampleFile file;
        file.mBaseFolder = base;
        if (IsAbsoluteSamplePath(path))
        {
            file.mSource = path;
            file.mDestination = fs::path("User") / preset.mPackName / path.filename();
            StoreRecord(preset, key, file.mDestination);
        }
        else
        {
            file.mSource = base / path;
            file.mDestination = path;
        }
        if (std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(std::move(file));
    });
}

void SampleExportHelper::PlaceImportedSamples(PresetSampleData preset, const std::string& prefix,
                                              const SampleExportInfo& info, std::vector<ImportedSampleFile>& files)
{
    const fs::path samplesFolder(info.mSamplesFolder);
    ForEachSampleRecord(preset, prefix, info,
                        [&](size_t i, const std::string& key, const ISamplesManager::AudioSample& record) {
        const std::string wanted = LexicallyNormalText(record.mPath.View());
        if (wanted.empty())
            return;
        const auto entry = std::find_if(files.begin(), files.end(), [&](const ImportedSampleFile& file) {
            return LexicallyNormalText(GenericUtf8(file.mPath)) == wanted;
        });
        if (entry == files.end())
            return;

        // Bundle paths, pack names and subfolders are outside input: a destination that is not
        // strictly inside the samples folder (an absolute path, ".." that climbs out) is refused
        // before anything is decided from it.
        fs::path relative = LexicallyNormalPath(entry->mPath);
        fs::path destination = samplesFolder / relative;
        if (IsAbsoluteSamplePath(relative) || !IsPathLexicallyUnder(destination, samplesFolder))
        {
            LogRefusedEntry(*entry, "an absolute path, or \"..\" that climbs out, would write outside the samples "
                                    "folder " + info.mSamplesFolder);
            files.erase(entry);
            return;
        }

        if (!Exists(destination))
        {
            const fs::path canonicalPlace = fs::path(preset.mIsFactory ? "Factory" : "User") / SubfolderAt(info, i) /
                                            preset.mPackName / relative.filename();
            if (FirstElementIs(relative, "Factory") || canonicalPlace == relative)
            {
                entry->mPath = destination;
                return;
            }
            if (!IsPathLexicallyUnder(samplesFolder / canonicalPlace, samplesFolder))
            {
                LogRefusedEntry(*entry, "its pack folder " + GenericUtf8(canonicalPlace) +
                                            " lies outside the samples folder " + info.mSamplesFolder);
                files.erase(entry);
                return;
            }
            destination = samplesFolder / canonicalPlace;
            relative = canonicalPlace;
            StoreRecord(preset, key, relative);
            if (!Exists(destination))
            {
                entry->mPath = destination;
                return;
            }
        }

        // Something is at the destination already: an equal file, or a file of a kind that is
        // never replaced, is used as it is.
        std::error_code error;
        const std::string extension = destination.extension().string();
        if (fs::is_regular_file(destination, error) &&
            (extension == ".wav" || extension == ".crva" || extension == ".crvx" || extension == ".sfz" ||
             IsFileWithContent(destination, entry->mContent)))
        {
            files.erase(entry);
            return;
        }

        unsigned n = 1;
        bool identical = false;
        for (;; ++n)
        {
            const fs::path candidate = MakeNumberedPath(destination, n);
            if (!Exists(candidate))
                break;
            if (IsFileWithContent(candidate, entry->mContent))
            {
                identical = true;
                break;
            }
        }
        relative = MakeNumberedPath(relative, n);
        StoreRecord(preset, key, relative);
        if (identical)
            files.erase(entry);
        else
            entry->mPath = samplesFolder / relative;
    });
}

} // namespace Corvane
