#pragma once

#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Params/ItemList.h"

#include <cstdint>
#include <string>

namespace Corvane::WrapperLib
{

struct ContentLoaderContext;

/// The items of one generated "item" element ("from" with "to", or "from" with "nb" and
/// optionally "step"; "text" prefixes every text, "first-processor-value" sets the first
/// value). Identical runs are generated once per instrument: each new run made without a
/// target list is registered under a key built from its parameters and shared.
///
/// Without `target` the result is the shared list itself; with one, the run is appended to it
/// and the target is returned. `counter` is the list's next automatic processor value and is
/// advanced past the run. `contextName` prefixes the error messages. Counts that are negative,
/// not finite or above kMaxItemsPerList are refused.
const ItemList& GetPrecomputedFromToList(ItemList* target, const XmlNode* item,
                                         const std::string& contextName, ContentLoaderContext& context,
                                         int64_t& counter);

} // namespace Corvane::WrapperLib
