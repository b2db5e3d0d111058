#pragma once

// The validation of one preset file: every check of the validator in its order.

#include "jucecorvanelib/src/sounddesign/validator/InstrumentRules.h"

#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Preset/PresetValidationReport.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class Hunspell;

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

/// What the validation of one file leaves besides its issues.
struct PresetFileValidation
{
    bool read = false;       ///< The file could be read; otherwise only issue 43 was added.
    std::string displayPath; ///< How the messages named the preset.
    PresetData preset;       ///< The preset as read (comment trimmed, rule-set corrections made).
    bool changed = false;    ///< A finding whose repair changes the file was made.
};

/// Reads the preset at `file` and checks it: the archive header (and 37 above class version 7),
/// the generic checks with the taxonomy of its instrument and `allowedPacks`, its name against
/// the last part of its display path, the comment's spelling when `checker` is given, and the
/// rule set of its instrument. A file that cannot be read gets issue 43, named by `expected` (the
/// identity the caller knows the file by). The file is only read. `productCheck`, when given,
/// runs after the name check for the presets of instruments that have samples.
using ProductPresetCheck = std::function<void(PresetValidationReport& errors, const PresetData& preset)>;
PresetFileValidation ValidatePresetFile(PresetValidationReport& errors, PresetValidationReport& warnings,
                                        const std::filesystem::path& file, const PresetDataId& expected,
                                        const std::vector<std::string>& allowedPacks, Hunspell* checker,
                                        const InstrumentRuleSets& ruleSets = BuiltInInstrumentRuleSets(),
                                        const ProductPresetCheck& productCheck = {});

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
