/*
 * Builds an ordered list of components from XML and reports which of them is the first visible.
 * Create resolves each name and subscribes the listener to the component; from then on each shown
 * or hidden callback rescans the list from the start. The list holds raw pointers and is emptied
 * as soon as one component is deleted.
 */
#include "jucecorvanelib/src/actions/MultiComponentListener.h"

#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"

namespace Corvane::JuceCorvaneLib
{

MultiComponentListener::MultiComponentListener(const std::string& name) : ISmartComponentListener(name)
{
    RegisterSignal("sendfirstvisible", &mSendFirstVisible);
}

// The listener base leaves every component it still watches.
MultiComponentListener::~MultiComponentListener() = default;

MultiComponentListener* MultiComponentListener::Create(const XmlNode* element, const std::string& name,
                                                       SShared& shared)
{
    auto listener = std::make_unique<MultiComponentListener>(name);
    StringConstants constants = shared.mStringConstants;
    for (const AliasSet& set : ReplaceNodeGetListOfAliasMap(element, shared))
    {
        ApplyAliasesToConstants(set.mAliases, constants, shared.mParsedConstantReferences);
        for (const XmlNode* child = set.mTarget->first_node(); child != nullptr; child = child->next_sibling())
        {
            // A group is skipped only directly under the element; inside another target it falls
            // through to the unknown-node error.
            if (child->type() != rapidxml::node_element || XmlName(child) == "replace" ||
                (set.mTarget == element && XmlName(child) == "group"))
                continue;
            if (XmlName(child) != "smartcomponent")
                throw CException("[MultiComponentListener] Unknown node " + std::string(XmlName(child)),
                                 "Corvane::JuceCorvaneLib::MultiComponentListener::Create", __LINE__);
            const ActionAttributes attributes(child, shared);
            attributes.Required("title", "MultiComponentListener", __LINE__);
            // Expanded from the raw text with the local constants, since the aliases were applied
            // to that copy.
            const std::string componentName = ExpandConstants(attributes.RawText("title"), constants);
            const auto found = shared.mComponents.find(componentName);
            if (found == shared.mComponents.end() || found->second == nullptr)
                ThrowActionError("The component " + componentName + " has not been found.", "MultiComponentListener",
                                 __LINE__);
            // The push order fixes the position that the signal sends. The null test above lets
            // onSmartComponentShown use the pointers unchecked.
            listener->mComponents.push_back(found->second);
            found->second->AddListener(listener.get());
        }
    }
    return listener.release();
}

void MultiComponentListener::onSmartComponentShown(SmartComponent*, bool)
{
    for (std::size_t i = 0; i < mComponents.size(); ++i)
        if (mComponents[i]->isVisible())
        {
            // With component 0 hidden and 1 and 2 visible, this sends 1. When none is visible,
            // nothing is sent.
            mSendFirstVisible(static_cast<int>(i));
            return;
        }
}

void MultiComponentListener::onSmartComponentDeleted(SmartComponent*)
{
    // Erasing just the deleted entry would shift the later ones, and receivers would get 0 for
    // what used to be position 1.
    mComponents.clear();
}

} // namespace Corvane::JuceCorvaneLib
