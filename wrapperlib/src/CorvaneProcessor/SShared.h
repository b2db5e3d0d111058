#pragma once

#include "basictools/math/expression/ConstantsTable.h"
#include "basictools/xml/XmlConstants.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class IParameterControllerGenerator;
}

namespace Corvane
{

/// The numeric attribute readers of the actions files: the GUI toolbox's readers, which refuse
/// values that are not finite numbers.
class ActionNumbers
{
public:
    // Numeric attributes: the first attribute of the name on the node, evaluated as an
    // arithmetic expression over `constants` (string constants are not expanded). The integer
    // forms truncate toward zero through a 64-bit integer; the unsigned ones keep its low 32
    // bits, so -1 reads 4294967295. A value above `maximum` throws CException
    // "attribute <name> too big: <value> (max <maximum>)", the value as read (the floats
    // written "%f"); NaN or an infinity throws "attribute <name> out of range: <value>".

    /// The optional unsigned attribute, or `defaultValue` when absent.
    static uint32_t GetAttributeUInt(std::string_view name, const XmlNode* node, uint32_t defaultValue,
                                     const ConstantsTable& constants, uint32_t maximum = UINT32_MAX);
    /// The optional signed attribute, or `defaultValue` when absent.
    static int32_t GetAttributeInt(std::string_view name, const XmlNode* node, int32_t defaultValue,
                                   const ConstantsTable& constants, int32_t maximum = INT32_MAX);
    /// The optional float attribute, or `defaultValue` when absent.
    static float GetFloatAttributeWithMax(std::string_view name, const XmlNode* node, float defaultValue,
                                          const ConstantsTable& constants, float maximum);
    /// The required unsigned attribute. Missing: the required-attribute error with the context
    /// prefix; too big: the context, ": " and the too-big text.
    static uint32_t GetRequiredAttributeUInt(std::string_view name, const XmlNode* node,
                                             const ConstantsTable& constants, uint32_t maximum,
                                             const std::string& context);
    /// The required float attribute. Missing: "Attribute (<name>) required not defined"; too big:
    /// ": " followed by the too-big text.
    static float GetRequiredAttributeFloat(std::string_view name, const XmlNode* node, const ConstantsTable& constants,
                                           float maximum);
};

/// The build context that one actions file gets: its constants, the syntax flag, the slot the
/// file is read for and the resources folder. Lives for one load of one file.
struct SShared : JuceCorvaneLib::BasicShared
{
    int32_t mSlotIndex = 0;
    std::string mResourcesFolder;
    /// Makes the parameter controllers that elements of the file bind to (not owned).
    JuceCorvaneLib::DeclarativeUI::IParameterControllerGenerator* mGenerator = nullptr;
};

// The actions read attributes with the GUI toolbox (no style element).
using JuceCorvaneLib::FindAttribute;

} // namespace Corvane
