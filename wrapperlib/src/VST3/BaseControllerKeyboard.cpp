// The controller's side of the controller keyboards: the keyboard manager's life and the
// operations it and the smaller keyboard's browser ask of the controller.
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ControllerConstants.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "wrapperlib/src/Params/EditOrigin.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::WrapperLib
{

namespace
{
// Carries out what a hardware keyboard asks for: browsing and loading presets and filters,
// stepping part settings, and choosing the controlled part. Requests arrive as relative steps or
// as press and release, act on the browser controller, the preset manager or a parameter, and the
// result goes back to the keyboard's display, in places also as speech. Much of the work depends
// on members that may be absent, the output manager, mapping manager and preset manager, so the
// methods test for them and do less or nothing without them. The filter, preset and like buttons
// share one long-press timer, and a flag tells the preset release that its press has already been
// used.
constexpr float kRelativeStep = 0.007874016f; // 1 / 127

// Turns a missing browser into an exception, so that callers can chain a call on the reference.
// GetKeyboardBrowser returns null while there is no browser controller.
IKeyboardBrowser& RequireBrowser(IKeyboardBrowser* browser)
{
    if (browser == nullptr)
        throw std::runtime_error(JuceCorvaneLib::kNoBrowserControllerText);
    return *browser;
}
} // namespace

void BaseController::SetPresetBrowserMode(int mode)
{
    if (mPresetManager != nullptr)
        RequireBrowserController().SetLockState(mode);
    const std::optional<ParamId> lock = GetHelperParamId(kHelperMidiControllerLock, 0);
    // Mode 2 sets the lock parameter to 1 and modes 0 and 1 clear it; any other mode reaches the
    // browser but leaves the parameter as it was.
    if (lock && (mode == 0 || mode == 1 || mode == 2))
        SetParam(OriginCode(EditOrigin::kEdit), *lock, mode == 2 ? 1.0f : 0.0f);
}

// Unpacks a bit mask into the browser's options: 0x12, for example, turns on presetsInTree and
// backEntry and turns the others off. Each call overwrites every option listed here, so the caller
// has to pass the complete mask and not just the bits that changed.
void BaseController::ApplyKeyboardBrowseOptions(uint32_t settings)
{
    JuceCorvaneLib::PresetBrowserController& browser = RequireBrowserController();
    const auto bit = [settings](uint32_t mask) { return (settings & mask) != 0; };
    JuceCorvaneLib::PresetBrowserController::BrowseOptions& options = browser.browseOptions;
    options.presetsInTree = bit(0x2);
    options.subtypeSelectsType = bit(0x8);
    options.backEntry = bit(0x10);
    options.firstResultOnPress = bit(0x20);
    options.option40 = bit(0x40);
    options.stayAtStart = bit(0x100);
    options.infoComponent = bit(0x200);
    // Bit 0x80 goes to the subtypes and not into the options. It is passed together with
    // stayAtStart, which therefore has to be assigned first.
    browser.subtypes.SetShowAll(bit(0x80), options.stayAtStart);
    if (options.presetsInTree)
        mPresetManager->SetReservedInternalParam11(browser.keyboardFlags[kFlagShift] ? 0.0f : 1.0f);
}

void BaseController::CreateOutputHWManager()
{
    // A previous manager has to be taken off the undo history and unbound from the keyboard output
    // before it is replaced, since both were given its raw pointer.
    ReleaseOutputHWManager();
    mOutputHWManager = std::make_unique<OutputHWManager>(this);
    mKeyboardOutput.Bind(mOutputHWManager.get());
    // Called once by hand so that the new manager starts from the present undo state; later
    // changes reach it as a listener.
    mOutputHWManager->OnUndoHistoryChanged();
    if (IUndoHistory* undo = GetUndoHistory())
        undo->AddListener(mOutputHWManager.get());
}

void BaseController::ReleaseOutputHWManager()
{
    if (!mOutputHWManager)
        return;
    // The listener and the binding go before the object is destroyed, otherwise both would be left
    // with a dangling pointer. A second call finds no manager and returns early.
    if (IUndoHistory* undo = GetUndoHistory())
        undo->RemoveListener(mOutputHWManager.get());
    mKeyboardOutput.Bind(nullptr);
    mOutputHWManager.reset();
}

IKeyboardBrowser* BaseController::GetKeyboardBrowser()
{
    // The browser controller comes and goes with the preset manager: the adapter follows it.
    if (mBrowserController == nullptr)
        return nullptr;
    // Bound anew on every call, so callers should fetch the adapter when they need it and not keep
    // the pointer. It points to a member and must not be deleted.
    mKeyboardBrowser.Bind(*mBrowserController);
    return &mKeyboardBrowser;
}

void BaseController::SendQuitToKeyboard()
{
    if (mOutputHWManager && mOutputMidiManager && mOutputMidiManager->GetCurrentControllerName() == "Vintry 3")
        mOutputHWManager->SendDisplayText("_Q", true);
}

void BaseController::ApplyRelativeChange(ParamId id, int steps, float fraction)
{
    if (id == kInvalidParamId)
        return;
    // One step is 1/127 of the range, and the fraction adds part of a step: 0 steps with a
    // fraction of 0.5 move the value by about 0.004.
    float delta = (static_cast<float>(steps) + fraction) * kRelativeStep;
    // A list moves by at least one item in the direction of the steps; without steps the
    // change is stepless.
    if (const std::size_t items = GetParamDescriptor(id).GetItemList().texts.size(); items > 0 && steps != 0)
    {
        // With 5 items an item is 0.2 wide, so a single step of 0.008 is raised to 0.2 and -3
        // steps become -0.2. With 200 items the step is already wider than an item and stays as it
        // is.
        const float item = 1.0f / static_cast<float>(items);
        delta = steps > 0 ? std::max(delta, item) : std::min(delta, -item);
    }
    SetParam(OriginCode(EditOrigin::kEdit), id, std::clamp(GetParamValue(id) + delta, 0.0f, 1.0f));
}

void BaseController::ShowBrowserList()
{
    // A showing browser view follows the browser by itself; a hidden one catches up at once.
    JuceCorvaneLib::PresetBrowserController& browser = RequireBrowserController();
    JuceCorvaneLib::IPresetBrowserView* view = browser.GetBrowserView();
    if (view == nullptr)
        return;
    const auto* component = dynamic_cast<const juce::Component*>(view);
    // A view that is not a JUCE component cannot be asked whether it is showing, so it is treated
    // like a hidden one and refreshed.
    if (component == nullptr || !component->isShowing())
        browser.RefreshResults(true, false);
}

void BaseController::BrowsePreset(RelativeStep step)
{
    if (mPresetManager == nullptr)
        return;
    JuceCorvaneLib::PresetBrowserController& browser = PrepareBrowser();
    // Tested after PrepareBrowser, so a zero step still prepares the browser but neither moves the
    // focus nor loads anything.
    if (step.mValue == 0 && step.mOffset == 0.0f)
        return;
    // Moves the focus and returns the preset it lands on. In a live playlist that row is loaded
    // without speech; elsewhere it needs a name and a non-zero instrument to be loaded and spoken.
    const JuceCorvaneLib::PresetDataId selected = browser.StepFocusedPreset(step.mValue, step.mOffset);
    if (browser.IsLivePlaylistActive())
        browser.LoadFocusedPreset();
    else if (!selected.name.empty() && selected.instrumentId != 0)
    {
        browser.LoadFocusedPreset();
        static constexpr const char* kPrefix = "Browsing presets, ";
        std::string text;
        // The prefix is spoken only when it differs from the last one announced. The first step
        // says "Browsing presets, " and the name, and further steps say the name alone until
        // something else changes the stored prefix.
        if (std::string& last = browser.LastAnnouncedPrefix(); last != kPrefix)
        {
            last = kPrefix;
            text = kPrefix;
        }
        SpeakText(text + selected.name);
    }
    ShowBrowserList();
}

void BaseController::BrowseFilter(int steps, float fraction, bool fromHardware)
{
    // Unlike BrowsePreset, a zero step returns before the browser is prepared.
    if (mPresetManager == nullptr || (steps == 0 && fraction == 0.0f))
        return;
    mPresetManager->ReportEvent("HW", "Browse Filter", {});
    PrepareBrowser();
    const FilterInfo entry = RequireBrowser(GetKeyboardBrowser()).BrowseStep(steps, fraction, fromHardware);
    ShowBrowserList();
    if (mOutputHWManager)
        mOutputHWManager->ShowBrowseItem(entry);
}

void BaseController::ValidateFilter(bool pressed)
{
    if (mPresetManager == nullptr)
        return;
    JuceCorvaneLib::PresetBrowserController& browser = PrepareBrowser();
    // The press only starts the timer, set to 1000 ms; the filter is applied on release, however
    // long the button was held.
    if (pressed)
    {
        mMessageListener->startTimer(BaseControllerMessageListener::kLongPressTimer, 1000);
        return;
    }
    mMessageListener->stopTimer(BaseControllerMessageListener::kLongPressTimer);
    mPresetManager->ReportEvent("HW", "Validate Filter", {});
    const FilterInfo entry = RequireBrowser(GetKeyboardBrowser()).ApplyBrowsedFilter();
    browser.AnnounceBrowsing({entry.name, entry.category, entry.third, entry.current != 0});
    if (mOutputHWManager)
        mOutputHWManager->ShowBrowseItem(entry);
}

void BaseController::ValidatePreset(bool pressed)
{
    if (mPresetManager == nullptr)
        return;
    JuceCorvaneLib::PresetBrowserController& browser = PrepareBrowser();
    // Stored on press and on release, before the early return, so the flag mirrors the button in
    // both cases.
    browser.keyboardFlags[kFlagValidate] = pressed;
    if (pressed)
    {
        mMessageListener->startTimer(BaseControllerMessageListener::kLongPressTimer, 1000);
        return;
    }
    mMessageListener->stopTimer(BaseControllerMessageListener::kLongPressTimer);
    // Set when the current press has already had its effect. This release then skips the load and
    // clears the flag, so that the next press works normally.
    if (mValidateLongPressConsumed)
    {
        // The long press loaded the selection already.
        mValidateLongPressConsumed = false;
    }
    else
    {
        mPresetManager->ReportEvent("HW", "Validate Preset", {});
        const int tab = browser.GetCurrentPartTab();
        // Taken before loading, so the comparison and the spoken name refer to the preset that was
        // focused at release.
        const JuceCorvaneLib::PresetDataId selected = browser.GetFocusedPresetId();
        // When the part tab already holds the selection, the keyboard is told so and nothing is
        // reloaded. A keyboard for which IsDV3Keyboard is true skips this test and loads.
        if (mOutputHWManager && !mOutputHWManager->IsDV3Keyboard() &&
            IsPartAlreadyLoaded(selected, mPresetManager->GetCurrentSlotParts(), tab))
            mOutputHWManager->OnPartAlreadyLoaded();
        else
            browser.LoadFocusedPreset();
        SpeakText("Load " + selected.name);
    }
    // Reached on every release, including one whose long press was consumed.
    if (browser.IsLivePlaylistActive())
        browser.LoadFocusedPreset();
}

// Compares the selection with the part that the tab stands for: tab 1 is parts[0] and tab 2 is
// parts[1]. Any other tab, or a tab beyond the loaded parts, counts as not loaded.
bool BaseController::IsPartAlreadyLoaded(const JuceCorvaneLib::PresetDataId& selected,
                                         const std::vector<JuceCorvaneLib::PresetDataId>& parts, int tab)
{
    if ((tab != 1 && tab != 2) || parts.size() < static_cast<std::size_t>(tab))
        return false;
    const JuceCorvaneLib::PresetDataId& part = parts[static_cast<std::size_t>(tab - 1)];
    int32_t instrument = selected.instrumentId;
    // A multi's own id would not match a part's instrument, so the id of its second part is used,
    // or that of its first part when the second is 0.
    if (instrument == JuceCorvaneLib::kHostMultiInstrumentId)
        instrument = selected.instrumentPart2 != 0 ? selected.instrumentPart2 : selected.instrumentPart1;
    return selected.name == part.name && selected.pack == part.pack && instrument == part.instrumentId;
}

void BaseController::StepPartPitch(int part, int delta, bool transpose)
{
    // Set before the parameter moves, so that code running during the change already sees hardware
    // as its source.
    if (mMappingMgr)
        mMappingMgr->SetChangedByHardware(true);
    // Any part other than 1 is taken as part 2 here, whereas StepPartMidiChannel rejects it.
    const char* name = transpose ? (part == 1 ? "Slot1_Transpose" : "Slot2_Transpose")
                                 : (part == 1 ? "Slot1_TransposeOctave" : "Slot2_TransposeOctave");
    const std::optional<ParamId> id = ParameterDescriptors::GetSlotParamIdFromName(mSlots[0].mInstrumentId, 0, name);
    if (!id)
        return;
    StepParamByRelativeValue(*id, {delta, 0.0f});
    const std::vector<std::string>& items = GetParamDescriptor(*id).GetItemList().texts;
    // Read after the step, so the display and the speech give the new value. A parameter without
    // items yields an empty text.
    const std::string item = items.empty() ? std::string() : items[static_cast<std::size_t>(ItemIndexOfParam(*id))];
    if (mOutputHWManager)
        mOutputHWManager->ShowOctaveOrTranspose(part, item, transpose, delta);
    SpeakText(std::string(transpose ? "Transpose" : "Octave") + " Part " + std::to_string(part) + " " + item);
}

namespace
{
// Moves a list parameter of the main slot by whole items, clamped to its first and last item;
// the new item index, none when the instrument lacks the parameter or it has no items.
std::optional<int> StepItem(BaseController& controller, uint32_t instrument, const char* name, int delta)
{
    const std::optional<ParamId> id = ParameterDescriptors::GetSlotParamIdFromName(instrument, 0, name);
    if (!id)
        return std::nullopt;
    const std::size_t items = controller.GetParamDescriptor(*id).GetItemList().texts.size();
    // Without this return the last index would be -1, and std::clamp must not be given an upper
    // bound below its lower one.
    if (items == 0)
        return std::nullopt;
    const int last = static_cast<int>(items) - 1;
    // With 16 items, index 14 and a delta of 3 give 15. At the end of the list the same value is
    // written again and its index returned, so callers still refresh the display.
    const int next = std::clamp(controller.ItemIndexOfParam(*id) + delta, 0, last);
    controller.SetParam(OriginCode(EditOrigin::kEdit), *id, ValueFromItemIndex(next, items));
    return next;
}
} // namespace

void BaseController::StepPartMidiChannel(int part, int delta)
{
    if (part != 1 && part != 2)
        return;
    if (mMappingMgr)
        mMappingMgr->SetChangedByHardware(true);
    const char* name = part == 1 ? "Slot1_MidiChannel" : "Slot2_MidiChannel";
    const std::optional<int> item = StepItem(*this, mSlots[0].mInstrumentId, name, delta);
    // Tests whether there is an index, not its value: item 0 is a valid result and is shown.
    if (!item || !mOutputHWManager)
        return;
    // Can be dereferenced without a test, because StepItem has just found the same name for the
    // same instrument.
    const std::optional<ParamId> id = ParameterDescriptors::GetSlotParamIdFromName(mSlots[0].mInstrumentId, 0, name);
    const std::vector<std::string>& items = GetParamDescriptor(*id).GetItemList().texts;
    mOutputHWManager->ShowPartChannelText(
        part, static_cast<std::size_t>(*item) < items.size() ? items[static_cast<std::size_t>(*item)] : std::to_string(*item));
}

void BaseController::StepPartKeyRange(int delta)
{
    if (!mOutputHWManager)
        return;
    if (mMappingMgr)
        mMappingMgr->SetChangedByHardware(true);
    // The order has to match the edge numbers of the output manager: 0 and 1 are the low and high
    // note of part 1, 2 and 3 those of part 2.
    static constexpr const char* kEdges[] = {"Slot1_LowNote", "Slot1_HighNote", "Slot2_LowNote", "Slot2_HighNote"};
    const int edge = mOutputHWManager->GetPartRangeEdge();
    if (edge < 0 || edge > 3)
        return;
    if (StepItem(*this, mSlots[0].mInstrumentId, kEdges[edge], delta))
        mOutputHWManager->ShowPartRangesScreen();
}

void BaseController::ChangePartMidiChannel(int part, int steps) { StepPartMidiChannel(part, steps); }

void BaseController::ChangePartOctave(int part, int steps, bool transpose) { StepPartPitch(part, steps, transpose); }

void BaseController::ChangePartRange(int steps) { StepPartKeyRange(steps); }

// Moves the controlled slot on by one. A preset with two parts is switched through the tab
// parameter, any other through the mapping manager directly, but the tab parameter must exist in
// both cases.
void BaseController::CycleControllerTab()
{
    const std::optional<ParamId> tab = GetHelperParamId(kHelperMapControllerTab, 0);
    if (mPresetManager == nullptr || !tab)
        return;
    const int current = mMappingMgr ? static_cast<int>(mMappingMgr->mCurrentSlot) : 0;
    int next = 1;
    const std::vector<JuceCorvaneLib::PresetDataId>& parts = mPresetManager->GetCurrentSlotParts();
    if (parts.empty() || parts.front().instrumentId != 0)
    {
        // Runs through 0, 1, 2 and back to 0. When the first part has instrument 0 this is skipped
        // and the next slot is 1.
        next = (current + 1) % 3;
    }
    // The keyboard's browser follows through OnControlledPartChanged once the slot has changed.
    if (OutputHWManager::IsTwoPartPreset(mPresetManager->GetCurrentPresetData()))
        SetParam(OriginCode(EditOrigin::kEdit), *tab, static_cast<float>(next) * 0.33333334f);
    else if (mMappingMgr)
        mMappingMgr->ProcessHwEventToSelectSlot(static_cast<uint32_t>(next), next);
}

void BaseController::OnControlledPartChanged()
{
    if (!mOutputHWManager || CurrentControllerName() != kDorvelVevivudidMk3Name)
    {
        return;
    }
    DVM3Browser& browser = mOutputHWManager->GetBrowser();
    // While a part is being added or replaced the browser keeps its state, so a slot change does
    // not interrupt that.
    if (browser.GetState().GetId() == DVM3Browser::kAddingOrReplacingPart)
    {
        return;
    }
    const uint32_t part = mMappingMgr ? mMappingMgr->mCurrentSlot : 0;
    if (part != 0)
    {
        browser.GoToControllingPart();
    }
    else
    {
        browser.GoToBrowsingPresets();
    }
}

void BaseController::RestoreControllerTab()
{
    if (mMappingMgr == nullptr)
        return;
    // Copied before the parameter is written, so that the write and OnSlotSelected below use the
    // same slot.
    const uint32_t slot = mMappingMgr->mCurrentSlot;
    if (const std::optional<ParamId> tab = GetHelperParamId(kHelperMapControllerTab, 0))
        SetParam(OriginCode(EditOrigin::kEdit), *tab, static_cast<float>(slot) * 0.5f);
    OnControlledPartChanged();
    if (mPresetManager != nullptr && mBrowserController != nullptr &&
        OutputHWManager::IsTwoPartPreset(mPresetManager->GetCurrentPresetData()))
        mBrowserController->OnSlotSelected(slot);
}

void BaseController::ToggleBrowsedPresetLike(bool startLongPressTimer)
{
    JuceCorvaneLib::PresetBrowserController& browser = RequireBrowserController();
    // Copied before the toggle, so the popup or the preset screen names the preset whose state was
    // switched.
    JuceCorvaneLib::PresetDataId browsed = browser.GetFocusedPresetId();
    // The browsed preset is the browser's focused row.
    const bool liked = browser.ToggleFavoriteOfCurrentRow();
    if (!mOutputHWManager || !mOutputHWManager->ShowLiked(liked, browsed))
    {
        // No popup: the keyboard's preset screen shows the new state at once.
        browsed.isFavorite = liked;
        browser.ShowPresetOnKeyboard(browsed);
    }
    if (startLongPressTimer)
    {
        mMessageListener->startTimer(BaseControllerMessageListener::kLongPressTimer, 1000);
        // Makes the next release in ValidatePreset count as used, so it clears this flag instead
        // of loading the focused preset as a short press would.
        mValidateLongPressConsumed = true;
    }
}

void BaseController::SelectSlotFromHardware(int slot)
{
    if (mMappingMgr)
        mMappingMgr->ProcessHwEventToSelectSlot(static_cast<uint32_t>(slot), slot);
}

std::optional<ParamId> BaseController::GetMappedParam(ParamId control)
{
    int32_t target = kInvalidParamId;
    // The target counts only if the lookup succeeds and fills in a valid id; otherwise the result
    // is empty, as it is without a mapping manager.
    if (mMappingMgr && mMappingMgr->GetSingleMappedTarget(control, target) && target != kInvalidParamId)
        return target;
    return std::nullopt;
}

std::string BaseController::GetMappingDisplayName(ParamId control, bool twoPartPreset)
{
    return mMappingMgr ? mMappingMgr->GetParamDisplayName(control, twoPartPreset) : std::string();
}

} // namespace Corvane::WrapperLib
