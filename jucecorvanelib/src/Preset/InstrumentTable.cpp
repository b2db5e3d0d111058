#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"

#include <algorithm>
#include <set>

namespace Corvane::JuceCorvaneLib
{

// Keyboard instruments carry the suffix " K"; effects, samplers and utility rows none.
// Generations of one instrument share name and suffix (3/94, 4/72, 7/58, 8/103, 9/88, 17/59,
// 18/38, 16/28/73) and, except 8/103, their code name.
const std::array<InstrumentInfo, kInstrumentCount> InstrumentTable = {{
    /*   0 */ {"", 0, "", kCategoryNone, "", ""},
    /*   1 */ {"Sonarium", 4, "sonarium2", kCategoryOther, " ", "sonarium"},
    /*   2 */ {"Brandel", 1, "brandel", kCategoryAnalogSynth, " K", "brandel-k"},
    /*   3 */ {"Ferrox", 1, "ferrox", kCategoryAnalogSynth, " K", "ferrox-k"},
    /*   4 */ {"Mirrow", 1, "mirrow", kCategoryAnalogSynth, " K", "mirrow-k"},
    /*   5 */ {"Quelmor", 1, "quelmor", kCategoryAnalogSynth, " K", "quelmor-k"},
    /*   6 */ {"Dastrel", 1, "dastrel", kCategoryAnalogSynth, " K", "dastrel-k"},
    /*   7 */ {"Polvek", 1, "polvek", kCategoryAnalogSynth, " K", "polvek-k"},
    /*   8 */ {"Sarnix", 1, "sarnix", kCategoryAnalogSynth, " K", "sarnix-k"},
    /*   9 */ {"Ebonel", 1, "ebonel", kCategoryPiano, " K", "ebonel-k"},
    /*  10 */ {"Scratchpad", 1, "scratchpad", kCategoryNone, "", "scratchpad"},
    /*  11 */ {"Cathedrix Organ", 1, "cathedrixorgan", kCategoryOrgan, " K", "cathedrix-organ-k"},
    /*  12 */ {"Stravell", 1, "stravell", kCategoryStrings, " K", "stravell-k"},
    /*  13 */ {"Hexivo", 1, "hexivo", kCategoryAnalogSynth, " K", "hexivo-k"},
    /*  14 */ {"Combova", 1, "combova", kCategoryOrgan, " K", "combova-k"},
    /*  15 */ {"Pixalon", 2, "pixalon", kCategoryDigitalSynth, " K", "pixalon-k"},
    /*  16 */ {"Tessaro", 1, "tessaro", kCategoryPiano, "", "tessaro"},
    /*  17 */ {"Clavora", 1, "clavora", kCategoryPiano, " K", "clavora-k"},
    /*  18 */ {"Droverlin", 1, "droverlin", kCategoryOrgan, " K", "droverlin-k"},
    /*  19 */ {"Wavrin", 1, "wavrin", kCategoryDigitalSynth, "", ""},
    /*  20 */ {"Brisa Chorus", 1, "brisachorus", kCategoryEffect, "", ""},
    /*  21 */ {"Tinebell", 1, "tinebell", kCategoryPiano, " K", ""},
    /*  22 */ {"Sytho", 3, "sytho", kCategoryDigitalSynth, " K", "sytho-k"},
    /*  23 */ {"Upryne", 1, "upryne", kCategoryPiano, " K", "upryne-k"},
    /*  24 */ {"Cavernis Reverb", 1, "cavernisreverb", kCategoryEffect, "", "cavernis-reverb"},
    /*  25 */ {"Caldrix", 1, "caldrix", kCategoryDigitalSynth, " K", "caldrix-k"},
    /*  26 */ {"Drumvale", 1, "drumvale", kCategorySampler, "", "drumvale"},
    /*  27 */ {"Tramble", 1, "tramble", kCategoryAnalogSynth, " K", "tramble-k"},
    /*  28 */ {"Tessaro", 2, "tessaro", kCategoryPiano, "", "tessaro"},
    /*  29 */ {"Echovar Delay", 1, "echovardelay", kCategoryEffect, "", "echovar-delay"},
    /*  30 */ {"Flangelo Flanger", 1, "flangeloflanger", kCategoryEffect, "", "flangelo-flanger"},
    /*  31 */ {"Phasmo Phaser", 1, "phasmophaser", kCategoryEffect, "", "phasmo-phaser"},
    /*  32 */ {"Crunchet Distortion", 1, "crunchetdistortion", kCategoryEffect, "", "crunchet-distortion"},
    /*  33 */ {"Compado Compressor", 1, "compadocompressor", kCategoryEffect, "", "compado-compressor"},
    /*  34 */ {"Placeholder", 0, "placeholder", kCategoryNone, "", ""},
    /*  35 */ {"Loopmere", 1, "loopmere", kCategorySampler, "", "loopmere"},
    /*  36 */ {"Nebrix", 1, "nebrix", kCategoryDigitalSynth, " K", "nebrix-k"},
    /*  37 */ {"Lumeno", 1, "lumeno", kCategoryDigitalSynth, " K", "lumeno-k"},
    /*  38 */ {"Droverlin", 2, "droverlin", kCategoryOrgan, " K", "droverlin-k-2"},
    /*  39 */ {"Archivo", 1, "archivo", kCategoryNone, "", "archivo"},
    /*  40 */ {"Filtrin Filter", 1, "filtrinfilter", kCategoryEffect, "", "filtrin-filter"},
    /*  41 */ {"Lamina Reverb", 1, "laminareverb", kCategoryEffect, "", "lamina-reverb"},
    /*  42 */ {"Tapemoor Delay", 1, "tapemoordelay", kCategoryEffect, "", "tapemoor-delay"},
    /*  43 */ {"Spindle Rotator", 1, "spindlerotator", kCategoryEffect, "", "spindle-rotator"},
    /*  44 */ {"Ringwald Modulator", 1, "ringwaldmodulator", kCategoryEffect, "", "ringwald-modulator"},
    /*  45 */ {"Tremora Tremolo", 1, "tremoratremolo", kCategoryEffect, "", "tremora-tremolo"},
    /*  46 */ {"Glistra Shimmer", 1, "glistrashimmer", kCategoryEffect, "", "glistra-shimmer"},
    /*  47 */ {"Stutterine Rhythmic", 1, "stutterinerhythmic", kCategoryEffect, "", "stutterine-rhythmic"},
    /*  48 */ {"Dorvel Link", 1, "dorvellink", kCategoryCompanion, "", "dorvel-link"},
    /*  49 */ {"Bitmunch Crusher", 1, "bitmunchcrusher", kCategoryEffect, "", "bitmunch-crusher"},
    /*  50 */ {"Vellbay", 1, "vellbay", kCategoryNone, "", "vellbay"},
    /*  51 */ {"Zelcor", 1, "zelcor", kCategoryAnalogSynth, " K", "zelcor-k"},
    /*  52 */ {"Chorava", 1, "chorava", kCategoryVocal, " K", "chorava-k"},
    /*  53 */ {"Granulet", 1, "granulet", kCategorySampler, "", "granulet"},
    /*  54 */ {"Ceilor Limiter", 1, "ceilorlimiter", kCategoryEffect, "", "ceilor-limiter"},
    /*  55 */ {"Equalon EQ", 1, "equaloneq", kCategoryEffect, "", "equalon-eq"},
    /*  56 */ {"Satura Saturator", 1, "saturasaturator", kCategoryEffect, "", "satura-saturator"},
    /*  57 */ {"Mondrel", 1, "mondrel", kCategoryAnalogSynth, " K", "mondrel-k"},
    /*  58 */ {"Polvek", 2, "polvek", kCategoryAnalogSynth, " K", "polvek-k-2"},
    /*  59 */ {"Clavora", 2, "clavora", kCategoryPiano, " K", "clavora-k-2"},
    /*  60 */ {"Sonarium", 5, "sonarium2", kCategoryOther, " V", "sonarium-v"},
    /*  61 */ {"Vocora Vocoder", 1, "vocoravocoder", kCategoryEffect, "", "vocora-vocoder"},
    /*  62 */ {"Pitchwell Shifter", 1, "pitchwellshifter", kCategoryEffect, "", "pitchwell-shifter"},
    /*  63 */ {"Gatera Gate", 1, "gateragate", kCategoryEffect, "", "gatera-gate"},
    /*  64 */ {"Springal Reverb", 1, "springalreverb", kCategoryEffect, "", "springal-reverb"},
    /*  65 */ {"Orvitta", 1, "orvitta", kCategoryDigitalSynth, " K", "orvitta-k"},
    /*  66 */ {"Digilune", 1, "digilune", kCategoryDigitalSynth, "", "digilune"},
    /*  67 */ {"Dorvel Hub", 1, "dorvelhub", kCategoryCompanion, "", "dorvel-hub"},
    /*  68 */ {"Dastrion", 2, "dastrion", kCategoryAnalogSynth, " K", "dastrion-k"},
    /*  69 */ {"Samplyx", 1, "samplyx", kCategorySampler, "", ""},
    /*  70 */ {"Vexley", 1, "vexley", kCategoryAnalogSynth, " K", "vexley-k"},
    /*  71 */ {"Unlisted", 1, "unlisted", kCategoryNone, "", ""},
    /*  72 */ {"Mirrow", 2, "mirrow", kCategoryAnalogSynth, " K", "mirrow-k-2"},
    /*  73 */ {"Tessaro", 3, "tessaro", kCategoryPiano, "", "tessaro"},
    /*  74 */ {"Widenar Imager", 1, "widenarimager", kCategoryEffect, "", "widenar-imager"},
    /*  75 */ {"Vortana", 1, "vortana", kCategoryDigitalSynth, " K", "vortana-k"},
    /*  76 */ {"Granex Granular", 1, "granexgranular", kCategoryEffect, "", "granex-granular"},
    /*  77 */ {"Orbelle Sample Player", 1, "orbelle", kCategorySampler, "", "orbelle-sample-player"},
    /*  78 */ {"Ventamo Sample Player", 1, "ventamo", kCategorySampler, "", "ventamo-sample-player"},
    /*  79 */ {"Octarin Octaver", 1, "octarinoctaver", kCategoryEffect, "", "octarin-octaver"},
    /*  80 */ {"Wahlo Filter", 1, "wahlofilter", kCategoryEffect, "", "wahlo-filter"},
    /*  81 */ {"Duckett Ducker", 1, "duckettducker", kCategoryEffect, "", "duckett-ducker"},
    /*  82 */ {"Lyrance Sample Player", 1, "lyrance", kCategorySampler, "", "lyrance-sample-player"},
    /*  83 */ {"Transia Shaper", 1, "transiashaper", kCategoryEffect, "", "transia-shaper"},
    /*  84 */ {"Brastow Sample Player", 1, "brastow", kCategorySampler, "", "brastow-sample-player"},
    /*  85 */ {"Ampliro Amp", 1, "ampliroamp", kCategoryEffect, "", "ampliro-amp"},
    /*  86 */ {"Pellora Sample Player", 1, "pellora", kCategorySampler, "", "pellora-sample-player"},
    /*  87 */ {"Ostrane", 1, "ostrane", kCategoryAnalogSynth, " K", "ostrane-k"},
    /*  88 */ {"Ebonel", 2, "ebonel", kCategoryPiano, " K", "ebonel-k-2"},
    /*  89 */ {"Chainwell Multi", 1, "chainwellmulti", kCategoryEffect, "", "chainwell-multi"},
    /*  90 */ {"Roomly Reverb", 1, "roomlyreverb", kCategoryEffect, "", "roomly-reverb"},
    /*  91 */ {"Krillo", 1, "krillo", kCategoryAnalogSynth, " K", "krillo-k"},
    /*  92 */ {"Tapemire", 1, "tapemire", kCategorySampler, "", "tapemire"},
    /*  93 */ {"Tunora Tuner", 1, "tunoratuner", kCategoryEffect, "", "tunora-tuner"},
    /*  94 */ {"Ferrox", 2, "ferrox", kCategoryAnalogSynth, " K", "ferrox-k-2"},
    /*  95 */ {"Sweepa Sweeper", 1, "sweepasweeper", kCategoryEffect, "", "sweepa-sweeper"},
    /*  96 */ {"Quimbe Sample Player", 1, "quimbe", kCategorySampler, "", "quimbe-sample-player"},
    /*  97 */ {"Spektrin", 1, "spektrin", kCategoryDigitalSynth, " K", "spektrin-k"},
    /*  98 */ {"Zintho", 1, "zintho", kCategoryDigitalSynth, " K", "zintho-k"},
    /*  99 */ {"Hallvine Reverb", 1, "hallvinereverb", kCategoryEffect, "", "hallvine-reverb"},
    /* 100 */ {"Mirra Doubler", 1, "mirradoubler", kCategoryEffect, "", "mirra-doubler"},
    /* 101 */ {"Tundrel Sample Player", 1, "tundrel", kCategorySampler, "", "tundrel-sample-player"},
    /* 102 */ {"Cryvo", 1, "cryvo", kCategoryDigitalSynth, " K", "cryvo-k"},
    /* 103 */ {"Sarnix", 2, "sarnixtwo", kCategoryAnalogSynth, " K", "sarnix-k-2"},
    /* 104 */ {"Throbel Gate", 1, "throbelgate", kCategoryEffect, "", "throbel-gate"},
}};

const std::array<InstrumentAltName, 10> InstrumentAltNames = {{
    {11, "Cathedrix"},
    {60, "Multi"},
    {69, "Sampler"},
    {77, "Orbelle"},
    {78, "Ventamo"},
    {82, "Lyrance"},
    {84, "Brastow"},
    {86, "Pellora"},
    {96, "Quimbe"},
    {101, "Tundrel"},
}};

const std::array<std::uint32_t, 13> InstrumentNoVersionIds = {15, 22, 48, 60, 66, 71, 77, 78, 82, 84, 86, 96, 101};

namespace
{
const InstrumentAltName* FindAltName(std::uint32_t id) noexcept
{
    for (const InstrumentAltName& entry : InstrumentAltNames)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

/// The ordered set of the listed ids and 0, as std::stoi reads them.
std::set<std::int32_t> ReadInstrumentIdSet(const std::vector<std::string>& instrumentIds)
{
    std::set<std::int32_t> ids{0};
    for (const std::string& text : instrumentIds)
        ids.insert(std::stoi(text));
    return ids;
}

std::int32_t EntryCount(std::int32_t id)
{
    const VariationInfo* info = FindVariationInfo(id);
    if (info != nullptr && info->listEachVariation)
        return static_cast<std::int32_t>(info->names.size());
    return 1;
}
} // namespace

const InstrumentInfo& GetInstrumentInfo(std::uint32_t id) noexcept
{
    return id < kInstrumentCount ? InstrumentTable[id] : InstrumentTable[0];
}

std::string GetInstrumentName(std::uint32_t id, bool withVersion)
{
    if (id == 0 || id >= kInstrumentCount)
        return {};
    const InstrumentInfo& info = InstrumentTable[id];
    std::string result;
    result.reserve(info.name.size() + info.suffix.size() + 2);
    result.append(info.name).append(info.suffix);
    const bool noVersion =
        std::find(InstrumentNoVersionIds.begin(), InstrumentNoVersionIds.end(), id) != InstrumentNoVersionIds.end();
    if (!noVersion && withVersion && info.version > 1)
        result += std::to_string(info.version);
    return result;
}

std::uint32_t GetInstrumentIndex(std::string_view displayName)
{
    for (std::uint32_t id = 0; id < kInstrumentCount; ++id)
        if (GetInstrumentName(id, true) == displayName)
            return id;
    return 0;
}

std::uint32_t GetInstrumentIndexFromKey(std::string_view key)
{
    for (std::uint32_t id = 0; id < kInstrumentCount; ++id)
        if (InstrumentTable[id].name == key)
            return id;
    return 0;
}

std::string GetInstrumentTableName(std::uint32_t id)
{
    return std::string(GetInstrumentInfo(id).name);
}

std::string GetInstrumentNameForIndex(std::uint32_t id)
{
    if (const InstrumentAltName* alt = FindAltName(id))
        return std::string(alt->name);
    return GetInstrumentTableName(id);
}

std::string GetCanonicalInstrumentName(std::string_view text)
{
    for (const InstrumentAltName& entry : InstrumentAltNames)
        if (entry.name == text)
            return GetInstrumentTableName(entry.id);
    return std::string(text);
}

std::vector<std::string> GetEffectInstrumentIds()
{
    std::vector<std::string> ids;
    ids.reserve(50);
    for (std::uint32_t id = 0; id < kInstrumentCount; ++id)
        if (InstrumentTable[id].category == kCategoryEffect)
            ids.push_back(std::to_string(id));
    return ids;
}

std::string GetProductInstrumentName()
{
    return kProductInstrumentName;
}

std::uint32_t GetInstrumentSlotCount(std::uint32_t id) noexcept
{
    switch (id)
    {
    case 1:
    case 50:
    case 60:
    case 7:
        return 2;
    case 13:
        return 12;
    case 26:
        return 10;
    default:
        return 0;
    }
}

SlotName GetSlotName(std::int32_t part, std::uint32_t id)
{
    if (part < 0)
        return {};
    const std::string n = std::to_string(part);
    switch (id)
    {
    case 1:
    case 50:
    case 60:
        if (part == 0)
            return {};
        return {"_Slot" + n + "_", "Part " + n};
    case 7:
        return {"PROG" + n + "_", part == 0 ? "Upper" : "Lower"};
    case 13:
    case 26:
        return {"Voice" + n + "_", "Voice " + std::to_string(std::int64_t(part) + 1)};
    case 4:
        return {"Patch" + n + "_", "Patch " + std::to_string(std::int64_t(part) + 1)};
    default:
        return {};
    }
}

std::int32_t CountInstrumentVariationEntries(const std::vector<std::string>& instrumentIds)
{
    std::int32_t count = 0;
    for (std::int32_t id : ReadInstrumentIdSet(instrumentIds))
        count += EntryCount(id);
    return count;
}

InstrumentVariationEntry FindInstrumentVariationEntry(const std::vector<std::string>& instrumentIds, std::int32_t id)
{
    std::int32_t position = 0;
    for (std::int32_t listed : ReadInstrumentIdSet(instrumentIds))
    {
        if (listed == id)
        {
            std::string name = GetInstrumentTableName(static_cast<std::uint32_t>(id));
            const VariationInfo* info = FindVariationInfo(id);
            if (info != nullptr && info->listEachVariation && !info->names.empty())
                name = info->names.front();
            return {position, std::move(name)};
        }
        position += EntryCount(listed);
    }
    return {0, ""};
}

} // namespace Corvane::JuceCorvaneLib
