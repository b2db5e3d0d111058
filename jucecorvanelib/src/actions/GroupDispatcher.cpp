/*
 * Group membership lives in the parameters themselves: an entry's group is its parameter's item
 * index, and the editor class keeps a count per group beside it. A click writes that parameter;
 * when the model reports the change, UpdateViewFromModel redraws the borders, sends GroupChanged
 * and recounts. The linking class reacts to the same callback by writing to other parameters with
 * the same group number, behind a flag that stops its own writes from starting another round. Its
 * group numbers come through the ChangeGroupValue slot, not from parameters.
 */
#include "jucecorvanelib/src/actions/GroupDispatcher.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kCreateLocation = "Corvane::JuceCorvaneLib::GroupDispatcher::Create";

std::vector<std::int32_t> EntryIds(const std::vector<GroupDispatcher::GroupEntry>& entries)
{
    std::vector<std::int32_t> ids;
    for (const GroupDispatcher::GroupEntry& entry : entries)
        ids.push_back(entry.paramId);
    return ids;
}
} // namespace

// Base classes are initialised before members, so EntryIds reads `entries` while it is still
// whole, and only then is it moved into mEntries.
GroupDispatcher::GroupDispatcher(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 std::vector<GroupEntry> entries)
    : ISmartComponentListener(name), IViewControlled(generator, EntryIds(entries), nullptr),
      mEntries(std::move(entries))
{
    RegisterSignal("GroupChanged", &mGroupChanged);
    RegisterSignal("SelectGroup", &mSelectGroup);
    RegisterSignal("GroupIsNonEmpty", &mGroupIsNonEmpty);
    RegisterSignal("GroupIsEmpty", &mGroupIsEmpty);
    RegisterSlot<void(int)>("CurrentGroupNumberChanged", [this](int group) { SetCurrentGroup(group); });
    RegisterSlot<void()>("ClearGroup", [this] { ClearGroup(mCurrentGroup); });
    RegisterSlot<void(int)>("ClearGroupInt", [this](int group) { ClearGroup(group); });
    RegisterSlot<void(int)>("EditModeChanged", [this](int on) { SetEditMode(on != 0); });
    RegisterSlot<void(int)>("RefreshGroup", [this](int entry) { RefreshGroup(entry); });
    RegisterSlot<void()>("RefreshEmptyness", [this] { RefreshEmptiness(); });
    for (GroupEntry& entry : mEntries)
        for (DeclarativeUI::SmartComponent* component : entry.components)
        {
            component->AddListener(this);
            // Read here before a refresh can change it: ungrouped components are later set to 2.0,
            // and this table is what restores their built thickness. For a component listed twice,
            // emplace keeps the first reading.
            mOwnThickness.emplace(component, component->Border().GetThickness());
        }
}

float GroupDispatcher::GroupedThickness(const DeclarativeUI::SmartComponent* component) const
{
    const auto found = mOwnThickness.find(component);
    return found == mOwnThickness.end() ? 0.0f : found->second;
}

// Entries follow document order, which fixes the position used by RefreshGroup and GroupChanged.
// Components are looked up by name in shared.mComponents, so they must be registered there before
// this runs. Both exceptions are thrown before the dispatcher is constructed.
GroupDispatcher* GroupDispatcher::Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared)
{
    std::vector<GroupEntry> entries;
    ForEachChildNamed(node, "node",
                      [&](const XmlNode* child)
                      {
                          const std::string nodeName = shared.GetAttribute("name", child, nullptr, "");
                          const DeclarativeUI::ParametersAttributes parameters =
                              DeclarativeUI::GetParametersAttributes(child, nodeName, shared, "param");
                          if (parameters.mParamId < 0)
                              throw CException("[Group Dispatcher] " + name + " : The node " + nodeName +
                                                   " does not have a parameter ",
                                               kCreateLocation, __LINE__);
                          GroupEntry entry{parameters.mParamId, {}};
                          ForEachChildNamed(child, "component",
                                            [&](const XmlNode* componentNode)
                                            {
                                                const std::string componentName =
                                                    shared.GetAttribute("name", componentNode, nullptr, "");
                                                const auto found = shared.mComponents.find(componentName);
                                                if (found == shared.mComponents.end() || found->second == nullptr)
                                                    throw CException("[Group Dispatcher] " + name + " : Child component " +
                                                                         componentName + " of node " + nodeName +
                                                                         " does not exist.",
                                                                     kCreateLocation, __LINE__);
                                                entry.components.push_back(found->second);
                                            });
                          entries.push_back(std::move(entry));
                      });
    return new GroupDispatcher(name, shared.mParameterControllerGenerator, std::move(entries));
}

// Guards the indexing of mGroupCounts and kGroupColours, which hold five elements: 4 passes, while
// 5 and -1 are logged and refused. `where` tells in the log which path brought the number.
bool GroupDispatcher::IsGroup(int group, const char* where) const
{
    if (group >= 0 && group < kGroupCount)
        return true;
    CLog::GetInstance().Log("gui", CLog::kError, "[Group Dispatcher] ", GetListenerName(), " : ", where, ": group ",
                            group, " ignored, groups are 0 to ", kGroupCount - 1);
    return false;
}

int GroupDispatcher::GroupOf(const GroupEntry& entry)
{
    return GetParameterController(entry.paramId).GetItemIndex();
}

void GroupDispatcher::SetCurrentGroup(int group)
{
    if (!IsGroup(group, "CurrentGroupNumberChanged"))
        return;
    mCurrentGroup = group;
    RefreshEditMode();
}

// Leaving edit mode refreshes the components at once. Entering it just stores the flag; the
// components switch over at the next SetCurrentGroup.
void GroupDispatcher::SetEditMode(bool on)
{
    mEditMode = on;
    if (!on)
        RefreshEditMode();
}

// Sends GroupChanged again for one entry without touching borders or counts. `entry` is a position
// in mEntries, not a parameter id, and one out of range is ignored silently.
void GroupDispatcher::RefreshGroup(int entry)
{
    if (entry >= 0 && static_cast<std::size_t>(entry) < mEntries.size())
        mGroupChanged(entry, GroupOf(mEntries[static_cast<std::size_t>(entry)]));
}

void GroupDispatcher::ClearGroup(int group)
{
    if (!IsGroup(group, "ClearGroup"))
        return;
    // A write may come back through UpdateViewFromModel in the middle of this loop. That path
    // changes borders and counts but adds or removes no entries, so the iteration stays valid.
    for (const GroupEntry& entry : mEntries)
        if (GroupOf(entry) == group)
            GetPressEditScope().SetParamValue(entry.paramId, 0.0f, true);
    // Set directly, so the count is zero even if no write has come back with a recount.
    mGroupCounts[static_cast<std::size_t>(group)] = 0;
    mGroupIsEmpty(group);
    mSelectGroup(0);
}

// Switches the components between picking a group and normal use. The colour of grouped ones is
// left alone, since UpdateViewFromModel sets it when the group changes.
void GroupDispatcher::RefreshEditMode()
{
    for (GroupEntry& entry : mEntries)
    {
        const int group = GroupOf(entry);
        for (DeclarativeUI::SmartComponent* component : entry.components)
        {
            if (component == nullptr)
                continue;
            component->setEnabled(mEditMode);
            // The first argument concerns the component itself, the second its children: in edit
            // mode the component takes the click, outside it the children get the mouse.
            component->setInterceptsMouseClicks(mEditMode, !mEditMode);
            component->Border().SetThickness(GroupedThickness(component));
            if (group == 0)
            {
                component->SetBorderColour(juce::Colour(mEditMode ? kUngroupedEditColour : kUngroupedColour));
                component->Border().SetThickness(kUngroupedThickness);
            }
            component->repaint();
        }
    }
}

void GroupDispatcher::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    // Outside edit mode a click belongs to the control itself (until the first refresh the
    // components still take clicks): it must not regroup it.
    if (!mEditMode)
        return;
    // Matches by name, not by pointer, and the first matching entry wins. Null marks the place of
    // a deleted component.
    const auto holds = [&](const GroupEntry& entry)
    {
        return std::any_of(entry.components.begin(), entry.components.end(), [&](DeclarativeUI::SmartComponent* c)
                           { return c != nullptr && c->getName() == component->getName(); });
    };
    const auto found = std::find_if(mEntries.begin(), mEntries.end(), holds);
    if (found == mEntries.end())
        return;
    DeclarativeUI::IParameterController& controller = GetParameterController(found->paramId);
    const int before = controller.GetItemIndex();
    // The click toggles: with group 2 current, a control in group 1 gets the value for step 2; a
    // second click finds `before` equal to 2 and writes 0, which is no group.
    const float value = before != mCurrentGroup
                            ? DeclarativeUI::StepIndexToNormalized(mCurrentGroup, controller.GetItemCount())
                            : 0.0f;
    // Must be cleared right before the write, or a flag left by an earlier recount would make this
    // click skip its own counting.
    mRecounted = false;
    GetPressEditScope().SetParamValue(found->paramId, value, true);
    // When the write came back through the binding, its recount already holds this click:
    // counting it once more would report a group empty that still has members.
    if (mRecounted)
        return;
    // Read back rather than taken from mCurrentGroup, so the counts follow what the parameter
    // holds. Moving the sole member of group 1 into an unused group 2 raises that count from 0 to
    // 1 and sends GroupIsNonEmpty(2), then drops the other to 0 and sends GroupIsEmpty(1).
    const int after = controller.GetItemIndex();
    if (IsGroup(after, "click"))
    {
        if (mGroupCounts[static_cast<std::size_t>(after)] == 0)
            mGroupIsNonEmpty(after);
        ++mGroupCounts[static_cast<std::size_t>(after)];
    }
    if (before >= 1 && IsGroup(before, "click"))
    {
        int& count = mGroupCounts[static_cast<std::size_t>(before)];
        --count;
        if (count == 0)
            mGroupIsEmpty(before);
    }
}

// Null takes the component's place, which is why the loops over components test for it. The
// thickness row goes too, because its key is the address of an object about to vanish.
void GroupDispatcher::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    mOwnThickness.erase(component);
    for (GroupEntry& entry : mEntries)
        std::replace(entry.components.begin(), entry.components.end(), component,
                     static_cast<DeclarativeUI::SmartComponent*>(nullptr));
}

// Brings borders, GroupChanged and counts in line with one entry's parameter. An index outside the
// groups ends it before anything is drawn or sent.
void GroupDispatcher::UpdateViewFromModel(std::int32_t paramId)
{
    const auto found = std::find_if(mEntries.begin(), mEntries.end(),
                                    [&](const GroupEntry& entry) { return entry.paramId == paramId; });
    if (found == mEntries.end())
        return;
    const int group = GroupOf(*found);
    if (!IsGroup(group, "parameter"))
        return;
    const juce::Colour colour(group != 0 ? kGroupColours[static_cast<std::size_t>(group)]
                                         : (mEditMode ? kUngroupedEditColour : kUngroupedColour));
    for (DeclarativeUI::SmartComponent* component : found->components)
    {
        if (component == nullptr)
            continue;
        const float thickness = group != 0 ? GroupedThickness(component) : kUngroupedThickness;
        if (component->Border().GetColour() != colour)
            component->SetBorderColour(colour);
        if (component->Border().GetThickness() != thickness)
            component->Border().SetThickness(thickness);
        component->repaint();
    }
    mGroupChanged(static_cast<int>(found - mEntries.begin()), group);
    RefreshEmptiness();
}

// Counts entries, not components, and signals the state of groups 1 to 4 whether or not it
// changed: entries in groups 1, 1 and 3 give non-empty for 1 and 3, empty for 2 and 4.
void GroupDispatcher::RefreshEmptiness()
{
    mRecounted = true;
    std::fill(mGroupCounts.begin() + 1, mGroupCounts.end(), 0);
    for (const GroupEntry& entry : mEntries)
        if (const int group = GroupOf(entry); IsGroup(group, "recount"))
            ++mGroupCounts[static_cast<std::size_t>(group)];
    for (int group = 1; group < kGroupCount; ++group)
    {
        if (mGroupCounts[static_cast<std::size_t>(group)] > 0)
            mGroupIsNonEmpty(group);
        else
            mGroupIsEmpty(group);
    }
}

ViewLinkedGroup::ViewLinkedGroup(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<std::int32_t>& ids, Mode mode, Modifier suspendModifier)
    : ISmartComponentListener(name), IViewControlled(generator, ids, nullptr), mMode(mode),
      mSuspendModifier(suspendModifier)
{
    // mLinks and mOffsets are filled in the same order, so one position serves both; mOffsets
    // stays empty in copy mode and must not be indexed there. Links start in group 0, so nothing
    // follows until ChangeGroupValue assigns a group.
    for (const std::int32_t id : ids)
    {
        mLinks.push_back({id, 0});
        if (mMode == kOffset)
            mOffsets.push_back({id, ValueOf(id)});
    }
    RegisterSlot<void(int, int)>("ChangeGroupValue", [this](int position, int group) { ChangeGroupValue(position, group); });
    RegisterSlot<void(int)>("SuspendLinks", [this](int value) { SuspendLinks(value); });
}

ViewLinkedGroup* ViewLinkedGroup::Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters = DeclarativeUI::GetParametersAttributes(node, name, shared, "param");
    const ActionAttributes attributes(node, shared);
    const Mode mode = attributes.RawText("mode") == "offset" ? kOffset : kCopy;
    const std::string suspend = attributes.RawText("suspend-link");
    const Modifier modifier = suspend == "alt"       ? kAlt
                              : suspend == "ctrlcmd" ? kCtrlCmd
                              : suspend == "shift"   ? kShift
                                                     : kNoModifier;
    return new ViewLinkedGroup(name, shared.mParameterControllerGenerator, parameters.mParamIds, mode, modifier);
}

// Joining a group moves no value; members follow from the next change on. The number needs no
// range check, as it is just compared with 0 and with other links' groups.
void ViewLinkedGroup::ChangeGroupValue(int position, int group)
{
    if (position >= 0 && static_cast<std::size_t>(position) < mLinks.size())
        mLinks[static_cast<std::size_t>(position)].group = group;
}

bool ViewLinkedGroup::IsModifierHeld() const
{
    const juce::ModifierKeys keys = juce::ModifierKeys::currentModifiers;
    switch (mSuspendModifier)
    {
    case kAlt: return keys.isAltDown();
    case kCtrlCmd: return keys.isCommandDown() || keys.isCtrlDown();
    case kShift: return keys.isShiftDown();
    case kNoModifier: break;
    }
    return false;
}

void ViewLinkedGroup::UpdateViewFromModel(std::int32_t paramId)
{
    // The writes below can re-enter here. Without this return, a follower's clamped value would
    // replace its unclamped `stored` and the offset would be lost.
    if (mUpdating)
        return;
    const auto link = std::find_if(mLinks.begin(), mLinks.end(), [&](const Link& l) { return l.paramId == paramId; });
    if (link == mLinks.end())
        return;
    mUpdating = true;
    const float current = ValueOf(paramId);
    float change = current;
    if (mMode == kOffset)
    {
        change = 0.0f;
        auto& stored = mOffsets[static_cast<std::size_t>(link - mLinks.begin())].stored;
        if (current != stored)
        {
            change = stored - current;
            // Updated even while links are suspended, so a move made then is not carried into the
            // next linked change.
            stored = current;
        }
    }
    if (!mSuspended && !IsModifierHeld() && link->group != 0)
        for (std::size_t i = 0; i < mLinks.size(); ++i)
        {
            const Link& other = mLinks[i];
            if (other.group != link->group)
                continue;
            if (mMode == kCopy)
            {
                // The changed parameter is part of this loop too, but its value already equals
                // `change`, so it is not written again.
                if (ValueOf(other.paramId) != change)
                    GetPressEditScope().SetParamValue(other.paramId, change, true);
            }
            else if (change != 0.0f && other.paramId != paramId)
            {
                float& stored = mOffsets[i].stored;
                // `change` is old minus new, so subtracting it adds the movement. A leader going
                // from 0.5 to 0.7 gives -0.2; a follower at 0.9 then stores 1.1 and is written as
                // 1.0. When the leader returns to 0.5, the follower is back at 0.9.
                stored -= change;
                GetPressEditScope().SetParamValue(other.paramId, std::clamp(stored, 0.0f, 1.0f), true);
            }
        }
    mUpdating = false;
}

} // namespace Corvane::JuceCorvaneLib
