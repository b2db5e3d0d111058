/*
 * Turns an XML element into an object that keeps panels and presets in two parallel lists, next to
 * parameter ids whose position 0 is the selector. Parameter changes enter through
 * UpdateViewFromModel, which works out which id to watch and hands ShowPanel a 0 or a 1. Once the
 * GUI is loaded the selector is replayed to set the starting state. The component pointers are
 * raw, so the manager listens to each component in order to forget it on deletion.
 */
#include "jucecorvanelib/src/actions/MsegPanelManager.h"

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/actions/EnvelopePanelManager.h"

#include <algorithm>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kClass = "MsegPanelManager";
constexpr std::size_t kPair = 2;
} // namespace

MsegPanelManager* MsegPanelManager::Create(const XmlNode* element, const std::string& title,
                                           DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    const ActionAttributes attributes(element, shared, true);
    // Held by a unique_ptr so that a throw in the loop below frees the manager; the caller takes
    // ownership at the release.
    auto manager = std::make_unique<MsegPanelManager>(title, shared.mParameterControllerGenerator,
                                                      BoundParamIds(parameters),
                                                      LeadingInt(attributes.RawText("nb-envs", "0")));
    for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view tag = XmlName(child);
        if (tag != "panel" && tag != "presets")
            continue;
        const XmlAttribute* name = child->first_attribute("name");
        if (name == nullptr)
            ThrowActionError(MissingAttributeMessage("name"), kClass, __LINE__);
        const std::string text(AttributeText(name));
        SmartComponent* component = FindBelowRoot(shared, text);
        if (component == nullptr)
            ThrowActionError("[Mseg Panel Manager] Component " + text + " does not exist.", kClass, __LINE__);
        // Document order decides the role: the first panel is the one opened for 0, the second for
        // 1, and presets are counted the same way.
        if (tag == "panel")
            manager->AddPanel(*component);
        else
            manager->AddPresets(*component);
    }
    return manager.release();
}

MsegPanelManager::MsegPanelManager(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<std::int32_t>& ids, int envelopeCount)
    : IViewControlled(generator, ids, nullptr), ISmartComponentListener(title), mIds(ids),
      mEnvelopeCount(envelopeCount)
{
    // One selector plus one id per envelope: a count of 3 asks for 4 ids. A negative count is
    // taken as 0, so at least one id is demanded, which onAllGUILoaded relies on when it calls
    // front().
    CheckPanelParamCount("[Envelope Panel Manager]", static_cast<std::size_t>(std::max(0, mEnvelopeCount)) + 1,
                         mIds.size(), kClass);
}

void MsegPanelManager::AddPanel(SmartComponent& panel)
{
    if (mPanels.size() >= kPair)
        ThrowActionError("[Envelope Panel Manager] Trying to have more than 2 panels.", kClass, __LINE__);
    mPanels.push_back(&panel);
    panel.AddListener(this);
}

void MsegPanelManager::AddPresets(SmartComponent& presets)
{
    if (mPresets.size() >= kPair)
        ThrowActionError("[Envelope Panel Manager] Trying to have more than 2 presets.", kClass, __LINE__);
    mPresets.push_back(&presets);
    presets.AddListener(this);
}

void MsegPanelManager::ShowPanel(int panel)
{
    if (mPanels.size() != kPair)
        return;
    for (std::size_t i = 0; i < kPair; ++i)
    {
        OpenOrCloseIfAny(mPanels[i], static_cast<int>(i) == panel);
        // Presets are optional: a single one follows panel 0, and nothing answers for panel 1.
        if (i < mPresets.size())
            OpenOrCloseIfAny(mPresets[i], static_cast<int>(i) == panel);
    }
    mShown = panel;
}

void MsegPanelManager::UpdateViewFromModel(std::int32_t paramId)
{
    const int found = PositionOfId(mIds, paramId);
    if (found < 0)
        return;
    const auto position = static_cast<std::size_t>(found);
    std::size_t watched = position;
    // Position 0 is the selector. A mode parameter counts only for the selected envelope: with
    // envelope 1 selected, a change at position 2 passes (2 - 1 = 1) and one at position 3
    // returns.
    if (position == 0)
    {
        const int item = GetParameterControllerAt(0).GetItemIndex();
        // Item 2 selects envelope 1 and watches mIds[2]. The member is set ahead of the range
        // check, so it follows the selector even when the panels stay as they are.
        mSelectedEnvelope = item - 1;
        // A selector item without a mode parameter of its own gives nothing to watch.
        if (item < 0 || item >= static_cast<int>(mIds.size()))
            return;
        watched = static_cast<std::size_t>(item);
    }
    else if (static_cast<int>(position) - 1 != mSelectedEnvelope)
        return;
    ShowPanel(GetParameterControllerAt(static_cast<int>(watched)).GetNormalizedValue() > 0.0f ? 1 : 0);
}

void MsegPanelManager::onAllGUILoaded()
{
    UpdateViewFromModel(mIds.front());
}

void MsegPanelManager::onSmartComponentDeleted(SmartComponent* component)
{
    ForgetComponent(mPanels, component);
    ForgetComponent(mPresets, component);
}

} // namespace Corvane::JuceCorvaneLib
