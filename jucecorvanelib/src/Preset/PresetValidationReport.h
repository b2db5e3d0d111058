#pragma once

#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Preset/TextValidation.h"

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace Corvane::JuceCorvaneLib
{

/// One problem the preset validator found in a file.
struct ValidationIssue
{
    std::string path;     ///< Path of the preset file (UTF-8).
    std::string filePath; ///< Path by which the report finds the issues of a file.
    std::string message;  ///< Detail given by the check (may be empty).
    PresetData preset;    ///< The preset as read; empty when not tied to a readable preset.
    std::int32_t code = 0;
};

/// The problems found, grouped by issue code in the order added. Used by one thread at a time;
/// a returned reference stays valid until that issue is removed.
class PresetValidationReport
{
public:
    /// Appends an issue not tied to a preset file.
    ValidationIssue& AddIssue(std::int32_t code, const std::string& message);
    /// Appends an issue of a preset; its path is where the preset lives below the root folder.
    ValidationIssue& AddIssueForPreset(std::int32_t code, const std::string& message, const PresetData& preset);
    /// Removes the first issue of the same code and file; true when the code has an entry.
    bool RemoveIssue(const ValidationIssue& issue);
    /// Removes the issue and gives the issues of its file under other codes its preset and path.
    void RefreshIssuesOfFile(const ValidationIssue& issue);

    std::map<std::int32_t, std::list<ValidationIssue>> issues;
    std::string rootFolder; ///< Folder under which the presets under validation lie.
};

/// The text shown for each issue code (no entry for 41).
extern const std::map<std::int32_t, std::string_view> kValidationMessages;
/// The text of `code` from kValidationMessages; "Issue " and the code for a code without one.
std::string GetIssueDescription(std::int32_t code);
/// The description of the automatic repair of the codes that have one.
extern const std::map<std::int32_t, std::string_view> kValidationFixes;
/// Old bank names that stand as valid packs of single presets of instrument 26 (case counts).
extern const std::set<std::string_view> kLegacyBankNames;

/// The first byte of `text` that is not one of kAllowedNameCharacters, or npos.
std::size_t FindDisallowedNameCharacter(std::string_view text) noexcept;

} // namespace Corvane::JuceCorvaneLib
