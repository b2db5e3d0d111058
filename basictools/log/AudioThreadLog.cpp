#include "basictools/log/AudioThreadLog.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

namespace Corvane
{

namespace
{
constinit AudioThreadLog gAudioThreadLog;

static_assert((AudioThreadLog::kCapacity & (AudioThreadLog::kCapacity - 1)) == 0, "capacity must be a power of two");

/// Steady-clock nanoseconds; clock_gettime on the monotonic clock neither locks nor allocates.
int64_t NowNanoseconds() noexcept
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
} // namespace

AudioThreadLog& AudioThreadLog::GetInstance() noexcept
{
    return gAudioThreadLog;
}

void AudioThreadLog::Line::Append(std::string_view text) noexcept
{
    const std::size_t room = kTextCapacity - 1 - mSize;
    const std::size_t count = std::min(room, text.size());
    std::memcpy(mText.data() + mSize, text.data(), count);
    mSize += count;
    mText[mSize] = '\0';
}

void AudioThreadLog::Line::AppendUnsigned(uint64_t value) noexcept
{
    char digits[24];
    std::size_t count = 0;
    do
    {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    std::reverse(digits, digits + count);
    Append(std::string_view(digits, count));
}

void AudioThreadLog::Line::AppendSigned(int64_t value) noexcept
{
    if (value < 0)
    {
        Append('-');
        AppendUnsigned(static_cast<uint64_t>(-(value + 1)) + 1);
    }
    else
        AppendUnsigned(static_cast<uint64_t>(value));
}

void AudioThreadLog::Line::AppendFloat(double value) noexcept
{
    // Six decimals are plenty for diagnostics; no locale, no allocation.
    if (std::isnan(value))
        return Append("nan");
    if (std::isinf(value))
        return Append(value < 0 ? "-inf" : "inf");
    if (value < 0)
    {
        Append('-');
        value = -value;
    }
    if (value >= 1e18)
        return Append("huge");
    const uint64_t whole = static_cast<uint64_t>(value);
    uint64_t fraction = static_cast<uint64_t>(std::llround((value - static_cast<double>(whole)) * 1e6));
    uint64_t wholePart = whole;
    if (fraction >= 1000000)
    {
        fraction -= 1000000;
        ++wholePart;
    }
    AppendUnsigned(wholePart);
    Append('.');
    char digits[6];
    for (int i = 5; i >= 0; --i)
    {
        digits[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    Append(std::string_view(digits, 6));
}

bool AudioThreadLog::PassesRateLimit(Site& site, uint32_t& outSuppressed) noexcept
{
    const int64_t now = NowNanoseconds();
    const uint32_t epoch = mEpoch.load(std::memory_order_relaxed);
    uint32_t siteEpoch = site.mEpoch.load(std::memory_order_relaxed);
    if (siteEpoch != epoch && site.mEpoch.compare_exchange_strong(siteEpoch, epoch, std::memory_order_relaxed))
    {
        site.mLastPost.store(now, std::memory_order_relaxed);
        outSuppressed = site.mSuppressed.exchange(0, std::memory_order_relaxed);
        return true;
    }
    int64_t last = site.mLastPost.load(std::memory_order_relaxed);
    while (now - last >= kSiteInterval)
    {
        if (site.mLastPost.compare_exchange_weak(last, now, std::memory_order_relaxed))
        {
            outSuppressed = site.mSuppressed.exchange(0, std::memory_order_relaxed);
            return true;
        }
    }
    site.mSuppressed.fetch_add(1, std::memory_order_relaxed);
    return false;
}

void AudioThreadLog::Push(const Site& site, const Line& line) noexcept
{
    // Bounded multi-producer queue: a cell is free for position p when its sequence equals p,
    // and holds a message for the reader when it equals p + 1.
    std::size_t position = mWritePosition.load(std::memory_order_relaxed);
    for (;;)
    {
        const std::size_t index = position & (kCapacity - 1);
        Record& record = mRecords[index];
        const std::size_t sequence = record.mSequenceOffset.load(std::memory_order_acquire) + index;
        const auto difference = static_cast<std::ptrdiff_t>(sequence - position);
        if (difference == 0)
        {
            if (mWritePosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
            {
                record.mCategory = site.mCategory;
                record.mLevel = site.mLevel;
                record.mSite = &site;
                record.mLine = line;
                record.mSequenceOffset.store(position + 1 - index, std::memory_order_release);
                return;
            }
        }
        else if (difference < 0)
        {
            mDropped.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        else
            position = mWritePosition.load(std::memory_order_relaxed);
    }
}

std::size_t AudioThreadLog::Drain()
{
    std::unique_lock<std::mutex> lock(mDrainMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return 0;
    std::size_t written = 0;
    for (;;)
    {
        const std::size_t position = mReadPosition.load(std::memory_order_relaxed);
        const std::size_t index = position & (kCapacity - 1);
        Record& record = mRecords[index];
        const std::size_t sequence = record.mSequenceOffset.load(std::memory_order_acquire) + index;
        if (sequence != position + 1)
            break;
        const char* category = record.mCategory;
        const int level = record.mLevel;
        const AudioThreadLog::Site* site = record.mSite;
        const Line line = record.mLine;
        record.mSequenceOffset.store(position + kCapacity - index, std::memory_order_release);
        mReadPosition.store(position + 1, std::memory_order_relaxed);
        if (site != nullptr && site->mFile != nullptr)
            CLog::GetInstance().Log(category != nullptr ? category : "", level, site->mFile, ":", site->mLine, " [",
                                    site->mFunction != nullptr ? site->mFunction : "", "] ", line.Text());
        else
            CLog::GetInstance().Log(category != nullptr ? category : "", level, line.Text());
        ++written;
    }
    return written;
}

} // namespace Corvane
