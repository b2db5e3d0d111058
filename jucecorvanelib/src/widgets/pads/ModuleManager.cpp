#include "jucecorvanelib/src/widgets/pads/ModuleManager.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/widgets/base/LeadingIntAttribute.h"
#include "jucecorvanelib/src/widgets/base/WidgetParameters.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

namespace
{
const char* const kModuleManagerLocation = "jucecorvanelib/src/widgets/ModuleManager";
}

ModuleManager::ModuleManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<std::int32_t>& slotParams, int emptyIndex)
    : SmartComponent(name), IViewControlled(generator, slotParams, this), mEmptyIndex(emptyIndex),
      mSlotParams(slotParams), mLastIndex(slotParams.size(), emptyIndex)
{
    if (slotParams.size() < 2)
    {
        throw CException("Module Manager - This component must contain at least two modules",
                         kModuleManagerLocation, __LINE__);
    }
    RegisterSignal<void(int, int)>("ModuleChanged", &mModuleChanged);
}

ModuleManager* ModuleManager::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    return new ModuleManager(name, shared.mParameterControllerGenerator, MainThenListedIds(parameters),
                             ReadLeadingIntAttribute("empty-index", element, nullptr, 0));
}

int ModuleManager::ItemIndexOf(std::int32_t paramId)
{
    return GetParameterController(paramId).GetItemIndex();
}

bool ModuleManager::IsHeld(int module)
{
    return std::any_of(mSlotParams.begin(), mSlotParams.end(), [&](std::int32_t id) { return ItemIndexOf(id) == module; });
}

void ModuleManager::UpdateAfterChildrenLoading()
{
    mModules.clear();
    for (int i = 0; i < GetNumChildRecords(); ++i)
        if (SmartComponent* module = GetChildAt(i))
        {
            module->setAlwaysOnTop(true);
            mModules.push_back(module);
        }
    mSlotFraction = 1.0f / static_cast<float>(mSlotParams.size());
    for (const std::int32_t id : mSlotParams)
        UpdateViewFromModel(id);
    for (int k = 0; k < static_cast<int>(mModules.size()); ++k)
        if (!IsHeld(k))
        {
            mModules[static_cast<std::size_t>(k)]->setVisible(false);
            mModuleChanged(k, 0);
        }
}

void ModuleManager::InitAfterAllGUILoaded()
{
    for (int k = 0; k < static_cast<int>(mModules.size()); ++k)
        mModuleChanged(k, IsHeld(k) ? 1 : 0);
}

void ModuleManager::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    PlaceHeldModules(false);
}

void ModuleManager::PlaceHeldModules(bool announce)
{
    const int lastModule = static_cast<int>(mModules.size()) - 1;
    const int w = getWidth();
    for (std::size_t j = 0; j < mSlotParams.size(); ++j)
    {
        const int k = ItemIndexOf(mSlotParams[j]);
        if (k == mEmptyIndex || k < 0 || k > lastModule)
            continue;
        SmartComponent& module = *mModules[static_cast<std::size_t>(k)];
        module.setTopLeftPosition(static_cast<int>(static_cast<float>(w) * mSlotFraction * static_cast<float>(j)),
                                  module.getY());
        // The slot's place becomes the module's stored layout, and its own items follow it.
        SetChildLayoutBounds(&module, module.getX(), module.getY(), module.getWidth(), module.getHeight());
        module.UpdateChildrenBounds();
        module.setVisible(true);
        if (announce)
            mModuleChanged(k, 1);
    }
}

void ModuleManager::UpdateViewFromModel(std::int32_t paramId)
{
    const auto slot = std::find(mSlotParams.begin(), mSlotParams.end(), paramId);
    const int lastModule = static_cast<int>(mModules.size()) - 1;
    const int a = slot == mSlotParams.end() ? -1 : ItemIndexOf(paramId);
    if (slot == mSlotParams.end() || (a > lastModule && a != mEmptyIndex))
    {
        CLOG("parameters", CLog::kError, "Module Manager - Incorrect index value");
        return;
    }
    const auto s = static_cast<std::size_t>(slot - mSlotParams.begin());
    const int previous = mLastIndex[s];
    mLastIndex[s] = a;
    if (a != mEmptyIndex && a != previous)
    {
        const float empty = lastModule > 0 ? static_cast<float>(mEmptyIndex) / static_cast<float>(lastModule) : 0.0f;
        for (const std::int32_t other : mSlotParams)
            if (other != paramId && ItemIndexOf(other) == a)
                GetPressEditScope().SetParamValue(other, empty, false);
    }
    if (previous != mEmptyIndex && a != previous && previous >= 0 && previous <= lastModule)
    {
        mModules[static_cast<std::size_t>(previous)]->setVisible(false);
        mModuleChanged(previous, 0);
    }
    PlaceHeldModules(true);
    repaint();
}

} // namespace Corvane::JuceCorvaneLib
