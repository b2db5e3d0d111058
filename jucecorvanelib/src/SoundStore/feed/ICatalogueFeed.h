#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <nlohmann/json.hpp>

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/SoundStore/PresetPackInfo.h"

namespace Corvane::JuceCorvaneLib
{

/// One pack of the store catalogue as a feed delivers it, before it becomes a purchasable pack.
struct CatalogueEntry
{
    std::int32_t productId = 0;
    std::string name;
    std::vector<PresetPackInfo::Parent> parents;
    std::string baseline;
    std::string description;
    std::string price;
    std::string basePrice;
    bool isFree = false;
    bool isCurrentlyFree = false;
    /// The product family the pack belongs to (compared with the instrument's store key).
    std::string productKey;
    /// Named values addressed by "."-separated paths.
    nlohmann::json metadata = nlohmann::json::object();
    std::string iconsFolder;
    std::string discount;
    std::vector<std::pair<std::string, std::vector<std::string>>> genres;
    boost::gregorian::date issueDate{boost::gregorian::not_a_date_time};
    std::vector<DemoSong> demoSongs;
};

/// Where a feed delivers a download's progress and end, on the message thread. The calls are
/// dropped once `alive` no longer stands for a living owner.
struct CatalogueFeedListener
{
    std::weak_ptr<bool> alive;
    std::function<void(std::int32_t productId, float progress)> progress;
    std::function<void(std::int32_t productId, bool success, const std::string& component)> completed;
};

/// The source of the store's catalogue and pack files.
class ICatalogueFeed
{
public:
    virtual ~ICatalogueFeed() = default;

    /// Appends the catalogue's entries to `catalogue` under `mutex`; false when the feed has no
    /// catalogue (offline), the catalogue then untouched.
    virtual bool RequestCatalogue(std::vector<CatalogueEntry>& catalogue, std::mutex& mutex) = 0;
    /// Asks for a pack's files in `destination`: the whole pack (empty component), "samples" or
    /// "presets". False when refused; an accepted request ends with one completion call.
    virtual bool RequestDownload(std::int32_t productId, const std::filesystem::path& destination,
                                 const std::string& component) = 0;
    virtual void SetListener(CatalogueFeedListener listener) = 0;
    /// Stops every running and queued download; no call of theirs follows. Blocks until done.
    virtual void CancelDownloads() = 0;
    /// The folder whose "file" URLs a demo song may use; empty when none.
    virtual std::filesystem::path GetLocalRoot() const { return {}; }
};

/// The instrument's store key: the product key of the catalogue entries that are its packs.
inline constexpr const char* kStoreKey = kProductInstrumentName;

/// The purchasable packs of the entries whose product key is `storeKey`: "intro_phrase" before
/// the description, "US$" written "$", parents named by `parentName`, sound designer, preset
/// count and preview names from the metadata, preset names from "all_presets" or else from
/// `existingPresetNames` (the stored names of the pack with that id).
std::vector<PresetPackInfo>
BuildPurchasablePacks(const std::vector<CatalogueEntry>& catalogue, const std::string& storeKey,
                      const std::function<std::string(std::int32_t)>& parentName,
                      const std::function<std::vector<std::string>(std::int32_t)>& existingPresetNames);

} // namespace Corvane::JuceCorvaneLib
