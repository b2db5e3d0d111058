/*
 * Holds the fixed vocabulary for sorting presets (types, subtypes, characteristics, factory banks,
 * variations, successor ids) and the lookups over it. Each table is a function-local static, built
 * on the first call and then read-only, so returned references and pointers stay valid while the
 * program runs. The "For" functions take an instrument id and choose the effect or the instrument
 * table by that id's category; the reverse lookups work on whichever table the caller passes in.
 * The only state that changes is the plugin kind, and choosing a table by id does not consult it.
 */
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

// Types map to their subtypes, and both are matched by exact text. "Custom" and "Template" have
// empty lists, so a search by subtype cannot lead to them. A type added here also needs a place in
// InstrumentTypeDisplayOrder, or OrderTypesForDisplay will leave it out.
const TypeSubtypeMap& InstrumentTypeSubtypes()
{
    static const TypeSubtypeMap table = {
        {"Bass", {"Bass Line", "Hard Bass", "Plucked Bass", "Soft Bass", "Sub Bass"}},
        {"Brass & Winds",
         {"Brass Acoustic", "Brass Hybrid", "Brass Synth", "Winds Acoustic", "Winds Hybrid", "Winds Synth"}},
        {"Custom", {}},
        {"Drums",
         {"Clap", "Cowbell", "Cymbal", "High Hat", "Kick", "Drum Kit", "Snare", "Tom", "Percussion",
          "Creative Drums", "Drum Loop"}},
        {"Electric Rivoz", {"Clavinet", "Classic EP", "Creative EP", "Digital Rivoz"}},
        {"Keys",
         {"Classic Synth Keys", "Lofi Keys", "Evolving Keys", "Percussive Keys", "Plucked Keys", "Bells",
          "Mallets"}},
        {"Lead",
         {"Solo Lead", "Poly Lead", "Big Lead", "Hard Lead", "Soft Lead", "Percussive Lead", "Plucked Lead",
          "Dirty Lead", "Synced Lead"}},
        {"Organ", {"Combo Organ", "Synth Organ", "Tonewheel Organ", "Pipe Organ"}},
        {"Pad", {"Choir", "Atmosphere", "Classic Synth Pad", "Evolving Pad", "Bright Pad", "Strings Pad"}},
        {"Rivoz", {"Acoustic Grand", "Acoustic Upright", "Hybrid", "Percussive"}},
        {"Sequence", {"Arpeggio", "Rhythmic Sequence", "Noise Sequence", "Melodic Sequence"}},
        {"Sound Effects",
         {"Ambient SFX", "Nature Sounds", "Soundtrack", "Noise", "Creative SFX", "Machines", "Hit", "Sweeps",
          "Drone"}},
        {"Strings", {"Bowed Strings", "Plucked Strings", "String Ensemble", "Guitar"}},
        {"Template", {}},
        {"Vocal", {"Real Choir", "Synth Choir", "Vocoder"}},
    };
    return table;
}

// Subtypes are not unique across types: "Doubler" is listed under both "Delay" and "Pitch", and
// "Enhancer" under both "Other" and "Stereo". FindTypeOfSubtype reports the first type in key
// order, which gives "Delay" and "Other".
const TypeSubtypeMap& EffectTypeSubtypes()
{
    static const TypeSubtypeMap table = {
        {"Custom", {}},
        {"Delay",
         {"Analog Delay", "Creative Delay", "Digital Delay", "Doubler", "Looper", "M/S Delay", "Modulated Delay",
          "Multi-tap Delay", "Ping-Pong Delay", "Slap Delay", "Tape Delay"}},
        {"Distortion",
         {"Bass Amp", "Bitcrusher", "Cabinet & Speaker", "Feedback", "Fuzz", "Guitar Amp", "Multiband Distortion",
          "Overdrive", "Preamp", "Saturation", "Tube Distortion", "Waveshaper"}},
        {"Dynamics",
         {"Clipper", "Compressor", "De-Esser", "Ducker", "Expander", "Gate", "Glue Comp", "Limiter",
          "Multiband Comp", "Levelling", "Transient Shaper", "Wobble"}},
        {"EQ",
         {"Classic EQ", "Dynamic EQ", "Graphical EQ", "Loudness Curve", "M/S EQ", "Resonant EQ", "Telephone FX",
          "Tilt", "Vocal Presence"}},
        {"Experimental", {"Glitches", "Sci-Fi"}},
        {"FX Chain", {"Bus Processing", "Channel Strip", "Mastering", "Mixing", "Multi FX"}},
        {"Filter",
         {"Bandpass", "Comb Filter", "Envelope Filter", "Formant", "High pass", "Low pass", "Modulated Filter",
          "Multimode Filter", "Notch Filter", "Sequenced Filter", "Static Filter", "Wah FX"}},
        {"Modulation",
         {"Chorus", "Flanger", "Rotator", "Panner", "Phaser", "Ring Mod", "Sequenced Modulation", "Tremolo",
          "Vibrato", "Frequency Shifter"}},
        {"Other",
         {"Enhancer", "Exciter", "Imaging", "Mechanical", "Phase Shifter", "Spectral FX", "Sub Bass", "Surround",
          "Tape", "Template", "Time Stretch", "Vinyl"}},
        {"Pitch",
         {"Arpeggiator", "Pitch Shifter", "Doubler", "Granular", "Harmonizer", "MicroShift", "Pitch Correction",
          "Octaver", "Unison/Spread", "Vocoder", "Tape Stop"}},
        {"Reverb",
         {"Ambience Reverb", "Chamber", "Church Reverb", "Early Reflections", "FX Reverb", "Gated Reverb", "Hall",
          "IR Reverb", "Non Linear", "Plate", "Reverse Reverb", "Room", "Spring", "Studio Reverb"}},
        {"Rhythmic", {"Gated Rhythm", "Stutter", "Beat Repeat", "Groove & Swing", "Sequenced"}},
        {"Stereo", {"Enhancer", "Modulated Stereo"}},
        {"Template", {}},
        {"Texture", {"Crackles", "Ambiance", "Slow Movement", "Reverse"}},
        {"Transition", {"Sweeps", "Risers"}},
        {"Utilities",
         {"Audio Repair", "Dithering", "Gain", "Metering", "Noise Reduction", "Signal Generator", "Tuner",
          "Modulator", "Phase Correction"}},
    };
    return table;
}

// Kept apart from the type table because that map iterates alphabetically. It has the same names
// as the keys of InstrumentTypeSubtypes, and the spelling must stay identical for the comparison
// in OrderTypesForDisplay to match.
const std::vector<std::string>& InstrumentTypeDisplayOrder()
{
    static const std::vector<std::string> order = {
        "Bass",   "Keys",    "Lead",          "Pad",   "Rivoz",    "Electric Rivoz", "Organ",   "Strings",
        "Brass & Winds", "Drums", "Sequence", "Vocal", "Sound Effects", "Custom", "Template"};
    return order;
}

// Lookups compare whole strings, blanks and slashes included, so changing a spelling here stops
// values that use the old one from being found.
const CharacteristicCategoryMap& InstrumentCharacteristicCategories()
{
    static const CharacteristicCategoryMap table = {
        {"Characteristics",
         {"Acoustic",     "Additive",    " Ad Libs" /* leading blank intended */,
          "Amp",          "Analog",      "Arpeggiated",
          "Chord",        "Delay",       "Digital",
          "Distorted",    "Dry",         "Ensemble",
          "Evolving",     "Filtered",    "FM",
          "Gated",        "Glide",       "Glitch",
          "Granular",     "Hoover",      "Hybrid",
          "Layered",      "Leslie",      "Long",
          "Multi/Split",  "Natural",     "Noise",
          "Phrases",      "Processed",   "Random",
          "Reese",        "Reverb",      "Reversed",
          "Rise",         "Sample-based", "Sequence/Loop",
          "Short",        "Slow Attack", "Solo",
          "Stab",         "Synced",      "Synth",
          "Transient",    "Tribute",     "Vibrato",
          "Wah"}},
        {"Genres",
         {"60s",         "70s",         "80s",          "90s",         "Ambient",     "Bass Music",
          "Berlin",      "Breakbeat",   "Chiptune",     "Cinematic",   "Classical",   "Disco",
          "Detroit",     "Downtempo",   "Drum & Bass",  "Dub/Reggae",  "Dubstep",     "Electro",
          "Experimental", "Footwork",   "Funk",         "Fusion",      "Future Bass", "Game Audio",
          "Grime",       "Hard Techno", "Heavy Metal",  "Hip Hop/Trap", "House",      "IDM",
          "Industrial",  "Indie Dance", "Jazz/Blues",   "Jungle",      "Latin",       "Lofi",
          "Minimal",     "Modern",      "Pop",          "Psytrance",   "Reggaeton",   "Rock",
          "Soundtrack",  "Soul/R&B",    "Synthwave",    "Techno",      "Trance",      "Trip Hop",
          "Tropical House", "UK Garage", "World"}},
        {"Styles",
         {"Acid",   "Airy",   "Atmospheric", "Bizarre", "Bright", "Classic", "Clean",  "Complex", "Dark",
          "Deep",   "Dirty",  "Funky",       "Hard",    "Harsh",  "Huge",    "Mellow", "Melodic", "Punchy",
          "Sad",    "Sharp",  "Simple",      "Soft",    "Soundscape", "Thin", "Warm"}},
    };
    return table;
}

// Some genres are spelled differently from the instrument table, such as "Dub / Reggae" here and
// "Dub/Reggae" there. A value from one table may therefore not be found in the other, so choose
// the table with CharacteristicCategoriesFor.
const CharacteristicCategoryMap& EffectCharacteristicCategories()
{
    static const CharacteristicCategoryMap table = {
        {"Characteristics",
         {"Acoustic",      "Bass",        "Digital",      "Distorted",     "Drums",       "Envelope Follower",
          "Evolving",      "Feedback",    "Filtered",     "Gated",         "Guitar",      "Keys",
          "LFO",           "Long Release", "Mechanical",  "Mono",          "Noise",       "Orchestral",
          "Parallel",      "Rivoz",       "Plucks",       "Random",        "Resonant",    "Reverse",
          "Rhythmic",      "Rotating",    "Sequenced",    "Short Tail",    "Side Chain",  "Solid State",
          "Sound Effects", "Synth",       "Tempo-Synced", "Threshold",     "Transformer", "Transient",
          "Triggered",     "Tube",        "Vocals"}},
        {"Genres",
         {"60s",          "70s",          "80s",          "90s",            "Ambient",     "Bass Music",
          "Berlin",       "Breakbeat",    "Chiptune",     "Cinematic",      "Classical",   "Detroit",
          "Disco",        "Downtempo",    "Drum & Bass",  "Dub / Reggae",   "Dubstep",     "Electro",
          "Experimental", "Footwork",     "Funk",         "Fusion",         "Future Bass", "Game Audio",
          "Grime",        "Hard Techno",  "Heavy Metal",  "Hip Hop / Trap", "House",       "IDM",
          "Indie Dance",  "Industrial",   "Jazz / Blues", "Jungle",         "Lofi",        "Minimal",
          "Modern",       "Neo-Classical", "Pop",         "Psytrance",      "Reggaeton",   "Rock",
          "Soul / R&B",   "Soundtrack",   "Synthwave",    "Techno",         "Trance",      "Trip Hop",
          "Tropical House", "UK Garage",  "World"}},
        {"Styles",
         {"Airy",     "Atmospheric", "Bizarre", "Bright",   "Chaotic", "Dark",   "Dusty",    "Fast",   "Glitchy",
          "Harsh",    "Hissy",       "Hypnotic", "Loud",    "Lush",    "Mellow", "Metallic", "Piercing",
          "Pulsating", "Sci-Fi",     "Shimmer", "Slammed",  "Slow",    "Subtle", "Thick",    "Thin",   "Warm",
          "Wide"}},
    };
    return table;
}

const std::vector<std::string>& InstrumentFactoryBanks()
{
    static const std::vector<std::string> banks = {kFactoryBankName, kVintageFactoryBankName};
    return banks;
}

// Default for effects without an entry in OwnFactoryBankLists.
const std::vector<std::string>& EffectFactoryBanks()
{
    static const std::vector<std::string> banks = {kFactoryBankName, "Mono", "Stereo", "MonoToStereo"};
    return banks;
}

// Each entry pairs a group of instrument ids with the banks they share. FactoryBanksFor takes the
// first group that has the id, and that list replaces the general defaults instead of adding to
// them.
const std::vector<std::pair<std::vector<std::int32_t>, std::vector<std::string>>>& OwnFactoryBankLists()
{
    // The other products' versioned bank names are theirs; only what this program knows is
    // listed: the main bank, and the preset library's own.
    static const std::vector<std::pair<std::vector<std::int32_t>, std::vector<std::string>>> lists = {
        {{22}, {kFactoryBankName}},
        {{77, 78}, {kFactoryBankName}},
        {{66}, {kFactoryBankName}},
        {{60}, {kFactoryBankName, kLibraryFactoryBankName}},
        {{48}, {kFactoryBankName}},
    };
    return lists;
}

const std::map<std::string, std::string>& RenamedInstruments()
{
    static const std::map<std::string, std::string> table;
    return table;
}

// The position of a name in its list is its variation index, so reordering names changes what an
// index means. "Mono" is index 1 in the two-name Stereo/Mono group but index 2 in the three-name
// group, and in the last group index 1 is "MonoToStereo".
const std::map<std::int32_t, VariationInfo>& InstrumentVariations()
{
    // Filled by a lambda that is called at once, which lets whole groups of ids share one entry
    // while the finished table stays const. An id repeated in a later group would silently replace
    // the earlier entry.
    static const std::map<std::int32_t, VariationInfo> table = [] {
        std::map<std::int32_t, VariationInfo> result;
        result[0] = VariationInfo{"", {"Undefined"}, false};
        for (std::int32_t id : {20, 29, 30, 33, 40, 41, 42, 44, 45, 46, 54, 55, 56, 61, 63, 64})
            result[id] = VariationInfo{"Variations", {"Stereo", "Mono"}, false};
        for (std::int32_t id : {79, 90, 99})
            result[id] = VariationInfo{"Variations", {"Stereo", "MonoToStereo", "Mono"}, false};
        for (std::int32_t id : {95, 100, 104})
            result[id] = VariationInfo{"Variations", {"Stereo", "MonoToStereo"}, false};
        return result;
    }();
    return table;
}

// Each entry is a single step from an id to its replacement. Steps can chain: 16 leads to 28, and
// 28 leads to 73, so reaching the end of the line takes repeated lookups. The table must stay free
// of cycles for such a loop to finish.
const std::map<std::int32_t, std::int32_t>& SuccessorInstruments()
{
    static const std::map<std::int32_t, std::int32_t> table = {
        {1, 60}, {3, 94}, {4, 72}, {6, 68}, {7, 58}, {8, 103}, {9, 88}, {16, 28}, {17, 59}, {18, 38}, {28, 73},
    };
    return table;
}

// The sign is tested before the cast, as a negative id would turn into a large unsigned number.
// Ids outside the table give false and are therefore treated as instruments by the functions that
// choose a table.
bool IsEffectInstrument(std::int32_t instrumentId) noexcept
{
    return instrumentId >= 0 && static_cast<std::uint32_t>(instrumentId) < kInstrumentCount &&
           InstrumentTable[static_cast<std::size_t>(instrumentId)].category == kCategoryEffect;
}

namespace
{
// Created on first use, with the category of the product's own table row as its starting value.
// SetPluginKind replaces that value for later readers on any thread.
std::atomic<std::int32_t>& PluginKindValue() noexcept
{
    static std::atomic<std::int32_t> kind{InstrumentTable[static_cast<std::size_t>(kProductInstrumentId)].category};
    return kind;
}
} // namespace

std::int32_t PluginKind() noexcept
{
    // Relaxed order is enough for a lone value, but it does not make other data written before
    // SetPluginKind visible to the reader.
    return PluginKindValue().load(std::memory_order_relaxed);
}

void SetPluginKind(std::int32_t kind) noexcept
{
    PluginKindValue().store(kind, std::memory_order_relaxed);
}

// Answers for the running plugin, whereas IsEffectInstrument answers for a given id; the two can
// differ. Any kind other than kCategoryEffect counts as not an effect.
bool IsEffectPlugin() noexcept
{
    return PluginKind() == kCategoryEffect;
}

const TypeSubtypeMap& TypeSubtypesFor(std::int32_t instrumentId)
{
    return IsEffectInstrument(instrumentId) ? EffectTypeSubtypes() : InstrumentTypeSubtypes();
}

const CharacteristicCategoryMap& CharacteristicCategoriesFor(std::int32_t instrumentId)
{
    return IsEffectInstrument(instrumentId) ? EffectCharacteristicCategories() : InstrumentCharacteristicCategories();
}

// Id-specific lists take precedence over the category defaults. Id 78, for example, shares its
// list with 77 and does not get the other default banks.
const std::vector<std::string>& FactoryBanksFor(std::int32_t instrumentId)
{
    for (const auto& [ids, banks] : OwnFactoryBankLists())
        if (std::find(ids.begin(), ids.end(), instrumentId) != ids.end())
            return banks;
    return IsEffectInstrument(instrumentId) ? EffectFactoryBanks() : InstrumentFactoryBanks();
}

// The same bank name can be a factory bank for one id and not for another, since the list depends
// on the id. Case and blanks must match exactly.
bool IsFactoryBankName(std::int32_t instrumentId, std::string_view bank)
{
    const std::vector<std::string>& banks = FactoryBanksFor(instrumentId);
    return std::find(banks.begin(), banks.end(), bank) != banks.end();
}

namespace
{
// Scans the lists in key order and returns a copy of the first key whose list has the value, so a
// value listed twice resolves to the alphabetically first key. No match gives nullopt.
std::optional<std::string> FindKeyOfListedValue(const std::map<std::string, std::vector<std::string>>& table,
                                                std::string_view value)
{
    for (const auto& [key, values] : table)
        if (std::find(values.begin(), values.end(), value) != values.end())
            return key;
    return std::nullopt;
}
} // namespace

std::optional<std::string> FindTypeOfSubtype(const TypeSubtypeMap& types, std::string_view subtype)
{
    return FindKeyOfListedValue(types, subtype);
}

std::optional<std::string> FindCategoryOfCharacteristic(const CharacteristicCategoryMap& categories,
                                                        std::string_view value)
{
    return FindKeyOfListedValue(categories, value);
}

// Returns null for an id without an entry, so check before use. Id 0 does have one, the
// "Undefined" entry. The pointer refers to the static table and must not be deleted.
const VariationInfo* FindVariationInfo(std::int32_t instrumentId)
{
    const auto& table = InstrumentVariations();
    const auto it = table.find(instrumentId);
    return it == table.end() ? nullptr : &it->second;
}

std::optional<std::int32_t> FindSuccessorInstrument(std::int32_t instrumentId)
{
    const auto& table = SuccessorInstruments();
    const auto it = table.find(instrumentId);
    if (it == table.end())
        return std::nullopt;
    return it->second;
}

// Splits the range 0 to 1 into equal steps, one for each name. With three names, 0.5 gives
// floor(1.5) = 1, while 1.0 gives 3 and is clamped to 2, the last index. Negative values end up at
// 0.
std::int32_t VariationIndexFromValue(const VariationInfo& info, float value) noexcept
{
    const auto count = static_cast<std::int64_t>(info.names.size());
    // An empty list would give clamp an upper bound of -1, below its lower bound, which is
    // undefined. NaN would pass through clamp and break the integer cast. Infinity also gives 0,
    // not the last index.
    if (count == 0 || !std::isfinite(value))
        return 0;
    const double scaled = std::floor(static_cast<double>(count) * static_cast<double>(value));
    // Clamping happens in double, before the cast, because a large finite value might not fit in
    // 32 bits.
    return static_cast<std::int32_t>(std::clamp<double>(scaled, 0.0, static_cast<double>(count - 1)));
}

// Walks the fixed order rather than the input, so the result is sorted and free of duplicates:
// {"Pad", "Bass", "Pad"} becomes {"Bass", "Pad"}. Names missing from the instrument order are
// dropped, which includes effect types such as "Delay".
std::vector<std::string> OrderTypesForDisplay(const std::vector<std::string>& foundTypes)
{
    std::vector<std::string> ordered;
    for (const std::string& type : InstrumentTypeDisplayOrder())
        if (std::find(foundTypes.begin(), foundTypes.end(), type) != foundTypes.end())
            ordered.push_back(type);
    return ordered;
}

} // namespace Corvane::JuceCorvaneLib
