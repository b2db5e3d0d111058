// The buttons' on-colour rule: the stored colour always, the drawable and the colour override
// only while the button is on, and the two sentinels (unset text colour, no-colour result).

#include "jucecorvanelib/src/graphics/OnColour.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Corvane::JuceCorvaneLib;

namespace
{
constexpr juce::uint32 kOnColour = 0xFFFF0000u;
constexpr juce::uint32 kOnTextColour = 0xFF0000FFu;
constexpr juce::uint32 kGrey = 0xFF808080u;

TEST(OnColour, StoresAlwaysAndShowsOnlyWhileOn)
{
    struct Case
    {
        const char* mName;
        bool mOn;
        juce::uint32 mText;                        ///< the on-state text colour
        juce::uint32 mColour;                      ///< the new on colour
        std::optional<juce::uint32> mOverride;     ///< expected override; none: cleared
        juce::uint32 mBackground;                  ///< expected drawable background
    };
    const Case cases[] = {
        {"off: only stored", false, kUnsetColourArgb, kOnColour, kGrey, kGrey},
        {"on, text unset: the colour", true, kUnsetColourArgb, kOnColour, kOnColour, kOnColour},
        {"on, text set: the text colour", true, kOnTextColour, kOnColour, kOnTextColour, kOnColour},
        {"on, text unset, no-colour: cleared", true, kUnsetColourArgb, kNoColourArgb, std::nullopt, kNoColourArgb},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        OnStateColours colours;
        colours.mText = juce::Colour(c.mText);
        ADrawable drawable;
        drawable.SetBackgroundColour(juce::Colour(kGrey));
        std::optional<juce::Colour> colourOverride = juce::Colour(kGrey);

        SetOnColour(colours, c.mOn, drawable, colourOverride, juce::Colour(c.mColour));

        EXPECT_EQ(colours.mFirst.getARGB(), c.mColour);
        EXPECT_TRUE(colours.mSet);
        EXPECT_EQ(drawable.Background().GetColour().getARGB(), c.mBackground);
        ASSERT_EQ(colourOverride.has_value(), c.mOverride.has_value());
        if (c.mOverride)
        {
            EXPECT_EQ(colourOverride->getARGB(), *c.mOverride);
        }
    }
}

} // namespace
