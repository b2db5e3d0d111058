#include "helpers/MemoryBrowser.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBBrowserItem.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "jucecorvanelib/src/actions/tests/helpers/ManualActionClock.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/graphics/tests/helpers/ImageFiles.h"
#include "jucecorvanelib/src/widgets/decorators/Flex.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace Corvane::JuceCorvaneLib
{
namespace
{

using test::MemoryBrowserGui;

juce::Image Render(juce::Component& c)
{
    juce::Image image(juce::Image::ARGB, std::max(1, c.getWidth()), std::max(1, c.getHeight()), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    c.paintEntireComponent(g, true);
    return image;
}

std::string Leaves(int count)
{
    std::string tree;
    for (int i = 0; i < count; ++i)
        tree += "L" + std::to_string(i) + " ";
    return tree;
}

std::set<std::size_t> CreatedRows(const MCBBrowserListContainer& column)
{
    std::set<std::size_t> rows;
    for (std::size_t i = 0; i < column.GetItemCount(); ++i)
        if (column.GetItem(i))
            rows.insert(i);
    return rows;
}

std::set<std::size_t> Range(std::size_t from, std::size_t to)
{
    std::set<std::size_t> rows;
    for (std::size_t i = from; i < to; ++i)
        rows.insert(i);
    return rows;
}

class MCBColumnsTest : public ::testing::Test
{
protected:
    MemoryBrowserGui mGui;
};

TEST_F(MCBColumnsTest, RowsAreMadeOnlyInsideTheCreationWindow)
{
    ASSERT_EQ(mGui.Build("", Leaves(200)), "");
    MCBBrowserListContainer& column = mGui.Browser().GetOrCreateList(0);
    EXPECT_EQ(column.getName(), "List #0");
    EXPECT_EQ(column.GetRowsPerView(), 10);
    column.SetItemCount(200);
    EXPECT_EQ(CreatedRows(column), Range(0, 30)) << "three views from the top";
    EXPECT_EQ(column.GetViewportElement()->getHeight(), 200 * 30);
    EXPECT_EQ(column.GetItem(3)->getY(), 90);
    EXPECT_EQ(column.GetItem(3)->getName(), "b_item_3");

    // Row 100 first in view: one view before it and two after.
    column.GetViewport().setViewPosition(0, 100 * 30);
    std::set<std::size_t> expected = Range(0, 30);
    const std::set<std::size_t> window = Range(90, 120);
    expected.insert(window.begin(), window.end());
    EXPECT_EQ(CreatedRows(column), expected);

    // Selecting a row far away makes it first.
    column.SetSelectedIndex(180, true);
    EXPECT_NE(column.GetItem(180), nullptr);
    EXPECT_TRUE(column.GetItem(180)->IsSelected());
    column.SetSelectedIndex(500, false);
    EXPECT_FALSE(column.GetItem(180)->IsSelected()) << "an index past the count clears the old selection";

    column.setVisible(false);
    column.SetItemCount(0);
    EXPECT_EQ(column.GetCreatedItemCount(), 0u);
    EXPECT_EQ(column.GetViewportElement()->getHeight(), 0);
    EXPECT_FALSE(column.isVisible()) << "an empty count does not show the list";
    EXPECT_EQ(column.GetSelectedIndex(), MCBBrowserListContainer::kNone);
}

TEST_F(MCBColumnsTest, ListAndViewportSettings)
{
    ASSERT_EQ(mGui.Build(""), "");
    MCBBrowserListContainer& column = mGui.Browser().GetOrCreateList(0);
    EXPECT_FALSE(column.GetCheckBounds());
    EXPECT_TRUE(column.GetViewportElement()->GetCheckBounds());
    EXPECT_TRUE(column.GetViewportElement()->IsAdaptingToChildrenLength());
    EXPECT_EQ(column.GetViewportElement()->GetFlexBox().flexWrap, juce::FlexBox::Wrap::noWrap);

    // With more than one item column the loaded list's viewport wraps.
    std::string strip = MemoryBrowserGui::kTemplates;
    strip.replace(strip.find("w=\"200\" h=\"300\""), 0, "number-of-column=\"3\" ");
    ASSERT_EQ(mGui.BuildComponents(R"(<test-mcbbrowser title="b" x="0" y="0" w="600" h="300" )" +
                                   std::string(MemoryBrowserGui::kStrip) + ">" + MemoryBrowserGui::kStripChildren +
                                   strip + "</test-mcbbrowser>"),
              "");
    auto* loaded = dynamic_cast<MCBBrowserListContainer*>(mGui.mBuilder->FindComponent("b_list"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetViewportElement()->GetFlexBox().flexWrap, juce::FlexBox::Wrap::wrap);
}

TEST_F(MCBColumnsTest, TheFourStatesAsPainted)
{
    ASSERT_EQ(mGui.Build("", Leaves(4)), "");
    MCBBrowserListContainer& column = mGui.Browser().GetOrCreateList(0);
    column.SetItemCount(4);
    const auto pixel = [&](std::size_t row) { return Render(*column.GetItem(row)).getPixelAt(100, 15).getARGB(); };
    EXPECT_EQ(pixel(0), 0xff202020u) << "normal";
    column.SetPreSelectedIndex(1);
    EXPECT_EQ(pixel(1), 0xff0000c0u) << "pre-selected";
    column.SetSelectedIndex(2, false);
    EXPECT_EQ(pixel(2), 0xffc00000u) << "selected";
    column.SetPreSelectedIndex(2);
    EXPECT_EQ(pixel(2), 0xffc00000u) << "selected and pre-selected";
    EXPECT_EQ(pixel(1), 0xff202020u) << "the old pre-selection is normal again";
    column.SetPreSelectedIndex(3);
    EXPECT_EQ(pixel(2), 0xffc00000u) << "still selected";
    EXPECT_TRUE(column.GetItem(2)->IsSelected());

    // The active colour of every item, through the browser's slot operation.
    mGui.Browser().SetItemsActiveBackgroundColour(juce::Colour(0xff00c000u));
    EXPECT_EQ(pixel(2), 0xff00c000u);
}

TEST_F(MCBColumnsTest, NamesWithSlashesShowTheirLastPart)
{
    ASSERT_EQ(mGui.Build(""), "");
    MCBBrowserListContainer& column = mGui.Browser().GetOrCreateList(0);
    auto item = column.GetItemTemplate()->Clone("a/b\\c");
    item->SetLabel("Drums/Kick");
    EXPECT_EQ(item->GetText(), "Kick");
    item->SetLabel("Fx\\Verb");
    EXPECT_EQ(item->GetText(), "Verb");
}

class MCBItemImagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CorvaneImageManager::DestroyInstance();
        Resources::GetInstance().SetResourcesFolder(mTree.Path("resources"));
        mTree.Touch("resources/convert.txt", "rivoz;grand;keys\nshort;only\n");
        for (const char* name : {"grand_off", "grand_on", "grand_hover_off", "kick_off", "kick_on"})
            WritePng(mTree.Path(std::string("img/") + name + ".png"), 8, 8, juce::Colour(0xff808080u));
        for (const char* name : {"keys", "corvane", "kick"})
            mTree.Touch(std::string("icons/") + name + ".svg",
                        R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)");
    }
    void TearDown() override
    {
        Resources::GetInstance().SetResourcesFolder("");
        CorvaneImageManager::DestroyInstance();
    }

    std::string Build(const std::string& itemAttributes)
    {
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

    MCBBrowserItem& Row(std::size_t row)
    {
        MCBBrowserListContainer& column = mGui.Browser().GetOrCreateList(0);
        if (column.GetItemCount() == 0)
            column.SetItemCount(2);
        return dynamic_cast<MCBBrowserItem&>(*column.GetItem(row));
    }

    TempTree mTree;
    MemoryBrowserGui mGui;
};

TEST_F(MCBItemImagesTest, TheConversionFileNamesImagesAndIcons)
{
    ASSERT_EQ(Build(""), "");
    const auto ends = [](const std::string& path, const std::string& tail) {
        return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
    };
    MCBBrowserItem& rivoz = Row(0);
    EXPECT_TRUE(ends(rivoz.GetImagePath("img-off"), "img/grand_off.png")) << rivoz.GetImagePath("img-off");
    EXPECT_TRUE(ends(rivoz.GetImagePath("img-hover-on"), "img/grand_on.png")) << "the hover-on image falls back";
    EXPECT_TRUE(ends(rivoz.GetImagePath("img-hover-off"), "img/grand_hover_off.png"));
    EXPECT_TRUE(ends(rivoz.GetImagePath("img-pre-selected"), "img/grand_on.png"));
    ASSERT_NE(rivoz.GetItemIcon(), nullptr);
    EXPECT_TRUE(ends(rivoz.GetItemIcon()->GetImagePath("bg-image"), "icons/keys.svg"));
    // A factory entry without a mapping shows the maker's icon.
    EXPECT_TRUE(ends(Row(1).GetItemIcon()->GetImagePath("bg-image"), "icons/corvane.svg"));
    EXPECT_EQ(rivoz.GetIconNames().count("short"), 0u) << "a line of two fields is skipped";

    ASSERT_EQ(Build(R"(use-default-factory-icon="0")"), "");
    EXPECT_TRUE(ends(Row(1).GetItemIcon()->GetImagePath("bg-image"), "icons/kick.svg"));
}

// The item's pointer enter and exit reach the item-icon copy itself, not only its hover flag.
TEST_F(MCBItemImagesTest, TheItemIconCopySeesThePointerEnterAndLeave)
{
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
    row.GetItemIcon()->AddListener(&recorder);
    const juce::MouseEvent event = DeclarativeUI::MouseOn(row, {100.0f, 15.0f}, {100.0f, 15.0f});
    row.mouseEnter(event);
    EXPECT_EQ(recorder.mCalls, std::vector<std::string>{"enter"});
    row.mouseExit(event);
    EXPECT_EQ(recorder.mCalls, (std::vector<std::string>{"enter", "exit"}));
    row.GetItemIcon()->RemoveListener(&recorder);
}

TEST_F(MCBItemImagesTest, KeysOfTheConversionFileAreCaseSensitive)
{
    mTree.Touch("resources/convert.txt", "Rivoz;grand;keys\n");
    ASSERT_EQ(Build(""), "");
    const std::string path = Row(0).GetImagePath("img-off");
    EXPECT_EQ(path.find("grand"), std::string::npos) << "a capitalised key never matches: " << path;
}

TEST(MCBColumnsBadXml, TemplateAndViewportErrors)
{
    const std::string open = R"(<test-mcbbrowser title="b" x="0" y="0" w="600" h="300" )";
    const std::string list = R"(<MCBBrowserlistcontainer title="L" x="0" y="0" w="200" h="300"/>)";
    const std::string item = R"(<MCBBrowsertextitem title="I" x="0" y="0" w="200" h="30"/>)";
    const std::string browserAt = "jucecorvanelib/src/MultiColumnBrowser/IMCBBrowser";
    const std::string childAt = "Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent::GetRequiredChildAs";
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
        MemoryBrowserGui gui;
        const std::string result = gui.BuildComponents(xml);
        const std::size_t at = result.find(error);
        ASSERT_NE(at, std::string::npos) << result;
        ExpectLocatedText(result.substr(at), error, source);
    }

    // A browser with its declared columns only: asking past them names the missing template.
    MemoryBrowserGui gui;
    ASSERT_EQ(gui.BuildComponents(open + R"(item-template="I">)" + item + list + "</test-mcbbrowser>"), "");
    IMCBBrowser& browser = gui.Browser();
    EXPECT_EQ(browser.GetColumns().size(), 1u);
    EXPECT_EQ(&browser.GetOrCreateList(0), browser.GetColumns()[0]);
    try
    {
        browser.GetOrCreateList(1);
        ADD_FAILURE() << "no list template";
    }
    catch (const CException& error)
    {
        ExpectLocatedText(error.what(),
                          "New list for index 1 requested, but there is no list template (see attribute \"list-template\")",
                          "jucecorvanelib/src/MultiColumnBrowser/IMCBBrowser");
    }
    MemoryBrowserGui noItem;
    ASSERT_EQ(noItem.BuildComponents(open + R"(list-template="L">)" + list + "</test-mcbbrowser>"), "");
    try
    {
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
    EXPECT_EQ(columns[0]->GetItemHeight(), 20);
    // A template made for a column sits at row -1, one item height above the first row.
    EXPECT_EQ(columns[2]->GetItemTemplate()->getBounds(), (juce::Rectangle<int>{0, -30, 200, 30}));
}

TEST_F(MCBColumnsTest, OpeningFillsTheColumnsAlongTheSelection)
{
    ASSERT_EQ(mGui.Build(std::string(MemoryBrowserGui::kRoles) + R"(default-item="Drums/Snare" animation-duration-ms="0")"),
              "");
    IMCBBrowser& browser = mGui.Browser();
    browser.OpenComponent();
    const auto& columns = browser.GetColumns();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0]->GetItemCount(), 3u);
    EXPECT_EQ(columns[0]->GetSelectedIndex(), 1u);
    EXPECT_EQ(columns[1]->GetItemCount(), 3u);
    EXPECT_EQ(columns[1]->GetItem(1)->GetText(), "Snare");
    EXPECT_TRUE(columns[1]->GetItem(1)->IsSelected());

    // A click on an item goes to the browser: Kick is selected and the browser closes.
    IMCBBrowserItem* kick = columns[1]->GetItem(0);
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
    EXPECT_EQ(browser.GetColumns()[1]->GetItemCount(), 1u);
    browser.SelectNode(browser.GetRoot()->FindByPath("Fx/Verb"), false, false);
    EXPECT_EQ(browser.GetColumns().size(), 2u);
}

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
    zoom->setBounds(0, 0, 600, 300);
    zoom->RefreshLayout();
    // A scroll towards the last column; stepping it by hand walks the eased curve.
    browser.ScrollToColumn(3);
    EXPECT_TRUE(browser.IsScrollAnimating());
    browser.StepScrollAnimation();
    for (int i = 0; i < 20 && browser.IsScrollAnimating(); ++i)
    {
        clock.Advance(20);
        browser.StepScrollAnimation();
    }
    EXPECT_FALSE(browser.IsScrollAnimating());
    const int end = zoom->GetViewport().getViewPositionX();
    EXPECT_EQ(end, 200) << "four columns of 200 in a view of 600";

    // Selecting E drops three columns; they stay in the strip until the scroll ends.
    browser.SelectNode(browser.GetRoot()->FindByPath("E"), false, false);
    EXPECT_EQ(browser.GetColumns().size(), 1u);
    EXPECT_EQ(browser.GetPendingRemovalCount(), 3u);
    EXPECT_TRUE(browser.IsScrollAnimating());
    clock.Advance(125);
    browser.StepScrollAnimation();
    const int half = zoom->GetViewport().getViewPositionX();
    EXPECT_EQ(half, static_cast<int>(std::floor(end + 0.25f * (0 - end)))) << "InQuad at half time";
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
    EXPECT_EQ(quick.GetPendingRemovalCount(), 3u);
    quick.SelectNode(quick.GetRoot()->FindByPath("A"), false, false);
    EXPECT_EQ(quick.GetPendingRemovalCount(), 0u);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
