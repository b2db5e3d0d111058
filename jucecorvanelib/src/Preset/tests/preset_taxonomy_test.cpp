#include "jucecorvanelib/src/Preset/LegacyTaxonomy.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"

#include <gtest/gtest.h>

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
