#pragma once

#include "jucecorvanelib/src/performance/IPerformanceManager.h"

#include "basictools/threads/SpscQueue.h"

#include <boost/circular_buffer.hpp>

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Corvane::JuceCorvaneLib::Performance
{

/// The performance recorder of one controller. Registers with the process-wide drain thread
/// when created (starting it for the first manager) and leaves it when destroyed (stopping it
/// after the last one). Every read (statistics, histories, recordings, the report) drains the
/// queues first, under the manager lock, so it sees every record queued before it. Not copyable.
class PerformanceManagerImpl final : public IPerformanceManager
{
public:
    /// Records queued between two drains, per kind.
    static constexpr size_t kQueueCapacity = 4096;
    /// History capacity at construction (the render history keeps it).
    static constexpr size_t kHistoryCapacity = 100;
    /// Records a recording reserves at its first drained batch.
    static constexpr size_t kRecordingReserve = 1u << 20;

    /// Registers with the drain thread; `registerWithDrainThread` false leaves the draining to
    /// the caller and the readers (tests that need the queues to fill).
    explicit PerformanceManagerImpl(bool registerWithDrainThread = true);
    ~PerformanceManagerImpl() override;
    PerformanceManagerImpl(const PerformanceManagerImpl&) = delete;
    PerformanceManagerImpl& operator=(const PerformanceManagerImpl&) = delete;

    void SetStatisticsEnabled(bool enabled) override;
    bool IsCapturing() const noexcept override;
    bool PushAudioPoint(const AudioPoint& point) noexcept override;
    MinMaxMean GetAudioStatistics() override;
    size_t GetAudioHistoryCapacity() override;
    size_t CopyAudioHistory(AudioPoint* out, size_t maxCount) override;
    bool IsDrainThreadRunning() const noexcept override;
    bool PushRenderFrame(const RenderFrameStatistics& frame) noexcept override;
    MinMaxMean GetRenderStatistics() override;
    size_t CopyRenderHistory(RenderFrameStatistics* out) override;
    void SetNamedValue(const std::string& name, const std::string& unit, float value) override;
    bool GetNamedValue(const std::string& name, const char*& unit, float& value) override;
    void ClearNamedValues() override;
    bool GetMemoryUsage(MemoryUsage& usage) override;
    void StartRecording(const std::string& name) override;
    void StopRecording() override;
    void WriteReport(const std::string& path, const ReportOptions& options) override;
    size_t Drain() override;
    void UpdateStatistics() override;

    /// The report text WriteReport writes (under the manager lock).
    std::string BuildReport(const ReportOptions& options);

private:
    template <typename Record>
    struct Channel
    {
        stlutils::SpscQueue<Record> mQueue{kQueueCapacity};
        boost::circular_buffer<Record> mHistory{kHistoryCapacity};
        MinMaxMean mStatistics;
        std::vector<Record> mRecording;
    };

    template <typename Record>
    size_t DrainChannel(Channel<Record>& channel, bool recording);
    /// Sizes the audio history to about one second of blocks like the one just moved; under mLock.
    void FitAudioHistory(const AudioPoint& newest);
    /// Drains the queues (and refreshes the statistics when asked) ahead of a read; under mLock.
    void DrainForReader(bool statistics);

    const bool mRegistered;
    std::recursive_mutex mLock;
    std::atomic<bool> mStatisticsEnabled{false};
    std::string mCurrentRecordingName; ///< empty while no recording runs
    std::string mStoppedRecordingName; ///< the name the report uses
    Channel<AudioPoint> mAudio;
    Channel<RenderFrameStatistics> mRender;
    std::atomic<bool> mFirstPaintPending{true};
    std::unordered_map<std::string, NamedDataPoint> mNamed;
};

} // namespace Corvane::JuceCorvaneLib::Performance
