/*
 * Runs the keyboard's browsing state machine and keeps its single global colour in step with the
 * state. SetState checks a requested state, stores it and hands over to TransitionState; ExitState
 * winds down what the old state set on the keyboard manager and EnterState sets up the new one.
 * Both end in UpdateGlobalColor, which picks a colour from mState and from the colour fields that
 * the registered slots and OnControlledSlot keep current. mTargetState tells IsIdle where a
 * running transition leads, while mSavedPart and mSavedPresetPath carry what an undo needs into a
 * later state.
 */
#include "wrapperlib/src/Midi/Controllers/Dorvel3/DV3Browser.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "wrapperlib/src/Midi/Controllers/Dorvel3/DV3Format.h"
#include "wrapperlib/src/Midi/IKeyboardController.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"
#include "wrapperlib/src/Params/IParamManager.h"

#include <cstdio>
#include <filesystem>

namespace Corvane::WrapperLib
{

namespace
{
// The format must consume exactly one unsigned int. The buffer holds 15 characters and the
// terminator, enough for the six or eight digits asked for here.
std::string Hex(uint32_t value, const char* format)
{
    char text[16];
    std::snprintf(text, sizeof(text), format, static_cast<unsigned>(value));
    return text;
}
} // namespace

DV3Browser::DV3Browser(std::string name, OutputHWManager& keyboardManager)
    : MidiControllerBrowser(std::move(name), keyboardManager)
{
    // n counts parts from zero, so 0 picks the part 1 colour and any other value part 2; a preset
    // without two parts gets the default colour whatever n is.
    RegisterSlot<void(int)>("SetKeyboardSettingsSlot", [this](int n) {
        mKeyboardSettingsColour = TwoPartPreset() ? (n != 0 ? kPart2Colour : kPart1Colour) : kDefaultColour;
        UpdateGlobalColor();
    });
    // The preset is not consulted here: 0 and 1 pick the part colours, any other n the default.
    RegisterSlot<void(int)>("SetEditPresetControl", [this](int n) {
        mEditPresetColour = n == 0 ? kPart1Colour : n == 1 ? kPart2Colour : kDefaultColour;
        UpdateGlobalColor();
    });
    // Only stores the category; EnterState applies it the next time filter browsing is entered. An
    // n outside 0 to 5 is logged and the previous category stays.
    RegisterSlot<void(int)>("SetCurrentFilterCategory", [this](int n) {
        if (n >= 0 && n <= 5)
            mFilterCategory = n;
        else
            CLog::GetInstance().Log("controllers", CLog::kError,
                                    "[DV3Browser] Trying to set a filter category that does not exists. ", n);
    });
    RegisterSlot<void(int)>("SplitShortcutPressed", [this](int pressed) {
        if (mKeyboardManager.GetController() != nullptr)
            mKeyboardManager.WriteNamedParam("SplitPointMode", pressed > 0 ? 1.0f : 0.0f);
    });
    // Handles press and release alike: shortcuts go on when pressed is above zero and off
    // otherwise. A part other than 0 or 1 still switches the shortcuts but leaves the controlled
    // part alone. The LEDs come last, once mode and part are set.
    RegisterSlot<void(int, int)>("PartShortcutPressed", [this](int part, int pressed) {
        if (mKeyboardManager.GetController() == nullptr || !mKeyboardManager.IsDV3Keyboard())
            return;
        mKeyboardManager.WriteNamedParam("ControlPartShortcuts", pressed > 0 ? 1.0f : 0.0f);
        mKeyboardManager.SetPartShortcuts(pressed > 0);
        if (part == 0 || part == 1)
            mKeyboardManager.SetControlledPart(part);
        mKeyboardManager.UpdateOctaveTransposeLEDs();
    });
    RegisterSlot<void()>("EnterEditPresetState", [this] { SetState(kEditPreset, false); });
    RegisterSlot<void()>("EnterKeyboardSettingsState", [this] { SetState(kKeyboardSettings, false); });
}

DV3Browser::~DV3Browser() = default;

bool DV3Browser::TwoPartPreset() const
{
    return OutputHWManager::IsTwoPartPreset(mKeyboardManager.GetCurrentPreset());
}

// A request for the current state returns early, so no exit or entry work is repeated.
void DV3Browser::SetState(int32_t state, bool fromUndo)
{
    if (state < 0 || state >= kStateCount)
    {
        CLog::GetInstance().Log("controllers", CLog::kError, "[DV3Browser] Trying to set a state that does not exists. ",
                                state);
        return;
    }
    CLog::GetInstance().Log("controllers", CLog::kDebug, "Set state ", state);
    if (state == mState)
        return;
    const int32_t old = mState;
    // Stored before the transition, so colour updates and nested SetState calls made during it
    // already see the new state.
    mState = state;
    TransitionState(old, state, fromUndo);
}

// Returns true when the event is used up here. While kRemovePart2 waits for confirmation, encoder
// turns and the press are swallowed, and only the release of the click confirms.
bool DV3Browser::HandleEvent(const ControllerEvent& event)
{
    if (mState == kRemovePart2)
    {
        if (event.kind == ControllerEvent::kEncoderClick && !event.pressed)
        {
            // Removal comes first because entering kBrowsingPresets fetches the current preset
            // again.
            mKeyboardManager.RemoveSlotOnCurrentPreset(2);
            SetState(kBrowsingPresets, false);
            return true;
        }
        if (event.kind == ControllerEvent::kEncoderClick || event.kind == ControllerEvent::kEncoderTurn)
            return true;
    }
    // Also reached in kRemovePart2, where only encoder events are caught above. Forcing clears the
    // buttons even when no transition is running.
    if (event.kind == ControllerEvent::kSoftConnect)
    {
        ClearButtons(true);
        Display(true);
        return true;
    }
    return false;
}

// Chooses the part colour by priority: a part being added wins, then browsing of another preset,
// then the slot itself. Listeners are told slot 0 while another preset is browsed.
void DV3Browser::OnControlledSlot(int slot)
{
    const int adding = mKeyboardManager.Browser().GetPartBeingAdded();
    const bool twoParts = TwoPartPreset();
    if (adding == 1 || adding == 2)
    {
        mControlledPartColour = GetSlotColour(adding);
        UpdateGlobalColor();
        mControlledSlotChanged(slot);
    }
    else if (mKeyboardManager.IsBrowsingOtherPreset())
    {
        mControlledPartColour = kWhite;
        UpdateGlobalColor();
        mControlledSlotChanged(0);
    }
    else
    {
        if (!twoParts || slot == 0)
            mControlledPartColour = kDefaultColour;
        else if (slot == 1 || slot == 2)
            mControlledPartColour = GetSlotColour(slot);
        else
            CLog::GetInstance().Log("controllers", CLog::kError, "[DV3Browser] Slot does not exist ", slot);
        UpdateGlobalColor();
        mControlledSlotChanged(slot);
    }
    // Depends on slot and preset alone, not on a part being added, so it can differ from
    // mControlledPartColour. Slot 1 of a two-part preset is reported as the text ffff792f.
    const uint32_t reported = twoParts && slot != 0 ? (slot == 1 ? kPart1Colour : kPart2Colour) : kDefaultColour;
    mControlledSlotColorChanged(Hex(reported, "%08x"));
}

// Slots count from one here, unlike the zero-based parts of the registered slots; 0 and unknown
// numbers get the default colour.
uint32_t DV3Browser::GetSlotColour(int slot) const
{
    return slot == 1 ? kPart1Colour : slot == 2 ? kPart2Colour : kDefaultColour;
}

// The part is selected before the state changes, because entering kHotswap asks which part is
// being added.
void DV3Browser::SetPendingPart(int part)
{
    mKeyboardManager.SelectControlledPart(part);
    if (part > 0)
        SetState(kHotswap, false);
}

// A transition that is already heading back to kBrowsingPresets counts as idle.
bool DV3Browser::IsIdle() const
{
    return !IsInTransition() || mTargetState == kBrowsingPresets;
}

// Message id 0 carries the global colour, so button indexes 0 to 7 are sent as ids 1 to 8. Without
// force, nothing is sent outside a transition.
void DV3Browser::ClearButtons(bool force)
{
    if (!force && !IsInTransition())
        return;
    for (int index = 0; index < kButtonCount; ++index)
        sysexOutput(DV3Format::TypedMessage(static_cast<uint16_t>(index + 1)).SetField(0, DV3Format::FieldValue::Byte(0)).Build());
}

// newState and fromUndo decide what survives the exit. Filter browsing and hotswap can lead into
// each other while a part is being added, so moves between them keep the controlled part.
void DV3Browser::ExitState(int32_t oldState, int32_t newState, bool fromUndo)
{
    mTargetState = newState;
    switch (oldState)
    {
    case kBrowsingFilters:
    {
        mKeyboardManager.SetFilterBrowsing(false);
        if (mKeyboardManager.Browser().GetPartBeingAdded() != 0)
        {
            if (newState == kHotswap)
                break;
            mKeyboardManager.ClearControlledPart();
        }
        // Only a forward return to the presets selects the first result; an undo makes no
        // selection.
        if (newState == kBrowsingPresets && !fromUndo)
            mKeyboardManager.Browser().SelectFirstResult();
        break;
    }
    case kHotswap:
        if (newState == kBrowsingFilters)
            break;
        // Read before ClearControlledPart below, so that undoing out of kRemovePart2 can select
        // the same part again.
        if (newState == kRemovePart2)
            mSavedPart = mKeyboardManager.Browser().GetPartBeingAdded();
        mKeyboardManager.ClearControlledPart();
        if (fromUndo && !mSavedPresetPath.empty() && newState != kRemovePart2)
        {
            // Brings back the preset saved on entering hotswap. Clearing the path afterwards keeps
            // a later undo from loading it twice.
            mKeyboardManager.Browser().LoadPresetFromPath(true, 0, mSavedPresetPath, 3, true);
            mSavedPresetPath.clear();
        }
        break;
    case kRemovePart2:
        if (fromUndo)
        {
            mKeyboardManager.SelectControlledPart(mSavedPart);
            // If the undo already targets kHotswap, SetState finds mState equal and returns at
            // once.
            if (mSavedPart > 0)
                SetState(kHotswap, false);
        }
        break;
    case kKeyboardSettings:
        mKeyboardManager.Browser().SetKeyboardSettingsMode(false);
        break;
    case kEditPreset:
        mKeyboardManager.Browser().SetEditPresetMode(false);
        break;
    default:
        break;
    }
    UpdateGlobalColor();
}

void DV3Browser::EnterState(int32_t newState)
{
    switch (newState)
    {
    case kBrowsingPresets:
    {
        IKeyboardController* controller = mKeyboardManager.GetController();
        // The snapshot needs both a controller and its preset manager; lacking either, the preset
        // is still announced below.
        if (controller != nullptr && controller->GetKeyboardParams().GetPresetManager() != nullptr)
            mKeyboardManager.TakeModifiedSnapshot();
        const JuceCorvaneLib::PresetData current = mKeyboardManager.GetCurrentPreset();
        mKeyboardManager.OnPresetChanged(current, false, false);
        break;
    }
    case kBrowsingFilters:
        // The flag brackets the two calls below, so it is set while they run and cleared
        // afterwards.
        mKeyboardManager.SetRestoreFilterPending(true);
        mKeyboardManager.SetFilterBrowsing(true);
        mKeyboardManager.SetFilterCategory(mFilterCategory);
        mKeyboardManager.SetRestoreFilterPending(false);
        break;
    case kHotswap:
    {
        IKeyboardController* controller = mKeyboardManager.GetController();
        JuceCorvaneLib::IPresetManager* presets =
            controller != nullptr ? controller->GetKeyboardParams().GetPresetManager() : nullptr;
        // Gives an undo something to return to while a part is being added; the path is taken over
        // only when saving succeeds.
        if (mKeyboardManager.Browser().GetPartBeingAdded() != 0 && presets != nullptr)
        {
            std::filesystem::path saved;
            if (presets->SaveParametersToPresetFile(saved))
                mSavedPresetPath = saved.string();
        }
        break;
    }
    case kKeyboardSettings:
        mKeyboardManager.Browser().SetKeyboardSettingsMode(true);
        break;
    case kEditPreset:
        mKeyboardManager.Browser().SetEditPresetMode(true);
        break;
    default:
        break;
    }
    // kStateCount is not a valid state, so here it means that no target is set.
    mTargetState = kStateCount;
    UpdateGlobalColor();
}

// Ignores its argument and asks the manager for the current preset. A two-part preset goes back to
// the part 1 colour, replacing an earlier choice of part 2.
void DV3Browser::RefreshPartColour(const JuceCorvaneLib::PresetData&)
{
    mKeyboardSettingsColour = TwoPartPreset() ? kPart1Colour : kDefaultColour;
    UpdateGlobalColor();
}

void DV3Browser::UpdateGlobalColor()
{
    // Stays in force for browsing presets, hotswap and part removal; the other three states
    // override it below.
    uint32_t colour = mControlledPartColour;
    if (mState == kBrowsingFilters)
    {
        const int adding = mKeyboardManager.Browser().GetPartBeingAdded();
        colour = adding == 1 ? kPart1Colour : adding == 2 ? kPart2Colour : kDefaultColour;
    }
    else if (mState == kKeyboardSettings)
        colour = mKeyboardSettingsColour;
    else if (mState == kEditPreset)
        colour = mEditPresetColour;
    if (colour == mLastGlobalColour)
        return;
    mLastGlobalColour = colour;
    // The mask drops the top byte, so part 1 is logged as FF792F.
    CLog::GetInstance().Log("controllers", CLog::kDebug, "Set global color: ", Hex(colour & 0xFFFFFFu, "%06X"));
    sysexOutput(DV3Format::TypedMessage(0).SetField(0, DV3Format::FieldValue::Colour(colour)).Build());
}

} // namespace Corvane::WrapperLib
