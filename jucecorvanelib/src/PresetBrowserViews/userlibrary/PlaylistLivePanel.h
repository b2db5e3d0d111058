#pragma once

// The stage view of the current playlist: a column of song items and, beside it, the presets of
// the displayed song. It follows the playlist controller (the current song and preset lit and
// scrolled into view), steps through the playlist with its slots, the arrow keys and clicks, and
// publishes the displayed song, the current preset and its comment for labels. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/PresetBrowser/IPlaylistController.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include "basictools/xml/XmlTools.h"

#include <boost/signals2.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

class ZoomableComponent;

/// The look of the stage view's items, read from the element (then its predefined style).
class PlaylistLiveItemAttributes
{
public:
    /// Absent attributes keep their values; malformed ones throw the readers' errors.
    void ReadItemAttributes(const XmlNode* element, DeclarativeUI::SShared& shared);
    /// Text colours, hover and toggled-on backgrounds, left and centred text without a border,
    /// the text inset scaled.
    void ApplyTo(Button& button, float scale) const;

    juce::uint32 mItemTextActiveColour = 0;
    juce::uint32 mItemTextInactiveColour = 0;
    juce::uint32 mItemBgActiveColour = 0;
    juce::uint32 mItemHoverColour = 0;
    int mItemHeight = 60;
    int mItemTextX = 0;
};

/// One song of the stage view.
class PlaylistLiveItem : public Button
{
public:
    explicit PlaylistLiveItem(const std::string& name) : Button(name, false) {}
};

/// One preset of the displayed song.
class PresetLiveComponent : public Button
{
public:
    PresetLiveComponent(const std::string& name, int song, int position)
        : Button(name, false), songIndex(song), presetPosition(position)
    {
    }

    int songIndex;
    int presetPosition;
};

/// The presets of the displayed song.
class PlaylistLiveComponent : public DeclarativeUI::SmartComponent, public PlaylistLiveItemAttributes
{
public:
    static constexpr const char* kContentViewportName = "Playlist Content Viewport";

    explicit PlaylistLiveComponent(const std::string& name) : SmartComponent(name) {}
    ~PlaylistLiveComponent() override;

    /// The "liveplaylistcomponent" element.
    static PlaylistLiveComponent* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// One item per preset that has a name and a file; hidden and one pixel high without any.
    void SetSong(const std::string& name, int songIndex, const std::vector<PlaylistPresetInfo>& presets);
    /// Each item's background from its toggle state.
    void RefreshItemColours();

    std::size_t GetItemCount() const noexcept { return mItems.size(); }
    PresetLiveComponent* GetItem(std::size_t index) const
    {
        return index < mItems.size() ? mItems[index].get() : nullptr;
    }
    const std::string& GetSongName() const noexcept { return mSongName; }
    ZoomableComponent* GetContentViewport() const noexcept { return mContentViewport; }

    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;

private:
    void ApplyHeightRule();

    std::string mSongName;
    std::vector<PlaylistPresetInfo> mPresets;
    std::vector<std::unique_ptr<PresetLiveComponent>> mItems;
    /// An item under a held mouse button outlives its list until the next rebuild.
    std::unique_ptr<Button> mPendingItem;
    ZoomableComponent* mContentViewport = nullptr;
    DeclarativeUI::SShared* mShared = nullptr;
};

/// The songs of the current playlist, and the view's link to the playlist controller.
class PlaylistLivePanel : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public IPlaylistController::IView,
                          public PlaylistLiveItemAttributes,
                          private IPresetManager::IListener
{
public:
    static constexpr const char* kSongViewportName = "Playlist Live Viewport";
    static constexpr const char* kLiveComponentName = "Live Playlist Component";
    static constexpr const char* kMenuButtonName = "Stage Choose Playlist Menu Button";

    /// std::runtime_error when the preset manager has no browser controller.
    PlaylistLivePanel(const std::string& name, IPresetManager* presetManager);
    ~PlaylistLivePanel() override;

    /// The "liveplaylistpanel" element.
    static PlaylistLivePanel* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    // ---- the controller's view ----
    void Refresh() override;
    void CurrentEntryChanged(std::int32_t entry) override;
    /// Posted: the panel may be gone by the time it runs.
    void ShowEntry(std::int32_t entry) override;
    void HighlightEntry(std::int32_t entry) override;

    /// Displays song `song`; with `load`, a song other than the current entry's loads its first preset.
    void ShowSong(int song, bool load);
    void SelectPreviousPreset();

    int GetDisplayedSong() const noexcept { return mDisplayedSong; }
    bool IsHighlightPending() const noexcept { return mHighlightPending; }
    std::size_t GetSongItemCount() const noexcept { return mSongItems.size(); }
    PlaylistLiveItem* GetSongItem(std::size_t index) const
    {
        return index < mSongItems.size() ? mSongItems[index].get() : nullptr;
    }
    PlaylistLiveComponent* GetLiveComponent() const noexcept { return mLiveComponent; }

    // ---- element ----
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    // ---- listener of the items, the preset list and the menu button ----
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

private:
    using TextSignal = boost::signals2::signal<void(const std::string&)>;

    // ---- the preset manager's listener: a load ends after the current entry moved ----
    void OnPresetListChanged() override {}
    /// The comment is the loaded preset's, so it is published again once that preset is current.
    void OnCurrentPresetChanged() override;

    /// The controller while it lives; null once the browser controller is gone.
    IPlaylistController* Controller() const;
    /// The song and position of an entry's preset; -1 for both outside the entries or for a header.
    std::pair<int, int> SongAndPositionOf(std::int32_t entry) const;
    void ShowPlaylistMenu();
    void ForgetLiveComponentItems();
    /// Runs the body, logging what it throws.
    void Guarded(const std::function<void()>& body);

    IPresetManager* mPresetManager = nullptr;
    IPlaylistController* mController = nullptr;
    juce::WeakReference<PresetBrowserController::Lifetime> mLifetime;
    ZoomableComponent* mSongViewport = nullptr;
    DeclarativeUI::SmartComponent* mMenuButton = nullptr;
    PlaylistLiveComponent* mLiveComponent = nullptr;
    DeclarativeUI::SShared* mShared = nullptr;
    int mDisplayedSong = 0;
    bool mHighlightPending = false;
    bool mRefreshing = false;
    bool mRegistered = false;
    std::vector<std::unique_ptr<PlaylistLiveItem>> mSongItems;
    std::unique_ptr<Button> mPendingItem;
    std::unique_ptr<TextSignal> mSongNameChanged;
    std::unique_ptr<TextSignal> mPresetNameChanged;
    std::unique_ptr<TextSignal> mPresetCommentsChanged;
    std::unique_ptr<TextSignal> mSongPresetNameChanged;
};

} // namespace Corvane::JuceCorvaneLib
