#include "jucecorvanelib/src/SoundStore/feed/LocalFolderCatalogueFeed.h"

#include <fstream>
#include <system_error>

#include "basictools/common/Paths.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/PresetBrowser/JsonFile.h"
#include "jucecorvanelib/src/SoundStore/TemporaryFolder.h"
#include "jucecorvanelib/src/UserPresets/PlaylistHelpers.h"
#include "jucecorvanelib/src/Utils/PostWhileAlive.h"
#include "platform/linux/KnownFolders.h"

namespace Corvane::JuceCorvaneLib
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kStore = "soundstore";

std::string TextOf(const nlohmann::json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}
bool FlagOf(const nlohmann::json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}
std::int32_t IdOf(const nlohmann::json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer())
        return 0;
    const std::int64_t id = it->get<std::int64_t>();
    return id > 0 && id <= INT32_MAX ? static_cast<std::int32_t>(id) : 0;
}

/// A URL with a scheme stays as given; a relative path becomes a "file://" URL of the file in
/// the feed's folder; anything else is refused (empty, logged).
std::string DemoUrl(const std::string& url, const fs::path& folder)
{
    if (url.empty() || url.find("://") != std::string::npos)
        return url;
    if (!IsSafeRelativePath(url))
    {
        CLog::GetInstance().Log(kStore, CLog::kError, "Catalogue feed: refused demo song path \"", url, "\"");
        return {};
    }
    return "file://" + (folder / fs::u8path(url)).lexically_normal().generic_string();
}

/// Moves `from` to `to`, replacing what `to` held only once the move succeeded.
bool ReplaceWith(const fs::path& from, const fs::path& to, std::string& error)
{
    std::error_code code;
    const bool existed = fs::exists(fs::symlink_status(to, code));
    const fs::path backup = to.parent_path() / ("." + to.filename().string() + ".old-" + GenerateRandomHexId("%%%%%%%%"));
    if (existed)
    {
        fs::rename(to, backup, code);
        if (code)
        {
            error = code.message();
            return false;
        }
    }
    fs::rename(from, to, code);
    if (code)
    {
        error = code.message();
        if (existed)
            fs::rename(backup, to, code);
        return false;
    }
    if (existed)
        RemoveFolderIfExists(backup);
    return true;
}
} // namespace

std::vector<CatalogueEntry> ReadCatalogueDocument(const nlohmann::json& document, const fs::path& folder)
{
    std::vector<CatalogueEntry> entries;
    const auto packs = document.is_object() ? document.find("packs") : document.end();
    if (!document.is_object() || packs == document.end() || !packs->is_array())
        return entries;
    for (const nlohmann::json& item : *packs)
    {
        if (!item.is_object())
            continue;
        CatalogueEntry entry;
        entry.productId = IdOf(item, "product_id");
        entry.name = TextOf(item, "name");
        if (entry.productId <= 0 || entry.name.empty())
            continue;
        if (const auto parents = item.find("parents"); parents != item.end() && parents->is_array())
            for (const nlohmann::json& parent : *parents)
                if (parent.is_object())
                    entry.parents.push_back({IdOf(parent, "product_id"), TextOf(parent, "name")});
        entry.baseline = TextOf(item, "baseline");
        entry.description = TextOf(item, "description");
        entry.price = TextOf(item, "price");
        entry.basePrice = TextOf(item, "base_price");
        entry.isFree = FlagOf(item, "is_free");
        entry.isCurrentlyFree = FlagOf(item, "is_currently_free");
        entry.productKey = TextOf(item, "product_key");
        if (const auto metadata = item.find("metadata"); metadata != item.end() && metadata->is_object())
            entry.metadata = *metadata;
        entry.iconsFolder = TextOf(item, "icons_folder");
        entry.discount = TextOf(item, "discount");
        if (const auto genres = item.find("genres"); genres != item.end() && genres->is_array())
            for (const nlohmann::json& genre : *genres)
            {
                if (!genre.is_object() || TextOf(genre, "name").empty())
                    continue;
                auto& [name, subgenres] = entry.genres.emplace_back(TextOf(genre, "name"), std::vector<std::string>{});
                if (const auto subs = genre.find("subgenres"); subs != genre.end() && subs->is_array())
                    for (const nlohmann::json& sub : *subs)
                        if (sub.is_string())
                            subgenres.push_back(sub.get<std::string>());
            }
        ParseIssueDate(TextOf(item, "issued_on"), entry.issueDate);
        if (const auto songs = item.find("demo_songs"); songs != item.end() && songs->is_array())
            for (const nlohmann::json& song : *songs)
                if (song.is_object())
                    entry.demoSongs.push_back({TextOf(song, "title"), TextOf(song, "file"),
                                               TextOf(song, "description"), DemoUrl(TextOf(song, "url"), folder)});
        entries.push_back(std::move(entry));
    }
    return entries;
}

fs::path LocalFolderCatalogueFeed::DefaultFolder()
{
    std::string programData;
    if (!platform::FindKnownFolder(platform::KnownFolder::ProgramData, programData) || programData.empty())
        return {};
    return fs::u8path(programData) / "Corvane" / "Store";
}

LocalFolderCatalogueFeed::LocalFolderCatalogueFeed(fs::path folder) : mFolder(std::move(folder)) {}

LocalFolderCatalogueFeed::~LocalFolderCatalogueFeed()
{
    CancelDownloads();
}

bool LocalFolderCatalogueFeed::RequestCatalogue(std::vector<CatalogueEntry>& catalogue, std::mutex& mutex)
{
    std::error_code code;
    if (mFolder.empty() || !fs::is_directory(mFolder, code))
        return false;
    const fs::path file = mFolder / "catalogue.json";
    std::vector<CatalogueEntry> entries;
    try
    {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return false;
        entries = ReadCatalogueDocument(ParseBoundedJson(in), mFolder);
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log(kStore, CLog::kError, "Catalogue feed: cannot read ", file.string(), ": ", e.what());
        return false;
    }
    const std::lock_guard<std::mutex> lock(mutex);
    catalogue.insert(catalogue.end(), std::make_move_iterator(entries.begin()),
                     std::make_move_iterator(entries.end()));
    return true;
}

fs::path LocalFolderCatalogueFeed::ArchivePath(std::int32_t productId, const std::string& component) const
{
    if (productId <= 0 || mFolder.empty())
        return {};
    const std::string id = std::to_string(productId);
    if (component.empty())
        return mFolder / "packs" / (id + ".zip");
    if (component == "presets" || component == "samples")
        return mFolder / "packs" / (id + "-" + component + ".zip");
    return {};
}

bool LocalFolderCatalogueFeed::RequestDownload(std::int32_t productId, const fs::path& destination,
                                               const std::string& component)
{
    std::string delivered = component;
    fs::path archive = ArchivePath(productId, component);
    std::error_code code;
    // A pack offered only as a preview delivers its presets for the whole pack.
    if (component.empty() && !archive.empty() && !fs::is_regular_file(archive, code))
    {
        delivered = "presets";
        archive = ArchivePath(productId, delivered);
    }
    if (archive.empty() || destination.empty() || !fs::is_regular_file(archive, code))
        return false;
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        if (!mActive.insert(productId).second)
            return false;
        mJobs.push_back({productId, archive, destination, delivered});
    }
    if (!mWorker.IsRunning())
        mWorker.Start("Store downloads");
    mWorker.Wake();
    return true;
}

void LocalFolderCatalogueFeed::SetListener(CatalogueFeedListener listener)
{
    const std::lock_guard<std::mutex> lock(mMutex);
    mListener = std::move(listener);
}

void LocalFolderCatalogueFeed::CancelDownloads()
{
    mCancel.store(true);
    mWorker.Stop();
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mJobs.clear();
        mActive.clear();
    }
    mCancel.store(false);
}

bool LocalFolderCatalogueFeed::Cancelled() const noexcept
{
    return mCancel.load() || mWorker.StopRequested();
}

void LocalFolderCatalogueFeed::RunJobs()
{
    while (!Cancelled())
    {
        Job job;
        CatalogueFeedListener listener;
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            if (mJobs.empty())
                return;
            job = std::move(mJobs.front());
            mJobs.pop_front();
            listener = mListener;
        }
        const bool ok = RunJob(job, listener);
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            mActive.erase(job.productId);
        }
        if (Cancelled())
            return;
        if (listener.completed)
            PostWhileAlive(listener.alive, [done = listener.completed, id = job.productId, ok,
                                            component = job.component] { done(id, ok, component); });
    }
}

bool LocalFolderCatalogueFeed::RunJob(const Job& job, const CatalogueFeedListener& listener)
{
    const fs::path staging = job.destination.parent_path() /
                             ("." + job.destination.filename().string() + ".staging-" + GenerateRandomHexId("%%%%%%%%"));
    const auto progress = [&](std::uint64_t written, std::uint64_t declared)
    {
        if (Cancelled())
            return false;
        if (listener.progress && declared > 0)
            PostWhileAlive(listener.alive, [report = listener.progress, id = job.productId,
                                            value = static_cast<float>(static_cast<double>(written) /
                                                                       static_cast<double>(declared))] {
                report(id, value);
            });
        return true;
    };
    std::string first;
    std::string error;
    bool ok = UnpackArchive(job.archive, staging, first, error, progress);
    if (ok)
    {
        if (job.component == "samples")
        {
            // Only the samples join a download whose presets are there already.
            std::error_code code;
            if (!fs::is_directory(fs::symlink_status(staging / "Samples", code)))
            {
                error = "the archive holds no Samples folder";
                ok = false;
            }
            else if (fs::create_directories(job.destination, code); code)
            {
                error = code.message();
                ok = false;
            }
            else
                ok = ReplaceWith(staging / "Samples", job.destination / "Samples", error);
        }
        else
            ok = ReplaceWith(staging, job.destination, error);
    }
    RemoveFolderIfExists(staging);
    if (!ok && !Cancelled())
        CLog::GetInstance().Log(kStore, CLog::kError, "Catalogue feed: download of pack ", job.productId,
                                " refused: ", error);
    return ok;
}

} // namespace Corvane::JuceCorvaneLib
