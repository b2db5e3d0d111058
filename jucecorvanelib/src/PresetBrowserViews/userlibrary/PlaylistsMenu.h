#pragma once

// The browser's side menu of the user's playlists and the button that makes a new one. An
// entry opens its playlist; its context menu renames, duplicates, deletes or exports it;
// entries are reordered by dragging them within the menu; presets dragged from the result
// list (or out of the open playlist) are dropped into a playlist, and a preset drag resting
// 400 ms on an entry opens that playlist. Both work through the browser's playlist controller,
// which owns the playlists, their files and rows. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IIndexedItems.h"
#include "jucecorvanelib/src/PresetBrowser/IPlaylistController.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/PlaylistComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/UserPresetsViewBase.h"
#include "jucecorvanelib/src/widgets/dialogs/PopupsHelper.h"

#include <juce_events/juce_events.h>

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class IPresetDragSource;
class IPresetManager;

/// One entry of the playlists menu.
class PlaylistDetailComponent : public Button
{
public:
    PlaylistDetailComponent(const std::string& name, std::string playlist, std::int32_t index)
        : Button(name, true), playlistName(std::move(playlist)), playlistIndex(index)
    {
    }

    std::string playlistName;
    /// The playlist's place among the playlists.
    std::int32_t playlistIndex = -1;
};

class PlaylistsMenu : public IPlaylistsMenu,
                      public UserPresetsViewBase,
                      public DeclarativeUI::IIndexedMenu,
                      private juce::Timer
{
public:
    static constexpr const char* kMenuDragDescription = "DRAG_PLAYLISTS_IN_MENU";
    static constexpr const char* kPlaylistDragDescription = PlaylistComponent::kDragDescription;
    static constexpr const char* kResultDragDescription = "ROW_PRESET_DRAG";
    /// How long a preset drag rests on an entry before its playlist opens.
    static constexpr int kHoverOpenMs = 400;
    /// How far (rounded pixels) an entry must be dragged before the drag starts.
    static constexpr int kDragThreshold = 7;

    /// The controller's menu from now on (`controller` may be null).
    PlaylistsMenu(const std::string& name, IPresetManager* presetManager, IPlaylistController* controller);
    ~PlaylistsMenu() override;

    /// The "playlistsmenu" element; std::runtime_error without a browser controller.
    static PlaylistsMenu* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    // ---- the controller's menu ----
    /// 1: the list changed (recreate the entries), 0: only the current playlist did.
    void Rebuild(std::int32_t flag) override { Rebuild(flag != 0); }
    void SetHighlightedRow(std::int32_t row) override { SetSelectedIndex(row); }
    void CurrentPlaylistChanged() override { EmitOpenPlaylistsView(); }

    void Rebuild(bool recreate);
    /// An entry shown selected in place of the current playlist (-1: none).
    void SetSelectedIndex(int index);
    void EmitOpenPlaylistsView();
    bool CanExport() const { return true; }
    /// Deletes the playlist; the open one gone, "OpenAllSoundsView".
    void DeletePlaylist(const std::string& name);
    /// A refusal is shown in the message popup.
    void RenamePlaylist(const std::string& oldName, const std::string& newName);

    void ShowRenamePopup(const std::string& name);
    void ShowDuplicatePopup(const std::string& name);
    void ShowDeleteConfirmation(const std::string& name);
    void ExportPlaylist(const std::string& name);
    /// Where a dragged entry would go: i for after entry i, -1 before the first, -2 nowhere.
    int GetInsertionIndex(juce::Point<int> position) const;

    IPlaylistController* GetController() const noexcept { return mController; }
    bool IsDropValid() const noexcept { return mDropValid; }
    int GetDropIndex() const noexcept { return mDropIndex; }

    // ---- list ----
    bool IsItemSelected(int index) const override;
    /// Opens the playlist at that place; a place without one opens nothing.
    void SelectItem(int index) override;
    void ShowItemMenu(DeclarativeUI::SmartComponent* item) override;

    // ---- element ----
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    // ---- item listener ----
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    // ---- drop target ----
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    /// The hover timer fired (public for the tests' pumped loop).
    void timerCallback() override;

private:
    void ResetDrop();
    std::optional<int> PlaylistItemAt(juce::Point<int> position) const;
    void DropPresets(const SourceDetails& details, IPresetDragSource& source);

    IPlaylistController* mController = nullptr;
    IconAttributes mIcon;
    bool mHasIcon = false;
    int mDropIndex = 0;
    bool mDropValid = false;
    int mHoverOpenedIndex = 0;
    bool mHoverOpenedValid = false;
    IPresetManager* mPresetManager = nullptr;
    int mExplicitSelection = -1;
    IPresetDragSource* mDragSource = nullptr;
    std::unique_ptr<VoidSignal> mOpenPlaylistsView;
    std::unique_ptr<VoidSignal> mOpenAllSoundsView;
};

/// Makes a playlist: by a click (empty, with one song), from the toolbar's slot (the result
/// list's selected presets, else the current preset) or by presets dropped on it.
class NewPlaylistButton : public Button,
                          public DeclarativeUI::ISmartComponentListener,
                          public PopupsHelper,
                          public juce::DragAndDropTarget
{
public:
    /// The glyph of the new-playlist popup.
    static constexpr char32_t kNewGlyph = 0xEB2B;

    NewPlaylistButton(const std::string& name, IPresetManager* presetManager, IPlaylistController* controller);
    ~NewPlaylistButton() override;

    /// The "newplaylistbutton" element; std::runtime_error without a browser controller.
    static NewPlaylistButton* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// Asks for the new playlist's name (the first free "<kind> <n>"); the playlist holds the
    /// presets (absolute paths), or one song when there are none.
    virtual void CreateNewPlaylist(std::vector<std::string> presets);
    /// The result list's selected presets when two or more are selected, else the current preset.
    void NewPlaylistFromToolbar();
    bool IsDragHover() const noexcept { return mDragHover; }

    void InitAfterAllGUILoaded() override;
    bool CreateSlot(const std::string& name) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

private:
    void ShowDragHover(bool on);

    IPresetManager* mPresetManager = nullptr;
    IPlaylistController* mController = nullptr;
    bool mDragHover = false;
    juce::Colour mNormalTextColour;
    TextInputPopup* mTextInputPopup = nullptr;
    DeclarativeUI::SShared* mShared = nullptr;
};

} // namespace Corvane::JuceCorvaneLib
