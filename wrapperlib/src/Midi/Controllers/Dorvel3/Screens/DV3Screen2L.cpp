/*
 * Keeps two text lines, their colours and up to two icons as state, and sends that state whole as
 * one message at each draw. The derived screens differ in what fills the state: the browsing
 * screen takes it from the loaded or browsed preset, the control screens from the active control
 * and its parameter, the pop-up from the last event it accepted. Changes therefore go in two
 * steps, first the members, then Display. UpdateContent recomputes the members, and the
 * split-point shortcut relies on it to swap its hint in and out.
 */
#include "wrapperlib/src/Midi/Controllers/Dorvel3/Screens/DV3Screen2L.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/XmlConstants.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/IDrawable.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"
#include "wrapperlib/src/Midi/IKeyboardController.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"
#include "wrapperlib/src/Params/IParamManager.h"

#include <algorithm>
#include <limits>

namespace Corvane::WrapperLib
{

using DV3Format::FirstLine;
using JuceCorvaneLib::PresetData;

namespace
{
// An absent attribute gives no value rather than a default colour, and SetLineColor turns that
// into a line without a colour.
std::optional<uint32_t> ReadColour(const char* name, const XmlNode* element, SysexShared& shared)
{
    const XmlAttribute* attribute = JuceCorvaneLib::FindAttribute(name, element, nullptr);
    if (attribute == nullptr)
        return std::nullopt;
    return JuceCorvaneLib::GetColourFromAttribute(attribute, shared).getARGB();
}

// No icon results both from an absent attribute and from a name that ScreenIconCode does not know.
std::optional<uint16_t> ReadIcon(const char* name, const XmlNode* element, SysexShared& shared)
{
    if (JuceCorvaneLib::FindAttribute(name, element, nullptr) == nullptr)
        return std::nullopt;
    return DV3Screen2L::ScreenIconCode(shared.GetAttribute(name, element, nullptr, ""));
}

/// A negative id is no instrument of the table: the icon of an unknown instrument.
std::optional<uint16_t> IconOf(int32_t instrumentId)
{
    return DV3Format::InstrumentIconCode(instrumentId < 0 ? std::numeric_limits<uint32_t>::max()
                                                          : static_cast<uint32_t>(instrumentId));
}
} // namespace

// ---- DV3Screen2L --------------------------------------------------------------------------------

DV3Screen2L::DV3Screen2L(std::string name, OutputHWManager& keyboardManager)
    : SysexScreen(std::move(name), keyboardManager), mManager(keyboardManager)
{
    // The slot takes the text first and the line second, the reverse of SetLineText.
    RegisterSlot<void(const std::string&, int)>("SetLineText", [this](const std::string& text, int line) {
        SetLineText(line, text);
        Display(true);
    });
    RegisterSlot<void(int)>("DisplaySplitShortcut", [this](int shown) { DisplaySplitShortcut(shown); });
}

DV3Screen2L::~DV3Screen2L()
{
    // A restore may still be pending when the screen goes away, and its callback must not reach a
    // destroyed object.
    stopTimer(kSplitShortcutTimer);
}

std::optional<uint16_t> DV3Screen2L::ScreenIconCode(std::string_view name)
{
    if (name == "edit")
        return kIconEdit;
    if (name == "delete")
        return kIconDelete;
    if (name == "settings")
        return kIconSettings;
    return std::nullopt;
}

void DV3Screen2L::SetAttributes(const XmlNode* element, SysexShared& shared)
{
    // Lines, colours and icons are all overwritten: an attribute missing from the element clears
    // what was set before.
    SetLineText(0, shared.GetAttribute("text-l1", element, nullptr, ""));
    SetLineText(1, shared.GetAttribute("text-l2", element, nullptr, ""));
    SetLineColor(0, ReadColour("color-l1", element, shared));
    SetLineColor(1, ReadColour("color-l2", element, shared));
    mIconLeft = ReadIcon("icon-left", element, shared);
    mIconRight = ReadIcon("icon-right", element, shared);
}

void DV3Screen2L::SetLineText(int index, std::string_view text)
{
    if (index != 0 && index != 1)
    {
        CLog::GetInstance().Log("controllers", CLog::kError, "Cannot change line text at index=", std::to_string(index),
                                " on DV3Screen2L ", mName);
        return;
    }
    (index == 0 ? mLine1 : mLine2).text = std::string(FirstLine(text));
}

void DV3Screen2L::SetLineColor(int index, std::optional<uint32_t> colour)
{
    if (index != 0 && index != 1)
    {
        CLog::GetInstance().Log("controllers", CLog::kError, "Cannot change line color at index=", std::to_string(index),
                                " on DV3Screen2L ", mName);
        return;
    }
    TextWithColour& line = index == 0 ? mLine1 : mLine2;
    // The flag, not the number, says whether there is a colour, so an explicit colour of 0 stays
    // distinct from none.
    line.hasColour = colour.has_value();
    line.colour = colour.value_or(0);
}

TextWithColour DV3Screen2L::GetLine(int index) const
{
    if (index == 0)
        return mLine1;
    if (index == 1)
        return mLine2;
    CLog::GetInstance().Log("controllers", CLog::kError, "GetLine with wrong index ", std::to_string(index),
                            " on DV3Screen2L ", mName);
    return {};
}

void DV3Screen2L::DisplaySplitShortcut(int shown)
{
    // A pending restore is cancelled first, so a new press within the 250 ms keeps the hint on
    // screen instead of having it wiped by the old timer.
    if (isTimerRunning(kSplitShortcutTimer))
        stopTimer(kSplitShortcutTimer);
    // Only the change from shown to released is delayed. The flag drops at once, but the redraw
    // waits for OnTimer. A second release before then finds the flag already false, cancels the
    // timer and redraws immediately.
    if (mSplitShortcutShown && shown <= 0)
    {
        mSplitShortcutShown = false;
        startTimer(kSplitShortcutTimer, kSplitShortcutRestoreMs);
        return;
    }
    mSplitShortcutShown = shown > 0;
    UpdateContent(true);
}

void DV3Screen2L::OnTimer(int timerId)
{
    if (timerId != kSplitShortcutTimer)
        return;
    // Stopped here so that one release leads to one restore.
    stopTimer(kSplitShortcutTimer);
    UpdateContent(true);
}

std::vector<uint8_t> DV3Screen2L::BuildScreenMessage() const
{
    // The icons choose the message before the parameter mode does: both icons give 17, a left icon
    // alone 16, and without a left icon the result is 14 in parameter mode and 12 otherwise. A
    // right icon without a left one is not sent.
    const uint16_t id = mIconLeft ? (mIconRight ? 17 : 16) : (mParamMode ? 14 : 12);
    DV3Format::TypedMessage message(id);
    message.SetTextWithColour(0, mLine1).SetTextWithColour(3, mLine2);
    if (mIconLeft)
    {
        // Only the low byte of an icon code is sent; the edit icon, 77, goes out unchanged.
        message.SetField(6, DV3Format::FieldValue::Byte(static_cast<uint8_t>(*mIconLeft & 0xFF)));
        if (mIconRight)
        {
            message.SetField(7, DV3Format::FieldValue::Byte(static_cast<uint8_t>(*mIconRight & 0xFF)));
            message.SetField(8, DV3Format::FieldValue::Byte(static_cast<uint8_t>(mSelectedIcon & 0xFF)));
        }
    }
    return message.Build();
}

void DV3Screen2L::DisplayImpl()
{
    SendSysex(BuildScreenMessage());
}

// ---- DV3BrowsePresetsScreen -----------------------------------------------------------------------

DV3BrowsePresetsScreen::DV3BrowsePresetsScreen(std::string name, OutputHWManager& keyboardManager)
    : DV3Screen2L(std::move(name), keyboardManager)
{
    RegisterSlot<void(int)>("SetSelectedIcon", [this](int n) {
        // Values outside 0 to 2 fall back to 0. The choice reaches the keyboard only when both
        // icons are present, since only message 17 carries it.
        mSelectedIcon = n >= 0 && n <= 2 ? static_cast<uint16_t>(n) : 0;
        Display(false);
    });
    mPresetConnection = mBrowser->presetChanged.connect([this] {
        RefreshContent();
        Display(false);
    });
    // A modification can only alter the star after the name, so the icons and the second line are
    // left as they are.
    mModifiedConnection = mBrowser->modifiedChanged.connect([this] {
        RefreshName();
        Display(false);
    });
}

void DV3BrowsePresetsScreen::SetAttributes(const XmlNode* element, SysexShared& shared)
{
    DV3Screen2L::SetAttributes(element, shared);
    // Without the attribute the slot flag keeps its current value, unlike the line attributes read
    // by the base class.
    if (const XmlAttribute* hotswap = JuceCorvaneLib::FindAttribute("is-hotswap-slot", element, nullptr))
        mIsHotswapSlot = GetBoolAttributeOrConstant(hotswap, "is-hotswap-slot", shared.mDoubleConstants);
}

void DV3BrowsePresetsScreen::RefreshName()
{
    std::string name = mManager.GetPresetDisplayName(mManager.GetCurrentPreset());
    // The star belongs to the loaded preset, so it is withheld while the name on screen is that of
    // another one.
    if (mManager.GetModifiedSnapshot() && !mManager.IsBrowsingOtherPreset())
        name += "*";
    SetLineText(0, name);
}

// Chooses two instrument ids, turns them into icons and then sets the second line. The ids come
// from the loaded preset, from the browsed one, or from a mix of both while a part is being added.
void DV3BrowsePresetsScreen::RefreshContent()
{
    RefreshName();
    int32_t first = 0;
    int32_t second = 0;
    if (!mManager.IsBrowsingOtherPreset())
    {
        const PresetData loaded = mManager.GetManagerPreset();
        first = loaded.id.instrumentId;
        // A two-part preset carries a marker as its own instrument id, so the real ids are taken
        // from its parts. For a one-part preset the second id stays 0.
        if (first == JuceCorvaneLib::kHostMultiInstrumentId)
        {
            first = loaded.id.instrumentPart1;
            second = loaded.id.instrumentPart2;
        }
    }
    else
    {
        const PresetData& browsed = mManager.GetCurrentPreset();
        // A browsed two-part preset is represented by the instrument of its first part.
        const int32_t browsedId = browsed.id.instrumentId == JuceCorvaneLib::kHostMultiInstrumentId
                                      ? browsed.id.instrumentPart1
                                      : browsed.id.instrumentId;
        const int adding = mManager.Browser().GetPartBeingAdded();
        IKeyboardController* controller = mManager.GetController();
        if (adding != 0 && controller != nullptr && controller->GetKeyboardParams().GetPresetManager() != nullptr)
        {
            const PresetData loaded = mManager.GetManagerPreset();
            // Previews the result of the addition: the browsed instrument takes the place of the
            // part being added and the loaded preset supplies the other. With part 2 being added,
            // the left icon comes from the loaded part 1 and the right icon from the browsed
            // preset.
            first = adding == 1 ? browsedId : loaded.id.instrumentPart1;
            second = adding == 1 ? loaded.id.instrumentPart2 : browsedId;
        }
        else
        {
            first = browsedId;
            second = browsed.id.instrumentPart2;
        }
    }
    const std::optional<uint16_t> firstIcon = IconOf(first);
    const std::optional<uint16_t> secondIcon = IconOf(second);
    // A hotswap slot with a single icon shows it on both sides. If the first id has an icon, the
    // screen thus still uses message 17, the one that carries the selected icon.
    if (mIsHotswapSlot && !secondIcon)
    {
        mIconLeft = firstIcon;
        mIconRight = firstIcon;
        return;
    }
    mIconLeft = firstIcon;
    mIconRight = secondIcon;
    // A hotswap slot keeps its own second line, so neither the split hint nor the preset type
    // appears there.
    if (mIsHotswapSlot)
        return;
    const JuceCorvaneLib::PresetDataId& shown = mManager.GetCurrentPreset().id;
    // The split hint wins over the subtype, and the type is used only when the subtype is empty.
    SetLineText(1, mSplitShortcutShown ? std::string(kSplitShortcutText)
                                       : (shown.subtype.empty() ? shown.type : shown.subtype));
}

void DV3BrowsePresetsScreen::UpdateContent(bool andDisplay)
{
    if (mBrowser == nullptr)
        return;
    RefreshContent();
    if (andDisplay)
        Display(false);
}

bool DV3BrowsePresetsScreen::HandleEvent(const ControllerEvent& event)
{
    if (mBrowser == nullptr)
        return false;
    if (event.kind == ControllerEvent::kEncoderTurn)
    {
        mManager.BrowsePreset(event.steps, false);
        return true;
    }
    if (event.kind == ControllerEvent::kEncoderClick)
    {
        // The press is consumed without effect, so one click acts once, on release.
        if (!event.pressed)
        {
            if (mIsHotswapSlot)
                mManager.OnValidatePresetButton(false);
            else
                mManager.BrowsePreset(0, true);
        }
        return true;
    }
    return false;
}

// ---- DV3ParamControlScreen ------------------------------------------------------------------------

DV3ParamControlScreen::DV3ParamControlScreen(std::string name, OutputHWManager& keyboardManager)
    : DV3Screen2L(std::move(name), keyboardManager)
{
    RegisterSlot<void(int)>("SetActiveControl", [this](int control) {
        if (control >= 0 && static_cast<std::size_t>(control) < GetControlCount())
        {
            SetActiveControlIndex(control);
            UpdateContent(true);
            return;
        }
        CLog::GetInstance().Log("controllers", CLog::kError, "[SYXML] DV3 Param Control Screen ", mName,
                                " - Trying to update the active control with a non existing value ",
                                std::to_string(control));
    });
    RegisterSlot<void(int, int)>("SetControlActiveParam", [this](int control, int param) {
        // Parameter 0 is accepted on purpose: it means no active parameter and brings the menu
        // view back. With 5 parameters, 0 to 4 pass.
        if (control >= 0 && static_cast<std::size_t>(control) < GetControlCount() && param >= 0 &&
            static_cast<std::size_t>(param) < GetParamCount())
        {
            SetControlActiveParamIndex(control, param);
            UpdateContent(true);
            return;
        }
        CLog::GetInstance().Log("controllers", CLog::kError, "[SYXML] DV3 Param Control Screen ", mName,
                                " - Trying to set an active parameter that does not exists ", std::to_string(param),
                                " for control ", std::to_string(control));
    });
    RegisterSlot<void(const std::string&, int, int)>("SetParamValue", [this](const std::string& text, int control,
                                                                              int param) {
        // The slot counts parameters from 0, the active parameter from 1, so param 0 matches
        // active parameter 1. Values of parameters that are not on screen are dropped. An
        // out-of-range control reports 5 and would match param 4, but SetControlValueText then
        // ignores it.
        if (GetControlActiveParam(control) == param + 1)
            SetControlValueText(control, text);
    });
}

void DV3ParamControlScreen::OnUIBuilt(SysexShared&)
{
    // ShowControl overwrites the line colours at each change of view, so the described ones are
    // saved here. This has to happen before the first ShowControl, or the saved values would no
    // longer be those of the description.
    mSavedColour1 = mLine1.hasColour ? std::optional<uint32_t>(mLine1.colour) : std::nullopt;
    mSavedColour2 = mLine2.hasColour ? std::optional<uint32_t>(mLine2.colour) : std::nullopt;
}

bool DV3ParamControlScreen::HandleEvent(const ControllerEvent& event)
{
    // With no active parameter there is nothing to adjust, so the encoder is swallowed. Once a
    // parameter is active the event is reported as unhandled and left to the caller.
    if (IsControlIdle(GetActiveControl()) &&
        (event.kind == ControllerEvent::kEncoderTurn || event.kind == ControllerEvent::kEncoderClick))
        return true;
    if (event.kind == ControllerEvent::kBackButton && event.pressed && mCloseOnBack && mBrowser != nullptr)
    {
        mBrowser->EnterBrowsingPresetsState();
        return true;
    }
    return false;
}

template <std::size_t Controls>
void DV3ControlsScreen<Controls>::ShowControl(uint16_t menuIcon, std::string_view title, const std::string& menuLine2,
                                              bool andDisplay)
{
    if (!InRange(mActiveControl))
        return;
    const int param = mActiveParam[static_cast<std::size_t>(mActiveControl)];
    // Menu view: the title takes the first saved colour and the second line has none. Setting the
    // left icon also moves the screen off messages 12 and 14.
    if (param == 0)
    {
        mIconLeft = menuIcon;
        SetLineText(0, title);
        SetLineText(1, menuLine2);
        SetLineColor(0, mSavedColour1);
        SetLineColor(1, std::nullopt);
        mParamMode = false;
    }
    else
    {
        mIconLeft.reset();
        SetLineText(0, mValueText[static_cast<std::size_t>(mActiveControl)]);
        SetLineColor(0, std::nullopt);
        SetLineText(1, GetParamName(mActiveControl, param));
        SetLineColor(1, mSavedColour2);
        mParamMode = true;
    }
    if (andDisplay)
        Display(false);
}

// ShowControl is defined in this source file, so each number of controls in use needs an instance
// here: 2 for keyboard settings, 3 for preset editing.
template class DV3ControlsScreen<2>;
template class DV3ControlsScreen<3>;

void DV3EditPresetScreen::UpdateContent(bool andDisplay)
{
    // Controls 0 and 1 are parts, shown counting from 1; control 2 is the master.
    const std::string line2 =
        mActiveControl == 2 ? std::string("EDITING MASTER") : "EDITING PART " + std::to_string(mActiveControl + 1);
    ShowControl(kIconEdit, "EDIT PRESET", line2, andDisplay);
}

std::string_view DV3EditPresetScreen::GetParamName(int control, int param) const
{
    // Entry 0 is blank because parameter 0 means none, which lets the parameter number index the
    // table directly. Parts have no name for parameters 3 and 4.
    static constexpr std::array<std::string_view, 5> kPartNames{"", "PAN", "VOLUME", "", ""};
    static constexpr std::array<std::string_view, 5> kMasterNames{"", "BASS", "MID", "TREBLE", "VOLUME"};
    if (!InRange(control) || param < 0 || param >= static_cast<int>(kParamCount))
        return {};
    return (control == 2 ? kMasterNames : kPartNames)[static_cast<std::size_t>(param)];
}

DV3KeyboardSettingsScreen::DV3KeyboardSettingsScreen(std::string name, OutputHWManager& keyboardManager)
    : DV3ControlsScreen(std::move(name), keyboardManager)
{
    // Leaves the back button unhandled here, where the base class would return to preset browsing.
    mCloseOnBack = false;
}

void DV3KeyboardSettingsScreen::UpdateContent(bool andDisplay)
{
    std::string line2;
    // The split hint comes first, and a part number appears only if the preset has two parts.
    // ShowControl uses this line in the menu view only, so an active parameter hides the hint.
    if (mSplitShortcutShown)
        line2 = DV3BrowsePresetsScreen::kSplitShortcutText;
    else if (OutputHWManager::IsTwoPartPreset(mManager.GetCurrentPreset()))
        line2 = "EDITING PART " + std::to_string(mActiveControl + 1);
    else
        line2 = "EDITING PRESET";
    ShowControl(kIconSettings, "KEYBOARD SETTINGS", line2, andDisplay);
}

// Both parts share the same parameter names, so the control is ignored.
std::string_view DV3KeyboardSettingsScreen::GetParamName(int, int param) const
{
    static constexpr std::array<std::string_view, 5> kNames{"", "LOW KEY", "HIGH KEY", "TRANSPOSE", "OCTAVE"};
    if (param < 0 || param >= static_cast<int>(kParamCount))
        return {};
    return kNames[static_cast<std::size_t>(param)];
}

// ---- DV3Popup -------------------------------------------------------------------------------------

DV3Popup::DV3Popup(std::string name, OutputHWManager& keyboardManager) : DV3Screen2L(std::move(name), keyboardManager)
{
    SetOneShot(true);
    mValueColour = mBrowser != nullptr ? mBrowser->GetSlotColour(0) : 0;
    RegisterSlot<void(const std::string&)>("SetParamValueColor", [this](const std::string& hex) {
        // Only stores the colour; it shows at the next draw of a parameter value.
        mValueColour = JuceCorvaneLib::ColourFromHexString(hex).getARGB();
    });
    RegisterSlot<void()>("DisplayPopup", [this] {
        // A one-shot screen draws once per request, so the request must precede Display.
        RequestDisplay();
        Display(true);
    });
}

int DV3Popup::ModeFromEventType(std::string_view type)
{
    if (type == "param-value")
        return kParameterValue;
    if (type == "split-point")
        return kSplitPoint;
    if (type == "transpose-event")
        return kPartShift;
    // An absent or unknown type gives a plain pop-up, which accepts no event and appears through
    // the DisplayPopup slot.
    return kPlain;
}

void DV3Popup::SetAttributes(const XmlNode* element, SysexShared& shared)
{
    DV3Screen2L::SetAttributes(element, shared);
    mMode = ModeFromEventType(shared.GetAttribute("event-type", element, nullptr, ""));
}

bool DV3Popup::HandleEvent(const ControllerEvent& event)
{
    // Each mode takes only its own kind of event; anything else returns false without a draw. The
    // accepted event is copied into members because DisplayImpl builds the message from them.
    if (mMode == kParameterValue && event.kind == ControllerEvent::kParameterValue)
    {
        mAbsolute = event.parameter.absolute != 0;
        mParamName = event.parameter.name;
        mValueText = event.parameter.valueText;
        // Clamped before the narrowing to a byte: 300 becomes 127, where the bare cast would give
        // 44.
        mValue = static_cast<uint8_t>(std::clamp(event.parameter.value, 0, 127));
    }
    else if (mMode == kSplitPoint && event.kind == ControllerEvent::kSplitPoint)
    {
        mSplitNote = event.note;
        SetLineText(1, event.enabled ? "ON" : "OFF");
    }
    else if (mMode == kPartShift && event.kind == ControllerEvent::kPartShift)
    {
        mPart = event.part;
        mShiftText = event.valueText;
        mIsTranspose = event.transpose;
        mDirection = event.step;
    }
    else
        return false;
    RequestDisplay();
    Display(true);
    return true;
}

void DV3Popup::DisplayImpl()
{
    switch (mMode)
    {
    case kParameterValue:
    {
        DV3Format::PopupItem item;
        item.first = FirstLine(mValueText);
        item.second = FirstLine(mParamName);
        item.value = mValue;
        item.colour = mValueColour;
        // An absolute parameter uses message 29, any other 28.
        item.id = mAbsolute ? 29 : 28;
        SendSysex(DV3Format::ComposePopupItemMessage(item));
        return;
    }
    case kSplitPoint:
    {
        // Works on a copy, since adding the note to mLine1 itself would lengthen the text at each
        // draw.
        TextWithColour first = mLine1;
        first.text = std::string(FirstLine(mLine1.text + " " + OutputHWManager::NoteName(mSplitNote)));
        SendSysex(DV3Format::ComposePopupMessage(first, mLine2));
        return;
    }
    case kPartShift:
    {
        TextWithColour first = mLine1;
        first.text = "Part " + std::to_string(mPart) + (mIsTranspose ? " - Transp" : " - Oct");
        TextWithColour second = mLine2;
        second.text = std::string(FirstLine(mShiftText));
        if (mBrowser != nullptr)
        {
            second.colour = mBrowser->GetSlotColour(mPart);
            second.hasColour = true;
        }
        // Only the sign of the step counts: -2 gives the down glyph, 0 the neutral one, 3 the up
        // glyph.
        const uint8_t glyph = mDirection < 0 ? kGlyphDown : (mDirection == 0 ? kGlyphNone : kGlyphUp);
        DV3Format::TypedMessage message(27);
        message.SetTextWithColour(0, first).SetTextWithColour(3, second).SetField(6, DV3Format::FieldValue::Byte(glyph));
        SendSysex(message.Build());
        return;
    }
    default:
        SendSysex(DV3Format::ComposePopupMessage(mLine1, mLine2));
    }
}

} // namespace Corvane::WrapperLib
