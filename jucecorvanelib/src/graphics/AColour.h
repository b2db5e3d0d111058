#pragma once

// The named theme colours every widget and the look-and-feel read, and the colour-expression
// syntax of the GUI XML: constants, "NAME/alpha", "mix(a,b,amount)", standard names and hex.

#include "basictools/common/Singleton.h"
#include "basictools/xml/XmlConstants.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Corvane::JuceCorvaneLib
{

/// The default colour of the curves, spectra and grids drawn on the analysers and screens.
inline constexpr juce::uint32 kCurveColourArgb = 0xFFFFE4C4u;

// Names of the theme colours (the look-and-feel description customises them by these names).
inline constexpr const char* kColourComboboxText = "combobox-text";
inline constexpr const char* kColourComboboxBg = "combobox-bg";
inline constexpr const char* kColourPopupmenuBg = "popupmenu-bg";
inline constexpr const char* kColourPopupmenuActiveBg = "popupmenu-active-bg";
inline constexpr const char* kColourPopupmenuText = "popupmenu-text";
inline constexpr const char* kColourPopupmenuActiveText = "popupmenu-active-text";
inline constexpr const char* kColourPopupmenuSeparator = "popupmenu-separator-color";
inline constexpr const char* kColourPopupmenuHeader = "popupmenu-header-color";
inline constexpr const char* kColourScrollbarBg = "scrollbar-bg";
inline constexpr const char* kColourScrollbarThumb = "scrollbar-thumb";
inline constexpr const char* kColourLabelPassive = "label-passive";
inline constexpr const char* kColourLabelActiveBlue = "label-active-blue";
inline constexpr const char* kColourLabelActiveOrange = "label-active-orange";
inline constexpr const char* kColourBgDarkblue = "bg-darkblue";
inline constexpr const char* kColourSparkDarkgrey = "spark-darkgrey";
inline constexpr const char* kColourSparkGrey = "spark-grey";
inline constexpr const char* kColourSparkBlue = "spark-blue";
inline constexpr const char* kColourScDefaultText = "sc-default-text";
inline constexpr const char* kColourScHover = "sc-hover";
inline constexpr const char* kColourWindowBg = "window-bg";
inline constexpr const char* kColourWindowTitleText = "window-title-text";
inline constexpr const char* kColourWindowTitleTextInactive = "window-title-text-inactive";
inline constexpr const char* kColourWindowTitleBg = "window-title-bg";

/// Longest colour expression ParseColour reads; GUI XML colours are short, and a long hostile
/// text would drive the backtracking "mix" match into deep recursion.
inline constexpr size_t kMaxColourExpressionLength = 1024;
/// Deepest nesting of "mix" expressions ParseColour follows.
inline constexpr int kMaxColourMixDepth = 16;

/// The process-wide table of named theme colours, seeded with the built-in values.
class AColour : public CSingleton<AColour>
{
public:
    /// The single table, created on first use.
    static AColour& Instance() { return GetInstance(); }

    /// The named colour; an unknown name logs an error on "gui" and gives opaque red.
    juce::Colour GetColour(const std::string& name) const;
    /// Replaces the value of an existing name; an unknown name throws "Colour <name> not defined.".
    void SetColour(const std::string& name, juce::Colour colour);

private:
    friend class CSingleton<AColour>;
    AColour();

    std::map<std::string, juce::Colour> mColours;
};

/// Standard colour names and hexadecimal codes ("#RRGGBB", "0xAARRGGBB", ...); empty when the
/// text is neither. "white" is accepted only exactly so written.
std::optional<juce::Colour> ParseColourString(std::string_view text);
/// ParseColourString; empty throws "Attribute color malformed <text>".
juce::Colour ColourFromString(std::string_view text);
/// The colour constant named bare, "{name}" or "${name}"; empty when absent.
std::optional<juce::Colour> LookupColourConstant(const BasicShared& shared, std::string_view name);
/// The full colour-expression syntax; malformed or empty text throws CException.
juce::Colour ParseColour(const BasicShared& shared, std::string_view text);

/// ParseColour of the attribute's value; a null attribute throws.
juce::Colour GetColourFromAttribute(const XmlAttribute* attribute, const BasicShared& shared);
/// The colour of the attribute (element, then style) or `defaultColour` when absent.
juce::Colour GetOptionalColourAttribute(std::string_view name, const XmlNode* element, const XmlNode* style,
                                        juce::Colour defaultColour, const BasicShared& shared);
/// As GetOptionalColourAttribute; a missing attribute throws
/// (context + ": " when given) + "Attribute (<name>) required not defined".
juce::Colour GetRequiredColourAttribute(std::string_view name, const XmlNode* element, const XmlNode* style,
                                        const BasicShared& shared, const std::string& context);

} // namespace Corvane::JuceCorvaneLib
