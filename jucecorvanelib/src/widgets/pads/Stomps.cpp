#include "jucecorvanelib/src/widgets/pads/Stomps.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/widgets/base/WidgetParameters.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

namespace
{
const char* const kStompsLocation = "jucecorvanelib/src/widgets/Stomps";
}

Stomps::Stomps(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               const std::vector<std::int32_t>& ids, int slotCount, int emptyIndex)
    : SmartComponent(name), IViewControlled(generator, ids, this),
      mSlotViews(static_cast<std::size_t>(std::max(slotCount, 0))), mSlotCount(std::max(slotCount, 0)),
      mSlotParams(ids.begin(), ids.begin() + std::min<std::ptrdiff_t>(std::max(slotCount, 0), static_cast<std::ptrdiff_t>(ids.size()))),
      mAllParams(ids), mEmptyIndex(emptyIndex), mGenerator(generator)
{
}

Stomps* Stomps::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    const int slotCount = std::atoi(shared.GetRequiredAttribute("nb-effects", element, nullptr, "").c_str());
    const XmlAttribute* empty = FindAttribute("empty-index", element, nullptr);
    const int emptyIndex = empty == nullptr ? -1 : std::atoi(std::string(AttributeText(empty)).c_str());
    const std::vector<std::int32_t> ids = MainThenListedIds(parameters);
    if (static_cast<int>(ids.size()) < slotCount)
    {
        throw CException("Stomps " + name + ": needs one parameter per slot (" + std::to_string(slotCount) +
                             "), found " + std::to_string(ids.size()),
                         kStompsLocation, __LINE__);
    }
    auto stomps = std::make_unique<Stomps>(name, shared.mParameterControllerGenerator, ids, slotCount, emptyIndex);
    // The titles of "multiple_params" name the roles as well as the parameters' own names.
    std::vector<std::string> titles(ids.size());
    for (std::size_t i = 0; i < parameters.mParamNames.size() && i < parameters.mParamIds.size(); ++i)
    {
        const auto at = std::find(ids.begin(), ids.end(), parameters.mParamIds[i]);
        if (at != ids.end())
            titles[static_cast<std::size_t>(at - ids.begin())] = parameters.mParamNames[i];
    }
    stomps->FindLoadingRoles(titles);
    return stomps.release();
}

void Stomps::FindLoadingRoles(const std::vector<std::string>& titles)
{
    for (std::size_t i = 0; i < mAllParams.size(); ++i)
    {
        const std::int32_t id = mAllParams[i];
        if (id == -1)
            continue;
        const std::string name = GetParamName(id);
        const std::string title = i < titles.size() ? titles[i] : std::string();
        if (name == kStartLoadingName || title == kStartLoadingName)
            mStartLoadingParam = id;
        else if (name == kStopLoadingName || title == kStopLoadingName)
            mStopLoadingParam = id;
    }
}

void Stomps::UpdateAfterChildrenLoading()
{
    for (int i = 0; i < GetNumChildRecords(); ++i)
    {
        SmartComponent* child = GetChildAt(i);
        if (child == nullptr)
            continue;
        const std::string name = child->getName().toStdString();
        if (name.rfind("Effect", 0) != 0)
            continue;
        // A last character that is no digit ends the loading with the conversion's invalid-argument error.
        const int digit = std::stoi(std::string(1, name.back()));
        if (digit < 1 || digit > mSlotCount)
            continue;
        mSlotViews[static_cast<std::size_t>(digit - 1)].push_back(child);
        child->setVisible(false);
        child->setAlwaysOnTop(true);
    }
    for (const std::int32_t id : mSlotParams)
        mLastValues[id] = GetParameterController(id).GetNormalizedValue();
    mReady = true;
    RefreshDisplay();
}

void Stomps::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (mSlotCount > 0)
        UpdateViewFromModel(-1);
}

int Stomps::ItemIndexOf(std::int32_t paramId)
{
    return GetParameterController(paramId).GetItemIndex();
}

bool Stomps::AnySlotHolds(int effect)
{
    return std::any_of(mLastValues.begin(), mLastValues.end(),
                       [&](const auto& entry) { return ItemIndexOf(entry.first) == effect; });
}

void Stomps::ResetEffectControls(int effect)
{
    if (mSlotViews.empty() || effect < 0 || effect >= static_cast<int>(mSlotViews[0].size()))
        return;
    SmartComponent& view = *mSlotViews[0][static_cast<std::size_t>(effect)];
    for (int i = 0; i < view.GetNumChildRecords(); ++i)
        if (auto* controlled = dynamic_cast<DeclarativeUI::IViewControlled*>(view.GetChildAt(i)))
            controlled->ResetParam(true);
}

void Stomps::RefreshDisplay()
{
    for (const std::vector<SmartComponent*>& views : mSlotViews)
        for (SmartComponent* view : views)
            view->setVisible(false);
    for (std::size_t s = 0; s < mSlotParams.size(); ++s)
    {
        const int k = ItemIndexOf(mSlotParams[s]);
        if (k >= 0 && k < static_cast<int>(mSlotViews[s].size()))
            mSlotViews[s][static_cast<std::size_t>(k)]->setVisible(true);
    }
}

void Stomps::StopLoading()
{
    mLoading = false;
    for (const std::int32_t slot : mSlotParams)
    {
        if (ItemIndexOf(slot) != mEmptyIndex)
            continue;
        const int n = GetParameterController(slot).GetItemCount();
        int free = -1;
        for (int j = 0; j < n && free < 0; ++j)
            if (j != mEmptyIndex && !AnySlotHolds(j))
                free = j;
        if (free < 0)
            continue;
        const float value = n > 1 ? static_cast<float>(free) / static_cast<float>(n - 1) : 0.0f;
        mLastValues[slot] = value;
        GetPressEditScope().SetParamValue(slot, value, false);
        ResetEffectControls(free);
    }
    const int m = mSlotParams.empty() ? 0 : GetParameterController(mSlotParams.front()).GetItemCount();
    for (int j = 0; j < m; ++j)
        if (j != mEmptyIndex && !AnySlotHolds(j))
            ResetEffectControls(j);
    RefreshDisplay();
}

void Stomps::SlotChanged(std::size_t slot, std::int32_t paramId)
{
    const int k = ItemIndexOf(paramId);
    // The controller is busy while the plug-in or one of its processor slots loads.
    if (!GetParameterController(paramId).IsManagerBusy() && k >= 0 && k < static_cast<int>(mSlotViews[slot].size()))
    {
        // The effect's own switch is the child added last to its view.
        SmartComponent& view = *mSlotViews[slot][static_cast<std::size_t>(k)];
        if (auto* button = dynamic_cast<Button*>(view.GetChild(view.GetLastChildName(), false)); button && !mLoading)
            button->SetToggleState(true);
    }
    const float v = GetParameterController(paramId).GetNormalizedValue();
    const float previous = mLastValues[paramId];
    if (k != mEmptyIndex)
        for (auto& [other, last] : mLastValues)
            if (other != paramId && ItemIndexOf(other) == k)
            {
                last = previous;
                GetPressEditScope().SetParamValue(other, previous, false);
            }
    mLastValues[paramId] = v;
    RefreshDisplay();
}

void Stomps::UpdateViewFromModel(std::int32_t paramId)
{
    if (!mReady)
        return;
    if (paramId != -1 && paramId == mStartLoadingParam)
    {
        mLoading = true;
        return;
    }
    if (paramId != -1 && paramId == mStopLoadingParam)
    {
        StopLoading();
        return;
    }
    const auto slot = std::find(mSlotParams.begin(), mSlotParams.end(), paramId);
    if (paramId != -1 && slot != mSlotParams.end())
        SlotChanged(static_cast<std::size_t>(slot - mSlotParams.begin()), paramId);
}

} // namespace Corvane::JuceCorvaneLib
