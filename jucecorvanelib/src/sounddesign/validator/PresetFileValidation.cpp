/*
 * Runs the checks for one preset file in a fixed order and returns the preset together with its
 * display path and changed flag. A failed read ends the run with a single issue; otherwise the
 * same in-memory preset passes through the header, generic, name, product, spelling and instrument
 * checks, which share the two reports.
 */
#include "jucecorvanelib/src/sounddesign/validator/PresetFileValidation.h"

#include "jucecorvanelib/src/sounddesign/validator/PresetChecks.h"
#include "jucecorvanelib/src/sounddesign/validator/SpellCheck.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

namespace
{
/// Newest class version the released products read.
constexpr int kNewestReleasedClassVersion = 7;
constexpr const char* kNewerClassVersionText =
    ". This file will not be readbale into released QM6 SN3 version. You should convert the bank by calling Export "
    "To QM6 Format from the menu and then revalidate your pack";
} // namespace

PresetFileValidation ValidatePresetFile(PresetValidationReport& errors, PresetValidationReport& warnings,
                                        const std::filesystem::path& file, const PresetDataId& expected,
                                        const std::vector<std::string>& allowedPacks, Hunspell* checker,
                                        const InstrumentRuleSets& ruleSets, const ProductPresetCheck& productCheck)
{
    PresetFileValidation result;
    result.read = PresetData::ReadPresetFile(file, result.preset, kReadApplyFixes);
    if (!result.read)
    {
        // Replaces whatever the failed read left behind, so that the issue carries the identity
        // the caller expected.
        result.preset = PresetData(expected);
        result.displayPath = DisplayPath(expected);
        errors.AddIssueForPreset(kIssueUnreadablePreset, result.displayPath, result.preset);
        return result;
    }
    PresetData& preset = result.preset;
    result.displayPath = DisplayPath(preset.id);

    // A header without a version digit yields -1 and never triggers this; 8 and 9 do.
    if (CheckArchiveHeader(errors, file.string()) > kNewestReleasedClassVersion)
        errors.AddIssue(kIssueClassVersion, preset.id.GetPresetPath({}, preset.id.isFactory).string() +
                                                kNewerClassVersionText);
    const std::int32_t instrument = preset.id.instrumentId;
    ValidatePreset(errors, warnings, preset, TypeSubtypesFor(instrument), CharacteristicCategoriesFor(instrument),
                   allowedPacks, result.changed);
    // Passes the text after the last slash; without a slash, npos + 1 wraps to 0 and the whole
    // path is used.
    preset.ValidateName(errors, result.displayPath.substr(result.displayPath.rfind('/') + 1));
    // A negative id must be excluded before the cast, which would turn -1 into 4294967295.
    if (productCheck && instrument >= 0 && HasSampleSlots(static_cast<std::uint32_t>(instrument)))
        productCheck(errors, preset);
    // Runs after ValidatePreset, which has trimmed the comment by then unless it returned early.
    if (checker != nullptr)
        CheckCommentSpelling(warnings, preset, *checker);
    // Comes last because a rule set may alter the preset; the checks above have then already
    // judged the values as read.
    ApplyInstrumentRules(errors, warnings, preset, result.changed, ruleSets);
    return result;
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
