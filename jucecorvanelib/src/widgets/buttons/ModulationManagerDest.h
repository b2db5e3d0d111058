#pragma once

// What the modulation-matrix manager asks of a widget that can be a modulation destination:
// which of its bound parameters it rebinds to the selected source's amount (and to its second
// family), the widget's destination index, the amount that means no modulation, and whether
// the selected source modulates the widget.

#include <cstdint>

namespace Corvane::JuceCorvaneLib
{

class ModulationManagerDest
{
public:
    virtual ~ModulationManagerDest() = default;

    /// The entry of the widget's parameter list the manager binds to the cell's amount.
    virtual int GetModAmountParamIndex() = 0;
    /// The entry bound to the manager's second parameter family; -1 for none.
    virtual int GetSecondaryParamIndex() = 0;
    /// The entry that shows the per-destination parameter; negative for none.
    virtual int GetAssignedParamIndex() = 0;
    /// The destination index the manager registered the widget under.
    virtual void SetDestinationIndex(std::uint64_t index) = 0;
    /// The normalised amount at which the widget counts as not modulated.
    virtual float GetNeutralModAmount() = 0;
    /// The selected source modulates the widget (or no longer does).
    virtual void SetHasModulation(bool hasModulation) = 0;
};

} // namespace Corvane::JuceCorvaneLib
