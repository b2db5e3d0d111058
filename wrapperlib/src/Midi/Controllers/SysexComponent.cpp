#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"

#include "basictools/common/CException.h"
#include "basictools/xml/XmlConstants.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"
#include "wrapperlib/src/Midi/IKeyboardController.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvane::WrapperLib
{

using JuceCorvaneLib::PresetData;

namespace
{
constexpr const char* kSysexComponentSource = "wrapperlib/src/Midi/Controllers/SysexComponent";
constexpr const char* kSysexScreenSource = "Corvane::WrapperLib::SysexScreen::SysexScreen";

uint32_t ParseSlotColour(const std::string& text)
{
    const std::optional<juce::Colour> colour = JuceCorvaneLib::ParseColourString(text);
    if (!colour)
        throw CException("Attribute color malformed " + text, kSysexComponentSource, __LINE__);
    return colour->getARGB();
}

template <typename Signature>
bool EmitNamed(Signals& signals, const char* name, const std::function<void(boost::signals2::signal<Signature>&)>& emit)
{
    JuceCorvaneLib::DeclarativeUI::SignalSlotEntry entry;
    if (!signals.GetSignal(name, entry))
        return false;
    auto* const* signal = boost::any_cast<boost::signals2::signal<Signature>*>(&entry.value);
    if (signal == nullptr || *signal == nullptr)
        return false;
    emit(**signal);
    return true;
}
} // namespace

// ---- SysexComponent ---------------------------------------------------------------------------

SysexComponent::SysexComponent(std::string name) : mName(std::move(name))
{
    RegisterSignal<void()>("Shown", &mShown);
    RegisterSignal<void()>("Hidden", &mHidden);
    RegisterSignal<void(int)>("VisibilityChanged", &mVisibilityChanged);
    RegisterSlot<void(const std::string&)>("SetText", [this](const std::string& text) {
        mText = text;
        Display(true);
    });
    RegisterSlot<void(const std::string&)>("SetColor", [this](const std::string& text) {
        if (text.empty())
        {
            mHasColour = false;
            return;
        }
        mColour = ParseSlotColour(text);
        mHasColour = true;
        Display(true);
    });
    RegisterSlot<void()>("ResetColor", [this] { mHasColour = false; });
    RegisterSlot<void(int)>("ShowComponent", [this](int value) { SetVisible(value != 0); });
    RegisterSlot<void(int)>("HideComponent", [this](int value) { SetVisible(value == 0); });
}

SysexComponent::~SysexComponent()
{
    stopTimer(kRefreshTimer);
    // Children first, while this element (their parent) is still whole.
    mChildren.clear();
}

void SysexComponent::timerCallback(int timerId)
{
    GuardedSysex("SysexComponent::timerCallback", [&] {
        OnTimer(timerId);
        if (timerId != kRefreshTimer)
            return;
        if (mDisplayPending)
        {
            CLog::GetInstance().Log("controllers", CLog::kDebug, mName, " DisplayImpl() in timerCallback()");
            mDisplayPending = false;
            DisplayImpl();
        }
        stopTimer(kRefreshTimer);
    });
}

void SysexComponent::SendSysex(const std::vector<uint8_t>& bytes)
{
    if (mParent != nullptr)
        mParent->SendSysex(bytes);
}

void SysexComponent::Display(bool recurse)
{
    CLog::GetInstance().Log("controllers", CLog::kInfo, "Display component ", mName);
    const bool intoChildren = DisplaysChildren();
    if (mInitialized && IsShownInTree())
    {
        if (isTimerRunning(kRefreshTimer))
            mDisplayPending = true;
        else if (mOneShot && !mDisplayRequested)
            return;
        else
        {
            DisplayImpl();
            mDisplayPending = false;
            if (mOneShot)
                mDisplayRequested = false;
            else
            {
                CLog::GetInstance().Log("controllers", CLog::kDebug, "startTimer(Refresh) in ", mName);
                startTimer(kRefreshTimer, kRefreshPeriodMs);
            }
        }
    }
    if (intoChildren && recurse)
        for (const std::unique_ptr<SysexComponent>& child : mChildren)
            child->Display(true);
}

SysexComponent* SysexComponent::AddChild(std::unique_ptr<SysexComponent> child)
{
    if (!child)
        return nullptr;
    child->mParent = this;
    mChildren.push_back(std::move(child));
    return mChildren.back().get();
}

bool SysexComponent::IsShownInTree() const
{
    return mVisible && (mParent == nullptr || mParent->IsShownInTree());
}

void SysexComponent::SetColour(std::optional<uint32_t> colour)
{
    mHasColour = colour.has_value();
    mColour = colour.value_or(0);
}

void SysexComponent::SetVisible(bool visible)
{
    if (visible == mVisible)
        return;
    mVisible = visible;
    UpdateVisibility();
}

void SysexComponent::UpdateVisibility()
{
    if (!mInitialized)
        return;
    const bool shown = IsShownInTree();
    mVisibilityChanged(shown ? 1 : 0);
    if (shown)
        mShown();
    else
    {
        mHidden();
        stopTimer(kRefreshTimer);
    }
    for (const std::unique_ptr<SysexComponent>& child : mChildren)
        child->UpdateVisibility();
    Display(true);
}

bool SysexComponent::DispatchEvent(const ControllerEvent& event) noexcept
{
    bool taken = false;
    GuardedSysex("SysexComponent::DispatchEvent", [&] { taken = DispatchEventInTree(event); });
    return taken;
}

bool SysexComponent::DispatchEventInTree(const ControllerEvent& event)
{
    if (!IsShownInTree())
        return false;
    if (mInitialized && HandleEvent(event))
        return true;
    for (const std::unique_ptr<SysexComponent>& child : mChildren)
        if (child->DispatchEventInTree(event))
            return true;
    return false;
}

void SysexComponent::SetComponentAttributes(const XmlNode* element, SysexComponent& component, SysexShared& shared)
{
    component.mText = shared.GetAttribute("text", element, nullptr, "");
    component.Display(true);
    if (const XmlAttribute* colour = JuceCorvaneLib::FindAttribute("color", element, nullptr))
    {
        component.mColour = JuceCorvaneLib::GetColourFromAttribute(colour, shared).getARGB();
        component.mHasColour = true;
    }
    else
        component.mHasColour = false;
    component.Display(true);
    const XmlAttribute* hide = JuceCorvaneLib::FindAttribute("hide", element, nullptr);
    const bool hidden = hide != nullptr && GetBoolAttributeOrConstant(hide, "hide", shared.mDoubleConstants);
    component.SetVisible(!hidden);
}

// ---- SysexScreen ------------------------------------------------------------------------------

namespace
{
MidiControllerBrowser* RequireBrowser(OutputHWManager& keyboardManager)
{
    MidiControllerBrowser* browser = keyboardManager.GetSysexRoot();
    if (browser == nullptr)
        throw CException("[SYXML] Controller browser not initialized ", kSysexScreenSource, __LINE__);
    return browser;
}
} // namespace

SysexScreen::SysexScreen(std::string name, OutputHWManager& keyboardManager)
    : SysexComponent(std::move(name)), mBrowser(RequireBrowser(keyboardManager))
{
    RegisterSlot<void()>("DisplayScreen", [this] { Display(true); });
    RegisterSlot<void()>("UpdateScreenContent", [this] { UpdateContent(false); });
    RegisterSlot<void()>("UpdateScreenContentAndDisplay", [this] { UpdateContent(true); });
}

// ---- SysexButton ------------------------------------------------------------------------------

SysexButton::SysexButton(std::string name, std::optional<int32_t> index)
    : SysexComponent(std::move(name)), mIndex(index)
{
    mDisplaysChildren = false;
    RegisterSignal<void()>("ToggleOn", &mToggleOn);
    RegisterSignal<void()>("ToggleOff", &mToggleOff);
    RegisterSignal<void(int)>("ToggleStatus", &mToggleStatus);
    RegisterSignal<void(int)>("ButtonPressed", &mButtonPressed);
    RegisterSignal<void()>("ButtonLongPressed", &mButtonLongPressed);
    RegisterSlot<void(int, int)>("Press", [this](int on, int notify) { SetToggleState(on > 0, notify > 0); });
    RegisterSlot<void(const std::string&)>("SetTextActive", [this](const std::string& text) {
        mActiveText = text;
        Display(true);
    });
    RegisterSlot<void(const std::string&)>("SetColorActive", [this](const std::string& text) {
        if (text.empty())
        {
            mHasActiveColour = false;
            return;
        }
        mActiveColour = ParseSlotColour(text);
        mHasActiveColour = true;
    });
}

SysexButton::~SysexButton()
{
    stopTimer(kLongPressTimer);
}

bool SysexButton::HandleEvent(const ControllerEvent& event)
{
    if (event.kind != ControllerEvent::kButton || !mIndex || event.index != *mIndex)
        return false;
    const bool longPressAction = mLongPressFired && mActionOnLongPress;
    if (!event.pressed && !longPressAction)
    {
        if (mMonostable)
        {
            SetToggleState(true, true);
            SetToggleState(false, true);
        }
        else
            SetToggleState(!mState, true);
    }
    mButtonPressed(event.pressed ? 1 : 0);
    mLongPressFired = false;
    if (event.pressed)
        startTimer(kLongPressTimer, kLongPressMs);
    else
        stopTimer(kLongPressTimer);
    return true;
}

void SysexButton::OnTimer(int timerId)
{
    if (timerId != kLongPressTimer)
        return;
    stopTimer(kLongPressTimer);
    OnLongPress();
    mButtonLongPressed();
}

void SysexButton::SetToggleState(bool on, bool notify)
{
    if (on == mState)
        return;
    mState = on;
    if (notify)
    {
        mToggleStatus(on ? 1 : 0);
        if (on)
            mToggleOn();
        else
            mToggleOff();
    }
    CLog::GetInstance().Log("controllers", CLog::kInfo, "SysexButton ", mName, on ? " on" : " off");
    Display(true);
}

void SysexButton::SetAttributes(const XmlNode* element, SysexShared& shared)
{
    // Any unsigned number. Those past what an event's index holds all match no button, so each is
    // kept as the first of them.
    constexpr uint64_t kPastEveryEvent = static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) + 1u;
    if (JuceCorvaneLib::FindAttribute("index", element, nullptr) != nullptr)
        mIndex = static_cast<int64_t>(std::min(
            JuceCorvaneLib::XMLUtils::GetRequiredAttributeUInt64("index", element, nullptr, shared.mDoubleConstants,
                                                                 std::numeric_limits<uint64_t>::max()),
            kPastEveryEvent));
    mActiveText = shared.GetAttribute("text-active", element, nullptr, mText);
    if (const XmlAttribute* colour = JuceCorvaneLib::FindAttribute("color-active", element, nullptr))
    {
        mActiveColour = JuceCorvaneLib::GetColourFromAttribute(colour, shared).getARGB();
        mHasActiveColour = true;
    }
    else
    {
        mHasActiveColour = mHasColour;
        mActiveColour = mColour;
    }
    if (const XmlAttribute* monostable = JuceCorvaneLib::FindAttribute("monostable", element, nullptr))
        mMonostable = GetBoolAttributeOrConstant(monostable, "monostable", shared.mDoubleConstants);
    if (const XmlAttribute* onLong = JuceCorvaneLib::FindAttribute("action-on-long-press", element, nullptr))
        mActionOnLongPress = GetBoolAttributeOrConstant(onLong, "action-on-long-press", shared.mDoubleConstants);
}

// ---- MidiControllerBrowser --------------------------------------------------------------------

MidiControllerBrowser::MidiControllerBrowser(std::string name, OutputHWManager& keyboardManager)
    : SysexComponent(std::move(name)), mKeyboardManager(keyboardManager)
{
    RegisterSignal<void(int)>("StateChanged", &mStateChanged);
    RegisterSignal<void(int)>("LikeChanged", &mLikeChanged);
    RegisterSignal<void(int)>("ShowSlotControls", &mShowSlotControls);
    RegisterSignal<void(int)>("ControlledSlotChanged", &mControlledSlotChanged);
    RegisterSignal<void(const std::string&)>("ControlledSlotColorChanged", &mControlledSlotColorChanged);
    RegisterSignal<void(int)>("HotswappedSlotChanged", &mHotswappedSlotChanged);
    RegisterSignal<void(const std::string&)>("LoadedPresetName", &mLoadedPresetName);
    RegisterSignal<void(int)>("IsCurrentPresetHighlighted", &mIsCurrentPresetHighlighted);
    RegisterSignal<void(int)>("PresetMultiChanged", &mPresetMultiChanged);
    RegisterSignal<void(int)>("LikedModeChanged", &mLikedModeChanged);
    RegisterSignal<void()>("RefreshFilters", &mRefreshFilters);
    RegisterSignal<void(const std::string&)>("SetTextForAddOrReplaceSlot", &mSetTextForAddOrReplaceSlot);
    RegisterSignal<void(const std::string&)>("SetTextAddPartButton", &mSetTextAddPartButton);

    OutputHWManager& manager = mKeyboardManager;
    RegisterSlot<void()>("UndoState", [this] { UndoState(); });
    RegisterSlot<void(int)>("ChangeState", [this](int state) { SetState(state, false); });
    RegisterSlot<void()>("SelectNextPreset", [&manager] { manager.BrowsePreset(1, true); });
    RegisterSlot<void()>("SelectPreviousPreset", [&manager] { manager.BrowsePreset(-1, true); });
    RegisterSlot<void()>("OpenTypesFilter", [&manager] { manager.SetFilterCategory(0); });
    RegisterSlot<void()>("OpenGenresFilter", [&manager] { manager.SetFilterCategory(1); });
    RegisterSlot<void()>("OpenBanksFilter", [&manager] { manager.SetFilterCategory(2); });
    RegisterSlot<void()>("OpenInstrumentsFilter", [&manager] { manager.SetFilterCategory(3); });
    RegisterSlot<void(int)>("SetLikedFilter", [this](int value) { SetLikedFilter(value); });
    RegisterSlot<void()>("LikeHighlightedPreset", [this] { LikeHighlightedPreset(); });
    RegisterSlot<void(int)>("SetControlledSlot", [this](int slot) {
        mKeyboardManager.QueryBrowserController(slot);
        OnControlledSlot(slot);
    });
    RegisterSlot<void(int)>("SetHotswappedSlot", [this](int slot) { SetPendingPart(slot); });
    RegisterSlot<void(int)>("RemoveInstrumentFromSlot", [this](int slot) { RemoveInstrumentFromSlot(slot); });
    RegisterSlot<void()>("ValidateHighlightedPreset", [&manager] { manager.OnValidatePresetButton(false); });

    mKeyboardManager.SetSysexRoot(this);
    CLog::GetInstance().Log("controllers", CLog::kInfo, "[OutputHWManager] inBrowser ",
                            std::to_string(reinterpret_cast<uintptr_t>(this)));
    sysexOutput.connect([&manager](const std::vector<uint8_t>& bytes) { manager.SendSysexMessage(bytes); });
}

MidiControllerBrowser::~MidiControllerBrowser() = default;

bool MidiControllerBrowser::HandleEvent(const ControllerEvent& event)
{
    if (event.kind != ControllerEvent::kSoftConnect)
        return false;
    ClearButtons(true);
    Display(true);
    return true;
}

void MidiControllerBrowser::SendSysex(const std::vector<uint8_t>& bytes)
{
    sysexOutput(bytes);
}

void MidiControllerBrowser::SetPendingPart(int part)
{
    mKeyboardManager.SelectControlledPart(part);
}

void MidiControllerBrowser::RemoveInstrumentFromSlot(int slot)
{
    mKeyboardManager.RemoveSlotOnCurrentPreset(static_cast<uint32_t>(slot));
}

void MidiControllerBrowser::TransitionState(int32_t oldState, int32_t newState, bool fromUndo)
{
    if (oldState == newState)
        return;
    if (!mUndoing)
    {
        if (newState == 0)
            mHistory.clear();
        else
            mHistory.push_back(oldState);
    }
    mInTransition = true;
    try
    {
        ExitState(oldState, newState, fromUndo);
        EnterState(newState);
    }
    catch (...)
    {
        mInTransition = false;
        throw;
    }
    mInTransition = false;
    mStateChanged(newState);
}

void MidiControllerBrowser::UndoState()
{
    if (GetState() != 0)
    {
        if (mHistory.empty())
            return;
        const int32_t previous = mHistory.back();
        mHistory.pop_back();
        mUndoing = true;
        try
        {
            SetState(previous, true);
        }
        catch (...)
        {
            mUndoing = false;
            throw;
        }
        mUndoing = false;
        return;
    }
    if (mKeyboardManager.IsBrowsingOtherPreset())
        mKeyboardManager.ShowCurrentPreset(false);
    else
        mKeyboardManager.SendSoftConnect(false);
}

void MidiControllerBrowser::OnPresetChanged(const PresetData& preset) noexcept
{
    GuardedSysex("MidiControllerBrowser::OnPresetChanged", [&] {
        presetChanged();
        mLikedOnShow = preset.id.isFavorite;
        mLikeChanged(preset.id.isFavorite ? 1 : 0);
        const bool otherPreset = mKeyboardManager.IsBrowsingOtherPreset();
        mIsCurrentPresetHighlighted(otherPreset ? 1 : 0);
        std::string loadedName;
        if (mKeyboardManager.GetController() != nullptr &&
            mKeyboardManager.GetController()->GetKeyboardParams().GetPresetManager() != nullptr)
            loadedName = mKeyboardManager.GetManagerPreset().id.name;
        mLoadedPresetName(loadedName);
        const bool multi = OutputHWManager::IsTwoPartPreset(preset);
        mPresetMultiChanged(multi ? 1 : 0);
        UpdateAddPartText();
        OnControlledSlot(mKeyboardManager.GetControlledPart());
        RefreshPartColour(preset);
        mShowSlotControls(multi && !otherPreset ? 1 : 0);
        if (!mInTransition)
            Display(true);
    });
}

void MidiControllerBrowser::UpdateAddPartText()
{
    if (mKeyboardManager.Browser().GetPartBeingAdded() == 0)
        return;
    const PresetData current = mKeyboardManager.GetManagerPreset();
    const bool secondPart =
        current.id.instrumentId == JuceCorvaneLib::kHostMultiInstrumentId && current.id.instrumentPart2 != 0;
    mSetTextAddPartButton(secondPart ? "PART 2" : "ADD P2");
}

void MidiControllerBrowser::NotifyFilter(const FilterInfo& entry) noexcept
{
    GuardedSysex("MidiControllerBrowser::NotifyFilter", [&] { filterChanged(entry); });
}

void MidiControllerBrowser::NotifyModified() noexcept
{
    GuardedSysex("MidiControllerBrowser::NotifyModified", [&] { modifiedChanged(); });
}

void MidiControllerBrowser::EmitInt(const char* signal, int value) noexcept
{
    GuardedSysex(signal, [&] {
        EmitNamed<void(int)>(*this, signal, [value](boost::signals2::signal<void(int)>& s) { s(value); });
    });
}

void MidiControllerBrowser::EmitString(const char* signal, const std::string& value) noexcept
{
    GuardedSysex(signal, [&] {
        EmitNamed<void(const std::string&)>(*this, signal,
                                            [&value](boost::signals2::signal<void(const std::string&)>& s) { s(value); });
    });
}

void MidiControllerBrowser::EmitVoid(const char* signal) noexcept
{
    GuardedSysex(signal, [&] { EmitNamed<void()>(*this, signal, [](boost::signals2::signal<void()>& s) { s(); }); });
}

void MidiControllerBrowser::SetLikedFilter(int v)
{
    mKeyboardManager.Browser().OpenLikedOrExplorePage(v > 0);
}

void MidiControllerBrowser::LikeHighlightedPreset()
{
    if (mKeyboardManager.IsBrowsingOtherPreset())
    {
        if (IKeyboardController* controller = mKeyboardManager.GetController())
            controller->ToggleBrowsedPresetLike(true);
        return;
    }
    mKeyboardManager.Browser().SetCurrentPresetFavorite(!mLikedOnShow);
}

} // namespace Corvane::WrapperLib
