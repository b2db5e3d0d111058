#pragma once

#include "basictools/common/Singleton.h"
#include "basictools/perf/PerfLoggerConf.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace Corvane
{

class PerfLogger;

/// Processor time-stamp counter (a monotonic nanosecond clock where there is none).
std::int64_t ReadPerfCounter() noexcept;

/// One set of named datapoints whose measures the performance logger reports.
///
/// Recording runs on the audio thread: it takes no lock and allocates nothing. Measures go
/// into the statistics buffer selected by the logger's current index; the reporting thread
/// resets the other buffer, flips the index and reads the buffer it left after a grace time.
/// The statistics fields are relaxed atomics so that this hand-over is well defined (a late
/// recording only disturbs the figures of one period).
class PerfProbe
{
public:
    /// Cells 0..19 are bars, cell 20 counts measures at or above the range, 21 below it.
    static constexpr int kOverflowCell = kPerfMaxHistogramBars;
    static constexpr int kUnderflowCell = kPerfMaxHistogramBars + 1;
    static constexpr int kHistogramCells = kPerfMaxHistogramBars + 2;
    /// Reports are in "us": the unit index into "ns", "us", "ms".
    static constexpr int kUnit = 1;

    struct Datapoint
    {
        std::string name;
        std::int64_t start = 0;       ///< counter value at the start of the running span, 0 when none runs
        std::int64_t accumulated = 0; ///< nanoseconds of earlier spans to add to the next measure
        std::atomic<std::int64_t> budget{0}; ///< > 0: a load datapoint (measure / budget); else a duration
    };

    /// Statistics of one datapoint over one report period.
    struct Statistics
    {
        std::atomic<bool> isLoad{false};
        // Durations in nanoseconds; loads as ratios of the budget (only one kind is in use).
        std::atomic<std::int64_t> minimum{0}, maximum{0}, sum{0};
        std::atomic<double> loadMinimum{0.0}, loadMaximum{0.0}, loadSum{0.0};
        std::atomic<std::uint32_t> countA{0}; ///< duration: measures; load: measures above the budget
        std::atomic<std::uint32_t> countB{0}; ///< load: measures

        void Reset(bool load) noexcept;
    };

    using HistogramCells = std::array<std::atomic<int>, kHistogramCells>;

    /// Use PerfLogger::CreateProbe. `currentIndex` is the logger's buffer index.
    PerfProbe(const std::vector<std::string>& names, const std::atomic<int>* currentIndex, bool enabled);
    ~PerfProbe();
    PerfProbe(const PerfProbe&) = delete;
    PerfProbe& operator=(const PerfProbe&) = delete;

    /// Records one measure in nanoseconds; clears the datapoint's start and accumulated fields.
    void Record(int index, std::int64_t measure) noexcept;
    /// Makes the datapoint a load datapoint (budget > 0, nanoseconds) or a duration one.
    void SetBudget(int index, std::int64_t budget) noexcept;

    /// Starts a measured span: stores the counter in the datapoint's start field.
    void BeginMeasure(int index) noexcept;
    /// Ends it: records accumulated + elapsed span; a datapoint with neither is not recorded.
    void EndMeasure(int index) noexcept;

    /// Draws the histogram of datapoint `index` from now on (called by the logger on creation).
    void ConfigureHistogram(int index, const PerfHistogramSettings& settings);

    /// Prints the statistics of the buffer not being written (and the histogram, when on).
    /// Returns whether anything was printed.
    bool PrintReport(std::ostream& out, bool colours, std::size_t nameWidth) const;
    /// Draws one histogram; returns false (nothing printed) when it holds no measure.
    bool PrintHistogram(std::ostream& out, const HistogramCells& cells, const std::string& name,
                        bool isLoad) const;

    /// Resets the idle buffer before the logger flips the index (reporting thread).
    void ResetIdleBuffer() noexcept;

    std::size_t GetDatapointCount() const noexcept { return mDatapoints.size(); }
    Datapoint& GetDatapoint(int index) noexcept { return mDatapoints[static_cast<std::size_t>(index)]; }
    const Datapoint& GetDatapoint(int index) const noexcept
    {
        return mDatapoints[static_cast<std::size_t>(index)];
    }
    /// Length of the longest datapoint name.
    std::size_t GetLongestNameLength() const noexcept;
    bool IsEnabled() const noexcept { return mEnabled; }
    double GetMicrosecondsPerTick() const noexcept { return mMicrosecondsPerTick; }
    const PerfHistogramSettings& GetHistogramSettings() const noexcept { return mHistogram; }
    /// Count of one histogram cell in the buffer being written.
    int GetHistogramCount(int cell) const noexcept
    {
        return mHistogramCells[static_cast<std::size_t>(CurrentBuffer())][static_cast<std::size_t>(cell)]
            .load(std::memory_order_relaxed);
    }

private:
    friend class PerfLogger;

    int CurrentBuffer() const noexcept { return mCurrentIndex->load(std::memory_order_acquire); }
    int HistogramCell(double ratio) const noexcept;
    int HistogramCell(std::int64_t measure) const noexcept;
    void Calibrate();

    const std::atomic<int>* mCurrentIndex;
    std::string mName; ///< the set's name; the logger's mutex guards it
    std::vector<Datapoint> mDatapoints;
    std::array<std::vector<Statistics>, 2> mStatistics;
    std::array<HistogramCells, 2> mHistogramCells{};
    double mMicrosecondsPerTick = 1.0;
    const bool mEnabled;
    int mHistogramIndex = -1;
    bool mHistogramOn = false;
    PerfHistogramSettings mHistogram;
    CRefCountedSingleton<PerfLogger>::Ref mLoggerRef;
};

} // namespace Corvane
