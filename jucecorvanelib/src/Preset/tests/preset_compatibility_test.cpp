#include "jucecorvanelib/src/Preset/MappedIdEditor.h"
#include "jucecorvanelib/src/Preset/PresetCompatibility.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"

#include "basictools/common/Version.h"
#include "basictools/tests/helpers/LogCapture.h"

#include "helpers/OldPresetArchives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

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
