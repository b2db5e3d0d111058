/*
 * Turns the catalogue entries of one product key into pack records, in catalogue order. Plain
 * fields are copied, and optional ones are read from the entry's JSON metadata, where a missing
 * value or one of an unexpected type is tolerated. Name lists are sorted and freed of duplicates
 * before the record's hash is computed as the last step.
 */
#include <algorithm>
#include <cstdlib>

#include "jucecorvanelib/src/SoundStore/feed/ICatalogueFeed.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
/// The metadata value at a "."-separated path; null when absent.
const nlohmann::json* MetadataAt(const nlohmann::json& metadata, const std::string& path)
{
    // Goes down one object per path part: "a.b" looks up "a", then "b" inside it. A value on the
    // way that is no object ends the search with null. The result points into the metadata and is
    // valid only as long as that is.
    const nlohmann::json* node = &metadata;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t dot = path.find('.', start);
        const std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!node->is_object())
            return nullptr;
        const auto it = node->find(key);
        if (it == node->end())
            return nullptr;
        node = &*it;
        if (dot == std::string::npos)
            return node;
        start = dot + 1;
    }
}

std::string MetadataText(const nlohmann::json& metadata, const std::string& path)
{
    const nlohmann::json* value = MetadataAt(metadata, path);
    // The type is checked first because get throws on a value that is no string.
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

std::string WithoutUsDollar(const std::string& price)
{
    std::string text;
    for (std::size_t i = 0; i < price.size(); ++i)
    {
        // "US$29.99" becomes "$29.99". The step of 2 and the loop's own increment together pass
        // the three characters, and compare shortens its range near the end of the text.
        if (price.compare(i, 3, "US$") == 0)
        {
            text += '$';
            i += 2;
        }
        else
            text += price[i];
    }
    return text;
}

void SortUnique(std::vector<std::string>& names)
{
    std::sort(names.begin(), names.end());
    // unique removes equal neighbours only, hence the sort before it.
    names.erase(std::unique(names.begin(), names.end()), names.end());
}
} // namespace

std::vector<PresetPackInfo>
BuildPurchasablePacks(const std::vector<CatalogueEntry>& catalogue, const std::string& storeKey,
                      const std::function<std::string(std::int32_t)>& parentName,
                      const std::function<std::vector<std::string>(std::int32_t)>& existingPresetNames)
{
    std::vector<PresetPackInfo> packs;
    for (const CatalogueEntry& entry : catalogue)
    {
        if (entry.productKey != storeKey)
            continue;
        PresetPackInfo& pack = packs.emplace_back();
        pack.mProductId = entry.productId;
        pack.mName = entry.name;
        pack.mBaseline = entry.baseline;
        const std::string intro = MetadataText(entry.metadata, "intro_phrase");
        pack.mDescription = intro.empty() ? entry.description : intro + "\n" + entry.description;
        pack.mPrice = WithoutUsDollar(entry.price);
        pack.mBasePrice = WithoutUsDollar(entry.basePrice);
        pack.mIsFree = entry.isFree;
        pack.mIsCurrentlyFree = entry.isCurrentlyFree;
        pack.mDiscount = entry.discount;
        pack.mIconsFolder = entry.iconsFolder;
        pack.mIssueDate = entry.issueDate;
        pack.mSoundDesigner = MetadataText(entry.metadata, "sound_designer");
        if (const nlohmann::json* count = MetadataAt(entry.metadata, "preset_count"))
        {
            // The count may be a number or text. strtol reads the leading digits, so "128 presets"
            // gives 128 and text without digits gives 0.
            if (count->is_number_integer())
                pack.mPresetCount = count->get<std::int32_t>();
            else if (count->is_string())
                pack.mPresetCount = static_cast<std::int32_t>(std::strtol(count->get<std::string>().c_str(),
                                                                          nullptr, 10));
        }
        // The parent's id is kept even without a lookup function; its name is then empty.
        for (const PresetPackInfo::Parent& parent : entry.parents)
            pack.mParents.push_back({parent.mId, parentName ? parentName(parent.mId) : std::string()});
        for (const auto& [genre, subgenres] : entry.genres)
            pack.mGenres[genre].insert(subgenres.begin(), subgenres.end());
        pack.mDemoSongs = entry.demoSongs;
        if (const nlohmann::json* previews = MetadataAt(entry.metadata, "previewable"))
        {
            // In an object the names are the keys, in an array they are the string elements.
            if (previews->is_object())
                for (const auto& item : previews->items())
                    pack.mPreviewNames.push_back(item.key());
            else if (previews->is_array())
                for (const auto& item : *previews)
                    if (item.is_string())
                        pack.mPreviewNames.push_back(item.get<std::string>());
        }
        SortUnique(pack.mPreviewNames);
        if (const nlohmann::json* all = MetadataAt(entry.metadata, "all_presets"))
        {
            // Iterating an object yields its values, so here the names are the values and not the
            // keys. The existing names are asked for only when the metadata has no such entry; an
            // entry of another type leaves the list empty.
            if (all->is_object() || all->is_array())
                for (const auto& item : *all)
                    if (item.is_string())
                        pack.mPresetNames.push_back(item.get<std::string>());
        }
        else if (existingPresetNames)
            pack.mPresetNames = existingPresetNames(entry.productId);
        SortUnique(pack.mPresetNames);
        // Comes last, so that whatever it reads has been filled in and sorted.
        pack.ComputeHash();
    }
    return packs;
}

} // namespace Corvane::JuceCorvaneLib
