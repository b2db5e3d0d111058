// How actions read their elements: the bounded 8-bit reader and the shared attribute reader
// (element then predefined style, plain integers, flags, components).

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/Utils/XMLUtilsByte.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"

#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/tests/helpers/CommaLocale.h"

#include <gtest/gtest.h>

#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

// Each row is a document of a single element, read with a null style, and holds in one field
// either the number or the message it must give.
TEST(ByteAttribute, ReadsBoundedValuesAndRefusesTheRest)
{
    ConstantsTable constants;
    constants["THREE"] = 3.0;
    struct Case
    {
        const char* text; // nullptr: absent
        std::uint8_t defaultValue, maximum;
        std::string expected; // the value, or the error text
    };
    // The low byte of 300 is 44 and that of -1 is 255, so a check made after narrowing would let
    // both pass. -0.5 truncates to 0 and is accepted, while -1 is refused with the same "too big"
    // text as a large value.
    const Case cases[] = {
        {nullptr, 1, 0, "1"}, // the default is not bounded
        {"7", 0, 255, "7"},
        {"2.9", 0, 255, "2"},
        {"-0.5", 0, 255, "0"}, // toward zero, not down
        {"THREE", 0, 255, "3"},
        {"200", 0, 100, "attribute check_value too big: 200 (max 100)"},
        // The whole value is compared: neither wraps into its low byte.
        {"300", 0, 255, "attribute check_value too big: 300 (max 255)"},
        {"-1", 0, 255, "attribute check_value too big: -1 (max 255)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "absent");
        // A null text can't be joined to a string, so the absent row takes its own branch. The
        // other texts go into the XML as they are and must hold no quotes or markup.
        const XmlFixture xml(c.text == nullptr ? std::string("<e/>")
                                               : std::string(R"(<e check_value=")") + c.text + R"("/>)");
        std::string result;
        const std::string error = ErrorOf(
            [&]
            {
                // std::to_string widens the byte to int, so 7 gives "7" and not the character with
                // code 7.
                result = std::to_string(XMLUtils::GetAttributeUInt8("check_value", xml.Root(), nullptr, c.defaultValue,
                                                                    constants, c.maximum));
            });
        // A row that should fail but reads a value ends in the first branch, where its number is
        // compared with the message and the test fails.
        if (error == "no error")
            EXPECT_EQ(result, c.expected);
        else
            ExpectLocatedText(error, c.expected, "jucecorvanelib/src/Utils/XMLUtils");
    }
}

// The style element answers for an attribute the element lacks; the element's own text wins;
// the evaluator's own errors come through as it throws them.
TEST(ByteAttribute, TheStyleAnswersWhenTheElementIsSilent)
{
    ConstantsTable constants;
    struct Case
    {
        const char* element; // the two elements, the first one read
        const char* style;
        std::string expected;
    };
    // With both elements silent the default 1 is returned. The maximum of 100 holds for a value
    // taken from the style too, so 120 is refused there as it would be on the element.
    const Case cases[] = {
        {"<e/>", R"(<s check_value="9"/>)", "9"},
        {R"(<e check_value="4"/>)", R"(<s check_value="9"/>)", "4"},
        {"<e/>", "<s/>", "1"},
        {"<e/>", R"(<s check_value="120"/>)", "attribute check_value too big: 120 (max 100)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.element) + c.style);
        // A document has one root, so both elements sit under r and are fetched by name.
        const XmlFixture xml(std::string("<r>") + c.element + c.style + "</r>");
        std::string result;
        const std::string error = ErrorOf(
            [&]
            {
                result = std::to_string(
                    XMLUtils::GetAttributeUInt8("check_value", xml.Child("e"), xml.Child("s"), 1, constants, 100));
            });
        if (error == "no error")
            EXPECT_EQ(result, c.expected);
        else
            ExpectLocatedText(error, c.expected, "jucecorvanelib/src/Utils/XMLUtils");
    }

    const XmlFixture bad(R"(<r><e/><s check_value="NOPE"/></r>)");
    // The expected text is taken from the evaluator itself, so rewording its message does not
    // break this test.
    const std::string evaluator = ErrorOf([&] { ArithmeticExpression::Evaluate("NOPE", constants); });
    // Without this check, two calls that both succeeded would give "no error" twice and compare as
    // equal.
    ASSERT_NE(evaluator, "no error");
    EXPECT_EQ(ErrorOf([&] { XMLUtils::GetAttributeUInt8("check_value", bad.Child("e"), bad.Child("s"), 1, constants, 100); }),
              evaluator);
}

TEST(ActionAttributeReader, IntegersAreTruncatedAndAboveTheirMaximumRefused)
{
    DeclarativeUI::SShared shared;
    // HALF*9 is 4.5, which truncates to 4, so the expression is evaluated in full before the
    // fraction is dropped.
    shared.mDoubleConstants["HALF"] = 0.5;
    struct Case
    {
        const char* text; // nullptr: absent
        std::int32_t maximum;
        std::string expected; // the value, or the error text
    };
    // Only the upper side is an error. 3000000000 is refused with its full value in the message,
    // while -3000000000 becomes the lowest 32-bit integer.
    const Case cases[] = {
        {nullptr, 10, "-7"}, // the default is not bounded
        {"2.9", 10, "2"},
        {"HALF*9", 10, "4"},
        {"10", 10, "10"},
        {"11", 10, "attribute n too big: 11 (max 10)"},
        {"2147483647", 2147483647, "2147483647"},
        {"3000000000", 2147483647, "attribute n too big: 3000000000 (max 2147483647)"},
        {"-3000000000", 2147483647, "-2147483648"}, // below the range it saturates
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "absent");
        const XmlFixture xml(c.text == nullptr ? std::string("<e/>") : std::string(R"(<e n=")") + c.text + R"("/>)");
        const ActionAttributes attributes(xml.Root(), shared);
        std::string result;
        // No other row expects -7, so a fall back to the default can't pass for a value that was
        // read.
        const std::string error = ErrorOf([&] { result = std::to_string(attributes.Int("n", -7, c.maximum)); });
        if (error == "no error")
        {
            EXPECT_EQ(result, c.expected);
        }
        else
        {
            ExpectLocatedText(error, c.expected, "jucecorvanelib/src/Utils/XMLUtils");
        }
    }
}

TEST(ActionAttributeReader, ReadsTheElementThenItsStyle)
{
    // time-ms stands on both elements, easing on the style alone, and idx holds a word, so each
    // lookup below has one possible source.
    const XmlFixture xml(R"(<doc><style title="s" time-ms="250" easing="InQuad"/>
        <e predefined-style="s" time-ms="100" idx="two" n="12" flag="1" name="${WHO}"/></doc>)");
    DeclarativeUI::SShared shared;
    shared.mParsedConstantReferences = true;
    shared.mPredefinedStyles["s"] = xml.Child("style");
    // The name attribute is written as a reference to WHO, so finding the component takes two
    // steps: WHO gives p1, and p1 is the key in mComponents.
    shared.AddStringConstant("WHO", "p1", false);
    DeclarativeUI::SmartComponent p1("p1");
    shared.mComponents["p1"] = &p1;

    // The third argument turns on the lookup in the predefined style. The reader called plain
    // omits it and does not see easing, though its element names the same style.
    const ActionAttributes withStyle(xml.Child("e"), shared, true);
    EXPECT_EQ(withStyle.Int("time-ms", 0), 100) << "the element's own value wins";
    EXPECT_EQ(withStyle.Text("easing"), "InQuad");
    const ActionAttributes plain(xml.Child("e"), shared);
    EXPECT_FALSE(plain.Has("easing"));

    EXPECT_EQ(plain.PlainInt("n", -1), 12);
    // The default is for a missing attribute only: text that is present but not numeric gives 0,
    // not -1.
    EXPECT_EQ(plain.PlainInt("idx", -1), 0) << "text that is no number";
    EXPECT_EQ(plain.PlainInt("absent", -1), -1);
    EXPECT_TRUE(plain.Flag("flag", false));
    EXPECT_EQ(plain.Component("name"), &p1);
    EXPECT_EQ(plain.Component("absent"), nullptr);
    // Component answers a missing attribute with a null pointer, but Required throws. The whole
    // message is compared, with its location, so moving the code that raises it changes the
    // expected text.
    EXPECT_EQ(ErrorOf([&] { plain.Required("absent"); }),
              "Attribute (absent) required not defined(jucecorvanelib\\src\\Utils/XMLUtils:96)");
}

TEST(LeadingNumbers, ReadTheLongestNumberInAnyProcessLocale)
{
    struct Case
    {
        const char* text;
        float expected;
    };
    // Leading blanks and a plus sign are accepted and reading stops at the first character that
    // doesn't fit, so "  -1.5x" gives -1.5. 1e99 is beyond the range of float and gives 0, not
    // infinity.
    const Case cases[] = {{"0.25", 0.25f}, {"  -1.5x", -1.5f}, {"+2e1", 20.0f}, {"zz", 0.0f}, {"", 0.0f},
                          {"1e99", 0.0f},  {"inf", 0.0f},     {"nan", 0.0f}};
    // The argument only labels a failure; it does not switch the locale.
    const auto check = [&](const char* locale) {
        for (const Case& c : cases)
            EXPECT_EQ(LeadingFloat(c.text), c.expected) << c.text << " in " << locale;
    };
    check("C");
    // Under a decimal comma, a reader that follows the process locale would stop "0.25" at the dot
    // and return 0. If no such locale can be set, the test is skipped, but the first pass has
    // already run.
    const Corvane::CommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << "no comma-decimal locale installed";
    check("a comma-decimal locale");
}

} // namespace
