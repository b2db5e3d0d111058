/*
 * Measures named datapoints and formats their statistics. A measure runs from BeginMeasure to
 * EndMeasure, which converts counter ticks to nanoseconds and hands them to Record; that adds them
 * to the buffer selected by the shared index, as a ratio when the datapoint has a budget and as a
 * duration otherwise. The other buffer belongs to the reporting side, which clears it with
 * ResetIdleBuffer before a flip and reads it with PrintReport after one. Histogram cells are
 * doubled in the same way. The fields use relaxed atomics, so a datapoint must have a single
 * recording thread, and a report relies on the pause after the flip rather than on a lock.
 */
#include "basictools/perf/PerfProbe.h"

#include "basictools/perf/PerfLogger.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <limits>
#include <ostream>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace Corvane
{
namespace
{
// Indexed by PerfProbe::kUnit, which is also the number of divisions by 1000 in InReportUnit, so
// the order matters: 0 is ns, 1 is us, 2 is ms.
constexpr std::array<const char*, 3> kUnitNames = {"ns", "us", "ms"};

// Each set runs from blank to full. PrintHistogram relies on that order: it takes the first glyph
// for an empty cell, the last for a full one and scales in between. An unknown charset falls back
// to the block elements.
const std::vector<const char*>& Glyphs(int charset)
{
    static const std::vector<const char*> kFillBlock = {" ",      "\u2581", "\u2582", "\u2583", "\u2584",
                                                        "\u2585", "\u2586", "\u2587", "\u2588"};
    static const std::vector<const char*> kShaded = {" ", "\u2591", "\u2592", "\u2593", "\u2588"};
    static const std::vector<const char*> kAscii = {" ", "_", ".", ":", "!", "|"};
    switch (charset)
    {
    case kPerfCharsetShaded:
        return kShaded;
    case kPerfCharsetAscii:
        return kAscii;
    default:
        return kFillBlock;
    }
}

/// A value in nanoseconds in the report unit, truncated.
std::int64_t InReportUnit(std::int64_t nanoseconds) noexcept
{
    for (int step = 0; step < PerfProbe::kUnit; ++step)
        nanoseconds /= 1000;
    return nanoseconds;
}

/// Single writer per datapoint: a load and a store keep the recording free of locked operations.
template <typename T> void AddTo(std::atomic<T>& field, T amount) noexcept
{
    field.store(field.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
}

// Relies on the start values set by Statistics::Reset: the minimum begins at the type's largest
// value, so the first measure replaces it.
template <typename T> void KeepMinMax(std::atomic<T>& minimum, std::atomic<T>& maximum, T value) noexcept
{
    if (value < minimum.load(std::memory_order_relaxed))
        minimum.store(value, std::memory_order_relaxed);
    if (value > maximum.load(std::memory_order_relaxed))
        maximum.store(value, std::memory_order_relaxed);
}

void WriteCentred(std::ostream& out, const std::string& label, std::size_t width)
{
    if (label.size() >= width)
    {
        out << label;
        return;
    }
    // An odd space goes to the left: a label of 1 character in a width of 4 gets 2 blanks before
    // it and 1 after.
    const std::size_t missing = width - label.size();
    out << std::string(missing - missing / 2, ' ') << label << std::string(missing / 2, ' ');
}
} // namespace

// The unit depends on the platform: processor ticks on x86, nanoseconds elsewhere. Differences
// only become times through the factor found by Calibrate.
std::int64_t ReadPerfCounter() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    return static_cast<std::int64_t>(__rdtsc());
#else
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}

// The load flag decides what the counters mean until the next reset. For a load, countB counts the
// measures and countA those over budget; for a duration, countA counts the measures and countB is
// unused.
void PerfProbe::Statistics::Reset(bool load) noexcept
{
    isLoad.store(load, std::memory_order_relaxed);
    minimum.store(std::numeric_limits<std::int64_t>::max(), std::memory_order_relaxed);
    maximum.store(0, std::memory_order_relaxed);
    sum.store(0, std::memory_order_relaxed);
    loadMinimum.store(std::numeric_limits<double>::max(), std::memory_order_relaxed);
    loadMaximum.store(0.0, std::memory_order_relaxed);
    loadSum.store(0.0, std::memory_order_relaxed);
    countA.store(0, std::memory_order_relaxed);
    countB.store(0, std::memory_order_relaxed);
}

PerfProbe::PerfProbe(const std::vector<std::string>& names, const std::atomic<int>* currentIndex, bool enabled)
    : mCurrentIndex(currentIndex), mDatapoints(names.size()), mEnabled(enabled)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        mDatapoints[i].name = names[i];
    for (auto& buffer : mStatistics)
    {
        // Built at full size and moved in as a whole, because records made of atomics can be
        // neither copied nor moved one by one, which rules out resize().
        buffer = std::vector<Statistics>(names.size());
        for (auto& record : buffer)
            record.Reset(false);
    }
    for (auto& cells : mHistogramCells)
        for (auto& cell : cells)
            cell.store(0, std::memory_order_relaxed);
    // A disabled probe records nothing, so it does not need the 10 ms calibration.
    if (mEnabled)
        Calibrate();
}

PerfProbe::~PerfProbe() = default;

// Finds the duration of one counter tick by reading the counter and the steady clock around the
// same sleep. A sleep that lasts longer than asked does no harm, as the real elapsed time is used:
// 10000 us over 30000000 ticks gives 1/3000 us per tick.
void PerfProbe::Calibrate()
{
    using namespace std::chrono;
    const std::int64_t counterStart = ReadPerfCounter();
    const auto clockStart = steady_clock::now();
    std::this_thread::sleep_for(milliseconds(10));
    const std::int64_t counterEnd = ReadPerfCounter();
    const auto clockEnd = steady_clock::now();
    const auto elapsedMicroseconds = duration_cast<microseconds>(clockEnd - clockStart).count();
    // If the counter did not advance, the factor keeps its earlier value instead of being divided
    // by zero or turning negative.
    if (counterEnd > counterStart)
        mMicrosecondsPerTick =
            static_cast<double>(elapsedMicroseconds) / static_cast<double>(counterEnd - counterStart);
}

std::size_t PerfProbe::GetLongestNameLength() const noexcept
{
    std::size_t longest = 0;
    for (const auto& datapoint : mDatapoints)
        longest = std::max(longest, datapoint.name.size());
    return longest;
}

// The range is half open: the lower bound falls into bar 0, the upper one into the overflow cell.
// With 0 to 1 and 10 bars, a ratio of 0.37 gives 3.7 and so bar 3.
int PerfProbe::HistogramCell(double ratio) const noexcept
{
    const double low = mHistogram.loadMin;
    const double high = mHistogram.loadMax;
    if (ratio < low)
        return kUnderflowCell;
    if (ratio >= high)
        return kOverflowCell;
    const int cell = static_cast<int>((ratio - low) * mHistogram.nbBars / (high - low));
    return std::clamp(cell, 0, mHistogram.nbBars - 1); // rounding must not reach the next cell
}

int PerfProbe::HistogramCell(std::int64_t measure) const noexcept
{
    if (measure < mHistogram.durationMin)
        return kUnderflowCell;
    if (measure >= mHistogram.durationMax)
        return kOverflowCell;
    // 128-bit so that wide ranges cannot overflow the product.
    const __int128 offset = static_cast<__int128>(measure) - mHistogram.durationMin;
    // The span is above 0 because ConfigureHistogram separates equal bounds, and the offset is
    // below the span here, so the result stays under nbBars without a clamp. With 0 to 1000000 ns
    // and 10 bars, 250000 ns lands in bar 2.
    const __int128 span = static_cast<__int128>(mHistogram.durationMax) - mHistogram.durationMin;
    return static_cast<int>(offset * mHistogram.nbBars / span);
}

void PerfProbe::Record(int index, std::int64_t measure) noexcept
{
    if (index < 0 || static_cast<std::size_t>(index) >= mDatapoints.size())
        return;
    Datapoint& datapoint = mDatapoints[static_cast<std::size_t>(index)];
    if (mEnabled)
    {
        // Read once, so that the statistics and the histogram cell of one measure go to the same
        // buffer even if the index flips meanwhile.
        const int current = CurrentBuffer();
        Statistics& record = mStatistics[static_cast<std::size_t>(current)][static_cast<std::size_t>(index)];
        const bool histogram = mHistogramOn && index == mHistogramIndex;
        int cell = -1;
        const std::int64_t budget = datapoint.budget.load(std::memory_order_relaxed);
        // With a budget of 1000000 ns, a measure of 1200000 ns is stored as the ratio 1.2 and
        // counted both as a measure and as over budget. A measure equal to the budget is not over
        // it.
        if (budget > 0)
        {
            if (measure > budget)
                AddTo(record.countA, 1u);
            const double ratio = static_cast<double>(measure) / static_cast<double>(budget);
            AddTo(record.loadSum, ratio);
            KeepMinMax(record.loadMinimum, record.loadMaximum, ratio);
            AddTo(record.countB, 1u);
            if (histogram)
                cell = HistogramCell(ratio);
        }
        else
        {
            KeepMinMax(record.minimum, record.maximum, measure);
            AddTo(record.sum, measure);
            AddTo(record.countA, 1u);
            if (histogram)
                cell = HistogramCell(measure);
        }
        // The cell is still -1 when this datapoint has no histogram.
        if (cell >= 0)
            AddTo(mHistogramCells[static_cast<std::size_t>(current)][static_cast<std::size_t>(cell)], 1);
    }
    // Cleared even when the probe is disabled, so that the next measure starts from nothing.
    datapoint.start = 0;
    datapoint.accumulated = 0;
}

void PerfProbe::SetBudget(int index, std::int64_t budget) noexcept
{
    if (index < 0 || static_cast<std::size_t>(index) >= mDatapoints.size())
        return;
    Datapoint& datapoint = mDatapoints[static_cast<std::size_t>(index)];
    const std::int64_t previous = datapoint.budget.load(std::memory_order_relaxed);
    Statistics& record =
        mStatistics[static_cast<std::size_t>(CurrentBuffer())][static_cast<std::size_t>(index)];
    // Switching between loads and durations discards what the current buffer holds for this
    // datapoint, as the counters change their meaning. Going from one positive budget to another
    // keeps the record, with earlier ratios still relative to the old budget. The idle buffer
    // takes up the new kind at its next ResetIdleBuffer.
    if (previous <= 0 && budget > 0)
        record.Reset(true);
    else if (previous > 0 && budget <= 0)
        record.Reset(false);
    datapoint.budget.store(budget, std::memory_order_relaxed);
}

void PerfProbe::BeginMeasure(int index) noexcept
{
    if (index >= 0 && static_cast<std::size_t>(index) < mDatapoints.size())
        mDatapoints[static_cast<std::size_t>(index)].start = ReadPerfCounter();
}

void PerfProbe::EndMeasure(int index) noexcept
{
    if (index < 0 || static_cast<std::size_t>(index) >= mDatapoints.size())
        return;
    const Datapoint& datapoint = mDatapoints[static_cast<std::size_t>(index)];
    std::int64_t measure = datapoint.accumulated;
    // A start of 0 means that no measure is running; time already accumulated is then recorded by
    // itself. Otherwise the running part is added in nanoseconds: 3000000 ticks at 1/3000 us per
    // tick are 1000 us, or 1000000 ns.
    if (datapoint.start != 0)
        measure += static_cast<std::int64_t>(static_cast<double>(ReadPerfCounter() - datapoint.start) *
                                             mMicrosecondsPerTick * 1000.0);
    else if (datapoint.accumulated == 0)
        return; // nothing was measured
    Record(index, measure);
}

void PerfProbe::ConfigureHistogram(int index, const PerfHistogramSettings& settings)
{
    mHistogramIndex = index;
    // Record and PrintReport use the index without checking it again, so an index out of range has
    // to switch the histogram off here.
    mHistogramOn = index >= 0 && static_cast<std::size_t>(index) < mDatapoints.size();
    mHistogram = settings;
    // The cells have room for kPerfMaxHistogramBars bars, and a histogram needs a row.
    mHistogram.nbBars = std::clamp(mHistogram.nbBars, 1, kPerfMaxHistogramBars);
    mHistogram.height = std::max(mHistogram.height, 1);

    if (mHistogram.loadMin > mHistogram.loadMax)
        std::swap(mHistogram.loadMin, mHistogram.loadMax);
    // HistogramCell divides by the width of the range, so equal bounds are spread: 50 % for both
    // becomes 0.5 to 1.5.
    if (mHistogram.loadMin == mHistogram.loadMax)
        mHistogram.loadMax = mHistogram.loadMin + 1.0f;

    if (mHistogram.durationMax < mHistogram.durationMin)
        std::swap(mHistogram.durationMin, mHistogram.durationMax);
    if (mHistogram.durationMin == mHistogram.durationMax)
    {
        // At the largest 64-bit value adding 1 would overflow, so the lower bound moves down
        // instead.
        if (mHistogram.durationMax < std::numeric_limits<std::int64_t>::max())
            mHistogram.durationMax = mHistogram.durationMin + 1;
        else
            mHistogram.durationMin = mHistogram.durationMax - 1;
    }

    // Counts gathered for an earlier datapoint or range would be meaningless now. Only the current
    // cells need clearing, as ResetIdleBuffer clears the others before they are written again.
    for (auto& cell : mHistogramCells[static_cast<std::size_t>(CurrentBuffer())])
        cell.store(0, std::memory_order_relaxed);
    // Terminals here take UTF-8 as they are: no console code page to switch.
}

void PerfProbe::ResetIdleBuffer() noexcept
{
    const auto back = static_cast<std::size_t>(1 - CurrentBuffer());
    // The kind of each record is chosen from the budget as it stands now, so the buffer is ready
    // for the measures that follow the flip.
    for (std::size_t i = 0; i < mDatapoints.size(); ++i)
        mStatistics[back][i].Reset(mDatapoints[i].budget.load(std::memory_order_relaxed) > 0);
    for (auto& cell : mHistogramCells[back])
        cell.store(0, std::memory_order_relaxed);
}

bool PerfProbe::PrintReport(std::ostream& out, bool colours, std::size_t nameWidth) const
{
    const char* red = colours ? "\x1b[1;31m" : "";
    const char* yellow = colours ? "\x1b[1;33m" : "";
    const char* green = colours ? "\x1b[1;32m" : "";
    const char* reset = colours ? "\x1b[0m" : "";
    const char* unit = kUnitNames[kUnit];
    const auto width = static_cast<int>(nameWidth);

    // After the flip this is the buffer that was being written until then.
    const auto back = static_cast<std::size_t>(1 - CurrentBuffer());
    bool printed = false;
    for (std::size_t i = 0; i < mDatapoints.size(); ++i)
    {
        const Statistics& record = mStatistics[back][i];
        const std::string& name = mDatapoints[i].name;
        const auto relaxed = std::memory_order_relaxed;
        // The kind comes from the record and not from the budget, which may have changed since
        // these measures were taken.
        if (record.isLoad.load(relaxed))
        {
            const std::uint32_t count = record.countB.load(relaxed);
            if (count == 0)
                continue;
            // The worst measure picks the colour, not the average: a maximum of 100 % or more is
            // red, from 40 % yellow, from 10 % green, and below that the text stays plain.
            const double maxPercent = record.loadMaximum.load(relaxed) * 100.0;
            const char* colour = maxPercent >= 100.0  ? red
                                 : maxPercent >= 40.0 ? yellow
                                 : maxPercent >= 10.0 ? green
                                                      : "";
            out << std::fixed << std::setprecision(1) << std::setfill(' ');
            out << colour << std::left << std::setw(width) << name << reset << std::right
                << "| Avg: " << std::setw(4) << record.loadSum.load(relaxed) / count * 100.0
                << "%, Min: " << std::setw(4) << record.loadMinimum.load(relaxed) * 100.0
                << "%, Max: " << colour << std::setw(4) << maxPercent << reset
                << "%. >100%: " << record.countA.load(relaxed) << ", N: " << count << ".\n";
            printed = true;
        }
        else
        {
            const std::uint32_t count = record.countA.load(relaxed);
            if (count == 0)
                continue;
            // The average is divided in nanoseconds first and truncated to the report unit
            // afterwards.
            out << std::setfill(' ') << std::left << std::setw(width) << name
                << "| Avg: " << InReportUnit(record.sum.load(relaxed) / count) << unit
                << ", Min: " << InReportUnit(record.minimum.load(relaxed)) << unit
                << ", Max: " << InReportUnit(record.maximum.load(relaxed)) << unit << ", N: " << count
                << ".\n";
            printed = true;
        }
    }

    if (mHistogramOn)
    {
        const auto index = static_cast<std::size_t>(mHistogramIndex);
        printed = PrintHistogram(out, mHistogramCells[back], mDatapoints[index].name,
                                 mStatistics[back][index].isLoad.load(std::memory_order_relaxed));
    }
    return printed;
}

bool PerfProbe::PrintHistogram(std::ostream& out, const HistogramCells& cells, const std::string& name,
                               bool isLoad) const
{
    // The underflow and overflow cells count towards the scale as well, so that they are drawn in
    // proportion to the bars.
    int largest = 0;
    for (const auto& cell : cells)
        largest = std::max(largest, cell.load(std::memory_order_relaxed));
    if (largest <= 0)
        return false;
    if (!name.empty())
        out << name << ":\n";

    const int bars = std::clamp(mHistogram.nbBars, 1, kPerfMaxHistogramBars);
    const std::string countLabel = std::to_string(largest);
    // Never more rows than the largest count, which keeps perRow at 1 or more and the divisions by
    // it valid. The division rounds down: a largest count of 10 in 4 rows gives 2 per row, so
    // counts of 8, 9 and 10 all look full.
    const int rows = std::min(largest, std::max(mHistogram.height, 1));
    const int perRow = largest / rows;

    std::string minLabel;
    std::string maxLabel;
    std::string unit;
    if (isLoad)
    {
        minLabel = std::to_string(std::lround(mHistogram.loadMin * 100.0f));
        maxLabel = std::to_string(std::lround(mHistogram.loadMax * 100.0f));
        unit = "%";
    }
    else
    {
        minLabel = std::to_string(InReportUnit(mHistogram.durationMin));
        maxLabel = std::to_string(InReportUnit(mHistogram.durationMax));
        unit = kUnitNames[kUnit];
    }
    // Also the width of every cell, so that each axis label has room under its bar.
    const std::size_t labelWidth = std::max(minLabel.size(), maxLabel.size());
    // Wide enough for both the count with "|" and the unit with " |", so that the left border
    // lines up in all rows.
    const auto gutter = static_cast<int>(std::max(countLabel.size() + 1, unit.size() + 2));

    const std::vector<const char*>& glyphs = Glyphs(mHistogram.charset);
    const int glyphCount = static_cast<int>(glyphs.size());
    const auto writeCell = [&](int count, int row)
    {
        // What is left of the count above the rows below this one. With 8 per row and 9 glyphs, a
        // count of 11 fills row 0 and leaves 3 for row 1, which draws glyph 9 * 3 / 8 = 3.
        const int rest = count - perRow * row;
        int glyph = 0;
        if (rest <= 0)
            glyph = 0;
        else if (rest >= perRow)
            glyph = glyphCount - 1;
        else
        {
            glyph = glyphCount * rest / perRow;
            // A small count must not look like an empty cell: 5 out of 100 per row would round
            // down to the blank glyph.
            if (row == 0 && glyph == 0)
                glyph = 1;
        }
        for (std::size_t i = 0; i < labelWidth; ++i)
            out << glyphs[static_cast<std::size_t>(glyph)];
    };
    const auto cellCount = [&cells](int cell)
    { return cells[static_cast<std::size_t>(cell)].load(std::memory_order_relaxed); };

    // Text is written from the top down, so the highest row comes first; it alone carries the
    // largest count as its label.
    for (int row = rows - 1; row >= 0; --row)
    {
        out << std::right << std::setfill(' ') << std::setw(gutter)
            << (row == rows - 1 ? countLabel + "|" : std::string("|"));
        writeCell(cellCount(kUnderflowCell), row);
        for (int bar = 0; bar < bars; ++bar)
        {
            out << ' ';
            writeCell(cellCount(bar), row);
        }
        out << ' ';
        writeCell(cellCount(kOverflowCell), row);
        out << "|\n";
    }

    out << std::right << std::setw(gutter) << (unit + " |");
    // Moves each edge label under the gap between two cells. With a label width of 3 the lead is
    // 2, so the first label covers columns 2 to 4, centred on the gap in column 3 between the
    // underflow cell and bar 0. An even width needs one more blank to keep the closing border
    // aligned.
    out << std::string((labelWidth + 1) / 2 + (labelWidth % 2 == 0 ? 1 : 0), ' ');
    for (int bar = 0; bar < bars; ++bar)
    {
        std::string edge;
        if (isLoad)
        {
            const float low = mHistogram.loadMin;
            const float high = mHistogram.loadMax;
            edge = std::to_string(std::lround(
                (low + (high - low) * static_cast<float>(bar) / static_cast<float>(bars)) * 100.0f));
        }
        else
        {
            // Each label is the lower edge of its bar, computed in 128 bits like the cell lookup:
            // with 0 to 1000000 ns and 10 bars, bar 3 starts at 300000 ns.
            const __int128 span = static_cast<__int128>(mHistogram.durationMax) - mHistogram.durationMin;
            const auto value = static_cast<std::int64_t>(mHistogram.durationMin + span * bar / bars);
            edge = std::to_string(InReportUnit(value));
        }
        WriteCentred(out, edge, labelWidth);
        out << ' ';
    }
    // The upper bound closes the axis, under the gap between the last bar and the overflow cell.
    WriteCentred(out, maxLabel, labelWidth);
    out << std::string((labelWidth + 1) / 2, ' ') << "|\n";
    return true;
}

} // namespace Corvane
