// Events that reach the controller as changes of slot 0's reserved parameters: keys of the
// on-screen keyboard, MIDI learn, the controller selection, the buttons and encoders of the
// controller keyboards and the settings the host or the editor push.

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ControllerDiagnostics.h"
#include "wrapperlib/src/VST3/HostDetection.h"
#include "wrapperlib/src/VST3/ControllerMidiAssignment.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <regex>

namespace Corvane::WrapperLib
{

namespace
{
// Reserved host parameters (slot 0) by table index.
enum : uint32_t
{
    kSelectPresetTimeout = 4,
    kBrowsePreset = 5,
    kValidatePreset = 6,
    kBrowseFilterParam = 7,
    kValidateFilterParam = 8,
    kSelectMultiFilter = 9,
    kClearFilters = 10,
    kActiveFilterPreset = 11,
    kActiveFilterCategory = 12,
    kBrowseBack = 13,
    kSendValuesToController = 14,
    kPreviousPreset = 15,
    kNextPreset = 16,
    kControllerShift = 17,
    kOctMinus = 18,
    kOctPlus = 19,
    kSelectDorvelFilter = 20,
    kHardwareSave = 22,
    kHardwareUndo = 23,
    kHardwareRedo = 24,
    kHardwareDisplay1 = 25,
    kHardwareBack = 33,
};
// Helper parameters.
enum : uint32_t
{
    kKeyboardNote1 = 0,
    kControllerTabSelect1 = 3,
    kMapControllerTab = 13,
    kMultiCoreHelper = 18,
    kMpeEnabled = 44,
    kMpeGlobalChannel = 45,
    kMpeNoteChannels = 46,
    kMpeSlideCC = 47,
    kLatencyUpdated = 49,
    kTransposeMinus = 65,
    kTransposePlus = 66,
    kControllerLock = 67,
};

// The browser's keyboard state flags this controller writes.
enum : int
{
    kFlagShift = 0,
    kFlagPrevious = 1,
    kFlagNext = 2,
    kFlagValidate = 5,
};

constexpr float kEncoderCentre = 64.0f / 127.0f;
constexpr uint32_t kFlagFixBrowsingParams = 0x4;
constexpr int32_t kOwnOrigin = OriginCode(EditOrigin::kEdit);

bool Is(const std::optional<ParamId>& reserved, ParamId id) noexcept
{
    return reserved && *reserved == id;
}

bool InFamily(const std::optional<ParamId>& first, ParamId id, ParamId count) noexcept
{
    return first && id >= *first && id < *first + count;
}
} // namespace

int BaseController::ItemIndexOfParam(ParamId id)
{
    return static_cast<int>(ItemIndexFromValue(GetParamValue(id), GetParamDescriptor(id).GetItemList().texts.size()));
}

uint32_t BaseController::CurrentControllerFlags() const
{
    if (!mOutputMidiManager)
        return 0;
    return mOutputMidiManager->GetControllerByName(mOutputMidiManager->GetCurrentControllerName()).mFlags;
}

JuceCorvaneLib::PresetBrowserController& BaseController::PrepareBrowser()
{
    JuceCorvaneLib::PresetBrowserController& browser = RequireBrowserController();
    browser.WaitForPopulation();
    return browser;
}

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

void BaseController::SpeakText(const std::string& text)
{
    if (!IsAccessibilitySpeechEnabled())
        return;
    if (IKeyboardAnnouncer* announcer = GetKeyboardAnnouncer())
        announcer->Announce(text);
    CLog::GetInstance().Log("accessibility", CLog::kDebug, "Speak: ", text);
}

bool BaseController::UpdateMpeSettings(ParamId id)
{
    const auto update = [](auto& stored, auto value) {
        if (stored == value)
            return false;
        stored = value;
        return true;
    };
    if (Is(GetHelperParamId(kMpeEnabled, 0), id))
        return update(mMpe.mEnabled, GetParamValue(id) >= 0.5f);
    if (Is(GetHelperParamId(kMpeGlobalChannel, 0), id))
        return update(mMpe.mGlobalChannel, GetParamValue(id) > 0.5f ? 15 : 0);
    if (Is(GetHelperParamId(kMpeSlideCC, 0), id))
        return update(mMpe.mSlideController, std::clamp(static_cast<int32_t>(GetParamValue(id) * 120.0f), 0, 119));
    if (Is(GetHelperParamId(kMpeNoteChannels, 0), id))
        return update(mMpe.mNoteChannels, std::clamp(static_cast<int32_t>(GetParamValue(id) * 15.0f), 0, 14) + 1);
    return false;
}

void BaseController::PressKeyboardNote(int note, bool on, bool force)
{
    const std::optional<ParamId> first = GetHelperParamId(kKeyboardNote1, 0);
    if (!first || note < 0 || note > 127)
        return;
    const ParamId key = *first + static_cast<ParamId>(note);
    const ParamValue& current = GetParam(key).GetParamValue();
    if (current.IsFloat() && current.GetFloat() == 0.0f && !on && !force)
        return; // the key is up already
    BeginEdit(kOwnOrigin, key);
    SetParam(kOwnOrigin, key, on ? 0.787402f : 0.0f);
    EndEdit(kOwnOrigin, key);
}

void BaseController::SetControllerLockState(int state)
{
    // The browser shows no lock state in this product: only the parameter follows.
    const std::optional<ParamId> lock = GetHelperParamId(kControllerLock, 0);
    if (lock && (state == 0 || state == 1 || state == 2))
        SetParam(kOwnOrigin, *lock, state == 2 ? 1.0f : 0.0f);
}

void BaseController::SelectMidiControllerItem(const std::string& name)
{
    if (const std::optional<ParamId> controller = GetReservedInternalParamId(kReservedMidiController, 0))
    {
        SetParam(kOwnOrigin, *controller, 0.0f);
        static const std::regex kNumbered("( [1-9][1-9] )");
        const auto upper = [](std::string text) {
            std::transform(text.begin(), text.end(), text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            return text;
        };
        const std::string wanted = upper(std::regex_replace(name, kNumbered, ""));
        const std::vector<std::string>& items = GetParamDescriptor(*controller).GetItemList().texts;
        for (std::size_t index = 0; index < items.size(); ++index)
            if (upper(items[index]) == wanted)
            {
                SetParam(kOwnOrigin, *controller, ValueFromItemIndex(static_cast<int64_t>(index), items.size()));
                break;
            }
    }
}

void BaseController::RefreshKeyboardList()
{
    IKeyboardBrowser* browser = GetKeyboardBrowser();
    if (browser == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    const FilterInfo list = browser->GetCurrentEntry(false);
    if (list.name.empty() && list.category.empty())
        return;
    SpeakText("Browsing " + list.category + ", " + list.name);
    if (mOutputHWManager)
        mOutputHWManager->ShowBrowseItem(list);
}

void BaseController::ApplyControllerSelection(const std::string& name)
{
    if (!mOutputMidiManager || mOutputMidiManager->GetCurrentControllerName() == name)
        return;
    if (mOutputMidiManager->SetCurrentControllerByName(name))
        return;
    const bool singleInstance =
        (mOutputMidiManager->GetControllerByName(name).mFlags & kControllerFlagSingleInstanceLink) != 0;
    if (singleInstance && mHostFamily != kHostFamilyProTools && mHostFamily != kHostFamilyDigitalPerformer)
        ShowPortErrorPopup(name); // queued as an editor task while no editor exists
}

void BaseController::OnMidiControllerChosen(ParamId id, float value, int32_t origin)
{
    const std::vector<std::string>& items = GetParamDescriptor(id).GetItemList().texts;
    if (items.empty())
        return;
    const std::string name = items[ItemIndexFromValue(value, items.size())];
    if (mMidiConfigManager)
        mMidiConfigManager->SetCurrentFallbackMidiConfigName(name);
    ApplyControllerSelection(name);

    if (const std::optional<ParamId> nameParam = GetReservedInternalParamId(kReservedMidiControllerName, 0))
    {
        std::string bytes = name;
        bytes.resize(GetParam(*nameParam).GetParamValue().GetSize(), '\0');
        SetParam(origin, *nameParam, ParamValue(bytes.data(), bytes.size()));
    }
    if (origin == EditOrigin::kHost && mMidiConfigManager)
    {
        const JuceCorvaneLib::MidiAssignmentConfig& current = mMidiConfigManager->GetCurrentMidiConfig(false);
        if (current.mFactory && !current.mModified)
            mMidiConfigManager->SelectMidiConfigForController(name);
    }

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
        if (!output.empty() && output != input && GetHostListener() != nullptr)
            SendMidiInputName(output);
    }

    // The browser's hardware options follow the definition: the keyboard manager reads the
    // definition's flags itself at every event, so nothing is copied here.
}

bool BaseController::OfferToKeyboardBrowser(bool press, RelativeStep step, bool pressed)
{
    if (!mOutputHWManager || !mOutputHWManager->IsDVM3Keyboard())
        return false;
    DVM3Browser::State& state = mOutputHWManager->GetBrowser().GetState();
    return press ? state.OnEncoderPress(pressed) : state.OnEncoderTurn(step.mValue, step.mOffset);
}

void BaseController::StepTargetedParts(int delta, bool transpose)
{
    const int hardwarePart =
        mOutputHWManager && mOutputHWManager->IsDVM3Keyboard() ? mOutputHWManager->GetControlledPart() : 0;
    const uint32_t selected = mMappingMgr ? mMappingMgr->mCurrentSlot : 0;
    for (int part = 1; part <= 2; ++part)
        if (selected == static_cast<uint32_t>(part) || hardwarePart == part)
            StepPartPitch(part, delta, transpose);
}

void BaseController::OnControllerTabButton(float value)
{
    constexpr int timer = BaseControllerMessageListener::kControllerTabTimer;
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
        if (mOutputHWManager && CurrentControllerName() == "Dorvel Vevivudid mk3" && !twoParts)
        {
            const bool noPart = preset.id.instrumentPart1 == 0 && preset.id.instrumentPart2 == 0;
            mOutputHWManager->ShowPopup(noPart ? "No Part" : "Single part", "Long press to edit");
        }
        else
            CycleControllerTab();
    }
    else
    {
        if (twoParts && mOutputHWManager)
        {
            mOutputHWManager->GetBrowser().GoToBrowsingPresets();
            mOutputHWManager->ShowPartRanges(0, false);
        }
        mTabLongPressConsumed = false;
    }
    mMessageListener->stopTimer(timer);
}

void BaseController::ParamChangedNotification(ParamId incomingId, const ParamValue& value, int32_t origin)
{
    if (origin == EditOrigin::kTakeoverDisplay)
        return;
    ParamId id = incomingId;
    const float v = value.IsFloat() ? value.GetFloat() : 0.0f;
    const auto vst = [this](uint32_t index) { return GetReservedVstParamId(index, 0); };
    const auto internal = [this](uint32_t index) { return GetReservedInternalParamId(index, 0); };
    const auto helper = [this](uint32_t index) { return GetHelperParamId(index, 0); };

    if (Is(internal(kReservedMidiAssign), id))
        mMidiLearn.exchange(v >= 0.5f, std::memory_order_acq_rel);
    else if (mMidiLearn.load(std::memory_order_acquire) && !Is(internal(kReservedMidiController), id))
        return;

    if (InFamily(helper(kKeyboardNote1), id, 128))
    {
        const auto note = static_cast<uint8_t>(id - *helper(kKeyboardNote1));
        mNksNotifier.SendPair(note, static_cast<uint8_t>(v > 0.0f ? 1 : 0));
        return;
    }

    if ((CurrentControllerFlags() & kFlagFixBrowsingParams) != 0 &&
        (Is(vst(kBrowsePreset), id) || Is(vst(kValidatePreset), id) || Is(vst(kBrowseFilterParam), id) ||
         Is(vst(kValidateFilterParam), id)))
    {
        const bool shift = RequireBrowserController().keyboardFlags[kFlagShift];
        if (shift && Is(vst(kBrowsePreset), id))
            id = *vst(kBrowseFilterParam);
        else if (shift && Is(vst(kValidatePreset), id))
            id = *vst(kValidateFilterParam);
        else if (!shift && Is(vst(kBrowseFilterParam), id))
            id = *vst(kBrowsePreset);
        else if (!shift && Is(vst(kValidateFilterParam), id))
            id = *vst(kValidatePreset);
    }

    const bool fromHardware = origin == EditOrigin::kMidiController;
    if (Is(internal(kReservedMidiChannel), id))
    {
        const int32_t channel = ItemIndexOfParam(id);
        if (channel == mMidiChannelIndex)
            return;
        mMidiChannelIndex = channel;
        if (componentHandler != nullptr)
            componentHandler->restartComponent(Steinberg::Vst::kMidiCCAssignmentChanged);
        return;
    }
    if (Is(internal(kReservedGlobalInputMidiChannel), id))
        SendGlobalInputMidiChannel(static_cast<uint8_t>(ItemIndexOfParam(id)));
    else if (Is(helper(kControllerLock), id))
    {
        if (origin != kOwnOrigin && mOutputMidiManager)
        {
            if (v > 0.5f)
            {
                SelectMidiControllerItem(mOutputMidiManager->GetCurrentControllerName());
                mOutputMidiManager->UpdateBrowserMode();
                if (mOutputHWManager)
                {
                    mOutputHWManager->SendSoftConnect(true);
                    mOutputHWManager->RefreshDisplay(true);
                }
            }
            else
            {
                std::weak_ptr<bool> alive = mAliveToken;
                juce::Timer::callAfterDelay(50, [this, alive] {
                    if (alive.expired() || !mOutputMidiManager)
                        return;
                    if (IMidiOutputPort* port = mOutputMidiManager->GetCurrentPort())
                        port->Unlock();
                });
            }
        }
    }
    else if (Is(internal(kReservedMidiController), id))
        OnMidiControllerChosen(id, v, origin);
    else if (Is(internal(kReservedEnableAccessibility), id))
    {
        if (origin == kOwnOrigin)
            return;
        WriteAccessibilityState(v > 0.5f);
    }
    else if (Is(vst(kSelectPresetTimeout), id))
    {
        if (ShouldIgnoreBrowserEvent(origin))
            return;
        JuceCorvaneLib::PresetBrowserController& browser = PrepareBrowser();
        if (std::fabs(v - kEncoderCentre) > 1e-6f && v != 0.0f)
        {
            const int step = std::clamp(static_cast<int>(std::lround(v * 127.0f)) - 64, -1, 1);
            browser.LoadPresetAtOffset(step);
            SetParam(kOwnOrigin, id, kEncoderCentre);
        }
    }
    else if (Is(vst(kBrowsePreset), id))
    {
        if (ShouldIgnoreBrowserEvent(origin))
            return;
        const RelativeStep step = DetectRelativeKnobDirection(static_cast<int>(id), v);
        if ((step.mValue != 0 || step.mOffset != 0.0f) && mOutputHWManager && !OfferToKeyboardBrowser(false, step, false))
            BrowsePreset(step);
    }
    else if (Is(vst(kValidatePreset), id))
    {
        if (ShouldIgnoreBrowserEvent(origin))
            return;
        const bool pressed = FilterSmallKeyboardValue(static_cast<int>(id), v) >= 0.5;
        if (mOutputHWManager && !OfferToKeyboardBrowser(true, {}, pressed))
            mOutputHWManager->OnValidatePresetButton(pressed);
    }
    else if (Is(vst(kBrowseFilterParam), id))
    {
        if (ShouldIgnoreBrowserEvent(origin))
            return;
        const RelativeStep step = DetectRelativeKnobDirection(static_cast<int>(id), v);
        BrowseFilter(step.mValue, step.mOffset, true);
    }
    else if (Is(vst(kValidateFilterParam), id))
    {
        if (ShouldIgnoreBrowserEvent(origin))
            return;
        ValidateFilter(FilterSmallKeyboardValue(static_cast<int>(id), v) >= 0.5);
    }
    else if (Is(vst(kSelectMultiFilter), id))
    {
        if (ShouldIgnoreBrowserEvent(origin))
            return;
        PrepareBrowser();
        // The browser offers no multi-filter selection: a press is declined and released.
        if (v >= 0.5f)
            SetParam(kOwnOrigin, id, 0.0f);
    }
    else if (Is(vst(kSelectDorvelFilter), id))
    {
        if (ShouldIgnoreBrowserEvent(origin))
            return;
        PrepareBrowser();
        // Odd values name filter pad n / 2 + 1; the browser offers no selection by pad number.
        const int n = std::clamp(static_cast<int>(v * 128.0f), 0, 127);
        if (n % 2 == 1)
            CLog::GetInstance().Log("controllers", CLog::kDebug, "Filter pad ", n / 2 + 1, " is not offered");
    }
    else if (Is(vst(kPreviousPreset), id) || Is(vst(kNextPreset), id))
    {
        if (ShouldIgnoreBrowserEvent(origin))
            return;
        const bool next = Is(vst(kNextPreset), id);
        JuceCorvaneLib::PresetBrowserController& browser = PrepareBrowser();
        browser.keyboardFlags[next ? kFlagNext : kFlagPrevious] = v > 0.0f;
        if (v == 0.0f)
            return;
        const bool filteringMode = (CurrentControllerFlags() & kControllerFlagCanSelectFilteringMode) != 0;
        if (mOutputMidiManager && filteringMode && browser.keyboardFlags[kFlagShift])
            if (BaseParameter* param = FindParameter(id))
                param->SetParamValue(ParamValue(0.0f), kOwnOrigin, BaseParameter::kNotifyAlways);
        if (next)
            browser.SelectNextPreset(!filteringMode);
        else
            browser.SelectPreviousPreset(!filteringMode);
        RefreshKeyboardList();
    }
    else if (Is(vst(kControllerShift), id))
    {
        if (ShouldIgnoreBrowserEvent(origin))
            return;
        JuceCorvaneLib::PresetBrowserController& browser = PrepareBrowser();
        CLog::GetInstance().Log("midi", CLog::kWarning, "[MidiController] SHIFT ", v);
        browser.keyboardFlags[kFlagShift] = v != 0.0f;
        if (v == 0.0f)
        {
            browser.NotifyBrowserUpdated();
            if (mOutputHWManager)
                mOutputHWManager->ShowCurrentPreset(false);
        }
    }
    else if (Is(vst(kOctMinus), id) || Is(vst(kOctPlus), id) || Is(helper(kTransposePlus), id) ||
             Is(helper(kTransposeMinus), id))
    {
        if (!fromHardware)
            return;
        if (v > 0.0f)
        {
            const bool transpose = Is(helper(kTransposePlus), id) || Is(helper(kTransposeMinus), id);
            const bool up = Is(vst(kOctPlus), id) || Is(helper(kTransposePlus), id);
            StepTargetedParts(up ? 1 : -1, transpose);
        }
    }
    else if (InFamily(helper(kControllerTabSelect1), id, 3))
    {
        if (!fromHardware)
            return;
        PrepareBrowser();
        const auto tab = static_cast<std::size_t>(id - *helper(kControllerTabSelect1));
        static constexpr const char* kTabNames[] = {"Live", "Part 1", "Part 2"};
        if (v > 0.0f)
            SpeakText(std::string("Select ") + kTabNames[tab]);
        mTabButtonPressed[tab] = v > 0.0f;
    }
    else if (Is(helper(kMapControllerTab), id))
    {
        if (!fromHardware)
            return;
        OnControllerTabButton(v);
    }
    else if (Is(vst(kClearFilters), id))
    {
        if (!fromHardware)
            return;
        JuceCorvaneLib::PresetBrowserController& browser = PrepareBrowser();
        if (v >= 0.5f)
            browser.ClearAllFilters(true);
    }
    else if (Is(vst(kActiveFilterPreset), id) || Is(vst(kActiveFilterCategory), id))
    {
        if (ShouldIgnoreBrowserEvent(origin))
            return;
        PrepareBrowser();
        (Is(vst(kActiveFilterPreset), id) ? mActiveFilterPresetPressed : mActiveFilterCategoryPressed) = v >= 0.5f;
    }
    else if (Is(vst(kBrowseBack), id))
    {
        if (ShouldIgnoreBrowserEvent(origin))
            return;
        JuceCorvaneLib::PresetBrowserController& browser = PrepareBrowser();
        if (v >= 0.5f)
            browser.BrowseUp(false);
    }
    else if (InFamily(vst(kHardwareDisplay1), id, 8))
    {
        if (!fromHardware)
            return;
        PrepareBrowser();
        if (mOutputHWManager)
            mOutputHWManager->OnScreenButton(static_cast<int>(id - *vst(kHardwareDisplay1)), v > 0.5f);
    }
    else if (Is(vst(kHardwareSave), id))
    {
        const bool pressed = v > 0.5f && mPresetManager != nullptr && RequireBrowserController().CanOverwriteCurrentPreset();
        if (mOutputHWManager)
            mOutputHWManager->UpdateSaveLED(pressed);
        // Saving goes through the editor's preset toolbar, which exists only with an editor.
        return;
    }
    else if (Is(vst(kHardwareUndo), id) || Is(vst(kHardwareRedo), id))
    {
        const bool undo = Is(vst(kHardwareUndo), id);
        const bool pressed = v > 0.5f;
        if (mOutputHWManager)
            mOutputHWManager->UpdateUndoRedoLED(undo, pressed);
        if (!fromHardware || pressed)
            return;
        if (undo)
            mUndoSystem->Undo();
        else
            mUndoSystem->Redo();
    }
    else if (Is(vst(kHardwareBack), id))
    {
        if (!fromHardware)
            return;
        if (mOutputHWManager)
            mOutputHWManager->OnBackButton(v > 0.5f);
    }
    else if (Is(vst(kSendValuesToController), id))
    {
        if (!fromHardware || v < 0.5f)
            return;
        PrepareBrowser();
        if (mOutputMidiManager)
            mOutputMidiManager->SendCurrentValues();
    }
    else if (Is(internal(kReservedMidiTakeOverMode), id))
    {
        if (mMidiConfigManager)
        {
            const std::size_t items = GetParamDescriptor(id).GetItemList().texts.size();
            const int mode = ItemIndexOfParam(id);
            if (items < 1)
                mMidiConfigManager->SetGlobalTakeoverMode(0);
            else if (mode < 3)
                mMidiConfigManager->SetGlobalTakeoverMode(mode);
        }
    }

    // The common tail.
    if (UpdateMpeSettings(id))
        return;
    if (Is(helper(kMultiCoreHelper), id))
    {
        mMultiCore.exchange(v > 0.5f, std::memory_order_acq_rel);
        return;
    }
    if (Is(helper(kLatencyUpdated), id))
    {
        const bool reported = GetParamValue(id) > 0.5f;
        if (!mLatencyReported && reported && componentHandler != nullptr)
            componentHandler->restartComponent(Steinberg::Vst::kLatencyChanged);
        mLatencyReported = reported;
        return;
    }
    if (Is(internal(kReservedHardwareReceiveSoftConnect), id) && fromHardware)
    {
        if (!mOutputHWManager || v >= 0.5f)
            return;
        IMidiOutputPort* port = mOutputMidiManager ? mOutputMidiManager->GetCurrentPort() : nullptr;
        if (port != nullptr && port->GetLockState() == 1)
            SetControllerLockState(port->Lock() ? 2 : 0);
        mOutputHWManager->OnSoftConnect();
        return;
    }
    UpdateKeyColours(id);
}

} // namespace Corvane::WrapperLib
