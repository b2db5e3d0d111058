// The result list's own keys (Escape, Ctrl+L), who may delete from the context menu, the playlist
// submenu, the accessibility texts and the recommendation slot, and the header's toggles, on the
// browser page's library.

#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/BrowserPageGui.h"

#include "basictools/tests/helpers/CExceptionCheck.h"
#include "jucecorvanelib/src/PresetBrowser/TagFile.h"
#include "jucecorvanelib/src/UserPresets/PlaylistController.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Runs the preset result list inside a fully built browser page and checks what its keys, context
// menu, titles and layout do. A test finds its rows by preset name, sets the selection directly,
// then sends a key press or a right-button Up. The outcome is read back from three places: signals
// noted by Record and fetched with TakeEmitted, the popup menus gathered in `menus`, and the
// library's model. Record has to come before the action it watches, and `menus` keeps growing
// until a test clears it. TopLevel and SubMenu turn a gathered menu into something that can be
// compared.
class ResultListPage : public BrowserPageGui
{
protected:
    // The playlist tests dereference library->GetPlaylistController(), so the page is created with
    // a function that makes one.
    ResultListPage() : BrowserPageGui(&MakePlaylistController) {}
    // BuildPage returns its error as text, empty on success. A fatal failure in SetUp makes
    // GoogleTest skip the test body, so no test runs on a page that did not build.
    void SetUp() override { ASSERT_EQ(BuildPage(), ""); }

    /// The top-level entries of the menu, separators as "---".
    static std::vector<std::string> TopLevel(const juce::PopupMenu& menu)
    {
        // The iterator is not asked to recurse, so a submenu contributes its title and none of its
        // entries.
        std::vector<std::string> entries;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            entries.push_back(it.getItem().isSeparator ? "---" : it.getItem().text.toStdString());
        return entries;
    }
    /// The submenu of that title in the menu's top level; null when there is none.
    static const juce::PopupMenu* SubMenu(const juce::PopupMenu& menu, const std::string& title)
    {
        // An entry with the right title but no submenu is passed over. The returned pointer
        // belongs to the menu's item, so it is valid only as long as that menu exists and is left
        // unchanged.
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (it.getItem().subMenu && it.getItem().text.toStdString() == title)
                return it.getItem().subMenu.get();
        return nullptr;
    }
    /// Every preset path the playlist holds, over all its songs.
    std::vector<std::string> PlaylistPresets(const std::string& name)
    {
        // EXPECT is used because a function that returns a value cannot contain a fatal ASSERT.
        // When loading fails, the test is marked failed and whatever `songs` holds is still
        // flattened.
        std::vector<PlaylistSong> songs;
        EXPECT_TRUE(library->GetPlaylistController()->LoadSongs(name, songs)) << name;
        std::vector<std::string> presets;
        // Song boundaries are lost and duplicates are kept: presets follow song order, then their
        // order inside the song.
        for (const PlaylistSong& song : songs)
            for (const PlaylistPresetInfo& preset : song.presets)
                presets.push_back(preset.name);
        return presets;
    }
};

TEST_F(ResultListPage, EscapeIsReportedOnlyWithoutModifiers)
{
    Record<>(List(), "EscapePressed");
    struct Case
    {
        juce::ModifierKeys mods;
        bool reported;
    };
    // Shift, Ctrl and Alt are tried one at a time. TakeEmitted also empties the record, so a
    // signal from one case cannot satisfy or spoil the next.
    for (const Case c : {Case{juce::ModifierKeys(), true}, Case{juce::ModifierKeys::shiftModifier, false},
                         Case{juce::ModifierKeys::ctrlModifier, false}, Case{juce::ModifierKeys::altModifier, false}})
    {
        List().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey, c.mods, 0));
        EXPECT_EQ(TakeEmitted(), c.reported ? std::vector<std::string>{"EscapePressed"} : std::vector<std::string>{})
            << c.mods.getRawFlags();
    }
}

TEST_F(ResultListPage, CtrlLLikesTheSelectionOppositeToItsFirstRow)
{
    const int alpha = RowOf("Alpha");
    const int beta = RowOf("Beta");
    // Starts from a mixed selection: alpha not liked, beta liked. Flipping row by row would give
    // true and false. Taking the opposite of the first row gives true and true, and the second
    // press, with alpha now liked, gives false and false.
    List().GetRows()[static_cast<std::size_t>(beta)].liked = true;
    List().SetSelectedRows({alpha, beta}, false);

    // Either case of the letter; the first selected row decides for all of them.
    EXPECT_TRUE(List().keyPressed(juce::KeyPress('L', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE(Liked()[static_cast<std::size_t>(alpha)]);
    EXPECT_TRUE(Liked()[static_cast<std::size_t>(beta)]);
    EXPECT_TRUE(library->GetModel().results[static_cast<std::size_t>(alpha)].preset.isFavorite)
        << "written through the controller";
    EXPECT_TRUE(List().keyPressed(juce::KeyPress('l', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE(Liked()[static_cast<std::size_t>(alpha)]);
    EXPECT_FALSE(Liked()[static_cast<std::size_t>(beta)]);

    // With Alt held, or with nothing selected, the list does not take the key.
    const std::vector<bool> before = Liked();
    // The two rows are still selected here, so unchanged likes are due to Alt alone. The selection
    // is emptied only afterwards, for the second condition.
    List().keyPressed(juce::KeyPress('l', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier, 0));
    EXPECT_EQ(Liked(), before);
    List().SetSelectedRows({}, false);
    EXPECT_FALSE(List().keyPressed(juce::KeyPress('l', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ(Liked(), before);
}

TEST_F(ResultListPage, DeletePresetIsOfferedUnlessAFactoryPresetOutsideSoundDesignIsTargeted)
{
    struct Case
    {
        const char* what;
        bool factory;
        // 0 in the cases that involve no playlist; the one playlist case uses 2.
        std::int32_t playlistPreset;
        bool soundDesign;
        bool withUserRow; // the target also holds a user preset
        bool offered;
    };
    // Taken together, the rows say that Delete is withheld when a targeted factory preset is
    // neither a playlist's nor seen in sound design mode. A single such preset among user presets
    // is enough to withhold it for the whole target.
    const Case cases[] = {
        {"a user preset", false, 0, false, false, true},
        {"a factory preset", true, 0, false, false, false},
        {"a factory preset in sound design", true, 0, true, false, true},
        {"a factory preset of a playlist", true, 2, false, false, true},
        {"a factory preset among user presets", true, 0, false, true, false},
        {"the same in sound design", true, 0, true, true, true},
    };
    const int gamma = RowOf("Gamma");
    const int delta = RowOf("Delta");
    for (const Case& c : cases)
    {
        // This is a reference into the model, so the fields stay changed from case to case. That
        // is why both of them and the sound design mode are set again for each case. Delta is left
        // untouched and serves as the user row.
        PresetDataId& id = library->GetModel().results[static_cast<std::size_t>(gamma)].preset;
        id.isFactory = c.factory;
        id.playlistPreset = c.playlistPreset;
        manager.SetSoundDesignMode(c.soundDesign);
        // Emptied per case, so that the size check below counts the menu of this click alone.
        menus.clear();
        if (c.withUserRow)
        {
            List().SetSelectedRows({delta, gamma}, false);
        }
        else
        {
            // With nothing selected, the clicked row alone is the target.
            List().SetSelectedRows({}, false);
        }
        // &c - cases is the index of the case, which holds only because c is a reference into the
        // array. The third argument thus becomes 1000, 11000, 21000 and so on.
        Up(gamma, 200.0f, 1000 + 10000 * static_cast<juce::int64>(&c - cases),
           juce::ModifierKeys::rightButtonModifier);
        ASSERT_EQ(menus.size(), 1u) << c.what;
        const std::vector<std::string> entries = TopLevel(menus.back());
        const bool offered = std::find(entries.begin(), entries.end(), "Delete Preset") != entries.end();
        EXPECT_EQ(offered, c.offered) << c.what;
        // The position matters too: Delete comes first with a separator after it. When it is
        // withheld, the separator goes with it and the menu starts at "Tags...".
        if (offered)
        {
            EXPECT_EQ(entries[0], "Delete Preset") << c.what;
            EXPECT_EQ(entries[1], "---") << c.what;
        }
        else
        {
            EXPECT_EQ(entries[0], "Tags...") << c.what;
        }
    }
}

TEST_F(ResultListPage, APlaylistItemAddsTheTargetAndNewPlaylistAsksForOne)
{
    // Without playlists the submenu holds "+ New Playlist" alone.
    const int gamma = RowOf("Gamma");
    Up(gamma, 200.0f, 1000, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ(menus.size(), 1u);
    const juce::PopupMenu* none = SubMenu(menus.back(), "Add To Playlist");
    ASSERT_NE(none, nullptr);
    // With no playlist to list there is no separator either.
    EXPECT_EQ(TopLevel(*none), std::vector<std::string>{"+ New Playlist"});

    IPlaylistController& playlists = *library->GetPlaylistController();
    std::string error;
    for (std::string name : {"Live", "Studio"})
    {
        // Both playlists start with paths[0], the preset read back as "Alpha" further down. They
        // are created on the controller directly, so the next menu has to pick them up when it is
        // built.
        ASSERT_TRUE(playlists.CreatePlaylist(name, error, false, {paths[0]})) << error;
    }
    // The clicked row is part of the selection, so the menu acts on both Beta and Gamma.
    List().SetSelectedRows({RowOf("Beta"), gamma}, false);
    Up(gamma, 200.0f, 3000, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ(menus.size(), 2u);
    // Points into the last gathered menu. Both choices below use it, and no further click is sent
    // in between that would add to `menus`.
    const juce::PopupMenu* offered = SubMenu(menus.back(), "Add To Playlist");
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(TopLevel(*offered), (std::vector<std::string>{"Live", "Studio", "---", "+ New Playlist"}));

    ASSERT_TRUE(Choose(*offered, "Studio"));
    // The two targets are appended behind the preset that was already there.
    EXPECT_EQ(PlaylistPresets("Studio"), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(PlaylistPresets("Live"), std::vector<std::string>{"Alpha"}) << "the other playlist is left alone";

    // Recording starts after the "Studio" choice, so the one signal expected below belongs to "+
    // New Playlist".
    Record<>(List(), "CreateNewPlaylist");
    ASSERT_TRUE(Choose(*offered, "+ New Playlist"));
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"CreateNewPlaylist"});
}

TEST_F(ResultListPage, TheAccessibleTitleNamesTheCountOrTheLastSelectedRow)
{
    PresetBrowserResultList& list = List();
    const int rows = list.GetNumRows();
    list.SetSelectedRows({}, false);
    list.UpdateAccessibleTitle("", true);
    EXPECT_EQ(list.getTitle().toStdString(), std::to_string(rows) + " presets found");
    list.UpdateAccessibleTitle("Pads", false);
    EXPECT_EQ(list.getTitle().toStdString(), "Pads presets, " + std::to_string(rows) + " presets found");

    const int alpha = RowOf("Alpha");
    const int beta = RowOf("Beta");
    list.GetRows()[static_cast<std::size_t>(beta)].liked = true;
    // Beta is selected last and is liked, which gives "Beta, liked". "Pads" is passed as the
    // prefix to show that a selected row leaves it out.
    list.SetSelectedRows({alpha, beta}, false);
    list.UpdateAccessibleTitle("Pads", false);
    EXPECT_EQ(list.getTitle().toStdString(), "Beta, liked") << "the last selected row, without the prefix";
    EXPECT_EQ(list.getDescription().toStdString(), "");

    // The same text again is set only when forced.
    list.setDescription("stale");
    list.UpdateAccessibleTitle("", false);
    EXPECT_EQ(list.getDescription().toStdString(), "stale");
    list.UpdateAccessibleTitle("", true);
    EXPECT_EQ(list.getDescription().toStdString(), "");
}

TEST_F(ResultListPage, TheRecommendationSlotScrollsTheFirstSelectedRowToTheTop)
{
    auto& zoom = Find<DeclarativeUI::SmartComponent>("PRL Zoom");
    zoom.setSize(400, 40); // two rows visible
    // The list gets its full height inside the 40 pixel zoom area; without that overflow there
    // would be nothing to scroll.
    List().setSize(400, List().GetNumRows() * List().GetRowHeight());
    Record<>(List(), "OpenRecommendation");
    // Row 1 at the top means a view position of one row height. Scrolling to row 3 instead, or not
    // scrolling, would give another position.
    List().SetSelectedRows({1, 3}, false);
    CallSlot(List(), "OpenRecommendation");
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"OpenRecommendation"});
    ASSERT_NE(List().GetScroller(), nullptr);
    EXPECT_EQ(List().GetScroller()->GetViewport().getViewPositionY(), List().GetRowHeight()) << "row 1 at the top";
}

TEST_F(ResultListPage, TheHeaderNeedsItsFeaturedToggleToo)
{
    // The header below has its Favorites button but no Featured button, so the error must name the
    // second one and the method that looks for it.
    ExpectLocatedText(BuildPage("", "",
                                "<presetbrowserresultlistheader title=\"PRL Header\" x=\"0\" y=\"40\" w=\"400\" "
                                "h=\"20\"" +
                                    std::string(kResultStyle) +
                                    "><button title=\"PRL Header Favorites Button\" x=\"0\" y=\"0\" w=\"20\" "
                                    "h=\"20\"/></presetbrowserresultlistheader>"),
                      "PRL component is missing : PRL Header Featured Button",
                      "Corvane::JuceCorvaneLib::PresetsResultListHeader::UpdateAfterChildrenLoading");
}

// The tag items of the context menu are ticked for the tags any targeted preset carries.
TEST_F(ResultListPage, TheMenusTagItemsAreTickedForTheTagsOfTheTarget)
{
    PresetBrowserModel& model = library->GetModel();
    const std::vector<TagRecord> tags = model.GetTags(false);
    // The test indexes tags 0, 1 and 2.
    ASSERT_GE(tags.size(), 3u);
    const int alpha = RowOf("Alpha");
    const int beta = RowOf("Beta");
    const int gamma = RowOf("Gamma");
    const auto fileOf = [&model](int row) { return model.results[static_cast<std::size_t>(row)].filePath; };
    // Alpha ends up with tags 0 and 2, Beta with 1 and 2, Gamma with none. The files are written
    // in the order 0, 2, 1, so a menu that followed the writing order would not match the tag
    // order expected below.
    AddPresetsToTagFile(model, tags[0].name, {fileOf(alpha)});
    AddPresetsToTagFile(model, tags[2].name, {fileOf(alpha), fileOf(beta)});
    AddPresetsToTagFile(model, tags[1].name, {fileOf(beta)});

    struct Case
    {
        const char* what;
        std::vector<int> selected;
        int clicked;
        std::vector<std::string> ticked; // display names, in tag order
    };
    // The last case merges {0, 2} and {1, 2} into {0, 1, 2}: the shared tag appears once.
    const Case cases[] = {
        {"one tagged preset", {}, alpha, {tags[0].displayName, tags[2].displayName}},
        {"the other one", {}, beta, {tags[1].displayName, tags[2].displayName}},
        {"an untagged preset", {}, gamma, {}},
        {"both: the union", {alpha, beta}, alpha, {tags[0].displayName, tags[1].displayName, tags[2].displayName}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        List().SetSelectedRows(c.selected, false);
        menus.clear();
        Up(c.clicked, 200.0f, 1000 + 10000 * static_cast<juce::int64>(&c - cases),
           juce::ModifierKeys::rightButtonModifier);
        ASSERT_EQ(menus.size(), 1u);
        std::vector<std::string> ticked;
        std::size_t tagItems = 0;
        for (juce::PopupMenu::MenuItemIterator it(menus.back()); it.next();)
        {
            const juce::PopupMenu::Item& item = it.getItem();
            // Tag items have the ids 2 to tags.size() + 1, so id 2 is tags[0], and with three tags
            // the last id is 4. Items outside that range must not be ticked.
            if (item.itemID < 2 || item.itemID > static_cast<int>(tags.size()) + 1)
            {
                EXPECT_FALSE(item.isTicked) << item.text;
                continue;
            }
            ++tagItems;
            EXPECT_EQ(item.text.toStdString(), tags[static_cast<std::size_t>(item.itemID - 2)].displayName);
            if (item.isTicked)
            {
                ticked.push_back(item.text.toStdString());
            }
        }
        // Without this count, a menu that had lost its tag items would still pass the untagged
        // case.
        EXPECT_EQ(tagItems, tags.size());
        EXPECT_EQ(ticked, c.ticked);
    }
}

// The browser controller's key hook sees every key before the list; a key it takes goes no further.
TEST_F(ResultListPage, AKeyTakenByTheControllersHookDoesNothingElse)
{
    // Keeps the rows of each delete request, so that an empty list proves Delete did not get
    // through.
    struct DeleteRequests : ResultList::IListener
    {
        void OnDeleteRequested(const std::vector<int>& rows) override { requests.push_back(rows); }
        std::vector<std::vector<int>> requests;
    } listener;
    PresetBrowserResultList& list = List();
    list.AddListener(static_cast<ResultList::IListener*>(&listener));
    PresetBrowserModel& model = library->GetModel();
    const std::vector<TagRecord> tags = model.GetTags(false);
    ASSERT_FALSE(tags.empty());
    const int alpha = RowOf("Alpha");
    const int beta = RowOf("Beta");
    const std::vector<int> selection{alpha, beta};
    const std::string alphaFile = model.results[static_cast<std::size_t>(alpha)].filePath;
    library->GetTags().selected = tags[0].name; // Delete would toggle the shown tag
    Record<>(list, "EscapePressed");

    // The checks in the loop watch for what these keys would otherwise do: the signal for Escape,
    // the likes for Ctrl+L, the tags of Alpha's file, the delete requests, and the selection for
    // Down.
    const juce::KeyPress keys[] = {
        juce::KeyPress(juce::KeyPress::escapeKey),
        juce::KeyPress('L', juce::ModifierKeys::ctrlModifier, 0),
        juce::KeyPress('1', juce::ModifierKeys::ctrlModifier, 0),
        juce::KeyPress(juce::KeyPress::deleteKey),
        juce::KeyPress(juce::KeyPress::downKey),
    };
    const std::vector<bool> liked = Liked();
    library->takeKeys = true;
    for (const juce::KeyPress& key : keys)
    {
        SCOPED_TRACE(key.getTextDescription().toStdString());
        // Everything the checks compare is put back before the key is sent. Signals are dropped
        // last, so none left from setting the selection is counted.
        list.SetSelectedRows(selection, false);
        library->hookedKeys.clear();
        TakeEmitted();
        EXPECT_TRUE(list.keyPressed(key));
        // The hook must have seen the key exactly once, by its key code.
        EXPECT_EQ(library->hookedKeys, std::vector<int>{key.getKeyCode()});
        EXPECT_EQ(TakeEmitted(), std::vector<std::string>{});
        EXPECT_EQ(Liked(), liked);
        EXPECT_TRUE(model.GetTagsOfPreset(alphaFile).empty());
        EXPECT_TRUE(listener.requests.empty());
        EXPECT_EQ(list.GetSelection(), selection);
    }

    // A key the hook leaves goes on to the list.
    library->takeKeys = false;
    // The hook still sees the key first when it declines it; the difference is that the list then
    // acts on it.
    library->hookedKeys.clear();
    list.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(library->hookedKeys, std::vector<int>{juce::KeyPress::escapeKey});
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"EscapePressed"});
    // The listener is local to this test while the list belongs to the page, so it is unregistered
    // before it goes out of scope.
    list.RemoveListener(static_cast<ResultList::IListener*>(&listener));
}

// A column's text stops one row height short of the column's text width, leaving room for the icons.
TEST_F(ResultListPage, AColumnsTextWidthLeavesOneRowHeightForTheIcons)
{
    PresetBrowserResultList& list = List();
    const std::vector<ResultListColumn>& columns = list.GetColumns();
    ASSERT_EQ(columns.size(), 3u);
    for (std::size_t k = 0; k < columns.size(); ++k)
    {
        SCOPED_TRACE(k);
        // Ensures that the difference is positive. At a row height of 20, a text width of 100
        // would give 80.
        ASSERT_GT(columns[k].mTextWidth, list.GetRowHeight());
        EXPECT_EQ(list.GetColumnWidth(static_cast<int>(k)), columns[k].mTextWidth - list.GetRowHeight());
    }
    // One below the first index, one past the last of the three columns, and one far beyond.
    for (const int beyond : {-1, 3, 7})
    {
        EXPECT_EQ(list.GetColumnWidth(beyond), 0) << beyond;
    }
}

// On taking the focus the list titles itself with the shown tag's display name in front of the count.
TEST_F(ResultListPage, TakingTheFocusTitlesTheListWithTheShownTagsDisplayName)
{
    PresetBrowserResultList& list = List();
    TagsListModel& tagsModel = library->GetTags();
    tagsModel.Reload();
    ASSERT_FALSE(tagsModel.tags.empty());
    // Changed after Reload and in the loaded list itself, which is where the title is expected to
    // take the name from.
    tagsModel.tags.front().displayName = "Warm Pads"; // unlike the tag's name
    const std::string count = std::to_string(list.GetNumRows()) + " presets found";
    struct Case
    {
        std::string selected;
        std::string title;
    };
    // The empty selection comes back as the last case to show that the prefix disappears again.
    const Case cases[] = {
        {"", count},
        {tagsModel.tags.front().name, "Warm Pads presets, " + count},
        {"", count},
    };
    // A selected row would be named in the title in place of the count.
    list.SetSelectedRows({}, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.selected);
        tagsModel.selected = c.selected;
        list.focusGained(juce::Component::focusChangedDirectly);
        EXPECT_EQ(list.getTitle().toStdString(), c.title);
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
