#pragma once

// The toggle switch's feature: a knob drawable per look (normal, hovered, disabled, and the
// same three while on) that sits at one side of the button while off and at another while on,
// centred across the switch, with an optional drop shadow.

#include "jucecorvanelib/src/widgets/buttons/ButtonComposer.h"

#include "jucecorvanelib/src/graphics/ADrawable.h"
#include "jucecorvanelib/src/graphics/ShadowEffect.h"

#include <cstdint>

namespace Corvane::JuceCorvaneLib
{

class WithToggleSwitch : public ButtonFeature
{
public:
    /// Side masks of "switch-pos" and "switch-active-pos".
    static constexpr std::int32_t kTop = 1, kBottom = 2, kLeft = 4, kRight = 8;

    /// The six knobs (prefixes "switch-", "switch-hover-", "switch-disable-", "switch-active-",
    /// "switch-hover-active-", "switch-disable-active-"), the knob shadow and the two sides;
    /// then places the off and on knobs. Throws CException on a bad side or shadow offset.
    void SetAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared);
    static void DescribeAttributes(AttributesDescription& description);
    /// The knobs follow the button's size and UI scale.
    void UpdateBounds();
    void Draw(juce::Graphics& g);

    /// The knob shadow is drawn at that UI scale: on, not fully transparent, at least a pixel.
    bool ShowsKnobShadow(float scale) const;
    /// The knob of the button's look now.
    ADrawable& CurrentKnob();
    /// Moves `knob` (its size kept) to `side` of a `width` x `height` switch.
    static void PlaceKnob(ADrawable& knob, std::int32_t side, float width, float height);

    ADrawable mKnob;
    ADrawable mHoverKnob;
    ADrawable mDisableKnob;
    ADrawable mActiveKnob;
    ADrawable mHoverActiveKnob;
    ADrawable mDisableActiveKnob;
    std::int32_t mSwitchPos = kLeft;
    std::int32_t mSwitchActivePos = kRight;
    ShadowEffect mKnobShadow;
};

} // namespace Corvane::JuceCorvaneLib
