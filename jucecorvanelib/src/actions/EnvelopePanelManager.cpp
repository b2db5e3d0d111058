/*
 * Opens and closes components of an envelope screen when a bound parameter changes. Both classes
 * are built from an XML element: Create collects the parameter ids, constructs the object, which
 * checks their number, then finds each child's component below the root and listens to it.
 * Afterwards UpdateViewFromModel tells a parameter's role from its place in mIds and switches the
 * components, and onAllGUILoaded calls it to set the first view. The component pointers are not
 * owned; a deleted component leaves a null in its slot.
 */
#include "jucecorvanelib/src/actions/EnvelopePanelManager.h"

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kPanelClass = "EnvelopePanelManager";
constexpr const char* kTabClass = "EnvelopeTabbedGroup";
// Both the upper limit in AddPanel and the exact number ShowPanel needs before it switches
// anything.
constexpr std::size_t kMaxPanels = 3;
// In synced mode slots 0 and 1 are the plain tabs, and slots 2 and 3 the two variants of the third
// tab.
constexpr std::size_t kMaxTabs = 4;
} // namespace

void CheckPanelParamCount(const char* prefix, std::size_t expected, std::size_t actual, const char* actionClass)
{
    if (expected != actual)
        ThrowActionError(std::string(prefix) + " Wrong number of parameters, expected : " + std::to_string(expected) +
                             ", actual : " + std::to_string(actual),
                         actionClass, __LINE__);
}

void ForgetComponent(std::vector<SmartComponent*>& components, const SmartComponent* gone)
{
    // Entries are nulled, not erased, because the index of an entry is its panel or tab number;
    // erasing one would shift the later ones.
    for (SmartComponent*& component : components)
        if (component == gone)
            component = nullptr;
}

void OpenOrCloseIfAny(SmartComponent* component, bool open)
{
    if (component != nullptr)
        component->OpenOrClose(open ? 1 : 0);
}

SmartComponent* FindBelowRoot(const DeclarativeUI::SShared& shared, const std::string& name)
{
    return shared.mRootComponent != nullptr ? shared.mRootComponent->GetChild(name, true) : nullptr;
}

EnvelopePanelManager* EnvelopePanelManager::Create(const XmlNode* element, const std::string& title,
                                                   DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    const ActionAttributes attributes(element, shared);
    // Held by a unique_ptr until the end, since a missing name, an unknown component or a surplus
    // panel throws from the loop below. The caller owns the released pointer.
    auto manager = std::make_unique<EnvelopePanelManager>(title, shared.mParameterControllerGenerator,
                                                          BoundParamIds(parameters), attributes.PlainInt("nb-env", 0));
    ForEachChildNamed(element, "panel",
                      [&](const XmlNode* child)
                      {
                          const XmlAttribute* name = child->first_attribute("name");
                          if (name == nullptr)
                              ThrowActionError(MissingAttributeMessage("name"), kPanelClass, __LINE__);
                          const std::string panelName(AttributeText(name));
                          SmartComponent* panel = FindBelowRoot(shared, panelName);
                          if (panel == nullptr)
                              ThrowActionError("[Env Panel Manager] Component " + panelName + " does not exist.",
                                               kPanelClass, __LINE__);
                          manager->AddPanel(*panel);
                      });
    return manager.release();
}

EnvelopePanelManager::EnvelopePanelManager(const std::string& title,
                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                           const std::vector<std::int32_t>& ids, int envelopeCount)
    : IViewControlled(generator, ids, nullptr), ISmartComponentListener(title), mIds(ids), mNbEnv(envelopeCount)
{
    // One id for the selector plus one per envelope: 3 envelopes need 4 ids. A negative count is
    // taken as 0 and needs 1, so mIds is never empty and mIds.front() is valid later.
    CheckPanelParamCount("[Envelope Panel Manager]", static_cast<std::size_t>(std::max(0, mNbEnv)) + 1, mIds.size(),
                         kPanelClass);
}

void EnvelopePanelManager::AddPanel(SmartComponent& panel)
{
    // Checked before the panel is stored, so a fourth one throws without being listened to.
    if (mPanels.size() >= kMaxPanels)
        ThrowActionError("[Envelope Panel Manager] Trying to have more than 3 panels.", kPanelClass, __LINE__);
    mPanels.push_back(&panel);
    panel.AddListener(this);
}

int EnvelopePanelManager::StepOf(std::size_t position)
{
    // A position in mIds serves as the controller index, which relies on the base class having
    // been given the same ids in the same order.
    return GetParameterControllerAt(static_cast<int>(position)).GetItemIndex();
}

void EnvelopePanelManager::ShowPanel(int panel)
{
    // With fewer than three panels no component is touched, yet the number is still recorded
    // below. A number outside 0 to 2 closes all three.
    if (mPanels.size() == kMaxPanels)
        for (std::size_t i = 0; i < kMaxPanels; ++i)
            OpenOrCloseIfAny(mPanels[i], static_cast<int>(i) == panel);
    mShownPanel = panel;
}

void EnvelopePanelManager::UpdateViewFromModel(std::int32_t paramId)
{
    const int found = PositionOfId(mIds, paramId);
    if (found < 0)
        return;
    const auto position = static_cast<std::size_t>(found);
    if (position == 0)
    {
        const int step = StepOf(0);
        // A selector step with no panel selector of its own names no envelope.
        if (step > mNbEnv)
            return;
        // The selector counts envelopes from 1: step 2 makes envelope 1 current, and the parameter
        // at position 2 then gives the panel to show.
        mCurrentEnvelope = step - 1;
        ShowPanel(StepOf(static_cast<std::size_t>(step)));
        return;
    }
    // An envelope's own parameter switches the view only while that envelope is selected: with
    // mCurrentEnvelope at 1, a change at position 2 counts and one at position 1 or 3 does not.
    if (static_cast<int>(position) <= mNbEnv && static_cast<int>(position) == mCurrentEnvelope + 1)
        ShowPanel(StepOf(position));
}

void EnvelopePanelManager::onAllGUILoaded()
{
    UpdateViewFromModel(mIds.front());
}

void EnvelopePanelManager::onSmartComponentDeleted(SmartComponent* component)
{
    ForgetComponent(mPanels, component);
}

EnvelopeTabbedGroup* EnvelopeTabbedGroup::Create(const XmlNode* element, const std::string& title,
                                                 DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    const ActionAttributes attributes(element, shared, true);
    auto group = std::make_unique<EnvelopeTabbedGroup>(title, shared.mParameterControllerGenerator,
                                                       BoundParamIds(parameters), attributes.Flag("synced-param", true));
    ForEachChildNamed(element, "envelope",
                      [&](const XmlNode* child)
                      {
                          const std::string name =
                              ActionAttributes(child, shared).Required("component", kTabClass, __LINE__);
                          SmartComponent* component = FindBelowRoot(shared, name);
                          if (component == nullptr)
                              ThrowActionError("[EnvTabbedGroup] Component " + name + " does not exist.", kTabClass,
                                               __LINE__);
                          group->AddTab(*component);
                      });
    return group.release();
}

EnvelopeTabbedGroup::EnvelopeTabbedGroup(const std::string& title,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<std::int32_t>& ids, bool syncedMode)
    : IViewControlled(generator, ids, nullptr), ISmartComponentListener(title), mIds(ids), mSyncedMode(syncedMode)
{
    // This count is what makes mIds[1] valid wherever mSyncedMode has been tested first.
    CheckPanelParamCount("[Envelope tabbed group]", mSyncedMode ? 2 : 1, mIds.size(), kTabClass);
}

void EnvelopeTabbedGroup::AddTab(SmartComponent& component)
{
    // A fifth component is dropped silently and not listened to, unlike a surplus panel, which
    // throws.
    if (mTabComponents.size() >= kMaxTabs)
        return;
    mTabComponents.push_back(&component);
    component.AddListener(this);
}

void EnvelopeTabbedGroup::OpenOrClose(std::size_t index, bool open)
{
    if (index < mTabComponents.size())
        OpenOrCloseIfAny(mTabComponents[index], open);
}

void EnvelopeTabbedGroup::ShowSyncedVariant()
{
    // Slots 2 and 3 get opposite states, so one variant replaces the other. A slot that was not
    // filled is skipped by OpenOrClose.
    OpenOrClose(2, !mSynced);
    OpenOrClose(3, mSynced);
}

void EnvelopeTabbedGroup::UpdateViewFromModel(std::int32_t paramId)
{
    if (paramId == mIds.front())
    {
        const int tab = GetParameterControllerAt(0).GetItemIndex();
        if (mSyncedMode && tab >= 2)
        {
            // Slot 3 is not a tab of its own in synced mode, so a step above 2 leaves the view as
            // it is.
            if (tab != 2)
                return;
            for (std::size_t i = 0; i < 2; ++i)
                if (i < mTabComponents.size() && mTabComponents[i] != nullptr)
                    mTabComponents[i]->CloseComponent();
            ShowSyncedVariant();
            // Records the slot really shown: tab 2 becomes 3 when synced is on.
            mCurrentTab = mSynced ? 3 : 2;
            return;
        }
        // In synced mode only tabs 0 and 1 get here, and the loop must also close both variants:
        // tab 1 opens slot 1 and closes 0, 2 and 3.
        const std::size_t count = mSyncedMode ? 4 : 3;
        for (std::size_t i = 0; i < count; ++i)
            OpenOrClose(i, static_cast<int>(i) == tab);
        mCurrentTab = tab;
        return;
    }
    if (mSyncedMode && paramId == mIds[1])
    {
        mSynced = GetParameterControllerAt(1).GetNormalizedValue() >= 0.5f;
        // While another tab is shown the switch is only remembered; the variant is chosen when tab
        // 2 is next selected.
        if (mCurrentTab >= 2)
            ShowSyncedVariant();
    }
}

void EnvelopeTabbedGroup::onAllGUILoaded()
{
    // The switch is read before the tab, so that a start on tab 2 opens the right variant at once.
    if (mSyncedMode)
        UpdateViewFromModel(mIds[1]);
    UpdateViewFromModel(mIds.front());
}

void EnvelopeTabbedGroup::onSmartComponentDeleted(SmartComponent* component)
{
    ForgetComponent(mTabComponents, component);
}

} // namespace Corvane::JuceCorvaneLib
