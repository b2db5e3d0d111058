#pragma once

// The view in which the user edits the open playlist: one row per entry of the playlist
// controller's flat entry list (a song header, or a preset of the song above it). Rows are
// selected with the mouse (plain, ctrl, shift, right click) and the keys; a preset row loads its
// preset when clicked; songs and presets are created, renamed, copied, pasted, duplicated and
// deleted through the controller, which then has the view rebuild. Message thread only.

#include "jucecorvanelib/src/PresetBrowser/IPlaylistController.h"
#include "jucecorvanelib/src/PresetBrowserViews/IPresetDragSource.h"
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/UserPresetsViewBase.h"

#include <set>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class ZoomableComponent;

/// A song header row.
class SongDetailComponent : public Button
{
public:
    SongDetailComponent(const std::string& name, PlaylistSong entrySong) : Button(name, true), song(std::move(entrySong))
    {
    }

    PlaylistSong song;
};

/// A preset row: its number in the song, its name and its type on one line.
class PresetsDetailComponent : public Button
{
public:
    PresetsDetailComponent(const std::string& name, PlaylistPresetInfo entryPreset, juce::Colour grey)
        : Button(name, true), preset(std::move(entryPreset)), greyColour(grey)
    {
    }

    void DrawComponent(juce::Graphics& g) override;

    PlaylistPresetInfo preset;
    /// The colour of the number and the type.
    juce::Colour greyColour;
};

class PlaylistComponent : public UserPresetsViewBase, public IPlaylistController::IView, public IPresetDragSource
{
public:
    static constexpr const char* kSongTooltip = "Drag & Drop presets from the presets list";
    /// The description of every drag that starts in a playlist view.
    static constexpr const char* kDragDescription = "DRAG_PRESETS_FROM_PLAYLISTS";
    /// A drag of rows starts once the pointer is further than this from its press.
    static constexpr int kDragDistance = 6;
    /// The glyph of the new-song and save-as popups.
    static constexpr char32_t kNewGlyph = 0xEB2B;

    /// What the selection holds.
    enum SelectionKind : int
    {
        kNothing = 0,
        kPresets = 1,
        kSongs = 2
    };

    PlaylistComponent(const std::string& name, IPlaylistController* controller);
    ~PlaylistComponent() override;

    /// The "playlistcomponent" element; std::runtime_error without a browser controller.
    static PlaylistComponent* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    // ---- the controller's view ----
    void Refresh() override { Rebuild(); }
    void CurrentEntryChanged(std::int32_t row) override;
    /// Posted: the view may be gone by the time it runs.
    void ShowEntry(std::int32_t row) override;
    void HighlightEntry(std::int32_t row) override;

    // ---- list ----
    /// The toggle states, and the selection copied to the controller.
    void RefreshItemStates() override;
    bool IsItemSelected(int row) const override;
    void SelectItem(int row) override;
    void ShowItemMenu(DeclarativeUI::SmartComponent* item) override;

    void Rebuild();
    void ShowPlaylistMenu();
    /// Posted; -1 pastes before the first song, below -1 nothing.
    void PasteAt(int index);
    /// The selected rows (count > 1) or the anchor row; always true.
    bool DeleteRows(int count);

    void PromptNewSong();
    void PromptSavePlaylistAs();
    void PromptRenameSong(const SongDetailComponent& row);
    void PromptRenamePreset(const PresetsDetailComponent& row);
    void ConfirmDeleteRows();
    void SelectCurrentPresetForDeletion();
    void CopyRows();
    void DuplicateRows();

    int GetSelectionKind() const noexcept { return mSelectionKind; }
    IPlaylistController* GetController() const noexcept { return mController; }

    // ---- element ----
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    // ---- row listener ----
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    // ---- dragging rows out ----
    /// Starts a drag of the selected rows (the row joins them first) from a row's mouse drag.
    void StartRowDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event);
    /// The selected rows painted one below the other, at most as many as a result list paints,
    /// the dragged row among them; `rowTop` is where the dragged row was painted.
    juce::Image MakeDragImage(int draggedRow, int& rowTop) const;
    std::string GetDraggedPresetPath() const override;
    std::vector<PresetAndPath> ReadDraggedPresets() const override;
    std::size_t GetDraggedPresetCount() const override;

    // ---- dropping ----
    /// The row under a position (view coordinates); -2 for none, -1 before the first song
    /// (songs dragged over the upper half of the first row).
    int GetRowAt(juce::Point<int> position, bool songMode) const;
    /// The entry after which a drop at the position lands; songs snap to song boundaries.
    int GetDropIndex(juce::Point<int> position) const;
    /// The song that takes presets from elsewhere lit, the line where they land.
    void ShowPresetDropTarget(juce::Point<int> position);
    void MoveDraggedRows(int index);
    void InsertDroppedPresets(juce::Point<int> position, IPresetDragSource& source);
    int GetDropTargetRow() const noexcept { return mDropTarget; }
    const std::string& GetDragSourcePlaylist() const noexcept { return mDragSourcePlaylist; }

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

private:
    /// The controller while it lives; null once the browser controller is gone.
    IPlaylistController* Controller() const { return IsControllerAlive() ? mController : nullptr; }
    bool IsSongRow(int row) const;
    /// "NewTooltipMessage" with `text`, when it is connected.
    void EmitTooltip(const std::string& text);
    /// Runs `call` later inside the view's guard, only while the view exists.
    void PostGuardedCall(std::function<void(PlaylistComponent&)> call);
    void ApplyClick(int row, int kind, const juce::ModifierKeys& mods, bool& plain);
    /// Presets from another source, or the view's own prepared ones, rather than its own rows.
    bool DropsPresets(const SourceDetails& details) const;
    /// The row of the first header of that song; -1 when none has it.
    int HeaderRowOf(std::int32_t songIndex) const;
    void EndDragHover();

    IPlaylistController* mController = nullptr;
    ZoomableComponent* mZoomable = nullptr;
    DeclarativeUI::SmartComponent* mNameLabel = nullptr;
    DeclarativeUI::SmartComponent* mInfoLabel = nullptr;
    int mSelectionKind = kNothing;
    int mDropTarget = -1;
    bool mDragHover = false;
    bool mDropInProgress = false;
    std::string mDragSourcePlaylist;
    std::unique_ptr<VoidSignal> mItemDropped;
    std::unique_ptr<TextSignal> mRenamePresetDone;
    std::unique_ptr<VoidSignal> mExportPlaylist;
    std::unique_ptr<VoidSignal> mRenamePlaylist;
    std::unique_ptr<VoidSignal> mDeletePlaylist;
};

} // namespace Corvane::JuceCorvaneLib
