/*
 * Connects one parameter of the manager to the widget owner that shows it. Values and marks arrive
 * through ParamChangedNotification, which updates the indicator, passes MIDI moves of a macro on
 * to the owner's entries and then hands over to the base class. Reads combine the live value held
 * by the manager with the fixed facts in the descriptor, and value writes meet in WriteValue. The
 * bound id and the descriptor belong together: Rebind changes both, and nearly every method
 * depends on one or the other.
 */
#include "wrapperlib/src/GUI/DevazGuiParamController.h"

#include "basictools/common/NumberConversion.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/MidiAssignable.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ReservedParameters.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

namespace Corvane::WrapperLib
{

namespace
{

// The reader below uses only the first three 32-bit numbers (12 bytes) of the 24-byte record, so a
// record of unexpected size is still usable from 12 bytes up.
constexpr size_t kMidiAssignmentRecordSize = 24;
constexpr size_t kMidiAssignmentBytesRead = 12;
// Two 32-bit numbers, both read: the target id and an on/off number.
constexpr size_t kMacroAssignedRecordSize = 8;

/// The float of a value without the data warning: a data value reads as 0.
float FloatOf(const ParamValue& value) noexcept
{
    return value.IsFloat() ? value.GetFloat() : 0.0f;
}

/// An id held by a float parameter: -1 for -1.0, else the truncated value.
int32_t IdOf(const ParamValue& value) noexcept
{
    // Truncation drops any fraction, so 12.7 gives 12.
    const float number = FloatOf(value);
    return number == -1.0f ? -1 : static_cast<int32_t>(number);
}

// `index` counts 32-bit numbers, not bytes: index 2 reads bytes 8 to 11. Nothing is bounds-checked
// here, so CheckRecordSize has to accept the record first. memcpy avoids any demand on the
// alignment of the data.
int32_t ReadInt32(const ParamValue& value, size_t index) noexcept
{
    int32_t number = 0;
    std::memcpy(&number, value.GetData() + index * sizeof(int32_t), sizeof(int32_t));
    return number;
}

/// True when the record holds at least `needed` bytes; a record of another size than
/// `expected` is logged, and one too short to read is skipped.
bool CheckRecordSize(const char* name, ParamId id, const ParamValue& value, size_t expected, size_t needed)
{
    // A float value counts as size 0, so it is logged and then refused.
    const size_t size = value.IsData() ? value.GetSize() : 0;
    if (value.IsData() && size == expected)
        return true;
    CLog::GetInstance().Log("gui", CLog::kError, name, " data value size is wrong for param :", id, ", is ", size,
                            " should be :", expected);
    // With 24 expected and 12 needed, 24 bytes pass silently, 16 are logged but accepted, and 8
    // are logged and refused.
    return value.IsData() && size >= needed;
}

/// The decimal digit at `position`, none for anything else.
std::optional<int> DigitAt(const std::string& text, size_t position)
{
    // A position past the end is tested first, so callers may probe beyond a short unit text.
    if (position >= text.size() || text[position] < '0' || text[position] > '9')
        return std::nullopt;
    return text[position] - '0';
}

/// The whole text (blanks around it aside) read as a float, independent of the process
/// locale; none when it is not one. The displays compute in float, so half-way texts round as
/// the float they are.
std::optional<float> ParseNumber(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    const size_t last = text.find_last_not_of(' ');
    // from_chars accepts a leading minus but no plus, so the plus is stepped over by hand.
    const char* begin = text.data() + first + (text[first] == '+' ? 1 : 0);
    const char* end = text.data() + last + 1;
    float number = 0.0f;
    const std::from_chars_result result = std::from_chars(begin, end, number);
    // Stopping before `end` means text follows the number: "12 dB" is refused rather than read as
    // 12. Numbers out of float range are refused through the error code.
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return number;
}

/// A precision suffix "prec-<a>[-<b>]" starting at `prec`: none when a named digit is not a digit.
bool ReadPrecision(const std::string& unit, size_t prec, int& first, int& second)
{
    // No suffix is not an error: the caller's defaults stay and the answer is true. The length
    // test must come first, because compare throws when `prec` lies beyond the end of the text.
    if (unit.size() < prec + 6 || unit.compare(prec, 5, "prec-") != 0)
        return true;
    const std::optional<int> a = DigitAt(unit, prec + 5);
    if (!a)
        return false;
    first = *a;
    // The second digit is optional. "Hz-kHz-prec-1-3" read at 7 takes its digits from positions 12
    // and 14, giving 1 and 3; "Hz-kHz-prec-1" sets only the first and leaves the second at its
    // default.
    if (unit.size() >= prec + 8 && unit[prec + 6] == '-')
    {
        const std::optional<int> b = DigitAt(unit, prec + 7);
        if (!b)
            return false;
        second = *b;
    }
    return true;
}

/// Time and frequency display units; none when the unit is no such unit, or its precision or
/// the plain text does not read (those show as any other unit).
std::optional<std::string> FormatUnitValue(const std::string& unit, const std::string& plain)
{
    // Only the start of the unit is compared, which leaves room for the precision suffix behind
    // it.
    const bool secondsFirst = unit.compare(0, 4, "s-ms") == 0;
    const bool millisFirst = unit.compare(0, 4, "ms-s") == 0;
    const bool frequency = unit.compare(0, 6, "Hz-kHz") == 0;
    if (!secondsFirst && !millisFirst && !frequency)
        return std::nullopt;
    const std::optional<float> number = ParseNumber(plain);
    if (!number)
        return std::nullopt;
    const float x = *number;
    if (frequency)
    {
        // Default decimals below and above the switch to kHz: 440 shows as "440.0 Hz" and 1500 as
        // "1.50 kHz". The switch tests the number before rounding.
        int hz = 1;
        int khz = 2;
        if (!ReadPrecision(unit, 7, hz, khz))
            return std::nullopt;
        if (x < 1000.0f)
            return FormatFixed(x, hz) + " Hz";
        return FormatFixed(x * 0.001f, khz) + " kHz";
    }
    // The first digit of the suffix sets the decimals of seconds and the second those of
    // milliseconds, for "ms-s" as well as for "s-ms".
    int seconds = 2;
    int millis = 0;
    if (!ReadPrecision(unit, 5, seconds, millis))
        return std::nullopt;
    // The plain number is in seconds for this unit: with the default decimals 0.25 shows as "250
    // ms" and 1.5 as "1.50 s".
    if (secondsFirst)
        return x < 1.0f ? FormatFixed(x * 1000.0f, millis) + " ms" : FormatFixed(x, seconds) + " s";
    // Here the plain number is in milliseconds: 20 shows as "20 ms" and 1500 as "1.50 s".
    return x >= 1000.0f ? FormatFixed(x * 0.001f, seconds) + " s" : FormatFixed(x, millis) + " ms";
}

} // namespace

// The descriptor is kept by address, so it must outlive the controller or be replaced through
// Rebind. The listeners are attached last because the choice of them reads the descriptor.
DevazGuiParamController::DevazGuiParamController(IParamManager& manager, ParamId id, SmartComponent* widgetComponent,
                                                 IViewControlled* owner, const ParamDescriptor& descriptor,
                                                 ParamMappingMgr* mappingMgr)
    : GuiParamController(manager, id, widgetComponent),
      mInterfaceParamId(id),
      mOwner(owner),
      mDescriptor(&descriptor),
      mMappingMgr(mappingMgr)
{
    // The origin code handed out by the manager accompanies this controller's own edits and writes
    // from here on.
    mOrigin = mParamManager.RegisterController(id, this);
    UpdateReservedListeners(true);
}

// The indicator's link is cleared only while it still points here; an indicator since given to
// another controller keeps that one.
DevazGuiParamController::~DevazGuiParamController()
{
    // An indicator that outlives the controller must not call back into it.
    if (mIndicator != nullptr && mIndicator->GetController() == this)
        mIndicator->SetController(nullptr);
    UpdateReservedListeners(false);
    // The base unregisters from the manager.
}

// Attaches or detaches the service parameters whose changes drive the indicator's marks. One body
// serves both directions so that the list of parameters per kind exists once; a parameter added
// here must also get a branch in HandleIndicator to have an effect on the marks.
void DevazGuiParamController::UpdateReservedListeners(bool attach)
{
    const bool midi = IsMidiAssignable();
    const bool mapping = IsMappable() || IsMapAssignable();
    auto reserved = [&](uint32_t index) {
        if (attach)
            mParamManager.AttachReservedInternalListener(index, 0, this);
        else
            mParamManager.DetachReservedInternalListener(index, 0, this);
    };
    auto mandatory = [&](uint32_t index) {
        if (attach)
            mParamManager.AttachMandatoryListener(index, 0, this);
        else
            mParamManager.DetachMandatoryListener(index, 0, this);
    };
    // Both kinds need the current selection: HandleIndicator sets the selected mark for MIDI
    // assignable and for mappable controls.
    if (midi || mapping)
        reserved(kReservedCurrentParamIdForMidiCC);
    if (midi)
    {
        reserved(kReservedMidiAssignmentChanged);
        reserved(kReservedMidiAssign);
    }
    if (mapping)
    {
        mandatory(kHelperMapAssignModeOn);
        mandatory(kHelperCurrentMapAssignTargetParamId);
        mandatory(kHelperMacroAssignedParamIdChanged);
    }
    if (IsParamTransferTarget())
        mandatory(kHelperParamTransferAssignModeOn);
}

// Points the controller at another parameter. The descriptor is replaced even when the id stays
// the same; only the registration with the manager is skipped then.
void DevazGuiParamController::Rebind(ParamId newId, const ParamDescriptor& descriptor)
{
    mInterfaceParamId = newId;
    mDescriptor = &descriptor;
    if (newId == mBoundId)
        return;
    // The manager is given the old id along with the new one, so mBoundId may change only after
    // this call.
    mParamManager.ChangeRegisteredController(this, mBoundId, newId);
    mBoundId = newId;
}

// ---- notifications ------------------------------------------------------------------------------

void DevazGuiParamController::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin)
{
    // Stays false for a control that is not mappable or has no mapping manager, which switches off
    // the single-target cases in HandleIndicator.
    bool hasSingleTarget = false;
    int32_t singleTarget = -1;
    if (IsMappable() && mMappingMgr != nullptr)
        hasSingleTarget = mMappingMgr->GetSingleMappedTarget(mBoundId, singleTarget);

    // A takeover display notification leaves the marks alone but still reaches the base class
    // below.
    if (mIndicator != nullptr && origin != EditOrigin::kTakeoverDisplay)
        HandleIndicator(id, value, hasSingleTarget, singleTarget);

    // When a MIDI controller moves the owner's macro, the same value is written to each entry that
    // asks for it and has an id. The writes carry the kEdit origin instead of the MIDI one, so
    // they do not count as further MIDI moves to be passed on by this test.
    if (origin == EditOrigin::kMidiController && mOwner != nullptr)
    {
        const IParameterController* macro = mOwner->GetMacroController();
        if (macro != nullptr && macro->GetParamId() == id)
            for (const auto& entry : mOwner->GetEntries())
                if (entry.mNotify && entry.mParamId != -1)
                    mParamManager.SetParam(OriginCode(EditOrigin::kEdit), entry.mParamId, value);
    }

    // Reached whatever happened above: the early returns in HandleIndicator end only that method.
    GuiParamController::ParamChangedNotification(id, value, origin);
}

// The value itself goes no further than NotifyView, which tells the owner to refresh from the
// model.
void DevazGuiParamController::OnParamChanged(const ParamValue& value, const ParamValue& /*displayValue*/,
                                             int32_t /*origin*/)
{
    NotifyView(value);
}

// Unlike OnParamChanged, this hands the value itself to the owner's hook, without asking for a
// refresh from the model.
void DevazGuiParamController::OnParamChangedWithOrigin6(const ParamValue& value)
{
    NotifyViewValue(value);
}

// `id` is the parameter that changed, usually a service parameter and not the bound one. It is
// compared with each known service parameter in turn and at most one branch runs; the id of an
// ordinary parameter matches none and leaves the marks as they are.
void DevazGuiParamController::HandleIndicator(ParamId id, const ParamValue& value, bool hasSingleTarget,
                                              int32_t singleTarget)
{
    MidiAssignable& indicator = *mIndicator;
    const MidiAssignable::Kinds& kinds = indicator.GetKinds();
    MidiAssignable::Marks& marks = indicator.GetMarks();
    auto idOf = [](ParamInterface* param) { return param != nullptr ? param->GetId() : kInvalidParamId; };
    // A service parameter the manager does not have yields no id and so never matches.
    auto matches = [id](const std::optional<ParamId>& candidate) { return candidate && *candidate == id; };

    ParamInterface* mapMode = mParamManager.GetMandatoryParam(kHelperMapAssignModeOn, 0);
    ParamInterface* mapTarget = mParamManager.GetMandatoryParam(kHelperCurrentMapAssignTargetParamId, 0);
    ParamInterface* macroAssigned = mParamManager.GetMandatoryParam(kHelperMacroAssignedParamIdChanged, 0);
    ParamInterface* transferMode = mParamManager.GetMandatoryParam(kHelperParamTransferAssignModeOn, 0);
    const std::optional<ParamId> midiAssign = mParamManager.GetReservedInternalParamId(kReservedMidiAssign, 0);
    const std::optional<ParamId> selection = mParamManager.GetReservedInternalParamId(kReservedCurrentParamIdForMidiCC, 0);
    const std::optional<ParamId> assignment = mParamManager.GetReservedInternalParamId(kReservedMidiAssignmentChanged, 0);

    if (matches(midiAssign))
    {
        if (kinds.mMidiAssignable)
        {
            marks.mLearnMode = FloatOf(value) > 0.0f;
            indicator.Repaint();
        }
    }
    else if (matches(selection))
    {
        if (!kinds.mMidiAssignable && !kinds.mMappable)
            return;
        const int32_t selected = IdOf(value);
        // Outside map mode the mark goes to the selected control itself. In map mode it goes to
        // the control whose single target is selected: if 7 maps only to 42, selecting 42 can mark
        // 7, provided TargetsPlainParam agrees, while selecting 7 does not.
        if (mapMode == nullptr || FloatOf(mapMode->GetParamValue()) <= 0.0f)
            marks.mSelectedForMidiCC = selected == mBoundId;
        else
            marks.mSelectedForMidiCC = hasSingleTarget && selected == singleTarget && mMappingMgr != nullptr &&
                                       mMappingMgr->TargetsPlainParam(mBoundId);
        indicator.Repaint();
    }
    else if (matches(assignment))
    {
        if (!CheckRecordSize("ParamIdMidiAssignmentChanged", id, value, kMidiAssignmentRecordSize,
                             kMidiAssignmentBytesRead))
            return;
        const int32_t target = ReadInt32(value, 0);
        const IParameterController* macro = mOwner != nullptr ? mOwner->GetMacroController() : nullptr;
        // Target -1 addresses every listening control. Otherwise a control is also concerned when
        // the assignment belongs to its macro or to its single mapped target, since its display
        // depends on them.
        const bool concerned = target == -1 || target == mBoundId || (macro != nullptr && macro->GetParamId() == target) ||
                               (hasSingleTarget && target == singleTarget);
        if (!concerned)
            return;
        if (kinds.mMidiAssignable)
        {
            indicator.SetAssignment(ReadInt32(value, 1), ReadInt32(value, 2));
            indicator.Repaint();
        }
        // The owner is told even when the control itself is not MIDI assignable. The hook gets
        // -1.0 here in place of the parameter's value.
        if (mOwner != nullptr)
            mOwner->ValuesHook(static_cast<float>(mBoundId), -1.0f);
    }
    else if (id == idOf(macroAssigned))
    {
        // Both numbers are read, so the whole 8 bytes are needed; a longer record is logged and
        // still used.
        if (!CheckRecordSize("MacroAssignedParamIdChanged", id, value, kMacroAssignedRecordSize,
                             kMacroAssignedRecordSize))
            return;
        const int32_t target = ReadInt32(value, 0);
        if (!kinds.mMapAssignable || (target != mBoundId && target != -1))
            return;
        // A target of -1 clears the mark whatever the second number says. On control 42, the
        // record {42, 1} sets it, {42, 0} clears it and {-1, 1} clears it too.
        marks.mMacroAssigned = target == mBoundId && ReadInt32(value, 1) != 0;
        indicator.Repaint();
    }
    else if (id == idOf(mapTarget))
    {
        if (kinds.mMapAssignable)
        {
            // Each listening control compares for itself, so choosing a new target also clears the
            // mark on the previous one.
            marks.mAssignTarget = IdOf(value) == mBoundId;
            indicator.Repaint();
        }
    }
    else if (id == idOf(mapMode))
    {
        const bool on = FloatOf(value) > 0.0f;
        // A control whose single target makes it drive a macro does not show map mode. For
        // assignable controls the raw mark below still records the plain state of the switch.
        const bool shared = hasSingleTarget && mMappingMgr != nullptr && mMappingMgr->DrivesMacro(mBoundId);
        if (kinds.mMappable || kinds.mMapAssignable)
        {
            marks.mMapMode = on && !shared;
            if (kinds.mMapAssignable)
                marks.mRawMapMode = on;
            indicator.Repaint();
        }
    }
    else if (id == idOf(transferMode))
    {
        if (kinds.mTransferTarget)
        {
            marks.mTransferMode = FloatOf(value) > 0.0f;
            indicator.Repaint();
            marks.mTransferSource = mBoundId == mParamManager.GetParamTransferSourceId();
        }
    }
}

void DevazGuiParamController::NotifyView(const ParamValue&)
{
    if (mOwner != nullptr)
        mOwner->UpdateViewFromModel(mBoundId);
}

void DevazGuiParamController::NotifyViewValue(const ParamValue& value)
{
    // Data values stop here, as the hook takes only floats. The bound id is passed as a float as
    // well.
    if (mOwner != nullptr && value.IsFloat())
        mOwner->ValuesHook(static_cast<float>(mBoundId), value.GetFloat());
}

// ---- reading ------------------------------------------------------------------------------------

float DevazGuiParamController::GetValue() const
{
    // An unbound controller reads as 0 without asking the manager. A data parameter reads as 0
    // too, through FloatOf.
    if (mBoundId == kInvalidParamId)
        return 0.0f;
    return FloatOf(mParamManager.GetParam(mBoundId).GetParamValue());
}

// The span owns nothing, it only views the bytes of the value. Use it at once or copy it, as
// GetDataAsString does, rather than keeping it across a change of the parameter.
std::span<const uint8_t> DevazGuiParamController::GetData() const
{
    if (mBoundId == kInvalidParamId)
        return {};
    const ParamValue& value = mParamManager.GetParam(mBoundId).GetParamValue();
    return {value.GetData(), static_cast<size_t>(value.GetSize())};
}

std::string DevazGuiParamController::GetDataAsString() const
{
    const std::span<const uint8_t> bytes = GetData();
    // The text ends at the first zero byte, or at the end of the data when there is none: 'a',
    // 'b', 0, 'c' gives "ab".
    const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    return std::string(bytes.begin(), end);
}

bool DevazGuiParamController::HasName() const
{
    return !mDescriptor->mName.empty();
}

bool DevazGuiParamController::IsDiscrete() const
{
    return mDescriptor->mDiscrete;
}

int DevazGuiParamController::GetNbItems() const
{
    return static_cast<int>(GetItemNameList().size());
}

int DevazGuiParamController::GetItemIndex() const
{
    const int count = GetNbItems();
    // Without items the upper bound below would be -1, under the lower bound of 0, which
    // std::clamp does not allow.
    if (count < 1)
        return 0;
    // Splits 0 to 1 into equal steps. With 4 items 0.25 gives 1 and 0.5 gives 2; 1.0 would give 4
    // and is held at 3.
    return std::clamp(static_cast<int>(static_cast<float>(count) * GetValue()), 0, count - 1);
}

float DevazGuiParamController::GetDisplayValue() const
{
    // A discrete parameter displays the index of its item; the mapping is used only for the
    // others.
    if (IsDiscrete())
        return static_cast<float>(GetItemIndex());
    return static_cast<float>(mDescriptor->mMapping.NormalizedToValue(GetValue()));
}

bool DevazGuiParamController::CanReset() const
{
    return mDescriptor->mResettable;
}

bool DevazGuiParamController::TakesPartInStates() const
{
    // Every float value belongs to a setting; a data parameter only when it is saved in the state.
    // Preferences are the user's, not part of a setting (the GUI size or the editor page would
    // follow an A/B switch); a stream parameter's value is a handle valid only in this process.
    if (mDescriptor->HasFlag(kFlagSavedInPrefFile) || mDescriptor->mHasStream)
        return false;
    return !IsDataParam() || mDescriptor->HasFlag(kFlagSavedInState);
}

bool DevazGuiParamController::IsStateExcluded() const
{
    return mDescriptor->HasFlag(kFlagIgnoreOnLoad);
}

float DevazGuiParamController::GetDefaultValue() const
{
    if (mBoundId == kInvalidParamId)
        return 0.0f;
    return mParamManager.GetParam(mBoundId).GetValue();
}

int32_t DevazGuiParamController::GetProcessorParamIndex() const
{
    return mDescriptor->mProcessorParamIndex;
}

// -1 when the parameter is not transmitted or goes to the pre-processor. GetProcessorParamIndex,
// in contrast, returns the index without looking at the transmission.
std::int32_t DevazGuiParamController::GetEngineRequestId() const
{
    // The processor answers a request for its own parameter index, not for the editor's id.
    if (mDescriptor->mTransmission == kNotTransmitted || mDescriptor->mTransmission == kTransmitToPreProcessor)
        return -1;
    return mDescriptor->mProcessorParamIndex;
}

const std::string& DevazGuiParamController::GetDescriptorName() const
{
    return mDescriptor->mName;
}

// The name the manager holds now, where GetDescriptorName gives the one in the descriptor.
std::string DevazGuiParamController::GetCurrentName() const
{
    if (mBoundId == kInvalidParamId)
        return {};
    return mParamManager.GetParam(mBoundId).GetName();
}

std::string DevazGuiParamController::GetMidiPrefixName() const
{
    return mDescriptor->mMidiPrefixName;
}

// Builds the shown text. The owner supplies the plain text and may call back into this method for
// it, so mInValueText marks the inner call. Item names then take precedence over the plain text,
// and the unit is applied last.
std::string DevazGuiParamController::GetValueText() const
{
    // The owner's default text comes back here for the plain text: it is then the value
    // printed "%f", which ends the round trip.
    if (mInValueText)
        return FormatFixed(GetValue(), 6);
    std::optional<std::string> plain;
    if (mOwner != nullptr)
    {
        mInValueText = true;
        try
        {
            plain = mOwner->GetParamValueText(mBoundId);
        }
        catch (...)
        {
            // The flag must fall on an exception too; left set, later calls would return the bare
            // number without item name or unit.
            mInValueText = false;
            throw;
        }
        mInValueText = false;
    }
    const std::string& unit = GetUnit();
    const std::vector<std::string>& items = GetItemNameList();
    // The same step calculation as in GetItemIndex, so text and index agree.
    if (!items.empty())
    {
        const int count = static_cast<int>(items.size());
        const int index = std::clamp(static_cast<int>(static_cast<float>(count) * GetValue()), 0, count - 1);
        const std::string& item = items[static_cast<size_t>(index)];
        return unit.empty() ? item : item + " " + unit;
    }
    // No item names and no plain text, as when there is no owner: nothing to show, not even the
    // unit.
    if (!plain)
        return {};
    if (unit.empty())
        return *plain;
    // Time and frequency units rescale the number, so "0.25" with "s-ms" becomes "250 ms". For
    // other units the result is empty and the unit is appended as it stands: "3.5" with "dB" gives
    // "3.5 dB".
    if (std::optional<std::string> formatted = FormatUnitValue(unit, *plain))
        return *formatted;
    return *plain + " " + unit;
}

const std::string& DevazGuiParamController::GetDescription() const
{
    return mDescriptor->mTextDescription;
}

const std::string& DevazGuiParamController::GetUnit() const
{
    return mDescriptor->mUnit;
}

// The reference leads into the current descriptor. After a Rebind to another one, fetch it again.
const std::vector<std::string>& DevazGuiParamController::GetItemNameList() const
{
    return mDescriptor->GetItemList().texts;
}

const MappingTools::PotardMapper& DevazGuiParamController::GetMapping() const
{
    return mDescriptor->mMapping;
}

bool DevazGuiParamController::IsMidiAssignable() const
{
    return mDescriptor->HasFlag(kFlagMidiAssignable);
}

bool DevazGuiParamController::IsMappable() const
{
    return mDescriptor->HasMappingRole(kRoleMappable);
}

bool DevazGuiParamController::IsMapAssignable() const
{
    // Needs a parameter the host can automate and at most one mapping; with a count of 2 the
    // control is no longer offered.
    return (mDescriptor->mHostFlags & HostFlags::kAutomatable) != 0 && mDescriptor->mMappingCount <= 1;
}

bool DevazGuiParamController::IsParamTransferTarget() const
{
    return mDescriptor->HasFlag(kFlagParamTransferTarget);
}

bool DevazGuiParamController::AffectsModifiedState() const
{
    // False only for a parameter flagged not to set the modified state and saved neither in the
    // state nor in presets. The flag alone is not enough: if the parameter is saved in presets,
    // its changes still count.
    return !(mDescriptor->HasFlag(kFlagNotSetModified) && !mDescriptor->HasFlag(kFlagSavedInState) &&
             !mDescriptor->HasFlag(kFlagSavedInPreset));
}

bool DevazGuiParamController::IsBypass() const
{
    // Compares against the full kBypass value, so every bit of it has to be set.
    return (mDescriptor->mHostFlags & HostFlags::kBypass) == HostFlags::kBypass;
}

bool DevazGuiParamController::IsDataParam() const
{
    // The default value decides the kind, not the value held at the moment.
    return !mDescriptor->mDefaultValue.IsFloat();
}

int DevazGuiParamController::GetDataSize() const
{
    // The size of the default data; the current data from GetData may have another length.
    return static_cast<int>(mDescriptor->mDefaultValue.GetSize());
}

bool DevazGuiParamController::IsAudioSamplePath() const
{
    return mDescriptor->HasFlag(kFlagAudioSamplePath);
}

bool DevazGuiParamController::IsAudioSampleObject() const
{
    return mDescriptor->HasFlag(kFlagAudioSampleObject);
}

// ---- writing ------------------------------------------------------------------------------------

bool DevazGuiParamController::BeginEdit()
{
    // Opens the edit at the manager before the GUI side hears of it. EndEdit closes it using the
    // bound id of that moment, so a Rebind must not fall between the two.
    mParamManager.BeginEdit(mOrigin, mBoundId);
    mParamManager.NotifyGuiBeginEdit(mBoundId, mWidgetComponent);
    return true;
}

bool DevazGuiParamController::EndEdit()
{
    mParamManager.EndEdit(mOrigin, mBoundId);
    mParamManager.NotifyGuiEndEdit(mBoundId, mWidgetComponent);
    return true;
}

// Makes this control the last selected parameter for an assignment. The answer depends on the
// mode: in MIDI learn it is true for all controls but the learn switch, otherwise only for a map
// assignable control in map mode.
bool DevazGuiParamController::SelectForAssignment(bool flagA, bool flagB)
{
    ParamInterface* mapModeParam = mParamManager.GetMandatoryParam(kHelperMapAssignModeOn, 0);
    const bool mapMode = mapModeParam != nullptr && FloatOf(mapModeParam->GetParamValue()) > 0.0f;
    const IParameterController* macro = mOwner != nullptr ? mOwner->GetMacroController() : nullptr;
    // A control driven by a macro cannot be chosen in map mode; the earlier selection stays
    // untouched.
    if (macro != nullptr && mapMode)
        return false;
    // With a macro, the macro's id is selected in place of the control's own.
    mParamManager.SetLastSelectedParameterId(macro != nullptr ? macro->GetParamId() : mBoundId, flagA, flagB,
                                             mWidgetComponent);
    if (mParamManager.IsMidiLearnModeOn())
    {
        const std::optional<ParamId> learnSwitch = mParamManager.GetReservedInternalParamId(kReservedMidiAssign, 0);
        // The learn switch is itself a parameter and must be told apart from the controls it lets
        // the user pick.
        return !(learnSwitch && *learnSwitch == mBoundId);
    }
    return IsMapAssignable() && mapMode;
}

void DevazGuiParamController::SetValue(float value, bool notify)
{
    CLog& log = CLog::GetInstance();
    if (log.IsEnabled("gui", CLog::kInfo))
    {
        log.Log("gui", CLog::kInfo, "Gui change to ", value, " - update value for parameter ", GetDescriptorName(),
                " id:", mBoundId);
    }
    WriteValue(ParamValue(value), notify);
}

void DevazGuiParamController::SetData(std::span<const uint8_t> data, bool notify)
{
    WriteValue(ParamValue(data.data(), data.size()), notify);
}

void DevazGuiParamController::WriteValue(const ParamValue& value, bool notify)
{
    // The manager gets the value first, because the owner's refresh below works from the model and
    // would otherwise show the old one. Without `notify` the write still happens, but this method
    // neither reports it to the GUI side nor refreshes the owner.
    mParamManager.SetParam(mOrigin, mBoundId, value);
    if (!notify)
        return;
    mParamManager.NotifyGuiValueSet(mBoundId, mWidgetComponent);
    if (mOwner != nullptr)
        mOwner->UpdateViewFromModel(mBoundId);
}

bool DevazGuiParamController::IsSelectedForMidiLearn() const
{
    // Both conditions count: a selection left over after learn mode ends does not make the control
    // selected.
    return mParamManager.IsMidiLearnModeOn() && mBoundId == mParamManager.MIDICCAssignmentParamChanged();
}

void DevazGuiParamController::ClearMidiLearnSelection()
{
    mParamManager.ClearMidiCCAssignmentSelection();
}

// Like the state queries after it, this keeps no copy and asks the manager on each call, so an
// answer holds only for the moment it was given.
bool DevazGuiParamController::IsGuiBusy() const
{
    return mParamManager.IsGuiBusy();
}

bool DevazGuiParamController::IsPresetLoading() const
{
    return mParamManager.IsPresetLoading();
}

bool DevazGuiParamController::IsManagerBusy() const
{
    return mParamManager.IsBusy();
}

bool DevazGuiParamController::IsAttachedStateChangePending() const
{
    return mParamManager.IsAttachedStateChangePending();
}

bool DevazGuiParamController::IsPresetManagerFlagSet() const
{
    return mParamManager.IsPresetManagerFlagSet();
}

} // namespace Corvane::WrapperLib
