// The playlist editing view as a drop target and drag source, driven with drag details: the row
// and insertion index under a position, the dragging line, the zoomable's auto-scroll, the song
// lit while presets from elsewhere hover, their insertion, which sources it takes, a source's
// prepared presets, the dragged path and count, unreadable presets, and the bounded drag image.

#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/tests/helpers/UserLibraryGui.h"

#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/PlaylistComponent.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

class PlaylistDropTest : public UserLibraryGui
{
protected:
    void SetUp() override
    {
        OpenLiveWithEncore();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(BuildPage("", "<zoomablecomponent title=\"Playlist View Zoomable\" x=\"0\" y=\"0\" w=\"400\" h=\"300\""
                                " attached_comp=\"Playlist View\" zooming=\"0\"><playlistcomponent title=\"Playlist View\""
                                " x=\"0\" y=\"0\" w=\"400\" h=\"20\"" + std::string(kListStyle) +
                                "/></zoomablecomponent>"),
                  "");
        Pump();
    }
    PlaylistComponent& View() { return Find<PlaylistComponent>("Playlist View"); }
    Button& Row(int row) { return *View().GetItem(static_cast<std::size_t>(row)); }
    void Click(int row)
    {
        View().onSmartComponentClicked(&Row(row), DeclarativeUI::MouseOn(Row(row), {5, 5}, {5, 5}));
    }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> names;
        for (const PlaylistEntry& entry : playlists->entries)
            names.push_back(entry.isSongHeader ? "[" + entry.song.name + "]" : entry.preset.name);
        return names;
    }
};

// Rows 20 pixels high: 0 [Intro], 1 [Middle], 2 [End], 3 Alpha, 4 Beta, 5 [Encore], 6 Gamma.
TEST_F(PlaylistDropTest, PositionsGiveRowsAndSongsSnapToTheNearerBoundary)
{
    struct Case
    {
        juce::Point<int> at;
        int row;
        int presetsDrop;
        int songsDrop;
    };
    const Case cases[] = {
        {{10, 3}, 0, 0, -1},    // the first row's upper half: before the first song
        {{10, 65}, 2, 2, 1},    // upper half: the row above
        {{10, 75}, 3, 3, 4},    // lower half: the row; songs snap to the row before "Encore"
        {{10, 45}, 1, 1, 1},    // a header's upper half
        {{10, 135}, 6, 6, 6},   // the last row
        {{10, 500}, 6, 6, 6},   // below every row
        {{500, 30}, -2, -2, -2} // beside the rows
    };
    Click(3);
    ASSERT_EQ(View().GetSelectionKind(), PlaylistComponent::kPresets);
    for (const Case& c : cases)
    {
        EXPECT_EQ(View().GetRowAt(c.at, true), c.row) << c.at.toString();
        EXPECT_EQ(View().GetDropIndex(c.at), c.presetsDrop) << c.at.toString();
    }
    Click(2);
    ASSERT_EQ(View().GetSelectionKind(), PlaylistComponent::kSongs);
    View().itemDragMove(Drag(View(), {10, 75}));
    for (const Case& c : cases)
        EXPECT_EQ(View().GetDropIndex(c.at), c.songsDrop) << c.at.toString();
    View().itemDragExit(Drag(View(), {10, 75}));
}

TEST_F(PlaylistDropTest, PresetsFromElsewhereLightTheirSongAndLandAfterTheRow)
{
    FakePresetSource source;
    source.paths = {paths[3]};
    Record<>(View(), "ItemDropped");
    EXPECT_TRUE(View().isInterestedInDragSource(Drag(source, {10, 75}, PresetsResultList::kDragDescription)));
    View().itemDragMove(Drag(source, {10, 75}));
    EXPECT_EQ(View().GetDropTargetRow(), 2);
    EXPECT_TRUE(Row(2).GetToggleState());
    EXPECT_TRUE(View().GetDraggingLine().isVisible());
    View().itemDragExit(Drag(source, {10, 75}));
    EXPECT_EQ(View().GetDropTargetRow(), -1);
    EXPECT_FALSE(Row(2).GetToggleState());
    EXPECT_FALSE(View().GetDraggingLine().isVisible());

    View().itemDragMove(Drag(source, {10, 75}));
    View().itemDropped(Drag(source, {10, 75}));
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"ItemDropped"});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"[Intro]", "[Middle]", "[End]", "Alpha", "Delta", "Beta", "[Encore]",
                                                "Gamma"}));
    EXPECT_EQ(View().GetDropTargetRow(), -1);

    // Beside the rows nothing lands.
    View().itemDropped(Drag(source, {500, 30}));
    EXPECT_EQ(Rows().size(), 8u);

    // A drop leaves the normal pointer.
    View().setMouseCursor(juce::MouseCursor::CopyingCursor);
    View().itemDropped(Drag(source, {10, 75}));
    EXPECT_TRUE(View().getMouseCursor() == juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

// Where the line goes: for presets from elsewhere at the top of the row after the one under the
// pointer (the last row's bottom after the last); for the view's own rows at the bottom of the
// insertion row (the top of the view before the first). The 3 pixel line is centred on its place
// and kept inside the view.
TEST_F(PlaylistDropTest, TheDraggingLineMarksTheInsertionPlace)
{
    struct Case
    {
        int select;
        bool foreign;
        juce::Point<int> at;
        int line;
    };
    const Case cases[] = {
        {3, true, {10, 75}, 79},   // after "Alpha": the top of "Beta", 80
        {3, true, {10, 45}, 39},   // after "Middle": the top of "End", 40
        {3, true, {10, 135}, 137}, // the last row: its bottom, 140
        {3, false, {10, 65}, 59},  // presets after "End": its bottom, 60
        {3, false, {10, 3}, 19},   // presets after the first header: 20
        {2, false, {10, 3}, 0},    // songs before the first: the top
        {2, false, {10, 75}, 99},  // songs after "Beta", before "Encore": 100
    };
    FakePresetSource source;
    source.paths = {paths[3]};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.at.toString() + (c.foreign ? " foreign" : " own"));
        Click(c.select);
        const auto details = c.foreign ? Drag(source, c.at) : Drag(View(), c.at);
        View().itemDragMove(details);
        EXPECT_TRUE(View().GetDraggingLine().isVisible());
        EXPECT_EQ(View().GetDraggingLine().getY(), c.line);
        View().itemDragExit(details);
    }
    // Without a drag over the view, songs are not snapped to a boundary.
    ASSERT_EQ(View().GetSelectionKind(), PlaylistComponent::kSongs);
    EXPECT_EQ(View().GetDropIndex({10, 75}), 3);
}

// A drag over the view hands its height to the zoomable, whose auto-scroll starts near its edge.
TEST_F(PlaylistDropTest, ADragNearTheZoomablesTopEdgeStartsItsAutoScroll)
{
    auto& zoomable = Find<ZoomableComponent>("Playlist View Zoomable");
    FakePresetSource source;
    source.paths = {paths[3]};
    for (juce::Component* dragged : {static_cast<juce::Component*>(&source), static_cast<juce::Component*>(&View())})
    {
        SCOPED_TRACE(dragged == &source ? "presets from elsewhere" : "own rows");
        View().itemDragMove(Drag(*dragged, {10, 75}));
        EXPECT_EQ(zoomable.GetAutoScrollStep(), 0);
        View().itemDragMove(Drag(*dragged, {10, 2}));
        EXPECT_LT(zoomable.GetAutoScrollStep(), 0);
        View().itemDragMove(Drag(*dragged, {10, 75})); // away from the edge: the scrolling stops
        View().itemDragExit(Drag(*dragged, {10, 75}));
    }
    EXPECT_EQ(zoomable.GetAutoScrollStep(), 0);
}

TEST_F(PlaylistDropTest, ASourcesPreparedPresetsAreTakenOverOnTheDrop)
{
    FakePresetSource source;
    source.paths = {paths[3]};
    source.preparedPresets.emplace_back(PresetData{}, paths[4]);
    source.preparedAreDragged = true;
    View().itemDragMove(Drag(source, {10, 75}));
    View().itemDropped(Drag(source, {10, 75}));
    ASSERT_EQ(Rows().size(), 8u);
    EXPECT_EQ(std::filesystem::u8path(playlists->entries[4].preset.filePath).filename(),
              std::filesystem::u8path(paths[4]).filename())
        << "the prepared preset, not the source's own";
    EXPECT_TRUE(source.preparedPresets.empty());
    EXPECT_FALSE(source.preparedAreDragged);
}

TEST_F(PlaylistDropTest, TheDraggedPathIsTheFirstCopiedPresetsAndSongsDragNoPresets)
{
    Click(3);
    View().onSmartComponentClicked(&Row(4), DeclarativeUI::MouseOn(Row(4), {5, 5}, {5, 5},
                                                                   juce::ModifierKeys::ctrlModifier |
                                                                       juce::ModifierKeys::leftButtonModifier));
    playlists->CopyEntries({3, 4});
    EXPECT_EQ(View().GetDraggedPresetCount(), 2u);
    EXPECT_EQ(View().GetDraggedPresetPath(), playlists->entries[3].preset.filePath);
    Click(2);
    ASSERT_FALSE(playlists->copyBuffer.empty());
    EXPECT_EQ(View().GetDraggedPresetCount(), 0u);
    EXPECT_EQ(View().GetDraggedPresetPath(), "");
}

TEST_F(PlaylistDropTest, PresetsFromElsewhereSnapToASongBoundaryWhileSongsAreSelected)
{
    FakePresetSource source;
    source.paths = {paths[3]};
    Click(2);
    ASSERT_EQ(View().GetSelectionKind(), PlaylistComponent::kSongs);
    // The lower half of "Alpha": after the last row of the song, before "Encore".
    View().itemDragMove(Drag(source, {10, 75}));
    View().itemDropped(Drag(source, {10, 75}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"[Intro]", "[Middle]", "[End]", "Alpha", "Beta", "Delta", "[Encore]",
                                                "Gamma"}));
}

TEST_F(PlaylistDropTest, OnlyItsOwnDragsAndPresetSourcesOtherThanPlaylistViewsAreTaken)
{
    PlaylistComponent other("Other View", playlists);
    juce::Component plain;
    FakePresetSource source;
    EXPECT_TRUE(View().isInterestedInDragSource(Drag(View(), {1, 1}, PlaylistComponent::kDragDescription)));
    EXPECT_FALSE(View().isInterestedInDragSource(Drag(other, {1, 1}, PlaylistComponent::kDragDescription)));
    EXPECT_FALSE(View().isInterestedInDragSource(Drag(source, {1, 1}, PlaylistComponent::kDragDescription)));
    EXPECT_FALSE(View().isInterestedInDragSource(Drag(plain, {1, 1})));
    EXPECT_TRUE(View().isInterestedInDragSource(Drag(source, {1, 1}, PresetsResultList::kDragDescription)));
}

TEST_F(PlaylistDropTest, AnUnreadablePresetIsLoggedAndLeftOutOfTheDraggedOnes)
{
    Click(3);
    View().onSmartComponentClicked(&Row(4), DeclarativeUI::MouseOn(Row(4), {5, 5}, {5, 5},
                                                                   juce::ModifierKeys::ctrlModifier |
                                                                       juce::ModifierKeys::leftButtonModifier));
    ASSERT_EQ(View().GetSelection(), (std::set<int>{3, 4}));
    const std::string gone = playlists->entries[3].preset.filePath;
    std::filesystem::remove(std::filesystem::u8path(gone));
    LogCapture log({"playlists"});
    const auto presets = View().ReadDraggedPresets();
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].second, playlists->entries[4].preset.filePath);
    EXPECT_TRUE(log.HasMessage("playlists", CLog::kError, "Preset " + gone + " could not be read"));
    EXPECT_EQ(View().GetDraggedPresetPath(), "") << "nothing copied for a drag yet";
}

// Selected rows without a preset of their own are logged with an empty path, the top header as
// well as the others, and so is a row past the list.
TEST_F(PlaylistDropTest, SelectedRowsWithoutAPresetAreLoggedWithAnEmptyPath)
{
    const std::string line = "Preset  could not be read";
    Click(0);
    // From the first header, shift takes the headers up to "Alpha" as presets.
    View().onSmartComponentClicked(&Row(3), DeclarativeUI::MouseOn(Row(3), {5, 5}, {5, 5},
                                                                   juce::ModifierKeys::shiftModifier |
                                                                       juce::ModifierKeys::leftButtonModifier));
    ASSERT_EQ(View().GetSelection(), (std::set<int>{0, 1, 2}));
    ASSERT_EQ(View().GetSelectionKind(), PlaylistComponent::kPresets);
    {
        LogCapture log({"playlists"});
        EXPECT_TRUE(View().ReadDraggedPresets().empty());
        EXPECT_EQ(log.CountMessage("playlists", CLog::kError, line), 3u);
    }
    Click(3);
    View().onSmartComponentClicked(&Row(6), DeclarativeUI::MouseOn(Row(6), {5, 5}, {5, 5},
                                                                   juce::ModifierKeys::ctrlModifier |
                                                                       juce::ModifierKeys::leftButtonModifier));
    ASSERT_EQ(View().GetSelection(), (std::set<int>{3, 6}));
    playlists->entries.pop_back(); // "Gamma" leaves the list, its row stays selected
    LogCapture log({"playlists"});
    const auto presets = View().ReadDraggedPresets();
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].second, playlists->entries[3].preset.filePath);
    EXPECT_EQ(log.CountMessage("playlists", CLog::kError, line), 1u);
}

// The view's own drag with presets it prepared drops them as presets from elsewhere would.
TEST_F(PlaylistDropTest, TheViewsOwnPreparedPresetsAreInsertedRatherThanItsRowsMoved)
{
    Click(3);
    playlists->CopyEntries({3});
    View().preparedPresets.emplace_back(PresetData{}, paths[4]);
    View().preparedAreDragged = true;
    View().itemDragMove(Drag(View(), {10, 75}));
    View().itemDropped(Drag(View(), {10, 75}));
    ASSERT_EQ(Rows().size(), 8u);
    EXPECT_EQ(std::filesystem::u8path(playlists->entries[4].preset.filePath).filename(),
              std::filesystem::u8path(paths[4]).filename());
    EXPECT_TRUE(View().preparedPresets.empty());
    EXPECT_FALSE(View().preparedAreDragged);
}

// Moved songs are written to the file; the list is read again from it only for a controller
// that copies presets into its playlists.
TEST_F(PlaylistDropTest, MovedRowsAreReadAgainOnlyWhenPresetsAreCopiedIntoPlaylists)
{
    const std::vector<std::string> before = Rows();
    for (const bool copies : {false, true})
    {
        SCOPED_TRACE(copies ? "copies presets" : "refers to presets");
        playlists->copyPresetsIntoPlaylist = copies;
        Click(2);
        ASSERT_EQ(View().GetSelectionKind(), PlaylistComponent::kSongs);
        View().itemDragMove(Drag(View(), {10, 3}));
        View().itemDropped(Drag(View(), {10, 3}));
        if (copies)
            EXPECT_EQ(Rows(), (std::vector<std::string>{"[End]", "Alpha", "Beta", "[Intro]", "[Middle]", "[Encore]",
                                                        "Gamma"}));
        else
            EXPECT_EQ(Rows(), before);
    }
}

TEST_F(PlaylistDropTest, TheDragImageOfManyRowsPaintsTwentyFive)
{
    playlists->AddPresets(std::vector<std::string>(100, paths[4]), "Live", -1);
    playlists->ReloadCurrentPlaylist();
    ASSERT_EQ(View().GetItemCount(), 107u);
    Click(3);
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
    View().onSmartComponentClicked(&Row(104), DeclarativeUI::MouseOn(Row(104), {5, 5}, {5, 5}, shift));
    ASSERT_EQ(View().GetSelection().size(), 101u);
    int top = -1;
    const juce::Image image = View().MakeDragImage(104, top);
    EXPECT_EQ(image.getHeight(), 25 * 20);
    EXPECT_EQ(image.getWidth(), 400);
    EXPECT_EQ(top, 24 * 20) << "the dragged row stays in the picture, under the pointer";
    EXPECT_EQ(View().MakeDragImage(3, top).getHeight(), 25 * 20);
    EXPECT_EQ(top, 0);
}

TEST_F(PlaylistDropTest, TheDragImageOfARowOutsideTheSelectionPaintsTheSelectedRows)
{
    Click(3);
    View().onSmartComponentClicked(&Row(4), DeclarativeUI::MouseOn(Row(4), {5, 5}, {5, 5},
                                                                   juce::ModifierKeys::ctrlModifier |
                                                                       juce::ModifierKeys::leftButtonModifier));
    ASSERT_EQ(View().GetSelection(), (std::set<int>{3, 4}));
    int top = -1;
    const juce::Image selected = View().MakeDragImage(3, top);
    const juce::Image outside = View().MakeDragImage(6, top);
    EXPECT_EQ(top, 0);
    ASSERT_EQ(outside.getBounds(), selected.getBounds());
    ASSERT_EQ(outside.getHeight(), 40);
    int differing = 0;
    for (int x = 0; x < outside.getWidth(); ++x)
        for (int y = 0; y < outside.getHeight(); ++y)
            differing += outside.getPixelAt(x, y) != selected.getPixelAt(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0) << "rows 3 and 4, in their order";
}

TEST_F(PlaylistDropTest, TheDragImageIsPaintedAtSevenTenthsOpacity)
{
    Click(3);
    int top = -1;
    const juce::Image image = View().MakeDragImage(3, top);
    int most = 0;
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            most = std::max(most, static_cast<int>(image.getPixelAt(x, y).getAlpha()));
    // The selected row's background is opaque.
    EXPECT_NEAR(most, 0.7 * 255, 1.5);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
