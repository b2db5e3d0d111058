#include "jucecorvanelib/src/widgets/base/Glyphs.h"

#include <gtest/gtest.h>

#include <string>

namespace Corvane::JuceCorvaneLib
{
namespace
{

TEST(GlyphTable, MapsTheGuiCodePointsToTheIconFontAndPassesOthersThrough)
{
    struct Case
    {
        char32_t from;
        char32_t to;
        const char* utf8;
    };
    const Case cases[] = {
        {0xE905, 0xF00D, "\xEF\x80\x8D"}, {0xEA1C, 0xF0C7, "\xEF\x83\x87"}, {0xEA0A, 0xF1F8, "\xEF\x87\xB8"},
        {0xE90E, 0xF06A, "\xEF\x81\xAA"}, {0xE908, 0xF0D7, "\xEF\x83\x97"}, {0xE901, 0xE901, "\xEE\xA4\x81"},
        {0xEA4A, 0xF0DC, "\xEF\x83\x9C"},
        // the browser views' icons
        {0xE900, 0xF005, "\xEF\x80\x85"}, {0xEAAD, 0xF004, "\xEF\x80\x84"}, {0xEAAC, 0xF08A, "\xEF\x82\x8A"},
        {0xE9FE, 0xF040, "\xEF\x81\x80"}, {0xEA1A, 0xF093, "\xEF\x82\x93"}, {0xEA1B, 0xF03E, "\xEF\x80\xBE"},
        {0xEB2B, 0xF067, "\xEF\x81\xA7"},
        // the envelope editors' range cursor
        {0xE9F1, 0xF07E, "\xEF\x81\xBE"},
        // the sample browsers' rows
        {0xEA16, 0xF1C7, "\xEF\x87\x87"}, {0xE9F2, 0xF07B, "\xEF\x81\xBB"}, {0xEA82, 0xF114, "\xEF\x84\x94"},
        {0xEA48, 0xF0DA, "\xEF\x83\x9A"}, {0xEA46, 0xF0D7, "\xEF\x83\x97"},
        {U'A', U'A', "A"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Glyphs::MapGlyph(c.from), c.to) << std::hex << static_cast<unsigned>(c.from);
        EXPECT_EQ(Glyphs::GlyphText(c.from), c.utf8) << std::hex << static_cast<unsigned>(c.from);
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
