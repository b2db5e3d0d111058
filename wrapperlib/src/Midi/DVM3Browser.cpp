/*
 * Runs the screens of a keyboard with one encoder and four buttons as a set of state objects, one
 * of them current. An input handler of the current state calls the manager or the controller, or
 * asks for another state through a GoTo function. GoTo drops requests for the state already shown
 * and requests made during an exit, and SetState then swaps the objects and runs exit, enter and
 * redraw in that order. Redraw ends in SetButton, which stores what each button shows and passes
 * its LED state to the manager. Controller may be null, so the states test it before each use,
 * while the manager is a reference.
 */
#include "wrapperlib/src/Midi/DVM3Browser.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Midi/IKeyboardController.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"

#include <exception>

namespace Corvane::WrapperLib
{

namespace
{
using State = DVM3Browser::State;

// Prev / next of the browsing states: buttons 2 and 3.
void StepPreset(DVM3Browser& browser, int index)
{
    browser.Manager().BrowsePreset(index == 2 ? -1 : 1, true);
}

// The buttons of the three browsing states: 0 opens the filters, 1 is the state's own, 2 and 3
// step through the presets. Every press is handled, no release.
template <typename Button1> bool BrowsingButton(DVM3Browser& browser, int index, bool pressed, Button1 button1)
{
    if (!pressed)
        return false;
    if (index == 0)
        browser.GoToBrowsingFilters();
    else if (index == 1)
        button1();
    else if (index == 2 || index == 3)
        StepPreset(browser, index);
    // An index outside 0..3 also ends here: nothing happens, yet the press counts as handled.
    return true;
}

// The three browsing states share the browse layout.
class BrowseLayoutState : public State
{
public:
    using State::State;
    // Redraw asks for the LEDs to be sent again, Refresh for those of buttons 0 and 1 only when
    // their state differs from the stored one.
    void Redraw() override { mBrowser.ShowBrowseButtons(false); }
    void Refresh() override { mBrowser.ShowBrowseButtons(true); }
};

class BrowsingPresetsState : public BrowseLayoutState
{
public:
    using BrowseLayoutState::BrowseLayoutState;
    int GetId() const override { return DVM3Browser::kBrowsingPresets; }
    void OnEnter(State* previous) override
    {
        // Coming from the adding state, the browsed preset is not shown again; each other way in,
        // such as leaving the filters, shows it.
        if (previous == nullptr || previous->GetId() != DVM3Browser::kAddingOrReplacingPart)
            mBrowser.Manager().ShowBrowsedPreset();
    }
    bool OnButton(int index, bool pressed) override
    {
        return BrowsingButton(mBrowser, index, pressed, [this] {
            if (mBrowser.Controller() != nullptr)
                mBrowser.Controller()->ToggleBrowsedPresetLike(false);
        });
    }
};

// Holds the manager's filter browsing mode on from enter to exit. The filter can be applied with
// button 0 or through the encoder press; button 1 leaves without applying it here.
class BrowsingFiltersState : public State
{
public:
    using State::State;
    int GetId() const override { return DVM3Browser::kBrowsingFilters; }
    void OnEnter(State*) override { mBrowser.Manager().SetFilterBrowsing(true); }
    void OnExit(State&) override
    {
        // Unless button 0 applied the filter, leaving passes a release to the controller, so a
        // press given to ValidateFilter is followed by one even if the state changes in between.
        if (!mValidated && mBrowser.Controller() != nullptr)
            mBrowser.Controller()->ValidateFilter(false);
        mBrowser.Manager().SetFilterBrowsing(false);
    }
    bool OnEncoderPress(bool pressed) override
    {
        // Both edges are forwarded, unlike the buttons, which act on the press alone.
        if (mBrowser.Controller() != nullptr)
            mBrowser.Controller()->ValidateFilter(pressed);
        return true;
    }
    bool OnEncoderTurn(int steps, float fraction) override
    {
        if (mBrowser.Controller() != nullptr)
            mBrowser.Controller()->BrowseFilter(steps, fraction, true);
        return true;
    }
    bool OnButton(int index, bool pressed) override
    {
        if (!pressed)
            return false;
        if (index == 0)
        {
            // Must be set before the call below: if that call changes the state, OnExit runs
            // inside it and already reads the flag.
            mValidated = true;
            mBrowser.Manager().ApplyFilterAndLeave();
        }
        else if (index == 1)
        {
            // An earlier press of button 0 may have set the flag while this state stayed current,
            // so it is cleared before OnExit reads it.
            mValidated = false;
            // A part still being added means the filters were opened on its behalf, so the way
            // back is the adding state, not the plain preset list.
            if (mBrowser.Manager().Browser().GetPartBeingAdded() != 0)
                mBrowser.GoToAddingOrReplacingPart();
            else
                mBrowser.GoToBrowsingPresets();
        }
        else if (index == 2 || index == 3)
        {
            const FilterInfo entry = mBrowser.Manager().Browser().BrowseStep(index == 2 ? -1 : 1, 0.0f, true);
            mBrowser.Manager().ShowBrowseItem(entry);
        }
        return true;
    }
    void Redraw() override { mBrowser.ShowFilterButtons(); }

private:
    bool mValidated = false;
};

class ControllingPartState : public BrowseLayoutState
{
public:
    using BrowseLayoutState::BrowseLayoutState;
    int GetId() const override { return DVM3Browser::kControllingPart; }
    bool OnButton(int index, bool pressed) override
    {
        return BrowsingButton(mBrowser, index, pressed, [this] { mBrowser.GoToAddingOrReplacingPart(); });
    }
};

class AddingOrReplacingPartState : public BrowseLayoutState
{
public:
    using BrowseLayoutState::BrowseLayoutState;
    int GetId() const override { return DVM3Browser::kAddingOrReplacingPart; }
    void OnEnter(State*) override
    {
        OutputHWManager& manager = mBrowser.Manager();
        // With a part already being added, as on the return from the filters, the selection is
        // left as it is.
        if (manager.Browser().GetPartBeingAdded() == 0)
            manager.SelectControlledPart(manager.GetControlledPart());
        manager.TakeModifiedSnapshot();
        // A local copy, so the argument stays the same while the manager handles the change.
        const JuceCorvaneLib::PresetData shown = manager.GetCurrentPreset();
        manager.OnPresetChanged(shown, false, false);
    }
    void OnExit(State& next) override
    {
        // Opening the filters is only a detour, since their button 1 can lead back here, so the
        // controlled part is kept for it; any other exit clears it.
        if (next.GetId() != DVM3Browser::kBrowsingFilters)
            mBrowser.Manager().ClearControlledPart();
    }
    bool OnButton(int index, bool pressed) override
    {
        return BrowsingButton(mBrowser, index, pressed, [this] { mBrowser.GoToBrowsingPresets(); });
    }
    bool ShowsPartEditing() const override { return true; }
};

// The encoder has two uses here: a press switches between choosing one of four range edges and
// moving the range, and a turn does whichever is active. The flag and the edge live in the
// manager, so they outlast this object.
class EditingPartsState : public State
{
public:
    using State::State;
    int GetId() const override { return DVM3Browser::kEditingParts; }
    void OnEnter(State*) override { mBrowser.Manager().ShowPartRangesScreen(); }
    bool OnEncoderPress(bool pressed) override
    {
        OutputHWManager& manager = mBrowser.Manager();
        if (pressed)
        {
            manager.SetPartRangeEditing(!manager.IsPartRangeEditing());
            manager.ShowPartRangesScreen();
        }
        return true;
    }
    bool OnEncoderTurn(int steps, float) override
    {
        OutputHWManager& manager = mBrowser.Manager();
        if (manager.IsPartRangeEditing())
        {
            if (mBrowser.Controller() != nullptr)
                mBrowser.Controller()->ChangePartRange(steps);
        }
        else
        {
            // The result wraps to the nearest end rather than by modulo: edge 1 turned by -3 gives
            // -2 and becomes 3, edge 2 turned by 5 gives 7 and becomes 0, not 3.
            int edge = manager.GetPartRangeEdge() + steps;
            // A turn of several steps past the last edge starts again at the first: the edge
            // stays within 0..3, where range editing works.
            if (edge < 0)
                edge = 3;
            else if (edge >= 4)
                edge = 0;
            manager.SetPartRangeEdge(edge);
        }
        manager.ShowPartRangesScreen();
        return true;
    }
    bool OnButton(int index, bool pressed) override
    {
        if (!pressed)
            return false;
        if (index == 0)
            mBrowser.GoToBrowsingPresets();
        else if (index == 1 || index == 2)
            mBrowser.GoToEditingPart(index);
        else if (index == 3)
            mBrowser.GoToRemovePart2();
        return true;
    }
    void Redraw() override { mBrowser.ShowPartsButtons(); }
    bool ShowsPartEditing() const override { return true; }
};

// One class serves both parts, with mPart giving the id. mMode selects what the encoder changes: 0
// the octave, 1 the MIDI channel. It belongs to the object, so each entry starts with the octave.
class EditingPartState : public State
{
public:
    EditingPartState(DVM3Browser& browser, int part) : State(browser), mPart(part) {}
    int GetId() const override { return mPart == 1 ? DVM3Browser::kEditingPart1 : DVM3Browser::kEditingPart2; }
    void OnEnter(State*) override { ShowScreen(); }
    // Runs for every way out, so no part stays marked as edited in the browser.
    void OnExit(State&) override { mBrowser.Manager().Browser().SetEditedPart(0); }
    bool OnEncoderTurn(int steps, float) override
    {
        IKeyboardController* controller = mBrowser.Controller();
        if (mMode == 0)
        {
            if (controller != nullptr)
                controller->ChangePartOctave(mPart, steps, false);
            mBrowser.Manager().ShowPartOctaveScreen(mPart);
        }
        else if (controller != nullptr)
        {
            controller->ChangePartMidiChannel(mPart, steps);
        }
        return true;
    }
    bool OnButton(int index, bool pressed) override
    {
        if (!pressed)
            return false;
        if (index == 0)
        {
            mBrowser.GoToEditingParts();
        }
        else if (index == 1)
        {
            // Has to precede the transition, because the adding state's OnEnter reads the
            // controlled part from the manager.
            mBrowser.Manager().SelectControlledPart(mPart);
            mBrowser.GoToAddingOrReplacingPart();
        }
        else if ((index == 2 || index == 3) && mMode != index - 2)
        {
            // Button 2 gives mode 0 and button 3 mode 1; pressing the one already active is
            // handled without drawing again.
            mMode = index - 2;
            ShowScreen();
        }
        return true;
    }
    void Redraw() override { mBrowser.ShowPartButtons(mPart, false, false, mMode); }
    // With onlyIfChanged true, buttons 0 and 1 are left untouched, so the first true has no
    // effect.
    void Refresh() override { mBrowser.ShowPartButtons(mPart, true, true, mMode); }
    bool ShowsPartEditing() const override { return true; }

private:
    void ShowScreen()
    {
        if (mMode == 0)
            mBrowser.Manager().ShowPartOctaveScreen(mPart);
        else
            mBrowser.Manager().ShowPartChannelScreen(mPart);
    }

    int mPart;
    int mMode = 0;
};

class RemovePart2State : public State
{
public:
    using State::State;
    int GetId() const override { return DVM3Browser::kRemovePart2; }
    void OnEnter(State*) override { mBrowser.Manager().ShowRemovePart2Screen(); }
    // The encoder is reported as handled but does nothing while the question is open; only buttons
    // 0 and 1 answer it.
    bool OnEncoderPress(bool) override { return true; }
    bool OnEncoderTurn(int, float) override { return true; }
    bool OnButton(int index, bool pressed) override
    {
        if (!pressed)
            return false;
        if (index == 0)
        {
            mBrowser.GoToEditingParts();
        }
        else if (index == 1)
        {
            // The part is removed first, since entering the preset list then shows the browsed
            // preset.
            mBrowser.Manager().RemoveSlotOnCurrentPreset(2);
            mBrowser.GoToBrowsingPresets();
        }
        return true;
    }
    void Redraw() override { mBrowser.ShowRemovePart2Buttons(); }
};
} // namespace

DVM3Browser::DVM3Browser(IKeyboardController* controller, OutputHWManager& manager)
    : mController(controller), mManager(manager)
{
    try
    {
        // mInitialised is still false here, so OnEnter is not called and SetButton stores the
        // buttons without sending LED states.
        SetState(std::make_unique<BrowsingPresetsState>(*this));
    }
    catch (const std::exception& error)
    {
        // The first layout needs the browser controller, which may come later.
        CLog::GetInstance().Log("controllers", CLog::kInfo, "DVM3Browser: first layout not drawn: ", error.what());
        // SetState made the state current before its Redraw threw, so there is a valid current
        // state. Setting the flag lets later transitions run exit and enter and send LEDs.
        mInitialised = true;
    }
}

DVM3Browser::~DVM3Browser() = default;

// May be called again from within itself, when an OnEnter starts another transition. The inner
// call then completes first and its state wins.
bool DVM3Browser::SetState(std::unique_ptr<State> state)
{
    ++mTransitionDepth;
    struct DepthGuard
    {
        DVM3Browser& browser;
        ~DepthGuard()
        {
            // Runs on every return and on an exception; only the outermost call, whose depth falls
            // to 0, destroys the retired states.
            if (--browser.mTransitionDepth == 0)
                browser.mRetired.clear();
        }
    } guard{*this};

    State* entered = state.get();
    if (mInitialised)
    {
        // Example: going from A to B puts A in mPrevious. If B's OnEnter goes on to C, A moves to
        // mRetired and B to mPrevious, so the outer call's pointers to A and B both stay valid
        // until it ends.
        if (mPrevious)
            mRetired.push_back(std::move(mPrevious));
        mPrevious = std::move(mCurrent);
    }
    else if (mCurrent)
    {
        mRetired.push_back(std::move(mCurrent));
    }
    // Replaced before the exit and enter calls, so GetState already returns the new state during
    // both.
    mCurrent = std::move(state);
    if (mInitialised)
    {
        State* previous = mPrevious.get();
        if (previous != nullptr)
        {
            // What the state left asks for on its way out gives way to the transition under way.
            mExiting = true;
            // Resets the flag even if OnExit throws; left at true, it would make GoTo refuse every
            // later change.
            struct ExitGuard
            {
                bool& exiting;
                ~ExitGuard() { exiting = false; }
            } exitGuard{mExiting};
            previous->OnExit(*entered);
        }
        entered->OnEnter(previous);
        // OnEnter moved on to another state, which has drawn its own buttons; drawing this one now
        // would overwrite them. The comparison is sound because the entered object is still held.
        if (mCurrent.get() != entered)
            return true;
    }
    entered->Redraw();
    mInitialised = true;
    return true;
}

template <typename S, typename... Args> bool DVM3Browser::GoTo(int id, Args... args)
{
    // The same-id test waits for mInitialised, while a request during an exit is refused whatever
    // its id.
    if (mExiting || (mInitialised && mCurrent && mCurrent->GetId() == id))
        return false;
    return SetState(std::make_unique<S>(*this, args...));
}

bool DVM3Browser::GoToBrowsingPresets()
{
    return GoTo<BrowsingPresetsState>(kBrowsingPresets);
}
bool DVM3Browser::GoToBrowsingFilters()
{
    return GoTo<BrowsingFiltersState>(kBrowsingFilters);
}
bool DVM3Browser::GoToControllingPart()
{
    return GoTo<ControllingPartState>(kControllingPart);
}
bool DVM3Browser::GoToAddingOrReplacingPart()
{
    return GoTo<AddingOrReplacingPartState>(kAddingOrReplacingPart);
}
bool DVM3Browser::GoToEditingParts()
{
    return GoTo<EditingPartsState>(kEditingParts);
}
bool DVM3Browser::GoToEditingPart(int part)
{
    // Any value other than 1 counts as part 2, for the id and the constructor argument alike, so
    // GetId always matches the id tested in GoTo.
    return GoTo<EditingPartState>(part == 1 ? kEditingPart1 : kEditingPart2, part == 1 ? 1 : 2);
}
bool DVM3Browser::GoToRemovePart2()
{
    return GoTo<RemovePart2State>(kRemovePart2);
}

void DVM3Browser::SetButton(int index, bool onlyIfChanged, const std::string& label, uint16_t icon, int32_t value,
                            int32_t ledState)
{
    if (index < 0 || index > 3)
        return;
    // Refused before anything is stored, so the button keeps its former label, icon and value.
    if (ledState >= 4)
    {
        CLOG("midi", CLog::kError, "LED state ", ledState, " does not exist.");
        return;
    }
    Button& button = mButtons[static_cast<std::size_t>(index)];
    button.label = label;
    button.icon = icon;
    button.value = value;
    // Compares with the stored LED state, so it must come before the assignment below. Only the
    // LED counts as a change: a new label with the same LED state is stored but sends nothing when
    // onlyIfChanged is set.
    if (mInitialised && (!onlyIfChanged || button.ledState != ledState))
        mManager.SetHardwareScreenButtonLEDState(static_cast<uint32_t>(index), ledState);
    button.ledState = ledState;
}

void DVM3Browser::ShowBrowseButtons(bool onlyIfChanged)
{
    IKeyboardBrowser& browser = mManager.Browser();
    const bool playlist = browser.IsPlaylistActive();
    const int adding = browser.GetPartBeingAdded();
    const JuceCorvaneLib::PresetData preset = mManager.GetManagerPreset();
    const int controlled = mManager.GetControlledPart();
    const bool bothParts = preset.id.instrumentPart1 != 0 && preset.id.instrumentPart2 != 0;
    // Button 1 shows the first case that applies: part being added, controlled part of a two-part
    // preset, playlist, then the like mark. Adding part 2 to a preset with both parts gives "P2"
    // with icon 61; with one part missing the label is empty and the icon 10.
    if (adding != 0)
        SetButton(1, onlyIfChanged, bothParts ? "P" + std::to_string(adding) : std::string(), bothParts ? 61 : 10, 0, 1);
    else if (OutputHWManager::IsTwoPartPreset(preset) && controlled != 0)
        SetButton(1, onlyIfChanged, "P" + std::to_string(controlled), 42, 0, 1);
    else if (playlist)
        SetButton(1, onlyIfChanged, {}, 0, 0, 0);
    else if (browser.GetBrowsedPresetId(0).isFavorite)
        SetButton(1, onlyIfChanged, {}, 28, 0, 2);
    else
        SetButton(1, onlyIfChanged, {}, 29, 0, 1);
    if (playlist)
        SetButton(0, onlyIfChanged, {}, 0, 0, 0);
    else
        SetButton(0, onlyIfChanged, "Types", 0, 0, 1);
    // These pass false, so their LEDs are sent even on a Refresh.
    SetButton(2, false, {}, 58, 0, 1);
    SetButton(3, false, {}, 57, 0, 1);
}

void DVM3Browser::ShowFilterButtons()
{
    SetButton(0, false, {}, 2, 0, 1);
    SetButton(1, false, {}, 61, 0, 1);
    SetButton(2, false, {}, 59, 0, 1);
    SetButton(3, false, {}, 60, 0, 1);
}

void DVM3Browser::ShowPartsButtons()
{
    SetButton(0, false, {}, 2, 0, 1);
    SetButton(1, false, "P1", 39, 0, 1);
    SetButton(2, false, "P2", 39, 0, 1);
    // Shares its label with button 2 and differs by icon: button 2 edits part 2, this one opens
    // the question about removing it.
    SetButton(3, false, "P2", 10, 0, 1);
}

void DVM3Browser::ShowPartButtons(int part, bool button1Alternative, bool onlyIfChanged, int mode)
{
    if (!onlyIfChanged)
    {
        SetButton(0, false, {}, 2, 0, 1);
        SetButton(1, false, "P" + std::to_string(part), button1Alternative ? 61 : 42, 0, 1);
    }
    // The active entry gets 2 and the other 1, used both as value and as LED state: mode 0 gives
    // octave 2 and channel 1, mode 1 the reverse.
    const int octave = mode == 0 ? 2 : 1;
    const int channel = mode == 1 ? 2 : 1;
    SetButton(2, onlyIfChanged, "Oct", 0, octave, octave);
    SetButton(3, onlyIfChanged, "Chan", 0, channel, channel);
}

void DVM3Browser::ShowRemovePart2Buttons()
{
    SetButton(0, false, "No", 0, 0, 1);
    SetButton(1, false, "Yes", 0, 0, 1);
    // Blank with LED state 0, replacing what the parts layout left there; the state ignores both
    // buttons.
    SetButton(2, false, {}, 0, 0, 0);
    SetButton(3, false, {}, 0, 0, 0);
}

} // namespace Corvane::WrapperLib
