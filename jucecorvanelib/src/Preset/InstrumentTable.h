#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// Category ids of the instrument table.
enum InstrumentCategory : std::int32_t
{
    kCategoryNone = 0,
    kCategoryAnalogSynth = 1,
    kCategoryDigitalSynth = 2,
    kCategoryPiano = 3,
    kCategoryOrgan = 4,
    kCategoryVocal = 5,
    kCategoryStrings = 6,
    kCategorySampler = 7,
    kCategoryOther = 8, ///< The preset-library host's multi presets.
    kCategoryEffect = 9,
    kCategoryCompanion = 10,
};

/// One row of the instrument table; the row index is the instrument id.
struct InstrumentInfo
{
    std::string_view name;     ///< Table name, without suffix or generation number.
    std::int32_t version;      ///< Generation number.
    std::string_view codeName; ///< Lower-case identifier without blanks.
    std::int32_t category;     ///< InstrumentCategory.
    std::string_view suffix;   ///< Appended to `name` in display names.
    std::string_view slug;     ///< Lower-case hyphenated identifier.
};

/// Number of rows; ids of this value or more have no row.
inline constexpr std::uint32_t kInstrumentCount = 105;
/// An instrument key that selects every instrument in preset queries: one past the last row.
inline constexpr std::int32_t kAnyInstrumentKey = static_cast<std::int32_t>(kInstrumentCount);
/// The product's own instrument.
inline constexpr std::int32_t kProductInstrumentId = 73;
/// The versioned display name of the product's own instrument (also its store key).
inline constexpr const char* kProductInstrumentName = "Tessaro3";
/// Instrument ids with a fixed role elsewhere (multi-part presets, legacy conversions).
inline constexpr std::int32_t kLegacyHostMultiInstrumentId = 1;     ///< Predecessor of the host multi.
inline constexpr std::int32_t kTwoVoiceInstrumentId = 7;            ///< Its variation decides its multi mode.
inline constexpr std::int32_t kLegacyEngineInstrumentId = 16;       ///< Engines initialised as generation 1.
inline constexpr std::int32_t kSequencerInstrumentId = 22;          ///< The arpeggiator-sequencer instrument.
inline constexpr std::int32_t kMultiVoiceTenInstrumentId = 26;      ///< Ten voices, always multi.
inline constexpr std::int32_t kContainerInstrumentId = 50;          ///< Another container kind.
inline constexpr std::int32_t kPresetWithoutPartsInstrumentId = 58; ///< Presets never keep parts of parts.
inline constexpr std::int32_t kHostMultiInstrumentId = 60;          ///< The preset-library host's multi.
inline constexpr std::int32_t kShortNameInstrumentId = 66;          ///< Its preset names are at most 13 characters.

/// True for the instruments that hold parts of other instruments: both host multis and the container.
constexpr bool IsContainerInstrument(std::int32_t instrumentId) noexcept
{
    return instrumentId == kLegacyHostMultiInstrumentId || instrumentId == kContainerInstrumentId ||
           instrumentId == kHostMultiInstrumentId;
}

/// Instruments whose parameter texts are built from their samples (row 0 included).
inline constexpr std::array<std::uint32_t, 24> kSampleInstrumentIds = {
    0, 15, 22, 26, 34, 35, 52, 53, 60, 66, 67, 69, 71, 75, 77, 78, 82, 84, 86, 87, 89, 96, 101, 102};
/// The instruments that have samples: the list above without row 0.
inline constexpr bool HasSampleSlots(std::uint32_t instrumentId)
{
    for (std::size_t i = 1; i < kSampleInstrumentIds.size(); ++i)
        if (kSampleInstrumentIds[i] == instrumentId)
            return true;
    return false;
}
/// The sample instruments with internal macros; their parameter texts use the first fallback builder.
inline constexpr std::array<std::uint32_t, 8> kInternalMacroInstrumentIds = {71, 77, 78, 82, 84, 86, 96, 101};
/// The instrument whose GUI elements without a row the builder's own fallback makes, as it does
/// for the instruments of UsesFirstFallbackBuilder.
inline constexpr std::uint32_t kOwnFallbackBuilderInstrumentId = 47;

/// Whether the GUI builder and the parameter texts of the instrument use their first fallback
/// builder operation: the internal-macro instruments.
constexpr bool UsesFirstFallbackBuilder(std::uint32_t instrumentId) noexcept
{
    for (const std::uint32_t id : kInternalMacroInstrumentIds)
        if (id == instrumentId)
            return true;
    return false;
}

/// The built-in table, constant from module load: row 0 is "no instrument".
extern const std::array<InstrumentInfo, kInstrumentCount> InstrumentTable;

/// One entry of InstrumentAltNames.
struct InstrumentAltName
{
    std::uint32_t id;
    std::string_view name;
};
/// Alternative display names by id, in ascending id order.
extern const std::array<InstrumentAltName, 10> InstrumentAltNames;
/// Ids whose display name never carries the generation number, ascending.
extern const std::array<std::uint32_t, 13> InstrumentNoVersionIds;

/// The parameter prefix and the display name of one part of a multi-part instrument.
struct SlotName
{
    std::string paramPrefix;
    std::string displayName;
};

/// Position of an instrument in an instrument list, with the name shown there.
struct InstrumentVariationEntry
{
    std::int32_t position = 0;
    std::string name;
};

/// The row of `id`, or the empty row 0 for ids of kInstrumentCount or more.
const InstrumentInfo& GetInstrumentInfo(std::uint32_t id) noexcept;
/// Display name: name + suffix, with the generation number when asked, the id is not a
/// no-version id and its version is above 1. "" for id 0 and ids without a row.
std::string GetInstrumentName(std::uint32_t id, bool withVersion);
/// Id whose versioned display name equals `displayName`; 0 when none.
std::uint32_t GetInstrumentIndex(std::string_view displayName);
/// Lowest id whose table name equals `key`; 0 when none.
std::uint32_t GetInstrumentIndexFromKey(std::string_view key);
/// The table name of `id`; "" without a row.
std::string GetInstrumentTableName(std::uint32_t id);
/// The alternative name of `id` when it has one, else its table name.
std::string GetInstrumentNameForIndex(std::uint32_t id);
/// The table name of the id whose alternative name equals `text`; `text` itself otherwise.
std::string GetCanonicalInstrumentName(std::string_view text);
/// Decimal ids of every effect row (category 9), ascending.
std::vector<std::string> GetEffectInstrumentIds();
/// kProductInstrumentName.
std::string GetProductInstrumentName();
/// Number of parts of a multi-part instrument (0 for every other id).
std::uint32_t GetInstrumentSlotCount(std::uint32_t id) noexcept;
/// Parameter prefix and display name of part `part` of instrument `id`.
SlotName GetSlotName(std::int32_t part, std::uint32_t id);

/// Number of entries of the instrument list made of the listed ids (decimal texts) and id 0.
/// Throws std::invalid_argument / std::out_of_range for an entry that is not a 32-bit number.
std::int32_t CountInstrumentVariationEntries(const std::vector<std::string>& instrumentIds);
/// Position and name of `id` in that list; (0, "") when it is not there. Throws as above.
InstrumentVariationEntry FindInstrumentVariationEntry(const std::vector<std::string>& instrumentIds,
                                                      std::int32_t id);

} // namespace Corvane::JuceCorvaneLib
