#include "jucecorvanelib/src/PresetBrowser/FilterControllers.h"

namespace Corvane::JuceCorvaneLib
{

void FilterCharacteristicsController::BuildSelectionCondition(const std::string&, SqlFragment& condition,
                                                              SqlFragment& joins)
{
    condition = SqlFragment();
    if (selected.empty())
        return;
    joins += " JOIN Preset_Characteristics pc0 ON pi.key_id = pc0.preset_key JOIN Characteristics c0 ON "
             "pc0.characteristic_key = c0.key_id JOIN Characteristics_Types ct0 ON c0.type_key = ct0.key_id ";
    condition = SqlFragment("c0.name IN ( ");
    condition.Append(BuildPlaceholderList(selected));
    condition += " )";
}

} // namespace Corvane::JuceCorvaneLib
