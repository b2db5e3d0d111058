/*
 * Follows gradients from their text and XML forms to the pixels they paint, and back to text
 * through the attribute getters. The parsing tests compare stops, directions and the exact error
 * with its source, while the fill tests paint a square image in software and sample it. Most of
 * them start from the same red-to-blue gradient, whose blue channel directly tells how far along
 * the ramp a pixel lies. The last tests cover a holder that inherits its parent's gradient until a
 * setter runs, and the rescaling of a JUCE gradient's stops.
 */
#include "jucecorvanelib/src/graphics/Gradient.h"

#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

// With 100 pixels a side, a pixel coordinate reads as a percentage of the gradient's area.
constexpr int kSide = 100;

/// The gradient drawn over a kSide x kSide image with the software renderer.
juce::Image Paint(const Gradient& gradient, juce::Colour base)
{
    // The software image type keeps the platform's own renderer out of the result, so that the
    // tolerances hold everywhere.
    juce::Image image(juce::Image::ARGB, kSide, kSide, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    const juce::Rectangle<float> area(0.0f, 0.0f, kSide, kSide);
    // Directions are relative to the area passed here. The base colour matters for a gradient
    // without stops, which derives its shades from it.
    g.setFillType(gradient.ToFillType(area, base));
    g.fillRect(area);
    return image;
}

/// The blue share of a red-to-blue pixel, 0..1.
float BlueShare(const juce::Image& image, int x, int y)
{
    // From pure red to pure blue the blue channel climbs evenly from 0 to 1, so 0.5 means halfway
    // between the stops.
    return image.getPixelAt(x, y).getFloatBlue();
}

// Sets nothing but the stops; the default direction runs from top to bottom, 0,0 to 0,1.
Gradient RedToBlue()
{
    Gradient gradient;
    gradient.mStops = {{0.0f, juce::Colour(0xFFFF0000u)}, {1.0f, juce::Colour(0xFF0000FFu)}};
    return gradient;
}

} // namespace

TEST(GradientText, StopListsAndDirections)
{
    BasicShared shared;
    shared.AddColorConstant("MAIN", juce::Colour(0xFF112233u), false);

    // A colour without a position is a list of one stop, placed at 1.
    std::vector<GradientStop> stops = Gradient::ParseGradientColor("#ff0000", nullptr);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].mPosition, 1.0f);
    EXPECT_EQ(stops[0].mColour.getARGB(), 0xFFFF0000u);

    // The closing semicolon adds no empty third stop, and MAIN is looked up among the shared
    // colour constants.
    stops = Gradient::ParseGradientColor("0,red;1,MAIN;", &shared);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[1].mColour.getARGB(), 0xFF112233u);

    // The commas inside mix() belong to the colour and do not split the entry. A share of 1 yields
    // the second colour, white.
    stops = Gradient::ParseGradientColor("0,mix(#000000,#ffffff,1);0.5,blue;1,red", &shared);
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_EQ(stops[0].mColour.getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(stops[1].mPosition, 0.5f);
    // Empty text means no stops and is not an error.
    EXPECT_TRUE(Gradient::ParseGradientColor("", nullptr).empty());

    const std::string malformed = "gradient-color attribute malformed. You must define at least 2 positions & "
                                  "colors. First position must be 0.0 and last one must be 1.0.";
    const struct
    {
        const char* text;
        std::string error;
        // The default suits the cases refused by the gradient parser itself; the first case names
        // the colour parser instead.
        const char* source = "jucecorvanelib/src/graphics/Gradient";
        int line = 0; ///< 0: the thrower's line is not fixed
    } errors[] = {
        {"0,red", "Attribute color malformed 0,red", "jucecorvanelib/src/AColour", 100},
        {"0.1,red;1,blue", malformed},
        {"0,red;0.5,blue", malformed},
        {"0,red;", malformed},
        {"0,red;blue",
         "Bad syntax for gradient-color attribute. Expected \"rel_pos,color;rel_pos,color;...\""},
    };
    // The separator decides how the text is read. "0,red" has none and is taken whole as one
    // colour, so the colour parser refuses it, whereas "0,red;" is a list that has too few stops.
    for (const auto& c : errors)
    {
        SCOPED_TRACE(c.text);
        ExpectLocatedText(ErrorOf([&] { Gradient::ParseGradientColor(c.text, nullptr); }), c.error, c.source,
                          c.line);
    }

    // The word names the side the gradient runs to: "left" starts at x = 1 and ends at x = 0.
    EXPECT_EQ(Gradient::ParseDirection("left", "k"), (std::array<float, 4>{1, 0, 0, 0}));
    // Blanks after the commas and fractions such as 1/2 are accepted.
    EXPECT_EQ(Gradient::ParseDirection("0.5, 0.5, 1/2, 0", "k"), (std::array<float, 4>{0.5f, 0.5f, 0.5f, 0}));
    const std::string direction = "[Gradient] GradientDirection must explicit x0, y0, x1 & y1 coordinates for "
                                  "component Knob";
    // Three coordinates and a word that is not known end in the same message, which names the
    // component passed in.
    ExpectLocatedText(ErrorOf([] { Gradient::ParseDirection("0, 0, 1", "Knob"); }), direction,
                      "jucecorvanelib/src/graphics/Gradient");
    ExpectLocatedText(ErrorOf([] { Gradient::ParseDirection("Down", "Knob"); }), direction,
                      "jucecorvanelib/src/graphics/Gradient");

    Gradient gradient = RedToBlue();
    EXPECT_EQ(gradient.GetGradientColorString(), "0.000000,FFFF0000;1.000000,FF0000FF");
    EXPECT_EQ(gradient.GetDirectionString(), "0.000000,0.000000,0.000000,1.000000");
    gradient.mStops.resize(1);
    // A single stop is written as a bare colour, without its position, which is the form that the
    // parser reads as one stop.
    EXPECT_EQ(gradient.GetGradientColorString(), "FFFF0000");
}

TEST(GradientXml, AttributesWithPrefixAndStyle)
{
    BasicShared shared;
    // The settings of one gradient are split between the element and its style: type and colours
    // on <a>, size, mirror and direction on <style>.
    XmlFixture xml(R"(<root>
        <a bg-gradient-type="" bg-radial-gradient="true" bg-gradient-color="0,red;1,blue"/>
        <style bg-gradient-size="0.5" bg-mirror-gradient="1" bg-gradient-direction="right"/>
        <b gradient-type="angular"/>
        <c gradient-type="conic"/>
        <d other="1"/>
    </root>)");
    const std::optional<Gradient> read = Gradient::FromXMLIfPresent(xml.Child("a"), xml.Child("style"), shared, "bg-");
    ASSERT_TRUE(read.has_value());
    // The empty type attribute does not settle the type, so the radial flag does.
    EXPECT_EQ(read->mType, kGradientRadial);
    EXPECT_EQ(read->mStops.size(), 2u);
    EXPECT_EQ(read->mSize, 0.5f);
    EXPECT_TRUE(read->mMirror);
    EXPECT_EQ(read->mX1, 1.0f);

    // A type alone is enough for a gradient to be present, and the style element may be null.
    EXPECT_EQ(Gradient::FromXMLIfPresent(xml.Child("b"), nullptr, shared, "")->mType, kGradientAngular);
    ExpectLocatedText(ErrorOf([&] { Gradient::FromXMLIfPresent(xml.Child("c"), nullptr, shared, ""); }),
                      "Unknown gradient-type value. Authorized values are: linear, radial & angular.",
                      "jucecorvanelib/src/graphics/Gradient");
    EXPECT_FALSE(Gradient::FromXMLIfPresent(xml.Child("d"), nullptr, shared, "").has_value());
    // The attributes of <a> all carry the "bg-" prefix, so a search without a prefix finds none of
    // them.
    EXPECT_FALSE(Gradient::HasGradientAttributes(xml.Child("a"), nullptr, ""));
}

TEST(GradientCompare, SymmetricOverStops)
{
    const Gradient none;
    const Gradient two = RedToBlue();
    Gradient one;
    one.mStops = {{0.3f, juce::Colours::red}};
    Gradient oneElsewhere;
    oneElsewhere.mStops = {{1.0f, juce::Colours::red}};

    // Pairs with different numbers of stops, compared both ways round. A comparison that walked
    // only the left side's stops would take `none` for equal to `two`.
    const std::pair<const Gradient*, const Gradient*> pairs[] = {{&none, &two}, {&none, &one}, {&one, &two}};
    for (const auto& [left, right] : pairs)
    {
        EXPECT_TRUE(*left != *right);
        EXPECT_TRUE(*right != *left);
    }
    EXPECT_FALSE(one != oneElsewhere); // a single stop's position does not change the fill
    EXPECT_FALSE(two != RedToBlue());
    EXPECT_FALSE(none != Gradient());
}

TEST(GradientFill, NoStopsSizeAndMirror)
{
    // No stops: 90 % of the base brightness at the start, full brightness at the end.
    const juce::Image plain = Paint(Gradient(), juce::Colours::white);
    EXPECT_NEAR(plain.getPixelAt(50, 0).getBrightness(), 0.9f, 0.02f);
    EXPECT_NEAR(plain.getPixelAt(50, kSide - 1).getBrightness(), 1.0f, 0.02f);

    // Size 0.5: the start moves halfway towards the end.
    Gradient half = RedToBlue();
    // The start moves from row 0 to row 50 while the end stays at 100. Row 25 lies before the
    // start and stays red; row 75 is halfway, so its blue is 0.5.
    half.mSize = 0.5f;
    const juce::Image halved = Paint(half, juce::Colours::black);
    EXPECT_NEAR(BlueShare(halved, 50, 25), 0.0f, 0.02f);
    EXPECT_NEAR(BlueShare(halved, 50, 75), 0.5f, 0.05f);

    // Mirror with size 1 about a start in the middle: the first stop there, the last at both ends.
    Gradient mirrored = RedToBlue();
    mirrored.mMirror = true;
    // The start sits at row 50 and the end at row 100, a reach of 50 rows that is mirrored
    // upwards. Row 25 is 25 rows from the start, so its blue is 25 / 50 = 0.5, and row 0 reaches
    // the last stop.
    mirrored.SetDirection("0, 0.5, 0, 1");
    const juce::Image folded = Paint(mirrored, juce::Colours::black);
    EXPECT_NEAR(BlueShare(folded, 50, 0), 1.0f, 0.03f);
    EXPECT_NEAR(BlueShare(folded, 50, 50), 0.0f, 0.03f);
    EXPECT_NEAR(BlueShare(folded, 50, kSide - 1), 1.0f, 0.03f);
    EXPECT_NEAR(BlueShare(folded, 50, 25), 0.5f, 0.05f);
}

TEST(GradientFill, AngularClockwiseFromTheEnd)
{
    Gradient angular = RedToBlue();
    angular.mType = kGradientAngular;
    // The first point is the centre and the second gives the angle where the sweep begins, here
    // straight up.
    angular.SetDirection("0.5, 0.5, 0.5, 0");
    const juce::Image image = Paint(angular, juce::Colours::black);

    const struct
    {
        // Points around the centre (50, 50) with their share of a full turn: right is a quarter,
        // below is a half, and the upper right diagonal is 45 of 360 degrees, or 0.125.
        int x, y;
        float share;
    } samples[] = {{50, 5, 0.0f}, {95, 50, 0.25f}, {50, 95, 0.5f}, {5, 50, 0.75f}, {90, 10, 0.125f}};
    for (const auto& s : samples)
    {
        EXPECT_NEAR(BlueShare(image, s.x, s.y), s.share, 0.03f) << s.x << "," << s.y;
        // Red has to fall as blue rises, which rules out a pixel that has the right blue but was
        // mixed with another colour.
        EXPECT_NEAR(image.getPixelAt(s.x, s.y).getFloatRed(), 1.0f - s.share, 0.03f) << s.x << "," << s.y;
    }

    // A snapshot for review next to the test binary.
    const juce::File snapshot(juce::String(TESSARO_BINARY_DIR) + "/graphics_gradient_angular.png");
    // juce::FileOutputStream appends to an existing file, so the picture of an earlier run has to
    // go first.
    snapshot.deleteFile();
    juce::FileOutputStream stream(snapshot);
    ASSERT_TRUE(stream.openedOk());
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
}

namespace
{

/// A holder with an own gradient over a parent's.
struct GradientHolder : AttributesHolder
{
    // The pointer has to be set before anything asks for the description; the test does so right
    // after creating the holder.
    const AttributesDescription& GetAttributesDescription() const override { return *mDescription; }

    const AttributesDescription* mDescription = nullptr;
    // Empty as long as the holder uses its parent's gradient.
    std::optional<Gradient> mOwn;
    Gradient mParent = RedToBlue();
};

} // namespace

TEST(GradientAttributes, GettersReadTheEffectiveSettersCopyIt)
{
    AttributesDescription description("drawable");
    // The first function supplies the gradient in effect, own or inherited, and serves the
    // getters. The second gives access to the own one, which the setters fill in and change.
    AddGradientAttributes(description, "bg-",
                          {[](const AttributesHolder& h) {
                               const auto& holder = static_cast<const GradientHolder&>(h);
                               return holder.mOwn ? *holder.mOwn : holder.mParent;
                           },
                           [](AttributesHolder& h) -> std::optional<Gradient>& {
                               return static_cast<GradientHolder&>(h).mOwn;
                           }});
    GradientHolder holder;
    holder.mDescription = &description;
    const auto info = [&](const char* name) { return description.GetAttributeInfo(name); };

    EXPECT_EQ(static_cast<std::string>(info("bg-gradient-color").mGetter(holder).ToStringView()),
              "0.000000,FFFF0000;1.000000,FF0000FF");
    EXPECT_EQ(info("bg-gradient-type").mType, AttributeType::Int);
    // Reading must not create an own gradient, or the holder would stop following its parent.
    EXPECT_FALSE(holder.mOwn.has_value());

    // Setting one property gives the holder a complete gradient of its own, not one that holds the
    // size and nothing else.
    info("bg-gradient-size").mSetter(holder, AttributeValue(0.5f));
    ASSERT_TRUE(holder.mOwn.has_value());
    EXPECT_EQ(holder.mOwn->mStops.size(), 2u); // the inherited gradient was copied first
    EXPECT_EQ(holder.mOwn->mSize, 0.5f);

    // The direction goes in as a word and comes back as the four coordinates it stands for.
    info("bg-gradient-direction").mSetter(holder, AttributeValue("right"));
    EXPECT_EQ(static_cast<std::string>(info("bg-gradient-direction").mGetter(holder).ToStringView()),
              "0.000000,0.000000,1.000000,0.000000");
    // The colour parser's error passes through the setter unchanged, with its own source location
    // at the end.
    EXPECT_EQ(ErrorOf([&] { info("bg-gradient-color").mSetter(holder, AttributeValue("0,nothing;1,red")); }),
              "Attribute color malformed nothing(jucecorvanelib/src/AColour:100)");
}

TEST(GradientFill, StopRescale)
{
    struct Case
    {
        // Multiplies each stop's position. With 0.5 the green stop moves from 0.5 to 0.25 and blue
        // from 1 to 0.5; blue is then added again at 1 so that the stops still reach the end.
        double factor;
        std::vector<std::pair<double, juce::uint32>> expected; ///< position, ARGB
    };
    // Red at 0, green at 0.5, blue at 1.
    const Case cases[] = {
        {1.0, {{0.0, 0xFFFF0000u}, {0.5, 0xFF00FF00u}, {1.0, 0xFF0000FFu}}},
        {0.5, {{0.0, 0xFFFF0000u}, {0.25, 0xFF00FF00u}, {0.5, 0xFF0000FFu}, {1.0, 0xFF0000FFu}}},
        // Scaled by 4 the green stop lands at 2 and blue at 4: both dropped; at 1 the colour
        // half-way from red to green.
        {4.0, {{0.0, 0xFFFF0000u}, {1.0, juce::Colour(0xFFFF0000u).interpolatedWith(juce::Colour(0xFF00FF00u), 0.5f).getARGB()}}},
        // An arc of no length: every stop collapses onto 0, where the last one wins, and the
        // last colour holds up to 1.
        {0.0, {{0.0, 0xFF0000FFu}, {1.0, 0xFF0000FFu}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.factor);
        // Rescaling changes the gradient in place, so each case builds a fresh one.
        juce::ColourGradient gradient;
        gradient.addColour(0.0, juce::Colour(0xFFFF0000u));
        gradient.addColour(0.5, juce::Colour(0xFF00FF00u));
        gradient.addColour(1.0, juce::Colour(0xFF0000FFu));
        RescaleColourStops(gradient, c.factor);
        // Stops the test on a wrong count, since the loop below uses the same index for the
        // expected list.
        ASSERT_EQ(gradient.getNumColours(), static_cast<int>(c.expected.size()));
        for (int i = 0; i < gradient.getNumColours(); ++i)
        {
            // Positions are products of doubles and get a small tolerance, while the colours have
            // to match exactly.
            EXPECT_NEAR(gradient.getColourPosition(i), c.expected[static_cast<size_t>(i)].first, 1e-6) << i;
            EXPECT_EQ(gradient.getColour(i).getARGB(), c.expected[static_cast<size_t>(i)].second) << i;
        }
    }
}
