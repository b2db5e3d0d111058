#pragma once

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/TextConversion.h"

#include <cstdint>
#include <exception>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane
{

/// Outcome of a sample load or resolution (the samples manager's operations give it and its
/// listeners receive it).
enum SampleStatus : int32_t
{
    kSampleSuccess = 0,
    kSampleInternalError = 1,         ///< the id is no sample parameter of this manager
    kSampleIndexerNotFound = 2,
    kSamplePathNotInIndexer = 3,
    kSampleFolderMissing = 4,         ///< the indexed folder does not exist
    kSampleInvalidFolder = 5,         ///< the indexed folder is a regular file
    kSampleFileNotFound = 6,
    kSampleInvalidFileName = 7,       ///< the file's extension is not accepted
    kSampleInvalidNodeDependency = 8,
    kSampleEmpty = 9,
    kSamplePathTooLong = 10,
};

/// The text of a status code; empty for any other code.
inline const char* SampleStatusText(int32_t status) noexcept
{
    static constexpr const char* kTexts[] = {"Success",
                                             "Internal error",
                                             "Indexer not found",
                                             "Path not found in indexer",
                                             "Path doesn't exist on filesystem",
                                             "Invalid folder path format",
                                             "File not found on filesystem",
                                             "Invalid filename format",
                                             "Invalid node dependency",
                                             "Empty sample",
                                             "Path to sample file is too long"};
    return status >= 0 && status <= kSamplePathTooLong ? kTexts[status] : "";
}

namespace JuceCorvaneLib
{

/// The samples manager as the sample browsing GUI, the preset side and the description readers
/// see it: the sample record, the listeners of load outcomes and the manager's operations.
class ISamplesManager
{
public:
    /// One audio-sample reference as a sample parameter stores it.
    struct AudioSample
    {
        /// The empty record: no path, kind -1, folder index -1.
        AudioSample() noexcept = default;
        /// A record for a path text (cut at 255 bytes), kind and folder index -1.
        explicit AudioSample(std::string_view path) noexcept { mPath.Assign(path); }
        /// A record for a path text and a kind, not yet placed in an indexed folder.
        AudioSample(std::string_view path, int32_t kind) noexcept : mKind(kind) { mPath.Assign(path); }

        FixedString256 mPath;
        int32_t mKind = -1;         ///< -1: no sample; 0: the path names a sample file
        int32_t mFolderIndex = -1; ///< indexed folder the path is relative to; -1 absolute
    };

    /// Told the outcome of every load attempt, and that the manager goes away.
    class IListener
    {
    public:
        virtual ~IListener() = default;
        /// After each load attempt of a sample parameter: the status and the path tried.
        virtual void SampleResolved(ParamId sampleParamId, int32_t status, const std::string& path) = 0;
        /// The manager is being destroyed; it must not be used any more.
        virtual void SamplesManagerDeleted(ISamplesManager* manager) = 0;
        /// The listener's manager is replaced by `next` (which may be null).
        virtual void SamplesManagerReplaced(ISamplesManager* previous, ISamplesManager* next) = 0;
    };

    ISamplesManager() = default;
    ISamplesManager(const ISamplesManager&) = delete;
    ISamplesManager& operator=(const ISamplesManager&) = delete;
    /// Tells every listener that the manager goes away.
    virtual ~ISamplesManager()
    {
        const std::set<IListener*> listeners = mListeners;
        for (IListener* listener : listeners)
            listener->SamplesManagerDeleted(this);
    }

    /// Indexes a folder (or finds it indexed already); false with index -1 when the text is
    /// too long or every entry is taken.
    virtual bool FindOrAddSamplesFolder(const std::string& folder, int32_t& outIndex) = 0;
    /// Finds the file a record designates; the path tried goes to `outPath`. Gives a SampleStatus.
    virtual int32_t ResolveSamplePath(const AudioSample& sample, std::string& outPath) = 0;
    /// Replaces (or, with an empty text, clears) an indexed folder; false for a bad index or text.
    virtual bool SetSamplesFolder(int32_t index, const std::string& folder) = 0;
    /// Resolves the record and feeds the paired processor parameter; with `storeRecord` the record
    /// is also written into the sample parameter. Gives a SampleStatus.
    virtual int32_t LoadSampleIntoParam(const AudioSample& sample, ParamId sampleParamId, bool storeRecord,
                                    std::string& outPath) = 0;
    /// Stores a file chosen by path in a sample parameter (relative to an indexed folder when one
    /// contains it) and, with `alsoProcessor`, in its processor parameter. Gives a SampleStatus.
    virtual int32_t SetSampleFromPath(const std::string& path, ParamId sampleParamId, bool alsoProcessor) = 0;
    /// Writes a path text into a processor parameter. Gives a SampleStatus.
    virtual int32_t SetSamplePathText(const std::string& path, ParamId processorParamId) = 0;
    virtual std::string GetSamplesRootFolder() const = 0;
    /// The record a sample parameter holds; the empty record for any other id.
    virtual AudioSample GetAudioSample(ParamId sampleParamId) = 0;
    virtual std::vector<ParamId> GetSampleParamIds() const = 0;
    /// The accepted file extensions, dot included.
    virtual std::vector<std::string> GetSampleExtensions() const = 0;

    /// Gives every listener the sample each sample parameter holds now: its id, the status of
    /// its record's resolution and the path found (or tried), as after a load. Nothing is
    /// written; a record that cannot be resolved is logged and skipped.
    void SendCurrentSampleNames()
    {
        for (ParamId id : GetSampleParamIds())
        {
            try
            {
                std::string path;
                const int32_t status = ResolveSamplePath(GetAudioSample(id), path);
                NotifySampleLoaded(id, status, path);
            }
            catch (const std::exception& error)
            {
                CLog::GetInstance().Log("parameters", CLog::kError, "sample parameter ", id,
                                        " not resolved: ", error.what());
            }
        }
    }

    /// Registers a listener once (null is ignored) or removes it.
    void AddListener(IListener* listener)
    {
        if (listener != nullptr)
            mListeners.insert(listener);
    }
    void RemoveListener(IListener* listener) { mListeners.erase(listener); }
    /// Hands every listener over to `next` (each told the old and the new manager).
    void MoveListenersTo(ISamplesManager& next)
    {
        const std::set<IListener*> listeners = std::move(mListeners);
        mListeners.clear();
        for (IListener* listener : listeners)
        {
            next.AddListener(listener);
            listener->SamplesManagerReplaced(this, &next);
        }
    }

protected:
    /// Gives (id, status, path) to every listener; a listener may remove itself meanwhile.
    void NotifySampleLoaded(ParamId sampleParamId, int32_t status, const std::string& path)
    {
        const std::set<IListener*> listeners = mListeners;
        for (IListener* listener : listeners)
            if (mListeners.count(listener) != 0)
                listener->SampleResolved(sampleParamId, status, path);
    }

private:
    std::set<IListener*> mListeners; ///< ordered by pointer
};

} // namespace JuceCorvaneLib

// The wrapper library names the interface without its namespace.
using JuceCorvaneLib::ISamplesManager;

} // namespace Corvane
