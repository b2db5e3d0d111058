// The playlist editing view on a real library and playlist controller: its rows and labels, the
// click rules, the keys, deleting, the name prompts, copy, paste and duplicate, the menus, and
// posted calls outliving the view.

#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/tests/helpers/UserLibraryGui.h"

#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/PlaylistComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetsResultList.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include <boost/signals2.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Drives the playlist view by calling its mouse, key, drag and slot handlers directly, then reads
// the outcome from the view, the controller and the song counts. The fixture builds a page over
// the playlist "Live", and the row numbers in the tests rest on its layout: empty songs at 0 and
// 1, the song "End" at 2 with presets at 3 and 4, then "Encore" at 5 with a preset at 6. Menus
// answer with menuChoice, which therefore has to be set before the click that opens one. Work the
// view posts waits for Pump, so tests pump before they look at its result.
constexpr const char* kView = "Playlist View";

class PlaylistViewTest : public UserLibraryGui
{
protected:
    void SetUp() override
    {
        // A fatal assertion inside a helper ends only that helper, so the check that follows is
        // what stops the set-up from building a page on a half-made library.
        OpenLiveWithEncore();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(BuildView(), "");
        Pump();
    }
    // Returns the build's error text, empty on success. The view finds its scroll container by its
    // own title plus " Zoomable", which is why the default has that form; passing another title
    // makes the lookup fail.
    std::string BuildView(const std::string& zoomable = std::string(kView) + " Zoomable")
    {
        return BuildPage("", "<label title=\"Playlist View Current Playlist Name\" x=\"0\" y=\"0\" w=\"200\" h=\"20\"/>"
                             "<label title=\"Playlist View Current Playlist Info\" x=\"200\" y=\"0\" w=\"200\" h=\"20\"/>"
                             "<zoomablecomponent title=\"" + zoomable + "\" x=\"0\" y=\"20\" w=\"400\" h=\"60\""
                             " attached_comp=\"Playlist View\" zooming=\"0\">"
                             "<playlistcomponent title=\"Playlist View\" x=\"0\" y=\"0\" w=\"400\" h=\"20\"" +
                                 std::string(kListStyle) + " text-color-grey=\"FF808080\"/></zoomablecomponent>");
    }
    PlaylistComponent& View() { return Find<PlaylistComponent>(kView); }
    // Looks the row up anew on each call, since the view replaces its rows when the playlist
    // changes. The index must be below the item count, because the pointer is dereferenced
    // unchecked.
    Button& Row(int row) { return *View().GetItem(static_cast<std::size_t>(row)); }
    // Release and press are both at {5, 5}, so the view sees a click that did not move. This
    // matters for preset rows, where a press that moved selects without loading.
    void Click(int row, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        View().onSmartComponentClicked(&Row(row), DeclarativeUI::MouseOn(Row(row), {5, 5}, {5, 5}, mods));
    }
    // Returns whether the view consumed the key. It calls the handler directly, so no keyboard
    // focus is needed.
    bool Key(int code, juce::ModifierKeys mods = {}, juce::juce_wchar character = 0)
    {
        return View().keyPressed(juce::KeyPress(code, mods, character));
    }
    /// The texts of the menu's items with "-" after a disabled one.
    static std::vector<std::string> Items(const juce::PopupMenu& menu)
    {
        std::vector<std::string> texts;
        // The iterator is left at its default of not entering submenus, so the result holds the
        // top level in display order, for example "Rename", "Paste-", "Delete".
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            texts.push_back(it.getItem().text.toStdString() + (it.getItem().isEnabled ? "" : "-"));
        return texts;
    }

    // A click with a modifier carries the mouse button's flag as well as the key's, so the two are
    // combined here.
    static constexpr int kShift = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier;
    static constexpr int kCtrl = juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier;
    static constexpr int kRight = juce::ModifierKeys::rightButtonModifier;
};

TEST_F(PlaylistViewTest, ShowsOneRowPerEntryWithTheLabelsAndPaintsThePresetRows)
{
    ASSERT_EQ(View().GetItemCount(), 7u);
    // One flag per row, true for a song header: the three headers of Intro, Middle and End, End's
    // two presets, then Encore's header and its preset.
    const std::vector<bool> songs{true, true, true, false, false, true, false};
    for (int row = 0; row < 7; ++row)
    {
        EXPECT_EQ(dynamic_cast<SongDetailComponent*>(&Row(row)) != nullptr, songs[static_cast<std::size_t>(row)]);
        EXPECT_EQ(Row(row).getBounds(), juce::Rectangle<int>(0, 20 * row, 400, 20));
    }
    EXPECT_EQ(Row(0).GetName(), "Playlist View_Item_0");
    EXPECT_EQ(Row(5).GetText(), "Encore");
    // Row 4 is the second preset of "End", and the index counts from zero within the song, so 1 is
    // expected although the row number is 4.
    EXPECT_EQ(dynamic_cast<PresetsDetailComponent&>(Row(4)).preset.index, 1);
    // Seven rows of 20 make 140; the height of 20 written in the markup is only the height of a
    // row.
    EXPECT_EQ(View().getHeight(), 140);
    EXPECT_EQ(TextOf("Playlist View Current Playlist Name"), "Live");
    EXPECT_EQ(TextOf("Playlist View Current Playlist Info"), playlists->GetCurrentPlaylistInfo());
    EXPECT_NE(TextOf("Playlist View Current Playlist Info"), "");

    // The number and the type in the grey colour, the name in the text colour.
    const juce::Image image = Paint(Row(3), "playlist_preset_row");
    // The scan looks for one pixel of each kind: mid grey, where 808080 gives a red of 128, and
    // light text, where a red above 200 is needed. Which column holds which colour is checked in a
    // test of its own.
    bool grey = false;
    bool light = false;
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const juce::Colour c = image.getPixelAt(x, y);
            grey = grey || (c.getRed() > 100 && c.getRed() < 150 && c.getRed() == c.getBlue());
            light = light || c.getRed() > 200;
        }
    EXPECT_TRUE(grey);
    EXPECT_TRUE(light);

    // Song headers tell how presets get into them.
    Record<const std::string&>(View(), "NewTooltipMessage");
    // Row 0 is a song and row 3 a preset. The exact list below has one text on entering and one
    // empty text on leaving, both from the song, so the preset row must emit nothing.
    for (const int row : {0, 3})
    {
        View().onSmartComponentMouseEnter(&Row(row), DeclarativeUI::MouseOn(Row(row), {5, 5}, {5, 5}));
        View().onSmartComponentMouseExit(&Row(row), DeclarativeUI::MouseOn(Row(row), {5, 5}, {5, 5}));
    }
    EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"NewTooltipMessage Drag & Drop presets from the presets list",
                                                       "NewTooltipMessage "}));

    // An empty playlist leaves no rows; the view keeps a height of 10.
    ASSERT_TRUE(playlists->SetCurrentPlaylist("Studio"));
    playlists->DeleteSongs("Studio", playlists->songs);
    playlists->ReloadCurrentPlaylist();
    EXPECT_EQ(View().GetItemCount(), 0u);
    EXPECT_EQ(View().getHeight(), 10);
}

// Song rows are measured against the view's own font size times 1.3, preset rows against the
// view's font unchanged.
TEST_F(PlaylistViewTest, SongRowsTakeALargerFontAndTheHeightFollowsTheMinimumHeightComponent)
{
    const float text = View().Text().GetFontObject().getHeight();
    for (int row = 0; row < 7; ++row)
    {
        SCOPED_TRACE(row);
        const bool song = dynamic_cast<SongDetailComponent*>(&Row(row)) != nullptr;
        EXPECT_FLOAT_EQ(Row(row).Text().GetFontObject().getHeight(), song ? 1.3f * View().Text().GetFontSize() : text);
    }

    // Rows shorter than the named component: the view takes its height; taller ones win.
    struct Case
    {
        int minimum;
        int height;
    };
    // The rows need 7 * 20 = 140. A minimum of 200 exceeds that and wins, while a minimum of 100
    // is below it, so the rows' 140 stays.
    for (const Case& c : {Case{200, 200}, Case{100, 140}})
    {
        SCOPED_TRACE(c.minimum);
        // The page is rebuilt for each case, because the minimum comes from the height of the
        // label that minimum-height-component names.
        ASSERT_EQ(BuildPage("", "<label title=\"Filler\" x=\"0\" y=\"0\" w=\"10\" h=\"" + std::to_string(c.minimum) +
                                    "\"/><zoomablecomponent title=\"Playlist View Zoomable\" x=\"0\" y=\"20\" w=\"400\""
                                    " h=\"60\" attached_comp=\"Playlist View\" zooming=\"0\"><playlistcomponent"
                                    " title=\"Playlist View\" x=\"0\" y=\"0\" w=\"400\" h=\"20\"" + std::string(kListStyle) +
                                    " minimum-height-component=\"Filler\"/></zoomablecomponent>"),
                  "");
        Pump();
        ASSERT_EQ(View().GetItemCount(), 7u);
        EXPECT_EQ(View().getHeight(), c.height);
    }
}

// Calls ShowEntry from a slot of the view's own ItemDropped signal, which is emitted while
// itemDropped is still running, and compares that with the same call made afterwards.
TEST_F(PlaylistViewTest, ShowEntryDoesNothingWhileADropIsHandled)
{
    CorvaneViewport& viewport = Find<ZoomableComponent>(std::string(kView) + " Zoomable").GetViewport();
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(View().GetSignal("ItemDropped", entry));
    // The entry holds the signal as a pointer to its exact type. A cast to any other signature
    // would throw, so this line also fixes that ItemDropped takes no arguments.
    auto* dropped = boost::any_cast<boost::signals2::signal<void()>*>(entry.value);
    // Starts at a position the viewport cannot have, so finding 0 later proves both that the slot
    // ran and that the view did not scroll.
    int during = -1;
    // The slot captures locals by reference, so the scoped connection has to end with the test,
    // before the page and its signal go away.
    const boost::signals2::scoped_connection connection = dropped->connect([&] {
        View().ShowEntry(6);
        during = viewport.getViewPositionY();
    });
    FakePresetSource source;
    source.paths = {paths[3]};
    viewport.setViewPosition(0, 0);
    View().itemDropped(Drag(source, {500, 30}, PresetsResultList::kDragDescription));
    EXPECT_EQ(during, 0);
    // Back to the top, so that a position above 0 can only come from the second ShowEntry and not
    // from the drop itself.
    viewport.setViewPosition(0, 0);
    View().ShowEntry(6);
    EXPECT_GT(viewport.getViewPositionY(), 0) << "after the drop";
}

// A preset row in three columns from its text area's x: the number in a column as wide as
// "9999" plus 20, then the name and the type in a third each of what is left (in the text and
// the grey colour), and nothing in the last third.
TEST_F(PlaylistViewTest, PresetRowsDrawTheirNumberNameAndTypeInTheirColumns)
{
    // The cast to a reference throws if row 4 is not a preset, so a changed layout ends the test
    // here instead of measuring a song header.
    auto& row = dynamic_cast<PresetsDetailComponent&>(Row(4));
    // The texts are set on the row component alone, which gives the painting known words without
    // renaming anything in the library.
    row.preset.name = "Beta";
    row.preset.typeName = "Keys";
    const juce::Image image = Paint(row, "playlist_preset_columns");
    const int x = static_cast<int>(row.Text().GetBounds().getX());
    const int n = row.Text().GetFontObject().getStringWidth("9999") + 20;
    // The margin x is taken off both sides and the number's column off the rest. With a width of
    // 400, an x of 5 and an n of 60, for instance, a third would be (400 - 10 - 60) / 3 = 110.
    const int third = (row.getWidth() - 2 * x - n) / 3;
    // Guards the measurement: with very narrow columns the short texts could be cut, and the ink
    // counts would say nothing about their place.
    ASSERT_GT(third, 40);
    // Light (the text colour E0E0E0) and grey (808080) ink of the columns [from, to).
    struct Ink
    {
        int light = 0, grey = 0, other = 0;
    };
    // Counts the pixels of a span by colour, with the span clipped to the image so that a column
    // edge outside it is harmless.
    const auto inkOf = [&](int from, int to) {
        Ink ink;
        for (int px = std::max(from, 0); px < std::min(to, image.getWidth()); ++px)
            for (int py = 0; py < image.getHeight(); ++py)
            {
                const juce::Colour c = image.getPixelAt(px, py);
                // Skips the unpainted background and the faint edges of letters, whose colour is
                // unreliable at low alpha. Without this the last column could not count to zero.
                if (c.getAlpha() < 160)
                    continue;
                // E0 (224) lies above C8 (200) and counts as light, 80 (128) lies between 60 and
                // A0 (96 and 160) and counts as grey. The gap between the ranges keeps blended
                // pixels out of both.
                if (c.getRed() > 0xC8 && c.getRed() == c.getBlue())
                    ++ink.light;
                else if (c.getRed() > 0x60 && c.getRed() < 0xA0 && c.getRed() == c.getBlue())
                    ++ink.grey;
                else
                    ++ink.other;
            }
        return ink;
    };
    const Ink number = inkOf(x, x + n), name = inkOf(x + n, x + n + third),
              type = inkOf(x + n + third, x + n + 2 * third), rest = inkOf(x + n + 2 * third, image.getWidth());
    EXPECT_GT(number.grey, 0) << "\"2\" in the grey colour";
    EXPECT_EQ(number.light, 0);
    EXPECT_GT(name.light, 0) << "the name in the text colour";
    EXPECT_EQ(name.grey, 0);
    EXPECT_GT(type.grey, 0) << "the type in the grey colour";
    EXPECT_EQ(type.light, 0);
    EXPECT_EQ(rest.light + rest.grey + rest.other, 0) << "the last third stays empty";
}

// With an italic font only the number leans: the name and the type columns are drawn upright,
// pixel for pixel as with the upright font.
TEST_F(PlaylistViewTest, OnlyThePresetNumberTakesAnItalicFont)
{
    auto& row = dynamic_cast<PresetsDetailComponent&>(Row(4));
    row.preset.name = "Beta";
    row.preset.typeName = "Keys";
    // A family with an italic face of its own on the system (the default one has none here).
    const juce::Font upright("DejaVu Serif", row.Text().GetFontObject().getHeight(), juce::Font::plain);
    const juce::Font italic = upright.italicised();
    // Both pictures come from the same row with the same texts, and only the font changes in
    // between, so any differing pixel is due to the slant.
    row.Text().SetFont(upright);
    const juce::Image plain = Paint(row, "playlist_preset_upright");
    row.Text().SetFont(italic);
    const juce::Image leaning = Paint(row, "playlist_preset_italic");
    const int x = static_cast<int>(row.Text().GetBounds().getX());
    // The italic font is the one set at this point, so the width of the number's column is
    // measured with the font of the second picture.
    const int n = row.Text().GetFontObject().getStringWidth("9999") + 20;
    const auto differing = [&](int from, int to) {
        int count = 0;
        for (int px = from; px < std::min(to, plain.getWidth()); ++px)
            for (int py = 0; py < plain.getHeight(); ++py)
                count += plain.getPixelAt(px, py) != leaning.getPixelAt(px, py) ? 1 : 0;
        return count;
    };
    EXPECT_GT(differing(x, x + n), 0) << "the number leans";
    // Demands equality up to the image's right edge, so the empty last third is compared too.
    EXPECT_EQ(differing(x + n, plain.getWidth()), 0) << "the name and the type stay upright";
}

// Runs one chain of clicks in which each step starts from the selection and anchor the previous
// one left, so steps cannot be reordered or removed singly.
TEST_F(PlaylistViewTest, ClicksSelectByTheirModifiersAndPlainClicksOnPresetsLoad)
{
    struct Step
    {
        int row;
        int mods;
        std::set<int> selection;
        // The row a later shift click extends from, as GetFocusIndex reports it; -1 stands for
        // none.
        int anchor;
        // 1 when the selection holds presets, 2 when it holds songs. A selection never mixes the
        // two in these steps.
        int kind;
    };
    const int left = juce::ModifierKeys::leftButtonModifier;
    // The right click on 5 leaves {1, 2} selected but moves the anchor to 5. The shift click on 0
    // therefore spans 0 to 5, and with the presets 3 and 4 left out this gives {0, 1, 2, 5}.
    const std::vector<Step> steps{
        {3, left, {3}, 3, 1},
        {3, left, {3}, 3, 1},                  // the only selected row stays
        {6, kShift, {3, 4, 6}, 6, 1},          // across the header of "Encore": presets only
        {4, kCtrl, {3, 6}, -1, 1},             // ctrl on a selected row takes it out
        {1, kCtrl, {1}, 1, 2},                 // another kind starts over
        {2, kCtrl, {1, 2}, 2, 2},
        {5, kRight, {1, 2}, 5, 2},             // a right click keeps the selection
        {0, kShift, {0, 1, 2, 5}, 0, 2},
        {4, left, {4}, 4, 1},
    };
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        const Step& s = steps[i];
        Click(s.row, juce::ModifierKeys(s.mods));
        EXPECT_EQ(View().GetSelection(), s.selection) << i;
        EXPECT_EQ(View().GetFocusIndex(), s.anchor) << i;
        EXPECT_EQ(View().GetSelectionKind(), s.kind) << i;
        // The controller keeps its own copy of the selection, which has to follow the view after
        // every click.
        EXPECT_EQ(playlists->selectedEntries, (std::set<std::int32_t>(s.selection.begin(), s.selection.end()))) << i;
        for (const int row : s.selection)
            EXPECT_TRUE(Row(row).GetToggleState()) << i << " " << row;
    }
    EXPECT_EQ(playlists->currentEntry, 4);
    EXPECT_EQ(manager.requests.size(), 3u); // the plain clicks on presets: 3, 3 again, 4
    menuChoice = 0;
    // The single right click among the steps opened the single menu; none of the left clicks did.
    EXPECT_EQ(menus.size(), 1u);

    // A refresh from the controller drops the selection; the controller then highlights the
    // current preset again.
    Click(3, juce::ModifierKeys(kCtrl));
    ASSERT_EQ(View().GetSelection().size(), 2u);
    playlists->ReloadCurrentPlaylist();
    EXPECT_EQ(View().GetSelection(), std::set<int>{4});
    EXPECT_EQ(playlists->selectedEntries, std::set<std::int32_t>{4});
    // The controller finds the current preset by this id. With it empty there is nothing to
    // highlight, so the reload leaves no selection and no anchor.
    playlists->currentUuid.clear();
    playlists->ReloadCurrentPlaylist();
    EXPECT_TRUE(View().GetSelection().empty());
    EXPECT_EQ(View().GetFocusIndex(), -1);
    EXPECT_TRUE(playlists->selectedEntries.empty());
}

TEST_F(PlaylistViewTest, DeleteAsksForTheRowsItCountsAndDeletesThroughTheController)
{
    // A ctrl click that leaves the anchor unset asks for one row and deletes nothing.
    Click(3);
    Click(4, juce::ModifierKeys(kCtrl));
    Click(4, juce::ModifierKeys(kCtrl));
    EXPECT_TRUE(Key(juce::KeyPress::deleteKey));
    EXPECT_EQ(TextOf("MessagePopup Message"), "Are you sure you want to delete 1 Preset ?\n");
    ClickPopupButton(0);
    EXPECT_EQ(Songs("Live"), (std::vector<std::string>{"Intro:0", "Middle:0", "End:2", "Encore:1"}));

    // A plain click sets the anchor at 3 and the shift click extends to 4, so the question counts
    // two and uses the plural.
    Click(3);
    Click(4, juce::ModifierKeys(kShift));
    EXPECT_TRUE(Key(juce::KeyPress::deleteKey));
    EXPECT_EQ(TextOf("MessagePopup Message"), "Are you sure you want to delete 2 Presets ?\n");
    ClickPopupButton(1); // "Cancel"
    EXPECT_EQ(Songs("Live").size(), 4u);

    // A right click beside the selection deletes the clicked row only.
    menuChoice = 4;
    // Rows 3 and 4 are still selected, yet row 6 lies outside them and is the one deleted: Encore
    // goes from 1 preset to 0, End keeps its 2, and seven rows become six.
    Click(6, juce::ModifierKeys(kRight));
    EXPECT_EQ(TextOf("MessagePopup Message"), "Are you sure you want to delete 1 Preset ?\n");
    ClickPopupButton(0);
    EXPECT_EQ(Songs("Live"), (std::vector<std::string>{"Intro:0", "Middle:0", "End:2", "Encore:0"}));
    EXPECT_EQ(View().GetItemCount(), 6u);

    // Removing the two empty songs takes just their headers, so six rows become four: End, its two
    // presets, and Encore.
    Click(0);
    Click(1, juce::ModifierKeys(kCtrl));
    EXPECT_TRUE(Key(juce::KeyPress::deleteKey));
    EXPECT_EQ(TextOf("MessagePopup Message"), "Are you sure you want to delete 2 Songs ?\n");
    ClickPopupButton(0);
    EXPECT_EQ(Songs("Live"), (std::vector<std::string>{"End:2", "Encore:0"}));
    EXPECT_EQ(View().GetItemCount(), 4u);
}

TEST_F(PlaylistViewTest, DeleteSelectedPresetsTakesTheCurrentPresetOnlyWhenItIsInThePlaylist)
{
    // An id that matches no entry leaves the slot without a target, so it must not even ask.
    playlists->currentUuid = "not-in-this-playlist";
    CallSlot(View(), "DeleteSelectedPresets");
    EXPECT_FALSE(Popup().isVisible());

    Click(4);
    ASSERT_FALSE(playlists->currentUuid.empty());
    // Clears the selection but not the current preset. The slot then has to fall back on the
    // current preset, select its row again and ask about it.
    View().HighlightEntry(-1);
    CallSlot(View(), "DeleteSelectedPresets");
    EXPECT_EQ(View().GetSelection(), std::set<int>{4});
    EXPECT_EQ(TextOf("MessagePopup Message"), "Are you sure you want to delete 1 Preset ?\n");
}

TEST_F(PlaylistViewTest, ArrowsStepThroughThePresetsAndUpOnTheFirstStopsAtItsHeader)
{
    // Unconsumed, so that the key can go on to whoever else wants it.
    EXPECT_FALSE(Key(juce::KeyPress::downKey)); // nothing current
    Click(3);
    const std::size_t loads = manager.requests.size();
    // Rows 2, 1 and 0 above the first preset are all songs. The step ends on header 0, which
    // becomes the current entry but requests no load.
    EXPECT_TRUE(Key(juce::KeyPress::upKey)); // over the empty songs to the first header
    EXPECT_EQ(playlists->currentEntry, 0);
    EXPECT_EQ(manager.requests.size(), loads);
    Click(4);
    EXPECT_TRUE(Key(juce::KeyPress::upKey));
    EXPECT_EQ(playlists->currentEntry, 3);
    EXPECT_TRUE(Key(juce::KeyPress::downKey));
    EXPECT_EQ(playlists->currentEntry, 4);
    // Alt with "c" is not the copy shortcut, so the view must let it pass.
    EXPECT_FALSE(Key('c', juce::ModifierKeys::altModifier, 'c'));
}

TEST_F(PlaylistViewTest, PromptsAskWithTheirTextsAndShowTheControllersRefusals)
{
    // Recorded from the start although it is emitted only near the end: the exact comparison after
    // the preset rename thereby also shows that none of the prompts before it emitted this signal.
    Record<>(View(), "RenamePlaylist");
    Record<const std::string&>(View(), "RenamePresetDone");
    CallSlot(View(), "CreateNewSong");
    EXPECT_EQ(TextOf("TextInputPopup Title"), "New Song");
    EXPECT_EQ(TextPopup().GetTextEntry()->GetText(), playlists->GetNewSongName());
    Confirm("Bridge");
    Pump();
    // A new song goes to the end of the playlist, so the rows above it keep their numbers for the
    // steps below.
    EXPECT_EQ(Songs("Live").back(), "Bridge:0");

    View().onSmartComponentDoubleClicked(&Row(0), DeclarativeUI::MouseOn(Row(0), {5, 5}, {5, 5}));
    EXPECT_FALSE(TextPopup().isVisible()); // posted
    Pump();
    EXPECT_EQ(TextOf("TextInputPopup Title"), "Rename Song");
    EXPECT_EQ(TextPopup().GetTextEntry()->GetText(), "Intro");
    // "Middle" already exists in this playlist, so the controller refuses. The text prompt closes
    // and the reason appears in the message popup instead.
    Confirm("Middle");
    EXPECT_FALSE(TextPopup().isVisible());
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(TextOf("MessagePopup Title"), "Error");
    std::string refusal; // the controller's own text for the same refused rename
    // Repeats the refused rename only to obtain the expected text. Being refused again, it changes
    // nothing in the playlist.
    EXPECT_FALSE(playlists->RenameSong(playlists->currentPlaylistName, "Intro", "Middle", refusal));
    EXPECT_FALSE(refusal.empty());
    EXPECT_EQ(TextOf("MessagePopup Message"), refusal);
    Popup().ClosePopup();

    // Makes row 3 the current preset, which is the condition for RenamePresetDone; renaming
    // another preset emits nothing.
    Click(3);
    View().onSmartComponentDoubleClicked(&Row(3), DeclarativeUI::MouseOn(Row(3), {5, 5}, {5, 5}));
    Pump();
    EXPECT_EQ(TextOf("TextInputPopup Title"), "Rename Preset");
    Confirm("Opening");
    Pump();
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"RenamePresetDone Opening"});
    EXPECT_EQ(playlists->entries[3].preset.name, "Opening");

    // In this menu the ids follow the displayed order, so 2 is "Save Playlist As".
    menuChoice = 2;
    CallSlot(View(), "PlaylistMenuClicked");
    EXPECT_EQ(Items(menus.back()),
              (std::vector<std::string>{"Rename Playlist", "Save Playlist As", "Export Playlist", "Delete Playlist"}));
    EXPECT_EQ(TextOf("TextInputPopup Title"), "Save Playlist As");
    Confirm("Live copy");
    Pump();
    EXPECT_EQ(Songs("Live copy"), Songs("Live"));
    Record<>(View(), "ExportPlaylist");
    Record<>(View(), "DeletePlaylist");
    // These three choices are only passed on as signals. The view does not carry them out itself,
    // so the playlist is unchanged between rounds.
    const std::vector<std::pair<int, const char*>> choices = {
        {1, "RenamePlaylist"}, {3, "ExportPlaylist"}, {4, "DeletePlaylist"}};
    for (const auto& [choice, signal] : choices)
    {
        SCOPED_TRACE(signal);
        menuChoice = choice;
        CallSlot(View(), "PlaylistMenuClicked");
        EXPECT_EQ(TakeEmitted(), std::vector<std::string>{signal});
    }
}

TEST_F(PlaylistViewTest, CopyPasteAndDuplicateByKeysAndTheRowMenu)
{
    Click(5, juce::ModifierKeys(kRight)); // a song: no copy, nothing to paste
    EXPECT_EQ(Items(menus.back()), (std::vector<std::string>{"Rename", "Paste-", "Delete"}));

    // Copying takes the whole selection, here both presets of "End".
    Click(3);
    Click(4, juce::ModifierKeys(kShift));
    EXPECT_TRUE(Key('C', juce::ModifierKeys::ctrlModifier, 'c'));
    EXPECT_EQ(playlists->copyBuffer.size(), 2u);
    // The paste goes into the song of the selected row: Encore had 1 preset and gets 2 more, which
    // makes 3 after the pump.
    Click(6);
    EXPECT_TRUE(Key('V', juce::ModifierKeys::ctrlModifier, 'v'));
    EXPECT_EQ(Songs("Live").back(), "Encore:1"); // posted
    Pump();
    EXPECT_EQ(Songs("Live"), (std::vector<std::string>{"Intro:0", "Middle:0", "End:2", "Encore:3"}));

    Click(3);
    // Opened just to read the items. "Paste" is enabled this time because the buffer still holds
    // the two copied presets.
    Click(3, juce::ModifierKeys(kRight));
    EXPECT_EQ(Items(menus.back()), (std::vector<std::string>{"Rename", "Copy", "Paste", "Delete", "Duplicate"}));
    // Duplicate acts on the single selected preset and puts the copy into the same song, so End
    // goes from 2 to 3 and, with the key below, to 4.
    menuChoice = 5;
    Click(3, juce::ModifierKeys(kRight));
    Pump();
    EXPECT_EQ(Songs("Live"), (std::vector<std::string>{"Intro:0", "Middle:0", "End:3", "Encore:3"}));
    Click(3);
    EXPECT_TRUE(Key('D', juce::ModifierKeys::ctrlModifier, 'd'));
    Pump();
    EXPECT_EQ(Songs("Live")[2], "End:4");
}

// Deleting songs also drops the index's names no preset uses any more.
TEST_F(PlaylistViewTest, DeletingSongsCleansTheIndexOfUnusedNames)
{
    Database& db = library->GetModel().GetDatabase();
    // An artist that no preset refers to, put straight into the table, so that only a clean-up can
    // remove it.
    db.execute("INSERT OR IGNORE INTO Artists (name) VALUES ('Nobody')");
    const SqlFragment nobody("SELECT COUNT(*) FROM Artists WHERE name = ?", {SqlValue("Nobody")});
    ASSERT_EQ(Testing::Count(db, nobody), 1);
    // "Intro" holds no presets, so the clean-up has to follow from deleting the song and not from
    // a preset going with it.
    Click(0);
    EXPECT_TRUE(Key(juce::KeyPress::deleteKey));
    ASSERT_EQ(TextOf("MessagePopup Message"), "Are you sure you want to delete 1 Song ?\n");
    ClickPopupButton(0);
    ASSERT_EQ(Songs("Live"), (std::vector<std::string>{"Middle:0", "End:2", "Encore:1"}));
    EXPECT_EQ(Testing::Count(db, nobody), 0);
}

// A row menu dismissed while it was up only shows the selection again.
TEST_F(PlaylistViewTest, ADismissedRowMenuOnlyRefreshesTheRows)
{
    Click(3);
    Click(4, juce::ModifierKeys(kShift));
    std::function<void(int)> pending;
    // Stands in for showing a menu and merely keeps the callback, which leaves the menu open for
    // as long as the test likes. The former shower is put back before any assertion can end the
    // test, as this one refers to a local.
    const MenuRunner::Shower previous = MenuRunner::SetShower(
        [&pending](const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void(int)> done) {
            pending = std::move(done);
        });
    Click(4, juce::ModifierKeys(kRight));
    MenuRunner::SetShower(previous);
    ASSERT_TRUE(pending);
    const std::vector<std::string> songs = Songs("Live");
    // Puts the rows and the controller out of step with the view's selection {3, 4}, so that the
    // refresh after the dismissal has something visible to repair.
    View().GetItem(0)->SetToggleState(true);
    View().GetItem(3)->SetToggleState(false);
    playlists->selectedEntries.clear();
    // 0 is the result JUCE reports when a menu closes without a choice.
    pending(0);
    EXPECT_FALSE(View().GetItem(0)->GetToggleState());
    EXPECT_TRUE(View().GetItem(3)->GetToggleState());
    EXPECT_TRUE(View().GetItem(4)->GetToggleState());
    EXPECT_EQ(playlists->selectedEntries, (std::set<int>{3, 4}));
    EXPECT_EQ(Songs("Live"), songs);
    EXPECT_TRUE(playlists->copyBuffer.empty());
    EXPECT_FALSE(TextPopup().isVisible());
    EXPECT_FALSE(Popup().isVisible());
}

TEST_F(PlaylistViewTest, TheRowMenuCopiesRenamesTheClickedRowAndPastesAtIt)
{
    Click(3);
    Click(4, juce::ModifierKeys(kShift));
    // The ids differ from the displayed order: "Rename" stands first but has id 2, while "Copy"
    // has 1.
    menuChoice = 1;
    Click(4, juce::ModifierKeys(kRight));
    EXPECT_EQ(playlists->copyBuffer.size(), 2u);

    menuChoice = 3;
    // Row 6 is a preset, and the paste lands in the song around it, so Encore grows from 1 to 3.
    Click(6, juce::ModifierKeys(kRight));
    Pump();
    EXPECT_EQ(Songs("Live"), (std::vector<std::string>{"Intro:0", "Middle:0", "End:2", "Encore:3"}));

    struct Case
    {
        int row;
        const char* title;
        const char* text;
    };
    for (const Case& c : {Case{0, "Rename Song", "Intro"}, Case{3, "Rename Preset", "Alpha"}})
    {
        SCOPED_TRACE(c.row);
        menuChoice = 2;
        Click(c.row, juce::ModifierKeys(kRight));
        // No pump comes before this: the menu opens the prompt at once, whereas a double click
        // posts it.
        ASSERT_TRUE(TextPopup().isVisible());
        EXPECT_EQ(TextOf("TextInputPopup Title"), c.title);
        EXPECT_EQ(TextPopup().GetTextEntry()->GetText(), c.text);
        TextPopup().OnButtonClicked(&Find<DeclarativeUI::SmartComponent>("TextInputPopup Buttons 2")); // "Cancel"
        EXPECT_FALSE(TextPopup().isVisible());
    }
}

// Two guards on clicking: one while a drag hovers over the view, one for a press that travelled
// before its release.
TEST_F(PlaylistViewTest, ClicksWaitForADragOverTheViewAndAPressThatMovedDoesNotLoad)
{
    FakePresetSource source;
    source.paths = {paths[3]};
    const std::set<int> before = View().GetSelection();
    const std::size_t loads = manager.requests.size();
    // From here until itemDragExit the view counts as the target of a drag, and the click in
    // between must change neither the selection nor the loads.
    View().itemDragMove(Drag(source, {10, 75}));
    Click(4);
    EXPECT_EQ(View().GetSelection(), before) << "while presets hover";
    EXPECT_EQ(manager.requests.size(), loads);
    View().itemDragExit(Drag(source, {10, 75}));

    // Released ten pixels below where it was pressed: selected, not loaded.
    View().onSmartComponentClicked(&Row(4), DeclarativeUI::MouseOn(Row(4), {5, 15}, {5, 5}));
    EXPECT_EQ(View().GetSelection(), std::set<int>{4});
    EXPECT_EQ(manager.requests.size(), loads);
    // The same row clicked without movement loads exactly once, which shows that only the movement
    // held the load back before.
    Click(4);
    EXPECT_EQ(manager.requests.size(), loads + 1);
}

// Row 3 is current while row 4 is renamed. The new name must reach the controller's entries, but
// the signal is for the current preset alone.
TEST_F(PlaylistViewTest, RenamingAPresetOtherThanTheCurrentOneAnnouncesNothing)
{
    Record<const std::string&>(View(), "RenamePresetDone");
    Click(3);
    ASSERT_EQ(playlists->currentEntry, 3);
    View().onSmartComponentDoubleClicked(&Row(4), DeclarativeUI::MouseOn(Row(4), {5, 5}, {5, 5}));
    Pump();
    ASSERT_EQ(TextOf("TextInputPopup Title"), "Rename Preset");
    Confirm("Second");
    Pump();
    EXPECT_EQ(playlists->entries[4].preset.name, "Second");
    EXPECT_TRUE(TakeEmitted().empty());
}

// Every name prompt: its title glyph, names of at most 32 allowed characters, and a Cancel that
// runs no callback an earlier user of the popup left.
TEST_F(PlaylistViewTest, NamePromptsShowTheirGlyphRestrictTheNameAndCancelPlainly)
{
    struct Case
    {
        const char* title;
        char32_t glyph;
        // Opens the prompt and returns with it on screen. The double click variants pump for that
        // reason, as their prompt is posted.
        std::function<void()> open;
    };
    const std::vector<Case> cases = {
        {"New Song", PlaylistComponent::kNewGlyph, [this] { CallSlot(View(), "CreateNewSong"); }},
        {"Rename Song", UserPresetsViewBase::kRenameGlyph,
         [this] {
             View().onSmartComponentDoubleClicked(&Row(0), DeclarativeUI::MouseOn(Row(0), {5, 5}, {5, 5}));
             Pump();
         }},
        {"Rename Preset", UserPresetsViewBase::kRenameGlyph,
         [this] {
             View().onSmartComponentDoubleClicked(&Row(3), DeclarativeUI::MouseOn(Row(3), {5, 5}, {5, 5}));
             Pump();
         }},
        {"Save Playlist As", PlaylistComponent::kNewGlyph,
         [this] {
             menuChoice = 2;
             CallSlot(View(), "PlaylistMenuClicked");
         }},
    };
    for (const Case& c : cases)
        ExpectPlainNamePrompt(c.open, c.title, c.glyph);

    // Without a current playlist there is no song to make.
    playlists->SetCurrentPlaylist("");
    Pump();
    CallSlot(View(), "CreateNewSong");
    EXPECT_FALSE(TextPopup().isVisible());
}

TEST_F(PlaylistViewTest, TheDeleteKeyWantsNoModifierAndASelection)
{
    // Gives the view a selection, so that the modifier is the only reason left for refusing the
    // key.
    Click(3);
    for (const int mods : {juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier,
                           juce::ModifierKeys::altModifier})
    {
        SCOPED_TRACE(mods);
        EXPECT_FALSE(Key(juce::KeyPress::deleteKey, juce::ModifierKeys(mods)));
        EXPECT_FALSE(Popup().isVisible());
    }
    // Without a current id the reload restores no highlight, which leaves the selection empty and
    // the plain key with nothing to delete.
    playlists->currentUuid.clear();
    playlists->ReloadCurrentPlaylist();
    ASSERT_TRUE(View().GetSelection().empty());
    EXPECT_FALSE(Key(juce::KeyPress::deleteKey));
    EXPECT_FALSE(Popup().isVisible());
}

TEST_F(PlaylistViewTest, PostedCallsDoNothingOnceTheViewIsGone)
{
    // A second view on the same controller and outside the page, so it can be destroyed while the
    // fixture's own view lives on.
    auto view = std::make_unique<PlaylistComponent>("Gone", playlists);
    playlists->RefreshEntries();
    std::set<std::int32_t> presets{3};
    playlists->CopyEntries(presets);
    // The paste is posted, not done yet. It must notice later that its view has gone instead of
    // using it.
    view->PasteAt(-1);
    view->ShowEntry(3);
    // Taken while the view lives, and as the type the controller's list holds. After the reset it
    // serves only as an address to compare and is never dereferenced.
    const IPlaylistController::IView* gone = view.get();
    const std::size_t registered = playlists->views.size();
    ASSERT_NE(std::find(playlists->views.begin(), playlists->views.end(), gone), playlists->views.end());
    // Destroying the view before the pump is the point of the test: the posted paste is delivered
    // with no view behind it, so Encore keeps its 1 preset.
    view.reset();
    Pump();
    EXPECT_EQ(Songs("Live"), (std::vector<std::string>{"Intro:0", "Middle:0", "End:2", "Encore:1"}));
    EXPECT_EQ(std::find(playlists->views.begin(), playlists->views.end(), gone), playlists->views.end());
    // One less and no more: the destroyed view took itself off the list, and the others stayed
    // registered.
    EXPECT_EQ(playlists->views.size(), registered - 1);
}

TEST_F(PlaylistViewTest, WithoutItsZoomableTheViewDoesNotBuild)
{
    // The view sits in a container with another title, so its lookup by name finds nothing and the
    // build reports the tag and the missing name.
    ExpectLocatedText(BuildView("Elsewhere"),
                      "[playlistcomponent] Mandatory component Playlist View Zoomable not found.",
                      "Corvane::JuceCorvaneLib::DeclarativeUI::SShared::GetRequiredComponent");
}

TEST_F(PlaylistViewTest, AZoomableOfAnotherTypeUnderTheNameIsRefused)
{
    // The wanted name belongs to a label here, while the real container is called "Elsewhere". The
    // lookup succeeds and the type check has to refuse it, with a message of its own.
    ExpectLocatedText(BuildPage("", "<label title=\"Playlist View Zoomable\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
                                    "<zoomablecomponent title=\"Elsewhere\" x=\"0\" y=\"20\" w=\"400\" h=\"60\""
                                    " attached_comp=\"Playlist View\" zooming=\"0\"><playlistcomponent"
                                    " title=\"Playlist View\" x=\"0\" y=\"0\" w=\"400\" h=\"20\"" +
                                    std::string(kListStyle) + "/></zoomablecomponent>"),
                      "[playlistcomponent] Mandatory component Playlist View Zoomable has wrong type.",
                      "Corvane::JuceCorvaneLib::DeclarativeUI::SShared::GetRequiredComponentAs");
}

/// The view built over the library's two playlists with none chosen yet.
class PlaylistViewFirstState : public PlaylistViewTest
{
protected:
    // Replaces the parent's set-up without calling it, so no page exists when a test starts and
    // each test builds its own.
    void SetUp() override { playlists->SetCurrentPlaylist(""); }
};

TEST_F(PlaylistViewFirstState, TheViewOpensNoPlaylistOfItsOwnAndKeepsAChosenOne)
{
    // The precondition of the test: only with an empty name here can the check after the build
    // show that the view chose nothing.
    ASSERT_EQ(playlists->currentPlaylistName, "");
    ASSERT_EQ(BuildView(), "");
    Pump();
    EXPECT_EQ(playlists->currentPlaylistName, "") << "building the page chooses nothing";
    EXPECT_EQ(View().GetItemCount(), 0u);

    // A playlist chosen before stays when the page is built again.
    ASSERT_TRUE(playlists->SetCurrentPlaylist("Studio"));
    ASSERT_EQ(BuildView(), "");
    Pump();
    EXPECT_EQ(TextOf("Playlist View Current Playlist Name"), "Studio");

    // Without a current playlist, a reload of the list with the page shown opens none either.
    playlists->SetCurrentPlaylist("");
    playlists->ReloadPlaylists();
    Pump();
    EXPECT_EQ(playlists->currentPlaylistName, "");
}

TEST_F(PlaylistViewTest, ShowEntryScrollsAtOnceOnlyWhenTheRowIsNotFullyVisible)
{
    // Rows of 20 in a 140 high list seen through 52 (the zoomable's 60 less its horizontal bar):
    // the view can move from 0 to 88.
    CorvaneViewport& viewport = Find<ZoomableComponent>(std::string(kView) + " Zoomable").GetViewport();
    // The cases below depend on this number: 140 - 52 = 88 is the furthest scroll position.
    ASSERT_EQ(viewport.getViewHeight(), 52);
    struct Case
    {
        int row;
        int before;
        int after;
    };
    // The target is the row's middle less 30, half of the container's 60 and not of the visible
    // 52, then limited to 0 to 88. Row 4 gives 80 + 10 - 30 = 60, row 6 gives 100 and is held at
    // 88, row 0 gives -20 and is held at 0.
    const std::vector<Case> cases = {
        {1, 0, 0},   // fully visible: stays
        {2, 0, 20},  // its bottom below the visible area: centred (40 + 10 - 30)
        {1, 20, 20}, // fully visible after that scroll: stays
        {6, 0, 88},  // last row: centred as far as the viewport allows
        {5, 88, 88}, // fully visible: stays
        {4, 88, 60}, // its top above the visible area: centred
        {0, 88, 0},  // first row: centred as far as the viewport allows
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.row);
        viewport.setViewPosition(0, c.before);
        // The viewport limits positions itself, so this confirms that the case really starts where
        // its numbers say.
        ASSERT_EQ(viewport.getViewPositionY(), c.before);
        View().ShowEntry(c.row);
        EXPECT_EQ(viewport.getViewPositionY(), c.after) << "without waiting for the message queue";
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
