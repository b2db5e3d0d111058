#pragma once

// The one walk over the children of a GUI XML element: loops, conditions, scoped constants,
// template instances, debug messages and the older alias forms are expanded in place; every
// other child goes to the caller's visitor.

#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/xml/XmlTools.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class SShared;

/// Called with every ordinary child element.
using NodeVisitor = std::function<void(const XmlNode*)>;

/// Numeric alias and loop values also become double constants.
inline constexpr uint32_t kExpandDefineNumeric = 1;
/// Each "array" and titled "for" expansion is timed on the "timing" channel.
inline constexpr uint32_t kExpandLogTiming = 2;
/// "array", "replace" and "group" are errors.
inline constexpr uint32_t kExpandForbidArray = 4;

/// The constants of a "with" element, in the order they are added.
struct WithConstants
{
    std::vector<std::pair<std::string, std::string>> mStrings;
    std::vector<std::pair<std::string, double>> mDoubles;
    std::vector<std::pair<std::string, juce::Colour>> mColours;
};

/// Walks the children of `parent` in document order, expanding the templating elements with
/// the same filter, a copy of the visitor and the same flags, and calls the visitor for every
/// other child whose name equals `filter` (every one when it is empty). Errors are CException.
/// Template instances need the GUI build's context (an SShared); in any other context they are
/// unknown ids.
void ExpandTemplateNodes(const XmlNode* parent, BasicShared& shared, std::string_view filter, NodeVisitor visitor,
                         uint32_t flags);
/// ExpandTemplateNodes with an empty filter.
void ExpandTemplateNodes(const XmlNode* parent, BasicShared& shared, NodeVisitor visitor, uint32_t flags);

/// The "src"/"src2"/... entries of a "with" element, each with exactly one of "string",
/// "double" or "color" (same suffix).
WithConstants ReadWithConstants(const XmlNode* withElement, BasicShared& shared);

/// Whether an "if" element includes its children: its required "constant" (known string constants
/// expanded) evaluated over the number constants and truncated; with "positive_or_negative"
/// present the value must be above 0, else equal to 1.
bool ConditionHolds(const XmlNode* ifElement, const BasicShared& shared);

/// A copy of `source` named `name` in `document` (the last child of `parent` when given):
/// every attribute value with the string constants of `shared` substituted in its syntax,
/// then every child element copied the same way, in order. Texts are not copied.
XmlNode* CloneNodeWithConstants(XmlDom& document, std::string_view name, XmlNode* parent, const XmlNode* source,
                                const BasicShared& shared);

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
