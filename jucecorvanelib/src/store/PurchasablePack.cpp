#include "jucecorvanelib/src/store/PurchasablePack.h"

#include <boost/date_time/gregorian/gregorian.hpp>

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

void PurchasablePack::ComputeHash()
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
    h.Count(mTextSets.size());
    for (const auto& [key, texts] : mTextSets)
    {
        h.Text(key);
        h.Step(static_cast<uint64_t>(texts.size()));
        for (const std::string& text : texts)
            h.Text(text);
    }
    h.Count(mTextQuads.size());
    for (const auto& quad : mTextQuads)
        for (const std::string& text : quad)
            h.Text(text);
    mHash = h.Value();
    mHashValid = true;
}

} // namespace Corvane::JuceCorvaneLib
