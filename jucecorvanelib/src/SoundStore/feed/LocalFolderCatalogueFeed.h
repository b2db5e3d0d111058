#pragma once

#include <atomic>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include "basictools/threads/WorkerThread.h"
#include "jucecorvanelib/src/SoundStore/feed/ICatalogueFeed.h"

namespace Corvane::JuceCorvaneLib
{

/// A catalogue feed over one local folder: "catalogue.json" and the pack archives of "packs"
/// ("<id>.zip" the whole pack, "<id>-presets.zip", "<id>-samples.zip"). A download unpacks the
/// archive on a worker thread into a staging folder beside the destination and moves the
/// staged tree into place at the end; a failed or cancelled one leaves the destination as it
/// was. A whole-pack request for a pack that has only "<id>-presets.zip" delivers that archive
/// and reports the "presets" component. Without its folder the feed is offline: no catalogue,
/// every download refused.
class LocalFolderCatalogueFeed : public ICatalogueFeed
{
public:
    /// <ProgramData>/Corvane/Store; empty when the machine folder is unknown.
    static std::filesystem::path DefaultFolder();

    explicit LocalFolderCatalogueFeed(std::filesystem::path folder = DefaultFolder());
    ~LocalFolderCatalogueFeed() override;

    bool RequestCatalogue(std::vector<CatalogueEntry>& catalogue, std::mutex& mutex) override;
    bool RequestDownload(std::int32_t productId, const std::filesystem::path& destination,
                         const std::string& component) override;
    void SetListener(CatalogueFeedListener listener) override;
    void CancelDownloads() override;
    std::filesystem::path GetLocalRoot() const override { return mFolder; }

    /// The archive of a download: "packs/<id>.zip", "packs/<id>-presets.zip" or
    /// "packs/<id>-samples.zip"; empty for a bad id or component.
    std::filesystem::path ArchivePath(std::int32_t productId, const std::string& component) const;

private:
    struct Job
    {
        std::int32_t productId = 0;
        std::filesystem::path archive;
        std::filesystem::path destination;
        std::string component;
    };
    class Worker : public WorkerThread<Worker>
    {
    public:
        explicit Worker(LocalFolderCatalogueFeed& feed) : mFeed(feed) {}
        ~Worker() override { Stop(); }
        void Run() { RunWorkPerWake(); }
        void Work() { mFeed.RunJobs(); }
        bool StopRequested() const noexcept { return IsStopRequested(); }

    private:
        LocalFolderCatalogueFeed& mFeed;
    };

    void RunJobs();
    bool RunJob(const Job& job, const CatalogueFeedListener& listener);
    bool Cancelled() const noexcept;

    std::filesystem::path mFolder;
    std::mutex mMutex;
    std::deque<Job> mJobs;
    std::set<std::int32_t> mActive;
    CatalogueFeedListener mListener;
    std::atomic<bool> mCancel{false};
    Worker mWorker{*this};
};

/// Reads a "catalogue.json" document into entries; an entry that is not an object, or has no
/// positive product id or no name, is passed over.
std::vector<CatalogueEntry> ReadCatalogueDocument(const nlohmann::json& document, const std::filesystem::path& folder);

} // namespace Corvane::JuceCorvaneLib
