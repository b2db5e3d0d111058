/*
 * Takes in audio-block and frame timings and turns them into statistics, copies and a JSON report.
 * Pushes put records into a queue per channel; Drain moves them into the history and, while a
 * recording has a name, into the recording too. Histories, recordings, statistics and named values
 * are guarded by mLock, which is recursive because methods holding it call others that lock it
 * again. Readers drain first, so their results do not depend on when the drain thread last ran. A
 * recording runs from StartRecording to StopRecording, and WriteReport then prefers it to the
 * histories.
 */
#include "jucecorvanelib/src/performance/PerformanceManagerImpl.h"

#include "jucecorvanelib/src/performance/ModuleLoadTime.h"
#include "jucecorvanelib/src/performance/PerformanceManagersThread.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>
#include <type_traits>

namespace Corvane::JuceCorvaneLib::Performance
{

namespace
{

constexpr const char* kCategory = "performance";

// The wake level may be at most a quarter of the capacity: a queue of 400 records would allow a
// level of up to 100, leaving 300 places for pushes while the thread wakes.
static_assert(PerformanceManagersThread::kWakeFill * 4 <= PerformanceManagerImpl::kQueueCapacity,
              "a woken thread must find room left in the queue it drains");

/// The seven words of a record, as floats (the audio point's sample count is not one).
std::array<float, 7> Words(const AudioPoint& point) noexcept
{
    // The two trailing zeros only fill the array up to the seven words a render frame has;
    // UpdateStatistics asks for the first five.
    return {point.mTotalMilliseconds, point.mSlotMicrosecondsPerSample[0], point.mSlotMicrosecondsPerSample[1],
            point.mSlotMicrosecondsPerSample[2], point.mSlotMicrosecondsPerSample[3], 0.0f, 0.0f};
}

std::array<float, 7> Words(const RenderFrameStatistics& frame) noexcept
{
    return {frame.mInterval, frame.mFrame, frame.mMessageManagerLock, frame.mRepaint,
            frame.mRenderOpenGL, frame.mSwapBuffers, frame.mGpu};
}

// One pass over the history for each word. Only the first wordCount entries are written, and an
// empty history leaves the earlier statistics as they were.
template <typename Record>
void ComputeStatistics(const boost::circular_buffer<Record>& history, size_t wordCount, MinMaxMean& statistics)
{
    if (history.empty())
        return;
    for (size_t word = 0; word < wordCount; ++word)
    {
        float minimum = std::numeric_limits<float>::max();
        // The lowest finite float is -max(); numeric_limits<float>::min() is the smallest positive
        // normal value and would hide a negative maximum.
        float maximum = -std::numeric_limits<float>::max();
        float mean = 0.0f;
        size_t k = 0;
        for (const Record& record : history)
        {
            const float x = Words(record)[word];
            minimum = std::min(minimum, x);
            maximum = std::max(maximum, x);
            // Running mean, which needs no large sum: for 2, 4, 9 it goes 2, then (1 * 2 + 4) / 2
            // = 3, then (2 * 3 + 9) / 3 = 5.
            mean = (static_cast<float>(k) * mean + x) / static_cast<float>(k + 1);
            ++k;
        }
        statistics.mMin[word] = minimum;
        statistics.mMax[word] = maximum;
        statistics.mMean[word] = mean;
    }
}

/// A JSON string body: quotes, backslashes and control characters escaped.
void AppendEscaped(std::string& out, std::string_view text)
{
    for (const char c : text)
    {
        switch (c)
        {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Where char is signed, bytes from 0x80 up are negative; without the cast they would
            // count as control characters, and UTF-8 text would be broken up into escapes.
            if (static_cast<unsigned char>(c) < 0x20)
            {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += escaped;
            }
            else
                out += c;
        }
    }
}

/// A float in the stream's default form; JSON has no NaN or infinity: those are null.
void AppendValue(std::string& out, float value)
{
    if (!std::isfinite(value))
    {
        out += "null";
        return;
    }
    // The default form keeps six significant digits, so 1234567 is written as 1.23457e+06, which
    // is still a valid JSON number.
    std::ostringstream text;
    text << value;
    out += text.str();
}

/// Writes the data points of the report between the header and the footer.
class DataPointWriter
{
public:
    // Keeps a reference, so the string must outlive the writer.
    explicit DataPointWriter(std::string& out) : mOut(out) {}

    template <typename Values>
    void Point(std::string_view name, std::string_view unit, const Values& values)
    {
        // A later point begins its first line with the comma.
        if (mWritten)
            mOut += ",";
        mOut += "            {\n              \"name\": \"";
        AppendEscaped(mOut, name);
        mOut += "\",\n              \"unit\": \"";
        AppendEscaped(mOut, unit);
        mOut += "\",\n              \"values\":[";
        bool first = true;
        for (const auto value : values)
        {
            if (!first)
                mOut += ",";
            first = false;
            // Floats need AppendValue for the null case; integers such as sample counts have no
            // such values and are written exactly.
            if constexpr (std::is_floating_point_v<decltype(value)>)
                AppendValue(mOut, value);
            else
                mOut += std::to_string(value);
        }
        mOut += "]\n            }\n";
        mWritten = true;
    }

private:
    std::string& mOut;
    bool mWritten = false;
};

/// A kB figure of /proc/self/status.
bool ReadStatusKilobytes(const std::string& status, const char* key, uint64_t& bytes)
{
    // For a line "VmRSS:   1234 kB" the scan starts behind the key, skips the blanks and gives
    // 1234 * 1024 = 1263616. On failure `bytes` is left untouched.
    const size_t at = status.find(key);
    if (at == std::string::npos)
        return false;
    unsigned long long kilobytes = 0;
    if (std::sscanf(status.c_str() + at + std::char_traits<char>::length(key), " %llu", &kilobytes) != 1)
        return false;
    bytes = static_cast<uint64_t>(kilobytes) * 1024;
    return true;
}

} // namespace

// A manager that is not registered never signals the drain thread; its queues are emptied when a
// reader or a caller of Drain does so.
PerformanceManagerImpl::PerformanceManagerImpl(bool registerWithDrainThread) : mRegistered(registerWithDrainThread)
{
    if (mRegistered)
        PerformanceManagersThread::GetInstance().Register(this);
}

// Unregistering in the destructor's body happens while the queues and the mutex still exist, since
// members are destroyed only after it.
PerformanceManagerImpl::~PerformanceManagerImpl()
{
    if (mRegistered)
        PerformanceManagersThread::GetInstance().Unregister(this);
}

void PerformanceManagerImpl::SetStatisticsEnabled(bool enabled)
{
    // Relaxed order is enough: the flag publishes no other data, and the statistics themselves are
    // guarded by mLock.
    mStatisticsEnabled.store(enabled, std::memory_order_relaxed);
}

// Asks the shared thread, so the answer is the same for every manager, registered or not.
bool PerformanceManagerImpl::IsCapturing() const noexcept
{
    return PerformanceManagersThread::GetInstance().IsRunning();
}

bool PerformanceManagerImpl::IsDrainThreadRunning() const noexcept
{
    return PerformanceManagersThread::GetInstance().IsRunning();
}

// Does not take mLock, so the audio thread cannot be held up by a report being built. The fill
// level is read after the push and may already be out of date if a drain runs at the same time.
bool PerformanceManagerImpl::PushAudioPoint(const AudioPoint& point) noexcept
{
    const bool pushed = mAudio.mQueue.TryEmplace(point);
    if (pushed && mRegistered)
        PerformanceManagersThread::GetInstance().RecordQueued(mAudio.mQueue.Size());
    return pushed;
}

bool PerformanceManagerImpl::PushRenderFrame(const RenderFrameStatistics& frame) noexcept
{
    // A cheap test that keeps later frames away from the mutex. A zero GPU time means no timer
    // result yet, so such a frame leaves the first paint pending.
    if (mFirstPaintPending.load(std::memory_order_relaxed) && frame.mGpu != 0.0f && !std::isnan(frame.mGpu))
    {
        try
        {
            std::lock_guard<std::recursive_mutex> lock(mLock);
            // The exchange lets one caller record the value, even if several passed the test
            // above. It clears the flag first, so a throw from SetNamedValue is not retried on the
            // next frame.
            if (mFirstPaintPending.exchange(false, std::memory_order_relaxed))
                SetNamedValue("First onscreen paint", "s", static_cast<float>(SecondsSinceModuleLoad()));
        }
        catch (...)
        {
            // The frame still counts; only the first-paint figure is lost.
        }
    }
    const bool pushed = mRender.mQueue.TryEmplace(frame);
    if (pushed && mRegistered)
        PerformanceManagersThread::GetInstance().RecordQueued(mRender.mQueue.Size());
    return pushed;
}

MinMaxMean PerformanceManagerImpl::GetAudioStatistics()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    // With statistics disabled this still drains, but the result is the one last computed.
    DrainForReader(true);
    return mAudio.mStatistics;
}

size_t PerformanceManagerImpl::GetAudioHistoryCapacity()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    // Queued blocks can resize the ring, so they are drained before the capacity is read.
    DrainForReader(false);
    return mAudio.mHistory.capacity();
}

size_t PerformanceManagerImpl::CopyAudioHistory(AudioPoint* out, size_t maxCount)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    DrainForReader(false);
    const size_t size = mAudio.mHistory.size();
    // With 90 records and a maxCount of 50, the records at index 40 to 89 are copied and 90 is
    // returned. A null `out` just asks for the size.
    const size_t count = std::min(maxCount, size);
    if (out != nullptr)
        std::copy(mAudio.mHistory.end() - static_cast<std::ptrdiff_t>(count), mAudio.mHistory.end(), out);
    return size;
}

MinMaxMean PerformanceManagerImpl::GetRenderStatistics()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    DrainForReader(true);
    return mRender.mStatistics;
}

size_t PerformanceManagerImpl::CopyRenderHistory(RenderFrameStatistics* out)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    DrainForReader(false);
    // No count limits this copy: `out` must have room for the whole render history.
    if (out != nullptr)
        std::copy(mRender.mHistory.begin(), mRender.mHistory.end(), out);
    return mRender.mHistory.size();
}

void PerformanceManagerImpl::SetNamedValue(const std::string& name, const std::string& unit, float value)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    // A new name gets a zeroed entry. Of the unit, "s" is stored as 's' and zero, and "us/sample"
    // as "us".
    NamedDataPoint& point = mNamed[name];
    point.mUnit[0] = unit.size() > 0 ? unit[0] : '\0';
    point.mUnit[1] = unit.size() > 1 ? unit[1] : '\0';
    point.mValue = value;
    // Stops at 65535 instead of wrapping to 0, which GetNamedValue would take for a name that was
    // never set.
    if (point.mCount != std::numeric_limits<uint16_t>::max())
        ++point.mCount;
}

bool PerformanceManagerImpl::GetNamedValue(const std::string& name, const char*& unit, float& value)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    const auto found = mNamed.find(name);
    if (found == mNamed.end() || found->second.mCount == 0)
        return false;
    // Points into the stored entry instead of a copy: it is valid only until ClearNamedValues, and
    // a later SetNamedValue for the name changes what it shows.
    unit = found->second.mUnit;
    value = found->second.mValue;
    return true;
}

void PerformanceManagerImpl::ClearNamedValues()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    // The counts go as well, but mFirstPaintPending is not touched, so a first paint already
    // recorded does not come back.
    mNamed.clear();
}

bool PerformanceManagerImpl::GetMemoryUsage(MemoryUsage& usage)
{
    usage = {};
    std::ifstream in("/proc/self/status");
    const std::string status{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Both figures are read into a local first, so that failing on the second does not leave
    // `usage` half filled. A file that cannot be opened gives an empty text and ends in false.
    MemoryUsage read;
    if (!ReadStatusKilobytes(status, "VmRSS:", read.mCurrent) || !ReadStatusKilobytes(status, "VmHWM:", read.mPeak))
        return false;
    usage = read;
    return true;
}

void PerformanceManagerImpl::StartRecording(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    DrainForReader(false); // what came before belongs to the history only
    if (!mCurrentRecordingName.empty())
        CLog::GetInstance().Log(kCategory, CLog::kWarning,
                                "Starting a new recording while another was active. Discarding previous with name:",
                                mCurrentRecordingName);
    mAudio.mRecording.clear();
    mRender.mRecording.clear();
    mStoppedRecordingName.clear();
    // Set last, because Drain takes a non-empty name as the sign that a recording is active. An
    // empty name therefore records nothing.
    mCurrentRecordingName = name;
}

void PerformanceManagerImpl::StopRecording()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    DrainForReader(false); // what came while recording belongs to the recording
    if (mCurrentRecordingName.empty())
        CLog::GetInstance().Log(kCategory, CLog::kWarning, "Stopped recording, but no recording was started.");
    // The drain above had to come first, while the name still marked the recording as active. The
    // recorded data stays until a clearing report or the next start.
    mStoppedRecordingName = mCurrentRecordingName;
    mCurrentRecordingName.clear();
}

template <typename Record>
size_t PerformanceManagerImpl::DrainChannel(Channel<Record>& channel, bool recording)
{
    // Memory is reserved only when a recording first needs it. Clearing a vector keeps its
    // capacity, so later recordings use the same block.
    if (recording && channel.mRecording.capacity() == 0)
        channel.mRecording.reserve(kRecordingReserve);
    size_t moved = 0;
    Record record;
    // Runs until the queue is empty, so records pushed meanwhile are moved and counted too.
    while (channel.mQueue.TryPop(record))
    {
        if (recording)
            channel.mRecording.push_back(record);
        channel.mHistory.push_back(record);
        if constexpr (std::is_same_v<Record, AudioPoint>)
            FitAudioHistory(record); // each block resizes the ring, however many a drain moves
        ++moved;
    }
    // Checked once per drain, so a long recording repeats the warning with each drain that moves
    // records.
    if (recording && moved > 0 && channel.mRecording.size() >= kRecordingReserve)
        CLog::GetInstance().Log(kCategory, CLog::kWarning,
                                "Reserve size was reached for recording. Recording is too long and will cause a "
                                "reallocation.");
    return moved;
}

size_t PerformanceManagerImpl::Drain()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    // Read once under the lock, so both channels agree on whether they are recording. The lock
    // also keeps the drain thread and readers from popping at the same time, which could mix up
    // the order of the history.
    const bool recording = !mCurrentRecordingName.empty();
    const size_t audio = DrainChannel(mAudio, recording);
    return audio + DrainChannel(mRender, recording);
}

void PerformanceManagerImpl::FitAudioHistory(const AudioPoint& newest)
{
    // About one second of blocks at the newest block's rate and size.
    const float rate = std::isfinite(newest.mSampleRate) && newest.mSampleRate > 0.0f ? newest.mSampleRate : 0.0f;
    // 48000 Hz with 512 samples gives 48000 / 512 = 93 blocks. An unusable rate, an empty block or
    // a block longer than a second gives 0, which keeps the present capacity.
    const size_t capacity = newest.mNumSamples == 0 ? 0 : static_cast<size_t>(rate) / newest.mNumSamples;
    if (capacity != 0 && capacity != mAudio.mHistory.capacity())
        mAudio.mHistory.rset_capacity(capacity); // drops the oldest records
}

void PerformanceManagerImpl::DrainForReader(bool statistics)
{
    // The drain thread waits for a queue to fill; a reader sees every record queued so far.
    Drain();
    if (statistics)
        UpdateStatistics();
}

void PerformanceManagerImpl::UpdateStatistics()
{
    if (!mStatisticsEnabled.load(std::memory_order_relaxed))
        return;
    std::lock_guard<std::recursive_mutex> lock(mLock);
    // Five words for audio, since Words only pads the last two; all seven for render frames.
    ComputeStatistics(mAudio.mHistory, 5, mAudio.mStatistics);
    ComputeStatistics(mRender.mHistory, 7, mRender.mStatistics);
}

std::string PerformanceManagerImpl::BuildReport(const ReportOptions& options)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    DrainForReader(false);
    // Only a stopped recording has its name here: a report made while one is still running is
    // "Unnamed", though it holds that recording's data so far.
    const std::string testName = mStoppedRecordingName.empty() ? "Unnamed" : mStoppedRecordingName;
    char date[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The result is 15 characters, eight digits, a hyphen and six digits. If the conversion fails,
    // the date stays an empty string.
    if (localtime_r(&now, &local) != nullptr)
        std::strftime(date, sizeof date, "%Y%m%d-%H%M%S", &local);

    std::string out = "{\n  \"testSuites\": [\n    {\n      \"name\": \"Tessaro3\",\n      \"date\": \"";
    AppendEscaped(out, date);
    out += "\",\n      \"tests\": [\n        {\n          \"name\": \"";
    AppendEscaped(out, testName);
    out += "\",\n          \"dataPoints\": [\n";

    DataPointWriter writer(out);
    if (options.mNamed)
    {
        for (const auto& [name, point] : mNamed)
        {
            // A two-character unit such as "ms" fills the array without a terminator, so the
            // length must be worked out and passed along.
            const size_t unitLength = point.mUnit[0] == '\0' ? 0 : (point.mUnit[1] == '\0' ? 1 : 2);
            writer.Point(name, std::string_view(point.mUnit, unitLength), std::array<float, 1>{point.mValue});
        }
        MemoryUsage usage;
        if (GetMemoryUsage(usage))
            writer.Point("Peak memory", "MB", std::array<float, 1>{static_cast<float>(usage.mPeak / 1048576.0)});
    }

    // One choice for both channels, so that they cover the same period: if only audio was
    // recorded, the render points come out empty instead of being filled from the history.
    const bool useRecording = !options.mIgnoreRecording && (!mAudio.mRecording.empty() || !mRender.mRecording.empty());
    const std::vector<AudioPoint> audio =
        useRecording ? mAudio.mRecording : std::vector<AudioPoint>(mAudio.mHistory.begin(), mAudio.mHistory.end());
    const std::vector<RenderFrameStatistics> render =
        useRecording ? mRender.mRecording
                     : std::vector<RenderFrameStatistics>(mRender.mHistory.begin(), mRender.mHistory.end());

    // The test for empty also protects the calls of audio.front() below.
    if (options.mAudio && !audio.empty())
    {
        std::vector<float> values(audio.size());
        // `values` is a scratch buffer refilled for each column; the lambda returns a copy of it.
        auto column = [&](auto select) {
            std::transform(audio.begin(), audio.end(), values.begin(), select);
            return values;
        };
        writer.Point("AudioProcessing:total time", "ms", column([](const AudioPoint& p) { return p.mTotalMilliseconds; }));
        std::vector<unsigned> samples;
        // Equal block sizes shrink to one number: 512, 512, 512 is written as [512], while 512,
        // 512, 256 is written in full.
        const bool allSame = std::all_of(audio.begin(), audio.end(),
                                         [&](const AudioPoint& p) { return p.mNumSamples == audio.front().mNumSamples; });
        if (allSame)
            samples.push_back(audio.front().mNumSamples);
        else
            for (const AudioPoint& p : audio)
                samples.push_back(p.mNumSamples);
        writer.Point("AudioProcessing:NumSamples", "count", samples);
        const char* slotNames[] = {"AudioProcessing:MainSlot", "AudioProcessing:SlotA", "AudioProcessing:SlotB"};
        // Stops before the fourth slot, which is not reported.
        for (size_t slot = 0; slot < 3; ++slot)
            writer.Point(slotNames[slot], "us/sample",
                         column([slot](const AudioPoint& p) { return p.mSlotMicrosecondsPerSample[slot]; }));
    }

    if (options.mRender)
    {
        const char* frameNames[] = {"RenderFrame", "RenderFrame::MessageManagerLock", "RenderFrame::Repaint",
                                    "RenderFrame::RenderOpenGL", "RenderFrame::SwapBuffers", "GPU"};
        std::vector<float> values(render.size());
        // Starts at 1 to leave out the frame interval, hence the shift by one in the names: word 1
        // is frameNames[0]. Without any frames the points are still written, with empty value
        // lists.
        for (size_t word = 1; word < 7; ++word)
        {
            std::transform(render.begin(), render.end(), values.begin(),
                           [word](const RenderFrameStatistics& frame) { return Words(frame)[word]; });
            writer.Point(frameNames[word - 1], "ms", values);
        }
    }
    out += "          ]\n        }\n      ]\n    }\n  ]\n}\n";
    return out;
}

void PerformanceManagerImpl::WriteReport(const std::string& path, const ReportOptions& options)
{
    try
    {
        // Held from building to clearing, so no drain can add records in between that would be
        // discarded without being reported.
        std::lock_guard<std::recursive_mutex> lock(mLock);
        const std::string text = BuildReport(options);
        if (!path.empty())
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            if (!out)
                CLog::GetInstance().Log(kCategory, CLog::kError, "Failed to open file for write:", path);
            else
                out << text;
        }
        else
        {
            CLog::GetInstance().Log(kCategory, CLog::kNotice, "Stats dump:\n", text);
        }
        if (options.mClearAfter)
        {
            // Histories and named values are kept. A recording still running keeps its name and
            // goes on from empty.
            mAudio.mRecording.clear();
            mRender.mRecording.clear();
            mStoppedRecordingName.clear();
        }
    }
    catch (const std::exception& exception)
    {
        // An exception while building or writing ends up in the log instead of reaching the
        // caller, and the clearing step is skipped if it was not reached.
        CLog::GetInstance().Log(kCategory, CLog::kError, "Performance report failed: ", exception.what());
    }
}

} // namespace Corvane::JuceCorvaneLib::Performance
