// The stage view on a real library and playlist controller: its song items and preset list, how it
// follows the current and highlighted entry, its slots, keys, clicks and playlist menu, its
// signals, the named parts it needs, and posted calls outliving it.

#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/tests/helpers/UserLibraryGui.h"

#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/PlaylistLivePanel.h"
#include "jucecorvanelib/src/graphics/OnColour.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

constexpr const char* kPanel = "Stage Songs";
// These three repeat the colour attributes BuildStage writes by default; change both together, or
// the background and pixel checks fail.
constexpr juce::uint32 kActive = 0xFF4060A0;
constexpr juce::uint32 kHover = 0xFF203040;
constexpr juce::uint32 kListBg = 0xFF101010;

/// A controller keyboard whose screen shows what the browser sends it.
struct ScreenKeyboard : Testing::RecordingOutputManager
{
    bool IsDisplayActive() const override { return true; }
};

// Puts the stage view on the "Live" playlist, whose songs are Intro (0), Middle (1), End (2) and
// Encore (3). Only End (entries 3 and 4) and Encore (entry 6) hold presets, so song numbers, entry
// numbers and positions within a song all differ in these tests.
class LiveViewTest : public UserLibraryGui
{
protected:
    void SetUp() override
    {
        OpenLiveWithEncore();
        // A failed ASSERT leaves only the function it stands in, so the set-up has to stop by
        // itself when the playlist could not be prepared.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(BuildStage(), "");
        // Delivers what the build posted before recording starts, so the tests see only the
        // signals they cause.
        Pump();
        Record<const std::string&>(Panel(), "song-name-changed");
        Record<const std::string&>(Panel(), "preset-name-changed");
        Record<const std::string&>(Panel(), "preset-comments-changed");
        Record<const std::string&>(Panel(), "song-preset-name-changed");
    }
    // The parameters let a test misname a part the views look up, add further elements, or change
    // the hover colour; an empty colour leaves the attribute out altogether.
    std::string BuildStage(const std::string& contentViewport = PlaylistLiveComponent::kContentViewportName,
                           const std::string& menuButton = PlaylistLivePanel::kMenuButtonName,
                           const std::string& extra = "", const std::string& hoverColour = "FF203040")
    {
        const std::string hover = hoverColour.empty() ? "" : " item-hover-color=\"" + hoverColour + "\"";
        const std::string items = " item-height=\"20\" item-text-x-pos=\"6\" item-text-color-active=\"FFFFFFFF\""
                                  " item-text-color-inactive=\"FFE0E0E0\" item-bg-color-active=\"FF4060A0\"" +
                                  hover + " bg-color=\"FF101010\"";
        // The songs are seen through a zoomable 50 high and the presets through one 30 high, both
        // lower than their full lists, so that scrolling can be tested.
        return BuildPage("", "<zoomablecomponent title=\"Playlist Live Viewport\" x=\"0\" y=\"0\" w=\"150\" h=\"50\""
                             " attached_comp=\"Stage Songs\" zooming=\"0\"><liveplaylistpanel title=\"Stage Songs\""
                             " x=\"0\" y=\"0\" w=\"150\" h=\"50\"" + items + "/></zoomablecomponent>"
                             "<zoomablecomponent title=\"" + contentViewport + "\" x=\"150\" y=\"0\" w=\"200\" h=\"30\""
                             " attached_comp=\"Live Playlist Component\" zooming=\"0\"><liveplaylistcomponent"
                             " title=\"Live Playlist Component\" x=\"0\" y=\"0\" w=\"200\" h=\"30\"" + items +
                             "/></zoomablecomponent><button title=\"" + menuButton +
                             "\" x=\"350\" y=\"0\" w=\"50\" h=\"20\"/>" + extra);
    }
    PlaylistLivePanel& Panel() { return Find<PlaylistLivePanel>(kPanel); }
    PlaylistLiveComponent& List() { return *Panel().GetLiveComponent(); }
    // The item texts in order, with "*" after each one that is toggled on, so one comparison
    // checks both the content and the current preset.
    std::vector<std::string> PresetItems()
    {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < List().GetItemCount(); ++i)
            names.push_back(List().GetItem(i)->GetText() + (List().GetItem(i)->GetToggleState() ? "*" : ""));
        return names;
    }
    // Calls the panel's listener directly instead of sending mouse events, so it also works for an
    // item that is scrolled out of view.
    void Click(DeclarativeUI::SmartComponent& item)
    {
        Panel().onSmartComponentClicked(&item, DeclarativeUI::MouseOn(item, {5, 5}, {5, 5}));
    }
    void Slot(const std::string& name) { CallSlot<>(Panel(), name); }
    /// The displayed song and the controller's current entry.
    std::pair<int, int> State() { return {Panel().GetDisplayedSong(), playlists->currentEntry}; }
};

TEST_F(LiveViewTest, ShowsOneItemPerSongAndThePresetsOfTheDisplayedSong)
{
    // One item per song and none for the presets, although the playlist has seven entries.
    ASSERT_EQ(Panel().GetSongItemCount(), 4u);
    for (int k = 0; k < 4; ++k)
    {
        const PlaylistLiveItem& item = *Panel().GetSongItem(static_cast<std::size_t>(k));
        EXPECT_EQ(item.getBounds(), juce::Rectangle<int>(0, 20 * k, 150, 20));
        EXPECT_EQ(item.GetToggleState(), k == 0);
        EXPECT_EQ(item.Text().GetBounds().getX(), 6.0f);
    }
    EXPECT_EQ(Panel().GetSongItem(3)->GetText(), "Encore");
    // Four songs of 20 pixels each: the panel grows to its content, past the 50 pixels given in
    // the XML.
    EXPECT_EQ(Panel().getHeight(), 80);

    // "Intro" has no presets: an empty, hidden list one pixel high while its item stays lit.
    EXPECT_EQ(List().GetItemCount(), 0u);
    Panel().Refresh();
    EXPECT_FALSE(List().isVisible());
    EXPECT_EQ(List().getHeight(), 1);

    // From Intro over Middle to End. The switch of song is posted, so the list is read after Pump.
    Slot("next-song");
    Slot("next-song");
    Pump();
    EXPECT_EQ(Panel().GetDisplayedSong(), 2);
    EXPECT_EQ(PresetItems(), (std::vector<std::string>{"Alpha*", "Beta"}));
    EXPECT_TRUE(List().isVisible());
    EXPECT_EQ(List().getBounds(), juce::Rectangle<int>(0, 0, 200, 40));
    const PresetLiveComponent& beta = *List().GetItem(1);
    EXPECT_EQ(beta.songIndex, 2);
    // Positions count within the song: Beta is entry 4 of the playlist but preset 1 of End.
    EXPECT_EQ(beta.presetPosition, 1);
    EXPECT_EQ(beta.getBounds(), juce::Rectangle<int>(0, 20, 200, 20));

    // The current preset toggled on in the active colour, the others on the list's background.
    EXPECT_EQ(List().GetItem(0)->Background().GetColour().getARGB(), kActive);
    // Both pixels lie near the right edge, well clear of the left-aligned text; y 5 is in Alpha's
    // row and y 35 in Beta's.
    const juce::Image image = Paint(List(), "stage_presets");
    EXPECT_EQ(image.getPixelAt(190, 5).getARGB(), kActive);
    EXPECT_EQ(image.getPixelAt(190, 35).getARGB(), kListBg);
    Paint(Panel(), "stage_songs");
}

TEST_F(LiveViewTest, ItemsAreStyledFromTheirHeightAndAnEmptyPlaylistCollapsesThePanel)
{
    // End is the first song with presets, so both kinds of item exist: four songs and two presets,
    // styled alike.
    Slot("next-song");
    Slot("next-song");
    Pump();
    ASSERT_EQ(List().GetItemCount(), 2u);
    std::vector<Button*> items;
    for (std::size_t k = 0; k < Panel().GetSongItemCount(); ++k)
        items.push_back(Panel().GetSongItem(k));
    for (std::size_t k = 0; k < List().GetItemCount(); ++k)
        items.push_back(List().GetItem(k));
    for (Button* item : items)
    {
        SCOPED_TRACE(item->GetText());
        // The font follows the item height: 20 * 0.44 = 8.8.
        EXPECT_FLOAT_EQ(item->Text().GetFontObject().getHeight(), 20 * 0.44f);
        EXPECT_EQ(item->Text().GetJustification(), juce::Justification::centredLeft);
        EXPECT_EQ(item->HoverDrawable().Text().GetJustification(), juce::Justification::centredLeft);
        EXPECT_EQ(item->Border().GetThickness(), 0.0f);
        EXPECT_FALSE(item->GetBorderFlag());
    }

    std::string name = "Empty", error;
    ASSERT_TRUE(playlists->CreatePlaylist(name, error, false, {})) << error;
    // Makes sure that it is the empty playlist that hides the panel below.
    ASSERT_TRUE(Panel().isVisible());
    playlists->SetCurrentPlaylist("Empty");
    Pump();
    EXPECT_EQ(Panel().GetSongItemCount(), 0u);
    EXPECT_FALSE(Panel().isVisible());
    EXPECT_EQ(Panel().getHeight(), 1);
}

TEST_F(LiveViewTest, WithoutASongTheSongAndPresetHeaderIsTheBareSeparator)
{
    std::string name = "Empty", error;
    ASSERT_TRUE(playlists->CreatePlaylist(name, error, false, {})) << error;
    playlists->SetCurrentPlaylist("Empty");
    Pump();
    // Drops the signals of the playlist change, so that the comparison sees only those of the
    // direct call.
    TakeEmitted();
    Panel().CurrentEntryChanged(-1);
    // A recorded signal is its name, a space and its value. With both names empty the value is " :
    // ", hence the two spaces before the colon.
    EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"preset-comments-changed ", "preset-name-changed ",
                                                       "song-preset-name-changed  : "}));
}

TEST_F(LiveViewTest, FollowsTheCurrentEntryAndItsShowingWithTheSignals)
{
    // Loading a preset of another song marks nothing here until the posted showing switches songs.
    ASSERT_TRUE(playlists->LoadEntry(4, false));
    ASSERT_EQ(Panel().GetDisplayedSong(), 0);
    EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"preset-comments-changed ", "preset-name-changed ",
                                                       "song-preset-name-changed Intro : "}));
    Pump();
    EXPECT_EQ(Panel().GetDisplayedSong(), 2);
    EXPECT_EQ(PresetItems(), (std::vector<std::string>{"Alpha", "Beta*"}));
    const std::vector<std::string> emitted = TakeEmitted();
    ASSERT_FALSE(emitted.empty());
    // The song's name has to be published before the header that combines it with the preset, so
    // the order is checked by first and last signal.
    EXPECT_EQ(emitted.front(), "song-name-changed End");
    EXPECT_EQ(emitted.back(), "song-preset-name-changed End : Beta");

    // A click on a preset item loads it, and the controller keyboard's screen follows; the
    // comment is the current preset's.
    ScreenKeyboard keyboard;
    // The keyboard is a local object, so the manager's pointer to it is cleared again right after
    // the click.
    manager.output = &keyboard;
    playlists->highlightedEntry = 4;
    manager.GetEditedPreset().id.comment = "warm";
    // Counted beforehand, so that the click is shown to ask for exactly one load.
    const std::size_t loads = manager.requests.size();
    Click(*List().GetItem(0));
    manager.output = nullptr;
    EXPECT_EQ(playlists->currentEntry, 3);
    ASSERT_EQ(manager.requests.size(), loads + 1);
    EXPECT_EQ(manager.requests.back().path.generic_string(), playlists->entries[3].preset.filePath);
    ASSERT_FALSE(keyboard.texts.empty());
    EXPECT_EQ(keyboard.texts.back().rfind("End/", 0), 0u) << keyboard.texts.back();
    EXPECT_NE(keyboard.texts.back().find("Alpha"), std::string::npos) << keyboard.texts.back();
    EXPECT_EQ(PresetItems(), (std::vector<std::string>{"Alpha*", "Beta"}));
    const std::vector<std::string> signals = TakeEmitted();
    EXPECT_NE(std::find(signals.begin(), signals.end(), "preset-comments-changed warm"), signals.end());
    EXPECT_NE(std::find(signals.begin(), signals.end(), "preset-name-changed Alpha"), signals.end());

    // A highlight in a song not displayed waits for the rebuild after the showing.
    playlists->highlightedEntry = 6;
    // Entry 6 is Gamma in Encore, while End is displayed. No item can show the highlight yet, and
    // Alpha keeps its active colour.
    Panel().HighlightEntry(6);
    EXPECT_TRUE(Panel().IsHighlightPending());
    EXPECT_EQ(List().GetItem(0)->Background().GetColour().getARGB(), kActive);
    // Entry 4 is in the displayed song, so its item takes the hover colour at once.
    Panel().HighlightEntry(4);
    EXPECT_EQ(List().GetItem(1)->Background().GetColour().getARGB(), kHover);
    // Shows Encore without loading anything: the current entry is still Alpha, so Gamma is not
    // toggled on and can show the waiting highlight.
    playlists->NotifyShowEntry(6);
    Pump();
    EXPECT_EQ(Panel().GetDisplayedSong(), 3);
    EXPECT_FALSE(Panel().IsHighlightPending());
    EXPECT_EQ(List().GetItem(0)->Background().GetColour().getARGB(), kHover);
}

// Showing an entry centres its song item in the songs' zoomable and its preset item in the
// presets' zoomable, as far as each viewport allows (songs 80 high seen through 42 of a zoomable
// 50 high, End's presets 40 high seen through 22 of 30); the first preset of a song scrolls the
// presets back to their top.
TEST_F(LiveViewTest, ShowingAnEntryScrollsItsSongAndItsPresetIntoView)
{
    CorvaneViewport& songs = Find<ZoomableComponent>("Playlist Live Viewport").GetViewport();
    CorvaneViewport& presets = Find<ZoomableComponent>(PlaylistLiveComponent::kContentViewportName).GetViewport();
    // The expected positions below depend on this height, so a change in layout fails here first.
    ASSERT_EQ(songs.getViewHeight(), 42);
    struct Case
    {
        int entry;
        int song;
        int songsTop;
        int presetsTop;
    };
    // The first case centres End at 50 - 50 / 2 = 25 and Beta at 30 - 30 / 2 = 15. Encore would
    // need 70 - 25 = 45, but 80 pixels seen through 42 end at 38.
    const std::vector<Case> cases = {
        {4, 2, 25, 15}, // Beta: End (40..60) centred, Beta (20..40) centred
        {3, 2, 25, 0},  // Alpha, the first preset of End: presets back to the top
        {6, 3, 38, 0},  // Gamma in Encore (60..80): the songs as far down as they go
        {3, 2, 25, 0},  // back to Alpha: End above the visible area again
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        playlists->NotifyShowEntry(c.entry);
        Pump();
        EXPECT_EQ(Panel().GetDisplayedSong(), c.song);
        EXPECT_EQ(songs.getViewPositionY(), c.songsTop);
        EXPECT_EQ(presets.getViewPositionY(), c.presetsTop);
    }
}

// The load a step asks for ends after the current entry moved: the comment then published is the
// loaded preset's, not the one it replaced.
TEST_F(LiveViewTest, TheCommentIsTheLoadedPresetsOnceItsLoadEnds)
{
    // End is displayed before the load, so no change of song is involved in what follows.
    Slot("next-song");
    Slot("next-song");
    Pump();
    manager.GetEditedPreset().id.comment = "the previous preset's";
    ASSERT_TRUE(playlists->LoadEntry(4, false));
    // Drops what the move to Beta published while the old comment was still in place.
    TakeEmitted();

    manager.GetEditedPreset().id.comment = "bright and close";
    // Stands for the end of the load. The signals are read without a Pump, so the panel has to
    // publish the new comment during this call.
    manager.NotifyCurrentPresetChangedNow();
    const std::vector<std::string> emitted = TakeEmitted();
    EXPECT_NE(std::find(emitted.begin(), emitted.end(), "preset-comments-changed bright and close"), emitted.end());
    EXPECT_NE(std::find(emitted.begin(), emitted.end(), "song-preset-name-changed End : Beta"), emitted.end());
    EXPECT_EQ(PresetItems(), (std::vector<std::string>{"Alpha", "Beta*"}));
}

// Without a hover colour a highlighted preset item takes the no-colour value, not the list's
// background; a toggled-on item keeps its own background.
TEST_F(LiveViewTest, AHighlightWithoutAHoverColourClearsTheItemsBackground)
{
    struct Case
    {
        const char* hoverAttribute;
        juce::uint32 highlight;
    };
    // The first case leaves the attribute out and the second gives a colour; each leads to a
    // different background value.
    for (const Case& c : {Case{"", 0x00000000u}, Case{"00FFFFFF", kNoColourArgb}})
    {
        SCOPED_TRACE(std::string("item-hover-color=") + c.hoverAttribute);
        // The attributes are read while the page is built, so each case needs a new page; the
        // playlist carries over.
        ASSERT_EQ(BuildStage(PlaylistLiveComponent::kContentViewportName, PlaylistLivePanel::kMenuButtonName, "",
                             c.hoverAttribute),
                  "");
        ASSERT_TRUE(playlists->LoadEntry(4, false));
        Pump();
        ASSERT_EQ(PresetItems(), (std::vector<std::string>{"Alpha", "Beta*"}));
        // Alpha starts on the list's background, which shows that the highlight is what changes
        // it.
        ASSERT_EQ(List().GetItem(0)->Background().GetColour().getARGB(), kListBg);
        // Entry 3 is Alpha, the item that is not current. Beta, toggled on, must not be affected.
        Panel().HighlightEntry(3);
        EXPECT_EQ(List().GetItem(0)->Background().GetColour().getARGB(), c.highlight);
        EXPECT_EQ(List().GetItem(1)->Background().GetColour().getARGB(), kActive);
    }
}

TEST_F(LiveViewTest, SlotsKeysAndSongClicksStepThroughThePlaylist)
{
    // "previous-song" on the first song does nothing.
    Slot("previous-song");
    // Song 0 is displayed and -1 means no current entry: opening the playlist loaded nothing.
    EXPECT_EQ(State(), std::make_pair(0, -1));
    // Up without a current entry does nothing but is used; modified arrows are not.
    EXPECT_TRUE(Panel().keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    // A false result leaves the key to other handlers.
    EXPECT_FALSE(Panel().keyPressed(juce::KeyPress(juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ(playlists->currentEntry, -1);

    // Another song's item shows it and loads its first preset; the current song's loads nothing.
    Click(*Panel().GetSongItem(2));
    // The click only posts the change, so Intro is still displayed until Pump; then the state is
    // End with entry 3, its first preset.
    EXPECT_EQ(Panel().GetDisplayedSong(), 0);
    Pump();
    EXPECT_EQ(State(), std::make_pair(2, 3));
    // Clicking the song already shown must not reload its preset, which would interrupt playing;
    // the unchanged request count shows it.
    const std::size_t loads = manager.requests.size();
    Click(*Panel().GetSongItem(2));
    Pump();
    EXPECT_EQ(State(), std::make_pair(2, 3));
    EXPECT_EQ(manager.requests.size(), loads);

    // Within a song the current entry moves during the call, so no Pump is needed here, unlike for
    // the song steps.
    EXPECT_TRUE(Panel().keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(playlists->currentEntry, 4);
    EXPECT_TRUE(Panel().keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(playlists->currentEntry, 3);
    Slot("next-preset");
    EXPECT_EQ(playlists->currentEntry, 4);
    Slot("previous-preset");
    EXPECT_EQ(playlists->currentEntry, 3);

    Slot("next-song");
    Pump();
    // Encore is song 3 and its first preset, Gamma, is entry 6, because entry 5 is the song
    // itself.
    EXPECT_EQ(State(), std::make_pair(3, 6));
    // "next-song" on the last song does nothing.
    Slot("next-song");
    Pump();
    EXPECT_EQ(State(), std::make_pair(3, 6));
}

TEST_F(LiveViewTest, TheMenuButtonChoosesAnotherPlaylist)
{
    // The injected answer counts from 1 in the order of the menu, so 1 is "Live" and 2 is
    // "Studio"; "[x]" marks the ticked one.
    menuChoice = 1;
    Click(Find<DeclarativeUI::SmartComponent>(PlaylistLivePanel::kMenuButtonName));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(Texts(menus.back()), (std::vector<std::string>{"Live [x]", "Studio"}));
    // The current playlist again does nothing.
    EXPECT_EQ(playlists->currentPlaylistName, "Live");
    EXPECT_EQ(playlists->currentEntry, -1);

    menuChoice = 2;
    Click(Find<DeclarativeUI::SmartComponent>(PlaylistLivePanel::kMenuButtonName));
    Pump();
    EXPECT_EQ(playlists->currentPlaylistName, "Studio");
    // Studio has the three songs the fixture created.
    EXPECT_EQ(Panel().GetSongItemCount(), 3u);
}

TEST_F(LiveViewTest, AnotherPlaylistFromTheMenuStartsAtItsFirstPreset)
{
    // The preset goes to the end of Studio, after its three songs, so it is entry 3.
    playlists->AddPresets({paths[3]}, "Studio", -1);
    menuChoice = 2;
    auto& button = Find<DeclarativeUI::SmartComponent>(PlaylistLivePanel::kMenuButtonName);
    Click(button);
    ASSERT_EQ(menuOptions.size(), 1u);
    EXPECT_EQ(menuOptions.back().getTargetComponent(), &button) << "the menu hangs from its button";
    Pump();
    ASSERT_EQ(playlists->currentPlaylistName, "Studio");
    ASSERT_EQ(playlists->entries.size(), 4u);
    // The start skips the three song entries and lands on the first one that has a file.
    EXPECT_EQ(playlists->currentEntry, 3);
    EXPECT_FALSE(playlists->entries[3].preset.filePath.empty());
}

TEST_F(LiveViewTest, TheSongItemsTextIsAsHighAsTheItem)
{
    ASSERT_GT(Panel().GetSongItemCount(), 0u);
    for (std::size_t i = 0; i < Panel().GetSongItemCount(); ++i)
        EXPECT_FLOAT_EQ(Panel().GetSongItem(i)->Text().GetBounds().getHeight(), 20.0f) << i;
}

TEST_F(LiveViewTest, PresetsWithoutANameOrAFileAreLeftOut)
{
    PlaylistPresetInfo named;
    named.name = "Named";
    named.filePath = "/a/Named.cpreset";
    PlaylistPresetInfo nameless = named;
    nameless.name.clear();
    PlaylistPresetInfo pathless = named;
    pathless.filePath.clear();
    // Calls the list directly with one complete preset between two incomplete ones, so each
    // missing part is tested alone and on either side.
    List().SetSong("Song", 0, {nameless, named, pathless});
    EXPECT_EQ(PresetItems(), std::vector<std::string>{"Named"});
}

TEST_F(LiveViewTest, APlaylistWithoutSongsNamesNoSong)
{
    std::string name = "Empty", error;
    ASSERT_TRUE(playlists->CreatePlaylist(name, error, false, {})) << error;
    TakeEmitted();
    playlists->SetCurrentPlaylist("Empty");
    Pump();
    const std::vector<std::string> emitted = TakeEmitted();
    // Requires at least one such signal, since the loop below would also pass if none had been
    // emitted.
    EXPECT_NE(std::find(emitted.begin(), emitted.end(), "song-name-changed "), emitted.end());
    for (const std::string& signal : emitted)
    {
        if (signal.rfind("song-name-changed", 0) == 0)
        {
            // No signal on the way may carry a song name, such as that of the playlist just left.
            EXPECT_EQ(signal, "song-name-changed ");
        }
    }
}

TEST_F(LiveViewTest, DeletedPartsAreForgotten)
{
    PlaylistLiveComponent& list = List();
    // Reports the deletion by hand while the list still exists. The listener is then removed, so
    // the real deletion does not report it to the panel again.
    Panel().onSmartComponentDeleted(&list);
    list.RemoveListener(&Panel());
    EXPECT_EQ(Panel().GetLiveComponent(), nullptr);
    // Rebuilds the panel without a list, which must not reach for the forgotten one.
    playlists->ReloadCurrentPlaylist();
    Pump();

    auto& button = Find<DeclarativeUI::SmartComponent>(PlaylistLivePanel::kMenuButtonName);
    Panel().onSmartComponentDeleted(&button);
    button.RemoveListener(&Panel());
    Click(button);
    EXPECT_TRUE(menus.empty()) << "the forgotten button opens no menu";
}

TEST_F(LiveViewTest, TheNamedPartsAreRequired)
{
    // The viewport exists under another name only. The second text is the component that looked
    // for it and the third the function the error names as its origin.
    ExpectLocatedText(BuildStage("Elsewhere"),
                      "Cannot find zoomable parent of PlaylistLiveComponent(Live Playlist Component)"
                      " named Playlist Content Viewport",
                      "Corvane::JuceCorvaneLib::PlaylistLiveComponent::InitAfterAllGUILoaded");
    // A component of another type under the viewport's name is no viewport either.
    ExpectLocatedText(BuildStage("Elsewhere", PlaylistLivePanel::kMenuButtonName,
                                 "<label title=\"" + std::string(PlaylistLiveComponent::kContentViewportName) +
                                     "\" x=\"0\" y=\"60\" w=\"10\" h=\"10\"/>"),
                      "Cannot find zoomable parent of PlaylistLiveComponent(Live Playlist Component)"
                      " named Playlist Content Viewport",
                      "Corvane::JuceCorvaneLib::PlaylistLiveComponent::InitAfterAllGUILoaded");
    // The viewport is right here, so the build gets as far as the missing menu button.
    ExpectLocatedText(BuildStage(PlaylistLiveComponent::kContentViewportName, "Other Button"),
                      "[liveplaylistpanel] Mandatory component Stage Choose Playlist Menu Button not found.",
                      "Corvane::JuceCorvaneLib::DeclarativeUI::SShared::GetRequiredComponent");
}

TEST_F(LiveViewTest, PostedCallsDoNothingOnceThePanelIsGone)
{
    // Both calls leave work in the message queue, and there is no Pump before the page is
    // replaced.
    Click(*Panel().GetSongItem(2));
    Panel().ShowEntry(6);
    // Kept only to compare addresses; the panel it points to is gone after the next build.
    const IPlaylistController::IView* gone = &Panel();
    const std::size_t registered = playlists->views.size();
    ASSERT_NE(std::find(playlists->views.begin(), playlists->views.end(), gone), playlists->views.end());
    // A page without the stage view, so building it destroys the panel while its calls are still
    // waiting.
    ASSERT_EQ(BuildPage(), "");
    Pump();
    // The queued load of End's first preset did not run, or this would be 3.
    EXPECT_EQ(playlists->currentEntry, -1);
    EXPECT_EQ(std::find(playlists->views.begin(), playlists->views.end(), gone), playlists->views.end());
    // Exactly one view has left the controller's list, so the other views stay registered.
    EXPECT_EQ(playlists->views.size(), registered - 1);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
