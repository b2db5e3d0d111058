#pragma once

#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Params/IParamAction.h"
#include "wrapperlib/src/Params/ISamplesManager.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/actions/FilePathIndexer.h"
#include "wrapperlib/src/CorvaneProcessor/SShared.h"
#include "wrapperlib/src/actions/SampleExportHelper.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Corvane
{

class IParamManager;

/// The user samples folder of an instrument (its display name with version):
/// <ProgramData>/Corvane/Samples/<name>, or data/sample/<name> two folders above the module's folder
/// while the former is missing, empty or has no permission bit. The result is logged (category
/// "description"), and returned even when it does not exist. A file-system error while testing
/// whether the installed folder is empty propagates.
std::filesystem::path GetSamplesFolder(const std::string& instrumentName);

/// The action of a "samplesmanager" element (at most one per instrument slot): keeps each pair
/// of a "sample" data parameter (a serialised AudioSample record naming the file relative to an
/// indexed folder, or by absolute path) and its "processor" data parameter (the absolute path as
/// text, for the sound processor) in step, resolves records against the indexed folders, checks
/// the file's existence and extension, and tells its listeners the outcome of every load.
///
/// Every operation touches the file system and runs on the caller's thread, in practice the
/// message thread; none of it may run on the audio thread. The manager's own writes are not
/// handled again when the controller performs them at once (see mBusy).
class SamplesManager : public ISamplesManager, public IParamAction
{
public:
    /// Longest path (in bytes) that a processor parameter takes from SetSamplePathText and
    /// SetSampleFromPath; the terminating zero byte follows it.
    static constexpr size_t kMaxProcessorPathLength = 259;

    /// Reads the element (SampleExportHelper::GetAllParametersAndExtensions) and builds the
    /// manager. Errors throw CException: a null node "No samplesmanager node.", an unknown
    /// parameter name "[SAMPLES MANAGER] unknown parameter <name>", and those of the reader and
    /// of the constructor.
    static std::unique_ptr<SamplesManager> Create(const XmlNode* node, const ParamNameResolver& resolve,
                                                  IParamManager* controller, const SShared& shared,
                                                  uint32_t instrumentIndex);

    /// Attaches to every sample and processor parameter, takes an origin of its own, indexes the
    /// user samples folder (entry 0) and the preset browser's pack folder when it has one.
    /// Throws CException for an instrument without samples, a null controller or a controller
    /// without preset manager, and std::runtime_error when there is no preset browser controller.
    SamplesManager(uint32_t instrumentIndex, std::vector<ParamId> sampleParams, std::vector<ParamId> processorParams,
                   std::string userSamplesFolder, IParamManager* controller);
    ~SamplesManager() override = default;

    void SetExtensions(std::vector<std::string> extensions) { mExtensions = std::move(extensions); }
    void SetExportFilters(std::vector<std::string> exportSubfolders, std::vector<std::string> ignoredExtensions,
                          std::vector<std::string> ignoredFolders, bool fullInAppExport);

    // ---- ISamplesManager ----------------------------------------------------------------------
    bool FindOrAddSamplesFolder(const std::string& folder, int32_t& outIndex) override;
    /// An absolute record whose file exists resolves to itself. Otherwise every indexed folder is
    /// tried in index order (the record's folder index only tells relative from absolute): the
    /// first folder holding the file with an accepted extension (compared lower-cased) wins;
    /// else the status of the last folder tried.
    int32_t ResolveSamplePath(const AudioSample& sample, std::string& outPath) override;
    bool SetSamplesFolder(int32_t index, const std::string& folder) override;
    /// A failed resolution, or a resolved path of 256 bytes or more, leaves empty data in the
    /// processor parameter, so the processor never keeps a stale path.
    int32_t LoadSampleIntoParam(const AudioSample& sample, ParamId sampleParamId, bool storeRecord,
                            std::string& outPath) override;
    int32_t SetSampleFromPath(const std::string& path, ParamId sampleParamId, bool alsoProcessor) override;
    int32_t SetSamplePathText(const std::string& path, ParamId processorParamId) override;
    std::string GetSamplesRootFolder() const override { return mUserSamplesFolder; }
    AudioSample GetAudioSample(ParamId sampleParamId) override;
    std::vector<ParamId> GetSampleParamIds() const override { return mSampleParams; }
    std::vector<std::string> GetSampleExtensions() const override { return mExtensions; }

    // ---- Controller side ----------------------------------------------------------------------
    /// Indexes the sound store's current pack folder (the first time in a new entry, later by
    /// replacing that entry).
    void SetPackSamplesFolder(const std::filesystem::path& folder);
    /// Loads every sample parameter's record again (second step of a preset load), logging the
    /// missing ones and telling the listeners each outcome.
    void ReloadAllSamples();
    /// The export description of this manager's parameters.
    SampleExportInfo GetExportInfo() const;

    /// A sample parameter changed: load its record. A processor parameter changed: make the
    /// sample parameter follow the path it was given (a relative text counts from the user
    /// samples folder and is written back as absolute path).
    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override;

    int32_t GetOriginId() const noexcept { return mOriginId; }
    int32_t GetPackFolderIndex() const noexcept { return mPackFolderIndex; }
    uint32_t GetInstrumentIndex() const noexcept { return mInstrumentIndex; }
    const FilePathIndexer& GetIndexer() const noexcept { return *mIndexer; }

private:
    /// Position of a sample (or processor) parameter in the lists; -1 when it is none.
    int32_t FindSampleIndex(ParamId id) const noexcept;
    int32_t FindProcessorIndex(ParamId id) const noexcept;
    bool IsAcceptedExtension(const std::filesystem::path& file) const;
    /// Writes bytes into a parameter with the manager's origin (or `origin`), ignoring the
    /// notifications that the write causes.
    void SetParamData(ParamId id, std::span<const uint8_t> bytes, int32_t origin);
    void SetParamData(ParamId id, std::span<const uint8_t> bytes) { SetParamData(id, bytes, mOriginId); }
    /// The path text and a terminating zero byte.
    static std::vector<uint8_t> PathWithTerminator(const std::string& path);
    void ReportLoad(ParamId sampleParamId, int32_t status, const std::string& path);

    IParamManager* mController;
    int32_t mOriginId = 0;
    std::unique_ptr<FilePathIndexer> mIndexer;
    std::vector<ParamId> mSampleParams;
    std::vector<ParamId> mProcessorParams; ///< entry n pairs with sample parameter n
    std::vector<std::string> mExtensions{".wav"};
    std::vector<std::string> mExportSubfolders;
    std::vector<std::string> mIgnoredExportExtensions;
    std::vector<std::string> mIgnoredExportFolders;
    bool mFullInAppExport = false;
    std::string mUserSamplesFolder;
    int32_t mPackFolderIndex = -1;
    uint32_t mInstrumentIndex;
    /// Raised while the manager writes a parameter and while it handles a notification, so the
    /// notifications of its own writes (delivered at once on the message thread) are ignored.
    bool mBusy = false;
};

} // namespace Corvane
