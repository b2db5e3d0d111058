/*
 * Fills a point's look from one XML element, looking each attribute up on the element and then on
 * the predefined style it names. Three lambdas tie the element, style node, constants and a
 * default together, so the body is one lookup per field. Nothing is rolled back when a lookup
 * throws: the fields set before it keep their new values.
 */
#include "jucecorvanelib/src/widgets/points/PointStyle.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <limits>

namespace Corvane::JuceCorvaneLib
{

void ReadPointStyle(PointStyle& style, const XmlNode* element, DeclarativeUI::SShared& shared)
{
    const XmlNode* styleNode = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    // No tighter limit than the type's own: 3e38 passes, 1e39 is refused as too big.
    constexpr float kLargest = std::numeric_limits<float>::max();
    const auto flag = [&](const char* name)
    { return GetOptionalBoolAttributeOrConstant(name, element, styleNode, false, constants); };
    const auto number = [&](const char* name, float defaultValue)
    { return XMLUtils::GetFloatAttributeWithMax(name, element, styleNode, defaultValue, constants, kLargest); };
    const auto colour = [&](const char* name, juce::Colour defaultColour)
    { return GetOptionalColourAttribute(name, element, styleNode, defaultColour, shared); };

    // An absent attribute reads as "circle" and so resets a square, while a name matching neither
    // branch, such as "Square", leaves the earlier shape.
    const std::string shape = shared.GetAttribute("pt-shape", element, styleNode, "circle");
    if (shape == "circle")
        style.mShape = PointStyle::kCircle;
    else if (shape == "square")
        style.mShape = PointStyle::kSquare;
    // Handing in the field's own value as the default is what keeps both colours on a second read.
    style.mMainColour = colour("pt-color", style.mMainColour);
    style.mFillColour = colour("pt-fill-color", style.mFillColour);
    style.mFlatDisc = flag("flat-design");
    style.mImagePath = shared.GetAttribute("pt-img", element, styleNode, "");
    style.mSolidFill = flag("pt-fill");
    style.mRing = flag("circled-pt");
    style.mRingColour = colour("circled-pt-color", juce::Colour(PointStyle::kUseMainColour));
    // The attribute is spelt so in the GUI files.
    style.mUseImage = flag("diplay-pt-img");
    style.mShowOnHoverOnly = flag("display-pt-on-hover");
    style.mShadow = flag("display-pt-shadow");
    style.mShadowColour = colour("pt-shadow-color", juce::Colour(0xFF000000u));
    style.mShadowSize = number("pt-shadow-size", 1.5f);
    style.mShadowX = number("pt-shadow-x", 0.0f);
    style.mShadowY = number("pt-shadow-y", 0.0f);
    style.mBorderThickness = number("pt-border-thickness", 2.0f);
    style.mDotColour = colour("pt-dot-color", juce::Colour(0x00000000u));
    style.mDotSize = number("pt-dot-size", 0.0f);
}

} // namespace Corvane::JuceCorvaneLib
