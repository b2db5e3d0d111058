// Events that reach the controller as changes of slot 0's reserved parameters: keys of the
// on-screen keyboard, MIDI learn, the controller selection, the buttons and encoders of the
// controller keyboards and the settings the host or the editor push.

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "wrapperlib/src/GUI/DevazViewComp.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "jucecorvanelib/src/Utils/PostWhileAlive.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ControllerDiagnostics.h"
#include "wrapperlib/src/VST3/ControllerConstants.h"
#include "wrapperlib/src/Params/HostDetection.h"
#include "wrapperlib/src/VST3/ControllerMidiAssignment.h"
#include "wrapperlib/src/VST3/SpeechOutput.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <regex>

namespace Corvane::WrapperLib
{

namespace
{
// Resting position of a relative encoder, 64 on the 0 to 127 scale. SelectPresetTimeout ignores
// this value and writes it back after each step.
constexpr float kEncoderCentre = 64.0f / 127.0f;

// Bit of a controller definition's flags that turns on the id swap in FixBrowsingControl; without
// it every id passes through unchanged.
constexpr uint32_t kFlagFixBrowsingParams = 0x4;
// Origin put on the changes this code makes itself. Handlers compare against it to tell their own
// writes from those of the host or a keyboard.
constexpr int32_t kOwnOrigin = OriginCode(EditOrigin::kEdit);

// A parameter that slot 0 does not declare comes as an empty optional and matches no id, so
// callers need no separate check.
bool Is(const std::optional<ParamId>& reserved, ParamId id) noexcept
{
    return reserved && *reserved == id;
}

// The range is half open: with first 200 and count 3, the ids 200, 201 and 202 match and 203 does
// not.
bool InFamily(const std::optional<ParamId>& first, ParamId id, ParamId count) noexcept
{
    return first && id >= *first && id < *first + count;
}
} // namespace

// Converts the value stored in the parameter, not the one carried by a notification, so the
// parameter must already hold the new value when a handler calls this.
int BaseController::ItemIndexOfParam(ParamId id)
{
    return static_cast<int>(ItemIndexFromValue(GetParamValue(id), GetParamDescriptor(id).GetItemList().texts.size()));
}

uint32_t BaseController::CurrentControllerFlags() const
{
    // Zero makes each caller's bit test fail, so without MIDI output the controller counts as
    // having no special abilities.
    if (!mOutputMidiManager)
        return 0;
    return mOutputMidiManager->GetControllerByName(mOutputMidiManager->GetCurrentControllerName()).mFlags;
}

// Handlers that act on the browser's content go through here, so that a button pressed early waits
// for the population to end instead of working on a partial list.
JuceCorvaneLib::PresetBrowserController& BaseController::PrepareBrowser()
{
    JuceCorvaneLib::PresetBrowserController& browser = RequireBrowserController();
    browser.WaitForPopulation();
    return browser;
}

// True while the toolbar popup is open, and for any origin other than host, MIDI controller and
// macro. The second rule also stops loops: values a handler writes back with kOwnOrigin, such as
// the encoder centre, do not trigger the handler again.
bool BaseController::ShouldIgnoreBrowserEvent(int32_t origin)
{
    if (mPresetManager != nullptr && RequireBrowserController().IsToolbarPopupShowing())
        return true;
    return !IsAnyOrigin(origin, {EditOrigin::kHost, EditOrigin::kMidiController, EditOrigin::kMacro});
}

void BaseController::SendHardwareMessage(const std::string& text)
{
    if (mOutputHWManager)
        mOutputHWManager->SendDisplayText(text, true);
}

// The log line is written only for text that is really spoken; with accessibility speech off,
// nothing is logged either.
void BaseController::SpeakText(const std::string& text)
{
    if (!IsAccessibilitySpeechEnabled())
        return;
    mSpeech->Speak(text);
    CLog::GetInstance().Log("accessibility", CLog::kDebug, "Speak: ", text);
}

// Null brings back the system output, so mSpeech never becomes null through this call. The pointer
// is not owned: the object passed in must live until another output is set.
void BaseController::SetSpeechOutput(ISpeechOutput* output) noexcept
{
    mSpeech = output != nullptr ? output : &GetSystemSpeechOutput();
}

IKeyboardAnnouncer* BaseController::GetKeyboardAnnouncer()
{
    // Also without an editor: the announcements reach the screen reader with the window closed.
    return &mEditorAnnouncer;
}

// The text is dropped when there is no main UI builder or its shared data holds no message area.
void BaseController::EditorAnnouncer::ShowMessage(const std::string& text)
{
    if (DevazUIBuilder* builder = mController.GetMainUIBuilder())
        if (JuceCorvaneLib::DeclarativeUI::IMessageArea* area = FindMessageArea(builder->GetShared()))
            area->SetMessageText(text);
}

// Answers whether a stored MPE setting changed, not whether the id is an MPE parameter. For an MPE
// parameter whose value stays the same the answer is false, and CommonTail goes on with its later
// checks.
bool BaseController::UpdateMpeSettings(ParamId id)
{
    // Compares and stores in one step; the result becomes the answer of UpdateMpeSettings.
    const auto update = [](auto& stored, auto value) {
        if (stored == value)
            return false;
        stored = value;
        return true;
    };
    if (Is(GetHelperParamId(kHelperMpeEnabled, 0), id))
        return update(mMpe.mEnabled, GetParamValue(id) >= 0.5f);
    // The parameter works as a switch between two channel indexes: above 0.5 gives 15, anything
    // else gives 0.
    if (Is(GetHelperParamId(kHelperMpeGlobalChannel, 0), id))
        return update(mMpe.mGlobalChannel, GetParamValue(id) > 0.5f ? 15 : 0);
    // The product is truncated and then clamped: 0.62 gives 74.4 and so controller 74, while 1.0
    // gives 120, which the clamp brings back to 119.
    if (Is(GetHelperParamId(kHelperMpeSlideCc, 0), id))
        return update(mMpe.mSlideController, std::clamp(static_cast<int32_t>(GetParamValue(id) * 120.0f), 0, 119));
    // Adding 1 after the clamp keeps the count between 1 and 15: 0.0 gives 1, 0.5 gives 7.5, then
    // 7, then 8, and 1.0 gives 15, clamped to 14, then 15.
    if (Is(GetHelperParamId(kHelperMpeNoteChannelsNb, 0), id))
        return update(mMpe.mNoteChannels, std::clamp(static_cast<int32_t>(GetParamValue(id) * 15.0f), 0, 14) + 1);
    return false;
}

// Writes one key of the on-screen keyboard as a complete edit. A press is written even if the key
// is down already; a release of a key that is up is dropped unless force is set.
void BaseController::PressKeyboardNote(int note, bool on, bool force)
{
    const std::optional<ParamId> first = GetHelperParamId(kHelperKeyboardNote1, 0);
    // Notes outside 0 to 127 would address ids beyond the 128 keyboard parameters, so they are
    // refused before the id is computed.
    if (!first || note < 0 || note > 127)
        return;
    const ParamId key = *first + static_cast<ParamId>(note);
    const ParamValue& current = GetParam(key).GetParamValue();
    // A value that is not a float does not count as up, so the release is written in that case.
    if (current.IsFloat() && current.GetFloat() == 0.0f && !on && !force)
        return; // the key is up already
    // The write sits between BeginEdit and EndEdit, so each press or release is a closed edit of
    // its own.
    BeginEdit(kOwnOrigin, key);
    SetParam(kOwnOrigin, key, on ? 0.787402f : 0.0f);
    EndEdit(kOwnOrigin, key);
}

// Switches the matching transfer parameter of each part whose select button is held. The new state
// comes from the target's own value, so the value of the edit plays no role.
void BaseController::TransferEditToParts(ParamId id, float /*value*/)
{
    if (!mMappingMgr)
        return;
    const ParamDescriptor& edited = GetParamDescriptor(id);
    const bool part1 = mMappingMgr->IsSlotSelectHeld(1);
    const bool part2 = mMappingMgr->IsSlotSelectHeld(2);
    bool transferred = false;
    float shown = 0.0f;
    for (uint32_t part = 1; part <= 2; ++part)
    {
        if (!mMappingMgr->IsSlotSelectHeld(part))
            continue;
        // The target is found by name: for part 2 and an edited parameter named Cutoff, the lookup
        // is for SlotTransfer2_Cutoff of the instrument in slot 0.
        const std::optional<ParamId> target = ParameterDescriptors::GetSlotParamIdFromName(
            mSlots[0].mInstrumentId, 0, "SlotTransfer" + std::to_string(part) + "_" + edited.mName);
        // A part with no such parameter, or whose target AddTransferredParam declines, is left as
        // it is, and the loop goes on with the other part.
        if (!target || !mMappingMgr->AddTransferredParam(static_cast<int32_t>(*target)))
            continue;
        mMappingMgr->SetChangedByHardware(true);
        // Inverts the on/off value: a target at 0 goes to 1 and is reported as On, a target at 1
        // goes to 0 and is reported as Off.
        shown = 1.0f - GetParamValue(*target);
        SetParam(kOwnOrigin, *target, shown);
        transferred = true;
    }
    // Without this return the display and the speech would report a switch that did not happen.
    if (!transferred)
        return;
    // Only exactly 1 reads as On. The variable holds the value written last, so after both parts
    // were switched it is that of part 2.
    const std::string text = shown != 1.0f ? "Off" : "On";
    const std::string prefix = part1 && part2 ? "Part 1 & 2 : " : part1 ? "Part 1 " : part2 ? "Part 2 " : "";
    SendHardwareMessage(edited.mDisplayName + ":\n" + prefix + text);
    SpeakText(edited.mDisplayName + prefix + text);
}

// Moves the controller parameter to the list item with the given name, then tells the browser. The
// comparison ignores case.
void BaseController::SelectMidiControllerItem(const std::string& name)
{
    if (const std::optional<ParamId> controller = GetReservedInternalParamId(kReservedMidiController, 0))
    {
        // Written before the search, so the parameter stays at 0 when no item matches.
        SetParam(kOwnOrigin, *controller, 0.0f);
        // Static, so the expression is compiled once. It needs a space on both sides of the two
        // digits, so a number at the very end of a name is kept.
        static const std::regex kNumbered("( [1-9][1-9] )");
        const auto upper = [](std::string text) {
            // The lambda takes an unsigned char because std::toupper is undefined for negative
            // values, which a plain char can have for non-ASCII bytes.
            std::transform(text.begin(), text.end(), text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            return text;
        };
        const std::string wanted = upper(std::regex_replace(name, kNumbered, ""));
        const std::vector<std::string>& items = GetParamDescriptor(*controller).GetItemList().texts;
        for (std::size_t index = 0; index < items.size(); ++index)
            if (upper(items[index]) == wanted)
            {
                // The first match wins; later items with the same name in another case are not
                // reached.
                SetParam(kOwnOrigin, *controller, ValueFromItemIndex(static_cast<int64_t>(index), items.size()));
                break;
            }
    }
    // Runs whether or not an item matched, with the name as it was passed in.
    if (mPresetManager != nullptr)
        RequireBrowserController().OnControllerChanged(name);
}

// Shows and announces the entry the keyboard browser stands on. Callers must be sure a keyboard
// browser exists, since its absence throws.
void BaseController::RefreshKeyboardList()
{
    IKeyboardBrowser* browser = GetKeyboardBrowser();
    if (browser == nullptr)
        throw std::runtime_error(JuceCorvaneLib::kNoBrowserControllerText);
    const FilterInfo list = browser->GetCurrentEntry(false);
    // An entry with neither name nor category has nothing to show, so the display keeps its last
    // text.
    if (list.name.empty() && list.category.empty())
        return;
    RequireBrowserController().AnnounceBrowsing({list.name, list.category, list.third, list.current != 0});
    if (mOutputHWManager)
        mOutputHWManager->ShowBrowseItem(list);
}

// Makes the named controller current and opens its port. With reopen set, the shortcut for a
// controller that is already current is skipped and the port is opened again.
void BaseController::ApplyControllerSelection(const std::string& name, bool reopen)
{
    if (!mOutputMidiManager)
        return;
    // Choosing the current controller again keeps a port that is open (opening it again would
    // replay the keyboard's close and init messages for every repeated value) and retries one
    // that failed.
    if (!reopen && mOutputMidiManager->GetCurrentControllerName() == name)
    {
        // A definition may ask for no output or list no port names. A missing port is then normal
        // and no reason to try again.
        const ControllerDefinition& definition = mOutputMidiManager->GetControllerByName(name);
        const bool wantsPort = definition.mOpenOutput && !definition.mOutputNames.empty();
        if (!wantsPort || mOutputMidiManager->GetCurrentPort() != nullptr)
        {
            // A keyboard's device message makes its definition current before the choice
            // arrives here: its keyboard-side user interface is then still to be built.
            if (mOutputHWManager && mOutputHWManager->GetSysexRoot() == nullptr)
                mOutputHWManager->BuildSysexBrowserAndRefresh(name, false);
            return;
        }
    }
    // The selection rebuilds the keyboard-side user interface.
    if (mOutputMidiManager->SetCurrentControllerByName(name))
        return;
    // Reached only when SetCurrentControllerByName has failed. The popup is limited to controllers
    // with the single-instance flag, and it is left out in Pro Tools and Digital Performer.
    const bool singleInstance =
        (mOutputMidiManager->GetControllerByName(name).mFlags & kControllerFlagSingleInstanceLink) != 0;
    if (singleInstance && mHostFamily != kHostFamilyProTools && mHostFamily != kHostFamilyDigitalPerformer)
        ShowPortErrorPopup(name); // queued as an editor task while no editor exists
}

// Brings the stored slot property, the keyboard-side interface and the browser in line with a
// controller selection.
void BaseController::OnMidiControllerSelected(const std::string& name)
{
    // While mKeepStoredMidiController is set, the name stored in slot 0 survives the selection.
    if (!mKeepStoredMidiController)
        SetSlotProperty("MidiController", name, 0);
    // Without a browser (a preset manager with no browser configuration) its steps are left out:
    // a throw here would reach the controller file's load and switch MIDI output off.
    const bool withBrowser = mPresetManager != nullptr && mBrowserController != nullptr;
    if (withBrowser)
        mBrowserController->ClearKeyboardBrowseSelection();
    // Comes after the keyboard browse selection was cleared, so the rebuilt interface does not
    // start from the selection made with the previous controller.
    if (mOutputHWManager)
        mOutputHWManager->BuildSysexBrowserAndRefresh(name, false);
    if (withBrowser)
        mBrowserController->OnControllerChanged(name);
}

// Handles a change of the controller parameter from start to end: fallback configuration, port,
// name parameter, MIDI configuration, port names, browser. The selection has to come before the
// later steps, which read the current controller and its ports.
void BaseController::OnMidiControllerChosen(ParamId id, float value, int32_t origin)
{
    const std::vector<std::string>& items = GetParamDescriptor(id).GetItemList().texts;
    // With an empty list there is no item to index below, so the change is ignored.
    if (items.empty())
        return;
    const std::string name = items[ItemIndexFromValue(value, items.size())];
    if (mMidiConfigManager)
        mMidiConfigManager->SetCurrentFallbackMidiConfigName(name);
    ApplyControllerSelection(name);

    if (const std::optional<ParamId> nameParam = GetReservedInternalParamId(kReservedMidiControllerName, 0))
    {
        std::string bytes = name;
        // The block keeps the size of the parameter's present value. With 8 bytes, a name of 4
        // characters gets 4 zero bytes and one of 10 characters loses its last 2.
        bytes.resize(GetParam(*nameParam).GetParamValue().GetSize(), '\0');
        SetParam(origin, *nameParam, ParamValue(bytes.data(), bytes.size()));
    }
    // When the host sets the controller, only an unmodified factory configuration is exchanged for
    // that of the new controller. A user's configuration, or a factory one with changes, stays
    // selected.
    if (origin == EditOrigin::kHost && mMidiConfigManager)
    {
        const MidiAssignmentConfig& current = mMidiConfigManager->GetCurrentMidiConfig(false);
        if (current.mFactory && !current.mModified)
            mMidiConfigManager->SelectMidiConfigForController(name);
    }

    // For changes that do not come from the host, the port names are sent out. The names in use
    // come first; the first name in the definition stands in when none is in use.
    if (origin != EditOrigin::kHost && mOutputMidiManager)
    {
        const ControllerDefinition& definition =
            mOutputMidiManager->GetControllerByName(mOutputMidiManager->GetCurrentControllerName());
        std::string input = mOutputMidiManager->GetInputPortName();
        if (input.empty() && !definition.mInputNames.empty())
            input = definition.mInputNames.front();
        if (!input.empty() && GetHostListener() != nullptr)
            SendMidiInputName(input);
        std::string output = mOutputMidiManager->GetOutputPortName();
        if (output.empty() && !definition.mOutputNames.empty())
            output = definition.mOutputNames.front();
        // Both names go out through the same call, so an output port named like the input is not
        // sent a second time.
        if (!output.empty() && output != input && GetHostListener() != nullptr)
            SendMidiInputName(output);
    }

    // After the name and the port names, also when the definition stays: the filtering mode
    // follows the shift flag of the moment.
    if (mPresetManager != nullptr)
    {
        // The flags are read again here because ApplyControllerSelection may have changed the
        // current controller.
        ApplyKeyboardBrowseOptions(CurrentControllerFlags());
        RequireBrowserController().OnControllerChanged(name);
    }
}

// Gives an encoder event to the keyboard's own browser and answers whether it was taken. On false,
// the caller browses in its own way. For a press only `pressed` counts, for a turn only `step`.
bool BaseController::OfferToKeyboardBrowser(bool press, RelativeStep step, bool pressed)
{
    if (!mOutputHWManager)
        return false;
    // The sysex interface is asked first. If it exists but declines the event, the check for the
    // other keyboard type below still follows.
    if (mOutputHWManager->GetSysexRoot() != nullptr)
    {
        const ControllerEvent event = press ? ControllerEvent::Pressed(ControllerEvent::kEncoderClick, pressed)
                                            : ControllerEvent::EncoderTurn(step.mValue, step.mOffset);
        if (mOutputHWManager->DispatchToSysexRoot(event))
            return true;
    }
    if (!mOutputHWManager->IsDVM3Keyboard())
        return false;
    DVM3Browser::State& state = mOutputHWManager->GetBrowser().GetState();
    return press ? state.OnEncoderPress(pressed) : state.OnEncoderTurn(step.mValue, step.mOffset);
}

// Steps octave or transposition of the parts the keyboard targets; with none targeted, nothing
// happens. A part that is both held and selected steps once: with part 1 held and selected index
// 1, which is hardware part 2, both parts step by delta.
void BaseController::StepTargetedParts(int delta, bool transpose)
{
    // The keyboard with part buttons targets its selected part (index 0 or 1) while part mode is on.
    const int hardwarePart = mOutputHWManager && mOutputHWManager->IsDV3Keyboard() && mOutputHWManager->IsPartShortcutsOn()
                                 ? mOutputHWManager->GetSelectedPartIndex() + 1
                                 : 0;
    // Both parts step when both select buttons are held.
    for (int part = 1; part <= 2; ++part)
        if ((mMappingMgr && mMappingMgr->IsSlotSelectHeld(static_cast<uint32_t>(part))) || hardwarePart == part)
            StepPartPitch(part, delta, transpose);
}

// Tells a short press from a long one. The press only starts a timer of one second; the release
// looks at mTabLongPressConsumed to learn whether the long press has been handled, and acts
// accordingly.
void BaseController::OnControllerTabButton(float value)
{
    constexpr int timer = BaseControllerMessageListener::kControllerTabTimer;
    // Without a preset manager an empty preset stands in, so the tests below need no null checks.
    const JuceCorvaneLib::PresetData preset =
        mPresetManager != nullptr ? mPresetManager->GetCurrentPresetData() : JuceCorvaneLib::PresetData{};
    const bool twoParts = OutputHWManager::IsTwoPartPreset(preset);
    if (value > 0.5f)
    {
        mMessageListener->startTimer(timer, 1000);
        return;
    }
    if (!mTabLongPressConsumed)
    {
        // On this one controller a short press with fewer than two parts shows a hint instead of
        // changing the tab. Other controllers, and two-part presets, go through
        // CycleControllerTab.
        if (mOutputHWManager && CurrentControllerName() == "Dorvel Vevivudid mk3" && !twoParts)
        {
            // The hint tells a preset with no instrument in either part from one with a single
            // part.
            const bool noPart = preset.id.instrumentPart1 == 0 && preset.id.instrumentPart2 == 0;
            mOutputHWManager->ShowPopup(noPart ? "No Part" : "Single part", "Long press to edit");
        }
        else
            CycleControllerTab();
    }
    else
    {
        // The release after a long press ends the range display and gives control back to the
        // first part; this applies to two-part presets only.
        if (twoParts && mOutputHWManager)
        {
            mOutputHWManager->SelectControlledPart(0);
            mOutputHWManager->ShowPartRanges(0, false);
        }
        // Cleared here so that the next short press is not taken for the end of a long one.
        mTabLongPressConsumed = false;
    }
    // Each release stops the timer, so a press shorter than a second never lets it fire.
    mMessageListener->stopTimer(timer);
}

/// The handlers of slot 0's reserved, helper and hardware-control parameters, one per row of
/// a table in the order the controller consults them. A handler answers whether the common
/// tail (MPE settings, multi-core, latency, soft connect, key colours) follows.
struct ReservedParamHandlers
{
    /// One change as the handlers see it: the id after the browsing fix-up.
    struct Change
    {
        ParamId id;
        // Zero when the changed value is not a float.
        float value;
        int32_t origin;
        // True only for the MIDI controller origin. Handlers testing this are stricter than those
        // using ShouldIgnoreBrowserEvent, which also let host and macro changes through.
        bool fromHardware;
    };
    using Handler = bool (*)(BaseController&, const Change&);
    // Selects which of the three id lookups of the controller a row's index belongs to; the same
    // number means different parameters in different kinds.
    enum class Kind
    {
        kVst,
        kInternal,
        kHelper,
    };
    struct Row
    {
        Kind kind;
        uint32_t index;
        ParamId count; ///< the rows of a family cover `count` ids from the first
        Handler handler;
    };

    // Looks the id up at the time of each change. The result is empty when slot 0 does not declare
    // the parameter, and its row then matches nothing.
    static std::optional<ParamId> First(BaseController& c, Kind kind, uint32_t index)
    {
        switch (kind)
        {
        case Kind::kVst:
            return c.GetReservedVstParamId(index, 0);
        case Kind::kInternal:
            return c.GetReservedInternalParamId(index, 0);
        case Kind::kHelper:
            return c.GetHelperParamId(index, 0);
        }
        return std::nullopt;
    }
    static bool IsVst(BaseController& c, uint32_t index, ParamId id) { return Is(c.GetReservedVstParamId(index, 0), id); }
    static bool IsHelper(BaseController& c, uint32_t index, ParamId id) { return Is(c.GetHelperParamId(index, 0), id); }

    // ---- Steps before the table ----------------------------------------------------------------

    /// "MIDI Assign" switches MIDI learn; while it is on, only the controller choice goes on.
    static bool PassesMidiLearn(BaseController& c, ParamId id, float v)
    {
        // The assign parameter itself goes on in both directions, so learning can be switched off
        // again. The release store pairs with the acquire load below.
        if (Is(c.GetReservedInternalParamId(kReservedMidiAssign, 0), id))
            c.mMidiLearn.exchange(v >= 0.5f, std::memory_order_acq_rel);
        else if (c.mMidiLearn.load(std::memory_order_acquire) && !Is(c.GetReservedInternalParamId(kReservedMidiController, 0), id))
            return false;
        return true;
    }
    /// A key of the on-screen keyboard goes to the host's NKS channel, and the engine's report
    /// of it to the console; true when it was one.
    static bool SendKeyboardNote(BaseController& c, ParamId id, const ParamValue& value, float v,
                                 int32_t origin)
    {
        const std::optional<ParamId> first = c.GetHelperParamId(kHelperKeyboardNote1, 0);
        // One id per MIDI note: with a first id of 500, id 560 is note 60. The subtraction below
        // relies on this range check to fit in a byte.
        if (!InFamily(first, id, 128))
            return false;
        // Any value above zero is sent as 1, so the strength of the press does not reach the
        // receiver.
        c.mNksNotifier.SendPair(static_cast<uint8_t>(id - *first), static_cast<uint8_t>(v > 0.0f ? 1 : 0));
        // Only the engine's reports count as sounding notes. Keys pressed in the editor or by the
        // host are sent above but not noted here.
        if (origin == EditOrigin::kProcessor)
            c.NoteSoundingState(id, value);
        return true;
    }
    /// Keyboards whose browsing controls are fixed: shift swaps the preset and filter controls.
    /// Empty when the control it stands for is not declared: no rule matches it then.
    static std::optional<ParamId> FixBrowsingControl(BaseController& c, ParamId id)
    {
        // The browser is required only past this test, so other keyboards and other parameters
        // pass even when no browser exists.
        if ((c.CurrentControllerFlags() & kFlagFixBrowsingParams) == 0 ||
            !(IsVst(c, kVstBrowsePreset, id) || IsVst(c, kVstValidatePreset, id) || IsVst(c, kVstBrowseFilter, id) ||
              IsVst(c, kVstValidateFilter, id)))
            return id;
        // The flag is kept by ControllerShift. Its state alone decides the result: with shift, a
        // preset control becomes the filter control and a filter control stays; without shift it
        // is the other way round.
        const bool shift = c.RequireBrowserController().keyboardFlags[kFlagShift];
        const auto other = [&](uint32_t index) { return c.GetReservedVstParamId(index, 0); };
        if (shift && IsVst(c, kVstBrowsePreset, id))
            return other(kVstBrowseFilter);
        if (shift && IsVst(c, kVstValidatePreset, id))
            return other(kVstValidateFilter);
        if (!shift && IsVst(c, kVstBrowseFilter, id))
            return other(kVstBrowsePreset);
        if (!shift && IsVst(c, kVstValidateFilter, id))
            return other(kVstValidatePreset);
        return id;
    }

    // ---- Settings --------------------------------------------------------------------------------

    static bool MidiChannel(BaseController& c, const Change& e)
    {
        const int32_t channel = c.ItemIndexOfParam(e.id);
        // Asking the host to restart for an unchanged channel would be wasted work, so repeated
        // values stop here.
        if (channel == c.mMidiChannelIndex)
            return false;
        c.mMidiChannelIndex = channel;
        // The host asks for the MIDI controller assignments again after this. The new index is
        // stored first, so the answers already use it.
        if (c.componentHandler != nullptr)
            c.componentHandler->restartComponent(Steinberg::Vst::kMidiCCAssignmentChanged);
        return false;
    }
    static bool GlobalInputChannel(BaseController& c, const Change& e)
    {
        c.SendGlobalInputMidiChannel(static_cast<uint8_t>(c.ItemIndexOfParam(e.id)));
        return true;
    }
    static bool ControllerLock(BaseController& c, const Change& e)
    {
        // Changes with the controller's own origin neither lock nor unlock, but the common tail
        // still follows.
        if (e.origin == kOwnOrigin || !c.mOutputMidiManager)
            return true;
        if (e.value > 0.5f)
        {
            // Locking selects the current controller's item again, then updates the browser mode,
            // and only then sends soft connect and redraws the display.
            c.SelectMidiControllerItem(c.mOutputMidiManager->GetCurrentControllerName());
            c.mOutputMidiManager->UpdateBrowserMode();
            if (c.mOutputHWManager)
            {
                c.mOutputHWManager->SendSoftConnect(true);
                c.mOutputHWManager->RefreshDisplay(true);
            }
            return true;
        }
        BaseController* controller = &c;
        // The unlock runs 50 ms later. The lambda holds a bare pointer, so the alive token is what
        // keeps it from running after the controller is gone.
        JuceCorvaneLib::CallAfterDelayWhileAlive(50, c.mAliveToken, [controller] {
            if (!controller->mOutputMidiManager)
                return;
            // The port is looked up when the delay is over, not captured beforehand, because the
            // current port may have changed or closed meanwhile.
            if (IMidiOutputPort* port = controller->mOutputMidiManager->GetCurrentPort())
                port->Unlock();
        });
        return true;
    }
    static bool MidiController(BaseController& c, const Change& e)
    {
        c.OnMidiControllerChosen(e.id, e.value, e.origin);
        return true;
    }
    static bool EnableAccessibility(BaseController& c, const Change& e)
    {
        // The controller's own writes are not stored again, and the common tail is left out for
        // them.
        if (e.origin == kOwnOrigin)
            return false;
        c.WriteAccessibilityState(e.value > 0.5f);
        return true;
    }
    static bool GuiSize(BaseController& c, const Change& e)
    {
        // The reverse of the accessibility rule: only the controller's own edits resize the
        // editor, so a value from the host leaves the window alone.
        if (e.origin != kOwnOrigin)
            return false;
        c.ApplyGuiSize(e.id);
        // The layout is refreshed only while a plug-in view is open and its component exists; the
        // size itself is applied in either case.
        if (c.mPlugView != nullptr && c.mViewComp)
            c.mViewComp->RefreshLayout();
        return true;
    }
    static bool AntiAliasing(BaseController& c, const Change& e)
    {
        if (e.origin != kOwnOrigin)
            return false;
        // With no view there is nothing to apply now, yet the change still counts as handled.
        if (DevazViewComp* view = c.GetViewComp())
        {
            view->SetMultisampling(e.value >= 0.5f);
            view->ApplyPixelFormat();
        }
        return true;
    }
    static bool FrameLimiter(BaseController& c, const Change& e)
    {
        if (e.origin != kOwnOrigin)
            return false;
        // Item 0 is raised to 1, so the limit never becomes zero.
        if (DevazViewComp* view = c.GetViewComp())
            view->SetFrameLimit(std::max(c.ItemIndexOfParam(e.id), 1));
        return true;
    }
    static bool TakeOverMode(BaseController& c, const Change& e)
    {
        if (!c.mMidiConfigManager)
            return true;
        const std::size_t items = c.GetParamDescriptor(e.id).GetItemList().texts.size();
        const int mode = c.ItemIndexOfParam(e.id);
        // An empty item list falls back to mode 0. Otherwise only the modes 0 to 2 are passed on,
        // and a higher index leaves the current mode in place.
        if (items < 1)
            c.mMidiConfigManager->SetGlobalTakeoverMode(0);
        else if (mode < 3)
            c.mMidiConfigManager->SetGlobalTakeoverMode(mode);
        return true;
    }

    // ---- Preset browsing from the keyboards ------------------------------------------------------

    static bool SelectPresetTimeout(BaseController& c, const Change& e)
    {
        if (c.ShouldIgnoreBrowserEvent(e.origin))
            return false;
        JuceCorvaneLib::PresetBrowserController& browser = c.PrepareBrowser();
        // The resting value and a plain 0 are no turns. The tolerance absorbs float rounding
        // around 64/127.
        if (std::fabs(e.value - kEncoderCentre) > 1e-6f && e.value != 0.0f)
        {
            // A turn counts as a single step whatever its speed: 70/127 gives 70 - 64 = 6, clamped
            // to 1, and 60/127 gives -4, clamped to -1.
            const int step = std::clamp(static_cast<int>(std::lround(e.value * 127.0f)) - 64, -1, 1);
            browser.LoadPresetAtOffset(step);
            // Returning to the centre makes the next identical turn a change again. The write has
            // its own origin, so ShouldIgnoreBrowserEvent filters it out.
            c.SetParam(kOwnOrigin, e.id, kEncoderCentre);
        }
        return true;
    }
    static bool BrowsePreset(BaseController& c, const Change& e)
    {
        if (c.ShouldIgnoreBrowserEvent(e.origin))
            return false;
        const BaseController::RelativeStep step = c.DetectRelativeKnobDirection(static_cast<int>(e.id), e.value);
        // The checks run in order: a turn without movement is dropped, then the keyboard's browser
        // is offered the step, and only a declined step moves the preset list.
        if ((step.mValue != 0 || step.mOffset != 0.0f) && c.mOutputHWManager && !c.OfferToKeyboardBrowser(false, step, false))
            c.BrowsePreset(step);
        return true;
    }
    static bool ValidatePreset(BaseController& c, const Change& e)
    {
        if (c.ShouldIgnoreBrowserEvent(e.origin))
            return false;
        // Both press and release are passed on, first to the keyboard's browser and then to the
        // button handling if it declines.
        const bool pressed = c.FilterSmallKeyboardValue(static_cast<int>(e.id), e.value) >= 0.5;
        if (c.mOutputHWManager && !c.OfferToKeyboardBrowser(true, {}, pressed))
            c.mOutputHWManager->OnValidatePresetButton(pressed);
        return true;
    }
    static bool BrowseFilter(BaseController& c, const Change& e)
    {
        if (c.ShouldIgnoreBrowserEvent(e.origin))
            return false;
        const BaseController::RelativeStep step = c.DetectRelativeKnobDirection(static_cast<int>(e.id), e.value);
        // Unlike preset steps, filter steps go straight to the controller's own browsing and are
        // not offered to the keyboard's browser.
        c.BrowseFilter(step.mValue, step.mOffset, true);
        return true;
    }
    static bool ValidateFilter(BaseController& c, const Change& e)
    {
        if (c.ShouldIgnoreBrowserEvent(e.origin))
            return false;
        c.ValidateFilter(c.FilterSmallKeyboardValue(static_cast<int>(e.id), e.value) >= 0.5);
        return true;
    }
    static bool SelectMultiFilter(BaseController& c, const Change& e)
    {
        if (c.ShouldIgnoreBrowserEvent(e.origin))
            return false;
        const bool pressed = e.value >= 0.5f;
        // A press the browser declines is released.
        if (!c.PrepareBrowser().SelectMultiFilter(pressed) && pressed)
            c.SetParam(kOwnOrigin, e.id, 0.0f);
        return true;
    }
    static bool SelectDorvelFilter(BaseController& c, const Change& e)
    {
        if (c.ShouldIgnoreBrowserEvent(e.origin))
            return false;
        JuceCorvaneLib::PresetBrowserController& browser = c.PrepareBrowser();
        // Odd values name filter pad n / 2 + 1 (1 to 64), read in the display mode the keyboard
        // shows; even values are the pad's release.
        const int n = std::clamp(static_cast<int>(e.value * 128.0f), 0, 127);
        // A value of 5/127 gives n = 5 and pad 5 / 2 + 1 = 3. The full value 1.0 gives 128, which
        // the clamp turns into 127, and so pad 64.
        if (n % 2 == 1)
            if (const std::optional<ParamId> display = c.GetReservedInternalParamId(kReservedDorvelFilterDisplay, 0))
                browser.SelectFilterByNumber(c.ItemIndexOfParam(*display), n / 2 + 1);
        return true;
    }
    static bool PreviousOrNextPreset(BaseController& c, const Change& e)
    {
        if (c.ShouldIgnoreBrowserEvent(e.origin))
            return false;
        const bool next = IsVst(c, kVstNextPreset, e.id);
        JuceCorvaneLib::PresetBrowserController& browser = c.PrepareBrowser();
        // Stored before the return for a release, so the flag falls when the button comes up.
        browser.keyboardFlags[next ? kFlagNext : kFlagPrevious] = e.value > 0.0f;
        if (e.value == 0.0f)
            return false;
        const bool filteringMode = (c.CurrentControllerFlags() & kControllerFlagCanSelectFilteringMode) != 0;
        // With shift held on a keyboard that can choose the filtering mode, the button is set back
        // to 0 and listeners are notified even if the value looks unchanged. The origin keeps this
        // write from being handled as a new button event.
        if (c.mOutputMidiManager && filteringMode && browser.keyboardFlags[kFlagShift])
            if (BaseParameter* param = c.FindParameter(e.id))
                param->SetParamValue(ParamValue(0.0f), kOwnOrigin, BaseParameter::kNotifyAlways);
        if (next)
            browser.SelectNextPreset(!filteringMode);
        else
            browser.SelectPreviousPreset(!filteringMode);
        // Must follow the selection, as it reads the entry the keyboard browser now stands on.
        c.RefreshKeyboardList();
        return true;
    }
    static bool ControllerShift(BaseController& c, const Change& e)
    {
        if (c.ShouldIgnoreBrowserEvent(e.origin))
            return false;
        JuceCorvaneLib::PresetBrowserController& browser = c.PrepareBrowser();
        CLog::GetInstance().Log("midi", CLog::kWarning, "[MidiController] SHIFT ", e.value);
        // FixBrowsingControl and PreviousOrNextPreset read this flag on later changes, so it has
        // to be set on both press and release.
        browser.keyboardFlags[kFlagShift] = e.value != 0.0f;
        // The views are brought up to date on release only, since shift can have changed what the
        // keyboard's controls did meanwhile.
        if (e.value == 0.0f)
        {
            if (JuceCorvaneLib::IPresetBrowserView* view = browser.GetBrowserView())
            {
                if (view->IsHomePageShown())
                {
                    view->RefreshHomePanel();
                    view->StoreHomePageState();
                }
                view->RedrawFilterLists();
            }
            // The keyboard's display returns to the current preset even when no browser view
            // exists.
            if (c.mOutputHWManager)
                c.mOutputHWManager->ShowCurrentPreset(false);
        }
        return true;
    }
    static bool ClearFilters(BaseController& c, const Change& e)
    {
        // Only a real keyboard button clears the filters; the same value from the host or a macro
        // does nothing.
        if (!e.fromHardware)
            return false;
        JuceCorvaneLib::PresetBrowserController& browser = c.PrepareBrowser();
        if (e.value >= 0.5f)
            browser.ClearAllFilters(true);
        return true;
    }
    static bool ActiveFilterButton(BaseController& c, const Change& e)
    {
        if (c.ShouldIgnoreBrowserEvent(e.origin))
            return false;
        JuceCorvaneLib::PresetBrowserController& browser = c.PrepareBrowser();
        // One handler serves both pads. Each has its own pressed state, which is updated before
        // the release returns.
        const bool category = !IsVst(c, kVstActiveFilterPreset, e.id);
        (category ? c.mActiveFilterCategoryPressed : c.mActiveFilterPresetPressed) = e.value >= 0.5f;
        if (e.value < 0.5f)
            return true;
        if (category)
        {
            // The category pad filters the list by the current preset's type, which no numbered
            // category of the keyboard names.
            browser.FilterByCategory();
            // Puts the numbered category back to 0, so that the keyboard does not go on showing
            // one that no longer describes the list.
            c.mPresetManager->SetReservedInternalParam12Index(0.0f);
            return true;
        }
        // The preset pad: browsing starts again from the current entry, which the keyboard shows.
        if (c.mOutputHWManager)
            c.mOutputHWManager->OnActiveFilterPreset();
        return true;
    }
    static bool BrowseBack(BaseController& c, const Change& e)
    {
        if (c.ShouldIgnoreBrowserEvent(e.origin))
            return false;
        JuceCorvaneLib::PresetBrowserController& browser = c.PrepareBrowser();
        // Only the press goes up a level; the release is taken without effect.
        if (e.value >= 0.5f)
            browser.BrowseUp(false);
        return true;
    }

    // ---- Keyboard buttons --------------------------------------------------------------------

    static bool OctaveOrTranspose(BaseController& c, const Change& e)
    {
        // Only the keyboard's own buttons step the parts, so automation of these parameters does
        // not shift the pitch.
        if (!e.fromHardware)
            return false;
        if (e.value > 0.0f)
        {
            const bool transpose = IsHelper(c, kHelperTransposePlus, e.id) || IsHelper(c, kHelperTransposeMinus, e.id);
            // Four parameters share this handler. The two plus ones give a step of 1, the two
            // minus ones a step of -1, and a release gives none.
            const bool up = IsVst(c, kVstOctPlus, e.id) || IsHelper(c, kHelperTransposePlus, e.id);
            c.StepTargetedParts(up ? 1 : -1, transpose);
        }
        return true;
    }
    static bool ControllerTabSelect(BaseController& c, const Change& e)
    {
        if (!e.fromHardware)
            return false;
        c.PrepareBrowser();
        // The row covers three ids from the first, so the difference is 0 to 2 and fits both
        // arrays. The optional holds a value here, because the row could not have matched
        // otherwise. A larger count in the table needs longer arrays.
        const auto tab = static_cast<std::size_t>(e.id - *c.GetHelperParamId(kHelperControllerTabSelect1, 0));
        static constexpr const char* kTabNames[] = {"Live", "Part 1", "Part 2"};
        if (e.value > 0.0f)
            c.SpeakText(std::string("Select ") + kTabNames[tab]);
        c.mTabButtonPressed[tab] = e.value > 0.0f;
        return true;
    }
    static bool MapControllerTab(BaseController& c, const Change& e)
    {
        if (!e.fromHardware)
            return false;
        c.OnControllerTabButton(e.value);
        return true;
    }
    static bool HardwareDisplay(BaseController& c, const Change& e)
    {
        if (!e.fromHardware)
            return false;
        c.PrepareBrowser();
        // Button index 0 to 7, counted from the first display control; the range follows from the
        // row's count of 8.
        if (c.mOutputHWManager)
            c.mOutputHWManager->OnScreenButton(static_cast<int>(e.id - *c.GetReservedVstParamId(kVstHardwareDisplayControl1, 0)),
                                               e.value > 0.5f);
        return true;
    }
    static bool HardwareSave(BaseController& c, const Change& e)
    {
        // A press counts only when the current preset may be overwritten, so the save light also
        // stays off for a preset that cannot be.
        const bool pressed =
            e.value > 0.5f && c.mPresetManager != nullptr && c.RequireBrowserController().CanOverwriteCurrentPreset();
        if (c.mOutputHWManager)
            c.mOutputHWManager->UpdateSaveLED(pressed);
        // The light above follows changes of any origin, but only a press on the keyboard goes on
        // to save.
        if (!e.fromHardware || !pressed)
            return false;
        // Saving goes through the editor's preset toolbar: nothing without an editor.
        if (auto* library = dynamic_cast<JuceCorvaneLib::PresetLibraryController*>(&c.PrepareBrowser()))
            library->SaveCurrentPresetViaToolbar(false);
        return false;
    }
    static bool HardwareUndoOrRedo(BaseController& c, const Change& e)
    {
        const bool undo = IsVst(c, kVstHardwareUndoControl, e.id);
        const bool pressed = e.value > 0.5f;
        if (c.mOutputHWManager)
            c.mOutputHWManager->UpdateUndoRedoLED(undo, pressed);
        // The light follows the press, while the action waits for the release, so each push undoes
        // or redoes once.
        if (!e.fromHardware || pressed)
            return false;
        if (undo)
            c.mUndoSystem->Undo();
        else
            c.mUndoSystem->Redo();
        return true;
    }
    static bool HardwareBack(BaseController& c, const Change& e)
    {
        if (!e.fromHardware)
            return false;
        if (c.mOutputHWManager)
            c.mOutputHWManager->OnBackButton(e.value > 0.5f);
        return true;
    }
    static bool SendValuesToController(BaseController& c, const Change& e)
    {
        // Values are sent on the press only; the release and changes from other origins end here.
        if (!e.fromHardware || e.value < 0.5f)
            return false;
        c.PrepareBrowser();
        if (c.mOutputMidiManager)
            c.mOutputMidiManager->SendCurrentValues();
        return true;
    }

    // ---- The common tail ---------------------------------------------------------------------

    static void CommonTail(BaseController& c, const Change& e)
    {
        // Stops only when an MPE setting really changed.
        if (c.UpdateMpeSettings(e.id))
            return;
        if (IsHelper(c, kHelperMultiCore, e.id))
        {
            // Atomic, with acquire and release order, so that other threads can read the setting
            // without a lock.
            c.mMultiCore.exchange(e.value > 0.5f, std::memory_order_acq_rel);
            return;
        }
        if (IsHelper(c, kHelperLatencyUpdated, e.id))
        {
            const bool reported = c.GetParamValue(e.id) > 0.5f;
            // The host is told only when the parameter goes from off to on. Storing the state in
            // both directions arms the next report: off, on, on, off, on makes two restarts.
            if (!c.mLatencyReported && reported && c.componentHandler != nullptr)
                c.componentHandler->restartComponent(Steinberg::Vst::kLatencyChanged);
            c.mLatencyReported = reported;
            return;
        }
        // With no preview streamer the id is not taken here and goes on to the checks below.
        if (IsHelper(c, kHelperUrlAudioStreamerPlay, e.id) && c.GetPreviewStreamer() != nullptr)
        {
            c.SetPreviewPlaying(c.GetParamValue(e.id) > 0.5f);
            return;
        }
        if (IsHelper(c, kHelperStartPage, e.id) && c.mPresetManager != nullptr)
        {
            c.RequireBrowserController().SetStartPage(c.ItemIndexOfParam(e.id));
            return;
        }
        if (Is(c.GetReservedInternalParamId(kReservedHardwareReceiveSoftConnect, 0), e.id) && e.fromHardware)
        {
            // Only the low value acts; a value of 0.5 or more is taken without effect.
            if (!c.mOutputHWManager || e.value >= 0.5f)
                return;
            IMidiOutputPort* port = c.mOutputMidiManager ? c.mOutputMidiManager->GetCurrentPort() : nullptr;
            // The lock is attempted only in lock state 1, and its outcome picks the browser mode:
            // 2 on success, 0 on failure. OnSoftConnect follows in every case.
            if (port != nullptr && port->GetLockState() == 1)
                c.SetPresetBrowserMode(port->Lock() ? 2 : 0);
            c.mOutputHWManager->OnSoftConnect();
            return;
        }
        // Notes reach the browser's MIDI light as controller messages do.
        if (IsHelper(c, kHelperMidiEvent, e.id) && c.mPresetManager != nullptr)
        {
            c.RequireBrowserController().OnMidiEvent();
            return;
        }
        // Reached by every id no earlier case has taken, including those of handlers that answered
        // true.
        c.UpdateKeyColours(e.id);
    }

    // The first matching row wins, so order matters where id ranges could meet. The count must
    // equal the number of consecutive ids the handler expects, as ControllerTabSelect and
    // HardwareDisplay compute indexes from it.
    static constexpr Row kRows[] = {
        {Kind::kInternal, kReservedMidiChannel, 1, &MidiChannel},
        {Kind::kInternal, kReservedGlobalInputMidiChannel, 1, &GlobalInputChannel},
        {Kind::kHelper, kHelperMidiControllerLock, 1, &ControllerLock},
        {Kind::kInternal, kReservedMidiController, 1, &MidiController},
        {Kind::kInternal, kReservedEnableAccessibility, 1, &EnableAccessibility},
        {Kind::kHelper, kHelperGuiSize, 1, &GuiSize},
        {Kind::kHelper, kHelperAntiAliasing, 1, &AntiAliasing},
        {Kind::kHelper, kHelperFrameLimiter, 1, &FrameLimiter},
        {Kind::kVst, kVstSelectPresetTimeout, 1, &SelectPresetTimeout},
        {Kind::kVst, kVstBrowsePreset, 1, &BrowsePreset},
        {Kind::kVst, kVstValidatePreset, 1, &ValidatePreset},
        {Kind::kVst, kVstBrowseFilter, 1, &BrowseFilter},
        {Kind::kVst, kVstValidateFilter, 1, &ValidateFilter},
        {Kind::kVst, kVstSelectMultiFilter, 1, &SelectMultiFilter},
        {Kind::kVst, kVstSelectDorvelMk2Filter, 1, &SelectDorvelFilter},
        {Kind::kVst, kVstPreviousPreset, 1, &PreviousOrNextPreset},
        {Kind::kVst, kVstNextPreset, 1, &PreviousOrNextPreset},
        {Kind::kVst, kVstHwControllerShift, 1, &ControllerShift},
        {Kind::kVst, kVstOctMinus, 1, &OctaveOrTranspose},
        {Kind::kVst, kVstOctPlus, 1, &OctaveOrTranspose},
        {Kind::kHelper, kHelperTransposePlus, 1, &OctaveOrTranspose},
        {Kind::kHelper, kHelperTransposeMinus, 1, &OctaveOrTranspose},
        {Kind::kHelper, kHelperControllerTabSelect1, 3, &ControllerTabSelect},
        {Kind::kHelper, kHelperMapControllerTab, 1, &MapControllerTab},
        {Kind::kVst, kVstClearFilters, 1, &ClearFilters},
        {Kind::kVst, kVstActiveFilterPreset, 1, &ActiveFilterButton},
        {Kind::kVst, kVstActiveFilterCategory, 1, &ActiveFilterButton},
        {Kind::kVst, kVstBrowseBack, 1, &BrowseBack},
        {Kind::kVst, kVstHardwareDisplayControl1, 8, &HardwareDisplay},
        {Kind::kVst, kVstHardwareSaveControl, 1, &HardwareSave},
        {Kind::kVst, kVstHardwareUndoControl, 1, &HardwareUndoOrRedo},
        {Kind::kVst, kVstHardwareRedoControl, 1, &HardwareUndoOrRedo},
        {Kind::kVst, kVstHardwareBackControl, 1, &HardwareBack},
        {Kind::kVst, kVstSendValuesToMidiController, 1, &SendValuesToController},
        {Kind::kInternal, kReservedMidiTakeOverMode, 1, &TakeOverMode},
    };

    /// The first row whose parameters hold `id`; null when none does.
    static const Row* Find(BaseController& c, ParamId id)
    {
        // Each row's first id is resolved again for every change, so the table follows the
        // parameters slot 0 declares at that moment.
        for (const Row& row : kRows)
            if (InFamily(First(c, row.kind, row.index), id, row.count))
                return &row;
        return nullptr;
    }
};

// Entry point for a parameter change. It passes the MIDI learn gate, the keyboard notes, the
// browsing swap, one handler from the table and then the common tail; each stage can end the
// processing.
void BaseController::ParamChangedNotification(ParamId incomingId, const ParamValue& value, int32_t origin)
{
    using Handlers = ReservedParamHandlers;
    // Values that only serve the takeover display are no edits and must not set off any action.
    if (origin == EditOrigin::kTakeoverDisplay)
        return;
    const float v = value.IsFloat() ? value.GetFloat() : 0.0f;
    // The order matters: while MIDI learn is on, the first test ends the change before a keyboard
    // note could be sent.
    if (!Handlers::PassesMidiLearn(*this, incomingId, v) ||
        Handlers::SendKeyboardNote(*this, incomingId, value, v, origin))
        return;
    // When the swap leads to an undeclared control, the id is empty: no handler runs, and the
    // common tail gets the incoming id.
    const std::optional<ParamId> id = Handlers::FixBrowsingControl(*this, incomingId);
    const Handlers::Change change{id.value_or(incomingId), v, origin, origin == EditOrigin::kMidiController};
    // An id without a row goes straight to the common tail; a handler that answers false ends the
    // change here.
    if (const Handlers::Row* row = id ? Handlers::Find(*this, change.id) : nullptr)
        if (!row->handler(*this, change))
            return;
    Handlers::CommonTail(*this, change);
}

} // namespace Corvane::WrapperLib
