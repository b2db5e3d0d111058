#pragma once

#include "jucecorvanelib/src/PresetBrowser/SmartFilledController.h"

namespace Corvane::JuceCorvaneLib
{

/// The characteristics (styles) list: several choices, each a row of its own per preset.
class FilterCharacteristicsController : public SmartFilledController
{
public:
    /// Joins the preset's characteristics and keeps the rows of the selected names (bound); the
    /// result query's grouping makes a preset carry every one of them.
    void BuildSelectionCondition(const std::string& separator, SqlFragment& condition, SqlFragment& joins) override;
};

} // namespace Corvane::JuceCorvaneLib
