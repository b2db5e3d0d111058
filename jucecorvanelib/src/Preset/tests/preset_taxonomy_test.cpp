#include "jucecorvanelib/src/Preset/LegacyTaxonomy.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Corvane::JuceCorvaneLib;

TEST(PresetTaxonomy, TableSizesAndOrders)
{
    EXPECT_EQ(InstrumentTypeSubtypes().size(), 15u);
    EXPECT_EQ(EffectTypeSubtypes().size(), 18u);
    EXPECT_EQ(InstrumentTypeDisplayOrder().size(), 15u);
    EXPECT_EQ(InstrumentTypeDisplayOrder().front(), "Bass");
    EXPECT_EQ(InstrumentTypeDisplayOrder().back(), "Template");
    const auto& instrument = InstrumentCharacteristicCategories();
    EXPECT_EQ(instrument.at("Characteristics").size(), 46u);
    EXPECT_EQ(instrument.at("Genres").size(), 51u);
    EXPECT_EQ(instrument.at("Styles").size(), 25u);
    EXPECT_EQ(instrument.at("Characteristics")[2], " Ad Libs");
    const auto& effect = EffectCharacteristicCategories();
    EXPECT_EQ(effect.at("Characteristics").size(), 39u);
    EXPECT_EQ(effect.at("Genres").size(), 51u);
    EXPECT_EQ(effect.at("Styles").size(), 27u);
    EXPECT_EQ(SuccessorInstruments().size(), 11u);
    EXPECT_EQ(InstrumentTypeSubtypes().at("Drums").size(), 11u);
    EXPECT_EQ(EffectTypeSubtypes().at("Reverb").size(), 14u);
    EXPECT_EQ(InstrumentTypeSubtypes().at("Drums")[4], "Kick");
    // No value stands in two categories of one table.
    for (const auto* table : {&instrument, &effect})
        for (const auto& [category, values] : *table)
            for (const std::string& value : values)
                EXPECT_EQ(FindCategoryOfCharacteristic(*table, value), category) << value;
}

// Every type and subtype, spelt and ordered as the browser and the preset files use them.
TEST(PresetTaxonomy, TypeTablesInFull)
{
    const TypeSubtypeMap instrument = {
        {"Bass", {"Bass Line", "Hard Bass", "Plucked Bass", "Soft Bass", "Sub Bass"}},
        {"Brass & Winds",
         {"Brass Acoustic", "Brass Hybrid", "Brass Synth", "Winds Acoustic", "Winds Hybrid", "Winds Synth"}},
        {"Custom", {}},
        {"Drums",
         {"Clap", "Cowbell", "Cymbal", "High Hat", "Kick", "Drum Kit", "Snare", "Tom", "Percussion",
          "Creative Drums", "Drum Loop"}},
        {"Electric Rivoz", {"Clavinet", "Classic EP", "Creative EP", "Digital Rivoz"}},
        {"Keys",
         {"Classic Synth Keys", "Lofi Keys", "Evolving Keys", "Percussive Keys", "Plucked Keys", "Bells", "Mallets"}},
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
    const TypeSubtypeMap effect = {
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
    EXPECT_EQ(InstrumentTypeSubtypes(), instrument);
    EXPECT_EQ(EffectTypeSubtypes(), effect);
    EXPECT_EQ(InstrumentTypeDisplayOrder(),
              (std::vector<std::string>{"Bass", "Keys", "Lead", "Pad", "Rivoz", "Electric Rivoz", "Organ", "Strings",
                                        "Brass & Winds", "Drums", "Sequence", "Vocal", "Sound Effects", "Custom",
                                        "Template"}));
}

TEST(PresetTaxonomy, CharacteristicTablesInFull)
{
    const CharacteristicCategoryMap instrument = {
        {"Characteristics",
         {"Acoustic", "Additive", " Ad Libs", "Amp", "Analog", "Arpeggiated", "Chord", "Delay", "Digital",
          "Distorted", "Dry", "Ensemble", "Evolving", "Filtered", "FM", "Gated", "Glide", "Glitch", "Granular",
          "Hoover", "Hybrid", "Layered", "Leslie", "Long", "Multi/Split", "Natural", "Noise", "Phrases", "Processed",
          "Random", "Reese", "Reverb", "Reversed", "Rise", "Sample-based", "Sequence/Loop", "Short", "Slow Attack",
          "Solo", "Stab", "Synced", "Synth", "Transient", "Tribute", "Vibrato", "Wah"}},
        {"Genres",
         {"60s", "70s", "80s", "90s", "Ambient", "Bass Music", "Berlin", "Breakbeat", "Chiptune", "Cinematic",
          "Classical", "Disco", "Detroit", "Downtempo", "Drum & Bass", "Dub/Reggae", "Dubstep", "Electro",
          "Experimental", "Footwork", "Funk", "Fusion", "Future Bass", "Game Audio", "Grime", "Hard Techno",
          "Heavy Metal", "Hip Hop/Trap", "House", "IDM", "Industrial", "Indie Dance", "Jazz/Blues", "Jungle", "Latin",
          "Lofi", "Minimal", "Modern", "Pop", "Psytrance", "Reggaeton", "Rock", "Soundtrack", "Soul/R&B", "Synthwave",
          "Techno", "Trance", "Trip Hop", "Tropical House", "UK Garage", "World"}},
        {"Styles",
         {"Acid", "Airy", "Atmospheric", "Bizarre", "Bright", "Classic", "Clean", "Complex", "Dark", "Deep", "Dirty",
          "Funky", "Hard", "Harsh", "Huge", "Mellow", "Melodic", "Punchy", "Sad", "Sharp", "Simple", "Soft",
          "Soundscape", "Thin", "Warm"}},
    };
    const CharacteristicCategoryMap effect = {
        {"Characteristics",
         {"Acoustic", "Bass", "Digital", "Distorted", "Drums", "Envelope Follower", "Evolving", "Feedback",
          "Filtered", "Gated", "Guitar", "Keys", "LFO", "Long Release", "Mechanical", "Mono", "Noise", "Orchestral",
          "Parallel", "Rivoz", "Plucks", "Random", "Resonant", "Reverse", "Rhythmic", "Rotating", "Sequenced",
          "Short Tail", "Side Chain", "Solid State", "Sound Effects", "Synth", "Tempo-Synced", "Threshold",
          "Transformer", "Transient", "Triggered", "Tube", "Vocals"}},
        {"Genres",
         {"60s", "70s", "80s", "90s", "Ambient", "Bass Music", "Berlin", "Breakbeat", "Chiptune", "Cinematic",
          "Classical", "Detroit", "Disco", "Downtempo", "Drum & Bass", "Dub / Reggae", "Dubstep", "Electro",
          "Experimental", "Footwork", "Funk", "Fusion", "Future Bass", "Game Audio", "Grime", "Hard Techno",
          "Heavy Metal", "Hip Hop / Trap", "House", "IDM", "Indie Dance", "Industrial", "Jazz / Blues", "Jungle",
          "Lofi", "Minimal", "Modern", "Neo-Classical", "Pop", "Psytrance", "Reggaeton", "Rock", "Soul / R&B",
          "Soundtrack", "Synthwave", "Techno", "Trance", "Trip Hop", "Tropical House", "UK Garage", "World"}},
        {"Styles",
         {"Airy", "Atmospheric", "Bizarre", "Bright", "Chaotic", "Dark", "Dusty", "Fast", "Glitchy", "Harsh", "Hissy",
          "Hypnotic", "Loud", "Lush", "Mellow", "Metallic", "Piercing", "Pulsating", "Sci-Fi", "Shimmer", "Slammed",
          "Slow", "Subtle", "Thick", "Thin", "Warm", "Wide"}},
    };
    EXPECT_EQ(InstrumentCharacteristicCategories(), instrument);
    EXPECT_EQ(EffectCharacteristicCategories(), effect);
}

TEST(PresetTaxonomy, SubtypeAndCategoryLookups)
{
    struct Case
    {
        std::int32_t instrument;
        const char* subtype;
        std::optional<std::string> type;
    };
    const Case cases[] = {
        {20, "Doubler", "Delay"},    {20, "Enhancer", "Other"},  {20, "Template", "Other"},
        {20, "Sub Bass", "Other"},   {73, "Sub Bass", "Bass"},   {0, "Sweeps", "Sound Effects"},
        {44, "Sweeps", "Transition"}, {73, "Vocoder", "Vocal"},   {44, "Vocoder", "Pitch"},
        {73, "sub bass", std::nullopt}, {500, "Hybrid", "Rivoz"}, {-1, "Hybrid", "Rivoz"},
        {73, "Custom", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindTypeOfSubtype(TypeSubtypesFor(c.instrument), c.subtype), c.type)
            << c.subtype << " for " << c.instrument;

    EXPECT_EQ(FindCategoryOfCharacteristic(InstrumentCharacteristicCategories(), " Ad Libs"), "Characteristics");
    EXPECT_EQ(FindCategoryOfCharacteristic(InstrumentCharacteristicCategories(), "Ad Libs"), std::nullopt);
    EXPECT_EQ(FindCategoryOfCharacteristic(CharacteristicCategoriesFor(20), "Long Release"), "Characteristics");
    EXPECT_EQ(FindCategoryOfCharacteristic(CharacteristicCategoriesFor(73), "Long Release"), std::nullopt);
}

TEST(PresetTaxonomy, VocabularyChoiceBanksVariationsSuccessors)
{
    EXPECT_FALSE(IsEffectInstrument(0));
    EXPECT_FALSE(IsEffectInstrument(73));
    EXPECT_FALSE(IsEffectInstrument(105));
    EXPECT_FALSE(IsEffectInstrument(-20));
    EXPECT_TRUE(IsEffectInstrument(20));
    EXPECT_TRUE(IsEffectInstrument(104));
    EXPECT_EQ(&TypeSubtypesFor(105), &InstrumentTypeSubtypes());
    EXPECT_EQ(&FactoryBanksFor(44), &EffectFactoryBanks());

    EXPECT_TRUE(IsFactoryBankName(73, "Vintage Factory"));
    EXPECT_FALSE(IsFactoryBankName(20, "Vintage Factory"));
    for (const char* bank : {"Mono", "Stereo", "MonoToStereo"})
    {
        EXPECT_TRUE(IsFactoryBankName(20, bank));
        EXPECT_FALSE(IsFactoryBankName(73, bank));
    }
    EXPECT_TRUE(IsFactoryBankName(73, "Factory") && IsFactoryBankName(20, "Factory"));
    // The other products' instruments have lists of their own, each beginning with "Factory".
    for (std::int32_t id : {22, 77, 78, 66, 60, 48})
    {
        SCOPED_TRACE(id);
        ASSERT_FALSE(FactoryBanksFor(id).empty());
        EXPECT_EQ(FactoryBanksFor(id).front(), "Factory");
        EXPECT_FALSE(IsFactoryBankName(id, "Vintage Factory"));
    }
    EXPECT_TRUE(IsFactoryBankName(60, "Sonarium Factory"));
    EXPECT_FALSE(IsFactoryBankName(73, "Sonarium Factory"));
    // Only the bank named "Factory" itself is the main factory bank, in any instrument's list.
    EXPECT_TRUE(IsMainFactoryBank("Factory"));
    for (const char* bank : {"Vintage Factory", "Sonarium Factory", "factory", "Factory ", "Mono", ""})
        EXPECT_FALSE(IsMainFactoryBank(bank)) << bank;

    const VariationInfo* none = FindVariationInfo(0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->parameterName, "");
    EXPECT_EQ(none->names, std::vector<std::string>{"Undefined"});
    EXPECT_EQ(FindVariationInfo(73), nullptr);
    ASSERT_NE(FindVariationInfo(79), nullptr);
    EXPECT_EQ(FindVariationInfo(79)->names.size(), 3u);
    for (const auto& [id, info] : InstrumentVariations())
    {
        EXPECT_FALSE(info.listEachVariation);
        if (info.parameterName == "Variations")
        {
            EXPECT_TRUE(IsEffectInstrument(id)) << id;
        }
    }
    const VariationInfo two{"Variations", {"Stereo", "Mono"}, false};
    EXPECT_EQ(VariationIndexFromValue(two, 0.0f), 0);
    EXPECT_EQ(VariationIndexFromValue(two, 0.5f), 1);
    EXPECT_EQ(VariationIndexFromValue(two, 1.0f), 1);
    EXPECT_EQ(VariationIndexFromValue(*FindVariationInfo(99), 1.0f), 2);
    EXPECT_EQ(VariationIndexFromValue(two, -3.0f), 0);

    EXPECT_EQ(FindSuccessorInstrument(16), 28);
    EXPECT_EQ(FindSuccessorInstrument(28), 73);
    EXPECT_EQ(FindSuccessorInstrument(73), std::nullopt);
    EXPECT_EQ(FindSuccessorInstrument(60), std::nullopt);
    EXPECT_EQ(OrderTypesForDisplay({"Template", "Unknown", "Bass", "Rivoz"}),
              (std::vector<std::string>{"Bass", "Rivoz", "Template"}));
}

TEST(LegacyTaxonomy, ConversionTables)
{
    EXPECT_EQ(LegacyTypeRenames().size(), 6u);
    EXPECT_EQ(LegacyCharacteristicRenames().size(), 14u);
    EXPECT_EQ(LegacySubtypeRenames().size(), 2u);
    EXPECT_EQ(LegacyCharacteristicSubtypes().size(), 5u);
    EXPECT_EQ(FindLegacyCharacteristicSubtype("Bass", {"Funky", "Short", "Dark"}), "Plucked Bass");
    EXPECT_EQ(FindLegacyCharacteristicSubtype("Lead", {"Funky2", "Bright"}), std::nullopt);
    for (const char* type : {"Keys", "Organ", "Sequence"})
        EXPECT_EQ(FindLegacyCharacteristicSubtype(type, {"Short"}), std::nullopt);
    EXPECT_EQ(FindLegacyCharacteristicRename("Long"), "");
    EXPECT_EQ(FindLegacyCharacteristicSubtype("Strings", {"Long"}), "Bowed Strings");
    EXPECT_EQ(FindLegacyCharacteristicSubtype("Pad", {"Long"}), "Ambient Pad");
    EXPECT_EQ(FindLegacyTypeRename("Percussion"), "Drums");
    EXPECT_EQ(FindLegacyTypeRename("Percussive"), "Drums");
    EXPECT_EQ(FindLegacyTypeRename("Guitar"), "Keys");
    EXPECT_EQ(FindLegacyTypeRename("Bass"), std::nullopt);
    EXPECT_EQ(FindLegacyCharacteristicRename("Overdrive"), "Distorted");
    EXPECT_EQ(FindLegacyCharacteristicRename("Hip Hop / Trap"), "Hip Hop/Trap");
    EXPECT_EQ(FindLegacyCharacteristicRename("Warm"), std::nullopt);
    EXPECT_EQ(FindLegacySubtypeRename("Rivoz", "Grand Rivoz"), "Acoustic Grand");
    EXPECT_EQ(FindLegacySubtypeRename("Keys", "Grand Rivoz"), std::nullopt);
    EXPECT_EQ(FindLegacySubtypeRename("Brass & Winds", "Woodwind"), "Winds Acoustic");
}

TEST(LegacyTaxonomy, ConversionTablesInFull)
{
    using Renames = std::map<std::string, std::string, std::less<>>;
    using Nested = std::map<std::string, Renames, std::less<>>;
    EXPECT_EQ(LegacyTypeRenames(), (Renames{{"Brass", "Brass & Winds"},
                                            {"Guitar", "Keys"},
                                            {"Percussion", "Drums"},
                                            {"Percussive", "Drums"},
                                            {"SFX", "Sound Effects"},
                                            {"Synth Lead", "Lead"}}));
    EXPECT_EQ(LegacyCharacteristicSubtypes(),
              (Nested{{"Bass",
                       {{"Aggressive", "Hard Bass"},
                        {"Dark", "Sub Bass"},
                        {"Digital", "Digital Bass"},
                        {"Hard", "Hard Bass"},
                        {"Quiet", "Sub Bass"},
                        {"Short", "Plucked Bass"}}},
                      {"Lead",
                       {{"Aggressive", "Hard Lead"},
                        {"Ambient", "Soft Lead"},
                        {"Dark", "Soft Lead"},
                        {"Ensemble", "Poly Lead"},
                        {"Funky", "Solo Lead"},
                        {"Hard", "Hard Lead"},
                        {"Quiet", "Soft Lead"},
                        {"Short", "Plucked Lead"},
                        {"Simple", "Solo Lead"},
                        {"Soft", "Soft Lead"}}},
                      {"Pad",
                       {{"Acid", "Bright Pad"},
                        {"Aggressive", "Bright Pad"},
                        {"Ambient", "Ambient Pad"},
                        {"Bizarre", "Evolving Pad"},
                        {"Bright", "Bright Pad"},
                        {"Complex", "Evolving Pad"},
                        {"Dark", "Ambient Pad"},
                        {"Digital", "Bright Pad"},
                        {"Hard", "Bright Pad"},
                        {"Long", "Ambient Pad"},
                        {"Quiet", "Ambient Pad"},
                        {"Simple", "Ambient Pad"},
                        {"Soft", "Ambient Pad"},
                        {"Soundtrack", "Evolving Pad"}}},
                      {"SFX", {{"Ambient", "Ambient SFX"}, {"Noise", "Noise"}, {"Soundtrack", "Soundtrack"}}},
                      {"Strings",
                       {{"Ensemble", "String Ensemble"}, {"Long", "Bowed Strings"}, {"Short", "Plucked Strings"}}}}));
    EXPECT_EQ(LegacySubtypeRenames(), (Nested{{"Brass & Winds",
                                               {{"Creative Brass", "Brass Hybrid"},
                                                {"Orchestral Brass", "Brass Acoustic"},
                                                {"Synth Brass", "Brass Synth"},
                                                {"Wind Ensemble", "Winds Hybrid"},
                                                {"Woodwind", "Winds Acoustic"}}},
                                              {"Rivoz",
                                               {{"Cinematic Rivoz", "Hybrid"},
                                                {"Creative Rivoz", "Hybrid"},
                                                {"Grand Rivoz", "Acoustic Grand"},
                                                {"Upright Rivoz", "Acoustic Upright"}}}}));
    EXPECT_EQ(LegacyCharacteristicRenames(), (Renames{{"Aggressive", ""},
                                                      {"Arpeggio", ""},
                                                      {"Hip Hop / Trap", "Hip Hop/Trap"},
                                                      {"Initial", ""},
                                                      {"Kick", ""},
                                                      {"Long", ""},
                                                      {"Overdrive", "Distorted"},
                                                      {"Phase", ""},
                                                      {"Pop/Rock", "Pop"},
                                                      {"Quiet", ""},
                                                      {"Sequence", "Sequence/Loop"},
                                                      {"Soundscapes", "Soundscape"},
                                                      {"Synth Choir", ""},
                                                      {"Woodwind", ""}}));
}
