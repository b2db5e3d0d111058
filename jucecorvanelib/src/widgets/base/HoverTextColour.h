#pragma once

// "text-color-hover" for views whose hover text follows their text colour unless the file says
// otherwise (combo boxes, text sliders).

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/OnColour.h"

namespace Corvane::JuceCorvaneLib
{

/// When the view's hover text still has its text colour and the element (or style) gives
/// "text-color-hover", the hover text takes that colour and the view repaints on mouse activity.
inline void ReadHoverTextColour(DeclarativeUI::SmartComponent& view, const XmlNode* element, const XmlNode* style,
                                DeclarativeUI::SShared& shared)
{
    TextDrawable& hoverText = view.HoverDrawable().Text();
    if (hoverText.GetTextColour() != view.Text().GetTextColour())
        return;
    const juce::Colour colour =
        GetOptionalColourAttribute("text-color-hover", element, style, juce::Colour(kUnsetColourArgb), shared);
    if (colour == juce::Colour(kUnsetColourArgb))
        return;
    hoverText.SetTextColour(colour);
    view.SetRepaintOnMouseActivity(true);
}

} // namespace Corvane::JuceCorvaneLib
