#pragma once

// The icon button's feature: an icon, a text drawable of its own per look (normal, hovered,
// disabled, and the same three while on), drawn after the button and laid out beside its text
// on one side, optionally in the colour of the button's current text.

#include "jucecorvanelib/src/widgets/buttons/ButtonComposer.h"

#include "jucecorvanelib/src/graphics/TextDrawable.h"

#include <cstdint>

namespace Corvane::JuceCorvaneLib
{

class WithIcon : public ButtonFeature
{
public:
    /// Side masks of "icon-auto-position".
    static constexpr std::int32_t kTop = 1, kBottom = 2, kLeft = 4, kRight = 8;

    /// The six icons (prefixes "icon-", "icon-hover-", "icon-disable-", "icon-active-",
    /// "icon-hover-active-", "icon-disable-active-"), the colour link and the layout side and
    /// gap. Throws CException on a bad side.
    void SetAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared);
    static void DescribeAttributes(AttributesDescription& description);
    /// Links the current icon's colour to the text's and lays both out.
    void PrepareDraw();
    void Draw(juce::Graphics& g);

    /// The icon of the button's look now.
    TextDrawable& CurrentIcon();
    /// The side parser of "icon-auto-position": one letter, and not all sides.
    static std::int32_t ParseAutoPosition(const std::string& text);

    bool mLinkedTextColours = true;
    std::int32_t mAutoPosition = kLeft;
    float mAutoPositionPadding = 10.0f;
    TextDrawable mIcon;
    TextDrawable mHoverIcon;
    TextDrawable mDisableIcon;
    TextDrawable mActiveIcon;
    TextDrawable mHoverActiveIcon;
    TextDrawable mDisableActiveIcon;
};

} // namespace Corvane::JuceCorvaneLib
