#pragma once

// The list of presets the browser shows: one row per result of the browser controller's search,
// the preset's texts in up to three columns, a heart for the liked state and a featured mark over
// each row. It adds liking, tagging from the keyboard and a context menu, adding to playlists and
// banks, deleting with confirmation, dragging presets out, and the count and accessibility texts.
// The browser panel fills its rows and listens to it. Message thread only.

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetBrowserViews/IPresetDragSource.h"
#include "jucecorvanelib/src/widgets/dialogs/PopupsHelper.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/widgets/lists/ResultList.h"

#include <boost/signals2.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class PresetBrowserController;
class PresetBrowserModel;
class TextInputPopup;

/// One row of the list.
struct SBrowserRow
{
    /// Columns 0 to 2; column 0 is the preset name (empty: the row cannot be dragged).
    std::array<std::string, 3> texts;
    bool twoPart = false;
    bool liked = false;
    bool featured = false;

    std::string GetCellText(int column) const
    {
        return texts[static_cast<std::size_t>(column == 0 ? 0 : column == 1 ? 1 : 2)];
    }
};

/// The presets of some rows, as tagging, playlists and deletion take them.
struct PresetSelection
{
    /// Every tag carried by at least one of the presets.
    std::set<std::string> tags;
    /// File paths, in the order of the rows.
    std::vector<std::string> paths;
};

/// How the list reaches the browser controller and its model.
class PresetsResultListController
{
public:
    explicit PresetsResultListController(PresetBrowserController& controller);
    virtual ~PresetsResultListController() = default;
    virtual PresetBrowserModel& GetModel() const { return *mModel; }
    PresetBrowserController& GetBrowserController() const noexcept { return *mBrowserController; }

private:
    PresetBrowserController* mBrowserController;
    PresetBrowserModel* mModel;
};

class PresetsResultList : public SRows<SBrowserRow>, public ResultList, public IPresetDragSource, public PopupsHelper
{
public:
    static constexpr const char* kDragDescription = "ROW_PRESET_DRAG";
    static constexpr int kDefaultFeaturedOffsetX = 40;
    /// The alpha of the outline heart of the hovered row.
    static constexpr std::uint8_t kHoverHeartAlpha = 51;

    /// The list's listener with the liked changes; only listeners of this kind hear them.
    class IListener : public ResultList::IListener
    {
    public:
        /// Row index to a copy of its changed row.
        virtual void OnLikedChanged(const std::map<int, SBrowserRow>& /*rows*/) {}
    };

    /// `layoutMode`: 0 one column, 1 two, 2 three.
    PresetsResultList(const std::string& name, std::unique_ptr<PresetsResultListController> controller,
                      const ResultListAttributes& style, int layoutMode);
    ~PresetsResultList() override;

    // ---- rows ----
    void RowsChanged() override;
    /// Moves the rows in and reacts to the change.
    void SetRows(std::vector<SBrowserRow> rows);
    /// Selects the rows (an empty selection for none).
    void SetSelectedRows(const std::vector<int>& rows, bool scroll) { SetSelection(rows, scroll); }

    // ---- own operations ----
    virtual std::string GetDragDescription() const { return kDragDescription; }
    virtual int GetCurrentPresetRow() const { return -1; }
    virtual PresetSelection GetSelection(const std::vector<int>& rows) const;
    virtual PresetDataId GetPresetIdOfRow(int row) const;
    virtual void ShowContextMenu(const juce::MouseEvent& event);
    virtual void SetRowsLiked(const std::vector<int>& rows, bool liked);
    using ResultList::GetSelection;

    /// Toggles tag `tag` on the presets: removed from all when one carries it, else added to all.
    void ToggleTag(const std::string& tag, const PresetSelection& selection);
    /// The delete confirmation for the presets of `selection`.
    void ConfirmDelete(const PresetSelection& selection);

    /// The centres of the heart and of the featured mark, and the heart's clickable zone.
    int GetHeartCentreX() const;
    int GetFeaturedLeftX() const;
    bool IsInHeartZone(int x) const;

    void SetUsesPlaylists(bool uses) noexcept { mUsesPlaylists = uses; }
    /// The product's instrument; an effect product offers no context menu.
    void SetProductInstrumentId(std::int32_t id) noexcept { mProductInstrumentId = id; }
    void SetFeaturedOffsetX(int offset) noexcept { mFeaturedOffsetX = offset; }
    void SetFavoriteX(int x) noexcept { mFavoriteX = x; }
    int GetLayoutMode() const noexcept { return mLayoutMode; }
    PresetsResultListController& GetListController() const noexcept { return *mController; }
    TextInputPopup* GetTextInputPopup() const noexcept { return mTextInputPopup; }
    bool IsDragging() const noexcept { return mDragStarted; }
    /// The builder's shared context, where the popups are found once the GUI is built.
    void SetSharedContext(DeclarativeUI::SShared* shared) noexcept { mShared = shared; }

    /// "<n> preset", with "s" from 2 rows.
    static std::string CountText(int rows);

    // ---- IPresetDragSource ----
    std::string GetDraggedPresetPath() const override;
    std::vector<PresetAndPath> ReadDraggedPresets() const override;
    std::size_t GetDraggedPresetCount() const override { return GetDraggedRows().size(); }

    // ---- ResultList and SmartComponent ----
    void mouseUp(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void InitAfterAllGUILoaded() override;
    void DrawComponent(juce::Graphics& g) override;
    void HandleRowClick(int clickType, int row, int x, juce::ModifierKeys mods) override;
    void UpdateAccessibleTitle(const std::string& prefix, bool force) override;
    int GetColumnWidth(int column) const override;
    void StartDrag(juce::DragAndDropContainer& container, const juce::Image& image, juce::Point<int> offset) override;

private:
    using VoidSignal = boost::signals2::signal<void()>;
    using IntSignal = boost::signals2::signal<void(int)>;
    using StringSignal = boost::signals2::signal<void(const std::string&)>;

    void SetLayout(int layoutMode);
    void EmitCountText() { mNbPresetsChanged(CountText(NumRows())); }
    bool IsValidRow(int row) const { return row >= 0 && row < NumRows(); }
    void OpenRecommendation();
    /// Merges the browser's banks menu ("Copy To Bank"), or nothing without a library controller.
    void AddBanksMenu(juce::PopupMenu& menu, const std::vector<std::string>& paths);

    std::unique_ptr<PresetsResultListController> mController;
    int mLayoutMode;
    bool mUsesPlaylists = true;
    std::int32_t mProductInstrumentId = kProductInstrumentId;
    int mFeaturedOffsetX = kDefaultFeaturedOffsetX;
    int mFavoriteX = -1;
    DeclarativeUI::SShared* mShared = nullptr;
    TextInputPopup* mTextInputPopup = nullptr;
    StyleFont mGlyphFont{Glyphs::kIconFontName};

    VoidSignal mStartDraggingPreset;
    VoidSignal mStartDraggingPresetRestricted;
    IntSignal mStartDraggingPresetList;
    VoidSignal mPresetDropped;
    VoidSignal mOpenRecommendation;
    VoidSignal mEscapePressed;
    VoidSignal mCreateNewPlaylist;
    StringSignal mNbPresetsChanged;
};

/// The list as the GUI builder creates it for "presetbrowserresultlist".
class PresetBrowserResultList : public PresetsResultList
{
public:
    using PresetsResultList::PresetsResultList;

    /// The list style, the layout ("display-only-preset-name", "display-only-two-columns"),
    /// "favorite-x", "featured-icon-middle-offset-x" and the "IS_USING_PLAYLISTS" constant.
    /// Throws std::runtime_error without the preset manager's browser controller.
    static PresetBrowserResultList* Create(const XmlNode* element, const std::string& name,
                                           DeclarativeUI::SShared& shared);

    /// Shows the list and gives it the keyboard focus.
    virtual void ShowAndFocus();
};

} // namespace Corvane::JuceCorvaneLib
