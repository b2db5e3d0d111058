#include "jucecorvanelib/src/Preset/MappedIdEditor.h"
#include "jucecorvanelib/src/Preset/PresetCompatibility.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"

#include "basictools/common/Version.h"
#include "basictools/tests/helpers/LogCapture.h"

#include "helpers/OldPresetArchives.h"

#include <gtest/gtest.h>

#include <array>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>

namespace fs = std::filesystem;

namespace Corvane::JuceCorvaneLib
{
namespace
{

PresetDataId Identity(std::int32_t instrument, std::string legacyType = "Unknown",
                      std::vector<std::string> legacyCharacteristics = {})
{
    PresetDataId id("Pack", "Name", "", "");
    id.instrumentId = instrument;
    id.legacyType = std::move(legacyType);
    id.legacyCharacteristics = std::move(legacyCharacteristics);
    return id;
}

PresetData Preset(std::int32_t instrument, std::string version, bool factory = false)
{
    PresetData preset(Identity(instrument));
    preset.id.instrumentVersion = std::move(version);
    preset.id.isFactory = factory;
    preset.id.type = "Lead";
    preset.id.subtype = "Solo Lead";
    return preset;
}

TEST(PresetVersionCompare, AtMostAndBefore)
{
    struct Row { const char* version; const char* reference; bool atMost; bool before; };
    for (const Row& row : {Row{"4.80.2", "4.90.0", true, true}, Row{"4.90.0", "4.90.0", true, false},
                           Row{"4.90", "4.90.0", true, false}, Row{"0.90.1.B", "0.90.1.2234", true, false},
                           Row{"0.90.2", "0.90.1.B", false, false}, Row{"", "0.0.0", true, false},
                           Row{"5.4.3.B", "5.4.3", true, false}, Row{"10", "9.99.99", false, false},
                           Row{"x.1", "0.2", true, true}, Row{"1.2", "1.2.0", true, false},
                           Row{"2.81", "2.81.1", true, true}, Row{"10.0", "9.9", false, false},
                           Row{" 2.\t3", "2.3", true, false}, Row{"-1.5", "0.0", true, true},
                           Row{"+3.2", "3.2.0", true, false}, Row{"1.-2", "1.0", true, true}})
    {
        EXPECT_EQ(CompareVersionAtMost(row.version, row.reference), row.atMost) << row.version << " " << row.reference;
        EXPECT_EQ(CompareVersionBefore(row.version, row.reference), row.before) << row.version << " " << row.reference;
    }
}

TEST(PresetCompatibility, TaxonomyExamples)
{
    PresetDataId lead = Identity(73, "Synth Lead");
    lead.ConvertLegacyTaxonomy();
    EXPECT_EQ(lead.type, "Lead");
    EXPECT_EQ(lead.subtype, "");

    PresetDataId keys = Identity(73, "Keys", {"Funky", "Dark"});
    keys.ConvertLegacyTaxonomy();
    EXPECT_EQ(keys.type, "Keys");
    EXPECT_EQ(keys.subtype, "Plucked Keys");
    const auto& categories = CharacteristicCategoriesFor(73);
    for (const char* value : {"Funky", "Dark"})
    {
        const auto category = FindCategoryOfCharacteristic(categories, value);
        ASSERT_TRUE(category) << value;
        EXPECT_EQ(std::count(keys.characteristics[*category].begin(), keys.characteristics[*category].end(), value), 1)
            << value;
    }
    PresetDataId noFunk = Identity(73, "Keys", {"Dark"});
    noFunk.ConvertLegacyTaxonomy();
    EXPECT_EQ(noFunk.subtype, "Classic Synth Keys");

    PresetDataId named = Identity(73, "Keys", {"Funky"});
    named.name = "Default";
    named.ConvertLegacyTaxonomy();
    EXPECT_EQ(named.subtype, "");

    PresetDataId delay = Identity(44);
    delay.ConvertLegacyTaxonomy();
    EXPECT_EQ(delay.type, "Delay");
    EXPECT_EQ(delay.subtype, "Tape Delay");

    PresetDataId misspelt = Identity(73, "Unknown");
    misspelt.type = "Leadd";
    misspelt.ConvertLegacyTaxonomy();
    EXPECT_EQ(misspelt.subtype, "Leadd");
    EXPECT_EQ(misspelt.type, "Custom");

    PresetDataId factory = Identity(73);
    factory.type = "Lead";
    factory.subtype = "Solo Lead";
    factory.isFactory = true;
    factory.characteristics["Characteristics"] = {"Vintage Factory", "Long Release", "Evolving"};
    factory.ConvertLegacyTaxonomy();
    EXPECT_EQ(factory.characteristics["Characteristics"], (std::vector<std::string>{"Long", "Evolving"}));
}

// The renames that only factory presets get, and the subtypes instruments 16 and 28 derive.
TEST(PresetCompatibility, FactorySubtypeAndCharacteristicRenames)
{
    struct Case
    {
        std::int32_t instrument;
        const char* type;
        const char* subtype;
        std::vector<std::string> legacyCharacteristics;
        const char* factorySubtype; ///< after the conversion of a factory preset; a user preset keeps its own
    };
    const Case cases[] = {
        {73, "Brass & Winds", "Orchestral Brass", {}, "Brass Synth"},
        {73, "Brass & Winds", "Woodwind", {}, "Winds Synth"},
        {85, "Brass & Winds", "Woodwind", {}, "Winds Synth"},
        {22, "Brass & Winds", "Orchestral Brass", {}, "Brass Acoustic"},
        {84, "Brass & Winds", "Woodwind", {}, "Winds Acoustic"},
        {86, "Brass & Winds", "Creative Brass", {}, "Brass Hybrid"},
        {73, "Rivoz", "Grand Rivoz", {}, "Acoustic Grand"},
        {73, "Pad", "Ambient Pad", {"Dark"}, "Classic Synth Pad"},
        {73, "Pad", "Ambient Pad", {"Dark", "Soundtrack"}, "Atmosphere"},
        {73, "Pad", "Evolving Pad", {}, "Evolving Pad"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.instrument) + " " + c.subtype);
        for (const bool factory : {true, false})
        {
            PresetDataId id = Identity(c.instrument, "Unknown", c.legacyCharacteristics);
            id.type = c.type;
            id.subtype = c.subtype;
            id.isFactory = factory;
            id.ConvertLegacyTaxonomy();
            EXPECT_EQ(id.type, c.type) << factory;
            EXPECT_EQ(id.subtype, factory ? c.factorySubtype : c.subtype) << factory;
        }
    }

    // Factory legacy characteristics: renamed, emptied renames dropped, sorted without duplicates.
    for (const bool factory : {true, false})
    {
        const std::vector<std::string> legacy = {"Overdrive", "Long", "Pop/Rock", "Overdrive", "Dark"};
        PresetDataId id = Identity(73, "Unknown", legacy);
        id.type = "Lead";
        id.subtype = "Solo Lead";
        id.isFactory = factory;
        id.ConvertLegacyTaxonomy();
        const std::vector<std::string> renamed = {"Dark", "Distorted", "Pop"};
        EXPECT_EQ(id.legacyCharacteristics, factory ? renamed : legacy);
    }

    // Instruments 16 and 28 are "Rivoz"; no variation table entry names their subtype.
    for (const std::int32_t instrument : {16, 28})
    {
        PresetDataId id = Identity(instrument, "Rivoz");
        id.instrumentVariation = 0;
        id.ConvertLegacyTaxonomy();
        EXPECT_EQ(id.type, "Rivoz") << instrument;
        EXPECT_EQ(id.subtype, "") << instrument;
    }
}

TEST(PresetCompatibility, TypeFromSubtypeAndFilter)
{
    PresetDataId effect = Identity(44);
    effect.subtype = "Doubler";
    effect.type = "Pitch";
    EXPECT_TRUE(effect.UpdateTypeFromSubtype());
    EXPECT_EQ(effect.type, "Delay");
    EXPECT_FALSE(effect.UpdateTypeFromSubtype());

    PresetDataId id = Identity(73);
    const auto& categories = CharacteristicCategoriesFor(73);
    ASSERT_FALSE(categories.empty());
    const auto& [category, values] = *categories.begin();
    id.characteristics[category] = {values.front(), "not a value"};
    id.characteristics["Own"] = {"kept"};
    EXPECT_TRUE(id.FilterCharacteristics());
    EXPECT_EQ(id.characteristics[category], (std::vector<std::string>{values.front()}));
    EXPECT_EQ(id.characteristics["Own"], (std::vector<std::string>{"kept"}));
}

PresetData HostMultiOfVersion(const std::string& version)
{
    PresetData multi = Preset(60, version);
    multi.id.mode = 1;
    multi.id.instrumentPart1 = 73;
    multi.id.instrumentPart2 = 73;
    return multi;
}

TEST(PresetCompatibility, HostMultiVersionRows)
{
    for (const auto& [version, moved] : {std::pair{"4.80.2", true}, std::pair{"4.89.9.B", true}, std::pair{"4.90.0", false}})
    {
        PresetData multi = HostMultiOfVersion(version);
        multi.paramValues["Macro2"] = 0.3f;
        multi.textValues["Macro2_Name"] = "Two";
        multi.ApplyParameterFixes(0);
        EXPECT_EQ(multi.paramValues.count("Macro2"), moved ? 0u : 1u) << version;
        EXPECT_EQ(multi.paramValues.count("__Macro2"), moved ? 1u : 0u) << version;
        EXPECT_EQ(multi.textValues.count("__Macro2_Name"), moved ? 1u : 0u) << version;
        if (moved)
        {
            EXPECT_EQ(multi.paramValues.at("__Macro2"), 0.3f);
        }
    }

    struct Row { const char* version; float dryWet; float expected; };
    for (const Row& row : {Row{"5.4.2", 0.3f, 0.6f}, Row{"5.4.2", 0.8f, 1.0f}, Row{"5.4.1", 0.3f, 0.6f},
                           Row{"5.4.3.B", 0.3f, 0.6f}, Row{"5.4.0", 0.3f, 0.3f}, Row{"5.4.4", 0.3f, 0.3f}})
    {
        PresetData multi = HostMultiOfVersion(row.version);
        multi.paramValues = {{"FX1_SELECTOR", 0.75f}, {"FX1_Dry_Wet", row.dryWet}, {"FX2_SELECTOR", 0.5f},
                             {"FX2_Dry_Wet", 0.3f}};
        multi.ApplyParameterFixes(0);
        EXPECT_FLOAT_EQ(multi.paramValues.at("FX1_Dry_Wet"), row.expected) << row.version;
        EXPECT_FLOAT_EQ(multi.paramValues.at("FX2_Dry_Wet"), 0.3f) << row.version; // step 6 of 13
    }

    LogCapture log(std::string(TESSARO_BINARY_DIR) + "/compat_log.conf", {"common"});
    PresetData single = HostMultiOfVersion("5.0");
    single.id.instrumentPart2 = 0;
    single.textValues = {{"Macro1_Mapped1", EncodeMappedId(5)}, {"_Slot1_Macro1_Mapped1", EncodeMappedId(5)}};
    single.ApplyParameterFixes(0);
    EXPECT_EQ(single.textValues.count("Macro1_Mapped1"), 0u);
    EXPECT_EQ(single.textValues.count("_Slot1_Macro1_Mapped1"), 1u);
    EXPECT_TRUE(log.HasMessage("common", CLog::kNotice, "Remove macros on slot 0 on sonarium single preset"));
}

TEST(PresetCompatibility, VersionedIdRows)
{
    constexpr std::int32_t kFlag = static_cast<std::int32_t>(0x80000000u);
    for (const auto& [version, rebased] : {std::pair{"2.5.1", true}, std::pair{"2.5.0.B", true}, std::pair{"2.5.2", false}})
    {
        PresetData user = Preset(11, version);
        user.textValues["__Mapped__0"] = EncodeMappedId(110);
        user.ApplyParameterFixes(0);
        EXPECT_EQ(user.textValues.at("__Mapped__0"), EncodeMappedId(rebased ? (kFlag | 2) : 110)) << version;
        PresetData factory = Preset(11, version, true);
        factory.textValues["__Mapped__0"] = EncodeMappedId(110);
        factory.ApplyParameterFixes(0);
        EXPECT_EQ(factory.textValues.at("__Mapped__0"), EncodeMappedId(110)) << version;
    }
    for (const auto& [version, shifted] :
         {std::pair{"0.90.1.2234", true}, std::pair{"0.90.1.B", true}, std::pair{"0.90.2", false}})
    {
        PresetData preset = Preset(75, version);
        preset.textValues["Macro2_Mapped1"] = EncodeMappedId(91);
        preset.textValues["Macro2_Mapped2"] = EncodeMappedId(90);
        preset.ApplyParameterFixes(0);
        EXPECT_EQ(preset.textValues.at("Macro2_Mapped1"), EncodeMappedId(shifted ? 96 : 91)) << version;
        EXPECT_EQ(preset.textValues.at("Macro2_Mapped2"), EncodeMappedId(90)) << version;
    }
    // A part is repaired by its own instrument and version, under its own prefix.
    PresetData multi = HostMultiOfVersion("5.0");
    multi.parts = {Preset(15, "2.8.0").id, Preset(15, "2.8.1").id};
    multi.textValues = {{"_Slot1_Macro3_Mapped1", EncodeMappedId(kFlag | 10514)},
                        {"_Slot2_Macro3_Mapped1", EncodeMappedId(kFlag | 10514)}};
    multi.ApplyCompatibilityFixes();
    EXPECT_EQ(multi.textValues.at("_Slot1_Macro3_Mapped1"), EncodeMappedId(kFlag | 0));
    EXPECT_EQ(multi.textValues.at("_Slot2_Macro3_Mapped1"), EncodeMappedId(kFlag | 10514));

    for (const auto& [version, rescaled] : {std::pair{"0.90.1.B", true}, std::pair{"0.90.1.2234", true}, std::pair{"0.90.2", false}})
    {
        PresetData preset = Preset(51, version);
        preset.paramValues["FX2_Compressor_InputGain"] = 0.6f;
        preset.ApplyParameterFixes(0);
        EXPECT_FLOAT_EQ(preset.paramValues.at("FX2_Compressor_InputGain"), rescaled ? 0.7f : 0.6f) << version;
    }

    PresetData algorithm = Preset(25, "9.0");
    algorithm.paramValues["Algorithm"] = 3.0f / 32.0f;
    algorithm.ApplyParameterFixes(0);
    EXPECT_FLOAT_EQ(algorithm.paramValues.at("Algorithm"), 3.0f * (1.0f / 31.0f));
}

// Subtypes derived for a preset that has none: by instrument, for effects, then by legacy type
// and legacy characteristics (in list order).
TEST(PresetCompatibility, SubtypeDerivation)
{
    struct Row
    {
        std::int32_t instrument;
        const char* legacyType;
        std::vector<std::string> characteristics;
        const char* name;
        const char* type;
        const char* subtype;
    };
    const Row rows[] = {
        {9, "Unknown", {}, "Name", "Electric Rivoz", "Classic EP"},
        {17, "Unknown", {}, "Name", "Electric Rivoz", "Classic EP"},
        {11, "Unknown", {}, "Name", "Organ", "Combo Organ"},
        {14, "Unknown", {}, "Name", "Organ", "Combo Organ"},
        {18, "Unknown", {}, "Name", "Organ", "Tonewheel Organ"},
        {38, "Unknown", {}, "Name", "Organ", "Tonewheel Organ"},
        {23, "Unknown", {}, "Name", "Electric Rivoz", "Clavinet"},
        {29, "Unknown", {}, "Name", "EQ", "Classic EQ"},
        {30, "Unknown", {}, "Name", "EQ", "Classic EQ"},
        {33, "Unknown", {}, "Name", "EQ", "Classic EQ"},
        {24, "Unknown", {}, "Name", "Filter", "Sequenced Filter"},
        {31, "Unknown", {}, "Name", "Filter", "Sequenced Filter"},
        {32, "Unknown", {}, "Name", "Filter", "Sequenced Filter"},
        {40, "Unknown", {}, "Name", "Dynamics", "Compressor"},
        {41, "Unknown", {}, "Name", "Dynamics", "Compressor"},
        {42, "Unknown", {}, "Name", "Dynamics", "Compressor"},
        {43, "Unknown", {}, "Name", "Reverb", "Room"},
        {45, "Unknown", {}, "Name", "Delay", "Digital Delay"},
        {46, "Unknown", {}, "Name", "Delay", "Analog Delay"},
        {47, "Unknown", {}, "Name", "Reverb", "Spring"},
        {49, "Unknown", {}, "Name", "Reverb", "Plate"},
        {54, "Unknown", {}, "Name", "Modulation", "Chorus"},
        {61, "Unknown", {}, "Name", "Modulation", "Chorus"},
        {55, "Unknown", {}, "Name", "Modulation", "Flanger"},
        {56, "Unknown", {}, "Name", "Modulation", "Phaser"},
        // The instrument rows win over the legacy type.
        {38, "Bass", {"Dark"}, "Name", "Organ", "Tonewheel Organ"},
        {73, "Bass", {"Funky", "Quiet", "Hard"}, "Name", "Bass", "Sub Bass"},
        {73, "Bass", {"Short"}, "Name", "Bass", "Plucked Bass"},
        {73, "Bass", {"Funky"}, "Name", "Bass", ""},
        {73, "Lead", {"Ensemble", "Hard"}, "Name", "Lead", "Poly Lead"},
        {73, "Pad", {"Bizarre"}, "Name", "Pad", "Evolving Pad"},
        {73, "Strings", {"Long"}, "Name", "Strings", "Bowed Strings"},
        {73, "Strings", {"Short"}, "Name", "Strings", "Plucked Strings"},
        {73, "Brass", {"Dark"}, "Name", "Brass & Winds", "Synth Brass"},
        // No legacy characteristic: no derivation; the type is still renamed.
        {73, "Brass", {}, "Name", "Brass & Winds", ""},
        {73, "Organ", {"Dark"}, "Name", "Organ", "Synth Organ"},
        {73, "Sequence", {"Noise"}, "Big ARP line", "Sequence", "Arpeggio"},
        {73, "Sequence", {"Noise"}, "Name", "Sequence", "Noise Sequence"},
        {73, "Sequence", {"Dark"}, "Name", "Sequence", ""},
        {73, "SFX", {"Dark", "Soundtrack"}, "Name", "Sound Effects", "Soundtrack"},
        {73, "SFX", {"Dark"}, "Name", "Sound Effects", ""},
        {73, "Drums", {"Dark"}, "Name", "Drums", ""},
    };
    for (const Row& row : rows)
    {
        PresetDataId id = Identity(row.instrument, row.legacyType, row.characteristics);
        id.name = row.name;
        id.ConvertLegacyTaxonomy();
        EXPECT_EQ(id.type, row.type) << row.instrument << " " << row.legacyType << " " << row.name;
        EXPECT_EQ(id.subtype, row.subtype) << row.instrument << " " << row.legacyType << " " << row.name;
    }
}

// Macro ids remapped onto a range (ids given with bit 31 set) or shifted past thresholds, by
// instrument, up to the version each row names.
TEST(PresetCompatibility, MacroIdRemaps)
{
    constexpr std::uint32_t kFlag = 0x80000000u;
    struct Row
    {
        std::int32_t instrument;
        const char* version;
        const char* key;
        std::uint32_t before;
        std::uint32_t after;
    };
    const Row rows[] = {
        {25, "1.8.0", "Macro1_Mapped1", kFlag | 11390, kFlag | 0},
        {25, "1.8.1", "Macro1_Mapped1", kFlag | 11390, kFlag | 11390},
        {25, "1.8.0", "Macro2_Mapped1", kFlag | 11390, kFlag | 11390},
        {35, "1.4.0", "Macro3_Mapped2", kFlag | 10448, kFlag | 6},
        {35, "1.4.0", "Macro3_Mapped36", kFlag | 10502, kFlag | 60},    // 10448 + 18 * 3
        {35, "1.4.0", "Macro3_Mapped3", kFlag | 10862, kFlag | 420},    // 10448 + 18 * 23
        {35, "1.4.0", "Macro3_Mapped4", kFlag | 10880, kFlag | 10880},  // 10448 + 18 * 24
        {35, "1.4.0", "Macro3_Mapped5", kFlag | 10449, kFlag | 10449},
        {35, "1.4.0", "Macro3_Mapped6", 10448, 10448},
        {35, "1.4.1", "Macro3_Mapped1", kFlag | 10448, kFlag | 10448},
        {36, "1.4.0", "Macro4_Mapped1", kFlag | 11030, kFlag | 20},
        {36, "1.4.0", "Macro4_Mapped2", kFlag | 11033, kFlag | 23},
        {36, "1.4.0", "Macro4_Mapped3", kFlag | 11034, kFlag | 11034},
        {36, "1.4.1", "Macro4_Mapped1", kFlag | 11030, kFlag | 11030},
        {52, "1.1.1", "Macro1_Mapped1", kFlag | 10566, kFlag | 0},
        {52, "1.1.1", "Macro1_Mapped2", kFlag | 10579, kFlag | 13},
        {52, "1.1.1", "Macro1_Mapped3", kFlag | 10568, kFlag | 10568},
        {52, "1.1.1", "Macro4_Mapped1", kFlag | 10444, kFlag | 22},
        {52, "1.1.1", "Macro4_Mapped2", kFlag | 10454, kFlag | 32},     // 10445 + 9 * 1
        {52, "1.1.1", "Macro4_Mapped3", kFlag | 10543, kFlag | 121},    // 10453 + 9 * 10
        {52, "1.1.1", "Macro4_Mapped4", kFlag | 10545, kFlag | 123},
        {52, "1.1.1", "Macro4_Mapped5", kFlag | 10447, kFlag | 10447},
        {52, "1.1.1", "Macro4_Mapped6", kFlag | 10546, kFlag | 10546},
        {52, "1.1.2", "Macro4_Mapped1", kFlag | 10444, kFlag | 10444},
        {68, "0.90.0.B", "Macro1_Mapped1", 91, 91},
        {68, "0.90.0.B", "Macro2_Mapped1", 92, 94},
        {68, "0.90.0.B", "Macro3_Mapped1", 134, 137},
        {68, "0.90.0.B", "Macro4_Mapped1", 268, 272},
        {68, "0.90.0", "Macro4_Mapped2", 400, 405},
        {68, "0.90.1", "Macro1_Mapped1", 92, 92},
    };
    for (const Row& row : rows)
    {
        PresetData preset = Preset(row.instrument, row.version);
        preset.textValues[row.key] = EncodeMappedId(static_cast<std::int32_t>(row.before));
        preset.ApplyParameterFixes(0);
        EXPECT_EQ(preset.textValues.at(row.key), EncodeMappedId(static_cast<std::int32_t>(row.after)))
            << row.instrument << " " << row.version << " " << row.key << " " << (row.before & ~kFlag);
    }
}

// User presets of instruments 38, 4 and 27 move their mapping-family ids into a range of their
// own (bit 31 set) up to a version; factory presets keep them.
TEST(PresetCompatibility, UserMappedIdRebases)
{
    constexpr std::int32_t kFlag = static_cast<std::int32_t>(0x80000000u);
    struct Row
    {
        std::int32_t instrument;
        const char* version;
        std::int32_t before;
        std::int32_t after;
    };
    const Row rows[] = {
        {38, "2.1.1", 369, kFlag | 0},   {38, "2.1.1", 386, kFlag | 17}, {38, "2.1.1", 387, 387},
        {38, "2.1.0.B", 370, kFlag | 1}, {38, "2.1.2", 370, 370},        {4, "3.5.1", 1004, kFlag | 0},
        {4, "3.5.1", 1009, kFlag | 5},   {4, "3.5.1", 1003, 1003},       {4, "3.5.2", 1005, 1005},
        {27, "1.5.1", 256, kFlag | 2},   {27, "1.5.1", 257, 257},        {27, "1.5.2", 254, 254},
    };
    for (const Row& row : rows)
        for (const bool factory : {false, true})
        {
            PresetData preset = Preset(row.instrument, row.version, factory);
            preset.textValues["__Mapped__3"] = EncodeMappedId(row.before);
            preset.ApplyParameterFixes(0);
            EXPECT_EQ(preset.textValues.at("__Mapped__3"), EncodeMappedId(factory ? row.before : row.after))
                << row.instrument << " " << row.version << " " << row.before << " factory " << factory;
        }
}

TEST(PresetCompatibility, FactoryRows)
{
    PresetData eq = Preset(28, "1.0", true);
    eq.paramValues["Equalizer High Shelf Active"] = 1.0f;
    eq.paramValues["Equalizer High Shelf Gain"] = 0.2f;
    eq.ApplyParameterFixes(0);
    EXPECT_EQ(eq.paramValues.at("Equalizer Low Shelf Active"), 1.0f);
    EXPECT_EQ(eq.paramValues.at("Equalizer Low Shelf Gain"), 0.5f);
    EXPECT_EQ(eq.paramValues.at("Equalizer High Shelf Gain"), 0.2f);
    PresetData userEq = Preset(28, "1.0", false);
    userEq.ApplyParameterFixes(0);
    EXPECT_TRUE(userEq.paramValues.empty());

    PresetData organ = Preset(59, "1.0", true);
    organ.paramValues[Instrument59PedalKey(4, kInstrument59ModuleType)] = 0.2f;
    organ.ApplyParameterFixes(0);
    EXPECT_EQ(organ.paramValues.at("Preamp Vibrato Speed"), 0.5f);
    EXPECT_FLOAT_EQ(organ.paramValues.at(Instrument59PedalKey(3, kInstrument59ModuleType)), 9.0f / 15.0f);
    EXPECT_EQ(organ.paramValues.at(Instrument59PedalKey(3, kInstrument59StereoPanRateSync)), 0.625f);
    EXPECT_EQ(organ.paramValues.at(Instrument59PedalKey(4, kInstrument59ModuleType)), 0.2f);
    PresetData again = organ;
    again.ApplyParameterFixes(0);
    EXPECT_FALSE(again.IsDifferentFrom(organ)); // a stereo-pan module is present now

    PresetData voices = Preset(26, "1.0", true);
    voices.paramValues[Instrument26VibratoKey(2, kInstrument26VibratoToLevel)] = 0.4f;
    voices.ApplyParameterFixes(0);
    EXPECT_EQ(voices.paramValues.at(Instrument26VibratoKey(1, kInstrument26VibratoSpeed)), 0.62f);
    EXPECT_EQ(voices.paramValues.count(Instrument26VibratoKey(2, kInstrument26VibratoSpeed)), 0u);
    EXPECT_EQ(voices.paramValues.at(Instrument26VibratoKey(10, kInstrument26VibratoSpeed)), 0.62f);

    PresetData envelopes = Preset(27, "1.0", true);
    envelopes.ApplyParameterFixes(0);
    EXPECT_FLOAT_EQ(envelopes.paramValues.at("ModEnvelope_5_FunctionGenerator_Destination"), 30.0f / 84.0f);
    EXPECT_EQ(envelopes.paramValues.at("ModEnvelope_5_FunctionGenerator_PointX2"), 0.25f);
    EXPECT_EQ(envelopes.paramValues.at(kInstrument27ModEnvelopesSwitch), 1.0f);

    PresetData withParts = Preset(58, "1.0");
    withParts.parts = {PresetDataId()};
    withParts.partParts = {{PresetDataId()}};
    withParts.ApplyCompatibilityFixes();
    EXPECT_TRUE(withParts.parts.empty());
    EXPECT_TRUE(withParts.partParts.empty());

    // A host multi drops the parts of each of its first two parts that is an instrument 58.
    for (const std::int32_t mode : {1, 0})
    {
        PresetData multi = HostMultiOfVersion("5.0");
        multi.id.mode = mode;
        multi.parts = {Preset(58, "1.0").id, Preset(73, "1.0").id};
        multi.partParts = {{Preset(73, "1.0").id}, {Preset(73, "1.0").id}};
        multi.ApplyCompatibilityFixes();
        ASSERT_EQ(multi.partParts.size(), 2u) << mode;
        EXPECT_EQ(multi.partParts[0].size(), mode == 1 ? 0u : 1u) << mode;
        EXPECT_EQ(multi.partParts[1].size(), 1u) << mode;
    }
}

// Each factory row as the table of repairs states it, with its switch missing (read as off), set
// and unset; a user preset with the same values keeps them all.
TEST(PresetCompatibility, FactoryRowsOfEachInstrument)
{
    struct Case
    {
        const char* what;
        std::int32_t instrument;
        std::map<std::string, float> values;
        std::map<std::string, float> expected; ///< values after the repair (others may exist)
        std::vector<std::string> absent;       ///< keys the repair must not create
        const char* pack = "Pack";
    };
    const float step95 = 95.0f / 159.0f;
    const float input = 8.0f / 15.0f;
    const float oldInput = 12.0f / 15.0f;
    const float output = 11.0f / 35.0f;
    const float destination = 6.0f / 69.0f;
    std::map<std::string, float> neutralSteps;
    for (int i = 1; i <= 32; ++i)
        neutralSteps["GroupModulations_StepSeq_StepVal" + std::to_string(i)] = 0.5f;
    std::map<std::string, float> oneUsedStep = neutralSteps;
    oneUsedStep["GroupModulations_StepSeq_StepVal17"] = 0.6f;
    const auto with = [](std::map<std::string, float> base, const std::map<std::string, float>& more) {
        base.insert(more.begin(), more.end());
        return base;
    };
    const Case cases[] = {
        {"11 switches missing", 11, {{"Tremolo Depth", 0.7f}, {"Tremolo Rate", 0.6f}, {"Vibrato Depth", 0.4f}, {"Vibrato Rate", 0.3f}},
         {{"Tremolo On/Off", 0.0f}, {"Tremolo Depth", 0.0f}, {"Tremolo Rate", 0.0f}, {"Vibrato Depth", 0.0f}, {"Vibrato Rate", 0.0f}},
         {}},
        {"11 tremolo on", 11,
         {{"Tremolo On/Off", 1.0f}, {"Tremolo Depth", 0.7f}, {"Tremolo Rate", 0.6f}, {"Vibrato On/Off", 0.0f}, {"Vibrato Depth", 0.4f}},
         {{"Tremolo Depth", 0.7f}, {"Tremolo Rate", 0.6f}, {"Vibrato Depth", 0.0f}, {"Vibrato Rate", 0.0f}},
         {}},
        {"12 resonator off", 12,
         {{"Resonator Cutoff 1", 0.1f}, {"Resonator Cutoff 3", 0.2f}, {"Resonator Gain 1", 0.2f}, {"Resonator Gain 2", 0.6f}},
         {{"Resonator Mode", 0.0f}, {"Resonator Cutoff 1", 0.83f}, {"Resonator Cutoff 2", 0.83f}, {"Resonator Cutoff 3", 0.83f},
          {"Resonator Gain 1", 1.0f}, {"Resonator Gain 2", 0.0f}, {"Resonator Gain 3", 0.0f}},
         {}},
        {"12 resonator on", 12, {{"Resonator Mode", 0.5f}, {"Resonator Cutoff 1", 0.1f}, {"Resonator Gain 2", 0.6f}},
         {{"Resonator Cutoff 1", 0.1f}, {"Resonator Gain 2", 0.6f}},
         {"Resonator Cutoff 2", "Resonator Gain 1"}},
        {"13 no vibrato anywhere", 13, {},
         {{"Vibrato_Amp", 0.0f}, {"Voice1_Osc1_Vibrato", 1.0f}, {"Voice1_Osc2_Vibrato", 1.0f}, {"Voice1_Filter_Vibrato", 1.0f}},
         {}},
        {"13 vibrato on the amplifier", 13,
         {{"Vibrato_Amp", 0.3f}, {"Voice1_Osc1_Vibrato", 0.0f}, {"Voice1_Osc2_Vibrato", 0.0f}, {"Voice1_Filter_Vibrato", 0.0f}},
         {{"Vibrato_Amp", 0.3f}, {"Voice1_Osc1_Vibrato", 0.0f}, {"Voice1_Osc2_Vibrato", 0.0f}, {"Voice1_Filter_Vibrato", 0.0f}},
         {}},
        {"13 vibrato on the filter", 13, {{"Voice1_Filter_Vibrato", 0.2f}},
         {{"Voice1_Osc1_Vibrato", 0.0f}, {"Voice1_Osc2_Vibrato", 0.0f}, {"Voice1_Filter_Vibrato", 0.2f}},
         {}},
        {"14 tremolo off", 14,
         {{"Tremolo Depth", 0.7f}, {"Tremolo Rate", 0.5f}, {"Tremolo Ratio", 0.4f}, {"AR Env On/Off", 1.0f}, {"AR Env Attack", 0.3f},
          {"AR Env Release", 0.2f}},
         {{"Tremolo Depth", 0.7f}, {"Tremolo Rate", 0.0f}, {"Tremolo Ratio", 0.0f}, {"AR Env Attack", 0.3f}, {"AR Env Release", 0.2f}},
         {}},
        {"14 envelope off", 14, {{"Tremolo On/Off", 1.0f}, {"Tremolo Rate", 0.5f}, {"AR Env Attack", 0.3f}, {"AR Env Release", 0.2f}},
         {{"Tremolo Rate", 0.5f}, {"AR Env On/Off", 0.0f}, {"AR Env Attack", 0.0f}, {"AR Env Release", 0.0f}},
         {"Tremolo Depth"}},
        {"15 both partials off", 15, {},
         {{"Index Envelope Sustain 1", 1.0f}, {"Index Envelope Sustain 2", 1.0f}},
         {}},
        {"15 first partial modulated, second sustained", 15, {{"Partial Modulation 1", 0.2f}, {"Index Envelope Sustain 2", 0.3f}},
         {{"Index Envelope Sustain 2", 0.3f}, {"Partial Modulation 2", 0.0f}},
         {}},
        {"15 second partial modulated", 15, {{"Partial Modulation 2", 0.4f}, {"Index Envelope Sustain 1", 0.0f}},
         {{"Index Envelope Sustain 1", 1.0f}, {"Partial Modulation 2", 0.4f}},
         {}},
        {"38 upper chorus missing", 38, {{"Organ Chorus Type", 0.6f}}, {{"Chorus Upper", 0.0f}, {"Organ Chorus Type", 0.0f}}, {}},
        {"38 upper chorus on", 38, {{"Chorus Upper", 1.0f}, {"Organ Chorus Type", 0.6f}}, {{"Organ Chorus Type", 0.6f}}, {}},
        {"2 second FM input free", 2, {},
         {{"IN_FM2_FILTRE1", step95}, {"AMOUNT_FM2_FILTRE1", 0.5f}, {"TRANCHE2U_4", 0.0f}},
         {"IN_FM3_FILTRE1", "IN_FM1_FILTRE1", "IN_RM1_FILTRE1", "AMOUNT_FM3_FILTRE1"}},
        {"2 third FM input free", 2, {{"IN_FM2_FILTRE1", 0.3f}},
         {{"IN_FM2_FILTRE1", 0.3f}, {"IN_FM3_FILTRE1", step95}, {"AMOUNT_FM3_FILTRE1", 0.5f}},
         {"AMOUNT_FM2_FILTRE1", "IN_FM1_FILTRE1"}},
        {"2 first FM input on a filter type above 1", 2, {{"IN_FM2_FILTRE1", 0.3f}, {"IN_FM3_FILTRE1", 0.3f}, {"SELECT_FILTRE1", 0.5f}},
         {{"IN_FM1_FILTRE1", step95}, {"AMOUNT_FM1_FILTRE1", 0.5f}},
         {"IN_RM1_FILTRE1", "AMOUNT_RES_FILTRE1"}},
        {"2 ring input on filter type 1", 2, {{"IN_FM2_FILTRE1", 0.3f}, {"IN_FM3_FILTRE1", 0.3f}, {"SELECT_FILTRE1", 1.0f}},
         {{"IN_FM1_FILTRE1", 0.0f}, {"IN_RM1_FILTRE1", step95}, {"AMOUNT_RES_FILTRE1", 0.5f}},
         {"AMOUNT_FM1_FILTRE1"}},
        {"2 every input used; the fourth band reset", 2,
         {{"IN_FM2_FILTRE1", 0.3f}, {"IN_FM3_FILTRE1", 0.3f}, {"IN_FM1_FILTRE1", 0.2f}, {"SELECT_FILTRE1", 0.5f},
          {"TRANCHE2U_1", 0.2f}, {"TRANCHE2U_2", 0.3f}, {"TRANCHE2U_3", 0.4f}, {"TRANCHE2U_4", 1.0f}},
         {{"IN_FM1_FILTRE1", 0.2f}, {"IN_RM1_FILTRE1", 0.0f}, {"TRANCHE2U_4", 0.5f}},
         {"AMOUNT_FM1_FILTRE1", "AMOUNT_RES_FILTRE1"}},
        {"2 a neutral band keeps the fourth", 2,
         {{"IN_FM2_FILTRE1", 0.3f}, {"IN_FM3_FILTRE1", 0.3f}, {"IN_FM1_FILTRE1", 0.2f}, {"SELECT_FILTRE1", 0.5f},
          {"TRANCHE2U_1", 0.2f}, {"TRANCHE2U_2", 0.5f}, {"TRANCHE2U_3", 0.4f}, {"TRANCHE2U_4", 1.0f}},
         {{"TRANCHE2U_4", 1.0f}},
         {}},
        {"3 no old routing: slot number 0", 3, {},
         {{"MODULATION00_INPUT", input}, {"MODULATION00_AMOUNT", 0.5f}, {"MODULATION00_OUTPUT", output}},
         {"MODULATION01_AMOUNT"}},
        {"3 the last old input is rerouted", 3, {{"MODULATION02_INPUT", oldInput}, {"MODULATION05_INPUT", oldInput}},
         {{"MODULATION02_INPUT", oldInput}, {"MODULATION05_INPUT", input}, {"MODULATION05_AMOUNT", 0.5f}, {"MODULATION05_OUTPUT", output}},
         {"MODULATION00_INPUT", "MODULATION02_AMOUNT"}},
        {"3 the routing exists", 3, {{"MODULATION03_INPUT", input}, {"MODULATION03_OUTPUT", output}, {"MODULATION05_INPUT", oldInput}},
         {{"MODULATION05_INPUT", oldInput}},
         {"MODULATION05_AMOUNT", "MODULATION00_INPUT"}},
        {"3 the input goes elsewhere", 3, {{"MODULATION03_INPUT", input}, {"MODULATION03_OUTPUT", 0.1f}, {"MODULATION05_INPUT", oldInput}},
         {{"MODULATION03_OUTPUT", 0.1f}, {"MODULATION05_INPUT", input}, {"MODULATION05_OUTPUT", output}},
         {}},
        {"36 the first free output is routed", 36, {},
         {{"Param1_ModDest", destination}, {"GroupModulations_Src2_Out0_Amount", 0.501f}},
         {"GroupModulations_Src2_Out1_Amount"}},
        {"36 a factory pack is left alone", 36, {}, {}, {"Param1_ModDest", "Sequencer_KeyboardTranspose"}, "Factory"},
        {"36 keyboard transpose on", 36, {{"Sequencer_KeyboardTranspose", 1.0f}}, {}, {"Param1_ModDest"}},
        {"36 an output in use is skipped", 36, {{"GroupModulations_Src4_Out0_Amount", 0.3f}},
         {{"Param1_ModDest", 0.0f}, {"Param2_ModDest", destination}, {"GroupModulations_Src2_Out1_Amount", 0.501f},
          {"GroupModulations_Src4_Out0_Amount", 0.3f}},
         {"GroupModulations_Src2_Out0_Amount"}},
        {"36 every output in use", 36,
         {{"GroupModulations_Src3_Out0_Amount", 0.1f}, {"GroupModulations_Src4_Out1_Amount", 0.1f},
          {"GroupModulations_Src5_Out2_Amount", 0.1f}, {"GroupModulations_Src6_Out3_Amount", 0.1f}},
         {{"Param1_ModDest", 0.0f}, {"Param4_ModDest", 0.0f}},
         {"GroupModulations_Src2_Out0_Amount", "GroupModulations_Src2_Out3_Amount"}},
        {"36 a routed destination gets its amount once", 36,
         {{"Param3_ModDest", destination}, {"Param2_ModDest", destination}, {"GroupModulations_Src2_Out2_Amount", 0.7f}},
         {{"GroupModulations_Src2_Out1_Amount", 0.501f}, {"GroupModulations_Src2_Out2_Amount", 0.7f}, {"Param1_ModDest", 0.0f}},
         {"GroupModulations_Src2_Out0_Amount", "GroupModulations_Src2_Out3_Amount"}},
        {"36 the first source reset on neutral steps", 36,
         with(neutralSteps, {{"GroupModulations_Src1_Out0_Amount", 0.7f}, {"GroupModulations_Src1_Out2_Amount", 0.2f}}),
         {{"GroupModulations_Src1_Out0_Amount", 0.5f}, {"GroupModulations_Src1_Out2_Amount", 0.5f},
          {"Param1_ModDest", destination}, {"GroupModulations_Src2_Out0_Amount", 0.501f}},
         {"GroupModulations_Src1_Out1_Amount"}},
        {"36 the first source kept on used steps", 36, with(oneUsedStep, {{"GroupModulations_Src1_Out0_Amount", 0.7f}}),
         {{"GroupModulations_Src1_Out0_Amount", 0.7f}},
         {"Param1_ModDest", "GroupModulations_Src2_Out0_Amount"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const bool factory : {true, false})
        {
            PresetData preset = Preset(c.instrument, "1.0", factory);
            preset.id.pack = c.pack;
            for (const auto& [key, value] : c.values)
                preset.paramValues[key] = value;
            preset.ApplyParameterFixes(0);
            if (!factory)
            {
                const std::map<std::string, float> kept(preset.paramValues.begin(), preset.paramValues.end());
                EXPECT_EQ(kept, c.values) << "a user preset keeps its values";
                continue;
            }
            for (const auto& [key, value] : c.expected)
            {
                const auto it = preset.paramValues.find(key);
                ASSERT_NE(it, preset.paramValues.end()) << key;
                EXPECT_FLOAT_EQ(it->second, value) << key;
            }
            for (const std::string& key : c.absent)
                EXPECT_EQ(preset.paramValues.count(key), 0u) << key;
        }
    }
}

// Instrument 51's vibrato depth, for presets of at most 0.90.5.B: ln(332.07083 - w + 1) * 0.15384616
// with w = (e^(-3.5(2v-1)) - 1) * 342.41077 above 0.5 and (e^(-3.5(1-2v)) - 1) * -342.41077 otherwise.
TEST(PresetCompatibility, Instrument51VibratoDepthRescale)
{
    struct Case
    {
        const char* version;
        std::optional<float> depth; ///< none: the key is missing and read as 0
        float expected;
    };
    const Case cases[] = {
        {"0.90.5.B", 0.25f, 0.60234777f}, {"0.90.5.B", 0.5f, 0.89359314f}, {"0.90.5", 0.8f, 0.99251401f},
        {"0.90.1.B", 1.0f, 1.00000005f},   {"0.90.5.1", std::nullopt, -4.7216694e-6f}, {"0.90.6", 0.25f, 0.25f},
        {"1.0", 0.8f, 0.8f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        for (const bool factory : {false, true})
        {
            PresetData preset = Preset(51, c.version, factory);
            if (c.depth)
                preset.paramValues["Vibrato_Depth"] = *c.depth;
            preset.ApplyParameterFixes(0);
            ASSERT_EQ(preset.paramValues.count("Vibrato_Depth"), 1u);
            EXPECT_NEAR(preset.paramValues.at("Vibrato_Depth"), c.expected, 1e-6f) << factory;
        }
    }
}

TEST(PresetCompatibility, Instrument8ModulationRouting)
{
    struct Case
    {
        const char* what;
        float existingSource;
        float existingDestination;
        bool routed;
    };
    const float destination = 8.0f / 26.0f;
    const Case cases[] = {
        {"no routing yet", 0.3f, 0.0f, true},
        {"source 7/8 to 8/26 already there", 7.0f / 8.0f, destination, false},
        {"source 7/8 to another destination", 7.0f / 8.0f, 0.2f, true},
        {"a source of 1 elsewhere", 1.0f, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PresetData synth = Preset(8, "1.0", true);
        synth.paramValues["Modulation 1 Source"] = c.existingSource;
        synth.paramValues["Modulation 1 Destination"] = c.existingDestination;
        synth.ApplyParameterFixes(0);
        EXPECT_EQ(synth.paramValues.at("Modulation 2 Source"), c.routed ? 1.0f : 0.0f);
        if (c.routed)
        {
            EXPECT_EQ(synth.paramValues.at("Modulation 2 Amount"), 0.5f);
            EXPECT_FLOAT_EQ(synth.paramValues.at("Modulation 2 Destination"), destination);
        }
        EXPECT_EQ(synth.paramValues.at("Modulation 1 Source"), c.existingSource);
    }
}

TEST(PresetCompatibility, VariationFromParameters)
{
    PresetData product = Preset(73, "1.0");
    product.id.instrumentVariation = 3;
    product.UpdateVariationFromParameters();
    EXPECT_EQ(product.id.instrumentVariation, 0);
    PresetData twoVoice = Preset(7, "1.0");
    twoVoice.id.mode = 1;
    twoVoice.UpdateVariationFromParameters();
    EXPECT_EQ(twoVoice.id.mode, 0);

    PresetData effect = Preset(44, "1.0");
    for (const auto& [value, index] : {std::pair{0.5f, 1}, std::pair{1.0f, 1}, std::pair{0.2f, 0}})
    {
        effect.paramValues["Variations"] = value;
        effect.UpdateVariationFromParameters();
        EXPECT_EQ(effect.id.instrumentVariation, index) << value;
    }

    PresetData multi = HostMultiOfVersion("5.0");
    multi.id.instrumentPart1 = 44;
    multi.paramValues["_Slot1_Variations"] = 0.9f;
    EXPECT_TRUE(multi.UpdateVariationOfSlotFromParameters(1)); // no part entry: header only
    EXPECT_EQ(multi.id.instrumentPart1VariationIdx, 1);
    EXPECT_TRUE(multi.parts.empty());
    multi.parts.resize(1);
    EXPECT_TRUE(multi.UpdateVariationOfSlotFromParameters(1));
    EXPECT_EQ(multi.parts[0].instrumentVariation, 1);
    EXPECT_FALSE(multi.UpdateVariationOfSlotFromParameters(2));

    // Each slot reads its own key and stores only its own fields; another slot stores nothing.
    struct Row { std::int32_t slot; const char* key; std::array<std::int32_t, 5> stored; };
    for (const Row& row : {Row{0, "Variations", {1, -1, -1, -1, -1}}, Row{1, "_Slot1_Variations", {-1, 1, 1, -1, -1}},
                           Row{2, "_Slot2_Variations", {-1, -1, -1, 1, 1}}, Row{3, "Variations", {-1, -1, -1, -1, -1}}})
    {
        PresetData preset = Preset(44, "1.0");
        preset.id.instrumentPart1 = 44;
        preset.id.instrumentPart2 = 44;
        preset.id.instrumentVariation = preset.id.instrumentPart1VariationIdx = preset.id.instrumentPart2VariationIdx = -1;
        preset.parts.resize(2);
        preset.parts[0].instrumentVariation = preset.parts[1].instrumentVariation = -1;
        preset.paramValues[row.key] = 0.9f;
        EXPECT_TRUE(preset.UpdateVariationOfSlotFromParameters(row.slot)) << row.slot;
        EXPECT_EQ((std::array<std::int32_t, 5>{preset.id.instrumentVariation, preset.id.instrumentPart1VariationIdx,
                                               preset.parts[0].instrumentVariation,
                                               preset.id.instrumentPart2VariationIdx,
                                               preset.parts[1].instrumentVariation}),
                  row.stored)
            << row.slot;
    }
}

TEST(PresetCompatibility, OldArchivesReadWithRepairs)
{
    char pattern[] = "/tmp/preset_compat_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    struct Case { const char* label; std::string text; std::string folder; std::string name; };
    const std::vector<Case> cases{{"v0", PresetArchiveVersion0("Grand", "Synth Lead", false), "User", "Grand"},
                                  {"v2", PresetArchive(2, 2), "Main", "Grand"},
                                  {"v6", PresetArchive(3, 6, 10, 48000), "Main", "Grand"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const fs::path path = root / c.label / c.folder / c.name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << c.text;
        PresetData preset;
        ASSERT_TRUE(PresetData::ReadPresetFile(path, preset, kReadCheckFileSystem | kReadApplyFixes));
        EXPECT_EQ(preset.id.name, c.name);
        EXPECT_EQ(preset.id.pack, c.folder);
        EXPECT_EQ(preset.paramValues.at("p"), 0.25f);
        EXPECT_GE(preset.id.instrumentVariation, 0);
        if (std::string(c.label) == "v0")
            EXPECT_EQ(preset.id.type, "Lead");
        else
            EXPECT_EQ(preset.id.type, "Rivoz"); // instrument 16
        PresetDataId id;
        ASSERT_TRUE(PresetData::ReadPresetId(path, id, kReadCheckFileSystem | kReadApplyFixes));
        EXPECT_EQ(id.type, preset.id.type);
    }
    fs::remove_all(root);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
