// Component templates: loading with inheritance, parameter definition and the instantiation's
// scoping of constants.

#include "jucecorvanelib/src/DeclarativeUI/ComponentTemplate.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{
// Loads component templates from XML into an SShared, instantiates them and checks which constants
// exist while the content is built and what is left afterwards. Load fills the template table from
// the document below and has to run before Instantiate, which reads the constants inside the
// content callback. Copies of the three constant tables, taken before and compared after, show
// that an instantiation leaves nothing behind, also when it fails. String parameters are tested
// under both key forms, the bare name and the "${name}" text.
constexpr const char* kTemplates = R"(<root>
  <templates>
    <template id="A">
      <attribute name="width" type="double" default="2*3"/>
      <attribute name="label" type="string"/>
      <attribute name="tint" type="color" default="#102030"/>
      <attribute name="row" type="index" default="1"/>
      <e title="${label}"/>
    </template>
    <template id="A"><attribute name="other" type="string"/></template>
    <template id="B:A" predefined-style="bstyle" title="ignored" label="from_b" unknown="1"/>
    <template id="need"><attribute name="width" type="double"/></template>
    <template-xml-file filename="more.xml"/>
  </templates>
  <bstyle row="4" label="from_style"/>
</root>)";

struct Tables
{
    StringConstants mStrings;
    ColourConstants mColours;
    ConstantsTable mNumbers;
    bool operator==(const Tables&) const = default;
};

// Returns copies, so a snapshot does not change when the shared tables do.
Tables TablesOf(const SShared& shared)
{
    return {shared.mStringConstants, shared.mColorConstants, shared.mDoubleConstants};
}

class ComponentTemplates : public ::testing::Test
{
protected:
    void Load(bool syntaxVersion2)
    {
        // Selects the key form of string parameters: "label" when set, "${label}" when not.
        mShared.mParsedConstantReferences = syntaxVersion2;
        // The style table is filled by hand and before the templates are loaded, because template
        // B names "bstyle" and its overrides are applied while loading.
        mShared.mPredefinedStyles = {{"bstyle", mXml.Root()->first_node("bstyle")}};
        // The callback stands in for loading another template file: it records the name and reads
        // nothing.
        LoadComponentTemplates(
            mXml.Child("templates"), mShared,
            [&](const XmlNode* file)
            { mFiles.push_back(std::string(AttributeText(file->first_attribute("filename")))); });
    }

    /// Instantiates `instanceXml` and records the constants seen while its content is built.
    std::string Instantiate(const std::string& instanceXml, const std::string& id)
    {
        XmlFixture instance(instanceXml);
        std::string seen;
        // The parameters exist as constants only during the callback, so the values have to be
        // collected in there. If it is not called, the result stays empty.
        InstantiateComponentTemplate(
            instance.Root(), id, mShared,
            [&](const XmlNode* content)
            {
                EXPECT_TRUE(mShared.mInsideTemplate);
                // The four parts are label, width, row and tint. The numbers have six decimals
                // from std::to_string, and the colour is shown with its alpha, so "#102030"
                // becomes FF102030.
                seen = mShared.ExpandConstants("${label}|") +
                       std::to_string(mShared.mDoubleConstants.at("width")) + "|" +
                       std::to_string(mShared.mDoubleConstants.at("row")) + "|" +
                       mShared.mColorConstants.at("tint").toDisplayString(true).toStdString();
                // Also holds for B: an heir has no content of its own and uses that of A. For a
                // template not derived from A this check would fail.
                EXPECT_EQ(content, mShared.mComponentTemplates.at("A").mNode);
            });
        return seen;
    }

    // Declared before mShared because the shared tables point into this document's nodes, so it
    // has to be destroyed after them.
    XmlFixture mXml{kTemplates};
    SShared mShared;
    std::vector<std::string> mFiles;
};
} // namespace

TEST_F(ComponentTemplates, LoadingInheritanceAndOverrides)
{
    LogCapture log({"gui"});
    Load(true);
    EXPECT_EQ(mFiles, std::vector<std::string>{"more.xml"});
    const ComponentTemplateDefinition& a = mShared.mComponentTemplates.at("A");
    ASSERT_EQ(a.mAttributes.size(), 4u); // the second "A" is ignored
    EXPECT_EQ(a.mAttributes[0].mType, kTemplateDouble);
    EXPECT_EQ(a.mAttributes[3].mType, kTemplateIndex);

    // The style's overrides come first, the element's own after them; "title" and "id" change nothing.
    const ComponentTemplateDefinition& b = mShared.mComponentTemplates.at("B");
    EXPECT_EQ(b.mNode, a.mNode);
    // The style sets "from_style" first and B's own attribute then replaces it. "row" is not given
    // on B itself, so the style's 4 stays.
    EXPECT_EQ(b.mAttributes[1].mDefaultValue, "from_b");
    EXPECT_EQ(b.mAttributes[3].mDefaultValue, "4");
    // The default is kept as text. It is evaluated at instantiation, where "2*3" gives 6.
    EXPECT_EQ(b.mAttributes[0].mDefaultValue, "2*3");
    const std::vector<std::string> lines = log.Lines();
    // The source line is matched as any number, so edits to the implementation that move the
    // warning do not break the test.
    const std::regex warning(" \\| warning \\| Inherited template defines an attribute \"unknown\" but this "
                             "attribute is not defined in the base template\\.ComponentTemplate\\.cpp:[0-9]+ "
                             "\\[OverrideDefaults\\] \n$");
    // Exactly one warning: "unknown" is reported, while "title", which A does not define either,
    // is passed over silently.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return std::regex_search(line, warning); }),
              1);

    struct Case
    {
        const char* mXml;
        const char* mError;
        const char* mSource = "jucecorvanelib/src/DeclarativeUI/ComponentTemplate";
        int mLine = 0; ///< 0: the thrower's line is not fixed
    };
    // The cases run on the tables filled by Load, which is why "D:A" finds its base and gets as
    // far as the error about extra content.
    const Case failures[] = {
        {R"(<templates><template id="C:Z"/></templates>)",
         "template: trying to inherit from undefined template \"Z\""},
        {R"(<templates><template id="D:A"><e/></template></templates>)",
         "Template: defining extra XML nodes is not supported when inheriting from a base template."},
        {R"(<templates><template id="E"><attribute name="x" type="float"/></template></templates>)",
         "<attribute>: type float is not supported. Supported types: 'double', 'string', 'color'"},
        {R"(<templates><template id="F"><attribute name="predefined-style" type="string"/></template></templates>)",
         "Template: attribute name 'predefined-style' is not allowed."},
        {R"(<templates><other/></templates>)", "templates can only have template children"},
        {R"(<templates><template id="G"><attribute type="string"/></template></templates>)",
         "Attribute (name) required not defined", "jucecorvanelib\\src\\Utils/XMLUtils", 96},
    };
    for (const Case& c : failures)
    {
        SCOPED_TRACE(c.mXml);
        XmlFixture xml(c.mXml);
        // These documents name no further template file, so an empty callback will do.
        ExpectLocatedText(ErrorOf([&] { LoadComponentTemplates(xml.Root(), mShared, {}); }), c.mError,
                          c.mSource, c.mLine);
    }
    // In document order a base defined before its heir works.
    XmlFixture ordered(R"(<templates><template id="Z"/><template id="C:Z"/></templates>)");
    LoadComponentTemplates(ordered.Root(), mShared, {});
    EXPECT_EQ(mShared.mComponentTemplates.count("C"), 1u);
}

TEST_F(ComponentTemplates, InstanceValuesDefaultsAndRestoredTables)
{
    Load(true);
    mShared.mStringConstants = {{"keep", "k"}};
    // "n" is 2, so the width "n*2" gives 4 in the instances below, where the default "2*3" would
    // give 6.
    mShared.mDoubleConstants = {{"n", 2.0}};
    Tables before = TablesOf(mShared);

    // The instance's own values win over the style's ("label", "row"); the style gives what the
    // instance lacks; an index truncates toward zero; a string may lack a default.
    mShared.mPredefinedStyles["istyle"] = mXml.Root()->first_node("bstyle");
    // The label and row come from the instance, not from the style: "own" over "from_style", and
    // 7.9 cut to 7 over 4.
    EXPECT_EQ(
        Instantiate(R"(<template:A predefined-style="istyle" label="own" width="n*2" row="7.9"/>)", "A"),
        "own|4.000000|7.000000|FF102030");
    EXPECT_EQ(Instantiate(R"(<template:A predefined-style="istyle" width="n*2"/>)", "A"),
              "from_style|4.000000|4.000000|FF102030");
    // Without a style or a default the label is an empty string, so the text starts with the
    // separator.
    EXPECT_EQ(Instantiate(R"(<template:A width="n*2" row="7.9"/>)", "A"), "|4.000000|7.000000|FF102030");
    EXPECT_EQ(TablesOf(mShared), before);
    // -7.9 becomes -7; rounding down would give -8.
    EXPECT_EQ(Instantiate(R"(<template:A row="-7.9"/>)", "A"), "|6.000000|-7.000000|FF102030");
    EXPECT_EQ(TablesOf(mShared), before);
    // The inherited defaults.
    EXPECT_EQ(Instantiate(R"(<template:B/>)", "B"), "from_b|6.000000|4.000000|FF102030");
    EXPECT_EQ(TablesOf(mShared), before);
    EXPECT_FALSE(mShared.mInsideTemplate);

    // Runs an instantiation that is expected to throw and checks that the constants are as before.
    // `before` is captured by reference, so the new snapshot taken further down is the one used
    // from then on.
    const auto fails = [&](const std::string& xml, const std::string& id)
    {
        XmlFixture instance(xml);
        const std::string error = ErrorOf(
            [&] { InstantiateComponentTemplate(instance.Root(), id, mShared, [](const XmlNode*) {}); });
        EXPECT_EQ(TablesOf(mShared), before) << xml;
        return error;
    };
    ExpectLocatedText(fails(R"(<template:A id=""/>)", "A"), "template:: attribute has no value",
                      "jucecorvanelib/src/DeclarativeUI/ComponentTemplate");
    ExpectLocatedText(fails(R"(<template:need/>)", "need"),
                      "template:: attribute width must be defined or have a default value",
                      "jucecorvanelib/src/DeclarativeUI/ComponentTemplate");
    ExpectLocatedText(fails(R"(<template:nope/>)", "nope"),
                      "template: invalid id: 'nope' not found in the component template map",
                      "jucecorvanelib/src/DeclarativeUI/ComponentTemplate");
    // At the outermost level a parameter may not shadow a constant.
    mShared.mStringConstants["label"] = "outer";
    // Taken again because the outer "label" now belongs to the expected state.
    before = TablesOf(mShared);
    ExpectLocatedText(
        fails(R"(<template:A/>)", "A"),
        "template:: attribute label is already defined in the map, probably declared twice in the definition "
        "node",
        "jucecorvanelib/src/DeclarativeUI/ComponentTemplate");
}

TEST_F(ComponentTemplates, NestedShadowingAndStringKeys)
{
    Load(false);
    mShared.mStringConstants = {{"${label}", "outer"}};
    // 99 is the outer value, which the parameter hides: the content sees 6 from the default "2*3",
    // and 99 has to be back afterwards.
    mShared.mDoubleConstants = {{"width", 99.0}};
    const Tables before = TablesOf(mShared);

    // Inside a template's content a parameter replaces a constant for the time of its expansion.
    mShared.mInsideTemplate = true;
    XmlFixture instance(R"(<template:A label="inner"/>)");
    InstantiateComponentTemplate(instance.Root(), "A", mShared,
                                 [&](const XmlNode*)
                                 {
                                     // Without the new syntax the key is the reference text itself.
                                     EXPECT_EQ(mShared.mStringConstants.at("${label}"), "inner");
                                     EXPECT_EQ(mShared.mStringConstants.at("${row}"), "1");
                                     EXPECT_EQ(mShared.mDoubleConstants.at("width"), 6.0);
                                 });
    EXPECT_EQ(TablesOf(mShared), before);
    // The flag returns to the value it had before the call and is not simply cleared; otherwise
    // the rest of an enclosing template would be treated as the outermost level.
    EXPECT_TRUE(mShared.mInsideTemplate);

    // An error while the content is built unwinds the constants as well.
    ExpectLocatedInFile(ErrorOf(
                            [&]
                            {
                                InstantiateComponentTemplate(instance.Root(), "A", mShared,
                                                             [](const XmlNode*)
                                                             { THROW_CEXCEPTION("content failed"); });
                            }),
                        "content failed", "uibuilder_templates_test.cpp");
    EXPECT_EQ(TablesOf(mShared), before);

    // Outside a template's content an existing key is refused, with the key as the table holds it.
    mShared.mInsideTemplate = false;
    mShared.mColorConstants["tint"] = juce::Colours::red;
    TemplateArguments arguments;
    // Pairs the key expected in the message with a call that defines the same parameter again. The
    // string is defined as "label" but reported as "${label}", while numbers and colours keep the
    // bare name in the old syntax too.
    const std::pair<std::string, std::function<void()>> twice[] = {
        {"width", [&] { DefineNumericParameter(arguments, mShared, "width", 1.0); }},
        {"${label}", [&] { DefineStringParameter(arguments, mShared, "label", "again"); }},
        {"tint", [&] { DefineColourParameter(arguments, mShared, "tint", juce::Colours::blue); }},
    };
    for (const auto& [key, define] : twice)
    {
        SCOPED_TRACE(key);
        ExpectLocatedText(
            ErrorOf(define),
            "template:: attribute " + key +
                " is already defined in the map, probably declared twice in the definition node",
            "jucecorvanelib/src/DeclarativeUI/ComponentTemplate");
    }
    // The refused definitions leave the existing values alone.
    EXPECT_EQ(mShared.mDoubleConstants.at("width"), 99.0);
    EXPECT_EQ(mShared.mStringConstants.at("${label}"), "outer");
    // This list is for values that a parameter has replaced; a refused definition replaces
    // nothing, so nothing may be queued for restoring.
    EXPECT_TRUE(arguments.mSavedConstants.empty());

    TemplateAttribute label{"label", "", kTemplateString};
    // Removal has to build the key the same way as definition does: "${label}" with the flag off,
    // "label" once it is on. With the wrong form the entry would stay in the table.
    RemoveStringParameter(label, mShared);
    EXPECT_EQ(mShared.mStringConstants.count("${label}"), 0u);
    mShared.mParsedConstantReferences = true;
    mShared.mStringConstants["label"] = "x";
    RemoveStringParameter(label, mShared);
    // These two keys were the table's last entries, so it ends up empty.
    EXPECT_TRUE(mShared.mStringConstants.empty());
}
