#include "wrapperlib/src/Params/HostDetection.h"

#include "basictools/common/Paths.h"
#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/Params/ReservedParameters.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace Corvane::WrapperLib
{
namespace
{

enum class Where
{
    kFileName,
    kPath,
};

struct Recognition
{
    std::string_view mText;
    Where mWhere;
    int32_t mCode;
};

// Ordered: the first match wins ("Live 8." before "Live ", "Cubase5" before "Cubase"...).
constexpr std::array<Recognition, 41> kRecognition = {{
    {"Live 6.", Where::kFileName, 1},
    {"Live 7.", Where::kFileName, 2},
    {"Live 8.", Where::kFileName, 3},
    {"Live ", Where::kFileName, 4},
    {"Audition", Where::kFileName, 5},
    {"Adobe Premiere", Where::kFileName, 6},
    {"ProTools", Where::kFileName, 13},
    {"SONAR 8", Where::kPath, 11},
    {"SONAR", Where::kFileName, 12},
    {"Cakewalk", Where::kFileName, 12},
    {"Logic", Where::kFileName, 7},
    {"Tracktion 3", Where::kPath, 39},
    {"Tracktion", Where::kFileName, 40},
    {"reaper", Where::kFileName, 21},
    {"Cubase4", Where::kFileName, 22},
    {"Cubase5", Where::kFileName, 23},
    {"Cubase6", Where::kFileName, 25},
    {"Cubase7", Where::kFileName, 26},
    {"Cubase", Where::kFileName, 27},
    {"VSTBridgeApp", Where::kFileName, 24},
    {"Wavelab 5", Where::kPath, 32},
    {"Wavelab 6", Where::kPath, 33},
    {"Wavelab 7", Where::kPath, 34},
    {"Wavelab 8", Where::kPath, 35},
    {"Nuendo", Where::kPath, 31},
    {"Wavelab", Where::kFileName, 36},
    {"TestHost", Where::kFileName, 37},
    {"rm-host", Where::kFileName, 20},
    {"FL", Where::kFileName, 15},
    {"Studio One", Where::kPath, 38},
    {"Digital Performer", Where::kPath, 14},
    {"VST_Scanner", Where::kFileName, 42},
    {"Merging Technologies", Where::kPath, 19},
    {"Sam", Where::kFileName, 17},
    {"Bitwig", Where::kFileName, 10},
    {"Mixbus", Where::kFileName, 43},
    {"Reason", Where::kFileName, 44},
    {"Komplete Kontrol", Where::kFileName, 45},
    {"Maschine", Where::kFileName, 46},
    {"Waveform", Where::kFileName, 47},
    {JuceCorvaneLib::kProductInstrumentName, Where::kFileName, kHostCodeStandalone},
}};

bool ContainsIgnoringCase(std::string_view text, std::string_view sought)
{
    const auto upper = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
    return std::search(text.begin(), text.end(), sought.begin(), sought.end(),
                       [&](char a, char b) { return upper(a) == upper(b); }) != text.end();
}

} // namespace

int32_t GetHostTypeFromPath(std::string_view executablePath)
{
    if (executablePath.empty())
        return 0;
    const std::string fileName = GetFileNameFromPath(executablePath);
    for (const Recognition& entry : kRecognition)
    {
        const std::string_view haystack = entry.mWhere == Where::kPath ? executablePath : std::string_view(fileName);
        if (ContainsIgnoringCase(haystack, entry.mText))
            return entry.mCode;
    }
    return 0;
}

int32_t GetHostType()
{
    // The whole path of the executable (no fixed-size buffer): folder names such as a
    // versioned Wavelab folder take part in the recognition.
    return GetHostTypeFromPath(GetHostFullPath());
}

std::string GetHostName(int32_t code)
{
    if (code > 0 && code < kHostCodeCount)
        return std::string(kPluginHostTypeNames[static_cast<size_t>(code)]);
    return GetFileNameFromPath(GetHostFullPath());
}

int32_t GetHostFamily(int32_t code) noexcept
{
    if (code >= 1 && code <= 4)
        return 1;
    if (code >= 22 && code <= 27)
        return 4;
    switch (code)
    {
    case 7: return 2;
    case 15: return 3;
    case 11:
    case 12: return 5;
    case 38: return 6;
    case 13: return 7;
    case 18: return 8;
    case 16: return 9;
    case 21: return 10;
    case 14: return 11;
    default: return 0;
    }
}

} // namespace Corvane::WrapperLib
