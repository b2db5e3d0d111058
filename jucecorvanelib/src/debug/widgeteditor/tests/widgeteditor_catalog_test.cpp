// The template catalog: reading a template folder (categories, the ".xml" rule, name order, the
// ">," cut), the pages of a category, the cells' sizes, the buttons and the hover colours, on the
// authored window GUI built by the stand-alone builder.

#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditor.h"
#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditorAdvancedPanel.h"
#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditorCatalogPanel.h"
#include "jucecorvanelib/src/debug/widgeteditor/tests/helpers/WidgetEditorFixture.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/basics/BasicUIBuilder.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include "basictools/xml/XmlDocument.h"
#include "basictools/xml/XmlTextPatch.h"

#include <filesystem>
#include <set>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::Debug;

namespace
{

// The position attributes follow the title, so CentreWidget, which skips the first attribute, can
// rewrite them in a preview.
std::string Widget(const std::string& title)
{
    return R"(<smartcomponent title=")" + title + R"(" x="0" y="0" w="20" h="20"/>)";
}

// Adds a filled template folder and an editor built on it. The tests call FillFolder before
// BuildEditor, so that the catalog has something to show; the test of the empty folder leaves
// FillFolder out on purpose.
class CatalogTest : public test::WidgetEditorFixture
{
protected:
    /// Nine templates in "big", three in "small", only upper-case extensions in "upper".
    void FillFolder()
    {
        // Nine is one more than a page of eight cells. With single digits the name order is also
        // the number order; a "t10" would sort before "t2". The file is called t1 while its widget
        // is titled big1, so a test can tell which of the two a record's title comes from.
        for (int i = 1; i <= 9; ++i)
            AddTemplate("big", "t" + std::to_string(i) + ".xml", Widget("big" + std::to_string(i)));
        // Written out of order, so that finding a, b, c later shows sorting and not the order of
        // creation.
        AddTemplate("small", "b.xml", Widget("b"));
        AddTemplate("small", "a.xml", Widget("a"));
        // The only template with a style: the text after the ">," must end up in the record's
        // styles and not in its definition.
        AddTemplate("small", "c.xml", Widget("c") + "," + R"(<predefined-style title="s" text-color="INK"/>)");
        AddTemplate("upper", "u.XML", Widget("u"));
        // Lies beside the category folders, in none of them, and must not add a category or an
        // overview entry.
        mTree.Touch(std::string(kTemplates) + "/loose.xml", Widget("loose"));
    }

    /// Builds the authored window GUI on the editor (what the window does, without a window).
    void BuildEditor()
    {
        mEditor = std::make_unique<WidgetEditor>(nullptr, &mContext);
        // The size is set before the layout is built. Tests read the resulting container width
        // back through ContainerWidth instead of assuming a number.
        mEditor->setSize(1000, 700);
        mBuilder = std::make_unique<BasicUIBuilder>(mEditor.get());
        mEditor->SetBuilder(mBuilder.get());
        ASSERT_TRUE(mBuilder->BuildUIFromXML(mTree.Path("gui_xml/gui-widget-editor-generated.xml"), nullptr))
            << mBuilder->GetLastError();
        ASSERT_NE(mEditor->GetCatalogPanel(), nullptr);
    }
    // Valid only after BuildEditor has succeeded, since it dereferences the panel the build
    // creates.
    WidgetEditorCatalogPanel& Catalog() { return *mEditor->GetCatalogPanel(); }
    // Calls the panel's handler directly, so it works on hidden buttons too and says nothing about
    // listeners; the test with real presses covers that route.
    void Click(DeclarativeUI::SmartComponent* component)
    {
        ASSERT_NE(component, nullptr);
        Catalog().onSmartComponentClicked(component, DeclarativeUI::MouseOn(*component, {2, 2}, {2, 2}));
    }
    /// The index of the overview cell titled `title`.
    WidgetTemplateComponent* OverviewCell(const std::string& title)
    {
        // Searches only the cells now visible, so a category's title is found while the overview
        // is shown. A title that is not there gives null, which Click reports as a failure.
        for (WidgetTemplateComponent* cell : Catalog().GetVisibleCells())
            if (cell->GetRecord().mTitle == title)
                return cell;
        return nullptr;
    }
    // The base of the expected cell sizes: a width of 800 gives 800 / 4 - 20 = 180 for four
    // columns and 800 / 3 - 20 = 246 for three, with integer division.
    int ContainerWidth() { return mBuilder->FindComponent("catalog-templates")->getWidth(); }

    // The editor was given a raw pointer to the builder, so it goes first. Left to the members'
    // destructors the order would be the reverse, as mBuilder is declared last.
    void TearDown() override
    {
        mEditor.reset();
        mBuilder.reset();
    }

    std::unique_ptr<WidgetEditor> mEditor;
    std::unique_ptr<BasicUIBuilder> mBuilder;
};

TEST_F(CatalogTest, TemplateTextsAreCutAtTheSeparator)
{
    std::string definition;
    std::vector<std::string> styles;
    // The definition holds a nested element, so the cut has to be at the ">," and not at the first
    // closing tag. The spaces before the second style must not be kept.
    SplitTemplateText(R"(<a x="1"><b/></a>,<predefined-style title="s"/>,  <predefined-style title="t:s"/>)",
                      definition, styles);
    EXPECT_EQ(definition, R"(<a x="1"><b/></a>)");
    EXPECT_EQ(styles, (std::vector<std::string>{R"(<predefined-style title="s"/>)", R"(<predefined-style title="t:s"/>)"}));
    // The same output variables are used again: the two styles of the first call must be cleared,
    // not added to.
    SplitTemplateText("<a/>", definition, styles);
    EXPECT_EQ(definition, "<a/>");
    EXPECT_TRUE(styles.empty());
}

// The records form one flat list: mCounts[0] overview entries first, then a run for each category,
// whose length is the matching entry of mCounts.
TEST_F(CatalogTest, TheFolderGivesOverviewEntriesThenEachCategoryInNameOrder)
{
    FillFolder();
    const std::unique_ptr<WidgetTemplateCatalog> catalog = ReadTemplateFolder(TemplateFolder());
    ASSERT_EQ(catalog->mCounts.size(), 3u); // "upper" has no template
    EXPECT_EQ(catalog->mCounts[0], 2u);
    std::vector<std::string> overview = {catalog->mTemplates[0].mTitle, catalog->mTemplates[1].mTitle};
    // Sorted before comparing, so the test does not depend on the order in which the category
    // folders are listed.
    std::sort(overview.begin(), overview.end());
    EXPECT_EQ(overview, (std::vector<std::string>{"big", "small"}));
    for (const WidgetTemplate& record : catalog->mTemplates)
        EXPECT_NE(record.mTitle, "u");

    // Finds out which category came first, to compute where the run of "small" starts. If it is
    // first, that is index 2, right after the overview; if "big" is first, it is 2 + 9 = 11.
    const std::size_t small = catalog->mTemplates[0].mTitle == "small" ? 0 : 1;
    const std::size_t first = catalog->mCounts[0] + (small == 0 ? 0 : catalog->mCounts[1]);
    EXPECT_EQ(catalog->mTemplates[first].mTitle, "a");
    EXPECT_EQ(catalog->mTemplates[first + 1].mTitle, "b");
    EXPECT_TRUE(catalog->mTemplates[first].mStyles.empty());
    // The third record is c, the one file written with a style after its definition.
    EXPECT_EQ(catalog->mTemplates[first + 2].mStyles.size(), 1u);
    // The overview entry is made from the category's first template.
    EXPECT_EQ(catalog->mTemplates[small].mDefinition, Widget("a"));

    // A missing folder is an error for the caller to handle, unlike an empty one, which gives an
    // empty catalog.
    EXPECT_THROW(ReadTemplateFolder(mTree.Path("missing") + "/"), std::filesystem::filesystem_error);
}

TEST_F(CatalogTest, ACategoryOfNineHasTwoPagesAndThreeCellsShareTheWidth)
{
    FillFolder();
    BuildEditor();
    // Group 0 is the overview. It has nothing to go back to and is on its first page, so both
    // buttons are hidden.
    EXPECT_EQ(Catalog().GetGroup(), 0u);
    EXPECT_EQ(Catalog().GetVisibleCells().size(), 2u);
    EXPECT_FALSE(Catalog().GetBackButton()->isVisible());
    EXPECT_FALSE(Catalog().GetPreviousButton()->isVisible());

    Click(OverviewCell("big"));
    // Nine templates at eight to a page make two pages, numbered from 0: t1 to t8 on page 0 and t9
    // on page 1.
    EXPECT_EQ(Catalog().GetPageCount(), 2u);
    EXPECT_EQ(Catalog().GetVisibleCells().size(), 8u);
    EXPECT_TRUE(Catalog().GetNextButton()->isVisible());
    EXPECT_FALSE(Catalog().GetPreviousButton()->isVisible());
    EXPECT_TRUE(Catalog().GetBackButton()->isVisible());

    Click(Catalog().GetNextButton());
    ASSERT_EQ(Catalog().GetVisibleCells().size(), 1u);
    EXPECT_EQ(Catalog().GetVisibleCells()[0]->GetRecord().mTitle, "t9");
    // The single cell on the last page is still a quarter of the width: the size does not follow
    // the number of cells on the page.
    EXPECT_EQ(Catalog().GetVisibleCells()[0]->getWidth(), ContainerWidth() / 4 - 20);
    EXPECT_TRUE(Catalog().GetPreviousButton()->isVisible());
    EXPECT_FALSE(Catalog().GetNextButton()->isVisible());
    // The button is hidden here, but Click reaches the handler anyway, so the handler itself has
    // to stop at the last page.
    Click(Catalog().GetNextButton()); // no page after the last
    EXPECT_EQ(Catalog().GetPage(), 1u);

    Click(Catalog().GetBackButton());
    EXPECT_EQ(Catalog().GetGroup(), 0u);
    Click(OverviewCell("small"));
    const std::vector<WidgetTemplateComponent*> cells = Catalog().GetVisibleCells();
    ASSERT_EQ(cells.size(), 3u);
    // With three templates in the whole category the row is divided by three, not four.
    for (WidgetTemplateComponent* cell : cells)
        EXPECT_EQ(cell->getWidth(), ContainerWidth() / 3 - 20);
    EXPECT_EQ(cells[0]->GetRecord().mTitle, "a");
    // Every cell previewed its template.
    EXPECT_EQ(cells[0]->GetPreview()->getNumChildComponents(), 2);
    EXPECT_EQ(cells[0]->GetTitle()->GetText(), "a");
}

TEST_F(CatalogTest, APagesCellsFillFourColumnsAMarginApart)
{
    FillFolder();
    BuildEditor();
    Click(OverviewCell("big"));
    const std::vector<WidgetTemplateComponent*> cells = Catalog().GetVisibleCells();
    ASSERT_EQ(cells.size(), 8u);
    // Each cell is W/4 - 20 square; a column or row further on is W/4 further, half a margin in.
    const int size = ContainerWidth() / 4 - 20;
    // The step is the cell plus its 20 pixel margin. For a container 800 wide, size is 180 and
    // step 200, so cell 5 is in column 1, row 1 and sits at (210, 210).
    const int step = size + 20;
    for (std::size_t i = 0; i < cells.size(); ++i)
    {
        const int column = static_cast<int>(i % 4);
        const int row = static_cast<int>(i / 4);
        EXPECT_EQ(cells[i]->getBounds(), juce::Rectangle<int>(column * step + 10, row * step + 10, size, size))
            << cells[i]->GetRecord().mTitle;
        EXPECT_EQ(cells[i]->GetRecord().mTitle, "t" + std::to_string(i + 1));
    }
    // The next page starts again at the first place.
    Click(Catalog().GetNextButton());
    ASSERT_EQ(Catalog().GetVisibleCells().size(), 1u);
    EXPECT_EQ(Catalog().GetVisibleCells()[0]->getBounds(), juce::Rectangle<int>(10, 10, size, size));
    // Three cells share the row: W/3 - 20 each, W/3 apart.
    Click(Catalog().GetBackButton());
    Click(OverviewCell("small"));
    const std::vector<WidgetTemplateComponent*> small = Catalog().GetVisibleCells();
    ASSERT_EQ(small.size(), 3u);
    const int third = ContainerWidth() / 3 - 20;
    // At a width of 800 each cell is 246 wide and the step 266, which puts the three at x = 10,
    // 276 and 542.
    for (std::size_t i = 0; i < small.size(); ++i)
        EXPECT_EQ(small[i]->getBounds(), juce::Rectangle<int>(static_cast<int>(i) * (third + 20) + 10, 10, third, third));
}

TEST_F(CatalogTest, PressesReachThePanelThroughTheCellsAndButtonsListeners)
{
    FillFolder();
    BuildEditor();
    // A real press and release: the panel hears them only as a listener of what was pressed.
    const auto press = [](DeclarativeUI::SmartComponent* component) {
        ASSERT_NE(component, nullptr);
        const juce::MouseEvent event = DeclarativeUI::MouseOn(*component, {2, 2}, {2, 2});
        // Press and release are sent to the component itself, so the panel's change of state
        // depends on the component passing the click on.
        component->mouseDown(event);
        component->mouseUp(event);
    };
    press(OverviewCell("big"));
    // Only "not the overview" is checked, because the number of the "big" group depends on the
    // order of the folders.
    EXPECT_NE(Catalog().GetGroup(), 0u);
    EXPECT_EQ(Catalog().GetVisibleCells().size(), 8u);
    press(Catalog().GetNextButton());
    EXPECT_EQ(Catalog().GetPage(), 1u);
    press(Catalog().GetPreviousButton());
    EXPECT_EQ(Catalog().GetPage(), 0u);
    press(Catalog().GetBackButton());
    EXPECT_EQ(Catalog().GetGroup(), 0u);
}

TEST_F(CatalogTest, TitlesUseTheCatalogsFont)
{
    // A font file stands in for the product's under the name the titles ask for.
    const std::filesystem::path source = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
    // The font belongs to the machine and not to the test's own files, so the test is skipped
    // where it is missing.
    if (!std::filesystem::exists(source))
        GTEST_SKIP() << "no font file to stand in";
    mTree.MakeDir("fonts");
    // Copied before the editor is built, so the file is in place when the titles first ask for
    // their font.
    std::filesystem::copy_file(source, mTree.Path("fonts/BarlowCondensed-Medium.ttf"));
    FillFolder();
    BuildEditor();
    const juce::String expected = AFont::GetInstance().GetFont("BarlowCondensed-Medium.ttf").getTypefaceName();
    // Guards the last check: if the lookup had fallen back to the default typeface, a title in
    // that typeface would match without proving anything.
    ASSERT_NE(expected, juce::Font().getTypefaceName());
    WidgetTemplateComponent* cell = Catalog().GetVisibleCells().at(0);
    EXPECT_EQ(cell->GetTitle()->Text().GetFont().getTypefaceName(), expected);
}

TEST_F(CatalogTest, ATemplateOpensInTheDefinitionEditor)
{
    FillFolder();
    BuildEditor();
    Click(OverviewCell("small"));
    WidgetTemplateComponent* c = Catalog().GetVisibleCells().at(2);
    // One cell is hidden by hand, so the count of three after the click can only come from the
    // page being shown again.
    Catalog().GetVisibleCells().at(0)->setVisible(false);
    Click(c);
    EXPECT_EQ(Catalog().GetVisibleCells().size(), 3u) << "opening a template shows the page again";
    WidgetEditorAdvancedPanel* editor = mEditor->GetAdvancedPanel();
    EXPECT_TRUE(mBuilder->FindComponent("advanced-editor-panel")->isVisible());
    EXPECT_FALSE(mBuilder->FindComponent("catalog-panel")->isVisible());
    // The definition arrives without the style text that followed it in the file; that text is
    // counted as one style below.
    EXPECT_EQ(editor->GetDefinition(), Widget("c"));
    EXPECT_EQ(editor->GetStyles().size(), 1u);
    // The templates button comes back to the page shown before.
    mEditor->onSmartComponentClicked(mEditor->GetTemplatesButton(),
                                     DeclarativeUI::MouseOn(*mEditor->GetTemplatesButton(), {1, 1}, {1, 1}));
    EXPECT_TRUE(mBuilder->FindComponent("catalog-panel")->isVisible());
    EXPECT_EQ(Catalog().GetVisibleCells().size(), 3u);
}

TEST_F(CatalogTest, HoverBrightensTheCellAndLeavingRestoresItsColours)
{
    FillFolder();
    BuildEditor();
    WidgetTemplateComponent* cell = Catalog().GetVisibleCells().at(0);
    // Reads the colours anew at each call, so the same lambda serves before, during and after the
    // hover.
    const auto colours = [cell] {
        return std::vector<juce::uint32>{cell->Background().GetColour().getARGB(),
                                         cell->Background().OwnGradient()->mStops.at(0).mColour.getARGB(),
                                         cell->Border().GetColour().getARGB()};
    };
    EXPECT_EQ(colours(), (std::vector<juce::uint32>{0x553C3A45u, 0x22FFFFFFu, 0x33CCCCCCu}));
    const juce::MouseEvent event = DeclarativeUI::MouseOn(*cell, {3, 3}, {3, 3});
    cell->onSmartComponentMouseEnter(cell, event);
    // The background's red goes from 0x3C to 0x73 and the border's channels from 0xCC to 0xDA,
    // while both alphas stay as they were. The gradient's first stop does not change.
    EXPECT_EQ(colours(), (std::vector<juce::uint32>{0x5573727Au, 0x22FFFFFFu, 0x33DADADAu}));
    cell->onSmartComponentMouseExit(cell, event);
    EXPECT_EQ(colours(), (std::vector<juce::uint32>{0x553C3A45u, 0x22FFFFFFu, 0x33CCCCCCu}));
}

TEST_F(CatalogTest, ACellsLookTitleAndPreview)
{
    FillFolder();
    BuildEditor();
    WidgetTemplateComponent* cell = Catalog().GetVisibleCells().at(0);
    EXPECT_TRUE(cell->Background().IsGradientEnabled());
    EXPECT_TRUE(cell->GetBorderFlag());
    EXPECT_FLOAT_EQ(cell->Border().GetThickness(), 1.5f);
    EXPECT_EQ(cell->GetRoundedCorners(), 15);
    EXPECT_FLOAT_EQ(cell->GetRoundedCornersSize(), 2.0f);

    DeclarativeUI::SmartComponent& title = *cell->GetTitle();
    DeclarativeUI::SmartComponent& preview = *cell->GetPreview();
    EXPECT_EQ(title.Text().GetTextColour(), juce::Colour(0xFFAAAAAAu));
    EXPECT_FLOAT_EQ(title.Text().GetFontSize(), 16.0f);
    EXPECT_EQ(title.Text().GetCaseMode(), TextDrawable::kUpperCase);
    // The 120 wide title is centred, so it starts 60 left of the cell's middle: at x = 30 in a
    // cell 180 wide.
    EXPECT_EQ(title.getBounds(), juce::Rectangle<int>(cell->getWidth() / 2 - 60, 0, 120, 30));
    EXPECT_EQ(preview.getBounds(), cell->getLocalBounds());
    for (DeclarativeUI::SmartComponent* part : {&title, &preview})
    {
        // Both start as true, so the check passes only if the component itself reports false for
        // them.
        bool self = true, children = true;
        part->getInterceptsMouseClicks(self, children);
        EXPECT_FALSE(self || children) << part->getName() << ": clicks go to the cell";
    }
}

TEST_F(CatalogTest, OnlyThePagesCellsAreDeclaredInTheContainer)
{
    FillFolder();
    BuildEditor();
    DeclarativeUI::SmartComponent* container = mBuilder->FindComponent("catalog-templates");
    ASSERT_NE(container, nullptr);
    // The cast picks the template cells out of the container's declared children; other components
    // are left aside. Comparing the list with the visible cells checks the same pointers in the
    // same order.
    const auto declaredCells = [container] {
        std::vector<DeclarativeUI::SmartComponent*> children;
        container->CollectDeclaredChildren(children);
        std::vector<WidgetTemplateComponent*> cells;
        for (DeclarativeUI::SmartComponent* child : children)
            if (auto* cell = dynamic_cast<WidgetTemplateComponent*>(child))
                cells.push_back(cell);
        return cells;
    };
    EXPECT_EQ(declaredCells(), Catalog().GetVisibleCells());
    Click(OverviewCell("big"));
    EXPECT_EQ(declaredCells().size(), 8u);
    Click(Catalog().GetNextButton());
    EXPECT_EQ(declaredCells(), Catalog().GetVisibleCells());
    // Paging must take the previous page's eight cells out of the declared children, not just add
    // the new one.
    EXPECT_EQ(declaredCells().size(), 1u);
}

TEST_F(CatalogTest, AnEmptyFolderShowsNoCells)
{
    // No FillFolder here: the fixture has made the template folder, so it exists but holds no
    // category.
    BuildEditor();
    EXPECT_TRUE(Catalog().GetVisibleCells().empty());
    EXPECT_FALSE(Catalog().GetPreviousButton()->isVisible());
    EXPECT_FALSE(Catalog().GetBackButton()->isVisible());
    // No page is the last one of an empty group, so next stays shown, and pressing it goes nowhere.
    EXPECT_EQ(Catalog().GetPageCount(), 0u);
    EXPECT_TRUE(Catalog().GetNextButton()->isVisible());
    Click(Catalog().GetNextButton());
    EXPECT_EQ(Catalog().GetPage(), 0u);
    EXPECT_TRUE(Catalog().GetVisibleCells().empty());
    EXPECT_TRUE(Catalog().GetNextButton()->isVisible());
}

} // namespace

namespace
{

/// The titles of the main GUI's predefined styles.
std::set<std::string> MainGuiStyleTitles()
{
    const std::string text = ReadFileToString(std::string(TESSARO_RESOURCES_DIR) + "/gui/strikefront_gui.xml");
    std::set<std::string> titles;
    const std::string head = "<predefined-style ";
    // Each tag is cut at its '>' before the title is read, so a style without a title cannot pick
    // up one from a later tag. Titles keep their parent part, as in "s:p".
    for (std::size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1))
        titles.insert(GetAttributeValueFromText(text.substr(at, text.find('>', at) - at), "title", false));
    return titles;
}

TEST(ShippedTemplates, EveryTemplateParsesAndCopiesAStyleOfTheMainGui)
{
    const std::unique_ptr<WidgetTemplateCatalog> catalog =
        ReadTemplateFolder(std::string(TESSARO_RESOURCES_DIR) + "/gui/widgetEditorTemplatesGenerated/");
    // The first count is the number of overview entries, so this asks for at least four categories
    // with templates.
    ASSERT_GE(catalog->mCounts.at(0), 4u);
    const std::set<std::string> styles = MainGuiStyleTitles();
    for (const WidgetTemplate& record : catalog->mTemplates)
    {
        SCOPED_TRACE(record.mTitle);
        EXPECT_NO_THROW(ParseXmlString(record.mDefinition, false));
        const std::string reference = GetAttributeValueFromText(record.mDefinition, "predefined-style", false);
        // A template that refers to a style must bring at least one style along; one without a
        // reference may have none.
        if (!reference.empty())
        {
            EXPECT_FALSE(record.mStyles.empty());
        }
        // Titles are compared with their parent part, so a copy titled "s" does not match a main
        // GUI style titled "s:p". The set holds a title once, so the count is 0 or 1.
        for (const std::string& style : record.mStyles)
        {
            EXPECT_NO_THROW(ParseXmlString(style, false)) << style;
            EXPECT_EQ(styles.count(GetAttributeValueFromText(style, "title", false)), 1u) << style;
        }
    }
}

} // namespace
