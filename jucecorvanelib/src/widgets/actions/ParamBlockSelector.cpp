/*
 * Points a set of views at another block of parameters when a selector parameter changes. Create
 * reads the block families and the targets, and AddTarget notes for each parameter entry of a view
 * which family it belongs to. UpdateViewFromModel turns the selector's item into a block number,
 * and SelectBlock shifts the ids by the block distance times the family size. Shifts are relative
 * to the ids the views hold at that moment, so mCurrentBlock has to match them at all times.
 */
#include "jucecorvanelib/src/widgets/actions/ParamBlockSelector.h"

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kClass = "ParamBlockSelector";
constexpr const char* kStartParam = "block-start-param";

// The noreturn promise lets callers use a pointer or iterator right after the check that calls
// this, without a return of their own.
[[noreturn]] void Fail(const std::string& message, int line)
{
    ThrowActionError(message, kClass, line);
}
} // namespace

ParamBlockSelector::ParamBlockSelector(const std::string& name, DeclarativeUI::SShared& shared, std::int32_t selectorId,
                                       std::vector<BlockFamily> families, bool firstItemNone, bool ignoreOutside)
    : ISmartComponentListener(name), IViewControlled(shared.mParameterControllerGenerator, selectorId, nullptr),
      mGenerator(shared.mParameterControllerGenerator), mFamilies(std::move(families)), mFirstItemNone(firstItemNone),
      mIgnoreOutside(ignoreOutside)
{
    // Controller 0 is the selector, and its item count is the number of blocks to allow for. The
    // product is formed in 64 bits: 128 items of size 20,000,000 make 2,560,000,000, above the
    // 32-bit maximum, and are refused.
    const std::int64_t items = GetParameterControllerAt(0).GetItemCount();
    for (const BlockFamily& family : mFamilies)
        if (items * family.size > std::numeric_limits<std::int32_t>::max())
            Fail(name + ": Block size is way too big, there must be a problem in the parameters you gave.", __LINE__);
    RegisterSignal("BlockUpdated", &mBlockUpdated);
    RegisterSignal("BlockUpdating", &mBlockUpdating);
}

ParamBlockSelector* ParamBlockSelector::Create(const XmlNode* node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(node, name, shared, "param");
    // The number that the first block carries in the patterns, 1 by default. The rules below get
    // it and its successor as text, so 1 gives "1" and "2". At the limit of 8 the successor is 9,
    // still a single digit.
    const std::int32_t startValue = XMLUtils::GetAttributeInt("start-value", node, nullptr, 1, shared.mDoubleConstants,
                                                              std::numeric_limits<std::int32_t>::max());
    if (startValue < 0)
        Fail(name + ": invalid start value.", __LINE__);
    if (startValue > 8)
        Fail(name + ": can't have a start value greater than 8 (the code needs to be changed).", __LINE__);

    BlockPatternRules rules;
    rules.firstIndex = std::to_string(startValue);
    rules.secondIndex = std::to_string(startValue + 1);
    rules.actionTag = "param_block_selector";
    rules.source = std::string("actions/") + kClass;
    std::vector<BlockFamily> families;
    // Families come from two places: the attributes on the node, each of which may list several
    // patterns separated by commas, and the block children, which give one unsplit pattern each.
    for (XMLUtils::NamedAttribute at = XMLUtils::FindFirstAttribute(node, kStartParam); at.mCurrent != nullptr;
         XMLUtils::FindNextSibling(at))
        for (const std::string& pattern : SplitPieces(AttributeText(at.mCurrent), ','))
            families.push_back(ReadBlockPattern(pattern, name, shared, rules, __LINE__));
    ForEachChildNamed(node, "block",
                      [&](const XmlNode* block)
                      {
                          const XmlAttribute* pattern = FindAttribute(kStartParam, block, nullptr);
                          if (pattern == nullptr)
                              Fail(MissingAttributeMessage("block-start-param", name), __LINE__);
                          families.push_back(
                              ReadBlockPattern(std::string(AttributeText(pattern)), name, shared, rules, __LINE__));
                      });
    // Tested only after both sources have been read, since either one alone is enough.
    if (families.empty())
        Fail(name + ": param_block_selector needs at least one block-start-param attribute.", __LINE__);

    const ActionAttributes attributes(node, shared);
    const bool firstItemNone = attributes.FlagOrConstant("param-first-item-none", false);
    const bool ignoreOutside = attributes.FlagOrConstant("ignore-params-outside-block-range", false);
    // The unique_ptr destroys the selector if reading the targets throws. The constructor has to
    // come first, because AddTarget depends on the families and on the ignore flag.
    auto selector = std::make_unique<ParamBlockSelector>(name, shared, parameters.mParamId, std::move(families),
                                                         firstItemNone, ignoreOutside);
    const std::int32_t maxBlock = XMLUtils::GetAttributeInt("max-block", node, nullptr, 0, shared.mDoubleConstants,
                                                            std::numeric_limits<std::int32_t>::max());
    // The attribute is a count, while mLastBlock is an index from 0, so 16 blocks give 15.
    // UpdateViewFromModel takes a negative mLastBlock as no limit.
    if (maxBlock > 0)
        selector->mLastBlock = maxBlock - 1;
    selector->ReadTargets(node, shared);
    return selector.release();
}

void ParamBlockSelector::ReadTargets(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const std::string& name = GetListenerName();
    shared.ForEachChild(
        node,
        [&](const XmlNode* child)
        {
            // Other children, such as the block elements that Create handles, are passed over.
            const std::string_view tag = XmlName(child);
            if (tag != "smartcomponent" && tag != "action")
                return;
            if (FindAttribute("title", child, nullptr) == nullptr)
            {
                Fail(MissingAttributeMessage("title", name), __LINE__);
            }
            const std::string title = shared.GetRequiredAttribute("title", child, nullptr, name);
            if (tag == "action")
            {
                // The action must already be registered under this title when the selector is
                // read.
                const auto found = shared.mActions.find(title);
                if (found == shared.mActions.end() || found->second == nullptr)
                    Fail(name + ": action " + title + " not found.", __LINE__);
                auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(found->second);
                if (view == nullptr)
                    Fail(name + ": action \"" + title + "\" is not a IViewControlled.", __LINE__);
                if (FindAttribute("include-children", child, nullptr) != nullptr)
                    Fail(name + ": include-children is not accepted on actions.", __LINE__);
                // An action has no component, so no deletion callback is attached for it. Its view
                // has to stay alive for as long as the selector uses it.
                AddTarget(title, *view, nullptr);
                return;
            }
            const auto found = shared.mComponents.find(title);
            if (found == shared.mComponents.end() || found->second == nullptr)
                Fail(name + ": smartcomponent " + title + " not found.", __LINE__);
            DeclarativeUI::SmartComponent& component = *found->second;
            auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(&component);
            const bool withChildren = ActionAttributes(child, shared).FlagOrConstant("include-children", false);
            // A plain container is accepted when its children are included; the component then
            // only serves as the starting point for AddChildren. Without children it must have
            // parameters of its own.
            if (!withChildren && view == nullptr)
                Fail(name + ": if include-children is false, smartcomponent \"" + title +
                         "\" must be a IViewControlled.",
                     __LINE__);
            if (view != nullptr)
                AddTarget(title, *view, &component);
            std::vector<std::string> excluded;
            for (XMLUtils::NamedAttribute at = XMLUtils::FindFirstAttribute(child, "exclude"); at.mCurrent != nullptr;
                 XMLUtils::FindNextSibling(at))
                for (const std::string& piece : SplitPieces(shared.ExpandConstants(AttributeText(at.mCurrent)), ','))
                    excluded.push_back(shared.ExpandConstants(piece));
            if (!withChildren && !excluded.empty())
                Fail(name + ": exclude is accepted only if include-children is true", __LINE__);
            // The exclude list applies to descendants only, as the component itself has been added
            // above by then.
            if (withChildren)
                AddChildren(component, excluded);
        });
}

void ParamBlockSelector::AddChildren(DeclarativeUI::SmartComponent& parent, const std::vector<std::string>& excluded)
{
    for (int i = 0; i < parent.getNumChildComponents(); ++i)
    {
        auto* child = dynamic_cast<DeclarativeUI::SmartComponent*>(parent.getChildComponent(i));
        if (child == nullptr)
            continue;
        const std::string childName = child->getName().toStdString();
        // An excluded name cuts off its whole subtree, because the recursion below is skipped too.
        if (std::find(excluded.begin(), excluded.end(), childName) != excluded.end())
            continue;
        if (auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(child))
            AddTarget(childName, *view, child);
        // Descends even when the child has no parameters, since components nested inside it may
        // have some.
        AddChildren(*child, excluded);
    }
}

std::string ParamBlockSelector::OutsideRanges() const
{
    std::string ranges;
    for (const BlockFamily& family : mFamilies)
    {
        if (!ranges.empty())
            ranges += "  or ";
        const std::int32_t end = family.start + family.size;
        ranges += "between " + NameOfParameter(mGenerator, family.start) + " (id " + std::to_string(family.start) +
                  ") and " + NameOfParameter(mGenerator, end) + " (id " + std::to_string(end) + ").\n";
    }
    return ranges;
}

void ParamBlockSelector::AddTarget(const std::string& title, DeclarativeUI::IViewControlled& view,
                                   DeclarativeUI::SmartComponent* component)
{
    // The families list runs parallel to the view's entries, with one element per entry even where
    // there is no family. SelectBlock pairs the two by index, so no entry may be left out here.
    Target target{&view, component, {}};
    for (const DeclarativeUI::ParamControllerEntry& entry : view.GetEntries())
    {
        const std::int32_t id = entry.mParamId;
        std::optional<std::size_t> family;
        // The range is half open: start 100 and size 20 take ids 100 to 119. The loop goes on
        // after a match, because a second match is how an overlap is noticed. A negative id skips
        // the loop and gets no family.
        for (std::size_t f = 0; f < mFamilies.size() && id >= 0; ++f)
            if (mFamilies[f].start <= id && id < mFamilies[f].start + mFamilies[f].size)
            {
                if (family)
                    Fail(GetListenerName() + ": blocks managed by the same param_block_selector can't overlap !", __LINE__);
                family = f;
            }
        // An id outside the families is an error unless the selector is told to ignore such ids.
        // In that case the entry keeps no family and SelectBlock leaves its id alone.
        if (!family && id >= 0 && !mIgnoreOutside)
            Fail("ParamBlockSelector '" + GetListenerName() + "': Bad parameter in target \"" + title +
                     "\":\n  Got param " + NameOfParameter(mGenerator, id) + " (id " + std::to_string(id) +
                     ").\n  But expected a param " + OutsideRanges() + "  You might want to add \"" + title +
                     "\" to the exclude list, or check the block-start-param attributes.\n",
                 __LINE__);
        target.families.push_back(family);
    }
    // The listener is added only once all entries have passed. It lets onSmartComponentDeleted
    // drop the target together with its component.
    if (component != nullptr)
        component->AddListener(this);
    mTargets.push_back(std::move(target));
}

void ParamBlockSelector::UpdateViewFromModel(std::int32_t paramId)
{
    if (paramId != GetParamIdFromIdx(0))
        return;
    int item = GetParameterControllerAt(0).GetItemIndex();
    // Item 0 then means no block and leaves the views on the one they show. The other items move
    // down by one, so item 3 selects block 2.
    if (mFirstItemNone)
    {
        if (item == 0)
            return;
        --item;
    }
    // Selecting the current block again, or one past the last, changes nothing and emits no
    // signal.
    if (item != mCurrentBlock && (mLastBlock < 0 || item <= mLastBlock))
        SelectBlock(item);
}

void ParamBlockSelector::SelectBlock(int block)
{
    // Going from block 2 to block 5 with a family size of 20 adds 60, so id 145 becomes 205. The
    // 64-bit type keeps an out-of-range result intact for the check below.
    const std::int64_t distance = static_cast<std::int64_t>(block) - mCurrentBlock;
    const auto shifted = [&](std::int32_t id, std::size_t family)
    { return id + distance * mFamilies[family].size; };
    // The first pass only checks. A single id that is out of range or has no name refuses the
    // whole block before any view is changed, so views cannot end up on different blocks.
    for (const Target& target : mTargets)
        for (std::size_t k = 0; k < target.families.size(); ++k)
            if (target.families[k])
            {
                const std::int64_t id = shifted(target.view->GetEntries()[k].mParamId, *target.families[k]);
                if (id < 0 || id > std::numeric_limits<std::int32_t>::max() ||
                    NameOfParameter(mGenerator, static_cast<std::int32_t>(id)).empty())
                {
                    CLog::GetInstance().Log("gui", CLog::kError, "[ParamBlockSelector] ", GetListenerName(),
                                            ": block ", block, " refused, parameter id ", id, " does not exist");
                    return;
                }
            }

    // Tells listeners that ids are about to change. The matching 0 follows after mCurrentBlock is
    // updated, so a slot called then already sees the new block.
    mBlockUpdating(1);
    for (Target& target : mTargets)
    {
        for (std::size_t k = 0; k < target.families.size(); ++k)
            if (target.families[k])
                target.view->SetParamIdAt(static_cast<int>(k), static_cast<std::int32_t>(shifted(
                                                                   target.view->GetEntries()[k].mParamId,
                                                                   *target.families[k])));
        // Refreshed after all entries of the view have their new ids, so that it does not draw
        // from a mix of two blocks.
        target.view->UpdateViewFromAllParams();
    }
    mCurrentBlock = block;
    mBlockUpdating(0);
    mBlockUpdated();
}

void ParamBlockSelector::onAllGUILoaded()
{
    // Envelope editors are told about a block change through their slot. Targets made from actions
    // have a null component, for which the cast gives null, so they are skipped.
    for (const Target& target : mTargets)
        if (auto* editor = dynamic_cast<BasicMultiPointEnvelopEditor*>(target.component))
            if (!DeclarativeUI::SignalConnector(this, editor).Connect("BlockUpdating", "UpdatingParamBlock"))
                Fail("Cannot connect signal BlockUpdating from ParamBlockSelector to slot "
                     "UpdatingParamBlock from BasicMultiPointEnvelopEditor",
                     __LINE__);
}

void ParamBlockSelector::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    // The same component may have been added more than once, on its own and as a child of another,
    // so all matching targets go.
    std::erase_if(mTargets, [&](const Target& target) { return target.component == component; });
}

} // namespace Corvane::JuceCorvaneLib
