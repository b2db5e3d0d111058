#pragma once

// How the tutorial list and the text display style each kind of text block: one style per
// kind, read from the widget element's child named after the kind.

#include "basictools/xml/XmlTools.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SmartComponent;
class SShared;
}

struct TutoTextStyle
{
    juce::Font mFont;
    float mFontSize = 26.0f;
    juce::Colour mColour = juce::Colours::white;
    float mTextY = 8.0f; ///< gap after a block, unscaled
    float mTextX = 0.0f; ///< left indent, unscaled (the list only)
    bool mUppercase = false;
};

inline constexpr std::size_t kTutoTextKindCount = 11;
using TutoTextStyles = std::array<TutoTextStyle, kTutoTextKindCount>;

/// The defaults, then for each kind the first child of `element` named after it: "font",
/// "fontsize", "text-color", "text-y" (and with `withTextX` "text-x") required, "uppercase"
/// optional, each on the child and then on its predefined style. A missing one throws.
TutoTextStyles ReadTutoTextStyles(const XmlNode* element, DeclarativeUI::SShared& shared, bool withTextX);

/// The height of the glyphs' bounding box (whitespace included) of `text` laid out from (0, 0)
/// in `font` within `width`.
float MeasureTutoText(const std::string& text, const juce::Font& font, float width,
                      juce::Justification justification);

/// Places a text line made in code, its text over the whole of it (a component read from the
/// GUI XML gets its text's area from there).
void PlaceTutoText(DeclarativeUI::SmartComponent& component, juce::Rectangle<int> bounds);

} // namespace Corvane::JuceCorvaneLib
