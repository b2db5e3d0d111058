// The "constants" element of actions files and the attribute helpers that read through it.
#include "wrapperlib/src/CorvaneProcessor/ActionFileParsingHelper.h"
#include "wrapperlib/src/CorvaneProcessor/SShared.h"

#include "basictools/common/CException.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "basictools/xml/XmlDocument.h"
#include "jucecorvanelib/src/Preset/PresetSlots.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Corvane;

namespace
{
using Corvane::JuceCorvaneLib::StartsWith;

constexpr const char* kActionConstantsSource = "wrapperlib/src/actions/ActionFileParsingHelper";

/// An actions file parsed from text, with the context its constants go into.
class ConstantsFile
{
public:
    explicit ConstantsFile(const std::string& body, bool syntaxVersion2 = false)
        : mDocument(std::make_unique<XmlDocument>("<rootnode>" + body + "</rootnode>", false, "actions.xml"))
    {
        mContext.mParsedConstantReferences = syntaxVersion2;
    }

    bool Parse(const std::filesystem::path& folder = std::filesystem::temp_directory_path())
    {
        return ActionFileParsingHelper::ParseActionConstants(Root(), mContext, folder);
    }

    /// The text of the CException that parsing throws, empty when it does not throw.
    std::string ParseError(const std::filesystem::path& folder = std::filesystem::temp_directory_path())
    {
        try
        {
            Parse(folder);
        }
        catch (const CException& error)
        {
            return error.what();
        }
        return {};
    }

    const XmlNode* Root() const { return mDocument->GetFirstNode(); }
    SShared mContext;

private:
    std::unique_ptr<XmlDocument> mDocument;
};
} // namespace

TEST(ActionConstants, DoublesSeeEarlierConstantsOnly)
{
    ConstantsFile file(R"(<constants><double name="x" value="2"/><double name="y" value="x*3"/>
                          <string name="label" value="${x} dB"/></constants>
                          <constants><double name="ignored" value="1"/></constants>)");
    EXPECT_TRUE(file.Parse());
    EXPECT_EQ(file.mContext.mDoubleConstants.at("y"), 6.0);
    EXPECT_EQ(file.mContext.mStringConstants.at("label"), "${x} dB"); // stored verbatim
    EXPECT_EQ(file.mContext.mDoubleConstants.count("ignored"), 0u);  // only the first element counts

    ConstantsFile reversed(R"(<constants><double name="y" value="x*3"/><double name="x" value="2"/></constants>)");
    EXPECT_TRUE(StartsWith(reversed.ParseError(), "Unknown constant: x")) << reversed.ParseError();

    ConstantsFile none("<other/>");
    EXPECT_TRUE(none.Parse());
    EXPECT_TRUE(none.mContext.mDoubleConstants.empty());
}

TEST(ActionConstants, InvalidNamesAndMissingAttributes)
{
    struct Case
    {
        const char* body;
        const char* error;
        int line; ///< the reader's own line; 0 for an error of the operations it calls
    };
    const Case cases[] = {
        {R"(<double name="-x" value="1"/>)", "Constants can't begin with a '-' or a number: -x", 51},
        {R"(<double name="3db" value="1"/>)", "Constants can't begin with a '-' or a number: 3db", 51},
        {R"(<string name="" value="1"/>)", "Constants can't begin with a '-' or a number: ", 51},
        {R"(<double value="1"/>)", "Attribute (name) required not defined", 48},
        {R"(<double name="a"/>)", "Attribute (value) required not defined", 58},
        {R"(<string name="a"/>)", "Attribute (value) required not defined", 63},
        {R"(<xmlfile/>)", "Attribute (filename) required not defined", 29},
        {R"(<double name="a" value="1"/><double name="a" value="2"/>)", "Double constant a already exists !(",
         0},
        {R"(<double name="a" value="1"/><double name="a" value="2" ignore-if-exists="true"/>)",
         "Double constant a already exists !(", 0},
        {R"(<string name="a" value="1"/><string name="a" value="2"/>)", "String constant a already exists !(",
         0},
        {R"(<double name="a" value="1 +"/>)", "Unexpected end", 0},
    };
    for (const Case& c : cases)
    {
        ConstantsFile file(std::string("<constants>") + c.body + "</constants>");
        if (c.line != 0)
        {
            SCOPED_TRACE(c.body);
            ExpectCException([&] { file.Parse(); }, c.error, kActionConstantsSource, c.line);
            continue;
        }
        const std::string error = file.ParseError();
        EXPECT_TRUE(StartsWith(error, c.error)) << c.body << "\n" << error;
    }
}

TEST(ActionConstants, IgnoreIfExistsKeepsTheFirstDefinition)
{
    ConstantsFile file(R"(<constants><double name="a" value="1"/><double name="a" value="2" ignore-if-exists="1"/>
                          <string name="s" value="one"/><string name="s" value="two" ignore-if-exists="1"/>
                          </constants>)");
    EXPECT_TRUE(file.Parse());
    EXPECT_EQ(file.mContext.mDoubleConstants.at("a"), 1.0);
    EXPECT_EQ(file.mContext.mStringConstants.at("s"), "one");
}

TEST(ActionConstants, SubstringNamesConflictOnlyInVersion1)
{
    const std::string body =
        R"(<constants><string name="COL" value="red"/><string name="COLOR" value="blue" ignore-if-exists="1"/></constants>)";
    ConstantsFile version1(body);
    EXPECT_TRUE(StartsWith(version1.ParseError(),
                           "Conflict in constant names (one is a substring of the other): COLOR vs COL ("))
        << version1.ParseError();
    EXPECT_EQ(version1.mContext.mStringConstants.count("COL"), 1u); // constants before the error stay

    ConstantsFile version2(body, true);
    EXPECT_TRUE(version2.Parse());
    EXPECT_EQ(version2.mContext.mStringConstants.size(), 2u);
}

TEST(ActionConstants, UnsupportedChildStopsTheHandling)
{
    LogCapture log((std::filesystem::temp_directory_path() / "actions_constants_log.conf").string(), {"gui"});
    ConstantsFile file(R"(<constants><double name="before" value="1"/><int name="n" value="2"/>
                          <double name="after" value="3"/></constants>)");
    EXPECT_FALSE(file.Parse());
    EXPECT_EQ(file.mContext.mDoubleConstants.count("before"), 1u);
    EXPECT_EQ(file.mContext.mDoubleConstants.count("after"), 0u);
    EXPECT_TRUE(log.Contains("ActionFileParsingHelper.cpp:"));
    EXPECT_TRUE(log.Contains("[ParseActionConstants] [XML] Constants Node not supported in param xml: int title = n"));
}

TEST(ActionConstants, IncludesResolveAgainstTheTopLevelFolder)
{
    TempTree tree;
    tree.Touch("common.xml", R"(<rootnode><constants><double name="base" value="10"/>
                                <xmlfile filename="sub/nested.xml"/><int name="bad" value="0"/>
                                <double name="skipped" value="1"/></constants></rootnode>)");
    // Resolved against the top-level folder, not against "sub/".
    tree.Touch("sub/nested.xml", R"(<rootnode><constants><xmlfile filename="leaf.xml"/></constants></rootnode>)");
    tree.Touch("leaf.xml", R"(<rootnode><constants><string name="leaf" value="yes"/></constants></rootnode>)");
    tree.Touch("empty.xml", "");
    tree.Touch("noroot.xml", "<!-- nothing -->");
    tree.Touch("self.xml", R"(<rootnode><constants><xmlfile filename="self.xml"/></constants></rootnode>)");

    ConstantsFile file(R"(<constants><xmlfile filename="common.xml"/><double name="next" value="base*2"/></constants>)");
    EXPECT_TRUE(file.Parse(tree.Root())); // the include's unsupported child only ends the include
    EXPECT_EQ(file.mContext.mDoubleConstants.at("next"), 20.0);
    EXPECT_EQ(file.mContext.mStringConstants.at("leaf"), "yes");
    EXPECT_EQ(file.mContext.mDoubleConstants.count("skipped"), 0u);

    struct Case
    {
        const char* fileName;
        std::string error;
        int line; ///< 0: a guard of its own, at no fixed line
    };
    const Case cases[] = {
        {"missing.xml", "Could not find file " + tree.Path("missing.xml"), 33},
        {"empty.xml", "Failed to read file " + tree.Path("empty.xml"), 37},
        {"noroot.xml", "File " + tree.Path("noroot.xml") + " has no root node.", 41},
        {"self.xml", "Constants includes nested too deeply at " + tree.Path("self.xml"), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fileName);
        ConstantsFile including(std::string(R"(<constants><xmlfile filename=")") + c.fileName + R"("/></constants>)");
        const auto parse = [&] { including.Parse(tree.Root()); };
        if (c.line != 0)
            ExpectCException(parse, c.error, kActionConstantsSource, c.line);
        else
            ExpectCException(parse, c.error, kActionConstantsSource);
    }
}

TEST(ActionConstants, ParseBoolOrConstant)
{
    ConstantsTable constants{{"on", 0.6}, {"off", 0.0}, {"two", 2.0}, {"half", -0.5}};
    struct Case
    {
        const char* text;
        bool value;
        const char* errorTail; ///< null when it converts
    };
    const Case cases[] = {
        {"true", true, nullptr},   {"0", false, nullptr},         {"${on}", true, nullptr},
        {"on", true, nullptr},     {"${off}", false, nullptr},    {"${half}", false, "-1"},
        {"${two}", false, "2"},    {"${unknown}", false, "${unknown}"}, {"yes", false, "yes"},
        {"${}", false, "${}"},
    };
    for (const Case& c : cases)
    {
        try
        {
            EXPECT_EQ(ParseBoolOrConstant(c.text, "poly_limiter", "enabled", constants), c.value) << c.text;
            EXPECT_EQ(c.errorTail, nullptr) << c.text << " must fail";
        }
        catch (const CException& error)
        {
            ASSERT_NE(c.errorTail, nullptr) << c.text << ": " << error.what();
            const std::string expected =
                std::string("Invalid argument for attribute enabled in node poly_limiter: "
                            "required one of 0, false, 1, true instead of : ") +
                c.errorTail;
            ExpectCException([&] { throw error; }, expected, "basictools/xml_tools");
        }
    }

    const XmlDocument document("<node flag=\"${on}\"/>", false, "inline");
    const XmlNode* node = document.GetFirstNode();
    EXPECT_TRUE(GetBoolAttributeOrConstant(node->first_attribute("flag"), "node", constants));
    ExpectCException([&] { GetBoolAttributeOrConstant(nullptr, "node", constants); },
                     "Attribute empty for node node", "basictools/xml_tools", 228);
}

TEST(ActionAttributes, OptionalAttributeExpansion)
{
    const XmlDocument document(R"(<action present="${COLOR}" empty="" plain="COLOR" mixed="COLOR-x"/>)", false, "inline");
    const XmlDocument style(R"(<style fromstyle="styled"/>)", false, "style");
    const XmlNode* node = document.GetFirstNode();

    SShared version2;
    version2.mParsedConstantReferences = true;
    version2.AddStringConstant("COLOR", "red", false);
    struct Case
    {
        const char* attribute;
        const char* defaultText;
        const char* result;
    };
    for (const Case& c : {Case{"present", "dflt", "red"}, Case{"empty", "dflt", ""}, Case{"absent", "${COLOR}", "${COLOR}"},
                          Case{"plain", "", "COLOR"}})
        EXPECT_EQ(version2.GetAttribute(c.attribute, node, nullptr, c.defaultText), c.result) << c.attribute;
    EXPECT_EQ(version2.GetAttribute("fromstyle", node, style.GetFirstNode(), ""), "styled");

    SShared version1;
    version1.AddStringConstant("COLOR", "red", false);
    EXPECT_EQ(version1.GetAttribute("plain", node, nullptr, ""), "red");
    EXPECT_EQ(version1.GetAttribute("mixed", node, nullptr, ""), "red-x");
    EXPECT_EQ(version1.GetAttribute("absent", node, nullptr, "COLOR"), "COLOR");

    try
    {
        version2.GetAttribute("present", nullptr, nullptr, "");
        FAIL();
    }
    catch (const CException& error)
    {
        EXPECT_TRUE(StartsWith(error.what(), "Node null when accessing to attribute present(")) << error.what();
    }
    EXPECT_THROW(version2.GetRequiredAttribute("absent", node, nullptr, ""), CException);
    try
    {
        version2.GetRequiredAttribute("absent", node, nullptr, "poly_limiter");
        FAIL();
    }
    catch (const CException& error)
    {
        EXPECT_TRUE(StartsWith(error.what(), "poly_limiter: Attribute (absent) required not defined(")) << error.what();
    }
}

TEST(ActionAttributes, RequiredUnsignedErrorTexts)
{
    const XmlDocument document(R"(<node n="2*N+1" max="4"/>)", false, "inline");
    const XmlNode* node = document.GetFirstNode();
    const ConstantsTable constants{{"N", 2.0}};
    EXPECT_EQ(ActionNumbers::GetRequiredAttributeUInt("max", node, constants, 4, ""), 4u);
    struct Case
    {
        const char* attribute;
        const char* context;
        const char* error;
    };
    // The too-big text keeps its ": " even without a context; the missing one has no prefix then.
    for (const Case& c :
         {Case{"n", "poly_limiter", "poly_limiter: attribute n too big: 5 (max 4)("},
          Case{"n", "", ": attribute n too big: 5 (max 4)("},
          Case{"absent", "poly_limiter", "poly_limiter: Attribute (absent) required not defined("},
          Case{"absent", "", "Attribute (absent) required not defined("}})
    {
        try
        {
            ActionNumbers::GetRequiredAttributeUInt(c.attribute, node, constants, 4, c.context);
            ADD_FAILURE() << c.attribute << " in \"" << c.context << "\" did not throw";
        }
        catch (const CException& error)
        {
            EXPECT_TRUE(StartsWith(error.what(), c.error)) << error.what();
        }
    }
}

TEST(ActionAttributes, ConstantReferenceExpansion)
{
    const StringConstants constants{{"a", "A"}, {"b", "a"}, {"loop", "${loop}"}};
    struct Case
    {
        const char* text;
        const char* result; ///< null: throws with `error` at `line`
        const char* error;
        int line;
    };
    const Case cases[] = {
        {"${a}", "A", nullptr, 0},
        {"x${a}y${a}", "xAyA", nullptr, 0},
        {"${${b}}", "A", nullptr, 0},       // innermost first: ${b} gives a, then ${a}
        {"${loop}", "${loop}", nullptr, 0}, // a value is not expanded again
        {"plain", "plain", nullptr, 0},
        {"${missing}", nullptr, "In string \"${missing}\", constant not found: missing", 1082},
        {"${a", nullptr, "Brackets mismatch in string: ${a", 1071},
        {"x${}", nullptr, "In string \"x${}\", constant not found: ", 1082},
    };
    for (const Case& c : cases)
    {
        if (c.result)
        {
            EXPECT_EQ(ReplaceConstantsInString(c.text, constants), c.result) << c.text;
            continue;
        }
        SCOPED_TRACE(c.text);
        ExpectCException([&] { ReplaceConstantsInString(c.text, constants); }, c.error,
                         "basictools\\stlutils/utils", c.line);
    }

    const StringConstants version1{{"GAIN", "0.5"}, {"MODE", "GAIN"}};
    EXPECT_EQ(ReplaceConstantNames("MODE", version1), "GAIN"); // whole-name match first
    EXPECT_EQ(ReplaceConstantNames("GAIN*2", version1), "0.5*2");
    EXPECT_EQ(ReplaceConstantNames("xMODEx", version1), "xGAINx"); // one pass in name order
    EXPECT_EQ(ReplaceConstantNames("none", version1), "none");
}
