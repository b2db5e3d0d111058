// The code-drawn knob's XML reader: defaults, attributes that follow others when absent, the
// size rules and the errors with their texts.

#include "jucecorvanelib/src/widgets/sliders/views/SoftKnobPainter.h"

#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

// Wraps the given attribute text in a single softknob element and reads it into fresh settings, so
// a test names only the attributes it cares about and sees the reader's defaults for the rest. The
// text is pasted in unescaped and must be valid XML attributes; an empty string gives a bare
// element.
SoftKnobSettings ReadSoftKnob(const std::string& attributes)
{
    const XmlFixture xml("<softknob " + attributes + "/>");
    BasicShared shared;
    SoftKnobSettings settings;
    settings.ReadFromXML(xml.Root(), nullptr, shared);
    return settings;
}

// Runs the same read for its error alone and drops the settings. A read that succeeds yields the
// text "no error", which the tests below compare against.
std::string ReadError(const std::string& attributes)
{
    return ErrorOf([&] { ReadSoftKnob(attributes); });
}

} // namespace

TEST(SoftKnobAttributes, Defaults)
{
    const SoftKnobSettings s = ReadSoftKnob("");
    // Radians: 2.670354 is about 153 degrees to each side of 12 o'clock.
    EXPECT_FLOAT_EQ(s.mAngle, 2.670354f);
    EXPECT_FLOAT_EQ(s.mLeftAngle, 2.670354f);
    EXPECT_FLOAT_EQ(s.mRadius, 1.0f);
    EXPECT_FLOAT_EQ(s.mRingThickness, 0.4f);
    // Derived, not a fixed default: with no size given, the centre fills what the ring leaves of
    // 0.94, so 0.94 - 0.4 = 0.54. The tolerance absorbs the float subtraction.
    EXPECT_NEAR(s.mCenterSize, 0.54f, 1e-6f);
    EXPECT_FLOAT_EQ(s.mHoverRadius, s.mRadius);
    EXPECT_FLOAT_EQ(s.mHoverRingThickness, s.mRingThickness);
    // The hover size equals the derived 0.54, not the raw 0 that stands for an absent centre size.
    EXPECT_FLOAT_EQ(s.mHoverCenterSize, s.mCenterSize);
    EXPECT_EQ(s.mCenterPosition, kCenterOverOutlinesRing);
    EXPECT_EQ(s.mCenterShadowPosition, kCenterUnderEverything);
    EXPECT_EQ(s.mCenterValueIconText, "\xEE\xA4\x93");
    EXPECT_FALSE(s.mCenterColoursSet);
    EXPECT_TRUE(s.mCenterOutline.mGradient);
    EXPECT_FALSE(s.mCenterOuterOutline.mGradient);
    // The shadows are off unless their own attribute turns them on.
    EXPECT_FALSE(s.mRingInnerShadow.mEnabled);
    EXPECT_FALSE(s.mRingDropShadow.mEnabled);
    EXPECT_TRUE(s.mRingInnerShadow.mInner);
    EXPECT_EQ(s.mCenterTextFont, "Corvane.ttf");
}

TEST(SoftKnobAttributes, FollowersAndSizes)
{
    // Only base attributes are given here, so every hover value checked below has to come from its
    // base.
    SoftKnobSettings s = ReadSoftKnob(R"(angle="2.0" radius="0.8" ring-thickness="0.3" span-glow="3" center-shadow="1"
                                 shadow-color="#FF102030" center-color="#FF00FF00" center-outline-color="#FF0000FF")");
    EXPECT_FLOAT_EQ(s.mLeftAngle, 2.0f);
    EXPECT_FLOAT_EQ(s.mHoverRadius, 0.8f);
    EXPECT_FLOAT_EQ(s.mHoverRingThickness, 0.3f);
    EXPECT_FLOAT_EQ(s.mSpanHoverGlow, 3.0f);
    EXPECT_TRUE(s.mCenterHoverShadow);
    EXPECT_EQ(s.mShadowHoverColour.getARGB(), 0xFF102030u);
    EXPECT_EQ(s.mCenterHoverColour.getARGB(), 0xFF00FF00u);
    EXPECT_EQ(s.mCenterOutline.mHoverColour.getARGB(), 0xFF0000FFu);
    // False in the defaults above; giving centre colours turns it on.
    EXPECT_TRUE(s.mCenterColoursSet);
    // The centre follows the thinner ring: 0.94 - 0.3 = 0.64.
    EXPECT_NEAR(s.mCenterSize, 0.64f, 1e-6f);

    // An explicit ring thickness of 0 asks for the opposite derivation: the ring fills up to 0.94
    // around the given centre, 0.94 - 0.3 = 0.64.
    s = ReadSoftKnob(R"(ring-thickness="0" center-size="0.3")");
    EXPECT_NEAR(s.mRingThickness, 0.64f, 1e-6f);
    // Leaving the ring thickness out is not the same as giving 0: the default 0.4 stays and
    // nothing is derived.
    s = ReadSoftKnob(R"(center-size="0.3")");
    EXPECT_FLOAT_EQ(s.mRingThickness, 0.4f);

    // A hover colour given as the not-set colour ends as the centre colour.
    s = ReadSoftKnob(R"(center-color="#FF112233" center-hover-color="#00FFFFFF")");
    EXPECT_EQ(s.mCenterHoverColour.getARGB(), 0xFF112233u);
    // The outer outline's hover colour does not follow its colour.
    s = ReadSoftKnob(R"(center-outer-outline-color="#FF112233")");
    EXPECT_FALSE(IsSoftKnobColourSet(s.mCenterOuterOutline.mHoverColour));

    s = ReadSoftKnob(R"(center-position="under-everything" center-shadow-position="over-outlines"
                ring-drop-shadow-position="background" background-value-span-min="0.2" background-value-span-max="0.8")");
    // Both positions differ from their defaults, so an ignored attribute would fail here.
    EXPECT_EQ(s.mCenterPosition, kCenterUnderEverything);
    EXPECT_EQ(s.mCenterShadowPosition, kCenterOverOutlines);
    EXPECT_EQ(s.mRingDropShadowPosition, static_cast<int32_t>(ShadowPosition::kBackground));
}

TEST(SoftKnobAttributes, Errors)
{
    struct Case
    {
        const char* attributes;
        // Expected start of the message, matched character by character. In the range texts a
        // bracket turned outwards excludes its end: [0;1[ accepts 0 but rejects 1, and ]0;1] the
        // reverse.
        const char* error;
    };
    const Case cases[] = {
        {R"(bipolar="1" reverse-ring-drawing="1")",
         "softknob: bipolar and reverse-ring-drawing can't be used at the same time."},
        {R"(background-value-span-min="1")", "softknob: value of background-value-span-min should be in [0;1["},
        {R"(background-value-span-min="-0.1")", "softknob: value of background-value-span-min should be in [0;1["},
        {R"(background-value-span-max="0")", "softknob: value of background-value-span-max should be in ]0;1]"},
        {R"(background-value-span-max="1.5")", "softknob: value of background-value-span-max should be in ]0;1]"},
        // 0/0 is NaN, which fails the range check.
        {R"(background-value-span-min="0/0")", "softknob: value of background-value-span-min should be in [0;1["},
        {R"(background-value-span-min="0.5" background-value-span-max="0.5")",
         "softknob: value of background-value-span-min should be strictly less than value of "
         "background-value-span-max"},
        {R"(center-shadow-position="top")", "softknob: unknown center-shadow-position : 'top'"},
        {R"(center-position="top")", "softknob: unknown center-shadow-position : 'top'"},
        {R"(ring-inner-shadow-position="some")", "softknob: unknown ring shadow position : 'some'"},
        {R"(ring-drop-shadow-position="inner")", "softknob: unknown ring shadow position : 'inner'"},
        {R"(center-noise="1")", "softknob: Attribute (center-noise-texture) required not defined"},
    };
    for (const Case& c : cases)
    {
        // A row whose text contains "required" is compared without a source location, so that word
        // decides which form is expected.
        const std::string error = ReadError(c.attributes);
        // The knob's own checks name its source; the required-attribute reader names its own.
        const std::string located = std::string(c.error) + (std::string(c.error).find("required") == std::string::npos
                                                                 ? "(jucecorvanelib/src/widgets/sliders/views/SoftKnob:"
                                                                 : "");
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test. Whatever follows the source path stays unchecked, so the checks can move
        // within their source without breaking the rows.
        EXPECT_EQ(error.rfind(located, 0), 0u) << c.attributes << "\n" << error;
    }

    // Moving one end of the span away from [0;1] is enough to be refused with the 3D outline.
    EXPECT_NE(ReadError(R"(ring-outline-3D="1" background-value-span-max="0.8")"), "no error");
    EXPECT_EQ(ReadError(R"(ring-outline-3D="1" background-value-span-min="0.2" background-value-span-max="0.8")")
                  .rfind("softknob: ring-outline-3D can't be used with a background value span other than [0;1]"
                         "(jucecorvanelib/src/widgets/sliders/views/SoftKnob:",
                         0),
              0u);
    // The same span reads without error once the 3D outline is gone, so the error above comes from
    // the combination and not from the span values.
    EXPECT_EQ(ReadError(R"(background-value-span-min="0.2" background-value-span-max="0.8")"), "no error");
    // A bad colour is the colour reader's error.
    EXPECT_NE(ReadError(R"(center-color="not-a-colour")"), "no error");
}
