/*
 * Checks how colour texts become ARGB values, how constants and attributes feed into that, and how
 * the theme colour table behaves. The fixture tests parse against a BasicShared that is rebuilt
 * for each test, so constants added in one never reach another. Failures are compared as text,
 * including the location that the exception appends to its message. The AColour tests share one
 * singleton instead, so they destroy it around their work to keep a changed colour from reaching a
 * later test.
 */
#include "jucecorvanelib/src/graphics/AColour.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

/// The colour reader's line for a malformed colour.
constexpr int kMalformedLine = 100;

// One row of the parsing table. The error pointer picks the check: null compares argb, otherwise
// only the message and location are compared and argb is ignored.
struct ColourCase
{
    const char* text;
    uint32_t argb;       ///< expected colour when `error` is null
    const char* error;   ///< expected CException message, before the colour reader's location
    int line = 0;        ///< the thrower's fixed line; 0: not fixed
};

class ColourExpressions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The alpha is deliberately neither 0 nor FF, so a result shows whether alpha was kept,
        // scaled or replaced.
        mShared.AddColorConstant("MAIN", juce::Colour(0x80112233u), false);
        // The name ends in "mix", and the table expects it to be reported as a malformed mix
        // expression even though the constant exists.
        mShared.AddColorConstant("remix", juce::Colour(0xFF445566u), false);
    }

    // Returns the thrown message, or "no error" when parsing succeeds. On a throw the assignment
    // never happens, so argb keeps the caller's value.
    std::string Outcome(const char* text, uint32_t& argb)
    {
        return ErrorOf([&] { argb = ParseColour(mShared, text).getARGB(); });
    }

    BasicShared mShared;
};

} // namespace

TEST_F(ColourExpressions, CasesInOrder)
{
    // Six hex digits get alpha FF, while eight carry their own alpha first. The number after a
    // slash is a percentage of the constant's own alpha, limited to 0..100: MAIN has 0x80 (128),
    // so 50 gives 64 (0x40), 150 stays at 0x80 and -5 gives 0. Mix amounts are limited to 0..1 in
    // the same way. For a mix nested as second operand, the message quotes the text left of the
    // second-last comma, which is why it shows a broken-off inner mix.
    const ColourCase cases[] = {
        {"#ff8000", 0xFFFF8000u, nullptr},
        {"0xff8000", 0xFFFF8000u, nullptr},
        {"ff8000", 0xFFFF8000u, nullptr},
        {"80ff8000", 0x80FF8000u, nullptr},
        {"0X80ff8000", 0x80FF8000u, nullptr},
        {"ff800", 0, "Attribute color malformed ff800", kMalformedLine},
        {"ff800g", 0, "Attribute color malformed ff800g", kMalformedLine},
        {"white", 0xFFFFFFFFu, nullptr},
        {"WHITE", 0, "Attribute color malformed WHITE", kMalformedLine},
        {" white ", 0, "Attribute color malformed  white ", kMalformedLine},
        {"Red", 0xFFFF0000u, nullptr},
        {"  red ", 0xFFFF0000u, nullptr},
        {"DarkGrey", 0xFF555555u, nullptr},
        {"MAIN", 0x80112233u, nullptr},
        {"{MAIN}", 0x80112233u, nullptr},
        {"${MAIN}", 0x80112233u, nullptr},
        {"MAIN/50", 0x40112233u, nullptr},
        {"MAIN/150", 0x80112233u, nullptr},
        {"MAIN/-5", 0x00112233u, nullptr},
        {"{MAIN}/50", 0x40112233u, nullptr},
        {"OTHER/50", 0, "OTHER is not a valid color constant name."},
        {"MAIN/50/2", 0,
         "Attribute color malformed MAIN/50/2. Expecting color formated as COLOR_NAME/alpha_value."},
        {"/50", 0, "Attribute color malformed /50. Expecting color formated as COLOR_NAME/alpha_value."},
        {"mix(#000000,#ffffff,2)", 0xFFFFFFFFu, nullptr},
        {"mix(#000000,#ffffff,-1)", 0xFF000000u, nullptr},
        {"mix(#000000,#ffffff)", 0,
         "Attribute color malformed mix(#000000,#ffffff). Expecting color formated as "
         "mix(colorA,colorB,amountOfB)."},
        {"remix", 0,
         "Attribute color malformed remix. Expecting color formated as mix(colorA,colorB,amountOfB)."},
        {"mix(#000000,mix(#ffffff,#000000,0.5),0.5)", 0,
         "Attribute color malformed #000000,mix(#ffffff,#000000. Expecting color formated as "
         "mix(colorA,colorB,amountOfB)."},
        {"", 0, "Attribute color empty"},
        {"nothing", 0, "Attribute color malformed nothing", kMalformedLine},
    };
    for (const ColourCase& c : cases)
    {
        // Reset per row, so a row that throws cannot pass on the value of the row before.
        uint32_t argb = 0;
        const std::string error = Outcome(c.text, argb);
        if (c.error == nullptr)
        {
            // Checked before the value, so an unexpected throw shows its message and not just a
            // wrong colour of 0.
            EXPECT_EQ(error, "no error") << c.text;
            EXPECT_EQ(argb, c.argb) << c.text;
        }
        else
        {
            // The comparison happens inside a helper, so the trace is what ties a failure to its
            // row.
            SCOPED_TRACE(c.text);
            ExpectLocatedText(error, c.error, "jucecorvanelib/src/AColour", c.line);
        }
    }
}

TEST_F(ColourExpressions, MixInterpolatesAndNestsAsFirstOperand)
{
    const juce::Colour grey = ParseColour(mShared, "mix(#000000,#ffffff,0.5)");
    // Halfway between 0 and 255 is 127.5, so the tolerance accepts rounding either way.
    EXPECT_NEAR(grey.getRed(), 128, 1);
    EXPECT_EQ(grey.getRed(), grey.getGreen());
    EXPECT_EQ(grey.getRed(), grey.getBlue());
    EXPECT_EQ(grey.getAlpha(), 0xFF);

    // The inner amount 1 yields its second colour, white, and the outer amount 0 keeps that first
    // operand.
    const juce::Colour nested = ParseColour(mShared, "mix(mix(#000000,#ffffff,1),#000000,0)");
    EXPECT_EQ(nested.getARGB(), 0xFFFFFFFFu);
    // Amount 0 also keeps the first operand's alpha, 0x80, although the second colour is opaque.
    EXPECT_EQ(ParseColour(mShared, "mix(MAIN,#ffffff,0)").getARGB(), 0x80112233u);
}

TEST_F(ColourExpressions, HostileTextsFailCleanly)
{
    // The letter a is a valid hex digit, so it is the length that makes this text malformed.
    const std::string longText(100000, 'a');
    ExpectLocatedText(ErrorOf([&] { ParseColour(mShared, longText); }),
                      "Attribute color malformed " + longText, "jucecorvanelib/src/AColour");

    std::string deep = "#000000";
    for (int i = 0; i < 1000; ++i)
        deep = "mix(" + deep + ",#ffffff,0.5)";
    // Each round adds 17 characters, giving 17007 in total. The message quotes the whole text, so
    // it is refused before the nesting is unwrapped.
    ExpectLocatedText(ErrorOf([&] { ParseColour(mShared, deep); }), "Attribute color malformed " + deep,
                      "jucecorvanelib/src/AColour");

    // Within the length cap: as deep as the nesting cap is read, one level more is refused.
    std::string nested = "#000000";
    for (int i = 0; i < kMaxColourMixDepth; ++i)
        nested = "mix(" + nested + ",#ffffff,0)";
    // Amount 0 keeps the first operand at each level, so the innermost black must come out
    // unchanged.
    EXPECT_EQ(ParseColour(mShared, nested).getARGB(), 0xFF000000u);
    nested = "mix(" + nested + ",#ffffff,0)";
    // Here the message names only the innermost operand, because the outer levels are unwrapped
    // before the nesting cap is hit.
    ExpectLocatedText(ErrorOf([&] { ParseColour(mShared, nested); }), "Attribute color malformed #000000",
                      "jucecorvanelib/src/AColour");
}

TEST_F(ColourExpressions, StringConstantsInBothSyntaxes)
{
    // The string constant holds the name of a colour constant, so the lookup takes two steps:
    // WHICH to MAIN, then MAIN to its colour.
    mShared.AddStringConstant("WHICH", "MAIN", false);
    EXPECT_EQ(ParseColour(mShared, "WHICH").getARGB(), 0x80112233u);
    EXPECT_EQ(ParseColour(mShared, "WHICH/50").getARGB(), 0x40112233u);

    // A separate object, because the flag below changes how references are read and mShared keeps
    // the default syntax.
    BasicShared modern;
    modern.mParsedConstantReferences = true;
    modern.AddColorConstant("MAIN", juce::Colour(0x80112233u), false);
    modern.AddStringConstant("WHICH", "MAIN", false);
    modern.AddStringConstant("HEX", "#0000ff", false);
    EXPECT_EQ(ParseColour(modern, "${WHICH}/50").getARGB(), 0x40112233u);
    EXPECT_EQ(ParseColour(modern, "${HEX}").getARGB(), 0xFF0000FFu);
    // An unknown reference stops in the constant expansion, so the message carries that code's
    // location and not the colour reader's.
    EXPECT_EQ(ErrorOf([&] { ParseColour(modern, "${NONE}x"); }),
              "In string \"${NONE}x\", constant not found: NONE(basictools\\stlutils/utils:1082)");
}

TEST(ColourExpansion, LenientReferences)
{
    const StringConstants constants{{"A", "x"}, {"B", "1"}, {"A1", "nested"}};
    // A bare name is not a reference, even when a constant has that name.
    EXPECT_EQ(ExpandConstants("plain A", constants), "plain A");
    EXPECT_EQ(ExpandConstants("${A}", constants), "x");
    // Unknown names stay in the text as written here, whereas colour parsing with parsed
    // references throws for them.
    EXPECT_EQ(ExpandConstants("${Q}", constants), "${Q}");
    EXPECT_EQ(ExpandConstants("a${A}b${Q}c", constants), "axb${Q}c");
    // The inner reference is replaced first: ${B} becomes 1, which forms ${A1}, and that becomes
    // nested.
    EXPECT_EQ(ExpandConstants("${A${B}}", constants), "nested");
    EXPECT_EQ(ErrorOf([&] { ExpandConstants("a${A", constants); }),
              "Brackets mismatch in string: a${A(basictools\\stlutils/utils:1071)");
}

TEST(ColourAttributes, ReadersWithExactTexts)
{
    BasicShared shared;
    XmlFixture xml(R"(<root><e bg-color="#010203"/><style text-color="red"/></root>)");
    const XmlNode* element = xml.Child("e");
    const XmlNode* style = xml.Child("style");
    EXPECT_EQ(GetOptionalColourAttribute("bg-color", element, style, juce::Colours::blue, shared).getARGB(),
              0xFF010203u);
    // The element lacks this attribute, so the style node supplies it. The default is used only
    // when both lack it, as the next check shows.
    EXPECT_EQ(GetOptionalColourAttribute("text-color", element, style, juce::Colours::blue, shared).getARGB(),
              0xFFFF0000u);
    EXPECT_EQ(GetOptionalColourAttribute("none", element, style, juce::Colours::blue, shared),
              juce::Colours::blue);
    ExpectLocatedText(ErrorOf([&] { GetRequiredColourAttribute("none", element, style, shared, "Knob"); }),
                      "Knob: Attribute (none) required not defined", "jucecorvanelib/src/AColour");
    // An empty owner name drops the "Knob: " prefix together with its separator.
    ExpectLocatedText(ErrorOf([&] { GetRequiredColourAttribute("none", element, style, shared, ""); }),
                      "Attribute (none) required not defined", "jucecorvanelib/src/AColour");
    ExpectLocatedText(ErrorOf([&] { GetColourFromAttribute(nullptr, shared); }),
                      "Attribute color empty - should be tested before calling function",
                      "jucecorvanelib/src/AColour");

    // Every reader's exception carries the colour unit's location; SetColour its own name.
    const std::pair<const char*, std::function<void()>> located[] = {
        {"empty", [&] { ParseColour(shared, ""); }},
        {"malformed", [&] { ParseColour(shared, "zz("); }},
        {"unknown constant", [&] { ParseColour(shared, "OTHER/50"); }},
        {"missing attribute", [&] { GetRequiredColourAttribute("none", element, style, shared, "Knob"); }},
        {"no attribute", [&] { GetColourFromAttribute(nullptr, shared); }},
    };
    for (const auto& [what, action] : located)
        EXPECT_EQ(LocationOf(action), "jucecorvanelib/src/AColour") << what;
    try
    {
        ColourFromString("#12345");
        ADD_FAILURE() << "a five-digit colour was accepted";
    }
    catch (const CException& error)
    {
        // Compares what() in full, so the location and line suffix is pinned as well as the
        // message.
        EXPECT_STREQ(error.what(), "Attribute color malformed #12345(jucecorvanelib/src/AColour:100)");
    }
    EXPECT_EQ(LocationOf([] { AColour::Instance().SetColour("no-such", juce::Colours::blue); }),
              "Corvane::JuceCorvaneLib::AColour::SetColour");
    // The SetColour check above created the singleton; dropping it lets later tests start from the
    // built-in values.
    AColour::DestroyInstance();
}

TEST(ThemeColours, BuiltInValues)
{
    const std::pair<const char*, juce::uint32> table[] = {
        {"combobox-text", 0xFFFFFFFF},        {"combobox-bg", 0xFF050505},
        {"popupmenu-bg", 0xFF2E3033},         {"popupmenu-active-bg", 0xFF1B1C1F},
        {"popupmenu-text", 0xFFF0F0F0},       {"popupmenu-active-text", 0xFFFFFFFF},
        {"popupmenu-separator-color", 0xFFF0F0F0}, {"popupmenu-header-color", 0xFFF0F0F0},
        {"scrollbar-bg", 0x00FFFFFF},         {"scrollbar-thumb", 0xFF878584},
        {"label-passive", 0xFF7AACDE},        {"label-active-blue", 0xFFBFDFFF},
        {"label-active-orange", 0xFFFF9900},  {"bg-darkblue", 0xFF0F1D2A},
        {"spark-darkgrey", 0xFF1A1A1A},       {"spark-grey", 0xFFD1D1D1},
        {"spark-blue", 0xFF008FF7},           {"sc-default-text", 0xFF000000},
        {"sc-hover", 0x00FFFFFF},             {"window-bg", 0xFF27272D},
        {"window-title-text", 0xFFB3B3B3},    {"window-title-text-inactive", 0xFFB3B3B3},
        {"window-title-bg", 0xFF111015},
    };
    LogCapture log((std::filesystem::temp_directory_path() / "graphics_colour_log.conf").string(), {"gui"});
    // Forces the table to be built anew, whatever ran earlier in the process.
    AColour::DestroyInstance();
    for (const auto& [name, argb] : table)
        EXPECT_EQ(AColour::Instance().GetColour(name).getARGB(), argb) << name;
    EXPECT_FALSE(log.Contains("not found")); // every name is in the table
    AColour::DestroyInstance();
}

TEST(ThemeColours, TableLookupsAndErrors)
{
    LogCapture log((std::filesystem::temp_directory_path() / "graphics_colour_log.conf").string(), {"gui"});
    AColour& colours = AColour::Instance();
    EXPECT_EQ(colours.GetColour("window-bg").getARGB(), 0xFF27272Du);
    EXPECT_EQ(colours.GetColour("scrollbar-bg").getARGB(), 0x00FFFFFFu);

    // Drops earlier output so that the line count below covers only the two failed lookups.
    log.Clear();
    // An unknown name falls back to opaque red and logs on each call, not just the first: two
    // calls, two lines.
    for (int call = 0; call < 2; ++call)
        EXPECT_EQ(colours.GetColour("no-such").getARGB(), 0xFFFF0000u);
    EXPECT_EQ(log.LineCount(), 2u);
    EXPECT_TRUE(log.Contains("Colour no-such not found."));

    // Writing is stricter than reading: an unknown name throws instead of falling back or adding
    // an entry.
    ExpectLocatedText(ErrorOf([&] { colours.SetColour("no-such", juce::Colours::blue); }),
                      "Colour no-such not defined.", "Corvane::JuceCorvaneLib::AColour::SetColour");
    colours.SetColour("window-bg", juce::Colours::blue);
    EXPECT_EQ(colours.GetColour("window-bg"), juce::Colours::blue);

    // The colours reference dangles from here on, so the last check fetches the instance again.
    // Getting the built-in value back shows that the override lived only in the destroyed
    // instance.
    AColour::DestroyInstance();
    EXPECT_EQ(AColour::Instance().GetColour("window-bg").getARGB(), 0xFF27272Du);
}
