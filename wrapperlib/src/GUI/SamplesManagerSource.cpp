/*
 * Forwards each request of the popup to the samples manager held in `mManager`, and passes the
 * manager's events back to the listeners in `mListeners`. Once the manager has gone, `mManager` is
 * null and the requests answer with empty values or `kSampleInternalError` instead of failing.
 * Events are sent from a local set, because a listener may change `mListeners` while it is being
 * called.
 */
#include "wrapperlib/src/GUI/SamplesManagerSource.h"

#include "wrapperlib/src/actions/SamplePaths.h"

namespace Corvane::WrapperLib
{

SamplesManagerSource::SamplesManagerSource(ISamplesManager& manager) : mManager(&manager)
{
    mManager->AddListener(this);
}

SamplesManagerSource::~SamplesManagerSource()
{
    // Null once SamplesManagerDeleted has run; there is then no manager left to unregister from.
    if (mManager != nullptr)
        mManager->RemoveListener(this);
    // Moved into a local set so that a listener that removes itself during the call does not
    // invalidate the iteration.
    const std::set<SourceListener*> listeners = std::move(mListeners);
    for (SourceListener* listener : listeners)
        listener->SampleSourceDeleted(this);
}

std::vector<std::int32_t> SamplesManagerSource::GetSampleIds() const
{
    return mManager != nullptr ? mManager->GetSampleParamIds() : std::vector<std::int32_t>();
}

std::string SamplesManagerSource::GetFilePatternList() const
{
    if (mManager == nullptr)
        return {};
    const std::vector<std::string> extensions = mManager->GetSampleExtensions();
    return MakeWildcardPatternList(";", extensions.begin(), extensions.end());
}

std::int32_t SamplesManagerSource::SetSampleFileAndLoad(const std::string& path, std::int32_t sampleId)
{
    if (mManager == nullptr)
        return kSampleInternalError;
    return mManager->SetSampleFromPath(path, sampleId, true);
}

std::string SamplesManagerSource::GetSamplesRootFolder() const
{
    return mManager != nullptr ? mManager->GetSamplesRootFolder() : std::string();
}

std::string SamplesManagerSource::GetSamplePath(std::int32_t sampleId) const
{
    if (mManager == nullptr)
        return {};
    // A record relative to an indexed folder names its file through that folder.
    const ISamplesManager::AudioSample sample = mManager->GetAudioSample(sampleId);
    // A record without a path gives an empty result, and no resolution is tried.
    if (sample.mPath.View().empty())
        return {};
    std::string resolved;
    // When resolution fails or yields nothing, the path is returned as recorded, so the caller can
    // still show which file was expected.
    if (mManager->ResolveSamplePath(sample, resolved) == kSampleSuccess && !resolved.empty())
        return resolved;
    return std::string(sample.mPath.View());
}

std::int32_t SamplesManagerSource::ResolveSamplePath(std::int32_t sampleId, std::string& outPath)
{
    // Cleared before the manager is checked, so a failed call cannot leave an earlier path in the
    // caller's string.
    outPath.clear();
    if (mManager == nullptr)
        return kSampleInternalError;
    return mManager->ResolveSamplePath(mManager->GetAudioSample(sampleId), outPath);
}

std::vector<std::string> SamplesManagerSource::GetSampleExtensions() const
{
    return mManager != nullptr ? mManager->GetSampleExtensions() : std::vector<std::string>();
}

std::string SamplesManagerSource::GetStatusText(std::int32_t status) const
{
    return SampleStatusText(status);
}

void SamplesManagerSource::AddSampleListener(SourceListener* listener)
{
    if (listener != nullptr)
        mListeners.insert(listener);
}

void SamplesManagerSource::RemoveSampleListener(SourceListener* listener)
{
    mListeners.erase(listener);
}

void SamplesManagerSource::SampleResolved(ParamId sampleParamId, int32_t status, const std::string& path)
{
    // A listener may remove itself meanwhile.
    const std::set<SourceListener*> listeners = mListeners;
    for (SourceListener* listener : listeners)
        if (mListeners.count(listener) != 0)
            listener->SampleResolved(sampleParamId, status, path);
}

void SamplesManagerSource::SamplesManagerDeleted(ISamplesManager* manager)
{
    // A notice about some other manager must not cut the current link.
    if (manager != mManager)
        return;
    // Cleared before the listeners are told, so a listener that queries the source from its
    // callback gets the empty answers rather than a call into the dying manager.
    mManager = nullptr;
    // Told that the source is gone, the listeners forget it and never remove themselves: none
    // may stay on the list, or the destructor would call one that has died since.
    std::set<SourceListener*> listeners;
    listeners.swap(mListeners);
    for (SourceListener* listener : listeners)
        listener->SampleSourceDeleted(this);
}

void SamplesManagerSource::SamplesManagerReplaced(ISamplesManager* previous, ISamplesManager* next)
{
    if (previous != mManager)
        return;
    // Switched before the listeners hear of it, so that what they query in the callback comes from
    // `next`. The link object stays the same, hence `this` as both old and new source.
    mManager = next;
    const std::set<SourceListener*> listeners = mListeners;
    for (SourceListener* listener : listeners)
        listener->SampleSourceReplaced(this, this);
}

} // namespace Corvane::WrapperLib
