#pragma once

#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <cstdint>
#include <string>

namespace Corvane::WrapperLib
{

struct ContentLoaderContext;

/// Appends the items of `other` to `list`, shifting the other's processor values by the number
/// of values `list` had. Both must still use automatic values, else throws "Can't use
/// item_list with processor_value attributes when it's not the only node."; a result above
/// kMaxItemsPerList items throws "<contextName>: too many items ...".
void AppendItemList(ItemList& list, const ItemList& other, const std::string& contextName);

/// The processor value that follows the list's last one (0 for a list without values).
int32_t NextAutomaticValue(const ItemList& list) noexcept;

/// Reads the item children of `element` ("item", generated "item", "item_list" references and
/// "if" elements) into `list`. `counter` is the next automatic processor value; it runs on
/// through conditional children. `valuesRequired`: once an explicit value was given, every
/// item must give one.
void ReadItemListNode(const XmlNode* element, ItemList& list, const std::string& contextName,
                      ContentLoaderContext& context, int64_t& counter, bool valuesRequired);

/// The items of a value parameter that has "item" or "item_list" children: its (shared or
/// new) item list, or its versioned item lists, and the default of "default_item".
void ReadParamItems(const XmlNode* paramElement, ContentLoaderContext& context, ParamDescriptor& descriptor);

/// One versioned "item_list" reference (with "name" and "version") of a parameter.
void ReadVersionedItemList(ContentLoaderContext& context, ParamDescriptor& descriptor,
                           const XmlNode* element);

} // namespace Corvane::WrapperLib
