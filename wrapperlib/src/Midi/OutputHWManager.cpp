/*
 * Drives a keyboard's display, LEDs and screen buttons by writing into named parameters. A screen
 * takes one of several routes: the sysex tree when mSysexRoot is set, typed messages with a button
 * bar for keyboards that IsDVM3Keyboard accepts, or encoded text lines. Preset, filter and part
 * events compose the lasting screen, while ShowParameter lays a popup over it that a timer later
 * takes away. Timers also pace screen and LED writes, keeping the newest content when events come
 * faster than that. Work run inside Guarded ends in a log line when a missing browser or another
 * failure throws.
 */
#include "wrapperlib/src/Midi/OutputHWManager.h"

#include "basictools/common/MidiNotes.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetBrowser/IPlaylistController.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "wrapperlib/src/Midi/Controllers/Dorvel3/DV3Format.h"
#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"
#include "wrapperlib/src/Midi/Controllers/SysexUIBuilder.h"
#include "wrapperlib/src/Midi/KeyboardMessageBuilders.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/EditOrigin.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Params/ReservedParameters.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Corvane::WrapperLib
{

using JuceCorvaneLib::PresetData;
using JuceCorvaneLib::PresetDataId;

namespace
{
constexpr const char* kNoBrowserController = JuceCorvaneLib::kNoBrowserControllerText;
constexpr int32_t kHardwareOrigin = OriginCode(EditOrigin::kEdit);
/// The processor's value-text exchange: a request number written to the first parameter makes
/// the processor publish that parameter's display text in the second (a data parameter).
constexpr const char* kTooltipUpdateName = "TOOLTIP_UPDATE";
constexpr const char* kTooltipTextName = "TOOLTIP_TEXT";

// The string is a byte container here and may hold zero bytes, so it is built from the range and
// must not pass through a C string.
std::string Bytes(const std::vector<uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// Header message of the typed route: icon and text.
std::string Header(uint8_t icon, const std::string& text)
{
    return Bytes(DV3Format::TypedMessage(1)
                     .SetField(1, DV3Format::FieldValue::Byte(icon))
                     .SetField(2, DV3Format::FieldValue::Text(text))
                     .Build());
}

std::string TwoLineMessage(uint16_t id, const std::string& line1, const std::string& line2, bool zeroField)
{
    DV3Format::TypedMessage message(id);
    message.SetField(1, DV3Format::FieldValue::Text(line1)).SetField(2, DV3Format::FieldValue::Text(line2));
    // Field 3 is left out entirely unless asked for, so callers choose between an absent field and
    // one holding zero.
    if (zeroField)
        message.SetField(3, DV3Format::FieldValue::Byte(0));
    return Bytes(message.Build());
}

// Compares name, pack and instrument and ignores the rest of the id, so a changed favourite mark
// or playlist link doesn't make it another preset.
bool SameIdentity(const PresetDataId& a, const PresetDataId& b) noexcept
{
    return a.name == b.name && a.pack == b.pack && a.instrumentId == b.instrumentId;
}

int NoteOf(float normalised) noexcept
{
    return KeyboardValueToNote(normalised);
}

// Control kinds whose popup is still composed, timed and announced, but whose screen ShowParameter
// and RefreshParameter don't push to the keyboard.
bool NeverPushed(int controlKind) noexcept
{
    switch (controlKind)
    {
    case 1:
    case 11:
    case 64:
    case 66:
    case 67:
    case 68:
    case 129:
        return true;
    default:
        return false;
    }
}
} // namespace

// An icon entry packs two numbers: the low 16 bits are used in lists, the high 16 elsewhere.
// "Bass" holds 3 for lists and 4 otherwise, while "Template" has a low half alone and so gives 0
// outside lists. mLastAnnouncement calls mClock, so mClock has to be initialised ahead of it.
OutputHWManager::OutputHWManager(IKeyboardController* controller)
    : mController(controller), mLastAnnouncement(mClock()),
      mCategoryIcons{{"Bass", 3 | (4u << 16)},           {"Brass & Winds", 5 | (6u << 16)}, {"Custom", 53 | (54u << 16)},
                     {"Drums", 11 | (12u << 16)},        {"Electric Rivoz", 13 | (14u << 16)}, {"Keys", 24 | (25u << 16)},
                     {"Lead", 26 | (27u << 16)},         {"Organ", 31 | (32u << 16)},       {"Pad", 33 | (34u << 16)},
                     {"Rivoz", 40 | (41u << 16)},        {"Sequence", 45 | (46u << 16)},    {"Sound Effects", 47 | (48u << 16)},
                     {"Strings", 49 | (50u << 16)},      {"Template", 51},                  {"Vocal", 55 | (56u << 16)}},
      mBrowser(controller, *this)
{
    if (JuceCorvaneLib::IPresetManager* presets = PresetManager())
        mCurrentPreset = presets->GetEditedPreset();
}

// The loop relies on the timer ids being consecutive from kPopupEndTimer to kThrottleTimer. A
// timer numbered outside that range would not be stopped by it.
OutputHWManager::~OutputHWManager()
{
    for (int id = kPopupEndTimer; id <= kThrottleTimer; ++id)
        stopTimer(id);
    // The actions hold connections into the tree: they go first.
    mSysexRoot = nullptr;
    // mSysexShared was built with a raw pointer to the component, so it has to be destroyed while
    // the component still exists.
    mSysexShared.reset();
    mSysexComponent.reset();
}

// Runs a body and logs what it throws; being noexcept, it would end the process if an exception
// got past the handlers. The steps after the throw are skipped and what was already written stays.
// A result leaves through a captured variable, so the caller sees the value it had at the throw,
// which for the bool methods here starts as false.
template <typename Body> void OutputHWManager::Guarded(const char* where, Body&& body) noexcept
{
    try
    {
        body();
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("controllers", CLog::kError, "OutputHWManager::", where, ": ", error.what());
    }
    catch (...)
    {
        CLog::GetInstance().Log("controllers", CLog::kError, "OutputHWManager::", where, ": unknown error");
    }
}

// ---- Neighbours ---------------------------------------------------------------------------------

bool OutputHWManager::IsNamed(const char* name)
{
    OutputMidiManager* output = mController != nullptr ? mController->GetOutputMidiManager() : nullptr;
    return output != nullptr && output->GetCurrentControllerName() == name;
}

// Tests one bit of the lock state: 2 and 3 count as active, 0 and 1 don't. A JUCE port reports 0,
// so on that route the display counts as inactive.
bool OutputHWManager::IsDisplayActive()
{
    OutputMidiManager* output = mController != nullptr ? mController->GetOutputMidiManager() : nullptr;
    IMidiOutputPort* port = output != nullptr ? output->GetCurrentPort() : nullptr;
    return port != nullptr && (port->GetLockState() & 2) != 0;
}

JuceCorvaneLib::IPresetManager* OutputHWManager::PresetManager()
{
    return mController != nullptr ? mController->GetKeyboardParams().GetPresetManager() : nullptr;
}

// Returns a reference, so a missing browser has to be an exception. Call it from inside Guarded,
// or from a helper whose caller is, and remember that the steps after it don't run when it throws.
// Code that must go on without a browser asks the controller itself, as ReportedPartIndex does.
IKeyboardBrowser& OutputHWManager::Browser()
{
    IKeyboardBrowser* browser = mController != nullptr ? mController->GetKeyboardBrowser() : nullptr;
    if (browser == nullptr)
        throw std::runtime_error(kNoBrowserController);
    return *browser;
}

// Looks the name up for the instrument that sits in the slot, then adds the slot to the index;
// ShowParameter takes it out again with GetSlotFromParamId. An id returned from here also proves
// that mController is not null, which is why callers go on to ValueOf, Write and ItemCount without
// testing it.
std::optional<ParamId> OutputHWManager::FindParam(const char* name, uint32_t slot)
{
    if (mController == nullptr)
        return std::nullopt;
    IParamManager& params = mController->GetKeyboardParams();
    const std::optional<ParamId> index = ParameterDescriptors::GetParamIdxFromName(params.GetSlotInstrumentId(slot), name);
    if (!index)
        return std::nullopt;
    return AddSlotToParamId(*index, slot);
}

// Needs a controller, as do Write and ItemCount below. Holding an id that came from FindParam is
// enough to meet this.
float OutputHWManager::ValueOf(ParamId id)
{
    return mController->GetKeyboardParams().GetParamValue(id);
}

void OutputHWManager::Write(ParamId id, float value)
{
    mController->GetKeyboardParams().SetParam(kHardwareOrigin, id, ParamValue(value));
}

std::size_t OutputHWManager::ItemCount(ParamId id)
{
    return mController->GetKeyboardParams().GetParamDescriptor(id).GetItemList().texts.size();
}

PresetData OutputHWManager::GetManagerPreset()
{
    JuceCorvaneLib::IPresetManager* presets = PresetManager();
    return presets != nullptr ? presets->GetEditedPreset() : PresetData{};
}

// Stores whether the preset was modified at this moment. UpdateSaveLED requires this stored answer
// as well as the live one, so the save LED stays dark until a snapshot was taken of a modified
// preset. Without a preset manager the old snapshot stays.
void OutputHWManager::TakeModifiedSnapshot()
{
    if (JuceCorvaneLib::IPresetManager* presets = PresetManager())
        mModifiedSnapshot = presets->IsModified();
}

// Splits the 0 to 1 range into three parts by truncation: 0.5 gives 1.5 and so 1, while 1.0 gives
// 3 and is clamped to 2. A missing parameter counts as 0.
int OutputHWManager::GetControlledPart()
{
    const std::optional<ParamId> tab = FindParam("MapControllerTab");
    const float x = tab ? ValueOf(*tab) : 0.0f;
    return std::clamp(static_cast<int>(x * 3.0f), 0, 2);
}

bool OutputHWManager::IsTwoPartPreset(const PresetData& preset) noexcept
{
    return preset.id.IsTwoPartMulti();
}

bool OutputHWManager::CanSelectFilteringMode()
{
    OutputMidiManager* output = mController != nullptr ? mController->GetOutputMidiManager() : nullptr;
    return output != nullptr &&
           (output->GetControllerByName(output->GetCurrentControllerName()).mFlags & kControllerFlagCanSelectFilteringMode) != 0;
}

// ---- Shared steps -------------------------------------------------------------------------------

std::string OutputHWManager::GetPresetDisplayName(const PresetData& preset) const
{
    return preset.id.name.empty() ? std::string("Browse to load") : preset.id.name;
}

// An instrument number outside the table gives an empty name before the browser is asked, so such
// a preset doesn't depend on a browser being there.
std::string OutputHWManager::GetPresetTypeName(const PresetData& preset)
{
    if (preset.id.instrumentId < 0 || preset.id.instrumentId >= static_cast<int32_t>(JuceCorvaneLib::kInstrumentCount))
        return {};
    return Browser().GetTypeName(preset.id.instrumentId);
}

// For "Bass" a list gets 3 and other places 4. An unknown category gives 0.
uint32_t OutputHWManager::GetCategoryIcon(const std::string& name, bool list) const
{
    const auto found = mCategoryIcons.find(name);
    if (found == mCategoryIcons.end())
        return 0;
    return list ? (found->second & 0xFFFF) : (found->second >> 16);
}

// Longer text is cut to the width. For shorter text the width handed to CenterText drops by one
// when the space left is odd: three characters in a width of 14 leave 11, so 13 is asked for and
// the line may end one short.
std::string OutputHWManager::Centre(const std::string& text, int width)
{
    if (width <= 0)
        return {};
    const auto w = static_cast<std::size_t>(width);
    if (text.size() >= w)
        return text.substr(0, w);
    // Equal padding on both sides: an odd remainder is left out.
    return CenterText(text, width - static_cast<int>((w - text.size()) % 2));
}

// The argument is unsigned, so a negative note cast by the caller becomes a huge number and falls
// into the empty result.
std::string OutputHWManager::NoteName(uint32_t note)
{
    return note < static_cast<uint32_t>(kMidiNoteCount) ? MidiNoteName(static_cast<int>(note)) : std::string();
}

// Asks the browser first, so this throws without one even for a preset that has nothing to do with
// a playlist.
bool OutputHWManager::IsPlaylistEntry(const PresetData& preset)
{
    return Browser().IsPlaylistActive() || (preset.id.playlistPreset != 0 && !preset.id.auxFlag2);
}

// Zero stands for no part being added. A missing browser gives the same answer instead of
// throwing, so a screen that needs just this can still be drawn.
int OutputHWManager::ReportedPartIndex()
{
    IKeyboardBrowser* browser = mController != nullptr ? mController->GetKeyboardBrowser() : nullptr;
    return browser != nullptr ? browser->GetPartBeingAdded() : 0;
}

// Looks at the preset being edited in the manager, not at the one shown on the keyboard, which may
// be a preset still being browsed.
bool OutputHWManager::IsPartFilled(int part)
{
    if (part != 1 && part != 2)
        return false;
    const PresetDataId loaded = GetManagerPreset().id;
    return (part == 1 ? loaded.instrumentPart1 : loaded.instrumentPart2) != 0;
}

// Restarts the announcement reference with the new clock. Time points of two clocks can't be
// compared, and RefreshParameter would otherwise subtract one from the other.
void OutputHWManager::SetClock(Clock clock)
{
    mClock = std::move(clock);
    mLastAnnouncement = mClock();
}

// Gives song and entry texts. While browsing they come from the selected song and the highlighted
// entry, otherwise from the current ones. forText matters in the second case alone, where it picks
// the entry's display text over the plain preset name. Without a playlist controller both texts
// are empty.
std::pair<std::string, std::string> OutputHWManager::GetPlaylistTexts(bool browsing, bool forText)
{
    const JuceCorvaneLib::IPlaylistController* playlists = Browser().GetPlaylistController();
    if (playlists == nullptr)
    {
        return {};
    }
    // The display text of one entry: empty for an index outside the entries or a song header.
    const auto entryText = [playlists](std::int32_t index) {
        if (index < 0 || static_cast<std::size_t>(index) >= playlists->entries.size() ||
            playlists->entries[static_cast<std::size_t>(index)].isSongHeader)
        {
            return std::string();
        }
        return playlists->GetEntryDisplayText(playlists->entries[static_cast<std::size_t>(index)].preset, true);
    };
    if (browsing)
    {
        return {playlists->GetSelectedSongName(), entryText(playlists->highlightedEntry)};
    }
    const auto [song, preset] = playlists->GetCurrentSongAndPresetNames();
    return {song, forText ? entryText(playlists->currentEntry) : preset};
}

// ---- Routes -------------------------------------------------------------------------------------

void OutputHWManager::SendDisplayText(const std::string& text, bool store)
{
    // Without the display parameter nothing is sent and nothing is stored. The text is stored
    // before it is cut, since EndParameterPopup sends it through here again. Callers pass false
    // for store when the text is a popup or a queued message, so that it doesn't become the text
    // that is brought back later.
    const std::optional<ParamId> id = FindParam("Hardware Display");
    if (!id)
        return;
    if (store)
        mLastDisplayText = text;
    // The size of the parameter's default value serves as its capacity. A text beyond it is cut,
    // whereas SendSysexMessage drops a message that is too long.
    const std::size_t limit = mController->GetKeyboardParams().GetParamDescriptor(*id).mDefaultValue.GetSize();
    const std::size_t size = std::min(text.size(), limit);
    mController->GetKeyboardParams().SetParam(kHardwareOrigin, *id, ParamValue(text.data(), size));
}

// The first screen goes out at once and starts the pacing timer. Screens that come while it runs
// just replace the queue, so three quick ones lead to two sendings: the first, and the third when
// the timer fires. The queue isn't emptied after sending, because EndParameterPopup sends it again
// to bring the screen back.
void OutputHWManager::QueueScreenMessages(const std::string& content, const std::string& header, const std::string& buttons)
{
    mQueuedMessages = {content, header, buttons};
    if (isTimerRunning(kMessagePacingTimer))
    {
        mMessagesPending = true;
        return;
    }
    SendQueuedMessages();
    startTimer(kMessagePacingTimer, mRefreshPeriodMs);
}

// Sends content, header and buttons in that order. An empty string means that this piece is not
// sent.
void OutputHWManager::SendQueuedMessages()
{
    for (const std::string& message : mQueuedMessages)
        if (!message.empty())
            SendDisplayText(message, false);
}

std::string OutputHWManager::BuildButtonBar()
{
    // The state is refreshed before its buttons are read, so the bar is built from what the state
    // holds now. Icon and value are narrowed to one byte.
    mBrowser.GetState().Refresh();
    std::array<KeyboardScreenField, 4> fields;
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        const DVM3Browser::Button& button = mBrowser.GetButtons()[i];
        fields[i] = {button.label, static_cast<uint8_t>(button.icon), static_cast<uint8_t>(button.value)};
    }
    return EncodeFourFields(fields);
}

// ---- Preset screens -----------------------------------------------------------------------------

void OutputHWManager::OnPresetChanged(const PresetData& preset, bool resetBrowsing, bool treatAsLoaded)
{
    // Central step for a preset that was loaded or browsed to. It decides whether the shown preset
    // is another one than the loaded one, then hands it to the route in use. treatAsLoaded skips
    // that comparison; resetBrowsing also takes the tree or the button state back to browsing
    // presets.
    Guarded("OnPresetChanged", [&] {
        // While the tree is busy the event is dropped whole: mCurrentPreset and
        // mBrowsingOtherPreset keep their values too.
        if (mSysexRoot != nullptr && !mSysexRoot->IsIdle())
            return;
        mCurrentPreset = preset;
        const PresetData current = GetManagerPreset();
        const PresetDataId& shown = mCurrentPreset.id;
        const PresetDataId& c = current.id;
        if (treatAsLoaded)
        {
            mBrowsingOtherPreset = false;
        }
        else
        {
            bool same = false;
            // What counts as the loaded preset depends on its kind. An ordinary preset, a two-part
            // one or one without parts is compared by its own id. A host multi that wraps parts is
            // compared by its first part, against the first part of the shown preset if that has
            // parts. If the shown one has none, mode 1 still selects the multi's own id.
            if (c.instrumentId != JuceCorvaneLib::kHostMultiInstrumentId || IsTwoPartPreset(current) || current.parts.empty())
                same = SameIdentity(shown, c);
            else if (!mCurrentPreset.parts.empty())
                same = SameIdentity(mCurrentPreset.parts[0], current.parts[0]);
            else
                same = c.mode == 1 ? SameIdentity(shown, c) : SameIdentity(shown, current.parts[0]);
            mBrowsingOtherPreset = !same;
            // A loaded two-part host multi with auxFlag1 set gets a second chance: a shown preset
            // that is one of its two parts and bears the multi's own name counts as loaded after
            // all.
            if (mBrowsingOtherPreset && IsTwoPartPreset(current) && c.instrumentId == JuceCorvaneLib::kHostMultiInstrumentId && c.auxFlag1 &&
                current.parts.size() >= 2)
                for (std::size_t part = 0; part < 2; ++part)
                    if (SameIdentity(shown, current.parts[part]) && shown.name == c.name)
                        mBrowsingOtherPreset = false;
        }
        if (mSysexRoot != nullptr)
        {
            // The tree gets the browsed preset when it differs, else the manager's copy of the
            // loaded one, so it works from the state being edited and not from the caller's
            // argument.
            mSysexRoot->OnPresetChanged(mBrowsingOtherPreset ? mCurrentPreset : current);
            // mSysexRoot is tested again because it is a member that can have been cleared during
            // the call above.
            if (resetBrowsing && mSysexRoot != nullptr)
                mSysexRoot->EnterBrowsingPresetsState();
        }
        else if (IsDVM3Keyboard())
        {
            // LEDs follow the loaded preset, so browsing past others leaves them alone. The first
            // refresh runs at once; further ones within 100 ms are merged into a single one that
            // the timer callback makes.
            if (!mBrowsingOtherPreset)
            {
                if (isTimerRunning(kLedTimer))
                {
                    mLedRefreshPending = true;
                }
                else
                {
                    RefreshLeds();
                    startTimer(kLedTimer, 100);
                }
            }
            ShowTypedPresetScreen(mCurrentPreset, resetBrowsing);
        }
        else
        {
            ShowTextPresetScreen(mCurrentPreset);
        }
    });
}

void OutputHWManager::ShowTextPresetScreen(const PresetData& preset)
{
    std::map<int, std::string> lines;
    if (IsPlaylistEntry(preset))
    {
        const auto [song, entry] = GetPlaylistTexts(mBrowsingOtherPreset, true);
        lines = {{1, song}, {2, entry}, {3, song}};
    }
    else
    {
        std::string name = GetPresetDisplayName(preset);
        // A star marks the loaded preset, and also a browsed one that has the same name. With
        // "Init" loaded, browsing to "Init" in another pack gives "*Init", while "Warm" gets a
        // leading space in its place.
        if (mBrowsingOtherPreset)
            name = (name == GetManagerPreset().id.name ? "*" : " ") + name;
        else
            name = "*" + name;
        const std::string type = GetPresetTypeName(preset);
        // While a part is being added the first line names the part, or says that it is replaced.
        if (const int part = ReportedPartIndex(); part != 0)
            lines[1] = IsPartFilled(part) ? std::string("Replace") : "Part" + std::to_string(part) + " " + type;
        else
            lines[1] = type.empty() ? std::string("Preset") : type;
        lines[2] = name;
        lines[3] = preset.id.subtype.empty() ? preset.id.type : preset.id.subtype;
        lines[4] = preset.id.isFavorite ? "F " : "";
    }
    SendDisplayText(EncodeTextFields(lines), true);
}

// Takes the preset by value, so a change to mCurrentPreset during the call doesn't alter the
// screen being composed. Going back to preset browsing comes first, because the choice of the
// second line and the button bar both read the state of mBrowser.
void OutputHWManager::ShowTypedPresetScreen(PresetData preset, bool resetBrowsing)
{
    if (resetBrowsing)
        mBrowser.GoToBrowsingPresets();
    // While a part is being added the header says which, and whether it is replaced.
    const std::string header = ReportedPartIndex() != 0 ? Header(42, mPartActionText) : Header(0, {});
    const std::string name = GetPresetDisplayName(preset);
    std::string second;
    DV3Format::TypedMessage content;
    // Decides by path whether the shown preset is the loaded one, apart from mBrowsingOtherPreset,
    // and picks message 28 for yes and 31 for no. Without a preset manager the answer is no.
    const bool loaded = [&] {
        if (PresetManager() == nullptr)
            return false;
        IKeyboardBrowser& browser = Browser();
        return browser.GetPresetPath(preset.id) == browser.GetPresetPath(GetManagerPreset().id);
    }();
    content = DV3Format::TypedMessage(loaded ? 28 : 31);
    content.SetField(1, DV3Format::FieldValue::Text(name));
    std::string categoryIcon;
    if (mBrowser.GetState().GetId() == DVM3Browser::kControllingPart)
    {
        // mPartLedState is one above the part number for a two-part preset, so 2 reads
        // "Controlling Part 1". UpdatePartLEDState therefore has to run before this screen is
        // drawn, as OnPartSelectionChanged does.
        second = "Controlling Part " + std::to_string(mPartLedState - 1);
        content.SetField(2, DV3Format::FieldValue::Text(second)).SetField(3, DV3Format::FieldValue::Text("\t"));
    }
    else if (IsPlaylistEntry(preset))
    {
        second = GetPlaylistTexts(mBrowsingOtherPreset, false).first;
        content.SetField(2, DV3Format::FieldValue::Text(second)).SetField(3, DV3Format::FieldValue::Text(""));
    }
    else
    {
        second = preset.id.subtype.empty() ? preset.id.type : preset.id.subtype;
        // The text prefers the subtype, but the icon is looked up by the type, since the icon
        // table is keyed by category names.
        content.SetField(2, DV3Format::FieldValue::Text(second))
            .SetField(3, DV3Format::FieldValue::Byte(static_cast<uint8_t>(GetCategoryIcon(preset.id.type, false))));
    }
    const std::string bytes = Bytes(content.Build());
    QueueScreenMessages(bytes, header, BuildButtonBar());
}

// Passes the manager's preset as loaded, so the identity comparison is skipped and the screen
// shows no browsed state.
void OutputHWManager::ShowCurrentPreset(bool resetBrowsing)
{
    Guarded("ShowCurrentPreset", [&] {
        if (PresetManager() != nullptr)
            OnPresetChanged(GetManagerPreset(), resetBrowsing, true);
    });
}

void OutputHWManager::ShowBrowsedPreset()
{
    Guarded("ShowBrowsedPreset", [&] { OnPresetChanged(PresetData(Browser().GetBrowsedPresetId(0)), false, false); });
}

// Restarting the timer with each step that asks for a load puts the load off until 300 ms have
// passed without another. Turning through ten presets quickly thus loads the last one and not the
// nine before it.
void OutputHWManager::BrowsePreset(int offset, bool loadLater)
{
    Guarded("BrowsePreset", [&] {
        OnPresetChanged(PresetData(Browser().GetBrowsedPresetId(offset)), false, false);
        if (loadLater)
            startTimer(kLoadBrowsedTimer, 300);
    });
}

void OutputHWManager::ShowBrowseItem(const FilterInfo& entry)
{
    // Shows one filter entry by the route in use. The tree gets the entry as it is, while the
    // other routes turn it into a typed message or text lines.
    Guarded("ShowBrowseItem", [&] {
        if (mSysexRoot != nullptr)
            mSysexRoot->NotifyFilter(entry);
        else if (IsDVM3Keyboard())
        {
            // The typed screen belongs to the filter state of the button bar. In another state, or
            // with neither name nor category, nothing is drawn, so a late filter event doesn't
            // cover a preset screen.
            if (mBrowser.GetState().GetId() != DVM3Browser::kBrowsingFilters || (entry.name.empty() && entry.category.empty()))
                return;
            const std::string content =
                Bytes(DV3Format::TypedMessage(27)
                          .SetField(1, DV3Format::FieldValue::Text(entry.name))
                          .SetField(3, DV3Format::FieldValue::Byte(static_cast<uint8_t>(GetCategoryIcon(entry.name, true))))
                          .Build());
            const std::string header = Header(static_cast<uint8_t>(GetCategoryIcon(entry.category, false)), entry.category);
            QueueScreenMessages(content, header, BuildButtonBar());
        }
        else if (IsVirelo3Keyboard())
        {
            std::optional<std::string> line4;
            if (PresetManager() != nullptr)
                line4 = std::string("i") + static_cast<char>(Browser().GetFilterNavigationKind() == 2 ? 2 : 1);
            ShowTextEntryScreen(entry, false, true, line4);
        }
        else
        {
            // The brackets go away just when a playlist is active and filters are not being
            // browsed.
            const bool brackets = !(Browser().IsPlaylistActive() && !Browser().IsFilterBrowsing());
            ShowTextEntryScreen(entry, brackets, false, std::nullopt);
        }
    });
}

void OutputHWManager::ShowTextEntryScreen(const FilterInfo& entry, bool bracketsOnFirst, bool bracketsOnSecond,
                                          const std::optional<std::string>& line4)
{
    std::map<int, std::string> lines;
    std::string first = entry.category.substr(0, 16);
    if (bracketsOnFirst)
        first = "<" + Centre(first, 14) + ">";
    std::string second = ((entry.current != 0 ? "*" : "") + entry.name).substr(0, 16);
    second = bracketsOnSecond && !second.empty() ? "<" + Centre(second, 14) + ">" : Centre(second, 16);
    lines[1] = first;
    lines[2] = second;
    lines[3] = entry.third.empty() ? first : entry.third;
    if (line4)
        lines[4] = *line4;
    SendDisplayText(EncodeTextFields(lines), true);
}

// True means that something was shown. It is false without an output manager, for a controller
// whose flags decline the animation, or when a step threw before the end.
bool OutputHWManager::ShowLiked(bool liked, const PresetDataId& preset)
{
    bool shown = false;
    Guarded("ShowLiked", [&] {
        if (mSysexRoot != nullptr)
        {
            mSysexRoot->EmitInt("LikeChanged", liked ? 1 : 0);
            shown = true;
            return;
        }
        OutputMidiManager* output = mController != nullptr ? mController->GetOutputMidiManager() : nullptr;
        if (output == nullptr)
            return;
        if ((output->GetControllerByName(output->GetCurrentControllerName()).mFlags &
             kControllerFlagDontDisplayLikeAnimation) != 0)
            return;
        const std::string line = std::string(liked ? "Liked" : "Unliked") + " " + preset.name;
        SendDisplayText(EncodeTextFields({{1, line}, {2, {}}, {3, line}}), true);
        // The text above was also stored as the text to return to, so the preset can't be restored
        // from storage. After two seconds the timer callback composes the preset's screen afresh.
        startTimer(kLikedPopupTimer, 2000);
        shown = true;
    });
    return shown;
}

void OutputHWManager::ShowSplitPoint(uint8_t note, bool enabled)
{
    // The tree gets the bare note and flag and words them itself; the other two routes get
    // finished text, in which a disabled split reads "Off" whatever the note is.
    Guarded("ShowSplitPoint", [&] {
        if (mSysexRoot != nullptr)
        {
            ControllerEvent event = ControllerEvent::Of(ControllerEvent::kSplitPoint);
            event.note = note;
            event.enabled = enabled;
            DispatchToSysexRoot(event);
            return;
        }
        const std::string text = enabled ? NoteName(note) : std::string("Off");
        if (IsDVM3Keyboard())
            SendDisplayText(TwoLineMessage(23, "Split Point : " + text, {}, true), true);
        else
            SendDisplayText("Split Point:\n" + text, true);
    });
}

void OutputHWManager::ShowSplitPointSetting()
{
    Guarded("ShowSplitPointSetting", [&] {
        if (IsDVM3Keyboard())
            SendDisplayText(TwoLineMessage(18, "Split point setting", "Press a key to set split\nOr release button to edit",
                                           false),
                            true);
    });
}

void OutputHWManager::ShowPopup(const std::string& line1, const std::string& line2)
{
    Guarded("ShowPopup", [&] {
        if (IsDVM3Keyboard())
            SendDisplayText(TwoLineMessage(23, line1, line2, true), true);
    });
}

// ---- Part screens -------------------------------------------------------------------------------

void OutputHWManager::ShowPartRangesScreen()
{
    // Draws the ranges again with the edge and editing state that the last complete ShowPartRanges
    // left behind.
    ShowPartRanges(mPartRangeEdge, mPartRangeEditing);
}

void OutputHWManager::ShowPartRanges(int edge, bool editing)
{
    Guarded("ShowPartRanges", [&] {
        if (!IsDVM3Keyboard())
            return;
        const auto l1 = FindParam("Slot1_LowNote"), h1 = FindParam("Slot1_HighNote");
        const auto l2 = FindParam("Slot2_LowNote"), h2 = FindParam("Slot2_HighNote");
        // The screen needs both limits of both parts; if one parameter is missing, nothing is
        // drawn and the remembered edge and editing state stay.
        if (!l1 || !h1 || !l2 || !h2)
            return;
        const int low1 = NoteOf(ValueOf(*l1)), high1 = NoteOf(ValueOf(*h1));
        const int low2 = NoteOf(ValueOf(*l2)), high2 = NoteOf(ValueOf(*h2));
        const auto name = [](int note) { return NoteName(static_cast<uint32_t>(note)); };
        std::string text;
        if (mPartRangeEditing)
        {
            static constexpr const char* kEdges[] = {"Part 1 Start: ", "Part 1 Stop: ", "Part 2 Start: ", "Part 2 Stop: "};
            const int notes[] = {low1, high1, low2, high2};
            const int index = std::clamp(mPartRangeEdge, 0, 3);
            text = kEdges[index] + name(notes[index]);
        }
        else if (low2 == high1 + 1)
            text = "Split Point: " + name(high1);
        else if (low1 == high2 + 1)
            text = "Split Point: " + name(low1);
        else
            text = "Multi Part";
        DV3Format::TypedMessage content(29);
        // The order of this array is the field order of the message: element 0 goes to field 1,
        // and the editing flag in element 5 to field 6.
        const int values[] = {low1, high1, low2, high2, edge, editing ? 1 : 0};
        for (uint8_t field = 1; field <= 6; ++field)
            content.SetField(field, DV3Format::FieldValue::Byte(static_cast<uint8_t>(values[field - 1])));
        QueueScreenMessages(Bytes(content.Build()), Header(0, text), BuildButtonBar());
        UpdatePartLEDState();
        mPartRangeEdge = edge;
        mPartRangeEditing = editing;
    });
}

void OutputHWManager::ShowPartOctaveScreen(int part)
{
    // The normalised value covers octaves from -4 to 4: 0.5 * 8 - 4 gives 0, 0.625 gives 1 and 1.0
    // gives 4. A part other than 1 or 2, or a missing parameter, shows 0.
    Guarded("ShowPartOctaveScreen", [&] {
        if (!IsDVM3Keyboard())
            return;
        int octave = 0;
        if (part == 1 || part == 2)
            if (const auto id = FindParam(part == 1 ? "Slot1_TransposeOctave" : "Slot2_TransposeOctave"))
                octave = static_cast<int>(ValueOf(*id) * 8.0f) - 4;
        QueueScreenMessages(TwoLineMessage(30, "Octave", std::to_string(octave), false),
                            Header(0, "Editing part " + std::to_string(part)), BuildButtonBar());
    });
}

void OutputHWManager::ShowPartChannelScreen(int part)
{
    // The value times 16, truncated, is an index into the parameter's item texts, so 0.5 picks
    // item 8. When the list has no such item the bare number is shown instead.
    Guarded("ShowPartChannelScreen", [&] {
        int x = 0;
        std::string text;
        const auto id = FindParam(part == 1 ? "Slot1_MidiChannel" : "Slot2_MidiChannel");
        if (id && (part == 1 || part == 2))
            x = static_cast<int>(ValueOf(*id) * 16.0f);
        text = std::to_string(x);
        if (id)
        {
            const auto& items = mController->GetKeyboardParams().GetParamDescriptor(*id).GetItemList().texts;
            if (x >= 0 && static_cast<std::size_t>(x) < items.size())
                text = items[static_cast<std::size_t>(x)];
        }
        ShowPartChannelText(part, text);
    });
}

void OutputHWManager::ShowPartChannelText(int part, const std::string& text)
{
    Guarded("ShowPartChannelText", [&] {
        if (IsDVM3Keyboard())
            QueueScreenMessages(TwoLineMessage(30, "Midi Ch.", text, false),
                                Header(0, "Editing part " + std::to_string(part)), BuildButtonBar());
    });
}

void OutputHWManager::ShowOctaveOrTranspose(int part, const std::string& valueText, bool transpose, int step)
{
    // With a tree, the event goes out first and the octave and transpose LEDs are brought up to
    // date after it. Without one the value is shown as text, such as "Part 1 Oct:" with the value
    // on the next line.
    Guarded("ShowOctaveOrTranspose", [&] {
        if (mSysexRoot != nullptr)
        {
            ControllerEvent event = ControllerEvent::Of(ControllerEvent::kPartShift);
            event.part = part;
            event.valueText = valueText;
            event.transpose = transpose;
            event.step = step;
            DispatchToSysexRoot(event);
            UpdateOctaveTransposeLEDs();
            return;
        }
        SendDisplayText("Part " + std::to_string(part) + (transpose ? " Transp" : " Oct") + ":\n" + valueText, true);
    });
}

void OutputHWManager::ShowRemovePart2Screen()
{
    Guarded("ShowRemovePart2Screen", [&] {
        if (!IsDVM3Keyboard())
            return;
        const std::string content = Bytes(DV3Format::TypedMessage(26)
                                              .SetField(1, DV3Format::FieldValue::Text("Remove Part 2 ?"))
                                              .SetField(3, DV3Format::FieldValue::Byte(10))
                                              .Build());
        // The empty header is skipped when the queue is sent, so this screen brings content and
        // buttons but no header message.
        QueueScreenMessages(content, {}, BuildButtonBar());
    });
}

// Part 0 ends the adding of a part and returns to the loaded preset. For another number the text
// is worded from the part the browser reports, not from the argument.
void OutputHWManager::ShowPartAction(uint32_t part)
{
    Guarded("ShowPartAction", [&] {
        // The tree is told the slot before the return for part 0, so it also learns that the
        // adding has ended. Numbers above 2 are not passed on.
        if (mSysexRoot != nullptr && part <= 2)
            mSysexRoot->EmitInt("HotswappedSlotChanged", static_cast<int>(part));
        if (part == 0)
        {
            ShowCurrentPreset(true);
            return;
        }
        const int index = Browser().GetPartBeingAdded();
        // Has to be set before the state changes below, since ShowTypedPresetScreen uses it as its
        // header while a part is being added.
        mPartActionText = (IsPartFilled(index) ? "Replacing Part " : "Adding Part ") + std::to_string(index);
        if (mSysexRoot != nullptr)
        {
            mSysexRoot->EmitString("SetTextForAddOrReplaceSlot", mPartActionText);
            mSysexRoot->UpdateAddPartText();
            mSysexRoot->EnterHotswapState();
        }
        else if (IsDVM3Keyboard())
            mBrowser.GoToAddingOrReplacingPart();
    });
}

// ---- Browsing -----------------------------------------------------------------------------------

void OutputHWManager::OnValidatePresetButton(bool pressed)
{
    Guarded("OnValidatePresetButton", [&] {
        if (mController != nullptr)
            mController->ValidatePreset(pressed);
    });
}

void OutputHWManager::OnBrowseFilterEncoder(int steps, float fraction, bool fromHardware)
{
    Guarded("OnBrowseFilterEncoder", [&] {
        if (mController != nullptr)
            mController->BrowseFilter(steps, fraction, fromHardware);
    });
}

void OutputHWManager::OnValidateFilterButton(bool pressed)
{
    Guarded("OnValidateFilterButton", [&] {
        if (mController != nullptr)
            mController->ValidateFilter(pressed);
    });
}

void OutputHWManager::OnPartAlreadyLoaded()
{
    Guarded("OnPartAlreadyLoaded", [&] { OnPresetChanged(GetManagerPreset(), false, true); });
}

// Brings tree, part LED and preset screen into line with the part now controlled. The LED step
// comes ahead of the drawing because it stores the part state from which the screen takes its part
// number.
void OutputHWManager::OnPartSelectionChanged()
{
    Guarded("OnPartSelectionChanged", [&] {
        const int part = GetControlledPart();
        if (mSysexRoot != nullptr)
            mSysexRoot->OnControlledSlot(part);
        if (!IsDVM3Keyboard())
            return;
        UpdatePartLEDState();
        // OnPresetChanged assigns its argument to mCurrentPreset, so it gets a copy and not a
        // reference to that member. The liked-popup timer does the same.
        const PresetData shown = mCurrentPreset;
        if (part != 0 && IsTwoPartPreset(GetManagerPreset()) && Browser().GetPartBeingAdded() == 0)
        {
            // The state must change before the redraw: the typed screen writes "Controlling Part"
            // when it finds the button bar in this state.
            mBrowser.GoToControllingPart();
            TakeModifiedSnapshot();
            OnPresetChanged(shown, false, false);
            SendDisplayText(TwoLineMessage(23, "Controlling P" + std::to_string(part), "Long press to edit", false), true);
        }
        else
        {
            TakeModifiedSnapshot();
            OnPresetChanged(shown, false, false);
        }
    });
}

// False can also mean that the browser was missing, because that exception stays inside Guarded.
bool OutputHWManager::QueryBrowserController(int part)
{
    bool answer = false;
    Guarded("QueryBrowserController", [&] { answer = Browser().SetEditedPart(part); });
    return answer;
}

void OutputHWManager::SetFilterBrowsing(bool active)
{
    // Enters or leaves filter browsing. A repeated call with the same value does nothing, so the
    // browser isn't reset twice.
    Guarded("SetFilterBrowsing", [&] {
        if (active == mFilterBrowsing)
            return;
        mFilterBrowsing = active;
        const bool dvm3 = IsDVM3Keyboard();
        const bool dv3 = IsDV3Keyboard();
        if (active)
        {
            if (dvm3 || dv3)
            {
                // With a playlist active these keyboards record the new mode but keep their
                // present view.
                if (Browser().IsPlaylistActive())
                    return;
                Browser().RefreshFilterView();
                if (dvm3)
                    mBrowser.GoToBrowsingFilters();
            }
            if (!dv3)
                ShowBrowseItem(Browser().BrowseStep(0, 0.0f, true));
        }
        else if (dvm3 || dv3)
        {
            // The browser is reset before it is asked for the part, and that answer picks the next
            // state: back to adding the part, or to browsing presets. The button state and the
            // tree are both moved, so that they agree on where the user is.
            Browser().ResetBrowsing();
            const bool adding = Browser().GetPartBeingAdded() != 0;
            if (adding)
            {
                mBrowser.GoToAddingOrReplacingPart();
            }
            else
            {
                mBrowser.GoToBrowsingPresets();
            }
            // A root that leaves its filter screen itself is already on its way to its next
            // state: a second transition started from inside it would leave the root in a state
            // other than the one it enters.
            if (mSysexRoot != nullptr && !mSysexRoot->IsInTransition())
            {
                if (adding)
                {
                    mSysexRoot->EnterHotswapState();
                }
                else
                {
                    mSysexRoot->EnterBrowsingPresetsState();
                }
            }
        }
    });
}

// Slot 0 is selected first, because the LED update reads the controlled part back from its
// parameter.
void OutputHWManager::ClearControlledPart()
{
    Guarded("ClearControlledPart", [&] {
        if (mController != nullptr)
            mController->SelectSlotFromHardware(0);
        UpdatePartLEDState();
    });
}

void OutputHWManager::OnBrowserResultsChanged()
{
    // Reacts to a new result list: makes sure something is selected, shows it, then moves the
    // button bar out of the filter state.
    Guarded("OnBrowserResultsChanged", [&] {
        OutputMidiManager* output = mController != nullptr ? mController->GetOutputMidiManager() : nullptr;
        if (output == nullptr)
            return;
        const ControllerDefinition& definition = output->GetControllerByName(output->GetCurrentControllerName());
        // A definition without input and output names has no keyboard behind it, so selection and
        // display are left as they are.
        if (definition.mInputNames.empty() && definition.mOutputNames.empty())
            return;
        IKeyboardBrowser& browser = Browser();
        // A playlist returns to its current entry. Otherwise the first result is chosen, but just
        // when nothing is current and the list isn't empty, so a selection that still holds is not
        // moved.
        if (browser.IsPlaylistActive())
            browser.SelectCurrentPlaylistEntry();
        else if (!browser.HasCurrentResult() && browser.GetResultCount() > 0)
            browser.SelectFirstResult();
        // Controllers with the filtering-mode flag are not shown the browsed preset from here.
        if (!CanSelectFilteringMode())
            ShowBrowsedPreset();
        const bool adding = browser.GetPartBeingAdded() != 0;
        if (IsDVM3Keyboard())
        {
            if (mBrowser.GetState().GetId() == DVM3Browser::kBrowsingFilters && adding)
                mBrowser.GoToAddingOrReplacingPart();
            else
                mBrowser.GoToBrowsingPresets();
        }
    });
}

void OutputHWManager::SetLikedMode(bool liked)
{
    if (mSysexRoot != nullptr)
        mSysexRoot->EmitInt("LikedModeChanged", liked ? 1 : 0);
}

void OutputHWManager::RefreshDisplay(bool full)
{
    // Redraws what the user is looking at: the filter entry while filters are browsed, otherwise
    // the loaded preset. In the filter case it returns without a preset screen even when there is
    // no entry to draw.
    Guarded("RefreshDisplay", [&] {
        IKeyboardBrowser& browser = Browser();
        if (browser.IsFilterBrowsing())
        {
            if (!browser.HasFilterListFlag())
                return;
            const FilterInfo entry = browser.GetCurrentEntry(full);
            if (!entry.name.empty() && !entry.category.empty())
                ShowBrowseItem(entry);
            return;
        }
        if (mController != nullptr && PresetManager() != nullptr)
        {
            if (mSysexRoot != nullptr)
                mSysexRoot->ClearButtons(full);
            // While a part is being added the browsing stays where the part is chosen.
            ShowCurrentPreset(browser.GetPartBeingAdded() == 0);
        }
    });
}

void OutputHWManager::RefreshBrowser()
{
    // The playlist selection is moved first, so that the redraw after it already finds the current
    // entry.
    Guarded("RefreshBrowser", [&] {
        if (Browser().IsPlaylistActive())
            Browser().SelectCurrentPlaylistEntry();
        RefreshDisplay(false);
    });
}

void OutputHWManager::RefreshSysexFilters()
{
    if (mSysexRoot != nullptr)
        mSysexRoot->EmitVoid("RefreshFilters");
}

void OutputHWManager::SelectControlledPart(int slot)
{
    // When the controller has hardware slot selection switched off, neither the slot nor the
    // browser's edited part is touched.
    Guarded("SelectControlledPart", [&] {
        if (mController == nullptr || !mController->IsHardwareSlotSelectionEnabled())
            return;
        mController->SelectSlotFromHardware(slot);
        Browser().SetEditedPart(0);
    });
}

void OutputHWManager::RemoveSlotOnCurrentPreset(uint32_t slot)
{
    Guarded("RemoveSlotOnCurrentPreset", [&] {
        if (slot == 1 || slot == 2)
            Browser().LoadPresetFromPath(false, static_cast<int>(slot), {}, 3, false);
        else
            CLog::GetInstance().Log("controllers", CLog::kError,
                                    "OutputHWManager - Trying to remove a slot that does not exists : ", slot);
    });
}

// True when the browser went up one filter level and the filter view stays. False covers the rest:
// another keyboard, a button bar in another state, a failure, or the top level, where the typed
// keyboard then leaves for its next state.
bool OutputHWManager::ApplyFilterAndLeave()
{
    bool answer = false;
    Guarded("ApplyFilterAndLeave", [&] {
        const bool dvm3 = IsDVM3Keyboard();
        if (!dvm3 && !IsDV3Keyboard())
            return;
        if (dvm3 && mBrowser.GetState().GetId() != DVM3Browser::kBrowsingFilters)
            return;
        IKeyboardBrowser& browser = Browser();
        const std::optional<std::string> node = browser.GetCurrentFilterNodeName();
        // A missing node name is treated like one below the top, so the browser goes back a level
        // in that case too.
        if (!browser.IsFilterBrowsing() && (!node || *node != "Root"))
        {
            browser.GoBackOneFilterLevel();
            answer = true;
            return;
        }
        if (dvm3)
        {
            if (browser.GetPartBeingAdded() != 0)
                mBrowser.GoToAddingOrReplacingPart();
            else
                mBrowser.GoToBrowsingPresets();
        }
    });
    return answer;
}

void OutputHWManager::SetFilterCategory(int category)
{
    // The filters are cleared and the number is stored before the switch, so both happen for an
    // unlisted number as well, which then ends in a warning. The numbers here are not the
    // browser's own: 0 selects its category 1, 1 its category 4 under the label "Genres", and 3
    // its category 0.
    Guarded("SetFilterCategory", [&] {
        IKeyboardBrowser& browser = Browser();
        browser.ClearFilters(category == 1);
        mFilterCategory = category;
        switch (category)
        {
        case 0:
            browser.SetCurrentFilterCategory(1);
            break;
        case 1:
            browser.SetCategoryLabel("Genres");
            browser.SetCurrentFilterCategory(4);
            break;
        case 2:
            browser.SelectFilterCategory3();
            break;
        case 3:
            browser.SetCurrentFilterCategory(0);
            break;
        default:
            CLog::GetInstance().Log("controllers", CLog::kWarning, "OutputHWManager - Filter category not implemented : ",
                                    category);
            break;
        }
    });
}

void OutputHWManager::SetActivePlaylist(int)
{
    CLog::GetInstance().Log("controllers", CLog::kWarning, "TODO: setting active playlist not implemented");
}

// True means that the keyboard can be served: the tree was there already, was built now, or has no
// file, in which case mSysexRoot stays null and the other routes draw. False means that a file was
// found but gave no usable tree, or that a step threw.
bool OutputHWManager::BuildSysexBrowser(const std::string& name, bool force)
{
    bool answer = false;
    const char* const function = __func__; // the log line names this function, not the lambda
    Guarded("BuildSysexBrowser", [&] {
        std::string key = name;
        // A forced rebuild takes the name of the present component and ignores the argument;
        // without a component the argument is used.
        if (force && mSysexComponent)
            key = mSysexComponent->GetName();
        if (mSysexComponent && mSysexComponent->GetName() == name && !force)
        {
            answer = true;
            return;
        }
        mSysexRoot = nullptr;
        const std::string file = "controllers/browser/" + key + "-generated.xml";
        std::string folder;
        if (!Resources::GetInstance().FindFile(file, folder, false))
        {
            DiscardSysexTree();
            answer = true;
            return;
        }
        DiscardSysexTree();
        // The component comes first, since the shared object takes its address. Both must stay
        // alive as long as the tree, which is why they are members. The lookup captures this
        // manager and answers with an empty optional for a name the current instrument doesn't
        // have.
        mSysexComponent = std::make_unique<SysexComponent>(key);
        mSysexShared = std::make_unique<SysexShared>(
            this, mSysexComponent.get(), [this](const std::string& parameter) -> std::optional<int32_t> {
                const std::optional<ParamId> id = FindParam(parameter.c_str());
                return id ? std::optional<int32_t>(*id) : std::nullopt;
            });
        const bool built = SysexUIBuilder::BuildSysexBrowserFromFile(*mSysexShared, folder + file);
        // mSysexRoot was cleared above and isn't assigned in this method, so finding it set proves
        // that the build itself registered a root. A build that reports success without one is
        // logged and thrown away.
        if (built && mSysexRoot != nullptr)
        {
            answer = true;
            return;
        }
        if (built)
            CLOG_AT("controllers", CLog::kError, LogDetail::BaseName(__FILE__), __LINE__, function,
                    ": Midi Controller Browser not created");
        DiscardSysexTree();
    });
    return answer;
}

// A name without a file also counts as success, so the full refresh then draws by the typed or
// text route.
bool OutputHWManager::BuildSysexBrowserAndRefresh(const std::string& name, bool force)
{
    if (!BuildSysexBrowser(name, force))
        return false;
    RefreshDisplay(true);
    return true;
}

// The root pointer is cleared first so that nothing can be dispatched into a tree that is going
// away. The shared object follows, then the component it points to.
void OutputHWManager::DiscardSysexTree()
{
    mSysexRoot = nullptr;
    mSysexShared.reset();
    mSysexComponent.reset();
}

// False when there is no tree or the tree didn't take the event. OnScreenButton uses this to fall
// back to its own handling.
bool OutputHWManager::DispatchToSysexRoot(const ControllerEvent& event)
{
    return mSysexRoot != nullptr && mSysexRoot->DispatchEvent(event);
}

void OutputHWManager::SendSysexMessage(const std::vector<uint8_t>& bytes)
{
    // Writes raw bytes to the same kind of display parameter, found by its reserved id and not by
    // name. A message beyond the capacity is dropped whole with an error, where SendDisplayText
    // would cut it.
    Guarded("SendSysexMessage", [&] {
        if (mController == nullptr)
            return;
        IParamManager& params = mController->GetKeyboardParams();
        const std::optional<ParamId> id = params.GetReservedInternalParamId(kReservedHardwareDisplay, 0);
        if (!id)
            return;
        const std::size_t limit = params.GetParamDescriptor(*id).mDefaultValue.GetSize();
        if (bytes.size() > limit)
        {
            CLog::GetInstance().Log("controllers", CLog::kError, "OutputHWManager: keyboard message of ", bytes.size(),
                                    " bytes is longer than Hardware Display; not sent");
            return;
        }
        params.SetParam(kHardwareOrigin, *id, ParamValue(bytes.data(), bytes.size()));
    });
}

bool OutputHWManager::WriteNamedParam(const char* name, float value)
{
    const std::optional<ParamId> id = FindParam(name);
    if (!id)
        return false;
    Write(*id, value);
    return true;
}

void OutputHWManager::OnActiveFilterPreset()
{
    // An instrument number of 0 in the id that the reset returns means there is nothing to show,
    // and with a playlist active the screen stays too.
    Guarded("OnActiveFilterPreset", [&] {
        IKeyboardBrowser& browser = Browser();
        const PresetDataId id = browser.ResetBrowsing();
        if (id.instrumentId != 0 && !browser.IsPlaylistActive())
            OnPresetChanged(PresetData(id), false, false);
    });
}

// ---- Soft connect and undo ----------------------------------------------------------------------

void OutputHWManager::SendSoftConnect(bool active)
{
    // The connection state normally travels as a parameter value. If that parameter is missing,
    // the port isn't approached either.
    Guarded("SendSoftConnect", [&] {
        CLog::GetInstance().Log("controllers", CLog::kDebug, "active=", active ? 1 : 0);
        const std::optional<ParamId> id = FindParam("HardwareSendSoftConnect");
        if (!id)
            return;
        Write(*id, active ? 1.0f : 0.0f);
        // A disconnect inside a host may also go straight to the port, when the port says it can't
        // speak. An open JUCE port says that it can, so there the direct call isn't made.
        if (!active && !mController->IsStandaloneHost())
            if (OutputMidiManager* output = mController->GetOutputMidiManager())
                if (IMidiOutputPort* port = output->GetCurrentPort(); port != nullptr && !port->CanSpeak())
                    port->SendSoftDisconnect();
    });
}

void OutputHWManager::OnSoftConnect()
{
    Guarded("OnSoftConnect", [&] {
        CLog::GetInstance().Log("controllers", CLog::kDebug, "Received soft connect event");
        SendSoftConnect(true);
        DispatchToSysexRoot(ControllerEvent::Of(ControllerEvent::kSoftConnect));
    });
}

// Recomputes both LEDs as not pressed. UpdateUndoRedoLED compares with the last state, so an
// unchanged one causes no write.
void OutputHWManager::OnUndoHistoryChanged()
{
    UpdateUndoRedoLED(false, false);
    UpdateUndoRedoLED(true, false);
}

// ---- Timers -------------------------------------------------------------------------------------

void OutputHWManager::timerCallback(int timerId)
{
    // JUCE timers repeat until stopped, so this makes them fire once. It must come before the
    // work: RefreshParameter may start kParamRefreshRepeatTimer again, and a stop after it would
    // cancel that. kThrottleTimer has no case below because the code just asks whether it is
    // running.
    stopTimer(timerId);
    Guarded("timerCallback", [&] {
        switch (timerId)
        {
        case kPopupEndTimer:
            EndParameterPopup();
            break;
        case kParamRefreshTimer:
            RefreshParameter(true);
            break;
        case kParamRefreshRepeatTimer:
        case kProcessorTextTimer:
            RefreshParameter(false);
            break;
        case kLikedPopupTimer:
        {
            TakeModifiedSnapshot();
            const PresetData shown = mCurrentPreset;
            OnPresetChanged(shown, true, false);
            break;
        }
        case kMessagePacingTimer:
            if (mMessagesPending)
                SendQueuedMessages();
            mMessagesPending = false;
            break;
        case kLedTimer:
            if (mLedRefreshPending)
                RefreshLeds();
            mLedRefreshPending = false;
            break;
        case kLoadBrowsedTimer:
            Browser().LoadBrowsedEntry();
            break;
        default:
            break;
        }
    });
}

// ---- Parameter popup ----------------------------------------------------------------------------

void OutputHWManager::ShowParameter(ParamId id, float x, int controlKind, bool relativeControl, bool takenOver)
{
    // Shows a popup for a moved control. It finds the parameter behind the control, words its
    // value, builds the screen, and leaves further updates to timers.
    Guarded("ShowParameter", [&] {
        if (mController == nullptr)
            return;
        // The first control opens a throttle period in which other parameters are ignored, so two
        // controls moved together don't alternate on the display. The same parameter still gets
        // through.
        if (!isTimerRunning(kThrottleTimer))
            startTimer(kThrottleTimer, mThrottlePeriodMs);
        else if (id != mDisplayedParamId)
            return;
        mControlKind = controlKind;
        mRelativeControl = relativeControl;
        mDisplayedParamId = id;
        IParamManager& params = mController->GetKeyboardParams();
        std::string name;
        bool unassigned = false;
        ParamId shown = id;
        // A control may drive another mapping control: follow the chain to the parameter it ends
        // on. Macros that drive each other in a ring stop after a bounded walk.
        constexpr int kMaxMappingSteps = 64;
        for (int step = 0; step < kMaxMappingSteps && !unassigned &&
                           params.GetParamDescriptor(shown).HasMappingRole(kRoleMappingParam);
             ++step)
        {
            // The name is overwritten on the way along the chain, so the popup ends up with the
            // display name of the last mapping control before the target.
            name = mController->GetMappingDisplayName(shown, IsTwoPartPreset(GetManagerPreset()));
            if (const std::optional<ParamId> target = mController->GetMappedParam(shown))
            {
                shown = *target;
            }
            else
            {
                mParameterName = "Unassigned";
                // Without a target there is no unit or range to go by, so the position is shown as
                // 0 to 127: 0.5 gives 63.
                mParameterValueText = std::to_string(static_cast<int>(x * 127.0f));
                unassigned = true;
            }
        }
        if (!unassigned)
        {
            const uint32_t slot = GetSlotFromParamId(shown);
            const ParamDescriptor& descriptor = params.GetParamDescriptor(shown);
            // Parameters in slots 1 and 2 are shown, those in slot 0 just when their descriptor
            // allows it. For the others the popup ends here without a screen.
            if (slot != 1 && slot != 2 && !(slot == 0 && descriptor.mShownOnKeyboard))
                return;
            if (name.empty())
                name = descriptor.mName;
            // Zero characters are taken out before the comparison; one left in the name would end
            // up in the encoded screen and in the announcement. A changed name asks
            // RefreshParameter to speak it.
            std::erase(name, '\0');
            if (name != mParameterName)
            {
                mParameterName = name;
                mAnnounceName = true;
            }
            // Forgets the text awaited for the previous parameter. Otherwise the refresh timers
            // would go on reading it and put it under the new name.
            mTooltipTextParamId = kInvalidParamId;
            std::string value;
            const auto& items = descriptor.GetItemList().texts;
            // The processor knows a parameter by its processor index: that is the request number.
            const int32_t request = descriptor.mProcessorParamIndex;
            const std::optional<ParamId> update = request != -1 ? FindParam(kTooltipUpdateName, slot) : std::nullopt;
            // The value text has three sources, tried in order: the item list, the processor, and
            // the local mapping. The processor is asked when the parameter has a processor index,
            // -1 meaning none, and the slot has the update parameter.
            if (!items.empty())
            {
                // With four items, 0.5 picks item 2, while 1.0 would give 4 and is clamped to 3.
                const int index = std::clamp(static_cast<int>(static_cast<float>(items.size()) * x), 0,
                                             static_cast<int>(items.size()) - 1);
                value = items[static_cast<std::size_t>(index)];
            }
            else if (update)
            {
                const ParamId updateId = *update;
                // The text arrives later: the refresh timers read it (the previous text stays meanwhile).
                Write(updateId, static_cast<float>(request));
                if (const std::optional<ParamId> text = FindParam(kTooltipTextName, slot))
                {
                    mTooltipTextParamId = *text;
                    mTooltipUpdateParamId = updateId;
                }
                mTooltipRequestValue = request;
            }
            else
            {
                std::string unit = descriptor.mUnit;
                // A unit that names two scales is reduced to its first, so "s-ms" reads "s".
                if (unit.rfind("s-ms", 0) == 0)
                    unit = "s";
                else if (unit.rfind("ms-s", 0) == 0)
                    unit = "ms";
                value = descriptor.mMapping.FormatValue(descriptor.mMapping.NormalizedToValue(x), 0);
                if (!unit.empty())
                    value += " " + unit;
            }
            if (!value.empty())
                mParameterValueText = value;
        }
        if (!takenOver)
            mParameterValueText += "*";
        BuildParameterScreen(x);
        // Pushes at once when no refresh is due. While one is, the new screen is just built and
        // the timer pushes the newest, which limits the writes during a long movement to the
        // refresh period.
        if (!isTimerRunning(kParamRefreshTimer) && !isTimerRunning(kParamRefreshRepeatTimer))
        {
            if (!NeverPushed(mControlKind))
                PushParameterScreen();
            startTimer(kParamRefreshTimer, mRefreshPeriodMs);
        }
        // Sets the time allowed for the processor's answer. Further movement restarts it, and
        // RefreshParameter goes on polling while it runs.
        if (mTooltipTextParamId != kInvalidParamId)
            startTimer(kProcessorTextTimer, 300);
        // Restarted by further movement, so the popup goes away two seconds after the control
        // comes to rest.
        startTimer(kPopupEndTimer, 2000);
    });
}

void OutputHWManager::BuildParameterScreen(float x)
{
    // Scales the position to 7 bits by truncation: 1.0 gives 127 and 0.5 gives 63.
    const auto value = static_cast<uint8_t>(static_cast<int>(x * 127.0f));
    // The sysex popup shows the name while a processor text is still awaited; the keyboard's own
    // screens need a value text.
    mParameterEvent = {static_cast<uint8_t>(mRelativeControl ? 0 : 1), mParameterName, mParameterValueText, value};
    mParameterEventPending = true;
    if (mParameterValueText.empty())
        return;
    if (IsDVM3Keyboard())
    {
        // A name of mMaxNameLength characters or more keeps the first mMaxNameLength - 1 and gets
        // three dots.
        const std::string name = mParameterName.size() < mMaxNameLength
                                     ? mParameterName
                                     : mParameterName.substr(0, static_cast<std::size_t>(mMaxNameLength - 1)) + "...";
        mPendingParameterScreen = Bytes(DV3Format::TypedMessage(mRelativeControl ? 20 : 21)
                                            .SetField(1, DV3Format::FieldValue::Text(name))
                                            .SetField(2, DV3Format::FieldValue::Text(mParameterValueText))
                                            .SetField(3, DV3Format::FieldValue::Byte(value))
                                            .Build());
        mPendingParameterScreen += '\x01';
    }
    else
    {
        // Control kind and value go in as raw bytes, not digits: kind 1 at position 0.5 becomes c,
        // byte 1, byte 63 and a semicolon.
        const std::string line4 = std::string("c") + static_cast<char>(mControlKind) + static_cast<char>(value) + ";";
        mPendingParameterScreen = EncodeTextFields({{1, mParameterName}, {2, mParameterValueText}, {3, {}}, {4, line4}});
    }
}

// The tree gets the value as an event, once the first one has been built. The other routes get the
// finished screen without storing it, so the popup doesn't replace the text that EndParameterPopup
// brings back.
void OutputHWManager::PushParameterScreen()
{
    if (mSysexRoot != nullptr)
    {
        if (!mParameterEventPending)
            return;
        ControllerEvent event = ControllerEvent::Of(ControllerEvent::kParameterValue);
        event.parameter = mParameterEvent;
        DispatchToSysexRoot(event);
        return;
    }
    SendDisplayText(mPendingParameterScreen, false);
}

// Second half of the popup, run from the timers: fetches a text the processor may have published
// since, pushes the screen and speaks it. The first tick schedules a repeat, and repeats go on
// while a text is awaited and its 300 ms run. When those end, their own timer makes one last read.
void OutputHWManager::RefreshParameter(bool fromTimer1)
{
    const bool awaitingText = mTooltipTextParamId != kInvalidParamId && mDisplayedParamId != kInvalidParamId;
    if (awaitingText)
    {
        // Writes the request number again before reading, so the polling also renews the question.
        Write(mTooltipUpdateParamId, static_cast<float>(mTooltipRequestValue));
        const std::optional<std::span<const uint8_t>> data =
            mController->GetKeyboardParams().FindParamData(mTooltipTextParamId);
        std::string text;
        // The data block may be longer than the text, so reading ends at the first zero byte, or
        // at the end of the block if there is none.
        if (data)
            text.assign(data->begin(), std::find(data->begin(), data->end(), uint8_t{0}));
        // An empty answer empties the value text; the screen, built only from a text, keeps
        // the last one until the processor answers.
        mParameterValueText = std::move(text);
        BuildParameterScreen(ValueOf(mDisplayedParamId));
    }
    if (!NeverPushed(mControlKind))
        PushParameterScreen();
    IKeyboardAnnouncer* announcer = mController != nullptr ? mController->GetKeyboardAnnouncer() : nullptr;
    // The message area shows the text while the editor is open (the announcer's concern); the
    // spoken announcements do not depend on the editor.
    if (announcer != nullptr)
        announcer->ShowMessage(mParameterName + " " + mParameterValueText);
    if (PresetManager() != nullptr)
    {
        const auto now = mClock();
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - mLastAnnouncement).count();
        // The reference moves with each refresh that gets here, spoken or not, so elapsed is the
        // time since the last refresh. After 2500 ms the name is spoken, after 500 ms the value,
        // and after 30 ms nothing, which keeps a moving control quiet. A changed name is spoken
        // whatever the time.
        mLastAnnouncement = now;
        const std::optional<ParamId> accessibility = FindParam("EnableAccessibility");
        const bool on = announcer != nullptr && accessibility && ValueOf(*accessibility) > 0.5f;
        if (mAnnounceName || elapsed > 2000)
        {
            if (on)
                announcer->Announce(mParameterName);
            // Cleared even when announcements are switched off, so switching them on later doesn't
            // speak an old name.
            mAnnounceName = false;
        }
        else if (elapsed > 300 && !mParameterValueText.empty() && on)
        {
            announcer->Announce(mParameterValueText);
        }
    }
    if (fromTimer1 || (awaitingText && isTimerRunning(kProcessorTextTimer)))
        startTimer(kParamRefreshRepeatTimer, mRefreshPeriodMs);
}

// Brings back what the popup covered, by route: the tree draws itself, the typed keyboard gets its
// last queued messages again, and the text route its stored lines. The editor's message area is
// then emptied.
void OutputHWManager::EndParameterPopup()
{
    if (mSysexRoot != nullptr)
        mSysexRoot->Display(true);
    else if (IsDVM3Keyboard())
        SendQueuedMessages();
    else
        SendDisplayText(mLastDisplayText, true);
    if (IKeyboardAnnouncer* announcer = mController != nullptr ? mController->GetKeyboardAnnouncer() : nullptr)
        announcer->ShowMessage({});
}

// ---- Buttons and LEDs ---------------------------------------------------------------------------

void OutputHWManager::OnScreenButton(int index, bool pressed)
{
    // The tree is asked first, and what it takes goes no further.
    Guarded("OnScreenButton", [&] {
        if (DispatchToSysexRoot(ControllerEvent::Button(index, pressed)))
            return;
        if (!IsDVM3Keyboard())
            return;
        mBrowser.GetState().OnButton(index, pressed);
        if (index >= 0 && index < 4)
        {
            // Read after the handler has run, because the press may have moved the bar to a state
            // with other buttons. A lit button shows 2 while held and returns to its own state on
            // release; a dark one stays dark.
            const int led = mBrowser.GetButtons()[static_cast<std::size_t>(index)].ledState;
            SetHardwareScreenButtonLEDState(static_cast<uint32_t>(index), pressed && led != 0 ? 2 : led);
        }
    });
}

void OutputHWManager::OnBackButton(bool pressed)
{
    DispatchToSysexRoot(ControllerEvent::Pressed(ControllerEvent::kBackButton, pressed));
}

void OutputHWManager::SetHardwareScreenButtonLEDState(uint32_t index, int state)
{
    Guarded("SetHardwareScreenButtonLEDState", [&] {
        static constexpr const char* kNames[] = {"HardwareDisplayLEDControl1", "HardwareDisplayLEDControl2",
                                                 "HardwareDisplayLEDControl3", "HardwareDisplayLEDControl4"};
        if (mController == nullptr || index > 3)
            return;
        const std::optional<ParamId> id = FindParam(kNames[index]);
        if (!id)
            return;
        // The factor below fits a list of four items, with state 2 becoming 0.5. A list of another
        // length would map states to the wrong items, so it is logged and nothing is written.
        if (ItemCount(*id) != 4)
        {
            CLog::GetInstance().Log("midi", CLog::kError,
                                    "OutputHWManager hardware screen button LED States don't match with parameter values "
                                    "items nb for ",
                                    kNames[index]);
            return;
        }
        Write(*id, static_cast<float>(state) * 0.25f);
    });
}

void OutputHWManager::UpdatePartLEDState()
{
    // Chooses one of seven states. 0 is a preset without two parts, 1 to 3 are the controlled part
    // plus one for a two-part preset, and 4 to 6 belong to part editing. The state is kept in
    // mPartLedState for the typed preset screen and written as a seventh of its number, so the
    // item count must be seven.
    Guarded("UpdatePartLEDState", [&] {
        if (mController == nullptr || !IsDVM3Keyboard())
            return;
        const std::optional<ParamId> id = FindParam("HardwarePartLEDControl");
        if (!id)
            return;
        if (ItemCount(*id) != 7)
        {
            CLog::GetInstance().Log("midi", CLog::kError,
                                    "OutputHWManager Part button LED States don't match with parameter values items nb for ",
                                    "HardwarePartLEDControl");
            return;
        }
        const int part = GetControlledPart();
        int state = 0;
        if (mBrowser.GetState().ShowsPartEditing())
        {
            // 5 and 6 while part 1 or 2 is being added.
            const int adding = Browser().GetPartBeingAdded();
            state = adding == 1 || adding == 2 ? 4 + adding : 4;
        }
        else if (IsTwoPartPreset(GetManagerPreset()))
            state = part + 1;
        mPartLedState = state;
        Write(*id, static_cast<float>(state) / 7.0f);
    });
}

void OutputHWManager::UpdateSaveLED(bool pressed)
{
    Guarded("UpdateSaveLED", [&] {
        if (!IsDV3Keyboard())
            return;
        const std::optional<ParamId> id = FindParam("HardwareSaveLEDControl");
        JuceCorvaneLib::IPresetManager* presets = PresetManager();
        if (!id)
            return;
        // Both the snapshot and the manager's present state must agree, so the LED goes dark as
        // soon as the preset is neither modified nor in sound design mode. The states 0, 1 and 2
        // are written as 0, 0.5 and 1.
        const bool lit = mModifiedSnapshot && presets != nullptr && (presets->IsModified() || presets->IsSoundDesignMode());
        const int state = lit ? (pressed ? 2 : 1) : 0;
        Write(*id, static_cast<float>(state) * 0.5f);
    });
}

void OutputHWManager::UpdateUndoRedoLED(bool undo, bool pressed)
{
    Guarded("UpdateUndoRedoLED", [&] {
        if (mController == nullptr)
            return;
        const IUndoHistory* history = mController->GetUndoHistory();
        const bool available = history != nullptr && (undo ? history->CanUndo() : history->CanRedo());
        const std::optional<ParamId> id = FindParam(undo ? "HardwareUndoLEDControl" : "HardwareRedoLEDControl");
        if (!id)
            return;
        const int state = available ? (pressed ? 2 : 1) : 0;
        // Undo and redo have their own remembered state. It is updated after the parameter was
        // found, so a state that couldn't be written isn't taken for shown and goes out on a later
        // call.
        int32_t& last = undo ? mUndoLedState : mRedoLedState;
        if (state == last)
            return;
        last = state;
        const std::size_t items = ItemCount(*id);
        // Spreads the states over the list from first to last item: with three items, state 1 is
        // written as 0.5. A list of one item or none gets 0, which also avoids dividing by zero.
        Write(*id, items > 1 ? static_cast<float>(state) / static_cast<float>(items - 1) : 0.0f);
    });
}

void OutputHWManager::UpdateOctaveTransposeLEDs()
{
    // Shows by four LEDs whether octave and transpose of the controlled part stand away from zero.
    // It does nothing unless the part shortcuts are switched on.
    Guarded("UpdateOctaveTransposeLEDs", [&] {
        if (mController == nullptr || !IsDV3Keyboard())
            return;
        const std::optional<ParamId> shortcuts = FindParam("ControlPartShortcuts");
        if (!shortcuts || ValueOf(*shortcuts) <= 0.5f)
            return;
        // Counts from zero here: 1 reads the parameters of slot 2, another value those of slot 1.
        const int p = mControlledPart;
        const auto octave = FindParam(p == 1 ? "Slot2_TransposeOctave" : "Slot1_TransposeOctave");
        const auto transpose = FindParam(p == 1 ? "Slot2_Transpose" : "Slot1_Transpose");
        const struct
        {
            const char* led;
            std::optional<ParamId> source;
            bool plus;
        } leds[] = {{"HWOctaveMinusLEDColor", octave, false},
                    {"HWOctavePlusLEDColor", octave, true},
                    {"HWTransposeMinusLEDColor", transpose, false},
                    {"HWTransposePlusLEDColor", transpose, true}};
        for (const auto& entry : leds)
        {
            const std::optional<ParamId> led = FindParam(entry.led);
            if (!led)
                continue;
            bool shifted = false;
            if (entry.source)
            {
                const auto& items = mController->GetKeyboardParams().GetParamDescriptor(*entry.source).GetItemList().texts;
                // Zero is found by its text, so the list need not be symmetrical. With items -2 to
                // 2, "0" is item 2; a value of 0.7 gives item 3, so the plus LED is shifted and
                // the minus LED isn't. Without such an item neither is.
                const auto zero = std::find(items.begin(), items.end(), "0");
                if (zero != items.end())
                {
                    const int current = std::clamp(static_cast<int>(static_cast<float>(items.size()) * ValueOf(*entry.source)),
                                                   0, static_cast<int>(items.size()) - 1);
                    const auto zeroIndex = static_cast<int>(zero - items.begin());
                    shifted = entry.plus ? zeroIndex < current : current < zeroIndex;
                }
            }
            const std::size_t count = ItemCount(*led);
            // The colour index is the part, plus 2 when shifted. For part index 1 with a shift and
            // four colours that is 3 / 4 = 0.75.
            if (count > 0)
                Write(*led, static_cast<float>(p + (shifted ? 2 : 0)) / static_cast<float>(count));
        }
    });
}

void OutputHWManager::RefreshLeds()
{
    // Writes the part LED and the four button LEDs from the present state, without a press.
    // OnPresetChanged limits how often this runs.
    Guarded("RefreshLeds", [&] {
        if (!IsDVM3Keyboard())
            return;
        UpdatePartLEDState();
        for (uint32_t i = 0; i < 4; ++i)
            SetHardwareScreenButtonLEDState(i, mBrowser.GetButtons()[i].ledState);
    });
}

} // namespace Corvane::WrapperLib
