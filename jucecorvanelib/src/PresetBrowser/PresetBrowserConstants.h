/*
 * Builds the SQL text for browsing presets and holds the fixed names, limits and colour tags used
 * alongside it. Short join and column pieces are concatenated into larger statements, and they
 * agree on table aliases such as `pi`, `i` and `p`, so renaming an alias means changing every
 * piece that uses it. The joined strings are built during static initialization in order of
 * definition, so a piece must stay above the constants that use it. Placeholders bind in text
 * order: the instrument key in kPresetJoins comes before any value in a condition appended after
 * it.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "jucecorvanelib/src/Preset/TextValidation.h"

namespace Corvane::JuceCorvaneLib
{

/// Fixed pieces of the preset queries. Leading and trailing blanks keep the words apart when
/// pieces are joined; a `?` stands where a value is bound.
namespace Sql
{
inline const std::string kFromPresets = " FROM Preset_Id pi ";
inline const std::string kJoinTypes = "INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 ";
// The outer join keeps a preset that has no matching subtype; its subtype name is then NULL.
inline const std::string kJoinSubtypes = "LEFT OUTER JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 ";
inline const std::string kJoinInstruments = "INNER JOIN Instruments i ON i.key_id = pi.instrument_key ";
inline const std::string kJoinPacks = "INNER JOIN Packs p ON p.key_id = pi.pack ";
// The main variation must exist, or the preset drops out. The two part variations are optional, so
// a preset without parts stays in the result with NULL for `v1.variation_idx` and
// `v2.variation_idx`.
inline const std::string kJoinVariations =
    "INNER JOIN Variations v ON v.key_id = pi.instrument_variation_key_id LEFT OUTER JOIN Variations v1 ON v1.key_id = "
    "pi.instrument_variation_part1_key_id LEFT OUTER JOIN Variations v2 ON v2.key_id = pi.instrument_variation_part2_key_id ";
inline const std::string kJoinSoundDesigners = "INNER JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer ";
inline const std::string kJoinArtists = "LEFT JOIN Artists a ON a.key_id = pi.artist ";
/// Binds the instrument key of the featured positions.
inline const std::string kJoinFeatured = "LEFT OUTER JOIN Featured f ON f.preset_key = pi.key_id AND f.instrument_key = ? ";
// Yields one row per tag, so a preset with three tags appears three times unless the select
// removes duplicates; an untagged preset still yields one row with NULL tag columns.
inline const std::string kJoinTags =
    " LEFT JOIN Preset_Tags_V2 pt ON pt.preset_key = pi.key_id LEFT JOIN Tags_V2 tags ON tags.key_id = pt.tag_key ";
inline const std::string kJoinMetadata = " LEFT OUTER JOIN Preset_Metadata metadata ON metadata.preset_key = pi.key_id ";
// Unlike the tag join, this inner join drops presets that have no characteristic, and it repeats a
// preset once for each one it has.
inline const std::string kJoinCharacteristics = " JOIN Preset_Characteristics pc ON pi.key_id = pc.preset_key JOIN "
                                                "Characteristics c ON pc.characteristic_key = c.key_id ";
inline const std::string kCharacteristicsSelect = "SELECT DISTINCT c.name, ct.name FROM Characteristics c INNER JOIN "
                                                  "Characteristics_Types ct ON ct.key_id = c.type_key ";
// Starts from `c`, so it must follow kCharacteristicsSelect. It limits the list to characteristics
// that some preset uses, and the DISTINCT there folds together those shared by several presets.
inline const std::string kCharacteristicsJoin =
    "INNER JOIN Preset_Characteristics pc ON pc.characteristic_key = c.key_id INNER JOIN Preset_Id pi ON pi.key_id = "
    "pc.preset_key INNER JOIN Instruments i ON i.key_id = pi.instrument_key ";
// Ends without a blank and relies on the leading one of kFromPresets. COALESCE turns a missing
// artist into empty text, whereas the artist in kPresetColumns can be NULL.
inline const std::string kPresetDetailColumns =
    "SELECT pi.key_id, pi.name AS presetName, i.key_id AS instruID, i.version AS instruVers, sd.name AS sdName, t.name AS "
    "typeName, p.name AS pkName, pi.favorite AS pFav, p.factory as pkFactory, pi.comment, pi.mode, pi.time_last_save, "
    "pi.instrument_variation_key_id,pi.hide_in_browser, st.name AS subtypeName, COALESCE(a.name, '') AS "
    "artistName,pi.instrument_key_part1, pi.instrument_key_part2";
// Declares the same aliases as the single join pieces, so adding one of those for the same table
// would define an alias twice.
inline const std::string kPresetDetailJoins =
    "INNER JOIN Instruments i ON i.key_id = pi.instrument_key INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 INNER JOIN "
    "Subtypes_V2 st ON st.key_id = pi.subtype_v2 INNER JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer INNER "
    "JOIN Packs p ON p.key_id = pi.pack LEFT JOIN Artists a ON a.key_id = pi.artist ";
// Has no blanks around it, so the surrounding text must supply them. A NULL flag also fails the
// comparison and hides the preset.
inline const std::string kVisibleInBrowser = "(pi.hide_in_browser = 0)";

/// The joins of the result query; the featured join binds the current instrument key.
inline const std::string kPresetJoins = kJoinTypes + kJoinSubtypes + kJoinInstruments + kJoinPacks + kJoinVariations +
                                        kJoinArtists + kJoinSoundDesigners + kJoinFeatured;
/// The characteristics of one preset (binds the preset key); rows are (name, type name).
inline const std::string kCharacteristicsOfPreset = kCharacteristicsSelect + kCharacteristicsJoin + " WHERE pc.preset_key = ?";
inline const std::string kPresetDetailSelect = kPresetDetailColumns + kFromPresets + kPresetDetailJoins;
/// The column list read by AppendResultRow, by position (the distinct key is position 0).
inline const std::string kPresetColumns =
    " pi.name AS pName, t.name AS typeName, p.name AS pkName, pi.key_id AS pKey, pi.file_path AS pPath, sd.name AS sdName, "
    "p.name AS packName, st.name AS subtypeName, i.name AS iName, pi.key_id AS pID, pi.instrument_key, pi.favorite, "
    "p.factory, pi.mode, f.featured_idx, v.variation_idx, pi.instrument_key_part1, pi.instrument_key_part2, "
    "v1.variation_idx, v2.variation_idx, pi.instrument_version, pi.instrument_version_part1, pi.instrument_version_part2, "
    "pi.sonarium_factory, a.name AS artistName";
// DISTINCT covers the whole row, not just the key in parentheses, so a column that varies within
// one preset, such as a tag name, would bring duplicates back. Positions run from 0 to 25: the
// preset name is 1, `f.featured_idx` is 15 and the artist name is 25. Inserting a column in the
// middle shifts every later position.
inline const std::string kSelectDistinctPresetColumns = "SELECT DISTINCT(pi.key_id)," + kPresetColumns;
} // namespace Sql

/// Names of Status rows.
inline constexpr const char* kStatusDbUpdate = "DBUpdate";
inline constexpr const char* kStatusUpdateCounter = "UpdateCounter";

inline constexpr const char* kBrowseTreeRootName = "Root";
inline constexpr const char* kMultipleSelectionText = "Multiple Selection";
inline constexpr const char* kPrefResultListColumn2Type = "Pref_presetbrowserresultlist_column2_type";
inline constexpr const char* kPrefResultListFavorites = "Pref_presetbrowserresultlist_favorites";
inline constexpr const char* kPrefResultListFeatured = "Pref_presetbrowserresultlist_featured";

/// The characters a new bank name may hold (those of every user-chosen name), and its length limit.
inline constexpr const char* kNewBankNameAlphabet = kAllowedNameCharacters.data();
inline constexpr std::size_t kNewBankNameMaxLength = 256;

/// One built-in colour tag.
struct DefaultTag
{
    std::int32_t version;
    std::int32_t index;
    const char* name; ///< Also the display name.
    // Six hex digits in red, green, blue order without a prefix: "E41D1D" is red 228, green 29,
    // blue 29.
    const char* color;
    bool showInMenu;
};
// Each index equals the entry's position in the array. The size is written out, so it must grow
// with a new entry; a size larger than the list would leave trailing entries with null name and
// color pointers.
inline constexpr std::array<DefaultTag, 7> kDefaultTags{{
    {1, 0, "Red", "E41D1D", true},
    {1, 1, "Orange", "CE6300", true},
    {1, 2, "Yellow", "FFB628", true},
    {1, 3, "Green", "2C8F06", false},
    {1, 4, "Blue", "0087CC", false},
    {1, 5, "Purple", "A751FF", false},
    {1, 6, "Gray", "888888", false},
}};

} // namespace Corvane::JuceCorvaneLib
