/*
 * Ties one widget to a list of parameter controllers: a read comes from one of them, while a write
 * can go to several. Each entry pairs a parameter id with a controller made by the generator and a
 * notify flag that says whether group reads and writes reach it. The getters and setters that take
 * an id resolve it through GetParameterController, where a selected index (mCurrentIndex)
 * overrides that id, so selecting an entry redirects the whole widget. SetParameterIds,
 * SelectParamIndex and RebindParamAt finish by having the widget refresh itself through
 * UpdateViewFromModel. Open edit gestures are closed before their controllers are released or
 * rebound.
 */
#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"

#include "jucecorvanelib/src/graphics/AColour.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cstring>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace
{

constexpr const char* kLocation = "jucecorvanelib/src/DeclarativeUI/IViewControlled";

// The caller passes its own __LINE__, since the macro would name this line if it were used here.
// [[noreturn]] lets callers use a pointer right after the check that guards it.
[[noreturn]] void Fail(const std::string& message, int line)
{
    throw CException(message, kLocation, line);
}

std::string FormatFloat(float value)
{
    // std::to_string writes six decimals, so 0.5 becomes "0.500000"; the decimal separator follows
    // the C locale.
    return std::to_string(static_cast<double>(value));
}

} // namespace

IViewControlled::IViewControlled(IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids,
                                 SmartComponent* owner)
    : mGenerator(generator), mOwner(owner)
{
    if (mOwner != nullptr)
        mOwner->SetParameterView(this);
    // The derived part of the widget does not exist yet: a virtual call the generator made on it
    // while creating a controller would not reach the derived override. An empty list is allowed
    // and leaves the widget without entries.
    if (!ids.empty())
        InitParameterControllers(ids);
}

// One id gives one entry, even -1, which gives an empty one. The generator must therefore be
// non-null here, unlike with an empty list.
IViewControlled::IViewControlled(IParameterControllerGenerator* generator, std::int32_t id, SmartComponent* owner)
    : IViewControlled(generator, std::vector<std::int32_t>{id}, owner)
{
}

IViewControlled::~IViewControlled()
{
    // A widget destroyed mid-drag still closes its gestures, while the controllers exist.
    mPressEditScope.EndAll();
    // Another view may have been set on the owner since; only a registration that still names this
    // object is cleared.
    if (mOwner != nullptr && mOwner->GetParameterView() == this)
        mOwner->SetParameterView(nullptr);
    mTooltipName.clear();
    mMacroController.reset();
    mEntries.clear();
    mDiscreteSignal.reset();
    mValueWithIdSignal.reset();
    mValueSignal.reset();
}

std::string IViewControlled::OwnerName() const
{
    return mOwner != nullptr ? mOwner->getName().toStdString() : std::string();
}

// ---- signals and slots ---------------------------------------------------------------------------

bool IViewControlled::CreateSignal(Signals& signals, const std::string& name)
{
    // False means that the view has no owner component or that the name is not one of those
    // handled here.
    if (mOwner == nullptr)
        return false;
    if (name == "ParameterValueChanged")
        return signals.RegisterOwnedSignal(name, mValueSignal);
    if (name == "ParameterValueChangedWithParamId")
        return signals.RegisterOwnedSignal(name, mValueWithIdSignal);
    if (name == "DiscreteParameterValueChanged")
        return signals.RegisterOwnedSignal(name, mDiscreteSignal);
    return false;
}

bool IViewControlled::CreateSlot(Slots& slots, const std::string& name)
{
    if (mOwner == nullptr)
        return false;
    // The slots capture `this` and may be called after it is gone. mAlive goes with the object, so
    // the weak pointer expires and the call does nothing. The test is made once, on entry, and
    // does not keep the object alive while the body runs.
    const std::weak_ptr<int> alive = mAlive;
    // Each slot runs `body` while this object exists.
    auto guarded = [alive, this](auto body) {
        return [alive, this, body](auto... arguments) {
            if (!alive.expired())
                body(this, arguments...);
        };
    };

    if (name == "SwitchParam")
        slots.RegisterSlot<void(int)>(name, guarded([](IViewControlled* self, int index) {
                                          self->SelectParamIndex(index);
                                      }));
    // A slot's write is a user edit of its own (or joins the press that is held).
    else if (name == "ResetParam")
        slots.RegisterSlot<void(const std::string&)>(name, guarded([](IViewControlled* self, const std::string&) {
                                                         // The default of the selected parameter (of the
                                                         // first entry while none is selected) goes to all
                                                         // notified controllers. The ResetParam method
                                                         // instead gives each controller its own default.
                                                         self->mPressEditScope.SetValueToNotifiedControllers(
                                                             self->GetParamDefaultValue(-1), true);
                                                     }));
    else if (name == "SetParamValue")
        slots.RegisterSlot<void(double)>(name, guarded([](IViewControlled* self, double value) {
                                             self->mPressEditScope.SetValueToNotifiedControllers(
                                                 static_cast<float>(value), true);
                                         }));
    else if (name == "Parameter_NotifyAll")
        slots.RegisterSlot<void()>(name, guarded([](IViewControlled* self) {
                                       // Only the flags change: the selected index and the view
                                       // stay as they are. Empty entries are flagged too, but
                                       // ForEachNotifiedController skips them for lack of a
                                       // controller.
                                       for (ParamControllerEntry& entry : self->mEntries)
                                           entry.mNotify = true;
                                   }));
    else if (name == "Parameter_NotifyFirst")
        slots.RegisterSlot<void()>(name, guarded([](IViewControlled* self) {
                                       for (ParamControllerEntry& entry : self->mEntries)
                                           entry.mNotify = false;
                                       // Entry 0 is taken even when it is empty, whereas
                                       // InitParameterControllers flags the first entry with a
                                       // real id.
                                       if (!self->mEntries.empty())
                                           self->mEntries.front().mNotify = true;
                                   }));
    else if (name == "Parameter_NotifyIdx")
        slots.RegisterSlot<void(int, int)>(name, guarded([](IViewControlled* self, int index, int value) {
                                               self->SetParamNotify(index, value);
                                           }));
    else if (name == "SetParamIdForIndex")
        slots.RegisterSlot<void(int, int)>(name, guarded([](IViewControlled* self, int index, int paramId) {
                                               self->RebindParamAt(index, paramId);
                                           }));
    else if (name == "SelectControllerForAssignment" || name == "UnselectControllerForAssignment")
    {
        const bool withdraw = name == "UnselectControllerForAssignment";
        slots.RegisterSlot<void()>(name, guarded([withdraw](IViewControlled* self) {
                                       // Every bound entry is addressed, whatever its notify flag.
                                       // Each selection replaces the one before, so with several
                                       // entries the last that accepts stays selected.
                                       for (ParamControllerEntry& entry : self->mEntries)
                                           if (entry.mController)
                                               entry.mController->SelectForMidiAssignment(withdraw, true);
                                   }));
    }
    else
        return false;
    return true;
}

void IViewControlled::EmitParameterValueChanged(double value)
{
    // The three emitters do nothing while their signal object is null, so widgets can call them
    // without checking.
    if (mValueSignal)
        (*mValueSignal)(value);
}

void IViewControlled::EmitParameterValueChangedWithParamId(int paramId, float value)
{
    if (mValueWithIdSignal)
        (*mValueWithIdSignal)(paramId, value);
}

void IViewControlled::EmitDiscreteParameterValueChanged(int index)
{
    if (mDiscreteSignal)
        (*mDiscreteSignal)(index);
}

// ---- forwarding virtual operations -------------------------------------------------------------

int IViewControlled::GetParamIntProperty(std::int32_t paramId)
{
    // The forwarders that take an id get their controller from GetParameterController: -1 stands
    // for the first entry, a selected index overrides the id, and a parameter without a controller
    // throws CException.
    return GetParameterController(paramId).GetIntProperty();
}

std::string IViewControlled::GetParamName(std::int32_t paramId)
{
    return GetParameterController(paramId).GetName();
}

std::string IViewControlled::GetParamAltName(std::int32_t paramId)
{
    return GetParameterController(paramId).GetAltName();
}

std::string IViewControlled::GetParamValueText(std::int32_t paramId)
{
    return GetParameterController(paramId).GetValueText();
}

const std::string& IViewControlled::GetParamTextProperty(std::int32_t paramId)
{
    return GetParameterController(paramId).GetTextProperty();
}

std::vector<std::string> IViewControlled::GetParamItems(std::int32_t paramId)
{
    return GetParameterController(paramId).GetItemNames();
}

std::string IViewControlled::GetParamValueString(std::int32_t paramId)
{
    // The normalised number as text, not the display text that GetParamValueText gives: 0.25 reads
    // "0.250000".
    return FormatFloat(GetParameterController(paramId).GetNormalizedValue());
}

float IViewControlled::GetParamDefaultValue(std::int32_t paramId)
{
    return GetParameterController(paramId).GetDefaultValue();
}

int IViewControlled::GetParamIntProperty2(std::int32_t paramId)
{
    return GetParameterController(paramId).GetIntProperty2();
}

int IViewControlled::GetParamNbItems(std::int32_t paramId)
{
    return GetParameterController(paramId).GetItemCount();
}

template <class Function> void IViewControlled::ForEachNotifiedController(Function&& function)
{
    // Visits in list order. The names, texts and values collected this way match each other
    // position by position, but not the entry indexes: with only entries 0 and 2 notified,
    // position 1 belongs to entry 2.
    for (ParamControllerEntry& entry : mEntries)
        if (entry.mNotify && entry.mController)
            function(*entry.mController);
}

std::vector<std::string> IViewControlled::GetNotifiedParamNames()
{
    std::vector<std::string> names;
    ForEachNotifiedController([&](IParameterController& controller) { names.push_back(controller.GetName()); });
    return names;
}

std::vector<std::string> IViewControlled::GetNotifiedParamValueTexts()
{
    std::vector<std::string> texts;
    ForEachNotifiedController([&](IParameterController& controller) { texts.push_back(controller.GetValueText()); });
    return texts;
}

std::vector<float> IViewControlled::GetNotifiedParamValues()
{
    std::vector<float> values;
    ForEachNotifiedController(
        [&](IParameterController& controller) { values.push_back(controller.GetNormalizedValue()); });
    return values;
}

std::string IViewControlled::GetTooltipName(std::int32_t paramId)
{
    // A text set by the param-tooltip-name attribute wins over the parameter's own second name.
    return mTooltipName.empty() ? GetParamAltName(paramId) : mTooltipName;
}

void IViewControlled::FillParamInfoList(std::vector<ParamInfoRow>& rows)
{
    rows.clear();
    ParamInfoRow row;
    // Throws when the widget has no bound parameter; `rows` is then left empty.
    row.mParamId = GetParameterController(-1).GetParamId();
    row.mTooltipName = GetTooltipName(-1);
    row.mValueText = GetParamValueText(GetMainParamId());
    row.mColour = mParamColour;
    row.mValueString = GetParamValueString(-1);
    row.mParamName = GetParamName(-1);
    rows.push_back(std::move(row));
}

void IViewControlled::FillMainParamInfoList(std::vector<ParamInfoRow>& rows)
{
    rows.clear();
    ParamInfoRow row;
    row.mParamId = GetMainParamId();
    row.mTooltipName = GetTooltipName(-1);
    // The value column carries the parameter's text property here, not its current value as in
    // FillParamInfoList.
    row.mValueText = GetParamTextProperty(row.mParamId);
    rows.push_back(std::move(row));
}

void IViewControlled::SendToNotifiedControllers(std::span<const std::uint8_t> data, bool notify)
{
    ForEachNotifiedController([&](IParameterController& controller) { controller.SetData(data, notify); });
}

void IViewControlled::SetValueToNotifiedControllers(float value, bool notify)
{
    // The same normalised value goes to each notified controller. No edit gesture is opened here;
    // the slots go through mPressEditScope for that.
    ForEachNotifiedController([&](IParameterController& controller) { controller.SetValue(value, notify); });
}

void IViewControlled::SetParamData(std::int32_t paramId, std::span<const std::uint8_t> data, bool notify)
{
    GetParameterController(paramId).SetData(data, notify);
}

void IViewControlled::SetParamValue(std::int32_t paramId, float value, bool notify)
{
    GetParameterController(paramId).SetValue(value, notify);
}

void IViewControlled::SetParamValueFromText(std::int32_t paramId, const std::string& text, bool notify)
{
    IParameterController& controller = GetParameterController(paramId);
    // The data block has the parameter's full size whatever the text: shorter text is padded with
    // zero bytes, longer text is cut and then has no terminator. With a size of 4, "ab" gives a,
    // b, 0, 0 and "abcdef" gives abcd. A negative size counts as 0.
    const auto size = static_cast<std::size_t>(std::max(controller.GetDataSize(), 0));
    std::vector<std::uint8_t> buffer(size, 0);
    std::memcpy(buffer.data(), text.data(), std::min(size, text.size()));
    controller.SetData(buffer, notify);
}

// The item count comes from the same controller that receives the value, since both calls resolve
// `paramId` in the same way.
void IViewControlled::SetParamStep(std::int32_t paramId, int step, bool notify)
{
    // A parameter without items (a continuous one) has no steps to divide by, like one item.
    SetParamValue(paramId, StepIndexToNormalized(step, GetParamNbItems(paramId)), notify);
}

void IViewControlled::ResetParam(bool notify)
{
    // Ignores the notify flags and the selected index, and opens no edit gesture.
    for (ParamControllerEntry& entry : mEntries)
        if (entry.mController)
            entry.mController->SetValue(entry.mController->GetDefaultValue(), notify);
}

// ---- the controller list -------------------------------------------------------------------------

void IViewControlled::InitParameterControllers(const std::vector<std::int32_t>& ids)
{
    // The entries are appended, so a caller that replaces the ids must empty the list first, as
    // SetParameterIds does through ReleaseEntries.
    if (mGenerator == nullptr)
        Fail("Init failed, ParameterController Generator is null for component " + OwnerName(), __LINE__);
    if (ids.empty())
        Fail("Init failed, no param id defined for component" + OwnerName(), __LINE__);
    bool first = true;
    for (const std::int32_t id : ids)
    {
        // An id of -1 still takes an entry, so that list positions match positions in `ids`. The
        // notify flag goes to the first real id: {-1, 7, 9} gives an empty entry 0, a notified
        // entry 1 and an unnotified entry 2.
        ParamControllerEntry& entry = mEntries.emplace_back();
        if (id == -1)
            continue;
        entry.mParamId = id;
        entry.mNotify = first;
        first = false;
        entry.mController = mGenerator->CreateParameterController(id, mOwner, this);
    }
    RecomputeHasControllers();
}

void IViewControlled::ReleaseEntries()
{
    // Gestures must end while their controllers are still bound; after the release, the end of the
    // edit could no longer reach the parameter.
    mPressEditScope.EndAll();
    for (ParamControllerEntry& entry : mEntries)
        if (entry.mController)
        {
            // The MIDI-learn link lets go of the controller before it is unbound and destroyed, so
            // it is not left with a dangling pointer.
            entry.mMidiAssignable.SetController(nullptr);
            if (mGenerator != nullptr)
                mGenerator->ReleaseParameterController(*entry.mController);
        }
    mEntries.clear();
}

void IViewControlled::SetParameterIds(const std::vector<std::int32_t>& ids)
{
    const bool hadEntries = !mEntries.empty();
    // The first entry's id is remembered, not the selected one's, and it has to be read before the
    // list is emptied.
    const std::int32_t remembered = hadEntries ? mEntries.front().mParamId : -1;
    ReleaseEntries();
    InitParameterControllers(ids);
    int index = 0;
    // The remembered parameter stays selected wherever it now stands: going from {4, 5} to {5, 4}
    // selects index 1. When it is gone, GetParamIdxFromId logs an error and answers -1, which
    // becomes index 0.
    if (hadEntries)
        index = std::max(GetParamIdxFromId(remembered), 0);
    // This sets a selected index, so from here on GetParameterController no longer goes by the id
    // it is given.
    SelectParamIndex(index);
    if (mCurrentIndex == -1)
        Fail("Default Parameter (" + GetParamName(remembered) + ") not found ", __LINE__);
}

std::int32_t IViewControlled::GetParamIdFromIdx(int index)
{
    // -1 is also the id of an empty entry, so only the logged error tells a bad index from an
    // unbound one.
    if (index >= 0 && static_cast<std::size_t>(index) < mEntries.size())
        return mEntries[static_cast<std::size_t>(index)].mParamId;
    CLOG("gui", CLog::kError, "Cannot find index ", index, " on the parameter controller list (size:",
         mEntries.size(), ")");
    return -1;
}

std::int32_t IViewControlled::GetParamIdFromIdx(unsigned index)
{
    // A negative number converted to unsigned becomes very large, so this one test refuses it too.
    if (index < mEntries.size())
        return mEntries[index].mParamId;
    CLOG("gui", CLog::kError, "Cannot find index ", index, " on the parameter controller list (size:",
         mEntries.size(), ")");
    return -1;
}

int IViewControlled::GetParamIdxFromId(std::int32_t paramId)
{
    // The first match wins when an id occurs twice, and a search for -1 finds the first empty
    // entry.
    for (std::size_t i = 0; i < mEntries.size(); ++i)
        if (mEntries[i].mParamId == paramId)
            return static_cast<int>(i);
    CLOG("gui", CLog::kError, "Cannot find param id ", paramId, " on the parameter controller list (size:",
         mEntries.size(), ")");
    return -1;
}

IParameterController& IViewControlled::GetParameterController(std::int32_t paramId)
{
    // A selected index takes precedence over the argument: with entries {10, 20} and mCurrentIndex
    // 1, a request for 10 answers the controller of 20. Code that needs a certain entry whatever
    // the selection must use GetParameterControllerAt.
    if (mCurrentIndex != -1)
        paramId = GetParamIdFromIdx(mCurrentIndex);
    ParamControllerEntry* found = nullptr;
    // -1 means the first entry, also when it comes from a selected entry that is empty. If the
    // first entry has no controller the call throws; bound entries after it are not tried.
    if (paramId == -1)
        found = mEntries.empty() ? nullptr : &mEntries.front();
    else
        for (ParamControllerEntry& entry : mEntries)
            if (entry.mParamId == paramId)
            {
                found = &entry;
                break;
            }
    if (found == nullptr || !found->mController)
        Fail("An IViewControlled does not have its IParameterController param_id " + std::to_string(paramId),
             __LINE__);
    return *found->mController;
}

IParameterController& IViewControlled::GetParameterControllerAt(int index)
{
    // Goes by position alone and ignores the selected index. A bad index and an empty entry both
    // throw, so the caller gets no null controller.
    if (index < 0 || static_cast<std::size_t>(index) >= mEntries.size())
        Fail("IViewControlled: out of range ParameterController index " + std::to_string(index), __LINE__);
    ParamControllerEntry& entry = mEntries[static_cast<std::size_t>(index)];
    if (!entry.mController)
        Fail("IViewControlled: does not have a IParameterController at index " + std::to_string(index), __LINE__);
    return *entry.mController;
}

int IViewControlled::FirstNotifiedIndex() const noexcept
{
    // Looks at the flag only, so the entry found may have no controller.
    for (std::size_t i = 0; i < mEntries.size(); ++i)
        if (mEntries[i].mNotify)
            return static_cast<int>(i);
    return -1;
}

void IViewControlled::SelectParamIndex(int index)
{
    // The size is held as an int so that a negative index compares as negative instead of turning
    // into a huge unsigned number.
    const int size = static_cast<int>(mEntries.size());
    // An index past the list would select no parameter and refresh the widget from id -1.
    if (index >= size || size == 0)
    {
        CLOG("gui", CLog::kError, "Ignored parameter index ", index, " of component ", OwnerName(),
             " (size:", size, ")");
        return;
    }
    // The selected entry becomes the only notified one. A negative index passes the test above: no
    // entry is then notified, and the clamp below makes entry 0 the current one.
    for (ParamControllerEntry& entry : mEntries)
        entry.mNotify = false;
    if (index >= 0)
        mEntries[static_cast<std::size_t>(index)].mNotify = true;

    if (mCurrentIndex != -1)
        if (const int notified = FirstNotifiedIndex(); notified != -1)
        {
            mCurrentIndex = GetParamIdxFromId(mEntries[static_cast<std::size_t>(notified)].mParamId);
            UpdateViewFromModel(GetParamIdFromIdx(mCurrentIndex));
        }
    // The index must be set before the refresh, because the widget's reads resolve through it; in
    // the reverse order it would show the former parameter.
    mCurrentIndex = std::clamp(index, 0, size);
    UpdateViewFromModel(GetParamIdFromIdx(mCurrentIndex));
}

void IViewControlled::SetParamNotify(int index, int value)
{
    if (index >= 0 && static_cast<std::size_t>(index) < mEntries.size())
        mEntries[static_cast<std::size_t>(index)].mNotify = value > 0;
    // While no index is selected, only the flag changes and the view is not refreshed.
    if (mCurrentIndex == -1)
        return;
    // The selection follows the first entry still notified: with entries 0 and 1 notified and 0
    // current, clearing 0 moves it to 1. When no flag is left, the old selection stays.
    if (const int notified = FirstNotifiedIndex(); notified != -1)
    {
        mCurrentIndex = GetParamIdxFromId(mEntries[static_cast<std::size_t>(notified)].mParamId);
        UpdateViewFromModel(GetParamIdFromIdx(mCurrentIndex));
    }
}

void IViewControlled::SetParamIdAt(int index, std::int32_t paramId)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mEntries.size())
        return;
    ParamControllerEntry& entry = mEntries[static_cast<std::size_t>(index)];
    // The gesture is closed under the old id, before that id is overwritten and the controller
    // moves to another parameter.
    mPressEditScope.EndGesture(entry.mParamId);
    entry.mParamId = paramId;
    if (paramId == -1)
    {
        // As in ReleaseEntries, the link is cleared before the controller it points to is
        // destroyed.
        entry.mMidiAssignable.SetController(nullptr);
        entry.mController.reset();
        return;
    }
    if (mGenerator == nullptr)
        Fail("Init failed, ParameterController Generator is null for component " + OwnerName(), __LINE__);
    // An existing controller object is kept and pointed at the new parameter; one is created only
    // for an entry that was empty. The notify flag stays as it was in both cases.
    if (entry.mController)
        mGenerator->RebindParameterController(*entry.mController, paramId, this);
    else
        entry.mController = mGenerator->CreateParameterController(paramId, mOwner, this);
    entry.mMidiAssignable.SetController(entry.mController.get());
}

void IViewControlled::RebindParamAt(int index, std::int32_t paramId)
{
    SetParamIdAt(index, paramId);
    // SetParamIdAt does not update mHasControllers itself, so this comes before the hook and the
    // refresh, which may depend on the new binding.
    RecomputeHasControllers();
    OnParamIdSet(index, paramId);
    UpdateViewFromModel(paramId);
}

MidiAssignable& IViewControlled::GetMidiAssignable(std::int32_t paramId)
{
    if (mEntries.empty())
        Fail("Calling GetMidiAssignable on IViewControlled \"" + OwnerName() + "\" with no parameters.", __LINE__);
    // Searches by id whatever the selected index, and falls back to the first entry for an unknown
    // id instead of failing. The reference points into the entry list, so it must not be kept past
    // ReleaseEntries.
    for (ParamControllerEntry& entry : mEntries)
        if (entry.mParamId == paramId)
            return entry.mMidiAssignable;
    return mEntries.front().mMidiAssignable;
}

int IViewControlled::GetDiscreteStepCount(std::int32_t paramId)
{
    const int count = GetParamNbItems(paramId);
    // A count of 0 marks a continuous parameter. Throwing here means that callers never receive 0
    // as a step count.
    if (count == 0)
        Fail("IViewControlled - The parameter " + GetParameterController(paramId).GetName() + "(attached to " +
                 (mOwner != nullptr ? OwnerName() : std::string("None")) +
                 ") should be discrete but isn't, maybe you forgot to assign an item list for this parameter.",
             __LINE__);
    return count;
}

void IViewControlled::CheckDiscreteStepCount(std::int32_t paramId, int expected)
{
    const int count = GetDiscreteStepCount(paramId);
    // The match must be exact: a widget with 3 positions on a parameter with 4 items throws. A
    // continuous parameter has already failed in GetDiscreteStepCount.
    if (count != expected)
        Fail("IViewControlled - The parameter " + GetParameterController(paramId).GetName() + "(attached to " +
                 (mOwner != nullptr ? OwnerName() : std::string("None")) + ") have " + std::to_string(count) +
                 " discrete values but this not match to the component nb values (" + std::to_string(expected) +
                 ")",
             __LINE__);
}

void IViewControlled::UpdateViewFromAllParams()
{
    // The hook runs for all bound ids in list order before any refresh; the refreshes then go in
    // ascending id order. Ids {30, -1, 10} give hooks for (0, 30) and (2, 10), then refreshes for
    // 10 and 30. An id present twice is refreshed twice.
    std::vector<std::int32_t> ids;
    for (std::size_t i = 0; i < mEntries.size(); ++i)
        if (const std::int32_t id = mEntries[i].mParamId; id != -1)
        {
            OnParamIdSet(static_cast<int>(i), id);
            ids.push_back(id);
        }
    std::sort(ids.begin(), ids.end());
    for (const std::int32_t id : ids)
        UpdateViewFromModel(id);
}

void IViewControlled::RecomputeHasControllers() noexcept
{
    // The result is cached, so code that adds, rebinds or empties entries has to call this
    // afterwards.
    mHasControllers = std::any_of(mEntries.begin(), mEntries.end(),
                                  [](const ParamControllerEntry& entry) { return entry.mController != nullptr; });
}

// ---- attributes ------------------------------------------------------------------------------------

void IViewControlled::SetIViewControlledAttributes(const XmlNode* element, const std::string& componentName,
                                                   SShared& shared, const ParametersAttributes& attributes,
                                                   IViewControlled* widget, bool resetIds)
{
    // The ids are applied even when there is no element. With `resetIds` false or no ids given,
    // the present entries stay.
    if (resetIds && !attributes.mParamIds.empty())
        SetParameterIds(attributes.mParamIds);
    if (element == nullptr)
        return;

    if (const XmlAttribute* macro = element->first_attribute("macro-param-id"))
    {
        if (!shared.mParamIdResolver)
            Fail("No parameter id resolver for component " + componentName, __LINE__);
        if (mGenerator == nullptr)
            Fail("Init failed, ParameterController Generator is null for component " + OwnerName(), __LINE__);
        bool internal = false;
        const std::int32_t id = shared.mParamIdResolver(componentName, std::string(AttributeText(macro)), internal);
        // The macro controller is kept apart from the entry list, so group writes, index selection
        // and id lookups do not reach it. It is made for `widget`, which the caller chooses, and
        // replaces any earlier one.
        mMacroController = mGenerator->CreateParameterController(id, mOwner, widget);
    }

    const XmlNode* style = shared.GetStyleNode(element);
    // A missing name leaves the earlier tooltip text in place, whereas a missing colour resets the
    // colour below.
    if (const XmlAttribute* name = FindAttribute("param-tooltip-name", element, style))
        mTooltipName = shared.ExpandConstants(AttributeText(name));
    // Without the attribute the colour becomes white with alpha 0, as JUCE reads the number as
    // ARGB: fully transparent.
    if (const XmlAttribute* colour = FindAttribute("param-tooltip-color", element, style))
        mParamColour = GetColourFromAttribute(colour, shared);
    else
        mParamColour = juce::Colour(0x00FFFFFFu);
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
