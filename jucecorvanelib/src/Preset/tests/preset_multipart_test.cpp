/*
 * Exercises presets whose container, instrument 60, holds other instruments in numbered slots.
 * Slot N spans several places that must agree: parts[N-1] and partParts[N-1] carry identity, map
 * keys starting with "_SlotN_" carry values, and header fields in the preset's own id repeat the
 * instrument, variation and version of slots 1 and 2. The tests start from small fixture presets,
 * run one operation, then check these places together with the values that belong to no slot.
 * Refused operations are checked by their return value, by the captured log text and often by
 * comparing the preset with an untouched copy. Later tests cover wrapping a single preset into a
 * slot and back, macro clean-up, and in-place edits of mapped ids stored as text.
 */
#include "jucecorvanelib/src/Preset/MappedIdEditor.h"
#include "jucecorvanelib/src/Preset/PresetData.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib
{
namespace
{

// Callers keep the returned pointer in a local, so the capture is alive while the calls under test
// log. Each caller passes its own file name, which keeps the tests from sharing one file in the
// build directory.
std::unique_ptr<LogCapture> Capture(const char* name)
{
    return std::make_unique<LogCapture>(std::string(TESSARO_BINARY_DIR) + "/" + name, std::vector<std::string>{"preset", "common"});
}

// The name is built from the instrument number, so instrument 73 gives "Part73"; later checks use
// that name to see which part a result came from.
PresetDataId Part(std::int32_t instrument, std::int32_t variation = 0, std::string version = "1.0.0")
{
    PresetDataId part("Pack", "Part" + std::to_string(instrument), "", "");
    part.instrumentId = instrument;
    part.instrumentVariation = variation;
    part.instrumentVersion = std::move(version);
    return part;
}

// Builds a container with instrument 73 in slot 1 (no variation, stored as -1) and instrument 7 in
// slot 2 (variation 2). With mode 1 the container itself counts as the main instrument; with mode
// 0 a slot does.
PresetData HostMulti(std::int32_t mode = 1)
{
    PresetData multi(PresetDataId("Multis", "Both", "", ""));
    multi.id.instrumentId = 60;
    multi.id.mode = mode;
    multi.parts = {Part(73, -1, "5.4.3.B"), Part(7, 2, "2.0")};
    // partParts runs parallel to parts, one list of nested parts per slot, so it gets the same
    // length.
    multi.partParts.resize(2);
    // Must follow the filling of parts, because the header fields in the id are derived from them.
    multi.UpdatePartHeaders();
    // Slot-prefixed names are mixed with shared ones (FX1_SELECTOR, __Macro1), so a test can tell
    // whether an edit to one slot spills into the other or into the shared values.
    multi.paramValues = {{"_Slot1_Volume", 0.1f}, {"_Slot2_Volume", 0.2f}, {"_Slot2_Cutoff", 0.3f},
                         {"FX1_SELECTOR", 0.5f}, {"__Macro1", 0.7f}};
    multi.textValues = {{"_Slot1_Blob", "a"}, {"_Slot2_Blob", "b"}};
    return multi;
}

TEST(PresetMultiPart, ContainerWithoutParts)
{
    auto log = Capture("multipart_empty.conf");
    PresetData empty(PresetDataId("P", "N", "", ""));
    empty.id.instrumentId = 60;
    // The pair is instrument id and slot number, where slot 0 means the preset itself. A container
    // without parts has no main instrument, hence 0 and 0.
    EXPECT_EQ(empty.GetMainInstrumentId(), std::make_pair(0, 0));
    EXPECT_EQ(empty.GetInstrumentIdOfSlot(1), 0);
    EXPECT_TRUE(log->HasMessage("preset", CLog::kInfo, "Cannot get instrument on slot 1 - only 0 slots availables"));
    // Stale header values are planted so that UpdatePartHeaders has something to clear. With no
    // parts they fall back to 0 for the instrument, -1 for the variation and an empty version.
    empty.id.instrumentPart1 = 5;
    empty.id.instrumentPart1VariationIdx = 3;
    empty.id.instVersionPart2 = "x";
    EXPECT_TRUE(empty.UpdatePartHeaders());
    EXPECT_EQ(empty.id.instrumentPart1, 0);
    EXPECT_EQ(empty.id.instrumentPart1VariationIdx, -1);
    EXPECT_EQ(empty.id.instVersionPart2, "");
    // Asking for a slot beyond the parts gives neutral values rather than a failure: an empty
    // version and variation -1.
    EXPECT_EQ(empty.GetVersionOfSlot(3), "");
    EXPECT_EQ(empty.GetVariationOfSlot(3), -1);

    PresetData single(PresetDataId("P", "N", "", ""));
    single.id.instrumentId = 73;
    // A preset that is not a container has no part headers to maintain, so the update reports
    // false.
    EXPECT_FALSE(single.UpdatePartHeaders());
    EXPECT_EQ(single.GetMainInstrumentId(), std::make_pair(73, 0));
}

TEST(PresetMultiPart, SlotQueries)
{
    PresetData multi = HostMulti();
    EXPECT_TRUE(multi.id.IsTwoPartMulti());
    EXPECT_EQ(multi.GetMainInstrumentId(), std::make_pair(60, 0));
    EXPECT_EQ(multi.GetFirstPartInstrumentId(), 60);
    // Leaving mode 1 moves the main instrument from the container (60, slot 0) to the first
    // occupied slot (73, slot 1).
    multi.id.mode = 0;
    EXPECT_EQ(multi.GetMainInstrumentId(), std::make_pair(73, 1));
    EXPECT_EQ(multi.GetFirstPartInstrumentId(), 73);
    for (const std::size_t count : {std::size_t{1}, std::size_t{0}}) // fewer than two parts
    {
        PresetData few = multi;
        // Shrinking parts leaves the id's header fields as they were, yet the query gives 0 for a
        // container with too few parts. A plain instrument such as 73 needs no parts and still
        // returns its own id.
        few.parts.resize(count);
        EXPECT_EQ(few.GetFirstPartInstrumentId(), 0) << count;
        few.id.instrumentId = 73;
        EXPECT_EQ(few.GetFirstPartInstrumentId(), 73) << count;
    }
    // Just the header field is cleared while parts[0] still holds 73. The answer moves on to slot
    // 2, which shows that the main instrument is looked up through the headers.
    multi.id.instrumentPart1 = 0;
    EXPECT_EQ(multi.GetMainInstrumentId(), std::make_pair(7, 2));

    EXPECT_EQ(multi.GetVariationOfSlot(1), 0); // a part's -1 reads 0
    EXPECT_EQ(multi.GetVariationOfSlot(2), 2);
    // Slot 0 is the preset itself and passes -1 through, unlike a part, whose -1 is turned into 0.
    multi.id.instrumentVariation = -1;
    EXPECT_EQ(multi.GetVariationOfSlot(0), -1);
    // Three numbers are read from the version text and whatever follows is ignored: "5.4.3.B"
    // gives 5, 4, 3. Absent numbers count as 0, so "5" gives 5, 0, 0 and empty text gives three
    // zeros.
    EXPECT_EQ(multi.GetVersionNumbersOfSlot(1), (Version{5, 4, 3}));
    multi.parts[1].instrumentVersion = "5";
    EXPECT_EQ(multi.GetVersionNumbersOfSlot(2), (Version{5, 0, 0}));
    multi.parts[1].instrumentVersion = "3.3.4.6366";
    EXPECT_EQ(multi.GetVersionNumbersOfSlot(2), (Version{3, 3, 4}));
    multi.parts[1].instrumentVersion.clear();
    EXPECT_EQ(multi.GetVersionNumbersOfSlot(2), (Version{0, 0, 0}));
    // The container comes first, then the slots in order. 73 is listed although its header field
    // was set to 0 above, so this list is taken from parts.
    EXPECT_EQ(multi.GetInstrumentIds(), (std::vector<std::int32_t>{60, 73, 7}));
}

TEST(PresetMultiPart, RemoveSlot)
{
    auto log = Capture("multipart_remove.conf");
    PresetData multi = HostMulti();
    // Gives slot 2 a nested part, so the test can see that removal empties partParts as well as
    // parts.
    multi.partParts[1] = {Part(3)};
    ASSERT_TRUE(multi.RemoveSlot(2));
    // Removing a slot blanks its entry instead of erasing it. The list keeps its length and the
    // other slot keeps its number, which its "_Slot1_" keys depend on.
    EXPECT_EQ(multi.parts.size(), 2u);
    EXPECT_EQ(multi.parts[1], PresetDataId());
    EXPECT_TRUE(multi.partParts[1].empty());
    EXPECT_EQ(multi.id.instrumentPart2, 0);
    EXPECT_EQ(multi.id.instrumentPart2VariationIdx, -1);
    EXPECT_EQ(multi.id.instrumentPart1, 73);
    EXPECT_EQ(multi.paramValues.count("_Slot1_Volume"), 1u);
    EXPECT_EQ(multi.paramValues.count("_Slot2_Volume") + multi.paramValues.count("_Slot2_Cutoff"), 0u);
    EXPECT_EQ(multi.textValues.count("_Slot2_Blob"), 0u);
    EXPECT_EQ(multi.paramValues.count("FX1_SELECTOR"), 1u);
    // Removing a slot that is already blank still succeeds; the return value says the request was
    // valid, not that something changed.
    EXPECT_TRUE(multi.RemoveSlot(2));

    PresetData three = HostMulti();
    // A third part goes beyond the two slots that have header fields, so removing it must clear
    // its prefixed values and leave both headers alone.
    three.parts.push_back(Part(9));
    three.paramValues["_Slot3_X"] = 1.0f;
    ASSERT_TRUE(three.RemoveSlot(3));
    EXPECT_EQ(three.paramValues.count("_Slot3_X"), 0u);
    EXPECT_EQ(three.id.instrumentPart1, 73);
    EXPECT_EQ(three.id.instrumentPart2, 7);

    const PresetData before = HostMulti();
    PresetData refused = before;
    EXPECT_FALSE(refused.RemoveSlot(0));
    EXPECT_FALSE(refused.RemoveSlot(3));
    // Turns the preset into a non-container for one call. The id text is saved at this point
    // because the log message contains the id as it was during the call, and 60 is put back before
    // the comparison.
    refused.id.instrumentId = 73;
    const std::string singleText = refused.id.ToString();
    EXPECT_FALSE(refused.RemoveSlot(1));
    refused.id.instrumentId = 60;
    EXPECT_FALSE(refused.IsDifferentFrom(before));
    const std::string text = before.id.ToString();
    EXPECT_TRUE(log->HasLocatedMessage("preset", CLog::kError, "RemoveSlot",
                                       "This preset is a Single - cannot remove slot - " + text));
    EXPECT_TRUE(log->HasLocatedMessage("preset", CLog::kError, "RemoveSlot",
                                       "Trying to remove slot 3 when preset only has 2 children - " + text));
    EXPECT_TRUE(log->HasLocatedMessage("preset", CLog::kError, "RemoveSlot",
                                       "Can remove slot ONLY on sonarium - " + singleText));
}

// Covers moving values between numbered children of one instrument, and choosing the two FX
// selector values from the instrument in slot 1.
TEST(PresetMultiPart, ChildMoveAndFxSelectors)
{
    auto log = Capture("multipart_child.conf");
    PresetData voices(PresetDataId("P", "N", "", ""));
    voices.id.instrumentId = 13;
    voices.paramValues = {{"Voice1_Cutoff", 0.1f}, {"Voice2_Cutoff", 0.2f}, {"Global", 0.3f}};
    voices.textValues = {{"Voice1_T", "t"}};
    // The arguments count children from 0 while the key names count from 1, so (0, 1) turns
    // "Voice1_" into "Voice2_".
    ASSERT_TRUE(voices.ConvertPresetChildXToChildY(0, 1));
    // Just the moved child survives: the former Voice2_Cutoff of 0.2 is replaced by 0.1, and
    // "Global", which belongs to no child, is dropped.
    EXPECT_EQ(voices.paramValues, (std::map<std::string, float>{{"Voice2_Cutoff", 0.1f}}));
    EXPECT_EQ(voices.textValues, (std::map<std::string, std::string>{{"Voice2_T", "t"}}));
    EXPECT_FALSE(voices.ConvertPresetChildXToChildY(1, 1));
    EXPECT_TRUE(log->HasMessage("preset", CLog::kInfo, "Do not convert when src and dest are identical"));
    PresetData multi = HostMulti();
    EXPECT_FALSE(multi.ConvertPresetChildXToChildY(0, 1));
    EXPECT_TRUE(log->HasLocatedMessage("preset", CLog::kError, "ConvertPresetChildXToChildY",
                                       "Cannot convert slot when no instrument specified - " + multi.id.ToString()));

    // One row lists slot 1 instruments that share the same result. fx1 is the expected FX1 value
    // itself, while k counts twelfths for FX2, so k = 7 means 7 * 0.083333336, about 0.583.
    struct Row { std::vector<std::int32_t> firsts; float fx1; int k; };
    const Row rows[] = {{{0}, 0.0f, 0},
                        {{9, 12, 23, 88}, 0.5f, 4},
                        {{11, 14, 18, 38, 57, 87, 98, 103}, 0.33333334f, 7},
                        {{13, 27, 36}, 0.4166667f, 4},
                        {{17, 59}, 0.4166667f, 6},
                        {{73, 1, 10, 58, 104}, 0.4166667f, 7}};
    for (const Row& row : rows)
        for (std::int32_t first : row.firsts)
        {
            // Both selectors are erased before each call so that a value left by the previous
            // instrument cannot satisfy the check.
            multi.paramValues.erase("FX1_SELECTOR");
            multi.paramValues.erase("FX2_SELECTOR");
            multi.parts[0].instrumentId = first;
            ASSERT_TRUE(multi.SetFxSelectorsFromSlotInstrument());
            EXPECT_FLOAT_EQ(multi.paramValues["FX1_SELECTOR"], row.fx1) << first;
            EXPECT_FLOAT_EQ(multi.paramValues["FX2_SELECTOR"], static_cast<float>(row.k) * 0.083333336f) << first;
        }
    multi.parts[0].instrumentId = 73;
    multi.SetFxSelectorsFromSlotInstrument();
    EXPECT_FLOAT_EQ(multi.paramValues["FX1_SELECTOR"], 0.4166667f);
    EXPECT_FLOAT_EQ(multi.paramValues["FX2_SELECTOR"], 7.0f / 12.0f);
    // Without parts there is no slot 1 instrument to choose from, so the call reports false.
    multi.parts.clear();
    EXPECT_FALSE(multi.SetFxSelectorsFromSlotInstrument());
}

// Covers turning a browser-like choice into a full preset: the selected entry, the current preset,
// a slot number (0 for the whole preset) and the instrument to build for.
TEST(PresetMultiPart, BuildPresetForSlot)
{
    auto log = Capture("multipart_build.conf");
    PresetDataId selected = Part(73, 1, "3.0");
    selected.snVersionLast = "5";
    // Set on the selection so the test can show that the flag does not reach the id of the built
    // preset.
    selected.auxFlag1 = true;
    selected.mode = 1;
    PresetData single(PresetDataId("P", "Current", "", ""));
    single.id.instrumentId = 73;
    single.parts = {Part(7), Part(9)};
    // A non-zero mode on a current part lets the whole-preset case below show that part modes are
    // reset to 0.
    single.parts[0].mode = 1;
    single.paramValues["x"] = 1.0f;

    // The current preset is a single, so choosing slot 2 creates a new container around the
    // selection. The selection lands in parts[1], the result has mode 0, and the current parameter
    // "x" is not carried over.
    const PresetData forSlot = PresetData::BuildPresetForSlot(selected, single, 2, 73);
    EXPECT_EQ(forSlot.id.instrumentId, 60);
    EXPECT_EQ(forSlot.id.instrumentPart1, 73);
    EXPECT_EQ(forSlot.id.instVersionPart1, "3.0");
    EXPECT_EQ(forSlot.id.instrumentVersion, "5");
    EXPECT_EQ(forSlot.id.mode, 0);
    EXPECT_EQ(forSlot.parts[1], selected);
    EXPECT_TRUE(forSlot.paramValues.empty());
    EXPECT_FALSE(forSlot.id.auxFlag1);

    // With slot 0 the instrument replaces the whole preset. Instrument 26 gets ten parts: the two
    // current ones are kept and padded, and all ten are set to instrument 26 and mode 0.
    const PresetData whole = PresetData::BuildPresetForSlot(selected, single, 0, 26);
    EXPECT_EQ(whole.id.instrumentId, 26);
    EXPECT_EQ(whole.id.mode, 1);
    ASSERT_EQ(whole.parts.size(), 10u);
    for (const PresetDataId& part : whole.parts)
    {
        EXPECT_EQ(part.instrumentId, 26);
        EXPECT_EQ(part.mode, 0);
    }
    EXPECT_EQ(whole.parts[0].name, "Part7"); // the current entries stay otherwise

    // A mode-0 selection: 26 is always multi, 13 stays as selected and keeps the current parts.
    PresetDataId singleSelected = selected;
    singleSelected.mode = 0;
    const struct
    {
        std::int32_t instrument;
        std::int32_t mode;
        std::size_t parts;
    } wholeCases[] = {{26, 1, 10u}, {13, 0, 2u}};
    for (const auto& c : wholeCases)
    {
        SCOPED_TRACE(c.instrument);
        const PresetData built = PresetData::BuildPresetForSlot(singleSelected, single, 0, c.instrument);
        EXPECT_EQ(built.id.instrumentId, c.instrument);
        EXPECT_EQ(built.id.mode, c.mode);
        EXPECT_EQ(built.parts.size(), c.parts);
    }
    EXPECT_EQ(PresetData::BuildPresetForSlot(singleSelected, single, 0, 13).parts, single.parts);

    // A current multi stays the container: only the chosen part changes.
    PresetData multi = single;
    multi.id.instrumentId = 60;
    multi.id.mode = 1;
    const PresetData intoMulti = PresetData::BuildPresetForSlot(selected, multi, 2, 73);
    // The expected id is the current container's id with both aux flags cleared, so any other
    // change to the container's identity fails the comparison.
    PresetDataId expectedId = multi.id;
    expectedId.auxFlag1 = false;
    expectedId.auxFlag2 = false;
    EXPECT_EQ(intoMulti.id, expectedId);
    ASSERT_EQ(intoMulti.parts.size(), 2u);
    EXPECT_EQ(intoMulti.parts[0], multi.parts[0]);
    EXPECT_EQ(intoMulti.parts[1], selected);

    // The host multi keeps its parts as they are.
    const PresetData host = PresetData::BuildPresetForSlot(selected, single, 0, 60);
    EXPECT_EQ(host.id.instrumentId, 60);
    EXPECT_EQ(host.parts, single.parts);

    // The current preset has two parts, so slot 3 is out of range. The caller gets the current
    // preset back unchanged, with an error in the log.
    const PresetData beyond = PresetData::BuildPresetForSlot(selected, single, 3, 73);
    EXPECT_FALSE(beyond.IsDifferentFrom(single));
    EXPECT_TRUE(log->HasLocatedMessage("preset", CLog::kError, "BuildPresetForSlot",
                                       "Cannot build a preset for slot 3 when preset only has 2 children - " +
                                           single.id.ToString()));
}

// Mapped ids are kept as text in textValues; this gives the stored form of a number for fixtures
// and expectations.
std::string Id(std::int32_t value)
{
    return EncodeMappedId(value);
}

// A plain instrument preset with one nested part. Its mapped entries cover an ordinary id (5), the
// unset id (-1) and "ab", a text the conversions do not treat as an id.
PresetData PluginSingle()
{
    PresetData single(PresetDataId("Pack", "Mine", "Lead", ""));
    single.id.instrumentId = 73;
    single.id.instrumentVersion = "1.2.0";
    single.id.instrumentVariation = 1;
    single.parts = {Part(3)};
    single.paramValues = {{"Volume", 0.5f}, {"Cutoff", 0.25f}};
    single.textValues = {{"__HW_Mapped__0", Id(5)}, {"__HW_Mapped__1", Id(-1)}, {"__HW_Mapped__2", "ab"},
                         {"Blob", "xyz"}};
    return single;
}

TEST(PresetSonariumSlots, WrapAndUnwrap)
{
    const PresetData original = PluginSingle();
    PresetData wrapped = original;
    // Wrapping moves the preset's id into parts[1], its nested parts into partParts[1], and puts
    // "_Slot2_" in front of its value names. Slot 1 stays blank.
    ASSERT_TRUE(wrapped.ConvertPresetToSonariumSlot(2, 1));
    EXPECT_EQ(wrapped.id.instrumentId, 60);
    EXPECT_EQ(wrapped.id.mode, 1);
    EXPECT_EQ(wrapped.id.instrumentVersion, "5");
    EXPECT_EQ(wrapped.id.name, "Mine");
    ASSERT_EQ(wrapped.parts.size(), 2u);
    EXPECT_EQ(wrapped.parts[0], PresetDataId());
    EXPECT_EQ(wrapped.partParts[1].size(), 1u);
    EXPECT_EQ(wrapped.id.instrumentPart2, 73);
    EXPECT_EQ(wrapped.id.instrumentPart2VariationIdx, 1);
    EXPECT_EQ(wrapped.id.instVersionPart2, "1.2.0");
    EXPECT_EQ(wrapped.paramValues, (std::map<std::string, float>{{"_Slot2_Volume", 0.5f}, {"_Slot2_Cutoff", 0.25f}}));
    // Mapped ids in slot 2 are shifted up by 20: 5 becomes 25 and even -1 becomes 19. The entry
    // "ab" cannot be shifted and is dropped.
    EXPECT_EQ(wrapped.textValues,
              (std::map<std::string, std::string>{
                  {"_Slot2___HW_Mapped__0", Id(25)}, {"_Slot2___HW_Mapped__1", Id(19)}, {"_Slot2_Blob", "xyz"}}));

    PresetData back = wrapped;
    // Unwrapping strips the prefix and subtracts the 20 again, so 25 returns to 5 and 19 to -1.
    // The dropped "ab" entry does not come back, so the round trip is not complete for such text.
    ASSERT_TRUE(back.ConvertSonariumSlotToPluginSingle(2, false));
    EXPECT_EQ(back.id, original.id);
    EXPECT_EQ(back.parts, original.parts);
    EXPECT_EQ(back.paramValues, original.paramValues);
    EXPECT_EQ(back.textValues.at("__HW_Mapped__0"), Id(5));
    EXPECT_EQ(back.textValues.at("__HW_Mapped__1"), Id(-1));
    EXPECT_EQ(back.textValues.count("__HW_Mapped__2"), 0u);

    // Slot 1 needs no shift, so id 5 keeps its value and "ab" passes through untouched.
    PresetData slot1 = original;
    ASSERT_TRUE(slot1.ConvertPresetToSonariumSlot(1, 0));
    EXPECT_EQ(slot1.textValues.at("_Slot1___HW_Mapped__0"), Id(5));
    EXPECT_EQ(slot1.textValues.at("_Slot1___HW_Mapped__2"), "ab");
    EXPECT_EQ(slot1.id.instrumentPart1, 73);

    // A stored -1 under slot 2 stays -1 when taken out.
    PresetData stored = HostMulti();
    // This id never went through the upward shift. Subtracting 20 would give -21, so -1 has to be
    // exempt on the way out.
    stored.textValues["_Slot2___HW_Mapped__3"] = Id(-1);
    ASSERT_TRUE(stored.ConvertSonariumSlotToPluginSingle(2, false));
    EXPECT_EQ(stored.textValues.at("__HW_Mapped__3"), Id(-1));
    // Values of slot 1 and the shared ones, such as FX1_SELECTOR, are left behind when slot 2
    // becomes the preset.
    EXPECT_EQ(stored.paramValues, (std::map<std::string, float>{{"Volume", 0.2f}, {"Cutoff", 0.3f}}));
}

TEST(PresetSonariumSlots, UnwrapRulesAndNames)
{
    auto log = Capture("slots_unwrap.conf");
    PresetData single = HostMulti(0);
    // Both entries remain in parts; clearing the header alone is enough for slot 2 to be refused.
    single.id.instrumentPart2 = 0; // not a two-part multi
    const PresetData before = single;
    EXPECT_FALSE(single.ConvertSonariumSlotToPluginSingle(2, false));
    EXPECT_TRUE(log->HasLocatedMessage("preset", CLog::kError, "ConvertSonariumSlotToPluginSingle",
                                       "Cannot convert slot 2 as the current slot is a Single - " + before.id.ToString()));
    EXPECT_FALSE(single.ConvertSonariumSlotToPluginSingle(0, false));
    EXPECT_TRUE(log->HasMessage("preset", CLog::kInfo, "Cannot convert slot 0 (Not supported) - " + before.id.ToString()));
    EXPECT_FALSE(single.IsDifferentFrom(before));
    // The true flag allows the part's name to be taken over, but a container that is not a
    // two-part multi keeps its own name if it has one.
    ASSERT_TRUE(single.ConvertSonariumSlotToPluginSingle(1, true));
    EXPECT_EQ(single.id.name, "Both");
    EXPECT_EQ(single.id.pack, "Multis");

    PresetData emptyName = before;
    // With no name of its own the result falls back to the part's name, while the pack still comes
    // from the container.
    emptyName.id.name.clear();
    ASSERT_TRUE(emptyName.ConvertSonariumSlotToPluginSingle(1, true));
    EXPECT_EQ(emptyName.id.name, "Part73");
    EXPECT_EQ(emptyName.id.pack, "Multis");

    PresetData two = HostMulti(1);
    // In a real two-part multi the container's name describes both parts, so the extracted preset
    // takes the part's name instead.
    ASSERT_TRUE(two.ConvertSonariumSlotToPluginSingle(2, true));
    EXPECT_EQ(two.id.name, "Part7");

    PresetData short1 = HostMulti(1);
    // The headers still announce two parts, so the request passes the two-part rule and must be
    // stopped by the actual length of parts.
    short1.parts.resize(1);
    EXPECT_FALSE(short1.ConvertSonariumSlotToPluginSingle(2, false));
    EXPECT_TRUE(log->HasLocatedMessage("preset", CLog::kError, "ConvertSonariumSlotToPluginSingle",
                                       "Trying to extract slot 2 to single when preset only has 1 children - " +
                                           short1.id.ToString()));
    PresetData notHost = PluginSingle();
    // The id text is saved once because the refused calls below must leave the id, and so the
    // logged text, the same.
    const std::string singleText = notHost.id.ToString();
    EXPECT_FALSE(notHost.ConvertSonariumSlotToPluginSingle(1, false));
    EXPECT_TRUE(log->HasLocatedMessage("preset", CLog::kError, "ConvertSonariumSlotToPluginSingle",
                                       "Can convert ONLY sonarium - " + singleText));
    // Slots above 2 are logged as an error, whereas slot 0 is logged as information; both leave
    // the preset unchanged.
    EXPECT_FALSE(notHost.ConvertPresetToSonariumSlot(3, 1));
    EXPECT_TRUE(log->HasLocatedMessage("preset", CLog::kError, "ConvertPresetToSonariumSlot",
                                       "Cannot convert on slot bigger than 2 (sonarium slots nb)" + singleText));
    EXPECT_FALSE(notHost.ConvertPresetToSonariumSlot(0, 1));
    EXPECT_TRUE(log->HasMessage("preset", CLog::kInfo, "Cannot load a preset on slot 0 " + singleText));
    EXPECT_FALSE(notHost.IsDifferentFrom(PluginSingle()));
}

TEST(PresetSonariumSlots, ReplaceSlot)
{
    auto log = Capture("slots_replace.conf");
    PresetData multi = HostMulti();
    // A value with no counterpart in the source. It must disappear, which shows that the slot is
    // cleared before the new values are copied in.
    multi.paramValues["_Slot1_Gone"] = 1.0f;
    PresetData source = PluginSingle();
    ASSERT_TRUE(multi.ReplaceSonariumSlotWithPluginSingle(source, 1));
    EXPECT_EQ(multi.paramValues.count("_Slot1_Gone"), 0u);
    EXPECT_EQ(multi.paramValues.at("_Slot1_Volume"), 0.5f);
    EXPECT_EQ(multi.paramValues.at("_Slot2_Cutoff"), 0.3f);
    EXPECT_EQ(multi.paramValues.count("FX1_SELECTOR") + multi.paramValues.count("__Macro1"), 2u);
    EXPECT_EQ(multi.textValues.at("_Slot1___HW_Mapped__0"), Id(5));
    EXPECT_EQ(multi.parts[0], source.id);
    EXPECT_EQ(multi.partParts[0], source.parts);
    EXPECT_EQ(multi.id.instVersionPart1, "1.2.0");
    EXPECT_EQ(multi.id.instrumentVersion, "5");
    // Unlike wrapping, replacement applies no shift: id 5 stays 5 in slot 2, where
    // ConvertPresetToSonariumSlot would store 25.
    ASSERT_TRUE(multi.ReplaceSonariumSlotWithPluginSingle(source, 2));
    EXPECT_EQ(multi.textValues.at("_Slot2___HW_Mapped__0"), Id(5)); // copied unchanged

    const PresetData before = HostMulti();
    PresetData target = before;
    // This source is itself a container and so not acceptable, yet slots 0 and 3 are reported
    // first. The slot number is therefore checked before the source.
    PresetData hostSource = HostMulti();
    const auto refusedWith = [&](const std::string& text) {
        return log->HasLocatedMessage("preset", CLog::kError, "ReplaceSonariumSlotWithPluginSingle", text);
    };
    EXPECT_FALSE(target.ReplaceSonariumSlotWithPluginSingle(hostSource, 0));
    EXPECT_TRUE(log->HasMessage("preset", CLog::kInfo, "Cannot load a preset on slot 0 " + before.id.ToString()));
    EXPECT_FALSE(target.ReplaceSonariumSlotWithPluginSingle(hostSource, 3));
    EXPECT_TRUE(refusedWith("Cannot convert on slot bigger than 2 (sonarium slots nb)" + before.id.ToString()));
    EXPECT_FALSE(target.ReplaceSonariumSlotWithPluginSingle(hostSource, 1));
    EXPECT_TRUE(refusedWith("Must replace an sonarium slot with a single instrument preset data source." +
                            before.id.ToString()));
    // The source is valid from here on, so the refusal comes from the target's mode. The mode is
    // restored later, before the target is compared with its copy.
    target.id.mode = 0;
    EXPECT_FALSE(target.ReplaceSonariumSlotWithPluginSingle(source, 1));
    EXPECT_TRUE(refusedWith("Sonarium presets must have eMode_Multi." + target.id.ToString()));
    PresetData notHost = PluginSingle();
    EXPECT_FALSE(notHost.ReplaceSonariumSlotWithPluginSingle(source, 1));
    EXPECT_TRUE(refusedWith("Cannot replace a slot in a preset that is not an sonarium preset." + notHost.id.ToString()));
    target.id.mode = 1;
    EXPECT_FALSE(target.IsDifferentFrom(before));
}

TEST(PresetMacros, RemoveMacros)
{
    auto log = Capture("macros_remove.conf");
    PresetData single(PresetDataId("P", "N", "", ""));
    single.id.instrumentId = 73;
    // The names sit on both sides of a limit: Macro2_Amount36 counts as a macro parameter and is
    // removed, while Macro1_Amount37 is past the last number and stays.
    single.paramValues = {{"__Macro1", 0.1f}, {"Macro2_Amount36", 0.2f}, {"Macro3_Env4_PointY32", 0.3f},
                          {"Macro4_Env1_LastActivePointIndex", 0.4f}, {"Volume", 0.5f}, {"Macro1_Amount37", 0.6f}};
    // The mapping names have a limit too: "__HW_Mapped__19" and "__Mapped__0" are removed,
    // "__Mapped__20" is kept.
    single.textValues = {{"__Macro4_Name", "x"}, {"Macro1_Mapped1", Id(3)}, {"__HW_Mapped__19", Id(1)},
                         {"__Mapped__0", Id(2)}, {"__Mapped__20", Id(2)}, {"Text", "t"}};
    ASSERT_TRUE(single.RemoveMacrosParameters(0));
    EXPECT_EQ(single.paramValues, (std::map<std::string, float>{{"Volume", 0.5f}, {"Macro1_Amount37", 0.6f}}));
    EXPECT_EQ(single.textValues, (std::map<std::string, std::string>{{"__Mapped__20", Id(2)}, {"Text", "t"}}));
    // The result tells whether something was removed, so a second pass returns false. Index 4 also
    // returns false, but with an error, since the four macros are indexed 0 to 3.
    EXPECT_FALSE(single.RemoveMacrosParameters(0));
    EXPECT_FALSE(single.RemoveMacrosParameters(0, 4));
    EXPECT_TRUE(log->HasLocatedMessage("preset", CLog::kError, "RemoveMacrosParameters", "Cannot remove macro at index 4"));

    PresetData multi = HostMulti();
    multi.paramValues["_Slot1___Macro3"] = 1.0f;
    multi.paramValues["_Slot1___Macro2"] = 1.0f;
    multi.textValues["_Slot1_Macro3_Mapped2"] = Id(1);
    multi.textValues["_Slot1___HW_Mapped__0"] = Id(1);
    // Index 2 means Macro3, looked up under the "_Slot1_" prefix. Removing one macro leaves the
    // other macros and the slot's "__HW_Mapped__" entries in place; those go when all macros are
    // removed.
    ASSERT_TRUE(multi.RemoveMacrosParameters(1, 2));
    EXPECT_EQ(multi.paramValues.count("_Slot1___Macro3") + multi.textValues.count("_Slot1_Macro3_Mapped2"), 0u);
    EXPECT_EQ(multi.paramValues.count("_Slot1___Macro2") + multi.textValues.count("_Slot1___HW_Mapped__0"), 2u);
}

TEST(PresetMacros, NamesStateAndMappings)
{
    PresetData multi = HostMulti(0);
    // Slot 1 is emptied in both the header and parts, so the main instrument is in slot 2 and the
    // default names are written under the "_Slot2_" prefix.
    multi.id.instrumentPart1 = 0;
    multi.parts[0].instrumentId = 0; // main part: slot 2
    ASSERT_TRUE(multi.SetDefaultMacroNames());
    EXPECT_EQ(multi.textValues.at("_Slot2___Macro1_Name"), "Brightness");
    EXPECT_EQ(multi.textValues.at("_Slot2___Macro4_Name"), "Movement");
    multi.SetDefaultMacroNames(4);
    multi.SetDefaultMacroNames(1);
    EXPECT_EQ(multi.textValues.count("__Macro2_Name"), 0u);

    PresetData single(PresetDataId("P", "N", "", ""));
    single.id.instrumentId = 73;
    // Names in odd letter case are brought to their usual spelling. That is more than capitalising
    // the first letter, as "fX" must become "FX"; an empty name stays empty.
    single.textValues = {{"__Macro1_Name", "BRIGHTNESS"}, {"__Macro2_Name", "fX"}, {"__Macro3_Name", ""},
                         {"__Macro4_Name", "tIME"}, {"a__STATE__RESERVED__b", "s"}, {"Macro4_Mapped36", Id(1)},
                         {"_Slot1_Macro1_Mapped1", Id(1)}};
    ASSERT_TRUE(single.NormalizeMacroNames());
    EXPECT_EQ(single.textValues.at("__Macro1_Name"), "Brightness");
    EXPECT_EQ(single.textValues.at("__Macro2_Name"), "FX");
    EXPECT_EQ(single.textValues.at("__Macro3_Name"), "");
    EXPECT_EQ(single.textValues.at("__Macro4_Name"), "Time");
    // The reserved marker is found in the middle of a key, with text before and after it. A second
    // call finds nothing and returns false.
    EXPECT_TRUE(single.RemoveReservedStateValues());
    EXPECT_FALSE(single.RemoveReservedStateValues());
    // Without a slot prefix in the search, "Macro4_Mapped36" goes and the entry under "_Slot1_"
    // stays.
    EXPECT_TRUE(single.RemoveMacroMappings());
    EXPECT_FALSE(single.RemoveMacroMappings());
    EXPECT_EQ(single.textValues.count("_Slot1_Macro1_Mapped1"), 1u);
}

TEST(PresetMacros, MappedIdEditor)
{
    // The top bit marks an id that is already relative. -1 has that bit set as well, so it has to
    // be told apart from flagged ids.
    constexpr std::int32_t kFlag = static_cast<std::int32_t>(0x80000000u);
    PresetData preset(PresetDataId("P", "N", "", ""));
    preset.textValues = {{"__Mapped__0", Id(110)}, {"__Mapped__1", Id(107)}, {"__Mapped__2", Id(133)},
                         {"__Mapped__3", Id(-1)}, {"__Mapped__4", Id(kFlag | 110)}, {"__Mapped__5", "ab"},
                         {"_Slot1___Mapped__0", Id(110)}};
    // An unflagged id in the range becomes its distance from the start plus the flag: 110 - 108 =
    // 2. 107 and 133 lie just outside, and the flagged 110 is skipped, so an id is not rebased
    // twice. The empty prefix leaves slot entries alone.
    MappedIdEditor(preset, "").RebaseMappedIds(108, 132);
    EXPECT_EQ(preset.textValues.at("__Mapped__0"), Id(kFlag | 2));
    EXPECT_EQ(preset.textValues.at("__Mapped__1"), Id(107));
    EXPECT_EQ(preset.textValues.at("__Mapped__2"), Id(133));
    EXPECT_EQ(preset.textValues.at("__Mapped__3"), Id(-1));
    EXPECT_EQ(preset.textValues.at("__Mapped__4"), Id(kFlag | 110));
    EXPECT_EQ(preset.textValues.at("__Mapped__5"), "ab");
    EXPECT_EQ(preset.textValues.at("_Slot1___Mapped__0"), Id(110));

    preset.textValues = {{"_Slot2_Macro1_Mapped1", Id(15)}, {"_Slot2_Macro1_Mapped2", Id(19)},
                         {"_Slot2_Macro1_Mapped3", Id(5)}, {"_Slot2_Macro1_Mapped36", Id(-1)},
                         {"_Slot2_Macro1_Mapped37", Id(15)}};
    MappedIdEditor slot2(preset, "_Slot2_");
    // The thresholds and shifts are applied in turn to the running value. 15 passes 10 and becomes
    // 16; 19 becomes 20, which now reaches the second threshold and gains 2 more, giving 22. 5 is
    // below both, -1 stays unset, and entry 37 is past the last macro mapping.
    slot2.ShiftMacroMappedIds("Macro1", {10, 20}, {1, 2});
    EXPECT_EQ(preset.textValues.at("_Slot2_Macro1_Mapped1"), Id(16));
    EXPECT_EQ(preset.textValues.at("_Slot2_Macro1_Mapped2"), Id(22));
    EXPECT_EQ(preset.textValues.at("_Slot2_Macro1_Mapped3"), Id(5));
    EXPECT_EQ(preset.textValues.at("_Slot2_Macro1_Mapped36"), Id(-1));
    EXPECT_EQ(preset.textValues.at("_Slot2_Macro1_Mapped37"), Id(15));
    slot2.ShiftMacroMappedIds("Macro1", {10}, {1, 2}); // lengths differ: nothing
    EXPECT_EQ(preset.textValues.at("_Slot2_Macro1_Mapped1"), Id(16));

    preset.textValues = {{"Macro3_Mapped1", Id(kFlag | 10514)}, {"Macro3_Mapped2", Id(kFlag | 10516)},
                         {"Macro3_Mapped3", Id(10514)}, {"Macro3_Mapped4", Id(kFlag | 99)}};
    std::vector<std::uint32_t> ids{10514, 10516};
    // Listed ids keep their spacing from the first one and restart at 6: 10514 becomes 6, and
    // 10516 becomes 8, not 7. Just flagged ids that are in the list change, so the plain 10514 and
    // the flagged 99 stay. The call takes over the vector, which is empty afterwards.
    MappedIdEditor(preset, "").RemapMacroMappedIds("Macro3", std::move(ids), 6);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(preset.textValues.at("Macro3_Mapped1"), Id(kFlag | 6));
    EXPECT_EQ(preset.textValues.at("Macro3_Mapped2"), Id(kFlag | 8));
    EXPECT_EQ(preset.textValues.at("Macro3_Mapped3"), Id(10514));
    EXPECT_EQ(preset.textValues.at("Macro3_Mapped4"), Id(kFlag | 99));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
