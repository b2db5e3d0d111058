#include "jucecorvanelib/src/widgets/base/Glyphs.h"

#include <juce_core/juce_core.h>

#include <utility>

namespace Corvane::JuceCorvaneLib::Glyphs
{

namespace
{

// private-use code point of the GUI -> code point in "fontawesome-webfont.ttf"
constexpr std::pair<char32_t, char32_t> kTable[] = {
    {kClose, 0xF00D},       // times
    {kSave, 0xF0C7},        // floppy disk
    {kDelete, 0xF1F8},      // trash
    {kInformation, 0xF06A}, // exclamation circle
    {kDropDown, 0xF0D7},    // caret down
    {kArrow, 0xF0DC},       // sort (up and down carets)
    {kFeatured, 0xF005},    // star
    {kLiked, 0xF004},       // heart
    {kNotLiked, 0xF08A},    // heart outline
    {kPencil, 0xF040},      // pencil: renaming, the envelope editors' drawing tool
    {kExport, 0xF093},      // upload
    {kImportImage, 0xF03E}, // picture
    {kAdd, 0xF067},         // plus
    {kNewBank, 0xF07B},     // folder
    {kRangeSelection, 0xF07E}, // arrows-h
    {kHighlightEdit, 0xF05B},  // crosshairs
    {kSampleFile, 0xF1C7},     // file-audio-o
    {kFolder, 0xF07B},         // folder
    {kUserBank, 0xF114},       // folder-o
    {kFolderClosed, 0xF0DA},   // caret-right
    {kFolderOpened, 0xF0D7},   // caret-down
};

} // namespace

char32_t MapGlyph(char32_t codePoint) noexcept
{
    for (const auto& [from, to] : kTable)
        if (from == codePoint)
            return to;
    return codePoint;
}

std::string GlyphText(char32_t codePoint)
{
    return juce::String::charToString(static_cast<juce::juce_wchar>(MapGlyph(codePoint))).toStdString();
}

} // namespace Corvane::JuceCorvaneLib::Glyphs
