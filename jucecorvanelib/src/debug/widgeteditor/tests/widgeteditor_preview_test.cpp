// The widget preview: the preview document's text (bounds check, style chains, constants,
// variables), the centring of the widget, and what the preview component shows for a widget,
// an unknown tag, a parse error and an empty definition.

#include "jucecorvanelib/src/debug/widgeteditor/WidgetPreviewer.h"
#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditorCatalogPanel.h"
#include "jucecorvanelib/src/debug/widgeteditor/tests/helpers/WidgetEditorFixture.h"

#include "basictools/common/CException.h"
#include "basictools/tests/helpers/ByteMutator.h"
#include "basictools/xml/XmlDocument.h"
#include "basictools/xml/XmlPrinter.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::Debug;

namespace
{

// The frame that BuildPreviewText puts round the widget: a root of PW by PH, closed by a hidden
// component of the same size. The golden tests compare the whole document, so a change to the
// frame must be made here as well.
const std::string kFrameStart = R"(<components title="GUI" x="0" y="0" w="PW" h="PH">)";
const std::string kFrameEnd =
    R"(<smartcomponent title="Toolbar_bottom_BG" x="0" y="0" w="PW" h="PH" hide="1"/></components>)";

class WidgetPreviewTest : public test::WidgetEditorFixture
{
protected:
    // The expected pixel positions below depend on this size of 200 by 100.
    WidgetPreviewTest() { mPreview.setSize(200, 100); }

    // Only the text is wanted, so a temporary previewer serves each call. The result still depends
    // on the main GUI behind mContext, whose constants and variable syntax are applied to the
    // definition.
    std::string PreviewText(const std::string& definition, const std::vector<std::string>& styles = {},
                            const StringConstants& variables = {})
    {
        return WidgetPreviewer(&mContext, &mPreview).BuildPreviewText(definition, styles, variables);
    }
    /// The widget element of the centred document, printed.
    static std::string Centred(const std::string& definition)
    {
        // CentreWidget works on a document whose root holds the widget as its first child, so the
        // definition is wrapped in a root of its own.
        std::unique_ptr<XmlDocument> document = ParseXmlString("<components>" + definition + "</components>", false);
        WidgetPreviewer::CentreWidget(*document);
        std::string text = XmlNodeToString(document->GetFirstNode()->first_node());
        // The printer ends the element with a line break; it is cut off so the result compares
        // with a one-line literal.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }

    DeclarativeUI::SmartComponent mPreview{"preview"};
};

TEST_F(WidgetPreviewTest, ThePreviewTextMatchesItsGoldenForms)
{
    const std::vector<std::string> chain = {R"(<predefined-style title="S:P" text-color="FF0000"/>)",
                                            R"(<predefined-style title="P" font-size="12"/>)"};
    struct Case
    {
        const char* name;
        std::string definition;
        std::vector<std::string> styles;
        StringConstants variables;
        // The text expected between kFrameStart and kFrameEnd.
        std::string body;
    };
    // MARGIN*2 becomes 20*2, but MARGINAL stays because names are replaced as a whole, and PW, PH,
    // PXE, PYE and FILL stay for the layout. A style reference is replaced by attributes that
    // begin with a space, which explains the two spaces in a row. The bounds check goes into the
    // outer start tag, not into the children.
    const std::vector<Case> cases = {
        {"bounds check before the end of the start tag",
         R"(<smartcomponent title="a" x="1" y="2" w="3" h="4"/>)", {}, {},
         R"(<smartcomponent title="a" x="1" y="2" w="3" h="4" check-bounds="0"/>)"},
        {"a start tag with children", R"(<smartcomponent title="a"><label title="b"/></smartcomponent>)", {}, {},
         R"(<smartcomponent title="a" check-bounds="0"><label title="b"/></smartcomponent>)"},
        {"a style's attributes, then its parent's",
         R"(<smartcomponent title="a" x="10" y="20" w="30" h="40" predefined-style="S"/>)", chain, {},
         R"(<smartcomponent title="a" x="10" y="20" w="30" h="40"  text-color="FF0000" font-size="12" check-bounds="0"/>)"},
        {"numeric constants but the preview's layout names",
         R"(<smartcomponent title="a" x="MARGIN*2" y="PYE" w="PW-MARGINAL" h="FILL" u="PH" v="PXE"/>)", {}, {},
         R"(<smartcomponent title="a" x="20*2" y="PYE" w="PW-MARGINAL" h="FILL" u="PH" v="PXE" check-bounds="0"/>)"},
        {"every reference to a style",
         R"(<smartcomponent title="a" predefined-style="S"><label title="b" predefined-style="S"/></smartcomponent>)",
         chain, {},
         R"(<smartcomponent title="a"  text-color="FF0000" font-size="12" check-bounds="0">)"
         R"(<label title="b"  text-color="FF0000" font-size="12"/></smartcomponent>)"},
        {"variables in the dollar syntax", R"(<smartcomponent title="k${I}" x="0"/>)", {}, {{"I", "3"}},
         R"(<smartcomponent title="k3" x="0" check-bounds="0"/>)"},
        {"the message for an empty text", "", {}, {},
         R"(<smartcomponent title="message" center-x="PW/2" center-y="PH/2" w="FILL" h="20" text-color="BABABA" )"
         R"(font-size="20" text="No widget to show"/>)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreviewText(c.definition, c.styles, c.variables), kFrameStart + c.body + kFrameEnd) << c.name;

    // The older syntax replaces plain names.
    WriteMainGui(test::MainGuiText(1));
    EXPECT_EQ(PreviewText(R"(<smartcomponent title="kI"/>)", {}, {{"I", "7"}}),
              kFrameStart + R"(<smartcomponent title="k7" check-bounds="0"/>)" + kFrameEnd);
}

// From a the search takes x1 and goes to b, takes x2 and goes to c, takes x3 and ends, as c has no
// parent. Starting at b skips x1. A name without a style gives an empty text, so its reference
// simply vanishes.
TEST_F(WidgetPreviewTest, StyleAttributesFollowTheParentChainAndStopOnACycle)
{
    const std::vector<std::string> styles = {R"(<predefined-style title="a:b" x1="1"/>)",
                                             R"(<predefined-style title="b:c" x2="2"/>)",
                                             R"(<predefined-style title="c" x3="3"/>)"};
    EXPECT_EQ(WidgetPreviewer::GetStyleAttributes("a", styles), R"( x1="1" x2="2" x3="3")");
    EXPECT_EQ(WidgetPreviewer::GetStyleAttributes("b", styles), R"( x2="2" x3="3")");
    EXPECT_EQ(WidgetPreviewer::GetStyleAttributes("z", styles), "");
    const std::vector<std::string> loop = {R"(<predefined-style title="a:b" x1="1"/>)",
                                           R"(<predefined-style title="b:a" x2="2"/>)"};
    // What matters for the loop is that the call returns and yields something; which attributes it
    // holds is left open.
    EXPECT_FALSE(WidgetPreviewer::GetStyleAttributes("a", loop).empty());
}

// The first attribute is skipped and x and y are exchanged for center-x and center-y from the
// second on. A definition that starts with x therefore keeps x="5" and has only y centred. Where x
// and y are missing, nothing is added.
TEST_F(WidgetPreviewTest, TheWidgetIsCentredFromItsSecondAttribute)
{
    EXPECT_EQ(Centred(R"(<smartcomponent title="a" x="10" y="20" w="3" h="4"/>)"),
              R"(<smartcomponent title="a" center-x="PW/2" center-y="PH/2" w="3" h="4"/>)");
    EXPECT_EQ(Centred(R"(<smartcomponent x="5" y="6" w="3" h="4"/>)"),
              R"(<smartcomponent x="5" center-y="PH/2" w="3" h="4"/>)");
    EXPECT_EQ(Centred(R"(<smartcomponent title="a" w="3" h="4"/>)"), R"(<smartcomponent title="a" w="3" h="4"/>)");
}

TEST_F(WidgetPreviewTest, ThePreviewShowsTheWidgetOrWhyNot)
{
    WidgetPreviewer previewer(&mContext, &mPreview);
    previewer.ShowPreview(R"(<smartcomponent title="red" x="0" y="0" w="20" h="20" bg-color="#FFFF0000"/>)", {}, {});
    ASSERT_NE(previewer.GetPreviewBuilder(), nullptr);
    DeclarativeUI::SmartComponent* red = previewer.GetPreviewBuilder()->FindComponent("red");
    ASSERT_NE(red, nullptr);
    // A 20 by 20 widget in the middle of 200 by 100: 100 - 10 = 90 and 50 - 10 = 40, in place of
    // the x and y of 0 in the definition.
    EXPECT_EQ(red->getBounds(), juce::Rectangle<int>(90, 40, 20, 20));
    const juce::Image painted = DeclarativeUI::Render(mPreview);
    // (100, 50) lies inside the widget's square, (5, 5) outside it, where the preview has to stay
    // transparent.
    EXPECT_EQ(painted.getPixelAt(100, 50), juce::Colour(0xFFFF0000u));
    EXPECT_EQ(painted.getPixelAt(5, 5).getAlpha(), 0);

    // An empty definition leaves what is shown.
    previewer.ShowPreview("", {}, {});
    // The same pointer as before: an empty definition neither clears the preview nor builds it
    // again.
    EXPECT_EQ(previewer.GetPreviewBuilder()->FindComponent("red"), red);

    // This text parses, so a builder is made and fails only on the unknown tag. It therefore
    // counts among the two builders below, and the red widget must be gone as well.
    previewer.ShowPreview(R"(<nosuchwidget title="x" x="0" y="0" w="5" h="5"/>)", {}, {});
    EXPECT_EQ(mPreview.GetText(), WidgetPreviewer::kUnavailableText);
    EXPECT_EQ(mPreview.getNumChildComponents(), 0);

    // Stopped at parsing, so the parser's own message is shown instead of the general text.
    previewer.ShowPreview(R"(<smartcomponent title="x" x="0")", {}, {});
    EXPECT_NE(mPreview.GetText().find("Failed to parse"), std::string::npos) << mPreview.GetText();
    EXPECT_EQ(mContext.mCreated, 2); // no builder for a text that does not parse
    EXPECT_EQ(mContext.mSlots, (std::vector<std::uint32_t>{0, 0})) << "the builders of GUI slot 0";

    // A widget shown after a failure clears the message.
    previewer.ShowPreview(R"(<smartcomponent title="red" x="0" y="0" w="20" h="20"/>)", {}, {});
    EXPECT_EQ(mPreview.GetText(), "");
    EXPECT_NE(previewer.GetPreviewBuilder()->FindComponent("red"), nullptr);
}

TEST_F(WidgetPreviewTest, AConstantTheVariablesDoNotNameIsLeftForTheBuilder)
{
    std::string gui = test::MainGuiText();
    const std::string constants = "<constants>\n";
    gui.insert(gui.find(constants) + constants.size(), "    <string name=\"WORD\" value=\"hello\"/>\n");
    WriteMainGui(gui);
    const std::string definition = R"(<smartcomponent title="${WORD}" x="0" y="0" w="5" h="5"/>)";
    // Numeric constants are put into the preview text, but this string constant is left as a
    // reference for the builder to resolve, which the lookup of "hello" below confirms.
    EXPECT_NE(PreviewText(definition).find(R"(title="${WORD}")"), std::string::npos);
    WidgetPreviewer previewer(&mContext, &mPreview);
    previewer.ShowPreview(definition, {}, {});
    // An empty text means that no failure message is shown.
    EXPECT_EQ(mPreview.GetText(), "");
    ASSERT_NE(previewer.GetPreviewBuilder(), nullptr);
    EXPECT_NE(previewer.GetPreviewBuilder()->FindComponent("hello"), nullptr);
}

TEST_F(WidgetPreviewTest, AStyleHoldingItsOwnReferenceIsPutInOnce)
{
    // Found by the mutation test below: the reference inside the put-in attributes was expanded
    // again without end.
    const std::string text = PreviewText(R"(<smartcomponent title="w" x="0" y="0" w="5" h="5" predefined-style="s"/>)",
                                         {R"(<predefined-style title="s" bg-color="#FF102030" predefined-style="s"/>)"});
    std::size_t count = 0;
    for (std::size_t at = text.find("#FF102030"); at != std::string::npos; at = text.find("#FF102030", at + 1))
        ++count;
    // Exactly one: 0 would mean that the style was not applied, 2 or more that the reference
    // inside its attributes was followed again.
    EXPECT_EQ(count, 1u) << text;
}

TEST_F(WidgetPreviewTest, MutatedShippedTemplatesAreReadAndPreviewedOrRefused)
{
    // A real template with its styles, mutated: read from its folder, cut and previewed.
    const std::string shipped =
        ReadFileToString(std::string(TESSARO_RESOURCES_DIR) + "/gui/widgetEditorTemplatesGenerated/Buttons/button.xml");
    ASSERT_FALSE(shipped.empty());
    LogCapture quiet({"gui", "description", "internal"});
    // The seed is fixed, so the run number in a failure message leads back to the same mutation.
    Corvane::ByteMutator mutator(20261231);
    // One previewer serves every run, so a preview also has to work after whatever the failed one
    // before it left behind.
    WidgetPreviewer previewer(&mContext, &mPreview);
    int previewed = 0;
    for (int run = 0; run < 2000; ++run)
    {
        // The same name each time, so a run replaces the template of the run before.
        AddTemplate("Mutated", "t.xml", mutator.Mutate(shipped));
        const std::unique_ptr<WidgetTemplateCatalog> catalog = ReadTemplateFolder(TemplateFolder());
        if (catalog->mTemplates.empty())
            continue; // no definition left: the folder shows nothing
        ASSERT_EQ(catalog->mTemplates.size(), 2u) << run << ": the overview entry and the template";
        // The overview entry comes first, so the template itself is the last of the two.
        const WidgetTemplate& record = catalog->mTemplates.back();
        previewer.ShowPreview(record.mDefinition, record.mStyles, {});
        previewed += mPreview.getNumChildComponents() > 0 ? 1 : 0;
    }
    // The two limits keep the test meaningful: mutations so heavy that nothing builds, or so light
    // that everything does, would fail here.
    EXPECT_GT(previewed, 0) << "some mutations still build";
    EXPECT_LT(previewed, 2000) << "and some are refused";
}

} // namespace

namespace
{

/// A plug-in side whose builders cannot be made (a MIDI configuration that does not fit, say).
class RefusingContext : public test::PreviewContext
{
public:
    DeclarativeUI::UIBuilder* CreateUIBuilder(std::uint32_t, DeclarativeUI::SmartComponent*) override
    {
        throw CException("no builder today", "test", 1);
    }
};

// The failure comes before there is a builder, unlike the unknown tag, where one exists and its
// build fails. Both have to end in the same text.
TEST_F(WidgetPreviewTest, ABuilderThatCannotBeMadeShowsTheUnavailableText)
{
    RefusingContext context;
    WidgetPreviewer previewer(&context, &mPreview);
    // The CException thrown by CreateUIBuilder must be caught inside ShowPreview.
    EXPECT_NO_THROW(previewer.ShowPreview(R"(<smartcomponent title="a" x="0" y="0" w="5" h="5"/>)", {}, {}));
    EXPECT_EQ(mPreview.GetText(), WidgetPreviewer::kUnavailableText);
    EXPECT_EQ(previewer.GetPreviewBuilder(), nullptr);
}

} // namespace
