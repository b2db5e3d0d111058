// The filter lists bound to a real browser controller over a temporary database: selection and
// clicks through the controller, the preview, the entry field, the icon and image items, the
// strip of active filters, the product's web addresses and the name suggestions of the search.

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetBrowser/ActiveFiltersModel.h"
#include "jucecorvanelib/src/PresetBrowser/RowReaders.h"
#include "jucecorvanelib/src/PresetBrowserViews/ActiveFiltersComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledTypes.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/GuiPanel.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/ViewsGui.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/BrowserTestHelpers.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using Names = std::vector<std::string>;

class SmartListsTest : public ViewsGui
{
protected:
    // Declaration order matters here: the browser's initializer uses the path from `tree` and the
    // address of `manager`, so both must be constructed before it and, by reverse destruction,
    // outlive it.
    TempTree tree;
    Testing::RecordingPresetManager manager;
    // Held by pointer so that TearDown can end the controller at a chosen moment rather than with
    // the fixture's members.
    std::unique_ptr<Testing::TestBrowserController> browser =
        std::make_unique<Testing::TestBrowserController>(tree.Path("db.db3"), &manager, std::vector<std::string>{});
    // The builder is looked up at the time of the call, not captured, because tests build their
    // GUI after the fixture is constructed and some build several times. Before the first build a
    // name resolves to null.
    GuiPanel panel{[this](const std::string& name) { return mBuilder ? mBuilder->FindComponent(name) : nullptr; }};

    void SetUp() override { browser->Init(false); }
    void TearDown() override
    {
        // The order is connections, components, controller. Bound lists hold pointers into the
        // browser, and `mRoot` belongs to the base class, whose members are destroyed after this
        // class's own. Left to the destructors, the browser would therefore go first and the lists
        // would still point at its parts.
        mConnections.clear();
        mRoot.DeleteAllChildren();
        browser.reset();
    }

    /// Builds the GUI with the two lists the binding needs ("List Types Filter", "List Packs
    /// Filter"; `typesTag` for the first) beside `more`, and binds it to the controller.
    void BuildBound(const std::string& typesAttributes, const std::string& more = "",
                    const std::string& typesTag = "smartfilledcomponent")
    {
        // The default height is added just when the caller gives none, since an XML element may
        // not carry the same attribute twice. Attributes holding item-h="50" go in unchanged,
        // while "elem-by-row=4" style attributes get item-h="20" put before them.
        const std::string itemHeight = typesAttributes.find("item-h=") == std::string::npos ? "item-h=\"20\" " : "";
        const std::string error =
            Build("<" + typesTag + " title=\"List Types Filter\" x=\"0\" y=\"0\" w=\"400\" h=\"20\" " + itemHeight +
                  "not-matching=\"show\" " + typesAttributes + "/>"
                  "<smartfilledcomponent title=\"List Packs Filter\" x=\"0\" y=\"100\" w=\"400\" h=\"20\" item-h=\"20\"/>" +
                  more);
        // A build error ends the function here, so a GUI that was not built is not handed to the
        // controller.
        ASSERT_EQ(error, "");
        // Binding also fills the lists from the items the controller holds at this moment. Tests
        // therefore set `types.items` before calling this, or ask for a refill afterwards.
        browser->setBrowserComponent(&panel);
    }
    SmartFilledComponent& Types() { return Find<SmartFilledComponent>("List Types Filter"); }
    /// A press and a release on the item.
    static void Click(juce::Component& item, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // The handlers are called directly with a made-up event, so the whole click has run when
        // this function returns and the caller can check its effects at once.
        const auto event = DeclarativeUI::MouseOn(item, {5, 5}, {5, 5}, mods);
        item.mouseDown(event);
        item.mouseUp(event.withNewPosition(juce::Point<float>(5, 5)));
    }
    // Signals are recorded as their name followed by the arguments, separated by spaces: adding
    // "Keys" gives "AddOrRemoveNames Keys 1". Connecting the same signal twice would record it
    // twice, so a test that already records one of these clears `mConnections` first.
    void RecordClicks(SimpleFilledComponent& list)
    {
        Record<const std::string&, int>(list, "AddOrRemoveNames");
        Record<const std::string&>(list, "SelectedNames");
        Record<>(list, "ElementClicked");
    }
};

TEST_F(SmartListsTest, AnUnboundListKeepsItsSelectionOnItsItems)
{
    auto& list = BuildView<SmartFilledComponent>(
        "<smartfilledcomponent title=\"L\" x=\"0\" y=\"0\" w=\"300\" h=\"20\" item-h=\"20\" elem-by-row=\"3\"/>", "L");
    list.FillWithNames({"A", "B"}, false, true);
    list.SetSelectedNames({"B"}, false);
    EXPECT_EQ(list.GetSelectedNames(), (Names{"B"}));
    // With no controller to ask, a name the list does not even hold counts as matching.
    EXPECT_TRUE(list.IsNameMatching("anything"));
    // "C" itself does not show up among the names; the call appends the add element " + " instead.
    // Putting the name into the data is left to a controller, which this list does not have.
    list.AddName("C");
    EXPECT_EQ(list.GetAllNames(), (Names{"A", "B", " + "})) << "the base's add: the list ends with the add element";
}

TEST_F(SmartListsTest, ABoundListShowsAndChangesTheControllersSelection)
{
    // The third name contains a comma and ends in the second name. Splitting it at the comma would
    // select "Keys", so the default selection below can tell a whole name from a split one.
    browser->types.items = {"Bass", "Keys", "Rivoz, Keys"};
    BuildBound("elem-by-row=\"4\" default-selected=\"Rivoz, Keys\"");
    SmartFilledComponent& list = Types();
    EXPECT_EQ(list.GetController(), &browser->types);
    EXPECT_EQ(list.GetAllNames(), browser->types.items);

    Record<const std::string&>(list, "SelectedNames");
    // The default selection is applied in this step, after the binding, which is why it lands in
    // the controller and is announced by one SelectedNames signal.
    list.InitAfterAllGUILoaded();
    EXPECT_EQ(browser->types.GetSelectedNames(), (Names{"Rivoz, Keys"})) << "taken whole, not split at the comma";
    EXPECT_EQ(TakeEmitted(), (Names{"SelectedNames Rivoz, Keys"}));
    // Drops the SelectedNames connection made above, because RecordClicks connects that signal
    // again and the click would otherwise appear twice in the recording.
    mConnections.clear();

    RecordClicks(list);
    Click(*list.GetItem(1));
    EXPECT_EQ(browser->types.GetSelectedNames(), (Names{"Keys"})) << "one selection: the click replaces it";
    // The comparison covers the order too: the change of the single name is announced first, then
    // the resulting selection, then the click itself. The trailing 1 is the integer argument of
    // the first signal.
    EXPECT_EQ(TakeEmitted(), (Names{"AddOrRemoveNames Keys 1", "SelectedNames Keys", "ElementClicked"}));
    EXPECT_EQ(panel.calls, (Names{"CloseFilterPanels"})) << "close-on-click";

    // "Keys" is still selected here and is replaced rather than joined by "Bass". Comparing the
    // complete selection also shows that clearing the old name leaves no empty entry behind.
    list.AddNames({"Bass"}, false, false);
    EXPECT_EQ(browser->types.GetSelectedNames(), (Names{"Bass"})) << "no empty name is left selected";

    // The focus is set on the controller, not on the list, and the list reads it back when it is
    // asked for an item's background. The XML sets no hover colour, so the default one is
    // expected.
    browser->types.SetFocusedIndex(0, 0.0f);
    EXPECT_EQ(list.GetItemBackgroundColour(0, false), SmartFilledComponent::kDefaultHoverColour);
    EXPECT_NE(list.GetItemBackgroundColour(2, false), SmartFilledComponent::kDefaultHoverColour);
}

TEST_F(SmartListsTest, APreviewListShowsThePreviewOnlyWithItsPlaceInTheRow)
{
    struct Case
    {
        const char* attributes;
        int firstPaged; ///< -1: no paging
        int index;
        const char* expected;
    };
    // With four items to a row and no paging, the place follows from the index: 4 is column 0 of
    // the second row and so first, 7 is column 3 and so last, 5 is neither. With paging it is
    // counted from the page's first item: 3 - 3 = 0 is first and 6 - 3 = 3 is last, although 3 and
    // 6 would be columns 3 and 2 of an unpaged list. The element-resize case changes the number
    // passed along from 10 to 100.
    const Case cases[] = {
        {"", -1, 4, "Preview e 10 first"},
        {"", -1, 7, "Preview h 10 last"},
        {"", -1, 5, "Preview f 10"},
        {"max-rows=\"1\"", 3, 3, "Preview d 10 first"},
        {"max-rows=\"1\"", 3, 6, "Preview g 10 last"},
        {"element-resize=\"true\" element-bounds=\"0,0,20,20\"", -1, 0, "Preview a 100 first"},
    };
    for (const Case& c : cases)
    {
        // Set again in each round ahead of the binding, which fills the newly built list from it.
        browser->types.items = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
        BuildBound(std::string("elem-by-row=\"4\" preview-panel=\"true\" ") + c.attributes);
        SmartFilledComponent& list = Types();
        // Scrolls until the wanted item leads the page, however far one step goes. The assertion
        // that follows catches a step that overshoots, and for the unpaged cases it confirms that
        // the first paged item reads -1.
        while (c.firstPaged > 0 && list.GetFirstPagedItem() < c.firstPaged)
            CallSlot(list, "ScrollNext");
        ASSERT_EQ(list.GetFirstPagedItem(), c.firstPaged) << c.attributes;
        RecordClicks(list);
        // Leaves just the calls of the click in the recording, without those from binding or
        // scrolling.
        panel.calls.clear();
        EXPECT_FALSE(list.GetItem(static_cast<std::size_t>(c.index))->IsToggleable()) << "preview items are momentary";
        // The index counts through the complete list, not through the visible page: item 6 is "g"
        // even when the page starts at item 3.
        Click(*list.GetItem(static_cast<std::size_t>(c.index)));
        EXPECT_EQ(panel.calls, (Names{c.expected})) << c.attributes;
        EXPECT_TRUE(TakeEmitted().empty()) << "no signal";
        EXPECT_TRUE(browser->types.selected.empty()) << "no selection";
        // The next round builds another list, so the connections to this one are dropped first.
        mConnections.clear();
    }
}

TEST_F(SmartListsTest, TheEntryElementAddsTheTypedNameToTheController)
{
    browser->types.items = {"Bass"};
    BuildBound("last-element=\"1\" last-element-name=\" + \" edit-text-color=\"#FF3366CC\"", "",
               "editablesmartfilledcomponent");
    auto& list = Find<EditableSmartFilledComponent>("List Types Filter");
    ASSERT_EQ(list.GetItemCount(), 2u);
    // Fetched anew on each use, since adding a name changes the item count and with it which item
    // is last. A reference kept across an addition could denote the wrong item.
    const auto entry = [&list]() -> EditableButton& { return *list.GetItem(list.GetItemCount() - 1); };
    ASSERT_EQ(entry().GetText(), " + ");
    ASSERT_TRUE(entry().IsEditable());
    // Measured rather than written as a number, because it depends on the layout. It has to be
    // under 100, or the change to the edit width could not be seen.
    const int idle = entry().getWidth(); // the flowing layout's smallest item
    ASSERT_LT(idle, 100);

    // Opens the entry with a click, checks its look while editing, puts the text into the editor
    // and then calls the Return or Escape handler directly. No key event passes through the
    // window, so the outcome is settled when the lambda returns.
    const auto type = [&](const std::string& text, bool confirm) {
        Click(entry());
        ASSERT_NE(entry().GetEditor(), nullptr);
        EXPECT_EQ(entry().getWidth(), 100) << "the edit width while editing";
        EXPECT_EQ(entry().Text().GetTextColour(), juce::Colour(0xFF3366CCu)) << "the edit text colour while editing";
        juce::TextEditor& editor = entry().GetEditor()->GetEditor();
        editor.setText(juce::String::fromUTF8(text.c_str()));
        if (confirm)
            entry().textEditorReturnKeyPressed(editor);
        else
            entry().textEditorEscapeKeyPressed(editor);
    };
    // The two attempts that add nothing come first, so the item list still holds "Bass" alone and
    // each of them can be checked against the same starting state and idle width.
    type("Warm", false);
    EXPECT_EQ(browser->types.items, (Names{"Bass"})) << "Escape adds nothing";
    EXPECT_EQ(entry().getWidth(), idle);

    type("", true);
    EXPECT_EQ(browser->types.items, (Names{"Bass"}));
    EXPECT_EQ(entry().GetText(), " + ") << "an empty Return restores the add element";
    EXPECT_EQ(entry().getWidth(), idle);

    type("Warm", true);
    EXPECT_EQ(browser->types.items, (Names{"Bass", "Warm"}));
    // Confirming a new name selects it as well as adding it to the items.
    EXPECT_EQ(browser->types.selected.count("Warm"), 1u);
}

TEST_F(SmartListsTest, IconItemsTakeTheirImagesAspectRatio)
{
    WritePng("icons/wide.png", juce::Colours::red, 200, 100);
    auto& list = BuildView<SmartFilledIcon>(
        "<smartfilledicon title=\"L\" x=\"0\" y=\"0\" w=\"300\" h=\"30\" item-h=\"30\" elem-by-row=\"3\"/>", "L");
    // For icon lists the item name doubles as the path of its image. The second path is
    // deliberately left without a file, so the same list holds one item with an image and one
    // without.
    const std::string wide = mTree.Path("icons/wide.png");
    const std::string none = mTree.Path("icons/none.png");
    list.FillWithNames({wide, none}, false, true);
    // The image is 200 by 100, so at an item height of 30 the width is 30 * 200 / 100 = 60. The
    // share of the row given by elem-by-row does not decide it.
    EXPECT_EQ(list.GetItem(0)->getWidth(), 60);
    EXPECT_EQ(list.GetItem(0)->getHeight(), 30);
    EXPECT_FALSE(list.GetItem(1)->HasImage("bg-image"));
    // Position 0 showed wide.png until now. The refill must clear that image, otherwise the item
    // would keep displaying the picture of a name it no longer has.
    list.FillWithNames({none}, false, true);
    EXPECT_FALSE(list.GetItem(0)->HasImage("bg-image")) << "a name without a file drops the image";
}

TEST_F(SmartListsTest, ImageItemsShowTheControllersImageAboveTheirText)
{
    WritePng("banks/Vintage.png", juce::Colours::blue, 16, 16);
    // This view supplies the image path for one name, "Vintage"; for "Modern" it has none. It
    // lives on the stack while the browser lasts until TearDown, so it must be taken out of the
    // controller before the test ends.
    Testing::RecordingListView images;
    images.imageName = "Vintage";
    images.imagePath = mTree.Path("banks/Vintage.png");
    browser->banks.items = {"Vintage", "Modern"};
    // Built by hand instead of through BuildBound, because that helper declares the packs list as
    // a plain list and this test needs the image kind under the same title. The types list is
    // still declared, as the binding needs both.
    ASSERT_EQ(Build("<smartfilledcomponent title=\"List Types Filter\" x=\"0\" y=\"0\" w=\"400\" h=\"20\" item-h=\"20\"/>"
                    "<smartfilledwithimage title=\"List Packs Filter\" x=\"10\" y=\"100\" w=\"250\" h=\"150\" "
                    "item-h=\"150\" elem-by-row=\"2\" not-matching=\"show\"/>"),
              "");
    browser->setBrowserComponent(&panel);
    browser->banks.AddView(&images);
    auto& list = Find<SmartFilledWithImage>("List Packs Filter");
    EXPECT_FALSE(list.HasKeyboardNavigation());
    // The fill follows AddView, so the image view is already registered when the items are made
    // and their images looked up.
    list.FillWithNames(browser->banks.items, false, true);
    EditableButton& item = *list.GetItem(0);
    DeclarativeUI::SmartComponent* image = item.GetChild("List Packs Filter image Vintage", false);
    ASSERT_NE(image, nullptr);
    // The default padding takes 15 on the left and 15 on the right, and the image is square, so
    // its height follows from the item's width.
    const int side = item.getWidth() - 30;
    // The image is found as a child of the item, yet its component parent is the list. Its bounds
    // are therefore in the list's coordinates and include the item's own position; relative to the
    // item they would start at 15, 15.
    EXPECT_EQ(image->getBounds(), juce::Rectangle<int>(item.getX() + 15, item.getY() + 15, side, side));
    EXPECT_EQ(image->getParentComponent(), &list);
    EXPECT_TRUE(image->HasImage("bg-image"));
    // The text starts at 0.375 of the item height, 150 * 0.375 = 56.25, which leaves the upper
    // part to the image.
    EXPECT_FLOAT_EQ(item.Text().GetBounds().getY(), 150.0f * 0.375f);
    EXPECT_EQ(list.GetItem(1)->GetChild("List Packs Filter image Modern", false), nullptr) << "no image: no child";
    EXPECT_EQ(list.GetItem(1)->getTitle().toStdString(), "Modern, use tab to navigate through.");

    // A click on an image item hands the keyboard to the result list; a plain list keeps it.
    browser->types.items = {"Bass"};
    Find<SmartFilledComponent>("List Types Filter").FillWithNames(browser->types.items, false, true);
    panel.calls.clear();
    Click(*Find<SmartFilledComponent>("List Types Filter").GetItem(0));
    EXPECT_EQ(std::count(panel.calls.begin(), panel.calls.end(), "FocusResultList"), 0);
    // The clicked item is "Modern", which has no image. Handing over the keyboard thus depends on
    // the kind of list, not on whether the item shows a picture.
    Click(*list.GetItem(1));
    ASSERT_FALSE(panel.calls.empty());
    // The hand-over has to be the last call of the click; a later call could take the focus away
    // from the result list again.
    EXPECT_EQ(panel.calls.back(), "FocusResultList") << ::testing::PrintToString(panel.calls);
    browser->banks.ForgetView(&images);
}

TEST_F(SmartListsTest, AnImageCornerRoundsAllFourCornersOfTheItemsImage)
{
    WritePng("banks/Vintage.png", juce::Colours::blue, 16, 16);
    Testing::RecordingListView images;
    images.imageName = "Vintage";
    images.imagePath = mTree.Path("banks/Vintage.png");
    browser->banks.items = {"Vintage"};
    // Zero is the case in which the image gets no corners at all, and 6 the case in which it does.
    for (const int corner : {0, 6})
    {
        ASSERT_EQ(Build("<smartfilledcomponent title=\"List Types Filter\" x=\"0\" y=\"0\" w=\"400\" h=\"20\" "
                        "item-h=\"20\"/><smartfilledwithimage title=\"List Packs Filter\" x=\"0\" y=\"20\" w=\"250\" "
                        "h=\"150\" item-h=\"150\" image-corner=\"" + std::to_string(corner) + "\"/>"),
                  "");
        browser->setBrowserComponent(&panel);
        browser->banks.AddView(&images);
        auto& list = Find<SmartFilledWithImage>("List Packs Filter");
        list.FillWithNames(browser->banks.items, false, true);
        DeclarativeUI::SmartComponent* image = list.GetItem(0)->GetChild("List Packs Filter image Vintage", false);
        ASSERT_NE(image, nullptr) << corner;
        EXPECT_EQ(image->GetImageCorners(), corner > 0) << corner;
        if (corner > 0)
        {
            EXPECT_EQ(image->GetRoundedCorners(), 15);
            // The corner size follows the list's scale: 6 in the XML becomes 6 * GetScale() on the
            // image.
            EXPECT_FLOAT_EQ(image->GetRoundedCornersSize(), static_cast<float>(corner) * list.GetScale());
        }
        // Removed in each round, because the next one adds the same view again and the view itself
        // ends with the test, before the controller does.
        browser->banks.ForgetView(&images);
    }
}

TEST_F(SmartListsTest, ImageAttributesAreExpressionsOverTheConstants)
{
    // The values are chosen to tell the readings apart: "4*2" gives 8 only when it is evaluated,
    // and 7.9 gives 7 when truncated but 8 when rounded.
    ASSERT_EQ(Build("<smartfilledwithimage title=\"L\" x=\"0\" y=\"0\" w=\"250\" h=\"150\" item-h=\"150\" "
                    "image-horizontal-padding=\"4*2\" image-top-padding=\"7.9\" image-corner=\"0\"/>"),
              "");
    const auto& image = Find<SmartFilledWithImage>("L").GetImageAttributes();
    EXPECT_EQ(image.mHorizontalPadding, 8);
    EXPECT_EQ(image.mTopPadding, 7) << "truncated";
    EXPECT_EQ(image.mCorner, 0);
}

TEST_F(SmartListsTest, TheActiveFilterStripRemovesFiltersAndLeadsOnToTheSearchBar)
{
    browser->types.items = {"Bass", "Keys"};
    browser->designers.items = {"Sam"};
    BuildBound("", "<smartfilledcomponent title=\"List Designers Filter\" x=\"0\" y=\"150\" w=\"400\" h=\"20\" "
                   "item-h=\"20\"/>"
                   "<activefilterscomponent title=\"Active Filters\" x=\"0\" y=\"200\" w=\"400\" h=\"20\" item-h=\"20\" "
                   "elem-by-row=\"4\" last-element=\"1\" last-element-name=\"Clear\"/>");
    auto& strip = Find<ActiveFiltersComponent>("Active Filters");
    ASSERT_NE(strip.GetModel(), nullptr);
    // With no filter selected the strip consists of its last element "Clear", which stays in the
    // list but is hidden, as there is nothing to clear.
    EXPECT_EQ(strip.GetItemCount(), 1u);
    EXPECT_FALSE(strip.GetItem(0)->isVisible()) << "the last element alone is hidden";

    browser->types.SetSelectedNames({"Bass"}, false);
    browser->designers.SetSelectedNames({"Sam"}, false);
    // The strip is refreshed after both selections are made. It then holds two filters and the
    // last element, "Bass", "Sam" and "Clear", which makes three items.
    browser->RefreshActiveFilters();
    ASSERT_EQ(strip.GetItemCount(), 3u);
    EXPECT_EQ(strip.GetItem(0)->GetText(), "Bass");
    EXPECT_FALSE(strip.GetItem(0)->GetToggleState()) << "no filter is drawn on";
    EXPECT_EQ(strip.GetItem(0)->Text().GetTextColour(), strip.Text().GetTextColour())
        << "without a title colour the filters are written in the strip's text colour";
    EXPECT_TRUE(strip.GetItem(2)->isVisible());

    struct Key
    {
        std::size_t focused;
        int code;
        const char* call; ///< nullptr: the focus moves along the strip
    };
    // The positions are 0 "Bass", 1 "Sam" and 2 "Clear". Right from the last and Left from the
    // first leave the strip with "all", Tab leaves it from the middle without "all", and Right
    // from 1 merely moves to 2, so the panel hears nothing. The key counts as handled in all four
    // cases.
    const Key keys[] = {
        {2, juce::KeyPress::rightKey, "FocusSearchBar all"},
        {0, juce::KeyPress::leftKey, "FocusSearchBar all"},
        {1, juce::KeyPress::tabKey, "FocusSearchBar"},
        {1, juce::KeyPress::rightKey, nullptr},
    };
    for (const Key& k : keys)
    {
        panel.calls.clear();
        // Set for each case, since the key of the previous round may have moved the focus.
        strip.SetFocusedItem(k.focused);
        EXPECT_TRUE(strip.keyPressed(juce::KeyPress(k.code))) << k.code;
        EXPECT_EQ(panel.calls, k.call ? Names{k.call} : Names{}) << k.focused << " " << k.code;
    }

    Record<>(strip, "LastAdditionalElementClicked");
    Click(*strip.GetItem(2));
    EXPECT_EQ(TakeEmitted(), (Names{"LastAdditionalElementClicked"}));
    EXPECT_FALSE(strip.GetItem(2)->GetToggleState());
    EXPECT_EQ(browser->types.GetSelectedNames(), (Names{"Bass"})) << "Clear only signals";

    // The strip joins filters of several controllers, so the click must reach the one that owns
    // the name: "Bass" leaves the types while the designers keep "Sam". The strip then shrinks to
    // two items and "Sam" moves up to position 0.
    Click(*strip.GetItem(0));
    EXPECT_TRUE(browser->types.selected.empty()) << "the click takes the filter back in the controller";
    EXPECT_EQ(browser->designers.GetSelectedNames(), (Names{"Sam"}));
    ASSERT_EQ(strip.GetItemCount(), 2u);
    EXPECT_EQ(strip.GetItem(0)->GetText(), "Sam");
}

TEST_F(SmartListsTest, OnlyWebAddressesOfTheProductRecordAreAnswered)
{
    struct Case
    {
        bool answers;
        const char* json; ///< nullptr: not an object
        const char* key;
        const char* expected; ///< nullptr: none
    };
    const Case cases[] = {
        {false, "{\"FAQUrl\": \"https://example.org/faq\"}", "FAQUrl", nullptr},
        {true, nullptr, "FAQUrl", nullptr},
        {true, "{\"Other\": \"https://example.org\"}", "FAQUrl", nullptr},
        {true, "{\"FAQUrl\": \"\"}", "FAQUrl", nullptr},
        {true, "{\"FAQUrl\": \"file:///etc/passwd\"}", "FAQUrl", nullptr},
        {true, "{\"FAQUrl\": \"javascript:alert(1)\"}", "FAQUrl", nullptr},
        {true, "{\"FAQUrl\": \"https://example.org/faq\"}", "FAQUrl", "https://example.org/faq"},
        {true, "{\"ResourcesUrl\": \"HTTP://example.org/r\"}", "ResourcesUrl", "HTTP://example.org/r"},
    };
    for (const Case& c : cases)
    {
        const juce::var record = c.json ? juce::JSON::parse(c.json) : juce::var("text");
        // The value is filled in even when the function returns false. The first case thus carries
        // a perfectly good address and still yields none, which shows that the return value
        // decides and not the content left in `value`.
        const auto source = [&](juce::var& value, std::int32_t kind) {
            value = record;
            return c.answers && kind == kProductInstrumentId;
        };
        LogCapture log({"gui"});
        const std::optional<juce::URL> url = GetMetadataUrl(source, kProductInstrumentId, c.key);
        if (c.expected == nullptr)
            EXPECT_FALSE(url.has_value()) << (c.json ? c.json : "not an object");
        else
        {
            ASSERT_TRUE(url.has_value()) << c.json;
            EXPECT_EQ(url->toString(false).toStdString(), c.expected);
        }
    }
    // An empty source is an accepted argument and means that there is no address; it is not
    // called.
    EXPECT_FALSE(GetMetadataUrl(nullptr, kProductInstrumentId, "FAQUrl").has_value()) << "no source";
    // A capture of its own for the refusal, as those inside the loop ended with their rounds. The
    // log text must name the key whose address was refused.
    LogCapture log({"gui"});
    const auto file = [](juce::var& value, std::int32_t) {
        value = juce::JSON::parse("{\"FAQUrl\": \"file:///etc/passwd\"}");
        return true;
    };
    (void)GetMetadataUrl(file, kProductInstrumentId, "FAQUrl");
    EXPECT_TRUE(log.Contains("FAQUrl")) << "a refused address says so";
}

TEST_F(SmartListsTest, NameSuggestionsBindTheTextAndTakeOnlyTheSearchTables)
{
    PresetBrowserModel& model = browser->GetModel();
    // Adds one preset, taking the keys of its bank, type, designer and variation from the model,
    // which creates an entry where none exists yet. The hidden flag is written straight to the
    // table afterwards, using the key AddPreset returned.
    const auto add = [&](const std::string& name, const std::string& type, const std::string& bank, bool hidden) {
        PresetRowValues v;
        v.name = name;
        v.filePath = tree.Path(name + ".preset");
        v.instrumentId = kProductInstrumentId;
        v.packKey = model.GetOrAddPackKey(bank, false);
        v.typeV2Key = model.GetOrAddTypeKey(type);
        v.soundDesignerKey = model.GetOrAddSoundDesignerKey("Sam");
        v.variationKey = model.GetOrAddVariationKey(0, kProductInstrumentId, false);
        const std::int64_t key = model.AddPreset(v);
        if (hidden)
            model.GetDatabase().execute(SqlFragment("UPDATE Preset_Id SET hide_in_browser = 1 WHERE key_id = ?", {key}));
    };
    add("p1", "O'Brien Keys", "Vintage", false);
    add("p2", "Bass", "Modern", false);
    add("p3", "Hidden Keys", "Vintage", true);

    // Builds the query, runs it and returns the first column sorted, so the expectations do not
    // depend on the order in which the database delivers rows. A refused table or column gives an
    // empty query, which is not executed.
    const auto run = [&](const char* table, const char* column, const std::string& text) {
        const SqlFragment query = browser->BuildNameSuggestionQuery(table, column, text);
        // Short texts are left out of this check because they can occur in the statement by
        // themselves: "_" is already part of the column name "type_v2", so finding it would say
        // nothing about binding.
        if (text.size() > 2)
        {
            EXPECT_EQ(query.text.find(text), std::string::npos) << "the text is bound: " << text;
        }
        std::vector<std::string> names;
        if (!query.empty())
            model.GetDatabase().execute(query, &CollectFirstColumn, &names);
        std::sort(names.begin(), names.end());
        return names;
    };
    // The apostrophe would end a quoted SQL literal if the text were pasted into the statement.
    // The search also ignores case, since the stored name is "O'Brien Keys".
    EXPECT_EQ(run("Types_V2", "type_v2", "o'brien"), (Names{"O'Brien Keys"}));
    // "Hidden Keys" contains the text too, but its one preset is hidden, so the type is not
    // suggested.
    EXPECT_EQ(run("Types_V2", "type_v2", "KEYS"), (Names{"O'Brien Keys"})) << "lower-cased; hidden presets left out";
    // In a LIKE pattern "_" stands for one arbitrary character and is not escaped here, so both
    // visible types match. Taken literally it would match neither, as no type name contains an
    // underscore.
    EXPECT_EQ(run("Types_V2", "type_v2", "_"), (Names{"Bass", "O'Brien Keys"})) << "the wildcard stays one";
    EXPECT_EQ(run("Packs", "pack", "vin"), (Names{"Vintage"}));
    EXPECT_EQ(run("Characteristics", "characteristic_key", "zz"), (Names{}));
    // Table and column names cannot be bound as SQL parameters, so they are compared with a fixed
    // set of pairs instead. The next line shows that the pair counts as a whole: "Packs" and
    // "type_v2" are each known, but not together.
    EXPECT_TRUE(browser->BuildNameSuggestionQuery("Preset_Id; DROP TABLE Packs", "pack", "x").empty());
    EXPECT_TRUE(browser->BuildNameSuggestionQuery("Packs", "type_v2", "x").empty()) << "only the four pairs";
}

TEST_F(SmartListsTest, EveryTypeCarriesOneSubtypesListFoundByItsName)
{
    browser->types.items = {"Keys", "Bass"};
    browser->types.matching = {"Keys", "Bass"};
    BuildBound("elem-by-row=\"2\" item-h=\"50\" display-title-out-of-element=\"true\" title-bounds=\"0,0,80,20\"",
               "", "smartfilledtypes");
    // Set after the binding; the UpdateElement calls further down come later and work with these
    // subtypes.
    browser->subtypes.subtypesByType = {{"Keys", {"Soft", "Hard"}}, {"Bass", {"Sub"}}};
    auto& list = Find<SmartFilledTypes>("List Types Filter");
    EXPECT_FALSE(list.HasKeyboardNavigation());
    EXPECT_EQ(list.GetAccessibilityTitleEnd(),
              ": type. Use Tab to navigate through types, arrow keys to navigate through subtypes, Enter to select a "
              "filter or Escape to end filter browsing.");
    EXPECT_EQ(list.GetSubtypeAttributes().mItemHeight, 40);
    EXPECT_EQ(list.GetSubtypeAttributes().mElementsByRow, 0);
    const auto shown = [](SmartFilledComponent& sub) {
        Names names;
        for (std::size_t i = 0; i < sub.GetItemCount(); ++i)
            names.push_back(sub.GetItem(i)->GetText());
        return names;
    };
    // Finds the type's list and panel through its item and checks their size and look. It relies
    // on UpdateChildrenBounds having run before, because the sizes come from that layout: the
    // height is 50 - 2 * 20 = 10 and the list is 750 - 15 = 735 wide.
    const auto check = [&](std::size_t index, const std::string& type) {
        EditableButton& item = *list.GetItem(index);
        ASSERT_EQ(item.GetText(), type);
        SmartFilledComponent* sub = list.GetSubtypesList(item);
        ZoomableComponent* panel = list.GetSubtypesPanel(item);
        ASSERT_NE(sub, nullptr) << type;
        ASSERT_NE(panel, nullptr) << type;
        EXPECT_EQ(panel->getWidth(), 750) << "the panel's width times the scale";
        EXPECT_EQ(panel->getHeight(), 10) << "item height 50 less twice the title's 20";
        EXPECT_EQ(sub->getWidth(), 735) << "the list 15 narrower than its panel, after the panel's own layout";
        EXPECT_EQ(sub->GetController(), &browser->subtypes);
        // The sub-list's own look at scale 1.
        EXPECT_EQ(sub->Text().GetFontSize(), 29.0f) << type;
        EXPECT_EQ(sub->GetRoundedCorners(), 15) << type;
        EXPECT_EQ(sub->Text().GetJustification(), juce::Justification::centred) << type;
        EXPECT_EQ(sub->Border().GetThickness(), 2.0f) << type;
        EXPECT_EQ(sub->GetRoundedCornersSize(), 10.0f) << type;
        EXPECT_EQ(sub->GetAccessibilityTitleEnd(),
                  ": subtype. Use Tab to navigate through types, arrow keys to navigate through subtypes, Enter to "
                  "select a filter or Escape to end filter browsing.")
            << type;
    };
    // Updated twice on purpose, so that a second panel would show up in the count below if an
    // update made a new one instead of finding the first by name.
    list.UpdateElement(0);
    list.UpdateElement(0);
    list.UpdateChildrenBounds();
    check(0, "Keys");
    check(1, "Bass");
    std::vector<DeclarativeUI::SmartComponent*> declared;
    list.GetItem(0)->CollectDeclaredChildren(declared);
    EXPECT_EQ(std::count_if(declared.begin(), declared.end(),
                            [](auto* c) { return dynamic_cast<ZoomableComponent*>(c) != nullptr; }),
              1)
        << "one panel however often the item is updated";

    browser->types.SetMatchingNames({"Keys"});
    EXPECT_FALSE(list.GetSubtypesList(*list.GetItem(1))->isVisible()) << "a type that stops matching hides both";
    EXPECT_FALSE(list.GetSubtypesPanel(*list.GetItem(1))->isVisible());
    EXPECT_TRUE(list.GetSubtypesPanel(*list.GetItem(0))->isVisible());
    // Both types match again before the refill, so the checks after it do not run against parts
    // hidden by the previous step.
    browser->types.SetMatchingNames({"Keys", "Bass"});

    // A refill in another order: the arrows still reach the current type's own subtypes.
    browser->types.items = {"Bass", "Keys"};
    browser->types.RefreshViews();
    list.UpdateChildrenBounds();
    ASSERT_EQ(list.GetItem(1)->GetText(), "Keys");
    // Gaining the focus is what makes an item the current type; the arrow keys below act on that
    // type's subtypes.
    list.onSmartComponentFocusGained(list.GetItem(1));
    ASSERT_EQ(list.GetCurrentTypeIndex(), 1);
    SmartFilledComponent* keys = list.GetSubtypesList(*list.GetItem(1));
    SmartFilledComponent* bass = list.GetSubtypesList(*list.GetItem(0));
    ASSERT_NE(keys, nullptr);
    ASSERT_NE(bass, nullptr);
    EXPECT_EQ(shown(*keys), (Names{"Soft", "Hard"})) << "the subtypes controller fills each list it is given";
    EXPECT_EQ(shown(*bass), (Names{"Sub"}));
    // Both lists get a known focus first. Left should move Keys from 0 to its last subtype, 1,
    // while the 5 in the Bass list, beyond its single subtype, serves as a mark that would vanish
    // if that list were addressed.
    keys->SetFocusedItem(0);
    bass->SetFocusedItem(5);
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_EQ(keys->GetFocusedItem(), 1u) << "Left: the last subtype of Keys";
    EXPECT_EQ(bass->GetFocusedItem(), 5u) << "not the list made at that position";

    // With the first type current there is no type to go back to: the key is still taken, and the
    // index stays at 0 instead of wrapping or turning negative.
    list.onSmartComponentFocusGained(list.GetItem(0));
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ(list.GetCurrentTypeIndex(), 0) << "Shift+Tab on the first type stays there";
}

// The arrow keys reach the current type's subtypes: Right and Down its first visible subtype, Left
// and Up its last; with Shift, Ctrl or Alt they are the list's own keys; with no subtypes list for
// the type they are taken and do nothing.
TEST_F(SmartListsTest, ArrowKeysFocusTheCurrentTypesFirstOrLastSubtype)
{
    browser->types.items = {"Keys"};
    browser->types.matching = {"Keys"};
    browser->subtypes.subtypesByType = {{"Keys", {"Soft", "Hard", "Airy", "Warm"}}};
    BuildBound("elem-by-row=\"2\" item-h=\"50\" display-title-out-of-element=\"true\" title-bounds=\"0,0,80,20\"",
               "", "smartfilledtypes");
    auto& list = Find<SmartFilledTypes>("List Types Filter");
    list.UpdateElement(0);
    list.UpdateChildrenBounds();
    list.onSmartComponentFocusGained(list.GetItem(0));
    SmartFilledComponent* sub = list.GetSubtypesList(*list.GetItem(0));
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->GetItemCount(), 4u);
    // Lies outside the four subtypes, so finding it again after the key proves that no focus was
    // set; a valid index could not be told from a result.
    constexpr std::size_t kUntouched = 7;
    const juce::ModifierKeys none;
    const struct
    {
        const char* label;
        int key;
        juce::ModifierKeys mods;
        bool clearViews;
        bool handled;
        std::size_t focused;
    } cases[] = {
        {"Right", juce::KeyPress::rightKey, none, false, true, 1},
        {"Down", juce::KeyPress::downKey, none, false, true, 1},
        {"Left", juce::KeyPress::leftKey, none, false, true, 2},
        {"Up", juce::KeyPress::upKey, none, false, true, 2},
        {"Shift+Right", juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, false, false, kUntouched},
        {"Ctrl+Down", juce::KeyPress::downKey, juce::ModifierKeys::ctrlModifier, false, false, kUntouched},
        {"Alt+Left", juce::KeyPress::leftKey, juce::ModifierKeys::altModifier, false, false, kUntouched},
        {"Right with no subtypes list held", juce::KeyPress::rightKey, none, true, true, kUntouched},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The first and the last subtype hidden: "visible" decides which one takes the focus.
        for (std::size_t i = 0; i < 4; ++i)
        {
            sub->GetItem(i)->setVisible(i == 1 || i == 2);
        }
        if (c.clearViews)
        {
            // This removes the controller's record of the lists, not the lists themselves; `sub`
            // stays usable in the lines below.
            browser->subtypes.typeViews.clear();
        }
        sub->SetFocusedItem(kUntouched);
        EXPECT_EQ(list.keyPressed(juce::KeyPress(c.key, c.mods, 0)), c.handled);
        EXPECT_EQ(sub->GetFocusedItem(), c.focused);
    }
}

// Tab from an item hands the keyboard back to the list and starts again at its first item; a
// subtypes list does not take the key, so the types list moves on to the next type.
TEST_F(SmartListsTest, TabFromAnItemReturnsToItsListAndOnlyASubtypesListLeavesTheKey)
{
    browser->types.items = {"Keys"};
    browser->types.matching = {"Keys"};
    BuildBound("elem-by-row=\"2\" item-h=\"50\" display-title-out-of-element=\"true\" title-bounds=\"0,0,80,20\"",
               "<smartfilledcomponent title=\"L\" x=\"0\" y=\"200\" w=\"300\" h=\"20\" item-h=\"20\" "
               "elem-by-row=\"3\"/>",
               "smartfilledtypes");
    browser->subtypes.subtypesByType = {{"Keys", {"Soft", "Hard", "Airy"}}};
    auto& types = Find<SmartFilledTypes>("List Types Filter");
    // The subtypes were given after the binding, and this update comes before the list is fetched
    // from the item.
    types.UpdateElement(0);
    SmartFilledComponent* subtypes = types.GetSubtypesList(*types.GetItem(0));
    ASSERT_NE(subtypes, nullptr);
    auto& plain = Find<SmartFilledComponent>("L");
    plain.FillWithNames({"A", "B", "C"}, false, true);
    const struct
    {
        const char* label;
        SmartFilledComponent* list;
        bool handled;
    } cases[] = {{"a plain list keeps the key", &plain, true}, {"a subtypes list leaves it", subtypes, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(c.list->HasKeyboardNavigation());
        // Switched off beforehand, so that the value true at the end can come only from the key
        // press. The focus likewise starts at 2, so that 0 shows a real return to the first item.
        c.list->setWantsKeyboardFocus(false);
        c.list->SetFocusedItem(2);
        // Both lists do the same work and differ just in the result: false lets the key travel on
        // to the types list, which then moves to the next type.
        EXPECT_EQ(c.list->keyPressed(juce::KeyPress(juce::KeyPress::tabKey)), c.handled);
        EXPECT_EQ(c.list->GetFocusedItem(), 0u);
        EXPECT_TRUE(c.list->getWantsKeyboardFocus()) << "the list itself takes the focus";
    }
}

TEST_F(SmartListsTest, HoveringATypeMarksItsTitleAndLeavesThePreviousOne)
{
    browser->types.items = {"Keys", "Bass"};
    browser->types.matching = {"Keys", "Bass"};
    browser->subtypes.subtypesByType = {{"Keys", {"Soft", "Hard"}}, {"Bass", {"Sub"}}};
    BuildBound("elem-by-row=\"2\" item-h=\"50\" display-title-out-of-element=\"true\" title-bounds=\"0,0,80,20\"",
               "", "smartfilledtypes");
    auto& list = Find<SmartFilledTypes>("List Types Filter");
    list.UpdateElement(0);
    list.UpdateChildrenBounds();

    // Notes enter and exit in one sequence, so the expectations cover the order of the two as well
    // as their number.
    struct : DeclarativeUI::ISmartComponentListener
    {
        void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* c, const juce::MouseEvent&) override
        {
            events.push_back("enter " + c->getName().toStdString());
        }
        void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* c, const juce::MouseEvent&) override
        {
            events.push_back("exit " + c->getName().toStdString());
        }
        Names events;
    } mouse;
    DeclarativeUI::SmartComponent* titles[2] = {};
    SmartFilledComponent* subs[2] = {};
    for (std::size_t i = 0; i < 2; ++i)
    {
        EditableButton& item = *list.GetItem(i);
        // The title is a child of the type item, named after the list's title, the word "title"
        // and the type.
        titles[i] = item.GetChild("List Types Filter title " + item.GetText(), false);
        subs[i] = list.GetSubtypesList(item);
        ASSERT_NE(titles[i], nullptr) << i;
        ASSERT_NE(subs[i], nullptr) << i;
        ASSERT_GT(subs[i]->GetItemCount(), 0u) << i;
        titles[i]->AddListener(&mouse);
    }
    const std::string keys = titles[0]->getName().toStdString();
    const std::string bass = titles[1]->getName().toStdString();

    // A subtype hovered by the keyboard is forgotten when its type is hovered.
    subs[0]->HoverItem(0, 0.0f);
    ASSERT_TRUE(subs[0]->GetItem(0)->IsHovered());
    list.HoverItem(0, 0.0f);
    EXPECT_TRUE(titles[0]->IsHovered());
    EXPECT_FALSE(subs[0]->GetItem(0)->IsHovered()) << "the type's subtypes forget their hovered item";
    EXPECT_EQ(mouse.events, (Names{"enter " + keys}));

    mouse.events.clear();
    // Puts a hovered subtype under the type about to be left, so that moving to the second type
    // has something to reset there.
    subs[0]->HoverItem(1, 0.0f);
    list.HoverItem(1, 0.0f);
    EXPECT_TRUE(titles[1]->IsHovered());
    EXPECT_FALSE(titles[0]->IsHovered()) << "the previous title is unmarked";
    EXPECT_FALSE(subs[0]->GetItem(1)->IsHovered()) << "and its subtypes forget their hovered item";
    // The new title is entered before the old one is left, so for a moment both are marked.
    EXPECT_EQ(mouse.events, (Names{"enter " + bass, "exit " + keys}));

    mouse.events.clear();
    // The list has two items, so 5 is out of range. The call changes nothing, and the mark of the
    // last valid item stays.
    list.HoverItem(5, 0.0f);
    EXPECT_TRUE(mouse.events.empty()) << "not a slot";
    EXPECT_TRUE(titles[1]->IsHovered());
    // The listener is local to the test while the titles live until TearDown, so it has to be
    // taken off before it goes out of scope.
    for (auto* title : titles)
        title->RemoveListener(&mouse);
}

// A subtypes list that has left its panel is made again on the type's next update and goes into
// the panel that is still there: one panel, holding only the new list, bound and filled.
TEST_F(SmartListsTest, ASubtypesListMadeAgainGoesIntoTheTypesOwnPanel)
{
    browser->types.items = {"Keys"};
    browser->types.matching = {"Keys"};
    BuildBound("elem-by-row=\"2\" item-h=\"50\" display-title-out-of-element=\"true\" title-bounds=\"0,0,80,20\"",
               "", "smartfilledtypes");
    browser->subtypes.subtypesByType = {{"Keys", {"Soft", "Hard"}}};
    auto& list = Find<SmartFilledTypes>("List Types Filter");
    list.UpdateElement(0);
    EditableButton& item = *list.GetItem(0);
    ZoomableComponent* panel = list.GetSubtypesPanel(item);
    ASSERT_NE(panel, nullptr);
    DeclarativeUI::SmartComponent* title = item.GetChild("List Types Filter title Keys", false);
    ASSERT_NE(title, nullptr);
    // The controller lets go of the list and the panel hands it over.
    browser->subtypes.AddTypeView("Keys", nullptr);
    // Ownership passes to the test, which keeps the old list alive to its end. Its address
    // therefore cannot be reused for the new list, and comparing the two pointers below is
    // meaningful.
    std::unique_ptr<DeclarativeUI::SmartComponent> old(panel->ReleaseChild("List Types Filter subtypes filter Keys"));
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(list.GetSubtypesList(item), nullptr);
    // A panel without its list is laid out from the item alone.
    list.UpdateChildrenBounds();
    ASSERT_EQ(list.GetSubtypesList(item), nullptr);
    // Without a list, the panel starts at the title's left edge and the item's middle. It is as
    // wide as the item less the title's 80, and four items high: for an item 50 high it begins 25
    // below the item's top and is 200 tall.
    EXPECT_EQ(panel->getBounds(), juce::Rectangle<int>(title->getX(), item.getY() + item.getHeight() / 2,
                                                       item.getWidth() - 80, 4 * item.getHeight()));
    EXPECT_GT(item.getWidth(), 80) << item.getWidth();

    list.UpdateElement(0);
    SmartFilledComponent* sub = list.GetSubtypesList(item);
    ASSERT_NE(sub, nullptr) << "the new list is found under its type";
    EXPECT_NE(sub, old.get());
    EXPECT_EQ(list.GetSubtypesPanel(item), panel) << "the panel stays";
    // The panel's children are compared as a whole list, so a leftover of the old one would fail
    // the test as surely as the absence of the new one.
    std::vector<DeclarativeUI::SmartComponent*> inPanel;
    panel->CollectDeclaredChildren(inPanel);
    EXPECT_EQ(inPanel, (std::vector<DeclarativeUI::SmartComponent*>{sub}));
    EXPECT_EQ(panel->GetViewport().getViewedComponent(), sub) << "the panel shows the new list";
    std::vector<DeclarativeUI::SmartComponent*> declared;
    item.CollectDeclaredChildren(declared);
    EXPECT_EQ(std::count_if(declared.begin(), declared.end(),
                            [](auto* c) { return dynamic_cast<ZoomableComponent*>(c) != nullptr; }),
              1);
    EXPECT_EQ(sub->GetController(), &browser->subtypes);
    ASSERT_EQ(sub->GetItemCount(), 2u) << "filled with the type's subtypes";
    EXPECT_EQ(sub->GetItem(1)->GetText(), "Hard");
}

// A type item needs its title for a subtypes list; a list without a controller, or with one that
// belongs to no browser, still makes the subtypes lists but leaves them unbound and empty.
TEST_F(SmartListsTest, SubtypesListsNeedATitleAndABrowserToBeBound)
{
    const std::string titled =
        "elem-by-row=\"2\" item-h=\"50\" display-title-out-of-element=\"true\" title-bounds=\"0,0,80,20\" "
        "border-color-active=\"#FF445566\"";
    enum Binding
    {
        kNone,
        kOwnerless,
        kBrowser
    };
    const struct
    {
        const char* label;
        std::string attributes;
        Binding binding;
        bool made;
    } cases[] = {
        {"a list without a controller", titled, kNone, true},
        {"a controller without a browser", titled, kOwnerless, true},
        {"an item without a title", "elem-by-row=\"2\" item-h=\"50\"", kBrowser, false}, // bound: last
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        browser->types.items = {"Keys", "Bass"};
        browser->types.matching = {"Keys", "Bass"};
        browser->subtypes.subtypesByType = {{"Keys", {"Soft"}}, {"Bass", {"Sub"}}};
        // Emptied in each round, so that the check at its end speaks about this round's lists
        // alone.
        browser->subtypes.typeViews.clear();
        SmartFilledController ownerless;
        if (c.binding == kBrowser)
        {
            BuildBound(c.attributes, "", "smartfilledtypes");
        }
        else
        {
            // Declares the types list without binding the panel. Its attributes include item-h,
            // which BuildBound would otherwise take care of.
            ASSERT_EQ(Build("<smartfilledtypes title=\"List Types Filter\" x=\"0\" y=\"0\" w=\"400\" h=\"20\" "
                            "not-matching=\"show\" " +
                            c.attributes + "/>"),
                      "");
        }
        auto& list = Find<SmartFilledTypes>("List Types Filter");
        if (c.binding == kOwnerless)
        {
            list.SetController(&ownerless);
        }
        // Set before the fill and the update, so that the subtypes lists made there can take over
        // the colour.
        list.SetTextColour(juce::Colour(0xFF112233));
        // Filled by hand, since in the first two rounds no binding brings the items into the list.
        list.FillWithNames({"Keys", "Bass"}, false, true);
        list.UpdateElement(0);
        list.UpdateChildrenBounds();
        for (std::size_t i = 0; i < 2; ++i)
        {
            EditableButton& item = *list.GetItem(i);
            SmartFilledComponent* sub = list.GetSubtypesList(item);
            EXPECT_EQ(sub != nullptr, c.made) << item.GetText();
            EXPECT_EQ(list.GetSubtypesPanel(item) != nullptr, c.made) << item.GetText();
            if (sub == nullptr)
            {
                continue;
            }
            // Also holds for the list with a controller of its own: the subtypes controller is
            // reached through the browser, and that controller belongs to none.
            EXPECT_EQ(sub->GetController(), nullptr) << item.GetText();
            EXPECT_EQ(sub->GetItemCount(), 0u) << "nothing fills an unbound list";
            EXPECT_EQ(sub->Text().GetTextColour(), juce::Colour(0xFF112233)) << "the types list's text colour";
            EXPECT_EQ(sub->GetInfo().mBorderActiveColour, 0xFF445566u) << "and its border-color-active";
        }
        EXPECT_TRUE(browser->subtypes.typeViews.empty()) << "the subtypes controller holds no list";
        if (c.binding == kOwnerless)
        {
            // The list outlives this round, as it stays in the GUI until the next build or
            // TearDown, whereas `ownerless` ends with the loop body. Unsetting it keeps the list
            // from pointing to a destroyed controller.
            list.SetController(nullptr);
        }
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
