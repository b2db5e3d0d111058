#pragma once

// The icon glyphs of the GUI: private-use code points of the icon font "Corvane.ttf", which the
// build writes from Font Awesome (tools/iconfont/make-icon-font.py lists the glyph behind each
// code point: a new icon needs a row there).

#include "jucecorvanelib/src/graphics/ALookAndFeel.h"

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace Corvane::JuceCorvaneLib::Glyphs
{

/// The icon font that holds these glyphs.
inline constexpr const char* kIconFontName = BaseLookAndFeel::kSymbolFontName;

inline constexpr char32_t kClose = 0xE905;
inline constexpr char32_t kSave = 0xEA1C;
inline constexpr char32_t kDelete = 0xEA0A;
inline constexpr char32_t kInformation = 0xE90E;
inline constexpr char32_t kDropDown = 0xE908;
inline constexpr char32_t kArrow = 0xEA4A;
inline constexpr char32_t kFeatured = 0xE900;
inline constexpr char32_t kLiked = 0xEAAD;
inline constexpr char32_t kNotLiked = 0xEAAC;
/// Renaming, and the envelope editors' drawing-tool cursor.
inline constexpr char32_t kPencil = 0xE9FE;
inline constexpr char32_t kExport = 0xEA1A;
inline constexpr char32_t kImportImage = 0xEA1B;
inline constexpr char32_t kAdd = 0xEB2B;
/// The new-bank popup's title icon.
inline constexpr char32_t kNewBank = 0xEA12;
/// The envelope editors' range-selection cursor.
inline constexpr char32_t kRangeSelection = 0xE9F1;
/// The highlight containers' edit toggle.
inline constexpr char32_t kHighlightEdit = 0xE97D;

/// The sample browsers' rows: a sample file, a folder, a user bank (an open folder), and the
/// explorer's closed and open folder marks.
inline constexpr char32_t kSampleFile = 0xEA16;
inline constexpr char32_t kFolder = 0xE9F2;
inline constexpr char32_t kUserBank = 0xEA82;
inline constexpr char32_t kFolderClosed = 0xEA48;
inline constexpr char32_t kFolderOpened = 0xEA46;

/// The UTF-8 text of `codePoint`, ready for a label's text.
std::string GlyphText(char32_t codePoint);

/// The icon font from the font cache; without its file (logged once) the default font, in which
/// the glyphs draw nothing meaningful but the widget still works.
juce::Font IconFont();

} // namespace Corvane::JuceCorvaneLib::Glyphs
