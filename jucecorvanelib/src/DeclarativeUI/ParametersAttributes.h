#pragma once

// The parameter part of a widget's GUI XML element: its main parameter, the parameter list
// built from a "multi-param" template, "multiple_params" children and "params" groups, and the
// tooltip options.

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class IParameterControllerGenerator;

/// Most parameters one "multi-param" template may produce; each becomes a controller, and the
/// index range comes from the GUI XML.
inline constexpr std::int64_t kMaxMultiParamCount = 4096;

/// One parameter attribute read.
struct ParamAttribute
{
    std::string mName;          ///< the attribute value, constants expanded
    std::int32_t mParamId = -1; ///< -1: none
    bool mInternal = false;
};

/// The parameters of one widget element. Movable; a moved-from record has empty lists.
struct ParametersAttributes
{
    ParametersAttributes() = default;
    ParametersAttributes(ParametersAttributes&& other) noexcept;
    ParametersAttributes& operator=(ParametersAttributes&& other) noexcept;

    std::string mName;                    ///< main parameter text
    std::int32_t mParamId = -1;           ///< main parameter; -1: none
    bool mInternal = false;               ///< "internal"
    std::vector<std::int32_t> mParamIds;  ///< the parameter list, in order
    std::vector<std::string> mParamNames; ///< names or titles of the list's parameters
    bool mTooltip = true;                 ///< "param-tooltip"
    std::int32_t mTooltipPopup = 2;       ///< 2: not given; else "param-tooltip-popup" as 0 or 1
    bool mTooltipDescription = true;      ///< "param-tooltip-desc"
    IParameterControllerGenerator* mGenerator = nullptr; ///< the build's generator (not owned)
};

/// The id of a parameter text: the build's resolver; when it knows none, with the strict flag
/// CException "Param id not found <text>", otherwise the text read as a base-10 integer (-1
/// when it is not one).
std::int32_t ResolveParamId(const std::string& componentName, const SShared& shared, const std::string& text,
                            bool internal);

/// Reads one parameter attribute of `element`; a null attribute throws
/// "No parameter attribute for node <componentName>".
ParamAttribute GetParamAttribute(const XmlNode* element, const std::string& componentName,
                                 const XmlAttribute* attribute, SShared& shared);

/// The parameter part of `element`. `attributeName` names the main parameter attribute ("param"
/// for most widgets; empty: the element's first attribute).
ParametersAttributes GetParametersAttributes(const XmlNode* element, const std::string& componentName,
                                             SShared& shared, const std::string& attributeName);

/// Adds one "multiple_params" child to the lists. Returns the index of the entry it replaced
/// and true for a title already listed, else (-1, false).
std::pair<int, bool> AddMultipleParam(const XmlNode* child, const std::string& componentName, SShared& shared,
                                      std::vector<std::int32_t>& ids, std::vector<std::string>& names);

/// Adds the "multiple_params" children of the element's style element, then of the element
/// (children walked with the build's child walk; "params" groups nested).
void CollectMultipleParams(const XmlNode* element, const std::string& componentName, SShared& shared,
                           std::vector<std::int32_t>& ids, std::vector<std::string>& names);

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
