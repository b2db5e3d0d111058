/*
 * Writes validation reports as comma-separated rows, errors before warnings, one row per issue.
 * Fields are not quoted, so commas are stripped from the free texts to keep the columns aligned.
 */
#include "jucecorvanelib/src/sounddesign/validator/ValidationCsv.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include "basictools/common/StringUtils.h"

#include <algorithm>
#include <iomanip>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

std::string RemoveCommas(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return text;
}

void WriteIssueRows(std::ostream& out, const PresetValidationReport& report)
{
    for (const auto& [code, issues] : report.issues)
    {
        // The description depends on the code alone, so it is built once for all issues of that
        // code.
        const std::string description = RemoveCommas(GetIssueDescription(code));
        for (const ValidationIssue& issue : issues)
        {
            const PresetDataId& id = issue.preset.id;
            out << id.name << ',' << id.soundDesigner << ',' << id.pack << ','
                << GetInstrumentTableName(static_cast<std::uint32_t>(id.instrumentId)) << ',' << id.type << ','
                << RemoveCommas(id.comment) << ',' << description << ',' << RemoveCommas(issue.message);
            // Only the values are written, not the category name. A category without values still
            // adds its separator.
            for (const auto& [category, values] : id.characteristics)
                out << ", " << stlutils::join(", ", values.begin(), values.end());
            out << '\n';
        }
    }
}

void WriteValidationCsv(std::ostream& out, const std::string& pack, std::time_t when,
                        const PresetValidationReport& errors, const PresetValidationReport& warnings)
{
    std::tm local{};
    // The time is converted to the local time zone, so the title line depends on the machine's
    // zone as well as on the moment passed in.
    localtime_r(&when, &local);
    out << "Validation of bank " << pack << " on " << std::put_time(&local, "%c") << "\n\n";
    out << "Preset,Designer,Bank,Instrument,Type,Comment,Error Type,Error Message,Styles\n";
    WriteIssueRows(out, errors);
    out << '\n';
    WriteIssueRows(out, warnings);
    out << '\n';
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
