// The tags list on a real library: its entries and edit mode, the menu switch, selection and
// its signals, renames, keyboard navigation through the liked entry, presets dropped on a tag,
// the swatches and a malformed colour from a user's tag file.

#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/tests/helpers/UserLibraryGui.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/PresetBrowser/BrowseNode.h"
#include "jucecorvanelib/src/PresetBrowser/TagFile.h"
#include "jucecorvanelib/src/Preset/TextValidation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Drives the tags list of a freshly built library through clicks, key presses, named slots and
// drag calls, then compares what the model, the tag's JSON file, the database row and the list's
// items say. The tests rely on a fixed order of seven tags, Red, Orange, Yellow, Green, Blue,
// Purple and Gray, of which the first three are shown at the start, so indices 0 to 2 work in both
// modes and 3 to 6 need edit mode. Signals are collected from the moment Record is called and
// drained by TakeEmitted, so an expectation covers what was emitted since the previous take. Pump
// runs posted updates and belongs between an action and a check of anything the list refreshes
// later.
class TagsList : public UserLibraryGui
{
protected:
    void SetUp() override
    {
        // BuildLibrary returns an error text, empty on success. A fatal failure here makes
        // GoogleTest skip the test body, so no test runs on a half-built library.
        ASSERT_EQ(BuildLibrary(), "");
        Pump();
    }

    // Reads the names from the item components rather than from the model, so a list that was not
    // rebuilt is noticed. The reference cast throws if an item is of another type.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < Tags().GetItemCount(); ++i)
            names.push_back(dynamic_cast<TagDetailComponent&>(*Tags().GetItem(i)).tag.displayName);
        return names;
    }
    TagsListModel& Model() { return library->GetTags(); }
    // Flips the mode through the list's slot, so a second call leaves edit mode again; the Pump
    // lets the list catch up before a caller reads it.
    void ToggleEditMode()
    {
        CallSlot(Tags(), "ToggleEditMode");
        Pump();
    }
    // Gives 1 for a tag shown in the menu and 0 both for a hidden tag and for a missing row, so a
    // 0 does not prove that the row exists.
    std::int64_t ShownRows(const std::string& tag)
    {
        return Testing::Count(library->GetModel().GetDatabase(),
                              SqlFragment("SELECT show_in_menu FROM Tags_V2 WHERE name = ? AND show_in_menu = 1",
                                          {SqlValue(tag)}));
    }
};

TEST_F(TagsList, ListsTheShownTagsInOrderAndEveryTagInEditMode)
{
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Red", "Orange", "Yellow"}));
    EXPECT_EQ(Tags().getHeight(), 60);
    EXPECT_EQ(Tags().GetItem(1)->getDescription(), "Opens the Orange preset tag");
    const std::unique_ptr<juce::AccessibilityHandler> handler = Tags().createAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::group);
    // Recording starts after SetUp, so signals from building the library are not in the expected
    // list.
    Record<const std::string&>(Tags(), "SetEditButtonText");
    Record<>(Tags(), "HideEditButton");
    CallSlot(Tags(), "ShouldHideEditButton");
    ToggleEditMode();
    // The same slot was called before edit mode and is now called inside it. The single
    // HideEditButton expected below shows that the second call emits nothing, so the button that
    // ends edit mode stays.
    CallSlot(Tags(), "ShouldHideEditButton");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray"}));
    ToggleEditMode();
    EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"HideEditButton", "SetEditButtonText Done",
                                                        "SetEditButtonText Edit"}));
    EXPECT_EQ(Shown().size(), 3u);
}

TEST_F(TagsList, TheSwitchChangesTheFileAndTheRowButNotTheSelection)
{
    // Set directly, without a click, to have a value that a wrongly selecting switch would
    // overwrite with Green.
    Model().selected = "Red";
    ToggleEditMode();
    // In edit mode SelectItem flips the item's menu switch instead of selecting the tag. Index 3
    // is Green only while all seven tags are listed.
    Tags().SelectItem(3);
    EXPECT_TRUE(TagJson("Green").at("show_in_menu").get<bool>());
    EXPECT_EQ(ShownRows("Green"), 1);
    EXPECT_TRUE(dynamic_cast<TagDetailComponent&>(*Tags().GetItem(3)).tag.showInMenu);
    EXPECT_EQ(Model().selected, "Red");
    ToggleEditMode();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Red", "Orange", "Yellow", "Green"}));
}

TEST_F(TagsList, ASwitchWhoseChangeCannotBeWrittenKeepsItsState)
{
    // A folder where the tag's file should be: the file cannot be written.
    const std::filesystem::path file = TagFile::GetTagFolder(root) / "Green.json";
    // The regular file has to go first, because create_directories fails when a path component
    // exists as a file.
    std::filesystem::remove(file);
    // The inner folder keeps Green.json from being empty, so a plain remove of it fails as well as
    // a write.
    std::filesystem::create_directories(file / "blocked");
    ToggleEditMode();
    LogCapture log({"gui"});
    Tags().SelectItem(3);
    EXPECT_TRUE(log.Contains("Cannot change tag Green"));
    // After the failed write the model, the item and the row must still agree that Green is
    // hidden; a change to one of them alone would show a state the file does not hold.
    EXPECT_FALSE(Model().tags[3].showInMenu);
    EXPECT_FALSE(dynamic_cast<TagDetailComponent&>(*Tags().GetItem(3)).tag.showInMenu);
    // Reads the column's value instead of counting rows, so this also proves that Green's row is
    // still there.
    EXPECT_EQ(Testing::Single(library->GetModel().GetDatabase(),
                              SqlFragment("SELECT show_in_menu FROM Tags_V2 WHERE name = 'Green'")),
              "0");
    ToggleEditMode();
    EXPECT_EQ(Shown().size(), 3u);
}

TEST_F(TagsList, TheSwitchShowsTheMenuFlagByTrackColourAndKnobSide)
{
    // The switch is part of the items in edit mode, and this mode also lists the hidden Green
    // beside the shown Red.
    ToggleEditMode();
    struct Case
    {
        std::size_t item; ///< 0: Red, shown in the menu; 3: Green, hidden
        int x;            ///< at the knob's height, in a 200 x 40 item
        bool white;       ///< the knob, else the track
    };
    // Track x 160..184, y 12..30.8; knob diameter 0.47 * 40 - 2 * 5 = 8.8 at y 17, x 165 (hidden)
    // or 170.2 (shown).
    for (const Case& c : {Case{3, 169, true}, Case{3, 180, false}, Case{0, 175, true}, Case{0, 163, false},
                          Case{0, 167, false}})
    {
        SCOPED_TRACE(testing::Message() << c.item << " at " << c.x);
        auto& item = dynamic_cast<TagDetailComponent&>(*Tags().GetItem(c.item));
        ASSERT_TRUE(item.showSwitch);
        // The knob positions worked out above depend on this inset; another value would move the
        // knob away from the sampled pixels.
        ASSERT_EQ(item.knobInset, 5.0f);
        item.setSize(200, 40);
        const juce::Image image = Paint(item, "tags_switch");
        const juce::Colour track = item.tag.showInMenu ? item.switchColour : juce::Colour(0xFFC4C4C4u);
        // The knob's centre is at y 17 + 4.4 = 21.4, so row 21 crosses its middle. Hidden, it
        // covers x 165 to 173.8: 169 is knob and 180 is track. Shown, it covers 170.2 to 179: 175
        // is knob, while 163 and 167 are track. At 167 a knob left on the hidden side would be
        // found.
        EXPECT_EQ(image.getPixelAt(c.x, 21).getARGB(), c.white ? 0xFFFFFFFFu : track.getARGB());
    }
    // If both tracks had the same grey, the cases above could not tell a shown tag from a hidden
    // one by its track.
    EXPECT_NE(dynamic_cast<TagDetailComponent&>(*Tags().GetItem(0)).switchColour.getARGB(), 0xFFC4C4C4u);
}

TEST_F(TagsList, TaggingAHiddenTagShowsItInTheList)
{
    ASSERT_EQ(Shown().size(), 3u);
    Model().AddPresetsToTag({paths[0]}, "Green");
    Pump();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Red", "Orange", "Yellow", "Green"}));
}

TEST_F(TagsList, RemovingPresetsFromATagRewritesItsFileAndRequeriesTheTagsResults)
{
    // The two points are equal, so the press did not move and counts as a click.
    Tags().onSmartComponentClicked(Tags().GetItem(2), DeclarativeUI::MouseOn(*Tags().GetItem(2), {5, 5}, {5, 5}));
    Pump();
    ASSERT_EQ(Model().selected, "Yellow");
    ASSERT_EQ(library->GetModel().browsingMode, 2);
    // The checks use differences, so they hold whatever Yellow contained before: two presets added
    // give before + 2, and removing one of them gives before + 1.
    const std::size_t before = library->GetModel().results.size();
    Model().AddPresetsToTag({paths[0], paths[3]}, "Yellow");
    Pump();
    ASSERT_EQ(library->GetModel().results.size(), before + 2);
    const std::size_t tagged = TagJson("Yellow").at("presets").size();

    Model().RemovePresetsFromTag({paths[0]}, "Yellow");
    Pump();
    EXPECT_EQ(TagJson("Yellow").at("presets").size(), tagged - 1);
    EXPECT_EQ(library->GetModel().results.size(), before + 1);
}

// The browse tree's favourites list the shown tags again after a tag became shown, after a
// rename and after edit mode ends.
TEST_F(TagsList, TheFavouritesFollowTheShownTags)
{
    // Walks the tree anew on each call and copies the names, so an earlier result does not change
    // with the tree. FindOrAddChild adds a missing node, which would show up here as an empty
    // list.
    const auto favourites = [&] {
        std::vector<std::string> names;
        for (const auto& child :
             Model().controller.GetRootNode().FindOrAddChild("My Favorites", kBrowseMyFavorites).children)
            names.push_back(child->name);
        return names;
    };
    ASSERT_EQ(favourites(), (std::vector<std::string>{"Liked Sounds", "Red", "Orange", "Yellow"}));

    // The switch shows Green in edit mode; leaving edit mode lists it.
    ToggleEditMode();
    Tags().SelectItem(3);
    ToggleEditMode();
    EXPECT_EQ(favourites(), (std::vector<std::string>{"Liked Sounds", "Red", "Orange", "Yellow", "Green"}));

    std::string error;
    // The tag is identified by its stored name, followed by its current and its new display name.
    // The renamed tag keeps its place in the order.
    ASSERT_TRUE(Model().RenameTag(Model().tags[0].name, "Red", "Crimson", error)) << error;
    EXPECT_EQ(favourites(), (std::vector<std::string>{"Liked Sounds", "Crimson", "Orange", "Yellow", "Green"}));

    // Tagging a preset makes the hidden Blue a shown tag. The tree is read without a Pump, so it
    // has to be up to date when the call returns.
    Model().AddPresetsToTag({paths[0]}, "Blue");
    EXPECT_EQ(favourites(),
              (std::vector<std::string>{"Liked Sounds", "Crimson", "Orange", "Yellow", "Green", "Blue"}));
}

TEST_F(TagsList, TheRightClickMenuRenamesOutsideEditModeOnly)
{
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    // Answers the menu with its first entry, Rename, and has to be set before the click that opens
    // it.
    menuChoice = 1;
    ExpectPlainNamePrompt([&] {
        Tags().onSmartComponentClicked(Tags().GetItem(0),
                                       DeclarativeUI::MouseOn(*Tags().GetItem(0), {5, 5}, {5, 5}, right));
    }, "Rename Tag", UserPresetsViewBase::kRenameGlyph);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(Texts(menus.back()), std::vector<std::string>{"Rename"});

    ToggleEditMode();
    Tags().onSmartComponentClicked(Tags().GetItem(0), DeclarativeUI::MouseOn(*Tags().GetItem(0), {5, 5}, {5, 5}, right));
    EXPECT_EQ(menus.size(), 1u) << "no menu in edit mode";
}

TEST_F(TagsList, ARebuiltListAnnouncesTheEarlierSelectionOnceConnected)
{
    Tags().onSmartComponentClicked(Tags().GetItem(1), DeclarativeUI::MouseOn(*Tags().GetItem(1), {5, 5}, {5, 5}));
    Pump();
    ASSERT_EQ(Model().selected, "Orange");
    ASSERT_EQ(BuildLibrary(), "");
    // Recording must start on the new list and before the Pump: the earlier selection is announced
    // while posted updates run, and a later connection would miss it.
    Record<const std::string&>(Tags(), "SelectTag");
    Pump();
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"SelectTag Orange"});
}

TEST_F(TagsList, APressThatMovedSelectsNothingAndTheLikedEntryTakesTheFocusIndex)
{
    // The two points lie 10 pixels apart, so the press counts as a movement and not as a click.
    Tags().onSmartComponentClicked(Tags().GetItem(1), DeclarativeUI::MouseOn(*Tags().GetItem(1), {5, 15}, {5, 5}));
    Pump();
    EXPECT_EQ(Model().selected, "");

    ASSERT_TRUE(Tags().keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    ASSERT_EQ(Tags().GetFocusIndex(), 0);
    auto* liked = dynamic_cast<DeclarativeUI::SmartComponent*>(Tags().GetLikedEntry());
    ASSERT_NE(liked, nullptr);
    // The arrow key put the focus index on the first tag; focus on the liked entry must reset it
    // to -1, the index that stands for this entry, or the next arrow key would start from the
    // wrong place.
    Tags().onSmartComponentFocusGained(liked);
    EXPECT_EQ(Tags().GetFocusIndex(), -1);
}

TEST_F(TagsList, ADropFromASourceOtherThanTheHoveringOneTagsNothing)
{
    const std::size_t before = TagJson("Yellow").at("presets").size();
    FakePresetSource hovering;
    hovering.paths = {paths[0]};
    FakePresetSource other;
    other.paths = {paths[3]};
    const juce::Point<int> onYellow(10, Tags().GetItem(2)->getY() + 5);
    Tags().itemDragEnter(Drag(hovering, onYellow));
    Tags().itemDragMove(Drag(hovering, onYellow));
    // The hover was started by one source and the drop comes from another, so neither source's
    // presets may be added. The highlight must still go, since the drag is over.
    Tags().itemDropped(Drag(other, onYellow));
    EXPECT_EQ(TagJson("Yellow").at("presets").size(), before);
    EXPECT_FALSE(Tags().GetItem(2)->GetToggleState());
}

TEST_F(TagsList, TabIsTakenToFocusTheList)
{
    // Returning true tells JUCE that the key was used, so it is not passed on to the parent
    // component.
    EXPECT_TRUE(Tags().keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
}

TEST_F(TagsList, SelectingATagAnnouncesItAndAHiddenSelectedTagReturnsToAllSounds)
{
    Record<>(Tags(), "OpenTagsView");
    // Recorded although the click must not emit it: the exact list expected below would show it if
    // it did.
    Record<>(Tags(), "OpenAllSoundsView");
    Record<const std::string&>(Tags(), "SelectTag");
    Tags().onSmartComponentClicked(Tags().GetItem(1), DeclarativeUI::MouseOn(*Tags().GetItem(1), {5, 5}, {5, 5}));
    Pump();
    EXPECT_EQ(Model().selected, "Orange");
    EXPECT_EQ(library->GetModel().browsingMode, 2);
    EXPECT_TRUE(Tags().GetItem(1)->GetToggleState());
    EXPECT_FALSE(Tags().GetItem(0)->GetToggleState());
    EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"OpenTagsView", "SelectTag Orange"}));

    // Hidden in edit mode: the next rebuild after leaving it clears the selection.
    ToggleEditMode();
    // In edit mode this hides Orange, the selected tag, and leaves the selection itself alone
    // until the list is rebuilt for normal mode.
    Tags().SelectItem(1);
    // Drops what was emitted so far, so the last check sees only what leaving edit mode emits.
    TakeEmitted();
    ToggleEditMode();
    EXPECT_EQ(Model().selected, "");
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"OpenAllSoundsView"});
}

// The liked entry above the tags opens the favourites; leaving the tags mode clears the selection.
TEST_F(TagsList, TheLikedEntryOpensTheFavouritesAndExitTagsModeClearsTheSelection)
{
    Record<>(Tags(), "OpenTagsView");
    Record<>(Tags(), "OpenFavoritesView");
    Record<const std::string&>(Tags(), "SelectTag");
    // Index -1 addresses the liked entry. It selects the name "Liked", which belongs to no item in
    // the list, so no tag may appear switched on afterwards.
    Tags().SelectItem(-1);
    EXPECT_EQ(Model().selected, "Liked");
    Pump();
    EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"OpenFavoritesView", "SelectTag Liked"}));
    for (std::size_t i = 0; i < Tags().GetItemCount(); ++i)
    {
        EXPECT_FALSE(Tags().GetItem(i)->GetToggleState()) << i;
    }

    Tags().SelectItem(1);
    Pump();
    ASSERT_EQ(Model().selected, "Orange");
    TakeEmitted();
    // The model's selection is cleared at once, while the item's toggle state is checked after the
    // Pump. No signal may result from it.
    CallSlot(Tags(), "ExitTagsMode");
    EXPECT_EQ(Model().selected, "");
    Pump();
    EXPECT_FALSE(Tags().GetItem(1)->GetToggleState());
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{});
}

TEST_F(TagsList, RenamesAreRefusedWithTheModelsReasons)
{
    struct Case
    {
        const char* name;
        const char* message; ///< empty: accepted
    };
    // Must outlive the loop, because one case keeps a pointer to its characters.
    const std::string empty = GetNameValidityMessage(CheckNameValidity(""), "Tag");
    ASSERT_EQ(empty, "This Tag name cannot be empty.");
    Record<const std::string&>(Tags(), "SelectTag");
    // The cases build on each other, all renaming the first tag. Its own name is accepted, then a
    // duplicate and an empty name are refused and leave it as Red, and only the last case changes
    // it. With Crimson first, the "Red" case would be a real rename back.
    for (const Case& c : {Case{"Red", ""}, Case{"Orange", "This tag already exists"}, Case{"", empty.c_str()},
                          Case{"Crimson", ""}})
    {
        SCOPED_TRACE(c.name);
        // Closes the message a refused name left open, which would otherwise make the next
        // accepted name look refused.
        Popup().ClosePopup();
        // Looked up again in each round, since the list may replace its items after an accepted
        // rename.
        auto& red = dynamic_cast<TagDetailComponent&>(*Tags().GetItem(0));
        Tags().ShowRenamePopup(red);
        EXPECT_EQ(TextOf("TextInputPopup Title"), "Rename Tag");
        EXPECT_EQ(TextPopup().GetTextEntry()->GetText(), red.tag.displayName);
        Confirm(c.name);
        EXPECT_FALSE(TextPopup().isVisible());
        EXPECT_EQ(Popup().isVisible(), *c.message != '\0');
        if (*c.message != '\0')
        {
            EXPECT_EQ(TextOf("MessagePopup Message"), c.message);
        }
        Pump();
    }
    EXPECT_EQ(TagJson("Red").at("display_name").get<std::string>(), "Crimson");
    EXPECT_EQ(Shown().front(), "Crimson");
    // An accepted rename announces the tag even when the name stays the same; the two refused
    // names add nothing.
    EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"SelectTag Red", "SelectTag Crimson"}));
}

TEST_F(TagsList, TheArrowKeysWrapThroughTheLikedEntry)
{
    ASSERT_NE(Tags().GetLikedEntry(), nullptr);
    struct Case
    {
        int from;
        int key;
        int to;
    };
    const int down = juce::KeyPress::downKey;
    const int up = juce::KeyPress::upKey;
    // The liked entry at -1 and the three tags form a ring of four places: down from 2 reaches -1
    // and then 0, up from 0 reaches -1 and then 2.
    for (const Case& c : {Case{-1, down, 0}, Case{1, down, 2}, Case{2, down, -1}, Case{0, up, -1}, Case{-1, up, 2},
                          Case{2, up, 1}})
    {
        ASSERT_TRUE(Tags().FocusItem(c.from));
        EXPECT_TRUE(Tags().keyPressed(juce::KeyPress(c.key)));
        EXPECT_EQ(Tags().GetFocusIndex(), c.to) << c.from << " " << c.key;
    }
    auto* liked = dynamic_cast<DeclarativeUI::SmartComponent*>(Tags().GetLikedEntry());
    // The flag is true for up and false for down, so from the liked entry up wraps to the last
    // tag, 2, and down goes to 0.
    EXPECT_TRUE(Tags().onSmartComponentArrowKey(liked, true));
    EXPECT_EQ(Tags().GetFocusIndex(), 2);
    EXPECT_TRUE(Tags().onSmartComponentArrowKey(liked, false));
    EXPECT_EQ(Tags().GetFocusIndex(), 0);
    // A tag's own arrow key is not handled by this callback; the false return leaves it unused
    // here.
    EXPECT_FALSE(Tags().onSmartComponentArrowKey(Tags().GetItem(0), true));
    // With three tags shown, 3 is one past the last index and must be refused.
    EXPECT_FALSE(Tags().FocusItem(3));
}

TEST_F(TagsList, PresetsDroppedOnATagAreTaggedOnceEach)
{
    FakePresetSource source;
    source.paths = {paths[0], paths[3]};
    const juce::Point<int> onYellow(10, Tags().GetItem(2)->getY() + 5);
    ASSERT_TRUE(Tags().isInterestedInDragSource(Drag(source, onYellow)));
    // The same two presets are dropped twice; the file must end with two entries, not four. The
    // toggle state serves as the hover highlight and has to be off again after each drop.
    for (int drop = 0; drop < 2; ++drop)
    {
        Tags().itemDragEnter(Drag(source, onYellow));
        Tags().itemDragMove(Drag(source, onYellow));
        EXPECT_TRUE(Tags().GetItem(2)->GetToggleState());
        Tags().itemDropped(Drag(source, onYellow));
        EXPECT_FALSE(Tags().GetItem(2)->GetToggleState());
    }
    const nlohmann::json presets = TagJson("Yellow").at("presets");
    ASSERT_EQ(presets.size(), 2u);
    for (const nlohmann::json& preset : presets)
    {
        const std::string path = preset.at("path").get<std::string>();
        // Paths are stored with a leading slash and forward slashes only, which matters where the
        // native separator is a backslash.
        EXPECT_EQ(path.front(), '/');
        EXPECT_EQ(path.find('\\'), std::string::npos);
    }

    // The source shows the copying cursor over a tag, and the normal one once the drag left.
    Tags().itemDragEnter(Drag(source, onYellow));
    Tags().itemDragMove(Drag(source, onYellow));
    EXPECT_NE(source.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
    Tags().itemDragExit(Drag(source, onYellow));
    EXPECT_EQ(source.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
    EXPECT_FALSE(Tags().IsDropValid());
    EXPECT_FALSE(Tags().GetItem(2)->GetToggleState());

    // Moving off the tags and leaving drop nothing.
    Tags().itemDragMove(Drag(source, onYellow));
    // At y 500 the point is far below the three rows, so the target that was valid a moment ago
    // must be dropped.
    Tags().itemDragMove(Drag(source, {10, 500}));
    EXPECT_FALSE(Tags().IsDropValid());
    // The list itself does not supply presets, so it is not accepted as a drag source.
    EXPECT_FALSE(Tags().isInterestedInDragSource(Drag(Tags(), onYellow)));
}

TEST_F(TagsList, AnEmptyListIsOnePixelHighAndSelectTagTogglesByPositionUntilCleared)
{
    Record<>(Tags(), "OpenTagsView");
    Record<const std::string&>(Tags(), "SelectTag");
    // Each step: the index pressed and the selection after it. Outside the list nothing
    // changes, a second press on the selected tag and -1 both clear it.
    const std::vector<std::pair<int, std::string>> presses = {
        {1, "Orange"}, {7, "Orange"}, {-2, "Orange"}, {1, ""}, {1, "Orange"}, {2, "Yellow"}, {-1, ""}, {-1, ""}};
    for (const auto& [index, selected] : presses)
    {
        Tags().SelectTag(index);
        EXPECT_EQ(Model().selected, selected) << "after SelectTag(" << index << ")";
    }
    // Of the eight presses three select a tag, and each of those gives one pair of signals, the
    // view first. Clearing and presses outside the list emit nothing.
    EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"OpenTagsView", "SelectTag Orange", "OpenTagsView",
                                                        "SelectTag Orange", "OpenTagsView", "SelectTag Yellow"}));
    Pump();
    Tags().SelectTag(0);
    // This reference is good only as long as the items are kept: clearing the selection updates
    // them in place, but it must not be used after the Rebuild(true) below.
    const auto& first = dynamic_cast<const TagDetailComponent&>(*Tags().GetItem(0));
    ASSERT_TRUE(first.current);
    Tags().ClearSelection();
    EXPECT_EQ(Model().selected, "");
    Pump();
    EXPECT_FALSE(first.current) << "the list shows the cleared selection once its posted update ran";

    for (const char* tag : {"Red", "Orange", "Yellow"})
        ToggleTagShownInMenu(library->GetModel(), tag);
    // The tags were hidden behind the list's back, so the tags model has to read them again before
    // the list is rebuilt from it.
    Model().Reload();
    Tags().Rebuild(true);
    EXPECT_EQ(Tags().GetItemCount(), 0u);
    // An empty list keeps a height of 1 instead of 0.
    EXPECT_EQ(Tags().getHeight(), 1);
}

TEST_F(TagsList, SwatchesAreFilledOrRingsAndAMalformedColourDrawsNoDot)
{
    const juce::Image filled = TagsListModel::MakeTagColourImage("FF0000", true);
    const juce::Image ring = TagsListModel::MakeTagColourImage("FF0000", false);
    ASSERT_EQ(filled.getWidth(), 100);
    // A filled swatch covers the whole square up to its corners; it is not a disc.
    EXPECT_EQ(filled.getPixelAt(0, 0), juce::Colour(0xFFFF0000u));
    EXPECT_EQ(filled.getPixelAt(99, 99), juce::Colour(0xFFFF0000u));
    // The centre is at 50, so a radius of 35 puts the ring's top at y 15. The point at y 2 is 48
    // from the centre and lies outside.
    EXPECT_EQ(ring.getPixelAt(50, 15).getARGB(), 0xFFFF0000u); // radius 35
    EXPECT_EQ(ring.getPixelAt(50, 50).getAlpha(), 0);            // the centre
    EXPECT_EQ(ring.getPixelAt(50, 2).getAlpha(), 0);             // outside the ring

    // A stored colour that is no colour: one log line, no dot, nothing thrown.
    PresetBrowserModel& model = library->GetModel();
    // The model stores the colour text unchecked, as the assertion below confirms, so drawing has
    // to cope with it.
    model.UpdateTag(model.GetTagKey("Red"), "Red", "Red", 0, true, "notacolour");
    Model().Reload();
    Tags().Rebuild(true);
    ASSERT_EQ(dynamic_cast<TagDetailComponent&>(*Tags().GetItem(0)).tag.colour, "notacolour");
    LogCapture log({"gui"});
    juce::Image painted;
    EXPECT_NO_THROW(painted = Paint(*Tags().GetItem(0), "tags_malformed_colour"));
    EXPECT_NO_THROW(Paint(*Tags().GetItem(0), "tags_malformed_colour"));
    EXPECT_NO_THROW(TagsListModel::MakeTagColourImage("notacolour", true));
    // Two paints and one direct call met the same bad colour, yet one line is expected: a list
    // that repaints often must not fill the log.
    EXPECT_EQ(log.CountMessage("gui", CLog::kError, "Attribute color malformed notacolour"), 1u);
    // A valid filled swatch would be opaque at this point; the bad colour leaves it transparent.
    EXPECT_EQ(TagsListModel::MakeTagColourImage("notacolour", true).getPixelAt(50, 50).getAlpha(), 0);

    // The current tag's dot is filled, another's is a ring (icon x 4, a third of the height).
    Model().selected = "Orange";
    Tags().Rebuild(false);
    const juce::Image orange = Paint(*Tags().GetItem(1), "tags_current_dot");
    const juce::Image yellow = Paint(*Tags().GetItem(2), "tags_other_dot");
    // In a 20 pixel row the icon is about 6.7 wide from x 4, so its centre is near x 7.3 and y 10.
    // The pixel tested is inside the dot, where a filled one shows the tag's colour and a ring
    // leaves the background.
    EXPECT_EQ(orange.getPixelAt(7, 10).getARGB(), 0xFFCE6300u);
    EXPECT_NE(yellow.getPixelAt(7, 10).getARGB(), 0xFFFFB628u);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
