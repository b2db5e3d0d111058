#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetData.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <sstream>
#include <string>

using namespace Corvane::JuceCorvaneLib;

TEST(PresetRecord, DefaultsAndConstruction)
{
    const PresetDataId id;
    EXPECT_EQ(id.legacyType, "Unknown");
    EXPECT_EQ(id.fallbackType, "Custom");
    EXPECT_EQ(id.instrumentVariation, -1);
    EXPECT_EQ(id.hardwareVersion, -1);
    EXPECT_EQ(id.isInitPreset, -1);
    EXPECT_EQ(id.instrumentPart1VariationIdx, -1);
    EXPECT_EQ(id.instrumentPart2VariationIdx, -1);
    EXPECT_EQ(id.instrumentId, 0);
    EXPECT_EQ(id.timeLastSave, 0u);
    EXPECT_EQ(id.playlistPreset, 0);
    EXPECT_FALSE(id.isFactory || id.isFavorite || id.originalFactory || id.auxFlag1 || id.auxFlag2);
    EXPECT_TRUE(id.name.empty() && id.pack.empty() && id.metadata.empty() && id.characteristics.empty() &&
                id.productIds.empty() && id.legacyCharacteristics.empty());

    const PresetDataId four("Pack", "Name", "Type", "Designer");
    EXPECT_EQ(four.pack, "Pack");
    EXPECT_EQ(four.name, "Name");
    EXPECT_EQ(four.type, "Type");
    EXPECT_EQ(four.soundDesigner, "Designer");
    EXPECT_EQ(four.legacyType, "Unknown");

    PresetDataId withAux = four;
    withAux.auxText = "kept in copies";
    const PresetData preset(withAux);
    EXPECT_EQ(preset.id.auxText, "kept in copies");
    EXPECT_TRUE(preset.paramValues.empty() && preset.textValues.empty() && preset.parts.empty() &&
                preset.partParts.empty());

    PresetData self = preset;
    self.paramValues["a"] = 1.0f;
    self.textValues["t"] = "text";
    self.id.instrumentVariation = 2;
    self.id.metadata["key"] = "value";
    self.id.instrumentPart1 = 12;
    self.id.instVersionPart1 = "1.2";
    self.id.fallbackType = "Other";
    self.id.editLocked = true;
    self.parts = {PresetDataId("Bank", "Part", "Keys", "")};
    self.partParts = {{PresetDataId("Bank", "Child", "Keys", "")}};
    const PresetData before = self;
    self = *&self;
    EXPECT_FALSE(self.IsDifferentFrom(before));
    // Members the comparison above does not look at survive too.
    EXPECT_EQ(self.id.instrumentVariation, 2);
    EXPECT_EQ(self.id.metadata, before.id.metadata);
    EXPECT_EQ(self.id.instrumentPart1, 12);
    EXPECT_EQ(self.id.instVersionPart1, "1.2");
    EXPECT_EQ(self.id.fallbackType, "Other");
    EXPECT_TRUE(self.id.editLocked);
    EXPECT_EQ(self.id.auxText, "kept in copies");
    EXPECT_EQ(self.textValues, before.textValues);
    ASSERT_EQ(self.parts.size(), 1u);
    EXPECT_EQ(self.parts[0].name, "Part");
    ASSERT_EQ(self.partParts.size(), 1u);
    ASSERT_EQ(self.partParts[0].size(), 1u);
    EXPECT_EQ(self.partParts[0][0].name, "Child");
}

TEST(PresetRecord, ToStringLine)
{
    PresetDataId id("Main", "Grand", "Rivoz", "Ann");
    id.instrumentId = 73;
    EXPECT_EQ(id.ToString(), "p : Grand sd : Ann pk : Main i : Tessaro -1 t : Rivoz st :  m : Single c : [] (User)");
    id.mode = 2;
    id.isFactory = true;
    id.subtype = "Hybrid";
    id.characteristics = {{"Genres", {"Pop", "Rock"}}, {"Mood", {}}};
    EXPECT_EQ(id.ToString(), "p : Grand sd : Ann pk : Main i : Tessaro -1 t : Rivoz st : Hybrid m : Multi c : [ "
                             "[Genres, Pop, Rock]  [Mood, ] ] (Factory)");
    id.instrumentId = -4;
    EXPECT_NE(id.ToString().find(" i :  -1 "), std::string::npos);
}

TEST(PresetRecord, PathsAndJson)
{
    PresetDataId id("Main", "Grand", "Rivoz", "Ann");
    id.instrumentId = 73;
    EXPECT_EQ(id.GetRelativePresetPath(), std::filesystem::path("Tessaro3/User/Main/Grand"));
    EXPECT_EQ(id.GetPresetPath("/root", true), std::filesystem::path("/root/Factory/Main/Grand"));
    const nlohmann::json user = id.ToJson();
    EXPECT_EQ(user.size(), 4u);
    EXPECT_EQ(user.at("path"), "Tessaro3/User/Main/Grand");
    EXPECT_EQ(user.at("preset_name"), "Grand");
    EXPECT_EQ(user.at("type_name"), "Rivoz");
    EXPECT_EQ(user.at("instrument_name"), "Tessaro");

    id.isFactory = true;
    EXPECT_EQ(id.GetRelativePresetPath(), std::filesystem::path("Tessaro3/Factory/Main/Grand"));
    const nlohmann::json factory = id.ToJson();
    EXPECT_EQ(factory.size(), 1u);
    EXPECT_EQ(factory.at("path"), "Tessaro3/Factory/Main/Grand");

    id.isFactory = false;
    id.instrumentId = 200;
    EXPECT_EQ(id.ToJson().at("instrument_name"), "");
}

TEST(PresetRecord, IdentityEqualityIgnoresUnlistedMembers)
{
    const PresetDataId base("Main", "Grand", "Rivoz", "Ann");
    auto changed = [&](auto change) {
        PresetDataId other = base;
        change(other);
        return other;
    };
    EXPECT_TRUE(base == changed([](PresetDataId& i) { i.instrumentVariation = 4; }));
    EXPECT_TRUE(base == changed([](PresetDataId& i) { i.instVersionPart1 = "x"; }));
    EXPECT_TRUE(base == changed([](PresetDataId& i) { i.metadata["k"] = "v"; }));
    EXPECT_TRUE(base == changed([](PresetDataId& i) { i.productIds = {1}; }));
    EXPECT_TRUE(base == changed([](PresetDataId& i) { i.legacyType = "Bass"; }));
    EXPECT_FALSE(base == changed([](PresetDataId& i) { i.isFavorite = true; }));
    EXPECT_FALSE(base == changed([](PresetDataId& i) { i.flag3 = 1; }));
    EXPECT_FALSE(base == changed([](PresetDataId& i) { i.artist = "A"; }));
    EXPECT_FALSE(base == changed([](PresetDataId& i) { i.characteristics["Styles"] = {}; }));
    EXPECT_FALSE(base == changed([](PresetDataId& i) { i.timeLastSave = 1; }));
}

TEST(PresetRecord, DifferenceOfPresets)
{
    Corvane::LogCapture log(std::string(TESSARO_BINARY_DIR) + "/preset_record_log.conf", {"preset"});
    PresetData a(PresetDataId("Main", "Grand", "", ""));
    a.paramValues = {{"Volume", 0.5f}};
    PresetData b = a;
    b.paramValues["Volume"] = 0.500001f;
    EXPECT_FALSE(a.IsDifferentFrom(b));
    EXPECT_FALSE(log.Contains("Preset are different"));

    b.paramValues["Volume"] = 0.5001f;
    EXPECT_TRUE(a.IsDifferentFrom(b));
    EXPECT_TRUE(log.Contains("Preset are different Volume : 0.5 =/= Volume : 0.5001"));

    PresetData nan = a;
    nan.paramValues["Volume"] = std::nanf("");
    EXPECT_FALSE(a.IsDifferentFrom(nan));

    PresetData extra = a;
    extra.paramValues["Zzz"] = 1.0f;
    EXPECT_TRUE(a.IsDifferentFrom(extra));
    PresetData text = a;
    text.textValues["t"] = "v";
    EXPECT_TRUE(a.IsDifferentFrom(text));
    PresetData part = a;
    part.parts.emplace_back();
    EXPECT_TRUE(a.IsDifferentFrom(part));
    PresetData partPart = a;
    partPart.partParts.push_back({PresetDataId()});
    EXPECT_TRUE(a.IsDifferentFrom(partPart));
    PresetData favourite = a;
    favourite.id.isFavorite = true;
    EXPECT_TRUE(a.IsDifferentFrom(favourite));

    PresetData written = a;
    written.paramValues["Inf"] = 1.0f / 0.0f;
    std::stringstream stream;
    written.WriteToStream(stream);
    PresetData read;
    read.ReadFromStream(stream);
    EXPECT_FALSE(read.IsDifferentFrom(written));
}

TEST(PresetRecord, EveryChangeOfTheKeysGivesTheValuesANewStamp)
{
    using Values = StampedMap<float>;
    struct Case
    {
        const char* what;
        std::function<void(Values&)> edit;
        bool newStamp;
    };
    Values spare{{"z", 9.0f}};
    const Case cases[] = {
        {"find and change a value", [](Values& v) { v.find("a")->second = 2.0f; }, false},
        {"read", [](Values& v) { (void)v.at("a"), (void)v.contains("b"), (void)v.lower_bound("a"); }, false},
        {"subscript", [](Values& v) { v["b"] = 1.0f; }, true},
        {"insert", [](Values& v) { v.insert(Values::value_type{"b", 1.0f}); }, true},
        {"emplace", [](Values& v) { v.emplace("b", 1.0f); }, true},
        {"try_emplace", [](Values& v) { v.try_emplace("b", 1.0f); }, true},
        {"insert_or_assign", [](Values& v) { v.insert_or_assign("b", 1.0f); }, true},
        {"erase a key", [](Values& v) { v.erase("a"); }, true},
        {"erase an iterator", [](Values& v) { v.erase(v.begin()); }, true},
        {"extract", [](Values& v) { v.extract("a"); }, true},
        {"clear", [](Values& v) { v.clear(); }, true},
        {"swap", [&](Values& v) { v.swap(spare); }, true},
        {"copy assignment", [](Values& v) { v = Values{{"a", 1.0f}}; }, true},
        {"assignment of a map", [](Values& v) { v = std::map<std::string, float>{{"a", 1.0f}}; }, true},
    };
    for (const Case& c : cases)
    {
        Values values{{"a", 1.0f}};
        const uint64_t before = values.Stamp();
        c.edit(values);
        EXPECT_EQ(values.Stamp() != before, c.newStamp) << c.what;
    }

    // Copies and moves never share a stamp with what they came from or with each other.
    Values first{{"a", 1.0f}};
    const Values copy(first);
    EXPECT_NE(copy.Stamp(), first.Stamp());
    EXPECT_TRUE(copy == first);
    const uint64_t firstStamp = first.Stamp();
    const Values moved(std::move(first));
    EXPECT_NE(moved.Stamp(), firstStamp);
    EXPECT_NE(first.Stamp(), firstStamp);
    EXPECT_NE(moved.Stamp(), copy.Stamp());
}
