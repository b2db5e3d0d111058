#include "jucecorvanelib/src/widgets/base/Glyphs.h"

#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "jucecorvanelib/src/graphics/tests/helpers/ShippedFonts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Corvane::JuceCorvaneLib
{
namespace
{

constexpr char32_t kEveryIcon[] = {
    Glyphs::kClose,   Glyphs::kSave,        Glyphs::kDelete,         Glyphs::kInformation,   Glyphs::kDropDown,
    Glyphs::kArrow,   Glyphs::kFeatured,    Glyphs::kLiked,          Glyphs::kNotLiked,      Glyphs::kPencil,
    Glyphs::kExport,  Glyphs::kImportImage, Glyphs::kAdd,            Glyphs::kNewBank,       Glyphs::kRangeSelection,
    Glyphs::kHighlightEdit, Glyphs::kSampleFile, Glyphs::kFolder,    Glyphs::kUserBank,      Glyphs::kFolderClosed,
    Glyphs::kFolderOpened,
};

TEST(GlyphTable, AGlyphsTextIsItsOwnCodePoint)
{
    EXPECT_EQ(Glyphs::GlyphText(Glyphs::kClose), "\xEE\xA4\x85");
    EXPECT_EQ(Glyphs::GlyphText(Glyphs::kLiked), "\xEE\xAA\xAD");
    EXPECT_EQ(Glyphs::GlyphText(U'A'), "A");
}

TEST(GlyphTable, TheShippedIconFontDrawsEveryIcon)
{
    const std::filesystem::path file =
        std::filesystem::path(TESSARO_BINARY_DIR) / "resources" / "fonts" / Glyphs::kIconFontName;
    if (!std::filesystem::exists(file))
    {
        GTEST_SKIP() << "the build wrote no icon font (python3-fonttools missing)";
    }
    TempTree tree;
    UseTreeWithShippedFonts(tree, true);
    const juce::Font font = Glyphs::IconFont();
    EXPECT_EQ(font.getTypefaceName(), "Corvane");
    EXPECT_EQ(AFont::GetInstance().GetFontName(font), Glyphs::kIconFontName);
    for (char32_t icon : kEveryIcon)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        font.getGlyphPositions(juce::String::charToString(static_cast<juce::juce_wchar>(icon)), glyphs, offsets);
        ASSERT_EQ(glyphs.size(), 1) << std::hex << static_cast<unsigned>(icon);
        juce::Path outline;
        font.getTypefacePtr()->getOutlineForGlyph(glyphs[0], outline);
        EXPECT_FALSE(outline.isEmpty()) << "no glyph at U+" << std::hex << static_cast<unsigned>(icon);
    }
}

TEST(GlyphTable, WithoutTheIconFontTheDefaultFontServes)
{
    TempTree tree;
    Resources::GetInstance().SetResourcesFolder(tree.Root());
    AFont::DestroyInstance(); // forget a font an earlier case loaded
    EXPECT_EQ(Glyphs::IconFont().getTypefaceName(), juce::Font().getTypefaceName());
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
