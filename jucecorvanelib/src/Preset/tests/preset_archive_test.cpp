/*
 * Checks the text format of preset archives from both sides: the bytes the writer produces are
 * compared with strings spelled out by hand, and the reader is fed hand-built archives of older
 * versions, damaged headers and odd metadata. The tests go through two small helpers that turn a
 * PresetData into a string and back, so a round trip is Read(Write(preset)). Writing also changes
 * the record it is given, so some tests write a copy and compare with that copy afterwards. The
 * locale test replaces process-wide state and puts it back before it compares results.
 */
#include "basictools/common/CException.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Preset/PresetArchive.h"

#include "helpers/ArchiveFixture.h"
#include "helpers/OldPresetArchives.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

using namespace Corvane::JuceCorvaneLib;

namespace
{
// Takes a non-const reference because WriteToStream normalises the record in place: a NaN
// parameter, for example, is 0 in the caller's record afterwards. A caller that needs the earlier
// values must keep its own copy.
std::string Write(PresetData& preset)
{
    std::ostringstream out(std::ios::binary);
    preset.WriteToStream(out);
    return out.str();
}

// Starts from a default record, so a member the archive does not carry shows its default in the
// result. Exceptions from the reader pass through to the test.
PresetData Read(const std::string& text)
{
    std::istringstream in(text, std::ios::binary);
    PresetData preset;
    preset.ReadFromStream(in);
    return preset;
}

// Turns a refusal into its message. An archive that is accepted gives "no error", so a test that
// expects a message fails with a readable text.
std::string ReadError(const std::string& text)
{
    try
    {
        Read(text);
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return "no error";
}

PresetData Grand()
{
    PresetData preset;
    preset.id.name = "Grand";
    preset.id.pack = "Main";
    preset.id.instrumentId = 16;
    return preset;
}

// The archive up to the end of the empty parts list. 22 is the length of the signature text, 10
// the library version, and the two pairs 0 7 are the preambles of the preset and its identity,
// both at class version 7. A string is its length, a blank and its bytes, as in 5 Grand; an empty
// one is a 0 followed by nothing, which leaves two blanks in a row. The last 7 is the item version
// of the parts list.
const std::string kWorkedBeginning =
    "22 serialization::archive 10 0 7 0 7 5 Grand 4 Main 16 0  7 Unknown 0 0 0 0 0 0 0  0 0  0 0 0 0 -1 0 0 0 0 0  "
    "0 0 0 0 0 0 0 7";

} // namespace

// ---- Golden bytes -------------------------------------------------------------------------------

TEST(PresetArchiveGolden, WorkedExampleByteForByte)
{
    PresetData preset = Grand();
    // Ten zeros follow. partParts and paramValues take four each: two for the preamble, then count
    // and item version. textValues takes two, because its map type already had its preamble at
    // metadata.
    EXPECT_EQ(Write(preset), kWorkedBeginning + " 0 0 0 0 0 0 0 0 0 0\n");
}

TEST(PresetArchiveGolden, FloatsNonFiniteValuesAndTextValuesAfterEmptyMetadata)
{
    PresetData preset = Grand();
    preset.paramValues = {{"a", 0.5f},
                          {"b", 0.33333334f},
                          {"c", 1e-05f},
                          {"d", std::numeric_limits<float>::quiet_NaN()},
                          {"e", std::numeric_limits<float>::infinity()}};
    // The length is passed because the literal holds a NUL, which would otherwise end the string
    // after "a".
    preset.textValues = {{"n", "l1\nl2"}, {"s", "x y"}, {"z", std::string("a\0b", 3)}};
    // The pair preamble 0 0 stands before the first pair of a type and not before later ones.
    // Metadata is empty here, so textValues holds the first string pair and carries it: 3 0 0 0 is
    // count 3, item version 0, preamble 0 0. NaN and infinity are written as 0.
    const std::string expected = kWorkedBeginning +
                                 " 0 0 0 0"                                                     // partParts
                                 " 0 0 5 0 0 0 1 a 0.5 1 b 0.33333334 1 c 1e-05 1 d 0 1 e 0"  // paramValues
                                 " 3 0 0 0 1 n 5 l1\nl2 1 s 3 x y 1 z 3 " +
                                 std::string("a\0b", 3) + "\n";
    EXPECT_EQ(Write(preset), expected);
    // Writing repairs the caller's record too.
    EXPECT_EQ(preset.paramValues["d"], 0.0f);
    EXPECT_EQ(preset.paramValues["e"], 0.0f);
}

TEST(PresetArchiveGolden, EmptyNameAndPairPreambleOnlyOncePerType)
{
    PresetData preset;
    preset.id.metadata["K"] = "V";
    preset.textValues["T"] = "U";
    const std::string text = Write(preset);
    // With position 0, rfind can match at the start of the text alone, so this is a prefix test.
    // After the preambles come an empty name, an empty pack and instrument id 0.
    EXPECT_EQ(text.rfind("22 serialization::archive 10 0 7 0 7 0  0  0 ", 0), 0u) << text;
    // metadata carries the pair preamble; textValues of the same map type carries none.
    EXPECT_NE(text.find(" 0 0 1 0 0 0 1 K 1 V "), std::string::npos) << text;
    // Count 1, item version 0, then the pair at once, with no 0 0 in between.
    EXPECT_NE(text.find(" 1 0 1 T 1 U\n"), std::string::npos) << text;
    EXPECT_EQ(Read(text).id.name, "");
}

TEST(PresetArchiveGolden, SideFileAndAdditionalFiles)
{
    std::ostringstream side;
    PresetDataFactoryModified favourite{true};
    favourite.WriteToStream(side);
    // The tail 0 7 1 is the preamble at version 7 and the flag itself.
    EXPECT_EQ(side.str(), "22 serialization::archive 10 0 7 1\n");
    std::istringstream sideIn(side.str());
    PresetDataFactoryModified read;
    read.ReadFromStream(sideIn);
    EXPECT_TRUE(read.isFavorite);

    std::ostringstream files;
    WriteFilesToStream(files, {{"a\\b.txt", "hi"}, {"c.bin", std::string("\0\n", 2)}});
    // 0 0 is the preamble of the list, 2 the count, 1 the item version, and 0 1 the preamble of
    // the entry type, given once before the first entry. The backslash in the path is written as a
    // slash.
    EXPECT_EQ(files.str(), "22 serialization::archive 10 0 0 2 1 0 1 7 a/b.txt 2 hi 5 c.bin 2 " +
                               std::string("\0\n", 2) + "\n");
    std::istringstream filesIn(files.str());
    // The list starts with an entry to show that reading replaces its content: two entries come
    // back, not three.
    std::vector<FileToImport> back{{"old", "old"}};
    ReadFilesFromStream(filesIn, back);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].path, std::filesystem::path("a/b.txt"));
    EXPECT_EQ(back[0].content, "hi");
    EXPECT_EQ(back[1].content, std::string("\0\n", 2));

    std::ostringstream bad;
    // The byte 0xFF cannot occur in UTF-8, and the writer refuses such a path instead of replacing
    // the byte.
    EXPECT_THROW(WriteFilesToStream(bad, {{std::string("\xff.txt"), ""}}), Corvane::CException);
}

// ---- Reader fixtures ------------------------------------------------------------------------------

TEST(PresetArchiveReader, OldIdentityVersions)
{
    struct Case
    {
        unsigned presetVersion, idVersion, library;
        std::uint64_t sampleDuration;
        std::string key, value;
    };
    // Library versions 3 and 2 have lists with a count but no item version, so a reader that
    // ignored the library version would be off by one number after the first list. Identity
    // version 6 appears with and without a sample duration.
    const Case cases[] = {
        {2, 1, 10, 0, "", ""}, {2, 2, 10, 0, "", ""}, {3, 3, 10, 0, "", ""}, {3, 4, 10, 0, "", ""},
        {3, 5, 10, 0, "", ""}, {3, 6, 10, 48000, "", ""}, {3, 6, 10, 0, "", ""},
        {7, 7, 10, 0, "Type", "Lead"}, {8, 8, 10, 0, "PlaylistPreset", "3"}, {9, 9, 10, 0, "PlaylistPreset", "3"},
        {7, 7, 3, 0, "Type", "Lead"}, {9, 9, 2, 0, "PlaylistPreset", "3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("preset v" + std::to_string(c.presetVersion) + " id v" + std::to_string(c.idVersion) +
                     " library " + std::to_string(c.library));
        const std::string text = PresetArchive(c.presetVersion, c.idVersion, c.library, c.sampleDuration, c.key, c.value);
        const PresetData preset = Read(text);
        const PresetDataId& id = preset.id;
        const unsigned v = c.idVersion;
        EXPECT_EQ(id.name, "Grand");
        EXPECT_EQ(id.pack, "Main");
        EXPECT_EQ(id.instrumentId, 16);
        EXPECT_EQ(id.soundDesigner, "Ann");
        EXPECT_EQ(id.legacyType, "Bass");
        EXPECT_EQ(id.legacyCharacteristics, std::vector<std::string>{"Warm"});
        EXPECT_TRUE(id.isFactory);
        EXPECT_EQ(id.timeLastSave, 123u);
        EXPECT_EQ(id.instrumentVersion, "1.2.3");
        // Members that came with a later identity version keep their defaults when an older one is
        // read: 0 for flags and mode, -1 for the variation.
        EXPECT_EQ(id.flag1, v >= 2 ? 7 : 0);
        EXPECT_EQ(id.flag3, v >= 2 ? 9 : 0);
        EXPECT_EQ(id.mode, v >= 2 ? 5 : 0);
        EXPECT_EQ(id.instrumentVariation, v >= 4 ? 2 : -1);
        EXPECT_EQ(id.productIds, v >= 5 ? std::vector<std::int32_t>{42} : std::vector<std::int32_t>{});
        EXPECT_EQ(id.extraText, v >= 5 ? "xx" : "");
        if (v == 6 && c.sampleDuration != 0)
        {
            // Version 6 holds the duration as a number, and the reader turns it into a metadata
            // text. A duration of 0 adds no key, which the next branch checks.
            EXPECT_EQ(id.metadata, (std::map<std::string, std::string>{{"SampleDuration", "48000"}}));
        }
        else if (v < 7)
        {
            EXPECT_TRUE(id.metadata.empty());
        }
        EXPECT_EQ(id.type, c.key == "Type" ? "Lead" : "");
        // In version 9 the number at the end of the identity, 4, wins over the metadata text "3".
        // Version 8 has no such number, so the metadata decides.
        EXPECT_EQ(id.playlistPreset, v == 9 ? 4 : (v == 8 ? 3 : 0));
        EXPECT_EQ(preset.paramValues, (std::map<std::string, float>{{"p", 0.25f}}));
    }
}

TEST(PresetArchiveReader, VersionZeroHeadAndTextValues)
{
    struct Case
    {
        int headMode, expectedMode;
        int isFactory;
        const char* pack;
    };
    // A mode of 5 comes back as 1, while -1 stays -1. A version 0 identity has no pack, so the
    // factory flag chooses between "User" and "Factory".
    for (const Case& c : {Case{5, 1, 0, "User"}, Case{-1, -1, 1, "Factory"}, Case{1, 1, 0, "User"}})
    {
        ArchiveFixture a;
        // The head holds flag2 before flag1: 3 goes to flag2, 4 to flag1 and 200 to flag3. The
        // mode follows, then a number the test does not look at.
        a.Preamble(0).Num(3).Num(4).Num(200).Num(c.headMode).Num(1);
        a.Preamble(0).Text("Old").Text("Bob").Text("Bass").Num(c.isFactory);
        a.Preamble(0).Num(0).Num(7);                               // parts
        a.Preamble(0).Num(1).Num(0).Preamble(0).Text("p").Raw("0.25"); // paramValues
        // Texts that begin with a number move to paramValues: "a" becomes 0.5, and " 2x" becomes 2
        // and replaces the 0.25 stored for "p". "abc" is no number, so "b" stays a text value. The
        // map has its own preamble here because a version 0 identity holds no metadata map before
        // it.
        a.Preamble(0).Num(3).Num(0).Preamble(0).Text("a").Text("0.5").Text("b").Text("abc").Text("p").Text(" 2x");
        const PresetData preset = Read(a.Str());
        EXPECT_EQ(preset.id.mode, c.expectedMode);
        EXPECT_EQ(preset.id.flag2, 3);
        EXPECT_EQ(preset.id.flag1, 4);
        EXPECT_EQ(preset.id.flag3, 200);
        EXPECT_EQ(preset.id.pack, c.pack);
        EXPECT_EQ(preset.id.instrumentId, 0);
        EXPECT_EQ(preset.id.soundDesigner, "Bob");
        EXPECT_EQ(preset.paramValues, (std::map<std::string, float>{{"a", 0.5f}, {"p", 2.0f}}));
        EXPECT_EQ(preset.textValues, (std::map<std::string, std::string>{{"b", "abc"}}));
    }
}

TEST(PresetArchiveReader, RefusalsWithTheirMessages)
{
    struct Case
    {
        std::string text, message;
    };
    std::string idVersion10 = PresetArchive(7, 7);
    // Offset 7 in the match is the second 7, the identity version. The preset version at offset 3
    // stays 7, so the reader gets as far as the identity.
    idVersion10.replace(idVersion10.find(" 0 7 0 7 ") + 7, 1, "10");
    std::string library11 = PresetArchive(7, 7);
    // The first 10 between blanks is the library version in the header.
    library11.replace(library11.find(" 10 "), 4, " 11 ");
    std::string signature = PresetArchive(7, 7);
    // The replacement is as long as the text it replaces, so the length prefix 22 still fits and
    // the signature text itself is what gets refused.
    signature.replace(signature.find("archive"), 7, "archivX");
    const Case cases[] = {
        {PresetArchive(10, 7), "PresetData version 10 is too high. Can't read preset."},
        {idVersion10, "PresetDataId version 10 is too high. Can't read preset."},
        {library11, "archive library version 11 is not supported"},
        {signature, "invalid archive signature"},
        {PresetArchive(7, 7, 10, 0, "PlaylistPreset", "x1"), "\"PlaylistPreset\" is not a number"},
        {PresetArchive(7, 7, 10, 0, "HardwareVersion", "99999999999"), "out of the signed 32-bit range"},
    };
    for (const Case& c : cases)
    {
        const std::string error = ReadError(c.text);
        EXPECT_NE(error.find(c.message), std::string::npos)
            << "expected \"" << c.message << "\", got \"" << error << "\"";
    }
    // The two version messages stand at the start of the exception text.
    EXPECT_EQ(ReadError(PresetArchive(10, 7)).rfind("PresetData version 10 is too high. Can't read preset.", 0), 0u);
}

TEST(PresetArchiveReader, MetadataFoldingAndCharacteristicsText)
{
    struct Case
    {
        std::string text;
        std::map<std::string, std::vector<std::string>> expected;
    };
    // A semicolon ends a group, a comma separates its name from its values, and | separates the
    // values. Empty groups are skipped and a repeated name keeps its last values. Without a name,
    // the value text becomes the name: ",v1|v2;" gives a group "v1|v2" with no values.
    const Case cases[] = {
        {";;", {}},
        {"Mood,;", {{"Mood", {}}}},
        {"A,x|y,z;", {{"A", {"x", "y"}}}},
        {"Mood,;Timbre,Bright|Soft;", {{"Mood", {}}, {"Timbre", {"Bright", "Soft"}}}},
        {"A,x;A,y;", {{"A", {"y"}}}},
        {",v1|v2;", {{"v1|v2", {}}}},
    };
    for (const Case& c : cases)
    {
        const PresetData preset = Read(PresetArchive(7, 7, 10, 0, "Characteristics", c.text));
        EXPECT_EQ(preset.id.characteristics, c.expected) << c.text;
        // Unfolding the text into characteristics leaves the metadata entry as it was read.
        EXPECT_EQ(preset.id.metadata.at("Characteristics"), c.text);
    }
    // Leading blanks and trailing text around a metadata number are accepted.
    EXPECT_EQ(Read(PresetArchive(7, 7, 10, 0, "PlaylistPreset", " 12abc")).id.playlistPreset, 12);
    EXPECT_TRUE(Read(PresetArchive(7, 7, 10, 0, "OriginalFactory", "2")).id.originalFactory);
    EXPECT_FALSE(Read(PresetArchive(7, 7, 10, 0, "OriginalFactory", "0")).id.originalFactory);
}

TEST(PresetArchiveReader, IdentityOnlyAndConsecutiveArchives)
{
    PresetData first = Grand();
    first.paramValues["x"] = 1.0f;
    PresetData second = Grand();
    second.id.name = "Second";
    std::stringstream stream(std::ios::in | std::ios::out | std::ios::binary);
    first.WriteToStream(stream);
    second.WriteToStream(stream);
    // The reader must stop at the end of its own archive; if it read ahead, the second preset or
    // this text would be lost.
    stream << "tail";

    PresetData a, b;
    a.ReadFromStream(stream);
    b.ReadFromStream(stream);
    EXPECT_EQ(a.paramValues.at("x"), 1.0f);
    EXPECT_EQ(b.id.name, "Second");
    std::string rest;
    stream >> rest;
    EXPECT_EQ(rest, "tail");

    std::istringstream idOnly(Write(first));
    PresetData identity;
    // Takes the identity from a whole preset archive and leaves the parameters alone: "x" is in
    // the text but not in the result.
    PresetDataParseHelper(identity).ReadFromStream(idOnly);
    EXPECT_EQ(identity.id.name, "Grand");
    EXPECT_TRUE(identity.paramValues.empty());
    std::istringstream tooNew(PresetArchive(10, 7));
    EXPECT_THROW(PresetDataParseHelper(identity).ReadFromStream(tooNew), Corvane::CException);
    // The refused archive has not touched the identity read before it.
    EXPECT_EQ(identity.id.name, "Grand");
}

// ---- Round trip ---------------------------------------------------------------------------------

TEST(PresetArchiveRoundTrip, ArchivedMembersComeBackOthersReturnToDefaults)
{
    PresetData preset = Grand();
    PresetDataId& id = preset.id;
    id.soundDesigner = "Ann";
    id.legacyType = "Keys";
    id.fallbackType = "Other";
    id.legacyCharacteristics = {"Warm", ""};
    id.isFactory = true;
    id.isFavorite = true;
    id.comment = "line 1\nline 2";
    // The largest unsigned 64-bit value, which a signed or floating-point step on the way would
    // change.
    id.timeLastSave = 18446744073709551615ull;
    id.instrumentVersion = "3.3.4";
    id.instrumentVariation = 1;
    id.flag1 = 255;
    id.flag2 = 1;
    id.flag3 = 2;
    id.mode = 1;
    id.auxFlag0 = 1;
    id.auxText = "aux";
    id.auxFlag1 = id.auxFlag2 = true;
    id.productIds = {1, -2, 2147483647};
    id.extraText = "extra";
    id.metadata = {{"Tags", "t"}, {"Other", "o"}};
    id.playlistPreset = -3;
    id.hardwareVersion = 2;
    id.isInitPreset = 0;
    id.originalPackName = "OP";
    id.originalPresetName = "ON";
    id.originalFactory = true;
    id.instrumentPart1 = 73;
    id.instrumentPart2 = 16;
    id.instrumentPart1VariationIdx = 0;
    id.snVersionFirst = "1.0";
    id.snVersionLast = "2.0";
    id.instVersionPart2 = "9";
    id.artist = "Art";
    id.subtype = "Hybrid";
    id.type = "Rivoz";
    // Two things the text form cannot carry: the empty value after "Pop" is dropped, and the group
    // without a name comes back as "x|y" with no values.
    id.characteristics = {{"Genres", {"Pop", ""}}, {"", {"x", "y"}}};
    preset.parts = {PresetDataId("P1", "N1", "T1", "S1"), PresetDataId("P2", "N2", "T2", "S2")};
    preset.partParts = {{PresetDataId("Q", "R", "S", "T")}, {}};
    preset.paramValues = {{"a", -1.5f}, {"b", 3e-9f}, {"n", std::nanf("")}};
    preset.textValues = {{"__STATE__RESERVED__x", "blob with spaces"}};

    // The write changes copy, so preset and id keep the values to compare with. In copy the NaN of
    // "n" has become 0; a NaN would compare unequal even to itself.
    PresetData copy = preset;
    const PresetData back = Read(Write(copy));
    const PresetDataId& r = back.id;
    EXPECT_EQ(r.fallbackType, "Custom");
    EXPECT_EQ(r.auxFlag0, 0);
    EXPECT_EQ(r.auxText, "");
    EXPECT_FALSE(r.auxFlag1 || r.auxFlag2);
    EXPECT_EQ(r.legacyCharacteristics, id.legacyCharacteristics);
    EXPECT_EQ(r.comment, id.comment);
    EXPECT_EQ(r.timeLastSave, id.timeLastSave);
    EXPECT_EQ(r.flag1, 255);
    EXPECT_EQ(r.productIds, id.productIds);
    EXPECT_EQ(r.extraText, "extra");
    EXPECT_EQ(r.metadata.count("Tags"), 0u);
    EXPECT_EQ(r.metadata.at("Other"), "o");
    EXPECT_EQ(r.playlistPreset, 0);
    EXPECT_EQ(r.hardwareVersion, 2);
    EXPECT_EQ(r.isInitPreset, 0);
    EXPECT_EQ(r.originalPackName, "OP");
    EXPECT_EQ(r.originalPresetName, "ON");
    EXPECT_TRUE(r.originalFactory);
    EXPECT_EQ(r.instrumentPart1, 73);
    EXPECT_EQ(r.instVersionPart1, "");
    // Part 1 is in use (73), so its version key is present even though the version is empty.
    EXPECT_EQ(r.metadata.at("InstVersionPart1"), "");
    EXPECT_EQ(r.instrumentPart2, 16);
    EXPECT_EQ(r.instVersionPart2, "9");
    EXPECT_EQ(r.instrumentPart1VariationIdx, 0);
    EXPECT_EQ(r.instrumentPart2VariationIdx, -1);
    EXPECT_EQ(r.snVersionFirst, "1.0");
    EXPECT_EQ(r.snVersionLast, "2.0");
    EXPECT_EQ(r.artist, "Art");
    EXPECT_EQ(r.characteristics,
              (std::map<std::string, std::vector<std::string>>{{"Genres", {"Pop"}}, {"x|y", {}}}));
    // Apart from the characteristics the archive cannot carry, nothing differs.
    copy.id.characteristics = back.id.characteristics;
    EXPECT_FALSE(back.IsDifferentFrom(copy));
    ASSERT_EQ(back.parts.size(), 2u);
    EXPECT_EQ(back.parts[1].name, "N2");
    ASSERT_EQ(back.partParts.size(), 2u);
    EXPECT_EQ(back.partParts[0].at(0).pack, "Q");
    EXPECT_EQ(back.paramValues.at("n"), 0.0f);
    EXPECT_EQ(back.paramValues.at("b"), 3e-9f);
    EXPECT_EQ(back.textValues, preset.textValues);

    // Part 1 of 0 drops both of its keys.
    PresetData none = Grand();
    none.id.metadata = {{"InstrumentPart1", "5"}, {"InstVersionPart1", "v"}};
    // Called for its effect on the record: instrumentPart1 is 0 by default, and the writer brings
    // the metadata in line with that.
    Write(none);
    EXPECT_TRUE(none.id.metadata.empty());
}

TEST(PresetArchiveRoundTrip, FloatTextsKeepEightDigits)
{
    PresetData preset;
    // The map's size before the insertion is the key, so the values are named "0" to "6". Among
    // them are the largest float, one below the smallest normal float, and 16777216, which needs
    // eight digits.
    for (float value : {0.1f, 1.0f / 3.0f, 123456.79f, 1e-38f, 3.4028235e38f, -0.0f, 16777216.0f})
        preset.paramValues[std::to_string(preset.paramValues.size())] = value;
    const PresetData back = Read(Write(preset));
    // Eight digits do not identify every float exactly, so the tolerance is one part in ten
    // million of the value. For -0.0 it is zero, which still holds because 0 and -0 compare equal.
    for (const auto& [name, value] : preset.paramValues)
        EXPECT_NEAR(back.paramValues.at(name), value, std::fabs(value) * 1e-7f) << name;
}

// ---- Locale ---------------------------------------------------------------------------------------

namespace
{
// A stream with this facet writes 0.5 as "0,5" and 1234567 as "1.234.567", so a number formatted
// through the global locale would show in the bytes.
struct CommaDecimal : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Group sizes are character codes, so this is the octal escape for the value 3, not the digit.
    std::string do_grouping() const override { return "\3"; }
};
} // namespace

TEST(PresetArchiveLocale, CommaDecimalLocaleChangesNoByte)
{
    PresetData preset = Grand();
    preset.id.timeLastSave = 1234567890;
    preset.id.productIds = {1234567};
    preset.paramValues = {{"a", 0.5f}, {"b", 12345.678f}, {"c", 1e-05f}};
    PresetData reference = preset;
    const std::string classic = Write(reference);

    // Write and Read build their streams after this line and so pick up the new global locale. The
    // locale owns the facet and deletes it.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // Copied into a string because a later setlocale call may overwrite the buffer behind the
    // returned pointer.
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    // Covers conversions that go through the C library. Where this locale is not installed the
    // call changes nothing, and the C++ locale set above is still tested.
    std::setlocale(LC_ALL, "de_DE.utf8");
    PresetData localised = preset;
    const std::string written = Write(localised);
    const PresetData back = Read(classic);
    std::setlocale(LC_ALL, previousC.c_str());
    std::locale::global(previous);

    EXPECT_EQ(written, classic);
    EXPECT_EQ(back.paramValues, reference.paramValues);
    EXPECT_EQ(back.id.timeLastSave, 1234567890u);
    EXPECT_EQ(back.id.productIds, preset.id.productIds);
}
