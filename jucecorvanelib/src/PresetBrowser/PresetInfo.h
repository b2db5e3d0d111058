#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class PresetBrowserController;
class IPresetManager;

/// Bit numbers of PresetInfo::mixed.
enum class PresetInfoField : int
{
    name = 0,
    typeKey,
    typeName,
    subtypeKey,
    subtypeName,
    packKey,
    bankName,
    soundDesigner,
    artist,
    instrumentKey,
    liked,
    filePath,
    comment,
};

/// The information of one preset, or of several at once: a field on which the presets differ
/// is empty and marked mixed.
struct PresetInfo
{
    std::string name;
    /// Preset keys (Preset_Id.key_id) of the described presets, in load order.
    std::vector<std::string> keys;
    /// Characteristic names by category.
    std::map<std::string, std::vector<std::string>> characteristics;
    std::string comment;
    std::string bankName;
    std::string packKey;
    std::string reservedText;
    /// Instrument key as decimal text; may be empty.
    std::string instrumentKey;
    std::string soundDesigner;
    std::string artist;
    std::string typeKey;
    std::string typeName;
    std::string subtypeKey;
    std::string subtypeName;
    /// "1" liked, "0" not.
    std::string liked;
    std::string filePath;
    /// At least one described preset lies in a factory bank.
    bool factory = false;
    /// The hide_in_browser value a look-up by name uses.
    bool hidden = false;
    /// The artist editor was committed empty.
    bool artistCleared = false;
    /// Bit n: field n of PresetInfoField differs among the described presets.
    std::uint32_t mixed = 0;
    std::string furtherText;

    PresetInfo() = default;
    /// The information of the preset of `key`.
    PresetInfo(std::int64_t key, PresetBrowserController& controller);

    /// Empties the information; the reserved and further texts and artistCleared stay.
    void Clear();
    /// Merges one described preset's value of `field` (0..12; others do nothing): the first
    /// preset's value is taken; a later value that differs (empty or not) empties the field
    /// and marks it mixed.
    void MergeField(int field, const std::string& value);
    bool IsMixed(PresetInfoField field) const noexcept;
    /// The information of the presets of `presetKeys`, merged in the database's row order.
    void LoadFromKeys(const std::vector<std::int64_t>& presetKeys, PresetBrowserController& controller);

private:
    std::string* FieldText(int field);
};

/// The queries of the information viewer over the controller's preset database.
struct PresetInfoQuery
{
    /// Characteristic changes of a set list: (name, added) by category.
    using Changes = std::map<std::string, std::vector<std::pair<std::string, bool>>>;

    PresetBrowserController* controller = nullptr;
    IPresetManager* presetManager = nullptr;
    PresetInfo shown;

    /// shown := record, with the key found for it (by path and name, else by bank, instrument
    /// or part instrument, name, factory and hidden) appended.
    bool FindKeyIds(const PresetInfo& record);
    /// The (category, characteristic) pairs of every key of shown, or of the key at `index`
    /// when it lies inside them; each pair once, names in order within their category.
    void GetCharacteristics(std::map<std::string, std::vector<std::string>>& out, int index);
    /// One shown preset takes `chosen`; with several, each keeps its own characteristics but
    /// those `changes` switched off, and gains those switched on.
    bool ApplyCharacteristics(const std::map<std::string, std::vector<std::string>>& chosen, const Changes& changes);
};

} // namespace Corvane::JuceCorvaneLib
