/*
 * Keeps the disabled items of a group of combo boxes in step with the items their parameters hold.
 * Create collects the boxes and the non-exclusive items; from then on UpdateViewFromModel does the
 * work for one parameter at a time. mLastItems remembers the item each parameter held, so that a
 * change can free the old item in every box before blocking the new one.
 */
#include "jucecorvanelib/src/widgets/actions/ExclusiveComboboxValue.h"

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/widgets/combobox/Combobox.h"

#include "basictools/common/CException.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kClass = "ExclusiveComboboxValue";
}

ExclusiveComboboxValue::ExclusiveComboboxValue(const std::string& name,
                                               DeclarativeUI::IParameterControllerGenerator* generator,
                                               const std::vector<std::int32_t>& ids)
    : IViewControlled(generator, ids, nullptr), ISmartComponentListener(name)
{
    // The first parameter sets the item count the others must match, because UpdateViewFromModel
    // converts every value with that one count. An empty id list skips the lookup.
    const int count = ids.empty() ? 0 : GetParameterControllerAt(0).GetItemCount();
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        // -1 stands for no item held yet, so the first update has nothing to free.
        mLastItems[ids[i]] = -1;
        if (GetParameterControllerAt(static_cast<int>(i)).GetItemCount() != count)
            throw CException("[ExclusiveComboboxValue] Not all the parameters have the same number of items",
                             "Corvane::JuceCorvaneLib::ExclusiveComboboxValue::ExclusiveComboboxValue", __LINE__);
    }
}

ExclusiveComboboxValue* ExclusiveComboboxValue::Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(node, name, shared, "param");
    auto action = std::make_unique<ExclusiveComboboxValue>(name, shared.mParameterControllerGenerator,
                                                           parameters.mParamIds);
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Text and comment nodes are passed over; any element other than the two known names is an
        // error.
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view tag = XmlName(child);
        if (tag == "multiple_params")
            continue;
        if (tag != "combobox")
            throw CException("[ExclusiveComboboxValue] Unknown node " + std::string(tag),
                             "Corvane::JuceCorvaneLib::ExclusiveComboboxValue::Create", __LINE__);
        const XmlAttribute* title = FindAttribute("title", child, nullptr);
        if (title == nullptr)
            ThrowActionError(MissingAttributeMessage("title"), kClass, __LINE__);
        const std::string boxName = shared.ExpandConstants(AttributeText(title));
        const auto found = shared.mComponents.find(boxName);
        if (found == shared.mComponents.end() || found->second == nullptr)
            ThrowActionError("The ExclusiveComboboxValue target component " + boxName + " has not been found.", kClass,
                             __LINE__);
        // A component that exists but is not a Combobox is left out of the group without an error.
        if (auto* box = dynamic_cast<Combobox*>(found->second))
        {
            box->AddListener(action.get());
            action->mBoxes.push_back(box);
        }
    }
    // The list is comma separated: "0,3" leaves items 0 and 3 selectable in all boxes.
    if (const XmlAttribute* free = FindAttribute("non-excl-values", node, nullptr))
        for (const std::string& piece : SplitPieces(AttributeText(free), ','))
            action->mNonExclusive.insert(DecimalOrZero(piece));
    return action.release();
}

void ExclusiveComboboxValue::UpdateViewFromModel(std::int32_t paramId)
{
    const auto last = mLastItems.find(paramId);
    // An id outside this group, or an empty group, changes nothing.
    if (last == mLastItems.end() || GetEntries().empty())
        return;
    const int count = GetParameterControllerAt(0).GetItemCount();
    const int item = count <= 0 ? 0
                                : DeclarativeUI::NormalizedToStepIndex(
                                      GetParameterController(paramId).GetNormalizedValue(), count);
    const bool free = mNonExclusive.contains(item);
    for (Combobox* box : mBoxes)
    {
        if (box == nullptr)
            continue;
        const auto bits = static_cast<int>(box->GetDisabledFlags().size());
        // Freeing comes before blocking so that an update with an unchanged item still ends with
        // it disabled. A parameter going from item 2 to item 5 enables 2 and disables 5 in each
        // box; if 5 is non-exclusive it is enabled instead. Items beyond a box's flags are
        // skipped.
        if (last->second >= 0 && last->second < bits)
            box->SetItemDisabled(last->second, false);
        if (item >= 0 && item < bits)
            box->SetItemDisabled(item, !free);
    }
    // Stored only after the loop, since every box needs the old item.
    last->second = item;
}

// The entry is set to null rather than erased, which is why the update loop tests for null. The
// search does not stop at the first match, so a box listed twice is cleared in both places.
void ExclusiveComboboxValue::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    // Compared as elements: the combo box part of a component being deleted is gone already.
    for (Combobox*& box : mBoxes)
        if (box != nullptr && static_cast<DeclarativeUI::SmartComponent*>(box) == component)
            box = nullptr;
}

} // namespace Corvane::JuceCorvaneLib
