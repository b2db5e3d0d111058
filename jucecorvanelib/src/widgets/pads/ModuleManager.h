#pragma once

// A row of effect modules ("modulemanager"): its declared children are the modules and each
// bound parameter is a slot whose item index names the module shown there (or the empty index).
// Every held module stands in its slot, the others are hidden, a module is held by one slot at
// most, and each appearance and disappearance is announced by "ModuleChanged" (module, shown).
// The cable sockets the modules carry are CableInput and CableOutput. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class ModuleManager : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    /// Throws CException with fewer than two slot parameters.
    ModuleManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<std::int32_t>& slotParams, int emptyIndex);

    /// "modulemanager": the slot parameters and "empty-index" (0).
    static ModuleManager* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    /// The declared layout, then every held module back in its slot.
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::int32_t paramId) override;

    const std::vector<SmartComponent*>& GetModules() const noexcept { return mModules; }
    int GetEmptyIndex() const noexcept { return mEmptyIndex; }

private:
    int ItemIndexOf(std::int32_t paramId);
    bool IsHeld(int module);
    /// Moves every held module to its slot and shows it; with `announce`, "ModuleChanged" (k, 1) for each.
    void PlaceHeldModules(bool announce);

    int mEmptyIndex;
    float mSlotFraction = 0.0f;
    std::vector<std::int32_t> mSlotParams;
    std::vector<SmartComponent*> mModules;
    std::vector<int> mLastIndex;
    boost::signals2::signal<void(int, int)> mModuleChanged;
};

} // namespace Corvane::JuceCorvaneLib
