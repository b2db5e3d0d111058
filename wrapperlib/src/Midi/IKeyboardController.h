#pragma once

#include "jucecorvanelib/src/Preset/PresetData.h"
#include "wrapperlib/src/Params/IMappingUndo.h"
#include "wrapperlib/src/Params/ParamId.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Corvane
{
class IParamManager;
}

namespace Corvane::JuceCorvaneLib
{
class IPlaylistController;
}

namespace Corvane::WrapperLib
{

class OutputMidiManager;

/// One browse entry shown on a keyboard.
struct FilterInfo
{
    std::string name;
    std::string category; ///< the filter level being browsed
    std::string third;    ///< the liked marker of a liked preset result, else empty
    uint8_t current = 0;  ///< the browser's current result
};

/// The preset browser controller as the controller keyboards use it.
class IKeyboardBrowser
{
public:
    virtual ~IKeyboardBrowser() = default;

    /// The identity at `offset` from the browse cursor (0: the current entry), moving the cursor.
    virtual JuceCorvaneLib::PresetDataId GetBrowsedPresetId(int offset) = 0;
    /// Steps the browsed list (fraction accumulated) and describes the new entry.
    virtual FilterInfo BrowseStep(int steps, float fraction, bool fromHardware) = 0;
    /// The entry under the cursor.
    virtual FilterInfo GetCurrentEntry(bool full) = 0;
    /// Clears the browse remainder and cursor; the current entry.
    virtual JuceCorvaneLib::PresetDataId ResetBrowsing() = 0;
    /// Applies the browsed filter; the entry then under the cursor.
    virtual FilterInfo ApplyBrowsedFilter() = 0;
    /// Loads the browsed entry (the playlist's in playlist mode).
    virtual void LoadBrowsedEntry() = 0;
    virtual void GoBackOneFilterLevel() = 0;
    /// Clears the search text and the filters (the genre filter too when asked), then refreshes.
    virtual void ClearFilters(bool withGenre) = 0;
    virtual void SetCurrentFilterCategory(int category) = 0;
    /// Selects filter category 3 through the browser's own operation.
    virtual void SelectFilterCategory3() = 0;
    virtual void SetCategoryLabel(const std::string& label) = 0;
    /// Makes the browser view refresh its filter state.
    virtual void RefreshFilterView() = 0;
    virtual bool IsPlaylistActive() = 0;
    virtual bool IsFilterBrowsing() = 0;
    /// One of the three filter-list flags is set.
    virtual bool HasFilterListFlag() = 0;
    /// The kind of the filter navigation state.
    virtual int GetFilterNavigationKind() = 0;
    /// The name of the current filter node; none without one.
    virtual std::optional<std::string> GetCurrentFilterNodeName() = 0;
    /// The part (1 or 2) whose preset is being added; 0 for none.
    virtual int GetPartBeingAdded() = 0;
    /// Keyboard-settings mode and edit-preset mode of the keyboard start (true) or end (false).
    virtual void SetKeyboardSettingsMode(bool on) = 0;
    virtual void SetEditPresetMode(bool on) = 0;
    virtual bool SetEditedPart(int part) = 0;
    virtual bool LoadPresetFromPath(bool flag, int slot, const std::string& path, int loadMode, bool followUp) = 0;
    /// The taxonomy's type name of a type index; empty for 105 or more.
    virtual std::string GetTypeName(int32_t typeIndex) = 0;
    /// The preset file of an identity.
    virtual std::string GetPresetPath(const JuceCorvaneLib::PresetDataId& id) = 0;
    /// Whether the result list has a current row, and how many rows it has.
    virtual bool HasCurrentResult() = 0;
    virtual int GetResultCount() = 0;
    /// Makes row 0 current and the browser's current preset.
    virtual void SelectFirstResult() = 0;
    /// Lets the playlist controller select its current entry.
    virtual void SelectCurrentPlaylistEntry() = 0;
    /// Sets or clears the current preset's favourite ("liked") mark.
    virtual void SetCurrentPresetFavorite(bool liked) = 0;
    /// With a browser view: its liked page when `liked`, else (after the view stored whether its
    /// home page shows) its explore page. Nothing without a view.
    virtual void OpenLikedOrExplorePage(bool liked) { (void)liked; }
    /// The names of one filter source: 0 types, 1 the subtypes of `type`, 2 instruments,
    /// 3 genres, 4 sound banks; none for another source.
    virtual std::optional<std::vector<std::string>> GetFilterNames(int source, const std::string& type) = 0;
    /// Runs the search again and refreshes the result list.
    virtual void RefreshResults() = 0;
    /// The names of the playlists the playlist controller holds; none without a playlist controller.
    virtual std::optional<std::vector<std::string>> GetPlaylistNames() = 0;
    /// The browser controller's playlist controller; none when it has not been made.
    virtual const JuceCorvaneLib::IPlaylistController* GetPlaylistController() { return nullptr; }
};

/// The undo history: the macro engine's undo interface with its positions and listeners.
class IUndoHistory : public IMappingUndo
{
public:
    /// Told after every change of the history.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnUndoHistoryChanged() = 0;
    };

    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;
    virtual void AddListener(Listener* listener) = 0;
    virtual void RemoveListener(Listener* listener) = 0;
};

/// The editor's message area and its accessibility announcements.
class IKeyboardAnnouncer
{
public:
    virtual ~IKeyboardAnnouncer() = default;
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void Announce(const std::string& text) = 0;
};

/// What the controller keyboards need of the plug-in controller: its keyboard operations and
/// the neighbours it holds. Every neighbour may be absent (null).
class IKeyboardController
{
public:
    virtual ~IKeyboardController() = default;

    /// Moves a parameter by (steps + fraction) x 1/127, at least one item of a list.
    virtual void ApplyRelativeChange(ParamId id, int steps, float fraction) = 0;
    virtual void BrowseFilter(int steps, float fraction, bool fromHardware) = 0;
    virtual void ChangePartMidiChannel(int part, int steps) = 0;
    virtual void ChangePartOctave(int part, int steps, bool transpose) = 0;
    virtual void ChangePartRange(int steps) = 0;
    virtual void ToggleBrowsedPresetLike(bool startLongPressTimer) = 0;
    virtual void ValidateFilter(bool pressed) = 0;
    virtual void ValidatePreset(bool pressed) = 0;
    /// Whether the hardware may select the controlled slot.
    virtual bool IsHardwareSlotSelectionEnabled() const = 0;

    virtual IParamManager& GetKeyboardParams() = 0;
    virtual OutputMidiManager* GetOutputMidiManager() = 0;
    virtual IKeyboardBrowser* GetKeyboardBrowser() = 0;
    virtual IUndoHistory* GetUndoHistory() = 0;
    virtual IKeyboardAnnouncer* GetKeyboardAnnouncer() = 0;
    virtual bool IsStandaloneHost() const = 0;
    /// The macro engine: a hardware event selecting the controlled slot.
    virtual void SelectSlotFromHardware(int slot) = 0;
    /// The one parameter a mapping control drives; none when it drives none.
    virtual std::optional<ParamId> GetMappedParam(ParamId control) = 0;
    virtual std::string GetMappingDisplayName(ParamId control, bool twoPartPreset) = 0;
};

} // namespace Corvane::WrapperLib
