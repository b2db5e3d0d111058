// The browser page: the result header's counts and columns, the result list's hearts, keys,
// context menu (with the banks menu), deletion and drag source, and the panel's binding, current
// row, tabs and messages, on a real preset library and the real builder.

#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/BrowserPageGui.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/SearchGui.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/TextValidation.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"
#include "jucecorvanelib/src/PresetBrowser/SmartFilledController.h"
#include "jucecorvanelib/src/PresetBrowser/TagFile.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetMenuAdditions.h"
#include "jucecorvanelib/src/PresetBrowserViews/SimpleFilledComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledComponent.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/keyboards/KeyboardKey.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <span>
#include <tuple>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

namespace fs = std::filesystem;

/// A filter list that needs no shared popup; it leaves the controller's views when it goes.
class PlainFilterList : public DeclarativeUI::SmartComponent, public Testing::RecordingListView
{
public:
    using DeclarativeUI::SmartComponent::SmartComponent;
    // The base keeps a plain pointer to the controller, so the lifetime token decides whether it
    // may still be used. When the controller went first, the token has expired and the destructor
    // calls nothing on it; when it still lives, it must drop this view or it would keep a pointer
    // to a deleted component.
    ~PlainFilterList() override
    {
        if (controller != nullptr && !mLifetime.expired())
        {
            controller->ForgetView(this);
        }
    }
    void SetController(SmartFilledController* list) override
    {
        // The base stores the pointer and the token is taken right after it, so both describe the
        // same list. Passing null leaves an empty weak pointer, which counts as expired, and the
        // destructor then has nothing to leave.
        RecordingListView::SetController(list);
        mLifetime = list != nullptr ? list->GetLifetimeToken() : std::weak_ptr<void>();
    }
    // The signature is the one a builder's widget row takes, so a test can register this class
    // under a tag of its own. The element's title attribute goes to the constructor, and the
    // panel's filter lists are found by such titles.
    static DeclarativeUI::SmartComponent* Create(DeclarativeUI::UIBuilder&, const XmlNode* element, const std::string&,
                                                 bool&)
    {
        return new PlainFilterList(std::string(AttributeText(FindAttribute("title", element, nullptr))));
    }

private:
    // Weak on purpose: a shared pointer here would keep the controller's token alive and the check
    // in the destructor would then always pass.
    std::weak_ptr<void> mLifetime;
};

// Each test starts on the default page. A test that needs other widgets or attributes calls
// BuildPage again, which replaces the page, so references taken earlier from Find, Header or List
// must be fetched again after it.
class BrowserPage : public BrowserPageGui
{
protected:
    // BuildPage answers the error text, empty on success. A fatal assertion in SetUp keeps the
    // test body from running, so no test goes looking for widgets on a page that failed to build.
    void SetUp() override { ASSERT_EQ(BuildPage(), ""); }

    // Counts the direct children by their own visible flag. isVisible does not look at the
    // parents, so the count tells which items the list has laid out even while the list or its
    // panel is hidden.
    static int ShownItems(const SimpleFilledComponent& list)
    {
        int shown = 0;
        for (int i = 0; i < list.getNumChildComponents(); ++i)
            shown += list.getChildComponent(i)->isVisible() ? 1 : 0;
        return shown;
    }
    // Goes from the name to its row, then to the file path, and asks the model for that file's
    // tags. The name has to be among the current results: RowOf answers -1 for an unlisted one,
    // which is no valid index.
    std::vector<std::string> Tags(const std::string& name)
    {
        return library->GetModel().GetTagsOfPreset(library->GetModel().results[static_cast<std::size_t>(RowOf(name))].filePath);
    }
};

TEST_F(BrowserPage, TheHeaderCountsTheResultsAndTheSelection)
{
    struct Case
    {
        std::size_t selected, results;
        const char* text;
    };
    // The singular is used for exactly one result, and the part in brackets appears only with a
    // selection: none of 25 gives "25 presets", three of 25 gives "25 presets ( 3 selected )".
    for (const Case& c : {Case{0, 1, "1 preset"}, Case{0, 25, "25 presets"}, Case{3, 25, "25 presets ( 3 selected )"}})
        EXPECT_EQ(PresetsResultListHeader::CountText(c.selected, c.results), c.text);
    Record<const std::string&>(Header(), "NumSelectedText");
    Record<const std::string&>(Header(), "NumSelectedShowResultsText");
    // One call sends two signals built from the same counts. The recorder writes each as the
    // signal's name, a space and the value, in the order sent, so the comparison also fixes that
    // order.
    Header().SetCounts(0, 25);
    EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"NumSelectedText 25 presets", "NumSelectedShowResultsText Show results (25)"}));

    struct Listener : PresetsResultListHeader::IListener
    {
        // Packs both numbers into one: column 2 with choice 1 is recorded as 21. This reads back
        // unambiguously as long as the choice is a single digit.
        void OnColumnOptionChanged(int column, int choice, bool) override { calls.push_back(column * 10 + choice); }
        std::vector<int> calls;
    } listener;
    Header().AddListener(static_cast<ResultListHeader::IListener*>(&listener));
    Header().SetColumnTitle(2, "BANK");
    Header().SetColumnChoice(2, 1);
    // A reset with -1 carries no choice for the third column: its title and option index stay as
    // set just above, and the listener hears nothing.
    Header().ResetSort(-1);
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(Header().GetColumns()[2].mLabel, "BANK");
    EXPECT_EQ(Header().GetColumns()[2].mOptionIndex, 1u) << "no choice keeps the third column's title index";
    Header().SetColumnTitle(0, "X");
    Header().SetColumnTitle(2, "Y");
    // A reset with a choice puts the third column on that option, overwriting the "Y" set above,
    // and reports it: column 2, choice 1, so 21. The first column loses its "X" in the same call.
    Header().ResetSort(1);
    EXPECT_EQ(listener.calls, std::vector<int>{21});
    {
        const auto& columns = Header().GetColumns();
        ASSERT_GT(columns[2].mOptions.size(), 1u);
        EXPECT_EQ(columns[0].mLabel, columns[0].mOptions.front()) << "the first column back to its first title";
        EXPECT_EQ(columns[2].mOptionIndex, 1u);
        EXPECT_EQ(columns[2].mLabel, columns[2].mOptions[1]);
    }
    // A choice with no title: the index goes back to 0, the title stays, and the listeners still hear of it.
    Header().SetColumnTitle(2, "Z");
    Header().ResetSort(5);
    EXPECT_EQ(Header().GetColumns()[2].mOptionIndex, 0u);
    EXPECT_EQ(Header().GetColumns()[2].mLabel, "Z");
    // The listener gets the choice as it was passed, not the index the header fell back to: 2 * 10
    // + 5 is 25, while the stored option index is 0.
    EXPECT_EQ(listener.calls, (std::vector<int>{21, 25}));
    // The listener lives on this function's stack and the header outlives it, so it has to be
    // taken off again before the test ends; the header would otherwise hold a pointer to a dead
    // object.
    Header().RemoveListener(static_cast<ResultListHeader::IListener*>(&listener));

    EXPECT_EQ(List().GetColumns().size(), 3u);
    EXPECT_EQ(Header().GetColumns().size(), 3u);
    // The list's own count text uses the plural from two on, so an empty list reads "0 preset".
    // Its accessible title words the same case differently, as the test of the empty result shows.
    EXPECT_EQ(List().CountText(0) + "|" + List().CountText(1) + "|" + List().CountText(2), "0 preset|1 preset|2 presets");
}

// The panel's redraw of its filter lists gives each list component its list's items again; the
// home-panel refresh leaves the lists alone.
TEST_F(BrowserPage, RedrawingTheFilterListsShowsTheListsItemsAgain)
{
    auto& types = Find<SmartFilledComponent>("List Types Filter");
    // Reads the component's items again on each call, so the same lambda can be compared before
    // and after the redraw. It asks the component and not the library's list, since the two are
    // meant to differ in between.
    const auto names = [&types] {
        std::vector<std::string> texts;
        for (std::size_t item = 0; item < types.GetItemCount(); ++item)
            texts.push_back(types.GetItem(item)->GetText());
        return texts;
    };
    const std::vector<std::string> redrawn{"Redrawn Bass", "Redrawn Keys"};
    // Writes the items straight into the library's list, without any call that would tell its
    // views. The component therefore keeps its old texts until the panel's redraw hands them over.
    library->types.items = redrawn;
    Panel().RefreshHomePanel();
    EXPECT_NE(names(), redrawn) << "not before the redraw";
    Panel().RedrawFilterLists();
    EXPECT_EQ(names(), redrawn);
}

TEST_F(BrowserPage, TheHeaderTogglesReachTheBrowserAndSitOverTheHeartsAndStars)
{
    struct Listener : PresetsResultListHeader::IListener
    {
        void OnFavoritesToggled(bool on, bool byUser) override { calls.push_back(std::string("favourites ") + (on ? "on" : "off") + (byUser ? " user" : "")); }
        void OnFeaturedToggled(bool on, bool byUser) override { calls.push_back(std::string("featured ") + (on ? "on" : "off") + (byUser ? " user" : "")); }
        std::vector<std::string> calls;
    } listener;
    Header().AddListener(static_cast<ResultListHeader::IListener*>(&listener));
    Button& favourites = *Header().GetFavoritesButton();
    Button& featured = *Header().GetFeaturedButton();
    const juce::MouseEvent click = DeclarativeUI::MouseOn(favourites, {2, 2}, {2, 2});
    // The click handler is called directly here, with no real mouse press that would flip the
    // button. The test sets the toggle state first, and the header passes that state on.
    favourites.SetToggleState(true);
    Header().onSmartComponentClicked(&favourites, click);
    EXPECT_TRUE(library->GetModel().favoritesFirst);
    featured.SetToggleState(true);
    Header().onSmartComponentClicked(&featured, click);
    EXPECT_TRUE(library->GetModel().sortModifier);
    featured.SetToggleState(false);
    Header().onSmartComponentClicked(&featured, click);
    EXPECT_FALSE(library->GetModel().sortModifier);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"favourites on user", "featured on user", "featured off user"}));
    Header().RemoveListener(static_cast<ResultListHeader::IListener*>(&listener));

    // The expected star position is the right edge of the first column, less half the star and the
    // scaled offset. A column at 0 that is 144 wide, a star 20 wide and scale 1 would give 144 -
    // 10 - 40 = 94 for offset 40, and 109 for offset 25. The heart is centred in the indent before
    // the column's text. The header is fetched inside the lambda because the page is rebuilt
    // between the calls.
    const auto placed = [&](int offset) {
        const ResultListColumn& first = Header().GetColumns().front();
        const Button& star = *Header().GetFeaturedButton();
        const Button& heart = *Header().GetFavoritesButton();
        EXPECT_EQ(star.getX(), first.mWidth + first.mX - star.getWidth() / 2 -
                                   static_cast<int>(Header().GetScale() * static_cast<float>(offset)))
            << offset;
        EXPECT_EQ(heart.getX(), (first.mTextX - first.mX) / 2 + first.mX - heart.getWidth() / 2);
    };
    // The default header sets no offset attribute, so this checks the value the header takes by
    // itself.
    placed(40);
    std::string header = DefaultHeader();
    // The attribute is inserted before the header's own position attributes. Should the default
    // header's text change so that the search finds nothing, insert gets npos and throws
    // std::out_of_range instead of leaving the attribute out unnoticed.
    header.insert(header.find(" x=\"0\" y=\"40\""), " featured-icon-middle-offset-x=\"25\"");
    ASSERT_EQ(BuildPage("", "", header), "");
    placed(25);
    // Inserted on top of the previous attribute, so the offset of 25 is still in the text and must
    // hold in the two-column layout as well.
    header.insert(header.find(" x=\"0\" y=\"40\""), " display-only-two-columns=\"1\"");
    ASSERT_EQ(BuildPage("", "", header), "");
    ASSERT_EQ(Header().GetColumns().size(), 2u);
    placed(25);
}

// Resetting the sort turns every sort button off, gives columns 0 and 1 their first title back and
// selects column 0; the third column's new title is announced as not chosen by the user.
TEST_F(BrowserPage, ResettingTheSortTurnsTheSortButtonsOffAndSelectsTheFirstColumn)
{
    std::string header = DefaultHeader();
    std::string buttons;
    for (const char* n : {"1", "2", "3"})
        buttons += std::string("<button title=\"PRL Header Sort Button ") + n + "\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>";
    // Placed before the closing tag, which makes the buttons children of the header, where it
    // finds them by title and ties them to its columns.
    header.insert(header.find("</presetbrowserresultlistheader>"), buttons);
    struct Listener : PresetsResultListHeader::IListener
    {
        void OnColumnOptionChanged(int column, int choice, bool byUser) override
        {
            calls.push_back(std::to_string(column) + " " + std::to_string(choice) + (byUser ? " user" : ""));
        }
        std::vector<std::string> calls;
    } listener;
    // The three-column layout resets with choice 1, the two-column layout with -1, as it has no
    // third column to choose for. The listener object is shared by both passes, so its record
    // covers the two resets together.
    for (const bool twoColumns : {false, true})
    {
        std::string xml = header;
        if (twoColumns)
        {
            xml.insert(xml.find(" x=\"0\" y=\"40\""), " display-only-two-columns=\"1\"");
        }
        ASSERT_EQ(BuildPage("", "", xml), "");
        PresetsResultListHeader& head = Header();
        std::vector<Button*> sorts;
        for (const char* n : {"1", "2", "3"})
            sorts.push_back(&Find<Button>(std::string("PRL Header Sort Button ") + n));
        for (Button* sort : sorts)
            sort->SetToggleState(true);
        // Puts the header in a state that differs from the reset one in each respect checked
        // below: sort buttons on, another column selected, other titles. Without this the checks
        // would pass on a reset that does nothing.
        head.SetSelectedColumn(1);
        head.SetColumnTitle(0, "X");
        head.SetColumnTitle(1, "Y");
        // Added only after the set-up and removed right after the reset, so the record holds what
        // the reset itself reports. Removal also has to come before the next pass rebuilds the
        // page.
        head.AddListener(static_cast<ResultListHeader::IListener*>(&listener));
        head.ResetSort(twoColumns ? -1 : 1);
        head.RemoveListener(static_cast<ResultListHeader::IListener*>(&listener));
        EXPECT_EQ(head.GetSelectedColumn(), 0u) << twoColumns;
        EXPECT_FALSE(sorts[0]->GetToggleState()) << twoColumns;
        EXPECT_FALSE(sorts[1]->GetToggleState()) << twoColumns;
        EXPECT_EQ(sorts[2]->GetToggleState(), twoColumns) << "the third button is reset in three-column layout only";
        for (std::size_t k = 0; k < 2; ++k)
            EXPECT_EQ(head.GetColumns()[k].mLabel, head.GetColumns()[k].mOptions.front()) << k << " " << twoColumns;
    }
    // One entry for two passes: the first reports column 2 with choice 1 and without the user
    // mark, and the second, reset with -1, reports nothing.
    EXPECT_EQ(listener.calls, std::vector<std::string>{"2 1"});
}

// The header hears the real clicks of its toggles and hands any other click, such as a sort
// button's, to the column logic; the random button is optional, and the panel turns it off when a
// sort is chosen.
TEST_F(BrowserPage, TheHeaderHearsItsButtonsAndFindsTheOptionalRandomButton)
{
    EXPECT_EQ(Header().GetRandomButton(), nullptr) << "no random button in the default header";
    std::string header = DefaultHeader();
    header.insert(header.find("</presetbrowserresultlistheader>"),
                  "<button title=\"PRL Header Random\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
                  "<button title=\"PRL Header Sort Button 2\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>");
    ASSERT_EQ(BuildPage("", "", header), "");
    struct Listener : PresetsResultListHeader::IListener
    {
        // The recorded text ends in "user" only when the header marks the change as made by the
        // user, so a lost or wrong mark shows up in the comparison as well as a wrong state.
        void OnFavoritesToggled(bool on, bool byUser) override { calls.push_back(std::string("favourites ") + (on ? "on" : "off") + (byUser ? " user" : "")); }
        void OnFeaturedToggled(bool on, bool byUser) override { calls.push_back(std::string("featured ") + (on ? "on" : "off") + (byUser ? " user" : "")); }
        void OnSortChanged(int column, int, bool) override { calls.push_back("sort " + std::to_string(column)); }
        std::vector<std::string> calls;
    } listener;
    Header().AddListener(static_cast<ResultListHeader::IListener*>(&listener));
    // Press and release at the same point inside the button, sent to the button itself. Unlike a
    // direct call of the header's handler, this also proves that the header is registered to hear
    // its children's clicks.
    const auto click = [](Button& button) {
        const juce::Point<float> centre(5.0f, 5.0f);
        button.mouseDown(DeclarativeUI::MouseOn(button, centre, centre));
        button.mouseUp(DeclarativeUI::MouseOn(button, centre, centre));
    };
    const auto state = [](const Button& button) { return std::string(button.GetToggleState() ? "on" : "off"); };
    Button& favourites = Find<Button>("PRL Header Favorites Button");
    Button& featured = Find<Button>("PRL Header Featured Button");
    click(favourites);
    click(featured);
    click(Find<Button>("PRL Header Sort Button 2"));
    Header().RemoveListener(static_cast<ResultListHeader::IListener*>(&listener));
    // The expected words are built from the states the two toggles hold after the clicks, so the
    // test does not depend on the state they started in. The button numbered 2 belongs to column
    // index 1, hence "sort 1".
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"favourites " + state(favourites) + " user",
                                                        "featured " + state(featured) + " user", "sort 1"}));

    Button& random = Find<Button>("PRL Header Random");
    EXPECT_EQ(Header().GetRandomButton(), &random);
    random.SetToggleState(true);
    // The library's flag and the button are set apart from each other, as no click happened. The
    // sort is then chosen by calling the panel as the header would, and the panel has to find the
    // button through the header.
    library->shuffle = true;
    Panel().OnSortChanged(1, 0, false);
    EXPECT_FALSE(random.GetToggleState()) << "a chosen sort ends the random order";
}

// Toggles deleted before the header are forgotten: the getters answer null, and a resize and the
// header's own destruction touch nothing freed.
TEST_F(BrowserPage, HeaderButtonsDeletedBeforeTheHeaderAreForgotten)
{
    std::string header = DefaultHeader();
    header.insert(header.find("</presetbrowserresultlistheader>"),
                  "<button title=\"PRL Header Random\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>");
    ASSERT_EQ(BuildPage("", "", header), "");
    for (const char* name : {"PRL Header Favorites Button", "PRL Header Featured Button", "PRL Header Random"})
    {
        ASSERT_NE(Header().DetachChild(name, true), nullptr) << name;
    }
    // The getters have to notice that the child is gone. A header that kept plain pointers would
    // still answer the old addresses here and use them in the resize below.
    EXPECT_EQ(Header().GetFavoritesButton(), nullptr);
    EXPECT_EQ(Header().GetFeaturedButton(), nullptr);
    EXPECT_EQ(Header().GetRandomButton(), nullptr);
    // JUCE calls resized only when the size really changes, so the width grows by 20. The layout
    // code that places the toggles then runs without any toggle to place.
    Header().setSize(Header().getWidth() + 20, Header().getHeight());
    ASSERT_EQ(BuildPage(), "") << "the old header goes without touching the deleted toggles";
}

TEST_F(BrowserPage, TheHeaderChoicesMoveTheSortKeys)
{
    PresetBrowserModel& model = library->GetModel();
    // The four model fields that make up the order of the results, gathered so that a whole state
    // can be written in one line of the table and compared at once by the defaulted operator.
    struct Sort
    {
        std::int32_t primary;
        bool primaryDescending;
        std::int32_t secondary;
        bool secondaryDescending;
        bool operator==(const Sort&) const = default;
    };
    const auto sort = [&] {
        return Sort{model.primarySortKind, model.primaryDescending, model.secondarySortKind, model.secondaryDescending};
    };
    struct Case
    {
        const char* label;
        Sort before;
        std::function<void(PresetBrowser&)> action;
        Sort after;
    };
    // Read each row as state, action, state. Choosing a sort makes it the primary key, descending
    // when the last argument is false. The old primary moves to the secondary place only if
    // exactly one of the two is a name key: {3, descending} sorted by name gives {1, ...} with {3,
    // descending} behind it. Keys 1 and 6 both count as name, so sorting 6 by name saves nothing.
    const Case cases[] = {
        {"name over a column key saves it", {3, true, 2, false}, [](PresetBrowser& p) { p.OnSortChanged(0, 0, false); },
         {1, true, 3, true}},
        {"name over name saves nothing", {6, false, 4, true}, [](PresetBrowser& p) { p.OnSortChanged(0, 0, true); },
         {1, false, 4, true}},
        {"a column over name saves it", {1, true, 2, false}, [](PresetBrowser& p) { p.OnSortChanged(2, 1, true); },
         {5, false, 1, true}},
        {"a column over a column saves nothing", {2, false, 3, false}, [](PresetBrowser& p) { p.OnSortChanged(2, 2, false); },
         {4, true, 3, false}},
        {"type column", {1, false, 3, false}, [](PresetBrowser& p) { p.OnSortChanged(1, 0, false); }, {2, true, 1, false}},
        {"unknown choice", {1, false, 3, false}, [](PresetBrowser& p) { p.OnSortChanged(2, 7, false); }, {0, true, 1, false}},
        {"third column choice, primary", {3, true, 1, false}, [](PresetBrowser& p) { p.OnColumnOptionChanged(2, 1, true); },
         {5, true, 1, false}},
        {"third column choice, secondary", {1, false, 5, true}, [](PresetBrowser& p) { p.OnColumnOptionChanged(2, 2, true); },
         {1, false, 4, true}},
        {"third column choice, neither", {1, false, 2, false}, [](PresetBrowser& p) { p.OnColumnOptionChanged(2, 0, true); },
         {1, false, 2, false}},
        {"another column's choice", {3, false, 1, false}, [](PresetBrowser& p) { p.OnColumnOptionChanged(1, 1, true); },
         {3, false, 1, false}},
        {"featured over a column key", {4, true, 1, false}, [](PresetBrowser& p) { p.OnFeaturedToggled(true, true); },
         {1, false, 4, true}},
        {"featured over name", {6, true, 3, false}, [](PresetBrowser& p) { p.OnFeaturedToggled(true, true); },
         {6, true, 3, false}},
    };
    for (const Case& c : cases)
    {
        // All cases run on one model, so the four keys are written in full before each action. No
        // case then depends on what the one before it left behind.
        std::tie(model.primarySortKind, model.primaryDescending, model.secondarySortKind, model.secondaryDescending) =
            std::tuple{c.before.primary, c.before.primaryDescending, c.before.secondary, c.before.secondaryDescending};
        // The featured cases turn this on; cleared here, it cannot carry over into the next case.
        model.sortModifier = false;
        c.action(Panel());
        const Sort got = sort();
        EXPECT_TRUE(got == c.after) << c.label << ": " << got.primary << (got.primaryDescending ? " desc, " : " asc, ")
                                    << got.secondary << (got.secondaryDescending ? " desc" : " asc");
    }

    // A chosen sort ends the featured order, the random order and the liked-first order.
    Button& featured = *Header().GetFeaturedButton();
    // The button and the model are set separately because the panel's handler is called directly.
    // The chosen sort below has to bring both back: the button through the header and the model
    // through the panel.
    featured.SetToggleState(true);
    Panel().OnFeaturedToggled(true, true);
    model.favoritesFirst = true;
    library->shuffle = true;
    Panel().OnSortChanged(1, 0, false);
    EXPECT_FALSE(featured.GetToggleState());
    EXPECT_FALSE(model.sortModifier) << "the header tells the browser";
    EXPECT_FALSE(library->shuffle);
    EXPECT_FALSE(model.favoritesFirst);
}

// The header's choices are kept in the preset manager's slot values, which the browser reads
// back when it is built again; turning the featured order on also clears the sort display.
TEST_F(BrowserPage, TheHeaderChoicesAreKeptForTheNextBrowser)
{
    struct Case
    {
        std::function<void(PresetBrowser&)> action;
        const char* preference;
        float value;
    };
    const Case cases[] = {
        {[](PresetBrowser& p) { p.OnColumnOptionChanged(2, 2, true); }, "Pref_presetbrowserresultlist_column2_type", 2.0f},
        {[](PresetBrowser& p) { p.OnFavoritesToggled(true, false); }, "Pref_presetbrowserresultlist_favorites", 1.0f},
        {[](PresetBrowser& p) { p.OnFavoritesToggled(false, true); }, "Pref_presetbrowserresultlist_favorites", 0.0f},
        {[](PresetBrowser& p) { p.OnFeaturedToggled(true, true); }, "Pref_presetbrowserresultlist_featured", 1.0f},
        {[](PresetBrowser& p) { p.OnFeaturedToggled(false, true); }, "Pref_presetbrowserresultlist_featured", 0.0f},
    };
    // Emptied before each action and compared as a whole map afterwards: the action must write its
    // own preference and no other. Choices are stored as their index, toggles as 1 or 0.
    for (const Case& c : cases)
    {
        manager.slotValues.clear();
        c.action(Panel());
        EXPECT_EQ(manager.slotValues, (std::map<std::string, float>{{c.preference, c.value}})) << c.preference;
    }

    // The two sort buttons are added so that there is a sort display to clear. The header links
    // each button to its column, which is what the null checks below make sure of.
    std::string header = DefaultHeader();
    header.insert(header.find("</presetbrowserresultlistheader>"),
                  "<button title=\"PRL Header Sort Button 1\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/>"
                  "<button title=\"PRL Header Sort Button 2\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/>");
    ASSERT_EQ(BuildPage("", "", header), "");
    auto& columns = Header().GetColumns();
    ASSERT_GE(columns.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k)
    {
        ASSERT_NE(columns[k].mSortButton, nullptr);
        columns[k].mSortButton->SetToggleState(true);
    }
    // Called with nothing but the toggle itself, so the two sort buttons can only have been turned
    // off by the featured order taking over from them.
    Panel().OnFeaturedToggled(true, true);
    EXPECT_FALSE(columns[0].mSortButton->GetToggleState());
    EXPECT_FALSE(columns[1].mSortButton->GetToggleState());
}

// The titles of the columns not sorted on are drawn in the grey of the secondary texts, not in
// the header colour (the fixture's style gives them different values).
TEST_F(BrowserPage, TheHeaderDrawsTheOtherColumnTitlesInGrey)
{
    PresetBrowserResultListHeader& header = Header();
    ASSERT_EQ(header.GetColumns().size(), 3u);
    // The image starts out fully transparent. The graphics context lives in the inner block, so it
    // is finished before any pixel is read.
    juce::Image image(juce::Image::ARGB, header.getWidth(), header.getHeight(), true);
    {
        juce::Graphics g(image);
        header.DrawComponent(g);
    }
    // Starts at column 1 because column 0 is the one sorted on and takes another colour. The
    // brightest red value found in a title's area is that of a pixel fully covered by a letter;
    // the blended edges stay below it.
    for (std::size_t k = 1; k < 3; ++k)
    {
        const ResultListColumn& column = header.GetColumns()[k];
        std::uint8_t brightest = 0;
        // A title's area may reach past the right edge of the header, so the scan stops at the
        // image's width as well.
        for (int x = column.mTextX; x < column.mTextX + column.mTextWidth && x < image.getWidth(); ++x)
        {
            for (int y = 0; y < header.getHeight() - 4; ++y)
            {
                brightest = std::max(brightest, image.getPixelAt(x, y).getRed());
            }
        }
        // "text-color-grey" is 0x80, "header-color" 0x90.
        EXPECT_EQ(brightest, 0x80) << "column " << k << " \"" << column.mLabel << "\"";
    }
}

// The column shapes (width and indent as fractions of the usable width, justification) of the
// list's three layouts and the header's two.
TEST_F(BrowserPage, TheListAndTheHeaderShapeTheirColumns)
{
    using Shape = std::tuple<float, float, int>;
    // Reduces each column to the three values its shape consists of. The fractions are compared
    // exactly, as stored, and not after rounding to pixels: with a usable width of 400 the list's
    // 0.36, 0.30 and 0.30 would be 144, 120 and 120 pixels.
    const auto shapes = [](const std::vector<ResultListColumn>& columns) {
        std::vector<Shape> out;
        for (const ResultListColumn& column : columns)
        {
            out.emplace_back(column.mRelativeWidth, column.mRelativeInset, column.mJustification);
        }
        return out;
    };
    constexpr int left = juce::Justification::centredLeft;
    const std::vector<Shape> three{{0.36f, 0.07f, left}, {0.30f, 0.02f, left}, {0.30f, 0.02f, left}};
    EXPECT_EQ(shapes(List().GetColumns()), three);
    EXPECT_EQ(shapes(Header().GetColumns()),
              (std::vector<Shape>{{0.36f, 0.067f, left}, {0.30f, 0.021f, left}, {0.30f, 0.046f, left}}));
    // Switches the existing header to its two-column shape without building the page again. The
    // list's layouts further down come from attributes and so need a new page each.
    Header().SetColumns(true);
    EXPECT_EQ(shapes(Header().GetColumns()),
              (std::vector<Shape>{{0.61f, 0.07f, left}, {0.42f, 0.08f, juce::Justification::centredRight}}));

    for (const auto& [attribute, expected] :
         {std::pair{"display-only-preset-name=\"1\"", std::vector<Shape>{{1.0f, 0.0f, juce::Justification::centred}}},
          std::pair{"display-only-two-columns=\"1\"", std::vector<Shape>{{0.64f, 0.11f, left}, {0.5f, 0.04f, left}}}})
    {
        ASSERT_EQ(BuildPage(attribute), "");
        EXPECT_EQ(shapes(List().GetColumns()), expected) << attribute;
    }
}

// The titles come from a static function of the product id, so no page is needed. Their order
// matters: the position is the choice index, so "BANK" is choice 1, the one that other tests pass
// to SetColumnChoice.
TEST(BrowserPageHeader, AnEffectProductsThirdColumnNamesOnlyTheDesigner)
{
    EXPECT_EQ(PresetsResultListHeader::ThirdColumnTitles(kProductInstrumentId),
              (std::vector<std::string>{"DESIGNER", "BANK"}));
    // The ids arrive as text and are converted for the call. The check for an empty list has to
    // come before front(), which is undefined on an empty vector.
    const std::vector<std::string> effects = GetEffectInstrumentIds();
    ASSERT_FALSE(effects.empty());
    EXPECT_EQ(PresetsResultListHeader::ThirdColumnTitles(std::stoi(effects.front())),
              (std::vector<std::string>{"DESIGNER"}));
}

TEST_F(BrowserPage, EachWidgetReadsItsOwnLayoutAndTheHeaderNeedsItsToggles)
{
    struct Case
    {
        const char* list;
        const char* header;
        int layoutMode;
        std::size_t headerColumns;
    };
    // Layout mode 0 shows names only, 1 two columns and 2 three. The first row sets both
    // attributes on the list, which shows that names only wins over two columns; the header knows
    // only the two-column attribute.
    const Case cases[] = {
        {"display-only-preset-name=\"1\" display-only-two-columns=\"1\"", " display-only-two-columns=\"1\"", 0, 2},
        // Each reads its own attribute: three columns of rows under a two-column header.
        {"display-only-two-columns=\"0\"", " display-only-two-columns=\"1\"", 2, 2},
        {"display-only-two-columns=\"1\"", "", 1, 3},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(BuildPage(c.list, "",
                            "<presetbrowserresultlistheader title=\"PRL Header\" x=\"0\" y=\"40\" w=\"400\" "
                            "h=\"20\"" + std::string(c.header) + std::string(kResultStyle) +
                                "><button title=\"PRL Header Favorites Button\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/>"
                                "<button title=\"PRL Header Featured Button\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/>"
                                "</presetbrowserresultlistheader>"),
                  "")
            << c.list;
        EXPECT_EQ(List().GetLayoutMode(), c.layoutMode) << c.list;
        EXPECT_EQ(Header().GetColumns().size(), c.headerColumns) << c.list << " /" << c.header;
    }

    // The list's featured marks take their offset from the list's own attribute.
    ASSERT_EQ(BuildPage(), "");
    // Compared as a difference, so the list's own geometry drops out. Each offset is scaled and
    // cut to whole pixels by itself: at scale 1 that is 40 - 25 = 15, at scale 1.5 it is 60 - 37 =
    // 23 and not 22. A smaller offset moves the star to the right.
    const int byDefault = List().GetFeaturedLeftX();
    ASSERT_EQ(BuildPage("featured-icon-middle-offset-x=\"25\""), "");
    EXPECT_EQ(List().GetFeaturedLeftX() - byDefault, static_cast<int>(List().GetScale() * 40.0f) -
                                                         static_cast<int>(List().GetScale() * 25.0f));

    // A header without any children lacks both toggles, and the error names the favourites button.
    // The text is checked together with the function it comes from, so an equal message raised
    // elsewhere would not do.
    ExpectLocatedText(BuildPage("", "",
                                "<presetbrowserresultlistheader title=\"PRL Header\" x=\"0\" y=\"40\" w=\"400\" "
                                "h=\"20\"" +
                                    std::string(kResultStyle) + "/>"),
                      "PRL component is missing : PRL Header Favorites Button",
                      "Corvane::JuceCorvaneLib::PresetsResultListHeader::UpdateAfterChildrenLoading");
}

TEST_F(BrowserPage, TheResultsFillTheListAndTheCurrentPresetIsSelected)
{
    // The library holds five presets and the page lists them all without a filter. Later steps
    // index into the rows, so a wrong count ends the test here.
    ASSERT_EQ(List().GetNumRows(), 5);
    EXPECT_EQ(List().GetRows()[static_cast<std::size_t>(RowOf("Delta"))].texts[0], "Delta");
    EXPECT_EQ(List().GetRows()[static_cast<std::size_t>(RowOf("Delta"))].texts[2], "Designer");

    const int beta = RowOf("Beta");
    // A copy, changed step by step below and handed to the manager again. The results keep the
    // original identity, so every difference the panel sees comes from the current preset.
    PresetDataId id = library->GetModel().results[static_cast<std::size_t>(beta)].preset;
    manager.SetCurrent(id, library->GetModel().results[static_cast<std::size_t>(beta)].filePath);
    Panel().UpdateResultListToCurrentPreset();
    EXPECT_EQ(List().GetSelection(), std::vector<int>{beta});

    // A bank filter that leaves the preset's bank out (the current row not known), then a
    // playlist entry: no row.
    library->GetModel().currentIndex = -1;
    library->banks.selected = {"Bank B"};
    Panel().UpdateResultListToCurrentPreset();
    EXPECT_TRUE(List().GetSelection().empty());
    // Each condition is undone before the next is tried. Otherwise the bank filter would still
    // leave the selection empty and the playlist case would prove nothing.
    library->banks.selected.clear();
    id.playlistPreset = 3;
    manager.SetCurrent(id, library->GetModel().results[static_cast<std::size_t>(beta)].filePath);
    Panel().UpdateResultListToCurrentPreset();
    EXPECT_TRUE(List().GetSelection().empty());
    id.playlistPreset = 0;

    // A detached identity loses its row only while the preset is modified.
    struct Case
    {
        bool detached;
        bool modified;
        bool selected;
    };
    // Of the combinations tried, the row is lost only when the identity is detached and the preset
    // modified at once; either alone keeps Beta selected. Both values are given to the manager
    // before the panel is told to follow, since it reads them from there.
    for (const Case c : {Case{true, true, false}, Case{true, false, true}, Case{false, true, true}})
    {
        id.detached = c.detached;
        manager.SetModified(c.modified);
        manager.SetCurrent(id, library->GetModel().results[static_cast<std::size_t>(beta)].filePath);
        Panel().UpdateResultListToCurrentPreset();
        EXPECT_EQ(List().GetSelection(), c.selected ? std::vector<int>{beta} : std::vector<int>{})
            << c.detached << c.modified;
    }
    manager.SetModified(false);

    // A third-column entry outside the choices fills no rows.
    Header().SetColumnChoice(2, 3);
    Panel().UpdateResultList(true);
    EXPECT_EQ(List().GetNumRows(), 0);
    Header().SetColumnChoice(2, 1);
    Panel().UpdateResultList(true);
    EXPECT_EQ(List().GetRows()[static_cast<std::size_t>(RowOf("Delta"))].texts[2], "Bank B");
}

TEST_F(BrowserPage, HeartClicksLikeTheRowOrTheSelection)
{
    const float heart = static_cast<float>(List().GetHeartCentreX());
    const int centre = List().GetHeartCentreX();
    // The zone reaches a quarter of the row height to each side, ends excluded. For a row 20 high,
    // half is 5: offsets from -4 to 4 are inside, -5 and 5 are outside. A half of 1 would make the
    // inner test points fall on the centre.
    const int half = List().GetRowHeight() / 4;
    ASSERT_GT(half, 1);
    for (const auto& [x, inside] : {std::pair{centre, true}, std::pair{centre - half + 1, true},
                                    std::pair{centre + half - 1, true}, std::pair{centre - half, false},
                                    std::pair{centre + half, false}})
    {
        EXPECT_EQ(List().IsInHeartZone(x), inside) << x - centre;
    }
    List().SetSelectedRows({1, 2}, false);

    // The last number is the event time in milliseconds. The clicks are spaced two seconds apart
    // so that none is taken for the second half of a double click; the pair further down, 200
    // apart, is meant as one.
    Up(0, heart, 1000); // an unselected row: that row only, the selection stays
    EXPECT_EQ(Liked(), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(List().GetSelection(), (std::vector<int>{1, 2}));
    // Looks at the model's result and not at the row, so a heart that is only drawn but not stored
    // would fail here.
    EXPECT_TRUE(library->GetModel().results[0].preset.isFavorite) << "written through the controller";

    Up(1, heart, 3000); // a selected row: every selected row
    EXPECT_EQ(Liked(), (std::vector<bool>{true, true, true, false, false}));

    // Both releases act on the heart, the second undoing the first. A double click must therefore
    // not be swallowed or counted as a single change.
    Up(4, heart, 5000); // a click and a double click: liked, then back
    Up(4, heart, 5200);
    EXPECT_FALSE(Liked()[4]);
}

TEST_F(BrowserPage, HeartsAndFeaturedStarsAreDrawnInTheShippedIconFont)
{
    PresetBrowserResultList& list = List();
    const int rowHeight = list.GetRowHeight();
    // The squares lie in different rows, the heart's in row 0 and the star's in row 1, to match
    // the rows that are given a heart and a star below.
    const juce::Rectangle<int> heart(list.GetHeartCentreX() - rowHeight / 2, 0, rowHeight, rowHeight);
    const juce::Rectangle<int> star(list.GetFeaturedLeftX(), rowHeight, rowHeight, rowHeight);
    // The pixels of `area` that carry the rows' text colour.
    const auto ink = [&](const juce::Rectangle<int>& area) {
        juce::Image image(juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
        {
            juce::Graphics g(image);
            list.DrawComponent(g);
        }
        int count = 0;
        // Counts pixels whose green value is above 0xB0. Text of E0E0E0 passes and the dark
        // background does not, and faint edge pixels are left out, so the number stands for the
        // solid part of a glyph.
        for (int x = area.getX(); x < area.getRight(); ++x)
            for (int y = area.getY(); y < area.getBottom(); ++y)
                count += image.getPixelAt(x, y).getGreen() > 0xB0 ? 1 : 0;
        return count;
    };
    // Selected rows are drawn in other colours, so the selection is emptied first. With all marks
    // off both squares must be empty, which shows that no column text reaches into them and that
    // later counts come from the glyphs alone.
    list.SetSelectedRows({}, false);
    for (SBrowserRow& row : list.GetRows())
        row.liked = row.featured = false;
    EXPECT_EQ(ink(heart), 0);
    EXPECT_EQ(ink(star), 0);

    list.GetRows()[0].liked = true;
    list.GetRows()[1].featured = true;
    const int hearts = ink(heart);
    const int stars = ink(star);
    EXPECT_GT(hearts, 20) << "the heart of the liked row";
    EXPECT_GT(stars, 20) << "the star of the featured row";
    // A font without the glyphs would draw the same empty box for both.
    EXPECT_NE(hearts, stars);
}

// A selected row's heart takes the active text colour, a hovered row's the hover colour; a hovered
// row that is not liked shows a faint outline heart in the hover colour. The style's colours:
// text E0E0E0 on 101010, hover FFFF00 on 203040, active 00FFFF on 4060A0.
TEST_F(BrowserPage, HeartsTakeTheSelectedAndHoveredColoursAndAHoverShowsAFaintHeart)
{
    PresetBrowserResultList& list = List();
    const int rowHeight = list.GetRowHeight();
    // How many pixels of the heart square of `row` are cyan (the active colour), yellow (the hover
    // colour), light grey (the text colour) and the hover colour at a fifth over the hover background.
    const auto inks = [&](int row) {
        juce::Image image(juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
        {
            juce::Graphics g(image);
            list.DrawComponent(g);
        }
        std::array<int, 4> counts{0, 0, 0, 0};
        for (int x = list.GetHeartCentreX() - rowHeight / 2; x < list.GetHeartCentreX() + rowHeight / 2; ++x)
            for (int y = row * rowHeight; y < (row + 1) * rowHeight; ++y)
            {
                const juce::Colour c = image.getPixelAt(x, y);
                const int r = c.getRed(), gr = c.getGreen(), b = c.getBlue();
                // The thresholds separate the drawing colours with room for smoothed edges. The
                // last one is the outline: yellow at a fifth over 203040 gives red 0x20 + (0xFF -
                // 0x20) / 5, about 0x4C, and blue 0x40 * 4 / 5, about 0x33. The hover background
                // itself has red 0x20 and is not counted, and the selected background 4060A0 has
                // too much blue.
                counts[0] += r < 0x60 && gr > 0xE0 && b > 0xE0 ? 1 : 0;
                counts[1] += r > 0xE0 && gr > 0xE0 && b < 0x60 ? 1 : 0;
                counts[2] += r > 0xB0 && b > 0xB0 && gr > 0xB0 && gr < 0xF0 ? 1 : 0;
                counts[3] += r > 0x38 && r < 0x58 && b < 0x3A ? 1 : 0;
            }
        return counts;
    };
    // Builds the event by hand so that no real pointer is needed. The point is the vertical middle
    // of the row: row 2 at a height of 20 gives y = 50. No button is held, so this is a plain
    // move.
    const auto hover = [&](int row) {
        const juce::Point<float> at(5.0f, static_cast<float>(row * rowHeight + rowHeight / 2));
        list.mouseMove(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {},
                                        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                        juce::MouseInputSource::defaultTiltY, &list, &list, juce::Time(), at,
                                        juce::Time(), 0, false));
    };
    for (SBrowserRow& row : list.GetRows())
        row.liked = row.featured = false;
    list.GetRows()[1].liked = true;
    list.GetRows()[2].liked = true;
    // Gives three rows in one drawing: row 1 liked and selected, row 2 liked and hovered, row 3
    // plain. Checking that the other colours count zero makes sure that each row uses exactly one
    // of them.
    list.SetSelectedRows({1}, false);
    hover(2);
    ASSERT_EQ(list.GetHoverRow(), 2);
    const std::array<int, 4> selected = inks(1);
    EXPECT_GT(selected[0], 20) << "selected: the active colour";
    EXPECT_EQ(selected[1] + selected[2], 0);
    const std::array<int, 4> hovered = inks(2);
    EXPECT_GT(hovered[1], 20) << "hovered: the hover colour";
    EXPECT_EQ(hovered[0] + hovered[2], 0);
    EXPECT_EQ(inks(3), (std::array<int, 4>{0, 0, 0, 0})) << "neither liked nor hovered: no heart";

    // Only the like is taken away; the pointer still rests on row 2. What remains in the square is
    // therefore the hover outline alone.
    list.GetRows()[2].liked = false;
    const std::array<int, 4> faint = inks(2);
    EXPECT_GT(faint[3], 5) << "the outline heart at alpha 51";
    EXPECT_EQ(faint[0] + faint[1] + faint[2], 0) << "nothing brighter";
}

// A search that finds nothing leaves an empty list: nothing of the list's own is drawn over the
// background, and its title and count say that no preset was found.
TEST_F(BrowserPage, AnEmptyResultDrawsNoRowAndCountsNoPreset)
{
    PresetBrowserResultList& list = List();
    ASSERT_GT(list.GetNumRows(), 0);
    // Setting the text does not list anything by itself; the refresh that follows runs the search
    // and fills the list. The same pair with an empty text brings all the presets back at the end.
    library->SetSearchText("no such preset anywhere");
    library->RefreshResults(true, true);
    ASSERT_EQ(list.GetNumRows(), 0);
    juce::Image image(juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
    {
        juce::Graphics g(image);
        list.DrawComponent(g);
    }
    int drawn = 0;
    // The corner pixel stands for the background, and any pixel of another colour within the
    // height of the first row counts as drawn. A leftover row would show its text there.
    const juce::Colour background = image.getPixelAt(0, 0);
    for (int x = 0; x < image.getWidth(); ++x)
    {
        for (int y = 0; y < list.GetRowHeight(); ++y)
        {
            drawn += image.getPixelAt(x, y) != background ? 1 : 0;
        }
    }
    EXPECT_EQ(drawn, 0) << "the first row holds no text";
    list.UpdateAccessibleTitle("", true);
    EXPECT_EQ(list.getTitle().toStdString(), "0 presets found");
    EXPECT_EQ(list.CountText(0), "0 preset");

    library->SetSearchText("");
    library->RefreshResults(true, true);
    EXPECT_GT(list.GetNumRows(), 0);
}

TEST_F(BrowserPage, ARowLoadHidesTheSearchOffersAndTellsTheSearchBar)
{
    ASSERT_EQ(BuildPage("", "<smartsearchbarpresetbrowser title=\"searchbar\" x=\"0\" y=\"20\" w=\"400\" h=\"20\" "
                            "refresh-delay=\"20\" bg-color=\"FF202020\" text-color=\"FFFFFFFF\"/>" +
                                SearchResultDialogXml()),
              "");
    auto& bar = Find<SmartSearchBarPresetBrowser>("searchbar");
    ASSERT_NE(bar.GetResultDialog(), nullptr);
    // The second argument sends the change notification, so the bar acts as if the text had been
    // typed. Its search waits for the refresh delay, which is why the message loop has to run
    // before the offers appear.
    bar.GetEditor().setText("Bank", true);
    ASSERT_TRUE(PumpUntil([&bar] { return bar.GetResultDialog()->IsShown(); })) << "the banks are offered";
    EXPECT_FALSE(bar.IsPresetChosen());
    // The typed text searched the names too: every preset is listed again under the offers.
    library->SetSearchText("");
    library->RefreshResults(true, true);
    ASSERT_TRUE(bar.GetResultDialog()->IsShown());
    // RowOf gives -1 for a preset that is not listed, and the click below would then go to no row
    // at all.
    ASSERT_GE(RowOf("Beta"), 0);

    // The click goes to the list, not to the search bar. The bar learns of the loaded row from
    // elsewhere on the page, closes its offers and remembers that a preset was chosen.
    Up(RowOf("Beta"), 60.0f, 1000);
    EXPECT_FALSE(bar.GetResultDialog()->IsShown());
    EXPECT_TRUE(bar.IsPresetChosen());
}

TEST_F(BrowserPage, TagKeysToggleTagsOnTheSelectedPresetsFiles)
{
    const std::vector<TagRecord> tags = library->GetModel().GetTags(false);
    ASSERT_EQ(tags.size(), 7u);
    const int alpha = RowOf("Alpha");
    const int beta = RowOf("Beta");
    // Alpha starts with the first tag and Beta without it, so the first key press meets a mixed
    // selection.
    AddPresetsToTagFile(library->GetModel(), tags[0].name, {library->GetModel().results[static_cast<std::size_t>(alpha)].filePath});
    List().SetSelectedRows({alpha, beta}, false);

    // The digit is the tag's position counted from 1. There are seven tags, so 8 names none:
    // nothing changes, yet the key counts as handled and is not passed on.
    EXPECT_TRUE(List().keyPressed(juce::KeyPress('8', juce::ModifierKeys::ctrlModifier, 0))) << "consumed";
    // In a mixed selection the tag is taken off: one tagged preset is enough for the key to remove
    // it from all. Only when none has it, as for the next press, is it added to all.
    EXPECT_TRUE(List().keyPressed(juce::KeyPress('1', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE(Tags("Alpha").empty());
    EXPECT_TRUE(Tags("Beta").empty());
    // Reads the tag's own file on disk, since a tag removed only in memory would come back with
    // the next load.
    const std::string file = ReadFileToString((TagFile::GetTagFolder(root) / (tags[0].name + ".json")).string());
    EXPECT_EQ(file.find("Alpha"), std::string::npos) << file;

    EXPECT_TRUE(List().keyPressed(juce::KeyPress('1', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ(Tags("Beta"), std::vector<std::string>{tags[0].name});
    EXPECT_TRUE(List().keyPressed(juce::KeyPress(juce::KeyPress::numberPad1, juce::ModifierKeys::ctrlModifier, 0)))
        << "the keypad's digits too";
    EXPECT_TRUE(Tags("Alpha").empty());
    EXPECT_TRUE(Tags("Beta").empty());
    // With no selection the key is answered with false, and JUCE then offers it to the parent
    // components.
    List().SetSelectedRows({}, false);
    EXPECT_FALSE(List().keyPressed(juce::KeyPress('2', juce::ModifierKeys::ctrlModifier, 0))) << "nothing selected";
}

TEST_F(BrowserPage, DeleteTogglesTheShownTagElseAsksToDelete)
{
    struct DeleteRequests : ResultList::IListener
    {
        void OnDeleteRequested(const std::vector<int>& rows) override { requests.push_back(rows); }
        std::vector<std::vector<int>> requests;
    } listener;
    List().AddListener(static_cast<ResultList::IListener*>(&listener));
    const std::vector<TagRecord> tags = library->GetModel().GetTags(false);
    ASSERT_FALSE(tags.empty());
    const int alpha = RowOf("Alpha");
    const int beta = RowOf("Beta");
    List().SetSelectedRows({alpha, beta}, false);

    // While the browser shows a tag, Delete adds it to the selection, then takes it off again.
    library->GetTags().selected = tags[0].name;
    EXPECT_TRUE(List().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(Tags("Alpha"), std::vector<std::string>{tags[0].name});
    EXPECT_EQ(Tags("Beta"), std::vector<std::string>{tags[0].name});
    EXPECT_TRUE(List().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_TRUE(Tags("Alpha").empty());
    EXPECT_TRUE(listener.requests.empty());

    // Without a shown tag the list asks its listeners to delete the selection.
    library->GetTags().selected.clear();
    EXPECT_TRUE(List().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    // The list only asks, naming the rows; it deletes nothing by itself. The listeners decide what
    // follows.
    EXPECT_EQ(listener.requests, (std::vector<std::vector<int>>{{alpha, beta}}));
    EXPECT_TRUE(Tags("Alpha").empty());
    List().RemoveListener(static_cast<ResultList::IListener*>(&listener));
}

TEST_F(BrowserPage, TheContextMenuOffersTagsPlaylistsAndBanksForTheRowsClicked)
{
    const int gamma = RowOf("Gamma");
    // The release of the right button opens the menu. The row is selected first, so the menu's
    // actions work on the row that was clicked and not on an earlier selection.
    Up(gamma, 200.0f, 1000, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(List().GetSelection(), std::vector<int>{gamma}) << "selected before the menu";
    ASSERT_EQ(menus.size(), 1u);
    // Texts flattens the menu: a submenu's title ends in " >" and its items follow, indented by
    // two spaces. The separators are looked at separately further down, on the top level only.
    const std::vector<std::string> texts = Texts(menus.back());
    EXPECT_EQ(texts.front(), "Delete Preset");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Tags..."), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Add To Playlist >"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "  + New Playlist"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "  Bank A"), texts.end()) << "Copy To Bank lists the user banks";
    EXPECT_NE(std::find(texts.begin(), texts.end(), "  + New Bank"), texts.end());
    // The banks' additions ask for no separator, so none stands before "Copy To Bank".
    std::vector<std::string> top;
    for (juce::PopupMenu::MenuItemIterator it(menus.back()); it.next();)
    {
        top.push_back(it.getItem().isSeparator ? "---" : it.getItem().text.toStdString());
    }
    const auto copy = std::find(top.begin(), top.end(), "Copy To Bank");
    ASSERT_NE(copy, top.end());
    // The item before this one is read next, so it must not be the first of the menu.
    ASSERT_NE(copy, top.begin());
    EXPECT_EQ(*(copy - 1), "Add To Playlist");

    // A click below the rows with one row selected shows nothing; with several, their menu.
    Up(List().GetNumRows(), 200.0f, 3000, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(menus.size(), 1u);
    List().SetSelectedRows({0, 1}, false);
    Up(List().GetNumRows(), 200.0f, 5000, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ(menus.size(), 2u);

    // A tag chosen by its id is added to both.
    menuChoice = 2;
    // The menu answers with the id set above, and id 2 is the first tag. A right click on row 0,
    // which belongs to the selection, keeps both rows selected, so the tag goes to the two files.
    Up(0, 200.0f, 7000, juce::ModifierKeys::rightButtonModifier);
    const std::string first = library->GetModel().GetTags(false)[0].name;
    EXPECT_EQ(library->GetModel().GetTagsOfPresets(library->GetModel().GetFilePaths({0, 1})).count(first), 1u);

    // "+ New Bank" with an empty name is refused in the same popup.
    ASSERT_TRUE(Choose(menus.back(), "+ New Bank"));
    auto& input = Find<TextInputPopup>("TextInputPopup");
    input.GetTextEntry()->SetTextBoxText("");
    // Return in the text field works like the popup's confirm button. The refusal changes the
    // title and shows the reason in the popup that is already open, so the user can type another
    // name at once.
    input.onSmartComponentReturnKey(input.GetTextEntry());
    EXPECT_EQ(input.GetTitle(), "Cannot create bank");
    ASSERT_NE(input.GetMessageComponent(), nullptr);
    EXPECT_EQ(input.GetMessageComponent()->GetText(), GetNameValidityMessage(kNameEmpty, "bank"));
    EXPECT_TRUE(input.GetMessageComponent()->isVisible());
    EXPECT_TRUE(input.isVisible()) << "kept open for another name";
}

TEST(PresetMenuAdditions, TheEmptyAdditionsHoldNothing)
{
    // Checks all parts, since a leftover title, item or submenu would be added to the menu of
    // whoever starts from these empty additions.
    const PresetMenuAdditions additions = GetEmptyMenuAdditions();
    EXPECT_TRUE(additions.title.isEmpty());
    EXPECT_EQ(additions.menu.getNumItems(), 0);
    EXPECT_TRUE(additions.submenus.empty());
    EXPECT_FALSE(additions.flag);
}

TEST_F(BrowserPage, TheBanksMenuListsTheUserBanksThenNewBankAndCopiesIntoTheChosenBank)
{
    // Counts the files of that name, whatever their extension, in all folders under the library's
    // root. It thus tells a copy from a move: one file before and two after the choice mean that
    // the original stayed.
    const auto copiesOf = [this](const std::string& stem) {
        int count = 0;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
            count += entry.is_regular_file() && entry.path().stem() == stem ? 1 : 0;
        return count;
    };
    const std::vector<std::string> delta{paths[3]}; // in Bank B
    const PresetMenuAdditions additions = BuildBanksMenu(delta, *library, nullptr);
    EXPECT_TRUE(additions.title.isEmpty());
    EXPECT_EQ(additions.menu.getNumItems(), 0);
    EXPECT_FALSE(additions.flag);
    ASSERT_EQ(additions.submenus.size(), 1u);
    // Refers into the additions above, which therefore have to stay alive as long as items are
    // chosen from this menu.
    const juce::PopupMenu& banks = additions.submenus.begin()->second;
    EXPECT_EQ(additions.submenus.begin()->first, "Copy To Bank");
    EXPECT_EQ(Texts(banks), (std::vector<std::string>{"Bank A", "Bank B", "+ New Bank"}));

    EXPECT_TRUE(Choose(banks, "+ New Bank")) << "without a popup the item does nothing";
    ASSERT_EQ(copiesOf("Delta"), 1);
    ASSERT_TRUE(Choose(banks, "Bank A"));
    EXPECT_EQ(copiesOf("Delta"), 2);

    auto& input = Find<TextInputPopup>("TextInputPopup");
    // The menu is a temporary that lives until the end of this statement, long enough for the
    // chosen item's action to run and open the popup.
    ASSERT_TRUE(Choose(BuildBanksMenu(delta, *library, &input).submenus.at("Copy To Bank"), "+ New Bank"));
    EXPECT_EQ(input.GetTitle(), "New bank");
    EXPECT_EQ(input.GetTitleIconComponent()->GetText(), Glyphs::GlyphText(0xEA12));
    juce::TextEditor& editor = input.GetTextEntry()->GetEditor();
    EXPECT_EQ(editor.getText(), "New bank");
    editor.setText("");
    // Inserted at the caret and not set: JUCE runs inserted text through the editor's input
    // filter, while setText goes past it. The filter drops the two refused characters and keeps
    // the rest, so "a/b#c" becomes "abc".
    editor.insertTextAtCaret("a/b#c");
    EXPECT_EQ(editor.getText(), "abc") << "a slash and a hash are refused";
    editor.setText("");
    editor.insertTextAtCaret(std::string(300, 'x'));
    // The limit is 256 characters. Of the 300 inserted, the first 256 stay, rather than the whole
    // insertion being refused.
    EXPECT_EQ(editor.getText().length(), 256) << "the rest is cut";
}

TEST_F(BrowserPage, ARefusedBankNameShowsAnErrorInThePopupThatStillCreatesTheBank)
{
    auto& input = Find<TextInputPopup>("TextInputPopup");
    // Builds a new menu at each call, so it shows the banks the library knows at that moment. A
    // menu kept from before would not contain the bank created below.
    const auto bankNames = [this] { return Texts(BuildBanksMenu({paths[3]}, *library, nullptr).submenus.at("Copy To Bank")); };
    const auto newBank = [&] {
        return Choose(BuildBanksMenu({paths[3]}, *library, &input).submenus.at("Copy To Bank"), "+ New Bank");
    };
    DeclarativeUI::SmartComponent* ok = input.GetButtonComponent(0);
    DeclarativeUI::SmartComponent* cancel = input.GetButtonComponent(1);
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);

    ASSERT_TRUE(newBank());
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_EQ(cancel->GetText(), "Cancel");
    // An empty name is the simplest one to be refused. The same popup, with the same two buttons,
    // then serves as the error message, so its buttons must still be labelled and shown.
    input.GetTextEntry()->SetTextBoxText("");
    input.OnButtonClicked(ok);
    EXPECT_TRUE(input.isVisible());
    EXPECT_EQ(input.GetTitle(), "Cannot create bank");
    EXPECT_EQ(input.GetTitleIconComponent()->GetText(), Glyphs::GlyphText(Glyphs::kInformation)) << "the error glyph";
    EXPECT_TRUE(ok->isVisible());
    EXPECT_EQ(ok->GetText(), "Ok");
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_EQ(cancel->GetText(), "Cancel");

    // Its "Ok" still creates the bank from another name.
    input.GetTextEntry()->SetTextBoxText("Bank C");
    input.OnButtonClicked(ok);
    EXPECT_FALSE(input.isVisible());
    EXPECT_EQ(bankNames(), (std::vector<std::string>{"Bank A", "Bank B", "Bank C", "+ New Bank"}));

    // A popup whose second button does nothing of its own gets no "Cancel".
    input.SetButton(1, "", false, {}, true);
    ASSERT_TRUE(newBank());
    EXPECT_FALSE(cancel->isVisible());
}

TEST_F(BrowserPage, TheBanksMenuWithoutUserBanksOffersOnlyNewBank)
{
    // Marks all banks as factory banks directly in the database. None is left to copy into, but
    // the submenu must still be there, since it is the way to create the first user bank.
    library->GetModel().GetDatabase().execute("UPDATE Packs SET factory = 1");
    const PresetMenuAdditions additions = BuildBanksMenu({paths[3]}, *library, nullptr);
    ASSERT_EQ(additions.submenus.count("Copy To Bank"), 1u);
    EXPECT_EQ(Texts(additions.submenus.at("Copy To Bank")), (std::vector<std::string>{"+ New Bank"}));
}

// A fixture whose widgets are built against a preset manager that was given no browser controller.
// The pointer is set in the constructor, before any test builds its elements.
class WithoutController : public ViewsGui
{
protected:
    WithoutController() { mPresetManager = &bare; }
    Testing::RecordingPresetManager bare; // no browser controller
};

TEST_F(WithoutController, TheResultListNeedsTheBrowserControllerItsHeaderDoesNot)
{
    // The header builds without the controller, as it only shows titles and reports clicks. The
    // elements in the loop below refuse to be built, all with the same text.
    EXPECT_EQ(Build("<presetbrowserresultlistheader title=\"PRL Header\" x=\"0\" y=\"0\" w=\"400\" h=\"20\"" +
                    std::string(kResultStyle) + ">"
                    "<button title=\"PRL Header Favorites Button\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/>"
                    "<button title=\"PRL Header Featured Button\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/>"
                    "</presetbrowserresultlistheader>"),
              "");
    for (const std::string& xml :
         {"<presetbrowserresultlist title=\"PRL Body\" x=\"0\" y=\"0\" w=\"400\" h=\"240\"" + std::string(kResultStyle) + "/>",
          std::string("<browsercombobox title=\"C\" item-type=\"Packs\" x=\"0\" y=\"0\" w=\"200\" h=\"20\"/>"),
          std::string("<presetbrowser title=\"Browser\" x=\"0\" y=\"0\" w=\"400\" h=\"300\"/>"),
          std::string("<preset-viewer title=\"Viewer\" x=\"0\" y=\"0\" w=\"200\" h=\"200\"/>"),
          std::string("<playlistcomponent title=\"Playlist\" x=\"0\" y=\"0\" w=\"200\" h=\"200\"/>"),
          std::string("<tagslistcomponent title=\"Tags\" x=\"0\" y=\"0\" w=\"200\" h=\"200\"/>"),
          std::string("<liveplaylistpanel title=\"Stage\" x=\"0\" y=\"0\" w=\"200\" h=\"200\"/>")})
    {
        EXPECT_EQ(Build(xml), "The preset Browser Controller hasn't been created yet") << xml;
    }
}

TEST_F(BrowserPage, AGuiThatUsesNoPlaylistsOffersNoPlaylistMenu)
{
    // The last argument goes into the middle of the style section. It closes that section, adds
    // the constant and opens the section again, so that the surrounding XML stays well formed.
    ASSERT_EQ(BuildPage("", "", DefaultHeader(), "smartfilledcomponent",
                        "</predefined-styles><constants><double name=\"IS_USING_PLAYLISTS\" value=\"0\"/></constants>"
                        "<predefined-styles>"),
              "");
    Up(RowOf("Gamma"), 200.0f, 1000, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ(menus.size(), 1u);
    const std::vector<std::string> texts = Texts(menus.back());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Add To Playlist >"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Tags..."), texts.end());
}

TEST_F(BrowserPage, TheControllersRowMenuJoinsTheContextMenuWhenItOffersAnEnabledItem)
{
    const int gamma = RowOf("Gamma");
    // A submenu with a title but only a disabled item. The controller is still asked, as the
    // recorded hook shows, and the menu leaves the submenu out.
    library->rowMenu = {"Extra", {{"Disabled", {}, {}, false, false}}};
    Up(gamma, 200.0f, 1000, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(library->hooks, (std::vector<std::string>{"row menu " + std::to_string(gamma)}));
    std::vector<std::string> texts = Texts(menus.back());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Extra >"), texts.end()) << "nothing to choose in it";

    int chosen = 0;
    // Added beside the disabled item: one enabled entry is enough for the submenu to appear. The
    // action counts its calls, so that choosing the item proves the callback was carried along.
    library->rowMenu.entries.push_back({"Do It", [&] { ++chosen; }, {}, true, false});
    library->hooks.clear();
    List().SetSelectedRows({0, 1}, false);
    Up(0, 200.0f, 3000, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ(menus.size(), 2u);
    // With several rows selected the controller is told "none" in place of an index, even though
    // the click was on row 0.
    EXPECT_EQ(library->hooks, (std::vector<std::string>{"row menu none"})) << "several rows: no row passed";
    texts = Texts(menus.back());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Extra >"), texts.end());
    ASSERT_TRUE(Choose(menus.back(), "Do It"));
    EXPECT_EQ(chosen, 1);
}

TEST_F(BrowserPage, AnEffectProductOffersNoContextMenuAndTheReleaseSelects)
{
    const std::vector<std::string> effects = GetEffectInstrumentIds();
    ASSERT_FALSE(effects.empty());
    // Gives the list the id of an effect product, for which it offers no menu. The release of the
    // right button is then handled as an ordinary click, which the selection and the heart below
    // confirm.
    List().SetProductInstrumentId(std::stoi(effects.front()));
    const int gamma = RowOf("Gamma");
    Up(gamma, 200.0f, 1000, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE(menus.empty());
    EXPECT_EQ(List().GetSelection(), std::vector<int>{gamma}) << "the release goes on as a click";

    // ...and in the heart zone it likes the row, as a left click would.
    const float heart = static_cast<float>(List().GetHeartCentreX());
    Up(gamma, heart, 3000, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE(Liked()[static_cast<std::size_t>(gamma)]);
    EXPECT_TRUE(menus.empty());
}

TEST_F(BrowserPage, DeletingAsksWithTheCountAndRemovesFilesAndRows)
{
    struct Case
    {
        std::vector<int> rows;
        const char* title;
        const char* message;
    };
    // The paths are noted before anything is deleted, because rows move up when others go and an
    // index would then point at another preset.
    const std::string delta = library->GetModel().results[static_cast<std::size_t>(RowOf("Delta"))].filePath;
    const std::string epsilon = library->GetModel().results[static_cast<std::size_t>(RowOf("Epsilon"))].filePath;
    // Asks for row 0 and answers with the second button. That nothing was deleted is seen at the
    // end, where five presets less two leave three.
    List().ConfirmDelete(List().GetSelection(std::vector<int>{0}));
    EXPECT_EQ(Popup().GetTitle(), "Delete Preset");
    EXPECT_EQ(Popup().GetMessageComponent()->GetText(), "Are you sure you want to delete 1 preset?");
    ClickPopupButton(1);

    List().SetSelectedRows({RowOf("Delta"), RowOf("Epsilon")}, false);
    Panel().OnSelectionChanged();
    List().ConfirmDelete(List().GetSelection(List().GetSelection()));
    EXPECT_EQ(Popup().GetTitle(), "Delete Presets");
    EXPECT_EQ(Popup().GetMessageComponent()->GetText(), "Are you sure you want to delete 2 presets?");
    ClickPopupButton(0);
    // Both the file and the row have to go: a file left behind would come back with the next scan,
    // and a row left behind would point at nothing.
    EXPECT_FALSE(fs::exists(fs::u8path(delta)));
    EXPECT_FALSE(fs::exists(fs::u8path(epsilon)));
    EXPECT_EQ(List().GetNumRows(), 3);
    EXPECT_EQ(RowOf("Delta"), -1);
}

/// The list with its drag state reachable: the rows a drag would carry, and a drag in progress.
class DragList : public PresetsResultList
{
public:
    using PresetsResultList::PresetsResultList;
    // Puts the list in the middle of a drag without any mouse movement. The next release is then
    // handled as the end of a drag and not as a click on a row.
    void Drag(std::vector<int> rows)
    {
        mDraggedRows = std::move(rows);
        mDragStarted = true;
    }
};

TEST_F(BrowserPage, TheDragSourceReadsItsPresetsAndADeletedListRunsNoAfterDropAction)
{
    auto list = std::make_unique<DragList>("Drag", std::make_unique<PresetsResultListController>(*library),
                                           ResultListAttributes{}, 2);
    // The file disappears while the results still list it. Reading the drag then has to skip that
    // row and say so in the log, and still deliver the other one.
    fs::remove(fs::u8path(library->GetModel().results[1].filePath));
    list->Drag({0, 1});
    LogCapture log({"internal"});
    const auto presets = list->ReadDraggedPresets();
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].second, library->GetModel().results[0].filePath);
    EXPECT_TRUE(log.Contains("Preset " + library->GetModel().results[1].filePath + " could not be read"));
    // The path offered for the drag as a whole is that of its first row.
    EXPECT_EQ(list->GetDraggedPresetPath(), library->GetModel().results[0].filePath);

    int ran = 0;
    list->afterDrop = [&ran] { ++ran; };
    Record<>(*list, "PresetDropped");
    // The release sends the signal at once but only posts the after-drop action to the message
    // loop. That gap lets the list be deleted in between.
    list->mouseUp(DeclarativeUI::MouseOn(*list, {5, 5}, {5, 5}));
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"PresetDropped"});
    mConnections.clear();
    list.reset();
    // Runs the message loop for a while, so that the posted action gets its turn. It must notice
    // that its list is gone; a count of 1 would mean it ran on after the deletion.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(ran, 0);
}

TEST_F(BrowserPage, ThePanelNeedsItsControllerAndItsList)
{
    Testing::RecordingPresetManager bare;
    // The constructor itself refuses a manager that has no controller, so a panel cannot come to
    // exist without one.
    EXPECT_THROW(PresetBrowser("B", &bare), std::runtime_error);
    EXPECT_NE(Build(SharedPopupsXml() + "<presetbrowser title=\"Browser\" x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
                                        "<smartfilledcomponent title=\"List Types Filter\" x=\"0\" y=\"0\" w=\"200\" "
                                        "h=\"20\" item-h=\"20\"/></presetbrowser>")
                  .find("Failed to load mandatory component PRL Body"),
              std::string::npos);
    // The panel looks its message popup up itself: with filter lists that need none, the missing
    // popup is the panel's own error.
    mAddRows = [](DeclarativeUI::UIBuilder& builder) {
        const DeclarativeUI::UIBuilder::WidgetRow row{"plainfilterlist", &PlainFilterList::Create};
        builder.AddProductWidgetRows(std::span<const DeclarativeUI::UIBuilder::WidgetRow>(&row, 1));
    };
    const std::string body = "<presetbrowser title=\"Browser\" x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
                             "<plainfilterlist title=\"List Types Filter\" x=\"0\" y=\"0\" w=\"200\" h=\"20\"/>"
                             "<plainfilterlist title=\"List Packs Filter\" x=\"200\" y=\"0\" w=\"200\" h=\"20\"/>"
                             "<presetbrowserresultlist title=\"PRL Body\" x=\"0\" y=\"60\" w=\"400\" h=\"240\"" +
                             std::string(kResultStyle) + "/></presetbrowser>";
    // The control build: the same text with the popup present succeeds. The failure that follows
    // can therefore come only from the missing popup and not from something else lacking in the
    // page.
    EXPECT_EQ(Build(body), "") << "the panel builds with its message popup";
    mWithMessagePopup = false;
    const std::string error = Build(body);
    EXPECT_NE(error.find("Mandatory component MessagePopup not found."), std::string::npos) << error;
    mWithMessagePopup = true;
    mAddRows = {};
}

TEST_F(BrowserPage, ThePanelCannotBrowseWhileTheStoreShowsAPack)
{
    PresetBrowser panel("B", &manager);
    // The panel asks its controller each time. The library's controller is not a store, so
    // browsing is allowed.
    EXPECT_TRUE(panel.CanBrowse()); // the library's controller

    Testing::RecordingPresetManager storeManager;
    auto owned = std::make_unique<Testing::StoreModeController>((root / "store.db3").string(), &storeManager,
                                                                 std::vector<std::string>{});
    // The manager takes over the controller, and this pointer is kept to change its mode
    // afterwards. It is valid until the manager's controller is set to null at the end.
    Testing::StoreModeController* store = owned.get();
    storeManager.SetPresetBrowserController(std::move(owned));
    {
        // The inner block ends the panel's life before the controller is removed below, so the
        // panel is not left with a controller that has been deleted.
        PresetBrowser storePanel("S", &storeManager);
        EXPECT_FALSE(storePanel.CanBrowse());
        store->storeMode = false;
        EXPECT_TRUE(storePanel.CanBrowse());
    }
    storeManager.SetPresetBrowserController(nullptr);
}

TEST_F(BrowserPage, FollowingTheCurrentPresetNeedsTheControllerStill)
{
    Testing::RecordingPresetManager lost;
    // The panel cannot be constructed without a controller, so one is given first and taken away
    // once the panel exists. This is the only way to reach the state under test.
    lost.SetPresetBrowserController(std::make_unique<Testing::StoreModeController>(
        (root / "lost.db3").string(), &lost, std::vector<std::string>{}));
    PresetBrowser panel("B", &lost);
    lost.SetPresetBrowserController(nullptr);
    constexpr const char* kMissing = "The preset Browser Controller hasn't been created yet";
    try
    {
        // A direct call reports the missing controller as an exception. It is caught by hand so
        // that its text can be compared, and the failure above the handler marks the case where
        // nothing is thrown.
        panel.UpdateResultListToCurrentPreset();
        ADD_FAILURE() << "no error without a controller";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), kMissing);
    }
    // A slot runs for the message loop: it refuses with the same text, logged, and throws nothing.
    const std::vector<std::pair<const char*, std::function<void()>>> slots{
        {"UpdateResultListToCurrentPreset", [&panel] { CallSlot(panel, "UpdateResultListToCurrentPreset"); }},
        {"SetRandomPresetMode", [&panel] { CallSlot(panel, "SetRandomPresetMode", 1); }},
        {"SelectVariation", [&panel] { CallSlot<const std::string&>(panel, "SelectVariation", std::string("V")); }},
        {"SetTypesFilterVisible", [&panel] { CallSlot(panel, "SetTypesFilterVisible", 1); }}};
    // So does what the result list, its header and the panel's buttons call for the mouse.
    DeclarativeUI::SmartComponent filterButton("filter_button");
    const juce::MouseEvent click = DeclarativeUI::MouseOn(filterButton, {1, 1}, {1, 1});
    const std::vector<std::pair<const char*, std::function<void()>>> listeners{
        {"OnRowClicked", [&panel] { panel.OnRowClicked(0, ResultList::kLeftClick); }},
        {"OnLikedChanged", [&panel] { panel.OnLikedChanged({{0, SBrowserRow{}}}); }},
        {"OnColumnOptionChanged", [&panel] { panel.OnColumnOptionChanged(2, 1, true); }},
        {"OnSortChanged", [&panel] { panel.OnSortChanged(0, 0, true); }},
        {"OnFavoritesToggled", [&panel] { panel.OnFavoritesToggled(true, true); }},
        {"OnFeaturedToggled", [&panel] { panel.OnFeaturedToggled(true, true); }},
        {"onSmartComponentClicked", [&] { panel.onSmartComponentClicked(&filterButton, click); }}};
    // The logged line is the panel's name, a colon and the same text the exception carries, so
    // both ways of reporting can be checked against one constant.
    const std::string logged = std::string("B: ") + kMissing;
    for (const auto* calls : {&slots, &listeners})
    {
        for (const auto& [name, call] : *calls)
        {
            // A new capture for each call: the message must come from this very call and cannot be
            // left over from the one before.
            LogCapture log({"gui"});
            EXPECT_NO_THROW(call()) << name;
            EXPECT_TRUE(log.Contains(logged)) << name;
        }
    }
}

TEST_F(BrowserPage, TabsShowTheResultsOrTheBanksAndTheHomePage)
{
    const std::string banks = "<button title=\"Browser Sound Banks Button\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>";
    const std::string buttons = std::string("<button title=\"Types Filter Button\" x=\"10\" y=\"0\" w=\"10\" h=\"10\"/>"
                                            "<smartsearchbarpresetbrowser title=\"searchbar\" x=\"0\" y=\"20\" w=\"400\" h=\"20\"/>") +
                                SearchResultDialogXml();
    // The tab number counts only the pages that exist. With a home button, 0 is the home page, 1
    // the results and 2 the banks; without it, 0 is the results and 1 the banks. Where the banks
    // button is missing, the number that would mean banks shows the results.
    struct Case
    {
        bool home;
        bool withBanks;
        int tab;
        bool results;
    };
    for (const Case& c : {Case{false, true, 0, true}, Case{false, true, 1, false}, Case{true, true, 0, false},
                          Case{true, true, 1, true}, Case{true, true, 2, false}, Case{true, false, 2, true},
                          Case{false, false, 1, true}})
    {
        ASSERT_EQ(BuildPage("", (c.withBanks ? banks : "") + buttons +
                                    (c.home ? "<button title=\"Home Page Button\" x=\"20\" y=\"0\" w=\"10\" h=\"10\"/>"
                                            : "")),
                  "");
        Panel().HandleTabSwitch(c.tab);
        // Names the case in a failure: "10/2" is a page with a home button, without a banks
        // button, switched to tab 2.
        const std::string label = std::to_string(c.home) + std::to_string(c.withBanks) + "/" + std::to_string(c.tab);
        EXPECT_EQ(List().isVisible(), c.results) << label;
        EXPECT_EQ(Find<Button>("Types Filter Button").isVisible(), c.results) << label;
        // The home tab keeps the search bar.
        EXPECT_EQ(Find<SmartSearchBarPresetBrowser>("searchbar").isVisible(), c.results || (c.home && c.tab == 0)) << label;
    }
}

TEST_F(BrowserPage, SwitchingToFilterModeAsksForTheExplorePageUnlessBanksOrLikedAreOn)
{
    Record<>(Panel(), "OpenGuiPageExplore");
    Record<>(Panel(), "CloseFilterPanels");
    for (const char* slot : {"SwitchToFilterModePreset", "SelectFirstPreset"})
    {
        // Set to 0 so that the 1 checked below must have been written by this slot. The two
        // signals are compared in order: the filter panels close before the Explore page is asked
        // for.
        manager.presetListIndicator = 0.0f;
        CallSlot(Panel(), slot);
        EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"CloseFilterPanels", "OpenGuiPageExplore"})) << slot;
        EXPECT_FLOAT_EQ(manager.presetListIndicator, 1.0f) << slot;
    }
    CallSlot(Panel(), "ClearAllFilters");
    const std::vector<std::string> cleared = TakeEmitted();
    EXPECT_EQ(std::count(cleared.begin(), cleared.end(), "OpenGuiPageExplore"), 0) << "without the Explore page";
    EXPECT_FLOAT_EQ(manager.presetListIndicator, 1.0f);

    ASSERT_EQ(BuildPage("", "<button title=\"Browser Sound Banks Button\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"), "");
    // The rebuilt page has a new panel, so the recorder has to be connected again. Only this one
    // signal is recorded now, so an empty record means that the Explore page was not asked for.
    Record<>(Panel(), "OpenGuiPageExplore");
    Find<Button>("Browser Sound Banks Button").SetToggleState(true);
    CallSlot(Panel(), "SwitchToFilterModePreset");
    EXPECT_TRUE(TakeEmitted().empty()) << "the banks view stays";
}

TEST_F(BrowserPage, HandingTheKeyboardToTheListSelectsAndLoadsItsFirstRow)
{
    // Starts on another row and drops the earlier load requests, so that both the move to row 0
    // and exactly one load can be put down to the call.
    List().SetSelectedRows({3}, false);
    manager.requests.clear();
    Panel().FocusResultListFirstRow();
    EXPECT_EQ(List().GetSelection(), std::vector<int>{0});
    ASSERT_EQ(manager.requests.size(), 1u);
    EXPECT_EQ(manager.requests[0].path.string(), library->GetModel().results[0].filePath);
}

TEST_F(BrowserPage, TheLoadedGuiShowsTheInstrumentPictureAndBrowsesByFilters)
{
    const std::string picture = "images/qm8_images/bmp/" + CurrentImageSizeFolder() + "/instruments/" +
                                GetProductInstrumentName() + ".png";
    // The picture file has to exist before the image manager looks at the shared folder and before
    // the page is built, as the page picks its picture while it loads.
    mTree.Touch("Shared/" + picture);
    CorvaneImageManager::GetInstance().InitSharedFolder();
    ASSERT_EQ(CorvaneImageManager::GetInstance().GetSharedFolder(), mTree.Path("Shared"));
    // Loading the page has to set this to 1 by itself, which is how the manager learns that
    // presets are browsed by filters.
    manager.presetListIndicator = 0.0f;
    ASSERT_EQ(BuildPage("", "<smartcomponent title=\"Info Beauty Shot\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"), "");
    const std::string path = Find<DeclarativeUI::SmartComponent>("Info Beauty Shot").GetImagePath("bg-image");
    EXPECT_NE(path.find("instruments/" + GetProductInstrumentName() + ".png"), std::string::npos) << path;
    EXPECT_FLOAT_EQ(manager.presetListIndicator, 1.0f);
}

TEST_F(BrowserPage, FocusSearchBarSkipsOnceAfterTheControllerAsks)
{
    Record<>(Panel(), "CloseFilterPanels");
    // A flag for one use: the next request to focus the search bar clears it and does nothing
    // more, so no signal is sent. The request after that works as usual and closes the filter
    // panels.
    Panel().SkipNextSearchFocus();
    CallSlot(Panel(), "FocusSearchBar", 0);
    EXPECT_TRUE(TakeEmitted().empty()) << "only the flag is cleared";
    CallSlot(Panel(), "FocusSearchBar", 0);
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"CloseFilterPanels"});
}

TEST_F(BrowserPage, TheKeyboardLockAndTheMidiControllerReachThePanelsSignals)
{
    Record<int>(Panel(), "ChangeMidiFocusBtnState");
    Record<const std::string&>(Panel(), "ChangeMidiController");
    Record<>(Panel(), "FlashMidiLed");
    // The button's signal carries on or off, not the lock state itself: state 2 is sent as 1 and
    // state 1 as 0.
    library->SetLockState(2);
    library->SetLockState(1);
    // The name goes two ways: out through the panel's signal for the GUI, and into the library,
    // where it is kept for later.
    library->OnControllerChanged("Vintry 3");
    library->OnMidiEvent();
    EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"ChangeMidiFocusBtnState 1", "ChangeMidiFocusBtnState 0",
                                                       "ChangeMidiController Vintry 3", "FlashMidiLed"}));
    EXPECT_EQ(library->midiControllerName, "Vintry 3");
}

TEST_F(BrowserPage, AMidiControllerChosenInTheGuiGoesToThePresetManager)
{
    // The opposite direction to the test above: a choice made in the GUI passes through the
    // panel's slot and ends at the manager, once and with its name unchanged.
    CallSlot<const std::string&>(Panel(), "SelectMidiController", std::string("Vintry 3"));
    EXPECT_EQ(manager.midiControllers, std::vector<std::string>{"Vintry 3"});
}

TEST_F(BrowserPage, AShownFilterListsAllItsItems)
{
    auto& banks = Find<SimpleFilledComponent>("List Packs Filter");
    EXPECT_EQ(ShownItems(banks), 0) << "compact while hidden, nothing selected";
    // Opening the filter through the panel's slot makes the list lay out all its items, here the
    // two banks. Until then it shows just the selected ones, of which there are none.
    CallSlot(Panel(), "SetPacksFilterVisible", 1);
    EXPECT_EQ(ShownItems(banks), 2);
}

TEST_F(BrowserPage, TheFilterTabOnWhenTheGuiIsLoadedListsItsItems)
{
    ASSERT_EQ(BuildPage("", "<button title=\"Packs Filter Button\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"), "");
    // A tab group turns its first tab on while the GUI loads, with no toggle signal.
    Find<Button>("Packs Filter Button").SetToggleState(true);
    // Run again by hand, now that the button is on. This call reads the button's state directly,
    // which is what makes up for the toggle signal that never came.
    Panel().InitAfterAllGUILoaded();
    EXPECT_TRUE(library->banks.shown);
    EXPECT_EQ(ShownItems(Find<SimpleFilledComponent>("List Packs Filter")), 2);
}

TEST_F(BrowserPage, TheTagTitleAndTheUserFilterButtonSayWhatIsShown)
{
    ASSERT_EQ(BuildPage("", "<label title=\"Browse Panel Title Current Tag\" x=\"0\" y=\"0\" w=\"100\" h=\"20\"/>"
                            "<button title=\"User Filter Button\" x=\"0\" y=\"20\" w=\"20\" h=\"20\"/>"
                            "<button title=\"Liked Sounds Button\" x=\"0\" y=\"40\" w=\"20\" h=\"20\"/>"),
              "");
    EXPECT_EQ(Find<Button>("Liked Sounds Button").getTitle().toStdString(), "Liked presets");
    EXPECT_EQ(Find<Button>("Liked Sounds Button").getDescription().toStdString(), "Opens the liked presets tab");
    // Only the exact name "Liked" is shown under a longer title. "Liked Pads" begins the same way
    // and must stay as it is, so the comparison may not be one of prefixes.
    for (const auto& [tag, shown] : {std::pair{"Liked", "Liked Presets"}, std::pair{"Warm", "Warm"},
                                     std::pair{"Liked Pads", "Liked Pads"}})
    {
        CallSlot<const std::string&>(Panel(), "SetCurrentTag", std::string(tag));
        EXPECT_EQ(Find<DeclarativeUI::SmartComponent>("Browse Panel Title Current Tag").GetText(), shown) << tag;
    }
    // The button's title is what a screen reader speaks, so it has to follow the state and say
    // what Enter would do next. Switching on sets browsing mode 3, switching off goes back to 0.
    for (const auto& [on, mode, title] :
         {std::tuple{1, 3, "User Filter: On. Currently filters only the user's presets. Press Enter to filter all presets."},
          std::tuple{0, 0, "User Filter: Off. Currently filters all presets. Press Enter to filter only the user's presets."}})
    {
        CallSlot(Panel(), "ToggleUserMode", on);
        EXPECT_EQ(library->GetModel().browsingMode, mode) << on;
        EXPECT_EQ(Find<Button>("User Filter Button").getTitle().toStdString(), title) << on;
    }
}

TEST_F(BrowserPage, EscapeOnAFilterPanelClosesThePanels)
{
    ASSERT_EQ(BuildPage("", "<smartcomponent title=\"Grid Filter Panel\" x=\"0\" y=\"0\" w=\"100\" h=\"50\"/>"
                            "<smartcomponent title=\"Animated Filter Panel\" x=\"0\" y=\"50\" w=\"100\" h=\"50\"/>"),
              "");
    Record<int>(Panel(), "ShowHideBanksPanel");
    Record<int>(Panel(), "ShowHideSearchAndFiltersPanel");
    Record<>(Panel(), "CloseFilterPanels");
    Record<int>(Panel(), "ShowHideResultButton");
    // The signals of one closing, in order. The banks panel and the result button are sent 0,
    // while the search and filter panel is sent 1, so it comes back as the others go.
    const std::vector<std::string> closed = {"ShowHideBanksPanel 0", "ShowHideSearchAndFiltersPanel 1",
                                             "CloseFilterPanels", "ShowHideResultButton 0"};
    for (const auto& [name, handled] : {std::pair{"Grid Filter Panel", true}, std::pair{"Animated Filter Panel", true},
                                        std::pair{"PRL Body", false}})
    {
        // The answer tells whether the key was used. For the result list it is false and nothing
        // is sent, which leaves Escape to others.
        EXPECT_EQ(Panel().onSmartComponentEscapeKey(&Find<DeclarativeUI::SmartComponent>(name)), handled) << name;
        EXPECT_EQ(TakeEmitted(), handled ? closed : std::vector<std::string>{}) << name;
    }
}

// A bank chosen by the user opens the banks panel on that bank alone; the toolbar's choice
// leaves the panel closed.
TEST_F(BrowserPage, ABankChosenByTheUserOpensTheBanksPanelOnThatBankAlone)
{
    Record<int>(Panel(), "ShowHideBanksPanel");
    for (const bool fromUser : {true, false})
    {
        // Another bank is selected beforehand, so that finding "Bank A" alone afterwards proves a
        // replacement and not an addition.
        library->banks.selected = {"Bank B"};
        TakeEmitted();
        Panel().SelectPackInBrowser("Bank A", fromUser);
        const std::vector<std::string> emitted = TakeEmitted();
        ASSERT_FALSE(emitted.empty()) << fromUser;
        // Only the last signal is compared, since selecting a bank may send others first and the
        // last one decides whether the panel ends up open.
        EXPECT_EQ(emitted.back(), fromUser ? "ShowHideBanksPanel 1" : "ShowHideBanksPanel 0") << fromUser;
        EXPECT_EQ(library->banks.GetSelectedNames(), std::vector<std::string>{"Bank A"}) << fromUser;
    }
    library->banks.selected = {"Bank B"};
    CallSlot<const std::string&>(Panel(), "SelectPackInBrowser", std::string("Bank A"));
    EXPECT_EQ(TakeEmitted().back(), "ShowHideBanksPanel 1") << "the slot is the user's choice";
}

// The Artists filter button joins the tab switch only in sound-design mode.
TEST_F(BrowserPage, TheArtistsButtonFollowsTheTabsOnlyInSoundDesignMode)
{
    for (const bool soundDesign : {true, false})
    {
        // Set before the page is built and the tab switched, so the mode holds for both. Tab 1 is
        // the banks view here: the results are hidden in either mode, and the button is hidden
        // with them only in sound-design mode.
        manager.soundDesign = soundDesign;
        ASSERT_EQ(BuildPage("", "<button title=\"Browser Sound Banks Button\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
                                "<button title=\"Artists Filter Button\" x=\"0\" y=\"10\" w=\"10\" h=\"10\"/>"),
                  "");
        CallSlot(Panel(), "HandleTabSwitch", 1);
        EXPECT_EQ(Find<Button>("Artists Filter Button").isVisible(), !soundDesign) << soundDesign;
        EXPECT_FALSE(List().isVisible()) << soundDesign;
    }
    manager.soundDesign = false;
}

TEST_F(BrowserPage, ResettingTheSearchEmptiesTheBarAndTheActiveFilters)
{
    ASSERT_EQ(BuildPage("", "<smartsearchbarpresetbrowser title=\"searchbar\" x=\"0\" y=\"20\" w=\"400\" h=\"20\" "
                            "refresh-delay=\"20\"/>" +
                                SearchResultDialogXml()),
              "");
    auto& bar = Find<SmartSearchBarPresetBrowser>("searchbar");
    Record<int>(bar, "IsEmpty");
    // An active filter is added directly, so there is something to clear although no search was
    // made. It is added again before the second way of clearing, as the first has emptied the
    // list.
    library->GetActiveFilters().entries.push_back(ActiveFilter(4, "Bank A", library, nullptr));

    Panel().ResetSearchAndActiveFilters();
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"IsEmpty 1"});
    EXPECT_FALSE(bar.isTimerRunning(SmartSearchBar::kRefreshTimer)) << "an empty bar starts no search";
    EXPECT_TRUE(library->GetActiveFilters().GetNames().empty());

    // The controller's clear of every filter resets the bar the same way.
    library->GetActiveFilters().entries.push_back(ActiveFilter(4, "Bank A", library, nullptr));
    CallSlot(Panel(), "ClearAllFilters");
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"IsEmpty 1"});
    EXPECT_EQ(library->spoken, std::vector<std::string>{"Clear all filters"});
    EXPECT_FALSE(bar.isTimerRunning(SmartSearchBar::kRefreshTimer)) << "clearing every filter starts no search";
    EXPECT_TRUE(library->GetActiveFilters().GetNames().empty());

    bar.SetTextBoxText("Bank");
    // Setting a text starts the search timer and may send signals. Both are cleared away here, so
    // that a running timer or a recorded signal afterwards can only come from the reset.
    bar.stopTimer(SmartSearchBar::kRefreshTimer);
    TakeEmitted();
    Panel().ResetSearchAndActiveFilters();
    EXPECT_EQ(bar.GetText(), "");
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"IsEmpty 1"}) << "said once, also when the bar held text";
    EXPECT_FALSE(bar.isTimerRunning(SmartSearchBar::kRefreshTimer)) << "the controller refreshes; the bar searches nothing";
}

TEST_F(BrowserPage, ReinstallOpensOnlyAWebAddress)
{
    std::vector<std::string> opened;
    // Takes the place of the call that would open a web browser and notes the address instead.
    Panel().SetUrlLauncher([&opened](const juce::URL& url) { opened.push_back(url.toString(false).toStdString()); });
    for (const char* address : {"file:///etc/passwd", "https://example.com/tessaro"})
    {
        // Fills in a product record that holds just the address, and reports success only for the
        // product's own id. The var takes over the new object and deletes it with its last
        // reference, so nothing has to be freed here.
        manager.productInfo = [address](juce::var& record, std::int32_t kind) {
            auto* object = new juce::DynamicObject();
            object->setProperty("ResourcesUrl", address);
            record = juce::var(object);
            return kind == kProductInstrumentId;
        };
        Panel().ShowMissingFilesMessage();
        EXPECT_EQ(Popup().GetMessageComponent()->GetText(),
                  "Some files are missing\nSoftware can be used but you might miss some content.");
        // The second button is the one that reinstalls. It is pressed for both addresses, but only
        // the web one reaches the launcher; the one that names a local file opens nothing.
        ClickPopupButton(1);
    }
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/tessaro"});
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// The list's count text reaches the page through its signal whenever the rows may have changed.
TEST_F(BrowserPage, TheListSendsItsCountTextAtInitOnEveryRowsChangeAndOnFocus)
{
    Record<const std::string&>(List(), "NbPresetsChanged");
    const std::string all = "NbPresetsChanged " + PresetsResultList::CountText(List().GetNumRows());
    struct Case
    {
        const char* when;
        std::function<void()> act;
        std::string emitted;
    };
    // The order matters, as each case works on the state the one before left: the focus case still
    // expects "0 preset" because the search before it found nothing, and the last one brings back
    // the full count.
    const std::vector<Case> cases = {
        {"init", [this] { List().InitAfterAllGUILoaded(); }, all},
        {"nothing found",
         [this] {
             library->SetSearchText("no such preset anywhere");
             library->RefreshResults(true, true);
         },
         "NbPresetsChanged 0 preset"},
        {"focus", [this] { List().focusGained(juce::Component::focusChangedDirectly); }, "NbPresetsChanged 0 preset"},
        {"everything again",
         [this] {
             library->SetSearchText("");
             library->RefreshResults(true, true);
         },
         all},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.when);
        TakeEmitted();
        c.act();
        const std::vector<std::string> emitted = TakeEmitted();
        ASSERT_FALSE(emitted.empty());
        // A refresh may send the text more than once on its way, so only the last one counts: it
        // is what the page is left showing.
        EXPECT_EQ(emitted.back(), c.emitted);
    }
}

// A tag toggled from the keys is announced with the file names, the direction and the tag.
TEST_F(BrowserPage, TogglingATagAnnouncesTheFilesAndTheDirection)
{
    const std::vector<TagRecord> tags = library->GetModel().GetTags(false);
    ASSERT_FALSE(tags.empty());
    const int alpha = RowOf("Alpha");
    const int beta = RowOf("Beta");
    // Gives the file's name with its extension and without its folder, which is the form the
    // announcement uses.
    const auto fileOf = [this](int row) {
        return std::filesystem::path(library->GetModel().results[static_cast<std::size_t>(row)].filePath).filename().string();
    };
    struct Case
    {
        std::vector<int> rows;
        std::string expected;
    };
    // The three steps build on each other. Alpha gets the tag; with Beta added the selection is
    // mixed, so the tag is removed; now neither has it, so it is added to both. A mixed selection
    // is announced with both names, though only Alpha had the tag to lose.
    const std::vector<Case> cases = {
        {{alpha}, "Preset " + fileOf(alpha) + " added to tag " + tags[0].name},
        {{alpha, beta}, "Preset " + fileOf(alpha) + ", " + fileOf(beta) + " removed from tag " + tags[0].name},
        {{alpha, beta}, "Preset " + fileOf(alpha) + ", " + fileOf(beta) + " added to tag " + tags[0].name},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        List().SetSelectedRows(c.rows, false);
        // Emptied before each key press, so the comparison also proves that one press is announced
        // once, however many files it touches.
        library->spoken.clear();
        EXPECT_TRUE(List().keyPressed(juce::KeyPress('1', juce::ModifierKeys::ctrlModifier, 0)));
        EXPECT_EQ(library->spoken, std::vector<std::string>{c.expected});
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
