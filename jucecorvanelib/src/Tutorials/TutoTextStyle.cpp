/*
 * Reads one text style per kind from a widget's XML and offers the two helpers that measure a text
 * and place it in its component. The styles come back unscaled, so the caller has to multiply
 * sizes and gaps by the GUI scale. Measuring and showing agree only when both use the same scaled
 * font.
 */
#include "jucecorvanelib/src/Tutorials/TutoTextStyle.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/Tutorials/TutoFormat.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/AFont.h"

#include "basictools/common/NumberConversion.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <cstdint>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

TutoTextStyles ReadTutoTextStyles(const XmlNode* element, DeclarativeUI::SShared& shared, bool withTextX)
{
    TutoTextStyles styles;
    if (element == nullptr)
        return styles;
    for (std::size_t kind = 0; kind < kTutoTextKindCount; ++kind)
    {
        // A kind without a name, or one the element has no child for, keeps the struct's defaults:
        // size 26, white, a gap of 8 units.
        const std::string* name = FindTutoStyleName(static_cast<std::int32_t>(kind));
        if (name == nullptr)
            continue;
        const XmlNode* child = element->first_node();
        while (child != nullptr && XmlName(child) != *name)
            child = child->next_sibling();
        if (child == nullptr)
            continue;
        const XmlNode* style = shared.GetStyleNodeUnchecked(child);
        const auto required = [&](std::string_view attribute)
        { return shared.GetRequiredAttribute(attribute, child, style, *name); };
        TutoTextStyle& target = styles[kind];
        target.mFont = AFont::GetInstance().GetFont(required("font"));
        required("fontsize"); // a missing one throws the registry's error
        // An integer expression over the number constants, bounded by the 32-bit maximum.
        target.mFontSize = static_cast<float>(XMLUtils::GetRequiredAttributeInt(
            "fontsize", child, style, shared.mDoubleConstants, std::numeric_limits<std::int32_t>::max()));
        target.mColour = ParseColour(shared, required("text-color"));
        target.mTextY = static_cast<float>(StringToInt32(required("text-y")));
        if (withTextX)
            target.mTextX = static_cast<float>(StringToInt32(required("text-x")));
        target.mUppercase =
            GetOptionalBoolAttributeOrConstant("uppercase", child, style, false, shared.mDoubleConstants);
    }
    return styles;
}

float MeasureTutoText(const std::string& text, const juce::Font& font, float width, juce::Justification justification)
{
    // The font must already have its final size, as nothing is scaled here. Lines wrap at `width`,
    // and the negative glyph count takes in the whole arrangement, so the height covers the
    // wrapped lines too.
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText(font, Utf8ToJuce(text), 0.0f, 0.0f, width, justification);
    return glyphs.getBoundingBox(0, -1, true).getHeight();
}

void PlaceTutoText(DeclarativeUI::SmartComponent& component, juce::Rectangle<int> bounds)
{
    // The bounds come first because the text area is taken from the new size, in the component's
    // own coordinates: {0, 40, 300, 20} gives the text (0, 0, 300, 20).
    component.setBounds(bounds);
    component.Text().SetBounds(component.getLocalBounds().toFloat());
}

} // namespace Corvane::JuceCorvaneLib
