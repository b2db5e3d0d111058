#pragma once

#include "jucecorvanelib/src/Preset/PresetData.h"
#include "wrapperlib/src/Midi/IKeyboardController.h"

#include <cstdint>
#include <string>

namespace Corvane::WrapperLib
{

/// The keyboard manager as the controller's neighbours reach it. The preset browser speaks to a
/// keyboard through its own interface (`JuceCorvaneLib::IOutputHWManager`), a different one: the
/// preset manager hands out the controller's adapter under that one, which forwards to this
/// manager, so the browser and the playlists reach the keyboard through it.
class IOutputHWManager
{
public:
    virtual ~IOutputHWManager() = default;

    /// Shows a preset on the keyboard.
    virtual void OnPresetChanged(const JuceCorvaneLib::PresetData& preset, bool resetBrowsing, bool treatAsLoaded) = 0;
    /// Shows the preset manager's current preset.
    virtual void ShowCurrentPreset(bool resetBrowsing) = 0;
    /// Shows the entry under the browse cursor.
    virtual void ShowBrowseItem(const FilterInfo& entry) = 0;
    virtual void ShowSplitPoint(uint8_t note, bool enabled) = 0;
    /// The liked / unliked popup; false when nothing was shown.
    virtual bool ShowLiked(bool liked, const JuceCorvaneLib::PresetDataId& preset) = 0;
    virtual void ShowPartRangesScreen() = 0;
    virtual void ShowPartOctaveScreen(int part) = 0;
    virtual void ShowPartChannelScreen(int part) = 0;
    virtual void ShowRemovePart2Screen() = 0;
    virtual void OnValidatePresetButton(bool pressed) = 0;
    virtual void OnBrowseFilterEncoder(int steps, float fraction, bool fromHardware) = 0;
    virtual void OnValidateFilterButton(bool pressed) = 0;
    /// The controlled part (`MapControllerTab`) changed.
    virtual void OnPartSelectionChanged() = 0;
    virtual bool QueryBrowserController(int part) = 0;
    virtual void SetFilterBrowsing(bool active) = 0;
    /// The third text of a liked preset result.
    virtual std::string GetLikedMarker() = 0;
    virtual void ShowPartAction(uint32_t part) = 0;
    virtual void ClearControlledPart() = 0;
    virtual void OnBrowserResultsChanged() = 0;
    virtual void SetLikedMode(bool liked) = 0;
    virtual bool IsDVM3Keyboard() = 0;
    virtual bool IsVirelo3Keyboard() = 0;
    virtual bool IsDV3Keyboard() = 0;
    virtual bool CanSelectFilteringMode() = 0;
    virtual void RefreshDisplay(bool full) = 0;
    virtual void RefreshSysexFilters() = 0;
};

} // namespace Corvane::WrapperLib
