#include "wrapperlib/src/actions/ParamLinked.h"

#include "basictools/common/CException.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/IPresetManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/CorvaneProcessor/ActionFileParsingHelper.h"

#include <algorithm>
#include <utility>

namespace Corvane
{

namespace
{
bool ReadBool(const XmlNode* node, std::string_view name, std::string_view elementName)
{
    const XmlAttribute* attribute = FindAttribute(name, node, nullptr);
    return attribute != nullptr && GetBoolAttribute(attribute, elementName);
}

/// Marks a propagation for one scope and restores the previous mark on every way out.
class PropagationScope
{
public:
    PropagationScope(std::optional<ParamId>& propagating, ParamId id) noexcept
        : mPropagating(propagating), mPrevious(propagating)
    {
        mPropagating = id;
    }
    ~PropagationScope() { mPropagating = mPrevious; }
    PropagationScope(const PropagationScope&) = delete;
    PropagationScope& operator=(const PropagationScope&) = delete;

private:
    std::optional<ParamId>& mPropagating;
    std::optional<ParamId> mPrevious;
};
} // namespace

std::unique_ptr<ParamLinked> ParamLinked::Create(const XmlNode* node, const std::string& actionName,
                                                 const ParamNameResolver& resolve, IParamManager* controller,
                                                 const SShared& shared)
{
    if (ReadBool(node, "sonarium", actionName))
        return nullptr;

    ParamId link = kInvalidParamId;
    if (FindAttribute("link", node, nullptr) != nullptr)
    {
        link = resolve(shared.GetAttribute("link", node, nullptr, {}));
        if (!GetDescriptorOrDefault(controller, link).mDefaultValue.IsFloat())
            THROW_CEXCEPTION("[ParamLinked] Link param must be a float param");
    }
    bool unidirectional = false;
    if (const XmlAttribute* attribute = FindAttribute("unidirectional", node, nullptr))
        unidirectional = GetBoolAttributeOrConstant(attribute, actionName, shared.mDoubleConstants);

    std::vector<LinkedParamEntry> members;
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        if (ElementName(child) != "param")
            THROW_CEXCEPTION("[ParamLinked] Unknown node " + std::string(ElementName(child)));
        LinkedParamEntry member;
        member.mId = resolve(shared.GetRequiredAttribute("name", child, nullptr, {}));
        member.mReverse = ReadBool(child, "reverse", "param");
        member.mMaster = ReadBool(child, "master", "param");

        const uint32_t slot = GetSlotFromParamId(member.mId);
        if (slot != 0 && member.mReverse)
        {
            // A reversed part-slot member mirrors its master without reaching the processor or
            // the host by itself.
            const ParamDescriptor& descriptor = GetDescriptorOrDefault(controller, member.mId);
            if (descriptor.mTransmission != kNotTransmitted)
                THROW_CEXCEPTION("Reversed ParamLinked must be used with vst non transmitted to processor only");
            if ((descriptor.mHostFlags & HostFlags::kAutomatable) != 0)
                THROW_CEXCEPTION("Reversed ParamLinked must be used with vst non automatable only");
            const auto master = std::find_if(members.begin(), members.end(),
                                             [](const LinkedParamEntry& earlier) { return earlier.mMaster; });
            if (master == members.end())
                THROW_CEXCEPTION("Reversed ParamLinked must be associated with a master parameter");
            if (controller != nullptr)
                controller->SetParamLinkedMaster(member.mId, master->mId);
        }
        if (slot == 0 && !IsInternalParamId(member.mId))
            THROW_CEXCEPTION("ParamLinked must be used with internal parameters only");
        if (member.mReverse && link != kInvalidParamId)
            THROW_CEXCEPTION("[ParamLinked] reverse and link_param does not work well together");
        members.push_back(member);
    }
    if (members.empty())
        THROW_CEXCEPTION("[ParamLinked] Found no parameters to link ");
    return std::make_unique<ParamLinked>(link, std::move(members), controller, unidirectional);
}

ParamLinked::ParamLinked(ParamId link, std::vector<LinkedParamEntry> members, IParamManager* controller,
                         bool unidirectional)
    : mLink(link), mMembers(std::move(members)), mController(controller), mLinked(link == kInvalidParamId),
      mUnidirectional(unidirectional)
{
    if (mController == nullptr)
        return;
    if (mLink != kInvalidParamId)
        mController->AttachParamAction(mLink, this);
    for (const LinkedParamEntry& member : mMembers)
        mController->AttachParamAction(member.mId, this);
}

bool ParamLinked::IsMasterMember(ParamId id) const
{
    return std::any_of(mMembers.begin(), mMembers.end(),
                       [id](const LinkedParamEntry& member) { return member.mId == id && member.mMaster; });
}

void ParamLinked::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin)
{
    if (mController == nullptr)
        return;
    // A write of our own coming back through another member is not propagated again.
    if (mPropagating && id != *mPropagating)
        return;
    if (mUnidirectional)
    {
        const auto first = std::find_if(mMembers.begin(), mMembers.end(),
                                        [id](const LinkedParamEntry& member) { return member.mId == id; });
        if (first != mMembers.end() && !first->mMaster)
            return;
    }

    PropagationScope scope(mPropagating, id);
    const float v = FloatOrZero(value);

    IPresetManager* presetManager = mController->GetPresetManager();
    if (presetManager != nullptr && presetManager->IsPresetLoading())
    {
        // While a preset loads the link parameter only switches the coupling, and only masters lead.
        if (id == mLink)
            mLinked = v > 0.0f;
        if (!IsMasterMember(id))
            return;
    }

    if (id == mLink)
    {
        const bool linked = v > 0.0f;
        if (linked == mLinked)
            return;
        mLinked = linked;
        if (mLinked)
            AlignMembers(origin);
        return;
    }
    if (mLinked)
        Propagate(id, v, origin);
}

void ParamLinked::AlignMembers(int32_t origin)
{
    const float value = mController->GetParamValue(mMembers.front().mId);
    for (const LinkedParamEntry& member : mMembers)
    {
        mController->BeginEdit(OriginCode(EditOrigin::kEdit), member.mId);
        mController->SetParam(origin, member.mId, value);
        mController->EndEdit(OriginCode(EditOrigin::kEdit), member.mId);
    }
}

void ParamLinked::Propagate(ParamId id, float value, int32_t origin)
{
    bool changedReverse = false;
    for (const LinkedParamEntry& member : mMembers)
        if (member.mId == id)
            changedReverse = member.mReverse;

    // Gestures (undo transactions, host begin/end edit) only for edits that the user makes.
    const bool gestures = !mController->IsPresetLoading() && !mController->IsRestoringState() &&
                          origin != EditOrigin::kControllerOwn && origin != EditOrigin::kLockedValues &&
                          origin != EditOrigin::kMapping && !mController->IsBusy();
    for (const LinkedParamEntry& member : mMembers)
    {
        if (member.mId == id)
            continue;
        if (gestures)
            mController->BeginEdit(OriginCode(EditOrigin::kEdit), member.mId);
        const float target = member.mReverse == changedReverse ? value : 1.0f - value;
        mController->SetParamValueFromAnyThread(origin, member.mId, target);
        if (gestures)
            mController->EndEdit(OriginCode(EditOrigin::kEdit), member.mId);
    }
}

} // namespace Corvane
