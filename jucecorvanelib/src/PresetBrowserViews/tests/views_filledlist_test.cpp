// The filter list built from GUI documents: what its attributes read and refuse, its slots that
// only grow, the grid, flowing and paged layouts, titles, images and cell decorations, and what
// it paints.

#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/PresetBrowserViews/SimpleFilledComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/ViewsGui.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using Names = std::vector<std::string>;

// Builds a list from a GUI document, fills it by name, then reads back geometry, visibility,
// texts, emitted signals or painted pixels. The item count covers the last fill, while the slot
// count also covers spares left by longer fills, so the helpers differ in which of the two they
// walk. Each list made by the fixture's builder carries the title "L", and no test goes back to an
// earlier list once it has built another. Tests that need other base attributes, or markup that
// must fail, write the whole element themselves.
class FilledListTest : public ViewsGui
{
protected:
    /// A list "L" at (0, 0), 300 wide, with `attributes` beside "item-h".
    SimpleFilledComponent& List(const std::string& attributes, const std::string& children = "")
    {
        // XML forbids the same attribute twice on one element, so `attributes` must not repeat the
        // ones fixed here. A test that needs another "item-h", or none, has to build its own
        // element.
        return BuildView<SimpleFilledComponent>("<simplefilledcomponent title=\"L\" x=\"0\" y=\"0\" w=\"300\" h=\"20\" "
                                                "item-h=\"20\" text-color=\"#FFFFFFFF\" " +
                                                    attributes + ">" + children + "</simplefilledcomponent>",
                                                "L");
    }
    // Walks the items of the last fill, so spare slots and their stale positions stay out of the
    // result.
    static std::vector<int> Xs(const SimpleFilledComponent& list)
    {
        std::vector<int> xs;
        for (std::size_t i = 0; i < list.GetItemCount(); ++i)
            xs.push_back(list.GetItem(i)->getX());
        return xs;
    }
    // Walks the slots and not the items, so that spares show up as false: five slots with two
    // filled give true, true, false, false, false.
    static std::vector<bool> Visible(const SimpleFilledComponent& list)
    {
        std::vector<bool> shown;
        for (std::size_t i = 0; i < list.GetSlotCount(); ++i)
            shown.push_back(list.GetItem(i)->isVisible());
        return shown;
    }
};

TEST_F(FilledListTest, TheGridSpreadsTheGapsSoThatCellsFillTheWidth)
{
    SimpleFilledComponent& list = List("elem-by-row=\"3\"");
    list.FillWithNames({"A", "B", "C", "D"}, false, true);
    // Three cells of 99 leave 3 of the 300 pixels, split over two gaps of 1.5. The second cell
    // lands on 100.5, cut to 100, and the third on 201; the fourth item opens row 1 at x 0.
    EXPECT_EQ(Xs(list), (std::vector<int>{0, 100, 201, 0}));
    EXPECT_EQ(list.GetItem(0)->getWidth(), 99);
    EXPECT_EQ(list.GetItem(3)->getY(), 21) << "row 1: one item height and the re-spread gap of 1.5";
    EXPECT_EQ(list.GetRowCount(), 2u);
    EXPECT_EQ(list.getHeight(), 42) << "two rows of item height + 1";
}

TEST_F(FilledListTest, BottomPaddingDoublesTheMarginAndAddsHalfAnItem)
{
    struct Case
    {
        const char* attributes;
        int height; // two rows of item height + 1, and the margin
    };
    // The margin is (rows + 1) * padding, here 3 * 4 = 12, giving 42 + 12 = 54. Bottom padding
    // doubles it and adds half of the item height 20: 42 + 24 + 10 = 76. Without padding there is
    // nothing to double, so 10 remains and the height is 52.
    for (const Case& c : {Case{"", 42}, Case{"bottom-padding=\"1\"", 52}, Case{"padding=\"4\"", 54},
                          Case{"padding=\"4\" bottom-padding=\"1\"", 76}})
    {
        SimpleFilledComponent& list = List(std::string("elem-by-row=\"3\" ") + c.attributes);
        list.FillWithNames({"A", "B", "C", "D"}, false, true);
        ASSERT_EQ(list.GetRowCount(), 2u) << c.attributes;
        EXPECT_EQ(list.getHeight(), c.height) << c.attributes;
    }
}

// With "dynamic-width" a grid item is as wide as its text needs (plus 10), never wider than its
// cell.
TEST_F(FilledListTest, DynamicWidthFitsEachGridItemToItsText)
{
    const std::string longName(60, 'W');
    for (const bool dynamic : {false, true})
    {
        SimpleFilledComponent& list = List(std::string("elem-by-row=\"3\"") + (dynamic ? " dynamic-width=\"1\"" : ""));
        list.FillWithNames({"A", "Bass", longName}, false, true);
        const int cell = 99;
        for (std::size_t i = 0; i < 3; ++i)
        {
            const EditableButton& item = *list.GetItem(i);
            // Measured with the item's own font and shown text, so the expectation holds whichever
            // font the machine supplies. Rounding up keeps a fractional last pixel from cutting
            // the text.
            const int fitted = static_cast<int>(std::ceil(item.Text().GetFont().getStringWidthFloat(item.GetShownText()))) + 10;
            EXPECT_EQ(item.getWidth(), dynamic ? std::min(fitted, cell) : cell) << dynamic << " " << i;
        }
        if (dynamic)
        {
            // Shows that the short names really stay below the cell limit. If each of them reached
            // 99, the min above would hold without any fitting.
            EXPECT_LT(list.GetItem(0)->getWidth(), list.GetItem(1)->getWidth());
            EXPECT_EQ(list.GetItem(2)->getWidth(), cell) << "a long text stops at its cell";
        }
    }
}

TEST_F(FilledListTest, EveryReorganisationPutsTheFirstDeclaredChildBackInItsPlace)
{
    SimpleFilledComponent& list =
        List("elem-by-row=\"3\"", "<smartcomponent title=\"Back\" x=\"0\" y=\"0\" w=\"300\" h=\"20\"/>");
    list.FillWithNames({"A", "B", "C", "D"}, false, true);
    DeclarativeUI::SmartComponent& back = Find<DeclarativeUI::SmartComponent>("Back");
    // Taken after the fill, so the comparison is with the place the layout itself gave the child,
    // not with the numbers in the markup.
    const juce::Rectangle<int> placed = back.getBounds();
    // Any rectangle unlike the placed one will do; Reorganize has to undo it without a new fill.
    back.setBounds(7, 7, 3, 3);
    list.Reorganize();
    EXPECT_EQ(back.getBounds(), placed);
}

TEST_F(FilledListTest, DeclaredChildrenFollowWhatWasAlreadyCollected)
{
    DeclarativeUI::SmartComponent item("item");
    DeclarativeUI::SmartComponent earlier("earlier");
    auto* first = new DeclarativeUI::SmartComponent("first");
    auto* second = new DeclarativeUI::SmartComponent("second");
    item.AddChild(first);
    item.AddChild(second);
    // Starting with an entry already in the vector tells appending from clearing: a collector that
    // reset `out` would lose `earlier`, and one that inserted in front would move it.
    std::vector<DeclarativeUI::SmartComponent*> out{&earlier};
    item.CollectDeclaredChildren(out);
    EXPECT_EQ(out, (std::vector<DeclarativeUI::SmartComponent*>{&earlier, first, second}));
}

TEST_F(FilledListTest, SlotsOnlyGrowAndSparesKeepTheirTexts)
{
    SimpleFilledComponent& list = List("elem-by-row=\"5\"");
    list.FillWithNames({"a", "b", "c", "d", "e"}, false, true);
    // Kept across two more fills to show that a slot's address stays the same while it is a spare.
    EditableButton* last = list.GetItem(4);
    list.FillWithNames({"x", "y"}, false, true);
    EXPECT_EQ(list.GetSlotCount(), 5u);
    EXPECT_EQ(list.GetItemCount(), 2u);
    EXPECT_EQ(Visible(list), (std::vector<bool>{true, true, false, false, false}));
    // GetAllNames goes through the slots, spares included, so after a shorter fill it still
    // returns the old "c", "d" and "e". It is not the list of names now on show.
    EXPECT_EQ(list.GetAllNames(), (Names{"x", "y", "c", "d", "e"}));
    list.FillWithNames({"p", "q", "r", "s"}, false, true);
    EXPECT_EQ(list.GetItem(4), last) << "no slot is ever deleted";
    EXPECT_EQ(Visible(list), (std::vector<bool>{true, true, true, true, false}));
    EXPECT_EQ(list.GetAllNames(), (Names{"p", "q", "r", "s", "e"}));
}

TEST_F(FilledListTest, EveryFillReportsEmptinessWhetherOneRowHoldsItAndTheShownSelection)
{
    SimpleFilledComponent& list = List("elem-by-row=\"2\"");
    Record<int>(list, "IsEmpty");
    Record<int>(list, "DisableNext");
    Record<int>(list, "HideSeeAll");
    Record<const std::string&>(list, "ComponentChanged");
    struct Case
    {
        Names names;
        Names selected; // set before the fill
        Names emitted;
    };
    // The cases run in order on one list and the selection carries over. An empty `selected` means
    // "leave it alone": the third case still has Pad and Bass selected from the second, but Pad is
    // no longer filled, so "Bass" is reported. The second case also shows that names come out in
    // item order, not in the order they were selected. With two items to a row, three names need a
    // second row and two do not.
    const Case cases[] = {
        {{"Bass", "Keys", "Pad"}, {}, {"IsEmpty 0", "DisableNext 0", "HideSeeAll 0", "ComponentChanged "}},
        {{"Bass", "Keys", "Pad"}, {"Pad", "Bass"}, {"IsEmpty 0", "DisableNext 0", "HideSeeAll 0", "ComponentChanged Bass,Pad"}},
        {{"Bass", "Keys"}, {}, {"IsEmpty 0", "DisableNext 1", "HideSeeAll 1", "ComponentChanged Bass"}}, // one full row
        {{"Bass"}, {}, {"IsEmpty 0", "DisableNext 1", "HideSeeAll 1", "ComponentChanged Bass"}},
        {{}, {}, {"IsEmpty 1", "DisableNext 1", "HideSeeAll 1", "ComponentChanged "}},
    };
    for (const Case& c : cases)
    {
        if (!c.selected.empty())
            list.SetSelectedNames(c.selected, false);
        // Drops whatever setting the selection may have emitted, so that the next take holds the
        // signals of the fill alone.
        TakeEmitted();
        list.FillWithNames(c.names, false, true);
        EXPECT_EQ(TakeEmitted(), c.emitted) << ::testing::PrintToString(c.names);
    }

    list.FillWithNames({"Bass", "Keys"}, false, true);
    // The limit is the slot count, not the item count: the three-name cases left three slots, so
    // the first refused index is 3 although two names are filled.
    const std::size_t slots = list.GetSlotCount();
    const Names before = list.GetAllNames();
    // Both lambdas are wrapped in std::function because a braced list in a range-for needs one
    // common type, and each lambda has its own.
    for (const auto& call : {std::function<void()>([&] { list.SetItemText(slots, "Pad"); }),
                             std::function<void()>([&] { list.UpdateElement(static_cast<int>(slots)); })})
    {
        try
        {
            call();
            ADD_FAILURE() << "an index past the slots is refused";
        }
        catch (const std::out_of_range& e)
        {
            EXPECT_STREQ(e.what(), "SmartFilledComponent: index out of range");
        }
    }
    EXPECT_EQ(list.GetAllNames(), before) << "nothing changed";
    EXPECT_EQ(list.GetSlotCount(), slots);
}

TEST_F(FilledListTest, TheLastElementFollowsEveryFill)
{
    SimpleFilledComponent& list = List("elem-by-row=\"4\" last-element=\"1\" last-element-name=\"More\"");
    list.FillWithNames({"A", "B"}, false, true);
    // The extra element counts as an item and comes after the names: two names and "More" make
    // three.
    ASSERT_EQ(list.GetItemCount(), 3u);
    EXPECT_EQ(list.GetItem(2)->GetText(), "More");
    // The name is read only with the flag present.
    EXPECT_EQ(List("last-element-name=\"More\"").GetInfo().mLastElementName, "");
}

TEST_F(FilledListTest, PagesMoveByOneItemLessThanARowAndReportTheirEnds)
{
    SimpleFilledComponent& list = List("elem-by-row=\"4\" max-rows=\"1\"");
    Names names;
    for (int i = 0; i < 10; ++i)
        names.push_back("n" + std::to_string(i));
    list.FillWithNames(names, false, true);
    // Paging hides items and does not drop them, so the page has to be read from visibility; the
    // item count stays at 10.
    const auto shown = [&list] {
        std::vector<int> indexes;
        for (std::size_t i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItem(i)->isVisible())
                indexes.push_back(static_cast<int>(i));
        return indexes;
    };
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3}));
    // Recording starts after the fill, which emits DisableNext too; otherwise the first step would
    // also find the fill's signal.
    Record<int>(list, "DisablePrevious");
    Record<int>(list, "DisableNext");
    struct Step
    {
        const char* slot;
        int first;
        std::vector<int> shown;
        std::vector<std::string> signals;
    };
    // A page shows 4 items and moves by 3, so the last item of one page opens the next: 0, 3, 6.
    // From 6 the page ends at item 9, the last, so a further ScrollNext stays at 6 but still emits
    // both signals. DisablePrevious turns 1 only back at item 0.
    const Step steps[] = {
        {"ScrollNext", 3, {3, 4, 5, 6}, {"DisablePrevious 0", "DisableNext 0"}},
        {"ScrollNext", 6, {6, 7, 8, 9}, {"DisablePrevious 0", "DisableNext 1"}},
        {"ScrollNext", 6, {6, 7, 8, 9}, {"DisablePrevious 0", "DisableNext 1"}},
        {"ScrollPrevious", 3, {3, 4, 5, 6}, {"DisablePrevious 0", "DisableNext 0"}},
        {"ScrollPrevious", 0, {0, 1, 2, 3}, {"DisablePrevious 1", "DisableNext 0"}},
    };
    for (const Step& step : steps)
    {
        CallSlot(list, step.slot);
        EXPECT_EQ(list.GetFirstPagedItem(), step.first) << step.slot;
        EXPECT_EQ(shown(), step.shown) << step.slot << " to " << step.first;
        EXPECT_EQ(TakeEmitted(), step.signals) << step.slot << " to " << step.first;
    }
}

/// A list whose only unmatched name is "Off".
class MatchingList : public SimpleFilledComponent
{
public:
    using SimpleFilledComponent::SimpleFilledComponent;
    bool IsNameMatching(const std::string& name) const override { return name != "Off"; }
};

TEST_F(FilledListTest, AnUnmatchedItemIsObscuredUntilItIsSelected)
{
    // The list is constructed directly because the fixture's builder makes a plain
    // SimpleFilledComponent, not the subclass. Size, text colour and the InitAfterAllGUILoaded
    // call are therefore given by hand, before the fill. The not-matching mode keeps its default,
    // which obscures.
    FilledItemInfo info;
    info.mItemHeight = 20;
    info.mElementsByRow = 2;
    MatchingList list("M", info);
    list.setSize(200, 20);
    list.SetTextColour(juce::Colours::white);
    list.InitAfterAllGUILoaded();
    list.FillWithNames({"On", "Off"}, false, true);
    EditableButton& off = *list.GetItem(1);
    EXPECT_FALSE(off.isEnabled());
    EXPECT_EQ(off.Text().GetTextColour().getAlpha(), SimpleFilledComponent::kObscuredAlpha);
    EXPECT_EQ(list.GetItem(0)->Text().GetTextColour().getAlpha(), 255);
    // Selection wins over matching: "Off" still fails IsNameMatching, yet after the item is
    // updated it is enabled and fully opaque again.
    list.SetSelectedNames({"Off"}, false);
    list.UpdateElement(1);
    EXPECT_TRUE(off.isEnabled());
    EXPECT_EQ(off.Text().GetTextColour().getAlpha(), 255);
}

TEST_F(FilledListTest, TheReaderKeepsDefaultsForWordsItDoesNotKnow)
{
    struct Case
    {
        const char* value;
        int mode;
    };
    // The words are case-sensitive: "Hide" is as unknown as "sometimes", and both fall back to the
    // obscure mode.
    for (const Case c : {Case{"show", FilledItemInfo::kShow}, Case{"hide", FilledItemInfo::kHide},
                         Case{"obscure", FilledItemInfo::kObscure}, Case{"Hide", FilledItemInfo::kObscure},
                         Case{"sometimes", FilledItemInfo::kObscure}})
        EXPECT_EQ(List(std::string("not-matching=\"") + c.value + "\"").GetInfo().mNotMatching, c.mode) << c.value;
    // Numbers are evaluated as expressions: "2*3" is read as 6, and "1-1" as 0, which leaves the
    // separator off.
    const FilledItemInfo& read = List("elem-by-row=\"2*3\" nb-char-before-ellipsize=\"12\" separator=\"1-1\" "
                                      "element-bounds=\"1,2,3,4\" highlight-alpha=\"0.5\"")
                                     .GetInfo();
    EXPECT_EQ(read.mElementsByRow, 6);
    EXPECT_EQ(read.mEllipsisLength, 12);
    EXPECT_FALSE(read.mSeparator) << "an expression flag is true above 0 only";
    ASSERT_TRUE(read.mElementBounds.has_value());
    EXPECT_EQ(*read.mElementBounds, (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(read.mHighlightAlpha, 0.5f);
}

TEST_F(FilledListTest, ItsAccessibilityDeclarationSetsTheArrowKeysAndTheItemsTitleEnding)
{
    const std::string list = "<simplefilledcomponent title=\"L\" x=\"0\" y=\"0\" w=\"300\" h=\"20\" item-h=\"20\" "
                             "text-color=\"#FFFFFFFF\" elem-by-row=\"3\"/>";
    struct Case
    {
        const char* declaration; ///< the list's entry in its layer
        bool arrows;
        const char* title; ///< of the first item
    };
    // With no attributes the arrow keys are on and a stock ending follows the name. A declared
    // ending replaces it as written, with its own punctuation. An empty ending is not the same as
    // a missing one: it leaves the bare name "A".
    for (const Case& c :
         {Case{R"(<smartcomponent title="L"/>)", true, "A, use arrow keys to navigate through."},
          Case{R"(<smartcomponent title="L" simplefilled-arrow-keys-navigation="0" )"
               R"(simplefilled-accessibility-title-end=": a pack, Enter selects it."/>)",
               false, "A: a pack, Enter selects it."},
          Case{R"(<smartcomponent title="L" simplefilled-arrow-keys-navigation="1" simplefilled-accessibility-title-end=""/>)",
               true, "A"}})
    {
        SCOPED_TRACE(c.declaration);
        // Build returns the error text, so an empty string means success. The layer entry refers
        // to the list by its title "L".
        ASSERT_EQ(Build(list, "", "<accessibilitylayer title=\"Main Layer\">" + std::string(c.declaration) +
                                      "</accessibilitylayer>"),
                  "");
        auto& filled = Find<SimpleFilledComponent>("L");
        EXPECT_EQ(filled.HasKeyboardNavigation(), c.arrows);
        // The title is checked after a fill, since the first item gets its name from it.
        filled.FillWithNames({"A", "B"}, false, true);
        ASSERT_NE(filled.GetItem(0), nullptr);
        EXPECT_EQ(filled.GetItem(0)->getTitle().toStdString(), c.title);
    }
}

TEST_F(FilledListTest, ItemHeightMayComeFromTheStyleAndIsRequired)
{
    // Neither "item-h" nor "elem-by-row" is on the element, so both values read below can only
    // come from the style.
    EXPECT_EQ(Build("<simplefilledcomponent title=\"L\" x=\"0\" y=\"0\" w=\"100\" h=\"10\" predefined-style=\"s\"/>",
                    "<predefined-style title=\"s\" item-h=\"30\" elem-by-row=\"2\"/>"),
              "");
    EXPECT_EQ(Find<SimpleFilledComponent>("L").GetInfo().mItemHeight, 30);
    EXPECT_EQ(Find<SimpleFilledComponent>("L").GetInfo().mElementsByRow, 2);

    // With neither a style nor the attribute the build fails. The text is searched, not compared
    // whole, so the words around it are free to change.
    const std::string error = Build("<simplefilledcomponent title=\"L\" x=\"0\" y=\"0\" w=\"100\" h=\"10\"/>");
    EXPECT_NE(error.find("Attribute (item-h) required not defined"), std::string::npos) << error;
    EXPECT_NE(mBuilder->GetLastError().find("(PresetBrowser/SmartFilledComponent:"), std::string::npos)
        << mBuilder->GetLastError();
}

TEST_F(FilledListTest, EveryListNeedsTheSharedMessagePopup)
{
    // Must be set before Build, which puts the document together. GoogleTest makes a fresh fixture
    // for each test, so it needs no reset.
    mWithMessagePopup = false;
    for (const char* tag : {"simplefilledcomponent", "smartfilledcomponent", "smartfilledbankimage"})
    {
        const std::string error =
            Build("<" + std::string(tag) + " title=\"L\" x=\"0\" y=\"0\" w=\"100\" h=\"10\" item-h=\"10\"/>");
        EXPECT_NE(error.find("Mandatory component MessagePopup not found."), std::string::npos) << tag << ": " << error;
    }
}

TEST_F(FilledListTest, AnOptionWithoutItsRectangleIsOffAndSaysSo)
{
    // The capture has to exist before the list is built, because the warnings come from reading
    // the attributes.
    LogCapture log({"gui"});
    // Two ways for a rectangle to be unusable: "0,0,10" has three numbers instead of four, and
    // "a,b,c,d" has four parts that are not numbers. Either one switches off its own option, and
    // the list still builds and fills.
    SimpleFilledComponent& list = List("elem-by-row=\"2\" display-title-out-of-element=\"true\" title-bounds=\"0,0,10\" "
                                       "element-resize=\"true\" element-bounds=\"a,b,c,d\"");
    EXPECT_FALSE(list.GetInfo().mTitleOutside);
    EXPECT_FALSE(list.GetInfo().mElementResize);
    EXPECT_TRUE(log.Contains("display-title-out-of-element")) << "one warning names the attribute";
    EXPECT_TRUE(log.Contains("element-resize"));
    list.FillWithNames({"A", "B"}, false, true);
    EXPECT_EQ(list.GetItemCount(), 2u);
    EXPECT_EQ(list.GetItem(0)->getNumChildComponents(), 0) << "no title was made";
}

TEST_F(FilledListTest, ItemImagesJoinWithSlashesFallBackAndAreCached)
{
    for (const char* file : {"img/Keys.png", "img/hover/Keys.png", "img/default.png", "img/hover/default.png"})
        WritePng(file, juce::Colours::red);
    SimpleFilledComponent& list = List("image-path=\"img/\"");
    // The start of the path depends on where the test tree lies, so only the end is compared. The
    // size test has to come first: with a shorter path the unsigned subtraction would wrap, and
    // compare would throw std::out_of_range.
    const auto ends = [](const std::string& path, const std::string& end) {
        return path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
    };
    EXPECT_TRUE(ends(list.GetItemImage("Keys", false, true), "/img/Keys.png")) << list.GetItemImage("Keys", false, true);
    EXPECT_TRUE(ends(list.GetItemImage("Keys", true, true), "/img/hover/Keys.png"));
    // There is no file for "Pads", so the default of the same state is taken: the plain one here,
    // the one under "hover" for the hover image.
    EXPECT_TRUE(ends(list.GetItemImage("Pads", false, true), "/img/default.png"));
    EXPECT_TRUE(ends(list.GetItemImage("Pads", true, true), "/img/hover/default.png"));
    EXPECT_EQ(list.GetItemImage("Bass", false, false), "") << "no default asked: a miss";
    // The file is deleted after it was found once; a lookup that went back to the disk would now
    // give the default image.
    juce::File(mTree.Path("img/Keys.png")).deleteFile();
    EXPECT_TRUE(ends(list.GetItemImage("Keys", false, true), "/img/Keys.png")) << "a found file is cached";
    EXPECT_EQ(List("").GetItemImage("Keys", false, true), "") << "no image path, no image";
}

// The pack icons are copied into the folder the image manager finds, not into a folder named
// relative to the working directory.
TEST_F(FilledListTest, TheImageFolderIsResolvedInTheResources)
{
    WritePng("packs/Keys.png", juce::Colours::red);
    const std::string folder = List("image-path=\"packs/\"").GetImageFolder();
    EXPECT_TRUE(juce::File::isAbsolutePath(folder)) << folder;
    EXPECT_TRUE(juce::File(folder).isDirectory()) << folder;
    // Compared as juce::File values and not as strings, so a trailing slash such as the one in
    // "packs/" makes no difference.
    EXPECT_EQ(juce::File(folder), juce::File(mTree.Path("packs"))) << folder;
    EXPECT_EQ(List("").GetImageFolder(), "") << "no image path, no folder";
}

TEST_F(FilledListTest, HoverImagesLeftEmptyFallBackToTheStateImages)
{
    WritePng("images/on.png", juce::Colours::red);
    WritePng("images/off.png", juce::Colours::blue);
    SimpleFilledComponent& list = List("item-bg-img-on=\"images/on.png\" item-bg-img-off=\"images/off.png\"");
    list.FillWithNames({"A"}, false, true);
    const EditableButton& item = *list.GetItem(0);
    // Without this, two empty paths would compare equal in the next check and a missing image
    // would go unnoticed.
    EXPECT_FALSE(item.GetImagePath("img-off").empty());
    EXPECT_EQ(item.GetImagePath("img-hover-off"), item.GetImagePath("img-off"));
    EXPECT_EQ(item.GetImagePath("img-hover-on"), item.GetImagePath("img-on"));
}

TEST_F(FilledListTest, TheGridPaintsItemsInTheirStateColours)
{
    SimpleFilledComponent& list = List("elem-by-row=\"3\" item-bg-color=\"#FF0000FF\" item-active-color=\"#FFFF0000\"");
    // The slots take their names as one comma-separated string, unlike the methods, which take a
    // vector.
    CallSlot<const std::string&>(list, "FillWithNames", std::string("A,B,C"));
    CallSlot<const std::string&>(list, "SelectedNames", std::string("B"));
    const juce::Image image = Paint(list, "views_grid");
    // Left of the centred names.
    EXPECT_EQ(image.getPixelAt(8, 10).getARGB(), 0xFF0000FFu) << "A is off";
    EXPECT_EQ(image.getPixelAt(108, 10).getARGB(), 0xFFFF0000u) << "B is on";
    EXPECT_EQ(image.getPixelAt(208, 10).getARGB(), 0xFF0000FFu) << "C is off";
    // A covers x 0 to 98 and B starts at 100, so 99 is the single column between them, and it
    // stays transparent.
    EXPECT_EQ(image.getPixelAt(99, 10).getAlpha(), 0) << "the gap between A and B";
}

TEST_F(FilledListTest, ItemsWriteTheirNamesInTheListsTextStyle)
{
    // A list whose text is styled (as the product's lists are) hands its items a text with no
    // area of its own; the item's text covers the item.
    SimpleFilledComponent& list = List("text-fontsize=\"14\"");
    list.FillWithNames({"Editor Fixtures"}, false, true);
    const juce::Image image = Paint(list, "views_item_texts");
    // Counts bright pixels inside the first item. The item has no background here, so they come
    // from the text, and the low bar of 20 leaves room for differences in how fonts are drawn.
    int written = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < list.GetItem(0)->getWidth(); ++x)
            written += image.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
    EXPECT_GT(written, 20) << "the name is written in white";
}

TEST_F(FilledListTest, TheFlowStartsANewRowWhenANameNoLongerFits)
{
    // Without "elem-by-row" the list flows: items are as wide as their names need and wrap at the
    // list's width. The width is narrowed to 120 before the fill so that five names cannot share
    // one row.
    SimpleFilledComponent& list = List("padding=\"4\" item-bg-color=\"#FF00FF00\"");
    list.setSize(120, 20);
    list.FillWithNames({"Alpha", "Beta", "Gamma", "Delta", "Epsilon"}, false, true);
    // At -1 the first item, at x 0 and y 0, passes the same-row check like its followers and needs
    // no case of its own.
    int previousRight = -1;
    int previousY = 0;
    for (std::size_t i = 0; i < list.GetItemCount(); ++i)
    {
        const juce::Rectangle<int> b = list.GetItem(i)->getBounds();
        EXPECT_LE(b.getRight(), 120) << i;
        EXPECT_GE(b.getWidth(), 40) << "at least twice the item height: " << i;
        if (b.getY() == previousY)
            EXPECT_GT(b.getX(), previousRight) << i;
        else
            EXPECT_EQ(b.getX(), 0) << "a new row starts at the left: " << i;
        previousRight = b.getRight();
        previousY = b.getY();
    }
    EXPECT_GT(list.GetRowCount(), 1u);
    // Each row takes item height + 1 and the padding lies above, between and below the rows: two
    // rows would give 2 * 21 + 3 * 4 = 54.
    EXPECT_EQ(list.getHeight(), static_cast<int>(list.GetRowCount()) * 21 + (static_cast<int>(list.GetRowCount()) + 1) * 4);
    const juce::Image image = Paint(list, "views_flow");
    const juce::Rectangle<int> first = list.GetItem(0)->getBounds();
    EXPECT_EQ(image.getPixelAt(first.getX() + 2, first.getCentreY()).getARGB(), 0xFF00FF00u);

    // One row whose width follows the items.
    SimpleFilledComponent& row = List("padding=\"4\" adapt-to-children-width=\"true\"");
    row.FillWithNames({"Alpha", "Beta", "Gamma", "Delta", "Epsilon"}, false, true);
    EXPECT_EQ(row.getHeight(), 20);
    // The list ends one padding after its last item. The height in this mode is the bare item
    // height 20, without the extra pixel or the margins.
    EXPECT_EQ(row.getWidth(), row.GetItem(4)->getRight() + 4);
    EXPECT_EQ(row.GetItem(4)->getY(), 0);
    // The parent keeps the width the list took, not the declared 300.
    const auto* parent = dynamic_cast<const DeclarativeUI::SmartComponent*>(row.getParentComponent());
    ASSERT_NE(parent, nullptr);
    // The parent stores sizes without the scale, so the pixel sizes are divided by it. If the
    // declared width stayed there, a layout working from the stored sizes would stretch the list
    // back to 300.
    const auto kept = parent->GetChildLayoutSizes(&row);
    ASSERT_TRUE(kept.has_value());
    EXPECT_DOUBLE_EQ(kept->mScaledWidth, row.getWidth() / static_cast<double>(row.GetScale()));
    EXPECT_DOUBLE_EQ(kept->mScaledHeight, 20.0 / row.GetScale());
}

TEST_F(FilledListTest, HiddenItemsStayHiddenInTheFlow)
{
    SimpleFilledComponent& list = List("");
    list.FillWithNames({"A", "B", "C"}, false, true);
    list.FillWithNames({"A"}, false, true);
    EXPECT_EQ(Visible(list), (std::vector<bool>{true, false, false})) << "spares keep their texts but stay hidden";
    list.FillWithNames({"A", "B", "C"}, false, true);
    list.SetSelectedNames({"B"}, false);
    // In this mode visibility depends on the selection: all three slots are filled, but only the
    // selected B is shown.
    list.SetLayoutMode(true);
    EXPECT_EQ(Visible(list), (std::vector<bool>{false, true, false})) << "show selected only";
    // A layout positions the items again and must not make them visible while doing so.
    list.UpdateChildrenBounds();
    EXPECT_EQ(Visible(list), (std::vector<bool>{false, true, false})) << "a layout shows none of them again";
}

TEST_F(FilledListTest, TitlesSitOutsideTheirItems)
{
    SimpleFilledComponent& list =
        List("elem-by-row=\"2\" display-title-out-of-element=\"true\" title-bounds=\"2,20,60,12\"");
    list.FillWithNames({"A", "B"}, false, true);
    // A title is called by the list's title, " title " and the item's name. It is looked up
    // through its item, although its JUCE parent is the list, which lets it lie outside the item's
    // bounds.
    auto* title = list.GetItem(1)->GetChild("L title B", false);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), "B");
    EXPECT_EQ(title->getParentComponent(), &list);
    // "title-bounds" is relative to the item: x is the item's own x plus 2, while y stays 20
    // because the item is in the first row, at y 0.
    EXPECT_EQ(title->getBounds(), juce::Rectangle<int>(list.GetItem(1)->getX() + 2, 20, 60, 12));
    Paint(list, "views_titled");
}

TEST_F(FilledListTest, ItemsTakeTheItemBorderThickness)
{
    SimpleFilledComponent& list = List("elem-by-row=\"3\" item-border-thickness=\"3\"");
    list.FillWithNames({"A", "B"}, false, true);
    for (std::size_t i = 0; i < list.GetItemCount(); ++i)
    {
        // The thickness in the document is unscaled, so the drawn border is 3 times the list's
        // scale.
        EXPECT_FLOAT_EQ(list.GetItem(i)->Border().GetThickness(), 3.0f * list.GetScale()) << i;
    }
}

TEST_F(FilledListTest, SeparatorsLieAboveEveryRowButTheFirst)
{
    SimpleFilledComponent& list = List("elem-by-row=\"3\" separator=\"1\" separator-color=\"#FF112233\"");
    list.FillWithNames({"A", "B", "C", "D", "E", "F", "G"}, false, true);
    list.UpdateChildrenBounds();
    std::vector<DeclarativeUI::SmartComponent*> separators;
    for (juce::Component* child : list.getChildren())
    {
        auto* component = dynamic_cast<DeclarativeUI::SmartComponent*>(child);
        // Items are SmartComponents too, so the separators are the ones left once the
        // EditableButtons are taken out.
        if (component != nullptr && dynamic_cast<EditableButton*>(child) == nullptr)
        {
            separators.push_back(component);
        }
    }
    ASSERT_EQ(separators.size(), 2u) << "one per full row of the seven items";
    // Separator k belongs to the row opened by item 3 * k: items 3 and 6 here. It is 2 pixels high
    // and ends where that row begins.
    for (std::size_t k = 1; k <= separators.size(); ++k)
    {
        EXPECT_TRUE(separators[k - 1]->isVisible()) << k;
        EXPECT_EQ(separators[k - 1]->getBounds(), juce::Rectangle<int>(0, list.GetItem(3 * k)->getY() - 2, 300, 2)) << k;
        EXPECT_EQ(separators[k - 1]->Background().GetColour().getARGB(), 0xFF112233u) << k;
    }
    list.FillWithNames({"A", "B", "C", "D", "E"}, false, true);
    list.UpdateChildrenBounds();
    EXPECT_TRUE(separators[0]->isVisible());
    // Five items fill two rows, so the second separator is hidden but kept, and the pointer
    // collected above stays usable.
    EXPECT_FALSE(separators[1]->isVisible()) << "no third row";
}

TEST_F(FilledListTest, TheBorderHighlightFollowsTheActiveColours)
{
    struct Case
    {
        const char* attributes;
        juce::uint32 on;
        juce::uint32 hover;
    };
    // highlight-alpha 0.5: alpha byte 128
    const Case cases[] = {
        {"", 0xFF00FF00u, 0x8000FF00u},
        {"border-hover-color=\"#FF0000FF\"", 0xFF00FF00u, 0x8000FF00u},
        {"border-color-active=\"#FFFF0000\"", 0xFFFF0000u, 0x80FF0000u},
        {"border-color-active=\"#FFFF0000\" border-hover-color=\"#FF0000FF\"", 0xFFFF0000u, 0xFF0000FFu},
    };
    for (const Case& c : cases)
    {
        SimpleFilledComponent& list =
            List(std::string("elem-by-row=\"3\" border=\"true\" border-thickness=\"1\" border-color=\"#FF777777\" "
                             "text-color-active=\"#FF00FF00\" highlight-alpha=\"0.5\" ") +
                 c.attributes);
        list.FillWithNames({"A", "B"}, false, true);
        Button& item = *list.GetItem(0);
        EXPECT_EQ(item.HoverDrawable().Border().GetColour().getARGB(), c.hover) << c.attributes;
        // The hover colour above can be read at once, but the border shows its active colour only
        // after the item is toggled on.
        item.SetToggleState(true);
        EXPECT_EQ(item.Border().GetColour().getARGB(), c.on) << c.attributes;
    }
}

TEST_F(FilledListTest, CellDecorationsAreCopiedIntoEveryItem)
{
    SimpleFilledComponent& list =
        List("elem-by-row=\"3\"", "<graphics><drawable title=\"mark\" x=\"0\" y=\"0\" w=\"6\" h=\"6\" "
                                  "bg-color=\"#FF00FF00\"/></graphics>");
    EXPECT_EQ(list.GetNumExtraDrawables(), 0) << "the list no longer draws them itself";
    list.FillWithNames({"A", "B"}, false, true);
    EXPECT_EQ(list.GetItem(0)->GetNumExtraDrawables(), 1);
    EXPECT_EQ(list.GetItem(1)->GetNumExtraDrawables(), 1);
    const juce::Image image = Paint(list, "views_decorated");
    // Taken at the second item's x, so the mark must have been placed relative to its own item.
    // The mark is 6 high: y 2 falls inside it and y 10 below it.
    EXPECT_EQ(image.getPixelAt(list.GetItem(1)->getX(), 2).getARGB(), 0xFF00FF00u);
    EXPECT_EQ(image.getPixelAt(list.GetItem(1)->getX(), 10).getAlpha(), 0) << "only where the decoration is";
}


TEST_F(FilledListTest, TheIconSizeBecomesARatioOfTheItemHeightOnce)
{
    SimpleFilledComponent& list = List("elem-by-row=\"2\" icon-text=\"x\" icon-fontsize=\"10\"");
    list.FillWithNames({"A"}, false, true);
    // The second fill reuses slot 0 and adds two more, and a layout follows. A ratio taken again
    // on any of these passes would show up as another font size.
    list.FillWithNames({"A", "B", "C"}, false, true);
    list.UpdateChildrenBounds();
    for (std::size_t i = 0; i < 3; ++i)
    {
        const EditableButton& item = *list.GetItem(i);
        // Makes sure the items are no longer square; at a width of 20 the next check could not
        // tell height from width.
        EXPECT_GT(item.getWidth(), 100) << i;
        EXPECT_FLOAT_EQ(item.GetIcon().mFont.getHeight(), 10.0f)
            << "10 of the item height 20, fitted while the item is square, not at its width: " << i;
    }

}

TEST_F(FilledListTest, ASecondaryTextWidensItsItemInTheFlowUntilTheNextText)
{
    SimpleFilledComponent& list = List("");
    list.FillWithNames({"Alphabetical", "Beta"}, false, true);
    const int alpha = list.GetItem(0)->getWidth();
    const int betaX = list.GetItem(1)->getX();
    EditableButton& item = *list.GetItem(0);
    item.SetSecondaryText("12");
    // The secondary text adds its own width, rounded up, and a fixed 18 pixels.
    const int extra = static_cast<int>(std::ceil(item.Text().GetFont().getStringWidthFloat("12"))) + 18;
    // The widths are read after this layout. Beta stays in the same row, so it moves right by
    // exactly what the first item gained.
    list.UpdateChildrenBounds();
    EXPECT_EQ(item.getWidth(), alpha + extra);
    EXPECT_EQ(list.GetItem(1)->getX(), betaX + extra);
    // The same name is filled again, and that is enough to clear the secondary text and bring back
    // the old width.
    list.FillWithNames({"Alphabetical", "Beta"}, false, true);
    EXPECT_EQ(item.GetSecondaryText(), "") << "a new text clears it";
    EXPECT_EQ(item.getWidth(), alpha);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
