#pragma once

// The state that one build of a GUI shares between every reader of its XML: the constants of
// BasicShared, the predefined styles, the named components, and the build-wide switches that
// the component readers consult.

#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class SmartComponent;

class SShared : public BasicShared
{
public:
    SShared() = default;

    /// The predefined style named by the element's "predefined-style" (constants expanded);
    /// null for a null element or one without that attribute. An unknown style throws
    /// CException "Style <name> not existing".
    const XmlNode* GetStyleNode(const XmlNode* element) const;
    /// GetStyleNode for an element known to be non-null.
    const XmlNode* GetStyleNodeUnchecked(const XmlNode* element) const;
    /// The style named by the attribute's value (constants expanded); null for a null attribute;
    /// an unknown style throws CException "Style <name> not existing".
    const XmlNode* GetStyleNodeFromAttribute(const XmlAttribute* attribute) const;
    /// The attribute (element, then style) with constants expanded, split at every character of
    /// `separators`, empty pieces dropped; empty when the attribute is absent.
    std::vector<std::string> GetStringListAttribute(std::string_view name, const XmlNode* element,
                                                    const XmlNode* style, std::string_view separators) const;

    /// Predefined styles by name; the elements belong to the parsed documents.
    std::map<std::string, const XmlNode*, std::less<>> mPredefinedStyles;
    /// Every named component created so far (not owned).
    std::unordered_map<std::string, SmartComponent*> mComponents;
    /// True when the plug-in runs inside a host.
    bool mIsHosted = false;
    /// The build-wide switch of the components' bounds checks.
    bool mCheckBounds = true;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
