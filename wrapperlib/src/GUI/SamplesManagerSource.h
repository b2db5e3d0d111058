#pragma once

// The link between a samples manager and the editor's missing-sample popup: the popup sees the
// manager as a sample source and hears its load outcomes through it. The link follows the
// manager when the manager hands its listeners to a successor, and tells the popup when the
// manager or the link itself goes away. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IMissingSampleSource.h"
#include "wrapperlib/src/Params/ISamplesManager.h"

#include <set>
#include <string>
#include <vector>

namespace Corvane::WrapperLib
{

class SamplesManagerSource : public JuceCorvaneLib::IMissingSampleSource, public ISamplesManager::IListener
{
public:
    using SourceListener = JuceCorvaneLib::IMissingSampleSource::IListener;

    /// Listens to the manager (which must outlive the link or tell it that it goes away).
    explicit SamplesManagerSource(ISamplesManager& manager);
    /// Stops listening and tells its own listeners that the source goes away.
    ~SamplesManagerSource() override;

    SamplesManagerSource(const SamplesManagerSource&) = delete;
    SamplesManagerSource& operator=(const SamplesManagerSource&) = delete;

    // ---- IMissingSampleSource ----
    std::vector<std::int32_t> GetSampleIds() const override;
    /// "*" before each accepted extension, ";" between them.
    std::string GetFilePatternList() const override;
    /// The manager's SetSampleFromPath, the processor side included.
    std::int32_t SetSampleFileAndLoad(const std::string& path, std::int32_t sampleId) override;
    std::string GetSamplesRootFolder() const override;
    /// The path of the manager's record for the sample.
    std::string GetSamplePath(std::int32_t sampleId) const override;
    /// The manager's ResolveSamplePath of the sample's record.
    std::int32_t ResolveSamplePath(std::int32_t sampleId, std::string& outPath) override;
    std::vector<std::string> GetSampleExtensions() const override;
    /// SampleStatusText.
    std::string GetStatusText(std::int32_t status) const override;
    void AddSampleListener(SourceListener* listener) override;
    void RemoveSampleListener(SourceListener* listener) override;

    // ---- ISamplesManager::IListener ----
    void SampleResolved(ParamId sampleParamId, int32_t status, const std::string& path) override;
    void SamplesManagerDeleted(ISamplesManager* manager) override;
    /// The link serves `next` from now on; its listeners take it as a new source.
    void SamplesManagerReplaced(ISamplesManager* previous, ISamplesManager* next) override;

    ISamplesManager* GetManager() const noexcept { return mManager; }

private:
    ISamplesManager* mManager;
    std::set<SourceListener*> mListeners;
};

} // namespace Corvane::WrapperLib
