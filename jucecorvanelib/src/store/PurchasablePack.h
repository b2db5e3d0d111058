#pragma once

// The sound store's record of one purchasable pack and its content hash, which the store keeps
// in its database to find the packs that changed.

#include <boost/date_time/gregorian/greg_date.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

struct PurchasablePack
{
    struct Parent
    {
        int32_t mId = 0;
        std::string mName;
    };

    int32_t mProductId = 0;
    std::string mName;
    std::string mPrice;
    std::string mBasePrice;
    std::string mDiscount;
    uint8_t mIsFree = 0;
    uint8_t mIsCurrentlyFree = 0;
    int32_t mPresetCount = 0;
    std::string mIconsFolder;
    std::string mBaseline;
    std::string mSoundDesigner;
    std::string mDescription;
    boost::gregorian::date mIssueDate{boost::gregorian::not_a_date_time};
    uint8_t mOwned = 0;
    std::vector<Parent> mParents;
    std::vector<std::string> mPreviewNames;
    std::vector<std::string> mPresetNames;
    std::map<std::string, std::set<std::string>> mTextSets;
    std::vector<std::array<std::string, 4>> mTextQuads;
    uint64_t mHash = 0;
    bool mHashValid = false;

    /// Computes the content hash (h = h x 33 + x over the fields in a fixed order, text bytes
    /// read as signed) and stores it with the valid flag set. The stored hashes of the store's
    /// database depend on every step: keep it bit for bit.
    void ComputeHash();
};

} // namespace Corvane::JuceCorvaneLib
