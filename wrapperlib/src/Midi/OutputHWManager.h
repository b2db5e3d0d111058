#pragma once

#include "wrapperlib/src/Midi/Controllers/ControllerEvent.h"
#include "wrapperlib/src/Midi/DVM3Browser.h"
#include "wrapperlib/src/Midi/IOutputHWManager.h"
#include "wrapperlib/src/Midi/KnownMidiControllers.h"
#include "wrapperlib/src/Params/ParamId.h"

#include <juce_events/juce_events.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Corvane
{
class IParamManager;
class ParamDescriptor;
} // namespace Corvane

namespace Corvane::JuceCorvaneLib
{
class IPresetManager;
}

namespace Corvane::WrapperLib
{

class MidiControllerBrowser;
class SysexComponent;
class SysexShared;

/// The one object per plug-in instance that owns the state of the connected controller keyboard
/// and sends it all feedback: screens, popups, LEDs and soft connect, written as values of
/// reserved parameters of slot 0 that the controller definition maps to keyboard messages.
/// The keyboard family is asked at every call (the controller definition may change between
/// two events). Message thread only; every entry point and timer catches and logs.
class OutputHWManager : public IOutputHWManager,
                        public juce::MultiTimer,
                        public IUndoHistory::Listener
{
public:
    /// Timer ids; each timer is one-shot and restarted by whoever needs it.
    enum Timer : int
    {
        kPopupEndTimer = 0,
        kParamRefreshTimer = 1,
        kParamRefreshRepeatTimer = 2,
        kProcessorTextTimer = 3,
        kUnusedTimer = 4,
        kLikedPopupTimer = 5,
        kMessagePacingTimer = 6,
        kLedTimer = 7,
        kLoadBrowsedTimer = 8,
        kThrottleTimer = 9,
    };

    static constexpr const char* kDV3Name = WrapperLib::kDorvelMk3Name;
    static constexpr const char* kDVM3Name = WrapperLib::kDorvelMarletMk3Name;
    static constexpr const char* kVirelo3Name = WrapperLib::kVirelo3Name;

    explicit OutputHWManager(IKeyboardController* controller);
    ~OutputHWManager() override;

    // ---- IOutputHWManager -----------------------------------------------------------------------
    void OnPresetChanged(const JuceCorvaneLib::PresetData& preset, bool resetBrowsing, bool treatAsLoaded) override;
    void ShowCurrentPreset(bool resetBrowsing) override;
    void ShowBrowseItem(const FilterInfo& entry) override;
    void ShowSplitPoint(uint8_t note, bool enabled) override;
    bool ShowLiked(bool liked, const JuceCorvaneLib::PresetDataId& preset) override;
    void ShowPartRangesScreen() override;
    void ShowPartOctaveScreen(int part) override;
    void ShowPartChannelScreen(int part) override;
    void ShowRemovePart2Screen() override;
    void OnValidatePresetButton(bool pressed) override;
    void OnBrowseFilterEncoder(int steps, float fraction, bool fromHardware) override;
    void OnValidateFilterButton(bool pressed) override;
    void OnPartSelectionChanged() override;
    /// The part chosen on a part tab holds the selected preset already: nothing was loaded, and
    /// the keyboard shows the current preset as the loaded one (no longer browsing another).
    void OnPartAlreadyLoaded();
    /// Decides whether the keyboard handles a browser selection (selection byte, entry) itself.
    using BrowserSelectionHandler = std::function<bool(uint8_t, const JuceCorvaneLib::PresetDataId&)>;
    /// Offered the browser's selection before the browser loads it: true when the keyboard
    /// handled it. Without a handler (every keyboard of this product) the browser loads.
    bool TakeBrowserSelection(uint8_t selection, const JuceCorvaneLib::PresetDataId& entry)
    {
        return mBrowserSelectionHandler && mBrowserSelectionHandler(selection, entry);
    }
    void SetBrowserSelectionHandler(BrowserSelectionHandler handler) { mBrowserSelectionHandler = std::move(handler); }
    bool QueryBrowserController(int part) override;
    void SetFilterBrowsing(bool active) override;
    std::string GetLikedMarker() override { return "F "; }
    void ShowPartAction(uint32_t part) override;
    void ClearControlledPart() override;
    void OnBrowserResultsChanged() override;
    void SetLikedMode(bool liked) override;
    bool IsDVM3Keyboard() override { return IsNamed(kDVM3Name); }
    bool IsVirelo3Keyboard() override { return IsNamed(kVirelo3Name); }
    bool IsDV3Keyboard() override { return IsNamed(kDV3Name); }
    /// The current controller is the essential edition of the full-size family.
    bool IsDorvelEssentialMk3() { return IsNamed(WrapperLib::kDorvelVevivudidMk3Name); }
    /// The connected keyboard shows the browser screen: its port's lock state has bit 2.
    bool IsDisplayActive();
    bool CanSelectFilteringMode() override;
    void RefreshDisplay(bool full) override;
    /// Refreshes the keyboard's browser state: in playlist mode the playlist first makes sure
    /// its current entry is valid.
    void RefreshBrowser();
    void RefreshSysexFilters() override;

    // ---- Keyboard events and screens ------------------------------------------------------------
    /// Screen button 0..7 moved.
    void OnScreenButton(int index, bool pressed);
    void OnBackButton(bool pressed);
    void UpdateSaveLED(bool pressed);
    void UpdateUndoRedoLED(bool undo, bool pressed);
    /// Writes `HardwareSendSoftConnect` 1.0 or 0.0.
    void SendSoftConnect(bool active);
    /// The keyboard asked for the soft-connect handshake.
    void OnSoftConnect();
    void SelectControlledPart(int slot);
    /// Shows the browser's current entry as a preset.
    void ShowBrowsedPreset();
    /// Shows the entry at `offset` from the cursor; with loadLater it is loaded when browsing pauses.
    void BrowsePreset(int offset, bool loadLater);
    bool ApplyFilterAndLeave();
    void ShowPartRanges(int edge, bool editing);
    void ShowPartChannelText(int part, const std::string& text);
    void ShowOctaveOrTranspose(int part, const std::string& valueText, bool transpose, int step);
    void ShowSplitPointSetting();
    virtual void ShowPopup(const std::string& line1, const std::string& line2);
    /// Writes `Hardware Display` (cut to its data size); with store, remembered for the popup end.
    void SendDisplayText(const std::string& text, bool store);
    /// The parameter popup for a parameter moved by a mapped hardware control.
    void ShowParameter(ParamId id, float normalised, int controlKind, bool relativeControl, bool takenOver);
    void PushParameterScreen();
    void SetHardwareScreenButtonLEDState(uint32_t index, int state);
    void UpdatePartLEDState();
    void UpdateOctaveTransposeLEDs();
    void RefreshLeds();
    void RemoveSlotOnCurrentPreset(uint32_t slot);
    void SetFilterCategory(int category);
    void SetActivePlaylist(int playlist);
    /// Looks the controller's generated sysex description up; true when the keyboard has no
    /// sysex user interface (or it is built already).
    bool BuildSysexBrowser(const std::string& name, bool force);
    /// BuildSysexBrowser, then a full RefreshDisplay when it answers true: what the controller
    /// does when the current keyboard changes and the editor after building its GUI.
    bool BuildSysexBrowserAndRefresh(const std::string& name, bool force);
    /// The root of the built sysex user interface; none without one.
    MidiControllerBrowser* GetSysexRoot() const noexcept { return mSysexRoot; }
    /// A browser constructed during a build announces itself here.
    void SetSysexRoot(MidiControllerBrowser* root) noexcept { mSysexRoot = root; }
    /// Hands the event to the sysex root; false without a root or when nothing took it.
    bool DispatchToSysexRoot(const ControllerEvent& event);
    /// Writes a typed message of the sysex user interface into `Hardware Display`; a message
    /// longer than the parameter's data size is not sent (one error line): cut to that size it
    /// would reach the keyboard without its closing bytes, a corrupted message.
    void SendSysexMessage(const std::vector<uint8_t>& bytes);
    IKeyboardController* GetController() const noexcept { return mController; }
    bool IsBrowsingOtherPreset() const noexcept { return mBrowsingOtherPreset; }
    /// Writes a named parameter of slot 0; false when the instrument has none.
    bool WriteNamedParam(const char* name, float value);
    void SetPartShortcuts(bool active) noexcept { mPartShortcuts = active; }
    void SetControlledPart(int32_t part) noexcept { mControlledPart = part; }
    bool IsPartShortcutsOn() const noexcept { return mPartShortcuts; }
    /// The part the part buttons selected: 0 or 1.
    int32_t GetSelectedPartIndex() const noexcept { return mControlledPart; }
    /// Raised while the filter screen may restore its remembered filter.
    bool IsRestoreFilterPending() const noexcept { return mRestoreFilterPending; }
    void SetRestoreFilterPending(bool pending) noexcept { mRestoreFilterPending = pending; }
    const ParameterEvent& GetParameterEvent() const noexcept { return mParameterEvent; }
    /// The steady clock that times the spoken announcements; a test may drive its own.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    /// The last announcement counts from the new clock's present.
    void SetClock(Clock clock);
    /// The filter category last given to SetFilterCategory (5: none).
    int32_t GetFilterCategory() const noexcept { return mFilterCategory; }
    /// One remembered filter name per category, kept for the keyboard's filter screen.
    std::array<std::string, 5>& RememberedFilters() noexcept { return mRememberedFilters; }
    /// The controller's "Active Filter Preset" press: resets browsing and shows a typed preset
    /// outside playlist mode.
    void OnActiveFilterPreset();

    /// The three screen messages of the smaller keyboard, paced at one burst per 33 ms.
    void QueueScreenMessages(const std::string& content, const std::string& header, const std::string& buttons);

    void OnUndoHistoryChanged() override;
    void timerCallback(int timerId) override;

    // ---- Shared steps ----------------------------------------------------------------------------
    std::string GetPresetDisplayName(const JuceCorvaneLib::PresetData& preset) const;
    std::string GetPresetTypeName(const JuceCorvaneLib::PresetData& preset);
    uint32_t GetCategoryIcon(const std::string& name, bool list) const;
    /// The text cut to width and padded with (width - length) / 2 blanks on each side.
    static std::string Centre(const std::string& text, int width);
    static std::string NoteName(uint32_t note);

    // ---- State read and written by the browser state machine -------------------------------------
    DVM3Browser& GetBrowser() noexcept { return mBrowser; }
    const JuceCorvaneLib::PresetData& GetCurrentPreset() const noexcept { return mCurrentPreset; }
    /// A copy of the preset manager's current preset (an empty record without one).
    JuceCorvaneLib::PresetData GetManagerPreset();
    int GetPartRangeEdge() const noexcept { return mPartRangeEdge; }
    void SetPartRangeEdge(int edge) noexcept { mPartRangeEdge = edge; }
    bool IsPartRangeEditing() const noexcept { return mPartRangeEditing; }
    void SetPartRangeEditing(bool editing) noexcept { mPartRangeEditing = editing; }
    /// Copies the preset manager's modified flag.
    void TakeModifiedSnapshot();
    bool GetModifiedSnapshot() const noexcept { return mModifiedSnapshot; }
    void SetModifiedSnapshot(bool modified) noexcept { mModifiedSnapshot = modified; }
    /// The controlled part: `MapControllerTab` x 3, 0..2.
    int GetControlledPart();
    /// The browser controller; throws std::runtime_error when there is none.
    IKeyboardBrowser& Browser();
    /// Whether `preset` is a two-part preset.
    static bool IsTwoPartPreset(const JuceCorvaneLib::PresetData& preset) noexcept;

private:
    bool IsNamed(const char* name);
    /// Forgets the sysex root and destroys the registry, then the tree.
    void DiscardSysexTree();
    JuceCorvaneLib::IPresetManager* PresetManager();
    /// The id of a parameter named in the instrument of `slot`; none when it has no such parameter.
    std::optional<ParamId> FindParam(const char* name, uint32_t slot = 0);
    float ValueOf(ParamId id);
    void Write(ParamId id, float value);
    std::size_t ItemCount(ParamId id);
    /// Runs `body`; an escaping error is logged in "controllers" and the screen stays as it was.
    template <typename Body> void Guarded(const char* where, Body&& body) noexcept;

    void ShowTextPresetScreen(const JuceCorvaneLib::PresetData& preset);
    /// Takes its own copy: entering preset browsing may change the current preset it is given.
    void ShowTypedPresetScreen(JuceCorvaneLib::PresetData preset, bool resetBrowsing);
    void ShowTextEntryScreen(const FilterInfo& entry, bool bracketsOnFirst, bool bracketsOnSecond,
                             const std::optional<std::string>& line4);
    std::string BuildButtonBar();
    void SendQueuedMessages();
    void BuildParameterScreen(float normalised);
    void RefreshParameter(bool fromTimer1);
    void EndParameterPopup();
    bool IsPlaylistEntry(const JuceCorvaneLib::PresetData& preset);
    /// The part being added that the browser controller reports; 0 (none) without one.
    int ReportedPartIndex();
    /// Whether the loaded preset has an instrument in part 1 or 2 (`part`); false for any other part.
    bool IsPartFilled(int part);
    std::pair<std::string, std::string> GetPlaylistTexts(bool browsing, bool forText);

    IKeyboardController* mController;
    std::string mLastDisplayText;
    std::string mPendingParameterScreen;
    std::array<std::string, 3> mQueuedMessages;
    std::string mParameterName;
    std::string mParameterValueText;
    int32_t mControlKind = 0;
    bool mRelativeControl = false;
    ParamId mTooltipTextParamId = kInvalidParamId;
    ParamId mDisplayedParamId = kInvalidParamId;
    ParamId mTooltipUpdateParamId = kInvalidParamId;
    int32_t mTooltipRequestValue = -1;
    bool mAnnounceName = true;
    Clock mClock = [] { return std::chrono::steady_clock::now(); };
    std::chrono::steady_clock::time_point mLastAnnouncement;
    JuceCorvaneLib::PresetData mCurrentPreset;
    bool mBrowsingOtherPreset = false;
    bool mMessagesPending = false;
    bool mLedRefreshPending = false;
    bool mFilterBrowsing = false;
    bool mModifiedSnapshot = false;
    int32_t mFilterCategory = 0;
    bool mParameterEventPending = false;
    std::string mPartActionText;
    int32_t mControlledPart = 0;
    bool mPartShortcuts = false;
    int32_t mUndoLedState = 0;
    int32_t mRedoLedState = 0;
    int mPartRangeEdge = 0;
    bool mPartRangeEditing = false;
    int32_t mPartLedState = 0;
    uint8_t mMaxNameLength = 14;
    uint8_t mRefreshPeriodMs = 33;
    uint8_t mThrottlePeriodMs = 200;
    std::map<std::string, uint32_t> mCategoryIcons;
    bool mRestoreFilterPending = false;
    std::array<std::string, 5> mRememberedFilters;
    ParameterEvent mParameterEvent;
    std::unique_ptr<SysexComponent> mSysexComponent;
    std::unique_ptr<SysexShared> mSysexShared;
    MidiControllerBrowser* mSysexRoot = nullptr;
    BrowserSelectionHandler mBrowserSelectionHandler;
    DVM3Browser mBrowser; // last: its first state reads the manager
};

} // namespace Corvane::WrapperLib
