// The widget editor's content and its definition editor on the authored window GUI: the panel
// switch, a failed build, a picked component's definition and style chain, clearing, a template
// opened after a pick, Return's preview, saving a style back into its file, and saves that must
// not write.

#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditor.h"
#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditorAdvancedPanel.h"
#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditorCatalogPanel.h"
#include "jucecorvanelib/src/debug/widgeteditor/tests/helpers/WidgetEditorFixture.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/basics/BasicUIBuilder.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/text/CodeBox.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"

#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::Debug;

namespace
{

// The tests drive a real WidgetEditor through the titles in its GUI file. Build makes the editor
// and the builder that fills it; Named, Click and the panel helpers work on what it made, so Build
// has to come first. Named dereferences the lookup's result unchecked, so the title passed in must
// exist.
class EditorTest : public test::WidgetEditorFixture
{
protected:
    // Can be called again within one test, as the loops over broken GUIs do. Assigning mEditor
    // destroys the former editor while its builder is still alive, and the former builder goes
    // after it, the same order as in TearDown. On failure it returns false and the reason is in
    // mBuilder's last error.
    bool Build(const std::string& guiPath)
    {
        mEditor = std::make_unique<WidgetEditor>(nullptr, &mContext);
        mEditor->setSize(1000, 700);
        mBuilder = std::make_unique<BasicUIBuilder>(mEditor.get());
        // The editor gets its builder before the XML is read, since a missing panel or control has
        // to surface as an error of this very build.
        mEditor->SetBuilder(mBuilder.get());
        return mBuilder->BuildUIFromXML(guiPath, nullptr);
    }
    // ASSERT_TRUE needs a function that returns void, hence the overload. A failure here ends this
    // function, not the test that called it.
    void Build() { ASSERT_TRUE(Build(mTree.Path("gui_xml/gui-widget-editor-generated.xml"))) << mBuilder->GetLastError(); }
    WidgetEditorAdvancedPanel& Panel() { return *mEditor->GetAdvancedPanel(); }
    DeclarativeUI::SmartComponent& Named(const std::string& name) { return *mBuilder->FindComponent(name); }
    // Calls the panel's click handler directly instead of going through mouse dispatch. A hidden
    // button can therefore be clicked too, and the tests read the result right after the call.
    void Click(const std::string& name)
    {
        DeclarativeUI::SmartComponent& component = Named(name);
        EXPECT_NO_THROW(Panel().onSmartComponentClicked(&component, DeclarativeUI::MouseOn(component, {1, 1}, {1, 1})))
            << name;
    }
    // Reads the box itself rather than the panel's list of styles, to show what the user would
    // see.
    std::string StyleText() { return Panel().GetStyleCodeBox()->GetEditor().getText().toStdString(); }
    // The editor holds a raw pointer to the builder, so it is destroyed first. Left to the
    // members, destruction in reverse order of declaration would delete the builder before the
    // editor.
    void TearDown() override
    {
        mEditor.reset();
        mBuilder.reset();
    }

    std::unique_ptr<WidgetEditor> mEditor;
    std::unique_ptr<BasicUIBuilder> mBuilder;
};

TEST_F(EditorTest, TheAuthoredGuiBuildsShowingTheCatalogAndTheButtonsSwitchPanels)
{
    Build();
    EXPECT_TRUE(Named("catalog-panel").isVisible());
    EXPECT_FALSE(Named("advanced-editor-panel").isVisible());
    DeclarativeUI::SmartComponent* editorButton = mEditor->GetEditorButton();
    // Click would send this to the advanced panel; switching between the panels is the editor's
    // own task, so its handler is called.
    mEditor->onSmartComponentClicked(editorButton, DeclarativeUI::MouseOn(*editorButton, {1, 1}, {1, 1}));
    EXPECT_TRUE(Named("advanced-editor-panel").isVisible());
    EXPECT_FALSE(Named("catalog-panel").isVisible());
    // An empty panel shows why.
    EXPECT_EQ(Named("widget-previewer").GetText(), WidgetPreviewer::kNoWidgetText);
    // With no definition loaded there is nothing to erase, so the button stays hidden.
    EXPECT_FALSE(Named("erase-all-button").isVisible());
}

// Renames one title at a time and expects the build to fail with the missing name. The message is
// searched for the name rather than compared whole, so the source it comes from does not matter
// here.
TEST_F(EditorTest, AGuiWithoutAPanelOrControlFailsToBuild)
{
    const std::string authored = ReadFileToString(mTree.Path("gui_xml/gui-widget-editor-generated.xml"));
    for (const std::string name : {"catalog-panel", "style-editor-next", "catalog-templates"})
    {
        std::string broken = authored;
        const std::string title = "title=\"" + name + "\"";
        // Only the title changes, so the file is still well-formed and just the lookup by name
        // fails. If the title were not found, replace would get npos and throw std::out_of_range,
        // so a renamed control in the authored GUI cannot make the test pass for nothing.
        broken.replace(broken.find(title), title.size(), "title=\"renamed\"");
        const std::string path = mTree.Touch("gui_xml/broken.xml", broken);
        EXPECT_FALSE(Build(path)) << name;
        EXPECT_NE(mBuilder->GetLastError().find("Component \"" + name + "\" not found."), std::string::npos)
            << mBuilder->GetLastError();
    }
}

// Compares the whole message, including the source and number in brackets. A change in the
// editor's sources that alters such a number has to be followed in this table. Five of the names
// end in the same place, WidgetEditorPanel:34, while the two panels are looked up elsewhere.
TEST_F(EditorTest, AMissingPartIsNamedWithTheSourceThatLooksForIt)
{
    const std::string authored = ReadFileToString(mTree.Path("gui_xml/gui-widget-editor-generated.xml"));
    struct Case
    {
        std::string name;
        std::string source;
    };
    const std::vector<Case> cases = {
        {"catalog-panel", "debug/WidgetEditor:18"},
        {"side-panel", "debug/WidgetEditorPanel:27"},
        {"style-editor-next", "debug/WidgetEditorPanel:34"},
        {"catalog-templates", "debug/WidgetEditorPanel:34"},
        {"catalog-templates-previous-button", "debug/WidgetEditorPanel:34"},
        {"catalog-templates-next-button", "debug/WidgetEditorPanel:34"},
        {"catalog-templates-back-button", "debug/WidgetEditorPanel:34"},
    };
    for (const Case& c : cases)
    {
        std::string broken = authored;
        const std::string title = "title=\"" + c.name + "\"";
        broken.replace(broken.find(title), title.size(), "title=\"renamed\"");
        const std::string path = mTree.Touch("gui_xml/broken.xml", broken);
        EXPECT_FALSE(Build(path)) << c.name;
        EXPECT_EQ(mBuilder->GetLastError(), "[XML] Error on parse file gui_xml/broken.xml : Component \"" + c.name +
                                                "\" not found.(" + c.source + ")");
    }
}

// The title stays and the tag changes, for example <button title="style-editor-next" becomes
// <smartcomponent title="style-editor-next". The component is then found but is of the wrong kind,
// and the build has to stop with the same message as for a missing one instead of going on with a
// null pointer.
TEST_F(EditorTest, AControlOfAnotherKindFailsToBuild)
{
    // Each control found under its name but not of the kind its panel works with.
    const std::string authored = ReadFileToString(mTree.Path("gui_xml/gui-widget-editor-generated.xml"));
    struct Case
    {
        std::string kind;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"button", "catalog-templates-previous-button"},
        {"button", "catalog-templates-next-button"},
        {"button", "catalog-templates-back-button"},
        {"codebox", "component-editor"},
        {"codebox", "style-editor"},
        {"button", "component-editor-save"},
        {"button", "style-editor-next"},
    };
    for (const Case& c : cases)
    {
        std::string broken = authored;
        const std::string element = "<" + c.kind + " title=\"" + c.name + "\"";
        // Matches only while the title is the element's first attribute in the authored GUI. The
        // assert stops the test if that layout changes, before replace is given npos.
        ASSERT_NE(broken.find(element), std::string::npos) << element;
        broken.replace(broken.find(element), element.size(), "<smartcomponent title=\"" + c.name + "\"");
        const std::string path = mTree.Touch("gui_xml/broken.xml", broken);
        EXPECT_FALSE(Build(path)) << c.name;
        EXPECT_EQ(mBuilder->GetLastError(), "[XML] Error on parse file gui_xml/broken.xml : Component \"" + c.name +
                                                "\" not found.(debug/WidgetEditorPanel:34)");
    }
}

TEST_F(EditorTest, APickedComponentShowsItsDefinitionAndItsStyleChain)
{
    Build();
    Panel().ShowComponent("solo");
    EXPECT_NE(Panel().GetDefinition().find("title=\"solo\""), std::string::npos) << Panel().GetDefinition();
    EXPECT_EQ(Named("component-editor-filename").GetText(), MainGuiFile());
    EXPECT_TRUE(Named("component-editor-save").isVisible());
    // The component refers to s, which is declared as "s:p", and p is its parent. The chain thus
    // has two entries, and the step buttons have something to step through.
    EXPECT_EQ(Named("style-editor-button-notifications").GetText(), "2");
    EXPECT_TRUE(Named("style-editor-previous").isVisible());
    EXPECT_TRUE(Named("style-editor-next").isVisible());
    EXPECT_NE(StyleText().find("title=\"s:p\""), std::string::npos) << StyleText();
    // Stepping changes the style shown but makes no preview: after all the clicks the count of
    // builders is still 1, the one from the pick.
    Click("style-editor-next");
    EXPECT_NE(StyleText().find("title=\"p\""), std::string::npos) << StyleText();
    // The second click comes on the last style, so the index stays at 1 rather than wrapping to 0
    // or running past the end of the list.
    Click("style-editor-next");
    EXPECT_EQ(Panel().GetCurrentStyle(), 1u);
    Click("style-editor-previous");
    EXPECT_EQ(Panel().GetCurrentStyle(), 0u);
    // The preview built the definition.
    EXPECT_EQ(mContext.mCreated, 1);

    // The children's styles follow the element's own, in document order.
    Panel().ShowComponent("picked");
    // Four entries: the first two belong to the element itself, the children's c1 and c2 take
    // index 2 and 3. An assert, because the lines below index into the list.
    ASSERT_EQ(Panel().GetStyles().size(), 4u);
    EXPECT_NE(Panel().GetStyles()[2].find("c1"), std::string::npos);
    EXPECT_NE(Panel().GetStyles()[3].find("c2"), std::string::npos);

    // Cleared and picked again: the same texts.
    const std::string definition = Panel().GetDefinition();
    Click("erase-all-button");
    EXPECT_TRUE(Panel().GetDefinition().empty());
    EXPECT_FALSE(Named("style-editor-save").isVisible());
    Panel().ShowComponent("picked");
    EXPECT_EQ(Panel().GetDefinition(), definition);

    // A name that nothing defines leaves the panel empty.
    Panel().ShowComponent("nobody");
    // The panel still held "picked" before this call, so a search that finds nothing also has to
    // drop the former pick. Otherwise a save could write to the old element.
    EXPECT_TRUE(Panel().GetDefinition().empty());
    EXPECT_FALSE(Panel().GetDefinitionLocation().mFound);
    EXPECT_FALSE(Named("component-editor-save").isVisible());
}

// The preview's builder finds components by title, and erasing deletes those components. A builder
// kept as it was would hand out pointers to deleted objects.
TEST_F(EditorTest, ClearingDropsThePreviewsBuilderWithTheComponentsItMade)
{
    Build();
    Panel().ShowComponent("solo");
    ASSERT_NE(Panel().GetPreviewer()->GetPreviewBuilder(), nullptr);
    ASSERT_NE(Panel().GetPreviewer()->GetPreviewBuilder()->FindComponent("solo"), nullptr);
    Click("erase-all-button");
    // Fetched again after the click, because the builder seen above may have been deleted by it.
    // Both outcomes are accepted: no builder at all, or one that no longer knows the title.
    const DeclarativeUI::UIBuilder* builder = Panel().GetPreviewer()->GetPreviewBuilder();
    EXPECT_TRUE(builder == nullptr || builder->FindComponent("solo") == nullptr)
        << "no builder is left pointing at the deleted preview";
    EXPECT_EQ(Named("widget-previewer").getNumChildComponents(), 0);
    EXPECT_EQ(Named("widget-previewer").GetText(), WidgetPreviewer::kNoWidgetText);
}

TEST_F(EditorTest, ATemplateOpensOnItsFirstStyle)
{
    Build();
    Panel().ShowComponent("solo");
    Click("style-editor-next");
    // Index 1 is left over from this chain. If opening a template did not reset it, the box would
    // start on the template's second style, b.
    ASSERT_EQ(Panel().GetCurrentStyle(), 1u);
    const std::vector<std::string> styles = {R"(<predefined-style title="a:b" text-fontsize="12"/>)",
                                             R"(<predefined-style title="b" text-fontsize="10"/>)"};
    Panel().ShowTemplate(R"(<smartcomponent title="t" x="0" y="0" w="10" h="10" predefined-style="a"/>)", styles);
    EXPECT_EQ(Panel().GetCurrentStyle(), 0u);
    EXPECT_EQ(StyleText(), styles[0]);
    // Return keeps each style's own text: the box's text goes back into the style it shows.
    Panel().textEditorReturnKeyPressed(Panel().GetStyleCodeBox()->GetEditor());
    // With the box and the index out of step, Return would write one style's text over the other,
    // for instance "a:b" into entry 1, and the list would no longer equal the one passed in.
    EXPECT_EQ(Panel().GetStyles(), styles);
}

TEST_F(EditorTest, AStyleReferenceWithAColonCollectsOnlyTheParentChain)
{
    // Titles are compared cut at their colon, the reference as it stands: "s:p" names no style,
    // so only its parent p is collected.
    std::string text = test::MainGuiText();
    const std::string solo = R"(title="solo" x="0" y="60" w="10" h="10" predefined-style="s")";
    // An assert, so that the position given to replace below is valid.
    ASSERT_NE(text.find(solo), std::string::npos);
    text.replace(text.find(solo), solo.size(), R"(title="solo" x="0" y="60" w="10" h="10" predefined-style="s:p")");
    WriteMainGui(text);
    Build();
    Panel().ShowComponent("solo");
    // The declared title "s:p" is cut to s and compared with the whole reference "s:p", which does
    // not match. The part after the reference's colon, p, matches the title p, so one style is
    // collected instead of two.
    ASSERT_EQ(Panel().GetStyles().size(), 1u);
    // rfind with position 0 is a starts-with test: the entry has to begin with this element,
    // whatever text follows it.
    EXPECT_EQ(Panel().GetStyles()[0].rfind(R"(<predefined-style title="p" text-fontsize="12"/>)", 0), 0u)
        << Panel().GetStyles()[0];
}

/// The main GUI with `solo` using the style `reference` and `styles` declared first among the styles.
std::string MainGuiWithSoloStyle(const std::string& reference, const std::string& styles)
{
    std::string text = test::MainGuiText();
    const std::string solo = R"(title="solo" x="0" y="60" w="10" h="10" predefined-style="s")";
    // The component's text must be in the main GUI; otherwise replace gets npos and throws.
    text.replace(text.find(solo), solo.size(),
                 R"(title="solo" x="0" y="60" w="10" h="10" predefined-style=")" + reference + "\"");
    const std::string section = "<predefined-styles>\n";
    // Put in straight after the section's opening line, so a search from the top meets these
    // styles before the ones already there.
    text.insert(text.find(section) + section.size(), styles);
    return text;
}

TEST_F(EditorTest, AStyleChainThatComesBackToAStyleStopsAtTheRepeat)
{
    Build();
    // Written behind the main builder, which refuses a parent declared after its child.
    const struct
    {
        const char* label;
        const char* styles;
        // The titles expected, in the order in which the chain is followed.
        std::vector<std::string> titles;
    } cases[] = {
        {"two styles naming each other",
         R"(<predefined-style title="a:b" text-fontsize="12"/><predefined-style title="b:a" text-fontsize="10"/>)",
         {"a:b", "b:a"}},
        {"a style naming itself", R"(<predefined-style title="a:a" text-fontsize="12"/>)", {"a:a"}},
        {"a cycle below a plain parent",
         R"(<predefined-style title="a:b" text-fontsize="12"/><predefined-style title="b:c" text-fontsize="10"/>)"
         R"(<predefined-style title="c:b" text-fontsize="8"/>)",
         {"a:b", "b:c", "c:b"}},
    };
    // The component refers to a in each case. In the last one "a:b" leads to b, "b:c" to c, and
    // "c:b" back to b, which is already collected, so the search stops with three styles. Without
    // the check for a repeat it would go round without end.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        mTree.Touch(MainGuiFile(), MainGuiWithSoloStyle("a", c.styles));
        // Loaded and shown without a preview: the count is the collection's business.
        Panel().ClearDefinition();
        // The clear just before keeps the previous case's styles out of the count. Loading
        // collects the definition and its styles; showing puts them into the controls, which the
        // notification text checked below needs.
        Panel().LoadComponentDefinition("solo");
        Panel().ShowDefinition();
        ASSERT_EQ(Panel().GetStyles().size(), c.titles.size());
        for (std::size_t i = 0; i < c.titles.size(); ++i)
            EXPECT_NE(Panel().GetStyles()[i].find("title=\"" + c.titles[i] + "\""), std::string::npos)
                << Panel().GetStyles()[i];
        // One location for each style text. The two lists have to stay the same length, since a
        // style is saved back to the place where it was found.
        EXPECT_EQ(Panel().GetStyleLocations().size(), c.titles.size());
        EXPECT_EQ(Named("style-editor-button-notifications").GetText(), std::to_string(c.titles.size()));
    }
}

TEST_F(EditorTest, APickWhoseSearchFailsIsLoggedAndLeavesThePanelEmpty)
{
    Build();
    Panel().ShowComponent("solo");
    // The panel is filled first, so the checks after the failure show that the old pick was
    // removed, not that nothing was there to begin with.
    ASSERT_TRUE(Named("component-editor-save").isVisible());
    // The definition is found, then its style's search meets a loop that gives no values.
    mTree.Touch(MainGuiFile(),
                MainGuiWithSoloStyle("zz", R"(<for src="I"><predefined-style title="xI" text-fontsize="12"/></for>)"));
    // The capture starts after the successful pick, so the message can come only from the failing
    // one.
    LogCapture log({"gui"});
    // The search's exception has to end inside ShowComponent, which runs in answer to a user's
    // click.
    EXPECT_NO_THROW(Panel().ShowComponent("solo"));
    EXPECT_TRUE(log.Contains("could not be read")) << "the failure is logged";
    // The definition had already been found when the style search failed. Half a result must not
    // stay, so texts, locations, buttons and preview are all checked for the empty state.
    EXPECT_TRUE(Panel().GetDefinition().empty());
    EXPECT_TRUE(Panel().GetStyles().empty());
    EXPECT_TRUE(Panel().GetStyleLocations().empty());
    EXPECT_FALSE(Panel().GetDefinitionLocation().mFound);
    EXPECT_EQ(Panel().GetComponentCodeBox()->GetEditor().getText(), "");
    EXPECT_FALSE(Named("component-editor-save").isVisible());
    EXPECT_FALSE(Named("style-editor-save").isVisible());
    EXPECT_FALSE(Named("style-editor-button-notifications").isVisible());
    EXPECT_EQ(Named("widget-previewer").getNumChildComponents(), 0);
    EXPECT_EQ(Named("widget-previewer").GetText(), WidgetPreviewer::kNoWidgetText);
    // With no location left, the save button writes nowhere.
    const std::string before = ReadFileToString(MainGuiPath());
    // The button is hidden by now, but Click calls the handler all the same, so this checks the
    // handler's own test for a location and not just the button's visibility.
    Click("component-editor-save");
    EXPECT_EQ(ReadFileToString(MainGuiPath()), before);
}

// Follows one edit through its two stages: Return takes the text into the panel and previews it
// with the file untouched, then the save button writes it.
TEST_F(EditorTest, ReturnPreviewsTheEditAndTheStyleSaveRewritesOnlyThatElement)
{
    Build();
    const std::string before = ReadFileToString(MainGuiPath());
    Panel().ShowComponent("solo");
    // Steps to the parent p at index 1, so that both the edit and the save have to use the style
    // shown and not the first of the chain.
    Click("style-editor-next");
    CodeBox& style = *Panel().GetStyleCodeBox();
    style.GetEditor().setText(R"(<predefined-style title="p" text-fontsize="14"/>)");
    const int created = mContext.mCreated;
    // Return in the code box reaches the panel through the editor's listeners (posted).
    style.GetEditor().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    // The key press is delivered later through the message loop, so the loop runs until one more
    // builder has been made. The wait has a limit, so a listener that is not called fails the test
    // instead of hanging it.
    EXPECT_TRUE(test::WaitFor([&] { return mContext.mCreated == created + 1; }, 5));
    EXPECT_EQ(Panel().GetStyles()[1], R"(<predefined-style title="p" text-fontsize="14"/>)");
    EXPECT_EQ(ReadFileToString(MainGuiPath()), before);

    Click("style-editor-save");
    std::string expected = before;
    const std::string old = R"(<predefined-style title="p" text-fontsize="12"/>)";
    // The expected text is the old file with this one element exchanged. Comparing the whole file
    // shows that the layout and everything around the element are kept as they were.
    expected.replace(expected.find(old), old.size(), R"(<predefined-style title="p" text-fontsize="14"/>)");
    EXPECT_EQ(ReadFileToString(MainGuiPath()), expected);
}

TEST_F(EditorTest, ReturnTakesTheComponentTextAndItsSaveRewritesTheElement)
{
    Build();
    EXPECT_EQ(Named("widget-previewer").Text().GetTextColour(), juce::Colour(0xFFD3D3D3u));
    const std::string before = ReadFileToString(MainGuiPath());
    Panel().ShowComponent("solo");
    EXPECT_EQ(Named("style-editor-filename").GetText(), MainGuiFile());
    const std::string old = R"(<smartcomponent title="solo" x="0" y="60" w="10" h="10" predefined-style="s"/>)";
    const std::string edited = R"(<smartcomponent title="solo" x="0" y="61" w="10" h="10" predefined-style="s"/>)";
    // Checked before the edit, because the replace further down relies on this exact text being in
    // the file.
    ASSERT_NE(before.find(old), std::string::npos);
    juce::TextEditor& code = Panel().GetComponentCodeBox()->GetEditor();
    code.setText(edited);
    const int created = mContext.mCreated;
    // The listener is called directly here, unlike the key press in the style test, so the result
    // is there at once without running the message loop.
    Panel().textEditorReturnKeyPressed(code);
    EXPECT_EQ(Panel().GetDefinition(), edited);
    EXPECT_EQ(mContext.mCreated, created + 1) << "previewed";
    EXPECT_EQ(ReadFileToString(MainGuiPath()), before);

    LogCapture log({"gui"});
    Click("component-editor-save");
    std::string expected = before;
    // Only y differs, 60 against 61; the rest of the file has to come out as it was read.
    expected.replace(expected.find(old), old.size(), edited);
    EXPECT_EQ(ReadFileToString(MainGuiPath()), expected);
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kNotice, "Save", "Widget editor: saved to " + MainGuiPath()));
}

TEST_F(EditorTest, AComponentInsideALoopIsPreviewedWithItsLoopValues)
{
    // Plain loop names (syntax 1): the search matches titles with the loop's values put in.
    std::string text = test::MainGuiText(1);
    const std::string solo = R"(<smartcomponent title="solo")";
    ASSERT_NE(text.find(solo), std::string::npos);
    text.insert(text.find(solo),
                R"(<for src="I" in="1,2"><smartcomponent title="loopI" x="0" y="0" w="10" h="10"/></for>)"
                "\n      ");
    WriteMainGui(text);
    Build();
    Panel().ShowComponent("loop2");
    ASSERT_TRUE(Panel().GetDefinitionLocation().mFound);
    // The second pass of the loop produced the title loop2, so the location has to carry the value
    // of that pass, 2, and not the first or last one met by chance.
    EXPECT_EQ(Panel().GetDefinitionLocation().mVariables.at("I"), "2");
    ASSERT_NE(Panel().GetPreviewer()->GetPreviewBuilder(), nullptr);
    EXPECT_NE(Panel().GetPreviewer()->GetPreviewBuilder()->FindComponent("loop2"), nullptr);
    // Return previews with them too.
    const int created = mContext.mCreated;
    // Return starts from the text in the box, which names no loop value, so the values found at
    // the pick must still be held. Without them the preview could not contain a component called
    // loop2.
    Panel().textEditorReturnKeyPressed(Panel().GetComponentCodeBox()->GetEditor());
    EXPECT_EQ(mContext.mCreated, created + 1);
    EXPECT_NE(Panel().GetPreviewer()->GetPreviewBuilder()->FindComponent("loop2"), nullptr);
}

TEST_F(EditorTest, ABrokenTextWritesNothingAndAnIncludeInsideTheFolderSaves)
{
    Build();
    LogCapture log({"gui"});
    const std::string before = ReadFileToString(MainGuiPath());
    Panel().ShowComponent("solo");
    // The start tag is never closed, so the text does not parse.
    Panel().GetComponentCodeBox()->GetEditor().setText(R"(<smartcomponent title="solo" x="1")");
    // No Return comes before this click: saving takes the text from the box as it stands and has
    // to parse it before touching the file.
    Click("component-editor-save");
    EXPECT_EQ(ReadFileToString(MainGuiPath()), before);
    EXPECT_TRUE(log.Contains("not saved to")) << "the parse error is logged";

    // Found through an include whose name steps through ".." but stays in the folder: saved there.
    const std::string other = ReadFileToString(mTree.Path("other.xml"));
    Panel().ShowComponent("elsewhere");
    ASSERT_TRUE(Panel().GetDefinitionLocation().mFound);
    // The name is kept as the include spells it, not shortened to other.xml.
    EXPECT_EQ(Panel().GetDefinitionLocation().mFileName, "sub/../other.xml");
    Panel().GetComponentCodeBox()->GetEditor().setText(R"(<smartcomponent title="elsewhere" x="5" y="0" w="1" h="1"/>)");
    Click("component-editor-save");
    EXPECT_NE(ReadFileToString(mTree.Path("other.xml")).find(R"(title="elsewhere" x="5")"), std::string::npos)
        << ReadFileToString(mTree.Path("other.xml"));
    // The folder check has to judge where the path leads: sub/../other.xml ends at other.xml,
    // inside the folder. Turning down every name that contains ".." would block this save.
    EXPECT_FALSE(log.Contains("refused to save outside the resources folder"));
}

} // namespace

namespace
{

/// The product's own main GUI under the module's name, without a main builder behind it.
class ProductGuiTest : public EditorTest
{
protected:
    void SetUp() override
    {
        // The GUI is copied into the test's own tree, so the product's file is only read.
        mTree.Touch(MainGuiFile(), ReadFileToString(std::string(TESSARO_RESOURCES_DIR) + "/gui/strikefront_gui.xml"));
        mContext.mMain.reset();
    }
};

// Tied to the product's GUI: if these components or their styles are renamed there, the test has
// to follow.
TEST_F(ProductGuiTest, APickedProductButtonShowsItsDefinitionAndStyle)
{
    Build();
    Panel().ShowComponent("About Button");
    ASSERT_TRUE(Panel().GetDefinitionLocation().mFound);
    EXPECT_EQ(Panel().GetDefinitionLocation().mFileName, MainGuiFile());
    EXPECT_NE(Panel().GetDefinition().find("monostable=\"1\""), std::string::npos) << Panel().GetDefinition();
    ASSERT_EQ(Panel().GetStyles().size(), 1u);
    EXPECT_NE(Panel().GetStyles()[0].find("title=\"text\""), std::string::npos) << Panel().GetStyles()[0];
    // The style text has no parent, so the chain has one entry and there is nothing to step to.
    EXPECT_FALSE(Named("style-editor-next").isVisible());

    // A style with a parent: "Effects Tab" uses "tab", whose parent is "text".
    Panel().ShowComponent("Effects Tab");
    // The title "tab:text" names the parent text, which is collected as the second entry.
    ASSERT_EQ(Panel().GetStyles().size(), 2u);
    EXPECT_NE(Panel().GetStyles()[0].find("title=\"tab:text\""), std::string::npos);
    EXPECT_EQ(Named("style-editor-button-notifications").GetText(), "2");
}

} // namespace
