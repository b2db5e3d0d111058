#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>

namespace Corvane
{

/// Glyph sets of the histogram cells.
enum PerfHistoCharset : int
{
    kPerfCharsetFillBlock = 0, ///< blank and the eight lower block elements
    kPerfCharsetShaded = 1,    ///< blank, light, medium and dark shade, full block
    kPerfCharsetAscii = 2,     ///< blank, "_", ".", ":", "!", "|"
};

/// A histogram has room for this many bars, plus one cell below and one above its range.
inline constexpr int kPerfMaxHistogramBars = 20;

/// How a probe draws the histogram of its chosen datapoint.
struct PerfHistogramSettings
{
    int nbBars = 10;                     ///< PERF_HISTO_NB_BARS, 1 to kPerfMaxHistogramBars
    int height = 4;                      ///< PERF_HISTO_HEIGHT, rows, at least 1
    std::int64_t durationMin = 0;        ///< PERF_HISTO_MIN, nanoseconds
    std::int64_t durationMax = 1000000;  ///< PERF_HISTO_MAX, nanoseconds
    float loadMin = 0.0f;                ///< PERF_HISTO_MIN given in "%" (1.0 = 100 %)
    float loadMax = 100.0f;              ///< PERF_HISTO_MAX given in "%"
    int charset = kPerfCharsetFillBlock; ///< PERF_HISTO_CHARSET
};

/// The "PERF_" entries of a configuration file, by key.
using PerfConfTable = std::map<std::string, std::string>;

/// Reads the "PERF_" lines of a "log.conf" stream. A value is either enclosed in double
/// quotes or runs up to the first blank, tab, '#' or '/'; a later line replaces an earlier one.
PerfConfTable ReadPerfConf(std::istream& in);

/// A histogram bound with its unit ("ns", "us", "ms", "s") in nanoseconds; the number is
/// truncated to an integer before scaling. Problems are printed and give no value.
std::optional<std::int64_t> ParseDuration(double number, const std::string& unit);

/// The performance logger's settings.
struct PerfLoggerConf
{
    bool enabled = false;  ///< PERF_LOGGER is exactly "1"
    bool colors = true;    ///< PERF_LOGGER_COLOR is not "0"
    std::string histoName; ///< PERF_HISTO: the datapoint drawn as a histogram
    PerfHistogramSettings histogram;
    std::int64_t reportPeriodMs = 2000;

    /// Applies a settings table. Every key is taken from the environment variable of the same
    /// name when it is set, else from the table. Bad values are printed on standard output and
    /// replaced by defaults; nothing throws.
    void ApplyConf(const PerfConfTable& table);
};

} // namespace Corvane
