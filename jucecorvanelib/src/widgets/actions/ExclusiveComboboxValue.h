#pragma once

// The "exclusive_combobox" action: discrete parameters that may not pick the same item. The item
// a parameter takes is disabled in every combo box of the group and the item it left is enabled
// again; items listed as non-exclusive stay free. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class Combobox;

class ExclusiveComboboxValue : public DeclarativeUI::IViewControlled, public DeclarativeUI::ISmartComponentListener
{
public:
    /// Every parameter must have as many items as the first.
    ExclusiveComboboxValue(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::int32_t>& ids);

    static ExclusiveComboboxValue* Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(std::int32_t paramId) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    const std::set<int>& GetNonExclusiveItems() const noexcept { return mNonExclusive; }

private:
    std::map<std::int32_t, int> mLastItems;
    std::vector<Combobox*> mBoxes;
    std::set<int> mNonExclusive;
};

} // namespace Corvane::JuceCorvaneLib
