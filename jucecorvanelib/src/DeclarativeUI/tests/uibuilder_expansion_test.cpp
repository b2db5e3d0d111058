// The template walk over a fixture of small cases: the order of tests, the flags, loops,
// conditions, scoped constants, messages, filters and template instances.

#include "jucecorvanelib/src/DeclarativeUI/ComponentTemplate.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{
// Walks named cases of one XML fixture file through the template expansion and compares what each
// visit saw with expected text. A test finds its case by id, walks it with chosen flags and an
// optional element filter, and gets one string per visited element. Those strings are resolved
// against the shared constants during the visit itself, because loops, scoped constants and
// template instances fill the shared tables only while their children are walked. Several tests
// therefore also compare the tables before and after a walk, and the error tests check the message
// of the exception.
std::string ReadFixture()
{
    std::ifstream in(std::string(TESSARO_TEST_DATA_DIR) + "/template_expansion.xml");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class TemplateWalk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp and keeps the test body from running, so the root can
        // be dereferenced below and in the tests.
        ASSERT_NE(mXml.Root(), nullptr);
        mShared.mParsedConstantReferences = true;
        mShared.mStringConstants = {{"A", "x"}, {"B", "2"}};
        mShared.mDoubleConstants = {{"V", 0.9}};
        // The style entry points to a node inside mXml's tree and is usable only while that
        // document lives.
        mShared.mPredefinedStyles = {{"boxstyle", mXml.Root()->first_node("styles")->first_node("style")}};
        LoadComponentTemplates(mXml.Child("templates"), mShared, {});
    }

    const XmlNode* Case(const std::string& id) const
    {
        // Looks at the direct "case" children of the root only; the first one with the id wins.
        for (const XmlNode* c = mXml.Root()->first_node("case"); c != nullptr; c = c->next_sibling("case"))
            if (AttributeText(c->first_attribute("id")) == id)
                return c;
        // ADD_FAILURE records the failure but does not return, so the root is handed back and
        // callers never have to handle null.
        ADD_FAILURE() << "no case " << id;
        return mXml.Root();
    }

    /// Walks a case and records "name:title" (title substituted), "=x" (evaluated) and "#d" (the
    /// double constant named by d, "-" when there is none) per visit.
    std::vector<std::string> Walk(const std::string& id, uint32_t flags, std::string_view filter = {})
    {
        std::vector<std::string> visits;
        // The visitor runs in the middle of the expansion. Anything resolved after the call would
        // miss the constants of loops and instances, which are gone by then.
        ExpandTemplateNodes(
            Case(id), mShared, filter,
            [&](const XmlNode* e)
            {
                std::string entry(e->name(), e->name_size());
                if (const XmlAttribute* title = e->first_attribute("title"))
                    entry += ":" + mShared.SubstituteConstants(AttributeText(title));
                // The expression sees the double constants only. std::to_string writes six
                // decimals, which is why the expected texts end in "=3.000000".
                if (const XmlAttribute* x = e->first_attribute("x"))
                    entry += "=" + std::to_string(ArithmeticExpression::Evaluate(AttributeText(x),
                                                                                 mShared.mDoubleConstants));
                if (const XmlAttribute* d = e->first_attribute("d"))
                {
                    // The attribute's text is the key itself, not an expression. A missing key
                    // gives "#-", which is how the tests see whether a loop defined its value as a
                    // number as well as a string.
                    const auto number = mShared.mDoubleConstants.find(std::string(AttributeText(d)));
                    entry += "#" + (number == mShared.mDoubleConstants.end()
                                        ? std::string("-")
                                        : std::to_string(static_cast<int>(number->second)));
                }
                visits.push_back(entry);
            },
            flags);
        return visits;
    }

    std::string WalkError(const std::string& id, uint32_t flags)
    {
        // The visits are dropped; a walk that throws nothing gives the text "no error".
        return ErrorOf([&] { Walk(id, flags); });
    }

    using Visits = std::vector<std::string>;
    // Declared before mShared, so it is destroyed after it: the shared styles point into this
    // document.
    XmlFixture mXml{ReadFixture()};
    SShared mShared;
};
} // namespace

TEST_F(TemplateWalk, AliasFormsAndTheirErrors)
{
    ExpectLocatedText(WalkError("replace_with_for", 0), "Can't mix <for> and <replace> inside the same node",
                      "jucecorvanelib/src/DeclarativeUI/UIBuilder");
    const std::string forbidden =
        "<array> and <replace> nodes are not supported in this context. Use <for> instead.";
    // The same node gave the mixing error without the flag, so the flag's test comes before the
    // one for mixed forms.
    ExpectLocatedText(WalkError("replace_with_for", kExpandForbidArray), forbidden,
                      "jucecorvanelib/src/DeclarativeUI/UIBuilder");
    ExpectLocatedText(WalkError("array", kExpandForbidArray), forbidden,
                      "jucecorvanelib/src/DeclarativeUI/UIBuilder");
    // Exactly "template:" is an ordinary element.
    EXPECT_EQ(Walk("plain_template_name", 0), Visits{"template::t"});
    // An empty visitor makes the first visit throw, which proves that the element reaches the
    // visitor instead of being expanded.
    EXPECT_THROW(ExpandTemplateNodes(Case("plain_template_name"), mShared, NodeVisitor(), 0),
                 std::bad_function_call);
}

TEST_F(TemplateWalk, AliasFormsAndLoopsTakeTheFilterAndTheNumericFlag)
{
    // Inside this test the name hides the fixture's Case method; Walk still finds the method, as
    // it looks the name up in its own scope.
    struct Case
    {
        const char* id;
        uint32_t flags;
        const char* filter;
        Visits visits;
    };
    // Pairs of rows differ only in kExpandDefineNumeric: without it the lookup gives "#-", with it
    // the loop value, as in "e:r_2#2". "e:after" carries no "#" part because that element has no
    // "d" attribute.
    const Case cases[] = {
        {"replace_ok", 0, "", {"e:r_1#-", "e:r_2#-"}},
        {"replace_ok", kExpandDefineNumeric, "", {"e:r_1#1", "e:r_2#2"}},
        {"groups", kExpandDefineNumeric, "e", {"e:g_1#1", "e:g_2#2", "e:h_5#5"}},
        {"array_ok", 0, "e", {"e:a_3#-", "e:a_4#-", "e:after"}},
        {"array_ok", kExpandDefineNumeric | kExpandLogTiming, "e", {"e:a_3#3", "e:a_4#4", "e:after"}},
        {"loop_numeric", 0, "", {"e:l_1#-", "e:l_2#-"}},
        {"loop_numeric", kExpandDefineNumeric, "", {"e:l_1#1", "e:l_2#2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.id) + " flags " + std::to_string(c.flags));
        // The alias forms assign constants that exist; their values stay afterwards.
        mShared.mStringConstants["N"] = "";
        // A number left by an earlier numeric row would otherwise show up where a later row
        // expects "#-".
        mShared.mDoubleConstants.erase("N");
        EXPECT_EQ(Walk(c.id, c.flags, c.filter), c.visits);
    }
    EXPECT_EQ(mShared.mDoubleConstants.count("I"), 0u) << "a loop takes its constants away";
}

TEST_F(TemplateWalk, ConditionsTruncateTheirValue)
{
    for (const bool syntaxVersion2 : {true, false})
    {
        SCOPED_TRACE(syntaxVersion2);
        mShared.mParsedConstantReferences = syntaxVersion2;
        EXPECT_EQ(Walk("if_2", 0), Visits{"e:positive"});
        // Set again because the first round of the loop leaves 1e12 in V. 0.9 truncates to 0, so
        // nothing is visited.
        mShared.mDoubleConstants["V"] = 0.9;
        EXPECT_EQ(Walk("if_09", 0), Visits{});
        // -1 stays -1 and still visits nothing, so being nonzero is not enough for a condition to
        // hold.
        mShared.mDoubleConstants["V"] = -1.0;
        EXPECT_EQ(Walk("if_09", 0), Visits{});
        // NaN and out-of-range values truncate to the lowest int32 value: neither form holds.
        mShared.mDoubleConstants["V"] = 1e12;
        EXPECT_EQ(Walk("if_09", 0), Visits{});
    }
    // String constants are put in before the value is evaluated, in either syntax.
    mShared.mParsedConstantReferences = true;
    EXPECT_EQ(Walk("if_string_v2", 0), Visits{"e:one"});
    mShared.mParsedConstantReferences = false;
    EXPECT_EQ(Walk("if_string_v1", 0), Visits{"e:one"});
    XmlFixture missing(R"(<p><if/></p>)");
    ExpectLocatedText(ErrorOf(
                          [&]
                          {
                              // The visitor does nothing but is not empty, so the only error that
                              // can come out is the missing attribute's.
                              ExpandTemplateNodes(
                                  missing.Root(), mShared, [](const XmlNode*) {}, 0);
                          }),
                      "if: Attribute (constant) required not defined",
                      "jucecorvanelib/src/DeclarativeUI/UIBuilder");
}

TEST_F(TemplateWalk, LoopsVisitOncePerValueAndLeaveNoConstant)
{
    // Copies of both tables, taken before any walk, to show below that the loops leave no entry
    // behind and change none.
    const StringConstants strings = mShared.mStringConstants;
    const ConstantsTable numbers = mShared.mDoubleConstants;
    const Visits expected{"e:k_1_x", "e:k_2_y", "e:k_3_z"};
    // The numeric flag is set so that the loop also writes to the double table, which gives the
    // comparison of that table something to prove.
    EXPECT_EQ(Walk("loop_v2", kExpandDefineNumeric), expected);
    mShared.mParsedConstantReferences = false;
    EXPECT_EQ(Walk("loop_v1", kExpandDefineNumeric), expected);
    EXPECT_EQ(mShared.mStringConstants, strings);
    EXPECT_EQ(mShared.mDoubleConstants, numbers);

    // A loop refuses a name that is already a string constant, here A from SetUp, while the alias
    // forms need their constant to exist beforehand.
    ExpectLocatedText(WalkError("loop_existing", 0), "String constant A already exists !",
                      "jucecorvanelib/src/Utils/XMLUtils");
    // One limit for every loop: 10001 values are walked, one value over 100000 is refused.
    EXPECT_EQ(Walk("loop_large", 0).size(), 10001u);
    ExpectLocatedText(WalkError("loop_huge", 0), "<for>: more than 100000 iterations for I",
                      "jucecorvanelib/src/Utils/XMLUtils");
}

TEST_F(TemplateWalk, TimedLoopsAndMessages)
{
    {
        // Logging is off: neither timing nor messages, not even a failing one.
        EXPECT_EQ(Walk("message", 0), Visits{"e:after"});
        // The text of this message is not even substituted while logging is off; the same case
        // fails further down once the log is captured.
        EXPECT_EQ(WalkError("message_bad", 0), "no error");
    }
    // Both categories are on from here to the end of the test, so the walks below produce timing
    // lines and messages.
    LogCapture log({"gui", "timing"});
    EXPECT_EQ(Walk("loop_titled", kExpandLogTiming).size(), 2u);
    EXPECT_TRUE(log.Contains("Build Array rows - parent : loops : "));
    // The array form assigns to an existing constant, so N has to be there before the walk.
    mShared.mStringConstants["N"] = "";
    EXPECT_EQ(Walk("array_titled", kExpandLogTiming).size(), 2u);
    EXPECT_TRUE(log.Contains("Build Array cols - parent : arrays : "));
    EXPECT_EQ(Walk("message", 0), Visits{"e:after"});
    EXPECT_TRUE(log.Contains("[XML][DEBUG] Message node m1: A is x"));
    EXPECT_TRUE(log.Contains("[XML][DEBUG] Message node m2: 1+2. Evaluated to: 3"));
    EXPECT_EQ(WalkError("message_bad", 0),
              "In string \"${nope}\", constant not found: nope(basictools\\stlutils/utils:1082)");
    mShared.mParsedConstantReferences = false;
    Walk("message_v1", 0);
    EXPECT_TRUE(log.Contains("[XML][DEBUG] Message node m4: x is x"));
}

TEST_F(TemplateWalk, ScopedConstants)
{
    const StringConstants strings = mShared.mStringConstants;
    EXPECT_EQ(Walk("with", 0), Visits{"e:2_L_x"});
    // A double is evaluated after the string constants are put in: 2 * 1.5.
    EXPECT_EQ(Walk("with_string_double", 0), Visits{"e#3"});
    EXPECT_EQ(mShared.mStringConstants, strings);
    EXPECT_EQ(mShared.mDoubleConstants.count("w"), 0u);
    EXPECT_TRUE(mShared.mColorConstants.empty());
    // Scoped constants follow the same rule as loops: a name in use is refused, not shadowed.
    ExpectLocatedText(WalkError("with_duplicate", 0), "String constant A already exists !",
                      "jucecorvanelib/src/Utils/XMLUtils");
    EXPECT_EQ(WalkError("with_bad_colour", 0),
              "Attribute color malformed notacolour(jucecorvanelib/src/AColour:100)");

    // The elements go straight to ReadWithConstants, so they need no children. In the first row
    // src2 has no value either, yet the error is about src: the first pair is checked before the
    // second. In the third row src is valid, so the check gets as far as src2.
    const std::pair<const char*, const char*> errors[] = {
        {R"(<with src="a" string="1" double="2" src2="b"/>)", "<with>: src can't have both string and double."},
        {R"(<with src="a" string="1" color="#FF0000"/>)", "<with>: src can't have both string and color."},
        {R"(<with src="a" string="1" src2="b" double2="2" color2="#FF0000"/>)",
         "<with>: src2 can't have both double2 and color2."},
        {R"(<with src="a" string="1" src2="b"/>)", "<with>: src2 needs string2 or double2 or color2."},
    };
    for (const auto& [element, error] : errors)
    {
        XmlFixture bad(element);
        ExpectLocatedText(ErrorOf([&] { ReadWithConstants(bad.Root(), mShared); }), error,
                          "jucecorvanelib/src/DeclarativeUI/UIBuilder");
    }
}

TEST_F(TemplateWalk, FilterSkipsOnlyOrdinaryElements)
{
    // "keep:in_if" sits inside a condition. The filter compares names of ordinary elements only,
    // so the condition is still entered although it is not called "keep".
    EXPECT_EQ(Walk("filter", 0, "keep"), (Visits{"keep:k1", "keep:k2", "keep:in_if"}));
}

TEST_F(TemplateWalk, TemplateInstancesScopeTheirParameters)
{
    const StringConstants strings = mShared.mStringConstants;
    const ConstantsTable numbers = mShared.mDoubleConstants;
    // The instance's own "size" wins over the style's; "label" comes from the style.
    EXPECT_EQ(Walk("instance", 0), Visits{"e:from_style_2=3.000000"});
    // The inner instance shadows the outer "label", which is back for the next sibling.
    EXPECT_EQ(Walk("nested", 0), (Visits{"e:inner_1=3.000000", "e:after_outer_label"}));
    EXPECT_EQ(mShared.mStringConstants, strings);
    EXPECT_EQ(mShared.mDoubleConstants, numbers);
    EXPECT_TRUE(mShared.mColorConstants.empty());
    EXPECT_FALSE(mShared.mInsideTemplate);

    // A template that contains itself would expand without end; the nesting limit turns this into
    // an error, also when two templates call each other as in the next case.
    ExpectLocatedText(WalkError("self", 0), "template: 'loop' nested too deeply",
                      "jucecorvanelib/src/DeclarativeUI/ComponentTemplate");
    ExpectLocatedText(WalkError("mutual", 0), "template: 'ping' nested too deeply",
                      "jucecorvanelib/src/DeclarativeUI/ComponentTemplate");
    // The tables, the flag and the depth must also be restored when the walk ends by an exception
    // from deep inside. A depth left above 0 would bring later walks closer to the limit.
    EXPECT_EQ(mShared.mStringConstants, strings);
    EXPECT_FALSE(mShared.mInsideTemplate);
    EXPECT_EQ(mShared.mTemplateNestingDepth, 0);
}
