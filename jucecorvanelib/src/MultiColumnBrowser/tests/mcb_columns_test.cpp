/*
 * Checks the columns of a multi-column browser and the item rows inside them: which rows get
 * created, how each state looks, how templates and images are found, and how columns come and go
 * while the view scrolls. A test hands XML to a MemoryBrowserGui, whose build call returns an
 * error text that is empty on success, together with a small tree written as text such as "A[B]
 * E". It then fills a column with SetItemCount, or opens the browser and lets the selection fill
 * the columns, and reads rows, pixels, paths or log lines back. Rows have to exist before GetItem
 * can be dereferenced, so filling comes first. Resources and the image manager are shared by the
 * whole process, so the fixtures that change them put them back in TearDown.
 */
#include "helpers/MemoryBrowser.h"

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBBrowserItem.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "jucecorvanelib/src/Utils/AttributeValue.h"
#include "jucecorvanelib/src/actions/tests/helpers/ManualActionClock.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/graphics/tests/helpers/ImageFiles.h"
#include "jucecorvanelib/src/graphics/tests/helpers/ShippedFonts.h"
#include "jucecorvanelib/src/widgets/decorators/Flex.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "basictools/xml/XmlDocument.h"
#include "basictools/xml/XmlTools.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{
namespace
{

using test::MemoryBrowserGui;

// Paints the component and its children into an off-screen image that tests can read pixel by
// pixel. The software image type keeps the pixels in main memory, so no window or GPU is involved.
juce::Image Render(juce::Component& c)
{
    // A juce::Image needs a width and height of at least 1, so an empty component still yields a
    // 1x1 image. The final true clears the pixels, which leaves whatever the component does not
    // paint transparent.
    juce::Image image(juce::Image::ARGB, std::max(1, c.getWidth()), std::max(1, c.getHeight()), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    // True ignores the component's own alpha, so a pixel shows the colours as painted and not
    // faded by the component's opacity.
    c.paintEntireComponent(g, true);
    return image;
}

// Tree text for a flat list of siblings: Leaves(3) gives "L0 L1 L2 ", so row i of the first column
// carries the label "Li". A count of 0 gives an empty string.
std::string Leaves(int count)
{
    std::string tree;
    for (int i = 0; i < count; ++i)
        tree += "L" + std::to_string(i) + " ";
    return tree;
}

// Collects the rows that have a component. GetItem returns null for a row that is counted but not
// created yet, so the result can be much smaller than GetItemCount.
std::set<std::size_t> CreatedRows(const MCBBrowserListContainer& column)
{
    std::set<std::size_t> rows;
    for (std::size_t i = 0; i < column.GetItemCount(); ++i)
        if (column.GetItem(i))
            rows.insert(i);
    return rows;
}

// Half-open, to match how the creation window is counted: Range(90, 120) holds the 30 rows 90 to
// 119.
std::set<std::size_t> Range(std::size_t from, std::size_t to)
{
    std::set<std::size_t> rows;
    for (std::size_t i = from; i < to; ++i)
        rows.insert(i);
    return rows;
}

// googletest makes a new fixture object for each test, so every test starts with its own GUI and
// nothing built in one reaches the next.
class MCBColumnsTest : public ::testing::Test
{
protected:
    MemoryBrowserGui mGui;
};

/// Items with a font icon: the shipped icon font in a resources folder of the test's own.
class MCBItemLookTest : public MCBColumnsTest
{
protected:
    void SetUp() override { UseTreeWithShippedFonts(mTree); }
    // Runs before mTree is destroyed, so the shared Resources instance is not left pointing at a
    // folder of this test.
    void TearDown() override { Resources::GetInstance().SetResourcesFolder(""); }

    TempTree mTree;
};

// Rows are created lazily around the visible part while the viewport has its full height from the
// start. With rows of 30 in a list of 300 a view holds 10 rows, and the window spans three views,
// here 30 of the 200 rows.
TEST_F(MCBColumnsTest, RowsAreMadeOnlyInsideTheCreationWindow)
{
    ASSERT_EQ(mGui.Build("", Leaves(200)), "");
    MCBBrowserListContainer& column = mGui.Browser().GetOrCreateList(0);
    EXPECT_EQ(column.getName(), "List #0");
    EXPECT_EQ(column.GetRowsPerView(), 10);
    // The tree has 200 leaves, but the column holds no rows until it is given a count.
    column.SetItemCount(200);
    EXPECT_EQ(CreatedRows(column), Range(0, 30)) << "three views from the top";
    // The full height of 6000 covers rows that do not exist yet, so the scroll range is right
    // before they are created.
    EXPECT_EQ(column.GetViewportElement()->getHeight(), 200 * 30);
    // Rows are placed by index, not by how many were created before them: row 3 sits at 3 * 30 =
    // 90.
    EXPECT_EQ(column.GetItem(3)->getY(), 90);
    EXPECT_EQ(column.GetItem(3)->getName(), "b_item_3");

    // Row 100 first in view: one view before it and two after.
    column.GetViewport().setViewPosition(0, 100 * 30);
    // Rows created earlier are kept after scrolling away, so the expected set is the union of the
    // first window and the new one. The rows between, 30 to 89, were skipped by the jump and stay
    // uncreated.
    std::set<std::size_t> expected = Range(0, 30);
    // With row 100 at the top of the view the window starts one view earlier, at 100 - 10 = 90,
    // and ends at 100 + 20 = 120. At the top of the list there is no room before row 0, yet the
    // window still covers 30 rows.
    const std::set<std::size_t> window = Range(90, 120);
    expected.insert(window.begin(), window.end());
    EXPECT_EQ(CreatedRows(column), expected);

    // Selecting a row far away makes it first.
    column.SetSelectedIndex(180, true);
    // Row 180 lies outside both windows above, so it exists now because it was selected.
    EXPECT_NE(column.GetItem(180), nullptr);
    EXPECT_TRUE(column.GetItem(180)->IsSelected());
    // 500 is past the 200 rows. The column accepts such an index without creating anything for it,
    // and the row selected before loses its selection.
    column.SetSelectedIndex(500, false);
    EXPECT_FALSE(column.GetItem(180)->IsSelected()) << "an index past the count clears the old selection";

    // Hidden by hand first, so the visibility check below can tell a list left alone from one that
    // SetItemCount had shown.
    column.setVisible(false);
    column.SetItemCount(0);
    // Dropping the count to 0 removes the created rows too, including those outside the current
    // window, and leaves no selection behind.
    EXPECT_EQ(column.GetCreatedItemCount(), 0u);
    EXPECT_EQ(column.GetViewportElement()->getHeight(), 0);
    EXPECT_FALSE(column.isVisible()) << "an empty count does not show the list";
    EXPECT_EQ(column.GetSelectedIndex(), MCBBrowserListContainer::kNone);
}

// Settings that a column gets from its template or its declaration, and the effect that
// number-of-column has on the viewport's wrapping and on the browser's keyboard handling.
TEST_F(MCBColumnsTest, ListAndViewportSettings)
{
    ASSERT_EQ(mGui.Build(""), "");
    MCBBrowserListContainer& column = mGui.Browser().GetOrCreateList(0);
    EXPECT_FALSE(column.GetCheckBounds());
    EXPECT_TRUE(column.GetViewportElement()->GetCheckBounds());
    EXPECT_TRUE(column.GetViewportElement()->IsAdaptingToChildrenLength());
    EXPECT_EQ(column.GetViewportElement()->GetFlexBox().flexWrap, juce::FlexBox::Wrap::noWrap);
    EXPECT_TRUE(mGui.Browser().IsKeyboardEnabled());

    // With more than one item column the loaded list's viewport wraps.
    std::string strip = MemoryBrowserGui::kTemplates;
    // Replacing zero characters inserts the attribute in front of the list's size, inside its
    // start tag. The search text has to occur in kTemplates: otherwise find returns npos and
    // replace throws std::out_of_range.
    strip.replace(strip.find("w=\"200\" h=\"300\""), 0, "number-of-column=\"3\" ");
    ASSERT_EQ(mGui.BuildComponents(R"(<test-mcbbrowser title="b" x="0" y="0" w="600" h="300" )" +
                                   std::string(MemoryBrowserGui::kStrip) + ">" + MemoryBrowserGui::kStripChildren +
                                   strip + "</test-mcbbrowser>"),
              "");
    // Looks at the loaded list template itself and not at a column made from it. The cast gives
    // null when the title is missing or belongs to another type, which the next check catches.
    auto* loaded = dynamic_cast<MCBBrowserListContainer*>(mGui.mBuilder->FindComponent("b_list"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetViewportElement()->GetFlexBox().flexWrap, juce::FlexBox::Wrap::wrap);

    // A declared column of several item columns turns the browser's keys off.
    ASSERT_EQ(mGui.BuildComponents(
                  R"(<test-mcbbrowser title="b" x="0" y="0" w="600" h="300" zoomable-component="b_zoom" )"
                  R"(list-container="b_strip" item-template="b_item">)" +
                  std::string(MemoryBrowserGui::kStripChildren) +
                  R"(<MCBBrowserlistcontainer title="b_col" number-of-column="3" x="0" y="0" w="200" h="300"/>)"
                  R"(<MCBBrowsertextitem title="b_item" x="0" y="0" w="200" h="30"/></test-mcbbrowser>)"),
              "");
    // The same call returned true above for a browser whose columns have one item column each.
    EXPECT_FALSE(mGui.Browser().IsKeyboardEnabled());
}

// Reads the background of each state from painted pixels, so it covers the whole way from the
// column's index to the drawn colour. Selected wins over pre-selected when both apply to one row.
TEST_F(MCBColumnsTest, TheFourStatesAsPainted)
{
    ASSERT_EQ(mGui.Build("", Leaves(4)), "");
    MCBBrowserListContainer& column = mGui.Browser().GetOrCreateList(0);
    column.SetItemCount(4);
    // Renders the row anew on each call, so a state change shows at once. Rows are 30 high, which
    // puts y = 15 halfway down.
    const auto pixel = [&](std::size_t row) { return Render(*column.GetItem(row)).getPixelAt(100, 15).getARGB(); };
    EXPECT_EQ(pixel(0), 0xff202020u) << "normal";
    column.SetPreSelectedIndex(1);
    EXPECT_EQ(pixel(1), 0xff0000c0u) << "pre-selected";
    column.SetSelectedIndex(2, false);
    EXPECT_EQ(pixel(2), 0xffc00000u) << "selected";
    // Moves the pre-selection from row 1 to the row that is selected already. Row 2 keeps the
    // selected colour, and row 1 has to fall back to normal in the same step.
    column.SetPreSelectedIndex(2);
    EXPECT_EQ(pixel(2), 0xffc00000u) << "selected and pre-selected";
    EXPECT_EQ(pixel(1), 0xff202020u) << "the old pre-selection is normal again";
    // Taking the pre-selection away from row 2 must not clear its selection as well.
    column.SetPreSelectedIndex(3);
    EXPECT_EQ(pixel(2), 0xffc00000u) << "still selected";
    EXPECT_TRUE(column.GetItem(2)->IsSelected());

    // The active colour of every item, through the browser's slot operation.
    mGui.Browser().SetItemsActiveBackgroundColour(juce::Colour(0xff00c000u));
    // Row 2 is still the selected one and is repainted in the new colour without being selected
    // again, so the change reaches rows that already exist.
    EXPECT_EQ(pixel(2), 0xff00c000u);
}

// A label may be a whole path, and the row then shows what follows the last separator. Both the
// slash and the backslash count as separators: "Drums/Kick" shows as "Kick" and "Fx\Verb" as
// "Verb".
TEST_F(MCBColumnsTest, NamesWithSlashesShowTheirLastPart)
{
    ASSERT_EQ(mGui.Build(""), "");
    MCBBrowserListContainer& column = mGui.Browser().GetOrCreateList(0);
    // A clone can be labelled and read without being a row of a column, so no item count is set
    // here. Its own name holds both separators, and cloning accepts that.
    auto item = column.GetItemTemplate()->Clone("a/b\\c");
    item->SetLabel("Drums/Kick");
    EXPECT_EQ(item->GetText(), "Kick");
    item->SetLabel("Fx\\Verb");
    EXPECT_EQ(item->GetText(), "Verb");
}

// An item template with an on-state text: `extra` holds its toggle and icon attributes.
std::string TemplatesWith(const std::string& extra)
{
    std::string templates = MemoryBrowserGui::kTemplates;
    // Inserts the extra attributes before the first "bg-color-pre-selected" in the templates. That
    // attribute belongs to the item's start tag, so the new ones become attributes of the item
    // template and reach the rows made from it.
    templates.replace(templates.find("bg-color-pre-selected"), 0, extra + " ");
    return R"(<test-mcbbrowser title="b" x="0" y="0" w="600" h="300" )" + std::string(MemoryBrowserGui::kStrip) + ">" +
           MemoryBrowserGui::kStripChildren + templates + "</test-mcbbrowser>";
}

// A row's toggle state is on for pre-selection and for selection alike, so the toggle alone cannot
// pick the text. The active text needs a selected row; pre-selection by itself keeps the normal
// one.
TEST_F(MCBItemLookTest, PreSelectionKeepsTheNormalTextAndSelectionShowsTheActiveOne)
{
    // One kind of text with its two values. The shown function reads that text from a row, so the
    // same steps serve both the label and the icon text.
    struct Case
    {
        const char* name;
        const char* attributes;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        std::string (*shown)(const IMCBBrowserItem&);
        const char* normal;
        const char* active;
    };
    // The label's normal text is "L1" because the steps watch row 1 of Leaves(4). The icon texts
    // come straight from the attributes.
    const Case cases[] = {
        {"label", R"(text-active="ON")", [](const IMCBBrowserItem& i) { return i.GetText(); }, "L1", "ON"},
        {"icon text", R"(is-icon="1" icon-text="a" icon-text-active="b")",
         [](const IMCBBrowserItem& i) { return i.GetIcon().mText; }, "a", "b"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(mGui.BuildComponents(TemplatesWith(c.attributes), Leaves(4)), "");
        MCBBrowserListContainer& column = mGui.Browser().GetOrCreateList(0);
        column.SetItemCount(4);
        // The reference stays in use through all the steps below: changing the selection or
        // pre-selection updates the existing row and does not replace it.
        const IMCBBrowserItem& item = *column.GetItem(1);
        EXPECT_EQ(c.shown(item), c.normal);
        column.SetPreSelectedIndex(1);
        EXPECT_TRUE(item.GetToggleState());
        EXPECT_EQ(c.shown(item), c.normal) << "pre-selected, not selected";
        // Setting the same index again must not flip the row to its active text, as a plain toggle
        // would.
        column.SetPreSelectedIndex(1);
        EXPECT_EQ(c.shown(item), c.normal) << "pre-selected again";
        column.SetSelectedIndex(1, false);
        EXPECT_EQ(c.shown(item), c.active) << "selected";
        column.SetPreSelectedIndex(1);
        EXPECT_EQ(c.shown(item), c.active) << "selected and pre-selected";
        // Row 1 was selected and pre-selected. Selecting row 3 takes both away from it, since its
        // toggle state goes off as well.
        column.SetSelectedIndex(3, true);
        EXPECT_FALSE(item.GetToggleState());
        EXPECT_EQ(c.shown(item), c.normal) << "normal again";
        // Same ending without a selection: row 1 is switched on by pre-selection and has to be
        // switched off again when the pre-selection moves to row 2.
        column.SetPreSelectedIndex(1);
        column.SetPreSelectedIndex(2);
        EXPECT_FALSE(item.GetToggleState());
        EXPECT_EQ(c.shown(item), c.normal) << "pre-selection moved on";
    }
}

// Rows are copies of the column's item template. This compares a row with that template for icon
// text, font height, relative size, background and corners, then paints it.
TEST_F(MCBItemLookTest, AnIconTemplateKeepsItsLookInTheRows)
{
    ASSERT_EQ(mGui.BuildComponents(TemplatesWith(R"(is-icon="1" icon-text="a" icon-fontsize="12" rounded-corners="3")"),
                                   Leaves(2)),
              "");
    MCBBrowserListContainer& column = mGui.Browser().GetOrCreateList(0);
    column.SetItemCount(2);
    const IMCBBrowserItem& itemTemplate = *column.GetItemTemplate();
    const IMCBBrowserItem& row = *column.GetItem(0);
    // Stops here if the template has no icon, since a row and a template that both lack one would
    // pass several of the comparisons below.
    ASSERT_TRUE(itemTemplate.GetIcon().mShown);
    EXPECT_TRUE(row.GetIcon().mShown);
    EXPECT_EQ(row.GetIcon().mText, "a");
    EXPECT_EQ(row.GetIcon().mFont.getHeight(), itemTemplate.GetIcon().mFont.getHeight()) << "same width, same scale";
    EXPECT_EQ(row.GetIcon().mRelativeFontSize, itemTemplate.GetIcon().mRelativeFontSize);
    EXPECT_EQ(row.Background().GetColour(), itemTemplate.Background().GetColour());
    EXPECT_EQ(row.GetRoundedCorners(), itemTemplate.GetRoundedCorners());
    // Samples two pixels below the top edge and far from the corners, whose radius is 3, so the
    // background shows there. The cast is needed because painting is not a const operation.
    EXPECT_EQ(Render(const_cast<IMCBBrowserItem&>(row)).getPixelAt(100, 2).getARGB(), 0xff202020u);
}

// The template's pre-selected text and border colours, not only its background, colour a
// pre-selected row.
TEST_F(MCBColumnsTest, PreSelectionTakesEachOfTheTemplatesColours)
{
    ASSERT_EQ(mGui.BuildComponents(
                  TemplatesWith(R"(text-color-pre-selected="#ff00ff00" border-color-pre-selected="#ffff00ff")"),
                  Leaves(2)),
              "");
    MCBBrowserListContainer& column = mGui.Browser().GetOrCreateList(0);
    column.SetItemCount(2);
    IMCBBrowserItem& item = *column.GetItem(0);
    // Makes sure the text does not have the expected colour beforehand, or the check after the
    // pre-selection would prove nothing.
    ASSERT_NE(item.Text().GetTextColour(), juce::Colour(0xff00ff00u));
    column.SetPreSelectedIndex(0);
    EXPECT_EQ(item.Text().GetTextColour(), juce::Colour(0xff00ff00u));
    EXPECT_EQ(item.Border().GetColour(), juce::Colour(0xffff00ffu));
    // The background colour comes from the shared templates and is the one seen for a pre-selected
    // row in the painted states test. The two added colours do not displace it.
    EXPECT_EQ(item.Background().GetColour(), juce::Colour(0xff0000c0u));
}

// At a UI scale of 2 a row's icon children take their templates' declared bounds doubled, and
// an icon text's font height follows the scale.
TEST_F(MCBItemLookTest, IconsAndIconFontsFollowTheUIScale)
{
    ASSERT_EQ(mGui.BuildComponents(
                  R"(<test-mcbbrowser title="b" x="0" y="0" w="600" h="300" default-item="Keys/Piano" )" +
                  std::string(MemoryBrowserGui::kStrip) + ">" + MemoryBrowserGui::kStripChildren +
                  R"(<MCBBrowserlistcontainer title="b_list" x="0" y="0" w="200" h="300"/>)"
                  R"(<MCBBrowsertextitem title="b_item" x="0" y="0" w="200" h="30" is-icon="1" icon-text="a" )"
                  R"(icon-fontsize="12">)"
                  R"(<smartcomponent title="b_item_SubMenuIcon" x="180" y="5" w="15" h="20"/>)"
                  R"(<smartcomponent title="b_item_DeleteIcon" x="150" y="3" w="11" h="21"/>)"
                  R"(</MCBBrowsertextitem></test-mcbbrowser>)"),
              "");
    IMCBBrowser& browser = mGui.Browser();
    DeclarativeUI::GLRenderState state;
    state.mUIScale = 2.0f;
    // The root now refers to a local object. It has to be set before the browser opens, because
    // the rows created on opening take their sizes from the scale.
    mGui.mRoot.SetRenderState(&state);
    browser.OpenComponent();
    // Done before Drums is selected, since that selection fills the column in which Kick gets its
    // row. The row of this non-factory entry is expected to have a delete icon further down.
    browser.GetRoot()->FindByPath("Drums/Kick")->SetFactory(false);
    browser.SelectNode(browser.GetRoot()->FindByPath("Drums"), false, false);
    ASSERT_EQ(browser.GetColumns().size(), 2u);
    // Drums is the second entry at the root and so row 1 of the first column. Kick is its first
    // child and so row 0 of the second.
    IMCBBrowserItem* drums = browser.GetColumns()[0]->GetItem(1);
    IMCBBrowserItem* kick = browser.GetColumns()[1]->GetItem(0);
    ASSERT_NE(drums, nullptr);
    ASSERT_NE(kick, nullptr);
    // The declared 200 x 30 becomes 400 x 60 at scale 2.
    EXPECT_EQ(kick->getBounds(), (juce::Rectangle<int>{0, 0, 400, 60}));
    ASSERT_NE(drums->GetSubMenuIcon(), nullptr);
    // Position and size are both doubled: 180, 5, 15, 20 becomes 360, 10, 30, 40.
    EXPECT_EQ(drums->GetSubMenuIcon()->getBounds(), (juce::Rectangle<int>{360, 10, 30, 40}));
    ASSERT_NE(kick->GetDeleteIcon(), nullptr);
    EXPECT_EQ(kick->GetDeleteIcon()->getBounds(), (juce::Rectangle<int>{300, 6, 22, 42}));

    const IMCBBrowserItem& columnTemplate = *browser.GetColumns()[1]->GetItemTemplate();
    ASSERT_TRUE(kick->GetIcon().mShown);
    // The column's template still has the unscaled font, so the row's height is twice the
    // template's and not equal to it.
    EXPECT_FLOAT_EQ(kick->GetIcon().mFont.getHeight(), 2.0f * columnTemplate.GetIcon().mFont.getHeight());
    // The copied font height itself, where the icon font does not follow the item's width.
    std::unique_ptr<IMCBBrowserItem> copy = columnTemplate.Clone("x");
    copy->SetColumn(browser.GetColumns()[1]);
    // With this off, the font height no longer depends on the item's width. The doubled height
    // checked below must then come from CopyFromTemplate, which has to be called after the column
    // and this flag are set.
    copy->SetIconFontFollowsWidth(false);
    copy->CopyFromTemplate(columnTemplate);
    EXPECT_FLOAT_EQ(copy->GetIcon().mFont.getHeight(), 2.0f * columnTemplate.GetIcon().mFont.getHeight());
    // Clears the pointer to the local state, because the root belongs to the fixture and lives
    // longer than this function.
    mGui.mRoot.SetRenderState(nullptr);
}

// Reads the list names, the icon and the switch of an item template straight from XML.
TEST_F(MCBItemLookTest, ItemAttributesReadFromTheTemplate)
{
    // An attribute string with what it should lead to: the parsed names, whether the debug message
    // appears, and whether the item shows an icon or a switch knob.
    struct Case
    {
        const char* attributes;
        std::vector<std::string> listNames;
        bool logged;
        bool icon;
        bool knob;
    };
    // "A;;B" yields two names, since the empty part between the separators is dropped. An icon and
    // a switch each appear when their attribute is "1", and is-icon="0" counts as no icon.
    const Case cases[] = {
        {"", {}, true, false, false},
        {R"(list-names="A;;B")", {"A", "B"}, false, false, false},
        {R"(list-names="Z" is-icon="1" icon-text="a")", {"Z"}, false, true, false},
        {R"(list-names="Z" is-icon="0" switch="1" switch-w="7")", {"Z"}, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // Starts before the build, because the message is written while the XML is read. A new
        // capture per case keeps one case's message from counting for the next.
        LogCapture log({"GUI"});
        ASSERT_EQ(mGui.BuildComponents(R"(<test-mcbbrowser title="b" x="0" y="0" w="600" h="300" item-template="T">)"
                                       R"(<MCBBrowsertextitem title="T" x="0" y="0" w="200" h="30" )" +
                                       std::string(c.attributes) + "/></test-mcbbrowser>"),
                  "");
        auto* item = dynamic_cast<IMCBBrowserItem*>(mGui.mBuilder->FindComponent("T"));
        ASSERT_NE(item, nullptr);
        // A missing list-names leaves an empty list. It is logged at debug level and does not fail
        // the build, which returned an empty error above.
        EXPECT_EQ(item->GetListNames(), c.listNames);
        EXPECT_EQ(log.HasMessage("GUI", CLog::kDebug,
                                 "Mandatory attribute list-names not found or is empty for component : T"),
                  c.logged);
        EXPECT_EQ(item->GetIcon().mShown, c.icon);
        EXPECT_EQ(item->GetSwitch().mShown, c.knob);
        if (c.knob)
            EXPECT_EQ(item->GetSwitch().mKnobWidth, 7.0f);
    }
}

// An item read from an "icon-button" element always takes the icon attributes.
TEST_F(MCBItemLookTest, IconButtonElementTakesTheIconAttributes)
{
    ASSERT_EQ(mGui.Build(""), "");
    for (const char* tag : {"icon-button", "MCBBrowsertextitem"})
    {
        SCOPED_TRACE(tag);
        const auto document =
            ParseXmlString("<" + std::string(tag) + R"( title="T" list-names="Z" icon-text="a"/>)", false);
        ASSERT_NE(document->GetFirstNode(), nullptr);
        // Creates the item directly from the parsed node, so the result depends on the element
        // alone and not on a browser or a column.
        const auto item = MCBBrowserItem::Create(document->GetFirstNode(), "T", mGui.mBuilder->GetShared());
        EXPECT_EQ(item->GetIcon().mShown, std::string(tag) == "icon-button");
    }
}

// Pre-selected colours can be read, written and copied by attribute name. The three values differ
// in their last digit, so a mix-up of two attributes would show.
TEST_F(MCBColumnsTest, PreSelectedColoursTravelThroughTheAttributeTable)
{
    ASSERT_EQ(mGui.BuildComponents(R"(<test-mcbbrowser title="b" x="0" y="0" w="600" h="300" item-template="T">)"
                                   R"(<MCBBrowsertextitem title="T" x="0" y="0" w="200" h="30" )"
                                   R"(text-color-pre-selected="#ff000001" bg-color-pre-selected="#ff000002" )"
                                   R"(border-color-pre-selected="#ff000003"/></test-mcbbrowser>)"),
              "");
    auto* declared = dynamic_cast<IMCBBrowserItem*>(mGui.mBuilder->FindComponent("T"));
    ASSERT_NE(declared, nullptr);
    MCBBrowserItem copy("copy", mGui.mBuilder->GetShared(), "entry");
    // Without any colour set the item has no pre-selected look, so the true after copying is due
    // to the copied colours.
    EXPECT_FALSE(copy.HasPreSelectedColours());
    copy.CopyAttributesFrom(*declared);
    EXPECT_TRUE(copy.HasPreSelectedColours());
    // The table describes attributes and is not tied to the item it was taken from: getters and
    // setters take the component as an argument. The copy's table can therefore read the declared
    // item, and further down it writes to a third one.
    const AttributesDescription& table = copy.GetAttributesDescription();
    const std::pair<const char*, std::uint32_t> colours[] = {{"text-color-pre-selected", 0xff000001u},
                                                             {"bg-color-pre-selected", 0xff000002u},
                                                             {"border-color-pre-selected", 0xff000003u}};
    for (const auto& [name, argb] : colours)
    {
        SCOPED_TRACE(name);
        const AttributeInfo& info = table.GetAttributeInfo(name);
        EXPECT_EQ(info.mType, AttributeType::Colour);
        EXPECT_EQ(info.mGetter(*declared).ToColour().getARGB(), argb);
        EXPECT_EQ(info.mGetter(copy).ToColour().getARGB(), argb);
    }
    // Setting one colour alone is enough for the pre-selected look.
    MCBBrowserItem single("single", mGui.mBuilder->GetShared(), "entry");
    table.GetAttributeInfo("border-color-pre-selected").mSetter(single, AttributeValue(juce::Colour(0xff000004u)));
    EXPECT_TRUE(single.HasPreSelectedColours());
    // Setting the border colour leaves the text colour unset. HasPreSelectedColours therefore says
    // that at least one colour is set, not that all of them are.
    EXPECT_EQ(table.GetAttributeInfo("text-color-pre-selected").mGetter(single).ToColour().getARGB(),
              kButtonUnsetColour);
}

// Fixture for rows whose pictures come from files: a temporary tree with an image folder, an icon
// folder and a conversion file that maps an entry's name to image and icon names.
class MCBItemImagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops the shared image manager at both ends of a test, so images loaded from one
        // temporary folder are not there for the next test.
        CorvaneImageManager::DestroyInstance();
        Resources::GetInstance().SetResourcesFolder(mTree.Path("resources"));
        // Each line holds a key, an image name and an icon name. "rivoz;grand;keys" gives the
        // entry Rivoz the images grand_* and the icon keys.svg; the second line has two fields and
        // gives nothing.
        mTree.Touch("resources/convert.txt", "rivoz;grand;keys\nshort;only\n");
        // Some pictures are left out on purpose: there is no hover-on or pre-selected image for
        // grand, so the tests can see which image is used in their place.
        for (const char* name : {"grand_off", "grand_on", "grand_hover_off", "kick_off", "kick_on"})
            WritePng(mTree.Path(std::string("img/") + name + ".png"), 8, 8, juce::Colour(0xff808080u));
        // The icons exist for keys, corvane and kick, one for each way an icon gets chosen in the
        // tests.
        for (const char* name : {"keys", "corvane", "kick"})
            mTree.Touch(std::string("icons/") + name + ".svg",
                        R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)");
    }
    void TearDown() override
    {
        Resources::GetInstance().SetResourcesFolder("");
        CorvaneImageManager::DestroyInstance();
    }

    // Builds a browser over the two entries Rivoz and Kick, whose rows are 0 and 1. The extra
    // attributes go into the item's start tag, and the result is the error text, empty on success.
    std::string Build(const std::string& itemAttributes)
    {
        // The smartcomponent titled b_item_ItemIcon is the child that each row copies as its item
        // icon. A row's GetItemIcon refers to that copy.
        const std::string item = R"(<MCBBrowsertextitem title="b_item" x="0" y="0" w="200" h="30" image-folder=")" +
                                 mTree.Path("img") + R"(" image-extension=".png" image-is-background="1" icon-folder=")" +
                                 mTree.Path("icons") + R"(" item-conversion-file="convert.txt" )" + itemAttributes +
                                 R"(><smartcomponent title="b_item_ItemIcon" x="2" y="2" w="10" h="10"/>)"
                                 R"(</MCBBrowsertextitem>)";
        return mGui.BuildComponents(R"(<test-mcbbrowser title="b" x="0" y="0" w="600" h="300" )" +
                                        std::string(MemoryBrowserGui::kStrip) + ">" +
                                        MemoryBrowserGui::kStripChildren +
                                        R"(<MCBBrowserlistcontainer title="b_list" x="0" y="0" w="200" h="300"/>)" +
                                        item + "</test-mcbbrowser>",
                                    "Rivoz Kick");
    }

    // Gives a row of the first column, with row being 0 or 1. The cast to a reference throws
    // std::bad_cast if the row is of another type.
    MCBBrowserItem& Row(std::size_t row)
    {
        MCBBrowserListContainer& column = mGui.Browser().GetOrCreateList(0);
        // Fills the column on the first call after a build and leaves it alone later, so repeated
        // calls return the same row with its state intact.
        if (column.GetItemCount() == 0)
            column.SetItemCount(2);
        return dynamic_cast<MCBBrowserItem&>(*column.GetItem(row));
    }

    // Declared before mGui and so destroyed after it: the files stay on disk as long as the
    // components that were built from them.
    TempTree mTree;
    MemoryBrowserGui mGui;
};

// Follows one entry from its name to files. Rivoz is looked up as "rivoz", which gives the image
// name grand and the icon name keys, and the state's suffix completes the file name.
TEST_F(MCBItemImagesTest, TheConversionFileNamesImagesAndIcons)
{
    ASSERT_EQ(Build(""), "");
    // Compares the end of a path, because the start is a temporary folder that differs from run to
    // run.
    const auto ends = [](const std::string& path, const std::string& tail) {
        return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
    };
    MCBBrowserItem& rivoz = Row(0);
    EXPECT_TRUE(ends(rivoz.GetImagePath("img-off"), "img/grand_off.png")) << rivoz.GetImagePath("img-off");
    EXPECT_TRUE(ends(rivoz.GetImagePath("img-hover-on"), "img/grand_on.png")) << "the hover-on image falls back";
    EXPECT_TRUE(ends(rivoz.GetImagePath("img-hover-off"), "img/grand_hover_off.png"));
    // There is no grand_pre_selected.png, so the on image is taken in its place while the paths
    // are worked out from the folder.
    EXPECT_TRUE(ends(rivoz.GetImagePath("img-pre-selected"), "img/grand_on.png"));
    ASSERT_NE(rivoz.GetItemIcon(), nullptr);
    EXPECT_TRUE(ends(rivoz.GetItemIcon()->GetImagePath("bg-image"), "icons/keys.svg"));
    // A factory entry without a mapping shows the maker's icon.
    EXPECT_TRUE(ends(Row(1).GetItemIcon()->GetImagePath("bg-image"), "icons/corvane.svg"));
    EXPECT_EQ(rivoz.GetIconNames().count("short"), 0u) << "a line of two fields is skipped";

    // With the default factory icon turned off, Kick gets the icon that bears its own name. The
    // row is fetched again after this build, as rivoz belongs to the browser built before.
    ASSERT_EQ(Build(R"(use-default-factory-icon="0")"), "");
    EXPECT_TRUE(ends(Row(1).GetItemIcon()->GetImagePath("bg-image"), "icons/kick.svg"));
}

// A conversion file written with carriage returns before its line feeds names the same images
// and icons: the return is not part of the third field.
TEST_F(MCBItemImagesTest, ConversionLinesEndingInACarriageReturnReadTheSame)
{
    // Overwrites the file from SetUp, and has to do so before Build for the new content to be
    // used. A return kept in the third field would turn the icon name into "keys\r", and keys.svg
    // would not be found.
    mTree.Touch("resources/convert.txt", "rivoz;grand;keys\r\nshort;only\r\n");
    ASSERT_EQ(Build(""), "");
    MCBBrowserItem& rivoz = Row(0);
    ASSERT_EQ(rivoz.GetIconNames().count("rivoz"), 1u);
    EXPECT_EQ(rivoz.GetIconNames().at("rivoz"), "keys");
    ASSERT_NE(rivoz.GetItemIcon(), nullptr);
    const std::string icon = rivoz.GetItemIcon()->GetImagePath("bg-image");
    // Compares the complete file name and not a tail of the path, so nothing may stand before or
    // after keys.svg.
    EXPECT_EQ(std::filesystem::path(icon).filename(), "keys.svg") << icon;
}

// The item's pointer enter and exit reach the item-icon copy itself, not only its hover flag.
TEST_F(MCBItemImagesTest, TheItemIconCopySeesThePointerEnterAndLeave)
{
    // Notes the order of the calls the icon receives, so a missing or doubled event shows up as a
    // different list.
    struct Recorder : DeclarativeUI::ISmartComponentListener
    {
        void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override
        {
            mCalls.push_back("enter");
        }
        void onSmartComponentMouseExit(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override
        {
            mCalls.push_back("exit");
        }
        std::vector<std::string> mCalls;
    } recorder;
    ASSERT_EQ(Build(""), "");
    MCBBrowserItem& row = Row(0);
    ASSERT_NE(row.GetItemIcon(), nullptr);
    // The listener is a local object while the icon lives on in the fixture's GUI, which is why it
    // is removed again at the end of the test.
    row.GetItemIcon()->AddListener(&recorder);
    // The point (100, 15) is inside the row but outside the icon, which covers 2 to 12 in both
    // directions. The icon can hear of the pointer only because the row passes the event on.
    const juce::MouseEvent event = DeclarativeUI::MouseOn(row, {100.0f, 15.0f}, {100.0f, 15.0f});
    row.mouseEnter(event);
    EXPECT_EQ(recorder.mCalls, std::vector<std::string>{"enter"});
    row.mouseExit(event);
    EXPECT_EQ(recorder.mCalls, (std::vector<std::string>{"enter", "exit"}));
    row.GetItemIcon()->RemoveListener(&recorder);
}

// The picture of each state: the pre-selected image while on and not selected (even when
// disabled), else the disabled image, else the hover and on images; a missing hover-on image
// shows the on image.
TEST_F(MCBItemImagesTest, EachStateShowsItsOwnImage)
{
    // Each picture is filled with a colour of its own, so one pixel tells which file was chosen.
    const juce::Colour off(0xff100000u), hoverOff(0xff200000u), on(0xff300000u), preSelected(0xff400000u),
        disabled(0xff500000u);
    // Overwrites three of the files from SetUp and adds a pre-selected and a disabled picture. A
    // hover-on picture is still missing, which the hovered step on the selected row relies on.
    for (const auto& [name, colour] : {std::pair{"grand_off", off}, std::pair{"grand_hover_off", hoverOff},
                                       std::pair{"grand_on", on}, std::pair{"grand_pre_selected", preSelected},
                                       std::pair{"disabled", disabled}})
        WritePng(mTree.Path(std::string("img/") + name + ".png"), 8, 8, colour);
    ASSERT_EQ(Build(R"(bg-color-pre-selected="#ff0000c0" img-disable=")" + mTree.Path("img/disabled.png") + R"(")"),
              "");
    MCBBrowserItem& row = Row(0);
    MCBBrowserListContainer& column = mGui.Browser().GetOrCreateList(0);
    // A change to make, the hover flag to use and the colour expected afterwards. An empty action
    // keeps the state of the step before and changes the hover alone.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool hovered;
        juce::Colour shown;
    };
    // The steps build on each other and cannot be reordered: the row selected in one step is still
    // selected when a later one disables it.
    const Step steps[] = {
        {"off", [] {}, false, off},
        {"off, hovered", [] {}, true, hoverOff},
        {"pre-selected", [&] { column.SetPreSelectedIndex(0); }, false, preSelected},
        {"pre-selected, hovered", [] {}, true, preSelected},
        {"selected and pre-selected", [&] { column.SetSelectedIndex(0, false); }, false, on},
        {"selected, hovered: no hover-on image", [] {}, true, on},
        {"selected, disabled", [&] { row.setEnabled(false); }, false, disabled},
        {"pre-selected, disabled", [&] {
             // The row is still disabled from the step before. Selecting row 1 takes the selection
             // away, and pre-selecting row 0 then shows that the pre-selected picture outranks the
             // disabled one.
             column.SetSelectedIndex(1, false);
             column.SetPreSelectedIndex(0);
         },
         true, preSelected},
        {"off, its list disabled", [&] {
             // Enables the row itself but disables the column around it. A juce component counts
             // as disabled while its parent is, so the disabled picture shows, and it also wins
             // over the hover.
             row.setEnabled(true);
             column.setEnabled(false);
             column.SetPreSelectedIndex(1);
         },
         true, disabled},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.act();
        // Set after the action, so each step states its hover explicitly and inherits none from
        // the one before.
        row.SetForcedHover(step.hovered);
        const juce::Image image = row.GetStateImage(row.GetToggleState());
        ASSERT_TRUE(image.isValid());
        // Pixel (4, 4) lies in the middle of the 8 x 8 picture.
        EXPECT_EQ(image.getPixelAt(4, 4), step.shown);
    }
    column.setEnabled(true);

    // An item with an on image and no pre-selected one shows none while pre-selected.
    MCBBrowserItem lone("lone", mGui.mBuilder->GetShared(), "entry");
    // Here the on image is set directly and not found through a folder. The fallback from
    // pre-selected to on seen with the folder does not apply, so the pre-selected state has no
    // picture at all.
    ASSERT_TRUE(lone.SetImagePath("img-on", mTree.Path("img/grand_on.png"), true));
    lone.SetToggleState(true);
    EXPECT_FALSE(lone.GetStateImage(true).isValid()) << "on, not selected";
    lone.SetSelected(true);
    EXPECT_EQ(lone.GetStateImage(true).getPixelAt(4, 4), on) << "selected";
}

// Entry names are turned to lower case for the lookup while the keys stay as written. "Rivoz" is
// searched as "rivoz" and misses the key "Rivoz", so the image name grand is not used.
TEST_F(MCBItemImagesTest, KeysOfTheConversionFileAreCaseSensitive)
{
    mTree.Touch("resources/convert.txt", "Rivoz;grand;keys\n");
    ASSERT_EQ(Build(""), "");
    const std::string path = Row(0).GetImagePath("img-off");
    EXPECT_EQ(path.find("grand"), std::string::npos) << "a capitalised key never matches: " << path;
}

// Covers two kinds of failure: declarations that make the build return an error, and declarations
// that build but throw a CException once a new column is asked for. Texts are checked together
// with the source location they carry.
TEST(MCBColumnsBadXml, TemplateAndViewportErrors)
{
    const std::string open = R"(<test-mcbbrowser title="b" x="0" y="0" w="600" h="300" )";
    const std::string list = R"(<MCBBrowserlistcontainer title="L" x="0" y="0" w="200" h="300"/>)";
    const std::string item = R"(<MCBBrowsertextitem title="I" x="0" y="0" w="200" h="30"/>)";
    const std::string browserAt = "jucecorvanelib/src/MultiColumnBrowser/IMCBBrowser";
    const std::string childAt = "Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent::GetRequiredChildAs";
    // Each case holds the XML, the expected message and the source named with it. The first four
    // fail in the browser's own lookup of templates, the last two in the typed search for a child
    // that exists but has the wrong type.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {open + R"(item-template="nope">)" + list + "</test-mcbbrowser>",
         "The declared item template nope could not be found !", browserAt},
        {open + R"(item-template="I" list-template="nope">)" + item + "</test-mcbbrowser>",
         "The declared list template nope could not be found !", browserAt},
        {open + R"(item-template="I" separator-template="nope">)" + item + "</test-mcbbrowser>",
         "The declared separator template nope could not be found !", browserAt},
        {open + ">" + list + "</test-mcbbrowser>",
         "List L has no dedicated item template, and there is no default item template in browser", browserAt},
        {open + R"(zoomable-component="z">)" + R"(<smartcomponent title="z" x="0" y="0" w="1" h="1"/>)" +
             "</test-mcbbrowser>",
         "[SmartComponent] Mandatory child z was found but didn't have the expected type", childAt},
        {open + R"(item-template="I">)" + item +
             R"(<MCBBrowserlistcontainer title="L" x="0" y="0" w="200" h="300">)"
             R"(<smartcomponent title="L_viewport" x="0" y="0" w="200" h="300"/></MCBBrowserlistcontainer>)"
             "</test-mcbbrowser>",
         "[SmartComponent] Mandatory child L_viewport was found but didn't have the expected type", childAt},
    };
    for (const auto& [xml, error, source] : cases)
    {
        // A new GUI per case, so a failed build leaves nothing behind for the next one.
        MemoryBrowserGui gui;
        const std::string result = gui.BuildComponents(xml);
        // The message may have other text in front of it, so the check starts where it is found.
        // Printing the whole result on failure shows what was reported instead.
        const std::size_t at = result.find(error);
        ASSERT_NE(at, std::string::npos) << result;
        ExpectLocatedText(result.substr(at), error, source);
    }

    // A browser with its declared columns only: asking past them names the missing template.
    MemoryBrowserGui gui;
    ASSERT_EQ(gui.BuildComponents(open + R"(item-template="I">)" + item + list + "</test-mcbbrowser>"), "");
    IMCBBrowser& browser = gui.Browser();
    EXPECT_EQ(browser.GetColumns().size(), 1u);
    // Index 0 is already declared, so the same column comes back and no list template is needed.
    EXPECT_EQ(&browser.GetOrCreateList(0), browser.GetColumns()[0]);
    try
    {
        browser.GetOrCreateList(1);
        // Reached only when nothing was thrown. Without it, a call that wrongly succeeds would let
        // the test pass.
        ADD_FAILURE() << "no list template";
    }
    catch (const CException& error)
    {
        ExpectLocatedText(error.what(),
                          "New list for index 1 requested, but there is no list template (see attribute \"list-template\")",
                          "jucecorvanelib/src/MultiColumnBrowser/IMCBBrowser");
    }
    MemoryBrowserGui noItem;
    // The list L is named as list template here, so it does not count as a column and needs no
    // item template while building. The same list without that attribute is an error in the table
    // above.
    ASSERT_EQ(noItem.BuildComponents(open + R"(list-template="L">)" + list + "</test-mcbbrowser>"), "");
    try
    {
        // There are no columns yet, so index 0 has to be made. The list template exists, and the
        // missing item template is what stops it.
        noItem.Browser().GetOrCreateList(0);
        ADD_FAILURE() << "no item template";
    }
    catch (const CException& error)
    {
        ExpectLocatedText(error.what(),
                          "New list for index 0 requested, but there is no item template (see attribute \"item-template\")",
                          "jucecorvanelib/src/MultiColumnBrowser/IMCBBrowser");
    }
}

// An item template that names lists in list-names serves those columns, and a column named by none
// takes the browser's default. A and B get "Own", C gets "Def".
TEST_F(MCBColumnsTest, DeclaredItemsServeTheColumnsTheyName)
{
    ASSERT_EQ(mGui.BuildComponents(
                  R"(<test-mcbbrowser title="b" x="0" y="0" w="600" h="300" item-template="Def">)"
                  R"(<MCBBrowsertextitem title="Def" x="0" y="0" w="200" h="30"/>)"
                  R"(<MCBBrowsertextitem title="Own" x="0" y="0" w="200" h="20" list-names="A;B"/>)"
                  R"(<MCBBrowserlistcontainer title="A" x="0" y="0" w="200" h="300"/>)"
                  R"(<MCBBrowserlistcontainer title="B" x="200" y="0" w="200" h="300"/>)"
                  R"(<MCBBrowserlistcontainer title="C" x="400" y="0" w="200" h="300"/>)"
                  R"(</test-mcbbrowser>)"),
              "");
    const auto& columns = mGui.Browser().GetColumns();
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0]->GetItemTemplate()->getName(), "Own");
    EXPECT_EQ(columns[1]->GetItemTemplate()->getName(), "Own");
    EXPECT_EQ(columns[2]->GetItemTemplate()->getName(), "Def");
    EXPECT_EQ(columns[2]->GetColumnIndex(), 2u);
    // The row height follows the template in use: 20 from "Own", although the default item is 30
    // high.
    EXPECT_EQ(columns[0]->GetItemHeight(), 20);
    // A template made for a column sits at row -1, one item height above the first row.
    EXPECT_EQ(columns[2]->GetItemTemplate()->getBounds(), (juce::Rectangle<int>{0, -30, 200, 30}));
}

// Walks through opening, clicking and selecting with the animation turned off, so each result can
// be read right after the call.
TEST_F(MCBColumnsTest, OpeningFillsTheColumnsAlongTheSelection)
{
    ASSERT_EQ(mGui.Build(std::string(MemoryBrowserGui::kRoles) + R"(default-item="Drums/Snare" animation-duration-ms="0")"),
              "");
    IMCBBrowser& browser = mGui.Browser();
    browser.OpenComponent();
    const auto& columns = browser.GetColumns();
    // One column for the root entries and one for the children of Drums. Snare is a leaf, so there
    // is no third.
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0]->GetItemCount(), 3u);
    EXPECT_EQ(columns[0]->GetSelectedIndex(), 1u);
    EXPECT_EQ(columns[1]->GetItemCount(), 3u);
    EXPECT_EQ(columns[1]->GetItem(1)->GetText(), "Snare");
    EXPECT_TRUE(columns[1]->GetItem(1)->IsSelected());

    // A click on an item goes to the browser: Kick is selected and the browser closes.
    IMCBBrowserItem* kick = columns[1]->GetItem(0);
    // Press and release positions are the same, the click count is 1 and the last argument says
    // the mouse was not dragged, so the release counts as a click on the row.
    const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f},
                                 juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, kick, kick,
                                 juce::Time::getCurrentTime(), {5.0f, 5.0f}, juce::Time::getCurrentTime(), 1, false);
    kick->mouseUp(click);
    EXPECT_EQ(browser.GetSelectedNode()->GetName(), "Kick");
    EXPECT_EQ(mGui.Text(10), "Drums/Kick");
    EXPECT_FALSE(browser.isVisible());

    // Back to a folder: the columns after it are dropped at once without an animation.
    browser.OpenComponent();
    browser.SelectNode(browser.GetRoot()->FindByPath("Fx"), false, false);
    EXPECT_EQ(browser.GetColumns().size(), 2u) << "a folder keeps the column of its children";
    // The second column is filled again with the single child of Fx in place of the three children
    // of Drums.
    EXPECT_EQ(browser.GetColumns()[1]->GetItemCount(), 1u);
    browser.SelectNode(browser.GetRoot()->FindByPath("Fx/Verb"), false, false);
    EXPECT_EQ(browser.GetColumns().size(), 2u);
}

// A browser whose only columns are the two declared in its strip (no list template).
std::string FixedColumnsBrowser(const std::string& attributes)
{
    // With no list-template attribute the browser cannot make a third column: asking for index 2
    // fails. The attributes passed in end up in the browser's start tag.
    return R"(<test-mcbbrowser title="b" x="0" y="0" w="600" h="300" zoomable-component="b_zoom" )"
           R"(list-container="b_strip" item-template="b_item" )" +
           attributes +
           ">"
           R"(<zoomablecomponent title="b_zoom" attached_comp="b_strip" x="0" y="0" w="600" h="300" zooming="0">)"
           R"(<flex-horizontal title="b_strip" x="0" y="0" w="600" h="300" adapt-to-children-length="1">)"
           R"(<MCBBrowserlistcontainer title="c0" x="0" y="0" w="200" h="300"/>)"
           R"(<MCBBrowserlistcontainer title="c1" x="0" y="0" w="200" h="300"/>)"
           R"(</flex-horizontal></zoomablecomponent>)"
           R"(<MCBBrowsertextitem title="b_item" x="0" y="0" w="200" h="30"/>)"
           "</test-mcbbrowser>";
}

// A key that needs a column past the fixed ones logs the column error and goes on without it.
TEST_F(MCBColumnsTest, AColumnPastTheFixedOnesIsLoggedNotThrown)
{
    ASSERT_EQ(mGui.BuildComponents(FixedColumnsBrowser(R"(default-item="X" pre-selection="0" animation-duration-ms="0")"),
                                   "A[B[C]] X"),
              "");
    IMCBBrowser& browser = mGui.Browser();
    browser.OpenComponent();
    ASSERT_EQ(browser.GetColumns().size(), 2u);
    // Starts after the browser is open, so it holds just what the key press logs.
    LogCapture log{{"gui"}};
    bool handled = false;
    // The up key moves from X to A, the entry above. Showing A goes on to ask for a column at
    // index 2, past c0 and c1; the error must stay inside keyPressed, which still reports the key
    // as handled.
    EXPECT_NO_THROW(handled = browser.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_TRUE(handled);
    EXPECT_EQ(browser.GetSelectedNode()->GetName(), "A");
    ASSERT_EQ(browser.GetColumns().size(), 2u);
    // The columns that do exist are filled as usual, so the failed request does not undo the part
    // before it.
    EXPECT_EQ(browser.GetColumns()[1]->GetItemCount(), 1u) << "B, in the last fixed column";
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string prefix = "Browser b: ";
    const std::size_t at = lines[0].find(prefix);
    ASSERT_NE(at, std::string::npos) << lines[0];
    std::string text = lines[0].substr(at + prefix.size());
    // The line break at the end is removed so that the rest can be compared with the whole
    // message, and the location check sees the text alone.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    // The lines were read without a level, so this confirms that the message was logged as an
    // error, and once.
    EXPECT_EQ(log.CountMessage("gui", CLog::kError, prefix + text), 1u) << lines[0];
    ExpectLocatedText(text, "New list for index 2 requested, but there is no list template (see attribute \"list-template\")",
                      "jucecorvanelib/src/MultiColumnBrowser/IMCBBrowser");
}

// A fixed column dropped by a scroll stays in the strip, hidden until it is filled again; one
// filled again before the scroll ends stays in view.
TEST_F(MCBColumnsTest, AFixedColumnDroppedByAScrollIsKept)
{
    // Time stands still unless the test advances it, so a scroll can be held in the middle. It is
    // created before the browser is built and opened.
    test::ManualActionClock clock;
    ASSERT_EQ(mGui.BuildComponents(
                  FixedColumnsBrowser(R"(default-item="A/B" pre-selection="0" animation-duration-ms="250")"), "A[B] E"),
              "");
    IMCBBrowser& browser = mGui.Browser();
    browser.OpenComponent();
    // Moves 300 ms on, more than the 250 ms duration, and steps once so that the browser notices
    // the end and handles the columns waiting for it.
    const auto finishScroll = [&] {
        clock.Advance(300);
        browser.StepScrollAnimation();
        EXPECT_FALSE(browser.IsScrollAnimating());
    };
    // Finishes the scroll started by opening, so that the next one belongs to the dropped column
    // alone.
    finishScroll();
    ASSERT_EQ(browser.GetColumns().size(), 2u);
    MCBBrowserListContainer* second = browser.GetColumns()[1];
    const juce::Component* strip = mGui.mBuilder->FindComponent("b_strip");
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(second->isVisible());
    ASSERT_EQ(second->GetItemCount(), 1u);

    // E is a leaf, so the column with the children of A is no longer needed. It is marked for
    // removal and stays visible while the view scrolls away from it.
    browser.SelectNode(browser.GetRoot()->FindByPath("E"), false, false);
    EXPECT_EQ(browser.GetPendingRemovalCount(), 1u);
    EXPECT_TRUE(second->isVisible()) << "until the scroll ends";
    finishScroll();
    EXPECT_EQ(browser.GetPendingRemovalCount(), 0u);
    ASSERT_GE(strip->getIndexOfChildComponent(second), 0) << "still in the strip";
    // The same object is still column 1. A declared column is hidden where a column made from a
    // template is removed, because without a list template it could not be made again.
    ASSERT_EQ(browser.GetColumns()[1], second);
    EXPECT_FALSE(second->isVisible());
    browser.SelectNode(browser.GetRoot()->FindByPath("A"), false, false);
    EXPECT_TRUE(second->isVisible()) << "filled again";
    ASSERT_NE(second->GetItem(0), nullptr);
    EXPECT_EQ(second->GetItem(0)->GetText(), "B");
    finishScroll();

    // Drops the column and fills it again with no time passing in between. The end of the scroll
    // must then not hide it, although it had been waiting for removal.
    browser.SelectNode(browser.GetRoot()->FindByPath("E"), false, false);
    browser.SelectNode(browser.GetRoot()->FindByPath("A"), false, false);
    finishScroll();
    EXPECT_TRUE(second->isVisible()) << "filled again before the flush";
    EXPECT_GE(strip->getIndexOfChildComponent(second), 0);
}

// Columns here come from the list template and can really be removed. The test follows the scroll
// position along its easing curve and the moment at which dropped columns are flushed.
TEST_F(MCBColumnsTest, EasedScrollAndFlushedColumns)
{
    test::ManualActionClock clock;
    ASSERT_EQ(mGui.Build(R"(default-item="A/B/C/D" animation-duration-ms="250" easing="InQuad" pre-selection="0")",
                         "A[B[C[D]]] E"),
              "");
    IMCBBrowser& browser = mGui.Browser();
    browser.OpenComponent();
    ASSERT_EQ(browser.GetColumns().size(), 4u);
    ZoomableComponent* zoom = browser.GetZoomable();
    ASSERT_NE(zoom, nullptr);
    // Fixes the view at 600 and lays it out at once, because the scroll targets below depend on
    // the width of the view and of its content.
    zoom->setBounds(0, 0, 600, 300);
    zoom->RefreshLayout();
    // A scroll towards the last column; stepping it by hand walks the eased curve.
    browser.ScrollToColumn(3);
    EXPECT_TRUE(browser.IsScrollAnimating());
    browser.StepScrollAnimation();
    // Twenty steps of 20 ms make 400 ms, well past the duration of 250. The limit keeps the loop
    // from running forever if the animation does not end.
    for (int i = 0; i < 20 && browser.IsScrollAnimating(); ++i)
    {
        clock.Advance(20);
        browser.StepScrollAnimation();
    }
    EXPECT_FALSE(browser.IsScrollAnimating());
    const int end = zoom->GetViewport().getViewPositionX();
    // The last column is reached at the far end of the scroll range: 4 * 200 - 600 = 200.
    EXPECT_EQ(end, 200) << "four columns of 200 in a view of 600";

    // Selecting E drops three columns; they stay in the strip until the scroll ends.
    browser.SelectNode(browser.GetRoot()->FindByPath("E"), false, false);
    EXPECT_EQ(browser.GetColumns().size(), 1u);
    // The column list shrinks at once to the root column, while the three dropped ones are only
    // counted as pending.
    EXPECT_EQ(browser.GetPendingRemovalCount(), 3u);
    EXPECT_TRUE(browser.IsScrollAnimating());
    // Half of the 250 ms. InQuad squares the progress, 0.5 * 0.5 = 0.25, so the view has gone a
    // quarter of the way from 200 to 0 and stands at 150.
    clock.Advance(125);
    browser.StepScrollAnimation();
    const int half = zoom->GetViewport().getViewPositionX();
    EXPECT_EQ(half, static_cast<int>(std::floor(end + 0.25f * (0 - end)))) << "InQuad at half time";
    // Brings the total to 325 ms, past the end, and the view stops exactly at 0 without
    // overshooting.
    clock.Advance(200);
    browser.StepScrollAnimation();
    EXPECT_EQ(zoom->GetViewport().getViewPositionX(), 0);
    EXPECT_EQ(browser.GetPendingRemovalCount(), 0u) << "flushed once the scroll ended";

    // Without a duration the view jumps, and dropped columns wait for the next new column.
    ASSERT_EQ(mGui.Build(R"(default-item="A/B/C/D" animation-duration-ms="0" pre-selection="0")", "A[B[C[D]]] E"), "");
    IMCBBrowser& quick = mGui.Browser();
    quick.OpenComponent();
    quick.SelectNode(quick.GetRoot()->FindByPath("E"), false, false);
    EXPECT_FALSE(quick.IsScrollAnimating());
    // No scroll runs, so there is no end of a scroll to flush the three columns, and they stay
    // pending.
    EXPECT_EQ(quick.GetPendingRemovalCount(), 3u);
    // A has a child, so a second column has to be made, and making it clears the pending ones
    // first.
    quick.SelectNode(quick.GetRoot()->FindByPath("A"), false, false);
    EXPECT_EQ(quick.GetPendingRemovalCount(), 0u);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
