#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/Utils/BoundedAttribute.h"
#include "jucecorvanelib/src/Utils/XMLUtilsByte.h"

#include "helpers/XmlFixture.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

TEST(XmlLookup, StyleFallbackPrefixesAndIteration)
{
    XmlFixture xml(R"(<root><e a="1" b="own" hover-x="2"/><style b="styled" c="3"/><bare/>
                      <list><i n="1"/><j/><i n="2"/></list></root>)");
    const XmlNode* element = xml.Child("e");
    const XmlNode* style = xml.Child("style");
    const XmlNode* bare = xml.Child("bare");

    EXPECT_EQ(AttributeText(FindAttribute("b", element, style)), "own");
    EXPECT_EQ(AttributeText(FindAttribute("c", element, style)), "3");
    EXPECT_EQ(FindAttribute("d", element, style), nullptr);
    EXPECT_EQ(AttributeText(FindAttribute("", element, style)), "1");
    EXPECT_EQ(AttributeText(FindAttribute("", bare, style)), "styled");
    ExpectLocatedText(ErrorOf([] { FindAttribute("w", nullptr, nullptr); }),
                      "Node null when accessing to attribute w", "jucecorvanelib/src/Utils/XMLUtils");

    EXPECT_EQ(AttributeText(FindPrefixedAttribute("x", "hover-", element, style)), "2");
    EXPECT_EQ(FindPrefixedAttribute("hover-x", "", bare, style), nullptr);
    // An empty wanted name gives the first attribute; a prefix alone is a name of its own.
    EXPECT_EQ(AttributeText(FindPrefixedAttribute("", "", element, style)), "1");
    EXPECT_EQ(AttributeText(FindPrefixedAttribute("", "", bare, style)), "styled");
    EXPECT_EQ(FindPrefixedAttribute("", "", bare, nullptr), nullptr);
    EXPECT_EQ(AttributeText(FindPrefixedAttribute("", "b", element, style)), "own");
    ExpectLocatedText(ErrorOf([] { FindPrefixedAttribute("x", "fx1-", nullptr, nullptr); }),
                      "Node null when accessing to attribute fx1-x", "jucecorvanelib/src/Utils/XMLUtils");
    EXPECT_TRUE(HasAttributeWithPrefix("hover-", element, nullptr));
    EXPECT_TRUE(HasAttributeWithPrefix("c", nullptr, style));
    EXPECT_FALSE(HasAttributeWithPrefix("", bare, nullptr));

    std::vector<std::string> found;
    for (XMLUtils::NamedChild child = XMLUtils::FindFirstChild(xml.Child("list"), "i"); child.mCurrent != nullptr;
         XMLUtils::FindNextSibling(child))
        found.emplace_back(AttributeText(FindAttribute("n", child.mCurrent, nullptr)));
    EXPECT_EQ(found, (std::vector<std::string>{"1", "2"}));
    XMLUtils::NamedChild any = XMLUtils::FindFirstChild(xml.Child("list"), "");
    XMLUtils::FindNextSibling(any);
    EXPECT_EQ(std::string(any.mCurrent->name()), "j");
}

TEST(XmlReaders, BoundedNumbersFallBackToTheDefaultAndSaySo)
{
    XmlFixture xml(R"(<root><knob title="Gain" text-x="-2147483648" widgets-scale="2147483648" ok="12.5" k="K*2"/></root>)");
    const XmlNode* knob = xml.Child("knob");
    const ConstantsTable constants{{"K", 4.0}};
    const double big = XMLUtils::kMaxGuiCoordinate;
    LogCapture log({"gui"});
    EXPECT_EQ(XMLUtils::GetBoundedFloatAttribute("text-x", knob, nullptr, 3.0f, constants, -big, big), 3.0f);
    EXPECT_TRUE(log.Contains("[XML] <knob> title = Gain attribute text-x = -2147483648.000000 outside"));
    EXPECT_EQ(XMLUtils::GetBoundedFloatAttribute("widgets-scale", knob, nullptr, 1.0f, constants, 0.0,
                                                 XMLUtils::kMaxGuiScale),
              1.0f);
    EXPECT_TRUE(log.Contains("attribute widgets-scale = 2147483648.000000 outside [0.000000, 64.000000]: default 1"));
    EXPECT_EQ(XMLUtils::GetBoundedFloatAttribute("ok", knob, nullptr, 0.0f, constants, -big, big), 12.5f);
    EXPECT_EQ(XMLUtils::GetBoundedFloatAttribute("k", knob, nullptr, 0.0f, constants, -big, big), 8.0f);
    EXPECT_EQ(XMLUtils::GetBoundedFloatAttribute("none", knob, nullptr, 2.0f, constants, -big, big), 2.0f);
}

TEST(XmlReaders, TypedReadersAndBounds)
{
    XmlFixture xml(R"x(<root><e i1="3.9" i2="-2.5" ten="10" eleven="11" neg="-1" big="5*3" k="K*2" t="true" s="x"
                      bad="2)"/><style st="7"/></root>)x");
    const XmlNode* e = xml.Child("e");
    const XmlNode* style = xml.Child("style");
    const ConstantsTable constants{{"K", 4.0}};

    EXPECT_EQ(XMLUtils::GetAttributeInt("i1", e, nullptr, 0, 100), 3);
    EXPECT_EQ(XMLUtils::GetAttributeInt("i2", e, nullptr, 0, 100), -2);
    EXPECT_EQ(XMLUtils::GetAttributeInt("ten", e, nullptr, 0, constants, 10), 10);
    EXPECT_EQ(XMLUtils::GetAttributeInt("st", e, style, 0, 10), 7);
    EXPECT_EQ(XMLUtils::GetAttributeInt("none", e, style, -4, 10), -4);
    EXPECT_EQ(XMLUtils::GetAttributeInt("k", e, nullptr, 0, constants, 10), 8);
    ExpectLocatedText(ErrorOf([&] { XMLUtils::GetAttributeInt("eleven", e, nullptr, 0, 10); }),
                      "attribute eleven too big: 11 (max 10)", "jucecorvanelib/src/Utils/XMLUtils");
    ExpectLocatedText(ErrorOf([&] { XMLUtils::GetAttributeUInt("neg", e, nullptr, 0, constants, 100); }),
                      "attribute neg too big: 4294967295 (max 100)", "jucecorvanelib/src/Utils/XMLUtils");
    EXPECT_EQ(XMLUtils::GetAttributeUInt("ten", e, nullptr, 0, constants, 10), 10u);

    // The 64-bit readers take the caller's maximum; the required forms refuse an absent one.
    XmlFixture wide(R"(<e big="4294967296*4" frac="3.9" neg="-1"/>)");
    const XmlNode* w = wide.Root();
    EXPECT_EQ(XMLUtils::GetAttributeUInt64("big", w, nullptr, 0, constants, UINT64_MAX), 17179869184u);
    EXPECT_EQ(XMLUtils::GetAttributeUInt64("frac", w, nullptr, 0, constants, 10), 3u);
    EXPECT_EQ(XMLUtils::GetAttributeUInt64("none", w, nullptr, 77, constants, 10), 77u) << "the default, not bounded";
    ExpectLocatedText(
        ErrorOf([&] { XMLUtils::GetAttributeUInt64("big", w, nullptr, 0, constants, 17179869183u); }),
        "attribute big too big: 17179869184 (max 17179869183)", "jucecorvanelib/src/Utils/XMLUtils");
    ExpectLocatedText(ErrorOf([&] { XMLUtils::GetAttributeUInt64("neg", w, nullptr, 0, constants, 100); }),
                      "attribute neg too big: -1.000000 (max 100)", "jucecorvanelib/src/Utils/XMLUtils");
    EXPECT_EQ(XMLUtils::GetRequiredAttributeUInt64("big", w, nullptr, constants, UINT64_MAX), 17179869184u);
    ExpectLocatedText(
        ErrorOf([&] { XMLUtils::GetRequiredAttributeUInt64("none", w, nullptr, constants, 10); }),
        "Attribute (none) required not defined", "jucecorvanelib/src/Utils/XMLUtils");
    ExpectLocatedText(ErrorOf([&] { XMLUtils::GetRequiredAttributeUInt64("big", w, nullptr, constants, 5); }),
                      "attribute big too big: 17179869184 (max 5)", "jucecorvanelib/src/Utils/XMLUtils");
    EXPECT_EQ(XMLUtils::GetRequiredAttributeInt("ten", e, nullptr, constants, 10), 10);
    EXPECT_EQ(XMLUtils::GetRequiredAttributeInt("k", e, nullptr, constants, 10), 8);
    ExpectLocatedText(ErrorOf([&] { XMLUtils::GetRequiredAttributeInt("none", e, nullptr, constants, 10); }),
                      "Attribute (none) required not defined", "jucecorvanelib/src/Utils/XMLUtils");
    ExpectLocatedText(
        ErrorOf([&] { XMLUtils::GetRequiredAttributeInt("eleven", e, nullptr, constants, 10); }),
        "attribute eleven too big: 11 (max 10)", "jucecorvanelib/src/Utils/XMLUtils");
    // The unsigned and 8-bit required forms: the optional reader's value and bound, the
    // required error when absent.
    EXPECT_EQ(XMLUtils::GetRequiredAttributeUInt("k", e, nullptr, constants, 10), 8u);
    EXPECT_EQ(XMLUtils::GetRequiredAttributeUInt8("ten", e, nullptr, constants, 10), 10u);
    for (const auto& required : std::vector<std::function<void()>>{
             [&] { XMLUtils::GetRequiredAttributeUInt("none", e, nullptr, constants, 10); },
             [&] { XMLUtils::GetRequiredAttributeUInt8("none", e, nullptr, constants, 10); }})
    {
        ExpectLocatedText(ErrorOf(required), "Attribute (none) required not defined",
                          "jucecorvanelib/src/Utils/XMLUtils");
    }
    ExpectLocatedText(ErrorOf([&] { XMLUtils::GetRequiredAttributeUInt("neg", e, nullptr, constants, 100); }),
                      "attribute neg too big: 4294967295 (max 100)", "jucecorvanelib/src/Utils/XMLUtils");
    ExpectLocatedText(ErrorOf([&] { XMLUtils::GetRequiredAttributeUInt8("eleven", e, nullptr, constants, 10); }),
                      "attribute eleven too big: 11 (max 10)", "jucecorvanelib/src/Utils/XMLUtils");
    EXPECT_EQ(ErrorOf([&] { XMLUtils::GetFloatAttributeWithMax("big", e, nullptr, 0.0f, constants, 10.0f); }),
              "attribute big too big: 15.000000 (max 10.000000)(jucecorvanelib\\src\\Utils/XMLUtils:473)");
    ExpectLocatedText(
        ErrorOf([&] { XMLUtils::GetRequiredAttributeFloat("big", e, nullptr, constants, "", 10.0f); }),
        ": attribute big too big: 15.000000 (max 10.000000)", "jucecorvanelib/src/Utils/XMLUtils");
    ExpectLocatedText(
        ErrorOf([&] { GetRequiredDoubleAttribute("big", e, nullptr, constants, "slider", 10.0); }),
        "slider: attribute big too big: 15.000000 (max 10.000000)", "jucecorvanelib/src/Utils/XMLUtils");
    ExpectLocatedText(ErrorOf([&] { GetDoubleAttribute("big", e, nullptr, 0.0, constants, 14.5); }),
                      "attribute big too big: 15.000000 (max 14.500000)",
                      "jucecorvanelib/src/Utils/XMLUtils");
    EXPECT_EQ(GetDoubleAttribute("none", e, nullptr, 2.5, constants, 1.0), 2.5);
    ExpectLocatedText(
        ErrorOf([&] { GetRequiredDoubleAttribute("none", e, nullptr, constants, "slider", 1.0); }),
        "slider: Attribute (none) required not defined", "jucecorvanelib/src/Utils/XMLUtils");

    EXPECT_EQ(GetStringAttribute("s", e, nullptr, "ctx"), "x");
    ExpectLocatedText(ErrorOf([&] { GetStringAttribute("title", e, nullptr, ""); }),
                      "Attribute (title) required not defined", "jucecorvanelib/src/Utils/XMLUtils");
    EXPECT_EQ(GetStringAttributeOrDefault("none", e, nullptr, "dflt"), "dflt");
    EXPECT_TRUE(GetOptionalBoolAttribute("t", e, nullptr, false));
    EXPECT_FALSE(GetOptionalBoolAttribute("none", e, nullptr, false));
    XmlFixture flags(R"(<e on="ON"/>)");
    EXPECT_TRUE(GetOptionalBoolAttributeOrConstant("on", flags.Root(), nullptr, false, ConstantsTable{{"ON", 1.0}}));
    EXPECT_EQ(*GetExpressionAttribute("i1", e, nullptr), 3.9);
    EXPECT_FALSE(GetExpressionAttribute("none", e, nullptr).has_value());
    ExpectLocatedText(ErrorOf([&] { GetExpressionAttribute("bad", e, nullptr); }),
                      "Unknown character or missing operator in expression:\n2)\n ^\n",
                      "ArithmeticExpression.h");
}

TEST(XmlConstants, RegistrationRules)
{
    BasicShared plain;
    EXPECT_EQ(plain.mSyntaxVersion, 1);
    plain.AddStringConstant("COLOR", "red", false);
    ExpectLocatedText(ErrorOf([&] { plain.AddStringConstant("COL", "x", false); }),
                      "Conflict in constant names (one is a substring of the other): COL vs COLOR ",
                      "jucecorvanelib/src/Utils/XMLUtils");
    ExpectLocatedText(ErrorOf([&] { plain.AddStringConstant("COLOR", "x", false); }),
                      "String constant COLOR already exists !", "jucecorvanelib/src/Utils/XMLUtils");
    plain.AddStringConstant("COLOR", "blue", true);
    EXPECT_EQ(plain.mStringConstants.at("COLOR"), "red");

    // The first overlapping name in name order decides: the name itself keeps its value (or is a
    // duplicate), another name before it is a conflict.
    BasicShared written;
    written.mStringConstants = {{"K", "old"}, {"KEY", "a"}};
    written.AddStringConstant("K", "x", true);
    EXPECT_EQ(written.mStringConstants.at("K"), "old");
    ExpectLocatedText(ErrorOf([&] { written.AddStringConstant("K", "x", false); }),
                      "String constant K already exists !", "jucecorvanelib/src/Utils/XMLUtils");
    written.mStringConstants = {{"AK", "a"}, {"K", "old"}};
    ExpectLocatedText(ErrorOf([&] { written.AddStringConstant("K", "x", true); }),
                      "Conflict in constant names (one is a substring of the other): K vs AK ",
                      "jucecorvanelib/src/Utils/XMLUtils");

    BasicShared dollar;
    dollar.mParsedConstantReferences = true;
    dollar.AddStringConstant("COLOR", "red", false);
    dollar.AddStringConstant("COL", "x", false);
    EXPECT_EQ(dollar.mStringConstants.size(), 2u);

    plain.AddColorConstant("BG", juce::Colour(0xFF000001), false);
    plain.AddColorConstant("BG", juce::Colour(0xFF000002), true);
    EXPECT_EQ(plain.mColorConstants.at("BG").getARGB(), 0xFF000001u);
    ExpectLocatedText(ErrorOf([&] { plain.AddColorConstant("BG", juce::Colour(), false); }),
                      "Color constant BG already exists !", "jucecorvanelib/src/Utils/XMLUtils");
    plain.AddDoubleConstant("N", 1.0, false);
    ExpectLocatedText(ErrorOf([&] { plain.AddDoubleConstant("N", 2.0, false); }),
                      "Double constant N already exists !", "jucecorvanelib/src/Utils/XMLUtils");

    EXPECT_TRUE(plain.IsUsingPlaylists());
    plain.AddDoubleConstant("IS_USING_PLAYLISTS", 0.0, false);
    EXPECT_FALSE(plain.IsUsingPlaylists());

    EXPECT_EQ(GetConstStringAlias(plain, "COLOR"), "red");
    ExpectLocatedText(ErrorOf([&] { GetConstStringAlias(plain, "NOPE"); }),
                      "String constant is missing : NOPE", "Corvane::JuceCorvaneLib::GetConstStringAlias");

    // Aliases change existing constants only; a later alias sees an earlier one's new text.
    StringConstants constants{{"A", "a0"}, {"B", "b0"}};
    ApplyAliasesToConstants({{"A", "1"}, {"B", "A+"}}, constants, false);
    EXPECT_EQ(constants.at("B"), "1+");
    ExpectLocatedText(ErrorOf(
                          [&] {
                              ApplyAliasesToConstants({{"C", "1"}}, constants, false);
                          }),
                      "Constant C has not been defined in string constants",
                      "jucecorvanelib/src/Utils/XMLUtils");
}

TEST(XmlConstants, BothSubstitutions)
{
    const StringConstants table{{"A", "x"}, {"B", "A"}, {"AB", "y"}};
    struct Case
    {
        const char* mText;
        const char* mResult; ///< or the error message
    };
    const std::vector<Case> dollar = {
        {"plain text", "plain text"},
        {"$A", "$A"},
        {"{A}", "{A}"},
        {"${A}-${A}", "x-x"},
        {"${${B}}", "x"},
        {"${A${B}}", "In string \"${A${B}}\", constant not found: AA(basictools\\stlutils/utils:1082)"},
        {"${A", "Brackets mismatch in string: ${A(basictools\\stlutils/utils:1071)"},
        {"${C}", "In string \"${C}\", constant not found: C(basictools\\stlutils/utils:1082)"},
        {"${}", "In string \"${}\", constant not found: (basictools\\stlutils/utils:1082)"},
    };
    for (const Case& c : dollar)
    {
        SCOPED_TRACE(c.mText);
        std::string result;
        const std::string error = ErrorOf([&] { result = ReplaceConstantsInString(c.mText, table); });
        EXPECT_EQ(error == "no error" ? result : error, c.mResult);
    }
    EXPECT_EQ(ReplaceConstantNames("B", table), "A");
    EXPECT_EQ(ReplaceConstantNames("AB", table), "y");
    EXPECT_EQ(ReplaceConstantNames("ZB", table), "ZA");
    EXPECT_EQ(ReplaceConstantNames("none", table), "none");

    // The context's readers expand in the syntax its flag selects.
    XmlFixture xml(R"(<e v="${A}" w="A"/>)");
    BasicShared shared;
    shared.mStringConstants = table;
    EXPECT_EQ(shared.GetRequiredAttribute("w", xml.Root(), nullptr, ""), "x");
    shared.mParsedConstantReferences = true;
    EXPECT_EQ(shared.GetRequiredAttribute("v", xml.Root(), nullptr, ""), "x");
    EXPECT_EQ(shared.GetAttribute("none", xml.Root(), nullptr, "${A}"), "${A}");
    EXPECT_EQ(ErrorOf([&] { shared.GetRequiredAttribute("title", xml.Root(), nullptr, ""); }),
              "Attribute (title) required not defined(jucecorvanelib\\src\\Utils/XMLUtils:96)");
    EXPECT_EQ(ErrorOf([&] { shared.GetRequiredAttribute("title", xml.Root(), nullptr, "knob"); }),
              "knob: Attribute (title) required not defined(jucecorvanelib\\src\\Utils/XMLUtils:96)");
    EXPECT_EQ(XMLUtils::GetRequiredAttribute(shared, "v", xml.Root(), nullptr, "knob"), "x");
    // The check reports at the caller's location.
    XMLUtils::CheckRequiredAttribute(xml.Root()->first_attribute("v"), "caller.cpp", 7, "v", "");
    try
    {
        XMLUtils::CheckRequiredAttribute(nullptr, "caller.cpp", 7, "v", "knob");
        ADD_FAILURE();
    }
    catch (const CException& error)
    {
        EXPECT_STREQ(error.what(), "knob: Attribute (v) required not defined(caller.cpp:7)");
    }
}

TEST(XmlConstants, ErrorsReportTheirFixedLocations)
{
    const StringConstants table{{"A", "x"}};
    XmlFixture xml(R"(<e big="5*3"/>)");
    BasicShared shared;
    const ConstantsTable numbers;
    struct Case
    {
        const char* mName;
        std::function<void()> mAction;
        const char* mWhat;
    };
    const std::vector<Case> cases = {
        {"brackets", [&] { ReplaceConstantsInString("${A", table); },
         "Brackets mismatch in string: ${A(basictools\\stlutils/utils:1071)"},
        {"not found", [&] { ReplaceConstantsInString("${C}", table); },
         "In string \"${C}\", constant not found: C(basictools\\stlutils/utils:1082)"},
        {"required", [&] { shared.GetRequiredAttribute("title", xml.Root(), nullptr, ""); },
         "Attribute (title) required not defined(jucecorvanelib\\src\\Utils/XMLUtils:96)"},
        {"too big", [&] { XMLUtils::GetFloatAttributeWithMax("big", xml.Root(), nullptr, 0.0f, numbers, 10.0f); },
         "attribute big too big: 15.000000 (max 10.000000)(jucecorvanelib\\src\\Utils/XMLUtils:473)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        try
        {
            c.mAction();
            ADD_FAILURE() << "no error";
        }
        catch (const CException& error)
        {
            EXPECT_STREQ(error.what(), c.mWhat);
        }
    }
}

namespace
{
/// A context that knows one source and one destination, both named "knob".
class KnobContext : public BasicShared
{
public:
    Signals* GetSignalsByName(const std::string& name) override
    {
        return name == "knob" ? reinterpret_cast<Signals*>(&mSignals) : nullptr;
    }
    Slots* GetSlotsByName(const std::string& name) override
    {
        return name == "knob" ? reinterpret_cast<Slots*>(&mSlots) : nullptr;
    }
    int mSignals = 0;
    int mSlots = 0;
};
} // namespace

TEST(XmlConnectors, PairsAndMessages)
{
    KnobContext shared;
    shared.AddStringConstant("KNOB", "knob", false);
    std::string first;
    std::string second;
    struct Case
    {
        const char* mXml;
        bool mSource;
        const char* mError; ///< null: succeeds
        bool mFound;
    };
    const std::vector<Case> cases = {
        {R"(<c signal="Click" src="KNOB"/>)", true, nullptr, true},
        {R"(<c/>)", true, nullptr, false},
        {R"(<c signal="Click"/>)", true, "c: can't have attribute signal without attribute src.", false},
        {R"(<c src="knob"/>)", true, "c: can't have attribute src without attribute signal.", false},
        {R"(<c signal="Click" src="pad"/>)", true, "c: Connector src (pad) not found on component or listener", false},
        {R"(<c dest="knob" slot="Set"/>)", false, nullptr, true},
        {R"(<c/>)", false, nullptr, false},
        {R"(<c dest="knob"/>)", false, "c: can't have attribute dest without attribute slot.", false},
        {R"(<c slot="Set"/>)", false, "c: can't have attribute slot without attribute dest.", false},
        {R"(<c dest="pad" slot="Set"/>)", false, "c: Connector dest (pad) not found on component or listener", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mXml);
        XmlFixture xml(c.mXml);
        const void* found = nullptr;
        const std::string error = ErrorOf([&] {
            found = c.mSource ? static_cast<const void*>(shared.ReadConnectorSource(xml.Root(), first, second))
                              : static_cast<const void*>(shared.ReadConnectorDestination(xml.Root(), first, second));
        });
        if (c.mError == nullptr)
            EXPECT_EQ(error, "no error");
        else
            ExpectLocatedText(error, c.mError, "jucecorvanelib/src/Utils/XMLUtils");
        EXPECT_EQ(found != nullptr, c.mFound);
    }
    XmlFixture xml(R"(<c signal="Click" src="KNOB"/>)");
    shared.ReadConnectorSource(xml.Root(), first, second);
    EXPECT_EQ(first, "Click");
    EXPECT_EQ(second, "knob");
}

namespace
{
/// The alias sets as "name=value name=value" texts, one per set.
std::vector<std::string> Sets(const std::string& text, BasicShared& shared)
{
    XmlFixture xml(text);
    std::vector<std::string> out;
    for (const AliasSet& set : ReplaceNodeGetListOfAliasMap(xml.Root(), shared))
    {
        std::string line;
        for (const auto& [name, value] : set.mAliases)
            line += (line.empty() ? "" : " ") + name + "=" + value;
        out.push_back(line);
    }
    return out;
}
} // namespace

TEST(XmlTemplates, ReplaceGroupAndItems)
{
    BasicShared shared;
    using List = std::vector<std::string>;
    EXPECT_EQ(Sets(R"(<e><replace src="N" from="1" to="3"/></e>)", shared), (List{"N=1", "N=2", "N=3"}));
    EXPECT_EQ(Sets(R"(<e><replace src="N" from="3" to="1"/></e>)", shared), (List{"N=3", "N=2", "N=1"}));
    EXPECT_EQ(Sets(R"(<e><replace src="N" from="a" to="c"/></e>)", shared), (List{"N=a", "N=b", "N=c"}));
    EXPECT_EQ(Sets(R"(<e><replace src="N" from="A" to="c"/></e>)", shared), (List{"N=A", "N=B", "N=C"}));
    EXPECT_EQ(Sets(R"(<e><replace src="N" from="1" to="2" src2="L" from2="y"/></e>)", shared),
              (List{"L=y N=1", "L=z N=2"}));
    ExpectLocatedText(
        ErrorOf([&] { Sets(R"(<e><replace src="N" from="1" to="2" src2="L" from2="z"/></e>)", shared); }),
        "Can't use letters in array node because it would go after Z.", "jucecorvanelib/src/Utils/XMLUtils");
    ExpectLocatedText(
        ErrorOf([&] { Sets(R"(<e><replace src="N" from="2" to="1" src2="L" from2="a"/></e>)", shared); }),
        "Can't use letters in array node because it would go before A.", "jucecorvanelib/src/Utils/XMLUtils");
    EXPECT_EQ(Sets(R"(<e><replace src="N" from="1" to="2"><item src="X" dest="pN"/><item src="Y" dest="qX"/></replace></e>)",
                   shared),
              (List{"N=1 X=p1", "N=1 X=p1 Y=qp1", "N=2 X=p2", "N=2 X=p2 Y=qp2"}));
    EXPECT_EQ(Sets(R"(<e><child/></e>)", shared), (List{""}));
    EXPECT_EQ(Sets(R"(<e><child/><group><replace src="G" from="0" to="1"/></group></e>)", shared),
              (List{"", "G=0", "G=1"}));
    ExpectLocatedText(ErrorOf([&] { Sets(R"(<e><group/><child/></e>)", shared); }),
                      "Group failed in e: as soon as there is a group, we cant have different children - "
                      "move it to a group "
                      "wihtout replace",
                      "Corvane::JuceCorvaneLib::ReplaceNodeGetListOfAliasMap");
    ExpectLocatedText(ErrorOf([&] { Sets(R"(<e><replace src="N" from="0" to="1000000000"/></e>)", shared); }),
                      "<replace>: more than 100000 repetitions from 0 to 1000000000",
                      "jucecorvanelib/src/Utils/XMLUtils");
}

TEST(XmlTemplates, ForEachAliasedChildAppliesEachSet)
{
    BasicShared shared;
    shared.AddStringConstant("N", "", false);
    XmlFixture xml(R"(<e><replace src="N" from="1" to="2"/><knob/><label/></e>)");
    std::vector<std::string> seen;
    ForEachAliasedChild(
        xml.Root(), shared, "knob",
        [&](const XmlNode* child) { seen.push_back(std::string(child->name()) + shared.mStringConstants.at("N")); },
        true);
    EXPECT_EQ(seen, (std::vector<std::string>{"knob1", "knob2"}));
    EXPECT_EQ(shared.mDoubleConstants.at("N"), 2.0);
}

namespace
{
/// Runs a "for" element as the builder does and writes each iteration's variables.
std::vector<std::string> Iterations(const std::string& text, BasicShared& shared)
{
    XmlFixture xml(text);
    std::vector<ForLoopVariable> variables = ParseForLoopVariables(xml.Root(), shared);
    std::vector<std::string> out;
    while (AdvanceForLoop(variables, shared, true))
    {
        std::string line;
        for (const ForLoopVariable& variable : variables)
            line += (line.empty() ? "" : " ") + variable.mName + "=" + shared.mStringConstants.at(variable.mName);
        out.push_back(line);
    }
    return out;
}
} // namespace

TEST(XmlTemplates, ForLoops)
{
    BasicShared shared;
    shared.mParsedConstantReferences = true;
    using List = std::vector<std::string>;
    EXPECT_EQ(Iterations(R"(<for src="I" from="1" to="3"/>)", shared), (List{"I=1", "I=2", "I=3"}));
    EXPECT_TRUE(shared.mStringConstants.empty());
    EXPECT_TRUE(shared.mDoubleConstants.empty());
    EXPECT_EQ(Iterations(R"(<for src="I" from="1" to="3" inclusive="false"/>)", shared), (List{"I=1", "I=2"}));
    EXPECT_EQ(Iterations(R"(<for src="I" from="1" to="3" inc="2"/>)", shared), (List{"I=1", "I=3"}));
    EXPECT_EQ(Iterations(R"(<for src="I" from="3" to="1"/>)", shared), (List{"I=3", "I=2", "I=1"}));
    EXPECT_EQ(Iterations(R"(<for src="I" from="a" to="C"/>)", shared), (List{"I=a", "I=b", "I=c"}));
    EXPECT_EQ(Iterations(R"(<for src="I" from="2" to="2" inclusive="false"/>)", shared), (List{}));
    EXPECT_EQ(Iterations(R"(<for src="I" in="a,b,,c"/>)", shared), (List{"I=a", "I=b", "I=c"}));
    EXPECT_EQ(Iterations(R"(<for src="I" from="1" to="3" src2="J" in2="x,y,z" index="K"/>)", shared),
              (List{"I=1 J=x K=1", "I=2 J=y K=2", "I=3 J=z K=3"}));
    // A step that misses "to" stops before passing it.
    EXPECT_EQ(Iterations(R"(<for src="I" from="1" to="4" inc="2"/>)", shared), (List{"I=1", "I=3"}));
    EXPECT_EQ(Iterations(R"(<for src="I" from="1" to="4" inc="2" inclusive="false"/>)", shared), (List{"I=1", "I=3"}));
    EXPECT_EQ(shared.mDoubleConstants.count("I"), 0u);

    ExpectLocatedText(
        ErrorOf([&] { Iterations(R"(<for src="I" from="1" to="3" src2="J" in2="x,y"/>)", shared); }),
        "<for>: All src must have the same number of values (2 values for J conflicts with 3 for previous "
        "srcs.",
        "jucecorvanelib/src/Utils/XMLUtils");
    ExpectLocatedText(ErrorOf([&] { Iterations(R"(<for src="I" in="a" from="1"/>)", shared); }),
                      "<for>: src can't have both 'in' and 'from'/'to' for the same src.",
                      "jucecorvanelib/src/Utils/XMLUtils");
    ExpectLocatedText(ErrorOf([&] { Iterations(R"(<for src="I" from="1" src2="J" from2="1"/>)", shared); }),
                      "<for>: src needs 'from' and 'to', or 'in'.", "jucecorvanelib/src/Utils/XMLUtils");
    ExpectLocatedText(
        ErrorOf([&] { Iterations(R"(<for src="I" from="1" to="2" src2="J" in2="x" from2="1"/>)", shared); }),
        "<for>: src2 can't have both 'in2' and 'from2'/'to2' for the same src.",
        "jucecorvanelib/src/Utils/XMLUtils");
    ExpectLocatedText(ErrorOf([&] { Iterations(R"(<for/>)", shared); }), "<for>: requires at least one src.",
                      "jucecorvanelib/src/Utils/XMLUtils");
    shared.AddStringConstant("TAKEN", "1", false);
    ExpectLocatedText(ErrorOf([&] { Iterations(R"(<for src="TAKEN" from="1" to="2"/>)", shared); }),
                      "String constant TAKEN already exists !", "jucecorvanelib/src/Utils/XMLUtils");
}

TEST(XmlTemplates, LoopsThatWouldNotEndAreRefused)
{
    BasicShared shared;
    ExpectLocatedText(ErrorOf([&] { Iterations(R"(<for src="I" from="1" to="3" inc="0"/>)", shared); }),
                      "<for>: inc of I must be above 0 (is 0)", "jucecorvanelib/src/Utils/XMLUtils");
    ExpectLocatedText(ErrorOf([&] { Iterations(R"(<for src="I" from="1" to="3" inc="-1"/>)", shared); }),
                      "<for>: inc of I must be above 0 (is -1)", "jucecorvanelib/src/Utils/XMLUtils");
    ExpectLocatedText(ErrorOf([&] { Iterations(R"(<for src="I" from="0" to="2147483647"/>)", shared); }),
                      "<for>: more than 100000 iterations for I", "jucecorvanelib/src/Utils/XMLUtils");
    ExpectLocatedText(ErrorOf([&] { Iterations(R"(<for src="I" in=",,"/>)", shared); }),
                      "<for>: in of I gives no value.", "jucecorvanelib/src/Utils/XMLUtils");
}

TEST(XmlSearch, TitlesAndNames)
{
    BasicShared shared;
    XmlFixture xml(R"(<root><a title="other"><b title="osc:1" n="first"/></a><c title="osc:2" n="second"/>
                      <c title="osc"/></root>)");
    const XmlNode* found = FindNodeByTitle(xml.Root(), "osc", shared);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(AttributeText(FindAttribute("n", found, nullptr)), "first");
    EXPECT_EQ(FindNodeByTitle(xml.Root(), "none", shared), nullptr);
    EXPECT_EQ(FindNodeByTitle(nullptr, "osc", shared), nullptr);
    const std::vector<const XmlNode*> cs = FindNodesByName(xml.Root(), "c");
    ASSERT_EQ(cs.size(), 2u);
    EXPECT_EQ(AttributeText(FindAttribute("n", cs[0], nullptr)), "second");
    EXPECT_EQ(FindNodesByName(xml.Root(), "root").front(), xml.Root());
}

TEST(XmlBoolExpression, LiteralsAndExpressions)
{
    XmlFixture xml(R"(<e a="0" b="true" c="${LIMIT} > X" d="X == 3" u="${NOPE}"/>)");
    const ConstantsTable variables{{"X", 3.0}};
    const StringConstants constants{{"LIMIT", "2"}};
    auto read = [&](const char* name, bool dollar) {
        return ReadBoolExpression(FindAttribute(name, xml.Root(), nullptr), "e", variables, constants, dollar);
    };
    EXPECT_FALSE(read("a", true));
    EXPECT_TRUE(read("b", true));
    EXPECT_FALSE(read("c", true));
    EXPECT_TRUE(read("d", false));
    EXPECT_EQ(ErrorOf([&] { read("u", true); }),
              "In string \"${NOPE}\", constant not found: NOPE(basictools\\stlutils/utils:1082)");
}
