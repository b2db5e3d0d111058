// Combo boxes through the real builder: the index maps of the display order, the exclusions and
// the sub-menus, the popup's entries, what a choice writes (one gesture, nothing outside the
// items), the shown text and the texts of the bad attributes.

#include "jucecorvanelib/src/DeclarativeUI/IMidiAssignmentLookup.h"
#include "jucecorvanelib/src/DeclarativeUI/MidiAssignable.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/combobox/Combobox.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/common/CException.h"
#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/graphics/AFont.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// The recording controller does not push changes into the box by itself in these tests, so a test
// that needs the box's current entry calls UpdateViewFromModel with this id first.
constexpr std::int32_t kRecordedId = 4; // a recording controller with four items: its calls are journaled
// Build sets this id's count to two before loading the markup. The additional-param role depends
// on that count: with three items the same markup is refused, as the test with parameter 6 shows.
constexpr std::int32_t kTwoStateId = 5;  // a recording controller with two items

// One selectable popup line in a form that compares by value, so a whole menu can be checked with
// one EXPECT_EQ. For an entry of the main parameter the id is its display position plus one, not
// its item number: with the order 3_1-2, id 1 is item3.
struct Entry
{
    int id;
    std::string text;
    bool enabled;
    bool ticked;
    bool operator==(const Entry&) const = default;
};

// Flattens a popup into the lines a user can choose, in menu order. Section headers and separators
// are left out, so a test about those has to walk the menu itself.
std::vector<Entry> Entries(const juce::PopupMenu& menu)
{
    std::vector<Entry> entries;
    // The second argument makes the walk enter sub-menus. Without it, entries that live in a
    // submenu element would be missing and the checks on the last entry would look at the main
    // list.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        // JUCE keeps id 0 for lines that give no result, such as headers, separators and the
        // parent line of a sub-menu.
        if (item.itemID != 0)
            entries.push_back({item.itemID, item.text.toStdString(), item.isEnabled, item.isTicked});
    }
    return entries;
}

// Builds each combo box from markup through the widget builder, with a table of fake parameters
// behind it. A test either sets the table and looks at the box, or acts on the box and looks at
// the table or the journal. Members are destroyed in reverse order, so JUCE stays initialised
// until the components are gone.
class ComboboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot.setSize(400, 200);
        mBuilder = std::make_unique<WidgetTestBuilder>(&mRoot);
        mBuilder->mParameters.mRecordGestures = true;
    }
    void TearDown() override
    {
        // The shower is set through a static call and so outlasts the test, while the lambdas
        // installed by the tests capture local variables by reference. Clearing it keeps a later
        // press from calling into a finished test.
        MenuRunner::SetShower({});
        // The components go before the builder, because the box reads its values from parameter
        // tables that the builder owns.
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }
    /// Builds one combo box with `attributes` (and `children`); null, with the error, on failure.
    Combobox* Build(const std::string& attributes, const std::string& children = "")
    {
        // Every call deletes the box of the previous one, so a pointer from an earlier Build must
        // not be used afterwards. The children go first, while the builder they were made with
        // still exists.
        mRoot.DeleteAllChildren();
        mBuilder = std::make_unique<WidgetTestBuilder>(&mRoot);
        mBuilder->mParameters.mRecordGestures = true;
        // Item counts are checked while the markup loads, so they have to be in place before
        // BuildText.
        mBuilder->mParameters.mItemCounts[kTwoStateId] = 2;
        // The hook runs after the fixture's own settings and can therefore override them. It stays
        // set for later calls to Build until the test clears it.
        if (mPrepare)
            mPrepare(*mBuilder);
        const bool built = mBuilder->BuildText(
            R"(<rootnode><components x="0" y="0" w="400" h="200"><combobox title="C" x="10" y="10" w="120" h="24" )" +
            attributes + ">" + children + "</combobox></components></rootnode>");
        // The error is kept for successful builds too, so that a failed assertion can print it.
        // The pointer returned is also null when the component found under the title is not a
        // Combobox.
        mError = mBuilder->GetLastError();
        return built ? dynamic_cast<Combobox*>(mBuilder->FindComponent("C")) : nullptr;
    }
    // The icon items are destroyed when this returns, so the menu is good for reading ids, texts
    // and flags. A test that sizes or draws the entries' components calls BuildMenu itself and
    // keeps the vector alive beside the menu.
    juce::PopupMenu Menu(Combobox& box)
    {
        std::vector<std::unique_ptr<ComboboxIconItem>> icons;
        return box.BuildMenu(icons);
    }
    // A change made through the table reaches the box at once, with its signals. Writing mValue of
    // the row directly does not, which the tests use to set a value and then trigger or withhold
    // the update themselves.
    void SetValue(float value) { mBuilder->mTable.SetValue(kFakeDiscreteId, value); }
    float Value() { return mBuilder->mTable.Find(kFakeDiscreteId)->mValue; }

    // Declared first so that it is constructed before the components and destroyed after them.
    juce::ScopedJuceInitialiser_GUI mJuce;
    SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
    std::string mError;
    /// Runs on every new builder before its GUI is built.
    std::function<void(WidgetTestBuilder&)> mPrepare;
};

} // namespace

TEST_F(ComboboxTest, TheDisplayOrderMapsItemsToPositions)
{
    struct Case
    {
        const char* order;
        // The box's own vector is as long as the parameter's item count and holds -1 past the
        // positions in use, so the test compares this many elements and takes the count from
        // GetDisplayCount.
        std::vector<std::int32_t> displayToParam; // the positions in use
        std::vector<std::int32_t> paramToDisplay;
    };
    // Underscores separate parts and a dash is an inclusive range. 3_1-2 puts item 3 at position
    // 0, then items 1 and 2 at positions 1 and 2, and leaves item 0 at -1. The descending range
    // 2-0 is empty. In 0-1_0-1 each item is shown twice and the later position wins, so item 0
    // maps to 2 and item 1 to 3.
    const std::vector<Case> cases = {
        {"3_1-2", {3, 1, 2}, {-1, 1, 2, 0}},
        {"2-0", {}, {-1, -1, -1, -1}},
        {"0-1_0-1", {0, 1, 0, 1}, {2, 3, -1, -1}},
    };
    for (const Case& c : cases)
    {
        Combobox* box = Build(std::string("param=\"101\" header=\"0\" display-order=\"") + c.order + "\"");
        ASSERT_NE(box, nullptr) << mError;
        ASSERT_EQ(box->GetDisplayCount(), static_cast<int>(c.displayToParam.size())) << c.order;
        for (std::size_t d = 0; d < c.displayToParam.size(); ++d)
            EXPECT_EQ(box->GetDisplayToParam()[d], c.displayToParam[d]) << c.order << " position " << d;
        EXPECT_EQ(box->GetParamToDisplay(), c.paramToDisplay) << c.order;
    }

    // Item 0 is not shown by 3_1-2: no position, nothing ticked, its own text still shown.
    Combobox* box = Build("param=\"101\" header=\"0\" display-order=\"3_1-2\"");
    ASSERT_NE(box, nullptr) << mError;
    // The parameter starts at item 0, which this order leaves out. The display position is then
    // -1, while the closed box still takes its text from the parameter's item.
    EXPECT_EQ(box->GetDisplayValue(), -1);
    EXPECT_EQ(Entries(Menu(*box)), (std::vector<Entry>{{1, "item3", true, false}, {2, "item1", true, false},
                                                       {3, "item2", true, false}}));
    EXPECT_EQ(box->GetText(), "item0");
}

TEST_F(ComboboxTest, ExclusionsSubMenusAndDisabledItemsShapeThePopup)
{
    // Excluded items close up the positions. Without item1 the items 0, 2 and 3 sit at positions
    // 0, 1 and 2 and get the ids 1, 2 and 3.
    Combobox* box = Build("param=\"101\" header=\"0\" exclude-elements=\"item1\"");
    ASSERT_NE(box, nullptr) << mError;
    EXPECT_EQ(Entries(Menu(*box)),
              (std::vector<Entry>{{1, "item0", true, true}, {2, "item2", true, false}, {3, "item3", true, false}}));
    // Id 2 is position 1, which holds item 2. An item is written as its number divided by the item
    // count minus one, here 2/3.
    box->ApplyMenuChoice(2);
    EXPECT_FLOAT_EQ(Value(), 2.0f / 3.0f) << "item 2 of four";

    // Sub-menu entries continue the numbering of the main list: three main positions take the ids
    // 1 to 3, so item 3 in the sub-menu is position 3 with id 4, and choosing it writes 3/3.
    box = Build("param=\"101\" header=\"0\" display-order=\"0_1_2\"", R"(<submenu title="More" display-order="3"/>)");
    ASSERT_NE(box, nullptr) << mError;
    EXPECT_EQ(box->GetMainCount(), 3u);
    ASSERT_EQ(box->GetSubMenus().size(), 1u);
    EXPECT_EQ(box->GetSubMenus()[0].mEntries, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(Entries(Menu(*box)).back(), (Entry{4, "item3", true, false}));
    box->ApplyMenuChoice(4);
    EXPECT_FLOAT_EQ(Value(), 1.0f);
    // Without a display-order the main list already holds all four items, and a sub-menu that
    // names one of them again makes the build fail.
    EXPECT_EQ(Build("param=\"101\"", R"(<submenu title="More" display-order="3"/>)"), nullptr);
    EXPECT_NE(mError.find("display-order 3 attribute on component C out of order for indexParam 4"), std::string::npos)
        << mError;

    // The disabled flag belongs to the item and not to its place. Item 1 moves to position 0 and
    // takes the flag with it, while item 0, the current one, sits at position 1.
    box = Build("param=\"101\" header=\"0\" display-order=\"1_0_2\" disable-elements=\"item1\"");
    ASSERT_NE(box, nullptr) << mError;
    const std::vector<Entry> entries = Entries(Menu(*box));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_FALSE(entries[0].enabled) << "item1, now at the first position";
    EXPECT_TRUE(entries[1].enabled && entries[1].ticked) << "the current item is never greyed out";
    EXPECT_TRUE(entries[2].enabled);
}

TEST_F(ComboboxTest, ModelValuesMapToItemsAndBadValuesAreLogged)
{
    Combobox* box = Build("param=\"101\"");
    ASSERT_NE(box, nullptr) << mError;
    struct Case
    {
        float value;
        const char* text;
        const char* log;
    };
    // The value times 3 is rounded to the nearest item: 0.5 gives 1.5 and so item 2. Values above
    // 1 end at item 3, values below 0 at item 0. A NaN is handled like a negative value, with the
    // same message, so it does not reach the index calculation.
    const Case cases[] = {
        {1.0f, "item3", nullptr},
        {1.5f, "item3", "Combobox updated to a > 1 value"},
        {0.5f, "item2", nullptr},
        {-0.2f, "item0", "Combobox updated to a negative value"},
        {std::numeric_limits<float>::quiet_NaN(), "item0", "Combobox updated to a negative value"},
    };
    for (const Case& c : cases)
    {
        // A valid value is set before the capture starts, so that nothing this update might log
        // counts towards the case.
        SetValue(0.75f);
        LogCapture log({"gui"});
        // Written straight into the row, so that the explicit UpdateViewFromModel below is the one
        // update that sees the value and logs about it.
        mBuilder->mTable.Find(kFakeDiscreteId)->mValue = c.value;
        box->UpdateViewFromModel(kFakeDiscreteId);
        // No display order is set, so position and item number are the same here. The case's text
        // serves as a key for the expected number.
        EXPECT_EQ(box->GetDisplayValue(), std::string(c.text) == "item3" ? 3 : std::string(c.text) == "item2" ? 2 : 0);
        if (c.log != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.log)) << c.value;
            EXPECT_TRUE(log.Contains("\n[LOG] ## getName() = C\n[LOG] ## param_value = ")) << c.value;
        }
        else
        {
            // A value inside the range must leave the channel silent, not just free of the two
            // messages.
            EXPECT_EQ(log.LineCount(), 0u) << c.value;
        }
    }
}

TEST_F(ComboboxTest, TheShownTextIsCutReplacedOrRenamed)
{
    Combobox* box = Build("param=\"101\" nb-char-max=\"3\"");
    ASSERT_NE(box, nullptr) << mError;
    EXPECT_EQ(box->GetText(), "ite");

    // The limit of three characters applies to the item's text and not to default-text: the box
    // shows all four letters of Pick, while TextChanged carries the cut item text.
    box = Build("param=\"101\" nb-char-max=\"3\" default-text=\"Pick\"");
    ASSERT_NE(box, nullptr) << mError;
    std::vector<std::string> changes;
    const auto connection =
        test::ListenTo<void(const std::string&)>(*box, "TextChanged", [&](const std::string& t) { changes.push_back(t); });
    // 0.25 times 3 is 0.75, which rounds to item 1. Its text item1 is cut to ite before it is
    // signalled.
    SetValue(0.25f);
    EXPECT_EQ(box->GetText(), "Pick");
    EXPECT_EQ(changes, (std::vector<std::string>{"ite"}));

    // An item text changes the popup and the closed view; a renamed entry wins in the closed view.
    box = Build("param=\"101\" header=\"0\"");
    ASSERT_NE(box, nullptr) << mError;
    SetValue(0.5f);
    // The override is stored per item number. Item 2 is also the current one at 0.5, so the closed
    // box changes together with the popup entry.
    CallSlot<void(const std::string&, int)>(*box, "SetItemText", std::string("Two"), 2);
    EXPECT_EQ(box->GetText(), "Two");
    EXPECT_EQ(Entries(Menu(*box))[2].text, "Two");
    {
        LogCapture log({"gui"});
        // Pairs are separated by semicolons and each holds the item's text, a comma and the
        // replacement. Item 2 is still found as item2 although it now reads Two. A part without a
        // comma and an unknown text are logged and skipped, and the valid pair still applies; in
        // the renamed-elements attribute the same mistakes fail the build.
        CallSlot<void(const std::string&)>(*box, "AddRenamedElements", std::string("item2,Second;item1;Z,Zed"));
        EXPECT_TRUE(log.Contains("received a badly formatted replacement text: item1"));
        EXPECT_TRUE(log.Contains("received a non valid replacement text: Z"));
    }
    EXPECT_EQ(box->GetText(), "Second");
    EXPECT_EQ(Entries(Menu(*box))[2].text, "Two") << "the popup keeps the item text";
}

// Uses the recording controller because its journal shows the order of the begin, set and end
// calls, which the value table cannot tell.
TEST_F(ComboboxTest, AChoiceIsOneGestureAndChoicesOutsideTheItemsAreIgnored)
{
    Combobox* box = Build("param=\"4\"");
    ASSERT_NE(box, nullptr) << mError;
    std::vector<int> clicks;
    const auto connection = test::ListenTo<void(int)>(*box, "ClickOnItem", [&](int i) { clicks.push_back(i); });
    auto& journal = mBuilder->mParameters.mJournal;

    journal.clear();
    box->ApplyMenuChoice(3);
    // Id 3 is item 2 of four, hence 0.666667. The write has to lie between begin and end so that a
    // host sees the choice as one user gesture.
    EXPECT_EQ(journal, (std::vector<std::string>{"begin 4", "set 4 0.666667 notify", "end 4"}));
    EXPECT_EQ(clicks, (std::vector<int>{2}));

    journal.clear();
    // Switching by index writes the value without opening a gesture and without sending
    // ClickOnItem. It takes an item number, not a menu id, so 3 is the last of the four items.
    box->SwitchToIdx(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"set 4 1.000000 notify"}));

    // The current choice again writes nothing without force-notify, but still clicks.
    journal.clear();
    // Brings the box in step with the controller, so that the display value plus one is really the
    // id of the current entry.
    box->UpdateViewFromModel(kRecordedId);
    box->ApplyMenuChoice(box->GetDisplayValue() + 1);
    EXPECT_TRUE(journal.empty()) << journal.size();
    // The two clicks are the choice of id 3 and the repeated choice just made. The switch in
    // between added none.
    EXPECT_EQ(clicks.size(), 2u);
    box->SetForceNotify(true);
    box->ApplyMenuChoice(box->GetDisplayValue() + 1);
    EXPECT_EQ(journal.size(), 3u) << "force-notify writes the same value";

    journal.clear();
    LogCapture log({"gui"});
    // The item numbers run from 0 to 3, so 4 is the first one past the end. The menu ids run from
    // 1 to 4, so 9 names no position. All three calls must return before a gesture is opened.
    box->SwitchToIdx(4);
    box->SwitchToIdx(-1);
    box->ApplyMenuChoice(9);
    EXPECT_TRUE(journal.empty()) << "no write outside the items";
    EXPECT_TRUE(log.Contains("ignores item 4 of 4 items"));
    EXPECT_TRUE(log.Contains("ignores the menu choice 9 of 4 positions"));
}

TEST_F(ComboboxTest, AClickOpensTheMenuUnlessMidiLearnTakesItAndTheClickFlagKeepsIt)
{
    Combobox* box = Build("param=\"101\"");
    ASSERT_NE(box, nullptr) << mError;
    int shown = 0;
    // Stands in for the real popup and answers straight away, so the choice has been applied by
    // the time mouseDown returns and the value can be checked on the next line.
    MenuRunner::SetShower([&](const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void(int)> done) {
        ++shown;
        done(3);
    });
    const auto press = juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {5, 5},
                                        juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0, box, box,
                                        juce::Time(), {5, 5}, juce::Time(), 1, false);
    box->mouseDown(press);
    EXPECT_EQ(shown, 1);
    EXPECT_FLOAT_EQ(Value(), 2.0f / 3.0f) << "the chosen id 3 is item 2";

    // MIDI learn gets the press before the menu does. If it takes the press, the menu stays
    // closed, or one click would both pick a parameter to learn and change its value.
    mBuilder->mTable.mLearnTakesClicks = true;
    box->mouseDown(press);
    EXPECT_EQ(shown, 1) << "a click that MIDI learn consumed opens nothing";

    mBuilder->mTable.mClickFlag = false;
    box->mouseDown(press);
    EXPECT_EQ(shown, 2) << "without the click flag a consumed click still opens the menu";

    mBuilder->mTable.mLearnTakesClicks = false;
    // The messages about a missing controller go to the parameters channel. The capture starts
    // before the box is disabled, so it also proves that a press on a disabled box logs nothing.
    LogCapture log({"parameters"});
    box->setEnabled(false);
    box->mouseDown(press);
    EXPECT_EQ(shown, 2) << "disabled";
    EXPECT_EQ(log.LineCount(), 0u) << "a disabled box over a bound parameter is no error";
    box->setEnabled(true);
    // Removes the row behind parameter 101, which leaves the box without a valid controller. The
    // box is enabled again beforehand, because a disabled one returns without reporting anything.
    mBuilder->mTable.mRows.erase(kFakeDiscreteId);
    box->mouseDown(press);
    EXPECT_EQ(shown, 2) << "an unbound controller opens nothing";
    EXPECT_TRUE(log.Contains("invalid controller for param 101"));
}

TEST_F(ComboboxTest, BadAttributesGiveTheirTexts)
{
    struct Case
    {
        const char* attributes;
        const char* error;
        const char* thrower; // the operation the location names
    };
    // The rows pair a refusal with the method that raises it. The last one shows that
    // display-drop-down=0 is enough for the drop-down attributes to be read and checked against
    // each other: what counts is that the attribute is present, not that it is on.
    const Case cases[] = {
        {"param=\"101\" display-order=\"0\" exclude-elements=\"item1\"",
         "C: display-order and exclude-elements are not compatible", "Combobox::SetComboboxAttributes"},
        {"param=\"101\" display-order=\"03-5\"", "display-order 03-5 attribute on component C not well formed",
         "Combobox::SetDisplayOrder"},
        {"param=\"101\" display-order=\"0_1_2_3_0\"",
         "display-order 0_1_2_3_0 attribute on component C not well formed (idxVstX_idxVstY_...)",
         "Combobox::SetDisplayOrder"},
        {"param=\"101\" renamed-elements=\"item1\"", "C: renamed-elements badly formatted",
         "Combobox::SetComboboxAttributes"},
        {"param=\"101\" renamed-elements=\"Q,R\"", "C: renamed-elements: 'Q' not found in text array.",
         "Combobox::SetComboboxAttributes"},
        {"param=\"101\" exclude-elements=\"Q\"", "C: exclude-elements: 'Q' not found in text array.",
         "Combobox::SetExcludedElements"},
        {"param=\"101\" disable-elements=\"Q\"", "C: disable-elements: 'Q' not found in text array.",
         "Combobox::SetDisabledElements"},
        {"param=\"101\" display-drop-down=\"0\" responsive-drop-down=\"1\" dropdown-icon-offset-x=\"2\"",
         "Incompatible attributes ('dropdown-icon-offset-x' and 'responsive-drop-down') on component C",
         "ComboboxView::SetUpDropDown"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Build(c.attributes), nullptr) << c.attributes;
        EXPECT_NE(mError.find(c.error), std::string::npos) << c.attributes << "\n" << mError;
        // The location tells callers which reader refused the attribute, so moving a check into
        // another method changes the expected thrower.
        ExpectLocatedText(mBuilder->GetLastErrorMessage(), c.error,
                          std::string("Corvane::JuceCorvaneLib::") + c.thrower, 0);
    }
    // A sub-menu's failures name the sub-menu's reader.
    EXPECT_EQ(Build("param=\"101\"", R"(<submenu title="More" display-order="3"/>)"), nullptr);
    // Sub-menus repeat the wording used for the main list's order, so the location is what tells
    // the two apart.
    ExpectLocatedText(mBuilder->GetLastErrorMessage(),
                      "display-order 3 attribute on component C out of order for indexParam 4",
                      "Corvane::JuceCorvaneLib::Combobox::AddSubMenu", 0);
    EXPECT_EQ(Build("param=\"101\" display-order=\"0\"", R"(<submenu title="More" display-order="03-5"/>)"), nullptr);
    ExpectLocatedText(mBuilder->GetLastErrorMessage(), "display-order 03-5 attribute on component C not well formed",
                      "Corvane::JuceCorvaneLib::Combobox::AddSubMenu", 0);
    EXPECT_NE(Build("param=\"101\" responsive-drop-down=\"1\" dropdown-icon-offset-x=\"2\""), nullptr)
        << "without display-drop-down neither is read";
    // Parameter 100 has no item list, so there is nothing a combo box could offer.
    EXPECT_EQ(Build("param=\"100\""), nullptr) << "a parameter without items";
}

namespace
{

/// Whether `area` of `image` holds a pixel close to `colour`.
bool HasColour(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    // getRight and getBottom lie one past the last pixel, so the loops stop before them.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const juce::Colour pixel = image.getPixelAt(x, y);
            // Each channel may differ by up to 39, which accepts the softened edges of drawn text.
            // The byte-sized channels are widened to int before the subtraction, so a negative
            // difference reaches abs correctly. Alpha is not compared.
            if (std::abs(pixel.getRed() - colour.getRed()) < 40 && std::abs(pixel.getGreen() - colour.getGreen()) < 40 &&
                std::abs(pixel.getBlue() - colour.getBlue()) < 40)
                return true;
        }
    return false;
}

} // namespace

TEST_F(ComboboxTest, TheDropDownGlyphSitsAtTheRightEndInItsColourAndTheTextMakesRoom)
{
    // A glyph every font has, so that its pixels can be checked.
    Combobox* box = Build("param=\"101\" bg-color=\"#FF000000\" text-color=\"#FFFFFFFF\" display-drop-down=\"1\" "
                          "custom-dropdown-icon=\"V\" drop-down-size=\"16\" drop-down-color=\"#FFFF0000\"");
    ASSERT_NE(box, nullptr) << mError;
    const juce::Rectangle<int> glyph = box->GetDropDownArea();
    EXPECT_EQ(glyph.getRight(), box->getWidth()) << "at the right end, no offset";
    // The box is 120 wide and the glyph takes 16, so the text has to end at 104 or before.
    EXPECT_LE(box->Text().GetBounds().getRight(), static_cast<float>(box->getWidth() - 16))
        << "the text leaves the glyph's room";
    const juce::Image image = box->createComponentSnapshot(box->getLocalBounds());
    KeepWidgetSnapshot(image, "combobox_dropdown");
    EXPECT_TRUE(HasColour(image, glyph, juce::Colour(0xFFFF0000u))) << "the glyph in the drop-down colour";
    // Everything to the left of the glyph must be free of its colour, which proves that the area
    // reported and the place drawn agree.
    EXPECT_FALSE(HasColour(image, {0, 0, glyph.getX(), box->getHeight()}, juce::Colour(0xFFFF0000u)));

    box = Build("param=\"101\" display-drop-down=\"1\" drop-down-on-left=\"1\" drop-down-size=\"16\" "
                "dropdown-icon-offset-x=\"3\"");
    ASSERT_NE(box, nullptr) << mError;
    EXPECT_EQ(box->GetDropDownArea().getX(), 3) << "on the left, after its offset";
}

TEST_F(ComboboxTest, TheTextAreaComesFromTheLayoutsBoundsEveryTimeItIsLaidOut)
{
    // Room for the glyph: reserve = offset 3 + size 16.
    // The text declares no bounds of its own, so the layout gives it the whole box.
    constexpr float kReserve = 19.0f;
    Combobox* box = nullptr;
    // With the glyph on the right the text runs from 0 to 101 in the box of width 120; on the left
    // it runs from 19 to 120.
    for (const bool onLeft : {false, true})
    {
        SCOPED_TRACE(onLeft ? "glyph on the left" : "glyph on the right");
        box = Build(std::string("param=\"101\" display-drop-down=\"1\" drop-down-size=\"16\" "
                                "dropdown-icon-offset-x=\"3\" drop-down-on-left=\"") +
                    (onLeft ? "1" : "0") + "\"");
        ASSERT_NE(box, nullptr) << mError;
        // Captures the box pointer by reference, so it checks the box built in the current round
        // and its size at the time of the call.
        const auto expectArea = [&](const char* when) {
            SCOPED_TRACE(when);
            const float width = static_cast<float>(box->getWidth());
            const juce::Rectangle<float> text = box->Text().GetBounds();
            EXPECT_NEAR(text.getX(), onLeft ? kReserve : 0.0f, 0.01f);
            EXPECT_NEAR(text.getRight(), onLeft ? width : width - kReserve, 0.01f);
            EXPECT_NEAR(text.getY(), 0.0f, 0.01f);
            EXPECT_NEAR(text.getHeight(), static_cast<float>(box->getHeight()), 0.01f);
        };
        expectArea("after the build");
        std::string text = "item1";
        // Two changes in a row reveal a reserve taken from the previous text area instead of the
        // layout's: the right edge would go from 101 to 82 and then to 63.
        box->SetDisplayedText(text);
        box->SetDisplayedText(text);
        expectArea("after two text changes");
        // The last size is the original one, so an error that adds up from one layout to the next
        // shows as a difference from the first check.
        for (const auto& [width, height] : {std::pair{121, 24}, std::pair{122, 30}, std::pair{120, 24}})
        {
            box->setSize(width, height);
            expectArea(("after a resize to " + std::to_string(width) + "x" + std::to_string(height)).c_str());
        }
    }
}

TEST_F(ComboboxTest, IconItemsCarryTheComboboxLookAndTheCurrentOneTheActiveBackground)
{
    Combobox* box = Build("param=\"101\" header=\"0\" uses-icon=\"1\" bg-active-color=\"#FF00FF00\" "
                          "text-color=\"#FFFFFFFF\" item-height=\"30\"");
    ASSERT_NE(box, nullptr) << mError;
    // 0.5 is item 2, at position 2 without a display order. It is therefore icons[2] in the vector
    // and id 3 in the menu.
    SetValue(0.5f);
    std::vector<std::unique_ptr<ComboboxIconItem>> icons;
    const juce::PopupMenu menu = box->BuildMenu(icons);
    ASSERT_EQ(icons.size(), 4u);
    EXPECT_EQ(icons[2]->GetText(), "item2");
    EXPECT_EQ(icons[2]->Background().GetColour(), juce::Colour(0xFF00FF00u)) << "the current entry";
    EXPECT_NE(icons[1]->Background().GetColour(), juce::Colour(0xFF00FF00u));

    // Drawn as the menu lays the entries out (its wrapper sets their bounds, not a layout).
    juce::PopupMenu::Item* item = nullptr;
    // The pointer refers to the item stored inside the menu, so the menu has to stay alive while
    // it is used.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().itemID == 3)
            item = &it.getItem();
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->customComponent, nullptr);
    // The menu entry holds a wrapper around the icon item. Sizing the wrapper must pass its bounds
    // on to the icon item, which the next assertion checks before anything is drawn.
    item->customComponent->setSize(box->getWidth(), 24);
    ASSERT_EQ(icons[2]->getBounds(), juce::Rectangle<int>(0, 0, box->getWidth(), 24));
    const juce::Image current = icons[2]->createComponentSnapshot(icons[2]->getLocalBounds());
    KeepWidgetSnapshot(current, "combobox_icon_item");
    const juce::Rectangle<int> whole = current.getBounds();
    // Pixels near two opposite corners show that the background fills the whole entry and not just
    // the area behind the text.
    EXPECT_EQ(current.getPixelAt(2, 2), juce::Colour(0xFF00FF00u)) << "the active background covers the entry";
    EXPECT_EQ(current.getPixelAt(whole.getRight() - 3, whole.getBottom() - 3), juce::Colour(0xFF00FF00u));
    const juce::Colour white(0xFFFFFFFFu);
    // The middle half of the entry must contain text pixels and the first quarter, checked below,
    // none. Together they show that the text is centred.
    EXPECT_TRUE(HasColour(current, whole.withSizeKeepingCentre(whole.getWidth() / 2, whole.getHeight()), white))
        << "the item's text in the text colour, centred over the background";
    EXPECT_FALSE(HasColour(current, whole.withWidth(whole.getWidth() / 4), white));
    // Reset so that a failed search for the second entry is noticed instead of reusing the first.
    item = nullptr;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().itemID == 2)
            item = &it.getItem();
    ASSERT_NE(item, nullptr);
    item->customComponent->setSize(box->getWidth(), 24);
    const juce::Image other = icons[1]->createComponentSnapshot(icons[1]->getLocalBounds());
    EXPECT_FALSE(HasColour(other, other.getBounds(), juce::Colour(0xFF00FF00u)));
    EXPECT_TRUE(HasColour(other, other.getBounds(), white)) << "another item's text";
}

namespace
{

// A left press with a single click at (5, 5), with the box as both the target and the origin of
// the event. The tests call the handlers directly, so no window is needed.
juce::MouseEvent Press(Combobox& box)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {5, 5},
                            juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0, &box, &box, juce::Time(), {5, 5},
                            juce::Time(), 1, false);
}

struct ClickCounter : ISmartComponentListener
{
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override { ++clicks; }
    int clicks = 0;
};

} // namespace

TEST_F(ComboboxTest, ListenersHearTheClickAtThePressBeforeThePopupOpens)
{
    Combobox* box = Build("param=\"101\"");
    ASSERT_NE(box, nullptr) << mError;
    ClickCounter counter;
    box->AddListener(&counter);
    // Starts at -1 so that a popup that was never shown is not mistaken for one shown before the
    // click was counted.
    int clicksWhenShown = -1;
    MenuRunner::SetShower([&](const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void(int)> done) {
        clicksWhenShown = counter.clicks;
        // JUCE reports 0 when a menu is dismissed without a choice, so no value is written.
        done(0);
    });
    box->mouseDown(Press(*box));
    box->mouseUp(Press(*box));
    EXPECT_EQ(clicksWhenShown, 1) << "the click comes with the press";
    EXPECT_EQ(counter.clicks, 1) << "and not again at the release";
    // The counter is a local variable and the box outlives it until the fixture is torn down, so
    // it must be taken off the list first.
    box->RemoveListener(&counter);
}

TEST_F(ComboboxTest, NumbersThatDoNotReadGiveTheConversionTexts)
{
    struct Case
    {
        const char* order;
        const char* submenuOrder; // with a main order of 0_1_2; null: no sub-menu
        const char* error;
    };
    // The texts are those of the string to integer conversion. An empty part, as before the dash
    // in -3, counts as an invalid argument, and 99999999999 does not fit into a 32-bit int, which
    // ends at 2147483647. The last two rows reach the same conversion through a sub-menu.
    const Case cases[] = {
        {"a-2", nullptr, "invalid stoi argument"},
        {"-3", nullptr, "invalid stoi argument"}, // nothing before its "-"
        {"1_x", nullptr, "invalid stoi argument"},
        {"99999999999", nullptr, "stoi argument out of range"},
        {"0_1_2", "q", "invalid stoi argument"},
        {"0_1_2", "1-99999999999", "stoi argument out of range"},
    };
    for (const Case& c : cases)
    {
        const std::string submenu =
            c.submenuOrder == nullptr ? "" : std::string(R"(<submenu title="More" display-order=")") + c.submenuOrder + "\"/>";
        EXPECT_EQ(Build(std::string("param=\"101\" display-order=\"") + c.order + "\"", submenu), nullptr) << c.order;
        EXPECT_NE(mError.find(c.error), std::string::npos) << c.order << " " << submenu << "\n" << mError;
    }
}

TEST_F(ComboboxTest, TheAttributeTableReachesThePopupSettings)
{
    Combobox* box = Build("param=\"101\"");
    ASSERT_NE(box, nullptr) << mError;
    EXPECT_EQ(box->GetAttributesDescription().GetName(), "combobox");
    EXPECT_NO_THROW(box->GetAttributesDescription().GetAttributeInfo("tooltip")) << "the common entries stay";

    // Each entry's default, then a written value read back.
    EXPECT_TRUE(GetAttribute(*box, "header").ToBool());
    EXPECT_TRUE(GetAttribute(*box, "show-popup").ToBool());
    EXPECT_FALSE(GetAttribute(*box, "uses-icon").ToBool());
    EXPECT_EQ(GetAttribute(*box, "header-name").ToStringView(), "");
    EXPECT_EQ(GetAttribute(*box, "default-text").ToStringView(), "");
    EXPECT_EQ(GetAttribute(*box, "bg-active-color").ToColour(), juce::Colour(ComboboxView::kUnsetColour));
    EXPECT_EQ(static_cast<int>(GetAttribute(*box, "item-height")), -1);
    SetAttribute(*box, "uses-icon", AttributeValue(true));
    SetAttribute(*box, "bg-active-color", AttributeValue(juce::Colour(0xFF00FF00u)));
    SetAttribute(*box, "item-height", AttributeValue(int64_t{30}));
    EXPECT_TRUE(GetAttribute(*box, "uses-icon").ToBool());
    EXPECT_EQ(GetAttribute(*box, "bg-active-color").ToColour(), juce::Colour(0xFF00FF00u));
    EXPECT_EQ(static_cast<int>(GetAttribute(*box, "item-height")), 30);

    // What the popup and the closed box then do.
    SetAttribute(*box, "header-name", AttributeValue(std::string("Pick one")));
    SetAttribute(*box, "header", AttributeValue(false));
    EXPECT_EQ(Entries(Menu(*box)).size(), 4u);
    SetAttribute(*box, "header", AttributeValue(true));
    const juce::PopupMenu menu = Menu(*box);
    // The menu is walked by hand because the header has no id and Entries would drop it.
    juce::PopupMenu::MenuItemIterator it(menu);
    ASSERT_TRUE(it.next());
    EXPECT_TRUE(it.getItem().isSectionHeader);
    EXPECT_EQ(it.getItem().text, "Pick one");
    // Set after loading, the default text still takes over from the item text at the next change
    // of value.
    SetAttribute(*box, "default-text", AttributeValue(std::string("Mode")));
    SetValue(0.5f);
    EXPECT_EQ(box->GetText(), "Mode");
    int shown = 0;
    MenuRunner::SetShower([&](const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void(int)> done) {
        ++shown;
        done(0);
    });
    SetAttribute(*box, "show-popup", AttributeValue(false));
    box->mouseDown(Press(*box));
    EXPECT_EQ(shown, 0);
}

TEST_F(ComboboxTest, TheHoverTextColourIsReadWhenTheHoverTextHasTheNormalColour)
{
    Combobox* box = Build("param=\"101\" text-color=\"#FFFFFFFF\" text-color-hover=\"#FFFF0000\"");
    ASSERT_NE(box, nullptr) << mError;
    // The hover look has a text object of its own. The plain text must keep its white, so the two
    // colours are checked separately.
    EXPECT_EQ(box->HoverDrawable().Text().GetTextColour(), juce::Colour(0xFFFF0000u));
    EXPECT_EQ(box->Text().GetTextColour(), juce::Colour(0xFFFFFFFFu));
}

TEST_F(ComboboxTest, TheGlyphsPointSizeIsTheIconSize)
{
    // Four wide letters make the glyph wider than its size of 16. The reported area is as wide as
    // the larger of the two, so the width then depends on the font's real size.
    Combobox* box = Build("param=\"101\" display-drop-down=\"1\" custom-dropdown-icon=\"WWWW\" drop-down-size=\"16\"");
    ASSERT_NE(box, nullptr) << mError;
    juce::Font font = box->GetDropDownFont();
    const float factor = font.getTypefacePtr()->getHeightToPointsFactor();
    ASSERT_NE(factor, 1.0f) << "the font would not tell height from point size";
    // A typeface's factor turns height into points, so dividing by it gives the height whose point
    // size is 16. With a factor of 0.8, for example, the height would be 20.
    font.setHeight(16.0f / factor);
    const float width = font.getStringWidthFloat("WWWW");
    ASSERT_GT(width, 16.0f) << "wider than the icon size, so the glyph's own width counts";
    // The width is cut down to whole pixels, the same way as in the cast here.
    EXPECT_EQ(box->GetDropDownArea().getWidth(), static_cast<int>(width));
    EXPECT_EQ(box->GetDropDownArea().getRight(), box->getWidth());
}

TEST_F(ComboboxTest, TheDefaultDropDownFontIsTheShippedIconFont)
{
    // The resources the build ships, the icon font among them.
    const std::string previous = Resources::GetInstance().GetResourcesFolder();
    Resources::GetInstance().SetResourcesFolder(std::string(TESSARO_BINARY_DIR) + "/resources/");
    juce::Font icons;
    Combobox* box = nullptr;
    // An exception is swallowed here so that the shared resources folder is put back before any
    // check can leave the test. What went wrong shows afterwards, as a default font or a null box.
    try
    {
        icons = AFont::GetInstance().GetFont(Glyphs::kIconFontName);
        box = Build("param=\"101\" display-drop-down=\"1\"");
    }
    catch (const CException&)
    {
    }
    Resources::GetInstance().SetResourcesFolder(previous);
    // A typeface equal to JUCE's default means that the icon font could not be loaded. The test is
    // then skipped, since comparing the two names would prove nothing.
    if (icons.getTypefaceName() == juce::Font().getTypefaceName())
    {
        GTEST_SKIP() << "the icon font is not in the build's resources";
    }
    ASSERT_NE(box, nullptr) << mError;
    ASSERT_NE(icons.getTypefaceName(), juce::Font().getTypefaceName());
    EXPECT_EQ(box->GetDropDownFont().getTypefaceName(), icons.getTypefaceName());

    // The default glyph is the icon font's drop-down arrow, which has an outline there.
    const std::string& glyph = box->GetDropDownGlyph();
    EXPECT_EQ(glyph, Glyphs::GlyphText(Glyphs::kDropDown));
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    // Turns the text into the font's glyph numbers. Exactly one is expected, because the arrow is
    // a single character.
    icons.getGlyphPositions(juce::String::fromUTF8(glyph.c_str()), glyphs, offsets);
    ASSERT_EQ(glyphs.size(), 1);
    juce::Path outline;
    icons.getTypefacePtr()->getOutlineForGlyph(glyphs[0], outline);
    // A font can map a character to a glyph that draws nothing, so the outline itself is checked.
    EXPECT_FALSE(outline.isEmpty()) << "the glyph is missing from the icon font";
}

TEST_F(ComboboxTest, TheAdditionalParameterIsTheLastEntryAndFlipsWithoutNotifying)
{
    // The parameters come from child elements with roles instead of the param attribute. The main
    // one fills the list and the additional one adds a single on/off line below it.
    Combobox* box = Build("", R"(<multiple_params title="main-param" param="101"/>)"
                              R"(<multiple_params title="additional-param" param="5"/>)");
    ASSERT_NE(box, nullptr) << mError;
    ASSERT_TRUE(box->HasAdditionalParam());
    SetValue(1.0f / 3.0f);
    // Builds a new menu at each call, so the tick reflects the current value. The items are copied
    // out because the menu ends with the lambda, and taking the last two needs a menu of at least
    // two lines.
    const auto lastTwo = [&] {
        std::vector<juce::PopupMenu::Item> items;
        const juce::PopupMenu menu = Menu(*box);
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            items.push_back(it.getItem());
        return std::vector<juce::PopupMenu::Item>(items.end() - 2, items.end());
    };
    std::vector<juce::PopupMenu::Item> items = lastTwo();
    EXPECT_TRUE(items[0].isSeparator);
    // The main parameter's four entries use the ids 1 to 4, and the additional line carries the
    // next one.
    EXPECT_EQ(items[1].itemID, 5);
    EXPECT_EQ(items[1].text, "P5");
    EXPECT_FALSE(items[1].isTicked);

    auto& journal = mBuilder->mParameters.mJournal;
    journal.clear();
    box->ApplyMenuChoice(5);
    // A gesture as for the main parameter, but the set line lacks the word notify. The value
    // written is the opposite of the current state: 0 becomes 1 here, and the same choice further
    // down brings it back to 0.
    EXPECT_EQ(journal, (std::vector<std::string>{"begin 5", "set 5 1.000000", "end 5"}));
    EXPECT_FLOAT_EQ(Value(), 1.0f / 3.0f) << "the main parameter is left alone";
    EXPECT_TRUE(lastTwo()[1].isTicked) << "ticked above 0.5";
    journal.clear();
    box->ApplyMenuChoice(5);
    EXPECT_EQ(journal, (std::vector<std::string>{"begin 5", "set 5 0.000000", "end 5"}));
}

TEST_F(ComboboxTest, TheColourSlotsSetTheirColours)
{
    Combobox* box = Build("param=\"101\" display-drop-down=\"1\"");
    ASSERT_NE(box, nullptr) << mError;
    struct Case
    {
        const char* slot;
        std::function<juce::Colour()> colour;
    };
    // Each row reads the colour that its slot is meant to change. The lambdas look at the box when
    // called, after the slot has run.
    const Case cases[] = {
        {"SetTextColorHover", [&] { return box->HoverDrawable().Text().GetTextColour(); }},
        {"SetDropDownColor", [&] { return box->GetDropDownColour(); }},
        {"SetDropDownColorHover", [&] { return box->GetDropDownHoverColour(); }},
    };
    for (const Case& c : cases)
    {
        // The slots take eight hex digits, alpha first, without the leading # used in the markup.
        CallSlot<void(const std::string&)>(*box, c.slot, std::string("FF12AB34"));
        EXPECT_EQ(c.colour(), juce::Colour(0xFF12AB34u)) << c.slot;
    }
    EXPECT_NE(box->Text().GetTextColour(), juce::Colour(0xFF12AB34u)) << "the hover text only";
}

TEST_F(ComboboxTest, AnAlignedRightPopupOpensAtTheBottomRightCorner)
{
    struct Case
    {
        const char* attributes;
        juce::Rectangle<int> area; // the target's screen area, the root scaled by 2
        int columns;
        int itemHeight; // the box scale times the item height; 0 without one
    };
    // The box lies at (10, 10) with 120 by 24 pixels, so the root's scale of 2 gives the area (20,
    // 20, 240, 48). Its bottom right corner is (20 + 240, 20 + 48) = (260, 68), an empty rectangle
    // that makes the popup open from that point. The item height stays 20, because the root's
    // transform is not part of it.
    const Case cases[] = {
        {"align-popup-right=\"1\" item-height=\"20\"", {260, 68, 0, 0}, 0, 20},
        {"item-height=\"20\"", {20, 20, 240, 48}, 1, 20},
        {"", {20, 20, 240, 48}, 0, 0},
    };
    for (const Case& c : cases)
    {
        Combobox* box = Build(std::string("param=\"101\" ") + c.attributes);
        ASSERT_NE(box, nullptr) << mError;
        mRoot.setTransform(juce::AffineTransform::scale(2.0f));
        // Stays empty if the popup is never requested, so that case fails clearly instead of
        // comparing default options.
        std::optional<juce::PopupMenu::Options> shown;
        MenuRunner::SetShower([&](const juce::PopupMenu&, const juce::PopupMenu::Options& options,
                                  std::function<void(int)> done) {
            shown = options;
            done(0);
        });
        box->OpenDropDown();
        // Undone before the checks, since the root is shared by all rows and an assertion could
        // leave the test early.
        mRoot.setTransform({});
        ASSERT_TRUE(shown.has_value()) << c.attributes;
        EXPECT_EQ(shown->getTargetComponent(), box) << c.attributes;
        EXPECT_EQ(shown->getTargetScreenArea(), c.area) << c.attributes;
        EXPECT_EQ(shown->getMaximumNumColumns(), c.columns) << c.attributes;
        EXPECT_EQ(shown->getStandardItemHeight(), c.itemHeight) << c.attributes;
    }
}

TEST_F(ComboboxTest, NextAndPreviousWalkTheDisplayPositions)
{
    struct Case
    {
        const char* attributes;
        int items;          // of the parameter
        float value;        // before the step
        const char* slot;
        float written;      // -1: nothing written
    };
    // With 3_1-2, item 1 is at position 1: next is position 2 with item 2, so 2/3, and previous is
    // position 0 with item 3, so 1. From item 3 at position 0, next is item 1, so 1/3. A parameter
    // with one item writes 0, avoiding a division by its count minus one. The order 2-0 shows
    // nothing, so no step is possible.
    const Case cases[] = {
        {"display-order=\"3_1-2\"", 4, 1.0f / 3.0f, "SetNextItem", 2.0f / 3.0f},
        {"display-order=\"3_1-2\"", 4, 1.0f / 3.0f, "SetPreviousItem", 1.0f},
        {"display-order=\"3_1-2\"", 4, 0.0f, "SetNextItem", 1.0f},           // item 0 not shown: to position 0
        {"display-order=\"3_1-2\"", 4, 0.0f, "SetPreviousItem", 1.0f / 3.0f}, // and back to position 1
        {"display-order=\"3_1-2\"", 4, 1.0f, "SetNextItem", 1.0f / 3.0f},      // wraps to the start
        {"", 1, 0.0f, "SetNextItem", 0.0f},
        {"", 1, 0.0f, "SetPreviousItem", 0.0f},
        {"display-order=\"2-0\"", 4, 0.5f, "SetNextItem", -1.0f},
        {"display-order=\"2-0\"", 4, 0.5f, "SetPreviousItem", -1.0f},
    };
    for (const Case& c : cases)
    {
        // The lambda refers to the loop's current case, so it has to be replaced in each round and
        // cleared after the loop.
        mPrepare = [&](WidgetTestBuilder& builder) { builder.mTable.Find(kFakeDiscreteId)->mItemCount = c.items; };
        Combobox* box = Build(std::string("param=\"101\" ") + c.attributes);
        ASSERT_NE(box, nullptr) << mError;
        SetValue(c.value);
        // The row is changed behind the box's back: the box still stands on the item set above,
        // while the table holds a number that no step can write. This separates writing the same
        // value again from writing nothing.
        mBuilder->mTable.Find(kFakeDiscreteId)->mValue = -1.0f; // a marker that only a write replaces
        CallSlot<void()>(*box, c.slot);
        const std::string what = std::string(c.attributes) + " " + c.slot + " from " + std::to_string(c.value);
        if (c.written < 0.0f)
        {
            EXPECT_FLOAT_EQ(Value(), -1.0f) << what;
        }
        else
        {
            EXPECT_FLOAT_EQ(Value(), c.written) << what;
        }
    }
    mPrepare = {};
}

TEST_F(ComboboxTest, TheViewAndChoiceSignalsCarryTheItemAndTheShownText)
{
    Combobox* box = Build("param=\"101\" header=\"0\" display-order=\"3_1-2\"");
    ASSERT_NE(box, nullptr) << mError;
    std::vector<int> switched, discrete;
    std::vector<std::string> chosenTexts;
    const auto c1 = test::ListenTo<void(int)>(*box, "SwitchIdx", [&](int i) { switched.push_back(i); });
    const auto c2 = test::ListenTo<void(int)>(*box, "DiscreteParameterValueChanged", [&](int i) { discrete.push_back(i); });
    const auto c3 = test::ListenTo<void(const std::string&)>(*box, "ClickOnItemString",
                                                            [&](const std::string& t) { chosenTexts.push_back(t); });
    // Item 3 is shown at position 0, so a signal that carried the position would report 0 here.
    SetValue(1.0f); // item 3, at position 0
    EXPECT_EQ(switched, (std::vector<int>{3})) << "the parameter item, not the display position";
    EXPECT_EQ(discrete, (std::vector<int>{3}));
    // Id 2 is position 1 and so item 1. The text signal has to come after the box has taken over
    // the new item, or it would still carry item3.
    box->ApplyMenuChoice(2); // position 1 is item 1
    EXPECT_EQ(chosenTexts, (std::vector<std::string>{"item1"})) << "the text the box then shows";
    EXPECT_EQ(discrete.back(), 1);
}

TEST_F(ComboboxTest, AnItemOutsideTheParametersItemsIsRefusedBeforeAnyIndexIsWritten)
{
    struct Case
    {
        const char* attributes;
        const char* children;
        const char* error;
        const char* thrower; // the operation the location names
    };
    // The highest valid item is 3. The number is checked before it is used as an index into the
    // maps, which have one element per item.
    const Case cases[] = {
        {"param=\"101\" display-order=\"4\"", "",
         "display-order attribute on component C out of order for indexParam 4", "Combobox::SetDisplayOrder"},
        {"param=\"101\" display-order=\"0_4\"", "",
         "display-order attribute on component C out of order for indexParam 4", "Combobox::SetDisplayOrder"},
        {"param=\"101\" display-order=\"0\"", R"(<submenu title="More" display-order="7"/>)",
         "submenu More of component C names item 7, outside the parameter's items", "Combobox::AddSubMenu"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Build(c.attributes, c.children), nullptr) << c.attributes << " " << c.children;
        ExpectLocatedText(mBuilder->GetLastErrorMessage(), c.error,
                          std::string("Corvane::JuceCorvaneLib::") + c.thrower, 0);
    }

    // The refused sub-menu leaves the maps as the display order made them, even for its valid items.
    Combobox* box = Build("param=\"101\" display-order=\"0\"");
    ASSERT_NE(box, nullptr) << mError;
    // Item 1 is valid and comes first in the list. The whole list therefore has to be checked
    // before anything is stored, or item 1 would keep a position in a sub-menu that does not
    // exist.
    ExpectCException([&] { box->AddSubMenu("More", "1_7"); },
                     "submenu More of component C names item 7, outside the parameter's items",
                     "Corvane::JuceCorvaneLib::Combobox::AddSubMenu");
    EXPECT_EQ(box->GetParamToDisplay(), (std::vector<std::int32_t>{0, -1, -1, -1}));
    // The maps have four elements whatever the order holds, with -1 where nothing is assigned.
    // GetDisplayCount tells how many are in use.
    EXPECT_EQ(box->GetDisplayToParam(), (std::vector<std::int32_t>{0, -1, -1, -1}));
    EXPECT_EQ(box->GetDisplayCount(), 1);
    EXPECT_TRUE(box->GetSubMenus().empty());
}

TEST_F(ComboboxTest, AResponsiveGlyphFollowsAShortText)
{
    // A narrow glyph, so that the icon is as wide as its size.
    Combobox* box = Build("param=\"101\" display-drop-down=\"1\" custom-dropdown-icon=\"V\" drop-down-size=\"16\" "
                "responsive-drop-down=\"1\"");
    ASSERT_NE(box, nullptr) << mError;
    const juce::Rectangle<int> glyph = box->GetDropDownArea();
    ASSERT_EQ(glyph.getWidth(), 16);
    const juce::Rectangle<float> text = box->Text().GetTextBounds(box->Text().GetText(), box->Text().GetEllipsize());
    // The glyph stays at the right end, from 104 on, if the text reaches that far. The text must
    // end early enough, with its gap of 8, for the glyph to follow it.
    ASSERT_LT(text.getRight() + 8.0f, static_cast<float>(box->getWidth() - 16)) << "the text is short";
    // The gap is half of 16, so 8 pixels, and the sum is cut to a whole pixel.
    EXPECT_EQ(glyph.getX(), static_cast<int>(text.getRight() + 8.0f)) << "half the icon's width after the text";
}

TEST_F(ComboboxTest, AHoveredGlyphTakesItsHoverColourAndADisabledBoxItsDisabledFill)
{
    Combobox* box = Build("param=\"101\" bg-color=\"#FF000000\" display-drop-down=\"1\" custom-dropdown-icon=\"V\" "
                          "drop-down-size=\"16\" drop-down-color=\"#FFFF0000\" drop-down-hover-color=\"#FF00FF00\"");
    ASSERT_NE(box, nullptr) << mError;
    const juce::Rectangle<int> glyph = box->GetDropDownArea();
    // Forces the hover state, because no real mouse is over the box in a test.
    box->SetForcedHover(true);
    juce::Image image = box->createComponentSnapshot(box->getLocalBounds());
    EXPECT_TRUE(HasColour(image, glyph, juce::Colour(0xFF00FF00u))) << "hovered: the hover colour";
    EXPECT_FALSE(HasColour(image, glyph, juce::Colour(0xFFFF0000u)));
    box->SetForcedHover(false);
    image = box->createComponentSnapshot(box->getLocalBounds());
    EXPECT_TRUE(HasColour(image, glyph, juce::Colour(0xFFFF0000u))) << "not hovered: the plain colour";

    box = Build("param=\"101\" bg-color=\"#FF000000\" disable-color=\"#FF00FF00\"");
    ASSERT_NE(box, nullptr) << mError;
    box->setEnabled(false);
    // A new snapshot is needed after each change of state, since a snapshot is a copy of what was
    // drawn at that moment. Black is the box's own colour, so green at the centre comes from the
    // disabled fill.
    image = box->createComponentSnapshot(box->getLocalBounds());
    EXPECT_EQ(image.getPixelAt(box->getWidth() / 2, box->getHeight() / 2).getARGB(), 0xFF00FF00u)
        << "the disabled colour over the box";
}

TEST_F(ComboboxTest, TheLearnTintFollowsTheBackgroundImagesAlphaWhileTheBoxTakesTheMouse)
{
    // An image whose left half is opaque red and whose right half is clear.
    const juce::File folder = juce::File::createTempFile("combo-learn");
    ASSERT_TRUE(folder.createDirectory());
    {
        juce::Image image(juce::Image::ARGB, 40, 20, true);
        image.clear({0, 0, 20, 20}, juce::Colours::red);
        juce::FileOutputStream out(folder.getChildFile("half.png"));
        ASSERT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out));
    }
    const std::string previous = Resources::GetInstance().GetResourcesFolder();
    Resources::GetInstance().SetResourcesFolder(folder.getFullPathName().toStdString() + "/");
    Combobox* box = Build("param=\"101\" bg-color=\"#FF000000\" bg-image=\"half.png\"");
    // The resources folder is shared by the whole process, so it is put back before the assertion
    // that might end the test.
    Resources::GetInstance().SetResourcesFolder(previous);
    ASSERT_NE(box, nullptr) << mError;
    // Answers for every parameter that it has no MIDI assignment, so what is drawn in learn mode
    // comes from the learn mark and not from an assignment.
    struct NoAssignment : IMidiAssignmentLookup
    {
        std::pair<int, int> FindParamMidiAssignment(int) const override { return {-1, -1}; }
    } noAssignment;
    // The points lie at a quarter and at three quarters of the width of 120, one over the red half
    // of the image and one over the clear half.
    const juce::Point<int> opaque{30, 12}, clear{90, 12};
    const auto render = [&] { return box->createComponentSnapshot(box->getLocalBounds()); };
    juce::Image image = render();
    const juce::Colour plainOpaque = image.getPixelAt(opaque.x, opaque.y);
    const juce::Colour plainClear = image.getPixelAt(clear.x, clear.y);

    MidiAssignable& learn = box->GetMidiAssignable(box->GetMainParamId());
    learn.SetConfiguration(&noAssignment);
    learn.GetKinds().mMidiAssignable = true;
    learn.GetMarks().mLearnMode = true;
    image = render();
    // The point was red with hardly any blue, so a clear rise in the blue channel shows the tint.
    // At the clear point the pixel must be exactly the same, as the tint follows the image's
    // alpha.
    EXPECT_GT(image.getPixelAt(opaque.x, opaque.y).getBlue(), plainOpaque.getBlue() + 40) << "tinted over the image";
    EXPECT_EQ(image.getPixelAt(clear.x, clear.y).getARGB(), plainClear.getARGB()) << "the clear half stays as it is";

    // A disabled box is drawn dimmed: compare with its own look without learn mode.
    box->setEnabled(false);
    learn.GetMarks().mLearnMode = false;
    const juce::Image disabled = render();
    learn.GetMarks().mLearnMode = true;
    image = render();
    EXPECT_EQ(image.getPixelAt(opaque.x, opaque.y).getARGB(), disabled.getPixelAt(opaque.x, opaque.y).getARGB())
        << "a disabled box that does not react when disabled shows no tint";
    learn.GetMarks().mLearnMode = false;
    folder.deleteRecursively();
}

TEST_F(ComboboxTest, TheShownTextCanBeKeptFromAChangeOfItem)
{
    struct Case
    {
        const char* attributes;
        std::vector<std::string> changes; // the texts "TextChanged" carries for item 2
        int displayValue;
    };
    // The two attributes act at different stages. With text-displayed=0 listeners still hear
    // item2, while update-selected-text=0 stops the work earlier and no signal is sent. In both
    // cases the box moves on to position 2.
    const Case cases[] = {
        {"text-displayed=\"0\"", {"item2"}, 2},   // the text is worked out and signalled, not shown
        {"update-selected-text=\"0\"", {}, 2},    // the text is not even worked out
    };
    for (const Case& c : cases)
    {
        Combobox* box = Build(std::string("param=\"101\" ") + c.attributes);
        ASSERT_NE(box, nullptr) << mError;
        const std::string before = box->GetText();
        std::vector<std::string> changes;
        const auto connection = test::ListenTo<void(const std::string&)>(
            *box, "TextChanged", [&](const std::string& t) { changes.push_back(t); });
        SetValue(0.5f);
        EXPECT_EQ(box->GetText(), before) << c.attributes;
        EXPECT_EQ(changes, c.changes) << c.attributes;
        EXPECT_EQ(box->GetDisplayValue(), c.displayValue) << c.attributes;
    }
}

TEST_F(ComboboxTest, TheDisabledItemSlotsGreyOutEntriesButNeverTheCurrentOne)
{
    Combobox* box = Build("param=\"101\" header=\"0\"");
    ASSERT_NE(box, nullptr) << mError;
    SetValue(0.0f); // item 0 is current
    // Reads the flags from a newly built popup, because the slots change the box's own state and
    // not a menu that already exists.
    const auto enabled = [&] {
        std::vector<bool> flags;
        for (const Entry& e : Entries(Menu(*box)))
            flags.push_back(e.enabled);
        return flags;
    };
    struct Step
    {
        const char* slot;
        int item; // SetItemDisabled only
        int disabled;
        std::vector<bool> enabled;
    };
    // The steps build on each other: a step starts from the flags the one before it left. The
    // items 9 and -1 lie outside the list and change nothing. Disabling all leaves item 0 enabled,
    // since it is the current one.
    const Step steps[] = {
        {"SetItemDisabled", 1, 1, {true, false, true, true}},
        {"SetItemDisabled", 1, 0, {true, true, true, true}},
        {"SetItemDisabled", 9, 1, {true, true, true, true}},
        {"SetItemDisabled", -1, 1, {true, true, true, true}},
        {"SetAllItemDisabled", -1, 1, {true, false, false, false}},
        {"SetAllItemDisabled", -1, 0, {true, true, true, true}},
    };
    for (const Step& s : steps)
    {
        // The two slots have different signatures, and the type given to CallSlot must match the
        // one the slot was registered with.
        if (std::string(s.slot) == "SetAllItemDisabled")
        {
            CallSlot<void(int)>(*box, s.slot, s.disabled);
        }
        else
        {
            CallSlot<void(int, int)>(*box, s.slot, s.item, s.disabled);
        }
        EXPECT_EQ(enabled(), s.enabled) << s.slot << " " << s.item << " " << s.disabled;
    }
}

TEST_F(ComboboxTest, AnItemIndexOutsideTheTextsIsLoggedAndChangesNothing)
{
    Combobox* box = Build("param=\"4\"");
    ASSERT_NE(box, nullptr) << mError;
    auto* controller = dynamic_cast<RecordingController*>(&box->GetParameterController(kRecordedId));
    ASSERT_NE(controller, nullptr);
    const std::string before = box->GetText();
    std::vector<int> switched;
    const auto connection = test::ListenTo<void(int)>(*box, "SwitchIdx", [&](int i) { switched.push_back(i); });
    // Makes the controller report item 5 although it has four texts, as can happen when an item
    // list and a value get out of step. The box must check the index before reading the text.
    controller->mItemIndex = 5;
    LogCapture log({"parameters"});
    box->UpdateTextValue();
    EXPECT_TRUE(log.Contains("Combobox::UpdateTextValue failed\n[LOG] ## item_index = 5\n[LOG] ## getName() = C"
                             "\n[LOG] ## GetParameterController().GetTextArray().size() = 4"));
    EXPECT_EQ(box->GetText(), before);
    // The update stops before the signal, so listeners do not receive an item number they could
    // not use.
    EXPECT_TRUE(switched.empty());
}

TEST_F(ComboboxTest, AnAdditionalParameterNeedsTwoSteps)
{
    // Parameter 6 gets three items. The additional entry is a single line that flips between two
    // states, so there would be no way to reach the third.
    mPrepare = [](WidgetTestBuilder& builder) { builder.mParameters.mItemCounts[6] = 3; };
    EXPECT_EQ(Build("", R"(<multiple_params title="main-param" param="101"/>)"
                        R"(<multiple_params title="additional-param" param="6"/>)"),
              nullptr);
    mPrepare = {};
    ExpectLocatedText(mBuilder->GetLastErrorMessage(),
                      "IViewControlled - The parameter P6(attached to C) have 3 discrete values but this not match to "
                      "the component nb values (2)",
                      "jucecorvanelib/src/DeclarativeUI/IViewControlled");
}

TEST_F(ComboboxTest, AListLongerThanTheItemsIsRefusedAtItsFirstSurplusPosition)
{
    Combobox* box = Build("param=\"101\"");
    ASSERT_NE(box, nullptr) << mError;
    // Passing the numbers directly skips the reading of the string, so the check inside this
    // overload is what refuses them. Four items allow the positions 0 to 3, and the fifth number
    // would be position 4.
    ExpectCException([&] { box->SetDisplayOrder(std::vector<std::int32_t>{0, 1, 2, 3, 0}); },
                     "display-order attribute on component C out of order for indexDisplay 4",
                     "Corvane::JuceCorvaneLib::Combobox::SetDisplayOrder");
    EXPECT_EQ(box->createAccessibilityHandler()->getRole(), juce::AccessibilityRole::comboBox);
}

TEST_F(ComboboxTest, ChoicesAndSwitchesReportTheWrittenValueWithTheParameterId)
{
    Combobox* box = Build("param=\"4\"");
    ASSERT_NE(box, nullptr) << mError;
    std::vector<std::pair<int, float>> reports;
    // This signal carries the parameter's id with the value, so one listener can serve several
    // controls.
    const auto connection = test::ListenTo<void(int, float)>(
        *box, "ParameterValueChangedWithParamId", [&](int id, float value) { reports.emplace_back(id, value); });
    auto& journal = mBuilder->mParameters.mJournal;

    box->ApplyMenuChoice(3);
    EXPECT_EQ(reports, (std::vector<std::pair<int, float>>{{4, 2.0f / 3.0f}}));

    // The current entry again: nothing is written, but the value is still reported.
    reports.clear();
    journal.clear();
    box->UpdateViewFromModel(kRecordedId);
    box->ApplyMenuChoice(box->GetDisplayValue() + 1);
    EXPECT_TRUE(journal.empty()) << journal.size();
    // Listeners hear the choice even when the value stays the same, in contrast to the journal,
    // which records writes.
    EXPECT_EQ(reports, (std::vector<std::pair<int, float>>{{4, 2.0f / 3.0f}}));

    reports.clear();
    box->SwitchToIdx(3);
    EXPECT_EQ(reports, (std::vector<std::pair<int, float>>{{4, 1.0f}}));
    reports.clear();
    box->SwitchToIdx(4);
    EXPECT_TRUE(reports.empty()) << "an item outside the parameter reports nothing";
}

TEST_F(ComboboxTest, AChangedItemCountResetsTheMapsAndTheMenuThenTicksNothing)
{
    Combobox* box = Build("param=\"101\" header=\"0\" display-order=\"3_1-2\" disable-elements=\"item1\"",
                          R"(<submenu title="More" display-order="0"/>)");
    ASSERT_NE(box, nullptr) << mError;
    ASSERT_EQ(box->GetSubMenus().size(), 1u);
    ASSERT_EQ(box->GetMainCount(), 3u);

    // Changes the count without telling the box. The box notices at the next update, when the
    // count no longer matches the size of its maps.
    mBuilder->mTable.Find(kFakeDiscreteId)->mItemCount = 3;
    box->UpdateViewFromModel(kFakeDiscreteId);
    // The old order names item 3, which no longer exists, so the maps start again with each item
    // at its own number. The sub-menu and the disabled flags go too, since they were given for the
    // old list.
    EXPECT_EQ(box->GetParamToDisplay(), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(box->GetDisplayToParam(), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(box->GetDisplayCount(), 3);
    EXPECT_EQ(box->GetMainCount(), 3u);
    EXPECT_TRUE(box->GetSubMenus().empty());
    EXPECT_EQ(box->GetDisabledFlags(), (std::vector<bool>{false, false, false}));

    // The count changes again while the menu is being built: no entry can be trusted to be current.
    mBuilder->mTable.Find(kFakeDiscreteId)->mItemCount = 2;
    const std::vector<Entry> entries = Entries(Menu(*box));
    ASSERT_EQ(entries.size(), 2u);
    for (const Entry& entry : entries)
        EXPECT_FALSE(entry.ticked) << entry.text;
}

TEST_F(ComboboxTest, TheXmlAttributesReachTheWriteAndThePress)
{
    Combobox* box = nullptr;
    // The three lines are begin, set and end. The counts are unsigned so that they compare with
    // the journal's size without a sign warning.
    for (const auto& [attribute, lines] : {std::pair{"", 0u}, std::pair{" force-notify-param=\"1\"", 3u}})
    {
        box = Build(std::string("param=\"4\"") + attribute);
        ASSERT_NE(box, nullptr) << mError;
        auto& journal = mBuilder->mParameters.mJournal; // each build has a builder and a journal of its own
        box->UpdateViewFromModel(kRecordedId);
        journal.clear();
        box->ApplyMenuChoice(box->GetDisplayValue() + 1);
        EXPECT_EQ(journal.size(), lines) << "the current entry again with" << attribute;
    }

    for (const auto& [attribute, opens] : {std::pair{"", 1}, std::pair{" show-popup=\"0\"", 0}})
    {
        box = Build(std::string("param=\"101\"") + attribute);
        ASSERT_NE(box, nullptr) << mError;
        int shown = 0;
        MenuRunner::SetShower([&](const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void(int)> done) {
            ++shown;
            done(0);
        });
        box->mouseDown(Press(*box));
        EXPECT_EQ(shown, opens) << "a press with" << attribute;
        // The lambda refers to a counter that ends with this round of the loop, so it is removed
        // here.
        MenuRunner::SetShower({});
    }
}

TEST_F(ComboboxTest, TheDropDownTurnsTheTextEllipsisOn)
{
    // The ellipsis follows the attribute's value and not just its presence: display-drop-down=0
    // leaves it off.
    for (const auto& [attribute, ellipsis] :
         {std::pair{"", false}, std::pair{" display-drop-down=\"0\"", false}, std::pair{" display-drop-down=\"1\"", true}})
    {
        Combobox* box = Build(std::string("param=\"101\"") + attribute);
        ASSERT_NE(box, nullptr) << mError;
        EXPECT_EQ(box->Text().GetEllipsize(), ellipsis) << attribute;
    }
}

TEST_F(ComboboxTest, SubMenuEntriesAreTickedWhenCurrentAndGreyedWhenDisabled)
{
    Combobox* box = Build("param=\"101\" header=\"0\" display-order=\"0_1_2\" disable-elements=\"item3\"",
                          R"(<submenu title="More" display-order="3"/>)");
    ASSERT_NE(box, nullptr) << mError;
    // Item 3 sits at position 3, after the three main entries, which gives id 4. Disabling works
    // by item, so it reaches entries in sub-menus as well.
    EXPECT_EQ(Entries(Menu(*box)).back(), (Entry{4, "item3", false, false})) << "disabled, not current";
    SetValue(1.0f);
    EXPECT_EQ(Entries(Menu(*box)).back(), (Entry{4, "item3", true, true})) << "current: ticked and never greyed";
}

TEST_F(ComboboxTest, TheComboboxJoinsTheParameterTooltipsUnlessItsTooltipIsOff)
{
    for (const auto& [attribute, registered] : {std::pair{"", true}, std::pair{" param-tooltip=\"0\"", false}})
    {
        // Repeats the steps of Build by hand, because this markup needs a sharedcomponents section
        // that Build does not write. The order is the same: first the old components, then the old
        // builder.
        mRoot.DeleteAllChildren();
        mBuilder = std::make_unique<WidgetTestBuilder>(&mRoot);
        ASSERT_TRUE(mBuilder->BuildText(
            R"(<rootnode><sharedcomponents><messagemanager x="0" y="0" w="1" h="1"/></sharedcomponents>)"
            R"(<components x="0" y="0" w="400" h="200"><combobox title="C" x="10" y="10" w="120" h="24" param="101")" +
            std::string(attribute) + "/></components></rootnode>"))
            << mBuilder->GetLastError();
        auto* box = dynamic_cast<Combobox*>(mBuilder->FindComponent("C"));
        ASSERT_NE(box, nullptr);
        const ParamTooltipManager* tooltips = mBuilder->GetShared().mParamTooltipManager;
        ASSERT_NE(tooltips, nullptr);
        // FindView gives null for a box that did not register, so the two rows check registration
        // and its absence alike.
        EXPECT_EQ(tooltips->FindView(box), registered ? box : nullptr) << attribute;
    }
}

namespace
{

// Gives the size an entry with a custom component asks of the menu. The result is (0, 0) when the
// id is missing or the entry is a plain one, and sub-menus are not searched.
juce::Point<int> IdealSize(const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        if (it.getItem().itemID == id && it.getItem().customComponent != nullptr)
        {
            int w = 0;
            int h = 0;
            it.getItem().customComponent->getIdealSize(w, h);
            return {w, h};
        }
    }
    return {};
}

} // namespace

TEST_F(ComboboxTest, IconItemsTakeTheHeightRatioFixedAtLoadingAndTheHoverBackground)
{
    Combobox* box = Build("param=\"101\" header=\"0\" uses-icon=\"1\" item-height=\"30\" hover-bg-color=\"#FF112233\"");
    ASSERT_NE(box, nullptr) << mError;
    {
        std::vector<std::unique_ptr<ComboboxIconItem>> icons;
        const juce::PopupMenu menu = box->BuildMenu(icons);
        EXPECT_EQ(IdealSize(menu, 1), juce::Point<int>(120, 30));
        ASSERT_EQ(icons.size(), 4u);
        // The hover look is checked on all entries, as each icon item has its own copy of the
        // settings.
        for (const auto& icon : icons)
        {
            EXPECT_EQ(icon->HoverDrawable().Background().GetColour(), juce::Colour(0xFF112233u));
            EXPECT_TRUE(icon->RepaintsOnMouseActivity()) << "a hover background repaints on mouse activity";
        }
        // The box's font, sized by its height in points.
        const juce::Font font = box->Text().GetFont();
        EXPECT_EQ(icons[0]->Text().GetFont().getTypefaceName(), font.getTypefaceName());
        // The icon item's font height is set to the box font's size in points, so comparing it
        // with getHeight of the box's font would fail.
        EXPECT_FLOAT_EQ(icons[0]->Text().GetFont().getHeight(), font.getHeightInPoints());
    }
    // The ratio of item height to box height is fixed when the box is loaded: 30/24 is 1.25. After
    // the resize an entry asks for 48 times 1.25, so 60, instead of staying at 30.
    box->setSize(120, 48);
    {
        std::vector<std::unique_ptr<ComboboxIconItem>> icons;
        const juce::PopupMenu menu = box->BuildMenu(icons);
        EXPECT_EQ(IdealSize(menu, 1), juce::Point<int>(120, 60)) << "48 x the ratio 30/24 of the loaded box";
    }

    box = Build("param=\"101\" header=\"0\" uses-icon=\"1\"");
    ASSERT_NE(box, nullptr) << mError;
    std::vector<std::unique_ptr<ComboboxIconItem>> icons;
    // Without an item height an entry is as high as the box. The icons are declared outside so
    // that they outlive the temporary menu passed to IdealSize.
    EXPECT_EQ(IdealSize(box->BuildMenu(icons), 1), juce::Point<int>(120, 24)) << "no item height: the box's";
    ASSERT_FALSE(icons.empty());
    EXPECT_FALSE(icons[0]->RepaintsOnMouseActivity()) << "no hover background: no repaints";
}

// The popup's header: "header-name", else the parameter's name; none with "header" off.
TEST_F(ComboboxTest, TheHeaderFallsBackToTheParameterNameAndCanBeLeftOut)
{
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"param=\"101\" header-name=\"Pick\"", {"Pick"}},
        {"param=\"101\"", {"Mode"}},
        {"param=\"101\" header=\"0\"", {}},
    };
    for (const auto& [attributes, headers] : cases)
    {
        Combobox* box = Build(attributes);
        ASSERT_NE(box, nullptr) << mError;
        const juce::PopupMenu menu = Menu(*box);
        std::vector<std::string> found;
        bool first = true;
        // The flag is cleared in the loop's step, so it is true for the first line alone. The
        // vector also shows a second header, should one appear further down or in a sub-menu.
        for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next(); first = false)
        {
            if (it.getItem().isSectionHeader)
            {
                EXPECT_TRUE(first) << "the header opens the menu";
                found.push_back(it.getItem().text.toStdString());
            }
        }
        EXPECT_EQ(found, headers) << attributes;
    }
}

TEST_F(ComboboxTest, AParameterWithoutItemsIsRefused)
{
    // The refusal comes from the shared check that ties a control to its parameter, before any
    // combo box attribute matters, which is why the location is not a Combobox method.
    EXPECT_EQ(Build("param=\"7\""), nullptr);
    ExpectLocatedText(mBuilder->GetLastErrorMessage(),
                      "IViewControlled - The parameter P7(attached to C) should be discrete but isn't, maybe "
                      "you forgot to assign an item list for this parameter.",
                      "jucecorvanelib/src/DeclarativeUI/IViewControlled");
}
