#pragma once

// The validation results as a CSV file: the same bytes from the sound-design window and from
// tessaro-validate.

#include "jucecorvanelib/src/Preset/PresetValidationReport.h"

#include <ctime>
#include <ostream>
#include <string>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

/// The text without its commas.
std::string RemoveCommas(std::string text);

/// One line per issue, codes ascending: name, designer, bank, instrument, type as they are;
/// comment, description and message without commas; then the characteristics, one column per
/// category.
void WriteIssueRows(std::ostream& out, const PresetValidationReport& report);

/// "Validation of bank <pack> on <when, as %c>", an empty line, the header, the rows of the
/// errors and of the warnings, each followed by an empty line. Lines end with "\n".
void WriteValidationCsv(std::ostream& out, const std::string& pack, std::time_t when,
                        const PresetValidationReport& errors, const PresetValidationReport& warnings);

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
