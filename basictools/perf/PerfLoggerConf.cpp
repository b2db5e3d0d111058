/*
 * Turns a text configuration and the process environment into the logger's settings. ReadPerfConf
 * first collects raw key and value strings; ApplyConf then looks up each key, environment before
 * table, and converts it, with ParseDuration scaling time bounds to nanoseconds. The two histogram
 * bounds may still be reversed or equal afterwards; PerfProbe::ConfigureHistogram puts them in
 * order.
 */
#include "basictools/perf/PerfLoggerConf.h"

#include "basictools/common/NumberConversion.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <limits>

namespace Corvane
{
namespace
{
bool IsSettingKey(const std::string& word)
{
    return word.size() > 4 && word.front() != '#' && word.front() != '/' && word.compare(0, 5, "PERF_") == 0;
}

// A rest of "in out" in quotes gives in out, 20 # x gives 20, and an unquoted in/out gives just
// in, so names with blanks or slashes need quotes.
std::string ValueOfLineRest(std::string rest)
{
    // Lines ending in CR LF still carry the CR here, and a 1 followed by it would not compare
    // equal to "1".
    std::erase(rest, '\r');
    const std::size_t first = rest.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    rest.erase(0, first);
    if (rest.front() == '"')
    {
        // Without a closing quote the value runs to the end of the line.
        const std::size_t close = rest.find('"', 1);
        return rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    // A trailing comment and anything after the first blank are not part of the value.
    return rest.substr(0, rest.find_first_of(" \t#/"));
}

void PrintTooBig(double number, const std::string& unit)
{
    std::cout << "PerfLogger error: " << number << unit << " is too big for a measure duration."
              << "\n";
}
} // namespace

PerfConfTable ReadPerfConf(std::istream& in)
{
    PerfConfTable table;
    std::string word;
    while (in >> word)
    {
        // The key ends at the first blank, so PERF_LOGGER=1 is stored as a key of that whole name
        // with an empty value.
        if (!IsSettingKey(word))
        {
            in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
            continue;
        }
        std::string rest;
        std::getline(in, rest);
        table[word] = ValueOfLineRest(rest);
    }
    return table;
}

std::optional<std::int64_t> ParseDuration(double number, const std::string& unit)
{
    // 2^63: beyond it (and for values that are no number at all) the truncation to a 64-bit
    // integer is undefined, so such bounds are refused before converting.
    constexpr double kLimit = 9223372036854775808.0;
    // Written as a negation so that NaN, for which both comparisons are false, is refused too.
    if (!(number < kLimit && number >= -kLimit))
    {
        PrintTooBig(number, unit);
        return std::nullopt;
    }

    std::int64_t factor = 0;
    if (unit == "ns")
        factor = 1;
    else if (unit == "us")
        factor = 1000;
    else if (unit == "ms")
        factor = 1000000;
    else if (unit == "s")
        factor = 1000000000;
    else
    {
        std::cout
            << "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX must have one of these units: %, ns, us, "
               "ms, s."
            << "\n";
        return std::nullopt;
    }

    // The fraction is lost before scaling: 1.5 ms becomes 1000000 ns and 0.5 us becomes 0.
    const auto whole = static_cast<std::int64_t>(number);
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // Dividing the limits avoids the overflow that testing the product would risk: for "s" the
    // largest accepted number is 9223372036.
    if (whole > kMax / factor || whole < kMin / factor)
    {
        PrintTooBig(number, unit);
        return std::nullopt;
    }
    return whole * factor;
}

void PerfLoggerConf::ApplyConf(const PerfConfTable& table)
{
    const auto value = [&table](const char* key) -> std::string
    {
        // A variable that is set but empty still wins over the table, so an empty PERF_HISTO in
        // the environment turns off a histogram chosen in the file.
        if (const char* fromEnvironment = std::getenv(key))
            return fromEnvironment;
        const auto found = table.find(key);
        return found != table.end() ? found->second : std::string();
    };

    enabled = value("PERF_LOGGER") == "1";
    colors = value("PERF_LOGGER_COLOR") != "0";
    histoName = value("PERF_HISTO");
    if (histoName.empty())
        return;

    const std::string height = value("PERF_HISTO_HEIGHT");
    histogram.height = height.empty() ? 4 : LeadingInteger(height);
    if (histogram.height < 1)
    {
        // No rows would leave nothing to draw and a division by zero per row.
        std::cout << "PerfLogger error: PERF_HISTO_HEIGHT must be at least 1 : " << height << "\n";
        histogram.height = 1;
    }

    const std::string bars = value("PERF_HISTO_NB_BARS");
    histogram.nbBars = bars.empty() ? 10 : LeadingInteger(bars);
    if (histogram.nbBars < 1 || histogram.nbBars > kPerfMaxHistogramBars)
    {
        // The histogram holds at most kPerfMaxHistogramBars bars.
        std::cout << "PerfLogger error: PERF_HISTO_NB_BARS must be between 1 and " << kPerfMaxHistogramBars
                  << " : " << bars << "\n";
        histogram.nbBars = std::clamp(histogram.nbBars, 1, kPerfMaxHistogramBars);
    }

    const std::string charset = value("PERF_HISTO_CHARSET");
    if (charset.empty() || charset == "FillBlock")
        histogram.charset = kPerfCharsetFillBlock;
    else if (charset == "Shaded")
        histogram.charset = kPerfCharsetShaded;
    else if (charset == "Ascii")
        histogram.charset = kPerfCharsetAscii;
    else
    {
        std::cout << "PerfLogger error: unknown PERF_HISTO_CHARSET : " << charset << "\n";
        histogram.charset = kPerfCharsetFillBlock;
    }

    const std::string minText = value("PERF_HISTO_MIN");
    const std::string maxText = value("PERF_HISTO_MAX");
    // One missing bound discards the other as well. Both scales get a range here because, with no
    // unit to go by, the datapoint may turn out to be measured as a load or as a duration.
    if (minText.empty() || maxText.empty())
    {
        std::cout
            << "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX are required if PERF_HISTO is not empty."
            << "\n";
        histogram.loadMin = 0.0f;
        histogram.loadMax = 1.0f;
        histogram.durationMin = 0;
        histogram.durationMax = 1000000;
        return;
    }

    std::string minUnit;
    std::string maxUnit;
    const double minimum = ReadLeadingDouble(minText, minUnit);
    double maximum = ReadLeadingDouble(maxText, maxUnit);

    if (minUnit == "%")
    {
        // Only the upper bound is replaced: 20 % with 5 ms gives a range of 0.2 to 1.0.
        if (maxUnit != "%")
        {
            std::cout << "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX must have the same unit."
                      << "\n";
            maximum = 100.0;
        }
        histogram.loadMin = static_cast<float>(minimum * 0.01);
        histogram.loadMax = static_cast<float>(maximum * 0.01);
        return;
    }

    // An upper bound in "%" after a lower one in a time unit ends up here: ParseDuration refuses
    // it and 1000000 ns is used.
    histogram.durationMin = ParseDuration(minimum, minUnit).value_or(0);
    histogram.durationMax = ParseDuration(maximum, maxUnit).value_or(1000000);
}

} // namespace Corvane
