#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane
{

/// The items of a discrete parameter: one display text and one processor value per item.
/// Lists are created and owned by the instrument's descriptor table, which keeps them for the
/// life of the process; descriptors refer to them without owning them, and one list may be
/// shared by many parameters.
struct ItemList
{
    std::vector<std::string> texts;         ///< display texts, one per item
    std::vector<int32_t> processorValues;   ///< value sent to the processor for each item
    bool automaticValues = true;            ///< no item has set an explicit processor value yet
};

/// The shared, immutable list of descriptors that have no items.
const ItemList& GetEmptyItemList() noexcept;

} // namespace Corvane
