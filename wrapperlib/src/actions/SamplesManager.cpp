#include "wrapperlib/src/actions/SamplesManager.h"

#include "basictools/common/FlagScope.h"

#include "basictools/common/CException.h"
#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "wrapperlib/src/CorvaneProcessor/AudioSampleRecord.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/IPresetManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/actions/SamplePaths.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <system_error>

namespace Corvane
{

namespace fs = std::filesystem;

namespace
{
// The creation errors carry these fixed locations: action files are checked against them.
constexpr const char* kSamplesManagerSource = "wrapperlib/src/actions/SamplesManager";
constexpr int kSamplesManagerLineNoNode = 806;
constexpr const char* kSamplesManagerResolverSource = "Corvane::WrapperLib::SamplesManager::Create";
constexpr int kSamplesManagerLineUnknownParameter = 813;
constexpr const char* kSamplesManagerConstructorSource = "Corvane::WrapperLib::SamplesManager::SamplesManager";
constexpr int kSamplesManagerLineNotUsingSamples = 38;
constexpr int kSamplesManagerLineNoController = 41;
constexpr int kSamplesManagerLineNoPresetManager = 44;

std::string LowerAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

template <typename Id>
int32_t FindIn(const std::vector<Id>& ids, ParamId id) noexcept
{
    const auto found = std::find(ids.begin(), ids.end(), id);
    return found == ids.end() ? -1 : static_cast<int32_t>(found - ids.begin());
}
} // namespace

fs::path GetSamplesFolder(const std::string& instrumentName)
{
    std::string programData;
    fs::path result;
    if (GetKnownFolderPath(KnownFolder::ProgramData, programData))
        result = fs::path(programData) / "Corvane" / "Samples" / instrumentName;

    // A developer's working copy: <module folder>/../../data/sample/<name>, used while the
    // installed folder is missing, empty or without any permission bit.
    const fs::path developmentRoot = fs::path(Resources::GetInstance().GetModulePath()).parent_path().parent_path().parent_path();
    std::error_code error;
    if (!developmentRoot.empty() && fs::exists(developmentRoot, error))
    {
        // The mode bits first: listing a folder without any of them fails for anyone but root.
        const bool primaryUnusable = result.empty() || !fs::exists(result, error) ||
                                     (static_cast<unsigned>(fs::status(result, error).permissions()) & 0x1ffu) == 0 ||
                                     fs::is_empty(result, error) || error;
        const fs::path alternative = developmentRoot / "data" / "sample" / instrumentName;
        if (primaryUnusable && fs::exists(alternative, error))
            result = alternative;
    }

    if (!result.empty() && fs::exists(result, error))
        CLOG("description", CLog::kInfo, "[CONF] Samples located on ", result.string());
    else
        CLOG("description", CLog::kInfo, "[CONF] No samples folder defined.");
    return result;
}

// ---- Creation --------------------------------------------------------------------------------

std::unique_ptr<SamplesManager> SamplesManager::Create(const XmlNode* node, const ParamNameResolver& resolve,
                                                       IParamManager* controller, const SShared& shared,
                                                       uint32_t instrumentIndex)
{
    if (node == nullptr)
        throw CException("No samplesmanager node.", kSamplesManagerSource, kSamplesManagerLineNoNode);

    const std::string instrumentName =
        controller != nullptr ? controller->GetInstrumentName(instrumentIndex, true) : std::string();
    const std::function<ParamId(const std::string&)> resolveOrThrow = [&resolve](const std::string& name) {
        const ParamId id = resolve(name);
        if (id == kInvalidParamId)
            throw CException("[SAMPLES MANAGER] unknown parameter " + name, kSamplesManagerResolverSource, kSamplesManagerLineUnknownParameter);
        return id;
    };

    SampleParamsDeclaration<ParamId> declaration;
    SampleExportHelper::GetAllParametersAndExtensions<ParamId>(node, shared, resolveOrThrow, instrumentName,
                                                               declaration);

    auto manager = std::make_unique<SamplesManager>(instrumentIndex, std::move(declaration.mSampleParams),
                                                    std::move(declaration.mProcessorParams),
                                                    declaration.mSamplesFolder, controller);
    if (declaration.mExtensions.empty())
        declaration.mExtensions.push_back(".wav");
    manager->SetExtensions(std::move(declaration.mExtensions));
    manager->SetExportFilters(std::move(declaration.mExportSubfolders), std::move(declaration.mIgnoredExportExtensions),
                              std::move(declaration.mIgnoredExportFolders), declaration.mFullInAppExport);
    return manager;
}

SamplesManager::SamplesManager(uint32_t instrumentIndex, std::vector<ParamId> sampleParams,
                               std::vector<ParamId> processorParams, std::string userSamplesFolder,
                               IParamManager* controller)
    : mController(controller),
      mSampleParams(std::move(sampleParams)),
      mProcessorParams(std::move(processorParams)),
      mUserSamplesFolder(std::move(userSamplesFolder)),
      mInstrumentIndex(instrumentIndex)
{
    if (!UsesSamples(instrumentIndex))
        throw CException("[SamplesManager] You need to add the current instrumentId to `JuceCorvaneLib::UsesSamples`",
                         kSamplesManagerConstructorSource, kSamplesManagerLineNotUsingSamples);
    if (mController == nullptr)
        throw CException("[SamplesManager] Controller not initialized", kSamplesManagerConstructorSource, kSamplesManagerLineNoController);
    IPresetManager* presetManager = mController->GetPresetManager();
    if (presetManager == nullptr)
        throw CException("[SamplesManager] Preset Manager not initialized", kSamplesManagerConstructorSource, kSamplesManagerLineNoPresetManager);

    mOriginId = mController->TakeActionOriginId();
    for (ParamId id : mSampleParams)
        mController->AttachParamAction(id, this);
    for (ParamId id : mProcessorParams)
        mController->AttachParamAction(id, this);

    mIndexer = std::make_unique<FilePathIndexer>();
    int32_t userIndex = -1;
    FindOrAddSamplesFolder(mUserSamplesFolder, userIndex);

    const fs::path contentFolder = presetManager->GetBrowserContentFolder();
    if (!contentFolder.empty())
        SetPackSamplesFolder(contentFolder / mController->GetInstrumentName(mInstrumentIndex, true));
}

void SamplesManager::SetExportFilters(std::vector<std::string> exportSubfolders,
                                      std::vector<std::string> ignoredExtensions,
                                      std::vector<std::string> ignoredFolders, bool fullInAppExport)
{
    mExportSubfolders = std::move(exportSubfolders);
    mIgnoredExportExtensions = std::move(ignoredExtensions);
    mIgnoredExportFolders = std::move(ignoredFolders);
    mFullInAppExport = fullInAppExport;
}

// ---- Folders and resolution --------------------------------------------------------------------

bool SamplesManager::FindOrAddSamplesFolder(const std::string& folder, int32_t& outIndex)
{
    return mIndexer->AddFolder(folder, outIndex);
}

bool SamplesManager::SetSamplesFolder(int32_t index, const std::string& folder)
{
    return mIndexer->SetFolder(index, folder);
}

void SamplesManager::SetPackSamplesFolder(const fs::path& folder)
{
    const std::string text = folder.string();
    if (mPackFolderIndex == -1)
    {
        int32_t index = -1;
        if (FindOrAddSamplesFolder(text, index))
            mPackFolderIndex = index;
    }
    else
    {
        SetSamplesFolder(mPackFolderIndex, text);
    }
}

bool SamplesManager::IsAcceptedExtension(const fs::path& file) const
{
    const std::string extension = LowerAscii(file.extension().string());
    return std::find(mExtensions.begin(), mExtensions.end(), extension) != mExtensions.end();
}

int32_t SamplesManager::ResolveSamplePath(const AudioSample& sample, std::string& outPath)
{
    outPath = std::string(sample.mPath.View());
    if (outPath.empty())
        return kSampleEmpty;

    std::error_code error;
    const fs::path recordPath = PathFromUtf8(outPath);
    if (sample.mFolderIndex == -1 && fs::exists(recordPath, error))
        return kSampleSuccess;

    // A relative record, or an absolute one whose file is gone: its path is looked for below
    // every indexed folder, in index order, whatever folder index the record names.
    const fs::path relative = IsAbsoluteSamplePath(recordPath) ? recordPath.relative_path() : recordPath;
    int32_t status = kSamplePathNotInIndexer;
    int32_t examined = 0;
    for (int32_t i = 0; i < FilePathIndexer::kCapacity && examined < mIndexer->GetCount(); ++i)
    {
        std::string folderText;
        status = mIndexer->GetFolder(i, folderText);
        if (status != kSampleSuccess)
            continue;
        ++examined;
        const fs::path folder = PathFromUtf8(folderText);
        const fs::path file = folder / relative;
        outPath = GenericUtf8(file);
        if (!fs::exists(folder, error))
            status = kSampleFolderMissing;
        else if (fs::is_regular_file(folder, error))
            status = kSampleInvalidFolder;
        else if (!fs::exists(file, error))
            status = kSampleFileNotFound;
        else if (IsAcceptedExtension(file))
            return kSampleSuccess;
        else
            status = kSampleInvalidFileName;
    }
    return status;
}

// ---- Loads and writes --------------------------------------------------------------------------

int32_t SamplesManager::FindSampleIndex(ParamId id) const noexcept
{
    return FindIn(mSampleParams, id);
}

int32_t SamplesManager::FindProcessorIndex(ParamId id) const noexcept
{
    return FindIn(mProcessorParams, id);
}

std::vector<uint8_t> SamplesManager::PathWithTerminator(const std::string& path)
{
    std::vector<uint8_t> bytes(path.begin(), path.end());
    bytes.push_back(0);
    return bytes;
}

void SamplesManager::SetParamData(ParamId id, std::span<const uint8_t> bytes, int32_t origin)
{
    const ParamValue value(bytes.data(), bytes.size());
    FlagScope busy(mBusy);
    mController->SetParam(origin, id, value);
}

int32_t SamplesManager::LoadSampleIntoParam(const AudioSample& sample, ParamId sampleParamId, bool storeRecord,
                                        std::string& outPath)
{
    outPath.clear();
    const int32_t n = FindSampleIndex(sampleParamId);
    if (n < 0)
        return kSampleInternalError;
    const ParamId processor = mProcessorParams[static_cast<size_t>(n)];

    const int32_t status = ResolveSamplePath(sample, outPath);
    if (status != kSampleSuccess)
    {
        SetParamData(processor, {});
        return status;
    }
    if (outPath.size() >= FixedString256::kCapacity)
    {
        SetParamData(processor, {});
        return kSamplePathTooLong;
    }
    SetParamData(processor, std::span(reinterpret_cast<const uint8_t*>(outPath.data()), outPath.size()));
    if (storeRecord)
        SetParamData(sampleParamId, WrapperLib::SerializeAudioSample(sample));
    return kSampleSuccess;
}

int32_t SamplesManager::SetSampleFromPath(const std::string& path, ParamId sampleParamId, bool alsoProcessor)
{
    std::string folder;
    std::string relative;
    int32_t folderIndex = -1;
    AudioSample sample(path, 0);
    if (mIndexer->FindFolderContaining(WeaklyCanonicalText(path), folder, relative, folderIndex))
    {
        sample = AudioSample(relative, 0);
        sample.mFolderIndex = folderIndex;
    }

    const int32_t n = FindSampleIndex(sampleParamId);
    if (n >= 0)
        SetParamData(sampleParamId, WrapperLib::SerializeAudioSample(sample));
    if (!alsoProcessor)
        return kSampleSuccess;
    if (n < 0)
        return kSampleInternalError;

    const ParamId processor = mProcessorParams[static_cast<size_t>(n)];
    if (path.empty())
    {
        SetParamData(processor, {});
        return kSampleEmpty;
    }
    if (path.size() > kMaxProcessorPathLength)
    {
        SetParamData(processor, {});
        return kSamplePathTooLong;
    }
    SetParamData(processor, PathWithTerminator(path));
    return kSampleSuccess;
}

int32_t SamplesManager::SetSamplePathText(const std::string& path, ParamId processorParamId)
{
    if (path.size() > kMaxProcessorPathLength)
    {
        SetParamData(processorParamId, {});
        return kSamplePathTooLong;
    }
    SetParamData(processorParamId, PathWithTerminator(path));
    return kSampleSuccess;
}

ISamplesManager::AudioSample SamplesManager::GetAudioSample(ParamId sampleParamId)
{
    if (FindSampleIndex(sampleParamId) < 0)
        return {};
    const std::optional<std::span<const uint8_t>> data = mController->FindParamData(sampleParamId);
    return data ? WrapperLib::DeserializeAudioSample(*data) : AudioSample();
}

void SamplesManager::ReportLoad(ParamId sampleParamId, int32_t status, const std::string& path)
{
    if (status != kSampleSuccess && status != kSampleEmpty && !path.empty())
        CLog::GetInstance().Log("preset", CLog::kError, "Missing sample: ", path, ": ", SampleStatusText(status));
    NotifySampleLoaded(sampleParamId, status, path);
}

void SamplesManager::ReloadAllSamples()
{
    for (ParamId id : mSampleParams)
    {
        // The records come from the loaded preset: one whose path is no UTF-8 is skipped with a
        // log line, and the other samples still load.
        try
        {
            std::string path;
            const int32_t status = LoadSampleIntoParam(GetAudioSample(id), id, false, path);
            ReportLoad(id, status, path);
        }
        catch (const std::exception& error)
        {
            CLOG("preset", CLog::kError, "sample parameter ", id, " not loaded: ", error.what());
        }
    }
}

SampleExportInfo SamplesManager::GetExportInfo() const
{
    SampleExportInfo info;
    for (ParamId id : mSampleParams)
        info.mSampleParamNames.push_back(mController->GetParamDescriptor(id).mName);
    for (ParamId id : mProcessorParams)
        info.mProcessorParamNames.push_back(mController->GetParamDescriptor(id).mName);
    info.mIgnoredExportExtensions = mIgnoredExportExtensions;
    info.mIgnoredExportFolders = mIgnoredExportFolders;
    info.mExportSubfolders = mExportSubfolders;
    info.mSamplesFolder = mUserSamplesFolder;
    info.mFullInAppExport = mFullInAppExport;
    return info;
}

void SamplesManager::ParamChangedNotification(ParamId id, const ParamValue& /*value*/, int32_t /*origin*/)
{
    if (mBusy)
        return;
    FlagScope busy(mBusy);
    // Paths come from presets, hosts and the GUI: a text that is no valid UTF-8 ends the
    // handling with a log line instead of an exception in the controller's notification road.
    try
    {
        if (FindSampleIndex(id) >= 0)
        {
            std::string path;
            const int32_t status = LoadSampleIntoParam(GetAudioSample(id), id, false, path);
            ReportLoad(id, status, path);
            return;
        }

        const int32_t n = FindProcessorIndex(id);
        if (n < 0)
            return;
        const ParamId sampleParam = mSampleParams[static_cast<size_t>(n)];

        std::string text;
        if (const std::optional<std::span<const uint8_t>> data = mController->FindParamData(id))
        {
            text.assign(reinterpret_cast<const char*>(data->data()), data->size());
            text.resize(std::min(text.find('\0'), text.size()));
        }
        const bool absolute = IsAbsoluteSamplePath(PathFromUtf8(text));
        if (!absolute && !text.empty())
            text = JoinPath({mUserSamplesFolder, text});

        std::string resolved;
        if (ResolveSamplePath(GetAudioSample(sampleParam), resolved) == kSampleSuccess &&
            WeaklyCanonicalText(text) == WeaklyCanonicalText(resolved))
        {
            // The two already agree; a relative text is replaced by the absolute path, as the
            // processor's own output would be.
            if (!absolute)
                SetParamData(id, PathWithTerminator(text), 3);
            return;
        }
        SetSampleFromPath(text, sampleParam, !absolute);
    }
    catch (const std::exception& error)
    {
        CLOG("internal", CLog::kError, "sample parameter ", id, " not handled: ", error.what());
    }
}

} // namespace Corvane
