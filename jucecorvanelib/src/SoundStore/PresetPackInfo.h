#pragma once

// The sound store's records of a purchasable pack: the short form the controller caches by
// name, the full catalogue entry, its demo songs, the text forms of the store tables and the
// content hash by which the catalogue update finds the packs that changed.

#include <boost/date_time/gregorian/greg_date.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// The cached short record of one pack of the catalogue.
struct PresetPackShortInfo
{
    int32_t mProductId = 0;
    std::string mName;
    std::string mPrice;
    std::string mBasePrice;
    uint8_t mIsFree = 0;
    uint8_t mIsCurrentlyFree = 0;
    bool mIsNew = false;
    bool mInCart = false;
    std::string mDiscount;
    int32_t mPresetCount = 0;
    /// Presets of the library's factory bank of the same name; 0 when none.
    int32_t mLocalPresetCount = 0;
    std::string mIconsFolder;
    std::string mBaseline;
    int32_t mActionState = 0;
};

struct DemoSong
{
    std::string mTitle;
    std::string mFile;
    std::string mDescription;
    std::string mUrl;
};

/// The full catalogue entry of a pack, the record the catalogue update receives.
struct PresetPackInfo : PresetPackShortInfo
{
    struct Parent
    {
        int32_t mId = 0;
        std::string mName;
    };

    std::vector<Parent> mParents;
    std::string mSoundDesigner;
    std::string mDescription;
    std::vector<std::string> mPreviewNames;
    std::vector<std::string> mPresetNames;
    /// Genre name to its subgenre names.
    std::map<std::string, std::set<std::string>> mGenres;
    boost::gregorian::date mIssueDate{boost::gregorian::not_a_date_time};
    std::vector<DemoSong> mDemoSongs;
    uint8_t mOwned = 0;
    uint64_t mHash = 0;
    bool mHashValid = false;

    /// Computes the content hash (h = h x 33 + x over the fields in a fixed order, text bytes
    /// read as signed) and stores it with the valid flag set. The stored hashes of the store's
    /// database depend on every step: keep it bit for bit.
    void ComputeHash();
};

/// The catalogue feed's name for the same record.
using PurchasablePack = PresetPackInfo;

/// "1" or "0".
inline const char* FormatStoreFlag(bool value) noexcept
{
    return value ? "1" : "0";
}
/// True only for exactly "1"; a null column is false.
inline bool ReadStoreFlag(const char* text) noexcept
{
    return text && text[0] == '1' && text[1] == '\0';
}

/// "id,name" of one parent.
std::string FormatPackParent(const PresetPackInfo::Parent& parent);
/// The parents joined by ";", no trailing separator; empty for none.
std::string FormatPackParents(const PresetPackInfo& pack);
/// The parents of a stored text, sorted by name; an empty text gives one entry (0, "").
std::vector<PresetPackInfo::Parent> ParsePackParents(const std::string& text);

/// The ISO extended form ("2021-03-05") or the special value's text ("not-a-date-time").
std::string FormatIssueDate(const boost::gregorian::date& date);
/// Reads a date as Boost.Date_Time's simple-string parser does; nothing for a text that fails
/// (the special values included).
bool ParseIssueDate(const std::string& text, boost::gregorian::date& out);

/// The product ids joined by one space (for the log).
std::string JoinProductIds(const std::vector<const PresetPackInfo*>& packs);
/// Integers joined by ",".
std::string JoinIntegers(const std::vector<int32_t>& ids);

} // namespace Corvane::JuceCorvaneLib
