/*
 * Cross-checks the preset writer against Boost.Serialization: what our code writes is read with
 * Boost's own text_iarchive into mirror types, and the result is compared with the record. This
 * catches a format error that our writer and reader share, which a round trip through both would
 * hide.
 */
#include "jucecorvanelib/src/Preset/PresetData.h"

#include "helpers/BoostPresetMirror.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Corvane::JuceCorvaneLib;

namespace
{
// The archive keeps a reference to the stream, so the stream is declared first and outlives it.
// Boost reports a malformed header or value by an exception, which fails the test.
template <typename Mirror> Mirror ReadWithBoost(const std::string& text)
{
    std::istringstream in(text);
    boost::archive::text_iarchive archive(in);
    Mirror mirror;
    archive >> mirror;
    return mirror;
}

// Variant 0 leaves nearly everything at its default and so covers empty lists and maps. Variant 1
// fills them, with blanks, line ends, a NUL and empty strings in the texts.
PresetData SampleVariant(int variant)
{
    PresetData preset;
    preset.id.name = "Grand";
    preset.id.pack = "Main";
    preset.id.instrumentId = 16;
    if (variant == 0)
        return preset;
    preset.id.soundDesigner = "Designer with blanks";
    preset.id.legacyCharacteristics = {"Warm", "", "Dark"};
    preset.id.isFactory = true;
    preset.id.comment = "two\nlines";
    preset.id.timeLastSave = 1700000000;
    preset.id.flag1 = 200;
    preset.id.mode = 1;
    preset.id.instrumentVariation = 3;
    preset.id.productIds = {7, -8};
    preset.id.metadata = {{"Free", "f"}};
    preset.id.type = "Rivoz";
    preset.id.characteristics = {{"Styles", {"Warm", "Soft"}}};
    preset.id.instrumentPart1 = 73;
    preset.parts = {PresetDataId("P1", "N1", "T1", "S1"), PresetDataId("P2", "N2", "", "")};
    preset.partParts = {{PresetDataId("Q", "R", "S", "T")}, {}};
    preset.paramValues = {{"a", 0.5f}, {"b", 0.33333334f}, {"c", 1e-05f}, {"d", -123456.7f}};
    preset.textValues = {{"s", "x y"}, {"z", std::string("a\0\nb", 4)}};
    return preset;
}
} // namespace

TEST(PresetArchiveBoostCrossCheck, BoostReadsWhatWeWrite)
{
    for (int variant : {0, 1})
    {
        PresetData preset = SampleVariant(variant);
        std::ostringstream out;
        // Must run before the mirror is built, because it folds characteristics and part numbers
        // into preset.id.metadata.
        preset.WriteToStream(out);
        // The mirror of the record as written (metadata folded by the writer).
        const PresetMirror::Preset expected = PresetMirror::FromRecord(preset);
        const PresetMirror::Preset read = ReadWithBoost<PresetMirror::Preset>(out.str());
        EXPECT_TRUE(read == expected) << out.str();
        if (variant == 1)
        {
            EXPECT_EQ(read.id.metadata.at("Characteristics"), "Styles,Warm|Soft;");
        }
    }
}

TEST(PresetArchiveBoostCrossCheck, SideFileAndAdditionalFiles)
{
    std::ostringstream side;
    PresetDataFactoryModified{true}.WriteToStream(side);
    EXPECT_TRUE(ReadWithBoost<PresetMirror::FactoryModified>(side.str()).isFavorite);

    std::ostringstream files;
    // The explicit length keeps the bytes after the leading NUL.
    WriteFilesToStream(files, {{"dir\\a.txt", "hello"}, {"b.bin", std::string("\0 \n", 3)}});
    const auto read = ReadWithBoost<std::vector<PresetMirror::File>>(files.str());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].path, "dir/a.txt");
    EXPECT_EQ(read[0].content, "hello");
    EXPECT_EQ(read[1].content, std::string("\0 \n", 3));
}
