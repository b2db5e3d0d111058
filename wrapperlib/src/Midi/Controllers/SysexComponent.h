#pragma once

// The elements of the sysex user interface of a controller keyboard: a tree built from the
// keyboard's generated description, whose elements draw screens and buttons by passing typed
// messages up to the browser root, which writes them into `Hardware Display`. Message thread
// only; every entry into the tree (events, preset notifications, timers) catches and logs.

#include "basictools/log/CLog.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/Utils/MessageThreadTimer.h"
#include "wrapperlib/src/Midi/Controllers/ControllerEvent.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{
struct PresetData;
}

namespace Corvane::WrapperLib
{

using JuceCorvaneLib::DeclarativeUI::Signals;
using JuceCorvaneLib::DeclarativeUI::Slots;

class OutputHWManager;
class SysexShared;
struct FilterInfo;

/// Runs `body`; an escaping error is logged once on "controllers" (prefixed with `where`) and the
/// screen stays as it was.
template <typename Body> void GuardedSysex(const char* where, Body&& body) noexcept
{
    try
    {
        body();
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("controllers", CLog::kError, where, ": ", error.what());
    }
    catch (...)
    {
        CLog::GetInstance().Log("controllers", CLog::kError, where, ": unknown error");
    }
}

/// Every element of the tree: a name, a text, a colour, visibility, owned children, a draw
/// limited to one per 66 ms window (plus one catch-up), named signals and slots, events and the
/// upward path of outgoing messages.
class SysexComponent : public JuceCorvaneLib::MessageThreadMultiTimer, public Signals, public Slots
{
public:
    static constexpr int kRefreshTimer = 0;
    static constexpr int kRefreshPeriodMs = 66;

    explicit SysexComponent(std::string name);
    ~SysexComponent() override;

    void timerCallback(int timerId) final;

    /// Called once for every registered element after the whole description is built.
    virtual void OnUIBuilt(SysexShared&) {}
    virtual void MarkInitialized() { mInitialized = true; }
    /// Builds and sends the element's screen or button message.
    virtual void DisplayImpl() {}
    virtual bool DisplaysChildren() const { return mDisplaysChildren; }
    virtual bool HandleEvent(const ControllerEvent&) { return false; }
    /// Passes the message to the parent; without one it is dropped.
    virtual void SendSysex(const std::vector<uint8_t>& bytes);

    /// Asks for a draw (at once, or at the end of the refresh window), then of the children.
    void Display(bool recurse);
    /// Appends an owned child.
    SysexComponent* AddChild(std::unique_ptr<SysexComponent> child);
    bool IsShownInTree() const;
    /// Tells the element and its subtree that visibility changed.
    void UpdateVisibility();
    /// Offers the event to this element, then to its children in order; hidden subtrees take none.
    /// An escaping error is logged and the event counts as not taken.
    bool DispatchEvent(const ControllerEvent& event) noexcept;

    /// "text", "color" and "hide" of the element.
    static void SetComponentAttributes(const XmlNode* element, SysexComponent& component, SysexShared& shared);

    const std::string& GetName() const noexcept { return mName; }
    const std::string& GetText() const noexcept { return mText; }
    void SetText(const std::string& text) { mText = text; }
    std::optional<uint32_t> GetColour() const { return mHasColour ? std::optional<uint32_t>(mColour) : std::nullopt; }
    void SetColour(std::optional<uint32_t> colour);
    bool IsVisible() const noexcept { return mVisible; }
    /// Sets the own visibility flag; a change runs UpdateVisibility.
    void SetVisible(bool visible);
    bool IsInitialized() const noexcept { return mInitialized; }
    SysexComponent* GetParent() const noexcept { return mParent; }
    const std::vector<std::unique_ptr<SysexComponent>>& GetChildren() const noexcept { return mChildren; }
    void SetOneShot(bool oneShot) noexcept { mOneShot = oneShot; }
    /// One-shot elements: the next Display draws.
    void RequestDisplay() noexcept { mDisplayRequested = true; }

    bool CreateSignal(const std::string&) override { return false; }
    bool CreateSlot(const std::string&) override { return false; }

protected:
    /// Timer ids other than the refresh timer.
    virtual void OnTimer(int) {}
    bool DispatchEventInTree(const ControllerEvent& event);

    std::string mName;
    std::string mText;
    uint32_t mColour = 0;
    bool mHasColour = false;
    bool mVisible = true;
    bool mInitialized = false;
    bool mDisplayRequested = false;
    bool mDisplaysChildren = true;
    bool mDisplayPending = false;
    bool mOneShot = false;
    SysexComponent* mParent = nullptr;
    std::vector<std::unique_ptr<SysexComponent>> mChildren;

    boost::signals2::signal<void()> mShown;
    boost::signals2::signal<void()> mHidden;
    boost::signals2::signal<void(int)> mVisibilityChanged;
};

class MidiControllerBrowser;

/// An element that shows a screen of the keyboard; needs the keyboard manager's browser.
class SysexScreen : public SysexComponent
{
public:
    SysexScreen(std::string name, OutputHWManager& keyboardManager);

    /// Rebuilds the screen's content; draws when asked.
    virtual void UpdateContent(bool andDisplay) = 0;

protected:
    MidiControllerBrowser* mBrowser;
};

/// An element bound to one hardware button: on/off, monostable, long press, active text and colour.
class SysexButton : public SysexComponent
{
public:
    static constexpr int kLongPressTimer = 1;
    static constexpr int kLongPressMs = 500;

    SysexButton(std::string name, std::optional<int32_t> index);
    ~SysexButton() override;

    bool HandleEvent(const ControllerEvent& event) override;
    virtual void SetToggleState(bool on, bool notify);
    /// "index", "text-active", "color-active", "monostable", "action-on-long-press".
    virtual void SetAttributes(const XmlNode* element, SysexShared& shared);
    virtual void OnLongPress() { mLongPressFired = true; }

    bool GetToggleState() const noexcept { return mState; }
    std::optional<int64_t> GetIndex() const noexcept { return mIndex; }
    bool IsMonostable() const noexcept { return mMonostable; }
    void SetMonostable(bool monostable) noexcept { mMonostable = monostable; }
    const std::string& GetActiveText() const noexcept { return mActiveText; }
    std::optional<uint32_t> GetActiveColour() const
    {
        return mHasActiveColour ? std::optional<uint32_t>(mActiveColour) : std::nullopt;
    }

protected:
    void OnTimer(int timerId) override;

    std::optional<int64_t> mIndex;
    std::string mActiveText;
    uint32_t mActiveColour = 0;
    bool mHasActiveColour = false;
    bool mState = false;
    bool mMonostable = false;
    bool mActionOnLongPress = false;
    bool mLongPressFired = false;

    boost::signals2::signal<void()> mToggleOn;
    boost::signals2::signal<void()> mToggleOff;
    boost::signals2::signal<void(int)> mToggleStatus;
    boost::signals2::signal<void(int)> mButtonPressed;
    boost::signals2::signal<void()> mButtonLongPressed;
};

/// The element at which outgoing messages leave the tree: the browsing state and its history,
/// the browser's signals and slots, and the reaction to preset changes.
class MidiControllerBrowser : public SysexComponent
{
public:
    MidiControllerBrowser(std::string name, OutputHWManager& keyboardManager);
    ~MidiControllerBrowser() override;

    bool HandleEvent(const ControllerEvent& event) override;
    void SendSysex(const std::vector<uint8_t>& bytes) override;

    virtual int32_t GetState() const = 0;
    virtual void SetState(int32_t state, bool fromUndo) = 0;
    virtual int GetStateCount() const = 0;
    virtual void OnControlledSlot(int) {}
    virtual uint32_t GetSlotColour(int) const { return 0xFFFFFF; }
    virtual void EnterBrowsingPresetsState() {}
    virtual void EnterHotswapState() {}
    virtual void EnterRemovePart2State() {}
    virtual void EnterKeyboardSettingsState() {}
    virtual void EnterEditPresetState() {}
    virtual void SetPendingPart(int part);
    virtual void RemoveInstrumentFromSlot(int slot);
    virtual bool IsIdle() const { return true; }
    virtual void ClearButtons(bool) {}
    virtual void ExitState(int32_t, int32_t, bool) {}
    virtual void EnterState(int32_t) {}
    virtual void RefreshPartColour(const JuceCorvaneLib::PresetData&) {}

    void UndoState();
    void TransitionState(int32_t oldState, int32_t newState, bool fromUndo);
    /// The keyboard manager shows `preset`. Catches and logs.
    void OnPresetChanged(const JuceCorvaneLib::PresetData& preset) noexcept;
    void UpdateAddPartText();

    // Notifications raised by the keyboard manager (each catches and logs).
    void NotifyFilter(const FilterInfo& entry) noexcept;
    void NotifyModified() noexcept;
    /// Raises a registered signal of the browser by name (int argument).
    void EmitInt(const char* signal, int value) noexcept;
    void EmitString(const char* signal, const std::string& value) noexcept;
    void EmitVoid(const char* signal) noexcept;

    const std::deque<int32_t>& GetHistory() const noexcept { return mHistory; }
    OutputHWManager& GetKeyboardManager() const noexcept { return mKeyboardManager; }
    /// True while leaving one state for another.
    bool IsInTransition() const noexcept { return mInTransition; }

    boost::signals2::signal<void(const std::vector<uint8_t>&)> sysexOutput;
    boost::signals2::signal<void()> presetChanged;
    boost::signals2::signal<void()> modifiedChanged;
    boost::signals2::signal<void(const FilterInfo&)> filterChanged;

protected:
    OutputHWManager& mKeyboardManager;
    std::deque<int32_t> mHistory;
    bool mUndoing = false;
    bool mInTransition = false;

    boost::signals2::signal<void(int)> mStateChanged, mLikeChanged, mShowSlotControls, mControlledSlotChanged,
        mHotswappedSlotChanged, mIsCurrentPresetHighlighted, mPresetMultiChanged, mLikedModeChanged;
    boost::signals2::signal<void(const std::string&)> mControlledSlotColorChanged, mLoadedPresetName,
        mSetTextForAddOrReplaceSlot, mSetTextAddPartButton;
    boost::signals2::signal<void()> mRefreshFilters;

private:
    void SetLikedFilter(int value);
    void LikeHighlightedPreset();

    bool mLikedOnShow = false;
};

} // namespace Corvane::WrapperLib
