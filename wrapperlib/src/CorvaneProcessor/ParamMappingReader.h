#pragma once

#include "basictools/math/mapping/PotardMapper.h"
#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <optional>
#include <string>
#include <string_view>

namespace Corvane::WrapperLib
{

struct ContentLoaderContext;

/// The seven knob-mapping attributes of one element: "mapping", "mapping-min", "mapping-max",
/// "mapping-precision", "mapping-precision-finetune", "mapping-flipped" and "mapping-table".
/// They may stand on a "param" element, on a versioned "mapping" child of a parameter and on
/// the elements of the parameter-information action.
struct MappingAttributes
{
    std::string mElementName; ///< names the element in boolean errors
    const XmlAttribute* mMapping = nullptr;
    const XmlAttribute* mMin = nullptr;
    const XmlAttribute* mMax = nullptr;
    const XmlAttribute* mPrecision = nullptr;
    const XmlAttribute* mFinePrecision = nullptr;
    const XmlAttribute* mFlipped = nullptr;
    const XmlAttribute* mTable = nullptr;
};

/// The mapper the attributes describe, or nothing when the element carries none of
/// "mapping", "mapping-min", "mapping-max" and "mapping-table". `contextName` prefixes the
/// missing-attribute errors. Tags go through the context's loader (CreateMapperFromTag) when it
/// has one; custom tables come from the context's descriptor table.
std::optional<MappingTools::PotardMapper> ReadMapping(const MappingAttributes& attributes,
                                                      const std::string& contextName,
                                                      const ContentLoaderContext& context);

/// ReadMapping over the first attribute of each name of one element.
std::optional<MappingTools::PotardMapper> ReadMappingFromNode(const XmlNode* element,
                                                              const std::string& contextName,
                                                              const ContentLoaderContext& context);

/// Sets the descriptor's mapping from the parameter's own attributes, or its versioned
/// mappings from the parameter's "mapping" children (the descriptor then takes the mapper of
/// the highest version). Neither: the descriptor keeps its mapping.
void ReadParamMappings(const XmlNode* paramElement, const MappingAttributes& attributes,
                       ParamDescriptor& descriptor, const ContentLoaderContext& context);

/// One of the mapping-role attributes "is_mapping_amount_param" .. "is_mapping_maxvalue_param"
/// (`role` 3 to 8): when present sets the role to its value and reads the required
/// "mappable_param" and "mapping_index" of the parameter element.
void CheckMappingRoleAttribute(const XmlAttribute* attribute, std::string_view attributeName, unsigned role,
                               const XmlAttribute* mappableParam, const XmlAttribute* mappingIndex,
                               ParamDescriptor& descriptor, const ContentLoaderContext& context);

} // namespace Corvane::WrapperLib
