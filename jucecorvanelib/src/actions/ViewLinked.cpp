/*
 * Propagates a change of one linked parameter to the others and aligns or resets them when the
 * link is switched. Changes enter through UpdateViewFromModel, which raises mUpdating while it
 * writes, so that reports caused by its own writes are dropped. ToggleLinkedViewActive builds on
 * it: to align, it replays UpdateViewFromModel once per linked parameter in an order that the
 * affinity sets. Both factories construct the action, toggle it once and only then read the
 * affinity, resets and condition. The controlled form keeps its control parameter as the last
 * entry, outside the linked count, and turns its changes into toggles.
 */
#include "jucecorvanelib/src/actions/ViewLinked.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/actions/UndoAccess.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kClass = "ViewLinked";
constexpr const char* kCreateLocation = "Corvane::JuceCorvaneLib::ViewLinked::CreateVL";

// `line` is the caller's, so the message names the place that received the null element and not
// this helper.
void RequireNode(const XmlNode* node, int line)
{
    if (node == nullptr)
        throw std::runtime_error("Rapid xml node must not be null : actions/" + std::string(kClass) + ":" +
                                 std::to_string(line));
}
} // namespace

// The whole list counts as linked at first; ViewLinkedControlled narrows that in its own
// constructor.
ViewLinked::ViewLinked(const std::string& title, IPresetManager* presets,
                       DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids,
                       Mode mode)
    : ISmartComponentListener(title), IViewControlled(generator, ids, nullptr), mPresets(presets), mMode(mode),
      mLinkedCount(ids.size())
{
    // UpdateViewFromModel propagates only from entries with mNotify set, so without this no change
    // would move anything.
    for (DeclarativeUI::ParamControllerEntry& entry : GetEntries())
        entry.mNotify = true;
    RegisterSignal("IsLinkedAlready", &mIsLinkedAlready);
    RegisterSlot<void(int)>("ToggleLinkedViewActive", [this](int active) { ToggleLinkedViewActive(active); });
    RegisterSlot<void(int, int)>("CheckLink", [this](int index, int met) { CheckLink(index, met); });
    RegisterSlot<void(int, int)>("Parameter_NotifyIdx", [this](int index, int active) { SetParamNotify(index, active); });
}

ViewLinked::Mode ViewLinked::GetSynchronousModeFromXml(const XmlNode* node)
{
    const XmlAttribute* attribute = FindAttribute("mode", node, nullptr);
    if (attribute == nullptr)
        return kNotified;
    const std::string_view text = AttributeText(attribute);
    if (text == "notified")
        return kNotified;
    if (text == "increasing")
        return kIncreasing;
    if (text == "discrete-increasing")
        return kDiscreteIncreasing;
    throw CException("Unknown mode " + std::string(text) + " for ViewLinked",
                     "Corvane::JuceCorvaneLib::ViewLinked::GetSynchronousModeFromXml", __LINE__);
}

DeclarativeUI::ParametersAttributes ViewLinked::ReadParameters(const XmlNode* node, const std::string& title,
                                                               DeclarativeUI::SShared& shared)
{
    RequireNode(node, __LINE__);
    return DeclarativeUI::GetParametersAttributes(node, title, shared, "param");
}

// The toggle comes before ReadSettings, when mResettable is still empty and the affinity still
// kNone, so starting unlinked resets no parameter. Starting linked changes nothing, as mLinkActive
// is already true. The unique_ptr frees the action if a setting throws; on success the caller
// receives a raw pointer.
ViewLinked* ViewLinked::CreateVL(const XmlNode* node, const std::string& title, IPresetManager* presets,
                                 DeclarativeUI::SShared& shared, const DeclarativeUI::ParametersAttributes& parameters)
{
    RequireNode(node, __LINE__);
    const Mode mode = GetSynchronousModeFromXml(node);
    const bool startUnlinked = ActionAttributes(node, shared).Flag("start-as-unlinked", false);
    std::unique_ptr<ViewLinked> action(
        new ViewLinked(title, presets, shared.mParameterControllerGenerator, parameters.mParamIds, mode));
    action->ToggleLinkedViewActive(startUnlinked ? 0 : 1);
    ReadSettings(node, title, *action, -1);
    return action.release();
}

void ViewLinked::ReadSettings(const XmlNode* node, const std::string& title, ViewLinked& action, int controlIndex)
{
    if (const XmlAttribute* affinity = FindAttribute("link-affinity", node, nullptr))
    {
        const std::string_view text = AttributeText(affinity);
        if (text == "min")
            action.mAffinity = kMin;
        else if (text == "max")
            action.mAffinity = kMax;
        else if (text == "reset")
            action.mAffinity = kReset;
        else
            throw CException("Unknown affinity " + std::string(text) + " for ViewLinked", kCreateLocation, __LINE__);
    }
    // Every listed parameter counts here, the control parameter of a controlled element included.
    if (action.mMode == kDiscreteIncreasing)
    {
        for (const auto& entry : action.GetEntries())
        {
            // This mode orders by item index, so an entry without item names is refused. The null
            // test must come first, since an entry may have no controller.
            if (!entry.mController || entry.mController->GetItemNames().empty())
            {
                throw CException("Trying to use the discrete inscreasing mode with non discrete parameters",
                                 kCreateLocation, __LINE__);
            }
        }
    }

    const std::size_t listSize = action.GetEntries().size();
    // One flag per entry of the list, at the same index, the control parameter included;
    // ToggleLinkedViewActive walks it by that index.
    action.mResettable.assign(listSize, 0);
    if (const XmlAttribute* resets = FindAttribute("rst-on-unlink", node, nullptr))
        for (const std::string& piece : SplitPieces(AttributeText(resets), ';'))
        {
            // The pieces are positions in the list, not parameter ids. With three entries "0;2"
            // marks the first and the last, while "3" throws.
            const std::int32_t index = DecimalOrZero(piece);
            if (index < 0 || static_cast<std::size_t>(index) >= listSize)
                throw CException("[ViewLinked] Resettable idx bigger than param list size.", kCreateLocation, __LINE__);
            // The control parameter is no linked parameter: nothing resets it.
            if (index != controlIndex)
                action.mResettable[static_cast<std::size_t>(index)] = 1;
        }

    if (const XmlAttribute* condition = FindAttribute("ignore-updates-condition", node, nullptr))
    {
        const XmlAttribute* index = FindAttribute("idx", node, nullptr);
        if (index == nullptr)
            ThrowActionError("[ViewLinked] " + title +
                                 " have ignore-updates-condition attribute set to 1 but no idx is set. ",
                             kClass, __LINE__);
        // UpdateViewFromModel consults the condition only when this is 1. The index is the one
        // CheckLink must be given for its answer to count.
        action.mConditionEnabled = DecimalOrZero(AttributeText(condition)) == 1;
        action.mConditionIndex = DecimalOrZero(AttributeText(index));
    }
}

bool ViewLinked::CreateSlot(const std::string& name)
{
    return IViewControlled::CreateSlot(*this, name);
}

void ViewLinked::Write(std::int32_t id, float value, bool notify)
{
    GetPressEditScope().SetParamValue(id, value, notify);
}

void ViewLinked::ResetToDefault(std::int32_t id, bool notify)
{
    Write(id, GetParameterController(id).GetDefaultValue(), notify);
}

// A change that arrives while the link is off, the condition is met, a preset loads or a
// propagation runs is dropped, not kept for later.
void ViewLinked::UpdateViewFromModel(std::int32_t paramId)
{
    if (!mLinkActive || (mConditionEnabled && mConditionMet) || mUpdating ||
        (mPresets != nullptr && mPresets->IsPresetLoading()))
        return;
    mUpdating = true;
    const int changed = GetParamIdxFromId(paramId);
    CLog& log = CLog::GetInstance();
    if (log.IsEnabled("gui", CLog::kInfo))
        log.Log("gui", CLog::kInfo, "Update view for param ", paramId, ", (idx:", changed, ") on component ",
                GetListenerName());
    // Drops ids that are not in the list, the control parameter beyond mLinkedCount, and entries
    // whose mNotify is off.
    if (changed >= 0 && static_cast<std::size_t>(changed) < mLinkedCount &&
        GetEntries()[static_cast<std::size_t>(changed)].mNotify)
    {
        DeclarativeUI::IParameterController& source = GetParameterController(paramId);
        // Read once before the loop, so every target is compared with the same source value.
        const float value = source.GetNormalizedValue();
        const int item = source.GetItemIndex();
        for (int i = 0; i < static_cast<int>(mLinkedCount); ++i)
        {
            if (i == changed)
                continue;
            const std::int32_t other = GetParamIdFromIdx(i);
            if (other < 0)
                continue;
            DeclarativeUI::IParameterController& target = GetParameterController(other);
            const float current = target.GetNormalizedValue();
            switch (mMode)
            {
            case kNotified:
                // An entry with mNotify off receives nothing in this mode, whereas the two
                // increasing modes still move it. Equal values are not written again.
                if (GetEntries()[static_cast<std::size_t>(i)].mNotify && current != value)
                    Write(other, value, true);
                break;
            case kIncreasing:
                // Later entries are raised to the new value and earlier ones lowered, and only
                // where the order is broken. With 0.2, 0.5, 0.6 and the first moved to 0.55, the
                // second becomes 0.55 and the third stays.
                if ((i > changed && current < value) || (i < changed && current > value))
                    Write(other, value, true);
                break;
            case kDiscreteIncreasing:
            {
                const int count = target.GetItemCount();
                // The source's item is expressed on the target's own scale: item 3 for a target of
                // 4 items gives 0.75. An item beyond the target's count is clamped to 1, and a
                // count of zero gives 1 without dividing.
                const float step =
                    count <= 0 ? 1.0f : std::clamp(static_cast<float>(item) / static_cast<float>(count), 0.0f, 1.0f);
                const int otherItem = target.GetItemIndex();
                if ((i > changed && otherItem < item) || (i < changed && otherItem > item))
                    Write(other, step, true);
                break;
            }
            }
        }
    }
    mUpdating = false;
}

// Acts on a change of state only: asking for on while on, or off while off, returns without
// writing.
void ViewLinked::ToggleLinkedViewActive(int active)
{
    const bool previous = mLinkActive;
    mLinkActive = active > 0;
    if (previous)
    {
        if (active != 0)
            return;
        // mLinkActive is already false here, so a reset reported back does not spread to the other
        // parameters.
        for (std::size_t i = 0; i < mResettable.size(); ++i)
            if (mResettable[i] != 0)
                if (const std::int32_t id = GetParamIdFromIdx(static_cast<int>(i)); id >= 0)
                    ResetToDefault(id, false);
    }
    else if (active == 0)
        return;

    std::vector<std::int32_t> linked;
    for (std::size_t i = 0; i < mLinkedCount; ++i)
        if (const std::int32_t id = GetParamIdFromIdx(static_cast<int>(i)); id >= 0)
            linked.push_back(id);
    switch (mAffinity)
    {
    case kMin:
    case kMax:
    {
        // The order is fixed from the values before any write, and the stable sort keeps equal
        // values in list order. For 0.5, 0.2, 0.8 kMin starts with 0.2 and kMax with 0.8; in
        // notified mode that first value is copied to the others.
        std::vector<std::pair<float, std::int32_t>> byValue;
        for (const std::int32_t id : linked)
            byValue.emplace_back(ValueOf(id), id);
        std::stable_sort(byValue.begin(), byValue.end(), [this](const auto& a, const auto& b)
                         { return mAffinity == kMin ? a.first < b.first : a.first > b.first; });
        for (const auto& [value, id] : byValue)
            UpdateViewFromModel(id);
        break;
    }
    case kReset:
        // The defaults are the action's own writes: none of them propagates to the others.
        mUpdating = true;
        for (const std::int32_t id : linked)
            ResetToDefault(id, true);
        mUpdating = false;
        break;
    // List order decides here: in notified or increasing mode, 0.5 followed by 0.2 becomes 0.5
    // twice.
    case kNone:
        for (const std::int32_t id : linked)
            UpdateViewFromModel(id);
        break;
    }
    // Sends the index that CheckLink compares with, so a listener can answer through that slot
    // whether the condition holds.
    if (mConditionEnabled)
        mIsLinkedAlready(mConditionIndex);
}

// Answers for another index are ignored. When the condition ends, nothing is realigned; the
// parameters move again with the next change.
void ViewLinked::CheckLink(int index, int met)
{
    if (mConditionEnabled && index == mConditionIndex)
        mConditionMet = met != 0;
}

// `ids` must not be empty: its last entry is taken as the control parameter, and the linked count
// is one less than its size.
ViewLinkedControlled::ViewLinkedControlled(const std::string& title, IPresetManager* presets,
                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                           const std::vector<std::int32_t>& ids, Mode mode)
    : ViewLinked(title, presets, generator, ids, mode), mGenerator(generator), mControlId(ids.back())
{
    SetLinkedCount(ids.size() - 1);
}

ViewLinkedControlled* ViewLinkedControlled::Create(const XmlNode* node, const std::string& title,
                                                   IPresetManager* presets, DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParametersAttributes parameters = ReadParameters(node, title, shared);
    std::vector<std::int32_t> ids = parameters.mParamIds;
    // Besides a missing control parameter, one that equals the first linked parameter is refused.
    if (parameters.mParamId < 0 || (!ids.empty() && ids.front() == parameters.mParamId))
        throw std::runtime_error("ViewLinkedControlled requires a paramId");
    // The constructor expects the control parameter last. Linked ids 4 and 5 with control 9 give
    // 4, 5, 9: two linked entries and control index 2 for ReadSettings.
    ids.push_back(parameters.mParamId);
    const Mode mode = GetSynchronousModeFromXml(node);
    const bool startUnlinked = ActionAttributes(node, shared).Flag("start-as-unlinked", false);
    std::unique_ptr<ViewLinkedControlled> action(
        new ViewLinkedControlled(title, presets, shared.mParameterControllerGenerator, ids, mode));
    action->ToggleLinkedViewActive(startUnlinked ? 0 : 1);
    ReadSettings(node, title, *action, static_cast<int>(ids.size()) - 1);
    return action.release();
}

void ViewLinkedControlled::UpdateViewFromModel(std::int32_t paramId)
{
    // Tested before the id, so a report of the control parameter during a propagation neither
    // switches the link nor touches the undo order.
    if (IsUpdating())
        return;
    if (paramId != mControlId)
    {
        ViewLinked::UpdateViewFromModel(paramId);
        return;
    }
    // Done before the toggle, because switching the link may itself write parameters. Without an
    // undo system only the toggle remains.
    if (IUndoSystem* undo = FindUndoSystem(mGenerator))
        undo->SetUndoOrder(false);
    // Every value above zero means on, so a move from 0.3 to 0.7 is no change of state and
    // realigns nothing.
    ToggleLinkedViewActive(GetParameterController(paramId).GetNormalizedValue() > 0.0f ? 1 : 0);
}

} // namespace Corvane::JuceCorvaneLib
