#include "jucecorvanelib/src/SoundStore/PresetPackInfo.h"

#include "basictools/common/NumberConversion.h"

#include <boost/date_time/gregorian/gregorian.hpp>

#include <algorithm>
#include <cstdlib>

namespace Corvane::JuceCorvaneLib
{

namespace
{
class Hasher
{
public:
    explicit Hasher(uint64_t seed) noexcept : mHash(seed) {}

    void Step(uint64_t x) noexcept { mHash = mHash * 33 + x; }
    /// One step per byte, the byte widened as a signed char (0xE9 adds -23).
    void Text(const std::string& text) noexcept
    {
        for (const char c : text)
            Step(static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(c))));
    }
    void Count(std::size_t count) { Text(std::to_string(count)); }
    uint64_t Value() const noexcept { return mHash; }

private:
    uint64_t mHash;
};

uint64_t Widened(int32_t value) noexcept
{
    return static_cast<uint64_t>(static_cast<int64_t>(value));
}
} // namespace

void PresetPackInfo::ComputeHash()
{
    Hasher h(Widened(mProductId));
    h.Step(mIsFree);
    h.Step(mIsCurrentlyFree);
    h.Step(mOwned);
    h.Step(Widened(mPresetCount));
    for (const std::string* text : {&mName, &mPrice, &mBasePrice, &mDiscount, &mIconsFolder, &mBaseline,
                                    &mSoundDesigner, &mDescription})
        h.Text(*text);
    h.Text(boost::gregorian::to_simple_string(mIssueDate));
    h.Count(mParents.size());
    for (const Parent& parent : mParents)
        h.Text(std::to_string(parent.mId) + "," + parent.mName);
    h.Count(mPreviewNames.size());
    for (const std::string& name : mPreviewNames)
        h.Text(name);
    h.Count(mPresetNames.size());
    for (const std::string& name : mPresetNames)
        h.Text(name);
    h.Count(mGenres.size());
    for (const auto& [key, texts] : mGenres)
    {
        h.Text(key);
        h.Step(static_cast<uint64_t>(texts.size()));
        for (const std::string& text : texts)
            h.Text(text);
    }
    h.Count(mDemoSongs.size());
    for (const DemoSong& song : mDemoSongs)
        for (const std::string* text : {&song.mTitle, &song.mFile, &song.mDescription, &song.mUrl})
            h.Text(*text);
    mHash = h.Value();
    mHashValid = true;
}

std::string FormatPackParent(const PresetPackInfo::Parent& parent)
{
    return std::to_string(parent.mId) + "," + parent.mName;
}

std::string FormatPackParents(const PresetPackInfo& pack)
{
    std::string text;
    for (const PresetPackInfo::Parent& parent : pack.mParents)
    {
        if (!text.empty())
            text += ";";
        text += FormatPackParent(parent);
    }
    return text;
}

namespace
{
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

} // namespace

std::vector<PresetPackInfo::Parent> ParsePackParents(const std::string& text)
{
    std::vector<PresetPackInfo::Parent> parents;
    for (const std::string& piece : Split(text, ';'))
    {
        const std::vector<std::string> parts = Split(piece, ',');
        parents.push_back({LeadingInteger(parts[0]), parts.size() >= 2 ? parts[1] : std::string()});
    }
    std::stable_sort(parents.begin(), parents.end(),
                     [](const PresetPackInfo::Parent& a, const PresetPackInfo::Parent& b)
                     { return a.mName < b.mName; });
    return parents;
}

std::string FormatIssueDate(const boost::gregorian::date& date)
{
    return boost::gregorian::to_iso_extended_string(date);
}

bool ParseIssueDate(const std::string& text, boost::gregorian::date& out)
{
    try
    {
        const boost::gregorian::date date = boost::gregorian::from_simple_string(text);
        if (date.is_special())
            return false;
        out = date;
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

std::string JoinProductIds(const std::vector<const PresetPackInfo*>& packs)
{
    std::string text;
    for (const PresetPackInfo* pack : packs)
        text += (text.empty() ? "" : " ") + std::to_string(pack->mProductId);
    return text;
}

std::string JoinIntegers(const std::vector<int32_t>& ids)
{
    std::string text;
    for (const int32_t id : ids)
        text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
}

} // namespace Corvane::JuceCorvaneLib
