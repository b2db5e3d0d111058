/*
 * Assigns voices to groups and tracks which group is being edited. Each voice pairs an edit button
 * with a combo box whose displayed index is the voice's group; that index is the only record of
 * the assignment. Clicks, the menu choice, the parameter and the slot "EditGroup1" all set
 * mEditedGroup and then call Refresh, which updates the buttons and emits the change. Groups count
 * from 0 in the code and from 1 in the menu, and there are as many possible groups as voices.
 */
#include "jucecorvanelib/src/widgets/actions/GroupVoiceManager.h"

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/widgets/combobox/Combobox.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <set>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kClass = "GroupVoiceManager";
constexpr const char* kChildLocation = "Corvane::JuceCorvaneLib::GroupVoiceManager::Create";

// Returns a component that is never null or throws; checking its type is left to the caller.
SmartComponent* FindChildComponent(const DeclarativeUI::SShared& shared, const std::string& name,
                                   const std::string& title)
{
    const auto found = shared.mComponents.find(name);
    if (found == shared.mComponents.end() || found->second == nullptr)
        throw CException("Child component " + name + " not found for GroupVoiceManager " + title, kChildLocation,
                         __LINE__);
    return found->second;
}
} // namespace

GroupVoiceManager* GroupVoiceManager::Create(const XmlNode* element, const std::string& title, IPresetManager* presets,
                                             DeclarativeUI::SShared& shared)
{
    const ActionAttributes attributes(element, shared);
    if (!attributes.Has("nb-voices"))
        ThrowActionError(MissingAttributeMessage("nb-voices"), kClass, __LINE__);
    const int voices = attributes.Int("nb-voices", 0);
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    auto manager = std::make_unique<GroupVoiceManager>(title, voices, presets, shared.mParameterControllerGenerator,
                                                       parameters.mParamId);
    if (attributes.Has("group-prefix"))
        manager->SetGroupPrefix(attributes.RawText("group-prefix"));
    DeclarativeUI::ExpandTemplateNodes(
        element, shared, "children",
        [&](const XmlNode* child)
        {
            const ActionAttributes voice(child, shared);
            const std::string selectorName = voice.Required("group_component", kClass, __LINE__);
            auto* selector = dynamic_cast<Combobox*>(FindChildComponent(shared, selectorName, title));
            if (selector == nullptr)
                throw CException("Child component " + selectorName + " should be a combobox for GroupVoiceManager " +
                                     title,
                                 kChildLocation, __LINE__);
            const std::string buttonName = voice.Required("edit_component", kClass, __LINE__);
            auto* button = dynamic_cast<Button*>(FindChildComponent(shared, buttonName, title));
            if (button == nullptr)
                throw CException("Child component " + selectorName + " should be a button for GroupVoiceManager " +
                                     title,
                                 kChildLocation, __LINE__);
            manager->AddVoice(*button, *selector);
        },
        0);
    return manager.release();
}

GroupVoiceManager::GroupVoiceManager(const std::string& title, int voiceCount, IPresetManager* presets,
                                     DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId)
    : ISmartComponentListener(title + "_Listener"), IViewControlled(generator, paramId, nullptr), mPresets(presets),
      mVoiceCount(voiceCount), mParamId(paramId)
{
    RegisterSignal("CurrentEditedGroupChanged", &mEditedGroupChanged);
    RegisterSlot<void()>("EditGroup1", [this] { EditGroupOfFirstVoice(); });
}

// The button and the selector are only borrowed, and onSmartComponentDeleted drops them. The voice
// count is a maximum: with 4 voices a fifth child throws, while fewer are accepted.
void GroupVoiceManager::AddVoice(Button& editButton, Combobox& groupSelector)
{
    editButton.AddListener(this);
    groupSelector.AddListener(this);
    mVoices.push_back({static_cast<int>(mVoices.size()), &editButton, &groupSelector});
    if (static_cast<int>(mVoices.size()) > mVoiceCount)
        ThrowActionError("Too many children [" + std::to_string(mVoices.size()) + "] for component " + GetListenerName() +
                             "[Max=" + std::to_string(mVoiceCount) + "]",
                         kClass, __LINE__);
}

// A voice out of range, or a displayed index that is no valid group, is logged and read as group
// 0, so callers can use the result without a check of their own.
int GroupVoiceManager::GetVoiceGroupIdx(int voice)
{
    if (voice < 0 || voice >= mVoiceCount || voice >= static_cast<int>(mVoices.size()))
    {
        CLOG("parameters", CLog::kError, "GroupVoiceManager : Invalid Voice Idx : ", voice);
        return 0;
    }
    Combobox* selector = mVoices[static_cast<std::size_t>(voice)].groupSelector;
    const int group = selector->GetParamIdxDisplayed();
    if (group >= 0 && group < mVoiceCount)
        return group;
    CLOG("parameters", CLog::kError, "GroupVoiceManager : Invalid Value for GroupID recorded for combobox ",
         selector->getName().toStdString(), " : ", group);
    return 0;
}

void GroupVoiceManager::EditGroupOfFirstVoice()
{
    // With no voices the edited group is kept, yet the refresh and its signal still happen.
    if (!mVoices.empty())
        mEditedGroup = GetVoiceGroupIdx(0);
    Refresh();
}

void GroupVoiceManager::Refresh()
{
    CLog::GetInstance().Log("gui", CLog::kNotice, "GroupVoiceManager : GroupChanged ");
    // Every voice in the edited group gets its button lit, so several can be on at once. The
    // buttons are set before the signal so that its slots find them up to date.
    for (const Voice& voice : mVoices)
        voice.editButton->SetToggleState(voice.groupSelector->GetParamIdxDisplayed() == mEditedGroup);
    mEditedGroupChanged(mEditedGroup);
}

std::vector<int> GroupVoiceManager::GroupsInUse()
{
    // The set removes duplicates and sorts: voices in groups 2, 0 and 2 give {0, 2}.
    // ApplyGroupChoice relies on that order for its binary search.
    std::set<int> groups;
    for (std::size_t i = 0; i < mVoices.size(); ++i)
        groups.insert(GetVoiceGroupIdx(static_cast<int>(i)));
    return {groups.begin(), groups.end()};
}

void GroupVoiceManager::ShowGroupMenu(int voice)
{
    if (voice < 0 || voice >= static_cast<int>(mVoices.size()))
        return;
    juce::PopupMenu menu;
    menu.addSectionHeader("Assign To");
    const std::vector<int> groups = GroupsInUse();
    for (const int group : groups)
        menu.addItem(group + 1, mGroupPrefix + std::to_string(group + 1), true, false);
    // A new group is offered only while one is free. With 4 voices and groups 0 and 2 in use, the
    // ids are 1, 3 and, for the new group, 5.
    if (static_cast<int>(groups.size()) != mVoiceCount)
    {
        menu.addSeparator();
        menu.addItem(mVoiceCount + 1, "Create New group", true, false);
    }
    Combobox& selector = *mVoices[static_cast<std::size_t>(voice)].groupSelector;
    // The choice may arrive after this object is gone, so the callback checks the weak pointer
    // before touching it. It carries the voice's number, not a pointer, because the list may be
    // emptied meanwhile.
    const std::weak_ptr<int> alive = mAlive;
    MenuRunner::Show(
        menu, selector,
        [this, alive, voice](int itemId)
        {
            if (!alive.expired())
                ApplyGroupChoice(voice, itemId);
        },
        juce::PopupMenu::Options().withTargetComponent(&selector));
}

void GroupVoiceManager::ApplyGroupChoice(int voice, int itemId)
{
    // The voices may have gone while the menu was open.
    if (voice < 0 || voice >= static_cast<int>(mVoices.size()))
        return;
    // Id 0 becomes -1 and ends at the check below without a change. An id of mVoiceCount + 1
    // becomes mVoiceCount, which is no valid group and so can stand for the new one.
    int chosen = itemId - 1;
    if (chosen == mVoiceCount)
    {
        const std::vector<int> groups = GroupsInUse();
        chosen = -1;
        // Takes the lowest free group: with 0 and 2 in use it is 1. If none is free any more,
        // chosen stays -1 and nothing is assigned.
        for (int group = 0; group < mVoiceCount; ++group)
            if (!std::binary_search(groups.begin(), groups.end(), group))
            {
                chosen = group;
                break;
            }
        CLog::GetInstance().Log("gui", CLog::kNotice, "Assign Voice ", voice, " to NEW group ", chosen);
        // The copy is made from the group edited until now, so it must come before mEditedGroup is
        // overwritten.
        if (mPresets != nullptr && chosen >= 0)
            mPresets->CopyPresetChild(mEditedGroup, chosen);
    }
    else
        CLog::GetInstance().Log("gui", CLog::kNotice, "Assign Voice ", voice, " to group ", chosen);
    if (chosen < 0)
        return;
    // The selector has to switch first, because Refresh compares the displayed indexes with
    // mEditedGroup.
    mVoices[static_cast<std::size_t>(voice)].groupSelector->SwitchToIdx(chosen);
    mEditedGroup = chosen;
    Refresh();
}

void GroupVoiceManager::UpdateViewFromModel(std::int32_t)
{
    // The id passed in is ignored, as this object watches a single parameter. An unchanged group
    // returns early, so the signal is not emitted again for the same value.
    const int group = GetParameterController(mParamId).GetItemIndex();
    if (group == mEditedGroup)
        return;
    mEditedGroup = group;
    Refresh();
}

void GroupVoiceManager::onAllGUILoaded()
{
    // Brings the buttons and the signal's slots into line with the first voice once the interface
    // is loaded.
    EditGroupOfFirstVoice();
}

void GroupVoiceManager::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    for (std::size_t i = 0; i < mVoices.size(); ++i)
    {
        const Voice& voice = mVoices[i];
        if (component == voice.editButton)
        {
            mEditedGroup = GetVoiceGroupIdx(static_cast<int>(i));
            Refresh();
            // The search goes on after a button match, so a button shared by several voices ends
            // on the group of the last one. A selector match opens one menu and stops.
            continue;
        }
        if (component == voice.groupSelector)
        {
            ShowGroupMenu(static_cast<int>(i));
            return;
        }
    }
}

void GroupVoiceManager::onSmartComponentDeleted(SmartComponent*)
{
    // Any watched component going away drops all voices, since the pointers are not owned. The
    // range checks on the voice number then turn a late menu choice into a no-op.
    mVoices.clear();
}

} // namespace Corvane::JuceCorvaneLib
